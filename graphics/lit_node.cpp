/*
 * Holds the light of a graphic node and draws nodes with it, through an effect file or the
 * fixed-function pipeline. A node fetches its effect handles and selects a technique; a null
 * technique sends it to the fixed path. On the effect path the matrices and light are set before
 * the passes are drawn, while the fixed path turns the same light into device light 0. Both take
 * the light from the ILitNode interface, and one ambient override shared by the program can
 * replace each node's own ambient colour. The start-up preferences set that override and the video
 * switches of the graphic classes.
 */
#include "graphics/lit_node.h"

#include <cmath>
#include <cstring>

#include "core/debug_log.h"
#include "graphics/damage_indicator.h"
#include "graphics/marker_graphics.h"
#include "graphics/model_graphics.h"
#include "graphics/orbiting_graphic.h"
#include "graphics/overlay_wrapper.h"
#include "graphics/planetoid_graphic.h"
#include "graphics/ring_graphic.h"
#include "graphics/ship_graphic.h"
#include "graphics/shockwave_graphic.h"
#include "graphics/star_graphic.h"
#include "graphics/starbox.h"
#include "graphics/weapon_fire.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

// Kept while the override is off, so switching it on again brings back the last colour.
D3DXCOLOR g_globalAmbient{0.0f, 0.0f, 0.0f, 0.0f};
bool g_globalAmbientOn = false;

}  // namespace

// The choice is made at each call, so a pointer kept across a switch of the override may refer to
// the wrong colour. Writing through it while the override is on changes the ambient of all nodes
// that use it.
D3DXCOLOR* CLitNode::GetAmbientColorPtr() { return g_globalAmbientOn ? &g_globalAmbient : &m_ambientColor; }

void CLitNode::GetLightDirection(D3DXVECTOR3* out) {
  if (out != nullptr) *out = m_lightDirection;
}

void CLitNode::GetLightColor(D3DXCOLOR* out) {
  if (out != nullptr) *out = m_lightColor;
}

void CLitNode::SetLightDirection(const D3DXVECTOR3* direction) {
  if (direction == nullptr) return;
  // Very large components can overflow the squares to infinity, which the finite test below
  // catches; the negated comparison also refuses NaN.
  const float length =
      std::sqrt(direction->x * direction->x + direction->y * direction->y + direction->z * direction->z);
  // A zero vector has no direction: normalising it would store NaN.
  if (!(length > 0.0f) || !std::isfinite(length)) return;
  // For example (0, −3, 4) has length 5 and is stored as (0, −0.6, 0.8).
  m_lightDirection = D3DXVECTOR3(direction->x / length, direction->y / length, direction->z / length);
}

void CLitNode::SetLightColor(const D3DXCOLOR* colour) {
  if (colour != nullptr) m_lightColor = *colour;
}

void CLitNode::SetAmbientColor(const D3DXCOLOR* colour) {
  // Sets the node's own colour even while the override hides it; it shows once the override is
  // off.
  if (colour != nullptr) m_ambientColor = *colour;
}

void CLitNode::GetAmbientColor(D3DXCOLOR* out) {
  // Reads through the pointer method, so the caller gets the override while it is on, not
  // necessarily what SetAmbientColor stored.
  if (out != nullptr) *out = *GetAmbientColorPtr();
}

void SetGlobalAmbient(const D3DXCOLOR* colour) {
  if (colour != nullptr) g_globalAmbient = *colour;
  // Reached for a null colour as well, which turns the override on with the colour it already
  // holds.
  g_globalAmbientOn = true;
}

D3DXCOLOR GetGlobalAmbient() { return g_globalAmbient; }

bool IsGlobalAmbientOn() { return g_globalAmbientOn; }

void SetGlobalAmbientOn(bool on) { g_globalAmbientOn = on; }

bool LitNodeQuery(ILitNode* litPart, REFIID iid, void** out) {
  if (litPart == nullptr || out == nullptr || !IsEqualInterfaceId(iid, IID_ILitNode)) return false;
  // The reference is counted before the pointer is handed out, and the caller must release it.
  litPart->AddRef();
  *out = litPart;
  return true;
}

void ApplyGraphicsPreferences(GraphicsPreferenceReader read, void* context) {
  if (read == nullptr) return;
  const int ambient = read(context, "Video", "AmbientLight", 25);
  // The default 25 gives a grey of 0.25.
  const float level = static_cast<float>(ambient) * 0.01f;
  const D3DXCOLOR colour(level, level, level, 1.0f);
  // This also turns the override on, so from here on the nodes' own ambient colours stay hidden
  // until SetGlobalAmbientOn(false).
  SetGlobalAmbient(&colour);

  StarboxPreferences& stars = GetStarboxPreferences();
  stars.backgroundStars = read(context, "Display", "BackgroundStars", 1500);
  stars.backgroundNebulas = read(context, "Display", "BackgroundNebulas", 40);
  // On only at exactly 1; any other stored number counts as off, as for the other on/off keys read
  // here.
  stars.forceNoPointSprites = read(context, "Video", "GfxForceNoPointSprites", 0) == 1;

  ApplyMapObjectPreferences(read, context);
  ApplyMarkerPreferences(read, context);
  ApplyShipGraphicPreferences(read, context);
  // The map's bodies: planets, their moons and rings share the planets' key.
  const bool tnl = read(context, "Video", "GfxForceTnL", 0) == 1;
  const bool noTexPlanets = read(context, "Video", "GfxForceNoTexPlanets", 0) == 1;
  for (GraphicSwitches* s :
       {&CPlanetoidGraphic::Switches(), &COrbitingGraphic::Switches(), &CRingGraphic::Switches()}) {
    // The order matters: SetForceTnL assigns the fixed-function flag, while SetForceNoTexture can
    // only raise it. With the calls swapped, tnl off and textures off would clear the flag and
    // leave an untextured class on the effect path.
    s->SetForceTnL(tnl);
    s->SetForceNoTexture(noTexPlanets);
  }
  CPlanetoidGraphic::SetForceNoCityLights(read(context, "Video", "GfxForceNoCityLights", 0) == 1);
  // The map's zoom above which its overlays take the outline look.
  COverlayWrapper::SetOverlayZoomOption(read(context, "Display", "TacticalMapZoom", 25));
  CStarGraphic::SetForceTnL(tnl);
  CStarGraphic::SetForceNoTextures(read(context, "Video", "GfxForceNoTexStars", 0) == 1);
  CShockwaveGraphic::Switches().SetForceTnL(tnl);
  CShockwaveGraphic::Switches().SetForceNoTexture(read(context, "Video", "GfxForceNoTexDamage", 0) == 1);
  CWeaponDefense::Switches().SetForceTnL(tnl);
  CWeaponDefense::Switches().SetForceNoTexture(read(context, "Video", "GfxForceNoTexWeaponsDefenses", 0) ==
                                               1);
  ApplyDamageEffectPreferences(read, context);
}

void FetchLitEffectHandles(ID3DXEffect* effect, LitEffectHandles* handles) {
  if (handles == nullptr) return;
  *handles = LitEffectHandles{};
  // The handles have been cleared by now, so a null effect leaves no stale handle of an earlier
  // one.
  if (effect == nullptr) return;
  // A parameter the effect lacks comes back as null, and SetLitEffectParameters skips null
  // handles, so an effect may declare just the ones it uses.
  handles->worldViewProjection = effect->GetParameterBySemantic(nullptr, "WorldViewProjection");
  handles->world = effect->GetParameterBySemantic(nullptr, "World");
  handles->worldInverseTranspose = effect->GetParameterBySemantic(nullptr, "WorldInverseTranspose");
  handles->viewInverse = effect->GetParameterBySemantic(nullptr, "ViewInverse");
  handles->time = effect->GetParameterBySemantic(nullptr, "Time");
  handles->ambient = effect->GetParameterBySemantic(nullptr, "Ambient");
  handles->lightDir = effect->GetParameterByName(nullptr, "lightDir");
  handles->lightColor = effect->GetParameterByName(nullptr, "lightColor");
}

D3DXHANDLE SelectLitTechnique(ID3DXEffect* effect, bool forceFixedFunction) {
  if (effect == nullptr || forceFixedFunction) return nullptr;
  D3DXHANDLE technique = nullptr;
  // Starting from null searches from the effect's first technique and gives the first one this
  // device can run. A null handle counts as failure even when the call succeeds.
  if (FAILED(effect->FindNextValidTechnique(nullptr, &technique)) || technique == nullptr) return nullptr;
  // Makes it the current technique, which is the one DrawLitEffectPasses runs.
  effect->SetTechnique(technique);
  return technique;
}

HRESULT SetLitEffectParameters(IDirect3DDevice9* device, ID3DXEffect* effect, const LitEffectHandles& handles,
                               ILitNode* lit) {
  if (device == nullptr || effect == nullptr) return E_FAIL;
  D3DXMATRIX world, view, projection;
  // The matrices are read back from the device, so the node's world transform must be set there
  // before this call.
  device->GetTransform(D3DTS_WORLD, &world);
  device->GetTransform(D3DTS_VIEW, &view);
  device->GetTransform(D3DTS_PROJECTION, &projection);
  // Direct3D multiplies row vectors from the left, so the order is world, then view, then
  // projection.
  D3DXMATRIX worldViewProjection = world * view * projection;
  D3DXMATRIX inverse, inverseTranspose, viewInverse;
  // A world matrix with a zero scale has no inverse; the identity keeps undefined values out of
  // the effect.
  if (D3DXMatrixInverse(&inverse, nullptr, &world) == nullptr) D3DXMatrixIdentity(&inverse);
  // Normals need the inverse transpose to stay perpendicular under uneven scaling: a world scale
  // of (2, 1, 1) scales them by (0.5, 1, 1).
  D3DXMatrixTranspose(&inverseTranspose, &inverse);
  if (D3DXMatrixInverse(&viewInverse, nullptr, &view) == nullptr) D3DXMatrixIdentity(&viewInverse);
  if (handles.worldViewProjection != nullptr)
    effect->SetMatrix(handles.worldViewProjection, &worldViewProjection);
  if (handles.world != nullptr) effect->SetMatrix(handles.world, &world);
  if (handles.worldInverseTranspose != nullptr)
    effect->SetMatrix(handles.worldInverseTranspose, &inverseTranspose);
  if (handles.viewInverse != nullptr) effect->SetMatrix(handles.viewInverse, &viewInverse);
  // Without a lit part the matrices are still set and the effect keeps its previous light values.
  // The time parameter is not written here in either case.
  if (lit != nullptr) {
    const D3DXVECTOR3* d = lit->GetLightDirectionPtr();
    // The w of 0 marks a direction, which a matrix's translation does not move.
    const D3DXVECTOR4 direction(d->x, d->y, d->z, 0.0f);
    if (handles.lightDir != nullptr) effect->SetVector(handles.lightDir, &direction);
    if (handles.lightColor != nullptr) {
      effect->SetFloatArray(handles.lightColor, &lit->GetLightColorPtr()->r, 4);
    }
    if (handles.ambient != nullptr) {
      // Taken through the pointer method, so the global override reaches the effect while it is
      // on.
      effect->SetFloatArray(handles.ambient, &lit->GetAmbientColorPtr()->r, 4);
    }
  }
  return S_OK;
}

HRESULT DrawLitEffectPasses(ID3DXEffect* effect, ID3DXMesh* mesh, UINT passes) {
  if (effect == nullptr) return E_FAIL;
  UINT available = 0;
  // Flag 0 has the effect save the device state it changes and restore it in End, so End must
  // follow every successful Begin.
  HRESULT hr = effect->Begin(&available, 0);
  if (FAILED(hr)) return hr;
  // Bounded by both counts, so asking for more passes than the technique has draws just those that
  // exist.
  for (UINT pass = 0; pass < passes && pass < available; ++pass) {
    effect->BeginPass(pass);
    if (mesh != nullptr) hr = mesh->DrawSubset(0);
    effect->EndPass();
  }
  effect->End();
  return hr;
}

HRESULT DrawColouredStrip(IDirect3DDevice9* device, IDirect3DBaseTexture9* texture,
                          const LITCOLOREDVERTEX* vertices, UINT triangles) {
  // Without a vertex shader the device uses the fixed-function pipeline, which the vertex format
  // set below relies on.
  device->SetVertexShader(nullptr);
  device->SetTexture(0, texture);
  device->SetFVF(LITCOLOREDVERTEX::FVF);
  // A strip of n triangles reads n + 2 vertices, so the caller's array must hold that many.
  // DrawPrimitiveUP also clears stream 0, so a later draw from a vertex buffer has to set its
  // stream again.
  return device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, triangles, vertices, sizeof(LITCOLOREDVERTEX));
}

void SetLitLight0(IDirect3DDevice9* device, ILitNode* lit) {
  if (device == nullptr || lit == nullptr) return;
  const D3DXCOLOR colour = *lit->GetLightColorPtr();
  const D3DXVECTOR3 direction = *lit->GetLightDirectionPtr();
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {colour.r, colour.g, colour.b, colour.a};
  light.Ambient = {colour.r * 0.1f, colour.g * 0.1f, colour.b * 0.1f, colour.a * 0.1f};
  light.Direction = {direction.x, direction.y, direction.z};
  device->SetLight(0, &light);
  // Light 0 stays set and enabled afterwards; it only takes effect while the lighting render state
  // is on.
  device->LightEnable(0, TRUE);
}

ID3DXMesh* LoadBodySphere(IScene* scene, bool fixedFunction, float size, const char* errorText) {
  if (scene == nullptr) return nullptr;
  IResManager* resources = scene->GetResourceManager();
  ID3DXMesh* mesh = resources != nullptr
                        ? resources->GetMesh(scene->GetDevice(), "./gfx/models/", "sphere.x", true, nullptr)
                        : nullptr;
  if (mesh == nullptr) {
    // The text is passed as an argument, not as the format, so a percent sign in it is printed as
    // it stands.
    DebugError("%s", errorText);
    return nullptr;
  }
  if (fixedFunction && FAILED(CloneSphereForFixedFunction(scene->GetDevice(), &mesh, size))) {
    // The mesh here is the shared sphere if cloning failed, or the copy if locking it failed;
    // either way one reference is held and is released.
    mesh->Release();
    return nullptr;
  }
  return mesh;
}

HRESULT DrawLitFixedFunction(IScene* scene, ILitNode* lit, ID3DXMesh* mesh, IDirect3DBaseTexture9* texture,
                             bool noTexture, const D3DMATERIAL9& plainMaterial) {
  if (scene == nullptr || lit == nullptr) return E_FAIL;
  IDirect3DDevice9* device = scene->GetDevice();
  IRenderStateManager* states = scene->GetRenderStateManager();
  if (device == nullptr || states == nullptr) return E_FAIL;
  // Stage 0 multiplies the lit colour by the texture and leaves alpha out for this draw; both
  // stages are set to modulate again at the end.
  states->SetColorStage(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
  states->SetAlphaStage(0, D3DTOP_DISABLE, D3DTA_DIFFUSE, D3DTA_TEXTURE);

  SetLitLight0(device, lit);
  // Paired with the pop after the draw. A return between the two would leave lighting pushed,
  // which is why a missing mesh is handled as a result and not as an early exit.
  states->PushRenderState(D3DRS_LIGHTING, TRUE);

  if (noTexture) {
    device->SetTexture(0, nullptr);
    device->SetMaterial(&plainMaterial);
  } else {
    device->SetTexture(0, texture);
    // White passes the light's colour on unchanged, so the body's own colour comes from the
    // texture alone.
    D3DMATERIAL9 white{};
    white.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    white.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    device->SetMaterial(&white);
  }
  const HRESULT hr = mesh != nullptr ? mesh->DrawSubset(0) : S_OK;
  states->PopRenderState(D3DRS_LIGHTING);
  states->SetColorStage(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
  states->SetAlphaStage(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
  return hr;
}

// On every return after the null check *mesh holds exactly one reference, to the shared sphere or
// to the copy, so the caller can release it whatever the result.
HRESULT CloneSphereForFixedFunction(IDirect3DDevice9* device, ID3DXMesh** mesh, float size) {
  if (device == nullptr || mesh == nullptr || *mesh == nullptr) return E_POINTER;
  ID3DXMesh* shared = *mesh;
  ID3DXMesh* copy = nullptr;
  // The sphere may be in use by other bodies, so the scaling must work on a copy with its own
  // vertices.
  HRESULT hr = shared->CloneMeshFVF(shared->GetOptions(), shared->GetFVF(), device, &copy);
  if (FAILED(hr)) return hr;
  // Only released once the copy exists, so a failed clone leaves the caller's mesh as it was.
  shared->Release();
  *mesh = copy;

  const DWORD count = copy->GetNumVertices();
  const DWORD stride = copy->GetNumBytesPerVertex();
  unsigned char* bytes = nullptr;
  hr = copy->LockVertexBuffer(0, reinterpret_cast<void**>(&bytes));
  if (FAILED(hr)) return hr;
  // The position is the first three floats of every vertex.
  float largest[3] = {0.0f, 0.0f, 0.0f};
  // The first pass finds the largest coordinate on each axis, since the scale depends on all
  // vertices; the second applies it.
  for (DWORD i = 0; i < count; ++i) {
    float position[3];
    // Vertices are stepped by the mesh's own stride and copied bytewise, so other fields may
    // follow the position without a matching struct.
    std::memcpy(position, bytes + i * stride, sizeof position);
    for (int axis = 0; axis < 3; ++axis) {
      if (position[axis] > largest[axis]) largest[axis] = position[axis];
    }
  }
  float scale[3];
  for (int axis = 0; axis < 3; ++axis) {
    // Without a positive coordinate the division has no meaning: the axis
    // keeps its size.
    scale[axis] = largest[axis] > 0.0f ? size / largest[axis] : 1.0f;
  }
  for (DWORD i = 0; i < count; ++i) {
    float position[3];
    std::memcpy(position, bytes + i * stride, sizeof position);
    // With size 2 and a largest x of 0.5 the x scale is 4, so a vertex at x = −0.5 moves to −2.
    // Only positions change; normals and texture coordinates keep their values.
    for (int axis = 0; axis < 3; ++axis) position[axis] *= scale[axis];
    std::memcpy(bytes + i * stride, position, sizeof position);
  }
  return copy->UnlockVertexBuffer();
}
