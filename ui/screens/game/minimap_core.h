// CMiniMapCore: the canvas, zoom and scroll every mini-map draws through.
//
// The galaxy is drawn into one square off-screen canvas (a LayeredCanvas
// "Map Canvas" of 13 layers). The core converts between world units (a tile
// is 100, a sector 1500) and canvas pixels and offers the primitive marks;
// the mini-map control (minimap.h) walks the galaxy and paints each kind of
// object into its own layer with them.
//
// Every conversion is integer arithmetic with truncating division in a
// fixed order: the rounding shows on screen, so the order is part of the
// contract. Canvas y grows downwards and world y upwards.
//
// Undefined and refused: a zoom level below 1 is refused (it would divide
// by zero); a core without a galaxy (0 sectors across) converts every
// point to 0 and paints nothing. Without a canvas every mark is dropped.
//
// Ownership: the core owns its canvas. Threads: main thread only.
#pragma once

#include <memory>

#include "platform/win_types.h"
#include "render9/d3d9.h"
#include "ui/framework/layered_canvas.h"

class CMiniMapCore {
 public:
  static constexpr int kLayerCount = 13;
  static constexpr int kMaxZoom = 5;
  static constexpr LONG kSectorUnits = 1500;
  static constexpr LONG kTileUnits = 100;

  // Canvas layers, as the layer operations use them (0 and 9 stay empty).
  enum Layer : UINT {
    kLayerBackground = 1,
    kLayerRanges = 2,
    kLayerGrid = 3,
    kLayerStars = 4,
    kLayerPlanets = 5,
    kLayerResources = 6,
    kLayerShips = 7,
    kLayerLines = 8,
    kLayerAnomalies = 10,
    kLayerAsteroidFields = 11,
    kLayerMarks = 12,
  };

  CMiniMapCore() = default;
  virtual ~CMiniMapCore();
  CMiniMapCore(const CMiniMapCore&) = delete;
  CMiniMapCore& operator=(const CMiniMapCore&) = delete;

  // ---- Coordinates (integer, in exactly this order)
  LONG WorldToCanvasX(LONG x) const;
  LONG WorldToCanvasY(LONG y) const;
  LONG CanvasToWorldX(LONG px) const;
  LONG CanvasToWorldY(LONG py) const;
  // s: every mark's size derives from it.
  float GetPixelsPerTile() const;
  float GetVisibleSectorsAcross() const;
  // Whether a sector may show on the canvas: inside the visible range.
  bool IsSectorVisible(LONG column, LONG row) const;
  float GetZoomPercent() const { return m_zoomPercent; }

  // ---- View
  virtual void SetScroll(LONG x, LONG y);
  virtual void ScrollByPixels(LONG px, LONG py);
  virtual void ScrollBy(LONG dx, LONG dy);
  virtual void CenterOn(LONG x, LONG y);
  virtual void UpdateVisibleSectors();
  // False (nothing changed) for a level below 1.
  virtual bool SetZoom(LONG level);
  void ZoomIn();
  void ZoomOut();
  virtual void RecomputeZoom();

  // ---- Canvas
  // Zoom and scroll keep their values. False when the canvas could not be
  // made on the device (it then stays without a target; marks still land
  // in its layers).
  virtual bool CreateCanvas(IDirect3DDevice9* device, int width, int height, LONG sectorsAcross,
                            LONG sectorsDown, bool asTexture, bool systemMemoryPool);
  void OnLostDevice();
  void OnResetDevice(IDirect3DDevice9* device);
  LayeredCanvas* Canvas() const { return m_canvas.get(); }

  // ---- Marks (each batch slot starts empty for a layer pass)
  virtual void DrawGrid();
  virtual void DrawStarMark(LONG x, LONG y, float size, D3DCOLOR colour, D3DCOLOR innerColour,
                            TriangleStripBatch** rectBatch, TriangleFanBatch** discBatch);
  virtual void DrawPlanetMark(LONG x, LONG y, float size, D3DCOLOR colour, TriangleStripBatch** rectBatch,
                              TriangleFanBatch** discBatch);
  virtual void DrawAnomalyMark(LONG x, LONG y, D3DCOLOR colour, float size, LONG half,
                               TriangleStripBatch** batch);
  virtual void DrawResourceMark(LONG x, LONG y, D3DCOLOR colour, float size, LONG half,
                                TriangleStripBatch** batch);
  virtual void DrawAsteroidFieldMark(LONG x, LONG y, D3DCOLOR colour, LONG outerRadius, LONG innerRadius,
                                     TriangleStripBatch** rectBatch, LineStripBatch** circleBatch);

  // ---- What the layers and tests read
  LONG Zoom() const { return m_zoom; }
  LONG ScrollX() const { return m_scrollX; }
  LONG ScrollY() const { return m_scrollY; }
  LONG WorldWidth() const { return m_worldWidth; }
  LONG SectorsAcross() const { return m_sectorsAcross; }
  LONG SectorsDown() const { return m_sectorsDown; }
  LONG CanvasWidth() const { return m_canvasWidth; }
  LONG CanvasHeight() const { return m_canvasHeight; }
  // First column, last column, first row, last row.
  const LONG* VisibleSectors() const { return m_visible; }
  // A core without a galaxy (or canvas size) converts and paints nothing.
  bool HasGalaxy() const {
    return m_worldWidth > 0 && m_worldHeight > 0 && m_canvasWidth > 0 && m_canvasHeight > 0;
  }

 protected:
  // The visible world extent v: canvas width × world width ÷ canvas width ÷
  // zoom (0 without a galaxy).
  LONG VisibleExtent() const;
  // A filled rectangle with its corners put in order.
  void FillRect(UINT layer, LONG x1, LONG y1, LONG x2, LONG y2, D3DCOLOR colour, TriangleStripBatch** slot);

  LONG m_worldWidth = 0;
  LONG m_worldHeight = 0;
  LONG m_zoom = 1;
  float m_zoomPercent = 100.0f;
  LONG m_maxZoom = kMaxZoom;
  LONG m_visible[4] = {0, 0, 0, 0};
  LONG m_sectorsAcross = 0;
  LONG m_sectorsDown = 0;
  LONG m_pixelsPerSector = 1;
  LONG m_canvasWidth = 0;
  LONG m_canvasHeight = 0;
  LONG m_scrollX = 0;
  LONG m_scrollY = 0;
  std::unique_ptr<LayeredCanvas> m_canvas;
};
