// Meshes, the frame records of a model's tree, animation controllers and
// the mesh helpers. Meshes keep their vertices and indices in device
// buffers and their face attributes in memory.
#pragma once

#include "render9/d3d9.h"
#include "render9/d3dx9math.h"

extern const GUID IID_ID3DXBuffer;

// A block of bytes handed out by the mesh and file calls (adjacency,
// materials, messages). It owns its bytes; the last Release frees them.
struct ID3DXBuffer : IUnknown {
  virtual void* GetBufferPointer() = 0;
  virtual DWORD GetBufferSize() = 0;

 protected:
  ~ID3DXBuffer() = default;
};

// A new zero-filled buffer of size bytes with one reference for the caller.
// A null out pointer is D3DERR_INVALIDCALL.
HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer);

struct ID3DXMesh;
struct ID3DXPMesh;
struct D3DXATTRIBUTEWEIGHTS;  // progressive-mesh weights, never read

// Mesh options: index size and where the buffers live.
constexpr DWORD D3DXMESH_32BIT = 0x001;
constexpr DWORD D3DXMESH_VB_SYSTEMMEM = 0x010;
constexpr DWORD D3DXMESH_VB_MANAGED = 0x020;
constexpr DWORD D3DXMESH_IB_SYSTEMMEM = 0x100;
constexpr DWORD D3DXMESH_IB_MANAGED = 0x200;
constexpr DWORD D3DXMESH_SYSTEMMEM = 0x110;
constexpr DWORD D3DXMESH_MANAGED = 0x220;

// OptimizeInplace flags.
constexpr DWORD D3DXMESHOPT_COMPACT = 0x01000000;
constexpr DWORD D3DXMESHOPT_ATTRSORT = 0x02000000;
constexpr DWORD D3DXMESHOPT_VERTEXCACHE = 0x04000000;
constexpr DWORD D3DXMESHOPT_STRIPREORDER = 0x08000000;
constexpr DWORD D3DXMESHOPT_IGNOREVERTS = 0x10000000;
constexpr DWORD D3DXMESHOPT_DONOTSPLIT = 0x20000000;

// Progressive-mesh simplification by faces.
constexpr DWORD D3DXMESHSIMP_VERTEX = 1;
constexpr DWORD D3DXMESHSIMP_FACE = 2;

// Longest declaration a mesh gives back, end marker included.
constexpr unsigned MAX_FVF_DECL_SIZE = MAXD3DDECLLENGTH + 1;

// One subset's run of faces and the vertices they use.
struct D3DXATTRIBUTERANGE {
  DWORD AttribId;
  DWORD FaceStart;
  DWORD FaceCount;
  DWORD VertexStart;
  DWORD VertexCount;
};

// A material as a model file states it; the name points into the buffer
// that holds the material array (or at the owner's own copy).
struct D3DXMATERIAL {
  D3DMATERIAL9 MatD3D;
  char* pTextureFilename;
};

struct D3DXEFFECTDEFAULT {
  char* pParamName;
  DWORD Type;
  DWORD NumBytes;
  void* pValue;
};

struct D3DXEFFECTINSTANCE {
  char* pEffectFilename;
  DWORD NumDefaults;
  D3DXEFFECTDEFAULT* pDefaults;
};

// One hit of D3DXIntersect: the face, the barycentric weights of its second
// and third corner, and the distance along the ray.
struct D3DXINTERSECTINFO {
  DWORD FaceIndex;
  FLOAT U;
  FLOAT V;
  FLOAT Dist;
};

// Skinned meshes are never loaded here: the interface only lets a holder
// give its reference back.
struct ID3DXSkinInfo : IUnknown {
 protected:
  ~ID3DXSkinInfo() = default;
};

extern const GUID IID_ID3DXBaseMesh;
extern const GUID IID_ID3DXMesh;

struct ID3DXBaseMesh : IUnknown {
  // Draws the faces whose attribute is the subset id.
  virtual HRESULT DrawSubset(DWORD attribId) = 0;
  virtual DWORD GetNumFaces() = 0;
  virtual DWORD GetNumVertices() = 0;
  virtual DWORD GetFVF() = 0;
  // Writes the elements and the end marker (at most MAX_FVF_DECL_SIZE).
  virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) = 0;
  virtual DWORD GetNumBytesPerVertex() = 0;
  virtual DWORD GetOptions() = 0;
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  virtual HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone) = 0;
  virtual HRESULT CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                            ID3DXMesh** clone) = 0;
  // Adds a reference to the buffer it gives back.
  virtual HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** buffer) = 0;
  virtual HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** buffer) = 0;
  virtual HRESULT LockVertexBuffer(DWORD flags, void** data) = 0;
  virtual HRESULT UnlockVertexBuffer() = 0;
  virtual HRESULT LockIndexBuffer(DWORD flags, void** data) = 0;
  virtual HRESULT UnlockIndexBuffer() = 0;
  // With a null table only the count is written.
  virtual HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* count) = 0;

 protected:
  ~ID3DXBaseMesh() = default;
};

struct ID3DXMesh : ID3DXBaseMesh {
  // One attribute (subset id) per face.
  virtual HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) = 0;
  virtual HRESULT UnlockAttributeBuffer() = 0;
  // Reorders faces and vertices as the flags ask; adjacency in and out may
  // be the same array. The face remap gets the old face of each new face,
  // the vertex remap buffer the old vertex of each new vertex.
  virtual HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                                  ID3DXBuffer** vertexRemap) = 0;

 protected:
  ~ID3DXMesh() = default;
};

// Progressive meshes exist only as a mesh type: none is ever made here.
struct ID3DXPMesh : ID3DXBaseMesh {
  virtual HRESULT OptimizeBaseLOD(DWORD flags, DWORD* faceRemap) = 0;
  virtual HRESULT SetNumFaces(DWORD faces) = 0;
  virtual HRESULT SetNumVertices(DWORD vertices) = 0;
  virtual DWORD GetMaxFaces() = 0;
  virtual DWORD GetMaxVertices() = 0;

 protected:
  ~ID3DXPMesh() = default;
};

enum D3DXMESHDATATYPE : std::uint32_t {
  D3DXMESHTYPE_MESH = 1,
  D3DXMESHTYPE_PMESH = 2,
  D3DXMESHTYPE_PATCHMESH = 3,
};

struct D3DXMESHDATA {
  D3DXMESHDATATYPE Type;
  union {
    ID3DXMesh* pMesh;
    ID3DXPMesh* pPMesh;
  };
};

// The records of a model's frame tree, as the hierarchy loader hands them to
// its allocator. Who frees them is the allocator's business.
struct D3DXMESHCONTAINER {
  char* Name;
  D3DXMESHDATA MeshData;
  D3DXMATERIAL* pMaterials;
  D3DXEFFECTINSTANCE* pEffects;
  DWORD NumMaterials;
  DWORD* pAdjacency;
  ID3DXSkinInfo* pSkinInfo;
  D3DXMESHCONTAINER* pNextMeshContainer;
};

struct D3DXFRAME {
  char* Name;
  D3DXMATRIX TransformationMatrix;
  D3DXMESHCONTAINER* pMeshContainer;
  D3DXFRAME* pFrameSibling;
  D3DXFRAME* pFrameFirstChild;
};

// The callbacks through which the hierarchy loader makes and frees records.
struct ID3DXAllocateHierarchy {
  virtual HRESULT CreateFrame(LPCSTR name, D3DXFRAME** newFrame) = 0;
  virtual HRESULT CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* meshData, const D3DXMATERIAL* materials,
                                      const D3DXEFFECTINSTANCE* effectInstances, DWORD numMaterials,
                                      const DWORD* adjacency, ID3DXSkinInfo* skinInfo,
                                      D3DXMESHCONTAINER** newMeshContainer) = 0;
  virtual HRESULT DestroyFrame(D3DXFRAME* frame) = 0;
  virtual HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* meshContainer) = 0;

 protected:
  ~ID3DXAllocateHierarchy() = default;
};

extern const GUID IID_ID3DXAnimationSet;
extern const GUID IID_ID3DXAnimationController;

// A named set of keyed tracks, one per frame name. Times are seconds; the
// keys' own ticks are divided by the file's ticks per second.
struct ID3DXAnimationSet : IUnknown {
  virtual LPCSTR GetName() = 0;
  // Seconds from the first tick to the last key.
  virtual double GetPeriod() = 0;
  // The position wrapped into one period.
  virtual double GetPeriodicPosition(double position) = 0;
  virtual UINT GetNumAnimations() = 0;
  virtual HRESULT GetAnimationNameByIndex(UINT index, LPCSTR* name) = 0;
  virtual HRESULT GetAnimationIndexByName(LPCSTR name, UINT* index) = 0;
  // Scale, rotation and translation of one track at a periodic position.
  virtual HRESULT GetSRT(double periodicPosition, UINT animation, D3DXVECTOR3* scale, D3DXQUATERNION* rotation,
                         D3DXVECTOR3* translation) = 0;

 protected:
  ~ID3DXAnimationSet() = default;
};

// Plays animation sets on tracks into registered matrices (the frames'
// local transformations). When several enabled tracks move one output, the
// highest-numbered track wins.
struct ID3DXAnimationController : IUnknown {
  virtual UINT GetMaxNumAnimationOutputs() = 0;
  virtual UINT GetMaxNumAnimationSets() = 0;
  virtual UINT GetMaxNumTracks() = 0;
  virtual UINT GetMaxNumEvents() = 0;
  // A name no set animates is accepted and never written; a name already
  // registered moves to the new matrix.
  virtual HRESULT RegisterAnimationOutput(LPCSTR name, D3DXMATRIX* matrix, D3DXVECTOR3* scale,
                                          D3DXQUATERNION* rotation, D3DXVECTOR3* translation) = 0;
  virtual UINT GetNumAnimationSets() = 0;
  virtual HRESULT GetAnimationSet(UINT index, ID3DXAnimationSet** set) = 0;
  virtual HRESULT GetAnimationSetByName(LPCSTR name, ID3DXAnimationSet** set) = 0;
  // A null set empties the track.
  virtual HRESULT SetTrackAnimationSet(UINT track, ID3DXAnimationSet* set) = 0;
  virtual HRESULT GetTrackAnimationSet(UINT track, ID3DXAnimationSet** set) = 0;
  virtual HRESULT SetTrackPosition(UINT track, double position) = 0;
  virtual HRESULT SetTrackSpeed(UINT track, FLOAT speed) = 0;
  virtual HRESULT SetTrackWeight(UINT track, FLOAT weight) = 0;
  virtual HRESULT SetTrackEnable(UINT track, BOOL enable) = 0;
  virtual HRESULT ResetTime() = 0;
  // Moves the clock and every enabled track, then poses the outputs. The
  // handler argument (key events) is never called.
  virtual HRESULT AdvanceTime(double seconds, void* handler) = 0;
  virtual double GetTime() = 0;
  virtual HRESULT CloneAnimationController(UINT maxOutputs, UINT maxSets, UINT maxTracks, UINT maxEvents,
                                           ID3DXAnimationController** clone) = 0;

 protected:
  ~ID3DXAnimationController() = default;
};

// A mesh of faces x 3 indices and vertices of the format, buffers on the
// device. 16-bit indices cannot reach past vertex 65,535: over that the
// options must ask for 32-bit ones.
HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          ID3DXMesh** mesh);
// The declaration of a vertex format, end marker included.
HRESULT D3DXDeclaratorFromFVF(DWORD fvf, D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]);
// Loads every mesh of a text .x file into one mesh, frames applied. The
// materials buffer holds the D3DXMATERIAL array (names inside the buffer).
// Effect instances are never filled: the out pointer gets null.
HRESULT D3DXLoadMeshFromXA(LPCSTR file, DWORD options, IDirect3DDevice9* device, ID3DXBuffer** adjacency,
                           ID3DXBuffer** materials, ID3DXBuffer** effectInstances, DWORD* materialCount,
                           ID3DXMesh** mesh);
// Loads the frame tree of a text .x file through the allocator, and its
// animation sets into a controller (null when the file has none). The
// controller's outputs are the loaded frames' transformations, and track 0
// plays the file's first set.
HRESULT D3DXLoadMeshHierarchyFromXA(LPCSTR file, DWORD options, IDirect3DDevice9* device,
                                    ID3DXAllocateHierarchy* allocator, void* userDataLoader, D3DXFRAME** root,
                                    ID3DXAnimationController** controller);
// Frees a tree through the allocator, containers and frames one by one.
HRESULT D3DXFrameDestroy(D3DXFRAME* root, ID3DXAllocateHierarchy* allocator);
// Registers every named frame's transformation with the controller.
HRESULT D3DXFrameRegisterNamedMatrices(D3DXFRAME* root, ID3DXAnimationController* controller);
// The nearest hit of a ray on a mesh's triangles; every hit when asked.
HRESULT D3DXIntersect(ID3DXBaseMesh* mesh, const D3DXVECTOR3* rayPosition, const D3DXVECTOR3* rayDirection,
                      BOOL* hit, DWORD* faceIndex, FLOAT* u, FLOAT* v, FLOAT* distance, ID3DXBuffer** allHits,
                      DWORD* hitCount);
// A sphere around the origin: positions and outward normals.
HRESULT D3DXCreateSphere(IDirect3DDevice9* device, FLOAT radius, UINT slices, UINT stacks, ID3DXMesh** mesh,
                         ID3DXBuffer** adjacency);
// Progressive meshes are not built here: E_NOTIMPL, with the out pointer null.
HRESULT D3DXGeneratePMesh(ID3DXMesh* mesh, const DWORD* adjacency, const D3DXATTRIBUTEWEIGHTS* attributeWeights,
                          const FLOAT* vertexWeights, DWORD minValue, DWORD options, ID3DXPMesh** pmesh);

// The box around count positions, the first at first and each next one
// stride bytes further. Null pointers or a count of 0 (no position to start
// from) answer D3DERR_INVALIDCALL and leave min and max as they were.
HRESULT D3DXComputeBoundingBox(const D3DXVECTOR3* first, DWORD count, DWORD stride, D3DXVECTOR3* min,
                               D3DXVECTOR3* max);
