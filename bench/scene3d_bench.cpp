// The scene library's costs, each beside an in-process reference, with the
// ratio printed (best of several runs, so a busy machine shows less):
//   scene frame   1,000 nodes three levels deep (10, 90, 900), the update
//                 and render walks on the NullDevice, all in view and with
//                 half the tree beyond the far plane; the reference calls
//                 the same nodes' Render in a plain loop with world
//                 matrices computed beforehand
//   registration  RegisterFiles over 2,000 files in 40 folders against a
//                 plain recursive listing of the same tree; and the cost of
//                 one resource key
//   cache hit     GetTexture of a cached texture (path resolved, found,
//                 reference added and given back) against a std::map
//                 lookup of the resolved path
//   flush         FlushResourcesNotInUse over 2,000 cached textures that
//                 others still hold against a plain walk of the cache
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "render9/null_device.h"
#include "scene3d/camera.h"
#include "scene3d/resource_key.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "scene3d/vertex_types.h"

#include "best_of_runs.h"

#include "platform/safeguards.h"

namespace {

using qvbench::BestMs;

void Report(const char* what, double measured, const char* unit, const char* referenceName, double reference) {
  std::printf("%-44s %10.3f %-9s %-26s %10.3f   ratio %.2f\n", what, measured, unit, referenceName, reference,
              measured / reference);
}

// A node that draws one small quad.
class QuadNode : public CSceneNode {
 public:
  QuadNode() {
    for (int i = 0; i < 4; ++i) {
      m_quad[i].Set(D3DXVECTOR3(static_cast<float>(i & 1), static_cast<float>(i >> 1), 0), D3DXCOLOR(1, 1, 1, 1));
    }
    CBoundBox box;
    box.Set(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 0));
    SetBounds(&box);
  }
  HRESULT Render(IScene* scene) override {
    return scene->GetDevice()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_quad, sizeof(LITCOLOREDVERTEX));
  }
  LONG GetPolyCount() override { return 2; }

 private:
  LITCOLOREDVERTEX m_quad[4]{};
};

D3DXMATRIX Translation(float x, float y, float z) {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, x, y, z);
  return m;
}

void SceneFrame() {
  r9::NullDevice* device = nullptr;
  if (r9::CreateNullDevice(1024, 768, &device) < 0) return;
  device->SetFVF(LITCOLOREDVERTEX::FVF);
  IScene* scene = CreateScene(device);
  auto* camera = static_cast<CCamera*>(scene->GetCamera());
  camera->SetViewport(D3DVIEWPORT9{0, 0, 1024, 768, 1, 1000});
  camera->SetYAxisUp(true);
  camera->SetFreeLook(true);
  camera->SetEyeAndDirection(D3DXVECTOR3(0, 0, -100), D3DXVECTOR3(0, 0, 1));

  // 10 top nodes, 9 below each, 10 below each of those: 1,000 nodes.
  std::vector<ISceneNode*> all;
  std::vector<ISceneNode*> top;
  for (int a = 0; a < 10; ++a) {
    auto* n = new QuadNode;
    const D3DXMATRIX m = Translation(static_cast<float>(a - 5) * 5, 0, 0);
    n->SetLocalMatrix(&m);
    scene->AddNode(n);
    all.push_back(n);
    top.push_back(n);
    for (int b = 0; b < 9; ++b) {
      auto* mid = new QuadNode;
      const D3DXMATRIX mm = Translation(0, static_cast<float>(b - 4), 0);
      mid->SetLocalMatrix(&mm);
      n->AddChild(mid);
      all.push_back(mid);
      for (int c = 0; c < 10; ++c) {
        auto* leaf = new QuadNode;
        const D3DXMATRIX ml = Translation(0.1f * static_cast<float>(c), 0, 0);
        leaf->SetLocalMatrix(&ml);
        mid->AddChild(leaf);
        all.push_back(leaf);
      }
    }
  }
  const auto frame = [&] {
    for (int i = 0; i < 100; ++i) {
      scene->Update(0.016f);
      scene->Render();
      device->ClearCalls();
    }
  };
  std::vector<D3DXMATRIX> worlds(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i]->GetWorldMatrix(&worlds[i]);
  const auto reference = [&] {
    for (int i = 0; i < 100; ++i) {
      for (std::size_t n = 0; n < all.size(); ++n) {
        device->SetTransform(D3DTS_WORLD, &worlds[n]);
        all[n]->Render(scene);
      }
      device->ClearCalls();
    }
  };
  const double perNode = 1e6 / (100.0 * static_cast<double>(all.size()));
  const double walk = BestMs(5, frame) * perNode;
  const double plain = BestMs(5, reference) * perNode;
  Report("scene frame, 1,000 nodes in view (ns/node)", walk, "ns", "plain Render loop", plain);

  // Half the tree beyond the far plane: the walk skips whole subtrees.
  for (std::size_t a = 0; a < 5; ++a) {
    D3DXMATRIX m = *top[a]->GetLocalMatrix(nullptr);
    m._43 = 5000;
    top[a]->SetLocalMatrix(&m);
  }
  const double culled = BestMs(5, frame) * perNode;
  Report("scene frame, half beyond the far plane", culled, "ns", "plain Render loop (all)", plain);

  scene->Cleanup();
  scene->Delete();
  DestroyGlobalResourceManager();
  device->Release();
}

void Registration() {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("scene3d-bench-" + std::to_string(::getpid()));
  for (int f = 0; f < 40; ++f) {
    const fs::path folder = root / "Gfx" / ("Group" + std::to_string(f / 8)) / ("Set" + std::to_string(f) + "x");
    fs::create_directories(folder);
    for (int i = 0; i < 50; ++i) std::ofstream(folder / ("Tex" + std::to_string(i) + ".png")) << "x";
  }
  const std::string gfx = (root / "Gfx").string();
  std::size_t registered = 0;
  const double registration = BestMs(5, [&] {
    CCoreRef<CResourceManager> manager(new CResourceManager);
    manager->SetBaseDirectory("Gfx");
    manager->RegisterFiles(gfx.c_str(), "*.png", true);
    registered = manager->RegisteredCount();
  });
  std::size_t listed = 0;
  const double listing = BestMs(5, [&] {
    listed = 0;
    for (const auto& entry : fs::recursive_directory_iterator(gfx)) {
      if (entry.is_regular_file() && entry.path().extension() == ".png") ++listed;
    }
  });
  std::printf("registration: %zu files registered, %zu listed\n", registered, listed);
  Report("RegisterFiles, 2,000 files in 40 folders (ms)", registration, "ms", "recursive listing", listing);

  const std::string path = "C:\\Games\\Gfx\\Ships\\Hull.png";
  volatile std::uint32_t sink = 0;
  const int calls = 100000;
  const double keys = BestMs(5, [&] {
    for (int i = 0; i < calls; ++i) sink = sink + scene3d::ComputeResourceKey(path.c_str(), "GFX");
  });
  std::printf("%-44s %10.1f ns\n", "ComputeResourceKey, one call", keys * 1e6 / calls);
  fs::remove_all(root);
}

void ResourceCaches() {
  r9::NullDevice* device = nullptr;
  if (FAILED(r9::CreateNullDevice(64, 64, &device))) return;
  // The flush's lines go nowhere.
  setenv("QV2_DEBUG_OUTPUT", "/dev/null", 1);
  CCoreRef<CResourceManager> manager(new CResourceManager);
  manager->SetBaseDirectory("Gfx");
  std::vector<IDirect3DTexture9*> held;
  std::map<std::string, IDirect3DTexture9*> plain;
  for (int i = 0; i < 2000; ++i) {
    IDirect3DTexture9* texture = nullptr;
    device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    const std::string file = "Tex" + std::to_string(i) + ".png";
    manager->AddTexture(device, "Gfx\\Ships\\", file.c_str(), ".dds", texture);
    held.push_back(texture);
  }
  for (const auto& entry : manager->Textures()) {
    plain[entry.first] = static_cast<IDirect3DTexture9*>(entry.second.texture);
  }
  const int calls = 100000;
  volatile std::uintptr_t sink = 0;
  const double hits = BestMs(5, [&] {
    for (int i = 0; i < calls; ++i) {
      IDirect3DTexture9* t = manager->GetTexture(device, "Gfx\\Ships\\", "Tex1234.png", ".dds", false);
      sink = sink + reinterpret_cast<std::uintptr_t>(t);
      t->Release();
    }
  });
  const std::string resolved = manager->Textures().rbegin()->first;
  const double lookups = BestMs(5, [&] {
    for (int i = 0; i < calls; ++i) sink = sink + reinterpret_cast<std::uintptr_t>(plain.find(resolved)->second);
  });
  Report("GetTexture, cached (ns a call)", hits * 1e6 / calls, "ns", "map lookup of the path", lookups * 1e6 / calls);

  const double flush = BestMs(5, [&] { manager->FlushResourcesNotInUse(); });
  const double walk = BestMs(5, [&] {
    for (const auto& entry : manager->Textures()) {
      if (entry.second.loaded && entry.second.texture != nullptr) sink = sink + 1;
    }
  });
  Report("Flush, 2,000 held textures (ms)", flush, "ms", "plain walk of the cache", walk);
  unsetenv("QV2_DEBUG_OUTPUT");
  for (IDirect3DTexture9* t : held) t->Release();
  manager = nullptr;
  device->Release();
}

}  // namespace

int main() {
  std::printf("scene3d: figures are best of runs; ratio = measured / reference\n");
  SceneFrame();
  Registration();
  ResourceCaches();
  return 0;
}
