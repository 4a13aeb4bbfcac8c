/*
 * Runs a scene and its 2D windows inside the CD3DApplication framework. The device hooks create,
 * restore, invalidate and delete the scene, and optional callbacks follow the scene's own step in
 * restore, invalidate and frame move. Windows are coloured quads whose corners are computed once,
 * relative to a parent if there is one. The application owns the scene and the windows added to it
 * until DeleteDeviceObjects frees them.
 */
#include "scene3d/application.h"

#include <unistd.h>

#include <cstring>
#include <new>

#include "platform/ini.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

std::string SettingsPathFor(const std::string& executable) {
  // A Linux program has no extension to replace: ".ini" is appended. A path
  // the design's buffer cannot hold means no settings file, never a cut one.
  std::string path = executable + ".ini";
  // Strictly less leaves room for the terminator: with MAX_PATH at 260, an executable path of 255
  // characters passes as 259, and one of 256 gives an empty path.
  return path.size() < MAX_PATH ? path : std::string();
}

namespace {

std::string ExecutablePath() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink writes no terminator, so the string is built from the length it returns.
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

CApplication::CApplication() : m_settingsPath(SettingsPathFor(ExecutablePath())) {}

// Cleanup must run here: once the base destructor starts, virtual calls no longer reach this
// class's overrides.
CApplication::~CApplication() { Cleanup3DEnvironment(); }

HRESULT CApplication::ConfirmDevice(D3DCAPS9*, DWORD behaviour, D3DFORMAT, D3DFORMAT backBufferFormat) {
  if ((behaviour & D3DCREATE_PUREDEVICE) != 0) return E_FAIL;
  if (backBufferFormat != D3DFMT_A8R8G8B8 && backBufferFormat != D3DFMT_A1R5G5B5) return E_FAIL;
  // One shared bit is enough. The default -1 has every bit set and so accepts any nonzero
  // behaviour; a setting of 32 accepts 0x20 and refuses 0x40.
  const INT allowed =
      m_settingsPath.empty() ? -1 : plat::ProfileGetInt("DEVICE", "BEHAVIOR", -1, m_settingsPath.c_str());
  return (static_cast<DWORD>(allowed) & behaviour) != 0 ? S_OK : E_FAIL;
}

HRESULT CApplication::InitDeviceObjects() {
  m_scene = CreateScene(m_pd3dDevice);
  return m_scene != nullptr ? S_OK : E_FAIL;
}

// A device reset loses these states, so they are set again here. They come after the scene's
// restore and override what it set; the callback runs last and can change them in turn.
HRESULT CApplication::RestoreDeviceObjects() {
  if (m_scene != nullptr) m_scene->RestoreDeviceObjects();
  IDirect3DDevice9* d = m_pd3dDevice;
  D3DMATERIAL9 material{};
  material.Diffuse = material.Ambient = D3DCOLORVALUE{1.0f, 0.0f, 0.0f, 1.0f};
  d->SetMaterial(&material);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  d->SetRenderState(D3DRS_DITHERENABLE, FALSE);
  d->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
  d->SetRenderState(D3DRS_ZENABLE, TRUE);
  d->SetRenderState(D3DRS_AMBIENT, 0x000F0F0Fu);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Pixels with alpha below 15 of 255 are dropped and leave the depth buffer untouched.
  d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  d->SetRenderState(D3DRS_ALPHAREF, 15);
  d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  D3DXMATRIX matrix;
  D3DXMatrixIdentity(&matrix);
  d->SetTransform(D3DTS_WORLD, &matrix);
  // Cast before dividing: 800 by 600 gives 1.333, where integer division would give 1.
  const float aspect =
      static_cast<float>(m_d3dsdBackBuffer.Width) / static_cast<float>(m_d3dsdBackBuffer.Height);
  D3DXMatrixPerspectiveFovLH(&matrix, D3DX_PI / 4, aspect, 1.0f, 100.0f);
  d->SetTransform(D3DTS_PROJECTION, &matrix);
  if (m_restore != nullptr) m_restore(d);
  return S_OK;
}

// A failed scene update returns at once, and the callback is not called for that frame.
HRESULT CApplication::FrameMove() {
  if (m_scene != nullptr)
    if (HRESULT hr = m_scene->Update(m_fElapsedTime); FAILED(hr)) return hr;
  if (m_frameMove != nullptr) m_frameMove(m_fElapsedTime);
  return S_OK;
}

HRESULT CApplication::Render() { return m_scene != nullptr ? m_scene->Render() : S_OK; }

// Direct3D 9 cannot reset a device while default-pool resources are held, so the scene and the
// callback must let go of theirs here.
HRESULT CApplication::InvalidateDeviceObjects() {
  if (m_scene != nullptr) m_scene->InvalidateDeviceObjects();
  if (m_invalidate != nullptr) m_invalidate();
  return S_OK;
}

// Clearing the list and the scene pointer leaves a second call nothing to free.
HRESULT CApplication::DeleteDeviceObjects() {
  for (IWindow* window : m_windows) window->Delete();
  m_windows.clear();
  if (m_scene != nullptr) {
    m_scene->Cleanup();
    m_scene->Delete();
    m_scene = nullptr;
  }
  return S_OK;
}

IResManager* CApplication::GetResourceManager() {
  return m_scene != nullptr ? m_scene->GetResourceManager() : nullptr;
}

HRESULT CApplication::Create(HINSTANCE instance, HWND window) {
  // Stored first so that the handle is in place while the base class's Create runs.
  m_hWnd = window;
  return CD3DApplication::Create(instance);
}

const char* CApplication::GetTitle() { return m_strWindowTitle; }

// Null keeps the current title; a long one is cut to fit the buffer with its terminator.
void CApplication::SetTitle(const char* title) {
  if (title == nullptr) return;
  const std::size_t n = std::min(std::strlen(title), sizeof m_strWindowTitle - 1);
  std::memcpy(m_strWindowTitle, title, n);
  m_strWindowTitle[n] = '\0';
}

void CApplication::Delete() { delete this; }

// A zero result counts as not handled and goes on to the default window procedure;
// FrameworkMsgProc leaves that step out.
LRESULT CApplication::MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CD3DApplication::MsgProc(window, message, wParam, lParam);
  return result != 0 ? result : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CApplication::FrameworkMsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CD3DApplication::MsgProc(window, message, wParam, lParam);
}

HWND CApplication::GetWindow() { return m_hWnd; }
INT CApplication::Run() { return CD3DApplication::Run(); }

// Flag bits 4 and 8 become the two arguments: 12 sets both, and no scene sets neither.
HRESULT CApplication::RenderFrame() {
  const DWORD flags = m_scene != nullptr ? m_scene->GetRenderFlags() : 0;
  return Render3DEnvironment((flags & 4) != 0, (flags & 8) != 0);
}

// Takes ownership: DeleteDeviceObjects calls Delete on each entry, so add a window once and do not
// delete it afterwards.
void CApplication::AddWindow(IWindow* window) {
  if (window != nullptr) m_windows.push_back(window);
}

IDirect3DDevice9* CApplication::GetDevice() { return m_pd3dDevice; }
void CApplication::SetInvalidateCallback(ApplicationInvalidateCallback callback) { m_invalidate = callback; }
void CApplication::SetRestoreCallback(ApplicationRestoreCallback callback) { m_restore = callback; }
void CApplication::SetSpareCallback(ApplicationSpareCallback callback) { m_spare = callback; }
void CApplication::SetFrameMoveCallback(ApplicationFrameMoveCallback callback) { m_frameMove = callback; }
IScene* CApplication::GetScene() { return m_scene; }
IScene* CApplication::GetSceneAgain() { return m_scene; }

HRESULT CWindow::Create(IWindow* parent, const char* name, RECT rect, D3DXCOLOR colour) {
  if (parent != nullptr) {
    RECT outer{};
    // The parent reports its rectangle through its message handler; without an answer the offset
    // stays 0. With a parent at (100, 50), the child 10, 10, 60, 30 becomes 110, 60, 160, 80.
    parent->HandleMessage(nullptr, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&outer));
    rect.left += outer.left;
    rect.right += outer.left;
    rect.top += outer.top;
    rect.bottom += outer.top;
  }
  m_name = name != nullptr ? name : "";
  const auto l = static_cast<float>(rect.left), t = static_cast<float>(rect.top);
  const auto r = static_cast<float>(rect.right), b = static_cast<float>(rect.bottom);
  const D3DCOLOR c = colour;
  // Triangle strip order. HandleMessage reads vertices 1 and 2 back as the top left and bottom
  // right corners, so the order must stay.
  m_vertices[0].Set(l, b, 0.0f, 1.0f, c, 0.0f, 1.0f);
  m_vertices[1].Set(l, t, 0.0f, 1.0f, c, 0.0f, 0.0f);
  m_vertices[2].Set(r, b, 0.0f, 1.0f, c, 1.0f, 1.0f);
  m_vertices[3].Set(r, t, 0.0f, 1.0f, c, 1.0f, 0.0f);
  return S_OK;
}

void CWindow::Delete() { delete this; }

// With wParam 0, lParam carries the RECT to fill, which is how a child's Create learns its
// parent's place.
LRESULT CWindow::HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCALCSIZE && wParam == 0 && lParam != 0) {
    auto* out = reinterpret_cast<RECT*>(lParam);
    *out = RECT{static_cast<LONG>(m_vertices[1].x), static_cast<LONG>(m_vertices[1].y),
                static_cast<LONG>(m_vertices[2].x), static_cast<LONG>(m_vertices[2].y)};
  }
  return 0;
}

// Draws from the member array, so the window holds no vertex buffer that a device reset would
// invalidate.
HRESULT CWindow::Render(IDirect3DDevice9* device) {
  if (device == nullptr) return E_POINTER;
  device->SetFVF(VERTEX2D::FVF);
  return device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_vertices, sizeof(VERTEX2D));
}

HRESULT CWindow::Reserved() { return 0; }

// Null when allocation or Create fails; otherwise the caller ends the object with Delete.
IApplication* CreateApplication(HINSTANCE instance, HWND window, const char* title) {
  auto* app = new (std::nothrow) CApplication();
  if (app == nullptr) return nullptr;
  if (FAILED(app->Create(instance, window))) {
    delete app;
    return nullptr;
  }
  app->SetTitle(title);
  return app;
}

// The caller owns the window until it is passed to AddWindow.
IWindow* CreateWindow2D(IWindow* parent, const char* name, RECT rect, D3DXCOLOR colour) {
  auto* window = new (std::nothrow) CWindow();
  if (window == nullptr) return nullptr;
  window->Create(parent, name, rect, colour);
  return window;
}
