// The random event window on the GL device, alone at 1024 x 768: an event
// of the bundled data about a planet of the fixture, with the event's
// picture in the movie window, the planet's model, the owner's logo, the
// title with the date, the description and the three choices with their
// amounts; the evil choice checked, so Done is enabled.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/random_event_type.h"
#include "data/star_types.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "graphics/display_random.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "platform/crt_rand.h"
#include "scene3d/resource_manager.h"
#include "tests/game/test_ships.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/game/stand_in_movie.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/texture_painter.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/headline_wnd.h"
#include "ui/screens/game/random_event_wnd.h"

namespace {

// The movie window lives in the program above the screens: here its
// stand-in shows the event's still picture the way it does for a name that
// has no movie.
int ShowStillPicture(MWin* control, const char* path) {
  const char* file = ResourceManagerFindFile(path);
  if (file == nullptr) return 1;
  IDirect3DDevice9* device = GetAppHooks()->GetDevice();
  IDirect3DTexture9* texture = GetTextureFromGlobalResourceManager(device, nullptr, file, nullptr, true);
  if (texture == nullptr) return 1;
  TexturePainter* painter = control->EnsureTexturePainter();
  painter->Reset();
  painter->SetRect(control->GetScreenRect());
  painter->AddStateTexture(device, file, texture, 1, false);
  painter->SetAlpha(255);
  texture->Release();  // the painter keeps its own reference
  control->SetImageState(1);
  return 0;
}

TEST(RandomEventWndGl, AnEventAboutAPlanet) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("random_event.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::ShipWorld world;
  classGalaxy& galaxy = world.Galaxy();
  galaxy.Settings().SetGalaxySize(3, true);
  galaxy.Calendar().m_lMonth = 7;
  galaxy.Calendar().m_lYear = 2251;
  classCivilization* owner = world.Empire(0);
  owner->Banner().m_DisplayName = "Quorl Union";
  owner->Banner().m_RaceLeader = "Ysa Marrow";
  owner->Banner().m_Logo = "Gfx\\Race\\RaceLogo01.png";
  StarType* type = galaxy.Techs().AddStarType("Yellow");
  type->m_Type = 0;
  std::snprintf(type->m_Texture, sizeof type->m_Texture, "%s", "Star_Yellow.png");
  std::snprintf(type->m_Halo, sizeof type->m_Halo, "%s", "Halo_Yellow.png");
  classStar* star = world.World().AddStar(22, 22);
  star->m_fSize = 0.05f;
  star->SetOrbitScale(80.0f);
  star->SetName("Vesta");
  star->SetActive(true);
  classPlanet* planet = world.World().AddPlanet(24, 20, 0);
  planet->m_lStarIndex = star->GetIndex();
  planet->SetPlanetClass(9);
  planet->SetName("Tessaly");
  planet->m_fSize = 12.0f;
  planet->SetActive(true);
  star->m_PlanetIndices[0] = planet->GetIndex();
  star->m_SlotFlags[0] = 1;

  classRandomEventType comets;
  comets.m_InternalName = "CometShower";
  comets.m_Image = "Gfx\\Events\\CometShower.png";
  comets.m_Description =
      "A shower of icy comets will pass close to [PLANETNAME]. The astronomers of the [CIVNAME] await the word "
      "of [PLAYERNAME].";
  comets.m_GoodOption = "Shelter the people ([GOODVALUE] growth).";
  comets.m_NeutralOption = "Watch and record ([NEUTRALVALUE] research).";
  comets.m_EvilOption = "Mine the comets, whatever they hit ([EVILVALUE] production, [EVILPOPCHANGE] people).";
  comets.m_GoodValue = 10;
  comets.m_NeutralValue = 6;
  comets.m_EvilValue = 20;
  comets.m_EvilPopChange = -200;
  comets.m_NeutralAttribute = 9;
  comets.m_EvilAttribute = 3;
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl);
    ASSERT_NE(harness.device(), nullptr);
    g_DisplayRandom.Seed(87);
    ASSERT_EQ(InitializeGlobalResourceManager(), S_OK);
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"}) ResourceManagerRegisterFiles("gfx", pattern);
    qvtest::StandInMoviePlayer movies;
    movies.open = [](MWin* control, const char* path, int, int, int) { return ShowStillPicture(control, path); };
    // The map makes the planet's model; it is not drawn itself.
    auto* map = new CGalaxyMapWnd(nullptr);
    g_pMainMap = map;
    map->PopulateMap(&galaxy);
    CRandomEventWnd* window = CreateRandomEventWindow(harness.root());
    // Good -4, evil 13, neutral 5.
    static const int draws[] = {3, 12, 4};
    crt_rand_script(draws, 3, 0);
    window->SetEvent(&comets, planet);
    crt_rand_script_clear();
    window->Show();
    window->SetPosition(0, 0);
    harness.SetOwnerUnderTest(window);
    EXPECT_TRUE(harness.RunScript(script));
    harness.root()->DeleteChildren();
    g_pMainMap = nullptr;
    delete map;
    DestroyGlobalResourceManager();
  }
}

}  // namespace
