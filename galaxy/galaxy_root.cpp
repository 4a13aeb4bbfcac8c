// The galaxy record's small accessors: options, modifiers, slots, filters
// and the autosave interval.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/debug_log.h"
#include "core/edition.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/sector_mapper.h"
#include "platform/safeguards.h"

// Holds the galaxy's option, modifier, filter and slot accessors, and the sizing step that turns a
// chosen galaxy size into world dimensions and object counts. Setters ignore an index or filter
// outside its range, and getters answer it with a fixed value. SetGalaxySize drives the sizing: it
// fixes the sectors across, from which the range unit, the extents and the star count follow, and
// the planet count is then taken from the star count. The star and planet frequencies must
// therefore be in the setup values before it is called.
bool g_bPreventMoveShip = false;

namespace {
constexpr ULONG kFirstMinorSlot = NUM_MAJOR_CIV_SLOTS;
}  // namespace

// An index outside the table reads as 0, which a caller cannot tell from an option set to 0.
LONG GalaxySettings::GetGameOption(LONG index) const {
  return (index >= 0 && index < NUM_GAME_OPTIONS) ? m_GameOptions[index] : 0;
}

void GalaxySettings::SetGameOption(LONG index, LONG value) {
  if (index >= 0 && index < NUM_GAME_OPTIONS) m_GameOptions[index] = value;
}

// Unlike GetGameOption, a bad index is also reported through the assert; SetGalaxyModifier drops
// one silently.
LONG GalaxySettings::GetGalaxyModifier(LONG index) const {
  if (index < 0 || index >= NUM_CIV_SLOTS) {
    _AssertMsg("galaxy", __LINE__);
    return 0;
  }
  return m_GalaxyModifiers[index];
}

void GalaxySettings::SetGalaxyModifier(LONG index, LONG value) {
  if (index >= 0 && index < NUM_CIV_SLOTS) m_GalaxyModifiers[index] = value;
}

void GalaxySettings::SetAutosaveInterval(LONG turns) {
  m_lAutosaveInterval = turns;
  // A shorter interval takes effect at once, while a longer one waits for the running countdown:
  // with 8 turns left, 5 cuts it to 5, but 10 leaves it at 8.
  if (m_lTurnsUntilAutosave > turns) m_lTurnsUntilAutosave = turns;
}

ULONG GalaxyEmpires::FindFreeCivSlot(ULONG start) const {
  // A start beyond the viewed slot, which includes a negative number turned unsigned, searches
  // from the first minor slot.
  if (start > CIV_SLOT_VIEWED) start = kFirstMinorSlot;
  for (ULONG slot = start; IsCivSlot(slot); ++slot) {
    // The menace slot is handed out only to a caller that starts exactly there; a search from a
    // lower slot steps over it even when it is empty.
    if (slot == static_cast<ULONG>(CIV_SLOT_MENACE) && start != static_cast<ULONG>(CIV_SLOT_MENACE)) continue;
    if (!Galaxy().GetCivilization(slot)) return slot;
  }
  return CIV_SLOT_NONE;
}

// Goes by each empire's type, not its slot number, and leaves out eliminated empires.
LONG GalaxyEmpires::GetCivCount() const {
  LONG count = 0;
  for (ULONG slot = 0; IsCivSlot(slot); ++slot) {
    const classCivilization* civ = Galaxy().GetCivilization(slot);
    if (civ && civ->Banner().m_CivType == CIV_TYPE_MAJOR && !civ->Banner().m_Eliminated) ++count;
  }
  return count;
}

LONG GalaxyEmpires::RemapSlot(LONG slot) const {
  if (slot < 0 || slot >= NUM_CIV_SLOTS) return -1;
  // An entry of -1 means the slot was not moved, so it maps to itself; a -1 result therefore
  // normally signals a slot out of range.
  return m_SlotRemap[slot] == -1 ? slot : m_SlotRemap[slot];
}

void GalaxySettings::SetBuildListFilter(LONG filter) {
  if (filter >= 0 && filter <= 2) m_lBuildListFilter = filter;
}

void GalaxySettings::SetDesignListFilter(LONG filter) {
  if (filter >= 0 && filter <= 2) m_lDesignListFilter = filter;
}

// ---- Galaxy size ----

namespace {
// Sectors across of each galaxy size index.
constexpr LONG kSizeTable[6] = {3, 4, 5, 8, 12, 18};
constexpr LONG kMinStars = 13;
constexpr LONG kMaxStarsGenerated = 320;
// The base game's bounds: above 1000 becomes 999.
constexpr LONG kBaseMinStars = 11;
constexpr LONG kBaseMaxStarsCap = 1000;
constexpr LONG kBaseMaxStarsCapped = 999;
}  // namespace

// A third of the width, rounded down, plus one for each threshold the width exceeds: 8 sectors
// give 2 + 4 = 6, and 18 give 6 + 7 = 13.
void GalaxySettings::ComputeRangeUnit() {
  const LONG n = m_SectorsAcross;
  LONG unit = n / 3;
  for (LONG threshold : {3, 4, 5, 6, 8, 10, 12}) {
    if (n > threshold) ++unit;
  }
  m_lRangeUnit = unit;
}

void GalaxySettings::CalcMaxStars() {
  const LONG f = m_SetupValues[SETUP_STAR_FREQUENCY];
  if (IsBaseEdition()) {
    // The base game's count: no power on the frequency, wider bounds, and
    // no log line.
    m_lMaxStarValue = static_cast<LONG>(
        std::trunc(std::pow(static_cast<double>(m_SectorsAcross) * m_SectorsAcross, 0.7) * (f + 1)));
    Galaxy().Objects().m_lStarCount = m_lMaxStarValue > kBaseMaxStarsCap ? kBaseMaxStarsCapped
                   : m_lMaxStarValue < kBaseMinStars  ? kBaseMinStars
                                                      : m_lMaxStarValue;
    return;
  }
  // The factor of the frequency is kept in single precision: with 4 sectors
  // and frequency 1 the product lands just under 16, which gives 15 stars.
  const float a = static_cast<float>(std::pow(static_cast<double>(f + 1), 1.2));
  const double b = std::pow(static_cast<double>(m_SectorsAcross) * m_SectorsAcross, 0.7);
  m_lMaxStarValue = static_cast<LONG>(a * b);
  // The unclamped figure stays in m_lMaxStarValue: 3 sectors at frequency 0 work out at 4, yet the
  // galaxy gets 13 stars.
  Galaxy().Objects().m_lStarCount = std::clamp(m_lMaxStarValue, kMinStars, kMaxStarsGenerated);
  DebugMessage("Star Frequency: %lu  Max Num Stars: %lu", static_cast<unsigned long>(f),
               static_cast<unsigned long>(Galaxy().Objects().m_lStarCount));
}

void GalaxySettings::CalcMaxPlanets() {
  const LONG p = m_SetupValues[SETUP_PLANET_FREQUENCY];
  const DWORD product = static_cast<DWORD>(Galaxy().Objects().m_lStarCount) * static_cast<DWORD>(p + 1);
  // The fraction is dropped: 16 stars at planet frequency 2 give 48 * 0.8 = 38.4, so 38 planets.
  LONG planets = static_cast<LONG>(product * 0.8);
  // A count equal to MAX_PLANETS is kept, but anything above it drops to one less.
  if (planets > MAX_PLANETS) planets = MAX_PLANETS - 1;
  Galaxy().Objects().m_lPlanetCount = planets;
  DebugMessage("Planet Frequency: %lu  Max Num Planets: %lu", static_cast<unsigned long>(p),
               static_cast<unsigned long>(planets));
}

// Returns 0 on success and 1 on a refused size, before anything is changed. The mode decides what
// the value means: 3 is three sectors across in count mode, but as an index it picks 8.
LONG GalaxySettings::SetGalaxySize(DWORD value, bool countMode) {
  // A count of sectors (a custom map's) must be one of the table's sizes:
  // the per-size tables and the 18 x 18 sector tables know no others.
  const bool valid = countMode ? std::find(std::begin(kSizeTable), std::end(kSizeTable),
                                           static_cast<LONG>(value)) != std::end(kSizeTable)
                               : value < std::size(kSizeTable);
  if (!valid) {
    DebugError("Invalid galaxy size passed to classGalaxy::SetGalaxySize");
    return 1;
  }
  m_SectorsAcross = countMode ? static_cast<LONG>(value) : kSizeTable[value];
  ComputeRangeUnit();
  m_lTilesAcross = m_SectorsAcross * TILES_PER_SECTOR;
  m_lWorldUnitsAcross = m_SectorsAcross * SECTOR_WORLD_SIZE;
  CalcMaxStars();
  // Must follow CalcMaxStars, whose star count it multiplies.
  CalcMaxPlanets();
  if (!g_pSectorMapper) {
    // One mapper for the whole run; later games reuse it.
    g_pSectorMapper = new CSectorMapper();
    g_pSectorMapper->SetHeuristicWeights(1, 1, 2, 2, 3);
    g_pSectorMapper->SetAStarParams(0, 0, 0, 1, 0xFFFF, 0);
  }
  const DWORD n = static_cast<DWORD>(m_SectorsAcross);
  // Also runs for a reused mapper, which would otherwise keep the previous game's dimensions.
  g_pSectorMapper->SetDimensions(TILE_WORLD_SIZE, TILE_WORLD_SIZE, TILES_PER_SECTOR, TILES_PER_SECTOR, n, n);
  return 0;
}
