// classColony: the saved record, one length-prefixed record per colony in
// the "Colonies" section. The layout below drives both Save and Load.
//
// Saved: the fields listed in the layout. Rebuilt after a load: the planet
// link (from the planet index), the rally point (from its identifier), the
// bonus sums except the enhance count and the starport and fleet-manager
// flags (from the surface's improvements). Not saved: the colony value, the
// waiting ship, the word on the street.
//
// Lengths read from a record are outside input: the last ordered type and
// the AI weights keep at most their own field and skip the rest, and a
// length past the end of the record fails the load.
#include <cstring>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "core/saved_record.h"
#include "data/record_io.h"
#include "data/ship_types.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "objects/colony.h"
#include "platform/safeguards.h"

namespace {

// The role designs an empire's AI accepted in this turn's round are not in
// the galaxy's list until the end of the AI moves publishes them.
bool IsOwnersWaitingDesign(const classColony& colony, const char* name) {
  const classCivilization* civ = colony.GetOwnerCiv();
  if (civ == nullptr || name[0] == '\0') return false;
  for (int role = 0; role < classCivilization::NUM_ROLE_SLOTS; ++role)
    if (civ->AI().m_RoleDesignPending[role] != 0 && civ->AI().m_RoleDesign[role] != nullptr &&
        std::strcmp(civ->AI().m_RoleDesign[role]->GetName(), name) == 0)
      return true;
  return false;
}

constexpr DWORD kAIWeightsSize = sizeof(classColony::m_AIWeight);

// u32 0 for none, else u32 40 and the 40 bytes of the name (zero-padded).
void SaveLastOrdered(const classColony& colony, MemBuffer& out) {
  const char* name = colony.GetLastOrderedType();
  if (name == nullptr) {
    out.WriteValue(DWORD{0});
    return;
  }
  char field[classColony::PROJECT_NAME_SIZE];
  CopyToField(field, sizeof field, name);
  out.WriteValue(static_cast<DWORD>(sizeof field));
  out.Write(field, sizeof field);
}

bool LoadLastOrdered(classColony& colony, MemBuffer& in, DWORD) {
  DWORD length = 0;
  if (!in.ReadValue(length)) return false;
  colony.m_lLastOrderedKind = classColony::LAST_ORDERED_NONE;
  colony.m_LastOrderedType.clear();
  if (length == 0) return true;
  char field[classColony::PROJECT_NAME_SIZE + 1] = {};
  if (!ReadCappedBytes(in, length, field, classColony::PROJECT_NAME_SIZE, "Colony")) return false;
  // The colony's own project (as a running game always has it): the name
  // follows the project. Another design of that name: the colony keeps its
  // own copy of the name, which outlives the design. None: the name follows
  // the colony's own project.
  if (std::strcmp(field, colony.m_szMilitaryProject) == 0) {
    colony.m_lLastOrderedKind = classColony::LAST_ORDERED_PROJECT;
  } else if (g_pGalaxy != nullptr && g_pGalaxy->Ships().FindShipTypeByName(field, false) != nullptr) {
    colony.m_lLastOrderedKind = classColony::LAST_ORDERED_NAME;
    colony.m_LastOrderedType = field;
  } else {
    colony.m_lLastOrderedKind = classColony::LAST_ORDERED_PROJECT;
  }
  return true;
}

void SaveAIWeights(const classColony& colony, MemBuffer& out) {
  out.WriteValue(kAIWeightsSize);
  out.Write(colony.m_AIWeight, kAIWeightsSize);
}

bool LoadAIWeights(classColony& colony, MemBuffer& in, DWORD) {
  std::memset(colony.m_AIWeight, 0, kAIWeightsSize);
  if (in.BytesLeft() < sizeof(DWORD)) {
    // Older records end before the weights: the focus is chosen again.
    colony.m_AIFocus = 0;
    return true;
  }
  return ReadCappedBlock(in, colony.m_AIWeight, kAIWeightsSize, "Colony");
}

const SavedRecord<classColony>& ColonyLayout() {
  using R = classColony;
  using S = SavedRecord<R>;
  static const S layout{"Colony",
                        {
                            S::Value<&R::m_lPopulation>(),
                            S::Value<&R::m_lMorale>(),
                            S::Value<&R::m_lReserved0>(),
                            S::Value<&R::m_lIncome>(),
                            S::Value<&R::m_lExpenses>(),
                            S::Value<&R::m_lPlanetIndex>(),
                            S::Value<&R::m_lOwner>(),
                            S::Value<&R::m_lPlanetId>(),
                            S::Value<&R::m_lProduction>(),
                            S::Value<&R::m_lReserved1>(),
                            S::SizedTexts<&R::m_szMilitaryProject>(),
                            S::Value<&R::m_lMilitaryProgress>(),
                            S::Value<&R::m_lProjectCost>(),
                            S::Value<&R::m_lLastApproval>(),
                            S::Value<&R::m_lMilitaryProduction>(),
                            // Older records take the military production (Load).
                            S::Value<&R::m_lMilitarySpending>().Since(9),
                            S::Value<&R::m_lSocialProduction>(),
                            S::Value<&R::m_lResearchPoints>(),
                            S::Value<&R::m_lReserved2>(),
                            S::Custom(SaveLastOrdered, LoadLastOrdered),
                            S::Value<&R::m_lProjectAiRole>(),
                            S::Value<&R::m_lReserved4>(),
                            S::Value<&R::m_wAcquisitionTurn>(),
                            S::Value<&R::m_lAcquisitionKind>(),
                            S::Value<&R::m_lAcquiredFrom>(),
                            S::Value<&R::m_lInvasionTurn>(),
                            S::Value<&R::m_lInvader>(),
                            S::Value<&R::m_ulPropagandaPercent>(),
                            S::Value<&R::m_ulApprovalBoostCap>(),
                            S::Value<&R::m_lLaunchFlag>(),
                            S::Value<&R::m_lPurchased>(),
                            S::SizedTexts<&R::m_szPurchasedProject>(),
                            S::Value<&R::m_lRallyPointId>(),
                            S::Value<&R::m_AIFocus>(),
                            S::Value<&R::m_lUnlockNoticeA>(),
                            S::Value<&R::m_lSurfaceNotice>(),
                            S::Value<&R::m_lFocus>(),
                            S::Value<&R::m_lSpare5>().Since(23).Otherwise(0),
                            S::Element<&R::m_Bonuses, COLONY_BONUS_ENHANCE_COUNT>().MayEnd(0),
                            S::Custom(SaveAIWeights, LoadAIWeights),
                        }};
  return layout;
}

}  // namespace

DWORD classColony::Save(MemBuffer* buffer) const {
  return buffer != nullptr ? ColonyLayout().Save(*this, *buffer) : 0;
}

LONG classColony::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  DWORD consumed = 0;
  const bool ok = data != nullptr && ColonyLayout().Load(*this, data, size, consumed, version);
  if (bytesRead != nullptr) *bytesRead = consumed;
  if (!ok) {
    DebugError("Colony record of planet %ld is damaged; the colony is not loaded",
               static_cast<long>(m_lPlanetIndex));
    return 1;
  }
  if (version < 9) m_lMilitarySpending = m_lMilitaryProduction;
  m_lLoaded = 1;
  SetPlanetIndex(m_lPlanetIndex);
  SetRallyPointById(m_lRallyPointId);
  RecalcFromImprovements();
  return 0;
}

void classColony::ResolveSavedReferences() {
  // A project whose design went with the data of the saved game ends; one
  // on a design the owner's AI accepted in the saved turn waits with that
  // design for its publication.
  if (GetProjectDesign() == nullptr && !IsOwnersWaitingDesign(*this, m_szMilitaryProject))
    m_szMilitaryProject[0] = '\0';
  SetRallyPointById(m_lRallyPointId);
}
