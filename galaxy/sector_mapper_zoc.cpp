// CSectorMapper: what the zone-of-control map and the range grid answer.
// Before their first update no tile lies in anybody's zone and no supply
// source is in reach.
#include "galaxy/range_grid.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "platform/safeguards.h"

static_assert(CSectorMapper::RANGE_CHANNELS == CRangeGrid::NUM_CHANNELS, "one range channel per slot 0..13");

LONG CSectorMapper::GetZOCOwner(LONG col, LONG row) const { return m_pZOCMap->GetOwner(col, row); }

float CSectorMapper::GetRange(LONG col, LONG row, LONG channel) const {
  return m_pRangeGrid->GetRange(col, row, channel);
}
