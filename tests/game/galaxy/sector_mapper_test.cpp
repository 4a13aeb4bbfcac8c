/*
 * Checks how the sector mapper turns positions into sector keys, files objects under them, blocks
 * tiles and holds update flags, and how rally points are saved and treat arriving ships. Each test
 * builds its own SmallGalaxy of 3 x 3 sectors, each 15 tiles wide at 100 world units a tile. The
 * registration tests move or change an object, register it again, and use CountIn to see which key
 * it is filed under. Registering is thus the step that brings the mapper's maps and lists into
 * line with an object's state.
 */
#include "galaxy/sector_mapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/membuffer.h"
#include "objects/asteroid_field.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

// Counts the entries for one object under one key. The map allows several entries per key, so a
// double filing shows up as 2 where a plain search would miss it.
size_t CountIn(const CSectorMapper& mapper, CSectorMapper::SpatialMap which, LONG key,
               const QVObject* object) {
  auto range = mapper.GetSpatialMap(which).equal_range(key);
  return static_cast<size_t>(
      std::count_if(range.first, range.second, [&](const auto& e) { return e.second == object; }));
}

// On the map is the position whose coordinates, truncated toward zero, are
// tiles of the map on both axes; a saved position is outside input, so NaN
// and the infinities are on no map.
TEST(SectorMapperGeometry, PointsOnTheMapTruncateTowardZero) {
  SmallGalaxy world;  // 4500 world units across
  const CSectorMapper& m = world.Mapper();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    bool on;
  };
  // -0.99 truncates to 0 and is on the map, while -1.0 is not; 4499.99 falls in tile 44, the last
  // one. 3.0e9 exceeds a 32-bit LONG and NaN has no integer value, so converting them directly
  // would be undefined behaviour.
  const Case cases[] = {
      {0.0f, true},     {-0.0f, true},   {-0.99f, true},   {-1.0f, false}, {-1.5f, false}, {4499.99f, true},
      {4500.0f, false}, {3.0e9f, false}, {-3.0e9f, false}, {nan, false},   {inf, false},   {-inf, false},
  };
  for (const Case& c : cases) {
    // The other coordinate stays at a valid 10, so the value under test alone decides the result
    // on each axis.
    EXPECT_EQ(m.IsPointOnMap(WorldPoint{c.value, 10.0f, 0}), c.on) << "x " << c.value;
    EXPECT_EQ(m.IsPointOnMap(WorldPoint{10.0f, c.value, 0}), c.on) << "y " << c.value;
  }
}

TEST(SectorMapperGeometry, KeysAndBounds) {
  SmallGalaxy world;  // 3 x 3 sectors, 4500 world units across
  CSectorMapper& m = world.Mapper();
  // The sector's row sits above bit 16 and its column below: (1, 2) gives 131073.
  EXPECT_EQ(m.GetSectorKey(1, 2), (2 << 16) | 1);
  EXPECT_EQ(m.GetSectorKey(3, 0), 3);  // a sector equal to the count is still keyed
  EXPECT_EQ(m.GetSectorKey(4, 0), NO_SECTOR_KEY);
  // 4500 / 1500 is sector 3, one past the last. A key other than NO_SECTOR_KEY therefore doesn't
  // prove that a point is on the map.
  EXPECT_EQ(m.GetSectorKeyAtPoint(WorldPoint{4500.0f, 10.0f, 0}), 3);
  EXPECT_EQ(m.GetSectorKeyAtPoint(WorldPoint{-1.0f, 10.0f, 0}), NO_SECTOR_KEY);
  EXPECT_TRUE(m.IsPointOnMap(WorldPoint{4499.9f, 0.0f, 0}));
  EXPECT_FALSE(m.IsPointOnMap(WorldPoint{4500.0f, 0.0f, 0}));
  EXPECT_TRUE(m.IsValidTile(44, 44));
  EXPECT_FALSE(m.IsValidTile(45, 0));
  LONG sx = 0;
  LONG sy = 0;
  CSectorMapper::SplitSectorKey((2 << 16) | 1, sx, sy);
  EXPECT_EQ(sx, 1);
  EXPECT_EQ(sy, 2);
  WorldPoint p{-5.0f, 4600.0f, 0};
  // Clamping goes to the centre of the edge tile, not to the edge itself: -5 becomes 50, and 4600
  // becomes 4450, the centre of tile 44.
  m.ClampToMap(p);
  EXPECT_EQ(p.x, 50.0f);
  EXPECT_EQ(p.y, 4450.0f);
}

TEST(SectorMapperRegistration, ObjectsFollowTheirSector) {
  SmallGalaxy world;
  CSectorMapper& m = world.Mapper();
  classStar* star = world.AddStar(5, 5);
  const LONG key0 = m.GetSectorKey(0, 0);
  EXPECT_EQ(star->GetSectorKey(), key0);
  EXPECT_EQ(CountIn(m, CSectorMapper::MAP_STARS, key0, star), 1u);
  // Twice without moving, and a move within the sector: nothing changes.
  m.RegisterStar(star);
  // Tiles 0 to 14 belong to sector 0 on each axis, so (7, 9) keeps the key, and the previous key
  // stays unset.
  star->SetTilePosition(7, 9);
  m.RegisterStar(star);
  EXPECT_EQ(CountIn(m, CSectorMapper::MAP_STARS, key0, star), 1u);
  EXPECT_EQ(star->GetPrevSectorKey(), NO_SECTOR_KEY);
  // Into the next sector.
  star->SetTilePosition(20, 9);
  // Column 20 lies in sector 20 / 15 = 1. The entry under the old key must go, or the star would
  // be found in two sectors.
  m.RegisterStar(star);
  const LONG key1 = m.GetSectorKey(1, 0);
  EXPECT_EQ(CountIn(m, CSectorMapper::MAP_STARS, key0, star), 0u);
  EXPECT_EQ(CountIn(m, CSectorMapper::MAP_STARS, key1, star), 1u);
  // Off the map: filed under no sector, out of every per-sector search.
  star->SetPositionXYZ(-10.0f, 50.0f, 0.0f);
  m.RegisterStar(star);
  EXPECT_EQ(star->GetSectorKey(), NO_SECTOR_KEY);
  EXPECT_EQ(CountIn(m, CSectorMapper::MAP_STARS, NO_SECTOR_KEY, star), 1u);
  // Removal has to find the entry under NO_SECTOR_KEY as well, or the map would keep a pointer to
  // a star that has left.
  m.RemoveStar(star);
  EXPECT_EQ(CountIn(m, CSectorMapper::MAP_STARS, NO_SECTOR_KEY, star), 0u);
}

TEST(SectorMapperRegistration, AFieldWithAMiningBaseIsNotInTheFieldMap) {
  SmallGalaxy world;
  CSectorMapper& m = world.Mapper();
  CAsteroidField field;
  field.SetSectorMapper(&m);
  field.SetTilePosition(16, 16);
  // Id 0 counts as a real base, so it must not be taken to mean that the field has none.
  field.m_lMiningBaseId = 0;
  m.RegisterAsteroidField(&field);
  const LONG key = m.GetSectorKey(1, 1);
  EXPECT_EQ(field.GetSectorKey(), key);  // recorded all the same
  EXPECT_EQ(CountIn(m, CSectorMapper::MAP_ASTEROID_FIELDS, key, &field), 0u);
  CAsteroidFieldMiningBase base;
  base.SetSectorMapper(&m);
  base.SetTilePosition(16, 16);
  m.RegisterMiningBase(&base);
  EXPECT_EQ(CountIn(m, CSectorMapper::MAP_MINING_BASES, key, &base), 1u);
  // base is a local destroyed before world, so its entry is taken out first. The field was never
  // filed in its map and needs no such step.
  m.RemoveMiningBase(&base);
}

TEST(SectorMapperRegistration, ShipsKeepTileListsAndRemovedOnesLeave) {
  SmallGalaxy world;
  CSectorMapper& m = world.Mapper();
  classStarShip* ship = world.AddShip(3, 4, 0);
  ASSERT_NE(m.GetTileShips(3, 4), nullptr);
  EXPECT_EQ(*m.GetTileShips(3, 4), (std::vector<classStarShip*>{ship}));
  // A move inside the sector changes the tile list, not the ship map.
  ship->SetTilePosition(4, 4);
  m.RegisterShip(ship);
  // The list of a tile that a ship has left stays in place, empty, so the pointer can still be
  // followed.
  EXPECT_TRUE(m.GetTileShips(3, 4)->empty());
  EXPECT_EQ(m.GetTileShips(4, 4)->size(), 1u);
  EXPECT_EQ(m.GetDirtyTiles().size(), 3u);  // (3,4) once, then (4,4)
  // A removed ship moved to another sector is not filed again.
  ship->SetRemoved(true);
  ship->SetTilePosition(20, 4);
  // Registering takes the removed ship out of its old sector and then stops short of filing it in
  // the new one.
  m.RegisterShip(ship);
  EXPECT_EQ(CountIn(m, CSectorMapper::MAP_SHIPS, m.GetSectorKey(0, 0), ship), 0u);
  EXPECT_EQ(CountIn(m, CSectorMapper::MAP_SHIPS, m.GetSectorKey(1, 0), ship), 0u);
  EXPECT_TRUE(m.GetTileShips(20, 4)->empty());
}

TEST(SectorMapperRegistration, ARemovedStarbaseAlwaysLeavesTheStarbaseList) {
  SmallGalaxy world;
  CSectorMapper& m = world.Mapper();
  classStarShip* base = world.AddShip(2, 2, 1);
  // The ship was already filed as a plain ship. It becomes a starbase afterwards, so it takes
  // another registration to enter the starbase list.
  base->m_dwAbilities |= SHIP_ABILITY_STARBASE;
  base->m_pStarbase = std::make_unique<classStarbase>();
  m.RegisterShip(base);  // same key: still enters the starbase map and list
  EXPECT_EQ(m.GetStarbaseList(), (std::vector<classStarShip*>{base}));
  EXPECT_EQ(CountIn(m, CSectorMapper::MAP_STARBASES, base->GetSectorKey(), base), 1u);
  base->SetRemoved(true);
  // The sector key is the same as before, so the clean-up must not depend on a change of sector.
  m.RegisterShip(base);
  EXPECT_TRUE(m.GetStarbaseList().empty());
  EXPECT_EQ(CountIn(m, CSectorMapper::MAP_STARBASES, base->GetSectorKey(), base), 0u);
}

TEST(SectorMapperBlocking, RadiusZeroEntersEvenOffTheGrid) {
  SmallGalaxy world;
  CSectorMapper& m = world.Mapper();
  // The count is of stored entries, so this tile counts although IsBlocked denies it.
  m.BlockTiles(-3, 2, 0);
  EXPECT_EQ(m.GetBlockedCount(), 1u);
  EXPECT_FALSE(m.IsBlocked(-3, 2));  // an invalid tile is never blocked
  m.ClearBlocked();
  m.BlockTiles(0, 0, 1);  // clipped to the grid: 2 x 2
  EXPECT_EQ(m.GetBlockedCount(), 4u);
  EXPECT_TRUE(m.IsBlocked(1, 1));
  world.AddStar(10, 10);
  world.AddRallyPoint(30, 30, 0);
  // The rebuild drops the four earlier entries: 3 x 3 tiles around the star make 9, where keeping
  // them would give 13.
  m.RebuildBlocked(NO_SECTOR_KEY, 1);
  EXPECT_EQ(m.GetBlockedCount(), 9u);  // rally points do not block
  EXPECT_TRUE(m.IsBlocked(11, 9));
}

TEST(SectorMapperFlags, RangeFlagsOfOneSlotOrAll) {
  SmallGalaxy world;
  CSectorMapper& m = world.Mapper();
  // Given 36 as the slot, the call sets or clears the flag of every slot at once.
  m.SetCivUpdateFlag(true, 36);
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) EXPECT_TRUE(m.GetCivUpdateFlag(slot));
  m.SetCivUpdateFlag(false, 36);
  m.SetCivUpdateFlag(true, 5);
  m.SetCivUpdateFlag(true, 7);
  // Slot 7 is still set, and one flagged slot is enough to need an update.
  m.SetCivUpdateFlag(false, 5);
  EXPECT_TRUE(m.NeedsRangeUpdate());
  // Holding hides pending updates without clearing them: the ZOC mark made during the hold takes
  // effect once it is released.
  m.SetUpdatesHeld(true);
  m.SetZOCDirty(true);
  EXPECT_FALSE(m.NeedsRangeUpdate());
  EXPECT_FALSE(m.NeedsZOCUpdate());
  m.SetUpdatesHeld(false);
  EXPECT_TRUE(m.NeedsZOCUpdate());
}

TEST(RallyPoint, StaysAtTheCentreOfItsTileAndRoundTrips) {
  SmallGalaxy world;
  classRallyPoint* point = world.AddRallyPoint(4, 4, 0);
  EXPECT_EQ(point->GetInternalName(), "RallyPoint0");
  // The point snaps to its tile: x 1234 and y 1201 both lie in tile 12, whose centre is 1250.
  point->SetPositionXYZ(1234.0f, 1201.0f, 0.0f);
  EXPECT_EQ(point->GetPosition().x, 1250.0f);
  EXPECT_EQ(point->GetPosition().y, 1250.0f);
  EXPECT_EQ(
      CountIn(world.Mapper(), CSectorMapper::MAP_RALLY_POINTS, world.Mapper().GetSectorKey(0, 0), point), 1u);
  point->m_lMode = classRallyPoint::MODE_ATTACK;

  MemBuffer first(nullptr);
  const DWORD length = point->Save(&first);
  void* data = nullptr;
  DWORD size = 0;
  first.GetData(data, size);
  classRallyPoint copy;
  copy.SetSectorMapper(&world.Mapper());
  DWORD read = 0;
  // Load starts four bytes into the saved data and reads as many bytes as Save returned, so those
  // four are not part of that length.
  EXPECT_EQ(copy.Load(static_cast<unsigned char*>(data) + 4, length, &read, 52), 0);
  EXPECT_EQ(read, length);
  EXPECT_EQ(copy.m_lMode, classRallyPoint::MODE_ATTACK);
  // The original was named RallyPoint0, but loading leaves the copy's name empty.
  EXPECT_TRUE(copy.GetInternalName().empty());
  MemBuffer second(nullptr);
  copy.Save(&second);
  void* data2 = nullptr;
  DWORD size2 = 0;
  second.GetData(data2, size2);
  // An assertion, because memcmp on unequal sizes would read past the shorter buffer. Equal bytes
  // also cover the saved fields that are not checked one by one.
  ASSERT_EQ(size2, size);
  EXPECT_EQ(0, memcmp(data, data2, size));
}

TEST(RallyPoint, ShipsItDoesNotCommand) {
  SmallGalaxy world;
  world.AddEmpire(0);  // logistics 0
  classRallyPoint* point = world.AddRallyPoint(4, 4, 0);
  point->m_lMode = classRallyPoint::MODE_GATHER;
  classStarShip* enemy = world.AddShip(4, 4, 1);
  classStarShip* freighter = world.AddShip(4, 4, 0);
  freighter->m_lOnTradeRoute = 1;
  classStarShip* own = world.AddShip(4, 4, 0);
  // Taken after the setup, so anything logged while building the world doesn't count against the
  // arrivals.
  const std::string logBefore = world.Log();
  point->OnShipArrived(enemy);
  point->OnShipArrived(freighter);
  point->OnShipArrived(own);          // gather, but without logistics: nothing
  EXPECT_EQ(world.Log(), logBefore);  // no rule body was reached
  EXPECT_EQ(enemy->m_lAutoAttack, 0);
  // The fleet id is still -1: without logistics, gathering put the ship in no fleet.
  EXPECT_EQ(own->GetFleetID(), -1);
}

}  // namespace
