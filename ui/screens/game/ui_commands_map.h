// The interface commands of the galaxy map: the four pointer modes and their
// cursors, what the player has selected, the camera commands, the map
// graphics' requests and the key callbacks of the ship-design, planet and
// empire screens.
//
// Pointer modes: at most one is on. Turning one on first turns the others
// off through their own commands, and every turn-off restores the normal
// cursor. The popup manager turns off the target, move-asteroid and
// launch-point modes before it opens a popup; the map's right click ends
// the active mode.
//
// Main thread only; the commands that change game state run under the
// game-state lock (taken here, re-entrant).
#pragma once

#include <vector>

#include "platform/win_types.h"
#include "render9/d3dx9math.h"
#include "ui/framework/seam.h"

class CAsteroidField;
class ICoreUnknown;
struct D3DXFRAME_EX;
class CAsteroidFieldMiningBase;
class CFleet;
class QVObject;
class classPlanet;
class classRallyPoint;
class classStar;
class classStarShip;

// ---- Pointer modes
bool UIIsAgentPlacementMode();
bool UIIsLaunchPointMode();
bool UIIsTargetMode();
bool UIIsMoveAsteroidMode();
LONG UIGetTargetRallyPoint();
// Set before agent placement is turned on: only picks the cursor.
void UISetRemovingAgent(bool removing);
bool UIIsRemovingAgent();
void UISetAgentPlacementMode(bool on);
void UISetLaunchPointMode(bool on, classPlanet* planet);
void UISetTargetMode(bool on, LONG rallyPointId);
void UISetMoveAsteroidMode(bool on, LONG miningBaseId);
// Every mode off, the state as at start (a new game, tests).
void UIResetPointerModes();

// The pointer as the modes set it; the shell's mouse cursor owns it: with
// the program's own animated cursor the image by file name ("Arrow.png",
// "Place_Agent.png", ...), else the system cursor 104 (normal) or 113 (a
// mode on).
class IMapPointer {
 public:
  virtual ~IMapPointer() = default;
  virtual void ShowMapPointer(const char* image, int systemCursor) = 0;
};
extern Seam<IMapPointer> g_MapPointer;

// ---- The clicks of the modes
// The launch direction toward a neighbouring tile; launch-point mode ends.
void UISetLaunchDirection(const D3DXVECTOR3& point, classPlanet* planet);
// Moves the rally point being moved, else makes a new one for the owner;
// null when the point lies off the map.
classRallyPoint* UIPlaceRallyPoint(const D3DXVECTOR3& point, LONG owner, LONG value);
// The mining base's target planet; move-asteroid mode ends when accepted.
void UISetMiningBaseTarget(LONG miningBaseId, QVObject* object);
// The agent-placement click on a planet (the agent window's command).
void UIOpenAgentPlacementFromMap(classPlanet* planet);

// ---- Selection
// The game model reaches the first three through its port (UISelectShip,
// UISelectStar, UIDeselectObject in ports/ui_port.h), whose screens' side
// calls these; the screens call them directly.
void UIMapSelectShip(classStarShip* ship, bool playSound, bool byPlayer);
void UIMapSelectStar(classStar* star);
// What the model selects for the player (the game start's capital, a found
// or stepped-to planet): a star or ship as above; any other object takes
// the whole selection as a star does, without a sound, becomes the
// galaxy's selected planet, asteroid field or mining base, and its side
// panel shows.
void UIMapSelectObject(QVObject* object);
void UIMapDeselectObject(QVObject* object);
// The object's graphic after a change of the message's kind: the game
// screen's map takes the object itself, another map reads it by kind and
// identifier; nothing while map notifications are suppressed.
void UIMapObjectChanged(DWORD message, QVObject* object);
void UISelectPlanet(classPlanet* planet);
void UISelectAsteroidField(CAsteroidField* field);
void UISelectMiningBase(CAsteroidFieldMiningBase* base);
void UISelectNextUnit();
void UISelectNextAutopilotUnit();
void UISetAutoNextUnit(bool on);
bool UIGetAutoNextUnit();
void UIClearContextPanel();
// The object the game screen's side panel shows: the ship, fleet, planet or
// general panel's object, the mining base of the mining-base panel; null
// for any other panel.
QVObject* UIGetContextObject();
// The side panel shows nothing when the fleet, stacked-ships or ship panel
// shows the object.
void UICloseContextFor(QVObject* object);

// ---- Camera
// The map moves to the position; with offScreenOnly only when it lies
// outside the window shrunk by 100 pixels on every side.
void UICenterMapOn(const D3DXVECTOR3& position, bool offScreenOnly);
D3DXVECTOR3 UIScreenToMap(int x, int y);
D3DXVECTOR3 UIGetScreenCentreOnMap();
bool UIIsMapVisible();
// Commands 65 to 68 turn the camera; 69 to 72 pan it by 150.
void UITurnCamera(LONG command);
void UIPanCamera(LONG command);

// ---- Map graphics
void UIBeginPlanetBattleView(classPlanet* planet);
void UIEndPlanetBattleView(classPlanet* planet);
void UIQueueFleetRefresh(CFleet* fleet);
void UIQueueGraphicRebuild(QVObject* object);
// The ship's autopilot line and the mining base's bonus lines, drawn by the
// galaxy map's overlays (nothing without the map).
void UIUpdateAutopilotLine(classStarShip* ship);
void UIUpdateBonusLines(CAsteroidFieldMiningBase* base);
void UIRefreshPlanetsOfHabitability(LONG habitability);

// ---- Key callbacks (state 1 is the key-down call)
void UIShipKeyCallback(void* ship, DWORD command, DWORD state);

// ---- Deselection: a given object that is not the selected one changes
// nothing; null, or the selected one, clears that selection.
void UIDeselectPlanet(classPlanet* planet);
void UIDeselectAsteroidField(CAsteroidField* field);
void UIDeselectMiningBase(CAsteroidFieldMiningBase* base);

// ---- Ship graphics
// The object's ship graphic appends the hard points where the model file
// name is mounted (IShipGraphic::GetFramesOfModel) and its answer is
// returned; 0, with nothing appended, for an object that is no ship graphic.
HRESULT UIShipGraphicLookup(ICoreUnknown* object, std::vector<D3DXFRAME_EX*>& frames, const char* name);

// ---- The ship selection cleared (the game model's UIClearShipSelection
// reaches it through the screens' port): a given ship loses its selected
// mark, and when it is not the galaxy's selected ship nothing else happens;
// otherwise (or for null) the galaxy's selected ship is cleared, the
// mini-map repaints, the game screen's key maps go back and the ship panel
// shows no ship. Under the game-state lock.
void UIMapClearShipSelection(classStarShip* ship);
