// The object side panel over the game model's small galaxy: the texts of a
// star, a planet that the local empire can or cannot settle, the resource
// description's line breaks; renaming only a star; a second object frees
// the first one's model; and showing every kind changes no game state.
#include "ui/screens/game/context_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "data/tech.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene_node.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/property_page.h"

namespace {

// Members are built in the order declared and destroyed in reverse: the string table and other
// installs come first, then the world, then the windows, so the harness and its windows go before
// the world whose objects they show. Keep that order when adding members. The star is the one that
// Orbit fills.
class ContextPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pPopupManager = &popups;
    world.local->Banner().m_Name = "Ardent";
    star = world.World().AddStar(10, 10);
    star->SetName("Vesta");
    star->SetActive(true);
    panel = new CContextWnd(harness.root());
  }
  void TearDown() override {
    // The map is made without a parent window, so no window tree deletes it and the fixture has
    // to. Only the test that draws models makes one; elsewhere the pointer stays null.
    if (map != nullptr) delete map;
    // The queue is a member of the fixture, so the global pointer to it must be cleared before the
    // fixture is destroyed.
    popups.Clear(0);
    g_pPopupManager = nullptr;
  }
  // A planet of the star in the orbit slot, settled (slot flag set) or not.
  classPlanet* Orbit(LONG slot, LONG owner, LONG habitability) {
    classPlanet* planet = world.World().AddPlanet(10 + slot, 11, owner);
    planet->m_lStarIndex = star->GetIndex();
    planet->SetActive(true);
    planet->SetPlanetClass(3);
    planet->m_lHabitability = habitability;
    planet->SetName(("World " + std::to_string(slot)).c_str());
    // The star and planet refer to each other by index, and both directions are set by hand here.
    // A second planet in the same slot overwrites the star's entry, while the earlier planet still
    // points at the star.
    star->m_PlanetIndices[slot] = planet->GetIndex();
    // Owner 0 gives flag 1; owner -1, meaning nobody, gives flag -1.
    star->m_SlotFlags[slot] = owner >= 0 ? 1 : -1;
    return planet;
  }
  // Expected labels come from the same string table as the panel's, so these tests pin the layout
  // and the numbers rather than the wording.
  std::string Text(const char* entry) { return g_pStringTable->GetString("ContextWnd", entry); }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  CPopupManager popups;
  classStar* star = nullptr;
  CContextWnd* panel = nullptr;
  CGalaxyMapWnd* map = nullptr;
};

TEST_F(ContextPanelTest, AStarCountsItsPlanetsAndNamesEachOwnerOfItsPlanets) {
  Orbit(0, 0, 1);
  Orbit(1, 0, 1);
  ASSERT_EQ(panel->SetObject(star), 1);
  EXPECT_EQ(panel->TitleText(), "Vesta");
  // Both planets have owner 0 and habitability 1, so the first three counts are all 2. Owners are
  // listed once per planet and not merged, hence the name twice. With no asteroid field the last
  // line still appears, as its label, a space and an empty list.
  const std::string expected = "2 " + Text("PlanetsInSystem") + "\n2 " + Text("HabitablePlanets") + "\n2 " +
                               Text("ColonizedPlanets") + "\n0 " + Text("AsteroidFields") + "\n" +
                               Text("PlanetOwners") + " Ardent, Ardent\n" + Text("AsteroidFieldOwners") + " \n";
  EXPECT_EQ(panel->BodyText(), expected);
  EXPECT_TRUE(panel->IsRenameShown());
  EXPECT_EQ(panel->GetObject(), star);
}

TEST_F(ContextPanelTest, APlanetSaysWhetherTheLocalEmpireCanSettleIt) {
  classTech* aquatic = world.Galaxy().Techs().GetOrCreateTech("AquaticWorldColonization");
  aquatic->m_DisplayName = "Deep Habitats";
  // The technology is created before the special ids are cached, so that the cache can pick it up.
  // Habitability 3 depends on it; the one that habitability 4 would need is left uncreated on
  // purpose.
  world.Galaxy().Techs().CacheSpecialTechIds();
  struct Case {
    const char* what;
    LONG habitability;
    std::string after;  // what follows "Habitability: "
  };
  const std::string needs = "Requires Deep Habitats";
  const Case cases[] = {
      {"a kind anyone settles", 1, Text("Habitable") + "\n" + Text("Habitability1")},
      {"a kind without technology", 0, Text("Uninhabitable") + "\n"},
      {"a kind whose technology exists", 3, Text("Uninhabitable") + "\n" + needs},
      {"a kind whose technology does not", 4, Text("Uninhabitable") + "\n" + Text("Uninhabitable")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case adds a new planet to slot 2, and the star keeps the index of the latest. The name
    // is made from the slot, so the title is "World 2" every time.
    classPlanet* planet = Orbit(2, -1, c.habitability);
    panel->SetObject(planet);
    EXPECT_EQ(panel->TitleText(), "World 2");
    EXPECT_EQ(panel->BodyText(), Text("PlanetClass") + " 3\n" + Text("Habitability") + " " + c.after);
    EXPECT_FALSE(panel->IsRenameShown());
  }
}

TEST_F(ContextPanelTest, ABackslashNInAResourceDescriptionIsALineBreak) {
  // In the first string of each pair the source's double backslash is a single character followed
  // by an n, two characters that become one line break. Two such pairs in a row give two breaks, a
  // backslash at the end with no n after it stays, and empty text stays empty.
  const std::pair<std::string, std::string> cases[] = {
      {"Rich\\nand rare", "Rich\nand rare"}, {"\\n\\n", "\n\n"}, {"ends with \\", "ends with \\"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(ExpandLineBreaks(c.first), c.second) << c.first;
}

// The title of any other object asks nothing: the star field is null.
TEST_F(ContextPanelTest, OnlyAStarsTitleAsksForANewName) {
  classPlanet* planet = Orbit(0, -1, 1);
  panel->SetObject(planet);
  // The message combines the static-click code with the title's field id and goes straight to the
  // panel, so no mouse position or visible window is needed.
  const DWORD titleClick = MWinMessage(MWIN_MSG_STATIC_CLICK, panel->GetFieldId("Context_Name_Title"));
  panel->OnMessage(panel, titleClick, 0, 0);
  EXPECT_EQ(popups.QueuedCount(), 0u);
  panel->SetObject(star);
  panel->OnMessage(panel, titleClick, 0, 0);
  // The same message that queued nothing for the planet now queues one request, so the kind of
  // object shown makes the difference.
  EXPECT_EQ(popups.QueuedCount(), 1u);
}

TEST_F(ContextPanelTest, ASecondObjectFreesTheFirstModelAndNoKindChangesTheGame) {
  ResourceManagerSetBaseDirectory("gfx");
  ResourceManagerRegisterFiles("gfx", "*.png");
  world.Galaxy().Settings().SetGalaxySize(3, true);
  classPlanet* first = Orbit(0, -1, 1);
  classPlanet* second = Orbit(1, -1, 1);
  first->m_fSize = 50.0f;
  second->m_fSize = 50.0f;
  auto* anomaly = new classAnomaly();
  world.World().Place(anomaly, 12, 12);
  world.Galaxy().Objects().SetAnomaly(0, anomaly);
  auto* field = new CAsteroidField();
  world.World().Place(field, 13, 12);
  field->SetStarIndex(star->GetIndex());
  world.Galaxy().Objects().SetAsteroidField(0, field);
  // The map is drawn first, as in a game: the panel's models are its own.
  map = new CGalaxyMapWnd(nullptr);
  g_pMainMap = map;
  map->PopulateMap(&world.Galaxy());
  // The hash is taken after the objects are placed and the map is populated, so a difference at
  // the end can only come from what the panel did.
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();

  panel->SetObject(first);
  ASSERT_NE(panel->GetModelView(), nullptr);
  ISceneNode* model = panel->GetModelView() != nullptr ? panel->GetModelView()->GetModel() : nullptr;
  ASSERT_NE(model, nullptr) << "the map makes the planet's graphic";
  panel->SetObject(second);
  // Release returns the references still left. Zero means that the test held the last one, so the
  // panel had already dropped its own when it took the second planet; a higher count would mean
  // that the old model is still held somewhere.
  EXPECT_EQ(model->Release(), 0u) << "the second object's model replaced it";
  // The casts give the braced list a single element type, which the loop needs to deduce it. The
  // first planet comes last, so it is shown again after its earlier model was freed.
  for (QVObject* object : {static_cast<QVObject*>(star), static_cast<QVObject*>(anomaly),
                           static_cast<QVObject*>(field), static_cast<QVObject*>(first)}) {
    panel->SetObject(object);
    EXPECT_EQ(panel->GetObject(), object);
  }
  panel->SetObject(nullptr);
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
  // The global is cleared before TearDown deletes the map, so it never points at a deleted window.
  g_pMainMap = nullptr;
}

}  // namespace

namespace {

TEST(PropertyPage, PagesJoinHiddenAtTheCornerAndOneShowsAtATime) {
  qvtest::WindowHarness harness;
  auto* pages = new CPropertyPageWnd(harness.root());
  auto* elsewhere = new MWin(harness.root());
  auto* first = new MWin(elsewhere);
  first->SetPosition(30, 40);
  auto* second = new MWin(pages);
  // A null page is refused with -1 and takes no index: the next page added still gets 0.
  EXPECT_EQ(pages->AddPage(nullptr), -1);
  EXPECT_EQ(pages->AddPage(first), 0);
  EXPECT_EQ(pages->AddPage(second), 1);
  // The first page began under another window at (30, 40). Adding it moves it out of the old
  // parent, which is left with no children, sets it at (0, 0) and hides it until it is chosen.
  EXPECT_EQ(first->parent, pages);
  EXPECT_EQ(elsewhere->ChildCount(), 0);
  EXPECT_EQ(first->x, 0);
  EXPECT_EQ(first->y, 0);
  EXPECT_TRUE((first->flags & MWF_HIDDEN) != 0);
  pages->SetPage(first);
  // Choosing the second page must also hide the first, which the call before had shown.
  pages->SetPage(second);
  EXPECT_TRUE((first->flags & MWF_HIDDEN) != 0);
  EXPECT_FALSE((second->flags & MWF_HIDDEN) != 0);
  EXPECT_EQ(pages->GetPage(), second);
}

}  // namespace
