#include "ui/screens/planet/quick_project_wnd.h"

#include "platform/safeguards.h"

CQuickProjectWnd* g_pQuickProjectWnd = nullptr;

CQuickProjectWnd::CQuickProjectWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  SetName("QuickProjectWnd");
}

CQuickProjectWnd::~CQuickProjectWnd() {
  if (g_pQuickProjectWnd == this) g_pQuickProjectWnd = nullptr;
}

void CQuickProjectWnd::Create() { classEditFieldWin::Create(); }
HRESULT CQuickProjectWnd::OnLostDevice() { return classEditFieldWin::OnLostDevice(); }
HRESULT CQuickProjectWnd::OnResetDevice(IDirect3DDevice9* device) { return classEditFieldWin::OnResetDevice(device); }
void CQuickProjectWnd::Show() { classEditFieldWin::Show(); }
void CQuickProjectWnd::UpdateFields() {}
void CQuickProjectWnd::Refresh() { classEditFieldWin::Refresh(); }

LONG CQuickProjectWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

void CQuickProjectWnd::SetFilter(LONG, bool) {}
int CQuickProjectWnd::FilterOfButton(WORD) const { return -1; }
void CQuickProjectWnd::FillQueueList() {}
void CQuickProjectWnd::FillShipList() {}
void CQuickProjectWnd::ShowShipType(LONG) {}
void CQuickProjectWnd::ShowQueueEntry(LONG) {}
void CQuickProjectWnd::ApplyChange() {}
void CQuickProjectWnd::UpdateBuyButton() {}
void CQuickProjectWnd::Buy() {}
void CQuickProjectWnd::Finish() {}

WORD CQuickProjectWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

std::string CQuickProjectWnd::FieldText(const char* objId) const {
  const char* text = GetFieldText(Field(objId));
  return text != nullptr ? text : "";
}

bool CQuickProjectWnd::IsFieldDisabled(const char* objId) const {
  const MWin* control = GetFieldWindow(Field(objId));
  return control == nullptr || control->disabled != 0;
}

bool CQuickProjectWnd::IsFieldShown(const char* objId) const {
  const MWin* control = GetFieldWindow(Field(objId));
  return control != nullptr && (control->flags & MWF_HIDDEN) == 0;
}

void CQuickProjectWnd::LoadScreen() {}
void CQuickProjectWnd::ReleasePicture() {}

CQuickProjectWnd* CreateQuickProjectWindow(MWin* parent) {
  auto* window = new CQuickProjectWnd(parent);
  g_pQuickProjectWnd = window;
  window->Hide(0);
  return window;
}
