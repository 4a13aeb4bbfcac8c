/*
 * Gives the battle code access to a ship's graphic through the plain scene node that carries it.
 * ShipGraphicOf looks the graphic up afresh in each call that needs it, and a node without one
 * yields a default, an empty list or no action. The frame collectors hand out pointers into the
 * ship's own frame tree, so what a caller writes through them changes the ship itself. The matrix
 * pair depends on order: restoring reads what the last save left in the frames.
 */
#include "battle/ship_node_access.h"

#include <cctype>
#include <cstring>

#include "battle/battle_seams.h"
#include "graphics/damage_indicator.h"
#include "graphics/mesh_merge.h"
#include "graphics/ship_graphic.h"
#include "graphics/ship_hardpoints.h"
#include "objects/starship.h"
#include "ports/graphics_port.h"
#include "scene3d/frame_hierarchy.h"
#include "scene3d/scene_node.h"
#include "platform/safeguards.h"

namespace {

// The list is emptied before the tests, so a node without a ship or a frame root leaves no stale
// frames in it.
void CollectTreeFrames(ISceneNode* node, std::vector<D3DXFRAME_EX*>& out, bool meshOnly) {
  out.clear();
  ShipGraphicOf ship(node);
  if (!ship || ship->GetFrameRoot() == nullptr) return;
  FrameList frames;
  if (meshOnly)
    CollectMeshFrames(ship->GetFrameRoot(), frames);
  else
    CollectAllFrames(ship->GetFrameRoot(), frames);
  // The cast is unchecked: it holds only while each frame in a ship's tree was allocated as a
  // D3DXFRAME_EX.
  for (D3DXFRAME* frame : frames) out.push_back(static_cast<D3DXFRAME_EX*>(frame));
}

}  // namespace

bool ShipNodeSizeClass(ISceneNode* node, int* sizeClass) {
  ShipGraphicOf ship(node);
  // The size is written even when false is returned; 7 is also the value BuildParticipants starts
  // from.
  if (sizeClass != nullptr) *sizeClass = ship ? static_cast<int>(ship->GetSizeClass()) : 7;
  return static_cast<bool>(ship);
}

bool IsShipGraphicNode(ISceneNode* node) { return static_cast<bool>(ShipGraphicOf(node)); }

void PrepareBattleShipNode(ISceneNode* node, float animationSpeed, float size) {
  ShipGraphicOf ship(node);
  if (!ship) return;
  ship->CloneFrames();
  ship->SetAnimationSpeed(animationSpeed);
  ship->LimitSize(size);
}

bool ShipNodeHasClonedFrames(ISceneNode* node) {
  ShipGraphicOf ship(node);
  return ship && ship->HasClonedFrames();
}

void CollectShipNodeFrames(ISceneNode* node, std::vector<D3DXFRAME_EX*>& out) {
  CollectTreeFrames(node, out, false);
}

// Appends to out without clearing it, unlike the other collectors here, so mounts gathered earlier
// stay in front.
void CollectShipNodeDefaultMounts(ISceneNode* node, const char* stylePrefix,
                                  std::vector<D3DXFRAME_EX*>& out) {
  (void)stylePrefix;
  std::vector<D3DXFRAME_EX*> frames;
  CollectShipNodeFrames(node, frames);
  for (D3DXFRAME_EX* frame : frames) {
    if (frame == nullptr || frame->Name == nullptr) continue;
    const char* last = std::strrchr(frame->Name, '|');
    last = last != nullptr ? last + 1 : frame->Name;
    // Only the part after the last bar counts: "Hull|E2" passes, "E2|Hull" and "Engine" do not.
    // For a bare "E" last[1] is the terminator, which is no digit.
    if (last[0] == 'E' && std::isdigit(static_cast<unsigned char>(last[1])) != 0) out.push_back(frame);
  }
}

void CollectShipNodeMeshFrames(ISceneNode* node, std::vector<D3DXFRAME_EX*>& out) {
  CollectTreeFrames(node, out, true);
}

void CollectShipNodeHardpoints(ISceneNode* node, std::vector<D3DXFRAME_EX*>& out) {
  out.clear();
  ShipGraphicOf ship(node);
  if (!ship) return;
  ShipFrameList frames;
  ship->GetHardpointFrames(frames);
  out.assign(frames.begin(), frames.end());
}

void SaveShipNodeFrameMatrices(ISceneNode* node) {
  std::vector<D3DXFRAME_EX*> frames;
  CollectShipNodeFrames(node, frames);
  for (D3DXFRAME_EX* frame : frames) frame->SavedMatrix = frame->CombinedMatrix;
}

// Writes back only the mesh frames, though the save covers the whole tree; other frames keep their
// present combined matrix.
void RestoreShipNodeFrameMatrices(ISceneNode* node) {
  std::vector<D3DXFRAME_EX*> frames;
  CollectShipNodeMeshFrames(node, frames);
  for (D3DXFRAME_EX* frame : frames) frame->CombinedMatrix = frame->SavedMatrix;
}

void SetShipNodeFade(ISceneNode* node, float level) {
  ShipGraphicOf ship(node);
  if (ship) ship->SetFade(level);
}

void RefreshShipNodeFrameCache(ISceneNode* node) {
  ShipGraphicOf ship(node);
  if (ship) ship->RefreshFrameCache();
}

void CollectGraphicHardpoints(classStarShip* ship, ISceneNode* node, std::vector<D3DXFRAME_EX*>& out,
                              D3DXMATRIX* world) {
  GetGraphicHardpoints(out, node, world);
}

void CollectWeaponHardpoints(long category, ISceneNode* node, std::vector<D3DXFRAME_EX*>& out) {
  GetGraphicHardpointsOfKind(out, node, category);
}

CComponentDef* ComponentAtHardpoint(classStarShip* ship, ISceneNode* node, D3DXFRAME_EX* hardpoint,
                                    long category) {
  return GetComponentAtHardpoint(ship, node, hardpoint, category);
}

// The weapon fire and the defence spheres wait paused until their process
// shows them, so their animation and glow start then.
void SetNodeDisplayFlag(ISceneNode* node, bool on) {
  // True pauses the node and false lets it run.
  if (node != nullptr) node->SetPaused(on);
}

void AddBattleDamageEffect(classStarShip* ship, ISceneNode* node, int hardpoint, bool alive) {
  // Sent before the null test, so it goes out even without a ship or an indicator.
  NotifyBattleDamageEffect(ship, node, hardpoint, alive);
  if (ship == nullptr) return;
  // The programs' indicator shows it; a dead ship's effect is only recorded.
  if (auto* indicator = dynamic_cast<CShipDamageIndicator*>(ship->m_pDamageIndicator.get())) {
    // A negative hardpoint selects a random one; others must fit 16 bits, since 65536 would wrap
    // to 0.
    const unsigned short index =
        hardpoint < 0 ? CShipDamageIndicator::kRandomHardpoint : static_cast<unsigned short>(hardpoint);
    indicator->AddDamageEffect(node, index, !alive);
  }
}

// Clearing goes through the base pointer, so it needs no cast to the concrete indicator as adding
// does.
void ClearBattleDamageEffects(classStarShip* ship) {
  if (ship != nullptr && ship->m_pDamageIndicator) ship->m_pDamageIndicator->ClearEffects();
}
