// GalaxyScope: a galaxy installed as g_pGalaxy for one scope.
//
// It puts the previous galaxy and the slot globals (game_types.h) back on
// every way out of the scope, early returns and exceptions included. Made
// without an argument it owns a fresh galaxy of its own; given one it
// borrows it, and that galaxy must outlive the scope. Scopes nest. Main
// thread, while no worker runs.
#pragma once

#include <memory>

#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class GalaxyState;

class GalaxyScope {
 public:
  GalaxyScope();
  explicit GalaxyScope(classGalaxy& galaxy);
  ~GalaxyScope();
  GalaxyScope(const GalaxyScope&) = delete;
  GalaxyScope& operator=(const GalaxyScope&) = delete;

  classGalaxy& Galaxy() const { return *m_pGalaxy; }

 private:
  std::unique_ptr<GalaxyState> m_pOwned;
  classGalaxy* m_pGalaxy;
  classGalaxy* m_pPrevious;
  ULONG m_ulPreviousLocal;
  ULONG m_ulPreviousViewed;
  bool m_bPreviousAITestMode;
};
