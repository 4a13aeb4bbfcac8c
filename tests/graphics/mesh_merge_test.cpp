// The mesh merger and the frame walks on small generated trees.
#include "graphics/mesh_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render9/null_device.h"
#include "scene3d/frame_hierarchy.h"

namespace {

// Builds small frame trees on a null device, merges their meshes into one vertex and one index
// buffer, and checks the batches, vertices and indices that come out. Mesh makes a strip, Frame
// takes it over with its textures, Tree links the frames under root_ and updates their matrices,
// and Merge writes its results into the fixture's members. Those members own what they point to. A
// test that builds a second tree has to destroy the first, and one that releases an output by hand
// has to null its pointer, or TearDown would release it again.
constexpr DWORD kFvf32 = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;  // 32-byte vertices

// The 56-byte layout of the library's mesh loader.
const D3DVERTEXELEMENT9 kDecl56[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                     {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                     {0, 24, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                     {0, 32, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
                                     {0, 44, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0},
                                     D3DDECL_END()};

// A mesh whose attribute table is replaced: a broken model file's.
struct TableOverride final : ID3DXMesh {
  // The wrapper takes over the caller's reference to this mesh and gives it back when its own
  // count reaches 0.
  ID3DXMesh* inner;
  // Handed out in place of the mesh's own table. The other calls go to inner, so the merger meets
  // real buffers and face counts beside ranges that do not fit them.
  std::vector<D3DXATTRIBUTERANGE> table;
  // Starts at 1 for the creator, whose reference Frame then takes over.
  ULONG refs = 1;
  TableOverride(ID3DXMesh* mesh, std::vector<D3DXATTRIBUTERANGE> t) : inner(mesh), table(std::move(t)) {}
  HRESULT QueryInterface(REFIID iid, void** out) override { return inner->QueryInterface(iid, out); }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override {
    if (--refs != 0) return refs;
    inner->Release();
    delete this;
    return 0;
  }
  HRESULT DrawSubset(DWORD a) override { return inner->DrawSubset(a); }
  DWORD GetNumFaces() override { return inner->GetNumFaces(); }
  DWORD GetNumVertices() override { return inner->GetNumVertices(); }
  DWORD GetFVF() override { return inner->GetFVF(); }
  HRESULT GetDeclaration(D3DVERTEXELEMENT9 d[MAX_FVF_DECL_SIZE]) override { return inner->GetDeclaration(d); }
  DWORD GetNumBytesPerVertex() override { return inner->GetNumBytesPerVertex(); }
  DWORD GetOptions() override { return inner->GetOptions(); }
  HRESULT GetDevice(IDirect3DDevice9** d) override { return inner->GetDevice(d); }
  HRESULT CloneMeshFVF(DWORD o, DWORD f, IDirect3DDevice9* d, ID3DXMesh** c) override {
    return inner->CloneMeshFVF(o, f, d, c);
  }
  HRESULT CloneMesh(DWORD o, const D3DVERTEXELEMENT9* e, IDirect3DDevice9* d, ID3DXMesh** c) override {
    return inner->CloneMesh(o, e, d, c);
  }
  HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** b) override { return inner->GetVertexBuffer(b); }
  HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** b) override { return inner->GetIndexBuffer(b); }
  HRESULT LockVertexBuffer(DWORD f, void** d) override { return inner->LockVertexBuffer(f, d); }
  HRESULT UnlockVertexBuffer() override { return inner->UnlockVertexBuffer(); }
  HRESULT LockIndexBuffer(DWORD f, void** d) override { return inner->LockIndexBuffer(f, d); }
  HRESULT UnlockIndexBuffer() override { return inner->UnlockIndexBuffer(); }
  // A null array asks for the count alone. With an array, the caller must have room for the whole
  // table.
  HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* t, DWORD* count) override {
    if (t != nullptr) std::copy(table.begin(), table.end(), t);
    *count = static_cast<DWORD>(table.size());
    return S_OK;
  }
  HRESULT LockAttributeBuffer(DWORD f, DWORD** d) override { return inner->LockAttributeBuffer(f, d); }
  HRESULT UnlockAttributeBuffer() override { return inner->UnlockAttributeBuffer(); }
  HRESULT OptimizeInplace(DWORD f, const DWORD* a, DWORD* o, DWORD* r, ID3DXBuffer** v) override {
    return inner->OptimizeInplace(f, a, o, r, v);
  }
};

class MeshMergeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(r9::CreateNullDevice(64, 64, &device_), S_OK); }
  // The tree goes first, as its mesh containers hold references to the textures, and the device
  // last, since everything else was created from it. root_ is null when a test has already
  // destroyed its tree.
  void TearDown() override {
    if (root_ != nullptr) static_cast<D3DXFRAME_EX*>(root_)->Destroy();
    for (IDirect3DTexture9* t : textures_) t->Release();
    ReleaseMerge();
    device_->Release();
  }

  // The pointer returned is borrowed: textures_ keeps the reference until TearDown. A frame that
  // uses the texture takes a reference of its own.
  IDirect3DTexture9* Texture() {
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), S_OK);
    textures_.push_back(t);
    return t;
  }

  // A strip of faces: face f uses vertices f, f + 1, f + 2 (at x = vertex
  // number, normal +x, tangent +y, binormal +z) and attribute attributes[f].
  ID3DXMesh* Mesh(const std::vector<DWORD>& attributes, DWORD vertices = 0, bool layout56 = false,
                  DWORD options = D3DXMESH_MANAGED) {
    const DWORD faces = static_cast<DWORD>(attributes.size());
    // A strip of n faces touches n + 2 vertices, so four attributes give six. A larger count adds
    // vertices that no face uses, which raises the vertex total cheaply.
    if (vertices == 0) vertices = faces + 2;
    ID3DXMesh* mesh = nullptr;
    EXPECT_EQ(D3DXCreateMeshFVF(faces, vertices, options, kFvf32, device_, &mesh), S_OK);
    if (layout56) {
      ID3DXMesh* wide = nullptr;
      // The strip is always created in the 32-byte layout; the clone converts it to the wider one.
      // The clone stands by itself, so the first mesh can be released at once.
      EXPECT_EQ(mesh->CloneMesh(options, kDecl56, device_, &wide), S_OK);
      mesh->Release();
      mesh = wide;
    }
    // Read from the mesh because it is 32 or 56, depending on the layout.
    const DWORD stride = mesh->GetNumBytesPerVertex();
    BYTE* v = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
    // Position lies at byte 0 and normal at 12 in both layouts. Tangent and binormal exist only in
    // the wide one, at 32 and 44 as kDecl56 gives them; in the narrow layout those offsets would
    // fall into the next vertex.
    for (DWORD i = 0; i < vertices; ++i) {
      const float pos[3] = {static_cast<float>(i), 0.0f, 0.0f}, normal[3] = {1, 0, 0};
      std::memcpy(v + i * stride, pos, 12);
      std::memcpy(v + i * stride + 12, normal, 12);
      if (layout56) {
        const float tangent[3] = {0, 1, 0}, binormal[3] = {0, 0, 1};
        std::memcpy(v + i * stride + 32, tangent, 12);
        std::memcpy(v + i * stride + 44, binormal, 12);
      }
    }
    mesh->UnlockVertexBuffer();
    void* idx = nullptr;
    mesh->LockIndexBuffer(0, &idx);
    for (DWORD f = 0; f < faces; ++f) {
      for (DWORD k = 0; k < 3; ++k) {
        // The remainder keeps the indices inside the mesh even when a caller asks for fewer
        // vertices than the strip needs.
        const DWORD value = (f + k) % vertices;
        // The element width has to match the option the mesh was created with, or the indices
        // would be written at the wrong places.
        if ((options & D3DXMESH_32BIT) != 0) {
          static_cast<std::uint32_t*>(idx)[f * 3 + k] = value;
        } else {
          static_cast<std::uint16_t*>(idx)[f * 3 + k] = static_cast<std::uint16_t>(value);
        }
      }
    }
    mesh->UnlockIndexBuffer();
    DWORD* attr = nullptr;
    mesh->LockAttributeBuffer(0, &attr);
    for (DWORD f = 0; f < faces; ++f) attr[f] = attributes[f];
    mesh->UnlockAttributeBuffer();
    // Sorting groups the faces by attribute and builds the attribute table, from which the merger
    // takes its ranges.
    EXPECT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr), S_OK);
    return mesh;
  }

  // A frame holding mesh with one texture per material (references taken).
  D3DXFRAME_EX* Frame(ID3DXMesh* mesh, std::vector<IDirect3DTexture9*> materials) {
    auto* frame = new D3DXFRAME_EX;
    // A null mesh gives a bare frame without a container, as the test of a tree without meshes
    // needs.
    if (mesh != nullptr) {
      auto* c = new D3DXMESHCONTAINER_EX;
      c->MeshData.Type = D3DXMESHTYPE_MESH;
      // No reference is added: the frame takes over the caller's. A mesh put into several frames
      // needs an AddRef for each.
      c->MeshData.pMesh = mesh;
      c->NumMaterials = static_cast<DWORD>(materials.size());
      // One entry more than there are materials, so that an empty list still gets an array. The
      // brackets at the end set the entries to null.
      c->ppTextures = new IDirect3DTexture9*[materials.size() + 1]();
      for (std::size_t i = 0; i < materials.size(); ++i) {
        c->ppTextures[i] = materials[i];
        // The container gives its texture references back when the tree is destroyed, while
        // textures_ keeps its own.
        if (materials[i] != nullptr) materials[i]->AddRef();
      }
      frame->pMeshContainer = c;
    }
    return frame;
  }

  // Frames become siblings under a root; the tree is updated.
  void Tree(std::vector<D3DXFRAME_EX*> frames) {
    auto* root = new D3DXFRAME_EX;
    // Needs at least one frame. The others hang from it as siblings, in the order of the list,
    // which is the order the merge follows.
    root->pFrameFirstChild = frames[0];
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) frames[i]->pFrameSibling = frames[i + 1];
    root_ = root;
    // Works out the combined matrices from the frames' own ones. A frame's TransformationMatrix
    // must therefore be set before Tree is called, or the merge would not see it.
    root->UpdateHierarchy(nullptr);
  }

  // The outputs of an earlier merge are given back first.
  void ReleaseMerge() {
    // Each pointer is tested and then nulled, so this may run before the first merge and twice in
    // a row. The counts keep their old values.
    if (vb_ != nullptr) vb_->Release();
    if (ib_ != nullptr) ib_->Release();
    if (decl_ != nullptr) decl_->Release();
    FreeMeshBatches(batches_);
    vb_ = nullptr;
    ib_ = nullptr;
    decl_ = nullptr;
    batches_ = nullptr;
  }

  HRESULT Merge(bool singleFrame = false, D3DXFRAME* separate = nullptr, const FrameList* flagged = nullptr) {
    // The merge overwrites the pointers in the members, so what they held before has to be
    // released first or it would be lost.
    ReleaseMerge();
    return MergeFrameMeshes(device_, root_, singleFrame, separate, flagged, &vb_, &ib_, &vertexCount_,
                            &faceCount_, &vertexSize_, &slots_, &batches_, &batchCount_, &decl_);
  }

  std::vector<std::uint32_t> Indices() {
    D3DINDEXBUFFER_DESC desc{};
    ib_->GetDesc(&desc);
    void* data = nullptr;
    ib_->Lock(0, 0, &data, 0);
    std::vector<std::uint32_t> out;
    const bool wide = desc.Format == D3DFMT_INDEX32;
    // The number of indices comes from the buffer's size in bytes and its format: 48 bytes of
    // 32-bit indices are 12. The buffer must exist, so this is not for a merge that created
    // nothing.
    for (UINT i = 0; i < desc.Size / (wide ? 4u : 2u); ++i)
      out.push_back(wide ? static_cast<std::uint32_t*>(data)[i] : static_cast<std::uint16_t*>(data)[i]);
    ib_->Unlock();
    return out;
  }

  r9::NullDevice* device_ = nullptr;
  // Owned by the fixture. A test that destroys the tree itself sets this to null, so that TearDown
  // leaves it alone.
  D3DXFRAME* root_ = nullptr;
  std::vector<IDirect3DTexture9*> textures_;
  // These three and batches_ are owned results of the last merge.
  IDirect3DVertexBuffer9* vb_ = nullptr;
  IDirect3DIndexBuffer9* ib_ = nullptr;
  IDirect3DVertexDeclaration9* decl_ = nullptr;
  DWORD vertexCount_ = 0, faceCount_ = 0, vertexSize_ = 0, slots_ = 0, batchCount_ = 0;
  MeshBatch* batches_ = nullptr;
};

TEST_F(MeshMergeTest, BatchesFollowSlotsTexturesAndTheSeparateFrame) {
  IDirect3DTexture9* a = Texture();
  IDirect3DTexture9* b = Texture();
  struct Case {
    const char* name;
    int textureOfSecondFrame;            // 0: a, 1: b
    int separate;                        // index of the separate frame, or -1
    std::vector<DWORD> slot0FaceCounts;  // batches of slot 0, in order
    int separateZeroFaces;               // faces of the batch with separate 0 (-1: none expected)
  };
  const Case cases[] = {
      // One texture on attribute 0: one batch over every face, one more for slot 1.
      {"one texture", 0, -1, {5}, -1},
      // Two textures on the same slot: two adjacent batches.
      {"two textures", 1, -1, {3, 2}, -1},
      // The separate frame (the second, 2 faces on slot 0) is a batch of its own.
      {"separate frame", 0, 1, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // On slot 0 the first frame has three faces and the second two. With a shared texture they
    // join into one batch of 3 + 2 = 5; with different ones they stay 3 and 2. The first frame's
    // last face is the only one on slot 1.
    std::vector<D3DXFRAME_EX*> frames = {Frame(Mesh({0, 0, 0, 1}), {a, a}),
                                         Frame(Mesh({0, 0}), {c.textureOfSecondFrame == 0 ? a : b})};
    // A third frame with the same texture puts the separate one between two that could otherwise
    // join with it. The merge must still keep its two faces apart.
    if (c.separate >= 0) frames.push_back(Frame(Mesh({0}), {a}));
    Tree(frames);
    ASSERT_EQ(Merge(false, c.separate >= 0 ? frames[static_cast<std::size_t>(c.separate)] : nullptr), S_OK);
    EXPECT_EQ(slots_, 2u);
    std::vector<DWORD> slot0;
    DWORD slot1 = 0, nextFace = 0;
    for (DWORD i = 0; i < batchCount_; ++i) {
      const MeshBatch& m = batches_[i];
      if (m.attribute == 0) {
        slot0.push_back(m.faceCount);
        // Adjacent in the index buffer.
        if (slot0.size() > 1) {
          // A batch has to begin where the one before it in the same slot ended: after a batch of
          // 3 faces from face 0, the next starts at 3.
          EXPECT_EQ(m.firstFace, nextFace);
        }
        nextFace = m.firstFace + m.faceCount;
      }
      if (m.attribute == 1) slot1 += m.faceCount;
    }
    EXPECT_EQ(slot1, 1u);
    if (c.separate < 0) {
      // Frames are merged in the tree's order.
      EXPECT_EQ(slot0, c.slot0FaceCounts);
      // Without a separate frame every batch carries 0. The value singles out a batch only when
      // such a frame was given.
      for (DWORD i = 0; i < batchCount_; ++i) EXPECT_EQ(batches_[i].separate, 0);
    } else {
      // The separate frame's faces stand alone and only its batch carries 0.
      int zero = 0;
      for (DWORD i = 0; i < batchCount_; ++i) {
        if (batches_[i].attribute != 0) continue;
        if (batches_[i].separate == 0) {
          ++zero;
          EXPECT_EQ(static_cast<int>(batches_[i].faceCount), c.separateZeroFaces);
        }
      }
      EXPECT_EQ(zero, 1);
    }
    // The next case builds a new tree and overwrites root_, so the results and the tree of this
    // one are given up here and the pointers nulled for TearDown.
    FreeMeshBatches(batches_);
    batches_ = nullptr;
    vb_->Release();
    ib_->Release();
    decl_->Release();
    vb_ = nullptr;
    ib_ = nullptr;
    decl_ = nullptr;
    static_cast<D3DXFRAME_EX*>(root_)->Destroy();
    root_ = nullptr;
  }
}

TEST_F(MeshMergeTest, FramesMergeInTheTreesOrderWhereverTheyLie) {
  // The tree's order decides how a slot's runs fall into batches. Allocated
  // either way round, the tree {textured, untextured} merges the same.
  IDirect3DTexture9* a = Texture();
  // Only the order of allocation changes between the two rounds, and with it, possibly, the order
  // of the frames' addresses. An order taken from addresses could then give different batches.
  for (bool untexturedFirst : {false, true}) {
    SCOPED_TRACE(untexturedFirst ? "untextured frame allocated first" : "textured frame allocated first");
    D3DXFRAME_EX* untextured = untexturedFirst ? Frame(Mesh({0}), {nullptr}) : nullptr;
    D3DXFRAME_EX* textured = Frame(Mesh({0, 0}), {a});
    if (untextured == nullptr) untextured = Frame(Mesh({0}), {nullptr});
    // The textured frame comes first in both rounds, so its two faces are 0 and 1 and the
    // untextured face is 2.
    Tree({textured, untextured});
    ASSERT_EQ(Merge(), S_OK);
    ASSERT_EQ(batchCount_, 2u);
    EXPECT_EQ(batches_[0].texture, a);
    EXPECT_EQ(batches_[0].firstFace, 0u);
    EXPECT_EQ(batches_[0].faceCount, 2u);
    EXPECT_EQ(batches_[1].texture, nullptr);
    EXPECT_EQ(batches_[1].firstFace, 2u);
    EXPECT_EQ(batches_[1].faceCount, 1u);
    ReleaseMerge();
    static_cast<D3DXFRAME_EX*>(root_)->Destroy();
    root_ = nullptr;
  }
}

TEST_F(MeshMergeTest, FlaggedFramesAndSingleFrame) {
  IDirect3DTexture9* a = Texture();
  D3DXFRAME_EX* first = Frame(Mesh({0, 0}), {a});
  D3DXFRAME_EX* second = Frame(Mesh({0, 0, 0}), {a});
  Tree({first, second});
  const FrameList flagged = {second};
  ASSERT_EQ(Merge(false, nullptr, &flagged), S_OK);
  ASSERT_EQ(batchCount_, 2u);
  // Both frames share slot and texture and would make one batch of five; the flag keeps them
  // apart. The second frame is known by its three faces.
  for (DWORD i = 0; i < batchCount_; ++i) EXPECT_EQ(batches_[i].flagged, batches_[i].faceCount == 3 ? 1 : 0);
  // Two faces use four vertices and three use five: 4 + 5 = 9.
  EXPECT_EQ(vertexCount_, 9u);
  // The declaration is not released here because the next Merge gives it back through
  // ReleaseMerge.
  vb_->Release();
  ib_->Release();
  vb_ = nullptr;
  ib_ = nullptr;
  FreeMeshBatches(batches_);
  batches_ = nullptr;

  // Only the first mesh frame of the tree.
  ASSERT_EQ(Merge(true), S_OK);
  // The counts are those of the first frame alone: two faces on four vertices.
  EXPECT_EQ(vertexCount_, 4u);
  EXPECT_EQ(faceCount_, 2u);
}

TEST_F(MeshMergeTest, VerticesAreMovedAndDirectionsOnlyTurnedInEitherLayout) {
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "56-byte layout" : "32-byte layout");
    D3DXFRAME_EX* frame = Frame(Mesh({0}, 3, wide), {nullptr});
    // Scaled by 2, turned a quarter about y, moved to (100, 0, 0).
    D3DXMATRIX s, r, t;
    D3DXMatrixScaling(&s, 2, 2, 2);
    D3DXMatrixRotationY(&r, D3DX_PI / 2);
    D3DXMatrixTranslation(&t, 100, 0, 0);
    // Vectors are multiplied from the left, so the scaling acts first and the move last. Set
    // before Tree, which turns it into the combined matrix.
    frame->TransformationMatrix = s * r * t;
    Tree({frame});
    ASSERT_EQ(Merge(), S_OK);
    ASSERT_EQ(vertexSize_, wide ? 56u : 32u);
    const BYTE* v = nullptr;
    vb_->Lock(0, 0, reinterpret_cast<void**>(const_cast<BYTE**>(&v)), 0);
    for (DWORD i = 0; i < 3; ++i) {
      float p[3], n[3], tangent[3], binormal[3];
      std::memcpy(p, v + i * vertexSize_, 12);
      std::memcpy(n, v + i * vertexSize_ + 12, 12);
      // (i, 0, 0) scaled, turned onto −z, moved.
      EXPECT_NEAR(p[0], 100.0f, 1e-4);
      // Vertex 2 starts at (2, 0, 0), is scaled to (4, 0, 0), turned to (0, 0, -4) and moved to
      // (100, 0, -4).
      EXPECT_NEAR(p[2], -2.0f * static_cast<float>(i), 1e-4);
      EXPECT_NEAR(n[0], 0.0f, 1e-5);
      // The length is 1 and not 2, and x is 0 and not 100: normals take the turn but neither the
      // scaling nor the move.
      EXPECT_NEAR(n[2], -1.0f, 1e-5);
      if (wide) {
        std::memcpy(tangent, v + i * vertexSize_ + 32, 12);
        std::memcpy(binormal, v + i * vertexSize_ + 44, 12);
        // The tangent lies along the axis of the turn and keeps its direction. The binormal turns
        // from +z to +x, and both stay at length 1.
        EXPECT_NEAR(tangent[1], 1.0f, 1e-5);
        EXPECT_NEAR(binormal[0], 1.0f, 1e-5);
        EXPECT_NEAR(binormal[2], 0.0f, 1e-5);
      } else {
        // The texture coordinates of the 32-byte layout are not directions.
        float uv[2];
        std::memcpy(uv, v + i * vertexSize_ + 24, 8);
        EXPECT_EQ(uv[0], 0.0f);
      }
    }
    vb_->Unlock();
    vb_->Release();
    ib_->Release();
    vb_ = nullptr;
    ib_ = nullptr;
    FreeMeshBatches(batches_);
    batches_ = nullptr;
    // Tested for null, unlike the buffers, so this clean-up does not depend on the merge having
    // made a declaration for both layouts.
    if (decl_ != nullptr) decl_->Release();
    decl_ = nullptr;
    static_cast<D3DXFRAME_EX*>(root_)->Destroy();
    root_ = nullptr;
  }
}

TEST_F(MeshMergeTest, IndicesWidenPast65535VerticesOrForA32BitSource) {
  IDirect3DTexture9* a = Texture();
  // Two 16-bit meshes of 35000 vertices: the second's indices pass 65535.
  Tree({Frame(Mesh({0, 0}, 35000), {a}), Frame(Mesh({0, 0}, 35000), {a})});
  ASSERT_EQ(Merge(), S_OK);
  // 2 * 35000 = 70000 vertices, more than 16 bits can number. The highest index in use is only
  // 35003, so the width follows the number of vertices and not the indices that occur.
  EXPECT_EQ(vertexCount_, 70000u);
  D3DINDEXBUFFER_DESC desc{};
  ib_->GetDesc(&desc);
  EXPECT_EQ(desc.Format, D3DFMT_INDEX32);
  std::vector<std::uint32_t> indices = Indices();
  ASSERT_EQ(indices.size(), 12u);
  // The second mesh's indices are its own raised by 35000, the number of vertices merged before
  // it.
  EXPECT_EQ(indices,
            (std::vector<std::uint32_t>{0, 1, 2, 1, 2, 3, 35000, 35001, 35002, 35001, 35002, 35003}));
  // The tree and both buffers make way for the second part of the test. The declaration is left to
  // the next Merge.
  vb_->Release();
  ib_->Release();
  vb_ = nullptr;
  ib_ = nullptr;
  static_cast<D3DXFRAME_EX*>(root_)->Destroy();
  root_ = nullptr;

  // A small mesh with 32-bit indices keeps them 32-bit.
  Tree({Frame(Mesh({0, 0}, 0, false, D3DXMESH_MANAGED | D3DXMESH_32BIT), {a})});
  ASSERT_EQ(Merge(), S_OK);
  ib_->GetDesc(&desc);
  EXPECT_EQ(desc.Format, D3DFMT_INDEX32);
  // Six vertices or fewer would fit into 16 bits, so here the source mesh alone decides the width.
  EXPECT_EQ(Indices(), (std::vector<std::uint32_t>{0, 1, 2, 1, 2, 3}));
}

TEST_F(MeshMergeTest, ALongSiblingChainIsWalkedWithoutRecursion) {
  // Long enough that a walk calling itself once per sibling would risk running out of stack.
  constexpr int kFrames = 100000;
  auto* root = new D3DXFRAME_EX;
  D3DXFRAME_EX* last = nullptr;
  ID3DXMesh* mesh = Mesh({0, 0, 0});
  for (int i = 0; i < kFrames; ++i) {
    D3DXFRAME_EX* frame = nullptr;
    if (i % 1000 == 0) {
      // Every thousandth frame shares this one mesh, and each of them takes over a reference. The
      // one from its creation is released after the loop.
      mesh->AddRef();
      frame = Frame(mesh, {});
    } else {
      frame = new D3DXFRAME_EX;
    }
    if (last == nullptr) {
      root->pFrameFirstChild = frame;
    } else {
      // Appending at the tail keeps the chain in the order of creation without walking it for each
      // frame.
      last->pFrameSibling = frame;
    }
    last = frame;
  }
  mesh->Release();
  // Set by hand because the chain was linked here and not by Tree. No matrices are updated, as the
  // walks below need only the links; TearDown destroys the frames.
  root_ = root;
  // 100000 / 1000 = 100 frames hold the mesh, at three faces each: 300. A shared mesh counts once
  // for each frame.
  EXPECT_EQ(CountFaces(root_), 3u * (kFrames / 1000));
  FrameList all, leaves, meshes;
  CollectAllFrames(root_, all);
  CollectLeafFrames(root_, leaves, false);
  CollectMeshFrames(root_, meshes);
  // The root is counted here but is no leaf, as it has children. That is the difference of one
  // between the two sizes.
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kFrames) + 1);
  EXPECT_EQ(leaves.size(), static_cast<std::size_t>(kFrames));
  EXPECT_EQ(meshes.size(), static_cast<std::size_t>(kFrames / 1000));
  // Order: the frame, its children, then its siblings.
  EXPECT_EQ(all[0], root_);
  EXPECT_EQ(all[1], root_->pFrameFirstChild);
  // A special frame ends its chain.
  static_cast<D3DXFRAME_EX*>(root_->pFrameFirstChild->pFrameSibling)->Special = true;
  // Emptied so that the count below is that of the second walk alone.
  leaves.clear();
  CollectLeafFrames(root_, leaves, true);
  // The second sibling is special, so the walk stops there and only the first is left of 100000.
  // The last argument turns this rule on.
  EXPECT_EQ(leaves.size(), 1u);
}

TEST_F(MeshMergeTest, AttributeRangesOutsideTheirMeshAreLeftOut) {
  IDirect3DTexture9* a = Texture();
  // Four faces; the second range claims faces past the end, the third
  // vertices past the end.
  ID3DXMesh* mesh =
      new TableOverride(Mesh({0, 0, 1, 1}), {{0, 0, 2, 0, 4}, {1, 2, 9, 0, 6}, {2, 0, 1, 5, 9}});
  // Three materials give every range a texture, so a range cannot be left out for lack of one.
  // Four faces have six vertices: the second range ends at face 2 + 9 = 11 and the third at vertex
  // 5 + 9 = 14.
  Tree({Frame(mesh, {a, a, a})});
  ASSERT_EQ(Merge(), S_OK);
  ASSERT_EQ(batchCount_, 1u);
  EXPECT_EQ(batches_[0].attribute, 0);
  EXPECT_EQ(batches_[0].faceCount, 2u);
  EXPECT_EQ(Indices().size(), 12u);  // room for every face; the rest stays 0
}

TEST_F(MeshMergeTest, ATreeWithoutMeshesCreatesNothing) {
  Tree({Frame(nullptr, {})});
  // A tree with nothing to merge is a success and not an error, so a caller has to look at the
  // buffers or the counts before drawing.
  ASSERT_EQ(Merge(), S_OK);
  EXPECT_EQ(vb_, nullptr);
  EXPECT_EQ(ib_, nullptr);
  EXPECT_EQ(batchCount_, 0u);
  EXPECT_EQ(vertexCount_, 0u);
}

}  // namespace

// A slot's run without a texture is drawn wherever its frame lies: before a
// textured run of the same slot (a hull's untextured trim in front of a
// textured component), between two, or last. Every face of the slot is in
// exactly one batch, in the tree's order, and the untextured batch carries
// no texture.
TEST_F(MeshMergeTest, AnUntexturedRunIsABatchWhereverItLies) {
  IDirect3DTexture9* a = Texture();
  IDirect3DTexture9* b = Texture();
  struct Case {
    const char* name;
    std::vector<IDirect3DTexture9*> textures;  // one frame each, 1, 2, 3... faces
  };
  const Case cases[] = {
      {"untextured, then textured", {nullptr, a}},
      {"textured, untextured, textured", {a, nullptr, b}},
      {"textured, then untextured", {a, nullptr}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<D3DXFRAME_EX*> frames;
    // Frame i gets i + 1 faces, so a batch's face count tells which frame it came from.
    for (std::size_t i = 0; i < c.textures.size(); ++i)
      frames.push_back(Frame(Mesh(std::vector<DWORD>(i + 1, 0)), {c.textures[i]}));
    Tree(frames);
    ASSERT_EQ(Merge(), S_OK);
    // Neighbouring runs never share a texture in these cases, so each frame must give a batch of
    // its own.
    ASSERT_EQ(batchCount_, c.textures.size());
    DWORD nextFace = 0;
    for (DWORD i = 0; i < batchCount_; ++i) {
      EXPECT_EQ(batches_[i].texture, c.textures[i]);
      // With three frames the batches start at faces 0, 1 and 3, leaving no gap and no overlap.
      EXPECT_EQ(batches_[i].firstFace, nextFace);
      EXPECT_EQ(batches_[i].faceCount, i + 1);
      nextFace += batches_[i].faceCount;
    }
    // The batches end where the merged faces end, 1 + 2 + 3 = 6 in the longest case, so the
    // untextured faces are not lost.
    EXPECT_EQ(nextFace, faceCount_);
    ReleaseMerge();
    static_cast<D3DXFRAME_EX*>(root_)->Destroy();
    root_ = nullptr;
  }
}
