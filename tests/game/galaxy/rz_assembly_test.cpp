// The senate's assembly on a small hand-built galaxy: the count, the
// computer voters' behaviours, the bounded issue draw and the resolution's
// effects, one row per attribute.
#include "galaxy/rz_assembly.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/rz_issue.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "empire/trade_route.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ownership.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_turn.h"
#include "objects/planet.h"
#include "platform/crt_rand.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

// The local empire in slot 0 and computer empires in slots 1..3, all met.
class Senate {
 public:
  // Slots 0 to 3 start with influence 10, 20, 30 and 40, so an expected vote count also tells
  // whose votes it is: 20 can only be slot 1.
  Senate() {
    // This is a global, and TheYearChangeCallsTheSenate changes it without putting it back, so
    // each new fixture sets it again. A test that needs another local player must assign it after
    // building the fixture.
    g_ulLocalPlayerID = 0;
    for (LONG slot = 0; slot < 4; ++slot) {
      classCivilization* civ = world.AddEmpire(slot);
      civ->Banner().m_DisplayName = "Empire" + std::to_string(slot);
      civ->Influence().m_InfluenceTotal = 10 * (slot + 1);
      civs.push_back(civ);
    }
    // Relations are kept per direction, so each pair is set from both sides. This runs as a second
    // pass because the inner loop needs the full list of empires.
    for (classCivilization* a : civs)
      for (classCivilization* b : civs)
        if (a != b) a->Relations().SetRelation(static_cast<ULONG>(b->m_PlayerID), 4);
  }
  classGalaxy& G() { return world.Galaxy(); }

  // An issue of the attribute with options "Yes" (value 1) and "No"
  // (value 0) and four empty ones.
  classRZIssueType* Issue(LONG attribute, LONG behaviour = 9, const char* name = "Issue") {
    // Attribute, behaviour and the first two options are written on each call, so asking again for
    // the same name with another behaviour works, as the loop over "Nothing" does.
    classRZIssueType* issue = G().Registries().GetOrCreateRZIssue(name);
    issue->m_Attribute = attribute;
    issue->m_HowAIWouldVote = behaviour;
    issue->SetOption(0, "Yes");
    issue->SetOption(1, "No");
    // Index and value run opposite ways: option 0 holds the value 1 and option 1 holds the value
    // 0. Choices in these tests are indexes, so a vote for the "zero option" is expected as choice
    // 1.
    issue->m_OptionVal[0] = 1;
    issue->m_OptionVal[1] = 0;
    return issue;
  }
  // An assembly on the issue with its options built.
  RZAssembly Assembly(const classRZIssueType* issue) {
    // The order matters: ResetAssembly collects the voters, and BuildOptions needs both them and
    // the issue, since a vote by empire lists those voters. Influence and eliminations must
    // therefore be set before this helper is called, the local choice after it, as the reset
    // leaves it at -1. The assembly only points to the issue.
    RZAssembly a;
    ResetAssembly(a, G());
    a.issue = issue;
    BuildOptions(a, G());
    return a;
  }

  SmallGalaxy world;
  // Filled in slot order, so civs[i] is the empire in slot i. The tests use the two numbers
  // interchangeably.
  std::vector<classCivilization*> civs;
};

TEST(RZAssembly, VotersAreTheMetLivingMajors) {
  Senate s;
  // Only the local empire's side is cleared; slot 2 still holds relation 4 towards slot 0. The
  // local side alone is enough to keep an empire out of the vote.
  s.civs[0]->Relations().SetRelation(2, 0);  // never met
  s.civs[3]->Banner().m_Eliminated = 1;
  RZAssembly a;
  ResetAssembly(a, s.G());
  EXPECT_EQ(a.local.slot, 0);
  EXPECT_EQ(a.local.votes, 10);
  EXPECT_EQ(a.local.choice, -1);
  ASSERT_EQ(a.voterCount, 1);
  EXPECT_EQ(a.voters[0].slot, 1);
  EXPECT_EQ(a.voters[0].votes, 20);
  // Entries past voterCount carry slot -1.
  EXPECT_EQ(a.voters[1].slot, -1);
}

TEST(RZAssembly, OptionsByVoteKind) {
  Senate s;
  RZAssembly byOption = s.Assembly(s.Issue(2));
  EXPECT_EQ(byOption.voteKind, RZ_VOTE_BY_OPTION);
  ASSERT_EQ(byOption.optionCount, 6);
  EXPECT_EQ(byOption.options[1].text, "No");
  EXPECT_EQ(byOption.options[5].text, "");  // an empty option still exists
  EXPECT_EQ(byOption.options[5].total, 0);

  // Must come before the assembly is built, because the voters are picked then. With slot 2 out,
  // the options are the empires 0, 1 and 3, so option 2 has the value 3: an option's index is not
  // its empire's slot, only its value is.
  s.civs[2]->Banner().m_Eliminated = 1;
  RZAssembly byEmpire = s.Assembly(s.Issue(6, 9, "Sanction"));
  EXPECT_EQ(byEmpire.voteKind, RZ_VOTE_BY_EMPIRE);
  ASSERT_EQ(byEmpire.optionCount, 3);  // the local empire first, then the voters
  EXPECT_EQ(byEmpire.options[0].value, 0);
  EXPECT_EQ(byEmpire.options[1].text, "Empire1");
  EXPECT_EQ(byEmpire.options[2].value, 3);

  RZAssembly none = s.Assembly(s.Issue(10, 0, "Nothing"));
  EXPECT_EQ(none.voteKind, RZ_VOTE_NONE);
  EXPECT_EQ(none.optionCount, 0);
}

// Computer voters of behaviour 3 vote "No" (the only option of value 0) at
// alignment 33 and up and "Yes" below: a count whose every choice is known.
TEST(RZAssembly, CountingTable) {
  // In the fourth row the local empire puts 5 on option 0, while voters of 4 and 3 at alignment 50
  // choose option 1: 7 beats 5. In the second row 10 stands against 10, and option 0 wins although
  // the local empire chose option 1. With no votes at all option 0 still wins, with a total of 0.
  const struct {
    const char* name;
    LONG localVotes, localChoice;
    LONG aiVotes[3];
    LONG aiAlignment[3];
    LONG winner, total;
    bool localWon;
  } cases[] = {
      {"no votes at all elect A", 0, 1, {0, 0, 0}, {50, 50, 50}, 0, 0, false},
      {"a tie goes to the first option", 10, 1, {10, 0, 0}, {10, 50, 50}, 0, 10, false},
      {"a tie with the local empire on A", 10, 0, {10, 0, 0}, {50, 50, 50}, 0, 10, true},
      {"the larger total wins", 5, 0, {4, 3, 0}, {50, 50, 10}, 1, 7, false},
      {"a local empire of 0 votes adds nothing", 0, 1, {3, 0, 0}, {10, 50, 50}, 0, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Senate s;
    // Influence becomes votes when the assembly is reset, so it has to be in place before Assembly
    // is called.
    s.civs[0]->Influence().m_InfluenceTotal = c.localVotes;
    for (int i = 0; i < 3; ++i) {
      s.civs[i + 1]->Influence().m_InfluenceTotal = c.aiVotes[i];
      s.civs[i + 1]->Ethics().m_Alignment = c.aiAlignment[i];
    }
    RZAssembly a = s.Assembly(s.Issue(2, 3));
    a.local.choice = c.localChoice;
    // No computer vote has been cast up to here; CountVotes has the voters choose before it adds
    // up, which is why alignment alone can decide a row.
    CountVotes(a, s.G());
    EXPECT_EQ(a.finished, 1);
    EXPECT_EQ(a.winner, c.winner);
    EXPECT_EQ(a.winnerTotal, c.total);
    EXPECT_EQ(LocalWonTheVote(a), c.localWon);
    EXPECT_EQ(a.local.choice, c.localChoice);  // 0 votes still name the choice
  }
}

// One computer voter (slot 1) and the choice each behaviour gives it. The
// options by empire are: 0 the local empire, 1 itself, 2 and 3 the others.
TEST(RZAssembly, BehavioursTable) {
  // Ranks 1, 2 and 3 of 4 give 25, 50 and 75 percent. Behaviours 1 and 2 change sides between 25
  // and 50, but behaviour 7 still counts 50 as low and changes between 50 and 75. Where several
  // options are allowed the draw is random, so a row lists the set the choice must fall in.
  const struct {
    const char* name;
    LONG behaviour;
    LONG attribute;  // 2: by option (Yes 1, No 0); 6: by empire
    LONG alignment;
    LONG scoreRank;  // of 4 majors: percent = rank * 100 / 4
    std::function<void(Senate&)> setup;
    std::vector<LONG> allowed;  // -1: no vote
  } cases[] = {
      {"0 any option, empty ones too", 0, 2, 50, 1, nullptr, {0, 1, 2, 3, 4, 5}},
      {"1 low standing takes the zero option", 1, 2, 50, 1, nullptr, {1}},
      {"1 high standing the non-zero option", 1, 2, 50, 2, nullptr, {0}},
      {"2 high standing takes the zero option", 2, 2, 50, 2, nullptr, {1}},
      {"2 low standing the non-zero option", 2, 2, 50, 1, nullptr, {0}},
      {"3 alignment 33 takes the zero option", 3, 2, 33, 1, nullptr, {1}},
      {"3 alignment 32 the non-zero option", 3, 2, 32, 1, nullptr, {0}},
      {"4 alignment 40 takes the zero option", 4, 2, 40, 1, nullptr, {1}},
      {"4 alignment 41 the non-zero option", 4, 2, 41, 1, nullptr, {0}},
      {"5 without a candidate: relation 5 or less",
       5,
       6,
       50,
       1,
       [](Senate& s) {
         // Raising the other three to 8 puts them past the limit of 5, which leaves the voter's
         // own option as the only one it can draw.
         for (ULONG slot : {0u, 2u, 3u}) s.civs[1]->Relations().SetRelation(slot, 8);
       },
       {1}},
      {"6 the friendly empire",
       6,
       6,
       50,
       1,
       [](Senate& s) {
         // Slots 0 and 2 drop to relation 2, while slot 3 keeps the 4 of the fixture, which is
         // friendly enough. The voter itself stays eligible too, hence options 1 and 3.
         for (ULONG slot : {0u, 2u}) s.civs[1]->Relations().SetRelation(slot, 2);
       },
       {1, 3}},
      {"7 low standing votes for itself", 7, 6, 50, 2, nullptr, {1}},
      {"7 high standing votes for a friend",
       7,
       6,
       50,
       3,
       [](Senate& s) { s.civs[1]->Relations().SetRelation(0, 2); },
       {1, 2, 3}},
      {"8 almost always the non-zero option", 8, 2, 50, 1, nullptr, {0}},
      {"9 casts no vote", 9, 2, 50, 1, nullptr, {-1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Three seeds give the random behaviours different draws. Each choice must be allowed, but
    // nothing requires that every allowed option turns up. Row 8 is only "almost always" the
    // non-zero option, so another seed or an added random call before the vote could make it fail.
    for (unsigned seed : {1u, 2u, 3u}) {
      Senate s;
      crt_srand(seed);
      s.civs[1]->Ethics().m_Alignment = c.alignment;
      s.G().Ratings().m_ScoreRank[1] = c.scoreRank;
      // The setups change only slot 1's own relations, never the local empire's, so all three
      // computer empires remain voters and each option by empire has the same index as its slot.
      if (c.setup) c.setup(s);
      RZAssembly a = s.Assembly(s.Issue(c.attribute, c.behaviour));
      CastAIVote(a, 0, s.G());
      ASSERT_EQ(a.voters[0].slot, 1);
      EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), a.voters[0].choice), c.allowed.end())
          << "choice " << a.voters[0].choice << " seed " << seed;
    }
  }
}

TEST(RZAssembly, VoteByRelationWithACandidate) {
  Senate s;
  RZAssembly a = s.Assembly(s.Issue(31, 5));
  a.candidate = 2;
  // The voter's own relation towards the candidate is what counts, and the change lies between 4
  // and 5. The candidate in slot 2 needs no relation set: it backs itself.
  s.civs[1]->Relations().SetRelation(2, 5);
  EXPECT_EQ(VoteByRelation(a, *s.civs[1]), 1);  // friends of the candidate: zero option
  s.civs[1]->Relations().SetRelation(2, 4);
  EXPECT_EQ(VoteByRelation(a, *s.civs[1]), 0);
  EXPECT_EQ(VoteByRelation(a, *s.civs[2]), 1);  // the candidate itself
}

TEST(RZAssembly, NoFittingOptionMeansNoVote) {
  // Behaviour 9 is left out of the loop because it casts no vote even when there are options.
  Senate s;
  // No options at all: every behaviour ends without a vote (and without
  // dividing by zero).
  for (LONG behaviour = 0; behaviour <= 8; ++behaviour) {
    RZAssembly none = s.Assembly(s.Issue(10, behaviour, "Nothing"));
    CastAIVote(none, 0, s.G());
    EXPECT_EQ(none.voters[0].choice, -1) << behaviour;
  }
  // Only non-zero options: the zero draw finds nothing and stops.
  classRZIssueType* issue = s.Issue(2, 3, "AllYes");
  // With "No" raised to 2, neither named option has the value 0. The four empty options do not
  // stand in for one, although behaviour 0 may draw them. The value is changed before Assembly,
  // which builds the options from the issue.
  issue->m_OptionVal[1] = 2;
  RZAssembly a = s.Assembly(issue);
  EXPECT_EQ(VoteForZeroOption(a), -1);
  EXPECT_EQ(VoteForNonZeroOption(a) >= 0, true);
  // The voters follow behaviour 3 with the alignment the fixture gave them, which the expected -1
  // requires to be 33 or more; a lower one would find the "Yes" option and vote.
  CountVotes(a, s.G());
  EXPECT_EQ(a.voters[0].choice, -1);
  EXPECT_NE(s.world.Log().find("found no option to vote for"), std::string::npos);
}

TEST(RZAssembly, IssueDrawIsBounded) {
  Senate s;
  RZAssembly a;
  EXPECT_FALSE(ChooseIssue(a, s.G()));  // no issues loaded
  EXPECT_NE(s.world.Log().find("no issues are loaded"), std::string::npos);

  // Only a free-planet issue, and the only unowned planet is of class 6.
  s.Issue(11, 0, "FreePlanet");
  classPlanet* planet = s.world.AddPlanet(5, 5, -1);
  planet->SetActive(true);
  planet->SetPlanetClass(6);
  // The only issue loaded can't be held, so every draw fails and the limit of 100 is what ends the
  // search.
  EXPECT_FALSE(ChooseIssue(a, s.G()));
  EXPECT_NE(s.world.Log().find("in 100 draws"), std::string::npos);

  // Nothing but the planet's class changes between the refused draw and the accepted one, so the
  // class alone decides.
  planet->SetPlanetClass(2);
  ASSERT_TRUE(ChooseIssue(a, s.G()));
  EXPECT_EQ(a.planet, planet->GetIndex());
  EXPECT_GE(planet->GetPlanetClass(), 8);  // raised before anyone votes
  EXPECT_LE(planet->GetPlanetClass(), 12);
}

// Word 0 of a law's row says whether it is in force and the last word is its value. The words
// between, among them the empire flags, are left as they were.
void SetLawForTest(Senate& s, LONG n, LONG inForce, LONG value) {
  s.G().Senate().m_RZLaws[n][0] = inForce;
  s.G().Senate().m_RZLaws[n][classGalaxy::RZ_LAW_WORDS - 1] = value;
}

// Routes in slots 0, 1, 2 and 5 of the empires in slots 1 and 2 (their
// source is enough to hold a slot).
void OpenRoutes(Senate& s) {
  classPlanet* planet = s.world.AddPlanet(1, 1, -1);
  // Slots 0 and 1 lie below the cut at 2 that a row of the table makes, slot 2 on it, and slot 5
  // behind a gap, so a cancellation that stopped at the first empty slot would be noticed.
  for (int e : {1, 2})
    for (int slot : {0, 1, 2, 5}) s.civs[e]->TradeRoutes().GetTradeRoute(slot)->m_pSource = planet;
}

std::vector<int> RoutesInUse(classCivilization* civ) {
  std::vector<int> out;
  for (int slot = 0; slot < classCivilization::NUM_TRADE_ROUTE_SLOTS; ++slot)
    if (civ->TradeRoutes().GetTradeRoute(slot)->m_pSource != nullptr) out.push_back(slot);
  return out;
}

// A counted assembly on an issue of the attribute whose winning option has
// the value b.
RZAssembly Resolved(Senate& s, LONG attribute, LONG b, LONG years = 0) {
  // The value b goes straight into the single option and the winner is set by hand, so no vote is
  // counted and an effect is tested with exactly that value. The issue's two m_Value entries are
  // not written here; the table's loop fills them.
  classRZIssueType* issue = s.Issue(attribute, 9, "Resolved");
  issue->m_YearsInEffect = years;
  RZAssembly a;
  ResetAssembly(a, s.G());
  a.issue = issue;
  a.finished = 1;
  a.optionCount = 1;
  a.options[0] = RZOption{"Winner", b, 0};
  a.winner = 0;
  a.winnerTotal = 0;
  return a;
}

// A pointer into the live law table, so a setup can write single words, such as one empire's flag,
// before the resolution is applied.
LONG* Law(Senate& s, LONG n) { return s.G().Senate().m_RZLaws[n]; }
LONG LawValue(Senate& s, LONG n) { return s.G().Senate().GetRZLawValue(n); }

TEST(RZResolution, EffectsTable) {
  constexpr LONG kYear = classGalaxy::FIRST_YEAR;
  const struct {
    const char* name;
    LONG attribute, b, value01, value02, years;
    std::function<void(Senate&, RZAssembly&)> setup;
    std::function<void(Senate&)> check;
  } cases[] = {
      {"1: 10 routes and 2 more is not below 12", 1, 1, 2, 0, 0,
       [](Senate& s, RZAssembly&) { s.G().Settings().m_lBaseTradeRoutes = 10; },
       [](Senate& s) {
         EXPECT_EQ(s.G().Settings().m_lBaseTradeRoutes, 10);
         EXPECT_FALSE(s.G().Senate().IsRZLawActive(1));
       }},
      {"1: 10 routes and 1 more", 1, 1, 1, 0, 0,
       [](Senate& s, RZAssembly&) { s.G().Settings().m_lBaseTradeRoutes = 10; },
       [](Senate& s) {
         EXPECT_EQ(s.G().Settings().m_lBaseTradeRoutes, 11);
         EXPECT_TRUE(s.G().Senate().IsRZLawActive(1));
         // The law keeps the new number of routes, 10 + 1 = 11, not the increase. In the row
         // before, 10 + 2 = 12 reaches the limit and neither the setting nor the law changes.
         EXPECT_EQ(LawValue(s, 1), 11);
       }},
      {"1: rejected changes nothing", 1, 0, 1, 0, 0, nullptr,
       [](Senate& s) {
         EXPECT_EQ(s.G().Settings().m_lBaseTradeRoutes, 1);
         EXPECT_FALSE(s.G().Senate().IsRZLawActive(1));
       }},
      {"2: passed for 5 years", 2, 1, 0, 0, 5, nullptr,
       [](Senate& s) {
         EXPECT_TRUE(s.G().Senate().IsRZLawActive(2));
         EXPECT_EQ(s.G().Senate().GetRZLawExpiryYear(2), kYear + 5);
       }},
      {"2: rejected later keeps its value", 2, 0, 0, 0, 5,
       [](Senate& s, RZAssembly&) { SetLawForTest(s, 2, 1, 7); },
       [](Senate& s) {
         EXPECT_FALSE(s.G().Senate().IsRZLawActive(2));
         EXPECT_EQ(LawValue(s, 2), 7);
         EXPECT_EQ(s.G().Senate().GetRZLawExpiryYear(2), 0);
       }},
      {"3: passed with its value", 3, 5, 0, 0, 0, nullptr,
       [](Senate& s) {
         EXPECT_TRUE(s.G().Senate().IsRZLawActive(3));
         EXPECT_EQ(LawValue(s, 3), 5);
       }},
      {"3: rejected clears the value", 3, 0, 0, 0, 0,
       [](Senate& s, RZAssembly&) { SetLawForTest(s, 3, 1, 7); },
       [](Senate& s) {
         // Rejection differs by law: 3 loses its value, while 2 above keeps its 7 and is only no
         // longer in force.
         EXPECT_FALSE(s.G().Senate().IsRZLawActive(3));
         EXPECT_EQ(LawValue(s, 3), 0);
       }},
      {"6: the empire's flag joins the earlier ones", 6, 2, 3, 0, 0,
       [](Senate& s, RZAssembly&) { Law(s, 6)[classGalaxy::RZ_LAW_FLAG_WORD + 1] = 1; },
       [](Senate& s) {
         // The flag of slot 1 was there before and slot 2 is the winner's value; both must be set
         // afterwards, and slot 3 shows that no other flag came along. The law's value 3 comes
         // from value01, not from the winning option.
         EXPECT_TRUE(s.G().Senate().IsRZLawActive(6));
         EXPECT_EQ(LawValue(s, 6), 3);
         EXPECT_EQ(s.G().Senate().GetRZLawFlag(6, 1), 1);
         EXPECT_EQ(s.G().Senate().GetRZLawFlag(6, 2), 1);
         EXPECT_EQ(s.G().Senate().GetRZLawFlag(6, 3), 0);
       }},
      {"6: an empty slot changes nothing", 6, 9, 3, 0, 0, nullptr,
       [](Senate& s) { EXPECT_FALSE(s.G().Senate().IsRZLawActive(6)); }},
      {"8: the ability's adjustment", 8, 2, 4, 5, 0,
       [](Senate& s, RZAssembly&) {
         s.civs[2]->Abilities().SetRaceAbility(4, 3);
         s.civs[2]->Abilities().RecalcAbility(4);
       },
       [](Senate& s) {
         // The race's 3 plus the row's value02 of 5 makes 8; value01 names the ability, 4.
         EXPECT_EQ(s.civs[2]->Abilities().GetAbilityAdjustment(4), 8);
         EXPECT_FALSE(s.G().Senate().IsRZLawActive(8));
       }},
      {"8: ability 40 changes nothing", 8, 2, 40, 5, 0, nullptr,
       [](Senate& s) { EXPECT_NE(s.world.Log().find("names ability 40"), std::string::npos); }},
      {"9: no effect", 9, 1, 0, 0, 0, nullptr,
       [](Senate& s) { EXPECT_FALSE(s.G().Senate().IsRZLawActive(9)); }},
      {"11: the free planet goes to the winner", 11, 1, 0, 0, 0,
       [](Senate& s, RZAssembly& a) {
         classPlanet* planet = s.world.AddPlanet(5, 5, -1);
         planet->SetActive(true);
         // ChooseIssue normally picks the planet, but Resolved skips it, so the setup has to name
         // one.
         a.planet = planet->GetIndex();
       },
       [](Senate& s) {
         EXPECT_EQ(s.G().Objects().GetPlanet(0)->GetOwner(), 1);
         EXPECT_FALSE(s.G().Senate().IsRZLawActive(11));
       }},
      {"12: every war ends at relation 4", 12, 1, 0, 0, 0,
       [](Senate& s, RZAssembly&) {
         s.civs[1]->Relations().SetRelation(2, classCivilization::RELATION_WAR);
         s.civs[2]->Relations().SetRelation(1, classCivilization::RELATION_WAR);
       },
       [](Senate& s) {
         EXPECT_EQ(s.civs[1]->Relations().GetRelation(2), 4u);
         EXPECT_EQ(s.civs[2]->Relations().GetRelation(1), 4u);
       }},
      {"13: a planet of the winner", 13, 1, 0, 0, 0,
       [](Senate& s, RZAssembly&) {
         s.world.AddPlanet(3, 3, -1);
         s.G().Ownership().ColonizePlanet(s.G().Objects().GetPlanet(0), 1, 1);
       },
       [](Senate& s) {
         // A value of 0 is also what a cleared law holds, so the check that the law is in force is
         // what separates this row from the next.
         EXPECT_TRUE(s.G().Senate().IsRZLawActive(13));
         EXPECT_EQ(LawValue(s, 13), 0);
       }},
      {"13: an empire without colonies puts no law in force", 13, 1, 0, 0, 0, nullptr,
       [](Senate& s) {
         EXPECT_FALSE(s.G().Senate().IsRZLawActive(13));
         EXPECT_NE(s.world.Log().find("owns no planet for law 13"), std::string::npos);
       }},
      {"14: routes from slot 2 of the evil empires", 14, 2, 0, 0, 0,
       [](Senate& s, RZAssembly&) { OpenRoutes(s); },
       [](Senate& s) {
         EXPECT_EQ(LawValue(s, 14), 2);
         EXPECT_EQ(RoutesInUse(s.civs[1]), (std::vector<int>{0, 1}));
         EXPECT_EQ(RoutesInUse(s.civs[2]), (std::vector<int>{0, 1, 2, 5}));  // alignment 41
       }},
      {"14: 12 or more cancels no route", 14, 12, 0, 0, 0, [](Senate& s, RZAssembly&) { OpenRoutes(s); },
       [](Senate& s) {
         EXPECT_TRUE(s.G().Senate().IsRZLawActive(14));
         EXPECT_EQ(RoutesInUse(s.civs[1]), (std::vector<int>{0, 1, 2, 5}));
       }},
      {"14: a slot below 0 cancels from slot 0", 14, -3, 0, 0, 0,
       [](Senate& s, RZAssembly&) { OpenRoutes(s); },
       [](Senate& s) {
         // The law stores the -3 as voted; only the cancelling of routes starts from 0 instead.
         EXPECT_EQ(LawValue(s, 14), -3);
         EXPECT_TRUE(RoutesInUse(s.civs[1]).empty());
       }},
      {"18: every government becomes 2", 18, 3, 0, 0, 0, nullptr,
       [](Senate& s) {
         // The winning option's value is 3, but the law and the governments hold 2.
         EXPECT_EQ(LawValue(s, 18), 2);
         for (classCivilization* civ : s.civs) EXPECT_EQ(civ->Elections().m_Government, 2);
       }},
      {"18: 5 lifts the law", 18, 5, 0, 0, 0, [](Senate& s, RZAssembly&) { SetLawForTest(s, 18, 1, 1); },
       [](Senate& s) {
         EXPECT_FALSE(s.G().Senate().IsRZLawActive(18));
         EXPECT_EQ(LawValue(s, 18), 0);
         for (classCivilization* civ : s.civs) EXPECT_EQ(civ->Elections().m_Government, 0);
       }},
      {"22: nothing to share tells the local player", 22, 3, 0, 0, 0, nullptr,
       [](Senate& s) {
         EXPECT_EQ(s.world.Ui().messages.size(), 1u);
         EXPECT_FALSE(s.G().Senate().IsRZLawActive(22));
       }},
      {"26: 100 from every treasury, below 0 too", 26, 100, 0, 0, 0,
       [](Senate& s, RZAssembly&) {
         s.civs[1]->Treasury().m_Treasury = 50;
         // Taking 100 from here would pass the lowest 32-bit number by 99, so the result must stop
         // there instead of wrapping to a large positive treasury.
         s.civs[2]->Treasury().m_Treasury = -0x7fffffff;
       },
       [](Senate& s) {
         EXPECT_EQ(LawValue(s, 26), 5);
         EXPECT_EQ(s.civs[0]->Treasury().m_Treasury, -100);
         EXPECT_EQ(s.civs[1]->Treasury().m_Treasury, -50);
         EXPECT_EQ(s.civs[2]->Treasury().m_Treasury, -0x7fffffff - 1);  // held at the 32-bit bound
       }},
      {"31: without years the law has no end", 31, 4, 0, 0, 0,
       [](Senate&, RZAssembly& a) { a.candidate = 3; },
       [](Senate& s) {
         EXPECT_EQ(LawValue(s, 31), 4);
         EXPECT_EQ(s.G().Senate().GetRZLawFlag(31, 3), 1);
         // An expiry year of 0 stands for no end. With 3 years the next row expects the first year
         // plus 3.
         EXPECT_EQ(s.G().Senate().GetRZLawExpiryYear(31), 0);
       }},
      {"31: with years it ends", 31, 4, 0, 0, 3, [](Senate&, RZAssembly& a) { a.candidate = 3; },
       [](Senate& s) { EXPECT_EQ(s.G().Senate().GetRZLawExpiryYear(31), kYear + 3); }},
      {"200: outside the law table", 200, 1, 0, 0, 3, nullptr,
       [](Senate& s) { EXPECT_NE(s.world.Log().find("names law 200"), std::string::npos); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Resolutions change settings, laws and empires, so each row gets a galaxy of its own.
    Senate s;
    // 30 and 41 lie on either side of the line law 14 draws: slot 1 loses its routes and slot 2
    // keeps them.
    s.civs[1]->Ethics().m_Alignment = 30;
    s.civs[2]->Ethics().m_Alignment = 41;
    RZAssembly a = Resolved(s, c.attribute, c.b, c.years);
    const_cast<classRZIssueType*>(a.issue)->m_Value[0] = c.value01;
    const_cast<classRZIssueType*>(a.issue)->m_Value[1] = c.value02;
    // Runs after the assembly is filled and before it is applied, so a setup can still change both
    // the galaxy and the assembly, such as its candidate or planet.
    if (c.setup) c.setup(s, a);
    ApplyResolution(a, s.G());
    c.check(s);
  }
}

TEST(RZResolution, ClosingSpendsTheVotes) {
  Senate s;
  // Eliminated before the assembly is made, so slot 3 is no voter and keeps its 40, while the
  // local empire and the two voters spend their 10, 20 and 30.
  s.civs[3]->Banner().m_Eliminated = 1;
  RZAssembly a = Resolved(s, 3, 2);
  CloseAssembly(a, s.G());
  EXPECT_EQ(s.G().Senate().GetRZLawValue(3), 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.civs[i]->Influence().m_InfluenceTotal, 0);
  EXPECT_EQ(s.civs[3]->Influence().m_InfluenceTotal, 40);  // not a living empire
}

// The senate meets when the year changes, only for a local member that has
// met another empire: an AI-only game never holds it.
class SenateCallPort : public qvtest::RecordingUiPort {
 public:
  void ShowRovereZavozuzWindow() override { ++calls; }
  int calls = 0;
};

TEST(RZAssembly, TheYearChangeCallsTheSenate) {
  const struct {
    const char* name;
    ULONG local;
    LONG member;
    DWORD relation;
    int calls;
  } cases[] = {
      {"a met member hears it", 0, 1, 4, 1},
      {"an empire that met no one does not", 0, 1, 0, 0},
      {"a former member does not", 0, 0, 4, 0},
      {"an AI-only game does not", CIV_SLOT_NONE, 1, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Senate s;
    SenateCallPort port;
    // Declared after the port, so it is destroyed first and the port is never left installed after
    // its end.
    qvtest::UiPortScope scope(&port);
    // Has to follow the fixture, whose constructor sets the local player to 0.
    g_ulLocalPlayerID = c.local;
    s.civs[0]->TradeRoutes().m_RZMember = c.member;
    for (ULONG slot = 1; slot < 4; ++slot) s.civs[0]->Relations().SetRelation(slot, c.relation);
    s.G().Turn().m_lFirstTurn = 0;
    // The last week of month 12: a single advance then carries over into the next year. The year
    // is checked in every row, so an expected count of 0 can't pass merely because the year did
    // not change.
    s.G().Calendar().m_lMonth = 12;
    s.G().Calendar().m_lWeekOfMonth = classGalaxy::WEEKS_PER_MONTH;
    s.G().Calendar().AdvanceTurnCalendar();
    EXPECT_EQ(s.G().Calendar().m_lYear, classGalaxy::FIRST_YEAR + 1);
    EXPECT_EQ(port.calls, c.calls);
  }
}

}  // namespace
