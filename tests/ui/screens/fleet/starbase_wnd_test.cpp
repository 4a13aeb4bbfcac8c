// The starbase window over the game model's small galaxy, on the recording
// device: the choices of a new starbase, the modules a starbase is offered
// (repairs only when damaged, modules unlocked while the window is open),
// the constructors it spends, the purchase with and without the question,
// a row's bonus text, and the game model's module-choice request answered
// through the window's own purchase with exactly one module added.
#include "ui/screens/fleet/starbase_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "objects/anomaly.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "ports/ui_port.h"
#include "tests/game/colony_world.h"
#include "tests/game/preferences_scope.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/war_prompts.h"

namespace {

constexpr LONG kStarbaseLocal = 0;

// The game model's prompts go to the screens' prompt display, as in the
// program: a numbered kind becomes its popup request.
class ScreenPromptsPort : public UiPort {
 public:
  LONG Prompt(PromptRequest request) override {
    prompts.ShowPrompt(std::move(request));
    return PROMPT_NOT_ANSWERED;
  }
  CScreensPrompts prompts;
};

class StarbaseWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pPopupManager = &popups;
    window = CreateStarbaseWindow(harness.root());
    ASSERT_NE(window, nullptr);
    builder = world.AbilityDesign("Builder", "ConstructStarbase");
    world.local->Treasury().AddTreasury(1000);
  }
  void TearDown() override {
    popups.Clear(0);
    g_pPopupManager = nullptr;
  }
  classStarbaseModule* Module(const char* name, LONG type, LONG ability, LONG value, LONG cost,
                              LONG required = 0) {
    classStarbaseModule* module = world.Galaxy().Registries().GetOrCreateStarbaseModule(name);
    module->m_Name = name;
    module->m_lStarbaseType = type;
    module->m_lAbility = ability;
    module->m_AbilityText = StarbaseAbilityKeyword(ability);
    module->m_lAbilityValue = value;
    module->m_lCost = cost;
    module->m_lRequiredModule = required;
    return module;
  }
  classStarShip* Constructor(LONG col, LONG row) {
    return world.Ship(builder, col, row, kStarbaseLocal, "Builder");
  }
  // The window for the constructor (and the starbase), shown.
  void Open(classStarShip* constructor, classStarShip* starbase) {
    popups.Clear(0);
    PopupRequest request;
    request.pObject = constructor;
    request.pObject2 = starbase;
    popups.Push(starbase != nullptr ? CStarbaseWnd::kConstructorPopupKind : CStarbaseWnd::kPopupKind,
                request);
    popups.Update();
    ASSERT_EQ(popups.CurrentWindow(), window);
  }
  std::vector<DWORD> Keys() const {
    std::vector<DWORD> keys;
    for (const CCustomListBoxEntry* row : window->GetList()->rows) keys.push_back(row->key);
    return keys;
  }
  void SelectModule(const classStarbaseModule* module) {
    ASSERT_EQ(window->GetList()->SelectEntryByKey(static_cast<DWORD>(module->m_lModuleNumber), false) >= 0,
              true);
  }
  void Accept() {
    window->OnMessage(window, MWinMessage(MWIN_MSG_ACTIVATE, window->Field("StarBase_Accept_Button")), 0, 0);
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  CStarbaseWnd* window = nullptr;
  classShipTypes* builder = nullptr;
};

TEST_F(StarbaseWindowTest, ANewStarbaseIsOfferedByWhatTheTileHolds) {
  auto* resource = world.World().Place(new classResource(), 11, 11);
  world.Galaxy().Objects().SetResource(0, resource);
  struct Case {
    LONG col;
    std::vector<DWORD> keys;
  };
  // On the resource only the resource starbase; elsewhere military,
  // economic and culture in that order.
  for (const Case& c : {Case{11, {3}}, Case{20, {0, 1, 2}}}) {
    SCOPED_TRACE(c.col);
    Open(Constructor(c.col, 11), nullptr);
    EXPECT_EQ(Keys(), c.keys);
    EXPECT_EQ(window->FieldText("StarBase_Stat_Value_1"), "N/A");
    EXPECT_EQ(window->FieldText("StarBase_Stat_Value_3"), "1");
  }
  // Accept builds the chosen type (the first row) and the window goes on
  // with the new starbase's modules.
  classStarShip* last = window->GetConstructors().back();
  Accept();
  ASSERT_TRUE(last->IsStarbase());
  EXPECT_EQ(last->GetStarbase()->m_lType, STARBASE_TYPE_MILITARY);
}

TEST_F(StarbaseWindowTest, RepairsAreOfferedOnlyToADamagedStarbaseEvenWhenBuilt) {
  classStarbaseModule* gun = Module("Gun", STARBASE_TYPE_MILITARY, SB_ATTACK, 5, 10);
  classStarbaseModule* repairs = Module("Repairs", STARBASE_TYPE_ANY, SB_REPAIR_SB, 40, 10);
  Module("Trade", STARBASE_TYPE_ECONOMIC, SB_TRADE, 5, 10);  // another type's
  classStarShip* starbase = world.Starbase(STARBASE_TYPE_MILITARY, 10, 10, kStarbaseLocal);
  starbase->UpdateHitPoints();
  Open(Constructor(10, 10), starbase);
  EXPECT_EQ(Keys(), std::vector<DWORD>{static_cast<DWORD>(gun->m_lModuleNumber)});
  EXPECT_EQ(window->GetModuleCount(), 1);
  EXPECT_EQ(window->FieldText("StarBase_Stat_Value_1"), "1");
  ASSERT_TRUE(starbase->GetStarbase()->AddModule(repairs));
  starbase->m_lDamage = 10;
  Open(Constructor(10, 10), starbase);
  EXPECT_EQ(Keys(), (std::vector<DWORD>{static_cast<DWORD>(gun->m_lModuleNumber),
                                        static_cast<DWORD>(repairs->m_lModuleNumber)}));
  EXPECT_EQ(window->GetModuleCount(), 2);
}

TEST_F(StarbaseWindowTest, ModulesAreSpentOneConstructorAtATimeAndUnlockTheNext) {
  // Module number 0 stands for "none" as a requirement: a filler takes it.
  Module("Filler", STARBASE_TYPE_ECONOMIC, SB_TRADE, 1, 0);
  classStarbaseModule* base = Module("Base", STARBASE_TYPE_MILITARY, SB_ATTACK, 5, 0);
  classStarbaseModule* upper = Module("Upper", STARBASE_TYPE_MILITARY, SB_ATTACK, 9, 0);
  upper->m_lRequiredModule = base->m_lModuleNumber;
  classStarShip* starbase = world.Starbase(STARBASE_TYPE_MILITARY, 10, 10, kStarbaseLocal);
  classStarShip* first = Constructor(10, 10);
  classStarShip* second = Constructor(10, 10);
  Open(first, starbase);
  EXPECT_EQ(Keys(), std::vector<DWORD>{static_cast<DWORD>(base->m_lModuleNumber)});
  EXPECT_EQ(window->FieldText("StarBase_Stat_Value_3"), "2");
  // The last collected constructor acts. A module of cost 0 needs no
  // question (the prompt setting is on by default).
  const std::vector<classStarShip*> collected = window->GetConstructors();
  ASSERT_EQ(collected.size(), 2u);
  EXPECT_NE(collected[0], collected[1]);
  EXPECT_TRUE((collected[0] == first || collected[0] == second) &&
              (collected[1] == first || collected[1] == second));
  Accept();
  EXPECT_TRUE(starbase->GetStarbase()->HasModule(base->m_lModuleNumber));
  EXPECT_TRUE(collected[1]->IsRemoved());
  EXPECT_FALSE(collected[0]->IsRemoved());
  EXPECT_FALSE(window->IsHidden());
  EXPECT_EQ(window->FieldText("StarBase_Stat_Value_3"), "1");
  EXPECT_EQ(Keys(), std::vector<DWORD>{static_cast<DWORD>(upper->m_lModuleNumber)});
  // Nothing was asked: only the window's own request is at the front.
  EXPECT_EQ(popups.QueuedKinds(), std::vector<int>{CStarbaseWnd::kConstructorPopupKind});
}

TEST_F(StarbaseWindowTest, ATreasuryOfExactlyTheCostAsks) {
  qvtest::PreferencesScope prefs{"[Prompts]\nPromptToPayForUpgrade=0\n"};
  classStarbaseModule* gun = Module("Gun", STARBASE_TYPE_MILITARY, SB_ATTACK, 5, 40);
  classStarShip* starbase = world.Starbase(STARBASE_TYPE_MILITARY, 10, 10, kStarbaseLocal);
  struct Case {
    LONG treasury;
    bool asks;
  };
  for (const Case& c : {Case{41, false}, Case{40, true}}) {
    SCOPED_TRACE(c.treasury);
    world.local->Treasury().AddTreasury(c.treasury - world.local->Treasury().GetTreasury());
    starbase->GetStarbase()->m_BuiltModules.assign(starbase->GetStarbase()->m_BuiltModules.size(), 0);
    starbase->GetStarbase()->RecountBuiltModules();
    Open(Constructor(10, 10), starbase);
    SelectModule(gun);
    const size_t queued = popups.QueuedCount();
    Accept();
    EXPECT_EQ(starbase->GetStarbase()->HasModule(gun->m_lModuleNumber), !c.asks);
    EXPECT_EQ(popups.QueuedCount() > queued, c.asks);
    EXPECT_EQ(window->IsHidden(), true);  // the last constructor was used or waits for the answer
  }
}

TEST_F(StarbaseWindowTest, ARowNamesTheLastPositiveBonus) {
  classStarbaseModule* battery = Module("Battery", STARBASE_TYPE_MILITARY, SB_ATTACK, 5, 25);
  battery->m_Attack[1] = 4;  // beam
  battery->m_Attack[2] = 6;  // missile
  classStarbaseModule* all = Module("Array", STARBASE_TYPE_MILITARY, SB_ATTACK, 5, 0);
  all->m_Attack[0] = all->m_Attack[1] = all->m_Attack[2] = 3;
  classStarShip* starbase = world.Starbase(STARBASE_TYPE_MILITARY, 10, 10, kStarbaseLocal);
  Open(Constructor(10, 10), starbase);
  ASSERT_EQ(window->GetList()->rowCount, 2);
  auto* first = dynamic_cast<CStarbaseEntryWnd*>(window->GetList()->rows[0]);
  auto* second = dynamic_cast<CStarbaseEntryWnd*>(window->GetList()->rows[1]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->FieldText("Starbase_Entry_Details_Title"), "Missiles +6  |  Cost 25 bc");
  EXPECT_TRUE(first->IsFieldShown("Starbase_Entry_Wep_Back"));
  EXPECT_FALSE(first->IsFieldDisabled("Starbase_Entry_Missile"));
  EXPECT_TRUE(first->IsFieldDisabled("Starbase_Entry_Mass"));
  EXPECT_EQ(second->FieldText("Starbase_Entry_Details_Title"), "All weapons +3");
}

TEST_F(StarbaseWindowTest, TheModelsModuleChoiceIsAnsweredByTheWindowWithOneModule) {
  classStarbaseModule* gun = Module("Gun", STARBASE_TYPE_MILITARY, SB_ATTACK, 5, 30);
  classStarShip* starbase = world.Starbase(STARBASE_TYPE_MILITARY, 10, 10, kStarbaseLocal);
  classStarShip* constructor = Constructor(10, 10);
  qvtest::PreferencesScope prefs{"[Prompts]\nPromptToPayForUpgrade=0\n"};
  ScreenPromptsPort port;
  UiPort* previous = InstallUiPort(&port);
  const LONG treasury = world.local->Treasury().GetTreasury();
  popups.Clear(0);
  EXPECT_EQ(constructor->UpgradeStarbase(starbase), 0);  // not answered: the window decides
  EXPECT_EQ(popups.QueuedKinds(), std::vector<int>{CStarbaseWnd::kConstructorPopupKind});
  popups.Update();
  ASSERT_EQ(popups.CurrentWindow(), window);
  EXPECT_EQ(window->GetStarbase(), starbase);
  SelectModule(gun);
  Accept();
  EXPECT_TRUE(window->IsHidden());
  popups.Update();
  InstallUiPort(previous);
  EXPECT_EQ(starbase->GetStarbase()->m_dwBuiltCount, 1u);
  EXPECT_EQ(world.local->Treasury().GetTreasury(), treasury - 30);
  EXPECT_TRUE(constructor->IsRemoved());
}

}  // namespace
