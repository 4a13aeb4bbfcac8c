#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "render9/d3dx9mesh.h"
#include "render9/null_device.h"
#include "scene3d/bound_box.h"
#include "support/test_support.h"

namespace {

D3DXVECTOR3 V(float x, float y, float z) { return {x, y, z}; }

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

CBoundBox Box(D3DXVECTOR3 lo, D3DXVECTOR3 hi) {
  CBoundBox b;
  b.Set(lo, hi);
  return b;
}

TEST(BoundBox, EmptyFlagAndUnion) {
  CBoundBox box;
  EXPECT_TRUE(box.IsEmpty());
  box.Union(V(1, 2, 3));
  EXPECT_FALSE(box.IsEmpty());
  EXPECT_EQ(box.Lo(), V(1, 2, 3));
  EXPECT_EQ(box.Hi(), V(1, 2, 3));

  // An empty box adds nothing, also to an empty box.
  CBoundBox empty;
  box.Union(empty);
  EXPECT_EQ(box.Hi(), V(1, 2, 3));
  CBoundBox alsoEmpty;
  alsoEmpty.Union(empty);
  EXPECT_TRUE(alsoEmpty.IsEmpty());

  box.Union(Box(V(-1, 5, 0), V(0, 6, 4)));
  EXPECT_EQ(box.Lo(), V(-1, 2, 0));
  EXPECT_EQ(box.Hi(), V(1, 6, 4));
  box.Union(box);  // with itself: unchanged
  EXPECT_EQ(box.Lo(), V(-1, 2, 0));

  // Offset clears the flag even on an empty box.
  box.SetEmpty();
  box.Offset(V(1, 1, 1));
  EXPECT_FALSE(box.IsEmpty());
  EXPECT_EQ(box.Lo(), V(0, 3, 1));
}

TEST(BoundBox, MembersTable) {
  const CBoundBox b = Box(V(0, 0, 0), V(2, 4, 6));
  EXPECT_EQ(b.Mid(), V(1, 2, 3));
  // Range of each axis, and of axes outside 0..2 (answered 0).
  const struct {
    int axis;
    float range;
  } ranges[] = {{0, 2}, {1, 4}, {2, 6}, {-1, 0}, {3, 0}};
  for (const auto& r : ranges) EXPECT_EQ(b.Range(r.axis), r.range) << r.axis;

  D3DXVECTOR3 c[8];
  b.GetCornerPoints(c);
  const D3DXVECTOR3 corners[8] = {V(0, 0, 0), V(2, 0, 0), V(2, 4, 0), V(0, 4, 0),
                                  V(0, 0, 6), V(2, 0, 6), V(2, 4, 6), V(0, 4, 6)};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(c[i], corners[i]) << i;
  D3DXVECTOR3 e[6];
  b.GetAxisEndpoints(e);
  const D3DXVECTOR3 ends[6] = {V(2, 2, 3), V(0, 2, 3), V(1, 4, 3), V(1, 0, 3), V(1, 2, 6), V(1, 2, 0)};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(e[i], ends[i]) << i;

  CBoundBox s = b;
  s.Scale(V(2, 1, -1));
  EXPECT_EQ(s.Lo(), V(-1, 0, 6));  // a negative factor leaves low above high
  EXPECT_EQ(s.Hi(), V(3, 4, 0));
}

TEST(BoundBox, TransformBy) {
  CBoundBox b = Box(V(0, 0, 0), V(2, 1, 0));
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  b.TransformBy(&m);
  EXPECT_EQ(b.Lo(), V(0, 0, 0));
  EXPECT_EQ(b.Hi(), V(2, 1, 0));
  D3DXMatrixRotationZ(&m, D3DX_PI / 2);
  b.TransformBy(&m);
  ExpectNear(b.Lo(), V(-1, 0, 0));
  ExpectNear(b.Hi(), V(0, 2, 0));
  b.TransformBy(nullptr);
  ExpectNear(b.Hi(), V(0, 2, 0));
}

// The box around the eight corners each put through D3DXVec3TransformCoord,
// bit for bit: the walk's cheaper sums for an affine matrix must not move a
// culling edge. Projective matrices and boxes reaching infinity take the
// plain path and must give it too.
TEST(BoundBox, TransformByMatchesTheCornersTransformedOneByOne) {
  const float inf = std::numeric_limits<float>::infinity();
  D3DXMATRIX turned, scaled, moved, perspective, skewed;
  D3DXMatrixRotationYawPitchRoll(&turned, 0.3f, -1.1f, 2.7f);
  D3DXMatrixScaling(&scaled, 0.1f, 3.3f, -7.0f);
  D3DXMatrixTranslation(&moved, 1234.567f, -0.001f, 98765.4f);
  D3DXMatrixPerspectiveFovLH(&perspective, 0.7f, 1.3f, 0.5f, 5000.0f);
  skewed = turned * scaled * moved;
  skewed._21 += 0.37f;
  struct Case {
    const char* name;
    D3DXMATRIX matrix;
    D3DXVECTOR3 low, high;
  };
  const Case cases[] = {
      {"turned, scaled, moved", turned * scaled * moved, V(-1.3f, 0.2f, -7.9f), V(2.1f, 4.4f, 0.3f)},
      {"skewed", skewed, V(-100.0f, -0.5f, 3.0f), V(0.25f, 0.5f, 3.0f)},
      {"negative zero corners", moved, V(-0.0f, -0.0f, -0.0f), V(0.0f, 0.0f, 0.0f)},
      {"projective", turned * moved * perspective, V(-3, -2, 10), V(3, 2, 40)},
      {"infinite side", turned, V(-inf, 0, 0), V(1, 1, 1)},
  };
  for (const Case& c : cases) {
    D3DXVECTOR3 corners[8];
    CBoundBox expected = Box(c.low, c.high);
    expected.GetCornerPoints(corners);
    expected.SetEmpty();
    for (D3DXVECTOR3& corner : corners) {
      D3DXVec3TransformCoord(&corner, &corner, &c.matrix);
      expected.Union(corner);
    }
    CBoundBox box = Box(c.low, c.high);
    box.TransformBy(&c.matrix);
    EXPECT_EQ(std::memcmp(&box.Lo(), &expected.Lo(), sizeof(D3DXVECTOR3)), 0) << c.name;
    EXPECT_EQ(std::memcmp(&box.Hi(), &expected.Hi(), sizeof(D3DXVECTOR3)), 0) << c.name;
    EXPECT_FALSE(box.IsEmpty()) << c.name;
  }
}

TEST(BoundBox, FreeFunctionsInThePlane) {
  const CBoundBox outer = Box(V(0, 0, 0), V(10, 10, 1));
  const CBoundBox inner = Box(V(2, 2, 0), V(4, 4, 1));
  const struct {
    D3DXVECTOR3 point;
    bool inside;
  } points[] = {{V(0, 5, 99), true}, {V(10, 10, -5), true}, {V(10.01f, 5, 0), false}, {V(5, -0.01f, 0), false}};
  for (const auto& p : points) EXPECT_EQ(ContainsXY(p.point, outer), p.inside);
  EXPECT_TRUE(ContainsXY(inner, outer));
  EXPECT_FALSE(ContainsXY(outer, inner));

  // Only a's corners are tried: a box wholly inside a does not intersect it.
  EXPECT_FALSE(IntersectsXY(outer, inner));
  EXPECT_TRUE(IntersectsXY(inner, outer));

  EXPECT_EQ(ClosestPointInBox(V(-1, 5, 7), outer), V(0, 5, 1));
  EXPECT_EQ(ClosestPointInBoxXY(V(-1, 5, 7), outer), V(0, 5, 7));

  D3DXVECTOR3 offset(9, 9, 9);
  EXPECT_TRUE(CalcOffsetToFitXY(inner, outer, &offset));
  EXPECT_EQ(offset, V(0, 0, 0));
  EXPECT_TRUE(CalcOffsetToFitXY(Box(V(-3, 8, 0), V(1, 12, 0)), outer, &offset));
  EXPECT_EQ(offset, V(3, -2, 0));
  // Wider than the frame: both adjustments apply.
  EXPECT_TRUE(CalcOffsetToFitXY(Box(V(-1, 0, 0), V(12, 1, 0)), outer, &offset));
  EXPECT_EQ(offset, V(-1, 0, 0));
}

// A real mesh of 20-byte vertices (position and two texture coordinates)
// on a NullDevice, for the mesh boxes. The wrapper can fail the buffer get
// and stand for a mesh without vertices; every other call goes to the mesh.
class TestMesh final : public ID3DXBaseMesh {
 public:
  TestMesh(r9::NullDevice* device, const std::vector<D3DXVECTOR3>& positions) : count_(DWORD(positions.size())) {
    const DWORD made = positions.empty() ? 1 : count_;
    EXPECT_EQ(D3DXCreateMeshFVF(1, made, D3DXMESH_MANAGED, D3DFVF_XYZ | D3DFVF_TEX1, device, &mesh_), S_OK);
    mesh_->GetVertexBuffer(&buffer_);
    buffer_->Release();  // the mesh keeps it alive
    void* data = nullptr;
    EXPECT_EQ(mesh_->LockVertexBuffer(0, &data), S_OK);
    std::memset(data, 0x7f, made * kStride);  // texture coordinates: huge, never part of a box
    for (size_t i = 0; i < positions.size(); ++i)
      std::memcpy(static_cast<unsigned char*>(data) + i * kStride, &positions[i], sizeof(D3DXVECTOR3));
    mesh_->UnlockVertexBuffer();
  }
  ~TestMesh() { mesh_->Release(); }

  HRESULT QueryInterface(REFIID riid, void** object) override { return mesh_->QueryInterface(riid, object); }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT DrawSubset(DWORD id) override { return mesh_->DrawSubset(id); }
  DWORD GetNumFaces() override { return mesh_->GetNumFaces(); }
  DWORD GetNumVertices() override { return count_; }
  DWORD GetFVF() override { return mesh_->GetFVF(); }
  HRESULT GetDeclaration(D3DVERTEXELEMENT9 d[MAX_FVF_DECL_SIZE]) override { return mesh_->GetDeclaration(d); }
  DWORD GetNumBytesPerVertex() override { return mesh_->GetNumBytesPerVertex(); }
  DWORD GetOptions() override { return mesh_->GetOptions(); }
  HRESULT GetDevice(IDirect3DDevice9** device) override { return mesh_->GetDevice(device); }
  HRESULT CloneMeshFVF(DWORD o, DWORD f, IDirect3DDevice9* d, ID3DXMesh** c) override {
    return mesh_->CloneMeshFVF(o, f, d, c);
  }
  HRESULT CloneMesh(DWORD o, const D3DVERTEXELEMENT9* e, IDirect3DDevice9* d, ID3DXMesh** c) override {
    return mesh_->CloneMesh(o, e, d, c);
  }
  HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** buffer) override {
    if (failGet_ != S_OK) return failGet_;
    return mesh_->GetVertexBuffer(buffer);
  }
  HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** buffer) override { return mesh_->GetIndexBuffer(buffer); }
  HRESULT LockVertexBuffer(DWORD flags, void** data) override { return mesh_->LockVertexBuffer(flags, data); }
  HRESULT UnlockVertexBuffer() override { return mesh_->UnlockVertexBuffer(); }
  HRESULT LockIndexBuffer(DWORD flags, void** data) override { return mesh_->LockIndexBuffer(flags, data); }
  HRESULT UnlockIndexBuffer() override { return mesh_->UnlockIndexBuffer(); }
  HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* t, DWORD* n) override { return mesh_->GetAttributeTable(t, n); }

  // The buffer's references besides the mesh's own.
  ULONG ExtraReferences() {
    buffer_->AddRef();
    return buffer_->Release() - 1;
  }
  IDirect3DVertexBuffer9* Buffer() { return buffer_; }
  void FailGet(HRESULT hr) { failGet_ = hr; }

  static constexpr DWORD kStride = 20;

 private:
  ID3DXMesh* mesh_ = nullptr;
  IDirect3DVertexBuffer9* buffer_ = nullptr;
  DWORD count_;
  HRESULT failGet_ = S_OK;
};

TEST(BoundBox, MeshBoxesTable) {
  r9::NullDevice* device = nullptr;
  ASSERT_EQ(r9::CreateNullDevice(16, 16, &device), S_OK);
  const std::vector<D3DXVECTOR3> points = {V(1, 2, 3), V(-4, 5, 0), V(2, -1, 7), V(0, 9, -2)};

  enum class Failure { None, Get, Lock };
  struct Case {
    const char* name;
    bool subset;
    int first, count;
    bool emptyMesh;
    Failure failure;
    HRESULT result;
    bool empty;
    D3DXVECTOR3 lo, hi;
  };
  const Case cases[] = {
      {"whole mesh", false, 0, 0, false, Failure::None, S_OK, false, V(-4, -1, -2), V(2, 9, 7)},
      {"mesh without vertices", false, 0, 0, true, Failure::None, D3DERR_INVALIDCALL, true, {}, {}},
      {"whole mesh, buffer not given", false, 0, 0, false, Failure::Get, E_OUTOFMEMORY, true, {}, {}},
      {"whole mesh, lock fails", false, 0, 0, false, Failure::Lock, D3DERR_INVALIDCALL, true, {}, {}},
      {"subset 1..2", true, 1, 2, false, Failure::None, S_OK, false, V(-4, -1, 0), V(2, 5, 7)},
      {"subset past the end", true, 2, 10, false, Failure::None, S_OK, false, V(0, -1, -2), V(2, 9, 7)},
      {"subset from before the start", true, -1, 2, false, Failure::None, S_OK, false, V(1, 2, 3), V(1, 2, 3)},
      {"subset beyond the vertices", true, 4, 3, false, Failure::None, S_OK, true, {}, {}},
      {"subset of 0 vertices", true, 1, 0, false, Failure::None, S_OK, true, {}, {}},
      {"subset of -1 vertices", true, 1, -1, false, Failure::None, S_OK, true, {}, {}},
      {"subset, buffer not given", true, 0, 4, false, Failure::Get, E_OUTOFMEMORY, true, {}, {}},
      {"subset, lock fails", true, 0, 4, false, Failure::Lock, D3DERR_INVALIDCALL, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMesh mesh(device, c.emptyMesh ? std::vector<D3DXVECTOR3>{} : points);
    void* held = nullptr;
    if (c.failure == Failure::Get) mesh.FailGet(E_OUTOFMEMORY);
    // A buffer somebody else holds locked refuses a second lock.
    if (c.failure == Failure::Lock) {
      ASSERT_EQ(mesh.Buffer()->Lock(0, 0, &held, 0), S_OK);
    }
    CBoundBox box;
    box.Set(V(50, 50, 50), V(60, 60, 60));  // a stale box must not survive
    const HRESULT hr =
        c.subset ? InitFromMeshSubset(&mesh, c.first, c.count, box) : InitFromMesh(&mesh, box);
    EXPECT_EQ(hr, c.result);
    EXPECT_EQ(box.IsEmpty(), c.empty);
    if (!c.empty) {
      EXPECT_EQ(box.Lo(), c.lo);
      EXPECT_EQ(box.Hi(), c.hi);
    }
    EXPECT_EQ(mesh.ExtraReferences(), 0u);  // the buffer's reference was given back
    if (c.failure == Failure::Lock) {
      EXPECT_EQ(mesh.Buffer()->Unlock(), S_OK);  // still the holder's lock
    } else {
      void* data = nullptr;  // and the buffer was unlocked
      EXPECT_EQ(mesh.Buffer()->Lock(0, 0, &data, 0), S_OK);
      mesh.Buffer()->Unlock();
    }
  }
  CBoundBox noMesh;
  EXPECT_EQ(InitFromMesh(nullptr, noMesh), E_POINTER);
  EXPECT_TRUE(noMesh.IsEmpty());
  device->Release();
}

TEST(BoundBox, BoxesOfALoadedModelAndOfOneSubset) {
  r9::NullDevice* device = nullptr;
  ASSERT_EQ(r9::CreateNullDevice(16, 16, &device), S_OK);
  ID3DXMesh* mesh = nullptr;
  const std::string path = qvtest::FixturePath("gfx/ship3.x");
  ASSERT_EQ(D3DXLoadMeshFromXA(path.c_str(), D3DXMESH_MANAGED, device, nullptr, nullptr, nullptr, nullptr, &mesh),
            S_OK);
  // The hull box 2 x 1 x 4, moved by its frames to (0, 1, 5).
  CBoundBox box;
  ASSERT_EQ(InitFromMesh(mesh, box), S_OK);
  EXPECT_EQ(box.Lo(), V(-1, 0.5f, 3));
  EXPECT_EQ(box.Hi(), V(1, 1.5f, 7));
  // Subset 1 is the top and bottom sides: the whole box again; subset 0 the
  // two x sides: the whole box too. Their vertex runs come from the table.
  D3DXATTRIBUTERANGE table[3];
  DWORD count = 0;
  mesh->GetAttributeTable(table, &count);
  ASSERT_EQ(count, 3u);
  ASSERT_EQ(InitFromMeshSubset(mesh, int(table[1].VertexStart), int(table[1].VertexCount), box), S_OK);
  EXPECT_EQ(box.Lo(), V(-1, 0.5f, 3));
  EXPECT_EQ(box.Hi(), V(1, 1.5f, 7));
  // Half of subset 2's run: one of the z sides only.
  ASSERT_EQ(InitFromMeshSubset(mesh, int(table[2].VertexStart), 4, box), S_OK);
  EXPECT_EQ(box.Hi().z - box.Lo().z, 0.0f);
  mesh->Release();
  EXPECT_EQ(device->Release(), 0u);
}

}  // namespace
