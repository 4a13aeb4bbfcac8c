// Alignment and ethics: the alignment's band, the price of committing to an
// ethical type, the commitment with its bonuses, and the texts and
// pictures of the ethics window.
#include "empire/civilization_ethics.h"

#include <algorithm>
#include <string>

#include "core/debug_log.h"
#include "core/safe_format.h"
#include "data/empire_records.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_treasury.h"
#include "empire/empire_texts.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/story_log.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// What the treasury cannot pay of the commitment becomes a lease paying
// this much a turn.
constexpr LONG kEthicsLeasePayment = 10;
constexpr LONG kCheapEthics = 2500;
constexpr LONG kDearEthics = 10000;
// The bonuses granted at commitment.
constexpr LONG kGoodLoyaltyBonus = 10;
constexpr LONG kNeutralMoraleBonus = 15;
constexpr LONG kNeutralInterestBonus = 25;

}  // namespace

// The bands are 76 and up, 60 to 75, 41 to 59, 25 to 40, and below 25. They differ from those of
// GetEthicalType: 60 is named Good here but resolves to neutral, and 40 is named Evil but also
// resolves to neutral. The returned pointer belongs to out and lasts only until out changes.
const char* CivEthics::GetAlignmentName(std::string& out) const {
  const char* key = m_Alignment >= 76   ? "Saintly"
                    : m_Alignment >= 60 ? "Good"
                    : m_Alignment >= 41 ? "Neutral"
                    : m_Alignment >= 25 ? "Evil"
                                        : "Demonic";
  out = empire_texts::Text("ForeignStats", key);
  return out.c_str();
}

void CivEthics::AdjustAlignment(LONG amount) {
  // Summed in 64 bits so that an extreme amount is clamped and does not wrap around.
  const LONGLONG value = static_cast<LONGLONG>(m_Alignment) + amount;
  m_Alignment = static_cast<LONG>(std::clamp<LONGLONG>(value, 0, ALIGNMENT_MAX));
}

// The bands match the free ranges in GetEthicsCost, so an undecided empire that commits to its
// resolved type pays nothing. Changing one set of bands without the other breaks that.
LONG CivEthics::GetEthicalType(bool resolve) const {
  if (m_EthicalType != ETHICS_UNDECIDED || !resolve) return m_EthicalType;
  return m_Alignment >= 61 ? ETHICS_GOOD : m_Alignment >= 40 ? ETHICS_NEUTRAL : ETHICS_EVIL;
}

// The price grows with the distance from the type. At alignment 55 neutral is free, good costs
// 2500 and evil 10000; at 45 good costs 10000 and evil 2500.
LONG CivEthics::GetEthicsCost(LONG type) const {
  const LONG a = m_Alignment;
  switch (type) {
    case ETHICS_GOOD:
      return a > 60 ? 0 : a >= 50 ? kCheapEthics : kDearEthics;
    case ETHICS_NEUTRAL:
      return a >= 40 && a <= 60 ? 0 : kCheapEthics;
    case ETHICS_EVIL:
      return a < 40 ? 0 : a <= 50 ? kCheapEthics : kDearEthics;
    default:
      return 0;
  }
}

// The price and the earlier choice and alignment are read first, because the switch below
// overwrites the alignment that the price depends on and the story entry needs the old values.
LONG CivEthics::SetEthics(LONG type, bool pay) {
  const LONG price = pay ? GetEthicsCost(type) : 0;
  const LONG choiceBefore = m_EthicalType;
  const LONG alignmentBefore = m_Alignment;
  if (pay) {
    LONG cost = price;
    // With 1000 in the treasury and a price of 2500, the treasury drops to 0 and a lease of 1500
    // runs for 150 turns at 10. A treasury at or below zero is left as it is and the full price is
    // leased.
    if (Civ().Treasury().m_Treasury < cost) {
      if (Civ().Treasury().m_Treasury > 0) {
        cost -= Civ().Treasury().m_Treasury;
        Civ().Treasury().m_Treasury = 0;
      }
      // A free commitment with a negative treasury also gets here, and must not create a lease of
      // zero turns.
      if (cost != 0) {
        // The rest is owed: a lease whose price is not charged again.
        auto* lease = new classLease();
        lease->m_Price = cost;
        lease->m_PerTurnPayment = kEthicsLeasePayment;
        lease->m_Turns = cost / kEthicsLeasePayment;
        Civ().Leases().m_Leases.Append(lease);
      }
    } else {
      Civ().Treasury().AddTreasury(-cost);
    }
  }
  // Committing also moves the alignment: good to its maximum, evil to 0, neutral and unknown types
  // to the starting value. Adjustments are added before RecalcAbility so that the recalculation
  // can include them.
  switch (type) {
    case ETHICS_GOOD:
      m_Alignment = ALIGNMENT_MAX;
      Civ().Abilities().AddAbilityAdjustment(ABILITY_LOYALTY, kGoodLoyaltyBonus);
      Civ().Abilities().RecalcAbility(ABILITY_LOYALTY);
      DebugTrace("GOOD ETHICAL ALIGNMENT BONUS - LOYALTY ABILITY BONUS applied");
      break;
    case ETHICS_NEUTRAL:
      m_Alignment = ALIGNMENT_START;
      Civ().Abilities().AddAbilityAdjustment(ABILITY_MORALE, kNeutralMoraleBonus);
      Civ().Abilities().RecalcAbility(ABILITY_MORALE);
      Civ().Abilities().AddAbilityAdjustment(ABILITY_INTEREST_RATES, kNeutralInterestBonus);
      Civ().Abilities().RecalcAbility(ABILITY_INTEREST_RATES);
      DebugTrace("NUETRAL ETHICAL BONUSES - MORALE and INTERESTRATES applied");
      Civ().Improvements().ApplyTerraformingLevelToAll();
      DebugTrace("NEUTRAL ETHICAL BONUS -- all upgradeable tiles that you have techs for are available");
      DebugTrace("NEUTRAL ETHICAL BONUS -- all terraforming technologies available");
      break;
    case ETHICS_EVIL:
      m_Alignment = 0;
      break;
    default:
      m_Alignment = ALIGNMENT_START;
      break;
  }
  if (CStoryGenerator* story = GalaxyStoryGenerator())
    story->Record(STORY_ALIGNMENT_CHOSEN, g_pGalaxy->Calendar().GetTurnNumber(), {Civ().m_PlayerID},
                  {choiceBefore, m_Alignment, alignmentBefore, price});
  // Set after the bonuses, so ApplyTerraformingLevelToAll above still runs under the previous
  // choice.
  m_EthicalType = type;
  if (empire_texts::IsLocalPlayer(Civ().m_PlayerID)) UIRequestTreasuryUpdate();
  return 1;
}

// An undecided empire has a single picture, so large makes no difference to it.
void CivEthics::GetEthicsPicture(std::string& out, bool large) const {
  const char* size = large ? "large" : "small";
  switch (m_EthicalType) {
    case ETHICS_GOOD:
      out = std::string(".\\gfx\\ethics\\ethic_good_") + size + ".png";
      break;
    case ETHICS_NEUTRAL:
      out = std::string(".\\gfx\\ethics\\ethic_neutral_") + size + ".png";
      break;
    case ETHICS_EVIL:
      out = std::string(".\\gfx\\ethics\\ethic_evil_") + size + ".png";
      break;
    default:
      out = ".\\gfx\\ethics\\Undecided_Large.png";
      break;
  }
}

// An undecided empire at alignment 65 is shown as leaning neutral, although GetEthicalType(true)
// would answer good.
void CivEthics::GetEthicsText(std::string& out) const {
  switch (m_EthicalType) {
    case ETHICS_GOOD:
      out = empire_texts::Text("EthicsWnd", "Good");
      break;
    case ETHICS_NEUTRAL:
      out = empire_texts::Text("EthicsWnd", "Neutral");
      break;
    case ETHICS_EVIL:
      out = empire_texts::Text("EthicsWnd", "Evil");
      break;
    default: {
      // The leaning of the window's text has its own bands.
      const char* leaning = m_Alignment >= 76 ? "Good" : m_Alignment >= 40 ? "Neutral" : "Evil";
      FormatTableText(out, empire_texts::Text("EthicsWnd", "NoneLeaning"), "%s",
                      empire_texts::Text("EthicsWnd", leaning));
      break;
    }
  }
  // The window's field holds up to 255 characters.
  if (out.size() > 255) out.resize(255);
}
