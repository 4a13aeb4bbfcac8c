#include "ui/screens/game/graph_wnd.h"

#include "ui/framework/edit_fields.h"
#include "ui/screens/game/game_screen.h"
#include "platform/safeguards.h"

CGraphContextWnd* g_pGraphContextWnd = nullptr;
CMainGraphWnd* g_pMainGraphWnd = nullptr;

const D3DCOLOR CMainGraphWnd::kSeriesColours[kSeriesCount] = {
    0xFFFFFF00, 0xFFFF0000, 0xFFFFFFFF, 0xFF00FF00, 0xFF0000FF, 0xFFFF9600,
    0xFF00FFFF, 0xFFFFA0A0, 0xFF9900CC, 0xFFC97021, 0xFFFF3F7A};

CGraphWnd::CGraphWnd(MWin* parent) : classEditFieldWin(parent) { SetName("GraphWnd"); }
CGraphWnd::~CGraphWnd() {}
void CGraphWnd::Create() { classEditFieldWin::Create(); }
HRESULT CGraphWnd::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  return classEditFieldWin::Render(device, fontManager);
}
HRESULT CGraphWnd::OnLostDevice() { return classEditFieldWin::OnLostDevice(); }
HRESULT CGraphWnd::OnResetDevice(IDirect3DDevice9* device) { return classEditFieldWin::OnResetDevice(device); }
void CGraphWnd::AddSeries(int, D3DCOLOR, const std::vector<Point>&) {}
void CGraphWnd::SetMaxima(int, DWORD, DWORD) {}
void CGraphWnd::SetRanges(int, DWORD, DWORD, DWORD, DWORD) {}
void CGraphWnd::ClearGraph(int) {}
void CGraphWnd::DrawGraph(int) {}
const std::vector<CGraphWnd::Series>& CGraphWnd::Graph(int graph) const {
  return m_graphs[graph >= 0 && graph < kGraphCount ? graph : 0];
}
void CGraphWnd::MakeTiles(IDirect3DDevice9*) {}
void CGraphWnd::ReleaseTiles() {}
void CGraphWnd::BuildVertices() {}
void CGraphWnd::CopyCanvasToTiles(IDirect3DDevice9*) {}
int RegisterGraphWndType(MWinEditFields&) { return 1; }

CGraphContextWnd::CGraphContextWnd(MWin* parent) : classEditFieldWin(parent) { SetName("GraphContextWnd"); }
CGraphContextWnd::~CGraphContextWnd() { if (g_pGraphContextWnd == this) g_pGraphContextWnd = nullptr; }
void CGraphContextWnd::Create() { classEditFieldWin::Create(); }
void CGraphContextWnd::Show() { classEditFieldWin::Show(); }
void CGraphContextWnd::UpdateFields() {}
LONG CGraphContextWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}
int CGraphContextWnd::HistorySeriesOfStat(int) { return 0; }
void CGraphContextWnd::SelectStat(int stat) { m_stat = stat; }
CGraphWnd* CGraphContextWnd::Graph() const { return nullptr; }
WORD CGraphContextWnd::Field(const char*) const { return 0; }
void CGraphContextWnd::RebuildGraph(int) {}

CMainGraphWnd::CMainGraphWnd(MWin* parent) : classEditFieldWin(parent) { SetName("MainGraphWnd"); }
CMainGraphWnd::~CMainGraphWnd() { if (g_pMainGraphWnd == this) g_pMainGraphWnd = nullptr; }
void CMainGraphWnd::Create() { classEditFieldWin::Create(); }
void CMainGraphWnd::UpdateFields() {}
void CMainGraphWnd::SetColourARGB(D3DCOLOR argb) { classEditFieldWin::SetColourARGB(argb); }
LONG CMainGraphWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}
void CMainGraphWnd::ChooseSeries(int series, bool on) {
  if (series >= 0 && series < kSeriesCount) m_choices[series] = on ? 1 : 0;
}
CGraphWnd* CMainGraphWnd::Graph() const { return nullptr; }
WORD CMainGraphWnd::Field(const char*) const { return 0; }

LONG HistoryEntryIndex(LONG turn) { return turn; }

CGraphContextWnd* RegisterGraphContextPanel(CGameScreen& screen) {
  MWin* area = screen.GetFieldWindow(screen.GetFieldId("MainDisplay"));
  if (area == nullptr) return nullptr;
  g_pGraphContextWnd = new CGraphContextWnd(area);
  g_pGraphContextWnd->Hide(0);
  return g_pGraphContextWnd;
}
CMainGraphWnd* CreateMainGraphScreen(MWin* parent) {
  g_pMainGraphWnd = new CMainGraphWnd(parent);
  g_pMainGraphWnd->Hide(0);
  return g_pMainGraphWnd;
}
