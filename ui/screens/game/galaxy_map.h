// CGalaxyMapWnd: the game screen's galaxy map, the control "MainMapDisplay"
// (custom type 12345 "3DWindow"). It derives from the galaxy view
// (graphics/galaxy_view.h), which owns the scene, the camera and the view's
// own operations, and adds what the game screen needs of the map: the
// pointer and key handling with the hover label, the frame step with the
// two-phase node removal, the object notifications that keep one node per
// visible map object, the click orders, and populating and clearing the map
// when a game begins or ends.
//
// Screens reach it through GetGalaxyMap() (the typed g_pMainMap).
//
// Threads and locks: main thread only. The frame holds the game-state lock
// around UpdateMap and the window's messages; Render runs in the render lock
// and reads no game object (the hover text is looked up and composed on the
// tick). Lock order: game-state lock, then the render lock.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "graphics/galaxy_view.h"

class CAsteroidFieldMiningBase;
class CQuadTreeNode;
class classGalaxy;
struct EFDefinition;
class MWinEditFields;

// What decides a ship's role icon on the map, and the icon it gets.
struct ShipRoleFacts {
  bool monster = false, spore = false, troops = false, colony = false, cargo = false, freighter = false;
  bool constructor = false, survey = false, spaceTruck = false, buildingMiningBase = false, starbase = false;
  LONG starbaseType = -1;
  LONG capacity = 0;
  LONG attack = 0, defence = 0, cost = 0;
};
struct ShipRoleIcon {
  const char* file;
  float size;
};
ShipRoleIcon ChooseShipRoleIcon(const ShipRoleFacts& facts);
// An uncolonised planet's icon by class, and its tint: white below class
// 18, a pale red from 18 on.
const char* PlanetClassIcon(LONG planetClass);
D3DXCOLOR UncolonisedPlanetTint(LONG planetClass);

class CGalaxyMapWnd : public C3DWindow {
 public:
  static constexpr int kControlType = 12345;
  static constexpr const char* kControlTag = "3DWindow";

  explicit CGalaxyMapWnd(MWin* parent);
  ~CGalaxyMapWnd() override;

  // ---- Window operations
  // Hidden: E_FAIL. Else the view's scene, then the cached hover label.
  HRESULT Render(IDirect3DDevice9* device, FontManager* fontManager) override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
  // Object notifications addressed by (kind = lparam, identifier = wparam).
  LONG OnMapMessage(DWORD message, WPARAM wparam, LPARAM lparam) override;
  // The frame step (seconds): last frame's removals released, the sector
  // mapper's tile step, the scene's update, the view-changed step when the
  // eye moved.
  void UpdateMap(float elapsedSeconds) override;

  // ---- Contents
  // Lays out the galaxy's sectors and builds a graphic for every object the
  // local player may see; nothing for a galaxy without sectors.
  void PopulateMap(classGalaxy* galaxy);
  void BuildSectorPartition(int columns, int rows);
  // Back to an empty map (before a load, a new game, at destruction).
  void ClearMap();
  bool IsPopulated() const { return m_partitionBuilt; }

  // ---- Object graphics
  // One notification (1028 to 1051) for the object; always 1.
  LONG OnObjectNotification(DWORD message, QVObject* object);
  // The node moves under its sector's grid node at the object's position;
  // an object outside the grid is logged and its node left where it is.
  void UpdateObjectPosition(ISceneNode* node, QVObject* object);
  // Hidden and renamed "<name>*r" at once; released at the next frame.
  void RemoveObjectGraphic(ISceneNode* node, QVObject* object);
  void UpdateSelectionMarker(QVObject* object, bool selected);
  // Status icons and labels of a wrapped graphic (nothing for a node that
  // is no overlay wrapper).
  void UpdateShipOverlay(ISceneNode* node, classStarShip* ship);
  void UpdatePlanetOverlay(ISceneNode* node, classPlanet* planet);
  // A deleted object leaves the fleet and rebuild queues and the marker
  // table (the address is compared, never read).
  void ForgetObject(const QVObject* object);
  // The node of that internal name goes as RemoveObjectGraphic removes one
  // (its object was deleted before the destroy notification reached the
  // map).
  void RemoveGraphicNamed(const char* internalName);

  // ---- Clicks and orders (run under the game-state lock by the caller)
  LONG OnLeftClick(int x, int y);
  LONG OnRightClick(int x, int y);
  // The selected ships of the local player head for the map point; true
  // when at least one took the order.
  bool OrderSelectedShipsTo(const D3DXVECTOR3& point);

  // ---- What tests and the frame read
  bool IsHoverPending() const { return m_hoverPending; }
  const std::string& HoverText() const { return m_hoverText; }
  QVObject* HoveredObject() const { return m_pHovered; }
  std::size_t PendingRemovals() const { return m_removals[m_removalIndex].size(); }
  std::size_t QueuedFleetRefreshes() const { return m_pendingFleets.size(); }
  std::size_t QueuedRebuilds() const {
    return m_rebuildQueues[0].size() + m_rebuildQueues[1].size();
  }
  // The marker pool's size and the marker index an object holds (-1: none).
  std::size_t SelectionMarkerCount() const { return m_selectionMarkers.size(); }
  LONG SelectionMarkerOf(const QVObject* object) const;
  // The window's own (x, y): the last pointer position it took.
  int LastPointerX() const { return m_mouseX; }
  int LastPointerY() const { return m_mouseY; }
  int LastDx() const { return m_lastDx; }
  int LastDy() const { return m_lastDy; }

 private:
  // The pointer step of every message: the remembered point, dx and dy.
  void TrackPointer(DWORD kind, LPARAM lparam);
  void ClearHover();
  // The hover lookup and text, on the tick (the frame holds the game lock).
  void ComposeHover();
  // Builds the object's graphic by kind; the new node, or null.
  ISceneNode* BuildGraphic(QVObject* object);
  void RefreshStatus(ISceneNode* node, QVObject* object);
  void RebuildOrbit(ISceneNode* planetNode, classPlanet* planet);
  void SetOrbitChildrenHidden(ISceneNode* planetNode, bool hidden);
  void DrainTradeRoutes();
  void FlushRemovals();
  // The view's camera messages (1055, 1056, 1057, 1059, 1060) with the
  // hover cleared and the view-changed step after.
  LONG CameraMessage(DWORD kind, WPARAM wparam, LPARAM lparam);

  // Double-buffered removals: nodes (one reference each) and texture keys.
  std::vector<ISceneNode*> m_removals[2];
  std::vector<std::string> m_textureRemovals[2];
  int m_removalIndex = 0;

  // Pools of nodes reused by index (one reference each).
  std::vector<ISceneNode*> m_selectionMarkers;
  std::map<const QVObject*, LONG> m_markerOf;

  CQuadTreeNode* m_pPartition = nullptr;
  bool m_partitionBuilt = false;
  bool m_fogRefreshPending = false;

  // Pointer state.
  bool m_pointerSeen = false;
  int m_mouseX = 0;
  int m_mouseY = 0;
  int m_lastDx = 0;
  int m_lastDy = 0;
  bool m_pointerInside = false;
  bool m_orbitSense = false;
  bool m_cameraWasMoving = false;
  DWORD m_hoverTimer = 0;
  bool m_hoverPending = false;
  bool m_hoverComposed = false;
  QVObject* m_pHovered = nullptr;
  std::string m_hoverText;

  // Trade routes waiting for their line: (player slot, route slot).
  bool m_tradeRoutesPending = false;
  std::vector<std::pair<LONG, LONG>> m_tradeRoutes;

 public:
  void QueueTradeRouteRefresh(LONG slot, LONG route) {
    m_tradeRoutes.emplace_back(slot, route);
    m_tradeRoutesPending = true;
  }
};

// g_pMainMap as the game screen's map, or null.
CGalaxyMapWnd* GetGalaxyMap();

// The screen definition's factory for the control type 12345 "3DWindow".
int RegisterGalaxyMapType(MWinEditFields& group);
