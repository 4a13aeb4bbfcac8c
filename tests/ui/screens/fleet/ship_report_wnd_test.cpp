// The ship report over the colony tests' small galaxy, on the recording
// device: the mass and crew rules, the values of a ship's, a starbase's and
// a fleet's page, a troop ship's people, the callouts of modules and of
// fleet members, the rows of formations and the fleet's zoom, popup kind
// 47 and the game screen hidden while the report shows, and a report that
// changes no state.
#include "ui/screens/fleet/ship_report_wnd.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/file_registry.h"
#include "core/string_table.h"
#include "data/component_def.h"
#include "data/hardpoint_prefs.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/display_random.h"
#include "graphics/fleet_formation.h"
#include "graphics/ship_model_cache.h"
#include "objects/fleet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "scene3d/bound_box.h"
#include "scene3d/camera.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene_node.h"
#include "shell/shell_screens.h"
#include "tests/game/colony_world.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/game_screen_shown.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/planet/buildable_designs.h"
#include "ui/screens/fleet/ship_report_internal.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

// Opens one report window on ships, starbases and fleets and compares its numbered title and value
// fields, description and callout boxes with values worked out from the designs. The fixture wires
// popup manager, shell screens, game screen and report together; Open then fills and shows the
// report, and the same window can be opened again after the object has changed. Several tests take
// the galaxy's state hash before opening and compare it afterwards, to prove that looking is free
// of side effects. Mass text, zoom limit and formation rows are tested as plain functions without
// the window. This constant is the owner index of world.ai, whose ships the tests look at.
constexpr LONG kReportOther = 1;

std::string ReportText(const char* entry) { return g_pStringTable->GetString("ShipReportWnd", entry); }

class ShipReportTest : public ::testing::Test {
 protected:
  // The popup manager and shell screens are set as globals before the windows are made. The AI
  // empire gets a display name here because a ship's page shows its owner's name as the first
  // value.
  void SetUp() override {
    g_pPopupManager = &popups;
    SetShellScreens(&screens);
    gameScreen = qvtest::MakeGameScreen(harness.root());
    report = CreateShipReportWindow(harness.root());
    g_ShipReportCommands.Install(report);  // as the program's composition does
    world.ai->Banner().m_DisplayName = "Vessari Combine";
  }
  // The globals point at members of the fixture, so they are cleared before those are destroyed.
  // The popups are emptied while g_pPopupManager still leads to them.
  void TearDown() override {
    g_pGameScreen = nullptr;
    SetShellScreens(nullptr);
    popups.Clear(0);
    g_pPopupManager = nullptr;
  }

  // A design of the parts, registered under the name; a part is made once
  // per name.
  classShipTypes* Design(const char* name, std::initializer_list<CComponentDef*> parts) {
    auto* design = new classShipTypes();
    design->SetName(name);
    // The display name differs from the registered one, so a page that shows the wrong one fails:
    // Lancer must read as "Lancer class".
    design->SetDisplayName((std::string(name) + " class").c_str());
    for (CComponentDef* part : parts) design->AddComponent(part);
    world.Galaxy().Ships().AddShipType(design);
    return design;
  }
  // A hull whose model names its size class.
  CComponentDef* Hull(const char* model) {
    // The part is registered under the model name plus a suffix, TinyHull as TinyHullPart. A
    // second design with the same hull finds that part and shares it, where making it again would
    // define the name twice.
    const std::string name = std::string(model) + "Part";
    if (CComponentDef* known = FindComponentDef(name.c_str())) return known;
    return qvtest::TestPart({{"Name", name.c_str()},
                             {"ComponentClass", "6"},
                             {"Model", model},
                             {"Size", "40"},
                             {"HP", "30"},
                             {"Speed", "2"},
                             {"Cost", "50"}});
  }
  // Unlike Hull, this makes a new part on each call, so a test must use a gun name once or keep
  // the pointer. Class 1 decides which of the three attack numbers the damage goes to.
  CComponentDef* Gun(const char* name, const char* damage) {
    return qvtest::TestPart(
        {{"Name", name}, {"ComponentClass", "1"}, {"Size", "2"}, {"Damage", damage}, {"Class", "1"}, {"Cost", "10"}});
  }
  // A part without damage: a design that has a hull and this gear stays unarmed, so its extra crew
  // comes from the ability alone.
  CComponentDef* Gear(const char* name, const char* ability) {
    return qvtest::TestPart(
        {{"Name", name}, {"ComponentClass", "0"}, {"Size", "4"}, {"Ability", ability}, {"Cost", "5"}});
  }
  // Giving the object again makes the report read it afresh, which the tests use after changing
  // cargo or modules.
  void Open(classStarShip* ship) {
    report->SetObject(ship);
    report->SetPopup(1);
    report->Show();
  }
  // The number is the one in the field's name, counted from 1: Value(10) reads
  // ShipReport_Value_10.
  std::string Value(int n) const { return report->FieldText(("ShipReport_Value_" + std::to_string(n)).c_str()); }
  std::string Label(int n) const { return report->FieldText(("ShipReport_Title_" + std::to_string(n)).c_str()); }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world{3};
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  HeadlessShellScreens screens;
  CPopupManager popups;
  // Both windows are made under the harness's root window and are not deleted by the fixture.
  CGameScreen* gameScreen = nullptr;
  CShipReportWnd* report = nullptr;
};

// The switch to millions lies strictly above 1000: 1001 reads as 0.001 million, while exactly 1000
// keeps its plain form with one decimal. Masses under a million need the three decimals, as 950000
// would otherwise lose its second digit; 2500000 reads 2.5.
TEST(ShipReportMass, MillionsAboveAThousandWithThreeOrOneDecimals) {
  qvtest::ScreensInstall install;
  const std::string million = g_pStringTable->GetString("ShipReportWnd", "Million");
  struct Case {
    float mass;
    std::string shown;
  };
  // A starbase without modules, with two; a heavy hull; light ones.
  const Case cases[] = {{750000.0f, "0.750 " + million},  {950000.0f, "0.950 " + million},
                        {2500000.0f, "2.5 " + million},   {1001.0f, "0.001 " + million},
                        {1000.0f, "1000.0"},              {10.0f, "10.0"}};
  for (const Case& c : cases) {
    std::string text;
    FormatMass(text, c.mass);
    EXPECT_EQ(text, c.shown) << c.mass;
  }
}

TEST_F(ShipReportTest, TheCrewGrowsWithArmsAndRolesUpToTheHullsLimit) {
  // Damage counts twice towards the crew, so 600 adds 1200 and drives the huge hull's sum to 2404,
  // past its limit of 2000. The Needle's 1 + 2 x 4 = 9 likewise stops at the tiny hull's 2.
  CComponentDef* cannon = Gun("HeavyCannon", "600");
  struct Case {
    classShipTypes* design;
    LONG crew;
  };
  // Base 1 (limit 2) for a tiny unarmed hull; a huge armed constructor's
  // 1200 + 1200 + 4 stops at 2000; a cargo hull's freighter 1400 + 3; no
  // hull counts as class 7.
  const Case cases[] = {{Design("Skiff", {Hull("TinyHull")}), 1},
                        {Design("Dart", {Hull("TinyHull"), Gun("Needle", "4")}), 2},
                        {Design("Builder", {Hull("HugeHull"), cannon, Gear("Forge", "ConstructStarbase")}), 2000},
                        {Design("Hauler", {Hull("CargoHull"), Gear("Holds", "Trade")}), 1403},
                        {Design("Mid", {Hull("MediumHull"), Gun("Pulse", "2")}), 24},
                        {Design("Bare", {}), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.design->GetName());
    // The crew is worked out from the ship by a static function, so no report has to be open for
    // these cases.
    classStarShip* ship = world.Ship(c.design, 5, 5, kReportOther, c.design->GetName());
    EXPECT_EQ(CShipReportWnd::CrewOf(*ship), c.crew);
  }
}

TEST_F(ShipReportTest, AShipsPageShowsItsDesignsValues) {
  classShipTypes* design = Design("Lancer", {Hull("SmallHull"), Gun("Lance", "3")});
  classStarShip* ship = world.Ship(design, 5, 5, kReportOther, "Vigil");
  // A value below the maximum shows that the page takes the first number from the ship and the
  // second from its design.
  ship->m_lHitPoints = 17;
  // Taken after the test's own changes and right before opening, so a difference at the end can
  // only come from the report.
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  Open(ship);
  EXPECT_EQ(report->FieldText("ShipReport_Name_Title"), "Vigil");
  EXPECT_EQ(Label(1), ReportText("ShipStat1"));
  EXPECT_EQ(Label(12), ReportText("ShipStat12"));
  EXPECT_EQ(Value(1), "Vessari Combine");
  EXPECT_EQ(Value(2), "Lancer class");
  // No galaxy map here, so no model: its size stays 10.
  EXPECT_EQ(Value(3), "10 " + ReportText("LengthUnit"));
  // The mass has no model to be measured from either and is 10 too, which is below the threshold
  // for millions.
  EXPECT_EQ(Value(5), "10.0 " + ReportText("MassUnit"));
  // The single gun has damage 3 and class 1, so the first of the three numbers is 3 and the others
  // stay 0.
  EXPECT_EQ(Value(8), "3 / 0 / 0");
  EXPECT_EQ(Value(10), "5 " + ReportText("Crew"));  // small hull: 3 + 2 x 3, at most 5
  EXPECT_EQ(Value(11), "17 / " + std::to_string(design->GetStats().lHitPoints));
  EXPECT_EQ(Value(12), std::to_string(design->GetStats().lCost) + " " +
                           g_pStringTable->GetString("Units", "Money"));
  EXPECT_NE(report->FieldText("Ship_Details_Description_Text"), "");
  // Looking changed nothing.
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
}

TEST_F(ShipReportTest, ATroopShipShowsItsPeopleBehindTheCrew) {
  classStarShip* ship = world.Ship(world.transport, 5, 5, kReportOther, "Lander");
  struct Case {
    LONG carried;
    std::string people;
  };
  const std::string millions = g_pStringTable->GetString("Common", "MillionAbbreviation");
  const std::string billions = g_pStringTable->GetString("Common", "BillionAbbreviation");
  // The cargo count is in millions: 1500 becomes 1.500 billions with three decimals, while 300 and
  // 0 stay whole millions. Zero is still printed, so a troop ship without troops shows its people
  // too.
  const Case cases[] = {{1500, "1.500 " + billions}, {300, "300 " + millions}, {0, "0 " + millions}};
  for (const Case& c : cases) {
    // The same ship is opened three times, so a page that kept the text of the previous opening
    // would fail from the second case on.
    ship->m_lCargoCount = c.carried;
    Open(ship);
    EXPECT_EQ(Value(10), std::to_string(CShipReportWnd::CrewOf(*ship)) + " " + ReportText("Crew") + "/" + c.people +
                             " " + g_pStringTable->GetString("ShipContextWnd", "Troops"));
  }
}

TEST_F(ShipReportTest, AStarbasesPageShowsItsModules) {
  classGalaxy& g = world.Galaxy();
  // The order of this list matters: callouts and description follow the order in which the modules
  // are defined, with Lance Battery ahead of Beacon Array.
  for (const char* name : {"Lance Battery", "Drydock", "Beacon Array"}) {
    classStarbaseModule* module = g.Registries().GetOrCreateStarbaseModule(name);
    module->m_Name = name;
    module->m_Description = std::string(name) + " described";
    // The modules get the type of the starbase made below, and the page later counts them as the 3
    // in "2 / 3".
    module->m_lStarbaseType = STARBASE_TYPE_MILITARY;
  }
  classStarShip* starbase = world.Starbase(STARBASE_TYPE_MILITARY, 9, 9, kReportOther);
  starbase->SetName("Tessaly Watch");
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  Open(starbase);
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
  // The titles come from a separate set of entries for each kind of object: ShipStat for ships,
  // SBStat for starbases and FleetStat for fleets.
  EXPECT_EQ(Label(1), ReportText("SBStat1"));
  EXPECT_EQ(Value(2), g_pStringTable->GetString("StarbaseWnd", "MilitaryStarbase"));
  EXPECT_EQ(Value(10), "1500 " + ReportText("Crew"));  // unarmed, undefended
  EXPECT_EQ(report->FieldText("Ship_Details_Description_Text").find(ReportText("SBStat5")), 0u);
  // Modules that are defined but not built get no callout.
  EXPECT_EQ(report->CalloutCount(), 0);

  // Two of the three built: both described, in definition order.
  classStarbase* record = starbase->GetStarbase();
  ASSERT_NE(record, nullptr);
  // The modules are built in the reverse of their definition order. Lance Battery must still come
  // first in the callouts and the description, which would fail if the build order were used.
  record->AddModule(g.Registries().GetOrCreateStarbaseModule("Beacon Array"));
  record->AddModule(g.Registries().GetOrCreateStarbaseModule("Lance Battery"));
  Open(starbase);
  // Only the count is compared; what follows it in the field is left open.
  EXPECT_EQ(Value(5).substr(0, 5), "2 / 3");
  EXPECT_EQ(report->CalloutCount(), 2);
  EXPECT_EQ(report->FieldText("ShipCallout_Title_1"), "Lance Battery");
  EXPECT_EQ(report->FieldText("ShipCallout_Title_2"), "Beacon Array");
  EXPECT_TRUE(report->IsFieldShown("ShipCallout_Back_2"));
  // Two callouts fill boxes 1 and 2, so the third box has to stay hidden.
  EXPECT_FALSE(report->IsFieldShown("ShipCallout_Back_3"));
  const std::string description = report->FieldText("Ship_Details_Description_Text");
  EXPECT_NE(description.find("+ Lance Battery\n+ Beacon Array\n"), std::string::npos) << description;
}

TEST_F(ShipReportTest, AFleetsPageSumsItsMembersAndCallsOutTheShownOnesLastFirst) {
  classStarShip* first = world.Ship(world.warship, 5, 5, kReportOther, "Spear");
  classStarShip* second = world.Ship(world.warship, 5, 5, kReportOther, "Shield");
  classStarShip* third = world.Ship(world.trooper, 5, 5, kReportOther, "Lander");
  // The trooper alone carries people; its 40 appear behind the summed crew as a separate number,
  // not added to it.
  third->m_lCargoCount = 40;
  CFleet* fleet = world.Fleet(5, 5, kReportOther, 7, {first, second, third});
  // The cargo and the fleet are already in place, so the hash covers only what opening the report
  // does.
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  Open(fleet);
  EXPECT_EQ(Label(2), ReportText("FleetStat2"));
  EXPECT_EQ(Value(2), "3");
  // The test hull has no model of its own: the map's nodes are no ship
  // graphics, so each member counts 10 in size and in mass.
  EXPECT_EQ(Value(3), "10 " + ReportText("LengthUnit"));
  // Size and mass are combined differently: three members of 10 give a mass of 30.0, while the
  // size above stays 10.
  EXPECT_EQ(Value(5), "30.0 " + ReportText("MassUnit"));
  const long crew = CShipReportWnd::CrewOf(*first) + CShipReportWnd::CrewOf(*second) + CShipReportWnd::CrewOf(*third);
  EXPECT_EQ(Value(10), std::to_string(crew) + " " + ReportText("Crew") + " + 40 " +
                           g_pStringTable->GetString("ShipContextWnd", "Troops"));
  EXPECT_EQ(Value(12), std::to_string(first->GetCost() + second->GetCost() + third->GetCost()) + " " +
                           g_pStringTable->GetString("Units", "Money"));
  // The description names the members in fleet order, Spear to Lander, whereas the callouts below
  // run the other way round.
  EXPECT_EQ(report->FieldText("Ship_Details_Description_Text"),
            std::string(g_pStringTable->GetString("ShipDetailsWnd", "ShipsInFleet")) + "\nSpear\nShield\nLander\n");
  // Three shown members: box 1 describes the third, box 3 the first.
  EXPECT_EQ(report->CalloutCount(), 3);
  EXPECT_EQ(report->FieldText("ShipCallout_Title_1"), "Lander");
  EXPECT_EQ(report->FieldText("ShipCallout_Title_3"), "Spear");
  EXPECT_EQ(report->FieldText("ShipCallout_Description_Title_3"), "Attack 0 / 6 / 4\nDefense 0 / 0 / 5");
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
}

TEST_F(ShipReportTest, AFleetOfModelsGetsACalloutForEachShownMemberLastFirst) {
  CShipStyle style;
  // The ships belong to the AI empire, so it is the one that gets the style with the warship's
  // model.
  qvtest::MakeDesignsBuildable(*world.ai, style, {world.warship});
  FileRegistry formations;
  formations.RegisterFiles("Data/FleetFormations/*.fleet", 1, 0);
  // The registry is global and outlives this test, so it is replaced by an empty one at the end.
  SetFleetFormationRegistry(formations);
  ResourceManagerSetBaseDirectory("gfx");
  for (const char* pattern : {"*.X", "*.x", "*.png"}) ResourceManagerRegisterFiles("gfx", pattern);
  g_DisplayRandom.Seed(14);
  auto* map = new CGalaxyMapWnd(nullptr);
  // With a galaxy map present the report can get ship models, which the tests without one do
  // without.
  g_pMainMap = map;
  classStarShip* first = world.Ship(world.warship, 5, 5, kReportOther, "Spear");
  classStarShip* second = world.Ship(world.warship, 5, 5, kReportOther, "Shield");
  CFleet* fleet = world.Fleet(5, 5, kReportOther, 8, {first, second});
  // The callouts describe the members in the preview slots. Checking the slots first separates a
  // wrong fleet setup from a wrong callout order.
  ASSERT_EQ(fleet->GetPreview(0), first);
  ASSERT_EQ(fleet->GetPreview(1), second);
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  Open(fleet);
  // Two shown members: the second's box comes first.
  EXPECT_EQ(report->CalloutCount(), 2);
  EXPECT_EQ(report->FieldText("ShipCallout_Title_1"), "Shield");
  EXPECT_EQ(report->FieldText("ShipCallout_Title_2"), "Spear");
  EXPECT_NE(report->FieldText("ShipCallout_Description_Title_1"), "");
  EXPECT_FALSE(report->IsFieldShown("ShipCallout_Back_3"));
  ASSERT_NE(report->GetModelView()->GetCamera(), nullptr);
  // 750 is the least zoom limit a fleet gets, however small the group is.
  EXPECT_GE(report->GetModelView()->GetCamera()->GetMaxDistance(), 750.0f);
  // Two members without models would count 10 each, so a sum above 20 shows that measured masses
  // were used.
  EXPECT_GT(report->MeasuredMass(), 20.0f);  // both measured from their models
  EXPECT_EQ(Value(10), std::to_string(2 * CShipReportWnd::CrewOf(*first)) + " " + ReportText("Crew"));
  const std::string description = report->FieldText("Ship_Details_Description_Text");
  EXPECT_NE(description.find("Spear\nShield\n"), std::string::npos) << description;
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
  // The pointer goes before the map it names, and the caches are emptied so that later tests do
  // not find models made here.
  g_pMainMap = nullptr;
  delete map;
  ClearShipModelCaches();
  ClearHardpointPrefsCache();
  g_FleetFormationRegistry = FileRegistry();
  // The style is local to this test while the world belongs to the fixture and lives longer, so
  // the empire must drop the pointer now.
  world.ai->Ships().SetShipStyle(nullptr);
}

TEST(ShipReportFleetLayout, TheCameraMayZoomOutToTheGroupAndMore) {
  // The limit is the group's size plus 250, but at least 750: 300 gives 550 and is raised, 500
  // meets the bound exactly, and 600 gives 850.
  EXPECT_EQ(FleetZoomMaximum(300.0f), 750.0f);
  EXPECT_EQ(FleetZoomMaximum(500.0f), 750.0f);
  EXPECT_EQ(FleetZoomMaximum(600.0f), 850.0f);
}

TEST(ShipReportFleetLayout, FormationsStandInRowsOfAThousand) {
  qvtest::TempFolders folders;
  const std::string file =
      folders.WriteFile("formations/single.fleet", "[VASTRIM2FLEETFORMATION]\n1\n1 0.0 0.0 0.0 1 0\n");
  // Four formations of one ship each, 300 wide, 60 high and 80 deep.
  std::vector<CFleetFormation*> formations;
  std::vector<CSceneNode*> ships;
  for (int i = 0; i < 4; ++i) {
    auto* formation = new CFleetFormation();
    // The test takes its own reference to the formation and, below, to the ship node. It can
    // therefore still read the ships after laying out the rows, and must release both kinds at the
    // end.
    formation->AddRef();
    ASSERT_TRUE(formation->Load(file));
    auto* ship = new CSceneNode();
    ship->AddRef();
    CBoundBox box;
    // The box is centred on the node's origin, so a ship's left edge lies 150 left of its
    // position. That half width is why a position is the cursor plus 150 from the second ship on.
    box.Set(D3DXVECTOR3(-150.0f, -30.0f, -40.0f), D3DXVECTOR3(150.0f, 30.0f, 40.0f));
    ship->SetBounds(&box);
    ASSERT_TRUE(formation->AddShip(nullptr, ship));
    formations.push_back(formation);
    ships.push_back(ship);
  }
  LayOutFormationRows(formations);
  struct Place {
    float x, y, z;
  };
  // 0, then 0 + 300 + 40 + 150 (its left edge at the cursor), then 980,
  // after which the cursor passes 1000: the fourth opens a row 60 + 40
  // higher and 40 + 40 further back.
  const Place expected[] = {{0.0f, 0.0f, 0.0f}, {490.0f, 0.0f, 0.0f}, {980.0f, 0.0f, 0.0f}, {0.0f, 100.0f, -80.0f}};
  for (size_t i = 0; i < ships.size(); ++i) {
    SCOPED_TRACE(i);
    D3DXMATRIX local;
    ships[i]->GetLocalMatrix(&local);
    // In a D3DX matrix _41, _42 and _43 hold the translation, so these are the ship's x, y and z.
    EXPECT_FLOAT_EQ(local._41, expected[i].x);
    EXPECT_FLOAT_EQ(local._42, expected[i].y);
    EXPECT_FLOAT_EQ(local._43, expected[i].z);
  }
  for (CFleetFormation* formation : formations) formation->Release();
  for (CSceneNode* ship : ships) ship->Release();
}

TEST_F(ShipReportTest, TheGameScreenHidesWhileTheReportShowsAndComesBackOnlyWhenHidden) {
  classStarShip* ship = world.Ship(world.warship, 5, 5, kReportOther, "Raider");
  // Queued, as the side panels ask for it; the queue opens the report.
  UIShowShipReport(ship, 0);
  // The request with 0 only queued the report; this update makes it the current popup.
  popups.Update();
  ASSERT_EQ(popups.CurrentWindow(), report);
  EXPECT_EQ(report->GetObject(), ship);
  EXPECT_TRUE(gameScreen->IsHidden());
  const auto pressDone = [this] {
    // Pressing the button is simulated by the activation message that carries its field id, sent
    // straight to the report.
    report->OnMessage(report, MWinMessage(MWIN_MSG_ACTIVATE, report->GetFieldId("ShipReport_Done_Button")), 0, 0);
  };
  pressDone();
  EXPECT_TRUE(report->IsHidden());
  EXPECT_FALSE(gameScreen->IsHidden());

  // Shown at once over a visible game screen that something else brought
  // back meanwhile: Done leaves it as it is.
  UIShowShipReport(ship, 1);
  EXPECT_FALSE(report->IsHidden());
  EXPECT_TRUE(gameScreen->IsHidden());
  // The game screen is now visible although the report has hidden it, so Done must neither fail
  // nor hide it again.
  gameScreen->Show();
  pressDone();
  EXPECT_FALSE(gameScreen->IsHidden());
  EXPECT_TRUE(report->IsHidden());

  // A ship gone from the game leaves an empty report.
  Open(ship);
  ship->SetRemoved(true);
  // The report still has the ship as its object; this update finds it removed and blanks the
  // fields instead of keeping the last values.
  report->UpdateFields();
  EXPECT_EQ(report->FieldText("ShipReport_Name_Title"), "");
  EXPECT_EQ(Value(1), "");
}

}  // namespace
