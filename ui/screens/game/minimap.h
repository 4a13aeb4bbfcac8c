// CMiniMap: the mini-map control (custom control type 12346 "MiniMap").
//
// The game screen's mini-map (g_pMainMiniMap), the enlarged dialog's
// (CMiniMapWnd) and the rally-point window's are all CMiniMap; the governor
// and trade mini-maps derive from it and replace some layers. It chooses
// which layers of the galaxy are painted into the core's canvas (the layer
// operations below), draws the galaxy view's outline on a second canvas
// over it, and shows the result as a diamond (the square turned by 45
// degrees) or as a square. Pointer input becomes world points for the
// owner: 1055 centre the view there, 1087 a right click; 1069 tells the
// owner the zoom changed. It takes 1054 (redraw) and 1058 (the galaxy
// view's four world corners).
//
// Paint flags are 0 or 1; eleven of them persist in the preferences'
// "MiniMapSettings" (the game screen's mini-map only), every read value
// held to 0 or 1.
//
// The layers read the galaxy and paint nothing else: the mini-map never
// changes game state. They run on the main thread under the game-state
// lock the frame holds. The marked object is borrowed; PaintMarkedObject
// forgets it once it is removed.
#pragma once

#include <memory>

#include "render9/d3dx9math.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/layered_canvas.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/minimap_core.h"
#include "ui/screens/game/window_registration.h"

class MWinEditFields;
class QVObject;

class classPlanet;

class CMiniMap : public CMiniMapCore, public classEditFieldWin, public IMapMiniMap {
 public:
  static constexpr int kControlType = 12346;
  static constexpr const char* kControlTag = "MiniMap";
  // Messages it sends to its owner and takes.
  static constexpr DWORD kMsgRedraw = 1054;
  static constexpr DWORD kMsgCentre = 1055;
  static constexpr DWORD kMsgViewCorners = 1058;
  static constexpr DWORD kMsgZoomChanged = 1069;
  static constexpr DWORD kMsgRightClick = 1087;
  static constexpr int kCanvasSize = 256;

  explicit CMiniMap(MWin* owner);
  ~CMiniMap() override;

  // ---- Layers (minimap_layers.cpp): each paints one kind of object
  virtual void PaintRanges();
  virtual void PaintStars();
  virtual void PaintPlanets();
  virtual void PaintAnomalies();
  virtual void PaintResources();
  virtual void PaintShips();
  virtual void PaintAutoPilot();
  virtual void PaintManufacturing();
  virtual void PaintPopulation();
  virtual void PaintOwnership();
  virtual void PaintFogOfWar();
  virtual void PaintMarkedObject();
  virtual void PaintRallyPoints();
  virtual void PaintTradeRoutes();
  virtual void PaintAsteroidFields();
  virtual void SetDirty(bool dirty) { m_dirty = dirty; }

  // ---- Flags: each toggle flips its flag, then SetDirty and UpdateCanvas
  void ToggleStars();
  void TogglePlanets();
  void ToggleRanges();
  void ToggleResources();
  void ToggleRallyPoints();
  void ToggleMarkedObject();
  void ToggleAnomalies();
  void ToggleAsteroidFields();
  // One background at most: switching one on switches the other two off.
  void ToggleOwnership();
  void ToggleManufacturing();
  void TogglePopulation();
  // Off also clears autopilot and ranges.
  void ToggleShips();
  // On also sets ships and clears trade routes.
  void ToggleAutoPilot();
  // On clears autopilot.
  void ToggleTradeRoutes();

  // A null object changes nothing; ClearMarkedObject forgets the mark.
  void SetMarkedObject(QVObject* object);
  void ClearMarkedObject() { m_pMarked = nullptr; }
  QVObject* MarkedObject() const { return m_pMarked; }
  void SetDiamondLayout(bool diamond);
  // The galaxy view's four world corners (x, y pairs).
  void SetViewQuad(const float* points, bool redraw);
  void RecentreOnView() override;
  int ZoomPercent() override { return static_cast<int>(GetZoomPercent()); }
  // The next Render re-creates both canvases.
  void InvalidateCanvas() { m_canvasValid = false; }
  // A window point to a world point; false off the canvas.
  bool ScreenToWorld(POINT point, float* world);
  void SaveSettings() const;
  void LoadSettings();
  // Paints the dirty layers and renders the canvas; the trade mini-map
  // paints its own selection of layers.
  virtual void UpdateCanvas();
  void ClickAt(POINT point);
  // True when it scrolled (both points on the canvas, under 2000 apart).
  bool DragScroll(POINT point, POINT previous);

  // ---- Window
  HRESULT Render(IDirect3DDevice9* device, FontManager* fontManager) override;
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice(IDirect3DDevice9* device) override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // ---- What screens and tests read
  bool IsDirty() const { return m_dirty; }
  bool IsCanvasValid() const { return m_canvasValid; }
  bool IsMiddleDragging() const { return m_middleDrag; }
  LayeredCanvas* Composite() const { return m_composite.get(); }
  const SCREENVERTEX* ScreenVertices() const { return m_vertices; }
  const float* CanvasViewQuad() const { return m_canvasQuad; }
  const float* WorldViewQuad() const { return m_worldQuad; }

  // Paint flags, 0 or 1.
  LONG m_paintGrid = 1;
  LONG m_paintStars = 1;
  LONG m_paintPlanets = 1;
  LONG m_paintOwnership = 1;
  LONG m_paintManufacturing = 0;
  LONG m_paintPopulation = 0;
  LONG m_paintShips = 1;
  LONG m_paintAutoPilot = 1;
  LONG m_paintRanges = 1;
  LONG m_paintViewRect = 1;
  LONG m_paintResources = 1;
  LONG m_paintRallyPoints = 0;
  LONG m_paintMarkedObject = 0;
  LONG m_paintTradeRoutes = 0;
  LONG m_paintAnomalies = 0;
  LONG m_paintAsteroidFields = 0;

 protected:
  // The population and manufacturing layers: a disc of the owner's colour
  // per planet of an empire the local player knows, sized by the value
  // valueOf gives (0 or less: no disc).
  void PaintPlanetDiscs(SHORT (*valueOf)(classPlanet* planet));
  // Flip a flag, then SetDirty and UpdateCanvas.
  void Flip(LONG& flag);
  void Changed();
  void BuildVertices();
  // Fills the tile rectangles of one row-sorted tile list, merging runs of
  // touching tiles of a row; with clamp every coordinate is held to the
  // canvas.
  template <class Tile>
  void FillTileRuns(UINT layer, const Tile* tiles, size_t count, D3DCOLOR colour, bool clamp,
                    TriangleStripBatch** slot);
  void Notify(DWORD kind, const float* world);

  bool m_diamond = true;
  QVObject* m_pMarked = nullptr;
  SCREENVERTEX m_vertices[4]{};
  D3DVIEWPORT9 m_viewport{0, 0, 0, 0, 0.0f, 1.0f};
  float m_canvasQuad[8]{};
  float m_worldQuad[8]{};
  D3DXMATRIX m_screenToCanvas;
  bool m_canvasValid = false;
  bool m_dirty = false;
  bool m_leftHeld = false;
  bool m_middleDrag = false;
  POINT m_dragPoint{0, 0};
  // Off only for the benchmark's reference: one rectangle per tile.
  bool m_mergeTileRuns = true;
  std::unique_ptr<LayeredCanvas> m_composite;

 public:
  WindowRegistration<CMiniMap> registration;
};

// The game screen's mini-map (its window part is the control
// "MiniMapDisplay"); null before the game screen binds it.
extern CMiniMap* g_pMainMiniMap;

// The screen definition's factory for 12346 "MiniMap"; 0 when registered.
int RegisterMiniMapType(MWinEditFields& group);
