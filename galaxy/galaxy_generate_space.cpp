// Random map generation: the small objects between the stars. Anomalies and
// space resources scattered over the map, asteroid fields in groups beside
// stars, their factories (also used by loading and by events), their
// counts for the galaxy's size, and the random ship an anomaly grants.
//
// Every draw is the calling thread's crt_rand, in the order the rules fix.
// Each pass that draws until it finds something is bounded, so data a mod
// supplies can never stall the creation of a galaxy.
#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/ship_types.h"
#include "empire/civilization_ships.h"
#include "galaxy/custom_map_game.h"
#include "galaxy/galaxy.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kMaxResourcesGenerated = 30;
// Draws of a type until one is accepted (anomalies) or unused (resources);
// past them the pass logs and gives up rather than loop.
constexpr int kMaxTypeDraws = 10000;
// Draws of a star for an asteroid group before the pass ends.
constexpr int kMaxStarDraws = 100;
// Fields of a group stand 4 or 5 tiles from their star, within its 7 x 7
// square and its sector.
constexpr LONG kFieldReach = 3;
constexpr LONG kFieldMinDistance = 4;
constexpr LONG kFieldMaxDistance = 5;
constexpr size_t kGroupNameLength = 50;
// A ship an anomaly grants: cheap, and of no special kind.
constexpr LONG kMaxGrantedShipCost = 120;
constexpr DWORD kNoGrantAbilities = 0x67;     // colonise, trade, troops, survey, starbases
constexpr DWORD kNoGrantWeapons = 0x2050E00;  // detonate, bombard, missile, starbase, spore, bit 18

// The localised word of a kind of object ("Common" table).
const char* CommonWord(const char* key) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString("Common", key) : key;
}

// Finds a free tile anywhere on the map, blocks its 3 x 3 square and puts
// the object there. False (nothing done) when the map has no free tile.
bool PlaceOnFreeTile(QVObject& object) {
  CSectorMapper& mapper = *g_pSectorMapper;
  LONG col = 0;
  LONG row = 0;
  if (!mapper.GetRandomFreeTile(col, row, NO_SECTOR_KEY)) return false;
  mapper.BlockTiles(col, row, 1);
  object.SetTilePosition(col, row);
  object.RegisterWithSectorMapper();
  return true;
}

// The 7 x 7 square around a tile of a star, cut to the star's sector.
CSectorMapper::TileRect SquareInSector(const classStar& star, LONG col, LONG row, LONG reach) {
  const LONG sectorCol = star.GetSectorX() * TILES_PER_SECTOR;
  const LONG sectorRow = star.GetSectorY() * TILES_PER_SECTOR;
  return {std::max(col - reach, sectorCol), std::max(row - reach, sectorRow),
          std::min(col + reach, sectorCol + TILES_PER_SECTOR - 1),
          std::min(row + reach, sectorRow + TILES_PER_SECTOR - 1)};
}

}  // namespace

// ---- Counts for the galaxy's size

LONG GalaxyGeneration::CalcAnomalyCount() const {
  const LONG f = Self().m_SetupValues[SETUP_ANOMALY_FREQUENCY];
  // A huge frequency from a saved setup still gives a count of the table.
  const double d = std::clamp(
      std::trunc(std::pow(static_cast<double>(Self().m_SectorsAcross), 2.5) * (f + 1.2) + 1.0), 0.0, 1.0e6);
  LONG count = static_cast<LONG>(d);
  if (f == 0) count /= 3;
  if (f == 1) count /= 2;
  return std::min<LONG>(count, MAX_ANOMALIES);
}

LONG GalaxyGeneration::CalcAsteroidFieldCount() const {
  const LONG g = Self().m_SetupValues[SETUP_ASTEROID_FREQUENCY];
  const double d = std::trunc(std::pow(static_cast<double>(Self().m_SectorsAcross), 1.5) * (g + 1.2) + 1.0);
  return static_cast<LONG>(std::clamp(d, 0.0, static_cast<double>(MAX_ASTEROID_FIELDS)));
}

// ---- Factories

classAnomaly* GalaxyGeneration::NewAnomaly(const char* name, bool show) {
  auto* anomaly = new (std::nothrow) classAnomaly();
  if (anomaly == nullptr) {
    DebugMessage("Anomaly Op New Failed");
    return nullptr;
  }
  anomaly->SetSectorMapper(g_pSectorMapper);
  if (name != nullptr) anomaly->SetInternalName(name);
  if (show) anomaly->SetActive(true);
  std::string text;
  FormatString(text, "%s %lu", CommonWord("Anomaly"),
               static_cast<unsigned long>(static_cast<DWORD>(Self().m_lAnomalyCount)));
  anomaly->SetName(text.c_str());
  return anomaly;
}

classResource* GalaxyGeneration::NewResource() {
  auto* resource = new classResource();
  resource->SetActive(true);
  resource->SetSectorMapper(g_pSectorMapper);
  std::string text;
  FormatString(text, "%s %lu", CommonWord("Resource"),
               static_cast<unsigned long>(static_cast<DWORD>(Self().m_lResourceCount)));
  resource->SetName(text.c_str());
  return resource;
}

CAsteroidField* GalaxyGeneration::NewAsteroidField() {
  auto* field = new (std::nothrow) CAsteroidField();
  if (field == nullptr) {
    DebugMessage("Asteroid Field Op New Failed");
    return nullptr;
  }
  field->SetIndex(Self().m_lAsteroidFieldCount);
  field->SetSectorMapper(g_pSectorMapper);
  field->SetSize(crt_rand() % 10 + 5);
  field->SetActive(true);
  std::string text;
  FormatString(text, "%s %lu", CommonWord("AsteroidField"),
               static_cast<unsigned long>(static_cast<DWORD>(Self().m_lAsteroidFieldCount)));
  field->SetName(text.c_str());
  return field;
}

// ---- Generation passes

void GalaxyGeneration::GenerateAnomalies() {
  CSectorMapper& mapper = *g_pSectorMapper;
  mapper.RebuildBlocked(NO_SECTOR_KEY, 0);
  BlockCustomMapShipTiles(Galaxy());
  const LONG count = CalcAnomalyCount();
  Self().m_lAnomalyCount = count;
  DebugMessage("Num Anomalies: %lu", static_cast<unsigned long>(count));
  const std::vector<classAnomalyType*> types = Self().GetExistingAnomalyTypes();
  if (types.empty()) {
    DebugMessage("Error. No Anomaly Types available.");
    Self().m_lAnomalyCount = 0;
    return;
  }
  for (LONG i = 0; i < count; ++i) {
    if (Self().GetAnomaly(i) != nullptr) continue;
    classAnomaly* anomaly = NewAnomaly("Anomaly01", true);
    if (anomaly == nullptr) {
      DebugMessage("Failed to create anomaly %d", static_cast<int>(i));
      continue;
    }
    anomaly->SetIndex(i);
    // A rare type is taken only one draw in its rarity; the draws end.
    const classAnomalyType* chosen = nullptr;
    for (int draw = 0; draw < kMaxTypeDraws && chosen == nullptr; ++draw) {
      const classAnomalyType* t = types[static_cast<DWORD>(crt_rand()) % static_cast<DWORD>(types.size())];
      const LONG rarity = std::max<LONG>(t->m_lCommonness, 1);
      if (rarity == 1 || crt_rand() % rarity == 1) chosen = t;
    }
    const bool placed = chosen != nullptr && PlaceOnFreeTile(*anomaly);
    if (!placed) {
      if (chosen == nullptr)
        DebugError("GenerateAnomalies: no anomaly type accepted in %d draws; %ld anomalies made",
                   kMaxTypeDraws, static_cast<long>(i));
      else
        DebugError("GenerateAnomalies: no free tile is left; %ld anomalies made", static_cast<long>(i));
      anomaly->SetActive(false);
      delete anomaly;
      Self().m_lAnomalyCount = i;
      return;
    }
    anomaly->m_lType = chosen->m_lNumber;
    anomaly->SetType(chosen->m_lNumber);
    Self().SetAnomaly(i, anomaly);
  }
}

void GalaxyGeneration::GenerateResources() {
  for (LONG i = 0; i < MAX_RESOURCES; ++i) Self().SetResource(i, nullptr);
  Self().m_lResourceCount = 0;
  const LONG n = Self().GetResourceTypeCount();
  const LONG count = n > 0 ? std::min<LONG>(2 * Self().m_SectorsAcross, kMaxResourcesGenerated) : 0;
  std::vector<bool> used(static_cast<size_t>(std::max<LONG>(n, 0)), false);
  for (LONG i = 0; i < count; ++i) {
    // No type twice in a row until every type had its turn; with one type
    // every resource takes it.
    LONG k = 0;
    if (n > 1) {
      int draw = 0;
      do {
        k = static_cast<LONG>(static_cast<DWORD>(crt_rand()) % static_cast<DWORD>(n));
      } while (used[static_cast<size_t>(k)] && ++draw < kMaxTypeDraws);
      if (used[static_cast<size_t>(k)]) {
        DebugError("GenerateResources: no unused resource type drawn in %d draws", kMaxTypeDraws);
        k = static_cast<LONG>(std::find(used.begin(), used.end(), false) - used.begin()) % n;
      }
    }
    if (i + 1 >= n) std::fill(used.begin(), used.end(), false);
    used[static_cast<size_t>(k)] = true;

    classResource* resource = NewResource();
    resource->m_lResourceType = k + 1;
    resource->SetIndex(i);
    if (!PlaceOnFreeTile(*resource)) {
      DebugError("GenerateResources: no free tile is left; %ld resources made", static_cast<long>(i));
      resource->SetActive(false);
      delete resource;
      return;
    }
    Self().SetResource(i, resource);
    Self().m_lResourceCount = i + 1;
  }
}

void GalaxyGeneration::GenerateAsteroidFields(LONG players) {
  g_pSectorMapper->RebuildBlocked(NO_SECTOR_KEY, 0);
  // The home systems receive their own fields with the empires.
  const LONG count = CalcAsteroidFieldCount() - 3 * players;
  if (count <= 0 || Self().m_lStarCount <= 0) return;
  std::vector<bool> used(static_cast<size_t>(Self().m_lStarCount), false);
  LONG i = 0;
  while (i < count) {
    if (Self().GetAsteroidField(i) != nullptr) {
      ++i;
      continue;
    }
    const LONG size = crt_rand() % 3 + 2;
    if (i + size > count) return;
    classStar* star = nullptr;
    for (int draw = 0; draw < kMaxStarDraws && star == nullptr; ++draw) {
      const LONG s = crt_rand() % Self().m_lStarCount;
      classStar* candidate = Self().GetStar(s);
      if (used[static_cast<size_t>(s)] || candidate == nullptr || !candidate->IsActive() ||
          candidate->m_pSystemTemplate != nullptr)
        continue;
      // Used once drawn: a star whose group makes nothing is not drawn
      // again, so the pass always ends.
      used[static_cast<size_t>(s)] = true;
      star = candidate;
    }
    if (star == nullptr) return;
    std::string name;
    FormatString(name, "%s %s", star->GetName().c_str(), CommonWord("AsteroidField"));
    if (name.size() > kGroupNameLength) name.resize(kGroupNameLength);
    i += CreateAsteroidFieldGroup(star, i, name.c_str(), size, 0);
  }
}

LONG GalaxyGeneration::CreateAsteroidFieldGroup(classStar* star, LONG firstIndex, const char* name, LONG count,
                                           LONG offset) {
  // The base game has no asteroid fields: none is ever made.
  if (star == nullptr || name == nullptr || count < 1 || IsBaseEdition()) return 0;
  CSectorMapper::TileKey tile;
  const CSectorMapper::TileRect area = SquareInSector(*star, star->GetTileX(), star->GetTileY(), kFieldReach);
  // No first tile: no group (the pass draws another star).
  if (!g_pSectorMapper->PickRandomFreeTileInBand(tile, {star->GetTileX(), star->GetTileY()},
                                                 kFieldMaxDistance, area, kFieldMinDistance))
    return 0;
  return FillAsteroidFieldGroup(star, firstIndex, name, count, tile, offset, true);
}

LONG GalaxyGeneration::CreateAsteroidFieldGroupAt(classStar* star, LONG firstIndex, const char* name, LONG count,
                                             LONG col, LONG row, LONG offset) {
  if (star == nullptr || name == nullptr || count < 1 || IsBaseEdition()) return 0;
  return FillAsteroidFieldGroup(star, firstIndex, name, count, {col, row}, offset, false);
}

LONG GalaxyGeneration::FillAsteroidFieldGroup(classStar* star, LONG firstIndex, const char* name, LONG count,
                                         CSectorMapper::TileKey tile, LONG offset, bool newSize) {
  CSectorMapper& mapper = *g_pSectorMapper;
  const LONG room = MAX_ASTEROID_FIELDS - Self().m_lAsteroidFieldCount;
  const LONG n = std::min(count, room);
  LONG made = 0;
  for (LONG h = 0; h < n; ++h) {
    const LONG index = firstIndex + h;
    CAsteroidField* field = index < MAX_ASTEROID_FIELDS ? NewAsteroidField() : nullptr;
    if (field == nullptr) {
      DebugMessage("Failed to allocate memory for asteroid field %d", static_cast<int>(index));
      continue;
    }
    Self().SetAsteroidField(index, field);
    field->SetIndex(index);
    field->SetStar(star);
    if (newSize) field->SetSize(crt_rand() % 10 + 5);
    mapper.BlockTiles(tile.first, tile.second, 0);
    field->SetTilePosition(tile.first, tile.second);
    field->RegisterWithSectorMapper();
    std::string fieldName;
    FormatString(fieldName, "%s %lu", name, static_cast<unsigned long>(static_cast<DWORD>(h + offset + 1)));
    field->SetName(fieldName.c_str());
    ++Self().m_lAsteroidFieldCount;
    ++made;
    // The next field of the group touches this one.
    const CSectorMapper::TileRect around = SquareInSector(*star, tile.first, tile.second, 1);
    if (!mapper.PickRandomFreeTileInBand(tile, tile, 1, around, 0)) {
      DebugMessage("Could not finish creating asteroid field group: %s - too many blocked tiles", name);
      return made;
    }
  }
  return made;
}

// ---- The anomaly that grants a ship

classStarShip* GalaxyGeneration::GrantRandomShip(LONG slot) {
  classCivilization* civ = slot < 0 ? nullptr : Galaxy().GetCivilization(static_cast<ULONG>(slot));
  if (civ == nullptr) return nullptr;
  // Only the designs that qualify are drawn from: none gives no ship.
  std::vector<classShipTypes*> designs;
  for (classShipTypes* design = Self().GetFirstShipType(); design != nullptr;
       design = static_cast<classShipTypes*>(design->GetNext())) {
    const ShipStats& stats = design->GetStats();
    if (design->IsObsolete() != 0 || stats.lCost > kMaxGrantedShipCost ||
        (stats.dwAbilities & (kNoGrantAbilities | kNoGrantWeapons)) != 0 ||
        !civ->Ships().CanUseShipDesign(design))
      continue;
    designs.push_back(design);
  }
  if (designs.empty()) {
    DebugMessage("GrantRandomShip: no design qualifies for slot %ld", static_cast<long>(slot));
    return nullptr;
  }
  classShipTypes* design = designs[static_cast<DWORD>(crt_rand()) % static_cast<DWORD>(designs.size())];
  return Self().NewShipOfType(design, slot, nullptr);
}
