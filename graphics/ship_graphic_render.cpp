// How a ship graphic draws: the two effects ("ship.fx" with bump, light and
// logo maps; "shipTnL.fx" fixed function), each frame by frame or from the
// merged buffers. Every mesh has three subsets, drawn in the hull, trim and
// engine colours; hull and trim go in the passes before the last, the
// engine in the last.
#include <algorithm>
#include <atomic>

#include "core/debug_log.h"
#include "core/edition.h"
#include "graphics/ship_graphic.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

// Hull, trim and engine.
constexpr DWORD kShipColourCount = 3;

// The fixed-function path's missing effect is reported once per run.
std::atomic<bool> g_shipTandLFailureLogged{false};

// Takes the pointer by reference and clears it after the release, so a second call on the same
// member does nothing and a later null test sees that the object is gone.
template <typename T>
void ReleaseShipRenderObject(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

D3DXVECTOR4 ShipColourVector(const D3DXCOLOR& c) { return D3DXVECTOR4(c.r, c.g, c.b, c.a); }

IDirect3DBaseTexture9* ShipAuxTexture(ICoreUnknown* object) { return ShipSlotTexture(object); }

// Scales alpha along with the colour: (0.8, 0.4, 0, 1) becomes (0.2, 0.1, 0, 0.25). The merged
// paths do their own dimming and leave alpha alone.
D3DXCOLOR ShipQuarter(const D3DXCOLOR& c) {
  return D3DXCOLOR(c.r * 0.25f, c.g * 0.25f, c.b * 0.25f, c.a * 0.25f);
}

// The merger describes a mesh's tangent frame as three-float texture
// coordinates, which the device's vertex layouts refuse (a texture
// coordinate is two floats), and which neither look reads. The declaration
// the ship draws with leaves them out; offsets and stride stay.
void MakeShipDrawableDeclaration(IDirect3DDevice9* device, IDirect3DVertexDeclaration9** declaration) {
  // A null device, pointer or declaration is let through without an error, so callers can pass on
  // whatever the merger left behind.
  if (device == nullptr || declaration == nullptr || *declaration == nullptr) return;
  D3DVERTEXELEMENT9 elements[MAX_FVF_DECL_SIZE];
  // GetDeclaration counts the end marker too, so the copy below carries it over and the kept list
  // needs no marker of its own.
  UINT count = MAX_FVF_DECL_SIZE;
  if (FAILED((*declaration)->GetDeclaration(elements, &count))) return;
  D3DVERTEXELEMENT9 kept[MAX_FVF_DECL_SIZE];
  UINT keptCount = 0;
  bool dropped = false;
  for (UINT i = 0; i < count && keptCount < MAX_FVF_DECL_SIZE; ++i) {
    const D3DVERTEXELEMENT9& e = elements[i];
    // The end marker has stream 0xFF and is exempt from the test. With a position at offset 0, a
    // two-float coordinate at 24 and a three-float one at 32, only the last is dropped; the others
    // keep their offsets, so the vertex buffer is read as before.
    if (e.Stream != 0xFF && e.Usage == D3DDECLUSAGE_TEXCOORD && e.Type != D3DDECLTYPE_FLOAT2) {
      dropped = true;
      continue;
    }
    kept[keptCount++] = e;
  }
  if (!dropped) return;
  IDirect3DVertexDeclaration9* drawable = nullptr;
  // The old declaration is given up only once its replacement exists. On failure the caller still
  // holds the one it passed in.
  if (FAILED(device->CreateVertexDeclaration(kept, &drawable)) || drawable == nullptr) return;
  (*declaration)->Release();
  *declaration = drawable;
}

}  // namespace

void ResetShipTandLFailureLogForTests() { g_shipTandLFailureLogged = false; }

// Loads both effects and looks up their parameter and technique handles. Handles belong to the
// effect they came from, so the old effect is released and its technique handle cleared before the
// new one is fetched. With a null scene both effects end up released and the result is E_FAIL.
HRESULT CShipGraphic::LoadEffects(IScene* scene, bool reload) {
  IResManager* resources = scene != nullptr ? scene->GetResourceManager() : nullptr;
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  const bool noTextures = GetShipGraphicSwitches().noTextures;

  ReleaseShipRenderObject(m_shaderEffect);
  m_hShaderTechnique = nullptr;
  if (resources != nullptr)
    m_shaderEffect = resources->GetEffect(device, m_effectFolder.c_str(), "ship.fx", reload);
  if (ID3DXEffect* e = m_shaderEffect) {
    m_hColMaterial = e->GetParameterByName(nullptr, "colMaterial");
    m_hColEngine = e->GetParameterByName(nullptr, "colEngine");
    m_hTexBase = e->GetParameterByName(nullptr, "texBase");
    m_hWorld = e->GetParameterBySemantic(nullptr, "World");
    m_hView = e->GetParameterBySemantic(nullptr, "View");
    m_hViewInverse = e->GetParameterBySemantic(nullptr, "ViewInverse");
    m_hWorldInverse = e->GetParameterBySemantic(nullptr, "WorldInverse");
    m_hProjection = e->GetParameterBySemantic(nullptr, "Projection");
    m_hLightDir = e->GetParameterByName(nullptr, "lightDir");
    m_hLightAmbient = e->GetParameterByName(nullptr, "lightAmbient");
    m_hTexLight = e->GetParameterByName(nullptr, "texLight");
    m_hTexBump = e->GetParameterByName(nullptr, "texBump");
    D3DXHANDLE technique = nullptr;
    // A null starting handle makes the search begin at the first technique, so the order of
    // techniques in the effect file decides which one a capable device gets.
    if (SUCCEEDED(e->FindNextValidTechnique(nullptr, &technique)) && technique != nullptr) {
      m_hShaderTechnique = technique;
      e->SetTechnique(technique);
    }
    // The base game has no specular setting, logo or fade: it leaves
    // those parameters at the effect's own values.
    const bool base = IsBaseEdition();
    // The shader paths go on calling the setters with these null handles and ignore the results,
    // so they need no edition test of their own.
    m_hSpecularIntensity = base ? nullptr : e->GetParameterByName(nullptr, "specularIntensity");
    m_hTexCivLogo = base ? nullptr : e->GetParameterByName(nullptr, "texCivLogo");
    m_hApplyCivLogo = base ? nullptr : e->GetParameterByName(nullptr, "bApplyCivLogo");
    m_hTransparency = base ? nullptr : e->GetParameterByName(nullptr, "fTransparency");
  }

  ReleaseShipRenderObject(m_fixedEffect);
  m_hFixedTechnique = nullptr;
  m_hTechTexturedLogo = nullptr;
  if (resources != nullptr)
    m_fixedEffect = resources->GetEffect(device, m_effectFolder.c_str(), "shipTnL.fx", reload);
  if (ID3DXEffect* e = m_fixedEffect) {
    m_hTex0 = e->GetParameterByName(nullptr, "tex0");
    m_hTex2 = IsBaseEdition() ? nullptr : e->GetParameterByName(nullptr, "tex2");
    m_hTex1 = e->GetParameterByName(nullptr, "tex1");
    m_hFixedLightDir = e->GetParameterByName(nullptr, "lightDir");
    m_hColAmbient = e->GetParameterByName(nullptr, "colAmbient");
    m_hColMat = e->GetParameterByName(nullptr, "colMat");
    m_hFixedWorldViewProjection = e->GetParameterBySemantic(nullptr, "WorldViewProjection");
    m_hFixedWorld = e->GetParameterBySemantic(nullptr, "World");
    D3DXHANDLE technique = nullptr;
    // With textures switched off the technique "noTex" is preferred. If it is absent or fails
    // validation, technique stays null and the search below picks the first valid one instead.
    if (noTextures) {
      D3DXHANDLE plain = e->GetTechniqueByName("noTex");
      if (plain != nullptr && SUCCEEDED(e->ValidateTechnique(plain))) technique = plain;
    }
    if (technique == nullptr && FAILED(e->FindNextValidTechnique(nullptr, &technique))) technique = nullptr;
    // This handle is optional and does not count towards readiness. While it is null, both
    // fixed-function paths leave out their logo stage.
    if (!noTextures && !IsBaseEdition()) {
      D3DXHANDLE logo = e->GetTechniqueByName("techTexturedLogo");
      if (logo != nullptr && SUCCEEDED(e->ValidateTechnique(logo))) m_hTechTexturedLogo = logo;
    }
    m_hFixedTechnique = technique;
    if (technique != nullptr) e->SetTechnique(technique);
  }
  // An effect counts as ready only with a valid technique. One ready effect is enough for success,
  // so S_OK does not tell the caller which of the two can be used; that takes a look at the
  // members.
  const bool shaderReady = m_shaderEffect != nullptr && m_hShaderTechnique != nullptr;
  const bool fixedReady = m_fixedEffect != nullptr && m_hFixedTechnique != nullptr;
  return shaderReady || fixedReady ? S_OK : E_FAIL;
}

// Only the direct parent is compared. With a highlight on frame H, a mesh frame directly under H
// keeps its full colour, while a grandchild of H, or H itself, is dimmed. Without a highlight
// nothing is dimmed.
bool CShipGraphic::IsDimmed(D3DXFRAME_EX* frame) const {
  return m_highlightFrame != nullptr && frame != nullptr && frame->pParentFrame != m_highlightFrame;
}

// The binary search needs m_vLogoFrames sorted by pointer value. Code that adds frames must sort
// the list again, as ApplyLogoToAllFrames does, or frames in it may not be found.
bool CShipGraphic::IsLogoFrame(D3DXFRAME_EX* frame) const {
  return std::binary_search(m_vLogoFrames.begin(), m_vLogoFrames.end(), frame);
}

// ---- Shader path ---------------------------------------------------------

void CShipGraphic::SetShaderSceneValues(IRenderStateManager* states) {
  // Sends the values that are the same for every mesh of the ship, so they are set once per draw
  // and not once per frame. The effect and the state manager are used unchecked; both callers test
  // them first.
  ID3DXEffect* e = m_shaderEffect;
  // The fourth component is 0 because this is a direction, which a translation must not move.
  const D3DXVECTOR4 light(m_lightDirection.x, m_lightDirection.y, m_lightDirection.z, 0.0f);
  e->SetVector(m_hLightDir, &light);
  const D3DXVECTOR4 engine = ShipColourVector(m_colours[2]);
  e->SetVector(m_hColEngine, &engine);
  const D3DXVECTOR4 ambient = ShipColourVector(*GetAmbientColorPtr());
  e->SetVector(m_hLightAmbient, &ambient);
  e->SetFloat(m_hSpecularIntensity, GetShipGraphicSwitches().specularIntensity);
  e->SetMatrix(m_hViewInverse, states->GetInverseView());
  e->SetMatrix(m_hView, states->GetView());
  e->SetMatrix(m_hProjection, states->GetProjection());
}

// Draws each mesh frame with its own matrix, textures and colours. It does not choose a technique
// but uses the one current on the effect, which LoadEffects sets. A missing hull, effect or state
// manager means there is nothing to draw and is not an error.
HRESULT CShipGraphic::RenderShader(IScene* scene) {
  IRenderStateManager* states = scene->GetRenderStateManager();
  ID3DXEffect* e = m_shaderEffect;
  if (m_pHullFrame == nullptr || e == nullptr || states == nullptr) return S_OK;
  const ShipGraphicSwitches& sw = GetShipGraphicSwitches();
  SetShaderSceneValues(states);
  UINT passes = 0;
  if (FAILED(e->Begin(&passes, 0))) return E_FAIL;
  // In hull-only mode just the first mesh frame is drawn. The minimum keeps the count at 0 when
  // the list is empty.
  const size_t count = m_hullOnly ? std::min<size_t>(1, m_meshFrames.size()) : m_meshFrames.size();
  for (size_t i = 0; i < count; ++i) {
    D3DXFRAME_EX* frame = m_meshFrames[i];
    auto* container = static_cast<D3DXMESHCONTAINER_EX*>(frame->pMeshContainer);
    ID3DXMesh* mesh = FrameMesh(frame);
    if (sw.noTextures) {
      e->SetTexture(m_hTexBase, nullptr);
      e->SetTexture(m_hTexLight, nullptr);
    } else if (container != nullptr) {
      e->SetTexture(m_hTexBump, ShipAuxTexture(container->pAuxObject1));
      e->SetTexture(m_hTexLight, ShipAuxTexture(container->pAuxObject2));
      const bool logo = IsLogoFrame(frame);
      e->SetBool(m_hApplyCivLogo, logo ? TRUE : FALSE);
      e->SetTexture(m_hTexCivLogo, logo ? m_logoTexture : nullptr);
    }
    // The world matrices are read after this push so that they take in the frame's own transform.
    // Each push is matched by the pop at the end of the loop body; an early exit between them
    // would leave the stack unbalanced for whatever is drawn next.
    states->PushMatrix(&frame->CombinedMatrix);
    e->SetMatrix(m_hWorld, states->GetWorld());
    e->SetMatrix(m_hWorldInverse, states->GetInverseWorld());
    e->SetFloat(m_hTransparency, m_fade);
    e->CommitChanges();
    const bool dimmed = IsDimmed(frame);
    auto drawSubset = [&](DWORD subset) {
      // A mesh with fewer than three materials just skips the missing subsets: with two, hull and
      // trim are drawn and the engine call returns here. This test also keeps the index into
      // ppTextures in range.
      if (container == nullptr || mesh == nullptr || subset >= container->NumMaterials) return;
      D3DXCOLOR colour = m_colours[subset];
      if (dimmed) colour = ShipQuarter(colour);
      const D3DXVECTOR4 material = ShipColourVector(colour);
      e->SetVector(m_hColMaterial, &material);
      if (sw.noTextures) {
        e->SetTexture(m_hTexBase, nullptr);
      } else if (container->ppTextures != nullptr && container->ppTextures[subset] != nullptr) {
        e->SetTexture(m_hTexBase, container->ppTextures[subset]);
      }
      // Parameters changed between BeginPass and EndPass reach the device only through
      // CommitChanges. Without it this subset would be drawn with the colour and texture of the
      // one before.
      e->CommitChanges();
      mesh->DrawSubset(subset);
    };
    e->BeginPass(0);
    drawSubset(0);
    drawSubset(1);
    e->EndPass();
    // The engine uses pass index 1, so it needs a technique with at least two passes.
    if (passes > 1) {
      e->BeginPass(1);
      drawSubset(2);
      e->EndPass();
    }
    states->PopMatrix();
  }
  e->End();
  return S_OK;
}

// Draws the whole ship from one vertex and one index buffer under a single world matrix. Each
// group is a run of faces with the same look, and a parameter is sent only where it differs from
// the group before, so neighbouring groups that look alike cost little more than the draw call.
HRESULT CShipGraphic::RenderShaderMerged(IScene* scene) {
  IRenderStateManager* states = scene->GetRenderStateManager();
  ID3DXEffect* e = m_shaderEffect;
  IDirect3DDevice9* device = scene->GetDevice();
  if (m_pHullFrame == nullptr || e == nullptr || states == nullptr || device == nullptr) return S_OK;
  e->SetTechnique(m_hShaderTechnique);
  SetShaderSceneValues(states);
  e->SetMatrix(m_hWorld, states->GetWorld());
  e->SetMatrix(m_hWorldInverse, states->GetInverseWorld());
  e->SetFloat(m_hTransparency, m_fade);
  e->SetTexture(m_hTexCivLogo, m_logoTexture);
  device->SetStreamSource(0, m_mergedVertexBuffer, 0, m_mergedStride);
  device->SetIndices(m_mergedIndexBuffer);
  device->SetVertexDeclaration(m_mergedDeclaration);
  e->SetBool(m_hApplyCivLogo, FALSE);
  // Checked before Begin, so this return leaves no effect open that would need an End.
  if (m_mergedGroups == nullptr || m_mergedGroupCount == 0) return S_OK;
  UINT passes = 0;
  if (FAILED(e->Begin(&passes, 0))) return E_FAIL;
  const MergedDrawGroup* previous = nullptr;
  IDirect3DBaseTexture9 *base = nullptr, *bump = nullptr, *lightMap = nullptr;
  int openPass = -1;
  for (DWORD i = 0; i < m_mergedGroupCount; ++i) {
    const MergedDrawGroup& g = m_mergedGroups[i];
    // Keeps the colour index inside m_colours whatever the merger supplied: -1 gives 0 and 5 gives
    // 2.
    const int colourIndex = std::clamp(g.attribute, 0, 2);
    bool changed = false;
    // The colour depends on both the attribute and the separate mark, so a change in either one
    // sends it again.
    if (previous == nullptr || g.attribute != previous->attribute || g.separate != previous->separate) {
      D3DXCOLOR colour = m_colours[colourIndex];
      if (g.separate != 0) {
        colour.r *= 0.25f;
        colour.g *= 0.25f;
        colour.b *= 0.25f;
      }
      const D3DXVECTOR4 material = ShipColourVector(colour);
      e->SetVector(m_hColMaterial, &material);
      changed = true;
    }
    if (previous == nullptr || g.flagged != previous->flagged) {
      e->SetBool(m_hApplyCivLogo, g.flagged != 0 ? TRUE : FALSE);
      changed = true;
    }
    IDirect3DBaseTexture9* groupBase = g.texture;
    IDirect3DBaseTexture9* groupBump = ShipAuxTexture(g.aux1);
    IDirect3DBaseTexture9* groupLight = ShipAuxTexture(g.aux2);
    // The test for the first group matters when its texture is null. The null would equal the
    // starting value of base, nothing would be sent, and the effect would keep the texture of
    // whatever it drew last. The same holds for the bump and light maps below.
    if (previous == nullptr || groupBase != base) {
      e->SetTexture(m_hTexBase, groupBase);
      base = groupBase;
      changed = true;
    }
    if (previous == nullptr || groupBump != bump) {
      e->SetTexture(m_hTexBump, groupBump);
      bump = groupBump;
      changed = true;
    }
    if (previous == nullptr || groupLight != lightMap) {
      e->SetTexture(m_hTexLight, groupLight);
      lightMap = groupLight;
      changed = true;
    }
    // A pass stays open while the groups keep to the same side of the hull and engine split.
    // Attributes 0, 1, 2, 2 open two passes in all; 0, 2, 0 would open three.
    const int pass = colourIndex == 2 ? 1 : 0;
    if (pass != openPass) {
      if (openPass >= 0) e->EndPass();
      // With a one-pass technique the engine's wanted index 1 becomes min(1, 0) = 0, so the engine
      // is still drawn. openPass records the wanted index and not the clamped one, which keeps the
      // comparison above consistent.
      e->BeginPass(static_cast<UINT>(std::min<int>(pass, static_cast<int>(passes) - 1)));
      openPass = pass;
      changed = true;
    }
    if (changed) e->CommitChanges();
    // A triangle list has three indices per face, so a group whose first face is 100 starts at
    // index 300.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, m_mergedVertexCount, g.firstFace * 3, g.faceCount);
    previous = &g;
  }
  // The loop closes a pass only when it moves on to another, so the last one is still open here
  // and must end before the effect does.
  if (openPass >= 0) e->EndPass();
  e->End();
  return S_OK;
}

// ---- Fixed-function path -------------------------------------------------

void CShipGraphic::SetFixedSceneValues() {
  ID3DXEffect* e = m_fixedEffect;
  const D3DXVECTOR4 light(m_lightDirection.x, m_lightDirection.y, m_lightDirection.z, 0.0f);
  e->SetVector(m_hFixedLightDir, &light);
  // A copy is changed here, so the shared ambient colour keeps its own alpha.
  D3DXCOLOR ambient = *GetAmbientColorPtr();
  // A fade of 0.25 gives an alpha of 0.75. At a fade of 0 the ambient colour's own alpha is used,
  // which need not be 1.
  if (m_fade > 0.0f) ambient.a = 1.0f - m_fade;
  const D3DXVECTOR4 ambientVector = ShipColourVector(ambient);
  e->SetVector(m_hColAmbient, &ambientVector);
}

HRESULT CShipGraphic::RenderTandL(IScene* scene) {
  ID3DXEffect* e = m_fixedEffect;
  if (e == nullptr) {
    // exchange sets the flag and returns its old value in one step, so only the first failing call
    // logs, even if several threads get here. The merged path shares the flag.
    if (!g_shipTandLFailureLogged.exchange(true))
      DebugError("CShipGraphic::RenderTandL FAILED: No effect loaded");
    return E_FAIL;
  }
  IRenderStateManager* states = scene->GetRenderStateManager();
  if (m_pHullFrame == nullptr || states == nullptr) return S_OK;
  const ShipGraphicSwitches& sw = GetShipGraphicSwitches();
  const float f = m_fade;
  SetFixedSceneValues();

  // Takes one frame through the passes of the technique that is current, so it must be called
  // between Begin and End. The pass count is a parameter because the plain and the logo technique
  // each report their own.
  auto drawFrame = [&](D3DXFRAME_EX* frame, UINT passes, bool withFade, IDirect3DBaseTexture9* logo) {
    auto* container = static_cast<D3DXMESHCONTAINER_EX*>(frame->pMeshContainer);
    ID3DXMesh* mesh = FrameMesh(frame);
    states->PushMatrix(&frame->CombinedMatrix);
    e->SetMatrix(m_hFixedWorldViewProjection, states->GetWorldViewProjection());
    e->SetMatrix(m_hFixedWorld, states->GetWorld());
    IDirect3DBaseTexture9* base = nullptr;
    IDirect3DBaseTexture9* lightMap = nullptr;
    if (!sw.noTextures && container != nullptr) {
      // One base texture, from slot 0, serves all three subsets here, while the shader path takes
      // one per subset.
      base = container->ppTextures != nullptr ? container->ppTextures[0] : nullptr;
      lightMap = ShipAuxTexture(container->pAuxObject2);
    }
    auto bindTextures = [&]() {
      if (sw.noTextures) {
        e->SetTexture(m_hTex0, nullptr);
        e->SetTexture(m_hTex1, nullptr);
        if (logo != nullptr || m_hTex2 != nullptr) e->SetTexture(m_hTex2, nullptr);
        return;
      }
      if (base != nullptr) e->SetTexture(m_hTex0, base);
      e->SetTexture(m_hTex1, lightMap);
      if (logo != nullptr) e->SetTexture(m_hTex2, logo);
    };
    bindTextures();
    D3DXCOLOR colours[3] = {m_colours[0], m_colours[1], m_colours[2]};
    // Fade comes before dimming because it overwrites alpha. With a fade of 0.2 a dimmed frame
    // gets 0.8 and then 0.8 * 0.25 = 0.2; in the other order the alpha would end at 0.8.
    for (D3DXCOLOR& c : colours) {
      if (withFade && f > 0.0f) c.a = 1.0f - f;
      if (IsDimmed(frame)) c = ShipQuarter(c);
    }
    auto drawSubset = [&](DWORD subset) {
      if (container == nullptr || mesh == nullptr || subset >= container->NumMaterials) return;
      const D3DXVECTOR4 material = ShipColourVector(colours[subset]);
      e->SetVector(m_hColMat, &material);
      e->CommitChanges();
      mesh->DrawSubset(subset);
    };
    // Written as k + 1 < passes because passes is unsigned: passes - 1 would wrap round at 0. With
    // three passes, hull and trim go into 0 and 1 and the engine into 2.
    for (UINT k = 0; k + 1 < passes; ++k) {
      e->BeginPass(k);
      bindTextures();
      drawSubset(0);
      drawSubset(1);
      e->EndPass();
    }
    if (passes > 0) {
      e->BeginPass(passes - 1);
      drawSubset(2);
      e->EndPass();
    }
    states->PopMatrix();
  };

  e->SetTechnique(m_hFixedTechnique);
  UINT passes = 0;
  if (FAILED(e->Begin(&passes, 0))) return E_FAIL;
  const size_t count = m_hullOnly ? std::min<size_t>(1, m_meshFrames.size()) : m_meshFrames.size();
  for (size_t i = 0; i < count; ++i) {
    if (!IsLogoFrame(m_meshFrames[i])) drawFrame(m_meshFrames[i], passes, true, nullptr);
  }
  e->End();

  // The logo technique gets a Begin and End of its own, after the first pair is closed, and its
  // own pass count.
  if (m_hTechTexturedLogo != nullptr && !m_vLogoFrames.empty()) {
    e->SetTechnique(m_hTechTexturedLogo);
    UINT logoPasses = 0;
    if (SUCCEEDED(e->Begin(&logoPasses, 0))) {
      for (D3DXFRAME_EX* frame : m_vLogoFrames) {
        // ApplyLogoToAllFrames puts every frame of the hull in the list, including those that only
        // carry a transform, so frames without a mesh must be passed over here.
        if (frame->pMeshContainer != nullptr) drawFrame(frame, logoPasses, false, m_logoTexture);
      }
      e->End();
    }
    // Leaves the effect on its normal technique, the state LoadEffects set up.
    e->SetTechnique(m_hFixedTechnique);
  }
  return S_OK;
}

HRESULT CShipGraphic::RenderTandLMerged(IScene* scene) {
  ID3DXEffect* e = m_fixedEffect;
  IDirect3DDevice9* device = scene->GetDevice();
  if (m_pHullFrame == nullptr || e == nullptr || m_hFixedTechnique == nullptr || device == nullptr) {
    if (e == nullptr && !g_shipTandLFailureLogged.exchange(true)) {
      DebugError("CShipGraphic::RenderTandL FAILED: No effect loaded");
    }
    // Only a missing effect is a failure. Without a hull, technique or device the call succeeds
    // and draws nothing.
    return e == nullptr ? E_FAIL : S_OK;
  }
  const ShipGraphicSwitches& sw = GetShipGraphicSwitches();
  const float f = m_fade;
  SetFixedSceneValues();
  e->SetTechnique(m_hFixedTechnique);
  if (IRenderStateManager* states = scene->GetRenderStateManager()) {
    e->SetMatrix(m_hFixedWorldViewProjection, states->GetWorldViewProjection());
    e->SetMatrix(m_hFixedWorld, states->GetWorld());
  }
  device->SetStreamSource(0, m_mergedVertexBuffer, 0, m_mergedStride);
  device->SetIndices(m_mergedIndexBuffer);
  device->SetVertexDeclaration(m_mergedDeclaration);
  if (m_mergedGroups == nullptr || m_mergedGroupCount == 0) return S_OK;
  UINT passes = 0;
  if (FAILED(e->Begin(&passes, 0))) return E_FAIL;

  const MergedDrawGroup* previous = nullptr;
  IDirect3DBaseTexture9 *base = nullptr, *lightMap = nullptr;
  // previous, base and lightMap are shared by all calls of this lambda and remember what the
  // effect was last given, across passes too. Code that sets the colour or these textures
  // elsewhere must reset previous to null, or later groups may skip a value they need.
  auto drawGroup = [&](const MergedDrawGroup& g) {
    bool changed = false;
    if (previous == nullptr || g.attribute != previous->attribute || g.separate != previous->separate) {
      D3DXCOLOR colour = m_colours[std::clamp(g.attribute, 0, 2)];
      // Dimming below touches only red, green and blue, so a dimmed group at a fade of 0.25 keeps
      // an alpha of 0.75.
      if (f > 0.0f) colour.a = 1.0f - f;
      if (g.separate != 0) {
        colour.r *= 0.25f;
        colour.g *= 0.25f;
        colour.b *= 0.25f;
      }
      const D3DXVECTOR4 material = ShipColourVector(colour);
      e->SetVector(m_hColMat, &material);
      changed = true;
    }
    if (!sw.noTextures) {
      IDirect3DBaseTexture9* groupLight = ShipAuxTexture(g.aux2);
      if (previous == nullptr || g.texture != base) {
        e->SetTexture(m_hTex0, g.texture);
        base = g.texture;
        changed = true;
      }
      if (previous == nullptr || groupLight != lightMap) {
        e->SetTexture(m_hTex1, groupLight);
        lightMap = groupLight;
        changed = true;
      }
    }
    // Skipping the commit also holds for the first group of a new pass, because BeginPass itself
    // applies the current parameter values.
    if (changed) e->CommitChanges();
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, m_mergedVertexCount, g.firstFace * 3, g.faceCount);
    previous = &g;
  };

  // Without textures there is no logo stage: flagged groups are drawn like the rest, each opening
  // and closing its own passes, so this branch does not depend on the order of the groups.
  if (sw.noTextures) {
    for (DWORD i = 0; i < m_mergedGroupCount; ++i) {
      const MergedDrawGroup& g = m_mergedGroups[i];
      if (g.attribute == 2) {
        if (passes > 0) {
          e->BeginPass(passes - 1);
          drawGroup(g);
          e->EndPass();
        }
      } else {
        for (UINT k = 0; k + 1 < passes; ++k) {
          e->BeginPass(k);
          drawGroup(g);
          e->EndPass();
        }
      }
    }
    e->End();
    return S_OK;
  }

  // Finds where the engine groups begin. Attributes 0, 0, 1, 2, 2 give 3; with no engine group the
  // value stays at the group count and the last pass draws nothing. The split needs hull and trim
  // groups to come first, since everything from this index on goes into the last pass.
  DWORD engineStart = m_mergedGroupCount;
  for (DWORD i = 0; i < m_mergedGroupCount; ++i) {
    if (m_mergedGroups[i].attribute == 2) {
      engineStart = i;
      break;
    }
  }
  // These hold pointers into m_mergedGroups, so the groups must not be freed or rebuilt before the
  // logo stage is done.
  std::vector<const MergedDrawGroup*> logoBefore, logoAfter;
  for (DWORD i = 0; i < m_mergedGroupCount; ++i) {
    if (m_mergedGroups[i].flagged != 0)
      (i < engineStart ? logoBefore : logoAfter).push_back(&m_mergedGroups[i]);
  }
  for (UINT k = 0; k + 1 < passes; ++k) {
    e->BeginPass(k);
    for (DWORD i = 0; i < engineStart; ++i) {
      if (m_mergedGroups[i].flagged == 0) drawGroup(m_mergedGroups[i]);
    }
    e->EndPass();
  }
  if (passes > 0) {
    e->BeginPass(passes - 1);
    for (DWORD i = engineStart; i < m_mergedGroupCount; ++i) {
      if (m_mergedGroups[i].flagged == 0) drawGroup(m_mergedGroups[i]);
    }
    e->EndPass();
  }
  e->End();
  if (m_hTechTexturedLogo != nullptr && (!logoBefore.empty() || !logoAfter.empty())) {
    e->SetTechnique(m_hTechTexturedLogo);
    e->SetTexture(m_hTex2, m_logoTexture);
    // Makes the first logo group send its colour and textures again and not compare itself with
    // the last plain group.
    previous = nullptr;
    UINT logoPasses = 0;
    if (SUCCEEDED(e->Begin(&logoPasses, 0))) {
      for (UINT k = 0; k + 1 < logoPasses; ++k) {
        e->BeginPass(k);
        for (const MergedDrawGroup* g : logoBefore) drawGroup(*g);
        e->EndPass();
      }
      if (logoPasses > 0) {
        e->BeginPass(logoPasses - 1);
        for (const MergedDrawGroup* g : logoAfter) drawGroup(*g);
        e->EndPass();
      }
      e->End();
    }
    e->SetTechnique(m_hFixedTechnique);
  }
  return S_OK;
}

// ---- Merged mesh ---------------------------------------------------------

void CShipGraphic::FreeMergedGroups() {
  // Pointer and count are cleared together because the merged draw paths test both before they
  // walk the array.
  FreeMeshBatches(m_mergedGroups);
  m_mergedGroups = nullptr;
  m_mergedGroupCount = 0;
}

// Puts every merged member back to its empty state. Both functions that create buffers call this
// first, so the old ones are not leaked when their pointers are overwritten.
HRESULT CShipGraphic::ReleaseMergedMesh() {
  ReleaseShipRenderObject(m_mergedVertexBuffer);
  ReleaseShipRenderObject(m_mergedIndexBuffer);
  ReleaseShipRenderObject(m_mergedDeclaration);
  m_mergedFormat = 0;
  m_mergedVertexCount = 0;
  m_mergedStride = 0;
  FreeMergedGroups();
  return S_OK;
}

// Creates buffers of the right size but no groups and no declaration. The merged paths draw
// nothing from them until RefreshMergedMesh has filled them in.
void CShipGraphic::AllocateMergedBuffers() {
  ReleaseMergedMesh();
  IDirect3DDevice9* device = m_pScene != nullptr ? m_pScene->GetDevice() : nullptr;
  if (device == nullptr || m_pHullFrame == nullptr) return;
  DWORD faces = 0;
  CreateMergeBuffers(device, m_pHullFrame, &m_mergedVertexCount, &faces, &m_mergedStride,
                     &m_mergedVertexBuffer, &m_mergedIndexBuffer);
  m_mergedFormat = kShipColourCount;
}

// Builds everything anew: buffers, groups and declaration. It needs m_pScene to be set; without a
// device or a hull the old merged mesh is still released and none takes its place.
void CShipGraphic::RebuildMergedMesh() {
  ReleaseMergedMesh();
  IDirect3DDevice9* device = m_pScene != nullptr ? m_pScene->GetDevice() : nullptr;
  if (device == nullptr || m_pHullFrame == nullptr) return;
  // The merger takes a list of plain frame pointers, so the logo frames are copied into one.
  const FrameList logoFrames(m_vLogoFrames.begin(), m_vLogoFrames.end());
  DWORD faces = 0, slots = 0;
  MergeFrameMeshes(device, m_pHullFrame, m_hullOnly, m_highlightSource, &logoFrames, &m_mergedVertexBuffer,
                   &m_mergedIndexBuffer, &m_mergedVertexCount, &faces, &m_mergedStride, &slots,
                   &m_mergedGroups, &m_mergedGroupCount, &m_mergedDeclaration);
  // Must follow the merge, which creates the declaration, and come before the first merged draw,
  // which binds it.
  MakeShipDrawableDeclaration(device, &m_mergedDeclaration);
  m_mergedFormat = slots;
}

HRESULT CShipGraphic::RefreshMergedMesh() {
  if (!ShipMergesMeshes()) return S_OK;
  // The groups go before the checks below, so a refresh that cannot run leaves nothing to draw
  // rather than groups that describe an older hull.
  FreeMergedGroups();
  IDirect3DDevice9* device = m_pScene != nullptr ? m_pScene->GetDevice() : nullptr;
  if (device == nullptr || m_pHullFrame == nullptr || m_mergedVertexBuffer == nullptr ||
      m_mergedIndexBuffer == nullptr) {
    return S_OK;
  }
  const FrameList logoFrames(m_vLogoFrames.begin(), m_vLogoFrames.end());
  // Only the first refresh of a node without a declaration asks for one;
  // a shared declaration stays as it is.
  const bool wantDeclaration = m_mergedDeclaration == nullptr;
  // Writes into the existing buffers. The stored vertex count and stride are not updated, so
  // merged draws keep using the values from when the buffers were made.
  const HRESULT hr =
      MergeFrameMeshesInto(device, m_mergedVertexBuffer, m_mergedIndexBuffer, m_pHullFrame, &logoFrames,
                           m_hullOnly, m_highlightSource, kShipColourCount, true, &m_mergedGroups,
                           &m_mergedGroupCount, wantDeclaration ? &m_mergedDeclaration : nullptr);
  // A declaration that was already there is not converted again. If the merge produced none, the
  // call returns at once.
  if (wantDeclaration) MakeShipDrawableDeclaration(device, &m_mergedDeclaration);
  return hr;
}

// Replaces the logo list with every frame under the hull, or empties it when there is no hull.
// Groups that are already merged do not change, so merged drawing follows the new list only after
// RefreshMergedMesh or RebuildMergedMesh.
HRESULT CShipGraphic::ApplyLogoToAllFrames() {
  m_vLogoFrames.clear();
  if (m_pHullFrame != nullptr) {
    FrameList frames;
    CollectAllFrames(m_pHullFrame, frames);
    for (D3DXFRAME* f : frames) m_vLogoFrames.push_back(static_cast<D3DXFRAME_EX*>(f));
    // Sorting by address is what lets IsLogoFrame use a binary search.
    std::sort(m_vLogoFrames.begin(), m_vLogoFrames.end());
  }
  return S_OK;
}
