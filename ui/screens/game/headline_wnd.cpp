#include "ui/screens/game/headline_wnd.h"

#include "platform/safeguards.h"

CHeadlineWnd* g_pHeadlineWnd = nullptr;

CHeadlineWnd::CHeadlineWnd(MWin* parent) : classEditFieldWin(parent) { SetName("HeadlineWnd"); }
CHeadlineWnd::~CHeadlineWnd() { if (g_pHeadlineWnd == this) g_pHeadlineWnd = nullptr; }
void CHeadlineWnd::Create() { classEditFieldWin::Create(); }
void CHeadlineWnd::UpdateFields() {}
void CHeadlineWnd::Refresh() {}
LONG CHeadlineWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}
std::string CHeadlineWnd::UnlockDescription(const classGalaxy&, const classCivilization&, const classTech&) {
  return std::string();
}
std::string CHeadlineWnd::RobotMovie(const classCivilization&, bool) { return std::string(); }
MWin* CHeadlineWnd::TechMovie() const { return nullptr; }
MWin* CHeadlineWnd::RobotMovieWindow() const { return nullptr; }
WORD CHeadlineWnd::Field(const char*) const { return 0; }

CHeadlineWnd* CreateHeadlineWindow(MWin* parent) {
  g_pHeadlineWnd = new CHeadlineWnd(parent);
  g_pHeadlineWnd->Hide(0);
  return g_pHeadlineWnd;
}
