// Story-event records read from a story log: nothing without a story
// generator (a game never has one); with one, every event of the file with
// its lists in file order, replacing what the generator held.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/story_log.h"
#include "tests/support/test_support.h"

TEST(StoryEvents, AreReadOnlyIntoAGenerator) {
  qvtest::TempFolders folders;
  GalaxyScope scope;
  classGalaxy& galaxy = scope.Galaxy();
  const std::string path = folders.WriteFile(
      "story.eventlog",
      "<Events>"
      "<Event><StoryID>7</StoryID><Turn>12</Turn><XPos>3</XPos><YPos>4</YPos>"
      "<PlayerID>2</PlayerID><PlayerID>5x</PlayerID><StringVal>Sol</StringVal><StringVal>Vega</StringVal>"
      "<LongVal>x</LongVal><LongVal>-9</LongVal></Event>"
      "<Event NoParse=\"1\"><StoryID>8</StoryID></Event>"
      "<Event><Turn>1</Turn></Event>"
      "</Events>");
  EXPECT_FALSE(galaxy.DataLoad().ReadStoryEvents(path.c_str()));

  galaxy.DataLoad().SetStoryGenerator(std::make_unique<CStoryGenerator>());
  galaxy.DataLoad().GetStoryGenerator()->AddEvent(std::make_unique<CStoryEvent>(1, 1, 1, 1));
  ASSERT_TRUE(galaxy.DataLoad().ReadStoryEvents(path.c_str()));
  const auto& events = galaxy.DataLoad().GetStoryGenerator()->Events();
  ASSERT_EQ(events.size(), 2u);  // the one held before is gone, NoParse skipped
  const CStoryEvent& first = *events[0];
  EXPECT_EQ(first.m_StoryId, 7);
  EXPECT_EQ(first.m_Turn, 12);
  EXPECT_EQ(first.m_X, 3);
  EXPECT_EQ(first.m_Y, 4);
  EXPECT_EQ(first.m_Players, (std::vector<LONG>{2, 5}));
  EXPECT_EQ(first.m_Strings, (std::vector<std::string>{"Sol", "Vega"}));
  EXPECT_EQ(first.m_Longs, (std::vector<LONG>{0, -9}));
  const CStoryEvent& second = *events[1];
  EXPECT_EQ(second.m_StoryId, -1);
  EXPECT_EQ(second.m_X, -1);
  EXPECT_TRUE(second.m_Players.empty());
}
