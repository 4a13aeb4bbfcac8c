// LocalPlayerScope: the local player's slot set for a scope; the slot that
// stood before comes back when it goes. One thread.
#pragma once

#include "data/game_types.h"

namespace qvtest {

class LocalPlayerScope {
 public:
  explicit LocalPlayerScope(ULONG slot) : m_previous(g_ulLocalPlayerID) { g_ulLocalPlayerID = slot; }
  ~LocalPlayerScope() { g_ulLocalPlayerID = m_previous; }
  LocalPlayerScope(const LocalPlayerScope&) = delete;
  LocalPlayerScope& operator=(const LocalPlayerScope&) = delete;

 private:
  ULONG m_previous;
};

}  // namespace qvtest
