// The race editor's overview page over its shipped package and the editor
// frame: the ability lines, the starting technologies, the colony ship's
// file for the player and for an opponent, a race without a party, and
// the Edit button by race type.
#include "ui/screens/shell/custom_overview_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ship_style.h"
#include "data/ship_types.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "tests/ui/screens/shell/race_screens_world.h"
#include "ui/framework/list_box.h"
#include "ui/screens/shell/custom_race_wnd.h"

namespace {

// The fixture gives the galaxy a technology of known name and cost, then opens the race editor on
// its overview page. The tests change the custom race through its global and call UpdateFields,
// which brings the page's controls in line with the race. The page pointer is read only after the
// page has been selected.
class CustomOverviewWndTest : public ::testing::Test {
 protected:
  CustomOverviewWndTest() {
    world.world.Galaxy().Techs().GetOrCreateTech("Base");
    classTech* sails = world.world.Galaxy().Techs().GetOrCreateTech("Sails");
    sailsId = sails->m_Id;
    sails->m_DisplayName = "Solar Sails";
    sails->m_Cost = 50;
    sails->m_Resolved = 1;
    editor = CreateCustomRaceWindow(world.harness().root());
    editor->Create();
    editor->Show();
    editor->SelectPage(CCustomRaceWnd::PAGE_OVERVIEW);
    page = g_pCustomRaceOverviewWnd;
    style.SetPrefix("Tst");
  }
  // The style is a member declared after the world, so it is destroyed first. Taking it off the
  // race here keeps the race from holding a pointer to a dead style while the world goes down.
  ~CustomOverviewWndTest() override {
    if (g_pCustomRaceCiv != nullptr) g_pCustomRaceCiv->Ships().SetShipStyle(nullptr);
  }

  // A control that is missing or is not a list box gives an empty vector, the same as a list
  // without items.
  std::vector<std::string> Items(const char* objId) {
    std::vector<std::string> out;
    if (auto* list = dynamic_cast<ListBox*>(page->GetFieldWindow(page->GetFieldId(objId))))
      for (const ListBoxItem* item = list->FirstItem(); item != nullptr; item = item->next)
        out.push_back(ListBox::ItemText(item));
    return out;
  }
  // The control must exist: the result of the lookup is used without a null check.
  std::string Text(const char* objId) { return page->GetFieldWindow(page->GetFieldId(objId))->text; }

  qvtest::RaceScreensWorld world;
  CCustomRaceWnd* editor = nullptr;
  CCustomRaceOverviewWnd* page = nullptr;
  CShipStyle style;
  LONG sailsId = -1;
};

TEST_F(CustomOverviewWndTest, TheListsShowTheAbilitySumsAndTheStartingTechnologies) {
  ASSERT_NE(page, nullptr);
  classCivilization& race = *g_pCustomRaceCiv;
  race.Abilities().ClearAbilities();
  page->UpdateFields();
  EXPECT_TRUE(Items("CustomOverView_Abilities_FText").empty());

  race.Abilities().SetAbilityAdjustment(1, -10);
  race.Abilities().SetAbilityAdjustment(8, 15);
  // Clearing first leaves Sails as the one researched technology, so the list below can be
  // compared whole.
  race.Research().ClearResearch();
  race.Research().MarkTechResearched(sailsId);
  page->UpdateFields();
  // Abilities at zero get no line. Index 1 at -10 reads as Weapons and index 8 at 15 as Research,
  // with a plus sign put before the positive value.
  EXPECT_EQ(Items("CustomOverView_Abilities_FText"),
            (std::vector<std::string>{"Weapons: -10%", "Research: +15%"}));
  // The list shows the display name, not the name Sails under which the technology was created.
  EXPECT_EQ(Items("CustomOverView_Tech_FText"), std::vector<std::string>{"Solar Sails"});
}

TEST_F(CustomOverviewWndTest, TheColonyShipComesFromTheDesignOrTheStylesFirstTemplate) {
  classCivilization& race = *g_pCustomRaceCiv;
  race.Ships().SetShipStyle(&style);
  // No "ColonyShip" design in this galaxy: the style's own colony ship.
  EXPECT_EQ(CCustomRaceOverviewWnd::ColonyShipFile(race, true), "Tst_ColonyShip.shipcfg");
  page->UpdateFields();
  EXPECT_EQ(page->ModelFile(), "Tst_ColonyShip.shipcfg");

  classShipTypes frigate;
  frigate.SetModel("Frigate");
  style.SetAITemplate(0, 0, &frigate);
  // With false the model comes from the style's template at 0, 0, so Frigate takes the place of
  // ColonyShip.
  EXPECT_EQ(CCustomRaceOverviewWnd::ColonyShipFile(race, false), "Tst_Frigate.shipcfg");
  // The style outlives the local frigate, so the template entry is emptied before the frigate goes
  // out of scope.
  style.SetAITemplate(0, 0, nullptr);
  race.Ships().SetShipStyle(nullptr);
  // With no style both the prefix and the model are empty, and just the underscore and the
  // extension remain.
  EXPECT_EQ(CCustomRaceOverviewWnd::ColonyShipFile(race, false), "_.shipcfg");
}

TEST_F(CustomOverviewWndTest, NoPartyEmptiesThePartyControlsAndEditNeedsACustomRace) {
  classCivilization& race = *g_pCustomRaceCiv;
  race.Elections().m_PoliticalParty = 42;  // no such party
  page->UpdateFields();
  EXPECT_EQ(Text("CustomApperance_ShipColor_Title"), "");
  EXPECT_EQ(Text("CustomOverView_Political_FText"), "");

  const MWin* edit = page->GetFieldWindow(page->GetFieldId("CustomOverView_Description_Button"));
  ASSERT_NE(edit, nullptr);
  // The loop runs up to and including the custom type, the one value that leaves the button
  // enabled. It also leaves the race custom for the super ability check below.
  for (LONG type = 0; type <= RACE_ID_CUSTOM; ++type) {
    race.Banner().m_RaceID = type;
    page->UpdateFields();
    EXPECT_EQ(edit->disabled != 0, type != RACE_ID_CUSTOM) << type;
  }
  race.Abilities().SetSuperAbility(-1);
  page->UpdateFields();
  EXPECT_EQ(Text("CustomOverView_Special_Disctiption_Value"), "Unknown");
}

}  // namespace
