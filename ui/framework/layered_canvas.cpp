/*
 * Shapes go into batches, batches into layers, and a render paints them into the canvas's own
 * target. The adders pass through one helper that finds or makes the batch, so drawing order is
 * layer order and then the order in which batches were made. Both render paths borrow the device:
 * they take its target and depth buffer, bind the canvas surface, draw with flat 2D states and put
 * the targets back. Create must succeed before a render can do anything, and after Release the
 * layers are still there, so Recreate and a new render bring the picture back.
 */
#include "ui/framework/layered_canvas.h"

#include "core/core_unknown.h"
#include "ui/framework/main_thread.h"
#include "ui/framework/render_state_stack.h"
#include "platform/safeguards.h"

LayeredCanvas::~LayeredCanvas() { ReleaseTarget(); }

// Drops both references and nulls the pointers, so it can run twice in a row and on a canvas that
// has no target. The layers and the stored size stay.
void LayeredCanvas::ReleaseTarget() {
  if (surface_ != nullptr) surface_->Release();
  if (texture_ != nullptr) texture_->Release();
  surface_ = nullptr;
  texture_ = nullptr;
}

HRESULT LayeredCanvas::Create(IDirect3DDevice9* device, int width, int height, D3DFORMAT format, bool isTexture,
                              bool systemMemoryPool) {
  QV_ASSERT_WINDOW_THREAD();
  if (device == nullptr || width <= 0 || height <= 0) return E_INVALIDARG;
  D3DCAPS9 caps{};
  // The casts cannot wrap because sizes of 0 or less were refused above. When the caps cannot be
  // read, the limit is not checked and the create call below decides.
  if (SUCCEEDED(device->GetDeviceCaps(&caps)) &&
      (static_cast<DWORD>(width) > caps.MaxTextureWidth || static_cast<DWORD>(height) > caps.MaxTextureHeight))
    return E_INVALIDARG;

  // The size and format are stored before the target exists, so they stay in place when creation
  // fails below and a later Recreate tries them again.
  width_ = width;
  height_ = height;
  format_ = format;
  systemMemoryPool_ = systemMemoryPool;
  needsRedraw_ = true;
  ReleaseTarget();

  const UINT w = static_cast<UINT>(width), h = static_cast<UINT>(height);
  HRESULT hr;
  if (isTexture) {
    hr = device->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &texture_, nullptr);
    if (FAILED(hr)) return hr;
    // The surface is the texture's only mip level and carries its own reference, which is why
    // ReleaseTarget lets go of both. Rendering binds this surface, and what is drawn appears in
    // the texture.
    hr = texture_->GetSurfaceLevel(0, &surface_);
    if (FAILED(hr)) {
      ReleaseTarget();
      return hr;
    }
    isTexture_ = true;
  } else {
    // No multisampling, and TRUE makes the surface lockable, so its pixels can be read by the CPU.
    hr = device->CreateRenderTarget(w, h, format, D3DMULTISAMPLE_NONE, 0, TRUE, &surface_, nullptr);
    isTexture_ = false;
    if (FAILED(hr)) return hr;
  }

  if (!quadBuilt_) {
    viewport_ = {0, 0, w, h, 0.0f, 1.0f};
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    // Triangle strip order: bottom left, top left, bottom right, top right. For 200 by 100 the
    // corners are (0,100), (0,0), (200,100) and (200,0). White vertices leave the texture's
    // colours as they are when the two are multiplied.
    screenQuad_[0] = {0.0f, fh, 0.0f, 1.0f, 0xFFFFFFFF, 0.0f, 1.0f};
    screenQuad_[1] = {0.0f, 0.0f, 0.0f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f};
    screenQuad_[2] = {fw, fh, 0.0f, 1.0f, 0xFFFFFFFF, 1.0f, 1.0f};
    screenQuad_[3] = {fw, 0.0f, 0.0f, 1.0f, 0xFFFFFFFF, 1.0f, 0.0f};
    quadBuilt_ = true;
  }
  return hr;
}

// Before any Create the stored size is 0 by 0, so this answers E_INVALIDARG.
HRESULT LayeredCanvas::Recreate(IDirect3DDevice9* device) {
  return Create(device, width_, height_, format_, isTexture_, systemMemoryPool_);
}

void LayeredCanvas::Release() {
  QV_ASSERT_WINDOW_THREAD();
  ReleaseTarget();
  needsRedraw_ = true;
}

// The caller owns the added reference and has to release it; one that is kept past a device loss
// stops the device from being reset.
IDirect3DTexture9* LayeredCanvas::GetTexture() const {
  if (texture_ != nullptr) texture_->AddRef();
  return texture_;
}

IDirect3DSurface9* LayeredCanvas::GetSurface() const {
  if (surface_ != nullptr) surface_->AddRef();
  return surface_;
}

// Destroys every batch, even when the count stays the same. Slots that callers hold point at those
// batches, so they must be set to null before the next adder uses them; the same goes for
// ClearLayer.
void LayeredCanvas::SetLayerCount(UINT count) {
  QV_ASSERT_WINDOW_THREAD();
  layers_.clear();
  layers_.resize(count);
  needsRedraw_ = true;
}

void LayeredCanvas::ClearLayer(int index) {
  QV_ASSERT_WINDOW_THREAD();
  needsRedraw_ = true;
  if (index == -1) {
    for (auto& layer : layers_) layer.clear();
  } else if (index >= 0 && static_cast<size_t>(index) < layers_.size()) {
    layers_[static_cast<size_t>(index)].clear();
  }
}

// Leaves in hr the result of the last batch drawn; with no batches the caller's value stays.
// Texture 0 is unbound first because a background draw leaves its texture there. With depth
// testing off, later batches paint over earlier ones.
void LayeredCanvas::DrawLayers(IDirect3DDevice9* device, HRESULT* hr) {
  device->SetFVF(kVertex2DFvf);
  device->SetTexture(0, nullptr);
  for (auto& layer : layers_)
    for (auto& batch : layer) *hr = batch->Draw(device);
}

namespace {

// The device's target is swapped for the canvas's for the length of a
// render, with the states 2D drawing needs.
void PushFlatStates() {
  PushRenderState(D3DRS_ZWRITEENABLE, FALSE);
  PushRenderState(D3DRS_ZENABLE, FALSE);
  PushRenderState(D3DRS_LIGHTING, FALSE);
}

// Pops in the reverse order of PushFlatStates; each push needs exactly one pop.
void PopFlatStates() {
  PopRenderState(D3DRS_LIGHTING);
  PopRenderState(D3DRS_ZENABLE);
  PopRenderState(D3DRS_ZWRITEENABLE);
}

// What a canvas render swaps out of the device and puts back.
struct SavedTargets {
  CCoreRef<IDirect3DSurface9> target;
  CCoreRef<IDirect3DSurface9> depth;
};

// Takes the device's target 0 and puts surface in its place, with no depth
// buffer: a canvas never tests depth, and the device's own depth buffer may
// be multisampled or smaller than the canvas, and a target cannot be drawn
// with such a depth buffer (nothing reached the canvas). E_FAIL when a step
// fails (what was taken is then let go of).
HRESULT SwapInTarget(IDirect3DDevice9* device, IDirect3DSurface9* surface, SavedTargets* old) {
  *old = {};
  // GetRenderTarget adds a reference, which the holder keeps until RestoreTarget. A null surface,
  // as after Release, fails in the next step before the device has been changed.
  if (device == nullptr || FAILED(device->GetRenderTarget(0, old->target.Receive())) || !old->target)
    return E_FAIL;
  if (surface == nullptr || FAILED(device->SetRenderTarget(0, surface))) {
    old->target.Reset();
    return E_FAIL;
  }
  // A device without a depth buffer answers "not found" and keeps none.
  if (SUCCEEDED(device->GetDepthStencilSurface(old->depth.Receive())) && old->depth)
    device->SetDepthStencilSurface(nullptr);
  return S_OK;
}

// The colour target goes back first, so the old depth buffer is never paired with the canvas
// surface. An empty depth holder means none was taken off.
void RestoreTarget(IDirect3DDevice9* device, SavedTargets& old) {
  device->SetRenderTarget(0, old.target.Get());
  old.target.Reset();
  if (old.depth) {
    device->SetDepthStencilSurface(old.depth.Get());
    old.depth.Reset();
  }
}

}  // namespace

HRESULT LayeredCanvas::Render(IDirect3DDevice9* device) {
  QV_ASSERT_WINDOW_THREAD();
  // The viewport is set together with the quad, so this also guards against rendering with an
  // empty viewport.
  if (!quadBuilt_) return E_FAIL;
  SavedTargets old;
  if (FAILED(SwapInTarget(device, surface_, &old))) return E_FAIL;

  D3DVIEWPORT9 saved{};
  device->GetViewport(&saved);
  HRESULT hr = device->SetViewport(&viewport_);
  // Cleared once the target is bound, whatever the drawing returns. A failed swap returns earlier
  // and leaves the request for a redraw standing.
  needsRedraw_ = false;
  if (clearEnabled) hr = device->Clear(0, nullptr, D3DCLEAR_TARGET, clearColour, 1.0f, 0);
  PushFlatStates();
  DrawLayers(device, &hr);
  PopFlatStates();
  device->SetViewport(&saved);
  RestoreTarget(device, old);
  return hr;
}

// The viewport calls decide whether anything is drawn, but the targets are restored on both paths.
// Unlike Render, it clears without looking at clearEnabled.
HRESULT LayeredCanvas::RenderWithBackground(IDirect3DDevice9* device, IDirect3DBaseTexture9* background) {
  QV_ASSERT_WINDOW_THREAD();
  SavedTargets old;
  if (FAILED(SwapInTarget(device, surface_, &old))) return E_FAIL;

  D3DVIEWPORT9 saved{};
  HRESULT hr = device->GetViewport(&saved);
  if (SUCCEEDED(hr)) hr = device->SetViewport(&viewport_);
  if (SUCCEEDED(hr)) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, clearColour, 1.0f, 0);
    PushFlatStates();
    device->SetFVF(kScreenVertexFvf);
    device->SetTexture(0, background);
    // Two triangles from the four strip corners. The quad needs the textured vertex format, and
    // DrawLayers then sets its own.
    hr = device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, screenQuad_, sizeof(SCREENVERTEX));
    DrawLayers(device, &hr);
    PopFlatStates();
    device->SetViewport(&saved);
  }
  RestoreTarget(device, old);
  return hr;
}

template <class Batch>
Batch* LayeredCanvas::BatchFor(UINT layer, Batch** slot) {
  QV_ASSERT_WINDOW_THREAD();
  // A filled slot wins before the layer index is looked at, so the index may even be out of range
  // then.
  if (slot != nullptr && *slot != nullptr) return *slot;
  if (layer >= layers_.size()) return nullptr;
  auto batch = std::make_unique<Batch>();
  // The raw pointer stays good while the layer's vector grows, since only the owning pointers
  // move. With a null slot, each call makes a new batch.
  Batch* raw = batch.get();
  layers_[layer].push_back(std::move(batch));
  if (slot != nullptr) *slot = raw;
  return raw;
}

void LayeredCanvas::AddLine(UINT layer, float x1, float y1, float z1, float x2, float y2, float z2, D3DCOLOR colour,
                            LineListBatch** slot) {
  if (auto* batch = BatchFor(layer, slot)) batch->AddSegment(x1, y1, z1, x2, y2, z2, colour);
}

// A strip grows over several calls, so pass the same slot for each of its points; without a slot
// each point lands in a batch of its own.
void LayeredCanvas::AddLineStripPoint(UINT layer, float x, float y, float z, D3DCOLOR colour, int position,
                                      LineStripBatch** slot) {
  if (auto* batch = BatchFor(layer, slot)) batch->AddStripPoint(x, y, z, colour, position);
}

void LayeredCanvas::AddCircle(UINT layer, float cx, float cy, float z, float radius, D3DCOLOR colour,
                              LineStripBatch** slot, UINT segments) {
  if (auto* batch = BatchFor(layer, slot)) batch->AddCircle(cx, cy, z, radius, colour, segments);
}

void LayeredCanvas::AddThickLine(UINT layer, float x1, float y1, float z1, float x2, float y2, float z2, float width,
                                 D3DCOLOR colour, ThickLineBatch** slot) {
  if (auto* batch = BatchFor(layer, slot)) batch->AddThickLine(x1, y1, z1, x2, y2, z2, width, colour);
}

void LayeredCanvas::AddFilledCircle(UINT layer, float cx, float cy, float z, float radius, D3DCOLOR colour,
                                    TriangleFanBatch** slot, UINT segments) {
  if (auto* batch = BatchFor(layer, slot)) batch->AddFilledCircle(cx, cy, z, radius, colour, segments);
}

void LayeredCanvas::AddFilledRectangle(UINT layer, float x1, float y1, float z1, float x2, float y2, float z2,
                                       D3DCOLOR colour, TriangleStripBatch** slot) {
  if (auto* batch = BatchFor(layer, slot)) batch->AddRectangle(x1, y1, z1, x2, y2, z2, colour);
}

// The slot's type picks the batch class, so one slot can gather many triangles into a single
// batch.
void LayeredCanvas::AddTriangle(UINT layer, float x1, float y1, float z1, float x2, float y2, float z2, float x3,
                                float y3, float z3, D3DCOLOR colour, TriangleListBatch** slot) {
  if (auto* batch = BatchFor(layer, slot)) batch->AddTriangle(x1, y1, z1, x2, y2, z2, x3, y3, z3, colour);
}
