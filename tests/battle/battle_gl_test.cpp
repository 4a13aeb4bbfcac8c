// The battle scenes drawn by the GL device and compared with golden images.
// The fleet battle at 6 s of battle time: three warships against three,
// fought by the game model with a fixed rule stream and staged with a fixed
// seed, real ship graphics of the test hull (checkered), their engine glow,
// shots and explosions, frames of 33 ms; the battle camera chooses the view.
// The ground invasion mid-fight: two forces of three of the game's unit
// models running at each other and shooting, with the display seed fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_seams.h"
#include "battle/camera_processes.h"
#include "battle/fleet_combat.h"
#include "battle/ground_units.h"
#include "flow/process_manager.h"
#include "golden.h"
#include "graphics/display_random.h"
#include "graphics/lit_node.h"
#include "objects/fleet.h"
#include "platform/crt_rand.h"
#include "render9/d3dx9tex.h"
#include "render9/gl_device.h"
#include "render9/test_hooks.h"
#include "scene3d/camera.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "tests/battle/battle_test_support.h"
#include "tests/game/test_ships.h"
#include "tests/graphics/graphics_test_support.h"

namespace {

constexpr UINT kBattleWidth = 320;
constexpr UINT kBattleHeight = 240;

// The battle's scene window on the GL device.
class GlBattleWindow : public IBattleSceneWindow {
 public:
  explicit GlBattleWindow(IDirect3DDevice9* device) {
    m_scene = CreateScene(device);
    m_camera = m_scene->GetCamera();
    m_camera->SetViewport(D3DVIEWPORT9{0, 0, kBattleWidth, kBattleHeight, 10.0f, 20000.0f});
    m_manager = CProcessManager::Create();
  }
  ~GlBattleWindow() override {
    m_manager.reset();
    m_scene->Cleanup();
    m_scene->Delete();
  }
  GlBattleWindow(const GlBattleWindow&) = delete;
  GlBattleWindow& operator=(const GlBattleWindow&) = delete;
  IScene* GetScene() override { return m_scene; }
  ICamera* GetCamera() override { return m_camera; }
  CProcessManager* GetProcessManager() override { return m_manager.get(); }
  HRESULT AddNode(ISceneNode* node) override { return m_scene->GetRoot()->AddChild(node); }
  void ClearScene() override { m_scene->GetRoot()->RemoveAllChildren(); }
  void SetScenePaused(bool) override {}

 private:
  IScene* m_scene = nullptr;
  ICamera* m_camera = nullptr;
  CProcessManager::Owner m_manager;
};

// The hull's texture: a grey checker.
bool WriteHullTexture(IDirect3DDevice9* device, const std::string& path) {
  IDirect3DTexture9* texture = nullptr;
  if (device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr) != S_OK)
    return false;
  D3DLOCKED_RECT rect{};
  texture->LockRect(0, &rect, nullptr, 0);
  for (int y = 0; y < 8; ++y) {
    auto* row = reinterpret_cast<DWORD*>(static_cast<unsigned char*>(rect.pBits) + y * rect.Pitch);
    for (int x = 0; x < 8; ++x) row[x] = ((x + y) % 2) != 0 ? 0xFFE0E0E0u : 0xFF909090u;
  }
  texture->UnlockRect(0);
  const bool saved = D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_PNG, texture, nullptr) == S_OK;
  texture->Release();
  return saved;
}

TEST(BattleGlTest, TheFleetBattleAtSixSeconds) {
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(r9::CreateHeadlessDevice(kBattleWidth, kBattleHeight, &device), S_OK)
      << "no EGL surfaceless display with a GL 3.3 core context";
  {
    qvtest::ShipWorld world(9);
    world.Empire(1);
    world.Empire(2);
    battletest::FormationFilesScope formations;
    battletest::BattleOptionsScope options;
    options->backgroundStars = 0;
    CFleetCameraProcess::ForgetPreviousEyes();
    qvtest::TempFolders textures;
    ASSERT_TRUE(WriteHullTexture(device, textures.WriteFile("gfx/models/hull.png", "")));
    GlBattleWindow window(device);
    battletest::ShipGraphicScope ships;
    ships.SetScene(window.GetScene());
    ResourceManagerRegisterFiles(QV_GFX_FOLDER, "*.fx");
    ResourceManagerRegisterFiles(QV_GFX_FOLDER, "*.X");
    ResourceManagerRegisterFiles((textures.Root() + "/gfx").c_str(), "*.png");
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    graphics_test::SetFrameBlendStates(device);
    window.GetScene()->SetRenderFlags(SCENE_CLEAR | SCENE_BEGIN_END);
    window.GetScene()->SetClearColor(0xFF000008u);
    const D3DXCOLOR ambient(0.3f, 0.3f, 0.3f, 1.0f);
    SetGlobalAmbient(&ambient);
    g_DisplayRandom.Seed(6);

    auto fleetOf = [&](LONG owner, LONG col) {
      CFleet* fleet = world.Fleet(col, 5, owner, owner * 10, {});
      for (int i = 0; i < 3; ++i) fleet->AddShip(world.Ship(world.warship, col, 5, owner), false, true);
      fleet->RecalcStats();
      return fleet;
    };
    CFleet* a = fleetOf(1, 5);
    CFleet* b = fleetOf(2, 6);
    plat::crt_srand(3);
    a->Fight(a, b);
    {
      CFleetCombat combat(76);
      combat.SetAsteroidSite(false);
      combat.Init(window.GetProcessManager(), a, b, nullptr, &window);
      combat.Setup();
      combat.ApplySeed();
      for (int frame = 0; frame < 1000 && combat.GetClock() < 6.0f; ++frame) {
        window.GetProcessManager()->UpdateProcesses(33);
        combat.Update(0.033f);
        window.GetScene()->Update(0.033f);
      }
      EXPECT_GE(combat.GetClock(), 6.0f);
      ASSERT_EQ(window.GetScene()->Render(), S_OK);
      std::vector<DWORD> pixels;
      UINT w = 0, h = 0;
      ASSERT_EQ(r9::test::ReadBackBuffer(device, &pixels, &w, &h), S_OK);
      // Compared in every build: the stage draws its numbers in one order,
      // whichever compiler made it.
      EXPECT_TRUE(qvtest::MatchesGolden("battle", "fleet_battle_6s", pixels, w, h));
      window.GetProcessManager()->DetachAll();
    }
    SetGlobalAmbientOn(false);
  }
  DestroyGlobalResourceManager();
  EXPECT_EQ(device->Release(), 0u);
}

// The invasion window's fight, 1.5 s in: the attackers (blue, style 0: a
// tank between two soldiers) run in from the left, the defenders (red,
// style 1: a soldier, a turret and a carrier, front to back) from the
// right. The window's forced shots: the tank kills the defenders' soldier
// (it tips over onto its side) and the turret wounds the attackers' front
// soldier; other shots are the units' own. Shadows come from the install
// folder, as in the game.
TEST(BattleGlTest, TwoGroundForcesMidFight) {
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(r9::CreateHeadlessDevice(kBattleWidth, kBattleHeight, &device), S_OK)
      << "no EGL surfaceless display with a GL 3.3 core context";
  std::vector<DWORD> pixels;
  UINT w = 0, h = 0;
  {
    // The units look for their shadows in the install folder's "gfx".
    struct InstallFolderScope {
      InstallFolderScope() { std::filesystem::current_path(QV_GAMEDATA_FOLDER); }
      ~InstallFolderScope() { std::filesystem::current_path(before); }
      std::filesystem::path before = std::filesystem::current_path();
    } installFolder;
    GlBattleWindow window(device);
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.fx", "*.X", "*.png"}) ResourceManagerRegisterFiles(QV_GFX_FOLDER, pattern);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    graphics_test::SetFrameBlendStates(device);
    IScene* scene = window.GetScene();
    scene->SetRenderFlags(SCENE_CLEAR | SCENE_BEGIN_END);
    scene->SetClearColor(0xFF2A3320u);
    const D3DXCOLOR ambient(0.35f, 0.35f, 0.35f, 1.0f);
    SetGlobalAmbient(&ambient);
    // A look down at the field from behind its near edge, as the battle's
    // overview camera looks.
    ICamera* camera = window.GetCamera();
    camera->SetYAxisUp(true);
    camera->ResetOrientation();
    camera->SetFreeLook(true);
    D3DXVECTOR3 direction(0.0f, -0.6f, 1.0f);
    D3DXVec3Normalize(&direction, &direction);
    camera->SetEyeAndDirection(D3DXVECTOR3(0.0f, 120.0f, -180.0f), direction);
    g_DisplayRandom.Seed(120);

    GroundForce attackers;
    GroundForce defenders;
    attackers.SetColors(0xFF3060D0u, 0xFFE8E8E8u);
    defenders.SetColors(0xFFD04030u, 0xFFE8D060u);
    auto addUnits = [&](GroundForce& force, GroundForce& enemy, float x,
                        std::initializer_list<const char*> models) {
      float z = -50.0f;
      for (const char* model : models) {
        auto* unit = new CGroundUnit();
        ASSERT_EQ(unit->Create(scene, &force, model, 0.0f, 1.0f, D3DXVECTOR3(x, 0.0f, z),
                               D3DXCOLOR(1, 1, 1, 1), 10),
                  S_OK);
        unit->SetSpeed(12.0f);
        unit->SetWeapon("Slug.x", "", "Exp_03.png", "", 0, 1);
        unit->SetEnemyForce(&enemy);
        force.AddUnit(unit);
        z += 50.0f;
      }
    };
    addUnits(attackers, defenders, -80.0f, {"S0_Soldier.X", "S0_Tank.X", "S0_Soldier.X"});
    addUnits(defenders, attackers, 80.0f, {"S1_Soldier.X", "S1_Turret.X", "S1_Carrier.X"});
    attackers.SetRunning(true);
    defenders.SetRunning(true);
    CProcessManager* processes = window.GetProcessManager();
    for (int frame = 0; frame < 45; ++frame) {
      attackers.Update(scene, processes, 0.033f, frame == 5 ? 1 : -1, frame == 5 ? 0 : -1, 10);
      defenders.Update(scene, processes, 0.033f, frame == 8 ? 1 : -1, frame == 8 ? 0 : -1, 4);
      processes->UpdateProcesses(33);
      scene->Update(0.033f);
      ASSERT_EQ(scene->Render(), S_OK);
    }
    EXPECT_EQ(defenders.GetUnits()[0]->GetHitPoints(), 0u);
    EXPECT_NE(defenders.GetUnits()[0]->GetState(), kGroundUnitRunning);
    EXPECT_EQ(attackers.GetUnits()[0]->GetHitPoints(), 6u);
    ASSERT_EQ(r9::test::ReadBackBuffer(device, &pixels, &w, &h), S_OK);
    processes->DetachAll();
    attackers.ReleaseUnits();
    defenders.ReleaseUnits();
    SetGlobalAmbientOn(false);
  }
  DestroyGlobalResourceManager();
  EXPECT_EQ(device->Release(), 0u);
  EXPECT_TRUE(qvtest::MatchesGolden("battle", "ground_fight_1500ms", pixels, w, h));
}

}  // namespace
