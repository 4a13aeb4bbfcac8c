// The damaged ships' particles beside plain emitters, with the ratio printed
// (best of several runs), on the recording device:
//   120 damaged ships with three effects each (smoke and fire, glow or bolt,
//   as the hits fall), and 480 particle nodes set up as engine trails'
//   emitters, all under one scene root, updated and drawn per frame
//   against the same emitters (each with its node's settings) updated and
//   drawn directly, without particle nodes or indicators; the bolts, which
//   have no emitter, are the scene's alone.
// Also prints the draws per frame of each.
#include <cstdio>
#include <vector>

#include "best_of_runs.h"
#include "graphics/damage_indicator.h"
#include "graphics/display_random.h"
#include "graphics/particle_node.h"
#include "objects/starship.h"
#include "render9/null_device.h"
#include "scene3d/camera.h"
#include "scene3d/particle_emitter.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

using qvbench::BestMs;

constexpr int kDamagedShips = 120;
constexpr int kEffectsPerShip = 3;
constexpr int kEngines = 480;
constexpr int kEffectFrames = 100;
constexpr float kStep = 0.016f;

// A ship's graphic stand-in: six hard points around its centre.
class BenchShipGraphic : public CSceneNode {};

bool SixHardpoints(ISceneNode* node, std::vector<D3DXVECTOR3>& out) {
  if (dynamic_cast<BenchShipGraphic*>(node) == nullptr) return false;
  for (int i = 0; i < 6; ++i)
    out.push_back(D3DXVECTOR3(static_cast<float>(i % 3) * 4 - 4, 0, (i / 3) * 6.0f - 3));
  return true;
}

// An engine emitter: a short stream of small particles.
void SetUpEngine(CParticleNode* node, float x, float z) {
  node->SetMode(0);
  node->SetColor(D3DXCOLOR(0.4f, 0.7f, 1.0f, 0.8f));
  node->m_x = x;
  node->m_z = z;
  node->SetSpawnDirection(0, D3DXVECTOR3(-0.2f, -0.2f, -3.0f));
  node->SetSpawnDirection(1, D3DXVECTOR3(0.2f, 0.2f, -2.0f));
  node->SetSize(0, 1.0f);
  node->SetSize(1, 2.0f);
  node->SetEmission(0, 20.0f);
  node->SetEmission(1, 40.0f);
  node->SetLife(0, 0.3f);
  node->SetLife(1, 0.6f);
  node->SetTextureName("particle.png");
}

// A bare emitter with the node's settings (its position stays at the
// origin, as the indicator's emitters do).
IParticleEmitter* BareCopyOf(CParticleNode* node, IScene* scene) {
  IParticleEmitter* e = CreateParticleEmitter();
  e->SetType(node->GetMode());
  D3DXVECTOR3 v;
  for (int i = 0; i < 2; ++i) {
    e->SetSpawnDirection(i, *node->GetSpawnDirection(&v, i));
    e->SetEmission(i, node->GetEmission(i));
    e->SetLife(i, node->GetLife(i));
    e->SetSize(i, node->GetSize(i));
  }
  e->SetWind(*node->GetWind(&v));
  D3DXCOLOR colour;
  e->SetColor(*node->GetColor(&colour));
  e->SetPosition(D3DXVECTOR3(0, 0, 0));
  e->SetTextureName(node->GetTextureName());
  e->SetTextureFolder(scene, "./gfx/particles/");
  return e;
}

int Draws(r9::NullDevice* device) {
  int draws = 0;
  for (const std::string& line : device->Calls()) {
    if (line.rfind("Draw", 0) == 0) ++draws;
  }
  return draws;
}

}  // namespace

int main() {
  r9::NullDevice* device = nullptr;
  if (FAILED(r9::CreateNullDevice(1024, 768, &device))) return 1;
  IScene* scene = CreateScene(device);
  ResourceManagerSetBaseDirectory("gfx");
  for (const char* pattern : {"*.x", "*.png"}) ResourceManagerRegisterFiles(QV_GFX_FOLDER, pattern);
  SetDamageHardpointSource(&SixHardpoints);
  g_DisplayRandom.Seed(1);

  std::vector<classStarShip*> ships;
  std::vector<CShipDamageIndicator*> indicators;
  std::vector<CParticleNode*> engines;
  ISceneNode* root = scene->GetRoot();
  for (int s = 0; s < kDamagedShips; ++s) {
    auto* ship = new classStarShip();
    ship->m_lBaseHitPoints = 100;
    ship->m_lDamage = 55;
    auto* graphic = new BenchShipGraphic();
    graphic->AddRef();
    D3DXMATRIX at;
    D3DXMatrixTranslation(&at, static_cast<float>(s % 12) * 100.0f, 0.0f,
                          static_cast<float>(s / 12) * 100.0f);
    graphic->SetLocalMatrix(&at);
    root->AddChild(graphic);
    auto* indicator = new CShipDamageIndicator(ship, scene);
    for (int e = 0; e < kEffectsPerShip; ++e)
      indicator->AddDamageEffect(graphic, static_cast<unsigned short>(e * 2), false);
    for (int e = 0; e < 4; ++e) {
      CParticleNode* engine = CreateParticleNode(scene, "./gfx/particles/", nullptr);
      SetUpEngine(engine, static_cast<float>(e) - 1.5f, -5.0f);
      engine->Init(scene, "./gfx/particles/");
      graphic->AddChild(engine);
      engines.push_back(engine);
      engine->Release();
    }
    graphic->Release();
    ships.push_back(ship);
    indicators.push_back(indicator);
  }

  // The reference: one bare emitter for each particle node of the scene,
  // set up as that node's emitter is, so both sides emit and draw the same
  // particles (the bolts have no emitter and are drawn by the scene only).
  std::vector<IParticleEmitter*> plain;
  int bolts = 0;
  for (int s = 0; s < kDamagedShips; ++s) {
    std::vector<ISceneNode*> nodes;
    indicators[static_cast<std::size_t>(s)]->CollectEffectNodes(nodes);
    for (ISceneNode* node : nodes) {
      auto* particles = dynamic_cast<CParticleNode*>(node);
      if (particles == nullptr) {
        ++bolts;
        continue;
      }
      plain.push_back(BareCopyOf(particles, scene));
    }
  }
  for (CParticleNode* engine : engines) plain.push_back(BareCopyOf(engine, scene));

  for (int f = 0; f < 60; ++f) scene->Update(kStep);  // the particles fill in
  device->ClearCalls();
  scene->Render();
  const int sceneDraws = Draws(device);
  const double sceneMs = BestMs(5,
                                [&] {
                                  for (int f = 0; f < kEffectFrames; ++f) {
                                    scene->Update(kStep);
                                    scene->Render();
                                    device->ClearCalls();
                                  }
                                }) /
                         kEffectFrames;

  for (int f = 0; f < 60; ++f) {
    CrtStreamScope display(g_DisplayRandom);
    for (IParticleEmitter* e : plain) e->Update(kStep);
  }
  device->ClearCalls();
  for (IParticleEmitter* e : plain) e->Render(scene);
  const int plainDraws = Draws(device);
  const double plainMs = BestMs(5,
                                [&] {
                                  for (int f = 0; f < kEffectFrames; ++f) {
                                    {
                                      CrtStreamScope display(g_DisplayRandom);
                                      for (IParticleEmitter* e : plain) e->Update(kStep);
                                    }
                                    for (IParticleEmitter* e : plain) e->Render(scene);
                                    device->ClearCalls();
                                  }
                                }) /
                         kEffectFrames;

  std::printf("damage effects: %d ships x %d effects + %d engine nodes, NullDevice\n", kDamagedShips,
              kEffectsPerShip, kEngines);
  std::printf("  %-36s %8.3f ms/frame  %5d draws/frame\n", "scene (nodes and indicators)", sceneMs,
              sceneDraws);
  std::printf("  %-36s %8.3f ms/frame  %5d draws/frame\n", "bare emitters, same count", plainMs, plainDraws);
  std::printf("  ratio %.2f (the scene also draws %d bolts)\n", sceneMs / plainMs, bolts);

  for (IParticleEmitter* e : plain) e->Release();
  for (CShipDamageIndicator* indicator : indicators) delete indicator;
  for (classStarShip* ship : ships) delete ship;
  scene->Cleanup();
  scene->Delete();
  DestroyGlobalResourceManager();
  device->Release();
  return 0;
}
