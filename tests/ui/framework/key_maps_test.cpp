// Key maps: activation order, matching, toggle bits, the built-in maps and
// the shell's tables.
#include "ui/framework/key_maps.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/log_capture.h"
#include "window_tree_fixture.h"

namespace {

// These tests build maps from small tables, activate them and dispatch keys by hand, then look at
// what the handler received and at the bits the map keeps. Dispatch answers 0 when an active map
// took the key and 1 when none did. The last tests use the built-in handlers on real windows and
// walk the shell's tables.
struct Call {
  MWin* target;
  DWORD action;
  std::uintptr_t value;
};
// Global because the handler is a plain function that gets no pointer to the test.
std::vector<Call> g_Calls;
void Recorder(MWin* target, DWORD action, std::uintptr_t value) {
  g_Calls.push_back(Call{target, action, value});
}

// CreateMap is given no count, so a table must close with kEnd. Both tables bind plain A but to
// different actions, 1 and 7, so the recorded action tells which map answered.
constexpr KeyBindingRecord kA[] = {keymaps::Bind('A', 0, 1), keymaps::Bind('B', kModCtrl, 2), keymaps::kEnd};
constexpr KeyBindingRecord kB[] = {keymaps::Bind('A', 0, 7), keymaps::kEnd};

class KeyMaps : public WindowTreeTest {
 protected:
  void SetUp() override {
    WindowTreeTest::SetUp();
    // The list outlives each test, so calls left by an earlier one must go before any index or
    // count is checked.
    g_Calls.clear();
  }
  KeyMapManager manager_;
};

TEST_F(KeyMaps, CreatingAMapWithAHandlerAnnouncesTheMap) {
  KeyMap* map = manager_.CreateMap("first", &Recorder, root_, kA, 5);
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(g_Calls.size(), 1u);
  // On creation the handler is called once with this reserved action, and the value carries the
  // map's address. Tests that count dispatched calls therefore clear the list after creating their
  // maps.
  EXPECT_EQ(g_Calls[0].action, 0xFFFFFFFFu);
  EXPECT_EQ(g_Calls[0].value, reinterpret_cast<std::uintptr_t>(map));
  EXPECT_EQ(map->id, 5u);
  EXPECT_EQ(map->bindings.size(), 2u);
  EXPECT_EQ(map->actionStates.size(), 2u);
  EXPECT_EQ(manager_.FindMap("First"), nullptr);  // names match case
}

TEST_F(KeyMaps, OnlyTheMostRecentlyActivatedMapSeesASharedKey) {
  manager_.CreateMap("a", &Recorder, root_, kA, 1);
  manager_.CreateMap("b", &Recorder, root_, kB, 2);
  g_Calls.clear();
  EXPECT_EQ(manager_.Dispatch('A', 0, 1, 1), 1);  // nothing active
  manager_.Activate("a", 0);
  manager_.Activate("b", 0);
  manager_.Activate("a", 0);  // already active: neither moved nor doubled
  ASSERT_EQ(manager_.ActiveMaps().size(), 2u);
  EXPECT_EQ(manager_.ActiveMaps().front()->name, "b");
  EXPECT_EQ(manager_.Dispatch('A', 0, 1, 1), 0);
  // One call, not two: the search stops at the first active map that binds the key, so map a never
  // sees it.
  ASSERT_EQ(g_Calls.size(), 1u);
  EXPECT_EQ(g_Calls[0].action, 7u);
  // Modifiers match exactly; the input mask must share a bit.
  EXPECT_EQ(manager_.Dispatch('A', kModCtrl, 1, 1), 1);
  // Map b, in front, has no binding for B, so the search goes on to the older map a and finds
  // Ctrl+B there.
  EXPECT_EQ(manager_.Dispatch('B', kModCtrl, 1, 1), 0);
  EXPECT_EQ(manager_.Dispatch('B', kModCtrl, 2, 1), 1);
  EXPECT_EQ(manager_.Activate("missing", 0), 1);
  manager_.Deactivate("b");
  EXPECT_EQ(manager_.FindMap("b")->active, 0u);
  // A nonzero second argument makes the activation exclusive. Map a was still active, so a plain
  // activation would leave two maps in the list instead of one.
  EXPECT_EQ(manager_.Activate("b", 1), 0);
  EXPECT_EQ(manager_.ActiveMaps().size(), 1u);
}

TEST_F(KeyMaps, AReleaseClearsToggleBitsEvenWhenThePressWasNotSeen) {
  KeyMap* ship = manager_.CreateMap(keymaps::kShipName, nullptr, nullptr, keymaps::kShip, keymaps::kShipId);
  manager_.Activate(keymaps::kShipName, 0);
  // Sets every bit by hand, as if the keys were held without their presses having been dispatched.
  // Releasing Left clears its bit 4, from 0xFF to 0xFB, and releasing Page Down later clears 0x80,
  // which leaves 0x7B.
  ship->heldKeys = 0xFF;
  EXPECT_EQ(manager_.Dispatch(kKeyLeft, 0, 1, 0), 0);
  EXPECT_EQ(ship->heldKeys, 0xFBu);
  manager_.Dispatch(kKeyPageDown, 0, 1, 1);
  // The state is looked up by action number, not by key. This map has no handler, so its state is
  // the only trace of the press.
  EXPECT_EQ(ship->ActionState(128), 1u);
  manager_.Dispatch(kKeyPageDown, 0, 1, 0);
  EXPECT_EQ(ship->ActionState(128), 0u);
  EXPECT_EQ(ship->heldKeys, 0x7Bu);
}

TEST_F(KeyMaps, AnEmptyTableGivesAMapWithoutBindings) {
  const KeyBindingRecord empty[] = {keymaps::kEnd};
  KeyMap* map = manager_.CreateMap("empty", nullptr, nullptr, empty, 0);
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->bindings.empty());
  EXPECT_TRUE(map->actionStates.empty());
  // A null table is accepted and treated like one that holds only the end record.
  EXPECT_TRUE(manager_.CreateMap("null", nullptr, nullptr, nullptr, 0)->bindings.empty());
}

TEST_F(KeyMaps, ALongNameIsRefusedRatherThanCut) {
  qvtest::LogCapture capture;
  // 39 characters is the longest name accepted; one more returns null and stores no map, so the
  // count below stays at 1.
  const std::string fits(39, 'k');
  EXPECT_NE(manager_.CreateMap(fits.c_str(), nullptr, nullptr, kA, 0), nullptr);
  const std::string tooLong = fits + "X";
  EXPECT_EQ(manager_.CreateMap(tooLong.c_str(), nullptr, nullptr, kA, 0), nullptr);
  EXPECT_EQ(manager_.AllMaps().size(), 1u);
  EXPECT_TRUE(capture.Contains("longer than 39 characters"));
}

TEST_F(KeyMaps, SpaceIsConsumedByTheEditFieldMapWithoutHiding) {
  MWin* screen = Make(root_, "screen", 0, 0, 100, 100);
  manager_.CreateMap(keymaps::kDefaultEditFieldName, &DefaultEditFieldKeyMapHandler, screen,
                     keymaps::kDefaultEditField, 0);
  manager_.Activate(keymaps::kDefaultEditFieldName, 0);
  // The answer 0 means the map took the key, so consuming a key and hiding the screen are separate
  // results.
  EXPECT_EQ(manager_.Dispatch(kKeySpace, 0, 1, 1), 0);
  EXPECT_FALSE(screen->IsHidden());
  EXPECT_EQ(manager_.Dispatch(kKeyEscape, 0, 1, 0), 0);  // a release hides nothing
  EXPECT_FALSE(screen->IsHidden());
  EXPECT_EQ(manager_.Dispatch(kKeyEscape, 0, 1, 1), 0);
  EXPECT_TRUE(screen->IsHidden());

  MWin* popup = Make(root_, "popup", 0, 0, 100, 100);
  manager_.CreateMap(keymaps::kPopupName, &PopupKeyMapHandler, popup, keymaps::kPopup, 0);
  // Activated exclusively, so the edit field map from the first half no longer takes part.
  manager_.Activate(keymaps::kPopupName, 1);
  EXPECT_EQ(manager_.Dispatch('N', 0, 1, 1), 0);
  EXPECT_TRUE(popup->IsHidden());
}

TEST_F(KeyMaps, TheShellTablesHoldTheirBindingsInOrder) {
  struct TableCase {
    const KeyBindingRecord* table;
    size_t count;
    DWORD id;
    DWORD idFromLetters;
  };
  const TableCase cases[] = {
      {keymaps::kShip, 8, keymaps::kShipId, 0x50494853},
      {keymaps::kGameScreen, 39, keymaps::kGameScreenId, 0x4E49414D},
      {keymaps::kCheat, 44, keymaps::kCheatId, 0x54454843},
      {keymaps::kStarMap, 38, keymaps::kStarMapId, 0x50414D53},
  };
  for (const TableCase& c : cases) {
    size_t n = 0;
    while (c.table[n].inputMask != kKeyTableEnd) {
      EXPECT_EQ(c.table[n].inputMask, 1u);
      // One number serves as both the action sent to the handler and the bits held in heldKeys, as
      // action 128 does in the ship map above.
      EXPECT_EQ(c.table[n].toggleBits, c.table[n].action);
      ++n;
    }
    // The end record is not counted, so the last binding sits at index count - 1: 38 for the game
    // screen and 43 for the cheat table.
    EXPECT_EQ(n, c.count);
    EXPECT_EQ(c.id, c.idFromLetters);
  }
  // Spot checks of the order: the last of each.
  EXPECT_EQ(keymaps::kGameScreen[38].key, kKeyEscape);
  EXPECT_EQ(keymaps::kGameScreen[38].action, 30u);
  EXPECT_EQ(keymaps::kGameScreen[34].key, 0x119u);  // F10
  EXPECT_EQ(keymaps::kCheat[43].modifiers, kModCtrl | kModShift);
  EXPECT_EQ(keymaps::kCheat[43].action, 0x90000000u);
}

}  // namespace
