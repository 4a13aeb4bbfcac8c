// The particle node: placement on the matrix stack and the emitter's
// forwards.
#include "graphics/particle_node.h"

#include "graphics/display_random.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

// Places a particle emitter in the scene and passes it the node's calls. The emitter is made with
// the node and released with it, so the forwards use it without a null check. For a frame,
// PreRender pushes the placement, Render draws the emitter and PostRender takes the placement off
// again.
IRenderStateManager* ParticleStatesOf(IScene* scene) {
  return scene != nullptr ? scene->GetRenderStateManager() : nullptr;
}

}  // namespace

CParticleNode::CParticleNode() : m_emitter(CreateParticleEmitter()) {}

CParticleNode::~CParticleNode() {
  m_emitter->Release();
  m_emitter = nullptr;
}

// Compares exactly, so a matrix that differs from identity only by rounding still counts and costs
// a second push.
bool CParticleNode::HasLocalMatrix() const {
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  return !(m_local == identity);
}

HRESULT CParticleNode::Update(float elapsedSeconds) {
  // Lives until the return, so the emitter's whole update runs inside this scope.
  CrtStreamScope display(g_DisplayRandom);
  return m_emitter->Update(elapsedSeconds);
}

HRESULT CParticleNode::PreRender(IScene* scene) {
  IRenderStateManager* states = ParticleStatesOf(scene);
  if (states == nullptr) return S_OK;
  D3DXMATRIX offset;
  D3DXMatrixTranslation(&offset, m_x, m_y, m_z);
  states->PushMatrix(&offset);
  if (HasLocalMatrix()) states->PushMatrix(&m_local);
  return S_OK;
}

HRESULT CParticleNode::Render(IScene* scene) { return m_emitter->Render(scene); }

HRESULT CParticleNode::PostRender(IScene* scene) {
  IRenderStateManager* states = ParticleStatesOf(scene);
  if (states == nullptr) return S_OK;
  states->PopMatrix();
  // The test is made afresh here, so m_local must not turn to or from identity after PreRender:
  // the stack would be left one matrix out. An offset alone is one push and one pop; with a local
  // matrix, two of each.
  if (HasLocalMatrix()) states->PopMatrix();
  return S_OK;
}

HRESULT CParticleNode::InvalidateDeviceObjects(IScene*) { return m_emitter->ReleaseTexture(); }

HRESULT CParticleNode::RestoreDeviceObjects(IScene* scene) { return m_emitter->LoadTexture(scene); }

HRESULT CParticleNode::Init(IScene* scene, const char* textureFolder) {
  return m_emitter->SetTextureFolder(scene, textureFolder);
}

HRESULT CParticleNode::LoadFromFile(const char* path) { return m_emitter->LoadFromFile(path); }

// Fills the caller's storage and returns the same pointer; out must not be null.
D3DXVECTOR3* CParticleNode::GetSpawnDirection(D3DXVECTOR3* out, const int& index) {
  *out = m_emitter->GetSpawnDirection(index);
  return out;
}

D3DXVECTOR3* CParticleNode::GetWind(D3DXVECTOR3* out) {
  *out = m_emitter->GetWind();
  return out;
}

D3DXCOLOR* CParticleNode::GetColor(D3DXCOLOR* out) {
  *out = m_emitter->GetColor();
  return out;
}

CParticleNode* CreateParticleNode(IScene*, const char*, const char* emitterFile) {
  auto* node = new CParticleNode();
  // This reference goes to the caller, who must release it. The node is returned whether or not
  // the emitter file loads.
  node->AddRef();
  if (emitterFile != nullptr) node->LoadFromFile(emitterFile);
  node->SetTransparent(true);
  return node;
}
