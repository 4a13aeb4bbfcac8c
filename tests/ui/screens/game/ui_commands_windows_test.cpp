// The window and popup commands: each command's kind, queue position and
// request fields, and the conditions under which it queues nothing.
#include "empire/civilization_banner.h"
#include "ui/screens/game/ui_commands_windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/edition.h"
#include "core/string_table.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_identity.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "shell/preferences.h"
#include "tests/game/colony_world.h"
#include "tests/game/preferences_scope.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/minimap.h"
#include "ui/screens/game/onn_wnd.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/quarterly_wnd.h"
#include "ui/screens/game/screens_display.h"
#include "ui/screens/game/screens_shell.h"
#include "ui/screens/game/screens_ui_port.h"
#include "ui/screens/game/turn_start.h"

namespace {

// A window whose field updates go into a log under its name.
class LoggedWindow : public classEditFieldWin {
 public:
  LoggedWindow(MWin* parent, std::string name, std::vector<std::string>& log)
      : classEditFieldWin(parent), m_name(std::move(name)), m_log(log) {}
  void UpdateFields() override { m_log.push_back(m_name); }

 protected:
  std::string m_name;
  std::vector<std::string>& m_log;
};

std::string NameOf(const QVObject* object) { return object == nullptr ? "null" : object->GetName(); }

// Stand-ins for the windows of the screens above this library, behind
// their doors: each logs what reaches it (the windows' own tests show what
// they do with it).
class PlanetScreenStandIn : public LoggedWindow, public IPlanetScreenCommands {
 public:
  using LoggedWindow::LoggedWindow;
  void ShowPlanetOnScreen(classPlanet* planet) override {
    m_log.push_back("planet screen shows " + NameOf(planet));
  }
  void SetReturnScreen(LONG mode) override { returnMode = mode; }
  void UpdatePanels(bool keep) override {
    m_log.push_back("planet screen panels keep " + std::to_string(keep));
  }
  classPlanet* ShownPlanet() override { return shown; }
  void RefreshTile(LONG row, LONG column) override {
    m_log.push_back("tile " + std::to_string(row) + " " + std::to_string(column));
  }
  classPlanet* shown = nullptr;
  LONG returnMode = -1;
};

class PlanetDetailsStandIn : public LoggedWindow, public IPlanetDetailsCommands {
 public:
  using LoggedWindow::LoggedWindow;
  void RemakeWordOnStreet() override { m_log.push_back("word on the street"); }
};

class ShipListStandIn : public LoggedWindow, public IPlanetShipListCommands {
 public:
  using LoggedWindow::LoggedWindow;
  void RefreshShipRow(classStarShip* ship, bool whole) override {
    m_log.push_back("list ship " + NameOf(ship) + " " + std::to_string(whole ? 1 : 0));
  }
  void RefreshPlanetRow(classPlanet* planet, bool whole) override {
    m_log.push_back("list planet " + NameOf(planet) + " " + std::to_string(whole ? 1 : 0));
  }
  void RemoveShipRow(classStarShip* ship) override { m_log.push_back("list remove " + NameOf(ship)); }
  void ForgetObject(const QVObject*) override {}
};

class ManagerStandIn : public LoggedWindow, public ICivManagerCommands {
 public:
  using LoggedWindow::LoggedWindow;
  LONG CurrentPage() override { return 0; }
  void SetKeepPage(bool) override {}
  bool IsColonyListShown() override { return false; }
  void UpdateColonyRow(LONG) override {}
  void UpdateColonyRows(const std::vector<LONG>&) override {}
  void RefreshGraphsPage() override { m_log.push_back("manager graphs"); }
};

class UpgradeStandIn : public LoggedWindow, public IUpgradeShipCommands {
 public:
  using LoggedWindow::LoggedWindow;
  void SetShipToUpgrade(classStarShip* ship) override { m_log.push_back("upgrade " + NameOf(ship)); }
};

class SaveItemStandIn : public classEditFieldWin, public ISaveItemCommands {
 public:
  explicit SaveItemStandIn(MWin* parent) : classEditFieldWin(parent) {}
  void SetUpItem(const char* title, const char* text, LONG mode) override {
    setups.push_back(std::string(title) + "|" + text + "|" + std::to_string(mode));
  }
  void TakePrompt(CMessageData* prompt) override { taken.emplace_back(prompt); }
  void ReadFields(std::string&, std::string&, bool&) override {}
  std::vector<std::string> setups;
  std::vector<std::unique_ptr<CMessageData>> taken;
};

class PlaceAgentStandIn : public classEditFieldWin, public IPlaceAgentCommands {
 public:
  explicit PlaceAgentStandIn(MWin* parent) : classEditFieldWin(parent) {}
  void SetUpForPlanet(classPlanet* planet) override { placed = planet; }
  classPlanet* placed = nullptr;
};

// The requests a kind received, in the order they opened (recorded by the
// openers), with the manager installed for the test.
class CommandsTest : public ::testing::Test {
 protected:
  CommandsTest() { g_pPopupManager = &manager; }
  ~CommandsTest() override { g_pPopupManager = nullptr; }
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

  // Kind 10 opens nothing and keeps each message's text, in order.
  const std::vector<std::string>& RecordMessageBoxTexts() {
    manager.RegisterKind(10, [this](PopupRequest& request) -> MWin* {
      messageTexts.push_back(request.pMessage != nullptr ? request.pMessage->strText : "");
      delete request.pMessage;
      request.pMessage = nullptr;
      return nullptr;
    });
    return messageTexts;
  }

  qvtest::ColonyWorld world;
  CPopupManager manager;
  std::vector<std::string> messageTexts;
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

  // The planet with and without "only if not queued"; the planet screen
  // keeps the return mode.
  std::vector<std::string> unused;
  PlanetScreenStandIn planetScreen(nullptr, "planet screen", unused);
  SeamScope<IPlanetScreenCommands> planetDoor(g_PlanetScreenCommands, &planetScreen);
  UIOpenPlanet(planet, 0, 1);
  UIOpenPlanet(planet, 0, 1);
  UIOpenPlanet(planet, 1, 4);
  EXPECT_EQ(Kinds(), (std::vector<int>{13, 13}));
  EXPECT_EQ(planetScreen.returnMode, 1);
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
  // Identifier 0 is a design: the starport reads "none" from nDesignID.
  EXPECT_EQ(starport.nDesignID, -1);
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

// The race description goes to the save-item dialog: handed over while
// the dialog is hidden, queued at the front while it shows something else,
// nothing without the dialog or in the base game.
TEST_F(CommandsTest, TheRaceDescriptionGoesToTheSaveItemDialog) {
  world.local->Banner().m_DisplayName = "Free Worlds";
  world.local->Identity().m_Description = "Traders of the rim.";
  UIPromptRaceDescription(world.local, 1);  // no dialog
  EXPECT_TRUE(Kinds().empty());
  qvtest::WindowHarness harness;
  auto* dialog = new SaveItemStandIn(harness.root());
  SeamScope<ISaveItemCommands> saveItemDoor(g_SaveItemCommands, dialog);
  const std::vector<std::string>& setups = dialog->setups;
  const std::vector<std::unique_ptr<CMessageData>>& taken = dialog->taken;
  {
    ScopedEdition base(Edition::Base);
    UIPromptRaceDescription(world.local, 1);
  }
  EXPECT_TRUE(setups.empty());

  // Hidden: the dialog takes the prompt and shows.
  dialog->Hide(0);
  UIPromptRaceDescription(world.local, 1);
  EXPECT_EQ(setups, std::vector<std::string>{"Free Worlds|Traders of the rim.|1"});
  ASSERT_EQ(taken.size(), 1u);
  const auto* prompt = dynamic_cast<CRaceDescriptionPrompt*>(taken[0].get());
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->pRace, static_cast<LONG>(world.local->m_PlayerID));
  EXPECT_EQ(prompt->bSaveToFile, 1);
  EXPECT_FALSE(dialog->IsHidden());
  EXPECT_TRUE(Kinds().empty());

  // Showing: kind 25 behind the open popup, the prompt in the request.
  UIShowCredits();
  UIShowOptions();
  UIPromptRaceDescription(world.local, 0);
  EXPECT_EQ(taken.size(), 1u);
  EXPECT_EQ(Kinds(), (std::vector<int>{44, 25, 19}));
  manager.Clear(0);  // the queue deletes the prompt it holds
}

// Each refusal of agent placement tells the player why: the message box
// opened with the reason's text.
TEST_F(CommandsTest, AgentPlacementRefusesInOrder) {
  qvtest::ScreensInstall strings;
  qvtest::WindowHarness harness;
  auto* placement = new PlaceAgentStandIn(harness.root());
  SeamScope<IPlaceAgentCommands> placementDoor(g_PlaceAgentCommands, placement);
  const classPlanet* const& placed = placement->placed;

  classColony* own = world.AddColony(20, 20, 0, 100);
  classColony* theirs = world.AddColony(30, 30, 1, 100);
  classColony* guarded = world.AddColony(34, 34, 1, 100);
  guarded->GetPlanet()->m_lCounterEspionage = 1;
  classPlanet* empty = world.World().AddPlanet(10, 10, 1);
  classPlanet* minor = world.World().AddPlanet(40, 40, 14);
  world.local->Espionage().m_AgentsAvailable = 0;

  // The message box opens at once (nothing else shows): its texts, in order.
  const std::vector<std::string>& told = RecordMessageBoxTexts();
  const auto text = [](const char* entry) { return std::string(g_pStringTable->GetString("PlaceAgentWnd", entry)); };
  std::string caught = text("CounterSpy");
  caught.replace(caught.find("%s"), 2, guarded->GetPlanet()->GetName());
  for (classPlanet* planet : {static_cast<classPlanet*>(nullptr), minor, empty, guarded->GetPlanet(),
                              theirs->GetPlanet()})
    UIOpenAgentPlacement(planet);
  // Espionage switched off refuses first, whatever the planet.
  world.Galaxy().Settings().m_bEspionageDisabled = true;
  UIOpenAgentPlacement(own->GetPlanet());
  world.Galaxy().Settings().m_bEspionageDisabled = false;
  EXPECT_EQ(told, (std::vector<std::string>{text("NoPlanet"), text("NoMinorRaces"), text("NoColony"), caught,
                                            text("NoAgents"), text("EspionageDisabled")}));
  EXPECT_EQ(placed, nullptr);
  // An own planet with a colony opens the window with no agent available.
  UIOpenAgentPlacement(own->GetPlanet());
  EXPECT_EQ(placed, own->GetPlanet());
  EXPECT_FALSE(placement->IsHidden());
  EXPECT_TRUE(manager.QueuedKinds().empty());
}

// The agent key asks the shell's seam: with the placement window the
// command runs whole (its refusals show, an own colony opens the window);
// without the window nothing opens and no refusal shows, as in the base
// game, which has no such window.
TEST_F(CommandsTest, TheAgentKeyOpensPlacementOnlyWithItsWindow) {
  qvtest::ScreensInstall strings;
  CScreensShellScreens screens;
  classPlanet* own = world.AddColony(20, 20, 0, 100)->GetPlanet();
  classPlanet* theirs = world.AddColony(30, 30, 1, 100)->GetPlanet();
  world.local->Espionage().m_AgentsAvailable = 0;
  // The refusal's message box opens at once: its text.
  const std::vector<std::string>& told = RecordMessageBoxTexts();

  screens.OpenAgentPlacementWindow(theirs);
  screens.OpenAgentPlacementWindow(own);
  EXPECT_TRUE(told.empty());

  qvtest::WindowHarness harness;
  auto* placement = new PlaceAgentStandIn(harness.root());
  SeamScope<IPlaceAgentCommands> placementDoor(g_PlaceAgentCommands, placement);
  placement->Hide(0);
  screens.OpenAgentPlacementWindow(theirs);
  EXPECT_EQ(told, std::vector<std::string>{g_pStringTable->GetString("PlaceAgentWnd", "NoAgents")});
  EXPECT_EQ(placement->placed, nullptr);
  screens.OpenAgentPlacementWindow(own);
  EXPECT_EQ(placement->placed, own);
  EXPECT_FALSE(placement->IsHidden());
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
  CQuarterlyWnd* const previousQuarterly = g_pQuarterlyWnd;
  g_pQuarterlyWnd = new CQuarterlyWnd(harness.root());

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
      {"due election", [&] { port.ShowElection(nullptr); }, {29},
       [&](const PopupRequest& r) { EXPECT_EQ(r.nParam, 0); }},
      {"diplomacy", [&] { port.OpenDiplomacy(3, 1); }, {7},
       [&](const PopupRequest& r) {
         EXPECT_EQ(r.nCivID, 3);
         EXPECT_EQ(r.nParam, 1);
       }},
      // The social news: an alert under its header, the player's robot
      // without a picture of its own; an empty text shows nothing.
      {"social news",
       [&] {
         port.AddSocialNews("", "Sides changed", "A World", 0);
         port.AddSocialNews("", "", "H", 0);
       },
       {11},
       [&](const PopupRequest&) {
         EXPECT_EQ(record.strText, "Sides changed");
         EXPECT_EQ(record.strTitle, "A World");
         EXPECT_EQ(std::string(record.szPicture), GetPlayerRobotImagePath());
       }},
  };
  for (const PortCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.call();
    EXPECT_EQ(Kinds(), c.kinds);
    if (c.check) c.check(OpenFront());
    manager.Clear(0);
  }
  g_pQuarterlyWnd = previousQuarterly;
}

// The refresh requests of game logic and the screens, and the model's own
// through the screens' port. Without their windows they do nothing, queue
// nothing and keep the state hash; with recording windows and hooks each
// reaches what it names, with its arguments, only when the window exists
// (and, where said, shows).
TEST_F(CommandsTest, RefreshRequestsReachTheirWindowsOnlyWhenTheyExist) {
  CGameSession session;
  CGameSession* previousSession = g_pGameSession;
  g_pGameSession = &session;
  session.SetInGame(true);
  qvtest::PreferencesScope prefs("[GameOptions]\nONN=1\n");
  classStarShip* ship = world.Ship(world.transport, 5, 5, 0, "Selected");
  classStarShip* other = world.Ship(world.transport, 9, 9, 0, "Other");
  classStarShip* neighbour = world.Ship(world.transport, 5, 5, 0, "Neighbour");  // the stacked panel's
  classStarShip* member = world.Ship(world.transport, 12, 12, 0, "Member");
  CFleet* fleet = world.Fleet(12, 12, 0, 1, {member});
  classPlanet* planet = world.AddColony(20, 20, 0, 100)->GetPlanet();
  classPlanet* otherPlanet = world.AddColony(22, 22, 0, 100)->GetPlanet();
  world.Galaxy().Units().SetSelectedShip(ship);
  const std::string planetName = planet->GetName();

  std::vector<std::string> log;
  const auto name = [&](const QVObject* object) -> std::string {
    return object == nullptr ? "null" : object == fleet ? "fleet" : object->GetName();
  };
  CScreensDisplay display;
  ScreensUiPort port(display, nullptr);
  std::vector<ScreensUiPort::Work> posted;
  ScreensUiPort worker(
      display, [&posted](ScreensUiPort::Work work) { posted.push_back(std::move(work)); }, std::thread::id());
  const auto runPosted = [&posted] {
    for (auto& work : posted) work();
    posted.clear();
  };
  // Null-safe, for the pass without windows.
  const auto setShown = [](MWin* window, bool shown) {
    if (window != nullptr && shown) window->Show();
    if (window != nullptr && !shown) window->Hide(0);
  };
  const auto sideWindow = [](int kind) -> MWin* {
    return g_pGameScreen != nullptr ? g_pGameScreen->PanelWindow(kind) : nullptr;
  };
  // Three stories of a kind the news lists.
  std::vector<TurnNewsEntry> threeStories(3);
  for (TurnNewsEntry& entry : threeStories) entry.message.m_Kind = 2;
  // What the ship panel shows (its object hook reads it).
  auto shipShown = std::make_shared<QVObject*>(ship);
  const WorldPoint home = ship->GetPosition();

  struct RefreshCase {
    const char* name;
    std::function<void()> call;
    std::vector<std::string> reached;  // with every window and hook there
    std::vector<int> kinds;
  };
  const std::vector<RefreshCase> cases = {
      {"ship panel, selected ship", [&] { UIRefreshShipPanel(ship); }, {"ship panel"}, {}},
      {"ship panel, another ship", [&] { UIRefreshShipPanel(other); }, {}, {}},
      {"unit panels, selected ship", [&] { UIRefreshUnitPanels(ship); }, {"ship panel"}, {}},
      {"unit panels, another ship", [&] { UIRefreshUnitPanels(other); }, {}, {}},
      {"unit panels, selected fleet",
       [&] {
         world.Galaxy().Units().SetSelectedShip(fleet);
         UIRefreshUnitPanels(fleet);
         world.Galaxy().Units().SetSelectedShip(ship);
       },
       {"fleet panel"},
       {}},
      {"unit panels, stacked ships at the unit's position",
       [&] {
         setShown(sideWindow(CGameScreen::PANEL_STACKED_SHIPS), true);
         UIRefreshUnitPanels(ship);
       },
       {"stacked ships list for Selected"},
       {}},
      {"unit panels, stacked ships elsewhere: the side panel is picked again",
       [&] {
         setShown(sideWindow(CGameScreen::PANEL_STACKED_SHIPS), true);
         ship->SetPosition(WorldPoint{home.x + 100.0f, home.y, home.z});
         UIRefreshUnitPanels(ship);
         ship->SetPosition(home);
       },
       {"ship panel shows Selected"},
       {}},
      {"check ship panel, it shows a ship", [&] { UICheckShipPanel(); }, {}, {}},
      {"check ship panel, it shows none",
       [&] {
         *shipShown = nullptr;
         UICheckShipPanel();
       },
       {"ship panel shows null", "graph panel shows null"},
       {}},
      {"list: ship row", [&] { UIListShipRow(ship, 1); }, {"list ship Selected 1"}, {}},
      {"list: planet row", [&] { UIListPlanetRow(planet, 0); }, {"list planet " + planetName + " 0"}, {}},
      {"list: ship removed while hidden",
       [&] {
         setShown(WindowOf(g_PlanetShipListCommands), false);
         UIListShipRow(ship, 0);
         UIRemoveShipFromList(ship);
       },
       {"list remove Selected"},
       {}},
      {"planet windows",
       [&] { UIRefreshPlanetWindowsExceptManager(false); },
       {"planet panel", "planet screen", "list", "word on the street", "planet details", "civ manager"},
       {}},
      {"planet windows but the manager",
       [&] { UIRefreshPlanetWindowsExceptManager(true); },
       {"planet panel", "planet screen", "list", "word on the street", "planet details"},
       {}},
      {"planet windows for a planet",
       [&] { UIRefreshPlanetWindowsFor(planet, true); },
       {"planet panel", "planet screen panels keep 1", "list planet " + planetName + " 0",
        "word on the street", "planet details", "civ manager"},
       {}},
      {"planet windows for no planet",
       [&] { UIRefreshPlanetWindowsFor(nullptr, false); },
       {"planet panel", "planet screen panels keep 0", "list", "word on the street", "planet details",
        "civ manager"},
       {}},
      {"planet windows, all hidden",
       [&] {
         for (MWin* w : {sideWindow(CGameScreen::PANEL_PLANET), static_cast<MWin*>(PlanetScreenWindow()),
                         static_cast<MWin*>(WindowOf(g_PlanetShipListCommands)),
                         static_cast<MWin*>(WindowOf(g_PlanetDetailsCommands)),
                         static_cast<MWin*>(WindowOf(g_CivManagerCommands))})
           setShown(w, false);
         UIRefreshPlanetWindowsFor(planet, true);
         UIRefreshPlanetWindowsExceptManager(false);
       },
       {},
       {}},
      {"tile of the planet shown", [&] { UIPlanetTileChanged(planet, 3, 4); }, {"tile 3 4"}, {}},
      {"tile of another planet", [&] { UIPlanetTileChanged(otherPlanet, 3, 4); }, {}, {}},
      {"graphs, created though hidden",
       [&] {
         setShown(sideWindow(CGameScreen::PANEL_GRAPHS), false);
         UIRefreshGraphs();
       },
       {"graph panel", "manager graphs"},
       {}},
      {"mini-map", [&] { UIRepaintMiniMap(); }, {"mini-map"}, {}},
      {"upgrade ship",
       [&] {
         UIShowUpgradeShip(ship);
         if (WindowOf(g_UpgradeShipCommands) != nullptr && !WindowOf(g_UpgradeShipCommands)->IsHidden())
           log.push_back("upgrade window shown");
       },
       {"upgrade Selected", "upgrade window shown"},
       {}},
      {"upgrade no ship", [&] { UIShowUpgradeShip(nullptr); }, {}, {}},
      {"news", [&] { UIShowONN(); }, {}, {34}},
      {"news switched off",
       [&] {
         g_pPreferences->SetInt("GameOptions", "ONN", 0);
         UIShowONN();
         g_pPreferences->SetInt("GameOptions", "ONN", 1);
       },
       {},
       {}},
      // The model's requests through the screens' port.
      {"port: ship panels", [&] { port.RefreshShipPanels(ship); }, {"ship panel"}, {}},
      {"port: planet windows",
       [&] { port.RefreshPlanetWindows(); },
       {"planet panel", "planet screen", "list", "word on the street", "planet details", "civ manager"},
       {}},
      {"port: lists",
       [&] {
         port.UpdateShipInList(ship, 1);
         port.UpdatePlanetInList(planet, 0);
       },
       {"list ship Selected 1", "list planet " + planetName + " 0"},
       {}},
      {"port: planet tile", [&] { port.RefreshPlanetTile(planet, 2, 5); }, {"tile 2 5"}, {}},
      {"port from a worker: graphs and mini-map",
       [&] {
         worker.RefreshGraphs();
         worker.RefreshMiniMap();
         EXPECT_EQ(log, std::vector<std::string>{});  // nothing before the main thread runs them
         runPosted();
       },
       {"graph panel", "manager graphs", "mini-map"},
       {}},
      {"port: the turn's messages open the news", [&] { display.ShowTurnMessages(threeStories); }, {}, {34}},
  };

  // Nothing exists: nothing happens, and the game state stays as it was.
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  CGameScreen* previousScreen = g_pGameScreen;
  g_pGameScreen = nullptr;
  for (const RefreshCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.call();
    EXPECT_TRUE(Kinds().empty());
    runPosted();
  }
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);

  // Every window and hook recorded.
  qvtest::WindowHarness harness;
  auto* screen = new CGameScreen(harness.root());
  g_pGameScreen = screen;
  // A side panel logging what it is asked; the object it shows is the
  // case's to change.
  struct LoggedPanel : MWin, IContextPanel {
    LoggedPanel(MWin* owner, const char* label, std::shared_ptr<QVObject*> object,
                std::vector<std::string>& log, std::function<std::string(const QVObject*)> name)
        : MWin(owner), m_label(label), m_object(std::move(object)), m_log(log), m_name(std::move(name)) {}
    MWin* PanelWindow() override { return this; }
    QVObject* ObjectInPanel() override { return *m_object; }
    void ShowInPanel(QVObject* o) override {
      *m_object = o;
      m_log.push_back(m_label + " shows " + m_name(o));
    }
    void RefreshPanel() override { m_log.push_back(m_label); }
    void RefreshPanelFor(classStarShip* unit) override {
      m_log.push_back(m_label + " list for " + m_name(unit));
    }
    int CollectShipsAt(const WorldPoint&) override { return 1; }
    std::string m_label;
    std::shared_ptr<QVObject*> m_object;
    std::vector<std::string>& m_log;
    std::function<std::string(const QVObject*)> m_name;
  };
  const auto sidePanel = [&](int kind, const char* label, std::shared_ptr<QVObject*> object) {
    screen->RegisterContextPanel(kind, new LoggedPanel(harness.root(), label, std::move(object), log, name));
  };
  sidePanel(CGameScreen::PANEL_SHIP, "ship panel", shipShown);
  sidePanel(CGameScreen::PANEL_FLEET, "fleet panel", std::make_shared<QVObject*>(fleet));
  sidePanel(CGameScreen::PANEL_STACKED_SHIPS, "stacked ships", std::make_shared<QVObject*>(neighbour));
  sidePanel(CGameScreen::PANEL_GRAPHS, "graph panel", std::make_shared<QVObject*>(nullptr));
  // The planet side panel refreshes by its fields.
  struct PlanetPanel : LoggedWindow, IContextPanel {
    using LoggedWindow::LoggedWindow;
    MWin* PanelWindow() override { return this; }
  };
  screen->RegisterContextPanel(CGameScreen::PANEL_PLANET,
                               new PlanetPanel(harness.root(), "planet panel", log));
  // The windows of the screens above, behind their doors.
  auto* planetScreen = new PlanetScreenStandIn(harness.root(), "planet screen", log);
  planetScreen->shown = planet;
  auto* shipList = new ShipListStandIn(harness.root(), "list", log);
  auto* details = new PlanetDetailsStandIn(harness.root(), "planet details", log);
  auto* civManager = new ManagerStandIn(harness.root(), "civ manager", log);
  auto* upgrade = new UpgradeStandIn(harness.root(), "upgrade", log);
  SeamScope<IPlanetScreenCommands> planetScreenDoor(g_PlanetScreenCommands, planetScreen);
  SeamScope<IPlanetShipListCommands> shipListDoor(g_PlanetShipListCommands, shipList);
  SeamScope<IPlanetDetailsCommands> detailsDoor(g_PlanetDetailsCommands, details);
  SeamScope<ICivManagerCommands> civManagerDoor(g_CivManagerCommands, civManager);
  SeamScope<IUpgradeShipCommands> upgradeDoor(g_UpgradeShipCommands, upgrade);
  // This library's own: the main mini-map drawing into the log, and the
  // news window with three stories to count.
  struct LoggedMiniMap : CMiniMap {
    LoggedMiniMap(MWin* owner, std::vector<std::string>& log) : CMiniMap(owner), m_log(log) {}
    void UpdateCanvas() override { m_log.push_back("mini-map"); }
    std::vector<std::string>& m_log;
  };
  CMiniMap* const previousMiniMap = g_pMainMiniMap;
  g_pMainMiniMap = new LoggedMiniMap(harness.root(), log);
  CONNWnd* const previousNews = g_pONNWnd;
  g_pONNWnd = new CONNWnd(harness.root());
  for (const TurnNewsEntry& entry : threeStories) g_pONNWnd->AddMessage(entry.message, nullptr, false);
  for (const RefreshCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with the ship panel in front and every window shown
    // but the stacked ships and the upgrade window.
    screen->ShowContextFor(ship);
    for (MWin* window :
         {screen->PanelWindow(CGameScreen::PANEL_PLANET), static_cast<MWin*>(planetScreen),
          static_cast<MWin*>(shipList), static_cast<MWin*>(details), static_cast<MWin*>(civManager),
          screen->PanelWindow(CGameScreen::PANEL_SHIP), screen->PanelWindow(CGameScreen::PANEL_FLEET),
          screen->PanelWindow(CGameScreen::PANEL_GRAPHS)})
      window->Show();
    screen->PanelWindow(CGameScreen::PANEL_STACKED_SHIPS)->Hide(0);
    upgrade->Hide(0);
    log.clear();
    c.call();
    EXPECT_EQ(log, c.reached);
    EXPECT_EQ(Kinds(), c.kinds);
    if (!c.kinds.empty()) {
      EXPECT_EQ(OpenFront().nFlag, 3);
    }
    manager.Clear(0);
  }
  g_pMainMiniMap = previousMiniMap;
  g_pONNWnd = previousNews;
  g_pGameScreen = previousScreen;
  g_pGameSession = previousSession;
}

// The local empire's identifier only in a game; the race editor's names
// are cut to the record's 31 characters, and a null name leaves them.
TEST_F(CommandsTest, LocalEmpireAndRaceNames) {
  EXPECT_EQ(GetLocalCivID(), -1);  // no game in progress
  CGameSession session;
  CGameSession* previousSession = g_pGameSession;
  g_pGameSession = &session;
  session.SetInGame(true);
  EXPECT_EQ(GetLocalCivID(), world.local->m_PlayerID);
  g_pGameSession = previousSession;

  classCivilization& race = *world.ai;
  struct NameCase {
    const char* given;
    std::string empire;
  };
  const std::string longest(31, 'e');
  const std::string tooLong = longest + "xyz";
  const std::vector<NameCase> cases = {
      {"Free Worlds", "Free Worlds"}, {nullptr, "Free Worlds"},   {"", ""},
      {longest.c_str(), longest},     {tooLong.c_str(), longest},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.given != nullptr ? c.given : "null");
    SetRaceEmpireName(&race, c.given);
    SetRaceHomeName(&race, c.given);
    EXPECT_EQ(race.Banner().m_DisplayName, c.empire);
    EXPECT_EQ(race.Banner().m_Homeworld, c.empire);
  }
  SetRaceEmpireName(nullptr, "Nobody");
}
