// The galaxy view window on the recording device over the game model's
// 3 × 3-sector test galaxy, laid out as the screens' map window lays out a
// galaxy: the viewport, the background star field, the partition tree, one
// grid and one fog node per sector, then the fog over the whole map.
#include "graphics/galaxy_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/edition.h"
#include "core/render_lock.h"
#include "core/string_table.h"
#include "data/hardpoint_prefs.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "data/star_types.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/range_grid.h"
#include "graphics/display_random.h"
#include "graphics/fleet_graphic.h"
#include "graphics/fog_graphic.h"
#include "graphics/grid.h"
#include "graphics/image_gen.h"
#include "graphics/marker_graphics.h"
#include "graphics/overlay_wrapper.h"
#include "graphics/planetoid_graphic.h"
#include "graphics/quad_tree.h"
#include "graphics/ship_graphic.h"
#include "graphics/ship_model_cache.h"
#include "graphics/starbox.h"
#include "graphics_test_support.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "platform/crt_rand.h"
#include "render9/d3dx9tex.h"
#include "render9/null_device.h"
#include "scene3d/camera.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "tests/game/test_ships.h"
#include "tests/support/test_support.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/named_textures.h"

namespace {

// A sector is 15 tiles of 100 units, so it is 1500 units wide and the map 4500. Most expected
// positions below follow from that: tile 20 has its centre at 2050, lies in sector 1 (20 / 15) and
// is 550 from that sector's own origin.
constexpr int kSectors = 3;
constexpr float kMapWidth = kSectors * 1500.0f;

// What the view asked of the game screen, one line per command.
class RecordingCommands : public IGalaxyViewCommands {
 public:
  void OpenFleetManager(CFleet* fleet) override { Add("fleet manager", fleet); }
  void OpenShipDetails(classStarShip* ship) override { Add("ship details", ship); }
  void OpenShipReport(classStarShip* ship) override { Add("ship report", ship); }
  void ShowEspionageTip(LONG level) override { calls.push_back("espionage tip " + std::to_string(level)); }
  // Answers from the flag and leaves no entry in calls, so a test can set the flag to false and
  // still expect an empty list when the view decides to open nothing.
  bool IsPlanetScreenHidden() override { return planetScreenHidden; }
  void OpenPlanetScreenFromMap(classPlanet* planet) override { Add("planet screen", planet); }
  // The corners are copied because the argument is only a pointer to the caller's array. A later
  // notification overwrites them, so a test that wants one particular change resets viewChanges
  // first and checks that the count is 1.
  void NotifyViewChanged(C3DWindow*, const D3DXVECTOR2 corners[4]) override {
    ++viewChanges;
    for (int i = 0; i < 4; ++i) lastCorners[i] = corners[i];
  }
  // The four values are kept in the order they are passed: left, top, right, bottom. GetViewRect
  // hands out the same numbers in another order, which the test of the visible rectangle has to
  // undo.
  void SetVisibleMapArea(LONG minX, LONG maxY, LONG maxX, LONG minY) override {
    area[0] = minX;
    area[1] = maxY;
    area[2] = maxX;
    area[3] = minY;
  }
  // The object is turned into its name at once, so the recorded line stays valid after the object
  // changes or goes. A null object becomes the word "null" instead of being dereferenced.
  void Add(const char* what, const QVObject* object) {
    calls.push_back(std::string(what) + " " + (object != nullptr ? object->GetName() : "null"));
  }

  std::vector<std::string> calls;
  bool planetScreenHidden = true;
  int viewChanges = 0;
  D3DXVECTOR2 lastCorners[4]{};
  LONG area[4] = {};
};

// A view whose ship factory makes a bare node, as the screens' map window
// overrides it with the ship models.
class ShipNodeView : public C3DWindow {
 public:
  using C3DWindow::C3DWindow;
  // A new node starts without a reference, so AddRef leaves exactly one for whoever called the
  // factory. Both arguments are ignored: the node has neither name nor position, and whatever the
  // tests find of these has been set by the view. The counter tells a moved node from one that was
  // built again.
  ISceneNode* CreateShipGraphic(classStarShip*, bool) override {
    ++built;
    auto* node = new CSceneNode();
    node->AddRef();
    return node;
  }
  int built = 0;
};

// A node that draws from the calling thread's generator on every update and
// render, as particles and twinkling effects do.
class RandomDrawingNode : public CSceneNode {
 public:
  // The draw comes before the base class call, so the generator is touched in each update whatever
  // the base does. The sum is kept so that a test can tell that the node really ran.
  HRESULT Update(float seconds) override {
    draws += plat::crt_rand();
    return CSceneNode::Update(seconds);
  }
  HRESULT Render(IScene* scene) override {
    draws += plat::crt_rand();
    return CSceneNode::Render(scene);
  }
  long draws = 0;
};

// Fixture for a laid-out view over the test world. SetUp gives every test a fresh null device,
// view and partition tree, and TearDown expects the device's last reference to go. A test that
// adds references of its own, to nodes, textures or global registries, must therefore drop them
// before it ends.
class GalaxyViewTest : public ::testing::Test {
 protected:
  // The device and the display seed have to be in place before the view is made: its constructor
  // already builds the scene and the star box, and the stars come from the display stream. The
  // camera pointer is borrowed from the view and is not released here.
  void SetUp() override {
    ASSERT_EQ(r9::CreateNullDevice(1024, 768, &device_), S_OK);
    hooks_.SetDevice(device_);
    g_DisplayRandom.Seed(99);
    view_ = new C3DWindow(nullptr);
    ASSERT_NE(view_->m_pScene, nullptr);
    LayOut(view_, partition_);
    camera_ = view_->m_pCamera;
  }
  // The order matters: the view and the tree let go of their nodes first, then the resource
  // manager of what it has loaded, and only then can the device's count fall to 0. A different
  // count means that something still holds the device.
  void TearDown() override {
    DeleteView(view_, partition_);
    DestroyGlobalResourceManager();
    EXPECT_EQ(device_->Release(), 0u);
  }

  // The screens' order: the viewport, the star field for the sectors
  // across, the partition tree with one grid node per sector under it, a
  // fog node per sector initialised under the render lock, then the fog of
  // the whole map.
  void LayOut(C3DWindow* view, CQuadTreeNode*& partition) {
    // An ASSERT that fails in here returns from LayOut only, not from the test that called it. The
    // partition is handed back by reference because the caller owns one reference to it and must
    // give it up through DeleteView.
    view->SetPosition(0, 0);
    view->SetSize(1024, 768);
    view->CreateStarField(kSectors);
    IScene* scene = view->m_pScene;
    // The tree is built over sector numbers, not tiles, and both ends are included: 0 to 2 on each
    // axis. The extra AddRef keeps it alive for the fixture besides the reference the scene's root
    // takes.
    partition = new CQuadTreeNode(0, 0, kSectors - 1, kSectors - 1);
    partition->AddRef();
    scene->GetRoot()->AddChild(partition);
    CGrid::BuildGridCells(scene, kSectors, kSectors, 15, 100, view->m_sectorCells);
    view->m_fogGraphics.assign(kSectors, std::vector<CFOWGraphic*>(kSectors, nullptr));
    CSectorMapper& mapper = world_.World().Mapper();
    for (int i = 0; i < kSectors; ++i) {
      for (int j = 0; j < kSectors; ++j) {
        CGrid* cell = view->m_sectorCells[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        // Each grid cell hangs under the partition that covers its sector instead of directly
        // under the root, so a search from the root passes through the tree before it reaches a
        // cell and the objects in it.
        partition->FindPartition(i, j)->AddChild(cell);
        auto* fog = new CFOWGraphic();
        // This reference goes with the pointer stored in m_fogGraphics below. The fixture never
        // releases it itself; the cell takes its own reference when the node is added as a child.
        fog->AddRef();
        fog->SetGrid(15, 15, 100, 15);
        // The tile bounds include both ends, hence the 14. Sector (1, 2) covers columns 15 to 29
        // and rows 30 to 44, and the next sector begins at the following tile without overlap.
        fog->SetTiles(i * 15, j * 15, i * 15 + 14, j * 15 + 14);
        fog->SetVisibilityGrid(&mapper.GetVisibilityGrid());
        fog->SetRangeMap(&mapper.GetRangeGrid());
        {
          // The lock is held for Init alone. The inner block ends it before the node is stored and
          // attached, and a failing ASSERT releases it as well because the guard is a local
          // object.
          RenderLockGuard lock;
          ASSERT_EQ(fog->Init(scene), S_OK);
        }
        view->m_fogGraphics[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = fog;
        cell->AddChild(fog);
      }
    }
    // Comes last because it works on the fog nodes of all sectors, which have to be created,
    // initialised and stored in m_fogGraphics by then. The map is 45 tiles on each side.
    view->UpdateAllFog(0, 0, kSectors * 15, kSectors * 15);
  }
  // Deletes the view before dropping the fixture's own reference to the tree, which keeps the tree
  // valid while the scene is taken down. Both pointers are set to null, so a second call does
  // nothing: deleting null is allowed and the partition is checked.
  static void DeleteView(C3DWindow*& view, CQuadTreeNode*& partition) {
    delete view;
    view = nullptr;
    if (partition != nullptr) partition->Release();
    partition = nullptr;
  }
  // Runs the camera's pending motion to its end.
  void Settle(C3DWindow* view) {
    // Twenty updates of one second each give a smoothed camera time to arrive, so the tests can
    // compare end positions without knowing how the smoothing runs. Tests that study single frames
    // call UpdateMap themselves with short steps.
    for (int i = 0; i < 20; ++i) view->UpdateMap(1.0f);
  }
  // The 1 marks the tile as seen at present and the last argument as explored. Passing 0 with true
  // would leave it explored but out of sight.
  void See(LONG col, LONG row) { world_.World().Mapper().GetVisibilityGrid().SetCell(col, row, 1, true); }
  // The pixel over a tile's centre.
  POINT PixelOf(LONG col, LONG row) {
    // A tile's centre is half a tile past its corner: tile (3, 3) gives the map point (350, 350).
    // The result is rounded to the nearest pixel since mouse positions are whole numbers, and it
    // is only valid until the camera moves.
    const D3DXVECTOR2 s = view_->WorldToScreen(col * 100.0f + 50.0f, row * 100.0f + 50.0f);
    return POINT{static_cast<LONG>(std::lround(s.x)), static_cast<LONG>(std::lround(s.y))};
  }
  // The whole map in view, seen from above.
  void LookAtWholeMap() {
    // With smoothing off, the single update of zero seconds is enough to put the camera in place,
    // so no Settle is needed. Resetting the orientation gives the view from straight above, in
    // which a box on the map is also an upright box on the screen.
    camera_->SetSmoothing(false, 0.1f);
    camera_->ResetOrientation();
    camera_->SetTarget(D3DXVECTOR2(kMapWidth / 2, kMapWidth / 2));
    camera_->SetDistance(17000.0f, true);
    camera_->Update(0.0f);
  }

  qvtest::ShipWorld world_;
  ScopedHeadlessAppHooks hooks_;
  r9::NullDevice* device_ = nullptr;
  C3DWindow* view_ = nullptr;
  CQuadTreeNode* partition_ = nullptr;
  ICamera* camera_ = nullptr;
  RecordingCommands commands_;
  // Declared after commands_ on purpose: members are destroyed in reverse order, so the scope that
  // placed the recorder in g_GalaxyViewCommands ends before the recorder itself does.
  SeamScope<IGalaxyViewCommands> commandsScope_{g_GalaxyViewCommands, &commands_};
};

TEST_F(GalaxyViewTest, CameraPresetsEndAtTheirAnglesAndDistances) {
  const float reset = -D3DX_PI / 2;
  // Worked out: -90 degrees less 45 is -135, and a full turn brings it to 225 degrees, about
  // 3.927. Without the added turn the comparison would miss by 2π although the direction is the
  // same.
  const float yaw = reset - D3DX_PI / 4 + 2 * D3DX_PI;  // kept in 0 .. 2π
  const float minimum = camera_->GetMinDistance();
  // The minimum cancels out, so the expected distance is 1830.2011 whatever the camera's minimum
  // is, apart from float rounding that the tolerance of 0.01 takes in.
  const float presetDistance = minimum + 0.1f + 1830.1011f - minimum;
  // Pitch is the angle down from the horizon: π/2 looks straight down and preset 7 stops 15
  // degrees short of that, at 75. Only preset 4 uses another distance than the rest.
  struct Case {
    int preset;
    float pitch;
    float distance;
  } cases[] = {
      {1, D3DX_PI / 4, presetDistance},
      {2, D3DX_PI / 6, presetDistance},
      {3, D3DX_PI / 2, presetDistance},
      // Straight down at the target from the maximum distance.
      {4, D3DX_PI / 2, camera_->GetMaxDistance()},
      {7, D3DX_PI / 2 - D3DX_PI / 12, presetDistance},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    // The preset is asked for by window message, so the message handling is covered too. The
    // presets run one after the other on the same camera, each starting where the last ended, and
    // none may leave the yaw changed.
    view_->OnMessage(view_, MWinMessage(MAP_MSG_CAMERA_PRESET, view_->id), static_cast<WPARAM>(c.preset), 0);
    Settle(view_);
    EXPECT_NEAR(camera_->GetPitch(), c.pitch, 1e-4);
    EXPECT_NEAR(camera_->GetYaw(), yaw, 1e-4);
    EXPECT_NEAR(camera_->GetDistance(), c.distance, 0.01);
  }
}

TEST_F(GalaxyViewTest, DraggingPastTheEdgeLeavesTheTargetOnTheEdge) {
  struct Case {
    const char* name;
    int dx, dy;
  } cases[] = {{"right", 400, 0}, {"left", -400, 0}, {"up", 0, -300}, {"down", 0, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every direction starts from the middle of the map, (2250, 2250). Otherwise the second case
    // would begin on the edge that the first one reached.
    camera_->SetTarget(D3DXVECTOR2(kMapWidth / 2, kMapWidth / 2));
    Settle(view_);
    // Far enough to cross the map several times over.
    for (int i = 0; i < 40; ++i) {
      // Each step is a fresh drag from the middle of the window by the same offset, followed by
      // one short frame. Forty of them pile up far more movement than the map has room for, with
      // smoothing still under way when the loop ends.
      view_->DragScroll(512, 384, 512 + c.dx, 384 + c.dy);
      view_->UpdateMap(0.016f);
    }
    // The smoothed rest of the drag does not carry the target off the map.
    for (int frame = 0; frame < 3; ++frame) {
      // Settling three times and checking after each shows a target that first stops on the edge
      // and then drifts away or springs back.
      Settle(view_);
      const float x = camera_->GetTargetX();
      const float y = camera_->GetTargetY();
      EXPECT_TRUE(x >= 0.0f && x <= kMapWidth && y >= 0.0f && y <= kMapWidth) << x << ", " << y;
      // The check above would also pass for a drag that stopped short inside the map. This one
      // demands that a coordinate equals the edge value exactly, so the limit has to set the
      // target to 0 or 4500 and not merely near it.
      EXPECT_TRUE(x == 0.0f || x == kMapWidth || y == 0.0f || y == kMapWidth) << x << ", " << y;
    }
  }
}

TEST_F(GalaxyViewTest, ScreenToMapAndWorldToScreenAgreeWithinHalfAPixel) {
  // The whole screen, then a window that does not start at the screen's
  // corner (the pick ray counts from the viewport's corner).
  const RECT windows[] = {{0, 0, 1024, 768}, {100, 50, 900, 650}};
  for (const RECT& window : windows) {
    view_->SetPosition(window.left, window.top);
    view_->SetSize(window.right - window.left, window.bottom - window.top);
    Settle(view_);
    // The probes count half extents: 0 is the first pixel, 1 the middle, 2 the last. With w - 1 in
    // the formula the last stays inside the window: for the second window x is 100, 499 and 899,
    // where using w would give 900, just outside.
    const int probes[][2] = {{0, 0}, {1, 0}, {2, 1}, {1, 2}, {2, 2}};
    const int w = window.right - window.left;
    const int h = window.bottom - window.top;
    for (const auto& probe : probes) {
      const int px = window.left + probe[0] * (w - 1) / 2;
      const int py = window.top + probe[1] * (h - 1) / 2;
      D3DXVECTOR3 point;
      // The assertion stops the test because the point has no defined value when the ray misses
      // the map. A hit lies in the map's plane, which is why z must be exactly 0.
      ASSERT_TRUE(view_->ScreenToMap(&point, px, py)) << px << ", " << py;
      EXPECT_EQ(point.z, 0.0f);
      // The way back needs only x and y. Half a pixel is the most the round trip may lose, since
      // beyond that a click would be attributed to the neighbouring pixel.
      const D3DXVECTOR2 back = view_->WorldToScreen(point.x, point.y);
      EXPECT_NEAR(back.x, px, 0.5) << px << ", " << py;
      EXPECT_NEAR(back.y, py, 0.5) << px << ", " << py;
    }
  }
}

TEST_F(GalaxyViewTest, ZeroSizeWindowKeepsThePreviousViewport) {
  view_->SetSize(800, 600);
  const D3DVIEWPORT9 before = view_->m_viewport;
  // The window base makes a zero side as long as the other one, so only
  // these reach the view with no area.
  view_->SetSize(0, 0);
  // One negative side is enough to leave no area, even though the other is valid. The size must be
  // refused as a whole: taking over the 600 alone would go unnoticed here, but taking over the
  // width would not.
  view_->SetSize(-10, 600);
  const D3DVIEWPORT9 after = view_->m_viewport;
  // Comparing bytes is sound for this structure: four DWORDs and two floats, with no padding
  // between them whose content could differ.
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  // The camera keeps a viewport of its own, from which the picking rays are made, so it is checked
  // separately from the view's.
  D3DVIEWPORT9 camera{};
  camera_->GetViewport(&camera);
  EXPECT_EQ(camera.Width, 800u);
  EXPECT_EQ(camera.Height, 600u);
  // Picking still works: no NaN reached the projection.
  D3DXVECTOR3 point;
  EXPECT_TRUE(view_->ScreenToMap(&point, 400, 300));
  EXPECT_FALSE(std::isnan(point.x) || std::isnan(point.y));
}

// Ships A and B are the corners of the box, and Unseen on tile (15, 12) is exactly midway between
// them, so only its owner and the unseen tile can keep it out. Outside lies well beyond the box.
TEST_F(GalaxyViewTest, SelectionRectangleDrawnEitherWaySelectsTheSameShips) {
  LookAtWholeMap();
  classStarShip* a = world_.Ship(world_.scout, 10, 10, 0, "A");
  classStarShip* b = world_.Ship(world_.scout, 20, 14, 0, "B");
  classStarShip* outside = world_.Ship(world_.scout, 40, 40, 0, "Outside");
  // A foreign ship inside the box on a tile the player has not seen.
  classStarShip* unseen = world_.Ship(world_.scout, 15, 12, 1, "Unseen");
  // Taken from the ships' own positions instead of from tile centres, because the corners have to
  // match exactly what the selection later projects for the same ships.
  const D3DXVECTOR2 pa = view_->WorldToScreen(a->GetPosition().x, a->GetPosition().y);
  const D3DXVECTOR2 pb = view_->WorldToScreen(b->GetPosition().x, b->GetPosition().y);
  // The box's corners lie exactly on A and B: bounds count as inside.
  const D3DXVECTOR2 corner1(std::fmin(pa.x, pb.x), std::fmin(pa.y, pb.y));
  const D3DXVECTOR2 corner2(std::fmax(pa.x, pb.x), std::fmax(pa.y, pb.y));
  // The three ways are top left to bottom right, the reverse, and bottom left to top right. In the
  // last two the start is not the smallest corner, so the rectangle has to be put in order before
  // ships are tested against it.
  const struct {
    D3DXVECTOR2 from, to;
  } ways[] = {{corner1, corner2}, {corner2, corner1}, {{corner1.x, corner2.y}, {corner2.x, corner1.y}}};
  for (const auto& way : ways) {
    // Selected anew before every round, to show that a new rectangle replaces the old selection
    // and does not just add to it.
    outside->SetSelected(true);
    view_->BeginSelection(way.from.x, way.from.y);
    view_->SetSelectionCorner(way.to.x, way.to.y);
    view_->SelectShipsInRectangle();
    std::set<std::string> selected;
    for (classStarShip* ship : {a, b, outside, unseen})
      if (ship->IsSelected()) selected.insert(ship->GetName());
    EXPECT_EQ(selected, (std::set<std::string>{"A", "B"}));
  }
}

TEST_F(GalaxyViewTest, OpenObjectAtPointOpensTheWindowForOwnerAndIntelligence) {
  LookAtWholeMap();
  world_.World().AddEmpire(0);
  world_.World().AddEmpire(1);
  world_.World().AddEmpire(2);
  classCivilization* local = world_.Galaxy().GetCivilization(0);
  // The two levels lie on either side of what the view asks for. Level 4 on empire 1 opens both
  // its starbase and its planet; level 2 on empire 2 is too low for either, and the tips name the
  // level needed: 4 for a starbase, 3 for a planet.
  local->Espionage().m_EspionageLevel[1] = 4;
  local->Espionage().m_EspionageLevel[2] = 2;
  world_.Ship(world_.scout, 3, 3, 0, "Own");
  // The fleet and its member stand on the same tile. The click has to open the fleet's manager,
  // not the details of the ship inside it.
  world_.Fleet(5, 3, 0, 1, {world_.Ship(world_.scout, 5, 3, 0, "Member")});
  world_.Ship(world_.scout, 7, 3, 1, "Foreign");
  classStarShip* knownBase = world_.Starbase(1, 9, 3, 1);
  classStarShip* unknownBase = world_.Starbase(1, 11, 3, 2);
  knownBase->SetName("KnownBase");
  unknownBase->SetName("UnknownBase");
  classPlanet* ownPlanet = world_.World().AddPlanet(3, 20, 0);
  classPlanet* knownPlanet = world_.World().AddPlanet(5, 20, 1);
  world_.World().AddPlanet(7, 20, 2);
  world_.World().AddPlanet(9, 20, 20);  // a minor empire's
  world_.World().AddPlanet(30, 30, 1);  // on a tile never seen
  ownPlanet->SetName("OwnWorld");
  knownPlanet->SetName("KnownWorld");
  const LONG seen[][2] = {{7, 3}, {9, 3}, {11, 3}, {5, 20}, {7, 20}, {9, 20}, {13, 13}};
  // The tiles of the player's own ship, fleet and planet are not in this list, yet those objects
  // still open. Tile (30, 30) is left out so that the planet there goes unnoticed, and (13, 13) is
  // seen but holds nothing.
  for (const auto& tile : seen) See(tile[0], tile[1]);

  // The answer says whether something was hit, not whether a window opened. The player's planet
  // with the planet screen already showing, and the minor empire's planet, both give 1 with no
  // call; an empty or unexplored tile gives 0.
  struct Case {
    LONG col, row;
    bool planetScreenHidden;
    LONG answer;
    const char* call;  // null: nothing opened
  } cases[] = {
      {3, 3, true, 1, "ship details Own"},
      {5, 3, true, 1, "fleet manager Fleet"},
      {7, 3, true, 1, "ship report Foreign"},
      {9, 3, true, 1, "ship details KnownBase"},
      {11, 3, true, 1, "espionage tip 4"},
      {3, 20, true, 1, "planet screen OwnWorld"},
      {3, 20, false, 1, nullptr},
      {5, 20, true, 1, "planet screen KnownWorld"},
      {7, 20, true, 1, "espionage tip 3"},
      {9, 20, true, 1, nullptr},   // a minor empire's planet
      {30, 30, true, 0, nullptr},  // unexplored: the planet there is not seen
      {13, 13, true, 0, nullptr},  // seen and empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.col << ", " << c.row);
    commands_.calls.clear();
    commands_.planetScreenHidden = c.planetScreenHidden;
    const POINT p = PixelOf(c.col, c.row);
    EXPECT_EQ(view_->OpenObjectAtPoint(p.x, p.y), c.answer);
    if (c.call == nullptr) {
      // Reading front() is allowed here although the list should be empty: the text after the
      // assertion is evaluated only when the assertion fails, and then there is at least one
      // entry.
      EXPECT_TRUE(commands_.calls.empty()) << commands_.calls.front();
    } else {
      EXPECT_EQ(commands_.calls, std::vector<std::string>{c.call});
    }
  }
  // The double click reaches it through the window's messages.
  commands_.calls.clear();
  const POINT p = PixelOf(3, 3);
  // The view starts at (0, 0), so a pixel in the window and a pixel on the screen are the same,
  // and the point from PixelOf can go into the message unchanged.
  EXPECT_EQ(view_->OnMessage(view_, MWinMessage(MWIN_MSG_LDOUBLECLICK, view_->id), 0, MWinPoint(p.x, p.y)),
            1);
  EXPECT_EQ(commands_.calls, std::vector<std::string>{"ship details Own"});
}

TEST_F(GalaxyViewTest, ViewChangeSendsTheCornersAndTheVisibleRectangle) {
  LookAtWholeMap();
  // Laying out the view or moving the camera may already have sent notifications. Counting from
  // zero here ties the single one expected to the call that follows.
  commands_.viewChanges = 0;
  view_->UpdateVisibleMapArea();
  ASSERT_EQ(commands_.viewChanges, 1);
  // Seen from straight above, the corners are the screen's corners.
  D3DXVECTOR3 topLeft;
  ASSERT_TRUE(view_->ScreenToMap(&topLeft, 0, 0));
  EXPECT_NEAR(commands_.lastCorners[0].x, topLeft.x, 0.01);
  EXPECT_NEAR(commands_.lastCorners[0].y, topLeft.y, 0.01);
  LONG maxY = 0, minY = 0, minX = 0, maxX = 0;
  // The mapper fills its arguments as top, bottom, left, right, while the screen is told left,
  // top, right, bottom. The variables are put into the second order for the comparison, so a
  // swapped pair in either place would show.
  world_.World().Mapper().GetViewRect(maxY, minY, minX, maxX);
  EXPECT_EQ((std::vector<LONG>{minX, maxY, maxX, minY}),
            (std::vector<LONG>{commands_.area[0], commands_.area[1], commands_.area[2], commands_.area[3]}));
  EXPECT_LT(minX, 0);  // the whole map and some space around it
  EXPECT_GT(maxX, static_cast<LONG>(kMapWidth));
}

TEST_F(GalaxyViewTest, RangeBordersFollowTheSelectedShip) {
  world_.World().AddEmpire(0);
  classStarShip* ship = world_.Ship(world_.scout, 5, 5, 0, "Ranger");
  world_.Galaxy().Units().SetSelectedShip(ship);
  // The selection alone does not touch the fog; the borders have to be recomputed after it. All
  // nine fog nodes must take part, also those far from the ship, which stands in sector (0, 0).
  view_->UpdateRangeBorders();
  for (const auto& column : view_->m_fogGraphics)
    for (const CFOWGraphic* fog : column) EXPECT_TRUE(fog->DrawsBorders());
  world_.Galaxy().Units().SetSelectedShip(nullptr);
  // After the deselection it is the general fog update that runs, not UpdateRangeBorders. It too
  // has to look at the current selection and switch the borders off.
  view_->UpdateAllFog(-1, -1, -1, -1);
  for (const auto& column : view_->m_fogGraphics)
    for (const CFOWGraphic* fog : column) EXPECT_FALSE(fog->DrawsBorders());
}

TEST_F(GalaxyViewTest, MapNotificationsBuildPlaceHideAndRemoveAnObjectsNode) {
  // A second view with its own tree next to the fixture's, because the ship factory is replaced.
  // It shares the world and the device, so it has to be deleted within the test, before TearDown
  // counts references.
  auto* view = new ShipNodeView(nullptr);
  classStarShip* own = world_.Ship(world_.scout, 20, 5, 0, "Own");
  classStarShip* unseen = world_.Ship(world_.scout, 21, 5, 1, "Unseen");
  // The internal name links an object to its node: the view looks for a node of that name. The
  // bare nodes of the factory have none, so it is the view that must put the name on them.
  own->SetInternalName("Ship1");
  unseen->SetInternalName("Ship2");
  auto notify = [&](DWORD message, classStarShip* ship) {
    // The message carries the object as an index and a kind, not as a pointer; the view looks it
    // up in the galaxy again.
    return view->OnMapMessage(MWinMessage(message, view->id), static_cast<WPARAM>(ship->GetIndex()),
                              OBJECT_KIND_SHIP);
  };
  auto cellOf = [&](std::size_t i, std::size_t j) {
    return static_cast<ISceneNode*>(view->m_sectorCells[i][j]);
  };
  // Before a galaxy is laid out nothing is built.
  EXPECT_EQ(notify(MAP_MSG_REBUILD, own), 1);
  EXPECT_EQ(view->built, 0);

  CQuadTreeNode* partition = nullptr;
  LayOut(view, partition);
  EXPECT_EQ(notify(MAP_MSG_REBUILD, own), 1);
  EXPECT_EQ(notify(MAP_MSG_REBUILD, unseen), 1);
  ISceneNode* node = nullptr;
  ISceneNode* container = nullptr;
  ASSERT_TRUE(view->FindObjectGraphic(own, &node, &container));
  EXPECT_EQ(container, cellOf(1, 0));
  D3DXMATRIX local;
  node->GetLocalMatrix(&local);
  // Node positions are relative to the sector: 2050 less the sector's origin of 1500 is 550. The
  // map's second coordinate ends up in the scene's z, hence _43; row 5 lies in sector 0, so
  // nothing is taken off there.
  EXPECT_FLOAT_EQ(local._41, 2050.0f - 1500.0f);
  EXPECT_FLOAT_EQ(local._43, 550.0f);
  EXPECT_FALSE(node->IsHidden());
  ISceneNode* foreign = nullptr;
  ASSERT_TRUE(view->FindObjectGraphic(unseen, &foreign, nullptr));
  // A ship out of the player's sight still gets its node and only the hidden flag differs. Code
  // that finds a node must therefore not conclude that the player may see the object.
  EXPECT_TRUE(foreign->IsHidden());  // on a tile the player has not seen

  notify(MAP_MSG_HIDE, own);
  EXPECT_TRUE(node->IsHidden());
  notify(MAP_MSG_SHOW, own);
  EXPECT_FALSE(node->IsHidden());
  // Moved into another sector: the node follows into that sector's node.
  own->SetTilePosition(40, 40);
  // SetTilePosition changes only the ship; the node stays until this message arrives. Tile 40 lies
  // in sector 2 on both axes, so the node has to change its parent as well as its position.
  notify(MAP_MSG_POSITION, own);
  ASSERT_TRUE(view->FindObjectGraphic(own, &node, &container));
  EXPECT_EQ(container, cellOf(2, 2));
  EXPECT_EQ(node->GetParent(), cellOf(2, 2));
  notify(MAP_MSG_DESTROYED, own);
  EXPECT_FALSE(view->FindObjectGraphic(own, &node, &container));
  // Two nodes for two ships: hiding, showing and the move to another sector all kept the existing
  // node instead of building a new one.
  EXPECT_EQ(view->built, 2);
  // DeleteView takes a reference to a C3DWindow pointer, which a ShipNodeView pointer cannot be
  // bound to. The copy makes the call possible; view itself keeps its old value and must not be
  // used afterwards.
  C3DWindow* window = view;
  DeleteView(window, partition);
}

// A ship's move reaches the view before its node follows it: the node is
// found wherever it still is, in a sector next to the ship's or anywhere
// else, as the root's search finds it.
TEST_F(GalaxyViewTest, AMovedShipsNodeIsFoundBeforeItFollows) {
  auto* view = new ShipNodeView(nullptr);
  CQuadTreeNode* partition = nullptr;
  LayOut(view, partition);
  classStarShip* ship = world_.Ship(world_.scout, 20, 20, 0, "Mover");
  ship->SetInternalName("Ship7");
  view->OnMapMessage(MWinMessage(MAP_MSG_REBUILD, view->id), static_cast<WPARAM>(ship->GetIndex()),
                     OBJECT_KIND_SHIP);
  ISceneNode* node = nullptr;
  ISceneNode* container = nullptr;
  ASSERT_TRUE(view->FindObjectGraphic(ship, &node, &container));
  ASSERT_EQ(container, view->m_sectorCells[1][1]);
  // Tile 20 is in sector 1. The cases put the ship in sectors (2, 1), (2, 2) and (0, 0), and in
  // the last one at column 50, which is sector 3 and past the grid's end, so there the ship's own
  // sector has no node to start the search from.
  const struct {
    LONG col, row;
    const char* where;
  } cases[] = {{31, 20, "the next sector"},
               {30, 30, "the sector across a corner"},
               {5, 5, "the sector across a corner the other way"},
               {50, 20, "two sectors on"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    // No position message follows, so the node still hangs in sector (1, 1) while the ship already
    // reports another place.
    ship->SetTilePosition(c.col, c.row);
    ISceneNode* found = nullptr;
    ISceneNode* searched = nullptr;
    ASSERT_TRUE(view->FindObjectGraphic(ship, &found, &searched));
    EXPECT_EQ(found, node);
    EXPECT_EQ(found, view->m_pScene->GetRoot()->FindNode("Ship7"));
    // When the node is not in the ship's own sector the container reported is the scene's root,
    // not the cell it really hangs in. Callers that need the true parent have to ask the node.
    EXPECT_EQ(searched, view->m_pScene->GetRoot());
    ship->SetTilePosition(20, 20);
  }
  C3DWindow* window = view;
  DeleteView(window, partition);
}

TEST_F(GalaxyViewTest, LostDeviceFreesTheScenesResourcesAndResetBringsThemBack) {
  view_->Show();
  const UINT before = device_->LiveResources();
  // The two calls run back to back and are compared afterwards. Fewer resources in between show
  // that the loss really released some; the same number at the end shows that none was left out or
  // created twice.
  EXPECT_EQ(view_->OnLostDevice(), S_OK);
  const UINT lost = device_->LiveResources();
  EXPECT_EQ(view_->OnResetDevice(device_), S_OK);
  EXPECT_LT(lost, before);
  EXPECT_EQ(device_->LiveResources(), before);
  EXPECT_EQ(view_->Render(device_, nullptr), S_OK);
}

TEST_F(GalaxyViewTest, QueuesRecomputeFleetsAndAskForRebuildsOnTheTick) {
  classStarShip* ship = world_.Ship(world_.scout, 5, 5, 0, "Queued");
  view_->QueueGraphicRebuild(ship);
  // Empties the record of messages so that what is found after the tick was sent by the tick. The
  // queued ship must survive this, since it waits in the view and not in the record.
  world_.World().Ui().Clear();
  view_->OnMessage(view_, MWinMessage(MWIN_MSG_TICK, view_->id), 16, 0);
  // The tick does not rebuild the graphic on the spot. It posts exactly one request, which comes
  // back to the view as an ordinary rebuild message.
  EXPECT_EQ(world_.World().Ui().MessagesFor(ship), std::vector<DWORD>{MAP_MSG_REBUILD});
  // The closed list was emptied: a second tick asks for nothing.
  world_.World().Ui().Clear();
  view_->OnMessage(view_, MWinMessage(MWIN_MSG_TICK, view_->id), 16, 0);
  EXPECT_TRUE(world_.World().Ui().MessagesFor(ship).empty());
}

TEST_F(GalaxyViewTest, AFrameDrawsOnlyFromTheDisplayStream) {
  auto* node = new RandomDrawingNode();
  // This reference belongs to the test and AddChild takes another, so the node can still be read
  // after the frame and is given up at the end.
  node->AddRef();
  view_->m_pScene->GetRoot()->AddChild(node);
  view_->Show();
  plat::crt_srand(4242);
  // Both states are read after all set-up and just before the frame, so that only the update and
  // the render below can account for a difference.
  const unsigned int rules = plat::crt_get_state();
  const unsigned int display = g_DisplayRandom.state;
  view_->UpdateMap(0.05f);
  EXPECT_EQ(view_->Render(device_, nullptr), S_OK);
  EXPECT_EQ(plat::crt_get_state(), rules);
  // Without this the unchanged state above would prove nothing: the node might never have run. A
  // sum other than 0 shows that it did draw numbers while the thread's own state came out as it
  // went in.
  EXPECT_NE(node->draws, 0);
  EXPECT_NE(g_DisplayRandom.state, display);  // the display stream moved instead
  node->Release();
}

TEST_F(GalaxyViewTest, TwoViewsFromOneDisplaySeedDrawTheSameStarBox) {
  auto starBytes = [](C3DWindow* view) { return graphics_test::StarBytes(view->m_pStarbox); };
  const unsigned int rules = plat::crt_get_state();
  // Seeded again before the second view too, since making the first one moves the stream on.
  // Different stars in spite of equal seeds would mean that some other source has a part in them.
  g_DisplayRandom.Seed(5);
  auto* first = new C3DWindow(nullptr);
  const auto firstStars = starBytes(first);
  g_DisplayRandom.Seed(5);
  auto* second = new C3DWindow(nullptr);
  const auto secondStars = starBytes(second);
  // Two empty star lists would be equal as well, so the comparison only counts once there are
  // stars.
  ASSERT_FALSE(firstStars.empty());
  EXPECT_EQ(firstStars, secondStars);
  EXPECT_EQ(plat::crt_get_state(), rules);
  delete first;
  delete second;
}

// A window tree deleted from its root deletes the view's children (the poly
// counter among them) before the view: the view must not delete the counter
// again. Deleted on its own, the view still takes its counter with it.
TEST_F(GalaxyViewTest, AViewDeletedWithItsTreeDeletesItsCounterOnce) {
  auto* root = new MWin(nullptr);
  root->SetSize(1024, 768);
  // The pointer is not kept because the parent window takes the view over. From here on only the
  // root may delete it.
  new C3DWindow(root);
  root->DeleteChildren();
  EXPECT_EQ(root->ChildCount(), 0);
  delete root;
  auto* alone = new C3DWindow(nullptr);
  // Even without a parent the view has brought child windows of its own, which its deletion has to
  // take along.
  EXPECT_GT(alone->ChildCount(), 0);
  delete alone;
}

// ---- Map-object graphics

// The gfx folder's textures, registered as the game registers them.
void RegisterGfx() {
  // Needs a view to exist already, since it is the scene that brings up the resource manager the
  // files are registered with. The folder set here becomes the start of the paths; the patterns
  // cover textures, models and effects.
  ResourceManagerSetBaseDirectory("Gfx");
  for (const char* pattern : {"*.png", "*.x", "*.fx"}) ResourceManagerRegisterFiles(QV_GFX_FOLDER, pattern);
}

// A star type with the generator's yellow star for the fixture's stars.
void AddYellowStarType(classGalaxy& galaxy) {
  StarType* type = galaxy.Techs().AddStarType("Yellow");
  type->m_Type = 0;
  std::strcpy(type->m_Texture, "Star_Yellow.png");
  std::strcpy(type->m_Halo, "Halo_Yellow.png");
}

TEST_F(GalaxyViewTest, StarsAndPlanetsAreBuiltInTheirSectorAndFoundAgain) {
  RegisterGfx();
  AddYellowStarType(world_.Galaxy());
  classStar* star = world_.World().AddStar(22, 37);  // sector (1, 2), tile (7, 7)
  star->m_fSize = 0.05f;
  star->SetOrbitScale(40.0f);
  classPlanet* planet = world_.World().AddPlanet(24, 37, -1);
  // The link between the two is set by hand in both directions: the planet names its star, and the
  // star lists the planet in its first slot. The moon's name below needs the star's tile.
  planet->m_lStarIndex = star->GetIndex();
  star->m_PlanetIndices[0] = planet->GetIndex();
  planet->m_lPlanetClass = 5;
  planet->m_fSize = 12.0f;
  planet->m_lMoon = 1;
  planet->m_lMoonVariant = 2;
  ASSERT_STREQ(star->GetTextureName(), "Star_Yellow.png");
  ASSERT_EQ(g_pGalaxy->Objects().GetObjectByKind(OBJECT_KIND_STAR, star->GetIndex()), star);
  for (QVObject* object : {static_cast<QVObject*>(star), static_cast<QVObject*>(planet)}) {
    SCOPED_TRACE(object->GetKind());
    view_->OnMapMessage(MWinMessage(MAP_MSG_REBUILD, view_->id), static_cast<WPARAM>(object->GetIndex()),
                        static_cast<LPARAM>(object->GetKind()));
    ISceneNode* node = nullptr;
    ISceneNode* container = nullptr;
    ASSERT_TRUE(view_->FindObjectGraphic(object, &node, &container));
    EXPECT_EQ(container, view_->m_sectorCells[1][2]);
    EXPECT_EQ(node->GetParent(), container);
    D3DXMATRIX local;
    node->GetLocalMatrix(&local);
    // The star on local tile 7 stands at 7 × 100 + 50 = 750. The planet is on column 24, local
    // tile 9, so it stands 200 further along at 950. Both share row 37, local tile 7.
    EXPECT_FLOAT_EQ(local._41, 750.0f - (object == planet ? -200.0f : 0.0f));
    EXPECT_FLOAT_EQ(local._43, 750.0f);
  }
  // The name is made of the sector and the tile within it: (22, 37) is sector 1.2, tile 7.7. It
  // changes with the place, unlike the names of ships, which are given from outside.
  EXPECT_EQ(star->GetInternalName(), "Star_1.2.7.7");
  // The moon hangs under the planet's node, named after its cell and star.
  ISceneNode* planetNode = nullptr;
  ASSERT_TRUE(view_->FindObjectGraphic(planet, &planetNode, nullptr));
  // Here the sector's two numbers stand the other way round than in the star's name: 2.1 for
  // sector (1, 2), then the planet's tile 9.7, then the star's tile in brackets. Code that builds
  // or takes apart these names has to keep that difference.
  EXPECT_NE(planetNode->FindChild("Satellite_2.1.9.7_HS[7.7]"), nullptr);
  EXPECT_EQ(planet->GetMoonNodeName(), "Satellite_2.1.9.7_HS[7.7]");
  EXPECT_EQ(planet->m_ThumbnailName, "Thumbnails\\.\\gfx\\planets\\Class_5.png");
  // A rebuild replaces the node rather than adding a second one.
  const int children = view_->m_sectorCells[1][2]->GetChildCount();
  view_->OnMapMessage(MWinMessage(MAP_MSG_REBUILD, view_->id), static_cast<WPARAM>(planet->GetIndex()),
                      OBJECT_KIND_PLANET);
  EXPECT_EQ(view_->m_sectorCells[1][2]->GetChildCount(), children);
}

TEST_F(GalaxyViewTest, CellOperationsRefuseTilesAndValuesOutsideTheirRange) {
  RegisterGfx();
  const float white[4] = {1, 1, 1, 1};
  const float look[4] = {0.5f, 0.5f, 0.5f, 0.0f};
  auto star = [&](LONG row, LONG column, LONG tx, LONG ty, float size, float brightness,
                  const char* texture) {
    return view_->CreateStarNodeInCell(row, column, tx, ty, size, brightness, texture, "Halo_Yellow.png",
                                       white, look, false);
  };
  auto planet = [&](LONG tx, LONG ty, float size, const char* file, LONG starTx) {
    return view_->CreatePlanetNodeInCell(0, 0, tx, ty, 0.05f, size, nullptr, file, 0, 5, starTx, 0, false);
  };
  auto moon = [&](LONG tx, const char* texture, LONG starTx) {
    return view_->CreateMoonNodeInCell(0, 0, tx, 0, texture, 2.0f, 20.0f, 40.0f, starTx, 0, false);
  };
  auto ring = [&](LONG tx, const char* texture, LONG starTx) {
    return view_->CreateRingNodeInCell(0, 0, tx, 0, texture, 2.0f, 20.0f, 40.0f, starTx, 0, false);
  };
  // All the calls run while this table is filled, before the loop looks at any result. What they
  // might have left on the map is therefore checked after the loop.
  struct Case {
    const char* what;
    ISceneNode* node;
  } refused[] = {
      {"star on tile 15", star(0, 0, 15, 0, 0.1f, 40, "Star_Yellow.png")},
      {"star on tile -1", star(0, 0, 0, -1, 0.1f, 40, "Star_Yellow.png")},
      {"star beyond the grid", star(3, 0, 0, 0, 0.1f, 40, "Star_Yellow.png")},
      {"star in a negative row", star(-1, 0, 0, 0, 0.1f, 40, "Star_Yellow.png")},
      {"star with a negative size", star(0, 0, 0, 0, -0.1f, 40, "Star_Yellow.png")},
      {"star below brightness 1", star(0, 0, 0, 0, 0.1f, 0.5f, "Star_Yellow.png")},
      {"star without texture", star(0, 0, 0, 0, 0.1f, 40, nullptr)},
      {"planet on tile 15", planet(15, 0, 10, "Class_5.png", 0)},
      {"planet below size 1", planet(1, 0, 0.5f, "Class_5.png", 0)},
      {"planet without texture", planet(1, 0, 10, "", 0)},
      {"planet with its star on tile 15", planet(1, 0, 10, "Class_5.png", 15)},
      {"moon on tile 15", moon(15, "M01.png", 0)},
      {"moon without texture", moon(1, "", 0)},
      {"moon with its star on tile 15", moon(1, "M01.png", 15)},
      {"ring on tile 15", ring(15, "R01.png", 0)},
      {"ring without texture", ring(1, "", 0)},
  };
  for (const Case& c : refused) EXPECT_EQ(c.node, nullptr) << c.what;
  // Three of the refused stars, those with a bad size, brightness or texture, were meant for
  // exactly this tile. A refusal that came after the node had been attached would leave it here.
  EXPECT_EQ(view_->m_sectorCells[0][0]->FindChild("Star_0.0.0.0"), nullptr);
  // The same calls with values inside their ranges place their nodes.
  EXPECT_NE(star(0, 0, 14, 14, 0.0f, 1.0f, "Star_Yellow.png"), nullptr);
  // These are the limits themselves: tile 14, size 1 and the star on tile 14 for a planet, and
  // above it size 0 and brightness 1 for a star. A comparison that is off by one would refuse
  // them.
  EXPECT_NE(planet(14, 0, 1.0f, "Class_5.png", 14), nullptr);
  EXPECT_NE(moon(1, "M01.png", 0), nullptr);
  EXPECT_NE(ring(2, "R01.png", 0), nullptr);
}

TEST_F(GalaxyViewTest, TheSkipFlagLeavesTheNodeOffTheMapWithTheCaller) {
  RegisterGfx();
  const int before = view_->m_sectorCells[0][0]->GetChildCount();
  ISceneNode* node =
      view_->CreatePlanetNodeInCell(0, 0, 3, 3, 0.05f, 10.0f, nullptr, "Class_5.png", 0, 5, 2, 2, true);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetParent(), nullptr);
  EXPECT_EQ(view_->m_sectorCells[0][0]->GetChildCount(), before);
  // The count falling to 0 shows that the caller held the only reference. Code that passes the
  // skip flag has to release the node, or it leaks.
  EXPECT_EQ(node->Release(), 0u);
}

TEST_F(GalaxyViewTest, PlanetTexturesFallBackByClass) {
  classPlanet* planet = world_.World().AddPlanet(1, 1, -1);
  // Changes one planet between calls. The planet's own texture name wins over the class; an empty
  // one means that the class decides.
  auto path = [&](LONG planetClass, const char* own) {
    planet->m_lPlanetClass = planetClass;
    planet->m_Texture = own;
    return C3DWindow::PlanetTexturePath(planet);
  };
  // No class texture is registered yet: each class has its stand-in.
  struct Case {
    LONG planetClass;
    const char* own;
    std::string expected;
  } cases[] = {
      {22, "", ".\\gfx\\planets\\Class_27.png"}, {16, "", ".\\gfx\\planets\\earth.png"},
      {6, "", ".\\gfx\\planets\\saturnMap.png"}, {13, "", ".\\gfx\\planets\\mars.png"},
      {5, "Custom.png", "Custom.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(path(c.planetClass, c.own), c.expected) << c.planetClass;
  RegisterGfx();
  EXPECT_EQ(path(22, ""), ".\\gfx\\planets\\Class_22.png");
}

TEST_F(GalaxyViewTest, DisplayAccessorsKeepWhatTheViewShows) {
  classPlanet* planet = world_.World().AddPlanet(1, 1, -1);
  classStarShip* ship = world_.World().AddShip(1, 1, 0);
  planet->m_OrbitSlots[9] = ship;
  // There are ten orbit slots, 0 to 9. An index just outside on either side gives null, as an
  // empty slot does, so the caller cannot tell the two apart.
  struct Case {
    LONG slot;
    classStarShip* expected;
  } slots[] = {{-1, nullptr}, {0, nullptr}, {9, ship}, {10, nullptr}};
  for (const Case& c : slots) EXPECT_EQ(planet->GetOrbitingShip(c.slot), c.expected) << c.slot;
  planet->m_OrbitSlots[9] = nullptr;
  // A name of 150 characters is cut to the first 100 without an error. Two longer names that
  // differ only after that point would become the same.
  planet->SetRingNodeName(std::string(150, 'r').c_str());
  EXPECT_EQ(planet->GetRingNodeName(), std::string(100, 'r'));
  planet->SetRingNodeName(nullptr);
  EXPECT_TRUE(planet->GetRingNodeName().empty());
  ship->SetMapLabelText("3.0 turns");
  EXPECT_EQ(ship->GetMapLabelText(), "3.0 turns");
  ship->SetMapLabelText(nullptr);
  EXPECT_TRUE(ship->GetMapLabelText().empty());
}

// Null both for a node of another type and for a null node, so a failed factory call and an
// unwrapped model look alike here. Tests that expect a bare model check first that there is a
// node.
COverlayWrapper* AsWrapper(ISceneNode* node) { return dynamic_cast<COverlayWrapper*>(node); }

TEST_F(GalaxyViewTest, MapObjectsAreWrappedWithTheirIconsAndLabels) {
  RegisterGfx();
  classGalaxy& galaxy = world_.Galaxy();
  classAnomalyType* tinted = galaxy.Registries().GetOrCreateAnomalyType("Tinted");
  tinted->m_Model = "2";
  tinted->m_lClass = 8;
  classAnomalyType* plain = galaxy.Registries().GetOrCreateAnomalyType("Plain");
  plain->m_Model = "1";
  auto anomaly = [&](classAnomalyType* type, LONG col, LONG row) {
    // Place enters the object in the world, but ownership stays with the test, which is why it
    // goes straight into a unique_ptr.
    auto* made = world_.World().Place(new classAnomaly(), col, row);
    made->m_lType = type->m_lNumber;
    made->SetName("Rift");
    return std::unique_ptr<classAnomaly>(made);
  };
  auto yellowRift = anomaly(tinted, 2, 2);
  auto greyRift = anomaly(plain, 3, 2);
  std::unique_ptr<CAsteroidField> field(world_.World().Place(new CAsteroidField(), 20, 35));
  field->SetSize(7);
  field->SetRandomSeed(12345);
  classRallyPoint* rally = world_.World().AddRallyPoint(40, 3, 0);

  const D3DXCOLOR white(1, 1, 1, 1);
  // Only the blue part of the colour is compared below, which is enough: the yellow tint of the
  // class 8 anomaly and white are both 1 in red and green and differ in blue, 128/255 against 1.
  struct Case {
    const char* what;
    ISceneNode* made;
    QVObject* object;
    const char* icon;
    D3DXCOLOR colour;
    std::string label;
    ISceneNode* cell;
  } cases[] = {
      {"yellow anomaly", view_->CreateAnomalyGraphic(yellowRift.get(), false), yellowRift.get(),
       "Overlays\\Anomaly_16.png", D3DXCOLOR(1, 1, 128.0f / 255.0f, 1), "", view_->m_sectorCells[0][0]},
      {"anomaly", view_->CreateAnomalyGraphic(greyRift.get(), false), greyRift.get(),
       "Overlays\\Anomaly_16.png", white, "", view_->m_sectorCells[0][0]},
      {"asteroid field", view_->CreateAsteroidFieldGraphic(field.get(), false), field.get(),
       "Overlays\\AsteroidField_16.png", white, "", view_->m_sectorCells[1][2]},
      {"rally point", view_->CreateRallyPointGraphic(rally, false), rally, "Overlays\\RallyPoint_16.png",
       white, rally->GetName(), view_->m_sectorCells[2][0]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    COverlayWrapper* wrapper = AsWrapper(c.made);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->GetParent(), c.cell);
    EXPECT_EQ(wrapper->IconName(), c.icon);
    EXPECT_FLOAT_EQ(wrapper->IconSize(), 16.0f);
    EXPECT_FLOAT_EQ(wrapper->IconColour().b, c.colour.b);
    EXPECT_EQ(wrapper->Label(), c.label);
    EXPECT_TRUE(wrapper->HasIconTexture());  // the icon's file was found
    // The wrapper answers for the object on the map.
    ISceneNode* found = nullptr;
    ASSERT_TRUE(view_->FindObjectGraphic(c.object, &found, nullptr));
    // What stands for the object on the map is the wrapper, not the model inside it. The model is
    // the wrapper's child and is reached through GetWrappedNode.
    EXPECT_EQ(found, c.made);
    ASSERT_NE(wrapper->GetWrappedNode(), nullptr);
    EXPECT_EQ(wrapper->GetWrappedNode()->GetParent(), wrapper);
  }
  EXPECT_EQ(yellowRift->GetInternalName(), "Anomaly_0.0.2.2");
  EXPECT_EQ(field->GetInternalName(), "AsteroidField_1.2.5.5");
  // A rally point is named after its index, while the anomaly and the asteroid field are named
  // after sector and tile: (20, 35) becomes 1.2.5.5.
  EXPECT_EQ(rally->GetInternalName(), "RallyPoint0");
  // A changed object's label becomes its name, except for asteroid fields.
  yellowRift->SetName("Renamed rift");
  EXPECT_EQ(view_->OnMapMessage(MWinMessage(MAP_MSG_CHANGED, view_->id), 0, OBJECT_KIND_RALLY_POINT), 1);
  // Called directly with the map node and the renamed object, because the label does not follow
  // the name by itself; it holds a copy of the old text until it is set.
  SetOverlayLabelToName(cases[0].made, yellowRift.get());
  EXPECT_EQ(AsWrapper(cases[0].made)->Label(), "Renamed rift");
  SetOverlayLabelToName(AsWrapper(cases[0].made)->GetWrappedNode(),
                        greyRift.get());  // not a wrapper: nothing
  EXPECT_EQ(AsWrapper(cases[0].made)->Label(), "Renamed rift");
}

TEST_F(GalaxyViewTest, ResourcesTakeTheirTypesColour) {
  RegisterGfx();
  std::unique_ptr<classResource> resource(world_.World().Place(new classResource(), 7, 7));
  ISceneNode* made = view_->CreateResourceGraphic(resource.get(), false);
  COverlayWrapper* wrapper = AsWrapper(made);
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->IconName(), "Overlays\\Resource_16.png");
  D3DXCOLOR expected;
  GetResourceTypeColor(resource->GetResourceType(), &expected);
  EXPECT_FLOAT_EQ(wrapper->IconColour().r, expected.r);
  EXPECT_FLOAT_EQ(wrapper->IconColour().g, expected.g);
  EXPECT_EQ(resource->GetInternalName(), "Resource_0_0.0.7.7");
  D3DXCOLOR military;
  GetResourceTypeColor(2, &military);
  EXPECT_EQ(military, D3DXCOLOR(1, 0, 0, 1));
  // The variable still holds red from the call before, so white shows that an unknown type writes
  // a colour of its own and does not leave the output as it was.
  GetResourceTypeColor(99, &military);
  EXPECT_EQ(military, D3DXCOLOR(1, 1, 1, 1));
}

TEST_F(GalaxyViewTest, AnotherPlayersRallyPointIsDrawnOnlyWhenAllIsRevealed) {
  RegisterGfx();
  world_.Empire(3);
  classRallyPoint* foreign = world_.World().AddRallyPoint(10, 10, 3);
  const int before = view_->m_sectorCells[0][0]->GetChildCount();
  // The refusal comes from the factory itself, so both a direct call and the rebuild message below
  // leave the cell without a node.
  EXPECT_EQ(view_->CreateRallyPointGraphic(foreign, false), nullptr);
  view_->OnMapMessage(MWinMessage(MAP_MSG_REBUILD, view_->id), static_cast<WPARAM>(foreign->GetIndex()),
                      OBJECT_KIND_RALLY_POINT);
  EXPECT_EQ(view_->m_sectorCells[0][0]->GetChildCount(), before);
  view_->SetShowAll(true);
  // Switching the flag on builds nothing by itself; the node appears with the next rebuild
  // message. It is also visible at once, although no one has marked tile (10, 10) as seen.
  view_->OnMapMessage(MWinMessage(MAP_MSG_REBUILD, view_->id), static_cast<WPARAM>(foreign->GetIndex()),
                      OBJECT_KIND_RALLY_POINT);
  ISceneNode* node = nullptr;
  ASSERT_TRUE(view_->FindObjectGraphic(foreign, &node, nullptr));
  EXPECT_EQ(node->GetParent(), view_->m_sectorCells[0][0]);
  EXPECT_FALSE(node->IsHidden());
}

TEST_F(GalaxyViewTest, WithTheSkipFlagAnObjectsNodeIsBareAndTheCallers) {
  RegisterGfx();
  classAnomalyType* type = world_.Galaxy().Registries().GetOrCreateAnomalyType("Plain");
  type->m_Model = "1";
  std::unique_ptr<classAnomaly> rift(world_.World().Place(new classAnomaly(), 2, 2));
  rift->m_lType = type->m_lNumber;
  std::unique_ptr<CAsteroidField> field(world_.World().Place(new CAsteroidField(), 4, 4));
  classRallyPoint* rally = world_.World().AddRallyPoint(6, 6, 0);
  const int before = view_->m_sectorCells[0][0]->GetChildCount();
  for (ISceneNode* node :
       {view_->CreateAnomalyGraphic(rift.get(), true), view_->CreateAsteroidFieldGraphic(field.get(), true),
        view_->CreateRallyPointGraphic(rally, true)}) {
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(AsWrapper(node), nullptr);
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_EQ(node->Release(), 0u);
  }
  EXPECT_EQ(view_->m_sectorCells[0][0]->GetChildCount(), before);
  // The internal name is what ties an object to its node on the map. A model made for the caller
  // alone must not set it, or later searches would look for a node that never joined the map.
  EXPECT_TRUE(rift->GetInternalName().empty());
  EXPECT_TRUE(field->GetInternalName().empty());
}

TEST_F(GalaxyViewTest, EveryPlacementRefusesTileFifteen) {
  RegisterGfx();
  // Each axis is tried past the end, together and alone, and the last case asks for a valid tile
  // in a sector that does not exist. Tiles up to 14 are accepted below.
  struct Case {
    const char* what;
    ISceneNode* node;
  } refused[] = {
      {"anomaly", view_->CreateAnomalyNodeInCell(0, 0, 15, 0, "1", false)},
      {"resource", view_->CreateResourceNodeInCell(0, 0, 0, 15, 1, false)},
      {"rally point", view_->CreateRallyPointNodeInCell(0, 0, 15, 15, 0xFFFFFFFFu, false)},
      {"asteroid field", view_->CreateAsteroidFieldNodeInCell(0, 0, 15, 0, 1, 1, 7, 1, false)},
      {"anomaly beyond the grid", view_->CreateAnomalyNodeInCell(0, 3, 1, 1, "1", false)},
  };
  for (const Case& c : refused) EXPECT_EQ(c.node, nullptr) << c.what;
  EXPECT_NE(view_->CreateAnomalyNodeInCell(0, 0, 14, 14, "1", false), nullptr);
  EXPECT_NE(view_->CreateResourceNodeInCell(0, 0, 14, 0, 1, false), nullptr);
  EXPECT_NE(view_->CreateRallyPointNodeInCell(0, 0, 0, 14, 0xFFFFFFFFu, false), nullptr);
  EXPECT_NE(view_->CreateAsteroidFieldNodeInCell(0, 0, 13, 13, 1, 1, 7, 1, false), nullptr);
}

// The planet screens' globe maker, counted.
int g_madeGlobes = 0;
// Ignores the surface and makes a real texture of the device, so that sharing can be tested by
// comparing pointers. The counter tells how often the view asked for a new one.
HRESULT MakeTestGlobe(IDirect3DDevice9* device, IPlanetSurface*, IDirect3DTexture9** out) {
  ++g_madeGlobes;
  return D3DXCreateTexture(device, 256, 128, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, out);
}

TEST_F(GalaxyViewTest, PlanetsOfOneDescriptionShareOneGlobeTexture) {
  RegisterGfx();
  // The counter and the maker set below are global and outlive the test, so one is reset at the
  // start and the other is taken out again at the end.
  g_madeGlobes = 0;
  SetPlanetSurfaceTextureMaker(&MakeTestGlobe);
  auto makePlanet = [&](LONG col) {
    classPlanet* planet = world_.World().AddPlanet(col, 4, -1);
    planet->SetPlanetClass(8);
    planet->m_fSize = 12.0f;
    return planet;
  };
  classPlanet* first = makePlanet(2);
  classPlanet* second = makePlanet(6);
  // Gives null when any step fails: no wrapper, or a wrapped node that is no globe. A gtest ASSERT
  // cannot be used in a function that returns a value, so a failure is only noted and the callers
  // check the pointer.
  auto globeOf = [&](classPlanet* planet) {
    ISceneNode* made = view_->CreatePlanetGraphic(planet, false, false, -1.0f);
    COverlayWrapper* wrapper = AsWrapper(made);
    EXPECT_NE(wrapper, nullptr);
    auto* globe = wrapper != nullptr ? dynamic_cast<CPlanetoidGraphic*>(wrapper->GetWrappedNode()) : nullptr;
    return globe != nullptr ? globe->SurfaceTexture() : nullptr;
  };
  IDirect3DTexture9* one = globeOf(first);
  IDirect3DTexture9* two = globeOf(second);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one, two);
  // Two planets, one texture made: the second was found by the name derived from the surface
  // description. Planets with equal descriptions thus share, and changing the texture for one
  // would change it for both.
  EXPECT_EQ(g_madeGlobes, 1);
  const std::string name = PlanetSurfaceTextureName(first->GetSurfaceObject());
  // rfind with start position 0 can only match at the very beginning, so this tests the prefix and
  // nothing further along.
  EXPECT_EQ(name.rfind("PlanetTex_", 0), 0u);
  EXPECT_TRUE(IsNamedTexture(name.c_str()));
  // A planet's own texture name keeps it off the shared globe.
  classPlanet* own = makePlanet(9);
  own->m_Texture = ".\\gfx\\planets\\Class_5.png";
  EXPECT_NE(globeOf(own), one);
  EXPECT_EQ(g_madeGlobes, 1);
  SetPlanetSurfaceTextureMaker(nullptr);
  // The shared textures are held by name, outside the view. They have to go here, before TearDown
  // expects the device to have no references left.
  ReleaseAllNamedTextures();
}

TEST_F(GalaxyViewTest, DestinationLabelShowsTheTravelTimeTheLocalPlayerMayKnow) {
  RegisterGfx();
  world_.Empire(0);
  world_.Empire(3);
  classStarShip* own = world_.Ship(world_.scout, 5, 5, 0, "Own");
  classStarShip* foreign = world_.Ship(world_.scout, 8, 5, 3, "Foreign");
  for (classStarShip* ship : {own, foreign}) {
    // The order is needed: CalcTotalMoves comes first, then the ship is given a full turn's moves
    // from the result, and only then is a destination set for which a travel time can be worked
    // out.
    ship->CalcTotalMoves();
    ship->m_lMovesLeft = ship->m_lMovesPerTurn;
    ASSERT_TRUE(ship->SetDestination(WorldPoint{2050.0f, 550.0f, 0.0f}, false));
  }
  // Builds a wrapper around an empty node, lets the view label it and returns the text. The label
  // starts as "before", so an empty result means that the view cleared it and not that it did
  // nothing. The icon is expected even then.
  auto labelOf = [&](classStarShip* ship) {
    auto* wrapper = new COverlayWrapper();
    wrapper->AddRef();
    wrapper->Init(view_->m_pScene);
    auto* model = new CSceneNode();
    model->AddRef();
    wrapper->Wrap(model);
    model->Release();
    wrapper->SetLabel("before");
    view_->SetDestinationLabel(wrapper, ship);
    // Copied before the wrapper is released: that was its last reference, and a reference to its
    // text would point into freed memory.
    std::string label = wrapper->Label();
    EXPECT_EQ(wrapper->IconName(), "Overlays\\Destination_16.png");
    wrapper->Release();
    return label;
  };
  const float turns = own->TurnsToReachPoint(WorldPoint{2050.0f, 550.0f, 0.0f});
  ASSERT_GT(turns, 0.0f);
  char expected[64];
  // One decimal and then the unit: a journey of 3 turns reads "3.0 TimeUnit". The number is
  // computed from the ship itself, so the test does not depend on the speed of the scout design.
  std::snprintf(expected, sizeof expected, "%3.1f %s", static_cast<double>(turns), "TimeUnit");
  EXPECT_EQ(labelOf(own), expected);
  // A foreign owner the player knows nothing of keeps its travel time.
  EXPECT_EQ(labelOf(foreign), "");
  // A ship under an automatic mode shows none.
  own->m_lAutoSurvey = 1;
  EXPECT_EQ(labelOf(own), "");
}

TEST_F(GalaxyViewTest, UpgradeAndMiningLabelsCountTheTurnsForTheLocalPlayer) {
  RegisterGfx();
  StringTable table;
  table.SetString("ShipStr", "UpgradeNextWeek", "Upgraded next turn");
  table.SetString("ShipStr", "UpgradeRaw", "Upgrade: %d turns");
  table.SetString("ShipStr", "ImproveAsteroidFieldRaw", "Mining base: %d turns");
  StringTable* previous = g_pStringTable;
  // The global now points at a local table. It has to be put back before the function ends, or
  // later tests would read a destroyed object.
  g_pStringTable = &table;
  world_.Empire(0);
  world_.Empire(3);
  classStarShip* own = world_.Ship(world_.scout, 5, 5, 0, "Own");
  classStarShip* foreign = world_.Ship(world_.scout, 8, 5, 3, "Foreign");
  own->SetInternalName("Ship1");
  foreign->SetInternalName("Ship2");
  auto wrapped = [&](classStarShip* ship) {
    auto* wrapper = new COverlayWrapper();
    wrapper->AddRef();
    wrapper->Init(view_->m_pScene);
    auto* model = new CSceneNode();
    model->AddRef();
    // The model carries the ship's internal name, by which the view finds the node when the change
    // message arrives. The node goes into sector (0, 0), where tiles (5, 5) and (8, 5) both lie.
    model->SetName(ship->GetInternalName().c_str());
    wrapper->Wrap(model);
    model->Release();
    view_->m_sectorCells[0][0]->AddChild(wrapper);
    // Drops the test's reference while the cell keeps its own, so the pointer returned is only
    // borrowed and stays valid as long as the node is in the cell.
    wrapper->Release();
    return wrapper;
  };
  COverlayWrapper* ownNode = wrapped(own);
  COverlayWrapper* foreignNode = wrapped(foreign);
  // One remaining turn has a sentence of its own without a number; from two on the count is filled
  // in, as with 4. For the foreign ship the picture still changes, but the text stays empty and
  // gives no count away.
  struct Case {
    classStarShip* ship;
    COverlayWrapper* node;
    LONG refit;
    LONG mining;
    const char* label;
    const char* picture;
  } cases[] = {
      {own, ownNode, 1, 0, "Upgraded next turn", "ShipUpgradeIcon.PNG"},
      {own, ownNode, 4, 0, "Upgrade: 4 turns", "ShipUpgradeIcon.PNG"},
      {own, ownNode, 0, 3, "Mining base: 3 turns", "ShipImproveAsteroidFieldIcon.PNG"},
      {foreign, foreignNode, 2, 0, "", "ShipUpgradeIcon.PNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Both counters are written in every case, so the 4 turns of refit from the second do not
    // remain and hide the mining count in the third.
    c.ship->m_lRefitTurns = c.refit;
    c.ship->m_lMiningTurns = c.mining;
    EXPECT_EQ(view_->OnMapMessage(MWinMessage(MAP_MSG_CHANGED, view_->id),
                                  static_cast<WPARAM>(c.ship->GetIndex()), OBJECT_KIND_SHIP),
              1);
    EXPECT_EQ(c.node->Label(), c.label);
    EXPECT_EQ(c.node->OutlineName(5), c.picture);
    EXPECT_EQ(c.node->TextureFolder(), ".\\gfx\\");
  }
  g_pStringTable = previous;
}

// ---- Ships and fleets

// A medium hull with a gun at each of its first two weapon mounts and a
// drive at its first drive mount, in the generated "MES" style.
constexpr const char* kFrigateConfig =
    "[HULL]\nVersion=1\nBASE_HULL=MES_MediumHull.x\n"
    "W01=S0_MassDriver.x\nW01_Scale=1.000000\nW01_Component=MassDriver\n"
    "W02=S0_MassDriver.x\nW02_Scale=0.500000\nW02_Component=MassDriver\n"
    "P01=S0_ChemicalThruster.x\nP01_Component=ChemicalThruster\n";

// Adds to the view fixture what a ship model needs: the registered models and textures, a design
// file in the user's folder, the two parts it names and a style whose prefix matches the file
// name. The designs still have to be pointed at the file, which each test does through SetModel
// and SetUserDefined.
class GalaxyViewShipTest : public GalaxyViewTest {
 protected:
  void SetUp() override {
    GalaxyViewTest::SetUp();
    RegisterGfx();
    folder_ = folders_.User() + "/ships";
    // WriteFile takes a path relative to the root folder, so the root and the slash after it are
    // cut off the full path. The file name joins the style's prefix and the design's model, and a
    // wrong half of either means that no ship is built.
    folders_.WriteFile(folder_.substr(folders_.Root().size() + 1) + "/MES_Frigate.shipcfg", kFrigateConfig);
    qvtest::TestPart({{"Name", "MassDriver"}, {"ComponentClass", "1"}, {"Model", "MassDriver"}});
    qvtest::TestPart({{"Name", "ChemicalThruster"}, {"ComponentClass", "3"}, {"Model", "ChemicalThruster"}});
    style_.SetPrefix("MES");
  }
  void TearDown() override {
    // The caches outlive a test, so they are emptied before the base class deletes the resource
    // manager and checks the device's last reference.
    ClearShipModelCaches();
    ClearHardpointPrefsCache();
    GalaxyViewTest::TearDown();
  }
  // The extent of a node's bounds along its longest axis.
  static float Extent(ISceneNode* node) {
    CBoundBox box;
    node->GetBounds(&box);
    return std::max({box.Range(0), box.Range(1), box.Range(2)});
  }
  // A ship of the user-made frigate design in the MES style.
  classStarShip* Frigate(LONG col, LONG row, LONG owner, const char* name) {
    // The style is the fixture's member and the ship only points to it. The design is shared by
    // all these ships, so changing world_.warship in a test affects every ship made here.
    classStarShip* ship = world_.Ship(world_.warship, col, row, owner, name);
    ship->m_pStyle = &style_;
    ship->SetInternalName(name);
    return ship;
  }

  qvtest::TempFolders folders_;
  std::string folder_;
  CShipStyle style_;
};

TEST_F(GalaxyViewShipTest, ShipNodesArePlacedFittedAndSmallOnRequest) {
  ISceneNode* cell = view_->m_sectorCells[0][0];
  ISceneNode* ship = view_->CreateShipNodeFromDesignInCell(0, 0, 2, 3, "Frigate", "MES", folder_.c_str(),
                                                           false, true, false);
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->GetParent(), cell);
  ISceneNode* small =
      view_->CreateShipNodeFromDesignInCell(0, 0, 2, 3, "Frigate", "MES", folder_.c_str(), true, true, true);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->GetParent(), nullptr);
  // Fitting only shrinks: the map model keeps its size, the small one is cut
  // down to the small display size.
  EXPECT_LT(Extent(small), Extent(ship));
  // Fitted models are centred on their node.
  CBoundBox box;
  ship->GetBounds(&box);
  EXPECT_NEAR(box.Mid().x, 0.0f, 0.5f);
  EXPECT_NEAR(box.Mid().z, 0.0f, 0.5f);
  EXPECT_EQ(small->Release(), 0u);
  // Tile 15 is outside every sector, unless the node joins none.
  EXPECT_EQ(view_->CreateShipNodeFromDesignInCell(0, 0, 15, 3, "Frigate", "MES", folder_.c_str(), false, true,
                                                  false),
            nullptr);
  // The same tile that was just refused is accepted with the skip flag: the node joins no cell, so
  // the limit of a sector does not apply to it.
  ISceneNode* loose = view_->CreateShipNodeFromDesignInCell(0, 0, 15, 3, "Frigate", "MES", folder_.c_str(),
                                                            false, true, true);
  ASSERT_NE(loose, nullptr);
  loose->Release();
  // A configuration that is not there makes nothing.
  EXPECT_EQ(view_->CreateShipNodeFromDesignInCell(0, 0, 2, 3, "Nothing", "MES", folder_.c_str(), false, true,
                                                  false),
            nullptr);
}

TEST_F(GalaxyViewShipTest, MapShipsAndFleetsAreWrappedModelsInTheirOwnersColours) {
  world_.warship->SetModel("Frigate");
  world_.warship->SetUserDefined(1);
  classCivilization* owner = world_.Empire(0);
  owner->Banner().m_BaseColor = 0xFF336699u;
  owner->Banner().m_TrimColor = 0xFF102030u;
  owner->Banner().m_EngineColor = 0xFFFF8000u;
  classStarShip* lone = Frigate(20, 5, 0, "Ship1");
  view_->OnMapMessage(MWinMessage(MAP_MSG_REBUILD, view_->id), static_cast<WPARAM>(lone->GetIndex()),
                      OBJECT_KIND_SHIP);
  ISceneNode* node = nullptr;
  ASSERT_TRUE(view_->FindObjectGraphic(lone, &node, nullptr));
  COverlayWrapper* wrapper = AsWrapper(node);
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->GetParent(), view_->m_sectorCells[1][0]);
  D3DXMATRIX local;
  wrapper->GetLocalMatrix(&local);
  EXPECT_FLOAT_EQ(local._41, 2050.0f - 1500.0f);
  EXPECT_FLOAT_EQ(local._43, 550.0f);
  // The model is asked for its interfaces and not cast. The CCoreRef objects hold the references
  // and drop them at the end of the test, before TearDown counts.
  CCoreRef<IShipGraphic> model =
      CoreQueryInterface<IShipGraphic>(wrapper->GetWrappedNode(), IID_IShipGraphic);
  ASSERT_TRUE(model);
  CCoreRef<IColoredNode> colours =
      CoreQueryInterface<IColoredNode>(wrapper->GetWrappedNode(), IID_IColoredNode);
  ASSERT_TRUE(colours);
  D3DXCOLOR engine;
  // Slot 2 is the engine colour. 0xFFFF8000 has red FF, which is 1.0, and green 80, which is
  // 128/255 or about 0.502; the leading FF is alpha.
  colours->GetColor(2, &engine);
  EXPECT_FLOAT_EQ(engine.r, 1.0f);
  EXPECT_FLOAT_EQ(engine.g, 128.0f / 255.0f);

  classStarShip* a = Frigate(25, 25, 0, "A");
  classStarShip* b = Frigate(25, 25, 0, "B");
  CFleet* fleet = world_.Fleet(25, 25, 0, 7, {a, b});
  fleet->SetInternalName("Fleet7");
  ISceneNode* made = view_->CreateShipGraphic(fleet, false);
  ASSERT_NE(AsWrapper(made), nullptr);
  EXPECT_EQ(made->GetParent(), view_->m_sectorCells[1][1]);
  ISceneNode* formation = AsWrapper(made)->GetWrappedNode();
  ASSERT_NE(dynamic_cast<CFleetGraphic*>(formation), nullptr);
  // Members of the formation are named by number and design, not by ship, so A and B are not found
  // under their own names.
  const std::string child = std::string("FleetChild01") + world_.warship->GetName();
  EXPECT_NE(formation->FindNode(child.c_str()), nullptr);
  // With skip the bare fleet model is the caller's.
  ISceneNode* bare = view_->CreateShipGraphic(fleet, true);
  ASSERT_NE(dynamic_cast<CFleetGraphic*>(bare), nullptr);
  EXPECT_EQ(bare->GetParent(), nullptr);
  EXPECT_EQ(bare->Release(), 0u);
}

// The base game numbers its styles: a ship of the fifth style is drawn from
// the "S4_" configuration and hull, the same ship in the expansion from its
// style's prefix.
TEST_F(GalaxyViewShipTest, TheBaseGameDrawsAShipFromItsStyleNumbersFiles) {
  std::string numbered = kFrigateConfig;
  // Replaces only the three letters before the underscore, turning the hull's name into
  // S4_MediumHull.x. The rest of the configuration stays the same, so the hull name alone tells
  // which file was read.
  numbered.replace(numbered.find("MES_MediumHull.x"), 3, "S4");
  folders_.WriteFile(folder_.substr(folders_.Root().size() + 1) + "/S4_Frigate.shipcfg", numbered);
  world_.warship->SetModel("Frigate");
  world_.warship->SetUserDefined(1);
  style_.SetStyleNumber(4);
  classStarShip* ship = Frigate(20, 5, 0, "Ship1");
  const struct {
    Edition edition;
    const char* hull;
  } cases[] = {{Edition::Expansion, "MES_MediumHull.x"}, {Edition::Base, "S4_MediumHull.x"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hull);
    // Restores the previous edition at the end of each round, so the choice does not reach other
    // tests. The ship stays the same object; only the edition decides between the prefix and the
    // number.
    ScopedEdition edition(c.edition);
    ISceneNode* model = view_->CreateShipGraphic(ship, true);
    auto* graphic = dynamic_cast<CShipGraphic*>(model);
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->GetHullName(), c.hull);
    // One placement for each mounted part of the configuration: W01, W02 and P01.
    EXPECT_EQ(graphic->Placements().size(), 3u);
    EXPECT_EQ(model->Release(), 0u);
  }
}

TEST_F(GalaxyViewShipTest, AShipPictureForAMissingEmpireKeepsItsColoursAndSaysSo) {
  world_.warship->SetModel("Frigate");
  world_.warship->SetUserDefined(1);
  classStarShip* ship = Frigate(20, 5, 0, "Ship1");
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(D3DXCreateTexture(device_, 128, 128, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                              &texture),
            S_OK);
  // The cast is needed because there is a version for ships and one for designs, and a plain
  // nullptr would fit both. The missing ship is reported first, although the map is missing as
  // well.
  EXPECT_EQ(QV2ImageGen::CreateShipDesignImage(static_cast<classStarShip*>(nullptr), 0, texture),
            E_INVALIDARG);
  EXPECT_EQ(QV2ImageGen::CreateShipDesignImage(ship, 0, texture), E_FAIL);  // no map
  g_pMainMap = view_;
  const int before = view_->m_sectorCells[1][0]->GetChildCount();
  // An unknown empire is no failure: the picture is still drawn and the call succeeds. The only
  // trace is in the log, which therefore has to be checked for both messages.
  EXPECT_EQ(QV2ImageGen::CreateShipDesignImage(ship, 33, texture), S_OK);
  EXPECT_EQ(view_->m_sectorCells[1][0]->GetChildCount(), before);
  const std::string log = world_.World().Log();
  EXPECT_NE(log.find("QV2ImageGen::CreateShipDesignImage FAILED to find civilization with id=33"),
            std::string::npos);
  EXPECT_NE(log.find("QV2ImageGen::CreateShipDesignImage FAILED to colorize the ship graphic"),
            std::string::npos);
  // The design's picture in an existing empire's colours.
  classCivilization* owner = world_.Empire(0);
  // A design has no style of its own, so its picture takes the one of the empire asked for.
  // Without this line there would be no prefix to find the configuration by.
  owner->Ships().SetShipStyle(&style_);
  EXPECT_EQ(QV2ImageGen::CreateShipDesignImage(world_.warship, 0, texture), S_OK);
  // The global must not outlast the view, which TearDown deletes next.
  g_pMainMap = nullptr;
  texture->Release();
}

TEST(ImageGenTest, AnEmptyOrPointBoxIsSeenFromDistanceOne) {
  const D3DXVECTOR3 origin(0, 0, 0);
  EXPECT_FLOAT_EQ(QV2ImageGen::PictureDistance(origin, origin), 1.0f);
  EXPECT_FLOAT_EQ(QV2ImageGen::PictureDistance(origin, D3DXVECTOR3(0.1f, 0, 0)), 1.0f);
  // The distance is the length of the box's diagonal: sides 3 and 4 give 5. Anything shorter than
  // 1, like the 0.1 above, is raised to 1, so that the camera never sits in the object.
  EXPECT_FLOAT_EQ(QV2ImageGen::PictureDistance(origin, D3DXVECTOR3(3, 4, 0)), 5.0f);
  const float nan = std::nanf("");
  // A NaN compares false with everything, so a plain test for "less than 1" would let it through.
  // The expected 1 shows that it is caught.
  EXPECT_FLOAT_EQ(QV2ImageGen::PictureDistance(origin, D3DXVECTOR3(nan, 0, 0)), 1.0f);
}

// A ship picture backs away until every corner of the box is in view; a
// box that fits at its diagonal keeps that distance.
TEST(ImageGenTest, AShipPictureKeepsTheWholeBoxInView) {
  const D3DXVECTOR3 direction(-1, 1, 1);
  const float fov = D3DX_PI / 4.0f;
  // Repeats the picture's camera: the eye lies along the direction from the origin and looks at
  // the middle of the box. Both boxes here are centred on the origin, so the distance is also the
  // one to the middle.
  const auto inView = [&](const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, float distance) {
    D3DXVECTOR3 unit;
    D3DXVec3Normalize(&unit, &direction);
    const D3DXVECTOR3 eye = unit * distance, middle = (lo + hi) * 0.5f, up(0, 1, 0);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &middle, &up);
    // The three bits of the counter choose the low or high side on x, y and z: 5, binary 101, is
    // high x, low y, high z. The eight values cover all the corners.
    for (int c = 0; c < 8; ++c) {
      const D3DXVECTOR3 p((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z);
      D3DXVECTOR3 v;
      D3DXVec3TransformCoord(&v, &p, &view);
      // At depth z the picture reaches tan(fov / 2) × z to each side, for 45 degrees about 0.414 ×
      // z, so 4.14 at depth 10. The depth is tested first, since a corner behind the eye would
      // make the limit negative.
      if (v.z <= 0 || std::fabs(v.x) > std::tan(fov / 2) * v.z || std::fabs(v.y) > std::tan(fov / 2) * v.z)
        return false;
    }
    return true;
  };
  // A long hull along z: at its diagonal its ends leave a 45° view. The
  // camera backs away no further than it needs (steps of a tenth).
  const D3DXVECTOR3 lo(-1.5f, -1, -8), hi(1.5f, 1, 8);
  // The diagonal of a 3 × 2 × 16 box is the root of 269, about 16.4. From there the near end is
  // too close for the view, which is what makes the longer distance necessary.
  EXPECT_FALSE(inView(lo, hi, QV2ImageGen::PictureDistance(lo, hi)));
  const float distance = QV2ImageGen::ShipPictureDistance(lo, hi, direction, fov);
  EXPECT_TRUE(inView(lo, hi, distance));
  // One step closer must be too close. That pins down the result from both sides: far enough to
  // show the box, but not a step further than needed.
  EXPECT_FALSE(inView(lo, hi, distance / 1.1f));
  // A box that fits where PictureDistance puts the camera stays there (a
  // small one, which that distance's floor of 1 keeps far enough).
  const D3DXVECTOR3 smallLo(-0.05f, -0.05f, -0.05f), smallHi(0.05f, 0.05f, 0.05f);
  // The box's diagonal is only about 0.17, so the floor of 1 decides. This line first proves that
  // the box fits from there, without which the expectation below would be unfounded.
  EXPECT_TRUE(inView(smallLo, smallHi, 1.0f));
  EXPECT_FLOAT_EQ(QV2ImageGen::ShipPictureDistance(smallLo, smallHi, direction, fov), 1.0f);
  // No usable field of view: the diagonal.
  EXPECT_FLOAT_EQ(QV2ImageGen::ShipPictureDistance(lo, hi, direction, 0.0f),
                  QV2ImageGen::PictureDistance(lo, hi));
}

TEST_F(GalaxyViewTest, ScreenshotsAreWrittenInEveryFormatFromTheBackBuffer) {
  struct Case {
    DWORD format;
    const char* name;
    D3DXIMAGE_FILEFORMAT read;  // DIB is written as a BMP
  } cases[] = {{0, "shot.bmp", D3DXIFF_BMP},
               {1, "shot.jpg", D3DXIFF_JPG},
               {2, "shot.tga", D3DXIFF_TGA},
               {3, "shot.png", D3DXIFF_PNG},
               {6, "shot.dib", D3DXIFF_BMP}};
  // A folder of this run's own: two runs at once (the plain and the
  // sanitizer build) must not read each other's files.
  qvtest::TempFolders scratch;
  const std::string folder = scratch.Root() + "/";
  for (const Case& c : cases) {
    const std::string file = folder + c.name;
    // A file left over from an earlier round could be read back and pass for a fresh one, so it is
    // removed before the save.
    std::remove(file.c_str());
    // The X8R8G8B8 scratch surface cannot take the front buffer: the back
    // buffer is saved instead.
    EXPECT_EQ(QV2ImageGen::CreateScreenShotImage(file.c_str(), 1024, 768, c.format), S_OK) << c.name;
    D3DXIMAGE_INFO info{};
    // The size and type are read from the file's content and not from its name, so a picture saved
    // in the wrong format under the right ending is noticed.
    ASSERT_EQ(D3DXGetImageInfoFromFileA(file.c_str(), &info), S_OK) << c.name;
    EXPECT_EQ(info.Width, 1024u);
    EXPECT_EQ(info.Height, 768u);
    EXPECT_EQ(info.ImageFileFormat, c.read) << c.name;
    std::remove(file.c_str());
  }
  // An unwritable path is the save's error, not success.
  EXPECT_TRUE(FAILED(QV2ImageGen::CreateScreenShotPng((folder + "no/such/folder/x.png").c_str(), 8, 8)));
}

TEST_F(GalaxyViewTest, APlanetPictureNeedsAPlanetAndTheMap) {
  RegisterGfx();
  classPlanet* planet = world_.World().AddPlanet(1, 1, -1);
  planet->m_lPlanetClass = 5;
  planet->m_fSize = 12.0f;
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(D3DXCreateTexture(device_, 128, 128, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                              &texture),
            S_OK);
  // Without a planet the argument is at fault, E_INVALIDARG; with a planet but no map it is a
  // plain E_FAIL. Both are tried before g_pMainMap is set.
  EXPECT_EQ(QV2ImageGen::CreatePlanetImageTexture(nullptr, texture), E_INVALIDARG);
  EXPECT_EQ(QV2ImageGen::CreatePlanetImageTexture(planet, texture), E_FAIL);  // no map
  g_pMainMap = view_;
  const int before = view_->m_sectorCells[0][0]->GetChildCount();
  EXPECT_EQ(QV2ImageGen::CreatePlanetImageTexture(planet, texture), S_OK);
  EXPECT_EQ(view_->m_sectorCells[0][0]->GetChildCount(), before);  // nothing joined the map
  // The planet used for the picture must stay unnamed. A name would tie it to a node that was only
  // built for the picture and is gone afterwards.
  EXPECT_TRUE(planet->GetInternalName().empty());
  g_pMainMap = nullptr;
  texture->Release();
}

}  // namespace
