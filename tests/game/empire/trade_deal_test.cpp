// The partner's valuation of a trade deal, the lists of what each side may
// give, the four-starbases rule and the amount search, on a small
// hand-built galaxy: the local player in slot 0, the partner in slot 1 and
// a third empire in slot 2.
#include "empire/trade_deal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/edition.h"
#include "data/empire_records.h"
#include "data/political_party.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "empire/election.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "tests/game/empire/trade_amount_walk.h"
#include "tests/game/empire/trade_world.h"
#include "tests/game/test_ships.h"
#include "tests/support/string_table_scope.h"

namespace tradedealtest {

// The smallest data cost whose research price is above 500.
DWORD CostPricedAbove500(TradeWorld& world, classTech* tech) {
  // Tries the costs in rising order, so the first hit is the smallest. The technology keeps the
  // last cost tried, and the caller has to set m_Cost again if it wants another one.
  for (DWORD cost = 1; cost < 5000; ++cost) {
    tech->m_Cost = cost;
    if (tech->GetResearchCost() > 500) return cost;
  }
  // 0 means that no cost below 5000 was dear enough; the caller asserts against it before it
  // subtracts 1 from the result.
  return 0;
}

TEST(TradeDealValuation, TheIssuesTable) {
  // setUp fills a fresh world and its deal, check reads the result of one evaluation. A null check
  // marks the row that is evaluated with a cost passed in, which the loop handles on its own.
  struct Case {
    const char* what;
    std::function<void(TradeWorld&)> setUp;
    std::function<void(TradeWorld&, const Outcome&)> check;
  };
  const std::vector<Case> cases = {
      {"1500 influence adds 41",
       [](TradeWorld& w) { w.Give(kLocal, TRADE_ITEM_MONEY, TRADE_INFLUENCE_ID, 1500); },
       [](TradeWorld&, const Outcome& o) {
         EXPECT_EQ(o.gain, 41u);
         EXPECT_EQ(o.cost, 0u);
       }},
      {"1000 influence adds nothing",
       [](TradeWorld& w) { w.Give(kLocal, TRADE_ITEM_MONEY, TRADE_INFLUENCE_ID, 1000); },
       [](TradeWorld&, const Outcome& o) {
         EXPECT_EQ(o.gain, 0u);
         // With both totals at 0 the verdict is its own value, distinct from a refusal.
         EXPECT_EQ(o.verdict, TRADE_VERDICT_NOTHING);
       }},
      {"a technology of AIValue 26 offered by the player is worth 1",
       [](TradeWorld& w) {
         // The last argument is the AIValue of 26 that the case is about; the 300 is the data
         // cost.
         classTech* tech = w.Tech("Deep Lore", 300, "Science", 26);
         w.Know(kLocal, tech);
         w.Give(kLocal, TRADE_ITEM_TECH, tech->m_Id);
       },
       [](TradeWorld&, const Outcome& o) { EXPECT_EQ(o.gain, 1u); }},
      {"giving half its planets costs the partner at least 5,000,000",
       [](TradeWorld& w) {
         for (LONG i = 0; i < 4; ++i) w.Ships().World().AddPlanet(5 + 5 * i, 5, kPartner);
         // The colony count is set by hand to match the four planets, so the two given away are
         // exactly half.
         w.P()->Planets().m_ColonyCount = 4;
         w.Give(kPartner, TRADE_ITEM_PLANET, 0);
         w.Give(kPartner, TRADE_ITEM_PLANET, 1);
         // The influence gives the player's side something to offer, so the refusal is a judgement
         // on two filled sides.
         w.Give(kLocal, TRADE_ITEM_MONEY, TRADE_INFLUENCE_ID, 5000);
       },
       [](TradeWorld&, const Outcome& o) {
         EXPECT_GE(o.cost, 5000000u);
         EXPECT_EQ(o.verdict, TRADE_VERDICT_REFUSED);
       }},
      {"a planet the partner no longer owns is not valued",
       [](TradeWorld& w) {
         // The planet exists but belongs to the third empire, while the row stands on the
         // partner's side. Such a row must neither add to the cost nor be remembered as the deal's
         // planet.
         w.Ships().World().AddPlanet(5, 5, kThird);
         w.Give(kPartner, TRADE_ITEM_PLANET, 0);
         w.Give(kLocal, TRADE_ITEM_MONEY, TRADE_INFLUENCE_ID, 5000);
       },
       [](TradeWorld& w, const Outcome& o) {
         EXPECT_EQ(o.cost, 0u);
         EXPECT_EQ(w.deal.subjects.planet, -1);
       }},
      {"a non-zero cost input values no row",
       [](TradeWorld& w) {
         // On its own this planet would raise the cost and become the deal's subject, so the loop
         // can tell from both whether the rows were read.
         w.Ships().World().AddPlanet(5, 5, kPartner);
         w.Give(kPartner, TRADE_ITEM_PLANET, 0);
         w.Give(kLocal, TRADE_ITEM_MONEY, TRADE_INFLUENCE_ID, 1500);
       },
       nullptr},
      {"two colony ships after planets stay refused (the totals do not wrap)",
       [](TradeWorld& w) {
         for (LONG i = 0; i < 2; ++i) w.Ships().World().AddPlanet(5 + 5 * i, 5, kPartner);
         w.P()->Planets().m_ColonyCount = 2;
         w.Give(kPartner, TRADE_ITEM_PLANET, 0);
         w.Give(kPartner, TRADE_ITEM_PLANET, 1);
         for (LONG i = 0; i < 2; ++i) {
           classStarShip* ship = w.Ships().Ship(w.Ships().scout, 20 + i, 20, kPartner, "Settler");
           // The ability is added to an ordinary scout, which is enough to have it valued as a
           // colony ship.
           ship->m_dwAbilities |= SHIP_ABILITY_COLONIZE;
           w.Give(kPartner, TRADE_ITEM_SHIP, ship->GetIndex());
         }
         // The treasury covers the whole offer. Two billion still fits a signed 32-bit LONG, and
         // is less than the largest DWORD, 4,294,967,295.
         w.H()->Treasury().m_Treasury = 2000000000;
         w.Give(kLocal, TRADE_ITEM_MONEY, TRADE_MONEY_ID, 2000000000);
       },
       [](TradeWorld&, const Outcome& o) {
         // The cost stops at the largest DWORD. If the sum wrapped round, it could come out small
         // and the two billion credits would buy everything.
         EXPECT_EQ(o.cost, 0xFFFFFFFFu);
         EXPECT_EQ(o.verdict, TRADE_VERDICT_REFUSED);
       }},
      {"a viewpoint beyond any integer holds the peace cost at the largest figure",
       [](TradeWorld& w) {
         // Relation 1 is war. It is set on both empires, since each has its own relations, and
         // peace is offered by both sides below.
         w.H()->Relations().SetRelation(kPartner, 1);
         w.P()->Relations().SetRelation(kLocal, 1);
         w.P()->Relations().m_WarDeclaredTurn[kLocal] = -100;
         w.P()->AI().m_Grievance[kLocal] = 60.0f;
         w.GiveTreaty(kPartner, TRADE_TREATY_PEACE, kLocal);
         w.GiveTreaty(kLocal, TRADE_TREATY_PEACE, kPartner);
       },
       [](TradeWorld& w, const Outcome& o) {
         // Converting a floating-point value that is out of range to an integer is undefined in
         // C++, so the figure has to be limited before the conversion.
         EXPECT_EQ(o.cost, 0xFFFFFFFFu);
         EXPECT_EQ(o.verdict, TRADE_VERDICT_REFUSED);
         // Only the peace bit is compared, so other flags may be set as well.
         EXPECT_EQ(w.deal.flags & TRADE_FLAG_PEACE, TRADE_FLAG_PEACE);
       }},
      {"a viewpoint that is no number reads as neutral",
       [](TradeWorld& w) {
         // Comparisons with NaN are false, so a plain range check would let it through to the
         // integer conversion. The cost of 120 is the one a neutral viewpoint gives.
         w.P()->AI().m_Grievance[kLocal] = std::numeric_limits<float>::quiet_NaN();
         w.GiveTreaty(kPartner, TRADE_TREATY_ALLIANCE, kLocal);
       },
       [](TradeWorld&, const Outcome& o) { EXPECT_EQ(o.cost, 120u); }},
      {"making peace with a stronger third empire switches to state 14",
       [](TradeWorld& w) {
         // The might of 1000 puts the third empire above the partner, which is what turns the
         // request into one the partner cannot fulfil.
         w.Civ(kThird)->Statistics().m_MilitaryMight = 1000;
         w.GiveTreaty(kPartner, TRADE_TREATY_MAKE_PEACE, kThird);
       },
       [](TradeWorld& w, const Outcome& o) {
         // Besides the high cost the deal records why: its state changes, and otherCiv names the
         // empire concerned.
         EXPECT_EQ(w.deal.state, TRADE_STATE_CANT_MAKE_PEACE);
         EXPECT_EQ(w.deal.subjects.otherCiv, kThird);
         EXPECT_GE(o.cost, 10000000u);
       }},
      {"an attack on an empire that is gone is worth nothing",
       [](TradeWorld& w) {
         // Both sides promise the attack, so the gain and the cost are each shown to skip an
         // eliminated target.
         w.Civ(kThird)->Banner().m_Eliminated = 1;
         w.GiveTreaty(kPartner, TRADE_TREATY_ATTACK, kThird);
         w.GiveTreaty(kLocal, TRADE_TREATY_ATTACK, kThird);
       },
       [](TradeWorld&, const Outcome& o) {
         EXPECT_EQ(o.gain, 0u);
         EXPECT_EQ(o.cost, 0u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each row keeps the state, flags and subjects that one evaluation writes into
    // the deal from reaching the next.
    TradeWorld world;
    c.setUp(world);
    if (c.check == nullptr) {
      // The inputs stand for the figures: the rows are not looked at.
      const Outcome o = Evaluate(world.deal, 0, 7);
      // Gain 0 and cost 7 come back as they went in. The influence would have added 41 and the
      // planet would have set the subject, so neither side's rows were read; the verdict is formed
      // from 0 against 7.
      EXPECT_EQ(o.gain, 0u);
      EXPECT_EQ(o.cost, 7u);
      EXPECT_EQ(world.deal.subjects.planet, -1);
      EXPECT_EQ(o.verdict, TRADE_VERDICT_REFUSED);
      continue;
    }
    c.check(world, Evaluate(world.deal));
  }
}

TEST(TradeDealValuation, ACostlyWeaponsTechnologyIsRefusedToTheLeader) {
  // The special verdicts need a weapons technology priced above 500 and a player who leads without
  // the Diplomat ability. Whether the player offers something picks between the two; if the price
  // or the ability does not fit, the plain refusal is left.
  struct Case {
    bool playerOffers;
    LONG superAbility;
    bool above500;
    TradeOfferVerdict expected;
  };
  const Case cases[] = {
      {true, -1, true, TRADE_VERDICT_WEAPON_WITH_OFFER},
      {false, -1, true, TRADE_VERDICT_WEAPON_NO_OFFER},
      {true, 0, true, TRADE_VERDICT_REFUSED},  // the Diplomat is not refused this way
      {true, -1, false, TRADE_VERDICT_REFUSED},
  };
  for (const Case& c : cases) {
    TradeWorld world;
    classTech* tech = world.Tech("Siege Lance", 100, "Weapons", 5);
    const DWORD above = CostPricedAbove500(world, tech);
    ASSERT_NE(above, 0u);
    // As above is the smallest cost priced over 500, one less is the closest cost that is not, so
    // the two rows test both sides of the limit.
    tech->m_Cost = c.above500 ? above : above - 1;
    world.Know(kPartner, tech);
    // -1 stands for no super ability; 0 is the Diplomat.
    world.H()->Abilities().SetSuperAbility(c.superAbility);
    // The rule concerns the leading empire only, so the rows would prove nothing if the player did
    // not lead.
    ASSERT_EQ(world.Galaxy().Ratings().GetLeadingCiv(), kLocal);
    world.Give(kPartner, TRADE_ITEM_TECH, tech->m_Id);
    if (c.playerOffers) world.Give(kLocal, TRADE_ITEM_MONEY, TRADE_INFLUENCE_ID, 1500);
    // Both totals must start at 0: a non-zero figure passed in would be taken as the result and
    // the technology row would not be valued.
    DWORD gain = 0;
    DWORD cost = 0;
    EXPECT_EQ(EvaluateOffer(world.deal, nullptr, &gain, &cost), c.expected)
        << c.playerOffers << " " << c.superAbility << " " << c.above500;
  }
}

TEST(TradeDealValuation, ATechnologyTheReceiverGetsAnywayIsWorthNothing) {
  TradeWorld world;
  classTech* optics = world.Tech("Optics", 100, "Weapons");
  classTech* lens = world.Tech("Lens", 200, "Science");
  // The last argument names the required technology: Lasers needs Optics, and Masers needs Lens.
  classTech* lasers = world.Tech("Lasers", 300, "Weapons", 3, "Optics");
  classTech* masers = world.Tech("Masers", 400, "Science", 3, "Lens");
  // Weapons: the partner gives Lasers, which requires Optics.
  world.Give(kPartner, TRADE_ITEM_TECH, lasers->m_Id);
  // The last argument of ValueOfTech is the receiver. The player is to get Lasers from the
  // partner, so Optics adds nothing for the player.
  EXPECT_EQ(ValueOfTech(world.deal, optics->m_Id, kLocal), 0u);
  EXPECT_EQ(world.deal.subjects.usefulTech, -1);  // only for the partner
  // The partner's row is taken out so that only the player's Lasers count when the partner becomes
  // the receiver.
  world.deal.partnerOffer.clear();
  world.Give(kLocal, TRADE_ITEM_TECH, lasers->m_Id);
  EXPECT_EQ(ValueOfTech(world.deal, optics->m_Id, kPartner), 0u);
  EXPECT_EQ(world.deal.subjects.usefulTech, lasers->m_Id);
  // Other technologies: the cost with the lower levels of the line the
  // receiver lacks.
  const DWORD both = static_cast<DWORD>(lens->GetResearchCost() + masers->GetResearchCost());
  EXPECT_EQ(ValueOfTech(world.deal, masers->m_Id, kPartner), both);
  world.Know(kPartner, lens);
  EXPECT_EQ(ValueOfTech(world.deal, masers->m_Id, kPartner), static_cast<DWORD>(masers->GetResearchCost()));
}

TEST(TradeDealValuation, MoneyFromTheRichIsWorthLess) {
  struct Case {
    LONG treasury;
    bool war;
    LONG amount;
    DWORD expected;
  };
  // A fuller treasury lowers the worth of the same 1000 credits: 800 at 6000 and 480 at 16000. War
  // takes another quarter off whatever is left, so 1000 becomes 750 and 480 becomes 360.
  const Case cases[] = {
      {1000, false, 1000, 1000}, {6000, false, 1000, 800}, {16000, false, 1000, 480},
      {1000, true, 1000, 750},   {16000, true, 1000, 360},
  };
  for (const Case& c : cases) {
    TradeWorld world;
    world.H()->Treasury().m_Treasury = c.treasury;
    if (c.war) world.H()->Relations().SetRelation(kPartner, 1);
    EXPECT_EQ(ValueOfMoney(world.deal, c.amount, kLocal), c.expected) << c.treasury << " " << c.war;
  }
  // From the partner the money is worth at least twice the amount, and
  // heavy dues make it dear.
  TradeWorld world;
  world.P()->Treasury().m_Treasury = 100000;
  world.P()->Race().m_IntelligenceRating = 10;
  // This is the lower limit for the partner's money, twice the 100 credits, reached with a full
  // treasury and no dues.
  EXPECT_EQ(ValueOfMoney(world.deal, 100, kPartner), 200u);
  world.P()->Treasury().m_ChargesNegated = -200;
  // The power is cut to a whole number before it is multiplied by itself: 200 to the power 1.1 is
  // about 339.7, cut to 339, and 339 x 339 = 114921. Multiplying first would give about 115416.
  const double dear = std::floor(std::pow(200.0, 1.1));
  EXPECT_EQ(ValueOfMoney(world.deal, 100, kPartner), static_cast<DWORD>(dear * dear));
  EXPECT_EQ(world.deal.subjects.concern, "NewConcern_1");
}

// Both searches run on the same deal, and the result of the plain walk is the expected value. No
// amounts are written down by hand, so a change in the valuation moves both results together.
TEST(TradeDealAmountSearch, BisectionReturnsWhatTheWalkReturns) {
  struct Case {
    const char* what;
    LONG giver;
    LONG localTreasury;
    LONG partnerTreasury;
    LONG partnerInfluence;  // the partner's other row: influence (cost 2 x)
    bool playerGoods;       // the player's other row: goods (gain 1500)
    LONG amount;
    LONG maximum;
  };
  // An accepted start makes the player's amount fall and the partner's rise; a refused start does
  // the reverse. The rows cover these four directions, the searches that meet no change of verdict
  // and return their start, and a start of 9000 that is cut to the maximum of 1000 first.
  const Case cases[] = {
      {"player pays, starts too high", kLocal, 3000, 3000, 600, false, 2000, 3000},
      {"player pays, starts too low", kLocal, 3000, 3000, 600, false, 100, 3000},
      {"player pays a rich partner", kLocal, 20000, 3000, 900, false, 50, 20000},
      {"player pays, never enough", kLocal, 300, 3000, 5000, false, 10, 300},
      {"accepts every amount down to 2", kLocal, 3000, 3000, 0, true, 500, 3000},
      {"partner pays, starts too low", kPartner, 3000, 5000, 0, true, 10, 5000},
      {"partner pays, starts too high", kPartner, 3000, 5000, 0, true, 4000, 5000},
      {"accepts up to the maximum", kPartner, 3000, 300, 0, true, 10, 300},
      {"partner pays, refuses every amount", kPartner, 3000, 5000, 300, false, 40, 5000},
      {"the amount is lowered to the maximum", kLocal, 3000, 3000, 600, false, 9000, 1000},
  };
  for (const Case& c : cases) {
    TradeWorld world;
    world.H()->Treasury().m_Treasury = c.localTreasury;
    world.P()->Treasury().m_Treasury = c.partnerTreasury;
    // With 0 the row is left out altogether, so the deal then holds no influence item at all.
    if (c.partnerInfluence > 0)
      world.Give(kPartner, TRADE_ITEM_MONEY, TRADE_INFLUENCE_ID, c.partnerInfluence);
    if (c.playerGoods) world.Give(kLocal, TRADE_ITEM_GOODS, 3);
    // A copy, because both searches put a money row into the offer and take it out again while
    // they work.
    const std::vector<TradeItem> before = world.deal.OfferOf(c.giver);
    // The walk runs first and writes the giver's offer back before it returns, so the bisection
    // starts from the same deal.
    const LONG walked = qvtest::WalkAcceptableAmount(world.deal, c.amount, c.maximum, c.giver);
    const LONG found = FindAcceptableAmount(world.deal, c.amount, c.maximum, c.giver);
    EXPECT_EQ(found, walked) << c.what;
    EXPECT_LE(found, c.maximum) << c.what;
    EXPECT_EQ(world.deal.OfferOf(c.giver).size(), before.size()) << c.what;  // left as found
  }
}

// A search that finds no change of verdict returns the amount it started from, not the end of the
// range it reached.
TEST(TradeDealAmountSearch, EdgesOfTheWalk) {
  // The partner accepts every amount from 2 up: the amount stays.
  TradeWorld world;
  world.Give(kLocal, TRADE_ITEM_GOODS, 3);
  // The goods alone satisfy the partner, so no smaller amount is refused. The answer is 500, not
  // 2.
  EXPECT_EQ(FindAcceptableAmount(world.deal, 500, 3000, kLocal), 500);
  // It gives every amount up to the maximum: the amount stays.
  world.P()->Treasury().m_Treasury = 100000;
  // Here the search goes up to 300 without a refusal, and still answers 10.
  EXPECT_EQ(FindAcceptableAmount(world.deal, 10, 300, kPartner), 10);
  // It wants 1200 of influence's worth (cost 2400) from a poor player: the
  // least amount it accepts is found.
  TradeWorld other;
  other.H()->Treasury().m_Treasury = 3000;
  other.Give(kPartner, TRADE_ITEM_MONEY, TRADE_INFLUENCE_ID, 1200);
  const LONG least = FindAcceptableAmount(other.deal, 100, 3000, kLocal);
  // A result above the start shows that 100 was refused and the search went upwards.
  EXPECT_GT(least, 100);
  // The search leaves no money row behind, so the amount it found has to be put into the deal
  // before the verdict can be checked.
  other.deal.SetAmountItem(kLocal, TRADE_MONEY_ID, least, "");
  EXPECT_EQ(EvaluateOffer(other.deal, nullptr, nullptr, nullptr), TRADE_VERDICT_ACCEPTED);
  // One credit less must be refused. Together with the check before, this proves that the result
  // is the exact limit and not just some accepted amount.
  other.deal.SetAmountItem(kLocal, TRADE_MONEY_ID, least - 1, "");
  EXPECT_EQ(EvaluateOffer(other.deal, nullptr, nullptr, nullptr), TRADE_VERDICT_REFUSED);
}

// Keeps the order of the list, so comparing the ids checks the sorting as well as the contents.
std::vector<LONG> Ids(const std::vector<TradeListItem>& list) {
  std::vector<LONG> ids;
  for (const TradeListItem& item : list) ids.push_back(item.id);
  return ids;
}

TEST(TradeDealLists, WhatEachSideMayGive) {
  // setUp may be null when the new world already fits the case. kind and owner choose which list
  // is filled, and check receives it.
  struct Case {
    const char* what;
    std::function<void(TradeWorld&)> setUp;
    TradeItemKind kind;
    LONG owner;
    std::function<void(TradeWorld&, const std::vector<TradeListItem>&)> check;
  };
  const std::vector<Case> cases = {
      {"a treasury of 5000 shows 100", [](TradeWorld& w) { w.H()->Treasury().m_Treasury = 5000; },
       TRADE_ITEM_MONEY, kLocal,
       [](TradeWorld&, const std::vector<TradeListItem>& l) {
         // The size is asserted before the items are indexed; a failure leaves only this lambda,
         // and the loop goes on with the next case.
         ASSERT_EQ(l.size(), 2u);
         EXPECT_EQ(l[0].id, TRADE_MONEY_ID);
         EXPECT_EQ(l[0].text, "Credits 100");
         EXPECT_EQ(l[1].id, TRADE_INFLUENCE_ID);
         EXPECT_EQ(l[1].text, "Influence 1");
       }},
      {"a negative treasury shows 0", [](TradeWorld& w) { w.P()->Treasury().m_Treasury = -40; },
       TRADE_ITEM_MONEY, kPartner,
       [](TradeWorld&, const std::vector<TradeListItem>& l) {
         ASSERT_EQ(l.size(), 2u);
         EXPECT_EQ(l[0].text, "Credits 0");
       }},
      {"received goods are not offered again",
       [](TradeWorld& w) {
         // Marks good i of an empire as active and records which empire it came from. The source
         // decides whether the good counts as the empire's own or as received.
         const auto own = [&](LONG slot, int i, LONG source, const char* name) {
           classTradeGoodSlot* good = w.Civ(slot)->Improvements().GetTradeGoodSlot(i);
           good->m_Values[classTradeGoodSlot::TRADE_GOOD_KIND] = classTradeGoodSlot::TRADE_GOOD_ACTIVE;
           good->m_Values[classTradeGoodSlot::TRADE_GOOD_OWNER] = source;
           // The length plus 1 copies the terminating zero too, so the name ends properly in the
           // fixed array.
           std::copy(name, name + std::char_traits<char>::length(name) + 1, good->m_Name);
         };
         own(kLocal, 3, kLocal, "silk");
         own(kLocal, 7, kLocal, "Amber");
         own(kLocal, 4, kPartner, "Spice");  // received from the partner
         own(kLocal, 5, kLocal, "Wine");
         own(kPartner, 5, kPartner, "Wine");  // the partner has its own
       },
       TRADE_ITEM_GOODS, kLocal,
       [](TradeWorld&, const std::vector<TradeListItem>& l) {
         // Slot 4 drops out because it came from the partner, slot 5 because the partner has that
         // good itself. Of the other two Amber comes before silk, so the order follows the names
         // and not the slot numbers.
         EXPECT_EQ(Ids(l), (std::vector<LONG>{7, 3}));
       }},
      {"at peace: attack (partner), make peace, declare war is the player's", nullptr, TRADE_ITEM_TREATY,
       kPartner,
       [](TradeWorld&, const std::vector<TradeListItem>& l) {
         // 63 and 64 are the shares. 62, the declaration of war, is missing here because only the
         // player's list offers it.
         EXPECT_EQ(Ids(l), (std::vector<LONG>{TRADE_TREATY_ATTACK, TRADE_TREATY_MAKE_PEACE, 63, 64}));
       }},
      {"the player's treaties: surrender, declare war, the shares", nullptr, TRADE_ITEM_TREATY, kLocal,
       [](TradeWorld&, const std::vector<TradeListItem>& l) {
         // Unlike the partner, the player is not offered the attack here; that takes a ruling
         // party with enough seats, as a later case sets up.
         EXPECT_EQ(Ids(l), (std::vector<LONG>{TRADE_TREATY_SURRENDER, 62, 63, 64}));
       }},
      {"at war: peace first, no declaration, no sharing",
       [](TradeWorld& w) {
         w.H()->Relations().SetRelation(kPartner, 1);
         w.P()->Relations().SetRelation(kLocal, 1);
       },
       TRADE_ITEM_TREATY, kLocal,
       [](TradeWorld&, const std::vector<TradeListItem>& l) {
         // War adds peace at the top and removes 62, 63 and 64, while surrender stays.
         EXPECT_EQ(Ids(l), (std::vector<LONG>{TRADE_TREATY_PEACE, TRADE_TREATY_SURRENDER}));
       }},
      {"alliance at level 8 when both know Alliances; attack with a ruling party at 66",
       [](TradeWorld& w) {
         // The alliance needs this level and the technology on both sides, so all three are set.
         w.P()->Relations().SetRelation(kLocal, 8);
         const classTech* alliances = w.Galaxy().Techs().FindTech("Alliances");
         w.Know(kLocal, alliances);
         w.Know(kPartner, alliances);
         // The party is registered before the election is set up, and index 0 below refers to it.
         w.Galaxy().Registries().GetOrCreatePoliticalParty("Unity");
         w.H()->Elections().SetupElection();
         w.H()->Elections().GetElection()->SetSeats(0, 66);
         w.H()->Elections().GetElection()->SetRulingParty(0);
       },
       TRADE_ITEM_TREATY, kLocal,
       [](TradeWorld&, const std::vector<TradeListItem>& l) {
         EXPECT_EQ(Ids(l), (std::vector<LONG>{TRADE_TREATY_ALLIANCE, TRADE_TREATY_ATTACK,
                                              TRADE_TREATY_SURRENDER, 62, 63, 64}));
       }},
      {"no technology under DisableTechTrading",
       [](TradeWorld& w) {
         // The player knows a technology the partner lacks, so only the game option can make the
         // list empty.
         w.Know(kLocal, w.Tech("Optics", 100));
         w.Galaxy().Settings().SetGameOption(classGalaxy::OPTION_DISABLE_TECH_TRADING, 1);
       },
       TRADE_ITEM_TECH, kLocal,
       [](TradeWorld&, const std::vector<TradeListItem>& l) { EXPECT_TRUE(l.empty()); }},
      {"technologies the other lacks, sorted, never the untradeable",
       [](TradeWorld& w) {
         // Of the four technologies one may not be traded and one is known to both empires. That
         // leaves two, added in the reverse of the expected order so that the sorting shows.
         w.Know(kLocal, w.Tech("optics", 100));
         w.Know(kLocal, w.Tech("Lasers", 100));
         classTech* secret = w.Tech("Secret", 100);
         secret->m_CanBeTraded = 0;
         w.Know(kLocal, secret);
         classTech* shared = w.Tech("Shared", 100);
         w.Know(kLocal, shared);
         w.Know(kPartner, shared);
       },
       TRADE_ITEM_TECH, kLocal,
       [](TradeWorld& w, const std::vector<TradeListItem>& l) {
         EXPECT_EQ(Ids(l), (std::vector<LONG>{w.Galaxy().Techs().FindTechId("Lasers"),
                                              w.Galaxy().Techs().FindTechId("optics")}));
       }},
      {"ships, not while at war with the player",
       [](TradeWorld& w) {
         // The next case lists this same scout at peace, so it is the war that empties the list
         // here.
         w.Ships().Ship(w.Ships().scout, 10, 10, kPartner, "Scout");
         w.P()->Relations().SetRelation(kLocal, 1);
       },
       TRADE_ITEM_SHIP, kPartner,
       [](TradeWorld&, const std::vector<TradeListItem>& l) { EXPECT_TRUE(l.empty()); }},
      {"ships at peace, not constructors",
       [](TradeWorld& w) {
         w.Ships().Ship(w.Ships().scout, 10, 10, kPartner, "Scout");
         // The ability is added to those the scout design already has, so the two ships differ in
         // this one bit.
         w.Ships().Ship(w.Ships().scout, 11, 10, kPartner, "Builder")->m_dwAbilities |=
             SHIP_ABILITY_CONSTRUCT_STARBASE;
       },
       TRADE_ITEM_SHIP, kPartner,
       [](TradeWorld&, const std::vector<TradeListItem>& l) {
         ASSERT_EQ(l.size(), 1u);
         EXPECT_EQ(l[0].text, "Scout");
       }},
  };
  // The expected texts are made from these formats. The scope has to stay alive for the whole
  // loop, because the lists look the texts up when they are filled.
  const qvtest::StringTableScope texts("[TABLEALIAS TradeWnd]\n[Money] Credits %ld\n[Influence] Influence %ld\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TradeWorld world;
    // A std::function made from nullptr is empty, and calling it would throw
    // std::bad_function_call.
    if (c.setUp) c.setUp(world);
    c.check(world, FillAvailableList(world.deal, c.kind, c.owner));
  }
  // The base edition has no treaty objects.
  ScopedEdition base(Edition::Base);
  // Created after the edition was switched, so the whole world belongs to the base edition. Of the
  // player's list at peace only surrender is left; 62, 63 and 64 are gone.
  TradeWorld world;
  EXPECT_EQ(Ids(FillAvailableList(world.deal, TRADE_ITEM_TREATY, kLocal)),
            (std::vector<LONG>{TRADE_TREATY_SURRENDER}));
}

TEST(TradeDealStarbases, AFifthStarbaseInASectorIsRefused) {
  TradeWorld world;
  qvtest::ShipWorld& ships = world.Ships();
  // The partner holds three starbases in the first sector.
  for (LONG i = 0; i < 3; ++i) ships.Starbase(STARBASE_TYPE_MILITARY, 2 + i, 2, kPartner);
  classStarShip* first = ships.Starbase(STARBASE_TYPE_MILITARY, 6, 2, kLocal);
  classStarShip* second = ships.Starbase(STARBASE_TYPE_MILITARY, 7, 2, kLocal);
  // The limit counts by sector. If the two bases lay in different sectors, the refusal below could
  // not happen.
  ASSERT_EQ(first->GetSectorKey(), second->GetSectorKey());
  // Three of the partner's own and this one make four, which is still allowed.
  EXPECT_TRUE(StarbaseRuleAllowsAdd(world.deal, *first, kLocal));
  world.Give(kLocal, TRADE_ITEM_SHIP, first->GetIndex());
  // The count is the net change for one empire in that sector: the receiver gains 1 and the giver
  // loses 1.
  EXPECT_EQ(CountStarbaseTransfers(world.deal, first->GetSectorKey(), kPartner), 1);
  EXPECT_EQ(CountStarbaseTransfers(world.deal, first->GetSectorKey(), kLocal), -1);
  EXPECT_FALSE(StarbaseRuleAllowsAdd(world.deal, *second, kLocal));  // the fifth

  // Removing: the player has four there and gives one, the partner gives
  // one back. Taking the player's row out would leave the player five.
  TradeWorld swap;
  qvtest::ShipWorld& s = swap.Ships();
  classStarShip* mine = nullptr;
  // mine ends up as the last of the four, and that base is the one given away.
  for (LONG i = 0; i < 4; ++i) mine = s.Starbase(STARBASE_TYPE_MILITARY, 2 + i, 2, kLocal);
  classStarShip* theirs = s.Starbase(STARBASE_TYPE_MILITARY, 8, 2, kPartner);
  swap.Give(kLocal, TRADE_ITEM_SHIP, mine->GetIndex());
  swap.Give(kPartner, TRADE_ITEM_SHIP, theirs->GetIndex());
  // Without this row the player keeps all four and still receives the partner's base, which makes
  // five.
  EXPECT_FALSE(StarbaseRuleAllowsRemove(swap.deal, *mine, kLocal));
  // Without the partner's row the player is left with three and the partner has two, so the row
  // may go.
  EXPECT_TRUE(StarbaseRuleAllowsRemove(swap.deal, *theirs, kPartner));
}

TEST(TradeDealParties, SupportAndTheLeadingParty) {
  TradeWorld world;
  classCivilization* civ = world.H();
  // Before an election is set up the support is 0 and the name is a fixed fallback text, so
  // callers need no check of their own.
  EXPECT_EQ(civ->Elections().GetRulingPartySupport(), 0);
  EXPECT_STREQ(civ->Elections().GetLeadingPartyName(), "Political Party String Not Found");
  const char* names[] = {"Unity", "Progress", "Quiet"};
  for (const char* name : names) {
    classPoliticalPartyType* party = world.Galaxy().Registries().GetOrCreatePoliticalParty(name);
    // The display name is filled in separately from the name used for registering, terminating
    // zero included.
    std::copy(name, name + std::char_traits<char>::length(name) + 1, party->m_DisplayName);
  }
  civ->Elections().SetupElection();
  classElection* senate = civ->Elections().GetElection();
  senate->SetSeats(0, 20);
  senate->SetSeats(1, 50);
  senate->SetSeats(2, 30);
  // The ruling party is not the largest on purpose: Quiet rules with 30 seats while Progress leads
  // with 50. The two queries must therefore answer from different parties.
  senate->SetRulingParty(2);
  EXPECT_EQ(civ->Elections().GetRulingPartySupport(), 30);
  EXPECT_STREQ(civ->Elections().GetLeadingPartyName(), "Progress");
}

TEST(TradeDealSwap, ThePartnerAsksForACheapTechnologyForADearOne) {
  TradeWorld world;
  classTech* cheap = world.Tech("Cheap", 50);
  classTech* dear = world.Tech("Dear", 2000);
  classTech* middle = world.Tech("Middle", 400);
  world.Know(kLocal, dear);
  world.Know(kPartner, cheap);
  world.Know(kPartner, middle);
  // The choice draws random numbers, and a fixed seed makes the test repeat the same draws.
  crt_srand(7);
  LONG partnerTech = -1;
  LONG playerTech = -1;
  ChooseTechSwap(world.deal, partnerTech, playerTech);
  // The player's side is certain whatever is drawn, as Dear is the technology given to the player
  // above.
  EXPECT_EQ(playerTech, dear->m_Id);
  // Whichever candidate the draws give, the pair is one the rule accepts.
  ASSERT_TRUE(partnerTech == cheap->m_Id || partnerTech == middle->m_Id) << partnerTech;
}

TEST(TradeDealObserver, ListsAndValuationChangeNothing) {
  TradeWorld world;
  qvtest::ShipWorld& ships = world.Ships();
  classTech* optics = world.Tech("Optics", 300, "Weapons");
  world.Know(kPartner, optics);
  // The deal rows below refer to the planets by index: 0 is the partner's, 1 the player's.
  world.Ships().World().AddPlanet(5, 5, kPartner);
  world.Ships().World().AddPlanet(25, 25, kLocal);
  classStarShip* base = ships.Starbase(STARBASE_TYPE_RESOURCE, 12, 12, kPartner);
  classStarShip* warship = ships.Ship(ships.warship, 30, 30, kLocal, "Lance");
  world.H()->Treasury().m_Treasury = 4000;
  world.P()->Treasury().m_Treasury = 9000;
  // The rows mix a technology, planets, ships, treaties and money on the two sides, so that the
  // evaluation passes through many kinds of valuation in one go.
  world.Give(kPartner, TRADE_ITEM_TECH, optics->m_Id);
  world.Give(kPartner, TRADE_ITEM_PLANET, 0);
  world.Give(kPartner, TRADE_ITEM_SHIP, base->GetIndex());
  world.GiveTreaty(kPartner, 63, kPartner);
  world.GiveTreaty(kPartner, TRADE_TREATY_ATTACK, kThird);
  world.Give(kLocal, TRADE_ITEM_PLANET, 1);
  world.Give(kLocal, TRADE_ITEM_SHIP, warship->GetIndex());
  world.GiveTreaty(kLocal, 64, kLocal);
  world.Give(kLocal, TRADE_ITEM_MONEY, TRADE_MONEY_ID, 300);

  // Taken after the whole setup, so only the calls that follow can change the hash.
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  // Fills each kind of list for both empires. The kinds are counted as integers because a C++ enum
  // has no built-in increment, and cast back for the call.
  for (LONG owner : {kLocal, kPartner})
    for (int kind = TRADE_ITEM_MONEY; kind <= TRADE_ITEM_SHIP; ++kind)
      FillAvailableList(world.deal, static_cast<TradeItemKind>(kind), owner);
  Evaluate(world.deal);
  // The search rewrites the player's money row while it works, but this may touch only the deal
  // and not the game state that is hashed.
  FindAcceptableAmount(world.deal, 300, 4000, kLocal);
  StarbaseRuleAllowsAdd(world.deal, *base, kPartner);
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
}

}  // namespace tradedealtest
