// The story log writer: each code's paragraph from its "StoryLogs" text, the
// lists built from an event's numbers (bounded by the numbers present), a
// modded text with the wrong conversions refused, and the file beside the
// saves.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "core/string_table.h"
#include "galaxy/story_log.h"
#include "platform/files.h"
#include "tests/support/string_table_scope.h"
#include "tests/support/test_support.h"

namespace {

// A "StoryLogs" table of the texts a case needs, installed for the scope.
class StoryTexts : public qvtest::StringTableScope {
 public:
  explicit StoryTexts(const std::string& entries) : StringTableScope("[TABLEALIAS StoryLogs]\n" + entries) {}
};

CStoryEvent Event(LONG code, LONG turn, std::initializer_list<LONG> players,
                  std::initializer_list<const char*> texts, std::initializer_list<LONG> numbers, LONG x = -1,
                  LONG y = -1) {
  CStoryEvent event(code, turn, x, y);
  for (LONG p : players) event.SetPlayer(p, -1);
  for (const char* t : texts) event.SetString(t, -1);
  for (LONG n : numbers) event.SetLong(n, -1);
  return event;
}

TEST(StoryLogWriter, ParagraphsByCode) {
  StoryTexts texts(
      "[Data_RaceStatus] %d|%d|%s|%s|%s|%s|%s|%d,%d|%d %d %d %d %d %d %d %d\n"
      "[AcceptAlliedWar] %d: %d joins %d for %d\n"
      "[ShipDuelBattle_AttWin] duel %d %d %d %d %d %d [%s] [%s] [%s]\n"
      "[LoneAttackerOnFleetBattle_DefWin] lone %d %d %d %d %d %d [%s] [%s] [%s]\n"
      "[PlanetBeingDefended] over %s\n"
      "[NoPlanetBeginDefended] in space\n"
      "[AttackersShip] ship %d\n"
      "[AttackersFleet] %d ships: %s\n"
      "[DefendersShip] ship %d\n"
      "[DefendersFleet] %d ships: %s\n"
      "[FleetFormed] %d %d %d,%d %d %d/%d %d: %s\n"
      "[RZLawPassed] %d %s %d %d %d\n"
      "[RZLawRaceVote] %d votes %d\n"
      "[ShipChangedOwners] %d %s %d %d %d %d,%d %d\n");
  const struct {
    const char* what;
    CStoryEvent event;
    const char* line;
  } cases[] = {
      {"race status",
       Event(0, 24, {3}, {"Ana", "Empire", "Emp", "Home", "Sol"}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 11}, 5, 6),
       "24|3|Empire|Ana|Emp|Home|Sol|5,6|1 2 3 4 5 6 7 8"},
      {"players in their own order", Event(31, 7, {1, 2, 3}, {}, {}), "7: 1 joins 3 for 2"},
      {"a missing player is -1", Event(31, 7, {1}, {}, {}), "7: 1 joins -1 for -1"},
      // One ship against a fleet of three (7, 9, 12), won by the defender.
      {"lone attacker", Event(72, 9, {1, 2}, {""}, {4, 1, 30, 3, 7, 9, 12}, 10, 11),
       "lone 9 1 2 10 11 4 [in space] [ship 30] [3 ships: 7, 9, 12]"},
      {"duel over a planet", Event(58, 9, {1, 2}, {"Vega"}, {-1, 1, 30, 1, 31}, 10, 11),
       "duel 9 1 2 10 11 -1 [over Vega] [ship 30] [ship 31]"},
      // A hostile event file: counts far beyond the numbers present, and a
      // negative one, list only what is there.
      {"counts beyond the numbers", Event(72, 9, {1, 2}, {""}, {4, 1000, 5}, 0, 0),
       "lone 9 1 2 0 0 4 [in space] [1000 ships: 5] [-1 ships: ]"},
      {"negative count", Event(72, 9, {1, 2}, {""}, {4, -5, 2, 6}, 0, 0),
       "lone 9 1 2 0 0 4 [in space] [-5 ships: ] [2 ships: 6]"},
      // Every member, the last one included, is followed by ", ".
      {"fleet members", Event(114, 3, {1, 2}, {}, {50, 20, 2, 4, 5}, 8, 9), "3 1 8,9 2 20/50 2: 4, 5, "},
      {"fleet count beyond the members", Event(114, 3, {1, 2}, {}, {50, 20, 900, 4}, 8, 9),
       "3 1 8,9 2 20/50 900: 4, "},
      // Three players (the local one first) and four numbers: two votes.
      {"law votes", Event(5, 12, {0, 4, 6}, {"Tariffs"}, {10, 20, 1, 0}),
       "12 Tariffs 10 0 20\n\n4 votes 1\n6 votes 0\n"},
      {"planet class read with the ship text", Event(128, 5, {2}, {"Tor"}, {3, 4, 77}, 1, 2),
       "5 Tor 77 2 1 2,3 4"},
      {"an empty paragraph", Event(122, 5, {2}, {}, {}), ""},
      {"a negative code", Event(-3, 5, {}, {}, {}), ""},
      {"a code above the catalogue", Event(300, 5, {}, {}, {}), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CStoryGenerator::BuildStoryLine(c.event), c.line) << c.what;
}

TEST(StoryLogWriter, ModdedTextWithOtherConversionsIsRefused) {
  // "%s" where the writer passes a number would read a number as a pointer.
  StoryTexts texts("[RaceLeftTheRZ] %s left in week %s\n[RaceDestroyed] gone %d\n");
  EXPECT_EQ(CStoryGenerator::BuildStoryLine(Event(8, 4, {2}, {}, {})), "4 2");
  // Fewer conversions than arguments is a text that tells less.
  EXPECT_EQ(CStoryGenerator::BuildStoryLine(Event(55, 4, {2}, {}, {9})), "gone 4");
  // A key missing from the tables gives the visible error text.
  EXPECT_EQ(CStoryGenerator::BuildStoryLine(Event(14, 4, {2}, {}, {1, 2})), StringTable::NOT_FOUND_TEXT);
}

TEST(StoryLogWriter, FileBesideTheSaves) {
  qvtest::TempFolders folders;
  StoryTexts texts("[Data_GalaxyStatus] %d x %d, %d empires, %d deep, player %d\n");
  CStoryGenerator story;
  // No event: no file.
  story.WriteStoryLog("Game1");
  const std::string logs = folders.User() + "/Story Logs";
  ASSERT_TRUE(plat::CreateFolder(logs));
  story.WriteStoryLog("Game1");
  EXPECT_FALSE(plat::FileExists(logs + "/Game1.storylog"));

  story.RecordGalaxyStatus(5, 4, 0);
  story.AddEvent(std::make_unique<CStoryEvent>(122, 1, -1, -1));
  story.AddEvent(nullptr);
  story.WriteStoryLog("Game1");
  std::string written;
  ASSERT_TRUE(plat::ReadWholeFile(logs + "/Game1.storylog", written));
  EXPECT_EQ(written, "5 x 5, 4 empires, 10 deep, player 0\n\n\n\n");
  // A name with folder steps stays a plain name inside the folder.
  story.WriteStoryLog("../escape");
  EXPECT_FALSE(plat::FileExists(folders.User() + "/escape.storylog"));
  EXPECT_TRUE(plat::FileExists(logs + "/___escape.storylog"));
}

}  // namespace
