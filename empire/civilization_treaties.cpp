// An empire's treaty list: the references it holds and their per-turn
// upkeep.
#include "empire/civilization_treaties.h"

#include "empire/empire_walks.h"
#include "empire/treaty.h"
#include "platform/safeguards.h"

LONG CivTreaties::AddTreaty(ITreaty* treaty) {
  if (treaty == nullptr) return 0;
  m_Treaties.emplace_back(treaty);
  return 1;
}

void CivTreaties::GetTreaties(std::vector<CCoreRef<ITreaty>>& out) const { out = m_Treaties; }

void CivTreaties::UpdateTreaties() {
  for (size_t i = 0; i < m_Treaties.size();) {
    ITreaty* treaty = m_Treaties[i].Get();
    if (treaty->IsActive()) {
      if (treaty->GetFirstParty() == &Civ()) treaty->UpdateShare();
      ++i;
      continue;
    }
    // Erasing gives the list's reference back; the next treaty moves into
    // this place and is looked at next.
    m_Treaties.erase(m_Treaties.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

bool CivTreaties::IsTreatyAvailableWith(LONG kind, classCivilization* other) {
  return IsTreatyAvailable(kind, &Civ(), other);
}

ITreaty* CivTreaties::FindActiveTreaty(LONG kind, LONG slot, bool secondPartyOnly) const {
  const auto holdsSlot = [slot](const classCivilization* party) {
    return party != nullptr && party->m_PlayerID == slot;
  };
  for (const CCoreRef<ITreaty>& treaty : m_Treaties) {
    if (treaty->GetKind() != static_cast<DWORD>(kind) || !treaty->IsActive()) continue;
    if (holdsSlot(treaty->GetSecondParty()) || (!secondPartyOnly && holdsSlot(treaty->GetFirstParty())))
      return treaty.Get();
  }
  return nullptr;
}

namespace {

// Treaties of a kind in the list with self as one party (asFirst: the
// first) and, when other is given, other as the other party.
LONG CountTreaties(const std::vector<CCoreRef<ITreaty>>& treaties, const classCivilization* self, LONG kind,
                   const classCivilization* other, bool activeOnly, bool asFirst) {
  LONG count = 0;
  for (const CCoreRef<ITreaty>& treaty : treaties) {
    if (treaty->GetKind() != static_cast<DWORD>(kind) || (activeOnly && !treaty->IsActive())) continue;
    const classCivilization* mine = asFirst ? treaty->GetFirstParty() : treaty->GetSecondParty();
    const classCivilization* theirs = asFirst ? treaty->GetSecondParty() : treaty->GetFirstParty();
    if (mine == self && (other == nullptr || theirs == other)) ++count;
  }
  return count;
}

}  // namespace

LONG CivTreaties::CountTreatiesAsFirstParty(LONG kind, const classCivilization* other,
                                                  bool activeOnly) const {
  return CountTreaties(m_Treaties, &Civ(), kind, other, activeOnly, true);
}

LONG CivTreaties::CountTreatiesAsSecondParty(LONG kind, const classCivilization* other,
                                                   bool activeOnly) const {
  return CountTreaties(m_Treaties, &Civ(), kind, other, activeOnly, false);
}

// A slot without an empire is party to no treaty.
LONG CivTreaties::CountTreatiesAsFirstPartyBySlot(LONG kind, LONG slot, bool activeOnly) const {
  const classCivilization* other = empire_walks::CivAt(slot);
  return other != nullptr ? CountTreatiesAsFirstParty(kind, other, activeOnly) : 0;
}

LONG CivTreaties::CountTreatiesAsSecondPartyBySlot(LONG kind, LONG slot, bool activeOnly) const {
  const classCivilization* other = empire_walks::CivAt(slot);
  return other != nullptr ? CountTreatiesAsSecondParty(kind, other, activeOnly) : 0;
}

LONG CivTreaties::GetTreatyShareBonus(LONG kind) {
  LONGLONG sum = 0;
  for (const CCoreRef<ITreaty>& treaty : m_Treaties)
    if (treaty->GetKind() == static_cast<DWORD>(kind) && treaty->IsActive() &&
        treaty->GetSecondParty() == &Civ())
      sum += GetTreatyShareAmount(treaty.Get());
  return ClampToLong(sum);
}
