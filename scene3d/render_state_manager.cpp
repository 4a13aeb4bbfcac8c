/*
 * Keeps the world transform as a matrix stack mirrored to the device, and a stack of saved values
 * for each render state. PushMatrix copies the new top into m_pushedWorld and marks the derived
 * matrices stale; their getters go through DeriveFromWorld, which computes at most once per push.
 * SetViewProjection settles them first, so they pair the pushed world with the view of that time.
 * Pushes and pops need a device, and callers must balance them.
 */
#include "scene3d/render_state_manager.h"

#include "platform/safeguards.h"

// The derived matrices start as identity and not stale, so their getters give identity until the
// first PushMatrix, which also fills m_pushedWorld before it is read.
CRenderStateManager::CRenderStateManager() {
  D3DXMatrixIdentity(&m_view);
  D3DXMatrixIdentity(&m_projection);
  D3DXMatrixIdentity(&m_viewProjection);
  D3DXMatrixIdentity(&m_worldViewProjection);
  D3DXMatrixIdentity(&m_worldView);
  D3DXMatrixIdentity(&m_inverseView);
  D3DXMatrixIdentity(&m_inverseWorld);
  // Without a stack the manager lives on; the matrix calls then refuse.
  if (D3DXCreateMatrixStack(0, &m_matrices) < 0) {
    m_matrices = nullptr;
  } else {
    m_matrices->LoadIdentity();
  }
}

CRenderStateManager::~CRenderStateManager() {
  SetDevice(nullptr);
  if (m_matrices != nullptr) m_matrices->Release();
}

void CRenderStateManager::SetDevice(IDirect3DDevice9* device) {
  // AddRef comes before Release so that setting the device already held can't drop its last
  // reference.
  if (device != nullptr) device->AddRef();
  if (m_device != nullptr) m_device->Release();
  m_device = device;
}

void CRenderStateManager::SetViewProjection(const D3DXMATRIX* view, const D3DXMATRIX* projection) {
  // The world-derived matrices describe the view of their push.
  DeriveFromWorld();
  m_view = *view;
  m_projection = *projection;
  D3DXMatrixMultiply(&m_viewProjection, &m_view, &m_projection);
  D3DXMatrixInverse(&m_inverseView, nullptr, &m_view);
}

D3DXMATRIX* CRenderStateManager::GetWorldViewProjection() {
  DeriveFromWorld();
  return &m_worldViewProjection;
}

D3DXMATRIX* CRenderStateManager::GetWorldView() {
  DeriveFromWorld();
  return &m_worldView;
}

D3DXMATRIX* CRenderStateManager::GetInverseWorld() {
  DeriveFromWorld();
  return &m_inverseWorld;
}

// Reads the live top: after a PopMatrix this is the parent's world, while GetWorldView still
// describes the last push.
D3DXMATRIX* CRenderStateManager::GetWorld() { return m_matrices != nullptr ? m_matrices->GetTop() : nullptr; }

HRESULT CRenderStateManager::PushMatrix(const D3DXMATRIX* local) {
  if (m_matrices == nullptr || m_device == nullptr) return E_FAIL;
  HRESULT hr = m_matrices->Push();
  if (hr < 0) return hr;
  // Under a parent moved 10 along x, a local move of 5 gives a world at 15; null ignores the
  // parent and gives 0.
  hr = local != nullptr ? m_matrices->MultMatrixLocal(local) : m_matrices->LoadIdentity();
  if (hr < 0) return hr;
  const D3DXMATRIX* top = m_matrices->GetTop();
  hr = m_device->SetTransform(D3DTS_WORLD, top);
  m_pushedWorld = *top;
  m_derivedStale = true;
  return hr;
}

void CRenderStateManager::DeriveFromWorld() {
  if (!m_derivedStale) return;
  m_derivedStale = false;
  D3DXMatrixMultiply(&m_worldView, &m_pushedWorld, &m_view);
  D3DXMatrixMultiply(&m_worldViewProjection, &m_pushedWorld, &m_viewProjection);
  D3DXMatrixInverse(&m_inverseWorld, nullptr, &m_pushedWorld);
}

HRESULT CRenderStateManager::PopMatrix() {
  if (m_matrices == nullptr || m_device == nullptr) return E_FAIL;
  const HRESULT hr = m_matrices->Pop();
  if (hr < 0) return hr;
  // The world-derived matrices keep describing the last push.
  return m_device->SetTransform(D3DTS_WORLD, m_matrices->GetTop());
}

HRESULT CRenderStateManager::PushRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  if (m_device == nullptr) return E_FAIL;
  DWORD old = 0;
  const HRESULT hr = m_device->GetRenderState(state, &old);
  if (hr < 0) return hr;
  // Saved values nest: with 1 on the device, pushing 0 and then 2 saves 1 and 0, and two pops set
  // 0, then 1.
  m_stateStacks[state].push_back(old);
  return m_device->SetRenderState(state, value);
}

HRESULT CRenderStateManager::PopRenderState(D3DRENDERSTATETYPE state) {
  std::vector<DWORD>& saved = m_stateStacks[state];
  if (saved.empty()) return E_INVALIDARG;
  // Tested before the value leaves the stack, so a pop refused for want of a device can be
  // repeated later.
  if (m_device == nullptr) return E_FAIL;
  const DWORD value = saved.back();
  saved.pop_back();
  return m_device->SetRenderState(state, value);
}

HRESULT CRenderStateManager::SetColorStage(DWORD stage, DWORD op, DWORD arg1, DWORD arg2) {
  if (m_device == nullptr) return S_OK;
  m_device->SetTextureStageState(stage, D3DTSS_COLOROP, op);
  m_device->SetTextureStageState(stage, D3DTSS_COLORARG1, arg1);
  m_device->SetTextureStageState(stage, D3DTSS_COLORARG2, arg2);
  return S_OK;
}

HRESULT CRenderStateManager::SetAlphaStage(DWORD stage, DWORD op, DWORD arg1, DWORD arg2) {
  if (m_device == nullptr) return S_OK;
  m_device->SetTextureStageState(stage, D3DTSS_ALPHAOP, op);
  m_device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, arg1);
  m_device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, arg2);
  return S_OK;
}
