// The amounts a random event offers and the applied choice, with the draws
// scripted: each case names the values crt_rand returns, in the order good,
// evil, neutral.
#include "galaxy/random_event_choice.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "core/property_bucket.h"
#include "data/random_event_type.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_registries.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "platform/crt_rand.h"
#include "tests/game/colony_world.h"
#include "tests/game/small_galaxy.h"

namespace {

using namespace random_events;

// Fixes what crt_rand returns, so the amounts of a random event can be checked exactly.
// RollEventChoices turns an event's values into the rolls for its three choices, and
// ApplyEventChoice then carries one of them over to a planet and an empire; only the first test
// needs scripted draws, as the later ones hand in finished rolls. A script object has to be alive
// while the rolls are made, because its destructor gives crt_rand back. The last test covers the
// step before all this, where the reader bounds the values of an event.
class DrawScript {
 public:
  DrawScript(std::initializer_list<int> values) : m_values(values) {
    crt_rand_script(m_values.data(), static_cast<unsigned>(m_values.size()), 0);
  }
  // Runs before m_values is destroyed, so the script is cleared while the values it was given
  // still exist.
  ~DrawScript() { crt_rand_script_clear(); }
  unsigned Taken() const { return crt_rand_script_taken(); }

 private:
  // A member rather than a local of the constructor, since crt_rand_script receives only a pointer
  // to these values and a count.
  std::vector<int> m_values;
};

// Mind the order when filling this by position: good, neutral, evil, whereas the draws are taken
// as good, evil, neutral.
struct EventValues {
  LONG good = 0, neutral = 0, evil = 0;
  LONG neutralAttribute = 0, evilAttribute = 0;
};

// The morality weight and the population changes are not set here; a test that needs them sets
// them on the returned event.
classRandomEventType MakeEvent(const EventValues& v) {
  classRandomEventType event;
  event.m_InternalName = "TestEvent";
  event.m_GoodValue = v.good;
  event.m_NeutralValue = v.neutral;
  event.m_EvilValue = v.evil;
  event.m_NeutralAttribute = v.neutralAttribute;
  event.m_EvilAttribute = v.evilAttribute;
  return event;
}

TEST(RandomEventChoice, TheRollsStayInTheirRanges) {
  struct Case {
    const char* what;
    EventValues values;
    std::initializer_list<int> draws;
    LONG good, neutral, evil;
    unsigned taken;
  };
  // A roll is the draw modulo the size of the value, plus one, and the good roll is negated: good
  // 5 with draw 7 gives 7 % 5 + 1 = 3, hence -3. In the shared case with evil 10, draw 6 makes
  // evil 7, the neutral range becomes 1 to min(6, 3) = 3, and draw 2 makes neutral 3.
  const Case cases[] = {
      {"good 5, draw 0", {5, 0, 0, 0, 0}, {0}, -1, 0, 0, 1},
      {"good 5, draw 4", {5, 0, 0, 0, 0}, {4}, -5, 0, 0, 1},
      {"good 5, draw 7", {5, 0, 0, 0, 0}, {7}, -3, 0, 0, 1},
      {"every value 0: no draw", {0, 0, 0, 0, 0}, {}, 0, 0, 0, 0},
      {"good -5 rolls as 5", {-5, 0, 0, 0, 0}, {9}, -5, 0, 0, 1},
      {"evil 4, draw 2", {0, 0, 4, 0, 0}, {2}, 0, 0, 3, 1},
      {"evil -4 rolls upwards too", {0, 0, -4, 0, 0}, {3}, 0, 0, 4, 1},
      {"neutral -4 on its own attribute", {0, -4, 0, 1, 2}, {2}, 0, -3, 0, 1},
      {"neutral 3 on its own attribute", {0, 3, 5, 1, 2}, {0, 5}, 0, 3, 1, 2},
      // Shared attribute: the neutral range is 1 .. min(evil - 1, N).
      {"shared, evil 1 of 1, neutral range 1..0 gives 0", {0, 3, 1, 4, 4}, {0, 0}, 0, 1, 1, 2},
      {"shared, evil 1 of 4, neutral 0: evil raised to 2", {0, 3, 4, 4, 4}, {0, 0}, 0, 1, 2, 2},
      {"shared, evil 1 of 4, neutral 1: evil stays", {0, 3, 4, 4, 4}, {0, 1}, 0, 1, 1, 2},
      {"shared, evil 7 of 10, neutral 1..3", {0, 3, 10, 4, 4}, {6, 2}, 0, 3, 7, 2},
      {"order: good, evil, neutral", {5, 2, 9, 1, 2}, {1, 2, 1}, -2, 2, 3, 3},
      {"a saved extreme good value does not overflow", {std::numeric_limits<LONG>::min(), 0, 0, 0, 0}, {32767}, -32768, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const classRandomEventType event = MakeEvent(c.values);
    DrawScript script(c.draws);
    const EventRolls rolls = RollEventChoices(event);
    EXPECT_EQ(rolls.good, c.good);
    EXPECT_EQ(rolls.neutral, c.neutral);
    EXPECT_EQ(rolls.evil, c.evil);
    // Catches a draw too many or too few: a value of 0 must take none, or the sequence would shift
    // for whatever draws next.
    EXPECT_EQ(script.Taken(), c.taken);
  }
}

// A colony world: the local empire in slot 0 with a colony of class 5 on a
// plain 12 x 6 surface.
struct ChoiceWorld : qvtest::ColonyWorld {
  // The members below are already set up when this body runs, so the colony is added with the
  // recording port in place. Alignment 50 and population 300 are the starting points from which
  // the tests work out their expected results.
  ChoiceWorld() {
    colony = AddColony(5, 5, 0, 5000);
    planet = colony->GetPlanet();
    surface = AttachSurface(colony);
    local->Ethics().m_Alignment = 50;
    local->Statistics().m_Population = 300;
  }
  struct Ui : qvtest::RecordingUiPort {
    void RequestTreasuryUpdate() override { ++treasuryUpdates; }
    int treasuryUpdates = 0;
  } ui;
  // Declared after ui so that it is destroyed first; the other way round the scope would outlive
  // the port it points to.
  qvtest::UiPortScope scope{&ui};
  classColony* colony = nullptr;
  classPlanet* planet = nullptr;
  qvtest::SurfaceProbe* surface = nullptr;
};

TEST(RandomEventChoice, TheShiftFollowsTheWeightAndIsHeldToTen) {
  struct Case {
    LONG weight;
    LONG choice;
    LONG roll;
    LONG shift;  // applied
  };
  // The expected shifts fit one plus the weight times the whole tens of the roll, held to ten.
  // Weight 3 and roll 25 give 1 + 3 * 2 = 7, a roll of 9 has no whole ten and gives 1, and weight
  // 7 with roll 20 would give 15 and is held to 10. The choice alone sets the sign, not the roll.
  // The last row multiplies two values at the limit, where the result must still come out as -10.
  const Case cases[] = {
      {3, EVENT_CHOICE_GOOD, -25, 7},    {3, EVENT_CHOICE_EVIL, 25, -7},    {3, EVENT_CHOICE_GOOD, -9, 1},
      {3, EVENT_CHOICE_GOOD, 9, 1},      {3, EVENT_CHOICE_EVIL, -9, -1},    {3, EVENT_CHOICE_EVIL, 9, -1},
      {7, EVENT_CHOICE_GOOD, -20, 10},   {7, EVENT_CHOICE_EVIL, 20, -10},   {3, EVENT_CHOICE_NEUTRAL, 25, 0},
      {3, 7, 25, 0},  // an unknown choice is neutral
      {classRandomEventType::kValueLimit, EVENT_CHOICE_EVIL, classRandomEventType::kValueLimit, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.weight) + " " + std::to_string(c.choice) + " " + std::to_string(c.roll));
    ChoiceWorld w;
    classRandomEventType event = MakeEvent({});
    event.m_MoralityWeight = c.weight;
    // The same roll for all three choices, so the case's roll is the one used whichever choice is
    // applied.
    const EventRolls rolls{c.roll, c.roll, c.roll};
    EXPECT_EQ(ApplyEventChoice(event, c.choice, rolls, w.planet, w.local), c.shift);
    EXPECT_EQ(w.local->Ethics().m_Alignment, 50 + c.shift);
  }
  // With weight 0 the size of the roll does not matter and the shift stays at its least, 1.
  EXPECT_EQ(EventAlignmentShift(MakeEvent({}), EVENT_CHOICE_GOOD, -15), 1);
  ChoiceWorld w;
  // 95 plus the full shift of 10 would be 105, so the alignment has to stop at its maximum.
  w.local->Ethics().m_Alignment = 95;
  classRandomEventType event = MakeEvent({});
  event.m_MoralityWeight = 7;
  ApplyEventChoice(event, EVENT_CHOICE_GOOD, {-20, 0, 0}, w.planet, w.local);
  EXPECT_EQ(w.local->Ethics().m_Alignment, ALIGNMENT_MAX);
}

TEST(RandomEventChoice, EachAttributeCodeChangesItsOwnValue) {
  // Indexed by code minus one, since the attribute codes start at 1.
  const LONG bonusOfCode[10] = {PLANET_BONUS_GROWTH,   PLANET_BONUS_MORALE,         PLANET_BONUS_PRODUCTION,
                                PLANET_BONUS_QUALITY,  PLANET_BONUS_ECONOMIC,       PLANET_BONUS_EVENTS,
                                PLANET_BONUS_INFLUENCE, PLANET_BONUS_GROUND_DEFENSE, PLANET_BONUS_RESEARCH,
                                PLANET_BONUS_STARSHIP};
  for (LONG code = 1; code <= 10; ++code) {
    SCOPED_TRACE(code);
    ChoiceWorld w;
    classRandomEventType event = MakeEvent({});
    event.m_EvilAttribute = code;
    ApplyEventChoice(event, EVENT_CHOICE_EVIL, {0, 0, 6}, w.planet, w.local);
    // Goes through all the bonuses, not just the expected one, so a code that also touches a
    // second bonus fails.
    for (LONG bonus = 1; bonus <= classPlanet::NUM_PLANET_BONUSES; ++bonus)
      EXPECT_EQ(w.planet->GetPlanetBonus(bonus), bonus == bonusOfCode[code - 1] ? 6 : 0) << bonus;
  }

  struct Case {
    const char* what;
    LONG code;
    LONG roll;
    LONG popChange;
    LONG treasury, ability5, population;
    int treasuryUpdates;
  };
  // Code 105 reaches race ability 5, which goes from 2 to 2 + 3 = 5. Code 200 adds 40 to a
  // treasury of 1000 and asks the screen for one update.
  const Case cases[] = {
      {"code 105: race ability 5", 105, 3, 0, 1000, 5, 300, 0},
      {"code 200: the treasury", 200, 40, 0, 1040, 2, 300, 1},
      {"code 150: nothing but population and alignment", 150, 40, 25, 1000, 2, 325, 0},
      {"a population change of -500 on 300 leaves 0", 0, 40, -500, 1000, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChoiceWorld w;
    // Adding the difference brings the treasury to exactly 1000 whatever the world started with.
    w.local->Treasury().AddTreasury(1000 - w.local->Treasury().GetTreasury());
    w.local->Abilities().m_RaceAbility[5] = 2;
    classRandomEventType event = MakeEvent({});
    event.m_GoodAttribute = c.code;
    event.m_GoodPopChange = c.popChange;  // weight 0: the good shift is 1
    EXPECT_EQ(ApplyEventChoice(event, EVENT_CHOICE_GOOD, {c.roll, 0, 0}, w.planet, w.local), 1);
    EXPECT_EQ(w.local->Treasury().GetTreasury(), c.treasury);
    EXPECT_EQ(w.local->Abilities().m_RaceAbility[5], c.ability5);
    EXPECT_EQ(w.local->Statistics().m_Population, c.population);
    EXPECT_EQ(w.local->Ethics().m_Alignment, 51);
    EXPECT_EQ(w.ui.treasuryUpdates, c.treasuryUpdates);
    for (LONG bonus = 1; bonus <= classPlanet::NUM_PLANET_BONUSES; ++bonus)
      EXPECT_EQ(w.planet->GetPlanetBonus(bonus), 0) << bonus;
  }
}

TEST(RandomEventChoice, QualityOpensOrClosesTilesByTheClassChange) {
  struct Case {
    LONG roll;
    LONG prairie;  // usable plain tiles after (72 before)
  };
  // Class 5: -40 percent makes 3 (two tiles close); +40 percent makes 7,
  // but a surface of plains has nothing left to open.
  const Case cases[] = {{-40, 70}, {-100, 67}, {40, 72}, {10, 72}};
  // At -100 percent class 5 falls to 0, so five tiles close and 72 becomes 67. At 10 percent the
  // gain is half a class and the count stays at 72.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roll);
    ChoiceWorld w;
    ASSERT_EQ(w.surface->CountPrairieTiles(), 72);
    classRandomEventType event = MakeEvent({});
    event.m_GoodAttribute = kPlanetQualityAttribute;
    ApplyEventChoice(event, EVENT_CHOICE_GOOD, {c.roll, 0, 0}, w.planet, w.local);
    // The bonus keeps the rolled percentage itself, even where no tile changes.
    EXPECT_EQ(w.planet->GetPlanetBonus(PLANET_BONUS_QUALITY), c.roll);
    EXPECT_EQ(w.surface->CountPrairieTiles(), c.prairie);
  }
}

TEST(RandomEventChoice, APlanetCodeWithoutAPlanetChangesNoPlanet) {
  ChoiceWorld w;
  classRandomEventType event = MakeEvent({});
  event.m_InternalName = "Flood";
  event.m_NeutralAttribute = 2;
  event.m_NeutralPopChange = -100;
  event.m_MoralityWeight = 3;
  // The missing planet stops only the attribute: the population still falls from 300 to 200. The
  // neutral choice shifts nothing although the weight is 3.
  EXPECT_EQ(ApplyEventChoice(event, EVENT_CHOICE_NEUTRAL, {0, 5, 0}, nullptr, w.local), 0);
  EXPECT_EQ(w.planet->GetPlanetBonus(PLANET_BONUS_MORALE), 0);
  EXPECT_EQ(w.local->Statistics().m_Population, 200);
  EXPECT_NE(w.World().Log().find("Random event Flood: attribute 2 names a planet and the event has none"), std::string::npos);
  // No empire either: nothing changes and nothing breaks.
  event.m_NeutralAttribute = 200;
  EXPECT_EQ(ApplyEventChoice(event, EVENT_CHOICE_NEUTRAL, {0, 5, 0}, nullptr, nullptr), 0);
  EXPECT_EQ(w.ui.treasuryUpdates, 0);
}

TEST(RandomEventChoice, TheReaderHoldsTheAmountsToAMillion) {
  qvtest::SmallGalaxy world;
  CPropertyBucket item;
  item.AddValue("InternalName", "Windfall");
  item.AddValue("GoodValue", "2000000");
  // Exactly on the limit, so it is kept as it is and, as the last check shows, not logged.
  item.AddValue("NeutralValue", "-1000000");
  // The lowest 32-bit value, whose sign cannot be turned within 32 bits; it must still end at
  // -1000000.
  item.AddValue("EvilValue", "-2147483648");
  item.AddValue("MoralityWeight", "1000001");
  item.AddValue("GoodPopChange", "5000000");
  classRandomEventType* event = world.Galaxy().Registries().RandomEventTypeFromBucket(item);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->m_GoodValue, 1000000);
  EXPECT_EQ(event->m_NeutralValue, -1000000);
  EXPECT_EQ(event->m_EvilValue, -1000000);
  EXPECT_EQ(event->m_MoralityWeight, 1000000);
  EXPECT_EQ(event->m_GoodPopChange, 5000000);  // not an amount that is drawn or multiplied
  const std::string log = world.Log();
  EXPECT_NE(log.find("Random event Windfall: GoodValue 2000000 is outside"), std::string::npos);
  EXPECT_NE(log.find("Random event Windfall: EvilValue -2147483648 is outside"), std::string::npos);
  EXPECT_NE(log.find("Random event Windfall: MoralityWeight 1000001 is outside"), std::string::npos);
  EXPECT_EQ(log.find("NeutralValue"), std::string::npos);
}

}  // namespace
