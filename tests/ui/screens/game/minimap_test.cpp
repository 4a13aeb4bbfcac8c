// The mini-map on the recording device over the game model's 3 × 3-sector
// test galaxy: the core's conversions and view limits, the marks and which
// layer and batch each goes to, the layers' merging of tile runs, the
// control's flags and input replay, and that a full repaint changes no game
// state.
#include "ui/screens/game/minimap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "objects/asteroid_field.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "render9/null_device.h"
#include "tests/game/preferences_scope.h"
#include "tests/game/test_ships.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/app_hooks.h"
#include "ui/screens/game/minimap_wnd.h"

namespace {

// The core on an 8-sector galaxy with a 256-pixel canvas (no device: the
// layers exist, the target does not).
void EightSectors(CMiniMapCore& core) {
  // Eight sectors of 1500 world units make 12000 units across 256 pixels, about 47 units a pixel.
  // The visible range is worked out after the canvas exists, because it depends on the sector
  // count given here.
  core.CreateCanvas(nullptr, 256, 256, 8, 8, true, false);
  core.UpdateVisibleSectors();
}

TEST(MiniMapCoreTest, CoordinateTable) {
  CMiniMapCore core;
  core.CreateCanvas(nullptr, 256, 256, 8, 8, true, false);
  EXPECT_EQ(core.WorldToCanvasX(0), 0);
  // The vertical axis is flipped: world 0 lies on the bottom edge at 256 and world 12000 on the
  // top edge at 0.
  EXPECT_EQ(core.WorldToCanvasY(0), 256);
  EXPECT_EQ(core.WorldToCanvasX(12000), 256);
  EXPECT_EQ(core.WorldToCanvasY(12000), 0);
  // Truncation happens before the zoom factor: 100 units are 2.13 pixels.
  EXPECT_EQ(core.WorldToCanvasX(100), 2);
  // The way back truncates too: 3 × 12000 / 256 = 140.625 becomes 140, so a round trip does not
  // give back the exact world position.
  EXPECT_EQ(core.CanvasToWorldX(3), 140);
  EXPECT_EQ(core.CanvasToWorldY(256), 0);

  ASSERT_TRUE(core.SetZoom(2));
  // At zoom 2 half of the 12000 units are visible, so each scroll value is held between 0 and
  // 6000: -5 becomes 0 and 99999 becomes 6000.
  core.SetScroll(-5, 99999);
  EXPECT_EQ(core.ScrollX(), 0);
  EXPECT_EQ(core.ScrollY(), 6000);
  EXPECT_FLOAT_EQ(core.GetZoomPercent(), 200.0f);
  // With the view scrolled to 6000, that world row is the lowest visible one and lands on the
  // bottom edge.
  EXPECT_EQ(core.WorldToCanvasY(6000), 256);

  struct Case {
    LONG start;
    int step;  // +1 ZoomIn, -1 ZoomOut, else SetZoom(step)
    bool accepted;
    LONG after;
  };
  // Levels run from 1 to 5. Stepping past an end leaves the level as it is, while SetZoom refuses
  // 0 and -1 and keeps the old level. Since a step of -1 already means ZoomOut, the row for
  // SetZoom(-1) uses -100, which the loop turns back into -1.
  const Case cases[] = {{5, +1, true, 5},        {1, -1, true, 1}, {3, -1, true, 2},
                        {2, -1 * 100, false, 2}, {2, 0, false, 2}, {2, 5, true, 5}};
  for (const Case& c : cases) {
    ASSERT_TRUE(core.SetZoom(c.start));
    bool accepted = true;
    if (c.step == 1)
      core.ZoomIn();
    else if (c.step == -1)
      core.ZoomOut();
    else
      accepted = core.SetZoom(c.step == -100 ? -1 : c.step);
    EXPECT_EQ(accepted, c.accepted) << c.start << " " << c.step;
    EXPECT_EQ(core.Zoom(), c.after) << c.start << " " << c.step;
  }
  EXPECT_FALSE(core.SetZoom(-1));
}

TEST(MiniMapCoreTest, WithoutAGalaxyNothingIsConvertedOrPainted) {
  CMiniMapCore core;
  // Zero sectors leave no world size to divide by, so the conversions and the tile size must
  // answer 0 instead of dividing. Zoom and scroll calls still have to be accepted without harm to
  // the results below.
  core.CreateCanvas(nullptr, 256, 256, 0, 0, true, false);
  core.UpdateVisibleSectors();
  EXPECT_TRUE(core.SetZoom(3));
  core.SetScroll(500, 500);
  EXPECT_EQ(core.WorldToCanvasX(700), 0);
  EXPECT_EQ(core.CanvasToWorldY(10), 0);
  EXPECT_EQ(core.GetPixelsPerTile(), 0.0f);
  // The grid would have lines to draw for any real galaxy; here all layers must stay empty.
  core.DrawGrid();
  for (UINT layer = 0; layer < CMiniMapCore::kLayerCount; ++layer)
    EXPECT_TRUE(core.Canvas()->layer(layer).empty()) << layer;
}

TEST(MiniMapCoreTest, MarkTable) {
  struct Case {
    const char* what;
    std::function<void(CMiniMapCore&)> draw;
    UINT layer;
    Primitive2D::Kind kind;
    DWORD shapes;
  };
  // Each mark starts from null batch pointers, so it has to create its own batch, and the row
  // names the layer, batch kind and shape count expected. The star's limit is inclusive on the
  // disc side: 1.9 gives a square and 2.0 gives two discs. The grid's 18 lines are 9 upright and 9
  // level ones, the edges of 8 sectors each way.
  const Case cases[] = {
      {"star below 2 px is a square",
       [](CMiniMapCore& c) {
         TriangleStripBatch* r = nullptr;
         TriangleFanBatch* d = nullptr;
         c.DrawStarMark(10, 10, 1.9f, 0xFFFFFFFF, 0xFF7D7D7D, &r, &d);
       },
       CMiniMapCore::kLayerStars, Primitive2D::kTriangleStrip, 1},
      {"star at 2 px is two discs",
       [](CMiniMapCore& c) {
         TriangleStripBatch* r = nullptr;
         TriangleFanBatch* d = nullptr;
         c.DrawStarMark(10, 10, 2.0f, 0xFFFFFFFF, 0xFF7D7D7D, &r, &d);
       },
       CMiniMapCore::kLayerStars, Primitive2D::kTriangleFan, 2},
      {"planet",
       [](CMiniMapCore& c) {
         TriangleStripBatch* r = nullptr;
         TriangleFanBatch* d = nullptr;
         c.DrawPlanetMark(10, 10, 3.0f, 0xFFFFFFFF, &r, &d);
       },
       CMiniMapCore::kLayerPlanets, Primitive2D::kTriangleFan, 1},
      {"anomaly",
       [](CMiniMapCore& c) {
         TriangleStripBatch* b = nullptr;
         c.DrawAnomalyMark(10, 10, 0xFF6D6D6D, 3.0f, 2, &b);
       },
       CMiniMapCore::kLayerAnomalies, Primitive2D::kTriangleStrip, 1},
      {"resource",
       [](CMiniMapCore& c) {
         TriangleStripBatch* b = nullptr;
         c.DrawResourceMark(10, 10, 0xFFFFFFFF, 0.5f, 1, &b);
       },
       CMiniMapCore::kLayerResources, Primitive2D::kTriangleStrip, 1},
      {"field with rings",
       [](CMiniMapCore& c) {
         TriangleStripBatch* r = nullptr;
         LineStripBatch* l = nullptr;
         c.DrawAsteroidFieldMark(10, 10, 0xFF929292, 2, 1, &r, &l);
       },
       CMiniMapCore::kLayerAsteroidFields, Primitive2D::kLineStrip, 2},
      {"grid", [](CMiniMapCore& c) { c.DrawGrid(); }, CMiniMapCore::kLayerGrid, Primitive2D::kLineList, 18},
  };
  for (const Case& c : cases) {
    // A fresh core for each row keeps earlier marks off its layers, which the check that the other
    // layers are empty relies on.
    CMiniMapCore core;
    EightSectors(core);
    c.draw(core);
    const auto& layer = core.Canvas()->layer(c.layer);
    // Marks made of two shapes, such as the star's discs or the field's rings, still have to share
    // one batch.
    ASSERT_EQ(layer.size(), 1u) << c.what;
    EXPECT_EQ(layer[0]->kind(), c.kind) << c.what;
    EXPECT_EQ(layer[0]->shapeCount(), c.shapes) << c.what;
    for (UINT other = 0; other < CMiniMapCore::kLayerCount; ++other)
      if (other != c.layer) {
        EXPECT_TRUE(core.Canvas()->layer(other).empty()) << c.what << " " << other;
      }
  }
  // The star's discs: radius trunc(0.2 × 2 + 0.5) = 0 first, then 2.
  CMiniMapCore core;
  EightSectors(core);
  TriangleStripBatch* r = nullptr;
  TriangleFanBatch* d = nullptr;
  core.DrawStarMark(10, 10, 2.0f, 0xFFFFFFFF, 0xFF7D7D7D, &r, &d);
  const auto& v = core.Canvas()->layer(CMiniMapCore::kLayerStars)[0]->vertices();
  // Each disc takes 12 vertices: its centre, then 11 on the rim, the last closing the circle.
  // Index 1 is therefore the first rim vertex of the inner disc and 12 + 1 = 13 that of the outer.
  ASSERT_GT(v.size(), 13u);
  EXPECT_FLOAT_EQ(v[1].x, 10.0f);   // the inner disc's rim sits on its centre
  EXPECT_FLOAT_EQ(v[13].x, 12.0f);  // the outer disc, radius 2
}

// ---- The control over the test galaxy ---------------------------------------

class RecordingOwner : public classEditFieldWin {
 public:
  RecordingOwner() : classEditFieldWin(nullptr) {}
  // The point is copied during the call, because the pointer in the parameter need not stay valid
  // afterwards. A zoom message's parameter is not read as a point, so the two lists can differ in
  // length and their indices need not match.
  LONG OnMessage(MWin*, DWORD message, WPARAM, LPARAM lparam) override {
    kinds.push_back(MWinKind(message));
    if (lparam != 0 && MWinKind(message) != CMiniMap::kMsgZoomChanged) {
      const auto* point = reinterpret_cast<const float*>(lparam);
      points.push_back({point[0], point[1]});
    }
    return 1;
  }
  std::vector<DWORD> kinds;
  std::vector<std::pair<float, float>> points;
};

class MiniMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateNullDevice(1024, 768, &device_), S_OK);
    hooks_.SetDevice(device_);
    world_.Galaxy().Settings().SetGalaxySize(qvtest::SmallGalaxy::kSectors, true);
    world_.World().AddStar(7, 7);
    world_.Empire(0);
    owner_ = std::make_unique<RecordingOwner>();
    owner_->Show();
    map_ = new CMiniMap(owner_.get());
    map_->SetPosition(100, 100);
    // Input positions are relative to the control, so (100, 100) in the tests is the middle of its
    // 200 × 200 area, not its corner on the screen.
    map_->SetSize(200, 200);
    map_->Show();
  }
  void TearDown() override {
    // A window does not delete its children: the mini-map goes first, with
    // its canvases, then its owner.
    delete map_;
    map_ = nullptr;
    owner_.reset();
    // Reaching zero depends on the deletions above, as a canvas that still held the device would
    // keep the count up.
    EXPECT_EQ(device_->Release(), 0u);
  }
  // Calls the handler directly with the map's own id and a packed position. The first parameter is
  // 0, so button and wheel state has to come from the hooks.
  LONG Send(DWORD kind, int x = 0, int y = 0) {
    return map_->OnMessage(map_, MWinMessage(kind, map_->id), 0, MWinPoint(x, y));
  }
  void Draw() { ASSERT_EQ(map_->Render(device_, nullptr), S_OK); }
  void See(LONG col, LONG row) { world_.World().Mapper().GetVisibilityGrid().SetCell(col, row, 1, true); }

  qvtest::ShipWorld world_;
  ScopedHeadlessAppHooks hooks_;
  r9::NullDevice* device_ = nullptr;
  std::unique_ptr<RecordingOwner> owner_;
  CMiniMap* map_ = nullptr;
};

TEST_F(MiniMapTest, FlagTogglesKeepOneBackgroundAndTheirCompanions) {
  // Each row gives the flags after one toggle from the start state. At most one of ownership,
  // manufacturing and population is on. Turning ships off takes autopilot and ranges with it;
  // turning trade routes on clears autopilot but leaves ranges.
  struct Case {
    const char* what;
    void (CMiniMap::*toggle)();
    LONG ownership, manufacturing, population, ships, autopilot, ranges, trade;
  };
  // From the start flags: ownership, ships, autopilot, ranges on.
  const Case cases[] = {
      {"population over ownership", &CMiniMap::TogglePopulation, 0, 0, 1, 1, 1, 1, 0},
      {"manufacturing over ownership", &CMiniMap::ToggleManufacturing, 0, 1, 0, 1, 1, 1, 0},
      {"ownership off", &CMiniMap::ToggleOwnership, 0, 0, 0, 1, 1, 1, 0},
      {"ships off", &CMiniMap::ToggleShips, 1, 0, 0, 0, 0, 0, 0},
      {"trade routes on", &CMiniMap::ToggleTradeRoutes, 1, 0, 0, 1, 0, 1, 1},
  };
  for (const Case& c : cases) {
    // A new control for each row, so that one toggle's effect does not carry over into the next.
    CMiniMap map(nullptr);
    (map.*c.toggle)();
    EXPECT_EQ(map.m_paintOwnership, c.ownership) << c.what;
    EXPECT_EQ(map.m_paintManufacturing, c.manufacturing) << c.what;
    EXPECT_EQ(map.m_paintPopulation, c.population) << c.what;
    EXPECT_EQ(map.m_paintShips, c.ships) << c.what;
    EXPECT_EQ(map.m_paintAutoPilot, c.autopilot) << c.what;
    EXPECT_EQ(map.m_paintRanges, c.ranges) << c.what;
    EXPECT_EQ(map.m_paintTradeRoutes, c.trade) << c.what;
    // The flags by themselves change no pixels; the dirty mark is what asks for the repaint that
    // shows them.
    EXPECT_TRUE(map.IsDirty()) << c.what;
  }
  // Autopilot back on after ships went off sets ships and clears trade.
  CMiniMap map(nullptr);
  // Ships off clears autopilot as well, and trade routes then go on. The last toggle therefore
  // turns autopilot from 0 to 1, which needs ships shown and trade routes hidden.
  map.ToggleShips();
  map.ToggleTradeRoutes();
  map.ToggleAutoPilot();
  EXPECT_EQ(map.m_paintShips, 1);
  EXPECT_EQ(map.m_paintAutoPilot, 1);
  EXPECT_EQ(map.m_paintTradeRoutes, 0);
}

TEST_F(MiniMapTest, SettingsAreHeldToZeroOrOne) {
  // Any value other than zero is read as 1, so both 7 and -3 become 1, and 0 stays 0.
  qvtest::PreferencesScope prefs("[MiniMapSettings]\nPaintAnomalies=7\nPaintShips=-3\nPaintRanges=0\n");
  // Set against its default of 0, so the check below shows that loading overwrites a flag even
  // when its key is absent.
  map_->m_paintTradeRoutes = 1;
  map_->LoadSettings();
  EXPECT_EQ(map_->m_paintAnomalies, 1);
  EXPECT_EQ(map_->m_paintShips, 1);
  EXPECT_EQ(map_->m_paintRanges, 0);
  EXPECT_EQ(map_->m_paintPlanets, 1);  // absent: its default
  EXPECT_EQ(map_->m_paintTradeRoutes, 0);
  map_->m_paintRanges = 1;
  map_->SaveSettings();
  // The fallback 9 is a value that saving cannot write, so a 1 must come from the stored key.
  // PaintAnomalies, read as 7, is written back as 1.
  EXPECT_EQ(g_pPreferences->GetInt("MiniMapSettings", "PaintRanges", 9), 1);
  EXPECT_EQ(g_pPreferences->GetInt("MiniMapSettings", "PaintAnomalies", 9), 1);
}

TEST_F(MiniMapTest, ADirtyUpdateWithoutAGamePaintsNothing) {
  // The first draw creates the canvas and paints it. The later update must then clear the layers:
  // returning early would leave the old picture in them.
  Draw();
  ASSERT_NE(map_->Canvas(), nullptr);
  // The test world above has a star; take it away for this repaint.
  world_.Galaxy().Objects().SetStar(0, nullptr);
  // Marked by hand, because the star was removed directly in the game model.
  map_->SetDirty(true);
  map_->UpdateCanvas();
  for (UINT layer = 0; layer < CMiniMapCore::kLayerCount; ++layer)
    EXPECT_TRUE(map_->Canvas()->layer(layer).empty()) << layer;
}

TEST_F(MiniMapTest, FogRunsOfTouchingTilesMergeIntoOneRectangle) {
  // Sector (0, 0) explored with every tile seen but a run of five in row 3;
  // the query of a sector reaches one tile into its neighbours, so those
  // are seen too.
  classVisibilityGrid& grid = world_.World().Mapper().GetVisibilityGrid();
  // A sector is 15 tiles wide, 0 to 14, so running to 16 covers the neighbours' edge tiles as
  // well. The gap is columns 2 to 6 of row 3.
  for (LONG row = 0; row <= 16; ++row)
    for (LONG col = 0; col <= 16; ++col)
      if (!(row == 3 && col >= 2 && col <= 6)) See(col, row);
  // Unexplored sectors are fogged whole; with this bit set, sector (0, 0) is fogged tile by tile
  // instead, which is what lets the gap show up as a run.
  grid.SetBlockBit(0, 0, true);
  // Ownership and the other marks are switched off so that the background layer holds the fog
  // batch alone.
  map_->m_paintOwnership = 0;
  map_->m_paintGrid = map_->m_paintStars = map_->m_paintPlanets = map_->m_paintShips = 0;
  Draw();
  const LayeredCanvas& canvas = *map_->Canvas();
  ASSERT_EQ(canvas.layer(CMiniMapCore::kLayerBackground).size(), 1u);
  const Primitive2D& fog = *canvas.layer(CMiniMapCore::kLayerBackground)[0];
  // Eight unexplored sectors and one run.
  EXPECT_EQ(fog.shapeCount(), 9u);
  const auto& v = fog.vertices();
  ASSERT_EQ(v.size(), 9u * 4u);
  // The run is expected as the first rectangle of the batch, hence its first four vertices. Taking
  // the smallest and largest x makes the check independent of the corner order.
  float minX = 1e9f, maxX = -1e9f;
  for (size_t i = 0; i < 4; ++i) {
    minX = std::min(minX, v[i].x);
    maxX = std::max(maxX, v[i].x);
  }
  // Tiles 2 to 6: world 200 to 700, at 256 ÷ 4500 pixels a unit.
  EXPECT_FLOAT_EQ(minX, 11.0f);
  // The pixel edges are truncated: 200 × 256 / 4500 = 11.38 becomes 11 and 700 × 256 / 4500 =
  // 39.82 becomes 39.
  EXPECT_FLOAT_EQ(maxX, 39.0f);
}

TEST_F(MiniMapTest, AsteroidFieldRingsFollowTheTileSize) {
  auto* field = world_.World().Place(new CAsteroidField(), 20, 20);
  world_.Galaxy().Objects().SetAsteroidField(0, field);
  // The tile is seen before the field's hidden state is refreshed; in the other order the field
  // would be judged against an unseen tile.
  See(20, 20);
  field->UpdateHidden(0);
  world_.Galaxy().Objects().SetObjectCounts(world_.Galaxy().Objects().GetStarCount(),
                                            world_.Galaxy().Objects().GetPlanetCount(), 0, 0, 1, 0);
  // A canvas of 135 pixels gives 3 pixels a tile, where both rings have radius 1. At 360 pixels a
  // tile has 8, and the outer ring grows to 2 while the inner stays at 1.
  struct Case {
    int canvas;  // 45 tiles across: s = canvas ÷ 45
    float outer, inner;
  };
  for (const Case& c : {Case{135, 1.0f, 1.0f}, Case{360, 2.0f, 1.0f}}) {
    // The canvas is made and the field painted by direct calls, so the size under test does not
    // depend on the control's own.
    map_->CreateCanvas(device_, c.canvas, c.canvas, 3, 3, true, false);
    map_->UpdateVisibleSectors();
    map_->PaintAsteroidFields();
    const auto& layer = map_->Canvas()->layer(CMiniMapCore::kLayerAsteroidFields);
    ASSERT_EQ(layer.size(), 1u);
    const auto& v = layer[0]->vertices();
    ASSERT_EQ(v.size(), 22u);  // two closed rings of 10 segments
    // The middle of tile 20 is 20 × 100 + 50 = 2050 world units. A ring's first vertex lies
    // straight to the right of its centre, so the difference in x is the radius; with 11 vertices
    // a ring, the second begins at index 11.
    const float cx = static_cast<float>(map_->WorldToCanvasX(2050));
    EXPECT_FLOAT_EQ(v[0].x - cx, c.outer) << c.canvas;
    EXPECT_FLOAT_EQ(v[11].x - cx, c.inner) << c.canvas;
  }
}

TEST_F(MiniMapTest, StarbasesArePlusSignsUpToEightVisibleSectors) {
  classStarShip* base = world_.Starbase(0, 20, 20, 0);
  ASSERT_NE(base, nullptr);
  base->m_lHitPoints = 10;
  struct Case {
    LONG sectors;
    size_t rectangles;
  };
  // The limit includes 8: two crossing rectangles make the plus sign at 3 and 8 sectors, and a
  // single one remains at 9.
  for (const Case& c : {Case{3, 2}, Case{8, 2}, Case{9, 1}}) {
    map_->CreateCanvas(device_, 256, 256, c.sectors, c.sectors, true, false);
    // At zoom 1 the whole canvas is in view, so the number of visible sectors equals the count
    // passed to CreateCanvas.
    map_->SetZoom(1);
    map_->PaintShips();
    const auto& layer = map_->Canvas()->layer(CMiniMapCore::kLayerShips);
    ASSERT_EQ(layer.size(), 1u) << c.sectors;
    EXPECT_EQ(layer[0]->shapeCount(), c.rectangles) << c.sectors;
  }
}

TEST_F(MiniMapTest, PointerInputReplay) {
  Draw();
  owner_->kinds.clear();
  // The diamond's corners outside the turned square send nothing.
  Send(MWIN_MSG_RCLICK, 5, 5);
  // Each of the two points is 95 + 95 = 190 pixels from the centre when counted along the axes,
  // while a turned square that just fits this control reaches 100.
  Send(MWIN_MSG_RCLICK, 195, 195);
  EXPECT_TRUE(owner_->kinds.empty());
  // The centre is the middle of the galaxy.
  Send(MWIN_MSG_RCLICK, 100, 100);
  ASSERT_EQ(owner_->kinds.size(), 1u);
  EXPECT_EQ(owner_->kinds[0], CMiniMap::kMsgRightClick);
  // The middle of 4500 units is 2250. One pixel of a 256-pixel canvas covers about 17.6 units, so
  // the tolerance of 40 allows for a little over two pixels of rounding.
  EXPECT_NEAR(owner_->points[0].first, 2250.0f, 40.0f);
  EXPECT_NEAR(owner_->points[0].second, 2250.0f, 40.0f);

  // A held left button keeps centring the view.
  hooks_.SetMouseState(0, 0, 0, 0x0001);
  Send(MWIN_MSG_LBUTTON_DOWN, 100, 60);
  Send(MWIN_MSG_MOUSE_MOVE, 110, 60);
  Send(MWIN_MSG_LBUTTON_UP, 110, 60);
  Send(MWIN_MSG_MOUSE_MOVE, 120, 60);
  // The press and the first move account for the two messages. The last move adds none, although
  // the hooks still report the button as held: the release has ended the drag.
  EXPECT_EQ(std::count(owner_->kinds.begin(), owner_->kinds.end(), CMiniMap::kMsgCentre), 2);

  // Zoomed in, a short middle drag scrolls; a jump of 2000 units or more
  // (here about 2200) does not.
  map_->SetZoom(2);
  const LONG scrollX = map_->ScrollX(), scrollY = map_->ScrollY();
  Send(MWIN_MSG_MBUTTON_DOWN, 170, 100);
  Send(MWIN_MSG_MOUSE_MOVE, 30, 100);
  EXPECT_EQ(map_->ScrollX(), scrollX);
  EXPECT_EQ(map_->ScrollY(), scrollY);
  // This scrolls just because the refused jump left the drag's starting point at 170. From there
  // the move is 4 pixels, about 64 units; measured from 30 it would be 136 pixels, about 2160
  // units, and be refused as well.
  Send(MWIN_MSG_MOUSE_MOVE, 166, 100);
  EXPECT_GT(map_->ScrollX(), scrollX);
  Send(MWIN_MSG_MBUTTON_UP, 166, 100);
  EXPECT_FALSE(map_->IsMiddleDragging());

  // The wheel zooms and tells the owner.
  hooks_.SetMouseState(0, 0, 120, 0);
  // The turn of 120, one notch, is read from the hooks, since the message itself carries none. It
  // takes the zoom from 2 to 3.
  Send(MWIN_MSG_WHEEL, 100, 100);
  EXPECT_EQ(map_->Zoom(), 3);
  EXPECT_EQ(owner_->kinds.back(), CMiniMap::kMsgZoomChanged);
}

TEST_F(MiniMapTest, ReCreatedCanvasesKeepTheZoomLevel) {
  Draw();
  // One step more than the range needs, so the level also has to stop at 5.
  for (int i = 0; i < 6; ++i) map_->ZoomIn();
  ASSERT_EQ(map_->Zoom(), 5);
  // The next draw builds a new canvas, and a new canvas must not put the zoom back to its start
  // level.
  map_->InvalidateCanvas();
  Draw();
  EXPECT_EQ(map_->Zoom(), 5);
  EXPECT_TRUE(map_->IsCanvasValid());
  // A lost device makes the canvas invalid at once. Nothing is painted again until the reset and
  // the next draw, and the zoom has to last through both.
  map_->OnLostDevice();
  EXPECT_FALSE(map_->IsCanvasValid());
  map_->OnResetDevice(device_);
  Draw();
  EXPECT_EQ(map_->Zoom(), 5);
}

TEST_F(MiniMapTest, AFullRepaintKeepsTheStateHash) {
  // The galaxy gets a travelling ship, a rally point and a seen planet so that the painting code
  // has work to do; over an empty one an unchanged hash would prove little.
  classStarShip* ship = world_.Ship(world_.scout, 12, 10, 0, "Runner");
  ASSERT_TRUE(ship->SetDestination(WorldPoint{2050.0f, 1050.0f, 0.0f}, false));
  world_.Galaxy().Units().SetSelectedShip(ship);
  world_.World().AddRallyPoint(14, 14, 0);
  world_.World().AddPlanet(10, 10, 0);
  See(10, 10);
  // Taken after all the setup above, which itself changes game state, and before the first paint.
  const ULONGLONG before = world_.Galaxy().Saves().ComputeStateHash();
  map_->m_paintRallyPoints = map_->m_paintAnomalies = map_->m_paintAsteroidFields = 1;
  map_->SetMarkedObject(ship);
  map_->m_paintMarkedObject = 1;
  // Starting from ownership, the four toggles leave no background, then population, then
  // manufacturing, then none again, so painting runs with and without a background.
  for (void (CMiniMap::*background)() : {&CMiniMap::ToggleOwnership, &CMiniMap::TogglePopulation,
                                         &CMiniMap::ToggleManufacturing, &CMiniMap::ToggleManufacturing}) {
    (map_->*background)();
    Draw();
    // Draw has already painted, so the mark is needed to force a second full repaint on the same
    // canvas.
    map_->SetDirty(true);
    map_->UpdateCanvas();
  }
  // Called directly because the trade route flag is off in the start state, and this painter
  // should be covered by the hash check too.
  map_->PaintTradeRoutes();
  // These layers must hold something, or the equal hash below could come from a repaint that
  // painted nothing.
  EXPECT_FALSE(map_->Canvas()->layer(CMiniMapCore::kLayerShips).empty());
  EXPECT_FALSE(map_->Canvas()->layer(CMiniMapCore::kLayerMarks).empty());
  EXPECT_FALSE(map_->Canvas()->layer(CMiniMapCore::kLayerLines).empty());
  EXPECT_EQ(world_.Galaxy().Saves().ComputeStateHash(), before);
}

TEST(MiniMapWndTest, TheDialogStartsWithItsOwnLayersWhateverThePreferencesSay) {
  qvtest::ScreensInstall install;
  qvtest::ShipWorld world;
  world.Galaxy().Settings().SetGalaxySize(qvtest::SmallGalaxy::kSectors, true);
  world.World().AddStar(7, 7);
  qvtest::WindowHarness harness;
  // The player's choices are the main mini-map's; the dialog's never reads
  // them, and its start flags differ from its forced ones.
  qvtest::PreferencesScope prefs(
      "[MiniMapSettings]\nPaintOwnership=0\nPaintShips=1\nPaintAsteroidFields=0\n");
  auto* dialog = new CMiniMapWnd(harness.root());
  dialog->Create();
  CMiniMap* mini = dialog->MiniMap();
  ASSERT_NE(mini, nullptr);
  // The three stored preferences each say the opposite of what is expected here: ownership 0
  // against 1, ships 1 against 0, asteroid fields 0 against 1. A dialog that read them would fail.
  EXPECT_EQ(mini->m_paintOwnership, 1);
  EXPECT_EQ(mini->m_paintShips, 0);
  EXPECT_EQ(mini->m_paintResources, 1);
  EXPECT_EQ(mini->m_paintRallyPoints, 0);
  EXPECT_EQ(mini->m_paintAsteroidFields, 1);
  EXPECT_STREQ(dialog->GetFieldText(dialog->GetFieldId("MiniMap_Diologue_Title")), "Galaxy Overview");
  // Shown, it paints into a fresh canvas; Done hides it.
  dialog->Show();
  ASSERT_EQ(mini->Render(harness.device(), nullptr), S_OK);
  EXPECT_TRUE(mini->IsCanvasValid());
  EXPECT_FALSE(mini->Canvas()->layer(CMiniMapCore::kLayerGrid).empty());
  // The press is delivered straight to the dialog, with the button's field id in the message in
  // place of a window's own id.
  dialog->OnMessage(dialog, MWinMessage(MWIN_MSG_ACTIVATE, dialog->GetFieldId("Done_Button")), 0, 0);
  EXPECT_TRUE(dialog->IsHidden());
}

}  // namespace
