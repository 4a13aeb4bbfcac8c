// The shared name tables: the ability icons, the default ship styles, the
// base program's forms, and the tables that take their texts from them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/name_tables.h"
#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"

namespace {

TEST(NameTables, AbilityIconsAndTheirFiles) {
  for (std::size_t i = 0; i < kImpStatIconCount; ++i) {
    const std::string icon = g_ImpStatIcons[i];
    // 31 to 35 show no picture; every other ability has one.
    EXPECT_EQ(icon.empty(), i >= 31) << i;
  }
  EXPECT_STREQ(g_ImpStatIcons[0], "ImpStat_Economics.png");
  EXPECT_STREQ(g_ImpStatIcons[29], "ImpStat_Miniaturization.png");
  EXPECT_STREQ(g_ImpStatIcons[30], "ImpStat_Generic.png");
  EXPECT_STREQ(g_ImpStatIcons[23], "ImpStat_Generic.png");

  // The file list is exactly the table's different files.
  std::set<std::string> used;
  for (const char* icon : g_ImpStatIcons)
    if (*icon != '\0') used.insert(icon);
  const std::set<std::string> files(std::begin(g_ImpStatIconFiles), std::end(g_ImpStatIconFiles));
  EXPECT_EQ(files, used);
  EXPECT_EQ(files.size(), kImpStatIconFileCount);
}

TEST(NameTables, DefaultShipStyles) {
  EXPECT_STREQ(g_DefaultShipStyleNames[23], "Morvanes Style");
  // Every other slot above 9 repeats one of the ten major races' styles.
  const std::set<std::string> majors(g_DefaultShipStyleNames, g_DefaultShipStyleNames + 10);
  EXPECT_EQ(majors.size(), 10u);
  for (std::size_t slot = 10; slot < kDefaultShipStyleCount; ++slot) {
    if (slot == 23) continue;
    EXPECT_EQ(majors.count(g_DefaultShipStyleNames[slot]), 1u) << slot;
  }
  EXPECT_STREQ(g_DefaultShipStyleNames[22], "Vulnith Legion Style");
  EXPECT_STREQ(g_DefaultShipStyleNames[35], "Zyth Collective Style");
}

TEST(NameTables, PropertyNamesAndTheBaseProgramsForms) {
  const std::set<std::string> names(std::begin(g_ImprovementPropertyNames), std::end(g_ImprovementPropertyNames));
  EXPECT_EQ(names.size(), kImprovementPropertyCount);
  EXPECT_STREQ(kPropIndestructible, "Indestructable");
  for (const char* only : {kPropPopulationGrowthBonus, kPropFoodProductionBonus, kPropCanHaveAgents})
    EXPECT_FALSE(IsBaseImprovementProperty(only)) << only;
  EXPECT_TRUE(IsBaseImprovementProperty(kPropShipSpeedBonus));
  EXPECT_TRUE(IsBaseImprovementProperty("S_Name"));
  EXPECT_FALSE(IsBaseImprovementProperty("NoSuchProperty"));
}

// The tables that name record properties use the shared texts.
TEST(NameTables, TheImprovementTablesSayTheSame) {
  const char* const bonuses[PLANETIMP_NUM_BONUSES] = {
      "ManufactureBonus",      "MoraleBonus",          "EconomicBonus", "PrestigeBonus",
      "PlanetaryDefenseBonus", "StarshipQualityBonus", "ResearchBonus", "ResistBonus",
      "PopulationGrowthBonus", "FoodProductionBonus"};
  for (int i = 0; i < PLANETIMP_NUM_BONUSES; ++i) EXPECT_STREQ(g_PlanetImpBonusNames[i], bonuses[i]) << i;
  const std::set<std::string> names(std::begin(g_ImprovementPropertyNames), std::end(g_ImprovementPropertyNames));
  for (int i = 0; i < NUM_PLANETIMP_RULE_INTS; ++i)
    EXPECT_EQ(names.count(g_PlanetImpRuleIntNames[i]), 1u) << g_PlanetImpRuleIntNames[i];
  EXPECT_STREQ(kTerrainFolder, ".\\gfx\\Terrain\\");
  EXPECT_STREQ(kPlanetBonusFolder, "Gfx\\PlanetBonuses\\");
  EXPECT_STREQ(kImprovementFolder, ".\\Gfx\\Improvements\\");
}

}  // namespace
