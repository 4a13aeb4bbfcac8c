/*
 * Implements the base node: tree links, matrices and cached boxes. A parent holds a reference to
 * each child, while a child points back without one, so links are cut before references are
 * dropped. A box is gathered from the children on demand and marked stale up the parent chain when
 * something below changes; reading it through GetBounds refreshes it. The scene's walk calls
 * PreRender, Render and PostRender around the children, which keeps the matrix stack in step with
 * the depth in the tree.
 */
#include "scene3d/scene_node.h"

#include <cstring>

#include "scene3d/render_state_manager.h"
#include "scene3d/scene.h"

#include "platform/safeguards.h"

CSceneNode::CSceneNode() { D3DXMatrixIdentity(&m_local); }

// Detaches the children, so one that others still hold does not keep a pointer to this destroyed
// parent.
CSceneNode::~CSceneNode() { RemoveAllChildren(); }

bool CSceneNode::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  if (IsEqualInterfaceId(iid, IID_ICoreUnknown) || IsEqualInterfaceId(iid, IID_ISceneNode)) {
    *out = static_cast<ISceneNode*>(this);
    // The caller receives a reference of its own and must release it.
    AddRef();
    return true;
  }
  return false;
}

const char* CSceneNode::GetName() { return m_name.c_str(); }

void CSceneNode::SetName(const char* name) { m_name = name != nullptr ? name : ""; }

bool CSceneNode::HasSameName(ISceneNode* other) {
  return other != nullptr && std::strcmp(m_name.c_str(), other->GetName()) == 0;
}

HRESULT CSceneNode::Update(float) { return S_OK; }

// Pushes nothing for a kind whose GetLocalMatrix gives null. PostRender repeats that test, so the
// answer must not change between the two calls, or pushes and pops would no longer pair.
HRESULT CSceneNode::PreRender(IScene* scene) {
  D3DXMATRIX* local = GetLocalMatrix(nullptr);
  if (local == nullptr) return S_OK;
  return scene->GetRenderStateManager()->PushMatrix(local);
}

HRESULT CSceneNode::Render(IScene*) { return S_OK; }

HRESULT CSceneNode::PostRender(IScene* scene) {
  if (GetLocalMatrix(nullptr) == nullptr) return S_OK;
  return scene->GetRenderStateManager()->PopMatrix();
}

HRESULT CSceneNode::AddChild(ISceneNode* node) {
  if (node == nullptr) return E_POINTER;
  // The climb starts at this node, so it refuses the node itself as well as its ancestors.
  for (ISceneNode* p = this; p != nullptr; p = p->GetParent()) {
    if (p == node) return E_INVALIDARG;
  }
  // The old parent may hold the only reference: keep one across the move.
  node->AddRef();
  if (ISceneNode* old = node->GetParent()) old->RemoveChild(node);
  // The reference taken above now belongs to this list; RemoveChild or RemoveAllChildren gives it
  // back.
  m_items.push_back(node);
  node->SetParent(this);
  InvalidateBounds();  // the box now holds one subtree more
  return S_OK;
}

HRESULT CSceneNode::RemoveChild(ISceneNode* node) {
  // The qualified call matters: this class's own Remove leads back to RemoveChild and would
  // recurse without end.
  if (node == nullptr || CHierarchical<ISceneNode*>::Remove(node) != S_OK) return E_FAIL;
  // Unlinked before Release, which may destroy the node.
  node->SetParent(nullptr);
  node->Release();
  InvalidateBounds();
  return S_OK;
}

HRESULT CSceneNode::RemoveDescendant(ISceneNode* node) {
  if (RemoveChild(node) == S_OK) return S_OK;
  for (ISceneNode* child : m_items) {
    if (child->RemoveChild(node) == S_OK) return S_OK;
  }
  return E_FAIL;
}

// Takes the whole subtree apart, not just the first level: a child that others still hold loses
// its own children too.
HRESULT CSceneNode::RemoveAllChildren() {
  if (m_items.empty()) return S_OK;
  while (!m_items.empty()) {
    ISceneNode* child = m_items.front();
    child->RemoveAllChildren();
    m_items.erase(m_items.begin());
    child->SetParent(nullptr);
    child->Release();
  }
  InvalidateBounds();
  return S_OK;
}

// Searches depth first, starting with this node, so among equal names the first in tree order
// wins. The result carries no added reference.
ISceneNode* CSceneNode::FindNode(const char* name) {
  if (name == nullptr) return nullptr;
  if (m_name == name) return this;
  for (ISceneNode* child : m_items) {
    if (ISceneNode* hit = child->FindNode(name)) return hit;
  }
  return nullptr;
}

ISceneNode* CSceneNode::FindChild(const char* name) {
  if (name == nullptr) return nullptr;
  for (ISceneNode* child : m_items) {
    if (std::strcmp(child->GetName(), name) == 0) return child;
  }
  return nullptr;
}

ISceneNode* CSceneNode::GetParent() { return m_parent; }

void CSceneNode::SetParent(ISceneNode* parent) { m_parent = parent; }

// Returns the live matrix. Writing through the pointer would skip the stale marking that
// SetLocalMatrix does for the parent's box.
D3DXMATRIX* CSceneNode::GetLocalMatrix(D3DXMATRIX* out) {
  if (out != nullptr) *out = m_local;
  return &m_local;
}

// Multiplies from the node outwards, as row vectors need. With a node moved 2 along x under a
// parent that scales by 3 and moves by 10, the node's origin lands at 2 * 3 + 10 = 16. Nothing is
// cached, so the cost grows with depth.
D3DXMATRIX* CSceneNode::GetWorldMatrix(D3DXMATRIX* out) {
  if (out == nullptr) return nullptr;
  GetLocalMatrix(out);
  for (ISceneNode* p = GetParent(); p != nullptr; p = p->GetParent()) {
    D3DXMatrixMultiply(out, out, p->GetLocalMatrix(nullptr));
  }
  return out;
}

HRESULT CSceneNode::SetLocalMatrix(const D3DXMATRIX* matrix) {
  D3DXMATRIX value;
  if (matrix != nullptr) {
    value = *matrix;
  } else {
    D3DXMatrixIdentity(&value);
  }
  // Setting the same matrix again, as a still node may do each frame, costs no box refresh.
  if (value == m_local) return S_OK;
  m_local = value;
  // The parent's box holds this subtree through this matrix; the subtree's
  // own box, in its own space, is unchanged.
  if (m_parent != nullptr) m_parent->InvalidateBounds();
  return S_OK;
}

CBoundBox* CSceneNode::GetBounds(CBoundBox* out) {
  if (IsBoundsDirty()) UpdateBounds();
  if (out != nullptr) *out = m_bounds;
  return &m_bounds;
}

// Sets only the node's own part. With null that part is empty, but the children's boxes still
// count in GetBounds.
void CSceneNode::SetBounds(const CBoundBox* box) {
  if (box != nullptr) {
    m_ownBounds = *box;
  } else {
    m_ownBounds.SetEmpty();
  }
  InvalidateBounds();
}

// Starts from the node's own box and joins each child's, moved into this space by the child's
// matrix. An own box of 0 to 2 along x and a child box of -1 to 1 moved by 5 give 0 to 6.
void CSceneNode::UpdateBounds() {
  if (!m_boundsDirty) return;
  m_bounds = m_ownBounds;
  for (ISceneNode* child : m_items) {
    CBoundBox t;
    child->GetBounds(&t);
    if (t.IsEmpty()) continue;
    t.TransformBy(child->GetLocalMatrix(nullptr));
    m_bounds.Union(t);
  }
  m_boundsDirty = false;
}

void CSceneNode::InvalidateBounds() {
  m_boundsDirty = true;
  // Every ancestor's box holds this one, so theirs are stale too. A parent
  // already marked had its own ancestors marked when it was, or has one
  // whose box leaves its children out (a node's own UpdateBounds): the
  // climb stops there.
  if (m_parent != nullptr && !m_parent->IsBoundsDirty()) m_parent->InvalidateBounds();
}

bool CSceneNode::IsBoundsDirty() { return m_boundsDirty; }

int CSceneNode::GetChildCount() { return static_cast<int>(m_items.size()); }

ISceneNode* CSceneNode::GetChild(int index) { return CHierarchical<ISceneNode*>::Get(index); }

HRESULT CSceneNode::InvalidateDeviceObjects(IScene*) { return S_OK; }

HRESULT CSceneNode::RestoreDeviceObjects(IScene*) { return S_OK; }

// Needs no box refresh, because UpdateBounds counts hidden children too.
void CSceneNode::SetHidden(bool hidden) { m_shown = !hidden; }

bool CSceneNode::IsHidden() { return !m_shown; }

bool CSceneNode::IsPaused() { return m_paused; }

void CSceneNode::SetPaused(bool paused) { m_paused = paused; }

// Applies to this node alone; each child is queued or drawn by its own flag.
void CSceneNode::SetTransparent(bool transparent) { m_transparent = transparent; }

bool CSceneNode::IsTransparent() { return m_transparent; }

LONG CSceneNode::GetPolyCount() { return 0; }
