// Where an AI constructor builds which starbase, or which own starbase it
// upgrades (slot 54), by personality, and the colony and star finders the
// choice uses. Each personality's rules are a table of differences from
// the General one.
//
// Threads: the AI worker inside the military phase under the game-state
// lock. Draws come from the round's crt_rand stream, in the order below.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ai/ai_civilization.h"
#include "ai/ai_military.h"
#include "ai/ai_ship_helpers.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

// A threshold on u and what passing it does to the upgrade score.
struct UpgradeStep {
  // The comparison is strict, so a u equal to the threshold does not pass. The negative form is
  // honoured by the loop over upgradeFactors only; MinorRules uses it for a factor of 1.5 that
  // does not depend on u.
  float above;  // applies when u > above (negative: always)
  float times;  // 1 for an addition
  // In upgradeFactors a nonzero plus wins and times is ignored, so one step either adds or
  // multiplies. The noFreeResource loop reads plus alone.
  LONG plus;
};

enum class StarBonus { None, Culture, Economic };

// The tables below fill this struct by position. A field added, removed or moved here must be
// changed at the same place in all five tables, or the later values shift to the wrong fields,
// often without a compile error because most are plain numbers.
struct SiteRules {
  bool fewResources;         // only the first min(2 x sectors across, 30) resources
  bool distanceAdds;         // + 200 / 50 / 20 for b below 20 / 40 / 100
  // The limits nest, so the factors multiply up: a distance of 10 misses the first but takes the
  // other four, and a distance below 8 takes all five.
  float distanceFactors[5];  // for b below 8, 12, 20, 40, 60
  float weakResourceFactor;  // when the enemies outweigh this empire
  bool noResourceMeansZero;  // R is 0 when no resource was found
  LONG economicDraw;         // B
  LONG economicBonusDraw;    // + a draw when p1's sector has no own starbase (0: none)
  LONG economicFewBonus;     // + this when p1's sector has fewer than 2 (0: none)
  StarBonus starBonus;       // when a draw mod 10 is 1
  LONG starBonusDraw;
  // The limit is a draw from 0 to cultureLimitDraw - 1 plus the base: 1 to 10 for the General
  // rules (10, 1), 3 to 7 for Vorkash (5, 3).
  LONG cultureLimitDraw, cultureLimitBase;  // c1's range limit
  LONG cultureDraw;                         // C from c1
  LONG cultureOutsideDraw;                  // C bonus from c2
  bool skipEnemies;                         // c1 and c2 skip empires at war
  // The turn must be greater than this value, so Vorkash's 100 lets the military score start on
  // turn 101.
  LONG militaryFirstTurn;                   // A only after this turn (0: always)
  LONG militaryDraw;                        // A
  LONG militaryFewBonusDraw;                // + a draw when p0's sector has fewer than 2 (0: none)
  float upgradeStart;                       // U only when u is above
  LONG upgradeDraw;                         // U's base
  std::vector<UpgradeStep> noFreeResource;  // U's additions without free resources
  std::vector<UpgradeStep> upgradeFactors;
  enum { Times10, SetTo10, Unchanged } richResource;  // U when R > 100
  // The search reaches this many tiles to each side of the economic site, which is the star
  // instead of p1 when the economic star bonus was given.
  LONG economicSquare;                                // type 1: a free tile within this of p1
};

const SiteRules& GeneralRules() {
  // Built once, on the first call, and shared by reference afterwards, so the vectors are not
  // rebuilt for each constructor. The same holds for the other four tables.
  static const SiteRules rules{false,
                               true,
                               {2.0f, 1.5f, 1.25f, 1.1f, 1.05f},
                               0.2f,
                               false,
                               100,
                               0,
                               0,
                               StarBonus::None,
                               0,
                               10,
                               1,
                               100,
                               100,
                               true,
                               0,
                               100,
                               0,
                               0.3f,
                               150,
                               {{1.0f, 1.0f, 100}, {2.0f, 1.0f, 200}},
                               {{2.0f, 2.0f, 0}, {3.0f, 1.0f, 100}, {4.0f, 1.5f, 0}, {5.0f, 1.5f, 0}},
                               SiteRules::Times10,
                               6};
  return rules;
}

const SiteRules& VorkashRules() {
  // The large distance factors let a near resource swamp the other scores: below 8 tiles they
  // multiply to more than 10000. Such an R also passes 100, and SetTo10 then pins U to 10, so this
  // personality builds at the resource and does not upgrade.
  static const SiteRules rules{false,
                               true,
                               {12.0f, 10.5f, 8.25f, 5.1f, 2.05f},
                               0.5f,
                               true,
                               100,
                               600,
                               0,
                               StarBonus::Culture,
                               650,
                               5,
                               3,
                               50,
                               100,
                               true,
                               100,
                               350,
                               300,
                               0.2f,
                               100,
                               {{0.5f, 1.0f, 100}, {1.0f, 1.0f, 100}, {2.0f, 1.0f, 200}, {3.0f, 1.0f, 400}},
                               {{1.5f, 2.0f, 0}, {3.0f, 1.0f, 100}, {4.0f, 1.5f, 0}, {6.0f, 1.5f, 0}},
                               SiteRules::SetTo10,
                               6};
  return rules;
}

const SiteRules& DiplomatRules() {
  // The flat 300 gives B at least 300 whenever p1's sector has fewer than two own starbases, so
  // economic sites usually lead here. The low upgrade thresholds work the other way: a u above 2
  // already takes all four upgrade steps.
  static const SiteRules rules{false,
                               true,
                               {10.0f, 5.5f, 4.25f, 2.1f, 1.05f},
                               0.1f,
                               false,
                               450,
                               0,
                               300,
                               StarBonus::Economic,
                               650,
                               6,
                               4,
                               350,
                               250,
                               true,
                               0,
                               150,
                               0,
                               0.2f,
                               150,
                               {{0.25f, 1.0f, 100}, {0.5f, 1.0f, 200}, {1.0f, 1.0f, 300}},
                               {{0.5f, 2.0f, 0}, {0.8f, 1.0f, 100}, {1.0f, 1.5f, 0}, {2.0f, 1.5f, 0}},
                               SiteRules::Times10,
                               4};
  return rules;
}

const SiteRules& CrazyRules() {
  // With a cultureDraw of 20, a foreign colony in range adds at most 19 to C. Culture wins here
  // mainly through an own colony abroad (up to 299) or the star bonus (up to 449).
  static const SiteRules rules{false,
                               true,
                               {4.0f, 2.5f, 2.25f, 1.1f, 1.05f},
                               0.2f,
                               false,
                               250,
                               0,
                               0,
                               StarBonus::Culture,
                               450,
                               16,
                               1,
                               20,
                               300,
                               true,
                               0,
                               150,
                               0,
                               0.2f,
                               150,
                               {{1.0f, 1.0f, 100}, {2.0f, 1.0f, 400}},
                               {{2.0f, 2.0f, 0}, {3.0f, 1.0f, 100}, {4.0f, 1.5f, 0}, {5.0f, 1.5f, 0}},
                               SiteRules::Times10,
                               6};
  return rules;
}

const SiteRules& MinorRules() {
  // Without distanceAdds, R starts from the bare draw of 0 to 119 and grows by the distance
  // factors alone. This is also the one table that keeps empires at war among the culture targets
  // and leaves U alone when R is high.
  static const SiteRules rules{true,
                               false,
                               {2.0f, 1.5f, 1.25f, 1.1f, 1.05f},
                               0.2f,
                               false,
                               100,
                               0,
                               0,
                               StarBonus::None,
                               0,
                               16,
                               1,
                               100,
                               100,
                               false,
                               0,
                               100,
                               0,
                               0.25f,
                               100,
                               {{0.5f, 1.0f, 100}, {1.0f, 1.0f, 100}},
                               {{0.33f, 2.0f, 0}, {3.0f, 1.0f, 100}, {-1.0f, 1.5f, 0}, {2.0f, 1.5f, 0}},
                               SiteRules::Unchanged,
                               6};
  return rules;
}

// Scores are unsigned integers: a product with a fraction truncates.
DWORD Times(DWORD score, float factor) { return static_cast<DWORD>(static_cast<float>(score) * factor); }
// Gives 0 to n - 1. For n of zero or less it returns 0 without calling crt_rand, so a rule
// switched off by 0 does not move the random stream.
DWORD Draw(LONG n) { return n > 0 ? static_cast<DWORD>(crt_rand() % n) : 0; }

// The nearest unowned resource in the ship's supply range; b its distance.
classResource* NearestFreeResource(classStarShip* ship, const SiteRules& rules, LONG& b) {
  LONG count = g_pGalaxy->Objects().GetResourceCount();
  // The cut is by index, not by distance: 10 sectors across look at the first 20 resources, 15 or
  // more at the first 30. A nearer resource further down the list is not seen.
  if (rules.fewResources)
    count = std::min<LONG>(count, std::min<LONG>(2 * g_pGalaxy->Settings().GetSectorsAcross(), 30));
  classResource* best = nullptr;
  // Stays at the maximum when nothing is found, so the caller may use b only together with a
  // non-null result.
  b = std::numeric_limits<LONG>::max();
  for (LONG i = 0; i < count; ++i) {
    classResource* resource = g_pGalaxy->Objects().GetResource(i);
    if (resource == nullptr || resource->GetOwner() != -1 || resource->IsRemoved()) continue;
    const LONG d = aiship::Tiles(ship, resource);
    // The distance is compared first, so the supply range is tested just for resources that would
    // become the new best. On equal distance the lower index stays.
    if (d >= b || !ship->IsPointInRange(resource->GetPosition().x, resource->GetPosition().y, false))
      continue;
    best = resource;
    b = d;
  }
  return best;
}

// Four building scores (A military, B economic, C culture, R resource) compete with the upgrade
// score U. Returns 1 after writing the starbase kind and destination tile to the ship, and 0 when
// there is no choice this turn. The calls that draw random numbers must keep their order: moving
// one changes the results of the later ones in the same stream.
LONG ChooseSite(classCivilization& civ, classStarShip* ship, const SiteRules& rules) {
  if (ship->HasOrders() || ship->IsStarbase()) return 0;
  CSectorMapper* mapper = g_pSectorMapper;
  if (mapper == nullptr) return 0;
  const bool weaker = civ.AI().m_EnemyMight > civ.Statistics().m_MilitaryMight;
  // Works on both sides: with free resources R is scored at all, and without them U gets the
  // noFreeResource additions instead.
  const bool freeResources = civ.AI().m_AICensus.freeResources != 0;

  // 2: the resource score.
  DWORD R = 0;
  classResource* resource = nullptr;
  if (freeResources) {
    R = Draw(120);
    LONG b = 0;
    resource = NearestFreeResource(ship, rules, b);
    if (resource != nullptr) {
      if (rules.distanceAdds) {
        // The additions stack, so a distance of 15 gets 270 and one of 30 gets 70.
        if (b < 20) R += 200;
        if (b < 40) R += 50;
        if (b < 100) R += 20;
      }
      // Applied one after another, truncating each time. General rules, b = 30, draw 30: R is 30 +
      // 70 = 100, then 110 by the factor for 40, then 115 by the one for 60 (115.5 cut).
      const LONG limits[5] = {8, 12, 20, 40, 60};
      for (int i = 0; i < 5; ++i)
        if (b < limits[i]) R = Times(R, rules.distanceFactors[i]);
    } else if (rules.noResourceMeansZero) {
      // Under the other rules the bare draw stays in R although no resource was found. It can then
      // still win step 7, which the null check in the resource case answers with 0.
      R = 0;
    }
    if (weaker) R = Times(R, rules.weakResourceFactor);
  }

  // 3: the economic score around an own planet of the first five ranks.
  DWORD B = 0;
  // Ranks start at 1, hence the + 1 on a draw of 0 to 4.
  classPlanet* p1 = civ.Planets().GetPlanetByRank(static_cast<LONG>(Draw(5)) + 1);
  const QVObject* economicSite = p1;
  if (p1 != nullptr) {
    const LONG bases = civ.Planets().CountStarbasesInSector(p1->GetSectorKey());
    // Four own starbases fill a sector: B stays 0 unless the star bonus raises it and moves the
    // site to the star.
    if (bases < 4) {
      B = Draw(rules.economicDraw);
      if (rules.economicBonusDraw > 0 && bases == 0) B += Draw(rules.economicBonusDraw);
      if (rules.economicFewBonus > 0 && bases < 2) B += static_cast<DWORD>(rules.economicFewBonus);
    }
  }

  // 4: the culture score near a foreign colony or an own colony abroad.
  DWORD C = 0;
  const LONG limit = static_cast<LONG>(Draw(rules.cultureLimitDraw)) + rules.cultureLimitBase;
  classColony* c1 = FindForeignColonyInRange(civ, limit, rules.skipEnemies);
  classPlanet* c1Planet = c1 != nullptr ? c1->GetPlanet() : nullptr;
  // FindForeignColonyInRange measures for the empire, not for this ship, so the ship's own supply
  // range is tested again before C gets its draw.
  if (c1Planet != nullptr &&
      ship->IsPointInRange(c1Planet->GetPosition().x, c1Planet->GetPosition().y, false))
    C = Draw(rules.cultureDraw);
  const QVObject* cultureSite = c1Planet;
  bool outsideCounted = false;
  classColony* c2 = FindColonyOutsideOwnZone(civ, rules.skipEnemies);
  if (classPlanet* c2Planet = c2 != nullptr ? c2->GetPlanet() : nullptr) {
    if (aiship::Tiles(ship, c2Planet) < 22.5f &&
        civ.Planets().CountStarbasesInSector(c2Planet->GetSectorKey()) < 3) {
      // This adds to what c1 already gave, but the site moves to c2: both colonies strengthen the
      // culture score, and just the second is built at.
      C += Draw(rules.cultureOutsideDraw);
      cultureSite = c2Planet;
      outsideCounted = true;
    }
  }

  // 5: the military score near a random own planet.
  DWORD A = 0;
  // Picked before the turn check, so the planet draw happens even while the military score is held
  // at 0.
  classPlanet* p0 = civ.Planets().GetRandomPlanet();
  if (p0 != nullptr && g_pGalaxy->Calendar().GetTurnNumber() > rules.militaryFirstTurn) {
    const LONG bases = civ.Planets().CountStarbasesInSector(p0->GetSectorKey());
    if (bases < 3) {
      A = Draw(rules.militaryDraw);
      if (rules.militaryFewBonusDraw > 0 && bases < 2) A += Draw(rules.militaryFewBonusDraw);
    }
  }

  // The star bonus: a star at the edge of the ship's range without an own
  // starbase in its sector.
  if (rules.starBonus != StarBonus::None && crt_rand() % 10 == 1) {
    // The star's draw is added to C or B, and the star replaces the site found before, so a win
    // that rests partly on the earlier colony or planet still builds at the star.
    classStar* s = FindStarInRangeBand(civ, ship->GetRange());
    if (s != nullptr && civ.Planets().CountStarbasesInSector(s->GetSectorKey()) == 0) {
      if (rules.starBonus == StarBonus::Culture) {
        C += Draw(rules.starBonusDraw);
        cultureSite = s;
        outsideCounted = true;
      } else {
        B += Draw(rules.starBonusDraw);
        economicSite = s;
      }
    }
  }

  // 6: the upgrade score.
  DWORD U = 0;
  // The + 1 below avoids a division by zero for an empire without starbases. 11 possible modules
  // and 3 starbases give 12 / 4 = 3; nothing at all gives 1, which is above every table's
  // upgradeStart.
  const float u = static_cast<float>(civ.Statistics().m_NumModulesPossible + 1) /
                  static_cast<float>(civ.Statistics().GetNumStarbases(-1) + 1);
  if (u > rules.upgradeStart) {
    U = Draw(rules.upgradeDraw);
    if (!freeResources)
      for (const UpgradeStep& step : rules.noFreeResource)
        if (u > step.above) U += static_cast<DWORD>(step.plus);
    // The order of the steps matters because additions and factors mix. General rules, u = 4.5,
    // base 40: times 2 is 80, plus 100 is 180, times 1.5 is 270.
    for (const UpgradeStep& step : rules.upgradeFactors)
      if (step.above < 0.0f || u > step.above)
        U = step.plus != 0 ? U + static_cast<DWORD>(step.plus) : Times(U, step.times);
    // The same weakness that cuts R doubles U, so an outweighed empire leans towards strengthening
    // the starbases it has.
    if (weaker) U *= 2;
    // R is compared after the cut for a weaker empire. General rules: an R of 400 falls to 80
    // there and no longer triggers the tenfold U.
    if (R > 100) {
      if (rules.richResource == SiteRules::Times10) U *= 10;
      if (rules.richResource == SiteRules::SetTo10) U = 10;
    }
  }

  // 7: the best building score, the earlier type on ties.
  LONG type = STARBASE_TYPE_MILITARY;
  DWORD best = A;
  // The order must match the STARBASE_TYPE values 1 to 3, because the index t becomes the type
  // used in the switch below.
  const DWORD others[3] = {B, C, R};
  for (LONG t = 1; t <= 3; ++t)
    if (others[t - 1] > best) {
      best = others[t - 1];
      type = t;
    }

  // 8: upgrading wins ties.
  if (best <= U) {
    // With all scores at 0 the test 0 <= 0 also leads here, so a new site is chosen only for a
    // positive score. When no starbase qualifies the answer is 0; there is no fall back to the
    // best building type.
    classStarShip* starbase = ChooseStarbaseToUpgrade(civ);
    if (starbase == nullptr) return 0;
    ship->m_lStarbaseKind = starbase->GetStarbase()->m_lType;
    ship->m_lDestTileX = starbase->GetTileX();
    ship->m_lDestTileY = starbase->GetTileY();
    return 1;
  }

  // 9: the site of the winning type.
  ship->m_lStarbaseKind = static_cast<LONG>(Draw(4));
  LONG col = -1;
  LONG row = -1;
  switch (type) {
    case STARBASE_TYPE_ECONOMIC: {
      // Drops a resource left from an earlier choice, since an economic starbase is not tied to
      // one.
      ship->m_pTargetExtra = nullptr;
      const LONG square = rules.economicSquare;
      if (economicSite == nullptr) return 0;
      const LONG x = economicSite->GetTileX();
      const LONG y = economicSite->GetTileY();
      // A failed search gives no site this turn: the tile stays unset and
      // the constructor is asked again next turn.
      if (!mapper->PickRandomFreeTileInRect(col, row, x - square, y - square, x + square, y + square)) {
        ship->m_lDestTileX = -1;
        ship->m_lDestTileY = -1;
        return 0;
      }
      ship->m_lStarbaseKind = STARBASE_TYPE_ECONOMIC;
      break;
    }
    case STARBASE_TYPE_RESOURCE:
      // Reached when R won on its bare draw while no free resource was in the ship's range.
      if (resource == nullptr) return 0;
      ship->m_lStarbaseKind = STARBASE_TYPE_RESOURCE;
      ship->m_pTargetExtra = resource;
      col = resource->GetTileX();
      row = resource->GetTileY();
      break;
    case STARBASE_TYPE_CULTURE: {
      if (cultureSite == nullptr) return 0;
      const bool found = mapper->GetRandomFreeTile(col, row, cultureSite->GetSectorKey());
      // When c2 or the star supplied the site, a sector without a free tile ends the choice for
      // this turn.
      if (!found && outsideCounted) return 0;
      if (found) ship->m_lStarbaseKind = STARBASE_TYPE_CULTURE;
      break;
    }
    default: {
      // An empire without planets has no site to guard.
      if (p0 == nullptr) return 0;
      if (mapper->GetRandomFreeTile(col, row, p0->GetSectorKey()))
        ship->m_lStarbaseKind = STARBASE_TYPE_MILITARY;
      break;
    }
  }
  ship->m_lDestTileX = col;
  ship->m_lDestTileY = row;
  return 1;
}

}  // namespace

LONG CivAI::ChooseStarbaseSite(classStarShip* ship) {
  return ChooseSite(Civ(), ship, GeneralRules());
}
LONG classAICivilization_Vorkash::ChooseStarbaseSite(classStarShip* ship) {
  return ChooseSite(*this, ship, VorkashRules());
}
LONG classAICivilization_Diplomat::ChooseStarbaseSite(classStarShip* ship) {
  return ChooseSite(*this, ship, DiplomatRules());
}
LONG classAICivilization_Crazy::ChooseStarbaseSite(classStarShip* ship) {
  return ChooseSite(*this, ship, CrazyRules());
}
// Shares its table with classAICivilization_MinorRace below, so a change to MinorRules affects
// both.
LONG classAICivilization_MorVane::ChooseStarbaseSite(classStarShip* ship) {
  return ChooseSite(*this, ship, MinorRules());
}
LONG classAICivilization_MinorRace::ChooseStarbaseSite(classStarShip* ship) {
  return ChooseSite(*this, ship, MinorRules());
}

// ---- The finders

classStarShip* ChooseStarbaseToUpgrade(classCivilization& civ) {
  const LONG self = civ.m_PlayerID;
  CSectorMapper* mapper = g_pSectorMapper;
  classStarShip* best = nullptr;
  DWORD bestScore = 0;
  // A return inside the lambda skips just the current ship. Each starbase that still has modules
  // available uses one draw, so the number of draws depends on how many there are.
  ForEachShipInGalaxy([&](classStarShip* ship) {
    if (ship->GetOwner() != self || ship->IsRemoved() || !ship->IsStarbase()) return;
    const classStarbase* starbase = ship->GetStarbase();
    const LONG available = starbase->CountAvailableModules(false);
    if (available < 1) return;
    // A draw of 0 stays 0 through the factors below and cannot beat bestScore, which starts at 0.
    // The result can therefore be null even though a starbase has modules available.
    DWORD m = Draw(100);
    // The sector comes from the destination tile when one is set, otherwise from the current tile.
    // The distance further down uses the current tile in both cases.
    const LONG col = ship->m_lDestTileX >= 0 ? ship->m_lDestTileX : ship->GetTileX();
    const LONG row = ship->m_lDestTileY >= 0 ? ship->m_lDestTileY : ship->GetTileY();
    const LONG sx = col / TILES_PER_SECTOR;
    const LONG sy = row / TILES_PER_SECTOR;
    // Without a sector mapper this stays false and the starbase merely misses that doubling.
    bool ownPlanet = false;
    if (mapper != nullptr)
      aiship::ForEachPlanetInSector(mapper->GetSectorKey(sx, sy), [&](classPlanet* planet) {
        ownPlanet = planet->GetOwner() == self;
        return ownPlanet;
      });
    const bool route = civ.TradeRoutes().IsTradeRouteInSector(sx, sy);
    const DWORD distance = g_pGalaxy->Map().GetDistanceToNearestPlanetOfCiv(
        static_cast<ULONG>(self), ship->GetTileX(), ship->GetTileY(), TILE_METRIC_MAX);
    const LONG type = starbase->m_lType;
    // The factors stack. A resource starbase with an own planet in its sector, 3 tiles from the
    // nearest one and with 12 modules available, turns a draw of 50 into 100, 200, 400 and finally
    // 800.
    if (ownPlanet) m *= 2;
    if (type == STARBASE_TYPE_RESOURCE) m *= 2;
    if (type == STARBASE_TYPE_ECONOMIC && route) m *= 2;
    if (distance < 7 && type != STARBASE_TYPE_CULTURE) m *= 2;
    // Rules out a culture starbase more than 15 tiles from the empire's planets, and the next line
    // does the same for an economic one without a trade route. The later factors cannot lift a 0.
    if (type == STARBASE_TYPE_CULTURE && distance > 15) m = 0;
    if (type == STARBASE_TYPE_ECONOMIC && distance > 15 && !route) m = 0;
    // More than 20 modules also pass the next test, which makes the factor 8 in total.
    if (available > 20) m *= 4;
    if (available > 10) m *= 2;
    if (m > bestScore) {
      best = ship;
      bestScore = m;
    }
  });
  return best;
}

classColony* FindColonyOutsideOwnZone(classCivilization& civ, bool skipEnemies) {
  const LONG self = civ.m_PlayerID;
  classColony* best = nullptr;
  LONG bestDraw = -1;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i) {
    classColony* colony = g_pGalaxy->Objects().GetColony(i);
    classPlanet* planet = colony != nullptr ? colony->GetPlanet() : nullptr;
    if (planet == nullptr || colony->GetOwner() != self) continue;
    const LONG zone = g_pGalaxy->Map().GetZOCOwner(planet->GetTileX(), planet->GetTileY());
    // An own colony counts as abroad when the zone of control at its planet is not this empire's.
    // The war check below therefore looks at the zone's owner, not the colony's.
    if (zone == self) continue;
    if (skipEnemies && aiship::AtWar(civ, zone)) continue;
    // The highest draw wins, which picks among the candidates at random without counting them
    // first. Equal draws keep the earlier colony.
    const LONG draw = crt_rand() % 1000;
    if (draw > bestDraw) {
      best = colony;
      bestDraw = draw;
    }
  }
  // The winning draw must be at least 501, so a single candidate is returned about half the time,
  // and more candidates raise the chance. Without candidates bestDraw is still -1 and the result
  // is null.
  return bestDraw >= 501 ? best : nullptr;
}

classColony* FindForeignColonyInRange(classCivilization& civ, LONG limit, bool skipEnemies) {
  const LONG self = civ.m_PlayerID;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i) {
    classColony* colony = g_pGalaxy->Objects().GetColony(i);
    classPlanet* planet = colony != nullptr ? colony->GetPlanet() : nullptr;
    if (planet == nullptr) continue;
    const LONG owner = colony->GetOwner();
    if (owner == self || !IsCivSlotOf(owner)) continue;
    if (skipEnemies && aiship::AtWar(civ, owner)) continue;
    const float d =
        g_pGalaxy->Map().GetRangeDistance(static_cast<ULONG>(self), planet->GetTileX(), planet->GetTileY());
    // Returns the first match in planet order, not the nearest, and uses no random draw. The
    // distance must be strictly below the limit.
    if (d < static_cast<float>(limit)) return colony;
  }
  return nullptr;
}

classStar* FindStarInRangeBand(classCivilization& civ, LONG limit) {
  const float high = static_cast<float>(limit);
  for (LONG i = 0; i < g_pGalaxy->Objects().GetStarCount(); ++i) {
    classStar* star = g_pGalaxy->Objects().GetStar(i);
    if (star == nullptr) continue;
    const float d = g_pGalaxy->Map().GetRangeDistance(static_cast<ULONG>(civ.m_PlayerID), star->GetTileX(),
                                                      star->GetTileY());
    // Both ends are exclusive: a limit of 20 accepts distances between 14 and 20, and a limit of 0
    // accepts none. The first such star by index is taken.
    if (0.7f * high < d && d < high) return star;
  }
  return nullptr;
}
