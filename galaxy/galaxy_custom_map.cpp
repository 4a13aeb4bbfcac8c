// The galaxy half of the custom-map readers: stars, planets, resources,
// asteroid fields and ships of a map file made into galaxy objects through
// the galaxy's own factories, tables, sector-mapper filing and blocked
// tiles, so a custom map gives the invariants a generated galaxy has.
//
// A map file is outside input. Every element is bounded before it touches a
// table: a position off the map, a table already full, a sixth planet of a
// star, an owner outside the slots or a design, star or resource type that
// does not exist is refused with one log line naming the element, and the
// load goes on. The counts are the objects actually made.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/custom_map.h"
#include "data/custom_planets.h"
#include "data/ship_types.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ship_registry.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

// Limits for a star's m_fSize, which LoadStars takes from the map's rotation value and not from
// its size value.
constexpr float kMinStarSize = 0.02f;
constexpr float kMaxStarSize = 0.08f;
// Only an upper limit: LoadStars applies it with fmin, so smaller values, negative ones included,
// pass unchanged.
constexpr float kMaxStarOrbitScale = 60.0f;
// Planet classes beyond this are no planet of any rule's.
constexpr LONG kMaxMapPlanetClass = 50;
// Moon and ring variants are drawn as crt_rand() modulo these counts, so they run from 0 to 16 and
// from 0 to 5.
constexpr LONG kMoonVariants = 17;
constexpr LONG kRingVariants = 6;
// Map owner values below these are player slots; on a map without the
// expansion flag the two slots of the expansion's races are not.
constexpr LONG kExpansionOwnerLimit = 13;
constexpr LONG kBaseOwnerLimit = 11;
// Troop ships of the AI empires carry this load; it replaces the kFullLoad that LoadShips gives
// each ship first.
constexpr LONG kTroopLoad = 500;
constexpr LONG kFullLoad = 100;

// Without a string table, or when the table has no such text, the key itself is returned, so the
// result is null only if the key is. A caller can put it straight into a "%s".
const char* CommonWord(const char* key) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString("Common", key) : nullptr;
  return text != nullptr ? text : key;
}

// A terrain file a map names is opened from the data folders: a plain file
// name only, so a map can never point the game at another folder.
bool IsPlainFileName(const std::string& name) {
  // "mars.bmp" passes; "maps/mars.bmp", "..\mars.bmp" and "C:mars.bmp" are refused for their
  // separator or colon. An empty name is refused as well, though LoadPlanets takes an empty one to
  // mean no terrain file and does not ask.
  return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name != "." && name != "..";
}

// NaN and both infinities give the fallback. Ring geometry is added up from such values, so one
// NaN would otherwise spread into the sums.
float FiniteOr(float value, float otherwise) { return std::isfinite(value) ? value : otherwise; }

}  // namespace

// The readers' access to the galaxy's generation state (its friend).
struct CustomMapLoader {
  // Valid tiles run from 0 to GetTilesAcross() - 1 on both axes: with 100 tiles, 99 passes and 100
  // is refused. The limit comes from the galaxy size, so SetSize must have run before the first
  // element is tested. The refusal is logged here, and callers just skip the element.
  static bool OnMap(const classGalaxy& galaxy, LONG col, LONG row, const char* kind,
                    const std::string& name) {
    const LONG tiles = galaxy.Settings().GetTilesAcross();
    if (col >= 0 && row >= 0 && col < tiles && row < tiles) return true;
    DebugError("Custom map: %s \"%s\" at (%ld, %ld) lies off the map of %ld tiles; left out", kind,
               name.c_str(), static_cast<long>(col), static_cast<long>(row), static_cast<long>(tiles));
    return false;
  }

  // Stars by the initial name the map gave them.
  static classStar* FindStar(const classGalaxy& galaxy, const std::string& name) {
    // A planet or field that names no star must not match a star whose own initial name is empty.
    if (name.empty()) return nullptr;
    // The comparison is exact, including case, and the first of two stars with the same name wins.
    // It goes by the initial name, so a star is still found after its display name has changed.
    // The loop ends at m_lStarCount, which LoadStars sets only when it is done.
    for (LONG i = 0; i < galaxy.Objects().m_lStarCount; ++i)
      if (classStar* star = galaxy.Objects().GetStar(i); star != nullptr && star->GetInitialName() == name)
        return star;
    return nullptr;
  }

  // Planets by their initial name (the map's "Name"), else by display name.
  static classPlanet* FindPlanet(const classGalaxy& galaxy, const std::string& name) {
    if (name.empty()) return nullptr;
    // The first pass covers the indices below m_lPlanetCount, which LoadPlanets sets after its
    // last planet. The display-name search is reached only when no initial name fits, so an
    // initial name wins over an equal display name of another planet.
    for (LONG i = 0; i < galaxy.Objects().m_lPlanetCount; ++i)
      if (classPlanet* planet = galaxy.Objects().GetPlanet(i);
          planet != nullptr && name == planet->GetNameText())
        return planet;
    return galaxy.Objects().FindPlanetByName(name.c_str());
  }

  // Sets the galaxy's size from the map's "Info". False, with a log line, when the block gives no
  // size or the settings refuse it; LoadStars then stops before it makes any star.
  static bool SetSize(classGalaxy& galaxy, const CustomMapInfo& info, const char* path) {
    LONG sectors = -1;
    LONG sizeIndex = -1;
    if (!CustomMapSizeOf(info, sectors, sizeIndex)) {
      DebugError("Custom map %s: its \"Info\" gives no size", path);
      return false;
    }
    // SetGalaxySize takes either a number of sectors or a size index, and its second argument
    // tells which. A sizeIndex still at -1 means the map gave sectors.
    const LONG result = sizeIndex == -1
                            ? galaxy.Settings().SetGalaxySize(static_cast<DWORD>(sectors), true)
                            : galaxy.Settings().SetGalaxySize(static_cast<DWORD>(sizeIndex), false);
    if (result != 0) {
      DebugError("Custom map %s: a galaxy of %ld sectors across cannot be made", path,
                 static_cast<long>(sectors));
      return false;
    }
    return true;
  }

  // Makes the stars and, before them, the galaxy's size. It fails only when the size cannot be
  // set; a refused star is skipped and the load still succeeds. Planets and asteroid fields look
  // their stars up by name, so this reader has to run before theirs.
  static bool LoadStars(classGalaxy& galaxy, const char* path) {
    const CustomMapDocument doc(path);
    CustomMapInfo info;
    if (pugi::xml_node node = doc.FirstChild("Info")) {
      CQVMapInfoParser parser(info);
      node.traverse(parser);
    }
    // The size comes before the first star because OnMap measures each position against it.
    if (!SetSize(galaxy, info, path)) return false;
    CSectorMapper& mapper = *g_pSectorMapper;

    // Both the next free index and the count of stars made. It grows only at the end of a
    // successful pass, so a refused star leaves no gap in the table: if the second of three is off
    // the map, the third gets index 1.
    LONG made = 0;
    for (pugi::xml_node node : doc.Children("Star")) {
      CQVStarParser parser;
      if (!node.traverse(parser)) continue;
      const CustomMapStar& in = parser.m_Star;
      if (made >= MAX_STARS) {
        DebugError("Custom map: star \"%s\" left out: the star table holds %ld", in.Name.c_str(),
                   static_cast<long>(MAX_STARS));
        continue;
      }
      if (!OnMap(galaxy, in.lX, in.lY, "star", in.Name)) continue;
      classStar* star = galaxy.Generation().NewStar(made);
      if (star == nullptr) continue;
      star->SetStarType(in.lType);
      star->SetTilePosition(in.lX, in.lY);
      star->SetActive(true);
      // The map's name is kept apart from the display name set below, because FindStar matches
      // planets and fields to their stars by it.
      star->m_InitialName = in.Name;
      std::string display;
      if (in.bCustomName) {
        display = !in.DisplayName.empty() ? in.DisplayName : in.Name;
      } else {
        // The star-name list is bounded (GetStarName answers "" past its
        // end); past it, or without the file, the map's own name stands.
        const char* listed = galaxy.DataLoad().GetStarName(made);
        display = listed[0] != '\0' ? listed : in.Name;
      }
      star->SetName(display.c_str());
      // The magnitude of the rotation value, held between the two limits: -0.05 gives 0.05, 0.5
      // gives 0.08 and 0 gives 0.02. A NaN also ends as 0.02, since fmax returns the operand that
      // is a number.
      star->m_fSize = std::fmin(std::fmax(std::fabs(in.fRotation), kMinStarSize), kMaxStarSize);
      // Here a NaN becomes the limit, 60, because fmin too returns the operand that is a number.
      star->m_fSecondSize = std::fmin(in.fSize, kMaxStarOrbitScale);
      star->m_Appearance[0] = in.fPattern;
      star->m_Appearance[1] = in.fDensity;
      galaxy.Objects().SetStar(made, star);
      star->RegisterWithSectorMapper();
      mapper.BlockTiles(in.lX, in.lY, 1);
      ++made;
    }
    // With seven stars made, indices 0 to 6 are in use and both values become 7, the first free
    // number.
    galaxy.Objects().m_lStarCount = made;
    galaxy.Objects().m_lNextStarNumber = made;
    return true;
  }

  // The map player table from every "Info" and "Race" block.
  static CustomMapInfo ReadPlayers(classGalaxy& galaxy, const CustomMapDocument& doc) {
    // Every "Info" block is parsed into this one record, unlike LoadStars, which reads the first
    // block only.
    CustomMapInfo info;
    for (pugi::xml_node node : doc.Children("Info")) {
      CQVMapInfoParser parser(info);
      node.traverse(parser);
    }
    CustomMapPlayers& players = galaxy.Settings().m_CustomMapPlayers;
    // Emptied first, so that names and slots of a map loaded earlier do not mix with this one's.
    players.Clear();
    for (pugi::xml_node node : doc.Children("Race")) {
      CQVMapRaceInfoParser parser(players.RaceNames);
      node.traverse(parser);
    }
    // A race's position in RaceNames is its map player number. If the third name equals
    // g_MapRaceNames[race], that race's slot gets 2. When a name occurs twice the later position
    // wins, and a name that matches no race leaves the table as Clear left it.
    for (size_t i = 0; i < players.RaceNames.size(); ++i)
      for (LONG race = 0; race < NUM_MAP_RACES; ++race)
        if (players.RaceNames[i] == g_MapRaceNames[race])
          players.MapPlayerOfSlot[MapRaceSlot(race)] = static_cast<LONG>(i);
    galaxy.Settings().m_lCustomMapHomePlacement = info.bHomelessPlayers ? 1 : 0;
    return info;
  }

  // The owner slot a planet's map owner gives (-1 unowned).
  static LONG PlanetOwner(classGalaxy& galaxy, const CustomMapInfo& info, const CustomMapPlanet& in) {
    // Negative owners are dealt with first, so a negative entry in MapPlayerOfSlot cannot match an
    // unowned planet further down.
    if (in.lOwner == -1) return -1;
    if (in.lOwner < -1) {
      DebugError("Custom map: planet \"%s\" has the owner %ld; it stays unowned", in.Name.c_str(),
                 static_cast<long>(in.lOwner));
      return -1;
    }
    // Below the limit the map's number is the slot itself. Owner 11 is therefore slot 11 on an
    // expansion map, while on another map it goes on to the test below.
    if (in.lOwner < (info.bExpansionMap ? kExpansionOwnerLimit : kBaseOwnerLimit)) return in.lOwner;
    if (in.lOwner == galaxy.Settings().m_CustomMapPlayers.MapPlayerOfSlot[RACE_ID_MENACE]) {
      // Besides giving the slot, the first planet of this owner switches the setting on, so
      // calling this function changes the galaxy's settings. An owner that fits neither test
      // leaves the planet unowned without a log line.
      galaxy.Settings().m_lCustomMapMenace = 1;
      return RACE_ID_MENACE;
    }
    return -1;
  }

  // Makes the planets in two steps: it first collects all "Planet" nodes, since the count is
  // limited before any is parsed, then turns each into an object, ties it to its star and fills
  // the generation lists. Stars must exist already, because a planet's star is found by name.
  static bool LoadPlanets(classGalaxy& galaxy, const char* path) {
    const CustomMapDocument doc(path);
    const CustomMapInfo info = ReadPlayers(galaxy, doc);
    CSectorMapper& mapper = *g_pSectorMapper;
    // Both lists are filled anew below; entries left from an earlier generation would be handed on
    // as planets of this map.
    galaxy.Generation().m_FreePlanets.clear();
    galaxy.Generation().m_DistributedPlanets.clear();

    // Every "Planet" below the root, at any depth, in document order.
    std::vector<pugi::xml_node> found;
    // A walk without recursion: down to the first child where there is one, otherwise up until a
    // node has a next sibling, then on to that. Coming back up to the root ends it. A "Planet"
    // inside another "Planet" is collected too, after the outer one.
    for (pugi::xml_node node = doc.Root().first_child(); node;) {
      if (node.type() == pugi::node_element && plat::StrICmp(node.name(), "Planet") == 0)
        found.push_back(node);
      if (node.first_child()) {
        node = node.first_child();
        continue;
      }
      while (node && node != doc.Root() && !node.next_sibling()) node = node.parent();
      if (!node || node == doc.Root()) break;
      node = node.next_sibling();
    }
    // The Info count limits the planets taken (compared unsigned: a
    // negative count takes every one), and the table limits that.
    const size_t wanted = std::min(found.size(), static_cast<size_t>(static_cast<DWORD>(info.lPlanets)));
    if (wanted < found.size())
      DebugMessage("Custom map: %lu of %lu planets taken, as its \"Info\" counts",
                   static_cast<unsigned long>(wanted), static_cast<unsigned long>(found.size()));

    LONG made = 0;
    for (size_t k = 0; k < wanted; ++k) {
      CQVPlanetParser parser;
      if (!found[k].traverse(parser)) continue;
      const CustomMapPlanet& in = parser.m_Planet;
      if (made >= MAX_PLANETS) {
        DebugError("Custom map: planet \"%s\" left out: the planet table holds %ld", in.Name.c_str(),
                   static_cast<long>(MAX_PLANETS));
        continue;
      }
      if (!OnMap(galaxy, in.lX, in.lY, "planet", in.Name)) continue;
      classStar* star = FindStar(galaxy, in.Star);
      // Tested before an index is taken, so a refused planet uses up neither a planet index nor an
      // orbit. m_lPlanetCount is also the next position in m_PlanetIndices, and this test keeps
      // that write inside the array.
      if (star != nullptr && star->m_lPlanetCount >= classStar::MAX_ORBITS) {
        DebugError("Custom map: planet \"%s\" left out: star \"%s\" has %d planets already", in.Name.c_str(),
                   in.Star.c_str(), classStar::MAX_ORBITS);
        continue;
      }
      const LONG h = made++;
      classPlanet* planet = galaxy.Generation().NewGeneratedPlanet(h);
      if (planet == nullptr) continue;
      // The class first: the habitability kind depends on it.
      planet->SetPlanetClass(std::clamp<LONG>(in.lQuality, 0, kMaxMapPlanetClass));
      planet->SetHabitabilityType(in.lType);
      // NaN, infinite and negative sizes become 0. The ring geometry below adds this size to the
      // orbit and relies on it being finite.
      planet->m_fSize = std::fmax(FiniteOr(in.fSize, 0.0f), 0.0f);
      planet->SetTilePosition(in.lX, in.lY);
      planet->SetNames(in.Name.c_str());

      // The name for a planet without a star; a planet with one gets a name built from its star
      // instead.
      std::string generated = planet->QVObject::GetInternalName();
      if (star != nullptr) {
        planet->SetActive(true);
        planet->RegisterWithSectorMapper();
        mapper.BlockTiles(in.lX, in.lY, 0);
        planet->m_lStarIndex = star->GetIndex();
        // The old count is the planet's orbit, counted from 0, and the numeral is one higher: the
        // third planet of a star shown as "Sol" has position 2 and is called "Sol III".
        const LONG position = star->m_lPlanetCount++;
        star->m_PlanetIndices[position] = h;
        FormatString(generated, "%s %s", star->GetName().c_str(), ToRomanNumeral(position + 1).c_str());
      } else {
        // A planet of no star of the map stays off it, attached to nothing.
        DebugError("Custom map: planet \"%s\" names no star of the map (\"%s\"); it stays off the map",
                   in.Name.c_str(), in.Star.c_str());
        // Such a planet keeps its index and still gets names, owner and satellites, and it joins
        // m_DistributedPlanets. It is not filed with the sector mapper, blocks no tile and, being
        // inactive, is not offered as a free planet.
        planet->SetActive(false);
      }

      // A map value of 0 means none given. The planet then gets its effective class plus 0 to 4,
      // so an effective class of 12 gives 12 to 16. This needs the class set above, and it draws a
      // random number only in this case.
      planet->SetBaseInfluence(in.lInfluence != 0 ? in.lInfluence
                                                  : planet->GetEffectivePlanetClass() + crt_rand() % 5);
      std::string display = generated;
      // A custom name falls back in steps: display name, then the map's name, then the generated
      // one. Without the custom flag the generated name is used, whatever the map says.
      if (in.bCustomName)
        display = !in.DisplayName.empty() ? in.DisplayName : !in.Name.empty() ? in.Name : generated;
      planet->SetName(display.c_str());

      if (!in.HeightMap.empty()) {
        if (IsPlainFileName(in.HeightMap)) {
          planet->m_lCustom = 1;
          planet->SetTerrainFile(in.HeightMap.c_str());
        } else {
          DebugError(
              "Custom map: planet \"%s\" names the terrain file \"%s\", not a plain file name; ignored",
              in.Name.c_str(), in.HeightMap.c_str());
        }
      }

      // The owner is set before the homeworld step, which reads it back to choose the entry of
      // m_ReservedHomeStars.
      planet->SetOwner(PlanetOwner(galaxy, info, in));
      if (in.bHomeworld) {
        planet->SetCapital(true, false);
        const LONG owner = planet->GetOwner();
        // Either the star or the planet may carry the name of a custom system. The planet is
        // looked up by its display name, so this has to follow SetName.
        const bool system = (star != nullptr && FindCustomStarSystem(star->GetName().c_str()) != nullptr) ||
                            FindCustomStarSystemOfPlanet(planet->GetName()) != nullptr;
        // Unowned homeworlds and owners beyond the major slots reserve nothing; the range test
        // also keeps the index inside m_ReservedHomeStars.
        if (system && star != nullptr && owner >= 0 && owner < NUM_MAJOR_CIV_SLOTS)
          galaxy.Generation().m_ReservedHomeStars[owner] = star;
      } else if (planet->IsActive()) {
        // A homeworld never gets here, so no free planet is another empire's capital.
        galaxy.Generation().m_FreePlanets.push_back(planet);
      }

      // Kind 0 is a moon, and every other kind is taken as rings.
      if (in.bSatellite && in.lSatelliteKind == 0) {
        planet->SetMoon(true, crt_rand() % kMoonVariants);
      } else if (in.bSatellite) {
        planet->SetRings(true, crt_rand() % kRingVariants);
        const float orbit = FiniteOr(in.fOrbit, 0.0f);
        // For an orbit of 3 and a planet size of 1.5 the three values are 3, 4.5 and 3.
        planet->m_RingGeometry[0] = orbit;
        planet->m_RingGeometry[1] = orbit + planet->m_fSize;
        planet->m_RingGeometry[2] = orbit;
      }
      galaxy.Generation().m_DistributedPlanets.push_back(planet);
    }
    // The count is stored before SpreadFreePlanets runs, so the table is complete by then.
    galaxy.Objects().m_lPlanetCount = made;
    // The start positions of the map's empires lie apart.
    galaxy.Generation().SpreadFreePlanets();
    return true;
  }

  // Replaces the whole resource table with the map's resources. An element off the map, of an
  // unknown type or beyond the table is skipped with a log line, and the result is still true.
  static bool LoadResources(classGalaxy& galaxy, const char* path) {
    const CustomMapDocument doc(path);
    CSectorMapper& mapper = *g_pSectorMapper;
    for (LONG i = 0; i < MAX_RESOURCES; ++i) galaxy.Objects().SetResource(i, nullptr);
    LONG made = 0;
    galaxy.Objects().m_lResourceCount = 0;
    for (pugi::xml_node node : doc.Children("Resource")) {
      CQVResourceParser parser;
      if (!node.traverse(parser)) continue;
      const CustomMapResource& in = parser.m_Resource;
      std::string name;
      // Resources have no name in the map, so the log line of OnMap shows the index this one would
      // have had.
      FormatString(name, "%ld", static_cast<long>(made));
      if (made >= MAX_RESOURCES) {
        DebugError("Custom map: resource of type %ld left out: the resource table holds %ld",
                   static_cast<long>(in.lType), static_cast<long>(MAX_RESOURCES));
        continue;
      }
      if (!OnMap(galaxy, in.lX, in.lY, "resource", name)) continue;
      // Looked up before the factory is called, so an unknown type leaves no object without a type
      // behind.
      const classResourceType* type = galaxy.Registries().FindResourceTypeById(in.lType);
      if (type == nullptr) {
        DebugError(
            "Custom map: resource at (%ld, %ld) has the type %ld, which no resource type has; left out",
            static_cast<long>(in.lX), static_cast<long>(in.lY), static_cast<long>(in.lType));
        continue;
      }
      // The factory names the resource by the count so far.
      galaxy.Objects().m_lResourceCount = made;
      classResource* resource = galaxy.Generation().NewResource();
      resource->SetResourceType(type);
      resource->SetIndex(made);
      resource->SetTilePosition(in.lX, in.lY);
      resource->RegisterWithSectorMapper();
      galaxy.Objects().SetResource(made, resource);
      mapper.BlockTiles(in.lX, in.lY, 0);
      ++made;
    }
    // Inside the loop the count stands at the index being made. After three resources it is still
    // 2, and this line brings it to 3.
    galaxy.Objects().m_lResourceCount = made;
    return true;
  }

  // Replaces the whole asteroid-field table in the same way as LoadResources. The star is
  // optional: a field whose star is not found is still made, but gets a name without a star.
  static bool LoadAsteroidFields(classGalaxy& galaxy, const char* path) {
    const CustomMapDocument doc(path);
    CSectorMapper& mapper = *g_pSectorMapper;
    for (LONG i = 0; i < MAX_ASTEROID_FIELDS; ++i) galaxy.Objects().SetAsteroidField(i, nullptr);
    LONG made = 0;
    galaxy.Objects().m_lAsteroidFieldCount = 0;
    for (pugi::xml_node node : doc.Children("AsteroidField")) {
      CQVAsteroidFieldParser parser;
      if (!node.traverse(parser)) continue;
      const CustomMapAsteroidField& in = parser.m_Field;
      if (made >= MAX_ASTEROID_FIELDS) {
        DebugError("Custom map: asteroid field \"%s\" left out: the asteroid-field table holds %ld",
                   in.Name.c_str(), static_cast<long>(MAX_ASTEROID_FIELDS));
        continue;
      }
      if (!OnMap(galaxy, in.lX, in.lY, "asteroid field", in.Name)) continue;
      // The factory takes the count so far as the field's index.
      galaxy.Objects().m_lAsteroidFieldCount = made;
      CAsteroidField* field = galaxy.Generation().NewAsteroidField();
      // The count stays at this index, so the next field uses the same number and the table has no
      // gap.
      if (field == nullptr) continue;
      field->SetTilePosition(in.lX, in.lY);
      field->SetSize(in.lSize);
      field->SetRandomSeed(in.lSeed);
      const classStar* star = FindStar(galaxy, in.Star);
      field->SetStar(star);
      std::string generated;
      const char* word = CommonWord("AsteroidField");
      // With a star, fields are numbered from 1 for each star: if it already counts two, the new
      // one ends in 3. Without a star the field's own index is used, so the numbers start at 0 and
      // may skip.
      if (star != nullptr)
        FormatString(generated, "%s %s %lu", star->GetName().c_str(), word,
                     static_cast<unsigned long>(star->CountAsteroidFields() + 1));
      else
        FormatString(generated, "%s %lu", word, static_cast<unsigned long>(made));
      std::string display = generated;
      if (in.bCustomName)
        display = !in.DisplayName.empty() ? in.DisplayName : !in.Name.empty() ? in.Name : generated;
      field->SetName(display.c_str());
      field->RegisterWithSectorMapper();
      galaxy.Objects().SetAsteroidField(made, field);
      mapper.BlockTiles(in.lX, in.lY, 0);
      ++made;
    }
    galaxy.Objects().m_lAsteroidFieldCount = made;
    return true;
  }

  // The AI role a map's ship starts with, from what it can do.
  static void AssignMapShipRole(classStarShip& ship) {
    // The role follows from the first ability that fits, so the order of the tests decides for
    // ships with several: one that can both colonize and carry troops gets role 7 and keeps its
    // normal load.
    ship.CalcMaxHitPoints();
    const DWORD abilities = ship.m_dwAbilities;
    if (abilities & SHIP_ABILITY_COLONIZE) {
      ship.m_lAiRole = 7;
    } else if (abilities & SHIP_ABILITY_TROOPS) {
      ship.m_lAiRole = 3;
      ship.m_lCargoCount = kTroopLoad;
    } else if (abilities & SHIP_ABILITY_SPORE) {
      ship.m_lAiRole = 19;
    } else if (abilities & SHIP_ABILITY_CONSTRUCT_STARBASE) {
      ship.m_lAiRole = 10;
    } else if (abilities & SHIP_ABILITY_SPACE_TRUCK) {
      ship.m_lAiRole = 18;
    } else if (abilities & SHIP_ABILITY_TRADE) {
      ship.m_lAiRole = 8;
    } else if (abilities & SHIP_ABILITY_SURVEY) {
      ship.m_lAiRole = 6;
    } else {
      const LONG attack = ship.GetAttack(-1);
      const LONG defense = ship.GetDefense(-1);
      // For ships with none of these abilities. Attack 5 and defense 3 give role 2, as does a tie
      // above zero; attack 3 and defense 5 give role 1; a ship with neither gets 17.
      ship.m_lAiRole = attack > 0 || defense > 0 ? (attack >= defense ? 2 : 1) : 17;
    }
  }

  // Makes the ships of one map player for the empire in slot. ownerTestSlot only chooses whose
  // ships in the map are taken, so the two may differ. The file is read again on each call.
  // Planets must be loaded first, since ships are put into orbit by planet name.
  static bool LoadShips(classGalaxy& galaxy, LONG slot, LONG ownerTestSlot, const char* path) {
    // The sign is tested first because the cast to ULONG would turn a negative slot into a huge
    // index.
    if (slot < 0 || slot >= NUM_CIV_SLOTS || galaxy.GetCivilization(static_cast<ULONG>(slot)) == nullptr) {
      DebugError("Custom map %s: no empire in slot %ld takes the map's ships", path, static_cast<long>(slot));
      return false;
    }
    const LONG owner = galaxy.Settings().m_CustomMapPlayers.GetMapPlayerOfSlot(ownerTestSlot);
    // No player of the map stands behind that slot, so there is nothing to make; this counts as
    // success.
    if (owner == -1) return true;
    const CustomMapDocument doc(path);
    for (pugi::xml_node node : doc.Children("Ship")) {
      CQVShipParser parser;
      if (!node.traverse(parser) || parser.m_Ship.lOwner != owner) continue;
      const CustomMapShip& in = parser.m_Ship;
      if (!OnMap(galaxy, in.lX, in.lY, "ship", in.Name)) continue;
      // The design is checked before NewShip, so an unknown one is refused before any ship is
      // made.
      if (galaxy.Ships().FindShipTypeByName(in.Type.c_str(), true) == nullptr) {
        DebugError("Custom map: ship \"%s\" is of the design \"%s\", which does not exist; left out",
                   in.Name.c_str(), in.Type.c_str());
        continue;
      }
      classStarShip* ship = galaxy.ShipRegistry().NewShip(in.Type.c_str(), slot, nullptr);
      if (ship == nullptr) continue;
      classPlanet* planet = in.Planet.empty() ? nullptr : FindPlanet(galaxy, in.Planet);
      if (!in.DisplayName.empty())
        ship->SetName(in.DisplayName.c_str());
      else if (!in.Name.empty() && in.Name != "Unknown")
        ship->SetName(in.Name.c_str());
      ship->m_lPaysUpkeep = 1;
      // The tile is set even for a ship that will go into orbit, because AddOrbitingShip may
      // refuse it and the ship then stands here.
      ship->SetTilePosition(in.lX, in.lY);
      ship->m_lCargoCount = kFullLoad;
      if (planet != nullptr && planet->AddOrbitingShip(ship, -1)) {
        // In orbit: the planet holds it.
      } else {
        // On its tile. A ship whose planet is missing or full stands there
        // too, on the map rather than lost off it.
        ship->SetActive(true);
        ship->RegisterWithSectorMapper();
        ship->UpdateSensorReveal(0);
      }
      // Ships of the local player get no AI role, and their troop ships keep the load of 100. This
      // must come after the cargo was set above, since the troop role overwrites it with 500.
      if (static_cast<ULONG>(slot) != g_ulLocalPlayerID) AssignMapShipRole(*ship);
    }
    return true;
  }

  // Only renames objects that exist already, so it belongs after the readers that make them.
  // Elements without a display name, or with no matching object, are passed over silently. The
  // custom-name flag is not looked at here.
  static void ApplyDisplayNames(classGalaxy& galaxy, const char* path) {
    const CustomMapDocument doc(path);
    for (pugi::xml_node node = doc.Root().first_child(); node; node = node.next_sibling()) {
      if (node.type() != pugi::node_element) continue;
      const char* kind = node.name();
      if (plat::StrICmp(kind, "Ship") == 0) {
        CQVShipParser parser;
        if (!node.traverse(parser)) continue;
        const CustomMapShip& in = parser.m_Ship;
        // LoadShips treats "Unknown" as no name, so it cannot tell which ship is meant.
        if (in.Name == "Unknown" || in.DisplayName.empty()) continue;
        if (classStarShip* ship = galaxy.Objects().FindShipByName(in.Name.c_str()))
          ship->SetName(in.DisplayName.c_str());
      } else if (plat::StrICmp(kind, "Star") == 0) {
        CQVStarParser parser;
        if (!node.traverse(parser) || parser.m_Star.DisplayName.empty()) continue;
        // Found by the initial name, which the renaming leaves alone, so applying the names twice
        // gives the same result.
        if (classStar* star = FindStar(galaxy, parser.m_Star.Name))
          star->SetName(parser.m_Star.DisplayName.c_str());
      } else if (plat::StrICmp(kind, "Planet") == 0) {
        CQVPlanetParser parser;
        if (!node.traverse(parser) || parser.m_Planet.DisplayName.empty()) continue;
        if (classPlanet* planet = FindPlanet(galaxy, parser.m_Planet.Name))
          planet->SetName(parser.m_Planet.DisplayName.c_str());
      } else if (plat::StrICmp(kind, "AsteroidField") == 0) {
        CQVAsteroidFieldParser parser;
        if (!node.traverse(parser) || parser.m_Field.DisplayName.empty()) continue;
        if (CAsteroidField* field = galaxy.Objects().FindAsteroidFieldByName(parser.m_Field.Name.c_str()))
          field->SetName(parser.m_Field.DisplayName.c_str());
      }
    }
  }
};

// These functions only forward to CustomMapLoader, which as a friend may reach the private
// generation state. Stars go first, as they set the size and the names planets refer to; planets
// go before ships.
bool LoadCustomMapStars(classGalaxy& galaxy, const char* path) {
  return CustomMapLoader::LoadStars(galaxy, path);
}
bool LoadCustomMapPlanets(classGalaxy& galaxy, const char* path) {
  return CustomMapLoader::LoadPlanets(galaxy, path);
}
bool LoadCustomMapResources(classGalaxy& galaxy, const char* path) {
  return CustomMapLoader::LoadResources(galaxy, path);
}
bool LoadCustomMapAsteroidFields(classGalaxy& galaxy, const char* path) {
  return CustomMapLoader::LoadAsteroidFields(galaxy, path);
}
bool LoadCustomMapShips(classGalaxy& galaxy, LONG slot, LONG ownerTestSlot, const char* path) {
  return CustomMapLoader::LoadShips(galaxy, slot, ownerTestSlot, path);
}
void ApplyCustomMapDisplayNames(classGalaxy& galaxy, const char* path) {
  CustomMapLoader::ApplyDisplayNames(galaxy, path);
}
