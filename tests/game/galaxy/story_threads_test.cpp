// The story generator takes events from three threads at once (the main
// thread, the AI worker and the defection worker) while the main thread
// walks the list: under ThreadSanitizer this shows the one lock holds.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "galaxy/story_log.h"
#include "tests/support/test_support.h"

TEST(StoryGeneratorThreads, RecordsFromThreeThreadsWhileWalked) {
  qvtest::TempFolders folders;
  CStoryGenerator story;
  constexpr LONG kPerThread = 300;
  std::vector<std::thread> recorders;
  for (LONG code : {33, 40, 91})
    recorders.emplace_back([&story, code] {
      for (LONG i = 0; i < kPerThread; ++i) story.Record(code, i, {code}, {i});
    });
  const std::string path = folders.Root() + "/walk.eventlog";
  for (int i = 0; i < 50; ++i) {
    story.FindEvent(91, 0, -1, -1);
    story.FindLastLongValue(40, 0, 0, 40);
    story.GetNewestEvent();
    EXPECT_TRUE(story.SaveEvents(path.c_str()));
  }
  for (std::thread& t : recorders) t.join();
  ASSERT_EQ(story.EventCount(), 3u * kPerThread);
  EXPECT_EQ(story.FindLastLongValue(33, 0, 0, 33), kPerThread - 1);
}
