// The AI test run's options on the shell's command line: the runner's
// ranges, a value each, WORKERS ahead of W.
#include "shell/observer_run.h"

#include <gtest/gtest.h>

#include <string>

#include "core/command_line.h"

namespace {

// Every case takes this path: the options are chained into a list, ParseCommandLine goes over the
// text with it, and ReadObserverRunOptions builds the result from switches. The list is deleted
// before that last step, so whatever parsing found has to be in switches by then.
bool ReadRun(const char* commandLine, AiRunOptions& options, std::string& error) {
  CommandLineSwitches switches;
  KXLinkedList* head = nullptr;
  AddShellCommandLineOptions(switches, head);
  ParseCommandLine(static_cast<CommandLineOption*>(head), commandLine, 0);
  head->DeleteChain();
  return ReadObserverRunOptions(switches, options, error);
}

}  // namespace

TEST(ObserverRunOptions, TakeTheRunnersRangesAndKeepItsDefaults) {
  AiRunOptions options;
  std::string error;
  // With -W standing just before -WORKERS, matching by the short name alone would lose the word
  // threaded. The numbers sit on the ends of their ranges: 5, 13, 9999 and 12 are the highest
  // values, seed 0 the lowest.
  ASSERT_TRUE(ReadRun("-AITEST -W -WORKERS threaded -SIZE 5 -EMPIRES 13 -SEED 0 -TURNS 9999 -VIEW 12", options,
                      error))
      << error;
  EXPECT_EQ(options.workers, AIWorkerMode::Threaded);
  EXPECT_EQ(options.size, 5);
  EXPECT_EQ(options.empires, 13);
  EXPECT_EQ(options.seed, 0);
  EXPECT_EQ(options.turns, 9999);
  EXPECT_EQ(options.view, 12);

  AiRunOptions defaults;
  ASSERT_TRUE(ReadRun("-AITEST -SEED 7", defaults, error)) << error;
  EXPECT_EQ(defaults.size, 1);
  EXPECT_EQ(defaults.empires, 4);
  EXPECT_EQ(defaults.seed, 7);
  EXPECT_EQ(defaults.turns, 100);
  EXPECT_EQ(defaults.workers, AIWorkerMode::Synchronous);
  // -1 lies outside 0..12, so a view that was not given cannot be mistaken for view 0.
  EXPECT_EQ(defaults.view, -1);
  // The surrenders are on, as aigame plays its games.
  EXPECT_EQ(defaults.gameOptions[4], 1);
}

TEST(ObserverRunOptions, RefuseValuesTheRunnerWouldRefuse) {
  // A switch never serves as the value of the one before it: in "-SIZE -TURNS 5" the size is empty
  // and is refused, instead of falling back to the default 1. "12x" shows that a number must fill
  // the whole value.
  const struct {
    const char* commandLine;
    const char* error;
  } cases[] = {
      {"-SIZE 6", "bad value for -SIZE: \"6\" (0..5)"},
      {"-EMPIRES 1", "bad value for -EMPIRES: \"1\" (2..13)"},
      {"-EMPIRES 14", "bad value for -EMPIRES: \"14\" (2..13)"},
      {"-TURNS 0", "bad value for -TURNS: \"0\" (1..9999)"},
      {"-TURNS 10000", "bad value for -TURNS: \"10000\" (1..9999)"},
      {"-SEED 12x", "bad value for -SEED: \"12x\" (0..2147483647)"},
      {"-VIEW 13", "bad value for -VIEW: \"13\" (0..12)"},
      {"-SIZE -TURNS 5", "bad value for -SIZE: \"\" (0..5)"},
      {"-WORKERS fast", "bad value for -WORKERS: \"fast\" (sync or threaded)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commandLine);
    AiRunOptions options;
    std::string error;
    EXPECT_FALSE(ReadRun(c.commandLine, options, error));
    EXPECT_EQ(error, c.error);
  }
}
