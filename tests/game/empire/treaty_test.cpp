// Treaties: what each kind does, which an empire may propose, the upkeep,
// and the saved section with its damaged forms.
#include "empire/treaty.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/edition.h"
#include "core/membuffer.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_treasury.h"
#include "empire/civilization_treaties.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

// The references held on a treaty (one is taken and given back to ask).
LONG References(ITreaty* treaty) {
  const LONG count = treaty->AddRef() - 1;
  treaty->Release();
  return count;
}

// A treaty executed and handed to both parties, the maker's reference
// given back.
ITreaty* Sign(CCoreRef<ITreaty> treaty) {
  treaty->Execute(true);
  if (classCivilization* first = treaty->GetFirstParty()) first->Treaties().AddTreaty(treaty.Get());
  if (classCivilization* second = treaty->GetSecondParty()) second->Treaties().AddTreaty(treaty.Get());
  return treaty.Get();
}

void SetResearch(classCivilization* civ, LONG spending, LONG colonies) {
  civ->Treasury().m_ResearchExpenses = spending;
  civ->Research().m_ColonyResearch = colonies;
}

TEST(Treaty, ASharingPaysOnlyItsSecondPartyUntilABreakEndsIt) {
  SmallGalaxy world;
  classCivilization* a = world.AddEmpire(0);
  classCivilization* b = world.AddEmpire(1);
  SetResearch(a, 200, 103);
  ITreaty* sharing = Sign(CreateShareResearchTreaty(a, b, 10));
  EXPECT_EQ(b->Treaties().GetTreatyShareBonus(TREATY_SHARE_RESEARCH), 30);  // 10 % of 303, truncated
  EXPECT_EQ(a->Treaties().GetTreatyShareBonus(TREATY_SHARE_RESEARCH), 0);
  EXPECT_EQ(b->Treaties().GetTreatyShareBonus(TREATY_SHARE_ECONOMY), 0);
  EXPECT_EQ(References(sharing), 2);
  // Only the giver's upkeep recomputes the amount.
  SetResearch(a, 500, 0);
  b->Treaties().UpdateTreaties();
  EXPECT_EQ(b->Treaties().GetTreatyShareBonus(TREATY_SHARE_RESEARCH), 30);
  a->Treaties().UpdateTreaties();
  EXPECT_EQ(b->Treaties().GetTreatyShareBonus(TREATY_SHARE_RESEARCH), 50);

  // A break of the other kind finds nothing; both break treaties leave the
  // lists at the next upkeep, the ended sharing with them.
  Sign(CreateBreakShareEconomyTreaty(a, b));
  EXPECT_TRUE(sharing->IsActive());
  Sign(CreateBreakShareResearchTreaty(a, b));
  EXPECT_FALSE(sharing->IsActive());
  EXPECT_EQ(a->Treaties().GetTreatyCount(), 3u);
  a->Treaties().UpdateTreaties();
  b->Treaties().UpdateTreaties();
  EXPECT_EQ(a->Treaties().GetTreatyCount(), 0u);
  EXPECT_EQ(b->Treaties().GetTreatyCount(), 0u);
}

TEST(Treaty, AvailabilityFollowsTheKindTheRelationAndTheSharingsInForce) {
  SmallGalaxy world;  // slot 0 is the local player
  classCivilization* human = world.AddEmpire(0);
  classCivilization* ai = world.AddEmpire(1);
  classCivilization* third = world.AddEmpire(2);
  const struct {
    LONG kind;
    classCivilization *from, *to;
    DWORD relation;
    bool available;
  } cases[] = {
      {TREATY_BREAK_ALLIANCE, human, ai, 9, true},
      {TREATY_BREAK_ALLIANCE, human, ai, 8, false},
      {TREATY_BREAK_ALLIANCE, ai, human, 9, false},
      {TREATY_DECLARE_WAR, human, ai, 2, true},
      {TREATY_DECLARE_WAR, human, ai, 9, false},
      {TREATY_DECLARE_WAR, human, ai, 1, false},
      {TREATY_DECLARE_WAR, ai, human, 2, false},  // only the player declares war by treaty
      {TREATY_SHARE_ECONOMY, ai, human, 5, true},
      {TREATY_SHARE_ECONOMY, ai, human, 1, false},
      {TREATY_BREAK_SHARE_ECONOMY, human, ai, 5, false},
      {0, human, ai, 5, false},
      {7, human, ai, 5, false},
      {-1, human, ai, 5, false},
      {TREATY_SHARE_ECONOMY, ai, ai, 5, false},
      {TREATY_SHARE_ECONOMY, ai, nullptr, 5, false},
  };
  for (const auto& c : cases) {
    c.from->Relations().m_Relation[c.to != nullptr ? c.to->m_PlayerID : 0] = c.relation;
    EXPECT_EQ(IsTreatyAvailable(c.kind, c.from, c.to), c.available) << c.kind << " " << c.relation;
  }
  // A second economy sharing waits while the first is in force, whoever
  // receives it.
  ai->Relations().m_Relation[2] = 5;
  Sign(CreateShareEconomyTreaty(ai, human, 10));
  EXPECT_FALSE(ai->Treaties().IsTreatyAvailableWith(TREATY_SHARE_ECONOMY, third));
  EXPECT_TRUE(ai->Treaties().IsTreatyAvailableWith(TREATY_SHARE_RESEARCH, third));
  EXPECT_STREQ(GetTreatyName(9), "Generic");
  EXPECT_STREQ(GetTreatyName(TREATY_DECLARE_WAR), "DeclareWar");
}

// Two empires with a research sharing each way and an executed one-shot
// treaty; the saved section's bytes.
std::vector<unsigned char> SavedSection() {
  SmallGalaxy world;
  classCivilization* a = world.AddEmpire(0);
  classCivilization* b = world.AddEmpire(3);
  a->Relations().m_Relation[3] = 9;
  SetResearch(a, 1000, 0);
  SetResearch(b, 400, 0);
  Sign(CreateShareResearchTreaty(a, b, 10));
  Sign(CreateShareResearchTreaty(b, a, 25));
  Sign(CreateBreakAllianceTreaty(a, b));  // executed: no longer in force
  MemBuffer out(nullptr);
  SaveTreatiesSection(out);
  void* data = nullptr;
  DWORD size = 0;
  out.GetData(data, size);
  const auto* bytes = static_cast<const unsigned char*>(data);
  return std::vector<unsigned char>(bytes, bytes + size);
}

LONG LoadSection(std::vector<unsigned char> bytes) {
  MemBufferReader reader(bytes.data(), static_cast<DWORD>(bytes.size()));
  return LoadTreatiesSection(reader.Buffer(), 52);
}

// A sharing pays what the turn's share step worked out; a load gives it
// back from the record (the giver's output has changed since), and works it
// out again from a record of an older game, which ends after the percent.
TEST(TreatySave, SharingsComeBackHeldByBothWithTheirPercentAndAmount) {
  const std::vector<unsigned char> bytes = SavedSection();
  // The count, then kind, length 17, active, the two slots, the percent,
  // the amount.
  ASSERT_EQ(bytes.size(), 4u + 2 * (4 + 4 + 17));
  std::vector<unsigned char> older;
  older.insert(older.end(), bytes.begin(), bytes.begin() + 4);
  for (size_t record = 4; record < bytes.size(); record += 4 + 4 + 17) {
    const DWORD length = 13;
    older.insert(older.end(), bytes.begin() + record, bytes.begin() + record + 4);
    older.insert(older.end(), reinterpret_cast<const unsigned char*>(&length),
                 reinterpret_cast<const unsigned char*>(&length) + 4);
    older.insert(older.end(), bytes.begin() + record + 8, bytes.begin() + record + 8 + 13);
  }
  const struct {
    std::vector<unsigned char> bytes;
    LONG toB, toA;
  } cases[] = {{bytes, 100, 100}, {older, 300, 50}};
  for (const auto& c : cases) {
    SmallGalaxy world;
    classCivilization* a = world.AddEmpire(0);
    classCivilization* b = world.AddEmpire(3);
    SetResearch(a, 3000, 0);
    SetResearch(b, 200, 0);
    ASSERT_EQ(LoadSection(c.bytes), 0);
    ASSERT_EQ(a->Treaties().GetTreatyCount(), 2u);
    ASSERT_EQ(b->Treaties().GetTreatyCount(), 2u);
    // Saved: 10 % of a's 1000 and 25 % of b's 400; worked out: of 3000 and 200.
    EXPECT_EQ(b->Treaties().GetTreatyShareBonus(TREATY_SHARE_RESEARCH), c.toB);
    EXPECT_EQ(a->Treaties().GetTreatyShareBonus(TREATY_SHARE_RESEARCH), c.toA);
  }
  SmallGalaxy world;
  classCivilization* a = world.AddEmpire(0);
  classCivilization* b = world.AddEmpire(3);
  ASSERT_EQ(LoadSection(bytes), 0);
  ASSERT_EQ(b->Treaties().GetTreatyCount(), 2u);
  std::vector<CCoreRef<ITreaty>> held;
  a->Treaties().GetTreaties(held);
  for (const CCoreRef<ITreaty>& treaty : held) {
    EXPECT_TRUE(treaty->IsActive());
    EXPECT_EQ(References(treaty.Get()), 3);  // both lists and this copy
  }
  EXPECT_EQ(GetTreatySharePercent(held[0].Get()), 10);
  EXPECT_EQ(GetTreatySharePercent(held[1].Get()), 25);
  EXPECT_EQ(held[1]->GetFirstParty(), b);
}

// The base game makes no treaty object: none is created of any kind, the
// empires share nothing, and a section that holds treaties is refused.
TEST(TreatySave, TheBaseGameMakesNoTreaty) {
  const std::vector<unsigned char> bytes = SavedSection();
  ScopedEdition base(Edition::Base);
  SmallGalaxy world;
  classCivilization* a = world.AddEmpire(0);
  classCivilization* b = world.AddEmpire(3);
  for (LONG kind = 1; kind <= NUM_TREATY_KINDS; ++kind)
    EXPECT_FALSE(CreateTreatyOfKind(kind, a, b, 10)) << kind;
  EXPECT_FALSE(a->AI().ShareEconomyWith(b, 10));
  EXPECT_FALSE(a->AI().ShareResearchWith(b, 10));
  EXPECT_EQ(LoadSection(bytes), 1);
  EXPECT_EQ(a->Treaties().GetTreatyCount(), 0u);
  EXPECT_EQ(b->Treaties().GetTreatyCount(), 0u);
}

TEST(TreatySave, ADamagedSectionLoadsNoTreatyAtAll) {
  const std::vector<unsigned char> good = SavedSection();
  const auto patched = [&](size_t at, DWORD value) {
    std::vector<unsigned char> bytes = good;
    std::memcpy(bytes.data() + at, &value, sizeof value);
    return bytes;
  };
  const size_t second = 4 + 4 + 4 + 17;  // the second record's kind
  const struct {
    const char* what;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"inflated count", patched(0, 1000)},
      {"unknown kind", patched(second, 7)},
      {"body past the end", patched(second + 4, 18)},
      {"cut short", std::vector<unsigned char>(good.begin(), good.end() - 5)},
  };
  for (const auto& c : cases) {
    SmallGalaxy world;
    classCivilization* a = world.AddEmpire(0);
    classCivilization* b = world.AddEmpire(3);
    EXPECT_NE(LoadSection(c.bytes), 0) << c.what;
    EXPECT_EQ(a->Treaties().GetTreatyCount(), 0u) << c.what;
    EXPECT_EQ(b->Treaties().GetTreatyCount(), 0u) << c.what;
    EXPECT_NE(world.Log().find("Treaties section refused"), std::string::npos) << c.what;
  }
  // A slot past the empire table names nobody.
  std::vector<unsigned char> odd = patched(4 + 4 + 4 + 1 + 4, 99);  // first record's second party
  SmallGalaxy world;
  classCivilization* a = world.AddEmpire(0);
  world.AddEmpire(3);
  ASSERT_EQ(LoadSection(odd), 0);
  std::vector<CCoreRef<ITreaty>> held;
  a->Treaties().GetTreaties(held);
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[0]->GetSecondParty(), nullptr);
}

// Each empire's list keeps the order its treaties were made in through a
// save and a load: walks over it (the upkeep, the searches, the next save)
// go in that order. Here empire 1's first treaty is one with empire 2, made
// before empire 0 signed anything.
TEST(TreatySave, EveryEmpireKeepsItsTreatiesInTheirOrder) {
  using Held = std::vector<std::vector<LONG>>;
  const auto listOf = [](const classCivilization* civ) {
    std::vector<CCoreRef<ITreaty>> held;
    civ->Treaties().GetTreaties(held);
    Held out;
    for (const CCoreRef<ITreaty>& treaty : held)
      out.push_back({static_cast<LONG>(treaty->GetKind()), treaty->GetFirstParty()->m_PlayerID,
                     treaty->GetSecondParty()->m_PlayerID});
    return out;
  };
  std::vector<unsigned char> bytes;
  Held saved[3];
  {
    SmallGalaxy world;
    classCivilization* civs[] = {world.AddEmpire(0), world.AddEmpire(1), world.AddEmpire(2)};
    Sign(CreateShareResearchTreaty(civs[2], civs[1], 10));
    Sign(CreateShareEconomyTreaty(civs[0], civs[1], 15));
    Sign(CreateShareResearchTreaty(civs[0], civs[2], 20));
    for (int i = 0; i < 3; ++i) saved[i] = listOf(civs[i]);
    ASSERT_EQ(saved[1].size(), 2u);
    ASSERT_EQ(saved[1][0][1], 2);
    MemBuffer out(nullptr);
    SaveTreatiesSection(out);
    void* data = nullptr;
    DWORD size = 0;
    out.GetData(data, size);
    bytes.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
  }
  SmallGalaxy world;
  classCivilization* civs[] = {world.AddEmpire(0), world.AddEmpire(1), world.AddEmpire(2)};
  ASSERT_EQ(LoadSection(bytes), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(listOf(civs[i]), saved[i]) << "empire " << i;
}

}  // namespace
