// The ship record: construction, fleet lookup, change of owner, refit, the
// derived values and the saved record.
#include "objects/starship.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/membuffer.h"
#include "data/component_def.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/sector_mapper.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "platform/crt_rand.h"
#include "tests/game/colony_world.h"
#include "tests/game/test_ships.h"
#include "tests/support/written_bytes.h"

namespace {

using qvtest::ShipWorld;

// The record's body: what Load is handed (Save writes one chunk).
std::string SavedBody(const classStarShip& ship) {
  MemBuffer buffer(nullptr);
  ship.Save(&buffer);
  return qvtest::WrittenText(buffer).substr(4);
}

classStarShip* LoadShip(ShipWorld& world, const std::string& body, LONG* result = nullptr) {
  auto* ship = new classStarShip();
  ship->SetSectorMapper(&world.World().Mapper());
  world.Galaxy().Objects().AddShipToList(ship);
  DWORD used = 0;
  const LONG r = ship->Load(body.data(), static_cast<DWORD>(body.size()), &used, 52);
  if (result != nullptr) *result = r;
  return ship;
}

TEST(ShipRecord, ConstructedFromADesign) {
  ShipWorld world;
  world.World().AddEmpire(1);
  classStarShip* ship = world.Ship(world.warship, 4, 5, 1, "Lance");
  EXPECT_EQ(ship->m_lDesignTypeId, world.warship->GetIdentifier());
  EXPECT_EQ(ship->m_lBaseHitPoints, 30);
  EXPECT_EQ(ship->m_lHitPoints, 30);
  EXPECT_EQ(ship->m_lMovesLeft, 2);
  EXPECT_TRUE(ship->HasAbilityFlags(SHIP_ABILITY_ARMED));
  EXPECT_EQ(ship->GetUpkeep(), world.warship->GetMaintenance());
  EXPECT_EQ(ship->m_pDestinationCursor->GetName(), "Lance Destination");
  EXPECT_EQ(ship->m_pDestinationCursor->GetIndex(), ship->GetIndex());
  EXPECT_EQ(ship->m_pDestinationCursor->GetOwner(), 1);
  ship->SetName("");  // an empty name changes neither name
  EXPECT_EQ(ship->GetName(), "Lance");

  // Ships serving a trade route and starbases pay no upkeep.
  EXPECT_EQ(ship->GetUpkeep(), 2);  // 3 % of the cost of 75, armed
  ship->SetTradeRouteDuty(true);
  EXPECT_EQ(ship->GetUpkeep(), 0);
  classStarShip* base = world.Ship(world.station, 8, 5, 1);
  ASSERT_TRUE(base->IsStarbase());
  EXPECT_EQ(base->RecalcUpkeep(), 0);
}

TEST(ShipRecord, AFleetIdNamingNoFleetIsDropped) {
  ShipWorld world;
  classStarShip* ship = world.Ship(world.scout, 4, 4, 1, "Stray");
  ship->m_lFleetId = 7;
  EXPECT_EQ(ship->GetFleet(), nullptr);
  EXPECT_EQ(ship->GetFleetID(), -1);
  EXPECT_NE(world.World().Log().find("Ship (Stray) is in a fleet, but fleet with ID=7 not found."),
            std::string::npos);
}

TEST(ShipRecord, ChangeOfOwner) {
  ShipWorld world;
  world.World().AddEmpire(1);
  world.World().AddEmpire(2);
  classStarShip* freighter = world.Ship(world.freighter, 4, 4, 1);
  freighter->SetTradeRouteDuty(true);
  freighter->SetToNewOwner(2);
  EXPECT_EQ(freighter->GetOwner(), 1);  // a route freighter keeps its owner

  classStarShip* base = world.Starbase(STARBASE_TYPE_MILITARY, 9, 9, 1);
  base->m_lAutoAttack = 1;
  base->m_lSweepSector = 3;
  base->m_lSentry = 1;
  world.World().Ui().Clear();
  base->SetToNewOwner(2);
  EXPECT_EQ(base->GetOwner(), 2);
  EXPECT_EQ(base->m_pDestinationCursor->GetOwner(), 2);
  EXPECT_EQ(base->GetStarbase()->m_lOwner, 2);
  EXPECT_EQ(base->m_lAutoAttack, 0);
  EXPECT_EQ(base->m_lSweepSector, NO_SECTOR_KEY);
  EXPECT_EQ(base->m_lSentry, 0);
  const std::vector<DWORD> messages = world.World().Ui().MessagesFor(base);
  EXPECT_NE(std::find(messages.begin(), messages.end(), MAP_MSG_REBUILD), messages.end());
  const std::string log = world.World().Log();
  EXPECT_LT(log.find("SetToNewOwner: Update graphic message"), log.find("Update graphic message sent"));
}

TEST(ShipRecord, RefitKeepsOneHitPointUntilItCompletes) {
  ShipWorld world;
  world.World().AddEmpire(1);
  classStarShip* ship = world.Ship(world.scout, 4, 4, 1, "Scout 3");
  ship->m_lDamage = 10;
  ship->UpdateHitPoints();
  ship->BeginRefit(world.warship->GetIdentifier(), 2);
  EXPECT_EQ(ship->m_lHitPoints, 1);
  EXPECT_EQ(ship->m_lMovesLeft, 0);
  EXPECT_EQ(ship->m_lSavedDamage, 10);
  ship->StartTurn();
  EXPECT_EQ(ship->m_lRefitTurns, 1);
  EXPECT_EQ(ship->CalcMaxHitPoints(), 1);
  EXPECT_EQ(ship->m_lHitPoints, 1);
  ship->StartTurn();
  EXPECT_EQ(ship->m_lRefitTurns, 0);
  EXPECT_EQ(ship->GetDesign(), world.warship);
  EXPECT_EQ(ship->GetName(), "Warship 3");
  EXPECT_EQ(ship->m_lHitPoints, ship->CalcMaxHitPoints());
  EXPECT_EQ(ship->m_lDamage, 0);
  EXPECT_TRUE(ship->HasAbilityFlags(SHIP_ABILITY_ARMED));

  // A player's refit that is called off gives the old damage back.
  ship->m_lDamage = 7;
  ship->BeginRefit(world.scout->GetIdentifier(), 3);
  EXPECT_EQ(ship->m_lDamage, 0);
  ship->CancelRefit();
  EXPECT_EQ(ship->m_lDamage, 7);
  EXPECT_EQ(ship->m_lRefitDesignId, -1);
  EXPECT_EQ(ship->GetDesign(), world.warship);
}

// The enemy searches ask each empire's hit-point bonus and each orbited
// planet's wonder once per walk and update the ships with them: the same hit
// points, damage and maximum as each ship's own update, dead and refitting
// ships, ships without an empire and every kind of orbit included; a fleet
// keeps its own rule.
TEST(ShipDerivedValues, AnUpdateWithTheOwnersBonusAskedBeforeIsTheShipsOwn) {
  qvtest::ColonyWorld world;
  world.ai->Abilities().SetRaceAbility(ABILITY_HITPOINTS, 25);
  world.ai->Abilities().RecalcAbility(ABILITY_HITPOINTS);
  classPlanet* ownWonder = world.AddColony(10, 10, 1, 1000)->GetPlanet();
  classPlanet* foreignWonder = world.AddColony(12, 10, 0, 1000)->GetPlanet();
  classPlanet* ownBare = world.AddColony(14, 10, 1, 1000)->GetPlanet();
  classPlanet* ownUnfinished = world.AddColony(16, 10, 1, 1000)->GetPlanet();
  auto place = [&](classPlanet* planet, bool completed) {
    IPlanetImprovement* omega = world.Make("OmegaDefenseSystem");
    qvtest::SurfaceProbe* surface =
        world.AttachSurface(world.Galaxy().Objects().GetColony(planet->GetIndex()));
    EXPECT_TRUE(surface->PlaceImprovementAt(PlanetTile{2, 3}, omega, completed));
    omega->Release();
  };
  place(ownWonder, true);
  place(foreignWonder, true);
  world.AttachSurface(world.Galaxy().Objects().GetColony(ownBare->GetIndex()));
  place(ownUnfinished, false);

  struct Case {
    const char* what;
    LONG owner, level, damage, hitPoints, refitTurns;
    classPlanet* orbit;
    double factor;  // what GetOrbitHitPointFactor gives
    LONG max;       // 30 base by level, +25 % of the empire, x 1.5 over its own wonder
  };
  const Case cases[] = {
      {"undamaged", 1, 0, 0, 30, 0, nullptr, 0.0, 37},
      {"levelled and damaged", 1, 3, 12, 5, 0, nullptr, 0.0, 42},
      {"damaged to death", 1, 0, 40, 1, 0, nullptr, 0.0, 37},
      {"hit points below one", 1, 0, 3, 0, 0, nullptr, 0.0, 37},
      {"refitting", 1, 2, 5, 20, 2, nullptr, 0.0, 1},
      {"no empire in its slot", 4, 1, 6, 10, 0, nullptr, 0.0, 31},
      {"over its own wonder", 1, 0, 4, 30, 0, ownWonder, 0.5, 55},
      {"over another empire's wonder", 1, 0, 4, 30, 0, foreignWonder, 0.0, 37},
      {"over its own planet without one", 1, 0, 4, 30, 0, ownBare, 0.0, 37},
      {"over its own unfinished wonder", 1, 0, 4, 30, 0, ownUnfinished, 0.0, 37},
      {"left the wonder's orbit with its figure", 1, 0, 0, 55, 0, nullptr, 0.0, 37},
      {"damaged to death over the wonder", 1, 0, 60, 2, 0, ownWonder, 0.5, 55},
      {"refitting over the wonder", 1, 0, 0, 20, 2, ownWonder, 0.5, 1},
  };
  for (const Case& c : cases) {
    classStarShip* ship = world.Ship(world.warship, 4, 4, c.owner);
    auto set = [&] {
      ship->m_lLevel = c.level;
      ship->m_lDamage = c.damage;
      ship->m_lHitPoints = c.hitPoints;
      ship->m_lRefitTurns = c.refitTurns;
      ship->m_pOrbitedPlanet = c.orbit;
    };
    set();
    EXPECT_EQ(ship->GetOrbitHitPointFactor(), c.factor) << c.what;
    EXPECT_EQ(ship->CalcMaxHitPoints(), c.max) << c.what;
    set();
    const LONG own = ship->UpdateHitPoints();
    const LONG ownDamage = ship->m_lDamage;
    set();
    const bool refit = c.refitTurns > 0;
    EXPECT_EQ(ship->UpdateHitPointsWith(refit ? 0 : ship->GetOwnerHitPointBonus(),
                                        refit ? 0.0 : ship->GetOrbitHitPointFactor()),
              own)
        << c.what;
    EXPECT_EQ(ship->m_lHitPoints, own) << c.what;
    EXPECT_EQ(ship->m_lDamage, ownDamage) << c.what;
    ship->m_pOrbitedPlanet = nullptr;
  }
  EXPECT_EQ(world.Ship(world.warship, 5, 5, 1)->GetOwnerHitPointBonus(), 25);
  EXPECT_TRUE(world.Ship(world.warship, 5, 5, 1)->UsesOwnHitPointRule());
  EXPECT_FALSE(world.Fleet(6, 6, 1, 7, {world.Ship(world.warship, 6, 6, 1)})->UsesOwnHitPointRule());
}

// The enemy searches bring every ship of the sector they walk up to date,
// their own empire's and friends' too, whatever they pick: a ship that left
// the orbit of its wonder loses the figure it had there.
TEST(ShipDerivedValues, AnEnemySearchBringsEveryShipOfItsSectorUpToDate) {
  qvtest::ColonyWorld world;
  classStarShip* searcher = world.Ship(world.warship, 4, 4, 1, "Searcher");
  classStarShip* own = world.Ship(world.warship, 5, 4, 1, "Own");
  classStarShip* other = world.Ship(world.warship, 7, 4, 0, "Other");
  ASSERT_EQ(own->GetSectorKey(), searcher->GetSectorKey());
  ASSERT_EQ(other->GetSectorKey(), searcher->GetSectorKey());
  const LONG max = searcher->CalcMaxHitPoints();
  for (auto search : {&classStarShip::FindEnemyShipInSector, &classStarShip::FindEnemyShipTarget}) {
    for (classStarShip* ship : {searcher, own, other}) {
      ship->m_lDamage = 5;
      ship->m_lHitPoints = max + 15;  // the figure of an orbit left behind
    }
    (searcher->*search)(0);
    for (classStarShip* ship : {searcher, own, other}) EXPECT_EQ(ship->m_lHitPoints, max - 5) << ship->GetName();
  }
}

// Inside one target choice's scope a ship the first search brought up to
// date is not updated again, unless what the update left has changed since
// (battle damage, a stale orbit figure) or the update would still change
// it (a dying ship's negative figure, which the next update turns into
// damage at the maximum): the second search leaves it as without a scope.
TEST(ShipSearchScope, ASecondSearchLeavesEveryShipAsWithoutTheScope) {
  constexpr LONG kUnchanged = -1;
  constexpr LONG kMaximum = -2;
  struct Case {
    const char* name;
    LONG damage;          // before the first search
    bool pastMaximum;     // damage is max + damage
    LONG damageBetween;   // set between the two searches
    LONG hitPointsBetween;
    LONG damageAfter;     // hit points after: max - damageAfter
  };
  const Case cases[] = {
      {"nothing between", 5, false, kUnchanged, kUnchanged, 5},
      {"battle damage between", 5, false, 12, kUnchanged, 12},
      {"a stale orbit figure between", 5, false, kUnchanged, 1000, 5},
      {"dying: damage past the maximum", 3, true, kUnchanged, kUnchanged, kMaximum},
  };
  for (const Case& c : cases) {
    qvtest::ColonyWorld world;
    classStarShip* searcher = world.Ship(world.warship, 4, 4, 1, "Searcher");
    classStarShip* own = world.Ship(world.warship, 5, 4, 1, "Own");
    world.Ship(world.warship, 7, 4, 0, "Other");
    const LONG max = searcher->CalcMaxHitPoints();
    own->m_lHitPoints = max;
    own->m_lDamage = c.pastMaximum ? max + c.damage : c.damage;
    CShipSearchScope scope;
    searcher->FindEnemyShipInSector(0);
    if (c.damageBetween != kUnchanged) own->m_lDamage = c.damageBetween;
    if (c.hitPointsBetween != kUnchanged) own->m_lHitPoints = c.hitPointsBetween;
    searcher->FindEnemyShipTarget(0);
    const LONG damage = c.damageAfter == kMaximum ? max : c.damageAfter;
    EXPECT_EQ(own->m_lDamage, damage) << c.name;
    EXPECT_EQ(own->m_lHitPoints, max - damage) << c.name;
  }
}

// The searcher's own strength is asked once per scope only while its hit
// points and damage stand: a searcher whose attack fell to 0 (hit points
// below 0) since the last search judges by its new, weaker strength and
// leaves an enemy it could take before.
TEST(ShipSearchScope, ASearcherWhoseHitPointsChangedJudgesByItsNewStrength) {
  qvtest::ColonyWorld world;
  world.Galaxy().Settings().m_bRangeDisabled = true;
  classStarShip* searcher = world.Ship(world.warship, 4, 4, 1, "Searcher");
  classStarShip* other = world.Ship(world.warship, 7, 4, 0, "Other");
  const LONG max = searcher->CalcMaxHitPoints();
  const LONG defense = searcher->GetDefense(-1);
  const LONG attack = searcher->GetAttack(-1);
  ASSERT_EQ(other->GetDefense(-1), defense);
  ASSERT_EQ(other->GetAttack(-1), attack);
  ASSERT_EQ(other->CalcMaxHitPoints(), max);
  // The other's weight (its attack + defence + 1.25 x its hit points,
  // truncated) lies between 1.2 x the searcher's strength (defence +
  // attack + maximum) without and with its attack.
  const LONG hitPoints = static_cast<LONG>((1.2 * (defense + max) - defense - attack) / 1.25) + 2;
  const LONG weight = static_cast<LONG>(defense + attack + 1.25 * hitPoints);
  ASSERT_GT(weight, 1.2 * (defense + max));
  ASSERT_LE(weight, 1.2 * (defense + attack + max));
  other->m_lDamage = max - hitPoints;
  CShipSearchScope scope;
  EXPECT_EQ(searcher->FindEnemyShipTarget(1), other);
  searcher->m_lDamage = max + 5;
  searcher->m_lHitPoints = -5;
  EXPECT_EQ(searcher->FindEnemyShipTarget(1), nullptr);
}

// One walk of the sector for a target choice's searches gives what each
// search's own walk gives: the same ships, the jitter's draws in the same
// order (the generator ends in the same state) and the same hit points and
// damage on every ship, a dying one's second update included; a scope
// around them changes none of it. A sector of
// ships at war, of an unfriendly empire and of the local player, a
// starbase, a transport, a fleet and its member, a dying ship; the
// searcher alone or a fleet, with and without a scope, and several seeds
// so that the jitter changes the picks.
TEST(ShipSearchScope, OneWalkForSeveralSearchesPicksAsTheirOwnWalks) {
  struct Search {
    bool inSector;  // FindEnemyShipInSector, else FindEnemyShipTarget
    DWORD flags;
  };
  // The order a target choice asks them in, and again.
  const Search searches[] = {{true, 0x11001}, {true, 0x19},     {false, 0x101}, {false, 1}, {true, 0x19},
                             {false, 0x19},   {false, 0x11001}, {false, 0},     {true, 0},  {true, 0x19}};
  struct Outcome {
    std::vector<std::string> picks;
    int nextDraw = 0;
    std::vector<std::pair<LONG, LONG>> hitPointsAndDamage;
    bool operator==(const Outcome&) const = default;
  };
  auto play = [&](bool fleetSearcher, bool scope, unsigned seed, bool oneWalk) {
    qvtest::ColonyWorld world;
    world.Galaxy().Settings().m_bRangeDisabled = true;
    world.ai->Race().m_Aggression = 45;  // transports and constructors first
    classCivilization* war = world.Empire(2);
    world.Empire(3);
    world.ai->Relations().SetRelation(2, classCivilization::RELATION_WAR);
    war->Relations().SetRelation(1, classCivilization::RELATION_WAR);
    world.ai->Relations().SetRelation(3, 3);
    std::vector<classStarShip*> ships;
    auto add = [&](classStarShip* ship) {
      ships.push_back(ship);
      return ship;
    };
    classStarShip* searcher = add(world.Ship(world.warship, 4, 4, 1, "Searcher"));
    if (fleetSearcher)
      searcher = add(world.Fleet(4, 4, 1, 7, {searcher, add(world.Ship(world.warship, 4, 4, 1, "Wingman"))}));
    const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    for (LONG i = 0; i < 8; ++i) {
      classShipTypes* design = i % 3 == 0 ? world.warship : i % 3 == 1 ? world.scout : world.trooper;
      add(world.Ship(design, 6 + i % 4, 3 + i / 4, i < 5 ? 2 : i < 7 ? 3 : 0, names[i]));
    }
    add(world.Starbase(1, 9, 6, 2));
    add(world.Fleet(10, 5, 2, 9, {add(world.Ship(world.scout, 10, 5, 2, "Member"))}));
    classStarShip* dying = add(world.Ship(world.warship, 8, 6, 2, "Dying"));
    dying->m_lDamage = dying->CalcMaxHitPoints() + 3;
    for (classStarShip* ship : ships) {  // a fleet's members are off the map
      if (!ship->IsInFleet() || ship->IsFleet()) {
        EXPECT_EQ(ship->GetSectorKey(), searcher->GetSectorKey());
      }
    }

    crt_srand(seed);
    Outcome out;
    {
      std::optional<CShipSearchScope> open;
      if (scope) open.emplace();
      CSectorEnemyWalk walk(*searcher);
      for (const Search& s : searches) {
        classStarShip* pick = nullptr;
        if (oneWalk)
          pick = s.inSector ? walk.FindEnemyShipInSector(s.flags) : walk.FindEnemyShipTarget(s.flags);
        else
          pick =
              s.inSector ? searcher->FindEnemyShipInSector(s.flags) : searcher->FindEnemyShipTarget(s.flags);
        out.picks.push_back(pick != nullptr ? pick->GetName() : "none");
      }
    }
    out.nextDraw = crt_rand();
    for (classStarShip* ship : ships)
      out.hitPointsAndDamage.emplace_back(ship->m_lHitPoints, ship->m_lDamage);
    EXPECT_EQ(dying->m_lHitPoints, 0);
    return out;
  };
  // Each search's own walk without a scope is the reference.
  std::set<std::string> picked;
  for (const bool fleetSearcher : {false, true})
    for (const unsigned seed : {1u, 2u, 3u}) {
      const Outcome own = play(fleetSearcher, false, seed, false);
      picked.insert(own.picks.begin(), own.picks.end());
      for (const bool scope : {false, true})
        for (const bool oneWalk : {false, true}) {
          EXPECT_TRUE(play(fleetSearcher, scope, seed, oneWalk) == own)
              << "fleet " << fleetSearcher << " scope " << scope << " one walk " << oneWalk << " seed "
              << seed;
        }
    }
  // The fixture makes the searches pick different ships.
  EXPECT_GE(picked.size(), 3u);
}

TEST(ShipDerivedValues, Table) {
  ShipWorld world;
  classCivilization* civ = world.World().AddEmpire(1);
  classStarShip* ship = world.Ship(world.warship, 4, 4, 1);

  // Maximum hit points: (bonus + base) x (level + 20) x 5 / 100, raised by
  // the owner's hit-point ability; 1 while refitting.
  EXPECT_EQ(ship->CalcMaxHitPoints(), 30);
  ship->m_lLevel = 2;
  EXPECT_EQ(ship->CalcMaxHitPoints(), 33);
  civ->Abilities().SetRaceAbility(ABILITY_HITPOINTS, 10);
  civ->Abilities().RecalcAbility(ABILITY_HITPOINTS);
  EXPECT_EQ(ship->CalcMaxHitPoints(), 36);
  ship->m_lRefitTurns = 2;
  ship->m_lHitPoints = 20;
  EXPECT_EQ(ship->CalcMaxHitPoints(), 1);
  EXPECT_EQ(ship->m_lHitPoints, 1);
  ship->m_lRefitTurns = 0;

  // Sensor range: design 1 + ability, tripled by the HyperSensors event,
  // never above 15.
  civ->Abilities().SetRaceAbility(ABILITY_SENSORS, 3);
  civ->Abilities().RecalcAbility(ABILITY_SENSORS);
  EXPECT_EQ(ship->CalcSensorRange(), 4);
  world.Galaxy().Events().m_EventState[8] = 1;
  EXPECT_EQ(ship->CalcSensorRange(), 12);
  civ->Abilities().SetRaceAbility(ABILITY_SENSORS, 5);
  civ->Abilities().RecalcAbility(ABILITY_SENSORS);
  EXPECT_EQ(ship->CalcSensorRange(), 15);
  EXPECT_EQ(ship->GetSensorRange(), 15);

  // Refit turns: none for its own design, at least one for another.
  EXPECT_EQ(ship->CalcRefitTurns(world.warship), 0);
  EXPECT_GE(ship->CalcRefitTurns(world.scout), 1);

  // A role once given is kept; an unassigned armed ship is offensive.
  EXPECT_EQ(ship->m_lAiRole, 0);
  ship->AssignRole();
  EXPECT_EQ(ship->m_lAiRole, 2);
  ship->m_lAiRole = 3;
  ship->AssignRole();
  EXPECT_EQ(ship->m_lAiRole, 3);

  // Combat value: sqrt(defence + 2 x attack + hit points / 2).
  ship->m_lLevel = 0;
  civ->Abilities().SetRaceAbility(ABILITY_HITPOINTS, 0);
  civ->Abilities().RecalcAbility(ABILITY_HITPOINTS);
  ship->m_lHitPoints = 30;
  EXPECT_FLOAT_EQ(ship->GetCombatValue(), std::sqrt(5.0f + 20.0f + 15.0f));
}

class ShipSavedRecord : public ::testing::Test {
 protected:
  ShipSavedRecord() {
    world.World().AddEmpire(1);
    world.World().AddEmpire(2);
    world.World().AddPlanet(6, 6, 1);
    target = world.Ship(world.scout, 8, 8, 2, "Quarry");
    ship = world.Ship(world.warship, 5, 5, 1, "Lance");
    ship->m_pTargetShip = target;
    ship->m_pTargetPlanet = world.Galaxy().Objects().GetPlanet(0);
    ship->m_TargetedBy[2] = 3;
    ship->m_lExperience = 12;
    ship->m_lDamage = 4;
    ship->m_lQuality = 20;
    ship->m_lAutoAttack = 1;
    ship->m_lYearBuilt = 2231;
    ship->m_lRefitTurns = 2;
    ship->m_lRefitDesignId = world.scout->GetIdentifier();
    ship->m_lSavedDamage = 6;
    ship->m_lAutoImprove = 1;
    world.Galaxy().Calendar().m_lYear = 2240;
  }

  ShipWorld world;
  classStarShip* target;
  classStarShip* ship;
};

TEST_F(ShipSavedRecord, SaveLoadSaveIsIdentical) {
  const std::string body = SavedBody(*ship);
  LONG result = -1;
  classStarShip* back = LoadShip(world, body, &result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(back->GetName(), "Lance");
  EXPECT_EQ(back->GetDesign(), world.warship);
  EXPECT_EQ(back->m_pTargetShip, target);
  EXPECT_EQ(back->m_pTargetPlanet, world.Galaxy().Objects().GetPlanet(0));
  EXPECT_EQ(back->m_TargetedBy[2], 3);
  EXPECT_EQ(back->m_lDamage, 4);
  EXPECT_EQ(back->m_lYearBuilt, 2231);
  EXPECT_EQ(back->m_lRefitDesignId, world.scout->GetIdentifier());
  EXPECT_EQ(back->m_lSavedDamage, 6);
  EXPECT_TRUE(back->HasAbilityFlags(SHIP_ABILITY_ARMED));
  EXPECT_EQ(SavedBody(*back), body);

  // A starbase carries its record inside its own.
  classStarShip* base = world.Starbase(STARBASE_TYPE_CULTURE, 12, 12, 1, 2);
  const std::string baseBody = SavedBody(*base);
  classStarShip* baseBack = LoadShip(world, baseBody, &result);
  ASSERT_EQ(result, 0);
  ASSERT_TRUE(baseBack->IsStarbase());
  EXPECT_EQ(baseBack->GetStarbase()->m_lType, STARBASE_TYPE_CULTURE);
  EXPECT_EQ(baseBack->GetStarbase()->m_lOwner, 1);
  EXPECT_EQ(SavedBody(*baseBack), baseBody);
}

TEST_F(ShipSavedRecord, ARecordEndingAfterTheDamageFieldsTakesTheDefaults) {
  const std::string body = SavedBody(*ship);
  // The tail: year, refit turns, refit id with its design's name and
  // version, saved damage, four target words, AutoImprove, style number and
  // style name.
  const size_t tail = 4 * 3 + (4 + std::strlen("Scout")) + 4 + 4 * 6 + 4 + (4 + std::strlen("Dummy"));
  LONG result = -1;
  classStarShip* back = LoadShip(world, body.substr(0, body.size() - tail), &result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(back->m_lDamage, 4);
  EXPECT_EQ(back->m_lQuality, 20);
  EXPECT_EQ(back->m_lYearBuilt, 2240);
  EXPECT_EQ(back->m_lRefitTurns, 0);
  EXPECT_EQ(back->m_lRefitDesignId, -1);
  EXPECT_EQ(back->m_lSavedDamage, 0);
  EXPECT_EQ(back->m_lMiningTurns, 0);
  EXPECT_EQ(back->m_pMiningTarget, nullptr);
  EXPECT_EQ(back->m_lAutoImprove, 0);
  EXPECT_EQ(back->m_pStyle, nullptr);
}

TEST_F(ShipSavedRecord, AnUnknownDesignLoadsWithoutOne) {
  const std::string body = SavedBody(*ship);
  world.warship->SetName("Renamed");
  LONG result = -1;
  classStarShip* back = LoadShip(world, body, &result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(back->GetDesign(), nullptr);
  EXPECT_EQ(back->m_lDesignTypeId, -1);
  EXPECT_EQ(back->m_lMovesLeft, 0);
  EXPECT_EQ(back->m_lMovesPerTurn, 0);
  EXPECT_NE(world.World().Log().find("Can't find ship type Warship in definitions"), std::string::npos);
  // Saved again, it still names the design it had.
  world.warship->SetName("Warship");
  classStarShip* again = LoadShip(world, SavedBody(*back), &result);
  EXPECT_EQ(again->GetDesign(), world.warship);
}

TEST_F(ShipSavedRecord, APositionOffTheMapIsPutBackOnIt) {
  for (float x : {std::nanf(""), -250.0f, 1e30f}) {
    ship->SetPositionXYZ(x, 320.0f, 0.0f);
    LONG result = -1;
    classStarShip* back = LoadShip(world, SavedBody(*ship), &result);
    ASSERT_EQ(result, 0);
    EXPECT_TRUE(world.World().Mapper().IsPointOnMap(back->GetPosition())) << x;
    EXPECT_FLOAT_EQ(back->GetPosition().y, 320.0f);
  }
}

TEST_F(ShipSavedRecord, TargetedByCountsNeverWritePastTheField) {
  const std::string body = SavedBody(*ship);
  // The targeted-by block follows the QVObject record, seven words, six
  // targets and four more words.
  DWORD objectSize = 0;
  std::memcpy(&objectSize, body.data(), 4);
  const size_t countAt = 4 + objectSize + 4 * (7 + 6 + 4);
  DWORD count = 0;
  std::memcpy(&count, body.data() + countAt, 4);
  ASSERT_EQ(count, 144u);

  // A larger block than the field: the field takes its 144 bytes and the
  // rest is skipped.
  std::string wider = body;
  const DWORD wide = 148;
  std::memcpy(&wider[countAt], &wide, 4);
  wider.insert(countAt + 4 + 144, 4, '\x7f');
  LONG result = -1;
  classStarShip* back = LoadShip(world, wider, &result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(back->m_TargetedBy[2], 3);
  EXPECT_EQ(SavedBody(*back), body);

  // A block that runs past the record fails the load and names the ship.
  std::string inflated = body;
  const DWORD huge = 0x7FFFFFF0u;
  std::memcpy(&inflated[countAt], &huge, 4);
  LoadShip(world, inflated, &result);
  EXPECT_EQ(result, 1);
  EXPECT_NE(world.World().Log().find("Ship Lance"), std::string::npos);
}

}  // namespace

namespace {

TEST(ShipRecord, TheStrongestShipTopsItsTileStack) {
  ShipWorld world;
  world.World().AddEmpire(0);
  classStarShip* scout = world.Ship(world.scout, 4, 4, 0);
  classStarShip* warship = world.Ship(world.warship, 4, 4, 0);
  for (classStarShip* ship : {scout, warship}) ship->UpdateHidden(0);
  world.World().Ui().Clear();
  world.World().Mapper().RefreshTileShips(4, 4);
  EXPECT_EQ(world.World().Ui().MessagesFor(warship), (std::vector<DWORD>{MAP_MSG_SHOW, MAP_MSG_CHANGED}));
  EXPECT_EQ(world.World().Ui().MessagesFor(scout), (std::vector<DWORD>{MAP_MSG_HIDE}));
}

// The accessors the screens read that carry a rule of their own.
TEST(ShipRecord, AccessorsForTheScreens) {
  ShipWorld world;
  world.World().AddEmpire(0);
  classStarShip* warship = world.Ship(world.warship, 4, 4, 0);
  classStarShip* scout = world.Ship(world.scout, 7, 2, 0);
  classStarShip* bare = world.Ship(nullptr, 1, 9, 0);

  EXPECT_STREQ(warship->GetStrongestWeapon()->GetName(), "TestMissile");  // 6 beats 4
  EXPECT_STREQ(warship->GetStrongestArmor()->GetName(), "TestArmor");
  EXPECT_EQ(scout->GetStrongestWeapon(), nullptr);
  EXPECT_EQ(bare->GetStrongestArmor(), nullptr);
  EXPECT_EQ(bare->GetHullSize(), 7);
  EXPECT_EQ(warship->GetHullSize(), world.warship->GetHullClass());
  EXPECT_EQ(bare->GetShipStyleName(), nullptr);

  const WorldPoint a = warship->GetPosition();
  const WorldPoint b = scout->GetPosition();
  const LONG expected = static_cast<LONG>(std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y)));
  EXPECT_EQ(warship->DistanceToObject(scout), expected);
  EXPECT_EQ(warship->DistanceToObject(nullptr), -1);
  EXPECT_EQ(warship->ChebyshevDistanceTo(scout), scout->ChebyshevDistanceTo(warship));
  EXPECT_EQ(warship->ChebyshevDistanceTo(warship), 0);

  classPlanet* planet = world.World().AddPlanet(10, 10, 0);
  EXPECT_EQ(planet->DistanceToTile(13, 5), 5);
  EXPECT_EQ(planet->DistanceToTile(10, 10), 0);
  EXPECT_EQ(planet->ReturnTrue(), 1);

  EXPECT_EQ(warship->GetMapSlotA(), -1);
  EXPECT_EQ(warship->GetMapSlotB(), -1);
  EXPECT_FALSE(warship->IsAboutToAttack());
  warship->SetAboutToAttack(true);
  EXPECT_TRUE(warship->IsAboutToAttack());

  // Deorbiting frees the slot the ship held, and only that one.
  classStarShip* guard = world.Ship(world.warship, 10, 11, 0);
  ASSERT_TRUE(planet->AddOrbitingShip(guard, -1));
  const LONG freeInOrbit = planet->CountFreeOrbitSlots();
  const CDeorbitShipFunctor deorbit(planet);
  deorbit(guard);
  EXPECT_EQ(planet->CountFreeOrbitSlots(), freeInOrbit + 1);
}

}  // namespace
