// The mining-base windows over the game model's small galaxy, on the
// recording device: the side panel registered as the game screen's
// mining-base panel in base and field mode (the level in the module chain,
// the bonus by distance, the next module, the owner's buttons, the influence
// warning), the chooser's list, preview and Accept, the level count of a
// chain that loops, a second data set in the chooser, and looks that change
// no state.
#include "ui/screens/planet/mining_base_wnds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/tech.h"
#include "empire/civilization_research.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "scene3d/camera.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "tests/game/colony_world.h"
#include "tests/support/log_capture.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/game_screen_shown.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_map.h"

namespace {

constexpr LONG kLocal = 0;
constexpr LONG kOther = 1;
constexpr LONG kFieldCol = 20;
constexpr LONG kFieldRow = 20;

// A small galaxy with a research chain of four modules (Outpost, Lab,
// Array, Core; the array needs "DeepDrilling", the core costs nothing), an
// industrial chain of one whose model the map cannot make, an asteroid
// field at (20, 20) and a space truck of the local player.
class MiningWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pPopupManager = &popups;
    UIResetPointerModes();
    world.Galaxy().Registries().RegisterMiningBaseModule(
        "ResearchMiningBase00", "Outpost", "ResearchMiningBase01", 2, 5, 100, "", "Prospectors on the rock.",
        "MiningBaseResearch0", "MiningBaseResearch");
    world.Galaxy().Registries().RegisterMiningBaseModule("ResearchMiningBase01", "Lab",
                                                         "ResearchMiningBase02", 3, 3, 60, "", "Labs.",
                                                         "MiningBaseResearch1", "MiningBaseResearch");
    world.Galaxy().Registries().RegisterMiningBaseModule(
        "ResearchMiningBase02", "Array", "ResearchMiningBase03", 4, 2, 40, "DeepDrilling", "An array.",
        "MiningBaseResearch2", "MiningBaseResearch");
    world.Galaxy().Registries().RegisterMiningBaseModule("ResearchMiningBase03", "Core", "", 5, 1, 0, "",
                                                         "A core.", "MiningBaseResearch3",
                                                         "MiningBaseResearch");
    world.Galaxy().Registries().RegisterMiningBaseModule("IndustrialMiningBase00", "Forge", "", 3, 4, 80, "",
                                                         "Smelters.", "NoSuchModel", "MiningBaseIndustrial");
    // Technology 0 is everybody's; the drilling is another.
    world.Galaxy().Techs().GetOrCreateTech("Root");
    classTech* drilling = world.Galaxy().Techs().GetOrCreateTech("DeepDrilling");
    drilling->m_DisplayName = "Deep Drilling";
    drilling->m_Cost = 100;
    // The colonies a test names by owner and distance east of the field,
    // made before the field (a new planet resets the galaxy's counts).
    for (LONG distance : {0, 1, 3, 4, 7, 9}) colonies[kLocal][distance] = MakeColony(kLocal, distance);
    colonies[kOther][5] = MakeColony(kOther, 5);
    field = world.World().Place(new CAsteroidField(), kFieldCol, kFieldRow);
    field->SetIndex(0);
    field->SetName("Rubble");
    world.Galaxy().Objects().SetAsteroidField(0, field);
    world.Galaxy().Objects().SetObjectCounts(0, world.Galaxy().Objects().GetPlanetCount(), 0, 0, 1, 0);
    truck = world.Ship(world.AbilityDesign("Truck", "SpaceTruck"), kFieldCol, kFieldRow, kLocal, "Truck");
  }
  void TearDown() override {
    UIResetPointerModes();
    popups.Clear(0);
    g_pPopupManager = nullptr;
  }

  classPlanet* MakeColony(LONG owner, LONG distance) {
    classPlanet* planet = world.AddColony(kFieldCol + distance, kFieldRow + owner, owner, 3000)->GetPlanet();
    planet->SetName("World");
    return planet;
  }
  // The owner's planet at that distance east of the field.
  classPlanet* Colony(LONG owner, LONG distance) {
    classPlanet* planet = colonies[owner][distance];
    EXPECT_NE(planet, nullptr) << owner << " at " << distance;
    return planet;
  }
  // The field's research base of the owner (made on the first call), its
  // current module the level-th of the chain (0: none), its bonus going to
  // the planet.
  CAsteroidFieldMiningBase* Base(LONG owner, LONG level, classPlanet* bonusPlanet) {
    static const char* const kChain[] = {"ResearchMiningBase00", "ResearchMiningBase01",
                                         "ResearchMiningBase02", "ResearchMiningBase03"};
    CAsteroidFieldMiningBase* base = world.Galaxy().Objects().GetMiningBase(0);
    if (base == nullptr) {
      field->SetMiningBaseType(MINING_BASE_RESEARCH);
      base = field->BuildMiningBase(owner);
      EXPECT_NE(base, nullptr);
      base->SetName("Deep Mine");
    }
    base->QVObject::SetOwner(owner);
    base->m_CurrentModule = level > 0 ? kChain[level - 1] : "";
    base->m_NextModule = level < 4 ? kChain[level] : "";
    base->SetBonusPlanet(bonusPlanet);
    return base;
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  CAsteroidField* field = nullptr;
  classStarShip* truck = nullptr;
  classPlanet* colonies[2][10] = {};
};

// The panel in the game screen's side area.
class MiningPanelTest : public MiningWindowsTest {
 protected:
  void SetUp() override {
    MiningWindowsTest::SetUp();
    gameScreen = qvtest::MakeGameScreen(harness.root());
    panel = RegisterMiningBaseContextPanel(*gameScreen);
    ASSERT_NE(panel, nullptr);
  }
  void TearDown() override {
    g_pGameScreen = nullptr;
    MiningWindowsTest::TearDown();
  }
  void Press(const char* objId, DWORD kind = MWIN_MSG_ACTIVATE) {
    const WORD id = panel->Field(objId);
    ASSERT_NE(id, 0xFFFF) << objId;
    EXPECT_EQ(panel->OnMessage(panel, MWinMessage(kind, id), 0, 0), 1) << objId;
  }

  CGameScreen* gameScreen = nullptr;
  CMiningBaseContextWnd* panel = nullptr;
};

TEST_F(MiningPanelTest, ABaseShowsItsLevelBonusAndDistance) {
  struct Case {
    LONG level;
    LONG distance;  // of the bonus planet; -1 none
    LONG bonusTotal;
    const char* levelText;
    const char* bonus;
    const char* distanceText;
  };
  // The falloff of the rules: full up to one tile, a third from seven on;
  // never below 1.
  const Case cases[] = {
      {2, 0, 10, "2 of 4", "+10 (of 10) research", "0 sect."},
      {2, 1, 10, "2 of 4", "+10 (of 10) research", "1 sect."},
      {1, 7, 10, "1 of 4", "+3 (of 10) research", "7 sect."},
      {4, 9, 1, "4 of 4", "+1 (of 1) research", "9 sect."},
      {0, -1, 10, "0 of 0", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.levelText) + " at " + std::to_string(c.distance));
    CAsteroidFieldMiningBase* base =
        Base(kLocal, c.level, c.distance >= 0 ? Colony(kLocal, c.distance) : nullptr);
    base->m_lBonusTotal = c.bonusTotal;
    gameScreen->ShowContextFor(base);
    ASSERT_EQ(gameScreen->PanelKindShown(), CGameScreen::PANEL_MINING_BASE);
    EXPECT_FALSE(panel->IsHidden());
    EXPECT_EQ(panel->GetMiningBase(), base);
    EXPECT_EQ(panel->FieldText("Miningbase_Name_Title"), "Deep Mine");
    EXPECT_EQ(panel->FieldText("Miningbase_Level_Value"), c.levelText);
    EXPECT_EQ(panel->FieldText("Miningbase_Bonus_Value"), c.bonus);
    EXPECT_EQ(panel->FieldText("Miningbase_Distance_Value"), c.distanceText);
    EXPECT_EQ(panel->FieldText("Miningbase_Colony_Value"), c.distance >= 0 ? "World" : "");
    EXPECT_EQ(panel->FieldTip("Miningbase_Name_Title"), "Click to rename this base");
    EXPECT_TRUE(panel->IsFieldShown("Miningbase_Name_Rename_Button"));
  }
}

TEST_F(MiningPanelTest, TheNextModuleShowsItsTimeCostAndTechnology) {
  struct Case {
    LONG level;  // the next module is the one after it
    const char* upgrade;
    const char* next;
    const char* time;
    int costShown;  // -1: as the last module left it
    const char* cost;
    const char* description;
  };
  const Case cases[] = {
      {1, "Next module", "Lab", "3 weeks", 1, "60 bc", "Labs."},
      // Its technology is not the owner's yet.
      {2, "Next module", "Array", "4 weeks", 1, "40 bc", "An array.\nRequires Deep Drilling"},
      // A module that costs nothing hides both cost fields.
      {3, "Next module", "Core", "5 weeks", 0, "", "A core."},
      {4, "Fully built", "", "", -1, "", ""},
  };
  classPlanet* planet = Colony(kLocal, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    gameScreen->ShowContextFor(Base(kLocal, c.level, planet));
    EXPECT_EQ(panel->FieldText("Miningbase_Upgrade_Title"), c.upgrade);
    EXPECT_EQ(panel->FieldText("Fleet_Context_Stats_Title3"), c.next);
    EXPECT_EQ(panel->FieldText("Miningbase_Time_Value"), c.time);
    if (c.costShown >= 0) {
      EXPECT_EQ(panel->IsFieldShown("Miningbase_Cost_Title"), c.costShown == 1);
      EXPECT_EQ(panel->IsFieldShown("Miningbase_Cost_Value"), c.costShown == 1);
    }
    if (c.costShown != 0) {
      EXPECT_EQ(panel->FieldText("Miningbase_Cost_Value"), c.cost);
    }
    EXPECT_EQ(panel->FieldText("Miningbase_Discription_Title"), c.description);
  }
  // A truck at work on the field: the next module is the one being built.
  Base(kLocal, 3, planet);
  truck->AssignMiningWork(field);
  panel->UpdateFields();
  EXPECT_EQ(panel->FieldText("Miningbase_Upgrade_Title"), "Upgrading to");
}

TEST_F(MiningPanelTest, OnlyTheOwnersBaseOffersDecommissionAndAColonyChange) {
  struct Case {
    LONG owner;
    bool own;
  };
  for (const Case& c : {Case{kOther, false}, Case{kLocal, true}}) {
    SCOPED_TRACE(c.owner);
    gameScreen->ShowContextFor(Base(c.owner, 1, Colony(c.owner, c.owner == kLocal ? 3 : 5)));
    EXPECT_EQ(panel->IsFieldDisabled("Miningbase_Name_Decom_Button"), !c.own);
    EXPECT_EQ(panel->IsFieldDisabled("Miningbase_Colony_Change_Button"), !c.own);
    // The change button's message sends nothing for another's base.
    Press("Miningbase_Colony_Change_Button");
    EXPECT_EQ(UIIsMoveAsteroidMode(), c.own);
    // Rename by the button and by the name, decommission: a prompt each.
    const size_t before = popups.QueuedCount();
    Press("Miningbase_Name_Rename_Button");
    Press("Miningbase_Name_Title", MWIN_MSG_STATIC_CLICK);
    if (c.own) Press("Miningbase_Name_Decom_Button");
    EXPECT_EQ(popups.QueuedCount(), before + (c.own ? 3u : 2u));
    // Other controls' messages are not the panel's.
    EXPECT_EQ(
        panel->OnMessage(panel, MWinMessage(MWIN_MSG_ACTIVATE, panel->Field("Miningbase_Bonus_Value")), 0, 0),
        0);
  }
}

TEST_F(MiningPanelTest, TheInfluenceWarningFollowsTheZoneAndTheWarning) {
  struct Case {
    LONG owner;
    LONG zone;  // the slot whose influence covers the base; -1 none
    bool warned;
    const char* tipStart;  // empty: the picture is hidden
  };
  const Case cases[] = {
      {kLocal, kLocal, false, ""},
      {kLocal, kOther, false, "This base lies in another empire's zone of control"},
      {kLocal, kOther, true, "Another empire's influence here is"},
      {kOther, kLocal, true, "A rival's influence here is"},
      {kOther, -1, false, "This base lies outside its owner's zone of control"},
  };
  CZOCMap& zones = world.World().Mapper().GetZOCMap();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tipStart);
    CAsteroidFieldMiningBase* base = Base(c.owner, 1, nullptr);
    zones.Clear();
    if (c.zone >= 0) zones.SetInfluenceSource(kFieldCol, kFieldRow, c.zone, 50.0f, 6.0f);
    base->SetWarnedOfDefection(c.warned);
    gameScreen->ShowContextFor(base);
    const bool shown = *c.tipStart != '\0';
    EXPECT_EQ(panel->IsFieldShown("Miningbase_Moral_Picture"), shown);
    if (shown) {
      EXPECT_EQ(panel->FieldTip("Miningbase_Moral_Picture").rfind(c.tipStart, 0), 0u)
          << panel->FieldTip("Miningbase_Moral_Picture");
    }
  }
}

TEST_F(MiningPanelTest, AShipBuildingOnAFieldShowsTheFirstModuleOfItsType) {
  ASSERT_TRUE(truck->BuildMiningBase(field, MINING_BASE_RESEARCH));
  field->AddBuildProgress();
  gameScreen->ShowContextFor(truck);
  ASSERT_EQ(gameScreen->PanelKindShown(), CGameScreen::PANEL_MINING_BASE);
  EXPECT_EQ(panel->GetAsteroidField(), field);
  EXPECT_EQ(panel->GetShip(), truck);
  EXPECT_EQ(panel->FieldText("Miningbase_Name_Title"), "Rubble");
  EXPECT_EQ(panel->FieldTip("Miningbase_Name_Title"), "");
  EXPECT_FALSE(panel->IsFieldShown("Miningbase_Name_Rename_Button"));
  EXPECT_EQ(panel->FieldText("Miningbase_Upgrade_Title"), "Building");
  EXPECT_EQ(panel->FieldText("Fleet_Context_Stats_Title3"), "Outpost");
  EXPECT_EQ(panel->FieldText("Miningbase_Time_Value"), "1 weeks");
  EXPECT_EQ(panel->FieldText("Miningbase_Cost_Value"), "100 bc");
  EXPECT_EQ(panel->FieldText("Miningbase_Level_Value"), "");
  EXPECT_TRUE(panel->IsFieldDisabled("Miningbase_Name_Decom_Button"));
  EXPECT_TRUE(panel->IsFieldDisabled("Miningbase_Colony_Change_Button"));
  EXPECT_FALSE(panel->IsFieldShown("Miningbase_Moral_Picture"));
  EXPECT_EQ(panel->GetFieldMiningBase(), nullptr);
}

TEST_F(MiningPanelTest, ShowingBasesAndFieldsChangesNoState) {
  CAsteroidFieldMiningBase* base = Base(kLocal, 2, Colony(kLocal, 3));
  // The next module's technology: points that reached its price count as
  // known, and the rules' own question would make them known for good.
  world.local->Research().ResetResearchForGalaxy();
  const LONG drilling = world.Galaxy().Techs().FindTechId("DeepDrilling");
  ASSERT_GE(drilling, 0);
  world.local->Research().m_TechPoints[static_cast<size_t>(drilling)] =
      world.local->Research().GetResearchCost(*world.Galaxy().Techs().FindTech("DeepDrilling"));
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  for (int i = 0; i < 2; ++i) {
    gameScreen->ShowContextFor(base);
    panel->SetAsteroidField(field, truck);
    panel->Refresh();
  }
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
  EXPECT_EQ(popups.QueuedCount(), 0u);
  EXPECT_NE(world.local->Research().GetTechPoints(drilling), -1);
  gameScreen->ShowContextFor(base);
  EXPECT_EQ(panel->FieldText("Miningbase_Discription_Title"), "An array.");
}

TEST(MiningBaseLevel, AChainThatComesBackOnItselfEndsTheCountWithALogLine) {
  qvtest::ColonyWorld world;
  qvtest::LogCapture log;
  classGalaxy& g = world.Galaxy();
  g.Registries().RegisterMiningBaseModule("ResearchMiningBase00", "A", "LoopB", 1, 1, 1, "", "", "", "");
  g.Registries().RegisterMiningBaseModule("LoopB", "B", "LoopC", 1, 1, 1, "", "", "", "");
  g.Registries().RegisterMiningBaseModule("LoopC", "C", "ResearchMiningBase00", 1, 1, 1, "", "", "", "");
  const MiningBaseLevel level =
      CountMiningBaseLevel(MINING_BASE_RESEARCH, g.Registries().FindMiningBaseModule("LoopB"));
  EXPECT_EQ(level.position, 2);
  EXPECT_EQ(level.count, 3);
  EXPECT_TRUE(log.Contains("does not end")) << log.Text();
  // A chain that ends says nothing.
  g.Registries().RegisterMiningBaseModule("LoopC", "C", "", 1, 1, 1, "", "", "", "");
  const std::string before = log.Text();
  EXPECT_EQ(CountMiningBaseLevel(MINING_BASE_RESEARCH, g.Registries().FindMiningBaseModule("LoopC")).position,
            3);
  EXPECT_EQ(log.Text(), before);
  // A module that is not in the chain counts as the chain's last.
  g.Registries().RegisterMiningBaseModule("Elsewhere", "E", "", 1, 1, 1, "", "", "", "");
  const MiningBaseLevel outside =
      CountMiningBaseLevel(MINING_BASE_RESEARCH, g.Registries().FindMiningBaseModule("Elsewhere"));
  EXPECT_EQ(outside.position, 3);
  EXPECT_EQ(outside.count, 3);
}

// The chooser with the galaxy map on the recording device, which makes the
// field's graphic and the modules' models for the preview.
class MiningChooserTest : public MiningWindowsTest {
 protected:
  void SetUp() override {
    MiningWindowsTest::SetUp();
    world.Galaxy().Settings().SetGalaxySize(3, true);
    map = new CGalaxyMapWnd(nullptr);
    g_pMainMap = map;
    chooser = CreateMiningBaseWindow(harness.root());
    map->PopulateMap(&world.Galaxy());
  }
  void TearDown() override {
    chooser->ReleasePreview();
    g_pMainMap = nullptr;
    delete map;
    MiningWindowsTest::TearDown();
  }
  void Open() {
    PopupRequest request;
    request.pObject = truck;
    request.pObject4 = field;
    popups.Push(CMiningBaseWnd::kPopupKind, request);
    popups.Update();
    ASSERT_EQ(popups.CurrentWindow(), chooser);
  }
  CMiningBaseEntryWnd* Row(int index) {
    CustomListBox* list = chooser->GetTypeList();
    return list != nullptr && index < static_cast<int>(list->rows.size())
               ? dynamic_cast<CMiningBaseEntryWnd*>(list->rows[static_cast<size_t>(index)])
               : nullptr;
  }
  void Pick(LONG type) {
    CustomListBox* list = chooser->GetTypeList();
    CCustomListBoxEntry* row = list->FindEntryByKey(static_cast<DWORD>(type));
    ASSERT_NE(row, nullptr);
    list->SelectEntry(row, true);
  }

  CGalaxyMapWnd* map = nullptr;
  CMiningBaseWnd* chooser = nullptr;
};

TEST_F(MiningChooserTest, AcceptWaitsForATypeAndOrdersTheShipToBuildIt) {
  Open();
  EXPECT_FALSE(chooser->IsHidden());
  // One row per type that has a first module.
  ASSERT_NE(Row(1), nullptr);
  EXPECT_EQ(Row(2), nullptr);
  EXPECT_EQ(Row(0)->FieldText("MiningBase_Entry_Name_Title"), "Outpost");
  EXPECT_EQ(Row(0)->FieldText("MiningBase_Entry_Bonus_Vlaue"), "+5 research");
  EXPECT_EQ(Row(0)->FieldText("MiningBase_Entry_Cost_Value"), "100 bc");
  EXPECT_EQ(Row(1)->FieldText("MiningBase_Entry_Name_Title"), "Forge");
  EXPECT_EQ(Row(1)->baseType, MINING_BASE_INDUSTRIAL);
  EXPECT_TRUE(chooser->IsFieldDisabled("MiningBase_Accept_Button"));
  EXPECT_EQ(chooser->FieldText("MiningBase_Time_Value"), "");

  field->AddBuildProgress();
  Pick(MINING_BASE_RESEARCH);
  EXPECT_EQ(chooser->GetChosenType(), MINING_BASE_RESEARCH);
  EXPECT_FALSE(chooser->IsFieldDisabled("MiningBase_Accept_Button"));
  EXPECT_EQ(chooser->FieldText("MiningBase_Time_Value"), "1 weeks");
  EXPECT_EQ(field->GetMiningBaseType(), MINING_BASE_NONE);  // nothing until Accept

  chooser->OnMessage(chooser, MWinMessage(MWIN_MSG_ACTIVATE, chooser->Field("MiningBase_Accept_Button")), 0,
                     0);
  EXPECT_TRUE(chooser->IsHidden());
  EXPECT_EQ(field->GetMiningBaseType(), MINING_BASE_RESEARCH);
  EXPECT_EQ(truck->GetMiningTargetID(), field->GetIndex());
  EXPECT_EQ(chooser->GetFieldGraphic(), nullptr);
  EXPECT_EQ(chooser->GetPreviewModel(), nullptr);
}

TEST_F(MiningChooserTest, ThePreviewPutsTheModelOnTheRockOrLogsAModuleWithoutOne) {
  qvtest::LogCapture log;
  qvtest::GameDataInstall gamedata;
  Open();
  ISceneNode* rocks = chooser->GetFieldGraphic();
  ASSERT_NE(rocks, nullptr);
  Pick(MINING_BASE_RESEARCH);
  ISceneNode* model = chooser->GetPreviewModel();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetParent(), rocks);
  EXPECT_FALSE(log.Contains("PreviewMiningBase failed"));
  // The forge's model cannot be made: the field stays alone.
  Pick(MINING_BASE_INDUSTRIAL);
  EXPECT_EQ(chooser->GetPreviewModel(), nullptr);
  EXPECT_TRUE(log.Contains("PreviewMiningBase failed to load model for mining base"));
  EXPECT_EQ(chooser->GetFieldGraphic(), rocks);
  // Cancel takes the preview down and changes nothing.
  chooser->OnMessage(chooser, MWinMessage(MWIN_MSG_ACTIVATE, chooser->Field("MiningBase_Cancel_Button")), 0,
                     0);
  EXPECT_TRUE(chooser->IsHidden());
  EXPECT_EQ(chooser->GetFieldGraphic(), nullptr);
  EXPECT_EQ(field->GetMiningBaseType(), MINING_BASE_NONE);
}

TEST_F(MiningChooserTest, ALaterDataSetShowsItsOwnModules) {
  Open();
  EXPECT_EQ(Row(0)->FieldText("MiningBase_Entry_Name_Title"), "Outpost");
  chooser->Hide(0);
  // The next game's data set (a mod) has other modules.
  world.Galaxy().DataLoad().ClearDataDefinitions();
  world.Galaxy().Registries().RegisterMiningBaseModule("MoraleMiningBase00", "Chapel", "", 6, 2, 30, "",
                                                       "Quiet halls.", "MiningBaseMorale0",
                                                       "MiningBaseMorale");
  popups.Clear(0);
  Open();
  ASSERT_NE(Row(0), nullptr);
  EXPECT_EQ(Row(1), nullptr);
  EXPECT_EQ(Row(0)->FieldText("MiningBase_Entry_Name_Title"), "Chapel");
  EXPECT_EQ(Row(0)->FieldText("MiningBase_Entry_Bonus_Vlaue"), "+2 morale");
}

TEST_F(MiningChooserTest, LookingAtTheChoicesChangesNoState) {
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  Open();
  Pick(MINING_BASE_RESEARCH);
  Pick(MINING_BASE_INDUSTRIAL);
  chooser->OnMessage(chooser, MWinMessage(MWIN_MSG_ACTIVATE, chooser->Field("MiningBase_Cancel_Button")), 0,
                     0);
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
}

}  // namespace
