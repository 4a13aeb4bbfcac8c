/*
 * Runs the panel that lists the objects stacked on one map tile and lets the player select and
 * open them, and join, disband or scrap the ships. SetTile and RefreshObjects collect the tile's
 * objects into m_objects; UpdateFields then turns them into pooled rows, shows the selected ship
 * and adds up the logistics. A click travels from StackedEntryProc to the row and on to
 * RowClicked, which changes the selection and sends kRowClicked to the panel to refresh the
 * details. A row's key is an index into m_objects, so after a new Collect the rows are out of step
 * until UpdateFields runs.
 */
#include "ui/screens/fleet/stacked_ships_wnd.h"

#include <algorithm>
#include <string>

#include "control_ids/MainWnd.h"
#include "control_ids/StackedEntryWnd.h"
#include "control_ids/StackedShipsWnd.h"
#include "core/game_state_lock.h"
#include "data/game_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_fleets.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "ports/interface_color.h"
#include "ports/ui_port.h"
#include "ui/flow/scrap_prompts.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/fleet/fleet_panel_values.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

CStackedShipsWnd* g_pStackedShipsWnd = nullptr;

namespace {

constexpr const char* kStackedTable = "StackedShipsWnd";

std::string StackedText(const char* entry) { return FleetPanelText(kStackedTable, entry); }

// The row's own pointer handling comes first: a click toggles the row (the
// list's own would only ever select it) and a double click opens it.
LONG StackedEntryProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  // Any other message, or a window that is not a stacked row, falls through to the list's own
  // procedure.
  if (kind == MWIN_MSG_LCLICK || kind == MWIN_MSG_LDOUBLECLICK)
    if (auto* row = dynamic_cast<CStackedEntryWnd*>(window)) return row->OnMessage(row, message, wparam, lparam);
  return CustomListEntryProc(window, message, wparam, lparam);
}

const WorldPoint& PositionOf(const QVObject& object) { return object.GetPosition(); }

// Compares tile numbers, not coordinates, so two different points inside one tile match. Without a
// sector mapper nothing matches, which sends RefreshPanelFor down its full rebuild.
bool SameTile(const WorldPoint& a, const WorldPoint& b) {
  return g_pSectorMapper != nullptr && g_pSectorMapper->PointToTileX(a) == g_pSectorMapper->PointToTileX(b) &&
         g_pSectorMapper->PointToTileY(a) == g_pSectorMapper->PointToTileY(b);
}

}  // namespace

// A fleet passes this test, so an existing fleet can be picked to take in more ships.
// ShowLogistics and CreateFleet both filter with it, which keeps the sum shown in step with the
// sum checked.
bool IsValidForFleet(const classStarShip& ship) {
  return IsLocalPlayers(ship) && !ship.IsStarbase() && !ship.IsOnTradeRoute();
}

// ---- Rows ------------------------------------------------------------------------

CStackedEntryWnd::CStackedEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate, CStackedShipsWnd* panel)
    : CCustomListBoxEntry(list), m_panel(panel) {
  LoadPlanetRow(*this, "StackedEntryWnd", "screens\\StackedEntryWnd.dxpack", "Stacked_Entry_Back", rowTemplate);
  // Routes the row's messages through StackedEntryProc, which picks out the clicks before the
  // list's own handling.
  messageProc = &StackedEntryProc;
}

CStackedEntryWnd::~CStackedEntryWnd() = default;

void CStackedEntryWnd::SetShip(classStarShip* ship) {
  // Both pointers are set even for a row that ends up blank, because RowShip compares the row's
  // object with the panel's entry.
  m_object = ship;
  m_ship = ship;
  const WORD thumb = GetFieldId(ids::StackedEntryWnd::Stacked_Entry_Ship_Thumb_1);
  const WORD logistics = GetFieldId(ids::StackedEntryWnd::Stacked_Entry_Logistics_Value_1);
  // A fleet may lack a design and still be shown; a single ship without one gets no picture and an
  // empty number.
  if (ship == nullptr || (ship->GetDesign() == nullptr && !ship->IsFleet())) {
    SetPictureFrame(thumb, nullptr);
    SetFieldText(logistics, "");
    return;
  }
  ShowFleetShipPicture(*this, thumb, ship);
  SetFieldText(logistics, PlanetFormat("%ld", static_cast<long>(ship->GetLogisticsCost())).c_str());
  SetFieldToolTip(thumb, ship->GetName().c_str());
  if (classCivilization* owner = OwnerCiv(*ship)) SetColourARGB(owner->Banner().m_InterfaceColor);
}

void CStackedEntryWnd::SetObject(QVObject* object) {
  // Ships take the SetShip path whichever setter is called; for other kinds m_ship stays null and
  // the logistics value reads "0".
  if (object != nullptr && object->GetKind() == OBJECT_KIND_SHIP) {
    SetShip(static_cast<classStarShip*>(object));
    return;
  }
  m_object = object;
  m_ship = nullptr;
  const WORD thumb = GetFieldId(ids::StackedEntryWnd::Stacked_Entry_Ship_Thumb_1);
  SetFieldText(GetFieldId(ids::StackedEntryWnd::Stacked_Entry_Logistics_Value_1), "0");
  if (object == nullptr) {
    SetPictureFrame(thumb, nullptr);
    return;
  }
  if (object->GetKind() == OBJECT_KIND_PLANET)
    ShowPlanetThumbnail(*this, thumb, object->GetThumbnailPath());
  else
    SetPictureFrame(thumb, object->GetImagePath().empty() ? nullptr : object->GetImagePath().c_str());
  SetFieldToolTip(thumb, object->GetName().c_str());
  classCivilization* owner = g_pGalaxy != nullptr && object->GetOwner() >= 0
                                 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(object->GetOwner()))
                                 : nullptr;
  // An object without an owner is set to white explicitly, since a pooled row may still carry the
  // colour of the object it showed before.
  SetColourARGB(owner != nullptr ? owner->Banner().m_InterfaceColor : 0xFFFFFFFFu);
}

// The frame shows the row's look (hover, selected).
void CStackedEntryWnd::SetImageState(UINT state) {
  CCustomListBoxEntry::SetImageState(state);
  if (MWin* frame = GetFieldWindow(GetFieldId(ids::StackedEntryWnd::Stacked_Entry_Ship_Frame_1)))
    frame->SetImageState(state);
}

// Clicks go up to the panel because a selection also touches the list, the galaxy and the other
// rows. The base class never sees these two messages from here.
LONG CStackedEntryWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  switch (MWinKind(message)) {
    case MWIN_MSG_LCLICK:
      if (m_panel != nullptr) m_panel->RowClicked(*this);
      return 1;
    case MWIN_MSG_LDOUBLECLICK:
      if (m_panel != nullptr) m_panel->RowDoubleClicked(*this);
      return 1;
    default:
      return CCustomListBoxEntry::OnMessage(window, message, wparam, lparam);
  }
}

// ---- The panel -------------------------------------------------------------------

CStackedShipsWnd::CStackedShipsWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  SetName("StackedShipsWnd");
}

CStackedShipsWnd::~CStackedShipsWnd() {
  // The window tree deletes the controls first; a list still alive lets go
  // of the rows before they go.
  if (m_list != nullptr && MWin::FindBySerial(m_listSerial) == m_list) m_list->ClearEntries();
  // The list doesn't own its rows (ownsRows is 0), so the pool is the one place that deletes them.
  for (CStackedEntryWnd* row : m_pool) delete row;
  if (g_pGameScreen != nullptr && g_pGameScreen->Panel(CGameScreen::PANEL_STACKED_SHIPS) == this)
    g_pGameScreen->RegisterContextPanel(CGameScreen::PANEL_STACKED_SHIPS, nullptr);
}

WORD CStackedShipsWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

std::string CStackedShipsWnd::FieldText(const char* objId) const {
  const char* text = GetFieldText(Field(objId));
  return text != nullptr ? text : "";
}

void CStackedShipsWnd::Create() {
  if (m_created) return;
  // Set before the package is loaded, so a failed load is not tried again on the next SetTile.
  // m_list is then not assigned, and the methods that use the list test it for null.
  m_created = true;
  if (!LoadScreenPackage(*this, "screens\\StackedShipsWnd.dxpack")) return;
  FitToBackControl(Field(ids::StackedShipsWnd::stacked_Window));
  SetPosition(0, 0);
  SetFieldText(Field(ids::StackedShipsWnd::stacked_Title), StackedText("Title").c_str());
  SetFieldText(Field(ids::StackedShipsWnd::stacked_Lagistics_Title), StackedText("Logistics").c_str());
  SetFieldText(Field(ids::StackedShipsWnd::stacked_Fleet_Button), StackedText("CreateFleetBtn").c_str());
  SetFieldText(Field(ids::StackedShipsWnd::stacked_Details_Button), StackedText("DetailsBtn").c_str());
  SetFieldText(Field(ids::StackedShipsWnd::stacked_Manage_Button),
               FleetPanelText("ShipContextWnd", "Details").c_str());
  SetPictureFrame(Field(ids::StackedShipsWnd::Stacked_Ship_Model), nullptr);
  m_list = FieldAs<CustomListBox>(Field(ids::StackedShipsWnd::stacked_List_Back));
  if (m_list != nullptr) {
    // The rows belong to m_pool, which reuses them from fill to fill; a list that deleted its rows
    // would leave dangling pointers in the pool.
    m_list->ownsRows = 0;
    m_list->hoverHighlight = 0;
    // CreateFleet needs two or more selected rows at once.
    m_list->listFlags |= CLF_MULTIPLE;
    // Kept so the destructor can tell whether m_list still points to this list without reading
    // through the pointer.
    m_listSerial = m_list->Serial();
  }
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Create();
}

QVObject* CStackedShipsWnd::GetObject(int index) const {
  // Both ends are checked because m_selected is -1 when nothing is selected and a row's key can
  // outlast the list it was made for; either case gives null.
  return index >= 0 && index < GetObjectCount() ? m_objects[static_cast<size_t>(index)] : nullptr;
}

// Every caller holds the GameStateGuard. Only m_objects and the fleet button change here; the rows
// keep their old keys until UpdateFields.
void CStackedShipsWnd::Collect() {
  m_objects.clear();
  if (g_pSectorMapper != nullptr) g_pSectorMapper->GetObjectsAtPoint(m_tile, m_objects, -1, true);
  // Counted inside the remove_if predicate, which runs exactly once per object, so no ship is
  // counted twice.
  int own = 0;
  m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(),
                                 [&](const QVObject* object) {
                                   const LONG kind = object->GetKind();
                                   if (kind == OBJECT_KIND_RALLY_POINT || kind == OBJECT_KIND_ASTEROID_FIELD ||
                                       kind == OBJECT_KIND_MINING_BASE)
                                     return true;
                                   if (kind == OBJECT_KIND_SHIP &&
                                       IsLocalPlayers(*static_cast<const classStarShip*>(object)))
                                     ++own;
                                   return false;
                                 }),
                  m_objects.end());
  // Two own ships enable the button. The count doesn't ask whether they may join a fleet;
  // CreateFleet checks that with IsValidForFleet.
  SetFieldDisabled(Field(ids::StackedShipsWnd::stacked_Fleet_Button), !m_objects.empty() && own >= 2 ? 0 : 1,
                   1);
}

void CStackedShipsWnd::SetTile(const WorldPoint& position) {
  if (!m_created) Create();
  GameStateGuard state;
  // Must be set before Collect, which queries the mapper at m_tile.
  m_tile = position;
  Collect();
}

void CStackedShipsWnd::RefreshObjects() {
  {
    GameStateGuard state;
    Collect();
  }
  // Returns the button to its single-ship caption; ShowSelectedShip changes it to the fleet
  // caption if a fleet turns out to be selected.
  SetFieldText(Field(ids::StackedShipsWnd::stacked_Manage_Button),
               FleetPanelText("ShipContextWnd", "Details").c_str());
}

bool CStackedShipsWnd::ForgetObject(const QVObject* object) {
  // Only the address is compared: the object may be gone already.
  if (!m_created || object == nullptr || std::find(m_objects.begin(), m_objects.end(), object) == m_objects.end())
    return false;
  // The whole list is dropped, not just the one entry. Every row's key is then out of range, so
  // GetObject gives null and clicks on the old rows do nothing until the next collect and fill.
  m_objects.clear();
  m_selected = -1;
  return true;
}

classStarShip* CStackedShipsWnd::RowShip(const CStackedEntryWnd& row) const {
  QVObject* object = GetObject(static_cast<int>(row.key));
  // Index and address must both match. If an earlier entry has gone, key 2 now finds a different
  // object than the row holds, and the result is null instead of the wrong ship. The row's own
  // pointer is only compared, never followed.
  return object != nullptr && object == row.Object() && object->GetKind() == OBJECT_KIND_SHIP
             ? static_cast<classStarShip*>(object)
             : nullptr;
}

// Returns a separate vector, so callers such as CreateFleet can deselect rows while looping over
// the result.
std::vector<CStackedEntryWnd*> CStackedShipsWnd::SelectedRows() const {
  std::vector<CStackedEntryWnd*> rows;
  if (m_list == nullptr) return rows;
  for (CCustomListBoxEntry* entry : m_list->rows)
    if (entry->selected != 0)
      if (auto* row = dynamic_cast<CStackedEntryWnd*>(entry)) rows.push_back(row);
  return rows;
}

void CStackedShipsWnd::FillList() {
  if (m_list == nullptr) return;
  // Empties the list before the pool is handed out again from row 0; m_cursor then counts the pool
  // rows in use.
  m_list->ClearEntries();
  m_cursor = 0;
  m_selected = -1;
  for (size_t i = 0; i < m_objects.size(); ++i) {
    QVObject* object = m_objects[i];
    // A removed object gets no row but keeps its index: with A, a removed B and C, the two rows
    // carry keys 0 and 2. The key is therefore not the row's position in the list.
    if (object->IsRemoved()) continue;
    // The pool grows only when all its rows are in use; otherwise a row from an earlier fill is
    // filled anew.
    if (m_cursor == m_pool.size()) m_pool.push_back(new CStackedEntryWnd(m_list, &m_rowTemplate, this));
    CStackedEntryWnd* row = m_pool[m_cursor++];
    m_list->AddEntry(row, 0, false);
    row->owner = this;
    row->key = static_cast<DWORD>(i);
    if (object->GetKind() == OBJECT_KIND_SHIP) {
      row->SetShip(static_cast<classStarShip*>(object));
      // The marks on the ships are the source of the list's selection, so it survives a rebuild.
      // The first marked ship becomes the one shown in detail.
      if (object->IsSelected()) {
        m_list->SelectEntry(row, false);
        if (m_selected < 0) m_selected = static_cast<int>(i);
      } else {
        // Needed because a reused row may still be selected from its previous object.
        m_list->DeselectEntry(row);
      }
    } else {
      row->SetObject(object);
      m_list->DeselectEntry(row);
    }
  }
  m_list->Relayout();
  // Records the largest fill and its turn, from which TrimPool judges when spare rows can go.
  if (m_cursor > m_mostRows) {
    m_mostRows = m_cursor;
    m_mostRowsTurn = g_pGalaxy != nullptr ? g_pGalaxy->Calendar().GetTurnNumber() : 0;
  }
}

// Shows the ship at m_selected and leaves the fields alone when there is none. Callers hold the
// GameStateGuard.
void CStackedShipsWnd::ShowSelectedShip() {
  QVObject* object = GetObject(m_selected);
  if (object == nullptr || object->GetKind() != OBJECT_KIND_SHIP) return;
  auto* ship = static_cast<classStarShip*>(object);
  classCivilization* owner = OwnerCiv(*ship);
  SetFieldText(Field(ids::StackedShipsWnd::Stacked_Race_Title),
               owner != nullptr ? owner->Banner().m_DisplayName.c_str() : "");
  SetFieldText(Field(ids::StackedShipsWnd::Stacked_Name_Title), ship->GetName().c_str());
  SetFieldText(Field(ids::StackedShipsWnd::Stacked_Ship_HP),
               PlanetFormat("%s: %ld/%ld  %s: %ld/%ld", StackedText("HP").c_str(),
                            static_cast<long>(StoredHitPoints(*ship)),
                            static_cast<long>(StoredMaxHitPoints(*ship)), StackedText("MovesLeft").c_str(),
                            static_cast<long>(ship->m_lMovesLeft), static_cast<long>(ship->m_lMovesPerTurn))
                   .c_str());
  SetFieldText(
      Field(ids::StackedShipsWnd::Stacked_Logistics_Title),
      PlanetFormat("%s %ld", StackedText("Logistics").c_str(), static_cast<long>(ship->GetLogisticsCost()))
          .c_str());
  ShowFleetShipPicture(*this, Field(ids::StackedShipsWnd::Stacked_Ship_Model), ship);
  // The caption follows the same fleet test by which OpenSelected picks the manager for the
  // player's own fleets.
  SetFieldText(Field(ids::StackedShipsWnd::stacked_Manage_Button),
               ship->IsFleet() ? FleetPanelText("FleetContextWnd", "Manage").c_str()
                               : FleetPanelText("ShipContextWnd", "Details").c_str());
  ShowFleetCombatValues(*this, "Stacked_", ship);
}

// Adds up the selected ships that could join a fleet: costs 3 and 4 plus a starbase give 7, shown
// against the player's logistics ability. A selected planet or foreign ship adds nothing.
void CStackedShipsWnd::ShowLogistics() {
  m_logistics = 0;
  for (CStackedEntryWnd* row : SelectedRows())
    if (classStarShip* ship = RowShip(*row); ship != nullptr && IsValidForFleet(*ship))
      m_logistics += ship->GetLogisticsCost();
  classCivilization* local =
      g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(static_cast<ULONG>(g_ulLocalPlayerID)) : nullptr;
  SetFieldText(Field(ids::StackedShipsWnd::stacked_Lagistics_Value),
               PlanetFormat("%lu %s %lu", static_cast<unsigned long>(m_logistics), StackedText("Of").c_str(),
                            static_cast<unsigned long>(
                                local != nullptr ? local->Abilities().GetAbility(ABILITY_LOGISTICS) : 0))
                   .c_str());
}

// The order matters: FillList sets m_selected and the selected rows, which the next two calls
// read. The base class update runs after the lock is released.
void CStackedShipsWnd::UpdateFields() {
  if (!m_created) return;
  {
    GameStateGuard state;
    FillList();
    ShowSelectedShip();
    ShowLogistics();
  }
  classEditFieldWin::UpdateFields();
}

bool CStackedShipsWnd::RefreshMovesAndHitPoints(classStarShip* ship) {
  GameStateGuard state;
  // Fails when the ship is not the one shown or has left the tile; updating the detail fields
  // alone would not be enough then.
  if (ship == nullptr || GetObject(m_selected) != ship || !SameTile(PositionOf(*ship), m_tile)) return false;
  ShowSelectedShip();
  return true;
}

void CStackedShipsWnd::RowClicked(CStackedEntryWnd& row) {
  if (m_list == nullptr) return;
  // A row left from a list the game model has since emptied does nothing.
  QVObject* object = GetObject(static_cast<int>(row.key));
  if (object == nullptr || object != row.Object()) return;
  // Read before the list changes the row, so the same value steers both the list and the ship's
  // marks below.
  const bool select = row.selected == 0;
  if (select)
    m_list->SelectEntry(&row, false);
  else
    m_list->DeselectEntry(&row);
  classStarShip* ship = RowShip(row);
  // Planets and other objects can be selected in the list, but they have no ship mark to change
  // and send no kRowClicked.
  if (ship == nullptr) return;
  {
    GameStateGuard state;
    if (select) {
      g_pGalaxy->Units().SetSelectedShip(ship);
      // The galaxy keeps one selected ship; the rows keep the others'
      // marks on the map.
      for (CStackedEntryWnd* other : SelectedRows())
        if (classStarShip* marked = RowShip(*other)) marked->SetSelected(true);
    } else {
      ship->SetSelected(false);
      // The galaxy's selected ship is cleared only if it is this one; deselecting another row
      // leaves it in place.
      if (g_pGalaxy->Units().GetSelectedShip() == ship) g_pGalaxy->Units().SetSelectedShip(nullptr);
    }
  }
  // Sent after the guard's scope has ended; the handler takes the guard itself. It goes out for
  // deselecting too, so the details show the ship clicked last.
  OnMessage(this, MWinMessage(kRowClicked, row.id), row.key, static_cast<LPARAM>(ship->GetIndex()));
}

void CStackedShipsWnd::RowDoubleClicked(CStackedEntryWnd& row) {
  QVObject* object = GetObject(static_cast<int>(row.key));
  if (object == nullptr || object != row.Object()) return;
  // A ship goes through the panel's own handler to OpenSelected, which opens the ship at
  // m_selected. A planet is opened directly because OpenSelected accepts ships only.
  if (object->GetKind() == OBJECT_KIND_SHIP)
    OnMessage(this, MWinMessage(MWIN_MSG_LDOUBLECLICK, row.id), row.key, 0);
  else if (object->GetKind() == OBJECT_KIND_PLANET)
    UIOpenPlanet(static_cast<classPlanet*>(object), 0, 0);
}

void CStackedShipsWnd::OpenSelected() {
  QVObject* object = GetObject(m_selected);
  if (object == nullptr || object->GetKind() != OBJECT_KIND_SHIP) return;
  auto* ship = static_cast<classStarShip*>(object);
  // Another player's fleet fails this test and the next one, and so gets the report like any
  // foreign ship.
  if (ship->IsFleet() && IsLocalPlayers(*ship))
    UIOpenFleetManager(ship);
  else if (IsLocalPlayers(*ship))
    UIShowShipDetails(ship);
  else
    UIShowShipReport(ship, 0);
}

// The argument names an entry in kStackedTable, not the wording itself; the title is the
// InvalidFleet entry each time.
void CStackedShipsWnd::Message(const char* text) const {
  UIShowMessageBox(LocalRobotImagePath().c_str(), StackedText(text).c_str(), StackedText("InvalidFleet").c_str(),
                   nullptr);
}

void CStackedShipsWnd::CreateFleet() {
  if (m_list == nullptr || g_pGalaxy == nullptr) return;
  // Declared outside the guarded block because the interface calls at the end need it after the
  // lock is gone.
  CFleet* fleet = nullptr;
  {
    GameStateGuard state;
    // 1. Only the local player's ships that may sail in a fleet stay
    // selected.
    bool shipLeftOut = false;
    for (CStackedEntryWnd* row : SelectedRows()) {
      classStarShip* ship = RowShip(*row);
      if (ship != nullptr && IsValidForFleet(*ship)) continue;
      m_list->DeselectEntry(row);
      // A selected planet is dropped without a word; only a ship left out leads to the message.
      if (ship != nullptr) {
        ship->SetSelected(false);
        shipLeftOut = true;
      }
    }
    // Does not end the attempt: the ships that remain may still form a fleet.
    if (shipLeftOut) Message("InvalidShip");
    // 2. At least two of them, within the empire's logistics.
    std::vector<classStarShip*> ships;
    LONG total = 0;
    for (CStackedEntryWnd* row : SelectedRows())
      if (classStarShip* ship = RowShip(*row)) {
        ships.push_back(ship);
        total += ship->GetLogisticsCost();
      }
    if (ships.size() < 2) {
      Message("FleetOfOne");
      return;
    }
    const LONG limit = FleetLogisticsLimit(static_cast<LONG>(g_ulLocalPlayerID));
    // The limit itself is allowed: with a limit of 10, a total of 10 passes and 11 is refused. A
    // limit of 0 or less refuses everything.
    if (limit <= 0 || limit < total) {
      Message("FleetSize");
      return;
    }
    // 3. The first selected fleet takes the others in, else a new fleet on
    // the tile; a fleet that can move this turn is queued to move.
    fleet = g_pGalaxy->Fleets().FormFleetFromShips(
        g_pSectorMapper != nullptr ? g_pSectorMapper->PointToTileX(m_tile) : 0,
        g_pSectorMapper != nullptr ? g_pSectorMapper->PointToTileY(m_tile) : 0, ships,
        static_cast<LONG>(g_ulLocalPlayerID));
    if (fleet == nullptr) return;
    // The single marks are cleared here so that the fleet, selected just below, takes over the
    // selection.
    for (classStarShip* ship : ships) ship->SetSelected(false);
  }
  UISelectShip(fleet, false, false);
  UIRefreshContextPanel(false);
}

void CStackedShipsWnd::DisbandSelectedFleets() {
  {
    GameStateGuard state;
    for (CStackedEntryWnd* row : SelectedRows()) {
      classStarShip* ship = RowShip(*row);
      // The cast below relies on the IsFleet test. Removed fleets and those of other players are
      // passed over.
      if (ship != nullptr && ship->IsFleet() && !ship->IsRemoved() && IsLocalPlayers(*ship))
        static_cast<CFleet*>(ship)->Disband();
    }
    // Disbanding changes what lies on the tile, so the objects are read again under the same lock
    // before the rows are rebuilt.
    Collect();
  }
  UpdateFields();
}

void CStackedShipsWnd::ScrapSelected() {
  std::vector<classStarShip*> ships;
  {
    GameStateGuard state;
    for (CStackedEntryWnd* row : SelectedRows()) {
      classStarShip* ship = RowShip(*row);
      if (ship == nullptr || ship->IsRemoved() || !IsLocalPlayers(*ship)) continue;
      // Single ships go straight into the vector; a fleet is broken up and its members are
      // gathered there, except one about to attack, which is left whole.
      if (!ship->IsFleet())
        ships.push_back(ship);
      else if (!ship->IsAboutToAttack())
        static_cast<CFleet*>(ship)->DisbandAndCollect(ships);
    }
    Collect();
  }
  // The fleets are already broken up, before the player has answered, so the rows are rebuilt
  // first to show the tile as it now is.
  UpdateFields();
  // One question for every ship: the members of the fleets and the others.
  if (!ships.empty()) PromptDeleteShips(ships);
}

void CStackedShipsWnd::TrimPool() {
  const LONG turn = g_pGalaxy != nullptr ? g_pGalaxy->Calendar().GetTurnNumber() : 0;
  // Trims only if the last fill used some rows, but fewer than the recorded peak, and that peak is
  // at least kTrimTurns turns old.
  if (m_cursor == 0 || m_cursor >= m_mostRows || turn - m_mostRowsTurn < kTrimTurns) return;
  // The list may still hold the first m_cursor rows. Keeping at least that many and deleting from
  // the back means only rows outside the list are destroyed.
  const size_t keep = std::max(m_cursor, kKeptRows);
  while (m_pool.size() > keep) {
    delete m_pool.back();
    m_pool.pop_back();
  }
  // The number kept becomes the new peak and the waiting time starts again from this turn.
  m_mostRows = keep;
  m_mostRowsTurn = turn;
}

void CStackedShipsWnd::Hide(int mode) {
  {
    // Clears the ships' marks as the panel goes away; the next FillList reads those marks and
    // would otherwise select the same rows again.
    GameStateGuard state;
    for (CStackedEntryWnd* row : SelectedRows())
      if (classStarShip* ship = RowShip(*row)) ship->SetSelected(false);
  }
  TrimPool();
  classEditFieldWin::Hide(mode);
}

LONG CStackedShipsWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  // The low word of a message holds the id of the control or row it came from, the rest its kind.
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case kRowClicked: {
      GameStateGuard state;
      QVObject* object = GetObject(static_cast<int>(wparam));
      if (object != nullptr && object->GetKind() == OBJECT_KIND_SHIP) {
        // The key arrives in wparam and is an index into m_objects; this makes it the ship that
        // the details and OpenSelected work on.
        m_selected = static_cast<int>(wparam);
        ShowSelectedShip();
      }
      ShowLogistics();
      return 1;
    }
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      // Reported as handled without calling the base class.
      return 1;
    case MWIN_MSG_LDOUBLECLICK:
      OpenSelected();
      return 1;
    case MWIN_MSG_ACTIVATE:
      FleetClick();
      if (field == Field(ids::StackedShipsWnd::stacked_Fleet_Button))
        CreateFleet();
      else if (field == Field(ids::StackedShipsWnd::stacked_Details_Button) ||
               field == Field(ids::StackedShipsWnd::stacked_Manage_Button))
        OpenSelected();
      return 1;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

// ---- Registration ----------------------------------------------------------------

void CStackedShipsWnd::ShowInPanel(QVObject*) {
  // The argument is ignored: what is shown depends on the tile given to SetTile. A hidden panel is
  // not filled.
  if (!IsHidden()) UpdateFields();
}

void CStackedShipsWnd::RefreshPanel() {
  // Collects first, because UpdateFields builds its rows and their keys from m_objects.
  RefreshObjects();
  UpdateFields();
}

int CStackedShipsWnd::CollectShipsAt(const WorldPoint& at) {
  SetTile(at);
  // Counts every object kept by Collect, planets included, not ships alone. The rows are not
  // rebuilt here.
  return GetObjectCount();
}

// Takes the first ship in the mapper's order, whoever owns it; null if the tile holds none.
classStarShip* CStackedShipsWnd::FirstShipInPanel() {
  for (int i = 0; i < GetObjectCount(); ++i)
    if (QVObject* object = GetObject(i); object->GetKind() == OBJECT_KIND_SHIP)
      return static_cast<classStarShip*>(object);
  return nullptr;
}

void CStackedShipsWnd::RefreshPanelFor(classStarShip* unit) {
  // Tries the cheap update of the detail fields first and rebuilds the panel only if the unit is
  // not the one shown on this tile.
  if (!RefreshMovesAndHitPoints(unit)) RefreshPanel();
}

CStackedShipsWnd* RegisterStackedShipsPanel(CGameScreen& screen) {
  MWin* area = screen.GetFieldWindow(screen.GetFieldId(ids::MainWnd::MainDisplay));
  // Without the MainDisplay control there is no parent for the panel, so none is made.
  if (area == nullptr) return nullptr;
  auto* panel = new CStackedShipsWnd(area);
  panel->Create();
  panel->Hide(1);
  area->UpdateHitTestFlags();
  panel->registration.Register(panel, g_pStackedShipsWnd);
  // The destructor undoes this entry by registering null, but only while the slot still holds this
  // panel.
  screen.RegisterContextPanel(CGameScreen::PANEL_STACKED_SHIPS, panel);
  return panel;
}
