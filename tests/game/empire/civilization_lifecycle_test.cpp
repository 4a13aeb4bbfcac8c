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
#include "empire/election.h"
#include "empire/trade_route.h"
#include "empire/treaty.h"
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
  for (const char* id : {"Root", "Hull", "Optics"}) world.Galaxy().GetOrCreateTech(id);

  classCivilization custom(12);
  EXPECT_EQ(custom.m_RaceID, RACE_ID_CUSTOM);
  EXPECT_EQ(custom.m_Portrait, "Gfx\\Race\\Race_Custom.png");
  EXPECT_EQ(custom.m_Logo, "Gfx\\Race\\RaceLogo_default.png");
  EXPECT_EQ(custom.m_DefaultTradePortrait, "");
  EXPECT_EQ(custom.GetNumTechs(), 3);  // the galaxy's technologies, none known
  EXPECT_EQ(custom.GetTechPoints(2), 0);

  // The minor set is drawn from the rule generator: the same draw here.
  crt_srand(77);
  const LONG expected = 3 + crt_rand() % 5;
  crt_srand(77);
  classCivilization minor(13);
  EXPECT_EQ(minor.m_RaceID, expected);
  const std::string n = std::to_string(expected);
  EXPECT_EQ(minor.m_Portrait, "Gfx\\Race\\RaceImage5" + n + ".png");
  EXPECT_EQ(minor.m_DefaultTradePortrait, "Gfx\\Race\\Trade_Minor" + n + ".png");
  EXPECT_EQ(minor.m_Logo, "Gfx\\Race\\RaceLogo1" + n + ".png");

  // Every set 3..7 comes up, and nothing else.
  std::set<LONG> sets;
  for (int i = 0; i < 200; ++i) sets.insert(classCivilization(20).m_RaceID);
  EXPECT_EQ(sets, (std::set<LONG>{3, 4, 5, 6, 7}));
}

TEST(CivilizationLifecycle, AFreshEmpireStartsFromTheDesignsDefaults) {
  classCivilization civ;
  EXPECT_EQ(civ.m_AIPersonality, 11);
  EXPECT_EQ(civ.m_LeaderGender, 1);
  EXPECT_EQ(civ.m_DialogueTagID, 12);
  EXPECT_EQ(civ.m_ResearchTarget, -1);
  EXPECT_EQ(civ.m_SpendingShare[2], 34);
  EXPECT_EQ(civ.m_TaxRate, 33);
  EXPECT_EQ(civ.m_SpendingRate, 67);
  EXPECT_EQ(civ.m_Alignment, 50);
  EXPECT_EQ(civ.m_EthicalType, ETHICS_UNDECIDED);
  EXPECT_EQ(civ.m_RZMember, 1);
  EXPECT_EQ(civ.m_InterfaceColor, 0xff00ccffu);
  EXPECT_EQ(civ.m_ReservedSaved[4999], -1);
  EXPECT_EQ(civ.m_ReservedWords[0], -1);
  EXPECT_EQ(civ.m_MostProductivePlanet, -1);
  EXPECT_EQ(civ.m_CensusColonisable, 1);
  EXPECT_STREQ(civ.GetTradeGoodSlot(49)->m_Name, "empty");
  EXPECT_EQ(civ.GetTradeGoodSlot(49)->m_Values[1], -1);  // no owner
  EXPECT_FALSE(civ.GetTradeRoute(11)->IsActive());
  EXPECT_EQ(civ.GetTradeRoute(12), nullptr);
  EXPECT_EQ(civ.GetElection()->GetSenateBonus(ABILITY_ECONOMICS), 0);
  EXPECT_EQ(civ.GetHistory(10)[9999], 0);
  EXPECT_EQ(civ.GetHistory(11), nullptr);  // never written, not handed out
}

// The news slots of destroyed empires are used again by the next ones:
// every slot of a new empire is a fresh record, whatever the empire before
// it left there (the sender's words and the fourth text included).
TEST(CivilizationLifecycle, ANewEmpireGetsFreshNewsSlotsAfterOthersWereDestroyed) {
  const ONNMessage fresh;
  for (int round = 0; round < 2; ++round) {
    std::vector<std::unique_ptr<classCivilization>> empires;
    for (int i = 0; i < 3; ++i) {
      empires.push_back(std::make_unique<classCivilization>());
      for (int slot = 0; slot < classCivilization::NUM_MESSAGE_SLOTS; slot += 7) {
        ONNMessage& m = *empires.back()->GetMessageSlot(slot);
        m.m_InUse = 1;
        m.m_Kind = NEWS_TECH_RESEARCHED;
        m.m_Turn = 12;
        m.m_SenderWords[1] = 5;
        std::memset(m.m_Headline, 'h', sizeof m.m_Headline);
        std::memset(m.m_FourthText, 'f', sizeof m.m_FourthText);
      }
    }
    empires.clear();
    const classCivilization next;
    for (int slot = 0; slot < classCivilization::NUM_MESSAGE_SLOTS; ++slot)
      ASSERT_EQ(std::memcmp(next.GetMessageSlot(slot), &fresh, sizeof fresh), 0) << "slot " << slot;
  }
}

TEST(CivilizationLifecycle, PersonalityCodesAbove11AreIgnored) {
  classCivilization civ;
  civ.SetAIPersonality(7);
  civ.SetAIPersonality(12);
  EXPECT_EQ(civ.m_AIPersonality, 7);
  civ.SetAIPersonality(0);
  EXPECT_EQ(civ.m_AIPersonality, 0);
}

TEST(CivilizationLifecycle, TextSettersTakeNullAsEmpty) {
  classCivilization civ;
  civ.SetDescription("A quiet people.");
  civ.SetDescription(nullptr);
  civ.SetAbilitiesDescription(nullptr);
  civ.SetResearchAdvantage(nullptr);
  EXPECT_EQ(civ.m_Description, "");
  EXPECT_EQ(civ.m_AbilitiesDescription, "");
  EXPECT_EQ(civ.GetResearchAdvantage(), std::string());
  civ.SetAlignment(140);
  EXPECT_EQ(civ.m_Alignment, 100);
}

// A graphics port that knows a fixed set of resource files.
class KnownFilesPort : public GraphicsPort {
 public:
  explicit KnownFilesPort(std::set<std::string> files) : m_files(std::move(files)) {}
  std::string FindResourceFile(const char* path) override {
    ++lookups;
    return m_files.count(path) ? std::string("/install/") + path : std::string();
  }
  int lookups = 0;

 private:
  std::set<std::string> m_files;
};

class GraphicsPortScope {
 public:
  explicit GraphicsPortScope(GraphicsPort* port) : m_previous(InstallGraphicsPort(port)) {}
  ~GraphicsPortScope() { InstallGraphicsPort(m_previous); }

 private:
  GraphicsPort* m_previous;
};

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
    classCivilization civ;
    civ.m_RobotImage = "gfx\\Robot";
    civ.m_RobotMovie = "News";
    civ.m_Alignment = c.alignment;
    EXPECT_STREQ(civ.GetRobotImage(true), c.image) << c.alignment;
    EXPECT_STREQ(civ.GetRobotMovie(true), c.movie) << c.alignment;
    EXPECT_STREQ(civ.GetRobotImage(false), "gfx\\Robot");
    // Kept for the life of the empire.
    civ.m_Alignment = 100 - c.alignment;
    EXPECT_STREQ(civ.GetRobotImage(true), c.image) << c.alignment;
    EXPECT_STREQ(civ.GetRobotMovie(true), c.movie) << c.alignment;
  }

  classCivilization missing;
  missing.m_RobotImage = "gfx\\Alien";
  EXPECT_STREQ(missing.GetRobotImage(true), "gfx\\Alien.png");
  const int lookups = port.lookups;
  missing.GetRobotImage(true);
  EXPECT_EQ(port.lookups, lookups);  // the fallback is kept too
}

TEST(CivilizationLifecycle, TheNameHashIsKeptUntilANewGame) {
  classCivilization civ;
  EXPECT_EQ(civ.GetNameHash(), 0);  // empty name
  civ.m_DisplayName = "Quillan";
  EXPECT_EQ(civ.GetNameHash(), 0);
  civ.InitNewGame();
  const LONG hash = civ.GetNameHash();
  EXPECT_NE(hash, 0);
  civ.m_DisplayName = "Quillan Remnant";
  EXPECT_EQ(civ.GetNameHash(), hash);
}

TEST(CivilizationLifecycle, ResearchAdvantageMatchesTheIdExactly) {
  SmallGalaxy world;
  for (const char* id : {"Root", "Deep Optics"}) world.Galaxy().GetOrCreateTech(id);
  classCivilization civ;
  civ.SetResearchAdvantage("Deep Optics");
  EXPECT_TRUE(civ.IsResearchAdvantageTech(1));
  EXPECT_FALSE(civ.IsResearchAdvantageTech(0));
  EXPECT_FALSE(civ.IsResearchAdvantageTech(2));  // no such technology
  civ.SetResearchAdvantage("deep optics");
  EXPECT_FALSE(civ.IsResearchAdvantageTech(1));
}

// ---- Assignment

// Anchors for pointer fields: the tests compare the pointers and never
// follow them.
char g_anchor[64];
template <typename T>
T* Anchor(int v) {
  return reinterpret_cast<T*>(g_anchor + v % 64);
}
template <typename T>
long long AnchorValue(const T* p) {
  return reinterpret_cast<const char*>(p) - g_anchor;
}

struct FieldCase {
  const char* name;
  bool copied;
  std::function<void(classCivilization&, int)> set;
  std::function<long long(classCivilization&)> get;
};

#define SCALAR(field, copied)                                                                               \
  {                                                                                                         \
#field, copied, [](classCivilization & c, int v) { c.field = v; }, [](classCivilization &               \
                                                                          c) { return (long long)c.field; } \
  }
#define ELEMENT(field, i, copied)                                                                  \
  {                                                                                                \
#field "[" #i "]", copied,                                                                     \
        [](classCivilization & c,                                                                  \
           int v) { c.field[i] = v; }, [](classCivilization & c) { return (long long)c.field[i]; } \
  }
#define TEXT(field, copied)                                                                                \
  {                                                                                                        \
#field, copied,                                                                                        \
        [](classCivilization & c,                                                                          \
           int v) { c.field = std::to_string(v); },                                                        \
                                                 [](classCivilization & c) { return std::stoll(c.field); } \
  }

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
    {"m_TechPoints", true, [](classCivilization& c, int v) { c.m_TechPoints.assign(3, v); },
     [](classCivilization& c) { return (long long)c.m_TechPoints.at(2); }},
    {"m_NamedRecords", true,
     [](classCivilization& c, int v) {
       c.m_NamedRecords.insert({"Forge", {v, 1, 2}});
     },
     [](classCivilization& c) { return (long long)c.m_NamedRecords.find("Forge")->second.planet; }},
    {"history", true, [](classCivilization& c, int v) { c.GetHistory(3)[10] = v; },
     [](classCivilization& c) { return (long long)c.GetHistory(3)[10]; }},
    {"strongest ship", true, [](classCivilization& c, int v) { c.RecordStrongestShip(v, "Kite"); },
     [](classCivilization& c) { return (long long)c.GetStrongestShipValue(); }},
    {"trade-good slot", true, [](classCivilization& c, int v) { c.GetTradeGoodSlot(7)->m_Values[3] = v; },
     [](classCivilization& c) { return (long long)c.GetTradeGoodSlot(7)->m_Values[3]; }},
    {"message slot", true, [](classCivilization& c, int v) { c.GetMessageSlot(199)->m_Kind = v; },
     [](classCivilization& c) { return (long long)c.GetMessageSlot(199)->m_Kind; }},
    {"trade route", true, [](classCivilization& c, int v) { c.GetTradeRoute(11)->m_lLastIncome = v; },
     [](classCivilization& c) { return (long long)c.GetTradeRoute(11)->m_lLastIncome; }},
    {"election", true, [](classCivilization& c, int v) { c.GetElection()->m_SenateBonus[4] = v; },
     [](classCivilization& c) { return (long long)c.GetElection()->GetSenateBonus(4); }},
    {"ship style", true, [](classCivilization& c, int v) { c.SetShipStyle(Anchor<CShipStyle>(v)); },
     [](classCivilization& c) { return AnchorValue(c.GetShipStyle()); }},

    // What stays as it was.
    TEXT(m_Name, false),
    TEXT(m_DialogueTag, false),
    TEXT(m_AbilitiesDescription, false),
    TEXT(m_ResearchAdvantage, false),
    {"capital", false, [](classCivilization& c, int v) { c.m_CapitalPlanet = Anchor<classPlanet>(v); },
     [](classCivilization& c) { return AnchorValue(c.m_CapitalPlanet); }},
    ELEMENT(m_CivMet, 4, false),
    SCALAR(m_AgentsAvailable, false),
    ELEMENT(m_AgentsOnCiv, 2, false),
    SCALAR(m_SuperAbility, false),
    {"unlock set", false, [](classCivilization& c, int v) { c.m_TradeGoodIds = {static_cast<DWORD>(v)}; },
     [](classCivilization& c) { return (long long)*c.m_TradeGoodIds.begin(); }},
    {"treaties", false,
     [](classCivilization& c, int v) {
       for (int i = 0; i < v % 4; ++i) c.AddTreaty(new FakeTreaty(nullptr));
     },
     [](classCivilization& c) { return (long long)c.GetTreatyCount(); }},
    {"agents", false,
     [](classCivilization& c, int v) {
       for (int i = 0; i < v % 4; ++i) c.AddOwnAgent(new classSpyAgent(nullptr, nullptr, nullptr, "A", 1, 1));
     },
     [](classCivilization& c) { return (long long)c.GetOwnAgents().size(); }},
    {"leases", false,
     [](classCivilization& c, int v) {
       for (int i = 0; i < v % 4; ++i) c.m_Leases.Append(new classLease());
     },
     [](classCivilization& c) { return (long long)c.m_Leases.Count(); }},
    {"payments", false,
     [](classCivilization& c, int v) {
       for (int i = 0; i < v % 4; ++i) c.m_Agreements.Append(new classLease());
     },
     [](classCivilization& c) { return (long long)c.m_Agreements.Count(); }},
    {"message queue", false,
     [](classCivilization& c, int v) {
       ONNMessage m;
       m.m_Kind = 4;
       for (int i = 0; i < v % 4; ++i) c.PostMessage(m, false);
     },
     [](classCivilization& c) { return (long long)c.GetQueuedMessageCount(); }},
    {"obsolete improvements", false, [](classCivilization& c, int v) { c.ResetImprovementObsolescence(v); },
     [](classCivilization& c) { return (long long)c.GetNumObsoleteImprovements(); }},
    {"name hash", false,
     [](classCivilization& c, int v) {
       const std::string name = c.m_DisplayName;
       c.m_DisplayName = "Name" + std::to_string(v);
       c.ClearNameHash();
       c.GetNameHash();
       c.m_DisplayName = name;
     },
     [](classCivilization& c) { return (long long)c.GetNameHash(); }},
    SCALAR(m_Government, false),
    SCALAR(m_ColonyCount, false),
    SCALAR(m_AIAbilities, false),
};

TEST(CivilizationLifecycle, AssignmentCopiesTheListedFieldsAndKeepsTheOthers) {
  classCivilization source;
  classCivilization target;
  for (size_t i = 0; i < std::size(kCopied); ++i) {
    // Values that differ between the two sides and from every default.
    kCopied[i].set(source, 1 + static_cast<int>(i) * 2 % 60);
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
  classCivilization source;
  source.m_Alignment = 180;
  classCivilization target;
  target = source;
  EXPECT_EQ(target.m_Alignment, 100);

  target.m_Treasury = 41;
  target.AddTreaty(new FakeTreaty(nullptr));
  classCivilization& self = target;
  target = self;
  EXPECT_EQ(target.m_Treasury, 41);
  EXPECT_EQ(target.GetTreatyCount(), 1u);
}

TEST(CivilizationLifecycle, CopyRaceSettingsTakesTheRaceAndKeepsTheSlotsOwnState) {
  using Text = std::string classCivilization::*;
  using Number = LONG classCivilization::*;
  using Colour = DWORD classCivilization::*;
  const Text texts[] = {&classCivilization::m_Name,          &classCivilization::m_DisplayName,
                        &classCivilization::m_ShortEmpireName, &classCivilization::m_RaceLeader,
                        &classCivilization::m_Homeworld,     &classCivilization::m_Homestar,
                        &classCivilization::m_Portrait,      &classCivilization::m_Logo,
                        &classCivilization::m_DefaultTradePortrait, &classCivilization::m_DefaultTradeMovie,
                        &classCivilization::m_FriendlyTradeMovie,   &classCivilization::m_UnfriendlyTradeMovie,
                        &classCivilization::m_RovereZavozuzMovie,   &classCivilization::m_DialogueTag,
                        &classCivilization::m_ShipStyleName, &classCivilization::m_Description,
                        &classCivilization::m_AbilitiesDescription};
  const Number numbers[] = {&classCivilization::m_AIPersonality, &classCivilization::m_AIAbilities,
                            &classCivilization::m_Aggression,    &classCivilization::m_FinancialResources,
                            &classCivilization::m_CPUUsage,      &classCivilization::m_Alignment,
                            &classCivilization::m_ModuleStyle,   &classCivilization::m_PoliticalParty,
                            &classCivilization::m_SuperAbility,  &classCivilization::m_GeneratedDescription};
  const Colour colours[] = {&classCivilization::m_RaceColor,  &classCivilization::m_ShadowColor,
                            &classCivilization::m_SectorColor, &classCivilization::m_UndefendedStarColor,
                            &classCivilization::m_DefendedStarColor, &classCivilization::m_BaseColor,
                            &classCivilization::m_TrimColor,  &classCivilization::m_EngineColor,
                            &classCivilization::m_InterfaceColor};
  classCivilization edited(12);
  classCivilization preview(3);
  int n = 0;
  for (Text t : texts) edited.*t = "edited " + std::to_string(++n);
  for (Number v : numbers) edited.*v = ++n;
  for (Colour c : colours) edited.*c = 0xff000000u + static_cast<DWORD>(++n);
  edited.SetRaceAbility(4, 2);
  edited.SetAbilityAdjustment(28, 4);
  edited.m_RaceID = RACE_ID_CUSTOM;
  edited.m_CivType = CIV_TYPE_MAJOR;
  preview.m_RaceID = 3;
  preview.m_CivType = CIV_TYPE_MINOR;
  preview.m_Treasury = 250;

  preview.CopyRaceSettings(edited);
  for (Text t : texts) EXPECT_EQ(preview.*t, edited.*t);
  for (Number v : numbers) EXPECT_EQ(preview.*v, edited.*v);
  for (Colour c : colours) EXPECT_EQ(preview.*c, edited.*c);
  EXPECT_EQ(preview.GetRaceAbility(4), 2);
  EXPECT_EQ(preview.GetAbilityAdjustment(28), 4);
  // The slot stays the slot's: its race id, type and game state.
  EXPECT_EQ(preview.m_RaceID, 3);
  EXPECT_EQ(preview.m_CivType, CIV_TYPE_MINOR);
  EXPECT_EQ(preview.m_Treasury, 250);

  preview.CopyRaceSettings(preview);
  EXPECT_EQ(preview.m_DisplayName, edited.m_DisplayName);
}

// ---- Treaties, leases, debt

TEST(CivilizationLifecycle, TreatyUpkeepDropsTheEndedOnesInOrder) {
  // The counts outlive the empire: its treaties count themselves when it
  // releases them on the way out.
  FakeTreaty::Counts counts;
  classCivilization civ;
  FakeTreaty* first = new FakeTreaty(&counts, &civ);
  FakeTreaty* middle = new FakeTreaty(&counts, &civ);
  FakeTreaty* last = new FakeTreaty(&counts);  // this empire is the second party
  for (FakeTreaty* t : {first, middle, last}) civ.AddTreaty(t);
  middle->Execute(false);
  civ.UpdateTreaties();

  std::vector<CCoreRef<ITreaty>> kept;
  civ.GetTreaties(kept);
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
  shared->AddRef();  // the other party's reference
  {
    classCivilization civ;
    civ.AddTreaty(shared);
    civ.AddTreaty(new FakeTreaty(&counts));
  }
  EXPECT_EQ(counts.destroyed, 1);    // the other party still holds the shared one
  EXPECT_FALSE(shared->IsActive());  // and drops it at its next upkeep
  EXPECT_EQ(shared->Release(), 0);
  EXPECT_EQ(counts.destroyed, 2);
}

TEST(CivilizationLifecycle, TheDebtCounterStepsTowardZero) {
  const struct {
    LONG treasury, before, after;
  } cases[] = {{0, 15, 10}, {120, 10, 9}, {0, 3, 2}, {0, 1, 0}, {0, 0, 0}, {-1, 0, 1}, {-50, 15, 16}};
  for (const auto& c : cases) {
    classCivilization civ;
    civ.m_Treasury = c.treasury;
    civ.m_DebtTurns = c.before;
    civ.UpdateDebtTurns();
    EXPECT_EQ(civ.m_DebtTurns, c.after) << c.treasury << " " << c.before;
  }
  classCivilization civ;
  civ.m_DebtTurns = 25;
  EXPECT_TRUE(civ.IsDeepInDebt());
}

classLease* NewLease(LONG payment, LONG turns, LONG partner = -1) {
  auto* lease = new classLease();
  lease->m_PerTurnPayment = payment;
  lease->m_Turns = turns;
  lease->m_Partner = partner;
  return lease;
}

std::vector<LONG> TermsOf(const KXOwnedList<classLease>& list) {
  std::vector<LONG> terms;
  for (const classLease* l = list.First(); l != nullptr; l = list.Next(l)) terms.push_back(l->m_Turns);
  return terms;
}

TEST(CivilizationLifecycle, LeasesChargeTheirLastTurnBeforeTheyGo) {
  classCivilization civ;
  civ.m_Leases.Append(NewLease(30, 1));
  civ.m_Leases.Append(NewLease(5, 0));  // paid at once: charges 0 and goes
  civ.m_Leases.Append(NewLease(7, 3));
  civ.UpdateLeases();
  EXPECT_EQ(civ.m_LeasePayments, 42);
  EXPECT_EQ(TermsOf(civ.m_Leases), std::vector<LONG>{2});
  civ.UpdateLeases();
  civ.UpdateLeases();
  EXPECT_EQ(civ.m_LeasePayments, 7);
  EXPECT_TRUE(civ.m_Leases.Empty());
}

TEST(CivilizationLifecycle, APaymentToAnEliminatedEmpireCountsOnceMore) {
  SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(0);
  world.AddEmpire(2);
  world.AddEmpire(3)->m_Eliminated = 1;
  civ->m_Agreements.Append(NewLease(10, 5, 2));
  civ->m_Agreements.Append(NewLease(20, 5, 3));
  civ->m_Agreements.Append(NewLease(40, 5, 9));  // an empty slot
  civ->UpdatePayments();
  EXPECT_EQ(civ->m_AgreementTotal, 70);
  EXPECT_EQ(TermsOf(civ->m_Agreements), (std::vector<LONG>{4, 4}));
  civ->UpdatePayments();
  EXPECT_EQ(civ->m_AgreementTotal, 50);
}

// ---- New game

TEST(CivilizationLifecycle, ANewGameResetsThePerGameTables) {
  SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(4);
  classPlanet* planet = world.AddPlanet(2, 2, -1);
  planet->m_AttackCount[7] = 3;
  FakeTreaty::Counts counts;
  civ->AddTreaty(new FakeTreaty(&counts, civ));
  civ->m_Relation[4] = 8;  // its own slot
  civ->m_Relation[5] = 8;
  civ->m_Grievance[5] = 3.0f;
  civ->m_WarTarget = 5;
  civ->m_AgentsAvailable = 4;
  civ->m_Leases.Append(NewLease(3, 3));
  civ->m_MostPopulousPlanet = 12;
  civ->m_NumShips = 9;
  civ->m_NumAttackers = 6;
  civ->GetHistory(0)[5] = 77;
  civ->m_NamedRecords.insert({"Forge", {}});

  civ->InitNewGame();
  EXPECT_EQ(civ->m_Relation[4], 8u);
  EXPECT_EQ(civ->m_Relation[5], 0u);
  EXPECT_FLOAT_EQ(civ->m_Grievance[5], 1.0f);
  EXPECT_EQ(civ->m_WarTarget, -1);
  EXPECT_EQ(civ->m_TargetSectors[17], -1);
  EXPECT_EQ(civ->m_WeaponBasePreference[0], 0xffffffffu);
  EXPECT_EQ(civ->m_WeaponClassPriority[2], 0xffffffffu);
  EXPECT_EQ(civ->m_IntelligenceRating, 1);
  EXPECT_EQ(civ->m_AgentsAvailable, 0);
  EXPECT_TRUE(civ->m_Leases.Empty());
  EXPECT_EQ(civ->m_MostPopulousPlanet, -1);
  EXPECT_EQ(civ->m_NumShips, 9);  // the total is kept
  EXPECT_EQ(civ->m_NumAttackers, 0);
  EXPECT_EQ(civ->GetHistory(0)[5], 0);
  EXPECT_TRUE(civ->m_NamedRecords.empty());
  EXPECT_EQ(civ->m_NextElectionTurn, -1);
  EXPECT_EQ(planet->m_AttackCount[7], 0);
  EXPECT_EQ(civ->GetTreatyCount(), 0u);
  EXPECT_EQ(counts.destroyed, 1);
}

}  // namespace
