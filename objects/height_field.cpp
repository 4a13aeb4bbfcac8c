#include "objects/height_field.h"

#include <cmath>
#include <map>
#include <vector>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

struct CacheEntry {
  DWORD width;
  DWORD height;
  float* grid;
};

// Path (exact, case-sensitive) to the shared grid. Guarded by
// HeightFieldSharedLock, as are the two counters below.
std::map<std::string, CacheEntry>& HeightMapCache() {
  static std::map<std::string, CacheEntry> cache;
  return cache;
}
LONG g_PregeneratedFieldCount = 0;
DWORD g_HeightMapFileReads = 0;

bool IsPowerOfTwo(LONG value) { return value > 0 && (value & (value - 1)) == 0; }

// CCoreRandomBase::UnitReal's scale: (draw + 1) / (2^32 + 1).
constexpr double kUnitRealScale = 2.3283064359965952e-10;

// Rescales n cells to 0..1; a flat grid stays as it is.
void NormalizeCells(float* cells, DWORD n) {
  if (!cells || n == 0) return;
  float lo = cells[0];
  float hi = cells[0];
  for (DWORD i = 1; i < n; ++i) {
    if (cells[i] < lo) lo = cells[i];
    if (cells[i] > hi) hi = cells[i];
  }
  if (!(hi > lo)) return;
  const float scale = 1.0f / (hi - lo);
  for (DWORD i = 0; i < n; ++i) cells[i] = (cells[i] - lo) * scale;
}

// The midpoint generation's column-major working copy, one per thread that
// makes surfaces, kept between fields so that a field costs no allocation.
std::vector<float>& ColumnMajorScratch() {
  thread_local std::vector<float> scratch;
  return scratch;
}

// A row-major grid of width x height cells and its column-major copy.
struct ColumnMajorCopy {
  float* grid;
  float* columns;
  size_t width;
  size_t height;
  void In() const {
    for (size_t y = 0; y < height; ++y)
      for (size_t x = 0; x < width; ++x) columns[y + x * height] = grid[x + y * width];
  }
  void Out() const {
    for (size_t y = 0; y < height; ++y)
      for (size_t x = 0; x < width; ++x) grid[x + y * width] = columns[y + x * height];
  }
};

}  // namespace

std::mutex& HeightFieldSharedLock() {
  static std::mutex lock;
  return lock;
}

size_t GetHeightMapCacheSize() {
  std::lock_guard<std::mutex> lock(HeightFieldSharedLock());
  return HeightMapCache().size();
}

size_t GetHeightMapCacheBytes() {
  std::lock_guard<std::mutex> lock(HeightFieldSharedLock());
  size_t bytes = 0;
  for (const auto& entry : HeightMapCache())
    bytes += static_cast<size_t>(entry.second.width) * entry.second.height * sizeof(float);
  return bytes;
}

LONG GetPregeneratedFieldCount() {
  std::lock_guard<std::mutex> lock(HeightFieldSharedLock());
  return g_PregeneratedFieldCount;
}

DWORD GetHeightMapFileReads() {
  std::lock_guard<std::mutex> lock(HeightFieldSharedLock());
  return g_HeightMapFileReads;
}

// ---- CHeightField ----

CHeightField::~CHeightField() { FreeGrid(); }

void CHeightField::FreeGrid() {
  delete[] m_pGrid;
  m_pGrid = nullptr;
  m_dwCapacity = 0;
}

GUID* CHeightField::GetTypeID(GUID* out) const {
  if (out) *out = kTypeID;
  return out;
}

void CHeightField::Resize(DWORD width, DWORD height) {
  const unsigned long long cells = static_cast<unsigned long long>(width) * height;
  if (m_pGrid && m_dwCapacity >= cells) {
    m_dwWidth = width;
    m_dwHeight = height;
    return;
  }
  FreeGrid();
  // A new grid reads as flat ground until it is written: its cells are read
  // before every one is set (a surface made without a generated field).
  m_pGrid = new float[cells ? cells : 1]();
  m_dwCapacity = static_cast<DWORD>(cells);
  m_dwWidth = width;
  m_dwHeight = height;
}

float CHeightField::GetValue(DWORD column, DWORD row) const {
  const DWORD index = column + row * m_dwWidth;
  if (!m_pGrid || index >= CellCount()) return 0.0f;
  return m_pGrid[index];
}

void CHeightField::SetValue(DWORD column, DWORD row, float value) {
  const DWORD index = column + row * m_dwWidth;
  if (!m_bWritable || !m_pGrid || index >= CellCount()) return;
  m_pGrid[index] = value;
}

void CHeightField::GetCellScale(float* outX, float* outY, DWORD requestedWidth, DWORD requestedHeight) const {
  if (m_dwWidth == requestedWidth && m_dwHeight == requestedHeight) {
    *outX = 1.0f;
    *outY = 1.0f;
    return;
  }
  *outX = static_cast<float>(m_dwWidth - 1) / static_cast<float>(requestedWidth + 1);
  *outY = static_cast<float>(m_dwHeight - 1) / static_cast<float>(requestedHeight + 1);
}

void CHeightField::Normalize() { NormalizeCells(m_pGrid, CellCount()); }

DWORD CHeightField::Save(MemBuffer* buffer) {
  MemBufferChunk chunk;
  chunk.Begin(buffer, MemBufferChunk::kWrite, 0);
  chunk.WriteValue(m_dwWidth);
  chunk.WriteValue(m_dwHeight);
  const DWORD writable = m_bWritable ? 1 : 0;
  chunk.WriteValue(writable);
  for (DWORD c = 0; c < m_dwWidth; ++c) {
    for (DWORD r = 0; r < m_dwHeight; ++r) {
      const float value = GetValue(c, r);
      chunk.WriteValue(value);
    }
  }
  return chunk.End();
}

bool CHeightField::Load(const void* data, DWORD size, DWORD* consumed) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  DWORD width = 0;
  DWORD height = 0;
  DWORD writable = 0;
  in.ReadValue(width);
  in.ReadValue(height);
  in.ReadValue(writable);
  // The cells must be in the record before anything is allocated: a stored
  // size is outside input.
  const unsigned long long bytes = static_cast<unsigned long long>(width) * height * sizeof(float);
  if (reader.Failed() || bytes > in.BytesLeft()) {
    DebugError("CHeightField::Load: a %lu x %lu field does not fit in the %lu bytes of its record",
               static_cast<unsigned long>(width), static_cast<unsigned long>(height),
               static_cast<unsigned long>(in.BytesLeft()));
    if (consumed) *consumed = reader.BytesRead();
    return false;
  }
  Resize(width, height);
  m_bWritable = writable != 0;
  for (DWORD c = 0; c < width; ++c) {
    for (DWORD r = 0; r < height; ++r) {
      float value = 0.0f;
      in.ReadValue(value);
      m_pGrid[c + r * width] = value;
    }
  }
  if (consumed) *consumed = reader.BytesRead();
  return true;
}

// ---- CMidpointDisplacementHF ----

CMidpointDisplacementHF::CMidpointDisplacementHF() {
  DWORD seed;
  {
    // The seed counter is shared by every thread that makes surfaces.
    std::lock_guard<std::mutex> lock(HeightFieldSharedLock());
    seed = m_Random.MakeSeed();
  }
  m_Random.Seed(seed);
}

CMidpointDisplacementHF::~CMidpointDisplacementHF() = default;

namespace {
thread_local CHeightFieldGiveUpScope* t_GiveUpScope = nullptr;
}  // namespace

CHeightFieldGiveUpScope::CHeightFieldGiveUpScope(Check check, const void* context)
    : m_check(check), m_pContext(context), m_pOuter(t_GiveUpScope) {
  t_GiveUpScope = this;
}

CHeightFieldGiveUpScope::~CHeightFieldGiveUpScope() { t_GiveUpScope = m_pOuter; }

bool CHeightFieldGiveUpScope::GiveUpNow() {
  CHeightFieldGiveUpScope* scope = t_GiveUpScope;
  if (scope == nullptr) return false;
  if (!scope->m_bAbandoned && scope->m_check != nullptr && scope->m_check(scope->m_pContext))
    scope->m_bAbandoned = true;
  return scope->m_bAbandoned;
}

bool CMidpointDisplacementHF::Generate(const MidpointParams& params, bool zeroSeeds, bool reseed) {
  const LONG width = params.width;
  const LONG height = params.height;
  // A zero size has no cell to seed; it is refused like any size that is
  // not a power of two.
  if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) return false;

  const float scale = std::pow(2.0f, -params.roughness);
  LONG step = width < height ? width : height;
  float range = static_cast<float>(step) * 0.5f;

  Resize(static_cast<DWORD>(width), static_cast<DWORD>(height));
  // The walk below goes down each column, a row apart on the row-major grid
  // at every step: at the surfaces' width those cells share a few cache
  // sets, which thrashed on nearly every cell and took most of a surface's
  // time. It runs on a column-major copy instead, with the same cells, sums
  // and order of draws, and the copy goes back however the walk ends (the
  // grid's cells that no pass writes are read as they were).
  std::vector<float>& columns = ColumnMajorScratch();
  const size_t cellCount = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (columns.size() < cellCount) columns.resize(cellCount);
  const ColumnMajorCopy copy{m_pGrid, columns.data(), static_cast<size_t>(width),
                             static_cast<size_t>(height)};
  copy.In();
  float* grid = columns.data();
  const DWORD h = static_cast<DWORD>(height);
  auto cell = [grid, h](LONG x, LONG y) -> float& {
    return grid[static_cast<DWORD>(y) + static_cast<DWORD>(x) * h];
  };
  // a + b for 0 <= a < n and 0 <= b <= n, wrapped into 0..n-1.
  auto wrap = [](LONG a, LONG b, LONG n) { return a + b >= n ? a + b - n : a + b; };

  if (zeroSeeds) {
    cell(0, 0) = 0.0f;
    if (width > height) {
      for (LONG k = height; k < width; k += height) {
        cell(k, 0) = 0.0f;
        cell(k, height - 1) = 0.0f;
      }
    } else if (width < height) {
      for (LONG k = width; k < height; k += width) {
        cell(0, k) = 0.0f;
        cell(width - 1, k) = 0.0f;
      }
    }
  }
  if (reseed) m_Random.Seed(params.seed);

  while (step > 0) {
    const LONG half = step / 2;
    const double d = static_cast<double>(range) * 0.5;
    // The generator's RealInRange(-d, d), worked out here around its own
    // draw called directly: through the base class every offset cost three
    // calls, two of them virtual, about a third of the field's time. The
    // same operations in the same order give the same offsets, and a range
    // that is empty draws nothing, as there.
    const double low = -d;
    const double high = d;
    const bool draws = high > low;
    auto offset = [this, low, high, draws]() -> float {
      if (!draws) return 0.0f;
      const double unit = (static_cast<double>(m_Random.CCoreRandomMT::NextUInt32()) + 1.0) * kUnitRealScale;
      return static_cast<float>(low + unit * (high - low));
    };
    for (LONG x = 0; x < width; x += step) {
      if (CHeightFieldGiveUpScope::GiveUpNow()) {
        copy.Out();
        return false;
      }
      const LONG xr = wrap(x, step, width);
      for (LONG y = 0; y < height; y += step) {
        const LONG yb = wrap(y, step, height);
        const float sum = cell(xr, y) + cell(xr, yb) + cell(x, yb) + cell(x, y);
        cell(x + half, y + half) = sum * 0.25f + offset();
      }
    }
    for (LONG x = 0; x < width; x += step) {
      if (CHeightFieldGiveUpScope::GiveUpNow()) {
        copy.Out();
        return false;
      }
      const LONG xr = wrap(x, step, width);
      const LONG xl = wrap(x, width - half, width);
      for (LONG y = 0; y < height; y += step) {
        const LONG yb = wrap(y, step, height);
        const LONG yt = wrap(y, height - half, height);
        const float top = cell(x + half, yt) + cell(xr, y) + cell(x, y) + cell(x + half, y + half);
        cell(x + half, y) = top * 0.25f + offset();
        const float left = cell(x, yb) + cell(x, y) + cell(x + half, y + half) + cell(xl, y + half);
        cell(x, y + half) = left * 0.25f + offset();
      }
    }
    range *= scale;
    step = half;
  }
  copy.Out();
  Normalize();
  return true;
}

// ---- CPregeneratedFileHF ----

CPregeneratedFileHF::CPregeneratedFileHF() {
  std::lock_guard<std::mutex> lock(HeightFieldSharedLock());
  ++g_PregeneratedFieldCount;
}

CPregeneratedFileHF::~CPregeneratedFileHF() {
  if (m_bShared) {
    // The cache owns the grid; never free it here.
    m_pGrid = nullptr;
    m_dwCapacity = 0;
  }
  std::lock_guard<std::mutex> lock(HeightFieldSharedLock());
  if (--g_PregeneratedFieldCount <= 0) {
    g_PregeneratedFieldCount = 0;
    for (auto& entry : HeightMapCache()) delete[] entry.second.grid;
    HeightMapCache().clear();
  }
}

GUID* CPregeneratedFileHF::GetTypeID(GUID* out) const {
  if (out) *out = kTypeID;
  return out;
}

DWORD CPregeneratedFileHF::Save(MemBuffer* buffer) {
  MemBufferChunk chunk;
  chunk.Begin(buffer, MemBufferChunk::kWrite, 0);
  chunk.WriteValue(m_dwWidth);
  chunk.WriteValue(m_dwHeight);
  const DWORD writable = m_bWritable ? 1 : 0;
  chunk.WriteValue(writable);
  chunk.WriteString(m_Source.path);
  return chunk.End();
}

bool CPregeneratedFileHF::Load(const void* data, DWORD size, DWORD* consumed) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  HeightMapSource source;
  DWORD writable = 0;
  in.ReadValue(source.width);
  in.ReadValue(source.height);
  in.ReadValue(writable);
  in.ReadString(source.path);
  if (consumed) *consumed = reader.BytesRead();
  if (!reader.Failed() && LoadFromFile(source)) return true;
  // No grid to show: report it rather than leave a field with dimensions
  // and no cells.
  DebugError("CPregeneratedFileHF::Load: cannot read height map \"%s\"", source.path.c_str());
  if (m_bShared) {
    m_pGrid = nullptr;
    m_dwCapacity = 0;
    m_bShared = false;
  }
  FreeGrid();
  m_dwWidth = 0;
  m_dwHeight = 0;
  return false;
}

bool CPregeneratedFileHF::LoadFromFile(const HeightMapSource& source) {
  if (source.path.empty() || !plat::FileExists(source.path)) return false;
  std::lock_guard<std::mutex> lock(HeightFieldSharedLock());
  auto& cache = HeightMapCache();
  auto hit = cache.find(source.path);
  float* grid = nullptr;
  DWORD width = 0;
  DWORD height = 0;
  if (hit != cache.end()) {
    grid = hit->second.grid;
    width = hit->second.width;
    height = hit->second.height;
  } else {
    const unsigned long long cells = static_cast<unsigned long long>(source.width) * source.height;
    std::vector<unsigned char> bytes;
    if (cells == 0 || !plat::ReadWholeFile(source.path, bytes)) return false;
    ++g_HeightMapFileReads;
    if (bytes.size() < cells) {
      DebugError("Height map \"%s\" holds %lu bytes, fewer than %lu x %lu", source.path.c_str(),
                 static_cast<unsigned long>(bytes.size()), static_cast<unsigned long>(source.width),
                 static_cast<unsigned long>(source.height));
      return false;
    }
    width = source.width;
    height = source.height;
    grid = new float[cells];
    // The file's first row is the grid's last row.
    for (DWORD i = 0; i < height; ++i) {
      const DWORD row = height - 1 - i;
      for (DWORD c = 0; c < width; ++c) grid[c + row * width] = static_cast<float>(bytes[i * width + c]);
    }
    // Normalized once, before other fields can share it: normalizing a
    // normalized grid changes nothing, and the shared cells are never
    // written again.
    NormalizeCells(grid, width * height);
    cache.emplace(source.path, CacheEntry{width, height, grid});
  }
  // Replace whatever grid the field had, never freeing a shared one.
  if (m_bShared) {
    m_pGrid = nullptr;
    m_dwCapacity = 0;
  }
  FreeGrid();
  m_Source = source;
  m_pGrid = grid;
  m_dwCapacity = width * height;
  m_dwWidth = width;
  m_dwHeight = height;
  m_bShared = true;
  m_bWritable = false;
  return true;
}
