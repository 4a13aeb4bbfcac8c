// The answers to the ranking service's end-of-game questions in the
// program, from its own start-up on the recording device, against the
// service's scripted stand-in behind a real client: the outcome posted on
// Yes (by the post process's worker), the ranking screen on No, and the
// service's page for a new character opened only when it is a web address.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/string_table.h"
#include "flow/game_session.h"
#include "platform/debug_output.h"
#include "shell_fixture.h"
#include "tests/shell/omnirank_stand_in.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/shell/omnirank_wnd.h"

namespace {

class ProgramRankingTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    MakeProgramWindows();
    if (HasFatalFailure()) return;
    ASSERT_NE(g_pGameSession, nullptr);
    ASSERT_NE(g_pOmnirankWnd, nullptr);
    client = new COmnirankClient("https://rank.example.invalid/rpc", "agent", folders_.User(),
                                 [this](const std::string&, const std::string&) {
                                   return std::make_unique<qvtest::ScriptedConnection>(server);
                                 });
    server.script["PostGame"] = [](const std::string&) { return qvtest::Ok(""); };
    g_pGameSession->SetAccountClient(client, {[](COmnirankClient* c) { delete c; }, nullptr});
    ASSERT_EQ(client->RefreshOmnirankCharacters({"pilot", "s3cret"}), 0);
    server.requests.clear();
  }
  void TearDown() override {
    plat::SetUrlOpener(nullptr);
    g_pStringTable->SetString("OmnirankURLs", "OmnirankAddCharacter", "");
    ShellFixture::TearDown();
  }
  bool Posted() {
    for (const std::string& method : server.Methods())
      if (method == "PostGame") return true;
    return false;
  }

  qvtest::ScriptedServer server;
  COmnirankClient* client = nullptr;  // the session's
};

// Yes posts the finished game for the account and opens the ranking screen
// when it is in; No opens the ranking screen and posts nothing.
TEST_F(ProgramRankingTest, TheOutcomeQuestionPostsOnYesAndOnlyShowsTheRankingOnNo) {
  for (const int answer : {2, 1}) {
    SCOPED_TRACE(answer == 1 ? "yes" : "no");
    g_pOmnirankWnd->Hide(0);
    g_pGameScreen->Show();
    UIPromptPostGameOutcome();
    ASSERT_NE(dynamic_cast<const CPostGameOutcomeToOmnirank*>(Shown()), nullptr);
    Answer(answer);
    for (int i = 0; i < 500 && answer == 1 && !Posted(); ++i) {
      RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The post's process ends on the main thread: the ranking screen after.
    for (int i = 0; i < 500 && g_pOmnirankWnd->IsHidden(); ++i) {
      RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(Posted(), answer == 1);
    EXPECT_FALSE(g_pOmnirankWnd->IsHidden());
    EXPECT_TRUE(g_pGameScreen->IsHidden());
  }
}

// Yes to making a character opens the service's page for it, and only an
// address of the web: the bundled data names none, and nothing opens.
TEST_F(ProgramRankingTest, MakingACharacterOpensOnlyTheServicesWebPage) {
  std::vector<std::string> opened;
  plat::SetUrlOpener([&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  const struct {
    const char* what;
    const char* address;
    bool opens;
  } cases[] = {{"the bundled data's empty address", "", false},
               {"a program instead of a page", "/usr/bin/xterm", false},
               {"the service's page", "https://rank.example.invalid/add", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    opened.clear();
    g_pStringTable->SetString("OmnirankURLs", "OmnirankAddCharacter", c.address);
    UIPromptCreateOmnirankCharacter();
    ASSERT_NE(dynamic_cast<const CCreateOmnirankCharacter*>(Shown()), nullptr);
    Answer(1);
    EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.address} : std::vector<std::string>{});
  }
}

}  // namespace
