// Carrying out an accepted trade deal on the small galaxy of the trade
// tests: what moves between the local player (slot 0) and the partner
// (slot 1), the rows that went stale before the deal was carried out, and
// the chance that a good deal warms the partner to the player.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/edition.h"
#include "data/empire_records.h"
#include "data/game_types.h"
#include "data/tech.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "empire/civilization_treaties.h"
#include "empire/trade_deal.h"
#include "empire/treaty.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/format.h"
#include "tests/game/empire/trade_world.h"
#include "tests/game/small_galaxy.h"

namespace tradedealtest {

namespace {

// Every draw of the rule stream returns the value while the scope lives.
class FixedDraws {
 public:
  // An empty script with a fallback value makes the stream return `value` for every draw, so a
  // test can work out the outcome of a chance by hand.
  explicit FixedDraws(int value) { plat::crt_rand_script(nullptr, 0, value); }
  // The script is global to the process, so it has to go when the scope ends or later tests would
  // draw the fixed value too. Copying is deleted because a destroyed copy would clear the script
  // early.
  ~FixedDraws() { plat::crt_rand_script_clear(); }
  FixedDraws(const FixedDraws&) = delete;
  FixedDraws& operator=(const FixedDraws&) = delete;
};

// Fills the trade good slot directly, naming the civilization itself as the owner. That owner
// field records where a good came from, and it is what the goods case compares after the deal.
void OwnGood(classCivilization* civ, int index, LONG ability, LONG amount, const char* name) {
  classTradeGoodSlot* slot = civ->Improvements().GetTradeGoodSlot(index);
  slot->m_Values[classTradeGoodSlot::TRADE_GOOD_KIND] = classTradeGoodSlot::TRADE_GOOD_ACTIVE;
  slot->m_Values[classTradeGoodSlot::TRADE_GOOD_OWNER] = civ->m_PlayerID;
  slot->m_Values[classTradeGoodSlot::TRADE_GOOD_ABILITY] = ability;
  slot->m_Values[classTradeGoodSlot::TRADE_GOOD_AMOUNT] = amount;
  plat::CopyString(slot->m_Name, sizeof slot->m_Name, name);
}

qvtest::RecordingUiPort& Ui(TradeWorld& w) { return w.Ships().World().Ui(); }

}  // namespace

// Table of deals, each run through ExecuteDeal on a world of its own. setUp puts state and offer
// rows in place; check reads both empires afterwards together with the returned TradeExecution.
TEST(TradeDealExecution, WhatMovesBetweenTheTwoEmpires) {
  struct Case {
    const char* what;
    // Runs before the deal. Its local pointers are gone by the time check runs, so check finds
    // objects again by name, index or offer row.
    std::function<void(TradeWorld&)> setUp;
    std::function<void(TradeWorld&, const TradeExecution&)> check;
  };
  const std::vector<Case> cases = {
      {"100 money from the partner, 1 influence from the player",
       [](TradeWorld& w) {
         // Both balances are set outright so the expected sums do not depend on the starting
         // values of the world: 500 + 100 = 600 and 500 - 100 = 400, with influence going the
         // other way, 10 - 1 = 9 and 10 + 1 = 11.
         w.H()->Treasury().m_Treasury = 500;
         w.P()->Treasury().m_Treasury = 500;
         w.H()->Influence().m_InfluenceTotal = 10;
         w.P()->Influence().m_InfluenceTotal = 10;
         w.Give(kPartner, TRADE_ITEM_MONEY, TRADE_MONEY_ID, 100);
         w.Give(kLocal, TRADE_ITEM_MONEY, TRADE_INFLUENCE_ID, 1);
       },
       [](TradeWorld& w, const TradeExecution& e) {
         EXPECT_TRUE(e.carriedOut);
         EXPECT_EQ(e.skippedRows, 0);
         EXPECT_EQ(w.H()->Treasury().GetTreasury(), 600);
         EXPECT_EQ(w.P()->Treasury().GetTreasury(), 400);
         EXPECT_EQ(w.H()->Influence().m_InfluenceTotal, 9);
         EXPECT_EQ(w.P()->Influence().m_InfluenceTotal, 11);
         // The last deal holds the player back from this partner for a while.
         EXPECT_EQ(w.H()->Relations().m_LastDiplomacyTurn[kPartner], 200);
         EXPECT_EQ(w.P()->Relations().m_LastDiplomacyTurn[kLocal], 200);
       }},
      {"peace in both offers after the player started the war: carried out once per offer",
       [](TradeWorld& w) {
         w.H()->Relations().DeclareWar(kPartner);
         // Set after the declaration of war, so the grievance starts at exactly 1.5 whatever the
         // declaration did to it.
         w.P()->Relations().SetGrievance(kLocal, 1.5f);
         w.GiveTreaty(kPartner, TRADE_TREATY_PEACE, kLocal);
         w.GiveTreaty(kLocal, TRADE_TREATY_PEACE, kPartner);
       },
       [](TradeWorld& w, const TradeExecution&) {
         EXPECT_EQ(w.P()->Relations().GetRelation(kLocal), classCivilization::RELATION_PEACE_MADE);
         EXPECT_EQ(w.H()->Relations().GetRelation(kPartner), classCivilization::RELATION_PEACE_MADE);
         // The two peace rows together lift the partner's grievance by 1.0, from 1.5 to 2.5, while
         // the player, who started the war, ends with none.
         EXPECT_FLOAT_EQ(w.P()->AI().m_Grievance[kLocal], 2.5f);
         EXPECT_FLOAT_EQ(w.H()->AI().m_Grievance[kPartner], 0.0f);
       }},
      {"the player's research target shows its window; other technologies and the partner's none",
       [](TradeWorld& w) {
         classTech* target = w.Tech("Warp Lore", 50);
         classTech* other = w.Tech("Hull Lore", 50);
         classTech* mine = w.Tech("Star Lore", 50);
         w.Know(kPartner, target);
         w.Know(kPartner, other);
         w.Know(kLocal, mine);
         // Only this one of the three traded technologies is being researched by its receiver,
         // which makes it the one that should show a window.
         w.H()->Research().m_ResearchTarget = target->m_Id;
         w.Give(kPartner, TRADE_ITEM_TECH, target->m_Id);
         w.Give(kPartner, TRADE_ITEM_TECH, other->m_Id);
         w.Give(kLocal, TRADE_ITEM_TECH, mine->m_Id);
       },
       [](TradeWorld& w, const TradeExecution&) {
         const LONG target = w.Galaxy().Techs().FindTechId("Warp Lore");
         const LONG other = w.Galaxy().Techs().FindTechId("Hull Lore");
         EXPECT_TRUE(w.H()->Research().KnowsTech(target));
         EXPECT_TRUE(w.H()->Research().KnowsTech(other));
         EXPECT_TRUE(w.P()->Research().KnowsTech(w.Galaxy().Techs().FindTechId("Star Lore")));
         // The count proves that neither the player's other new technology nor the partner's gain
         // opened a window. It is an ASSERT because the next line indexes the list.
         ASSERT_EQ(Ui(w).researched.size(), 1u);
         EXPECT_EQ(Ui(w).researched[0]->m_Id, target);
       }},
      {"goods keep the giver as their source and are not offered back",
       [](TradeWorld& w) {
         OwnGood(w.P(), 3, 7, 15, "Singing Crystals");
         // For goods the row id is the slot index, and the receiver gets the good in its own slot
         // of the same index.
         w.Give(kPartner, TRADE_ITEM_GOODS, 3);
       },
       [](TradeWorld& w, const TradeExecution&) {
         const classTradeGoodSlot* got = w.H()->Improvements().GetTradeGoodSlot(3);
         EXPECT_EQ(got->m_Values[classTradeGoodSlot::TRADE_GOOD_KIND], classTradeGoodSlot::TRADE_GOOD_ACTIVE);
         // The owner stays the partner although the slot now belongs to the player; ability,
         // amount and name are carried over unchanged.
         EXPECT_EQ(got->m_Values[classTradeGoodSlot::TRADE_GOOD_OWNER], kPartner);
         EXPECT_EQ(got->m_Values[classTradeGoodSlot::TRADE_GOOD_ABILITY], 7);
         EXPECT_EQ(got->m_Values[classTradeGoodSlot::TRADE_GOOD_AMOUNT], 15);
         EXPECT_STREQ(got->m_Name, "Singing Crystals");
         for (const TradeListItem& item : FillAvailableList(w.deal, TRADE_ITEM_GOODS, kLocal))
           EXPECT_NE(item.id, 3) << item.text;
       }},
      {"a declaration of war ends the conversation",
       [](TradeWorld& w) { w.GiveTreaty(kLocal, TRADE_TREATY_OBJECT + TREATY_DECLARE_WAR, kLocal); },
       [](TradeWorld& w, const TradeExecution& e) {
         EXPECT_TRUE(e.warDeclared);
         EXPECT_EQ(w.P()->Relations().GetRelation(kLocal), classCivilization::RELATION_WAR);
         std::vector<CCoreRef<ITreaty>> treaties;
         w.P()->Treaties().GetTreaties(treaties);
         // The war is also kept as a treaty on the partner's side, with the player as first party.
         // The size is asserted first because the next line reads element 0.
         ASSERT_EQ(treaties.size(), 1u);
         EXPECT_EQ(treaties[0]->GetFirstParty(), w.H());
       }},
      {"the partner surrenders: its planets are the player's and it is out of the game",
       [](TradeWorld& w) {
         w.Ships().World().AddPlanet(5, 5, kPartner);
         w.Ships().World().AddPlanet(10, 5, kPartner);
         w.GiveTreaty(kPartner, TRADE_TREATY_SURRENDER, kLocal);
       },
       [](TradeWorld& w, const TradeExecution& e) {
         EXPECT_TRUE(e.planetsMoved);
         EXPECT_NE(w.P()->Banner().m_Eliminated, 0);
         // Walks all planets in the galaxy, so one left behind with the partner would fail the
         // case.
         for (LONG i = 0; i < w.Galaxy().Objects().GetPlanetCount(); ++i)
           EXPECT_EQ(w.Galaxy().Objects().GetPlanet(i)->GetOwner(), kLocal);
       }},
      {"stale rows are skipped and the rest of the deal moves",
       [](TradeWorld& w) {
         // The rows below fail in different ways: a planet and a ship owned by a third empire,
         // planet indexes past the end and below zero, an unknown ship id, a technology the giver
         // lacks, one the receiver already has, and a good the giver does not own.
         classPlanet* theirs = w.Ships().World().AddPlanet(5, 5, kThird);
         classTech* lacked = w.Tech("Void Lore", 50);
         classTech* known = w.Tech("Sun Lore", 50);
         w.Know(kPartner, known);
         w.Know(kLocal, known);
         w.H()->Treasury().m_Treasury = 0;
         w.P()->Treasury().m_Treasury = 500;
         w.Give(kPartner, TRADE_ITEM_PLANET, theirs->GetIndex());
         w.Give(kPartner, TRADE_ITEM_PLANET, MAX_PLANETS);
         w.Give(kPartner, TRADE_ITEM_PLANET, -3);
         w.Give(kPartner, TRADE_ITEM_SHIP, w.Ships().World().AddShip(8, 8, kThird)->GetIndex());
         w.Give(kPartner, TRADE_ITEM_SHIP, 9999);
         w.Give(kPartner, TRADE_ITEM_TECH, lacked->m_Id);
         w.Give(kPartner, TRADE_ITEM_TECH, known->m_Id);
         w.Give(kPartner, TRADE_ITEM_GOODS, 4);  // the partner owns no good 4
         // The valid row comes last on purpose: it moves only if the eight bad rows before it are
         // skipped one by one instead of stopping the deal.
         w.Give(kPartner, TRADE_ITEM_MONEY, TRADE_MONEY_ID, 100);
       },
       [](TradeWorld& w, const TradeExecution& e) {
         // Three planet rows, two ship rows, two technology rows and one goods row make 8. The
         // money row is not counted, and it alone changes the treasuries, 0 to 100 and 500 to 400.
         EXPECT_EQ(e.skippedRows, 8);
         EXPECT_FALSE(e.planetsMoved);
         EXPECT_EQ(w.Galaxy().Objects().GetPlanet(0)->GetOwner(), kThird);
         EXPECT_FALSE(w.H()->Research().KnowsTech(w.Galaxy().Techs().FindTechId("Void Lore")));
         EXPECT_NE(w.H()->Improvements().GetTradeGoodSlot(4)->m_Values[classTradeGoodSlot::TRADE_GOOD_KIND],
                   classTradeGoodSlot::TRADE_GOOD_ACTIVE);
         EXPECT_EQ(w.H()->Treasury().GetTreasury(), 100);
         EXPECT_EQ(w.P()->Treasury().GetTreasury(), 400);
       }},
      {"a planet and a starbase change hands; the map redraws round the ship",
       [](TradeWorld& w) {
         classPlanet* planet = w.Ships().World().AddPlanet(5, 5, kPartner);
         classStarShip* base = w.Ships().Starbase(0, 0, 5, kLocal, 2);
         w.Give(kPartner, TRADE_ITEM_PLANET, planet->GetIndex());
         w.Give(kLocal, TRADE_ITEM_SHIP, base->GetIndex());
         // Drops whatever the setup sent to the recording port, so the messages checked later come
         // from the deal itself.
         Ui(w).Clear();
       },
       [](TradeWorld& w, const TradeExecution& e) {
         EXPECT_TRUE(e.planetsMoved);
         EXPECT_TRUE(e.mapChanged);
         EXPECT_EQ(w.Galaxy().Objects().GetPlanet(0)->GetOwner(), kLocal);
         EXPECT_EQ(w.Galaxy().Objects().m_lMapRefresh, 1);
         const std::vector<qvtest::RecordingUiPort::SentMapMessage>& sent = Ui(w).sentMapMessages;
         ASSERT_FALSE(sent.empty());
         // The offer row still holds the ship id after the deal because ExecuteDeal does not empty
         // the offers. The range is read from the ship so the expected corners follow it.
         const LONG r = w.Galaxy().Objects().FindShipById(w.deal.playerOffer[0].id)->GetSensorRange();
         ASSERT_GE(r, 1);  // the lower corner is held at column 0
         // Above 5 the upper row, 5 - r, would be negative and the packed value below would no
         // longer be a plain row and column.
         ASSERT_LE(r, 5);
         EXPECT_EQ(sent.back().message, 1037u);
         // Each corner packs the row in the high word and the column in the low word. The base
         // stands at column 0, row 5, so with r = 2 the corners would be row 3, column 0 and row
         // 7, column 2.
         EXPECT_EQ(sent.back().wparam, static_cast<DWORD>((5 - r) << 16 | 0));
         EXPECT_EQ(sent.back().lparam, static_cast<uintptr_t>(static_cast<DWORD>((5 + r) << 16 | r)));
         EXPECT_EQ(w.Galaxy().Objects().FindShipById(w.deal.playerOffer[0].id)->GetOwner(), kPartner);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world per case keeps treasuries, relations and recorded messages from leaking into the
    // next one.
    TradeWorld world;
    c.setUp(world);
    const TradeExecution done = world.deal.ExecuteDeal();
    // An ASSERT that fails inside the lambda returns from the lambda only, so the check below and
    // the remaining cases still run.
    c.check(world, done);
    // The offers stay for the caller to empty.
    EXPECT_FALSE(world.deal.Empty());
  }
}

// The relation bump, with every draw of the rule stream fixed: the margin
// of the partner's gain over three times its cost must beat the draw.
TEST(TradeDealExecution, AGoodDealMayRaiseTheRelation) {
  struct Case {
    const char* what;
    DWORD relation;
    DWORD gain;
    DWORD cost;
    int draw;
    DWORD relationAfter;
  };
  const std::vector<Case> cases = {
      {"never at war", classCivilization::RELATION_WAR, 100000, 0, 5000, classCivilization::RELATION_WAR},
      {"never at relation 7", 7, 100000, 0, 5000, 7},
      {"a margin above 1000 that beats the draw", 5, 6000, 0, 5000, 6},
      {"gain 1000 at no cost never raises, whatever the draw", 5, 1000, 0, 1000, 5},
      {"the gain must exceed three times the cost by 100", 5, 3100, 1000, 5000, 5},
      {"three times a large cost does not wrap into a raise", 5, 0x40000000u, 0x60000000u, 5000, 5},
      {"a saturated gain neither wraps nor divides by zero", 5, 0xFFFFFFFFu, 0, 5000, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TradeWorld world;
    // Each empire keeps its own view of the other, so both are set to the same start and both are
    // expected to end at the same value.
    world.H()->Relations().SetRelation(kPartner, c.relation);
    world.P()->Relations().SetRelation(kLocal, c.relation);
    world.deal.lastGain = c.gain;
    world.deal.lastCost = c.cost;
    // Created after the setup and kept alive to the end of the pass, because the count of draws
    // taken is read further down.
    FixedDraws draws(c.draw);
    const TradeExecution done = world.deal.ExecuteDeal();
    // Both offers are empty here, yet the deal counts as carried out, so only the gain and cost
    // figures drive the result.
    EXPECT_TRUE(done.carriedOut);
    EXPECT_EQ(world.P()->Relations().GetRelation(kLocal), c.relationAfter);
    EXPECT_EQ(world.H()->Relations().GetRelation(kPartner), c.relationAfter);
    if (c.relation == classCivilization::RELATION_WAR || c.relation >= 7) {
      EXPECT_EQ(plat::crt_rand_script_taken(), 0u) << "no draw when the relation cannot rise";
    }
  }
}

TEST(TradeDealExecution, AFarMightierPartnerValuesTheGainAtHalf) {
  // The draw 3501 beats a margin of 6000 (3501 > 1000) but not one of 3000
  // (3501 mod 3001 = 500).
  struct Case {
    LONG partnerMight;
    DWORD gainAfter;
    DWORD relationAfter;
  };
  // The two rows sit on either side of the limit: at a might of 500 the gain stays 6000, and at
  // 501 it is halved to 3000.
  for (const Case& c : {Case{500, 6000, 6}, Case{501, 3000, 5}}) {
    SCOPED_TRACE(c.partnerMight);
    TradeWorld world;
    world.P()->Statistics().m_MilitaryMight = c.partnerMight;
    world.deal.lastGain = 6000;
    FixedDraws draws(3501);
    world.deal.ExecuteDeal();
    // ExecuteDeal writes the halved value back to lastGain, so the caller sees the figure that was
    // used for the chance.
    EXPECT_EQ(world.deal.lastGain, c.gainAfter);
    EXPECT_EQ(world.P()->Relations().GetRelation(kLocal), c.relationAfter);
  }
}

TEST(TradeDealExecution, WithoutThePartnerNothingMoves) {
  TradeWorld world;
  world.H()->Treasury().m_Treasury = 50;
  world.Give(kPartner, TRADE_ITEM_MONEY, TRADE_MONEY_ID, 100);
  // Changed after the row was added, so the offer itself is valid and only the lookup of the
  // partner fails. Otherwise the player would end with 50 + 100 = 150.
  world.deal.partnerSlot = 7;  // no empire there
  EXPECT_FALSE(world.deal.ExecuteDeal().carriedOut);
  EXPECT_EQ(world.H()->Treasury().GetTreasury(), 50);
}

}  // namespace tradedealtest
