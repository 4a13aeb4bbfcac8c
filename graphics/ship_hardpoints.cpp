#include "graphics/ship_hardpoints.h"

#include "data/component_def.h"
#include "platform/safeguards.h"

namespace {

// The node's ship-graphic interface with a reference, or null.
IShipGraphic* QueryShipGraphicOf(ISceneNode* node) {
  void* out = nullptr;
  if (node == nullptr || !node->QueryInterface(IID_IShipGraphic, &out)) return nullptr;
  return static_cast<IShipGraphic*>(out);
}

}  // namespace

void GetGraphicHardpoints(ShipFrameList& outFrames, ISceneNode* node, D3DXMATRIX* outMatrix) {
  ShipFrameList().swap(outFrames);
  IShipGraphic* ship = QueryShipGraphicOf(node);
  if (ship == nullptr) {
    if (outMatrix != nullptr) D3DXMatrixIdentity(outMatrix);
    return;
  }
  ship->GetHardpointFrames(outFrames);
  if (outFrames.empty() && ship->GetHullFrame() != nullptr) outFrames.push_back(ship->GetHullFrame());
  if (outMatrix != nullptr) node->GetWorldMatrix(outMatrix);
  ship->Release();
}

void GetGraphicHardpointsOfKind(ShipFrameList& outFrames, ISceneNode* node, LONG kind) {
  outFrames.clear();
  IShipGraphic* ship = QueryShipGraphicOf(node);
  if (ship == nullptr) return;
  ship->GetWeaponFramesOfClass(outFrames, 0, kind);
  ship->Release();
}

CComponentDef* GetComponentAtHardpoint(classStarShip*, ISceneNode* node, D3DXFRAME_EX* hardpoint,
                                       LONG category) {
  IShipGraphic* ship = QueryShipGraphicOf(node);
  if (ship == nullptr) return nullptr;
  CComponentDef* def = ship->GetComponentAtFrame(hardpoint, 0);
  ship->Release();
  if (def != nullptr && category >= 0 && def->GetComponentClass() == 1 && def->GetWeaponClass() != category) {
    return nullptr;
  }
  return def;
}
