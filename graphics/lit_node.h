// The light every lit graphic node carries, and what the game's graphic
// nodes share: the program-wide ambient override, the per-class video
// switches, the two drawing paths (effect file or fixed function) and the
// per-axis sphere clone of the fixed-function path.
//
// A lit graphic derives from CSceneNode, then CLitNode, then its further
// interfaces, and answers IID_ILitNode in its QueryInterface with its
// CLitNode part (LitNodeQuery below). Main thread only: nodes, the override
// and the switches are used where drawing runs.
#pragma once

#include "core/core_unknown.h"
#include "render9/d3d9.h"
#include "render9/d3dx9effect.h"
#include "render9/d3dx9math.h"
#include "render9/d3dx9mesh.h"
#include "scene3d/vertex_types.h"

class IScene;

inline constexpr IID IID_ILitNode{
    0xFF6CE679, 0x1177, 0x4150, {0xB6, 0x03, 0x7C, 0x9A, 0x82, 0x6C, 0x7A, 0x84}};

class ILitNode : public ICoreUnknown {
 public:
  virtual D3DXVECTOR3* GetLightDirectionPtr() = 0;
  virtual D3DXCOLOR* GetLightColorPtr() = 0;
  // The global override while it is on, else the node's own ambient colour.
  virtual D3DXCOLOR* GetAmbientColorPtr() = 0;
  virtual void GetLightDirection(D3DXVECTOR3* out) = 0;
  virtual void GetLightColor(D3DXCOLOR* out) = 0;
  // Stores the direction normalised; a zero (or non-finite) vector has no
  // direction and keeps the stored one.
  virtual void SetLightDirection(const D3DXVECTOR3* direction) = 0;
  virtual void SetLightColor(const D3DXCOLOR* colour) = 0;
  virtual void SetAmbientColor(const D3DXCOLOR* colour) = 0;
  virtual void GetAmbientColor(D3DXCOLOR* out) = 0;
  virtual ~ILitNode() = default;
};

// The light part. The graphic class supplies QueryInterface, AddRef and
// Release (its own, through CORE_REFCOUNT_FORWARDERS and LitNodeQuery).
class CLitNode : public ILitNode {
 public:
  D3DXVECTOR3* GetLightDirectionPtr() override { return &m_lightDirection; }
  D3DXCOLOR* GetLightColorPtr() override { return &m_lightColor; }
  D3DXCOLOR* GetAmbientColorPtr() override;
  void GetLightDirection(D3DXVECTOR3* out) override;
  void GetLightColor(D3DXCOLOR* out) override;
  void SetLightDirection(const D3DXVECTOR3* direction) override;
  void SetLightColor(const D3DXCOLOR* colour) override;
  void SetAmbientColor(const D3DXCOLOR* colour) override;
  void GetAmbientColor(D3DXCOLOR* out) override;

 protected:
  D3DXVECTOR3 m_lightDirection{0.0f, -1.0f, 0.0f};
  float m_directionSpare = 0.0f;
  D3DXCOLOR m_lightColor{1.0f, 1.0f, 1.0f, 1.0f};
  // Creators that set none rely on the global override; zero until then.
  D3DXCOLOR m_ambientColor{0.0f, 0.0f, 0.0f, 0.0f};
};

// The program-wide ambient override: SetGlobalAmbient copies the colour and
// turns it on; SetGlobalAmbientOn switches it without touching the colour.
void SetGlobalAmbient(const D3DXCOLOR* colour);
D3DXCOLOR GetGlobalAmbient();
bool IsGlobalAmbientOn();
void SetGlobalAmbientOn(bool on);

// The lit-node answer of a graphic's QueryInterface: *out is its lit part
// (with a reference) for IID_ILitNode. False for any other id; *out is then
// untouched, for the caller's next answer.
bool LitNodeQuery(ILitNode* litPart, REFIID iid, void** out);

// A class's two video switches. Turning textures off forces the fixed-
// function path as well.
struct GraphicSwitches {
  bool forceFixedFunction = false;
  bool forceNoTexture = false;
  void SetForceTnL(bool on) { forceFixedFunction = on; }
  void SetForceNoTexture(bool on) {
    forceNoTexture = on;
    if (on) forceFixedFunction = true;
  }
};

// The video preferences as the shell reads them: value of (section, key),
// or fallback when the key is absent.
using GraphicsPreferenceReader = int (*)(void* context, const char* section, const char* key, int fallback);

// Applied once at start-up: the global ambient from "AmbientLight" of
// "Video" (0 to 100, as value × 0.01 on red, green and blue, alpha 1) and
// every class's switches from "GfxForceTnL" (on at 1) and the class's own
// no-texture key (on at 1), and the star boxes' preferences
// (GetStarboxPreferences).
void ApplyGraphicsPreferences(GraphicsPreferenceReader read, void* context);

// Effect-path handles of a lit graphic: matrices and time by semantic, the
// light by name.
struct LitEffectHandles {
  D3DXHANDLE worldViewProjection = nullptr;
  D3DXHANDLE world = nullptr;
  D3DXHANDLE worldInverseTranspose = nullptr;
  D3DXHANDLE viewInverse = nullptr;
  D3DXHANDLE time = nullptr;
  D3DXHANDLE ambient = nullptr;
  D3DXHANDLE lightDir = nullptr;
  D3DXHANDLE lightColor = nullptr;
};
void FetchLitEffectHandles(ID3DXEffect* effect, LitEffectHandles* handles);
// The current technique: null with the fixed-function switch on or when the
// effect has no valid technique (the node then draws on the fixed path).
D3DXHANDLE SelectLitTechnique(ID3DXEffect* effect, bool forceFixedFunction);
// Sets the four matrices from the device's world, view and projection, and
// the light from the lit part.
HRESULT SetLitEffectParameters(IDirect3DDevice9* device, ID3DXEffect* effect, const LitEffectHandles& handles,
                               ILitNode* lit);
// Begin, passes 0 .. passes − 1 each drawing subset 0 of mesh, end.
HRESULT DrawLitEffectPasses(ID3DXEffect* effect, ID3DXMesh* mesh, UINT passes);

// The fixed-function draw of mesh subset 0: light 0 from the lit part
// (ambient 0.1 × its colour), lighting pushed on, texture stage 0 with the
// texture and a white material, or cleared with plainMaterial when textures
// are off. 0 without a mesh.
HRESULT DrawLitFixedFunction(IScene* scene, ILitNode* lit, ID3DXMesh* mesh, IDirect3DBaseTexture9* texture,
                             bool noTexture, const D3DMATERIAL9& plainMaterial);

// A triangle strip of pre-lit, coloured vertices drawn from memory on the
// fixed-function path with texture stage 0 set to texture (null: none): the
// ribbons, the zone band and the data bubble's line.
HRESULT DrawColouredStrip(IDirect3DDevice9* device, IDirect3DBaseTexture9* texture, const LITCOLOREDVERTEX* vertices,
                          UINT triangles);

// Light 0 as the lit part's directional light (diffuse its colour, ambient
// a tenth of it), enabled.
void SetLitLight0(IDirect3DDevice9* device, ILitNode* lit);

// The bodies' shared "sphere.x" of "./gfx/models/" with a reference for the
// caller; on the fixed path a copy of the given size (below). Null, with
// errorText in the debug log, when it does not load.
ID3DXMesh* LoadBodySphere(IScene* scene, bool fixedFunction, float size, const char* errorText);

// Gives back a counted reference and clears the holder.
template <typename T>
void ReleaseAndClear(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// Replaces *mesh (a shared sphere) by a copy on device whose positions are
// scaled per axis by size / (largest coordinate on that axis); an axis with
// no positive coordinate is left unscaled. The shared reference is released.
HRESULT CloneSphereForFixedFunction(IDirect3DDevice9* device, ID3DXMesh** mesh, float size);
