// What a technology gives, row by row: the abilities (the colonisation
// abilities in percent of their fiftieths), the follow-up technologies, a
// spacer only before the later sections, and nothing at all for a
// technology that gives nothing.
#include "ui/screens/research/tech_bonus_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_table.h"
#include "galaxy/galaxy_techs.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/research/research_world.h"

namespace {

using Rows = std::vector<std::string>;

std::string Entry(const char* table, const char* entry) { return g_pStringTable->GetString(table, entry); }

TEST(TechBonusListTest, SectionsShowOnlyWithItemsAndOnlyLaterOnesGetASpacer) {
  qvtest::ScreensInstall install;
  qvtest::ResearchWorld world;
  world.Tech("Root", "");
  classTech* empty = world.Tech("Nothing", "Culture");
  classTech* tech = world.Tech("Soil", "Biology");
  tech->m_Abilities[30] = 2;
  tech->m_Abilities[31] = 2;
  tech->m_Abilities[33] = -1;
  world.Tech("Crops", "Biology", {tech});
  world.Tech("Far Crops", "Biology", {world.Galaxy().Techs().FindTech("Crops")});  // only through Crops
  world.Ready();

  EXPECT_EQ(ComposeTechBonusRows(*empty), Rows{});
  const Rows expected = {Entry("ResearchScrStrings", "Ability"),
                         Entry("Abilities", "Ability30") + ": +2",
                         Entry("Abilities", "Ability31") + ": +100%",
                         Entry("Abilities", "Ability33") + ": -50%",
                         "\n",
                         Entry("ResearchScrStrings", "NewTechs"),
                         "Crops Name"};
  EXPECT_EQ(ComposeTechBonusRows(*tech), expected);

  // Without the abilities the follow-ups come first, with no spacer.
  for (LONG& value : tech->m_Abilities) value = 0;
  EXPECT_EQ(ComposeTechBonusRows(*tech), (Rows{Entry("ResearchScrStrings", "NewTechs"), "Crops Name"}));
}

}  // namespace
