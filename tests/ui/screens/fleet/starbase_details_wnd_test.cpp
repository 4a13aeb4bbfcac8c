// The starbase details over the game model's small galaxy, on the recording
// device: a foreign starbase cannot be scrapped, stepping over the owner's
// starbases (none to step to, and cyclic among other empires' ones), the
// type titles, the built modules, the automatic-build switch and the
// priorities' order (both kept by the starbase, also through a saved game),
// and a look that changes no state.
#include "ui/screens/fleet/starbase_details_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"
#include "tests/game/save_bytes.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/fleet/ship_details_wnd.h"
#include "ui/screens/game/popup_manager.h"

namespace {

constexpr LONG kOwnSlot = 0;
constexpr LONG kRivalSlot = 1;

class StarbaseDetailsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pPopupManager = &popups;
    details = CreateShipDetailsWindow(harness.root());
    screen = CreateStarbaseDetailsWindow(harness.root());
    ASSERT_NE(screen, nullptr);
  }
  void TearDown() override {
    popups.Clear(0);
    g_pPopupManager = nullptr;
  }
  // Kind 32 with a starbase opens the starbase details.
  void Open(classStarShip* starbase) {
    popups.Clear(0);
    PopupRequest request;
    request.pObject = starbase;
    popups.Push(32, request);
    popups.Update();
    ASSERT_EQ(popups.CurrentWindow(), screen);
  }
  void Press(const char* objId) {
    const WORD id = screen->Field(objId);
    ASSERT_NE(id, 0xFFFF) << objId;
    screen->OnMessage(screen, MWinMessage(MWIN_MSG_ACTIVATE, id), 0, 0);
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  CShipDetailsWnd* details = nullptr;
  CStarbaseDetailsWnd* screen = nullptr;
};

TEST_F(StarbaseDetailsTest, StepsGoCyclicallyOverTheOwnersStarbasesOnly) {
  classStarShip* first = world.Starbase(STARBASE_TYPE_MILITARY, 5, 5, kOwnSlot);
  classStarShip* rival = world.Starbase(STARBASE_TYPE_MILITARY, 7, 5, kRivalSlot);
  classStarShip* second = world.Starbase(STARBASE_TYPE_ECONOMIC, 9, 5, kOwnSlot);
  world.Starbase(STARBASE_TYPE_CULTURE, 11, 5, kRivalSlot);
  classStarShip* third = world.Starbase(STARBASE_TYPE_CULTURE, 13, 5, kOwnSlot);
  struct Case {
    classStarShip* from;
    const char* button;
    classStarShip* shown;
  };
  const Case cases[] = {{first, "Starbase_Details_Next_Ship", second},
                        {third, "Starbase_Details_Next_Ship", first},
                        {first, "Starbase_Details_Last_Ship", third},
                        {second, "Starbase_Details_Last_Ship", first}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from->GetIndex());
    Open(c.from);
    Press(c.button);
    EXPECT_EQ(screen->GetStarbase(), c.shown);
  }
  // A foreign starbase, opened or reached by stepping: no scrapping.
  Open(rival);
  EXPECT_TRUE(screen->IsForeign());
  EXPECT_TRUE(screen->IsFieldDisabled("Starbase_Details_Disband_Button"));
  Press("Starbase_Details_Next_Ship");
  EXPECT_NE(screen->GetStarbase(), rival);
  EXPECT_TRUE(screen->IsFieldDisabled("Starbase_Details_Disband_Button"));
  Open(first);
  EXPECT_FALSE(screen->IsFieldDisabled("Starbase_Details_Disband_Button"));
}

TEST_F(StarbaseDetailsTest, ALoneStarbaseStepsNowhere) {
  classStarShip* only = world.Starbase(STARBASE_TYPE_MILITARY, 5, 5, kOwnSlot);
  Open(only);
  for (const char* button : {"Starbase_Details_Next_Ship", "Starbase_Details_Last_Ship"}) {
    Press(button);
    EXPECT_EQ(screen->GetStarbase(), only) << button;
  }
}

TEST_F(StarbaseDetailsTest, TitlesModulesTheSwitchAndThePriorities) {
  classStarbaseModule* gun = world.Galaxy().Registries().GetOrCreateStarbaseModule("Gun");
  gun->m_Name = "Gun";
  gun->m_lStarbaseType = STARBASE_TYPE_RESOURCE;
  gun->m_lAbility = SB_ATTACK;
  gun->m_AbilityText = "StarbaseAttack";
  gun->m_lAbilityValue = 4;
  auto* resource = world.World().Place(new classResource(), 20, 20);
  world.Galaxy().Objects().SetResource(0, resource);
  classStarShip* harvester = world.Starbase(STARBASE_TYPE_RESOURCE, 20, 20, kOwnSlot);
  harvester->GetStarbase()->m_pResource = resource;
  classStarShip* miner = world.Starbase(STARBASE_TYPE_RESOURCE, 22, 20, kOwnSlot);
  ASSERT_TRUE(harvester->GetStarbase()->AddModule(gun));
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  Open(harvester);
  EXPECT_EQ(screen->FieldText("Starbase_Details_Type_Title"), "Resource Station");
  EXPECT_EQ(screen->FieldText("Starbase_Details_Description_Title"), "Installed modules (1 / 1)");
  ASSERT_EQ(screen->GetModuleList()->rowCount, 1);
  auto* row = dynamic_cast<CStarbaseDetailsEntryWnd*>(screen->GetModuleList()->rows[0]);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->FieldText("Starbase_Modules_Entry_Details_Title"), "Starbase attack: +4");
  Open(miner);
  EXPECT_EQ(screen->FieldText("Starbase_Details_Type_Title"), "Mining Station");
  EXPECT_EQ(screen->GetModuleList()->rowCount, 0);
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);

  // The priorities of a resource starbase; Up and Down trade places, and
  // the starbase keeps the order (the other starbase keeps its own).
  auto keys = [this] {
    std::vector<std::string> out;
    for (const CCustomListBoxEntry* entry : screen->GetPriorityList()->rows)
      out.push_back(static_cast<const CStarbaseAutoEntry*>(entry)->GetPriority());
    return out;
  };
  const std::vector<std::string> typeOrder = {"FirstAvailable", "RepairSB", "StarbaseDefense",
                                              "StarbaseAttack", "Mining"};
  EXPECT_EQ(keys(), typeOrder);
  Press("Starbase_Auto_List_Up_Button");  // the first row stays
  Press("Starbase_Auto_List_Down_Button");
  const std::vector<std::string> moved = {"RepairSB", "FirstAvailable", "StarbaseDefense", "StarbaseAttack",
                                          "Mining"};
  EXPECT_EQ(keys(), moved);
  screen->UpdateFields();
  EXPECT_EQ(keys(), moved);
  EXPECT_EQ(miner->GetStarbase()->GetBuildPriorityOrder(5), (std::vector<LONG>{1, 0, 2, 3, 4}));
  Open(harvester);
  EXPECT_EQ(keys(), typeOrder);
  Open(miner);
  EXPECT_EQ(keys(), moved);

  // The switch is the record's stored flag.
  EXPECT_FALSE(screen->IsFieldChecked("Starbase_Details_Auto_Checkbox"));
  Press("Starbase_Details_Auto_Checkbox");
  EXPECT_EQ(miner->GetStarbase()->m_lStored1, 1);
  EXPECT_TRUE(screen->IsFieldChecked("Starbase_Details_Auto_Checkbox"));
}

// The switch is the starbase record's first kept word and the priorities'
// order its pair list: a game saved with them loads with them, and saves
// again to the same bytes. (The game made by hand is saved and loaded once
// first: the loader fills in what the fixture leaves unset, such as the
// empires' ship styles.)
TEST_F(StarbaseDetailsTest, TheAutomaticBuildSwitchAndThePrioritiesSurviveSaveLoadAndSave) {
  world.Galaxy().Settings().SetGalaxySize(qvtest::SmallGalaxy::kSectors, true);
  classStarShip* starbase = world.Starbase(STARBASE_TYPE_MILITARY, 5, 5, kOwnSlot);
  const LONG id = starbase->GetIndex();
  Open(starbase);
  EXPECT_FALSE(screen->IsFieldChecked("Starbase_Details_Auto_Checkbox"));
  const std::string off = qvtest::SaveBytes(world.Galaxy());
  Press("Starbase_Details_Auto_Checkbox");
  ASSERT_EQ(starbase->GetStarbase()->m_lStored1, 1);
  EXPECT_NE(qvtest::SaveBytes(world.Galaxy()), off);
  Press("Starbase_Auto_List_Down_Button");  // the first row one down
  const std::vector<LONG> order = {1, 0, 2, 3, 4, 5, 6, 7};
  ASSERT_EQ(starbase->GetStarbase()->GetBuildPriorityOrder(order.size()), order);
  popups.Clear(1);
  std::string saved = qvtest::SaveBytes(world.Galaxy());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(qvtest::LoadSaved(world.Galaxy(), saved), 1);
    classStarShip* loaded = world.Galaxy().Objects().FindShipById(id);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetStarbase(), nullptr);
    EXPECT_EQ(loaded->GetStarbase()->m_lStored1, 1);
    EXPECT_EQ(loaded->GetStarbase()->GetBuildPriorityOrder(order.size()), order);
    const std::string again = qvtest::SaveBytes(world.Galaxy());
    if (round == 1) {
      EXPECT_TRUE(again == saved) << "the second load saves other bytes";
    }
    saved = again;
  }
  Open(world.Galaxy().Objects().FindShipById(id));
  EXPECT_TRUE(screen->IsFieldChecked("Starbase_Details_Auto_Checkbox"));
  const auto* first = dynamic_cast<const CStarbaseAutoEntry*>(screen->GetPriorityList()->rows[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetPriority(), "RepairSB");
}

// The order is the player's, of an own starbase: a foreign starbase's list
// does not move; and a pair list that is no order of the type's priorities
// (a damaged or foreign file) leaves the type's own order.
TEST_F(StarbaseDetailsTest, OnlyAnOwnStarbasesOrderMovesAndABadOrderIsTheTypes) {
  classStarShip* foreign = world.Starbase(STARBASE_TYPE_CULTURE, 5, 5, kRivalSlot);
  Open(foreign);
  Press("Starbase_Auto_List_Down_Button");
  EXPECT_TRUE(foreign->GetStarbase()->m_Pairs.empty());
  const auto firstKey = [this] {
    return static_cast<const CStarbaseAutoEntry*>(screen->GetPriorityList()->rows[0])->GetPriority();
  };
  EXPECT_EQ(firstKey(), "FirstAvailable");
  classStarShip* own = world.Starbase(STARBASE_TYPE_CULTURE, 7, 7, kOwnSlot);
  classStarbase& record = *own->GetStarbase();
  const struct {
    const char* what;
    std::vector<std::pair<LONG, LONG>> pairs;
  } cases[] = {{"too short", {{0, 1}, {1, 0}}},
               {"a position twice", {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
               {"a position out of the list", {{0, 1}, {1, 0}, {2, 2}, {3, 3}, {4, 9}}},
               {"places out of order", {{1, 1}, {0, 0}, {2, 2}, {3, 3}, {4, 4}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    record.m_Pairs = c.pairs;
    EXPECT_TRUE(record.GetBuildPriorityOrder(5).empty());
    Open(own);
    EXPECT_EQ(firstKey(), "FirstAvailable");
  }
}

}  // namespace
