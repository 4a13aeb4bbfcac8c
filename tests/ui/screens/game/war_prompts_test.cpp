// The model's prompts through the screens' port: AI-test mode answers as
// the headless runner does, a prompt shows the text of its key's builder,
// Yes and No reach the model's answer as 1 and 0, and a prompt about a ship
// destroyed before the answer is dropped.
#include "ui/screens/game/war_prompts.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/game_types.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_treasury.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_registries.h"
#include "objects/colony.h"
#include "objects/encounter_rules.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "objects/start_war.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/message_windows.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/screens_ui_port.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

// The tests send prompts through a ScreensUiPort into a CPopupManager queue whose kind 10 opens
// into a recorder instead of a window. Prompt queues a request, OpenAll opens it, and the test
// then plays the player by calling OnResult on the recorded message: 1 for Yes, 2 for No. Some
// tests call the port directly; others install it with InstallUiPort, so that calls made by the
// model reach it, and put the previous port back afterwards. One test replaces the recorder with a
// real message box and clicks its buttons.
constexpr LONG kLocal = 0;
// The slot of world.ai: the news test expects that empire's logo for it. Tests that need a third
// empire add it at slot 2.
constexpr LONG kOther = 1;

class ModelPromptsTest : public ::testing::Test {
 protected:
  // The port is built from display, so display must stay declared above port: members are
  // constructed in declaration order. The null second argument is where the defection test passes
  // a function that collects posted work.
  ModelPromptsTest() : port(display, nullptr) {
    g_pPopupManager = &manager;
    port.SetPromptDisplay(&prompts);
    // Kind 10 opens into a recorder that keeps the record for the test.
    manager.RegisterKind(10, [this](PopupRequest& r) -> MWin* {
      // Taking the pointer and clearing the request's field moves the record to the fixture, which
      // becomes the one to delete it.
      shown.push_back(r.pMessage);
      r.pMessage = nullptr;
      // No window is returned, so the request does not stay current; OpenAll relies on this to
      // empty the queue.
      return nullptr;
    });
  }
  ~ModelPromptsTest() override {
    // Records live until here, so a test may answer one or read its text long after its popup was
    // opened.
    for (CMessageData* record : shown) delete record;
    manager.Clear(0);
    // The manager is a member and is destroyed after this body, so the global must stop pointing
    // at it first.
    g_pPopupManager = nullptr;
  }
  // Every queued request opened; the records shown so far.
  void OpenAll() {
    while (manager.QueuedCount() > 0) manager.Update();
  }
  // Builds a request but does not send it, and leaves kind, text, ships and headlessAnswer at
  // their defaults for the test to fill in.
  PromptRequest Ask(const char* key, QVObject* subject, QVObject* other, std::vector<LONG>* answers) {
    PromptRequest request;
    request.section = "Dialog";
    request.key = key;
    request.subject = subject;
    request.other = other;
    // The callback keeps the bare pointer, so the vector must outlive the answer. With a null
    // pointer the request has no callback at all.
    if (answers != nullptr) request.onAnswer = [answers](LONG a) { answers->push_back(a); };
    return request;
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  CPopupManager manager;
  ScreensDisplay display;
  CScreensPrompts prompts;
  ScreensUiPort port;
  // Kind 10 records in the order they were opened. The list only grows during a test, so later
  // steps use higher indexes.
  std::vector<CMessageData*> shown;
};

TEST_F(ModelPromptsTest, YesIsOneNoIsZeroAndTheTextIsTheKeysBuilders) {
  classStarShip* ship = world.Ship(world.warship, 5, 5, kLocal, "Arrow");
  classStarShip* target = world.Ship(world.warship, 6, 5, kOther, "Dart");
  std::vector<LONG> answers;
  // The call returns at once with no answer; the player's choice comes later through onAnswer.
  EXPECT_EQ(port.Prompt(Ask("StartWar", ship, target, &answers)), PROMPT_NOT_ANSWERED);
  // A second identical request gives each of the two answers a record of its own.
  port.Prompt(Ask("StartWar", ship, target, &answers));
  EXPECT_TRUE(answers.empty()) << "the answer waits for the player";
  OpenAll();
  ASSERT_EQ(shown.size(), 2u);
  std::string expected;
  FormatTableText(expected, g_pStringTable->GetString("Dialog", "StartWar"), "%s %s %s %s", "Arrow", "Dart",
                  world.ai->Banner().m_DisplayName.c_str(), world.local->Banner().m_DisplayName.c_str());
  EXPECT_EQ(shown[0]->strText, expected);
  // If the table text held no placeholders, both sides could match without naming either ship;
  // finding the target's name rules that out.
  EXPECT_NE(expected.find("Dart"), std::string::npos) << expected;
  EXPECT_EQ(shown[0]->bYesNo, 1);
  shown[0]->OnResult(nullptr, 1);
  // The box reports its second button as 2, and the port passes that on as 0, so results 1 and 2
  // become the answers 1 and 0.
  shown[1]->OnResult(nullptr, 2);
  EXPECT_EQ(answers, (std::vector<LONG>{1, 0}));
}

TEST_F(ModelPromptsTest, AKeyWithoutABuilderShowsItsTextAndDoneWithoutAnAnswer) {
  PromptRequest request = Ask("SomethingElse", nullptr, nullptr, nullptr);
  request.text = "Composed by the model";
  port.Prompt(request);
  // With the text cleared and neither ship given, this key falls back to its plain table string.
  // The starbase test at the end gives both objects and gets the composed text.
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
  // This opens the first prompt, so its record is already in shown when the ship goes, while the
  // second is still waiting in the queue.
  manager.Update();
  port.Prompt(Ask("StartWar", ship, target, &answers));
  // Port, display and manager are each told to forget the ship before Destroy runs.
  port.ForgetObject(target);
  display.ForgetObject(target);
  manager.ForgetObject(target);
  target->Destroy(0);
  OpenAll();
  ASSERT_EQ(shown.size(), 1u) << "the queued prompt went with the ship";
  // The opened record outlives the ship, but its Yes must no longer reach the callback.
  shown[0]->OnResult(nullptr, 1);
  EXPECT_TRUE(answers.empty());
}

TEST_F(ModelPromptsTest, InAITestModeEveryPromptIsAnsweredAtOnceAsTheHeadlessDefaultAnswers) {
  classStarShip* ship = world.Ship(world.warship, 5, 5, kLocal, "Arrow");
  std::vector<LONG> answers;
  // The flag is global and outlives the fixture, so its value is kept and put back before the
  // final checks.
  const bool before = g_bAITestMode;
  g_bAITestMode = true;
  PromptRequest yes = Ask("UpgradeStarbase", ship, nullptr, &answers);
  // In this mode headlessAnswer is both returned by Prompt and handed to onAnswer, without a
  // record being opened.
  yes.headlessAnswer = 1;
  EXPECT_EQ(port.Prompt(yes), 1);
  // No headlessAnswer is set here, so the callback is not run; that is why the final list is 1, 4
  // with no entry for this request.
  PromptRequest unanswered = Ask("StartWar", ship, nullptr, &answers);
  EXPECT_EQ(port.Prompt(unanswered), PROMPT_NOT_ANSWERED);
  PromptRequest module = Ask("", ship, nullptr, &answers);
  module.kind = 9;
  // A module choice is not reduced to Yes or No: the 4 comes back as 4.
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
  // AI-test mode is not switched on here; the answer 2 is given at once because kind 9 has not
  // been marked as opened by a window.
  module.headlessAnswer = 2;
  port.Prompt(module);
  EXPECT_EQ(answers, std::vector<LONG>{2});
  EXPECT_EQ(manager.QueuedCount(), 0u);
  // Once the starbase window opens kind 9 the prompt is its.
  prompts.SetKindOpened(9, true);
  port.Prompt(module);
  // The same request now waits in the queue, where before it was answered on the spot.
  EXPECT_EQ(manager.QueuedKinds(), std::vector<int>{9});
}

TEST_F(ModelPromptsTest, TheScrappingPromptScrapsTheShipsStillThere) {
  classStarShip* a = world.Ship(world.warship, 5, 5, kLocal, "A");
  classStarShip* b = world.Ship(world.warship, 6, 5, kLocal, "B");
  PromptRequest request = Ask("DeleteMultipleShips", nullptr, nullptr, nullptr);
  request.kind = 10;
  request.text = "Scrap A and B?";
  // The request carries ship indexes rather than pointers, so the answer has to look the ships up
  // again and can pass over one that has gone.
  request.ships = {a->GetIndex(), b->GetIndex()};
  port.Prompt(request);
  // B goes between the asking and the opening. The prompt still opens with its original text, and
  // the Yes then applies to A alone.
  b->Destroy(0);
  OpenAll();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->strText, "Scrap A and B?");
  // Read after B's destruction and just before the answer, so the difference measured below comes
  // from the scrapping only.
  const LONG start = world.local->Treasury().GetTreasury();
  shown[0]->OnResult(nullptr, 1);
  EXPECT_TRUE(a->IsRemoved());
  // The refund is a quarter of A's cost; nothing is paid for B. A can still be read here although
  // it is marked removed.
  EXPECT_EQ(world.local->Treasury().GetTreasury(), start + a->GetCost() / 4);
}

TEST_F(ModelPromptsTest, NoToHonouringAnAllianceBreaksItThroughTheMessageBox) {
  classCivilization* victim = world.World().AddEmpire(2);
  // The alliance is set on both sides, since each empire keeps its own relation to the other.
  world.local->Relations().SetRelation(2, classCivilization::RELATION_ALLIED);
  victim->Relations().SetRelation(kLocal, classCivilization::RELATION_ALLIED);
  UiPort* previous = InstallUiPort(&port);
  world.ai->Relations().DeclareWar(2);  // the model asks the local player, the ally
  // The question is already queued in the fixture's manager, so the previous port can return
  // before it is opened and answered.
  InstallUiPort(previous);
  OpenAll();
  ASSERT_EQ(shown.size(), 1u);
  std::string expected;
  FormatTableText(expected, g_pStringTable->GetString("Dialog", "HumanHonorAlliance"), "%s %s",
                  world.ai->Banner().m_DisplayName.c_str(), victim->Banner().m_DisplayName.c_str());
  EXPECT_EQ(shown[0]->strText, expected);
  EXPECT_EQ(shown[0]->bYesNo, 1);
  shown[0]->OnResult(nullptr, 2);  // No
  EXPECT_EQ(world.local->Relations().GetRelation(2), classCivilization::RELATION_ALLIANCE_BROKEN);
  // Refusing ends the alliance with slot 2 but must not draw the local empire into war with the
  // aggressor.
  EXPECT_NE(world.local->Relations().GetRelation(kOther), classCivilization::RELATION_WAR);
}

// The newest message in the empire's slots (stored in the first free one).
const ONNMessage& Newest(const classCivilization& civ) {
  // Stands in when no slot is in use, so the returned reference is valid even then; being static,
  // it outlives the call.
  static const ONNMessage none;
  const ONNMessage* newest = &none;
  // The last slot in use wins: with slots 0 and 1 filled, slot 1 is returned. This is the newest
  // message only while no earlier slot has been freed, because a freed one would be filled first.
  for (int i = 0; i < classCivilization::NUM_MESSAGE_SLOTS; ++i)
    if (const ONNMessage* m = civ.Messages().GetMessageSlot(i); m != nullptr && m->m_InUse != 0) newest = m;
  return *newest;
}

TEST_F(ModelPromptsTest, WarNewsInTheLocalEmpiresView) {
  classCivilization* third = world.World().AddEmpire(2);
  third->Banner().m_Logo = "Gfx\\ThirdLogo.png";
  world.ai->Banner().m_Logo = "Gfx\\AiLogo.png";
  // The count is compared as a difference, so messages already queued for the empire do not
  // matter.
  const DWORD before = world.local->Messages().GetQueuedMessageCount();
  // Two other empires: one war message naming the aggressor's slot.
  port.QueueRelationNews("OtherDeclareWar", kOther, 2);
  ASSERT_EQ(world.local->Messages().GetQueuedMessageCount(), before + 1);
  const ONNMessage& other = Newest(*world.local);
  EXPECT_EQ(other.m_Kind, 18);
  // As an onlooker, the local empire gets the aggressor's slot; for its own declaration below it
  // gets the victim's, 2.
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
                  world.local->Banner().m_DisplayName.c_str(), third->Banner().m_DisplayName.c_str());
  EXPECT_STREQ(ours.m_Headline, expected.c_str());
  // A peace is kind 19; an alliance's news is a message box.
  port.QueueRelationNews("TheyMakePeace", 2, kLocal);
  EXPECT_EQ(Newest(*world.local).m_Kind, 19);
  port.QueueRelationNews("AllianceTriggeredWar", 2, kOther);
  OpenAll();
  ASSERT_EQ(shown.size(), 1u);
  // The picture is the logo of slot 2, the first empire passed to the call.
  EXPECT_STREQ(shown[0]->szPicture, "Gfx\\ThirdLogo.png");
}

TEST_F(ModelPromptsTest, TheWarPromptsAnswerThroughTheMessageBox) {
  classStarShip* ship = world.Ship(world.warship, 5, 5, kLocal, "Arrow");
  classStarShip* target = world.Ship(world.warship, 6, 5, kOther, "Dart");
  world.local->Relations().SetRelation(kOther, classCivilization::RELATION_PEACE_MADE);
  world.ai->Relations().SetRelation(kLocal, classCivilization::RELATION_PEACE_MADE);
  UiPort* previous = InstallUiPort(&port);

  // No: peace stays, the orders go.
  ship->m_pTargetShip = target;
  UIPromptStartWar(ship, target);
  OpenAll();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->bYesNo, 1);
  shown[0]->OnResult(nullptr, 2);
  EXPECT_NE(world.local->Relations().GetRelation(kOther), classCivilization::RELATION_WAR);
  EXPECT_FALSE(ship->HasOrders());

  // Yes under a government that votes: the war vote opens, no war yet.
  world.local->Elections().m_Government = 1;
  UIPromptStartWar(ship, target);
  OpenAll();
  ASSERT_EQ(shown.size(), 2u);
  shown[1]->OnResult(nullptr, 1);
  EXPECT_NE(world.local->Relations().GetRelation(kOther), classCivilization::RELATION_WAR);
  // Kind 29 is the war vote. This test registers no opener for it and only checks that it was
  // queued.
  EXPECT_EQ(manager.QueuedKinds(), std::vector<int>{29});
  // Drops the vote, which would otherwise still be queued when the next question is asked.
  manager.Clear(0);

  // Yes under government 0: war.
  world.local->Elections().m_Government = 0;
  UIPromptStartWar(ship, target);
  OpenAll();
  ASSERT_EQ(shown.size(), 3u);
  shown[2]->OnResult(nullptr, 1);
  EXPECT_EQ(world.local->Relations().GetRelation(kOther), classCivilization::RELATION_WAR);
  InstallUiPort(previous);
}

// Input replay on the shipped message box: the model's own start-war
// question, answered by the player's clicks ("Yes" is the box's left
// button, "No" its right one).
TEST_F(ModelPromptsTest, TheModelsWarQuestionAnsweredByClicksOnTheMessageBox) {
  qvtest::WindowHarness harness;
  auto* box = new CMessageBoxWnd(harness.root());
  // Registering the real box takes kind 10 over from the fixture's recorder, so nothing reaches
  // shown in this test.
  RegisterMessageWindows(manager, box, nullptr, nullptr);
  auto click = [&](const char* objId) {
    MWin* button = box->GetFieldWindow(box->GetFieldId(objId));
    // A failed ASSERT leaves only this lambda, not the test, so the steps after a failed click
    // still run.
    ASSERT_NE(button, nullptr) << objId;
    ASSERT_FALSE(button->IsHidden()) << objId;
    ASSERT_TRUE(harness.ClickMiddle(button));
  };
  classStarShip* ship = world.Ship(world.warship, 5, 5, kLocal, "Arrow");
  classStarShip* target = world.Ship(world.warship, 6, 5, kOther, "Dart");
  world.local->Relations().SetRelation(kOther, classCivilization::RELATION_PEACE_MADE);
  world.ai->Relations().SetRelation(kLocal, classCivilization::RELATION_PEACE_MADE);
  UiPort* previous = InstallUiPort(&port);
  // The ship meets the other empire's ship: the model asks and the box opens.
  auto meet = [&] {
    encounter::AttackOrAskForWar(*ship, target, false);
    // A single Update opens the box and leaves it current until a button is clicked.
    manager.Update();
    ASSERT_EQ(manager.CurrentWindow(), box);
    std::string expected;
    FormatTableText(expected, g_pStringTable->GetString("Dialog", "StartWar"), "%s %s %s %s", "Arrow", "Dart",
                    world.ai->Banner().m_DisplayName.c_str(),
                    world.local->Banner().m_DisplayName.c_str());
    EXPECT_EQ(box->Record()->strText, expected);
  };
  struct Case {
    const char* what;
    DWORD government;
    // The control ids do not tell the answer: in the rows below the OK button is the No and the
    // Cancel button is the Yes.
    const char* button;
    bool war;
    bool vote;
  } cases[] = {
      {"No keeps the peace", 0, "MessageBox_Button_OK", false, false},
      {"Yes under a government that votes asks the senate", 1, "MessageBox_Button_Cancel", false, true},
      {"Yes under government 0 is war", 0, "MessageBox_Button_Cancel", true, false},
  };
  // The order of the rows matters: relations are not reset between them, so the row that ends in
  // war must come last.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.local->Elections().m_Government = c.government;
    meet();
    ship->m_pTargetShip = target;  // an order the No must clear
    click(c.button);
    manager.Update();  // the box leaves the queue
    EXPECT_EQ(world.local->Relations().GetRelation(kOther) == classCivilization::RELATION_WAR, c.war);
    // A vote is the one thing that may remain after the click; in the other rows the queue must be
    // empty.
    EXPECT_EQ(manager.QueuedKinds(), c.vote ? std::vector<int>{29} : std::vector<int>{});
    if (!c.war && !c.vote) {
      EXPECT_FALSE(ship->HasOrders());
    }
    // Removes the vote left by the second row, so the next meeting finds an empty queue.
    manager.Clear(0);
  }
  InstallUiPort(previous);
}

TEST_F(ModelPromptsTest, TheWarVoteCarriesTheAttackThatAPassedVoteCarriesOut) {
  classStarShip* ship = world.Ship(world.warship, 5, 5, kLocal, "Arrow");
  classStarShip* target = world.Ship(world.warship, 6, 5, kOther, "Dart");
  world.local->Relations().SetRelation(kOther, classCivilization::RELATION_PEACE_MADE);
  world.ai->Relations().SetRelation(kLocal, classCivilization::RELATION_PEACE_MADE);
  world.local->Elections().m_Government = 2;
  // The election window's part: the war result hands the request's attack
  // to the model's answer.
  StartWarAttack carried;
  manager.RegisterKind(29, [&carried](PopupRequest& r) -> MWin* {
    // Copied out of the request, so the attack can still be checked after the opener has returned.
    carried = WarVoteAttack(r);
    AnswerStartWar(carried, true, true);
    return nullptr;
  });
  // Asks for the vote directly, without the war question before it. The null planet, tactic 3 and
  // null base must all come back unchanged in the carried attack.
  UIShowWarVote(ship, target, nullptr, 3, nullptr);
  manager.Update();
  EXPECT_EQ(carried.ship, ship);
  EXPECT_EQ(carried.targetShip, target);
  EXPECT_EQ(carried.planet, nullptr);
  EXPECT_EQ(carried.tactic, 3);
  EXPECT_EQ(carried.base, nullptr);
  // The government is 2, not the 0 under which a plain Yes meant war earlier; here war follows
  // from the opener's AnswerStartWar call.
  EXPECT_EQ(world.local->Relations().GetRelation(kOther), classCivilization::RELATION_WAR);
}

// The defection worker calls the port just before the world changes hands;
// the alert, shown later on the main thread, still names the empire it left.
TEST_F(ModelPromptsTest, ADefectionAlertNamesTheEmpireLeftThenOpensThePlanet) {
  // The main thread finds objects again only while a game is in progress.
  CGameSession session;
  CGameSession* previousSession = g_pGameSession;
  g_pGameSession = &session;
  session.SetInGame(true);
  std::vector<ScreensUiPort::Work> posted;
  // A default std::thread::id matches no running thread, so calls from this test count as coming
  // from a worker and their work is posted instead of run.
  ScreensUiPort worker(display, [&posted](ScreensUiPort::Work work) { posted.push_back(std::move(work)); },
                       std::thread::id());
  worker.SetPromptDisplay(&prompts);
  std::vector<std::string> alerts;
  manager.RegisterKind(11, [&alerts](PopupRequest& r) -> MWin* {
    // This opener copies the text and deletes the record itself, unlike kind 10's, which keeps it.
    alerts.push_back(r.pMessage->strText);
    delete r.pMessage;
    r.pMessage = nullptr;
    return nullptr;
  });
  classPlanet* planet = world.AddColony(20, 20, kOther, 100)->GetPlanet();
  planet->SetName("Vela");
  worker.NotifyPlanetDefection(planet, kLocal);
  worker.NotifyPlanetDefection(planet, 30);  // no such empire: nothing
  // The planet changes hands after the notice but before the posted work runs, so the name of the
  // former owner has to be captured when the notice is given.
  planet->ChangeOwner(kLocal, false, true, OWNER_CHANGE_DEFECTION);
  for (auto& work : posted) work();
  // The alert, kind 11, must be queued ahead of kind 13, the planet.
  EXPECT_EQ(manager.QueuedKinds(), (std::vector<int>{11, 13}));
  OpenAll();
  std::string expected;
  FormatTableText(expected, g_pStringTable->GetString("SocialNews", "Defection_Alien"), "%s %s %s", "Vela",
                  world.ai->Banner().m_DisplayName.c_str(), world.local->Banner().m_DisplayName.c_str());
  EXPECT_EQ(alerts, std::vector<std::string>{expected});
  // The session is a local object, so the global must let go of it before the test returns.
  g_pGameSession = previousSession;
}

// The model's starbase questions show their builders' texts: the owner's
// Logistics, its starbases and the fee; the modules the constructor could
// add.
TEST_F(ModelPromptsTest, TheStarbaseQuestionsShowTheirBuildersTexts) {
  classStarShip* constructor = world.Ship(world.station, 5, 5, kLocal, "Builder");
  classStarShip* starbase = world.Starbase(STARBASE_TYPE_MILITARY, 6, 5, kLocal);
  // Gives the registry one military module that the constructor could add, which the composed text
  // then counts.
  world.Galaxy().Registries().GetOrCreateStarbaseModule("Turret")->m_lStarbaseType = STARBASE_TYPE_MILITARY;
  PromptRequest request = Ask("UpgradeStarbase", constructor, starbase, nullptr);
  std::string expected;
  FormatTableText(expected, g_pStringTable->GetString("Dialog", "UpgradeStarbase"), "%s",
                  starbase->GetName().c_str());
  // The second line is a count and three table words: the single Turret module gives the 1 at its
  // start.
  expected += "\n1 " + std::string(g_pStringTable->GetString("ShipStr", "StarbaseType0")) + " " +
              g_pStringTable->GetString("SBUpgradeWin", "Modules") + " " +
              g_pStringTable->GetString("Dialog", "Available") + "\n";
  // The text builder is called directly, so nothing is queued or opened.
  EXPECT_EQ(FormatModelPromptText(request), expected);
}

}  // namespace
