/*
 * Checks the map object's shared base: the tile a position falls on, tile distances and
 * directions, the messages posted to the map display, hiding from the local player, and the saved
 * record. The notification tests install a recording port before the object exists and clear it
 * after the set-up, so that the comparison sees just the messages of the step under test. The
 * record tests save into a MemBuffer, step over the four-byte length word and load the rest as
 * version 52.
 */
#include "objects/qv_object.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/membuffer.h"
#include "galaxy/sector_mapper.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

struct TileCase {
  float x, y;
  LONG col, row;
};

TEST(QVObjectGeometry, PositionsLandOnTheirTiles) {
  SmallGalaxy world;
  // Tiles here are 100 units wide, so 250 gives column 2 and 4499 gives 44. The pair -0.5 and -1
  // marks the edge of the map: the first still counts as column 0, the second is already -1.
  const TileCase cases[] = {
      {250.0f, 99.9f, 2, 0},
      {-0.5f, 10.0f, 0, 0},  // truncation toward zero keeps column 0
      {-1.0f, 10.0f, -1, 0},
      {4499.0f, 4499.9f, 44, 44},
  };
  for (const TileCase& c : cases) {
    QVObject object;
    object.SetSectorMapper(&world.Mapper());
    object.SetPositionXYZ(c.x, c.y, 0.0f);
    EXPECT_EQ(object.GetTileX(), c.col) << c.x;
    EXPECT_EQ(object.GetTileY(), c.row) << c.y;
  }
}

// The tile is kept beside the position: each thing it depends on (the
// position, the mapper, the mapper's tile size) changes it at once, in any
// order of the changes.
TEST(QVObjectGeometry, TheTileFollowsThePositionTheMapperAndItsTileSize) {
  // Both mappers are declared before the object, so the object is destroyed while they still
  // exist.
  CSectorMapper fine;
  fine.SetDimensions(50, 25, 10, 10, 2, 2);
  CSectorMapper coarse;
  coarse.SetDimensions(100, 100, 15, 15, 1, 1);
  QVObject object;
  object.SetPositionXYZ(250.0f, 450.0f, 0.0f);
  struct Step {
    const char* what;
    std::function<void()> change;
    LONG col, row;
  };
  // The steps build on each other and must run in this order. At (120, 60) the tile is 120/50 and
  // 60/25, so (2, 2); tiles of 60 by 30 give (2, 2) again, and only 40 by 20 shows the refresh
  // with (3, 3). At x = -150 with 100-unit tiles the column is -1, where rounding down would give
  // -2.
  const Step steps[] = {
      {"no mapper: world tiles", [] {}, 2, 4},
      {"given the fine mapper", [&] { object.SetSectorMapper(&fine); }, 5, 18},
      {"moved", [&] { object.SetPositionXYZ(120.0f, 60.0f, 0.0f); }, 2, 2},
      {"the mapper's tiles grow", [&] { fine.SetDimensions(60, 30, 10, 10, 2, 2); }, 2, 2},
      {"and grow again", [&] { fine.SetDimensions(40, 20, 10, 10, 2, 2); }, 3, 3},
      {"another mapper's size changes", [&] { coarse.SetDimensions(100, 100, 15, 15, 1, 1); }, 3, 3},
      {"given the coarse mapper", [&] { object.SetSectorMapper(&coarse); }, 1, 0},
      {"moved off the map", [&] { object.SetPositionXYZ(-150.0f, 99.0f, 0.0f); }, -1, 0},
  };
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(object.GetTileX(), step.col) << step.what;
    EXPECT_EQ(object.GetTileY(), step.row) << step.what;
  }
}

// A null object gives distance -1, which no real distance can be, while an object's distance to
// itself is 0.
TEST(QVObjectGeometry, TileDistancesAndDirections) {
  QVObject object;
  object.SetTilePosition(0, 0);
  EXPECT_EQ(object.TileDistanceTo(2, 3, TILE_METRIC_MAX), 3);
  EXPECT_EQ(object.TileDistanceTo(2, 3, TILE_METRIC_MANHATTAN), 5);
  EXPECT_EQ(object.TileDistanceTo(2, 3, TILE_METRIC_EUCLID), 3);  // truncated root of 13
  EXPECT_EQ(object.TileDistanceToObject(&object, TILE_METRIC_MAX), 0);
  EXPECT_EQ(object.TileDistanceToObject(nullptr, TILE_METRIC_MAX), -1);

  object.SetTilePosition(5, 5);
  // Direction 0 is one row less in the same column, 2 one column less, 4 one row more and 6 one
  // column more; the odd numbers are the diagonals between them. The object's own tile has no
  // direction.
  const struct {
    LONG col, row, direction;
  } directions[] = {{5, 4, 0}, {4, 4, 1}, {4, 5, 2},
                    {4, 6, 3}, {5, 6, 4}, {6, 6, 5},
                    {6, 5, 6}, {6, 4, 7}, {5, 5, DIRECTION_NONE}};
  for (const auto& d : directions) {
    EXPECT_EQ(object.GetDirectionToTile(d.col, d.row), d.direction) << d.col << "," << d.row;
  }
}

TEST(QVObjectGeometry, FacingSetsTheRotationOnlyForValidDirections) {
  QVObject object;
  object.SetFacing(6);
  EXPECT_FLOAT_EQ(object.GetRotation().y, g_DirectionYaw[6].y);
  // Facings run from 0 to 7. With 9 the call leaves the rotation at the value set for 6.
  object.SetFacing(9);
  EXPECT_FLOAT_EQ(object.GetRotation().y, g_DirectionYaw[6].y);
}

TEST(QVObjectNotifications, ConstructionHidesThenDeselects) {
  // The port has to be in place before the object is made, because the constructor itself posts
  // the messages.
  qvtest::RecordingUiPort ui;
  qvtest::UiPortScope scope(&ui);
  QVObject object;
  EXPECT_EQ(ui.MessagesFor(&object), (std::vector<DWORD>{MAP_MSG_HIDE, MAP_MSG_DESELECTED}));
  EXPECT_TRUE(object.IsActive());
  EXPECT_FALSE(object.IsSelected());
}

TEST(QVObjectNotifications, AnotherPlayersCursorNeverShowsOrMoves) {
  SmallGalaxy world;  // local player 0
  QVObject cursor;
  cursor.SetKind(OBJECT_KIND_DESTINATION_CURSOR);
  cursor.SetOwner(3);
  // Drops what the construction and the two setters posted, so that only the activation and the
  // move are judged.
  world.Ui().Clear();
  cursor.SetActive(true);
  cursor.SetPositionXYZ(150.0f, 150.0f, 0.0f);
  cursor.SetActive(false);
  // Other messages, such as a hide, are allowed here; just showing and moving would give the other
  // player's cursor away.
  for (DWORD message : world.Ui().MessagesFor(&cursor)) {
    EXPECT_NE(message, MAP_MSG_SHOW);
    EXPECT_NE(message, MAP_MSG_POSITION);
  }

  // The same cursor, now owned by the local player, posts exactly one show and one position, in
  // that order.
  cursor.SetOwner(0);
  world.Ui().Clear();
  cursor.SetActive(true);
  cursor.SetPositionXYZ(250.0f, 150.0f, 0.0f);
  EXPECT_EQ(world.Ui().MessagesFor(&cursor), (std::vector<DWORD>{MAP_MSG_SHOW, MAP_MSG_POSITION}));
}

TEST(QVObjectNotifications, RemovingASelectedObjectDeselectsThenHides) {
  qvtest::RecordingUiPort ui;
  qvtest::UiPortScope scope(&ui);
  QVObject object;
  object.SetSelected(true);
  ui.Clear();
  // The order is the reverse of construction: the selection goes while the object is still shown,
  // then the object is hidden.
  object.SetRemoved(true);
  EXPECT_EQ(ui.MessagesFor(&object), (std::vector<DWORD>{MAP_MSG_DESELECTED, MAP_MSG_HIDE}));
  EXPECT_FALSE(object.IsSelected());
  EXPECT_TRUE(object.IsRemoved());
}

TEST(QVObjectNotifications, TakingASelectedObjectOffTheMapDeselectsItFirst) {
  qvtest::RecordingUiPort ui;
  qvtest::UiPortScope scope(&ui);
  QVObject object;
  object.SetSelected(true);
  ui.Clear();
  object.SetActive(false);
  // Here the deselection arrives in the port's own list and not among the object's messages,
  // unlike on removal, so the two are compared separately.
  EXPECT_EQ(ui.deselected, (std::vector<QVObject*>{&object}));
  EXPECT_EQ(ui.MessagesFor(&object), (std::vector<DWORD>{MAP_MSG_HIDE}));
}

TEST(QVObjectHidden, OthersAreHiddenUntilTheLocalPlayerHasSeenTheTile) {
  SmallGalaxy world;
  QVObject own;
  own.SetSectorMapper(&world.Mapper());
  own.SetOwner(0);
  own.SetTilePosition(10, 10);
  QVObject foreign;
  foreign.SetSectorMapper(&world.Mapper());
  foreign.SetOwner(2);
  foreign.SetTilePosition(10, 10);
  EXPECT_FALSE(own.UpdateHidden(0));
  // Both objects stand on the same tile and nothing is revealed yet, so the owner alone makes the
  // difference.
  EXPECT_TRUE(foreign.UpdateHidden(0));
  // The headless port paints the local player's sensor circle.
  UIUpdateSensorReveal(0, 2, 10, 10, -1, -1);
  EXPECT_FALSE(foreign.UpdateHidden(0));
  EXPECT_FALSE(foreign.IsHidden());
  // Another player's reveal paints nothing.
  UIUpdateSensorReveal(2, 2, 30, 30, -1, -1);
  // Asks about a point without moving the object, which still stands on the revealed tile (10,
  // 10). At 100 units a tile, 3050 lies in column and row 30, the centre of the other player's
  // reveal.
  EXPECT_TRUE(foreign.IsHiddenAt(WorldPoint{3050.0f, 3050.0f, 0.0f}, 0));
}

// Copies the buffer's whole content, the leading length word included, so callers add 4 to reach
// the record body.
std::vector<unsigned char> Bytes(const MemBuffer& buffer) {
  void* data = nullptr;
  DWORD size = 0;
  buffer.GetData(data, size);
  const auto* p = static_cast<const unsigned char*>(data);
  return std::vector<unsigned char>(p, p + size);
}

TEST(QVObjectRecord, SaveLoadSaveGivesIdenticalBytesAndNoInternalName) {
  SmallGalaxy world;
  QVObject original;
  original.SetSectorMapper(&world.Mapper());
  original.SetName("Outpost Kestrel");
  original.SetInternalName("Ship17");
  original.SetIndex(17);
  original.SetOwner(4);
  original.SetKind(OBJECT_KIND_SHIP);
  original.SetPositionXYZ(1234.5f, 678.25f, 0.0f);
  original.SetFacing(5);
  original.SetSensorRangeValue(7);
  original.SetRevealTile(12, 6);
  original.SetSeenBy(4, true);
  original.SetSeenBy(35, true);
  original.SetSelected(true);
  original.SetCycled(true);

  MemBuffer first(nullptr);
  const DWORD length = original.Save(&first);
  const std::vector<unsigned char> saved = Bytes(first);
  // Save returns the body's length without the length word. This must hold before the load below,
  // which reads that many bytes from offset 4.
  ASSERT_EQ(saved.size(), length + 4);

  QVObject copy;
  copy.SetSectorMapper(&world.Mapper());
  // The record carries no internal name, so Load has to clear an old one; the stale value proves
  // that it does.
  copy.SetInternalName("stale");
  DWORD read = 0;
  EXPECT_EQ(copy.Load(saved.data() + 4, length, &read, 52), 0);
  EXPECT_EQ(read, length);
  EXPECT_TRUE(copy.GetInternalName().empty());
  EXPECT_EQ(copy.GetName(), "Outpost Kestrel");
  EXPECT_EQ(copy.GetTileX(), 12);
  EXPECT_TRUE(copy.IsSeenBy(35));
  EXPECT_TRUE(copy.IsCycled());

  MemBuffer second(nullptr);
  copy.Save(&second);
  // Comparing a second save covers the fields not checked one by one above, such as the sensor
  // range and the reveal tile.
  EXPECT_EQ(Bytes(second), saved);
}

TEST(QVObjectRecord, ALoadedUnselectedRecordStillPostsDeselected) {
  QVObject original;
  MemBuffer buffer(nullptr);
  const DWORD length = original.Save(&buffer);
  const std::vector<unsigned char> saved = Bytes(buffer);
  qvtest::RecordingUiPort ui;
  qvtest::UiPortScope scope(&ui);
  QVObject copy;
  // The copy's constructor posts the same two messages as the load; without this clear the list
  // would hold four.
  ui.Clear();
  copy.Load(saved.data() + 4, length, nullptr, 52);
  // Shown or hidden as the moment's visibility says (no mapper: hidden),
  // then the selection flag as stored.
  EXPECT_EQ(ui.MessagesFor(&copy), (std::vector<DWORD>{MAP_MSG_HIDE, MAP_MSG_DESELECTED}));
}

TEST(QVObjectRecord, ACutRecordReportsFailureAndReadsZeros) {
  QVObject original;
  original.SetName("Cut");
  original.SetIndex(9);
  MemBuffer buffer(nullptr);
  original.Save(&buffer);
  const std::vector<unsigned char> saved = Bytes(buffer);
  QVObject copy;
  DWORD read = 0;
  // Twenty bytes reach past the name and the index but not to the end. Load returns 1, keeps what
  // it could read and leaves the rest zero, so a caller must check the result before using the
  // object.
  EXPECT_EQ(copy.Load(saved.data() + 4, 20, &read, 52), 1);
  EXPECT_EQ(copy.GetName(), "Cut");
  EXPECT_EQ(copy.GetIndex(), 9);
  EXPECT_FALSE(copy.IsSeenBy(0));
}

}  // namespace
