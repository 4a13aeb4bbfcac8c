// An off-screen 2D drawing surface: a render target (a texture or a plain
// surface) and an ordered set of layers of primitive batches. Map and chart
// windows keep their shapes here and draw the target again only when the
// content changed; the result is then used as a texture or copied out.
//
// The canvas owns its layers and their batches and holds one reference on
// its surface and one on its texture. Release and Recreate follow a device
// loss and reset. Main thread only, inside the frame's rendering.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"
#include "render9/d3d9.h"
#include "ui/framework/primitive_batches.h"

// The pre-transformed, textured vertex of every quad the window system draws.
struct SCREENVERTEX {
  float x, y, z, rhw;
  D3DCOLOR colour;
  float u, v;
};
static_assert(sizeof(SCREENVERTEX) == 28);
constexpr DWORD kScreenVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class LayeredCanvas {
 public:
  LayeredCanvas() = default;
  ~LayeredCanvas();
  LayeredCanvas(const LayeredCanvas&) = delete;
  LayeredCanvas& operator=(const LayeredCanvas&) = delete;

  // (Re)creates the target. A size of 0 or less, or over the device's
  // texture limit, is refused with E_INVALIDARG and changes nothing. A
  // render-target texture always lives in the default pool: the
  // system-memory choice only applies to no target, so it is kept but not
  // used. The viewport and screen quad are those of the first Create.
  HRESULT Create(IDirect3DDevice9* device, int width, int height, D3DFORMAT format, bool isTexture,
                 bool systemMemoryPool);
  // Create with the stored size, format and flags (after a device reset).
  HRESULT Recreate(IDirect3DDevice9* device);
  // Lets go of the target (the device is lost) and asks for a redraw.
  void Release();

  // With one added reference, or null.
  IDirect3DTexture9* GetTexture() const;
  IDirect3DSurface9* GetSurface() const;

  void SetLayerCount(UINT count);
  // -1 clears every layer; an index past the layers clears nothing. Always
  // asks for a redraw.
  void ClearLayer(int index);

  HRESULT Render(IDirect3DDevice9* device);
  // Clears, draws background over the whole target, then the layers;
  // leaves needsRedraw as it was.
  HRESULT RenderWithBackground(IDirect3DDevice9* device, IDirect3DBaseTexture9* background);

  // Each adder appends to the slot's batch when the slot holds one (in
  // whatever layer that batch is); else, for an existing layer, it puts a
  // new batch at the end of the layer and into the slot. Adders do not ask
  // for a redraw: owners clear a layer before they refill it.
  void AddLine(UINT layer, float x1, float y1, float z1, float x2, float y2, float z2, D3DCOLOR colour,
               LineListBatch** slot);
  void AddLineStripPoint(UINT layer, float x, float y, float z, D3DCOLOR colour, int position,
                         LineStripBatch** slot);
  void AddCircle(UINT layer, float cx, float cy, float z, float radius, D3DCOLOR colour, LineStripBatch** slot,
                 UINT segments);
  void AddThickLine(UINT layer, float x1, float y1, float z1, float x2, float y2, float z2, float width,
                    D3DCOLOR colour, ThickLineBatch** slot);
  void AddFilledCircle(UINT layer, float cx, float cy, float z, float radius, D3DCOLOR colour,
                       TriangleFanBatch** slot, UINT segments);
  void AddFilledRectangle(UINT layer, float x1, float y1, float z1, float x2, float y2, float z2, D3DCOLOR colour,
                          TriangleStripBatch** slot);
  void AddTriangle(UINT layer, float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                   float z3, D3DCOLOR colour, TriangleListBatch** slot);

  std::string name;
  D3DCOLOR clearColour = 0xFF000000;
  bool clearEnabled = true;

  UINT layerCount() const { return static_cast<UINT>(layers_.size()); }
  const std::vector<std::unique_ptr<Primitive2D>>& layer(UINT index) const { return layers_[index]; }
  bool needsRedraw() const { return needsRedraw_; }
  bool isTexture() const { return isTexture_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const D3DVIEWPORT9& viewport() const { return viewport_; }
  const SCREENVERTEX* screenQuad() const { return screenQuad_; }

 private:
  // The batch to append to, or null when the shape is dropped.
  template <class Batch>
  Batch* BatchFor(UINT layer, Batch** slot);
  void DrawLayers(IDirect3DDevice9* device, HRESULT* hr);
  void ReleaseTarget();

  std::vector<std::vector<std::unique_ptr<Primitive2D>>> layers_;
  IDirect3DSurface9* surface_ = nullptr;
  IDirect3DTexture9* texture_ = nullptr;
  int width_ = 0, height_ = 0;
  D3DFORMAT format_ = D3DFMT_A8R8G8B8;
  bool systemMemoryPool_ = false;
  bool isTexture_ = false;
  D3DVIEWPORT9 viewport_{};
  SCREENVERTEX screenQuad_[4]{};
  bool needsRedraw_ = true;
  bool quadBuilt_ = false;
};
