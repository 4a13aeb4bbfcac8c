// One 256 x 128 planet image from its 72 tiles (32 pixels a side) with the
// bundled "Loam" scheme and the generated edge masks, as every planet's
// globe texture is made when a map is built; beside it a plain loop that
// colours the same pixels with the built-in ramp and nothing else (no
// scheme, shading, whitening, masks or textures). Prints both medians and
// the ratio.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <pugixml.hpp>
#include <vector>

#include "bench/best_of_runs.h"
#include "data/terrain_color_schemes.h"
#include "galaxy/galaxy_scope.h"
#include "graphics/planet_terrain_graphic.h"
#include "objects/height_field.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "render9/null_device.h"
#include "platform/safeguards.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kImageRounds = 21;
constexpr int kWidth = 256;
constexpr int kHeight = 128;

double Median(const std::function<void()>& step) {
  std::vector<double> times;
  for (int round = 0; round < kImageRounds; ++round) {
    const auto t0 = Clock::now();
    step();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  return qvbench::Median(times);
}

class BenchSurface : public CPlanetSurface {
 public:
  void Make(classPlanet* planet, DWORD seed) {
    SetSeed(seed);
    Generate(planet, SurfaceSize{SURFACE_ROWS, SURFACE_COLUMNS}, SURFACE_GENERATE_PARAM);
  }
};

}  // namespace

int main() {
  GalaxyScope galaxy;
  pugi::xml_document schemes;
  if (!schemes.load_file(QV_SOURCE_ROOT "/gamedata/Data/TerrainColorSchemes.xml")) {
    std::printf("planet image: no scheme file\n");
    return 1;
  }
  LoadTerrainColorSchemes(schemes);
  RegisterTerrainEdgeMasks(QV_SOURCE_ROOT "/gamedata/gfx/Terrain");
  r9::NullDevice* device = nullptr;
  if (r9::CreateNullDevice(64, 64, &device) != S_OK) return 1;
  classPlanet planet;
  planet.m_lPlanetClass = 3;
  planet.m_lHabitability = 1;
  auto* surface = new BenchSurface();
  surface->AddRef();
  surface->Make(&planet, 5);

  std::vector<std::uint32_t> image;
  const double tiles = Median([&] { BuildPlanetImage(device, surface, "Loam", 32, kWidth, kHeight, image); });

  // The plain loop: the same height samples, the ramp's colour, packed.
  const SurfaceSize size = surface->GetSize();
  const CHeightField& field = *surface->GetHeightField();
  float sx = 1.0f;
  float sy = 1.0f;
  field.GetCellScale(&sx, &sy, static_cast<DWORD>(size.columns * 32), static_cast<DWORD>(size.rows * 32));
  std::vector<std::uint32_t> plain(static_cast<size_t>(kWidth) * kHeight);
  const TerrainRGB none;
  const double ramp = Median([&] {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const DWORD hx = static_cast<DWORD>(static_cast<float>(x * size.columns * 32 / kWidth) * sx);
        const DWORD hy = static_cast<DWORD>(static_cast<float>(y * size.rows * 32 / kHeight) * sy);
        const TerrainRGB c = TerrainRampColour(field.GetValue(hx, hy), 1.0f, 0.0f, 0.0f, none);
        plain[static_cast<size_t>(y) * kWidth + x] = 0xFF000000u | static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b);
      }
  });
  std::printf(
      "planet image %dx%d from %ld tiles: %.2f ms; plain ramp loop over the same pixels: %.3f ms; "
      "ratio %.1fx (median of %d)\n",
      kWidth, kHeight, static_cast<long>(size.rows * size.columns), tiles, ramp,
      ramp > 0.0 ? tiles / ramp : 0.0, kImageRounds);
  ReleaseTerrainEdgeMasks();
  surface->Release();
  device->Release();
  return 0;
}
