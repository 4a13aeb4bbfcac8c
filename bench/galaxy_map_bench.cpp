// The game screen's galaxy map on the largest galaxy (18 × 18 sectors, the
// benchmark map's stars, planets and anomalies) with 2,000 ships and fleets
// on the recording device:
//   - PopulateMap: the sector partition, one grid and fog node per sector
//     and a graphic for every object;
//   - one frame's handling of 2,000 position notifications (1032), each an
//     animation step of a fifth of a tile (a fifth of the ships entering a
//     new tile, some of them in the next sector);
//   - FindObjectGraphic per lookup through the object's sector node,
//     against the whole-scene search of the same names as reference.
// Ship models come from a stand-in factory (a bare node): the model caches
// have their own benchmark (ship_creation_bench); this measures the map.
// The pictures (icons, cursors) come from the generated gfx folder,
// registered with the resource manager as the game registers it.
// Prints the times and the lookup ratio; asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_map.h"
#include "best_of_runs.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "graphics/display_random.h"
#include "graphics/ship_graphic.h"
#include "objects/object_types.h"
#include "render9/null_device.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "target_line.h"
#include "ui/framework/app_hooks.h"
#include "ui/screens/game/galaxy_map.h"
#include "platform/safeguards.h"

namespace {

using Clock = std::chrono::steady_clock;
using qvbench::Millis;
constexpr int kShips = 2000;

class BenchGalaxyMap : public CGalaxyMapWnd {
 public:
  using CGalaxyMapWnd::CGalaxyMapWnd;
  ISceneNode* CreateShipGraphic(classStarShip*, bool) override {
    auto* node = new CSceneNode();
    node->AddRef();
    return node;
  }
};

// Ships as the game draws them: an (empty) ship model in the view's overlay
// wrapper, so every move notification refreshes the ship's status pictures
// and, for the local player's ship under way, its cursor's travel time.
class WrappedGalaxyMap : public CGalaxyMapWnd {
 public:
  using CGalaxyMapWnd::CGalaxyMapWnd;
  ISceneNode* CreateShipGraphic(classStarShip* ship, bool) override {
    auto* model = new CShipGraphic();
    model->AddRef();
    model->SetName(ship->GetInternalName().c_str());
    return WrapShipModel(model, ship);
  }
};

// The medians of a frame's wall time and of this thread's CPU time.
struct MoveFrameTimes {
  double wall = 0.0;
  double cpu = 0.0;
};

// One frame's 2,000 move notifications (median of five) as a moving ship
// sends them: each an animation step of a fifth of a tile, the ships
// staggered so that a fifth of them enter a new tile in every frame.
template <class Map>
MoveFrameTimes MoveFrames(Map& view, const std::vector<classStarShip*>& ships) {
  std::vector<CSectorMapper::TileKey> tiles;
  for (size_t i = 0; i < ships.size(); ++i) {
    classStarShip* ship = ships[i];
    tiles.emplace_back(ship->GetTileX(), ship->GetTileY());
    WorldPoint at = ship->GetPosition();
    at.x += static_cast<float>(i % 5) * 20.0f - 40.0f;
    ship->SetPosition(at);
  }
  std::vector<double> frames, cpu;
  for (int round = 0; round < 5; ++round) {
    for (classStarShip* ship : ships) {
      WorldPoint at = ship->GetPosition();
      at.x += 20.0f;
      ship->SetPosition(at);
    }
    const auto t0 = Clock::now();
    const double c0 = qvbench::ThreadCpuMs();
    for (classStarShip* ship : ships) view.OnObjectNotification(MAP_MSG_POSITION, ship);
    view.UpdateMap(0.016f);
    cpu.push_back(qvbench::ThreadCpuMs() - c0);
    frames.push_back(Millis(t0, Clock::now()));
  }
  // Back where they were, for the next map.
  for (size_t i = 0; i < ships.size(); ++i) ships[i]->SetTilePosition(tiles[i].first, tiles[i].second);
  return MoveFrameTimes{qvbench::Median(frames), qvbench::Median(cpu)};
}

}  // namespace

int main() {
  qvbench::BenchMap map;
  // The galaxy's size sets the counts of stars and planets a new game would
  // make: the bench map's own objects are counted again after it.
  classGalaxy& galaxy = map.Galaxy();
  const LONG stars = galaxy.Objects().GetStarCount(), planets = galaxy.Objects().GetPlanetCount(),
             anomalies = galaxy.Objects().GetAnomalyCount();
  galaxy.Settings().SetGalaxySize(qvbench::BenchMap::kSectors, true);
  galaxy.Objects().SetObjectCounts(stars, planets, anomalies, 0, 0, 0);
  qvbench::BenchValues values;
  std::vector<classStarShip*> ships;
  char name[32];
  for (int i = 0; i < kShips; ++i) {
    // The local player's: every ship has a node to find.
    classStarShip* ship = map.AddShip(values.Next(qvbench::BenchMap::kTiles - 1),
                                      values.Next(qvbench::BenchMap::kTiles), 0);
    std::snprintf(name, sizeof name, "Ship%d", i);
    ship->SetInternalName(name);
    // Without orders, as a ship the game builds starts: its destination
    // cursor is off the map until it is given one.
    ship->ClearOrders(false);
    ships.push_back(ship);
  }
  r9::NullDevice* device = nullptr;
  if (r9::CreateNullDevice(1024, 768, &device) != S_OK) return 1;
  ScopedHeadlessAppHooks hooks;
  hooks.SetDevice(device);
  g_DisplayRandom.Seed(1);
  const std::string gfx = std::string(QV_SOURCE_ROOT) + "/gamedata/gfx";
  InitializeGlobalResourceManager();
  ResourceManagerSetBaseDirectory("Gfx");
  for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"})
    ResourceManagerRegisterFiles(gfx.c_str(), pattern);
  {
    BenchGalaxyMap view(nullptr);
    view.SetPosition(0, 0);
    view.SetSize(1024, 768);

    const auto p0 = Clock::now();
    view.PopulateMap(&map.Galaxy());
    const auto p1 = Clock::now();
    std::printf("PopulateMap (%d ships, %ld stars, %ld planets): %.1f ms\n", kShips,
                static_cast<long>(map.Galaxy().Objects().GetStarCount()),
                static_cast<long>(map.Galaxy().Objects().GetPlanetCount()), Millis(p0, p1));

    const MoveFrameTimes bare = MoveFrames(view, ships);
    std::printf("one frame of %d position notifications: median %.2f ms (%.2f ms CPU)\n", kShips, bare.wall,
                bare.cpu);

    ISceneNode* root = view.m_pScene->GetRoot();
    int found = 0;
    const auto s0 = Clock::now();
    for (int round = 0; round < 5; ++round)
      for (classStarShip* ship : ships) {
        ISceneNode* node = nullptr;
        found += view.FindObjectGraphic(ship, &node, nullptr) ? 1 : 0;
      }
    const auto s1 = Clock::now();
    for (int round = 0; round < 5; ++round)
      for (classStarShip* ship : ships) found += root->FindNode(ship->GetInternalName().c_str()) != nullptr;
    const auto s2 = Clock::now();
    const double sector = Millis(s0, s1) * 1000.0 / (5.0 * kShips);
    const double whole = Millis(s1, s2) * 1000.0 / (5.0 * kShips);
    std::printf("FindObjectGraphic: %.2f us per lookup through the sector node, %.2f us by the whole-scene "
                "search (%.1fx; %d found)\n",
                sector, whole, sector > 0.0 ? whole / sector : 0.0, found);
    view.ClearMap();
  }
  {
    // Wrapped ships, every fourth one under way toward a tile ten columns on.
    for (size_t i = 0; i < ships.size(); i += 4) {
      classStarShip* ship = ships[i];
      ship->m_lMovesPerTurn = 2;
      const LONG col = std::min<LONG>(ship->GetTileX() + 10, qvbench::BenchMap::kTiles - 2);
      ship->SetDestination(WorldPoint{col * 100.0f + 50.0f, ship->GetTileY() * 100.0f + 50.0f, 0.0f}, false);
    }
    WrappedGalaxyMap view(nullptr);
    view.SetPosition(0, 0);
    view.SetSize(1024, 768);
    const auto p0 = Clock::now();
    view.PopulateMap(&map.Galaxy());
    const auto p1 = Clock::now();
    const MoveFrameTimes wrapped = MoveFrames(view, ships);
    std::printf(
        "wrapped ships: PopulateMap %.1f ms; one frame of %d position notifications (a quarter under "
        "way, each refreshing its pictures): median %.2f ms (%.2f ms CPU)\n",
        Millis(p0, p1), kShips, wrapped.wall, wrapped.cpu);
    qvbench::PrintTargetLine("2,000 moving wrapped ships, one frame (CPU)", wrapped.cpu, 8.0);
    view.ClearMap();
  }
  DestroyGlobalResourceManager();
  device->Release();
  return 0;
}
