// Loading a model: a 3-subset, 20,000-triangle .x file read as a frame tree
// (parse and meshes), its tangents built subset by subset into the 56-byte
// vertex record, and its first draw on the recording device; against one
// tokenising pass over the file's bytes (the least any reader does). Best
// of several runs, ratio printed.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render9/d3dx9.h"
#include "render9/mesh_mender.h"
#include "render9/null_device.h"
#include "scene3d/frame_hierarchy.h"

#include "best_of_runs.h"

#include "platform/safeguards.h"

namespace {

// Each side has kSide + 1 points, so the grid holds 101 x 101 = 10,201 vertices, a number 16-bit
// indices can still address.
constexpr int kSide = 100;  // quads a side: 2 x 100 x 100 triangles

// Writes one frame with one mesh as text. The format puts an element count before each array, so a
// loop and the count written ahead of it must change together.
std::string ModelText() {
  std::ostringstream x;
  x << "xof 0302txt 0064\nFrame Model {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n";
  x << " Mesh Grid {\n  " << (kSide + 1) * (kSide + 1) << ";\n";
  // The points go out row by row with i running fastest, the order at() relies on. The height
  // gives small bumps from 0 to 0.06: i = 3, j = 4 gives 12 % 7 = 5, so 0.05.
  for (int j = 0; j <= kSide; ++j)
    for (int i = 0; i <= kSide; ++i) x << "  " << i * 0.1 << ";" << (i * j % 7) * 0.01 << ";" << j * 0.1 << ";,\n";
  x << "  ;\n  " << 2 * kSide * kSide << ";\n";
  // Index of a grid point in the order written above: at(2, 1) = 1 * 101 + 2 = 103.
  auto at = [](int i, int j) { return j * (kSide + 1) + i; };
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i) {
      // Both triangles share the diagonal from (i, j) to (i + 1, j + 1) and wind the same way, so
      // the whole grid faces one side.
      x << "  3;" << at(i, j) << "," << at(i, j + 1) << "," << at(i + 1, j + 1) << ";,\n";
      x << "  3;" << at(i, j) << "," << at(i + 1, j + 1) << "," << at(i + 1, j) << ";,\n";
    }
  x << "  ;\n  MeshNormals {\n   1;\n   0.0;1.0;0.0;;\n   " << 2 * kSide * kSide << ";\n";
  // Every corner of every face refers to the single normal 0.
  for (int f = 0; f < 2 * kSide * kSide; ++f) x << "   3;0,0,0;,\n";
  x << "   ;\n  }\n  MeshTextureCoords {\n   " << (kSide + 1) * (kSide + 1) << ";\n";
  for (int j = 0; j <= kSide; ++j)
    for (int i = 0; i <= kSide; ++i) x << "   " << i * 0.05 << ";" << j * 0.05 << ";,\n";
  x << "   ;\n  }\n  MeshMaterialList {\n   3;\n   " << 2 * kSide * kSide << ";\n";
  // Integer division cuts the faces into three consecutive runs: faces 0 to 6666 get material 0,
  // 6667 to 13333 material 1, and 13334 to 19999 material 2.
  for (int f = 0; f < 2 * kSide * kSide; ++f) x << "   " << f * 3 / (2 * kSide * kSide) << ",\n";
  x << "   ;\n";
  for (int m = 0; m < 3; ++m)
    x << "   Material { 0.5;0.5;0.5;1.0;; 10.0; 1.0;1.0;1.0;; 0.0;0.0;0.0;; TextureFilename { \"t" << m
      << ".png\"; } }\n";
  x << "  }\n }\n}\n";
  return x.str();
}

// The reference: every token found and classified once.
std::size_t Tokenise(const std::string& text) {
  std::size_t tokens = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == ',' || c == ';') {
      ++i;
      continue;
    }
    ++tokens;
    // A quoted string is one token whatever separators it holds; without a closing quote it runs
    // to the end of the text.
    if (c == '"') {
      i = text.find('"', i + 1);
      i = i == std::string::npos ? n : i + 1;
      continue;
    }
    if (c == '{' || c == '}') {
      ++i;
      continue;
    }
    // The first character is neither a separator nor a brace here, so the loop advances at least
    // once and the outer scan cannot stall.
    while (i < n && text[i] != ' ' && text[i] != '\n' && text[i] != ',' && text[i] != ';' && text[i] != '{' &&
           text[i] != '}')
      ++i;
  }
  return tokens;
}

// The tangent pass the model loader makes: every subset mended and copied
// into a new mesh of the 56-byte record.
void BuildTangents(D3DXMESHCONTAINER_EX* c) {
  ID3DXMesh* mesh = c->MeshData.pMesh;
  DWORD ranges = 0;
  // The call without a table only fetches the number of ranges; the second call fills the table
  // sized from it.
  mesh->GetAttributeTable(nullptr, &ranges);
  std::vector<D3DXATTRIBUTERANGE> table(ranges);
  mesh->GetAttributeTable(table.data(), &ranges);
  const DWORD stride = mesh->GetNumBytesPerVertex();
  const bool is32 = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
  const BYTE* vertices = nullptr;
  const void* indices = nullptr;
  mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(const_cast<BYTE**>(&vertices)));
  mesh->LockIndexBuffer(D3DLOCK_READONLY, const_cast<void**>(&indices));
  std::vector<std::vector<r9::MendVertex>> mended(ranges);
  std::vector<std::vector<unsigned>> corners(ranges);
  DWORD totalVertices = 0, totalIndices = 0;
  for (DWORD r = 0; r < ranges; ++r) {
    const D3DXATTRIBUTERANGE& range = table[r];
    for (DWORD v = 0; v < range.VertexCount; ++v) {
      // Reads eight floats, position, normal and one texture coordinate pair, so the source vertex
      // must begin with exactly that layout.
      const auto* f = reinterpret_cast<const float*>(vertices + (range.VertexStart + v) * stride);
      r9::MendVertex m{};
      m.position = D3DXVECTOR3(f[0], f[1], f[2]);
      m.normal = D3DXVECTOR3(f[3], f[4], f[5]);
      m.u = f[6];
      m.v = f[7];
      mended[r].push_back(m);
    }
    for (DWORD i = range.FaceStart * 3; i < (range.FaceStart + range.FaceCount) * 3; ++i) {
      const DWORD index = is32 ? static_cast<const DWORD*>(indices)[i] : static_cast<const WORD*>(indices)[i];
      // Corners become relative to their own subset, since each subset is mended as a separate
      // vertex list: with VertexStart 100, index 105 becomes 5.
      corners[r].push_back(index - range.VertexStart);
    }
    std::vector<unsigned> newToOld;
    r9::MendTangents(&mended[r], &corners[r], &newToOld);
    // Counted after the mending, because the new mesh must be sized from the vectors as the mender
    // leaves them.
    totalVertices += static_cast<DWORD>(mended[r].size());
    totalIndices += static_cast<DWORD>(corners[r].size());
  }
  mesh->UnlockIndexBuffer();
  mesh->UnlockVertexBuffer();
  IDirect3DDevice9* device = nullptr;
  mesh->GetDevice(&device);
  ID3DXMesh* rebuilt = nullptr;
  // The source options are kept, and 32-bit indices are added once the total exceeds 0xFFFF; the
  // index writes below follow these options, not the source mesh's.
  const DWORD options = mesh->GetOptions() | (totalVertices > 0xFFFF ? D3DXMESH_32BIT : 0);
  D3DXCreateMeshFVF(totalIndices / 3, totalVertices, options, r9::kMendVertexFvf, device, &rebuilt);
  // GetDevice added a reference, which is given back here.
  device->Release();
  BYTE* out = nullptr;
  void* outIndices = nullptr;
  DWORD* attributes = nullptr;
  rebuilt->LockVertexBuffer(0, reinterpret_cast<void**>(&out));
  rebuilt->LockIndexBuffer(0, &outIndices);
  rebuilt->LockAttributeBuffer(0, &attributes);
  // Running starts of the current subset in the new vertex and index buffers; adding v0 turns the
  // subset's local corners back into mesh-wide indices.
  DWORD v0 = 0, i0 = 0;
  const bool out32 = (options & D3DXMESH_32BIT) != 0;
  for (DWORD r = 0; r < ranges; ++r) {
    std::memcpy(out + v0 * sizeof(r9::MendVertex), mended[r].data(), mended[r].size() * sizeof(r9::MendVertex));
    for (std::size_t k = 0; k < corners[r].size(); ++k) {
      if (out32) static_cast<DWORD*>(outIndices)[i0 + k] = corners[r][k] + v0;
      else static_cast<WORD*>(outIndices)[i0 + k] = static_cast<WORD>(corners[r][k] + v0);
    }
    // One attribute per triangle, hence i0 / 3; the range's number becomes the subset id that
    // DrawSubset takes.
    for (std::size_t f = 0; f < corners[r].size() / 3; ++f) attributes[i0 / 3 + f] = r;
    v0 += static_cast<DWORD>(mended[r].size());
    i0 += static_cast<DWORD>(corners[r].size());
  }
  rebuilt->UnlockAttributeBuffer();
  rebuilt->UnlockIndexBuffer();
  rebuilt->UnlockVertexBuffer();
  // The container's reference passes from the old mesh to the new one, so the old mesh must not be
  // used after this.
  mesh->Release();
  c->MeshData.pMesh = rebuilt;
  // Needs the buffers unlocked. The attribute sort groups the faces by subset for drawing, and the
  // adjacency array is both input and output so that it follows the reordered faces.
  rebuilt->OptimizeInplace(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE, c->pAdjacency,
                           c->pAdjacency, nullptr, nullptr);
}

}  // namespace

int main() {
  const std::string text = ModelText();
  const std::string path = "model_load_bench.x";
  // The temporary stream closes at the end of this statement, so the whole text is written before
  // anything reads the file.
  std::ofstream(path, std::ios::binary) << text;
  r9::NullDevice* device = nullptr;
  if (FAILED(r9::CreateNullDevice(64, 64, &device))) return 1;

  std::size_t tokens = 0;
  // The file is read again in each run, as the loader does, so both figures include the file
  // access.
  const double reference = qvbench::BestMs(10, [&] {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tokens = Tokenise(bytes);
  });
  DWORD faces = 0;
  const double load = qvbench::BestMs(5, [&] {
    CD3DXHierarchyAllocator_EX allocator;
    D3DXFRAME* root = nullptr;
    if (FAILED(D3DXLoadMeshHierarchyFromXA(path.c_str(), D3DXMESH_MANAGED, device, &allocator, nullptr, &root,
                                           nullptr)))
      return;
    auto* c = static_cast<D3DXMESHCONTAINER_EX*>(root->pMeshContainer);
    BuildTangents(c);
    faces = c->MeshData.pMesh->GetNumFaces();
    device->BeginScene();
    for (DWORD s = 0; s < 3; ++s) c->MeshData.pMesh->DrawSubset(s);
    device->EndScene();
    // Inside the measured work, so the load figure includes the teardown; the frames go back
    // through the allocator that created them.
    D3DXFrameDestroy(root, &allocator);
  });
  std::printf("model load: %zu bytes, %zu tokens, %u triangles in 3 subsets\n", text.size(), tokens, faces);
  std::printf("%-44s %10.3f ms  %-26s %10.3f ms   ratio %.2f\n", "parse, hierarchy, tangents, first draw", load,
              "one tokenising pass", reference, load / reference);
  device->Release();
  std::remove(path.c_str());
  return 0;
}
