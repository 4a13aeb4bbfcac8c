// Helpers of the battle tests: a headless battle scene window on the
// recording device (scene, camera and its own process manager), plain
// scene nodes standing for ship graphics, the formation files of the game
// data, and the two fleets of a small galaxy.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/battle_seams.h"
#include "core/file_registry.h"
#include "data/component_def.h"
#include "flow/process_manager.h"
#include "graphics/fleet_formation.h"
#include "graphics/ship_graphic.h"
#include "render9/null_device.h"
#include "scene3d/bound_box.h"
#include "scene3d/camera.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "tests/graphics/ship_fixtures.h"
#include "tests/support/test_support.h"

namespace battletest {

// A battle scene window on the recording device.
class HeadlessSceneWindow : public IBattleSceneWindow {
 public:
  HeadlessSceneWindow() {
    r9::CreateNullDevice(640, 480, &m_device);
    m_scene = CreateScene(m_device);
    m_camera = m_scene->GetCamera();
    D3DVIEWPORT9 viewport{0, 0, 640, 480, 10.0f, 5000.0f};
    m_camera->SetViewport(viewport);
    m_manager = CProcessManager::Create();
  }
  ~HeadlessSceneWindow() override {
    m_manager.reset();
    if (m_scene != nullptr) {
      m_scene->Cleanup();
      m_scene->Delete();
    }
    if (m_device != nullptr) m_device->Release();
    DestroyGlobalResourceManager();
  }
  HeadlessSceneWindow(const HeadlessSceneWindow&) = delete;
  HeadlessSceneWindow& operator=(const HeadlessSceneWindow&) = delete;

  IScene* GetScene() override { return m_scene; }
  ICamera* GetCamera() override { return m_camera; }
  CProcessManager* GetProcessManager() override { return m_manager.get(); }
  HRESULT AddNode(ISceneNode* node) override { return m_scene->GetRoot()->AddChild(node); }
  void ClearScene() override { m_scene->GetRoot()->RemoveAllChildren(); }
  void SetScenePaused(bool paused) override { m_paused = paused; }
  bool IsPaused() const { return m_paused; }
  ICamera* Camera() { return m_camera; }

 private:
  r9::NullDevice* m_device = nullptr;
  IScene* m_scene = nullptr;
  ICamera* m_camera = nullptr;  // the scene's
  CProcessManager::Owner m_manager;
  bool m_paused = false;
};

// A plain node with one reference for the caller (a new node counts none).
inline CSceneNode* NewNode() {
  auto* node = new CSceneNode();
  node->AddRef();
  return node;
}

// A ship node: a plain node with a box of the given half size, one
// reference for the caller.
inline ISceneNode* MakeBoxNode(float half) {
  CSceneNode* node = NewNode();
  CBoundBox box;
  box.Set(D3DXVECTOR3(-half, -half, -half), D3DXVECTOR3(half, half, half));
  node->SetBounds(&box);
  return node;
}

// Installs a ship node maker (boxes of half size 10) for the scope.
class BoxNodeMakerScope {
 public:
  explicit BoxNodeMakerScope(float half = 10.0f)
      : m_previous(SetBattleShipNodeMaker([half](classStarShip*) { return MakeBoxNode(half); })) {}
  ~BoxNodeMakerScope() { SetBattleShipNodeMaker(std::move(m_previous)); }
  BoxNodeMakerScope(const BoxNodeMakerScope&) = delete;
  BoxNodeMakerScope& operator=(const BoxNodeMakerScope&) = delete;

 private:
  BattleShipNodeMaker m_previous;
};

// Real ship graphics for the scope: the graphics tests' hull (weapon mounts
// W01 to W04, an engine marker, 4 x 2 x 8) under "TestShip_Medium.x", the
// generated weapon models, and a ship node maker that makes a CShipGraphic
// of that hull for every ship. The test ships' mass driver and missile show
// as "Slug.x" shots exploding with "Exp_03.png".
class ShipGraphicScope {
 public:
  ShipGraphicScope() {
    m_folders.WriteFile("gfx/models/TestShip_Medium.x", ship_fixtures::XHullText(true));
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.x", "*.png"}) ResourceManagerRegisterFiles(QV_GFX_FOLDER, pattern);
    ResourceManagerRegisterFiles((m_folders.Root() + "/gfx").c_str(), "*.x");
    for (const char* part : {"TestDriver", "TestMissile"}) {
      if (CComponentDef* weapon = FindComponentDef(part)) {
        weapon->AddValue("Animation", "Slug.x");
        weapon->AddValue("Explosion", "Exp_03.png");
      }
    }
    m_previous = SetBattleShipNodeMaker([this](classStarShip*) { return MakeShip(); });
  }
  ~ShipGraphicScope() { SetBattleShipNodeMaker(std::move(m_previous)); }
  ShipGraphicScope(const ShipGraphicScope&) = delete;
  ShipGraphicScope& operator=(const ShipGraphicScope&) = delete;
  // The scene the maker loads into (the battle window's).
  void SetScene(IScene* scene) { m_scene = scene; }
  // A ship graphic of the hull with one reference for the caller, fitted to
  // 100 units and centred, as the map's ship nodes are.
  ISceneNode* MakeShip() {
    auto* ship = new CShipGraphic;
    ship->AddRef();
    ship->SetConfiguration("", "TestShip_Medium.x");
    ship->Init(m_scene);
    ship->FitToSize(100.0f, false);
    ship->SetCentered(true);
    return ship;
  }

 private:
  qvtest::TempFolders m_folders;
  IScene* m_scene = nullptr;
  BattleShipNodeMaker m_previous;
};

// The game data's formation files, registered for the scope.
class FormationFilesScope {
 public:
  FormationFilesScope() {
    FileRegistry registry;
    registry.RegisterFiles(QV_GAMEDATA_FOLDER "/Data/FleetFormations/*.fleet", 1, 0);
    SetFleetFormationRegistry(registry);
  }
  ~FormationFilesScope() { g_FleetFormationRegistry = FileRegistry(); }
  FormationFilesScope(const FormationFilesScope&) = delete;
  FormationFilesScope& operator=(const FormationFilesScope&) = delete;
};

// Sets the battle options for the scope.
class BattleOptionsScope {
 public:
  BattleOptionsScope() : m_saved(GetBattleOptions()) {}
  ~BattleOptionsScope() { GetBattleOptions() = m_saved; }
  BattleOptionsScope(const BattleOptionsScope&) = delete;
  BattleOptionsScope& operator=(const BattleOptionsScope&) = delete;
  BattleOptions& operator*() { return GetBattleOptions(); }
  BattleOptions* operator->() { return &GetBattleOptions(); }

 private:
  BattleOptions m_saved;
};

}  // namespace battletest
