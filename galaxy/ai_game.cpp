#include "galaxy/ai_game.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ai/ai_civilization.h"
#include "core/game_state_lock.h"
#include "core/text_helpers.h"
#include "data/race_config.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "flow/game_session.h"
#include "flow/process_manager.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_creation.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ownership.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/game_setup.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/turn_processes.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kSizes[] = {3, 4, 5, 8, 12, 18};
constexpr LONG kPlanetsPerStar = 2;
// The people of each empire's home colony on the plain map.
constexpr LONG kHomePopulation = 1000;

LONG SizeIndex(LONG sectors) {
  for (LONG i = 0; i < static_cast<LONG>(sizeof(kSizes) / sizeof(kSizes[0])); ++i)
    if (kSizes[i] == sectors) return i;
  return -1;
}

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A tile in sector (sx, sy), kept off the sector's edge.
LONG TileIn(LONG sector) { return sector * TILES_PER_SECTOR + 2 + crt_rand() % (TILES_PER_SECTOR - 4); }

void DestroyManager(CProcessManager* manager) {
  if (manager == nullptr) return;
  manager->DetachAll();
  CProcessManager::Destroy(manager);
}

// A race a major empire of a new game can play.
bool IsPlayableRace(const RaceConfig& race) {
  const LONG raceId = race.GetInt("RaceID", -1);
  return race.GetInt("CivType", 0) == CIV_TYPE_MAJOR && raceId >= 0 && raceId < NUM_MAJOR_CIV_SLOTS;
}

// The races of count empires: the chosen ones, then the first playable races
// of the loaded data set not chosen. False when a chosen race is not a
// playable race of the data set, or when the data set has too few.
bool PlayableRaces(LONG count, const std::vector<std::string>& chosen, std::vector<std::string>& names) {
  auto add = [&](const RaceConfig& race) {
    const std::string name = race.GetString("Name", "");
    for (const std::string& taken : names)
      if (plat::EqualsNoCase(taken.c_str(), name.c_str())) return;
    if (static_cast<LONG>(names.size()) < count) names.push_back(name);
  };
  for (const std::string& name : chosen) {
    const RaceConfig* race = FindRaceConfig(name.c_str());
    if (race == nullptr || !IsPlayableRace(*race)) return false;
    add(*race);
  }
  for (int i = 0; static_cast<LONG>(names.size()) < count; ++i) {
    const RaceConfig* race = GetRaceConfig(i);
    if (race == nullptr) return false;
    if (IsPlayableRace(*race)) add(*race);
  }
  return true;
}

}  // namespace

bool MakeAiGameSetupRecord(LONG sectors, LONG empires, LONG seed, const AiGameSetup& extra,
                           GameSetupRecord& setup) {
  const LONG sizeIndex = SizeIndex(sectors);
  if (sizeIndex < 0 || empires < 1 || empires > NUM_MAJOR_CIV_SLOTS) return false;
  std::vector<std::string> races;
  if (!PlayableRaces(empires, extra.races, races)) return false;
  for (int i = 0; i < GameSetupRecord::NUM_RACES; ++i) {
    setup.RaceEnabled[i] = i < static_cast<int>(races.size()) ? 1 : 0;
    if (i < static_cast<int>(races.size())) setup.RaceName[i] = races[static_cast<size_t>(i)];
  }
  setup.GalaxySize = sizeIndex;
  setup.Seed = seed;
  setup.KeepSeed = true;
  setup.Observer = true;
  static_assert(sizeof extra.options / sizeof extra.options[0] == GameSetupRecord::NUM_OPTIONS,
                "the setup's options, one by one");
  for (int i = 0; i < GameSetupRecord::NUM_OPTIONS; ++i) setup.Options[i] = extra.options[i];
  if (extra.minorRaces) setup.NumMinorRaces = GameSetupRecord::MAX_CHOSEN_MINOR_RACES + 1;
  return true;
}

void BeginObservedGame(classGalaxy& galaxy) {
  // The runner starts the workers in the mode it is given.
  galaxy.Turn().StopAIThreads();
  g_ulLocalPlayerID = CIV_SLOT_NONE;
  g_ulViewedPlayerID = CIV_SLOT_NONE;
  g_bAITestMode = true;
  galaxy.Turn().SeedTurnRandom();
}

bool MakeAiGameGalaxy(classGalaxy& galaxy, LONG sectors, LONG empires, LONG seed, const AiGameSetup& extra) {
  const LONG sizeIndex = SizeIndex(sectors);
  if (sizeIndex < 0 || empires < 1 || empires > NUM_MAJOR_CIV_SLOTS) return false;
  // With a data set loaded, the game a player would start: the generated
  // galaxy, its empires and their ships, nobody playing here.
  GameSetupRecord setup;
  if (MakeAiGameSetupRecord(sectors, empires, seed, extra, setup)) {
    if (!RunNewGame(galaxy, setup)) return false;
    BeginObservedGame(galaxy);
    return true;
  }
  // Races were named that this data set does not offer.
  if (!extra.races.empty()) return false;
  galaxy.Clearing().KillGalaxyObjects();
  if (galaxy.Settings().SetGalaxySize(static_cast<DWORD>(sizeIndex), false) != 0) return false;
  galaxy.Settings().m_lGameSeed = seed;
  crt_srand(static_cast<unsigned int>(seed));

  LONG stars = 0;
  LONG planets = 0;
  for (LONG sy = 0; sy < sectors; ++sy) {
    for (LONG sx = 0; sx < sectors; ++sx) {
      auto* star = new classStar();
      star->SetIndex(stars);
      star->SetSectorMapper(g_pSectorMapper);
      const LONG col = TileIn(sx);
      const LONG row = TileIn(sy);
      star->SetTilePosition(col, row);
      // The smallest size the generation gives a star: a loaded star's size
      // is kept in that range, so a size of 0 would not survive a save.
      star->m_fSize = 0.02f;
      star->RegisterWithSectorMapper();
      galaxy.Objects().SetStar(stars, star);
      for (LONG p = 0; p < kPlanetsPerStar; ++p) {
        auto* planet = new classPlanet();
        planet->SetIndex(planets);
        planet->m_lStarIndex = stars;
        planet->SetSectorMapper(g_pSectorMapper);
        planet->SetTilePosition(col + 1 + p, row);
        planet->RegisterWithSectorMapper();
        planet->m_lPlanetClass = 1 + crt_rand() % 8;
        std::string name;
        FormatString(name, "World %ld-%ld", static_cast<long>(stars), static_cast<long>(p));
        planet->SetName(name.c_str());
        galaxy.Objects().SetPlanet(planets++, planet);
      }
      ++stars;
    }
  }
  galaxy.Objects().SetObjectCounts(stars, planets, 0, 0, 0, 0);

  // Home planets spread over the map: empire e takes the first planet of
  // the star e * stars / empires.
  for (LONG e = 0; e < empires; ++e) {
    classCivilization* civ =
        NewCivilizationForPersonality(AI_PERSONALITY_GENERAL, static_cast<ULONG>(e)).release();
    civ->Identity().SetAIPersonality(AI_PERSONALITY_GENERAL);
    civ->m_PlayerID = e;
    civ->Banner().m_CivType = CIV_TYPE_MAJOR;
    FormatString(civ->Banner().m_Name, "Empire%ld", static_cast<long>(e));
    galaxy.SetCivilization(static_cast<ULONG>(e), civ);
    classPlanet* home = galaxy.Objects().GetPlanet(e * stars / empires * kPlanetsPerStar);
    // A colony of its own, so that the rules which ask for an empire's
    // colonies (its random planet, the random events) find one.
    galaxy.Ownership().ColonizePlanet(home, e, kHomePopulation);
  }

  // Nobody plays and nobody is viewed: the observer's game, in which the
  // rules that ask for "the player" find none. A caller may view a slot.
  g_ulLocalPlayerID = CIV_SLOT_NONE;
  g_ulViewedPlayerID = CIV_SLOT_NONE;
  g_bAITestMode = true;
  galaxy.Turn().SeedTurnRandom();
  return true;
}

CAIGameRunner::CAIGameRunner(classGalaxy& galaxy, AIWorkerMode mode)
    : m_galaxy(galaxy),
      m_pOwnManager(nullptr, &DestroyManager),
      m_pPreviousManager(g_pProcessManager),
      m_pPreviousSession(g_pGameSession) {
  if (g_pProcessManager == nullptr) {
    m_pOwnManager.reset(new CProcessManager());
    g_pProcessManager = m_pOwnManager.get();
  }
  if (g_pGameSession == nullptr) {
    m_pOwnSession = std::make_unique<CGameSession>();
    g_pGameSession = m_pOwnSession.get();
  }
  g_pGameSession->ClearLoading();
  g_pGameSession->SetInGame(true);
  m_galaxy.Turn().SetAIWorkerMode(mode);
  m_galaxy.Turn().StartAIThreads();
  StartSurfacesAhead(true);
  GameStateGuard guard;
  m_galaxy.Turn().SetTurnPhase(0);
}

void CAIGameRunner::StartSurfacesAhead(bool queue) {
  // Only beside a threaded worker: a synchronous game stays on one thread.
  if (m_galaxy.Turn().AIWorker().Mode() != AIWorkerMode::Threaded) return;
  if (queue) QueueUnmadePlanetSurfaces(m_galaxy);
  StartPlanetSurfaceThread(&m_galaxy);
}

CAIGameRunner::~CAIGameRunner() {
  StopPlanetSurfaceThreadOf(&m_galaxy);
  m_galaxy.Turn().StopAIThreads();
  if (m_pOwnManager) {
    g_pProcessManager = m_pPreviousManager;
    m_pOwnManager.reset();
  } else if (g_pProcessManager != nullptr) {
    g_pProcessManager->DetachAll();
  }
  if (m_pOwnSession) {
    g_pGameSession = m_pPreviousSession;
    m_pOwnSession.reset();
  } else if (g_pGameSession != nullptr) {
    g_pGameSession->SetInGame(false);
  }
}

bool CAIGameRunner::ContinueFrom(const char* path) {
  GameStateGuard guard;
  g_pProcessManager->DetachAll();
  // Nobody plays at this machine: the loaded local slot stays as it was saved.
  g_bAITestMode = true;
  // The load empties the galaxy the thread works on; it queues the planets
  // still without a surface again.
  StopPlanetSurfaceThreadOf(&m_galaxy);
  if (m_galaxy.Saves().LoadGame(path) == 0) return false;
  StartSurfacesAhead(false);
  // An unbroken game arms the next round once the turn's begin work is
  // done; a save between turns was taken just before that.
  if (m_galaxy.Turn().GetTurnPhase() == 0)
    g_pProcessManager->Attach(SmartPtr<CProcess>(new CResetAIThreadsProcess()));
  else
    m_galaxy.Turn().SetTurnPhase(m_galaxy.Turn().GetTurnPhase());
  return true;
}

void CAIGameRunner::RunFrame() {
  {
    GameStateGuard guard;
    StepLocked();
  }
  AfterStep();
}

void CAIGameRunner::StepLocked() {
  m_lStepPhase = m_galaxy.Turn().GetTurnPhase();
  m_lStepTurn = m_galaxy.Calendar().GetTurnNumber();
  m_dStepStartMs = NowMs();
  g_pProcessManager->UpdateProcesses(kFrameMs);
  m_galaxy.Turn().UpdateTurn(kFrameMs);
  m_galaxy.Turn().RunDeferredMapUpdates();
}

bool CAIGameRunner::AfterStep() {
  // While the worker plans, the main thread sleeps on the round instead of
  // spinning frames that could do nothing.
  if (!m_galaxy.Turn().AreAIWorkersDone()) m_galaxy.Turn().AIWorker().WaitForRoundFor(kFrameMs);
  if (m_lStepPhase >= 0 && m_lStepPhase < 4) m_current.phaseMs[m_lStepPhase] += NowMs() - m_dStepStartMs;
  ++m_lFrames;

  if (m_galaxy.Calendar().GetTurnNumber() == m_lStepTurn) return false;
  // The record is of a settled state: a round armed in this frame is over
  // (inline it already is) and the maps have taken in what it changed, as
  // the next frame would do first. So both worker modes record alike.
  m_galaxy.Turn().AIWorker().WaitForRound();
  GameStateGuard guard;
  m_galaxy.Turn().RunDeferredMapUpdates();
  m_current.turn = m_galaxy.Calendar().GetTurnNumber();
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_CIV_SLOTS); ++slot) {
    const classCivilization* civ = m_galaxy.GetCivilization(slot);
    if (civ != nullptr && civ->Banner().m_Eliminated == 0) ++m_current.empiresAlive;
  }
  for (LONG i = 0; i < m_galaxy.Objects().GetPlanetCount(); ++i)
    if (const classPlanet* planet = m_galaxy.Objects().GetPlanet(i);
        planet != nullptr && planet->GetOwner() >= 0)
      ++m_current.planetsOwned;
  for (const classStarShip* ship = m_galaxy.Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<const classStarShip*>(ship->GetNext()))
    ++m_current.ships;
  m_current.stateHash = m_galaxy.Saves().ComputeStateHash();
  m_records.push_back(m_current);
  m_current = AiTurnRecord{};
  return true;
}

bool CAIGameRunner::RunTurns(LONG turns, LONG maxFrames) {
  const size_t target = m_records.size() + static_cast<size_t>(turns);
  for (LONG frame = 0; frame < maxFrames; ++frame) {
    if (m_records.size() >= target) return true;
    RunFrame();
  }
  return m_records.size() >= target;
}

// ---- Observed runs

LONG AiRunSectors(LONG size) {
  return size >= 0 && size <= AiRunOptions::kMaxSize ? kSizes[static_cast<size_t>(size)] : 0;
}

const char* AiRunWorkersName(AIWorkerMode mode) {
  return mode == AIWorkerMode::Threaded ? "threaded" : "sync";
}

bool ParseAiRunNumber(const char* text, LONG low, LONG high, LONG& out) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (*end != '\0' || value < low || value > high) return false;
  out = static_cast<LONG>(value);
  return true;
}

bool ParseAiRunWorkers(const char* text, AIWorkerMode& out) {
  if (text == nullptr) return false;
  if (std::strcmp(text, "sync") == 0) {
    out = AIWorkerMode::Synchronous;
    return true;
  }
  if (std::strcmp(text, "threaded") == 0) {
    out = AIWorkerMode::Threaded;
    return true;
  }
  return false;
}

bool MakeAiRunSetup(const AiRunOptions& options, GameSetupRecord& setup) {
  AiGameSetup extra;
  static_assert(sizeof extra.options == sizeof options.gameOptions, "the setup's options, one by one");
  for (int i = 0; i < AiRunOptions::kNumGameOptions; ++i) extra.options[i] = options.gameOptions[i];
  extra.minorRaces = true;
  extra.races = options.races;
  return MakeAiGameSetupRecord(AiRunSectors(options.size), options.empires, options.seed, extra, setup);
}

void ObserveAiRun(classGalaxy& galaxy, const AiRunOptions& options) {
  g_bAITestMode = true;
  g_ulLocalPlayerID = CIV_SLOT_NONE;
  g_ulViewedPlayerID = options.view >= 0 ? static_cast<ULONG>(options.view) : CIV_SLOT_NONE;
  galaxy.Turn().m_lAIMaxCPU = options.aiMaxCPU;
}

// ---- The printed record

namespace {

const char* AiRunVictoryName(LONG code) {
  switch (code) {
    case classGalaxy::GAME_OVER_CONQUEST:
      return "conquest";
    case classGalaxy::GAME_OVER_TECHNOLOGY:
      return "technology";
    case classGalaxy::GAME_OVER_ALLIANCE:
      return "alliance";
    case classGalaxy::GAME_OVER_CULTURE:
      return "culture";
    default:
      return "other";
  }
}

struct AiRunEmpireRow {
  LONG planets = 0;
  LONG ships = 0;
  LONG techs = 0;
};

}  // namespace

void CAiGameReport::Begin(const classGalaxy& galaxy) {
  std::fprintf(m_pOut, "turn phase0_ms phase2_ms phase3_ms ai_ms alive planets ships hash\n");
  m_watch.Observe(galaxy, galaxy.Calendar().GetTurnNumber());
}

void CAiGameReport::Turn(const classGalaxy& galaxy, const AiTurnRecord& r, double aiMs) {
  const double values[kFigures] = {r.phaseMs[0] + r.phaseMs[1], r.phaseMs[2], r.phaseMs[3], aiMs};
  for (int i = 0; i < kFigures; ++i) {
    m_total[i] += values[i];
    if (values[i] > m_worst[i]) m_worst[i] = values[i];
  }
  ++m_lTurns;
  std::fprintf(m_pOut, "%ld %.3f %.3f %.3f %.3f %ld %ld %ld %016llx\n", static_cast<long>(r.turn), values[0],
               values[1], values[2], values[3], static_cast<long>(r.empiresAlive),
               static_cast<long>(r.planetsOwned), static_cast<long>(r.ships), r.stateHash);
  m_watch.Observe(galaxy, r.turn);
}

void CAiGameReport::End(const classGalaxy& galaxy, const AiRunOptions& options,
                        const ObserverVictory& result) {
  std::fflush(m_pOut);
  std::vector<AiRunEmpireRow> rows(NUM_CIV_SLOTS);
  for (LONG i = 0; i < galaxy.Objects().GetPlanetCount(); ++i)
    if (const classPlanet* planet = galaxy.Objects().GetPlanet(i);
        planet != nullptr && IsCivSlot(planet->GetOwner()))
      ++rows[static_cast<size_t>(planet->GetOwner())].planets;
  for (const classStarShip* ship = galaxy.Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<const classStarShip*>(ship->GetNext()))
    if (!ship->IsFleet() && !ship->IsRemoved() && IsCivSlot(ship->GetOwner()))
      ++rows[static_cast<size_t>(ship->GetOwner())].ships;
  std::fprintf(m_pOut, "\nslot personality status planets population ships might treasury techs score\n");
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    const classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr) continue;
    AiRunEmpireRow& row = rows[static_cast<size_t>(slot)];
    for (LONG points : civ->Research().m_TechPoints) row.techs += points == -1 ? 1 : 0;
    std::string status = "alive";
    if (civ->Banner().m_Eliminated != 0) status = "fell:" + std::to_string(m_watch.FellOn(slot));
    std::fprintf(m_pOut, "%ld %ld %s %ld %ld %ld %ld %ld %ld %ld\n", static_cast<long>(slot),
                 static_cast<long>(civ->Identity().m_AIPersonality), status.c_str(),
                 static_cast<long>(row.planets), static_cast<long>(civ->Statistics().m_Population),
                 static_cast<long>(row.ships), static_cast<long>(civ->Statistics().m_MilitaryMight),
                 static_cast<long>(civ->Treasury().GetTreasury()), static_cast<long>(row.techs),
                 static_cast<long>(galaxy.Ratings().GetScore(static_cast<ULONG>(slot), result.code)));
  }
  if (result.code != 0)
    std::fprintf(m_pOut, "result: %s victory, code %ld, winner slot %ld, turn %ld\n",
                 AiRunVictoryName(result.code), static_cast<long>(result.code),
                 static_cast<long>(result.winner), static_cast<long>(galaxy.Calendar().GetTurnNumber()));
  else
    std::fprintf(m_pOut, "result: turn cap %ld reached\n", static_cast<long>(options.turns));
  std::fprintf(m_pOut, "turns: %ld, size %ld (%ld sectors), %ld empires, seed %ld, %s workers\n",
               static_cast<long>(m_lTurns), static_cast<long>(options.size),
               static_cast<long>(AiRunSectors(options.size)), static_cast<long>(options.empires),
               static_cast<long>(options.seed), AiRunWorkersName(options.workers));
  const double turns = m_lTurns > 0 ? static_cast<double>(m_lTurns) : 1.0;
  std::fprintf(m_pOut, "phase mean_ms worst_ms\n");
  static const char* const kNames[kFigures] = {"0", "2", "3", "ai"};
  for (int i = 0; i < kFigures; ++i)
    std::fprintf(m_pOut, "%s %.3f %.3f\n", kNames[i], m_total[i] / turns, m_worst[i]);
  const aigame::GrowingSizes sizes = aigame::MeasureGrowingSizes(galaxy);
  std::fprintf(m_pOut, "peak resident memory: %ld KB\n", aigame::PeakResidentKb());
  std::fprintf(m_pOut, "queued messages: %ld\ndesigns: %ld\n", static_cast<long>(sizes.queuedMessages),
               static_cast<long>(sizes.designs));
  std::fprintf(m_pOut, "wars seen: %ld\npeaces seen: %ld\ntreaties seen: %ld\n",
               static_cast<long>(m_watch.WarsSeen()), static_cast<long>(m_watch.PeacesSeen()),
               static_cast<long>(m_watch.TreatiesSeen()));
  std::fprintf(m_pOut, "random-event turns: %ld\n", static_cast<long>(galaxy.Events().m_lRandomEventTurns));
}
