// The partner's answers on the trade screen (TradeDeal::PartnerReply) on a
// small hand-built galaxy: the local player in slot 0 and the partner in
// slot 1, both major empires, with the rule generator's draws scripted
// where a branch hangs on them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/edition.h"
#include "data/game_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "empire/trade_deal.h"
#include "empire/trade_phrases.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "platform/crt_rand.h"
#include "tests/game/empire/trade_world.h"
#include "tests/support/string_table_scope.h"

namespace tradereplytest {

using tradedealtest::kLocal;
using tradedealtest::kPartner;
using tradedealtest::kThird;
constexpr LONG kTurn = 200;
constexpr LONG kYear = 2300;

// Every draw of the rule generator returns the same value while it lives.
class ScriptedDraws {
 public:
  explicit ScriptedDraws(int value) { crt_rand_script(nullptr, 0, value); }
  ~ScriptedDraws() { crt_rand_script_clear(); }
  ScriptedDraws(const ScriptedDraws&) = delete;
  ScriptedDraws& operator=(const ScriptedDraws&) = delete;
};

// The trade tests' three empires, with equal economies and middling
// alignments, at turn 200 of the year 2300.
class ReplyWorld : public tradedealtest::TradeWorld {
 public:
  ReplyWorld() {
    for (LONG slot : {kLocal, kPartner, kThird}) {
      Civ(slot)->Treasury().m_EconomicOutput = 100;
      Civ(slot)->Ethics().m_Alignment = 50;
    }
    Galaxy().Calendar().m_lYear = kYear;
  }

  // Both sides' view of each other.
  void Relation(DWORD level) {
    H()->Relations().SetRelation(kPartner, level);
    P()->Relations().SetRelation(kLocal, level);
  }
  // A planet of the owner with a colony on it, off the map.
  classPlanet* ColonyPlanet(LONG col, LONG row, LONG owner, const char* name) {
    classPlanet* planet = Ships().World().AddPlanet(col, row, owner);
    planet->SetActive(false);
    planet->SetName(name);
    auto* colony = new classColony();  // the galaxy owns it
    Galaxy().Objects().SetColony(planet->GetIndex(), colony);
    colony->SetPlanetIndex(planet->GetIndex());
    colony->m_lOwner = owner;
    colony->m_lPlanetId = planet->GetIndex();
    colony->m_lPopulation = 100;
    ++Civ(owner)->Planets().m_ColonyCount;
    return planet;
  }
  void Diplomacy(LONG slot, LONG value) {
    Civ(slot)->Abilities().SetAbilityAdjustment(ABILITY_DIPLOMACY, value);
    Civ(slot)->Abilities().RecalcAbility(ABILITY_DIPLOMACY);
  }
  TradePartnerReply Reply(LONG state) {
    deal.state = state;
    TradePartnerReply reply = deal.PartnerReply();
    // Whatever the partner says is a line of the conversation file.
    if (!reply.phraseKey.empty()) {
      EXPECT_NE(trade_phrases::FindKey(reply.phraseKey.c_str()), nullptr) << reply.phraseKey;
    }
    return reply;
  }
};

TEST(TradeReply, GreetingsFollowTheRelationTheBalanceAndTheWar) {
  struct Case {
    DWORD relation;
    LONG ownOutput;  // the player's economy against the partner's 100
    float viewpoint;
    LONG stamp;  // the partner's war stamp toward the player
    LONG partnerMight;
    const char* key;
    const char* entry;
  };
  const Case cases[] = {
      {2, 100, 1.0f, 0, 100, "AI_GREETING_RELATIONS_VERYLOW", ""},
      {3, 100, 1.0f, 0, 100, "AI_GREETING_RELATIONS_LOW", ""},
      {6, 100, 1.0f, 0, 100, "AI_GREETING_RELATIONS_OK", ""},
      {9, 100, 1.0f, 0, 100, "AI_GREETING_RELATIONS_ALLY", ""},
      {8, 1000, 1.0f, 0, 100, "AI_GROVEL_RELATIONS_GOOD", ""},
      {4, 1, 1.0f, 0, 300, "AI_SNEER_RELATIONS_LOW", ""},
      // At war: a grudge and a war the player began.
      {1, 1, 2.0f, -150, 300, "AI_WELCOME_DEFENDING_WINNING_HATE", ""},
      {1, 100, 2.0f, -150, 100, "AI_WELCOME_DEFENDING_LOSING_HATE", ""},
      // A war begun three turns ago.
      {1, 100, 1.0f, kTurn - 3, 300, "AI_WELCOME_NEWWAR_WINNING", ""},
      // Older wars the partner began, by how they go.
      {1, 100, 1.0f, 150, 300, "AI_WELCOME_ATTACKER_DEFINATE_VICTOR", ""},
      {1, 100, 1.0f, 150, 150, "AI_WELCOME_ATTACKER_WINNING", ""},
      {1, 100, 1.0f, -150, 150, "AI_WELCOME_DEFENDING_WINNING", ""},
      {1, 100, 1.0f, 150, 50, "AI_WELCOME_ATTACKER_LOSING", ""},
      {1, 100, 1.0f, -150, 50, "AI_WELCOME_DEFENDING_LOSING", ""},
      // A grudge in a war it began, no weaker than the player.
      {1, 100, 2.0f, 150, 100, "", "MinorRaceWar"},
  };
  for (const Case& c : cases) {
    ReplyWorld w;
    w.Relation(c.relation);
    w.H()->Treasury().m_EconomicOutput = c.ownOutput;
    w.P()->AI().m_Grievance[kLocal] = c.viewpoint;
    w.P()->Relations().m_WarDeclaredTurn[kLocal] = c.stamp;
    w.P()->Statistics().m_MilitaryMight = c.partnerMight;
    w.deal.warBonus = 77;
    const TradePartnerReply reply = w.Reply(TRADE_STATE_GREETING);
    EXPECT_EQ(reply.phraseKey, c.key) << "relation " << c.relation << ", stamp " << c.stamp;
    EXPECT_EQ(reply.tableEntry, c.entry) << "relation " << c.relation << ", stamp " << c.stamp;
    EXPECT_EQ(w.deal.warBonus, 0u);
  }
}

TEST(TradeReply, ASecondDemandWithinTwoYearsIsRefusedAndRestartsTheWait) {
  struct Case {
    LONG lastDemand;
    DWORD relation;
    const char* key;
    DWORD relationAfter;
    float viewpointAfter;
  };
  const Case cases[] = {
      // The same year and the year before: too soon.
      {kYear, 5, "AI_BLACKMAIL_REJECT_FRIENDS_TOO_SOON", 5, 1.0f},
      {kYear - 1, 4, "AI_BLACKMAIL_REJECT_TOO_SOON", 4, 1.0f},
      // Two years before, and a year after this one (a damaged record, read
      // as no demand): granted to a player twice as strong, which the
      // partner resents.
      {kYear - 2, 5, "B_ACCEPT_REQUEST_FOR_SUPPLIES", 4, 1.0f},
      {kYear + 5, 4, "AI_BLACKMAIL_ACCEPT", 3, 1.1f},
  };
  for (const Case& c : cases) {
    ReplyWorld w;
    ScriptedDraws draws(1);
    w.Relation(c.relation);
    w.P()->AI().m_Grievance[kLocal] = 1.0f;
    w.H()->Statistics().m_MilitaryMight = 300;
    w.P()->AI().m_LastApproachYear[kLocal] = c.lastDemand;
    w.P()->Treasury().m_Treasury = 1000;
    w.Give(kPartner, TRADE_ITEM_MONEY, TRADE_MONEY_ID, 10);
    EXPECT_EQ(w.Reply(TRADE_STATE_DEMAND).phraseKey, c.key) << c.lastDemand;
    EXPECT_EQ(w.P()->AI().m_LastApproachYear[kLocal], kYear) << c.lastDemand;
    EXPECT_EQ(w.P()->Relations().GetRelation(kLocal), c.relationAfter) << c.lastDemand;
    EXPECT_FLOAT_EQ(w.P()->AI().m_Grievance[kLocal], c.viewpointAfter) << c.lastDemand;
  }
}

TEST(TradeReply, ARefusedDemandNamesTheBalanceOfPower) {
  struct Case {
    DWORD relation;
    LONG ownMight;
    LONG ownOutput;
    const char* key;
  };
  const Case cases[] = {
      {6, 100, 100, "AI_BLACKMAIL_REJECT_FRIENDS"},
      {4, 300, 100, "AI_BLACKMAIL_REJECT_WEAKER"},
      {4, 100, 10, "AI_BLACKMAIL_REJECT_STRONGER"},
      {4, 100, 100, "AI_BLACKMAIL_REJECT_EQUAL"},
  };
  for (const Case& c : cases) {
    ReplyWorld w;
    w.Relation(c.relation);
    w.H()->Statistics().m_MilitaryMight = c.ownMight;
    w.H()->Treasury().m_EconomicOutput = c.ownOutput;
    w.P()->Treasury().m_Treasury = 100000;
    // A large sum for nothing is refused.
    w.Give(kPartner, TRADE_ITEM_MONEY, TRADE_MONEY_ID, 50000);
    EXPECT_EQ(w.Reply(TRADE_STATE_DEMAND).phraseKey, c.key);
    EXPECT_EQ(w.deal.lastResult, TRADE_VERDICT_REFUSED);
    EXPECT_EQ(w.P()->AI().m_LastApproachYear[kLocal], 0) << "a refusal starts no wait";
  }
}

TEST(TradeReply, ARefusedTributeAtRelationTwoOrLessMeansWar) {
  struct Case {
    DWORD relation;
    DWORD after;
    const char* key;
  };
  const Case cases[] = {
      {2, classCivilization::RELATION_WAR, "AI_REJECTED_RESPONSE_RELATIONS_LOW"},
      {3, 2, "AI_REJECTED_RESPONSE_RELATIONS_LOW"},
      {6, 5, "AI_REJECTED_RESPONSE_RELATIONS_OK"},
  };
  for (const Case& c : cases) {
    ReplyWorld w;
    w.Relation(c.relation);
    EXPECT_EQ(w.Reply(TRADE_STATE_TRIBUTE_REFUSED).phraseKey, c.key) << c.relation;
    EXPECT_EQ(w.P()->Relations().GetRelation(kLocal), c.after) << c.relation;
  }
}

TEST(TradeReply, APeaceOfferPutsPeaceOnBothSidesAndTheStrongerPartnerLocksIt) {
  struct Case {
    LONG partnerMight;
    LONG ownMight;
    LONG stamp;
    bool lock;
    const char* key;
    DWORD bonus;  // with a viewpoint of 1.5
  };
  const Case cases[] = {
      {130, 100, 150, true, "AI_WANTS_PEACE_BIGGER_FISH", 12000},
      {20, 100, -150, false, "AI_WANTS_PEACE_CANT_DEFEND", 37500},
      {40, 100, 150, false, "AI_WANTS_PEACE_REGRETS_ATTACKING", 30000},
      {40, 100, -150, false, "AI_WANTS_PEACE_WAR_WEARY", 12000},
  };
  for (const Case& c : cases) {
    ReplyWorld w;
    w.Relation(classCivilization::RELATION_WAR);
    w.P()->Statistics().m_MilitaryMight = c.partnerMight;
    w.H()->Statistics().m_MilitaryMight = c.ownMight;
    w.P()->Relations().m_WarDeclaredTurn[kLocal] = c.stamp;
    w.P()->AI().m_Grievance[kLocal] = 1.5f;
    w.Give(kLocal, TRADE_ITEM_MONEY, TRADE_MONEY_ID, 5);  // left from before: the offer starts empty
    const TradePartnerReply reply = w.Reply(TRADE_STATE_PEACE_OFFER);
    EXPECT_EQ(reply.phraseKey, c.key);
    EXPECT_EQ(w.deal.warBonus, c.bonus) << c.key;
    EXPECT_EQ(reply.lock, c.lock) << c.key;
    EXPECT_TRUE(reply.refresh);
    ASSERT_EQ(w.deal.playerOffer.size(), 1u);
    ASSERT_EQ(w.deal.partnerOffer.size(), 1u);
    EXPECT_EQ(w.deal.playerOffer[0].key, MakeTreatyKey(TRADE_TREATY_PEACE, kPartner));
    EXPECT_EQ(w.deal.partnerOffer[0].key, MakeTreatyKey(TRADE_TREATY_PEACE, kLocal));
  }
}

TEST(TradeReply, ATributeDemandAsksMoneyThenKnowledgeThenAWorld) {
  qvtest::StringTableScope texts("[TABLEALIAS TradeWnd]\n[Money] %ld BC\n[TABLEEND]\n");
  // Every draw 700: the demand is 700 mod 100 + 100 = 100 with equal
  // military shares.
  ScriptedDraws draws(700);
  {
    ReplyWorld w;  // friends: two thirds of it
    w.Relation(6);
    w.H()->Treasury().m_Treasury = 5000;
    const TradePartnerReply reply = w.Reply(TRADE_STATE_TRIBUTE);
    EXPECT_EQ(reply.phraseKey, "AI_TRIBUTE_DEMAND_RELATIONS_OK");
    EXPECT_TRUE(reply.lock);
    EXPECT_EQ(w.deal.subjects.cashValue, 100);
    ASSERT_EQ(w.deal.playerOffer.size(), 1u);
    EXPECT_EQ(w.deal.playerOffer[0].amount, 66);
    EXPECT_EQ(w.deal.playerOffer[0].text, "66 BC");
    EXPECT_TRUE(w.deal.partnerOffer.empty());
  }
  {
    ReplyWorld w;  // the whole sum from a player who has it
    w.Relation(4);
    w.H()->Treasury().m_Treasury = 5000;
    EXPECT_EQ(w.Reply(TRADE_STATE_TRIBUTE).phraseKey, "AI_TRIBUTE_DEMAND_RELATIONS_LOW");
    ASSERT_EQ(w.deal.playerOffer.size(), 1u);
    EXPECT_EQ(w.deal.playerOffer[0].amount, 100);
  }
  {
    ReplyWorld w;  // a poor player without knowledge to give: a world
    w.Relation(4);
    w.H()->Treasury().m_Treasury = 50;
    w.ColonyPlanet(2, 2, kLocal, "Cinder");
    EXPECT_EQ(w.Reply(TRADE_STATE_TRIBUTE).phraseKey, "AI_TRIBUTE_DEMAND_PLANET_INSTEAD");
    ASSERT_EQ(w.deal.playerOffer.size(), 1u);
    EXPECT_EQ(w.deal.playerOffer[0].kind, TRADE_ITEM_PLANET);
    EXPECT_EQ(w.deal.playerOffer[0].text, "Cinder");
    EXPECT_EQ(w.deal.subjects.planet, w.deal.playerOffer[0].id);
  }
}

TEST(TradeReply, GiftsAreThankedByTheirWorthAndTheDraws) {
  qvtest::StringTableScope texts("[TABLEALIAS TradeWnd]\n[Money] %ld BC\n[TABLEEND]\n");
  struct Case {
    const char* name;
    DWORD relation;
    LONG lastGiftTurn;
    LONG ownDiplomacy;  // the player's strength ratio: 150 / 100 with 50
    LONG amount;        // money given
    int draw;           // every draw of the rule generator
    const char* key;
    bool raised;  // the relation went up and the gift is remembered
    bool accept;  // the player's line shows the accept colour
  };
  const Case cases[] = {
      {"at war the gift is scoffed at", 1, 0, 0, 500, 32767, "AI_SCOFF_AT_BRIBE", false, false},
      {"too soon after the last one", 5, kTurn - 9, 0, 500, 32767, "AI_INSINCERE_THANKS", false, false},
      {"large gift, high draws, stronger player", 5, 0, 50, 100000, 32767, "AI_SINCERE_THANKS", true, true},
      {"large gift to a friend", 6, 0, 50, 100000, 32767, "AI_SINCERE_THANKS_FRIEND", true, true},
      {"large gift, weaker player", 5, 0, 0, 100000, 32767, "AI_GENERIC_THANKS", true, false},
      {"low draws and a cool partner", 4, 0, 0, 200, 0, "AI_GENERIC_THANKS", false, false},
  };
  for (const Case& c : cases) {
    ReplyWorld w;
    ScriptedDraws draws(c.draw);
    w.Relation(c.relation);
    w.P()->Relations().m_SavedSlotTurns[kLocal] = c.lastGiftTurn;
    w.P()->Treasury().m_GrossIncome = 1000000;  // no gift is above the partner's income
    w.H()->Treasury().m_Treasury = 1000000;
    w.Diplomacy(kLocal, c.ownDiplomacy);
    w.Give(kLocal, TRADE_ITEM_MONEY, TRADE_MONEY_ID, c.amount);
    const LONG goodwill = w.P()->AI().m_TradeGoodwill[kLocal];
    const TradePartnerReply reply = w.Reply(TRADE_STATE_GIFT);
    EXPECT_EQ(reply.phraseKey, c.key) << c.name;
    EXPECT_TRUE(reply.forgetPhrase) << c.name;
    EXPECT_EQ(w.P()->Relations().m_SavedSlotTurns[kLocal] == kTurn, c.raised) << c.name;
    EXPECT_EQ(w.P()->AI().m_TradeGoodwill[kLocal] == goodwill + 1, c.raised) << c.name;
    if (c.raised) {
      EXPECT_GT(w.P()->Relations().GetRelation(kLocal), c.relation) << c.name;
    }
    EXPECT_EQ(reply.colour == TRADE_COLOUR_ACCEPT, c.accept) << c.name;
  }
}

TEST(TradeReply, ASaturatedGiftNeitherWrapsNorDividesByZero) {
  qvtest::StringTableScope texts("[TABLEALIAS TradeWnd]\n[Money] %ld BC\n[TABLEEND]\n");
  ReplyWorld w;
  ScriptedDraws draws(32767);
  w.Relation(5);
  w.Diplomacy(kLocal, 50);
  // A partner of another kind (f + 0.25), weaker than the player (f + 0.1):
  // its gain is raised to the power 1.08 and a sum this large fills the
  // figure.
  w.P()->Banner().m_CivType = CIV_TYPE_MINOR;
  w.P()->Statistics().m_MilitaryMight = 50;
  w.P()->AI().m_EnemyMight = 1000;  // at war elsewhere: the gain doubles
  w.H()->Treasury().m_Treasury = 2000000000;
  w.Give(kLocal, TRADE_ITEM_MONEY, TRADE_MONEY_ID, 2000000000);
  const TradePartnerReply reply = w.Reply(TRADE_STATE_GIFT);
  EXPECT_EQ(reply.phraseKey, "AI_SINCERE_THANKS");
  EXPECT_EQ(w.P()->AI().m_TradeDeals[kLocal], 0x7FFFFFFF) << "the gift total is held, not wrapped";
}

TEST(TradeReply, TheOtherTopics) {
  qvtest::StringTableScope texts("[TABLEALIAS TradeWnd]\n[Money] %ld BC\n[TABLEEND]\n");
  {
    ReplyWorld w;  // the AI's gift: 49 + 49 of a rich treasury
    ScriptedDraws draws(49);
    w.P()->Treasury().m_Treasury = 5000;
    const TradePartnerReply reply = w.Reply(TRADE_STATE_AI_GIFT);
    EXPECT_EQ(reply.phraseKey, "AI_SUCK_UP");
    EXPECT_TRUE(reply.lock);
    ASSERT_EQ(w.deal.partnerOffer.size(), 1u);
    EXPECT_EQ(w.deal.partnerOffer[0].amount, 98);
    EXPECT_EQ(w.deal.subjects.cashValue, 98);
  }
  {
    ReplyWorld w;  // help: nothing to say without an enemy, else its name
    EXPECT_EQ(w.Reply(TRADE_STATE_HELP_CALL).phraseKey, "");
    w.Civ(kThird)->Relations().SetRelation(kPartner, classCivilization::RELATION_WAR);
    w.P()->Relations().SetRelation(kThird, classCivilization::RELATION_WAR);
    EXPECT_EQ(w.Reply(TRADE_STATE_HELP_CALL).phraseKey, "AI_CRY_FOR_HELP");
    EXPECT_EQ(w.deal.subjects.otherCiv, kThird);
    w.Give(kLocal, TRADE_ITEM_MONEY, TRADE_MONEY_ID, 10);
    EXPECT_EQ(w.Reply(TRADE_STATE_HELP_ACCEPTED).phraseKey, "AI_CRY_FOR_HELP_ACCEPTED");
    EXPECT_FLOAT_EQ(w.P()->AI().m_HelpGratitude[kLocal], 0.2f);
    w.deal.playerOffer.clear();
    EXPECT_EQ(w.Reply(TRADE_STATE_HELP_ACCEPTED).phraseKey, "AI_CRY_FOR_HELP_REJECTED");
    EXPECT_FLOAT_EQ(w.P()->AI().m_HelpGratitude[kLocal], 0.2f);
  }
  {
    ReplyWorld w;  // a swap without two technologies, and an unknown topic
    const TradePartnerReply swap = w.Reply(TRADE_STATE_TECH_SWAP);
    EXPECT_EQ(swap.tableEntry, "TradeTech_Error");
    EXPECT_TRUE(swap.lock);
    EXPECT_EQ(w.Reply(3).tableEntry, "Diplomacy_Error");
    EXPECT_EQ(w.Reply(TRADE_STATE_CANT_MAKE_PEACE).phraseKey, "AI_CANT_MAKE_PEACE");
  }
}

TEST(TradeReply, TheBaseGameGivesNoReasonsOfValue) {
  // A world of the partner asked for, more than it will give: refused with
  // the world named in the expansion, plainly in the base game.
  for (Edition edition : {Edition::Expansion, Edition::Base}) {
    ScopedEdition scope(edition);
    ReplyWorld w;
    classPlanet* asked = w.Ships().World().AddPlanet(5, 4, kPartner);
    for (LONG i = 0; i < w.Galaxy().Objects().GetPlanetCount(); ++i)
      if (w.Galaxy().Objects().GetPlanet(i) == asked) w.Give(kPartner, TRADE_ITEM_PLANET, i);
    w.Give(kLocal, TRADE_ITEM_MONEY, TRADE_MONEY_ID, 10);
    w.H()->Treasury().m_Treasury = 10;
    EXPECT_EQ(w.Reply(TRADE_STATE_NEGOTIATION).phraseKey,
              edition == Edition::Base ? "B_REJECT" : "AI_NEGOTIATION_VALUABLEPLANET_MAYBE");
    EXPECT_EQ(w.deal.lastResult, TRADE_VERDICT_REFUSED);
  }
}

}  // namespace tradereplytest
