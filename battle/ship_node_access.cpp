#include "battle/ship_node_access.h"

#include "battle/battle_seams.h"
#include "objects/starship.h"
#include "ports/graphics_port.h"
#include "scene3d/frame_hierarchy.h"
#include "scene3d/scene_node.h"
#include "platform/safeguards.h"

// The ship graphic's interface comes with the ship graphics (not merged
// yet): until then every node answers as one that is no ship graphic, with
// no size class, frames or hard points.

bool ShipNodeSizeClass(ISceneNode* node, int* sizeClass) {
  if (sizeClass != nullptr) *sizeClass = 7;
  return false;
}

bool IsShipGraphicNode(ISceneNode* node) { return false; }

void PrepareBattleShipNode(ISceneNode* node, float animationSpeed, float size) {}

bool ShipNodeHasClonedFrames(ISceneNode* node) { return false; }

void CollectShipNodeFrames(ISceneNode* node, std::vector<D3DXFRAME_EX*>& out) { out.clear(); }

void CollectShipNodeMeshFrames(ISceneNode* node, std::vector<D3DXFRAME_EX*>& out) { out.clear(); }

void CollectShipNodeHardpoints(ISceneNode* node, std::vector<D3DXFRAME_EX*>& out) { out.clear(); }

void SaveShipNodeFrameMatrices(ISceneNode* node) {
  std::vector<D3DXFRAME_EX*> frames;
  CollectShipNodeFrames(node, frames);
  for (D3DXFRAME_EX* frame : frames) frame->SavedMatrix = frame->CombinedMatrix;
}

void RestoreShipNodeFrameMatrices(ISceneNode* node) {
  std::vector<D3DXFRAME_EX*> frames;
  CollectShipNodeMeshFrames(node, frames);
  for (D3DXFRAME_EX* frame : frames) frame->CombinedMatrix = frame->SavedMatrix;
}

void SetShipNodeFade(ISceneNode* node, float level) {}

void RefreshShipNodeFrameCache(ISceneNode* node) {}

void CollectGraphicHardpoints(classStarShip* ship, ISceneNode* node, std::vector<D3DXFRAME_EX*>& out,
                              D3DXMATRIX* world) {
  out.clear();
  if (world != nullptr) D3DXMatrixIdentity(world);
}

void CollectWeaponHardpoints(long category, ISceneNode* node, std::vector<D3DXFRAME_EX*>& out) {
  out.clear();
}

CComponentDef* ComponentAtHardpoint(classStarShip* ship, ISceneNode* node, D3DXFRAME_EX* hardpoint,
                                    long category) {
  return nullptr;
}

// The weapon fire and the defence spheres come with their own nodes; other
// nodes have no display flag.
void SetNodeDisplayFlag(ISceneNode* node, bool on) {}

void AddBattleDamageEffect(classStarShip* ship, ISceneNode* node, int hardpoint, bool alive) {
  NotifyBattleDamageEffect(ship, node, hardpoint, alive);
}

void ClearBattleDamageEffects(classStarShip* ship) {
  if (ship != nullptr && ship->m_pDamageIndicator) ship->m_pDamageIndicator->ClearEffects();
}
