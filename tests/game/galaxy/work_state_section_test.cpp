// The "Work State" section: what ships and planets carry from one turn to
// the next comes back with a load, and a damaged record refuses the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "core/membuffer.h"
#include "data/planet_improvement.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/trade_route.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/save_file_io.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"
#include "tests/game/objects/surface_test_support.h"
#include "tests/game/save_bytes.h"
#include "tests/game/small_galaxy.h"

namespace {

using Bytes = std::string;

using qvtest::LoadSaved;
using qvtest::SaveBytes;
using qvtest::SectionContent;

template <typename T>
void Put(Bytes& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The file with the section's content replaced by one record of that body.
Bytes WithRecord(const Bytes& file, const Bytes& body) {
  const size_t at = SectionContent(file, "Work State");
  const size_t end = SectionContent(file, "ENDGALAXYDATA") - SAVE_TAG_SIZE;
  Bytes content;
  Put<DWORD>(content, 1);
  Put<DWORD>(content, static_cast<DWORD>(body.size()));
  content += body;
  Bytes result = file.substr(0, at) + content + file.substr(end);
  const DWORD sum = MemBuffer::ChecksumBytes(reinterpret_cast<const unsigned char*>(result.data()),
                                             static_cast<DWORD>(result.size() - 4));
  std::memcpy(result.data() + result.size() - 4, &sum, 4);
  return result;
}

// A ship record with one step.
Bytes ShipRecord(LONG index, LONG kind, LONG direction, float x, LONG cost, LONG encounter = ENCOUNTER_NONE) {
  Bytes b;
  Put<DWORD>(b, 0);
  for (LONG value :
       {index, LONG{5}, LONG{6}, LONG{1}, LONG{12}, LONG{13}, LONG{2}, LONG{0}, LONG{12}, LONG{13}})
    Put(b, value);
  for (LONG value : {encounter, LONG{0}, LONG{1}, LONG{0}, LONG{0}, LONG{0}, LONG{0}}) Put(b, value);
  Put<DWORD>(b, 1);
  Put<DWORD>(b, 1);
  Put(b, kind);
  Put(b, 0.5f);
  Put(b, direction);
  Put(b, x);
  Put(b, 0.0f);
  Put(b, cost);
  return b;
}

// A warship in orbit of a colony, one that sailed off and still holds a
// slot, and a ship half-way along its path after a fight.
struct OrbitAndPath {
  qvtest::ColonyWorld w;
  LONG planet = -1;
  classStarShip* guard = nullptr;
  classStarShip* gone = nullptr;
  classStarShip* walker = nullptr;
  OrbitAndPath() {
    classGalaxy& g = w.Galaxy();
    EXPECT_EQ(g.Settings().SetGalaxySize(qvtest::SmallGalaxy::kSectors, true), 0);
    planet = w.AddColony(10, 10, 0, 5000)->GetPlanet()->GetIndex();
    classPlanet* p = g.Objects().GetPlanet(planet);
    p->SetActive(true);
    guard = w.Ship(w.warship, 10, 10, 0);
    gone = w.Ship(w.warship, 10, 10, 0);
    EXPECT_TRUE(p->AddOrbitingShip(guard, -1));
    EXPECT_TRUE(p->AddOrbitingShip(gone, -1));
    p->UpdateDefended();
    gone->SetTilePosition(14, 10);
    walker = w.Ship(w.warship, 3, 3, 1);
    walker->m_lLastFullAttack = 17;
    walker->m_lLastFullDefense = 4;
    walker->m_lPathAttempts = 2;
    walker->m_GoalTile[0] = 6;
    walker->m_GoalTile[1] = 3;
    for (LONG i = 0; i < 3; ++i) {
      ShipMoveStep step;
      step.direction = 2;
      step.heading = 1.5f;
      step.step = WorldPoint{100.0f, 0.0f, 0.0f};
      walker->m_MoveSteps.push_back(step);
    }
    walker->m_MoveSteps.front().step.x = 40.0f;  // under way
    walker->m_lAiMissionTurns = 9;
    walker->m_lTeleported = 1;
    walker->m_lEncounterMode = ENCOUNTER_HIDDEN_MOVE;
    walker->m_lStarbaseKind = STARBASE_TYPE_CULTURE;
  }
};

TEST(WorkStateSection, ShipsPathsAndPlanetsOrbitsComeBack) {
  OrbitAndPath world;
  classGalaxy& g = world.w.Galaxy();
  const classPlanet* p = g.Objects().GetPlanet(world.planet);
  std::vector<LONG> slots;
  for (const classStarShip* ship : p->m_OrbitSlots) slots.push_back(ship != nullptr ? ship->GetIndex() : -1);
  const DWORD defence = p->m_ulOrbitalDefense;
  ASSERT_GT(defence, 0u);
  const LONG walkerIndex = world.walker->GetIndex();
  const std::vector<ShipMoveStep> path = world.walker->m_MoveSteps;
  // A planet with nothing in orbit that a scout of empire 2 chose, and one
  // whose owner was warned that it may defect.
  const LONG scouted = world.w.World().AddPlanet(30, 12, -1)->GetIndex();
  g.Objects().GetPlanet(scouted)->m_ExploreTargeted[2] = 1;
  const LONG wavering = world.w.World().AddPlanet(34, 12, 1)->GetIndex();
  g.Objects().GetPlanet(wavering)->SetDefectionWarned(true);

  const Bytes file = SaveBytes(g);
  ASSERT_EQ(LoadSaved(g, file), 1);
  EXPECT_EQ(g.Objects().GetPlanet(scouted)->m_ExploreTargeted[2], 1);
  EXPECT_EQ(g.Objects().GetPlanet(scouted)->m_ExploreTargeted[1], 0);
  EXPECT_EQ(g.Objects().GetPlanet(world.planet)->m_ExploreTargeted[2], 0);
  EXPECT_EQ(g.Objects().GetPlanet(wavering)->m_lDefectionWarned, 1);
  EXPECT_EQ(g.Objects().GetPlanet(scouted)->m_lDefectionWarned, 0);
  const classPlanet* loaded = g.Objects().GetPlanet(world.planet);
  ASSERT_NE(loaded, nullptr);
  std::vector<LONG> loadedSlots;
  for (const classStarShip* ship : loaded->m_OrbitSlots)
    loadedSlots.push_back(ship != nullptr ? ship->GetIndex() : -1);
  EXPECT_EQ(loadedSlots, slots);
  EXPECT_EQ(loaded->m_ulOrbitalDefense, defence);
  const classStarShip* walker = g.Objects().FindShipById(walkerIndex);
  ASSERT_NE(walker, nullptr);
  EXPECT_EQ(walker->m_lLastFullAttack, 17);
  EXPECT_EQ(walker->m_lLastFullDefense, 4);
  EXPECT_EQ(walker->m_lPathAttempts, 2);
  EXPECT_EQ(walker->m_GoalTile[0], 6);
  EXPECT_EQ(walker->m_GoalTile[1], 3);
  ASSERT_EQ(walker->m_MoveSteps.size(), path.size());
  EXPECT_EQ(walker->m_MoveSteps.front().step.x, 40.0f);
  EXPECT_EQ(walker->m_MoveSteps.back().direction, 2);
  EXPECT_EQ(walker->m_lAiMissionTurns, 9);
  EXPECT_EQ(walker->m_lTeleported, 1);
  EXPECT_EQ(walker->m_lEncounterMode, ENCOUNTER_HIDDEN_MOVE);
  EXPECT_EQ(walker->m_lStarbaseKind, STARBASE_TYPE_CULTURE);
}

// The zones as they stood: the colony's zone was drawn when it was small
// and has grown since with no change of owner, so a rebuild would draw
// other sums; the shares were counted on another map. A load keeps both,
// and whether a rebuild is due.
TEST(WorkStateSection, TheZonesComeBackAsTheyStood) {
  OrbitAndPath world;
  classGalaxy& g = world.w.Galaxy();
  CSectorMapper& mapper = *g_pSectorMapper;
  ASSERT_NE(g.Objects().GetColony(world.planet), nullptr);
  world.w.local->Banner().m_CivType = CIV_TYPE_MAJOR;
  mapper.UpdateZOC(&g);
  const LONG grown = g.Objects().GetColony(world.planet)->m_lPopulation * 40;
  g.Objects().GetColony(world.planet)->m_lPopulation = grown;
  world.w.local->Statistics().m_TerritoryShare = 37;
  world.w.ai->Statistics().m_TerritoryShare = 2;
  const CZOCMap& zones = mapper.GetZOCMap();
  ASSERT_GT(zones.GetInfluence(10, 10, 0), 0.0f);
  const auto image = [&] {
    std::vector<float> values;
    for (const CZOCMap::Tile& tile : zones.GetTiles()) {
      values.insert(values.end(), std::begin(tile.influence), std::end(tile.influence));
      for (float v : {static_cast<float>(tile.owner), static_cast<float>(tile.borderBits), tile.sourceStrength,
                      tile.sourceRadius, static_cast<float>(tile.sourceChannel)})
        values.push_back(v);
    }
    return values;
  };
  const std::vector<float> before = image();
  const auto sources = zones.GetSourceTiles(0);
  ASSERT_FALSE(sources.empty());

  for (const bool dirty : {false, true}) {
    mapper.SetZOCDirty(dirty);
    const Bytes file = SaveBytes(g);
    mapper.UpdateZOC(&g);
    ASSERT_NE(image(), before) << "a rebuild draws other zones";
    ASSERT_EQ(LoadSaved(g, file), 1);
    EXPECT_EQ(image(), before);
    ASSERT_EQ(zones.GetSourceTiles(0).size(), sources.size());
    EXPECT_EQ(zones.GetSourceTiles(0).front().col, sources.front().col);
    EXPECT_EQ(g.GetCivilization(0)->Statistics().m_TerritoryShare, 37);
    EXPECT_EQ(g.GetCivilization(1)->Statistics().m_TerritoryShare, 2);
    EXPECT_EQ(mapper.IsZOCDirty(), dirty);
    g.Objects().GetColony(world.planet)->m_lPopulation = grown;
    g.GetCivilization(0)->Statistics().m_TerritoryShare = 37;
    g.GetCivilization(1)->Statistics().m_TerritoryShare = 2;
  }
}

// A zone record: the map's size, one tile (index 0) with the given owner
// and source channel, the channel's source list naming the given tile.
Bytes ZoneRecord(LONG cols, LONG rows, LONG owner, LONG channel, LONG sourceCol, LONG share = 5) {
  Bytes b;
  Put<DWORD>(b, 3);
  Put(b, cols);
  Put(b, rows);
  Put<DWORD>(b, 0);
  Put<DWORD>(b, 1);
  Put<DWORD>(b, 0);
  Put(b, owner);
  Put(b, channel);
  Put(b, 2.0f);
  Put(b, 3.0f);
  Put<DWORD>(b, 1u << 0);
  Put(b, 1.5f);
  for (LONG c = 0; c < CZOCMap::NUM_CHANNELS; ++c) {
    Put<DWORD>(b, c == 0 ? 1 : 0);
    if (c == 0) {
      Put(b, sourceCol);
      Put<LONG>(b, 0);
    }
  }
  Put<DWORD>(b, 1);
  Put(b, share);
  return b;
}

TEST(WorkStateSection, ADamagedRecordRefusesTheFileAndAStrayIndexIsPassedOver) {
  OrbitAndPath world;
  classGalaxy& g = world.w.Galaxy();
  const Bytes file = SaveBytes(g);
  const LONG walker = world.walker->GetIndex();
  Bytes unknownKind;
  Put<DWORD>(unknownKind, 7);
  Put<LONG>(unknownKind, walker);
  Bytes tooManySlots;
  Put<DWORD>(tooManySlots, 1);
  for (LONG value : {world.planet, LONG{0}, LONG{0}, LONG{classPlanet::MAX_ORBIT_SLOTS + 1}})
    Put(tooManySlots, value);
  Bytes badChoice;
  Put<DWORD>(badChoice, 1);
  for (LONG value : {world.planet, LONG{0}, LONG{0}, LONG{0}, LONG{0}, LONG{1}, LONG{2}}) Put(badChoice, value);
  Bytes badWarning;
  Put<DWORD>(badWarning, 1);
  for (LONG value : {world.planet, LONG{0}, LONG{0}, LONG{0}, LONG{2}}) Put(badWarning, value);
  Bytes cut = ShipRecord(walker, 0, 2, 100.0f, 1);
  cut.resize(cut.size() - 6);
  Bytes twoLosses = ShipRecord(walker, 0, 2, 100.0f, 1);
  Put<LONG>(twoLosses, 2);
  Bytes negativeLosses = ShipRecord(walker, 0, 2, 100.0f, 1);
  Put<LONG>(negativeLosses, -1);
  Bytes starbaseKind = twoLosses;
  Put<LONG>(starbaseKind, STARBASE_TYPE_ECONOMIC);
  Bytes unknownStarbaseKind = twoLosses;
  Put<LONG>(unknownStarbaseKind, STARBASE_TYPE_UNTYPED + 1);
  const LONG cols = g_pSectorMapper->GetZOCMap().GetCols();
  const LONG rows = g_pSectorMapper->GetZOCMap().GetRows();
  const struct {
    const char* what;
    Bytes body;
    int loads;
  } cases[] = {
      {"a sound step, written before freighter losses were kept", ShipRecord(walker, 0, 2, 100.0f, 1), 1},
      {"a sound step and two freighter losses", twoLosses, 1},
      {"a negative freighter loss count", negativeLosses, 0},
      {"a starbase kind to build", starbaseKind, 1},
      {"an unknown starbase kind", unknownStarbaseKind, 0},
      {"a ship not in the game", ShipRecord(walker + 100, 0, 2, 100.0f, 1), 1},
      {"a step of kind 2", ShipRecord(walker, 2, 2, 100.0f, 1), 0},
      {"a direction past none", ShipRecord(walker, 0, DIRECTION_NONE + 1, 100.0f, 1), 0},
      {"a negative direction", ShipRecord(walker, 0, -1, 100.0f, 1), 0},
      {"a step across the map", ShipRecord(walker, 0, 2, 1.0e9f, 1), 0},
      {"a step of no length", ShipRecord(walker, 0, 2, std::numeric_limits<float>::quiet_NaN(), 1), 0},
      {"a negative cost", ShipRecord(walker, 0, 2, 100.0f, -3), 0},
      {"an unknown encounter", ShipRecord(walker, 0, 2, 100.0f, 1, ENCOUNTER_HIDDEN_MOVE + 1), 0},
      {"a record cut short", cut, 0},
      {"an unknown kind", unknownKind, 0},
      {"eleven orbit slots", tooManySlots, 0},
      {"a scout's choice of 2", badChoice, 0},
      {"a defection warning of 2", badWarning, 0},
      {"zones with one source", ZoneRecord(cols, rows, 0, 0, 0), 1},
      {"zones of another map's size", ZoneRecord(cols + 1, rows, 0, 0, 0), 0},
      {"a zone owner past the channels", ZoneRecord(cols, rows, CZOCMap::NUM_CHANNELS, 0, 0), 0},
      {"a source its tile does not hold", ZoneRecord(cols, rows, 0, 0, 1), 0},
      {"a source outside the map", ZoneRecord(cols, rows, 0, 0, cols), 0},
      {"a share above the whole map", ZoneRecord(cols, rows, 0, 0, 0, 101), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LoadSaved(g, WithRecord(file, c.body)), c.loads) << c.what;
    ASSERT_EQ(LoadSaved(g, file), 1);
  }
}

// A load restores the zones over a map that already holds others (the
// "ZOC Map" section paints its sources first): the record's tiles are all
// that is left.
TEST(WorkStateSection, TheZoneRecordLeavesNoOtherTileOfTheMap) {
  OrbitAndPath world;
  classGalaxy& g = world.w.Galaxy();
  CSectorMapper& mapper = *g_pSectorMapper;
  world.w.local->Banner().m_CivType = CIV_TYPE_MAJOR;
  mapper.UpdateZOC(&g);
  const CZOCMap& zones = mapper.GetZOCMap();
  ASSERT_GT(zones.GetInfluence(10, 10, 0), 0.0f);
  const Bytes file = WithRecord(SaveBytes(g), ZoneRecord(zones.GetCols(), zones.GetRows(), 0, 0, 0));
  ASSERT_EQ(LoadSaved(g, file), 1);
  size_t filled = 0;
  for (const CZOCMap::Tile& tile : zones.GetTiles()) {
    const bool noInfluence =
        std::all_of(std::begin(tile.influence), std::end(tile.influence), [](float v) { return v == 0.0f; });
    const bool empty =
        tile.owner == -1 && tile.sourceChannel == -1 && tile.sourceStrength == 0.0f && noInfluence;
    filled += empty ? 0 : 1;
  }
  EXPECT_EQ(filled, 1u);
  EXPECT_EQ(zones.GetInfluence(0, 0, 0), 1.5f);
  EXPECT_EQ(zones.GetSourceChannel(0, 0), 0);
  EXPECT_EQ(zones.GetInfluence(10, 10, 0), 0.0f);
}

// The ship list's order decides the order of every walk over the ships; a
// load files a fleet's members after every single ship, so the section
// gives the list back its order: the ships it names, in its order, behind
// the ones it does not name.
TEST(WorkStateSection, TheShipListTakesBackItsOrder) {
  const struct {
    std::vector<int> order;
    std::vector<int> expected;
  } cases[] = {
      {{2, 0}, {1, 3, 2, 0}}, {{3, 2, 1, 0}, {3, 2, 1, 0}}, {{1, 1, 0}, {2, 3, 1, 0}}, {{}, {0, 1, 2, 3}}};
  for (const auto& c : cases) {
    qvtest::ColonyWorld w;
    classGalaxy& g = w.Galaxy();
    std::vector<classStarShip*> ships;
    for (LONG i = 0; i < 4; ++i) ships.push_back(w.Ship(w.warship, 3 + i, 3, 0));
    std::vector<classStarShip*> order;
    for (int k : c.order) order.push_back(ships[static_cast<size_t>(k)]);
    order.push_back(nullptr);
    g.Objects().ReorderShipList(order);
    std::vector<classStarShip*> expected;
    for (int k : c.expected) expected.push_back(ships[static_cast<size_t>(k)]);
    std::vector<classStarShip*> listed;
    for (classStarShip* ship = g.Objects().GetFirstShip(); ship != nullptr;
         ship = KXOwnedList<classStarShip>::Next(ship))
      listed.push_back(ship);
    EXPECT_EQ(listed, expected);
  }
}

// The unique improvements an empire holds (its super projects, wonders and
// trade goods) are the finished ones on its planets after a load too: the
// list is no part of the file, and an empty one would let the empire build
// them again.
TEST(LoadedGame, AnEmpireHoldsTheUniqueImprovementsOnItsPlanets) {
  qvtest::ColonyWorld w;
  classGalaxy& g = w.Galaxy();
  ASSERT_EQ(g.Settings().SetGalaxySize(qvtest::SmallGalaxy::kSectors, true), 0);
  classColony* colony = w.AddColony(10, 10, 1, 5000);
  colony->GetPlanet()->SetActive(true);
  qvtest::SurfaceProbe* surface = w.AttachSurface(colony);
  // A surface is saved once it is made.
  surface->GenerateFor(colony->GetPlanet(), 7);
  ASSERT_TRUE(surface->IsGenerated());
  for (const auto& [name, tile, completed] :
       {std::tuple{"Spices", PlanetTile{0, 0}, true}, std::tuple{"Beacon", PlanetTile{0, 1}, false},
        std::tuple{"Farm", PlanetTile{0, 2}, true}}) {
    IPlanetImprovement* improvement = w.Make(name);
    surface->PutOnTile(improvement, tile, completed);
    improvement->Release();
  }
  ASSERT_EQ(LoadSaved(g, SaveBytes(g)), 1);
  const classCivilization* owner = g.GetCivilization(1);
  ASSERT_NE(owner, nullptr);
  EXPECT_NE(owner->Improvements().FindOwnedImprovement("Spices"), nullptr);
  EXPECT_EQ(owner->Improvements().FindOwnedImprovement("Beacon"), nullptr);  // not finished
  EXPECT_EQ(owner->Improvements().FindOwnedImprovement("Farm"), nullptr);    // not unique
  EXPECT_EQ(g.GetCivilization(0)->Improvements().FindOwnedImprovement("Spices"), nullptr);
}

}  // namespace

// A route freighter comes back three times before its loss ends the route;
// a load must keep the count, or the loaded game gives it more lives than
// the unbroken one and the two part. (A route's freighter is saved with the
// route, a ship off duty with the ships: the count is the section's either
// way; here the freighter is taken off duty after its two losses.)
TEST(WorkStateSection, AFreighterKnockedOutTwiceKeepsItsCount) {
  qvtest::ColonyWorld w;
  classGalaxy& g = w.Galaxy();
  ASSERT_EQ(g.Settings().SetGalaxySize(qvtest::SmallGalaxy::kSectors, true), 0);
  classStarShip* freighter = w.Ship(w.freighter, 5, 5, 0);
  freighter->SetTradeRouteDuty(true);
  const LONG id = freighter->GetIndex();
  freighter->Destroy(0);
  freighter->Destroy(0);
  ASSERT_EQ(freighter->m_lFreighterLosses, 2);
  ASSERT_FALSE(freighter->IsRemoved());
  freighter->SetTradeRouteDuty(false);
  freighter->SetActive(true);
  const ULONGLONG hash = g.Saves().ComputeStateHash();

  const Bytes file = SaveBytes(g);
  ASSERT_EQ(LoadSaved(g, file), 1);
  classStarShip* loaded = g.Objects().FindShipById(id);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_lFreighterLosses, 2);
  EXPECT_EQ(g.Saves().ComputeStateHash(), hash);
  // Back on duty: one more comeback, then the end.
  loaded->SetTradeRouteDuty(true);
  loaded->Destroy(0);
  EXPECT_FALSE(loaded->IsRemoved());
  loaded->Destroy(0);
  EXPECT_TRUE(loaded->IsRemoved());
}

// A route's freighter is saved with its empire's route, and so loaded before
// the colonies and the rally points: its home colony and its rally point must
// still come back, or the loaded game parts from the unbroken one (its
// combat bonus and the cargo it brings home read the home colony).
TEST(SavedRoute, TheFreighterKeepsItsHomeAndRallyPointThroughALoad) {
  qvtest::ColonyWorld w;
  classGalaxy& g = w.Galaxy();
  ASSERT_EQ(g.Settings().SetGalaxySize(qvtest::SmallGalaxy::kSectors, true), 0);
  classColony* home = w.AddColony(10, 10, 0, 5000);
  classColony* market = w.AddColony(20, 10, 1, 5000);
  classColony* later = w.AddColony(30, 10, 0, 5000);  // a load's stand-in home
  for (classColony* colony : {home, market, later}) colony->GetPlanet()->SetActive(true);
  classRallyPoint* rally = w.World().AddRallyPoint(15, 12, 0);
  classStarShip* freighter = w.Ship(w.freighter, 12, 10, 0);
  freighter->SetHomeColony(home);
  freighter->m_pTargetRallyPoint = rally;
  CTradeRoute* route = w.local->TradeRoutes().GetTradeRoute(0);
  route->m_pSource = home->GetPlanet();
  route->m_pDestination = market->GetPlanet();
  route->m_pCurrentTarget = market->GetPlanet();
  route->m_pFreighter = freighter;
  route->m_lFreighterId = freighter->GetIndex();
  route->m_lEstablishedYear = classGalaxy::FIRST_YEAR;
  freighter->SetTradeRouteDuty(true);
  freighter->m_lTradeRouteIndex = 0;
  freighter->m_pTargetPlanet = market->GetPlanet();
  const LONG id = freighter->GetIndex();
  const LONG rallyId = rally->GetIndex();
  const LONG homeIndex = home->m_lPlanetIndex;
  const ULONGLONG hash = g.Saves().ComputeStateHash();

  const Bytes file = SaveBytes(g);
  ASSERT_EQ(LoadSaved(g, file), 1);
  const classStarShip* loaded = g.Objects().FindShipById(id);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(g.GetCivilization(0)->TradeRoutes().GetTradeRoute(0)->m_pFreighter, loaded);
  ASSERT_NE(loaded->GetHomeColony(), nullptr);
  EXPECT_EQ(loaded->GetHomeColony()->m_lPlanetIndex, homeIndex);
  ASSERT_NE(loaded->m_pTargetRallyPoint, nullptr);
  EXPECT_EQ(loaded->m_pTargetRallyPoint->GetIndex(), rallyId);
  EXPECT_EQ(g.Saves().ComputeStateHash(), hash);
}

// A game of version 52 has no "Work State" section: it loads, the orbit's
// defence is taken again and the ships start without a path.
TEST(WorkStateSection, AVersion52GameWithoutTheSectionLoads) {
  OrbitAndPath world;
  classGalaxy& g = world.w.Galaxy();
  const DWORD defence = g.Objects().GetPlanet(world.planet)->m_ulOrbitalDefense;
  const LONG walker = world.walker->GetIndex();
  const Bytes file = SaveBytes(g);
  const size_t at = SectionContent(file, "Work State") - SAVE_TAG_SIZE;
  const size_t end = SectionContent(file, "ENDGALAXYDATA") - SAVE_TAG_SIZE;
  Bytes older = file.substr(0, at) + file.substr(end);
  const DWORD version = 52;
  std::memcpy(older.data(), &version, sizeof version);
  const DWORD sum = MemBuffer::ChecksumBytes(reinterpret_cast<const unsigned char*>(older.data()),
                                             static_cast<DWORD>(older.size() - 4));
  std::memcpy(older.data() + older.size() - 4, &sum, 4);
  ASSERT_EQ(SectionContent(older, "Work State"), std::string::npos);

  ASSERT_EQ(LoadSaved(g, older), 1);
  EXPECT_EQ(g.Objects().GetPlanet(world.planet)->m_ulOrbitalDefense, defence);
  const classStarShip* ship = g.Objects().FindShipById(walker);
  ASSERT_NE(ship, nullptr);
  EXPECT_TRUE(ship->m_MoveSteps.empty());
  EXPECT_EQ(ship->m_lFreighterLosses, 0);
}
