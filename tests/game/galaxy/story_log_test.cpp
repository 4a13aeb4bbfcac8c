// Story events and the story generator: the lists' index rule, the 16-bit
// turn and code, the searches, and the event file read back.
#include "galaxy/story_log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_scope.h"
#include "tests/support/test_support.h"

namespace {

struct IndexCase {
  const char* what;
  std::vector<LONG> before;
  LONG index;
  std::vector<LONG> after;
};

TEST(StoryEvent, ListIndexRule) {
  const IndexCase cases[] = {
      {"-1 appends", {7}, -1, {7, 5}},
      {"0 appends too", {7, 8}, 0, {7, 8, 5}},
      {"inside replaces", {7, 8, 9}, 1, {7, 5, 9}},
      {"past the end fills with 0", {}, 3, {0, 0, 0, 5}},
      {"-2 changes nothing", {7}, -2, {7}},
      {"above the bound is refused", {7}, CStoryEvent::kMaxIndex + 1, {7}},
  };
  for (const IndexCase& c : cases) {
    CStoryEvent event(1, 1, -1, -1);
    event.m_Longs = c.before;
    event.SetLong(5, c.index);
    EXPECT_EQ(event.m_Longs, c.after) << c.what;
  }
  CStoryEvent event(1, 1, -1, -1);
  event.SetString("Vega", 2);
  EXPECT_EQ(event.m_Strings, (std::vector<std::string>{"", "", "Vega"}));
  EXPECT_EQ(event.GetString(7), "");
  EXPECT_EQ(event.GetLong(static_cast<ULONG>(-1)), -1);
  EXPECT_EQ(event.GetPlayer(0), -1);
}

TEST(StoryEvent, SixteenBitFieldsAndPlayers) {
  const struct {
    LONG given;
    LONG read;
  } cases[] = {{200, 200}, {40000, -25536}, {-1, -1}, {65536 + 3, 3}};
  for (const auto& c : cases) {
    CStoryEvent event(c.given, c.given, 0, 0);
    EXPECT_EQ(event.GetStoryId(), c.read) << c.given;
    EXPECT_EQ(event.GetTurn(), c.read) << c.given;
    event.SetStoryId(1);
    event.SetTurn(c.given);
    EXPECT_EQ(event.GetTurn(), c.read) << c.given;
  }
  CStoryEvent event(1, 1, -1, -1);
  event.AddPlayerUnique(4, true);
  event.AddPlayerUnique(4, true);
  EXPECT_EQ(event.GetPlayerCount(), 1);
  event.AddPlayerUnique(4, false);
  event.SetPlayer(65535, -1);  // kept as its 16-bit value
  EXPECT_EQ(event.m_Players, (std::vector<LONG>{4, 4, -1}));
  EXPECT_TRUE(event.HasPlayer(4));
  EXPECT_FALSE(event.HasPlayer(5));
}

// Events 0..4: codes 10, 11, 10, 12, 10 with first players 1, 2, 3, none, 1;
// each code-10 event has the number 100 + position at index 1 and a text.
std::unique_ptr<CStoryGenerator> FiveEvents() {
  auto story = std::make_unique<CStoryGenerator>();
  const LONG codes[] = {10, 11, 10, 12, 10};
  const LONG players[] = {1, 2, 3, -1, 1};
  for (LONG i = 0; i < 5; ++i) {
    auto event = std::make_unique<CStoryEvent>(codes[i], i, -1, -1);
    if (players[i] != -1) event->SetPlayer(players[i], -1);
    if (codes[i] == 10) {
      event->SetLong(100 + i, 1);
      event->SetString(i == 0 ? "" : "text" + std::to_string(i), -1);
    }
    story->AddEvent(std::move(event));
  }
  story->AddEvent(nullptr);
  return story;
}

TEST(StoryGenerator, FindMatchesCodeAndFirstPlayerWithinTheLimit) {
  const auto story = FiveEvents();
  ASSERT_EQ(story->EventCount(), 5u);
  const struct {
    LONG code, start, player, limit;
    LONG turn;  // of the event found, -1 for none
  } cases[] = {
      {10, 0, -1, -1, 0}, {10, 1, -1, -1, 2}, {10, 1, 1, -1, 4}, {12, 0, -1, -1, 3},
      {12, 0, 3, -1, -1},                    // a player matches only the first player
      {11, 0, -1, 0, -1},                    // limit 0 examines only the first event
      {11, 0, -1, 1, 1},  {10, 1, 1, 1, -1},  // two misses exceed a limit of 1
      {10, -1, -1, -1, -1},                  // a negative start finds nothing
      {10, 5, -1, -1, -1}, {99, 0, -1, -1, -1},
  };
  for (const auto& c : cases) {
    const CStoryEvent* found = story->FindEvent(c.code, c.start, c.player, c.limit);
    EXPECT_EQ(found != nullptr ? found->GetTurn() : -1, c.turn)
        << c.code << " from " << c.start << " player " << c.player << " limit " << c.limit;
  }
  EXPECT_EQ(story->FindLastEvent(10, 0, 3)->GetTurn(), 2);
  EXPECT_EQ(story->GetNewestEvent()->GetTurn(), 4);
  EXPECT_EQ(story->GetEvent(5), nullptr);
  EXPECT_EQ(story->FindLongValue(10, 1, 1, -1), 102);
  EXPECT_EQ(story->FindLastLongValue(10, 1, 0, -1), 104);
  EXPECT_EQ(story->FindLongValue(10, 0, 0, -1), 0);  // the number 0 at index 0
  EXPECT_EQ(story->FindLastLongValue(12, 0, 0, -1), -1);  // the match lacks it
  EXPECT_EQ(story->FindLastLongValue(99, 0, 0, -1), 0);
  EXPECT_EQ(story->FindStringValue(10, 0, 0, 1), "text4");  // event 0's text is empty
  EXPECT_EQ(story->FindLastStringValue(10, 0, 0, -1), "text4");
  EXPECT_EQ(CStoryGenerator().FindLastLongValue(10, 0, 0, -1), 0);
  EXPECT_EQ(CStoryGenerator().GetNewestEvent(), nullptr);
}

TEST(StoryGenerator, EventFileReadsBack) {
  qvtest::TempFolders folders;
  GalaxyScope scope;
  classGalaxy& galaxy = scope.Galaxy();
  galaxy.DataLoad().SetStoryGenerator(std::make_unique<CStoryGenerator>());
  CStoryGenerator& story = *galaxy.DataLoad().GetStoryGenerator();
  auto placed = std::make_unique<CStoryEvent>(86, 40000, 12, 7);
  placed->SetPlayer(3, -1);
  placed->SetPlayer(35, -1);
  placed->SetString("", -1);  // an empty text does not come back
  placed->SetString("Vega <b>&", -1);
  placed->SetLong(-9, -1);
  placed->SetLong(123456789, -1);
  story.AddEvent(std::move(placed));
  story.RecordPlayerEvent(125, 9, -1);
  const std::string path = folders.Root() + "/story.eventlog";
  ASSERT_TRUE(story.SaveEvents(path.c_str()));
  EXPECT_FALSE(story.SaveEvents((folders.Root() + "/missing/story.eventlog").c_str()));

  ASSERT_TRUE(galaxy.DataLoad().ReadStoryEvents(path.c_str()));
  ASSERT_EQ(story.EventCount(), 2u);
  const CStoryEvent& first = *story.GetEvent(0);
  EXPECT_EQ(first.GetStoryId(), 86);
  EXPECT_EQ(first.GetTurn(), -25536);
  EXPECT_EQ(first.GetX(), 12);
  EXPECT_EQ(first.GetY(), 7);
  EXPECT_EQ(first.m_Players, (std::vector<LONG>{3, 35}));
  EXPECT_EQ(first.m_Strings, (std::vector<std::string>{"Vega <b>&"}));
  EXPECT_EQ(first.m_Longs, (std::vector<LONG>{-9, 123456789}));
  const CStoryEvent& second = *story.GetEvent(1);
  EXPECT_EQ(second.GetStoryId(), 125);
  EXPECT_EQ(second.GetX(), -1);
  EXPECT_EQ(second.GetY(), -1);
  EXPECT_EQ(second.GetPlayerCount(), 0);

  // An empty list writes an empty root and reads back empty.
  story.ClearEvents();
  ASSERT_TRUE(story.SaveEvents(path.c_str()));
  story.RecordPlayerEvent(125, 9, 1);
  ASSERT_TRUE(galaxy.DataLoad().ReadStoryEvents(path.c_str()));
  EXPECT_EQ(story.EventCount(), 0u);

  // A broken or missing file is a failed load, with the list emptied.
  const std::string broken = folders.WriteFile("broken.eventlog", "<Events><Event><StoryID>1</Sto");
  for (const std::string& bad : {broken, folders.Root() + "/none.eventlog"}) {
    story.RecordPlayerEvent(125, 9, 1);
    EXPECT_FALSE(galaxy.DataLoad().ReadStoryEvents(bad.c_str())) << bad;
    EXPECT_EQ(story.EventCount(), 0u) << bad;
  }
}

}  // namespace
