// The saved record of a fleet, inside the galaxy's "Ships" section:
//   the fleet's own ship record (nested chunk)
//   u32 member count
//   each member's ship record (nested chunk), in fleet order
//   the pending re-sort flag (a word; older records end before it: 0)
// Every member is written with the fleet's moves left. Nothing else of the
// fleet is saved: its aggregates, previews and totals are rebuilt from the
// members after a load (RecalcStats). The members keep their saved order:
// it was sorted by the attack ratios of the last change of membership, and
// sorting again by today's ratios would give another fleet; a change whose
// sort is still due sorts as it would have.
#include <algorithm>
#include <vector>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "data/record_io.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ship_registry.h"
#include "galaxy/sector_mapper.h"
#include "objects/fleet.h"
#include "platform/safeguards.h"

namespace {

// The smallest member record: its size word.
constexpr DWORD kMinMemberRecord = sizeof(DWORD);

}  // namespace

DWORD CFleet::Save(MemBuffer* buffer) const {
  MemBufferChunk chunk;
  chunk.Begin(buffer, MemBufferChunk::kWrite, 0);
  classStarShip::Save(chunk.GetBuffer());
  chunk.WriteValue(static_cast<DWORD>(m_Members.size()));
  for (classStarShip* member : m_Members) {
    // A member moves at the fleet's pace; that is what it keeps.
    member->m_lMovesLeft = m_lMovesLeft;
    member->Save(chunk.GetBuffer());
  }
  chunk.WriteValue(m_lNeedsSorting);
  return chunk.End();
}

LONG CFleet::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  std::vector<classStarShip*> loaded;
  // A failed load leaves no member it read behind: they leave the galaxy's
  // list again, and the fleet leaves the sector mapper for its caller to
  // throw away.
  auto fail = [&](const char* what) {
    DebugError("Fleet %s: %s", m_Name.c_str(), what);
    for (classStarShip* ship : loaded) {
      auto it = std::find(m_Members.begin(), m_Members.end(), ship);
      if (it != m_Members.end()) m_Members.erase(it);
      if (g_pGalaxy != nullptr) g_pGalaxy->Objects().DiscardShip(ship);
    }
    if (m_pSectorMapper != nullptr) m_pSectorMapper->RemoveShip(this);
    if (bytesRead != nullptr) *bytesRead = in.GetPosition();
    return 1;
  };

  const void* body = nullptr;
  DWORD bodySize = 0;
  if (!ReadNestedRecord(in, body, bodySize)) return fail("its ship record runs past the end of the record");
  DWORD used = 0;
  if (classStarShip::Load(body, bodySize, &used, version) != 0) return fail("its ship record is damaged");

  DWORD count = 0;
  if (!in.ReadValue(count)) return fail("the record ends before the member count");
  // Compared with what is left before any member is read or made.
  if (count > in.BytesLeft() / kMinMemberRecord)
    return fail("the member count runs past the end of the record");
  if (g_pGalaxy == nullptr && count != 0) return fail("members cannot be made without a galaxy");

  for (DWORD i = 0; i < count; ++i) {
    if (!ReadNestedRecord(in, body, bodySize)) return fail("a member record runs past the end of the record");
    DWORD memberUsed = 0;
    classStarShip* ship = g_pGalaxy->ShipRegistry().CreateShipForLoad(body, bodySize, &memberUsed, version);
    if (ship == nullptr) return fail("a member record is damaged");
    loaded.push_back(ship);
    // A plain ship with the fleet bit would be taken for a CFleet by every
    // rule that meets it.
    if (ship->m_dwAbilities & SHIP_ABILITY_FLEET) return fail("a member record is a fleet's");
    if (!AddShip(ship, false, false)) {
      // A member the fleet may no longer hold stays a ship of its own.
      DebugMessage("Fleet %s: ship %s left the fleet when it was loaded", m_Name.c_str(),
                   ship->GetName().c_str());
      ship->SetFleetID(-1);
      ship->SetPosition(m_Position);
      if (ship->m_lHitPoints >= 1) ship->SetActive(true);
      ship->RegisterWithSectorMapper();
    }
  }
  LONG sortDue = 0;
  if (in.BytesLeft() >= sizeof sortDue) in.ReadValue(sortDue);
  m_lNeedsSorting = 0;
  RecalcStats();
  ChoosePreviews();
  m_lNeedsSorting = sortDue != 0 ? 1 : 0;
  if (bytesRead != nullptr) *bytesRead = in.GetPosition();
  return 0;
}
