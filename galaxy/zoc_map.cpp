// CZOCMap: the tile record, source painting and tile owners.
#include "galaxy/zoc_map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/edition.h"
#include "platform/safeguards.h"

CZOCMap::CZOCMap() { Resize(1, 1); }

void CZOCMap::Resize(LONG cols, LONG rows) {
  m_lCols = cols > 0 ? cols : 0;
  m_lRows = rows > 0 ? rows : 0;
  EndRebuild();
  m_Tiles.assign(static_cast<size_t>(m_lCols) * static_cast<size_t>(m_lRows), Tile{});
  m_Owners.assign(m_Tiles.size(), -1);
  m_BorderBits.assign(m_Tiles.size(), 0);
  for (auto& list : m_Sources) list.clear();
  std::fill(std::begin(m_OwnedTiles), std::end(m_OwnedTiles), 0);
}

void CZOCMap::Clear() {
  EndRebuild();
  std::fill(m_Tiles.begin(), m_Tiles.end(), Tile{});
  std::fill(m_Owners.begin(), m_Owners.end(), -1);
  std::fill(m_BorderBits.begin(), m_BorderBits.end(), 0);
  for (auto& list : m_Sources) list.clear();
  std::fill(std::begin(m_OwnedTiles), std::end(m_OwnedTiles), 0);
}

CZOCMap::Tile* CZOCMap::TileAt(LONG col, LONG row) {
  if (col < 0 || row < 0 || col >= m_lCols || row >= m_lRows) return nullptr;
  return &m_Tiles[static_cast<size_t>(col) * m_lRows + row];
}

const CZOCMap::Tile* CZOCMap::TileAt(LONG col, LONG row) const {
  return const_cast<CZOCMap*>(this)->TileAt(col, row);
}

void CZOCMap::UpdateOwner(Tile& tile) {
  float largest = 0.0f;
  LONG lead = -1;
  // Strictly greater takes the lead, so ties go to the lower channel.
  // Selects rather than branches: which channel leads is unpredictable.
  for (LONG channel = 0; channel < NUM_CHANNELS; ++channel) {
    const float value = tile.influence[channel];
    const bool more = value > largest;
    largest = more ? value : largest;
    lead = more ? channel : lead;
  }
  tile.owner = largest < MIN_OWNER_INFLUENCE ? -1 : lead;
}

namespace {
constexpr signed char kOtherOwner = 127;
}  // namespace

void CZOCMap::SettleOwner(size_t i) {
  UpdateOwner(m_Tiles[i]);
  m_Owners[i] = static_cast<signed char>(m_Tiles[i].owner);
}

void CZOCMap::MirrorTiles() {
  m_Owners.resize(m_Tiles.size());
  m_BorderBits.resize(m_Tiles.size());
  for (size_t i = 0; i < m_Tiles.size(); ++i) {
    // An image's owners are -1..14 (the loader checks them); any other
    // is kept as one owner of no channel.
    const LONG owner = m_Tiles[i].owner;
    m_Owners[i] = static_cast<signed char>(owner >= -1 && owner < NUM_CHANNELS ? owner : kOtherOwner);
    m_BorderBits[i] = static_cast<BYTE>(m_Tiles[i].borderBits);
  }
}

LONG CZOCMap::ChannelCount() { return IsBaseEdition() ? BASE_CHANNELS : NUM_CHANNELS; }

void CZOCMap::PaintInfluence(LONG col, LONG row, LONG channel, float strength, float radius,
                             bool updateOwner) {
  if (channel < 0 || channel >= ChannelCount() || !std::isfinite(radius) || radius <= 0.0f) return;
  const LONG reach = static_cast<LONG>(std::ceil(radius));
  const float r2 = radius * radius;
  // The square within reach, cut to the grid: each tile inside within the
  // radius gets one addition.
  const LONG c0 = std::max<LONG>(col - reach, 0);
  const LONG c1 = std::min<LONG>(col + reach, m_lCols - 1);
  const LONG r0 = std::max<LONG>(row - reach, 0);
  const LONG r1 = std::min<LONG>(row + reach, m_lRows - 1);
  if (c0 > c1 || r0 > r1) return;
  // The amount depends only on the distance, so it is worked out once for
  // each column offset and row offset and added to the (up to) four tiles
  // that share them, with the very float operations of a tile-by-tile
  // paint: the sums come out to the bit. Offsets are bounded by the grid,
  // not by the radius.
  const LONG maxRowOffset = std::max(std::labs(r0 - row), std::labs(r1 - row));
  const LONG maxColOffset = std::max(std::labs(c0 - col), std::labs(c1 - col));
  // Kept from paint to paint; the thread's own, as paints of one map come
  // from one thread at a time. amounts: by row offset; column: by row of
  // the column's run.
  thread_local std::vector<float> paintAmounts;
  thread_local std::vector<float> columnAmounts;
  paintAmounts.resize(static_cast<size_t>(maxRowOffset) + 1);
  columnAmounts.resize(static_cast<size_t>(r1 - r0) + 1);
  float* amounts = paintAmounts.data();
  float* column = columnAmounts.data();
  const bool rebuilding = m_bRebuilding;
  for (LONG dc = 0; dc <= maxColOffset; ++dc) {
    // The row offsets within the radius at this column offset: d2 grows
    // with the row offset, so they are the ones before the first outside.
    LONG within = -1;
    for (LONG dr = 0; dr <= maxRowOffset; ++dr) {
      const LONG d2 = dc * dc + dr * dr;
      if (static_cast<float>(d2) > r2) break;
      const float t = 2.0f * (r2 - static_cast<float>(d2)) / r2;
      amounts[dr] = strength * t * t;
      within = dr;
    }
    if (within < 0) break;  // farther columns lie outside too
    const LONG first = std::max(r0, row - within);
    const LONG last = std::min(r1, row + within);
    if (first > last) continue;
    const LONG run = last - first + 1;
    for (LONG i = 0; i < run; ++i) column[i] = amounts[std::labs(first + i - row)];
    for (int side = 0; side < (dc == 0 ? 1 : 2); ++side) {
      const LONG c = side == 0 ? col + dc : col - dc;
      if (c < c0 || c > c1) continue;
      const size_t base = static_cast<size_t>(c) * static_cast<size_t>(m_lRows) + static_cast<size_t>(first);
      Tile* tiles = m_Tiles.data() + base;
      if (rebuilding && updateOwner) {
        // A rebuild's paint: owners are settled once, at its end.
        BYTE* due = m_OwnerDue.data() + base;
        for (LONG i = 0; i < run; ++i) {
          float& value = tiles[i].influence[channel];
          value += column[i];
          if (value < 0.0f) value = 0.0f;
          due[i] = 1;
        }
        continue;
      }
      BYTE* due = rebuilding ? m_OwnerDue.data() + base : nullptr;
      for (LONG i = 0; i < run; ++i) {
        Tile& tile = tiles[i];
        if (!updateOwner && rebuilding && due[i] != 0) {
          // This paint leaves the owner as it stands: a deferred one is
          // settled first, as the painting before it would have left it.
          SettleOwner(base + static_cast<size_t>(i));
          due[i] = 0;
        }
        float& value = tile.influence[channel];
        value += column[i];
        if (value < 0.0f) value = 0.0f;
        if (updateOwner) {
          const LONG before = tile.owner;
          SettleOwner(base + static_cast<size_t>(i));
          // A rebuild counts its owners at its end.
          if (!rebuilding && tile.owner != before) {
            if (before >= 0 && before < NUM_CHANNELS) --m_OwnedTiles[before];
            if (tile.owner >= 0) ++m_OwnedTiles[tile.owner];
          }
        }
      }
    }
  }
}

void CZOCMap::BeginRebuild() {
  Clear();
  m_OwnerDue.assign(m_Tiles.size(), 0);
  m_bRebuilding = true;
}

void CZOCMap::EndRebuild() {
  if (!m_bRebuilding) return;
  m_bRebuilding = false;
  // Only the tiles a paint reached are read; the count reads the copies.
  for (size_t i = 0; i < m_Tiles.size(); ++i)
    if (m_OwnerDue[i] != 0) SettleOwner(i);
  m_OwnerDue.clear();
  CountOwners();
}

void CZOCMap::CountOwners() {
  std::fill(std::begin(m_OwnedTiles), std::end(m_OwnedTiles), 0);
  for (const signed char owner : m_Owners)
    if (owner >= 0 && owner < NUM_CHANNELS) ++m_OwnedTiles[owner];
}

void CZOCMap::RemoveSource(LONG channel, LONG col, LONG row) {
  auto& list = m_Sources[channel];
  list.erase(
      std::remove_if(list.begin(), list.end(), [&](const TileXY& t) { return t.col == col && t.row == row; }),
      list.end());
}

bool CZOCMap::SetInfluenceSource(LONG col, LONG row, LONG channel, float strength, float radius) {
  Tile* tile = TileAt(col, row);
  if (tile == nullptr || channel < 0 || channel >= ChannelCount()) return false;
  const TileXY at{static_cast<SHORT>(col), static_cast<SHORT>(row)};
  const LONG oldChannel = tile->sourceChannel;
  if (oldChannel == -1 || oldChannel == channel) {
    PaintInfluence(col, row, channel, strength - tile->sourceStrength, radius, true);
    auto& list = m_Sources[channel];
    if (strength <= 0.0f) {
      RemoveSource(channel, col, row);
    } else if (std::none_of(list.begin(), list.end(),
                            [&](const TileXY& t) { return t.col == at.col && t.row == at.row; })) {
      list.push_back(at);
    }
  } else {
    PaintInfluence(col, row, oldChannel, -tile->sourceStrength, tile->sourceRadius, false);
    PaintInfluence(col, row, channel, strength, radius, true);
    RemoveSource(oldChannel, col, row);
    m_Sources[channel].push_back(at);
  }
  tile->sourceStrength = strength;
  tile->sourceRadius = radius;
  tile->sourceChannel = channel;
  return true;
}

LONG CZOCMap::GetOwner(LONG col, LONG row) const {
  const Tile* tile = TileAt(col, row);
  return tile != nullptr ? tile->owner : -1;
}

LONG CZOCMap::CountOwnedTiles(LONG channel) const {
  if (channel < 0 || channel >= NUM_CHANNELS) return 0;
  return m_OwnedTiles[channel];
}

float CZOCMap::GetInfluence(LONG col, LONG row, LONG channel) const {
  const Tile* tile = TileAt(col, row);
  if (tile == nullptr || channel < 0 || channel >= NUM_CHANNELS) return 0.0f;
  return tile->influence[channel];
}

float CZOCMap::GetSourceRadius(LONG col, LONG row) const {
  const Tile* tile = TileAt(col, row);
  return tile != nullptr ? tile->sourceRadius : 0.0f;
}

const std::vector<CZOCMap::TileXY>& CZOCMap::GetSourceTiles(LONG channel) const {
  static const std::vector<TileXY> none;
  if (channel < 0 || channel >= NUM_CHANNELS) return none;
  return m_Sources[channel];
}

LONG CZOCMap::GetBorderBits(LONG col, LONG row) const {
  const Tile* tile = TileAt(col, row);
  return tile != nullptr ? tile->borderBits : 0;
}

LONG CZOCMap::GetSourceChannel(LONG col, LONG row) const {
  const Tile* tile = TileAt(col, row);
  return tile != nullptr ? tile->sourceChannel : -1;
}

float CZOCMap::GetSourceStrength(LONG col, LONG row) const {
  const Tile* tile = TileAt(col, row);
  return tile != nullptr ? tile->sourceStrength : 0.0f;
}

void CZOCMap::RestoreImage(LONG cols, LONG rows, const std::function<void(Tile* tiles)>& fill,
                           std::vector<TileXY> (&sources)[NUM_CHANNELS]) {
  if (cols < 0 || rows < 0) return;
  EndRebuild();
  m_lCols = cols;
  m_lRows = rows;
  m_Tiles.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), Tile{});
  fill(m_Tiles.data());
  // The map makes only the four low bits; the copies hold nothing else.
  for (Tile& tile : m_Tiles) tile.borderBits &= 15;
  MirrorTiles();
  CountOwners();
  for (LONG channel = 0; channel < NUM_CHANNELS; ++channel) m_Sources[channel] = std::move(sources[channel]);
}

const std::vector<Polyline>& CZOCMap::GetOutlines(LONG channel) const {
  static const std::vector<Polyline> none;
  if (channel < 0 || channel >= NUM_CHANNELS) return none;
  return m_Outlines[channel];
}
