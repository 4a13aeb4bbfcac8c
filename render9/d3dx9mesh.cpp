// Mesh objects and the helpers around them.
#include "render9/d3dx9mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "core/core_unknown.h"
#include "render9/com_object.h"
#include "render9/mesh_internal.h"
#include "platform/safeguards.h"

// Builds indexed triangle meshes on a Direct3D 9 device, then draws, clones, reorders and
// ray-tests them. Creation goes through NewMesh, which constructs a Mesh and calls Allocate; the
// buffer methods rely on Allocate having succeeded. Vertices and indices live in managed device
// buffers, while the subset id of each face and the table of subset ranges stay in ordinary
// memory. OptimizeInplace sorts faces by subset and records that table, and DrawSubset then draws
// from it instead of scanning the faces. D3DXCreateSphere generates triangles and hands them to
// FillMesh, and results of variable length come back as byte buffers the caller releases.
const GUID IID_ID3DXBuffer = {0x8BA5FB08, 0x5195, 0x40E2, {0xAC, 0x58, 0x0D, 0x98, 0x9C, 0x3A, 0x01, 0x02}};

namespace {

// A reference-counted block of bytes whose size is fixed at construction. The destructor is
// private, so the object ends through Release and cannot be placed on the stack or deleted
// directly.
class Buffer final : public r9::ComObject<ID3DXBuffer> {
 public:
  // The vector constructor sets every byte to zero, so a caller that fills just part of the buffer
  // leaves zeros in the rest.
  explicit Buffer(DWORD size) : bytes_(size) {}
  // An empty buffer gives null explicitly, because data() of an empty vector may be null or not.
  // Callers that copy into the buffer must allow for that when the size can be 0.
  void* GetBufferPointer() override { return bytes_.empty() ? nullptr : bytes_.data(); }
  DWORD GetBufferSize() override { return static_cast<DWORD>(bytes_.size()); }

 private:
  ~Buffer() override = default;
  const GUID& OwnId() const override { return IID_ID3DXBuffer; }
  std::vector<unsigned char> bytes_;
};

}  // namespace

HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer) {
  if (buffer == nullptr) return D3DERR_INVALIDCALL;
  *buffer = new (std::nothrow) Buffer(size);
  return *buffer != nullptr ? S_OK : E_OUTOFMEMORY;
}

namespace {

// Bytes taken by one vertex element of the given type. A type not listed counts as 0, so it adds
// nothing to a stride or an offset and CloneMesh copies no bytes for it.
UINT DeclTypeSize(BYTE type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT1: return 4;
    case D3DDECLTYPE_FLOAT2: return 8;
    case D3DDECLTYPE_FLOAT3: return 12;
    case D3DDECLTYPE_FLOAT4: return 16;
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4: return 4;
    default: return 0;
  }
}

// Compares every field, offset and stream included, so two layouts holding the same data at
// different places do not match.
bool SameElement(const D3DVERTEXELEMENT9& a, const D3DVERTEXELEMENT9& b) {
  return a.Stream == b.Stream && a.Offset == b.Offset && a.Type == b.Type && a.Method == b.Method &&
         a.Usage == b.Usage && a.UsageIndex == b.UsageIndex;
}

// Elements before the end marker, at most MAXD3DDECLLENGTH.
std::vector<D3DVERTEXELEMENT9> Elements(const D3DVERTEXELEMENT9* declaration) {
  std::vector<D3DVERTEXELEMENT9> out;
  // The count is tested before the element is read, so a list with no end marker is cut off at
  // MAXD3DDECLLENGTH entries. The marker itself, recognised by stream 0xFF, is not stored; code
  // that passes elements on must append D3DDECL_END again.
  for (unsigned i = 0; i < MAXD3DDECLLENGTH && declaration[i].Stream != 0xFF; ++i) out.push_back(declaration[i]);
  return out;
}

// The format that gives exactly these elements, or 0 when none does.
DWORD FvfFromElements(const std::vector<D3DVERTEXELEMENT9>& elements) {
  // Works in two passes: first gather the format bits that the usages suggest, then expand those
  // bits again and compare with the input. The first pass ignores offsets, order and most types,
  // so its result means nothing until the second has confirmed it.
  DWORD fvf = 0;
  int texCount = 0;
  for (const D3DVERTEXELEMENT9& e : elements) {
    // Texture coordinate sets must appear as 0, 1, 2 and so on, since a format can state their
    // number but not a gap. A list with set 1 and no set 0 ends in the final branch and gives 0.
    if (e.Usage == D3DDECLUSAGE_POSITION && e.UsageIndex == 0) fvf |= D3DFVF_XYZ;
    else if (e.Usage == D3DDECLUSAGE_POSITIONT) fvf |= D3DFVF_XYZRHW;
    else if (e.Usage == D3DDECLUSAGE_NORMAL && e.UsageIndex == 0) fvf |= D3DFVF_NORMAL;
    else if (e.Usage == D3DDECLUSAGE_PSIZE) fvf |= D3DFVF_PSIZE;
    else if (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 0) fvf |= D3DFVF_DIFFUSE;
    else if (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 1) fvf |= D3DFVF_SPECULAR;
    else if (e.Usage == D3DDECLUSAGE_TEXCOORD && e.UsageIndex == texCount && e.Type <= D3DDECLTYPE_FLOAT4 &&
             texCount < 8) {
      // Indexed by element type FLOAT1 to FLOAT4, giving the two-bit size code of a coordinate
      // set; it is the inverse of kTypes in D3DXDeclaratorFromFVF. For set 2 as FLOAT3 the code is
      // 1, shifted by 16 + 2 × 2 = 20 bits.
      static const DWORD kSizeBits[] = {3, 0, 1, 2};
      fvf |= kSizeBits[e.Type] << (16 + 2 * texCount);
      ++texCount;
    } else {
      return 0;
    }
  }
  fvf |= static_cast<DWORD>(texCount) << D3DFVF_TEXCOUNT_SHIFT;
  D3DVERTEXELEMENT9 check[MAX_FVF_DECL_SIZE];
  // The round trip rejects lists that use known usages in a way no format describes. A normal
  // placed before the position yields the same bits as the usual order, but expands with the
  // position first, so the comparison fails and the result is 0.
  if (FAILED(D3DXDeclaratorFromFVF(fvf, check))) return 0;
  const std::vector<D3DVERTEXELEMENT9> back = Elements(check);
  if (back.size() != elements.size()) return 0;
  for (std::size_t i = 0; i < back.size(); ++i) {
    if (!SameElement(back[i], elements[i])) return 0;
  }
  return fvf;
}

// One mesh with a single vertex stream, a triangle list of indices and one subset id per face. The
// object is complete only after Allocate; until then the buffers are null and the counts are 0. A
// format of 0 marks a layout that has to be bound through a vertex declaration.
class Mesh final : public r9::ComObject<ID3DXMesh> {
 public:
  Mesh(IDirect3DDevice9* device, DWORD options, DWORD fvf, std::vector<D3DVERTEXELEMENT9> elements)
      : device_(device), options_(options), fvf_(fvf), elements_(std::move(elements)) {
    // The stride is the furthest end of any element, not the sum of sizes, so gaps between
    // elements are kept. With a FLOAT2 at offset 24 as the last element it is 24 + 8 = 32. The
    // loop reads the member because the parameter has already been moved from.
    for (const D3DVERTEXELEMENT9& e : elements_) stride_ = std::max(stride_, e.Offset + DeclTypeSize(e.Type));
  }

  // Makes the buffers; on failure the mesh is released by the caller.
  HRESULT Allocate(DWORD faces, DWORD vertices) {
    // A zero stride means that no element has a known size at offset 0 or beyond, so there would
    // be nothing to store.
    if (faces == 0 || vertices == 0 || stride_ == 0) return D3DERR_INVALIDCALL;
    // 16-bit indices reach 0 to 65535, so exactly 65536 vertices are still accepted without the
    // 32-bit option.
    if ((options_ & D3DXMESH_32BIT) == 0 && vertices > 0x10000) return D3DERR_INVALIDCALL;
    // The products are formed in 64 bits so that the size test sees the true value. For example,
    // 134217728 vertices of 32 bytes make 2^32, which would wrap to 0 in 32 bits and pass as
    // small.
    const std::uint64_t vertexBytes = static_cast<std::uint64_t>(vertices) * stride_;
    const std::uint64_t indexBytes = static_cast<std::uint64_t>(faces) * 3 * IndexSize();
    if (vertexBytes > 0x7FFFFFFF || indexBytes > 0x7FFFFFFF) return E_OUTOFMEMORY;
    // Both buffers are held in locals until the second one exists, so a failure leaves the members
    // as they were and never a mesh with vertices but no indices.
    CCoreRef<IDirect3DVertexBuffer9> vb;
    CCoreRef<IDirect3DIndexBuffer9> ib;
    HRESULT hr = device_->CreateVertexBuffer(static_cast<UINT>(vertexBytes), 0, fvf_, D3DPOOL_MANAGED,
                                             vb.Receive(), nullptr);
    if (FAILED(hr)) return hr;
    hr =
        device_->CreateIndexBuffer(static_cast<UINT>(indexBytes), 0, Is32() ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                   D3DPOOL_MANAGED, ib.Receive(), nullptr);
    if (FAILED(hr)) return hr;
    vb_ = std::move(vb);
    ib_ = std::move(ib);
    faces_ = faces;
    vertices_ = vertices;
    // Every face starts in subset 0, so a new mesh can be drawn whole with DrawSubset(0) before
    // attributes are set.
    attributes_.assign(faces, 0);
    return S_OK;
  }

  // The base interface is the same object.
  HRESULT QueryInterface(REFIID riid, void** object) override {
    // OwnId names just the full mesh interface, so a request for the base one is turned into that
    // id before the lookup. Other ids pass through unchanged.
    return ComObject::QueryInterface(r9::SameId(riid, IID_ID3DXBaseMesh) ? IID_ID3DXMesh : riid, object);
  }

  // Binds the mesh's layout and buffers, then issues one draw call for each stretch of faces in
  // the subset. An id that no face carries draws nothing and still returns S_OK. Material, texture
  // and other render states are left to the caller.
  HRESULT DrawSubset(DWORD attribId) override {
    HRESULT hr = BindForDraw();
    if (FAILED(hr)) return hr;
    // The table gives each range its own lowest vertex and vertex count. FaceStart is multiplied
    // by 3 because the device wants the first index, not the first face.
    if (!table_.empty()) {
      for (const D3DXATTRIBUTERANGE& r : table_) {
        if (r.AttribId != attribId || r.FaceCount == 0) continue;
        hr = device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, r.VertexStart, r.VertexCount, r.FaceStart * 3,
                                           r.FaceCount);
        if (FAILED(hr)) return hr;
      }
      return S_OK;
    }
    // Not sorted yet: every run of faces of the subset, over all vertices.
    DWORD f = 0;
    while (f < faces_) {
      if (attributes_[f] != attribId) {
        ++f;
        continue;
      }
      // Neighbouring faces of the subset are joined into one call. With ids {0, 0, 1, 0}, subset 0
      // takes two calls: two faces from index 0 and one face from index 9.
      DWORD end = f;
      while (end < faces_ && attributes_[end] == attribId) ++end;
      hr = device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertices_, f * 3, end - f);
      if (FAILED(hr)) return hr;
      f = end;
    }
    return S_OK;
  }
  DWORD GetNumFaces() override { return faces_; }
  DWORD GetNumVertices() override { return vertices_; }
  DWORD GetFVF() override { return fvf_; }
  HRESULT GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) override {
    if (declaration == nullptr) return D3DERR_INVALIDCALL;
    // The caller's array needs room for the stored elements plus the end marker, which is added
    // back here because elements_ is kept without it.
    std::copy(elements_.begin(), elements_.end(), declaration);
    declaration[elements_.size()] = D3DDECL_END();
    return S_OK;
  }
  DWORD GetNumBytesPerVertex() override { return stride_; }
  DWORD GetOptions() override { return options_; }
  HRESULT GetDevice(IDirect3DDevice9** device) override {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    // The caller receives its own reference and must release it; the buffer getters below follow
    // the same rule.
    device_->AddRef();
    *device = device_.Get();
    return S_OK;
  }
  // The format is expanded to an element list and not passed further. CloneMesh hands NewMesh a
  // format of 0, and FvfFromElements works the bits out again from the elements.
  HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone) override {
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    if (clone != nullptr) *clone = nullptr;
    if (FAILED(D3DXDeclaratorFromFVF(fvf, declaration))) return D3DERR_INVALIDCALL;
    return CloneMesh(options, declaration, device, clone);
  }
  HRESULT CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                    ID3DXMesh** clone) override;
  // OptimizeInplace replaces the vertex buffer when the vertex count changes, so a pointer
  // obtained earlier may then refer to the old buffer. Fetch it again after optimising.
  HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** buffer) override {
    if (buffer == nullptr) return D3DERR_INVALIDCALL;
    vb_->AddRef();
    *buffer = vb_.Get();
    return S_OK;
  }
  HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** buffer) override {
    if (buffer == nullptr) return D3DERR_INVALIDCALL;
    ib_->AddRef();
    *buffer = ib_.Get();
    return S_OK;
  }
  // Offset 0 with size 0 locks the whole buffer. Each successful lock has to be paired with its
  // unlock before the mesh is drawn.
  HRESULT LockVertexBuffer(DWORD flags, void** data) override { return vb_->Lock(0, 0, data, flags); }
  HRESULT UnlockVertexBuffer() override { return vb_->Unlock(); }
  HRESULT LockIndexBuffer(DWORD flags, void** data) override { return ib_->Lock(0, 0, data, flags); }
  HRESULT UnlockIndexBuffer() override { return ib_->Unlock(); }
  // Call once with a null table to learn the number of ranges, then again with an array that
  // large. The count is 0 while the mesh has no table.
  HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* count) override {
    if (count == nullptr) return D3DERR_INVALIDCALL;
    if (table != nullptr) std::copy(table_.begin(), table_.end(), table);
    *count = static_cast<DWORD>(table_.size());
    return S_OK;
  }
  // Hands out the live array of one id per face, not a copy, so writes take effect at once and the
  // matching unlock has no work to do. The flags are ignored.
  HRESULT LockAttributeBuffer(DWORD, DWORD** data) override {
    if (data == nullptr) return D3DERR_INVALIDCALL;
    *data = attributes_.data();
    return S_OK;
  }
  HRESULT UnlockAttributeBuffer() override { return S_OK; }
  HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                          ID3DXBuffer** vertexRemap) override;

  // Takes over the ranges as given. A table with entries makes DrawSubset follow it instead of the
  // ids in attributes_, so the two have to agree.
  void SetAttributeTable(std::vector<D3DXATTRIBUTERANGE> table) { table_ = std::move(table); }
  bool Is32() const { return (options_ & D3DXMESH_32BIT) != 0; }
  UINT IndexSize() const { return Is32() ? 4 : 2; }

 private:
  const GUID& OwnId() const override { return IID_ID3DXMesh; }
  ~Mesh() override = default;

  // Sets everything a draw needs on the device: vertex layout, stream 0 and indices. It runs
  // before each DrawSubset because other drawing may have changed the device state in between.
  HRESULT BindForDraw() {
    HRESULT hr = S_OK;
    if (fvf_ != 0) {
      hr = device_->SetFVF(fvf_);
    } else {
      // The declaration is made on the first draw and kept. That works because elements_ does not
      // change after construction; code that altered the elements would also have to drop this
      // object.
      if (!declaration_) {
        std::vector<D3DVERTEXELEMENT9> all = elements_;
        all.push_back(D3DDECL_END());
        hr = device_->CreateVertexDeclaration(all.data(), declaration_.Receive());
        if (FAILED(hr)) return hr;
      }
      hr = device_->SetVertexDeclaration(declaration_.Get());
    }
    if (FAILED(hr)) return hr;
    hr = device_->SetStreamSource(0, vb_.Get(), 0, stride_);
    if (FAILED(hr)) return hr;
    return device_->SetIndices(ib_.Get());
  }

  // The members are destroyed in reverse: the declaration and buffers go
  // before the device they were made on.
  CCoreRef<IDirect3DDevice9> device_;
  DWORD options_;
  // Zero when the layout cannot be expressed as a format; BindForDraw then uses declaration_.
  DWORD fvf_;
  std::vector<D3DVERTEXELEMENT9> elements_;
  // Bytes from one vertex to the next, derived from elements_ in the constructor and used for all
  // vertex addressing.
  DWORD stride_ = 0;
  DWORD faces_ = 0;
  DWORD vertices_ = 0;
  CCoreRef<IDirect3DVertexBuffer9> vb_;
  CCoreRef<IDirect3DIndexBuffer9> ib_;
  CCoreRef<IDirect3DVertexDeclaration9> declaration_;
  // Subset id of each face, in index buffer order, so its length is faces_. Reordering faces must
  // reorder this array as well.
  std::vector<DWORD> attributes_;
  // One range for each subset, filled by a sorting OptimizeInplace or copied by CloneMesh. Empty
  // means the faces have not been sorted, and DrawSubset scans attributes_ instead.
  std::vector<D3DXATTRIBUTERANGE> table_;
};

// The common path for creating and cloning. A format of 0 asks for one to be worked out from the
// elements, and it may stay 0. On failure the output is null and nothing is left for the caller to
// release.
HRESULT NewMesh(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, const D3DVERTEXELEMENT9* declaration,
                IDirect3DDevice9* device, Mesh** out) {
  *out = nullptr;
  if (device == nullptr || declaration == nullptr) return D3DERR_INVALIDCALL;
  std::vector<D3DVERTEXELEMENT9> elements = Elements(declaration);
  if (elements.empty()) return D3DERR_INVALIDCALL;
  // This has to come before the elements are moved into the constructor.
  if (fvf == 0) fvf = FvfFromElements(elements);
  auto* mesh = new (std::nothrow) Mesh(device, options, fvf, std::move(elements));
  if (mesh == nullptr) return E_OUTOFMEMORY;
  const HRESULT hr = mesh->Allocate(faces, vertices);
  if (FAILED(hr)) {
    // The destructor is private, so a mesh whose buffers could not be made is dropped through
    // Release.
    mesh->Release();
    return hr;
  }
  *out = mesh;
  return S_OK;
}

// Reads index i of a buffer of 16- or 32-bit indices.
DWORD IndexAt(const void* indices, bool is32, std::size_t i) {
  if (is32) return static_cast<const DWORD*>(indices)[i];
  return static_cast<const WORD*>(indices)[i];
}

// The value is cut to its low 16 bits in a 16-bit buffer. The callers' meshes hold at most 65536
// vertices in that case, so a valid index keeps its value.
void SetIndexAt(void* indices, bool is32, std::size_t i, DWORD value) {
  if (is32) static_cast<DWORD*>(indices)[i] = value;
  else static_cast<WORD*>(indices)[i] = static_cast<WORD>(value);
}

// Makes a mesh of the same face and vertex counts, then carries over vertex data element by
// element and indices one by one, so layout and index width may both differ from the source. A
// null device means the source's own. The clone is handed out only when every step has succeeded.
HRESULT Mesh::CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                        ID3DXMesh** clone) {
  if (clone == nullptr) return D3DERR_INVALIDCALL;
  *clone = nullptr;
  if (device == nullptr) device = device_.Get();
  Mesh* copy = nullptr;
  HRESULT hr = NewMesh(faces_, vertices_, options, 0, declaration, device, &copy);
  if (FAILED(hr)) return hr;
  void* from = nullptr;
  void* to = nullptr;
  if (SUCCEEDED(hr = vb_->Lock(0, 0, &from, D3DLOCK_READONLY))) {
    if (SUCCEEDED(hr = copy->vb_->Lock(0, 0, &to, 0))) {
      // Each element of the new layout takes the old element of the same
      // use; one the old layout lacks stays zero.
      for (const D3DVERTEXELEMENT9& e : copy->elements_) {
        for (const D3DVERTEXELEMENT9& o : elements_) {
          if (o.Usage != e.Usage || o.UsageIndex != e.UsageIndex) continue;
          // The smaller size is used so that neither vertex is overrun. FLOAT3 to FLOAT2 copies 8
          // bytes and drops z; FLOAT2 to FLOAT3 also copies 8 and leaves the last float alone.
          // Bytes are copied as they are, with no conversion between types.
          const UINT size = std::min(DeclTypeSize(e.Type), DeclTypeSize(o.Type));
          for (DWORD v = 0; v < vertices_; ++v) {
            std::memcpy(static_cast<BYTE*>(to) + v * copy->stride_ + e.Offset,
                        static_cast<const BYTE*>(from) + v * stride_ + o.Offset, size);
          }
          // The first old element of the same usage and index wins.
          break;
        }
      }
      copy->vb_->Unlock();
    }
    vb_->Unlock();
  }
  // A failure in the vertex step is still held in hr here, so the index step is skipped and the
  // half-filled copy is released below.
  if (SUCCEEDED(hr) && SUCCEEDED(hr = ib_->Lock(0, 0, &from, D3DLOCK_READONLY))) {
    if (SUCCEEDED(hr = copy->ib_->Lock(0, 0, &to, 0))) {
      for (std::size_t i = 0; i < static_cast<std::size_t>(faces_) * 3; ++i) {
        SetIndexAt(to, copy->Is32(), i, IndexAt(from, Is32(), i));
      }
      copy->ib_->Unlock();
    }
    ib_->Unlock();
  }
  if (FAILED(hr)) {
    copy->Release();
    return hr;
  }
  // Faces and vertices keep their order in a clone, so the ids and the ranges remain valid without
  // being recomputed.
  copy->attributes_ = attributes_;
  copy->table_ = table_;
  *clone = copy;
  return S_OK;
}

// Works out the new order of faces and vertices in memory first, then rewrites the buffers, and
// finally reports the remaps the caller asked for. New vertex i comes from old vertex
// vertexOrigin[i], in the same way as the face order, and both remaps are handed out in that
// direction.
HRESULT Mesh::OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                              ID3DXBuffer** vertexRemap) {
  if (vertexRemap != nullptr) *vertexRemap = nullptr;
  // Each of these three flags brings the sort by subset. Vertices move along with a sort or a
  // compaction unless IGNOREVERTS is set, and splitting shared vertices applies to sorted meshes
  // only.
  const bool sort = (flags & (D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_STRIPREORDER)) != 0;
  const bool moveVertices =
      (flags & D3DXMESHOPT_IGNOREVERTS) == 0 && (sort || (flags & D3DXMESHOPT_COMPACT) != 0);
  const bool split = sort && (flags & D3DXMESHOPT_DONOTSPLIT) == 0;
  // New face i is old face order[i].
  std::vector<DWORD> order(faces_);
  for (DWORD f = 0; f < faces_; ++f) order[f] = f;
  // The stable sort keeps faces of one subset in their earlier relative order. Ids {1, 0, 1} give
  // order {1, 0, 2}.
  if (sort) std::stable_sort(order.begin(), order.end(), [&](DWORD a, DWORD b) { return attributes_[a] < attributes_[b]; });

  void* indexData = nullptr;
  HRESULT hr = ib_->Lock(0, 0, &indexData, D3DLOCK_READONLY);
  if (FAILED(hr)) return hr;
  // The indices are copied out so that the buffer can be rewritten later without losing values
  // that are still to be read.
  std::vector<DWORD> oldIndices(static_cast<std::size_t>(faces_) * 3);
  for (std::size_t i = 0; i < oldIndices.size(); ++i) oldIndices[i] = IndexAt(indexData, Is32(), i);
  ib_->Unlock();

  std::vector<DWORD> newIndices(oldIndices.size());
  std::vector<DWORD> vertexOrigin;  // new vertex -> old vertex
  std::vector<DWORD> newAttributes(faces_);
  for (DWORD f = 0; f < faces_; ++f) newAttributes[f] = attributes_[order[f]];
  if (moveVertices) {
    // Vertices in order of first use; with splitting, a vertex used by two
    // subsets gets a copy for each, so every subset's vertices are one run.
    std::vector<DWORD> slot(vertices_, 0xFFFFFFFFu);
    DWORD group = 0;
    for (DWORD f = 0; f < faces_; ++f) {
      // Forgetting the slots at a subset boundary forces fresh copies. Take faces (0,1,2) in
      // subset 0 and (2,1,3) in subset 1: the second face gets new vertices 3, 4, 5, vertexOrigin
      // becomes {0,1,2,2,1,3}, and four vertices grow to six.
      if (split && f > 0 && newAttributes[f] != newAttributes[f - 1]) {
        std::fill(slot.begin(), slot.end(), 0xFFFFFFFFu);
        ++group;
      }
      for (int k = 0; k < 3; ++k) {
        const DWORD old = oldIndices[static_cast<std::size_t>(order[f]) * 3 + k];
        // The buffers have so far only been read, so a bad index ends the call with the mesh
        // unchanged.
        if (old >= vertices_) return D3DERR_INVALIDCALL;
        if (slot[old] == 0xFFFFFFFFu) {
          slot[old] = static_cast<DWORD>(vertexOrigin.size());
          vertexOrigin.push_back(old);
        }
        newIndices[static_cast<std::size_t>(f) * 3 + k] = slot[old];
      }
    }
    // Without COMPACT, vertices that no face uses are kept, placed after the used ones in their
    // old order. With COMPACT they are left out and the count shrinks.
    if ((flags & D3DXMESHOPT_COMPACT) == 0) {
      std::vector<bool> used(vertices_, false);
      for (DWORD o : vertexOrigin) used[o] = true;
      for (DWORD v = 0; v < vertices_; ++v) {
        if (!used[v]) vertexOrigin.push_back(v);
      }
    }
  } else {
    for (DWORD f = 0; f < faces_; ++f) {
      for (int k = 0; k < 3; ++k) newIndices[f * 3 + k] = oldIndices[static_cast<std::size_t>(order[f]) * 3 + k];
    }
    vertexOrigin.resize(vertices_);
    for (DWORD v = 0; v < vertices_; ++v) vertexOrigin[v] = v;
  }
  const auto newVertexCount = static_cast<DWORD>(vertexOrigin.size());
  // Splitting can push a 16-bit mesh past 65536 vertices, where the new indices would no longer
  // fit. The test stands before the first write.
  if (!Is32() && newVertexCount > 0x10000) return D3DERR_INVALIDCALL;
  if (newVertexCount == 0) return D3DERR_INVALIDCALL;

  // Vertices.
  void* vertexData = nullptr;
  hr = vb_->Lock(0, 0, &vertexData, D3DLOCK_READONLY);
  if (FAILED(hr)) return hr;
  // A full copy is needed because the same buffer may be rewritten in a different order, which
  // would overwrite vertices not yet moved.
  std::vector<BYTE> oldVertices(static_cast<const BYTE*>(vertexData),
                                static_cast<const BYTE*>(vertexData) + static_cast<std::size_t>(vertices_) * stride_);
  vb_->Unlock();
  // A new buffer is made only when the vertex count changes; otherwise the existing one is reused
  // and pointers held by callers stay current.
  if (newVertexCount != vertices_) {
    CCoreRef<IDirect3DVertexBuffer9> vb;
    hr = device_->CreateVertexBuffer(newVertexCount * stride_, 0, fvf_, D3DPOOL_MANAGED, vb.Receive(),
                                     nullptr);
    if (FAILED(hr)) return hr;
    vb_ = std::move(vb);
    vertices_ = newVertexCount;
  }
  hr = vb_->Lock(0, 0, &vertexData, 0);
  if (FAILED(hr)) return hr;
  for (DWORD v = 0; v < newVertexCount; ++v) {
    std::memcpy(static_cast<BYTE*>(vertexData) + static_cast<std::size_t>(v) * stride_,
                oldVertices.data() + static_cast<std::size_t>(vertexOrigin[v]) * stride_, stride_);
  }
  vb_->Unlock();
  hr = ib_->Lock(0, 0, &indexData, 0);
  if (FAILED(hr)) return hr;
  for (std::size_t i = 0; i < newIndices.size(); ++i) SetIndexAt(indexData, Is32(), i, newIndices[i]);
  ib_->Unlock();
  attributes_ = newAttributes;

  if (adjacencyOut != nullptr && adjacencyIn != nullptr) {
    // The inverse of order, from old face to new. Adjacency needs both directions: order finds the
    // old row to read, and newFace renumbers the neighbour found in it. For order {1, 0, 2} the
    // inverse happens to be the same.
    std::vector<DWORD> newFace(faces_);
    for (DWORD f = 0; f < faces_; ++f) newFace[order[f]] = f;
    // Copied first so that the caller may pass one array as both input and output.
    std::vector<DWORD> in(adjacencyIn, adjacencyIn + static_cast<std::size_t>(faces_) * 3);
    for (DWORD f = 0; f < faces_; ++f) {
      for (int k = 0; k < 3; ++k) {
        const DWORD n = in[static_cast<std::size_t>(order[f]) * 3 + k];
        // Anything that is not a face number, such as the 0xFFFFFFFF for an open edge, comes out
        // as 0xFFFFFFFF.
        adjacencyOut[static_cast<std::size_t>(f) * 3 + k] = n < faces_ ? newFace[n] : 0xFFFFFFFFu;
      }
    }
  }
  if (faceRemap != nullptr) std::copy(order.begin(), order.end(), faceRemap);
  if (vertexRemap != nullptr && SUCCEEDED(D3DXCreateBuffer(newVertexCount * 4, vertexRemap))) {
    std::memcpy((*vertexRemap)->GetBufferPointer(), vertexOrigin.data(), newVertexCount * 4);
  }
  // Equal ids now lie next to each other, so each run of faces becomes one range. The vertex range
  // runs from the lowest to the highest index used: in the split example above, subset 1 uses
  // indices 3 to 5 and gets start 3 and count 3.
  if (sort) {
    table_.clear();
    for (DWORD f = 0; f < faces_;) {
      DWORD end = f;
      DWORD low = 0xFFFFFFFFu, high = 0;
      while (end < faces_ && attributes_[end] == attributes_[f]) {
        for (int k = 0; k < 3; ++k) {
          low = std::min(low, newIndices[end * 3 + k]);
          high = std::max(high, newIndices[end * 3 + k]);
        }
        ++end;
      }
      table_.push_back({attributes_[f], f, end - f, low, high - low + 1});
      f = end;
    }
  }
  return S_OK;
}

}  // namespace

const GUID IID_ID3DXBaseMesh = {0x8BA5FB08, 0x5195, 0x40E2, {0xAC, 0x58, 0x0D, 0x98, 0x9C, 0x3A, 0x01, 0x03}};
const GUID IID_ID3DXMesh = {0x8BA5FB08, 0x5195, 0x40E2, {0xAC, 0x58, 0x0D, 0x98, 0x9C, 0x3A, 0x01, 0x04}};

// Lays out elements in the fixed order of the format: position, normal, point size, two colours,
// then texture coordinates, packed without gaps in stream 0. Position, normal and one FLOAT2 set
// land at offsets 0, 12 and 24. On failure the array may hold a partial list with no end marker,
// so it must not be used.
HRESULT D3DXDeclaratorFromFVF(DWORD fvf, D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) {
  if (declaration == nullptr) return D3DERR_INVALIDCALL;
  unsigned n = 0;
  WORD offset = 0;
  auto add = [&](BYTE type, BYTE usage, BYTE index) {
    declaration[n++] = {0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index};
    offset = static_cast<WORD>(offset + DeclTypeSize(type));
  };
  const DWORD position = fvf & D3DFVF_POSITION_MASK;
  // Plain and pre-transformed positions are the two kinds accepted; any other position code is
  // refused, including none at all.
  if (position == D3DFVF_XYZ) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
  else if (position == D3DFVF_XYZRHW) add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0);
  else return D3DERR_INVALIDCALL;
  if ((fvf & D3DFVF_NORMAL) != 0) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
  if ((fvf & D3DFVF_PSIZE) != 0) add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
  if ((fvf & D3DFVF_DIFFUSE) != 0) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
  if ((fvf & D3DFVF_SPECULAR) != 0) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
  const DWORD texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  if (texCount > 8) return D3DERR_INVALIDCALL;
  for (DWORD i = 0; i < texCount; ++i) {
    // Indexed by the two-bit size code of each set, where 0 stands for two floats and 3 for one.
    // Its order must stay matched with kSizeBits in FvfFromElements.
    static const BYTE kTypes[] = {D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4, D3DDECLTYPE_FLOAT1};
    add(kTypes[(fvf >> (16 + 2 * i)) & 3], D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(i));
  }
  declaration[n] = D3DDECL_END();
  return S_OK;
}

HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          ID3DXMesh** mesh) {
  if (mesh == nullptr) return D3DERR_INVALIDCALL;
  *mesh = nullptr;
  D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
  if (FAILED(D3DXDeclaratorFromFVF(fvf, declaration))) return D3DERR_INVALIDCALL;
  // NewMesh sets this to null on failure, so the caller's pointer is null whenever the result is
  // an error.
  Mesh* made = nullptr;
  const HRESULT hr = NewMesh(numFaces, numVertices, options, fvf, declaration, device, &made);
  *mesh = made;
  return hr;
}

HRESULT D3DXGeneratePMesh(ID3DXMesh*, const DWORD*, const D3DXATTRIBUTEWEIGHTS*, const FLOAT*, DWORD, DWORD,
                          ID3DXPMesh** pmesh) {
  if (pmesh != nullptr) *pmesh = nullptr;
  return E_NOTIMPL;
}

// Tests the ray against every face and reports the nearest hit. A miss is not an error: it returns
// S_OK with hit false and leaves faceIndex, u, v and distance as they were. The work is done in
// the mesh's own space, so a world-space ray has to be brought there first.
HRESULT D3DXIntersect(ID3DXBaseMesh* mesh, const D3DXVECTOR3* rayPosition, const D3DXVECTOR3* rayDirection,
                      BOOL* hit, DWORD* faceIndex, FLOAT* u, FLOAT* v, FLOAT* distance, ID3DXBuffer** allHits,
                      DWORD* hitCount) {
  if (allHits != nullptr) *allHits = nullptr;
  if (mesh == nullptr || rayPosition == nullptr || rayDirection == nullptr || hit == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  *hit = FALSE;
  if (hitCount != nullptr) *hitCount = 0;
  const DWORD fvfPosition = mesh->GetFVF() & D3DFVF_POSITION_MASK;
  D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
  HRESULT hr = mesh->GetDeclaration(declaration);
  if (FAILED(hr)) return hr;
  int positionOffset = -1;
  for (const D3DVERTEXELEMENT9& e : Elements(declaration)) {
    // The position is read as three floats, so other types do not qualify here.
    if (e.Usage == D3DDECLUSAGE_POSITION && e.UsageIndex == 0 && e.Type == D3DDECLTYPE_FLOAT3) positionOffset = e.Offset;
  }
  // A mesh whose list shows no usable position is still accepted if its format says XYZ, since a
  // format puts the position first, at offset 0.
  if (positionOffset < 0 && fvfPosition != D3DFVF_XYZ) return D3DERR_INVALIDCALL;
  if (positionOffset < 0) positionOffset = 0;
  const DWORD stride = mesh->GetNumBytesPerVertex();
  const DWORD faces = mesh->GetNumFaces();
  const DWORD vertexCount = mesh->GetNumVertices();
  const bool is32 = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
  void* vertices = nullptr;
  void* indices = nullptr;
  if (FAILED(hr = mesh->LockVertexBuffer(D3DLOCK_READONLY, &vertices))) return hr;
  if (FAILED(hr = mesh->LockIndexBuffer(D3DLOCK_READONLY, &indices))) {
    // The vertex lock is already held at this point and has to be given back before leaving.
    mesh->UnlockVertexBuffer();
    return hr;
  }
  std::vector<D3DXINTERSECTINFO> hits;
  // Fetches the position of corner k of face f, or returns false when the index lies beyond the
  // vertices, in which case the face is skipped. The copy of 12 bytes avoids relying on the
  // alignment of the position within the vertex.
  auto corner = [&](DWORD f, int k, D3DXVECTOR3* p) {
    const DWORD i = IndexAt(indices, is32, static_cast<std::size_t>(f) * 3 + k);
    if (i >= vertexCount) return false;
    std::memcpy(p, static_cast<const BYTE*>(vertices) + static_cast<std::size_t>(i) * stride + positionOffset, 12);
    return true;
  };
  const D3DXVECTOR3& o = *rayPosition;
  const D3DXVECTOR3& d = *rayDirection;
  for (DWORD f = 0; f < faces; ++f) {
    D3DXVECTOR3 p0, p1, p2;
    if (!corner(f, 0, &p0) || !corner(f, 1, &p1) || !corner(f, 2, &p2)) continue;
    // Moller-Trumbore, both sides of the triangle.
    const D3DXVECTOR3 e1 = p1 - p0, e2 = p2 - p0;
    D3DXVECTOR3 pv;
    D3DXVec3Cross(&pv, &d, &e2);
    // The sign depends on which side the ray comes from, and both are accepted. Near zero, the ray
    // runs parallel to the triangle or the triangle has no area, and dividing would give
    // meaningless results.
    const float det = e1.x * pv.x + e1.y * pv.y + e1.z * pv.z;
    if (std::fabs(det) < 1e-12f) continue;
    const float inv = 1.0f / det;
    const D3DXVECTOR3 tv = o - p0;
    // Take corners (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25, 0.25, -1) along (0,0,1). Then
    // pv is (-1,0,0), det and inv are -1, bu is 0.25, bv is 0.25 and t is 1. The hit point is p0 +
    // bu × e1 + bv × e2.
    const float bu = (tv.x * pv.x + tv.y * pv.y + tv.z * pv.z) * inv;
    if (bu < 0 || bu > 1) continue;
    D3DXVECTOR3 qv;
    D3DXVec3Cross(&qv, &tv, &e1);
    const float bv = (d.x * qv.x + d.y * qv.y + d.z * qv.z) * inv;
    if (bv < 0 || bu + bv > 1) continue;
    // Measured in lengths of the direction vector, so it is a true distance only for a unit
    // direction; with one of length 2, t = 5 means 10 units. Negative values lie behind the start
    // of the ray.
    const float t = (e2.x * qv.x + e2.y * qv.y + e2.z * qv.z) * inv;
    if (t < 0) continue;
    hits.push_back({f, bu, bv, t});
  }
  mesh->UnlockIndexBuffer();
  mesh->UnlockVertexBuffer();
  if (hits.empty()) return S_OK;
  // Of several hits at the same distance the first is taken, which is the one with the lowest face
  // number.
  const auto nearest = std::min_element(hits.begin(), hits.end(),
                                        [](const D3DXINTERSECTINFO& a, const D3DXINTERSECTINFO& b) { return a.Dist < b.Dist; });
  *hit = TRUE;
  if (faceIndex != nullptr) *faceIndex = nearest->FaceIndex;
  if (u != nullptr) *u = nearest->U;
  if (v != nullptr) *v = nearest->V;
  if (distance != nullptr) *distance = nearest->Dist;
  if (hitCount != nullptr) *hitCount = static_cast<DWORD>(hits.size());
  // The full list is in face order, not sorted by distance.
  if (allHits != nullptr &&
      SUCCEEDED(D3DXCreateBuffer(static_cast<DWORD>(hits.size() * sizeof(D3DXINTERSECTINFO)), allHits))) {
    std::memcpy((*allHits)->GetBufferPointer(), hits.data(), hits.size() * sizeof(D3DXINTERSECTINFO));
  }
  return S_OK;
}

// Builds a sphere around the origin with its poles on the z axis. Points on the unit sphere serve
// as normals and, scaled by the radius, as positions. The mesh is handed over only once the
// optional adjacency has been made too.
HRESULT D3DXCreateSphere(IDirect3DDevice9* device, FLOAT radius, UINT slices, UINT stacks, ID3DXMesh** mesh,
                         ID3DXBuffer** adjacency) {
  if (adjacency != nullptr) *adjacency = nullptr;
  if (mesh == nullptr) return D3DERR_INVALIDCALL;
  *mesh = nullptr;
  // The upper limits also keep the counts within 32 bits: 4096 by 4096 gives 2 + 4095 × 4096 =
  // 16773122 vertices.
  if (device == nullptr || slices < 2 || stacks < 2 || radius < 0 || slices > 4096 || stacks > 4096) {
    return D3DERR_INVALIDCALL;
  }
  // Two poles and stacks - 1 rings of slices vertices.
  const DWORD ringCount = stacks - 1;
  const DWORD vertexCount = 2 + ringCount * slices;
  // Each cap has one triangle per slice and each band between rings has two. With 4 slices and 3
  // stacks that is 4 + 4 + 8 = 16, equal to 2 × 4 × 2, over 10 vertices.
  const DWORD faceCount = 2 * slices * ringCount;
  std::vector<D3DXVECTOR3> normals;
  normals.reserve(vertexCount);
  normals.emplace_back(0.0f, 0.0f, 1.0f);
  for (DWORD r = 1; r <= ringCount; ++r) {
    const float theta = D3DX_PI * static_cast<float>(r) / static_cast<float>(stacks);
    for (DWORD s = 0; s < slices; ++s) {
      const float phi = 2 * D3DX_PI * static_cast<float>(s) / static_cast<float>(slices);
      normals.emplace_back(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
    }
  }
  normals.emplace_back(0.0f, 0.0f, -1.0f);
  std::vector<DWORD> tris;
  tris.reserve(static_cast<std::size_t>(faceCount) * 3);
  // Rings count from 1 because vertex 0 is the +z pole. The remainder closes the ring: with 4
  // slices, ring(2, 4) is 1 + 4 + 0 = 5, the same vertex as ring(2, 0).
  auto ring = [&](DWORD r, DWORD s) { return 1 + (r - 1) * slices + s % slices; };
  const DWORD bottom = vertexCount - 1;
  for (DWORD s = 0; s < slices; ++s) tris.insert(tris.end(), {0, ring(1, s), ring(1, s + 1)});
  for (DWORD r = 1; r < ringCount; ++r) {
    for (DWORD s = 0; s < slices; ++s) {
      tris.insert(tris.end(), {ring(r, s), ring(r + 1, s), ring(r + 1, s + 1)});
      tris.insert(tris.end(), {ring(r, s), ring(r + 1, s + 1), ring(r, s + 1)});
    }
  }
  for (DWORD s = 0; s < slices; ++s) tris.insert(tris.end(), {bottom, ring(ringCount, s + 1), ring(ringCount, s)});
  // Front faces wind clockwise seen from outside.
  for (std::size_t t = 0; t < tris.size(); t += 3) {
    const D3DXVECTOR3 e1 = normals[tris[t + 1]] - normals[tris[t]];
    const D3DXVECTOR3 e2 = normals[tris[t + 2]] - normals[tris[t]];
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &e1, &e2);
    const D3DXVECTOR3 c = normals[tris[t]] + normals[tris[t + 1]] + normals[tris[t + 2]];
    if (n.x * c.x + n.y * c.y + n.z * c.z > 0) std::swap(tris[t + 1], tris[t + 2]);
  }
  // The index width follows the vertex count, since Allocate refuses more than 65536 vertices
  // without the 32-bit option.
  const DWORD options = vertexCount > 0x10000 ? D3DXMESH_MANAGED | D3DXMESH_32BIT : D3DXMESH_MANAGED;
  CCoreRef<ID3DXMesh> made;
  HRESULT hr =
      D3DXCreateMeshFVF(faceCount, vertexCount, options, D3DFVF_XYZ | D3DFVF_NORMAL, device, made.Receive());
  if (FAILED(hr)) return hr;
  hr = render9mesh::FillMesh(
      made.Get(), normals.size(),
      [&](DWORD i, float* v) {
        // The six floats follow the layout of the XYZ and NORMAL format chosen above, so a change
        // to that format must be matched here.
        v[0] = normals[i].x * radius;
        v[1] = normals[i].y * radius;
        v[2] = normals[i].z * radius;
        v[3] = normals[i].x;
        v[4] = normals[i].y;
        v[5] = normals[i].z;
      },
      tris, nullptr);
  if (FAILED(hr)) return hr;
  if (adjacency != nullptr) {
    std::vector<DWORD> pointReps(vertexCount);
    // Every vertex stands for itself, because the rings close on their own vertices and no two
    // share a place through a seam.
    for (DWORD i = 0; i < vertexCount; ++i) pointReps[i] = i;
    hr = render9mesh::AdjacencyBuffer(tris, pointReps, adjacency);
    if (FAILED(hr)) return hr;
  }
  *mesh = made.Detach();
  return S_OK;
}

namespace render9mesh {

// Writes vertices, indices and, when given, subset ids through the public lock methods, so it
// works on any mesh. The vertex count, triangles and attributes must fit the sizes the mesh was
// created with. Without attributes the ids already in the mesh stay.
HRESULT FillMesh(ID3DXMesh* mesh, std::size_t vertexCount, const std::function<void(DWORD, float*)>& write,
                 const std::vector<DWORD>& triangles, const std::vector<DWORD>* attributes) {
  const DWORD stride = mesh->GetNumBytesPerVertex();
  const bool is32 = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
  void* data = nullptr;
  HRESULT hr = mesh->LockVertexBuffer(0, &data);
  if (FAILED(hr)) return hr;
  std::vector<float> vertex(stride / 4);
  for (std::size_t i = 0; i < vertexCount; ++i) {
    // Cleared for each vertex, so the callback may skip fields and they become zero instead of
    // keeping the previous vertex's values.
    std::fill(vertex.begin(), vertex.end(), 0.0f);
    write(static_cast<DWORD>(i), vertex.data());
    std::memcpy(static_cast<BYTE*>(data) + i * stride, vertex.data(), vertex.size() * 4);
  }
  mesh->UnlockVertexBuffer();
  if (FAILED(hr = mesh->LockIndexBuffer(0, &data))) return hr;
  for (std::size_t i = 0; i < triangles.size(); ++i) SetIndexAt(data, is32, i, triangles[i]);
  mesh->UnlockIndexBuffer();
  if (attributes != nullptr) {
    DWORD* ids = nullptr;
    if (FAILED(hr = mesh->LockAttributeBuffer(0, &ids))) return hr;
    std::copy(attributes->begin(), attributes->end(), ids);
    mesh->UnlockAttributeBuffer();
  }
  return S_OK;
}

// Finds, for each side of each triangle, the face across it, or 0xFFFFFFFF when there is none.
// Side k runs from corner k to the next corner. pointReps maps each vertex to a representative of
// its place, so faces that meet there with separate vertices still count as neighbours; it needs
// an entry for every vertex used.
std::vector<DWORD> ComputeAdjacency(const std::vector<DWORD>& triangles, const std::vector<DWORD>& pointReps) {
  const std::size_t faces = triangles.size() / 3;
  std::vector<DWORD> adjacency(faces * 3, 0xFFFFFFFFu);
  // Each edge keyed by its two corners' places, low first.
  struct Edge {
    std::uint64_t key;
    DWORD face;
    int side;
  };
  std::vector<Edge> edges;
  edges.reserve(faces * 3);
  for (std::size_t f = 0; f < faces; ++f) {
    for (int k = 0; k < 3; ++k) {
      const DWORD a = pointReps[triangles[f * 3 + k]];
      const DWORD b = pointReps[triangles[f * 3 + (k + 1) % 3]];
      // Putting the lower number first gives both directions of an edge the same key. Edge 1-2 of
      // one face and 2-1 of its neighbour both become (1 << 32) | 2.
      const std::uint64_t key = (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
      edges.push_back({key, static_cast<DWORD>(f), k});
    }
  }
  // Sorting brings the sides that share an edge together, so neighbours are found without
  // comparing every pair of faces. Being stable, it keeps equal edges in face order, which makes
  // the pairing repeatable.
  std::stable_sort(edges.begin(), edges.end(), [](const Edge& x, const Edge& y) { return x.key < y.key; });
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const Edge& x = edges[i];
    const Edge& y = edges[i + 1];
    if (x.key != y.key || x.face == y.face) continue;
    // A side is paired at most once. If three faces share an edge, the first two become neighbours
    // and the third stays open. For triangles (0,1,2) and (2,1,3), side 1 of face 0 and side 0 of
    // face 1 are joined.
    if (adjacency[x.face * 3 + x.side] == 0xFFFFFFFFu && adjacency[y.face * 3 + y.side] == 0xFFFFFFFFu) {
      adjacency[x.face * 3 + x.side] = y.face;
      adjacency[y.face * 3 + y.side] = x.face;
    }
  }
  return adjacency;
}

// Packs the adjacency as three 32-bit entries per face into a new buffer, which the caller must
// release.
HRESULT AdjacencyBuffer(const std::vector<DWORD>& triangles, const std::vector<DWORD>& pointReps,
                        ID3DXBuffer** buffer) {
  const std::vector<DWORD> adjacency = ComputeAdjacency(triangles, pointReps);
  const HRESULT hr = D3DXCreateBuffer(static_cast<DWORD>(adjacency.size() * 4), buffer);
  if (FAILED(hr)) return hr;
  // With no triangles the buffer is empty and its pointer null, so the copy is left out.
  if (!adjacency.empty()) std::memcpy((*buffer)->GetBufferPointer(), adjacency.data(), adjacency.size() * 4);
  return S_OK;
}

}  // namespace render9mesh
