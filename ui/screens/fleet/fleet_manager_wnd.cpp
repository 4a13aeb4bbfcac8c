/*
 * Lets the player move ships between the fleet being managed and the other ships on its tile, and
 * turns each button press into an operation on that fleet. A popup request stores the fleet's
 * identifier, and UpdateFields then rebuilds both lists and all figures from the live game
 * objects. List selections and button presses arrive through OnMessage, which passes them to
 * OnSelect and OnButton. Both lists key their rows by ship identifier, so a selection, a lookup
 * and a row's removal all work from the same number. The private display helpers look objects up
 * without locking and rely on their callers to hold the game-state lock.
 */
#include "ui/screens/fleet/fleet_manager_wnd.h"

#include <string>
#include <vector>

#include "control_ids/FleetManagerEntryWnd.h"
#include "control_ids/FleetManagerWnd.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/sector_mapper.h"
#include "objects/asteroid_field.h"
#include "objects/fleet.h"
#include "objects/starship.h"
#include "ports/interface_color.h"
#include "ports/ui_port.h"
#include "shell/ship_build_orders.h"
#include "ui/flow/scrap_prompts.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/fleet/fleet_panel_values.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/message_windows.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

CFleetManagerWnd* g_pFleetManagerWnd = nullptr;

namespace {

// The two text tables most labels come from. The order buttons take their wording from the ship
// details table, and the window's own titles come from the manager table.
constexpr const char* kManagerTable = "FleetManagerWnd";
constexpr const char* kOrdersTable = "ShipDetailsWnd";

std::string ManagerText(const char* entry) { return FleetPanelText(kManagerTable, entry); }

// The standing orders: button, the ship's flag, its setter.
struct StandingOrder {
  const char* objId;
  LONG classStarShip::*flag;
  void (classStarShip::*set)(bool);
};
// UpdateButtons reads this table to set the check marks and ToggleOrder reads it to act on a
// press, so an order added here gets both. Its label in Create and its enabling in UpdateButtons
// are written separately. Rally is not in the table because its state is a target pointer, not a
// flag with a setter.
constexpr StandingOrder kOrders[] = {
    {"FleetMan_All_Sweep_Button", &classStarShip::m_lSectorSweep, &classStarShip::SetSectorSweep},
    {"FleetMan_All_Retreat_Button", &classStarShip::m_lAutoRetreat, &classStarShip::SetAutoRetreat},
    {"FleetMan_All_Attack_Button", &classStarShip::m_lAutoAttack, &classStarShip::SetAutoAttack},
    {"FleetMan_All_Guard_Button", &classStarShip::m_lGuard, &classStarShip::SetGuard},
    {"FleetMan_All_Sentry_Button", &classStarShip::m_lSentry, &classStarShip::SetSentry},
    {"FleetMan_All_Survey_Button", &classStarShip::m_lAutoSurvey, &classStarShip::SetAutoSurvey},
};

}  // namespace

// ---- Rows ------------------------------------------------------------------------

CFleetManagerEntryWnd::CFleetManagerEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate)
    : CCustomListBoxEntry(list) {
  LoadPlanetRow(*this, "FleetManagerEntryWnd", "screens\\FleetManagerEntryWnd.dxpack", "FleetMan_Entry_Back",
                rowTemplate);
  SetColourARGB(GetInterfaceColor());
}

CFleetManagerEntryWnd::~CFleetManagerEntryWnd() = default;

// The key must be set for selection to work: the list reports it in its selection notice, and
// SelectedShip and RemoveEntryByKey find the ship or the row by it. A null ship leaves the row as
// it was.
void CFleetManagerEntryWnd::SetShip(classStarShip* ship) {
  if (ship == nullptr) return;
  key = static_cast<DWORD>(ship->GetIndex());
  SetFieldText(GetFieldId(ids::FleetManagerEntryWnd::FleetMan_Entry_Name_Title), ship->GetName().c_str());
  ShowFleetShipPicture(*this, GetFieldId(ids::FleetManagerEntryWnd::FleetMan_Entry_Picture), ship);
  // Stays empty for a ship on its own, which blanks the line. For a ship in another fleet it tells
  // the player which fleet the ship would be taken from.
  std::string inFleet;
  if (CFleet* fleet = ship->IsInFleet() ? ship->GetFleet() : nullptr)
    FormatTableText(inFleet, ManagerText("InFleet").c_str(), "%s", fleet->GetName().c_str());
  SetFieldText(GetFieldId(ids::FleetManagerEntryWnd::FleetMan_Entry_Stats_Title), inFleet.c_str());
  SetFieldText(GetFieldId(ids::FleetManagerEntryWnd::FleetMan_Entry_Logistic_Title),
               PlanetFormat("%ld", static_cast<long>(ship->GetLogisticsCost())).c_str());
}

// ---- The window ------------------------------------------------------------------

CFleetManagerWnd::CFleetManagerWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  SetName("FleetManagerWnd");
}

CFleetManagerWnd::~CFleetManagerWnd() = default;

// Controls are found by name in the loaded layout. A name the layout lacks gives 0xFFFF instead of
// failing, so the setters can be called without a check at each place.
WORD CFleetManagerWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

std::string CFleetManagerWnd::FieldText(const char* objId) const {
  const char* text = GetFieldText(Field(objId));
  return text != nullptr ? text : "";
}

// The flag is set before the package is loaded, so a failed load is not tried again. In that case
// both list pointers stay null, which is why the other methods test them before use.
void CFleetManagerWnd::Create() {
  if (m_created) return;
  m_created = true;
  if (!LoadScreenPackage(*this, "screens\\FleetManagerWnd.dxpack")) return;
  FitToBackControl(Field(ids::FleetManagerWnd::FleetMan_Back));
  static constexpr struct {
    const char* objId;
    const char* table;
    const char* entry;
  } kTexts[] = {
      {"FleetMan_All_Sweep_Button", kOrdersTable, "SweepBtn"},
      {"FleetMan_All_Retreat_Button", kOrdersTable, "RetreatBtn"},
      {"FleetMan_All_Rally_Button", kOrdersTable, "RallyBtn"},
      {"FleetMan_All_Guard_Button", kOrdersTable, "GuardBtn"},
      {"FleetMan_All_Sentry_Button", kOrdersTable, "SentryBtn"},
      {"FleetMan_All_Survey_Button", kOrdersTable, "SurveyBtn"},
      {"FleetMan_All_Disband_Button", kManagerTable, "DisbandBtn"},
      {"FleetMan_All_Attack_Button", kOrdersTable, "AttackBtn"},
      {"FleetMan_All_Build_Button", kOrdersTable, "ConstructBtn"},
      {"FleetMan_All_Upgrade_Button", kOrdersTable, "UpgradeBtn"},
      {"FleetMan_Intel_Button", kOrdersTable, "IntelBtn"},
      {"FleetMan_Details_Button", kManagerTable, "Details"},
      {"FleetMan_Fleet_Context_Details_Button", kManagerTable, "Details"},
      {"FleetMan_Cancel_Button", kManagerTable, "Done"},
      {"FleetMan_Stacked_Title", kManagerTable, "StackedShips"},
      {"FleetMan_All_Title", kManagerTable, "OverallFleetStats"},
      {"FleetMan_Fleet_Title", kManagerTable, "FleetDetails"},
      {"FleetMan_Title", kManagerTable, "FleetManagerTitle"},
      {"FleetMan_Destination_Title", kManagerTable, "Destination"},
  };
  for (const auto& text : kTexts) SetFieldText(Field(text.objId), FleetPanelText(text.table, text.entry).c_str());
  // The base game has no ship report for the Intel button to open.
  if (IsBaseEdition()) SetFieldHidden(Field(ids::FleetManagerWnd::FleetMan_Intel_Button), true, false);
  SetFieldToolTip(Field(ids::FleetManagerWnd::FleetMan_Add_Button), ManagerText("AddShipToFleet").c_str());
  SetFieldToolTip(Field(ids::FleetManagerWnd::FleetMan_Remove_Button),
                  ManagerText("RemoveShipFromFleet").c_str());
  // The list pointers are taken from the loaded layout, so this has to come after
  // LoadScreenPackage. They are kept for later use and not looked up by name again.
  m_stacked = FieldAs<CustomListBox>(Field(ids::FleetManagerWnd::FleetMan_Stacked_List_Back));
  m_members = FieldAs<CustomListBox>(Field(ids::FleetManagerWnd::FleetMan_Fleet_List_Back));
  // The bars take the colours given to them.
  for (const char* bar : {"FleetMan_Logistics_Used_Value", "FleetMan_Logistics_Needed_Value"})
    if (MWin* control = GetFieldWindow(Field(bar))) control->EnableColourize(1);
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Create();
}

void CFleetManagerWnd::Refresh() {
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Refresh();
}

// Only the identifiers change here; nothing on screen does, so the caller has to show the window
// or call UpdateFields afterwards. A null object or one that is not a ship fails the cast, and a
// single ship fails the fleet test; each of them leaves -1, meaning no fleet. The upgrade
// candidate is cleared because it was chosen among the previous fleet's members.
void CFleetManagerWnd::SetFleet(QVObject* object) {
  auto* ship = dynamic_cast<classStarShip*>(object);
  const bool fleet = ship != nullptr && ship->IsFleet();
  m_fleetId = fleet ? ship->GetIndex() : -1;
  m_upgradeId = -1;
}

// Takes the lock for the lookup alone. The result is null when no fleet is set or the fleet is
// gone, so callers test it each time and ask again after any step that may disband the fleet.
CFleet* CFleetManagerWnd::GetFleet() const {
  GameStateGuard state;
  return LiveFleetById(m_fleetId);
}

classStarShip* CFleetManagerWnd::UpgradeCandidate() const {
  GameStateGuard state;
  return ShipById(m_upgradeId);
}

// Adds the row without laying the list out, so a caller can add many rows and then call Relayout
// once. The window keeps no pointer to the new row; it is reached again only through the list.
void CFleetManagerWnd::AddRow(CustomListBox* list, classStarShip* ship) {
  if (list == nullptr || ship == nullptr) return;
  auto* row = new CFleetManagerEntryWnd(list, &m_rowTemplate);
  row->SetShip(ship);
  list->AddEntry(row, 0, false);
}

classStarShip* CFleetManagerWnd::SelectedShip(CustomListBox* list) const {
  CCustomListBoxEntry* row = list != nullptr ? list->GetSelectedEntry() : nullptr;
  return row != nullptr ? ShipById(static_cast<LONG>(row->key)) : nullptr;
}

// Asks the sector mapper for the local player's ships on the tile under the fleet's position. The
// managed fleet is left out because its members fill the other list, and starbases are left out as
// well. Another fleet is replaced by its members: a tile with a lone scout and a fleet of three
// gives four rows, so each ship can be moved by itself.
void CFleetManagerWnd::FillStacked(CFleet& fleet) {
  if (g_pSectorMapper == nullptr || m_stacked == nullptr) return;
  std::vector<classStarShip*> ships;
  const WorldPoint& at = fleet.GetPosition();
  g_pSectorMapper->GetShipsOnTile(g_pSectorMapper->PointToTileX(at), g_pSectorMapper->PointToTileY(at), ships,
                                  static_cast<LONG>(g_ulLocalPlayerID), false);
  for (classStarShip* ship : ships) {
    if (ship == &fleet || ship->IsStarbase()) continue;
    if (ship->IsFleet())
      for (classStarShip* member : static_cast<CFleet*>(ship)->GetMembers()) AddRow(m_stacked, member);
    else
      AddRow(m_stacked, ship);
  }
}

void CFleetManagerWnd::FillMembers(CFleet& fleet) {
  for (classStarShip* member : fleet.GetMembers()) AddRow(m_members, member);
}

// With no live fleet the name reads as nothing selected and the figures are blanked. Otherwise the
// titles and values go into two separate multi-line controls, so their lines must stay in the same
// order: hit points, logistics, troops, colonists. With 120 of 200 hit points, logistics 10 of 12,
// 4 troops and no colonists, the value text is "120/200", "10/12", "4" and "0" on four lines.
void CFleetManagerWnd::ShowWholeFleet() {
  CFleet* fleet = LiveFleetById(m_fleetId);
  if (fleet == nullptr) {
    SetFieldText(Field(ids::FleetManagerWnd::FleetMan_All_Name_Title), ManagerText("NoShipSelected").c_str());
    SetFieldText(Field(ids::FleetManagerWnd::FleetMan_All_Stats_Title), "");
    SetFieldText(Field(ids::FleetManagerWnd::FleetMan_All_Stats_Value), "");
    ShowFleetCombatValues(*this, "FleetMan_All_", nullptr);
    return;
  }
  const long used = fleet->GetLogisticsCost();
  const long limit = FleetLogisticsLimit(fleet->GetOwner());
  SetFieldText(Field(ids::FleetManagerWnd::FleetMan_All_Name_Title), fleet->GetName().c_str());
  SetFieldText(Field(ids::FleetManagerWnd::FleetMan_All_Stats_Title),
               PlanetFormat("%s\n%s\n%s\n%s", ManagerText("HP").c_str(), ManagerText("Logistics").c_str(),
                            ManagerText("Troops").c_str(), ManagerText("Colonists").c_str())
                   .c_str());
  SetFieldText(
      Field(ids::FleetManagerWnd::FleetMan_All_Stats_Value),
      PlanetFormat("%ld/%ld\n%ld/%ld\n%ld\n%ld", static_cast<long>(StoredHitPoints(*fleet)),
                   static_cast<long>(StoredMaxHitPoints(*fleet)), used, limit,
                   static_cast<long>(fleet->CountTroops()), static_cast<long>(fleet->CountColonists()))
          .c_str());
  SetFieldText(Field(ids::FleetManagerWnd::FleetMan_Logistics_Title),
               PlanetFormat("%s %ld/%ld", ManagerText("Logistics").c_str(), used, limit).c_str());
  // Both bars start at the logistics in use. PreviewLogistics later raises only the needed bar, so
  // it has to run after this method or its preview would be overwritten.
  for (const char* bar : {"FleetMan_Logistics_Used_Value", "FleetMan_Logistics_Needed_Value"})
    SetFieldValue(Field(bar), static_cast<int>(used), static_cast<int>(limit));
  ShowFleetCombatValues(*this, "FleetMan_All_", fleet);
}

// One routine fills both detail panels, and the flag picks the set of control names. The two sets
// do not follow one pattern, so each name is spelled out: for a stacked ship the stats base
// "FleetMan_Context_Stats" gives "FleetMan_Context_Stats_Title" and
// "FleetMan_Context_Stats_Value", while its combat values use the shorter prefix "FleetMan_". A
// null ship puts the panel into its nothing-selected state.
void CFleetManagerWnd::ShowShip(bool member, classStarShip* ship) {
  const char* name = member ? "FleetMan_Fleet_Context_Title" : "FleetMan_Context_Name_Title";
  const char* stats = member ? "FleetMan_Fleet_Context_Stats" : "FleetMan_Context_Stats";
  const char* picture = member ? "FleetMan_Fleet_Context_Frame_Picture" : "FleetMan_Details_Picture";
  const std::string title = std::string(stats) + "_Title";
  const std::string value = std::string(stats) + "_Value";
  if (ship == nullptr) {
    SetFieldText(Field(name), ManagerText("NoShipSelected").c_str());
    SetFieldText(Field(title.c_str()), "");
    SetFieldText(Field(value.c_str()), "");
    SetPictureFrame(Field(picture), nullptr);
  } else {
    SetFieldText(Field(name), ship->GetName().c_str());
    SetFieldText(Field(title.c_str()),
                 PlanetFormat("%s\n%s", ManagerText("HP").c_str(), ManagerText("Logistics").c_str()).c_str());
    SetFieldText(Field(value.c_str()),
                 PlanetFormat("%ld/%ld\n%ld", static_cast<long>(StoredHitPoints(*ship)),
                              static_cast<long>(StoredMaxHitPoints(*ship)), static_cast<long>(ship->GetLogisticsCost()))
                     .c_str());
    ShowFleetShipPicture(*this, Field(picture), ship);
  }
  ShowFleetCombatValues(*this, member ? "FleetMan_Fleet_Context_" : "FleetMan_", ship);
}

// Shows what the fleet's logistics would be with the selected ship added; nothing in the game
// changes. With 10 in use, a ship costing 4 and a limit of 12, the sum 14 is over the limit, so
// the bar is held at 12 of 12 and turns to the over-limit colour. A ship costing 2 lands exactly
// on 12, which is allowed, and the bar takes the owner's colour.
void CFleetManagerWnd::PreviewLogistics(classStarShip& ship) {
  CFleet* fleet = LiveFleetById(m_fleetId);
  if (fleet == nullptr) return;
  long needed = static_cast<long>(fleet->GetLogisticsCost()) + ship.GetLogisticsCost();
  const long limit = FleetLogisticsLimit(ship.GetOwner());
  const WORD bar = Field(ids::FleetManagerWnd::FleetMan_Logistics_Needed_Value);
  MWin* control = GetFieldWindow(bar);
  if (needed > limit) {
    needed = limit;
    if (control != nullptr) control->SetColourARGB(kOverLimitColour);
  } else if (control != nullptr) {
    classCivilization* owner = OwnerCiv(ship);
    control->SetColourARGB(owner != nullptr ? owner->Banner().m_InterfaceColor : GetInterfaceColor());
  }
  SetFieldValue(bar, static_cast<int>(needed), static_cast<int>(limit));
}

// Chooses the button's wording and whether it can be pressed from what lies on the fleet's tile.
// The base edition, or a missing mapper or galaxy, leaves only the starbase wording, enabled by
// the construct ability.
void CFleetManagerWnd::ShowBuildButton(CFleet& fleet) {
  const WORD button = Field(ids::FleetManagerWnd::FleetMan_All_Build_Button);
  const auto show = [&](const char* entry, bool enabled) {
    SetFieldText(button, FleetPanelText(kOrdersTable, entry).c_str());
    SetFieldDisabled(button, enabled ? 0 : 1, 1);
  };
  const bool constructor = fleet.HasAbilityFlags(SHIP_ABILITY_CONSTRUCT_STARBASE);
  if (IsBaseEdition() || g_pSectorMapper == nullptr || g_pGalaxy == nullptr) {
    show("ConstructBtn", constructor);
    return;
  }
  const WorldPoint& at = fleet.GetPosition();
  const LONG col = g_pSectorMapper->PointToTileX(at);
  const LONG row = g_pSectorMapper->PointToTileY(at);
  CAsteroidField* field = g_pSectorMapper->GetAsteroidFieldOnTile(col, row);
  CAsteroidFieldMiningBase* base = g_pSectorMapper->GetMiningBaseOnTile(col, row);
  // The order of the cases matters. A fleet that is not a space truck can build a starbase only
  // where there is neither an asteroid field nor a mining base. For a truck, a field comes first
  // and is open while no ship is at it. An existing base must have the same owner, a further
  // module to add and no ship at its field. On an empty tile the button switches automatic
  // improvement, which is possible at any time.
  if (!fleet.IsSpaceTruck())
    show("ConstructBtn", constructor && field == nullptr && base == nullptr);
  else if (field != nullptr)
    show("BuildMiningBaseBtn", !g_pGalaxy->Objects().HasShipAtAsteroidField(field->GetIndex()));
  else if (base != nullptr)
    show("ImproveMiningBaseBtn", base->GetOwner() == fleet.GetOwner() && base->GetNextModule() != nullptr &&
                                     !g_pGalaxy->Objects().HasShipAtAsteroidField(base->m_lFieldIndex));
  else
    show(fleet.m_lAutoImprove != 0 ? "StopAutoImprove" : "AutoImprove", true);
}

// The selection comes first because its notice may set the upgrade candidate, which the Upgrade
// button's state below depends on. Calling this after a change therefore moves both selections
// back to the first row.
void CFleetManagerWnd::UpdateButtons() {
  // The first row of each list; the selection notice fills its panel.
  if (m_stacked != nullptr) m_stacked->SelectFirstEntry();
  if (m_members != nullptr) m_members->SelectFirstEntry();
  CFleet* fleet = LiveFleetById(m_fleetId);
  if (fleet == nullptr) return;
  // The check marks are read from the fleet itself, so they show its real orders after a rebuild
  // and not the last press.
  for (const StandingOrder& order : kOrders) SetFieldChecked(Field(order.objId), fleet->*order.flag != 0);
  SetFieldChecked(Field(ids::FleetManagerWnd::FleetMan_All_Rally_Button),
                  fleet->m_pTargetRallyPoint != nullptr);
  for (const char* objId : {"FleetMan_All_Sweep_Button", "FleetMan_All_Retreat_Button", "FleetMan_All_Guard_Button",
                            "FleetMan_All_Sentry_Button", "FleetMan_All_Rally_Button"})
    SetFieldDisabled(Field(objId), 0, 1);
  // Attack needs a fleet with some attack value and Survey needs the survey ability. The orders in
  // the loop above have no such condition.
  SetFieldDisabled(Field(ids::FleetManagerWnd::FleetMan_All_Attack_Button), fleet->GetAttack(-1) == 0 ? 1 : 0,
                   1);
  SetFieldDisabled(Field(ids::FleetManagerWnd::FleetMan_All_Survey_Button),
                   fleet->HasAbilityFlags(SHIP_ABILITY_SURVEY) ? 0 : 1, 1);
  SetFieldDisabled(Field(ids::FleetManagerWnd::FleetMan_All_Upgrade_Button),
                   ShipById(m_upgradeId) != nullptr ? 0 : 1, 1);
  ShowBuildButton(*fleet);
  SetFieldText(Field(ids::FleetManagerWnd::FleetMan_Destination_Value),
               fleet->GetDestinationText(false).c_str());
}

// Does nothing before Create, when there are no controls to fill. The lists are cleared and filled
// first. Both detail panels are then emptied, and UpdateButtons comes last so that its selections
// can fill them again. If it ran earlier, the emptying would wipe the details just shown; in this
// order an empty list simply leaves its panel at nothing selected.
void CFleetManagerWnd::UpdateFields() {
  if (!m_created) return;
  {
    GameStateGuard state;
    if (m_stacked != nullptr) m_stacked->ClearEntries();
    if (m_members != nullptr) m_members->ClearEntries();
    if (CFleet* fleet = LiveFleetById(m_fleetId)) {
      FillStacked(*fleet);
      FillMembers(*fleet);
    }
    for (CustomListBox* list : {m_stacked, m_members})
      if (list != nullptr) list->Relayout();
    ShowWholeFleet();
    ShowShip(false, nullptr);
    ShowShip(true, nullptr);
    UpdateButtons();
  }
  classEditFieldWin::UpdateFields();
}

// The notice carries only a row key, not the list it came from, so the lists are searched for it,
// members first. A member becomes the upgrade candidate and enables Upgrade. A stacked ship gets
// the logistics preview instead and leaves the candidate alone. A ship that no longer exists is
// ignored.
void CFleetManagerWnd::OnSelect(DWORD key) {
  GameStateGuard state;
  classStarShip* ship = ShipById(static_cast<LONG>(key));
  if (ship == nullptr) return;
  if (m_members != nullptr && m_members->FindEntryByKey(key) != nullptr) {
    m_upgradeId = ship->GetIndex();
    SetFieldDisabled(Field(ids::FleetManagerWnd::FleetMan_All_Upgrade_Button), 0, 1);
    ShowShip(true, ship);
  } else if (m_stacked != nullptr && m_stacked->FindEntryByKey(key) != nullptr) {
    ShowShip(false, ship);
    PreviewLogistics(*ship);
  }
}

void CFleetManagerWnd::ShowInvalidFleet(CFleet& fleet) {
  // A message box that is already open is left alone, so its message is not replaced by this one.
  if (g_pMessageBoxWnd == nullptr || !g_pMessageBoxWnd->IsHidden()) return;
  auto* record = new CMessageData();
  record->strTitle = FleetPanelText("StackedShipsWnd", "FleetSize");
  record->SetText(FleetPanelText("StackedShipsWnd", "InvalidFleet").c_str());
  record->SetPicture(LocalRobotImagePath().c_str());
  record->nMapX = static_cast<int>(fleet.GetPosition().x);
  record->nMapY = static_cast<int>(fleet.GetPosition().y);
  // The message is shown at once, in front of the manager, not queued.
  g_pMessageBoxWnd->SetRecord(record);
  g_pMessageBoxWnd->SetPopup(1);
  g_pMessageBoxWnd->Show();
}

// Moves a ship into the managed fleet, taking it out of its old fleet first. The two lists are
// edited in place instead of being rebuilt, and the figures are refreshed only on success. A null
// ship, the fleet itself and a ship that is already a member are turned away before anything
// changes.
void CFleetManagerWnd::AddShipToFleet(classStarShip* ship) {
  bool added = false;
  {
    GameStateGuard state;
    CFleet* fleet = LiveFleetById(m_fleetId);
    if (ship == nullptr || fleet == nullptr || ship == fleet || fleet->HasMember(ship)) return;
    CFleet* old = ship->IsInFleet() ? ship->GetFleet() : nullptr;
    // The old fleet is looked up again by identifier below: taking the ship
    // out may have disbanded and freed it.
    const LONG oldId = old != nullptr ? old->GetIndex() : -1;
    if (old != nullptr) old->RemoveShip(ship, true, true);
    added = fleet->AddShip(ship, true, false);
    old = LiveFleetById(oldId);
    if (added) {
      // A fleet of two that gives up one ship is left with a single member, so it is disbanded and
      // that ship goes on alone. This waits until the move has succeeded, because a refused ship
      // has to go back into that fleet.
      if (old != nullptr && old->GetMemberCount() < 2) old->Disband();
      if (m_stacked != nullptr) m_stacked->RemoveEntryByKey(static_cast<DWORD>(ship->GetIndex()));
      AddRow(m_members, ship);
      if (m_members != nullptr) m_members->Relayout();
      ShowWholeFleet();
      UpdateButtons();
    } else {
      ShowInvalidFleet(*fleet);
      // Back into its old fleet while that fleet is still there; else the
      // ship stays on its own on the map.
      if (old != nullptr) old->AddShip(ship, true, false);
    }
  }
}

void CFleetManagerWnd::RemoveShipFromFleet(classStarShip* ship) {
  GameStateGuard state;
  CFleet* fleet = LiveFleetById(m_fleetId);
  if (ship == nullptr || fleet == nullptr || !fleet->HasMember(ship) || ship == fleet) return;
  // Not disbanded here, even emptied: Done and the leaving commands do it.
  fleet->RemoveShip(ship, true, false);
  if (m_members != nullptr) m_members->RemoveEntryByKey(static_cast<DWORD>(ship->GetIndex()));
  // Cleared before UpdateButtons runs, or Upgrade could stay enabled for a ship that has left the
  // fleet. If members remain, selecting the first one names a new candidate; if none remain, the
  // button is disabled.
  if (m_upgradeId == ship->GetIndex()) m_upgradeId = -1;
  AddRow(m_stacked, ship);
  if (m_stacked != nullptr) m_stacked->Relayout();
  ShowWholeFleet();
  UpdateButtons();
}

// The early return leaves the whole method, so the context panel is refreshed only when a fleet
// was really disbanded. The fleet may be gone afterwards, and a pointer to it taken earlier must
// not be used.
void CFleetManagerWnd::DisbandIfSingle() {
  {
    GameStateGuard state;
    CFleet* fleet = LiveFleetById(m_fleetId);
    if (fleet == nullptr || fleet->GetMemberCount() > 1) return;
    fleet->Disband();
  }
  UIRefreshContextPanel(false);
}

void CFleetManagerWnd::Leave() {
  Hide(1);
  UIRefreshContextPanel(false);
}

// Passes the opposite of the current flag to the setter: a guard flag of 0 calls SetGuard(true).
// The flag is then read again for the check mark, so the button shows what the setter left and not
// what was asked for. A control that is not in the table changes nothing.
void CFleetManagerWnd::ToggleOrder(WORD field) {
  GameStateGuard state;
  CFleet* fleet = LiveFleetById(m_fleetId);
  if (fleet == nullptr) return;
  for (const StandingOrder& order : kOrders) {
    if (Field(order.objId) != field) continue;
    (fleet->*order.set)(fleet->*order.flag == 0);
    SetFieldChecked(field, fleet->*order.flag != 0);
    return;
  }
}

void CFleetManagerWnd::BuildCommand(CFleet& fleet) {
  GameStateGuard state;
  // A space truck has its own commands outside the base edition: build on a field, extend a mining
  // base, or else switch automatic improvement. The search counter is set to 1 again before the
  // second call, so both searches start from the same value.
  if (!IsBaseEdition() && fleet.IsSpaceTruck() && g_pSectorMapper != nullptr && g_pGalaxy != nullptr) {
    const WorldPoint& at = fleet.GetPosition();
    LONG nth = 1;
    CAsteroidField* field = g_pSectorMapper->GetAsteroidFieldAtPoint(at, nth, false);
    nth = 1;
    CAsteroidFieldMiningBase* base = g_pSectorMapper->GetMiningBaseAtPoint(at, nth, false);
    if (field != nullptr) {
      fleet.BuildMiningBase(field, 4);
    } else if (base != nullptr && base->CanUpgrade(false)) {
      // BuildMiningBase takes the asteroid field, not the base, so the field is found through the
      // index the base keeps. If there is no such field, no order is given.
      if (CAsteroidField* baseField = g_pGalaxy->Objects().GetAsteroidField(base->m_lFieldIndex))
        fleet.BuildMiningBase(baseField, 4);
    } else {
      fleet.SetAutoImprove(fleet.m_lAutoImprove == 0);
      SetFieldText(
          Field(ids::FleetManagerWnd::FleetMan_All_Build_Button),
          FleetPanelText("ShipContextWnd", fleet.m_lAutoImprove != 0 ? "StopAutoImprove" : "AutoImprove")
              .c_str());
      UIRefreshContextPanel(false);
    }
    return;
  }
  // Any other fleet takes a constructor's steps: none on an asteroid field
  // or a mining base, the upgrade of a starbase there, the funds, the
  // resource, the sector's limit of starbases, else the starbase window.
  OrderConstructStarbase(fleet);
}

// Done, Details, Add and Remove come before the fleet lookup, so the window can still be closed
// after its fleet has gone. The buttons below that lookup need a live fleet. Whatever matches no
// named button goes to ToggleOrder, which ignores controls it does not know.
void CFleetManagerWnd::OnButton(WORD field) {
  if (field == Field(ids::FleetManagerWnd::FleetMan_Cancel_Button)) {
    FleetClick();
    DisbandIfSingle();
    Leave();
    return;
  }
  if (field == Field(ids::FleetManagerWnd::FleetMan_Fleet_Context_Details_Button) ||
      field == Field(ids::FleetManagerWnd::FleetMan_Details_Button)) {
    // Each Details button belongs to one list, so the button pressed decides whose selection is
    // used. With nothing selected the press is ignored and the window stays open.
    classStarShip* ship =
        SelectedShip(field == Field(ids::FleetManagerWnd::FleetMan_Details_Button) ? m_stacked : m_members);
    if (ship == nullptr) return;
    FleetClick();
    DisbandIfSingle();
    Hide(1);
    UIShowShipDetails(ship);
    return;
  }
  if (field == Field(ids::FleetManagerWnd::FleetMan_Add_Button)) {
    AddShipToFleet(SelectedShip(m_stacked));
    return;
  }
  if (field == Field(ids::FleetManagerWnd::FleetMan_Remove_Button)) {
    RemoveShipFromFleet(SelectedShip(m_members));
    return;
  }
  CFleet* fleet = GetFleet();
  if (fleet == nullptr) return;
  FleetClick();
  if (field == Field(ids::FleetManagerWnd::FleetMan_All_Rally_Button)) {
    DisbandIfSingle();
    // Fetched again because DisbandIfSingle may just have disbanded it. When it has, no rally
    // point window opens and the manager only hides.
    fleet = GetFleet();
    if (fleet != nullptr) UIShowRallyPoints(fleet->m_pTargetRallyPoint, nullptr, fleet, 0);
    Hide(1);
  } else if (field == Field(ids::FleetManagerWnd::FleetMan_All_Disband_Button)) {
    {
      GameStateGuard state;
      // A refusal leaves both the fleet and the window as they are; Leave is reached only after
      // the fleet has been disbanded.
      if (!MayDisbandFleet(*fleet)) return;
      fleet->Disband();
    }
    Leave();
  } else if (field == Field(ids::FleetManagerWnd::FleetMan_Intel_Button)) {
    UIShowShipReport(fleet, 1);
    Hide(1);
  } else if (field == Field(ids::FleetManagerWnd::FleetMan_All_Upgrade_Button)) {
    classStarShip* candidate = UpgradeCandidate();
    if (candidate == nullptr) return;
    Hide(1);
    UIShowUpgradeShip(candidate);
  } else if (field == Field(ids::FleetManagerWnd::FleetMan_All_Build_Button)) {
    Hide(1);
    BuildCommand(*fleet);
  } else {
    ToggleOrder(field);
  }
}

// For a button press the low 16 bits of the message hold the control's id, while MWinKind gives
// the kind of message. Mouse moves and clicks end here and do not reach the base class; kinds not
// listed still do.
LONG CFleetManagerWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  switch (kind) {
    case MWIN_MSG_LIST_SELECT:
      OnSelect(static_cast<DWORD>(wparam));
      return 1;
    case MWIN_MSG_ACTIVATE:
      OnButton(static_cast<WORD>(message & 0xFFFF));
      return 1;
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

CFleetManagerWnd* CreateFleetManagerWindow(MWin* parent) {
  auto* window = new CFleetManagerWnd(parent);
  window->registration.Register(window, g_pFleetManagerWnd)
      .PopupKind(CFleetManagerWnd::kPopupKind, [](PopupRequest& request) -> MWin* {
        CFleetManagerWnd* manager = g_pFleetManagerWnd;
        if (manager == nullptr) return nullptr;
        if (request.pObject == nullptr) {
          manager->Hide(1);
          return nullptr;
        }
        manager->SetFleet(request.pObject);
        manager->SetPopup(1);
        if (manager->IsHidden())
          manager->Show();
        else
          manager->UpdateFields();
        return manager;
      });
  window->Create();
  window->Hide(0);
  return window;
}
