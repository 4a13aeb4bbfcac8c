// Meshes, frame trees and animation sets out of text .x files.
#include <string>
#include <cstring>
#include <unordered_map>

#include "render9/mesh_internal.h"
#include "render9/xfile_document.h"
#include "platform/debug_output.h"

#include "platform/safeguards.h"

namespace {

using render9x::DataReader;
using render9x::IsType;
using render9x::Object;

// Frame trees deeper than this are cut there (the rest of the file loads).
constexpr int kMaxFrameDepth = 256;

struct Material {
  D3DMATERIAL9 material{};
  std::string texture;
  // Kept apart from texture so that a name that is present but empty still differs from no name at
  // all: MaterialRecords gives a null pointer only for the latter.
  bool hasTexture = false;
};

// Geometry on its way to a mesh: one entry per output vertex.
struct Geometry {
  // Positions, normals, uvs and pointReps grow together in AppendMesh, with zeros filling in for a
  // mesh that has no normals or uvs. Vertex i therefore has its entries in each of them, whichever
  // mesh it came from.
  std::vector<D3DXVECTOR3> positions;
  std::vector<D3DXVECTOR3> normals;
  std::vector<float> uvs;  // two a vertex
  std::vector<DWORD> pointReps;
  std::vector<DWORD> triangles;
  std::vector<DWORD> attributes;  // one a triangle
  // An attribute value is an index into this list, so the order must hold from here to the records
  // handed to the caller.
  std::vector<Material> materials;
  // Both flags are set as soon as one appended mesh has the data, and they decide the vertex
  // layout of the single mesh made from all of them.
  bool hasNormals = false;
  bool hasUvs = false;
  // One id per distinct position: faces that meet at equal corners are
  // neighbours even when the file repeats the corner.
  std::unordered_map<std::string, DWORD> places;
};

// The key is the raw bytes of the position, so only bitwise equal coordinates share an id. A new
// place gets the map's size before insertion (0, 1, 2, ...); a known one keeps the id it already
// has.
DWORD Place(Geometry* g, const D3DXVECTOR3& p) {
  const std::string key(reinterpret_cast<const char*>(&p), sizeof(p));
  return g->places.emplace(key, static_cast<DWORD>(g->places.size())).first->second;
}

void ReadMaterial(const Object& o, Material* m) {
  DataReader r(o);
  D3DMATERIAL9& d = m->material;
  // A braced list is evaluated left to right, which is what keeps these reads in file order. The
  // same calls passed as ordinary function arguments could run in any order.
  d.Diffuse = {r.Float(), r.Float(), r.Float(), r.Float()};
  d.Power = r.Float();
  // The file gives three floats for specular and emissive but four for diffuse, so alpha is filled
  // in here. Ambient is not read and stays zero.
  d.Specular = {r.Float(), r.Float(), r.Float(), 1.0f};
  d.Emissive = {r.Float(), r.Float(), r.Float(), 1.0f};
  // References to a texture name count as well as nested ones, and the last one with a string
  // wins.
  for (const render9x::Child& c : o.children) {
    if (!IsType(*c.object, TID_D3DRMTextureFilename)) continue;
    DataReader t(*c.object);
    const char* name = t.String();
    if (name != nullptr) {
      m->texture = name;
      m->hasTexture = true;
    }
  }
}

// Faces as corner lists: one index run per face.
struct Faces {
  std::vector<DWORD> corners;
  // Face f owns corners[starts[f]] up to, but not including, corners[starts[f + 1]]. A quad
  // followed by a triangle gives {0, 4, 7}.
  std::vector<std::size_t> starts;  // faces + 1 entries
};

// Reads a face count, then for each face its corner count and indices. An index at or past limit
// fails the whole list, so callers can index their vertex or normal arrays with the result without
// checking again.
bool ReadFaces(DataReader& r, DWORD limit, Faces* out) {
  const DWORD count = r.Dword();
  // The count comes from the file, so it is tested against the data left before the loop relies on
  // it. Each face needs at least the 4 bytes of its own corner count.
  if (!r.Has(count, 4)) return false;
  out->starts.assign(1, 0);
  for (DWORD f = 0; f < count; ++f) {
    const DWORD n = r.Dword();
    if (!r.Has(n, 4)) return false;
    for (DWORD k = 0; k < n; ++k) {
      const DWORD index = r.Dword();
      if (index >= limit) return false;
      out->corners.push_back(index);
    }
    out->starts.push_back(out->corners.size());
  }
  return !r.failed();
}

// Adds one Mesh object, its positions and normals taken through transform
// when there is one. False for a mesh that does not hold together.
bool AppendMesh(const Object& mesh, const D3DXMATRIX* transform, Geometry* g) {
  // Everything that can fail is read into locals first, and g is not touched until after the last
  // return false. A refused mesh leaves the geometry as it was.
  DataReader r(mesh);
  const DWORD vertexCount = r.Dword();
  if (!r.Has(vertexCount, 12)) return false;
  std::vector<D3DXVECTOR3> positions(vertexCount);
  for (D3DXVECTOR3& p : positions) p = {r.Float(), r.Float(), r.Float()};
  Faces faces;
  if (!ReadFaces(r, vertexCount, &faces)) return false;
  const std::size_t faceCount = faces.starts.size() - 1;

  std::vector<D3DXVECTOR3> normals;
  Faces normalFaces;
  std::vector<float> uvs;
  std::vector<DWORD> faceMaterials;
  std::vector<Material> materials;
  for (const render9x::Child& c : mesh.children) {
    const Object& o = *c.object;
    // Only objects nested in the mesh are used here; references are passed over. The material list
    // below differs: it takes referenced materials too.
    if (c.reference) continue;
    if (IsType(o, TID_D3DRMMeshNormals)) {
      DataReader n(o);
      const DWORD count = n.Dword();
      // Bad normals, texture coordinates or material lists are dropped on their own with continue.
      // The mesh still loads without them.
      if (!n.Has(count, 12)) continue;
      std::vector<D3DXVECTOR3> read(count);
      for (D3DXVECTOR3& v : read) v = {n.Float(), n.Float(), n.Float()};
      Faces nf;
      // Face normals must match the faces corner for corner, else unused.
      if (!ReadFaces(n, count, &nf) || nf.starts != faces.starts) continue;
      normals = std::move(read);
      normalFaces = std::move(nf);
    } else if (IsType(o, TID_D3DRMMeshTextureCoords)) {
      DataReader t(o);
      const DWORD count = t.Dword();
      // Texture coordinates are indexed by position, so they are usable only when there is one
      // pair for every position.
      if (count != vertexCount || !t.Has(count, 8)) continue;
      uvs.resize(static_cast<std::size_t>(count) * 2);
      for (float& f : uvs) f = t.Float();
    } else if (IsType(o, TID_D3DRMMeshMaterialList)) {
      DataReader m(o);
      const DWORD materialCount = m.Dword();
      const DWORD indexCount = m.Dword();
      if (!m.Has(indexCount, 4)) continue;
      faceMaterials.resize(indexCount);
      for (DWORD& i : faceMaterials) i = m.Dword();
      materials.clear();
      for (const render9x::Child& mc : o.children) {
        if (!IsType(*mc.object, TID_D3DRMMaterial)) continue;
        Material made;
        ReadMaterial(*mc.object, &made);
        materials.push_back(std::move(made));
      }
      // Materials beyond the stated count are cut. A stated count of 0 empties the list, and the
      // mesh then gets the plain white material added at the end.
      if (materials.size() > materialCount) materials.resize(materialCount);
    }
  }

  // Meshes appended earlier already own the lower attribute values, so this mesh's material
  // indices are shifted by the number of materials present so far.
  const DWORD materialBase = static_cast<DWORD>(g->materials.size());
  const DWORD materialLimit = materials.empty() ? 1 : static_cast<DWORD>(materials.size());
  // A vertex per (position, normal) pair met.
  std::unordered_map<std::uint64_t, DWORD> made;
  // Without normals, n is 0xFFFFFFFF for each corner and the pair key depends on the position
  // alone, giving one vertex per used position. With them, a position that meets two normal
  // indices becomes two vertices.
  const bool withNormals = !normals.empty();
  for (std::size_t f = 0; f < faceCount; ++f) {
    const std::size_t begin = faces.starts[f], end = faces.starts[f + 1];
    // Faces with fewer than three corners have no area and add neither vertices nor triangles. The
    // face index f still advances, so later faces keep their own material entries.
    if (end - begin < 3) continue;
    std::vector<DWORD> corner;
    for (std::size_t k = begin; k < end; ++k) {
      const DWORD p = faces.corners[k];
      const DWORD n = withNormals ? normalFaces.corners[k] : 0xFFFFFFFFu;
      // Position in the high half, normal in the low half: position 2 with normal 5 gives
      // 0x0000000200000005, so no two pairs collide.
      const std::uint64_t key = (static_cast<std::uint64_t>(p) << 32) | n;
      // The value offered is the index the vertex will have in g, counted across all meshes so
      // far. When the pair is already known, emplace leaves the old index in place and added is
      // false.
      auto [it, added] = made.emplace(key, static_cast<DWORD>(g->positions.size()));
      if (added) {
        D3DXVECTOR3 position = positions[p];
        D3DXVECTOR3 normal = withNormals ? normals[n] : D3DXVECTOR3(0, 0, 0);
        if (transform != nullptr) {
          D3DXVec3TransformCoord(&position, &position, transform);
          if (withNormals) {
            D3DXVec3TransformNormal(&normal, &normal, transform);
            // The matrix may carry scale, which would leave the normal with a length other than
            // one.
            D3DXVec3Normalize(&normal, &normal);
          }
        }
        g->positions.push_back(position);
        g->normals.push_back(normal);
        g->uvs.push_back(uvs.empty() ? 0.0f : uvs[static_cast<std::size_t>(p) * 2]);
        g->uvs.push_back(uvs.empty() ? 0.0f : uvs[static_cast<std::size_t>(p) * 2 + 1]);
        // The id is taken from the transformed position, and g's place map spans all meshes.
        // Corners of two meshes that land on the same spot can therefore become neighbours, even
        // though their vertices stay separate.
        g->pointReps.push_back(Place(g, position));
      }
      corner.push_back(it->second);
    }
    DWORD attribute = 0;
    // A list shorter than the faces repeats its last entry for the rest, so a single entry covers
    // the whole mesh.
    if (!faceMaterials.empty()) attribute = f < faceMaterials.size() ? faceMaterials[f] : faceMaterials.back();
    // An index past the materials is pulled back to the last one. With 2 materials and a base of
    // 3, a face asking for 5 gets 1 and is stored as 4.
    if (attribute >= materialLimit) attribute = materialLimit - 1;
    // A polygon becomes a fan around its first corner.
    for (std::size_t k = 1; k + 1 < corner.size(); ++k) {
      // Five corners give (0,1,2), (0,2,3) and (0,3,4), that is, n - 2 triangles. Each one needs
      // its own attribute entry to keep the two lists in step.
      g->triangles.insert(g->triangles.end(), {corner[0], corner[k], corner[k + 1]});
      g->attributes.push_back(materialBase + attribute);
    }
  }
  g->hasNormals = g->hasNormals || withNormals;
  g->hasUvs = g->hasUvs || !uvs.empty();
  // Every appended mesh adds at least one material, so the attribute 0 used when there is no list
  // points at a real record.
  if (materials.empty()) {
    Material plain;
    plain.material.Diffuse = {1, 1, 1, 1};
    materials.push_back(plain);
  }
  g->materials.insert(g->materials.end(), materials.begin(), materials.end());
  return true;
}

// The mesh of the geometry, attribute-sorted, with its adjacency.
HRESULT MakeMesh(const Geometry& g, DWORD options, IDirect3DDevice9* device, ID3DXMesh** mesh,
                 std::vector<DWORD>* adjacency) {
  *mesh = nullptr;
  // Covers a file with no mesh as well as one whose faces were all too small to draw.
  if (g.triangles.empty()) return D3DXERR_INVALIDDATA;
  DWORD fvf = D3DFVF_XYZ;
  if (g.hasNormals) fvf |= D3DFVF_NORMAL;
  if (g.hasUvs) fvf |= D3DFVF_TEX1;
  // 65,536 vertices still have indices up to 65,535, which fit in 16 bits. One more vertex needs
  // 32-bit indices, whatever the caller asked for.
  if (g.positions.size() > 0x10000) options |= D3DXMESH_32BIT;
  ID3DXMesh* made = nullptr;
  HRESULT hr = D3DXCreateMeshFVF(static_cast<DWORD>(g.triangles.size() / 3), static_cast<DWORD>(g.positions.size()),
                                 options, fvf, device, &made);
  if (FAILED(hr)) return hr;
  hr = render9mesh::FillMesh(made, g.positions.size(), [&](DWORD i, float* v) {
    // The floats must follow the order the FVF fixes: position, then normal, then texture
    // coordinates. With both flags set that is 8 floats, or 32 bytes, a vertex.
    int at = 0;
    v[at++] = g.positions[i].x;
    v[at++] = g.positions[i].y;
    v[at++] = g.positions[i].z;
    if (g.hasNormals) {
      v[at++] = g.normals[i].x;
      v[at++] = g.normals[i].y;
      v[at++] = g.normals[i].z;
    }
    if (g.hasUvs) {
      v[at++] = g.uvs[static_cast<std::size_t>(i) * 2];
      v[at] = g.uvs[static_cast<std::size_t>(i) * 2 + 1];
    }
  }, g.triangles, &g.attributes);
  if (SUCCEEDED(hr)) {
    *adjacency = render9mesh::ComputeAdjacency(g.triangles, g.pointReps);
    // Sorting by attribute reorders the triangles, so the adjacency computed for the old order is
    // written back over itself in the new one.
    hr = made->OptimizeInplace(D3DXMESHOPT_ATTRSORT, adjacency->data(), adjacency->data(), nullptr, nullptr);
  }
  if (FAILED(hr)) {
    made->Release();
    return hr;
  }
  *mesh = made;
  return S_OK;
}

// D3DXMATERIAL records whose names point into names (kept alive by it).
std::vector<D3DXMATERIAL> MaterialRecords(const std::vector<Material>& materials) {
  std::vector<D3DXMATERIAL> out;
  for (const Material& m : materials) {
    D3DXMATERIAL record{};
    record.MatD3D = m.material;
    // The pointers refer to the strings inside materials, so that vector must neither change nor
    // go away while the records are in use. The cast is needed because the record's field is a
    // non-const char pointer.
    record.pTextureFilename = m.hasTexture ? const_cast<char*>(m.texture.c_str()) : nullptr;
    out.push_back(record);
  }
  return out;
}

D3DXMATRIX ReadMatrix(const Object& o) {
  DataReader r(o);
  D3DXMATRIX m;
  for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = r.Float();
  // Data that runs short gives the identity instead of a half-filled matrix.
  if (r.failed()) D3DXMatrixIdentity(&m);
  return m;
}

// Walks Frame objects depth first, applying frame matrices.
void CollectMeshes(const Object& o, const D3DXMATRIX& parent, int depth, Geometry* g, bool* broken) {
  D3DXMATRIX world = parent;
  if (IsType(o, TID_D3DRMFrame)) {
    // The matrix is looked for in a pass of its own, because it may stand after a mesh or child
    // frame that needs it. Vectors are rows here, so the local matrix goes on the left of the
    // parent's.
    for (const render9x::Child& c : o.children) {
      if (!c.reference && IsType(*c.object, TID_D3DRMFrameTransformMatrix)) world = ReadMatrix(*c.object) * parent;
    }
  }
  for (const render9x::Child& c : o.children) {
    // A referenced mesh is taken too, so one mesh can be placed under several frames, each copy
    // with that frame's matrix. Referenced frames are not followed.
    if (IsType(*c.object, TID_D3DRMMesh)) {
      // The walk goes on after a bad mesh; the caller looks at the flag once everything has been
      // visited.
      if (!AppendMesh(*c.object, &world, g)) *broken = true;
    } else if (!c.reference && IsType(*c.object, TID_D3DRMFrame) && depth < kMaxFrameDepth) {
      CollectMeshes(*c.object, world, depth + 1, g, broken);
    }
  }
}

void Log(const char* text, const char* file) {
  plat::DebugOutput((std::string("render9: ") + text + ": " + file + "\n").c_str());
}

// Builds the frame tree through the caller's allocator, calling itself for child frames and
// Container for meshes. Meshes stay in their frame's own space, with the matrix kept on the frame.
// It holds only borrowed pointers, so the file name, device and allocator must outlive it.
class HierarchyLoader {
 public:
  HierarchyLoader(const char* file, DWORD options, IDirect3DDevice9* device, ID3DXAllocateHierarchy* allocator)
      : file_(file), options_(options), device_(device), allocator_(allocator) {}

  // Returns null when the allocator makes no frame, and the caller then skips that frame with
  // everything below it. A frame without a matrix child keeps the transformation the allocator
  // gave it.
  D3DXFRAME* Frame(const Object& o, int depth) {
    D3DXFRAME* frame = nullptr;
    allocator_->CreateFrame(o.name.empty() ? nullptr : o.name.c_str(), &frame);
    if (frame == nullptr) return nullptr;
    // Both point at the link to fill next. Before each insertion they move on to the first null
    // link, so children and containers keep file order; this relies on the allocator handing back
    // links that are null or valid.
    D3DXFRAME** nextChild = &frame->pFrameFirstChild;
    D3DXMESHCONTAINER** nextContainer = &frame->pMeshContainer;
    for (const render9x::Child& c : o.children) {
      const Object& child = *c.object;
      if (!c.reference && IsType(child, TID_D3DRMFrameTransformMatrix)) {
        frame->TransformationMatrix = ReadMatrix(child);
      } else if (IsType(child, TID_D3DRMMesh)) {
        D3DXMESHCONTAINER* container = Container(child);
        if (container == nullptr) continue;
        while (*nextContainer != nullptr) nextContainer = &(*nextContainer)->pNextMeshContainer;
        *nextContainer = container;
      } else if (!c.reference && IsType(child, TID_D3DRMFrame)) {
        // Top frames have depth 0, so the deepest one built has depth 255, which makes 256 levels.
        // The message is logged once per load, however many branches are cut.
        if (depth + 1 >= kMaxFrameDepth) {
          if (!cutLogged_) Log("frame tree deeper than 256 levels cut", file_);
          cutLogged_ = true;
          continue;
        }
        D3DXFRAME* sub = Frame(child, depth + 1);
        if (sub == nullptr) continue;
        while (*nextChild != nullptr) nextChild = &(*nextChild)->pFrameSibling;
        *nextChild = sub;
      }
    }
    return frame;
  }

  // Turns one mesh object into a container, or returns null when the mesh is unusable or the
  // allocator makes none. A bad mesh costs only itself here, while D3DXLoadMeshFromXA refuses the
  // whole file.
  D3DXMESHCONTAINER* Container(const Object& o) {
    Geometry g;
    ID3DXMesh* mesh = nullptr;
    std::vector<DWORD> adjacency;
    if (!AppendMesh(o, nullptr, &g) || FAILED(MakeMesh(g, options_, device_, &mesh, &adjacency))) {
      Log("mesh skipped", file_);
      return nullptr;
    }
    D3DXMESHDATA data{};
    data.Type = D3DXMESHTYPE_MESH;
    data.pMesh = mesh;
    // The records, their names and the adjacency are locals of this call, so the allocator has to
    // copy whatever it wants to keep.
    const std::vector<D3DXMATERIAL> records = MaterialRecords(g.materials);
    D3DXMESHCONTAINER* container = nullptr;
    allocator_->CreateMeshContainer(o.name.empty() ? nullptr : o.name.c_str(), &data, records.data(), nullptr,
                                    static_cast<DWORD>(records.size()), adjacency.data(), nullptr, &container);
    // Drops this function's own reference. An allocator that keeps the mesh must have added one,
    // and if it failed, this frees the mesh.
    mesh->Release();
    return container;
  }

 private:
  const char* file_;
  DWORD options_;
  IDirect3DDevice9* device_;
  ID3DXAllocateHierarchy* allocator_;
  bool cutLogged_ = false;
};

// Reads one key object into the list of its kind on the track. Type 0 is rotation, 1 scale, 2
// translation and 4 a whole matrix.
void ReadKeys(const Object& o, render9anim::TrackData* track, DWORD* length) {
  DataReader r(o);
  const DWORD type = r.Dword();
  const DWORD count = r.Dword();
  // Every key states its value count; a kind whose keys do not all hold the
  // values it needs is left out whole.
  static const DWORD kValues[] = {4, 3, 3, 0, 16};
  // The range test on type must come first, since it guards the table lookups after it. A key
  // takes 8 bytes for its time and value count plus 4 per value, so a rotation key takes 24.
  if (type > 4 || kValues[type] == 0 || !r.Has(count, 8 + 4 * kValues[type])) return;
  render9anim::TrackData read;
  for (DWORD k = 0; k < count; ++k) {
    const DWORD time = r.Dword();
    if (r.Dword() != kValues[type]) return;
    float v[16];
    for (DWORD i = 0; i < kValues[type]; ++i) v[i] = r.Float();
    if (r.failed()) return;
    switch (type) {
      // The file stores w first, while the D3DXQUATERNION constructor takes it last.
      case 0: read.rotation.push_back({time, D3DXQUATERNION(v[1], v[2], v[3], v[0])}); break;
      case 1: read.scale.push_back({time, D3DXVECTOR3(v[0], v[1], v[2])}); break;
      case 2: read.translation.push_back({time, D3DXVECTOR3(v[0], v[1], v[2])}); break;
      default: {
        D3DXMATRIX m;
        std::memcpy(m.m, v, sizeof(v));
        read.matrix.push_back({time, m});
        break;
      }
    }
    // The length is shared by all tracks of the set, so it ends up as the latest time met in any
    // of them.
    if (time > *length) *length = time;
  }
  // Keys are gathered in a local and moved over only after the last one has been read. Just the
  // list of this kind is replaced, so separate rotation, scale and translation objects together
  // fill one track.
  switch (type) {
    case 0: track->rotation = std::move(read.rotation); break;
    case 1: track->scale = std::move(read.scale); break;
    case 2: track->translation = std::move(read.translation); break;
    default: track->matrix = std::move(read.matrix); break;
  }
}

render9mesh::SetData ReadSet(const Object& o) {
  render9mesh::SetData set;
  set.name = o.name;
  for (const render9x::Child& c : o.children) {
    if (c.reference || !IsType(*c.object, TID_D3DRMAnimation)) continue;
    render9anim::TrackData track;
    for (const render9x::Child& k : c.object->children) {
      // The target frame is named by a reference, whereas the keys are nested objects. Only the
      // name is kept; it meets the real frame later, through D3DXFrameRegisterNamedMatrices.
      if (k.reference && IsType(*k.object, TID_D3DRMFrame)) track.frame = k.object->name;
      if (!k.reference && IsType(*k.object, TID_D3DRMAnimationKey)) ReadKeys(*k.object, &track, &set.length);
    }
    set.tracks.push_back(std::move(track));
  }
  return set;
}

// Collects the frames themselves, root's siblings included, using its own stack instead of
// recursion. The child is pushed last and so popped first: A with child B and sibling C gives A,
// B, C. Null links are pushed too and dropped when popped.
void FrameNames(D3DXFRAME* root, std::vector<D3DXFRAME*>* out) {
  std::vector<D3DXFRAME*> pending{root};
  while (!pending.empty()) {
    D3DXFRAME* f = pending.back();
    pending.pop_back();
    if (f == nullptr) continue;
    out->push_back(f);
    pending.push_back(f->pFrameSibling);
    pending.push_back(f->pFrameFirstChild);
  }
}

}  // namespace

HRESULT D3DXLoadMeshFromXA(LPCSTR file, DWORD options, IDirect3DDevice9* device, ID3DXBuffer** adjacency,
                           ID3DXBuffer** materials, ID3DXBuffer** effectInstances, DWORD* materialCount,
                           ID3DXMesh** mesh) {
  // Outputs are cleared before any check, so a caller that ignores the result still finds null or
  // 0. Effect instances are not produced and stay null.
  if (adjacency != nullptr) *adjacency = nullptr;
  if (materials != nullptr) *materials = nullptr;
  if (effectInstances != nullptr) *effectInstances = nullptr;
  if (materialCount != nullptr) *materialCount = 0;
  if (mesh == nullptr) return D3DERR_INVALIDCALL;
  *mesh = nullptr;
  if (file == nullptr || device == nullptr) return D3DERR_INVALIDCALL;
  std::shared_ptr<render9x::Document> document;
  HRESULT hr = render9x::LoadDocument(file, &document);
  if (FAILED(hr)) return hr;
  Geometry g;
  bool broken = false;
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  for (const Object* o : document->top) {
    if (IsType(*o, TID_D3DRMMesh)) {
      if (!AppendMesh(*o, &identity, &g)) broken = true;
    } else if (IsType(*o, TID_D3DRMFrame)) {
      // The extra parent puts the top frame at depth 1, so this walk reaches 256 levels, the same
      // as HierarchyLoader. The cast only satisfies the child entry's type; the walk does not
      // modify the object.
      render9x::Object holder;
      holder.children.push_back({const_cast<Object*>(o), false});
      CollectMeshes(holder, identity, 0, &g, &broken);
    }
  }
  if (broken) return D3DXERR_INVALIDDATA;
  ID3DXMesh* made = nullptr;
  std::vector<DWORD> adjacencyData;
  if (FAILED(hr = MakeMesh(g, options, device, &made, &adjacencyData))) return hr;
  // The materials buffer: the records, then their names.
  std::size_t size = g.materials.size() * sizeof(D3DXMATERIAL);
  // Each name takes its length plus a terminator: "a.dds" adds 6 bytes, and a material without a
  // texture adds none.
  for (const Material& m : g.materials) size += m.hasTexture ? m.texture.size() + 1 : 0;
  ID3DXBuffer* materialBuffer = nullptr;
  ID3DXBuffer* adjacencyBuffer = nullptr;
  if (SUCCEEDED(hr = D3DXCreateBuffer(static_cast<DWORD>(size), &materialBuffer))) {
    auto* records = static_cast<D3DXMATERIAL*>(materialBuffer->GetBufferPointer());
    // Names start right behind the last record, and the records point into the same buffer. One
    // Release by the caller therefore frees both.
    char* names = reinterpret_cast<char*>(records + g.materials.size());
    for (std::size_t i = 0; i < g.materials.size(); ++i) {
      records[i].MatD3D = g.materials[i].material;
      records[i].pTextureFilename = nullptr;
      if (!g.materials[i].hasTexture) continue;
      std::memcpy(names, g.materials[i].texture.c_str(), g.materials[i].texture.size() + 1);
      records[i].pTextureFilename = names;
      names += g.materials[i].texture.size() + 1;
    }
    hr = D3DXCreateBuffer(static_cast<DWORD>(adjacencyData.size() * 4), &adjacencyBuffer);
    if (SUCCEEDED(hr)) std::memcpy(adjacencyBuffer->GetBufferPointer(), adjacencyData.data(), adjacencyData.size() * 4);
  }
  // If the second buffer could not be made, the first one and the mesh are still held here and
  // must be released.
  if (FAILED(hr)) {
    if (materialBuffer != nullptr) materialBuffer->Release();
    made->Release();
    return hr;
  }
  // Both buffers exist from here on. Each passes to the caller, or is released when the caller did
  // not ask for it.
  if (materials != nullptr) *materials = materialBuffer;
  else materialBuffer->Release();
  if (adjacency != nullptr) *adjacency = adjacencyBuffer;
  else adjacencyBuffer->Release();
  if (materialCount != nullptr) *materialCount = static_cast<DWORD>(g.materials.size());
  *mesh = made;
  return S_OK;
}

HRESULT D3DXLoadMeshHierarchyFromXA(LPCSTR file, DWORD options, IDirect3DDevice9* device,
                                    ID3DXAllocateHierarchy* allocator, void*, D3DXFRAME** root,
                                    ID3DXAnimationController** controller) {
  if (root != nullptr) *root = nullptr;
  if (controller != nullptr) *controller = nullptr;
  if (file == nullptr || device == nullptr || allocator == nullptr || root == nullptr) return D3DERR_INVALIDCALL;
  std::shared_ptr<render9x::Document> document;
  HRESULT hr = render9x::LoadDocument(file, &document);
  if (FAILED(hr)) return hr;
  HierarchyLoader loader(file, options, device, allocator);
  D3DXFRAME* first = nullptr;
  // Points at the link the next top frame goes into, so top frames form a sibling chain in file
  // order with first as its head.
  D3DXFRAME** next = &first;
  D3DXFRAME* holder = nullptr;  // meshes that stand outside every frame
  std::vector<render9mesh::SetData> sets;
  // Used unless the file states its own rate. The controller is made after the loop, so it does
  // not matter where in the file that statement stands.
  double ticksPerSecond = 4800;
  for (const Object* o : document->top) {
    if (IsType(*o, TID_D3DRMFrame)) {
      D3DXFRAME* frame = loader.Frame(*o, 0);
      if (frame == nullptr) continue;
      *next = frame;
      next = &frame->pFrameSibling;
    } else if (IsType(*o, TID_D3DRMMesh)) {
      D3DXMESHCONTAINER* container = loader.Container(*o);
      if (container == nullptr) continue;
      // The nameless frame is made at the first loose mesh and takes its place in the sibling
      // chain there. Later loose meshes are added to the end of its container chain.
      if (holder == nullptr) {
        allocator->CreateFrame(nullptr, &holder);
        if (holder == nullptr) {
          // The container hangs on no frame yet, so D3DXFrameDestroy would not reach it.
          allocator->DestroyMeshContainer(container);
          continue;
        }
        *next = holder;
        next = &holder->pFrameSibling;
      }
      D3DXMESHCONTAINER** at = &holder->pMeshContainer;
      while (*at != nullptr) at = &(*at)->pNextMeshContainer;
      *at = container;
    } else if (IsType(*o, TID_D3DRMAnimationSet)) {
      sets.push_back(ReadSet(*o));
    } else if (IsType(*o, TID_D3DRMAnimTicksPerSecond)) {
      DataReader r(*o);
      const DWORD ticks = r.Dword();
      if (!r.failed() && ticks > 0) ticksPerSecond = ticks;
    }
  }
  if (first == nullptr) return D3DXERR_INVALIDDATA;
  // The animation sets are dropped when the caller passes no controller pointer. A file with sets
  // but no frame or usable mesh has already been refused above.
  if (!sets.empty() && controller != nullptr) {
    ID3DXAnimationController* made = nullptr;
    if (FAILED(hr = render9mesh::CreateAnimationController(std::move(sets), ticksPerSecond, &made)) ||
        FAILED(hr = D3DXFrameRegisterNamedMatrices(first, made))) {
      if (made != nullptr) made->Release();
      // The tree is complete but not yet handed out, so it is destroyed here and root stays null.
      D3DXFrameDestroy(first, allocator);
      return hr;
    }
    *controller = made;
  }
  *root = first;
  return S_OK;
}

HRESULT D3DXFrameDestroy(D3DXFRAME* root, ID3DXAllocateHierarchy* allocator) {
  if (root == nullptr || allocator == nullptr) return D3DERR_INVALIDCALL;
  std::vector<D3DXFRAME*> frames;
  // The frames are listed before anything is destroyed, because the links used to find them go
  // away with the frames.
  FrameNames(root, &frames);
  for (D3DXFRAME* f : frames) {
    D3DXMESHCONTAINER* c = f->pMeshContainer;
    f->pMeshContainer = nullptr;
    while (c != nullptr) {
      // The next link is read before the container that holds it is destroyed.
      D3DXMESHCONTAINER* after = c->pNextMeshContainer;
      allocator->DestroyMeshContainer(c);
      c = after;
    }
  }
  for (D3DXFRAME* f : frames) {
    // The links are cleared so that an allocator looking at them does not reach a frame that is
    // already gone.
    f->pFrameSibling = nullptr;
    f->pFrameFirstChild = nullptr;
    allocator->DestroyFrame(f);
  }
  return S_OK;
}

HRESULT D3DXFrameRegisterNamedMatrices(D3DXFRAME* root, ID3DXAnimationController* controller) {
  if (root == nullptr || controller == nullptr) return D3DERR_INVALIDCALL;
  std::vector<D3DXFRAME*> frames;
  FrameNames(root, &frames);
  for (D3DXFRAME* f : frames) {
    if (f->Name == nullptr) continue;
    // The controller gets the address of the matrix inside the frame, so the frame must stay alive
    // for as long as the controller writes to it. Nameless frames are skipped, as no track could
    // find them. The first failure stops the loop and leaves earlier registrations in place.
    const HRESULT hr = controller->RegisterAnimationOutput(f->Name, &f->TransformationMatrix, nullptr, nullptr, nullptr);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}
