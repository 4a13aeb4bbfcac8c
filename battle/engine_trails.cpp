// The engines of the fleet battle's ships: a particle emitter at every
// engine mount in the owner's engine colour and, for the four smaller hull
// classes, a ribbon trail that follows the mount; trails fade once their
// ship is gone; emitters are removed and made again for a replay; trails
// and saved frame matrices are bound again after the device was restored.
#include <algorithm>
#include <cstring>
#include <string>

#include "battle/battle_seams.h"
#include "battle/fleet_combat.h"
#include "battle/ship_node_access.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/particle_node.h"
#include "graphics/route_graphics.h"
#include "objects/starship.h"
#include "scene3d/frame_hierarchy.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "platform/safeguards.h"

namespace {

// Whether the last "|"-separated part of the name begins with "E".
bool IsEngineMountName(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  // Only the part after the last bar counts: "Hull|E01" is tested as "E01", and a name without a
  // bar is tested whole. A name ending in a bar leaves an empty part, which fails the test.
  const char* last = std::strrchr(name, '|');
  last = last != nullptr ? last + 1 : name;
  return *last == 'E';
}

// Splits the packed colour into bytes from the top, alpha, red, green, blue, and scales each to
// 0..1. 0xFF8000FF gives red 128/255, about 0.5, green 0, blue 1 and alpha 1.
D3DXCOLOR EngineColourOf(DWORD argb) {
  return D3DXCOLOR(static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                   static_cast<float>((argb >> 8) & 0xFF) / 255.0f, static_cast<float>(argb & 0xFF) / 255.0f,
                   static_cast<float>((argb >> 24) & 0xFF) / 255.0f);
}

}  // namespace

// The order of out matters: AddEngineEffects stores a mount's place in this list as the trail's
// index, and RebindTrailFrames looks the frame up again by that index. For a null node or one that
// is not a ship graphic, out ends up empty and world is the identity.
void GetEngineHardpoints(classStarShip* ship, std::vector<D3DXFRAME_EX*>& out, ISceneNode* node,
                         D3DXMATRIX* world, const char* stylePrefix) {
  out.clear();
  if (world != nullptr) D3DXMatrixIdentity(world);
  if (node == nullptr || !IsShipGraphicNode(node)) return;
  std::vector<D3DXFRAME_EX*> frames;
  CollectShipNodeHardpoints(node, frames);
  for (D3DXFRAME_EX* frame : frames)
    if (frame != nullptr && IsEngineMountName(frame->Name)) out.push_back(frame);
  // The hulls carry their engines as markers ("E01"...) that the hard-point
  // list leaves out: without an engine among the hard points (or without
  // hard points at all) the graphic's default mounts are its engine markers.
  if (out.empty()) CollectShipNodeDefaultMounts(node, stylePrefix, out);
  if (world != nullptr) node->GetWorldMatrix(world);
}

void CFleetCombat::AddEngineEffects(classStarShip* ship, ISceneNode* node) {
  // Without point sprites a ship gets no ribbon trails either, since these are made in the emitter
  // loop below.
  if (ship == nullptr || node == nullptr || GetBattleOptions().forceNoPointSprites) return;
  const classCivilization* owner = ship->GetOwnerCiv();
  // A ship without an owner gets opaque white engines.
  const DWORD argb = owner != nullptr ? owner->Banner().m_EngineColor : 0xFFFFFFFFu;
  const char* style = owner != nullptr ? owner->Ships().GetShipStylePrefix() : nullptr;
  // Hull sizes 0 to 3 give 80, 60, 40 and 20; from size 4 on the result is clamped to 0, which
  // means no trail.
  const int capacity = std::max<int>(0, 80 - 20 * static_cast<int>(ship->GetHullSize()));
  const D3DXCOLOR colour = EngineColourOf(argb);
  std::vector<D3DXFRAME_EX*> mounts;
  GetEngineHardpoints(ship, mounts, node, nullptr, style);
  std::vector<ISceneNode*>& emitters = m_EmittersOfShip[node];
  for (std::size_t i = 0; i < mounts.size(); ++i) {
    CParticleNode* emitter = CreateParticleNode(m_pScene, "./gfx/particles/", nullptr);
    // A failed emitter also skips the mount's trail. The later trails still get the right index,
    // because i counts mounts and not emitters made.
    if (emitter == nullptr) continue;
    // The list keeps the creator's reference until RemoveShipEmitters releases it.
    emitters.push_back(emitter);
    emitter->SetMode(6);
    emitter->SetColor(colour);
    const D3DXMATRIX& at = mounts[i]->CombinedMatrix;
    emitter->m_x = at._41;
    emitter->m_y = at._42;
    emitter->m_z = at._43;
    // The emitter becomes a child of the ship's node, so the mount's matrix serves as its local
    // matrix and it moves with the ship.
    emitter->SetLocalMatrix(&at);
    emitter->SetWind(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    emitter->SetEmitterPosition(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    emitter->SetSpawnDirection(0, D3DXVECTOR3(0.0f, 0.0f, -10.0f));
    emitter->SetSpawnDirection(1, D3DXVECTOR3(0.0f, 0.0f, -20.0f));
    emitter->SetSize(0, 2.0f);
    emitter->SetSize(1, 3.0f);
    emitter->SetTextureName("particle.png");
    emitter->SetEmission(0, 50.0f);
    emitter->SetEmission(1, 80.0f);
    emitter->SetLife(0, 0.25f);
    emitter->SetLife(1, 0.55f);
    emitter->Init(m_pScene, "./gfx/particles/");
    node->AddChild(emitter);
    if (capacity != 0)
      AddEngineTrail(ship, node, mounts[i], static_cast<unsigned>(i), capacity, 2.0f, colour);
  }
}

void CFleetCombat::AddEngineTrail(classStarShip* ship, ISceneNode* node, D3DXFRAME_EX* mount, unsigned index,
                                  int capacity, float width, const D3DXCOLOR& colour) {
  CEngineTrailGraphic* trail = CreateEngineTrail(m_pScene, capacity, width, colour);
  if (trail == nullptr) return;
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  // The points from UpdateEngineTrails have already been through the ship's matrix, so the trail's
  // own matrix must add nothing.
  trail->SetLocalMatrix(&identity);
  trail->SetName("ENGINE_TRAIL");
  if (m_pWindow != nullptr) m_pWindow->AddNode(trail);
  // Keeps the node valid for UpdateEngineTrails for as long as the record exists;
  // ReleaseEngineEffects gives this reference back.
  node->AddRef();
  EngineTrailRecord record;
  record.node = node;
  record.trail = trail;  // the creator's reference goes to the record
  record.frame = mount;
  record.index = index;
  record.width = width;
  record.capacity = capacity;
  record.ship = ship;
  m_EngineTrails.push_back(record);
}

void CFleetCombat::UpdateEngineTrails() {
  for (EngineTrailRecord& record : m_EngineTrails) {
    if (record.frame == nullptr || record.node == nullptr || record.trail == nullptr) continue;
    // A hidden ship adds no more points, and its trail is told to fade just once, not again on
    // each update.
    if (record.node->IsHidden()) {
      if (!record.trail->IsFading()) record.trail->StartFade();
      continue;
    }
    D3DXMATRIX local;
    // The local matrix places the ship correctly only while no parent of the node adds a transform
    // of its own.
    record.node->GetLocalMatrix(&local);
    const D3DXMATRIX& m = record.frame->CombinedMatrix;
    const D3DXVECTOR3 mount(m._41, m._42, m._43);
    D3DXVECTOR3 position, side, up;
    const D3DXVECTOR3 sideLocal(1.0f, 0.0f, 0.0f), upLocal(0.0f, 1.0f, 0.0f);
    // Carries the mount from the ship's space to the trail's: a mount at (0, 0, -5) on an
    // unrotated, unscaled ship at (100, 0, 0) gives the point (100, 0, -5).
    D3DXVec3TransformCoord(&position, &mount, &local);
    D3DXVec3TransformCoord(&side, &sideLocal, &local);
    D3DXVec3TransformCoord(&up, &upLocal, &local);
    record.trail->AddPoint(position, side, up);
  }
}

void CFleetCombat::RemoveShipEmitters(ISceneNode* node) {
  auto it = m_EmittersOfShip.find(node);
  if (it == m_EmittersOfShip.end()) return;
  // The list is moved out before the erase, which would destroy it, and the map no longer holds
  // the emitters by the time they are released.
  std::vector<ISceneNode*> emitters = std::move(it->second);
  m_EmittersOfShip.erase(it);
  for (ISceneNode* emitter : emitters) {
    // Detaching comes first, while the list's own reference still keeps the emitter alive.
    if (ISceneNode* parent = emitter->GetParent()) parent->RemoveChild(emitter);
    emitter->Release();
  }
}

std::size_t CFleetCombat::EmitterCount(ISceneNode* node) const {
  // Uses find, since indexing the map would add an empty entry for an unknown node.
  auto it = m_EmittersOfShip.find(node);
  return it != m_EmittersOfShip.end() ? it->second.size() : 0;
}

void CFleetCombat::ResetEngineTrails() {
  for (EngineTrailRecord& record : m_EngineTrails)
    if (record.trail != nullptr) record.trail->Reset();
}

// Frame pointers saved in the records may no longer match the graphic, so each is looked up again
// by the mount index stored with it.
void CFleetCombat::RebindTrailFrames() {
  ISceneNode* previous = nullptr;
  std::vector<D3DXFRAME_EX*> mounts;
  for (EngineTrailRecord& record : m_EngineTrails) {
    // AddEngineEffects appends a ship's trails one after another, so the mounts are collected once
    // per run of records with the same node.
    if (record.node != previous) {
      GetEngineHardpoints(record.ship, mounts, record.node, nullptr,
                          record.ship != nullptr ? record.ship->GetShipStyleName() : nullptr);
      previous = record.node;
    }
    // An index past the end of the new list sets the frame to null, and UpdateEngineTrails then
    // passes over that trail. Records without a ship or a ship graphic keep the frame they had.
    if (record.ship != nullptr && IsShipGraphicNode(record.node))
      record.frame = record.index < mounts.size() ? mounts[record.index] : nullptr;
  }
}

void CFleetCombat::SaveShipFrameMatrices(IScene* scene) {
  ISceneNode* root = scene != nullptr ? scene->GetRoot() : nullptr;
  if (root == nullptr) return;
  // Looks only at direct children of the root; a ship graphic deeper in the scene is not saved.
  for (int i = 0; i < root->GetChildCount(); ++i) {
    ISceneNode* child = root->GetChild(i);
    if (ShipNodeHasClonedFrames(child)) SaveShipNodeFrameMatrices(child);
  }
}

void CFleetCombat::ReleaseEngineEffects() {
  for (EngineTrailRecord& record : m_EngineTrails) {
    if (record.trail != nullptr) record.trail->Release();
    if (record.node != nullptr) record.node->Release();
  }
  m_EngineTrails.clear();
  std::vector<ISceneNode*> nodes;
  // The keys are copied first because RemoveShipEmitters erases from the map, which would
  // invalidate the iterator of a loop running over it.
  for (const auto& entry : m_EmittersOfShip) nodes.push_back(entry.first);
  for (ISceneNode* node : nodes) RemoveShipEmitters(node);
}
