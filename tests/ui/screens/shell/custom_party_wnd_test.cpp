// The race editor's political party page over its shipped package, the
// editor frame and three parties of the test's own: the list by name
// without case, a click writing the party at once, the bonus lines, an
// unknown party leaving the texts alone, and the abilities summary.
#include "ui/screens/shell/custom_party_wnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/political_party.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_elections.h"
#include "galaxy/galaxy_registries.h"
#include "tests/ui/screens/shell/race_screens_world.h"
#include "ui/framework/list_box.h"
#include "ui/screens/shell/custom_race_wnd.h"

namespace {

// The fixture registers three parties before it creates the editor, then opens the political page
// and looks up its list. Parties get their ids in the order of registration: zealots 0, Builders
// 1, Admirals 2. Tests pick a party through the list or set its id on the race and call
// UpdateFields, then read the texts and the race back.
class CustomPartyWndTest : public ::testing::Test {
 protected:
  CustomPartyWndTest() {
    Party("zealots", "zealots", 0, 0);  // id 0
    Party("Builders", "Builders", 6, 10);
    Party("Admirals", "Admirals", 1, -5);
    editor = CreateCustomRaceWindow(world.harness().root());
    editor->Create();
    editor->Show();
    editor->SelectPage(CCustomRaceWnd::PAGE_POLITICAL);
    page = g_pSetupPoliticalPartyWnd;
    list = dynamic_cast<ListBox*>(page->GetFieldWindow(page->GetFieldId("CustomPolitical_Avalible_Listbox")));
  }

  // A bonus of 0 sets none, which leaves zealots without one. The copy stops one byte short of the
  // buffer and does not write that last byte; the short names here are padded with zeros.
  void Party(const char* internal, const char* shown, int ability, LONG bonus) {
    classPoliticalPartyType* party = world.world.Galaxy().Registries().GetOrCreatePoliticalParty(internal);
    std::strncpy(party->m_DisplayName, shown, sizeof party->m_DisplayName - 1);
    party->SetDescription((std::string("The ") + shown).c_str());
    if (bonus != 0) party->SetBonus(ability, bonus);
  }
  std::string Text(const char* objId) { return page->GetFieldWindow(page->GetFieldId(objId))->text; }

  qvtest::RaceScreensWorld world;
  CCustomRaceWnd* editor = nullptr;
  CSetupPoliticalPartyWnd* page = nullptr;
  ListBox* list = nullptr;
};

TEST_F(CustomPartyWndTest, AClickPicksThePartyAndWritesItAtOnce) {
  ASSERT_NE(list, nullptr);
  std::vector<std::string> names;
  for (const ListBoxItem* item = list->FirstItem(); item != nullptr; item = item->next)
    names.push_back(ListBox::ItemText(item));
  // The order is by name and the reverse of the registration order, so it cannot come from the
  // ids.
  EXPECT_EQ(names, (std::vector<std::string>{"Admirals", "Builders", "zealots"}));

  // The argument is the party id, 1 for Builders. Selecting the item and sending the list's
  // message by hand stand in for the player's click.
  list->SelectById(1, false);
  page->OnMessage(page, MWinMessage(MWIN_MSG_LIST_CHOOSE, list->id), 1, 0);
  EXPECT_EQ(g_pCustomRaceCiv->Elections().m_PoliticalParty, 1);
  EXPECT_EQ(Text("CustomPolitical_Name_Title"), "Builders");
  // Ability 6 with a bonus of 10 gives this line, with its sign and a closing newline.
  EXPECT_EQ(Text("CustomPolitical_Bonus_Values"), "Social Production: +10\n");
  // The pick has already been written to the race, so the page has nothing left to commit.
  EXPECT_FALSE(page->Modified());

  // Committing again without a pick changes nothing.
  g_pCustomRaceCiv->Elections().m_PoliticalParty = 2;
  // The page last picked party 1 while the race now holds 2; a commit that ignored the modified
  // state would put 1 back.
  editor->CommitPages();
  EXPECT_EQ(g_pCustomRaceCiv->Elections().m_PoliticalParty, 2);
}

TEST_F(CustomPartyWndTest, AnUnknownPartyLeavesTheSelectionAndTexts) {
  g_pCustomRaceCiv->Elections().m_PoliticalParty = 2;
  page->UpdateFields();
  EXPECT_EQ(Text("CustomPolitical_Name_Title"), "Admirals");
  // The ids end at 2, so 9 matches no party. Admirals was shown first to give the page a selection
  // and texts that must survive.
  g_pCustomRaceCiv->Elections().m_PoliticalParty = 9;
  page->UpdateFields();
  EXPECT_EQ(Text("CustomPolitical_Name_Title"), "Admirals");
  ASSERT_NE(list->GetSelectedItem(), nullptr);
  EXPECT_EQ(list->GetSelectedItem()->identifier, 2u);
  // The page does not replace the unknown id with the party it still shows.
  EXPECT_EQ(g_pCustomRaceCiv->Elections().m_PoliticalParty, 9);
}

TEST_F(CustomPartyWndTest, TheSummaryListsTheAbilitiesThatAreNotZero) {
  classCivilization& race = *g_pCustomRaceCiv;
  race.Abilities().ClearAbilities();
  race.Abilities().SetAbilityAdjustment(1, -10);
  race.Abilities().SetAbilityAdjustment(8, 20);
  page->UpdateFields();
  // Each ability that is not zero gets its own line with a sign, here without the percent sign
  // that the overview page adds.
  EXPECT_EQ(Text("CustomPolitical_Abilities_FText"), "Weapons: -10\nResearch: +20\n");
}

}  // namespace
