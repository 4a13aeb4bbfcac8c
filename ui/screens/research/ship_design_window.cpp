#include "ui/screens/research/ship_design_window.h"

#include "data/component_def.h"

// The view's scene, camera, picking and drags are filled by the next commit
// of the view's owner; until then the view holds nothing and answers every
// request with failure.

CShipDesignWindow::CShipDesignWindow(MWin* parent) : classEditFieldWin(parent) { SetName("ShipDesignWindow"); }

CShipDesignWindow::~CShipDesignWindow() = default;

void CShipDesignWindow::SetPosition(int x, int y) { classEditFieldWin::SetPosition(x, y); }
void CShipDesignWindow::SetSize(int width, int height) { classEditFieldWin::SetSize(width, height); }
HRESULT CShipDesignWindow::Render(IDirect3DDevice9*, FontManager*) { return E_FAIL; }
HRESULT CShipDesignWindow::OnLostDevice() { return classEditFieldWin::OnLostDevice(); }
HRESULT CShipDesignWindow::OnResetDevice(IDirect3DDevice9* device) { return classEditFieldWin::OnResetDevice(device); }
LONG CShipDesignWindow::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

HRESULT CShipDesignWindow::LoadFromComponents(const std::vector<CComponentDef*>&, const char*) { return E_FAIL; }
HRESULT CShipDesignWindow::LoadHullModel(const char*) { return E_FAIL; }
HRESULT CShipDesignWindow::LoadShipConfig(const char*, const char*, bool) { return E_FAIL; }
HRESULT CShipDesignWindow::SaveShipConfig(const char*, DWORD) { return E_FAIL; }
HRESULT CShipDesignWindow::SaveTemplateConfig(const char*, DWORD) { return E_FAIL; }
void CShipDesignWindow::SetPreviewComponent(const char*, bool) {}
void CShipDesignWindow::SetPreviewScale(float) {}
void CShipDesignWindow::SetPreviewRotation(float, float, float) {}
std::string CShipDesignWindow::AddComponentAtCursor(int, int, const char*, float, float, float, float, const char*) {
  return {};
}
std::string CShipDesignWindow::AttachAtWPoint(const char*, const char*, float, float, float, float) { return {}; }
std::string CShipDesignWindow::AttachAtPPoint(const char*, const char*, float, float, float, float) { return {}; }
bool CShipDesignWindow::RemoveComponent(const char*) { return false; }
bool CShipDesignWindow::SelectComponent(D3DXFRAME_EX*) { return false; }
float CShipDesignWindow::SelectComponentAtPath(const char*) { return 1.0f; }
float CShipDesignWindow::GetComponentScale(const char*) { return 1.0f; }
void CShipDesignWindow::SetComponentScale(const char*, float) {}
void CShipDesignWindow::GetComponentRotation(const char*, float& yaw, float& pitch, float& roll) {
  yaw = pitch = roll = 0.0f;
}
void CShipDesignWindow::SetComponentRotation(const char*, float, float, float) {}
bool CShipDesignWindow::GetMountedModel(const char*, std::string&) { return false; }
CShipDesignWindow::PlacementCopy CShipDesignWindow::CopyPlacements() { return {}; }
bool CShipDesignWindow::HasChildComponents(const char*) { return false; }
void CShipDesignWindow::SetBackgroundNode(ISceneNode*) {}
void CShipDesignWindow::SetColours(const D3DXCOLOR& colour0, const D3DXCOLOR& colour1, const D3DXCOLOR& colour2) {
  m_colours[0] = colour0;
  m_colours[1] = colour1;
  m_colours[2] = colour2;
}
void CShipDesignWindow::ResetCamera() {}
void CShipDesignWindow::PlayAddSound() {}
void CShipDesignWindow::ToggleHardPointIndicators() {}
D3DXFRAME_EX* CShipDesignWindow::HardPointAt(int, int) { return nullptr; }
D3DXFRAME_EX* CShipDesignWindow::PickComponentAt(int, int) { return nullptr; }

int RegisterShipDesignWindowType(MWinEditFields&) { return 0; }
