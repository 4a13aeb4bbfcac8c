// CSectorMapper: the zones of control (the rebuild from planets and
// starbases), what the zone-of-control map and the range grid answer, and
// the "ZOC Map" and "FOW Map" section bodies. Before the first update no
// tile lies in anybody's zone and no supply source is in reach.
//
// The loaders treat the bytes as outside input: a body is parsed and
// checked whole before anything changes, so a refused section leaves the
// grids as they were.
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "data/game_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_small_objects.h"
#include "galaxy/range_grid.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

// Turns planets and starbases into influence sources for the zone-of-control map, and writes that
// map and the visibility grid to save sections and reads them back. UpdateZOC gathers the sources
// from live objects; a load takes them from the section through ReadZOCMap and PaintZOCSources,
// either at once or held back until PaintDeferredZOCMap runs. The zone section stores sources
// rather than finished zones, while the fog section stores sensor sources plus the seen cells,
// block by block. Savers and loaders must walk channels and blocks in the same order, because the
// data doesn't label them.
static_assert(CSectorMapper::RANGE_CHANNELS == CRangeGrid::NUM_CHANNELS, "one range channel per slot 0..13");

namespace {

// The empire of a slot when it projects a zone: in the game and major.
classCivilization* ZoneEmpire(classGalaxy* galaxy, LONG slot) {
  // The range test comes before the cast to ULONG, so a negative slot, such as that of an unowned
  // object, is turned away instead of becoming a huge index.
  if (galaxy == nullptr || slot < 0 || slot >= NUM_CIV_SLOTS) return nullptr;
  classCivilization* civ = galaxy->GetCivilization(static_cast<ULONG>(slot));
  if (civ == nullptr || civ->Banner().m_Eliminated != 0 || civ->Banner().m_CivType != CIV_TYPE_MAJOR)
    return nullptr;
  return civ;
}

// Both ends count as valid, so 0 and the largest radius pass. A NaN or an infinity read from a
// save fails the finite test.
bool RadiusWithin(float radius, float largest) {
  return std::isfinite(radius) && radius >= 0.0f && radius <= largest;
}

// The fog of war keeps one coarse block per sector of this many tiles.
constexpr DWORD kFOWBlockSize = TILES_PER_SECTOR;
// Saves up to this version wrote a block record without its length word.
constexpr DWORD kLastFOWWithoutBlockLength = 33;

}  // namespace

LONG CSectorMapper::GetZOCOwner(LONG col, LONG row) const { return m_pZOCMap->GetOwner(col, row); }

float CSectorMapper::GetRange(LONG col, LONG row, LONG channel) const {
  return m_pRangeGrid->GetRange(col, row, channel);
}

// The radius grows more slowly than the strength and never drops below minRadius. With a minimum
// of 2, a strength of 16 gives 16^0.75 = 8 tiles, while a strength of 1 gives 1 and is raised to
// 2. Planets that are inactive, or whose owner projects no zone, add nothing.
void CSectorMapper::AddPlanetInfluence(classGalaxy* galaxy, float minRadius) {
  for (const auto& entry : m_Maps[MAP_PLANETS]) {
    auto* planet = static_cast<classPlanet*>(entry.second);
    if (planet == nullptr || !planet->IsActive() || ZoneEmpire(galaxy, planet->GetOwner()) == nullptr)
      continue;
    const float strength = planet->CalcInfluence();
    if (strength > 0.0f)
      m_pZOCMap->SetInfluenceSource(planet->GetTileX(), planet->GetTileY(), planet->GetOwner(), strength,
                                    std::max(minRadius, std::pow(strength, 0.75f)));
  }
}

// Sources may only be set between BeginRebuild and EndRebuild here. Borders and outlines follow
// from the finished owners, so they are worked out after the rebuild closes, and the interface is
// told last, when the map it receives is complete.
void CSectorMapper::UpdateZOC(classGalaxy* galaxy) {
  DebugMessage("Updating ZOC.\n");
  m_pZOCMap->BeginRebuild();
  AddPlanetInfluence(galaxy, 2.0f);
  // Starbases come after the planets, so one on a planet's tile replaces
  // the planet's source there.
  for (const auto& entry : m_Maps[MAP_STARBASES]) {
    auto* ship = static_cast<classStarShip*>(entry.second);
    if (ship == nullptr || !ship->IsActive() || !ship->IsStarbase() || ship->IsRemoved()) continue;
    classCivilization* civ = ZoneEmpire(galaxy, ship->GetOwner());
    const classStarbase* starbase = ship->GetStarbase();
    if (civ == nullptr || starbase == nullptr) continue;
    // Each point of the culture ability adds one percent: a culture strength of 10 with an ability
    // of 25 gives 10 * 1.25 = 12.5.
    const float strength = starbase->GetCultureStrength() *
                           (1.0f + 0.01f * static_cast<float>(civ->Abilities().GetAbility(ABILITY_CULTURE)));
    const float radius = starbase->GetRange();
    if (strength > 0.0f && radius > 0.0f)
      m_pZOCMap->SetInfluenceSource(ship->GetTileX(), ship->GetTileY(), ship->GetOwner(), strength, radius);
  }
  m_pZOCMap->EndRebuild();
  m_pZOCMap->UpdateBorderBits();
  m_pZOCMap->TraceAllOutlines();
  m_bZOCDirty = false;
  GetUiPort().SendMapMessage(MAP_MSG_ZOC_UPDATED, 0, m_pZOCMap.get());
}

// ---- "ZOC Map" section

DWORD CSectorMapper::SaveZOCMap(MemBuffer* buffer) const {
  if (buffer == nullptr) return 0;
  const CZOCMap& map = *m_pZOCMap;
  MemBufferChunk chunk;
  chunk.Begin(buffer, MemBufferChunk::kWrite, 0);
  buffer->WriteValue(static_cast<DWORD>(map.GetCols()));
  buffer->WriteValue(static_cast<DWORD>(map.GetRows()));
  for (LONG channel = 0; channel < CZOCMap::ChannelCount(); ++channel) {
    const auto& sources = map.GetSourceTiles(channel);
    buffer->WriteValue(static_cast<DWORD>(sources.size()));
    for (const auto& tile : sources) {
      buffer->WriteValue(static_cast<SHORT>(tile.col));
      buffer->WriteValue(static_cast<SHORT>(tile.row));
      buffer->WriteValue(map.GetInfluence(tile.col, tile.row, channel));
      buffer->WriteValue(map.GetSourceRadius(tile.col, tile.row));
    }
  }
  return chunk.End();
}

// Checks the whole body before anything changes; sources receives the
// sources in the file's order.
LONG CSectorMapper::ReadZOCMap(const void* data, DWORD size, DWORD* bytesRead, std::vector<ZOCSource>& sources) {
  // Set before the first exit, so the caller sees 0 bytes read and an empty list when there is no
  // map to load into, which returns 1 rather than SECTION_REFUSED.
  if (bytesRead != nullptr) *bytesRead = 0;
  sources.clear();
  if (!m_pZOCMap) return 1;
  constexpr DWORD kEntryBytes = 2 + 2 + 4 + 4;
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  // Reports how far reading got and empties the list, so that a caller never holds the first half
  // of a refused section.
  const auto refuse = [&](const char* why) {
    DebugError("ZOC Map section refused: %s\n", why);
    if (bytesRead != nullptr) *bytesRead = in.GetPosition();
    sources.clear();
    return SECTION_REFUSED;
  };
  DWORD cols = 0, rows = 0;
  in.ReadValue(cols);
  in.ReadValue(rows);
  if (reader.Failed()) return refuse("the grid size is cut short");
  if (cols != static_cast<DWORD>(GetColumns()) || rows != static_cast<DWORD>(GetRows()))
    return refuse("the grid size differs from the map's");
  // Shared by the channels, so a tile listed under two different channels is refused just like one
  // listed twice under the same channel.
  std::set<std::pair<SHORT, SHORT>> listed;
  for (LONG channel = 0; channel < CZOCMap::ChannelCount(); ++channel) {
    DWORD count = 0;
    in.ReadValue(count);
    // Dividing the bytes left avoids an overflow that multiplying the count could cause:
    // 0x40000000 entries times 12 wraps to 0 in 32 bits and would seem to fit. With 30 bytes left,
    // 30 / 12 allows at most 2 entries.
    if (reader.Failed() || count > in.BytesLeft() / kEntryBytes)
      return refuse("a source count runs past the end");
    for (DWORD i = 0; i < count; ++i) {
      ZOCSource e{0, 0, channel, 0.0f, 0.0f};
      in.ReadValue(e.col);
      in.ReadValue(e.row);
      in.ReadValue(e.influence);
      in.ReadValue(e.radius);
      if (!IsValidTile(e.col, e.row)) return refuse("a source tile lies outside the grid");
      // A tile holds one source, so our own saves list it once.
      if (!listed.insert({e.col, e.row}).second) return refuse("a source tile is listed twice");
      if (!RadiusWithin(e.radius, MAX_ZOC_RADIUS)) return refuse("a source radius is out of range");
      if (!std::isfinite(e.influence) || e.influence < 0.0f)
        return refuse("a source influence is out of range");
      sources.push_back(e);
    }
  }
  if (reader.Failed()) return refuse("the last source is cut short");
  if (bytesRead != nullptr) *bytesRead = in.GetPosition();
  return 0;
}

// Replaces the map's contents without checking the entries, so the list must come from a
// ReadZOCMap call that returned 0. The map has to have its size before the sources are set.
void CSectorMapper::PaintZOCSources(const std::vector<ZOCSource>& sources) {
  m_pZOCMap->Clear();
  m_pZOCMap->Resize(GetColumns(), GetRows());
  for (const ZOCSource& e : sources) m_pZOCMap->SetInfluenceSource(e.col, e.row, e.channel, e.influence, e.radius);
}

LONG CSectorMapper::LoadZOCMap(const void* data, DWORD size, DWORD* bytesRead, DWORD /*version*/) {
  // A set still waiting from an earlier deferred load is dropped first, or a later
  // PaintDeferredZOCMap would paint it over this one.
  DropDeferredZOCMap();
  std::vector<ZOCSource> sources;
  const LONG result = ReadZOCMap(data, size, bytesRead, sources);
  if (result == 0) PaintZOCSources(sources);
  return result;
}

// Parses and checks now, so the caller learns of a refusal at once, but leaves the map alone until
// PaintDeferredZOCMap. The tiles are checked against the present grid size, so that size must
// still hold when they are painted.
LONG CSectorMapper::LoadZOCMapDeferred(const void* data, DWORD size, DWORD* bytesRead, DWORD /*version*/) {
  DropDeferredZOCMap();
  const LONG result = ReadZOCMap(data, size, bytesRead, m_DeferredZOC);
  // A flag is needed beside the list because a valid section may hold no sources; painting that
  // one must still clear the map.
  m_bZOCDeferred = result == 0;
  return result;
}

void CSectorMapper::PaintDeferredZOCMap() {
  if (!m_bZOCDeferred) return;
  // Lowered before painting, so a second call does nothing until another deferred load succeeds.
  m_bZOCDeferred = false;
  if (m_pZOCMap) PaintZOCSources(m_DeferredZOC);
  m_DeferredZOC.clear();
}

void CSectorMapper::DropDeferredZOCMap() {
  m_bZOCDeferred = false;
  m_DeferredZOC.clear();
}

// ---- "FOW Map" section

DWORD CSectorMapper::SaveFOWMap(MemBuffer* buffer) const {
  if (buffer == nullptr || !m_pVisibility) return 0;
  const classVisibilityGrid& grid = *m_pVisibility;
  MemBufferChunk chunk;
  chunk.Begin(buffer, MemBufferChunk::kWrite, 0);
  buffer->WriteValue(static_cast<DWORD>(grid.GetColumns()));
  buffer->WriteValue(static_cast<DWORD>(grid.GetRows()));
  buffer->WriteValue(static_cast<DWORD>(grid.GetBlockSize()));
  buffer->WriteValue(static_cast<DWORD>(grid.IsAllVisible() ? 1 : 0));
  if (!grid.IsAllVisible()) {
    buffer->WriteValue(static_cast<DWORD>(grid.GetSources().size()));
    for (const auto& source : grid.GetSources()) {
      buffer->WriteValue(static_cast<DWORD>(source.col));
      buffer->WriteValue(static_cast<DWORD>(source.row));
      buffer->WriteValue(source.radius);
    }
    const LONG size = grid.GetBlockSize();
    // The block records carry no block index, so this order, rows inside columns, must stay the
    // same as in LoadFOWMap.
    for (LONG bx = 0; bx < grid.GetBlockColumns(); ++bx) {
      for (LONG by = 0; by < grid.GetBlockRows(); ++by) {
        // The 0 stands where a block's length word would be, which lets the loader tell a skipped
        // block from a written one.
        if (!grid.IsBlockBitSet(bx, by)) {
          buffer->WriteValue(static_cast<DWORD>(0));
          continue;
        }
        // The inner chunk gives the block its own length. Three seen cells make 4 + 3 * 12 = 40
        // bytes: the count, then column, row and coverage for each cell.
        MemBufferChunk block;
        block.Begin(buffer, MemBufferChunk::kWrite, 0);
        DWORD count = 0;
        // The count goes ahead of the cells, so the block is walked twice. Both passes must pick
        // cells by the same seen test, or the loader would find a count that doesn't match.
        for (LONG col = bx * size; col < (bx + 1) * size; ++col)
          for (LONG row = by * size; row < (by + 1) * size; ++row)
            count += grid.GetCell(col, row).seen ? 1 : 0;
        buffer->WriteValue(count);
        for (LONG col = bx * size; col < (bx + 1) * size; ++col) {
          for (LONG row = by * size; row < (by + 1) * size; ++row) {
            const classVisibilityGrid::Cell cell = grid.GetCell(col, row);
            if (!cell.seen) continue;
            buffer->WriteValue(static_cast<DWORD>(col));
            buffer->WriteValue(static_cast<DWORD>(row));
            buffer->WriteValue(cell.count);
          }
        }
        block.End();
      }
    }
  }
  return chunk.End();
}

namespace {

// Reads one block's seen cells (count, then the cells) into the grid;
// false for a count past the end or a cell outside the block.
bool ReadFOWBlock(MemBuffer& in, classVisibilityGrid& grid, LONG bx, LONG by) {
  constexpr DWORD kCellBytes = 12;
  const LONG size = grid.GetBlockSize();
  DWORD count = 0;
  in.ReadValue(count);
  // The count is held to the bytes left and also to the number of tiles in a block, so a block of
  // 10 by 10 can list at most 100 cells.
  if (in.GetError() != 0 || count > in.BytesLeft() / kCellBytes ||
      count > static_cast<DWORD>(size) * static_cast<DWORD>(size))
    return false;
  grid.SetBlockBit(bx, by, count != 0);
  grid.SetBlockSeenCount(bx, by, static_cast<LONG>(count));
  for (DWORD i = 0; i < count; ++i) {
    DWORD col = 0, row = 0;
    LONG coverage = 0;
    in.ReadValue(col);
    in.ReadValue(row);
    in.ReadValue(coverage);
    // Dividing by the block size gives the block a tile belongs to: with a size of 10, column 23
    // lies in block 2. Comparing as unsigned keeps a huge word from turning into a negative column
    // that might slip through.
    if (col / static_cast<DWORD>(size) != static_cast<DWORD>(bx) ||
        row / static_cast<DWORD>(size) != static_cast<DWORD>(by))
      return false;
    grid.SetCell(static_cast<LONG>(col), static_cast<LONG>(row), coverage, true);
    // Explored space is not saved apart: what the player has seen is it.
    if (g_pGalaxy != nullptr)
      g_pGalaxy->SmallObjects().MarkExplored(static_cast<LONG>(col), static_cast<LONG>(row));
  }
  return in.GetError() == 0;
}

}  // namespace

LONG CSectorMapper::LoadFOWMap(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  if (bytesRead != nullptr) *bytesRead = 0;
  if (!m_pVisibility) return 1;
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  // For a block with a length word, the position reported is where its contents start, since
  // blockReader keeps a position of its own.
  const auto refuse = [&](const char* why) {
    DebugError("FOW Map section refused: %s\n", why);
    if (bytesRead != nullptr) *bytesRead = in.GetPosition();
    return SECTION_REFUSED;
  };
  DWORD cols = 0, rows = 0, blockSize = 0, allVisible = 0;
  in.ReadValue(cols);
  in.ReadValue(rows);
  in.ReadValue(blockSize);
  in.ReadValue(allVisible);
  if (reader.Failed()) return refuse("the grid size is cut short");
  if (cols != static_cast<DWORD>(GetColumns()) || rows != static_cast<DWORD>(GetRows()) ||
      blockSize != kFOWBlockSize)
    return refuse("the grid size differs from the map's");
  // Built aside and swapped in whole, so a refusal changes nothing.
  classVisibilityGrid grid;
  // The sizes have just been matched against the live map and the fixed block size, so no size
  // taken from the bytes reaches Resize unchecked.
  grid.Resize(static_cast<LONG>(cols), static_cast<LONG>(rows), static_cast<LONG>(blockSize));
  grid.SetAllVisible(allVisible != 0);
  if (allVisible == 0) {
    constexpr DWORD kSourceBytes = 12;
    DWORD count = 0;
    in.ReadValue(count);
    if (reader.Failed() || count > in.BytesLeft() / kSourceBytes)
      return refuse("the source count runs past the end");
    for (DWORD i = 0; i < count; ++i) {
      DWORD col = 0, row = 0;
      float radius = 0.0f;
      in.ReadValue(col);
      in.ReadValue(row);
      in.ReadValue(radius);
      // A word above 0x7fffffff would turn negative as a LONG. Capping it at the largest LONG
      // keeps it far outside the grid, so the tile test refuses it.
      if (!IsValidTile(static_cast<LONG>(std::min<DWORD>(col, 0x7fffffff)),
                       static_cast<LONG>(std::min<DWORD>(row, 0x7fffffff))))
        return refuse("a sensor source lies outside the grid");
      if (!RadiusWithin(radius, MAX_SENSOR_RADIUS)) return refuse("a sensor radius is out of range");
      // Sources go in before the block records, so that the saved cells are written over what the
      // sources painted.
      grid.AddSource(static_cast<LONG>(col), static_cast<LONG>(row), radius);
    }
    for (LONG bx = 0; bx < grid.GetBlockColumns(); ++bx) {
      for (LONG by = 0; by < grid.GetBlockRows(); ++by) {
        // Version 33 is the last without the length word, so 34 is the first to take this branch.
        if (version > kLastFOWWithoutBlockLength) {
          DWORD length = 0;
          in.ReadValue(length);
          if (reader.Failed() || length > in.BytesLeft()) return refuse("a block runs past the end");
          // A block never seen is a single 0 word: it stays as the sources
          // painted it.
          if (length == 0) continue;
          // The block gets a reader limited to its own length, so a wrong count can't run on into
          // the next block.
          MemBufferReader blockReader(static_cast<const unsigned char*>(data) + in.GetPosition(), length);
          // The length must be used up exactly: a length of 40 with a count of 2 uses 4 + 24 = 28
          // bytes and is refused for the 12 left over.
          if (!ReadFOWBlock(blockReader.Buffer(), grid, bx, by) || blockReader.Buffer().BytesLeft() != 0)
            return refuse("a block record is damaged");
          // blockReader did the reading, so the outer position has to be moved past the block by
          // hand before the next length word is read.
          in.SetPosition(in.GetPosition() + length);
        } else if (!ReadFOWBlock(in, grid, bx, by)) {
          // Older saves have no length word: a count of 0 is an empty block.
          return refuse("a block record is damaged");
        }
      }
    }
  }
  *m_pVisibility = std::move(grid);
  if (bytesRead != nullptr) *bytesRead = in.GetPosition();
  return 0;
}
