// CTradeRoute: one of an empire's 12 trade route slots. The slots exist
// for the empire's whole life and are reused; a route is active while it
// has a source planet (the freighter's home), a destination planet of
// another empire and the freighter serving it.
//
// The planets and the freighter are borrowed from the galaxy. Main thread,
// and the AI worker for its own empire's routes.
#pragma once

#include "platform/win_types.h"

class classPlanet;
class classStarShip;

class CTradeRoute {
 public:
  bool IsActive() const {
    return m_pSource != nullptr && m_pDestination != nullptr && m_pFreighter != nullptr;
  }
  // Puts the freighter back on the source planet, repaired, and sends it
  // toward the destination; 1, or 0 (the route cleared) when a part is
  // missing.
  LONG Start();
  // Breaks the route: the freighter leaves its duty, the slot is free.
  void Clear();

  classPlanet* m_pSource = nullptr;
  classPlanet* m_pDestination = nullptr;
  classStarShip* m_pFreighter = nullptr;
  classPlanet* m_pCurrentTarget = nullptr;
  LONG m_lFreighterId = -1;
  LONG m_lLastIncome = 0;
  // Twice the distance between the planets (a round trip); -1 until worked
  // out.
  LONG m_lLength = -1;
  LONG m_lProgress = 0;
  LONG m_lEstablishedYear = 2226;
  LONG m_lEstablishedMonth = 0;
  LONG m_lEstablishedDay = 0;
  LONG m_lEstablishedTurn = 0;
};
