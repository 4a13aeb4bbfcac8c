/*
 * Checks how the default ports behave when no real interface, battle view, graphics or sound is
 * installed. Prompts and battle requests go into bounded logs shared by the whole process, each
 * with a running total. The tests therefore compare totals or use lower bounds instead of
 * expecting an empty log.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ports/audio_port.h"
#include "ports/battle_port.h"
#include "ports/graphics_port.h"
#include "ports/ui_port.h"

namespace {

TEST(HeadlessPorts, PromptsAreRecordedAndAnsweredAsAnUnattendedGame) {
  DWORD before = 0;
  // Earlier tests may have logged prompts already, so this total is the base for the difference
  // taken below.
  GetHeadlessPromptLog(&before);
  LONG seen = -2;
  PromptRequest war;
  war.section = "Dialog";
  war.key = "StartWar";
  war.onAnswer = [&](LONG answer) { seen = answer; };
  EXPECT_EQ(GetUiPort().Prompt(war), PROMPT_NOT_ANSWERED);
  EXPECT_EQ(seen, -2);  // left unanswered: no action runs

  PromptRequest module;
  module.kind = 9;
  module.headlessAnswer = 3;
  module.onAnswer = [&](LONG answer) { seen = answer; };
  // The headless answer is both returned and passed to onAnswer before Prompt returns.
  EXPECT_EQ(GetUiPort().Prompt(module), 3);
  EXPECT_EQ(seen, 3);

  DWORD after = 0;
  const std::vector<PromptRequest> log = GetHeadlessPromptLog(&after);
  EXPECT_EQ(after - before, 2u);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2].key, "StartWar");
  EXPECT_EQ(log.back().kind, 9);
}

TEST(HeadlessPorts, TheRecordsStayBoundedAndThreadSafe) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 200; ++i) {
        GetBattlePort().Invasion(nullptr, nullptr, i);
        PromptRequest request;
        GetUiPort().Prompt(request);
      }
    });
  }
  // Joining first makes the totals final before they are read.
  for (std::thread& thread : threads) thread.join();
  DWORD total = 0;
  EXPECT_LE(GetHeadlessBattleRequests(&total).size(), 256u);
  // Four threads make 200 requests each. The total goes on counting past the 256 records kept, and
  // earlier requests may raise it above 800.
  EXPECT_GE(total, 800u);
  EXPECT_LE(GetHeadlessPromptLog().size(), 256u);
}

TEST(HeadlessPorts, GraphicsAndSoundAnswerNothing) {
  std::unique_ptr<IShipDamageIndicator> indicator = GetGraphicsPort().CreateDamageIndicator(nullptr);
  ASSERT_NE(indicator, nullptr);
  indicator->Refresh();
  EXPECT_TRUE(GetGraphicsPort().FindResourceFile("Gfx\\Star.png").empty());
  GetAudioPort().Play("Click");
  EXPECT_FALSE(GetAudioPort().IsMusicPlaying());
  EXPECT_FALSE(GetBattlePort().IsViewReady());
}

TEST(HeadlessPorts, InstallingNullRestoresTheDefault) {
  UiPort mine;
  UiPort* previous = InstallUiPort(&mine);
  EXPECT_EQ(&GetUiPort(), &mine);
  // The local port must not stay installed after the test ends, as it is destroyed with it.
  InstallUiPort(nullptr);
  EXPECT_NE(&GetUiPort(), &mine);
  InstallUiPort(previous);
}

}  // namespace
