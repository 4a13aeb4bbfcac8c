// The foreign-relations screen's statistics page (its economy figures) and
// minor-races page (its home planet's scene, the display stream fixed, and
// the advisers' report from the conversation file's phrases),
// each drawn by the GL device alone on a screen of its own size.
#include <gtest/gtest.h>

#include <cstdio>
#include <pugixml.hpp>
#include <string>

#include "data/game_types.h"
#include "data/star_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "empire/phrase_database.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "graphics/display_random.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "platform/crt_rand.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/diplomacy/foreign_stats_wnd.h"
#include "ui/screens/diplomacy/minor_race_wnd.h"
#include "ui/screens/game/galaxy_map.h"

namespace foreignpagesgltest {

// Draws two pages of the foreign screen, the statistics page on its economy category and the
// minor-races page with its planet scene, and runs a screenshot script over each. Both tests fill
// the world first, then in an inner block open a GL harness, seed the randomness, register the
// graphics, build a hidden galaxy map and the page, and run the script. The map is published
// through g_pMainMap, which is cleared while the harness still holds the windows. The helpers make
// two empires known to each other, build a home system and register the resource files.
void MeetBothWays(classCivilization* a, classCivilization* b) {
  a->Relations().SetRelation(static_cast<ULONG>(b->m_PlayerID), 6);
  b->Relations().SetRelation(static_cast<ULONG>(a->m_PlayerID), 6);
}

// A yellow star at (7, 7) with the owner's colony beside it.
classPlanet* HomeSystem(qvtest::ColonyWorld& world, LONG owner, const char* name) {
  StarType* type = world.Galaxy().Techs().AddStarType("Yellow");
  type->m_Type = 0;
  // The size limit cuts a longer name to fit the fixed array and still ends it with a zero.
  std::snprintf(type->m_Texture, sizeof type->m_Texture, "%s", "Star_Yellow.png");
  std::snprintf(type->m_Halo, sizeof type->m_Halo, "%s", "Halo_Yellow.png");
  classStar* star = world.World().AddStar(7, 7);
  star->m_fSize = 0.05f;
  star->SetActive(true);
  // The colony lies one column right of the star at (7, 7); the caller makes its planet the
  // empire's capital.
  classPlanet* planet = world.AddColony(8, 7, owner, 900, 3)->GetPlanet();
  // The planet refers to its star by index, so the star has to be added before this.
  planet->m_lStarIndex = star->GetIndex();
  planet->m_fSize = 50.0f;
  planet->SetName(name);
  planet->SetActive(true);
  return planet;
}

void RegisterGraphics() {
  ResourceManagerSetBaseDirectory("gfx");
  // The patterns are registered after the base directory is set, and in both tests after the
  // harness has its device.
  for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"}) ResourceManagerRegisterFiles("gfx", pattern);
}

TEST(ForeignPagesGl, TheStatisticsPagesEconomy) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("foreign_stats_economy.txt");
  // Checked before the world is built: a script without screenshots would run through and leave no
  // picture of the page.
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::ColonyWorld world;
  qvtest::InGame game;
  world.Galaxy().Settings().SetGalaxySize(3, true);
  classCivilization* quorl = world.ai;
  world.local->Banner().m_DisplayName = "Terran Union";
  world.local->Banner().m_InterfaceColor = 0xFF3CB4E6;
  quorl->Banner().m_DisplayName = "Quorl Dominion";
  quorl->Banner().m_RaceLeader = "Ambassador Vex";
  quorl->Identity().m_Description = "A patient people of traders who remember every debt.";
  quorl->Banner().m_Logo = "Gfx\\Race\\RaceLogo01.png";
  quorl->Ethics().m_Alignment = 30;
  classCivilization* drakh = world.Empire(2);
  drakh->Banner().m_DisplayName = "Drakh Horde";
  drakh->Banner().m_Logo = "Gfx\\Race\\RaceLogo02.png";
  for (classCivilization* civ : {world.local, quorl, drakh}) civ->Banner().m_CivType = CIV_TYPE_MAJOR;
  MeetBothWays(world.local, quorl);
  MeetBothWays(world.local, drakh);
  // The capital is set before the map is populated below, so the star and planet already exist
  // when the map reads the galaxy.
  quorl->Planets().m_CapitalPlanet = HomeSystem(world, quorl->m_PlayerID, "Quorlis");
  quorl->Treasury().m_ColonyIncome = 240;
  quorl->Treasury().m_TradeIncome = 60;
  quorl->Treasury().m_OtherIncome = 25;
  // No turn is played here to add up the figures, so the total is stored by hand: 240 + 60 + 25 =
  // 325.
  quorl->Treasury().m_GrossIncome = 325;
  quorl->Treasury().m_MilitaryExpenses = 90;
  quorl->Treasury().m_SocialExpenses = 70;
  quorl->Treasury().m_ResearchExpenses = 110;
  quorl->Treasury().m_LeasePayments = 15;
  // Stored apart from its parts, which come to 90 + 70 + 110 + 15 = 285, so the picture tells a
  // stored total from a summed one.
  quorl->Treasury().m_Expenses = 300;
  const LONG ranks[] = {1, 2, 3, 1, 2, 3, 2, 1, 3};
  // The bound 9 is the length of the ranks array above; both have to change together.
  for (int i = 0; i < 9; ++i) quorl->Statistics().m_Rank[i] = ranks[i];
  // Index 1 is the slot the page selects below.
  world.Galaxy().Ratings().m_ScoreRank[1] = 2;
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 980, 640);
    // Without a GL device the test stops here, before a window is made.
    ASSERT_NE(harness.device(), nullptr);
    // A fixed seed makes whatever is drawn from the display stream the same in each run.
    g_DisplayRandom.Seed(106);
    RegisterGraphics();
    auto* map = new CGalaxyMapWnd(harness.root());
    g_pMainMap = map;
    // Hidden so that the map does not show in the page's picture; it still has to exist and be
    // populated.
    map->Hide(0);
    map->PopulateMap(&world.Galaxy());
    // Stands for the selection a screen would own; the page is given its address, not its value.
    LONG selection = 1;
    auto* page = new CForeignStatsWnd(harness.root(), &selection);
    page->SetSelectedCivilization(selection);
    page->Show();
    // Sends the message of an activated category button, so the page changes category by its own
    // handler rather than by a direct call.
    page->OnMessage(
        page, MWinMessage(MWIN_MSG_ACTIVATE, page->CategoryButton(CForeignStatsWnd::STATS_ECONOMY)), 0, 0);
    page->SetPosition(0, 0);
    harness.SetOwnerUnderTest(page);
    EXPECT_TRUE(harness.RunScript(script));
    // The map goes with the harness at the end of the block, so the global must not keep pointing
    // at it.
    g_pMainMap = nullptr;
  }
}

TEST(ForeignPagesGl, TheMinorRacesPageWithItsScene) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("minor_races_page.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::ColonyWorld world;
  qvtest::InGame game;
  world.Galaxy().Settings().SetGalaxySize(3, true);
  world.local->Banner().m_DisplayName = "Terran Union";
  world.local->Banner().m_InterfaceColor = 0xFF3CB4E6;
  world.local->Banner().m_CivType = CIV_TYPE_MAJOR;
  const struct {
    LONG slot;
    const char* name;
    const char* logo;
  } minors[] = {{13, "Drennic Tribes", "Gfx\\Race\\RaceLogo14.png"},
                {15, "Kalloth Enclave", "Gfx\\Race\\RaceLogo15.png"},
                {16, "Ushani Drifters", "Gfx\\Race\\RaceLogo16.png"}};
  // The slots skip 14, so the page has to cope with a gap between the minor races.
  for (const auto& m : minors) {
    classCivilization* civ = world.Empire(m.slot);
    civ->Banner().m_CivType = CIV_TYPE_MINOR;
    // The race number follows the slot: 13 gives 14, 15 gives 16 and 16 gives 17. The logos are
    // named in the table instead and do not follow this number.
    civ->Banner().m_RaceID = 14 + (m.slot - 13);
    civ->Banner().m_DisplayName = m.name;
    civ->Banner().m_Logo = m.logo;
    MeetBothWays(world.local, civ);
  }
  // Only the empire in slot 13 gets a leader, figures, abilities and a home; the other two stay
  // bare entries.
  classCivilization* drennic = world.Galaxy().GetCivilization(13);
  drennic->Banner().m_RaceLeader = "Chief Orro";
  drennic->Banner().m_Portrait = "Gfx\\Race\\MinorPortrait14.png";
  drennic->Treasury().m_Treasury = 840;
  drennic->Treasury().m_GrossIncome = 45;
  drennic->Treasury().m_Expenses = 30;
  drennic->Statistics().m_Population = 900;
  // Each ability gets a different value, 10, 14, 19 and 31, so a swapped pair would show in the
  // picture.
  for (int ability : {0, 4, 9, 21}) drennic->Abilities().SetRaceAbility(ability, 10 + ability);
  // Run once the race abilities are all set, so that the totals take them in.
  drennic->Abilities().RecalcAllAbilities();
  drennic->Planets().m_CapitalPlanet = HomeSystem(world, 13, "Dren");
  drennic->Ethics().m_Alignment = 50;
  world.local->Ethics().m_Alignment = 50;
  pugi::xml_document doc;
  // The path is relative, so the test has to run from the directory that holds Data.
  ASSERT_TRUE(doc.load_file("Data/English/QV2_Conversations.xml"));
  // The advisers' report takes its phrases from these topics, so they have to be loaded before the
  // page is shown.
  ASSERT_GT(LoadTopics(StandardTopics(), doc), 0);
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 980, 640);
    ASSERT_NE(harness.device(), nullptr);
    g_DisplayRandom.Seed(108);
    // The C runtime's generator is a stream apart from the display one, so it is seeded too.
    crt_srand(108);
    RegisterGraphics();
    auto* map = new CGalaxyMapWnd(harness.root());
    g_pMainMap = map;
    map->Hide(0);
    map->PopulateMap(&world.Galaxy());
    auto* page = new CMinorRaceWnd(harness.root());
    page->Show();
    page->SetPosition(0, 0);
    // Stops before the script if the page came up without its planet scene, rather than taking
    // pictures of an incomplete page.
    ASSERT_TRUE(page->IsSceneBuilt());
    harness.SetOwnerUnderTest(page);
    EXPECT_TRUE(harness.RunScript(script));
    g_pMainMap = nullptr;
  }
}

}  // namespace foreignpagesgltest
