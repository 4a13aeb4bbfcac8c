/*
 * Puts a player's rally points on the map and applies their mode to ships that arrive. A move runs
 * the base position change, the tile snap and the sector mapper registration in that order. On
 * arrival, attack mode only switches auto-attack on, while gather mode asks the mapper for the
 * owner's fleets at the ship's position and falls back on forming a new one. Saving and loading
 * handle the nested base record first and the mode after it.
 */
#include "objects/rally_point.h"

#include <atomic>

#include "core/membuffer.h"
#include "empire/civilization_abilities.h"
#include "galaxy/galaxy_fleets.h"
#include "galaxy/sector_mapper.h"
#include "objects/fleet.h"
#include "objects/rally_point_changes.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {
constexpr LONG kLogisticsAbility = 28;
}

namespace {
std::atomic<uint64_t> g_ullRallyPointChanges{0};
}  // namespace

uint64_t RallyPointChangeCount() { return g_ullRallyPointChanges.load(std::memory_order_relaxed); }
// The add is atomic, so concurrent notes are all counted. Relaxed order is enough because the
// number publishes no other data.
void NoteRallyPointChange() { g_ullRallyPointChanges.fetch_add(1, std::memory_order_relaxed); }

classRallyPoint::classRallyPoint() {
  SetThumbnailPath("Gfx\\Thumbnails\\RallyPoint.png");
  NoteRallyPointChange();
}

classRallyPoint::~classRallyPoint() {
  NoteRallyPointChange();
  if (m_pSectorMapper) m_pSectorMapper->RemoveRallyPoint(this);
}

void classRallyPoint::SetPosition(const WorldPoint& position) {
  QVObject::SetPosition(position);
  // Snapping has to come before the registration, so the mapper is handed the point at its final
  // position.
  SnapToTileCenter();
  RegisterWithSectorMapper();
}

void classRallyPoint::SetPositionXYZ(float x, float y, float z) { SetPosition(WorldPoint{x, y, z}); }

void classRallyPoint::RegisterWithSectorMapper() {
  if (m_pSectorMapper) m_pSectorMapper->RegisterRallyPoint(this);
}

void classRallyPoint::OnShipArrived(classStarShip* ship) {
  if (!ship || ship->GetOwner() != m_lOwner || ship->m_lOnTradeRoute || ship->IsStarbase()) return;
  classCivilization* owner = g_pGalaxy ? g_pGalaxy->GetCivilization(static_cast<ULONG>(m_lOwner)) : nullptr;
  const bool logistics = owner && owner->Abilities().GetAbility(kLogisticsAbility) > 0;
  if (ship->IsFleet() || ship->IsInFleet()) {
    if (m_lMode == MODE_GATHER) {
      // Gathering needs the owner's ability level above 0; at 0 the ship or fleet is left as it
      // is.
      if (!logistics) return;
      // Only the fleet object pulls in ships on the tile. A member ship gets no further than the
      // panel refresh.
      if (ship->IsFleet()) static_cast<CFleet*>(ship)->AddShipsOnTile(true, false);
      if (ship->IsSelected()) UIRefreshContextPanel(false);
    } else if (m_lMode == MODE_ATTACK) {
      ship->SetAutoAttack(true);
    }
    return;
  }
  if (m_lMode == MODE_ATTACK) {
    ship->SetAutoAttack(true);
    return;
  }
  if (m_lMode != MODE_GATHER || !logistics || !m_pSectorMapper) return;
  std::vector<CFleet*> fleets;
  m_pSectorMapper->GetFleetsAtPoint(ship->GetPosition(), fleets, ship->GetOwner());
  bool joined = false;
  for (CFleet* fleet : fleets) {
    // The first fleet that accepts the ship ends the search, so it joins one at most.
    if (fleet && !fleet->IsRemoved() && fleet->AddShip(ship, true, false)) {
      joined = true;
      break;
    }
  }
  if (!joined && g_pGalaxy) {
    g_pGalaxy->Fleets().FormFleetOnTile(ship->GetTileX(), ship->GetTileY(), ship->GetOwner(), -1);
  }
  if (ship->IsSelected()) UIRefreshContextPanel(false);
}

DWORD classRallyPoint::Save(MemBuffer* buffer) const {
  MemBufferChunk chunk;
  chunk.Begin(buffer, MemBufferChunk::kWrite, 0);
  QVObject::Save(chunk.GetBuffer());
  chunk.WriteValue(m_lMode);
  return chunk.End();
}

LONG classRallyPoint::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  const LONG result = LoadNestedRecord(in, version);
  NoteRallyPointChange();
  // The nested record is restored first, so registration works from loaded base data. It happens
  // even when the load then returns 1.
  RegisterWithSectorMapper();
  in.ReadValue(m_lMode);
  if (bytesRead) *bytesRead = reader.BytesRead();
  return (result == 0 && !reader.Failed()) ? 0 : 1;
}
