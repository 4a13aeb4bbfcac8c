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

#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graphics/galaxy_view.h"

class CAsteroidFieldMiningBase;
class CComponentDef;
class CTradeRoute;
class CZOCMap;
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
// The role icon the map gives the ship ("Overlays\\..._16.png"); null
// without a ship. The ship windows show its 48-pixel sister.
const char* ShipRoleIconFile(classStarShip* ship);
// An uncolonised planet's icon by class, and its tint: white below class
// 18, a pale red from 18 on.
const char* PlanetClassIcon(LONG planetClass);
D3DXCOLOR UncolonisedPlanetTint(LONG planetClass);

// The standing order a ship or fleet runs, which names its map label.
struct ShipOrderFacts {
  bool freighter = false;
  bool autoAttack = false, autoRetreat = false, surveyStandby = false, improveStandby = false;
  bool autoSurvey = false, sectorSweep = false, sentry = false, guard = false, autoImprove = false;
  bool autopilot = false;
};
// The "ShipStr" entry of the first order that applies (ships and fleets
// check them in different orders); null for a trade-route freighter or
// when none applies.
const char* ChooseOrderLabel(const ShipOrderFacts& facts, bool fleet);
// A planet's environment picture (slot 8) for its habitability kind and
// the local empire's colonisation level of that kind (0 red, 1 yellow,
// 2 green): the large and the small picture; both empty when the slot is
// cleared. Without a local empire the bare base name and "*".
struct EnvironmentPictures {
  std::string large, small;
};
EnvironmentPictures PlanetEnvironmentPictures(LONG habitability, LONG level, bool localEmpire);

// What the map asks of the main mini-map (its own window): the mini-map
// re-centres on the view when the map's camera comes to rest while it is
// zoomed in.
class IMapMiniMap {
 public:
  virtual ~IMapMiniMap() = default;
  // 100 shows the whole galaxy; more is zoomed in.
  virtual int ZoomPercent() = 0;
  virtual void RecentreOnView() = 0;
};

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
  // eye moved. The first step after PopulateMap starts settled: the view
  // opens at rest, wherever the frames' timing falls.
  void UpdateMap(float elapsedSeconds) override;

  // ---- Contents
  // Lays out the galaxy's sectors and builds a graphic for every object the
  // local player may see, and puts the camera back on its first preset;
  // nothing for a galaxy without sectors.
  void PopulateMap(classGalaxy* galaxy);
  void BuildSectorPartition(int columns, int rows);
  // Back to an empty map (before a load, a new game, at destruction).
  void ClearMap();
  bool IsPopulated() const { return m_partitionBuilt; }

  // ---- Object graphics
  // One notification (1028 to 1051) for the object; always 1.
  LONG OnObjectNotification(DWORD message, QVObject* object);
  // The node moves under its sector's grid node at the object's position;
  // an object outside the grid is logged and its node left where it is. A
  // ship's pictures follow only when it or its cursor is on another tile.
  void UpdateObjectPosition(ISceneNode* node, QVObject* object);
  // Hidden and renamed "<name>*r" at once; released at the next frame.
  void RemoveObjectGraphic(ISceneNode* node, QVObject* object);
  void UpdateSelectionMarker(QVObject* object, bool selected);
  // Status icons and labels of a wrapped graphic (nothing for a node that
  // is no overlay wrapper).
  // A fleet goes to UpdateFleetOverlay.
  void UpdateShipOverlay(ISceneNode* node, classStarShip* ship);
  void UpdateFleetOverlay(ISceneNode* node, CFleet* fleet);
  void UpdatePlanetOverlay(ISceneNode* node, classPlanet* planet);
  void UpdateAsteroidFieldOverlay(ISceneNode* node, CAsteroidField* field);
  // ---- Builders (each null when the model cannot be made)
  // A starbase's model, named "Starbase<ship id>", which also becomes the
  // ship's internal name; unless modelOnly it is wrapped with the ship's
  // status pictures and placed at the ship (the wrapper is borrowed from
  // its sector), else the caller receives the bare model's reference.
  ISceneNode* CreateStarbaseGraphic(classStarShip* starbase, bool modelOnly);
  // The turning cursor at a ship's destination, named "<name>_DC" (also
  // the cursor's internal name), at the cursor's map point under the
  // scene's root until its first move; the local player's is wrapped for
  // its travel-time label. Borrowed from the scene.
  ISceneNode* CreateDestinationCursorGraphic(QVObject* cursor);
  // A mining base's module model on its field's rock, lit from the field's
  // star. A preview is the bare model at the origin (the caller's
  // reference); otherwise it joins the base's sector, named after the base
  // (also its internal name), wrapped (borrowed from the sector).
  ISceneNode* CreateMiningBaseGraphic(CAsteroidFieldMiningBase* base, bool preview);

  // A deleted object leaves the fleet and rebuild queues and the marker
  // table (the address is compared, never read).
  void ForgetObject(const QVObject* object);
  // The node of that internal name goes as RemoveObjectGraphic removes one
  // (its object was deleted before the destroy notification reached the
  // map).
  void RemoveGraphicNamed(const char* internalName);

  // The main mini-map (borrowed; null: none). The game screen sets it and
  // takes it back before the mini-map goes.
  void SetMiniMap(IMapMiniMap* miniMap) { m_pMiniMap = miniMap; }
  bool IsMiniMap(const IMapMiniMap* miniMap) const { return miniMap != nullptr && m_pMiniMap == miniMap; }

  // ---- Overlays (map_overlays.cpp): lines and markers of no single object
  // "Trade Route <player slot> <route slot>", the name of a route's line.
  static std::string TradeRouteLineName(LONG playerSlot, LONG routeSlot);
  // The route's line along its tile path, hidden while the player hides
  // trade routes; nothing when no path is found.
  void CreateTradeRouteGraphic(const CTradeRoute* route, LONG playerSlot, LONG routeSlot, D3DCOLOR colour);
  // The route's old line goes; an active route gets a new one.
  void RebuildTradeRoute(LONG playerSlot, LONG routeSlot);
  void SetTradeRoutesHidden(bool hidden);
  // Every living empire's active routes (when the map is populated).
  void BuildTradeRouteLines();
  // A selected ship with orders shows its path (its own, or one the player
  // may know of); a ship that no longer qualifies loses its line.
  void UpdateAutoPilotLine(classStarShip* ship);
  // Hidden: the pool goes and the travel-time labels clear.
  void SetAutoPilotLinesHidden(bool hidden);
  void UpdateBonusLines(CAsteroidFieldMiningBase* base);
  void SetBonusLinesHidden(bool hidden);
  // Null hides it.
  void ShowLaunchPointHighlight(classPlanet* planet);
  void SetLaunchDirectionHidden(bool hidden);
  // Message 1054: one border node per outline of every slot 0 to 14.
  LONG UpdateZoneBorders(const CZOCMap* zones);
  // Message 1037 (tiles as row × 65536 + column): the sectors' objects now,
  // the fog nodes at the next render.
  void RequestFogRefresh(DWORD firstTile, DWORD lastTile);
  // What tests read: the line an object holds (-1: none), the pools, the
  // highlight and its colour, the border nodes.
  LONG AutoPilotLineOf(const QVObject* ship) const;
  LONG BonusLineOf(const QVObject* base) const;
  std::size_t AutoPilotPoolSize() const { return m_autoPilotLines.size(); }
  std::size_t BonusPoolSize() const { return m_bonusLines.size(); }
  ISceneNode* LaunchHighlight() const { return m_pLaunchHighlight; }
  const D3DXCOLOR& LaunchHighlightColour() const { return m_launchHighlightColour; }
  std::size_t ZoneBorderCount() const { return m_zocGraphics.size(); }
  bool IsFogRefreshPending() const { return m_fogRefreshPending; }
  bool HasTradeRouteLine(LONG playerSlot, LONG routeSlot) const {
    return m_tradeLines.count({playerSlot, routeSlot}) != 0;
  }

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
  // Named-texture keys that leave the cache at the next frame.
  const std::vector<std::string>& PendingTextureRemovals() const { return m_textureRemovals[m_removalIndex]; }
  std::size_t QueuedFleetRefreshes() const { return m_pendingFleets.size(); }
  std::size_t QueuedRebuilds() const {
    return m_rebuildQueues[0].size() + m_rebuildQueues[1].size();
  }
  // The marker pool's size and the marker index an object holds (-1: none).
  std::size_t SelectionMarkerCount() const { return m_selectionMarkers.size(); }
  LONG SelectionMarkerOf(const QVObject* object) const;
  // The zone highlight pool's size and the highlight a ship holds (-1:
  // none); the two launch-direction quads (null until first shown).
  std::size_t ZoneHighlightCount() const { return m_zoneHighlights.size(); }
  LONG ZoneHighlightOf(const QVObject* object) const;
  ISceneNode* LaunchQuad(int diagonal) const { return m_launchQuads[diagonal != 0 ? 1 : 0]; }
  // The window's own (x, y): the last pointer position it took.
  int LastPointerX() const { return m_lastX; }
  int LastPointerY() const { return m_lastY; }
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
  // The label of the ship's destination cursor, when its graphic exists.
  void RefreshDestinationLabel(classStarShip* ship);
  void RebuildOrbit(ISceneNode* planetNode, classPlanet* planet);
  // ---- Ship graphics (galaxy_map_ships.cpp)
  // The ship's damage effects on its new graphic (a fleet's members' on
  // their models in it). With addDamage the indicator first records one
  // effect for every two points of damage it has not shown yet. Effects are
  // drawn only while the player shows ship damage.
  void AttachDamageEffects(ISceneNode* graphic, classStarShip* ship, bool addDamage);
  // The effect nodes of the ship's indicator (and of a fleet's first three
  // members') go with its old graphic as RemoveObjectGraphic removes a
  // node; the indicator keeps its records for the next graphic.
  void RemoveDamageEffectNodes(classStarShip* ship);
  // A ship building a mining base is drawn on its base's rock: the model's
  // offset inside its wrapper, set when the graphic is made.
  void OffsetMiningShipModel(ISceneNode* graphic, classStarShip* ship);
  // A ship's or destination cursor's node placed in its sector as every
  // graphic is, and turned to the object's heading; a ship building a
  // mining base is moved by its field model's offset and lifted over the
  // field's model. False (nothing done) outside the sector grid.
  bool PlaceShipGraphic(ISceneNode* node, QVObject* object);
  void SetOrbitChildrenHidden(ISceneNode* planetNode, bool hidden);
  // The selected planet's launch preview: the quad of its direction in its
  // node, the other hidden.
  void ShowLaunchDirection(classPlanet* planet);
  void HideLaunchDirection();
  // The selected ship's zone highlight from the pool, in its sector.
  void ShowZoneHighlight(classStarShip* ship, CGrid* cell);
  void HideZoneHighlight(const QVObject* ship);
  // One pool entry (marker or highlight) for the object: its own, else the
  // first hidden one nobody holds, else -1.
  static LONG FreePoolEntry(const std::vector<ISceneNode*>& pool, const std::map<const QVObject*, LONG>& held,
                            const QVObject* object);
  void DrainTradeRoutes();
  void FlushRemovals();
  // 1036, 1037 and the display toggles 1040 to 1045, 1052, 1053; 0 for
  // another kind.
  LONG OnOverlayMessage(DWORD kind, WPARAM wparam, LPARAM lparam);
  void MoveLaunchSubHighlight(LONG direction);
  // The line a ship or base held goes hidden (the address is compared,
  // never read).
  void HideAutoPilotLine(const QVObject* ship);
  void ClearOverlays();
  // The view's camera messages (1055, 1056, 1057, 1059, 1060) with the
  // hover cleared and the view-changed step after.
  LONG CameraMessage(DWORD kind, WPARAM wparam, LPARAM lparam);

  // Double-buffered removals: nodes (one reference each) and texture keys.
  std::vector<ISceneNode*> m_removals[2];
  std::vector<std::string> m_textureRemovals[2];
  int m_removalIndex = 0;
  // The texture key of each planet graphic, kept when the graphic is made:
  // a planet's removal may be posted from its destructor, when nothing of
  // the planet beyond its base part may be read.
  std::map<const ISceneNode*, std::string> m_planetTextureOf;

  // The ship's tile and its cursor's tile when a move last refreshed its
  // pictures (see UpdateObjectPosition).
  std::map<const QVObject*, std::array<LONG, 4>> m_overlayTilesOf;

  // Pools of nodes reused by index (one reference each).
  std::vector<ISceneNode*> m_selectionMarkers;
  std::map<const QVObject*, LONG> m_markerOf;
  std::vector<ISceneNode*> m_zoneHighlights;
  std::map<const QVObject*, LONG> m_zoneHighlightOf;
  // Straight (south) and diagonal (south-west) launch previews, one
  // reference each; they move into the selected planet's node.
  ISceneNode* m_launchQuads[2] = {nullptr, nullptr};

  CQuadTreeNode* m_pPartition = nullptr;
  bool m_partitionBuilt = false;
  // While the map is populated, ships' graphics record the damage their
  // indicators have not shown yet.
  bool m_populating = false;
  bool m_fogRefreshPending = false;
  // From populating until the first frame that shows the map, the camera's
  // messages land its motion at once.
  bool m_settleCamera = false;

  // Pointer state.
  bool m_pointerSeen = false;
  int m_lastDx = 0;
  int m_lastDy = 0;
  bool m_pointerInside = false;
  bool m_cameraWasMoving = false;
  IMapMiniMap* m_pMiniMap = nullptr;
  // The corners last sent to the owner (x, y pairs).
  D3DXVECTOR2 m_sentCorners[4]{};
  // The camera's zoom the resource glows were last sized for.
  float m_glowZoom = -1.0f;
  DWORD m_hoverTimer = 0;
  bool m_hoverPending = false;
  bool m_hoverComposed = false;
  QVObject* m_pHovered = nullptr;
  std::string m_hoverText;

  // Overlay pools (one reference each) and who holds which line.
  std::vector<ISceneNode*> m_autoPilotLines;
  std::map<const QVObject*, LONG> m_autoPilotOf;
  std::vector<ISceneNode*> m_bonusLines;
  std::map<const QVObject*, LONG> m_bonusLineOf;
  // Routes that have a line: (player slot, route slot).
  std::set<std::pair<LONG, LONG>> m_tradeLines;
  ISceneNode* m_pLaunchHighlight = nullptr;
  ISceneNode* m_pLaunchSubHighlight = nullptr;
  D3DXCOLOR m_launchHighlightColour{1.0f, 1.0f, 1.0f, 0.4f};

  // Trade routes waiting for their line: (player slot, route slot).
  bool m_tradeRoutesPending = false;
  std::vector<std::pair<LONG, LONG>> m_tradeRoutes;

 public:
  void QueueTradeRouteRefresh(LONG slot, LONG route) {
    m_tradeRoutes.emplace_back(slot, route);
    m_tradeRoutesPending = true;
  }

  // ---- Thumbnails (galaxy_map_thumbnails.cpp)
  // Small pictures of ship types, map ships and components, kept in the
  // named-texture cache under file-like keys and made once per key: each
  // render holds the render lock with the overlay fade at 0 (the 3D look),
  // then puts the fade back. Keys this map added leave the cache with
  // ClearMap. Nothing here changes game state (a ship's key goes into its
  // display-only image path).
  //
  // A model of the type that belongs to no map object, in the
  // civilization's ship colours, with the caller's reference; null without
  // a type or civilization or when no way of making it works (an AI
  // design's template, else its configuration, else its component list).
  // modelSettings is handed along unused.
  ISceneNode* BuildShipTypeModel(const classShipTypes* type, const char* style, LONG modelSettings,
                                 const classCivilization* civ);
  // The same for the civilization of a player slot; null when it has none.
  ISceneNode* BuildShipTypeModelFor(const classShipTypes* type, const char* style, LONG modelSettings,
                                    LONG playerSlot);
  // key receives the type's thumbnail path for the style and the
  // civilization's race; true when the cache holds a picture under it.
  bool EnsureShipTypeThumbnail(const classShipTypes* type, const char* style, LONG modelSettings,
                               const classCivilization* civ, std::string* key);
  bool EnsureShipTypeThumbnailFor(const classShipTypes* type, const char* style, LONG modelSettings,
                                  LONG playerSlot, std::string* key);
  // The picture of a map ship, fleet or starbase drawn from its map node
  // (a wrapper's model is drawn); a starbase's key ends in its kind's word.
  void EnsureShipThumbnailTexture(classStarShip* ship, ISceneNode* node);
  // The picture of a component under "/Gfx/Thumbnails/<style>_<name>.png"
  // (key receives it); value is not used; renderFlag 1 draws the
  // component's hull alone. True when the cache holds it.
  bool RenderComponentThumbnail(const CComponentDef* component, const char* style, LONG value, std::string* key,
                                LONG renderFlag);
  // Draws node into a picture under key (replacing any there); true on
  // success. The node is lent for the picture and given back.
  bool RenderThumbnail(ISceneNode* node, const std::string& key);
  // Pictures rendered so far (each key once).
  std::size_t ThumbnailRenders() const { return m_thumbnailRenders; }

 private:
  void ReleaseThumbnails();
  std::vector<std::string> m_thumbnailKeys;
  std::size_t m_thumbnailRenders = 0;
};

// g_pMainMap as the game screen's map, or null.
CGalaxyMapWnd* GetGalaxyMap();
// Whether a galaxy map window exists: any thread (an atomic count of the
// windows, kept by their constructor and destructor on the main thread).
bool GalaxyMapViewExists();

// The screen definition's factory for the control type 12345 "3DWindow".
int RegisterGalaxyMapType(MWinEditFields& group);
