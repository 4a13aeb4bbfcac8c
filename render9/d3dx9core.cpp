// Sprites, lines and off-screen scenes: thin layers over the device's own
// calls, so the recording device sees exactly what they ask of a device.
#include "render9/d3dx9core.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "render9/unknown_impl.h"
#include "platform/safeguards.h"

namespace r9 {

namespace {

// Draws textured quads and thick lines through the device's user-pointer draw calls, and redirects
// whole scenes into a surface. The sprite queues items between Begin and End and turns them into
// quads at Flush; the line builds its triangles and draws them within one Draw. Both share
// SavedStates and Set2DStates: Begin records the device's states and sets the 2D ones, End puts
// the recorded ones back. The off-screen scene instead swaps target, depth buffer and viewport.
// The D3DXCreate functions at the end make the three objects and hand the caller the first
// reference.
const D3DRENDERSTATETYPE kSavedRender[] = {D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,
                                           D3DRS_DESTBLEND,        D3DRS_BLENDOP,
                                           D3DRS_ALPHATESTENABLE,  D3DRS_ALPHAREF,
                                           D3DRS_ALPHAFUNC,        D3DRS_CULLMODE,
                                           D3DRS_ZENABLE,          D3DRS_ZWRITEENABLE,
                                           D3DRS_LIGHTING,         D3DRS_FOGENABLE,
                                           D3DRS_FILLMODE,         D3DRS_SEPARATEALPHABLENDENABLE};
const D3DTEXTURESTAGESTATETYPE kSavedStage[] = {
    D3DTSS_COLOROP,   D3DTSS_COLORARG1, D3DTSS_COLORARG2,     D3DTSS_ALPHAOP,
    D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2, D3DTSS_TEXCOORDINDEX, D3DTSS_TEXTURETRANSFORMFLAGS};
const D3DSAMPLERSTATETYPE kSavedSampler[] = {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_MAGFILTER,
                                             D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER};

// What Begin of a sprite or a line changes, kept for its End.
struct SavedStates {
  void Save(IDirect3DDevice9* device);
  void Restore(IDirect3DDevice9* device);
  void Release();
  DWORD render[std::size(kSavedRender)] = {};
  // One row for each of texture stages 0 and 1, the two that Set2DStates touches; samplers are
  // kept for stage 0 alone.
  DWORD stage[2][std::size(kSavedStage)] = {};
  DWORD sampler[std::size(kSavedSampler)] = {};
  DWORD fvf = 0;
  // An owned reference, taken by GetTexture in Save. The struct has no destructor, so its owner
  // has to call Release before it goes away.
  IDirect3DBaseTexture9* texture = nullptr;
  // True between Save and the next Restore or Release; it keeps Restore from writing the zeroed
  // arrays to the device.
  bool saved = false;
};

void SavedStates::Save(IDirect3DDevice9* device) {
  // Saving over an earlier snapshot would otherwise lose the texture reference that one still
  // holds.
  Release();
  for (std::size_t i = 0; i < std::size(kSavedRender); ++i)
    device->GetRenderState(kSavedRender[i], &render[i]);
  for (DWORD s = 0; s < 2; ++s)
    for (std::size_t i = 0; i < std::size(kSavedStage); ++i)
      device->GetTextureStageState(s, kSavedStage[i], &stage[s][i]);
  for (std::size_t i = 0; i < std::size(kSavedSampler); ++i)
    device->GetSamplerState(0, kSavedSampler[i], &sampler[i]);
  device->GetFVF(&fvf);
  device->GetTexture(0, &texture);
  saved = true;
}

void SavedStates::Restore(IDirect3DDevice9* device) {
  // Makes a Restore without a matching Save, or a second one, do nothing.
  if (!saved) return;
  for (std::size_t i = 0; i < std::size(kSavedRender); ++i)
    device->SetRenderState(kSavedRender[i], render[i]);
  for (DWORD s = 0; s < 2; ++s)
    for (std::size_t i = 0; i < std::size(kSavedStage); ++i)
      device->SetTextureStageState(s, kSavedStage[i], stage[s][i]);
  for (std::size_t i = 0; i < std::size(kSavedSampler); ++i)
    device->SetSamplerState(0, kSavedSampler[i], sampler[i]);
  device->SetFVF(fvf);
  // Binding comes before Release, so the device has taken its own reference by the time the
  // snapshot's is given up. A null texture unbinds the stage, as it was at Save.
  device->SetTexture(0, texture);
  Release();
}

void SavedStates::Release() {
  if (texture != nullptr) texture->Release();
  texture = nullptr;
  saved = false;
}

// The states 2D drawing needs: no depth, lighting, fog or culling; stage 0
// modulates the texture (white when unbound) by the vertex colour; stage 1 off.
void Set2DStates(IDirect3DDevice9* device, bool alphaBlend) {
  // Every state set in this function is listed in kSavedRender, kSavedStage or kSavedSampler. A
  // state added here needs an entry there too, or End would leave it changed for the caller's next
  // draw.
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, alphaBlend ? TRUE : FALSE);
  device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
  // With reference 0 and GREATER, the test drops only pixels whose alpha is 0. It goes on and off
  // with blending, so an opaque sprite keeps its transparent texels.
  device->SetRenderState(D3DRS_ALPHATESTENABLE, alphaBlend ? TRUE : FALSE);
  device->SetRenderState(D3DRS_ALPHAREF, 0);
  device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
}

// The members follow the order the FVF below implies: position with rhw, diffuse colour, then one
// texture coordinate pair, 28 bytes in all. Flush passes the struct's size as the stride, so
// layout and FVF must change together.
struct SpriteVertex {
  float x, y, z, rhw;
  D3DCOLOR colour;
  float u, v;
};
constexpr DWORD kSpriteFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class Sprite final : public DeviceChild<ID3DXSprite> {
 public:
  using DeviceChild::DeviceChild;
  // Gives back the textures still queued and the saved one without drawing or restoring anything;
  // a sprite destroyed between Begin and End leaves the device's states as Begin set them.
  ~Sprite() override {
    Drop();
    saved_.Release();
  }

  HRESULT GetTransform(D3DXMATRIX* transform) override {
    if (transform == nullptr) return D3DERR_INVALIDCALL;
    *transform = transform_;
    return S_OK;
  }
  HRESULT SetTransform(const D3DXMATRIX* transform) override {
    if (transform == nullptr) return D3DERR_INVALIDCALL;
    transform_ = *transform;
    // Only marks the change. The matrix is copied to the queue at the next Draw, so several calls
    // in a row cost one entry and sprites already queued keep their own matrix.
    transformChanged_ = true;
    return S_OK;
  }

  HRESULT Begin(DWORD flags) override {
    if (inBegin_) return D3DERR_INVALIDCALL;
    flags_ = flags;
    // Has to come before Set2DStates, or the snapshot would hold the 2D states instead of the
    // caller's.
    if ((flags & D3DXSPRITE_DONOTSAVESTATE) == 0) saved_.Save(device_);
    // With DONOTMODIFY_RENDERSTATE neither the states nor the vertex format are set, here or in
    // Flush, so the caller must have set a format that matches SpriteVertex.
    if ((flags & D3DXSPRITE_DONOTMODIFY_RENDERSTATE) == 0) {
      Set2DStates(device_, (flags & D3DXSPRITE_ALPHABLEND) != 0);
      device_->SetFVF(kSpriteFvf);
    }
    inBegin_ = true;
    return S_OK;
  }

  // Queues one sprite and draws nothing. Texture size, source rectangle, centre, position and
  // colour are copied, so the caller may change its own variables before Flush.
  HRESULT Draw(IDirect3DTexture9* texture, const RECT* sourceRect, const D3DXVECTOR3* centre,
               const D3DXVECTOR3* position, D3DCOLOR colour) override {
    if (!inBegin_ || texture == nullptr) return D3DERR_INVALIDCALL;
    // Runs of one texture (a font's glyphs) ask for its size and hold it once.
    if (texture != lastTexture_) {
      D3DSURFACE_DESC desc;
      if (FAILED(texture->GetLevelDesc(0, &desc))) return D3DERR_INVALIDCALL;
      lastTexture_ = texture;
      lastWidth_ = desc.Width;
      lastHeight_ = desc.Height;
      // One reference is taken for each change of texture, not for each sprite: drawing A, A, B, A
      // holds A twice and B once, and Drop releases the same three. With DO_NOT_ADDREF_TEXTURE the
      // caller must keep the texture alive until Flush.
      if ((flags_ & D3DXSPRITE_DO_NOT_ADDREF_TEXTURE) == 0) {
        texture->AddRef();
        held_.push_back(texture);
      }
    }
    // Sprites under one matrix share an entry: three draws, a SetTransform and a fourth draw give
    // two matrices and the indices 0, 0, 0, 1. The empty check stores the current matrix again
    // after a Flush has cleared the list.
    if (transforms_.empty() || transformChanged_) {
      transforms_.push_back(transform_);
      transformChanged_ = false;
    }
    Item& item = queue_.emplace_back();
    item.texture = texture;
    item.source = sourceRect != nullptr ? *sourceRect
                                        : RECT{0, 0, static_cast<LONG>(lastWidth_), static_cast<LONG>(lastHeight_)};
    item.textureWidth = static_cast<float>(lastWidth_);
    item.textureHeight = static_cast<float>(lastHeight_);
    if (centre != nullptr) item.centre = *centre;
    if (position != nullptr) item.position = *position;
    item.colour = colour;
    item.transform = static_cast<std::uint32_t>(transforms_.size() - 1);
    return S_OK;
  }

  // Turns each queued item into a four-vertex strip and draws it in call order, then empties the
  // queue. The bracket stays open, so more sprites may follow before End.
  HRESULT Flush() override {
    if (!inBegin_) return D3DERR_INVALIDCALL;
    // The caller may have drawn with another format since Begin. The other 2D states are not set
    // again here.
    if ((flags_ & D3DXSPRITE_DONOTMODIFY_RENDERSTATE) == 0) device_->SetFVF(kSpriteFvf);
    HRESULT result = S_OK;
    for (const Item& item : queue_) {
      const D3DXMATRIX& transform = transforms_[item.transform];
      const float w = static_cast<float>(item.source.right - item.source.left);
      const float h = static_cast<float>(item.source.bottom - item.source.top);
      // Texels become 0..1 coordinates: on a 64x32 texture the source {16, 8, 48, 24} gives w 32,
      // h 16, u from 0.25 to 0.75 and v from 0.25 to 0.75.
      const float u0 = static_cast<float>(item.source.left) / item.textureWidth;
      const float v0 = static_cast<float>(item.source.top) / item.textureHeight;
      const float u1 = static_cast<float>(item.source.right) / item.textureWidth;
      const float v1 = static_cast<float>(item.source.bottom) / item.textureHeight;
      // Top left, top right, bottom left, bottom right: the order in which a strip of two
      // triangles covers the rectangle.
      const float corners[4][4] = {{0, 0, u0, v0}, {w, 0, u1, v0}, {0, h, u0, v1}, {w, h, u1, v1}};
      SpriteVertex quad[4];
      for (int i = 0; i < 4; ++i) {
        // The centre is the point of the sprite that lands on the position, and the matrix applies
        // after both. A 32x16 sprite with centre (16, 8) at (100, 50) spans (84, 42) to (116, 58)
        // before the transform.
        const D3DXVECTOR3 local(corners[i][0] - item.centre.x + item.position.x,
                                corners[i][1] - item.centre.y + item.position.y,
                                item.position.z - item.centre.z);
        D3DXVECTOR3 screen;
        D3DXVec3TransformCoord(&screen, &local, &transform);
        // Pixel edges sit half a pixel before the centres vertices land on.
        quad[i] = SpriteVertex{screen.x - 0.5f, screen.y - 0.5f, screen.z,     1.0f,
                               item.colour,     corners[i][2],   corners[i][3]};
      }
      device_->SetTexture(0, item.texture);
      const HRESULT hr = device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SpriteVertex));
      // A failed draw doesn't stop the others; the last failure is what the caller gets, and the
      // queue is emptied either way.
      if (FAILED(hr)) result = hr;
    }
    Drop();
    return result;
  }

  HRESULT End() override {
    if (!inBegin_) return D3DERR_INVALIDCALL;
    // The queue has to be drawn before Restore, while the 2D states are still set. The states go
    // back and the bracket closes even when a draw failed.
    const HRESULT hr = Flush();
    if ((flags_ & D3DXSPRITE_DONOTSAVESTATE) == 0) saved_.Restore(device_);
    inBegin_ = false;
    return hr;
  }

  HRESULT OnLostDevice() override {
    // Closes an open bracket, which draws what is queued and drops the texture references, so none
    // of them is held across the device's reset.
    if (inBegin_) End();
    return S_OK;
  }
  HRESULT OnResetDevice() override { return S_OK; }

 private:
  struct Item {
    IDirect3DTexture9* texture = nullptr;
    RECT source{};
    float textureWidth = 1, textureHeight = 1;
    D3DXVECTOR3 centre{0, 0, 0}, position{0, 0, 0};
    D3DCOLOR colour = 0;
    std::uint32_t transform = 0;  // in transforms_
  };

  // The queue, the transforms it was drawn with and the textures it holds
  // keep their room from frame to frame: a frame of sprites allocates
  // nothing once the first has grown them.
  void Drop() {
    // Has to match the AddRef calls in Draw one for one; held_ is empty of textures queued under
    // DO_NOT_ADDREF_TEXTURE.
    for (IDirect3DTexture9* texture : held_) texture->Release();
    held_.clear();
    queue_.clear();
    transforms_.clear();
    // Forces the next Draw to ask for the size and take a reference again, even for the same
    // texture, as the one held before is now gone.
    lastTexture_ = nullptr;
  }

  D3DXMATRIX transform_{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  DWORD flags_ = 0;
  bool inBegin_ = false;
  std::vector<Item> queue_;
  std::vector<D3DXMATRIX> transforms_;
  bool transformChanged_ = false;
  std::vector<IDirect3DTexture9*> held_;
  IDirect3DTexture9* lastTexture_ = nullptr;
  UINT lastWidth_ = 1, lastHeight_ = 1;
  SavedStates saved_;
};

// Laid out as the FVF below says: position with rhw, then the diffuse colour, 20 bytes.
struct LineVertex {
  float x, y, z, rhw;
  D3DCOLOR colour;
};
constexpr DWORD kLineFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

class Line final : public DeviceChild<ID3DXLine> {
 public:
  using DeviceChild::DeviceChild;
  ~Line() override { saved_.Release(); }

  HRESULT Begin() override {
    if (inBegin_) return D3DERR_INVALIDCALL;
    saved_.Save(device_);
    Set2DStates(device_, true);
    // Without a texture, stage 0 yields the vertex colour alone.
    device_->SetTexture(0, nullptr);
    device_->SetFVF(kLineFvf);
    inBegin_ = true;
    return S_OK;
  }

  HRESULT Draw(const D3DXVECTOR2* points, DWORD count, D3DCOLOR colour) override {
    if (points == nullptr || count < 2) return D3DERR_INVALIDCALL;
    // Outside Begin and End, this call opens a bracket and closes it again, so the states are
    // saved and restored for each such Draw. Callers with many strips save that work by calling
    // Begin themselves.
    const bool bracket = !inBegin_;
    if (bracket && FAILED(Begin())) return D3DERR_INVALIDCALL;
    vertices_.clear();
    const float half = width_ / 2.0f;
    const D3DCOLOR clear = colour & 0x00FFFFFFu;
    // Each pair of neighbouring points gives its own quad, so 4 points make 3 segments. The joints
    // are not filled or mitred.
    for (DWORD i = 0; i + 1 < count; ++i) {
      const D3DXVECTOR2 a = points[i], b = points[i + 1];
      D3DXVECTOR2 d(b.x - a.x, b.y - a.y);
      const float length = std::sqrt(d.x * d.x + d.y * d.y);
      // Two equal points have no direction, and the normal would divide by zero. If all points
      // coincide, nothing is drawn and the result is S_OK.
      if (length == 0.0f) continue;
      // The unit normal, the direction turned by a quarter: from (0, 0) to (10, 0) it is (0, 1),
      // so a width of 2 covers y from -1 to 1.
      const D3DXVECTOR2 n(-d.y / length, d.x / length);
      if (!antialias_) {
        Band(a, b, n, -half, half, colour, colour);
        continue;
      }
      // A solid core and a one-pixel ramp to transparent on each side.
      const float core = std::max(half - 0.5f, 0.0f);
      if (core > 0.0f) Band(a, b, n, -core, core, colour, colour);
      Band(a, b, n, core, half + 0.5f, colour, clear);
      Band(a, b, n, -core, -half - 0.5f, colour, clear);
    }
    HRESULT hr = S_OK;
    if (!vertices_.empty())
      hr = device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices_.size() / 3),
                                    vertices_.data(), sizeof(LineVertex));
    if (bracket) End();
    return hr;
  }

  HRESULT End() override {
    if (!inBegin_) return D3DERR_INVALIDCALL;
    saved_.Restore(device_);
    inBegin_ = false;
    return S_OK;
  }

  HRESULT SetWidth(float width) override {
    // Written as a negation so that NaN is refused too; infinity falls to the upper limit.
    if (!(width > 0.0f) || width > 4096.0f) return D3DERR_INVALIDCALL;
    width_ = width;
    return S_OK;
  }
  float GetWidth() override { return width_; }
  HRESULT SetAntialias(BOOL antialias) override {
    antialias_ = antialias != FALSE;
    return S_OK;
  }
  BOOL GetAntialias() override { return antialias_ ? TRUE : FALSE; }
  HRESULT OnLostDevice() override {
    if (inBegin_) End();
    return S_OK;
  }
  HRESULT OnResetDevice() override { return S_OK; }

 private:
  // The strip of the segment a-b between offsets `from` and `to` along the
  // normal, coloured `inner` at `from` and `outer` at `to`.
  void Band(const D3DXVECTOR2& a, const D3DXVECTOR2& b, const D3DXVECTOR2& n, float from, float to,
            D3DCOLOR inner, D3DCOLOR outer) {
    const LineVertex a0{a.x + n.x * from, a.y + n.y * from, 0, 1, inner};
    const LineVertex b0{b.x + n.x * from, b.y + n.y * from, 0, 1, inner};
    const LineVertex a1{a.x + n.x * to, a.y + n.y * to, 0, 1, outer};
    const LineVertex b1{b.x + n.x * to, b.y + n.y * to, 0, 1, outer};
    // Two triangles sharing the edge b0-a1. Their winding flips when `to` is below `from`, as in
    // the second ramp, which relies on Set2DStates turning culling off.
    vertices_.insert(vertices_.end(), {a0, b0, a1, a1, b0, b1});
  }

  float width_ = 1.0f;
  bool antialias_ = false;
  bool inBegin_ = false;
  std::vector<LineVertex> vertices_;
  SavedStates saved_;
};

class RenderToSurface final : public DeviceChild<ID3DXRenderToSurface> {
 public:
  RenderToSurface(IDirect3DDevice9* device, const D3DXRTS_DESC& desc) : DeviceChild(device), desc_(desc) {}
  ~RenderToSurface() override {
    // Puts the caller's target back while the object still has its device, then lets the depth
    // buffer go.
    if (inScene_) EndScene(0);
    OnLostDevice();
  }

  HRESULT Initialise() { return OnResetDevice(); }

  HRESULT GetDesc(D3DXRTS_DESC* desc) override {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return S_OK;
  }

  HRESULT BeginScene(IDirect3DSurface9* surface, const D3DVIEWPORT9* viewport) override {
    D3DSURFACE_DESC d;
    // The surface must match the described size exactly; its format is not compared. A depth
    // buffer that was asked for but is absent, as between OnLostDevice and OnResetDevice, also
    // refuses the scene.
    if (inScene_ || surface == nullptr || FAILED(surface->GetDesc(&d)) || d.Width != desc_.Width ||
        d.Height != desc_.Height || (desc_.DepthStencil != FALSE && depth_ == nullptr))
      return D3DERR_INVALIDCALL;
    // These getters take references that PutBack releases. The viewport is read before the target
    // changes, because SetRenderTarget resets it to the whole new target.
    if (HRESULT hr = device_->GetRenderTarget(0, &savedTarget_); FAILED(hr)) return hr;
    device_->GetDepthStencilSurface(&savedDepth_);  // none is fine
    device_->GetViewport(&savedViewport_);
    HRESULT hr = device_->SetRenderTarget(0, surface);
    // A null depth_ unbinds the caller's depth buffer, so a scene created without one runs with
    // none.
    if (SUCCEEDED(hr)) hr = device_->SetDepthStencilSurface(depth_);
    if (SUCCEEDED(hr) && viewport != nullptr) hr = device_->SetViewport(viewport);
    if (SUCCEEDED(hr)) hr = device_->BeginScene();
    if (FAILED(hr)) {
      // The scene never began, so only the bindings are undone and EndScene is not called.
      PutBack();
      return hr;
    }
    inScene_ = true;
    return S_OK;
  }

  HRESULT EndScene(DWORD) override {
    if (!inScene_) return D3DERR_INVALIDCALL;
    // The device's scene ends while the surface is still its target. The bindings go back even if
    // this fails, and the caller gets that result.
    const HRESULT hr = device_->EndScene();
    PutBack();
    inScene_ = false;
    return hr;
  }

  HRESULT OnLostDevice() override {
    if (inScene_) EndScene(0);
    // The depth buffer must be gone before the device resets; OnResetDevice makes a new one.
    if (depth_ != nullptr) depth_->Release();
    depth_ = nullptr;
    return S_OK;
  }

  HRESULT OnResetDevice() override {
    // Does nothing when no depth buffer was asked for or one exists already, so a repeated call
    // leaks nothing. Initialise uses the same path for the first one.
    if (desc_.DepthStencil == FALSE || depth_ != nullptr) return S_OK;
    return device_->CreateDepthStencilSurface(desc_.Width, desc_.Height, desc_.DepthStencilFormat,
                                              D3DMULTISAMPLE_NONE, 0, TRUE, &depth_, nullptr);
  }

 private:
  void PutBack() {
    if (savedTarget_ != nullptr) {
      device_->SetRenderTarget(0, savedTarget_);
      savedTarget_->Release();
      savedTarget_ = nullptr;
    }
    device_->SetDepthStencilSurface(savedDepth_);
    if (savedDepth_ != nullptr) savedDepth_->Release();
    savedDepth_ = nullptr;
    // Comes last, since setting the target above would overwrite the viewport.
    device_->SetViewport(&savedViewport_);
  }

  D3DXRTS_DESC desc_;
  // Owned; null when none was asked for or after OnLostDevice.
  IDirect3DSurface9* depth_ = nullptr;
  IDirect3DSurface9* savedTarget_ = nullptr;
  IDirect3DSurface9* savedDepth_ = nullptr;
  D3DVIEWPORT9 savedViewport_{};
  bool inScene_ = false;
};

}  // namespace

}  // namespace r9

HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite) {
  // The output is cleared before the device is checked, so each failure past this point leaves the
  // caller with null, never a stale pointer. The other two create functions keep the same rule.
  if (sprite == nullptr) return D3DERR_INVALIDCALL;
  *sprite = nullptr;
  if (device == nullptr) return D3DERR_INVALIDCALL;
  *sprite = new (std::nothrow) r9::Sprite(device);
  return *sprite != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT D3DXCreateLine(IDirect3DDevice9* device, ID3DXLine** line) {
  if (line == nullptr) return D3DERR_INVALIDCALL;
  *line = nullptr;
  if (device == nullptr) return D3DERR_INVALIDCALL;
  *line = new (std::nothrow) r9::Line(device);
  return *line != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format,
                                  BOOL depthStencil, D3DFORMAT depthStencilFormat,
                                  ID3DXRenderToSurface** out) {
  if (out == nullptr) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (device == nullptr || width == 0 || height == 0) return D3DERR_INVALIDCALL;
  auto* made = new (std::nothrow)
      r9::RenderToSurface(device, D3DXRTS_DESC{width, height, format, depthStencil, depthStencilFormat});
  if (made == nullptr) return E_OUTOFMEMORY;
  // The depth buffer is created here, outside the constructor, so its failure can be returned.
  // Release then destroys the half-made object, and the output stays null.
  if (HRESULT hr = made->Initialise(); FAILED(hr)) {
    made->Release();
    return hr;
  }
  *out = made;
  return S_OK;
}
