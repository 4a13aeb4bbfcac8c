// An empire's treaty list: the references it holds and their per-turn
// upkeep.
#include "empire/civilization.h"
#include "empire/treaty.h"
#include "platform/safeguards.h"

LONG classCivilization::AddTreaty(ITreaty* treaty) {
  if (treaty == nullptr) return 0;
  m_Treaties.emplace_back(treaty);
  return 1;
}

void classCivilization::GetTreaties(std::vector<CCoreRef<ITreaty>>& out) const { out = m_Treaties; }

void classCivilization::UpdateTreaties() {
  for (size_t i = 0; i < m_Treaties.size();) {
    ITreaty* treaty = m_Treaties[i].Get();
    if (treaty->IsActive()) {
      if (treaty->GetFirstParty() == this) treaty->UpdateShare();
      ++i;
      continue;
    }
    // Erasing gives the list's reference back; the next treaty moves into
    // this place and is looked at next.
    m_Treaties.erase(m_Treaties.begin() + static_cast<std::ptrdiff_t>(i));
  }
}
