// The model's prompts through the screens' port: AI-test mode answers as
// the headless runner does, a prompt shows the text of its key's builder,
// Yes and No reach the model's answer as 1 and 0, and a prompt about a ship
// destroyed before the answer is dropped.
#include "ui/screens/game/war_prompts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/game_types.h"
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/screens_ui_port.h"

namespace {

constexpr LONG kLocal = 0;
constexpr LONG kOther = 1;

class ModelPromptsTest : public ::testing::Test {
 protected:
  ModelPromptsTest() : port(display, nullptr) {
    g_pPopupManager = &manager;
    port.SetPromptDisplay(&prompts);
    // Kind 10 opens into a recorder that keeps the record for the test.
    manager.RegisterKind(10, [this](PopupRequest& r) -> MWin* {
      shown.push_back(r.pMessage);
      r.pMessage = nullptr;
      return nullptr;
    });
  }
  ~ModelPromptsTest() override {
    for (CMessageData* record : shown) delete record;
    manager.Clear(0);
    g_pPopupManager = nullptr;
  }
  // Every queued request opened; the records shown so far.
  void OpenAll() {
    while (manager.QueuedCount() > 0) manager.Update();
  }
  PromptRequest Ask(const char* key, QVObject* subject, QVObject* other, std::vector<LONG>* answers) {
    PromptRequest request;
    request.section = "Dialog";
    request.key = key;
    request.subject = subject;
    request.other = other;
    if (answers != nullptr) request.onAnswer = [answers](LONG a) { answers->push_back(a); };
    return request;
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  CPopupManager manager;
  ScreensDisplay display;
  CScreensPrompts prompts;
  ScreensUiPort port;
  std::vector<CMessageData*> shown;
};

TEST_F(ModelPromptsTest, YesIsOneNoIsZeroAndTheTextIsTheKeysBuilders) {
  classStarShip* ship = world.Ship(world.warship, 5, 5, kLocal, "Arrow");
  classStarShip* target = world.Ship(world.warship, 6, 5, kOther, "Dart");
  std::vector<LONG> answers;
  EXPECT_EQ(port.Prompt(Ask("StartWar", ship, target, &answers)), PROMPT_NOT_ANSWERED);
  port.Prompt(Ask("StartWar", ship, target, &answers));
  EXPECT_TRUE(answers.empty()) << "the answer waits for the player";
  OpenAll();
  ASSERT_EQ(shown.size(), 2u);
  std::string expected;
  FormatTableText(expected, g_pStringTable->GetString("Dialog", "StartWar"), "%s %s %s %s", "Arrow", "Dart",
                  world.ai->m_DisplayName.c_str(), world.local->m_DisplayName.c_str());
  EXPECT_EQ(shown[0]->strText, expected);
  EXPECT_NE(expected.find("Dart"), std::string::npos) << expected;
  EXPECT_EQ(shown[0]->bYesNo, 1);
  shown[0]->OnResult(nullptr, 1);
  shown[1]->OnResult(nullptr, 2);
  EXPECT_EQ(answers, (std::vector<LONG>{1, 0}));
}

TEST_F(ModelPromptsTest, AKeyWithoutABuilderShowsItsTextAndDoneWithoutAnAnswer) {
  PromptRequest request = Ask("SomethingElse", nullptr, nullptr, nullptr);
  request.text = "Composed by the model";
  port.Prompt(request);
  request.text.clear();
  request.key = "UpgradeStarbase";
  port.Prompt(request);
  OpenAll();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0]->strText, "Composed by the model");
  EXPECT_EQ(shown[0]->bYesNo, 0);
  EXPECT_EQ(shown[1]->strText, g_pStringTable->GetString("Dialog", "UpgradeStarbase"));
}

TEST_F(ModelPromptsTest, APromptAboutAShipDestroyedBeforeTheAnswerIsDropped) {
  classStarShip* ship = world.Ship(world.warship, 5, 5, kLocal, "Arrow");
  classStarShip* target = world.Ship(world.warship, 6, 5, kOther, "Dart");
  std::vector<LONG> answers;
  // One opened before the ship went, one still queued.
  port.Prompt(Ask("StartWar", ship, target, &answers));
  manager.Update();
  port.Prompt(Ask("StartWar", ship, target, &answers));
  port.ForgetObject(target);
  display.ForgetObject(target);
  manager.ForgetObject(target);
  target->Destroy(0);
  OpenAll();
  ASSERT_EQ(shown.size(), 1u) << "the queued prompt went with the ship";
  shown[0]->OnResult(nullptr, 1);
  EXPECT_TRUE(answers.empty());
}

TEST_F(ModelPromptsTest, InAITestModeEveryPromptIsAnsweredAtOnceAsTheHeadlessDefaultAnswers) {
  classStarShip* ship = world.Ship(world.warship, 5, 5, kLocal, "Arrow");
  std::vector<LONG> answers;
  const bool before = g_bAITestMode;
  g_bAITestMode = true;
  PromptRequest yes = Ask("UpgradeStarbase", ship, nullptr, &answers);
  yes.headlessAnswer = 1;
  EXPECT_EQ(port.Prompt(yes), 1);
  PromptRequest unanswered = Ask("StartWar", ship, nullptr, &answers);
  EXPECT_EQ(port.Prompt(unanswered), PROMPT_NOT_ANSWERED);
  PromptRequest module = Ask("", ship, nullptr, &answers);
  module.kind = 9;
  module.headlessAnswer = 4;
  EXPECT_EQ(port.Prompt(module), 4);
  g_bAITestMode = before;
  EXPECT_EQ(answers, (std::vector<LONG>{1, 4}));
  EXPECT_EQ(manager.QueuedCount(), 0u);
}

TEST_F(ModelPromptsTest, AFleetWindowPromptWithoutItsWindowTakesTheHeadlessAnswer) {
  classStarShip* ship = world.Ship(world.station, 5, 5, kLocal, "Builder");
  classStarShip* base = world.Starbase(0, 6, 5, kLocal);
  std::vector<LONG> answers;
  PromptRequest module = Ask("", ship, base, &answers);
  module.kind = 9;
  module.headlessAnswer = 2;
  port.Prompt(module);
  EXPECT_EQ(answers, std::vector<LONG>{2});
  EXPECT_EQ(manager.QueuedCount(), 0u);
  // Once the starbase window opens kind 9 the prompt is its.
  prompts.SetKindOpened(9, true);
  port.Prompt(module);
  EXPECT_EQ(manager.QueuedKinds(), std::vector<int>{9});
}

TEST_F(ModelPromptsTest, TheScrappingPromptScrapsTheShipsStillThere) {
  classStarShip* a = world.Ship(world.warship, 5, 5, kLocal, "A");
  classStarShip* b = world.Ship(world.warship, 6, 5, kLocal, "B");
  PromptRequest request = Ask("DeleteMultipleShips", nullptr, nullptr, nullptr);
  request.kind = 10;
  request.text = "Scrap A and B?";
  request.ships = {a->GetIndex(), b->GetIndex()};
  port.Prompt(request);
  b->Destroy(0);
  OpenAll();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->strText, "Scrap A and B?");
  const LONG start = world.local->GetTreasury();
  shown[0]->OnResult(nullptr, 1);
  EXPECT_TRUE(a->IsRemoved());
  EXPECT_EQ(world.local->GetTreasury(), start + a->GetCost() / 4);
}

// The newest message in the empire's slots (stored in the first free one).
const ONNMessage& Newest(const classCivilization& civ) {
  static const ONNMessage none;
  const ONNMessage* newest = &none;
  for (int i = 0; i < classCivilization::NUM_MESSAGE_SLOTS; ++i)
    if (const ONNMessage* m = civ.GetMessageSlot(i); m != nullptr && m->m_InUse != 0) newest = m;
  return *newest;
}

TEST_F(ModelPromptsTest, WarNewsInTheLocalEmpiresView) {
  classCivilization* third = world.World().AddEmpire(2);
  third->m_Logo = "Gfx\\ThirdLogo.png";
  world.ai->m_Logo = "Gfx\\AiLogo.png";
  const DWORD before = world.local->GetQueuedMessageCount();
  // Two other empires: one war message naming the aggressor's slot.
  port.QueueRelationNews("OtherDeclareWar", kOther, 2);
  ASSERT_EQ(world.local->GetQueuedMessageCount(), before + 1);
  const ONNMessage& other = Newest(*world.local);
  EXPECT_EQ(other.m_Kind, 18);
  EXPECT_EQ(other.m_Object, kOther);
  EXPECT_STREQ(other.m_Picture, "Gfx\\AiLogo.png");
  // Our own declaration: the victim's logo and slot.
  port.QueueRelationNews("WeDeclareWar", kLocal, 2);
  const ONNMessage& ours = Newest(*world.local);
  EXPECT_EQ(ours.m_Kind, 18);
  EXPECT_EQ(ours.m_Object, 2);
  EXPECT_STREQ(ours.m_Picture, "Gfx\\ThirdLogo.png");
  std::string expected;
  FormatTableText(expected, g_pStringTable->GetString("RelationNews", "WeDeclareWar"), "%s %s",
                  world.local->m_DisplayName.c_str(), third->m_DisplayName.c_str());
  EXPECT_STREQ(ours.m_Headline, expected.c_str());
  // A peace is kind 19; an alliance's news is a message box.
  port.QueueRelationNews("TheyMakePeace", 2, kLocal);
  EXPECT_EQ(Newest(*world.local).m_Kind, 19);
  port.QueueRelationNews("AllianceTriggeredWar", 2, kOther);
  OpenAll();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_STREQ(shown[0]->szPicture, "Gfx\\ThirdLogo.png");
}

}  // namespace
