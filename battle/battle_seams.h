// What the battle scenes need of the windows above them, as small seams the
// windows fill in: the 3D scene window a fleet battle plays in, the battle
// window's hooks (its ship rows, combat log and report), the maker of a
// ship's scene node, and the display options the battles read.
//
// Each seam works without an implementation: the window hooks do nothing
// (and no battle is shown), the node maker makes no node (the ship is then left out of the stage, as a
// ship whose node cannot be made always is).
//
// Threads: main thread only, like the windows.
#pragma once

#include <functional>

#include "platform/win_types.h"
#include "ui/framework/seam.h"

class CProcessManager;
class ICamera;
class IScene;
class QVObject;
class ISceneNode;
class classPlanet;
class classStarShip;

// The battle's 3D scene window: its scene, camera and own process manager.
class IBattleSceneWindow {
 public:
  virtual ~IBattleSceneWindow() = default;
  virtual IScene* GetScene() = 0;
  virtual ICamera* GetCamera() = 0;
  virtual CProcessManager* GetProcessManager() = 0;
  // Puts the node into the scene (the scene's root takes a reference).
  virtual HRESULT AddNode(ISceneNode* node) = 0;
  // Removes every node from the scene.
  virtual void ClearScene() = 0;
  // Pauses the scene's updates.
  virtual void SetScenePaused(bool paused) = 0;
};

// The battle window's hooks: the battle window owns them, and the program's
// composition root installs them with the window for the whole run (a door,
// ui/framework/seam.h). Whether a battle is shown is the hooks' own answer
// (IsBattleShown), never whether they are installed: the model asks it
// before a save. The free functions below reach the hooks only while a
// battle is shown, and do nothing otherwise.
class IBattleWindowHooks {
 public:
  virtual ~IBattleWindowHooks() = default;
  virtual void UpdateShipRow(LONG shipId, bool refresh) = 0;
  virtual void DamageShip(LONG shipId, LONG damage) = 0;
  virtual void AddCombatLogEntry(classStarShip* attacker, classStarShip* defender, LONG damage,
                                 bool destroyed, bool beam, bool massDriver, bool missile) = 0;
  virtual void ClearShipLists() = 0;
  virtual void ClearCombatLog() = 0;
  virtual void AddShipRow(int side, classStarShip* ship) = 0;
  virtual void UpdateWindow() = 0;
  virtual void RedrawWindow() = 0;
  virtual void RemoveShipEmitters(ISceneNode* shipNode) = 0;
  virtual void ShowReport(classStarShip* first, classStarShip* second, LONG flag) = 0;
  // The window's two-state panel (the overview cameras leave room for it).
  virtual bool IsPanelOpen() = 0;
  // Ends the battle shown now, as the player's Done would (a load or a new
  // game clears the galaxy next).
  virtual void EndBattle() {}
  // Whether the window shows a battle now (its fleets are set).
  virtual bool IsBattleShown() = 0;
};
extern Seam<IBattleWindowHooks> g_BattleWindowHooks;

// Whether the battle window shows a battle.
bool IsBattleWindowShown();

void UIUpdateBattleShip(LONG shipId, bool refresh);
void UIDamageBattleShip(LONG shipId, LONG damage);
void UIAddCombatLogEntry(classStarShip* attacker, classStarShip* defender, LONG damage, bool destroyed,
                         bool beam, bool massDriver, bool missile);
void UIClearBattleShipLists();
void UIClearBattleLog();
void UIAddBattleShipRow(int side, classStarShip* ship);
void UIUpdateBattleWindow();
void UIRedrawBattleWindow();
void UIRemoveBattleShipEmitters(ISceneNode* shipNode);
void UIShowBattleReport(classStarShip* first, classStarShip* second, LONG flag);
bool UIIsBattlePanelOpen();
void UIEndFleetBattle();

// The galaxy map as the map's simple battles use it: its scene and camera,
// the map node of an object, and its ship-graphic factory. The game screen
// installs its map window here while a game is shown.
class IBattleMapView {
 public:
  virtual ~IBattleMapView() = default;
  virtual IScene* GetScene() = 0;
  virtual ICamera* GetCamera() = 0;
  // The object's node on the map (borrowed), or null.
  virtual ISceneNode* FindObjectNode(QVObject* object) = 0;
  // A new ship node for the map with one reference, or null.
  virtual ISceneNode* CreateShipNode(classStarShip* ship) = 0;
  // A map notification about the object or planet (1029, 1046, 1047, ...),
  // dropped while map notifications are suppressed.
  virtual void SendMapMessage(DWORD message, QVObject* object) = 0;
};
IBattleMapView* InstallBattleMapView(IBattleMapView* view);
IBattleMapView* GetBattleMapView();

// Makes the scene node of a ship for the battle scene, with one reference
// for the caller, or null. The galaxy view's ship-graphic factory is
// installed here by the program; without a maker no ship gets a node.
using BattleShipNodeMaker = std::function<ISceneNode*(classStarShip* ship)>;
BattleShipNodeMaker SetBattleShipNodeMaker(BattleShipNodeMaker maker);
ISceneNode* MakeBattleShipNode(classStarShip* ship);
// The same for the planet shown behind a battle (the galaxy view's planet
// graphic).
using BattlePlanetNodeMaker = std::function<ISceneNode*(classPlanet* planet)>;
BattlePlanetNodeMaker SetBattlePlanetNodeMaker(BattlePlanetNodeMaker maker);
ISceneNode* MakeBattlePlanetNode(classPlanet* planet);

// Watches the damage effects the battles add (the ship graphic's damage
// indicator shows them; tests count them). Returns the previous watcher.
using BattleDamageEffectWatcher =
    std::function<void(classStarShip* ship, ISceneNode* node, int hardpoint, bool alive)>;
BattleDamageEffectWatcher SetBattleDamageEffectWatcher(BattleDamageEffectWatcher watcher);
void NotifyBattleDamageEffect(classStarShip* ship, ISceneNode* node, int hardpoint, bool alive);

// The display options the battles read (sections "GameOptions", "Video"
// and "Display" of the preferences; "BattleType" is the game model's
// GetBattlePreferences). ReadBattleOptions takes them from the
// preferences; tests set them directly.
struct BattleOptions {
  bool noEngineTrails = false;           // "NoEngineTrails"
  bool showExplosions = true;            // "ShowExplosions"
  bool simpleExplosions = false;         // "SimpleExplosions"
  bool alwaysWatchPlayerShips = false;   // "AlwaysWatchPlayerShips"
  bool viewAttacks = true;               // "ViewAttacks"
  bool showOrbitingShipInPlanet = true;  // "ShowOrbitingShipInPlanetWhenFighting"
  int backgroundStars = 1500;            // "BackgroundStars" of "Display"
  bool forceNoPointSprites = false;      // "GfxForceNoPointSprites" of "Video" is 1
};
BattleOptions& GetBattleOptions();
void ReadBattleOptions();

// The hull scale of a ship graphic's size class: 0.3, 0.35, 0.5, 1.0, 1.5
// and 1.5 for classes 0 to 5, 1.0 for any other.
float HullScale(int sizeClass);
