// Line graphs of the empires' history. CGraphWnd is the control (package
// type "GraphWnd", custom code 12350): series of points drawn into an
// off-screen canvas, shown as a grid of textures of at most 256 x 256 (the
// last column and row use only their part). CGraphContextWnd is the game
// screen's side panel for "no object": the known empires compared in one of
// six statistics. CMainGraphWnd is the graphs screen: the local empire's
// eleven history series over a chosen span of weeks.
//
// The windows plot what the turns recorded (classCivilization::GetHistory)
// and never record history themselves; a series is read at most as far as
// it holds entries, a later turn reading its last one.
//
// Threads: main thread only; the history is read under the game-state lock.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ui/framework/edit_field_win.h"
#include "ui/framework/layered_canvas.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/window_registration.h"

class MWinEditFields;
class classCivilization;
class classGalaxy;
class LineStripBatch;
class ListBox;
struct IDirect3DTexture9;
struct IDirect3DSurface9;

class CGraphWnd : public classEditFieldWin {
 public:
  static constexpr int kControlType = 12350;
  static constexpr const char* kControlTag = "GraphWnd";
  static constexpr int kGraphCount = 10;
  static constexpr UINT kMaxTile = 256;

  using Point = std::pair<DWORD, DWORD>;
  struct Series {
    DWORD minX = 0, maxX = 1, minY = 0, maxY = 1;
    D3DCOLOR colour = 0;
    std::vector<Point> points;
  };

  explicit CGraphWnd(MWin* parent);
  ~CGraphWnd() override;

  void Create() override;
  HRESULT Render(IDirect3DDevice9* device, FontManager* fontManager) override;
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice(IDirect3DDevice9* device) override;

  void AddSeries(int graph, D3DCOLOR colour, const std::vector<Point>& points);
  void SetMaxima(int graph, DWORD maxX, DWORD maxY);
  void SetRanges(int graph, DWORD minX, DWORD maxX, DWORD minY, DWORD maxY);
  void ClearGraph(int graph);
  void DrawGraph(int graph);

  const std::vector<Series>& Graph(int graph) const;
  LayeredCanvas& Canvas() { return m_canvas; }
  UINT TileWidth() const { return m_tileWidth; }
  UINT TileHeight() const { return m_tileHeight; }
  UINT Columns() const { return m_columns; }
  UINT Rows() const { return m_rows; }
  const std::vector<SCREENVERTEX>& TileVertices() const { return m_vertices; }

 private:
  void MakeTiles(IDirect3DDevice9* device);
  void ReleaseTiles();
  void BuildVertices();
  void CopyCanvasToTiles(IDirect3DDevice9* device);

  std::vector<Series> m_graphs[kGraphCount];
  LayeredCanvas m_canvas;
  std::vector<IDirect3DTexture9*> m_tiles;
  UINT m_tileWidth = 0, m_tileHeight = 0, m_columns = 0, m_rows = 0;
  std::vector<SCREENVERTEX> m_vertices;
  // The canvas's pixels read back for the copy into the tiles.
  IDirect3DSurface9* m_readback = nullptr;
  // The graph last drawn, drawn again after a device reset.
  int m_drawn = -1;
  bool m_created = false;
};

// Registers "GraphWnd" (12350) in a screen's control group.
int RegisterGraphWndType(MWinEditFields& group);

// It is the game screen's graphs side panel (IContextPanel).
class CGraphContextWnd : public classEditFieldWin, public IContextPanel {
 public:
  MWin* PanelWindow() override { return this; }
  void RefreshPanel() override { UpdateFields(); }
  static constexpr int kStatCount = 6;

  explicit CGraphContextWnd(MWin* parent);
  ~CGraphContextWnd() override;

  // Loads "screens\GraphContextWnd.dxpack" once.
  void Create() override;
  void Show() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // The history series a statistic plots (0 for one out of range).
  static int HistorySeriesOfStat(int stat);
  void SelectStat(int stat);
  int SelectedStat() const { return m_stat; }
  // The turn count each statistic's graph was built for (0: never).
  LONG BuiltTurns(int stat) const { return stat >= 0 && stat < kStatCount ? m_builtTurns[stat] : 0; }
  CGraphWnd* Graph() const;
  WORD Field(const char* objId) const;

 private:
  void RebuildGraph(int stat);

  int m_stat = -1;
  LONG m_builtTurns[kStatCount] = {};
  bool m_created = false;
  WORD m_graphField = 0, m_nameTitle = 0, m_buttons[kStatCount] = {};

 public:
  WindowRegistration<CGraphContextWnd> registration;
};

class CMainGraphWnd : public classEditFieldWin {
 public:
  static constexpr int kSeriesCount = 11;
  static const D3DCOLOR kSeriesColours[kSeriesCount];

  explicit CMainGraphWnd(MWin* parent);
  ~CMainGraphWnd() override;

  // Loads "screens\GraphsWnd.dxpack" once.
  void Create() override;
  void UpdateFields() override;
  void SetColourARGB(D3DCOLOR argb) override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  bool SeriesChosen(int series) const {
    return series >= 0 && series < kSeriesCount && m_choices[series] != 0;
  }
  void ChooseSeries(int series, bool on);
  LONG WeeksShown() const { return m_weeks; }
  LONG LargestValue() const { return m_largest; }
  CGraphWnd* Graph() const;
  WORD Field(const char* objId) const;

 private:
  DWORD m_choices[kSeriesCount] = {};
  std::vector<CGraphWnd::Point> m_cache[kSeriesCount];
  LONG m_cachedTurns[kSeriesCount] = {};
  LONG m_largest = 0;
  LONG m_weeks = 0;
  LONG m_seenTurns = 0;
  bool m_all = false;
  bool m_created = false;
  WORD m_graphField = 0, m_spinner = 0, m_leftDate = 0, m_rightDate = 0, m_bottomValue = 0, m_topValue = 0,
       m_close = 0, m_text = 0, m_maxButton = 0, m_minButton = 0, m_allButton = 0, m_allSwatch = 0;
  WORD m_seriesButtons[kSeriesCount] = {}, m_swatches[kSeriesCount] = {};

 public:
  WindowRegistration<CMainGraphWnd> registration;
};

// The history entries a series holds: a turn past them reads the last.
LONG HistoryEntryIndex(LONG turn);

extern CGraphContextWnd* g_pGraphContextWnd;
extern CMainGraphWnd* g_pMainGraphWnd;
class CGameScreen;
// The side panel, made in the game screen's panel area and registered as
// its panel for "no object" (null without that area).
CGraphContextWnd* RegisterGraphContextPanel(CGameScreen& screen);
CMainGraphWnd* CreateMainGraphScreen(MWin* parent);
