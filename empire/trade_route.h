// CTradeRoute: one of an empire's 12 trade route slots. The slots exist
// for the empire's whole life and are reused; a route is active while it
// has a source planet (the freighter's home), a destination planet of
// another empire and the freighter serving it. The freighter shuttles
// between the two and the route earns its income each turn, for its owner
// and the same amount for the empire at the other end.
//
// The planets and the freighter are borrowed from the galaxy: a planet
// changing hands and a freighter's destruction clear the route first. A
// cancelled route's freighter is only flagged removed (the turn-start purge
// frees it), so a walk over the ship list in progress stays valid. Main
// thread, and the AI worker under the game-state lock.
#pragma once

#include "platform/win_types.h"

class MemBuffer;
class classCivilization;
class classPlanet;
class classStarShip;

class CTradeRoute {
 public:
  bool IsActive() const {
    return m_pSource != nullptr && m_pDestination != nullptr && m_pFreighter != nullptr;
  }
  // Opens the route: the freighter and its home planet as the source, the
  // planet as the destination, today's date; then Start, the length, and
  // the local player's news.
  void Establish(classStarShip* freighter, classPlanet* destination);
  // Puts the freighter back on the source planet, repaired, and sends it
  // toward the destination; 1, or 0 (the route cleared) when a part is
  // missing.
  LONG Start();
  // Breaks the route: the freighter leaves its duty, the slot is free.
  void Clear();
  // Destroys a freighter not yet destroyed, forgets it and clears.
  void Cancel();
  // Every pointer empty and the route cleared (a new slot).
  void Init();
  // Twice the distance between the planets in map units (a round trip),
  // recomputed; with inHundreds that / 100.
  LONG GetLength(bool inHundreds);
  // How far the freighter has come in its round trip: toward the
  // destination length / 2 - the distance left, toward the source length -
  // the distance left; 0 heading elsewhere.
  LONG CalcProgress();
  // Which end the freighter heads for next at a planet: the other end, or
  // null at any other planet.
  classPlanet* GetNextTarget(const classPlanet* at) const;

  // The record inside the empire's saved record: the planets' and the
  // freighter's ids, the freighter's own record (a 0 word without one), the
  // last income and the established year, in one length-prefixed chunk.
  void Save(MemBuffer& out) const;
  // Reads what Save wrote (size bytes of the chunk's body). The planets are
  // looked up at once; the freighter is rebuilt from its record into the
  // galaxy's ship list (no other section holds it) and linked by
  // ResolveAfterLoad, once the galaxy's ships are loaded. 0 on success, 1
  // (logged, the route left cleared) when the record is cut short; a planet
  // id that names no planet or a freighter record that cannot be rebuilt
  // leaves the route cleared (logged) and returns 0.
  // A record without the year (an older one) takes the current year.
  LONG Load(const void* data, DWORD size, DWORD version);
  // After the ships of a saved game are loaded: a freighter id that names
  // no ship clears the route; a freighter heading for neither end is sent
  // to the nearer one.
  void ResolveAfterLoad();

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

 private:
  // Makes the freighter of a loaded route from its saved record and keeps
  // its id; false (logged) when the record cannot be rebuilt.
  bool RebuildFreighter(const void* record, DWORD size, DWORD version);
};
