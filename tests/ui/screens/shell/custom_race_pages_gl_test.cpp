// The race editor's abilities, technologies and political party pages on the
// GL device at 1024 x 768, inside the editor frame as the player finds them.
// Abilities: the shipped ability table, three abilities bought (one of them
// a cheap weakness that gives points back), economics picked in the list
// with its options in view and the ticked one, the points left beside them.
// Technologies: a small table of the test's own over every category, three
// technologies bought, the rest listed as available (the dear one and the
// one whose requirement is missing are not), the last one bought described,
// and the points left. Party: three parties of the test's own, the chosen
// one marked in the list and described.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/ability_options.h"
#include "data/political_party.h"
#include "data/tech.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_messages.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/game_setup.h"
#include "scene3d/resource_manager.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/shell/race_screens_world.h"
#include "ui/framework/list_box.h"
#include "ui/screens/research/research_wnd.h"
#include "ui/screens/research/tech_category_colours.h"
#include "ui/screens/shell/custom_abilities_wnd.h"
#include "ui/screens/shell/custom_party_wnd.h"
#include "ui/screens/shell/custom_race_wnd.h"
#include "ui/screens/shell/custom_tech_wnd.h"

namespace {

// The GL harness, the resource manager over the generated art and the
// editor frame on the page asked for.
class RacePageOnGl {
 public:
  explicit RacePageOnGl(int page) : harness(qvtest::WindowHarness::Device::Gl, 1024, 768) {
    if (harness.device() == nullptr) return;
    ready = InitializeGlobalResourceManager() == S_OK;
    ResourceManagerSetBaseDirectory("gfx");
    ResourceManagerRegisterFiles("gfx", "*.png");
    editor = CreateCustomRaceWindow(harness.root());
    editor->Create();
    editor->Show();
    editor->SelectPage(page);
  }
  ~RacePageOnGl() {
    harness.root()->DeleteChildren();
    if (ready) DestroyGlobalResourceManager();
  }
  RacePageOnGl(const RacePageOnGl&) = delete;
  RacePageOnGl& operator=(const RacePageOnGl&) = delete;

  qvtest::WindowHarness harness;
  bool ready = false;
  CCustomRaceWnd* editor = nullptr;
};

TEST(CustomRacePagesGl, AbilitiesWithThreeBoughtAndThePointsLeft) {
  const std::string script = qvtest::WindowHarness::InputScript("custom_race_abilities.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::RaceScreensWorld world(false);
  std::string checksum;
  LoadAbilityBonuses("Data/English/", "Data/English/", false, "", checksum, false);
  ASSERT_NE(GetAbilityBonusOption(0), nullptr);
  g_GameSetup.AbilityPointsLeft = g_GameSetup.AbilityPointsSpent = 0;
  {
    RacePageOnGl screen(CCustomRaceWnd::PAGE_ABILITIES);
    ASSERT_TRUE(screen.ready);
    CSetupAbilitiesWnd* page = g_pSetupAbilitiesWnd;
    ASSERT_NE(page, nullptr);
    // Ability, option: economics "Great" (4), weapons "Strong" (2) and
    // defense "Weak" (-2) leave 6 of the 10 points.
    const struct {
      int ability, option;
    } bought[] = {{1, 2}, {2, 0}, {0, 3}};
    for (const auto& b : bought) {
      page->ShowAbility(b.ability);
      CAbilityOptionEntry* entry = page->GetEntry(b.ability, b.option);
      ASSERT_NE(entry, nullptr) << b.ability;
      screen.harness.Frame(16);
      ASSERT_TRUE(screen.harness.ClickMiddle(
          entry->GetFieldWindow(entry->GetFieldId("CustomAbilitie_Entry_Checkbox"))));
      EXPECT_TRUE(entry->IsChecked()) << b.ability;
    }
    // Economics picked in the list, as a click there does it.
    auto* abilities =
        dynamic_cast<ListBox*>(page->GetFieldWindow(page->GetFieldId("CustomAbilitie_Avalible_Listbox")));
    ASSERT_NE(abilities, nullptr);
    ASSERT_EQ(abilities->SelectById(0, true), 0);
    EXPECT_TRUE(world.Messages().empty());
    EXPECT_EQ(g_GameSetup.AbilityPointsLeft, 6);
    EXPECT_STREQ(page->GetFieldText(page->GetFieldId("CustomAbilitie_Points_Value")), "6");
    screen.harness.SetOwnerUnderTest(screen.editor);
    EXPECT_TRUE(screen.harness.RunScript(script));
  }
  FreeAbilityBonuses();
}

TEST(CustomRacePagesGl, TechnologiesWithThreeBoughtAndThePointsLeft) {
  const std::string script = qvtest::WindowHarness::InputScript("custom_race_technologies.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::RaceScreensWorld world(false);
  ResetTechCategoryColours();
  auto tech = [&world](const char* id, const char* name, const char* kind, DWORD cost,
                       std::vector<LONG> requirements = {}) {
    classTech* t = world.world.Galaxy().Techs().GetOrCreateTech(id);
    t->m_Cost = cost;
    t->m_DisplayName = name;
    t->m_KindTag = kind;
    t->m_Description = std::string("Research into ") + name + " opens new ways for the empire.";
    for (size_t i = 0; i < requirements.size(); ++i) t->m_Requirements[i] = requirements[i];
    t->m_Resolved = 1;
    return t->m_Id;
  };
  tech("Base", "Basics", "Industry", 0);
  const LONG lasers = tech("Lasers", "Laser Cannons", "Weapons", 40);
  const LONG drives = tech("Drives", "Ion Drives", "Propulsion", 50);
  tech("Shields", "Deflector Shields", "Defenses", 60);
  const LONG farms = tech("Farms", "Hydroponic Farms", "Biology", 30);
  tech("Factories", "Robotic Factories", "Industry", 70);
  tech("Language", "Xenolinguistics", "Culture", 20);
  tech("Holo", "Holovision", "Entertainment", 40);
  tech("Networks", "Neural Networks", "Science", 80);
  tech("Beams", "Fusion Beams", "Weapons", 60, {lasers});
  tech("Plating", "Neutronium Plating", "Defenses", 30, {tech("Alloys", "Dense Alloys", "Industry", 90)});
  tech("Gates", "Hyperspace Gates", "Propulsion", 250);
  g_GameSetup.TechPointsLeft = g_GameSetup.TechPointsSpent = 0;
  {
    RacePageOnGl screen(CCustomRaceWnd::PAGE_TECHNOLOGIES);
    ASSERT_TRUE(screen.ready);
    CSetupTechnologiesWnd* page = g_pSetupTechnologiesWnd;
    ASSERT_NE(page, nullptr);
    for (LONG index : {lasers, farms, drives}) {
      screen.harness.Frame(16);
      ASSERT_TRUE(screen.harness.ClickMiddle(page->GetTechnologyRow(index, false)));
      ASSERT_TRUE(screen.harness.ClickMiddle(page->GetFieldWindow(page->GetFieldId("CustomTech_Add_Button"))));
    }
    EXPECT_TRUE(world.Messages().empty());
    EXPECT_EQ(page->Chosen(), (std::vector<LONG>{lasers, farms, drives}));
    EXPECT_EQ(g_GameSetup.TechPointsLeft, 80);
    EXPECT_STREQ(page->GetFieldText(page->GetFieldId("CustomTech_Points_Value")), "80");
    screen.harness.SetOwnerUnderTest(screen.editor);
    EXPECT_TRUE(screen.harness.RunScript(script));
  }
  ResetTechCategoryColours();
}

TEST(CustomRacePagesGl, PoliticalPartyWithTheChosenPartyMarked) {
  const std::string script = qvtest::WindowHarness::InputScript("custom_race_party.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::RaceScreensWorld world(false);
  const struct {
    const char* name;
    int ability;
    LONG bonus;
  } parties[] = {{"Wardens", 0, 0}, {"Builders", 6, 10}, {"Admirals", 1, -5}};
  for (const auto& p : parties) {
    classPoliticalPartyType* party = world.world.Galaxy().Registries().GetOrCreatePoliticalParty(p.name);
    std::strncpy(party->m_DisplayName, p.name, sizeof party->m_DisplayName - 1);
    party->SetDescription((std::string("The ") + p.name + " hold the senate's middle benches.").c_str());
    if (p.bonus != 0) party->SetBonus(p.ability, p.bonus);
  }
  {
    RacePageOnGl screen(CCustomRaceWnd::PAGE_POLITICAL);
    ASSERT_TRUE(screen.ready);
    ASSERT_NE(g_pCustomRaceCiv, nullptr);
    ASSERT_NE(g_pSetupPoliticalPartyWnd, nullptr);
    g_pCustomRaceCiv->Elections().m_PoliticalParty = 1;  // the builders
    g_pSetupPoliticalPartyWnd->UpdateFields();
    screen.harness.SetOwnerUnderTest(screen.editor);
    EXPECT_TRUE(screen.harness.RunScript(script));
  }
}

}  // namespace
