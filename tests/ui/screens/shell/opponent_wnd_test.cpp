// The opponent screen over its shipped package: the slots from the
// settings file, the list's order and what it hides, removing the last
// opponent, a custom map's limit, the difficulty mean and spinner, the row
// keys of a long list, the random races of Next, and the setup record it
// writes in and outside ranked games.
#include "ui/screens/shell/opponent_wnd.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "empire/civilization_messages.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/game_setup.h"
#include "platform/crt_rand.h"
#include "tests/ui/screens/shell/race_screens_world.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/shell/opponent_entry_wnd.h"

namespace {

using Names = std::vector<std::string>;

// Builds one race record as text. Records can be joined, as the "Pair" file does, because
// WriteCustomRace puts the enclosing Races element around whatever it is given. The names go in
// unescaped, so they must hold no markup characters.
std::string RaceFile(const char* name, const char* displayName, int raceId, int ignore = 0) {
  return std::string("<Race Name=\"") + name + "\"><RaceID>" + std::to_string(raceId) +
         "</RaceID><CivType>4</CivType><Ignore>" + std::to_string(ignore) + "</Ignore><DisplayName>" +
         displayName + "</DisplayName></Race>";
}

// The tests store settings and race files first and call Make afterwards, so the screen finds them
// when it is built. The window hangs under the harness's root, and the fixture keeps only a plain
// pointer to it, which is null until Make has run.
class OpponentWndTest : public ::testing::Test {
 protected:
  OpponentWndTest() {
    g_GameSetup.PlayerRace = 0;
    g_GameSetup.RaceName[0] = "Terran Concord";
  }
  void Make() {
    screen = CreateOpponentWindow(world.harness().root());
    screen->Show();
  }
  void SetPrefs(const std::vector<std::pair<std::string, int>>& ints,
                const std::vector<std::pair<std::string, std::string>>& texts = {}) {
    for (const auto& [key, value] : ints) g_pPreferences->SetInt("OpponentSetup", key, value);
    for (const auto& [key, value] : texts) g_pPreferences->SetString("OpponentSetup", key, value);
  }
  // An inactive slot is listed as an empty string rather than left out, so a comparison also
  // checks where the gaps are. Slot numbers start at 0.
  Names Slots() {
    Names names;
    for (int slot = 0; slot < COpponentWnd::kSlots; ++slot)
      names.push_back(screen->SlotActive(slot) ? screen->SlotName(slot) : "");
    return names;
  }
  // A custom race file in the user data folder, named as the game names it
  // (after the empire name of its race).
  void WriteCustomRace(const std::string& file, const std::string& races) {
    // WriteFile is given a path relative to the temporary root, so the root and its slash are cut
    // off the user folder: with the root "/tmp/x", "/tmp/x/User" becomes "User". This needs the
    // user folder to lie inside that root.
    world.temp.WriteFile(world.User().substr(world.temp.Root().size() + 1) + "/" + file + ".customracexml",
                         "<Races>" + races + "</Races>");
  }

  qvtest::RaceScreensWorld world;
  COpponentWnd* screen = nullptr;
};

TEST_F(OpponentWndTest, NoRememberedOpponentsGivesTheFirstFiveUsableRacesAtTheRememberedLevel) {
  SetPrefs({{"DifficultyIndex", 6}});
  Make();
  EXPECT_EQ(Slots(), (Names{"Vorkash Dominion", "Orvanti League", "Empire 4", "Empire 5", "Empire 6", "", "",
                            "", ""}));
  EXPECT_EQ(screen->OpponentCount(), 5);
  for (int slot = 0; slot < 5; ++slot) {
    EXPECT_EQ(screen->SlotIntelligence(slot), 6) << slot;
    EXPECT_EQ(screen->SlotRelation(slot), 0) << slot;
  }
  EXPECT_EQ(screen->DifficultyLevel(), 6);
}

// Slots keep their positions and are not closed up. Slot 0 names the player's own race, 2 an
// unknown one, 3 one that cannot be used, and 4 has no name, so these stay empty. Slot 5 returns
// although NumOpponents is 5, so that number does not cut off the reading of later slots.
TEST_F(OpponentWndTest, RememberedSlotsComeBackOnlyForKnownUsableRacesOtherThanThePlayers) {
  SetPrefs({{"NumOpponents", 5},
            {"Race1Intelligence", 99},
            {"Race1Relations", 99},
            {"Race5Intelligence", 3},
            {"Race5Relations", 6}},
           {{"Race0Name", "Terran Concord"},
            {"Race1Name", "Vorkash Dominion"},
            {"Race2Name", "Nobody Known"},
            {"Race3Name", "Selvani Accord"},
            {"Race5Name", "Empire 5"}});
  Make();
  EXPECT_EQ(Slots(), (Names{"", "Vorkash Dominion", "", "", "", "Empire 5", "", "", ""}));
  EXPECT_EQ(screen->OpponentCount(), 2);
  // Out of its spinner's items a stored value is the last item.
  EXPECT_EQ(screen->SlotIntelligence(1), 11);
  // The same stored 99 ends as 11 for the intelligence and 10 here, because each spinner has its
  // own last item.
  EXPECT_EQ(screen->SlotRelation(1), 10);
  EXPECT_EQ(screen->SlotIntelligence(5), 3);
  EXPECT_EQ(screen->SlotRelation(5), 6);
}

// The custom files are written out of order, so the list's order must come from sorting. By bytes,
// capitals precede small letters, which puts "Beta Kin" before "zeta folk". Both share id 12 with
// the chosen "Alpha Kin" and still show: a taken id hides the standard race, not other custom
// ones.
TEST_F(OpponentWndTest, TheListShowsStandardRacesInIdOrderThenCustomRacesByBytesAndHidesTheTaken) {
  WriteCustomRace("zeta folk", RaceFile("zeta folk", "zeta folk", 12));
  WriteCustomRace("Alpha Kin", RaceFile("Alpha Kin", "Alpha Kin", 12));
  WriteCustomRace("Beta Kin", RaceFile("Beta Kin", "Beta Kin", 12));
  // A file whose first record is ignored gives none of its records.
  WriteCustomRace("Pair", RaceFile("Hidden", "Hidden Kin", 12, 1) + RaceFile("After", "After Kin", 12));
  // Another race of a slot's id hides the standard race of that id.
  WriteCustomRace("Vorkash Rebels", RaceFile("Vorkash Rebels", "Vorkash Rebels", 1));
  SetPrefs({{"NumOpponents", 2}}, {{"Race0Name", "Vorkash Rebels"}, {"Race1Name", "Alpha Kin"}});
  Make();
  EXPECT_EQ(Slots(), (Names{"Vorkash Rebels", "Alpha Kin", "", "", "", "", "", "", ""}));
  EXPECT_EQ(screen->ShownRaces(), (Names{"Orvanti League", "Empire 4", "Empire 5", "Empire 6", "Empire 7",
                                         "Empire 8", "Empire 9", "Beta Kin", "zeta folk"}));
}

// The "nothing chosen" placeholder covers the detail area only while no
// slot or listed race is shown, and the chosen slot's frame wears its own
// look (the hover state, which a latched frame never takes from the pointer).
TEST_F(OpponentWndTest, ThePlaceholderHidesWhileASlotIsShownAndTheChosenSlotIsMarked) {
  SetPrefs({{"NumOpponents", 2}}, {{"Race0Name", "Orvanti League"}, {"Race1Name", "Vorkash Dominion"}});
  Make();
  MWin* placeholder = screen->GetFieldWindow(screen->GetFieldId("Selected_Choose_back"));
  ASSERT_NE(placeholder, nullptr);
  // The frames' field names count from 1 and the slots from 0, so slot 0 is looked up as
  // "Avalible_Race_Back_1". In the checks below, state 3 is the chosen frame and 2 an ordinary
  // one.
  auto frameState = [&](int slot) {
    const std::string name = "Avalible_Race_Back_" + std::to_string(slot + 1);
    return screen->GetFieldWindow(screen->GetFieldId(name.c_str()))->GetImageState();
  };
  ASSERT_EQ(screen->SelectedSlot(), 0);
  EXPECT_TRUE(placeholder->IsHidden());
  EXPECT_EQ(frameState(0), 3u);
  EXPECT_EQ(frameState(1), 2u);
  screen->SelectSlot(1);
  EXPECT_EQ(frameState(0), 2u);
  EXPECT_EQ(frameState(1), 3u);
  // Removing the chosen opponent does not move the choice to the one that is left: the placeholder
  // returns and slot 0 keeps its ordinary frame.
  screen->RemoveOpponent(1);
  EXPECT_FALSE(placeholder->IsHidden());
  EXPECT_EQ(frameState(0), 2u);
}

TEST_F(OpponentWndTest, RemovingTheLastOpponentIsRefused) {
  SetPrefs({{"NumOpponents", 1}}, {{"Race0Name", "Orvanti League"}});
  Make();
  ASSERT_EQ(screen->OpponentCount(), 1);
  screen->RemoveOpponent(0);
  EXPECT_TRUE(screen->SlotActive(0));
  EXPECT_EQ(screen->OpponentCount(), 1);
  EXPECT_EQ(world.Messages(), (Names{"A game needs at least one opponent."}));
}

// The player takes one of the map's four places, which leaves three for opponents. The first
// attempt drops the surplus from the end and returns false; the second finds a count that fits and
// goes through without another message.
TEST_F(OpponentWndTest, AMapForFourPlayersDropsTheFourthAndFifthOpponentsAndRefusesOnce) {
  g_GameSetup.GalaxySize = GameSetupRecord::FIRST_CUSTOM_MAP_SIZE;
  g_GameSetup.CustomMap =
      world.temp.WriteFile("Four.qv2map", "<QV2Map><Info><NumPlayers>4</NumPlayers></Info></QV2Map>");
  Make();
  ASSERT_EQ(screen->OpponentCount(), 5);
  EXPECT_FALSE(screen->StartNewGame());
  EXPECT_EQ(Slots(), (Names{"Vorkash Dominion", "Orvanti League", "Empire 4", "", "", "", "", "", ""}));
  EXPECT_EQ(screen->OpponentCount(), 3);
  // The count spinner's items start at one opponent, so item 2 stands for three.
  EXPECT_EQ(screen->CurrentItem(COpponentWnd::SPIN_COUNT), 2);
  ASSERT_EQ(world.Messages().size(), 1u);
  // A result of 0 from rfind with start position 0 means the message begins with this text; its
  // remainder is left unchecked.
  EXPECT_EQ(world.Messages()[0].rfind("The chosen map has room for fewer empires", 0), 0u);
  EXPECT_TRUE(screen->StartNewGame());
  EXPECT_EQ(world.Messages().size(), 1u);
}

TEST_F(OpponentWndTest, TheDifficultyIsTheRoundedDownMeanAndItsSpinnerSetsEverySlot) {
  SetPrefs(
      {{"NumOpponents", 3}, {"Race0Intelligence", 3}, {"Race1Intelligence", 4}, {"Race2Intelligence", 4}},
      {{"Race0Name", "Vorkash Dominion"}, {"Race1Name", "Orvanti League"}, {"Race2Name", "Empire 4"}});
  Make();
  // (3 + 4 + 4) / 3 is 3.67, which is cut to 3; rounding to the nearest would give 4.
  EXPECT_EQ(screen->DifficultyLevel(), 3);
  EXPECT_EQ(screen->CurrentItem(COpponentWnd::SPIN_DIFFICULTY), 3);
  // All nine slots take the level, including the six that hold no opponent.
  screen->SetDifficulty(8, false);
  for (int slot = 0; slot < COpponentWnd::kSlots; ++slot)
    EXPECT_EQ(screen->SlotIntelligence(slot), 8) << slot;
  // A level past the spinner's items changes nothing.
  screen->SetDifficulty(12, true);
  EXPECT_EQ(screen->SlotIntelligence(0), 8);
}

TEST_F(OpponentWndTest, RowKeysStayDistinctInALongList) {
  for (int i = 0; i < 40; ++i) {
    const std::string name = "Kin " + std::to_string(100 + i);
    WriteCustomRace(name, RaceFile(name.c_str(), name.c_str(), 12));
  }
  Make();
  std::set<DWORD> keys;
  for (CCustomListBoxEntry* row : screen->AvailableList()->rows) keys.insert(row->key);
  // The set swallows repeated keys, so equal sizes mean that no two rows share one. The lower
  // bound after it keeps the test from passing on a list that lacks the custom races.
  EXPECT_EQ(keys.size(), screen->AvailableList()->rows.size());
  EXPECT_GE(keys.size(), 40u);
}

TEST_F(OpponentWndTest, RandomRacesDrawTheSlotsAtNextNeverThePlayersOrThePlaceholder) {
  Make();
  screen->ToggleRandomRaces();
  EXPECT_EQ(g_pPreferences->GetInt("OpponentSetup", "RandomizeRaces", 0), 1);
  // A fixed seed makes the draw repeatable. It is set right before Next, so random numbers used
  // while the window was built cannot shift the result.
  crt_srand(5);
  ASSERT_TRUE(screen->StartNewGame());
  std::set<std::string> drawn;
  for (int position = 1; position < GameSetupRecord::NUM_RACES; ++position)
    if (g_GameSetup.RaceEnabled[position] != 0) drawn.insert(g_GameSetup.RaceName[position]);
  // A race drawn for two slots would appear once in the set and make it smaller than the opponent
  // count, so this also checks that the draws differ. Position 0 is left out above because it is
  // the player's.
  EXPECT_EQ(static_cast<int>(drawn.size()), screen->OpponentCount());
  for (const std::string& name : drawn) {
    EXPECT_NE(name, "Human");
    EXPECT_NE(name, "Custom");
    EXPECT_NE(name, "Selvani");
  }
  // Positions after the ninth slot are written empty.
  EXPECT_EQ(g_GameSetup.RaceEnabled[10], 0);
  EXPECT_EQ(g_GameSetup.RaceName[10], "");
}

TEST_F(OpponentWndTest, WriteSetupFillsTheRecordAndCapsRelationsInRankedGames) {
  SetPrefs({{"NumOpponents", 2}, {"Race0Relations", 9}, {"Race0Intelligence", 5}, {"Race1Intelligence", 7}},
           {{"Race0Name", "Vorkash Dominion"}, {"Race1Name", "Orvanti League"}});
  Make();
  const struct {
    LONG mode;
    LONG relation;
    size_t messages;
  } cases[] = {{GAME_MODE_NORMAL, 9, 0}, {GAME_MODE_ONLINE_RANKED, 7, 1}};
  // Only the mode matters here: the data set the test stored stays.
  CGameSession::SetDataSetSwitch(nullptr);
  CGameSession session;
  CGameSession* before = g_pGameSession;
  g_pGameSession = &session;
  for (const auto& c : cases) {
    session.SetGameMode(c.mode);
    // Cleared for each case, so the count at the end of the loop covers this WriteSetup alone.
    world.messages.clear();
    screen->WriteSetup();
    EXPECT_EQ(g_GameSetup.RaceEnabled[0], 1);
    EXPECT_EQ(g_GameSetup.RaceIntelligence[0], screen->CurrentItem(COpponentWnd::SPIN_DIFFICULTY));
    EXPECT_EQ(g_GameSetup.RaceEnabled[1], 1);
    // Slot n is written to position n + 1, and the record takes the race's short name, not the
    // "Vorkash Dominion" that the slot shows.
    EXPECT_EQ(g_GameSetup.RaceName[1], "Vorkash");
    EXPECT_EQ(g_GameSetup.RaceIntelligence[1], 5);
    EXPECT_EQ(g_GameSetup.RaceRelations[1], c.relation);
    EXPECT_EQ(g_GameSetup.RaceName[2], "Orvanti");
    EXPECT_EQ(g_GameSetup.RaceIntelligence[2], 7);
    EXPECT_EQ(g_GameSetup.RaceEnabled[3], 0);
    EXPECT_EQ(g_GameSetup.RaceEnabled[12], 0);
    EXPECT_EQ(g_GameSetup.Difficulty, 60);
    // The mean of levels 5 and 7 is 6, and the Difficulty stored beside it is 60.
    EXPECT_EQ(g_GameSetup.DifficultyIndex, 6);
    EXPECT_EQ(world.Messages().size(), c.messages);
  }
  // The session is a local object, so the global pointer must be put back before it goes out of
  // scope. The loop uses EXPECT checks, which carry on after a failure and so still reach this
  // line.
  g_pGameSession = before;
}

TEST_F(OpponentWndTest, TheSelectedSlotsIntelligenceServesThePersonalityPage) {
  // Asked before Make, while there is no screen to read a slot from, the answer is 4.
  EXPECT_EQ(GetSelectedOpponentIntelligence(), 4);
  SetPrefs({{"NumOpponents", 2}, {"Race0Intelligence", 2}, {"Race1Intelligence", 6}},
           {{"Race0Name", "Vorkash Dominion"}, {"Race1Name", "Orvanti League"}});
  Make();
  screen->SelectSlot(1);
  EXPECT_EQ(GetSelectedOpponentIntelligence(), 6);
  SetSelectedOpponentIntelligence(10);
  EXPECT_EQ(screen->SlotIntelligence(1), 10);
  // The new level counts in the mean at once: (2 + 10) / 2 is 6, where it was (2 + 6) / 2 = 4
  // before.
  EXPECT_EQ(screen->DifficultyLevel(), 6);
}

}  // namespace
