// The save-file manager: a save replaces the old one in one step, so a
// failure or a stop at any step leaves a whole game under the name; the
// automatic save rotates; the listing skips what it cannot list and never
// deletes; hostile names stay inside the user data folder.
#include "shell/save_file_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/ini_file.h"
#include "data/campaign.h"
#include "data/scenario.h"
#include "empire/civilization_treasury.h"
#include "galaxy/autosave.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_end_game_record.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/save_slots.h"
#include "galaxy/story_log.h"
#include "platform/file_names.h"
#include "platform/file_steps.h"
#include "platform/files.h"
#include "platform/format.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

class SaveFileManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    classGalaxy& g = world.Galaxy();
    ASSERT_EQ(g.Settings().SetGalaxySize(3, true), 0);
    world.AddEmpire(0)->Treasury().m_Treasury = 1234;
    world.AddEmpire(5);
    world.AddStar(4, 4);
    world.AddPlanet(5, 4, 0);
    world.AddShip(6, 6, 0);
    g.Calendar().SetTurnNumber(17);
    CreateSaveFileManager();
    ASSERT_NE(g_pSaveFileManager, nullptr);
  }
  void TearDown() override {
    plat::SetFileStepHookForTests(nullptr);
    DestroySaveFileManager();
    g_pPreferences = nullptr;
  }

  SaveFileManager& Manager() { return *g_pSaveFileManager; }
  std::string Path(const std::string& name) const { return folders.User() + "/" + name; }
  std::string Bytes(const std::string& name) const { return qvtest::ReadFileBytes(Path(name)); }
  // The state hash of the game a file holds; 0 when it does not load.
  ULONGLONG HashOfFile(const std::string& bytes) {
    const std::string scratch = folders.Root() + "/scratch.sav";
    if (!plat::ReplaceFile(scratch, bytes.data(), bytes.size())) return 0;
    return world.Galaxy().Saves().LoadGame(scratch.c_str()) != 0 ? world.Galaxy().Saves().ComputeStateHash()
                                                                 : 0;
  }

  qvtest::SmallGalaxy world;
  qvtest::TempFolders folders;
};

TEST_F(SaveFileManagerTest, SaveLoadSaveGivesIdenticalBytes) {
  EXPECT_TRUE(plat::DirectoryExists(folders.User() + "/temp"));
  // From the first loaded game on, the bytes stay the same.
  ASSERT_EQ(Manager().SaveGame("First Game", nullptr), 1);
  ASSERT_GT(Bytes("First Game.sav").size(), 1000u);
  ASSERT_EQ(Manager().LoadGame("First Game"), 1);
  ASSERT_EQ(Manager().SaveGame("Second", ""), 1);
  ASSERT_EQ(Manager().LoadGame("Second"), 1);
  ASSERT_EQ(Manager().SaveGame("Third", ""), 1);
  EXPECT_TRUE(Bytes("Second.sav") == Bytes("Third.sav"));
  EXPECT_FALSE(plat::FileExists(Path("Second.tmp")));

  EXPECT_EQ(Manager().LoadGame("Missing"), 0);
  EXPECT_EQ(Manager().LoadCampaignGame("Nowhere", "Missing"), 0);
  ASSERT_EQ(Manager().SaveCampaignGame("Long March", "Chapter", nullptr), 1);
  EXPECT_EQ(Manager().LoadCampaignGame("Long March", "Chapter"), 1);
  EXPECT_EQ(Manager().HasCampaignSaves("/anywhere/Long March.campaign"), 1);
  EXPECT_EQ(Manager().HasCampaignSaves("/anywhere/Other.campaign"), 0);
}

// A save and the load of it log the game's state hash, the same one: a
// session run from outside the program compares the two lines.
TEST_F(SaveFileManagerTest, SaveAndLoadLogTheSameStateHash) {
  // Once through a file first: the hand-built objects take the values a
  // load gives them.
  ASSERT_EQ(Manager().SaveGame("Hashed", nullptr), 1);
  ASSERT_EQ(Manager().LoadGame("Hashed"), 1);
  qvtest::LogCapture log;
  const std::string hash =
      plat::Format("%016llx", static_cast<unsigned long long>(world.Galaxy().Saves().ComputeStateHash()));
  ASSERT_EQ(Manager().SaveGame("Hashed", nullptr), 1);
  world.Galaxy().Calendar().SetTurnNumber(18);
  ASSERT_EQ(Manager().LoadGame("Hashed"), 1);
  EXPECT_TRUE(log.Contains("Save Game: \"Hashed\" saved, state hash " + hash)) << log.Text();
  EXPECT_TRUE(log.Contains("Load Game: \"Hashed\" loaded, state hash " + hash)) << log.Text();
}

TEST_F(SaveFileManagerTest, SavingWithAndWithoutABackupName) {
  classGalaxy& g = world.Galaxy();
  ASSERT_EQ(Manager().SaveGame("Game", nullptr), 1);
  const std::string turn17 = Bytes("Game.sav");
  g.Calendar().SetTurnNumber(18);
  ASSERT_EQ(Manager().SaveGame("Game", ""), 1);  // replaced, no backup
  const std::string turn18 = Bytes("Game.sav");
  EXPECT_FALSE(turn18 == turn17);
  EXPECT_FALSE(plat::FileExists(Path("Older.sav")));

  // The old save moves to the backup name, replacing an older backup.
  plat::ReplaceFile(Path("Older.sav"), "stale", 5);
  g.Calendar().SetTurnNumber(19);
  ASSERT_EQ(Manager().SaveGame("Game", "Older"), 1);
  EXPECT_TRUE(Bytes("Older.sav") == turn18);
  EXPECT_FALSE(plat::FileExists(Path("Older.bak")));
  // A backup named like the save itself keeps the new save.
  g.Calendar().SetTurnNumber(20);
  ASSERT_EQ(Manager().SaveGame("Game", "game"), 1);
  ASSERT_EQ(Manager().LoadGame("Game"), 1);
  EXPECT_EQ(g.Calendar().GetTurnNumber(), 20);
}

TEST_F(SaveFileManagerTest, AutomaticSavesRotateAndTheSwitchWritesNothing) {
  classGalaxy& g = world.Galaxy();
  ASSERT_EQ(Manager().AutoSave(), 1);
  const std::string first = Bytes("AutoSave.sav");
  EXPECT_FALSE(plat::FileExists(Path("PreviousAutoSave.sav")));
  g.Calendar().SetTurnNumber(18);
  ASSERT_EQ(Manager().AutoSave(), 1);
  EXPECT_TRUE(Bytes("PreviousAutoSave.sav") == first);
  // The galaxy's own autosave is the same rotation.
  const std::string second = Bytes("AutoSave.sav");
  g.Calendar().SetTurnNumber(19);
  ASSERT_EQ(AutoSaveGame(g), 1);
  EXPECT_TRUE(Bytes("PreviousAutoSave.sav") == second);

  ASSERT_EQ(Manager().AutoSaveCampaign("Saga"), 1);
  ASSERT_EQ(Manager().AutoSaveCampaign("Saga"), 1);
  EXPECT_TRUE(plat::FileExists(Path("Saga/AutoSave.sav")));
  EXPECT_TRUE(plat::FileExists(Path("Saga/PreviousAutoSave.sav")));

  IniFile prefs(folders.WriteFile("off/Prefs.ini", "[GameOptions]\nAutoSave=0\n"));
  g_pPreferences = &prefs;
  const std::vector<std::string> before = plat::ListFolder(folders.User(), "*", plat::ListKind::Both);
  g.Calendar().SetTurnNumber(20);
  EXPECT_EQ(Manager().AutoSave(), 0);
  EXPECT_EQ(Manager().AutoSaveCampaign("Saga"), 0);
  EXPECT_EQ(plat::ListFolder(folders.User(), "*", plat::ListKind::Both), before);
  EXPECT_TRUE(Bytes("PreviousAutoSave.sav") == second);
}

// Every step of a save fails in turn, and a stop after every step is looked
// at: the save's name always loads as the old game or the new one, and the
// backup as the old backup or the old save.
TEST_F(SaveFileManagerTest, AFailureOrAStopAtAnyStepLosesNoGame) {
  // Three games, each known by the state hash its file loads as.
  classGalaxy& g = world.Galaxy();
  ASSERT_EQ(Manager().SaveGame("Backup", nullptr), 1);
  const std::string oldBackup = Bytes("Backup.sav");
  g.Calendar().SetTurnNumber(18);
  ASSERT_EQ(Manager().SaveGame("Game", nullptr), 1);
  const std::string oldSave = Bytes("Game.sav");
  g.Calendar().SetTurnNumber(19);
  ASSERT_EQ(Manager().SaveGame("Reference", nullptr), 1);
  const ULONGLONG oldBackupHash = HashOfFile(oldBackup);
  const ULONGLONG oldHash = HashOfFile(oldSave);
  const ULONGLONG newHash = HashOfFile(Bytes("Reference.sav"));
  ASSERT_NE(oldHash, 0u);
  ASSERT_NE(oldHash, newHash);
  ASSERT_NE(oldHash, oldBackupHash);
  ASSERT_NE(newHash, oldBackupHash);

  struct Case {
    plat::FileStep step;
    int occurrence;  // which call of that step fails (0: none)
    int result;
  };
  const Case cases[] = {
      {plat::FileStep::Write, 1, 0},  {plat::FileStep::Link, 1, 0},
      {plat::FileStep::Rename, 1, 0}, {plat::FileStep::Rename, 2, 0},  // the backup: the old save is put back
      {plat::FileStep::Rename, 0, 1},                                  // no failure: every stop is looked at
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step) * 10 + c.occurrence);
    ASSERT_TRUE(plat::ReplaceFile(Path("Game.sav"), oldSave.data(), oldSave.size()));
    ASSERT_TRUE(plat::ReplaceFile(Path("Backup.sav"), oldBackup.data(), oldBackup.size()));
    std::vector<std::pair<std::string, std::string>> stops;  // save, backup after each step
    int seen = 0;
    plat::SetFileStepHookForTests([&](plat::FileStep step, const std::string&, bool after) {
      if (after) {
        stops.emplace_back(Bytes("Game.sav"), Bytes("Backup.sav"));
        return false;
      }
      return step == c.step && ++seen == c.occurrence;
    });
    ASSERT_EQ(Manager().LoadGame("Reference"), 1);
    const int result = Manager().SaveGame("Game", "Backup");
    plat::SetFileStepHookForTests(nullptr);
    EXPECT_EQ(result, c.result);
    if (result == 0) {
      EXPECT_TRUE(Bytes("Game.sav") == oldSave);
      EXPECT_TRUE(Bytes("Backup.sav") == oldBackup);
    }
    EXPECT_FALSE(plat::FileExists(Path("Game.tmp")));
    EXPECT_FALSE(plat::FileExists(Path("Backup.bak")));
    // Compare bytes first: each distinct file is loaded once.
    std::map<std::string, ULONGLONG> hashes;
    auto hashOf = [&](const std::string& bytes) {
      auto it = hashes.find(bytes);
      return it != hashes.end() ? it->second : (hashes[bytes] = HashOfFile(bytes));
    };
    for (const auto& [save, backup] : stops) {
      const ULONGLONG saveHash = hashOf(save);
      EXPECT_TRUE(saveHash == oldHash || saveHash == newHash);
      const ULONGLONG backupHash = hashOf(backup);
      EXPECT_TRUE(backupHash == oldBackupHash || backupHash == oldHash);
    }
    if (c.occurrence == 0) {
      EXPECT_GE(stops.size(), 4u);  // write, link, two renames
    }
  }
}

TEST_F(SaveFileManagerTest, TheListingSkipsWhatItCannotListAndDeletesNothing) {
  const std::string big(1000, 'x');
  const std::string small(999, 'x');
  folders.WriteFile("user/Big.sav", big);
  folders.WriteFile("user/Small.sav", small);
  folders.WriteFile("user/NoExtension", big);
  folders.WriteFile("user/Notes.txt", big);
  folders.WriteFile("user/Saga/Tiny.sav", "t");  // campaign saves: whatever their size
  folders.WriteFile("user/Saga/Chapter.SAV", big);
  ASSERT_TRUE(plat::CreateFolder(Path("Odd.sav")));  // cannot be read as a file

  const std::vector<std::string> before = plat::ListFolder(folders.User(), "*", plat::ListKind::Both);
  auto list = [&] {
    std::vector<std::string> out;
    Manager().ListSaveGames([&](const char* campaign, const char* name, const char* timeText,
                                const SaveFileTime& time, const char* path) {
      out.push_back(std::string(campaign != nullptr ? campaign : "-") + "|" + name + "|" + path);
      EXPECT_NE(std::string(timeText), "");
      EXPECT_GE(time.year, 2000);
    });
    return out;
  };
  const std::vector<std::string> first = list();
  const std::vector<std::string> expected = {
      "-|Big|" + Path("Big.sav"),
      "Saga|Chapter|" + Path("Saga/Chapter.SAV"),
      "Saga|Tiny|" + Path("Saga/Tiny.sav"),
  };
  EXPECT_EQ(first, expected);
  EXPECT_EQ(list(), first);
  EXPECT_EQ(plat::ListFolder(folders.User(), "*", plat::ListKind::Both), before);
  EXPECT_TRUE(Bytes("Small.sav") == small);

  std::string text = "unchanged";
  const SaveFileTime none = SaveFileManager::GetSaveFileTime(Path("Missing.sav").c_str(), text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(none.year, 0);
}

TEST_F(SaveFileManagerTest, HostileNamesStayInsideTheUserDataFolder) {
  const std::string longName(300, 'n');
  const std::string longAccented(300, '\xE9');  // two bytes each on disk
  const char* const names[] = {"../x",
                               "a/b",
                               "..",
                               "a\\..\\b",
                               "\x01\x1f"
                               "ctl",
                               "C:evil",
                               longName.c_str(),
                               longAccented.c_str()};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string path = Manager().BuildSavePath(nullptr, name);
    ASSERT_EQ(path.rfind(folders.User() + "/", 0), 0u);
    const std::string file = path.substr(folders.User().size() + 1);
    EXPECT_EQ(file.find('/'), std::string::npos);
    EXPECT_LE(plat::NativeFileName(file).size(), kMaxPlainNameBytes + 4);
    ASSERT_EQ(Manager().SaveGame(name, name), 1);
    EXPECT_TRUE(plat::FileExists(path));
    ASSERT_EQ(Manager().SaveCampaignGame("../Out", name, nullptr), 1);
    EXPECT_TRUE(plat::FileExists(Manager().BuildSavePath("../Out", name)));
    EXPECT_EQ(Manager().DeleteSave(name), 1);
    EXPECT_FALSE(plat::FileExists(path));
  }
  EXPECT_EQ(Manager().SaveGame("", nullptr), 0);
  EXPECT_EQ(Manager().BuildSavePath(nullptr, ""), "");
  EXPECT_EQ(Manager().SaveCampaignGame("", "x", nullptr), 0);
  // Nothing was made beside the test's folders.
  std::vector<std::string> root = plat::ListFolder(folders.Root(), "*", plat::ListKind::Both);
  EXPECT_EQ(root, (std::vector<std::string>{"config", "install", "user"}));
  EXPECT_TRUE(plat::DirectoryExists(Path("___Out")));
}

TEST_F(SaveFileManagerTest, ThePlainNameRuleCutsWithoutSplittingACharacter) {
  EXPECT_EQ(PlainFileName(""), "");
  EXPECT_EQ(PlainFileName("My Game"), "My Game");
  EXPECT_EQ(PlainFileName("../a/b.c"), "___a_b_c");
  std::string text(kMaxPlainNameBytes - 1, 'a');
  text += "\xC3\xA9tail";  // a two-byte character across the limit
  EXPECT_EQ(PlainFileName(text), std::string(kMaxPlainNameBytes - 1, 'a'));
  EXPECT_EQ(CustomMapFileName("x/y"), PlainFileName("x/y"));
}

// A name typed with an accent is code page text in the game and UTF-8 on
// disk; a save an earlier build wrote under code page bytes still lists and
// loads under the name it showed.
TEST_F(SaveFileManagerTest, AccentedNamesAreUtf8OnDiskAndListAndLoadAsTyped) {
  const std::string typed = "Caf\xE9 \xE9t\xE9";  // as the save screen hands it over
  const std::string campaign =
      "\xC9pop\xE9"
      "e";  // a campaign folder named alike
  ASSERT_EQ(Manager().SaveGame(typed.c_str(), nullptr), 1);
  ASSERT_EQ(Manager().LoadGame(typed.c_str()), 1);  // the hand-built objects take a load's values
  const ULONGLONG saved = world.Galaxy().Saves().ComputeStateHash();
  ASSERT_EQ(Manager().SaveCampaignGame(campaign.c_str(), "Chapitre \xE9", nullptr), 1);
  EXPECT_TRUE(fs::is_regular_file(Path("Caf\xC3\xA9 \xC3\xA9t\xC3\xA9.sav")));
  EXPECT_TRUE(
      fs::is_regular_file(Path("\xC3\x89pop\xC3\xA9"
                               "e/Chapitre \xC3\xA9.sav")));
  EXPECT_FALSE(fs::exists(Path(typed + ".sav")));
  folders.WriteFile("user/Vieux \xE9.sav", Bytes("Caf\xC3\xA9 \xC3\xA9t\xC3\xA9.sav"));  // an earlier build's

  std::vector<std::string> listed;
  Manager().ListSaveGames(
      [&](const char* folder, const char* name, const char*, const SaveFileTime&, const char*) {
        listed.push_back(std::string(folder ? folder : "-") + "|" + name);
      });
  EXPECT_EQ(listed, (std::vector<std::string>{"-|" + typed, "-|Vieux \xE9", campaign + "|Chapitre \xE9"}));

  world.Galaxy().Calendar().SetTurnNumber(30);
  for (const std::string& name : {typed, std::string("Vieux \xE9")}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Manager().IsLoadableSave(nullptr, name.c_str()));
    ASSERT_EQ(Manager().LoadGame(name.c_str()), 1);
    EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), saved);
  }
  EXPECT_EQ(Manager().LoadCampaignGame(campaign.c_str(), "Chapitre \xE9"), 1);
  // Saved again, the earlier build's file is replaced under its own name,
  // with no second file beside it.
  ASSERT_EQ(Manager().SaveGame("Vieux \xE9", nullptr), 1);
  EXPECT_TRUE(fs::is_regular_file(Path("Vieux \xE9.sav")));
  EXPECT_FALSE(fs::exists(Path("Vieux \xC3\xA9.sav")));
  EXPECT_EQ(Manager().DeleteSave(typed.c_str()), 1);
  EXPECT_FALSE(fs::exists(Path("Caf\xC3\xA9 \xC3\xA9t\xC3\xA9.sav")));
}

TEST_F(SaveFileManagerTest, StoryEventsGoBesideTheSaveOnlyWithAGenerator) {
  EXPECT_TRUE(plat::PathExists(Path("Story Logs")));
  EXPECT_EQ(Manager().SaveStoryEvents("Game"), 0);
  EXPECT_EQ(Manager().LoadStoryEvents("Game"), 0);
  EXPECT_FALSE(plat::FileExists(Path("Story Logs/Game.eventlog")));

  classGalaxy& g = world.Galaxy();
  g.DataLoad().SetStoryGenerator(std::make_unique<CStoryGenerator>());
  g.DataLoad().GetStoryGenerator()->RecordPlayerEvent(125, 17, 5);
  ASSERT_EQ(Manager().SaveStoryEvents("../Game"), 1);  // the plain-name rule applies
  EXPECT_TRUE(plat::FileExists(Path("Story Logs/___Game.eventlog")));
  g.DataLoad().GetStoryGenerator()->ClearEvents();
  ASSERT_EQ(Manager().LoadStoryEvents("../Game"), 1);
  ASSERT_EQ(g.DataLoad().GetStoryGenerator()->EventCount(), 1u);
  EXPECT_EQ(g.DataLoad().GetStoryGenerator()->GetEvent(0)->GetPlayer(0), 5);
  // A missing file is a failed load.
  EXPECT_EQ(Manager().LoadStoryEvents("Other"), 0);

  // An ordinary save writes the event file and the story log beside it; a
  // game without a story writes neither. (The failed load left the story
  // empty.)
  g.DataLoad().GetStoryGenerator()->RecordPlayerEvent(125, 17, 5);
  ASSERT_EQ(Manager().SaveGame("Told", nullptr), 1);
  EXPECT_TRUE(plat::FileExists(Path("Story Logs/Told.eventlog")));
  EXPECT_TRUE(plat::FileExists(Path("Story Logs/Told.storylog")));
  g.DataLoad().SetStoryGenerator(nullptr);
  ASSERT_EQ(Manager().SaveGame("Untold", nullptr), 1);
  EXPECT_FALSE(plat::FileExists(Path("Story Logs/Untold.eventlog")));
  EXPECT_FALSE(plat::FileExists(Path("Story Logs/Untold.storylog")));
}

TEST_F(SaveFileManagerTest, DeletingACampaignSaveTakesTheNameFromThePath) {
  ASSERT_EQ(Manager().SaveCampaignGame("Saga", "Chapter", nullptr), 1);
  EXPECT_EQ(Manager().DeleteCampaignSave("Saga", "/somewhere/else/Chapter.sav"), 1);
  EXPECT_FALSE(plat::FileExists(Path("Saga/Chapter.sav")));
}

}  // namespace

// The end-of-game save: the game under its end-of-game name, in a campaign
// after the mission's scenario and in the campaign's folder; a write that
// fails is logged and keeps the file that was there.
TEST_F(SaveFileManagerTest, TheEndOfGameSaveTakesItsNameAndFolder) {
  classGalaxy& g = world.Galaxy();
  // No string table here: the entry's own name is the file name.
  ASSERT_EQ(Manager().SaveEndOfGame(false), 1);
  EXPECT_GT(Bytes("EndGameSave.sav").size(), 1000u);
  // Asked for a campaign while none runs: the ordinary save.
  g.Calendar().SetTurnNumber(18);
  ASSERT_EQ(Manager().SaveEndOfGame(true), 1);
  const std::string kept = Bytes("EndGameSave.sav");

  // Missing files read as an empty campaign and scenario named after them.
  CCoreRef<CCampaign> campaign = CCoreRef<CCampaign>::Adopt(new CCampaign());
  campaign->Load((folders.Root() + "/Long March.qv2campaign").c_str());
  CCoreRef<CScenario> scenario = CCoreRef<CScenario>::Adopt(new CScenario());
  scenario->LoadFromFile((folders.Root() + "/Landfall.qv2scenario").c_str());
  ASSERT_EQ(campaign->GetName(), "Long March");
  ASSERT_EQ(scenario->GetBaseName(), "Landfall");
  g.Scenario().SetCampaign(campaign.Get());
  g.Scenario().SetScenario(scenario.Get());
  EXPECT_EQ(Manager().SaveEndOfGame(true), 1);
  EXPECT_TRUE(plat::FileExists(Path("Long March/Landfall_EndGameSave.sav")));
  g.Scenario().SetCampaign(nullptr);
  g.Scenario().SetScenario(nullptr);

  qvtest::LogCapture log;
  plat::SetFileStepHookForTests([](plat::FileStep step, const std::string&, bool after) {
    return !after && step == plat::FileStep::Write;
  });
  g.Calendar().SetTurnNumber(19);
  EXPECT_EQ(Manager().SaveEndOfGame(false), 0);
  plat::SetFileStepHookForTests(nullptr);
  EXPECT_TRUE(Bytes("EndGameSave.sav") == kept);
  EXPECT_TRUE(log.Contains("the final save \"EndGameSave\" could not be written"));
}
