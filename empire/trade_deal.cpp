// The partner's valuation of a trade deal, the lists of what each side may
// give, the starbase rule and the amount search.
#include "empire/trade_deal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/empire_records.h"
#include "data/game_types.h"
#include "data/planet_improvement.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_contact.h"
#include "empire/civilization_defeat.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "empire/civilization_treaties.h"
#include "empire/empire_walks.h"
#include "empire/power_rating.h"
#include "empire/treaty.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/sector_mapper.h"
#include "objects/asteroid_field.h"
#include "objects/object_types.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/format.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

// The rules' helpers live in a named namespace of their own: the game model
// builds in batches of files, where helpers of an unnamed namespace would
// meet those of the other files.
namespace tradedeal {

using Value = ULONGLONG;

// The unique improvement whose owner impresses its trade partners.
constexpr const char kExhibitionWonder[] = "GrandExhibition";
constexpr const char kAbilityFactor[] = "F_AbilityFactor";
constexpr const char kAlliancesTech[] = "Alliances";
// The money row of the list shows the treasury held to 0..100: a treasury of 5000 shows 100, and
// one in debt shows 0.
constexpr LONG kMaxMoneyShown = 100;
// Treaty objects are coded as TRADE_TREATY_OBJECT plus a kind of 0 to 6, so a row's item is
// checked against both ends before the base is taken off again.
constexpr LONG kMaxTreatyObject = 6;
constexpr LONG kEarlyTreatyTurn = 100;
// Compared for equality with what PeekTreatyValue returns, so it works as a marker as much as a
// price. The partner's side flags the treaty as too early on it, the player's side swaps it for
// 100. A change here has to match the value the treaty code reports.
constexpr LONG kEarlyTreatyPrice = 50000;
// Holds back only the player: its list offers an attack at a ruling party support of 66 or more,
// while the partner's list has the attack row regardless.
constexpr LONG kRulingSupportForAttack = 66;

// Before the string table is loaded the entry's own name stands in for the text.
const char* Text(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : entry;
}

// The lower bound is tested before the cast: an empty slot of -1 would otherwise become a huge
// unsigned index. Callers must be ready for null.
classCivilization* CivAt(LONG slot) {
  return g_pGalaxy != nullptr && slot >= 0 && slot < NUM_CIV_SLOTS
             ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot))
             : nullptr;
}

bool Living(const classCivilization* civ) { return civ != nullptr && civ->Banner().m_Eliminated == 0; }

// Totals are kept at or below this cap so that callers can multiply first and cap afterwards, as
// in Sat(40 * t.cost), without wrapping 64 bits. A step that stores an uncapped total would break
// that for the steps after it.
Value Sat(Value v) { return std::min(v, TRADE_VALUE_MAX); }
// Both operands are capped before they are added, so a huge operand cannot wrap the sum round to a
// small one.
Value Add(Value a, Value b) { return Sat(Sat(a) + Sat(b)); }

// A real figure truncated toward zero into a total: NaN and anything below
// zero are 0, anything beyond the largest total (infinity too) is held there.
Value Real(double x) {
  // NaN needs its own test: it fails both comparisons and would reach the integer cast, which is
  // undefined for it.
  if (std::isnan(x) || x <= 0.0) return 0;
  // Tested before the cast, because casting a real too large for the integer type is undefined.
  if (x >= static_cast<double>(TRADE_VALUE_MAX)) return TRADE_VALUE_MAX;
  return static_cast<Value>(x);
}
// The fraction is dropped at each call: 7 by 0.75 gives 5, and 1 by 0.9 gives 0. Chained factors
// therefore round down step by step, and merging two of them can change a result.
Value Mul(Value v, double factor) { return Real(static_cast<double>(v) * factor); }
// An exponent above 1 may carry the result to infinity, which Real turns into the cap; a base of 0
// with a positive exponent stays 0.
Value Pow(Value v, double exponent) { return Real(std::pow(static_cast<double>(v), exponent)); }
// a x b / divisor, held at the largest total (might squared overflows 64
// bits).
Value MulDiv(Value a, Value b, Value divisor) {
  // The product is formed in 128 bits and divided before the cap is applied. With a = 300, b = 100
  // and a divisor of 50 the result is 600. A divisor of 0 counts as 1.
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b / (divisor == 0 ? 1 : divisor);
  return product > TRADE_VALUE_MAX ? TRADE_VALUE_MAX : static_cast<Value>(product);
}
// The sign is tested before the cast; a stored -1 would otherwise turn into the largest possible
// value.
Value NonNegative(LONGLONG v) { return v < 0 ? 0 : Sat(static_cast<Value>(v)); }

// A stored real used as a factor: NaN reads as neutral 1.0.
double Factor(float f) { return std::isnan(f) ? 1.0 : static_cast<double>(f); }

// Read as an unsigned 32-bit figure, so a set top bit is not spread through the upper half when it
// is widened to Value.
Value Might(const classCivilization* civ) { return static_cast<DWORD>(civ->Statistics().m_MilitaryMight); }
Value EnemyMight(const classCivilization* civ) { return static_cast<DWORD>(civ->AI().m_EnemyMight); }
LONG Intel(const classCivilization* civ) { return civ->Race().m_IntelligenceRating; }
LONG Power(const classCivilization* civ) { return GetCivPowerRating(*civ); }
// Gives a's stored relation toward b. The opposite direction is a separate record, which is why
// changes of relation in this code write both sides. Both pointers must be non-null.
DWORD Rel(const classCivilization* a, const classCivilization* b) {
  return a->Relations().GetRelation(static_cast<ULONG>(b->m_PlayerID));
}
// The size of the stamp is a turn and its sign tells who began the war: in a's record a negative
// stamp means that b did. Take the absolute value before using it as a turn.
LONG Stamp(const classCivilization* a, const classCivilization* b) {
  return a->Relations().m_WarDeclaredTurn[b->m_PlayerID];
}
// Used as a factor on the partner's cost: 1.0 is neutral and larger values make it harder to
// please.
float Viewpoint(const classCivilization* a, const classCivilization* b) {
  return a->AI().m_Grievance[b->m_PlayerID];
}
// How many wars the empire started that ended an empire.
LONG Aggressor(const classCivilization* civ) { return civ->Statistics().m_CivsDestroyed; }
LONG Turn() { return g_pGalaxy != nullptr ? g_pGalaxy->Calendar().GetTurnNumber() : 0; }

// Turns since the last war of the pair began or ended; a stamp later than
// the turn (a damaged record) counts as this turn, so no divisor is 0.
Value TurnsSince(const classCivilization* a, const classCivilization* b) {
  // The sign is stripped in 64 bits, where even the lowest LONG has a positive counterpart. On
  // turn 50 a stamp of -40 gives 10 turns, just as 40 does.
  const LONGLONG d = static_cast<LONGLONG>(Turn()) - std::llabs(static_cast<LONGLONG>(Stamp(a, b)));
  return d < 0 ? 0 : static_cast<Value>(d);
}

classTech* TechAt(LONG id) { return g_pGalaxy != nullptr ? g_pGalaxy->Techs().GetTech(id) : nullptr; }
Value TechCost(const classTech* tech) { return NonNegative(tech->GetResearchCost()); }

// Ownership is checked at the time of use, not when the row was added, so a planet lost since then
// reads as null and its row is worth nothing.
classPlanet* PlanetOf(LONG id, LONG owner) {
  classPlanet* planet = g_pGalaxy != nullptr ? g_pGalaxy->Objects().GetPlanet(id) : nullptr;
  return planet != nullptr && planet->GetOwner() == owner ? planet : nullptr;
}

// A removed ship can still be found by its id, so removal is tested along with the owner.
classStarShip* ShipOf(LONG id, LONG owner) {
  classStarShip* ship = g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindShipById(id) : nullptr;
  return ship != nullptr && !ship->IsRemoved() && ship->GetOwner() == owner ? ship : nullptr;
}

// The improvement's factor when the empire owns the finished exhibition on
// a planet; a factor that is no number counts as none.
bool ExhibitionFactor(const classCivilization* civ, double& w) {
  // The factor is written only when true is returned, which lets the evaluation ask about the
  // partner and then the player with the same variable.
  IPlanetImprovement* wonder = civ->Improvements().GetOwnedWonder(kExhibitionWonder);
  if (wonder == nullptr || wonder->GetSurface() == nullptr || !wonder->IsCompleted()) return false;
  const double factor = wonder->GetFloat(kAbilityFactor);
  // An unusable factor becomes 0 but the owner still counts as having the exhibition, so the total
  // is simply multiplied by 1.
  w = std::isfinite(factor) ? factor : 0.0;
  return true;
}

// Whether the empire may use a technology, without the promotion of
// research points that HasTech makes (nothing here may change the game).
bool AllowedFor(classCivilization* civ, const classTech& tech) {
  // A technology with no alignment that cannot be researched is allowed only to an empire that
  // knows it already. The trade list asks solely about technologies the receiver lacks, so such a
  // technology does not appear there.
  if (tech.m_Alignment == TECH_ALIGN_NONE && tech.m_Researchable == 0)
    return civ->Research().KnowsTech(tech.m_Id);
  return civ->Research().IsTechAllowed(tech.m_Id);
}

// A name that is not in the table gives a negative id and so counts as unknown, rather than being
// passed on to the research record.
bool KnowsTechNamed(const classCivilization* civ, const char* name) {
  const LONG id = g_pGalaxy != nullptr ? g_pGalaxy->Techs().FindTechId(name) : -1;
  return id >= 0 && civ->Research().KnowsTech(id);
}

// The ship pointer is usable only after true is returned; after false it may be null, removed or
// no starbase at all. The owner is not checked here.
bool IsStarbaseRow(const TradeItem& row, classStarShip*& ship) {
  if (row.kind != TRADE_ITEM_SHIP || g_pGalaxy == nullptr) return false;
  ship = g_pGalaxy->Objects().FindShipById(row.id);
  return ship != nullptr && !ship->IsRemoved() && ship->IsStarbase();
}

// The offers valued: G and C before the corrections. Returns 0, or the
// weapons verdict that ends the evaluation.
struct Totals {
  // Gain is what the player's offer brings the partner, cost is what the partner gives up. Both
  // valuing functions may add to either side, since a peace treaty has effects on both.
  Value gain = 0;
  Value cost = 0;
  // Shared by the two valuing functions so that a peace row in both offers is valued once. It also
  // tells the evaluation to leave out the surcharge for dealing during a war.
  bool peaceSeen = false;
};

// Rows are valued in the order of the offer, and several rules scale the whole running cost
// instead of the current row, so the same rows in another order can give another total. A result
// other than 0 is a weapons verdict that the caller returns at once.
LONG ValuePartnerOffer(TradeDeal& deal, classCivilization* H, classCivilization* P, Totals& t) {
  const LONG sa = H->Abilities().GetSuperAbility();
  LONG planetsSoFar = 0;
  for (const TradeItem& row : deal.partnerOffer) {
    switch (row.kind) {
      case TRADE_ITEM_MONEY:
        // Money goes through ValueOfMoney, which weighs it against the partner's treasury; a row
        // with another id costs a flat 2 per unit.
        if (row.id == TRADE_MONEY_ID)
          t.cost = Add(t.cost, ValueOfMoney(deal, row.amount, P->m_PlayerID));
        else
          t.cost = Add(t.cost, 2 * NonNegative(row.amount));
        break;
      case TRADE_ITEM_GOODS:
        if (Rel(P, H) == classCivilization::RELATION_WAR) {
          if (Power(P) > Power(H)) t.cost = Add(t.cost, 7500);
          if (Power(P) < Power(H)) t.cost = Add(t.cost, 2700);
        } else {
          t.cost = Add(t.cost, 3000);
        }
        // The division covers all that was summed so far: 7000 from earlier rows plus 3000 for
        // this good becomes 1000.
        if (sa == 0) t.cost /= 10;
        break;
      case TRADE_ITEM_TREATY: {
        const LONG item = TreatyKeyItem(row.key);
        if (item == TRADE_TREATY_PEACE && !t.peaceSeen) {
          t.peaceSeen = true;
          const Value d = TurnsSince(P, H);
          const Value mh = Might(H);
          // The added 20 makes the partner rate itself a little stronger, so at equal might it
          // takes the branch of the stronger side. It also keeps the figure above 0.
          const Value mp = Might(P) + 20;
          if (deal.state != TRADE_STATE_PEACE_OFFER) deal.flags |= TRADE_FLAG_PEACE;
          Value m = 0;
          if (mp > mh) {
            // A whole number of at least 1, since this branch needs mp above mh; the added 1
            // guards against an empire with no might. With mp = 300 and mh = 99 it is 3.
            const Value ratio = mp / (mh + 1);
            // A war less than 16 turns old costs twice the might times the ratio: 2 * 300 * 3 =
            // 1800.
            if (d < 16) t.cost = Add(t.cost, MulDiv(2 * mp, ratio, 1));
            t.gain = Add(t.gain, mh / (d + 1));
            // The running cost is taken into m because the total is assigned anew from m further
            // down; without it the earlier rows would be lost. With mp = 300, ratio 3, d = 9 and
            // only the 1800 so far, m is 1800 + 1350 + 30 = 3180.
            m = Add(Real(static_cast<double>(t.cost) +
                         1.5 * static_cast<double>(ratio) * static_cast<double>(mp)),
                    mp / (d + 1));
            // The two reductions compound: after 25 turns m falls to three quarters, after 41
            // turns to nine sixteenths.
            if (d > 24) m = Mul(m, 0.75);
            if (d > 40) m = Mul(m, 0.75);
          } else {
            // For a player at least as strong, the gain grows with the square of its might: with
            // mh = 200 and mp = 99 it is 600 * 200 / 100 = 1200.
            t.gain = Add(t.gain, MulDiv(3 * mh, mh, mp + 1));
            m = t.cost;
          }
          t.gain = Add(t.gain, mh);
          const double f = Factor(Viewpoint(P, H));
          // An assignment, not an addition: m already holds the earlier cost. Continuing the
          // example at a neutral viewpoint, 300 + 3180 + 50 gives 3530.
          t.cost = Real(static_cast<double>(mp + m + 50) * f);
          // Applies when the player started the war and the partner resents it strongly. The
          // surcharge climbs steeply with the viewpoint: at 2.0 it is 2000 * 2^3 = 16000.
          if (f > 1.8 && Stamp(P, H) < 0) {
            if (Intel(P) > 40) t.cost = Add(t.cost, 50000);
            t.cost = Real(static_cast<double>(t.cost) + 2000.0 * std::pow(f, f + 1.0));
          }
          // In the first 10 turns the cost is forty times as high, which turns the 3530 of the
          // example at d = 9 into 141200.
          if (d < 10) t.cost = Sat(40 * t.cost);
          // A player whose enemies together outweigh it has less to offer by stopping one war, so
          // the gain from peace shrinks.
          const bool outmatched = EnemyMight(H) > Might(H);
          if (outmatched) t.gain = Mul(t.gain, 0.8);
          const LONG aggr = Aggressor(H);
          // The three steps compound: a count of 3 halves the gain, 4 leaves an eighth and 5 or
          // more a thirty-second, each step rounded down.
          if (aggr > 2) t.gain = Mul(t.gain, 0.5);
          if (aggr > 3) t.gain = Mul(t.gain, 0.25);
          if (aggr > 4) t.gain = Mul(t.gain, 0.25);
          if (outmatched && aggr > 0) t.gain = Mul(t.gain, 0.5);
        } else if (item == TRADE_TREATY_ALLIANCE) {
          t.cost = Add(t.cost, Might(P) + 20);
        } else if (item == TRADE_TREATY_ATTACK) {
          const classCivilization* T = CivAt(TreatyKeySlot(row.key));
          if (!Living(T)) break;  // the empire to attack is gone: the row is worth nothing
          // The partner's might as a percentage of the target's, in whole numbers: 150 against 99
          // gives 150. The added 1 avoids dividing by 0 when the target has no might.
          Value odds = 100 * Might(P) / (Might(T) + 1);
          if (sa == 0) odds += 10;
          if (sa == 7) odds += 60;
          Value v = 0;
          // At odds below 60 percent the partner names its concern and the price is set out of
          // ordinary reach, instead of ending the evaluation.
          if (odds < 60) {
            deal.subjects.concern = "NewConcern_2";
            v = 100000;
          } else {
            // Middling odds, 60 to 149, count as none at all and so get the highest ordinary
            // price, 300 to the power 0.8, which is 95.
            if (odds < 150) odds = 0;
            // Better odds lower the price: 200 gives 100 to the power 0.8, which is 39. The floor
            // of 4 matters from odds of 296 on, because a negative base with a fractional exponent
            // would yield NaN.
            v = Real(std::pow(std::max(300.0 - static_cast<double>(odds), 4.0), 0.8));
          }
          // The strength ratio scales only the price from the odds; the 2000 is added whatever the
          // ratio is.
          t.cost = Add(t.cost,
                       Real(static_cast<double>(P->Relations().GetStrengthRatio(H)) * static_cast<double>(v) +
                            2000.0));
        } else if (item == TRADE_TREATY_MAKE_PEACE) {
          const LONG slot = TreatyKeySlot(row.key);
          const classCivilization* T = CivAt(slot);
          if (!Living(T)) break;
          const Value shareT = T->Statistics().GetMilitaryShare();
          const Value shareP = P->Statistics().GetMilitaryShare();
          if (shareT > shareP) {
            // It will not make peace with a stronger empire: the partner
            // says so at once (its reply is the conversation's).
            deal.subjects.otherCiv = slot;
            deal.state = TRADE_STATE_CANT_MAKE_PEACE;
            // The valuing goes on after the state change, so the rows that follow are still priced
            // and this large cost remains in the total.
            t.cost = Add(t.cost, 10000000);
          } else {
            // The unsigned subtraction cannot wrap, because this branch has shareP at or above
            // shareT. Shares of 30 and 20 add 1000.
            t.cost = Add(t.cost, 100 * (shareP - shareT));
          }
        } else if (item >= TRADE_TREATY_OBJECT && item <= TRADE_TREATY_OBJECT + kMaxTreatyObject) {
          // The value is asked for with the partner as the first party; the player's offer asks
          // with the two swapped. A negative answer adds nothing.
          const LONG v = PeekTreatyValue(item - TRADE_TREATY_OBJECT, P, H);
          if (Turn() < kEarlyTreatyTurn && v == kEarlyTreatyPrice) deal.subjects.treatyTooEarly = true;
          t.cost = Add(t.cost, NonNegative(v));
        }
        // Takes a tenth off the whole running cost, earlier rows included. A row whose third
        // empire is gone leaves the switch before this and brings no discount.
        if (sa == 0) t.cost = Mul(t.cost, 0.9);
        break;
      }
      case TRADE_ITEM_PLANET: {
        classPlanet* planet = PlanetOf(row.id, P->m_PlayerID);
        if (planet == nullptr) break;
        ++planetsSoFar;
        // Half the colony count is rounded down: of 6 colonies the third one offered adds the
        // 5000000, and so does each one after it. With a single colony half is 0, so the first one
        // already does.
        if (planetsSoFar >= P->Planets().m_ColonyCount / 2) t.cost = Add(t.cost, 5000000);
        // A negative population is read as 0, which keeps the base of the powers below at 1000 or
        // more.
        const double pop = static_cast<double>(std::max<LONG>(planet->GetPopulation(), 0));
        // Even an empty planet has a price: with a population of 0 this gives 2 * 1071.5 + 1000,
        // cut to 3143.
        Value v = Real(2.0 * std::pow(pop + 1000.0, 1.01) + 1000.0);
        // An empire that is not a major one asks fifty times as much for a planet.
        if (P->Banner().m_CivType != CIV_TYPE_MAJOR) v = Sat(50 * v);
        const classPlanet* capital = P->Planets().m_CapitalPlanet;
        const LONG across = g_pGalaxy->Settings().GetSectorsAcross();
        // The dear case needs a capital the partner still holds, more than 3000 people and a short
        // distance to that capital; with 10 sectors across the limit is 75 tiles. An empire
        // without its capital falls through to the cheap case.
        if (capital != nullptr && capital->GetOwner() == P->m_PlayerID && pop > 3000.0 &&
            capital->TileDistanceToObject(planet, TILE_METRIC_MAX) < 15 * across / 2) {
          // The surcharge grows with the number of planets in the offer: at a population of 3096
          // it is about 99300 for the first such planet and twice that if it is the second.
          v = Real(static_cast<double>(v) + 2.0 * planetsSoFar * std::pow(pop + 1000.0, 1.3));
          deal.subjects.planetVerdict = -1;
        } else {
          v /= 3;
          deal.subjects.planetVerdict = 1;
        }
        deal.subjects.planet = row.id;
        t.cost = Add(t.cost, v);
        // The tripling in peacetime covers the whole running cost, so with several planet rows the
        // earlier ones are tripled again.
        if (Rel(P, H) != classCivilization::RELATION_WAR) t.cost = Sat(3 * t.cost);
        if (sa == 0) t.cost /= 3;
        break;
      }
      case TRADE_ITEM_TECH: {
        classTech* tech = TechAt(row.id);
        if (tech == nullptr || !P->Research().KnowsTech(row.id)) break;
        const LONG level = tech->m_AIValue;
        // The value is 0 when another offered technology already builds on this one. The test on
        // the next line keeps it 0, since the added 55 would otherwise give it a price.
        Value v = ValueOfTech(deal, row.id, H->m_PlayerID);
        // At level 8 the root is 3, so a value of 945 becomes 3 * (945 + 55) = 3000.
        if (v != 0) v = Real(std::sqrt(static_cast<double>(level) + 1.0) * static_cast<double>(Add(v, 55)));
        const Value cost = TechCost(tech);
        const bool weapons = tech->m_Category == "Weapons";
        const DWORD rel = Rel(P, H);
        // Checked before any pricing takes effect: for a costly weapon no price persuades a
        // partner not yet allied to hand it to the leading empire. The two verdicts differ only in
        // whether the player has put something on the table.
        if (weapons && g_pGalaxy->Ratings().GetLeadingCiv() == H->m_PlayerID &&
            rel < classCivilization::RELATION_ALLIED && cost > 500 && sa != 0)
          return deal.playerOffer.empty() ? TRADE_VERDICT_WEAPON_NO_OFFER : TRADE_VERDICT_WEAPON_WITH_OFFER;
        if (weapons && cost > 500 && rel < classCivilization::RELATION_BEST_PEACE) v = Sat(5 * v);
        if (tech->m_Category == "Defenses" && cost > 500 && rel < classCivilization::RELATION_BEST_PEACE)
          v = Sat(2 * v);
        // Whole tens of the level count: 21 to 29 doubles the value, 35 triples it.
        if (level > 20) v = MulDiv(v, static_cast<Value>(level / 10), 1);
        // The cap comes before the war factor below, so a stronger partner at war can still ask as
        // much as 500000.
        if (v > 50000) v = 50000;
        if (rel == classCivilization::RELATION_WAR && Power(P) > Power(H)) v = Sat(10 * v);
        // With several such rows the last one is the subject that stays.
        if (level > 25) deal.subjects.valuableTech = row.id;
        if (rel >= classCivilization::RELATION_ALLIED) v /= 2;
        // The test above 100 keeps the unsigned subtraction from wrapping.
        if (sa == 0 && v > 100) v -= 50;
        t.cost = Add(t.cost, v);
        break;
      }
      case TRADE_ITEM_SHIP: {
        classStarShip* ship = ShipOf(row.id, P->m_PlayerID);
        if (ship == nullptr) break;
        // Attack and intelligence are both held at 0 or more; a negative base under the exponent
        // 0.8 would give NaN and wipe out the ship's price along with its cost.
        const double attack = static_cast<double>(std::max<LONG>(ship->GetAttack(-1), 0));
        // Attack 10, intelligence 32 and a cost of 50 give 10 * 16 + 500 = 660.
        Value v = Real(attack * std::pow(static_cast<double>(std::max<LONG>(Intel(P), 0)), 0.8) +
                       10.0 * static_cast<double>(NonNegative(ship->GetCost())));
        if (sa == 0) v = Mul(v, 0.8);
        t.cost = Add(t.cost, v);
        // The hundredfold price applies to the whole running cost. A ship with both abilities is
        // multiplied once, as a colonizer.
        if (ship->HasAbilityFlags(SHIP_ABILITY_COLONIZE))
          t.cost = Add(Sat(100 * t.cost), 500);
        else if (ship->HasAbilityFlags(SHIP_ABILITY_SURVEY))
          t.cost = Sat(100 * t.cost);
        if (ship->HasAbilityFlags(SHIP_ABILITY_TROOPS) && Intel(P) > 50) t.cost = Add(t.cost, 5000);
        if (ship->HasAbilityFlags(SHIP_ABILITY_TRADE) && Intel(P) > 50) t.cost = Add(t.cost, 500);
        // GetStarbase is used only once the ship is known to be a starbase. For the resource type
        // the fixed 30000 is multiplied by a hundred along with the rest.
        if (ship->IsStarbase()) {
          t.cost = Add(t.cost, 30000);
          if (ship->GetStarbase()->m_lType == STARBASE_TYPE_RESOURCE) t.cost = Sat(100 * t.cost);
        }
        bool troopsNear = false;
        // Looks for a troop ship of the player in the same sector as the offered ship, a sign that
        // the player may strike there. One is enough: more of them do not raise the cost further.
        empire_walks::ForEachLiveShip([&](const classStarShip& other) {
          troopsNear = troopsNear ||
                       (other.GetOwner() == H->m_PlayerID && other.HasAbilityFlags(SHIP_ABILITY_TROOPS) &&
                        other.GetSectorKey() == ship->GetSectorKey());
        });
        if (troopsNear) {
          t.cost = Add(t.cost, 100000);
          deal.subjects.concern = "NewConcern_3";
        }
        if (Rel(P, H) == classCivilization::RELATION_WAR) t.cost = Sat(10 * t.cost);
        break;
      }
      default:
        break;
    }
  }
  return 0;
}

// Runs after ValuePartnerOffer on the same totals, so a peace row valued there is passed over
// here. Rows naming something the player no longer has add nothing.
void ValuePlayerOffer(TradeDeal& deal, classCivilization* H, classCivilization* P, Totals& t) {
  const LONG sa = H->Abilities().GetSuperAbility();
  const bool atWar = Rel(P, H) == classCivilization::RELATION_WAR;
  for (const TradeItem& row : deal.playerOffer) {
    switch (row.kind) {
      case TRADE_ITEM_MONEY:
        if (row.id == TRADE_MONEY_ID)
          t.gain = Add(t.gain, ValueOfMoney(deal, row.amount, H->m_PlayerID));
        else if (row.amount > 1000)
          t.gain = Add(t.gain, 41);
        break;
      case TRADE_ITEM_GOODS:
        t.gain = Add(t.gain, Intel(P) > 90 ? 750 : 1500);
        if (atWar) t.gain = Add(t.gain, 1500);
        break;
      case TRADE_ITEM_TREATY: {
        const LONG item = TreatyKeyItem(row.key);
        if (item == TRADE_TREATY_PEACE) {
          if (t.peaceSeen) break;
          t.peaceSeen = true;
          // The partner rates its might a tenth higher here. With might 200 against 120 and d = 9,
          // ma is 220: the cost is 100 + 22 + 270 = 392 and the gain 12 + 120 = 132.
          const Value ma = Mul(Might(P), 1.1);
          const Value mh = Might(H);
          const Value d = TurnsSince(P, H);
          // From a viewpoint of 2.0 on, the partner sees no value in the peace itself. The row is
          // still marked as seen, so the surcharge for dealing at war is not added.
          if (Factor(Viewpoint(P, H)) < 2.0) {
            if (ma > mh) {
              // The subtraction is guarded by the branch, which has ma above mh, so it cannot
              // wrap.
              if (d < 24) t.cost = Add(t.cost, ma - mh);
              t.gain = Add(t.gain, mh / (d + 1));
              t.cost = Add(t.cost, ma / (d + 1));
            } else {
              t.gain = Add(t.gain, MulDiv(2 * mh, mh, ma + 1));
            }
            t.gain = Add(t.gain, mh);
            t.cost = Add(t.cost, ma + 50);
            // In the first 8 turns of the war the whole running cost is ten times as high.
            if (d < 8) t.cost = Sat(10 * t.cost);
          }
          if (EnemyMight(H) > Might(H)) {
            t.gain = Mul(t.gain, 0.8);
            if (Aggressor(H) > 0) t.gain = Mul(t.gain, 0.5);
          }
        } else if (item == TRADE_TREATY_ALLIANCE) {
          t.gain = Add(t.gain, Might(H));
        } else if (item == TRADE_TREATY_ATTACK) {
          const classCivilization* T = CivAt(TreatyKeySlot(row.key));
          if (!Living(T)) break;
          // The partner values the player's attack only on an empire at least as powerful as the
          // player itself.
          if (Power(T) >= Power(H)) t.gain = Add(t.gain, 1000);
        } else if (item >= TRADE_TREATY_OBJECT && item <= TRADE_TREATY_OBJECT + kMaxTreatyObject) {
          LONG v = PeekTreatyValue(item - TRADE_TREATY_OBJECT, H, P);
          // The marker price would make a too early treaty look like a fortune to the partner, so
          // it counts as 100 here.
          if (v == kEarlyTreatyPrice) v = 100;
          t.gain = Add(t.gain, NonNegative(v));
        }
        break;
      }
      case TRADE_ITEM_PLANET: {
        classPlanet* planet = PlanetOf(row.id, H->m_PlayerID);
        if (planet == nullptr) break;
        // Planets of class 1 or lower are worth nothing to the partner, whatever their population.
        const LONG q = planet->GetEffectivePlanetClass();
        if (q <= 1) break;
        const Value pop = NonNegative(planet->GetPopulation());
        // A class above 8 is worth what classes 5 to 8 are.
        Value v = 2 * (pop + 200);
        // A population of 4800 on a class 6 planet gives 2 * 5000 + 1000 = 11000, which the
        // division for peacetime brings to 2200.
        if (q >= 5) v += 1000;
        if (!atWar) {
          v /= 5;
          if (v > 5000) v = 5000;
        } else if (v > 20000) {
          v = 20000;
        }
        const DWORD distance = g_pGalaxy->Map().GetDistanceToNearestPlanetOfCiv(
            static_cast<ULONG>(P->m_PlayerID), planet->GetTileX(), planet->GetTileY(), TILE_METRIC_MAX);
        // The distance steps compound: the 2200 of a peacetime planet is 1100 beyond 15 tiles, 550
        // beyond 35 and 55 beyond 65.
        if (distance > 15) v /= 2;
        if (distance > 35) v /= 2;
        if (distance > 65) v /= 10;
        t.gain = Add(t.gain, v);
        break;
      }
      case TRADE_ITEM_TECH: {
        classTech* tech = TechAt(row.id);
        if (tech == nullptr || !H->Research().KnowsTech(row.id)) break;
        const LONG level = tech->m_AIValue;
        Value v = ValueOfTech(deal, row.id, P->m_PlayerID);
        // The exponents are lower than for the partner's own technologies, so it asks more than it
        // pays: a value of 1000 at level 0 counts as 707 + 55 = 762 here and as 1055 in its own
        // offer.
        if (v != 0)
          v = Real(std::pow(static_cast<double>(std::max<LONG>(level, 0)) + 1.0, 0.35) *
                   static_cast<double>(Add(Pow(v, 0.95), 55)));
        if (v > 5000) v = 5000;
        if (atWar) v = Mul(v, 0.75);
        if (sa == 0) v = Mul(v + 75, 1.1);
        // Placed last because it overrides everything worked out above for this level.
        if (level == 26) v = 1;
        t.gain = Add(t.gain, v);
        break;
      }
      case TRADE_ITEM_SHIP: {
        classStarShip* ship = ShipOf(row.id, H->m_PlayerID);
        if (ship == nullptr) break;
        // Ships with a base attack of 1 or less bring the partner nothing, so unarmed ones cannot
        // sweeten a deal.
        const Value n = Real(ship->GetBaseAttack(-1));
        const Value cost = NonNegative(ship->GetCost());
        if (n > 1) {
          // A less clever partner overpays: cost 100 and attack 10 are worth 100 + 50 = 150 to it,
          // while the other branch gives 31 + 30 = 61 when nothing was summed before.
          if (Intel(P) < 60) {
            t.gain = Add(t.gain, Add(cost, 5 * n));
          } else {
            t.gain = Add(Real(static_cast<double>(t.gain) + 0.5 * std::pow(static_cast<double>(cost), 0.9)),
                         3 * n);
            // A partner outweighed by its enemies values warships more. Both tests can hold, and
            // both scale the whole running gain.
            if (EnemyMight(P) > Might(P)) t.gain = Mul(t.gain, 1.1);
            if (EnemyMight(P) > 3 * Might(P)) t.gain = Sat(2 * t.gain);
          }
        }
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace tradedeal

// The pointer leads into the offer's vector, so adding or removing a row makes it invalid.
TradeItem* TradeDeal::FindItem(LONG slot, TradeItemKind kind, LONG id) {
  for (TradeItem& row : OfferOf(slot))
    if (row.kind == kind && row.id == id) return &row;
  return nullptr;
}

// Changes the existing row for this id or appends a new one, so repeated calls keep a single row
// per kind of amount and leave its place in the offer unchanged.
void TradeDeal::SetAmountItem(LONG slot, LONG id, LONG amount, const std::string& text) {
  TradeItem* row = FindItem(slot, TRADE_ITEM_MONEY, id);
  if (row == nullptr) {
    OfferOf(slot).push_back(TradeItem());
    row = &OfferOf(slot).back();
  }
  row->kind = TRADE_ITEM_MONEY;
  row->id = id;
  row->key = static_cast<DWORD>(id);
  row->amount = amount;
  row->text = text;
}

void TradeDeal::RemoveItem(LONG slot, TradeItemKind kind, LONG id) {
  std::vector<TradeItem>& offer = OfferOf(slot);
  // The rows left keep their order, which the valuing depends on.
  offer.erase(std::remove_if(offer.begin(), offer.end(),
                             [&](const TradeItem& row) { return row.kind == kind && row.id == id; }),
              offer.end());
}

namespace tradedeal {

// Works in two ways. With totals absent or both 0 it values the rows; otherwise it trusts the
// totals passed in and only applies the corrections for strength, war, viewpoint and exhibition.
// FindAcceptableAmount uses the second way to test many amounts without pricing every row again.
TradeOfferVerdict EvaluateOfferImpl(TradeDeal& deal, LONGLONG* difference, DWORD* gain, DWORD* cost) {
  // ValueOfMoney and ValueOfTech take the same guard while this one is held, so the lock has to
  // allow nesting on one thread.
  GameStateGuard guard;
  // The subjects describe the latest evaluation only; a caller that wants them must read them
  // before evaluating again.
  deal.subjects = TradeSubjects();
  classCivilization* H = CivAt(deal.localSlot);
  classCivilization* P = CivAt(deal.partnerSlot);
  Totals t;
  t.gain = gain != nullptr ? *gain : 0;
  t.cost = cost != nullptr ? *cost : 0;
  const bool valueRows = t.gain == 0 && t.cost == 0;
  if (H == nullptr || P == nullptr || H == P || (valueRows && deal.Empty())) {
    // Nothing on the table: the last figures stand.
    if (difference != nullptr) *difference = 0;
    if (gain != nullptr) *gain = 0;
    if (cost != nullptr) *cost = 0;
    return TRADE_VERDICT_NOTHING;
  }
  const bool war = Rel(H, P) == classCivilization::RELATION_WAR;
  if (valueRows) {
    // A weapons verdict leaves before the out figures are written, so the caller must go by the
    // verdict alone in that case.
    if (const LONG weapons = ValuePartnerOffer(deal, H, P, t)) return static_cast<TradeOfferVerdict>(weapons);
    ValuePlayerOffer(deal, H, P, t);
  }
  // These are the totals before the corrections, so a caller can add to them and pass them back in
  // without correcting twice.
  if (gain != nullptr) *gain = static_cast<DWORD>(t.gain);
  if (cost != nullptr) *cost = static_cast<DWORD>(t.cost);

  Value G = t.gain;
  Value C = t.cost;
  if (war) G = Add(G, deal.warBonus);
  double f = static_cast<double>(H->Relations().GetStrengthRatio(P));
  if (Intel(P) > 80) f -= 0.2;
  if (Might(H) > Might(P)) f += 0.1;
  if (P->Banner().m_CivType != CIV_TYPE_MAJOR) f += 0.25;
  if (!(f >= 0.75)) f = 0.75;  // NaN too
  // The strength turns into an exponent on the gain. At f = 1 the gain is unchanged; at the floor
  // of 0.75 the exponent is about 0.904 and 10000 shrinks to about 4100; from about f = 1.25 the
  // cap of 1.08 holds.
  const double u = std::min(std::pow(f, 0.35), 1.08);
  G = Pow(G, u);
  // During a war any deal without a peace treaty looks five times as costly to the partner.
  if (Rel(P, H) == classCivilization::RELATION_WAR && !t.peaceSeen) C = Sat(5 * C);
  const double viewpoint = Factor(Viewpoint(P, H));
  // A viewpoint below 1.0 gives no discount; only resentment moves the cost.
  if (viewpoint > 1.0) C = Mul(C, viewpoint);
  double w = 0.0;
  // Only one side's exhibition counts, and the partner's goes first: its own raises the cost, the
  // player's raises the gain.
  if (ExhibitionFactor(P, w))
    C = Mul(C, 1.0 + w);
  else if (ExhibitionFactor(H, w))
    G = Mul(G, 1.0 + w);

  // Both figures are cast to signed before the subtraction, so a refused deal shows a negative
  // difference.
  if (difference != nullptr) *difference = static_cast<LONGLONG>(G) - static_cast<LONGLONG>(C);
  if (G == 0 && C == 0) {
    deal.lastGain = deal.lastCost = 0;
    return TRADE_VERDICT_NOTHING;
  }
  // A tie is accepted. The last figures are stored with an acceptance, and RelationBump later
  // works from them; a refusal leaves the earlier ones in place.
  if (G >= C) {
    deal.lastGain = static_cast<DWORD>(G);
    deal.lastCost = static_cast<DWORD>(C);
    return TRADE_VERDICT_ACCEPTED;
  }
  if (deal.state == TRADE_STATE_DEMAND) {
    const Value shareP = P->Statistics().GetMilitaryShare();
    const Value shareH = H->Statistics().GetMilitaryShare();
    // A demand can succeed where a plain deal fails if the player's military share is at least
    // twice the partner's. This test also keeps the subtraction below from wrapping.
    if (2 * shareP <= shareH) {
      // With G = 100, C = 120, shares of 10 and 30 and a viewpoint of 1.0, M is 100 + 200 = 300
      // and S is 120 + 120 = 240, so the partner gives in.
      const Value M = Add(G, 10 * (shareH - shareP));
      const Value S = Add(Pow(C, viewpoint), C);
      if (M > S) {
        deal.lastGain = static_cast<DWORD>(M);
        deal.lastCost = static_cast<DWORD>(S);
        return TRADE_VERDICT_ACCEPTED;
      }
    }
  }
  return TRADE_VERDICT_REFUSED;
}

// The totals are local copies, so the caller's figures stay as they are. Passing 0 for both makes
// the evaluation value the rows instead.
TradeOfferVerdict EvaluateWithTotalsImpl(TradeDeal& deal, DWORD gain, DWORD cost) {
  return EvaluateOffer(deal, nullptr, &gain, &cost);
}

DWORD ValueOfMoneyImpl(TradeDeal& deal, LONG amount, LONG giver) {
  GameStateGuard guard;
  classCivilization* H = CivAt(deal.localSlot);
  classCivilization* P = CivAt(deal.partnerSlot);
  if (H == nullptr || P == nullptr) return 0;
  Value v = NonNegative(amount);
  // Money from the player is marked down, more so when the player is rich, since the sum then
  // means less to it. With a treasury of 20000 in peacetime, 1000 counts as 800 and then 480.
  if (giver == deal.localSlot) {
    if (Rel(H, P) == classCivilization::RELATION_WAR) v = Mul(v, 0.75);
    const LONG treasury = H->Treasury().GetTreasury();
    if (treasury > 5000) v = Mul(v, 0.8);
    if (treasury > 15000) v = Mul(v, 0.6);
    return static_cast<DWORD>(v);
  }
  const double T = static_cast<double>(P->Treasury().GetTreasury());
  const LONG i = Intel(P);
  // Money the partner gives starts at double its amount and rises with its cleverness and with the
  // share of its treasury. An intelligence of 75, a treasury of 10000 and an amount of 200 give
  // 400, then 480, then 864.
  Value w = Sat(2 * v);
  // Reads w afresh at each test, so a raise in one step can bring the next threshold within reach;
  // the order of the steps is part of the result.
  const auto wd = [&w] { return static_cast<double>(w); };
  if (i > 40 && wd() > 0.33 * T) w = Mul(w, 1.2);
  if (i > 60 && w > 300) w = Mul(w, 1.2);
  if (i > 50 && w > 1000 && wd() > 0.5 * T) w = Mul(w, 1.4);
  if (i > 60 && wd() >= 0.8 * T) w = Mul(w, 1.3);
  if (i > 70) w = Mul(w, 1.8);
  // Beyond three times the treasury the price grows as a power instead of by a factor, which soon
  // puts such sums out of reach.
  if (wd() > 3.0 * T) w = Pow(w, 1.2);
  if (w > 2000 && i > 60) w = Pow(w, 1.1);
  // The partner's per-turn dues as its last reckoning stored them.
  const LONGLONG dues = std::llabs(static_cast<LONGLONG>(P->Treasury().m_ChargesNegated));
  if (dues > 50) w = Pow(w, 1.1);
  // Heavy dues apply both powers: 100 first becomes 158 and then 158 squared, 24964, so a partner
  // in this position hardly parts with money.
  if (dues > 150) {
    deal.subjects.concern = "NewConcern_1";
    w = Pow(w, 2.0);
  }
  return static_cast<DWORD>(w);
}

// Values a technology by the research cost it saves the receiver. Not a pure lookup: it may record
// a subject in the deal, and its result depends on the other rows of the same offer.
DWORD ValueOfTechImpl(TradeDeal& deal, LONG techId, LONG receiver) {
  GameStateGuard guard;
  const classTech* tech = TechAt(techId);
  classCivilization* R = CivAt(receiver);
  if (tech == nullptr || R == nullptr) return 0;
  const std::string& category = tech->m_Category;
  if (category == "Weapons" || category == "Defenses" || category == "Propulsion") {
    const std::vector<TradeItem>& received =
        receiver == deal.localSlot ? deal.partnerOffer : deal.playerOffer;
    for (const TradeItem& row : received) {
      if (row.kind != TRADE_ITEM_TECH) continue;
      const classTech* other = TechAt(row.id);
      // In these categories a technology that another received one builds on is worth 0 by itself,
      // because the higher one's sum below takes in the levels of its line that the receiver
      // lacks. If A costs 100 and B, which requires A, costs 300, a receiver of both counts 0 for
      // A and 400 for B.
      if (other == nullptr || !other->RequiresTech(techId, true)) continue;
      // Noted only when the partner is the receiver, and it names the higher technology, not the
      // one being valued.
      if (receiver != deal.localSlot) deal.subjects.usefulTech = row.id;
      return 0;
    }
  }
  // The technology and the lower levels of its line the receiver still
  // lacks: the line is the chain of first requirements of the same
  // category, bounded by the table so that looping data ends.
  Value sum = TechCost(tech);
  const classTech* level = tech;
  // The galaxy needs no test here: without it the lookup of the technology has already returned
  // null and ended the call.
  for (LONG steps = g_pGalaxy->Techs().GetTechCount(); steps > 0; --steps) {
    if (level->GetRequirementCount() == 0) break;
    const classTech* lower = TechAt(level->m_Requirements[0]);
    if (lower == nullptr || lower == tech || lower->m_Category != category) break;
    // A level the receiver knows adds nothing, but the walk goes on below it in case a deeper one
    // is lacking.
    if (!R->Research().KnowsTech(lower->m_Id)) sum = Add(sum, TechCost(lower));
    level = lower;
  }
  return static_cast<DWORD>(sum);
}

// Suggests one technology from each side. Both results are -1 when the player has nothing the
// partner lacks; partnerTech alone stays -1 when the partner has nothing to give in return.
void ChooseTechSwapImpl(const TradeDeal& deal, LONG& partnerTech, LONG& playerTech) {
  GameStateGuard guard;
  partnerTech = playerTech = -1;
  const classCivilization* H = CivAt(deal.localSlot);
  const classCivilization* P = CivAt(deal.partnerSlot);
  if (H == nullptr || P == nullptr || g_pGalaxy == nullptr) return;
  const LONG count = g_pGalaxy->Techs().GetTechCount();
  // Takes the lowest id that fits, so the player's side of the swap is the same on each call as
  // long as the knowledge does not change.
  for (LONG i = 0; i < count && playerTech < 0; ++i)
    if (TechAt(i) != nullptr && !P->Research().KnowsTech(i) && H->Research().KnowsTech(i)) playerTech = i;
  if (playerTech < 0) return;
  const Value costB = TechCost(TechAt(playerTech));
  for (int pass = 1; pass <= 101; ++pass) {
    for (LONG i = 0; i < count; ++i) {
      if (TechAt(i) == nullptr || !P->Research().KnowsTech(i) || H->Research().KnowsTech(i)) continue;
      // In the first 10 passes each candidate has about 1 chance in 20 of being picked, which
      // varies the proposal. From pass 11 on the first candidate is taken without a draw.
      if (pass <= 10 && crt_rand() % 20 != 0) continue;
      partnerTech = i;
      break;
    }
    if (partnerTech < 0) continue;
    const Value costA = TechCost(TechAt(partnerTech));
    // The early passes look for a partner's technology costing under a fifth of the player's;
    // later ones accept up to five times its cost. At 1000 for the player's, 150 passes early and
    // 300 only after pass 20. If no pass fits, the last pick still stands in the results.
    if (pass <= 20 ? costB > 5 * costA : costA < 5 * costB) return;
  }
}

std::string GetTreatyItemTextImpl(LONG item) {
  switch (item) {
    case TRADE_TREATY_PEACE:
      return Text("Diplomacy", "Diplomacy_PeaceTreaty");
    case TRADE_TREATY_ATTACK:
      return Text("Diplomacy", "Diplomacy_Attack");
    case TRADE_TREATY_ALLIANCE:
      return Text("Diplomacy", "Diplomacy_Alliance");
    case TRADE_TREATY_MAKE_PEACE:
      return Text("Diplomacy", "Diplomacy_MakePeace");
    case TRADE_TREATY_SURRENDER:
      return Text("Diplomacy", "Diplomacy_Surrender");
    default:
      break;
  }
  if (item >= TRADE_TREATY_OBJECT && item <= TRADE_TREATY_OBJECT + kMaxTreatyObject)
    return GetTreatyName(item - TRADE_TREATY_OBJECT);
  return Text("ErrorMsgs", "StringNotFound");
}

// Lists what the owner could give to the other side. It reads the deal only to learn who the two
// sides are, so rows already on the table appear as well. What an id means depends on the kind: a
// planet index, a technology id, a slot of goods or a treaty item.
std::vector<TradeListItem> FillAvailableListImpl(const TradeDeal& deal, TradeItemKind kind, LONG owner) {
  GameStateGuard guard;
  std::vector<TradeListItem> list;
  classCivilization* O = CivAt(owner);
  classCivilization* X = CivAt(owner == deal.localSlot ? deal.partnerSlot : deal.localSlot);
  if (O == nullptr || X == nullptr || O == X) return list;
  const auto sorted = [&list](LONG id, std::string text) {
    // Case-insensitive order; an equal name goes after those already listed.
    auto at = std::upper_bound(list.begin(), list.end(), text,
                               [](const std::string& name, const TradeListItem& item) {
                                 return classGalaxy::LessNoCase(name, item.text);
                               });
    list.insert(at, TradeListItem{id, std::move(text)});
  };
  const bool local = owner == deal.localSlot;
  switch (kind) {
    case TRADE_ITEM_MONEY: {
      std::string text;
      const LONG shown = std::clamp<LONG>(O->Treasury().GetTreasury(), 0, kMaxMoneyShown);
      FormatTableText(text, Text("TradeWnd", "Money"), "%ld", static_cast<long>(shown));
      list.push_back({TRADE_MONEY_ID, text});
      FormatTableText(text, Text("TradeWnd", "Influence"), "%ld", 1L);
      list.push_back({TRADE_INFLUENCE_ID, text});
      break;
    }
    case TRADE_ITEM_GOODS:
      for (int i = 0; i < classCivilization::NUM_TRADE_GOOD_SLOTS; ++i) {
        const classTradeGoodSlot* own = O->Improvements().GetTradeGoodSlot(i);
        const classTradeGoodSlot* theirs = X->Improvements().GetTradeGoodSlot(i);
        if (own == nullptr || theirs == nullptr) continue;
        // Goods received in a trade are never offered again.
        if (own->m_Values[classTradeGoodSlot::TRADE_GOOD_KIND] == classTradeGoodSlot::TRADE_GOOD_ACTIVE &&
            own->m_Values[classTradeGoodSlot::TRADE_GOOD_OWNER] == owner &&
            theirs->m_Values[classTradeGoodSlot::TRADE_GOOD_KIND] != classTradeGoodSlot::TRADE_GOOD_ACTIVE)
          sorted(i,
                 std::string(own->m_Name, std::find(own->m_Name, own->m_Name + sizeof(own->m_Name), '\0')));
      }
      break;
    case TRADE_ITEM_TREATY: {
      const auto add = [&list](LONG item) { list.push_back({item, GetTreatyItemText(item)}); };
      const DWORD relOX = Rel(O, X);
      const DWORD relXO = Rel(X, O);
      if (relOX == classCivilization::RELATION_WAR) add(TRADE_TREATY_PEACE);
      // The best peace in either direction is enough, but both empires must know the alliance
      // technology.
      if ((relOX == classCivilization::RELATION_BEST_PEACE ||
           relXO == classCivilization::RELATION_BEST_PEACE) &&
          KnowsTechNamed(O, kAlliancesTech) && KnowsTechNamed(X, kAlliancesTech))
        add(TRADE_TREATY_ALLIANCE);
      if (!local || O->Elections().GetRulingPartySupport() >= kRulingSupportForAttack)
        add(TRADE_TREATY_ATTACK);
      // Surrender is listed only on the player's side, and peace with a third empire only on the
      // partner's.
      add(local ? TRADE_TREATY_SURRENDER : TRADE_TREATY_MAKE_PEACE);
      if (!IsBaseEdition())
        for (LONG k = 0; k <= kMaxTreatyObject; ++k)
          if (IsTreatyAvailable(k, O, X)) add(TRADE_TREATY_OBJECT + k);
      break;
    }
    case TRADE_ITEM_PLANET:
      for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i) {
        classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
        if (planet != nullptr && planet->GetOwner() == owner) sorted(i, planet->GetName());
      }
      break;
    case TRADE_ITEM_TECH: {
      if (g_pGalaxy->Settings().GetGameOption(classGalaxy::OPTION_DISABLE_TECH_TRADING) != 0) break;
      // The technology that leads to victory is kept out of trading, even if its own record allows
      // it.
      const LONG victory = g_pGalaxy->Techs().GetSpecialTechId(classGalaxy::SPECIAL_TECH_VICTORY);
      for (LONG i = 0; i < g_pGalaxy->Techs().GetTechCount(); ++i) {
        classTech* tech = TechAt(i);
        if (tech == nullptr || i == victory || tech->m_CanBeTraded == 0) continue;
        if (O->Research().KnowsTech(i) && !X->Research().KnowsTech(i) && AllowedFor(X, *tech))
          sorted(i, tech->m_DisplayName);
      }
      break;
    }
    case TRADE_ITEM_SHIP: {
      const classCivilization* L = CivAt(deal.localSlot);
      // Ships are listed only for a major empire, and not while it is at war with the player.
      if (O->Banner().m_CivType != CIV_TYPE_MAJOR || L == nullptr ||
          Rel(O, L) == classCivilization::RELATION_WAR)
        break;
      empire_walks::ForEachLiveShip([&](classStarShip& ship) {
        // Ships bound to something else are left out: a trade route, a fleet or a refit in
        // progress, and also those that can build starbases. MoveShip would refuse a ship on a
        // route anyway.
        if (ship.GetOwner() != owner || ship.IsOnTradeRoute() || ship.IsFleet() || ship.IsInFleet() ||
            ship.m_lRefitTurns > 0 || ship.HasAbilityFlags(SHIP_ABILITY_CONSTRUCT_STARBASE))
          return;
        sorted(ship.GetIndex(), ship.GetName());
      });
      break;
    }
    default:
      break;
  }
  return list;
}

// Gives the change in one side's starbases in the sector if the deal went through. If the partner
// offers two there and the player one, the player's figure is +1 and the partner's -1.
LONG CountStarbaseTransfersImpl(const TradeDeal& deal, LONG sectorKey, LONG side) {
  GameStateGuard guard;
  LONG net = 0;
  const int sign = side == deal.localSlot ? 1 : -1;
  classStarShip* ship = nullptr;
  for (const TradeItem& row : deal.playerOffer)
    if (IsStarbaseRow(row, ship) && ship->GetSectorKey() == sectorKey) net -= sign;
  for (const TradeItem& row : deal.partnerOffer)
    if (IsStarbaseRow(row, ship) && ship->GetSectorKey() == sectorKey) net += sign;
  return net;
}

bool StarbaseRuleAllowsAddImpl(const TradeDeal& deal, const classStarShip& starbase, LONG giver) {
  GameStateGuard guard;
  const LONG receiver = giver == deal.localSlot ? deal.partnerSlot : deal.localSlot;
  const classCivilization* R = CivAt(receiver);
  if (R == nullptr) return false;
  const LONG sector = starbase.GetSectorKey();
  // The receiver must have room for one more, so its present count plus the pending transfers has
  // to be at least one below the limit.
  return R->Planets().CountStarbasesInSector(sector) + CountStarbaseTransfers(deal, sector, receiver) <=
         TRADE_MAX_STARBASES_PER_SECTOR - 1;
}

// Taking a row back returns the starbase to its giver, who may have filled the place with another
// one from the same deal. Both sides are therefore checked as they would stand after the removal.
bool StarbaseRuleAllowsRemoveImpl(const TradeDeal& deal, const classStarShip& starbase, LONG giver) {
  GameStateGuard guard;
  const classCivilization* H = CivAt(deal.localSlot);
  const classCivilization* P = CivAt(deal.partnerSlot);
  if (H == nullptr || P == nullptr) return false;
  const LONG sector = starbase.GetSectorKey();
  // With o = 1 the player gets its starbase back: the player's count rises by one and the
  // partner's falls. With o = 0 it is the other way round.
  const LONG o = giver == deal.localSlot ? 1 : 0;
  const LONG player =
      H->Planets().CountStarbasesInSector(sector) + CountStarbaseTransfers(deal, sector, deal.localSlot);
  const LONG partner =
      P->Planets().CountStarbasesInSector(sector) + CountStarbaseTransfers(deal, sector, deal.partnerSlot);
  return player + 2 * o - 1 <= TRADE_MAX_STARBASES_PER_SECTOR &&
         (o == 1 ? partner - 1 : partner + 1) <= TRADE_MAX_STARBASES_PER_SECTOR;
}

// Finds the money amount at which the partner's verdict turns. It values the deal with the
// proposed amount, then without money to get fixed totals, and after that tests amounts by adding
// their value to those totals. The offer is put back before the search starts; the subjects in the
// deal are those of the last test.
LONG FindAcceptableAmountImpl(TradeDeal& deal, LONG amount, LONG maximum, LONG giver) {
  GameStateGuard guard;
  if (amount > maximum) amount = maximum;
  std::vector<TradeItem>& offer = deal.OfferOf(giver);
  // The whole offer is copied, since removing and setting the money row would lose an earlier
  // amount and its place among the rows.
  const std::vector<TradeItem> kept = offer;
  deal.SetAmountItem(giver, TRADE_MONEY_ID, amount, std::string());
  const TradeOfferVerdict r0 = EvaluateOffer(deal, nullptr, nullptr, nullptr);
  deal.RemoveItem(giver, TRADE_ITEM_MONEY, TRADE_MONEY_ID);
  DWORD G = 0;
  DWORD C = 0;
  // Starting from zero totals makes this call value the rows; it returns the uncorrected figures
  // that the search builds on.
  EvaluateOffer(deal, nullptr, &G, &C);
  offer = kept;
  // With nothing on the table or a weapons verdict money cannot change the answer, so the amount
  // goes back as it came, held to the maximum.
  if (r0 != TRADE_VERDICT_ACCEPTED && r0 != TRADE_VERDICT_REFUSED) return amount;

  const bool playerGives = giver == deal.localSlot;
  // Whether the partner takes the deal with the money row of a.
  const auto accepts = [&](LONG a) {
    // The value is added to the side that money from this giver belongs to, the gain for the
    // player's and the cost for the partner's, just as the valuing functions do.
    const Value v = ValueOfMoney(deal, a, giver);
    const DWORD gain = playerGives ? static_cast<DWORD>(Add(G, v)) : G;
    const DWORD cost = playerGives ? C : static_cast<DWORD>(Add(C, v));
    return EvaluateWithTotals(deal, gain, cost) == TRADE_VERDICT_ACCEPTED;
  };
  // The partner's figure for the money grows with the amount, so the
  // verdict turns at most once over a range: for a predicate true on the
  // low part and false above it, the last amount where it holds (lo - 1
  // when it never does).
  const auto lastTrue = [](LONG lo, LONG hi, const auto& holds) {
    while (lo <= hi) {
      // The middle is found without adding the two ends, which could overflow. From 2 to 10 with
      // the predicate true up to 5, the search tests 6, 3, 4 and 5 and returns 5.
      const LONG mid = lo + (hi - lo) / 2;
      if (holds(mid))
        lo = mid + 1;
      else
        hi = mid - 1;
    }
    return hi;
  };
  // The four cases below follow from the verdict and the giver. An accepted deal is moved in the
  // player's favour, paying less or getting more; a refused one is moved toward the partner until
  // it agrees.
  const bool accepted = r0 == TRADE_VERDICT_ACCEPTED;
  if (accepted && playerGives) {
    // Down from the amount to 2: the least amount still accepted.
    if (amount < 2 || accepts(2)) return amount;
    // The search needs a predicate that is true at the low end, so it looks for the last refused
    // amount and returns the next one: if 300 is refused and 301 accepted, the answer is 301.
    const LONG refused = lastTrue(2, amount, [&](LONG a) { return !accepts(a); });
    return refused + 1;
  }
  if (accepted) {
    // Up to the maximum: the most the partner still gives.
    if (amount > maximum || accepts(maximum)) return amount;
    return lastTrue(amount, maximum, accepts);
  }
  if (playerGives) {
    // Up to the maximum: the first amount the partner takes.
    if (amount > maximum || !accepts(maximum)) return amount;
    return lastTrue(amount, maximum, [&](LONG a) { return !accepts(a); }) + 1;
  }
  // Down from the amount to 2: the first amount the partner gives.
  if (amount < 2 || !accepts(2)) return amount;
  return lastTrue(2, amount, accepts);
}

}  // namespace tradedeal

TradeOfferVerdict EvaluateOffer(TradeDeal& deal, LONGLONG* difference, DWORD* gain, DWORD* cost) {
  return tradedeal::EvaluateOfferImpl(deal, difference, gain, cost);
}
TradeOfferVerdict EvaluateWithTotals(TradeDeal& deal, DWORD gain, DWORD cost) {
  return tradedeal::EvaluateWithTotalsImpl(deal, gain, cost);
}
DWORD ValueOfMoney(TradeDeal& deal, LONG amount, LONG giver) {
  return tradedeal::ValueOfMoneyImpl(deal, amount, giver);
}
DWORD ValueOfTech(TradeDeal& deal, LONG techId, LONG receiver) {
  return tradedeal::ValueOfTechImpl(deal, techId, receiver);
}
void ChooseTechSwap(const TradeDeal& deal, LONG& partnerTech, LONG& playerTech) {
  tradedeal::ChooseTechSwapImpl(deal, partnerTech, playerTech);
}
std::string GetTreatyItemText(LONG item) { return tradedeal::GetTreatyItemTextImpl(item); }
std::vector<TradeListItem> FillAvailableList(const TradeDeal& deal, TradeItemKind kind, LONG owner) {
  return tradedeal::FillAvailableListImpl(deal, kind, owner);
}
LONG CountStarbaseTransfers(const TradeDeal& deal, LONG sectorKey, LONG side) {
  return tradedeal::CountStarbaseTransfersImpl(deal, sectorKey, side);
}
bool StarbaseRuleAllowsAdd(const TradeDeal& deal, const classStarShip& starbase, LONG giver) {
  return tradedeal::StarbaseRuleAllowsAddImpl(deal, starbase, giver);
}
bool StarbaseRuleAllowsRemove(const TradeDeal& deal, const classStarShip& starbase, LONG giver) {
  return tradedeal::StarbaseRuleAllowsRemoveImpl(deal, starbase, giver);
}
LONG FindAcceptableAmount(TradeDeal& deal, LONG amount, LONG maximum, LONG giver) {
  return tradedeal::FindAcceptableAmountImpl(deal, amount, maximum, giver);
}

namespace tradedeal {

// The map redraws the square of tiles a ship's sensors covered.
constexpr DWORD kMapMsgSensorRevealMoved = 1037;
// A relation rises only when the draw modulo the margin exceeds this.
constexpr Value kRelationBumpDraw = 1000;

// What carrying out one offer gathers for the end of the deal.
struct Carrying {
  // A surrender is only noted while the rows are carried out and takes place after both offers, so
  // the other rows still find both empires in being.
  bool partnerSurrenders = false;
  bool playerSurrenders = false;
  TradeExecution out;
};

// The AI worker may have spent, lost or learned what a row names since it
// went into the offer: such a row is left out, the rest of the deal stands.
void SkipRow(const char* what, LONG id, const classCivilization* giver, TradeExecution& out) {
  DebugMessage("TradeDeal: %s %ld of empire %ld is no longer its to give; row skipped", what,
               static_cast<long>(id), static_cast<long>(giver->m_PlayerID));
  ++out.skippedRows;
}

// Added in 64 bits and then held to the range of LONG, so a full total stays at its end instead of
// changing sign.
LONG AddClamped(LONG value, LONGLONG amount) {
  return static_cast<LONG>(std::clamp<LONGLONG>(static_cast<LONGLONG>(value) + amount, INT32_MIN, INT32_MAX));
}

void MoveAmount(const TradeItem& row, classCivilization* giver, classCivilization* receiver) {
  if (row.id == TRADE_MONEY_ID) {
    receiver->Treasury().AddTreasury(row.amount);
    // The amount is widened before it is negated, because the lowest LONG has no positive
    // counterpart in 32 bits.
    giver->Treasury().AddTreasury(-static_cast<LONGLONG>(row.amount));
  } else if (row.id == TRADE_INFLUENCE_ID) {
    receiver->Influence().m_InfluenceTotal = AddClamped(receiver->Influence().m_InfluenceTotal, row.amount);
    giver->Influence().m_InfluenceTotal =
        AddClamped(giver->Influence().m_InfluenceTotal, -static_cast<LONGLONG>(row.amount));
  }
}

// The receiver owns the good from now on; the giver stays its source, so
// the receiver can never offer it back.
void MoveGood(const TradeItem& row, classCivilization* giver, classCivilization* receiver, TradeExecution& out) {
  const classTradeGoodSlot* from = giver->Improvements().GetTradeGoodSlot(static_cast<int>(row.id));
  classTradeGoodSlot* to = receiver->Improvements().GetTradeGoodSlot(static_cast<int>(row.id));
  if (from == nullptr || to == nullptr ||
      from->m_Values[classTradeGoodSlot::TRADE_GOOD_KIND] != classTradeGoodSlot::TRADE_GOOD_ACTIVE) {
    SkipRow("trade good", row.id, giver, out);
    return;
  }
  to->m_Values[classTradeGoodSlot::TRADE_GOOD_KIND] = classTradeGoodSlot::TRADE_GOOD_ACTIVE;
  // FillAvailableList offers a good only when this field names the empire that lists it, so
  // storing the giver here is what keeps the receiver from trading the good on.
  to->m_Values[classTradeGoodSlot::TRADE_GOOD_OWNER] = giver->m_PlayerID;
  to->m_Values[classTradeGoodSlot::TRADE_GOOD_ABILITY] = from->m_Values[classTradeGoodSlot::TRADE_GOOD_ABILITY];
  to->m_Values[classTradeGoodSlot::TRADE_GOOD_AMOUNT] = from->m_Values[classTradeGoodSlot::TRADE_GOOD_AMOUNT];
  plat::CopyString(to->m_Name, sizeof to->m_Name, from->m_Name);
}

// Peace made by the giver; when the receiver had started the war, the
// giver thinks the better of it (its viewpoint factor rises).
void MakePeaceWith(classCivilization* giver, classCivilization* other, bool weighTheWar) {
  // Read before peace is made, since the stamp also marks the end of a war and may then no longer
  // tell who began it.
  const bool otherStarted = Stamp(giver, other) < 0;
  giver->Relations().MakePeace(static_cast<ULONG>(other->m_PlayerID));
  if (weighTheWar && otherStarted)
    giver->Relations().SetGrievance(static_cast<ULONG>(other->m_PlayerID), Viewpoint(giver, other) + 1.0f);
}

void MoveTreaty(const TradeItem& row, classCivilization* giver, classCivilization* receiver, bool fromPartner,
                Carrying& c) {
  const LONG item = TreatyKeyItem(row.key);
  const LONG thirdSlot = TreatyKeySlot(row.key);
  switch (item) {
    case TRADE_TREATY_PEACE:
      // The origin of the offer decides whether the war is weighed: only the partner's view of the
      // player changes, not the player's view of the partner.
      MakePeaceWith(giver, receiver, fromPartner);
      return;
    case TRADE_TREATY_ATTACK:
    case TRADE_TREATY_MAKE_PEACE: {
      classCivilization* third = CivAt(thirdSlot);
      // The third empire may have been eliminated since the row was added, and a treaty of this
      // sort against either side of the deal itself makes no sense; the row is skipped and
      // counted.
      if (!Living(third) || third == giver || third == receiver) {
        SkipRow("treaty with empire", thirdSlot, giver, c.out);
        return;
      }
      if (item == TRADE_TREATY_ATTACK)
        giver->Relations().DeclareWar(static_cast<ULONG>(thirdSlot));
      else if (fromPartner)  // the player never offers peace with a third empire
        MakePeaceWith(giver, third, true);
      return;
    }
    case TRADE_TREATY_ALLIANCE:
      // Relations are kept separately for each direction, so an alliance has to be written in both
      // records.
      giver->Relations().SetRelation(static_cast<ULONG>(receiver->m_PlayerID),
                                     classCivilization::RELATION_ALLIED);
      receiver->Relations().SetRelation(static_cast<ULONG>(giver->m_PlayerID),
                                        classCivilization::RELATION_ALLIED);
      return;
    case TRADE_TREATY_SURRENDER:
      (fromPartner ? c.partnerSurrenders : c.playerSurrenders) = true;
      // Set although no planet has moved yet, so that the colonies are recounted and the partner's
      // elimination is checked once the surrender has taken place.
      c.out.planetsMoved = true;
      return;
    default:
      break;
  }
  const LONG kind = item - TRADE_TREATY_OBJECT;
  if (kind < 1 || kind > kMaxTreatyObject) return;
  if (kind == TREATY_DECLARE_WAR) c.out.warDeclared = true;
  // One treaty object serves both empires: it is executed once and then entered in both lists.
  CCoreRef<ITreaty> treaty = CreateTreatyOfKind(kind, giver, receiver, TREATY_DEFAULT_SHARE_PERCENT);
  if (!treaty) return;
  treaty->Execute(true);
  giver->Treaties().AddTreaty(treaty.Get());
  receiver->Treaties().AddTreaty(treaty.Get());
}

void MovePlanet(const TradeItem& row, classCivilization* giver, classCivilization* receiver, TradeExecution& out) {
  // The id is held to the planet table before the lookup, and a planet the giver has lost in the
  // meantime is skipped like one that does not exist.
  classPlanet* planet =
      row.id >= 0 && row.id < MAX_PLANETS ? PlanetOf(row.id, giver->m_PlayerID) : nullptr;
  if (planet == nullptr) {
    SkipRow("planet", row.id, giver, out);
    return;
  }
  planet->ChangeOwner(receiver->m_PlayerID, false, false, OWNER_CHANGE_TRADE);
  out.planetsMoved = true;
  out.mapChanged = true;
}

void MoveTech(const TradeItem& row, classCivilization* giver, classCivilization* receiver, bool toPlayer,
              TradeExecution& out) {
  // Knowledge is checked again on both sides: the receiver may have researched the technology
  // itself since the offer was made, and then the row is skipped.
  const classTech* tech = row.id >= 0 ? TechAt(row.id) : nullptr;
  if (tech == nullptr || !giver->Research().KnowsTech(tech->m_Id) ||
      receiver->Research().KnowsTech(tech->m_Id)) {
    SkipRow("technology", row.id, giver, out);
    return;
  }
  // The player sees the researched window only for the target it was
  // working toward; the partner's bookkeeping always runs.
  const bool show = !toPlayer || receiver->Research().m_ResearchTarget == tech->m_Id;
  // A technology that extends range changes what the map shows for its new owner, so only such a
  // one asks for the refresh.
  const bool extendsRange = tech->m_Abilities[ABILITY_RANGE] >= 1;
  receiver->Research().GiveTech(tech->m_Id, show, false, false);
  if (extendsRange) out.mapChanged = true;
}

// A space truck stops building its mining base; while the base still
// stands it first leaves the base's tile.
void StopMining(classStarShip* ship) {
  if (ship->IsSpaceTruck() && ship->GetMiningBaseBuildTurns() > 0 && ship->m_pMiningTarget != nullptr &&
      !ship->m_pMiningTarget->IsRemoved())
    ship->PlaceOnEmptyTile();
  ship->StopMiningBaseWork();
}

// The main map redraws the square the ship's sensors covered.
void RedrawAround(classStarShip* ship) {
  const LONG r = std::max<LONG>(ship->GetSensorRange(), 0);
  const LONG col = ship->GetTileX();
  const LONG row = ship->GetTileY();
  const auto half = [](LONG v) { return static_cast<DWORD>(v) & 0xFFFFu; };
  // Packs the upper left corner with the row in the high half and the column in the low one. The
  // clamp at 0 matters because a negative tile would be masked into a large number. For a ship at
  // column 20, row 10 with range 3 the corner is row 7, column 17.
  const DWORD low = half(std::max<LONG>(row - r, 0)) << 16 | half(std::max<LONG>(col - r, 0));
  const DWORD high = half(row + r) << 16 | half(col + r);
  // The lower right corner, row 13 and column 23 in the same example, travels in the pointer
  // argument as a plain number and must not be dereferenced.
  GetUiPort().SendMapMessage(kMapMsgSensorRevealMoved, low,
                             reinterpret_cast<const void*>(static_cast<uintptr_t>(high)));
}

// The order of steps differs by direction. In both cases the sensor update runs while the player
// owns the ship: after the change of owner for a ship it receives, before it for one it gives
// away.
void MoveShip(const TradeItem& row, classCivilization* giver, classCivilization* receiver, bool fromPartner,
              TradeExecution& out) {
  classStarShip* ship = ShipOf(row.id, giver->m_PlayerID);
  // A route freighter changes hands only with its route.
  if (ship == nullptr || ship->IsOnTradeRoute()) {
    SkipRow("ship", row.id, giver, out);
    return;
  }
  if (fromPartner) {
    StopMining(ship);
    ship->SetToNewOwner(receiver->m_PlayerID, false);
    ship->UpdateSensorReveal(0);
  } else {
    // A ship the player gives away loses its planned moves, orders and automatic modes first, so
    // the new owner does not inherit them.
    ship->ClearMoveSteps(true);
    ship->ClearOrders(true);
    ship->ClearAutoModes();
    StopMining(ship);
    ship->UpdateSensorReveal(1);
    ship->SetToNewOwner(receiver->m_PlayerID, false);
    RedrawAround(ship);
  }
  // Orders that lead to this ship were given while it had its old owner, so they are dropped
  // whichever side gave it.
  g_pGalaxy->Orders().ClearDestinationsTo(ship);
  if (ship->IsStarbase()) out.mapChanged = true;
}

// Rows take effect one after another in the order of the offer, so a later row is checked against
// the state the earlier ones left behind.
void CarryOutOffer(const std::vector<TradeItem>& offer, classCivilization* giver, classCivilization* receiver,
                   bool fromPartner, Carrying& c) {
  for (const TradeItem& row : offer) {
    switch (row.kind) {
      case TRADE_ITEM_MONEY:
        MoveAmount(row, giver, receiver);
        break;
      case TRADE_ITEM_GOODS:
        MoveGood(row, giver, receiver, c.out);
        break;
      case TRADE_ITEM_TREATY:
        MoveTreaty(row, giver, receiver, fromPartner, c);
        break;
      case TRADE_ITEM_PLANET:
        MovePlanet(row, giver, receiver, c.out);
        break;
      case TRADE_ITEM_TECH:
        MoveTech(row, giver, receiver, fromPartner, c.out);
        break;
      case TRADE_ITEM_SHIP:
        MoveShip(row, giver, receiver, fromPartner, c.out);
        break;
      default:
        break;
    }
  }
}

// A good deal for the partner may warm it to the player: the margin of its
// gain over three times its cost must beat a draw. Worked out in 64 bits:
// three times a large cost would wrap in 32 and let a costly deal raise
// the relation.
void RelationBump(TradeDeal& deal, classCivilization* H, classCivilization* P) {
  const DWORD rel = Rel(P, H);
  if (rel == classCivilization::RELATION_WAR || rel >= classCivilization::RELATION_ALLIANCE_BROKEN) return;
  // Each of the two conditions halves the stored gain, so a cool partner more than five times as
  // mighty counts only a quarter of it. The deal's own figure is changed, not a copy.
  if (P->AI().GetAttitude(H) <= 1) deal.lastGain >>= 1;
  if (Might(P) > 5 * Might(H)) deal.lastGain >>= 1;
  const Value g = deal.lastGain;
  const Value c3 = 3 * static_cast<Value>(deal.lastCost);
  // Besides demanding a clear profit, this keeps the unsigned subtraction below from wrapping.
  if (g <= c3 + 100) return;
  const Value r = static_cast<Value>(crt_rand());
  // A margin of 1000 or less cannot succeed, since the remainder would have to exceed it. With a
  // margin of 3000 the remainders 1001 to 3000 raise the relation.
  if (r % (g - c3 + 1) <= kRelationBumpDraw) return;
  // Each direction rises by one step from its own present value, so two unequal relations stay
  // unequal.
  P->Relations().SetRelation(static_cast<ULONG>(H->m_PlayerID), rel + 1);
  H->Relations().SetRelation(static_cast<ULONG>(P->m_PlayerID), Rel(H, P) + 1);
}

// Carries out the rows without asking the partner again, so the caller needs an accepted verdict
// first. The lock is taken by TradeDeal::ExecuteDeal, which must stay the way in.
TradeExecution ExecuteDealImpl(TradeDeal& deal) {
  classCivilization* H = CivAt(deal.localSlot);
  classCivilization* P = CivAt(deal.partnerSlot);
  if (H == nullptr || P == nullptr || H == P) return TradeExecution();
  P->Relations().StampDiplomacyTurn(static_cast<ULONG>(H->m_PlayerID));
  H->Relations().StampDiplomacyTurn(static_cast<ULONG>(P->m_PlayerID));
  Carrying c;
  c.out.carriedOut = true;
  // The partner's offer goes first, so when the player's rows are carried out they already meet
  // its results.
  CarryOutOffer(deal.partnerOffer, P, H, true, c);
  CarryOutOffer(deal.playerOffer, H, P, false, c);
  RelationBump(deal, H, P);
  // Done once after both offers, because technologies, goods and planets may each have changed
  // what the empires can do.
  H->Abilities().RecalcAllAbilities();
  P->Abilities().RecalcAllAbilities();
  if (c.playerSurrenders) H->Contact().SurrenderTo(P->m_PlayerID);
  if (c.partnerSurrenders) P->Contact().SurrenderTo(H->m_PlayerID);
  // Comes after the surrenders so that the counts include the planets they handed over.
  if (c.out.planetsMoved) {
    P->Planets().RecountColonies();
    H->Planets().RecountColonies();
    // Only the partner is checked here: it may have given away its last planet or surrendered.
    P->Defeat().CheckEliminated();
  }
  // The refresh and the update of both empires' influence on the map are requested once for the
  // whole deal instead of once per row.
  if (c.out.mapChanged) {
    g_pGalaxy->Objects().m_lMapRefresh = 1;
    if (g_pSectorMapper != nullptr) {
      g_pSectorMapper->SetZOCDirty(true);
      g_pSectorMapper->SetCivUpdateFlag(true, H->m_PlayerID);
      g_pSectorMapper->SetCivUpdateFlag(true, P->m_PlayerID);
    }
  }
  return c.out;
}

}  // namespace tradedeal

TradeExecution TradeDeal::ExecuteDeal() {
  GameStateGuard guard;
  return tradedeal::ExecuteDealImpl(*this);
}

// Records on the partner's side whether the player paid a demanded tribute. The goodwill moves by
// one either way and stops at the ends of its range.
void TradeDeal::NoteTributeAnswer(bool paid) {
  GameStateGuard guard;
  classCivilization* H = tradedeal::CivAt(localSlot);
  classCivilization* P = tradedeal::CivAt(partnerSlot);
  if (H == nullptr || P == nullptr || H == P) return;
  LONG& goodwill = P->AI().m_TradeGoodwill[H->m_PlayerID];
  goodwill = tradedeal::AddClamped(goodwill, paid ? 1 : -1);
  // Only payment also improves the relation; a refusal costs goodwill alone here.
  if (paid) P->Relations().ImproveRelation(static_cast<ULONG>(H->m_PlayerID));
}
