// The saved record of a ship, inside the galaxy's "Ships" section.
//
// Layout (4-byte little-endian fields; objects as their galaxy index or id,
// -1 for none):
//   the QVObject record (nested chunk)
//   index, hit points, base hit points, experience, moves left, a reserved
//     word, cargo
//   target ship (id), target planet, target anomaly, target rally point (id),
//     orbited planet, home colony (planet index)
//   orbit slot, pays-upkeep flag, AI mission, AI role
//   u32 144 and the targeted-by counts
//   turn rate, move speed (floats)
//   the destination cursor's QVObject record (nested chunk)
//   re-route, Sentry, Guard, the four bonuses, level, last attacker,
//     destroy cause, trade-route flag, style set
//   design version (0 without design), design name (text), design type id
//   AutoAttack, AutoSurvey, AutoRetreat, SectorSweep, swept sector, two
//     reserved words
//   u32 4 and the ability bits, fleet id
//   the starbase record (nested chunk), or u32 0 for a ship without one
//   damage, quality
// and from here each field is optional, an older record keeping its
// default: year built, refit turns, refit design id (with its name and
// version when not -1), saved damage, target asteroid field, target mining
// base, mining turns, mining target, AutoImprove, style number, style name
// ("Dummy" for none).
#include <cstring>
#include <string>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "data/record_io.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/debug_output.h"
#include "platform/format.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kNoStyleName = "Dummy";

LONG IndexOf(const QVObject* object) { return object != nullptr ? object->GetIndex() : -1; }

// The design a saved ship names: among all designs of that name, obsolete
// ones included, the first whose version is at least the stored one, else
// the last of that name.
classShipTypes* FindSavedDesign(const std::string& name, LONG version) {
  if (g_pGalaxy == nullptr || name.empty()) return nullptr;
  classShipTypes* last = nullptr;
  for (classShipTypes* d = g_pGalaxy->Ships().GetFirstShipType(); d != nullptr;
       d = static_cast<classShipTypes*>(d->GetNext())) {
    if (name != d->GetName()) continue;
    if (d->GetVersion() >= version) return d;
    last = d;
  }
  return last;
}

}  // namespace

DWORD classStarShip::Save(MemBuffer* buffer) const {
  MemBufferChunk chunk;
  chunk.Begin(buffer, MemBufferChunk::kWrite, 0);
  QVObject::Save(chunk.GetBuffer());
  chunk.WriteValue(m_lIndex);
  chunk.WriteValue(m_lHitPoints);
  chunk.WriteValue(m_lBaseHitPoints);
  chunk.WriteValue(m_lExperience);
  chunk.WriteValue(m_lMovesLeft);
  chunk.WriteValue(m_lReserved0);
  chunk.WriteValue(m_lCargoCount);

  chunk.WriteValue(m_pTargetShip != nullptr ? m_pTargetShip->GetIndex() : m_lSavedTargetShipId);
  chunk.WriteValue(IndexOf(m_pTargetPlanet));
  chunk.WriteValue(IndexOf(m_pTargetAnomaly));
  chunk.WriteValue(m_pTargetRallyPoint != nullptr ? IndexOf(m_pTargetRallyPoint) : m_lSavedRallyPointId);
  chunk.WriteValue(IndexOf(m_pOrbitedPlanet));
  chunk.WriteValue(m_pHomeColony != nullptr ? m_pHomeColony->m_lPlanetIndex : m_lSavedHomeColony);

  chunk.WriteValue(m_lOrbitSlot);
  chunk.WriteValue(m_lPaysUpkeep);
  chunk.WriteValue(m_lAiMission);
  chunk.WriteValue(m_lAiRole);
  chunk.WriteValue(static_cast<DWORD>(sizeof(m_TargetedBy)));
  chunk.Write(m_TargetedBy, sizeof(m_TargetedBy));
  chunk.WriteValue(m_fTurnRate);
  chunk.WriteValue(m_fMoveSpeed);
  m_pDestinationCursor->Save(chunk.GetBuffer());

  for (LONG value : {m_lReRoute, m_lSentry, m_lGuard, m_lAttackBonus, m_lDefenseBonus, m_lHitPointBonus,
                     m_lSpeedBonus, m_lLevel, m_lLastAttacker, m_lDestroyCause, m_lOnTradeRoute, m_lStyleSet})
    chunk.WriteValue(value);
  // A ship whose design was not found keeps the name and version it was
  // saved with, so saving it again loses nothing.
  chunk.WriteValue(m_pDesign != nullptr ? m_pDesign->GetVersion() : m_lSavedDesignVersion);
  chunk.WriteString(m_pDesign != nullptr ? m_pDesign->GetName() : m_SavedDesignName);
  chunk.WriteValue(m_lDesignTypeId);
  for (LONG value : {m_lAutoAttack, m_lAutoSurvey, m_lAutoRetreat, m_lSectorSweep, m_lSweepSector,
                     m_lReserved1, m_lReserved2})
    chunk.WriteValue(value);
  chunk.WriteValue(static_cast<DWORD>(sizeof(m_dwAbilities)));
  chunk.WriteValue(m_dwAbilities);
  chunk.WriteValue(m_lFleetId);
  if (m_pStarbase != nullptr)
    m_pStarbase->Save(chunk.GetBuffer());
  else
    chunk.WriteValue(static_cast<DWORD>(0));
  chunk.WriteValue(m_lDamage);
  chunk.WriteValue(m_lQuality);

  chunk.WriteValue(m_lYearBuilt);
  chunk.WriteValue(m_lRefitTurns);
  chunk.WriteValue(m_lRefitDesignId);
  if (m_lRefitDesignId != -1) {
    const classShipTypes* refit = FindDesignByTypeId(m_lRefitDesignId);
    chunk.WriteString(refit != nullptr ? refit->GetName() : "");
    chunk.WriteValue(refit != nullptr ? refit->GetVersion() : static_cast<LONG>(0));
  }
  chunk.WriteValue(m_lSavedDamage);
  chunk.WriteValue(IndexOf(m_pTargetAsteroidField));
  chunk.WriteValue(IndexOf(m_pTargetMiningBase));
  chunk.WriteValue(m_lMiningTurns);
  chunk.WriteValue(IndexOf(m_pMiningTarget));
  chunk.WriteValue(m_lAutoImprove);
  LONG styleNumber = 0;
  if (g_pGalaxy != nullptr && m_pStyle != nullptr)
    for (DWORD i = 0; i < g_pGalaxy->Ships().GetShipStyleCount(); ++i)
      if (g_pGalaxy->Ships().GetShipStyle(i) == m_pStyle) styleNumber = static_cast<LONG>(i);
  chunk.WriteValue(styleNumber);
  chunk.WriteString(m_pStyle != nullptr ? std::string(m_pStyle->GetName()) : std::string(kNoStyleName));
  return chunk.End();
}

LONG classStarShip::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  bool ok = true;
  auto fail = [&](const char* what) {
    if (ok) DebugError("Ship %s: %s", m_Name.c_str(), what);
    ok = false;
  };

  const void* body = nullptr;
  DWORD bodySize = 0;
  if (!ReadNestedRecord(in, body, bodySize)) fail("its map-object record runs past the end of the record");
  if (ok && bodySize != 0) {
    DWORD used = 0;
    QVObject::Load(body, bodySize, &used, version);
  }
  const std::string record = "Ship " + m_Name;

  LONG index = -1;
  LONG targetShip = -1, targetPlanet = -1, targetAnomaly = -1, targetRally = -1, orbited = -1, home = -1;
  if (ok) {
    in.ReadValue(index);
    in.ReadValue(m_lHitPoints);
    in.ReadValue(m_lBaseHitPoints);
    in.ReadValue(m_lExperience);
    in.ReadValue(m_lMovesLeft);
    in.ReadValue(m_lReserved0);
    in.ReadValue(m_lCargoCount);
    for (LONG* ref : {&targetShip, &targetPlanet, &targetAnomaly, &targetRally, &orbited, &home})
      in.ReadValue(*ref);
    in.ReadValue(m_lOrbitSlot);
    in.ReadValue(m_lPaysUpkeep);
    in.ReadValue(m_lAiMission);
    in.ReadValue(m_lAiRole);
    ok = !reader.Failed() && ReadCappedBlock(in, m_TargetedBy, sizeof(m_TargetedBy), record.c_str());
    if (!ok) fail("the record ends early");
  }
  if (ok) {
    in.ReadValue(m_fTurnRate);
    in.ReadValue(m_fMoveSpeed);
    if (!ReadNestedRecord(in, body, bodySize)) fail("its destination cursor runs past the end of the record");
  }
  if (ok && bodySize != 0) {
    DWORD used = 0;
    m_pDestinationCursor->Load(body, bodySize, &used, version);
  }

  if (ok) {
    for (LONG* value :
         {&m_lReRoute, &m_lSentry, &m_lGuard, &m_lAttackBonus, &m_lDefenseBonus, &m_lHitPointBonus,
          &m_lSpeedBonus, &m_lLevel, &m_lLastAttacker, &m_lDestroyCause, &m_lOnTradeRoute, &m_lStyleSet})
      in.ReadValue(*value);
    in.ReadValue(m_lSavedDesignVersion);
    if (!ReadCappedText(in, m_SavedDesignName, classShipTypes::kMaxSavedText, record.c_str()))
      fail("its design name runs past the end of the record");
  }
  if (ok) {
    in.ReadValue(m_lDesignTypeId);
    for (LONG* value : {&m_lAutoAttack, &m_lAutoSurvey, &m_lAutoRetreat, &m_lSectorSweep, &m_lSweepSector,
                        &m_lReserved1, &m_lReserved2})
      in.ReadValue(*value);
    ok = !reader.Failed() && ReadCappedBlock(in, &m_dwAbilities, sizeof(m_dwAbilities), record.c_str());
    if (!ok) fail("the record ends early");
  }
  if (ok) {
    in.ReadValue(m_lFleetId);
    if (!ReadNestedRecord(in, body, bodySize)) fail("its starbase record runs past the end of the record");
  }
  if (ok && bodySize != 0) {
    const DWORD slots =
        g_pGalaxy != nullptr ? static_cast<DWORD>(g_pGalaxy->Registries().GetStarbaseModuleCount()) : 0;
    m_pStarbase = std::make_unique<classStarbase>(slots);
    DWORD used = 0;
    if (m_pStarbase->Load(body, bodySize, &used, version) != 0) fail("its starbase record is damaged");
    m_pStarbase->SetOwner(m_lOwner);
    m_pStarbase->m_lShipId = index;
  }
  if (ok) {
    in.ReadValue(m_lDamage);
    in.ReadValue(m_lQuality);
    if (reader.Failed()) fail("the record ends early");
  }

  // The optional tail: each field present only in newer records.
  auto optional = [&](LONG& field) {
    if (ok && in.BytesLeft() >= sizeof(LONG)) in.ReadValue(field);
  };
  m_lYearBuilt = g_pGalaxy != nullptr ? g_pGalaxy->Calendar().m_lYear : 2226;
  m_lRefitTurns = 0;
  m_lRefitDesignId = -1;
  m_lSavedDamage = 0;
  m_lMiningTurns = 0;
  m_lAutoImprove = 0;
  std::string refitName;
  LONG refitVersion = 0;
  LONG targetField = -1, targetBase = -1, miningTarget = -1, styleNumber = 0;
  std::string styleName;
  optional(m_lYearBuilt);
  optional(m_lRefitTurns);
  optional(m_lRefitDesignId);
  if (ok && m_lRefitDesignId != -1 && in.BytesLeft() != 0) {
    if (!ReadCappedText(in, refitName, classShipTypes::kMaxSavedText, record.c_str()))
      fail("its refit design name runs past the end of the record");
    optional(refitVersion);
  }
  optional(m_lSavedDamage);
  optional(targetField);
  optional(targetBase);
  optional(m_lMiningTurns);
  optional(miningTarget);
  optional(m_lAutoImprove);
  optional(styleNumber);
  if (ok && in.BytesLeft() != 0 && !ReadCappedText(in, styleName, 259, record.c_str()))
    fail("its style name runs past the end of the record");
  if (bytesRead != nullptr) *bytesRead = in.GetPosition();
  if (!ok) return 1;

  // ---- Links and derived state
  SetIndex(index);
  m_pTargetShip = g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindShipById(targetShip) : nullptr;
  m_lSavedTargetShipId = m_pTargetShip == nullptr ? targetShip : -1;
  if (g_pGalaxy != nullptr) {
    m_pTargetPlanet = g_pGalaxy->Objects().GetPlanet(targetPlanet);
    m_pTargetAnomaly = g_pGalaxy->Objects().GetAnomaly(targetAnomaly);
    m_pTargetRallyPoint = g_pGalaxy->Objects().FindRallyPointById(targetRally);
    m_pOrbitedPlanet = g_pGalaxy->Objects().GetPlanet(orbited);
    m_pHomeColony = g_pGalaxy->Objects().GetColony(home);
    m_pTargetAsteroidField = g_pGalaxy->Objects().GetAsteroidField(targetField);
    m_pTargetMiningBase = g_pGalaxy->Objects().GetMiningBase(targetBase);
    m_pMiningTarget = g_pGalaxy->Objects().GetAsteroidField(miningTarget);
  }
  // A route's freighter comes with the empires' section, before the colonies
  // and the rally points: what it names of them is linked once they are in
  // (ResolveSavedReferences), and written back as saved until then.
  m_lSavedRallyPointId = m_pTargetRallyPoint == nullptr ? targetRally : -1;
  m_lSavedHomeColony = m_pHomeColony == nullptr ? home : -1;

  m_pDesign = FindSavedDesign(m_SavedDesignName, m_lSavedDesignVersion);
  if (m_pDesign == nullptr) {
    m_lDesignTypeId = -1;
    m_lMovesLeft = 0;
    // A fleet has no design of its own.
    if (!(m_dwAbilities & SHIP_ABILITY_FLEET))
      DebugMessage("Can't find ship type %s in definitions", m_SavedDesignName.c_str());
  } else {
    m_lDesignTypeId = m_pDesign->GetIdentifier();
  }
  if (m_lRefitDesignId != -1) {
    const classShipTypes* refit = FindSavedDesign(refitName, refitVersion);
    m_lRefitDesignId = refit != nullptr ? refit->GetIdentifier() : -1;
  }

  m_pDestinationCursor->SetOwner(m_lOwner);
  m_pDestinationCursor->SetKind(OBJECT_KIND_DESTINATION_CURSOR);
  // The cursor on the map is the ship's destination (the moves and the
  // orders read it), so it stays as saved for every empire's ships.
  const bool cursorOnMap =
      m_pSectorMapper != nullptr && m_pSectorMapper->IsPointOnMap(m_pDestinationCursor->GetPosition());
  m_lDestTileX = cursorOnMap ? m_pDestinationCursor->GetTileX() : -1;
  m_lDestTileY = cursorOnMap ? m_pDestinationCursor->GetTileY() : -1;

  NotifyChanged();
  RegisterWithSectorMapper();
  // A ship whose home is gone gets the owner's last colony. One saved
  // without a home (a fleet gets one only from the AI's orders, and the
  // deep attack reads it) stays without.
  if (home != -1 && m_pHomeColony == nullptr && g_pGalaxy != nullptr)
    g_pGalaxy->Orders().ReassignHomeColony(this);
  if (m_pOrbitedPlanet != nullptr) {
    m_pOrbitedPlanet->AddOrbitingShip(this, m_lOrbitSlot);
    SetActive(false);
    SetPosition(m_pOrbitedPlanet->GetPosition());
    RegisterWithSectorMapper();
  }
  if (!IsFleet()) m_lMovesPerTurn = m_pDesign != nullptr ? CalcTotalMoves() : 0;
  RecalcUpkeep();
  IsVisibleTo(static_cast<LONG>(g_ulLocalPlayerID));

  // A ship without a style (a fleet) was written as style 0 named "Dummy":
  // it comes back without one.
  if (g_pGalaxy != nullptr && styleName != kNoStyleName) {
    m_pStyle = g_pGalaxy->Ships().GetShipStyle(static_cast<DWORD>(styleNumber));
    if (!styleName.empty())
      if (CShipStyle* named = g_pGalaxy->Ships().FindShipStyle(styleName.c_str())) m_pStyle = named;
  }

  if (m_pSectorMapper != nullptr && !m_pSectorMapper->IsPointOnMap(m_Position)) {
    const WorldPoint old = m_Position;
    WorldPoint clamped = m_Position;
    m_pSectorMapper->ClampToMap(clamped);
    SetPosition(clamped);
    const std::string text = plat::Format(
        "WARNING: Ship From Block ( %s ) - Had To Correct Position ( Old Pos: %f %f)  (New Pos: %f "
        "%f)\n",
        m_Name.c_str(), static_cast<double>(old.x), static_cast<double>(old.y),
        static_cast<double>(clamped.x), static_cast<double>(clamped.y));
    plat::DebugOutput(text.c_str());
    RegisterWithSectorMapper();
  }
  return 0;
}

void classStarShip::ResolveSavedReferences() {
  if (g_pGalaxy == nullptr) return;
  if (m_pTargetShip == nullptr && m_lSavedTargetShipId != -1) {
    m_pTargetShip = g_pGalaxy->Objects().FindShipById(m_lSavedTargetShipId);
    if (m_pTargetShip != nullptr) m_lSavedTargetShipId = -1;
  }
  if (m_pTargetRallyPoint == nullptr && m_lSavedRallyPointId != -1)
    m_pTargetRallyPoint = g_pGalaxy->Objects().FindRallyPointById(m_lSavedRallyPointId);
  m_lSavedRallyPointId = -1;
  // The saved home, where it stands now; a home that is gone was replaced by
  // the load already, or is now that the colonies are in.
  if (m_lSavedHomeColony != -1) {
    if (classColony* home = g_pGalaxy->Objects().GetColony(m_lSavedHomeColony))
      m_pHomeColony = home;
    else if (m_pHomeColony == nullptr)
      g_pGalaxy->Orders().ReassignHomeColony(this);
  }
  m_lSavedHomeColony = -1;
}
