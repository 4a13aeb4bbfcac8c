// CSectorMapper: what the zone-of-control map and the range grid answer.
// Both maps come with their own packages; until then no tile lies in
// anybody's zone and no supply source is in reach, which is what the maps
// answer before their first update.
#include "galaxy/sector_mapper.h"
#include "platform/safeguards.h"

LONG CSectorMapper::GetZOCOwner(LONG, LONG) const { return -1; }

float CSectorMapper::GetRange(LONG, LONG, LONG) const { return 999999.0f; }
