// The surface record, saved inside the planet's record. It keeps what
// regeneration cannot bring back: the tiles with their improvements, the
// build queue, the description name, the placement counts, the generation
// parameter and the height-map name. The height field is not saved: a
// record loaded over a generated surface keeps that surface's field, and a
// planet's surface loaded without one makes it on first ask.
//
// Layout (one length-prefixed block; integers 32-bit, texts u32 length and
// bytes; improvement blocks as IPlanetImprovement::Save writes them):
//   rows, columns
//   per tile, rows outer: has-improvement [record index, improvement block]
//     bonus kind (before version 15: two ignored words instead), bonus
//     strength, lock level, terrain, agent flag (one byte), agent owner
//   current-entry flag (written 0; older records may carry an entry)
//   queue length, per entry: row, column, record index (from version 6),
//     the improvement block unless the tile's improvement has that record
//   description name; placement-count count, per count: name, count
//   generation parameter; height-map name
//
// The record is outside input: every count and length is checked against
// the bytes left before anything is allocated, and only the full grid (or
// an empty one) is accepted. A malformed record fails the whole load with a
// log line naming the planet and changes nothing.
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "empire/civilization_improvements.h"
#include "galaxy/galaxy_improvements.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "platform/safeguards.h"

namespace {

// Record versions that changed the layout.
constexpr DWORD kFirstVersionWithQueueRecords = 6;
constexpr DWORD kFirstVersionWithBonusKind = 15;

struct ReleaseImprovement {
  void operator()(IPlanetImprovement* improvement) const {
    if (improvement != nullptr) improvement->Release();
  }
};
using ImprovementRef = std::unique_ptr<IPlanetImprovement, ReleaseImprovement>;

ImprovementRef AddRefTo(IPlanetImprovement* improvement) {
  if (improvement != nullptr) improvement->AddRef();
  return ImprovementRef(improvement);
}

LONG RecordIndexOf(IPlanetImprovement* improvement) {
  IPlanetImpDBRecord* record = improvement != nullptr ? improvement->GetRecord() : nullptr;
  return record != nullptr ? record->GetIndex() : -1;
}

bool SameTile(const PlanetTile& a, const PlanetTile& b) { return a.row == b.row && a.column == b.column; }

// What a record holds, read aside so a failed load changes nothing.
struct StagedSurface {
  StagedSurface() = default;
  StagedSurface(const StagedSurface&) = delete;
  StagedSurface& operator=(const StagedSurface&) = delete;
  ~StagedSurface() {
    for (SurfaceTile& tile : tiles) ReleaseImprovement()(tile.improvement);
  }

  LONG rows = 0;
  LONG columns = 0;
  std::vector<SurfaceTile> tiles;  // each improvement referenced once
  ImprovementRef current;
  std::vector<ImprovementRef> queue;
  std::string descriptionName;
  std::map<std::string, LONG> counts;
  LONG generateParam = 0;
  std::string heightMapName;

  IPlanetImprovement* ImprovementAt(LONG row, LONG column) const {
    if (row < 0 || row >= rows || column < 0 || column >= columns) return nullptr;
    return tiles[static_cast<size_t>(row * columns + column)].improvement;
  }
};

class SurfaceReader {
 public:
  SurfaceReader(MemBuffer& in, DWORD version, IPlanetSurface* surface, classPlanet* planet)
      : m_in(in), m_version(version), m_surface(surface), m_planet(planet) {
    m_database = g_pGalaxy != nullptr ? g_pGalaxy->Improvements().GetPlanetImpDatabase() : nullptr;
  }

  bool Read(StagedSurface& out) {
    if (!ReadGrid(out) || !ReadCurrentEntry(out) || !ReadQueue(out)) return false;
    m_in.ReadString(out.descriptionName);
    DWORD counts = 0;
    m_in.ReadValue(counts);
    // A count takes at least its name's length word and its value.
    if (counts > m_in.BytesLeft() / 8) return Fail("placement-count count", counts);
    for (DWORD i = 0; i < counts && !Failed(); ++i) {
      std::string name;
      LONG count = 0;
      m_in.ReadString(name);
      m_in.ReadValue(count);
      out.counts[name] = count;
    }
    m_in.ReadValue(out.generateParam);
    m_in.ReadString(out.heightMapName);
    return Failed() ? Fail("record cut short", m_in.GetBytesRead()) : true;
  }

 private:
  bool Failed() const { return m_in.GetError() != 0; }

  bool Fail(const char* what, DWORD value) {
    const std::string name = m_planet != nullptr ? m_planet->QVObject::GetName() : std::string();
    const LONG index = m_planet != nullptr ? m_planet->GetIndex() : -1;
    DebugError("Planet surface record of planet %d \"%s\": %s (%u); the surface keeps its generated tiles",
               index, name.c_str(), what, value);
    return false;
  }

  // An improvement block: its length, then the bytes. Made from the record
  // and loaded when the record exists; skipped otherwise. Null when the
  // block was skipped or the improvement did not load.
  ImprovementRef ReadBlock(IPlanetImpDBRecord* record, bool* ok) {
    DWORD length = 0;
    m_in.ReadValue(length);
    if (Failed() || length > m_in.BytesLeft()) {
      *ok = Fail("improvement block longer than the record", length);
      return nullptr;
    }
    const void* bytes = length > 0 ? m_in.ReadPointer(length) : nullptr;
    IPlanetImprovement* made = nullptr;
    if (record == nullptr || !record->CreateImprovement(&made) || made == nullptr) return nullptr;
    ImprovementRef improvement(made);
    DWORD consumed = 0;
    // An improvement that does not load is dropped; the record goes on.
    if (!improvement->Load(bytes, length, consumed, m_version)) return nullptr;
    improvement->SetSurface(m_surface);
    return improvement;
  }

  IPlanetImpDBRecord* RecordAt(DWORD index) const {
    return m_database != nullptr ? m_database->GetRecordByIndex(static_cast<LONG>(index)) : nullptr;
  }

  bool ReadGrid(StagedSurface& out) {
    DWORD rows = 0;
    DWORD columns = 0;
    m_in.ReadValue(rows);
    m_in.ReadValue(columns);
    const bool full =
        rows == static_cast<DWORD>(SURFACE_ROWS) && columns == static_cast<DWORD>(SURFACE_COLUMNS);
    if (Failed() || !(full || (rows == 0 && columns == 0))) return Fail("grid refused, rows", rows);
    out.rows = static_cast<LONG>(rows);
    out.columns = static_cast<LONG>(columns);
    out.tiles.assign(static_cast<size_t>(rows * columns), SurfaceTile{});
    for (SurfaceTile& tile : out.tiles) {
      DWORD hasImprovement = 0;
      m_in.ReadValue(hasImprovement);
      if (hasImprovement != 0) {
        DWORD index = 0;
        m_in.ReadValue(index);
        bool ok = true;
        tile.improvement = ReadBlock(RecordAt(index), &ok).release();
        if (!ok) return false;
      }
      if (m_version < kFirstVersionWithBonusKind) {
        DWORD ignored[2] = {};
        m_in.ReadValue(ignored);
        tile.bonusKind = 0;
      } else {
        m_in.ReadValue(tile.bonusKind);
      }
      m_in.ReadValue(tile.bonusStrength);
      m_in.ReadValue(tile.lockLevel);
      m_in.ReadValue(tile.terrain);
      // A usable tile is always prairie, whatever the record says.
      if (tile.lockLevel == 0 && tile.terrain != TERRAIN_PRAIRIE) tile.terrain = TERRAIN_PRAIRIE;
      m_in.ReadValue(tile.agent);
      m_in.ReadValue(tile.agentOwner);
      if (Failed()) return Fail("record cut short in the tiles", m_in.GetBytesRead());
      if (!std::isfinite(tile.bonusStrength))
        return Fail("bonus strength not a number at tile", static_cast<DWORD>(&tile - out.tiles.data()));
    }
    return true;
  }

  bool ReadCurrentEntry(StagedSurface& out) {
    DWORD flag = 0;
    m_in.ReadValue(flag);
    if (flag == 0) return !Failed() || Fail("record cut short", m_in.GetBytesRead());
    PlanetTile tile;
    m_in.ReadValue(tile.row);
    m_in.ReadValue(tile.column);
    IPlanetImprovement* standing = out.ImprovementAt(tile.row, tile.column);
    if (m_version < kFirstVersionWithQueueRecords) {
      out.current = AddRefTo(standing);
    } else {
      DWORD index = 0;
      m_in.ReadValue(index);
      if (standing != nullptr && RecordIndexOf(standing) == static_cast<LONG>(index)) {
        out.current = AddRefTo(standing);
      } else {
        bool ok = true;
        out.current = ReadBlock(RecordAt(index), &ok);
        if (!ok) return false;
      }
    }
    return !Failed() || Fail("record cut short", m_in.GetBytesRead());
  }

  bool ReadQueue(StagedSurface& out) {
    DWORD length = 0;
    m_in.ReadValue(length);
    const DWORD entryBytes = m_version < kFirstVersionWithQueueRecords ? 8 : 12;
    if (Failed() || length > m_in.BytesLeft() / entryBytes) return Fail("queue length", length);
    out.queue.reserve(length);
    for (DWORD i = 0; i < length; ++i) {
      PlanetTile tile;
      m_in.ReadValue(tile.row);
      m_in.ReadValue(tile.column);
      IPlanetImprovement* standing = out.ImprovementAt(tile.row, tile.column);
      if (m_version < kFirstVersionWithQueueRecords) {
        if (standing != nullptr) out.queue.push_back(AddRefTo(standing));
        continue;
      }
      DWORD index = 0;
      m_in.ReadValue(index);
      if (out.current != nullptr && SameTile(out.current->GetTile(), tile)) {
        out.queue.push_back(AddRefTo(out.current.get()));
      } else if (standing != nullptr && RecordIndexOf(standing) == static_cast<LONG>(index)) {
        out.queue.push_back(AddRefTo(standing));
      } else {
        bool ok = true;
        ImprovementRef entry = ReadBlock(RecordAt(index), &ok);
        if (!ok) return false;
        if (entry != nullptr) out.queue.push_back(std::move(entry));
      }
      if (Failed()) return Fail("record cut short in the queue", m_in.GetBytesRead());
    }
    return true;
  }

  MemBuffer& m_in;
  DWORD m_version;
  IPlanetSurface* m_surface;
  classPlanet* m_planet;
  IPlanetImpDatabase* m_database = nullptr;
};

}  // namespace

DWORD CPlanetSurface::Save(MemBuffer& stream) {
  MemBufferChunk chunk;
  chunk.Begin(&stream, MemBufferChunk::kWrite, 0);
  chunk.WriteValue(static_cast<DWORD>(m_lRows));
  chunk.WriteValue(static_cast<DWORD>(m_lColumns));
  for (const SurfaceTile& tile : m_Tiles) {
    chunk.WriteValue(static_cast<DWORD>(tile.improvement != nullptr ? 1 : 0));
    if (tile.improvement != nullptr) {
      chunk.WriteValue(RecordIndexOf(tile.improvement));
      tile.improvement->Save(stream);
    }
    chunk.WriteValue(tile.bonusKind);
    chunk.WriteValue(tile.bonusStrength);
    chunk.WriteValue(tile.lockLevel);
    chunk.WriteValue(tile.terrain);
    chunk.WriteValue(tile.agent);
    chunk.WriteValue(tile.agentOwner);
  }
  // The current entry is the queue front again after a load.
  chunk.WriteValue(static_cast<DWORD>(0));
  chunk.WriteValue(static_cast<DWORD>(m_Queue.size()));
  for (IPlanetImprovement* entry : m_Queue) {
    const PlanetTile tile = entry->GetTile();
    const LONG index = RecordIndexOf(entry);
    chunk.WriteValue(tile.row);
    chunk.WriteValue(tile.column);
    chunk.WriteValue(index);
    // A new building stands on its tile and is saved there; an upgrade
    // waits beside the finished improvement and is saved here.
    IPlanetImprovement* standing = GetImprovementAt(tile);
    if (standing == nullptr || RecordIndexOf(standing) != index) entry->Save(stream);
  }
  chunk.WriteString(m_DescriptionName);
  chunk.WriteValue(static_cast<DWORD>(m_PlacementCounts.size()));
  for (const auto& [name, count] : m_PlacementCounts) {
    chunk.WriteString(name);
    chunk.WriteValue(count);
  }
  chunk.WriteValue(m_lGenerateParam);
  chunk.WriteString(m_HeightMapName);
  return chunk.End();
}

bool CPlanetSurface::Load(const void* data, DWORD size, DWORD& consumed, DWORD version, classPlanet* planet) {
  MemBufferReader reader(data, size);
  StagedSurface staged;
  const bool ok = SurfaceReader(reader.Buffer(), version, this, planet).Read(staged);
  consumed = reader.BytesRead();
  if (!ok) return false;

  m_pPlanet = planet;
  ClearAllTiles(false);
  ReleaseQueue();
  m_lRows = staged.rows;
  m_lColumns = staged.columns;
  m_Tiles = std::move(staged.tiles);
  TileImprovementsChanged();
  staged.tiles.clear();
  m_pCurrentEntry = staged.current.release();
  for (ImprovementRef& entry : staged.queue) m_Queue.push_back(entry.release());
  m_DescriptionName = std::move(staged.descriptionName);
  m_PlacementCounts = std::move(staged.counts);
  m_lGenerateParam = staged.generateParam;
  m_HeightMapName = std::move(staged.heightMapName);
  return true;
}
