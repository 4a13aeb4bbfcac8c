// The ship report's callouts: up to four boxes beside the model, each
// describing one part of the ship, one module of the starbase or one
// member of the fleet, with a link line from the box to what it describes.
#include <string>

#include "core/render_lock.h"
#include "core/safe_format.h"
#include "data/component_def.h"
#include "data/game_types.h"
#include "galaxy/galaxy_registries.h"
#include "graphics/data_bubble_graphic.h"
#include "graphics/scene_node_release.h"
#include "graphics/ship_graphic.h"
#include "graphics/weapon_effects.h"
#include "objects/fleet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "ui/screens/fleet/ship_report_internal.h"
#include "ui/screens/fleet/ship_report_wnd.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

namespace {

// Where a box's link line starts: boxes 1 and 4 stand right of the model
// and are joined at their right edge, boxes 2 and 3 at their left edge,
// all half-way down.
struct CalloutAnchorRow {
  float a;  // share of the box's width
  float b;  // share of its height
  float c;  // pixels added across
};
constexpr CalloutAnchorRow kCalloutAnchors[CShipReportWnd::kCalloutBoxes] = {
    {1.0f, 0.5f, -3.0f}, {0.0f, 0.5f, 1.0f}, {0.0f, 0.5f, 1.0f}, {1.0f, 0.5f, -3.0f}};

constexpr LONG kHullClass = 6;

std::string CalloutId(const char* prefix, int box) { return PlanetFormat("%s%d", prefix, box); }

}  // namespace

D3DXVECTOR2 CShipReportWnd::CalloutAnchor(int box) const {
  const MWin* back = GetFieldWindow(Field(CalloutId("ShipCallout_Back_", box).c_str()));
  if (back == nullptr || m_modelView == nullptr || box < 1 || box > kCalloutBoxes) return D3DXVECTOR2(0.0f, 0.0f);
  const CalloutAnchorRow& row = kCalloutAnchors[box - 1];
  return D3DXVECTOR2(static_cast<float>(m_modelView->x + back->x) + static_cast<float>(back->width) * row.a + row.c,
                     static_cast<float>(m_modelView->y + back->y) + static_cast<float>(back->height) * row.b);
}

void CShipReportWnd::FillCalloutBox(const char* title, const std::string& text) {
  const int box = m_calloutCount + 1;
  SetFieldHidden(Field(CalloutId("ShipCallout_Back_", box).c_str()), false, false);
  SetFieldText(Field(CalloutId("ShipCallout_Title_", box).c_str()), title != nullptr ? title : "");
  SetFieldFormattedText(Field(CalloutId("ShipCallout_Description_Title_", box).c_str()), text.c_str());
}

void CShipReportWnd::KeepLinkNode(ISceneNode* node) {
  // The scene holds the line for drawing; the report keeps the creation
  // reference to take it out again.
  if (node == nullptr) return;
  IScene* scene = m_modelView != nullptr ? m_modelView->GetScene() : nullptr;
  if (scene == nullptr) {
    node->Release();
    return;
  }
  RenderLockGuard render;
  scene->AddNode(node);
  m_linkNodes.push_back(node);
}

void CShipReportWnd::ClearBubbles() {
  RenderLockGuard render;
  ReleaseNodeList(m_linkNodes);
  m_calloutCount = 0;
}

void CShipReportWnd::AddComponentBubble(const CComponentDef* component) {
  if (component == nullptr || m_modelView == nullptr || m_linkNodes.size() >= kCalloutBoxes ||
      m_calloutCount >= kCalloutBoxes)
    return;
  classStarShip* ship = GetObject();
  if (ship == nullptr) return;
  ISceneNode* model = m_modelView->GetModel();
  // A part the model does not show gets no box: its line would point at
  // nothing. The hull is the model itself.
  if (component->GetComponentClass() != kHullClass) {
    ShipGraphicOf graphic(model);
    if (graphic && graphic->GetMountFrame(component) == nullptr) {
      if (model != nullptr) model->Release();
      return;
    }
  }
  std::string text;
  component->GetFlavorText(static_cast<DWORD>(ship->m_lStyleSet), text);
  if (text.empty()) {
    if (model != nullptr) model->Release();
    return;
  }
  const char* shown = component->GetValueText("DisplayName");
  const int box = m_calloutCount + 1;
  FillCalloutBox(shown != nullptr && *shown != '\0' ? shown : component->GetName(), text);
  if (model != nullptr) {
    if (IScene* scene = m_modelView->GetScene())
      KeepLinkNode(CreateComponentDataBubble(scene, CalloutAnchor(box), component, model));
    model->Release();
  }
  ++m_calloutCount;
}

void CShipReportWnd::AddModuleBubble(const classStarbaseModule* module) {
  if (module == nullptr || m_calloutCount >= kCalloutBoxes) return;
  FillCalloutBox(module->m_Name.c_str(), module->m_Description);
  ++m_calloutCount;
}

void CShipReportWnd::AddFleetMemberBubble(classStarShip* ship, const D3DXVECTOR3& anchor) {
  if (ship == nullptr || m_calloutCount >= kCalloutBoxes) return;
  const int box = m_calloutCount + 1;
  // A table text used as a format: checked against the six numbers given.
  std::string text;
  FormatTableText(text, ShipReportText("FleetShipData").c_str(), "%ld %ld %ld %ld %ld %ld",
                  static_cast<long>(ship->GetAttack(1)), static_cast<long>(ship->GetAttack(2)),
                  static_cast<long>(ship->GetAttack(0)), static_cast<long>(ship->GetDefense(1)),
                  static_cast<long>(ship->GetDefense(2)), static_cast<long>(ship->GetDefense(0)));
  FillCalloutBox(ship->GetName().c_str(), text);
  IScene* scene = m_modelView != nullptr ? m_modelView->GetScene() : nullptr;
  if (scene != nullptr && m_linkNodes.size() < kCalloutBoxes)
    KeepLinkNode(CreateDataBubble(scene, CalloutAnchor(box), anchor));
  ++m_calloutCount;
}

void CShipReportWnd::CreateDataBubbles() {
  for (int box = 1; box <= kCalloutBoxes; ++box)
    SetFieldHidden(Field(CalloutId("ShipCallout_Back_", box).c_str()), true, false);
  ClearBubbles();
  classStarShip* object = GetObject();
  if (object == nullptr || !object->IsFleet()) {
    m_anchoredMembers = 0;
    for (bool& anchored : m_memberAnchored) anchored = false;
  }
  if (object == nullptr) return;
  if (object->IsFleet()) {
    // The last shown member first: box 1 describes the third member. A
    // member that stands nowhere in the model gets no box (its place holds
    // no point to draw the line to).
    auto& fleet = static_cast<CFleet&>(*object);
    for (int n = kShownMembers; n >= 1; --n)
      if (m_memberAnchored[n - 1]) AddFleetMemberBubble(fleet.GetPreview(n - 1), m_memberAnchors[n - 1]);
    m_anchoredMembers = 0;
    for (bool& anchored : m_memberAnchored) anchored = false;
    return;
  }
  if (object->IsStarbase()) {
    const classStarbase* record = object->GetStarbase();
    if (record == nullptr || g_pGalaxy == nullptr) return;
    // The last four built modules, in definition order.
    long long left = record->m_dwBuiltCount;
    for (const auto& module : g_pGalaxy->Registries().GetStarbaseModules()) {
      if (module == nullptr || !record->HasModule(module->m_lModuleNumber)) continue;
      if (--left < kCalloutBoxes) AddModuleBubble(module.get());
    }
    return;
  }

  // The ship's most telling parts, in this order; a part without a place
  // on the model or without a text is passed over.
  if (object->CanColonizeShip()) {
    AddComponentBubble(FindBestColonyModule(object));
  } else if (object->IsSpaceTruck()) {
    AddComponentBubble(FindCheapestSpaceTruckModule(object));
  } else if (object->CanTrade()) {
    AddComponentBubble(FindCheapestTradeModule(object));
  } else if (object->IsSporeShip()) {
    AddComponentBubble(FindCheapestSporeModule(object));
  } else if (object->CanInvade()) {
    AddComponentBubble(FindBestTroopModule(object));
  } else if (object->CanConstructStarbase()) {
    AddComponentBubble(FindCheapestStarbaseModule(object));
  }
  if (object->GetAttack(-1) != 0) AddComponentBubble(FindBestWeaponModule(object));
  if (object->GetDefense(-1) != 0) AddComponentBubble(FindBestDefenseModule(object));
  if (object->HasAbilityFlags(SHIP_ABILITY_SURVEY)) AddComponentBubble(FindBestSurveyModule(object));
  AddComponentBubble(FindBestEngineModule(object));
  AddComponentBubble(FindBestLifeSupportModule(object));
  AddComponentBubble(FindBestSensorModule(object));
  if (m_calloutCount == 0) AddComponentBubble(FindHullModule(object));
}
