/*
 * Fills two lists, the local empire's leases and its ships that cost upkeep, and turns clicks on
 * them into a lease pay-off or a scrap prompt. The two fill methods walk the game state under
 * GameStateGuard, copy what a row needs into the row, and do the sorting, selecting and totals
 * once the guard is released. Commands run the other way: OnMessage hands them to OnButton, and
 * PayOff or Decommission looks the object up again from the row's copied position or ship id. Both
 * list pointers are null until Create has loaded the package, and the fills and commands return
 * early on that.
 */
#include "ui/screens/empire/domestic_lease_wnd.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "control_ids/EconomicLeaseWnd.h"
#include "control_ids/LeaseEntryWnd.h"
#include "control_ids/MaintenanceEntryWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "data/empire_records.h"
#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_ships.h"
#include "empire/ship_upkeep.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "objects/starship.h"
#include "ports/interface_color.h"
#include "ui/flow/scrap_prompts.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/empire/domestic_texts.h"
#include "ui/screens/game/galaxy_map_thumbnails.h"
#include "ui/screens/game/report_window_support.h"
#include "platform/safeguards.h"

CDomesticLeaseAndMaintWnd* g_pDomesticLeaseAndMaintWnd = nullptr;

namespace domesticlease {

constexpr const char kTable[] = "DomesticLeaseAndMaintWnd";
// Shared by both row types: lease rows take three formats from it, and ship rows take "BCPerWeek".
constexpr const char kEntryTable[] = "DomesticLeaseEntryWnd";

// The rows consume the pointer and activation messages addressed to them,
// so a click on a row's text never reaches the page.
LONG ListRowConsumeMouse(CCustomListBoxEntry& row, MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  switch (MWinKind(message)) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_LDOUBLECLICK:
    case MWIN_MSG_RCLICK:
    case MWIN_MSG_ACTIVATE:
      return 1;
    default:
      // The call names the base class so that it bypasses virtual dispatch. A plain row.OnMessage
      // would enter the derived override, which calls this function again, without end.
      return row.CCustomListBoxEntry::OnMessage(window, message, wparam, lparam);
  }
}

// Descending sort by a row value: a's value greater sorts first.
template <class Row, LONG (Row::*Value)() const>
int CompareRows(const CCustomListBoxEntry* a, const CCustomListBoxEntry* b) {
  const auto* left = dynamic_cast<const Row*>(a);
  const auto* right = dynamic_cast<const Row*>(b);
  // A row of another type, or a null one, counts as equal to its partner, so it never reaches the
  // value call.
  if (left == nullptr || right == nullptr) return 0;
  const LONG x = (left->*Value)(), y = (right->*Value)();
  // Compared instead of subtracted: the difference of two LONGs can overflow and flip the order.
  return x > y ? 1 : x < y ? -1 : 0;
}

}  // namespace domesticlease

// ---------------------------------------------------------------- rows

CDomesticLeaseEntry::CDomesticLeaseEntry(MWin* list, std::vector<EFDXObjectDef>* cache) : CCustomListBoxEntry(list) {
  SetName("DomesticLeaseEntry");
  LoadRowPackage(*this, "screens\\LeaseEntryWnd.dxpack", cache, "Lease_Entry_Container");
  SetColourARGB(GetInterfaceColor());
}

LONG CDomesticLeaseEntry::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  return domesticlease::ListRowConsumeMouse(*this, window, message, wparam, lparam);
}

// Copies the lease's place and terms into the row, because FindLease later needs all four to
// recognise it. The caller holds the game-state lock while the reference is read.
void CDomesticLeaseEntry::SetLease(const classLease& lease, LONG position) {
  m_position = position;
  m_payment = lease.m_PerTurnPayment;
  m_turns = lease.m_Turns;
  m_name = lease.m_Name;
  using domesticlease::kEntryTable;
  SetFieldText(GetFieldId(ids::LeaseEntryWnd::Lease_Entry_Title),
               domestic::FormatNumber(kEntryTable, "BCPerWeek", m_payment).c_str());
  // 64 bits: a long lease at a high rate passes 2^31.
  const LONGLONG payoff = static_cast<LONGLONG>(m_payment) * m_turns;
  // FormatNumber narrows to long, 32 bits on Windows, so the product is clamped first and an
  // oversized sum shows the limit instead of wrapping. A payment of 50 with 20 weeks left shows
  // 1000.
  SetFieldText(GetFieldId(ids::LeaseEntryWnd::Lease_Entry_Payoff_Title),
               domestic::FormatNumber(kEntryTable, "Payoff", std::clamp<LONGLONG>(payoff, LONG_MIN, LONG_MAX))
                   .c_str());
  SetFieldText(GetFieldId(ids::LeaseEntryWnd::Lease_Entry_Remaining_Title),
               domestic::FormatNumber(kEntryTable, "WeeksRemaining", m_turns).c_str());
  // The name is the one the purchase registered its picture under (a ship's
  // thumbnail); a name the cache does not hold is tried as a picture file.
  SetPictureFrameTexture(GetFieldId(ids::LeaseEntryWnd::Lease_Entry_Icon),
                         m_name.empty() ? nullptr : m_name.c_str(), nullptr, false, false);
}

// Counts along the empire's list to the remembered position, then checks payment, turns and name.
// The position alone is not enough: when an earlier lease ends, the later ones move up a place. A
// row filled with 10 turns left also finds nothing once its lease is down to 9, and a position
// past the end gives null.
classLease* CDomesticLeaseEntry::FindLease(classCivilization& civ) const {
  LONG position = 0;
  for (classLease* lease = civ.Leases().GetLeases().First(); lease != nullptr;
       lease = KXOwnedList<classLease>::Next(lease), ++position)
    if (position == m_position)
      return lease->m_PerTurnPayment == m_payment && lease->m_Turns == m_turns && lease->m_Name == m_name ? lease
                                                                                                          : nullptr;
  return nullptr;
}

CDomesticMaintenanceEntry::CDomesticMaintenanceEntry(MWin* list, std::vector<EFDXObjectDef>* cache)
    : CCustomListBoxEntry(list) {
  SetName("DomesticMaintenanceEntry");
  LoadRowPackage(*this, "screens\\MaintenanceEntryWnd.dxpack", cache, "Lease_Maintence_Entry");
  SetColourARGB(GetInterfaceColor());
  m_title = GetFieldWindow(GetFieldId(ids::EconomicLeaseWnd::Lease_Maintence_Title));
  m_cost = GetFieldWindow(GetFieldId(ids::MaintenanceEntryWnd::Lease_Maintence_Cost_Title));
  m_icon = GetFieldId(ids::MaintenanceEntryWnd::Lease_Maintence_Icon);
}

LONG CDomesticMaintenanceEntry::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  return domesticlease::ListRowConsumeMouse(*this, window, message, wparam, lparam);
}

// For a single row; it looks the cost format up itself, where a fill of many rows passes it in.
void CDomesticMaintenanceEntry::SetShip(classStarShip& ship, LONG upkeep) {
  SetShip(ship, upkeep, domestic::Text(domesticlease::kEntryTable, "BCPerWeek"));
}

// Gathers what the row would show, stops if that is already on display, and otherwise rewrites the
// texts and the picture. The caller holds the game-state lock, since the ship and the local empire
// are read here.
void CDomesticMaintenanceEntry::SetShip(classStarShip& ship, LONG upkeep, const char* costFormat) {
  // Set before the early return below, because sorting and Decommission read these two and not
  // m_shown.
  m_shipId = ship.GetIndex();
  m_upkeep = upkeep;
  const classCivilization* local = domestic::LocalCiv();
  Shown shown;
  shown.shipId = m_shipId;
  shown.name = ship.GetName();
  shown.upkeep = upkeep;
  shown.design = ship.GetDesign();
  if (local != nullptr) {
    shown.style = local->Ships().GetShipStyle();
    shown.moduleStyle = local->Banner().m_ModuleStyle;
    shown.player = local->m_PlayerID;
  }
  // m_filled keeps a new row from being skipped by a chance match with the default values. A
  // reused row whose ship went from 12 to 15 upkeep differs here and is written again.
  if (m_filled && shown == m_shown) return;
  m_shown = shown;
  m_filled = true;
  if (m_title != nullptr) m_title->SetText(shown.name.c_str());
  std::string cost;
  // The "%ld" is the fallback used when the table's format does not fit one signed integer.
  FormatTableText(cost, costFormat, "%ld", static_cast<long>(upkeep));
  if (m_cost != nullptr) m_cost->SetText(cost.c_str());
  // The texts are already updated at this point; only the picture needs an empire and a design.
  if (local == nullptr || ship.GetDesign() == nullptr) return;
  std::string thumbnail;
  EnsureShipThumbnail(ship.GetDesign(), local->Ships().GetShipStylePrefix(), local->Banner().m_ModuleStyle,
                      local->m_PlayerID, &thumbnail);
  if (!thumbnail.empty()) SetPictureFrame(m_icon, thumbnail.c_str());
}

// ---------------------------------------------------------------- the page

CDomesticLeaseAndMaintWnd::CDomesticLeaseAndMaintWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("DomesticLeaseAndMaintWnd");
}

CDomesticLeaseAndMaintWnd::~CDomesticLeaseAndMaintWnd() {
  // Cleared only while it still names this page, so that destroying an old page cannot wipe the
  // pointer to a newer one.
  if (g_pDomesticLeaseAndMaintWnd == this) g_pDomesticLeaseAndMaintWnd = nullptr;
}

void CDomesticLeaseAndMaintWnd::Create() {
  // Refresh calls Create each time, so the guard keeps the package from being loaded again over
  // the existing controls.
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, "screens\\EconomicLeaseWnd.dxpack", "Lease_Page_Back")) return;
  using domesticlease::kTable;
  m_leaseList = FieldAs<CustomListBox>(Field(ids::EconomicLeaseWnd::Lease_Lease_List_Back));
  m_maintenanceList = FieldAs<CustomListBox>(Field(ids::EconomicLeaseWnd::Lease_Maintence_List_Back));
  if (m_leaseList != nullptr) m_leaseList->listFlags |= CLF_RESELECT;
  // Ships may be picked several at a time, since Decommission gathers all selected rows. The lease
  // list has no CLF_MULTIPLE because PayOff works on one selected entry.
  if (m_maintenanceList != nullptr) m_maintenanceList->listFlags |= CLF_MULTIPLE | CLF_TOGGLE | CLF_RESELECT;
  SetFieldText(Field(ids::EconomicLeaseWnd::Lease_Lease_Title), domestic::Text(kTable, "LeaseTitle"));
  SetFieldText(Field(ids::EconomicLeaseWnd::Lease_Maintence_Title),
               domestic::Text(kTable, "MaintenanceTitle"));
  m_pay = Field(ids::EconomicLeaseWnd::Lease_Lease_Pay_Button);
  m_decommission = Field(ids::EconomicLeaseWnd::Lease_Maintence_Decomission_Button);
  SetFieldText(m_pay, domestic::Text(kTable, "LeaseBtn"));
  SetFieldText(m_decommission, domestic::Text(kTable, "MaintenanceBtn"));
}

void CDomesticLeaseAndMaintWnd::Refresh() {
  Create();
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Refresh();
}

void CDomesticLeaseAndMaintWnd::UpdateFields() {
  FillLeaseList();
  FillMaintenanceList();
}

int CDomesticLeaseAndMaintWnd::CompareLeaseRows(const CCustomListBoxEntry* a, const CCustomListBoxEntry* b) {
  return domesticlease::CompareRows<CDomesticLeaseEntry, &CDomesticLeaseEntry::GetPayment>(a, b);
}

int CDomesticLeaseAndMaintWnd::CompareMaintenanceRows(const CCustomListBoxEntry* a, const CCustomListBoxEntry* b) {
  return domesticlease::CompareRows<CDomesticMaintenanceEntry, &CDomesticMaintenanceEntry::GetUpkeep>(a, b);
}

// Rebuilds the lease rows from nothing, unlike the ship rows, which are reused. Without a local
// empire the list ends up empty and the total is 0.
void CDomesticLeaseAndMaintWnd::FillLeaseList() {
  if (m_leaseList == nullptr || g_pGalaxy == nullptr) return;
  m_leaseList->ClearEntries();
  LONGLONG total = 0;
  {
    GameStateGuard state;
    if (classCivilization* civ = domestic::LocalCiv()) {
      LONG position = 0;
      for (const classLease* lease = civ->Leases().GetLeases().First(); lease != nullptr;
           lease = KXOwnedList<classLease>::Next(lease), ++position) {
        // A skipped lease still advances the position, because the loop header counts it. Payments
        // of 30, 0 and 50 give rows with positions 0 and 2, which matches how FindLease counts.
        if (lease->m_PerTurnPayment <= 0) continue;
        auto* row = new CDomesticLeaseEntry(m_leaseList, &m_leaseRowCache);
        row->key = static_cast<DWORD>(position);
        row->SetLease(*lease, position);
        m_leaseList->AddEntry(row, 0, false);
        total += lease->m_PerTurnPayment;
      }
    }
  }
  // Summed in 64 bits and clamped once, so many large payments end at the LONG limit instead of
  // wrapping to a negative total.
  m_leaseTotal = static_cast<LONG>(std::clamp<LONGLONG>(total, LONG_MIN, LONG_MAX));
  m_leaseList->Relayout();
  // The lambda is true only when a pays more than b: 50 against 30 compares as 1, while equal
  // payments compare as 0 and give false, which keeps the ordering strict.
  m_leaseList->SortEntries([](const CCustomListBoxEntry* a, const CCustomListBoxEntry* b) { return CompareLeaseRows(a, b) > 0; },
                           true);
  m_leaseList->SelectFirstEntry();
  // Has to follow the selection above, because the button's state is read from the list's selected
  // rows. An empty list leaves the button disabled.
  UpdateButtons(m_leaseList);
  SetFieldText(Field(ids::EconomicLeaseWnd::Lease_Lease_Value),
               domestic::FormatNumber(domesticlease::kTable, "WeeklyTotal", m_leaseTotal).c_str());
}

// Rebuilds the list while reusing the row objects of ships that are still listed. It takes every
// row out without freeing it, adds a reused or new row for each ship that qualifies, and then
// frees the rows that were not taken back.
void CDomesticLeaseAndMaintWnd::FillMaintenanceList() {
  if (m_maintenanceList == nullptr || g_pGalaxy == nullptr) return;
  LONGLONG total = 0;
  {
    GameStateGuard state;
    // The list is cleared as a list made anew is, but the rows of ships
    // listed again are kept out of it (by the ship's index) and added back
    // in the walk's order: they format nothing their ship has not changed.
    // The rest are freed.
    const classCivilization* localCiv = domestic::LocalCiv();
    std::unordered_map<DWORD, CDomesticMaintenanceEntry*> kept;
    // Rows filled for another empire are not offered for reuse; kept then stays empty and all of
    // them are freed below.
    if (localCiv == m_maintenanceFrom)
      for (CCustomListBoxEntry* entry : m_maintenanceList->rows)
        if (auto* row = dynamic_cast<CDomesticMaintenanceEntry*>(entry)) kept.emplace(row->key, row);
    m_maintenanceFrom = localCiv;
    // Copied before the clear, since this is the only remaining record of the rows that may have
    // to be freed.
    std::vector<CCustomListBoxEntry*> rows(m_maintenanceList->rows.begin(), m_maintenanceList->rows.end());
    const DWORD owns = m_maintenanceList->ownsRows;
    // With ownership switched off, ClearEntries lets go of the rows without freeing them, so the
    // pointers in kept and rows stay valid. The old setting is restored straight after, before new
    // rows are added.
    m_maintenanceList->ownsRows = 0;
    m_maintenanceList->ClearEntries();
    m_maintenanceList->ownsRows = owns;
    const char* costFormat = domestic::Text(domesticlease::kEntryTable, "BCPerWeek");
    const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
    for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
         ship = static_cast<classStarShip*>(ship->GetNext())) {
      // Removed ships can still be met in this walk, so they are filtered out here along with
      // fleets and ships whose upkeep the local player does not pay.
      if (ship->IsRemoved() || ship->IsFleet() || !PaysShipUpkeep(*ship, local)) continue;
      const LONG upkeep = ship->GetUpkeep();
      if (upkeep <= 0) continue;
      CDomesticMaintenanceEntry* row = nullptr;
      const auto found = kept.find(static_cast<DWORD>(ship->GetIndex()));
      if (found != kept.end() && found->second != nullptr) {
        row = found->second;
        // Marks the row as taken, so one row object cannot be added to the list twice.
        found->second = nullptr;
      } else {
        row = new CDomesticMaintenanceEntry(m_maintenanceList, &m_shipRowCache);
        row->key = static_cast<DWORD>(ship->GetIndex());
      }
      row->SetShip(*ship, upkeep, costFormat);
      m_maintenanceList->AddEntry(row, 0, false);
      total += upkeep;
    }
    // Rows that went back through AddEntry have an owner list again; those still without one
    // belong to ships no longer listed.
    for (CCustomListBoxEntry* row : rows)
      if (row->ownerList == nullptr) MWin::DeleteWhenIdle(row);
  }
  m_upkeepTotal = static_cast<LONG>(std::clamp<LONGLONG>(total, LONG_MIN, LONG_MAX));
  m_maintenanceList->Relayout();
  m_maintenanceList->SortEntries(
      [](const CCustomListBoxEntry* a, const CCustomListBoxEntry* b) { return CompareMaintenanceRows(a, b) > 0; }, true);
  m_maintenanceList->SelectFirstEntry();
  UpdateButtons(m_maintenanceList);
  SetFieldText(Field(ids::EconomicLeaseWnd::Lease_Maintence_Value),
               domestic::FormatNumber(domesticlease::kTable, "WeeklyTotal", m_upkeepTotal).c_str());
}

// Enables the list's button when at least one row is selected. A list other than the lease list is
// taken to be the maintenance list, so pass only one of those two, or null, which does nothing.
void CDomesticLeaseAndMaintWnd::UpdateButtons(CustomListBox* list) {
  if (list == nullptr) return;
  bool selected = false;
  for (const CCustomListBoxEntry* row : list->rows)
    if (row->selected != 0) selected = true;
  // Either sign is enough: a row's own selected flag or the list's current entry.
  if (list->GetSelectedEntry() != nullptr) selected = true;
  const WORD button = list == m_leaseList ? m_pay : m_decommission;
  SetFieldDisabled(button, selected ? 0 : 1, 1);
}

// Works on the single selected lease. The row's copied terms must still match a lease of the
// empire, otherwise nothing is paid and the list is only refilled.
void CDomesticLeaseAndMaintWnd::PayOff() {
  const auto* row = m_leaseList != nullptr ? dynamic_cast<const CDomesticLeaseEntry*>(m_leaseList->GetSelectedEntry()) : nullptr;
  if (row == nullptr) return;
  {
    GameStateGuard state;
    classCivilization* civ = domestic::LocalCiv();
    classLease* lease = civ != nullptr ? row->FindLease(*civ) : nullptr;
    // The model refuses (and says so) when the treasury cannot cover it;
    // the record it hands back is the ended lease.
    if (lease != nullptr) {
      std::unique_ptr<classLease> ended = civ->Leases().PayOffLease(lease);
      // Only an actual pay-off changes the empire's payments, so a refused one skips the
      // recalculation. The ended lease is freed when this scope closes.
      if (ended != nullptr) civ->Leases().RecalcLeasePayments();
    }
  }
  // Runs even when no lease was paid, so a row that no longer matches the empire's list is
  // replaced. It takes the game-state guard itself, after the one above is released.
  FillLeaseList();
}

// Works in two steps: it collects the ids of the selected rows, then resolves them to ships under
// the lock. The scrapping is left to the prompts, and the list is not refilled here.
void CDomesticLeaseAndMaintWnd::Decommission() {
  if (m_maintenanceList == nullptr) return;
  std::vector<LONG> ids;
  for (const CCustomListBoxEntry* entry : m_maintenanceList->rows)
    if (const auto* row = dynamic_cast<const CDomesticMaintenanceEntry*>(entry); row != nullptr && row->selected != 0)
      ids.push_back(row->ShipId());
  std::vector<classStarShip*> ships;
  {
    GameStateGuard state;
    for (const LONG id : ids) {
      classStarShip* ship = g_pGalaxy->Objects().FindShipById(id);
      // An id may no longer name a usable ship by now. Ships about to attack are left out too,
      // while the rest of the selection goes on.
      if (ship == nullptr || ship->IsRemoved() || ship->IsAboutToAttack()) continue;
      ships.push_back(ship);
    }
    // Chosen by the ships that remain, not by the rows selected: three rows with two ships gone
    // ask the single-ship question, and none left asks nothing.
    if (ships.size() == 1)
      PromptDeleteShip(ships.front());
    else if (ships.size() > 1)
      PromptDeleteShips(ships);
  }
}

void CDomesticLeaseAndMaintWnd::OnButton(WORD controlId) {
  // Decommission uses g_pGalaxy without a test of its own and relies on this one.
  if (g_pGalaxy == nullptr) return;
  if (controlId == m_pay)
    PayOff();
  else if (controlId == m_decommission)
    Decommission();
}

// The high part of the message gives its kind and the low 16 bits the control or row id. Kinds not
// handled here go to the base class.
LONG CDomesticLeaseAndMaintWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_ACTIVATE:
      OnButton(field);
      return 1;
    case 0x8301:
      return 1;
    case MWIN_MSG_ROW_DOUBLECLICK:
      // Both lists report to this page with only a row id, so the list is found by asking each one
      // whether it holds that row.
      if (m_leaseList != nullptr && m_leaseList->FindRowById(field) != nullptr) {
        // The double-clicked lease is the one paid.
        m_leaseList->SelectEntry(dynamic_cast<CCustomListBoxEntry*>(m_leaseList->FindRowById(field)), false);
        OnButton(m_pay);
      } else if (m_maintenanceList != nullptr && m_maintenanceList->FindRowById(field) != nullptr) {
        // Here the clicked row is not selected first: Decommission goes by the rows' selected
        // flags, so several ships may reach the prompt.
        OnButton(m_decommission);
      }
      return 1;
    case MWIN_MSG_LIST_SELECT:
      if (m_leaseList != nullptr && m_leaseList->FindRowById(field) != nullptr) UpdateButtons(m_leaseList);
      if (m_maintenanceList != nullptr && m_maintenanceList->FindRowById(field) != nullptr)
        UpdateButtons(m_maintenanceList);
      return 1;
    default:
      break;
  }
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}
