// The empire half of a new galaxy: the major empires with their home
// systems, the menace empire, the pirates and the minor races.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/random_range.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/custom_map.h"
#include "data/custom_planets.h"
#include "data/race_config.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "galaxy/custom_map_game.h"
#include "galaxy/galaxy.h"
#include "galaxy/galaxy_new_game.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/game_setup.h"
#include "galaxy/sector_mapper.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

// The three personality numbers go to CreateCivilization as its third argument. Major empires have
// none here, because CreateMajorEmpires reads theirs from the race configuration.
constexpr LONG kMenacePersonality = 3;
constexpr LONG kPiratesPersonality = 6;
constexpr LONG kMinorPersonality = 5;
constexpr LONG kHomeStarType = 2;
// A floor for home planets: a lower class is raised to 10 and a higher one is not pulled down to
// it. The fallback search also receives it as its argument.
constexpr LONG kHomeClass = 10;
constexpr LONG kTopClass = 36;
constexpr LONG kMinorHomeClass = 15;
constexpr LONG kHomeAsteroidFields = 3;
// Both name limits are applied by cutting, not by refusing. A race name is cut before the
// configuration lookup, so the configuration has to match the shortened form.
constexpr size_t kRaceNameChars = 36;
constexpr size_t kFieldNameChars = 31;

// Without a string table the key itself is returned, so callers still get usable text such as
// "Pirates" and not null.
const char* EmpireTableText(const char* section, const char* key) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(section, key) : key;
}

// Every orbit slot is tested because an empty one may come before an occupied one.
bool StarHasColony(const classStar* star) {
  for (LONG i = 0; i < classStar::MAX_ORBITS; ++i) {
    const classPlanet* planet = star->GetPlanet(i);
    if (planet != nullptr && planet->GetColony() != nullptr) return true;
  }
  return false;
}

// The star's first orbit position goes to the planet; the planet that held
// it takes the planet's old position.
void MoveToFirstOrbit(classStar* star, const classPlanet* planet) {
  // The search starts at slot 1, since a planet already in slot 0 needs no move. A planet that is
  // not among the star's slots changes nothing.
  for (LONG slot = 1; slot < classStar::MAX_ORBITS; ++slot)
    if (star->m_PlanetIndices[slot] == planet->GetIndex()) {
      std::swap(star->m_PlanetIndices[0], star->m_PlanetIndices[slot]);
      // The flags are swapped together with the indices, so each planet keeps its own flags in its
      // new slot.
      std::swap(star->m_SlotFlags[0], star->m_SlotFlags[slot]);
      return;
    }
}

// The home names of an empire that settled a fallback planet: without a
// home-system name the star takes the home-planet name; else the star takes
// the home-system name and the planet its own.
void NameFallbackHome(classStar* star, classPlanet* planet, const classCivilization& civ) {
  if (civ.Banner().m_Homestar.empty()) {
    if (!civ.Banner().m_Homeworld.empty()) star->SetName(civ.Banner().m_Homeworld.c_str());
    return;
  }
  star->SetName(civ.Banner().m_Homestar.c_str());
  // When both names are the same, the star alone takes it and the planet keeps the name it had.
  if (!civ.Banner().m_Homeworld.empty() && civ.Banner().m_Homeworld != civ.Banner().m_Homestar)
    planet->SetName(civ.Banner().m_Homeworld.c_str());
}

}  // namespace

void GalaxyCreation::DressMenaceCiv(classCivilization* civ, bool shipStyle) {
  if (shipStyle) civ->Ships().SetShipStyle(Self().FindShipStyle("Morvanes Style"));
  civ->Banner().m_InterfaceColor = 0xff9900cc;
  civ->Banner().m_RaceColor = 0xffc80000;
  civ->Banner().m_ShadowColor = 0xff000000;
  civ->Banner().m_EngineColor = 0xfffff600;
}

// The row number is both the index into the setup arrays and the race number given to
// CreateCivilization. A row whose configuration is not found or whose empire cannot be made is
// skipped, and the remaining rows still run. GiveHomeSystems later depends on the civilization
// type set here: it decides the colony's starting size and whether the home names are applied.
void GalaxyCreation::CreateMajorEmpires(const GameSetupRecord& setup) {
  for (LONG row = 0; row < GameSetupRecord::NUM_RACES; ++row) {
    if (setup.RaceEnabled[row] == 0) continue;
    std::string name = setup.RaceName[row];
    if (name.size() > kRaceNameChars) name.resize(kRaceNameChars);
    const RaceConfig* race = FindRaceConfig(name.c_str());
    if (race == nullptr) {
      DebugMessage("No race configuration named %s for slot %ld", name.c_str(), static_cast<long>(row));
      continue;
    }
    const LONG personality = race->GetInt("AIPersonality", 11);
    classCivilization* civ = CreateCivilization(name.c_str(), static_cast<ULONG>(row), personality, nullptr);
    if (civ == nullptr) continue;
    // With an observer no row counts as local, so g_ulLocalPlayerID is not written here and no
    // empire gets the player's treasury or party.
    const bool local = !setup.Observer && row == setup.PlayerRace;
    if (local) g_ulLocalPlayerID = static_cast<ULONG>(civ->m_PlayerID);
    Self().SetSpecialRaceSlot(static_cast<ULONG>(civ->Banner().m_RaceID), civ->m_PlayerID);
    civ->Banner().m_CivType = CIV_TYPE_MAJOR;
    SetupAIIntelligence(&setup, row, civ);
    if (local) {
      civ->Treasury().m_Treasury = 5000;
      civ->Elections().m_PoliticalParty = setup.PoliticalParty;
    }
    civ->Elections().SetupElection();
    civ->Abilities().RecalcAllAbilities();
  }
}

// The slot number links a reserved star to the civilization at the same index. Each occupied slot
// tries for a home on its own star first; without a star, or without a planet on it, the empire
// takes one from the free-planet queue through TakeFallbackHomePlanet, which does its own capital
// setup.
void GalaxyCreation::GiveHomeSystems() {
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    classStar* star = Self().GetReservedHomeStar(slot);
    classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr) {
      // An unused home system becomes an ordinary one.
      Self().RollStarSystem(star);
      continue;
    }
    classPlanet* home = nullptr;
    // The base game builds no home system from a template: the reserved
    // star keeps the planets it was made with.
    if (star != nullptr && !IsBaseEdition()) {
      // The first match wins: the system with the home star's name, then the one that contains the
      // home world, then the one for the race's ID, and last "CustomDefault". The race step is
      // skipped when no configuration has the banner's name.
      const CCustomStarSystem* system = FindCustomStarSystem(civ->Banner().m_Homestar.c_str());
      if (system == nullptr) system = FindCustomStarSystemOfPlanet(civ->Banner().m_Homeworld.c_str());
      if (system == nullptr)
        if (const RaceConfig* race = FindRaceConfig(civ->Banner().m_Name.c_str()))
          system = GetCustomStarSystem(race->GetInt("RaceID", RACE_ID_CUSTOM));
      if (system == nullptr) system = FindCustomStarSystem("CustomDefault");
      Self().ApplyStarSystemTemplate(star, system);
    }
    if (star != nullptr) {
      home = star->FindPlanetByName(civ->Banner().m_Homeworld.c_str());
      if (home == nullptr) home = star->GetBestPlanet();
    }
    if (home == nullptr) {
      TakeFallbackHomePlanet(civ, false);
      continue;
    }
    home->SetHabitabilityType(1);
    // A class 7 planet becomes class 10, while a class 14 one stays as it is; unlike the fallback
    // path, there is no upper limit here. The surface is destroyed when the class changes, as it
    // was made for the old class.
    if (home->GetPlanetClass() < kHomeClass) {
      home->SetPlanetClass(kHomeClass);
      if (home->GetSurfaceObject() != nullptr) home->DestroySurface();
    }
    // The star needs no null test from here on, because home can only have come from it.
    star->SetStarType(kHomeStarType);
    const bool major = civ->Banner().m_CivType == CIV_TYPE_MAJOR;
    Self().ColonizePlanet(home, civ->m_PlayerID, major ? 8000 : 4000);
    civ->Planets().SetCapitalPlanet(home, false);
    if (major) {
      if (!civ->Banner().m_Homestar.empty() && star->GetName() != civ->Banner().m_Homestar)
        star->SetName(civ->Banner().m_Homestar.c_str());
      if (!civ->Banner().m_Homeworld.empty() && home->GetName() != civ->Banner().m_Homeworld)
        home->SetName(civ->Banner().m_Homeworld.c_str());
    }
    home->SetBaseInfluence(25);
    home->SetCapital(true, false);
    TopUpHomeAsteroidFields(star);
  }
}

void GalaxyCreation::TopUpHomeAsteroidFields(classStar* star) {
  // The base game's home systems hold planets alone.
  if (IsBaseEdition()) return;
  const LONG fields = star->CountAsteroidFields();
  if (fields >= kHomeAsteroidFields) return;
  // The blocked sectors are rebuilt just before new fields are placed, and not at all when the
  // star already has enough.
  g_pSectorMapper->RebuildBlocked(NO_SECTOR_KEY, 0);
  std::string name;
  FormatString(name, "%s %s", star->GetName().c_str(), EmpireTableText("Common", "AsteroidField"));
  if (name.size() > kFieldNameChars) name.resize(kFieldNameChars);
  // A star with one field passes 2 as the number to add and 1 as the number already there, which
  // brings it to three.
  Self().CreateAsteroidFieldGroup(star, Self().m_lAsteroidFieldCount, name.c_str(), kHomeAsteroidFields - fields, fields);
}

// Returns the planet that became the capital, or null when the queue is empty and the empire's own
// search finds nothing. A queued planet is removed from the queue, so the next caller cannot be
// given it again.
classPlanet* GalaxyCreation::TakeFallbackHomePlanet(classCivilization* civ, bool menace) {
  // A queued planet that another empire settled meanwhile is passed over.
  while (!Self().m_FreePlanets.empty() && Self().m_FreePlanets.front()->GetOwner() != -1) Self().m_FreePlanets.pop_front();
  if (Self().m_FreePlanets.empty()) {
    DebugMessage("Ran out of available planets.");
    // The empire's own search colonises the planet; it still becomes the
    // capital, as a queued one would.
    classPlanet* found = civ->Planets().FindStartingPlanet(kHomeClass);
    if (found != nullptr) {
      civ->Planets().SetCapitalPlanet(found, false);
      found->SetBaseInfluence(20);
      found->SetCapital(true, false);
    }
    return found;
  }
  // On a custom map a start position the map marks comes first.
  auto pick = Self().m_FreePlanets.begin();
  if (IsCustomMapGame(Galaxy())) {
    // The loop above cleared owned planets from the front alone, so this search has to test the
    // owner of each entry. Without a marked start, the pick stays at the front, which is known to
    // be unowned.
    const auto start = std::find_if(Self().m_FreePlanets.begin(), Self().m_FreePlanets.end(), [](const classPlanet* p) {
      return p->m_lCapital != 0 && p->GetOwner() == -1;
    });
    if (start != Self().m_FreePlanets.end()) pick = start;
  }
  classPlanet* home = *pick;
  // The planet pointer is copied out first, because erasing makes the iterator invalid.
  Self().m_FreePlanets.erase(pick);
  classStar* star = home->GetStar();
  home->SetHabitabilityType(1);
  // With an ability of 5 the limit is 15: class 8 rises to 10, class 12 stays, and class 20 drops
  // to 15, or becomes 36 for the menace. A menace planet between 10 and the limit keeps its class.
  // The inner minimum matters for abilities above 26, where the limit would pass 36.
  const LONG limit = civ->Abilities().GetRaceAbility(ABILITY_HOME_PLANET_QUALITY) + 10;
  if (home->GetPlanetClass() < kHomeClass) {
    home->SetPlanetClass(kHomeClass);
  } else if (home->GetPlanetClass() > limit) {
    // The menace empire's home world is raised to the top instead.
    home->SetPlanetClass(menace ? kTopClass : std::min(limit, kTopClass));
  }
  if (star != nullptr) star->SetStarType(kHomeStarType);
  const bool major = civ->Banner().m_CivType == CIV_TYPE_MAJOR;
  Self().ColonizePlanet(home, civ->m_PlayerID, major ? 1000 : 100);
  civ->Planets().SetCapitalPlanet(home, false);
  if (menace) home->SetupInitialColony(false);
  home->SetBaseInfluence(20);
  home->SetCapital(true, false);
  if (star != nullptr) {
    if (!menace && !IsCustomMapGame(Galaxy())) TopUpHomeAsteroidFields(star);
    MoveToFirstOrbit(star, home);
    NameFallbackHome(star, home, *civ);
  }
  return home;
}

// Returns false when the empire could not be created or ended up without a home; in the second
// case the empire still exists with its technologies and abilities. The type is set to minor
// before a home is sought, so the fallback path passes 100 and not 1000 to ColonizePlanet.
bool GalaxyCreation::CreateMenaceCiv() {
  const char* name = EmpireTableText("MinorRaces", "Morvanes");
  classCivilization* civ =
      CreateCivilization(name, static_cast<ULONG>(RACE_ID_MENACE), kMenacePersonality, nullptr);
  if (civ == nullptr) return false;
  civ->Banner().m_RaceLeader = EmpireTableText("MinorRaces", "MorvanesLeader");
  FormatString(civ->Banner().m_Logo, "Gfx\\Race\\RaceLogo%ld.png", static_cast<long>(RACE_ID_MENACE));
  civ->Banner().m_RaceID = RACE_ID_MENACE;
  Self().SetSpecialRaceSlot(static_cast<ULONG>(RACE_ID_MENACE), civ->m_PlayerID);
  civ->Banner().m_CivType = CIV_TYPE_MINOR;
  civ->Banner().m_ShortEmpireName = civ->Banner().m_DisplayName;
  // The average plus 0 to 19. The creation thread seeds this random stream, so adding, removing or
  // reordering a draw changes the galaxy that a given seed produces.
  civ->Race().m_IntelligenceRating = Self().GetAverageAIIntelligence() + crt_rand() % 20;
  civ->Treasury().m_Treasury = 20000;
  DressMenaceCiv(civ);

  // On a custom map the menace plays the map's planets of its owner index.
  const bool customMap = IsCustomMapGame(Galaxy());
  // ColonizeMapPlanets runs on custom maps alone. If it reports false, the menace falls back to
  // the free-planet queue like an empire without a home.
  const bool mapPlanets = customMap && Self().ColonizeMapPlanets(civ, RACE_ID_MENACE);
  const classPlanet* home =
      mapPlanets ? civ->Planets().GetCapitalPlanet(false) : TakeFallbackHomePlanet(civ, true);
  const LONG victory = Self().GetSpecialTechId(SPECIAL_TECH_VICTORY);
  // Gives each technology that exists and is not disabled, except the victory one, so the menace
  // does not begin with that already known.
  for (LONG id = 0; id < Self().GetTechCount(); ++id) {
    const classTech* tech = Self().GetTech(id);
    if (tech != nullptr && tech->m_Disabled == 0 && id != victory)
      civ->Research().GiveTech(id, false, false, false);
  }
  if (customMap) LoadCustomMapShips(Galaxy(), civ->m_PlayerID, RACE_ID_MENACE, Self().m_szCustomMapName);
  for (LONG& trait : civ->AI().m_AITraits) trait = crt_rand() % 10;
  civ->Elections().SetupElection();
  // The adjustments are set before RecalcAllAbilities so that the recalculation takes them in.
  civ->Abilities().SetAbilityAdjustment(ABILITY_SOLDIERING, 800);
  civ->Abilities().SetAbilityAdjustment(ABILITY_ECONOMICS, 100);
  civ->Abilities().SetAbilityAdjustment(ABILITY_RANGE, 100);
  civ->Abilities().SetAbilityAdjustment(ABILITY_LOGISTICS, 0);
  civ->Abilities().RecalcAllAbilities();
  civ->Planets().RecountColonies();
  civ->AI().PlanMilitaryTurn();
  // Planets taken from the map count as success even if no capital was found among them.
  return mapPlanets || home != nullptr;
}

// The pirates are given no planet here, and a failed creation ends quietly.
void GalaxyCreation::CreatePirates() {
  const char* name = EmpireTableText("MinorRaces", "Pirates");
  classCivilization* civ =
      CreateCivilization(name, static_cast<ULONG>(RACE_ID_PIRATES), kPiratesPersonality, name);
  if (civ == nullptr) return;
  civ->Banner().m_Name = name;
  civ->Banner().m_ShortEmpireName = civ->Banner().m_DisplayName;
  civ->Banner().m_CivType = CIV_TYPE_SPECIAL;
  civ->Banner().m_RaceID = RACE_ID_PIRATES;
  Self().SetSpecialRaceSlot(static_cast<ULONG>(RACE_ID_PIRATES), civ->m_PlayerID);
  // War is declared by slot number, whether or not the slot is filled yet. CreateMinorRaces
  // declares it again for each minor race it makes.
  for (ULONG slot = 0; IsCivSlot(slot); ++slot) civ->Relations().DeclareWar(slot);
}

// Fills the star lists and returns how many races they can hold, which may be fewer than wanted.
// Stars without planets or with a colony are left out.
LONG GalaxyCreation::QueueStarsForMinorRaces(LONG wanted) {
  Self().m_AvailableStars.clear();
  m_OtherAvailableStars.clear();
  for (LONG i = 0; i < Self().m_lStarCount; ++i) {
    classStar* star = Self().GetStar(i);
    if (star == nullptr || star->m_lPlanetCount == 0 || StarHasColony(star)) continue;
    (star->CountHabitablePlanets() > 0 ? Self().m_AvailableStars : m_OtherAvailableStars).push_back(star);
  }
  // Stars without habitable planets join only when the others are too few. If the total is still
  // short, planets set the limit, not stars: with 6 races wanted and 5 stars holding 9 planets,
  // all 6 remain; with 5 planets, the count drops to 5.
  if (static_cast<LONG>(Self().m_AvailableStars.size()) < wanted)
    Self().m_AvailableStars.insert(Self().m_AvailableStars.end(), m_OtherAvailableStars.begin(),
                            m_OtherAvailableStars.end());
  if (static_cast<LONG>(Self().m_AvailableStars.size()) < wanted) {
    LONG planets = 0;
    for (const classStar* star : Self().m_AvailableStars) planets += star->m_lPlanetCount;
    wanted = std::min(wanted, planets);
  }
  return wanted;
}

void GalaxyCreation::CreateMinorRaces(const GameSetupRecord& setup) {
  LONG count = setup.NumMinorRaces;
  // A number above the maximum asks for a count by map size: 1 for 5 sectors across, 0 to 2 for 8,
  // 0 to 4 for 12, 0 to 7 for 18, and none for other sizes. The draw comes before the test whether
  // minor races are enabled, so it is used up even when they are not.
  if (count > GameSetupRecord::MAX_CHOSEN_MINOR_RACES) {
    switch (Self().m_SectorsAcross) {
      case 5:
        count = 1;
        break;
      case 8:
        count = crt_rand() % 3;
        break;
      case 12:
        count = crt_rand() % 5;
        break;
      case 18:
        count = crt_rand() % 8;
        break;
      default:
        count = 0;
        break;
    }
  }
  if (!Self().AreMinorRacesEnabled() || count <= 0) return;

  std::vector<LONG> candidates(static_cast<size_t>(GetMinorRaceConfigCount()));
  for (size_t c = 0; c < candidates.size(); ++c) candidates[c] = static_cast<LONG>(c);
  count = QueueStarsForMinorRaces(count);
  // When every configured race is wanted, they are made in table order without a shuffle.
  // Otherwise the list is shuffled and its first entries are used, so no race is chosen twice.
  if (count >= static_cast<LONG>(candidates.size())) {
    count = static_cast<LONG>(candidates.size());
  } else {
    RandomShuffle(candidates);
  }
  // The base game makes each minor race whole at once, its starting ships
  // too, and does not log the count.
  const bool base = IsBaseEdition();
  if (!base) DebugMessage("Creating %lu minor races", static_cast<unsigned long>(count));

  for (LONG i = 0; i < count; ++i) {
    const LONG c = candidates[static_cast<size_t>(i)];
    const RaceConfig* race = GetMinorRaceConfig(c);
    // The configuration is found again by its name; its display name is
    // what the empire shows.
    const char* name = race != nullptr ? race->GetString("Name", "") : "";
    // Race numbers for minor races start right after the major slots, so candidate 0 gets
    // NUM_MAJOR_CIV_SLOTS.
    classCivilization* civ =
        CreateCivilization(name, static_cast<ULONG>(c + NUM_MAJOR_CIV_SLOTS), kMinorPersonality, nullptr);
    if (civ == nullptr) continue;
    Self().SetSpecialRaceSlot(static_cast<ULONG>(civ->Banner().m_RaceID), civ->m_PlayerID);
    // The pirates declared their war before the minor races existed; a
    // minor race made after them is at war with them from both sides too.
    if (classCivilization* pirates = Self().GetCivOfRace(RACE_ID_PIRATES))
      pirates->Relations().DeclareWar(static_cast<ULONG>(civ->m_PlayerID));
    civ->Race().m_IntelligenceRating = Self().GetAverageAIIntelligence() + crt_rand() % 20;
    // There is no ColonizePlanet call afterwards, because the search has already colonised the
    // planet it returns.
    classPlanet* home = civ->Planets().FindStartingPlanet(kMinorHomeClass);
    if (home == nullptr) {
      // Nothing below has a planet to work on.
      DebugMessage("WARNING: Minor Race %s failed to receive a home planet",
                   civ->Banner().m_DisplayName.c_str());
      continue;
    }
    civ->Planets().SetCapitalPlanet(home, false);
    // Several minor races may settle around one star; the last one made then gives it its name.
    if (classStar* star = home->GetStar()) star->SetName(civ->Banner().m_DisplayName.c_str());
    home->SetBaseInfluence(30);
    civ->Treasury().m_Treasury = 1000;
    civ->Elections().SetupElection();
    civ->Abilities().SetAbilityAdjustment(ABILITY_ECONOMICS, 50);
    civ->Abilities().SetAbilityAdjustment(ABILITY_DIPLOMACY, 50);
    civ->Abilities().RecalcAllAbilities();
    civ->AI().PlanMilitaryTurn();
    if (base) CreateStartingShips(civ, home);
  }
  m_OtherAvailableStars.clear();
}
