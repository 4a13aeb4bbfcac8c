/*
 * Turns map clicks, keys and model events into pointer modes, selections, camera moves and redraw
 * requests. The pointer modes live in one shared record; the setters switch each other off and
 * choose the cursor, and the click handlers end or use up the mode they serve. The selection
 * functions clear the other kinds in the galaxy's unit list, set the new object and then have the
 * game screen show its panel. Most of them hold the game state lock while doing so and call one
 * another under it, so the lock has to allow nesting on one thread. Camera and redraw calls do
 * nothing without a map.
 */
#include "ui/screens/game/ui_commands_map.h"

#include <algorithm>

#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/window_geometry.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "graphics/ship_graphic.h"
#include "objects/asteroid_field.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "ports/audio_port.h"
#include "ports/ui_port.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/galaxy_map_messages.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

namespace {

constexpr int kNormalCursor = 104;
constexpr int kModeCursor = 113;

// The one record behind the mode functions. The flags are independent booleans, so it is the
// setters that keep two placing modes from being on together. A targetRallyPoint of -1 means that
// no existing point is being moved.
struct PointerModes {
  bool agentPlacement = false;
  bool removingAgent = false;
  bool launchPoint = false;
  bool target = false;
  LONG targetRallyPoint = -1;
  bool moveAsteroid = false;
  bool autoNextUnit = false;
};

PointerModes& Modes() {
  static PointerModes modes;
  return modes;
}

// The pointer is reached through a seam that may have nothing plugged in; the modes then still
// change, only without a cursor picture.
void UseMapCursor(const char* ownImage, int systemId) {
  if (IMapPointer* pointer = g_MapPointer.Get()) pointer->ShowMapPointer(ownImage, systemId);
}

void NormalCursor() { UseMapCursor("Arrow.png", kNormalCursor); }

LONG Local() { return static_cast<LONG>(g_ulLocalPlayerID); }

bool OptionOn(const char* key, bool fallback) {
  return GetPreferenceInt("GameOptions", key, fallback ? 1 : 0) != 0;
}

void PlaySound(const char* cue) { GetAudioPort().Play(cue); }

// A null object counts as not owned by the player and gets the empty star's sound, so callers may
// pass a cleared selection.
void PlayStarSound(const QVObject* object) {
  PlaySound(object != nullptr && object->GetOwner() == Local() ? "QV2_ClickPlayerStar" : "EmptyStar_Clicked");
}

// A map notification for one object, as the port's would be (nothing while
// notifications are suppressed or without a map).
void Notify(DWORD message, QVObject* object) {
  CGalaxyMapWnd* map = GetGalaxyMap();
  if (map == nullptr || g_bSuppressMapNotify || object == nullptr) return;
  map->OnObjectNotification(message, object);
}

// The message carries the address of the caller's array and not a copy. Both callers here pass a
// local array of three floats, so the pointer is good only until they return.
void SendFloats(DWORD message, WPARAM wparam, const float* values) {
  if (g_bSuppressMapNotify) return;
  UISendMapMessage(message, wparam, reinterpret_cast<LPARAM>(values));
}

}  // namespace

Seam<IMapPointer> g_MapPointer("IMapPointer");

// ---- Pointer modes --------------------------------------------------------

bool UIIsAgentPlacementMode() { return Modes().agentPlacement; }
bool UIIsLaunchPointMode() { return Modes().launchPoint; }
bool UIIsTargetMode() { return Modes().target; }
bool UIIsMoveAsteroidMode() { return Modes().moveAsteroid; }
LONG UIGetTargetRallyPoint() { return Modes().targetRallyPoint; }
void UISetRemovingAgent(bool removing) { Modes().removingAgent = removing; }
bool UIIsRemovingAgent() { return Modes().removingAgent; }

// Puts every field back to its default, including removingAgent and autoNextUnit. Only the record
// changes: the cursor, the map's launch object and its pick request are left to the setters.
void UIResetPointerModes() { Modes() = PointerModes{}; }

// Turning a mode on first turns the others off. The setters call each other only when switching
// on, and only with false, so the calls cannot go round in a circle. The cursor comes last because
// the setters called before it put the normal arrow back. UISetRemovingAgent has to be called
// before this one, since the picture is chosen here.
void UISetAgentPlacementMode(bool on) {
  if (on) {
    UISetLaunchPointMode(false, nullptr);
    UISetMoveAsteroidMode(false, -1);
    UISetTargetMode(false, -1);
  }
  Modes().agentPlacement = on;
  if (on)
    UseMapCursor(Modes().removingAgent ? "Remove_Agent.png" : "Place_Agent.png", kModeCursor);
  else
    NormalCursor();
}

void UISetLaunchPointMode(bool on, classPlanet* planet) {
  if (on) {
    UISetTargetMode(false, -1);
    UISetMoveAsteroidMode(false, -1);
    // Agent placement goes off by its flag alone.
    Modes().agentPlacement = false;
    NormalCursor();
  }
  Modes().launchPoint = on;
  if (on)
    UseMapCursor("LaunchPt.png", kModeCursor);
  else
    NormalCursor();
  // Written when the mode goes on and when it goes off. The calls in this code that end the mode
  // pass null, which also clears the map's launch object.
  if (C3DWindow* map = g_pMainMap) map->m_pLaunchObject = planet;
  // The highlight shows while the mode is on, whichever way it ends.
  if (CGalaxyMapWnd* map = GetGalaxyMap()) map->ShowLaunchPointHighlight(on ? planet : nullptr);
}

void UISetTargetMode(bool on, LONG rallyPointId) {
  if (on) {
    UISetLaunchPointMode(false, nullptr);
    UISetMoveAsteroidMode(false, -1);
    UISetAgentPlacementMode(false);
  }
  Modes().target = on;
  // Stored in both directions: switching off with -1 also forgets a point that was waiting to be
  // moved. Switching on with -1 makes UIPlaceRallyPoint create a new point, while any other id
  // makes it look for that point and move it.
  Modes().targetRallyPoint = rallyPointId;
  if (on)
    UseMapCursor("Cross.png", kModeCursor);
  else
    NormalCursor();
}

void UISetMoveAsteroidMode(bool on, LONG miningBaseId) {
  if (on) {
    UISetLaunchPointMode(false, nullptr);
    // Target mode is ended by its two fields and not by its setter. The id has to go along with
    // the flag, or the next placement would still move the old point.
    Modes().target = false;
    Modes().targetRallyPoint = -1;
    NormalCursor();
    UISetAgentPlacementMode(false);
  }
  Modes().moveAsteroid = on;
  if (on)
    UseMapCursor("Move_Asteroid.png", kModeCursor);
  else
    NormalCursor();
  // The map keeps the mining base's id for the pick that follows. The calls that end the mode pass
  // -1, so no base stays attached to a later pick.
  if (C3DWindow* map = g_pMainMap) map->SetPickRequestId(miningBaseId);
}

// ---- The clicks of the modes ----------------------------------------------

void UISetLaunchDirection(const D3DXVECTOR3& point, classPlanet* planet) {
  if (planet == nullptr) return;
  {
    // The block ends the lock before the mode is switched off and the marker is redrawn; only the
    // tile test and the new direction need the game state.
    GameStateGuard guard;
    const WorldPoint at{point.x, point.y, 0.0f};
    if (g_pSectorMapper != nullptr) {
      const LONG col = g_pSectorMapper->PointToTileX(at);
      const LONG row = g_pSectorMapper->PointToTileY(at);
      // With a sector mapper, only a click on a valid tile exactly one tile from the planet sets
      // the direction. A click two tiles away changes nothing on the planet, yet the mode still
      // ends below. Without a mapper the distance is not checked. In both cases only directions 0
      // to 8 are accepted.
      if (g_pSectorMapper->IsValidTile(col, row) && planet->TileDistanceTo(col, row, 0) == 1) {
        const LONG direction = planet->GetDirectionTo(at);
        if (direction >= 0 && direction < 9) planet->SetLaunchDirection(direction);
      }
    } else {
      const LONG direction = planet->GetDirectionTo(at);
      if (direction >= 0 && direction < 9) planet->SetLaunchDirection(direction);
    }
  }
  UISetLaunchPointMode(false, nullptr);
  if (CGalaxyMapWnd* map = GetGalaxyMap()) map->UpdateSelectionMarker(planet, planet->IsSelected());
}

classRallyPoint* UIPlaceRallyPoint(const D3DXVECTOR3& point, LONG owner, LONG value) {
  if (g_pGalaxy == nullptr) return nullptr;
  GameStateGuard guard;
  const WorldPoint at{point.x, point.y, 0.0f};
  if (g_pSectorMapper != nullptr) {
    const LONG col = g_pSectorMapper->PointToTileX(at);
    const LONG row = g_pSectorMapper->PointToTileY(at);
    // A click outside the grid returns before any mode field or the cursor is touched, so the
    // player is still placing and can click again.
    if (!g_pSectorMapper->IsValidTile(col, row)) return nullptr;
  }
  PointerModes& modes = Modes();
  // With an id set, the existing point is moved and keeps its owner and mode; the owner and value
  // arguments are then not used. If the id no longer finds a point, control falls through and a
  // new one is made.
  if (modes.targetRallyPoint != -1) {
    auto* moved = static_cast<classRallyPoint*>(
        g_pGalaxy->Objects().GetObjectByKind(OBJECT_KIND_RALLY_POINT, modes.targetRallyPoint));
    if (moved != nullptr) {
      moved->SetPosition(at);
      NormalCursor();
      // The id is used up by the move, so a further placement does not drag the same point along
      // again.
      modes.targetRallyPoint = -1;
      if (g_pGameScreen != nullptr) g_pGameScreen->ShowRallyPoint(moved);
      return moved;
    }
  }
  classRallyPoint* made = g_pGalaxy->Objects().NewRallyPoint(owner);
  if (made == nullptr) return nullptr;
  made->SetPosition(at);
  made->m_lMode = value;
  // The map draws a new point at once, as it draws a loaded game's points.
  made->PostMapMessage(MAP_MSG_REBUILD);
  NormalCursor();
  UIShowRallyPoints(made, nullptr, nullptr, 1);
  return made;
}

// Gives a mining base the planet that receives its bonus. The kind is tested before the cast to
// classPlanet, and that order must stay. Base and planet must both belong to the local player, and
// a planet whose class or habitability is 0 is refused. A refusal returns early and leaves the
// mode on for another click.
void UISetMiningBaseTarget(LONG miningBaseId, QVObject* object) {
  if (object == nullptr || g_pGalaxy == nullptr || object->GetKind() != OBJECT_KIND_PLANET) return;
  GameStateGuard guard;
  CAsteroidFieldMiningBase* base = g_pGalaxy->Objects().GetMiningBase(miningBaseId);
  auto* planet = static_cast<classPlanet*>(object);
  if (base == nullptr || base->GetOwner() != Local() || planet->GetOwner() != Local()) return;
  if (planet->GetPlanetClass() == 0 || planet->GetHabitabilityType() == 0) return;
  base->SetBonusPlanet(planet);
  // The lines are redrawn only for the selected base; changing another base leaves the lines on
  // the map alone.
  if (g_pGalaxy->Units().m_pSelectedMiningBase == base) UIUpdateBonusLines(base);
  UISetMoveAsteroidMode(false, -1);
  if (g_pGameScreen != nullptr) g_pGameScreen->RefreshContextPanel(false);
}

void UIOpenAgentPlacementFromMap(classPlanet* planet) { UIOpenAgentPlacement(planet); }

// ---- Selection ------------------------------------------------------------

void UISetAutoNextUnit(bool on) { Modes().autoNextUnit = on; }
bool UIGetAutoNextUnit() { return Modes().autoNextUnit; }

void UIClearContextPanel() {
  if (g_pGameScreen != nullptr) g_pGameScreen->ShowContextFor(nullptr);
}

QVObject* UIGetContextObject() {
  if (g_pGameScreen == nullptr) return nullptr;
  const int kind = g_pGameScreen->PanelKindShown();
  switch (kind) {
    case CGameScreen::PANEL_SHIP:
    case CGameScreen::PANEL_FLEET:
    case CGameScreen::PANEL_PLANET:
    case CGameScreen::PANEL_OBJECT:
      return g_pGameScreen->PanelObject(kind);
    case CGameScreen::PANEL_MINING_BASE: {
      // The panel shows a field while its base is being built; the base
      // answers once it stands.
      QVObject* shown = g_pGameScreen->PanelObject(kind);
      if (shown == nullptr || shown->GetKind() != OBJECT_KIND_ASTEROID_FIELD) return shown;
      GameStateGuard guard;
      const LONG id = static_cast<CAsteroidField*>(shown)->GetMiningBaseID();
      return g_pGalaxy != nullptr && id >= 0 ? g_pGalaxy->Objects().GetMiningBase(id) : nullptr;
    }
    // The stacked ships panel ends up here as well: it shows several ships, so no single object is
    // returned for it.
    default:
      return nullptr;
  }
}

// Closes the context when one of the three panels holds the object. The loop stops at the first
// match, because ShowContextFor(nullptr) acts on the screen's context as a whole.
void UICloseContextFor(QVObject* object) {
  if (g_pGameScreen == nullptr || object == nullptr) return;
  for (int kind : {CGameScreen::PANEL_FLEET, CGameScreen::PANEL_STACKED_SHIPS, CGameScreen::PANEL_SHIP}) {
    if (g_pGameScreen->PanelObject(kind) == object) {
      g_pGameScreen->ShowContextFor(nullptr);
      return;
    }
  }
}

// Selects a ship for the player or for the game itself. With byPlayer false the call does nothing
// while m_lAutoSelectShip is 0, and the camera stays put while m_lAutoFocus is 0. A null ship
// still clears the other selections and the panel, then returns before the position is read.
void UIMapSelectShip(classStarShip* ship, bool playSound, bool byPlayer) {
  if (g_pGalaxy == nullptr) return;
  if (!byPlayer && g_pGalaxy->Units().m_lAutoSelectShip == 0) return;
  GameStateGuard guard;
  Modes().autoNextUnit = !byPlayer;
  // Through the setters: what stops being the selection loses its ring.
  g_pGalaxy->Units().SetSelectedPlanet(nullptr);
  g_pGalaxy->Units().SetSelectedAsteroidField(nullptr);
  g_pGalaxy->Units().SetSelectedMiningBase(nullptr);
  g_pGalaxy->Units().SetSelectedStar(nullptr);
  g_pGalaxy->Units().DeselectOtherFleets();
  if (ship != nullptr && playSound)
    PlaySound(ship->GetOwner() == Local() ? "QV2_ClickPlayerShip" : "QV2_ClickAlienShip");
  g_pGalaxy->Units().SetSelectedShip(ship);
  if (g_pGameScreen != nullptr) {
    g_pGameScreen->ShowContextFor(ship);
    g_pGameScreen->InstallKeys();
  }
  if (ship == nullptr) return;
  if (!byPlayer && g_pGalaxy->Units().m_lAutoFocus == 0) return;
  const WorldPoint& at = ship->GetPosition();
  // The true asks for a move only when the ship is off screen, so clicking a ship in plain view
  // does not shift the map.
  UICenterMapOn(D3DXVECTOR3(at.x, at.y, at.z), true);
  // Only a selection made by the player can cancel orders, and only with the option on; it is off
  // by default. A ship chosen by the game keeps its destination.
  if (byPlayer && OptionOn("CancelDestinationOnClick", false)) {
    ship->ClearOrders(true);
    ship->ClearAutoModes();
  }
}

// Accepts null, which clears the whole selection and shows an empty context; UIMapSelectObject
// relies on this.
void UIMapSelectStar(classStar* star) {
  if (g_pGalaxy == nullptr) return;
  GameStateGuard guard;
  // A star takes the selection whole: no planet, ship, field or base stays
  // selected, nor another fleet.
  g_pGalaxy->Units().SetSelectedPlanet(nullptr);
  // Null means whichever ship is selected. Going through this function also repaints the mini map
  // and empties the ship panel, which the plain setter call would leave out.
  UIMapClearShipSelection(nullptr);
  g_pGalaxy->Units().SetSelectedAsteroidField(nullptr);
  g_pGalaxy->Units().SetSelectedMiningBase(nullptr);
  g_pGalaxy->Units().DeselectOtherFleets();
  g_pGalaxy->Units().SetSelectedStar(star);
  if (g_pGameScreen != nullptr) g_pGameScreen->ShowContextFor(star);
}

void UIMapSelectObject(QVObject* object) {
  if (g_pGalaxy == nullptr || object == nullptr) return;
  const LONG kind = object->GetKind();
  if (kind == OBJECT_KIND_STAR) return UIMapSelectStar(static_cast<classStar*>(object));
  // Silent and not counted as the player's act, so this path obeys the auto-select and auto-focus
  // settings: with m_lAutoSelectShip at 0 the ship is not selected.
  if (kind == OBJECT_KIND_SHIP) return UIMapSelectShip(static_cast<classStarShip*>(object), false, false);
  GameStateGuard guard;
  // As a star takes it: the whole selection, silently; the object becomes
  // the galaxy's selection of its kind where the galaxy keeps one.
  UIMapSelectStar(nullptr);
  if (kind == OBJECT_KIND_PLANET) g_pGalaxy->Units().SetSelectedPlanet(static_cast<classPlanet*>(object));
  if (kind == OBJECT_KIND_ASTEROID_FIELD)
    g_pGalaxy->Units().SetSelectedAsteroidField(static_cast<CAsteroidField*>(object));
  if (kind == OBJECT_KIND_MINING_BASE)
    g_pGalaxy->Units().SetSelectedMiningBase(static_cast<CAsteroidFieldMiningBase*>(object));
  if (g_pGameScreen != nullptr) g_pGameScreen->ShowContextFor(object);
}

// Unlike the selection of a field or a base, this makes no call to drop the selected ship, so a
// planet can be chosen beside it. A null planet clears the planet selection and plays the empty
// star's sound.
void UISelectPlanet(classPlanet* planet) {
  if (g_pGalaxy == nullptr) return;
  GameStateGuard guard;
  g_pGalaxy->Units().SetSelectedStar(nullptr);
  g_pGalaxy->Units().SetSelectedAsteroidField(nullptr);
  g_pGalaxy->Units().SetSelectedMiningBase(nullptr);
  PlayStarSound(planet);
  g_pGalaxy->Units().SetSelectedPlanet(planet);
  if (g_pGameScreen != nullptr) g_pGameScreen->ShowContextFor(planet);
}

namespace {

// The shared first steps of selecting a field or a base.
void ClearForFieldSelection(QVObject* object) {
  // Uses g_pGalaxy unchecked: callers test it and take the lock first. The ship goes before
  // InstallKeys, so the keys are set up with no ship selected.
  g_pGalaxy->Units().SetSelectedShip(nullptr);
  if (g_pGameScreen != nullptr) g_pGameScreen->InstallKeys();
  g_pGalaxy->Units().SetSelectedStar(nullptr);
  g_pGalaxy->Units().SetSelectedPlanet(nullptr);
  g_pGalaxy->Units().SetSelectedAsteroidField(nullptr);
  g_pGalaxy->Units().SetSelectedMiningBase(nullptr);
  PlayStarSound(object);
}

}  // namespace

void UISelectAsteroidField(CAsteroidField* field) {
  if (g_pGalaxy == nullptr) return;
  GameStateGuard guard;
  ClearForFieldSelection(field);
  g_pGalaxy->Units().SetSelectedAsteroidField(field);
  if (g_pGameScreen != nullptr) g_pGameScreen->ShowContextFor(field);
}

void UISelectMiningBase(CAsteroidFieldMiningBase* base) {
  if (g_pGalaxy == nullptr) return;
  GameStateGuard guard;
  ClearForFieldSelection(base);
  g_pGalaxy->Units().SetSelectedMiningBase(base);
  if (g_pGameScreen != nullptr) g_pGameScreen->ShowContextFor(base);
}

namespace {

// Picks the next idle or autopilot unit, searching from a reference point. That point is the
// selected ship's position, or the centre of the screen when no ship is selected or the ship has
// been removed. If the map cannot give a centre either, nothing is selected.
void SelectNext(bool autopilot) {
  if (g_pGalaxy == nullptr) return;
  GameStateGuard guard;
  WorldPoint reference{0.0f, 0.0f, 0.0f};
  classStarShip* selected = g_pGalaxy->Units().GetSelectedShip();
  if (selected != nullptr && !selected->IsRemoved()) {
    reference = selected->GetPosition();
  } else {
    C3DWindow* map = g_pMainMap;
    D3DXVECTOR3 centre;
    if (map == nullptr || !map->GetScreenCentreOnMap(&centre)) return;
    reference = WorldPoint{centre.x, centre.y, 0.0f};
  }
  classStarShip* unit = autopilot ? g_pGalaxy->Units().FindNextAutopilotUnit(reference)
                                  : g_pGalaxy->Units().FindNextIdleUnit(reference);
  if (unit == nullptr && !autopilot) {
    // With no other unit the selected ship takes the focus again, unless it
    // is busy on its own.
    if (selected == nullptr || selected->IsOnTradeRoute() || GalaxyUnits::IsOnAutopilot(selected)) return;
    unit = selected;
  }
  // Only the local player's units are taken. The choice counts as the player's own, so the
  // auto-select and auto-focus settings do not hold it back, and autoNextUnit is switched off.
  if (unit != nullptr && unit->GetOwner() == Local()) UIMapSelectShip(unit, true, true);
}

}  // namespace

void UISelectNextUnit() { SelectNext(false); }
void UISelectNextAutopilotUnit() { SelectNext(true); }

void UIMapObjectChanged(DWORD message, QVObject* object) {
  if (object == nullptr || g_bSuppressMapNotify) return;
  // The game screen's map takes the object itself (a destroyed one may no
  // longer be found by its identifier); another map reads it by (kind in
  // lparam, identifier in wparam).
  if (CGalaxyMapWnd* map = GetGalaxyMap()) {
    map->OnObjectNotification(message, object);
    return;
  }
  UISendMapMessage(message, static_cast<WPARAM>(object->GetIndex()), static_cast<LPARAM>(object->GetKind()));
}

// Drops one object from the selection. For a star or planet the galaxy's pointer is cleared only
// if it names this very object, so deselecting one planet does not lose another that is selected.
// Kinds without a case of their own just have their selected mark removed.
void UIMapDeselectObject(QVObject* object) {
  if (object == nullptr || g_pGalaxy == nullptr) return;
  switch (object->GetKind()) {
    case OBJECT_KIND_SHIP:
      UIClearShipSelection(static_cast<classStarShip*>(object));
      break;
    case OBJECT_KIND_STAR:
      if (g_pGalaxy->Units().m_pSelectedStar == object) g_pGalaxy->Units().m_pSelectedStar = nullptr;
      break;
    case OBJECT_KIND_PLANET:
      if (g_pGalaxy->Units().m_pSelectedPlanet == object) g_pGalaxy->Units().m_pSelectedPlanet = nullptr;
      break;
    default:
      object->SetSelected(false);
      break;
  }
}

// ---- Camera ---------------------------------------------------------------

void UICenterMapOn(const D3DXVECTOR3& position, bool offScreenOnly) {
  C3DWindow* map = g_pMainMap;
  if (map == nullptr) return;
  // The rectangle is brought up to date first, because the corners below are measured from it.
  map->ComputeScreenRect();
  const RECT rect = map->screenRect;
  // All four corners of the rectangle shrunk by 100 pixels: the map leans
  // away from the eye, so the far edge covers more of the map than the near
  // one, and two opposite corners alone would call a point near a far
  // corner off screen (the map then jumped to a ship the player had just
  // clicked in plain view).
  const POINT corners[4] = {{rect.left + 100, rect.top + 100},
                            {rect.right - 100, rect.top + 100},
                            {rect.left + 100, rect.bottom - 100},
                            {rect.right - 100, rect.bottom - 100}};
  float lowX = 0.0f, highX = 0.0f, lowY = 0.0f, highY = 0.0f;
  for (int i = 0; i < 4; ++i) {
    D3DXVECTOR3 corner;
    // One corner that does not land on the map is enough to give up: without all four the visible
    // range is unknown, and the map stays where it is.
    if (!map->ScreenToMap(&corner, corners[i].x, corners[i].y)) return;
    // The first corner starts the range, since starting from 0 would pull the map's origin into
    // it. Corners at x 500, 900, 450 and 950 give 450 to 950.
    lowX = i == 0 ? corner.x : std::min(lowX, corner.x);
    highX = i == 0 ? corner.x : std::max(highX, corner.x);
    lowY = i == 0 ? corner.y : std::min(lowY, corner.y);
    highY = i == 0 ? corner.y : std::max(highY, corner.y);
  }
  const LONG minX = static_cast<LONG>(lowX);
  const LONG maxX = static_cast<LONG>(highX);
  const LONG minY = static_cast<LONG>(lowY);
  const LONG maxY = static_cast<LONG>(highY);
  // The limits were cut to whole numbers and count as inside. With a range of 450 to 950 on x, a
  // point at 700 that also fits on y returns here, while one at 951 goes on to centre the map.
  // With offScreenOnly false the map is centred in any case.
  if (offScreenOnly && position.x >= static_cast<float>(minX) && position.x <= static_cast<float>(maxX) &&
      position.y >= static_cast<float>(minY) && position.y <= static_cast<float>(maxY))
    return;
  LatchedPosition latched;
  latched.x = position.x;
  latched.y = position.y;
  latched.z = position.z;
  const Position3 at = LatchPosition(latched);
  const float values[3] = {at.x, at.y, at.z};
  SendFloats(MAP_MSG_CENTRE, 3, values);
}

// Without a map the answer is the origin (0, 0, 0), which a caller cannot tell from a real point
// there.
D3DXVECTOR3 UIScreenToMap(int x, int y) {
  D3DXVECTOR3 out(0.0f, 0.0f, 0.0f);
  if (g_pMainMap != nullptr) g_pMainMap->ScreenToMap(&out, x, y);
  return out;
}

D3DXVECTOR3 UIGetScreenCentreOnMap() {
  D3DXVECTOR3 out(0.0f, 0.0f, 0.0f);
  if (g_pMainMap != nullptr) g_pMainMap->GetScreenCentreOnMap(&out);
  return out;
}

bool UIIsMapVisible() { return g_pMainMap != nullptr && !g_pMainMap->IsHidden(); }

// Commands 65 and 66 tilt by half a unit either way, 67 and 68 turn by one. Any other command
// still reaches RotateCamera, but with 0 for both values.
void UITurnCamera(LONG command) {
  if (g_pMainMap == nullptr) return;
  float pitch = 0.0f;
  float yaw = 0.0f;
  switch (command) {
    case 65:
      pitch = 0.5f;
      break;
    case 66:
      pitch = -0.5f;
      break;
    case 67:
      yaw = 1.0f;
      break;
    case 68:
      yaw = -1.0f;
      break;
    default:
      break;
  }
  g_pMainMap->RotateCamera(pitch, yaw);
}

// Commands 69 and 70 scroll along y and 71 and 72 along x, 150 units each. Unlike UITurnCamera, an
// unknown command returns without sending anything.
void UIPanCamera(LONG command) {
  float values[3] = {0.0f, 0.0f, 0.0f};
  switch (command) {
    case 69:
      values[1] = 150.0f;
      break;
    case 70:
      values[1] = -150.0f;
      break;
    case 71:
      values[0] = -150.0f;
      break;
    case 72:
      values[0] = 150.0f;
      break;
    default:
      return;
  }
  SendFloats(MAP_MSG_SCROLL, 3, values);
}

// ---- Map graphics ---------------------------------------------------------

void UIBeginPlanetBattleView(classPlanet* planet) {
  // The option governs only the battle view; the orbit is hidden either way.
  if (OptionOn("ShowOrbitingShipInPlanetWhenFighting", true)) Notify(MAP_MSG_BATTLE_VIEW_ON, planet);
  Notify(MAP_MSG_ORBIT_HIDDEN, planet);
}

void UIEndPlanetBattleView(classPlanet* planet) {
  // Sent without asking the option, so a preference switched off during a battle cannot leave the
  // view on.
  Notify(MAP_MSG_BATTLE_VIEW_OFF, planet);
  Notify(MAP_MSG_ORBIT_SHOWN, planet);
}

void UIQueueFleetRefresh(CFleet* fleet) {
  if (g_pMainMap != nullptr && fleet != nullptr) g_pMainMap->QueueFleetRefresh(fleet);
}

void UIQueueGraphicRebuild(QVObject* object) {
  if (g_pMainMap != nullptr && object != nullptr) g_pMainMap->QueueGraphicRebuild(object);
}

void UIUpdateAutopilotLine(classStarShip* ship) {
  if (CGalaxyMapWnd* map = GetGalaxyMap()) map->UpdateAutoPilotLine(ship);
}

void UIUpdateBonusLines(CAsteroidFieldMiningBase* base) {
  if (CGalaxyMapWnd* map = GetGalaxyMap()) map->UpdateBonusLines(base);
}

// Tells the map about each planet of the given habitability type, skipping empty places in the
// table. The context panel is refreshed only when the selected planet is of that type, since
// otherwise its contents are not affected.
void UIRefreshPlanetsOfHabitability(LONG habitability) {
  if (g_pGalaxy == nullptr || !IsGameInProgress()) return;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i) {
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
    if (planet != nullptr && planet->GetHabitabilityType() == habitability) Notify(MAP_MSG_CHANGED, planet);
  }
  classPlanet* selected = g_pGalaxy->Units().m_pSelectedPlanet;
  if (selected != nullptr && selected->GetHabitabilityType() == habitability && g_pGameScreen != nullptr)
    g_pGameScreen->RefreshContextPanel(false);
}

// ---- Key callbacks --------------------------------------------------------

void UIShipKeyCallback(void* ship, DWORD command, DWORD state) {
  // A movement key moves the ship one tile; only while the player looks at
  // the map, and only on the key-down call.
  if (ship == nullptr || state != 1 || !UIIsMapVisible()) return;
  GameStateGuard guard;
  // The callback receives an untyped pointer, so whoever registers it must hand over a
  // classStarShip and nothing else.
  static_cast<classStarShip*>(ship)->KeyMove(command, true);
}

// ---- Deselection ----------------------------------------------------------

void UIDeselectPlanet(classPlanet* planet) {
  if (g_pGalaxy == nullptr) return;
  GameStateGuard guard;
  // Null means whichever planet is selected. A planet other than the selected one changes nothing,
  // so a late call for an old planet does not drop the newer choice. The field and base versions
  // below follow the same rule.
  if (planet == nullptr || planet == g_pGalaxy->Units().m_pSelectedPlanet)
    g_pGalaxy->Units().SetSelectedPlanet(nullptr);
}

void UIDeselectAsteroidField(CAsteroidField* field) {
  if (g_pGalaxy == nullptr) return;
  GameStateGuard guard;
  if (field == nullptr || field == g_pGalaxy->Units().m_pSelectedAsteroidField)
    g_pGalaxy->Units().SetSelectedAsteroidField(nullptr);
}

void UIDeselectMiningBase(CAsteroidFieldMiningBase* base) {
  if (g_pGalaxy == nullptr) return;
  GameStateGuard guard;
  if (base == nullptr || base == g_pGalaxy->Units().m_pSelectedMiningBase)
    g_pGalaxy->Units().SetSelectedMiningBase(nullptr);
}

// ---- Ship graphics --------------------------------------------------------

HRESULT UIShipGraphicLookup(ICoreUnknown* object, std::vector<D3DXFRAME_EX*>& frames, const char* name) {
  const CCoreRef<IShipGraphic> graphic = CoreQueryInterface<IShipGraphic>(object, IID_IShipGraphic);
  // An object that does not offer the interface gives 0 and leaves the frames as they were, so the
  // result alone does not tell that nothing was found.
  return graphic ? graphic->GetFramesOfModel(name, frames) : 0;
}

// ---- The ship selection cleared -------------------------------------------

void UIMapClearShipSelection(classStarShip* ship) {
  if (g_pGalaxy == nullptr) return;
  GameStateGuard guard;
  if (ship != nullptr) {
    // Every destroyed ship comes here: only a marked one tells the map.
    if (ship->IsSelected()) ship->SetSelected(false);
    // A ship that is not the galaxy's selected one loses its mark above and stops here, so its
    // destruction leaves the player's selection, keys and panel alone. Null skips this test and
    // clears whatever ship is selected.
    if (ship != g_pGalaxy->Units().GetSelectedShip()) return;
  }
  g_pGalaxy->Units().SetSelectedShip(nullptr);
  UIRepaintMiniMap();
  if (g_pGameScreen == nullptr) return;
  g_pGameScreen->InstallKeys();
  // Only the ship panel is emptied. The context as a whole is not closed, so another panel that is
  // showing stays.
  if (IContextPanel* panel = g_pGameScreen->Panel(CGameScreen::PANEL_SHIP)) panel->ShowInPanel(nullptr);
}
