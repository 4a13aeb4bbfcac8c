#include "ui/screens/planet/place_agent_wnd.h"

#include "platform/safeguards.h"

CPlaceAgentWnd* g_pPlaceAgentWnd = nullptr;

CPlaceAgentWnd::CPlaceAgentWnd(MWin* parent) : classEditFieldWin(parent) { SetName("PlaceAgentWnd"); }

CPlaceAgentWnd::~CPlaceAgentWnd() {
  if (g_pPlaceAgentWnd == this) g_pPlaceAgentWnd = nullptr;
}

void CPlaceAgentWnd::Create() {
  if (m_created) return;
  LoadScreen();
  m_created = true;
}

void CPlaceAgentWnd::LoadScreen() {}

void CPlaceAgentWnd::SetPlanet(classPlanet* planet) { m_planet = planet; }

void CPlaceAgentWnd::UpdateFields() {}

void CPlaceAgentWnd::Refresh() { classEditFieldWin::Refresh(); }

LONG CPlaceAgentWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

CPlaceAgentWnd* CreatePlaceAgentWindow(MWin* parent) {
  g_pPlaceAgentWnd = new CPlaceAgentWnd(parent);
  g_pPlaceAgentWnd->Hide(0);
  return g_pPlaceAgentWnd;
}
