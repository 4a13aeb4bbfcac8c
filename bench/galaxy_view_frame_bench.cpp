// Galaxy view frame: the galaxy view of the largest galaxy (18 × 18
// sectors, the runner's generated game at its first turn, every tile
// explored and seen), with the graphic of every map object built by the
// view as its rebuild notification builds it (stars, planets with their
// satellites, anomalies, resources, rally points, asteroid fields, ships
// and fleets, each wrapped with its overlay), every sector's grid and fog,
// seen from high above the middle so that every sector is in view, and as
// the player first sees it (the first camera preset over the middle):
//   - one frame's update and render walk on the null device as a program
//     has it (no call lines made; CPU time), against the same frame of an
//     empty scene; draws per frame; the update walk's share on its own; the
//     frame with the call lines a test reads made beside it;
//   - one frame on the GL device (llvmpipe) at 1024 × 768, read back so the
//     time includes the drawing, against a frame that only clears and is
//     read back the same way; on a back buffer of one sample and on one of
//     4 samples (what the preferences ask by default), with the ratio of
//     the two.
// Each time is printed with the frame's CPU time beside it (steadier on a
// loaded machine). Prints the times, the ratios and the targets (1000
// frames per second of CPU work; 60 frames per second on llvmpipe with 8
// threads), and says when a target is missed. Asserts nothing.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ai_bench_game.h"
#include "bench/best_of_runs.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/range_grid.h"
#include "galaxy/sector_mapper.h"
#include "graphics/display_random.h"
#include "graphics/fog_graphic.h"
#include "graphics/galaxy_view.h"
#include "graphics/grid.h"
#include "objects/rally_point.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "render9/d3dx9.h"
#include "render9/gl_device.h"
#include "render9/null_device.h"
#include "render9/test_hooks.h"
#include "scene3d/camera.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "ui/framework/app_hooks.h"
#include "platform/safeguards.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kViewSectors = 18;
constexpr int kViewTiles = 15;
constexpr int kViewSide = kViewSectors * kViewTiles;
constexpr UINT kFrameWidth = 1024;
constexpr UINT kFrameHeight = 768;

double ViewCpuMicros(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Medians of a frame's wall time and of the CPU time of the calling thread
// and of the whole process (llvmpipe's threads with it): on a loaded
// machine the CPU times swing far less than the wall time, so they are the
// figures to compare two builds by.
struct ViewFrameTimes {
  double wall = 0, thread = 0, process = 0;
};

template <class F>
ViewFrameTimes ViewFrameMedians(int rounds, F&& f) {
  std::vector<double> wall, thread, process;
  for (int i = 0; i < rounds; ++i) {
    const double thread0 = ViewCpuMicros(CLOCK_THREAD_CPUTIME_ID);
    const double process0 = ViewCpuMicros(CLOCK_PROCESS_CPUTIME_ID);
    const auto t0 = Clock::now();
    f();
    wall.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    thread.push_back(ViewCpuMicros(CLOCK_THREAD_CPUTIME_ID) - thread0);
    process.push_back(ViewCpuMicros(CLOCK_PROCESS_CPUTIME_ID) - process0);
  }
  return ViewFrameTimes{qvbench::Median(wall), qvbench::Median(thread), qvbench::Median(process)};
}

// The camera high above the middle of the map, looking down on all of it.
void LookAtWholeMap(IScene* scene) {
  ICamera* camera = scene->GetCamera();
  camera->SetViewport(D3DVIEWPORT9{0, 0, kFrameWidth, kFrameHeight, 100.0f, 200000.0f});
  camera->SetFreeLook(true);
  camera->SetEyeAndDirection(D3DXVECTOR3(kViewSide * 50.0f, 60000.0f, kViewSide * 50.0f - 1.0f),
                             D3DXVECTOR3(0, -1, 0.0001f));
}

// The camera as the player first sees the map: the first preset over the
// middle of the galaxy.
void LookAsThePlayer(C3DWindow* view) {
  ICamera* camera = view->m_pCamera;
  camera->SetFreeLook(false);
  view->SetCameraPreset(1);
  camera->SetSmoothing(false, 0.1f);
  camera->SetTarget(D3DXVECTOR2(kViewSide * 50.0f, kViewSide * 50.0f));
  for (int i = 0; i < 20; ++i) camera->Update(1.0f);
  view->CentreSkyboxOnCamera();
}

// The view of the galaxy laid out as the screens lay it out, with every map
// object's graphic; the objects built are counted by kind.
struct MapView {
  MapView(IDirect3DDevice9* device, classGalaxy& galaxy) {
    hooks.SetDevice(device);
    g_DisplayRandom.Seed(18);
    view = new C3DWindow(nullptr);
    IScene* scene = view->m_pScene;
    if (scene == nullptr) return;
    scene->SetRenderFlags(SCENE_CLEAR | SCENE_BEGIN_END);
    LookAtWholeMap(scene);
    CGrid::BuildGridCells(scene, kViewSectors, kViewSectors, kViewTiles, 100, view->m_sectorCells);
    CSectorMapper& mapper = *g_pSectorMapper;
    view->m_fogGraphics.assign(kViewSectors, std::vector<CFOWGraphic*>(kViewSectors, nullptr));
    for (int sx = 0; sx < kViewSectors; ++sx) {
      for (int sy = 0; sy < kViewSectors; ++sy) {
        CGrid* cell = view->m_sectorCells[static_cast<std::size_t>(sx)][static_cast<std::size_t>(sy)];
        scene->GetRoot()->AddChild(cell);
        auto* fog = new CFOWGraphic();
        fog->AddRef();
        fog->SetGrid(kViewTiles, kViewTiles, 100, kViewTiles);
        fog->SetTiles(sx * kViewTiles, sy * kViewTiles, sx * kViewTiles + kViewTiles - 1,
                      sy * kViewTiles + kViewTiles - 1);
        fog->SetVisibilityGrid(&mapper.GetVisibilityGrid());
        fog->SetRangeMap(&mapper.GetRangeGrid());
        fog->Init(scene);
        cell->AddChild(fog);
        view->m_fogGraphics[static_cast<std::size_t>(sx)][static_cast<std::size_t>(sy)] = fog;
      }
    }
    view->UpdateAllFog(-1, -1, -1, -1);
    view->SetShowAll(true);
    auto build = [&](LONG kind, LONG id) {
      view->OnMapMessage(MWinMessage(MAP_MSG_REBUILD, view->id), static_cast<WPARAM>(id), kind);
    };
    for (LONG i = 0; i < galaxy.Objects().GetStarCount(); ++i) build(OBJECT_KIND_STAR, i);
    for (LONG i = 0; i < galaxy.Objects().GetPlanetCount(); ++i) build(OBJECT_KIND_PLANET, i);
    for (LONG i = 0; i < galaxy.Objects().GetAnomalyCount(); ++i) build(OBJECT_KIND_ANOMALY, i);
    for (LONG i = 0; i < galaxy.Objects().GetResourceCount(); ++i) build(OBJECT_KIND_RESOURCE, i);
    for (LONG i = 0; i < galaxy.Objects().GetAsteroidFieldCount(); ++i) build(OBJECT_KIND_ASTEROID_FIELD, i);
    for (classRallyPoint* point = galaxy.Objects().GetFirstRallyPoint(); point != nullptr;
         point = static_cast<classRallyPoint*>(point->GetNext()))
      build(OBJECT_KIND_RALLY_POINT, point->GetIndex());
    for (classStarShip* ship = galaxy.Objects().GetFirstShip(); ship != nullptr;
         ship = static_cast<classStarShip*>(ship->GetNext())) {
      if (ship->IsInFleet() && !ship->IsFleet()) continue;  // drawn inside its fleet
      build(OBJECT_KIND_SHIP, ship->GetIndex());
    }
    // What was built, by the sectors' children (fog and objects).
    for (auto& column : view->m_sectorCells)
      for (CGrid* cell : column) nodes += cell->GetChildCount() - 1;
  }
  ~MapView() { delete view; }
  ScopedHeadlessAppHooks hooks;
  C3DWindow* view = nullptr;
  int nodes = 0;
};

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// The llvmpipe frames of the two cameras on `gl`, against a frame that only
// clears and is read back the same way; the player's first view's frame time
// (microseconds) comes back.
template <class RegisterGfx>
double ViewLlvmpipeFrames(IDirect3DDevice9* gl, classGalaxy& galaxy, RegisterGfx&& registerGfx, const char* samples) {
  double firstView = 0;
  {
    IScene* clearOnly = CreateScene(gl);
    registerGfx();
    MapView map(gl, galaxy);
    IScene* scene = map.view->m_pScene;
    clearOnly->SetRenderFlags(SCENE_CLEAR | SCENE_BEGIN_END);
    LookAtWholeMap(clearOnly);
    std::vector<DWORD> pixels;
    auto frame = [&](IScene* s) {
      s->Update(0.016f);
      s->Render();
      r9::test::ReadBackBuffer(gl, &pixels, nullptr, nullptr);  // waits for the frame
    };
    const double cleared = ViewFrameMedians(11, [&] { frame(clearOnly); }).wall;
    for (const char* camera : {"whole map in view", "the player's first view"}) {
      if (camera[0] != 'w') LookAsThePlayer(map.view);
      frame(scene);
      const ViewFrameTimes times = ViewFrameMedians(11, [&] { frame(scene); });
      const double drawn = times.wall;
      if (camera[0] != 'w') firstView = drawn;
      std::printf(
          "  llvmpipe 1024 x 768, %s, %s: frame %.2f ms (CPU: main thread %.2f ms, all threads %.2f ms); "
          "clear-only frame %.2f ms; ratio %.1f\n",
          samples, camera, drawn / 1000.0, times.thread / 1000.0, times.process / 1000.0, cleared / 1000.0,
          cleared > 0 ? drawn / cleared : 0.0);
      std::printf(
          "    target 60 frames per second (16.7 ms) with %s llvmpipe threads: %s (%.0f frames per second)\n",
          std::getenv("LP_NUM_THREADS"), Verdict(drawn <= 1.0e6 / 60.0), drawn > 0 ? 1.0e6 / drawn : 0.0);
    }
    clearOnly->Cleanup();
    clearOnly->Delete();
  }
  DestroyGlobalResourceManager();
  return firstView;
}

}  // namespace

int main() {
  qvbench::AiBenchGame game(kViewSectors, AIWorkerMode::Synchronous, qvbench::AiBenchMap::Runner);
  classGalaxy& galaxy = game.scope.Galaxy();
  g_pSectorMapper->GetVisibilityGrid().SetAllVisible(true);
  std::printf(
      "Galaxy view frame: %d x %d sectors, runner's game at its first turn (%ld stars, %ld planets, "
      "%ld anomalies, %ld resources, %ld asteroid fields)\n",
      kViewSectors, kViewSectors, static_cast<long>(galaxy.Objects().GetStarCount()),
      static_cast<long>(galaxy.Objects().GetPlanetCount()),
      static_cast<long>(galaxy.Objects().GetAnomalyCount()),
      static_cast<long>(galaxy.Objects().GetResourceCount()),
      static_cast<long>(galaxy.Objects().GetAsteroidFieldCount()));
  const std::string gfx = std::string(QV_SOURCE_ROOT) + "/gamedata/gfx";
  auto registerGfx = [&] {
    ResourceManagerSetBaseDirectory("Gfx");
    for (const char* pattern : {"*.png", "*.x", "*.fx"}) ResourceManagerRegisterFiles(gfx.c_str(), pattern);
  };

  // ---- The null device: CPU time of the update and the render walk.
  {
    r9::NullDevice* device = nullptr;
    if (r9::CreateNullDevice(kFrameWidth, kFrameHeight, &device) != S_OK) return 1;
    // The resource manager comes up with the first scene.
    IScene* empty = CreateScene(device);
    registerGfx();
    LookAtWholeMap(empty);
    {
      MapView map(device, galaxy);
      IScene* scene = map.view->m_pScene;
      std::printf("  %d object nodes under the sectors\n", map.nodes);
      auto frame = [&](IScene* s) {
        device->ClearCalls();
        s->Update(0.016f);
        s->Render();
      };
      const double bare = ViewFrameMedians(21, [&] { frame(empty); }).wall;
      for (const char* camera : {"whole map in view", "the player's first view"}) {
        if (camera[0] != 'w') LookAsThePlayer(map.view);
        frame(scene);
        std::size_t draws = 0;
        for (const auto& line : device->Calls()) draws += line.rfind("Draw", 0) == 0 ? 1 : 0;
        const ViewFrameTimes recorded = ViewFrameMedians(21, [&] { frame(scene); });
        // A program's null device makes no call lines (a test's does), so
        // the walk's own cost is timed with the lines off.
        device->KeepCalls(false);
        const ViewFrameTimes times = ViewFrameMedians(21, [&] { frame(scene); });
        const double walk = times.wall;
        // The update walk on its own: it visits every node, in view or not.
        const ViewFrameTimes update = ViewFrameMedians(21, [&] { scene->Update(0.016f); });
        device->KeepCalls(true);
        std::printf(
            "  null device, %s: update + render walk %.0f us (%zu draws; CPU %.0f us; update walk alone %.0f "
            "us, CPU %.0f us; with the call lines made %.0f us); empty scene %.1f us; ratio %.0f\n",
            camera, walk, draws, times.thread, update.wall, update.thread, recorded.wall, bare,
            bare > 0 ? walk / bare : 0.0);
        std::printf("    target 1000 frames per second of CPU work (1000 us): %s (%.0f frames per second)\n",
                    Verdict(walk <= 1000.0), walk > 0 ? 1.0e6 / walk : 0.0);
      }
    }
    empty->Cleanup();
    empty->Delete();
    DestroyGlobalResourceManager();
    device->Release();
  }

  // ---- llvmpipe at 1024 × 768: the frame drawn and read back, on a back
  // buffer of one sample and on one of 4 (the preferences' default; the read
  // resolves the samples, as Present does).
  setenv("LP_NUM_THREADS", "8", 0);
  IDirect3DDevice9* gl = nullptr;
  if (FAILED(r9::CreateHeadlessDevice(kFrameWidth, kFrameHeight, &gl))) {
    std::printf("  llvmpipe: no EGL surfaceless device, skipped\n");
    return 0;
  }
  const double single = ViewLlvmpipeFrames(gl, galaxy, registerGfx, "1 sample");
  gl->Release();
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = kFrameWidth;
  params.BackBufferHeight = kFrameHeight;
  params.BackBufferFormat = D3DFMT_X8R8G8B8;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.Windowed = TRUE;
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D24S8;
  params.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
  gl = nullptr;
  if (d3d == nullptr || FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                                 &params, &gl))) {
    std::printf("  llvmpipe: no device with 4 samples, skipped\n");
  } else {
    const double four = ViewLlvmpipeFrames(gl, galaxy, registerGfx, "4 samples");
    std::printf("  4 samples against 1, the player's first view: %.1f times the frame time\n",
                single > 0 ? four / single : 0.0);
    gl->Release();
  }
  if (d3d != nullptr) d3d->Release();
  return 0;
}
