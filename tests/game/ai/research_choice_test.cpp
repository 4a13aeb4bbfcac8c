// The AI's research choice: the priority counters each personality
// normalises, the rows that rule candidates out, the research-time and
// turn-window terms, weights that must stay finite, each personality's
// table as its differences from the default, and the short chooser.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ai/ai_civilization.h"
#include "ai/research_rules.h"
#include "data/tech.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_race.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_techs.h"
#include "platform/crt_rand.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

// One empire of a personality in slot 1, no local player, and technologies
// added by hand (technology 0 is the root every empire knows).
struct AiResearchWorld {
  explicit AiResearchWorld(LONG personality = AI_PERSONALITY_GENERAL) {
    // The root must be created before any AddTech, because it is the technology with id 0 and
    // tests count on a real choice having an id of at least 1.
    g().Techs().GetOrCreateTech("Root")->m_Cost = 1;
    // The factory's owning pointer is released here and the raw pointer goes to the galaxy through
    // SetCivilization below. This struct keeps it only for access and never deletes it.
    civ = NewCivilizationForPersonality(personality, 0).release();
    civ->m_PlayerID = 1;
    civ->Banner().m_CivType = CIV_TYPE_MAJOR;
    civ->Race().m_AIAbilities = 50;
    civ->Treasury().m_ResearchExpenses = 50;
    // Might 0 and no rival: weapon rows watch the share, so give a share.
    civ->Statistics().m_MilitaryMight = 100;
    g().SetCivilization(1, civ);
    g_ulLocalPlayerID = CIV_SLOT_NONE;
  }
  // The local player id is a global that outlives the world, so it goes back to 0 for whatever
  // test runs next in the process.
  ~AiResearchWorld() { g_ulLocalPlayerID = 0; }

  classGalaxy& g() { return world.Galaxy(); }

  // Sets up one technology and returns its id, the value that later appears as the research
  // target. Every technology costs the same 100, so candidates differ only in what the caller
  // passes. A repeated id would fetch and overwrite the earlier technology instead of adding one.
  LONG AddTech(const char* id, const char* category, const char* branch, LONG aiValue = 3) {
    classTech* tech = g().Techs().GetOrCreateTech(id);
    tech->m_Category = category;
    tech->m_KindTag = branch;
    tech->m_AIValue = aiValue;
    tech->m_Cost = 100;
    return tech->m_Id;
  }
  // After the last AddTech: keys and the research table.
  void Ready() {
    // Both steps work on the technologies present at this moment, so one added later would be in
    // neither the cached ids nor the empire's research table.
    g().Techs().CacheSpecialTechIds();
    civ->Research().ResetResearchForGalaxy();
  }
  // Chooses from scratch each time: no target, no remembered branch.
  LONG Choose(const std::string& lastBranch = "") {
    // Only the target and the branch are reset. The priority counters that ChooseResearch rewrites
    // carry over from one call to the next, so successive calls within a tally do not start from
    // identical priorities.
    civ->Research().m_ResearchTarget = -1;
    civ->Research().m_LastResearchBranch = lastBranch;
    civ->AI().ChooseResearch();
    return civ->Research().m_ResearchTarget;
  }
  // Counts the winners over repeated fresh choices. An entry arises only when an id is chosen, so
  // a missing key means it never won, and the key -1 stands for calls that ended without a target.
  std::map<LONG, int> Tally(int calls, const std::string& lastBranch = "") {
    std::map<LONG, int> wins;
    for (int i = 0; i < calls; ++i) ++wins[Choose(lastBranch)];
    return wins;
  }

  SmallGalaxy world;
  classCivilization* civ = nullptr;
};

// Only trios with a single leader are expected to move: {50, 10, 10} becomes {92, 2, 2} for the
// General. A tie at the top comes back unchanged, as with {10, 10, 10} or the Vorkash's {10, 20,
// 20}.
TEST(ResearchChoice, EachPersonalityNormalisesItsPriorityTrios) {
  // Weapons beam, missile, mass driver; defences shields, point defence,
  // armour.
  const struct {
    LONG personality;
    DWORD weapons[3];
    DWORD defenses[3];
    DWORD weaponsAfter[3];
    DWORD defensesAfter[3];
  } cases[] = {
      {AI_PERSONALITY_GENERAL, {10, 10, 40}, {50, 10, 10}, {0, 0, 114}, {92, 2, 2}},
      {AI_PERSONALITY_CRAZY, {5, 30, 5}, {10, 10, 10}, {0, 174, 0}, {10, 10, 10}},
      {AI_PERSONALITY_DIPLOMAT, {10, 10, 10}, {10, 40, 10}, {10, 10, 10}, {0, 214, 0}},
      {AI_PERSONALITY_VORKASH, {10, 20, 20}, {31, 20, 100}, {10, 20, 20}, {2, 1, 164}},
  };
  for (const auto& c : cases) {
    AiResearchWorld w(c.personality);
    // No technology is added besides the root, so the test shows that the priorities are
    // normalised even when there is nothing to research.
    w.Ready();
    std::copy(std::begin(c.weapons), std::end(c.weapons), w.civ->AI().m_WeaponClassPriority);
    std::copy(std::begin(c.defenses), std::end(c.defenses), w.civ->AI().m_DefenseClassPriority);
    w.civ->AI().ChooseResearch();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(w.civ->AI().m_WeaponClassPriority[i], c.weaponsAfter[i]) << c.personality << " weapon " << i;
      EXPECT_EQ(w.civ->AI().m_DefenseClassPriority[i], c.defensesAfter[i])
          << c.personality << " defence " << i;
    }
  }
}

// Candidates that a row sets to 0 never win, whatever the draws; the others
// do. Without a local player the asking empire prices the research, so a
// choice is made at all.
TEST(ResearchChoice, CandidatesARowSetsToZeroAreNeverChosen) {
  const struct {
    LONG personality;
    LONG turn;
    // The row names only label failure messages; the expected exclusions are built from the
    // personality further down.
    const char* row;
  } cases[] = {{AI_PERSONALITY_GENERAL, 50, "G3/G8"}, {AI_PERSONALITY_VORKASH, 50, "V6/V26/V64"}};
  for (const auto& c : cases) {
    AiResearchWorld w(c.personality);
    // Nothing blocked, no water worlds, might below 200, no idle colonies.
    const LONG colonization = w.AddTech("Settling", "Colonization", "Biology");
    const LONG aquatic = w.AddTech("Gills", "Aquatic Terraforming", "Biology");
    const LONG defenses = w.AddTech("Walls", "Sensors", "Defenses");
    const LONG manufacturing = w.AddTech("Mills", "Manufacturing", "Industry");
    const LONG terraforming = w.AddTech("Soil", "Terraforming", "Biology");
    std::set<LONG> open;
    // These five share category, branch, value and cost, so none of them should win so rarely that
    // the tally could miss it by chance.
    for (const char* id : {"Optics", "Banking", "Hulls", "Drives", "Lore"})
      open.insert(w.AddTech(id, "Sensors", "Science"));
    w.Ready();
    w.g().Calendar().SetTurnNumber(c.turn);
    w.civ->AI().m_IdleColonyShare = 0;
    // The number of calls is high because both directions are tested: an excluded candidate must
    // never show up, and every open one must show up at least once.
    const std::map<LONG, int> wins = w.Tally(10000);
    // Both personalities exclude these two. The other three are excluded for the Vorkash alone;
    // for the General they are neither required to win nor forbidden to.
    std::set<LONG> zeroed = {colonization, aquatic};
    if (c.personality == AI_PERSONALITY_VORKASH) zeroed.insert({defenses, manufacturing, terraforming});
    for (LONG t : zeroed) EXPECT_EQ(wins.count(t), 0u) << c.row << " technology " << t;
    for (LONG t : open) EXPECT_GT(wins.count(t), 0u) << c.row << " technology " << t;
    // No call may end without a target, otherwise the exclusions above could pass simply because
    // nothing was chosen.
    EXPECT_EQ(wins.count(-1), 0u) << c.row;
  }
}

// Two technologies alike but for the branch: the remembered branch costs its
// candidate most of its chances, and a weapon gets five times the weight
// only between turns 20 and 100 (exclusive).
TEST(ResearchChoice, TheLastBranchIsDampedAndWeaponsWinInTheirTurnWindow) {
  AiResearchWorld w;
  const LONG weapon = w.AddTech("Lance", "Sensors", "Weapons", 20);
  const LONG science = w.AddTech("Lens", "Sensors", "Science", 20);
  w.Ready();
  const int kCalls = 2000;
  // Turn 10 lies before the weapon window, so the two candidates should share the wins about
  // evenly. Each must take more than 700 of 2000, which leaves room for the spread of the draws.
  w.g().Calendar().SetTurnNumber(10);
  std::map<LONG, int> wins = w.Tally(kCalls);
  EXPECT_GT(wins[weapon], kCalls * 35 / 100);
  EXPECT_GT(wins[science], kCalls * 35 / 100);
  // Choose sets the remembered branch again before every call, so the damping applies to all 2000
  // choices and not just to the first. Science must then fall below 200 wins.
  wins = w.Tally(kCalls, "Science");
  EXPECT_LT(wins[science], kCalls / 10);

  const struct {
    LONG turn;
    bool boosted;
  } turns[] = {{20, false}, {21, true}, {50, true}, {99, true}, {100, false}};
  for (const auto& t : turns) {
    w.g().Calendar().SetTurnNumber(t.turn);
    wins = w.Tally(kCalls);
    if (t.boosted) {
      // With five times the weight the weapon should win about 5 of 6 choices, roughly 1667 of
      // 2000, against a bound of 1500. Unboosted it should win about 1000, against a bound of
      // 1333, so the two cases cannot be confused.
      EXPECT_GT(wins[weapon], kCalls * 3 / 4) << t.turn;
    } else {
      EXPECT_LT(wins[weapon], kCalls * 2 / 3) << t.turn;
    }
  }
}

// An AI value far below -1 used to give NaN and one near the integer limit
// an overflowing conversion: both are weights like any other now, in every
// chooser.
TEST(ResearchChoice, ExtremeAIValuesStillGiveAChoosableWeight) {
  for (LONG personality : {AI_PERSONALITY_GENERAL, AI_PERSONALITY_CRAZY, AI_PERSONALITY_DIPLOMAT,
                           AI_PERSONALITY_VORKASH, AI_PERSONALITY_MORVANE, AI_PERSONALITY_MINOR_RACE}) {
    for (LONG value : {static_cast<LONG>(-50), static_cast<LONG>(INT_MAX)}) {
      AiResearchWorld w(personality);
      // As the single candidate it wins whenever its weight is usable, so a tally without it
      // points to the weight and not to a stronger rival.
      const LONG only = w.AddTech("Odd", "Sensors", "Science", value);
      w.Ready();
      w.g().Calendar().SetTurnNumber(5);
      const std::map<LONG, int> wins = w.Tally(50);
      // The lookup is guarded because at() throws on a missing key, which would hide the
      // personality and value printed with the failure.
      EXPECT_GT(wins.count(only) ? wins.at(only) : 0, 0) << personality << " " << value;
    }
  }
}

TEST(ResearchChoice, EachPersonalityTableIsTheDefaultWithItsListedChanges) {
  // Copies the ids into strings so that later comparisons go by text and not by pointer.
  const auto ids = [](ResearchPersonality p) {
    std::vector<std::string> out;
    for (const char* id : ResearchRuleIds(p)) out.emplace_back(id);
    return out;
  };
  // Both ends are included: range('C', 1, 20) gives C1 to C20.
  const auto range = [](char prefix, int first, int last) {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i) out.push_back(prefix + std::to_string(i));
    return out;
  };
  const std::vector<std::string> defaults = ids(ResearchPersonality::Default);
  // This also fixes the order of the default rows. It is an assertion because every personality
  // below is compared with this list.
  ASSERT_EQ(defaults, range('G', 1, 105));

  const struct {
    ResearchPersonality personality;
    std::vector<std::string> removed;
    std::vector<std::string> added;
    std::map<std::string, float> changed;  // constant factors only
  } cases[] = {
      {ResearchPersonality::Crazy,
       {"G1",  "G2",  "G17", "G21", "G27", "G28", "G31", "G32", "G40", "G41",
        "G42", "G43", "G48", "G51", "G53", "G54", "G63", "G64", "G76", "G78"},
       range('C', 1, 20),
       {{"G6", 5}, {"G22", 650}, {"G23", 650}, {"G26", 6}, {"G44", 30}}},
      {ResearchPersonality::Diplomat,
       {"G1",  "G2",  "G17", "G20", "G21", "G24", "G25", "G27", "G28", "G31", "G32", "G41", "G42",
        "G43", "G44", "G51", "G53", "G54", "G69", "G78", "G90", "G92", "G97", "G98", "G105"},
       range('D', 1, 38),
       {{"G22", 15000},
        {"G23", 45000},
        {"G26", 4},
        {"G38", 8.2f},
        {"G46", 20},
        {"G49", 4},
        {"G77", 3},
        {"G91", 2.5f},
        {"G93", 1.5f}}},
      {ResearchPersonality::Vorkash,
       {"G1",  "G2",  "G4",  "G5",  "G6",  "G17", "G21", "G24", "G25", "G26", "G27", "G28", "G36", "G39",
        "G40", "G41", "G42", "G43", "G44", "G45", "G46", "G47", "G48", "G49", "G50", "G51", "G52", "G53",
        "G54", "G55", "G59", "G60", "G64", "G70", "G71", "G76", "G77", "G78", "G79", "G90", "G91"},
       range('V', 1, 83),
       {{"G20", 3},
        {"G22", 50000},
        {"G23", 250000},
        {"G31", 3},
        {"G57", 2.5f},
        {"G58", 4.5f},
        {"G62", 5},
        {"G63", 3},
        {"G66", 15.5f},
        {"G73", 20},
        {"G83", 50},
        {"G93", 1.5f},
        {"G97", 1.25f}}},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> rows = ids(c.personality);
    std::set<std::string> removed, added;
    // The two loops take the difference in both directions: default rows the personality lacks,
    // then rows it has that the default lacks.
    for (const std::string& id : defaults)
      if (std::find(rows.begin(), rows.end(), id) == rows.end()) removed.insert(id);
    for (const std::string& id : rows)
      if (std::find(defaults.begin(), defaults.end(), id) == defaults.end()) added.insert(id);
    EXPECT_EQ(removed, std::set<std::string>(c.removed.begin(), c.removed.end()));
    EXPECT_EQ(added, std::set<std::string>(c.added.begin(), c.added.end()));
    // Sets hide duplicates, so the length is checked too. For the Crazy personality that is 105 -
    // 20 + 20 = 105 rows, for the Diplomat 105 - 25 + 38 = 118.
    EXPECT_EQ(rows.size(), defaults.size() - c.removed.size() + c.added.size()) << "a row twice";
    for (const std::string& id : rows) {
      const float own = ResearchRuleFactor(c.personality, id.c_str());
      const auto changed = c.changed.find(id);
      if (changed != c.changed.end()) {
        EXPECT_EQ(own, changed->second) << id;
      } else if (id[0] == 'G') {
        // A default row kept without a listed change must have exactly the default's factor. Rows
        // with the personality's own prefix have no default to compare with and are passed over.
        EXPECT_EQ(own, ResearchRuleFactor(ResearchPersonality::Default, id.c_str())) << id;
      }
    }
  }
  // Where the order matters: D35 right behind G68, V79..V83 behind G95.
  const std::vector<std::string> diplomat = ids(ResearchPersonality::Diplomat);
  // Gives the position of a row, or the length of the list when the id is absent.
  const auto at = [](const std::vector<std::string>& rows, const char* id) {
    return std::find(rows.begin(), rows.end(), id) - rows.begin();
  };
  EXPECT_EQ(at(diplomat, "D35"), at(diplomat, "G68") + 1);
  const std::vector<std::string> vorkash = ids(ResearchPersonality::Vorkash);
  EXPECT_EQ(at(vorkash, "V79"), at(vorkash, "G95") + 1);
  // Together with the line above this pins the ends of the block: V79 directly follows G95 and V83
  // directly precedes G96.
  EXPECT_EQ(at(vorkash, "V83"), at(vorkash, "G96") - 1);
}

// The bench's reference reads the texts in every row: it must choose what
// the keys choose, draw for draw.
TEST(ResearchChoice, ComparingNamesChoosesWhatComparingKeysChooses) {
  for (LONG personality :
       {AI_PERSONALITY_GENERAL, AI_PERSONALITY_CRAZY, AI_PERSONALITY_DIPLOMAT, AI_PERSONALITY_VORKASH}) {
    AiResearchWorld w(personality);
    int n = 0;
    // One technology for each pairing of category and branch, so that rows matching on either text
    // find a candidate. Category 0 is left out, and branch 0 is given the text Science.
    for (int k = 1; k < TECH_CAT_COUNT; ++k)
      for (int b = 0; b < TECH_BRANCH_COUNT; ++b)
        w.AddTech(("T" + std::to_string(n++)).c_str(), kTechCategoryNames[k],
                  b == 0 ? "Science" : kTechBranchNames[b]);
    w.AddTech("Planetary Invasion", "Invasion", "Weapons");
    w.Ready();
    w.g().Calendar().SetTurnNumber(120);
    const ResearchPersonality p = personality == AI_PERSONALITY_CRAZY      ? ResearchPersonality::Crazy
                                  : personality == AI_PERSONALITY_DIPLOMAT ? ResearchPersonality::Diplomat
                                  : personality == AI_PERSONALITY_VORKASH  ? ResearchPersonality::Vorkash
                                                                           : ResearchPersonality::Default;
    for (unsigned seed = 1; seed <= 20; ++seed) {
      // A choice can rewrite the weapon priorities, so they are saved and put back before the
      // second call. Otherwise the two calls would weigh the candidates from different starting
      // values.
      const DWORD weapons[3] = {w.civ->AI().m_WeaponClassPriority[0], w.civ->AI().m_WeaponClassPriority[1],
                                w.civ->AI().m_WeaponClassPriority[2]};
      crt_srand(seed);
      w.civ->Research().m_ResearchTarget = -1;
      w.civ->Research().m_LastResearchBranch = "Weapons";
      ChooseResearchFor(*w.civ, p, false);
      const LONG byKeys = w.civ->Research().m_ResearchTarget;
      std::copy(std::begin(weapons), std::end(weapons), w.civ->AI().m_WeaponClassPriority);
      // The same seed restarts the random sequence, so any difference in the target must come from
      // the comparison and not from the draws.
      crt_srand(seed);
      w.civ->Research().m_ResearchTarget = -1;
      w.civ->Research().m_LastResearchBranch = "Weapons";
      // The last argument selects the comparison by names; the earlier call with false compares
      // keys.
      ChooseResearchFor(*w.civ, p, true);
      EXPECT_EQ(w.civ->Research().m_ResearchTarget, byKeys) << personality << " seed " << seed;
    }
  }
}

TEST(ResearchChoice, TheShortChoiceBumpsTheLeadingPriorityOncePerCandidate) {
  AiResearchWorld w(AI_PERSONALITY_MINOR_RACE);
  for (int i = 0; i < 12; ++i) w.AddTech(("S" + std::to_string(i)).c_str(), "Sensors", "Science");
  w.Ready();
  const DWORD shields[3] = {30, 10, 10};
  std::copy(std::begin(shields), std::end(shields), w.civ->AI().m_DefenseClassPriority);
  const DWORD even[3] = {7, 7, 7};
  std::copy(std::begin(even), std::end(even), w.civ->AI().m_WeaponClassPriority);
  w.civ->AI().ChooseResearch();
  // Each of the 12 candidates adds 9 to the leading shields, giving 30 + 108 = 138. The root is
  // not counted as a candidate. The even weapon trio has no leader and stays at 7.
  EXPECT_EQ(w.civ->AI().m_DefenseClassPriority[0], 30u + 12 * 9);
  EXPECT_EQ(w.civ->AI().m_DefenseClassPriority[1], 10u);
  EXPECT_EQ(w.civ->AI().m_WeaponClassPriority[0], 7u);
  EXPECT_GE(w.civ->Research().m_ResearchTarget, 1);
  EXPECT_NE(w.world.Log().find(": Researching: "), std::string::npos);
}

TEST(ResearchChoice, TheLogLineIsCutToItsBuffer) {
  const std::string name(300, 'x');
  char line[64];
  // The fill contains no zero byte, so the length measured below depends on a terminator that the
  // function wrote itself.
  std::memset(line, '#', sizeof line);
  FormatResearchLogLine(line, sizeof line, "Vorlan Reach", 4, name.c_str());
  // The text before the name takes 31 characters, so 32 of the 300 x's fit and the terminator
  // takes the last of the 64 bytes.
  EXPECT_EQ(std::strlen(line), sizeof line - 1);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(std::string(line).rfind("Vorlan Reach (4): Researching: xx", 0), 0u);
  char roomy[128];
  FormatResearchLogLine(roomy, sizeof roomy, "Vorlan Reach", 4, "Gills");
  EXPECT_STREQ(roomy, "Vorlan Reach (4): Researching: Gills");
}

}  // namespace
