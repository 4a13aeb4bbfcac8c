/*
 * Keeps a mirror of Direct3D 9 fixed-function state, checks incoming calls against it and gathers
 * draws into batches that the Do... hooks carry out. A typical setter passes Enter, is logged when
 * recording, is validated, returns early if the value is unchanged, and otherwise flushes the
 * pending batch before it writes the mirror. That order matters because a batch carries geometry
 * but no state, so it has to be submitted while the state its draws were made under still stands.
 * The draw calls apply the deferred world matrix, validate their input and hand it to Draw, which
 * either extends pending_ or submits it. Resources made here are registered in live_ and bound as
 * plain pointers, so a dying resource must report in to be unbound.
 */
#include <algorithm>
#include <cassert>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "render9/resources.h"
#include "render9/texture_layers.h"
#include "platform/safeguards.h"

namespace r9 {

// Read by Enter in builds without NDEBUG. While it is true, a call from a foreign thread stops at
// an assertion; cleared, the same call returns D3DERR_INVALIDCALL as it does in a release build.
std::atomic<bool> g_assertOnForeignThread{true};

namespace {

// Float-valued render states travel as the float's bit pattern in a DWORD, so 1.0f is stored as
// 0x3F800000 and not as the integer 1. The memcpy does this without breaking the aliasing rules.
DWORD FloatBits(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}

// Fog, stencil and vertex blending are kept in the mirror but not drawn; the
// first draw that would need one says so once per process.
void LogOnce(std::atomic<bool>& flag, const char* text) {
  // exchange returns the old value, so exactly one caller sees false and prints, even when several
  // threads arrive together.
  if (!flag.exchange(true)) std::fprintf(stderr, "render9: %s\n", text);
}
std::atomic<bool> g_loggedFog{false}, g_loggedStencil{false}, g_loggedBlend{false}, g_loggedThread{false};

// No zero padding: 31 gives "0x1f" and 0 gives "0x0".
std::string Hex(DWORD v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%" PRIx32, v);
  return buffer;
}

// Bulk data goes into the log as a fixed-width hash, so two logs can be compared line by line
// without holding the bytes themselves.
std::string HashOf(const void* data, std::size_t size) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%08" PRIx32, Fnv1a(data, size));
  return buffer;
}

std::string FormatName(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_A8R8G8B8: return "A8R8G8B8";
    case D3DFMT_X8R8G8B8: return "X8R8G8B8";
    case D3DFMT_R5G6B5: return "R5G6B5";
    case D3DFMT_X1R5G5B5: return "X1R5G5B5";
    case D3DFMT_A1R5G5B5: return "A1R5G5B5";
    case D3DFMT_DXT1: return "DXT1";
    case D3DFMT_DXT3: return "DXT3";
    case D3DFMT_DXT5: return "DXT5";
    case D3DFMT_INDEX16: return "INDEX16";
    case D3DFMT_INDEX32: return "INDEX32";
    // A format without a name here is logged by its number.
    default: return std::to_string(static_cast<unsigned>(f));
  }
}

const char* PoolName(D3DPOOL pool) {
  switch (pool) {
    case D3DPOOL_DEFAULT: return "DEFAULT";
    case D3DPOOL_MANAGED: return "MANAGED";
    case D3DPOOL_SYSTEMMEM: return "SYSTEMMEM";
    default: return "SCRATCH";
  }
}

bool TriangleType(D3DPRIMITIVETYPE t) {
  return t == D3DPT_TRIANGLELIST || t == D3DPT_TRIANGLESTRIP || t == D3DPT_TRIANGLEFAN;
}

// Batches hold only list topologies, because strips and fans cannot be joined end to end while
// separate lists can. Anything that is neither a triangle nor a line type falls through to points;
// the draw calls have already refused unknown types, for which VerticesFor gives 0.
D3DPRIMITIVETYPE ListOf(D3DPRIMITIVETYPE t) {
  if (TriangleType(t)) return D3DPT_TRIANGLELIST;
  if (t == D3DPT_LINELIST || t == D3DPT_LINESTRIP) return D3DPT_LINELIST;
  return D3DPT_POINTLIST;
}

// Vertices a draw of `count` primitives reads; 0 for an unknown type.
std::uint64_t VerticesFor(D3DPRIMITIVETYPE type, std::uint64_t count) {
  // The result is 64-bit because callers compute it before they check the range of count:
  // 0xFFFFFFFF triangles times 3 would wrap in 32 bits. The indexed draws use the same function
  // for the number of indices they read. Four strip triangles need 6 entries, four list triangles
  // need 12.
  switch (type) {
    case D3DPT_POINTLIST: return count;
    case D3DPT_LINELIST: return count * 2;
    case D3DPT_LINESTRIP: return count + 1;
    case D3DPT_TRIANGLELIST: return count * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return count + 2;
    default: return 0;
  }
}

// The list indices AppendListIndices writes for `count` primitives.
std::size_t ListIndexCount(D3DPRIMITIVETYPE type, UINT count) {
  // Must agree with AppendListIndices case by case, since Draw adds this number to the batch's
  // index count even when no indices are written. A strip of 2 triangles counts as 6, though it
  // reads only 4 vertices.
  switch (type) {
    case D3DPT_POINTLIST:
      return count;
    case D3DPT_LINELIST:
    case D3DPT_LINESTRIP:
      return static_cast<std::size_t>(count) * 2;
    case D3DPT_TRIANGLELIST:
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
      return static_cast<std::size_t>(count) * 3;
    default:
      return 0;
  }
}

// Appends the list indices of `count` primitives over vertices first + v[i].
template <typename IndexAt>
void AppendListIndices(D3DPRIMITIVETYPE type, UINT count, std::uint32_t first, IndexAt v,
                       std::vector<std::uint32_t>& out) {
  // v maps a position in the draw's own vertex order to a vertex number: the identity for plain
  // draws, an index lookup for indexed ones. Adding first moves the result past the vertices
  // already in the batch. An unknown type appends nothing.
  switch (type) {
    case D3DPT_POINTLIST:
    case D3DPT_LINELIST:
    case D3DPT_TRIANGLELIST: {
      // Lists go across as they are: one resize, then plain stores.
      const std::size_t n = static_cast<std::size_t>(count) * (type == D3DPT_POINTLIST  ? 1
                                                               : type == D3DPT_LINELIST ? 2
                                                                                        : 3);
      const std::size_t at = out.size();
      out.resize(at + n);
      std::uint32_t* to = out.data() + at;
      for (std::size_t i = 0; i < n; ++i) to[i] = first + v(static_cast<UINT>(i));
      break;
    }
    case D3DPT_LINESTRIP:
      // Each segment repeats the end of the one before: 3 segments from vertex 0 become 0 1, 1 2,
      // 2 3.
      for (UINT i = 0; i < count; ++i) {
        out.push_back(first + v(i));
        out.push_back(first + v(i + 1));
      }
      break;
    case D3DPT_TRIANGLESTRIP:
      // Odd triangles swap their first two vertices, keeping the winding.
      for (UINT i = 0; i < count; ++i) {
        // With first = 10 and plain vertices, triangle 0 gives 10, 11, 12 and triangle 1 gives 12,
        // 11, 13. Without the swap the second would face the other way and be culled.
        const bool odd = (i & 1) != 0;
        out.push_back(first + v(odd ? i + 1 : i));
        out.push_back(first + v(odd ? i : i + 1));
        out.push_back(first + v(i + 2));
      }
      break;
    case D3DPT_TRIANGLEFAN:
      for (UINT i = 0; i < count; ++i) {
        // All triangles share vertex 0: two of them give 0, 1, 2 and 0, 2, 3.
        out.push_back(first + v(0));
        out.push_back(first + v(i + 1));
        out.push_back(first + v(i + 2));
      }
      break;
    default: break;
  }
}

// The most vertices one batch holds; a longer run of draws starts another.
constexpr UINT kBatchVertexLimit = 65536;
// The largest primitive count a draw may ask for.
constexpr UINT kMaxPrimitiveCount = 0x000FFFFF;
// This is the highest index and not a count, so a vertex range may end at this value plus one,
// which is how DrawIndexedPrimitiveUP tests it.
constexpr UINT kMaxVertexIndex = 0x00FFFFFF;

}  // namespace

// The starting hash is a parameter, so the result of one block can be passed in to continue over
// the next. An empty block returns it unchanged and never reads data. The xor comes before the
// multiply, which is what makes this the 1a variant of FNV.
std::uint32_t Fnv1a(const void* data, std::size_t size, std::uint32_t hash) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= p[i];
    hash *= 16777619u;
  }
  return hash;
}

std::uint32_t MatrixHash(const D3DMATRIX& m) {
  // Each word mixed on its own before it joins the chain (MurmurHash3's
  // steps), so a change in any bit of any float reaches every bit of the
  // hash; the chain itself is a rotate and a multiply-add a word.
  std::uint32_t words[16];
  // The copy below assumes sixteen packed 32-bit floats; a matrix type with padding or extra
  // members would stop the build here.
  static_assert(sizeof words == sizeof(D3DMATRIX));
  std::memcpy(words, &m, sizeof words);
  auto rotl = [](std::uint32_t x, int r) { return (x << r) | (x >> (32 - r)); };
  std::uint32_t h = 2166136261u;
  // The words are raw bits, so 0.0f and -0.0f hash differently although they compare equal as
  // floats.
  for (std::uint32_t k : words) {
    k *= 0xcc9e2d51u;
    k = rotl(k, 15) * 0x1b873593u;
    h = rotl(h ^ k, 13) * 5u + 0xe6546b64u;
  }
  // The closing steps mix the length in, then fold high bits into low ones, so that the last words
  // reach the whole result as well as the first ones do.
  h ^= sizeof words;
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  return h ^ (h >> 16);
}

// Walks the flags in the fixed order in which a flexible vertex format lays out its fields, with
// offset as the running end of what came before. XYZRHW with diffuse and one texture set gives
// position 0, diffuse 16, texture coordinate 20 and a size of 28. The order of the blocks below is
// therefore part of the format and cannot be changed.
VertexLayout LayoutFromFvf(DWORD fvf) {
  VertexLayout l;
  UINT offset = 0;
  const DWORD position = fvf & D3DFVF_POSITION_MASK;
  // The position types are values of one masked field and not separate bits, so they are compared
  // for equality where the later fields are tested bit by bit.
  if (position == D3DFVF_XYZ) {
    l.position = 0;
    offset = 12;
  } else if (position == D3DFVF_XYZRHW) {
    l.position = 0;
    // Transformed vertices carry four floats, x, y, z and rhw, so what follows starts at 16
    // instead of 12.
    l.transformed = true;
    offset = 16;
  } else {
    return l;  // blend weights and other positions are not drawn
  }
  if ((fvf & D3DFVF_NORMAL) != 0) {
    l.normal = static_cast<int>(offset);
    offset += 12;
  }
  if ((fvf & D3DFVF_PSIZE) != 0) {
    l.pointSize = static_cast<int>(offset);
    offset += 4;
  }
  if ((fvf & D3DFVF_DIFFUSE) != 0) {
    l.diffuse = static_cast<int>(offset);
    offset += 4;
  }
  if ((fvf & D3DFVF_SPECULAR) != 0) {
    l.specular = static_cast<int>(offset);
    offset += 4;
  }
  l.texCoordCount = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  // The count field can hold values above 8, while the format has size bits for eight sets only,
  // so a larger count gives an empty layout.
  if (l.texCoordCount > 8) return VertexLayout{};
  for (int i = 0; i < l.texCoordCount; ++i) {
    // Two floats each unless the format's size bits say otherwise.
    const DWORD sizeBits = (fvf >> (16 + 2 * i)) & 3;
    // The two-bit codes are not in size order: 0 means two floats, 1 three, 2 four and 3 one. The
    // layout keeps only the set's offset; the width matters here for placing whatever follows it.
    const UINT floats = sizeBits == 0 ? 2 : sizeBits == 1 ? 3 : sizeBits == 2 ? 4 : 1;
    l.texCoord[i] = static_cast<int>(offset);
    offset += floats * 4;
  }
  l.size = offset;
  // Set only once every field has been placed. The draw calls refuse to run on a layout without
  // it.
  l.valid = true;
  return l;
}

// Reads explicit offsets, so elements may come in any order and leave gaps. One unsupported
// stream, type or set index rejects the whole declaration. The list must come without Direct3D's
// end marker, whose stream number is not 0 and would fail the first test.
VertexLayout LayoutFromDeclaration(const std::vector<D3DVERTEXELEMENT9>& elements) {
  VertexLayout l;
  UINT size = 0;
  for (const D3DVERTEXELEMENT9& e : elements) {
    if (e.Stream != 0) return VertexLayout{};  // one stream only
    static const UINT kTypeSize[] = {4, 8, 12, 16, 4, 4};
    // The type is checked before it indexes kTypeSize, which has entries for FLOAT1 to FLOAT4,
    // D3DCOLOR and UBYTE4 in enum order.
    if (e.Type > D3DDECLTYPE_UBYTE4) return VertexLayout{};
    // The size is the furthest end of any element, not a sum. FLOAT3 at 0, a colour at 12 and
    // FLOAT2 at 16 end at 12, 16 and 24, so the size is 24. Elements with a usage that is skipped
    // below still count, because the stride has to cover them.
    size = std::max(size, static_cast<UINT>(e.Offset) + kTypeSize[e.Type]);
    const int offset = e.Offset;
    switch (e.Usage) {
      case D3DDECLUSAGE_POSITION:
        if (e.Type != D3DDECLTYPE_FLOAT3) return VertexLayout{};
        l.position = offset;
        break;
      case D3DDECLUSAGE_POSITIONT:
        if (e.Type != D3DDECLTYPE_FLOAT4) return VertexLayout{};
        l.position = offset;
        l.transformed = true;
        break;
      case D3DDECLUSAGE_NORMAL:
        if (e.Type != D3DDECLTYPE_FLOAT3) return VertexLayout{};
        l.normal = offset;
        break;
      // Unlike the other usages handled here, the point size is taken with whatever type it
      // declares.
      case D3DDECLUSAGE_PSIZE: l.pointSize = offset; break;
      case D3DDECLUSAGE_COLOR:
        if (e.Type != D3DDECLTYPE_D3DCOLOR) return VertexLayout{};
        (e.UsageIndex == 0 ? l.diffuse : l.specular) = offset;
        break;
      case D3DDECLUSAGE_TEXCOORD:
        if (e.UsageIndex >= 8 || e.Type != D3DDECLTYPE_FLOAT2) return VertexLayout{};
        l.texCoord[e.UsageIndex] = offset;
        // The count is the highest set index plus one, so a declaration holding only set 2 reports
        // three sets, with the first two left at their default offsets.
        l.texCoordCount = std::max(l.texCoordCount, e.UsageIndex + 1);
        break;
      default: break;  // tangents and the rest are for effects, not the fixed function
    }
  }
  l.size = size;
  // A declaration without a position can be created and bound, but its layout stays invalid and
  // draws with it are refused.
  l.valid = l.position >= 0;
  return l;
}

// Puts the mirror into the state of a fresh Direct3D 9 device. It changes only the mirror: the
// device's cached layout is derived from these fields, so the caller has to run RefreshLayout
// afterwards, as the constructor does.
void DeviceState::Reset(UINT width, UINT height) {
  // States without an entry in the table below start at zero, so the table lists only the others.
  std::fill(std::begin(render), std::end(render), 0u);
  const float one = 1.0f, sixtyFour = 64.0f;
  const DWORD kOne = FloatBits(one);
  struct Default {
    D3DRENDERSTATETYPE state;
    DWORD value;
  };
  const Default defaults[] = {
      {D3DRS_ZENABLE, D3DZB_TRUE}, {D3DRS_FILLMODE, D3DFILL_SOLID}, {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
      {D3DRS_ZWRITEENABLE, TRUE}, {D3DRS_LASTPIXEL, TRUE}, {D3DRS_SRCBLEND, D3DBLEND_ONE},
      {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_CULLMODE, D3DCULL_CCW}, {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
      {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS}, {D3DRS_FOGEND, kOne}, {D3DRS_FOGDENSITY, kOne},
      {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP}, {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
      {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP}, {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
      {D3DRS_STENCILMASK, 0xFFFFFFFFu}, {D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu},
      {D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu}, {D3DRS_CLIPPING, TRUE}, {D3DRS_LIGHTING, TRUE},
      {D3DRS_COLORVERTEX, TRUE}, {D3DRS_LOCALVIEWER, TRUE}, {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
      {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2}, {D3DRS_POINTSIZE, kOne}, {D3DRS_POINTSIZE_MIN, kOne},
      {D3DRS_POINTSCALE_A, kOne}, {D3DRS_MULTISAMPLEANTIALIAS, TRUE}, {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFFu},
      {D3DRS_POINTSIZE_MAX, FloatBits(sixtyFour)}, {D3DRS_COLORWRITEENABLE, 0xF},
      {D3DRS_BLENDOP, D3DBLENDOP_ADD}, {D3DRS_POSITIONDEGREE, D3DDEGREE_CUBIC},
      {D3DRS_NORMALDEGREE, D3DDEGREE_LINEAR}, {D3DRS_MINTESSELLATIONLEVEL, kOne},
      {D3DRS_MAXTESSELLATIONLEVEL, kOne}, {D3DRS_ADAPTIVETESS_Z, kOne},
      {D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP}, {D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP},
      {D3DRS_CCW_STENCILPASS, D3DSTENCILOP_KEEP}, {D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS},
      {D3DRS_COLORWRITEENABLE1, 0xF}, {D3DRS_COLORWRITEENABLE2, 0xF}, {D3DRS_COLORWRITEENABLE3, 0xF},
      {D3DRS_BLENDFACTOR, 0xFFFFFFFFu}, {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
      {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO}, {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
  };
  // The enum value is the array index, so the order of the table does not matter.
  for (const Default& d : defaults) render[d.state] = d.value;
  for (unsigned s = 0; s < kMaxStages; ++s) {
    DWORD* t = stage[s];
    std::fill(t, t + kStageStateCount, 0u);
    // Only stage 0 starts active: it multiplies texture colour by the current colour and takes
    // alpha from the texture. A later stage does nothing until its COLOROP is set.
    t[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    t[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // Each stage reads the texture coordinate set of its own number unless told otherwise.
    t[D3DTSS_TEXCOORDINDEX] = s;
    t[D3DTSS_COLORARG0] = D3DTA_CURRENT;
    t[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
    t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    DWORD* p = sampler[s];
    std::fill(p, p + kSamplerStateCount, 0u);
    p[D3DSAMP_ADDRESSU] = p[D3DSAMP_ADDRESSV] = p[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    p[D3DSAMP_MAGFILTER] = p[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    p[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    p[D3DSAMP_MAXANISOTROPY] = 1;
    textures[s] = nullptr;
  }
  // An empty map means identity everywhere, because Transform answers identity for a missing
  // entry.
  transforms.clear();
  viewport = D3DVIEWPORT9{0, 0, width, height, 0.0f, 1.0f};
  material = D3DMATERIAL9{};
  lights.clear();
  lightEnabled.clear();
  fvf = 0;
  declaration = nullptr;
  // With an fvf of 0 this yields an invalid layout, so draws are refused until SetFVF or
  // SetVertexDeclaration supplies a usable one.
  layoutFromFvf = true;
  streams[0] = StreamBinding{};
  indices = nullptr;
}

// Returns a reference and never inserts, so looking up a matrix that was never set leaves the map
// alone. The reference may point into the map and should not be kept across a change to that
// entry.
const D3DXMATRIX& DeviceState::Transform(DWORD which) const {
  static const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  const auto it = transforms.find(which);
  return it != transforms.end() ? it->second : identity;
}

// A null pointer or an object that is not a TextureBase gives null, so callers test the result
// instead of the input. Code that walks the bound textures may skip that test, because SetTexture
// admits only textures that passed it.
TextureBase* AsTextureBase(IDirect3DBaseTexture9* texture) { return dynamic_cast<TextureBase*>(texture); }

// A snapshot taken by value: later changes to the texture do not reach it. The version is read at
// this moment along with the core. The texture must not be null.
TextureView ViewOf(TextureBase* t) {
  TextureView v;
  v.type = t->type;
  v.width = t->width;
  v.height = t->height;
  v.depth = t->depth;
  v.levels = t->levels;
  v.format = t->format;
  v.core = t->Core();
  v.version = v.core->Version();
  return v;
}

// Unpacks one level to 32-bit pixels without row padding, whatever pitch the source has. The
// output vector is resized to fit, so a reused one keeps its capacity. A volume has no faces, so
// face is ignored for it.
void LevelAsArgb(TextureBase* t, UINT face, UINT level, std::vector<DWORD>* argb) {
  if (t->type == D3DRTYPE_VOLUMETEXTURE) {
    Volume* v = t->volumes[level].get();
    argb->resize(static_cast<std::size_t>(v->width) * v->height * v->depth);
    // Slices are converted one at a time because slicePitch may differ from the tight spacing of
    // the output. For a level of 4 by 4 by 2, slice 1 lands at word 16 of 32.
    for (UINT z = 0; z < v->depth; ++z)
      ToArgb(v->format, v->bytes.data() + static_cast<std::size_t>(z) * v->slicePitch, v->rowPitch, v->width,
             v->height, argb->data() + static_cast<std::size_t>(z) * v->width * v->height);
    return;
  }
  Surface* s = t->SurfaceAt(face, level);
  argb->resize(static_cast<std::size_t>(s->width) * s->height);
  ToArgb(s->format, s->bytes.data(), s->pitch, s->width, s->height, argb->data());
}

// ---- the device ----

DeviceBase::DeviceBase(UINT width, UINT height, D3DDEVTYPE type)
    : width_(width), height_(height), type_(type), owner_(std::this_thread::get_id()) {
  creation_ = D3DDEVICE_CREATION_PARAMETERS{D3DADAPTER_DEFAULT, type, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING};
  // SetViewport checks against the target size, which starts out equal to the size of the device.
  targetWidth_ = width;
  targetHeight_ = height;
  state_.Reset(width, height);
  // Comes after Reset, because it reads the fvf and declaration that Reset has just written.
  RefreshLayout();
}

// Runs when Release drops the last reference. The presentation goes first, while the resources are
// still attached and listed.
DeviceBase::~DeviceBase() {
  DropPresentation();
  if (direct3d_ != nullptr) direct3d_->Release();
  // Resources may outlive their device: they keep their bytes, lose it.
  for (ResourceCore* r : live_) r->DetachDevice();
  live_.clear();
  liveByObject_.clear();
}

// Drops the backend half of each live resource but leaves it registered, bound and attached to
// this device. The destructor's DetachDevice is the step that cuts the tie.
void DeviceBase::DetachResources() {
  for (ResourceCore* r : live_) r->backend.reset();
}

// Follows the COM rules: a successful query adds a reference that the caller must release, and an
// unknown interface sets the result to null instead of leaving it untouched.
HRESULT DeviceBase::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirect3DDevice9) {
    *object = static_cast<IDirect3DDevice9*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG DeviceBase::AddRef() { return ++references_; }

// The count is copied to a local because no member may be read once the object has deleted itself.
ULONG DeviceBase::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

bool DeviceBase::OnOwnerThread() { return std::this_thread::get_id() == owner_; }

// The gate at the head of the device calls, run before anything is logged or changed, so a refused
// call leaves no trace in the mirror or the recording. After the thread check, InjectedFailure may
// make the call fail by its name, which is why each caller passes its own.
HRESULT DeviceBase::Enter(const char* call) {
  if (!OnOwnerThread()) {
    // A device belongs to the thread that made it; GL contexts do too.
    LogOnce(g_loggedThread, "a device call from a thread other than the device's own was refused");
#ifndef NDEBUG
    assert(!g_assertOnForeignThread.load() && "device called from a foreign thread");
#endif
    return D3DERR_INVALIDCALL;
  }
  return InjectedFailure(call);
}

// Numbers run separately for each kind, increasing before use: "tex1", "tex2", "vb1". The create
// calls ask for a label only after their arguments have passed, so a refused creation uses up no
// number and labels stay the same from run to run.
std::string DeviceBase::NextLabel(const char* kind) { return kind + std::to_string(++labelCounts_[kind]); }

// Looks the pointer up without dereferencing it, so a pointer this device does not know simply
// gives "?". The returned reference belongs to the resource or to a static string, and holds only
// as long as that resource lives.
const std::string& DeviceBase::NameOf(IUnknown* object) {
  static const std::string kNull = "null", kUnknown = "?";
  if (object == nullptr) return kNull;
  const auto found = liveByObject_.find(object);
  return found != liveByObject_.end() ? found->second->Label() : kUnknown;
}

// This version writes no pixels: it checks the pointer, logs the call and reports success.
HRESULT DeviceBase::FillTexture(TextureBase* texture, const std::string& name, const std::string&) {
  if (texture == nullptr) return D3DERR_INVALIDCALL;
  if (recording_) Record("FillTextureTX(" + texture->Core()->Label() + ", " + name + ")");
  return S_OK;
}

// Two indexes are kept in step: live_ by core for walking the resources, liveByObject_ by
// interface pointer for NameOf. OnResourceDying takes the resource out of both.
void DeviceBase::OnResourceCreated(ResourceCore* resource) {
  live_.insert(resource);
  liveByObject_[resource->AsUnknown()] = resource;
}

void DeviceBase::OnResourceDying(ResourceCore* resource) {
  // A dying resource is unbound first: bindings hold no reference, so this
  // is what keeps a stage from pointing at freed memory.
  auto isTexture = [&](IDirect3DBaseTexture9* t) { return t != nullptr && AsTextureBase(t)->Core() == resource; };
  // The bindings are tested first so that a resource nobody has bound can die without cutting the
  // current batch short.
  const bool bound = std::any_of(std::begin(state_.textures), std::end(state_.textures), isTexture) ||
                     static_cast<ResourceCore*>(state_.streams[0].buffer) == resource ||
                     static_cast<ResourceCore*>(state_.indices) == resource ||
                     static_cast<ResourceCore*>(state_.declaration) == resource;
  if (bound) {
    // Submitted before the pointers are cleared, since the waiting draws still need the resource,
    // and before the Destroy line is logged, so the recording shows the batch ahead of the
    // destruction.
    FlushBatch();
    for (auto& t : state_.textures)
      if (isTexture(t)) t = nullptr;
    if (static_cast<ResourceCore*>(state_.streams[0].buffer) == resource) state_.streams[0] = StreamBinding{};
    if (static_cast<ResourceCore*>(state_.indices) == resource) state_.indices = nullptr;
    if (static_cast<ResourceCore*>(state_.declaration) == resource) {
      state_.declaration = nullptr;
      // layout_ was taken from the declaration that is going away. If that declaration was in
      // force, SetVertexDeclaration had set fvf to 0, so the layout becomes invalid and draws are
      // refused until a new format is set.
      RefreshLayout();
    }
  }
  if (recording_) Record("Destroy(" + resource->Label() + ")");
  // The hook runs while the resource still has its backend object and its registration; both are
  // removed straight after.
  DoResourceDying(resource);
  resource->backend.reset();
  live_.erase(resource);
  liveByObject_.erase(resource->AsUnknown());
}

// To be called before a resource's bytes change. Waiting draws must be submitted with the old
// contents, but only if they can see this resource. Checking the current bindings is enough,
// because changing a binding flushes first, so the pending batch never depends on an earlier one.
void DeviceBase::OnResourceLock(ResourceCore* resource) {
  if (!hasPending_) return;
  for (auto* t : state_.textures)
    if (t != nullptr && AsTextureBase(t)->Core() == resource) {
      FlushBatch();
      return;
    }
  if (static_cast<ResourceCore*>(state_.streams[0].buffer) == resource ||
      static_cast<ResourceCore*>(state_.indices) == resource)
    FlushBatch();
}

// layout_ is a cached result that the draw calls consult each time. It must be rebuilt after a
// change to fvf, declaration or layoutFromFvf. A missing declaration falls back to the vertex
// format.
void DeviceBase::RefreshLayout() {
  layout_ = state_.layoutFromFvf || state_.declaration == nullptr ? LayoutFromFvf(state_.fvf)
                                                                  : state_.declaration->layout;
}

// Submits the waiting draws with the mirror as it stands, so a caller about to change state calls
// this first and writes afterwards. With nothing pending it costs one test.
void DeviceBase::FlushBatch() {
  if (!hasPending_) return;
  // Cleared before the submit, so a flush reached from inside DoSubmit returns at once instead of
  // sending the batch again.
  hasPending_ = false;
  if (recording_) RecordBatch(pending_);
  DoSubmit(pending_);
  ++frameBatches_;
  // clear keeps the vectors' capacity, so later batches fill the same storage. The counts are
  // reset by hand because they are kept apart from the vectors, which may be empty while the
  // counts are not.
  pending_.vertices.clear();
  pending_.indices.clear();
  pending_.vertexCount = 0;
  pending_.indexCount = 0;
  pending_.draws = 0;
  // Drops the buffer pointers, so the idle batch does not hold on to a buffer that may be
  // destroyed before the next draw.
  pending_.buffers = BufferParts{};
}

// A free function that needs no device, so capabilities can be given for a device type alone.
// Limits stated here have to match what the device calls enforce.
void FillCaps(D3DDEVTYPE type, D3DCAPS9* caps) {
  *caps = D3DCAPS9{};
  caps->DeviceType = type;
  caps->Caps2 = D3DCAPS2_FULLSCREENGAMMA;
  caps->CursorCaps = D3DCURSORCAPS_COLOR;
  caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
  caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  caps->TextureCaps = D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_VOLUMEMAP | D3DPTEXTURECAPS_MIPMAP;
  caps->SrcBlendCaps = caps->DestBlendCaps = 0x1FFF;
  caps->ZCmpCaps = caps->AlphaCmpCaps = 0xFF;
  // The same bound CreateTexture and CreateCubeTexture apply; the volume limit below matches
  // CreateVolumeTexture.
  caps->MaxTextureWidth = caps->MaxTextureHeight = 16384;
  caps->MaxVolumeExtent = 2048;
  caps->MaxTextureRepeat = 8192;
  caps->MaxTextureAspectRatio = 16384;
  caps->MaxAnisotropy = 16;
  caps->FVFCaps = 8 | D3DFVFCAPS_PSIZE;
  caps->MaxTextureBlendStages = caps->MaxSimultaneousTextures = kMaxStages;
  caps->MaxActiveLights = 8;
  caps->MaxPointSize = 64.0f;
  // The draw calls refuse larger values, using these same two constants.
  caps->MaxPrimitiveCount = kMaxPrimitiveCount;
  caps->MaxVertexIndex = kMaxVertexIndex;
  // SetStreamSource accepts stream 0 only, and LayoutFromDeclaration rejects elements on any
  // other.
  caps->MaxStreams = 1;
  caps->MaxStreamStride = 255;
  caps->VertexShaderVersion = D3DVS_VERSION(2, 0);
  caps->PixelShaderVersion = D3DPS_VERSION(2, 0);
  caps->NumSimultaneousRTs = 1;
  caps->StretchRectFilterCaps =
      D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
}

HRESULT DeviceBase::GetDeviceCaps(D3DCAPS9* caps) {
  if (HRESULT hr = Enter("GetDeviceCaps"); FAILED(hr)) return hr;
  if (caps == nullptr) return D3DERR_INVALIDCALL;
  FillCaps(type_, caps);
  // FillCaps claims gamma for everyone; the bit is taken back here when this device does not
  // support it.
  if (!TakesGamma()) caps->Caps2 &= ~static_cast<DWORD>(D3DCAPS2_FULLSCREENGAMMA);
  return S_OK;
}

HRESULT DeviceBase::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params) {
  if (HRESULT hr = Enter("GetCreationParameters"); FAILED(hr)) return hr;
  if (params == nullptr) return D3DERR_INVALIDCALL;
  *params = creation_;
  return S_OK;
}

HRESULT DeviceBase::BeginScene() {
  if (HRESULT hr = Enter("BeginScene"); FAILED(hr)) return hr;
  // Logged before the check, here and in most calls, so the recording also shows calls that are
  // then refused.
  if (recording_) Record("BeginScene()");
  if (inScene_) return D3DERR_INVALIDCALL;
  inScene_ = true;
  // The counters restart with the scene and are left alone by EndScene, so they can still be read
  // after it.
  frameDraws_ = frameBatches_ = 0;
  return S_OK;
}

HRESULT DeviceBase::EndScene() {
  if (HRESULT hr = Enter("EndScene"); FAILED(hr)) return hr;
  if (recording_) Record("EndScene()");
  if (!inScene_) return D3DERR_INVALIDCALL;
  // The last batch goes out while the scene is still marked open.
  FlushBatch();
  inScene_ = false;
  return S_OK;
}

HRESULT DeviceBase::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  if (HRESULT hr = Enter("Clear"); FAILED(hr)) return hr;
  if (recording_) Record("Clear(" + std::to_string(count) + ", " + Hex(flags) + ", " + Hex(color) + ")");
  // A rectangle count without rectangles is refused, and so is a call that names none of target,
  // depth and stencil, which are the low three bits.
  if ((count != 0 && rects == nullptr) || (flags & 7) == 0) return D3DERR_INVALIDCALL;
  // Draws made before the clear must reach the target first, or they would show up on top of the
  // cleared image.
  FlushBatch();
  return DoClear(count, rects, flags, color, z, stencil);
}

HRESULT DeviceBase::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  if (HRESULT hr = Enter("SetTransform"); FAILED(hr)) return hr;
  if (matrix == nullptr) return D3DERR_INVALIDCALL;
  // The world matrix is only noted here, with no flush and no log line. It often changes several
  // times between draws, and only the value in force at a draw matters; ApplyPendingWorld settles
  // it there.
  if (state == D3DTS_WORLD) {
    pendingWorld_ = *matrix;
    worldPending_ = true;
    return S_OK;
  }
  if (recording_) {
    line_.Start() << "SetTransform(" << NameOrNumber{TransformName(state), state} << ", "
                  << HashOfMatrix{*matrix} << ')';
    RecordLine();
  }
  // D3DTS_WORLD is 256 and has already returned, so the last range covers the further world
  // matrices, 257 to 511.
  const bool known = state == D3DTS_VIEW || state == D3DTS_PROJECTION ||
                     (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) || (state >= 256 && state < 512);
  if (!known) return D3DERR_INVALIDCALL;
  const D3DXMATRIX value(*matrix);
  // Setting the matrix that is already in force must not split a batch. For a matrix never set,
  // the comparison is with identity.
  if (value == state_.Transform(state)) return S_OK;
  FlushBatch();
  state_.transforms[state] = value;
  return S_OK;
}

// Looks at the deferred world matrix first, so a caller reads back what it last set even if no
// draw has applied it yet.
HRESULT DeviceBase::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  if (HRESULT hr = Enter("GetTransform"); FAILED(hr)) return hr;
  if (matrix == nullptr) return D3DERR_INVALIDCALL;
  *matrix = state == D3DTS_WORLD && worldPending_ ? pendingWorld_ : state_.Transform(state);
  return S_OK;
}

// Each draw call runs this before it logs or checks anything, so the recording shows the matrix
// ahead of the draw that uses it. Setting A, B and then A again while A is in force ends at the
// comparison: no log line, no flush.
void DeviceBase::ApplyPendingWorld() {
  if (!worldPending_) return;
  worldPending_ = false;
  if (pendingWorld_ == state_.Transform(D3DTS_WORLD)) return;
  if (recording_) {
    line_.Start() << "SetTransform(WORLD, " << HashOfMatrix{pendingWorld_} << ')';
    RecordLine();
  }
  // The waiting draws belong to the old world matrix and are submitted before it is replaced.
  FlushBatch();
  state_.transforms[D3DTS_WORLD] = pendingWorld_;
}

HRESULT DeviceBase::SetViewport(const D3DVIEWPORT9* viewport) {
  if (HRESULT hr = Enter("SetViewport"); FAILED(hr)) return hr;
  if (viewport == nullptr) return D3DERR_INVALIDCALL;
  if (recording_)
    Record("SetViewport(" + std::to_string(viewport->X) + ", " + std::to_string(viewport->Y) + ", " +
           std::to_string(viewport->Width) + ", " + std::to_string(viewport->Height) + ")");
  // The sums are 64-bit so that X = 0xFFFFFFFF with Width = 2 cannot wrap to 1 and pass. On a
  // target 800 wide, X = 700 allows a width of up to 100. Empty viewports are refused.
  if (viewport->Width == 0 || viewport->Height == 0 ||
      static_cast<std::uint64_t>(viewport->X) + viewport->Width > targetWidth_ ||
      static_cast<std::uint64_t>(viewport->Y) + viewport->Height > targetHeight_)
    return D3DERR_INVALIDCALL;
  // The comparison covers the depth range too, so a change of MinZ alone still flushes and is
  // stored.
  if (std::memcmp(viewport, &state_.viewport, sizeof(D3DVIEWPORT9)) == 0) return S_OK;
  FlushBatch();
  state_.viewport = *viewport;
  return S_OK;
}

HRESULT DeviceBase::GetViewport(D3DVIEWPORT9* viewport) {
  if (HRESULT hr = Enter("GetViewport"); FAILED(hr)) return hr;
  if (viewport == nullptr) return D3DERR_INVALIDCALL;
  *viewport = state_.viewport;
  return S_OK;
}

HRESULT DeviceBase::SetMaterial(const D3DMATERIAL9* material) {
  if (HRESULT hr = Enter("SetMaterial"); FAILED(hr)) return hr;
  if (material == nullptr) return D3DERR_INVALIDCALL;
  if (recording_) {
    line_.Start() << "SetMaterial(" << HashOfBytes{material, sizeof(D3DMATERIAL9)} << ')';
    RecordLine();
  }
  // A bitwise comparison: 0.0f against -0.0f counts as a change, which costs an extra flush but
  // never drops a real one.
  if (std::memcmp(material, &state_.material, sizeof(D3DMATERIAL9)) == 0) return S_OK;
  FlushBatch();
  state_.material = *material;
  return S_OK;
}

HRESULT DeviceBase::GetMaterial(D3DMATERIAL9* material) {
  if (HRESULT hr = Enter("GetMaterial"); FAILED(hr)) return hr;
  if (material == nullptr) return D3DERR_INVALIDCALL;
  *material = state_.material;
  return S_OK;
}

HRESULT DeviceBase::SetLight(DWORD index, const D3DLIGHT9* light) {
  if (HRESULT hr = Enter("SetLight"); FAILED(hr)) return hr;
  if (light == nullptr) return D3DERR_INVALIDCALL;
  if (recording_) Record("SetLight(" + std::to_string(index) + ", " + HashOf(light, sizeof(D3DLIGHT9)) + ")");
  // Valid types run from point through spot to directional; a zeroed structure is therefore
  // refused.
  if (light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL) return D3DERR_INVALIDCALL;
  const auto it = state_.lights.find(index);
  if (it != state_.lights.end() && std::memcmp(&it->second, light, sizeof(D3DLIGHT9)) == 0) return S_OK;
  FlushBatch();
  // Only the description is stored. Whether the light is on is kept separately and changed by
  // LightEnable, so redefining a lit light leaves it lit.
  state_.lights[index] = *light;
  return S_OK;
}

HRESULT DeviceBase::GetLight(DWORD index, D3DLIGHT9* light) {
  if (HRESULT hr = Enter("GetLight"); FAILED(hr)) return hr;
  const auto it = state_.lights.find(index);
  // An index that was never set or enabled has no light to return, and the caller's structure
  // stays untouched.
  if (light == nullptr || it == state_.lights.end()) return D3DERR_INVALIDCALL;
  *light = it->second;
  return S_OK;
}

HRESULT DeviceBase::LightEnable(DWORD index, BOOL enable) {
  if (HRESULT hr = Enter("LightEnable"); FAILED(hr)) return hr;
  if (recording_) Record("LightEnable(" + std::to_string(index) + ", " + std::to_string(enable) + ")");
  const bool on = enable != FALSE;
  const bool known = state_.lights.count(index) != 0;
  if (known && state_.lightEnabled[index] == on) return S_OK;
  FlushBatch();
  // Switching off an unset light takes this path as well: LightEnable(3, FALSE) creates the
  // default light 3, and GetLight(3) succeeds from then on.
  if (!known) {
    // An unset light switched on is the default light: white, along +z.
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 0};
    light.Direction = {0, 0, 1};
    state_.lights[index] = light;
  }
  state_.lightEnabled[index] = on;
  return S_OK;
}

HRESULT DeviceBase::GetLightEnable(DWORD index, BOOL* enable) {
  if (HRESULT hr = Enter("GetLightEnable"); FAILED(hr)) return hr;
  if (enable == nullptr || state_.lights.count(index) == 0) return D3DERR_INVALIDCALL;
  *enable = state_.lightEnabled[index] ? TRUE : FALSE;
  return S_OK;
}

HRESULT DeviceBase::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  if (HRESULT hr = Enter("SetRenderState"); FAILED(hr)) return hr;
  if (recording_) {
    line_.Start() << "SetRenderState(" << NameOrNumber{RenderStateName(state), state} << ", " << HexOf{value}
                  << ')';
    RecordLine();
  }
  // The bound protects the array, and the name lookup rejects numbers inside it that name no
  // render state. GetRenderState applies the same pair, so whatever can be set can be read.
  if (state >= kRenderStateCount || RenderStateName(state) == nullptr) return D3DERR_INVALIDCALL;
  // Games repeat the same state before many draws; returning here is what lets those draws share
  // one batch.
  if (state_.render[state] == value) return S_OK;
  FlushBatch();
  state_.render[state] = value;
  return S_OK;
}

HRESULT DeviceBase::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  if (HRESULT hr = Enter("GetRenderState"); FAILED(hr)) return hr;
  if (value == nullptr || state >= kRenderStateCount || RenderStateName(state) == nullptr) return D3DERR_INVALIDCALL;
  *value = state_.render[state];
  return S_OK;
}

HRESULT DeviceBase::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (HRESULT hr = Enter("SetTextureStageState"); FAILED(hr)) return hr;
  if (recording_) {
    line_.Start() << "SetTextureStageState(" << Dec{stage} << ", " << NameOrNumber{StageStateName(type), type}
                  << ", " << HexOf{value} << ')';
    RecordLine();
  }
  // Both numbers index the array, so both are bounded before it is touched. The name lookup then
  // weeds out gaps in the enum.
  if (stage >= kMaxStages || type >= kStageStateCount || StageStateName(type) == nullptr) return D3DERR_INVALIDCALL;
  if (state_.stage[stage][type] == value) return S_OK;
  FlushBatch();
  state_.stage[stage][type] = value;
  return S_OK;
}

HRESULT DeviceBase::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  if (HRESULT hr = Enter("GetTextureStageState"); FAILED(hr)) return hr;
  if (value == nullptr || stage >= kMaxStages || type >= kStageStateCount || StageStateName(type) == nullptr)
    return D3DERR_INVALIDCALL;
  *value = state_.stage[stage][type];
  return S_OK;
}

HRESULT DeviceBase::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  if (HRESULT hr = Enter("SetSamplerState"); FAILED(hr)) return hr;
  if (recording_) {
    line_.Start() << "SetSamplerState(" << Dec{sampler} << ", " << NameOrNumber{SamplerStateName(type), type}
                  << ", " << HexOf{value} << ')';
    RecordLine();
  }
  // Samplers are numbered like texture stages and share their limit.
  if (sampler >= kMaxStages || type >= kSamplerStateCount || SamplerStateName(type) == nullptr)
    return D3DERR_INVALIDCALL;
  if (state_.sampler[sampler][type] == value) return S_OK;
  FlushBatch();
  state_.sampler[sampler][type] = value;
  return S_OK;
}

HRESULT DeviceBase::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
  if (HRESULT hr = Enter("GetSamplerState"); FAILED(hr)) return hr;
  if (value == nullptr || sampler >= kMaxStages || type >= kSamplerStateCount || SamplerStateName(type) == nullptr)
    return D3DERR_INVALIDCALL;
  *value = state_.sampler[sampler][type];
  return S_OK;
}

HRESULT DeviceBase::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  if (HRESULT hr = Enter("SetTexture"); FAILED(hr)) return hr;
  // The texture already bound needs no check again: runs of draws of one
  // texture (a font's glyphs) set it before each draw.
  if (stage < kMaxStages && texture != nullptr && state_.textures[stage] == texture) {
    // The label pointer was stored when this texture was bound. It is good for as long as the
    // binding is, because a dying texture is taken off its stage before it goes.
    if (recording_) RecordSetTexture(stage, *textureLabels_[stage]);
    return S_OK;
  }
  TextureBase* t = texture != nullptr ? AsTextureBase(texture) : nullptr;
  // A texture made by another device is refused further down, since its backend data belongs
  // elsewhere.
  const bool ours = t != nullptr && t->Core()->Device() == this;
  if (recording_) {
    if (texture == nullptr)
      RecordSetTexture(stage, "null");
    else if (ours && live_.count(t->Core()) != 0)
      RecordSetTexture(stage, t->Core()->Label());
    else
      RecordSetTexture(stage, NameOf(texture));
  }
  if (stage >= kMaxStages) return D3DERR_INVALIDCALL;
  if (texture != nullptr && !ours) return D3DERR_INVALIDCALL;
  // Textures already bound returned near the top, so this catches clearing a stage that is already
  // empty.
  if (state_.textures[stage] == texture) return S_OK;
  FlushBatch();
  state_.textures[stage] = texture;  // no reference: see d3d9.h
  // Kept in step with the binding above, so the fast path can log the name without looking it up.
  textureLabels_[stage] = ours ? &t->Core()->Label() : nullptr;
  return S_OK;
}

// Both paths of SetTexture log through here, so a repeated binding reads exactly like a first one.
void DeviceBase::RecordSetTexture(DWORD stage, const std::string& label) {
  line_.Start() << "SetTexture(" << Dec{stage} << ", " << std::string_view(label) << ')';
  RecordLine();
}

HRESULT DeviceBase::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
  if (HRESULT hr = Enter("GetTexture"); FAILED(hr)) return hr;
  if (texture == nullptr || stage >= kMaxStages) return D3DERR_INVALIDCALL;
  *texture = state_.textures[stage];
  // The stage itself holds no reference, but the caller gets one and must release it.
  if (*texture != nullptr) (*texture)->AddRef();
  return S_OK;
}

HRESULT DeviceBase::SetFVF(DWORD fvf) {
  if (HRESULT hr = Enter("SetFVF"); FAILED(hr)) return hr;
  if (recording_) {
    line_.Start() << "SetFVF(" << HexOf{fvf} << ')';
    RecordLine();
  }
  // The same fvf is still a change when a declaration is in force, so the source of the layout is
  // tested too.
  if (state_.fvf == fvf && state_.layoutFromFvf) return S_OK;
  FlushBatch();
  state_.fvf = fvf;
  state_.layoutFromFvf = true;
  RefreshLayout();
  return S_OK;
}

HRESULT DeviceBase::GetFVF(DWORD* fvf) {
  if (HRESULT hr = Enter("GetFVF"); FAILED(hr)) return hr;
  // While a declaration is in force the answer is 0, since no vertex format describes the vertices
  // then.
  if (fvf == nullptr) return D3DERR_INVALIDCALL;
  *fvf = state_.layoutFromFvf ? state_.fvf : 0;
  return S_OK;
}

HRESULT DeviceBase::SetVertexShader(IDirect3DVertexShader9* shader) {
  if (HRESULT hr = Enter("SetVertexShader"); FAILED(hr)) return hr;
  if (recording_) Record(shader == nullptr ? "SetVertexShader(null)" : "SetVertexShader(?)");
  // Only the fixed function exists here; programmable shaders come with effects.
  return shader == nullptr ? S_OK : D3DERR_INVALIDCALL;
}

HRESULT DeviceBase::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  if (HRESULT hr = Enter("SetVertexDeclaration"); FAILED(hr)) return hr;
  if (recording_) Record("SetVertexDeclaration(" + NameOf(declaration) + ")");
  auto* d = static_cast<VertexDeclaration*>(declaration);
  if (d != nullptr && d->Device() != this) return D3DERR_INVALIDCALL;
  // The declaration can still be remembered after SetFVF took over, so the same pointer alone does
  // not mean there is nothing to do.
  if (state_.declaration == d && !state_.layoutFromFvf) return S_OK;
  FlushBatch();
  state_.declaration = d;
  // A null declaration hands the layout back to the vertex format. If a declaration was in force
  // until now, that format is 0, and draws are refused until SetFVF is called.
  state_.layoutFromFvf = d == nullptr;
  // A declaration replaces the vertex format, as on Direct3D 9.
  if (d != nullptr) state_.fvf = 0;
  RefreshLayout();
  return S_OK;
}

HRESULT DeviceBase::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
  if (HRESULT hr = Enter("SetStreamSource"); FAILED(hr)) return hr;
  if (recording_) {
    line_.Start() << "SetStreamSource(" << Dec{stream} << ", " << std::string_view(NameOf(buffer)) << ", "
                  << Dec{offset} << ", " << Dec{stride} << ')';
    RecordLine();
  }
  auto* b = static_cast<VertexBuffer*>(buffer);
  // Only the stream number and the owner are checked here. Offset and stride are tested by the
  // draw calls, which know how many vertices are wanted.
  if (stream != 0 || (b != nullptr && b->Device() != this)) return D3DERR_INVALIDCALL;
  StreamBinding& s = state_.streams[0];
  // All three parts make up the binding: the same buffer at another offset means other vertices.
  if (s.buffer == b && s.offset == offset && s.stride == stride) return S_OK;
  FlushBatch();
  s = StreamBinding{b, offset, stride};
  return S_OK;
}

HRESULT DeviceBase::SetIndices(IDirect3DIndexBuffer9* indices) {
  if (HRESULT hr = Enter("SetIndices"); FAILED(hr)) return hr;
  if (recording_) {
    line_.Start() << "SetIndices(" << std::string_view(NameOf(indices)) << ')';
    RecordLine();
  }
  auto* b = static_cast<IndexBuffer*>(indices);
  if (b != nullptr && b->Device() != this) return D3DERR_INVALIDCALL;
  if (state_.indices == b) return S_OK;
  FlushBatch();
  state_.indices = b;
  return S_OK;
}

// Takes input the public draw calls have already validated and checks none of it. The vertices
// pointer is given even when buffers names a vertex buffer, in which case it is not read. Only
// draws marked mergeable stay pending after this returns.
HRESULT DeviceBase::Draw(D3DPRIMITIVETYPE type, UINT count, const BYTE* vertices, UINT vertexCount, UINT stride,
                         const std::uint32_t* indices, UINT indexCount, bool mergeable, const BufferParts& buffers) {
  if (state_.render[D3DRS_FOGENABLE] != FALSE) LogOnce(g_loggedFog, "fog is kept but not drawn");
  if (state_.render[D3DRS_STENCILENABLE] != FALSE) LogOnce(g_loggedStencil, "stencil is kept but not drawn");
  if (state_.render[D3DRS_VERTEXBLEND] != D3DVBF_DISABLE)
    LogOnce(g_loggedBlend, "vertex blending is kept but not drawn");
  ++frameDraws_;
  const D3DPRIMITIVETYPE list = ListOf(type);
  const bool merge = mergeable && merging_;
  // Batches need one list type and one stride. With 65530 vertices waiting, a quad of 4 still fits
  // at 65534, while the next would reach 65538 and starts a new batch. The limit is tested only
  // against waiting draws, so a single larger draw goes out whole, as its own batch.
  if (hasPending_ && (!merge || pending_.listType != list || pending_.stride != stride ||
                      pending_.vertexCount + vertexCount > kBatchVertexLimit))
    FlushBatch();
  // Read after the possible flush, so it is 0 for a new batch. For a second quad strip of 4
  // vertices it is 4, and the quad's indices become 4, 5, 6, 6, 5, 7 in the shared list.
  const std::uint32_t first = pending_.vertexCount;
  pending_.listType = list;
  pending_.stride = stride;
  pending_.vertexCount += vertexCount;
  pending_.indexCount += ListIndexCount(type, count);
  // Without this the batch carries only its counts, which are kept up above in either case.
  // Vertices and indices are judged separately, so a draw may take one from a buffer and have the
  // other copied.
  if (keepsBatchData_) {
    if (buffers.vertexBuffer == nullptr)
      pending_.vertices.insert(pending_.vertices.end(), vertices,
                               vertices + static_cast<std::size_t>(vertexCount) * stride);
    if (buffers.indexBuffer != nullptr || buffers.sequential) {
      // read from the buffer, or none at all
    } else if (indices != nullptr) {
      AppendListIndices(
          type, count, first, [&](UINT i) { return indices[i]; }, pending_.indices);
    } else {
      AppendListIndices(
          type, count, first, [](UINT i) { return static_cast<std::uint32_t>(i); }, pending_.indices);
    }
  }
  ++pending_.draws;
  hasPending_ = true;
  pending_.buffers = buffers;  // a draw from buffers never merges: this batch is its own
  if (!merge) FlushBatch();
  return S_OK;
}

HRESULT DeviceBase::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride) {
  if (HRESULT hr = Enter("DrawPrimitiveUP"); FAILED(hr)) return hr;
  // Runs even if the draw is refused below; the matrix was set by an earlier call and holds
  // regardless.
  ApplyPendingWorld();
  const std::uint64_t vertexCount = VerticesFor(type, count);
  if (recording_) {
    // The hash reads the caller's memory before the arguments are validated, so its length is
    // forced to 0 for a null pointer or an excessive count.
    const std::size_t bytes = vertices != nullptr ? static_cast<std::size_t>(vertexCount) * stride : 0;
    // Built in place: a sprite's frame records one of these per quad.
    line_.Start() << "DrawPrimitiveUP(" << PrimitiveName(type) << ", " << Dec{count} << ", stride "
                  << Dec{stride} << ", " << HashOfBytes{vertices, count <= kMaxPrimitiveCount ? bytes : 0}
                  << ')';
    RecordLine();
  }
  // The stride may exceed the layout's size, which leaves unused bytes between vertices, but never
  // fall short of it. A vertexCount of 0 means an unknown primitive type.
  if (vertices == nullptr || count == 0 || count > kMaxPrimitiveCount || vertexCount == 0 || !layout_.valid ||
      stride < layout_.size)
    return D3DERR_INVALIDCALL;
  // The only draw call that passes true for mergeable: small immediate draws, such as sprites and
  // glyphs, are the ones worth joining.
  return Draw(type, count, static_cast<const BYTE*>(vertices), static_cast<UINT>(vertexCount), stride, nullptr, 0,
              true);
}

HRESULT DeviceBase::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT count,
                                           const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                           UINT stride) {
  if (HRESULT hr = Enter("DrawIndexedPrimitiveUP"); FAILED(hr)) return hr;
  ApplyPendingWorld();
  const std::uint64_t indexCount = VerticesFor(type, count);
  const UINT indexSize = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
  // The vertices pointer addresses vertex 0, not vertex minIndex, so the caller's data reaches up
  // to minIndex + vertexCount. The sum is 64-bit to keep it from wrapping.
  const std::uint64_t vertexEnd = static_cast<std::uint64_t>(minIndex) + vertexCount;
  if (recording_) {
    const bool sane = count <= kMaxPrimitiveCount && vertexEnd <= kMaxVertexIndex + 1ull;
    line_.Start() << "DrawIndexedPrimitiveUP(" << PrimitiveName(type) << ", " << Dec{minIndex} << ", "
                  << Dec{vertexCount} << ", " << Dec{count} << ", "
                  << HashOfBytes{indices, indices != nullptr && sane
                                              ? static_cast<std::size_t>(indexCount) * indexSize
                                              : 0}
                  << ", stride " << Dec{stride} << ", "
                  << HashOfBytes{vertices, vertices != nullptr && sane
                                               ? static_cast<std::size_t>(vertexEnd) * stride
                                               : 0}
                  << ')';
    RecordLine();
  }
  if (vertices == nullptr || indices == nullptr || count == 0 || count > kMaxPrimitiveCount || indexCount == 0 ||
      vertexCount == 0 || vertexEnd > kMaxVertexIndex + 1ull || !layout_.valid || stride < layout_.size ||
      (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
    return D3DERR_INVALIDCALL;
  // Every index must name one of the vertices the call says it passes.
  std::vector<std::uint32_t> list(static_cast<std::size_t>(indexCount));
  const auto* raw = static_cast<const BYTE*>(indices);
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::uint32_t v = 0;
    // The indices are read bytewise, so the caller's pointer needs no alignment. Bytes 0x34, 0x12
    // make the 16-bit index 0x1234.
    if (indexSize == 4)
      std::memcpy(&v, raw + i * 4, 4);
    else
      v = static_cast<std::uint32_t>(raw[i * 2] | (raw[i * 2 + 1] << 8));
    // With minIndex 100 and 4 vertices, indices 100 to 103 pass and are stored as 0 to 3; 104
    // refuses the whole call before anything is drawn.
    if (v < minIndex || v >= vertexEnd) return D3DERR_INVALIDCALL;
    list[i] = v - minIndex;
  }
  // Skips the vertices below minIndex, matching the rebased indices, so only the named range is
  // copied.
  const BYTE* first = static_cast<const BYTE*>(vertices) + static_cast<std::size_t>(minIndex) * stride;
  return Draw(type, count, first, vertexCount, stride, list.data(), static_cast<UINT>(list.size()), false);
}

HRESULT DeviceBase::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT count) {
  if (HRESULT hr = Enter("DrawPrimitive"); FAILED(hr)) return hr;
  ApplyPendingWorld();
  if (recording_) {
    line_.Start() << "DrawPrimitive(" << PrimitiveName(type) << ", " << Dec{startVertex} << ", " << Dec{count}
                  << ')';
    RecordLine();
  }
  const StreamBinding& s = state_.streams[0];
  const std::uint64_t vertexCount = VerticesFor(type, count);
  // A locked buffer is refused because its contents may be half written.
  if (s.buffer == nullptr || s.buffer->locked || s.stride == 0 || count == 0 || count > kMaxPrimitiveCount ||
      vertexCount == 0 || !layout_.valid || s.stride < layout_.size)
    return D3DERR_INVALIDCALL;
  // Computed in 64 bits so the test against the buffer size cannot wrap. With offset 0, stride 24
  // and start vertex 4, two list triangles begin at byte 96 and need the buffer to hold 240 bytes.
  const std::uint64_t begin = s.offset + static_cast<std::uint64_t>(startVertex) * s.stride;
  if (begin + vertexCount * s.stride > s.buffer->bytes.size()) return D3DERR_INVALIDCALL;  // past the buffer
  BufferParts buffers;
  // Buffers marked dynamic are copied into the batch like immediate vertices; others are named in
  // the batch so the backend can draw from them directly.
  if (drawsFromBuffers_ && (s.buffer->usage & D3DUSAGE_DYNAMIC) == 0) {
    buffers.vertexBuffer = s.buffer;
    // The start vertex is already part of this offset, so no base vertex is needed.
    buffers.vertexOffset = static_cast<std::size_t>(begin);
    // A strip or fan keeps its list indices, so its triangles are the
    // batched path's, corner for corner.
    buffers.sequential = ListOf(type) == type;
  }
  return Draw(type, count, s.buffer->bytes.data() + begin, static_cast<UINT>(vertexCount), s.stride, nullptr, 0,
              false, buffers);
}

// minIndex and vertexCount are only logged. The range that is checked and drawn comes from the
// indices themselves.
HRESULT DeviceBase::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT vertexCount,
                                         UINT startIndex, UINT count) {
  if (HRESULT hr = Enter("DrawIndexedPrimitive"); FAILED(hr)) return hr;
  ApplyPendingWorld();
  if (recording_) {
    line_.Start() << "DrawIndexedPrimitive(" << PrimitiveName(type) << ", " << Dec{baseVertex} << ", "
                  << Dec{minIndex} << ", " << Dec{vertexCount} << ", " << Dec{startIndex} << ", "
                  << Dec{count} << ')';
    RecordLine();
  }
  const StreamBinding& s = state_.streams[0];
  IndexBuffer* ib = state_.indices;
  const std::uint64_t indexCount = VerticesFor(type, count);
  if (s.buffer == nullptr || ib == nullptr || s.buffer->locked || ib->locked || s.stride == 0 || count == 0 ||
      count > kMaxPrimitiveCount || indexCount == 0 || !layout_.valid || s.stride < layout_.size)
    return D3DERR_INVALIDCALL;
  // Tested before RebasedRange reads the indices, so the scan stays inside the buffer.
  if (static_cast<std::uint64_t>(startIndex) + indexCount > ib->IndexCount()) return D3DERR_INVALIDCALL;
  // Whole vertices after the offset; the test keeps the unsigned subtraction from wrapping when
  // the offset is at or past the end. 1000 bytes with offset 40 and stride 32 leave 30.
  const std::uint64_t available = s.buffer->bytes.size() > s.offset ? (s.buffer->bytes.size() - s.offset) / s.stride : 0;
  // The used indices, rebased on the lowest one; each must fall inside the
  // bound vertices once the base vertex is added.
  const IndexBuffer::Range& used = ib->RebasedRange(startIndex, static_cast<UINT>(indexCount));
  // Signed, because the base vertex may be negative: -10 with a lowest index of 12 starts at
  // vertex 2, while a lowest index of 5 gives -5 and is refused.
  const std::int64_t firstVertex = static_cast<std::int64_t>(baseVertex) + used.low;
  const std::int64_t lastVertex = static_cast<std::int64_t>(baseVertex) + used.high;
  if (firstVertex < 0 || lastVertex >= static_cast<std::int64_t>(available) || used.high > kMaxVertexIndex)
    return D3DERR_INVALIDCALL;
  const BYTE* first = s.buffer->bytes.data() + s.offset + static_cast<std::size_t>(firstVertex) * s.stride;
  BufferParts buffers;
  if (drawsFromBuffers_) {
    const bool vertexBuffer = (s.buffer->usage & D3DUSAGE_DYNAMIC) == 0;
    // Strips and fans are excluded because their indices must first be expanded into list order,
    // which needs the copied path.
    const bool indexBuffer = (ib->usage & D3DUSAGE_DYNAMIC) == 0 && ListOf(type) == type;
    if (vertexBuffer) {
      buffers.vertexBuffer = s.buffer;
      // Unlike DrawPrimitive, this is the stream offset alone; the starting vertex goes into
      // baseVertex instead.
      buffers.vertexOffset = s.offset;
    }
    if (indexBuffer) {
      buffers.indexBuffer = ib;
      buffers.startIndex = startIndex;
    }
    // Index i names the buffer's vertex baseVertex + i. A copy of the
    // vertices starts at firstVertex; a copy of the indices is less used.low.
    const std::int64_t base = vertexBuffer && indexBuffer ? baseVertex
                              : vertexBuffer            ? firstVertex
                              : indexBuffer             ? -static_cast<std::int64_t>(used.low)
                                                        : 0;
    // Take base vertex 100 and indices 5 to 8. Both from buffers: index 5 plus 100 is vertex 105.
    // Only vertices from the buffer: the copied index is 0, so the base is 105. Only indices from
    // the buffer: the copied vertices start at 105, so index 5 needs -5 to reach 0. Both copied:
    // 0.
    buffers.baseVertex = static_cast<std::int32_t>(base);
  }
  return Draw(type, count, first, used.high - used.low + 1, s.stride, used.rebased.data(),
              static_cast<UINT>(used.rebased.size()), false, buffers);
}

// ---- creation ----

namespace {

// Changes levels in place: a request of 0 becomes the full chain, so the constructor and the log
// see the resolved number. More levels than the sizes allow is refused.
bool LevelsFor(UINT width, UINT height, UINT depth, UINT& levels) {
  const UINT full = FullChainLevels(width, height, depth);
  if (levels == 0) levels = full;
  return levels <= full;
}

bool SizeOk(UINT extent, UINT limit) { return extent != 0 && extent <= limit; }

}  // namespace

HRESULT DeviceBase::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture9** texture, HANDLE* shared) {
  if (HRESULT hr = Enter("CreateTexture"); FAILED(hr)) return hr;
  // All checks come before the allocation, so a refused call creates nothing. LevelsFor comes last
  // because it needs sizes already known to be in range. Shared handles are not supported and must
  // be null.
  if (texture == nullptr || shared != nullptr || !SizeOk(width, 16384) || !SizeOk(height, 16384) ||
      !GetFormatInfo(format).texture || !LevelsFor(width, height, 1, levels))
    return D3DERR_INVALIDCALL;
  // A render texture is a DEFAULT-pool 32-bit target within the target limit.
  const bool target = (usage & D3DUSAGE_RENDERTARGET) != 0;
  if (target && (pool != D3DPOOL_DEFAULT || width > maxTargetExtent_ || height > maxTargetExtent_ ||
                 (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8)))
    return D3DERR_INVALIDCALL;
  auto* t = new Texture(this, NextLabel("tex"), width, height, levels, usage, format, pool);
  // A target that lives with the backend has no use for its copy in main memory, so that is
  // released. UpdateSurface tests Resident for the same reason and sends such surfaces through
  // WriteArgb instead of writing to bytes.
  if (target && Resident(t->SurfaceAt(0, 0))) {
    t->SurfaceAt(0, 0)->bytes.clear();
    t->SurfaceAt(0, 0)->bytes.shrink_to_fit();
  }
  OnResourceCreated(t);
  ++createdByCalls_;
  if (recording_)
    Record("CreateTexture(" + std::to_string(width) + ", " + std::to_string(height) + ", " + std::to_string(levels) +
           ", " + FormatName(format) + ", " + PoolName(pool) + ") -> " + t->Label());
  *texture = t;
  return S_OK;
}

HRESULT DeviceBase::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DCubeTexture9** texture, HANDLE* shared) {
  if (HRESULT hr = Enter("CreateCubeTexture"); FAILED(hr)) return hr;
  if (texture == nullptr || shared != nullptr || !SizeOk(edge, 16384) || !GetFormatInfo(format).texture ||
      !LevelsFor(edge, edge, 1, levels))
    return D3DERR_INVALIDCALL;
  // Faces are square, so the one edge serves as both width and height in the checks above.
  auto* t = new CubeTexture(this, NextLabel("cube"), edge, levels, usage, format, pool);
  OnResourceCreated(t);
  ++createdByCalls_;
  if (recording_)
    Record("CreateCubeTexture(" + std::to_string(edge) + ", " + std::to_string(levels) + ", " + FormatName(format) +
           ", " + PoolName(pool) + ") -> " + t->Label());
  *texture = t;
  return S_OK;
}

HRESULT DeviceBase::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                        D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture,
                                        HANDLE* shared) {
  if (HRESULT hr = Enter("CreateVolumeTexture"); FAILED(hr)) return hr;
  // The depth of a layered texture counts layers, which do not shrink from level to level, so it
  // is left out of the chain length. Each side may be 2048, but the top level may not exceed 256
  // MiB: at 4 bytes a pixel, 512 by 512 by 256 is exactly the limit.
  if (texture == nullptr || shared != nullptr || !SizeOk(width, 2048) || !SizeOk(height, 2048) ||
      !SizeOk(depth, 2048) || !GetFormatInfo(format).texture || GetFormatInfo(format).compressed ||
      !LevelsFor(width, height, (usage & R9USAGE_TEXTURELAYERS) != 0 ? 1 : depth, levels) ||
      LevelBytes(format, width, height, depth) > (256u << 20))
    return D3DERR_INVALIDCALL;
  auto* t = new VolumeTexture(this, NextLabel("vol"), width, height, depth, levels, usage, format, pool);
  OnResourceCreated(t);
  ++createdByCalls_;
  if (recording_)
    Record("CreateVolumeTexture(" + std::to_string(width) + ", " + std::to_string(height) + ", " +
           std::to_string(depth) + ", " + std::to_string(levels) + ", " + FormatName(format) + ", " +
           PoolName(pool) + ") -> " + t->Label());
  *texture = t;
  return S_OK;
}

HRESULT DeviceBase::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, HANDLE* shared) {
  if (HRESULT hr = Enter("CreateVertexBuffer"); FAILED(hr)) return hr;
  // The length is in bytes. The fvf given here is handed to the buffer, but draws take their
  // layout from SetFVF or SetVertexDeclaration.
  if (buffer == nullptr || shared != nullptr || length == 0 || length > (256u << 20)) return D3DERR_INVALIDCALL;
  auto* b = new VertexBuffer(this, NextLabel("vb"), length, usage, fvf, pool);
  OnResourceCreated(b);
  ++createdByCalls_;
  if (recording_)
    Record("CreateVertexBuffer(" + std::to_string(length) + ", " + Hex(fvf) + ", " + PoolName(pool) + ") -> " +
           b->Label());
  *buffer = b;
  return S_OK;
}

HRESULT DeviceBase::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer9** buffer, HANDLE* shared) {
  if (HRESULT hr = Enter("CreateIndexBuffer"); FAILED(hr)) return hr;
  // The format fixes the width of an index for the buffer's lifetime, so anything but the two
  // index formats is refused.
  if (buffer == nullptr || shared != nullptr || length == 0 || length > (256u << 20) ||
      (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
    return D3DERR_INVALIDCALL;
  auto* b = new IndexBuffer(this, NextLabel("ib"), length, usage, format, pool);
  OnResourceCreated(b);
  ++createdByCalls_;
  if (recording_)
    Record("CreateIndexBuffer(" + std::to_string(length) + ", " + FormatName(format) + ", " + PoolName(pool) +
           ") -> " + b->Label());
  *buffer = b;
  return S_OK;
}

HRESULT DeviceBase::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                IDirect3DSurface9** surface, HANDLE* shared) {
  if (HRESULT hr = Enter("CreateOffscreenPlainSurface"); FAILED(hr)) return hr;
  if (surface == nullptr || shared != nullptr || !SizeOk(width, 16384) || !SizeOk(height, 16384) ||
      !GetFormatInfo(format).texture)
    return D3DERR_INVALIDCALL;
  // Registered as a resource in its own right, unlike a texture's levels, which belong to their
  // texture.
  auto* s = new Surface(this, NextLabel("surf"), width, height, format, pool, 0, nullptr);
  OnResourceCreated(s);
  ++createdByCalls_;
  if (recording_)
    Record("CreateOffscreenPlainSurface(" + std::to_string(width) + ", " + std::to_string(height) + ", " +
           FormatName(format) + ", " + PoolName(pool) + ") -> " + s->Label());
  *surface = s;
  return S_OK;
}

HRESULT DeviceBase::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                            IDirect3DVertexDeclaration9** declaration) {
  if (HRESULT hr = Enter("CreateVertexDeclaration"); FAILED(hr)) return hr;
  if (elements == nullptr || declaration == nullptr) return D3DERR_INVALIDCALL;
  // Elements the fixed function cannot draw do not make this fail; the resulting layout is invalid
  // and the draw calls refuse it. The array comes without a length, so the caller must end it with
  // D3DDECL_END, as Direct3D requires.
  auto* d = new VertexDeclaration(this, NextLabel("decl"), elements);
  OnResourceCreated(d);
  ++createdByCalls_;
  if (recording_)
    Record("CreateVertexDeclaration(" + HashOf(d->elements.data(), d->elements.size() * sizeof(D3DVERTEXELEMENT9)) +
           ") -> " + d->Label());
  *declaration = d;
  return S_OK;
}

HRESULT DeviceBase::UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                                  const POINT* destPoint) {
  if (HRESULT hr = Enter("UpdateSurface"); FAILED(hr)) return hr;
  auto* src = static_cast<Surface*>(source);
  auto* dst = static_cast<Surface*>(dest);
  if (recording_) Record("UpdateSurface(" + NameOf(source) + ", " + NameOf(dest) + ")");
  if (src == nullptr || dst == nullptr || src->format != dst->format || src->locked || dst->locked)
    return D3DERR_INVALIDCALL;
  const RECT r = sourceRect != nullptr ? *sourceRect
                                       : RECT{0, 0, static_cast<LONG>(src->width), static_cast<LONG>(src->height)};
  const POINT p = destPoint != nullptr ? *destPoint : POINT{0, 0};
  // The copy never scales: the destination rectangle takes the source's size and only its corner
  // moves. No rectangle means the whole source, and no point means the top left corner.
  const RECT target{p.x, p.y, p.x + (r.right - r.left), p.y + (r.bottom - r.top)};
  if (!RectInside(src->format, r, src->width, src->height) ||
      !RectInside(dst->format, target, dst->width, dst->height))
    return D3DERR_INVALIDCALL;
  if (Resident(dst)) {
    // A GPU target takes the rect through the backend.
    std::vector<DWORD> all(static_cast<std::size_t>(src->width) * src->height), part;
    if (!ToArgb(src->format, src->bytes.data(), src->pitch, src->width, src->height, all.data()))
      return D3DERR_INVALIDCALL;
    // Gathers the rectangle row by row without gaps, which is the form WriteArgb is given.
    for (LONG y = r.top; y < r.bottom; ++y)
      part.insert(part.end(), all.begin() + y * static_cast<LONG>(src->width) + r.left,
                  all.begin() + y * static_cast<LONG>(src->width) + r.right);
    // The write goes straight to the target, so earlier draws have to land there first.
    FlushBatch();
    return WriteArgb(dst, target, part);
  }
  // A texture's level is tracked through its texture: that is what stages bind, so the pending
  // batch is checked against it and the change is reported to it.
  ResourceCore* owner = dst->container != nullptr ? dst->container->Core() : dst;
  OnResourceLock(owner);
  const FormatInfo info = GetFormatInfo(src->format);
  // Compressed formats are addressed in blocks of 4 by 4 pixels. For DXT1, with 8 bytes a block, a
  // rectangle 16 by 8 at left 8, top 4 starts in block row 1, 16 bytes in, and copies 2 rows of 32
  // bytes.
  const UINT block = info.compressed ? 4 : 1;
  const UINT rows = RowCount(src->format, static_cast<UINT>(r.bottom - r.top));
  const UINT rowBytes = RowPitch(src->format, static_cast<UINT>(r.right - r.left));
  for (UINT y = 0; y < rows; ++y)
    std::memcpy(dst->bytes.data() + (static_cast<std::size_t>(target.top) / block + y) * dst->pitch +
                    static_cast<std::size_t>(target.left) / block * info.bytes,
                src->bytes.data() + (static_cast<std::size_t>(r.top) / block + y) * src->pitch +
                    static_cast<std::size_t>(r.left) / block * info.bytes,
                rowBytes);
  owner->Touch();
  return S_OK;
}

HRESULT DeviceBase::UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) {
  if (HRESULT hr = Enter("UpdateTexture"); FAILED(hr)) return hr;
  if (recording_) Record("UpdateTexture(" + NameOf(source) + ", " + NameOf(dest) + ")");
  TextureBase* src = source != nullptr ? AsTextureBase(source) : nullptr;
  TextureBase* dst = dest != nullptr ? AsTextureBase(dest) : nullptr;
  // Equal sizes at the top mean that equal level numbers have equal sizes all the way down. The
  // source may have more levels than the destination; the extra ones are ignored.
  if (src == nullptr || dst == nullptr || src->type != dst->type || src->format != dst->format ||
      src->width != dst->width || src->height != dst->height || src->depth != dst->depth || src->levels < dst->levels)
    return D3DERR_INVALIDCALL;
  // One call covers all faces and levels, because they share the texture's core. It comes before
  // the first byte changes, so draws already waiting use the old image.
  OnResourceLock(dst->Core());
  for (UINT face = 0; face < dst->faces; ++face)
    for (UINT level = 0; level < dst->levels; ++level) {
      if (dst->type == D3DRTYPE_VOLUMETEXTURE)
        dst->volumes[level]->bytes = src->volumes[level]->bytes;
      else
        dst->SurfaceAt(face, level)->bytes = src->SurfaceAt(face, level)->bytes;
    }
  dst->Core()->Touch();
  return S_OK;
}

HRESULT DeviceBase::ReadBack(std::vector<DWORD>* argb, UINT* width, UINT* height) {
  if (HRESULT hr = Enter("ReadBackBuffer"); FAILED(hr)) return hr;
  if (recording_) Record("ReadBackBuffer()");
  if (argb == nullptr) return D3DERR_INVALIDCALL;
  // The picture has to include the draws still waiting in the batch.
  FlushBatch();
  // The size is optional and describes the device's own image. It is written before the read, so
  // it is set even if the read fails.
  if (width != nullptr) *width = width_;
  if (height != nullptr) *height = height_;
  return DoReadBack(argb);
}

}  // namespace r9
