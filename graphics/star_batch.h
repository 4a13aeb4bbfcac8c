// The stars of a frame drawn together after the scene's walk: a map holds
// up to a few hundred stars, each the same sphere with its own place, spin,
// size and flame values, and a software rasteriser spends about as much on
// a draw with its own state as on a whole batch. Each star placed by the
// walk is gathered here; after the walk its sphere is put in world space on
// the CPU, with its flame values on every vertex, into one vertex buffer,
// and the stars of one surface texture leave as one draw of the effect's
// "FlamesTogether" technique (the same look as "Flames", drawn star by
// star, which is the path outside a walk or for an effect without it).
//
// A star a few pixels wide needs few of the sphere's triangles: the whole
// map shows hundreds of such discs, and the rasteriser's vertex work on
// full spheres was most of a frame's cost. So the sphere, when its
// vertices form a grid of rings and segments (texture coordinates on a
// grid), also keeps coarser levels made of every second, fourth, ...
// ring and segment of the same vertices, and each star takes the coarsest
// level whose flat faces stay within half a pixel of the full sphere's
// outline at the size it has on the screen; close up it is the full
// sphere, drawn exactly as the mesh draws it. A surface's stars of one
// level leave as one draw.
//
// One batch serves every star of the process (the stars hold it; it goes
// with the last of them); a frame's stars are kept per scene, so a scene
// drawn inside another's walk draws only its own. The pending stars borrow
// their textures, effect and sphere from the stars that queued them for the
// frame (a walk deletes no node). The vertex and index buffers are made on
// the drawing scene's device, made again for another device, and dropped at
// a device loss. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render9/d3d9.h"
#include "render9/d3dx9effect.h"
#include "render9/d3dx9math.h"
#include "render9/d3dx9mesh.h"
#include "scene3d/scene.h"

class CStarBatch final : public ISceneBatch {
 public:
  // One star as this frame draws it.
  struct Star {
    D3DXMATRIX world;   // its place with its spin
    float size = 1.0f;  // the unit sphere's scale ("sunSize")
    float t = 0.0f;     // its turn so far ("t")
    float noiseSeed0 = 0.0f, noiseSeed1 = 0.0f, quality = 0.0f, turbulence = 0.0f;
    IDirect3DTexture9* texture = nullptr;  // its surface ("Flame_Tex")
  };

  // The technique that draws gathered stars, and the vertex it reads: the
  // position in world space, the sphere's texture coordinates, then the
  // star's flame values as three more pairs, (noiseSeed0, noiseSeed1),
  // (t, quality) and (turbulence, unused).
  static constexpr const char* kTechnique = "FlamesTogether";
  struct Vertex {
    float x, y, z;
    float u, v;
    float noiseSeed0, noiseSeed1;
    float t, quality;
    float turbulence, unused;
  };
  static constexpr DWORD kFvf = D3DFVF_XYZ | (4u << D3DFVF_TEXCOUNT_SHIFT);

  // The process's batch, made when no star holds one.
  static std::shared_ptr<CStarBatch> Shared();

  CStarBatch() = default;
  CStarBatch(const CStarBatch&) = delete;
  CStarBatch& operator=(const CStarBatch&) = delete;
  ~CStarBatch();

  // Gathers the star for the batch of this frame of scene; false when the
  // star must draw itself (outside the scene's walk, an effect without the
  // technique, no texture, or another sphere than the frame's stars').
  bool Add(IScene* scene, ID3DXEffect* effect, ID3DXMesh* sphere, const Star& star);
  void DrawAfterWalk(IScene* scene) override;
  // The buffers go (a device loss); they are made again at the next draw.
  void ReleaseDeviceObjects();

  // For the tests: stars waiting for their scene's draw.
  std::size_t PendingCount() const { return m_pending.size(); }

 private:
  struct Pending {
    IScene* scene;
    ID3DXEffect* effect;
    ID3DXMesh* sphere;
    Star star;
  };
  // The sphere's subset 0 read once: unit positions, texture coordinates
  // and triangles. The batch keeps a reference to the mesh, so no other
  // mesh comes to have its address. A scene's stars of one frame share one
  // sphere (the bodies' shared "sphere.x"): a star of another draws itself.
  // Each level holds the sphere's vertices it keeps, its triangles over
  // them, and how far its faces come inside the sphere (in the sphere's
  // own units; 0 for the full sphere, which is the reference). Level 0 is
  // the mesh itself; the levels after it are coarser and coarser.
  struct Level {
    std::vector<std::uint32_t> vertices;  // into the sphere's positions
    std::vector<std::uint32_t> indices;   // into `vertices`
    float inset = 0.0f;
  };
  struct Sphere {
    ID3DXMesh* mesh = nullptr;
    std::vector<D3DXVECTOR3> positions;
    std::vector<D3DXVECTOR2> uvs;
    float radius = 0.0f;  // of its furthest vertex
    std::vector<Level> levels;
  };

  const Sphere* SphereOf(ID3DXMesh* mesh);
  static void AddCoarserLevels(Sphere& sphere);
  static std::size_t LevelFor(const Sphere& sphere, const Star& star, const D3DXMATRIX& view,
                              const D3DXMATRIX& projection, float pixelsPerUnit);
  bool MakeBuffers(IDirect3DDevice9* device, const Sphere& sphere, UINT stars);
  void DrawGroup(IDirect3DDevice9* device, const Pending& first, const Level& level, UINT firstIndex,
                 UINT firstVertex, UINT stars);

  std::vector<Pending> m_pending;
  std::vector<Pending> m_drawing;  // the drawing scene's stars, by look
  std::vector<std::unique_ptr<Sphere>> m_spheres;
  std::vector<std::size_t> m_levelOf;  // per drawing star, its sphere level
  std::vector<UINT> m_firstIndex;      // per level, where its triangles start in m_indices
  IDirect3DDevice9* m_device = nullptr;  // the buffers' device, not held
  IDirect3DVertexBuffer9* m_vertices = nullptr;
  IDirect3DIndexBuffer9* m_indices = nullptr;
  ID3DXMesh* m_indexedMesh = nullptr;  // the sphere m_indices repeats
  UINT m_capacity = 0;                 // stars the buffers hold
};
