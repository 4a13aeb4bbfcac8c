#include "ui/screens/game/quarterly_wnd.h"

#include "platform/safeguards.h"

CQuarterlyWnd* g_pQuarterlyWnd = nullptr;

CQuarterlyWnd::CQuarterlyWnd(MWin* parent) : classEditFieldWin(parent) { SetName("QuarterlyWnd"); }
CQuarterlyWnd::~CQuarterlyWnd() { if (g_pQuarterlyWnd == this) g_pQuarterlyWnd = nullptr; }
void CQuarterlyWnd::Create() { classEditFieldWin::Create(); }
void CQuarterlyWnd::UpdateFields() {}
void CQuarterlyWnd::Refresh() {}
LONG CQuarterlyWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}
void CQuarterlyWnd::Setup(LONG, const char*, const char*) {}
LONG CQuarterlyWnd::GetPollValue(const classGalaxy&, LONG, LONG) { return kNotPolled; }
void CQuarterlyWnd::BuildRanking(LONG) { m_ranking.clear(); }
WORD CQuarterlyWnd::Field(const char*) const { return 0; }
void RankPollEntries(std::vector<std::pair<LONG, LONG>>&) {}

CQuarterlyWnd* CreateQuarterlyWindow(MWin* parent) {
  g_pQuarterlyWnd = new CQuarterlyWnd(parent);
  g_pQuarterlyWnd->Hide(0);
  return g_pQuarterlyWnd;
}
