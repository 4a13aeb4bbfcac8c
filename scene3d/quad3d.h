// A four-vertex textured rectangle outside the scene graph: the caller sets
// its size and colour and draws it on a device with whatever texture, states
// and world transform it has set.
#pragma once

#include "core/core_unknown.h"
#include "render9/d3d9.h"
#include "render9/d3dx9math.h"
#include "scene3d/scenelith.h"
#include "scene3d/vertex_types.h"

class I3DQuad : public ICoreUnknown {
 public:
  // Stores the size and rebuilds standing on the lower edge.
  virtual HRESULT SetSize(const D3DXVECTOR2& size) = 0;
  virtual D3DXVECTOR2* GetSize(D3DXVECTOR2* out) = 0;
  virtual D3DCOLOR SetColor(D3DCOLOR colour) = 0;
  // Centred on the origin, or standing on its lower edge at the origin.
  virtual HRESULT Build(bool centred) = 0;
  virtual HRESULT Render(IDirect3DDevice9* device) = 0;

 protected:
  ~I3DQuad() = default;
};

class C3DQuad final : public I3DQuad, public CCoreRefCount {
 public:
  C3DQuad();
  ~C3DQuad() override;
  C3DQuad(const C3DQuad&) = delete;
  C3DQuad& operator=(const C3DQuad&) = delete;

  // Sets *out to null first; answers I3DQuad and ICoreUnknown.
  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS

  HRESULT SetSize(const D3DXVECTOR2& size) override;
  D3DXVECTOR2* GetSize(D3DXVECTOR2* out) override;
  D3DCOLOR SetColor(D3DCOLOR colour) override;
  HRESULT Build(bool centred) override;
  HRESULT Render(IDirect3DDevice9* device) override;

  const LITVERTEX* Vertices() const { return m_vertices; }

 private:
  LITVERTEX* m_vertices = nullptr;
  float m_width = 0.0f;
  float m_height = 0.0f;
};

// One reference for the caller.
SCENELITH_API I3DQuad* Create3DQuad();
