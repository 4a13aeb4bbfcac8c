// aigame: plays a whole AI-only game headless, the project's main job and
// its end-to-end check. Nobody plays and, unless --view names a slot,
// nobody is viewed: the AI test mode of the design. It loads the install
// folder's data set, makes a new game of it (size, empires, seed and game
// options from the command line, the minor races as the galaxy's size
// chooses) and plays it until a victory or the turn cap.
//
// Output: the runner's record (CAiGameReport, galaxy/ai_game.h: a header
// line, one line per turn, the final table per empire slot and the run's
// figures), with a line per save between the turns. Both programs print
// the same record in an AI test run (-AITEST).
//
// Exit status: 0 for a finished run (turn cap or victory), 1 for bad
// arguments, 2 for a failed load or save (the data set included), 3 for a
// broken invariant (--check) or a turn that never finished.
#include <cstdio>
#include <string>
#include <vector>

#include "apps/aigame/new_game.h"
#include "apps/aigame/options.h"
#include "core/edition.h"
#include "core/string_table.h"
#include "empire/civilization_records.h"
#include "galaxy/ai_game.h"
#include "galaxy/ai_game_watch.h"
#include "galaxy/ai_round_watch.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/observer_victory.h"
#include "galaxy/story_log.h"
#include "platform/folders.h"
#include "platform/safeguards.h"

namespace {

// The story's paragraphs come from the string tables. A game played without
// them keeps the bare runner's names and hashes, so the tables stand in only
// while its story is written, between two turns, when no worker runs.
void WriteReadableStory(const CStoryGenerator& story, const std::string& path) {
  if (g_pStringTable != nullptr) {
    story.WriteStoryLogAt(path);
    return;
  }
  static StringTable s_storyTables;  // loaded at the first story written, kept for the process
  static const bool s_loaded =
      (s_storyTables.LoadFiles((plat::InstallFolder() + "/Data/English/*.str").c_str()), true);
  (void)s_loaded;
  g_pStringTable = &s_storyTables;
  story.WriteStoryLogAt(path);
  g_pStringTable = nullptr;
}

using aigame::RunOptions;

using aigame::kBadArguments;
using aigame::kBroken;
using aigame::kFinished;
using aigame::kLoadOrSaveFailed;
using aigame::ObserveAsAITest;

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
  galaxy.Turn().AIWorker().WaitForRound();
  galaxy.Turn().AIWorker().SetBody(&round);
  struct BodyBack {
    classGalaxy& galaxy;
    ~BodyBack() {
      galaxy.Turn().AIWorker().WaitForRound();
      galaxy.Turn().AIWorker().SetBody(nullptr);
    }
  } bodyBack{galaxy};

  CAiGameReport report(stdout);
  report.Begin(galaxy);
  CObserverVictory victory;
  ObserverVictory result;
  while (galaxy.Calendar().GetTurnNumber() < options.turns) {
    if (!runner.RunTurns(1, CAIGameRunner::kFramesPerTurnLimit)) {
      std::fprintf(stderr, "aigame: turn %ld did not finish within %ld frames\n",
                   static_cast<long>(galaxy.Calendar().GetTurnNumber() + 1),
                   static_cast<long>(CAIGameRunner::kFramesPerTurnLimit));
      return kBroken;
    }
    const AiTurnRecord& r = runner.Records().back();
    report.Turn(galaxy, r, round.TakeRoundMs());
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
      if (galaxy.Saves().SaveGame(path.c_str()) == 0) {
        std::fprintf(stderr, "aigame: the game could not be saved to %s\n", path.c_str());
        return kLoadOrSaveFailed;
      }
      std::printf("saved turn %ld to %s checksum %08x\n", static_cast<long>(r.turn), path.c_str(),
                  static_cast<unsigned>(galaxy.Saves().GetLastSaveChecksum()));
      if (const CStoryGenerator* story = galaxy.DataLoad().GetStoryGenerator()) {
        const std::string events = path.substr(0, path.size() - 4) + ".eventlog";
        if (!story->SaveEvents(events.c_str())) {
          std::fprintf(stderr, "aigame: the story events could not be saved to %s\n", events.c_str());
          return kLoadOrSaveFailed;
        }
        // The readable story beside it (none while the story holds no event).
        WriteReadableStory(*story, path.substr(0, path.size() - 4) + ".storylog");
      }
    }
    if (options.playOn) continue;
    result = victory.Check(galaxy);
    if (result.code != 0) break;
  }
  report.End(galaxy, options, result);
  if (const CStoryGenerator* story = galaxy.DataLoad().GetStoryGenerator())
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
  // Before any game object exists, as the programs' main sets it.
  SetEdition(options.edition);
  return Play(options);
}
