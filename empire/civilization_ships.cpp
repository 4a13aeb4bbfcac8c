/*
 * Answers what an empire's ship style is called, which designs it may use and how large its
 * courage bonus in battle is. The style getters all read one pointer that may be null, so callers
 * must handle the fallback. Only the name hash is cached here; the design check and the bonus are
 * worked out afresh from ethics and abilities.
 */
#include "empire/civilization_ships.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/name_hash.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "objects/object_types.h"
#include "platform/safeguards.h"

LONG CivShips::GetNameHash() const {
  // A separate flag marks the cache as filled, because 0 is also a valid hash.
  if (!m_bNameHashValid) {
    m_lNameHash = HashNameNoCase(Civ().Banner().m_DisplayName.c_str(), static_cast<unsigned>(Civ().Banner().m_DisplayName.size()));
    m_bNameHashValid = true;
  }
  return m_lNameHash;
}

const char* CivShips::GetShipStylePrefix() const {
  if (!m_pShipStyle) {
    DebugMessage("WARNING: GetShipStylePrefix called for civ and civ has no ship style");
    return nullptr;
  }
  return m_pShipStyle->GetPrefix();
}

const char* CivShips::GetShipStyleInternalName() const {
  if (!m_pShipStyle) {
    DebugMessage("WARNING: GetShipStyleInternalName called for civ and civ has no ship style");
    return nullptr;
  }
  return m_pShipStyle->GetName();
}

LONG CivShips::GetShipStyleID() const {
  if (!m_pShipStyle) {
    DebugMessage("WARNING: GetShipStyleID called for civ and civ has no ship style");
    return -1;
  }
  return m_pShipStyle->GetStyleNumber();
}

bool CivShips::CanUseShipDesign(const classShipTypes* design) const {
  if (design == nullptr || !design->IsUsableBy(&Civ())) return false;
  // A design carrying both flags is refused to everyone, as one empire cannot have both ethics.
  if (design->GetStats().bGoodOnly != 0 && Civ().Ethics().m_EthicalType != ETHICS_GOOD) return false;
  if (design->GetStats().bEvilOnly != 0 && Civ().Ethics().m_EthicalType != ETHICS_EVIL) return false;
  return true;
}

LONG CivShips::CalcCourageBonus(LONG enemyAttack, LONG enemyDefense, LONG enemyHitPoints,
                                         LONG ownAttack, LONG ownDefense, LONG ownHitPoints) {
  // GetAbility already holds the galaxy's modifier of the ability.
  const long long courage = Civ().Abilities().GetAbility(ABILITY_COURAGE);
  if (courage <= 0 || enemyAttack <= 0) return 0;
  // Damage per hit is at least 1, which also keeps the divisions below from dividing by zero.
  const long long pierced = ownDefense < enemyAttack ? static_cast<long long>(enemyAttack) - ownDefense : 1;
  const long long piercing = enemyDefense < ownAttack ? static_cast<long long>(ownAttack) - enemyDefense : 1;
  // Each side's attack times the hits it can take. Own 15/10/80 against enemy 20/5/40
  // (attack/defence/hit points): 15 * 8 - 20 * 4 = 40.
  const long long value =
      static_cast<long long>(ownAttack) * std::max<long long>(ownHitPoints / pierced, 1) -
      static_cast<long long>(enemyAttack) * std::max<long long>(enemyHitPoints / piercing, 1);
  if (value <= 0) return 0;
  // With courage 25 that 40 gives 10, cut to 20 / 4 = 5; an enemy attack under 4 always yields 0.
  return ClampToLong(std::min<long long>(courage * value / 100, enemyAttack / 4));
}
