/*
 * Draws a soft-edged line from a window point to a world point, with a billboard at both ends. The
 * end points are stored first, then Init makes the two marks and adds them as children. Update
 * unprojects the window point through the scene's camera and rebuilds the strip's six vertices,
 * which Render draws with depth testing and lighting off. The two factory functions run these
 * steps in the needed order, as Init places the far mark from the stored end point.
 */
#include "graphics/data_bubble_graphic.h"

#include "data/component_def.h"
#include "graphics/lit_node.h"
#include "graphics/ship_graphic.h"
#include "scene3d/billboard.h"
#include "scene3d/camera.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

// A white end mark of one unit that ignores the depth buffer.
ISceneNode* EndMark(IScene* scene, const D3DXVECTOR3& at) {
  // The caller gets the factory's reference on the mark and must release it, apart from the one
  // AddChild deals with.
  ISceneNode* mark = CreateBillboardQuad(scene, at, D3DXCOLOR(1, 1, 1, 1), 1.0f, 1.0f, "./gfx/",
                                         "ShipIntelWnd_Endpoint.png", 0.0f);
  if (mark == nullptr) return nullptr;
  IBillboardQuad* quad = nullptr;
  if (mark->QueryInterface(IID_IBillboardQuad, reinterpret_cast<void**>(&quad)) && quad != nullptr) {
    quad->SetDepthTest(false);
    quad->Release();
  }
  mark->SetTransparent(true);
  return mark;
}

LITCOLOREDVERTEX At(const D3DXVECTOR3& p, const D3DXCOLOR& colour) {
  LITCOLOREDVERTEX v;
  v.Set(p, colour);
  return v;
}

}  // namespace

CDataBubbleGraphic::CDataBubbleGraphic() {
  D3DXVECTOR3 direction(1.0f, -1.0f, -1.0f);
  D3DXVec3Normalize(&direction, &direction);
  SetLightDirection(&direction);
}

CDataBubbleGraphic::~CDataBubbleGraphic() {
  // This drops the factory's reference that Init kept so that Update could move the near mark.
  if (m_near != nullptr) m_near->Release();
}

bool CDataBubbleGraphic::QueryInterface(REFIID iid, void** out) {
  if (LitNodeQuery(this, iid, out)) return true;
  if (out != nullptr && IsEqualInterfaceId(iid, IID_IDataBubbleGraphic)) {
    *out = static_cast<IDataBubbleGraphic*>(this);
    AddRef();
    return true;
  }
  return CSceneNode::QueryInterface(iid, out);
}

// Only stores the values: the strip follows at the next Update, but the far mark is placed once,
// in Init.
HRESULT CDataBubbleGraphic::SetEndpoints(const D3DXVECTOR2& anchor, const D3DXVECTOR3& endPoint) {
  m_anchor = anchor;
  m_endPoint = endPoint;
  return S_OK;
}

HRESULT CDataBubbleGraphic::SetComponentTarget(const D3DXVECTOR2& anchor, const CComponentDef* component,
                                               ISceneNode* shipGraphic) {
  if (component == nullptr || shipGraphic == nullptr) return E_INVALIDARG;
  constexpr LONG kHullClass = 6;
  // A hull needs no mount lookup, so the ship graphic is not queried for it.
  if (component->GetComponentClass() == kHullClass) {
    m_endPoint = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  } else {
    IShipGraphic* graphic = nullptr;
    if (!shipGraphic->QueryInterface(IID_IShipGraphic, reinterpret_cast<void**>(&graphic)) ||
        graphic == nullptr)
      return E_FAIL;
    const D3DXFRAME_EX* mount = graphic->GetComponentNode(component);
    graphic->Release();
    if (mount == nullptr) return E_FAIL;
    // The fourth row of the combined matrix is its translation. It is copied here, so the end
    // point does not follow later movement of the mount.
    m_endPoint = D3DXVECTOR3(mount->CombinedMatrix._41, mount->CombinedMatrix._42, mount->CombinedMatrix._43);
  }
  // The anchor is written last, so a call that fails leaves both stored end points as they were.
  m_anchor = anchor;
  return S_OK;
}

HRESULT CDataBubbleGraphic::Init(IScene* scene) {
  SetTransparent(true);
  if (scene == nullptr) return E_FAIL;
  m_scene = scene;
  if (m_near != nullptr) return S_OK;  // the marks are made once
  ISceneNode* nearMark = EndMark(scene, D3DXVECTOR3(0, 0, 0));
  if (nearMark == nullptr) return E_FAIL;
  AddChild(nearMark);
  m_near = nearMark;  // the factory's reference
  ISceneNode* farMark = EndMark(scene, m_endPoint);
  if (farMark == nullptr) return E_FAIL;
  AddChild(farMark);
  // The far mark is never moved again, so no pointer to it is kept and its factory reference is
  // given up here.
  farMark->Release();
  return S_OK;
}

HRESULT CDataBubbleGraphic::Update(float) {
  ICamera* camera = m_scene != nullptr ? m_scene->GetCamera() : nullptr;
  if (camera == nullptr) return S_OK;
  D3DXVECTOR3 p;
  // The anchor is a fixed pixel, so its world position changes whenever the camera moves and has
  // to be found again at each update.
  camera->ScreenToWorld(&p, &m_anchor, 0.9f);
  D3DXVECTOR3 eye;
  camera->GetEye(&eye);
  D3DXVECTOR3 side;
  D3DXVec3Cross(&side, &eye, &p);
  D3DXVec3Normalize(&side, &side);
  // The side vector is at right angles to both eye and p, taken as vectors from the origin. With
  // length 0.1 to either side of the centre line, the strip is 0.2 wide.
  side *= 0.1f;
  const D3DXCOLOR edge(1, 1, 1, 0.5f);
  const D3DXCOLOR middle(1, 1, 1, 1);
  // Even entries lie at the end point and odd ones at the window point, running edge, middle,
  // edge. Alpha falls from 1 in the middle to 0.5 at the edges.
  m_strip[0] = At(m_endPoint + side, edge);
  m_strip[1] = At(p + side, edge);
  m_strip[2] = At(m_endPoint, middle);
  m_strip[3] = At(p, middle);
  m_strip[4] = At(m_endPoint - side, edge);
  m_strip[5] = At(p - side, edge);
  if (m_near != nullptr) {
    D3DXMATRIX at;
    D3DXMatrixTranslation(&at, p.x, p.y, p.z);
    m_near->SetLocalMatrix(&at);
  }
  return S_OK;
}

HRESULT CDataBubbleGraphic::Render(IScene* scene) {
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (device == nullptr || states == nullptr) return E_FAIL;
  states->PushRenderState(D3DRS_LIGHTING, FALSE);
  states->PushRenderState(D3DRS_ZWRITEENABLE, FALSE);
  states->PushRenderState(D3DRS_ZENABLE, FALSE);
  states->PushMatrix(nullptr);
  // Six strip vertices give 6 - 2 = 4 triangles, two for each half of the width.
  DrawColouredStrip(device, nullptr, m_strip, 4);
  states->PopMatrix();
  states->PopRenderState(D3DRS_ZENABLE);
  states->PopRenderState(D3DRS_ZWRITEENABLE);
  states->PopRenderState(D3DRS_LIGHTING);
  return S_OK;
}

CDataBubbleGraphic* CreateDataBubble(IScene* scene, const D3DXVECTOR2& anchor, const D3DXVECTOR3& endPoint) {
  auto* bubble = new CDataBubbleGraphic();
  bubble->AddRef();
  if (FAILED(bubble->SetEndpoints(anchor, endPoint)) || FAILED(bubble->Init(scene))) {
    // The reference taken above is the sole one the function holds, so this Release gives up the
    // half-made node.
    bubble->Release();
    return nullptr;
  }
  return bubble;
}

CDataBubbleGraphic* CreateComponentDataBubble(IScene* scene, const D3DXVECTOR2& anchor,
                                              const CComponentDef* component, ISceneNode* shipGraphic) {
  auto* bubble = new CDataBubbleGraphic();
  bubble->AddRef();
  if (FAILED(bubble->SetComponentTarget(anchor, component, shipGraphic)) || FAILED(bubble->Init(scene))) {
    bubble->Release();
    return nullptr;
  }
  return bubble;
}
