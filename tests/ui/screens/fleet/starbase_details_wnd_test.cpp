// The starbase details over the game model's small galaxy, on the recording
// device: a foreign starbase cannot be scrapped, stepping over the owner's
// starbases (none to step to, and cyclic among other empires' ones), the
// type titles, the built modules, the automatic-build switch (also through
// a saved game), the priority list's reordering, and a look that changes no
// state.
#include "ui/screens/fleet/starbase_details_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "galaxy/galaxy.h"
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
  classStarbaseModule* gun = world.Galaxy().GetOrCreateStarbaseModule("Gun");
  gun->m_Name = "Gun";
  gun->m_lStarbaseType = STARBASE_TYPE_RESOURCE;
  gun->m_lAbility = SB_ATTACK;
  gun->m_AbilityText = "StarbaseAttack";
  gun->m_lAbilityValue = 4;
  auto* resource = world.World().Place(new classResource(), 20, 20);
  world.Galaxy().SetResource(0, resource);
  classStarShip* harvester = world.Starbase(STARBASE_TYPE_RESOURCE, 20, 20, kOwnSlot);
  harvester->GetStarbase()->m_pResource = resource;
  classStarShip* miner = world.Starbase(STARBASE_TYPE_RESOURCE, 22, 20, kOwnSlot);
  ASSERT_TRUE(harvester->GetStarbase()->AddModule(gun));
  const ULONGLONG hash = world.Galaxy().ComputeStateHash();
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
  EXPECT_EQ(world.Galaxy().ComputeStateHash(), hash);

  // The priorities of a resource starbase; Up and Down trade places until
  // the next fill.
  auto keys = [this] {
    std::vector<std::string> out;
    for (const CCustomListBoxEntry* entry : screen->GetPriorityList()->rows)
      out.push_back(static_cast<const CStarbaseAutoEntry*>(entry)->GetPriority());
    return out;
  };
  EXPECT_EQ(keys(), (std::vector<std::string>{"FirstAvailable", "RepairSB", "StarbaseDefense",
                                              "StarbaseAttack", "Mining"}));
  Press("Starbase_Auto_List_Up_Button");  // the first row stays
  Press("Starbase_Auto_List_Down_Button");
  EXPECT_EQ(keys(), (std::vector<std::string>{"RepairSB", "FirstAvailable", "StarbaseDefense",
                                              "StarbaseAttack", "Mining"}));
  screen->UpdateFields();
  EXPECT_EQ(keys().front(), "FirstAvailable");

  // The switch is the record's stored flag.
  EXPECT_FALSE(screen->IsFieldChecked("Starbase_Details_Auto_Checkbox"));
  Press("Starbase_Details_Auto_Checkbox");
  EXPECT_EQ(miner->GetStarbase()->m_lStored1, 1);
  EXPECT_TRUE(screen->IsFieldChecked("Starbase_Details_Auto_Checkbox"));
}

// The switch is the starbase record's first kept word: a game saved with
// it on loads with it on, and saves again to the same bytes. (The game made
// by hand is saved and loaded once first: the loader fills in what the
// fixture leaves unset, such as the empires' ship styles.)
TEST_F(StarbaseDetailsTest, TheAutomaticBuildSwitchSurvivesSaveLoadAndSave) {
  world.Galaxy().SetGalaxySize(qvtest::SmallGalaxy::kSectors, true);
  classStarShip* starbase = world.Starbase(STARBASE_TYPE_MILITARY, 5, 5, kOwnSlot);
  const LONG id = starbase->GetIndex();
  Open(starbase);
  EXPECT_FALSE(screen->IsFieldChecked("Starbase_Details_Auto_Checkbox"));
  const std::string off = qvtest::SaveBytes(world.Galaxy());
  Press("Starbase_Details_Auto_Checkbox");
  ASSERT_EQ(starbase->GetStarbase()->m_lStored1, 1);
  EXPECT_NE(qvtest::SaveBytes(world.Galaxy()), off);
  popups.Clear(1);
  std::string saved = qvtest::SaveBytes(world.Galaxy());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(qvtest::LoadSaved(world.Galaxy(), saved), 1);
    classStarShip* loaded = world.Galaxy().FindShipById(id);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetStarbase(), nullptr);
    EXPECT_EQ(loaded->GetStarbase()->m_lStored1, 1);
    const std::string again = qvtest::SaveBytes(world.Galaxy());
    if (round == 1) {
      EXPECT_TRUE(again == saved) << "the second load saves other bytes";
    }
    saved = again;
  }
  Open(world.Galaxy().FindShipById(id));
  EXPECT_TRUE(screen->IsFieldChecked("Starbase_Details_Auto_Checkbox"));
}

}  // namespace
