/*
 * Checks what an empire holds when it is built, copied, reset for a new game, carried through a
 * turn's upkeep and destroyed. Tests of one empire's state build a CivilizationState directly,
 * while those that need technologies, planets or other empires go through a SmallGalaxy.
 * Assignment is checked from a table that pairs a setter with a getter, so that two empires can be
 * filled with different values and read back after the copy. Fake treaties count their own
 * destruction, which shows when an empire lets go of its references. The random seed and the
 * installed graphics port are shared state, so the tests set them before relying on them.
 */
#include "empire/civilization_banner.h"
#include "empire/civilization_lifecycle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/empire_records.h"
#include "data/game_types.h"
#include "empire/civilization.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "empire/civilization_treaties.h"
#include "empire/civilization_turn.h"
#include "empire/election.h"
#include "empire/trade_route.h"
#include "empire/treaty.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "objects/planet.h"
#include "objects/spy_agent.h"
#include "platform/crt_rand.h"
#include "ports/graphics_port.h"
#include "tests/game/empire/fake_treaty.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::FakeTreaty;
using qvtest::SmallGalaxy;

TEST(CivilizationLifecycle, TheRaceKindChoosesTheStartingPictures) {
  SmallGalaxy world;
  // Registered before the empires are built, since a new empire sizes its technology table from
  // the galaxy; index 2 below is the last of the three.
  for (const char* id : {"Root", "Hull", "Optics"}) world.Galaxy().Techs().GetOrCreateTech(id);

  CivilizationState custom(12);
  EXPECT_EQ(custom.Banner().m_RaceID, RACE_ID_CUSTOM);
  EXPECT_EQ(custom.Banner().m_Portrait, "Gfx\\Race\\Race_Custom.png");
  EXPECT_EQ(custom.Banner().m_Logo, "Gfx\\Race\\RaceLogo_default.png");
  EXPECT_EQ(custom.Identity().m_DefaultTradePortrait, "");
  EXPECT_EQ(custom.Research().GetNumTechs(), 3);  // the galaxy's technologies, none known
  EXPECT_EQ(custom.Research().GetTechPoints(2), 0);

  // The minor set is drawn from the rule generator: the same draw here.
  crt_srand(77);
  // The remainder is 0 to 4, so the set is 3 to 7. Seeding again with 77 lets the constructor see
  // the same number, which works only while the choice of set is its first draw. The custom empire
  // is built before the seeding, so it can't disturb this.
  const LONG expected = 3 + crt_rand() % 5;
  crt_srand(77);
  CivilizationState minor(13);
  EXPECT_EQ(minor.Banner().m_RaceID, expected);
  const std::string n = std::to_string(expected);
  EXPECT_EQ(minor.Banner().m_Portrait, "Gfx\\Race\\RaceImage5" + n + ".png");
  EXPECT_EQ(minor.Identity().m_DefaultTradePortrait, "Gfx\\Race\\Trade_Minor" + n + ".png");
  EXPECT_EQ(minor.Banner().m_Logo, "Gfx\\Race\\RaceLogo1" + n + ".png");

  // Every set 3..7 comes up, and nothing else.
  std::set<LONG> sets;
  // The draws go on from the seed above, so the run repeats exactly; with five sets, 200 draws
  // leave practically no chance of one staying away.
  for (int i = 0; i < 200; ++i) sets.insert(CivilizationState(20).Banner().m_RaceID);
  EXPECT_EQ(sets, (std::set<LONG>{3, 4, 5, 6, 7}));
}

// Some arrays are probed at a high index, such as 4999 in m_ReservedSaved, so that a fill which
// stops early shows.
TEST(CivilizationLifecycle, AFreshEmpireStartsFromTheDesignsDefaults) {
  CivilizationState civ;
  EXPECT_EQ(civ.Identity().m_AIPersonality, 11);
  EXPECT_EQ(civ.Identity().m_LeaderGender, 1);
  EXPECT_EQ(civ.Identity().m_DialogueTagID, 12);
  EXPECT_EQ(civ.Research().m_ResearchTarget, -1);
  EXPECT_EQ(civ.Treasury().m_SpendingShare[2], 34);
  EXPECT_EQ(civ.Treasury().m_TaxRate, 33);
  EXPECT_EQ(civ.Treasury().m_SpendingRate, 67);
  EXPECT_EQ(civ.Ethics().m_Alignment, 50);
  EXPECT_EQ(civ.Ethics().m_EthicalType, ETHICS_UNDECIDED);
  EXPECT_EQ(civ.TradeRoutes().m_RZMember, 1);
  EXPECT_EQ(civ.Banner().m_InterfaceColor, 0xff00ccffu);
  EXPECT_EQ(civ.Identity().m_ReservedSaved[4999], -1);
  EXPECT_EQ(civ.Identity().m_ReservedWords[0], -1);
  EXPECT_EQ(civ.Statistics().m_MostProductivePlanet, -1);
  EXPECT_EQ(civ.AI().m_CensusColonisable, 1);
  EXPECT_STREQ(civ.Improvements().GetTradeGoodSlot(49)->m_Name, "empty");
  EXPECT_EQ(civ.Improvements().GetTradeGoodSlot(49)->m_Values[1], -1);  // no owner
  EXPECT_FALSE(civ.TradeRoutes().GetTradeRoute(11)->IsActive());
  EXPECT_EQ(civ.TradeRoutes().GetTradeRoute(12), nullptr);
  EXPECT_EQ(civ.Elections().GetElection()->GetSenateBonus(ABILITY_ECONOMICS), 0);
  EXPECT_EQ(civ.Statistics().GetHistory(10)[9999], 0);
  EXPECT_EQ(civ.Statistics().GetHistory(11), nullptr);  // never written, not handed out
}

// The news slots of destroyed empires are used again by the next ones:
// every slot of a new empire is a fresh record, whatever the empire before
// it left there (the sender's words and the fourth text included).
TEST(CivilizationLifecycle, ANewEmpireGetsFreshNewsSlotsAfterOthersWereDestroyed) {
  // The yardstick for a byte by byte comparison. It covers any padding too, so a slot passes only
  // when its whole memory matches a newly built record.
  const ONNMessage fresh;
  for (int round = 0; round < 2; ++round) {
    std::vector<std::unique_ptr<classCivilization>> empires;
    for (int i = 0; i < 3; ++i) {
      empires.push_back(std::make_unique<CivilizationState>());
      for (int slot = 0; slot < classCivilization::NUM_MESSAGE_SLOTS; slot += 7) {
        ONNMessage& m = *empires.back()->Messages().GetMessageSlot(slot);
        m.m_InUse = 1;
        m.m_Kind = NEWS_TECH_RESEARCHED;
        m.m_Turn = 12;
        m.m_SenderWords[1] = 5;
        // Filled to the last byte with no terminator, so a reset that only put a zero at the front
        // of the text would still fail the comparison.
        std::memset(m.m_Headline, 'h', sizeof m.m_Headline);
        std::memset(m.m_FourthText, 'f', sizeof m.m_FourthText);
      }
    }
    // All three go before the next empire is built, so that their slots are free to be handed out
    // again.
    empires.clear();
    const CivilizationState next;
    for (int slot = 0; slot < classCivilization::NUM_MESSAGE_SLOTS; ++slot)
      ASSERT_EQ(std::memcmp(next.Messages().GetMessageSlot(slot), &fresh, sizeof fresh), 0)
          << "slot " << slot;
  }
}

// A fresh empire has code 11, so starting from 7 shows that a refused code leaves the earlier
// value and doesn't bring back the default.
TEST(CivilizationLifecycle, PersonalityCodesAbove11AreIgnored) {
  CivilizationState civ;
  civ.Identity().SetAIPersonality(7);
  civ.Identity().SetAIPersonality(12);
  EXPECT_EQ(civ.Identity().m_AIPersonality, 7);
  civ.Identity().SetAIPersonality(0);
  EXPECT_EQ(civ.Identity().m_AIPersonality, 0);
}

TEST(CivilizationLifecycle, TextSettersTakeNullAsEmpty) {
  CivilizationState civ;
  // Real text goes in first, so that the null has something to clear; a setter that merely ignored
  // null would leave these words standing.
  civ.Identity().SetDescription("A quiet people.");
  civ.Identity().SetDescription(nullptr);
  civ.Identity().SetAbilitiesDescription(nullptr);
  civ.Identity().SetResearchAdvantage(nullptr);
  EXPECT_EQ(civ.Identity().m_Description, "");
  EXPECT_EQ(civ.Identity().m_AbilitiesDescription, "");
  EXPECT_EQ(civ.Identity().GetResearchAdvantage(), std::string());
  civ.Ethics().SetAlignment(140);
  EXPECT_EQ(civ.Ethics().m_Alignment, 100);
}

// A graphics port that knows a fixed set of resource files.
class KnownFilesPort : public GraphicsPort {
 public:
  explicit KnownFilesPort(std::set<std::string> files) : m_files(std::move(files)) {}
  // Gives a path for a known file and an empty string for an unknown one. The call is counted
  // before the search, so misses count too.
  std::string FindResourceFile(const char* path) override {
    ++lookups;
    return m_files.count(path) ? std::string("/install/") + path : std::string();
  }
  int lookups = 0;

 private:
  std::set<std::string> m_files;
};

// Installs a port for the length of a scope and then puts back the one that was there before, even
// if the test returns early. It owns neither, so the port passed in must outlive it.
class GraphicsPortScope {
 public:
  explicit GraphicsPortScope(GraphicsPort* port) : m_previous(InstallGraphicsPort(port)) {}
  ~GraphicsPortScope() { InstallGraphicsPort(m_previous); }

 private:
  GraphicsPort* m_previous;
};

// Below 40 the evil variant is chosen, from 40 to 60 the neutral one and above 60 the good one;
// the rows stand on both sides of each border. The port knows only the pictures, yet the movies
// get their variant too, so a movie's name doesn't depend on the file being found.
TEST(CivilizationLifecycle, RobotVariantsFollowTheAlignmentBandOnce) {
  KnownFilesPort port({"gfx\\RobotEvil.png", "gfx\\RobotNeutral.png", "gfx\\RobotGood.png"});
  GraphicsPortScope scope(&port);
  const struct {
    LONG alignment;
    const char* image;
    const char* movie;
  } cases[] = {
      {39, "gfx\\RobotEvil.png", "News_Evil.bik"},
      {40, "gfx\\RobotNeutral.png", "News_Neutral.bik"},
      {60, "gfx\\RobotNeutral.png", "News_Neutral.bik"},
      {61, "gfx\\RobotGood.png", "News_Good.bik"},
  };
  for (const auto& c : cases) {
    CivilizationState civ;
    civ.Identity().m_RobotImage = "gfx\\Robot";
    civ.Identity().m_RobotMovie = "News";
    civ.Ethics().m_Alignment = c.alignment;
    EXPECT_STREQ(civ.Identity().GetRobotImage(true), c.image) << c.alignment;
    EXPECT_STREQ(civ.Identity().GetRobotMovie(true), c.movie) << c.alignment;
    EXPECT_STREQ(civ.Identity().GetRobotImage(false), "gfx\\Robot");
    // Kept for the life of the empire.
    civ.Ethics().m_Alignment = 100 - c.alignment;
    // The alignment is now mirrored around 50: 39 has become 61 and 61 has become 39, so in the
    // outer rows a fresh choice would give the opposite variant. The rows for 40 and 60 stay
    // neutral either way.
    EXPECT_STREQ(civ.Identity().GetRobotImage(true), c.image) << c.alignment;
    EXPECT_STREQ(civ.Identity().GetRobotMovie(true), c.movie) << c.alignment;
  }

  // The port knows no variant of this stem, so the result is the stem with .png added.
  CivilizationState missing;
  missing.Identity().m_RobotImage = "gfx\\Alien";
  EXPECT_STREQ(missing.Identity().GetRobotImage(true), "gfx\\Alien.png");
  const int lookups = port.lookups;
  missing.Identity().GetRobotImage(true);
  EXPECT_EQ(port.lookups, lookups);  // the fallback is kept too
}

TEST(CivilizationLifecycle, TheNameHashIsKeptUntilANewGame) {
  CivilizationState civ;
  // Even the 0 of an empty name is kept, so naming the empire changes nothing yet. InitNewGame
  // drops the kept value, and the next read works it out from the name of that moment; a later
  // rename has no effect.
  EXPECT_EQ(civ.Ships().GetNameHash(), 0);  // empty name
  civ.Banner().m_DisplayName = "Quillan";
  EXPECT_EQ(civ.Ships().GetNameHash(), 0);
  civ.Lifecycle().InitNewGame();
  const LONG hash = civ.Ships().GetNameHash();
  EXPECT_NE(hash, 0);
  civ.Banner().m_DisplayName = "Quillan Remnant";
  EXPECT_EQ(civ.Ships().GetNameHash(), hash);
}

// The advantage is kept as an id and compared with the technology at the given index, where Root
// is 0 and Deep Optics is 1. Upper and lower case count as different, and an index past the table
// is simply no match.
TEST(CivilizationLifecycle, ResearchAdvantageMatchesTheIdExactly) {
  SmallGalaxy world;
  for (const char* id : {"Root", "Deep Optics"}) world.Galaxy().Techs().GetOrCreateTech(id);
  CivilizationState civ;
  civ.Identity().SetResearchAdvantage("Deep Optics");
  EXPECT_TRUE(civ.Identity().IsResearchAdvantageTech(1));
  EXPECT_FALSE(civ.Identity().IsResearchAdvantageTech(0));
  EXPECT_FALSE(civ.Identity().IsResearchAdvantageTech(2));  // no such technology
  civ.Identity().SetResearchAdvantage("deep optics");
  EXPECT_FALSE(civ.Identity().IsResearchAdvantageTech(1));
}

// ---- Assignment

// Anchors for pointer fields: the tests compare the pointers and never
// follow them.
char g_anchor[64];
// Turns a small number into an address inside g_anchor. Values from 0 to 63 come back unchanged
// from AnchorValue, but 64 would wrap round to 0, so the numbers used in the table must stay below
// that.
template <typename T>
T* Anchor(int v) {
  return reinterpret_cast<T*>(g_anchor + v % 64);
}
// The way back from Anchor: the distance in bytes from the start of g_anchor. It has a meaning
// only for pointers that Anchor made.
template <typename T>
long long AnchorValue(const T* p) {
  return reinterpret_cast<const char*>(p) - g_anchor;
}

// One row of the assignment table. The setter stores a number in some part of an empire, the
// getter reads that part back as a number, and the flag says whether the target should then show
// the source's value or its own.
struct FieldCase {
  const char* name;
  bool copied;
  std::function<void(CivilizationState&, int)> set;
  std::function<long long(CivilizationState&)> get;
};

// The field's own name becomes the text shown on failure, and the getter's cast brings signed and
// unsigned members to one type for the comparison.
#define SCALAR(field, copied)                                                                               \
  {                                                                                                         \
#field, copied, [](CivilizationState & c, int v) { c.field = v; }, [](CivilizationState &               \
                                                                          c) { return (long long)c.field; } \
  }
// One element stands in for the whole array, and its index becomes part of the name, as in
// m_Relation[3].
#define ELEMENT(field, i, copied)                                                                  \
  {                                                                                                \
#field "[" #i "]", copied,                                                                     \
        [](CivilizationState & c,                                                                  \
           int v) { c.field[i] = v; }, [](CivilizationState & c) { return (long long)c.field[i]; } \
  }
// Stores the number as decimal text. std::stoll throws on text that holds no number, so the setter
// must have run before the getter, and no other row may leave words in the field.
#define TEXT(field, copied)                                                                                \
  {                                                                                                        \
#field, copied,                                                                                        \
        [](CivilizationState & c,                                                                          \
           int v) { c.field = std::to_string(v); },                                                        \
                                                 [](CivilizationState & c) { return std::stoll(c.field); } \
  }

// Holds both kinds of row: the flag, not the table's name, decides what is expected after the
// assignment.
const FieldCase kCopied[] = {
    SCALAR(m_PlayerID, true),
    SCALAR(m_AIPersonality, true),
    SCALAR(m_LeaderGender, true),
    SCALAR(m_DialogueTagID, true),
    TEXT(m_DisplayName, true),
    TEXT(m_Homestar, true),
    TEXT(m_Portrait, true),
    TEXT(m_RobotMovie, true),
    TEXT(m_RovereZavozuzMovie, true),
    TEXT(m_RaceMusic, true),
    SCALAR(m_SectorColor, true),
    SCALAR(m_ModuleStyle, true),
    SCALAR(m_Reserved, true),
    SCALAR(m_Retired, true),
    SCALAR(m_Treasury, true),
    SCALAR(m_RaceID, true),
    SCALAR(m_CivType, true),
    SCALAR(m_ResearchTarget, true),
    SCALAR(m_NumMessages, true),
    SCALAR(m_NumStarbases, true),
    SCALAR(m_EnemyMight, true),
    SCALAR(m_Alignment, true),
    ELEMENT(m_ReservedSaved, 4999, true),
    ELEMENT(m_PendingWar, 6, true),
    ELEMENT(m_Relation, 3, true),
    ELEMENT(m_Scores, 5, true),
    ELEMENT(m_WarDeclaredTurn, 2, true),
    ELEMENT(m_PeaceTurn, 35, true),
    SCALAR(m_HappiestPlanet, true),
    SCALAR(m_BestNetIncome, true),
    ELEMENT(m_Rank, 8, true),
    ELEMENT(m_ColonyRank, 4999, true),
    ELEMENT(m_SpendingShare, 1, true),
    SCALAR(m_CombatLevel, true),
    ELEMENT(m_EconomyBlockRest, 7, true),
    ELEMENT(m_RaceAbility, 35, true),
    ELEMENT(m_AbilityAdjust, 0, true),
    ELEMENT(m_Ability, 19, true),
    SCALAR(m_AgreementTotal, true),
    ELEMENT(m_TradeEmbargo, 9, true),
    ELEMENT(m_IntelTotal, 12, true),
    SCALAR(m_IntelligenceRating, true),
    SCALAR(m_EthicalType, true),
    SCALAR(m_Eliminated, true),
    SCALAR(m_NumTradeRoutes, true),
    TEXT(m_Description, true),
    SCALAR(m_NextElectionTurn, true),
    SCALAR(m_MilitaryMight, true),
    SCALAR(m_DesignYear, true),
    {"m_TechPoints", true, [](classCivilization& c, int v) { c.Research().m_TechPoints.assign(3, v); },
     [](classCivilization& c) { return (long long)c.Research().m_TechPoints.at(2); }},
    {"m_NamedRecords", true,
     [](classCivilization& c, int v) {
       // Both sides get a record under the same key, so a copy that only added missing keys would
       // leave the target's own number in place and fail.
       c.Improvements().m_NamedRecords.insert({"Forge", {v, 1, 2}});
     },
     [](classCivilization& c) {
       return (long long)c.Improvements().m_NamedRecords.find("Forge")->second.planet;
     }},
    {"history", true, [](classCivilization& c, int v) { c.Statistics().GetHistory(3)[10] = v; },
     [](classCivilization& c) { return (long long)c.Statistics().GetHistory(3)[10]; }},
    {"strongest ship", true,
     [](classCivilization& c, int v) { c.Statistics().RecordStrongestShip(v, "Kite"); },
     [](classCivilization& c) { return (long long)c.Statistics().GetStrongestShipValue(); }},
    {"trade-good slot", true,
     [](classCivilization& c, int v) { c.Improvements().GetTradeGoodSlot(7)->m_Values[3] = v; },
     [](classCivilization& c) { return (long long)c.Improvements().GetTradeGoodSlot(7)->m_Values[3]; }},
    {"message slot", true, [](classCivilization& c, int v) { c.Messages().GetMessageSlot(199)->m_Kind = v; },
     [](classCivilization& c) { return (long long)c.Messages().GetMessageSlot(199)->m_Kind; }},
    {"trade route", true,
     [](classCivilization& c, int v) { c.TradeRoutes().GetTradeRoute(11)->m_lLastIncome = v; },
     [](classCivilization& c) { return (long long)c.TradeRoutes().GetTradeRoute(11)->m_lLastIncome; }},
    {"election", true, [](classCivilization& c, int v) { c.Elections().GetElection()->m_SenateBonus[4] = v; },
     [](classCivilization& c) { return (long long)c.Elections().GetElection()->GetSenateBonus(4); }},
    {"ship style", true, [](classCivilization& c, int v) { c.Ships().SetShipStyle(Anchor<CShipStyle>(v)); },
     [](classCivilization& c) { return AnchorValue(c.Ships().GetShipStyle()); }},

    // What stays as it was.
    TEXT(m_Name, false),
    TEXT(m_DialogueTag, false),
    TEXT(m_AbilitiesDescription, false),
    TEXT(m_ResearchAdvantage, false),
    {"capital", false,
     [](classCivilization& c, int v) { c.Planets().m_CapitalPlanet = Anchor<classPlanet>(v); },
     [](classCivilization& c) { return AnchorValue(c.Planets().m_CapitalPlanet); }},
    ELEMENT(m_CivMet, 4, false),
    SCALAR(m_AgentsAvailable, false),
    ELEMENT(m_AgentsOnCiv, 2, false),
    SCALAR(m_SuperAbility, false),
    {"unlock set", false,
     [](classCivilization& c, int v) { c.Improvements().m_TradeGoodIds = {static_cast<DWORD>(v)}; },
     [](classCivilization& c) { return (long long)*c.Improvements().m_TradeGoodIds.begin(); }},
    {"treaties", false,
     [](classCivilization& c, int v) {
       // The remainder by 4 keeps the list short. The target's value is one more than the
       // source's, so the two counts differ: 17 and 18, for instance, give one treaty and two.
       // Without that difference the row couldn't tell kept from copied. The rows below that build
       // lists work the same way.
       for (int i = 0; i < v % 4; ++i) c.Treaties().AddTreaty(new FakeTreaty(nullptr));
     },
     [](classCivilization& c) { return (long long)c.Treaties().GetTreatyCount(); }},
    {"agents", false,
     [](classCivilization& c, int v) {
       for (int i = 0; i < v % 4; ++i)
         c.Espionage().AddOwnAgent(new classSpyAgent(nullptr, nullptr, nullptr, "A", 1, 1));
     },
     [](classCivilization& c) { return (long long)c.Espionage().GetOwnAgents().size(); }},
    {"leases", false,
     [](classCivilization& c, int v) {
       for (int i = 0; i < v % 4; ++i) c.Leases().m_Leases.Append(new classLease());
     },
     [](classCivilization& c) { return (long long)c.Leases().m_Leases.Count(); }},
    {"payments", false,
     [](classCivilization& c, int v) {
       for (int i = 0; i < v % 4; ++i) c.Leases().m_Agreements.Append(new classLease());
     },
     [](classCivilization& c) { return (long long)c.Leases().m_Agreements.Count(); }},
    {"message queue", false,
     [](classCivilization& c, int v) {
       ONNMessage m;
       m.m_Kind = 4;
       for (int i = 0; i < v % 4; ++i) c.Messages().PostMessage(m, false);
     },
     [](classCivilization& c) { return (long long)c.Messages().GetQueuedMessageCount(); }},
    {"obsolete improvements", false,
     [](classCivilization& c, int v) { c.Improvements().ResetImprovementObsolescence(v); },
     [](classCivilization& c) { return (long long)c.Improvements().GetNumObsoleteImprovements(); }},
    {"name hash", false,
     [](classCivilization& c, int v) {
       // The hash comes from the display name and is then kept, so a name is put in for a moment
       // and the kept value is cleared to force a new one. The old name has to come back: the
       // m_DisplayName row reads it as a number, and a text such as Name17 would make std::stoll
       // throw.
       const std::string name = c.Banner().m_DisplayName;
       c.Banner().m_DisplayName = "Name" + std::to_string(v);
       c.Ships().ClearNameHash();
       c.Ships().GetNameHash();
       c.Banner().m_DisplayName = name;
     },
     [](classCivilization& c) { return (long long)c.Ships().GetNameHash(); }},
    SCALAR(m_Government, false),
    SCALAR(m_ColonyCount, false),
    SCALAR(m_AIAbilities, false),
};

// Every setter runs on both sides before anything is read, and both sets of readings are taken
// before the assignment, so the check doesn't rest on how one setter affects another's field.
TEST(CivilizationLifecycle, AssignmentCopiesTheListedFieldsAndKeepsTheOthers) {
  CivilizationState source;
  CivilizationState target;
  for (size_t i = 0; i < std::size(kCopied); ++i) {
    // Values that differ between the two sides and from every default.
    kCopied[i].set(source, 1 + static_cast<int>(i) * 2 % 60);
    // Row 0 gives the source 1 and the target 2, row 29 gives 59 and 60, and row 30 starts again
    // at 1 and 2. The source is odd and the target even, so they never meet, and staying at 60 or
    // below fits both the 64 anchor addresses and the clamped alignment.
    kCopied[i].set(target, 2 + static_cast<int>(i) * 2 % 60);
  }
  std::vector<long long> before;
  for (const FieldCase& c : kCopied) before.push_back(c.get(target));
  std::vector<long long> theirs;
  for (const FieldCase& c : kCopied) theirs.push_back(c.get(source));

  target = source;
  for (size_t i = 0; i < std::size(kCopied); ++i) {
    const FieldCase& c = kCopied[i];
    EXPECT_EQ(c.get(target), c.copied ? theirs[i] : before[i]) << c.name << (c.copied ? " copied" : " kept");
  }
}

TEST(CivilizationLifecycle, AssignmentClampsTheAlignmentAndIgnoresItself) {
  CivilizationState source;
  // Written straight to the field, past the clamping in SetAlignment, so the 100 below comes from
  // the assignment itself.
  source.Ethics().m_Alignment = 180;
  CivilizationState target;
  target = source;
  EXPECT_EQ(target.Ethics().m_Alignment, 100);

  target.Treasury().m_Treasury = 41;
  target.Treaties().AddTreaty(new FakeTreaty(nullptr));
  // A second name for the same object. A copy that began by emptying its target would lose the
  // treaty here.
  CivilizationState& self = target;
  target = self;
  EXPECT_EQ(target.Treasury().m_Treasury, 41);
  EXPECT_EQ(target.Treaties().GetTreatyCount(), 1u);
}

// Takes several things that plain assignment leaves alone, such as m_Name, m_DialogueTag,
// m_AbilitiesDescription, m_SuperAbility and m_AIAbilities. The other way round, the race id, type
// and treasury, which assignment copies, stay with the slot.
TEST(CivilizationLifecycle, CopyRaceSettingsTakesTheRaceAndKeepsTheSlotsOwnState) {
  using Text = std::string CivilizationState::*;
  using Number = LONG CivilizationState::*;
  using Colour = DWORD CivilizationState::*;
  const Text texts[] = {&CivIdentity::m_Name,
                        &CivIdentity::m_DisplayName,
                        &CivIdentity::m_ShortEmpireName,
                        &CivIdentity::m_RaceLeader,
                        &CivIdentity::m_Homeworld,
                        &CivIdentity::m_Homestar,
                        &CivIdentity::m_Portrait,
                        &CivIdentity::m_Logo,
                        &CivIdentity::m_DefaultTradePortrait,
                        &CivIdentity::m_DefaultTradeMovie,
                        &CivIdentity::m_FriendlyTradeMovie,
                        &CivIdentity::m_UnfriendlyTradeMovie,
                        &CivIdentity::m_RovereZavozuzMovie,
                        &CivIdentity::m_DialogueTag,
                        &CivIdentity::m_ShipStyleName,
                        &CivIdentity::m_Description,
                        &CivIdentity::m_AbilitiesDescription};
  const Number numbers[] = {&CivIdentity::m_AIPersonality, &CivRace::m_AIAbilities,
                            &CivRace::m_Aggression,        &CivRace::m_FinancialResources,
                            &CivRace::m_CPUUsage,          &CivEthics::m_Alignment,
                            &CivIdentity::m_ModuleStyle,   &CivElections::m_PoliticalParty,
                            &CivAbilities::m_SuperAbility, &CivIdentity::m_GeneratedDescription};
  const Colour colours[] = {
      &CivIdentity::m_RaceColor,           &CivIdentity::m_ShadowColor,       &CivIdentity::m_SectorColor,
      &CivIdentity::m_UndefendedStarColor, &CivIdentity::m_DefendedStarColor, &CivIdentity::m_BaseColor,
      &CivIdentity::m_TrimColor,           &CivIdentity::m_EngineColor,       &CivIdentity::m_InterfaceColor};
  CivilizationState edited(12);
  CivilizationState preview(3);
  // Counts on through the three loops: 1 to 17 for the texts, 18 to 27 for the numbers and from 28
  // for the colours. No two fields share a value, so a mix-up in the copy would show. Writing
  // directly lets m_AIPersonality hold 18, which its setter would refuse.
  int n = 0;
  for (Text t : texts) edited.*t = "edited " + std::to_string(++n);
  for (Number v : numbers) edited.*v = ++n;
  for (Colour c : colours) edited.*c = 0xff000000u + static_cast<DWORD>(++n);
  edited.Abilities().SetRaceAbility(4, 2);
  edited.Abilities().SetAbilityAdjustment(28, 4);
  edited.Banner().m_RaceID = RACE_ID_CUSTOM;
  edited.Banner().m_CivType = CIV_TYPE_MAJOR;
  preview.Banner().m_RaceID = 3;
  preview.Banner().m_CivType = CIV_TYPE_MINOR;
  preview.Treasury().m_Treasury = 250;

  preview.Race().CopyRaceSettings(edited);
  for (Text t : texts) EXPECT_EQ(preview.*t, edited.*t);
  for (Number v : numbers) EXPECT_EQ(preview.*v, edited.*v);
  for (Colour c : colours) EXPECT_EQ(preview.*c, edited.*c);
  EXPECT_EQ(preview.Abilities().GetRaceAbility(4), 2);
  EXPECT_EQ(preview.Abilities().GetAbilityAdjustment(28), 4);
  // The slot stays the slot's: its race id, type and game state.
  EXPECT_EQ(preview.Banner().m_RaceID, 3);
  EXPECT_EQ(preview.Banner().m_CivType, CIV_TYPE_MINOR);
  EXPECT_EQ(preview.Treasury().m_Treasury, 250);

  preview.Race().CopyRaceSettings(preview);
  EXPECT_EQ(preview.Banner().m_DisplayName, edited.Banner().m_DisplayName);
}

// ---- Treaties, leases, debt

TEST(CivilizationLifecycle, TreatyUpkeepDropsTheEndedOnesInOrder) {
  // The counts outlive the empire: its treaties count themselves when it
  // releases them on the way out.
  FakeTreaty::Counts counts;
  CivilizationState civ;
  FakeTreaty* first = new FakeTreaty(&counts, &civ);
  FakeTreaty* middle = new FakeTreaty(&counts, &civ);
  FakeTreaty* last = new FakeTreaty(&counts);  // this empire is the second party
  for (FakeTreaty* t : {first, middle, last}) civ.Treaties().AddTreaty(t);
  // Ends the treaty while it is still listed; it is the upkeep that then takes it out and releases
  // it.
  middle->Execute(false);
  civ.Treaties().UpdateTreaties();

  // These references hold the two remaining treaties while their counters are read, and they are
  // let go before the empire is destroyed.
  std::vector<CCoreRef<ITreaty>> kept;
  civ.Treaties().GetTreaties(kept);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].Get(), first);
  EXPECT_EQ(kept[1].Get(), last);
  EXPECT_EQ(counts.destroyed, 1);  // the middle one, released once
  EXPECT_EQ(first->shareUpdates, 1);
  EXPECT_EQ(last->shareUpdates, 0);  // only the first party recomputes
}

TEST(CivilizationLifecycle, AGoingEmpireEndsAndReleasesItsTreaties) {
  FakeTreaty::Counts counts;
  auto* shared = new FakeTreaty(&counts);
  // The count is now 2: the reference from creation, which the empire takes over, and this one.
  // The empire's end gives back the first, so the Release below returns 0 and destroys the treaty.
  shared->AddRef();  // the other party's reference
  {
    CivilizationState civ;
    civ.Treaties().AddTreaty(shared);
    civ.Treaties().AddTreaty(new FakeTreaty(&counts));
  }
  EXPECT_EQ(counts.destroyed, 1);    // the other party still holds the shared one
  EXPECT_FALSE(shared->IsActive());  // and drops it at its next upkeep
  EXPECT_EQ(shared->Release(), 0);
  EXPECT_EQ(counts.destroyed, 2);
}

// With a treasury of 0 or more the counter falls, by 5 from 15 but by 1 from 10 and lower, and it
// stops at 0. A negative treasury adds 1.
TEST(CivilizationLifecycle, TheDebtCounterStepsTowardZero) {
  const struct {
    LONG treasury, before, after;
  } cases[] = {{0, 15, 10}, {120, 10, 9}, {0, 3, 2}, {0, 1, 0}, {0, 0, 0}, {-1, 0, 1}, {-50, 15, 16}};
  for (const auto& c : cases) {
    CivilizationState civ;
    civ.Treasury().m_Treasury = c.treasury;
    civ.Treasury().m_DebtTurns = c.before;
    civ.TurnUpkeep().UpdateDebtTurns();
    EXPECT_EQ(civ.Treasury().m_DebtTurns, c.after) << c.treasury << " " << c.before;
  }
  CivilizationState civ;
  civ.Treasury().m_DebtTurns = 25;
  EXPECT_TRUE(civ.Treasury().IsDeepInDebt());
}

// Makes a lease for a list to own: the callers pass it straight to Append and never delete it. The
// default partner of -1 names no empire.
classLease* NewLease(LONG payment, LONG turns, LONG partner = -1) {
  auto* lease = new classLease();
  lease->m_PerTurnPayment = payment;
  lease->m_Turns = turns;
  lease->m_Partner = partner;
  return lease;
}

// Gives the turns left in list order, so one comparison shows which leases remain and how far they
// have run.
std::vector<LONG> TermsOf(const KXOwnedList<classLease>& list) {
  std::vector<LONG> terms;
  for (const classLease* l = list.First(); l != nullptr; l = list.Next(l)) terms.push_back(l->m_Turns);
  return terms;
}

// The first upkeep adds up 30 + 5 + 7 = 42, drops the two leases that have run out and leaves the
// third with 2 turns. The total is worked out anew each time, so it is 7 after the later upkeeps,
// the last of which charges the third lease and then removes it.
TEST(CivilizationLifecycle, LeasesChargeTheirLastTurnBeforeTheyGo) {
  CivilizationState civ;
  civ.Leases().m_Leases.Append(NewLease(30, 1));
  civ.Leases().m_Leases.Append(NewLease(5, 0));  // paid at once: charges 0 and goes
  civ.Leases().m_Leases.Append(NewLease(7, 3));
  civ.TurnUpkeep().UpdateLeases();
  EXPECT_EQ(civ.Treasury().m_LeasePayments, 42);
  EXPECT_EQ(TermsOf(civ.Leases().m_Leases), std::vector<LONG>{2});
  civ.TurnUpkeep().UpdateLeases();
  civ.TurnUpkeep().UpdateLeases();
  EXPECT_EQ(civ.Treasury().m_LeasePayments, 7);
  EXPECT_TRUE(civ.Leases().m_Leases.Empty());
}

// All three payments count at first, 10 + 20 + 40 = 70, and then the one to the eliminated empire
// 3 is dropped. The one to slot 9, where no empire stands, goes on, so the next total is 10 + 40 =
// 50.
TEST(CivilizationLifecycle, APaymentToAnEliminatedEmpireCountsOnceMore) {
  SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(0);
  world.AddEmpire(2);
  world.AddEmpire(3)->Banner().m_Eliminated = 1;
  civ->Leases().m_Agreements.Append(NewLease(10, 5, 2));
  civ->Leases().m_Agreements.Append(NewLease(20, 5, 3));
  civ->Leases().m_Agreements.Append(NewLease(40, 5, 9));  // an empty slot
  civ->TurnUpkeep().UpdatePayments();
  EXPECT_EQ(civ->Treasury().m_AgreementTotal, 70);
  EXPECT_EQ(TermsOf(civ->Leases().m_Agreements), (std::vector<LONG>{4, 4}));
  civ->TurnUpkeep().UpdatePayments();
  EXPECT_EQ(civ->Treasury().m_AgreementTotal, 50);
}

// ---- New game

TEST(CivilizationLifecycle, ANewGameResetsThePerGameTables) {
  SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(4);
  // Nobody owns this planet, so its attack count is cleared only if the reset goes through the
  // galaxy's planets and not just the empire's own.
  classPlanet* planet = world.AddPlanet(2, 2, -1);
  planet->m_AttackCount[7] = 3;
  FakeTreaty::Counts counts;
  civ->Treaties().AddTreaty(new FakeTreaty(&counts, civ));
  civ->Relations().m_Relation[4] = 8;  // its own slot
  civ->Relations().m_Relation[5] = 8;
  civ->AI().m_Grievance[5] = 3.0f;
  civ->AI().m_WarTarget = 5;
  civ->Espionage().m_AgentsAvailable = 4;
  civ->Leases().m_Leases.Append(NewLease(3, 3));
  civ->Statistics().m_MostPopulousPlanet = 12;
  civ->Statistics().m_NumShips = 9;
  civ->Statistics().m_NumAttackers = 6;
  civ->Statistics().GetHistory(0)[5] = 77;
  civ->Improvements().m_NamedRecords.insert({"Forge", {}});

  // What was filled in above differs from what a reset gives, so the checks can tell a cleared
  // field from one left alone. The resting value isn't 0 throughout: targets and planet indexes go
  // to -1, and a grievance goes to 1.
  civ->Lifecycle().InitNewGame();
  EXPECT_EQ(civ->Relations().m_Relation[4], 8u);
  EXPECT_EQ(civ->Relations().m_Relation[5], 0u);
  EXPECT_FLOAT_EQ(civ->AI().m_Grievance[5], 1.0f);
  EXPECT_EQ(civ->AI().m_WarTarget, -1);
  EXPECT_EQ(civ->AI().m_TargetSectors[17], -1);
  EXPECT_EQ(civ->AI().m_WeaponBasePreference[0], 0xffffffffu);
  EXPECT_EQ(civ->AI().m_WeaponClassPriority[2], 0xffffffffu);
  EXPECT_EQ(civ->Race().m_IntelligenceRating, 1);
  EXPECT_EQ(civ->Espionage().m_AgentsAvailable, 0);
  EXPECT_TRUE(civ->Leases().m_Leases.Empty());
  EXPECT_EQ(civ->Statistics().m_MostPopulousPlanet, -1);
  EXPECT_EQ(civ->Statistics().m_NumShips, 9);  // the total is kept
  EXPECT_EQ(civ->Statistics().m_NumAttackers, 0);
  EXPECT_EQ(civ->Statistics().GetHistory(0)[5], 0);
  EXPECT_TRUE(civ->Improvements().m_NamedRecords.empty());
  EXPECT_EQ(civ->Elections().m_NextElectionTurn, -1);
  EXPECT_EQ(planet->m_AttackCount[7], 0);
  // The empire is still alive here, so it was the reset and not the destructor that released the
  // treaty.
  EXPECT_EQ(civ->Treaties().GetTreatyCount(), 0u);
  EXPECT_EQ(counts.destroyed, 1);
}

}  // namespace
