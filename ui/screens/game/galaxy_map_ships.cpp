// The galaxy map's ship graphics beyond their building: the damage effects
// a ship's indicator shows on its graphic, and where a ship that builds a
// mining base is drawn.
#include <cstdio>
#include <vector>

#include "core/core_unknown.h"
#include "data/ship_types.h"
#include "galaxy/galaxy_objects.h"
#include "graphics/asteroid_field.h"
#include "graphics/damage_indicator.h"
#include "graphics/overlay_wrapper.h"
#include "graphics/ship_graphic.h"
#include "objects/asteroid_field.h"
#include "objects/fleet.h"
#include "objects/object_types.h"
#include "objects/starship.h"
#include "render9/d3dx9math.h"
#include "ui/screens/game/galaxy_map.h"
#include "platform/safeguards.h"

namespace {

// A fleet graphic shows its first three members.
constexpr std::size_t kFleetMemberModels = 3;
// A ship that builds a mining base hangs below its wrapper by this much
// when its base's rock is not known, and its wrapper rides this much above
// the field's model.
constexpr float kMiningShipDrop = 33.75f;
constexpr float kMiningShipLift = 45.0f;

// The model inside a map graphic: the wrapped node, else the node itself.
ISceneNode* ModelInsideMapGraphic(ISceneNode* graphic) {
  if (auto* wrapper = dynamic_cast<COverlayWrapper*>(graphic)) return wrapper->GetWrappedNode();
  return graphic;
}

CShipDamageIndicator* DamageIndicatorOfShip(const classStarShip* ship) {
  return ship != nullptr ? dynamic_cast<CShipDamageIndicator*>(ship->m_pDamageIndicator.get()) : nullptr;
}

// The members whose models a fleet's graphic holds, by their place in it.
std::vector<classStarShip*> ShownFleetMembers(classStarShip* ship) {
  std::vector<classStarShip*> shown;
  if (ship == nullptr || !ship->IsFleet()) return shown;
  for (classStarShip* member : static_cast<CFleet*>(ship)->GetMembers()) {
    if (shown.size() == kFleetMemberModels) break;
    shown.push_back(member);
  }
  return shown;
}

// The model of the fleet's member at place i inside the fleet's model
// (named as the fleet graphic names it), or null.
ISceneNode* FleetMemberModel(ISceneNode* fleetModel, std::size_t i, const classStarShip* member) {
  if (fleetModel == nullptr || member == nullptr) return nullptr;
  const classShipTypes* design = member->GetDesign();
  char name[160];
  std::snprintf(name, sizeof name, "FleetChild%02d%s", static_cast<int>(i + 1),
                design != nullptr ? design->GetName() : "");
  return fleetModel->FindChild(name);
}

// One ship's effects on its model: with addDamage one effect (recorded,
// its nodes made below) for every two points of damage the indicator has
// not shown yet, at random hard points.
void ShowDamageOnModel(ISceneNode* model, classStarShip* ship, bool addDamage) {
  CShipDamageIndicator* indicator = DamageIndicatorOfShip(ship);
  if (indicator == nullptr || model == nullptr) return;
  if (addDamage) {
    const LONG unseen = ship->GetDamage() - indicator->LastDamage();
    const LONG effects = unseen > 0 ? (unseen - 1) / 2 + 1 : 0;
    for (LONG i = 0; i < effects; ++i)
      indicator->AddDamageEffect(model, CShipDamageIndicator::kRandomHardpoint, true);
  }
  if (GetDamageEffectSettings().showShipDamage) indicator->AttachEffects(model);
}

// The graphic of the asteroid field a ship builds its mining base on.
CCoreRef<IAsteroidFieldGraphic> MiningFieldRocks(C3DWindow& map, const classStarShip* ship) {
  CAsteroidField* field =
      g_pGalaxy != nullptr ? g_pGalaxy->Objects().GetAsteroidField(ship->GetMiningTargetID()) : nullptr;
  ISceneNode* node = nullptr;
  if (field == nullptr || !map.FindObjectGraphic(field, &node, nullptr))
    return CCoreRef<IAsteroidFieldGraphic>();
  return CoreQueryInterface<IAsteroidFieldGraphic>(node, IID_IAsteroidFieldGraphic);
}

}  // namespace

void CGalaxyMapWnd::AttachDamageEffects(ISceneNode* graphic, classStarShip* ship, bool addDamage) {
  ISceneNode* model = ModelInsideMapGraphic(graphic);
  if (model == nullptr || ship == nullptr) return;
  // Nodes an indicator still holds (an older graphic's, a battle's) would
  // be lost when it makes new ones.
  RemoveDamageEffectNodes(ship);
  if (!ship->IsFleet()) {
    ShowDamageOnModel(model, ship, addDamage);
    return;
  }
  const std::vector<classStarShip*> members = ShownFleetMembers(ship);
  for (std::size_t i = 0; i < members.size(); ++i)
    ShowDamageOnModel(FleetMemberModel(model, i, members[i]), members[i], addDamage);
}

void CGalaxyMapWnd::RemoveDamageEffectNodes(classStarShip* ship) {
  std::vector<classStarShip*> ships = ShownFleetMembers(ship);
  ships.push_back(ship);
  std::vector<ISceneNode*> nodes;
  for (classStarShip* each : ships) {
    CShipDamageIndicator* indicator = DamageIndicatorOfShip(each);
    if (indicator == nullptr) continue;
    indicator->CollectEffectNodes(nodes);
    if (nodes.empty()) continue;
    // The removal list holds each node until the next frame; the indicator
    // lets go of its own at once and keeps the records.
    for (ISceneNode* node : nodes) RemoveObjectGraphic(node, nullptr);
    indicator->ClearEffects(false);
  }
}

void CGalaxyMapWnd::OffsetMiningShipModel(ISceneNode* graphic, classStarShip* ship) {
  if (ship == nullptr || ship->IsStarbase() || ship->GetMiningBaseBuildTurns() < 1 ||
      ship->IsAboutToAttack() || GetDamageEffectSettings().forceNoPointSprites)
    return;
  auto* wrapper = dynamic_cast<COverlayWrapper*>(graphic);
  ISceneNode* model = wrapper != nullptr ? wrapper->GetWrappedNode() : nullptr;
  if (model == nullptr || !ShipGraphicOf(model)) return;
  D3DXVECTOR3 offset(0.0f, -kMiningShipDrop, 0.0f);
  if (CCoreRef<IAsteroidFieldGraphic> rocks = MiningFieldRocks(*this, ship)) {
    const float top = rocks->GetCoreRockHeight();
    if (const CAsteroidFieldMiningBase* base = ship->m_pTargetMiningBase) {
      // The base's rock: the one its graphic stands on. The map never
      // stores the field graphic's choice in the base (a saved value), and
      // the choice is the same every time it is asked.
      D3DXMATRIX rock;
      if (rocks->GetAttachmentMatrix(&rock, static_cast<int>(base->m_DisplayValues[1])) >= 0) {
        D3DXVECTOR3 shift;
        rocks->GetCoreRockPosition(&shift);
        offset =
            D3DXVECTOR3(rock._41 - shift.x, rock._42 - shift.y - top - kMiningShipLift, rock._43 - shift.z);
        // The wrapper turns with the ship: the offset is taken back by the
        // heading so it stays on the rock.
        D3DXMATRIX turn;
        D3DXMatrixRotationY(&turn, -ship->GetRotation().y);
        D3DXVec3TransformCoord(&offset, &offset, &turn);
      }
    } else {
      offset.y -= top;
    }
  }
  D3DXMATRIX local;
  D3DXMatrixTranslation(&local, offset.x, offset.y, offset.z);
  model->SetLocalMatrix(&local);
}

bool CGalaxyMapWnd::PlaceShipGraphic(ISceneNode* node, QVObject* object) {
  if (node == nullptr || object == nullptr || !PlaceObjectGraphic(node, object)) return false;
  D3DXMATRIX place;
  node->GetLocalMatrix(&place);
  if (object->GetKind() == OBJECT_KIND_SHIP) {
    auto* ship = static_cast<classStarShip*>(object);
    if (ship->GetMiningBaseBuildTurns() >= 1) {
      if (CCoreRef<IAsteroidFieldGraphic> rocks = MiningFieldRocks(*this, ship)) {
        D3DXVECTOR3 shift;
        rocks->GetCoreRockPosition(&shift);
        place._41 += shift.x;
        place._42 = rocks->GetCoreRockHeight() + kMiningShipLift;
        place._43 += shift.z;
      }
    }
  }
  D3DXMATRIX turn;
  D3DXMatrixRotationY(&turn, object->GetRotation().y);
  const D3DXMATRIX turned = turn * place;
  node->SetLocalMatrix(&turned);
  return true;
}
