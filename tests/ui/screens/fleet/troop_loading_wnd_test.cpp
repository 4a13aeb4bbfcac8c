// The troop loading popup over the colony tests' small galaxy: where the
// amount starts and how far the buttons take it, what Done does to the
// ship, the orbit and the colony (and that it tells the main window), that
// Cancel and an empty load change nothing, and popup kind 26.
#include "ui/screens/fleet/troop_loading_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_table.h"
#include "data/component_def.h"
#include "data/ship_types.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_ships.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/app_window.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/slider.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

constexpr LONG kLoader = 0;

// What the main window heard (the headless window's procedure).
std::vector<UINT> g_mainWindowHeard;
LRESULT HearMainWindow(HWND, UINT message, WPARAM, LPARAM) {
  if (message >= WM_USER) g_mainWindowHeard.push_back(message);
  return 0;
}

// A headless main window for the scope, given to the window system as the
// program's main window.
class MainWindowHooks : public ScopedHeadlessAppHooks {
 public:
  MainWindowHooks() {
    plat::SelectWindowBackend(plat::WindowBackend::Headless);
    WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = HearMainWindow;
    windowClass.lpszClassName = "TroopLoadingMain";
    RegisterClassExA(&windowClass);
    m_window = CreateWindowExA(0, "TroopLoadingMain", "", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
    g_mainWindowHeard.clear();
  }
  ~MainWindowHooks() override {
    if (m_window != nullptr) DestroyWindow(m_window);
    UnregisterClassA("TroopLoadingMain", nullptr);
    plat::ShutdownWindowBackend();
  }
  HWND GetMainWindow() override { return m_window; }

 private:
  HWND m_window = nullptr;
};

class TroopLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pPopupManager = &popups;
    // The harness deletes the window with its controls.
    loading = CreateTroopLoadingWindow(harness.root());
    g_TroopLoadingCommands.Install(loading);  // as the program's composition does
    colony = world.AddColony(6, 5, kLoader, 1000);
    planet = colony->GetPlanet();
  }
  void TearDown() override {
    popups.Clear(0);
    g_pPopupManager = nullptr;
  }

  // A troop ship of that capacity (hundreds) in the planet's orbit,
  // carrying cargo. Only the troop and colony modules the rules name give a
  // design room: the transport's 500 and the advanced module's 100 here.
  classStarShip* Troopship(LONG capacity, LONG cargo = 0) {
    CComponentDef* small = FindComponentDef("AdvTroopsModule");
    if (small == nullptr)
      small = qvtest::TestPart({{"Name", "AdvTroopsModule"},
                                {"ComponentClass", "0"},
                                {"Size", "2"},
                                {"Ability", "Troops"},
                                {"MaxCapacity", "100"},
                                {"Cost", "5"}});
    auto* design = new classShipTypes();
    design->SetName(("Carrier" + std::to_string(++m_designs)).c_str());
    design->AddComponent(FindComponentDef("TestHull"));
    for (LONG i = 0; i < capacity / 500; ++i) design->AddComponent(FindComponentDef("TroopsModule"));
    for (LONG i = 0; i < capacity % 500 / 100; ++i) design->AddComponent(small);
    world.Galaxy().Ships().AddShipType(design);
    classStarShip* ship = world.Ship(design, 6, 5, kLoader, "Carrier");
    EXPECT_EQ(ship->GetMaxCapacity(), capacity);
    // Entering orbit over its own colony, a troop ship takes on people by
    // itself; the test sets what it carries and the colony's people anew.
    const LONG population = planet->GetPopulation();
    EXPECT_TRUE(planet->AddOrbitingShip(ship, -1));
    ship->m_lCargoCount = cargo;
    planet->AddPopulation(population, true);
    return ship;
  }
  std::string Text(const char* objId) const {
    const char* text = loading->GetFieldText(loading->GetFieldId(objId));
    return text != nullptr ? text : "";
  }
  void Press(const char* objId) {
    ASSERT_TRUE(harness.ClickMiddle(loading->GetFieldWindow(loading->GetFieldId(objId))));
  }
  void Open(classStarShip* ship) {
    loading->SetUp(planet, ship);
    loading->Show();
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world{3};
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  CTroopLoadingWnd* loading = nullptr;
  classColony* colony = nullptr;
  classPlanet* planet = nullptr;
  int m_designs = 0;
};

TEST_F(TroopLoadingTest, TheAmountStartsFullOrAtFourFifthsOfThePlanet) {
  struct Case {
    LONG capacity, cargo, maximum, start;
  };
  // Over 1000 people: a small ship is filled; a ship that could take them
  // all starts at four fifths; people already aboard leave less room.
  const Case cases[] = {{300, 0, 300, 300}, {1500, 0, 1000, 800}, {1000, 0, 1000, 800},
                        {500, 100, 400, 400}, {1500, 500, 1000, 800}, {200, 200, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.capacity) + "/" + std::to_string(c.cargo));
    classStarShip* ship = Troopship(c.capacity, c.cargo);
    const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
    Open(ship);
    EXPECT_EQ(loading->Maximum(), c.maximum);
    EXPECT_EQ(loading->Amount(), c.start);
    EXPECT_EQ(Text("TroopLoad_Troops_Value"), std::to_string(c.maximum));
    EXPECT_EQ(Text("TroopLoad_Value"), std::to_string(c.start));
    // Showing the window changed nothing in the game.
    EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
    loading->Hide(0);
    // Out of the way of the next case (leaving, it takes on people too).
    planet->RemoveOrbitingShip(ship);
    planet->AddPopulation(1000, true);
  }
}

TEST_F(TroopLoadingTest, TheButtonsStepByAHundredBetweenNothingAndTheMaximum) {
  EXPECT_EQ(Text("TroopLoad_More_Button"), "+100");
  EXPECT_EQ(Text("TroopLoad_Less_Button"), "-100");
  EXPECT_EQ(Text("TroopLoad_Title"), g_pStringTable->GetString("TroopLoadingWnd", "Title"));
  Open(Troopship(200));
  ASSERT_EQ(loading->Amount(), 200);
  Press("TroopLoad_More_Button");
  EXPECT_EQ(loading->Amount(), 200);  // "+" stops at the maximum
  Press("TroopLoad_Less_Button");
  EXPECT_EQ(loading->Amount(), 100);
  Press("TroopLoad_Less_Button");
  Press("TroopLoad_Less_Button");
  EXPECT_EQ(loading->Amount(), 0);  // "-" stops at nothing
  EXPECT_EQ(Text("TroopLoad_Value"), "0");
  Press("TroopLoad_More_Button");
  EXPECT_EQ(loading->Amount(), 100);
  auto* slider = dynamic_cast<Slider*>(loading->GetFieldWindow(loading->GetFieldId("TroopLoad_Slider")));
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->maximum, 200);
  EXPECT_EQ(slider->value, 100);

  // The slider moved by the player: the amount follows it.
  slider->value = 37;
  loading->OnMessage(loading, MWinMessage(0x8301, loading->GetFieldId("TroopLoad_Slider")), 0, 0);
  EXPECT_EQ(loading->Amount(), 37);
  EXPECT_EQ(Text("TroopLoad_Value"), "37");
}

TEST_F(TroopLoadingTest, DoneAddsThePeopleToTheCargoAndTheShipLeavesOrbit) {
  // A ship that already carries 100 keeps them: room for 400 more.
  classStarShip* ship = Troopship(500, 100);
  Open(ship);
  ASSERT_EQ(loading->Amount(), 400);
  Press("TroopLoad_Less_Button");
  {
    MainWindowHooks hooks;
    hooks.SetDevice(harness.device());
    loading->OnMessage(loading, MWinMessage(MWIN_MSG_ACTIVATE, loading->GetFieldId("TroopLoad_Done_Button")), 0,
                       0);
    // The starport hears of the orbit's change through the main window.
    EXPECT_EQ(g_mainWindowHeard, std::vector<UINT>{CTroopLoadingWnd::kOrbitChangedMessage});
  }
  EXPECT_EQ(ship->m_lCargoCount, 400);
  EXPECT_EQ(colony->GetPopulation(), 700);
  EXPECT_EQ(ship->m_pOrbitedPlanet, nullptr);
  for (LONG slot = 0; slot < classPlanet::MAX_ORBIT_SLOTS; ++slot) EXPECT_NE(planet->GetOrbitingShip(slot), ship);
  EXPECT_TRUE(loading->IsHidden());
}

TEST_F(TroopLoadingTest, NothingChosenOrCancelOnlyCloses) {
  classStarShip* ship = Troopship(300);
  for (const char* button : {"TroopLoad_Done_Button", "TroopLoad_Cancel_Button"}) {
    SCOPED_TRACE(button);
    Open(ship);
    if (std::string(button) == "TroopLoad_Done_Button")
      for (int i = 0; i < 3; ++i) Press("TroopLoad_Less_Button");
    const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
    Press(button);
    EXPECT_TRUE(loading->IsHidden());
    EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
    EXPECT_EQ(ship->m_pOrbitedPlanet, planet);
    EXPECT_EQ(ship->m_lCargoCount, 0);
    EXPECT_EQ(colony->GetPopulation(), 1000);
  }
}

TEST_F(TroopLoadingTest, AShipGoneFromOrbitTakesNobody) {
  classStarShip* ship = Troopship(300);
  Open(ship);
  planet->RemoveOrbitingShip(ship);
  ASSERT_EQ(ship->m_pOrbitedPlanet, nullptr);
  // (Leaving, it took on people by itself: emptied again.)
  ship->m_lCargoCount = 0;
  planet->AddPopulation(1000, true);
  Press("TroopLoad_Done_Button");
  EXPECT_EQ(ship->m_lCargoCount, 0);
  EXPECT_EQ(colony->GetPopulation(), 1000);
  EXPECT_TRUE(loading->IsHidden());
}

TEST_F(TroopLoadingTest, PopupKind26OpensTheWindowForItsPlanetAndShip) {
  classStarShip* ship = Troopship(300);
  PopupRequest incomplete;
  incomplete.pTarget = planet;
  popups.Push(CTroopLoadingWnd::kPopupKind, incomplete);
  popups.Update();
  EXPECT_TRUE(loading->IsHidden());

  PopupRequest request;
  request.pTarget = planet;
  request.pObject = ship;
  popups.Push(CTroopLoadingWnd::kPopupKind, request);
  popups.Update();
  EXPECT_FALSE(loading->IsHidden());
  EXPECT_EQ(loading->Ship(), ship);
  EXPECT_EQ(loading->Planet(), planet);
  EXPECT_EQ(loading->Amount(), 300);

  // The starport's way in reaches the same window.
  loading->Hide(0);
  UIShowTroopLoading(planet, ship);
  EXPECT_FALSE(loading->IsHidden());
}

}  // namespace
