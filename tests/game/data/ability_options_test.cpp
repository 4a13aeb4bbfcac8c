/*
 * Feeds short XML texts to the ability option reader and checks the levels, costs and counts that
 * come out. The first tests fill a local list, from a parsed text through Read or from a file on
 * disk. The last one loads the table the whole game shares, queries it by ability and bonus, and
 * frees it again, watching a change counter across both steps.
 */
#include "data/ability_options.h"

#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "tests/game/small_galaxy.h"
#include "tests/support/test_support.h"

namespace {

struct OptionList {
  AbilityOptionList items;
};

// ASSERT_TRUE needs a function that returns void, hence the out parameter. On malformed XML it
// leaves only this function, and the caller carries on with an empty list.
void Read(const char* xml, OptionList& out) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(xml));
  ReadAbilityBonusElements(doc.child("AbilityBonuses"), out.items);
}

TEST(AbilityOptionsTest, LevelsInFileOrder) {
  OptionList list;
  Read(
      "<AbilityBonuses>"
      "<Ability Name='Weapons'><AbilityIndex>1</AbilityIndex><AvailableOptions>3</AvailableOptions>"
      "<BonusUnits>%</BonusUnits>"
      "<Option1Text>Weak</Option1Text><Option1Bonus>-10</Option1Bonus><Option1Cost>-2</Option1Cost>"
      "<Option2Text>Average</Option2Text><Option2Bonus>0</Option2Bonus><Option2Cost>0</Option2Cost>"
      "<Option3Text>Strong</Option3Text><Option3Bonus>10</Option3Bonus><Option3Cost>3</Option3Cost>"
      "</Ability>"
      "<Ability><AbilityIndex>2</AbilityIndex></Ability>"
      "<Ability Name='Hidden' NoParse='1'/>"
      "</AbilityBonuses>",
      list);
  // Three elements go in and one option comes out: the second has no Name and the third is marked
  // NoParse.
  ASSERT_EQ(list.items.size(), 1u);
  const AbilityOption& o = *list.items[0];
  EXPECT_EQ(o.m_Name, "Weapons");
  EXPECT_EQ(o.m_AbilityIndex, 1);
  EXPECT_EQ(o.m_BonusUnits, "%");  // not taken as a bonus
  ASSERT_EQ(o.GetLevelCount(), 3);
  EXPECT_EQ(o.GetLevel(0)->text, "Weak");
  EXPECT_EQ(o.GetLevelBonus(0), -10);
  EXPECT_EQ(o.GetLevelCost(2), 3);
  // Levels count from 0, so 3 is one past the end. The cost falls back to 0, which is also the
  // real cost of Average, so a cost of 0 does not prove that the level exists.
  EXPECT_EQ(o.GetLevel(3), nullptr);
  EXPECT_EQ(o.GetLevelCost(3), 0);
}

TEST(AbilityOptionsTest, ACostClosesALevelAndTheCountResetsThem) {
  OptionList list;
  Read(
      "<AbilityBonuses><Ability Name='Speed'>"
      "<AvailableOptions>5</AvailableOptions>"
      "<AText>Lost</AText><ABonus>1</ABonus><AText2>Kept</AText2>"
      "<BCost>4</BCost>"
      "<AvailableOptions>2</AvailableOptions>"
      "<CText>One</CText><CBonus>7</CBonus><CCost>1</CCost>"
      "</Ability></AbilityBonuses>",
      list);
  ASSERT_EQ(list.items.size(), 1u);
  const AbilityOption& o = *list.items[0];
  // BCost closes the pending A values as a level, then the second AvailableOptions drops it and
  // declares 2. Only the C triple follows, so one level exists while m_LevelCount says two.
  ASSERT_EQ(o.GetLevelCount(), 1);  // "AvailableOptions" emptied the first
  EXPECT_EQ(o.m_LevelCount, 2);
  EXPECT_EQ(o.GetLevel(0)->text, "One");

  // Without its Cost a triple adds nothing; its values carry on.
  OptionList carry;
  Read(
      "<AbilityBonuses><Ability Name='Speed'><AvailableOptions>2</AvailableOptions>"
      "<XText>First</XText><XBonus>3</XBonus>"
      "<YText>Second</YText><YCost>9</YCost></Ability></AbilityBonuses>",
      carry);
  const AbilityOption& c = *carry.items[0];
  // No XCost follows, so First and 3 stay pending. YText replaces First, and YCost closes the
  // single level as Second, 3, 9.
  ASSERT_EQ(c.GetLevelCount(), 1);
  EXPECT_EQ(c.GetLevel(0)->text, "Second");
  EXPECT_EQ(c.GetLevelBonus(0), 3);
  EXPECT_EQ(c.GetLevelCost(0), 9);

  // Given one level to match the single level in carry. The option c refers to is the one being
  // changed, so the new text shows through it.
  AbilityOption translated;
  translated.m_LevelCount = 1;
  translated.m_Levels.push_back({"Erste", 0, 0});
  carry.items[0]->CopyLevelTexts(translated);
  EXPECT_EQ(c.GetLevel(0)->text, "Erste");
}

TEST(AbilityOptionsTest, FileReaderAddsTheChecksumWhenAsked) {
  qvtest::TempFolders folders;
  const std::string path = folders.WriteFile(
      "AbilityBonuses.xml",
      "<AbilityBonuses><Ability Name='Luck'><AvailableOptions>1</AvailableOptions>"
      "<T1Text>Lucky</T1Text><T1Bonus>5</T1Bonus><T1Cost>2</T1Cost></Ability></AbilityBonuses>");
  OptionList list;
  std::string sum;
  // The last argument decides whether sum is filled; both calls return 0 for a file that was read.
  EXPECT_EQ(ReadAbilityBonuses(list.items, path.c_str(), sum, false), 0);
  EXPECT_TRUE(sum.empty());
  EXPECT_EQ(ReadAbilityBonuses(list.items, path.c_str(), sum, true), 0);
  EXPECT_EQ(sum.size(), 45u);
  // Reading appends to the list instead of replacing it, so the two reads leave Luck in it twice.
  EXPECT_EQ(list.items.size(), 2u);
}

// The game's table: costs and validity by ability and bonus, and the change
// count that tells a screen its entries are stale.
TEST(AbilityOptionsTest, TheTableAnswersCostsAndCountsItsRebuilds) {
  qvtest::SmallGalaxy world;
  qvtest::TempFolders folders;
  const std::string folder = folders.Root() + "/base/";
  folders.WriteFile(
      "base/AbilityBonuses.xml",
      "<AbilityBonuses>"
      "<Ability Name='Weapons'><AbilityIndex>1</AbilityIndex><AvailableOptions>2</AvailableOptions>"
      "<A1Text>Weak</A1Text><A1Bonus>-10</A1Bonus><A1Cost>-2</A1Cost>"
      "<A2Text>Strong</A2Text><A2Bonus>10</A2Bonus><A2Cost>3</A2Cost>"
      "<A3Text>Undeclared</A3Text><A3Bonus>20</A3Bonus><A3Cost>5</A3Cost></Ability>"
      "<Ability Name='Nowhere'><AbilityIndex>36</AbilityIndex><AvailableOptions>1</AvailableOptions>"
      "<B1Text>X</B1Text><B1Bonus>1</B1Bonus><B1Cost>1</B1Cost></Ability>"
      "</AbilityBonuses>");
  // The counts are compared for inequality only, so a load may raise the counter by more than one.
  const unsigned before = GetAbilityBonusesChangeCount();
  std::string sum;
  LoadAbilityBonuses(folder, folder, false, "", sum, false);
  EXPECT_NE(GetAbilityBonusesChangeCount(), before);

  // A cost of -1 marks a refused bonus, yet other negative costs are real: bonus -10 costs -2 and
  // is valid. Ability 36 is in the file with bonus 1 at cost 1, but the table has no place for
  // that index, so the answer is -1.
  const struct {
    int ability;
    LONG bonus;
    LONG cost;
    bool valid;
  } cases[] = {
      {1, 10, 3, true},   {1, -10, -2, true},
      {1, 0, 0, true},    {1, 20, -1, false},  // read but past the declared count
      {1, 5, -1, false},  {2, 0, 0, true},     // an empty slot: bonus 0 still costs nothing
      {2, 1, -1, false},  {36, 0, 0, true},
      {36, 1, -1, false}, {-1, 1, -1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetAbilityBonusCost(c.ability, c.bonus), c.cost) << c.ability << " " << c.bonus;
    EXPECT_EQ(IsValidAbilityBonus(c.ability, c.bonus), c.valid) << c.ability << " " << c.bonus;
  }
  // This is the declared count, 2, although the file holds three levels for the ability.
  EXPECT_EQ(GetAbilityOptionCount(GetAbilityBonusOption(1)), 2);

  const unsigned loaded = GetAbilityBonusesChangeCount();
  // Freeing counts as a change too. Afterwards bonus 10 of ability 1, which cost 3 before, is
  // answered with -1.
  FreeAbilityBonuses();
  EXPECT_NE(GetAbilityBonusesChangeCount(), loaded);
  EXPECT_EQ(GetAbilityBonusOption(1), nullptr);
  EXPECT_EQ(GetAbilityBonusCost(1, 10), -1);
}

}  // namespace
