// A story event's lists and their index rule.
#include <algorithm>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "galaxy/story_log.h"

#include "platform/safeguards.h"

namespace {

// -1 or 0 appends; a larger index stores there, first filling the list up
// to it. An index above the bound is refused so a crafted event file cannot
// grow a list without end.
template <typename T>
void SetAt(std::vector<T>& list, const T& value, LONG index, const T& filler) {
  if (index == -1 || index == 0) {
    list.push_back(value);
    return;
  }
  if (index < 0 || index > CStoryEvent::kMaxIndex) {
    DebugMessage("Story event: index %ld refused", static_cast<long>(index));
    return;
  }
  const size_t at = static_cast<size_t>(index);
  if (list.size() <= at) list.resize(at + 1, filler);
  list[at] = value;
}

}  // namespace

void CStoryEvent::AddPlayerUnique(LONG player, bool unique) {
  if (unique && HasPlayer(player)) return;
  SetPlayer(player, -1);
}

void CStoryEvent::SetPlayer(LONG player, LONG index) {
  SetAt(m_Players, static_cast<LONG>(static_cast<SHORT>(player)), index, LONG{0});
}
void CStoryEvent::SetString(const std::string& text, LONG index) { SetAt(m_Strings, text, index, std::string()); }
void CStoryEvent::SetLong(LONG value, LONG index) { SetAt(m_Longs, value, index, LONG{0}); }

bool CStoryEvent::HasPlayer(LONG player) const {
  return std::find(m_Players.begin(), m_Players.end(), player) != m_Players.end();
}
