#include "ui/screens/game/onn_wnd.h"

#include "platform/safeguards.h"

CONNWnd* g_pONNWnd = nullptr;

bool CONNWnd::ListsKind(LONG, bool, bool) { return false; }
CONNWnd::CONNWnd(MWin* parent) : classEditFieldWin(parent) { SetName("ONNWnd"); }
CONNWnd::~CONNWnd() { if (g_pONNWnd == this) g_pONNWnd = nullptr; }
void CONNWnd::Create() { classEditFieldWin::Create(); }
void CONNWnd::UpdateFields() {}
void CONNWnd::Refresh() {}
LONG CONNWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}
void CONNWnd::AddMessage(const ONNMessage&, CInfoIcon*, bool) {}
void CONNWnd::ClearMessages() { m_stories.clear(); }
LONG CONNWnd::CountEntries() const { return 0; }
WORD CONNWnd::Field(const char*) const { return 0; }
void CONNWnd::BuildList() {}
void CONNWnd::GoTo() {}
int CONNWnd::SelectedStory() const { return -1; }

CONNEntryWnd::CONNEntryWnd(MWin* parent) : CCustomListBoxEntry(parent) {}
void CONNEntryWnd::Create() { CCustomListBoxEntry::Create(); }
LONG CONNEntryWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  return CCustomListBoxEntry::OnMessage(window, message, wparam, lparam);
}
void CONNEntryWnd::SetMessage(int index, const CONNWnd::Story*) { m_index = index; }
WORD CONNEntryWnd::Field(const char*) const { return 0; }

CONNWnd* CreateONNWindow(MWin* parent) {
  g_pONNWnd = new CONNWnd(parent);
  g_pONNWnd->Hide(0);
  return g_pONNWnd;
}
