// The game screen's galaxy map on the recording device over the game model's
// 3 × 3-sector test galaxy: input replay of the pointer, wheel and keys; the
// click table; the object notifications; the pointer modes and the camera
// commands; and that frames with hover, camera moves and orbiting models
// change no game state.
#include "ui/screens/game/galaxy_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "galaxy/galaxy.h"
#include "galaxy/sector_mapper.h"
#include "graphics/display_random.h"
#include "graphics/grid.h"
#include "graphics/overlay_wrapper.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "platform/crt_rand.h"
#include "ports/audio_port.h"
#include "render9/null_device.h"
#include "scene3d/camera.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "tests/game/test_ships.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/key_maps.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/screens_shell.h"
#include "ui/screens/game/ui_commands_map.h"

namespace {

constexpr int kSectors = 3;
constexpr float kMapWidth = kSectors * 1500.0f;

// The map with a ship factory that makes a bare node, so the tests need no
// ship models; a ship whose name starts with "Broken" gets none.
class TestMap : public CGalaxyMapWnd {
 public:
  using CGalaxyMapWnd::CGalaxyMapWnd;
  ISceneNode* CreateShipGraphic(classStarShip* ship, bool) override {
    if (ship->GetName().rfind("Broken", 0) == 0) return nullptr;
    ++built;
    auto* node = new CSceneNode();
    node->AddRef();
    return node;
  }
  int built = 0;
};

class RecordingAudio : public AudioPort {
 public:
  void Play(const char* name) override { played.emplace_back(name); }
  std::vector<std::string> played;
};

class GalaxyMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateNullDevice(1024, 768, &device_), S_OK);
    hooks_.SetDevice(device_);
    g_DisplayRandom.Seed(7);
    UIResetPointerModes();
    GetPointerCursorHooks() = PointerCursorHooks{};
    GetPointerCursorHooks().ownCursor = [] { return true; };
    GetPointerCursorHooks().setImage = [this](const char* image) { cursors_.emplace_back(image); };
    previousAudio_ = InstallAudioPort(&audio_);
    world_.Galaxy().SetGalaxySize(kSectors, true);
    map_ = new TestMap(nullptr);
    ASSERT_NE(map_->m_pScene, nullptr);
    g_pMainMap = map_;
    map_->SetPosition(0, 0);
    map_->SetSize(1024, 768);
    map_->PopulateMap(&world_.Galaxy());
    ASSERT_TRUE(map_->IsPopulated());
    camera_ = map_->m_pCamera;
  }
  void TearDown() override {
    delete map_;
    InstallAudioPort(previousAudio_);
    GetPointerCursorHooks() = PointerCursorHooks{};
    UIResetPointerModes();
    DestroyGlobalResourceManager();
    EXPECT_EQ(device_->Release(), 0u);
  }

  LONG Send(DWORD kind, WPARAM wparam = 0, LPARAM lparam = 0) {
    return map_->OnMessage(map_, MWinMessage(kind, map_->id), wparam, lparam);
  }
  static LPARAM Point(int x, int y) {
    return static_cast<LPARAM>((static_cast<DWORD>(static_cast<WORD>(y)) << 16) | static_cast<WORD>(x));
  }
  void Settle() {
    for (int i = 0; i < 40; ++i) map_->UpdateMap(0.1f);
  }
  void See(LONG col, LONG row) { world_.World().Mapper().GetVisibilityGrid().SetCell(col, row, 1, true); }
  // Straight down, the screen's axes along the map's.
  void LookAtWholeMap() {
    camera_->SetSmoothing(false, 0.1f);
    camera_->StopMotion();
    camera_->ResetOrientation();
    camera_->SetTarget(D3DXVECTOR2(kMapWidth / 2, kMapWidth / 2));
    camera_->SetDistance(17000.0f, true);
    camera_->Update(0.0f);
  }
  POINT PixelOf(LONG col, LONG row) {
    const D3DXVECTOR2 s = map_->WorldToScreen(col * 100.0f + 50.0f, row * 100.0f + 50.0f);
    return POINT{static_cast<LONG>(std::lround(s.x)), static_cast<LONG>(std::lround(s.y))};
  }
  LONG Click(LONG col, LONG row) {
    const POINT p = PixelOf(col, row);
    return Send(MWIN_MSG_LCLICK, 0, Point(p.x, p.y));
  }
  ISceneNode* NodeOf(QVObject* object) {
    ISceneNode* node = nullptr;
    map_->FindObjectGraphic(object, &node, nullptr);
    return node;
  }

  qvtest::ShipWorld world_;
  ScopedHeadlessAppHooks hooks_;
  r9::NullDevice* device_ = nullptr;
  TestMap* map_ = nullptr;
  ICamera* camera_ = nullptr;
  RecordingAudio audio_;
  AudioPort* previousAudio_ = nullptr;
  std::vector<std::string> cursors_;
};

TEST_F(GalaxyMapTest, WheelZoomsByWholeNotchesOnly) {
  Settle();
  const float before = camera_->GetDistance();
  hooks_.SetMouseState(0, 0, 60, 0);
  EXPECT_EQ(Send(MWIN_MSG_WHEEL), 1);
  Settle();
  EXPECT_FLOAT_EQ(camera_->GetDistance(), before);
  // Two notches back: two tenths further out.
  hooks_.SetMouseState(0, 0, -240, 0);
  Send(MWIN_MSG_WHEEL);
  Settle();
  EXPECT_NEAR(camera_->GetDistance(), before * 1.2f, 0.5f);
}

TEST_F(GalaxyMapTest, HoverRestsOnStraightMovesAndEndsOnDiagonalOnes) {
  classPlanet* planet = world_.World().AddPlanet(22, 22, -1);
  planet->SetName("Tessar");
  planet->SetPlanetClass(7);
  planet->SetActive(true);
  See(22, 22);
  LookAtWholeMap();
  const POINT p = PixelOf(22, 22);
  Send(MWIN_MSG_MOUSE_ENTER);
  Send(MWIN_MSG_MOUSE_MOVE, 0, Point(p.x, p.y));
  // The first message the map takes has no motion.
  EXPECT_EQ(map_->LastDx(), 0);
  EXPECT_EQ(map_->LastDy(), 0);
  Send(MWIN_MSG_TICK, 60);
  EXPECT_FALSE(map_->IsHoverPending());
  Send(MWIN_MSG_TICK, 40);
  ASSERT_TRUE(map_->IsHoverPending());
  EXPECT_EQ(map_->HoveredObject(), planet);
  EXPECT_NE(map_->HoverText().find("Tessar ("), std::string::npos);
  EXPECT_NE(map_->HoverText().find(" 7)"), std::string::npos);
  // Along one axis the label stays; a diagonal step ends it.
  Send(MWIN_MSG_MOUSE_MOVE, 0, Point(p.x + 1, p.y));
  Send(MWIN_MSG_MOUSE_MOVE, 0, Point(p.x + 1, p.y + 1));
  EXPECT_TRUE(map_->IsHoverPending());
  Send(MWIN_MSG_MOUSE_MOVE, 0, Point(p.x + 3, p.y + 2));
  EXPECT_FALSE(map_->IsHoverPending());
  EXPECT_EQ(map_->HoveredObject(), nullptr);
}

TEST_F(GalaxyMapTest, ScrollPastTheEdgeLeavesTheTargetOnTheEdge) {
  const float pushes[][3] = {{1.0e6f, 0, 0}, {-1.0e6f, 0, 0}, {0, 1.0e6f, 0}, {0, -1.0e6f, 0}};
  for (const auto& push : pushes) {
    camera_->SetTarget(D3DXVECTOR2(kMapWidth / 2, kMapWidth / 2));
    Settle();
    EXPECT_EQ(Send(1060, 3, reinterpret_cast<LPARAM>(push)), 1);
    Settle();
    const float x = camera_->GetTargetX();
    const float y = camera_->GetTargetY();
    EXPECT_TRUE(x >= 0.0f && x <= kMapWidth && y >= 0.0f && y <= kMapWidth) << x << ", " << y;
    EXPECT_TRUE(x == 0.0f || x == kMapWidth || y == 0.0f || y == kMapWidth) << x << ", " << y;
  }
}

TEST_F(GalaxyMapTest, OwnerKeysAreNotConsumed) {
  for (WPARAM key : {WPARAM{kKeyEscape}, WPARAM{kKeyEnter}, WPARAM{kKeyLeft}, WPARAM{kKeyRight}})
    EXPECT_EQ(Send(MWIN_MSG_KEY_DOWN, key), 0) << key;
  EXPECT_EQ(Send(MWIN_MSG_CHAR, kKeyEscape), 0);
  EXPECT_EQ(Send(MWIN_MSG_CHAR, kKeyEnter), 0);
}

TEST_F(GalaxyMapTest, RightClickInAPointerModeOnlyEndsTheMode) {
  classStarShip* ship = world_.Ship(world_.scout, 10, 10, 0, "Runner");
  ship->SetSelected(true);
  LookAtWholeMap();
  const POINT p = PixelOf(14, 10);
  struct Mode {
    const char* name;
    std::function<void()> on;
    std::function<bool()> is;
  } modes[] = {
      {"agent placement", [] { UISetAgentPlacementMode(true); }, UIIsAgentPlacementMode},
      {"launch point", [this] { UISetLaunchPointMode(true, world_.World().AddPlanet(5, 5, 0)); },
       UIIsLaunchPointMode},
      {"target", [] { UISetTargetMode(true, -1); }, UIIsTargetMode},
      {"move asteroid", [] { UISetMoveAsteroidMode(true, 2); }, UIIsMoveAsteroidMode},
  };
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    mode.on();
    ASSERT_TRUE(mode.is());
    EXPECT_EQ(Send(MWIN_MSG_RCLICK, 0, Point(p.x, p.y)), 1);
    EXPECT_FALSE(mode.is());
    EXPECT_FALSE(ship->HasOrders());
    EXPECT_EQ(cursors_.back(), "Arrow.png");
  }
}

TEST_F(GalaxyMapTest, ClickTable) {
  world_.Empire(0);
  classStarShip* ship = world_.Ship(world_.scout, 12, 12, 0, "Lancer");
  classPlanet* planet = world_.World().AddPlanet(12, 12, -1);
  planet->SetActive(true);
  classStarShip* foreign = world_.Ship(world_.scout, 30, 30, 1, "Lurker");
  See(12, 12);
  LookAtWholeMap();
  // A ship and a planet on one tile: the ship, click after click.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Click(12, 12), 1);
    EXPECT_EQ(world_.Galaxy().GetSelectedShip(), ship);
    EXPECT_EQ(world_.Galaxy().m_pSelectedPlanet, nullptr);
  }
  // A ship the player cannot see counts as nothing.
  EXPECT_EQ(Click(30, 30), 0);
  EXPECT_FALSE(foreign->IsSelected());
  // A planet in agent-placement mode ends the mode.
  classPlanet* lone = world_.World().AddPlanet(20, 12, -1);
  lone->SetActive(true);
  See(20, 12);
  UISetAgentPlacementMode(true);
  EXPECT_EQ(Click(20, 12), 1);
  EXPECT_EQ(world_.Galaxy().m_pSelectedPlanet, lone);
  EXPECT_FALSE(UIIsAgentPlacementMode());
}

TEST_F(GalaxyMapTest, NotificationTable) {
  classStarShip* ship = world_.Ship(world_.scout, 16, 16, 0, "Wanderer");
  ship->SetInternalName("Ship900");
  // Shown without a node: built as a rebuild would.
  ASSERT_EQ(NodeOf(ship), nullptr);
  map_->OnObjectNotification(MAP_MSG_SHOW, ship);
  ISceneNode* node = NodeOf(ship);
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->GetParent()->GetName(), "SectorGrid 1-1");

  // A move: the node follows into the new sector.
  ship->SetTilePosition(35, 5);
  map_->OnObjectNotification(MAP_MSG_POSITION, ship);
  EXPECT_STREQ(NodeOf(ship)->GetParent()->GetName(), "SectorGrid 2-0");

  // Destroyed: not found in the same frame, released in the next.
  node = NodeOf(ship);
  node->AddRef();
  map_->OnObjectNotification(MAP_MSG_DESTROYED, ship);
  EXPECT_EQ(NodeOf(ship), nullptr);
  EXPECT_TRUE(node->IsHidden());
  EXPECT_NE(node->GetParent(), nullptr);
  map_->UpdateMap(0.016f);
  EXPECT_EQ(node->GetParent(), nullptr);
  EXPECT_EQ(node->Release(), 0u);

  // A queued rebuild of an object destroyed before the tick is skipped: it
  // is looked up again by kind and identifier.
  classStarShip* doomed = world_.Ship(world_.scout, 3, 3, 0, "Doomed");
  doomed->SetInternalName("Ship901");
  map_->QueueGraphicRebuild(doomed);
  map_->ForgetObject(doomed);
  EXPECT_EQ(map_->QueuedRebuilds(), 0u);
  const int before = map_->built;
  Send(MWIN_MSG_TICK, 16);
  EXPECT_EQ(map_->built, before);

  // A ship without a model gets no node; one outside the grid is found by
  // the whole-scene search.
  classStarShip* broken = world_.Ship(world_.scout, 4, 4, 0, "Broken");
  broken->SetInternalName("Ship902");
  map_->OnObjectNotification(MAP_MSG_REBUILD, broken);
  EXPECT_EQ(NodeOf(broken), nullptr);
  classStarShip* stray = world_.Ship(world_.scout, 6, 6, 0, "Stray");
  stray->SetInternalName("Ship903");
  map_->OnObjectNotification(MAP_MSG_REBUILD, stray);
  ISceneNode* strayNode = NodeOf(stray);
  ASSERT_NE(strayNode, nullptr);
  ISceneNode* cell = strayNode->GetParent();
  stray->SetPositionXYZ(kMapWidth + 500.0f, 100.0f, 0.0f);
  map_->OnObjectNotification(MAP_MSG_POSITION, stray);
  EXPECT_NE(world_.World().Log().find("Object with bad sector coordinates: Stray"), std::string::npos);
  EXPECT_EQ(strayNode->GetParent(), cell);
  ISceneNode* container = nullptr;
  ISceneNode* found = nullptr;
  EXPECT_TRUE(map_->FindObjectGraphic(stray, &found, &container));
  EXPECT_EQ(found, strayNode);
  EXPECT_EQ(container, map_->m_pScene->GetRoot());
}

TEST_F(GalaxyMapTest, ForgetObjectEmptiesTheFleetAndRebuildQueues) {
  classStarShip* a = world_.Ship(world_.scout, 1, 1, 0, "A");
  classStarShip* b = world_.Ship(world_.scout, 2, 1, 0, "B");
  CFleet* fleet = world_.Fleet(1, 1, 0, 7, {a, b});
  map_->QueueFleetRefresh(fleet);
  map_->QueueGraphicRebuild(fleet);
  map_->QueueGraphicRebuild(a);
  map_->ForgetObject(fleet);
  EXPECT_EQ(map_->QueuedFleetRefreshes(), 0u);
  EXPECT_EQ(map_->QueuedRebuilds(), 1u);
}

TEST_F(GalaxyMapTest, OrbitingModelsDrawFromTheDisplayStreamOnly) {
  classPlanet* planet = world_.World().AddPlanet(7, 7, 0);
  planet->m_fSize = 20.0f;
  planet->SetActive(true);
  See(7, 7);
  map_->OnObjectNotification(MAP_MSG_REBUILD, planet);
  ASSERT_NE(NodeOf(planet), nullptr);
  for (LONG slot = 0; slot < 3; ++slot) {
    classStarShip* ship = world_.Ship(world_.scout, 7, 7, 0, "Orbiter");
    planet->AddOrbitingShip(ship, slot);
  }
  crt_srand(1234);
  const int expected = crt_rand();
  crt_srand(1234);
  map_->OnObjectNotification(MAP_MSG_ORBIT_SLOTS, planet);
  EXPECT_EQ(crt_rand(), expected);
  int orbiting = 0;
  ISceneNode* node = NodeOf(planet);
  for (int i = 0; i < node->GetChildCount(); ++i) orbiting += node->GetChild(i)->GetName() != nullptr;
  EXPECT_GE(orbiting, 3);
}

TEST_F(GalaxyMapTest, FramesWithHoverCameraAndOrbitsKeepTheStateHash) {
  world_.Empire(0);
  classPlanet* planet = world_.World().AddPlanet(10, 10, 0);
  planet->m_fSize = 20.0f;
  planet->SetActive(true);
  See(10, 10);
  classStarShip* ship = world_.Ship(world_.scout, 10, 10, 0, "Guard");
  planet->AddOrbitingShip(ship, 0);
  map_->OnObjectNotification(MAP_MSG_REBUILD, planet);
  const ULONGLONG before = world_.Galaxy().ComputeStateHash();
  crt_srand(55);
  const int next = crt_rand();
  crt_srand(55);
  LookAtWholeMap();
  const POINT p = PixelOf(10, 10);
  Send(MWIN_MSG_MOUSE_ENTER);
  Send(MWIN_MSG_MOUSE_MOVE, 0, Point(p.x, p.y));
  for (int frame = 0; frame < 5; ++frame) {
    Send(MWIN_MSG_TICK, 50);
    map_->OnObjectNotification(MAP_MSG_ORBIT_SLOTS, planet);
    const float pan[3] = {40.0f, 10.0f, 0.0f};
    Send(1060, 3, reinterpret_cast<LPARAM>(pan));
    Send(1057);
    map_->UpdateMap(0.05f);
    map_->Render(device_, nullptr);
  }
  EXPECT_EQ(world_.Galaxy().ComputeStateHash(), before);
  EXPECT_EQ(crt_rand(), next);
}

TEST_F(GalaxyMapTest, PointerModesSwitchEachOtherOffThroughTheNormalCursor) {
  classPlanet* planet = world_.World().AddPlanet(10, 10, 0);
  UISetLaunchPointMode(true, planet);
  EXPECT_EQ(cursors_.back(), "LaunchPt.png");
  EXPECT_EQ(map_->m_pLaunchObject, planet);
  cursors_.clear();
  UISetAgentPlacementMode(true);
  EXPECT_FALSE(UIIsLaunchPointMode());
  EXPECT_TRUE(UIIsAgentPlacementMode());
  ASSERT_GE(cursors_.size(), 2u);
  EXPECT_NE(std::find(cursors_.begin(), cursors_.end() - 1, "Arrow.png"), cursors_.end() - 1);
  EXPECT_EQ(cursors_.back(), "Place_Agent.png");
  // The system cursors when the program draws none of its own.
  std::vector<int> system;
  GetPointerCursorHooks().ownCursor = [] { return false; };
  GetPointerCursorHooks().setSystemCursor = [&system](int id) { system.push_back(id); };
  UISetTargetMode(true, -1);
  EXPECT_EQ(system.back(), 113);
  UISetTargetMode(false, -1);
  EXPECT_EQ(system.back(), 104);
}

TEST_F(GalaxyMapTest, LaunchDirectionOnlyTowardANeighbourEndsTheModeEitherWay) {
  classPlanet* planet = world_.World().AddPlanet(10, 10, 0);
  planet->SetLaunchDirection(6);
  struct Case {
    LONG col, row;
    bool stored;
  } cases[] = {{12, 10, false}, {11, 10, true}, {9, 9, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.col);
    UISetLaunchPointMode(true, planet);
    const WorldPoint at{c.col * 100.0f + 50.0f, c.row * 100.0f + 50.0f, 0.0f};
    const LONG toward = planet->GetDirectionTo(at);
    const LONG old = planet->GetDefaultLaunchDirection();
    UISetLaunchDirection(D3DXVECTOR3(at.x, at.y, 0.0f), planet);
    EXPECT_EQ(planet->GetDefaultLaunchDirection(), c.stored ? toward : old);
    EXPECT_FALSE(UIIsLaunchPointMode());
  }
}

TEST_F(GalaxyMapTest, StaleRallyPointIdPlacesANewRallyPoint) {
  world_.Empire(0);
  UISetTargetMode(true, 4242);
  const LONG before = world_.Galaxy().GetRallyPointCount();
  classRallyPoint* placed = UIPlaceRallyPoint(D3DXVECTOR3(850.0f, 950.0f, 0.0f), 0, 0);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(world_.Galaxy().GetRallyPointCount(), before + 1);
  EXPECT_EQ(placed->GetTileX(), 8);
  EXPECT_EQ(placed->GetTileY(), 9);
}

TEST_F(GalaxyMapTest, SelectingNoShipClearsEverySelectionSilently) {
  classPlanet* planet = world_.World().AddPlanet(10, 10, 0);
  classStarShip* ship = world_.Ship(world_.scout, 4, 4, 0, "Scout");
  world_.Galaxy().SetSelectedShip(ship);
  world_.Galaxy().m_pSelectedPlanet = planet;
  UIMapSelectShip(nullptr, true, true);
  EXPECT_EQ(world_.Galaxy().GetSelectedShip(), nullptr);
  EXPECT_EQ(world_.Galaxy().m_pSelectedPlanet, nullptr);
  EXPECT_EQ(world_.Galaxy().m_pSelectedStar, nullptr);
  EXPECT_EQ(world_.Galaxy().m_pSelectedAsteroidField, nullptr);
  EXPECT_EQ(world_.Galaxy().m_pSelectedMiningBase, nullptr);
  EXPECT_TRUE(audio_.played.empty());
  // With a ship the player's own click sound.
  UIMapSelectShip(ship, true, true);
  ASSERT_EQ(audio_.played.size(), 1u);
  EXPECT_EQ(audio_.played[0], "QV2_ClickPlayerShip");
}

TEST_F(GalaxyMapTest, CentreMapOnMovesOnlyForPointsNearTheEdge) {
  LookAtWholeMap();
  Settle();
  struct Case {
    int inset;
    bool moves;
  } cases[] = {{150, false}, {50, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inset);
    D3DXVECTOR3 point;
    ASSERT_TRUE(map_->ScreenToMap(&point, 512, c.inset));
    const float x = camera_->GetTargetX();
    const float y = camera_->GetTargetY();
    UICenterMapOn(point, true);
    Settle();
    const bool moved = std::fabs(camera_->GetTargetX() - x) > 1.0f || std::fabs(camera_->GetTargetY() - y) > 1.0f;
    EXPECT_EQ(moved, c.moves);
  }
}

TEST_F(GalaxyMapTest, TheShellSeamClearsAndPopulatesTheMap) {
  CScreensShellScreens screens;
  EXPECT_TRUE(screens.HasGalaxyMap());
  screens.ResetScreensForNewGame();
  EXPECT_FALSE(map_->IsPopulated());
  EXPECT_TRUE(map_->m_sectorCells.empty());
  classStarShip* ship = world_.Ship(world_.scout, 5, 5, 0, "Latecomer");
  ship->SetInternalName("Ship950");
  screens.BeginGameScreens(0);
  EXPECT_TRUE(map_->IsPopulated());
  EXPECT_EQ(map_->m_sectorCells.size(), static_cast<std::size_t>(kSectors));
  EXPECT_NE(NodeOf(ship), nullptr);
}

TEST(GalaxyMapIcons, ShipRoleIconTable) {
  struct Case {
    const char* name;
    ShipRoleFacts facts;
    const char* file;
    float size;
  };
  auto facts = [](LONG attack, LONG defence, LONG cost) {
    ShipRoleFacts f;
    f.attack = attack;
    f.defence = defence;
    f.cost = cost;
    return f;
  };
  ShipRoleFacts monster = facts(60, 0, 0);
  monster.monster = true;
  ShipRoleFacts troops = facts(0, 0, 0);
  troops.troops = true;
  troops.capacity = 100;
  ShipRoleFacts mine = facts(0, 0, 0);
  mine.starbase = true;
  mine.starbaseType = 3;
  const Case cases[] = {
      {"scout at 0/0", facts(0, 0, 10), "Overlays\\Scout_16.png", 16.0f},
      {"defender", facts(2, 5, 10), "Overlays\\Defender_16.png", 16.0f},
      {"fighter at 5/5 cost 300", facts(5, 5, 300), "Overlays\\Fighter_16.png", 16.0f},
      {"capital at cost 301", facts(5, 5, 301), "Overlays\\Capital_16.png", 24.0f},
      {"monster at attack 60", monster, "Overlays\\Monster_16.png", 20.0f},
      {"transport of 100", troops, "Overlays\\Transport_16.png", 24.0f},
      {"mining starbase", mine, "Overlays\\Starbase_Mine_16.png", 16.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShipRoleIcon icon = ChooseShipRoleIcon(c.facts);
    EXPECT_STREQ(icon.file, c.file);
    EXPECT_EQ(icon.size, c.size);
  }
}

TEST_F(GalaxyMapTest, UncolonisedPlanetOfClass18IsTinted) {
  struct Case {
    LONG planetClass;
    D3DXCOLOR tint;
  } cases[] = {{17, D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f)}, {18, D3DXCOLOR(1.0f, 0.75f, 0.75f, 1.0f)}};
  LONG col = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planetClass);
    classPlanet* planet = world_.World().AddPlanet(col, 3, -1);
    col += 2;
    planet->SetPlanetClass(c.planetClass);
    planet->m_fSize = 20.0f;
    planet->SetActive(true);
    See(planet->GetTileX(), 3);
    map_->OnObjectNotification(MAP_MSG_REBUILD, planet);
    auto* wrapper = dynamic_cast<COverlayWrapper*>(NodeOf(planet));
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->IconColour(), c.tint);
  }
}

}  // namespace
