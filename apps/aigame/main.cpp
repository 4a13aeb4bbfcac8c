// aigame: plays a whole AI-only game headless, the project's main job and
// its end-to-end check. Nobody plays and, unless --view names a slot,
// nobody is viewed: the AI test mode of the design. It loads the install
// folder's data set, makes a new game of it (size, empires, seed and game
// options from the command line, the minor races as the galaxy's size
// chooses) and plays it until a victory or the turn cap.
//
// Output: one header line, then one line per turn (turn, the milliseconds
// of phases 0, 2 and 3 and of the AI round, empires alive, planets owned,
// ships, state hash in hex; fields separated by single spaces), a line per
// save, then the final table per empire slot and the run's figures. Phase
// 1 (the end of the player's turn) runs inside the frame that ends phase 0:
// its time is printed as part of phase 0's.
//
// Exit status: 0 for a finished run (turn cap or victory), 1 for bad
// arguments, 2 for a failed load or save (the data set included), 3 for a
// broken invariant (--check) or a turn that never finished.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/aigame/game_watch.h"
#include "apps/aigame/new_game.h"
#include "apps/aigame/options.h"
#include "apps/aigame/round_watch.h"
#include "empire/civilization.h"
#include "galaxy/ai_game.h"
#include "galaxy/galaxy.h"
#include "galaxy/observer_victory.h"
#include "galaxy/story_log.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

using aigame::RunOptions;

using aigame::kBadArguments;
using aigame::kBroken;
using aigame::kFinished;
using aigame::kLoadOrSaveFailed;
using aigame::ObserveAsAITest;

// A turn takes a handful of frames; far more means the turn is stuck.
constexpr LONG kFramesPerTurnLimit = 10000;

const char* VictoryName(LONG code) {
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

// The figures of phases 0, 2 and 3 and of the AI round.
constexpr int kFigures = 4;

struct PhaseFigures {
  double total[kFigures] = {};
  double worst[kFigures] = {};
  LONG turns = 0;
  void Add(const AiTurnRecord& r, double aiMs) {
    const double values[kFigures] = {r.phaseMs[0] + r.phaseMs[1], r.phaseMs[2], r.phaseMs[3], aiMs};
    for (int i = 0; i < kFigures; ++i) {
      total[i] += values[i];
      if (values[i] > worst[i]) worst[i] = values[i];
    }
    ++turns;
  }
};

struct EmpireRow {
  LONG planets = 0;
  LONG ships = 0;
  LONG techs = 0;
};

void PrintFinalTable(const classGalaxy& galaxy, const aigame::CGameWatch& watch, LONG code) {
  std::vector<EmpireRow> rows(NUM_CIV_SLOTS);
  for (LONG i = 0; i < galaxy.GetPlanetCount(); ++i)
    if (const classPlanet* planet = galaxy.GetPlanet(i); planet != nullptr && IsCivSlot(planet->GetOwner()))
      ++rows[static_cast<size_t>(planet->GetOwner())].planets;
  for (const classStarShip* ship = galaxy.GetFirstShip(); ship != nullptr;
       ship = static_cast<const classStarShip*>(ship->GetNext()))
    if (!ship->IsFleet() && !ship->IsRemoved() && IsCivSlot(ship->GetOwner()))
      ++rows[static_cast<size_t>(ship->GetOwner())].ships;
  std::printf("\nslot personality status planets population ships might treasury techs score\n");
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    const classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr) continue;
    EmpireRow& row = rows[static_cast<size_t>(slot)];
    for (LONG points : civ->m_TechPoints) row.techs += points == -1 ? 1 : 0;
    std::string status = "alive";
    if (civ->m_Eliminated != 0) status = "fell:" + std::to_string(watch.FellOn(slot));
    std::printf("%ld %ld %s %ld %ld %ld %ld %ld %ld %ld\n", static_cast<long>(slot),
                static_cast<long>(civ->m_AIPersonality), status.c_str(), static_cast<long>(row.planets),
                static_cast<long>(civ->m_Population), static_cast<long>(row.ships),
                static_cast<long>(civ->m_MilitaryMight), static_cast<long>(civ->GetTreasury()),
                static_cast<long>(row.techs),
                static_cast<long>(galaxy.GetScore(static_cast<ULONG>(slot), code)));
  }
}

void PrintFigures(const classGalaxy& galaxy, const PhaseFigures& figures, const aigame::CGameWatch& watch) {
  const double turns = figures.turns > 0 ? static_cast<double>(figures.turns) : 1.0;
  std::printf("phase mean_ms worst_ms\n");
  static const char* const kNames[kFigures] = {"0", "2", "3", "ai"};
  for (int i = 0; i < kFigures; ++i)
    std::printf("%s %.3f %.3f\n", kNames[i], figures.total[i] / turns, figures.worst[i]);
  const aigame::GrowingSizes sizes = aigame::MeasureGrowingSizes(galaxy);
  std::printf("peak resident memory: %ld KB\n", aigame::PeakResidentKb());
  std::printf("queued messages: %ld\ndesigns: %ld\n", static_cast<long>(sizes.queuedMessages),
              static_cast<long>(sizes.designs));
  std::printf("wars seen: %ld\npeaces seen: %ld\ntreaties seen: %ld\n", static_cast<long>(watch.WarsSeen()),
              static_cast<long>(watch.PeacesSeen()), static_cast<long>(watch.TreatiesSeen()));
  std::printf("random-event turns: %ld\n", static_cast<long>(galaxy.m_lRandomEventTurns));
}

int Play(const RunOptions& options) {
  GalaxyScope scope;
  classGalaxy& galaxy = scope.Galaxy();
  g_bStoryLogWanted = options.story;
  if (const int failed = aigame::MakeRunnerGame(galaxy, options); failed != aigame::kFinished) return failed;

  aigame::CRoundWatch round;
  CAIGameRunner runner(galaxy, options.workers);
  if (!options.load.empty()) {
    if (!runner.ContinueFrom(options.load.c_str())) {
      std::fprintf(stderr, "aigame: the saved game %s was refused\n", options.load.c_str());
      return kLoadOrSaveFailed;
    }
    ObserveAsAITest(galaxy, options);
  }
  // The body is swapped only while no round runs.
  galaxy.AIWorker().WaitForRound();
  galaxy.AIWorker().SetBody(&round);
  struct BodyBack {
    classGalaxy& galaxy;
    ~BodyBack() {
      galaxy.AIWorker().WaitForRound();
      galaxy.AIWorker().SetBody(nullptr);
    }
  } bodyBack{galaxy};

  std::printf("turn phase0_ms phase2_ms phase3_ms ai_ms alive planets ships hash\n");
  aigame::CGameWatch watch;
  watch.Observe(galaxy, galaxy.GetTurnNumber());
  CObserverVictory victory;
  ObserverVictory result;
  PhaseFigures figures;
  while (galaxy.GetTurnNumber() < options.turns) {
    if (!runner.RunTurns(1, kFramesPerTurnLimit)) {
      std::fprintf(stderr, "aigame: turn %ld did not finish within %ld frames\n",
                   static_cast<long>(galaxy.GetTurnNumber() + 1), static_cast<long>(kFramesPerTurnLimit));
      return kBroken;
    }
    const AiTurnRecord& r = runner.Records().back();
    const double aiMs = round.TakeRoundMs();
    figures.Add(r, aiMs);
    std::printf("%ld %.3f %.3f %.3f %.3f %ld %ld %ld %016llx\n", static_cast<long>(r.turn),
                r.phaseMs[0] + r.phaseMs[1], r.phaseMs[2], r.phaseMs[3], aiMs,
                static_cast<long>(r.empiresAlive), static_cast<long>(r.planetsOwned),
                static_cast<long>(r.ships), r.stateHash);
    watch.Observe(galaxy, r.turn);
    if (options.check) {
      std::vector<std::string> broken = aigame::CGameWatch::CheckInvariants(galaxy);
      for (std::string& line : round.TakeFallenPlanned()) broken.push_back(std::move(line));
      if (!broken.empty()) {
        for (const std::string& line : broken)
          std::fprintf(stderr, "aigame: turn %ld: %s\n", static_cast<long>(r.turn), line.c_str());
        return kBroken;
      }
    }
    if (options.saveEvery > 0 && r.turn % options.saveEvery == 0) {
      // Between two turns the round is over in either mode (SaveGame waits
      // for it), and no frame runs while the file is written.
      const std::string path = options.saveDir + "/aigame-turn" + std::to_string(r.turn) + ".sav";
      if (galaxy.SaveGame(path.c_str()) == 0) {
        std::fprintf(stderr, "aigame: the game could not be saved to %s\n", path.c_str());
        return kLoadOrSaveFailed;
      }
      std::printf("saved turn %ld to %s checksum %08x\n", static_cast<long>(r.turn), path.c_str(),
                  static_cast<unsigned>(galaxy.GetLastSaveChecksum()));
      if (const CStoryGenerator* story = galaxy.GetStoryGenerator()) {
        const std::string events = path.substr(0, path.size() - 4) + ".eventlog";
        if (!story->SaveEvents(events.c_str())) {
          std::fprintf(stderr, "aigame: the story events could not be saved to %s\n", events.c_str());
          return kLoadOrSaveFailed;
        }
        // The readable story beside it (none while the story holds no event).
        story->WriteStoryLogAt(path.substr(0, path.size() - 4) + ".storylog");
      }
    }
    if (options.playOn) continue;
    result = victory.Check(galaxy);
    if (result.code != 0) break;
  }
  std::fflush(stdout);

  PrintFinalTable(galaxy, watch, result.code);
  if (result.code != 0)
    std::printf("result: %s victory, code %ld, winner slot %ld, turn %ld\n", VictoryName(result.code),
                static_cast<long>(result.code), static_cast<long>(result.winner),
                static_cast<long>(galaxy.GetTurnNumber()));
  else
    std::printf("result: turn cap %ld reached\n", static_cast<long>(options.turns));
  std::printf("turns: %ld, size %ld (%ld sectors), %ld empires, seed %ld, %s workers\n",
              static_cast<long>(figures.turns), static_cast<long>(options.size),
              static_cast<long>(aigame::SectorsOfSize(options.size)), static_cast<long>(options.empires),
              static_cast<long>(options.seed), aigame::WorkersName(options.workers));
  PrintFigures(galaxy, figures, watch);
  if (const CStoryGenerator* story = galaxy.GetStoryGenerator())
    std::printf("story events: %ld\n", static_cast<long>(story->EventCount()));
  return kFinished;
}

}  // namespace

int main(int argc, char** argv) {
  RunOptions options;
  std::string error;
  if (!aigame::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "aigame: %s\n", error.c_str());
    aigame::PrintUsage();
    return kBadArguments;
  }
  SetDebugLogLevel(options.logLevel);
  return Play(options);
}
