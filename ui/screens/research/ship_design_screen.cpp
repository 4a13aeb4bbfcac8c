#include "ui/screens/research/ship_design_screen.h"

#include "data/ship_types.h"
#include "ui/screens/research/ship_design_window.h"

// The screen's set-up, state and figures are filled by the next commit of
// the screen's owner; until then the screen shows nothing of its own.

CShipDesignScreen* g_pShipDesignScreen = nullptr;

CShipDesignScreen::CShipDesignScreen(MWin* parent) : classEditFieldWin(parent) { SetName("ShipDesignScreen"); }

CShipDesignScreen::~CShipDesignScreen() {
  delete m_pDesign;
  if (g_pShipDesignScreen == this) g_pShipDesignScreen = nullptr;
}

void CShipDesignScreen::Create() { classEditFieldWin::Create(); }
HRESULT CShipDesignScreen::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  return classEditFieldWin::Render(device, fontManager);
}
void CShipDesignScreen::Hide(int mode) { classEditFieldWin::Hide(mode); }
void CShipDesignScreen::Show() { classEditFieldWin::Show(); }
void CShipDesignScreen::UpdateFields() {}
void CShipDesignScreen::Refresh() { classEditFieldWin::Refresh(); }
LONG CShipDesignScreen::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

void CShipDesignScreen::SetPlayer(LONG) {}
void CShipDesignScreen::OpenDesign(classShipTypes*) {}
void CShipDesignScreen::SelectEntry(CComponentEntryWnd*) {}
void CShipDesignScreen::StartFromHull(CComponentEntryWnd*) {}
void CShipDesignScreen::ResetDesign() {}
void CShipDesignScreen::ResetSelection() {}
bool CShipDesignScreen::CanAddPart(CComponentDef*, classShipTypes*, bool) { return false; }
void CShipDesignScreen::UpdateStats(classShipTypes*) {}
void CShipDesignScreen::UpdateCapacityBar(classShipTypes*) {}
void CShipDesignScreen::UpdateNeededBar(CComponentEntryWnd*) {}
float CShipDesignScreen::GetPreviewScale() const { return 1.0f; }
void CShipDesignScreen::OnLoseChangesConfirmed(int, CComponentEntryWnd*) {}
const char* CShipDesignScreen::StylePrefix() const { return ""; }

void CShipDesignScreen::LoadScreen() {}
void CShipDesignScreen::SetBarColours(DWORD) {}

int RegisterShipDesignControlTypes(MWinEditFields&) { return 0; }
