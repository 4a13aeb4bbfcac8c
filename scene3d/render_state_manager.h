// The scene's render-state manager: the world transform built as a
// hierarchy (each node pushes its local matrix in PreRender and pops it in
// PostRender), render states changed for the length of a drawing and put
// back afterwards, texture-stage set-up, and the matrices derived from the
// current world, view and projection. It talks to the device on every call
// and caches no state value, only the values its stacks saved. Plain
// interface, owned and deleted by its scene; main thread only.
#pragma once

#include <map>
#include <vector>

#include "render9/d3d9.h"
#include "render9/d3dx9math.h"

class IRenderStateManager {
 public:
  virtual D3DXMATRIX* GetWorld() = 0;
  virtual D3DXMATRIX* GetView() = 0;
  virtual D3DXMATRIX* GetProjection() = 0;
  virtual D3DXMATRIX* GetWorldViewProjection() = 0;
  virtual D3DXMATRIX* GetWorldView() = 0;
  virtual D3DXMATRIX* GetInverseView() = 0;
  virtual D3DXMATRIX* GetInverseWorld() = 0;
  // Top = local × old top (identity for null); sets the world transform.
  virtual HRESULT PushMatrix(const D3DXMATRIX* local) = 0;
  virtual HRESULT PopMatrix() = 0;
  // Saves the device's current value, then sets value.
  virtual HRESULT PushRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
  // E_INVALIDARG when nothing was saved for state.
  virtual HRESULT PopRenderState(D3DRENDERSTATETYPE state) = 0;
  virtual HRESULT SetColorStage(DWORD stage, DWORD op, DWORD arg1, DWORD arg2) = 0;
  virtual HRESULT SetAlphaStage(DWORD stage, DWORD op, DWORD arg1, DWORD arg2) = 0;

 protected:
  ~IRenderStateManager() = default;
};

class CRenderStateManager final : public IRenderStateManager {
 public:
  CRenderStateManager();
  ~CRenderStateManager();
  CRenderStateManager(const CRenderStateManager&) = delete;
  CRenderStateManager& operator=(const CRenderStateManager&) = delete;

  D3DXMATRIX* GetWorld() override;
  D3DXMATRIX* GetView() override { return &m_view; }
  D3DXMATRIX* GetProjection() override { return &m_projection; }
  D3DXMATRIX* GetWorldViewProjection() override;
  D3DXMATRIX* GetWorldView() override;
  D3DXMATRIX* GetInverseView() override { return &m_inverseView; }
  D3DXMATRIX* GetInverseWorld() override;
  HRESULT PushMatrix(const D3DXMATRIX* local) override;
  HRESULT PopMatrix() override;
  HRESULT PushRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT PopRenderState(D3DRENDERSTATETYPE state) override;
  HRESULT SetColorStage(DWORD stage, DWORD op, DWORD arg1, DWORD arg2) override;
  HRESULT SetAlphaStage(DWORD stage, DWORD op, DWORD arg1, DWORD arg2) override;

  // The scene's own calls. Null leaves the manager without a device (while
  // the device is lost).
  void SetDevice(IDirect3DDevice9* device);
  IDirect3DDevice9* GetDevice() { return m_device; }
  // Copies both; recomputes view × projection and the inverse view.
  void SetViewProjection(const D3DXMATRIX* view, const D3DXMATRIX* projection);

 private:
  // The world-derived matrices are made from the last pushed world when
  // first asked for: most nodes push a matrix and never ask (an inverse and
  // two products a node on a map of thousands).
  void DeriveFromWorld();

  std::map<D3DRENDERSTATETYPE, std::vector<DWORD>> m_stateStacks;
  IDirect3DDevice9* m_device = nullptr;
  ID3DXMatrixStack* m_matrices = nullptr;
  D3DXMATRIX m_view;
  D3DXMATRIX m_projection;
  D3DXMATRIX m_viewProjection;
  D3DXMATRIX m_worldViewProjection;
  D3DXMATRIX m_worldView;
  D3DXMATRIX m_inverseView;
  D3DXMATRIX m_inverseWorld;
  D3DXMATRIX m_pushedWorld;
  bool m_derivedStale = false;
};
