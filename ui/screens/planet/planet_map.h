// CPlanet3DWindow: one planet's tile surface as a small 3D scene seen from
// above. Each surface tile gets a terrain tile graphic and an overlay
// graphic (the improvement icon or a highlight colour, with the tile's
// bonus, construction and agent markers); a pulsing cursor marks the
// selected tile, and the orthographic camera is zoomed until the grid fills
// the control's width. Clicks become (row, column) messages to the owner.
// Screens place it through the control type "MapWindow" (10000).
//
// CreatePlanetSurfaceTexture paints a whole surface into the small globe
// texture the galaxy map's planet graphic wraps around its sphere.
//
// Threads: main thread only. Ownership: the window owns its scene and every
// graphic in it; the surface is borrowed (the owner keeps it alive while it
// is shown).
#pragma once

#include <string>
#include <vector>

#include "render9/d3d9.h"
#include "ui/framework/edit_field_win.h"

class COverlayGraphic;
class CHighlightGraphic;
class CPlanetTerrainGraphic;
class ICamera;
class IPlanetSurface;
class IScene;
class MWinEditFields;

// Control messages to the owner (kind in the high 16 bits); the arguments
// are the tile's row and column.
constexpr DWORD PLANETMAP_MSG_TILE_CLICK = 0x0425;
constexpr DWORD PLANETMAP_MSG_TILE_DOUBLECLICK = 0x0426;

class CPlanet3DWindow : public classEditFieldWin {
 public:
  static constexpr int kControlType = 10000;
  static constexpr const char* kControlTag = "MapWindow";
  // Camera zoom range and the zoom the control starts at.
  static constexpr float kMinZoom = 11900.0f;
  static constexpr float kMaxZoom = 50000.0f;
  static constexpr float kStartZoom = 30000.0f;
  // Height-map cells are this many world units wide.
  static constexpr int kCellSize = 32;
  // FitCamera gives up after this many zoom steps.
  static constexpr int kMaxFitPasses = 101;
  // The cursor picture.
  static constexpr const char* kCursorImage = ".\\gfx\\Terrain\\MapOverlay_Cursor.png";
  // Improvement icons: this folder + the improvement's icon name.
  static constexpr const char* kImprovementIconFolder = ".\\gfx\\Improvements\\Icons\\";
  // The icon of an improvement still under construction is drawn at this
  // alpha; a completed one at 255.
  static constexpr BYTE kUnfinishedAlpha = 140;

  explicit CPlanet3DWindow(MWin* parent);
  ~CPlanet3DWindow() override;
  CPlanet3DWindow(const CPlanet3DWindow&) = delete;
  CPlanet3DWindow& operator=(const CPlanet3DWindow&) = delete;

  // Window slots: a move or resize recomputes the viewport.
  void SetPosition(int x, int y) override;
  void SetSize(int width, int height) override;
  HRESULT Render(IDirect3DDevice9* device, FontManager* fontManager) override;
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice(IDirect3DDevice9* device) override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Shows a surface: the same one again only refreshes the tile icons; a
  // surface of the grid's size reuses its graphics; one of another size gets
  // a new grid. A null surface does nothing.
  void SetSurface(IPlanetSurface* surface);
  IPlanetSurface* GetSurface() const { return m_surface; }

  // Redraws tile icons from the surface (improvement, bonus, construction
  // and agent markers).
  void RefreshAllTiles();
  void RefreshTile(int row, int column);
  // One tile's overlay colour and main texture (the surface's markers stay).
  void SetTileOverlay(int row, int column, BYTE alpha, BYTE red, BYTE green, BYTE blue, const std::string& texture);
  // Overlay visibility: a tile's wish, and the global switch. With the
  // switch off a tile's overlay stays hidden until ShowOverlays(true).
  void SetTileOverlayShown(int row, int column, bool shown);
  void ShowOverlays(bool shown);
  bool OverlaysShown() const { return m_overlaysShown != 0; }

  // False when the tile lies outside the grid.
  bool SetCursorTile(int row, int column);
  void SetCursorVisible(bool visible);
  bool IsCursorVisible() const { return m_cursorVisible != 0; }
  int CursorRow() const { return m_cursorRow; }
  int CursorColumn() const { return m_cursorColumn; }

  // The two texts of the tile's terrain graphic; empty without one.
  std::string GetTileTerrainKey(int row, int column);
  std::string GetTileTerrainDescription(int row, int column);

  // Zooms until the grid's projected width is within 0 to 2 pixels less
  // than the control's, at most kMaxFitPasses steps.
  // Returns the passes taken.
  int FitCamera();
  // The control's screen rectangle as the camera's viewport.
  void UpdateViewport();

  // Grid dimensions (0 before the first surface).
  int GridRows() const { return static_cast<int>(m_grid.size()); }
  int GridColumns() const { return m_grid.empty() ? 0 : static_cast<int>(m_grid.front().size()); }
  int TileScale() const { return m_tileScale; }

  // For the tests and the owner's drawing checks.
  IScene* GetScene() const { return m_pScene; }
  ICamera* GetCamera() const { return m_pCamera; }
  CPlanetTerrainGraphic* TerrainAt(int row, int column) const;
  COverlayGraphic* OverlayAt(int row, int column) const;
  bool OverlayWanted(int row, int column) const;
  CHighlightGraphic* Cursor() const { return m_cursor; }
  // The grid's projected corners as FitCamera left them.
  RECT ProjectedBounds() const { return RECT{m_x0, m_y0, m_x1, m_y1}; }
  // How many grids were built (a test sees reuse and rebuilds).
  int GridBuilds() const { return m_gridBuilds; }
  const D3DVIEWPORT9& Viewport() const { return m_viewport; }

 protected:
  struct Cell {
    CPlanetTerrainGraphic* terrain = nullptr;
    COverlayGraphic* overlay = nullptr;
    BYTE overlayWanted = 0;
  };

  bool ValidTile(int row, int column) const;
  // The tile under a screen point: false outside the projected grid.
  bool PickTile(int x, int y, int& row, int& column) const;
  // The surface's three marker pictures for the tile.
  void TileImages(int row, int column, std::string& bonus, std::string& construction, std::string& agent) const;
  // Removes and releases every graphic of the grid, then the grid.
  void ClearGrid();

  IScene* m_pScene = nullptr;
  ICamera* m_pCamera = nullptr;
  BYTE m_overlaysShown = 1;
  BYTE m_terrainOption = 1;
  D3DVIEWPORT9 m_viewport{0, 0, 1, 1, 0.0f, 1.0f};
  IPlanetSurface* m_surface = nullptr;
  std::vector<std::vector<Cell>> m_grid;
  CHighlightGraphic* m_cursor = nullptr;
  LONG m_x0 = 0;
  LONG m_y0 = 0;
  LONG m_x1 = 0;
  LONG m_y1 = 0;
  int m_tileScale = 0;
  DWORD m_cursorVisible = 0;
  int m_cursorRow = 0;
  int m_cursorColumn = 0;
  int m_gridBuilds = 0;
};

// The screen-definition factory: type 10000 "MapWindow".
int RegisterPlanetMapType(MWinEditFields& group);

// The 256 × 128 R5G6B5 globe texture of a surface, with its mipmaps, into
// *out (one reference). E_FAIL without a surface.
HRESULT CreatePlanetSurfaceTexture(IDirect3DDevice9* device, IPlanetSurface* surface, IDirect3DTexture9** out);
