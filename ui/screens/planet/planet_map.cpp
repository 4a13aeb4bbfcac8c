#include "ui/screens/planet/planet_map.h"

#include "graphics/overlay_graphic.h"
#include "graphics/planet_terrain_graphic.h"
#include "ui/framework/edit_fields.h"

namespace {

MWin* MakePlanetMap(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* map = new CPlanet3DWindow(parent);
  map->id = windowId;
  return map;
}

}  // namespace

int RegisterPlanetMapType(MWinEditFields& group) {
  return group.RegisterCustomType(CPlanet3DWindow::kControlType, MakePlanetMap, nullptr, nullptr,
                                  CPlanet3DWindow::kControlTag);
}

CPlanet3DWindow::CPlanet3DWindow(MWin* parent) : classEditFieldWin(parent) { SetName("Planet3DWindow"); }

CPlanet3DWindow::~CPlanet3DWindow() { ClearGrid(); }

void CPlanet3DWindow::SetPosition(int x, int y) { classEditFieldWin::SetPosition(x, y); }
void CPlanet3DWindow::SetSize(int width, int height) { classEditFieldWin::SetSize(width, height); }
HRESULT CPlanet3DWindow::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  return classEditFieldWin::Render(device, fontManager);
}
HRESULT CPlanet3DWindow::OnLostDevice() { return classEditFieldWin::OnLostDevice(); }
HRESULT CPlanet3DWindow::OnResetDevice(IDirect3DDevice9* device) { return classEditFieldWin::OnResetDevice(device); }
LONG CPlanet3DWindow::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

void CPlanet3DWindow::SetSurface(IPlanetSurface* surface) {
  if (surface != nullptr) m_surface = surface;
}
void CPlanet3DWindow::RefreshAllTiles() {}
void CPlanet3DWindow::RefreshTile(int, int) {}
void CPlanet3DWindow::SetTileOverlay(int, int, BYTE, BYTE, BYTE, BYTE, const std::string&) {}
void CPlanet3DWindow::SetTileOverlayShown(int row, int column, bool shown) {
  if (ValidTile(row, column)) m_grid[row][column].overlayWanted = shown ? 1 : 0;
}
void CPlanet3DWindow::ShowOverlays(bool shown) { m_overlaysShown = shown ? 1 : 0; }
bool CPlanet3DWindow::SetCursorTile(int row, int column) {
  if (!ValidTile(row, column)) return false;
  m_cursorRow = row;
  m_cursorColumn = column;
  return true;
}
void CPlanet3DWindow::SetCursorVisible(bool visible) { m_cursorVisible = visible ? 1 : 0; }
std::string CPlanet3DWindow::GetTileTerrainKey(int, int) { return {}; }
std::string CPlanet3DWindow::GetTileTerrainDescription(int, int) { return {}; }
void CPlanet3DWindow::FitCamera() {}
void CPlanet3DWindow::UpdateViewport() {}
CPlanetTerrainGraphic* CPlanet3DWindow::TerrainAt(int row, int column) const {
  return ValidTile(row, column) ? m_grid[row][column].terrain : nullptr;
}
COverlayGraphic* CPlanet3DWindow::OverlayAt(int row, int column) const {
  return ValidTile(row, column) ? m_grid[row][column].overlay : nullptr;
}
bool CPlanet3DWindow::OverlayWanted(int row, int column) const {
  return ValidTile(row, column) && m_grid[row][column].overlayWanted != 0;
}
bool CPlanet3DWindow::ValidTile(int row, int column) const {
  return row >= 0 && column >= 0 && row < GridRows() && column < static_cast<int>(m_grid[row].size());
}
bool CPlanet3DWindow::PickTile(int, int, int&, int&) const { return false; }
void CPlanet3DWindow::TileImages(int, int, std::string&, std::string&, std::string&) const {}
void CPlanet3DWindow::ClearGrid() { m_grid.clear(); }

HRESULT CreatePlanetSurfaceTexture(IDirect3DDevice9*, IPlanetSurface*, IDirect3DTexture9** out) {
  if (out != nullptr) *out = nullptr;
  return E_FAIL;
}
