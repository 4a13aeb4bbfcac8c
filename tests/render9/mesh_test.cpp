// Meshes, buffers, the .x reader and animation controllers on the recording
// device.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render9/d3dx9.h"
#include "render9/mesh_mender.h"
#include "render9/null_device.h"
#include "support/test_support.h"

namespace {

// Checks reference-counted buffers, the reader for .x text, mesh loading and editing, and tangent
// mending on small inputs with known results. The reader tests walk a file's objects directly and
// need no device. The mesh tests run on a null device that is made anew for each test and must
// have no live resources at the end, so a missed Release fails the test. Tangent mending works on
// plain vectors that it rewrites in place.
TEST(Buffer, HoldsZeroedBytesUntilTheLastRelease) {
  ID3DXBuffer* buffer = nullptr;
  ASSERT_EQ(D3DXCreateBuffer(12, &buffer), S_OK);
  ASSERT_EQ(buffer->GetBufferSize(), 12u);
  const auto* bytes = static_cast<const unsigned char*>(buffer->GetBufferPointer());
  for (int i = 0; i < 12; ++i) EXPECT_EQ(bytes[i], 0);
  EXPECT_EQ(buffer->AddRef(), 2u);
  EXPECT_EQ(buffer->Release(), 1u);
  EXPECT_EQ(buffer->Release(), 0u);
  EXPECT_EQ(D3DXCreateBuffer(4, nullptr), D3DERR_INVALIDCALL);
}

std::string Ship() { return qvtest::FixturePath("gfx/ship3.x"); }

// Opens text held in memory. The descriptor only points into the string. When parsing fails the
// file object already exists, so the caller must release it in either case.
HRESULT EnumText(const std::string& text, ID3DXFile** file, ID3DXFileEnumObject** objects) {
  if (HRESULT hr = D3DXFileCreate(file); FAILED(hr)) return hr;
  D3DXF_FILELOADMEMORY memory{text.data(), text.size()};
  return (*file)->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, objects);
}

// The first call passes no buffer and only asks for the size, which counts the terminating zero:
// "Paint" reports 6 and is cut to 5 characters. The size must be at least 1 for that last step.
std::string NameOf(ID3DXFileData* data) {
  SIZE_T size = 0;
  data->GetName(nullptr, &size);
  std::string name(size, '\0');
  data->GetName(name.data(), &size);
  name.resize(size - 1);
  return name;
}

TEST(XFile, WalksObjectsWithTypesNamesReferencesAndPackedData) {
  ID3DXFile* file = nullptr;
  ASSERT_EQ(D3DXFileCreate(&file), S_OK);
  // Registering templates succeeds even for text that is no template.
  EXPECT_EQ(file->RegisterTemplates("anything", 8), S_OK);
  ID3DXFileEnumObject* objects = nullptr;
  ASSERT_EQ(file->CreateEnumObject(Ship().c_str(), D3DXF_FILELOAD_FROMFILE, &objects), S_OK);
  SIZE_T count = 0;
  ASSERT_EQ(objects->GetChildren(&count), S_OK);
  // The template block is skipped: Paint, Root, the ticks, Spin.
  ASSERT_EQ(count, 4u);
  // Held until the end of the test, because the reference found deeper in the tree is compared
  // with it.
  ID3DXFileData* paint = nullptr;
  ASSERT_EQ(objects->GetChild(0, &paint), S_OK);
  GUID type;
  paint->GetType(&type);
  EXPECT_TRUE(type == TID_D3DRMMaterial);
  EXPECT_EQ(NameOf(paint), "Paint");
  SIZE_T size = 0;
  const void* data = nullptr;
  ASSERT_EQ(paint->Lock(&size, &data), S_OK);
  // ColorRGBA, power, two ColorRGB: 11 floats.
  ASSERT_EQ(size, 44u);
  float floats[11];
  // The locked data is an untyped block, so it is copied out before being read as floats. Index 4
  // comes right after the four floats of the ColorRGBA and is the power.
  std::memcpy(floats, data, sizeof(floats));
  EXPECT_FLOAT_EQ(floats[0], 0.8f);
  EXPECT_FLOAT_EQ(floats[4], 12.0f);
  paint->Unlock();
  ID3DXFileData* texture = nullptr;
  ASSERT_EQ(paint->GetChild(0, &texture), S_OK);
  ASSERT_EQ(texture->Lock(&size, &data), S_OK);
  // A string member is packed as a pointer to its characters, not as the characters themselves, so
  // the block is as large as one pointer.
  ASSERT_EQ(size, sizeof(const char*));
  const char* name = nullptr;
  std::memcpy(&name, data, sizeof(name));
  EXPECT_STREQ(name, "paint.png");
  texture->Release();

  // Root > Body > Hull > MeshMaterialList > {Paint}: the same object.
  ID3DXFileData* at = nullptr;
  ASSERT_EQ(objects->GetChild(1, &at), S_OK);
  // Each step takes the child before it releases the parent, so exactly one reference is held when
  // the loop ends.
  for (SIZE_T index : {1, 1, 2}) {
    ID3DXFileData* next = nullptr;
    ASSERT_EQ(at->GetChild(index, &next), S_OK) << index;
    at->Release();
    at = next;
  }
  at->GetType(&type);
  ASSERT_TRUE(type == TID_D3DRMMeshMaterialList);
  ID3DXFileData* reference = nullptr;
  ASSERT_EQ(at->GetChild(0, &reference), S_OK);
  // A reference answers with the name of the object it points to, and IsReference is what tells
  // the two apart.
  EXPECT_TRUE(reference->IsReference());
  EXPECT_EQ(NameOf(reference), "Paint");
  const void* again = nullptr;
  reference->Lock(&size, &again);
  paint->Lock(&size, &data);
  // Equal addresses prove that the reference shares the material's data instead of holding a copy.
  EXPECT_EQ(again, data);
  EXPECT_EQ(at->GetChild(9, &texture), D3DERR_INVALIDCALL);
  reference->Release();
  at->Release();
  paint->Release();
  objects->Release();
  // The count reaches 0 only if none of the objects released above still holds on to the file.
  EXPECT_EQ(file->Release(), 0u);
}

TEST(XFile, RefusesWhatIsNotTextAndWhatBreaksTheTemplates) {
  struct Case {
    const char* text;
    HRESULT expected;
  } cases[] = {
      {"xof 0302bin 0064\x01\x02", D3DXERR_INVALIDDATA},
      {"xof 0303tzip0032", D3DXERR_INVALIDDATA},
      {"not a model", D3DXERR_INVALIDDATA},
      {"xof 0302txt 0064\nVector { 1; 2; }", D3DXERR_INVALIDDATA},
      // A count beyond the file is refused, not allocated.
      {"xof 0302txt 0064\nMesh { 4000000000; 1;2;3;; }", D3DXERR_INVALIDDATA},
      {"xof 0302txt 0064\nFrame A { Frame B {", D3DXERR_INVALIDDATA},
      {"xof 0302txt 0064\nUnknownThing X { 1; { 2 } }\nVector V { 1; 2; 3; }", S_OK},
      {"xof 0302txt 0064\nFrame A { {Nowhere} }", S_OK},
  };
  // The last two cases load. The unknown type is skipped, which leaves the Vector, and Frame A
  // stays while its reference to Nowhere goes. Both therefore end with one object and no children.
  for (const Case& c : cases) {
    ID3DXFile* file = nullptr;
    ID3DXFileEnumObject* objects = nullptr;
    EXPECT_EQ(EnumText(c.text, &file, &objects), c.expected) << c.text;
    // A refused text leaves this pointer null, so the checks inside run for the accepted cases
    // alone.
    if (objects != nullptr) {
      SIZE_T count = 0;
      objects->GetChildren(&count);
      EXPECT_EQ(count, 1u) << c.text;
      ID3DXFileData* first = nullptr;
      objects->GetChild(0, &first);
      first->GetChildren(&count);
      EXPECT_EQ(count, 0u) << "an unresolved reference is dropped";
      first->Release();
      objects->Release();
    }
    file->Release();
  }
  // Nesting deeper than the reader follows.
  std::string deep = "xof 0302txt 0064\n";
  // The braces balance, so it is the depth of 300 that causes the refusal, not broken syntax.
  for (int i = 0; i < 300; ++i) deep += "Frame {";
  for (int i = 0; i < 300; ++i) deep += "}";
  ID3DXFile* file = nullptr;
  ID3DXFileEnumObject* objects = nullptr;
  EXPECT_EQ(EnumText(deep, &file, &objects), D3DXERR_INVALIDDATA);
  file->Release();
}

// Gives each test its own null device. The live resources are counted before the device is
// released, since the device cannot be asked afterwards, and the final count of 0 shows that no
// mesh still holds it.
class MeshTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(r9::CreateNullDevice(64, 64, &device_), S_OK); }
  void TearDown() override {
    EXPECT_EQ(device_->LiveResources(), 0u);
    EXPECT_EQ(device_->Release(), 0u);
  }
  r9::NullDevice* device_ = nullptr;
};

TEST_F(MeshTest, LoadsTheFixtureAsThreeSortedSubsetsWithMaterials) {
  ID3DXBuffer* adjacency = nullptr;
  ID3DXBuffer* materials = nullptr;
  ID3DXBuffer* effects = nullptr;
  DWORD materialCount = 0;
  ID3DXMesh* mesh = nullptr;
  ASSERT_EQ(D3DXLoadMeshFromXA(Ship().c_str(), D3DXMESH_MANAGED, device_, &adjacency, &materials, &effects,
                               &materialCount, &mesh),
            S_OK);
  // The file names no effects, so this output stays null and needs no release.
  EXPECT_EQ(effects, nullptr);
  EXPECT_EQ(mesh->GetNumFaces(), 12u);
  EXPECT_EQ(mesh->GetNumVertices(), 24u);
  EXPECT_EQ(mesh->GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
  // Position 12 bytes, normal 12 and one pair of texture coordinates 8.
  EXPECT_EQ(mesh->GetNumBytesPerVertex(), 32u);
  EXPECT_EQ(mesh->GetOptions(), D3DXMESH_MANAGED);
  ASSERT_EQ(materialCount, 3u);
  // The records lie inside the buffer, so it has to stay alive until the last of them is read.
  const auto* records = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
  EXPECT_STREQ(records[0].pTextureFilename, "paint.png");
  EXPECT_STREQ(records[1].pTextureFilename, "metal.png");
  EXPECT_EQ(records[2].pTextureFilename, nullptr);
  EXPECT_FLOAT_EQ(records[1].MatD3D.Power, 30.0f);
  EXPECT_FLOAT_EQ(records[2].MatD3D.Emissive.g, 0.3f);
  DWORD ranges = 0;
  // Without a table the call reports just the number of ranges; the second call fills an array of
  // that size.
  ASSERT_EQ(mesh->GetAttributeTable(nullptr, &ranges), S_OK);
  ASSERT_EQ(ranges, 3u);
  D3DXATTRIBUTERANGE table[3];
  mesh->GetAttributeTable(table, &ranges);
  // Faces are sorted by material and no vertex is shared between subsets. Subset 2, for example,
  // covers faces 8 to 11 and vertices 16 to 23.
  for (DWORD i = 0; i < 3; ++i) {
    EXPECT_EQ(table[i].AttribId, i);
    EXPECT_EQ(table[i].FaceStart, 4 * i);
    EXPECT_EQ(table[i].FaceCount, 4u);
    EXPECT_EQ(table[i].VertexStart, 8 * i);
    EXPECT_EQ(table[i].VertexCount, 8u);
  }
  // A closed box: every edge has a neighbour.
  ASSERT_EQ(adjacency->GetBufferSize(), 12u * 3 * 4);
  const auto* neighbours = static_cast<const DWORD*>(adjacency->GetBufferPointer());
  // An edge without a neighbour holds 0xFFFFFFFF, which fails this bound as well.
  for (int i = 0; i < 36; ++i) EXPECT_LT(neighbours[i], 12u) << i;

  // Loading may have recorded calls of its own; clearing them leaves only what DrawSubset does.
  device_->ClearCalls();
  ASSERT_EQ(mesh->DrawSubset(1), S_OK);
  bool drew = false;
  for (const std::string& line : device_->Calls()) drew = drew || line.find("DrawIndexedPrimitive") == 0;
  EXPECT_TRUE(drew);

  // Ray down the z axis from the front hits the -z side at distance 3 (the
  // frame moves the box to z 5, its half depth is 2).
  const D3DXVECTOR3 from(0.1f, 1.1f, -10.0f), along(0, 0, 1);
  BOOL hit = FALSE;
  DWORD face = 0, hits = 0;
  float u = 0, v = 0, distance = 0;
  ASSERT_EQ(D3DXIntersect(mesh, &from, &along, &hit, &face, &u, &v, &distance, nullptr, &hits), S_OK);
  EXPECT_TRUE(hit);
  // From the start at z -10 to the near side at z 3 is 13. The far side at z 7 is the second hit,
  // and the nearer one is reported.
  EXPECT_NEAR(distance, 13.0f, 1e-4f);
  EXPECT_EQ(hits, 2u);

  adjacency->Release();
  materials->Release();
  EXPECT_EQ(mesh->Release(), 0u);
}

TEST_F(MeshTest, CloneKeepsVerticesByUseAndOptimizeSortsSplitsAndRemaps) {
  ID3DXMesh* mesh = nullptr;
  ASSERT_EQ(D3DXCreateMeshFVF(2, 4, D3DXMESH_MANAGED, D3DFVF_XYZ | D3DFVF_TEX1, device_, &mesh), S_OK);
  float* v = nullptr;
  mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
  // A vertex is 5 floats, three of position and two of texture coordinates, so 4 vertices take 20.
  // Each float holds its own index, which makes a misplaced one easy to recognise.
  for (int i = 0; i < 20; ++i) v[i] = static_cast<float>(i);
  mesh->UnlockVertexBuffer();
  WORD* index = nullptr;
  mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&index));
  // The two triangles share the edge between vertices 1 and 2.
  const WORD faces[6] = {0, 1, 2, 2, 1, 3};
  std::memcpy(index, faces, sizeof(faces));
  mesh->UnlockIndexBuffer();
  DWORD* ids = nullptr;
  mesh->LockAttributeBuffer(0, &ids);
  // The ids are in descending order, so sorting has to swap the two faces.
  ids[0] = 5;
  ids[1] = 2;
  mesh->UnlockAttributeBuffer();
  // Slot 3 * face + edge names the neighbour. The shared edge is edge 1 of face 0 (slot 1) and
  // edge 0 of face 1 (slot 3).
  DWORD adjacency[6] = {0xFFFFFFFF, 1, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0xFFFFFFFF};
  DWORD remap[2];
  ID3DXBuffer* vertexRemap = nullptr;
  // The same array serves as input and output, so the call must finish with the old adjacency
  // before overwriting it.
  ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT, adjacency, adjacency, remap,
                                  &vertexRemap),
            S_OK);
  // The faces trade places. For a plain swap the table reads the same from new to old as from old
  // to new.
  EXPECT_EQ(remap[0], 1u);
  EXPECT_EQ(remap[1], 0u);
  EXPECT_EQ(adjacency[0], 1u);  // the old face 1's first edge met the old face 0
  // The old face 0 is now face 1 and keeps its edge order, so its shared edge moves from slot 1 to
  // slot 3 + 1 = 4.
  EXPECT_EQ(adjacency[4], 0u);
  // Vertices 1 and 2 serve both subsets: each subset gets its own copy.
  EXPECT_EQ(mesh->GetNumVertices(), 6u);
  // One DWORD for each of the 6 vertices after the split.
  EXPECT_EQ(vertexRemap->GetBufferSize(), 24u);
  vertexRemap->Release();
  D3DXATTRIBUTERANGE table[2];
  DWORD count = 0;
  mesh->GetAttributeTable(table, &count);
  ASSERT_EQ(count, 2u);
  // Ranges follow the sorted ids. Subset 2 takes vertices 0 to 2, so subset 5 starts at vertex 3.
  EXPECT_EQ(table[0].AttribId, 2u);
  EXPECT_EQ(table[0].VertexStart, 0u);
  EXPECT_EQ(table[0].VertexCount, 3u);
  EXPECT_EQ(table[1].AttribId, 5u);
  EXPECT_EQ(table[1].VertexStart, 3u);

  ID3DXMesh* clone = nullptr;
  // The clone's format puts a normal between position and texture coordinates, so u moves from
  // float 3 to float 6. Copying by offset would put the old u into the normal.
  ASSERT_EQ(mesh->CloneMeshFVF(D3DXMESH_MANAGED | D3DXMESH_32BIT, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1,
                               device_, &clone),
            S_OK);
  EXPECT_EQ(clone->GetNumBytesPerVertex(), 32u);
  float* c = nullptr;
  float* o = nullptr;
  clone->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&c));
  mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&o));
  EXPECT_EQ(c[0], o[0]);
  EXPECT_EQ(c[3], 0.0f);  // the new normal
  EXPECT_EQ(c[6], o[3]);  // u follows its use, not its offset
  mesh->UnlockVertexBuffer();
  clone->UnlockVertexBuffer();
  D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
  clone->GetDeclaration(declaration);
  EXPECT_EQ(declaration[2].Usage, D3DDECLUSAGE_TEXCOORD);
  // Position, normal and texture coordinates fill elements 0 to 2; stream 0xFF marks the end of
  // the declaration.
  EXPECT_EQ(declaration[3].Stream, 0xFF);
  clone->Release();
  EXPECT_EQ(mesh->Release(), 0u);
  // Without the 32-bit option indices are WORDs, which cannot address 70000 vertices.
  EXPECT_EQ(D3DXCreateMeshFVF(1, 70000, 0, D3DFVF_XYZ, device_, &mesh), D3DERR_INVALIDCALL);
  // Any non-null value will do here: the pointer is never followed, and it lets the check below
  // prove that the call clears its output.
  ID3DXPMesh* progressive = reinterpret_cast<ID3DXPMesh*>(&count);
  EXPECT_EQ(D3DXGeneratePMesh(nullptr, nullptr, nullptr, nullptr, 1, D3DXMESHSIMP_FACE, &progressive), E_NOTIMPL);
  EXPECT_EQ(progressive, nullptr);
}

TEST_F(MeshTest, SphereIsClosedAndFacesOutward) {
  ID3DXMesh* sphere = nullptr;
  ID3DXBuffer* adjacency = nullptr;
  ASSERT_EQ(D3DXCreateSphere(device_, 2.0f, 8, 5, &sphere, &adjacency), S_OK);
  // Five stacks have 4 rings between the poles. The two caps give 8 triangles each and the 3 bands
  // between rings 16 each: 16 + 48 = 64. The vertices are 2 poles and 4 rings of 8, 34 in all.
  EXPECT_EQ(sphere->GetNumFaces(), 2u * 8 * 4);
  EXPECT_EQ(sphere->GetNumVertices(), 2u + 8 * 4);
  const auto* n = static_cast<const DWORD*>(adjacency->GetBufferPointer());
  for (DWORD i = 0; i < sphere->GetNumFaces() * 3; ++i) EXPECT_NE(n[i], 0xFFFFFFFFu);
  // From outside the first hit is the near side, 2 from the centre.
  const D3DXVECTOR3 from(0, 0, -10), along(0, 0, 1);
  BOOL hit = FALSE;
  float distance = 0;
  D3DXIntersect(sphere, &from, &along, &hit, nullptr, nullptr, nullptr, &distance, nullptr, nullptr);
  EXPECT_TRUE(hit);
  // A faceted sphere reaches its full radius only at its vertices, so 10 - 2 = 8 means that the
  // ray meets one exactly on a corner shared by several faces.
  EXPECT_NEAR(distance, 8.0f, 1e-4f);
  adjacency->Release();
  sphere->Release();
}

}  // namespace

namespace {

// Makes a vertex in the plane z = 0 facing -z. The rest starts at zero, so a tangent found later
// was written by the mending.
r9::MendVertex At(float x, float y, float u, float v) {
  r9::MendVertex m{};
  m.position = D3DXVECTOR3(x, y, 0);
  m.normal = D3DXVECTOR3(0, 0, -1);
  m.u = u;
  m.v = v;
  return m;
}

TEST(Tangents, FlatQuadFollowsItsTextureAxes) {
  // u grows along x, v along -y (image rows run down).
  std::vector<r9::MendVertex> vertices = {At(0, 0, 0, 1), At(0, 1, 0, 0), At(1, 1, 1, 0), At(1, 0, 1, 1)};
  std::vector<unsigned> indices = {0, 1, 2, 0, 2, 3};
  std::vector<unsigned> newToOld;
  // Rewrites vertices and indices in place and fills newToOld with the source vertex of each
  // resulting one. Nothing splits here, so that map is the identity.
  ASSERT_TRUE(r9::MendTangents(&vertices, &indices, &newToOld));
  ASSERT_EQ(vertices.size(), 4u);
  EXPECT_EQ(indices, (std::vector<unsigned>{0, 1, 2, 0, 2, 3}));
  for (const r9::MendVertex& m : vertices) {
    // The tangent points where u grows: from 0 at x = 0 to 1 at x = 1. The binormal points where v
    // grows, and v falls from 1 to 0 as y rises, hence -y.
    EXPECT_NEAR(m.tangent.x, 1.0f, 1e-6f);
    EXPECT_NEAR(m.tangent.y, 0.0f, 1e-6f);
    EXPECT_NEAR(m.binormal.y, -1.0f, 1e-6f);
    EXPECT_NEAR(m.binormal.x, 0.0f, 1e-6f);
  }
  EXPECT_EQ(newToOld, (std::vector<unsigned>{0, 1, 2, 3}));
}

TEST(Tangents, MirroredSeamSplitsAndFacesKeepTheirCorners) {
  // Two quads side by side sharing the edge x = 1; the right one's u runs
  // back (a mirrored half), so its tangent points the other way.
  std::vector<r9::MendVertex> vertices = {At(0, 0, 0, 1), At(0, 1, 0, 0), At(1, 1, 1, 0), At(1, 0, 1, 1),
                                          At(2, 1, 0, 0), At(2, 0, 0, 1)};
  std::vector<unsigned> indices = {0, 1, 2, 0, 2, 3, 3, 2, 4, 3, 4, 5};
  // Copies of the input are kept because the call changes both lists.
  const std::vector<unsigned> before = indices;
  const std::vector<r9::MendVertex> original = vertices;
  std::vector<unsigned> newToOld;
  ASSERT_TRUE(r9::MendTangents(&vertices, &indices, &newToOld));
  // The two seam vertices split once each.
  ASSERT_EQ(vertices.size(), 8u);
  ASSERT_EQ(indices.size(), before.size());
  for (std::size_t i = 0; i < indices.size(); ++i) {
    // Traced through the map, each corner still names its old vertex, so face order and winding
    // are unchanged.
    EXPECT_EQ(newToOld[indices[i]], before[i]) << "corner " << i << " stays at its place";
    EXPECT_EQ(vertices[indices[i]].position, original[before[i]].position);
  }
  // The first six corners belong to the left quad, the rest to the mirrored one, where u falls
  // from 1 to 0 as x goes from 1 to 2.
  for (std::size_t i = 6; i < indices.size(); ++i) EXPECT_NEAR(vertices[indices[i]].tangent.x, -1.0f, 1e-6f);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(vertices[indices[i]].tangent.x, 1.0f, 1e-6f);

  // The list holds 8 vertices by now, so index 9 is out of range and the call reports failure.
  std::vector<unsigned> broken = {0, 1, 9};
  EXPECT_FALSE(r9::MendTangents(&vertices, &broken, &newToOld));
}

}  // namespace
