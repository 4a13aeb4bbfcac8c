/*
 * Plots the recorded history of empires as line graphs. A window copies history values into series
 * under the game-state lock, hands them to its graph control, sets the axis ranges and then asks
 * for a draw. The control renders the lines to an off-screen canvas, reads that back into a grid
 * of texture tiles and draws the tiles as quads every frame, so the lines are rebuilt on request
 * and not per frame. The order clear, add, set range, draw matters, because the range calls touch
 * just the series already added. One window compares empires in a single statistic; the other
 * plots the local player's own series over a chosen number of past weeks.
 */
#include "ui/screens/game/graph_wnd.h"

#include <algorithm>
#include <cstring>

#include "control_ids/GraphContextWnd.h"
#include "control_ids/GraphsWnd.h"
#include "control_ids/MainWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_calendar.h"
#include "ports/interface_color.h"
#include "render9/d3d9.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/edit_fields.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/spinner.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/report_window_support.h"
#include "platform/safeguards.h"

CGraphContextWnd* g_pGraphContextWnd = nullptr;
CMainGraphWnd* g_pMainGraphWnd = nullptr;

// The index is the history series number, shared with kSeriesNames, the buttons, the swatches and
// m_choices, so these must stay in the same order.
const D3DCOLOR CMainGraphWnd::kSeriesColours[kSeriesCount] = {0xFFFFFF00, 0xFFFF0000, 0xFFFFFFFF, 0xFF00FF00,
                                                              0xFF0000FF, 0xFFFF9600, 0xFF00FFFF, 0xFFFFA0A0,
                                                              0xFF9900CC, 0xFFC97021, 0xFFFF3F7A};

namespace {

constexpr const char* kGraphContextPackage = "screens\\GraphContextWnd.dxpack";
constexpr const char* kGraphsPackage = "screens\\GraphsWnd.dxpack";
// The graphs screen is the game screen's mode 5.
constexpr int kGraphsMode = 5;
constexpr int kMajorEmpires = 13;
constexpr const char* kStatNames[CGraphContextWnd::kStatCount] = {"Population", "Military",  "Economy",
                                                                  "Research",   "Influence", "Production"};
// Turns a button's position into a history series number: button 0, "Population", reads series 2,
// which is "Population" in kSeriesNames too.
constexpr int kStatSeries[CGraphContextWnd::kStatCount] = {2, 1, 0, 3, 6, 4};
constexpr const char* kSeriesNames[CMainGraphWnd::kSeriesCount] = {
    "Economy",   "Military", "Population", "Research",  "Manufacturing", "Production",
    "Influence", "Morale",   "Popularity", "Diplomacy", "Treasury"};

// The smallest power of two not below the extent (at least 2), at most 256.
UINT TileExtent(int extent) {
  // 100 gives 128, and 600 stops at 256, so a wide control needs several tiles. The extent is
  // raised to 0 before the cast, since a negative number would become a huge unsigned one.
  UINT tile = 2;
  while (tile < static_cast<UINT>(std::max(extent, 0)) && tile < CGraphWnd::kMaxTile) tile *= 2;
  return tile;
}

// Called by the control group when a package holds a control of this type. The graph gets its id
// here; the owning window calls Create and Show on it later.
MWin* MakeGraphControl(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* graph = new CGraphWnd(parent);
  graph->id = windowId;
  return graph;
}

// The turns the history holds up to now: every turn from 0 to the current
// one was recorded by the turn itself.
LONG RecordedTurns() {
  // Without a galaxy the answer is 0, which callers treat as an empty history.
  return g_pGalaxy != nullptr ? std::max<LONG>(g_pGalaxy->Calendar().GetTurnNumber(), 0) : 0;
}

}  // namespace

// Keeps a turn inside the fixed history array: negative turns read entry 0, and turns past the end
// all read the last entry, so a very long game plots a flat tail instead of reading out of bounds.
LONG HistoryEntryIndex(LONG turn) {
  if (turn < 0) return 0;
  return std::min<LONG>(turn, classCivilization::NUM_HISTORY_TURNS - 1);
}

// ---- CGraphWnd

CGraphWnd::CGraphWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("GraphWnd");
  m_canvas.name = "GraphWnd";
  m_canvas.SetLayerCount(1);
}

// The tiles and the read-back surface are COM references held by the control and have to be given
// back here.
CGraphWnd::~CGraphWnd() {
  ReleaseTiles();
  if (m_readback != nullptr) m_readback->Release();
}

// Must run before a window loads its package, or the loader has no factory for the graph control;
// both graph windows call it in their constructors.
int RegisterGraphWndType(MWinEditFields& group) {
  return group.RegisterCustomType(CGraphWnd::kControlType, MakeGraphControl, nullptr, nullptr,
                                  CGraphWnd::kControlTag);
}

void CGraphWnd::Create() {
  if (m_created) return;
  m_created = true;
  MWin::Create();
  IDirect3DDevice9* device = GetAppHooks()->GetDevice();
  m_tileWidth = TileExtent(width);
  m_tileHeight = TileExtent(height);
  // Rounds up so that a partly filled tile is counted: a width of 600 with 256-wide tiles gives
  // (600 + 255) / 256 = 3 columns.
  m_columns = (static_cast<UINT>(width) + m_tileWidth - 1) / m_tileWidth;
  m_rows = (static_cast<UINT>(height) + m_tileHeight - 1) / m_tileHeight;
  // Without a device the tile list stays empty, and DrawGraph and Render both test for that before
  // they touch the device.
  if (device == nullptr) return;
  if (m_canvas.Create(device, width, height, D3DFMT_X8R8G8B8, false, false) != S_OK)
    DebugError("%s: the graph canvas of %d x %d could not be made", name, width, height);
  MakeTiles(device);
}

// Builds the tiles row by row, so the tile at a row and column is m_tiles[row * m_columns +
// column]. They live in the managed pool and therefore survive a device reset.
void CGraphWnd::MakeTiles(IDirect3DDevice9* device) {
  ReleaseTiles();
  for (UINT i = 0; i < m_columns * m_rows; ++i) {
    IDirect3DTexture9* tile = nullptr;
    if (device->CreateTexture(m_tileWidth, m_tileHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tile,
                              nullptr) != S_OK) {
      // A failed tile is still stored, as null, so that the indices of the tiles after it and of
      // their vertices do not shift. Copying and drawing skip it.
      tile = nullptr;
    } else {
      D3DLOCKED_RECT locked;
      if (tile->LockRect(0, &locked, nullptr, 0) == S_OK) {
        // Cleared row by row because the pitch may be larger than the row's own bytes. Zero is
        // fully transparent, so nothing shows where no graph has been copied yet.
        for (UINT row = 0; row < m_tileHeight; ++row)
          std::memset(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch, 0, m_tileWidth * 4);
        tile->UnlockRect(0);
      }
    }
    m_tiles.push_back(tile);
  }
  BuildVertices();
}

// Emptying the list as well lets this run repeatedly without releasing a tile twice.
void CGraphWnd::ReleaseTiles() {
  for (IDirect3DTexture9* tile : m_tiles)
    if (tile != nullptr) tile->Release();
  m_tiles.clear();
}

// Writes four vertices per tile in triangle-strip order and in the same order as m_tiles, so tile
// i starts at vertex i * 4.
void CGraphWnd::BuildVertices() {
  m_vertices.clear();
  const RECT& screen = GetScreenRect();
  for (UINT row = 0; row < m_rows; ++row) {
    for (UINT column = 0; column < m_columns; ++column) {
      // The last column and row use only the part of their tile the
      // control covers.
      const UINT left = column * m_tileWidth, top = row * m_tileHeight;
      // With a width of 600 and 256-wide tiles the third column starts at 512 and is 88 wide, so
      // its u ends at 88 / 256 = 0.34375 and the unused rest of the tile stays off the screen.
      const UINT w = std::min<UINT>(m_tileWidth, static_cast<UINT>(width) - left);
      const UINT h = std::min<UINT>(m_tileHeight, static_cast<UINT>(height) - top);
      // Direct3D 9 puts pixel centres on whole coordinates; the half-pixel shift lines texels up
      // with pixels, and without it the thin lines would blur.
      const float x0 = static_cast<float>(screen.left + static_cast<LONG>(left)) - 0.5f;
      const float y0 = static_cast<float>(screen.top + static_cast<LONG>(top)) - 0.5f;
      const float x1 = x0 + static_cast<float>(w), y1 = y0 + static_cast<float>(h);
      const float u = static_cast<float>(w) / static_cast<float>(m_tileWidth);
      const float v = static_cast<float>(h) / static_cast<float>(m_tileHeight);
      m_vertices.push_back({x0, y0, 0.0f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f});
      m_vertices.push_back({x1, y0, 0.0f, 1.0f, 0xFFFFFFFF, u, 0.0f});
      m_vertices.push_back({x0, y1, 0.0f, 1.0f, 0xFFFFFFFF, 0.0f, v});
      m_vertices.push_back({x1, y1, 0.0f, 1.0f, 0xFFFFFFFF, u, v});
    }
  }
}

const std::vector<CGraphWnd::Series>& CGraphWnd::Graph(int graph) const {
  // One shared empty list, so an index out of range still yields a reference that stays valid.
  static const std::vector<Series> kNone;
  return graph >= 0 && graph < kGraphCount ? m_graphs[graph] : kNone;
}

// Copies the points. The ranges start at 0 and mean nothing until SetMaxima or SetRanges is called
// after the last series is added.
void CGraphWnd::AddSeries(int graph, D3DCOLOR colour, const std::vector<Point>& points) {
  if (graph < 0 || graph >= kGraphCount) return;
  Series series;
  series.minX = series.maxX = series.minY = series.maxY = 0;
  series.colour = colour;
  series.points = points;
  m_graphs[graph].push_back(std::move(series));
}

// Leaves the minima as they are, which is 0 for a series fresh from AddSeries. A maximum of 0
// becomes 1, so a history of nothing but zeros still has a range to divide by.
void CGraphWnd::SetMaxima(int graph, DWORD maxX, DWORD maxY) {
  if (graph < 0 || graph >= kGraphCount) return;
  for (Series& series : m_graphs[graph]) {
    series.maxX = maxX != 0 ? maxX : 1;
    series.maxY = maxY != 0 ? maxY : 1;
  }
}

void CGraphWnd::SetRanges(int graph, DWORD minX, DWORD maxX, DWORD minY, DWORD maxY) {
  if (graph < 0 || graph >= kGraphCount) return;
  for (Series& series : m_graphs[graph]) {
    series.minX = minX;
    series.minY = minY;
    series.maxX = maxX != 0 ? maxX : 1;
    series.maxY = maxY != 0 ? maxY : 1;
  }
}

void CGraphWnd::ClearGraph(int graph) {
  if (graph >= 0 && graph < kGraphCount) m_graphs[graph].clear();
}

// Scales the points into canvas pixels, renders the canvas and copies it to the tiles. The series
// are kept, so the same graph can be drawn again after a device reset.
void CGraphWnd::DrawGraph(int graph) {
  if (graph < 0 || graph >= kGraphCount) return;
  // Remembered before the device is looked at, so that OnResetDevice knows which graph to redraw.
  m_drawn = graph;
  m_canvas.ClearLayer(-1);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  for (const Series& series : m_graphs[graph]) {
    // A line needs two points; a history of one turn draws nothing.
    if (series.points.size() < 2) continue;
    // The comparison guards against dividing by zero and against unsigned wrap-around. For a range
    // of 10 to 20 on a canvas 200 wide, sx is 0.1 and a point at 15 lands at 200 * 0.1 * 5 = 100.
    const float sx = series.maxX > series.minX ? 1.0f / static_cast<float>(series.maxX - series.minX) : 1.0f;
    const float sy = series.maxY > series.minY ? 1.0f / static_cast<float>(series.maxY - series.minY) : 1.0f;
    LineStripBatch* strip = nullptr;
    for (size_t k = 0; k < series.points.size(); ++k) {
      // Differences as signed numbers: a point left of the range lies off
      // the canvas rather than far to the right.
      const float dx = static_cast<float>(static_cast<double>(series.points[k].first) - series.minX);
      const float dy = static_cast<float>(static_cast<double>(series.points[k].second) - series.minY);
      // Tells the canvas where the point stands in its strip: 0 first, 1 in between, 2 last. The
      // strip pointer carries the open batch from one call to the next.
      const int position = k == 0 ? 0 : (k + 1 == series.points.size() ? 2 : 1);
      // The y value is subtracted from the height because screen rows grow downwards: the minimum
      // sits on the bottom edge and the maximum at the top.
      m_canvas.AddLineStripPoint(0, w * sx * dx, h - h * sy * dy, 0.0f, series.colour, position, &strip);
    }
  }
  // Without a device (or its canvas) the series stay to be drawn later.
  IDirect3DDevice9* device = GetAppHooks()->GetDevice();
  if (device == nullptr || m_tiles.empty()) return;
  m_canvas.Render(device);
  CopyCanvasToTiles(device);
}

// Moves the finished picture from the canvas to the tiles. If a step before the copy fails, the
// tiles keep the picture they had.
void CGraphWnd::CopyCanvasToTiles(IDirect3DDevice9* device) {
  IDirect3DSurface9* target = m_canvas.GetSurface();
  if (target == nullptr) return;
  // The device keeps a render target's pixels on the graphics card: they
  // are read back through a surface in system memory.
  if (m_readback == nullptr &&
      device->CreateOffscreenPlainSurface(static_cast<UINT>(width), static_cast<UINT>(height),
                                          D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &m_readback, nullptr) != S_OK)
    m_readback = nullptr;
  const bool copied = m_readback != nullptr && device->GetRenderTargetData(target, m_readback) == S_OK;
  // Given back before the result is tested, so the surface reference is released on the failing
  // path too.
  target->Release();
  if (!copied) return;
  IDirect3DSurface9* surface = m_readback;
  D3DLOCKED_RECT source;
  if (surface->LockRect(&source, nullptr, D3DLOCK_READONLY) == S_OK) {
    for (UINT row = 0; row < m_rows; ++row) {
      for (UINT column = 0; column < m_columns; ++column) {
        IDirect3DTexture9* tile = m_tiles[row * m_columns + column];
        D3DLOCKED_RECT dest;
        // One tile that is missing or cannot be locked leaves a gap; the others are still filled.
        if (tile == nullptr || tile->LockRect(0, &dest, nullptr, 0) != S_OK) continue;
        const UINT left = column * m_tileWidth, top = row * m_tileHeight;
        const UINT w = std::min<UINT>(m_tileWidth, static_cast<UINT>(width) - left);
        const UINT h = std::min<UINT>(m_tileHeight, static_cast<UINT>(height) - top);
        for (UINT y = 0; y < h; ++y) {
          // The pitch counts bytes, so the row is found with byte arithmetic first and the column
          // is then added in whole pixels.
          const auto* from = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(source.pBits) +
                                                            (top + y) * source.Pitch) +
                             left;
          auto* to = reinterpret_cast<DWORD*>(static_cast<BYTE*>(dest.pBits) + y * dest.Pitch);
          // The canvas has no alpha channel: every pixel of the graph shows.
          for (UINT x = 0; x < w; ++x) to[x] = from[x] | 0xFF000000u;
        }
        tile->UnlockRect(0);
      }
    }
    surface->UnlockRect();
  }
}

// The base class draws first, so the graph lies on top of whatever the control itself shows.
HRESULT CGraphWnd::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  const HRESULT hr = classEditFieldWin::Render(device, fontManager);
  if (device == nullptr || m_tiles.empty() || IsHidden()) return hr;
  BuildVertices();  // the control may have moved with its screen
  // The states changed below are read here and put back after the loop, so that controls drawn
  // later do not inherit them.
  DWORD zWrite = 0, lighting = 0, addressU = 0, addressV = 0, fvf = 0;
  device->GetRenderState(D3DRS_ZWRITEENABLE, &zWrite);
  device->GetRenderState(D3DRS_LIGHTING, &lighting);
  device->GetSamplerState(0, D3DSAMP_ADDRESSU, &addressU);
  device->GetSamplerState(0, D3DSAMP_ADDRESSV, &addressV);
  device->GetFVF(&fvf);
  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetFVF(kScreenVertexFvf);
  // Clamping stops filtering at a tile's edge from fetching texels of its opposite edge, which
  // would show as seams.
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  for (size_t i = 0; i < m_tiles.size(); ++i) {
    if (m_tiles[i] == nullptr) continue;
    device->SetTexture(0, m_tiles[i]);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, &m_vertices[i * 4], sizeof(SCREENVERTEX));
  }
  // Unbinds the last tile, so the device holds no reference to it after the draw.
  device->SetTexture(0, nullptr);
  device->SetRenderState(D3DRS_ZWRITEENABLE, zWrite);
  device->SetRenderState(D3DRS_LIGHTING, lighting);
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, addressU);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, addressV);
  device->SetFVF(fvf);
  return hr;
}

// The canvas is a render target and has to go before the device can be reset. The tiles (managed
// pool) and the read-back surface (system memory) outlast the reset and are kept.
HRESULT CGraphWnd::OnLostDevice() {
  m_canvas.Release();
  return classEditFieldWin::OnLostDevice();
}

// The canvas comes back empty, so the last graph is drawn again from the kept series. Before the
// first DrawGraph there is nothing to restore.
HRESULT CGraphWnd::OnResetDevice(IDirect3DDevice9* device) {
  const HRESULT hr = classEditFieldWin::OnResetDevice(device);
  if (m_created && device != nullptr && m_canvas.Recreate(device) == S_OK && m_drawn >= 0) DrawGraph(m_drawn);
  return hr;
}

// ---- CGraphContextWnd

CGraphContextWnd::CGraphContextWnd(MWin* parent) : classEditFieldWin(parent) {
  RegisterGraphWndType(*controlGroup);
  SetName("GraphContextWnd");
}

CGraphContextWnd::~CGraphContextWnd() = default;

WORD CGraphContextWnd::Field(const char* objId) const { return ReportField(*this, objId); }

CGraphWnd* CGraphContextWnd::Graph() const { return FieldAs<CGraphWnd>(m_graphField); }

void CGraphContextWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, kGraphContextPackage)) return;
  // The window takes the size of its background control, so the package decides how large the
  // panel is.
  if (MWin* back = GetFieldWindow(Field(ids::GraphContextWnd::Graph_Window)))
    SetSize(back->width, back->height);
  SetPosition(0, 0);
  m_graphField = Field(ids::GraphContextWnd::Graph_Graph_Window);
  m_nameTitle = Field(ids::GraphContextWnd::Graph_Name_Title);
  if (CGraphWnd* graph = Graph()) {
    graph->Create();
    graph->Show();
  }
  for (int i = 0; i < kStatCount; ++i) {
    // The package counts its buttons from 1 and the arrays from 0: Graph_Button_1 is statistic 0.
    std::string button;
    FormatString(button, "Graph_Button_%lu", static_cast<unsigned long>(i + 1));
    m_buttons[i] = Field(button.c_str());
    SetFieldText(m_buttons[i], ReportText("GraphContextWnd", kStatNames[i]));
  }
}

// The interface colour is read anew at each showing, so a change made in the meantime is picked
// up.
void CGraphContextWnd::Show() {
  if (!m_created) Create();
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Show();
}

// An index out of range falls back to the series of statistic 0.
int CGraphContextWnd::HistorySeriesOfStat(int stat) {
  return stat >= 0 && stat < kStatCount ? kStatSeries[stat] : kStatSeries[0];
}

// Takes any number: UpdateFields does nothing for a negative one and turns one that is too large
// into 0.
void CGraphContextWnd::SelectStat(int stat) {
  m_stat = stat;
  UpdateFields();
}

// Fills one statistic's graph with a line per empire. The caller holds the game-state lock and has
// checked the graph control, the galaxy and the statistic's range.
void CGraphContextWnd::RebuildGraph(int stat) {
  CGraphWnd* graph = Graph();
  const LONG recorded = RecordedTurns();
  graph->ClearGraph(stat);
  const classCivilization* local = g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
  LONG largest = 0;
  for (LONG slot = 0; slot < kMajorEmpires && local != nullptr; ++slot) {
    const classCivilization* civ = g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
    // Eliminated empires, and those whose relation value with the local player is 0, get no line.
    if (civ == nullptr || civ->Banner().m_Eliminated != 0 ||
        local->Relations().GetRelation(static_cast<ULONG>(slot)) == 0)
      continue;
    std::vector<CGraphWnd::Point> points;
    for (LONG turn = 0; turn < recorded; ++turn) {
      const LONG value = civ->Statistics().GetHistoryAt(HistorySeriesOfStat(stat), HistoryEntryIndex(turn));
      // One maximum over the empires shown, so their lines share a scale and can be compared by
      // height.
      largest = std::max(largest, value);
      // Points are unsigned, so a negative value is plotted as 0 instead of wrapping to a huge
      // number.
      points.emplace_back(static_cast<DWORD>(turn), static_cast<DWORD>(std::max<LONG>(value, 0)));
    }
    graph->AddSeries(stat, civ->Banner().m_RaceColor, points);
  }
  // At turn 10 the points run from 0 to 9, so the last one, at x = 9, meets the right edge.
  graph->SetMaxima(stat, static_cast<DWORD>(std::max<LONG>(recorded - 1, 0)), static_cast<DWORD>(largest));
  m_builtTurns[stat] = recorded;
}

void CGraphContextWnd::UpdateFields() {
  CGraphWnd* graph = Graph();
  if (graph == nullptr || m_stat < 0) return;
  if (m_stat >= kStatCount) m_stat = 0;
  SetFieldText(m_nameTitle, GetFieldText(m_buttons[m_stat]));
  {
    // The lock covers the reading of the model and ends before the draw, which works on the copied
    // series alone.
    GameStateGuard state;
    if (g_pGalaxy == nullptr) return;
    // A turn passed since the graph was built: only then is it built again.
    if (m_builtTurns[m_stat] == 0 || m_builtTurns[m_stat] < RecordedTurns()) RebuildGraph(m_stat);
  }
  graph->DrawGraph(m_stat);
}

LONG CGraphContextWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  if (kind == MWIN_MSG_ACTIVATE) {
    int stat = -1;
    // A button the package lacks has id 0 and must not match a message that carries field 0.
    for (int i = 0; i < kStatCount; ++i)
      if (m_buttons[i] != 0 && field == m_buttons[i]) stat = i;
    if (stat >= 0) {
      SelectStat(stat);
      return 1;
    }
  }
  if (kind == MWIN_MSG_MOUSE_MOVE || kind == MWIN_MSG_LCLICK) return 1;
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

// Makes the panel inside the game screen's main display area; without that area there is no panel
// and the answer is null. The fields are bound before the screen learns of the panel.
CGraphContextWnd* RegisterGraphContextPanel(CGameScreen& screen) {
  MWin* area = screen.GetFieldWindow(screen.GetFieldId(ids::MainWnd::MainDisplay));
  if (area == nullptr) return nullptr;
  auto* panel = new CGraphContextWnd(area);
  panel->registration.Register(panel, g_pGraphContextWnd);
  panel->Create();
  screen.RegisterContextPanel(CGameScreen::PANEL_GRAPHS, panel);
  return panel;
}

// ---- CMainGraphWnd

CMainGraphWnd::CMainGraphWnd(MWin* parent) : classEditFieldWin(parent) {
  RegisterGraphWndType(*controlGroup);
  SetName("MainGraphWnd");
}

CMainGraphWnd::~CMainGraphWnd() = default;

WORD CMainGraphWnd::Field(const char* objId) const { return ReportField(*this, objId); }

CGraphWnd* CMainGraphWnd::Graph() const { return FieldAs<CGraphWnd>(m_graphField); }

void CMainGraphWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, kGraphsPackage)) return;
  if (MWin* back = GetFieldWindow(Field(ids::GraphsWnd::Graphs_Screen_Back)))
    SetSize(back->width, back->height);
  SetPosition(0, 0);
  const char* table = "MainGraphWnd";
  SetFieldText(Field(ids::GraphsWnd::Graphs_Header_Back_Title), ReportText(table, "ScreenTitle"));
  SetFieldText(Field(ids::GraphsWnd::Graphs_Timeline_Title), ReportText(table, "Timeline"));
  SetFieldText(Field(ids::GraphsWnd::Graphs_Desplay_Button_Title), ReportText(table, "AvailableGraphs"));
  SetFieldText(Field(ids::GraphsWnd::Graphs_Screen_Discription_Title),
               ReportText(table, "ScreenPurposeTitle"));
  m_graphField = Field(ids::GraphsWnd::Graphs_Graph_Window);
  if (CGraphWnd* graph = Graph()) {
    graph->Create();
    graph->Show();
  }
  for (int i = 0; i < kSeriesCount; ++i) {
    std::string name;
    FormatString(name, "Graphs_Desplay_Button_%lu", static_cast<unsigned long>(i + 1));
    m_seriesButtons[i] = Field(name.c_str());
    SetFieldText(m_seriesButtons[i], ReportText(table, kSeriesNames[i]));
    FormatString(name, "Graphs_Desplay_Color_Swatch_%lu", static_cast<unsigned long>(i + 1));
    m_swatches[i] = Field(name.c_str());
    // Clears the hover highlight on the series buttons and leaves their other flags alone.
    if (MWin* button = GetFieldWindow(m_seriesButtons[i]))
      button->flags &= ~static_cast<DWORD>(MWF_HOVER_HIGHLIGHT);
  }
  m_allButton = Field(ids::GraphsWnd::Graphs_Desplay_Button_12);
  SetFieldText(m_allButton, ReportText(table, "AllBtn"));
  m_allSwatch = Field(ids::GraphsWnd::Graphs_Desplay_Color_Swatch_12);
  m_spinner = Field(ids::GraphsWnd::Graphs_Timeline_Spinner_Back);
  m_leftDate = Field(ids::GraphsWnd::Graphs_Left_Date_Value);
  m_rightDate = Field(ids::GraphsWnd::Graphs_Right_Date_Value);
  m_bottomValue = Field(ids::GraphsWnd::Graphs_Grid_Bottom_Left_Value);
  m_topValue = Field(ids::GraphsWnd::Graphs_Grid_Top_Left_Value);
  m_close = Field(ids::GraphsWnd::Graphs_Button_Close);
  SetFieldText(m_close, ReportText(table, "DoneBtn"));
  m_text = Field(ids::GraphsWnd::Graphs_FormattedText_Back);
  m_maxButton = Field(ids::GraphsWnd::Graphs_Button_View_1);
  SetFieldText(m_maxButton, ReportText(table, "MaxBtn"));
  m_minButton = Field(ids::GraphsWnd::Graphs_Button_View_2);
  SetFieldText(m_minButton, ReportText(table, "MinBtn"));
  // Comes last because the override below needs the swatch ids bound above.
  SetColourARGB(GetInterfaceColor());
}

// The swatches are coloured after the base call, so that they end with their series' colours, the
// key to the lines, and not with the interface colour.
void CMainGraphWnd::SetColourARGB(D3DCOLOR argb) {
  classEditFieldWin::SetColourARGB(argb);
  if (MWin* swatch = GetFieldWindow(m_allSwatch)) swatch->SetColourARGB(0xFF000000);
  for (int i = 0; i < kSeriesCount; ++i)
    if (MWin* swatch = GetFieldWindow(m_swatches[i])) swatch->SetColourARGB(kSeriesColours[i]);
}

// Stores the choice without redrawing; it shows at the next UpdateFields.
void CMainGraphWnd::ChooseSeries(int series, bool on) {
  if (series >= 0 && series < kSeriesCount) m_choices[series] = on ? 1 : 0;
}

// Brings the caches, the spinner and the graph up to the current turn. It may be called at any
// time: it loads the screen if needed and leaves early without a local player or a graph control.
void CMainGraphWnd::UpdateFields() {
  if (!m_created) Create();
  CGraphWnd* graph = Graph();
  auto* spinner = FieldAs<Spinner>(m_spinner);
  std::string text;
  LONG start = 0, recorded = 0;
  {
    GameStateGuard state;
    const classCivilization* local =
        g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
    if (local == nullptr || graph == nullptr) return;
    recorded = RecordedTurns();
    // Fewer turns than last time (an earlier game was loaded) or none: the
    // cached series start again. The history is the turns' own record: the
    // screen plots it and never writes it.
    if (recorded < m_seenTurns || recorded == 0) {
      for (int i = 0; i < kSeriesCount; ++i) {
        m_cache[i].clear();
        m_cachedTurns[i] = 0;
      }
      // The window starts again with the whole history in view.
      m_weeks = recorded;
      if (spinner != nullptr) spinner->ClearItems();
    }
    m_seenTurns = recorded;
    if (spinner != nullptr) {
      const bool wasEmpty = spinner->GetCount() == 0;
      // Item n stands for n weeks, starting at 0, so an item's index is its week count. With 5
      // items at turn 7 this adds 5, 6 and 7.
      for (LONG weeks = spinner->GetCount(); weeks <= recorded; ++weeks) {
        FormatTableText(text, ReportText("MainGraphWnd", "PastWeeks"), "%lu",
                        static_cast<unsigned long>(weeks));
        spinner->AddItem(text.c_str(), false);
      }
      if (wasEmpty) spinner->SelectItem(recorded);
    }
    if (m_weeks > recorded) m_weeks = recorded;
    // At turn 50 with 10 weeks chosen the graph starts at turn 40. The line above keeps the start
    // from going negative.
    start = recorded - m_weeks;
    graph->ClearGraph(0);
    m_largest = 0;
    for (int i = 0; i < kSeriesCount; ++i) {
      SetFieldChecked(m_seriesButtons[i], m_choices[i] != 0);
      // A series that is switched off keeps its cache and catches up on the missing turns when it
      // is next chosen.
      if (m_choices[i] == 0) continue;
      // m_cachedTurns is the next turn to read: with 10 stored, turn 12 reads 10, 11 and 12 and
      // then stores 13. Turns already cached are not read again.
      for (LONG turn = m_cachedTurns[i]; turn <= recorded; ++turn)
        m_cache[i].emplace_back(static_cast<DWORD>(turn),
                                static_cast<DWORD>(std::max<LONG>(
                                    local->Statistics().GetHistoryAt(i, HistoryEntryIndex(turn)), 0)));
      m_cachedTurns[i] = recorded + 1;
      std::vector<CGraphWnd::Point> shown;
      for (const CGraphWnd::Point& point : m_cache[i]) {
        // Taken over the whole cache and not just the weeks shown, so the vertical scale stays put
        // when the number of weeks changes.
        m_largest = std::max(m_largest, static_cast<LONG>(point.second));
        if (static_cast<LONG>(point.first) >= start) shown.push_back(point);
      }
      if (!shown.empty()) graph->AddSeries(0, kSeriesColours[i], shown);
    }
    // Set after the series are added, as it changes those present. With 1 week at turn 50 both
    // ends are 49, DrawGraph's scale falls back to 1, and the points 49 and 50 span the full
    // width.
    graph->SetRanges(0, static_cast<DWORD>(start), static_cast<DWORD>(std::max<LONG>(recorded - 1, 0)), 0,
                     static_cast<DWORD>(m_largest));
    SetFieldText(m_leftDate, g_pGalaxy->Calendar().FormatDate(static_cast<DWORD>(start)).c_str());
    SetFieldText(m_rightDate, g_pGalaxy->Calendar().FormatDate(static_cast<DWORD>(recorded)).c_str());
  }
  graph->DrawGraph(0);
  SetFieldText(m_bottomValue, "0");
  FormatString(text, "%ld", static_cast<long>(m_largest));
  SetFieldText(m_topValue, text.c_str());
  SetFieldFormattedText(m_text, "");
}

LONG CMainGraphWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  auto* spinner = FieldAs<Spinner>(m_spinner);
  // Controls the package lacks would have id 0, so field 0 is kept away from the comparisons
  // below.
  if (kind == MWIN_MSG_ACTIVATE && field != 0) {
    if (field == m_close) {
      if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(eScreenMap, false);
      return 1;
    }
    if (field == m_maxButton) {
      // m_seenTurns is the turn count of the last UpdateFields, so this shows everything recorded
      // up to then.
      m_weeks = m_seenTurns;
      if (spinner != nullptr) spinner->SelectItem(m_weeks);
    } else if (field == m_minButton) {
      m_weeks = 1;
      if (spinner != nullptr) spinner->SelectItem(1);
    } else if (field == m_allButton) {
      // Flips its own flag and overwrites every single choice with it, whatever the series buttons
      // were set to before.
      m_all = !m_all;
      SetFieldChecked(m_allButton, m_all);
      for (DWORD& choice : m_choices) choice = m_all ? 1 : 0;
    } else {
      int series = -1;
      for (int i = 0; i < kSeriesCount; ++i)
        if (field == m_seriesButtons[i]) series = i;
      // An activation of some other control goes on to the base class without a redraw.
      if (series < 0) return classEditFieldWin::OnMessage(window, message, wparam, lparam);
      m_choices[series] = m_choices[series] != 0 ? 0 : 1;
    }
    UpdateFields();
    return 1;
  }
  if (kind == MWIN_MSG_SPIN_SELECT && field == m_spinner && field != 0) {
    // The selected item's index can be used as the week count because UpdateFields fills the
    // spinner from 0 without gaps.
    m_weeks = static_cast<LONG>(wparam);
    // With a nonzero lparam the number is stored but the graph waits for the next UpdateFields.
    if (lparam == 0) UpdateFields();
    return 1;
  }
  if (kind == MWIN_MSG_MOUSE_MOVE || kind == MWIN_MSG_LCLICK) return 1;
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

// Makes the screen once and registers it for the game screen's graphs mode; it stays hidden until
// that mode is shown.
CMainGraphWnd* CreateMainGraphScreen(MWin* parent) {
  auto* screen = new CMainGraphWnd(parent);
  screen->registration.Register(screen, g_pMainGraphWnd).GameScreenMode(kGraphsMode);
  // Loaded now: showing a loaded screen fills its fields.
  screen->Create();
  screen->Hide(0);
  return screen;
}
