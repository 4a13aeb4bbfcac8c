// The game screen's galaxy map on the recording device over the game model's
// 3 × 3-sector test galaxy: input replay of the pointer, wheel and keys; the
// click table; the object notifications; the pointer modes and the camera
// commands; and that frames with hover, camera moves and orbiting models
// change no game state.
#include "ui/screens/game/galaxy_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/string_table.h"
#include "data/game_types.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_trade_routes.h"
#include "empire/trade_route.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "graphics/asteroid_field.h"
#include "graphics/damage_indicator.h"
#include "graphics/display_random.h"
#include "graphics/fog_graphic.h"
#include "graphics/grid.h"
#include "graphics/overlay_wrapper.h"
#include "graphics/planetoid_graphic.h"
#include "graphics/ship_graphic.h"
#include "graphics/ship_model_cache.h"
#include "graphics/zoc_graphic.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "platform/crt_rand.h"
#include "ports/audio_port.h"
#include "render9/null_device.h"
#include "scene3d/camera.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "tests/game/preferences_scope.h"
#include "tests/game/test_ships.h"
#include "tests/graphics/graphics_test_support.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/key_maps.h"
#include "ui/screens/game/galaxy_map_messages.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/screens_display.h"
#include "ui/screens/game/screens_shell.h"
#include "ui/screens/game/screens_ui_port.h"
#include "ui/screens/game/ui_commands_map.h"

namespace {

constexpr int kSectors = 3;
constexpr float kMapWidth = kSectors * 1500.0f;

// The map with a ship factory that makes a bare node, so the tests need no
// ship models; a ship whose name starts with "Broken" gets none, one whose
// name starts with "Hull" an empty ship graphic in the view's wrapper.
class TestMap : public CGalaxyMapWnd {
 public:
  using CGalaxyMapWnd::CGalaxyMapWnd;
  ISceneNode* CreateShipGraphic(classStarShip* ship, bool) override {
    if (ship->GetName().rfind("Broken", 0) == 0) return nullptr;
    ++built;
    if (ship->GetName().rfind("Hull", 0) == 0) {
      auto* model = new CShipGraphic();
      model->AddRef();
      model->SetName(ship->GetInternalName().c_str());
      return WrapShipModel(model, ship);
    }
    auto* node = new CSceneNode();
    node->AddRef();
    return node;
  }
  int built = 0;
};

// An asteroid field's graphic with one rock at (30, 12, -20), its model
// moved by (5, 2, -4) inside it and topping out at 15.
class StandInRocks : public CSceneNode, public IAsteroidFieldGraphic {
 public:
  CORE_REFCOUNT_FORWARDERS
  bool QueryInterface(REFIID iid, void** out) override {
    if (out != nullptr && IsEqualInterfaceId(iid, IID_IAsteroidFieldGraphic)) {
      *out = static_cast<IAsteroidFieldGraphic*>(this);
      AddRef();
      return true;
    }
    return CSceneNode::QueryInterface(iid, out);
  }
  int GetAttachmentMatrix(D3DXMATRIX* out, int) override {
    D3DXMatrixTranslation(out, 30.0f, 12.0f, -20.0f);
    return 2;
  }
  void GetCoreRockPosition(D3DXVECTOR3* out) override { *out = D3DXVECTOR3(5.0f, 2.0f, -4.0f); }
  float GetCoreRadius() override { return 40.0f; }
  float GetCoreRockHeight() override { return 15.0f; }
};

class RecordingAudio : public AudioPort {
 public:
  void Play(const char* name) override { played.emplace_back(name); }
  std::vector<std::string> played;
};

// The pointer as the shell owns it (IMapPointer): the images and system
// cursors the modes ask for, listed.
class PointerStandIn : public IMapPointer {
 public:
  void ShowMapPointer(const char* image, int systemCursor) override {
    images.emplace_back(image);
    system.push_back(systemCursor);
  }
  std::vector<std::string> images;
  std::vector<int> system;
};

class GalaxyMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateNullDevice(1024, 768, &device_), S_OK);
    hooks_.SetDevice(device_);
    g_DisplayRandom.Seed(7);
    UIResetPointerModes();
    previousPointer_ = g_MapPointer.Install(&pointer_);
    previousAudio_ = InstallAudioPort(&audio_);
    world_.Galaxy().Settings().SetGalaxySize(kSectors, true);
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
    for (COverlayWrapper* wrapper : wrappers_) wrapper->Release();
    delete map_;
    InstallAudioPort(previousAudio_);
    g_MapPointer.Install(previousPointer_);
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
  void SeeAround(LONG col, LONG row, LONG radius) {
    for (LONG c = col - radius; c <= col + radius; ++c)
      for (LONG r = row - radius; r <= row + radius; ++r) See(c, r);
  }
  // A new game as the game start opens it: the map populated again, then
  // told to centre on the player's start.
  void OpenANewGameOverItsStart() {
    const float start[3] = {2250.0f, 1650.0f, 0.0f};
    CScreensShellScreens screens;
    screens.ResetScreensForNewGame();
    screens.BeginGameScreens(0);
    Send(MAP_MSG_CENTRE, 3, reinterpret_cast<LPARAM>(start));
  }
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
  // A bare wrapper in the map's scene, as a status update finds one.
  COverlayWrapper* Wrapper() {
    auto* wrapper = new COverlayWrapper();
    wrapper->AddRef();
    wrapper->Init(map_->m_pScene);
    wrappers_.push_back(wrapper);
    return wrapper;
  }
  classColony* Colonise(classPlanet* planet, LONG owner) {
    auto* colony = new classColony();
    colony->m_lOwner = owner;
    colony->m_lPlanetIndex = planet->GetIndex();
    colony->m_lMorale = 60;
    world_.Galaxy().Objects().SetColony(planet->GetIndex(), colony);
    planet->QVObject::SetOwner(owner);
    return colony;
  }
  // The player's empire with its supply range around a tile, and a scout of
  // it there.
  classStarShip* PlayersScoutInItsRange(LONG col, LONG row, const char* name) {
    world_.Empire(0);
    CSectorMapper& mapper = world_.World().Mapper();
    mapper.GetZOCMap().SetInfluenceSource(col, row, 0, 5.0f, 3.0f);
    mapper.SetCivUpdateFlag(true, 0);
    mapper.UpdateRangeGrid(-1);
    return world_.Ship(world_.scout, col, row, 0, name);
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
  PointerStandIn pointer_;
  IMapPointer* previousPointer_ = nullptr;
  std::vector<std::string>& cursors_ = pointer_.images;
  std::vector<COverlayWrapper*> wrappers_;
};

// The string table's texts a test reads, installed for its scope.
class MapStrings {
 public:
  explicit MapStrings(std::initializer_list<std::pair<const char*, const char*>> shipTexts)
      : m_previous(g_pStringTable) {
    for (const auto& text : shipTexts) m_table.SetString("ShipStr", text.first, text.second);
    g_pStringTable = &m_table;
  }
  ~MapStrings() { g_pStringTable = m_previous; }

 private:
  StringTable m_table;
  StringTable* m_previous;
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
    EXPECT_EQ(world_.Galaxy().Units().GetSelectedShip(), ship);
    EXPECT_EQ(world_.Galaxy().Units().m_pSelectedPlanet, nullptr);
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
  EXPECT_EQ(world_.Galaxy().Units().m_pSelectedPlanet, lone);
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
  classCivilization* local = world_.Empire(0);
  classPlanet* planet = world_.World().AddPlanet(10, 10, 0);
  planet->m_fSize = 20.0f;
  planet->SetActive(true);
  // A colony on a water world: its status pictures ask the empire's
  // colonisation level, whose stored total is stale here (the rules would
  // sum 0).
  Colonise(planet, 0);
  planet->SetPlanetClass(5);
  planet->SetHabitabilityType(3);
  local->Abilities().m_Ability[ABILITY_COLONIZE_WATER_WORLD] = 7;
  See(10, 10);
  classStarShip* ship = world_.Ship(world_.scout, 10, 10, 0, "Guard");
  planet->AddOrbitingShip(ship, 0);
  CFleet* fleet = world_.Fleet(12, 10, 0, 7, {world_.Ship(world_.scout, 12, 10, 0, "Escort")});
  // A ship under way: its cursor's travel-time label asks for a path.
  classStarShip* runner = world_.Ship(world_.scout, 14, 10, 0, "Runner");
  runner->SetInternalName("Ship970");
  runner->m_lMovesPerTurn = 2;
  ASSERT_TRUE(runner->SetDestination(WorldPoint{2050.0f, 1050.0f, 0.0f}, false));
  map_->OnObjectNotification(MAP_MSG_REBUILD, runner);
  map_->OnObjectNotification(MAP_MSG_REBUILD, planet);
  // A damaged ship whose effects the populated map makes, and a ship
  // building a mining base drawn over its field.
  classStarShip* hurt = world_.Ship(world_.scout, 11, 11, 0, "Hurt");
  hurt->SetInternalName("Ship971");
  hurt->m_pDamageIndicator = std::make_unique<CShipDamageIndicator>(hurt, map_->m_pScene);
  hurt->m_lDamage = hurt->CalcMaxHitPoints() / 2;
  classStarShip* truck = world_.Ship(world_.scout, 13, 11, 0, "Hull truck");
  truck->m_lMiningTurns = 3;
  const ULONGLONG before = world_.Galaxy().Saves().ComputeStateHash();
  crt_srand(55);
  const int next = crt_rand();
  crt_srand(55);
  map_->ClearMap();
  map_->PopulateMap(&world_.Galaxy());
  LookAtWholeMap();
  const POINT p = PixelOf(10, 10);
  Send(MWIN_MSG_MOUSE_ENTER);
  Send(MWIN_MSG_MOUSE_MOVE, 0, Point(p.x, p.y));
  for (int frame = 0; frame < 5; ++frame) {
    Send(MWIN_MSG_TICK, 50);
    map_->OnObjectNotification(MAP_MSG_ORBIT_SLOTS, planet);
    map_->OnObjectNotification(MAP_MSG_CHANGED, planet);
    map_->UpdateFleetOverlay(Wrapper(), fleet);
    map_->UpdateShipOverlay(Wrapper(), runner);
    map_->OnObjectNotification(MAP_MSG_POSITION, runner);
    map_->OnObjectNotification(MAP_MSG_POSITION, truck);
    map_->OnObjectNotification(MAP_MSG_REBUILD, hurt);
    const float pan[3] = {40.0f, 10.0f, 0.0f};
    Send(1060, 3, reinterpret_cast<LPARAM>(pan));
    Send(1057);
    map_->UpdateMap(0.05f);
    map_->Render(device_, nullptr);
  }
  EXPECT_EQ(world_.Galaxy().Saves().ComputeStateHash(), before);
  EXPECT_EQ(local->Abilities().m_Ability[ABILITY_COLONIZE_WATER_WORLD], 7);
  // The picture still follows the rules' fresh sum (nothing: red).
  auto* wrapper = dynamic_cast<COverlayWrapper*>(NodeOf(planet));
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->OutlineName(8), "Overlays\\Aquatic_Red.png");
  // The cursor's label was really asked for (weeks to go).
  auto* cursor = dynamic_cast<COverlayWrapper*>(
      map_->m_pScene->GetRoot()->FindNode(runner->m_pDestinationCursor->GetInternalName().c_str()));
  ASSERT_NE(cursor, nullptr);
  EXPECT_FALSE(cursor->Label().empty());
  std::vector<ISceneNode*> effects;
  static_cast<CShipDamageIndicator*>(hurt->m_pDamageIndicator.get())->CollectEffectNodes(effects);
  EXPECT_FALSE(effects.empty());
  hurt->m_pDamageIndicator.reset();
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
  // The system cursors for a program that draws none of its own.
  UISetTargetMode(true, -1);
  EXPECT_EQ(pointer_.system.back(), 113);
  UISetTargetMode(false, -1);
  EXPECT_EQ(pointer_.system.back(), 104);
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
  const LONG before = world_.Galaxy().Objects().GetRallyPointCount();
  classRallyPoint* placed = UIPlaceRallyPoint(D3DXVECTOR3(850.0f, 950.0f, 0.0f), 0, 0);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(world_.Galaxy().Objects().GetRallyPointCount(), before + 1);
  EXPECT_EQ(placed->GetTileX(), 8);
  EXPECT_EQ(placed->GetTileY(), 9);
}

TEST_F(GalaxyMapTest, SelectingNoShipClearsEverySelectionSilently) {
  classPlanet* planet = world_.World().AddPlanet(10, 10, 0);
  classStarShip* ship = world_.Ship(world_.scout, 4, 4, 0, "Scout");
  world_.Galaxy().Units().SetSelectedShip(ship);
  world_.Galaxy().Units().m_pSelectedPlanet = planet;
  UIMapSelectShip(nullptr, true, true);
  EXPECT_EQ(world_.Galaxy().Units().GetSelectedShip(), nullptr);
  EXPECT_EQ(world_.Galaxy().Units().m_pSelectedPlanet, nullptr);
  EXPECT_EQ(world_.Galaxy().Units().m_pSelectedStar, nullptr);
  EXPECT_EQ(world_.Galaxy().Units().m_pSelectedAsteroidField, nullptr);
  EXPECT_EQ(world_.Galaxy().Units().m_pSelectedMiningBase, nullptr);
  EXPECT_TRUE(audio_.played.empty());
  // With a ship the player's own click sound.
  UIMapSelectShip(ship, true, true);
  ASSERT_EQ(audio_.played.size(), 1u);
  EXPECT_EQ(audio_.played[0], "QV2_ClickPlayerShip");
}

// Each pick takes the rings of what it replaces: a star, a planet, a field
// or a ship chosen after another keeps no ring on the star or planet chosen
// before (a ship once left Sol and its planet ringed with it). A planet
// chosen with a ship selected joins it.
TEST_F(GalaxyMapTest, APickTakesTheRingsOfWhatItReplaces) {
  classStar* star = world_.World().AddStar(10, 10);
  classPlanet* planet = world_.World().AddPlanet(11, 10, 0);
  auto* field = new CAsteroidField();
  field->SetIndex(0);
  world_.Galaxy().Objects().SetAsteroidField(0, field);  // the galaxy's table owns it
  world_.World().Place(field, 12, 12);
  classStarShip* ship = world_.Ship(world_.scout, 4, 4, 0, "Scout");
  struct Case {
    const char* what;
    std::function<void()> first, then;
    std::vector<QVObject*> ringed, bare;
  };
  const Case cases[] = {
      {"a planet after its star", [&] { UIMapSelectStar(star); }, [&] { UISelectPlanet(planet); }, {planet}, {star}},
      {"a ship after a planet", [&] { UISelectPlanet(planet); }, [&] { UIMapSelectShip(ship, false, true); },
       {ship}, {planet, star}},
      {"a ship after a star", [&] { UIMapSelectStar(star); }, [&] { UIMapSelectShip(ship, false, true); },
       {ship}, {star}},
      {"a field after a planet", [&] { UISelectPlanet(planet); }, [&] { UISelectAsteroidField(field); },
       {field}, {planet}},
      {"a planet after a field", [&] { UISelectAsteroidField(field); }, [&] { UISelectPlanet(planet); },
       {planet}, {field}},
      {"a planet with a ship selected", [&] { UIMapSelectShip(ship, false, true); },
       [&] { UISelectPlanet(planet); }, {ship, planet}, {star}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UIMapSelectStar(nullptr);
    c.first();
    c.then();
    for (QVObject* object : c.ringed) EXPECT_TRUE(object->IsSelected());
    for (QVObject* object : c.bare) EXPECT_FALSE(object->IsSelected());
  }
  UIMapSelectStar(nullptr);
}

// Also with the map leaning away from the eye: a point well inside any
// corner stays where it is on the screen.
TEST_F(GalaxyMapTest, CentreMapOnMovesOnlyForPointsNearTheEdge) {
  LookAtWholeMap();
  camera_->Rotate(-0.9f, 0.0f, false);
  Settle();
  struct Case {
    int x, y;
    bool moves;
  } cases[] = {{512, 150, false}, {512, 50, true},   {150, 150, false},
               {874, 150, false}, {150, 618, false}, {874, 618, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    D3DXVECTOR3 point;
    ASSERT_TRUE(map_->ScreenToMap(&point, c.x, c.y));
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

// A game entered again (a loaded game) looks as it did: the same sky, its
// nebulae and stars, whatever the display stream drew since, and the zones'
// borders the galaxy holds, before any turn announces them.
TEST_F(GalaxyMapTest, AGameEnteredAgainShowsItsOwnSkyAndItsZoneBorders) {
  world_.Empire(0)->Banner().m_CivType = CIV_TYPE_MAJOR;
  classPlanet* home = world_.World().AddPlanet(8, 8, 0);
  home->SetActive(true);
  Colonise(home, 0);
  world_.World().Mapper().UpdateZOC(&world_.Galaxy());
  auto sky = [this] {
    std::vector<float> nebulae;
    for (int i = 0; i < map_->m_pStarbox->NebulaCount(); ++i) nebulae.push_back(map_->m_pStarbox->NebulaSize(i));
    return std::make_pair(graphics_test::StarBytes(map_->m_pStarbox), nebulae);
  };
  CScreensShellScreens screens;
  screens.ResetScreensForNewGame();
  screens.BeginGameScreens(0);
  ASSERT_NE(map_->m_pStarbox, nullptr);
  const auto first = sky();
  ASSERT_FALSE(first.first.empty());
  EXPECT_GT(map_->ZoneBorderCount(), 0u);
  for (unsigned int seed : {11u, 12345u}) {
    SCOPED_TRACE(seed);
    g_DisplayRandom.Seed(seed);
    screens.ResetScreensForNewGame();
    screens.BeginGameScreens(0);
    EXPECT_EQ(sky(), first);
    EXPECT_GT(map_->ZoneBorderCount(), 0u);
  }
}

TEST_F(GalaxyMapTest, AGameOpensAtRestAtTheStartingViewOverItsStart) {
  // The view the last game left: far out, turned and elsewhere.
  camera_->Zoom(9000.0f, false);
  camera_->Rotate(-0.3f, 1.0f, false);
  camera_->MoveTargetTo(D3DXVECTOR2(4000.0f, 300.0f));
  Settle();
  // A new game as the game start runs it: the map populated again, then
  // centred on the player's capital; the first frame that shows the map
  // lands on it whatever time the frame took.
  const float start[3] = {2250.0f, 1650.0f, 0.0f};
  for (float seconds : {0.001f, 0.1f}) {
    SCOPED_TRACE(seconds);
    CScreensShellScreens screens;
    screens.ResetScreensForNewGame();
    screens.BeginGameScreens(0);
    Send(MAP_MSG_CENTRE, 3, reinterpret_cast<LPARAM>(start));
    map_->UpdateMap(seconds);
    EXPECT_NEAR(camera_->GetDistance(), 1830.1f, 0.5f);
    EXPECT_NEAR(camera_->GetPitch(), D3DX_PI / 4.0f, 1e-4f);
    EXPECT_NEAR(camera_->GetYaw(), D3DX_PI * 5.0f / 4.0f, 1e-4f);
    EXPECT_FLOAT_EQ(camera_->GetTargetX(), start[0]);
    EXPECT_FLOAT_EQ(camera_->GetTargetY(), start[1]);
    // At rest: the next frames move nothing.
    D3DXVECTOR3 eye;
    camera_->GetEye(&eye);
    map_->UpdateMap(0.1f);
    D3DXVECTOR3 later;
    camera_->GetEye(&later);
    EXPECT_EQ(later, eye);
  }
}

// The game picks the player's first unit before its map has ever shown (the
// game opens on other screens): the unit keeps the selection, and a right
// click on the map over the start orders it.
TEST_F(GalaxyMapTest, TheFirstUnitOfANewGameStaysSelectedAndTakesARightClicksMove) {
  CScreensDisplay display;
  ScreensUiPort port(display, nullptr);
  qvtest::UiPortScope ui(&port);
  classStarShip* ship = PlayersScoutInItsRange(22, 16, "Pathfinder");
  classPlanet* planet = world_.World().AddPlanet(23, 16, -1);
  planet->SetActive(true);
  SeeAround(22, 16, 4);
  OpenANewGameOverItsStart();
  world_.Galaxy().Units().SetSelectedShip(ship);
  EXPECT_TRUE(ship->IsSelected());
  ASSERT_EQ(world_.Galaxy().Units().GetSelectedShip(), ship);

  map_->UpdateMap(0.016f);
  EXPECT_FALSE(ship->HasOrders());
  // A planet chosen on the map joins the selected ship rather than
  // replacing it: the ship stays selected, with its ring on the map.
  EXPECT_EQ(Click(23, 16), 1);
  EXPECT_EQ(world_.Galaxy().Units().m_pSelectedPlanet, planet);
  EXPECT_TRUE(ship->IsSelected());
  const POINT p = PixelOf(25, 16);
  EXPECT_EQ(Send(MWIN_MSG_RCLICK, 0, Point(p.x, p.y)), 1);
  EXPECT_TRUE(ship->HasOrders());
  EXPECT_EQ(world_.Galaxy().Units().GetSelectedShip(), ship);
}

// Tab picks the player's next unit wherever it lies: one far outside the
// part of the galaxy the map shows stays selected while the map comes round
// to it, so the keys and clicks that act on the selected ship reach it.
TEST_F(GalaxyMapTest, TheNextUnitFarOutsideTheViewIsSelectedAndTheMapComesToIt) {
  CScreensDisplay display;
  ScreensUiPort port(display, nullptr);
  qvtest::UiPortScope ui(&port);
  classStarShip* far = PlayersScoutInItsRange(4, 4, "Straggler");
  far->m_lMovesLeft = 3;
  SeeAround(4, 4, 3);
  OpenANewGameOverItsStart();
  map_->UpdateMap(0.016f);
  ASSERT_FALSE(far->IsInView(true));
  classGalaxy& galaxy = world_.Galaxy();
  galaxy.Turn().m_lTurnPhase = 0;
  galaxy.Units().RebuildUnitQueue();

  UISelectNextUnit();  // Tab, as the game screen's door runs it
  EXPECT_EQ(galaxy.Units().GetSelectedShip(), far);
  EXPECT_TRUE(far->IsSelected());
  EXPECT_EQ(galaxy.Units().GetCurrentUnit(), far);
  Settle();
  EXPECT_TRUE(far->IsInView(true));
  EXPECT_EQ(galaxy.Units().GetSelectedShip(), far);

  const POINT p = PixelOf(6, 4);
  EXPECT_EQ(Send(MWIN_MSG_RCLICK, 0, Point(p.x, p.y)), 1);
  EXPECT_TRUE(far->HasOrders());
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

TEST_F(GalaxyMapTest, ColonisedPlanetStatusSlots) {
  classCivilization* local = world_.Empire(0);
  local->Banner().m_Logo = "Gfx\\Race\\RaceLogo01.png";
  world_.Empire(1);
  classPlanet* planet = world_.World().AddPlanet(8, 8, 0);
  planet->SetName("Ostra");
  classColony* colony = Colonise(planet, 0);
  COverlayWrapper* wrapper = Wrapper();
  using Set = std::function<void()>;
  struct Case {
    const char* name;
    LONG owner;
    Set set;
    int slot;
    const char* picture;  // "" when the slot is cleared
  };
  const Case cases[] = {
      {"morale 29 is low", 0, [&] { colony->m_lMorale = 29; }, 2, "LowMorale.PNG"},
      {"morale 30 is not", 0, [&] { colony->m_lMorale = 30; }, 2, ""},
      {"revolt before low morale", 0, [&] {
         colony->m_lMorale = 10;
         planet->m_lDefected = 1;
       }, 2,
       "RevoltWarning.PNG"},
      {"capital", 0, [&] {
         planet->m_lCapital = 1;
         planet->m_lCapitalOwner = 0;
       }, 1, "HomeworldCapital.PNG"},
      {"capital flag of a former owner", 1, [&] {
         planet->m_lCapital = 1;
         planet->m_lCapitalOwner = 0;
       }, 1, ""},
      {"agents of any owner", 1, [&] { planet->AddAgent(); }, 6, "AgentIcon.PNG"},
      {"no agents", 0, [] {}, 6, ""},
      {"idle production", 0, [&] { colony->m_lSocialOverflow = 5; }, 5, "Overlay_Social_Notbuilding.PNG"},
      {"another's idle production", 1, [&] { colony->m_lSocialOverflow = 5; }, 5, ""},
      {"starport building a ship", 0,
       [&] {
         colony->m_lStarport = 1;
         std::snprintf(colony->m_szMilitaryProject, sizeof colony->m_szMilitaryProject, "Frigate");
       },
       0, "PlanetStarport_Building.png"},
      {"idle starport", 0, [&] { colony->m_lStarport = 1; }, 0, "PlanetStarport_Idle.png"},
      {"another's starport", 1, [&] { colony->m_lStarport = 1; }, 0, ""},
      {"the owner's logo", 0, [] {}, 4, "RaceLogo01.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the last one's pictures, so a cleared slot is
    // really cleared.
    colony->m_lMorale = 60;
    colony->m_lSocialOverflow = 0;
    colony->m_lStarport = 0;
    colony->m_szMilitaryProject[0] = '\0';
    colony->m_lOwner = c.owner;
    planet->QVObject::SetOwner(c.owner);
    planet->m_lDefected = 0;
    planet->m_lCapital = 0;
    planet->m_lAgentCount = 0;
    c.set();
    map_->UpdatePlanetOverlay(wrapper, planet);
    EXPECT_EQ(wrapper->OutlineName(c.slot), c.picture);
    EXPECT_EQ(wrapper->Label(), "Ostra");
  }
  // The logo is the icon, in its own colours, larger for the capital; the
  // other pictures are found in the map's folder again.
  planet->m_lCapital = 1;
  planet->m_lCapitalOwner = 0;
  map_->UpdatePlanetOverlay(wrapper, planet);
  EXPECT_EQ(wrapper->IconName(), "RaceLogo01.png");
  EXPECT_EQ(wrapper->IconSize(), 32.0f);
  EXPECT_EQ(wrapper->IconColour(), D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
  EXPECT_EQ(wrapper->TextureFolder(), ".\\gfx\\");
  planet->m_lCapital = 0;
  map_->UpdatePlanetOverlay(wrapper, planet);
  EXPECT_EQ(wrapper->IconSize(), 24.0f);
  // An eliminated owner shows no logo.
  local->Banner().m_Eliminated = 1;
  map_->UpdatePlanetOverlay(wrapper, planet);
  EXPECT_EQ(wrapper->OutlineName(4), "");
}

TEST(GalaxyMapIcons, PlanetEnvironmentPictureTable) {
  struct Case {
    LONG habitability, level;
    bool local;
    const char* large;
    const char* small;
  };
  const Case cases[] = {
      {2, 1, true, "Overlays\\Gravity_Yellow.png", "Overlays\\SmallYellow.png"},
      {3, 0, true, "Overlays\\Aquatic_Red.png", "Overlays\\SmallRed.png"},
      {6, 2, true, "Overlays\\RadioActive_Green.png", "Overlays\\SmallGreen.png"},
      {4, 3, true, "", ""},
      {1, 2, true, "", ""},
      {7, 2, true, "", ""},
      {5, -1, false, "Overlays\\Barren", "*"},
      {0, 0, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.habitability * 10 + c.level);
    const EnvironmentPictures pictures = PlanetEnvironmentPictures(c.habitability, c.level, c.local);
    EXPECT_EQ(pictures.large, c.large);
    EXPECT_EQ(pictures.small, c.small);
  }
}

TEST(GalaxyMapIcons, OrderLabelTable) {
  auto with = [](std::function<void(ShipOrderFacts&)> set) {
    ShipOrderFacts facts;
    set(facts);
    return facts;
  };
  struct Case {
    const char* name;
    ShipOrderFacts facts;
    const char* ship;   // null: no label
    const char* fleet;
  };
  const Case cases[] = {
      {"none", ShipOrderFacts{}, nullptr, nullptr},
      {"attack first", with([](auto& f) { f.autoAttack = f.guard = f.autopilot = true; }), "AutoAttack", "AutoAttack"},
      {"freighters have none", with([](auto& f) { f.freighter = f.autoAttack = true; }), nullptr, nullptr},
      {"survey standby", with([](auto& f) { f.surveyStandby = f.autoSurvey = true; }), "AutoSurveyStandby",
       "AutoSurvey"},
      {"mining under way", with([](auto& f) { f.autoImprove = f.autopilot = true; }), "AutoImproveAsteroidFields",
       "AutoPilot"},
      {"sentry before guard", with([](auto& f) { f.sentry = f.guard = true; }), "Sentry", "Sentry"},
      {"moving", with([](auto& f) { f.autopilot = true; }), "AutoPilot", "AutoPilot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const char* ship = ChooseOrderLabel(c.facts, false);
    const char* fleet = ChooseOrderLabel(c.facts, true);
    EXPECT_STREQ(ship, c.ship);
    EXPECT_STREQ(fleet, c.fleet);
  }
}

TEST_F(GalaxyMapTest, AFleetsRefitShowsItsWeeksToItsOwnerOnly) {
  MapStrings strings({{"Guard", "Guarding"},
                      {"Sentry", "On sentry"},
                      {"UpgradeFleet", "Refit: %ld to %ld weeks"},
                      {"UpgradeRaw", "Refit: %ld weeks"},
                      {"UpgradeNextWeek", "Refit: next week"}});
  world_.Empire(0);
  world_.Empire(1);
  struct Case {
    const char* name;
    LONG owner;
    LONG refits[3];
    const char* label;
    const char* slot5;
  };
  const Case cases[] = {
      {"own fleet, 2 and 4 weeks", 0, {2, 4, 0}, "Refit: 2 to 4 weeks", "ShipUpgradeIcon.PNG"},
      {"own fleet, 3 weeks each", 0, {3, 3, 0}, "Refit: 3 weeks", "ShipUpgradeIcon.PNG"},
      {"own fleet, one week", 0, {1, 0, 0}, "Refit: next week", "ShipUpgradeIcon.PNG"},
      {"another's fleet in refit", 1, {2, 4, 0}, "Guarding\n3", "ShipUpgradeIcon.PNG"},
      {"own fleet, no refit", 0, {0, 0, 0}, "Guarding\n3", ""},
  };
  LONG id = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    classStarShip* members[3];
    for (int i = 0; i < 3; ++i) {
      members[i] = world_.Ship(world_.scout, 5, 5, c.owner, "Member");
      members[i]->m_lRefitTurns = c.refits[i];
    }
    CFleet* fleet = world_.Fleet(5, 5, c.owner, id++, {members[0], members[1], members[2]});
    fleet->m_lGuard = 1;
    COverlayWrapper* wrapper = Wrapper();
    map_->UpdateShipOverlay(wrapper, fleet);
    EXPECT_EQ(wrapper->Label(), c.label);
    EXPECT_EQ(wrapper->OutlineName(5), c.slot5);
  }
  // A lone ship: the order alone, and its upgrade picture cleared.
  classStarShip* ship = world_.Ship(world_.scout, 25, 25, 0, "Picket");
  ship->m_lSentry = 1;
  COverlayWrapper* wrapper = Wrapper();
  wrapper->SetBracketImage(5, "ShipUpgradeIcon.PNG", nullptr);
  map_->UpdateShipOverlay(wrapper, ship);
  EXPECT_EQ(wrapper->Label(), "On sentry");
  EXPECT_EQ(wrapper->OutlineName(5), "");
}

TEST_F(GalaxyMapTest, DestinationCursorsFollowTheirShips) {
  world_.Empire(0);
  world_.Empire(1);
  classStarShip* ship = world_.Ship(world_.scout, 4, 4, 0, "Courier");
  ship->SetInternalName("Ship960");
  classStarShip* foreign = world_.Ship(world_.scout, 6, 4, 1, "Stranger");
  foreign->SetInternalName("Ship961");
  // Display names repeat: a namesake's cursor is its own.
  classStarShip* namesake = world_.Ship(world_.scout, 8, 4, 0, "Courier");
  namesake->SetInternalName("Ship962");
  map_->OnObjectNotification(MAP_MSG_REBUILD, namesake);
  ASSERT_TRUE(ship->SetDestination(WorldPoint{2050.0f, 450.0f, 0.0f}, false));
  const std::string name = "DestinationCursor " + std::to_string(ship->GetIndex()) + "_DC";
  ISceneNode* root = map_->m_pScene->GetRoot();
  // Built with its ship, named for it, wrapped for its label, shown while
  // the ship has orders; rebuilding the ship never leaves a second one.
  for (int build = 0; build < 2; ++build) {
    map_->OnObjectNotification(MAP_MSG_REBUILD, ship);
    map_->OnObjectNotification(MAP_MSG_REBUILD, foreign);
  }
  ISceneNode* cursor = root->FindNode(name.c_str());
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(ship->m_pDestinationCursor->GetInternalName(), name);
  EXPECT_NE(dynamic_cast<COverlayWrapper*>(cursor), nullptr);
  EXPECT_FALSE(cursor->IsHidden());
  // Made in its sector's node at its place there, where the label's lookups
  // find it without searching the whole scene.
  ISceneNode* sector = cursor->GetParent();
  ASSERT_NE(sector, nullptr);
  EXPECT_STREQ(sector->GetName(), "SectorGrid 1-0");
  D3DXMATRIX local;
  cursor->GetLocalMatrix(&local);
  EXPECT_FLOAT_EQ(local._41, 550.0f);
  EXPECT_FLOAT_EQ(local._43, 450.0f);
  ISceneNode* found = nullptr;
  ISceneNode* searched = nullptr;
  EXPECT_TRUE(map_->FindObjectGraphic(ship->m_pDestinationCursor.get(), &found, &searched));
  EXPECT_EQ(found, cursor);
  EXPECT_EQ(searched, sector);
  int cursors = 0;
  for (int i = 0; i < sector->GetChildCount(); ++i) {
    const char* childName = sector->GetChild(i)->GetName();
    // Removed nodes ("*r") wait for the next frame.
    const std::string child = childName != nullptr ? childName : "";
    cursors += child.size() > 3 && child.compare(child.size() - 3, 3, "_DC") == 0;
  }
  EXPECT_EQ(cursors, 1);
  ISceneNode* namesakes = root->FindNode(namesake->m_pDestinationCursor->GetInternalName().c_str());
  EXPECT_NE(namesakes, nullptr);
  EXPECT_NE(namesakes, cursor);
  // A move takes it into the sector it moved to.
  ASSERT_TRUE(ship->SetDestination(WorldPoint{3250.0f, 450.0f, 0.0f}, false));
  map_->OnObjectNotification(MAP_MSG_POSITION, ship->m_pDestinationCursor.get());
  EXPECT_STREQ(cursor->GetParent()->GetName(), "SectorGrid 2-0");
  // The destroyed ship's cursor goes in the same frame.
  map_->OnObjectNotification(MAP_MSG_DESTROYED, ship);
  EXPECT_EQ(root->FindNode(name.c_str()), nullptr);
  EXPECT_TRUE(cursor->IsHidden());
}

TEST_F(GalaxyMapTest, StarbasesAreNamedByTheirShipAndHighlightTheirZone) {
  world_.Empire(0);
  classStarShip* base = world_.Starbase(0, 16, 16, 0);
  classStarShip* mine = world_.Starbase(3, 20, 16, 0);
  classStarShip* scout = world_.Ship(world_.scout, 22, 16, 0, "Scout");
  map_->OnObjectNotification(MAP_MSG_REBUILD, base);
  const std::string name = "Starbase" + std::to_string(base->GetIndex());
  EXPECT_EQ(base->GetInternalName(), name);
  ISceneNode* node = NodeOf(base);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetName(), name);
  EXPECT_NE(dynamic_cast<COverlayWrapper*>(node), nullptr);
  EXPECT_STREQ(node->GetParent()->GetName(), "SectorGrid 1-1");

  struct Case {
    const char* name;
    classStarShip* ship;
    bool zone;
  } cases[] = {{"starbase", base, true}, {"mining starbase", mine, false}, {"scout", scout, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.ship->SetSelected(true);
    map_->UpdateSelectionMarker(c.ship, true);
    EXPECT_EQ(map_->ZoneHighlightOf(c.ship) >= 0, c.zone);
    map_->UpdateSelectionMarker(c.ship, false);
    EXPECT_EQ(map_->ZoneHighlightOf(c.ship), -1);
    c.ship->SetSelected(false);
  }
  // The pool keeps its one highlight, hidden, for the next selection.
  ASSERT_EQ(map_->ZoneHighlightCount(), 1u);
  map_->UpdateSelectionMarker(base, true);
  EXPECT_EQ(map_->ZoneHighlightCount(), 1u);
}

TEST_F(GalaxyMapTest, ASelectedPlanetShowsItsLaunchDirection) {
  qvtest::PreferencesScope prefs("[Display]\nShowPlanetLaunchDir=1\n");
  world_.Empire(0);
  classPlanet* planet = world_.World().AddPlanet(10, 10, 0);
  planet->m_fSize = 20.0f;
  planet->SetActive(true);
  See(10, 10);
  map_->OnObjectNotification(MAP_MSG_REBUILD, planet);
  ISceneNode* node = NodeOf(planet);
  ASSERT_NE(node, nullptr);
  // Deselecting first hides both previews though neither was made.
  map_->UpdateSelectionMarker(planet, false);
  struct Case {
    LONG direction;
    int shown;  // 1: the diagonal preview
    float x, z;
  } cases[] = {{3, 1, -100.0f, 100.0f}, {4, 0, 0.0f, 100.0f}, {0, 0, 0.0f, -100.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    planet->SetLaunchDirection(c.direction);
    map_->UpdateSelectionMarker(planet, true);
    ISceneNode* quad = map_->LaunchQuad(c.shown);
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->GetParent(), node);
    EXPECT_FALSE(quad->IsHidden());
    EXPECT_TRUE(map_->LaunchQuad(1 - c.shown)->IsHidden());
    D3DXMATRIX local;
    quad->GetLocalMatrix(&local);
    EXPECT_NEAR(local._41, c.x, 0.01f);
    EXPECT_NEAR(local._43, c.z, 0.01f);
  }
  map_->UpdateSelectionMarker(planet, false);
  EXPECT_TRUE(map_->LaunchQuad(0)->IsHidden());
  EXPECT_TRUE(map_->LaunchQuad(1)->IsHidden());
  // Not while the player is choosing a new direction.
  UISetLaunchPointMode(true, planet);
  map_->UpdateSelectionMarker(planet, true);
  EXPECT_TRUE(map_->LaunchQuad(0)->IsHidden());
  EXPECT_TRUE(map_->LaunchQuad(1)->IsHidden());
}

TEST_F(GalaxyMapTest, PlanetGlobeFollowsItsPopulationAndBattleView) {
  world_.Empire(0);
  classPlanet* planet = world_.World().AddPlanet(13, 13, 0);
  planet->m_fSize = 20.0f;
  planet->SetActive(true);
  classColony* colony = Colonise(planet, 0);
  See(13, 13);
  map_->OnObjectNotification(MAP_MSG_REBUILD, planet);
  auto* wrapper = dynamic_cast<COverlayWrapper*>(NodeOf(planet));
  ASSERT_NE(wrapper, nullptr);
  auto* globe = dynamic_cast<CPlanetoidGraphic*>(wrapper->GetWrappedNode());
  ASSERT_NE(globe, nullptr);
  colony->m_lPopulation = 4000;
  map_->OnObjectNotification(1048, planet);
  EXPECT_FLOAT_EQ(globe->CityLights(), 0.4f);
  map_->OnObjectNotification(1046, planet);
  EXPECT_TRUE(globe->IsPaused());
  map_->OnObjectNotification(1047, planet);
  EXPECT_FALSE(globe->IsPaused());
}

TEST_F(GalaxyMapTest, AZoomedInMiniMapFollowsTheViewWhenTheCameraComesToRest) {
  struct MiniMap : IMapMiniMap {
    int ZoomPercent() override { return zoom; }
    void RecentreOnView() override { ++recentred; }
    int zoom = 0;
    int recentred = 0;
  } miniMap;
  map_->SetMiniMap(&miniMap);
  for (int zoom : {200, 100}) {
    SCOPED_TRACE(zoom);
    miniMap.zoom = zoom;
    miniMap.recentred = 0;
    Settle();
    camera_->Pan(D3DXVECTOR2(900.0f, 0.0f), false);
    Send(MWIN_MSG_TICK, 16);
    EXPECT_EQ(miniMap.recentred, 0);  // still moving
    for (int i = 0; i < 5; ++i) Settle();
    Send(MWIN_MSG_TICK, 16);
    Send(MWIN_MSG_TICK, 16);
    EXPECT_EQ(miniMap.recentred, zoom > 100 ? 1 : 0);
  }
  map_->SetMiniMap(nullptr);
}

TEST_F(GalaxyMapTest, AWarnedMiningBaseShowsItsWarningOnBaseAndField) {
  world_.Empire(0);
  auto* field = new CAsteroidField();
  field->SetIndex(0);
  world_.Galaxy().Objects().SetAsteroidField(0, field);  // the galaxy's table owns it
  world_.World().Place(field, 17, 2, 0);
  auto* base = new CAsteroidFieldMiningBase();
  base->SetIndex(0);
  world_.Galaxy().Objects().SetMiningBase(0, base);
  world_.World().Place(base, 17, 2, 0);
  base->SetAsteroidField(field);
  field->m_lMiningBaseId = 0;
  // Without a module model the base has no graphic, and asking for one
  // leaves nothing behind.
  map_->OnObjectNotification(MAP_MSG_REBUILD, base);
  EXPECT_EQ(NodeOf(base), nullptr);
  // A stand-in for the base's graphic in its sector.
  base->SetInternalName("Outpost");
  COverlayWrapper* baseNode = Wrapper();
  baseNode->SetName("Outpost");
  map_->m_sectorCells[1][0]->AddChild(baseNode);
  COverlayWrapper* fieldNode = Wrapper();
  for (bool warned : {true, false}) {
    SCOPED_TRACE(warned);
    base->SetWarnedOfDefection(warned);
    map_->UpdateAsteroidFieldOverlay(fieldNode, field);
    EXPECT_EQ(baseNode->OutlineName(2), warned ? "RevoltWarning.PNG" : "");
    EXPECT_EQ(fieldNode->IconName(), "Overlays\\AsteroidField_16.png");
  }
}

// The cheat keys' map point: the map's pick under the pointer's last
// position; a hidden map is not shown, and without a map there is no point.
TEST_F(GalaxyMapTest, TheShellSeamFindsTheMapPointUnderThePointer) {
  LookAtWholeMap();
  Settle();
  CScreensShellScreens screens;
  const POINT pixel = PixelOf(7, 5);
  hooks_.SetMouseState(static_cast<short>(pixel.x), static_cast<short>(pixel.y), 0, 0);
  WorldPoint point;
  ASSERT_TRUE(screens.GetMapPointUnderPointer(point));
  EXPECT_NEAR(point.x, 750.0f, 10.0f);  // a pixel is a few world units
  EXPECT_NEAR(point.y, 550.0f, 10.0f);
  map_->Show();
  EXPECT_TRUE(screens.IsGalaxyMapShown());
  map_->Hide(1);
  EXPECT_FALSE(screens.IsGalaxyMapShown());
  g_pMainMap = nullptr;
  EXPECT_FALSE(screens.GetMapPointUnderPointer(point));
  g_pMainMap = map_;
}

// A planet's texture key leaves the cache with its graphic, and is the key
// the graphic was made with: the removal may come from the planet's own
// destructor (nothing of the planet may be read then) or by name after the
// planet was deleted on another thread.
TEST_F(GalaxyMapTest, ADestroyedPlanetsTextureKeyIsTheOneItsGraphicWasMadeWith) {
  CScreensDisplay display;
  ScreensUiPort port(display, nullptr);
  for (bool byName : {false, true}) {
    SCOPED_TRACE(byName ? "removed by name" : "destroyed in place");
    classPlanet* planet = world_.World().AddPlanet(byName ? 20 : 10, 10, -1);
    planet->m_Texture = "RockA.png";
    planet->m_fSize = 20.0f;
    planet->SetActive(true);
    map_->OnObjectNotification(MAP_MSG_REBUILD, planet);
    ASSERT_NE(NodeOf(planet), nullptr);
    const std::string name = planet->GetInternalName();
    planet->m_Texture = "RockB.png";
    world_.World().Mapper().RemovePlanet(planet);
    if (byName) {
      world_.Galaxy().Objects().SetPlanet(planet->GetIndex(), nullptr);
      map_->RemoveGraphicNamed(name.c_str());
    } else {
      qvtest::UiPortScope ui(&port);
      world_.Galaxy().Objects().SetPlanet(planet->GetIndex(), nullptr);
    }
    EXPECT_EQ(map_->m_pScene->GetRoot()->FindNode(name.c_str()), nullptr);
    EXPECT_EQ(map_->PendingTextureRemovals(), std::vector<std::string>{"RockA.png"});
    map_->UpdateMap(0.016f);
    EXPECT_TRUE(map_->PendingTextureRemovals().empty());
  }
}

// The model's own notifications through the screens' port: a ship the
// model moves into the next sector takes its node there, and one the
// galaxy deletes leaves the map (not found at once, released a frame
// later).
TEST_F(GalaxyMapTest, TheModelsMovesAndRemovalsReachTheMapThroughThePort) {
  CScreensDisplay display;
  ScreensUiPort port(display, nullptr);
  qvtest::UiPortScope ui(&port);
  world_.Empire(0);
  classStarShip* ship = world_.Ship(world_.scout, 14, 4, 0, "Wanderer");
  ship->SetInternalName("Ship961");
  map_->OnObjectNotification(MAP_MSG_REBUILD, ship);
  ISceneNode* node = NodeOf(ship);
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->GetParent()->GetName(), "SectorGrid 0-0");
  ship->SetPosition(WorldPoint{1650.0f, 450.0f, 0.0f});
  ASSERT_EQ(NodeOf(ship), node);
  EXPECT_STREQ(node->GetParent()->GetName(), "SectorGrid 1-0");
  D3DXMATRIX local;
  node->GetLocalMatrix(&local);
  EXPECT_FLOAT_EQ(local._41, 150.0f);
  EXPECT_FLOAT_EQ(local._43, 450.0f);

  node->AddRef();  // to see it go
  world_.World().Mapper().RemoveShip(ship);
  ship->SetRemoved(true);
  // The galaxy keeps a removed ship for five turn starts, then deletes it.
  for (int turn = 0; turn < 5; ++turn) world_.Galaxy().Objects().PurgeRemovedObjects();
  EXPECT_EQ(map_->m_pScene->GetRoot()->FindNode("Ship961"), nullptr);
  EXPECT_TRUE(node->IsHidden());
  EXPECT_NE(node->GetParent(), nullptr);
  map_->UpdateMap(0.016f);
  EXPECT_EQ(node->GetParent(), nullptr);
  node->Release();
}

// A ship's damage effects live on its graphic: populating the map shows
// the damage taken before it existed, a rebuild hands the indicator's
// effects to the new graphic (the old nodes go with the old one, a frame
// later), and hidden damage keeps its records without nodes.
TEST_F(GalaxyMapTest, DamageEffectsFollowTheShipsGraphic) {
  const DamageEffectSettings settings = GetDamageEffectSettings();
  SetDamageIndicatorMainThread();
  classStarShip* ship = world_.Ship(world_.scout, 5, 5, 0, "Hurt");
  ship->SetInternalName("Ship970");
  ship->m_pDamageIndicator = std::make_unique<CShipDamageIndicator>(ship, map_->m_pScene);
  auto* indicator = static_cast<CShipDamageIndicator*>(ship->m_pDamageIndicator.get());
  // Hit before the map was made (a loaded game): the indicator has shown
  // none of it.
  ship->m_lDamage = ship->CalcMaxHitPoints() / 4;
  ASSERT_GT(ship->m_lDamage, 0);
  map_->ClearMap();
  map_->PopulateMap(&world_.Galaxy());
  ASSERT_NE(NodeOf(ship), nullptr);
  EXPECT_EQ(indicator->LastDamage(), ship->m_lDamage);
  ASSERT_EQ(indicator->Effects().size(), 1u);
  std::vector<ISceneNode*> nodes;
  indicator->CollectEffectNodes(nodes);
  ASSERT_FALSE(nodes.empty());
  for (ISceneNode* node : nodes) EXPECT_EQ(node->GetParent(), NodeOf(ship));

  const std::vector<ISceneNode*> old = nodes;
  for (ISceneNode* node : old) node->AddRef();
  map_->OnObjectNotification(MAP_MSG_REBUILD, ship);
  EXPECT_EQ(indicator->Effects().size(), 1u);  // a rebuild adds no damage
  indicator->CollectEffectNodes(nodes);
  ASSERT_EQ(nodes.size(), old.size());
  for (ISceneNode* node : nodes) EXPECT_EQ(node->GetParent(), NodeOf(ship));
  for (ISceneNode* node : old) EXPECT_TRUE(node->IsHidden());
  map_->UpdateMap(0.016f);
  for (ISceneNode* node : old) EXPECT_EQ(node->Release(), 0u);

  GetDamageEffectSettings().showShipDamage = false;
  map_->OnObjectNotification(MAP_MSG_REBUILD, ship);
  indicator->CollectEffectNodes(nodes);
  EXPECT_TRUE(nodes.empty());
  EXPECT_EQ(indicator->Effects().size(), 1u);
  ship->m_pDamageIndicator.reset();
  GetDamageEffectSettings() = settings;
}

// A ship building a mining base is drawn on its base's rock, whichever way
// it faces: its wrapper rides over the field's model, its model is offset
// inside the wrapper. Without a known base it hangs below the field's top;
// a ship about to attack keeps its model where it is.
TEST_F(GalaxyMapTest, AShipBuildingAMiningBaseIsDrawnOnItsBasesRock) {
  world_.Empire(0);
  auto* field = new CAsteroidField();
  field->SetIndex(0);
  world_.Galaxy().Objects().SetAsteroidField(0, field);
  world_.World().Place(field, 17, 2, 0);
  field->SetInternalName("Field0");
  auto* base = new CAsteroidFieldMiningBase();
  base->SetIndex(0);
  world_.Galaxy().Objects().SetMiningBase(0, base);
  world_.World().Place(base, 17, 2, 0);
  auto* rocks = new StandInRocks();
  rocks->AddRef();
  rocks->SetName("Field0");
  map_->m_sectorCells[1][0]->AddChild(rocks);
  classStarShip* truck = world_.Ship(world_.scout, 17, 2, 0, "Hull truck");
  truck->SetInternalName("Ship980");
  truck->m_lMiningTurns = 2;
  truck->m_pMiningTarget = field;
  // The model's origin in its sector: the model's offset, then the
  // wrapper's turn and place (tile 17, 2 is at 250, 250 in sector 1-0).
  const auto modelAt = [&] {
    auto* wrapper = dynamic_cast<COverlayWrapper*>(NodeOf(truck));
    EXPECT_NE(wrapper, nullptr);
    if (wrapper == nullptr) return D3DXVECTOR3(0, 0, 0);
    D3DXMATRIX model, outer;
    wrapper->GetWrappedNode()->GetLocalMatrix(&model);
    wrapper->GetLocalMatrix(&outer);
    const D3DXMATRIX both = model * outer;
    return D3DXVECTOR3(both._41, both._42, both._43);
  };
  struct Case {
    const char* what;
    LONG facing;
    bool base, aboutToAttack, fieldGraphic;
    D3DXVECTOR3 expected;
  } cases[] = {
      // On the rock (30, 12, -20) of the field's model, whose own offset is
      // (5, 2, -4): x and z on the rock, the height the rock's less the
      // model's.
      {"on its base's rock", 4, true, false, true, {280.0f, 10.0f, 230.0f}},
      {"turned east", 6, true, false, true, {280.0f, 10.0f, 230.0f}},
      // 45 over the field's top (15), 33.75 + 15 below that.
      {"no base yet", 4, false, false, true, {255.0f, 11.25f, 246.0f}},
      {"about to attack", 4, true, true, true, {255.0f, 60.0f, 246.0f}},
      {"no field graphic", 4, true, false, false, {250.0f, -33.75f, 250.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    truck->SetFacing(c.facing);
    truck->m_pTargetMiningBase = c.base ? base : nullptr;
    truck->SetAboutToAttack(c.aboutToAttack);
    if (!c.fieldGraphic) rocks->SetName("elsewhere");
    map_->OnObjectNotification(MAP_MSG_REBUILD, truck);
    const D3DXVECTOR3 at = modelAt();
    EXPECT_NEAR(at.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(at.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(at.z, c.expected.z, 1e-3f);
  }
  rocks->Release();
}

// A moved ship's pictures follow it: where another visible ship has come
// onto its tile, it shows as a stack.
TEST_F(GalaxyMapTest, AMovedShipRefreshesItsPictures) {
  world_.Empire(0);
  See(4, 4);
  classStarShip* other = world_.Ship(world_.scout, 4, 4, 0, "Hull other");
  other->SetInternalName("Ship990");
  other->SetActive(false);
  classStarShip* mover = world_.Ship(world_.scout, 4, 4, 0, "Hull mover");
  mover->SetInternalName("Ship991");
  map_->OnObjectNotification(MAP_MSG_REBUILD, mover);
  auto* wrapper = dynamic_cast<COverlayWrapper*>(NodeOf(mover));
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->IconName(), "Overlays\\Scout_16.png");
  other->SetActive(true);
  map_->OnObjectNotification(MAP_MSG_POSITION, mover);
  EXPECT_EQ(wrapper->IconName(), "StackedShips.png");
}

// A ship under way sends a move at every animation step; its pictures, and
// its cursor's travel time (a path search), follow only a change of tile.
TEST_F(GalaxyMapTest, AnimationStepsInsideATileLeaveTheTravelTimeAsItIs) {
  world_.Empire(0);
  classStarShip* runner = world_.Ship(world_.scout, 4, 4, 0, "Hull runner");
  runner->SetInternalName("Ship992");
  runner->m_lMovesPerTurn = 2;
  ASSERT_TRUE(runner->SetDestination(WorldPoint{1250.0f, 450.0f, 0.0f}, false));
  map_->OnObjectNotification(MAP_MSG_REBUILD, runner);
  auto* cursor = dynamic_cast<COverlayWrapper*>(
      map_->m_pScene->GetRoot()->FindNode(runner->m_pDestinationCursor->GetInternalName().c_str()));
  ASSERT_NE(cursor, nullptr);
  map_->OnObjectNotification(MAP_MSG_POSITION, runner);
  const std::string atTwoMoves = cursor->Label();
  ASSERT_FALSE(atTwoMoves.empty());
  // Half the speed doubles the time, but a step inside the tile does not
  // ask again; the step into the next tile does.
  runner->m_lMovesPerTurn = 1;
  WorldPoint at = runner->GetPosition();
  at.x += 30.0f;
  runner->SetPosition(at);
  map_->OnObjectNotification(MAP_MSG_POSITION, runner);
  EXPECT_EQ(cursor->Label(), atTwoMoves);
  at.x += 40.0f;
  runner->SetPosition(at);
  ASSERT_EQ(runner->GetTileX(), 5);
  map_->OnObjectNotification(MAP_MSG_POSITION, runner);
  EXPECT_NE(cursor->Label(), atTwoMoves);
  EXPECT_FALSE(cursor->Label().empty());
}

// Stations are drawn from their own models of the data set: a starbase from
// its design's "S0" configuration, a mining base from its module's. Both
// are built when the map is populated.
TEST_F(GalaxyMapTest, StationsShowTheirOwnModels) {
  qvtest::ScreensInstall install;
  qvtest::GameDataInstall gamedata;
  ResourceManagerSetBaseDirectory("gfx");
  for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"}) ResourceManagerRegisterFiles("gfx", pattern);
  world_.Empire(0);
  const auto hullOf = [this](QVObject* object) {
    auto* wrapper = dynamic_cast<COverlayWrapper*>(NodeOf(object));
    auto* model = wrapper != nullptr ? dynamic_cast<CShipGraphic*>(wrapper->GetWrappedNode()) : nullptr;
    return model != nullptr ? model->GetHullName() : std::string("(no ship graphic)");
  };
  world_.station->SetModel("Starbase");
  classStarShip* starbase = world_.Starbase(0, 8, 8, 0, 2);
  auto* field = new CAsteroidField();
  field->SetIndex(0);
  world_.Galaxy().Objects().SetAsteroidField(0, field);
  world_.World().Place(field, 17, 2, 0);
  auto* base = new CAsteroidFieldMiningBase();
  base->SetIndex(0);
  base->SetName("Outpost");
  world_.Galaxy().Objects().SetMiningBase(0, base);
  world_.World().Place(base, 17, 2, 0);
  base->SetAsteroidField(field);
  field->m_lMiningBaseId = 0;
  world_.Galaxy().Registries().RegisterMiningBaseModule("ResearchMiningBase01", "Research Station", "", 4, 1,
                                                        100, "", "", "MiningBaseResearch0", "");
  base->m_CurrentModule = "ResearchMiningBase01";
  See(8, 8);
  See(17, 2);
  map_->ClearMap();
  map_->PopulateMap(&world_.Galaxy());
  EXPECT_EQ(hullOf(starbase), "S0_StationFrame.x");
  EXPECT_EQ(hullOf(base), "S0_MiningBaseResearch0.x");
  // The model caches hold the stations' trees on the device until cleared.
  map_->ClearMap();
  ClearShipModelCaches();
}

}  // namespace

// ---- Overlays ------------------------------------------------------------------

namespace {

int NodesNamed(ISceneNode* root, const std::string& name) {
  int count = 0;
  for (int i = 0; i < root->GetChildCount(); ++i)
    if (ISceneNode* child = root->GetChild(i); child != nullptr && name == child->GetName()) ++count;
  return count;
}

TEST_F(GalaxyMapTest, TradeRouteLinesFollowTheRoutesAndTheSetting) {
  classCivilization* civ = world_.Empire(0);
  civ->Banner().m_RaceColor = 0xFF20C040;
  classPlanet* home = world_.World().AddPlanet(5, 5, 0);
  classPlanet* market = world_.World().AddPlanet(30, 20, 1);
  CTradeRoute* route = civ->TradeRoutes().GetTradeRoute(0);
  ASSERT_NE(route, nullptr);
  route->m_pSource = home;
  route->m_pDestination = market;
  classStarShip* freighter = world_.Ship(world_.scout, 5, 5, 0, "Freighter");
  route->m_pFreighter = freighter;
  ISceneNode* root = map_->m_pScene->GetRoot();
  const std::string name = CGalaxyMapWnd::TradeRouteLineName(0, 0);
  EXPECT_EQ(name, "Trade Route 0 0");
  const ULONGLONG before = world_.Galaxy().Saves().ComputeStateHash();

  struct Step {
    const char* what;
    std::function<void()> act;
    int lines;
    bool hidden;
  };
  qvtest::PreferencesScope prefs("[Display]\nShowTradeRouteLines=1\n");
  const Step steps[] = {
      {"an active route gets its line", [&] { map_->RebuildTradeRoute(0, 0); }, 1, false},
      {"a rebuild leaves one line", [&] { map_->RebuildTradeRoute(0, 0); }, 1, false},
      {"queued through the glue",
       [&] {
         map_->QueueTradeRouteRefresh(0, 0);
         map_->UpdateMap(0.01f);
         map_->OnMessage(map_, MWinMessage(MWIN_MSG_TICK, map_->id), 10, 0);
       },
       1, false},
      {"off hides it", [&] { Send(1040); }, 1, true},
      {"made while off starts hidden",
       [&] {
         g_pPreferences->SetInt("Display", "ShowTradeRouteLines", 0);
         map_->RebuildTradeRoute(0, 0);
       },
       1, true},
      {"on shows it again",
       [&] {
         g_pPreferences->SetInt("Display", "ShowTradeRouteLines", 1);
         Send(1041);
       },
       1, false},
      {"an inactive route loses it",
       [&] {
         route->m_pFreighter = nullptr;
         Send(1036, 0, 0);
       },
       0, false},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(NodesNamed(root, name), step.lines) << step.what;
    EXPECT_EQ(map_->HasTradeRouteLine(0, 0), step.lines == 1) << step.what;
    if (ISceneNode* line = root->FindChild(name.c_str())) {
      EXPECT_EQ(line->IsHidden(), step.hidden) << step.what;
    }
  }
  // The lines changed nothing of the game: with the route as it was, the
  // state is as it was.
  route->m_pFreighter = freighter;
  EXPECT_EQ(world_.Galaxy().Saves().ComputeStateHash(), before);
  route->m_pSource = route->m_pDestination = nullptr;
  route->m_pFreighter = nullptr;
}

TEST_F(GalaxyMapTest, AutoPilotLinesGoToShipsThePlayerMayKnow) {
  qvtest::PreferencesScope prefs("[Display]\nShowAutoPilotLines=1\n");
  world_.Empire(0);
  world_.Empire(1);
  classStarShip* own = world_.Ship(world_.scout, 10, 10, 0, "Own");
  classStarShip* foreign = world_.Ship(world_.scout, 12, 12, 1, "Foreign");
  for (classStarShip* ship : {own, foreign}) {
    ASSERT_TRUE(ship->SetDestination(WorldPoint{2050.0f, 1050.0f, 0.0f}, false));
    ship->SetSelected(true);
  }
  const ULONGLONG before = world_.Galaxy().Saves().ComputeStateHash();
  map_->UpdateAutoPilotLine(own);
  map_->UpdateAutoPilotLine(foreign);
  EXPECT_EQ(map_->AutoPilotLineOf(own), 0);
  EXPECT_EQ(map_->AutoPilotLineOf(foreign), -1);  // no intelligence on its owner
  map_->SetShowAll(true);
  map_->UpdateAutoPilotLine(foreign);
  EXPECT_EQ(map_->AutoPilotLineOf(foreign), 1);
  map_->SetShowAll(false);
  // Deselected, the line goes back to the pool and is the next one reused.
  foreign->SetSelected(false);
  map_->UpdateAutoPilotLine(foreign);
  EXPECT_EQ(map_->AutoPilotLineOf(foreign), -1);
  EXPECT_TRUE(map_->m_pScene->GetRoot()->GetChildCount() > 0);
  // Switched off: the pool goes and so do the travel-time labels.
  Send(1042);
  EXPECT_EQ(map_->AutoPilotPoolSize(), 0u);
  EXPECT_EQ(map_->AutoPilotLineOf(own), -1);
  Send(1043);
  EXPECT_EQ(map_->AutoPilotLineOf(own), 0);
  EXPECT_EQ(world_.Galaxy().Saves().ComputeStateHash(), before);
}

TEST_F(GalaxyMapTest, BonusLinesLaunchHighlightAndZoneBorders) {
  qvtest::PreferencesScope prefs("[Display]\nShowAsteroidFieldBonusLines=1\n");
  world_.Empire(0);
  auto* field = new CAsteroidField();
  field->SetIndex(0);
  world_.Galaxy().Objects().SetAsteroidField(0, field);
  world_.World().Place(field, 17, 2, 0);
  auto* base = new CAsteroidFieldMiningBase();
  base->SetIndex(0);
  world_.Galaxy().Objects().SetMiningBase(0, base);
  world_.World().Place(base, 17, 2, 0);
  base->SetAsteroidField(field);
  See(17, 2);
  base->UpdateHidden(0);
  classPlanet* target = world_.World().AddPlanet(19, 4, 0);
  classPlanet* wild = world_.World().AddPlanet(20, 20, -1);
  wild->m_fSize = 20.0f;
  See(20, 20);
  Colonise(world_.World().AddPlanet(8, 8, 0), 0);
  world_.Empire(0)->Banner().m_CivType = CIV_TYPE_MAJOR;
  for (LONG i = 0; i < world_.Galaxy().Objects().GetPlanetCount(); ++i)
    if (classPlanet* planet = world_.Galaxy().Objects().GetPlanet(i)) planet->SetActive(true);
  CSectorMapper& mapper = world_.World().Mapper();
  mapper.UpdateZOC(&world_.Galaxy());
  // No target planet: no line, nothing made.
  map_->UpdateBonusLines(base);
  EXPECT_EQ(map_->BonusLineOf(base), -1);
  EXPECT_EQ(map_->BonusPoolSize(), 0u);
  base->SetBonusPlanet(target);
  const ULONGLONG before = world_.Galaxy().Saves().ComputeStateHash();
  map_->UpdateBonusLines(base);
  EXPECT_EQ(map_->BonusLineOf(base), 0);
  Send(1044);
  EXPECT_EQ(map_->BonusPoolSize(), 0u);

  // An unowned planet's launch highlight is white at 0.4.
  map_->OnObjectNotification(MAP_MSG_REBUILD, wild);
  ASSERT_NE(NodeOf(wild), nullptr);
  map_->ShowLaunchPointHighlight(wild);
  ASSERT_NE(map_->LaunchHighlight(), nullptr);
  EXPECT_FALSE(map_->LaunchHighlight()->IsHidden());
  const D3DXCOLOR tint = map_->LaunchHighlightColour();
  EXPECT_FLOAT_EQ(tint.r, 1.0f);
  EXPECT_FLOAT_EQ(tint.b, 1.0f);
  EXPECT_FLOAT_EQ(tint.a, 0.4f);
  EXPECT_EQ(NodeOf(wild)->GetChild(0), map_->LaunchHighlight());
  map_->ShowLaunchPointHighlight(nullptr);
  EXPECT_TRUE(map_->LaunchHighlight()->IsHidden());

  // Zone borders: empty lists leave no node; a colony's zone gets its own.
  CZOCMap empty;
  Send(1054, 0, reinterpret_cast<LPARAM>(&empty));
  EXPECT_EQ(map_->ZoneBorderCount(), 0u);
  Send(1054, 0, reinterpret_cast<LPARAM>(&mapper.GetZOCMap()));
  EXPECT_GT(map_->ZoneBorderCount(), 0u);

  // A fog refresh waits for the next render.
  Send(1037, 0, (44 << 16) | 44);
  EXPECT_TRUE(map_->IsFogRefreshPending());
  map_->Show();
  map_->Render(device_, nullptr);
  EXPECT_FALSE(map_->IsFogRefreshPending());
  EXPECT_EQ(world_.Galaxy().Saves().ComputeStateHash(), before);
}

// A scenario's "DisableRange" rule takes the supply border off the fog:
// with the selected ship's range on the map a frame draws the border's
// lines, under the rule it draws none, and the fog keeps the rule.
TEST_F(GalaxyMapTest, TheScenariosRangeRuleLeavesTheFogWithoutABorder) {
  classStarShip* scout = PlayersScoutInItsRange(10, 10, "Scout");
  world_.Galaxy().Units().SetSelectedShip(scout);
  map_->Show();
  LookAtWholeMap();
  // The border's lines in one frame after a fog refresh of the whole map.
  auto borderLines = [this] {
    Send(1037, 0, (44 << 16) | 44);
    map_->UpdateRangeBorders();
    device_->ClearCalls();
    EXPECT_EQ(map_->Render(device_, nullptr), S_OK);
    int lines = 0;
    for (const std::string& call : device_->Calls()) lines += call.rfind("DrawPrimitiveUP(LINELIST", 0) == 0;
    return lines;
  };
  EXPECT_GT(borderLines(), 0);
  world_.Galaxy().Settings().m_bRangeDisabled = true;
  EXPECT_EQ(borderLines(), 0);
  world_.Galaxy().Settings().m_bRangeDisabled = false;
  EXPECT_EQ(borderLines(), 0);
  world_.Galaxy().Units().SetSelectedShip(nullptr);
}

// Choosing the player's ship shows its movement range on the fog at once,
// and choosing no ship takes it away, without waiting for a fog refresh.
TEST_F(GalaxyMapTest, ChoosingAShipSwitchesItsRangeOnTheFogAtOnce) {
  CScreensDisplay display;
  ScreensUiPort port(display, nullptr);
  qvtest::UiPortScope ui(&port);
  classStarShip* scout = PlayersScoutInItsRange(10, 10, "Scout");
  SeeAround(10, 10, 2);
  LookAtWholeMap();
  // How many of the sectors' fog nodes draw the range.
  auto ranged = [this] {
    int count = 0;
    for (const auto& column : map_->m_fogGraphics)
      for (const CFOWGraphic* fog : column) count += fog != nullptr && fog->DrawsBorders();
    return count;
  };
  const int sectors = kSectors * kSectors;
  EXPECT_EQ(ranged(), 0);
  EXPECT_EQ(Click(10, 10), 1);
  ASSERT_EQ(world_.Galaxy().Units().GetSelectedShip(), scout);
  EXPECT_EQ(ranged(), sectors);
  UIMapSelectShip(nullptr, true, true);
  EXPECT_EQ(ranged(), 0);
}

TEST_F(GalaxyMapTest, TheDisplayKnowsWhetherAMapViewIsUp) {
  CScreensDisplay display;
  EXPECT_TRUE(display.HasMapViewAnyThread());
  delete map_;
  map_ = nullptr;
  g_pMainMap = nullptr;
  EXPECT_FALSE(display.HasMapViewAnyThread());
}

}  // namespace
