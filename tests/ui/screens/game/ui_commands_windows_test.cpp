// The window and popup commands: each command's kind, queue position and
// request fields, and the conditions under which it queues nothing.
#include "ui/screens/game/ui_commands_windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/screens_display.h"
#include "ui/screens/game/screens_ui_port.h"

namespace {

// The requests a kind received, in the order they opened (recorded by the
// openers), with the manager installed for the test.
class CommandsTest : public ::testing::Test {
 protected:
  CommandsTest() {
    g_pPopupManager = &manager;
    g_UiCommandWindows = UiCommandWindows();
  }
  ~CommandsTest() override {
    g_pPopupManager = nullptr;
    g_UiCommandWindows = UiCommandWindows();
  }
  std::vector<int> Kinds() const { return manager.QueuedKinds(); }
  // Opens the front request with a recording opener and hides it again;
  // answers the request as queued.
  PopupRequest OpenFront() {
    PopupRequest seen;
    const int kind = manager.QueuedKinds().front();
    manager.RegisterKind(kind, [&seen, this](PopupRequest& request) -> MWin* {
      seen = request;
      if (request.pMessage != nullptr) {
        const CMessageData& m = *request.pMessage;
        record = Seen{m.szPicture, m.strText, m.strTitle, m.strSound, m.nMapX, m.nMapY};
        delete request.pMessage;
        request.pMessage = nullptr;
      }
      return nullptr;
    });
    manager.Update();
    return seen;
  }

  qvtest::ColonyWorld world;
  CPopupManager manager;
  // The record of the last request opened.
  struct Seen {
    std::string szPicture, strText, strTitle, strSound;
    int nMapX = -1, nMapY = -1;
  } record;
};

TEST_F(CommandsTest, KindsPositionsAndFields) {
  classStarShip* ship = world.Ship(world.transport, 5, 5, 0);
  classColony* colony = world.AddColony(20, 20, 0, 100);
  classPlanet* planet = colony->GetPlanet();

  UIShowInvasionOptions(planet, ship);
  PopupRequest r = OpenFront();
  EXPECT_EQ(r.pObject, ship);
  EXPECT_EQ(r.pTarget, planet);

  UIOpenDiplomacy(3, 1);
  r = OpenFront();
  EXPECT_EQ(r.nCivID, 3);
  EXPECT_EQ(r.nParam, 1);

  UIShowMessageAt("Pic.png", "Hello", "Cue", 7, 9);
  r = OpenFront();
  EXPECT_EQ(std::string(record.szPicture), "Pic.png");
  EXPECT_EQ(record.strText, "Hello");
  EXPECT_EQ(record.strSound, "Cue");
  EXPECT_EQ(record.nMapX, 7);
  EXPECT_EQ(record.nMapY, 9);

  UIShowAlert(nullptr, "Lost", "Colony lost", nullptr);
  EXPECT_EQ(Kinds(), std::vector<int>{11});
  OpenFront();
  EXPECT_EQ(record.strTitle, "Colony lost");
  EXPECT_EQ(std::string(record.szPicture), "");

  UIShowResearch(1);
  r = OpenFront();
  EXPECT_EQ(r.nCivID, 0);
  EXPECT_EQ(r.nFlag, 1);

  UIShowWarVote(ship, nullptr, planet, 2, nullptr);
  UIShowWarVoteOnCiv(4);
  UIShowGovernmentVote(3);
  EXPECT_EQ(Kinds(), (std::vector<int>{29, 29, 29}));
  r = OpenFront();
  EXPECT_EQ(r.nParam, 2);
  EXPECT_EQ(r.nValue, 2);
  EXPECT_EQ(r.pTarget, planet);
  r = OpenFront();
  EXPECT_EQ(r.nCivID, 4);
  EXPECT_EQ(r.pObject, nullptr);
  r = OpenFront();
  EXPECT_EQ(r.nParam, 4);
  EXPECT_EQ(r.nFlag, 3);

  // Front: behind the first request.
  UIShowCredits();
  UIShowCampaignScreen();
  UIShowEthics();
  EXPECT_EQ(Kinds(), (std::vector<int>{44, 41, 35}));
  manager.Clear(0);

  UIPlayMovie(std::string(300, 'm').c_str());
  EXPECT_EQ(Kinds(), std::vector<int>{0});
  OpenFront();
  EXPECT_EQ(std::string(record.szPicture).size(), 259u);  // cut to fit
}

TEST_F(CommandsTest, SkipConditions) {
  classStarShip* ship = world.Ship(world.transport, 5, 5, 0);
  classColony* colony = world.AddColony(20, 20, 0, 100);
  classPlanet* planet = colony->GetPlanet();

  // Options twice: one request; again while it shows: none.
  UIShowOptions();
  UIShowOptions();
  EXPECT_EQ(Kinds(), std::vector<int>{19});
  manager.Clear(0);

  // The title screen at the front is not queued again; behind another
  // request it is.
  UIShowTitleScreen();
  UIShowTitleScreen();
  EXPECT_EQ(Kinds(), std::vector<int>{1});
  manager.Clear(0);
  UIShowCredits();
  UIShowTitleScreen();
  UIShowTitleScreen();
  EXPECT_EQ(Kinds(), (std::vector<int>{44, 1, 1}));  // only the front request counts
  manager.Clear(0);

  // The planet with and without "only if not queued".
  LONG storedMode = -1;
  g_UiCommandWindows.setPlanetReturnMode = [&storedMode](LONG mode) { storedMode = mode; };
  UIOpenPlanet(planet, 0, 1);
  UIOpenPlanet(planet, 0, 1);
  UIOpenPlanet(planet, 1, 4);
  EXPECT_EQ(Kinds(), (std::vector<int>{13, 13}));
  EXPECT_EQ(storedMode, 1);
  manager.Clear(0);

  // Ship details during a battle, or for a ship about to attack: nothing.
  g_bPreventMoveShip = true;
  UIShowShipDetails(ship);
  UIOpenFleetManager(ship);
  g_bPreventMoveShip = false;
  ship->SetAboutToAttack(true);
  UIShowShipDetails(ship);
  ship->SetAboutToAttack(false);
  UIShowShipDetails(nullptr);
  EXPECT_TRUE(Kinds().empty());
  UIOpenFleetManager(ship);  // a ship, not a fleet: its details
  EXPECT_EQ(Kinds(), std::vector<int>{32});
  manager.Clear(0);

  // Three headlines, then one research screen.
  UIShowTechHeadline(nullptr);
  UIShowTechHeadline(nullptr);
  UIShowTechHeadline(nullptr);
  EXPECT_EQ(Kinds(), (std::vector<int>{22, 22, 22, 16}));
  manager.Clear(0);

  // The senate in a campaign: nothing (no campaign here: queued).
  UIShowRovereZavozuz();
  EXPECT_EQ(Kinds(), std::vector<int>{18});
  manager.Clear(0);

  // The starport: nothing without the game screen; a colony that builds
  // nothing gives design 0.
  UIShowStarport(planet, nullptr, 0, 5);
  EXPECT_TRUE(Kinds().empty());
  CGameScreen* previous = g_pGameScreen;
  qvtest::WindowHarness harness;
  auto* screen = new CGameScreen(harness.root());
  g_pGameScreen = screen;
  UIShowStarport(planet, nullptr, 0, 5);
  const PopupRequest starport = OpenFront();
  EXPECT_EQ(starport.nParam3, 0);
  EXPECT_EQ(starport.nParam4, 5);
  EXPECT_EQ(starport.nCivID, 0);
  g_pGameScreen = previous;

  // Windows that do not exist yet: nothing.
  UIShowQuarterlyReport(1, "T", "X", nullptr);
  UIShowTutorial();
  UIShowFleetReport(ship, nullptr, 0);
  EXPECT_TRUE(Kinds().empty());

  // The quick project only for a colony of the local player.
  classColony* theirs = world.AddColony(30, 30, 1, 100);
  UIShowQuickProject(theirs->GetPlanet(), 0, 0);
  UIShowQuickProject(planet, 1, 0);
  const PopupRequest quick = OpenFront();
  EXPECT_EQ(quick.nParam, 1);
  EXPECT_EQ(quick.pTarget, planet);
}

TEST_F(CommandsTest, AgentPlacementRefusesInOrder) {
  std::vector<std::string> refusals;
  g_UiCommandWindows.agentRefusal = [&refusals](const char* what, classPlanet*) { refusals.push_back(what); };
  classPlanet* placed = nullptr;
  g_UiCommandWindows.placeAgentSetup = [&placed](classPlanet* planet) { placed = planet; };
  qvtest::WindowHarness harness;
  g_UiCommandWindows.placeAgent = new MWin(harness.root());

  classColony* own = world.AddColony(20, 20, 0, 100);
  classColony* theirs = world.AddColony(30, 30, 1, 100);
  classPlanet* empty = world.World().AddPlanet(10, 10, 1);
  world.local->m_AgentsAvailable = 0;

  UIOpenAgentPlacement(nullptr);
  UIOpenAgentPlacement(empty);
  UIOpenAgentPlacement(theirs->GetPlanet());  // no agents
  EXPECT_EQ(refusals, (std::vector<std::string>{"CannotPlaceAgent", "CannotPlaceAgent", "NoAgents"}));
  EXPECT_EQ(placed, nullptr);
  // An own planet with a colony opens the window with no agent available.
  UIOpenAgentPlacement(own->GetPlanet());
  EXPECT_EQ(placed, own->GetPlanet());
  EXPECT_FALSE(g_UiCommandWindows.placeAgent->IsHidden());
  EXPECT_TRUE(manager.QueuedKinds().empty());
}

}  // namespace

// The game model's window calls through the screens' port (made on the main
// thread, so each reaches the display at once) queue their commands' kinds
// with the model's arguments in the request.
TEST_F(CommandsTest, ThePortsWindowCallsQueueTheirCommands) {
  CScreensDisplay display;
  ScreensUiPort port(display, nullptr);
  classPlanet* planet = world.AddColony(20, 20, 0, 100)->GetPlanet();
  qvtest::WindowHarness harness;
  g_UiCommandWindows.quarterly = new MWin(harness.root());

  struct PortCase {
    const char* name;
    std::function<void()> call;
    std::vector<int> kinds;
    std::function<void(const PopupRequest&)> check;  // the front request, opened
  };
  const std::vector<PortCase> cases = {
      {"event screen", [&] { port.ShowEventScreen("Ev.png", "It happened"); }, {12},
       [&](const PopupRequest&) {
         EXPECT_EQ(std::string(record.szPicture), "Ev.png");
         EXPECT_EQ(record.strText, "It happened");
       }},
      {"message at", [&] { port.ShowMessageAt("P.png", "Here", "Cue", 3, 4); }, {10},
       [&](const PopupRequest&) {
         EXPECT_EQ(record.strSound, "Cue");
         EXPECT_EQ(record.nMapX, 3);
         EXPECT_EQ(record.nMapY, 4);
       }},
      {"picture message", [&] { port.QueuePictureMessage("P.png", "Lost", "Cue", 5, 6, -1); }, {10},
       [&](const PopupRequest&) {
         EXPECT_EQ(record.strText, "Lost");
         EXPECT_EQ(record.nMapX, 5);
         EXPECT_EQ(record.nMapY, 6);
       }},
      {"event message", [&] { port.ShowEventMessage("Text", "Pic.png", "Cue"); }, {12},
       [&](const PopupRequest&) {
         EXPECT_EQ(record.strText, "Text");
         EXPECT_EQ(std::string(record.szPicture), "Pic.png");
       }},
      {"random event", [&] { port.ShowRandomEventPopup(nullptr, planet); }, {12},
       [&](const PopupRequest& r) { EXPECT_EQ(r.pTarget, planet); }},
      {"yearly status", [&] { port.ShowYearlyStatusDialog(3, "Year", "Good", nullptr); }, {20},
       [&](const PopupRequest& r) {
         EXPECT_EQ(r.nParam, 3);
         EXPECT_EQ(record.strTitle, "Year");
         EXPECT_EQ(record.strText, "Good");
       }},
      {"planet, even when queued", [&] { port.OpenPlanet(planet, false, 2); port.OpenPlanet(planet, false, 2); },
       {13, 13}, [&](const PopupRequest& r) { EXPECT_EQ(r.pTarget, planet); }},
      {"planet only when not queued", [&] { port.OpenPlanet(planet, true, 2); port.OpenPlanet(planet, true, 2); },
       {13}, nullptr},
      {"technology", [&] { port.ShowTechResearched(nullptr); port.ShowTechResearched(nullptr); }, {22, 22, 16},
       nullptr},
      {"ethics", [&] { port.ShowEthicsChoice(); }, {41}, nullptr},
      {"Rovere Zavozuz", [&] { port.ShowRovereZavozuzWindow(); }, {18}, nullptr},
      {"senate war vote", [&] { port.OpenSenateWarVote(0, 4); }, {29},
       [&](const PopupRequest& r) {
         EXPECT_EQ(r.nParam, 2);
         EXPECT_EQ(r.nCivID, 4);
       }},
      {"diplomacy", [&] { port.OpenDiplomacy(3, 1); }, {7},
       [&](const PopupRequest& r) {
         EXPECT_EQ(r.nCivID, 3);
         EXPECT_EQ(r.nParam, 1);
       }},
  };
  for (const PortCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.call();
    EXPECT_EQ(Kinds(), c.kinds);
    if (c.check) c.check(OpenFront());
    manager.Clear(0);
  }
}
