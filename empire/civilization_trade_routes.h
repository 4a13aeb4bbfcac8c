// CivTradeRoutes: the empire's trade routes and embargoes.
//
// Reached as classCivilization::TradeRoutes(); its state lives in the classCivilization object.
//
//
// Routes need membership of the Rovere Zavozuz on both sides, peace and
// no embargo. Every cancel refreshes the route's map line and recounts
// m_NumTradeRoutes. The changing operations hold the game-state lock.
#pragma once

#include <memory>

#include "data/game_types.h"
#include "empire/civilization_topics.h"
#include "platform/win_types.h"

class CTradeRoute;
class classPlanet;
class classStarShip;

class CivTradeRoutes : public CivPart {
 public:
  // The first free slot below the maximum opened for the freighter and the
  // planet; null when trade is not allowed or no slot is free.
  CTradeRoute* EstablishTradeRoute(classStarShip* freighter, classPlanet* planet);
  // The freighter of a route reached a planet: at either end it turns
  // round toward the other and goes on at once (the ship's answer), at any
  // other planet it keeps its orders. 0 without a route.
  LONG OnFreighterArrived(classStarShip* freighter, classPlanet* planet);
  // The route among the first GetMaxTradeRoutes slots that the freighter
  // serves; null when none.
  CTradeRoute* FindTradeRouteByShip(const classStarShip* ship) const;
  // The first slot below the maximum without a source; -1 when none.
  LONG FindFreeTradeRouteSlot() const;
  // The slot's empire exists and lives, both are members, no war, no
  // embargo either way.
  bool CanTradeWith(LONG slot) const;
  // An active route of either empire to the other's planets.
  bool HasTradeRouteWith(LONG slot) const;
  // The routes the empire may run: none outside the Rovere Zavozuz, else
  // the galaxy's base number plus a positive TradeRoutes extra, at most
  // NUM_TRADE_ROUTE_SLOTS; law 14 caps an empire of alignment 40 or less.
  LONG GetMaxTradeRoutes() const;
  // The active routes among the allowed slots (stored in m_NumTradeRoutes);
  // 0 outside the Rovere Zavozuz.
  LONG CountTradeRoutes();
  LONG GetNumTradeRoutes() const { return m_NumTradeRoutes; }
  // Cancel the routes whose source (destination) is the planet, or whose
  // destination belongs to the slot.
  void CancelTradeRoutesFrom(classPlanet* planet);
  void CancelTradeRoutesTo(classPlanet* planet);
  void CancelTradeRoutesToCiv(LONG slot);
  bool GetTradeEmbargo(LONG slot) const;
  // Sets or lifts the embargo toward a slot; setting it cancels the routes
  // both ways. Nothing toward itself or a missing empire.
  void SetTradeEmbargo(LONG slot, bool embargo);
  // The empire leaves the Rovere Zavozuz: its routes and the routes to its
  // planets end; the local player's leaving clears every senate law.
  void LeaveRovereZavozuz();
  // An active route to a planet of an empire not at war with this one runs
  // through the sector (15 x 15 tiles).
  bool IsTradeRouteInSector(LONG sectorCol, LONG sectorRow) const;
  // One route's income this turn for its owner (stored as its last income).
  LONG RouteIncome(CTradeRoute* route);
  // Own active routes only, with the law 7 cut, without the laws' and the
  // Corruption's multipliers; stored in m_OwnTradeIncome.
  LONG CalcOwnTradeIncome();
  // Own routes with an income to the slot's planets; stored.
  LONG CalcTradeIncomeTo(LONG slot);
  // CalcTradeIncomeTo plus the slot's routes with an income to this
  // empire's planets (valued for their owner); stored.
  LONG CalcTradeIncomeWith(LONG slot);
  // Every other living empire's routes with an income to this empire's
  // planets; stored.
  LONG CalcTradeIncomeFromOthers();
  // CalcTradeIncome in percent of every empire's.
  LONG GetTradeIncomeShare();
  LONG m_OwnTradeIncome = 0;
  LONG m_TradeIncomeTo = 0;
  LONG m_TradeIncomeWith = 0;
  LONG m_TradeIncomeFromOthers = 0;

  // Whether the senate lets the empire trade (a no-trade ruling clears it).
  bool HasTradePermission() const { return m_TradeAllowed != 0; }
  LONG m_TradeAllowed = 1;

  LONG m_TradeEmbargo[NUM_CIV_SLOTS] = {};
  // The empire's blockade setting (read with the galaxy's blockade rule).
  LONG m_Blockade = 0;

  CTradeRoute* GetTradeRoute(int slot) const;

  LONG m_NumTradeRoutes = 0;
  // 1 while a member of the Rovere Zavozuz.
  LONG m_RZMember = 1;

  // The trade routes' income (trade_route.cpp): the own routes' and the
  // other empires' routes to this empire's planets, cut by law 7, doubled
  // by law 35 and tripled by the Corruption; stored in m_TradeIncome.
  LONG CalcTradeIncome();

 private:
  friend class CivRecords;
  friend class CivSaveRecord;
  friend class CivilizationState;
  explicit CivTradeRoutes(classCivilization& civ);
  ~CivTradeRoutes();

  std::unique_ptr<CTradeRoute[]> m_TradeRoutes;  // NUM_TRADE_ROUTE_SLOTS records
};
