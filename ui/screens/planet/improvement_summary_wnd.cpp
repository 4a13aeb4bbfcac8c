#include "ui/screens/planet/improvement_summary_wnd.h"

#include "ui/framework/custom_list_box.h"
#include "platform/safeguards.h"

CImprovementSummaryWnd* g_pImprovementSummaryWnd = nullptr;

CImprovementSummaryWnd::CImprovementSummaryWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("ImprovementSummaryWnd");
}

CImprovementSummaryWnd::~CImprovementSummaryWnd() {
  if (g_pImprovementSummaryWnd == this) g_pImprovementSummaryWnd = nullptr;
}

void CImprovementSummaryWnd::Create() {
  if (m_created) return;
  LoadScreen();
  m_created = true;
}

void CImprovementSummaryWnd::LoadScreen() {}

void CImprovementSummaryWnd::UpdateFields() {}

void CImprovementSummaryWnd::Refresh() {}

LONG CImprovementSummaryWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

CImprovementSummaryWnd* CreateImprovementSummaryWindow(MWin* parent) {
  g_pImprovementSummaryWnd = new CImprovementSummaryWnd(parent);
  g_pImprovementSummaryWnd->Hide(0);
  return g_pImprovementSummaryWnd;
}
