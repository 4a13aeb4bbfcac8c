// The six treaty kinds, what each does when executed, and the rules of
// which treaty an empire may propose and what the AI asks for one.
#include "empire/treaty.h"

#include <algorithm>
#include <string>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/membuffer.h"
#include "core/string_table.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_treasury.h"
#include "empire/civilization_treaties.h"
#include "empire/empire_walks.h"
#include "galaxy/galaxy_calendar.h"
#include "platform/debug_output.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

using empire_walks::CivAt;

// The AI's price of a sharing treaty early in a game, when it wants none.
constexpr LONG kEarlyTreatyTurns = 100;
constexpr LONG kEarlyTreatyPrice = 50000;
// Exclusive: a rate of exactly 80 still pays the full price.
constexpr LONG kHighTaxRate = 80;

// A missing party is saved as -1, the value Load also starts from.
LONG SlotOf(const classCivilization* civ) { return civ != nullptr ? civ->m_PlayerID : -1; }

// A research output the research sharing takes its percent of: the
// spending and the colonies' points, without what treaties bring in.
LONG ResearchOutput(const classCivilization& civ) {
  // Added in 64 bits and then clamped, so two large figures cannot wrap round.
  return ClampToLong(static_cast<LONGLONG>(civ.Treasury().m_ResearchExpenses) +
                     civ.Research().m_ColonyResearch);
}

// What the treaty kinds have in common: the two parties, the active flag and the frame of the
// saved record. Subclasses change what Execute does and add their own fields through SaveExtra and
// LoadExtra. The parties are plain pointers that the treaty does not free.
class CTreaty : public ITreaty, public CCoreRefCount {
 public:
  CTreaty(DWORD kind, classCivilization* first, classCivilization* second)
      : m_Kind(kind), m_pFirst(first), m_pSecond(second) {}

  DWORD GetKind() override { return m_Kind; }
  classCivilization* GetFirstParty() override { return m_pFirst; }
  classCivilization* GetSecondParty() override { return m_pSecond; }
  void Execute(bool accepted) override { m_Active = accepted ? 1 : 0; }
  bool IsActive() override { return m_Active != 0; }
  // Empty here, so that Load can call it for any kind; only the sharing treaties have an amount to
  // work out.
  void UpdateShare() override {}

  // Returns the number of bytes written. The kind is not among them, so whoever loads the record
  // has to know it and make the matching object first.
  DWORD Save(MemBuffer& buffer) override {
    const DWORD before = buffer.GetPosition();
    buffer.WriteValue(m_Active);
    buffer.WriteValue(SlotOf(m_pFirst));
    buffer.WriteValue(SlotOf(m_pSecond));
    SaveExtra(buffer);
    return buffer.GetPosition() - before;
  }

  LONG Load(const void* data, DWORD size, DWORD& consumed, DWORD) override {
    // A short body reads zeros for what it lacks: the buffer yields zeros
    // past its end.
    MemBufferReader reader(data, size);
    MemBuffer& in = reader.Buffer();
    LONG first = -1;
    LONG second = -1;
    in.ReadValue(m_Active);
    in.ReadValue(first);
    in.ReadValue(second);
    // Parties are saved as slots and looked up again, so a treaty may come back with a null party.
    // The methods that use the parties check for that.
    m_pFirst = CivAt(first);
    m_pSecond = CivAt(second);
    // Read before consumed is set, so that the bytes of the subclass are counted too.
    const bool shareRead = LoadExtra(in);
    // Capped at the record's size, so the caller cannot be sent past its end.
    consumed = std::min(in.GetPosition(), size);
    // Comes last because the amount is derived from the first party and the percent, both of which
    // must be loaded by now.
    if (!shareRead) UpdateShare();
    return 0;
  }

  CORE_REFCOUNT_FORWARDERS

 protected:
  virtual void SaveExtra(MemBuffer&) {}
  // True when the record held the share the treaty pays.
  virtual bool LoadExtra(MemBuffer&) { return false; }
  bool BothParties() const { return m_pFirst != nullptr && m_pSecond != nullptr; }

  DWORD m_Kind;
  BYTE m_Active = 0;
  classCivilization* m_pFirst;
  classCivilization* m_pSecond;
};

class CBreakAllianceTreaty final : public CTreaty {
 public:
  CBreakAllianceTreaty(classCivilization* first, classCivilization* second)
      : CTreaty(TREATY_BREAK_ALLIANCE, first, second) {}
  void Execute(bool accepted) override {
    // A refusal, or a missing party, changes no relations.
    if (accepted && BothParties())
      m_pFirst->Relations().BreakAlliance(static_cast<ULONG>(m_pSecond->m_PlayerID));
    // Breaking an alliance is done at once, so the treaty does not stay active whatever the
    // answer.
    m_Active = 0;
  }
};

class CDeclareWarTreaty final : public CTreaty {
 public:
  CDeclareWarTreaty(classCivilization* first, classCivilization* second)
      : CTreaty(TREATY_DECLARE_WAR, first, second) {}
  // With a government of 0 the war is declared before this returns. With any other only the vote
  // is opened, so the caller cannot count on being at war afterwards.
  void Execute(bool accepted) override {
    if (accepted && BothParties()) {
      // Under any government but the first the senate votes on the war.
      if (m_pFirst->Elections().m_Government == 0)
        m_pFirst->Relations().DeclareWar(static_cast<ULONG>(m_pSecond->m_PlayerID));
      else
        GetUiPort().OpenSenateWarVote(m_pFirst->m_PlayerID, m_pSecond->m_PlayerID);
    }
    m_Active = 0;
  }
};

// The first party gives and its figures set the amount. The amount is stored rather than worked
// out on demand, so it stays fixed between calls of UpdateShare however the giver's income moves.
class CShareTreaty final : public CTreaty, public IShareBonusTreaty {
 public:
  CShareTreaty(DWORD kind, classCivilization* first, classCivilization* second, LONG percent)
      : CTreaty(kind, first, second), m_Percent(percent) {}
  void Execute(bool accepted) override {
    // Worked out before the treaty turns active, so an active sharing has its amount from the
    // start. A refusal leaves the old amount in place, and only the flag tells that it no longer
    // holds.
    if (accepted) UpdateShare();
    m_Active = accepted ? 1 : 0;
  }
  void UpdateShare() override {
    // Without a receiver the amount is left as it is; without a giver it becomes 0.
    if (m_pSecond == nullptr) return;
    if (m_pFirst == nullptr) {
      m_Amount = 0;
      return;
    }
    // Both bases leave shares out, so that what treaties bring in is not shared out again.
    const LONG value = m_Kind == static_cast<DWORD>(TREATY_SHARE_ECONOMY)
                           ? m_pFirst->Treasury().CalcIncome(classCivilization::INCOME_WITHOUT_SHARE)
                           : ResearchOutput(*m_pFirst);
    // The fraction is dropped: 10 percent of 255 is 25.5 and gives 25.
    m_Amount = TruncToLong(static_cast<double>(m_Percent) * 0.01 * static_cast<double>(value));
  }
  LONG GetSharePercent() override { return m_Percent; }
  LONG GetShareAmount() override { return m_Amount; }

 private:
  // The percent, then the amount the turn's share step worked out (from the
  // giver's income of that moment, which later steps of the turn changed);
  // an older record ends after the percent and has the amount worked out
  // again from the loaded game.
  void SaveExtra(MemBuffer& buffer) override {
    buffer.WriteValue(m_Percent);
    buffer.WriteValue(m_Amount);
  }
  bool LoadExtra(MemBuffer& in) override {
    in.ReadValue(m_Percent);
    // False makes Load call UpdateShare, which can already use the percent read above.
    if (in.BytesLeft() < sizeof m_Amount) return false;
    in.ReadValue(m_Amount);
    return true;
  }

  LONG m_Percent;
  LONG m_Amount = 0;
};

// Ends a sharing instead of being one: it looks up the active treaty of the matching kind and
// executes that with a refusal, which switches it off. If none is found nothing happens.
class CBreakShareTreaty final : public CTreaty {
 public:
  CBreakShareTreaty(DWORD kind, classCivilization* first, classCivilization* second)
      : CTreaty(kind, first, second) {}
  void Execute(bool accepted) override {
    if (accepted && BothParties()) {
      const LONG shared = m_Kind == static_cast<DWORD>(TREATY_BREAK_SHARE_ECONOMY) ? TREATY_SHARE_ECONOMY
                                                                                   : TREATY_SHARE_RESEARCH;
      if (ITreaty* sharing = m_pFirst->Treaties().FindActiveTreaty(shared, m_pSecond->m_PlayerID, true))
        sharing->Execute(false);
    }
    m_Active = 0;
  }
};

// May give null, so every Create function below may as well, and callers have to check before
// using the treaty.
template <typename T, typename... Args>
CCoreRef<ITreaty> Make(Args... args) {
  // The base game has no treaty objects: sharing and breaking go without.
  if (IsBaseEdition()) return nullptr;
  // The object starts at no reference; the holder adds the maker's.
  return CCoreRef<ITreaty>(new T(args...));
}

}  // namespace

// The cast goes sideways from one interface to another, so it has to be dynamic. It gives null
// both for a null treaty and for a kind without a share, and the answer is then 0.
LONG GetTreatyShareAmount(ITreaty* treaty) {
  auto* share = dynamic_cast<IShareBonusTreaty*>(treaty);
  return share != nullptr ? share->GetShareAmount() : 0;
}

LONG GetTreatySharePercent(ITreaty* treaty) {
  auto* share = dynamic_cast<IShareBonusTreaty*>(treaty);
  return share != nullptr ? share->GetSharePercent() : 0;
}

CCoreRef<ITreaty> CreateBreakAllianceTreaty(classCivilization* first, classCivilization* second) {
  return Make<CBreakAllianceTreaty>(first, second);
}
CCoreRef<ITreaty> CreateDeclareWarTreaty(classCivilization* first, classCivilization* second) {
  return Make<CDeclareWarTreaty>(first, second);
}
CCoreRef<ITreaty> CreateShareEconomyTreaty(classCivilization* first, classCivilization* second,
                                           LONG percent) {
  return Make<CShareTreaty>(static_cast<DWORD>(TREATY_SHARE_ECONOMY), first, second, percent);
}
CCoreRef<ITreaty> CreateShareResearchTreaty(classCivilization* first, classCivilization* second,
                                            LONG percent) {
  return Make<CShareTreaty>(static_cast<DWORD>(TREATY_SHARE_RESEARCH), first, second, percent);
}
CCoreRef<ITreaty> CreateBreakShareEconomyTreaty(classCivilization* first, classCivilization* second) {
  return Make<CBreakShareTreaty>(static_cast<DWORD>(TREATY_BREAK_SHARE_ECONOMY), first, second);
}
CCoreRef<ITreaty> CreateBreakShareResearchTreaty(classCivilization* first, classCivilization* second) {
  return Make<CBreakShareTreaty>(static_cast<DWORD>(TREATY_BREAK_SHARE_RESEARCH), first, second);
}

// The percent matters to the two sharing kinds only and is ignored for the rest. Null means an
// unknown kind, or that Make made no object.
CCoreRef<ITreaty> CreateTreatyOfKind(LONG kind, classCivilization* first, classCivilization* second,
                                     LONG percent) {
  switch (kind) {
    case TREATY_BREAK_ALLIANCE:
      return CreateBreakAllianceTreaty(first, second);
    case TREATY_DECLARE_WAR:
      return CreateDeclareWarTreaty(first, second);
    case TREATY_SHARE_ECONOMY:
      return CreateShareEconomyTreaty(first, second, percent);
    case TREATY_SHARE_RESEARCH:
      return CreateShareResearchTreaty(first, second, percent);
    case TREATY_BREAK_SHARE_ECONOMY:
      return CreateBreakShareEconomyTreaty(first, second);
    case TREATY_BREAK_SHARE_RESEARCH:
      return CreateBreakShareResearchTreaty(first, second);
    default:
      return nullptr;
  }
}

const char* GetTreatyName(LONG kind) {
  // Indexed by the kind's number, so the order has to follow the TREATY_ values; entry 0 serves
  // every number outside the range.
  static const char* const kNames[] = {"Generic",           "BreakAlliance", "DeclareWar",
                                       "ShareEconomy",      "ShareResearch", "BreakShareEconomy",
                                       "BreakShareResearch"};
  const char* entry = kind >= 1 && kind <= NUM_TREATY_KINDS ? kNames[kind] : kNames[0];
  return g_pStringTable != nullptr ? g_pStringTable->GetString("Treaties", entry) : entry;
}

bool IsTreatyAvailable(LONG kind, classCivilization* first, classCivilization* second) {
  // Only a negative kind is reported. It is then refused by the next test along with 0, which
  // passes without a message.
  if (kind < 0) plat::DebugOutput("WARNING: Unrecognized treaty in IsTreatyAvailable\n");
  if (kind <= 0 || kind > NUM_TREATY_KINDS || first == nullptr || second == nullptr || first == second)
    return false;
  // The relation is read from the first party's side, the one that proposes.
  const DWORD relation = first->Relations().GetRelation(static_cast<ULONG>(second->m_PlayerID));
  const bool firstIsLocal = static_cast<ULONG>(first->m_PlayerID) == g_ulLocalPlayerID;
  switch (kind) {
    case TREATY_BREAK_ALLIANCE:
      return firstIsLocal && relation == classCivilization::RELATION_ALLIED;
    // War can be proposed only from a relation between the worst and the best peace, both
    // included, and only by the local player.
    case TREATY_DECLARE_WAR:
      return firstIsLocal && relation >= classCivilization::RELATION_WORST_PEACE &&
             relation <= classCivilization::RELATION_BEST_PEACE;
    case TREATY_SHARE_ECONOMY:
    case TREATY_SHARE_RESEARCH:
      // One sharing of a kind at a time, with anyone.
      return first->Treaties().CountTreatiesAsFirstParty(kind, nullptr, true) == 0 &&
             relation != classCivilization::RELATION_WAR;
    // The two kinds that break a sharing end up here and are never offered through this check.
    default:
      return false;
  }
}

namespace {

// The price of GetTreatyValue; with peek the giver's colony income is the
// one stored at its last reckoning instead of a fresh one (which stores).
LONG TreatyValue(LONG kind, classCivilization* first, classCivilization* second, bool peek) {
  if (first == nullptr || second == nullptr || g_pGalaxy == nullptr) return 0;
  // Early means before turn 100 and with a relation below allied; an ally is quoted the normal
  // price from the first turn.
  const bool early = g_pGalaxy->Calendar().GetTurnNumber() < kEarlyTreatyTurns &&
                     first->Relations().GetRelation(static_cast<ULONG>(second->m_PlayerID)) <
                         classCivilization::RELATION_ALLIED;
  if (kind == TREATY_SHARE_ECONOMY) {
    if (early) return kEarlyTreatyPrice;
    LONGLONG value = static_cast<LONGLONG>(peek ? first->Treasury().m_ColonyIncome
                                                : first->Treasury().CalcColonyIncome()) *
                     20;
    // The halving comes before the fixed 500 is added. A colony income of 300 gives 6000; at a tax
    // rate of 85 that is 3000 + 500 = 3500, at 80 it is 6500.
    if (first->Treasury().m_TaxRate > kHighTaxRate) value /= 2;
    return ClampToLong(value + 500);
  }
  if (kind == TREATY_SHARE_RESEARCH) {
    // Unlike the economy price, the early price here applies only when the local player is the
    // giver.
    if (early && static_cast<ULONG>(first->m_PlayerID) == g_ulLocalPlayerID) return kEarlyTreatyPrice;
    // The factor ends up a whole number. A spending share of 40 gives 1, and with a research
    // output of 250 the price is (250 + 100) * 10 = 3500.
    const LONGLONG factor = (200 - first->Treasury().m_SpendingShare[2]) / 100;
    return ClampToLong((factor * ResearchOutput(*first) + 100) * 10);
  }
  return 0;
}

}  // namespace

// Gives the exact price, at the cost of renewing the giver's stored colony income on the way.
LONG GetTreatyValue(LONG kind, classCivilization* first, classCivilization* second) {
  return TreatyValue(kind, first, second, false);
}

// Leaves the stored income untouched, so the price can lag behind GetTreatyValue until that income
// is next worked out.
LONG PeekTreatyValue(LONG kind, classCivilization* first, classCivilization* second) {
  return TreatyValue(kind, first, second, true);
}
