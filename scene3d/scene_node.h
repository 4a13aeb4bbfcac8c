// The scene-graph node interface and its base implementation.
//
// ISceneNode is the interface of every element of a scene: the library's own
// node kinds and the game's graphic nodes. Its 37 slots are the whole
// contract between the scene's walks and the node kinds; their order is
// fixed, because nodes compiled into the programs derive from it (the
// library exports the interface's special members and its table).
//
// CSceneNode implements every slot: a named node with a local matrix,
// referenced children, a weak parent link, its own box and the cached box of
// its subtree (in its own space), and hidden, paused and transparent flags.
// A cached box is marked stale with every box above it whenever something
// inside it changes (a child added or taken away, a box set, a local matrix
// changed), so a box read is never older than the subtree it holds: the
// scene's render walk skips a subtree by its box.
// It is not exported: the programs compile this same source into their own
// graphics library. Nodes live on the main thread; nothing here locks.
#pragma once

#include <string>

#include "core/core_unknown.h"
#include "render9/d3dx9math.h"
#include "scene3d/bound_box.h"
#include "scene3d/hierarchical.h"
#include "scene3d/scenelith.h"

class IScene;

class SCENELITH_API ISceneNode : public ICoreUnknown {
 public:
  ISceneNode();
  ISceneNode(const ISceneNode& other);
  // Copies nothing (the interface has no data); returns the target.
  ISceneNode& operator=(const ISceneNode& other);

  virtual const char* GetName() = 0;
  virtual void SetName(const char* name) = 0;
  virtual bool HasSameName(ISceneNode* other) = 0;
  virtual HRESULT Update(float elapsedSeconds) = 0;
  virtual HRESULT PreRender(IScene* scene) = 0;
  virtual HRESULT Render(IScene* scene) = 0;
  virtual HRESULT PostRender(IScene* scene) = 0;
  virtual HRESULT AddChild(ISceneNode* node) = 0;
  virtual HRESULT RemoveChild(ISceneNode* node) = 0;
  virtual HRESULT RemoveDescendant(ISceneNode* node) = 0;
  virtual HRESULT RemoveAllChildren() = 0;
  virtual ISceneNode* FindNode(const char* name) = 0;
  virtual ISceneNode* FindChild(const char* name) = 0;
  virtual ISceneNode* GetParent() = 0;
  virtual void SetParent(ISceneNode* parent) = 0;
  virtual D3DXMATRIX* GetLocalMatrix(D3DXMATRIX* out) = 0;
  virtual D3DXMATRIX* GetWorldMatrix(D3DXMATRIX* out) = 0;
  virtual HRESULT SetLocalMatrix(const D3DXMATRIX* matrix) = 0;
  virtual CBoundBox* GetBounds(CBoundBox* out) = 0;
  virtual void SetBounds(const CBoundBox* box) = 0;
  virtual void UpdateBounds() = 0;
  virtual void InvalidateBounds() = 0;
  virtual bool IsBoundsDirty() = 0;
  virtual int GetChildCount() = 0;
  virtual ISceneNode* GetChild(int index) = 0;
  virtual HRESULT InvalidateDeviceObjects(IScene* scene) = 0;
  virtual HRESULT RestoreDeviceObjects(IScene* scene) = 0;
  virtual void SetHidden(bool hidden) = 0;
  virtual bool IsHidden() = 0;
  virtual bool IsPaused() = 0;
  virtual void SetPaused(bool paused) = 0;
  virtual void SetTransparent(bool transparent) = 0;
  virtual bool IsTransparent() = 0;
  // Triangles that Render draws.
  virtual LONG GetPolyCount() = 0;

 protected:
  ~ISceneNode() = default;
};

// Beside ISceneNode on the coloured node kinds; reached by QueryInterface.
class IColoredNode : public ICoreUnknown {
 public:
  virtual HRESULT SetColor(int index, const D3DXCOLOR* colour) = 0;
  virtual D3DXCOLOR* GetColor(int index, D3DXCOLOR* out) = 0;
  virtual int GetColorCount() = 0;

 protected:
  ~IColoredNode() = default;
};

class CSceneNode : public ISceneNode, public CCoreRefCount, public CHierarchical<ISceneNode*> {
 public:
  CSceneNode();
  ~CSceneNode() override;
  CSceneNode(const CSceneNode&) = delete;
  CSceneNode& operator=(const CSceneNode&) = delete;

  // Answers ICoreUnknown and ISceneNode; any other id leaves *out as it was.
  // Derived kinds test their own interfaces first, then call this.
  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS

  const char* GetName() override;
  void SetName(const char* name) override;
  bool HasSameName(ISceneNode* other) override;
  HRESULT Update(float elapsedSeconds) override;
  // Push and pop the local matrix on the scene's render-state manager.
  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  // E_POINTER for null; E_INVALIDARG for the node itself or an ancestor (a
  // cycle would make every walk endless). A node with a parent leaves it
  // first (an existing child moves to the end). The box is marked stale.
  HRESULT AddChild(ISceneNode* node) override;
  HRESULT RemoveChild(ISceneNode* node) override;
  // Children and grandchildren only.
  HRESULT RemoveDescendant(ISceneNode* node) override;
  HRESULT RemoveAllChildren() override;
  ISceneNode* FindNode(const char* name) override;
  ISceneNode* FindChild(const char* name) override;
  ISceneNode* GetParent() override;
  void SetParent(ISceneNode* parent) override;
  D3DXMATRIX* GetLocalMatrix(D3DXMATRIX* out) override;
  D3DXMATRIX* GetWorldMatrix(D3DXMATRIX* out) override;
  HRESULT SetLocalMatrix(const D3DXMATRIX* matrix) override;
  CBoundBox* GetBounds(CBoundBox* out) override;
  void SetBounds(const CBoundBox* box) override;
  void UpdateBounds() override;
  void InvalidateBounds() override;
  bool IsBoundsDirty() override;
  int GetChildCount() override;
  // Null past the end.
  ISceneNode* GetChild(int index) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  void SetHidden(bool hidden) override;
  bool IsHidden() override;
  bool IsPaused() override;
  void SetPaused(bool paused) override;
  void SetTransparent(bool transparent) override;
  bool IsTransparent() override;
  LONG GetPolyCount() override;

  // The container view routes to the node's own child operations.
  HRESULT Add(ISceneNode* item) override { return AddChild(item); }
  ISceneNode* Get(int index) override { return GetChild(index); }
  HRESULT Remove(ISceneNode* item) override { return RemoveChild(item); }

 protected:
  ISceneNode* m_parent = nullptr;
  std::string m_name;
  D3DXMATRIX m_local;
  CBoundBox m_ownBounds;
  CBoundBox m_bounds;
  bool m_boundsDirty = true;
  bool m_shown = true;
  bool m_paused = false;
  bool m_transparent = false;
};
