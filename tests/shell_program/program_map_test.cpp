// The galaxy map of a running game in the program as both programs compose
// it (the real start-up, its quick start's game, headless on the recording
// device): the player's clicks on the map reach the windows that own what
// they open.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "composed_program.h"
#include "empire/civilization_espionage.h"
#include "galaxy/galaxy_fleets.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/sector_mapper.h"
#include "graphics/marker_graphics.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "platform/app_window.h"
#include "scene3d/billboard.h"
#include "scene3d/camera.h"
#include "shell/main_window.h"
#include "ui/screens/fleet/fleet_manager_wnd.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/galaxy_map_messages.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_map.h"
#include "ui/screens/planet/planet_wnd.h"

namespace {

// The popup kind of a message window (a tip among them).
constexpr int kMessageKind = 10;

// A small galaxy with one opponent.
constexpr const char* kOneOpponent =
    "[Initialization]\nSkipIntro=1\n"
    "[GalaxySetup]\nGalaxySize=0\n"
    "[OpponentSetup]\nNumOpponents=1\nRace0Name=Terran Concord\n";

class ProgramMapTest : public ComposedProgramTest {
 protected:
  // The camera centred on the object, then a left double click at its place
  // on the screen, through the main window as the player's mouse gives it.
  void DoubleClickOn(const QVObject* object) {
    float at[3] = {object->GetPosition().x, object->GetPosition().y, 0.0f};
    UISendMapMessage(MAP_MSG_CENTRE, 0, reinterpret_cast<LPARAM>(at));
    // The camera glides there over a time, not a number of frames: the
    // click waits until the object stands still on the screen (at most five
    // seconds), or a fast machine clicks where the object is passing.
    D3DXVECTOR2 point = g_pMainMap->WorldToScreen(at[0], at[1]);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (int still = 0; still < 10 && std::chrono::steady_clock::now() < limit;) {
      RunFrames(1);
      const D3DXVECTOR2 now = g_pMainMap->WorldToScreen(at[0], at[1]);
      still = std::fabs(now.x - point.x) < 0.5f && std::fabs(now.y - point.y) < 0.5f ? still + 1 : 0;
      point = now;
    }
    const LPARAM where = static_cast<LPARAM>((static_cast<DWORD>(static_cast<WORD>(point.y)) << 16) |
                                             static_cast<WORD>(point.x));
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
      SendMessageA(GetMainWindow(), message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, where);
    RunFrames(3);
  }
  // Whether the popup queue shows the kind or holds it (the game's own
  // turn may have queued another before it).
  static bool ShownOrQueued(int kind) {
    if (g_pPopupManager == nullptr) return false;
    if (g_pPopupManager->IsShowing() && g_pPopupManager->CurrentKind() == kind) return true;
    const std::vector<int> queued = g_pPopupManager->QueuedKinds();
    return std::find(queued.begin(), queued.end(), kind) != queued.end();
  }
};

// A double click on the map, by what lies under it: an own planet opens the
// planet screen; a foreign planet opens it only from intelligence level 3
// on (below, a message tip names the level needed); an own fleet opens the
// fleet manager.
TEST_F(ProgramMapTest, ADoubleClickOpensWhatTheObjectUnderItShows) {
  WritePreferences(kOneOpponent);
  ASSERT_TRUE(StartGame());
  classGalaxy& galaxy = *g_pGalaxy;
  const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
  classPlanet* own = nullptr;
  classPlanet* foreign = nullptr;
  for (LONG i = 0; i < galaxy.Objects().GetPlanetCount(); ++i) {
    classPlanet* planet = galaxy.Objects().GetPlanet(i);
    if (planet == nullptr || planet->GetColony() == nullptr) continue;
    if (planet->GetOwner() == local && own == nullptr) own = planet;
    if (planet->GetOwner() != local && planet->GetOwner() >= 0 && planet->GetOwner() <= 12 && foreign == nullptr)
      foreign = planet;
  }
  ASSERT_NE(own, nullptr);
  ASSERT_NE(foreign, nullptr);
  const LONG opponent = foreign->GetOwner();
  // The opponent's home lies in sight.
  g_pSectorMapper->GetVisibilityGrid().SetCell(foreign->GetTileX(), foreign->GetTileY(), local, true);
  // An own fleet of two ships, formed on an empty tile beside the home
  // planet (in sight; nothing else there to be clicked first).
  std::vector<classStarShip*> ships;
  for (classStarShip* ship = galaxy.Objects().GetFirstShip(); ship != nullptr && ships.size() < 2;
       ship = static_cast<classStarShip*>(ship->GetNext()))
    if (ship->GetOwner() == local && !ship->IsFleet() && !ship->IsStarbase()) ships.push_back(ship);
  ASSERT_EQ(ships.size(), 2u);
  LONG col = -1, row = -1;
  for (LONG dx = -2; dx <= 2 && col < 0; ++dx)
    for (LONG dy = -2; dy <= 2 && col < 0; ++dy) {
      LONG nth = 1;
      if (g_pSectorMapper->GetObjectOnTile(own->GetTileX() + dx, own->GetTileY() + dy, nth, false) == nullptr) {
        col = own->GetTileX() + dx;
        row = own->GetTileY() + dy;
      }
    }
  ASSERT_GE(col, 0);
  CFleet* fleet = galaxy.Fleets().FormFleetFromShips(col, row, ships, local);
  ASSERT_NE(fleet, nullptr);
  ASSERT_EQ(fleet->GetMemberCount(), 2);

  const struct {
    const char* what;
    QVObject* object;
    LONG intelligence;
    bool planetScreen;
    int popup;
  } cases[] = {{"own planet", own, 0, true, -1},  // -1: no popup of its own
               {"foreign planet, intelligence 2", foreign, 2, false, kMessageKind},
               {"foreign planet, intelligence 3", foreign, 3, true, -1},
               {"own fleet", fleet, 0, false, CFleetManagerWnd::kPopupKind}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Whatever the turn opened (the research choice at the start) closed.
    g_pPopupManager->Clear(1);
    RunFrames(2);
    galaxy.GetCivilization(local)->Espionage().m_EspionageLevel[opponent] = c.intelligence;
    DoubleClickOn(c.object);
    const MWin* planetScreen = g_pGameScreen->SubScreen(9);
    ASSERT_NE(planetScreen, nullptr);
    EXPECT_EQ(!planetScreen->IsHidden(), c.planetScreen);
    if (c.planetScreen) {
      EXPECT_EQ(g_pPlanetWnd->GetPlanet(), c.object);
    }
    if (c.popup >= 0) {
      EXPECT_TRUE(ShownOrQueued(c.popup)) << "popup kind " << c.popup;
    }
    // Back to the map for the next case.
    g_pGameScreen->SwitchScreen(0, false);
  }
}

// What leaves the map leaves the galaxy map, and a mining base that stays
// has its bonus line drawn again: a rally point placed and disbanded, a
// mining base built, seen again, then demolished.
TEST_F(ProgramMapTest, TheMapFollowsRallyPointsAndMiningBasesLeavingIt) {
  ASSERT_TRUE(StartGame());
  classGalaxy& galaxy = *g_pGalaxy;
  const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
  CGalaxyMapWnd* map = GetGalaxyMap();
  ASSERT_NE(map, nullptr);
  // Whether the map has a graphic of that internal name, shown or hidden
  // (the object itself may be gone: a probe of the name, on no sector's
  // list, has it looked up in the whole scene).
  const auto onMap = [map](const std::string& name, bool shownOnly) {
    classRallyPoint probe;
    probe.SetSectorMapper(g_pSectorMapper);
    probe.SetInternalName(name.c_str());
    ISceneNode* node = nullptr;
    return map->FindObjectGraphic(&probe, &node, nullptr) && node != nullptr && (!shownOnly || !node->IsHidden());
  };

  classPlanet* home = nullptr;
  for (LONG i = 0; i < galaxy.Objects().GetPlanetCount() && home == nullptr; ++i)
    if (galaxy.Objects().GetPlanet(i) != nullptr && galaxy.Objects().GetPlanet(i)->GetOwner() == local)
      home = galaxy.Objects().GetPlanet(i);
  ASSERT_NE(home, nullptr);
  const D3DXVECTOR3 at(home->GetPosition().x + 100.0f, home->GetPosition().y, 0.0f);
  classRallyPoint* point = UIPlaceRallyPoint(at, local, 0);
  ASSERT_NE(point, nullptr);
  const std::string pointName = point->GetInternalName();
  CAsteroidField* field = nullptr;
  for (LONG i = 0; i < galaxy.Objects().GetAsteroidFieldCount() && field == nullptr; ++i)
    if (galaxy.Objects().GetAsteroidField(i) != nullptr &&
        galaxy.Objects().GetAsteroidField(i)->GetMiningBaseID() < 0)
      field = galaxy.Objects().GetAsteroidField(i);
  ASSERT_NE(field, nullptr) << "the quick start's galaxy has no asteroid field";
  g_pSectorMapper->GetVisibilityGrid().SetCell(field->GetTileX(), field->GetTileY(), local, true);
  field->SetMiningBaseType(4);
  CAsteroidFieldMiningBase* base = field->BuildMiningBase(local);
  ASSERT_NE(base, nullptr);
  ASSERT_NE(base->GetBonusPlanet(), nullptr);
  const std::string baseName = base->GetInternalName();
  RunFrames(3);
  EXPECT_TRUE(onMap(pointName, true)) << "a placed rally point is drawn";
  EXPECT_TRUE(onMap(baseName, true));

  // The base's sector seen again: the base stays, its bonus line is drawn.
  g_pSectorMapper->RefreshVisibilityInSectors(base->GetSectorX(), base->GetSectorY(), base->GetSectorX(),
                                              base->GetSectorY());
  RunFrames(2);
  EXPECT_TRUE(onMap(baseName, true));
  EXPECT_GE(map->BonusLineOf(base), 0);
  // Demolished: its graphic and its line go.
  base->Demolish();
  RunFrames(3);
  EXPECT_FALSE(onMap(baseName, false));
  EXPECT_EQ(map->BonusLineOf(base), -1);
  // The rally point disbanded.
  galaxy.Objects().RemoveRallyPoint(point);
  RunFrames(3);
  EXPECT_FALSE(onMap(pointName, false));
}

}  // namespace

namespace {

// The starburst's width across: the billboard quad's vertices. The scene
// library exports no type information, which the sanitizer build's type
// checks of this downcast need: there the width is not read.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_NO_SCENE_TYPE_INFO 1
#endif
#endif

// A space resource's glow follows the map camera's zoom: fully in, 17.6
// across; fully out, 257.6.
TEST_F(ProgramMapTest, AResourceGlowFollowsTheZoom) {
  ASSERT_TRUE(StartGame());
  CGalaxyMapWnd* map = GetGalaxyMap();
  ASSERT_NE(map, nullptr);
  // The map shows (the research choice of the first turn closed).
  g_pPopupManager->Clear(1);
  RunFrames(2);
  g_pGameScreen->SwitchScreen(0, false);
  // Every space resource in sight, so the map draws it.
  const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
  for (LONG i = 0; i < g_pGalaxy->Objects().GetResourceCount(); ++i)
    if (classResource* resource = g_pGalaxy->Objects().GetResource(i)) {
      g_pSectorMapper->GetVisibilityGrid().SetCell(resource->GetTileX(), resource->GetTileY(), local, true);
      g_pSectorMapper->RefreshVisibilityInSectors(resource->GetSectorX(), resource->GetSectorY(),
                                                  resource->GetSectorX(), resource->GetSectorY());
    }
  RunFrames(2);
  ISceneNode* billboard = nullptr;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetResourceCount() && billboard == nullptr; ++i) {
    ISceneNode* node = nullptr;
    CResourceGraphic* glow = nullptr;
    if (g_pGalaxy->Objects().GetResource(i) == nullptr ||
        !map->FindObjectGraphic(g_pGalaxy->Objects().GetResource(i), &node, nullptr) ||
        !node->QueryInterface(IID_IResourceGraphic, reinterpret_cast<void**>(&glow)) || glow == nullptr)
      continue;
    billboard = glow->Billboard();
    glow->Release();
  }
  ASSERT_NE(billboard, nullptr) << g_pGalaxy->Objects().GetResourceCount() << " space resources, none drawn";
  ASSERT_FALSE(map->IsHidden());
  ICamera* camera = map->m_pCamera;
  camera->SetSmoothing(false, 0.1f);
  for (const auto& [distance, across] : {std::pair{camera->GetMinDistance(), 17.6f},
                                         std::pair{camera->GetMaxDistance(), 257.6f}}) {
    camera->SetDistance(distance, true);
    RunFrames(2);
#ifndef QV_NO_SCENE_TYPE_INFO
    float lo = 1e9f, hi = -1e9f;
    for (const LITVERTEX& v : static_cast<CBillboardQuad*>(billboard)->Vertices()) {
      lo = std::min(lo, v.x);
      hi = std::max(hi, v.x);
    }
    EXPECT_NEAR(hi - lo, across, 0.01f) << distance;
#endif
  }
}

}  // namespace
