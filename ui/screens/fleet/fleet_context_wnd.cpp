/*
 * Drives the context panel for one selected fleet: a summary, combat values, buttons, and a list
 * with one ticked row per member ship. Showing an object stores the fleet's index and raises a
 * rebuild flag, and the next field update rebuilds the rows and fills the texts under the
 * game-state lock. Fleets and ships are looked up again by index whenever they are needed, so one
 * that has gone yields null and the action is dropped. Unticking a row sends the ship's index to
 * the panel, which takes the ship out of the fleet and dissolves a fleet left with fewer than two
 * members.
 */
#include "ui/screens/fleet/fleet_context_wnd.h"

#include <string>

#include "battle/battle_processes.h"
#include "control_ids/FleetContextEntryWnd.h"
#include "control_ids/FleetContextWnd.h"
#include "control_ids/MainWnd.h"
#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "flow/process_manager.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_units.h"
#include "objects/fleet.h"
#include "objects/starship.h"
#include "ports/interface_color.h"
#include "ports/ui_port.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/fleet/fleet_panel_values.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

CFleetContextWnd* g_pFleetContextWnd = nullptr;

namespace {

constexpr const char* kContextTable = "FleetContextWnd";
constexpr const char* kContextList = "Fleet_Context_List_Back";

std::string ContextText(const char* entry) { return FleetPanelText(kContextTable, entry); }

}  // namespace

// ---- Member rows ----------------------------------------------------------------

CFleetContextEntryWnd::CFleetContextEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate, classEditFieldWin* panel)
    : CCustomListBoxEntry(list), m_panel(panel) {
  // Each row gets the panel's one shared template, which has to outlive the rows.
  LoadPlanetRow(*this, "FleetContextEntryWnd", "screens\\FleetContextEntryWnd.dxpack", "Fleet_Context_Entry_Back",
                rowTemplate);
}

CFleetContextEntryWnd::~CFleetContextEntryWnd() = default;

// Keeps indices and not pointers, so a row can outlast its ship. A null ship stores -1 and leaves
// the texts of the row as they were.
void CFleetContextEntryWnd::SetShip(classStarShip* ship, CFleet* fleet) {
  m_shipId = ship != nullptr ? ship->GetIndex() : -1;
  m_fleetId = fleet != nullptr ? fleet->GetIndex() : -1;
  if (ship == nullptr) return;
  ShowFleetShipPicture(*this, GetFieldId(ids::FleetContextEntryWnd::Fleet_Context_Entry_Overlay), ship);
  SetFieldText(GetFieldId(ids::FleetContextEntryWnd::Fleet_Context_Name_Title), ship->GetName().c_str());
  SetFieldText(
      GetFieldId(ids::FleetContextEntryWnd::Fleet_Context_HP_Value),
      PlanetFormat("%s %ld / %ld", ContextText("HP").c_str(), static_cast<long>(StoredHitPoints(*ship)),
                   static_cast<long>(StoredMaxHitPoints(*ship)))
          .c_str());
  // Rows are pooled, so this one may have been unticked for its previous ship; a listed ship is a
  // member and starts ticked.
  SetFieldChecked(GetFieldId(ids::FleetContextEntryWnd::Fleet_Context_Checkbox), true);
}

LONG CFleetContextEntryWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  // The message packs its kind together with the control's field id in the low 16 bits, so both
  // are tested.
  if (MWinKind(message) == MWIN_MSG_ACTIVATE &&
      static_cast<WORD>(message & 0xFFFF) == GetFieldId(ids::FleetContextEntryWnd::Fleet_Context_Checkbox)) {
    classStarShip* ship = nullptr;
    {
      GameStateGuard state;
      // The fleet index is only tested for being set here; whether the ship still belongs to the
      // panel's fleet is checked later, in UntickMember.
      ship = g_pGalaxy != nullptr && m_fleetId >= 0 ? g_pGalaxy->Objects().FindShipById(m_shipId) : nullptr;
      if (ship != nullptr && !IsLocalPlayers(*ship)) ship = nullptr;
    }
    if (ship != nullptr && m_panel != nullptr) {
      MWin::KillFocus();
      // A direct call, made after the lock block has closed. It may clear the list while this
      // handler is still running, which the row survives because the panel's pool owns it and
      // deletes rows only in the panel's destructor.
      m_panel->OnMessage(m_panel, MWinMessage(CFleetContextWnd::kMemberUnticked, id), static_cast<WPARAM>(id),
                         static_cast<LPARAM>(m_shipId));
    }
    return 1;
  }
  return CCustomListBoxEntry::OnMessage(window, message, wparam, lparam);
}

// ---- The panel -------------------------------------------------------------------

CFleetContextWnd::CFleetContextWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  SetName("FleetContextWnd");
}

CFleetContextWnd::~CFleetContextWnd() {
  // The window tree deletes the controls before their window, so the list
  // may be gone already; while it lives it must let go of the rows first.
  if (m_list != nullptr && MWin::FindBySerial(m_listSerial) == m_list) m_list->ClearEntries();
  // The list was told not to own its rows, so the pool is the one place that deletes them.
  for (CFleetContextEntryWnd* row : m_pool) delete row;
  // Clears the registration only while it still names this panel, so a panel registered in its
  // place stays.
  if (g_pGameScreen != nullptr && g_pGameScreen->Panel(CGameScreen::PANEL_FLEET) == this)
    g_pGameScreen->RegisterContextPanel(CGameScreen::PANEL_FLEET, nullptr);
}

// An unknown name gives 0xFFFF and adds no entry to the map.
WORD CFleetContextWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

std::string CFleetContextWnd::FieldText(const char* objId) const {
  const char* text = GetFieldText(Field(objId));
  return text != nullptr ? text : "";
}

void CFleetContextWnd::Create() {
  if (m_created) return;
  // Set before the load, so a failed load is not tried again; m_list then stays null, which the
  // other methods test for.
  m_created = true;
  if (!LoadScreenPackage(*this, "screens\\FleetContextWnd.dxpack")) return;
  FitToBackControl(Field(ids::FleetContextWnd::Fleet_Context_Window));
  SetPosition(0, 0);
  SetFieldText(Field(ids::FleetContextWnd::Fleet_Context_Details_Button), ContextText("Manage").c_str());
  SetFieldText(Field(ids::FleetContextWnd::Fleet_Context_Disband_Button), ContextText("Disband").c_str());
  SetFieldText(Field(ids::FleetContextWnd::Fleet_Context_Lagistics_Title),
               ContextText("LogisticsTitle").c_str());
  // The name takes the pointer: a click on it renames the fleet.
  if (MWin* title = GetFieldWindow(Field(ids::FleetContextWnd::Fleet_Context_Title)))
    title->flags &= ~static_cast<DWORD>(MWF_MOUSE_TRANSPARENT);
  m_list = FieldAs<CustomListBox>(Field(kContextList));
  if (m_list != nullptr) {
    // The rows belong to m_pool and are reused between fleets; a list that deleted them would
    // leave the pool with dangling pointers.
    m_list->ownsRows = 0;
    // The serial lets the destructor tell whether the list still exists without touching a pointer
    // that may be stale.
    m_listSerial = m_list->Serial();
  }
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Create();
}

void CFleetContextWnd::Refresh() {
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Refresh();
}

CFleet* CFleetContextWnd::GetFleet() const {
  GameStateGuard state;
  return LiveFleetById(m_fleetId);
}

// The index serves every later lookup, while the address is kept only for the comparison in
// ForgetFleet. No text changes here: the new fleet appears with the next UpdateFields.
void CFleetContextWnd::SetFleet(CFleet* fleet) {
  m_fleetId = fleet != nullptr ? fleet->GetIndex() : -1;
  m_fleetAddress = fleet;
  m_rebuild = true;
  if (!m_created || fleet == nullptr) return;
  GameStateGuard state;
  if (classCivilization* owner = OwnerCiv(*fleet))
    if (owner->Banner().m_InterfaceColor != colour) SetColourARGB(owner->Banner().m_InterfaceColor);
}

bool CFleetContextWnd::ForgetFleet(const QVObject* object) {
  // The object may be gone already (a worker's removal reaches the main
  // thread later): only its address is compared.
  if (object == nullptr || object != m_fleetAddress) return false;
  // With the index at -1 the next rebuild finds no fleet and leaves the list empty. The address is
  // cleared too, so a second call for the same object returns false.
  m_fleetId = -1;
  m_fleetAddress = nullptr;
  m_rebuild = true;
  return true;
}

// Must run under the game-state lock, which UpdateFields holds, since it walks the fleet's
// members. The pool only grows: after a fleet of five, a fleet of three reuses the first three
// rows, and a fleet of six reuses five and creates one.
void CFleetContextWnd::RebuildList() {
  m_rebuild = false;
  if (m_list == nullptr) return;
  // The rows have to leave the list before the loop hands the same objects back to it.
  m_list->ClearEntries();
  m_poolIndex = 0;
  CFleet* fleet = LiveFleetById(m_fleetId);
  if (fleet == nullptr) return;
  for (classStarShip* member : fleet->GetMembers()) {
    if (m_poolIndex == m_pool.size()) m_pool.push_back(new CFleetContextEntryWnd(m_list, &m_rowTemplate, this));
    CFleetContextEntryWnd* row = m_pool[m_poolIndex++];
    row->key = static_cast<DWORD>(member->GetIndex());
    row->SetShip(member, fleet);
    m_list->AddEntry(row, 0, false);
  }
  // One layout pass after the loop serves all the added rows.
  m_list->Relayout();
  m_list->SetColourARGB(colour);
}

// The caller holds the game-state lock. A fleet of three ships shows "(3)" as its count.
void CFleetContextWnd::ShowSummary(CFleet& fleet) {
  SetFieldText(Field(ids::FleetContextWnd::Fleet_Context_Ships_Title),
               PlanetFormat("(%lu)", static_cast<unsigned long>(fleet.GetMemberCount())).c_str());
  SetFieldText(Field(ids::FleetContextWnd::Fleet_Context_Lagistics_Value),
               PlanetFormat("%lu/%lu", static_cast<unsigned long>(fleet.GetLogisticsCost()),
                            static_cast<unsigned long>(FleetLogisticsLimit(fleet.GetOwner())))
                   .c_str());
  const std::string destination =
      fleet.HasOrders() ? fleet.GetDestinationText(true) : ContextText("NoDestination");
  classCivilization* owner = OwnerCiv(fleet);
  // Four lines: owner, moves left of moves per turn, hit points of the maximum, and destination.
  // Without an owner the first line is blank but still there, so the others keep their places.
  SetFieldText(
      Field(ids::FleetContextWnd::Fleet_Context_Stats_Title),
      PlanetFormat("%s\n%s %lu / %lu\n%s %lu / %lu\n%s",
                   owner != nullptr ? owner->Banner().m_DisplayName.c_str() : "",
                   ContextText("MovesLeft").c_str(), static_cast<unsigned long>(fleet.m_lMovesLeft),
                   static_cast<unsigned long>(fleet.m_lMovesPerTurn), ContextText("HitPoints").c_str(),
                   static_cast<unsigned long>(StoredHitPoints(fleet)),
                   static_cast<unsigned long>(StoredMaxHitPoints(fleet)), destination.c_str())
          .c_str());
}

// Member rows are refilled only when the rebuild flag is set; the summary is refreshed on each
// call. Without a fleet the summary texts are left alone and the Assign button is disabled.
void CFleetContextWnd::UpdateFields() {
  if (!m_created) return;
  {
    GameStateGuard state;
    if (m_rebuild) RebuildList();
    CFleet* fleet = LiveFleetById(m_fleetId);
    if (fleet != nullptr) {
      if (classCivilization* owner = OwnerCiv(*fleet))
        if (!owner->Banner().m_Logo.empty())
          SetPictureFrame(Field(ids::FleetContextWnd::Fleet_Context_Race_Logo),
                          owner->Banner().m_Logo.c_str());
      SetFieldText(Field(ids::FleetContextWnd::Fleet_Context_Title), fleet->GetName().c_str());
      ShowSummary(*fleet);
      ShowFleetCombatValues(*this, "Fleet_Context_", fleet);
      // Only ownership decides the button's state; whether the fleet may be disbanded at the
      // moment is tested on the click, in OnButton.
      SetFieldDisabled(Field(ids::FleetContextWnd::Fleet_Context_Disband_Button),
                       IsLocalPlayers(*fleet) ? 0 : 1, 1);
    }
    SetFieldDisabled(Field(ids::FleetContextWnd::Fleet_Context_Assign_Button),
                     fleet != nullptr && IsLocalPlayers(*fleet) ? 0 : 1, 1);
  }
  // The label follows the choice OnButton makes for a player's own fleet: a selected member opens
  // its details, no selection opens the fleet manager.
  const bool memberSelected = m_list != nullptr && m_list->GetSelectedEntry() != nullptr;
  SetFieldText(Field(ids::FleetContextWnd::Fleet_Context_Details_Button),
               ContextText(memberSelected ? "Details" : "Manage").c_str());
  classEditFieldWin::UpdateFields();
}

// Null when no row is selected or the row's ship no longer exists, so callers fall back to the
// whole fleet.
classStarShip* CFleetContextWnd::SelectedMember() const {
  auto* row = m_list != nullptr ? dynamic_cast<CFleetContextEntryWnd*>(m_list->GetSelectedEntry()) : nullptr;
  return row != nullptr && g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindShipById(row->ShipId()) : nullptr;
}

// Taking one ship from a fleet of three leaves two, and the list is rebuilt. Taking one from a
// fleet of two leaves a single ship, so the fleet is disbanded and the panel moves to that ship.
void CFleetContextWnd::UntickMember(LONG shipId) {
  bool disbanded = false;
  classStarShip* alone = nullptr;
  {
    GameStateGuard state;
    CFleet* fleet = LiveFleetById(m_fleetId);
    classStarShip* ship =
        fleet != nullptr && g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindShipById(shipId) : nullptr;
    // Everything is tested again under this lock, because the row's own lookup released it before
    // calling. A ship that was found implies a fleet that was found, so the fleet can be used
    // after the first test.
    if (ship == nullptr || !fleet->HasMember(ship) || !MayDisbandFleet(*fleet)) return;
    fleet->RemoveShip(ship, true, true);
    // An emptied fleet went with its last member; one left alone is no
    // fleet any more, and the selection passes to that ship.
    fleet = LiveFleetById(m_fleetId);
    if (fleet == nullptr || fleet->GetMemberCount() < 2) {
      if (fleet != nullptr) {
        alone = fleet->GetFirstMember();
        // The last member and the selection are read before Disband, after which the fleet pointer
        // must not be used.
        const bool selected = g_pGalaxy->Units().GetSelectedShip() == fleet;
        fleet->Disband();
        if (selected && alone != nullptr) g_pGalaxy->Units().SetSelectedShip(alone);
      }
      disbanded = true;
    }
  }
  // The interface calls come after the lock block has closed. When no ship was left over, a
  // general refresh of the context panel takes the place of showing one.
  if (disbanded) {
    if (alone != nullptr && g_pGameScreen != nullptr)
      g_pGameScreen->ShowContextFor(alone);
    else
      UIRefreshContextPanel(false);
    return;
  }
  // The clicked row's handler is still on the call stack, so the list is only flagged here and the
  // update is handed to the process manager. Without a manager the flag waits for the next
  // UpdateFields.
  m_rebuild = true;
  if (g_pProcessManager != nullptr) g_pProcessManager->Attach(SmartPtr<CProcess>(new CUpdateFleetContextControlsProcess()));
}

// The fleet is looked up anew for each press, so a press after the fleet has gone does nothing.
void CFleetContextWnd::OnButton(WORD field) {
  CFleet* fleet = GetFleet();
  if (fleet == nullptr) return;
  if (field == Field(ids::FleetContextWnd::Fleet_Context_Disband_Button)) {
    {
      GameStateGuard state;
      if (!IsLocalPlayers(*fleet) || !MayDisbandFleet(*fleet)) return;
      FleetClick();
      fleet->Disband();
    }
    // Runs outside the lock and no longer touches the fleet pointer, which Disband may have made
    // invalid.
    UIRefreshContextPanel(false);
  } else if (field == Field(ids::FleetContextWnd::Fleet_Context_Assign_Button)) {
    if (!IsLocalPlayers(*fleet)) return;
    FleetClick();
    UIShowRallyPoints(nullptr, nullptr, fleet, 0);
  } else if (field == Field(ids::FleetContextWnd::Fleet_Context_Rename_Button)) {
    if (!IsLocalPlayers(*fleet)) return;
    FleetClick();
    UIPromptNameShip(fleet);
  } else if (field == Field(ids::FleetContextWnd::Fleet_Context_Details_Button)) {
    FleetClick();
    // For another player's fleet the button opens a report on the selected member, or on the fleet
    // when none is selected. For the player's own it opens the member's details or the fleet
    // manager.
    classStarShip* member = SelectedMember();
    if (!IsLocalPlayers(*fleet))
      UIShowShipReport(member != nullptr ? member : fleet, 0);
    else if (member != nullptr)
      UIShowShipDetails(member);
    else
      UIOpenFleetManager(fleet);
  }
}

LONG CFleetContextWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    // Sent by a row's checkbox: lparam carries the ship's index, and wparam, the row's window id,
    // is not used.
    case kMemberUnticked:
      UntickMember(static_cast<LONG>(lparam));
      return 1;
    // Mouse moves and clicks that reach the panel end here and are not passed to the base class.
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_ACTIVATE:
      OnButton(field);
      return 1;
    // The title gets this message because Create removed its mouse-transparent flag. Other static
    // controls go on to the base class.
    case MWIN_MSG_STATIC_CLICK:
      if (field == Field(ids::FleetContextWnd::Fleet_Context_Title)) {
        CFleet* fleet = GetFleet();
        if (fleet != nullptr && IsLocalPlayers(*fleet)) UIPromptNameShip(fleet);
        return 1;
      }
      break;
    case MWIN_MSG_LIST_SELECT:
      // Changes the label at once, without waiting for UpdateFields, then lets the base class
      // handle the selection too.
      SetFieldText(Field(ids::FleetContextWnd::Fleet_Context_Details_Button), ContextText("Details").c_str());
      break;
    default:
      break;
  }
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

// ---- Registration ----------------------------------------------------------------

void CFleetContextWnd::ShowInPanel(QVObject* object) {
  // IsFleet is tested before the static_cast, so a lone ship, another kind of object or null
  // empties the panel. While the panel is hidden only the fleet and the rebuild flag are stored.
  auto* ship = dynamic_cast<classStarShip*>(object);
  SetFleet(ship != nullptr && ship->IsFleet() ? static_cast<CFleet*>(ship) : nullptr);
  if (!IsHidden()) UpdateFields();
}

QVObject* CFleetContextWnd::ObjectInPanel() { return GetFleet(); }

// Returns null without creating anything when the main screen has no display area. The panel is
// loaded and hidden before it is registered, so the screen never receives one that is still
// unloaded.
CFleetContextWnd* RegisterFleetContextPanel(CGameScreen& screen) {
  MWin* area = screen.GetFieldWindow(screen.GetFieldId(ids::MainWnd::MainDisplay));
  if (area == nullptr) return nullptr;
  auto* panel = new CFleetContextWnd(area);
  panel->Create();
  panel->Hide(1);
  area->UpdateHitTestFlags();
  panel->registration.Register(panel, g_pFleetContextWnd);
  screen.RegisterContextPanel(CGameScreen::PANEL_FLEET, panel);
  return panel;
}
