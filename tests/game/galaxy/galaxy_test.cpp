#include "galaxy/galaxy.h"

#include <gtest/gtest.h>

#include "data/game_types.h"
#include "empire/civilization.h"

TEST(GalaxyScope, PutsThePreviousGalaxyAndSlotsBackOnEveryWayOut) {
  classGalaxy outer;
  GalaxyScope outerScope(outer);
  g_ulLocalPlayerID = 4;
  {
    GalaxyScope owned;
    EXPECT_EQ(g_pGalaxy, &owned.Galaxy());
    EXPECT_NE(g_pGalaxy, &outer);
    g_ulLocalPlayerID = 9;
    g_bAITestMode = true;
  }
  EXPECT_EQ(g_pGalaxy, &outer);
  EXPECT_EQ(g_ulLocalPlayerID, 4u);
  EXPECT_FALSE(g_bAITestMode);
  classGalaxy inner;
  try {
    GalaxyScope scope(inner);
    g_ulViewedPlayerID = 2;
    throw 1;
  } catch (int) {
  }
  EXPECT_EQ(g_pGalaxy, &outer);
  EXPECT_EQ(g_ulViewedPlayerID, CIV_SLOT_NONE);
}

TEST(GalaxySlots, SlotThirtySixIsTheViewedEmpireOnlyInAnAITestGameWithoutLocalPlayer) {
  GalaxyScope scope;  // puts the slot globals back
  classGalaxy& galaxy = scope.Galaxy();
  classCivilization* local = new classCivilization();
  classCivilization* viewed = new classCivilization();
  galaxy.SetCivilization(3, local);
  galaxy.SetCivilization(7, viewed);
  struct Case {
    const char* name;
    ULONG localSlot, viewedSlot;
    bool aiTest;
    ULONG asked;
    classCivilization* expected;
  } cases[] = {
      {"a plain slot", 3, CIV_SLOT_NONE, false, 7, viewed},
      {"an empty slot", 3, CIV_SLOT_NONE, false, 8, nullptr},
      {"36 in a game with a local player", 3, 7, false, CIV_SLOT_VIEWED, nullptr},
      {"36 in an AI test game with a local player", 3, 7, true, CIV_SLOT_VIEWED, nullptr},
      {"36 in an AI test game without local player", CIV_SLOT_NONE, 7, true, CIV_SLOT_VIEWED, viewed},
      {"36 when nothing is viewed", CIV_SLOT_NONE, CIV_SLOT_NONE, true, CIV_SLOT_VIEWED, nullptr},
      {"36 without the test mode", CIV_SLOT_NONE, 7, false, CIV_SLOT_VIEWED, nullptr},
      {"above 36", CIV_SLOT_NONE, 7, true, 37, nullptr},
  };
  for (const Case& c : cases) {
    g_ulLocalPlayerID = c.localSlot;
    g_ulViewedPlayerID = c.viewedSlot;
    g_bAITestMode = c.aiTest;
    EXPECT_EQ(galaxy.GetCivilization(c.asked), c.expected) << c.name;
  }
}
