/*
 * Covers the life of a technology: read from XML, looked up by name or id, its requirements
 * resolved, priced, saved and loaded again. Loading leaves requirements as names, and resolving
 * turns them into ids, so the tests that ask RequiresTech resolve first. The price depends on
 * shared state as well as the technology itself: galaxy size, tech rate, g_ulLocalPlayerID and an
 * empire's count of researched technologies. The pricing tests therefore set all of these before
 * they compare a figure.
 */
#include "data/tech.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/membuffer.h"
#include "data/research_pricing.h"
#include "data/xml_file.h"
#include "empire/civilization.h"
#include "empire/civilization_research.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "tests/game/data/game_test_support.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/written_bytes.h"

namespace {

class TechTest : public ::testing::Test {
 protected:
  // Root takes id 0 before anything else is created, because ids are handed out in order of
  // creation. The fixed ids in the tests count from it: Optics is 1 in the basic fixture, and the
  // first technology a test makes itself is also 1.
  void SetUp() override { galaxy().Techs().GetOrCreateTech("Root"); }
  classGalaxy& galaxy() { return scope.Galaxy(); }
  // Leaves the requirements unresolved, so a test can look at either state. A failed ASSERT in
  // here ends only this helper, not the test that called it.
  void LoadFixture(const char* name) {
    pugi::xml_document doc;
    ASSERT_TRUE(ParseDataFile(qvtest::FixturePath(std::string("data/") + name).c_str(), doc));
    LoadTechnologies(doc.child("Technologies"));
  }
  // Returns the whole written record, including the four leading bytes that Load does not take.
  std::vector<unsigned char> SaveBytes(const classTech& tech) {
    MemBuffer buffer(nullptr);
    tech.Save(buffer);
    return qvtest::WrittenBytes(buffer);
  }
  // Built anew for each test, since gtest makes a fresh fixture object every time; ids and the
  // captured log therefore start over.
  qvtest::GameScope scope;
};

TEST_F(TechTest, ReaderResolvesRequirementsAndLogsWhatItDrops) {
  LoadFixture("techtree_basic.xml");
  // The result counts cycles, not dropped requirements: Laser loses one here and the answer is
  // still 0. The cyclic fixture gives 1.
  EXPECT_EQ(galaxy().Techs().ResolveTechRequirements(), 0);

  // Root, Optics, Laser, Cure, Greedy: NoParse and ID-less elements skipped.
  ASSERT_EQ(galaxy().Techs().GetTechCount(), 5);
  EXPECT_EQ(galaxy().Techs().FindTech("Hidden"), nullptr);

  classTech* optics = galaxy().Techs().FindTech("Optics");
  ASSERT_NE(optics, nullptr);
  EXPECT_EQ(optics->m_Id, 1);
  EXPECT_EQ(optics->m_KindTag, "Science");
  EXPECT_EQ(optics->m_Description, "Lenses\nand mirrors");
  EXPECT_EQ(optics->GetRequirementCount(), 0);  // "none" adds nothing
  EXPECT_EQ(optics->m_Abilities[8], 5);
  EXPECT_EQ(optics->m_AIValue, 3);

  classTech* laser = galaxy().Techs().FindTech("Laser");
  ASSERT_NE(laser, nullptr);
  EXPECT_EQ(laser->m_Cost, 200u);  // from the attribute
  EXPECT_EQ(laser->m_Alignment, TECH_ALIGN_EVIL);
  EXPECT_EQ(laser->m_Group, "Beams");  // nested elements count too
  // After resolving, the array holds ids from the front and -1 in unused places. Laser named two
  // technologies, and only Optics exists, so it reads 1, -1.
  EXPECT_EQ(laser->m_Requirements[0], optics->m_Id);
  EXPECT_EQ(laser->m_Requirements[1], -1);  // the missing one is dropped
  EXPECT_EQ(laser->m_Researchable, 1u);
  EXPECT_EQ(laser->m_Abilities[1], 7);

  classTech* cure = galaxy().Techs().FindTech("Cure");
  ASSERT_NE(cure, nullptr);
  EXPECT_EQ(cure->m_Researchable, 0u);
  EXPECT_EQ(cure->m_Requirements[0], -1);
  EXPECT_EQ(cure->m_CanBeTraded, 0u);

  classTech* greedy = galaxy().Techs().FindTech("Greedy");
  ASSERT_NE(greedy, nullptr);
  // Ten is the limit, which makes index 9 the last usable one. What Greedy names beyond that is
  // left out and logged, as the last log check below confirms.
  EXPECT_EQ(greedy->GetRequirementCount(), 10);
  EXPECT_EQ(greedy->m_Requirements[9], laser->m_Id);

  const std::string log = scope.Log();
  EXPECT_NE(log.find("Cannot find tech requirement Nowhere Tech for tech Laser"), std::string::npos);
  // Unlike Nowhere Tech, this name has to pass without a complaint in the log.
  EXPECT_EQ(log.find("Cannot find tech requirement ImpossibleTech"), std::string::npos);
  EXPECT_NE(log.find("Could not find tech ability tag FooAbility"), std::string::npos);
  EXPECT_NE(log.find("Too many tech requirements for tech Greedy."), std::string::npos);

  // With false only the technology's own list is searched; with true the requirements of its
  // requirements are followed too.
  EXPECT_TRUE(laser->RequiresTech(optics->m_Id, false));
  EXPECT_TRUE(greedy->RequiresTech(optics->m_Id, true));
  EXPECT_FALSE(optics->RequiresTech(laser->m_Id, true));
  std::string requiredBy;
  optics->ListRequiredBy(requiredBy);
  EXPECT_EQ(requiredBy, "- Laser\n- ");  // Greedy has no display name
}

TEST_F(TechTest, ModFileRepeatingAnIdResetsAndKeepsTheId) {
  LoadFixture("techtree_basic.xml");
  // Taken before the second definition is read. Resolved requirements refer to a technology by id,
  // so a redefinition that moved Laser to another id would leave them pointing at the wrong one.
  const LONG id = galaxy().Techs().FindTechId("Laser");
  pugi::xml_document doc;
  LoadTechnologies(
      qvtest::ParseXml(doc, "<Technologies><Mod ID=\"Laser\"><Cost>999</Cost></Mod></Technologies>"));
  classTech* laser = galaxy().Techs().FindTech("Laser");
  EXPECT_EQ(laser->m_Id, id);
  EXPECT_EQ(galaxy().Techs().GetTechCount(), 5);
  EXPECT_EQ(laser->m_Cost, 999u);
  // The kind tag is the name of the XML element, so redefining Laser in a Mod element changes it
  // along with the cost.
  EXPECT_EQ(laser->m_KindTag, "Mod");
  EXPECT_EQ(laser->m_DisplayName, "");  // reset
  EXPECT_EQ(laser->m_Abilities[1], 0);  // reset
  EXPECT_EQ(laser->m_Alignment, TECH_ALIGN_NONE);
}

TEST_F(TechTest, TextPassChangesOnlyTextsAndCreatesNothing) {
  LoadFixture("techtree_basic.xml");
  pugi::xml_document doc;
  // Cost, Requires and an ability stand beside the texts on purpose. If this pass read more than
  // texts, the cost would become 1, the requirement count 3 or the ability 1.
  LoadTechnologyTexts(qvtest::ParseXml(doc,
                                       "<Technologies>"
                                       "<X ID=\"Laser\"><DisplayName>Lichtwerfer</DisplayName><Cost>1</Cost>"
                                       "<Category>Strahl</Category><Requires>Cure</Requires>"
                                       "<WeaponsAbility>1</WeaponsAbility></X>"
                                       "<X ID=\"Brandnew\"><DisplayName>Neu</DisplayName></X>"
                                       "</Technologies>"));
  classTech* laser = galaxy().Techs().FindTech("Laser");
  EXPECT_EQ(laser->m_DisplayName, "Lichtwerfer");
  EXPECT_EQ(laser->m_Category, "Strahl");
  EXPECT_EQ(laser->m_Cost, 200u);
  EXPECT_EQ(laser->m_Abilities[1], 7);
  // The element is called X here, and that name must not replace the kind tag either.
  EXPECT_EQ(laser->m_KindTag, "Weapons");
  // Still 2 because nothing has been resolved in this test: the count includes the name that
  // matches no technology, which resolving would drop.
  EXPECT_EQ(laser->GetRequirementCount(), 2);
  EXPECT_EQ(galaxy().Techs().FindTech("Brandnew"), nullptr);
  EXPECT_EQ(galaxy().Techs().GetTechCount(), 5);
}

TEST_F(TechTest, LookupsHonourTheDisabledFlag) {
  LoadFixture("techtree_basic.xml");
  classTech* optics = galaxy().Techs().FindTech("Optics");
  optics->m_Disabled = 1;
  // Lookups by name and by id both pass over a disabled technology unless their second argument is
  // true. The object itself stays where it was, with its id.
  EXPECT_EQ(galaxy().Techs().FindTech("Optics"), nullptr);
  EXPECT_EQ(galaxy().Techs().FindTech("Optics", true), optics);
  EXPECT_EQ(galaxy().Techs().FindTechId("Optics"), -1);
  EXPECT_EQ(galaxy().Techs().GetTech(optics->m_Id, false), nullptr);
  EXPECT_EQ(galaxy().Techs().GetTech(optics->m_Id, true), optics);
  // Ids run from 0 to count - 1, so the count itself is the first id out of range and must give a
  // null pointer.
  EXPECT_EQ(galaxy().Techs().GetTech(galaxy().Techs().GetTechCount(), true), nullptr);
  EXPECT_EQ(galaxy().Techs().FindTech(""), nullptr);
  // A disabled technology is not reset by a new definition: a new one is made.
  classTech* again = galaxy().Techs().GetOrCreateTech("Optics");
  EXPECT_NE(again, optics);
  // Five technologies hold ids 0 to 4, so the new one gets 5. The disabled one keeps id 1, and
  // from here on both carry the name Optics.
  EXPECT_EQ(again->m_Id, 5);
}

TEST_F(TechTest, CyclicRequirementsAreFoundOnceAndQueriesEnd) {
  LoadFixture("techtree_cycle.xml");
  EXPECT_EQ(galaxy().Techs().ResolveTechRequirements(), 1);
  const std::string log = scope.Log();
  // Read each arrow as "requires": Alpha needs Gamma, Gamma needs Beta, and Beta needs Alpha
  // again.
  EXPECT_NE(log.find("Tech requirements form a cycle: Alpha -> Gamma -> Beta -> Alpha"), std::string::npos)
      << log;
  for (const char* name : {"Alpha", "Beta", "Gamma"}) {
    // Every member of the cycle loses its researchable flag. Delta only depends on a member, is
    // not part of the loop itself, and keeps the flag.
    EXPECT_EQ(galaxy().Techs().FindTech(name)->m_Researchable, 0u) << name;
  }
  EXPECT_EQ(galaxy().Techs().FindTech("Delta")->m_Researchable, 1u);
  // Every recursive question ends, whatever it asks.
  const LONG root = galaxy().Techs().FindTechId("Root");
  // Nothing here requires Root, so no early hit can cut a search short; each one has to run
  // through everything it can reach and still come to an end.
  for (LONG id = 0; id < galaxy().Techs().GetTechCount(); ++id) {
    EXPECT_FALSE(galaxy().Techs().GetTech(id)->RequiresTech(root, true));
  }
  // The closing requirement (Beta needs Alpha) is the one dropped.
  EXPECT_EQ(galaxy().Techs().FindTech("Beta")->GetRequirementCount(), 0);
  // Alpha reaches Beta through Gamma, which shows that the other two links of the loop were kept.
  EXPECT_TRUE(galaxy().Techs().FindTech("Alpha")->RequiresTech(galaxy().Techs().FindTechId("Beta"), true));
  EXPECT_TRUE(galaxy().Techs().FindTech("Delta")->RequiresTech(galaxy().Techs().FindTechId("Beta"), false));
  // Resolving again finds nothing new.
  EXPECT_EQ(galaxy().Techs().ResolveTechRequirements(), 0);
}

TEST_F(TechTest, RequiresTechFollowsCyclesWithoutTheLoaderBreakingThem) {
  // Two technologies that name each other, resolved one by one (no cycle
  // search): the recursive question still ends.
  classTech* a = galaxy().Techs().GetOrCreateTech("A");
  classTech* b = galaxy().Techs().GetOrCreateTech("B");
  // Both technologies exist before either is resolved, because a name with no technology behind it
  // is dropped.
  a->AddRequirement("B");
  b->AddRequirement("A");
  a->ResolveRequirements(&galaxy());
  b->ResolveRequirements(&galaxy());
  EXPECT_TRUE(a->RequiresTech(b->m_Id, true));
  // Id 0 is Root, which lies outside the pair. The search cannot succeed, so it must notice that
  // it has come back to a technology it already visited.
  EXPECT_FALSE(a->RequiresTech(0, true));
}

// Sizes the galaxy to that many sectors across the way the setup does, by
// size index; 0 is a galaxy that was never sized.
void SizeGalaxy(classGalaxy& galaxy, LONG across) {
  // The position in this table is the size index that SetGalaxySize expects: 3 sectors across is
  // index 0 and 18 is index 5.
  const LONG sizeTable[] = {3, 4, 5, 8, 12, 18};
  DWORD index = 0;
  while (index < 6 && sizeTable[index] != across) ++index;
  if (index < 6) {
    ASSERT_EQ(galaxy.Settings().SetGalaxySize(index, false), 0);
  }
  // For 0 the loop runs to index 6 and nothing is set, so this holds only while the galaxy has
  // never been sized. That is why the case with 0 has to stand first in a table of cases.
  ASSERT_EQ(galaxy.Settings().GetSectorsAcross(), across);
}

struct CostCase {
  LONG sectorsAcross;
  SHORT researched;
  LONG rate;
  DWORD cost;
  LONG expected;
};

TEST_F(TechTest, ResearchCostFollowsTheFormula) {
  // Worked by hand: s = across^2 + 10; c1 = trunc(s^0.2 / 324^0.22 * cost);
  // factor = 0.02 * (n + 25)^1.02 when n + 25 > 50, else 1; c2 = trunc(c1 *
  // factor) clamped to [cost / 2, 4 * cost]; c3 = trunc(c2 * 3.65);
  // result = trunc(c3 / ((2 * rate + 1)^0.75 + 0.25)).
  const CostCase cases[] = {
      {0, 0, 0, 1000, 1460},      // not sized yet: c1 444 is raised to half the cost, 500
      {3, 0, 0, 1000, 1474},      // c1 505, c3 1843, / 1.25
      {3, 50, 0, 1000, 2408},     // factor 1.63528: c2 825, c3 3011
      {3, 50, 1, 1000, 1190},     // divisor 3^0.75 + 0.25 = 2.5295
      {18, 0, 0, 1000, 2616},     // c1 896
      {3, 1000, 0, 1000, 11680},  // factor 23.5 capped at 4 * cost
      {8, 10, 2, 250, 167},       // c1 165, c3 602, divisor 3.5937
      {18, 25, 0, 60, 154},       // n + 25 = 50 is not above 50: factor 1
  };
  // The price reads the researched count of the empire in the local player's slot, so this id and
  // the slot filled below have to match.
  g_ulLocalPlayerID = 0;
  auto* local = new CivilizationState();
  galaxy().SetCivilization(0, local);
  classTech* tech = galaxy().Techs().GetOrCreateTech("Priced");
  qvtest::SectorMapperScope mapper;
  // One technology and one empire serve all cases, so each round sets every input again. The cut
  // to whole numbers after each step matters: {18, 25, 0, 60} goes 53.77 to 53, 193.45 to 193 and
  // 154.4 to 154, while rounding down only at the end would give 157.
  for (const CostCase& c : cases) {
    SizeGalaxy(galaxy(), c.sectorsAcross);
    galaxy().Settings().SetTechRate(c.rate);
    local->Research().SetTechsResearchedStat(c.researched);
    tech->m_Cost = c.cost;
    EXPECT_EQ(tech->GetResearchCost(), c.expected)
        << c.sectorsAcross << " across, " << c.researched << " done, rate " << c.rate;
    // A pricing read once prices the case alike (a tech score sums with one).
    EXPECT_EQ(CResearchPricing(nullptr).Price(*tech), c.expected);
  }
}

TEST_F(TechTest, ResearchCostUsesTheLocalPlayersCountForEveryone) {
  classTech* tech = galaxy().Techs().GetOrCreateTech("Priced");
  tech->m_Cost = 1000;
  qvtest::SectorMapperScope mapper;
  SizeGalaxy(galaxy(), 3);
  galaxy().Settings().SetTechRate(0);  // a cleared galaxy starts at rate 2
  g_ulLocalPlayerID = 2;
  EXPECT_EQ(tech->GetResearchCost(), -1);  // no local empire yet

  auto* local = new CivilizationState();
  auto* ai = new CivilizationState();
  galaxy().SetCivilization(2, local);
  // The AI empire gets 50 researched technologies while the local one still has none. The price
  // stays 1474, and only the local count of 50 lifts it to 2408.
  galaxy().SetCivilization(5, ai);
  ai->Research().SetTechsResearchedStat(50);
  EXPECT_EQ(tech->GetResearchCost(), 1474);
  local->Research().SetTechsResearchedStat(50);
  EXPECT_EQ(tech->GetResearchCost(), 2408);
  // The AI empire's own count plays no part, and HasTech prices with it too.
  ai->Research().ResetResearch(galaxy().Techs().GetTechCount());
  // One point below the price, then exactly the price: a technology counts as known as soon as its
  // points reach the cost.
  ai->Research().m_TechPoints[static_cast<size_t>(tech->m_Id)] = 2407;
  EXPECT_FALSE(ai->Research().HasTech(tech->m_Id));
  ai->Research().m_TechPoints[static_cast<size_t>(tech->m_Id)] = 2408;
  EXPECT_TRUE(ai->Research().HasTech(tech->m_Id));
  // For a known technology the answer is -1, not the 2408 points stored.
  EXPECT_EQ(ai->Research().GetTechPoints(tech->m_Id), -1);
}

TEST_F(TechTest, WithoutALocalEmpireEachEmpirePaysByItsOwnCount) {
  classTech* tech = galaxy().Techs().GetOrCreateTech("Priced");
  tech->m_Cost = 1000;
  qvtest::SectorMapperScope mapper;
  SizeGalaxy(galaxy(), 3);
  galaxy().Settings().SetTechRate(0);
  g_ulLocalPlayerID = CIV_SLOT_NONE;  // an AI-only game
  auto* novice = new CivilizationState();
  auto* expert = new CivilizationState();
  galaxy().SetCivilization(1, novice);
  galaxy().SetCivilization(4, expert);
  expert->Research().SetTechsResearchedStat(50);
  EXPECT_EQ(tech->GetResearchCost(), -1);  // priced for nobody
  EXPECT_EQ(tech->GetResearchCost(novice), 1474);
  EXPECT_EQ(tech->GetResearchCost(expert), 2408);
  // A local empire prices for everyone again, whoever asks.
  g_ulLocalPlayerID = 1;
  // Empire 1 is now local and has researched nothing, so the expert pays 1474 in spite of its own
  // count of 50.
  EXPECT_EQ(tech->GetResearchCost(expert), 1474);
  // The research test prices with the asking empire when nobody plays here.
  g_ulLocalPlayerID = CIV_SLOT_NONE;
  // The reset leaves the researched count at 50. Had it gone back to 0, the price would be 1474
  // and the 2407 points below would already be enough.
  expert->Research().ResetResearch(galaxy().Techs().GetTechCount());
  expert->Research().m_TechPoints[static_cast<size_t>(tech->m_Id)] = 2407;
  EXPECT_FALSE(expert->Research().HasTech(tech->m_Id));
  expert->Research().m_TechPoints[static_cast<size_t>(tech->m_Id)] = 2408;
  EXPECT_TRUE(expert->Research().HasTech(tech->m_Id));
}

TEST_F(TechTest, SaveLoadSaveIsByteEqual) {
  LoadFixture("techtree_basic.xml");
  galaxy().Techs().ResolveTechRequirements();
  for (LONG id = 0; id < galaxy().Techs().GetTechCount(); ++id) {
    const std::vector<unsigned char> first = SaveBytes(*galaxy().Techs().GetTech(id));
    // Makes sure there is something behind the four leading bytes before they are skipped below.
    ASSERT_GT(first.size(), 4u);
    classTech loaded;
    DWORD consumed = 0;
    // The last argument is the version of the record, which decides the fields Load expects. The
    // consumed count must cover the rest of the record exactly, or whatever follows it in a stream
    // would be read from the wrong place.
    ASSERT_EQ(loaded.Load(first.data() + 4, static_cast<DWORD>(first.size() - 4), consumed, 52), 0);
    EXPECT_EQ(consumed, first.size() - 4);
    // Comparing bytes checks every field that Save writes without naming any of them.
    EXPECT_EQ(SaveBytes(loaded), first) << galaxy().Techs().GetTech(id)->m_ID;
  }
}

TEST_F(TechTest, OlderRecordsLoadWithTheirDefaults) {
  // A version-10 record: no Group text, no alignment, and it ends after the
  // disabled flag. Laid out by hand from the saved-record layout.
  MemBuffer out(nullptr);
  // The texts carry no field names, so their order alone tells them apart: the first becomes m_ID
  // and the sixth m_KindTag.
  for (const char* text : {"Old", "Old Tech", "", "", "Misc", "Science", ""}) out.WriteCString(text);
  const LONG id = 7;
  out.WriteValue(id);
  LONG reqs[10];
  // Empty places hold -1 because 0 is a valid id.
  for (LONG& r : reqs) r = -1;
  reqs[0] = 3;
  out.Write(reqs, sizeof(reqs));
  out.WriteValue(static_cast<DWORD>(150));
  out.WriteValue(static_cast<LONG>(4));
  LONG abilities[NUM_ABILITIES] = {};
  abilities[2] = 9;
  out.Write(abilities, sizeof(abilities));
  out.WriteValue(static_cast<DWORD>(0));  // disabled
  void* data = nullptr;
  DWORD size = 0;
  out.GetData(data, size);

  classTech tech;
  // These fields start with values other than the expected ones, so the defaults checked at the
  // end can only come from Load and not from a new object.
  tech.m_Alignment = TECH_ALIGN_GOOD;
  tech.m_Researchable = tech.m_CanBeTraded = tech.m_CanBeStolen = 0;
  DWORD consumed = 0;
  ASSERT_EQ(tech.Load(data, size, consumed, 10), 0);
  // Equal sizes show that Load stopped after the disabled flag and did not look for the fields of
  // newer records.
  EXPECT_EQ(consumed, size);
  EXPECT_EQ(tech.m_ID, "Old");
  EXPECT_EQ(tech.m_KindTag, "Science");
  EXPECT_EQ(tech.m_Group, "");
  EXPECT_EQ(tech.m_Id, 7);
  EXPECT_EQ(tech.m_Requirements[0], 3);
  EXPECT_EQ(tech.m_Cost, 150u);
  EXPECT_EQ(tech.m_Abilities[2], 9);
  EXPECT_EQ(tech.m_Alignment, TECH_ALIGN_NONE);
  EXPECT_EQ(tech.m_Researchable, 1u);
  EXPECT_EQ(tech.m_CanBeTraded, 1u);
  EXPECT_EQ(tech.m_CanBeStolen, 1u);
}

TEST_F(TechTest, SpecialTechnologiesAreCachedByName) {
  galaxy().Techs().GetOrCreateTech("Alliances");
  galaxy().Techs().GetOrCreateTech("Xeno Ethics");
  // Has to run after the technologies are created, since it looks the names up once and
  // GetSpecialTechId then answers from the stored ids.
  galaxy().Techs().CacheSpecialTechIds();
  EXPECT_EQ(galaxy().Techs().GetSpecialTechId(classGalaxy::SPECIAL_TECH_ALLIANCES), 1);
  EXPECT_EQ(galaxy().Techs().GetSpecialTechId(classGalaxy::SPECIAL_TECH_XENO_ETHICS), 2);
  // No technology was created for this one, so its entry is -1.
  EXPECT_EQ(galaxy().Techs().GetSpecialTechId(classGalaxy::SPECIAL_TECH_VICTORY), -1);
}

}  // namespace
