// C3DWindow: the galaxy map window. It owns a 3D scene of the whole galaxy
// (one grid node per sector, under which every map graphic of that sector
// hangs), the camera the player pans, orbits and zooms, the star box and the
// flat background star field, the fog of war per sector, the zone-of-control
// graphics, the rectangle selection of ships, the double click that opens an
// object's window, and the queues of fleets and graphics to rebuild on the
// next tick.
//
// Map units: a tile is 100 world units, a sector 15 tiles; the map lies in
// the x-z plane with y up (world x is the map's x, world z the map's y).
//
// The screens' map window derives from it and overrides the virtual
// operations (UpdateMap, OnMessage, OnMapMessage, Render and the graphic
// factories); what the view does on its own is written here. Laying out a
// galaxy (the sector grid, the partition tree, the fog per sector, the star
// field) is the screens' job: they fill the public view state below with the
// view's operations.
//
// Game-screen commands (the windows a double click opens, the view-changed
// notification, the visible map rectangle) go through the door
// g_GalaxyViewCommands, which the game screen owns and the program's
// composition root installs; before it does nothing is opened or sent.
//
// Ownership: the window owns its scene, its line drawer and one reference of
// every node in its state; the galaxy, the sector mapper and the map objects
// are borrowed (they outlive every frame). Threads: main thread only. The
// frame and the game model's notifications reach it under the game-state
// lock; node creation takes the render lock (core/render_lock.h) after it.
// The update and render entry points draw only from the display's random
// stream (graphics/display_random.h), never the rules' stream.
#pragma once

#include <string>
#include <vector>

#include "render9/d3d9.h"
#include "render9/d3dx9math.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/seam.h"

class CAsteroidField;
class CFOWGraphic;
class CFleet;
class CGrid;
class CStarbox;
class classCivilization;
class classShipTypes;
class CZOCGraphic;
class ICamera;
class IScene;
class ISceneNode;
class QVObject;
class StaticString;
class classAnomaly;
class classPlanet;
class classRallyPoint;
class classResource;
class classStar;
class classStarShip;
struct ID3DXLine;
class C3DWindow;

// The view-changed notification's kind: the owner gets the four map points
// under the window's corners.
constexpr DWORD MAP_MSG_VIEW_CHANGED = 0x0422;
// The map message that applies a camera preset (wparam).
constexpr DWORD MAP_MSG_CAMERA_PRESET = 1059;

// What the galaxy view asks of the game screen (CGameScreen owns it).
class IGalaxyViewCommands {
 public:
  virtual ~IGalaxyViewCommands() = default;
  // The windows a double click on the map opens.
  virtual void OpenFleetManager(CFleet* fleet) = 0;
  virtual void OpenShipDetails(classStarShip* ship) = 0;
  virtual void OpenShipReport(classStarShip* ship) = 0;
  // The tip that names the espionage level needed to see more.
  virtual void ShowEspionageTip(LONG level) = 0;
  virtual bool IsPlanetScreenHidden() = 0;
  // Opened without a screen to return to.
  virtual void OpenPlanetScreenFromMap(classPlanet* planet) = 0;
  // Notification MAP_MSG_VIEW_CHANGED to the view's owner: the map points
  // under the top-left, top-right, bottom-left and bottom-right corners.
  virtual void NotifyViewChanged(C3DWindow* view, const D3DXVECTOR2 corners[4]) = 0;
  // The box around those points, for the screen's zoom-dependent overlays.
  virtual void SetVisibleMapArea(LONG minX, LONG maxY, LONG maxX, LONG minY) = 0;
};
extern Seam<IGalaxyViewCommands> g_GalaxyViewCommands;

class CPlanetSurface;
class IPlanetSurface;

// Makes a planet's globe texture from its surface (the planet screens
// install it). Without one a planet is drawn with its class texture.
using PlanetSurfaceTextureMaker = HRESULT (*)(IDirect3DDevice9* device, IPlanetSurface* surface,
                                              IDirect3DTexture9** out);
void SetPlanetSurfaceTextureMaker(PlanetSurfaceTextureMaker maker);
// The name a surface's globe texture is shared under in the named-texture
// cache: "PlanetTex_<colour scheme>_<description>".
std::string PlanetSurfaceTextureName(CPlanetSurface* surface);

// The node's colours 0, 1 and 2 become the empire's hull, trim and engine
// colours; false (nothing changed) without an empire or a coloured node.
bool SetEmpireShipColours(ISceneNode* node, const classCivilization* empire);

// The wrapper's label becomes the object's name, when the node is an
// overlay wrapper.
void SetOverlayLabelToName(ISceneNode* node, QVObject* object);

class C3DWindow : public classEditFieldWin {
 public:
  // Builds the scene on the program's device (InitScene); without a device
  // the window has no scene and the 3D operations do nothing.
  explicit C3DWindow(MWin* parent);
  ~C3DWindow() override;

  // ---- Window operations
  void SetPosition(int x, int y) override;
  void SetSize(int width, int height) override;
  // E_FAIL for a hidden window; else the scene's result.
  HRESULT Render(IDirect3DDevice9* device, FontManager* fontManager) override;
  HRESULT RenderText(IDirect3DDevice9* device, FontManager* fontManager) override;
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice(IDirect3DDevice9* device) override;
  // Map messages 1028 to 1053 go to OnMapMessage; the camera preset
  // message, the pointer (drags, box selection, double click, wheel) and the
  // tick (the queues) are the view's own. A map window adds its own steps
  // around these cases and leaves the cases themselves here.
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
  // The object notifications addressed by (kind = lparam, id = wparam): 1 in
  // every case; nothing before the sector grid exists.
  virtual LONG OnMapMessage(DWORD message, WPARAM wparam, LPARAM lparam);
  // The frame's update (seconds): the camera's pending motion, then the
  // view-changed step when the eye moved.
  virtual void UpdateMap(float elapsedSeconds);
  // The graphic of a ship, or of a fleet (its first three members in
  // formation): the model through the ship model caches (an AI design's
  // template, else the design's configuration, else its component list),
  // named after the ship, in its owner's ship colours. Unless skip is set
  // it is wrapped in an overlay wrapper placed at the ship's position in
  // its sector and the wrapper is returned, borrowed from the sector; with
  // skip the bare model comes back with the caller's reference. Null when
  // no model can be made. The ship's status icons are the screens' to set.
  virtual ISceneNode* CreateShipGraphic(classStarShip* ship, bool skip);
  ISceneNode* CreateFleetGraphic(CFleet* fleet, bool skip);
  // The object's node, by its internal name among its sector node's
  // children, else anywhere in the scene (the sectors around first: where a
  // moving ship's node still is); container receives the sector node, or
  // the scene's root when the node was found elsewhere. False (both null)
  // when none.
  virtual bool FindObjectGraphic(QVObject* object, ISceneNode** node, ISceneNode** container);

  // ---- Map-object graphics (galaxy_view_objects.cpp)
  // Each cell operation places a new node in the sector (row, column) at a
  // tile inside it and returns it; null when the sector or a tile lies
  // outside the view's grid (tiles 0..14), the sector has no node, a value
  // check fails or the factory fails. Unless skip is set the node is added
  // to the sector's node and the returned pointer is borrowed from it; with
  // skip the caller receives the reference and nothing joins the map.
  // size: the star's spin (at least 0); brightness: its sun size (at least
  // 1); appearance: noise seeds, quality, turbulence.
  ISceneNode* CreateStarNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY, float size,
                                   float brightness, const char* texture, const char* halo,
                                   const float colour[4], const float appearance[4], bool skip);
  // orbitSize: the spin; planetSize: the diameter (at least 1). The surface
  // texture when given, else the texture file.
  ISceneNode* CreatePlanetNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY, float orbitSize,
                                     float planetSize, IDirect3DTexture9* texture, const char* textureFile,
                                     DWORD population, LONG planetClass, LONG starTileX, LONG starTileY,
                                     bool skip);
  // Satellites of a planet at the tile: named after the cell and the star's
  // tile, placed at the tile's centre.
  ISceneNode* CreateMoonNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY, const char* texture,
                                   float size, float orbitRadius, float planetSize, LONG starTileX,
                                   LONG starTileY, bool skip);
  ISceneNode* CreateRingNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY, const char* texture,
                                   float innerRadius, float outerRadius, float planetSize, LONG starTileX,
                                   LONG starTileY, bool skip);
  // kindText: the anomaly definition's model number as text.
  ISceneNode* CreateAnomalyNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY, const char* kindText,
                                      bool skip);
  // resourceType: the marker's type 0..5.
  ISceneNode* CreateResourceNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY, LONG resourceType,
                                       bool skip);
  // colour: the owner's 32-bit ARGB colour (0xFFFFFFFF without an owner),
  // kept as the marker's value; the marker itself draws with its fixed
  // tint.
  ISceneNode* CreateRallyPointNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY, DWORD colour,
                                         bool skip);
  // Lit from the star's tile (inside the sector); rocks and seed are the
  // field's rock count and graphics seed.
  ISceneNode* CreateAsteroidFieldNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY, LONG starTileX,
                                            LONG starTileY, LONG rocks, LONG seed, bool skip);

  // Ship nodes. Unless fit is off the model is fitted to a display size of
  // 100 (25 for a small model) and centred on the node's origin. With skip
  // the sector and tiles are not checked (the node joins no sector).
  // From a design's component list ("ship from a ship type"):
  ISceneNode* CreateShipNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY, const classShipTypes* type,
                                   const char* stylePrefix, LONG playerValue, bool smallModel, bool fit,
                                   bool skip);
  // From "<folder>\<prefix>_<design model>.shipcfg", through the caches.
  ISceneNode* CreateShipNodeFromDesignInCell(LONG row, LONG column, LONG tileX, LONG tileY,
                                             const char* designModel, const char* stylePrefix,
                                             const char* folder, bool smallModel, bool fit, bool skip);
  // From a configuration file in the folder, through the caches.
  ISceneNode* CreateShipNodeFromFilesInCell(LONG row, LONG column, LONG tileX, LONG tileY,
                                            const char* fileName, const char* folder, bool smallModel,
                                            bool fit, bool skip);
  // Up to three member nodes (any may be null) in formation; name is the
  // text the fleet node's name carries.
  ISceneNode* CreateFleetNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY, ISceneNode* ship1,
                                    ISceneNode* ship2, ISceneNode* ship3, const char* name, bool skip);
  // From the install's "Data/ShipCfg/<prefix>_<configuration>.shipcfg".
  ISceneNode* CreateShipNodeFromConfigInCell(LONG row, LONG column, LONG tileX, LONG tileY,
                                             const char* configName, const char* stylePrefix, bool smallModel,
                                             bool fit, bool skip);
  // A station or module preview ("S0" style, the install's
  // "Data/ShipCfg/"; a node of its own, not shared through the caches,
  // unless interfaceFlag, which also centres it). The node's translation is added to the matrix's
  // (after a scaling by 0.175 unless skip), which becomes its local matrix;
  // it is lit from the light tile toward its own.
  ISceneNode* CreateShipPreviewNode(LONG row, LONG column, LONG tileX, LONG tileY, LONG lightTileX,
                                    LONG lightTileY, const char* configName, D3DXMATRIX* matrix, LONG value,
                                    bool skip, bool interfaceFlag);
  // A preview in the empire's first two ship colours, the third by kind
  // (1 cyan, 2 and 4 yellow, 3 green, else white); the caller's reference.
  ISceneNode* CreateModuleShipGraphic(const char* configName, LONG kind, classCivilization* empire);

  // The graphics of map objects. Unless skip is set the node is wrapped in
  // an overlay wrapper (icon when zoomed out, label) that takes the node's
  // place in its sector and is returned, borrowed from the sector; the
  // object takes the node's name as its internal name. With skip the bare
  // node comes back with the caller's reference. Null when it cannot be
  // made.
  ISceneNode* CreateStarGraphic(classStar* star, bool skip);
  // size < 0: the star's spin (0 with skip). diameter < 0: the planet's
  // own scale; a view that draws the planet at another size passes it here
  // and never writes it onto the planet.
  ISceneNode* CreatePlanetGraphic(classPlanet* planet, bool withSatellites, bool skip, float size,
                                  float diameter = -1.0f);
  ISceneNode* CreateAnomalyGraphic(classAnomaly* anomaly, bool skip);
  ISceneNode* CreateResourceGraphic(classResource* resource, bool skip);
  // Another player's rally point has no graphic (null) until the reveal
  // flag is on. The node is named after the rally point.
  ISceneNode* CreateRallyPointGraphic(classRallyPoint* point, bool skip);
  ISceneNode* CreateAsteroidFieldGraphic(CAsteroidField* field, bool skip);

  // ---- Labels of wrapped graphics (nothing for a node that is no wrapper)
  // The travel time to the ship's destination in the owner's colour, when
  // the player may know it (the "ShowAutoPilotLines" preference on, no
  // automatic mode, and the ship the local player's or its owner known).
  void SetDestinationLabel(ISceneNode* node, classStarShip* ship);
  // The turns left of an upgrade, or of a mining base's construction, for
  // the local player's ship (empty for others), and the status picture in
  // slot 5 for every owner.
  void SetUpgradeLabel(ISceneNode* node, classStarShip* ship);
  void SetMiningBaseLabel(ISceneNode* node, classStarShip* ship);

  // The reveal-everything cheat's flag: with it on every player's rally
  // points are drawn.
  void SetShowAll(bool on) { m_bShowAll = on; }
  bool IsShowingAll() const { return m_bShowAll; }

  // The texture a planet is drawn with: its own texture name, else its
  // class texture in the planets folder, else the class's stand-in.
  static std::string PlanetTexturePath(const classPlanet* planet);

  // ---- Scene and camera
  void InitScene();
  void RecreateStarbox();
  void CreateStarField(int sectorsAcross);
  // Keeps the previous viewport when the window has a zero side.
  void UpdateViewport();
  void SetCameraPreset(int preset);
  // Every pending pan, turn and zoom lands at once (the smoothing stays as
  // it was) and the target is held on the map: a view that opens must not
  // open while still on its way.
  void SettleCamera();
  void ResetCameraYaw();
  void RotateCamera(float pitch, float yaw);
  void DragRotate(int dx, int dy);
  // Pans by the map points' difference; the target stays on the map.
  void DragScroll(int x0, int y0, int x1, int y1);
  void ToggleFreePitch();
  void CentreSkyboxOnCamera();
  void TogglePolyCountWindow();

  // ---- Map points (window pixels in screen coordinates)
  // The map point under the pixel as (x, y, 0); false (out untouched) when
  // the pick line misses the map plane or there is no scene.
  bool ScreenToMap(D3DXVECTOR3* out, int x, int y);
  // The view's scene (null before InitScene); its resource context holds
  // the battle textures.
  IScene* Scene() const { return m_pScene; }
  bool GetScreenCentreOnMap(D3DXVECTOR3* out);
  // The pointer drag under way: 0 none, 1 pan, 2 orbit, 3 box.
  int DragMode() const { return m_drag; }
  // The pixel a map point projects to.
  D3DXVECTOR2 WorldToScreen(float mapX, float mapY);
  void UpdateVisibleMapArea();

  // ---- Selection and picking
  // Starts a rectangle at the pixel (all four corners there).
  void BeginSelection(float x, float y);
  void SetSelectionCorner(float x, float y);
  void SelectShipsInRectangle();
  // 1 when an object the local player may see lies under the pixel.
  LONG OpenObjectAtPoint(int x, int y);
  void SetPickRequestId(LONG id) { m_pickRequestId = id; }
  void SetPendingMoveValues(LONG a, LONG b) {
    m_pendingMoveValues[0] = a;
    m_pendingMoveValues[1] = b;
  }
  void PointLaunchIndicator(int x, int y);

  // ---- Fog and zones (tile bounds; negative: each sector's own tiles)
  void UpdateAllFog(int x0, int y0, int x1, int y1);
  void UpdateRangeBorders();

  // ---- Queues
  void QueueFleetRefresh(CFleet* fleet) { m_pendingFleets.push_back(fleet); }
  void QueueGraphicRebuild(QVObject* object);
  void RecalcPendingFleets();
  void FlushRebuildQueue();

  // ---- View state (the screens' map window fills the layout parts)
  IScene* m_pScene = nullptr;
  ICamera* m_pCamera = nullptr;
  CStarbox* m_pStarbox = nullptr;
  CStarbox* m_pStarField = nullptr;
  D3DVIEWPORT9 m_viewport{0, 0, 0, 0, 0.0f, 1.0f};
  // [sector column][sector row]; one reference each.
  std::vector<std::vector<CGrid*>> m_sectorCells;
  std::vector<std::vector<CFOWGraphic*>> m_fogGraphics;
  std::vector<CZOCGraphic*> m_zocGraphics;
  D3DXVECTOR2 m_cornerPoints[4]{};
  bool m_freePitch = false;
  ID3DXLine* m_pLineDrawer = nullptr;
  // Anchor, (x, anchor y), (x, y), (anchor x, y).
  D3DXVECTOR2 m_selection[4]{};
  LONG m_pendingMoveValues[2] = {0, 1};
  classPlanet* m_pLaunchObject = nullptr;
  ISceneNode* m_pLaunchIndicator = nullptr;
  LONG m_pickRequestId = -1;
  std::vector<CFleet*> m_pendingFleets;
  std::vector<QVObject*> m_rebuildQueues[2];
  int m_currentRebuildQueue = 0;
  StaticString* m_pPolyCountWindow = nullptr;
  bool m_bShowAll = false;

 protected:
  // The look-at point kept on the map: 0 .. sectors × 1500 on both axes.
  void ClampCameraTarget();
  float MapExtent() const;
  // The local player's range to show (the selected ship's, while its
  // selected flag holds); false when none.
  bool LocalRange(float* range) const;
  // Every fog node's range display (all three colour components at the
  // given value); with refresh (x0, y0, x1, y1) also its fog over those
  // tiles.
  void SetFogRanges(bool draw, float component, float range, const int* refresh);

  // The sector node of (row, column) when the tile lies inside it; null
  // otherwise.
  ISceneNode* CellNode(LONG row, LONG column, LONG tileX, LONG tileY) const;
  // Wraps a node placed in its sector in an overlay wrapper with the icon
  // (size, colour) and label (none when null); the wrapper, borrowed from
  // the sector when it is in one.
  ISceneNode* WrapMapGraphic(ISceneNode* node, const char* icon, float size, const D3DXCOLOR& colour,
                             const char* label);
  // A ship's model, not placed, or null (CreateShipGraphic's first steps).
  ISceneNode* CreateShipModel(classStarShip* ship, const classShipTypes* design, bool smallModel);
  // Name and ship colours of a ship or fleet model.
  void DressShipModel(ISceneNode* model, classStarShip* ship);
  // Wraps a ship or fleet model and places the wrapper at the ship.
  ISceneNode* WrapShipModel(ISceneNode* model, classStarShip* ship);
  // The ship cell operations' last step: fitted, then into the sector
  // unless skip (the node is then borrowed from it).
  ISceneNode* FinishShipNode(ISceneNode* cell, ISceneNode* node, bool smallModel, bool fit, bool skip);
  // The node moves under the object's sector node at the object's position
  // inside it; false when the object lies outside the grid.
  bool PlaceObjectGraphic(ISceneNode* node, QVObject* object);
  // The node of the name among the children of the eight sector nodes
  // around the sector (sx, sy); null when none holds one.
  ISceneNode* FindInSectorsAround(LONG sx, LONG sy, const char* name) const;
  // The upgrade and mining-base labels: the table's text for one turn, or
  // its format with the turns left, for the local player's ship; the
  // picture in the status slot for every owner.
  void SetStatusLabel(ISceneNode* node, classStarShip* ship, LONG turnsLeft, const char* oneTurnKey,
                      const char* turnsKey, const char* picture);
  // Pointer drags: 0 none, 1 pan, 2 orbit, 3 box.
  int m_drag = 0;
  int m_lastX = 0;
  int m_lastY = 0;
  // An orbit drag turns the other way round (the map's, begun in the upper
  // half of the window).
  bool m_orbitReversed = false;
};

// The game screen's galaxy map (null until it is built).
extern C3DWindow* g_pMainMap;
