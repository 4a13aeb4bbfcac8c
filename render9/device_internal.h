// What the two devices share, inside the library: the resources (real CPU
// objects in every pool), the CPU mirror of every state, the draw checks,
// thread ownership and the merger. A backend (the recording NullDevice or
// the GL device) derives from DeviceBase and draws the batches it is handed.
// Not a public header: the drawing layers see only d3d9.h.
#pragma once

#include <atomic>
#include <charconv>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "render9/d3d9.h"
#include "render9/d3dx9math.h"

namespace r9 {

class DeviceBase;

// What a backend keeps for a resource (a GL texture, say); dropped when the
// resource dies or its device goes.
struct BackendObject {
  virtual ~BackendObject() = default;
};

// The state every resource has: its device, count, label, private data, and
// a version that grows at each unlock so a backend knows to upload again.
class ResourceCore {
 public:
  ResourceCore(DeviceBase* device, std::string label) : device_(device), label_(std::move(label)) {}
  virtual ~ResourceCore();
  DeviceBase* Device() const { return device_; }
  void DetachDevice() { device_ = nullptr; backend.reset(); }
  const std::string& Label() const { return label_; }
  std::uint64_t Version() const { return version_; }
  void Touch() { ++version_; }
  virtual D3DRESOURCETYPE Kind() const = 0;
  virtual IUnknown* AsUnknown() = 0;

  HRESULT SetPrivate(REFGUID guid, const void* data, DWORD size, DWORD flags);
  HRESULT GetPrivate(REFGUID guid, void* data, DWORD* size);
  HRESULT FreePrivate(REFGUID guid);

  std::unique_ptr<BackendObject> backend;

 protected:
  DeviceBase* device_;
  std::string label_;
  std::uint64_t version_ = 1;
  struct PrivateEntry {
    std::vector<BYTE> bytes;
    IUnknown* object = nullptr;
  };
  std::vector<std::pair<GUID, PrivateEntry>> private_;
};

// One level of a texture, or a stand-alone surface: its pixels (rows top
// first, packed at RowPitch) and its lock.
class Surface;
class Volume;

class TextureBase;  // the three texture kinds share this
class Texture;
class VertexBuffer;
class IndexBuffer;
class VertexDeclaration;

// The parts of a draw from buffers that a backend keeping buffers on its
// own side (DeviceBase::drawsFromBuffers_) reads from the buffers instead of
// from the batch's copies. Only buffers not made dynamic take part: they are
// written seldom, so their bytes cross to the GPU once per change instead of
// at every draw. Set only on a batch of that one draw.
struct BufferParts {
  VertexBuffer* vertexBuffer = nullptr;  // the vertices, from vertexOffset bytes on
  std::size_t vertexOffset = 0;
  IndexBuffer* indexBuffer = nullptr;  // the list, from its index startIndex on
  UINT startIndex = 0;
  bool sequential = false;   // no indices: vertices 0, 1, 2, ... in turn
  std::int32_t baseVertex = 0;  // added to every index, copied or not
};

// What the merger hands a backend: vertices of one layout and a triangle,
// line or point list over them. State is the device's mirror at submit time.
struct Batch {
  D3DPRIMITIVETYPE listType = D3DPT_TRIANGLELIST;
  UINT stride = 0;
  UINT vertexCount = 0;
  std::size_t indexCount = 0;  // of the list, also when the bytes are not kept
  std::vector<BYTE> vertices;  // empty on a device that keeps no batch data,
  std::vector<std::uint32_t> indices;  // and for the parts read from buffers
  UINT draws = 0;
  BufferParts buffers;
};

// Where each input of the current vertex layout lies in a vertex (-1: absent).
struct VertexLayout {
  int position = -1;
  bool transformed = false;  // XYZRHW / POSITIONT: screen coordinates
  int normal = -1;
  int pointSize = -1;
  int diffuse = -1;
  int specular = -1;
  int texCoordCount = 0;
  int texCoord[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  UINT size = 0;  // bytes the layout needs
  bool valid = false;
};
VertexLayout LayoutFromFvf(DWORD fvf);
VertexLayout LayoutFromDeclaration(const std::vector<D3DVERTEXELEMENT9>& elements);

struct StreamBinding {
  VertexBuffer* buffer = nullptr;
  UINT offset = 0;
  UINT stride = 0;
};

// The CPU mirror: every render, stage and sampler state and the rest of the
// device state, starting from Direct3D 9's documented defaults.
struct DeviceState {
  DWORD render[kRenderStateCount];
  DWORD stage[kMaxStages][kStageStateCount];
  DWORD sampler[kMaxStages][kSamplerStateCount];
  std::map<DWORD, D3DXMATRIX> transforms;  // absent: identity
  D3DVIEWPORT9 viewport{};
  D3DMATERIAL9 material{};
  std::map<DWORD, D3DLIGHT9> lights;
  std::map<DWORD, bool> lightEnabled;
  IDirect3DBaseTexture9* textures[kMaxStages] = {};
  DWORD fvf = 0;
  VertexDeclaration* declaration = nullptr;
  bool layoutFromFvf = true;
  StreamBinding streams[1];
  IndexBuffer* indices = nullptr;

  void Reset(UINT width, UINT height);
  const D3DXMATRIX& Transform(DWORD which) const;
};

// The texture behind a base-texture pointer, for backends.
TextureBase* AsTextureBase(IDirect3DBaseTexture9* texture);

// Levels of a texture in the form a backend uploads: ARGB pixels of one
// face and level, rows top first. Cube faces follow the face numbers.
struct TextureView {
  D3DRESOURCETYPE type = D3DRTYPE_TEXTURE;
  UINT width = 0, height = 0, depth = 1, levels = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  std::uint64_t version = 0;
  ResourceCore* core = nullptr;
};
TextureView ViewOf(TextureBase* texture);
// The pixels of a face and level as ARGB.
void LevelAsArgb(TextureBase* texture, UINT face, UINT level, std::vector<DWORD>* argb);

// A value an effect hands its pass's program: floats (1 to 4, or 16 for a
// matrix), or an integer (int, bool, or the stage a sampler reads).
struct EffectUniform {
  std::string name;
  enum Kind { kFloat, kMatrix, kInt } kind = kFloat;
  int count = 1;
  float floats[16] = {};
  int integer = 0;
};

// A pass's own GLSL program, drawn with instead of the fixed-function
// emulation while an effect pass is open, and its values.
struct EffectProgramBinding {
  unsigned program = 0;
  std::vector<EffectUniform> uniforms;
};

std::uint32_t Fnv1a(const void* data, std::size_t size, std::uint32_t hash = 2166136261u);
// A matrix's hash, taken a 32-bit word at a time: a frame records thousands
// of transforms, and FNV-1a's byte-by-byte chain of multiplications was a
// tenth of a whole frame on the recording device.
std::uint32_t MatrixHash(const D3DMATRIX& m);

// Pieces of a recorded call line: a decimal number, a value in hex
// ("0x1f"), the FNV-1a hash of some bytes ("#0a1b2c3d"), and a state's
// name or, for a state without one, its number.
struct Dec {
  std::int64_t value;
};
struct HexOf {
  std::uint32_t value;
};
struct HashOfBytes {
  const void* data;
  std::size_t size;
};
struct HashOfMatrix {
  const D3DMATRIX& matrix;
};
struct NameOrNumber {
  const char* name;
  std::uint32_t value;
};

// A call line built in a buffer the device keeps from line to line, so the
// thousands of lines of a frame on the recording device allocate nothing.
//
// With DeferLongHashes, the hash of bytes of kDeferredHashBytes or more is
// left to the line's keeper: the line gets "#" and eight placeholder digits,
// and Deferred() says where they stand and which bytes they stand for. Those
// bytes are valid only until the device call that built the line returns.
// FNV-1a takes a byte at a time, and the vertex lists of a frame's sprites
// and quads were most of what a recording frame spent on its lines, while
// few of its lines are ever read.
class CallLine {
 public:
  static constexpr std::size_t kDeferredHashBytes = 64;
  struct DeferredHash {
    std::size_t at;  // of the first digit, in Text()
    const void* data;
    std::size_t size;
  };
  void DeferLongHashes(bool on) { deferLong_ = on; }
  const std::vector<DeferredHash>& Deferred() const { return deferred_; }
  // Eight lowercase hex digits of hash at out.
  static void WriteHashDigits(std::uint32_t hash, char* out) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 8; ++i) out[i] = kDigits[(hash >> (28 - 4 * i)) & 0xF];
  }

  CallLine& operator<<(std::string_view s) {
    text_.append(s);
    return *this;
  }
  CallLine& operator<<(char c) {
    text_.push_back(c);
    return *this;
  }
  CallLine& operator<<(Dec d) {
    char digits[24];
    text_.append(digits, std::to_chars(digits, digits + sizeof digits, d.value).ptr);
    return *this;
  }
  CallLine& operator<<(HexOf h) {
    char digits[16];
    text_.append("0x");
    text_.append(digits, std::to_chars(digits, digits + sizeof digits, h.value, 16).ptr);
    return *this;
  }
  CallLine& operator<<(HashOfBytes h) {
    if (!deferLong_ || h.size < kDeferredHashBytes) return AppendHash(Fnv1a(h.data, h.size));
    deferred_.push_back(DeferredHash{text_.size() + 1, h.data, h.size});
    text_.append("#........");
    return *this;
  }
  CallLine& operator<<(HashOfMatrix h) { return AppendHash(MatrixHash(h.matrix)); }
  CallLine& operator<<(NameOrNumber n) {
    return n.name != nullptr ? *this << std::string_view(n.name) : *this << Dec{n.value};
  }
  // Starts a new line; the text stays valid until the next Start.
  CallLine& Start() {
    text_.clear();
    deferred_.clear();
    return *this;
  }
  std::string_view Text() const { return text_; }

 private:
  CallLine& AppendHash(std::uint32_t hash) {
    char text[9] = {'#'};
    WriteHashDigits(hash, text + 1);
    text_.append(text, sizeof text);
    return *this;
  }

  std::string text_;
  std::vector<DeferredHash> deferred_;
  bool deferLong_ = false;
};

class DeviceBase : public virtual IDirect3DDevice9 {
 public:
  DeviceBase(UINT width, UINT height, D3DDEVTYPE type);
  virtual ~DeviceBase();

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
  HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
  HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
  HRESULT SetMaterial(const D3DMATERIAL9* material) override;
  HRESULT GetMaterial(D3DMATERIAL9* material) override;
  HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
  HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
  HRESULT LightEnable(DWORD index, BOOL enable) override;
  HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
  HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
  HRESULT SetFVF(DWORD fvf) override;
  HRESULT GetFVF(DWORD* fvf) override;
  HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
  HRESULT SetIndices(IDirect3DIndexBuffer9* indices) override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT vertexCount,
                               UINT startIndex, UINT primitiveCount) override;
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT primitiveCount,
                                 const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                 UINT stride) override;
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        IDirect3DTexture9** texture, HANDLE* shared) override;
  HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DCubeTexture9** texture, HANDLE* shared) override;
  HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DVolumeTexture9** texture, HANDLE* shared) override;
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                             HANDLE* shared) override;
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DIndexBuffer9** buffer, HANDLE* shared) override;
  HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DSurface9** surface, HANDLE* shared) override;
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                  IDirect3DVertexDeclaration9** declaration) override;
  HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                        const POINT* destPoint) override;
  HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) override;

  // Presentation (presentation.cpp).
  HRESULT GetDirect3D(IDirect3D9** direct3d) override;
  HRESULT TestCooperativeLevel() override;
  HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
  HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const RGNDATA* dirty) override;
  HRESULT EvictManagedResources() override;
  HRESULT GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
  HRESULT GetFrontBufferData(UINT swapChain, IDirect3DSurface9* dest) override;
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* target) override;
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** target) override;
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
  HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample, DWORD quality,
                             BOOL lockable, IDirect3DSurface9** surface, HANDLE* shared) override;
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                    DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                    HANDLE* shared) override;
  HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) override;
  HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest, const RECT* destRect,
                      D3DTEXTUREFILTERTYPE filter) override;
  HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override;
  void SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) override;
  void GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp) override;
  HRESULT SetCursorProperties(UINT hotSpotX, UINT hotSpotY, IDirect3DSurface9* bitmap) override;
  void SetCursorPosition(int x, int y, DWORD flags) override;
  BOOL ShowCursor(BOOL show) override;

  // Makes the back buffer and the automatic depth buffer the parameters ask
  // for (at creation, and again at Reset). The adapter object, when given,
  // gains a reference for GetDirect3D.
  HRESULT SetUpPresentation(IDirect3D9* direct3d, HWND focus, DWORD behaviour, const D3DPRESENT_PARAMETERS& params);
  void SimulateLost() { lost_ = true; }
  const D3DPRESENT_PARAMETERS& Presentation() const { return params_; }
  struct CursorRecord {
    UINT hotSpotX = 0, hotSpotY = 0, width = 0, height = 0;
    int x = 0, y = 0;
    bool shown = false;
    std::vector<DWORD> argb;
  };
  const CursorRecord& Cursor() const { return cursor_; }
  // Cursor images the device has asked its window's SDL to make a cursor of.
  virtual UINT WindowCursorImages() const { return 0; }
  // A render texture's top level, a render target, a depth surface or the
  // back buffer: the surfaces a GL backend keeps on the GPU.
  static bool TargetSurface(const Surface* s);
  // The whole surface as ARGB, ending the pending batch first; for the
  // image functions, which cannot read a GPU target's bytes.
  HRESULT ReadTarget(Surface* s, std::vector<DWORD>* argb);

  // Called by resources.
  void OnResourceCreated(ResourceCore* resource);
  void OnResourceDying(ResourceCore* resource);
  // A lock of a resource that a pending batch may read ends the batch.
  void OnResourceLock(ResourceCore* resource);
  bool OnOwnerThread();

  // Test hooks.
  HRESULT ReadBack(std::vector<DWORD>* argb, UINT* width, UINT* height);
  void SetMerging(bool on) {
    FlushBatch();
    merging_ = on;
  }
  UINT FrameDraws() const { return frameDraws_; }
  UINT FrameBatches() const { return frameBatches_; }
  UINT LiveResources() const { return static_cast<UINT>(live_.size()); }
  // The device that draws nothing (the recording device), whether or not
  // it keeps lines now.
  bool DrawsNothing() const { return type_ == D3DDEVTYPE_NULLREF; }

  // Effects. A program is compiled and linked on the GL device (0 and S_OK
  // on the recording device, which draws nothing); the log says why not.
  virtual HRESULT BuildEffectProgram(const std::string& /*vertex*/, const std::string& /*fragment*/,
                                     unsigned* program, std::string* /*log*/) {
    *program = 0;
    return S_OK;
  }
  virtual void DeleteEffectProgram(unsigned /*program*/) {}
  // Null: the fixed-function emulation again. Ends the pending batch.
  void SetEffectProgram(EffectProgramBinding* binding) {
    FlushBatch();
    effectProgram_ = binding;
  }
  // Draws vec4 name(vec3 position, vec3 texelSize) into every level, face
  // and slice of the texture. The recording device records the call only.
  virtual HRESULT FillTexture(TextureBase* texture, const std::string& name, const std::string& source);
  // Test hook: module-resource texture loads succeed (recording device).
  bool moduleResourceLoads = false;

  const DeviceState& State() const { return state_; }
  const VertexLayout& Layout() const { return layout_; }
  UINT Width() const { return width_; }
  UINT Height() const { return height_; }
  std::string NextLabel(const char* kind);
  // Ends the pending batch: the backend draws it.
  void FlushBatch();

 protected:
  // Backends.
  virtual HRESULT DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                          DWORD stencil) = 0;
  virtual HRESULT DoSubmit(const Batch& batch) = 0;
  virtual HRESULT DoReadBack(std::vector<DWORD>* argb) = 0;
  // Targets kept by the backend rather than in the surface's bytes: read the
  // whole surface as ARGB, write a rect of it, fill a rect.
  virtual bool Resident(const Surface*) const { return false; }
  virtual HRESULT DoReadSurface(Surface*, std::vector<DWORD>*) { return D3DERR_INVALIDCALL; }
  virtual HRESULT DoWriteSurface(Surface*, const RECT&, const std::vector<DWORD>&) { return D3DERR_INVALIDCALL; }
  virtual HRESULT DoFillSurface(Surface* s, const RECT& r, D3DCOLOR color);
  // The render target or depth surface changed.
  virtual void DoTargetsChanged() {}
  // The back buffer is (re)made at this size and sample count.
  virtual HRESULT DoResize(UINT, UINT, D3DMULTISAMPLE_TYPE) { return S_OK; }
  // Shows the back buffer on the device's window; S_FALSE for a device
  // without one, whose front buffer is then the back buffer's copy.
  virtual HRESULT DoPresent() { return S_FALSE; }
  // Refreshes `argb` with the image last shown on the window; a device
  // without one leaves its copy as it is.
  virtual HRESULT DoReadFront(std::vector<DWORD>* /*argb*/) { return S_OK; }
  // Gamma and cursor on the device's window. The device keeps its own
  // record either way; a device without a window does nothing more.
  // DoSetGamma is false when no window took the ramp, and DoGetGamma false
  // when the device's own copy is the answer.
  virtual bool TakesGamma() const { return true; }
  virtual bool DoSetGamma(const D3DGAMMARAMP& /*ramp*/) { return false; }
  virtual bool DoGetGamma(D3DGAMMARAMP* /*ramp*/) { return false; }
  virtual void DoSetCursor(const CursorRecord& /*cursor*/) {}
  virtual void DoMoveCursor(int /*x*/, int /*y*/) {}
  virtual void DoShowCursor(bool /*show*/) {}
  Surface* BackBufferSurface() const { return backBuffer_; }
  Surface* TargetNow() const { return target_; }
  Surface* DepthNow() const { return depth_; }
  Surface* AutoDepth() const { return autoDepth_; }
  UINT maxTargetExtent_ = 16384;
  UINT maxSamples_ = 4;
  virtual void DoResourceDying(ResourceCore*) {}
  // The recording device formats call lines while someone keeps them; the
  // GL device never does. Lines are made only while this is set.
  bool recording_ = false;
  // The resources made by the Create calls that succeeded, counted whether
  // or not lines are made.
  UINT createdByCalls_ = 0;
  // Whether a batch carries its vertices and indices to DoSubmit. A device
  // that draws nothing keeps only the counts: copying every draw's bytes
  // would be most of its frame.
  bool keepsBatchData_ = true;
  // Whether the backend draws from buffers not made dynamic itself
  // (Batch::buffers) instead of from the batch's copies of their bytes.
  bool drawsFromBuffers_ = false;
  virtual void Record(std::string_view line) {}
  // Records line_, whose deferred hashes (if any) are this call's to take.
  virtual void RecordCallLine(const CallLine& line) { Record(line.Text()); }
  // The line being built for Record: line_.Start() << …, then RecordLine().
  CallLine line_;
  void RecordLine() { RecordCallLine(line_); }
  virtual void RecordBatch(const Batch& batch) {}
  // A failure injected for the named call, or S_OK.
  virtual HRESULT InjectedFailure(const char* call) { return S_OK; }
  // Drops the resources' backend objects (before a GL context goes).
  void DetachResources();
  // The resource's label, "null" or "?" (not one of this device's); valid
  // while the resource lives.
  const std::string& NameOf(IUnknown* object);
  void RecordSetTexture(DWORD stage, const std::string& label);
  EffectProgramBinding* effectProgram_ = nullptr;

 private:
  HRESULT Enter(const char* call);
  // Gives the state the world matrix set since the last draw, if it differs
  // from the one the state holds (recording its line then): see worldPending_.
  void ApplyPendingWorld();
  HRESULT Draw(D3DPRIMITIVETYPE type, UINT primitiveCount, const BYTE* vertices, UINT vertexCount, UINT stride,
               const std::uint32_t* indices, UINT indexCount, bool mergeable, const BufferParts& buffers = {});
  void RefreshLayout();
  HRESULT ReadArgb(Surface* s, std::vector<DWORD>* argb);
  HRESULT WriteArgb(Surface* s, const RECT& r, const std::vector<DWORD>& argb);
  bool DefaultPoolAlive() const;
  void DropPresentation();
  HRESULT NewSurface(const char* kind, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage,
                     Surface** out);

  std::atomic<ULONG> references_{1};
  IDirect3D9* direct3d_ = nullptr;
  D3DDEVICE_CREATION_PARAMETERS creation_{};
  D3DPRESENT_PARAMETERS params_{};
  Surface* backBuffer_ = nullptr;  // implicit surfaces: one reference each
  Surface* autoDepth_ = nullptr;
  Surface* target_ = nullptr;  // current bindings: one reference each
  Surface* depth_ = nullptr;
  UINT targetWidth_ = 0, targetHeight_ = 0;
  std::vector<DWORD> front_;
  // The back buffer and its version that front_ was last copied from (a
  // device without a window); null until a present copies one.
  const Surface* frontFrom_ = nullptr;
  std::uint64_t frontVersion_ = 0;
  bool lost_ = false;
  D3DGAMMARAMP gamma_{};
  bool windowGamma_ = false;  // the window took the last ramp set
  CursorRecord cursor_;
  UINT width_, height_;
  D3DDEVTYPE type_;
  std::thread::id owner_;
  DeviceState state_;
  // The world matrix is taken lazily: SetTransform(WORLD) only keeps it here,
  // and the next draw gives it to state_ (ending the pending batch, and with
  // a call line on the recording device) when it differs from the world
  // state_ holds. A scene walk sets a world for every node it passes, most of
  // which draw nothing (a map's icons are queued and drawn later), so most
  // sets would otherwise be a recorded line and an ended batch for nothing.
  D3DXMATRIX pendingWorld_;
  bool worldPending_ = false;
  // The labels of the textures bound at each stage, for the recorded lines:
  // read only while that texture is still the one bound.
  const std::string* textureLabels_[kMaxStages] = {};
  VertexLayout layout_;
  std::unordered_set<ResourceCore*> live_;
  // The live resources by the object the game holds, so a recorded line
  // names its resource without a walk over every live one (thousands on a
  // galaxy map, several lookups a draw).
  std::unordered_map<IUnknown*, ResourceCore*> liveByObject_;
  std::map<std::string, unsigned> labelCounts_;
  bool inScene_ = false;
  bool merging_ = true;
  Batch pending_;
  bool hasPending_ = false;
  UINT frameDraws_ = 0, frameBatches_ = 0;
  std::vector<BYTE> scratch_;
};

// A window-less back buffer: X8R8G8B8 with a D24S8 depth buffer.
D3DPRESENT_PARAMETERS DefaultPresentation(UINT width, UINT height);

// Devices for the adapter objects. `params` gets the sizes and formats
// resolved.
HRESULT CreateGlDevice(IDirect3D9* direct3d, HWND focus, DWORD behaviour, D3DPRESENT_PARAMETERS* params,
                       IDirect3DDevice9** device);
HRESULT CreateRecordingDevice(IDirect3D9* direct3d, HWND focus, DWORD behaviour, D3DPRESENT_PARAMETERS* params,
                              IDirect3DDevice9** device);
// The renderer's name and limits, from a context made once per process;
// false without GL.
bool ProbeGl(std::string* renderer, UINT* maxExtent, UINT* maxSamples);

// The capabilities every device of the adapter reports.
void FillCaps(D3DDEVTYPE type, D3DCAPS9* caps);

// Names of values for call lines.
const char* RenderStateName(DWORD state);
const char* StageStateName(DWORD type);
const char* SamplerStateName(DWORD type);
const char* PrimitiveName(D3DPRIMITIVETYPE type);
const char* TransformName(DWORD state);

// Whether a wrong-thread call asserts (debug builds). Tests turn it off.
extern std::atomic<bool> g_assertOnForeignThread;

}  // namespace r9
