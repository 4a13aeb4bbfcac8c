// The ship report's data-bubble line: a thin strip from a point of the
// window (unprojected into the scene) to a point on the ship model, with an
// end mark at both ends, drawn over everything. Main thread only.
#pragma once

#include "graphics/lit_node.h"
#include "scene3d/scene_node.h"
#include "scene3d/vertex_types.h"

class CComponentDef;

// {EF248390-0C8C-45A8-80A2-2F868152AB11}
inline constexpr IID IID_IDataBubbleGraphic = {
    0xEF248390, 0x0C8C, 0x45A8, {0x80, 0xA2, 0x2F, 0x86, 0x81, 0x52, 0xAB, 0x11}};

class IDataBubbleGraphic : public ICoreUnknown {
 public:
  // anchor: window point in pixels; endPoint: world position.
  virtual HRESULT SetEndpoints(const D3DXVECTOR2& anchor, const D3DXVECTOR3& endPoint) = 0;
  // The end point is where the ship graphic mounts the component (a hull
  // ends at the origin). E_INVALIDARG without a component or a graphic,
  // E_FAIL when the graphic has no place for the component.
  virtual HRESULT SetComponentTarget(const D3DXVECTOR2& anchor, const CComponentDef* component,
                                     ISceneNode* shipGraphic) = 0;

 protected:
  ~IDataBubbleGraphic() = default;
};

class CDataBubbleGraphic : public CSceneNode, public CLitNode, public IDataBubbleGraphic {
 public:
  CDataBubbleGraphic();
  ~CDataBubbleGraphic() override;
  CDataBubbleGraphic(const CDataBubbleGraphic&) = delete;
  CDataBubbleGraphic& operator=(const CDataBubbleGraphic&) = delete;

  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS
  HRESULT Update(float elapsedSeconds) override;
  HRESULT Render(IScene* scene) override;
  // E_FAIL without a scene or when an end mark cannot be made.
  virtual HRESULT Init(IScene* scene);
  HRESULT SetEndpoints(const D3DXVECTOR2& anchor, const D3DXVECTOR3& endPoint) override;
  HRESULT SetComponentTarget(const D3DXVECTOR2& anchor, const CComponentDef* component,
                             ISceneNode* shipGraphic) override;
  const D3DXVECTOR3& EndPoint() const { return m_endPoint; }

  // For the tests.
  const LITCOLOREDVERTEX* Strip() const { return m_strip; }
  ISceneNode* NearBillboard() const { return m_near; }

 private:
  D3DXVECTOR2 m_anchor{0, 0};
  D3DXVECTOR3 m_endPoint{0, 0, 0};
  IScene* m_scene = nullptr;
  ISceneNode* m_near = nullptr;
  LITCOLOREDVERTEX m_strip[6]{};
};

// The node with one reference after SetEndpoints and Init; null when Init
// fails.
CDataBubbleGraphic* CreateDataBubble(IScene* scene, const D3DXVECTOR2& anchor, const D3DXVECTOR3& endPoint);
// The same to the component's place on the ship graphic; null when
// SetComponentTarget or Init fails.
CDataBubbleGraphic* CreateComponentDataBubble(IScene* scene, const D3DXVECTOR2& anchor,
                                              const CComponentDef* component, ISceneNode* shipGraphic);
