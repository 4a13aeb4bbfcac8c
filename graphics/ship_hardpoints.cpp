/*
 * Each lookup wraps the node in a ShipGraphicOf for the length of the call and reads frames or a
 * definition through it. A node without a ship graphic yields an empty list or null.
 */
#include "graphics/ship_hardpoints.h"

#include "data/component_def.h"
#include "platform/safeguards.h"

void GetGraphicHardpoints(ShipFrameList& outFrames, ISceneNode* node, D3DXMATRIX* outMatrix) {
  ShipFrameList().swap(outFrames);
  ShipGraphicOf ship(node);
  if (!ship) {
    if (outMatrix != nullptr) D3DXMatrixIdentity(outMatrix);
    return;
  }
  ship->GetHardpointFrames(outFrames);
  if (outFrames.empty() && ship->GetHullFrame() != nullptr) outFrames.push_back(ship->GetHullFrame());
  if (outMatrix != nullptr) node->GetWorldMatrix(outMatrix);
}

void GetGraphicHardpointsOfKind(ShipFrameList& outFrames, ISceneNode* node, LONG kind) {
  outFrames.clear();
  ShipGraphicOf ship(node);
  if (ship) ship->GetWeaponFramesOfClass(outFrames, 0, kind);
}

CComponentDef* GetComponentAtHardpoint(classStarShip*, ISceneNode* node, D3DXFRAME_EX* hardpoint,
                                       LONG category) {
  CComponentDef* def = nullptr;
  {
    ShipGraphicOf ship(node);
    if (!ship) return nullptr;
    def = ship->GetComponentAtFrame(hardpoint, 0);
  }
  // Only weapons (component class 1) are tested: category 2 turns a class 3 weapon into null,
  // while a component of another kind is still returned.
  if (def != nullptr && category >= 0 && def->GetComponentClass() == 1 && def->GetWeaponClass() != category) {
    return nullptr;
  }
  return def;
}
