/*
 * Checks scenario events in two ways: the sentence an event gives about itself, and whether it
 * holds against a galaxy set up by hand. A test writes event sections to a scenario file and loads
 * it, then asks the resulting events for their text or evaluates them. Empires are reached through
 * their race, so a test registers a race to a slot before it expects an event to find that empire.
 * The local player ID and the list of scenario topics are global state that the tests set
 * themselves.
 */
#include "data/scenario_event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/scenario.h"
#include "empire/civilization.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/phrase_database.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/sector_mapper.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "tests/game/data/game_test_support.h"

namespace {

using ScenarioRef = qvtest::RefHolder<CScenario>;

class ScenarioEventTest : public ::testing::Test {
 protected:
  // A scenario of the new layout with the given events ("[EVENT0]..." text).
  ScenarioRef Load(int count, const std::string& events, const std::string& more = "") {
    // The extra text follows directly after the Ovrel line, so keys at its start, before a section
    // header of its own, still belong to [ACTIVE]. The elimination test switches its races on that
    // way.
    const std::string text =
        "[ACTIVE]\nOvrel=0\n" + more + "[EVENT]\ncount=" + std::to_string(count) + "\n" + events;
    ScenarioRef scenario(new CScenario());
    scenario->LoadFromFile(m_scope.Folders().WriteFile("events.qv2scenario", text).c_str());
    return scenario;
  }
  // The one event of a scenario holding just that section.
  std::string DescribeOne(const std::string& keys) {
    ScenarioRef s = Load(1, "[EVENT0]\n" + keys);
    // This check does not stop the test, so the null test below is needed: if no event was loaded,
    // the empty text is returned and the caller's comparison fails too.
    EXPECT_EQ(s->GetEventCount(), 1u) << keys;
    std::string text;
    if (s->GetEvent(0)) s->GetEvent(0)->Describe(text);
    return text;
  }
  // An empire in slot, registered for race.
  classCivilization& AddEmpire(ULONG slot, ULONG race) {
    auto* civ = new CivilizationState();
    civ->m_PlayerID = static_cast<LONG>(slot);
    m_scope.Galaxy().SetCivilization(slot, civ);
    // Events name a race, not a slot. Without this entry the empire would sit in the galaxy but no
    // event could reach it, which the relation test uses when it sets the entry to -1.
    m_scope.Galaxy().Empires().SetSpecialRaceSlot(race, static_cast<LONG>(slot));
    return *civ;
  }

  CSectorMapper m_mapper;  // outlives the galaxy whose ships it files
  qvtest::GameScope m_scope;
};

// The rows fix the exact wording, including small differences: kinds 2 and 5 end with a full stop,
// and agents=2 reads as "3 agents". A row without an outcome key reads as Defeat, the same as
// outcome 0.
TEST_F(ScenarioEventTest, DescribesEachKind) {
  const struct {
    const char* keys;
    const char* text;
  } cases[] = {
      {"type=0\nrace=2\nstar=Nova Prime\noutcome=1\n", "If Selvani owns Nova Prime then Victory"},
      {"type=1\nrace=13\n", "If Morvanes is eliminated then Defeat"},
      {"type=2\nrace=3\nrelation=6\nop=1\noutcome=1\n",
       "If relations with Orvanti are Higher than Warm then Victory."},
      {"type=3\nrace=4\nagents=2\nplanet=Ash\n", "If Quelari have 3 agents on Ash then Defeat"},
      {"type=4\nrace=5\nsectorX=2\nsectorY=7\noutcome=1\n", "If Zyth have ship at [2][7] then Victory"},
      {"type=5\nteamNum=3\noutcome=1\n", "If Team 3 is eliminated then Victory."},
      // Values outside the name tables describe as "?".
      {"type=1\nrace=14\noutcome=2\n", "If ? is eliminated then ?"},
      {"type=2\nrace=-1\nrelation=10\nop=2\n", "If relations with ? are ? than ? then Defeat."},
  };
  for (const auto& c : cases) EXPECT_EQ(DescribeOne(c.keys), c.text) << c.keys;
}

// Both events have the same kind and race, so only the description key can make their texts
// differ. Without it GetText falls back to the generated sentence.
TEST_F(ScenarioEventTest, OwnTextReplacesTheDescription) {
  ScenarioRef s = Load(2, "[EVENT0]\ntype=1\nrace=0\ndescription=Hold on\n[EVENT1]\ntype=1\nrace=0\n");
  EXPECT_EQ(s->GetEvent(0)->GetText(), "Hold on");
  EXPECT_EQ(s->GetEvent(1)->GetText(), "If Human is eliminated then Defeat");
}

// The event names race 3, which plays slot 4, and compares the local player's relation to that
// slot with 6. Both directions are strict, so at exactly 6 neither event holds.
TEST_F(ScenarioEventTest, RelationEventComparesTheLocalPlayersView) {
  classCivilization& local = AddEmpire(0, 0);
  AddEmpire(4, 3);
  g_ulLocalPlayerID = 0;
  ScenarioRef s = Load(2,
                       "[EVENT0]\ntype=2\nrace=3\nrelation=6\nop=1\noutcome=1\n"
                       "[EVENT1]\ntype=2\nrace=3\nrelation=6\nop=0\noutcome=1\n");
  CQVEvent& higher = *s->GetEvent(0);
  CQVEvent& lower = *s->GetEvent(1);
  // Relation 0 is a case of its own: it is below 6, yet the "lower" event does not hold, while at
  // 1 it does.
  const struct {
    DWORD relation;
    bool higher, lower;
  } cases[] = {{0, false, false}, {1, false, true}, {5, false, true}, {6, false, false},
               {7, true, false},  {8, true, false}, {9, true, false}};
  for (const auto& c : cases) {
    // Only the local player's side changes here; the other empire's relation towards the local
    // player is never set.
    local.Relations().SetRelation(4, c.relation);
    EXPECT_EQ(higher.Evaluate(m_scope.Galaxy()), c.higher) << c.relation;
    EXPECT_EQ(lower.Evaluate(m_scope.Galaxy()), c.lower) << c.relation;
  }
  // No local player (an AI-only game), or a race without an empire.
  g_ulLocalPlayerID = 36;
  // The relation is still 9 from the last row, where this event held, so the false result comes
  // from the player ID alone.
  EXPECT_FALSE(higher.Evaluate(m_scope.Galaxy()));
  // The local player is valid again before the race loses its slot, so the next check fails for
  // the missing empire only.
  g_ulLocalPlayerID = 0;
  m_scope.Galaxy().Empires().SetSpecialRaceSlot(3, -1);
  EXPECT_FALSE(higher.Evaluate(m_scope.Galaxy()));
}

TEST_F(ScenarioEventTest, EliminationEventsFollowTheEmpires) {
  classCivilization& humans = AddEmpire(0, 0);
  classCivilization& vorkash = AddEmpire(1, 1);
  classCivilization& menace = AddEmpire(23, RACE_ID_MENACE);
  // Team 1: Human and Vorkash; team 2 holds Selvani alone; Orvanti is on
  // team 1 but not active.
  ScenarioRef s = Load(5,
                       "[EVENT0]\ntype=1\nrace=13\n[EVENT1]\ntype=5\nteamNum=1\n[EVENT2]\ntype=5\nteamNum=2\n"
                       "[EVENT3]\ntype=1\nrace=7\n[EVENT4]\ntype=1\nrace=40\n",
                       "Human=1\nVorkash=1\nSelvani=1\n[TEAM]\nHuman=1\nVorkash=1\nOrvanti=1\nSelvani=2\n");
  // Evaluates afresh on each call, so the flags changed between the checks below take effect at
  // once.
  auto holds = [&](ULONG i) { return s->GetEvent(i)->Evaluate(m_scope.Galaxy()); };
  EXPECT_FALSE(holds(0));
  menace.Banner().m_Eliminated = 1;
  EXPECT_TRUE(holds(0));

  // The cast is unchecked and relies on [EVENT1] being type 5, the kind that builds a team
  // elimination event.
  auto& team = static_cast<CTeamEliminationEvent&>(*s->GetEvent(1));
  EXPECT_FALSE(holds(1));
  // Two active members give two ordered pairs of two slots, so 2 * 2 = 4. Orvanti is listed in the
  // team but not active, and adds none.
  EXPECT_EQ(team.GetSlotCount(), 4u);  // (Human, Vorkash) and (Vorkash, Human)
  humans.Banner().m_Eliminated = 1;
  // Human stands in both pairs, so one eliminated empire already counts 2 of the 4 slots. The
  // event needs all 4, which happens once Vorkash falls as well.
  EXPECT_EQ(team.CountEliminated(m_scope.Galaxy()), 2u);
  EXPECT_FALSE(holds(1));
  vorkash.Banner().m_Eliminated = 1;
  EXPECT_TRUE(holds(1));
  // A one-race team has no pairs and never holds; races without an empire
  // or outside the table are never eliminated.
  EXPECT_FALSE(holds(2));
  EXPECT_EQ(static_cast<CTeamEliminationEvent&>(*s->GetEvent(2)).GetSlotCount(), 0u);
  EXPECT_FALSE(holds(3));
  EXPECT_FALSE(holds(4));
}

// Race 1 has no empire, so event 0 cannot hold, while events 1 and 2 both do. The lower index must
// win.
TEST_F(ScenarioEventTest, TheFirstEventThatHoldsEndsTheGameAndClearsScenarioTopics) {
  AddEmpire(2, 2).Banner().m_Eliminated = 1;
  AddEmpire(3, 3).Banner().m_Eliminated = 1;
  ScenarioRef s = Load(3, "[EVENT0]\ntype=1\nrace=1\n[EVENT1]\ntype=1\nrace=2\n[EVENT2]\ntype=1\nrace=3\n");
  ScenarioTopics().push_back(std::make_unique<CTopic>());
  EXPECT_EQ(s->FindTriggeredEvent(m_scope.Galaxy()), s->GetEvent(1));
  EXPECT_TRUE(ScenarioTopics().empty());

  ScenarioTopics().push_back(std::make_unique<CTopic>());
  ScenarioRef none = Load(1, "[EVENT0]\ntype=1\nrace=1\n");
  EXPECT_EQ(none->FindTriggeredEvent(m_scope.Galaxy()), nullptr);
  // With no event triggered the topic stays in place; the list is cleared only when the game ends.
  EXPECT_EQ(ScenarioTopics().size(), 1u);
  // The list is global, so the topic added above would otherwise still be there for the next test.
  ClearScenarioTopics();
}

}  // namespace

namespace {

// Planet-owner, agent and ship events over hand-placed map objects: race 2
// plays slot 3, its ally race 4 slot 5, a stranger race 6 slot 7.
TEST_F(ScenarioEventTest, MapObjectEventsReadPlanetsAgentsAndShips) {
  classCivilization& own = AddEmpire(3, 2);
  classCivilization& ally = AddEmpire(5, 4);
  AddEmpire(7, 6);
  // The alliance is set on both sides because the table asks about it from both: race 2 with the
  // ally's planet, and race 4 with the planet of race 2.
  ally.Relations().SetRelation(3, classCivilization::RELATION_ALLIED);
  own.Relations().SetRelation(5, classCivilization::RELATION_ALLIED);
  classGalaxy& galaxy = m_scope.Galaxy();
  auto planet = [&](LONG index, const char* name, LONG owner) {
    auto* p = new classPlanet();
    p->SetIndex(index);
    p->SetNames(name);
    // The qualified name picks the setter of QVObject itself, without virtual dispatch.
    p->QVObject::SetOwner(owner);
    galaxy.Objects().SetPlanet(index, p);
    return p;
  };
  planet(0, "Own", 3);
  planet(1, "Allied", 5);
  classPlanet* foreign = planet(2, "Foreign", 7);
  planet(3, "Empty", -1);
  galaxy.Objects().SetObjectCounts(0, 4, 0, 0, 0, 0);
  // Slot 3 has 2 agents here, so a row asking for 2 holds and one asking for 3 does not. The row
  // for race 4 shows that an ally's agents do not count, even for a demand of 1.
  foreign->SetAgentsOf(3, 2);
  m_mapper.SetDimensions(TILE_WORLD_SIZE, TILE_WORLD_SIZE, TILES_PER_SECTOR, TILES_PER_SECTOR, 3, 3);
  auto* ship = new classStarShip();
  ship->SetSectorMapper(&m_mapper);
  ship->QVObject::SetOwner(3);
  // The two sector numbers differ on purpose of the check: the row for sector [1][2] would hold if
  // the axes were swapped.
  ship->SetTilePosition(2 * TILES_PER_SECTOR + 4, TILES_PER_SECTOR + 1);  // sector [2][1]
  galaxy.Objects().AddShipToList(ship);

  // Alliance counts for planets but not for ships: race 4 owns "Own" through its ally, yet has no
  // ship in [2][1]. A planet that does not exist fails even when 0 agents are asked for.
  const struct {
    std::string keys;
    bool holds;
  } cases[] = {
      {"type=0\nrace=2\nstar=Own", true},
      {"type=0\nrace=2\nstar=Allied", true},  // an ally's planet
      {"type=0\nrace=2\nstar=Foreign", false},
      {"type=0\nrace=2\nstar=Empty", false},
      {"type=0\nrace=2\nstar=Nowhere", false},
      {"type=0\nrace=4\nstar=Own", true},  // the ally, the other way round
      {"type=3\nrace=2\nagents=2\nplanet=Foreign", true},
      {"type=3\nrace=2\nagents=3\nplanet=Foreign", false},
      {"type=3\nrace=4\nagents=1\nplanet=Foreign", false},
      {"type=3\nrace=2\nagents=0\nplanet=Nowhere", false},
      {"type=4\nrace=2\nsectorX=2\nsectorY=1", true},
      {"type=4\nrace=2\nsectorX=1\nsectorY=2", false},
      {"type=4\nrace=4\nsectorX=2\nsectorY=1", false},
      {"type=4\nrace=9\nsectorX=2\nsectorY=1", false},  // a race without an empire
  };
  for (const auto& c : cases) {
    ScenarioRef s = Load(1, "[EVENT0]\n" + c.keys + "\noutcome=1\n");
    // Stops the test here, because the next line dereferences event 0.
    ASSERT_EQ(s->GetEventCount(), 1u) << c.keys;
    EXPECT_EQ(s->GetEvent(0)->Evaluate(galaxy), c.holds) << c.keys;
  }
  // A ship destroyed this turn stands nowhere.
  ship->SetRemoved(true);
  // The same event held in the table above, so only the removal can make it false now.
  ScenarioRef s = Load(1, "[EVENT0]\ntype=4\nrace=2\nsectorX=2\nsectorY=1\n");
  EXPECT_FALSE(s->GetEvent(0)->Evaluate(galaxy));
}

}  // namespace
