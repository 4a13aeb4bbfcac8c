// classGalaxy::NewGame and CreateGalaxy: a setup record made into a whole
// new game, step by step, on the galaxy-creation thread.
#include "galaxy/galaxy_new_game.h"

#include <cstring>
#include <memory>
#include <string>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/text_helpers.h"
#include "data/campaign.h"
#include "data/data_folders.h"
#include "data/record_io.h"
#include "data/scenario.h"
#include "data/tech.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/phrase_database.h"
#include "galaxy/custom_map_game.h"
#include "galaxy/galaxy.h"
#include "galaxy/galaxy_creation.h"
#include "galaxy/game_setup.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/story_log.h"
#include "galaxy/turn_event_log.h"
#include "objects/planet.h"
#include "objects/visibility_grid.h"
#include "platform/crt_rand.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "platform/safeguards.h"

namespace {

// The game id: one draw, so never above 32767.
constexpr LONG kGameIdModulus = 999999999;
// The first-time events a player who has not seen the hints is spared.
constexpr LONG kFirstHintEvent = 25;

// The owner asked the creation thread to stop (always false on a thread
// the platform layer did not start).
bool Cancelled() { return plat::CurrentThreadCancelRequested(); }

}  // namespace

bool GalaxyCreation::NewGame(GameSetupRecord& setup) {
  Self().m_lGameSeed = setup.Seed;
  // The game screens are reset by the setup screens' new-game process. A
  // story generator exists only when the story log was asked for, and only
  // once the galaxy is made: the story begins with the first turn, and the
  // making (planet classes set, home worlds placed) is no part of it.
  Self().SetStoryGenerator(nullptr);
  Self().m_lGameNumber = crt_rand() % kGameIdModulus;

  // One 260-byte field, written bounded: the stamp is 16 or 17 characters.
  CopyToField(m_szGameStartStamp, sizeof Self().m_szGameStartStamp, MakeGameStartStamp().c_str());
  CopyToField(Self().m_szProgramVersion, sizeof Self().m_szProgramVersion, GetProgramVersionText());

  DebugMessage("Creating Galaxy");
  if (!CreateGalaxy(&setup)) return false;
  if (g_bStoryLogWanted) Self().SetStoryGenerator(std::make_unique<CStoryGenerator>());
  Self().StartAIThreads();
  if (setup.Observer) {
    // An observer's game is entered by its runner (CAIGameRunner), which
    // first restarts the workers in its own mode: a phase process attached
    // from here could run before that in a program's frames.
    Self().m_lTurnPhase = 0;
    Self().m_lAutoTurnArmed = 0;
  } else {
    Self().SetTurnPhase(0);
  }
  return true;
}

bool GalaxyCreation::CreateGalaxy(GameSetupRecord* setup) {
  StopPlanetSurfaceThread();
  if (setup == nullptr) {
    DebugError("Fatal Error!!!  Unable to create galaxy!");
    return false;
  }
  Self().KillGalaxyObjects();
  Self().m_lCustomMapMenace = 0;
  Self().m_lYear = FIRST_YEAR;
  Self().SetTurnNumber(0);
  Self().m_lMonth = 1;
  Self().m_lWeekOfMonth = 1;

  Self().m_SetupValues[SETUP_STAR_DENSITY] = setup->StarDensity;
  Self().m_SetupValues[SETUP_PLANET_CLASSES] = setup->HabitablePlanets;
  Self().m_SetupValues[SETUP_ANOMALY_FREQUENCY] = setup->NumAnomalies;
  Self().m_SetupValues[SETUP_STAR_FREQUENCY] = setup->NumStars;
  Self().m_SetupValues[SETUP_PLANET_FREQUENCY] = setup->NumPlanets;
  Self().m_SetupValues[SETUP_FURTHER_VALUE] = setup->NumResources;
  Self().m_SetupValues[SETUP_TECH_RATE] = setup->TechnologyRate;
  Self().m_SetupValues[SETUP_ASTEROID_FREQUENCY] = setup->NumAsteroids;
  // The map's path marks a custom-map game: a path the setup still holds
  // from an earlier choice must not make a random map one.
  const bool customMap = setup->GalaxySize >= GameSetupRecord::FIRST_CUSTOM_MAP_SIZE;
  CopyToField(Self().m_szCustomMapName, sizeof Self().m_szCustomMapName, customMap ? setup->CustomMap.c_str() : "");

  // A campaign is bound only when the setup names one: an empty campaign
  // would make every game a campaign game.
  if (setup->pCampaign) {
    Self().SetCampaign(setup->pCampaign.Get());
  } else if (!setup->CampaignFile.empty()) {
    CCoreRef<CCampaign> campaign = CCoreRef<CCampaign>::Adopt(new CCampaign());
    if (!campaign->Load(setup->CampaignFile.c_str()))
      DebugMessage("Could not read the campaign %s", setup->CampaignFile.c_str());
    Self().SetCampaign(campaign.Get());
  }
  // The campaign's texts in the configured language, from the language
  // folder's copy of its file.
  if (CCampaign* campaign = Self().GetCampaign()) {
    const std::string translated = GetLanguageCopyOf(campaign->GetFilePath());
    if (!translated.empty()) campaign->ReloadTexts(translated.c_str());
  }
  // The base game does not name the mod in its log.
  if (Self().m_lModsActive != 0 && !IsBaseEdition()) {
    if (!Self().m_ModName.empty()) DebugMessage("Using mod %s", Self().m_ModName.c_str());
    if (!Self().m_ModDescription.empty()) DebugMessage("Mod description: %s", Self().m_ModDescription.c_str());
  }

  // A map that cannot give a whole galaxy leaves none: nothing half made.
  // The galaxy keeps the map's path for the later steps; one that does not
  // fit would name another file there.
  if (customMap && setup->CustomMap.size() >= sizeof Self().m_szCustomMapName) {
    DebugError("Custom map path too long: %s", setup->CustomMap.c_str());
    Self().KillGalaxyObjects();
    return false;
  }
  if (customMap ? !CreateCustomMapGalaxy(Galaxy())
                : Self().CreateRandomMap(static_cast<DWORD>(setup->GalaxySize)) != 0) {
    Self().KillGalaxyObjects();
    return false;
  }
  CopyToField(Self().m_szCustomMapName, sizeof Self().m_szCustomMapName, customMap ? setup->CustomMap.c_str() : "");
  g_pSectorMapper->RebuildBlocked(NO_SECTOR_KEY, 0);

  // The wait for the player's choice of race and opponents. On the creation
  // thread it also ends when the owner cancels: a player who leaves the
  // setup screens leaves no thread and no half-made galaxy behind.
  if (Cancelled() || BeginCreateCivEvent().Wait(INFINITE) != plat::WaitResult::Signaled) {
    DebugMessage("Galaxy creation cancelled");
    StopPlanetSurfaceThread();
    g_pSectorMapper->ClearBlocked();
    Self().KillGalaxyObjects();
    return false;
  }

  // The difficulty belongs to the opponent screen until the begin signal:
  // its Next writes it into the setup just before releasing this thread,
  // so it is read only now (the map half needs none of it).
  Self().m_lDifficulty = setup->Difficulty;
  Self().m_lDifficultyLevel = setup->DifficultyIndex;

  CustomMapClaims claims;
  if (customMap) {
    RememberCustomMapOwners(Galaxy(), claims);
  } else if (!IsBaseEdition()) {
    // The base game's galaxies have no asteroid fields.
    DebugMessage("Creating Random Map... Asteroid Fields");
    LONG players = 0;
    for (LONG slot = 0; slot < GameSetupRecord::NUM_RACES; ++slot)
      if (setup->RaceEnabled[slot] != 0) ++players;
    Self().GenerateAsteroidFields(players);
  }

  DebugMessage("Setting Game Options");
  for (LONG option = 0; option < NUM_GAME_OPTIONS; ++option) Self().SetGameOption(option, setup->Options[option]);
  Self().m_bMinorRacesEnabled = setup->NumMinorRaces != 0;

  DebugMessage("Creating Civs");
  // In an AI-only game nobody plays here: no slot is treated as the local
  // player's while the empires are made.
  g_ulLocalPlayerID = setup->Observer ? CIV_SLOT_NONE : static_cast<ULONG>(setup->PlayerRace);
  CreateMajorEmpires(*setup);
  if (customMap) {
    ClaimCustomMapOwners(Galaxy(), claims);
    for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot)
      if (classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot)))
        if (!GiveCustomMapHome(Galaxy(), civ, claims)) TakeFallbackHomePlanet(civ, false);
  } else {
    GiveHomeSystems();
  }
  Self().DealReservedSystemBonuses();
  if (setup->Observer) g_ulLocalPlayerID = CIV_SLOT_NONE;

  const CScenario* scenario = setup->pScenario.Get();
  if (Self().m_lCustomMapMenace != 0 || (scenario != nullptr && scenario->IsRaceActive(13) != 0)) CreateMenaceCiv();
  if (customMap) ClearUntakenCustomMapStarts(Galaxy());

  if (setup->AbilityPointsLeft < 0) {
    DebugError("Too many bonus racial abilities. Cheater flag being set.");
    Self().m_lCheater = 1;
  }
  if (Self().m_lInvalidRaceData != 0) Self().m_lCheater = 1;
  DebugMessage("Creating Civs... Done");

  if (!FinishCreation(*setup)) return false;
  if (customMap) {
    // The map's ships, where the starting ships of a random map come:
    // after the empires' colonies are set up.
    CreateCustomMapShips(Galaxy(), claims);
    g_pSectorMapper->UpdateZOC(&Galaxy());
  }
  return true;
}

bool GalaxyCreation::FinishCreation(GameSetupRecord& setup) {
  classCivilization* local = nullptr;
  if (!setup.Observer) {
    local = Galaxy().GetCivilization(g_ulLocalPlayerID);
    if (local == nullptr) {
      // Nothing below can be set up for a player who has no empire.
      DebugError("Could not get the local player in CreateGalaxy");
      Self().KillGalaxyObjects();
      return false;
    }
    for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
      classCivilization* other = Galaxy().GetCivilization(static_cast<ULONG>(slot));
      if (other == nullptr || other == local) continue;
      const DWORD relation = static_cast<DWORD>(setup.RaceRelations[slot]);
      local->Relations().SetRelation(static_cast<ULONG>(slot), relation);
      other->Relations().SetRelation(g_ulLocalPlayerID, relation);
    }
  }

  // The supply ranges of the home worlds just founded: without them every
  // tile lies out of reach, and no ship may head anywhere beyond its own
  // system until some planet changes hands.
  g_pSectorMapper->UpdateZOC(&Galaxy());
  g_pSectorMapper->UpdateRangeGrid(-1);
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) g_pSectorMapper->SetCivUpdateFlag(false, slot);
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr || civ == local) continue;
    civ->Planets().RecountColonies();
    civ->AI().PlanMilitaryTurn();
  }

  Self().m_lTurnPhase = 0;
  for (LONG rule = 0; rule < NUM_VICTORY_RULES; ++rule) Self().m_VictoryRules[rule] = setup.VictoryRules[rule];
  Self().m_lFirstTimeHints = setup.FirstTimeHintsSeen;
  if (Self().m_lFirstTimeHints == 0)
    for (LONG event = kFirstHintEvent; event < NUM_FIRST_TIME_EVENTS; ++event) Self().m_FirstTimeEvents[event] = 1;

  m_TechTransfers.Append(new classTechIDList());

  // A new galaxy starts without the topics of an earlier game's scenario.
  ClearScenarioTopics();
  // Scenario rules only for a game that names a scenario: an empty one
  // would set every galaxy modifier and victory rule from its blank values.
  if (setup.pScenario || !setup.Scenario.empty()) {
    Self().ApplyScenario(setup.Scenario.c_str(), setup.pScenario.Get());
    if (Self().GetScenario() == nullptr && setup.pScenario) Self().SetScenario(setup.pScenario.Get());
    if (Self().GetScenario() != nullptr && Self().GetScenario()->GetBaseName() == "Spies")
      if (classCivilization* spies = Self().GetCivOfRace(0)) spies->Statistics().AddPrestige(3, true);
  }

  CreatePirates();
  CreateMinorRaces(setup);

  g_pSectorMapper->ClearBlocked();
  const classVisibilityGrid& sight = g_pSectorMapper->GetVisibilityGrid();
  for (LONG i = 0; i < Self().m_lPlanetCount; ++i) {
    classPlanet* planet = Self().GetPlanet(i);
    if (planet == nullptr || !planet->IsActive()) continue;
    const bool colony = planet->GetColony() != nullptr;
    if (!colony && !sight.IsSeen(planet->GetTileX(), planet->GetTileY())) continue;
    planet->CreateSurface();
    if (colony) planet->SetupInitialColony(false);
  }

  DebugMessage("Creating ships...");
  // A custom map's ships are given by CreateGalaxy, which knows the owners.
  if (!IsCustomMapGame(Galaxy()))
    for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot)
      if (classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot)))
        CreateStartingShips(civ, civ->Planets().GetCapitalPlanet(false));

  Self().m_lDifficulty = Self().GetAverageAIIntelligence();
  Self().m_lDifficultyLevel = setup.DifficultyIndex;
  // The base game starts with an empty turn event log; the expansion with
  // none.
  Self().SetTurnEventLog(IsBaseEdition() ? std::make_unique<CTurnEventLog>() : nullptr);
  g_pSectorMapper->UpdateZOC(&Galaxy());
  DebugMessage("Galaxy Create... Done");
  return true;
}
