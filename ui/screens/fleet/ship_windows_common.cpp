/*
 * Gives the ship and starbase windows their captions, control lookups by OBJID, ship model node,
 * picture paths, experience bar value and information text. These are free functions that keep no
 * state: the window, map or ship comes in as an argument and strings go back by value. The lookups
 * first turn an OBJID into a field id through ShipWindowField, then ask the window for that field
 * and replace a null answer with a fixed result. The ship functions read live game objects, so the
 * caller has to keep those valid for the length of the call.
 */
#include "ui/screens/fleet/ship_windows_common.h"

#include "core/debug_log.h"
#include "core/safe_format.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_trade_routes.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "render9/d3dx9math.h"
#include "scene3d/scene_node.h"
#include "shell/ship_build_orders.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/fleet/battle_panel_rows.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

void SetShipWindowCaption(classEditFieldWin& window, const char* table, const ShipWindowCaption& caption) {
  window.SetFieldText(window.GetFieldId(caption.objId), PlanetTableText(table, caption.entry).c_str());
}

WORD ShipWindowField(const classEditFieldWin& window, const char* objId) {
  const auto found = window.objIdMap.find(objId);
  return found != window.objIdMap.end() ? found->second : 0xFFFF;
}

std::string ShipWindowText(const classEditFieldWin& window, const char* objId) {
  // The text pointer may be null, and building a std::string from null is undefined, so null
  // becomes an empty string.
  const char* text = window.GetFieldText(ShipWindowField(window, objId));
  return text != nullptr ? text : "";
}

std::string ShipWindowTip(const classEditFieldWin& window, const char* objId) {
  const MWin* control = window.GetFieldWindow(ShipWindowField(window, objId));
  return control != nullptr ? control->toolTip : "";
}

bool ShipWindowDisabled(const classEditFieldWin& window, const char* objId) {
  const MWin* control = window.GetFieldWindow(ShipWindowField(window, objId));
  // A control that is not found counts as disabled here and as not shown in ShipWindowShown, so a
  // mistyped OBJID can't pass for a usable control.
  return control == nullptr || control->disabled != 0;
}

bool ShipWindowShown(const classEditFieldWin& window, const char* objId) {
  const MWin* control = window.GetFieldWindow(ShipWindowField(window, objId));
  return control != nullptr && !control->IsHidden();
}

void ShowCombatIcon(classEditFieldWin& window, const char* objId, bool defense, int type) {
  window.SetPictureFrame(window.GetFieldId(objId), CombatValueIcon(defense, type));
}

bool IsLocalShip(const classStarShip& ship) {
  // The sign is tested before the cast: an owner of -1 would turn into 4294967295 and be compared
  // as if it were a player number.
  return ship.GetOwner() >= 0 && static_cast<ULONG>(ship.GetOwner()) == g_ulLocalPlayerID;
}

ISceneNode* BuildShipWindowModel(CGalaxyMapWnd& map, classStarShip& ship) {
  ISceneNode* node = map.CreateShipGraphic(&ship, true);
  if (node == nullptr) return nullptr;
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  // Replaces whatever local matrix the node came with, so the window starts from an untransformed
  // model.
  node->SetLocalMatrix(&identity);
  const classStarbase* record = ship.IsStarbase() ? ship.GetStarbase() : nullptr;
  if (record != nullptr && record->m_pResource != nullptr) {
    if (ISceneNode* resource = map.CreateResourceGraphic(record->m_pResource, true)) {
      node->AddChild(resource);
      // Gives up the reference that CreateResourceGraphic returned, now that the resource hangs
      // under the ship's node; the pointer must not be used after this.
      resource->Release();
    }
  }
  return node;
}

std::string TypePicture48(const char* name) {
  // Picture names end in a two-digit size and ".png"; a shorter name has
  // no size to replace and gives no picture.
  const std::string text = name != nullptr ? name : "";
  if (text.size() < 6) return std::string();
  // "Icon_16.png" keeps "Icon_" and becomes "Gfx\Icon_48.png"; a name of exactly six characters
  // gives "Gfx\48.png".
  return "Gfx\\" + text.substr(0, text.size() - 6) + "48.png";
}

std::string ShipTypePicture(classStarShip& ship) { return TypePicture48(ShipRoleIconFile(&ship)); }

const char* StarbaseTypePicture(LONG type) {
  static const char* const kPictures[] = {
      "Gfx\\Overlays\\Starbase_Mill_48.png", "Gfx\\Overlays\\Starbase_Res_48.png",
      "Gfx\\Overlays\\Starbase_So_48.png", "Gfx\\Overlays\\Starbase_Mine_48.png"};
  // The range test guards the array: -1 and 4 both fall back to entry 1.
  return type >= 0 && type < 4 ? kPictures[type] : kPictures[1];
}

int ExperienceBarPosition(classStarShip& ship) {
  const LONG next = ship.GetStrengthValue(ship.m_lLevel + 1);
  if (next == 0) return 0;
  // With thresholds of 100 and 200, 50 points give 50; exactly 100 points are measured against 200
  // and give 50 again, not a full bar.
  const LONG threshold = ship.m_lExperience == next ? ship.GetStrengthValue(ship.m_lLevel + 2) : next;
  // The second lookup can be 0 as well, and it is the divisor below.
  if (threshold == 0) return 0;
  // Unsigned, as the bar has always divided.
  return static_cast<int>(100u * static_cast<DWORD>(ship.m_lExperience) / static_cast<DWORD>(threshold));
}

std::string ShipInformationText(classStarShip& ship) {
  classCivilization* owner = ship.GetOwnerCiv();
  const char* table = "ShipContextWnd";
  std::string text =
      PlanetFormat("%s\n%s %s\n\n%s %ld / %ld\n%s %ld %s\n%s %2.1f %s",
                   owner != nullptr ? owner->Banner().m_DisplayName.c_str() : "",
                   PlanetTableText(table, "Class").c_str(), ship.GetDesignDisplayName().c_str(),
                   PlanetTableText(table, "MovesLeft").c_str(), static_cast<long>(ship.m_lMovesLeft),
                   static_cast<long>(ship.m_lMovesPerTurn), PlanetTableText(table, "SensorRange").c_str(),
                   static_cast<long>(ship.GetSensorRange()), PlanetTableText("ShipStr", "SensorUnit").c_str(),
                   PlanetTableText(table, "Range").c_str(), static_cast<double>(ship.GetRange()) / 15.0,
                   PlanetTableText("ShipStr", "RangeUnit").c_str());
  // The route is fetched by index and may come back null; the trade line is then left out and the
  // rest of the text stands.
  if (owner != nullptr && ship.IsOnTradeRoute()) {
    if (CTradeRoute* route = owner->TradeRoutes().GetTradeRoute(static_cast<int>(ship.m_lTradeRouteIndex)))
      text += PlanetFormat("\n%s %lu %s", PlanetTableText(table, "TradeValue").c_str(),
                           static_cast<unsigned long>(owner->TradeRoutes().RouteIncome(route)),
                           PlanetTableText("Common", "BCPerTurn").c_str());
  }
  return text;
}

ShipBuildCaption GetShipBuildCaption(ShipBuildAction action, ShipBuildCaptionSite site) {
  constexpr const char* kPanelTable = "ShipContextWnd";
  const bool details = site == ShipBuildCaptionSite::DetailsWindow;
  const char* own = details ? "ShipDetailsWnd" : kPanelTable;
  switch (action) {
    case ShipBuildAction::AutoImprove:
      return {kPanelTable, "AutoImprove"};
    case ShipBuildAction::StopAutoImprove:
      return {kPanelTable, "StopAutoImprove"};
    case ShipBuildAction::BuildMiningBase:
      return {own, details ? "BuildMiningBaseBtn" : "BuildMiningBase"};
    case ShipBuildAction::ImproveMiningBase:
      return {own, details ? "ImproveMiningBaseBtn" : "ImproveMiningBase"};
    case ShipBuildAction::CancelImprovement:
      return {own, "CancelImprovement"};
    case ShipBuildAction::Construct:
      // Construct shares the return below with any value the switch doesn't list. With no default
      // label, a compiler can warn about an enumerator added later.
      break;
  }
  return {own, details ? "ConstructBtn" : "Construct"};
}
