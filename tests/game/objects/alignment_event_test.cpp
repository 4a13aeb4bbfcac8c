// The alignment event after the local player's colonisation: the
// conditions that skip it, the one rule draw that decides it, the planet's
// mark, and the event shown through the UI port.
#include <gtest/gtest.h>

#include <vector>

#include "empire/civilization_ethics.h"
#include "galaxy/galaxy_registries.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "platform/crt_rand.h"
#include "tests/game/colony_world.h"

namespace {

class EventPopupPort : public qvtest::RecordingUiPort {
 public:
  void ShowRandomEventPopup(classRandomEventType* event, classPlanet* planet) override {
    shown.push_back({event, planet});
  }
  struct Shown {
    classRandomEventType* event;
    classPlanet* planet;
  };
  std::vector<Shown> shown;
};

TEST(AlignmentEvent, OneRuleDrawDecidesAndTheMarkStopsIt) {
  qvtest::ColonyWorld world;
  EventPopupPort port;
  qvtest::UiPortScope scope(&port);
  classPlanet* first = world.AddColony(5, 5, 0, 100)->GetPlanet();
  classPlanet* second = world.AddColony(9, 9, 0, 100)->GetPlanet();
  classPlanet* theirs = world.AddColony(30, 30, 1, 100)->GetPlanet();

  // No random event definitions: nothing, and no draw.
  const int odd[] = {7};
  plat::crt_rand_script(odd, 1, 7);
  EXPECT_FALSE(second->RollAlignmentEvent());
  EXPECT_EQ(plat::crt_rand_script_taken(), 0u);
  classRandomEventType* event = world.Galaxy().Registries().GetOrCreateRandomEventType("Alignment");
  ASSERT_NE(event, nullptr);

  // Two planets are not enough; another empire's planet never.
  EXPECT_FALSE(second->RollAlignmentEvent());
  EXPECT_FALSE(theirs->RollAlignmentEvent());
  classPlanet* third = world.AddColony(12, 12, 0, 100)->GetPlanet();
  // An empire that has chosen its ethics is not asked.
  world.local->Ethics().SetEthicalType(ETHICS_GOOD);
  EXPECT_FALSE(third->RollAlignmentEvent());
  world.local->Ethics().SetEthicalType(ETHICS_UNDECIDED);
  EXPECT_EQ(plat::crt_rand_script_taken(), 0u);

  // An even roll changes nothing and leaves the test for next time.
  plat::crt_rand_script_clear();
  const int even[] = {4};
  plat::crt_rand_script(even, 1, 4);
  EXPECT_FALSE(third->RollAlignmentEvent());
  EXPECT_EQ(plat::crt_rand_script_taken(), 1u);
  EXPECT_EQ(third->m_lColonizationEvent, 0);
  EXPECT_TRUE(port.shown.empty());

  // An odd roll marks the planet and shows the first event about it.
  plat::crt_rand_script_clear();
  plat::crt_rand_script(odd, 1, 7);
  EXPECT_TRUE(third->RollAlignmentEvent());
  EXPECT_EQ(third->m_lColonizationEvent, 1);
  ASSERT_EQ(port.shown.size(), 1u);
  EXPECT_EQ(port.shown[0].event, world.Galaxy().Registries().GetRandomEventType(0));
  EXPECT_EQ(port.shown[0].planet, third);
  // Once marked, never again: no draw.
  EXPECT_FALSE(third->RollAlignmentEvent());
  EXPECT_EQ(plat::crt_rand_script_taken(), 1u);
  plat::crt_rand_script_clear();
  EXPECT_NE(first, nullptr);
}

}  // namespace
