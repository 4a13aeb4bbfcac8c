// The small hand-built galaxy of the trade tests: the local player in
// slot 0, the partner in slot 1 and a third empire in slot 2, and a deal
// between the first two.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "data/tech.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/trade_deal.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_techs.h"
#include "tests/game/test_ships.h"
#include "tests/support/local_player_scope.h"

namespace tradedealtest {

constexpr LONG kLocal = 0;
constexpr LONG kPartner = 1;
constexpr LONG kThird = 2;

using qvtest::LocalPlayerScope;

// Three major empires at peace (level 5) with equal might, a technology
// table, and a deal between the first two in ordinary negotiation.
class TradeWorld {
 public:
  TradeWorld() {
    Tech("Base", 10);
    Tech("Alliances", 100);
    for (LONG slot : {kLocal, kPartner, kThird}) {
      classCivilization* civ = m_ships.World().AddEmpire(slot);
      civ->Banner().m_CivType = CIV_TYPE_MAJOR;
      civ->Statistics().m_MilitaryMight = 100;
      civ->Race().m_IntelligenceRating = 50;
    }
    for (LONG a : {kLocal, kPartner, kThird})
      for (LONG b : {kLocal, kPartner, kThird})
        if (a != b) Civ(a)->Relations().SetRelation(static_cast<ULONG>(b), 5);
    deal.localSlot = kLocal;
    deal.partnerSlot = kPartner;
    deal.state = TRADE_STATE_NEGOTIATION;
    Galaxy().Calendar().SetTurnNumber(200);
  }

  classGalaxy& Galaxy() { return m_ships.Galaxy(); }
  qvtest::ShipWorld& Ships() { return m_ships; }
  classCivilization* Civ(LONG slot) { return Galaxy().GetCivilization(static_cast<ULONG>(slot)); }
  classCivilization* H() { return Civ(kLocal); }
  classCivilization* P() { return Civ(kPartner); }

  // A technology of that data cost in the category; the empires' tables
  // follow the galaxy's.
  classTech* Tech(const char* id, DWORD cost, const char* category = "Science", LONG aiValue = 3,
                  const char* required = nullptr) {
    classTech* tech = Galaxy().Techs().GetOrCreateTech(id);
    tech->m_Cost = cost;
    tech->m_Category = category;
    tech->m_AIValue = aiValue;
    tech->m_DisplayName = id;
    if (required != nullptr) tech->m_Requirements[0] = Galaxy().Techs().FindTechId(required);
    tech->m_Resolved = 1;
    for (LONG slot : {kLocal, kPartner, kThird}) {
      classCivilization* civ = Civ(slot);
      if (civ == nullptr) continue;
      const std::vector<LONG> known = civ->Research().m_TechPoints;  // what it knew stays known
      civ->Research().ResetResearchForGalaxy();
      std::copy_n(known.begin(), std::min(known.size(), civ->Research().m_TechPoints.size()),
                  civ->Research().m_TechPoints.begin());
    }
    return tech;
  }
  void Know(LONG slot, const classTech* tech) {
    Civ(slot)->Research().m_TechPoints[static_cast<size_t>(tech->m_Id)] = -1;
  }

  void Give(LONG slot, TradeItemKind kind, LONG id, LONG amount = 1) {
    TradeItem row;
    row.kind = kind;
    row.id = id;
    row.amount = amount;
    row.key = static_cast<DWORD>(id);
    deal.OfferOf(slot).push_back(row);
  }
  void GiveTreaty(LONG slot, LONG item, LONG keySlot) {
    TradeItem row;
    row.kind = TRADE_ITEM_TREATY;
    row.id = item;
    row.key = MakeTreatyKey(item, keySlot);
    deal.OfferOf(slot).push_back(row);
  }

  LocalPlayerScope local{kLocal};
  qvtest::ShipWorld m_ships;
  TradeDeal deal;
};

struct Outcome {
  TradeOfferVerdict verdict;
  DWORD gain;
  DWORD cost;
  LONGLONG difference;
};

inline Outcome Evaluate(TradeDeal& deal, DWORD gainIn = 0, DWORD costIn = 0) {
  Outcome out{};
  out.gain = gainIn;
  out.cost = costIn;
  out.verdict = EvaluateOffer(deal, &out.difference, &out.gain, &out.cost);
  return out;
}

}  // namespace tradedealtest
