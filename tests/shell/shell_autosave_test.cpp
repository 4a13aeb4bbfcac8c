// The shell's autosave in a threaded game: every second turn the turn hands
// the save to the shell, which writes it on a later frame behind its dialog
// while the next AI round waits for it. The game must play as one that never
// saves: the same per-turn state hashes.
#include <gtest/gtest.h>

#include <vector>

#include "empire/civilization_records.h"
#include "galaxy/ai_game.h"
#include "galaxy/autosave.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_settings.h"
#include "platform/files.h"
#include "shell/game_start.h"
#include "shell/save_file_manager.h"
#include "shell/shell_screens.h"
#include "tests/game/ai_game_hashes.h"
#include "tests/support/test_support.h"

namespace {

int g_shellAutosaves = 0;

// The shell's handler (StartAutoSave), counted.
void CountedShellAutosave() {
  ++g_shellAutosaves;
  StartAutoSave();
}

// The hash helper's game (size 3, 4 empires, seed 1) with threaded workers
// and the shell's autosave every 2 turns; a frame of the headless screens
// before each of the runner's frames.
std::vector<unsigned long long> PlayThreadedSavingEveryTwoTurns(LONG turns) {
  const ULONG local = g_ulLocalPlayerID;
  const ULONG viewed = g_ulViewedPlayerID;
  const bool testMode = g_bAITestMode;
  std::vector<unsigned long long> hashes;
  HeadlessShellScreens screens;
  SetShellScreens(&screens);
  CreateSaveFileManager();
  {
    GalaxyScope scope;
    classGalaxy& galaxy = scope.Galaxy();
    if (MakeAiGameGalaxy(galaxy, 3, 4, 1)) {
      galaxy.Settings().SetAutosaveInterval(2);
      galaxy.Saves().m_bAITestAllowsSaving = true;
      SetAutosaveHandler(&CountedShellAutosave);
      CAIGameRunner runner(galaxy, AIWorkerMode::Threaded);
      for (LONG frame = 0; frame < 20000 && static_cast<LONG>(runner.Records().size()) < turns; ++frame) {
        screens.NextFrame();
        runner.RunFrame();
      }
      for (const AiTurnRecord& record : runner.Records()) hashes.push_back(record.stateHash);
      SetAutosaveHandler(nullptr);
      // The save of the turn after the last one may still wait for its frame.
      SetSavePending(false);
    }
  }
  DestroySaveFileManager();
  SetShellScreens(nullptr);
  g_ulLocalPlayerID = local;
  g_ulViewedPlayerID = viewed;
  g_bAITestMode = testMode;
  return hashes;
}

TEST(ShellAutosave, AThreadedGameSavingEveryTwoTurnsPlaysTheGameOfOneThatNeverSaves) {
  constexpr LONG kTurns = 20;
  qvtest::TempFolders folders;
  const std::vector<unsigned long long> unsaved = qvtest::PlayAiGameTurnHashes(kTurns);
  ASSERT_EQ(unsaved.size(), static_cast<std::size_t>(kTurns));
  g_shellAutosaves = 0;
  const std::vector<unsigned long long> saving = PlayThreadedSavingEveryTwoTurns(kTurns);
  EXPECT_EQ(saving, unsaved);
  EXPECT_GE(g_shellAutosaves, kTurns / 2 - 1);
  EXPECT_TRUE(plat::FileExists(folders.User() + "/AutoSave.sav"));
  EXPECT_TRUE(plat::FileExists(folders.User() + "/PreviousAutoSave.sav"));
}

}  // namespace
