// Saving the galaxy in play as a custom map: an XML file under the user data
// folder's "CustomMaps" folder that new games can be generated from.
//
// The title names the file: every character a file name may not hold
// becomes "_", so a title never names another folder; an empty title names
// no file and is refused.
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/xml_writer.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy.h"
#include "galaxy/galaxy_end_game_record.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/safeguards.h"

namespace {

// The literal is larger than a signed 32-bit value can hold, hence the cast; it is the standard
// E_FAIL. SaveCustomMap returns it for a missing title and for a folder that cannot be made;
// otherwise the caller gets the writer's own result.
constexpr HRESULT kSaveMapFailed = static_cast<HRESULT>(0x80004005);
// Must stay equal to the position of "Morvanes" in kRaceElements, because the "Race" block writes
// each name with its array index. Inserting a name before it moves both.
constexpr LONG kMenaceOwnerIndex = 13;

// The empire kinds a map names by owner index, in their order.
const char* const kRaceElements[] = {"Terran",  "Vorkash", "Selvani", "Orvanti", "Quelari",
                                     "Zyth",    "Brakk",   "Vulnith", "Meskari", "Aurelid",
                                     "Tesskar", "Ovrel",   "Custom",  "Morvanes"};

// The owner index a map names an empire by: the menace (race and slot 23)
// is map owner 13, the index its "Race" entry gives it, so the readers find
// its planets and ships again.
LONG MapOwnerIndex(LONG value) { return value == RACE_ID_MENACE ? kMenaceOwnerIndex : value; }

// Accepts a null pointer, so empty slots can be passed straight in. The player count, the planet
// owners and the ship list all use this one test, which keeps them in agreement about which
// empires the map knows.
bool IsCounted(const classCivilization* civ) {
  return civ != nullptr &&
         (civ->Banner().m_CivType == CIV_TYPE_MAJOR || civ->Banner().m_RaceID == RACE_ID_MENACE);
}

// This helper and the two below drop the handle of the element they add, for leaves that get no
// attributes or children of their own. Elements that need either are made with Child.
void TextElement(pugi::xml_node& parent, const char* name, const std::string& text) {
  pugi::xml_node out;
  XmlAddElement(out, parent, name, text.c_str());
}
void Int(pugi::xml_node& parent, const char* name, LONG value) {
  pugi::xml_node out;
  XmlAddIntElement(out, parent, name, value);
}
void Real(pugi::xml_node& parent, const char* name, float value) {
  pugi::xml_node out;
  XmlAddFloatElement(out, parent, name, value);
}
// A pugixml node is a light handle into the document, so the returned copy still adds to the same
// tree.
pugi::xml_node Child(pugi::xml_node& parent, const char* name) { return parent.append_child(name); }

// Size and both tilts are fixed; a ring and a moon differ only in element name, orbit and speed.
void Satellite(pugi::xml_node& planet, const char* kind, float orbit, float orbitSpeed) {
  pugi::xml_node node = Child(planet, kind);
  Real(node, "SatelliteSize", 5.0f);
  Real(node, "Orbit", orbit);
  Real(node, "OrbitSpeed", orbitSpeed);
  Real(node, "Tilt1", 0.0f);
  Real(node, "Tilt2", 0.0f);
}

}  // namespace

// Works in two passes: it first gathers what is worth saving into lists, then writes "Info" from
// the sizes of those lists and one element for each entry. Any new filter therefore belongs in the
// gathering loops, or the counts would no longer match the elements. The disk is touched only at
// the very end, so a refused title leaves no folder or file behind.
HRESULT GalaxyEndGameRecord::SaveCustomMap(const char* title, const char* description) {
  if (title == nullptr || *title == '\0') {
    DebugError("A custom map needs a title");
    return kSaveMapFailed;
  }
  XmlDocumentWriter writer("QV2Map");
  pugi::xml_node root = writer.GetRootElement();

  // The index of the galaxy's width in kSizes: 8 sectors across gives 3, and 18 gives 5. A width
  // that is not in the table keeps index 0, while "Width" and "Height" still carry the real
  // number.
  LONG sizeIndex = 0;
  static const LONG kSizes[] = {3, 4, 5, 8, 12, 18};
  for (LONG i = 0; i < 6; ++i)
    if (kSizes[i] == Self().m_SectorsAcross) sizeIndex = i;

  LONG players = 0;
  LONG homeless = 0;
  // Counts the players and, among them, those that own no colony, so homeless never exceeds
  // players. m_Colonies is indexed by planet, which is why the inner loop runs to the planet
  // count; it stops at the first colony found.
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_CIV_SLOTS); ++slot) {
    if (!IsCounted(Galaxy().m_Civilizations[slot].get())) continue;
    ++players;
    bool hasColony = false;
    for (LONG i = 0; i < Self().m_lPlanetCount && !hasColony; ++i)
      hasColony = Self().m_Colonies[i] && Self().m_Colonies[i]->GetOwner() == static_cast<LONG>(slot);
    if (!hasColony) ++homeless;
  }

  // The galaxy's arrays can have empty slots and inactive objects, so the usable ones are picked
  // out here and in the three lists below. The pointers are borrowed; the galaxy keeps ownership.
  std::vector<classStar*> stars;
  for (LONG i = 0; i < Self().m_lStarCount; ++i)
    if (Self().m_Stars[i] && Self().m_Stars[i]->IsActive()) stars.push_back(Self().m_Stars[i].get());
  std::vector<classPlanet*> planets;
  for (LONG i = 0; i < Self().m_lPlanetCount; ++i)
    if (Self().m_Planets[i] && Self().m_Planets[i]->IsActive()) planets.push_back(Self().m_Planets[i].get());
  std::vector<classResource*> resources;
  for (LONG i = 0; i < Self().m_lResourceCount; ++i)
    if (Self().m_Resources[i] && Self().m_Resources[i]->IsActive()) resources.push_back(Self().m_Resources[i].get());
  std::vector<CAsteroidField*> fields;
  for (LONG i = 0; i < Self().m_lAsteroidFieldCount; ++i)
    if (Self().m_AsteroidFields[i] && Self().m_AsteroidFields[i]->IsActive()) fields.push_back(Self().m_AsteroidFields[i].get());
  // The tile is kept beside the ship because for an inactive ship it is taken from its fleet or
  // planet.
  struct ShipAt {
    classStarShip* ship;
    LONG col, row;
  };
  std::vector<ShipAt> ships;
  for (classStarShip* s = Self().m_Ships.First(); s != nullptr; s = KXOwnedList<classStarShip>::Next(s)) {
    // A fleet is not written itself: its member ships are, each on the fleet's tile.
    if (s->IsRemoved() || s->IsOnTradeRoute() || s->IsFleet() || s->IsStarbase()) continue;
    // The range test has to come first, since the owner is used as an index into m_Civilizations
    // right after it.
    if (s->GetOwner() < 0 || s->GetOwner() >= NUM_CIV_SLOTS ||
        !IsCounted(Galaxy().m_Civilizations[s->GetOwner()].get()))
      continue;
    ShipAt at{s, s->GetTileX(), s->GetTileY()};
    if (!s->IsActive()) {
      // Inside a fleet or docked: written where its fleet or planet is.
      if (CFleet* fleet = s->GetFleet()) {
        at.col = fleet->GetTileX();
        at.row = fleet->GetTileY();
      } else if (s->m_pOrbitedPlanet != nullptr) {
        at.col = s->m_pOrbitedPlanet->GetTileX();
        at.row = s->m_pOrbitedPlanet->GetTileY();
      } else {
        // With neither a fleet nor a planet there is no tile to write, so the ship is left out of
        // both the list and the "Ships" count.
        continue;
      }
    }
    ships.push_back(at);
  }

  pugi::xml_node checksum = Child(root, "DataChecksum");
  checksum.append_attribute("NoParse") = "1";
  // These lists refer to elements by the names used further down, so renaming one of those
  // elements means changing it here too.
  TextElement(checksum, "Ignore", "Title,DisplayName,CustomName,Description");
  TextElement(checksum, "Translate", "Title,DisplayName,Description");

  pugi::xml_node info = Child(root, "Info");
  TextElement(info, "Title", title);
  TextElement(info, "Description", description != nullptr ? description : "");
  Int(info, "NumPlayers", players);
  // Maps are square: the same number serves as width and height.
  Int(info, "Width", Self().m_SectorsAcross);
  Int(info, "Height", Self().m_SectorsAcross);
  Int(info, "Size", sizeIndex);
  Int(info, "Stars", static_cast<LONG>(stars.size()));
  Int(info, "Planets", static_cast<LONG>(planets.size()));
  Int(info, "Resources", static_cast<LONG>(resources.size()));
  Int(info, "AsteroidFields", static_cast<LONG>(fields.size()));
  Int(info, "Ships", static_cast<LONG>(ships.size()));
  Int(info, "HomelessPlayers", homeless);
  Int(info, "UmbrathMap", 1);

  // Writes each empire kind with its index, from "Terran" 0 to "Morvanes" 13. The "Owner" values
  // of planets are these indices.
  pugi::xml_node race = Child(root, "Race");
  for (LONG i = 0; i < static_cast<LONG>(sizeof kRaceElements / sizeof kRaceElements[0]); ++i)
    Int(race, kRaceElements[i], i);

  for (classStar* star : stars) {
    pugi::xml_node node = Child(root, "Star");
    node.append_attribute("Name") = star->GetName().c_str();
    TextElement(node, "DisplayName", star->GetName());
    Int(node, "CustomName", 1);
    Int(node, "X", star->GetTileX());
    Int(node, "Y", star->GetTileY());
    Int(node, "Type", star->GetStarType());
    // What the map readers give a star back: "Size" its orbit scale,
    // "RotationSpeed" its size, "Pattern" and "Density" its first two
    // appearance values (the other two are drawn anew when a star is made).
    Real(node, "Size", star->GetOrbitScale());
    Real(node, "RotationSpeed", star->m_fSize);
    Real(node, "Pattern", star->m_Appearance[0]);
    Real(node, "Density", star->m_Appearance[1]);
  }
  for (classPlanet* planet : planets) {
    pugi::xml_node node = Child(root, "Planet");
    node.append_attribute("Name") = planet->GetName();
    TextElement(node, "DisplayName", planet->GetName());
    Int(node, "CustomName", 1);
    // Written for capitals only; other planets simply lack the element.
    if (planet->IsCapital()) Int(node, "Homeworld", 1);
    TextElement(node, "HeightMap", planet->m_HeightMap);
    Int(node, "X", planet->GetTileX());
    Int(node, "Y", planet->GetTileY());
    // The galaxy stores the owning slot, but the map names the owner's race: a planet held by slot
    // 2 whose empire has race 7 is written with owner 7. Unowned planets, and those of empires
    // that are not counted, get no "Owner" at all.
    const LONG owner = planet->GetOwner();
    if (owner >= 0 && owner < NUM_CIV_SLOTS && IsCounted(Galaxy().m_Civilizations[owner].get())) {
      Int(node, "Owner", MapOwnerIndex(Galaxy().m_Civilizations[owner]->Banner().m_RaceID));
    }
    Int(node, "Quality", planet->m_lPlanetClass);
    Int(node, "Type", planet->m_lHabitability);
    Real(node, "Size", planet->m_fSize);
    Real(node, "RotationSpeed", 0.17f);
    Int(node, "Influence", planet->m_lBaseInfluence);
    // Stars are referred to by name, matching the "Name" attribute written above; a planet without
    // a star omits the element.
    if (const classStar* star = planet->GetStar()) TextElement(node, "Star", star->GetName());
    // A planet with both shows its rings.
    if (planet->m_lRings != 0)
      Satellite(node, "Ring", planet->m_RingGeometry[2], 0.5f);
    else if (planet->m_lMoon != 0)
      Satellite(node, "Moon", 46.0f, 0.6f);
  }
  for (classResource* resource : resources) {
    pugi::xml_node node = Child(root, "Resource");
    Int(node, "X", resource->GetTileX());
    Int(node, "Y", resource->GetTileY());
    const classResourceType* type = resource->GetTypeRecord();
    // A resource without a type record is written as type 0.
    Int(node, "Type", type != nullptr ? type->m_lNumber : 0);
  }
  for (CAsteroidField* field : fields) {
    pugi::xml_node node = Child(root, "AsteroidField");
    TextElement(node, "DisplayName", field->GetName());
    Int(node, "CustomName", 1);
    Int(node, "X", field->GetTileX());
    Int(node, "Y", field->GetTileY());
    Int(node, "NumAsteroids", field->GetSize());
    Int(node, "RandomSeed", field->GetRandomSeed());
    if (const classStar* star = field->GetStar()) TextElement(node, "Star", star->GetName());
  }
  for (const ShipAt& at : ships) {
    pugi::xml_node node = Child(root, "Ship");
    node.append_attribute("Name") = at.ship->GetName().c_str();
    TextElement(node, "DisplayName", at.ship->GetName());
    Int(node, "CustomName", 1);
    // Uses the tile gathered earlier rather than asking the ship again, so a docked ship lands on
    // its planet and a fleet member on its fleet.
    Int(node, "X", at.col);
    Int(node, "Y", at.row);
    TextElement(node, "Type", at.ship->GetDesignName());
    // The owning slot; the menace's slot as its map owner index, the value
    // the readers match its ships against.
    Int(node, "Owner", MapOwnerIndex(at.ship->GetOwner()));
    if (at.ship->m_pOrbitedPlanet != nullptr)
      TextElement(node, "Planet", at.ship->m_pOrbitedPlanet->GetName());
  }

  // The folder must exist before the writer can put the file in it. Titles that differ only in
  // forbidden characters, such as "A:B" and "A?B", both become "A_B" and so name the same file.
  const std::string folder = plat::UserDataFolder() + "/CustomMaps";
  if (!plat::CreateFolder(folder)) return kSaveMapFailed;
  return writer.Save((folder + "/" + CustomMapFileName(title) + ".QV2Map").c_str());
}
