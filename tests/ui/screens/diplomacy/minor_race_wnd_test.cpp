// The minor-races page on its own, with a parent of its own, over a small
// game with a galaxy map: which powers get a race button, previous and next
// staying among the minor slots and skipping the special powers, a race
// without a home planet, the star's place drawn from the display stream,
// the pool of rows filled by a race with every ability, and showing the page
// leaving the game state (and the rules' random stream) as it was.
#include "ui/screens/diplomacy/minor_race_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/game_types.h"
#include "data/star_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "graphics/display_random.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "platform/crt_rand.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "tests/game/colony_world.h"
#include "tests/support/log_capture.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/scene_view.h"

namespace minorracetest {

// Sets up one star, one inhabited planet and one met minor race, then creates the page alone on
// the harness root, without the foreign screen. A test changes races or relations, calls
// UpdateFields and reads the buttons, the rows, or the names of the scene's nodes. Button presses
// are sent to the page as activation messages. Two random streams matter: the display stream
// places the star, while the rules' stream must come out of a showing exactly where it was. The
// galaxy map has to exist and be filled before the page is created.
class MinorRaceTest : public ::testing::Test {
 protected:
  static constexpr LONG kRace = 13;

  MinorRaceTest() {
    g_DisplayRandom.Seed(108);
    world.local->Banner().m_CivType = CIV_TYPE_MAJOR;
    world.Galaxy().Settings().SetGalaxySize(3, true);
    StarType* type = world.Galaxy().Techs().AddStarType("Yellow");
    type->m_Type = 0;
    std::snprintf(type->m_Texture, sizeof type->m_Texture, "%s", "Star_Yellow.png");
    std::snprintf(type->m_Halo, sizeof type->m_Halo, "%s", "Halo_Yellow.png");
    classStar* star = world.World().AddStar(7, 7);
    star->m_fSize = 0.05f;
    star->SetOrbitScale(1.5f);  // a star drawn at all is at least 1 bright
    star->SetActive(true);
    race = Minor(kRace, "Drennic Tribes", 14);
    home = world.AddColony(8, 7, kRace, 900)->GetPlanet();
    // The planet finds its star through this index, so the star has to be added first.
    home->m_lStarIndex = star->GetIndex();
    home->m_fSize = 40.0f;
    home->SetName("Dren");
    home->SetActive(true);
    race->Planets().m_CapitalPlanet = home;
    map = new CGalaxyMapWnd(nullptr);
    // The map is reached through a global, which is set by hand here and must be cleared again in
    // the destructor.
    g_pMainMap = map;
    map->PopulateMap(&world.Galaxy());
    page = new CMinorRaceWnd(harness.root());
    page->Create();
    // Taken before a race has been shown, so it is the baseline for a view with no planet in it.
    emptyScene = SceneNodes();  // the star box behind every scene
  }
  // The harness deletes the page with the rest of the window tree.
  ~MinorRaceTest() override {
    // The destructor body runs before the members are destroyed, so the map goes while the page
    // still exists, and the global is null by the time the harness takes the page down.
    delete map;
    g_pMainMap = nullptr;
  }

  // A minor power in the slot, met both ways unless told otherwise.
  classCivilization* Minor(LONG slot, const char* name, LONG raceType, bool met = true) {
    classCivilization* civ = world.Empire(slot);
    civ->Banner().m_CivType = CIV_TYPE_MINOR;
    civ->Banner().m_RaceID = raceType;
    civ->Banner().m_DisplayName = name;
    // Meeting is stored separately on each side. With met false neither side is set, and a test
    // can then fill in just one direction.
    if (met) {
      civ->Relations().SetRelation(0, 5);
      world.local->Relations().SetRelation(static_cast<ULONG>(slot), 5);
    }
    return civ;
  }
  // Buttons are filled from the front without gaps, so the first negative slot ends the list.
  std::vector<LONG> ButtonSlots() const {
    std::vector<LONG> slots;
    for (int k = 0; k < CMinorRaceWnd::kRaceButtons && page->RaceButtonSlot(k) >= 0; ++k)
      slots.push_back(page->RaceButtonSlot(k));
    return slots;
  }
  // Gives the names of the root's direct children only, in order; a nameless node becomes an empty
  // string so that two lists can still be compared one for one.
  std::vector<std::string> SceneNodes() const {
    std::vector<std::string> names;
    ISceneNode* root = page->SceneView()->GetScene()->GetRoot();
    for (int i = 0; i < root->GetChildCount(); ++i) {
      const char* name = root->GetChild(i)->GetName();
      names.emplace_back(name != nullptr ? name : "");
    }
    return names;
  }
  // Sends the page the message that a click on the field would cause, so no mouse position or
  // layout is involved.
  void Press(WORD field) { page->OnMessage(page, MWinMessage(MWIN_MSG_ACTIVATE, field), 0, 0); }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;  // after the world: the page goes first
  qvtest::InGame game;
  classCivilization* race = nullptr;
  classPlanet* home = nullptr;
  CGalaxyMapWnd* map = nullptr;
  CMinorRaceWnd* page = nullptr;
  std::vector<std::string> emptyScene;
};

TEST_F(MinorRaceTest, RaceButtonsListTheMetPowersButMajorsPiratesAndTheHiddenRace) {
  world.ai->Banner().m_CivType = CIV_TYPE_MAJOR;
  world.ai->Relations().SetRelation(0, 5);
  Minor(14, "Kalloth Enclave", 15, false);  // not met
  Minor(15, "Raiders", 40)->Banner().m_CivType = CIV_TYPE_SPECIAL;
  Minor(16, "Hidden Ones", 23);
  Minor(17, "Fallen", 16)->Banner().m_Eliminated = 1;
  Minor(18, "Ushani Drifters", 16);
  Minor(19, "Rebels", 41)->Banner().m_CivType = CIV_TYPE_REBELS;
  page->UpdateFields();
  // Slot 1 is a major, 14 is not met, 15 is of the special type, 16 has race id 23 and 17 is
  // eliminated. That leaves 13, 18 and 19; rebels are listed like minors.
  EXPECT_EQ(ButtonSlots(), (std::vector<LONG>{kRace, 18, 19}));
  EXPECT_EQ(page->GetShownRace(), kRace);
  // With nothing chosen yet, the page selects the first button's race.
  EXPECT_TRUE(page->IsFieldChecked(page->RaceButton(0)));
  // Three races use buttons 0 to 2, so button 3 is the first spare one and must be hidden.
  EXPECT_TRUE(page->GetFieldWindow(page->RaceButton(3))->IsHidden());
  EXPECT_STREQ(page->GetFieldText(page->Field("Foreign_Minor_Name_Title")), "Drennic Tribes");

  Press(page->RaceButton(1));
  EXPECT_EQ(page->GetShownRace(), 18);
  EXPECT_STREQ(page->GetFieldText(page->Field("Foreign_Minor_Name_Title")), "Ushani Drifters");
}

// Slots 20, 22 and 27 are met minors by type and are left out for their race ids 26, 29 and 30
// alone. The player's own side of the relation decides for slot 29, which met the player but was
// not met in return. The major in slot 1 is met both ways and still not visited. The round is
// therefore 13, 24, 35.
TEST_F(MinorRaceTest, PreviousAndNextStayAmongTheMinorSlotsAndSkipTheSpecialPowers) {
  world.ai->Banner().m_CivType = CIV_TYPE_MAJOR;
  world.ai->Relations().SetRelation(0, 5);
  world.local->Relations().SetRelation(1, 5);
  Minor(20, "Pirates", 26);
  Minor(22, "Monsters", 29);
  Minor(24, "Ushani Drifters", 16);
  Minor(27, "Wardens", 30);
  Minor(29, "Kalloth Enclave", 15, false);  // they met us, we never met them
  world.Empire(29)->Relations().SetRelation(0, 5);
  Minor(35, "Edge Folk", 17);
  page->UpdateFields();
  ASSERT_EQ(page->GetShownRace(), kRace);

  const struct {
    bool next;
    LONG shown;
  } steps[] = {{true, 24}, {true, 35}, {true, kRace}, {false, 35}, {false, 24}, {false, kRace}, {false, 35}};
  for (const auto& step : steps) {
    Press(page->Field(step.next ? "Foreign_Minor_Race_Next" : "Foreign_Minor_Race_Prev"));
    EXPECT_EQ(page->GetShownRace(), step.shown) << (step.next ? "next" : "previous");
  }
}

TEST_F(MinorRaceTest, ARaceWithoutAHomePlanetShowsItsFiguresAndAnEmptyView) {
  // Has to stand before UpdateFields, since the warning is logged while the page looks for the
  // planet.
  qvtest::LogCapture log;
  race->Planets().m_CapitalPlanet = nullptr;
  race->Statistics().m_Population = 900;
  race->Treasury().m_Treasury = 1500;
  page->UpdateFields();
  EXPECT_FALSE(page->IsSceneBuilt());
  const std::vector<std::string> nodes = SceneNodes();
  EXPECT_EQ(std::count(nodes.begin(), nodes.end(), "Dren"), 0);
  // The whole list is compared, so a star left behind without its planet would fail as well.
  EXPECT_EQ(nodes, emptyScene);
  EXPECT_TRUE(log.Contains("Warning: Minor Race does not have a home planet.")) << log.Text();
  // The figures don't depend on the planet, so at least the fixed rows must be there; the check
  // also guards the index below.
  ASSERT_GE(page->List()->rows.size(), static_cast<size_t>(CMinorRaceWnd::kFigureRows));
  const auto* treasury = static_cast<const CMinorRaceEntryWnd*>(page->List()->rows[1]);
  EXPECT_STREQ(treasury->Title(), "Treasury");
  EXPECT_STREQ(treasury->Value(), "1500 BC");

  // The page stays usable: the race gets its planet back and shows it.
  race->Planets().m_CapitalPlanet = home;
  page->UpdateFields();
  EXPECT_TRUE(page->IsSceneBuilt());
}

TEST_F(MinorRaceTest, TheStarStandsOnOneOfTwoSidesDrawnFromTheDisplayStream) {
  bool left = false, right = false;
  crt_srand(7);
  // The first draw after seeding with 7. The loop seeds with 7 before each update, so a single
  // draw taken by the page would make the next value differ from this one.
  const int ruleDraw = crt_rand();
  for (unsigned seed = 1; seed <= 24; ++seed) {
    // Each pass gives the display stream a new seed; 24 of them are enough for both sides to turn
    // up.
    g_DisplayRandom.Seed(seed);
    crt_srand(7);
    page->UpdateFields();
    EXPECT_EQ(crt_rand(), ruleDraw) << "the rules' stream moved";
    ASSERT_TRUE(page->IsSceneBuilt());
    const float x = page->LastStarX();
    // The two bands don't touch: one is 2.5 either side of -10, the other 10 either side of 40.
    const bool near = x >= -12.5f && x <= -7.5f;
    const bool far = x >= 30.0f && x <= 50.0f;
    EXPECT_TRUE(near || far) << "seed " << seed << ": x " << x;
    left = left || near;
    right = right || far;
  }
  EXPECT_TRUE(left && right);
  const std::vector<std::string> nodes = SceneNodes();
  EXPECT_NE(std::find(nodes.begin(), nodes.end(), "Dren"), nodes.end());
  // The view may scale its own model, but the planet's size in the game must stay as the fixture
  // set it.
  EXPECT_FLOAT_EQ(home->m_fSize, 40.0f);
}

TEST_F(MinorRaceTest, ARaceWithEveryAbilityFillsThePoolExactly) {
  for (int i = 0; i < NUM_ABILITIES; ++i) race->Abilities().SetRaceAbility(i, 5);
  // The abilities are recalculated after the race's values are set, so the page reads totals that
  // include the 5.
  race->Abilities().RecalcAllAbilities();
  page->UpdateFields();
  EXPECT_EQ(page->List()->rows.size(), static_cast<size_t>(CMinorRaceWnd::kPoolRows));
  // The count alone would not show which rows were filled; the last title and its 5% prove that
  // the list reaches its final ability.
  const auto* last = static_cast<const CMinorRaceEntryWnd*>(page->List()->rows.back());
  EXPECT_STREQ(last->Title(), "Radioactive World Colonies:");
  EXPECT_STREQ(last->Value(), "5%");
}

TEST_F(MinorRaceTest, ShowingThePageLeavesTheGameStateAsItWas) {
  crt_srand(11);
  const int ruleDraw = crt_rand();
  // Seeding again rewinds the stream to just before ruleDraw, so the draw at the end must repeat
  // it.
  crt_srand(11);
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  page->Refresh();
  page->UpdateFields();
  Press(page->Field("Foreign_Minor_Race_Next"));
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
  EXPECT_EQ(crt_rand(), ruleDraw);
}

}  // namespace minorracetest
