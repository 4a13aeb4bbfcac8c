// The achievement window from its shipped package over a small game, on the
// recording device: popup kind 38 from the screens' display (the builder is
// the planet's owner), the texts by the improvement's type, the scene of
// the planet beside its star, Done and the next achievement building it
// again, and that none of it touches the game: the planet's and the star's
// sizes, the rules' next random draw and the saved game stay as they were.
#include "ui/screens/game/achievement_wnd.h"

#include <gtest/gtest.h>

#include <string>

#include "data/planet_improvement.h"
#include "data/star_types.h"
#include "empire/civilization_banner.h"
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
#include "tests/game/save_bytes.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/scene_view.h"
#include "ui/screens/game/screens_display.h"

namespace {

class AchievementWndTest : public ::testing::Test {
 protected:
  AchievementWndTest() {
    g_pPopupManager = &manager;
    g_DisplayRandom.Seed(38);
    world.Galaxy().Settings().SetGalaxySize(3, true);
    world.ai->Banner().m_DisplayName = "Quorl Collective";
    StarType* type = world.Galaxy().Techs().AddStarType("Yellow");
    type->m_Type = 0;
    std::snprintf(type->m_Texture, sizeof type->m_Texture, "%s", "Star_Yellow.png");
    std::snprintf(type->m_Halo, sizeof type->m_Halo, "%s", "Halo_Yellow.png");
    star = world.World().AddStar(7, 7);
    star->m_fSize = 0.05f;
    star->SetActive(true);
    planet = world.AddColony(8, 7, 1, 900)->GetPlanet();
    planet->m_lStarIndex = star->GetIndex();
    planet->m_fSize = 40.0f;
    planet->SetName("Vell");
    planet->SetActive(true);
    map = new CGalaxyMapWnd(nullptr);
    g_pMainMap = map;
    map->PopulateMap(&world.Galaxy());
    window = CreateAchievementWindow(harness.root());
  }
  ~AchievementWndTest() override {
    delete map;
    g_pMainMap = nullptr;
    g_pPopupManager = nullptr;
  }

  // The improvement built on the planet, told as the game model tells it.
  void Built(const char* name) {
    IPlanetImprovement* improvement = world.Make(name);
    display.ShowImprovementBuilt(planet, improvement);
    improvement->Release();  // the record holds its own
    manager.Update();
  }
  std::string Shown(const char* objId) const {
    const char* text = window->GetFieldText(window->Field(objId));
    return text != nullptr ? text : "";
  }
  // The names of the nodes under the scene's root.
  std::vector<std::string> SceneNodes() const {
    std::vector<std::string> names;
    ISceneNode* root = window->GetSceneView()->GetScene()->GetRoot();
    for (int i = 0; i < root->GetChildCount(); ++i) {
      const char* name = root->GetChild(i)->GetName();
      names.emplace_back(name != nullptr ? name : "");
    }
    return names;
  }
  bool InScene(const std::string& name) const {
    for (const std::string& node : SceneNodes())
      if (node == name) return true;
    return false;
  }
  void PressDone() {
    window->OnMessage(window, MWinMessage(MWIN_MSG_ACTIVATE, window->Field("Achievement_Done_Button")), 0, 0);
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  CPopupManager manager;
  CScreensDisplay display;
  qvtest::WindowHarness harness;  // after the world: the window goes first
  classStar* star = nullptr;
  classPlanet* planet = nullptr;
  CGalaxyMapWnd* map = nullptr;
  CAchievementWnd* window = nullptr;
};

TEST_F(AchievementWndTest, TheTextsFollowTheImprovementsType) {
  struct Case {
    const char* improvement;
    const char* title;
    const char* text;
  } const cases[] = {
      {"Beacon", "Wonder of the Galaxy", "The Quorl Collective have built the %s. No other empire can build the %s now."},
      {"Spices", "New Trade Good", "The Quorl Collective now produce Fire Spices for the markets of the galaxy."},
      // Another type names no builder: only the headline, the picture and
      // the scene.
      {"Farm", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.improvement);
    Built(c.improvement);
    ASSERT_FALSE(window->IsHidden());
    ASSERT_NE(window->GetRecord(), nullptr);
    EXPECT_EQ(window->GetRecord()->m_lBuilderSlot, 1) << "the planet's owner built it";
    EXPECT_EQ(Shown("Achievement_Title"), c.title);
    std::string text = c.text;
    if (text.find("%s") != std::string::npos) {
      // The wonder's own name, twice.
      IPlanetImprovement* made = world.Make(c.improvement);
      const std::string name = made->GetNameText();
      made->Release();
      for (std::size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s"))
        text.replace(at, 2, name);
    }
    EXPECT_EQ(Shown("Achievement_FText"), text);
    EXPECT_EQ(Shown("Achievement_Headline_Title"), "Breaking news from Vell");
    EXPECT_TRUE(window->IsSceneBuilt());
    EXPECT_TRUE(InScene("Vell"));
    PressDone();
    EXPECT_TRUE(window->IsHidden());
    manager.Update();  // the hidden window's request goes
  }
}

TEST_F(AchievementWndTest, DoneClearsTheSceneAndTheNextAchievementBuildsItAgainTouchingNoGameState) {
  const float planetSize = planet->m_fSize;
  const float starSize = star->m_fSize;
  const std::string before = qvtest::SaveBytes(world.Galaxy());
  plat::crt_srand(95);
  const int nextDraw = plat::crt_rand();
  plat::crt_srand(95);

  Built("Beacon");
  ASSERT_TRUE(window->IsSceneBuilt());
  // The star's side: 30 to 50 units one way or 7.5 to 12.5 the other.
  const float firstStar = window->StarX();
  EXPECT_TRUE((firstStar >= 30.0f && firstStar <= 50.0f) || (firstStar >= -12.5f && firstStar <= -7.5f)) << firstStar;
  const float firstTurn = window->PlanetTurn();
  EXPECT_EQ(SceneNodes().size(), 3u) << "the star field, the star and the planet";
  PressDone();
  EXPECT_FALSE(window->IsSceneBuilt());
  EXPECT_FALSE(InScene("Vell"));
  manager.Update();

  Built("Spices");
  EXPECT_TRUE(window->IsSceneBuilt());
  EXPECT_TRUE(InScene("Vell"));
  EXPECT_NE(window->PlanetTurn(), firstTurn) << "a new turn from the display stream";
  PressDone();
  manager.Update();

  // Drawn at the scene's sizes without writing them onto the planet or the
  // star; the rules' stream and the saved game as they were.
  EXPECT_EQ(planet->m_fSize, planetSize);
  EXPECT_EQ(star->m_fSize, starSize);
  EXPECT_EQ(plat::crt_rand(), nextDraw);
  EXPECT_EQ(qvtest::SaveBytes(world.Galaxy()), before);
}

}  // namespace
