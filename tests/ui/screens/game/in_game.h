// A game in progress for the scope of a screen test: the game screen shows
// its sub-screens only then. One thread.
#pragma once

#include "flow/game_session.h"

namespace qvtest {

class InGame {
 public:
  InGame() : m_previous(g_pGameSession) {
    g_pGameSession = &m_session;
    m_session.ClearLoading();
    m_session.SetInGame(true);
  }
  ~InGame() { g_pGameSession = m_previous; }
  InGame(const InGame&) = delete;
  InGame& operator=(const InGame&) = delete;
  CGameSession& Session() { return m_session; }

 private:
  CGameSession m_session;
  CGameSession* m_previous;
};

}  // namespace qvtest
