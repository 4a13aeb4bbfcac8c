// Surface generation: a height field from a RAW height map or midpoint
// displacement, cut into the tile grid; each tile scored by how much of it
// lies outside the usable elevation band of the planet's description; the
// best tiles made usable, the next ones locked, the rest water, mountain,
// desert or wasteland; then the planet's tile bonuses dealt.
//
// Terrain and lock levels follow the surface seed alone. The description
// pick of a random planet, the bonus shuffle and the bonus draws use a
// generator seeded afresh for each generation, so those differ from one
// generation to the next; none of them draws from the rule generator.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/random.h"
#include "objects/height_field.h"
#include "objects/height_map_index.h"
#include "objects/planet.h"
#include "objects/planet_description.h"
#include "objects/planet_surface.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/safeguards.h"

namespace {

// The height file and palette of a surface without a planet.
const std::string kSurfaceNoPlanetText;

// The size of a random height field, and how its roughness follows the
// planet class.
constexpr LONG kRandomFieldWidth = 512;
constexpr LONG kRandomFieldHeight = 256;
constexpr double kRoughnessBase = 0.55;
constexpr double kRoughnessPerClass = 0.01;

// A usable tile's area is smoothed harder than a desert's.
constexpr float kUsableSmoothing = 5.0f;
constexpr float kDesertSmoothing = 4.0f;

// Below this class a planet gets extra enhancement potential.
constexpr LONG kSmallPlanetClass = 5;
constexpr float kSmallPlanetPotential = 0.2f;
// Locked tiles of each level: (this - class, at least 1) x potential.
constexpr LONG kLockedTileBase = 12;

// The description a habitability kind 2..6 asks for by name, and the error
// logged when the class has none.
struct HabitabilityDescription {
  const char* name;
  const char* missing;
};
constexpr HabitabilityDescription kHabitabilityDescriptions[] = {
    {"HeavyGravity", "No planet description found for heavy gravity world"},
    {"Aquatic", "No planet description found for aquatic world"},
    {"Toxic", "No planet description found for toxic world"},
    {"Barren", "No planet description found for barren world"},
    {"Radioactive", "No planet description found for Radioactive world"},
};
constexpr LONG kFirstNamedHabitability = 2;

// The height-field cells a tile covers, both ends included (neighbouring
// tiles share their border cells).
struct CellRange {
  LONG x0, x1, y0, y1;
};

LONG TruncateCell(float value) {
  if (!(value > 0.0f)) return 0;  // also NaN
  return value >= 1e9f ? 1000000000 : static_cast<LONG>(value);
}

CellRange CoveredCells(LONG row, LONG column, LONG parameter, float scaleX, float scaleY) {
  const float p = static_cast<float>(parameter);
  return CellRange{TruncateCell(p * static_cast<float>(row) * scaleX),
                   TruncateCell(p * static_cast<float>(row + 1) * scaleX),
                   TruncateCell(p * static_cast<float>(column) * scaleY),
                   TruncateCell(p * static_cast<float>(column + 1) * scaleY)};
}

// What a tile's cells say about it, in the order generation needs.
struct TileScore {
  LONG row = 0;
  LONG column = 0;
  LONG above = 0;
  LONG below = 0;
  LONG cells = 0;
  float minimum = 1.0f;
  float maximum = 0.0f;
  float average = 0.0f;
};

// A count of tiles from a float, held to 0..limit (NaN gives 0).
LONG TileCount(double value, LONG limit) {
  if (!(value > 0.0)) return 0;
  return value >= static_cast<double>(limit) ? limit : static_cast<LONG>(value);
}

// Chooses the planet's description; false when none applies (the
// generator's defaults are used then).
bool ChooseDescription(const std::string& palette, LONG planetClass, LONG habitability,
                       CCoreRandomSimple& random, PlanetDescription* out) {
  if (!palette.empty() && FindPlanetDescription(palette, out)) return true;
  const std::vector<PlanetDescription> list = GetPlanetDescriptionsForClass(planetClass);
  if (list.empty()) return false;
  // The base game picks no description by habitability kind.
  const LONG named = IsBaseEdition() ? -1 : habitability - kFirstNamedHabitability;
  if (named >= 0 && named < static_cast<LONG>(std::size(kHabitabilityDescriptions))) {
    for (const PlanetDescription& description : list) {
      if (description.name == kHabitabilityDescriptions[named].name) {
        *out = description;
        return true;
      }
    }
    DebugError("%s", kHabitabilityDescriptions[named].missing);
    return false;
  }
  const LONG index = random.IntInRange(0, static_cast<LONG>(list.size()) - 1);
  if (list[index].reserved != 1) {
    *out = list[index];
    return true;
  }
  // A reserved description is kept for custom planets and habitability
  // kinds: one walk for the first that is not, else the first of all.
  *out = list.front();
  for (const PlanetDescription& description : list) {
    if (description.reserved != 1) {
      *out = description;
      break;
    }
  }
  return true;
}

// The size of a RAW file from its name; a tag that gives no cells, or more
// than the file holds, falls back to the default size (logged).
void HeightMapSize(const std::string& name, const std::string& path, LONG* width, LONG* height) {
  LONG w = HEIGHT_MAP_DEFAULT_WIDTH;
  LONG h = HEIGHT_MAP_DEFAULT_HEIGHT;
  ReadHeightMapSizeTags(name, &w, &h);
  std::uint64_t bytes = 0;
  const bool sized = plat::FileSize(path, &bytes);
  if (w > 0 && h > 0 && (!sized || static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) <= bytes)) {
    *width = w;
    *height = h;
    return;
  }
  DebugError(
      "generateHeightField: RAW height map %s: size tags give %d x %d for %llu bytes; assuming %d x %d",
      path.c_str(), w, h, static_cast<unsigned long long>(bytes), HEIGHT_MAP_DEFAULT_WIDTH,
      HEIGHT_MAP_DEFAULT_HEIGHT);
  *width = HEIGHT_MAP_DEFAULT_WIDTH;
  *height = HEIGHT_MAP_DEFAULT_HEIGHT;
}

}  // namespace

void CPlanetSurface::GenerateHeightField() {
  const LONG planetClass = std::max<LONG>(GetPlanetClass(), 0);
  // Only the file pick follows the seed here; the random field takes the
  // seed itself.
  CCoreRandomSimple filePick;
  filePick.m_dwSeed = m_dwSeed;

  std::string name;
  const std::string& heightMap = m_pInputs != nullptr   ? m_pInputs->heightMap
                                 : m_pPlanet != nullptr ? m_pPlanet->m_HeightMap
                                                        : kSurfaceNoPlanetText;
  if (!heightMap.empty()) {
    name = heightMap;
  } else {
    const std::vector<std::string> names = GetHeightMapNames(planetClass, GetHabitability());
    if (!names.empty()) {
      // The preference is a percentage: held to 0..100, so the pick never
      // runs past the list.
      const LONG variety = std::clamp<LONG>(g_lPlanetSurfaceVariety.load(), 0, 100);
      const LONG eligible =
          static_cast<LONG>(static_cast<double>(variety) * 0.01 * static_cast<double>(names.size()));
      name = names[eligible >= 2 ? filePick.IntInRange(0, eligible - 1) : 0];
    }
  }

  if (!name.empty()) {
    LONG width = HEIGHT_MAP_DEFAULT_WIDTH;
    LONG height = HEIGHT_MAP_DEFAULT_HEIGHT;
    std::string path = FindHeightMapFile(name);
    if (!path.empty()) {
      HeightMapSize(name, path, &width, &height);
    } else {
      path = GetHeightMapFolder() + name;
      DebugError(
          "generateHeightField: Failed to find RAW height map file: %s (Height field will be randomly "
          "generated)",
          path.c_str());
    }
    auto field = std::make_unique<CPregeneratedFileHF>();
    if (field->LoadFromFile(HeightMapSource{path, static_cast<DWORD>(width), static_cast<DWORD>(height)})) {
      m_pHeightField = std::move(field);
      m_HeightMapName = path;
      return;
    }
  }

  auto field = std::make_unique<CMidpointDisplacementHF>();
  const MidpointParams params{kRandomFieldWidth, kRandomFieldHeight,
                              static_cast<float>(planetClass * kRoughnessPerClass + kRoughnessBase),
                              m_dwSeed};
  field->Generate(params, true, true);
  m_pHeightField = std::move(field);
  m_HeightMapName = plat::Format("RandomHtMap_%d", static_cast<int>(m_dwSeed));
}

void CPlanetSurface::SmoothTileArea(LONG row, LONG column, float scaleX, float scaleY, float weight) {
  SmoothCells(row, column, m_lGenerateParam, scaleX, scaleY, weight);
}

void CPlanetSurface::SmoothCells(LONG row, LONG column, LONG parameter, float scaleX, float scaleY,
                                 float weight) {
  CHeightField* field = m_pHeightField.get();
  if (field == nullptr || !field->IsWritable()) return;
  const long long width = field->GetWidth();
  const long long height = field->GetHeight();
  if (width == 0 || height == 0) return;
  const CellRange cells = CoveredCells(row, column, parameter, scaleX, scaleY);
  float* grid = field->GetWritableGrid();
  if (grid != nullptr && cells.x1 < width && cells.y1 < height) {
    // Every cell of the range lies on the field (the range never starts
    // below 0), so the cells are read and written directly, with the same
    // sums in the same order as below.
    // The neighbours wrap as below, without a division per cell.
    for (long long x = cells.x0; x <= cells.x1; ++x) {
      const long long left = x == 0 ? width - 1 : x - 1;
      const long long right = x + 1 == width ? 0 : x + 1;
      for (long long y = cells.y0; y <= cells.y1; ++y) {
        const long long up = y == 0 ? height - 1 : y - 1;
        const long long down = y + 1 == height ? 0 : y + 1;
        float& cell = grid[x + y * width];
        const float sum = grid[left + y * width] + grid[right + y * width] + grid[x + up * width] +
                          grid[x + down * width] + weight * cell;
        cell = sum / (weight + 4.0f);
      }
    }
    return;
  }
  auto at = [field](long long x, long long y) {
    return field->GetValue(static_cast<DWORD>(x), static_cast<DWORD>(y));
  };
  for (long long x = cells.x0; x <= cells.x1; ++x) {
    for (long long y = cells.y0; y <= cells.y1; ++y) {
      // The neighbours wrap around the field and are read as they stand,
      // so cells smoothed earlier in this pass feed the later ones.
      const float sum = at((x - 1 + width) % width, y) + at((x + 1) % width, y) +
                        at(x, (y - 1 + height) % height) + at(x, (y + 1) % height) + weight * at(x, y);
      field->SetValue(static_cast<DWORD>(x), static_cast<DWORD>(y), sum / (weight + 4.0f));
    }
  }
}

SurfaceGenerationInputs SurfaceGenerationInputs::Of(classPlanet* planet) {
  SurfaceGenerationInputs inputs;
  if (planet == nullptr) return inputs;
  inputs.planetClass = planet->GetPlanetClass();
  inputs.habitability = planet->GetHabitabilityType();
  inputs.heightMap = planet->m_HeightMap;
  inputs.terrainPalette = planet->m_TerrainPalette;
  inputs.bonusCounters.assign(std::begin(planet->m_BonusCounters), std::end(planet->m_BonusCounters));
  return inputs;
}

void CPlanetSurface::Generate(classPlanet* planet, const SurfaceSize& size, LONG parameter) {
  const LONG madeUsable = GenerateFrom(planet, SurfaceGenerationInputs::Of(planet), size, parameter);
  if (planet != nullptr) planet->m_lUsableTiles = madeUsable;
}

LONG CPlanetSurface::GenerateFrom(classPlanet* planet, const SurfaceGenerationInputs& inputs,
                                  const SurfaceSize& size, LONG parameter) {
  m_pInputs = &inputs;
  m_lGenerateParam = parameter;
  RebuildGrid(size.rows, size.columns);
  m_pPlanet = planet;
  ClearAllTiles(true);
  m_bHeightFieldDue = false;
  const LONG tileCount = m_lRows * m_lColumns;
  std::vector<PlanetTile> usableTiles;
  LONG madeUsable = 0;
  CCoreRandomSimple random;
  random.m_dwSeed = GenerateTerrain(m_lRows, m_lColumns, parameter, &m_Tiles, &usableTiles, &madeUsable);

  // Bonuses: every kind as often as the planet asks, shuffled, dealt from
  // the back onto random usable tiles until either runs out. Kind 0
  // reserves a usable tile without a bonus. A count beyond the grid could
  // never be dealt, so it is held to the grid's size.
  if (m_pPlanet != nullptr) {
    std::vector<LONG> kinds;
    for (LONG kind = 0;
         kind < NUM_TILE_BONUS_KINDS && static_cast<size_t>(kind) < inputs.bonusCounters.size(); ++kind)
      kinds.insert(kinds.end(),
                   static_cast<size_t>(
                       std::clamp<LONG>(inputs.bonusCounters[static_cast<size_t>(kind)], 0, tileCount)),
                   kind);
    // Shuffled from the surface's own generator, one draw per element, so a
    // surface made on another thread never draws from the rule stream.
    for (std::size_t i = 1; i < kinds.size(); ++i)
      std::swap(kinds[i], kinds[static_cast<std::size_t>(random.NextUInt32()) % (i + 1)]);
    while (!kinds.empty() && !usableTiles.empty()) {
      const LONG kind = kinds.back();
      kinds.pop_back();
      const size_t index = random.UniformBelow(static_cast<DWORD>(usableTiles.size()));
      SurfaceTile& tile = TileAt(usableTiles[index].row, usableTiles[index].column);
      tile.bonusKind = kind;
      tile.bonusStrength = g_TileBonusStrengths[kind];
      usableTiles.erase(usableTiles.begin() + static_cast<std::ptrdiff_t>(index));
    }
  }
  m_bGenerated = true;
  m_pInputs = nullptr;
  return madeUsable;
}

void CPlanetSurface::MarkGeneratedFromRecord() {
  m_bGenerated = true;
  m_pHeightField.reset();
  m_bHeightFieldDue = true;
}

CHeightField* CPlanetSurface::GetHeightField() {
  if (m_bHeightFieldDue) {
    m_bHeightFieldDue = false;
    // The field a generation of the full grid would leave, as a load that
    // generated first kept it; the record's names stay.
    const std::string description = m_DescriptionName;
    const std::string heightMap = m_HeightMapName;
    GenerateTerrain(SURFACE_ROWS, SURFACE_COLUMNS, SURFACE_GENERATE_PARAM, nullptr, nullptr, nullptr);
    m_DescriptionName = description;
    m_HeightMapName = heightMap;
  }
  return m_pHeightField.get();
}

DWORD CPlanetSurface::GenerateTerrain(LONG rows, LONG columns, LONG parameter,
                                      std::vector<SurfaceTile>* tiles, std::vector<PlanetTile>* usableTiles,
                                      LONG* madeUsable) {
  const LONG planetClass = std::max<LONG>(GetPlanetClass(), 0);
  // Without tiles of its own to fill, a field-only pass fills scratch ones.
  std::vector<SurfaceTile> scratch;
  if (tiles == nullptr) {
    scratch.assign(static_cast<size_t>(rows) * static_cast<size_t>(columns), SurfaceTile{});
    tiles = &scratch;
  }
  auto tileAt = [&](LONG row, LONG column) -> SurfaceTile& {
    return (*tiles)[static_cast<size_t>(row * columns + column)];
  };

  // The description: the planet's terrain palette, else the class's
  // description for the habitability kind, else a random one of the class.
  float low = PlanetDescription::kDefaultUsableLow;
  float high = PlanetDescription::kDefaultUsableHigh;
  float potential = 0.0f;
  m_DescriptionName.clear();
  // From the surface's own seed, so that the same seed gives the same
  // surface again (after a load too).
  CCoreRandomSimple random;
  random.m_dwSeed = m_dwSeed ^ 0x9E3779B9u;
  PlanetDescription description;
  const std::string& palette = m_pInputs != nullptr   ? m_pInputs->terrainPalette
                               : m_pPlanet != nullptr ? m_pPlanet->m_TerrainPalette
                                                      : kSurfaceNoPlanetText;
  if (ChooseDescription(palette, planetClass, GetHabitability(), random, &description)) {
    low = description.usableLow;
    high = description.usableHigh;
    potential = description.enhancementPotential;
    m_DescriptionName = description.name;
  }

  m_pHeightField.reset();
  GenerateHeightField();
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  m_pHeightField->GetCellScale(&scaleX, &scaleY, static_cast<DWORD>(rows * parameter),
                               static_cast<DWORD>(columns * parameter));

  // Score every tile: the share of its cells outside the usable band, plus
  // a penalty that grows toward the poles (the first and last columns).
  // Equal scores keep the order rows outer, columns inner.
  const LONG half = columns / 2;
  // The cells read as GetValue reads them (the linear index within the
  // grid, else 0), without a virtual call per cell.
  const float* const grid = m_pHeightField->GetGrid();
  const DWORD fieldWidth = m_pHeightField->GetWidth();
  const DWORD fieldCells = fieldWidth * m_pHeightField->GetHeight();
  auto valueAt = [grid, fieldWidth, fieldCells](LONG x, LONG y) {
    const DWORD index = static_cast<DWORD>(x) + static_cast<DWORD>(y) * fieldWidth;
    return grid != nullptr && index < fieldCells ? grid[index] : 0.0f;
  };
  std::multimap<LONG, TileScore> scores;
  for (LONG row = 0; row < rows; ++row) {
    for (LONG column = 0; column < columns; ++column) {
      const CellRange cells = CoveredCells(row, column, parameter, scaleX, scaleY);
      TileScore score;
      score.row = row;
      score.column = column;
      float sum = 0.0f;
      for (LONG x = cells.x0; x <= cells.x1; ++x) {
        for (LONG y = cells.y0; y <= cells.y1; ++y) {
          const float v = valueAt(x, y);
          ++score.cells;
          score.below += v < low ? 1 : 0;
          score.above += v > high ? 1 : 0;
          sum += v;
          score.minimum = std::min(score.minimum, v);
          score.maximum = std::max(score.maximum, v);
        }
      }
      LONG value = half > 0 ? 40 * std::abs(column - half) / half : 0;
      if (score.cells > 0) {
        score.average = sum / static_cast<float>(score.cells);
        value += 100 * (score.above + score.below) / score.cells;
      }
      scores.emplace(value, score);
    }
  }

  // How many tiles of each role: the class's usable tiles, and locked tiles
  // of each level by the enhancement potential.
  const LONG tileCount = rows * columns;
  if (planetClass < kSmallPlanetClass) potential += kSmallPlanetPotential;
  LONG usable = std::min(planetClass, tileCount);
  LONG locked[3] = {0, 0, 0};
  if (planetClass != 0) {
    const double perLevel = static_cast<double>(std::max<LONG>(kLockedTileBase - planetClass, 1)) *
                            static_cast<double>(potential);
    for (LONG& count : locked) count = std::max<LONG>(TileCount(perLevel, tileCount), 1);
  }

  const LONG bandLow = columns / 3;
  const LONG bandHigh = 2 * columns / 3;
  LONG usableMade = 0;
  for (const auto& entry : scores) {
    const TileScore& score = entry.second;
    SurfaceTile& tile = tileAt(score.row, score.column);
    const bool middle = score.column >= bandLow && score.column <= bandHigh;
    if (usable > 0) {
      --usable;
      tile.lockLevel = 0;
      tile.terrain = TERRAIN_PRAIRIE;
      if (usableTiles != nullptr) usableTiles->push_back(PlanetTile{score.row, score.column});
      SmoothCells(score.row, score.column, parameter, scaleX, scaleY, kUsableSmoothing);
      ++usableMade;
    } else if (locked[0] > 0) {
      --locked[0];
      tile.lockLevel = 1;
      tile.terrain = middle ? TERRAIN_SWAMP : TERRAIN_TUNDRA;
    } else if (locked[1] > 0) {
      --locked[1];
      tile.lockLevel = 2;
      tile.terrain = middle ? TERRAIN_JUNGLE : TERRAIN_FOOTHILLS;
    } else if (locked[2] > 0) {
      --locked[2];
      tile.lockLevel = 3;
      tile.terrain = middle ? TERRAIN_JUNGLE_DEEP : TERRAIN_FOOTHILLS_HIGH;
    } else if (score.above > score.cells / 2) {
      tile.terrain = TERRAIN_MOUNTAIN;
    } else if (score.below > score.cells / 2) {
      tile.terrain = TERRAIN_WATER;
    } else if (score.column >= bandLow - 1 && score.column <= bandHigh) {
      tile.terrain = TERRAIN_DESERT;
      SmoothCells(score.row, score.column, parameter, scaleX, scaleY, kDesertSmoothing);
    } else {
      tile.terrain = TERRAIN_WASTELAND;
    }
  }

  if (madeUsable != nullptr) *madeUsable = usableMade;
  return random.m_dwSeed;
}
