/*
 * Lets the player move technologies between an available and a chosen list under a points budget,
 * and writes the result into the custom race. No separate record of the choice is kept: a
 * technology is chosen exactly when its row is in the selected list, and points, requirements and
 * the commit are worked out from that list. Clicks arrive in OnMessage, go through AddWithinBudget
 * or RemoveTechnology, and end in CommitToRace, which acts only while m_modified is set.
 * UpdateFields runs the other way, from race to lists. Both lists show rows owned by m_rows, so
 * the lists must exist before rows are made and must let go of them before they are freed.
 */
#include "ui/screens/shell/custom_tech_wnd.h"

#include <algorithm>
#include <string>

#include "control_ids/CustomTechWnd.h"
#include "core/safe_format.h"
#include "core/text_helpers.h"
#include "data/tech.h"
#include "empire/civilization_research.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/game_setup.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/game/headline_wnd.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/research/research_wnd.h"
#include "ui/screens/research/tech_category_colours.h"
#include "ui/screens/shell/custom_race_pages.h"
#include "ui/screens/shell/custom_race_wnd.h"
#include "platform/safeguards.h"

CSetupTechnologiesWnd* g_pSetupTechnologiesWnd = nullptr;

namespace {

constexpr const char* kTechTable = "SetupTechnologiesWnd";
constexpr const char* kTechRowPackage = "screens\\CustomTechItemEntry.dxpack";
constexpr int kMovieFramesPerSecond = 30;

const char* TechPageText(const char* entry) { return ReportText(kTechTable, entry); }

// Null without a galaxy, so callers test the result before use. CustomTechCount gives 0 in the
// same case, which keeps the loops over technologies from running.
const classTech* Tech(LONG index) {
  return g_pGalaxy != nullptr ? g_pGalaxy->Techs().GetTech(index) : nullptr;
}

LONG CustomTechCount() { return g_pGalaxy != nullptr ? g_pGalaxy->Techs().GetTechCount() : 0; }

}  // namespace

CSetupTechnologiesWnd::CSetupTechnologiesWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("SetupTechnologiesWnd");
  // Registered in the constructor, ahead of Init, because the screen package loaded there holds
  // the movie control that ShowTechnology plays in.
  RegisterMovieControlType(*controlGroup);
  registration.Register(this, g_pSetupTechnologiesWnd);
}

CSetupTechnologiesWnd::~CSetupTechnologiesWnd() {
  // The lists are dealt with before m_rows frees the rows; the other order would leave them
  // holding pointers to destroyed rows.
  ReleaseRowsOfList(m_selected, m_selectedSerial);
  ReleaseRowsOfList(m_available, m_availableSerial);
  m_rows.clear();
}

WORD CSetupTechnologiesWnd::Field(const char* objId) const { return ReportField(*this, objId); }

void CSetupTechnologiesWnd::Create() {
  if (!CreateOnce(m_created)) return;
  Init();
}

void CSetupTechnologiesWnd::Init() {
  LoadScreenPackage(*this, "screens\\CustomTechWnd.dxpack");
  FitReportToBack(*this, Field(ids::CustomTechWnd::CustomTech_Tab_Back));
  SetColourARGB(GetDefaultInterfaceColor(nullptr, nullptr, nullptr));
  m_selected = FieldAs<CustomListBox>(Field(ids::CustomTechWnd::CustomTech_Selected_List_Back));
  m_available = FieldAs<CustomListBox>(Field(ids::CustomTechWnd::CustomTech_Avalible_List_Back));
  // m_rows owns each row through a unique_ptr. A list that also owned its rows would delete them a
  // second time, and FillAvailable clears the available list on every refill.
  for (CustomListBox* list : {m_selected, m_available})
    if (list != nullptr) list->ownsRows = 0;
  if (m_selected != nullptr) m_selectedSerial = m_selected->Serial();
  if (m_available != nullptr) m_availableSerial = m_available->Serial();
  SetFieldText(Field(ids::CustomTechWnd::CustomTech_Tab_Title), TechPageText("Title"));
  SetFieldText(Field(ids::CustomTechWnd::CustomTech_Points_Title), TechPageText("PointDisplayTitle"));
  SetFieldText(Field(ids::CustomTechWnd::CustomTech_Add_Button), TechPageText("AddTechnology"));
  SetFieldText(Field(ids::CustomTechWnd::CustomTech_Remove_Button), TechPageText("RemoveTechnology"));
  SetFieldText(Field(ids::CustomTechWnd::CustomTech_Details_Button), TechPageText("Details"));
  // Nothing behind Details yet: it stays disabled.
  SetFieldDisabled(Field(ids::CustomTechWnd::CustomTech_Details_Button), 1, 1);
  // The category colours (and their preferences section) are ready before
  // the first row asks.
  TechCategoryColour("Weapons");
  // The clamp to 0 comes before the cast, since a negative count would turn into a huge size_t.
  m_rows.resize(static_cast<size_t>(std::max<LONG>(CustomTechCount(), 0)));
  FillAvailable();
  UpdateTechPoints();
}

// Returns the one row of a technology, making it on first use when create is set; later calls
// return the same row unchanged. Null for a negative index, an index past the data, or a row not
// yet made when create is false.
CResearchTechItemEntry* CSetupTechnologiesWnd::GetTechnologyRow(LONG index, bool create) {
  if (index < 0) return nullptr;
  // The data may have grown since the table was made.
  if (static_cast<size_t>(index) >= m_rows.size()) {
    if (!create || index >= CustomTechCount()) return nullptr;
    // Growing the table moves only the unique_ptrs, not the rows, so the row pointers the lists
    // hold stay valid.
    m_rows.resize(static_cast<size_t>(CustomTechCount()));
  }
  auto& row = m_rows[static_cast<size_t>(index)];
  if (row == nullptr && create) {
    const classTech* tech = Tech(index);
    if (tech == nullptr || m_available == nullptr) return nullptr;
    row = std::make_unique<CResearchTechItemEntry>(m_available, &m_rowTemplate, kTechRowPackage);
    row->SetTech(*tech);
    row->SetTitle(tech->m_DisplayName);
    // The key is the technology index; IsChosen, Chosen and the message handlers all find their
    // way back from row to technology through it.
    row->key = static_cast<DWORD>(index);
    row->SetImageState(1);
  }
  return row.get();
}

bool CSetupTechnologiesWnd::IsChosen(LONG index) const {
  return index >= 0 && m_selected != nullptr &&
         m_selected->FindEntryByKey(static_cast<DWORD>(index)) != nullptr;
}

bool CSetupTechnologiesWnd::IsAvailable(LONG index) const {
  return index >= 0 && m_available != nullptr &&
         m_available->FindEntryByKey(static_cast<DWORD>(index)) != nullptr;
}

// Returns a copy, which lets RemoveTechnology take rows out of the selected list while it loops
// over the result.
std::vector<LONG> CSetupTechnologiesWnd::Chosen() const {
  std::vector<LONG> chosen;
  if (m_selected != nullptr)
    for (const CCustomListBoxEntry* row : m_selected->rows) chosen.push_back(static_cast<LONG>(row->key));
  return chosen;
}

void CSetupTechnologiesWnd::FillAvailable() {
  if (m_available == nullptr) return;
  m_available->ClearEntries();
  const LONG count = CustomTechCount();
  // Index 0 is never offered; UpdateFields starts at 1 as well.
  for (LONG i = 1; i < count; ++i) {
    const classTech* tech = Tech(i);
    // The cost is held against the whole budget, not the points left. A technology too dear for
    // the remainder therefore stays listed, and AddWithinBudget refuses it when picked.
    if (IsChosen(i) || tech == nullptr || tech->m_Cost > static_cast<DWORD>(CUSTOM_TECH_POINTS)) continue;
    bool ready = true;
    for (LONG required : tech->m_Requirements) {
      // A -1 ends the requirement list. With requirements 3, 5, -1 and only 3 chosen, ready turns
      // false at 5 and the technology is left out.
      if (required == -1) break;
      ready = ready && IsChosen(required);
    }
    if (!ready) continue;
    if (CResearchTechItemEntry* row = GetTechnologyRow(i, true)) m_available->AddEntry(row, 0, false);
  }
  m_available->Relayout();
}

// Sums the chosen costs afresh instead of adjusting the old total, so it stays right when a
// removal takes several technologies at once. Must run after each change to the selected list,
// because AddWithinBudget relies on m_spent.
void CSetupTechnologiesWnd::UpdateTechPoints() {
  m_spent = 0;
  for (LONG index : Chosen())
    if (const classTech* tech = Tech(index)) m_spent += static_cast<LONG>(tech->m_Cost);
  g_iTechPointsLeft = CUSTOM_TECH_POINTS - m_spent;
  g_iTechPointsSpent = m_spent;
  RefreshTechTab();
  std::string left;
  FormatString(left, "%d", static_cast<int>(CUSTOM_TECH_POINTS - m_spent));
  SetFieldText(Field(ids::CustomTechWnd::CustomTech_Points_Value), left.c_str());
}

// Checks neither budget nor requirements. UpdateFields depends on that: it adds in index order,
// where a technology may come before one it requires. Player choices go through AddWithinBudget
// instead.
void CSetupTechnologiesWnd::AddTechnology(LONG index) {
  CResearchTechItemEntry* row = GetTechnologyRow(index, true);
  if (row == nullptr || m_selected == nullptr || m_available == nullptr) return;
  m_selected->SetHighlightedEntry(nullptr);
  m_available->SetHighlightedEntry(nullptr);
  // The list takes the selection flag off a row it is given but not the
  // selected picture the click left on it.
  m_available->DeselectEntry(row);
  m_available->RemoveEntry(row);
  // The test keeps a technology that is already chosen from getting a second entry, which would
  // count its cost twice.
  if (!IsChosen(index)) m_selected->AddEntry(row, 0, false);
  m_available->Relayout();
  m_selected->Relayout();
  UpdateTechPoints();
  // Refilled last, so that technologies whose final missing requirement was this one now appear.
  FillAvailable();
}

void CSetupTechnologiesWnd::RemoveTechnology(LONG index) {
  if (!IsChosen(index)) return;
  m_selected->SetHighlightedEntry(nullptr);
  m_available->SetHighlightedEntry(nullptr);
  m_selected->ClearSelection();
  m_selected->RemoveEntryByKey(static_cast<DWORD>(index));
  // What needs the removed technology, however far down, goes with it.
  for (LONG other : Chosen()) {
    const classTech* tech = Tech(other);
    // Tested against the technology data, not the list, so the order of removal does not matter:
    // if C needs B and B needs A, removing A drops C even after B has gone.
    if (tech != nullptr && tech->RequiresTech(index, true))
      m_selected->RemoveEntryByKey(static_cast<DWORD>(other));
  }
  m_selected->Relayout();
  FillAvailable();
  UpdateTechPoints();
}

LONG CSetupTechnologiesWnd::GetSelectedTechnology() const {
  for (const CustomListBox* list : {m_available, m_selected})
    if (list != nullptr)
      if (const CCustomListBoxEntry* row = list->GetSelectedEntry()) return static_cast<LONG>(row->key);
  return -1;
}

void CSetupTechnologiesWnd::ShowTechnology(LONG index) {
  const classTech* tech = Tech(index);
  if (tech == nullptr) return;
  std::string text;
  FormatTableText(text, TechPageText("Cost"), "%lu", static_cast<unsigned long>(tech->m_Cost));
  text += "\n\n";
  text += tech->m_Description;
  std::string uncovers;
  tech->ListRequiredBy(uncovers);
  // The heading is added only when some technology requires this one.
  if (!uncovers.empty()) {
    text += "\n\n";
    text += TechPageText("Uncovers");
    text += "\n";
    text += uncovers;
  }
  SetFieldText(Field(ids::CustomTechWnd::CustomTech_Name_Title), tech->m_DisplayName.c_str());
  SetFieldFormattedText(Field(ids::CustomTechWnd::CustomTech_Discription_FText), text.c_str());
  MWin* movie = GetFieldWindow(Field(ids::CustomTechWnd::CustomTech_Current_Bink));
  // Without the movie control nothing can play.
  if (movie == nullptr) return;
  CloseMovieIn(movie);
  std::string path;
  FormatString(path, "Movies/Techs/%s.bik", tech->m_Model.c_str());
  OpenMovieIn(movie, path.c_str(), kMovieFramesPerSecond, 1, 1);
}

void CSetupTechnologiesWnd::CommitToRace() {
  classCivilization* race = g_pCustomRaceCiv;
  // Without a race the flag stays set, so the change is still pending for a later commit.
  if (!m_modified || race == nullptr) return;
  // Cleared first so that technologies taken off the list do not stay researched in the race.
  race->Research().ClearResearch();
  for (LONG index : Chosen())
    if (Tech(index) != nullptr) race->Research().MarkTechResearched(index);
  m_modified = false;
}

// Makes the lists match the race again; a choice not yet committed is dropped from them. A
// technology counts as chosen only when its full cost is covered: at cost 100, 60 points do not
// select it.
void CSetupTechnologiesWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  if (!m_created) return;
  m_spent = 0;
  if (m_selected != nullptr) m_selected->ClearEntries();
  FillAvailable();
  UpdateTechPoints();
  const classCivilization* race = g_pCustomRaceCiv;
  if (race == nullptr) return;
  const LONG count = CustomTechCount();
  for (LONG i = 1; i < count; ++i) {
    const classTech* tech = Tech(i);
    // Read unsigned: the researched mark (-1) always covers the cost.
    if (tech != nullptr && static_cast<DWORD>(race->Research().GetTechPoints(i)) >= tech->m_Cost)
      AddTechnology(i);
  }
}

bool CSetupTechnologiesWnd::AddWithinBudget(LONG index) {
  const classTech* tech = Tech(index);
  if (tech == nullptr) return false;
  // Spending exactly the rest is allowed: with a budget of 10 and 7 spent, a cost of 3 passes and
  // 4 brings up the message.
  if (CUSTOM_TECH_POINTS < m_spent + static_cast<LONG>(tech->m_Cost)) {
    UIShowCannotAffordTechnology();
    return false;
  }
  AddTechnology(index);
  return true;
}

CCustomListBoxEntry* CSetupTechnologiesWnd::RowOfMessage(WORD control, LPARAM lparam) const {
  if (lparam != 0) return reinterpret_cast<CCustomListBoxEntry*>(lparam);
  // A row's double click names the row by its window id.
  for (CustomListBox* list : {m_selected, m_available})
    if (list != nullptr)
      if (auto* row = dynamic_cast<CCustomListBoxEntry*>(list->FindRowById(control))) return row;
  return nullptr;
}

void CSetupTechnologiesWnd::OnRowDoubleClick(CCustomListBoxEntry* row) {
  m_modified = true;
  const LONG index = row->key == 0xFFFFFFFF ? -1 : static_cast<LONG>(row->key);
  if (index != -1) ShowTechnology(index);
  // The list that holds the row decides the direction: a chosen row is removed, an available one
  // is bought.
  if (row->ownerList != nullptr && row->ownerList == m_selected) {
    RemoveTechnology(index);
  } else if (row->ownerList != nullptr && row->ownerList == m_available) {
    AddWithinBudget(index);
  } else {
    return;
  }
  // Reached even when the purchase was refused; the race is then rewritten with the same choice.
  // The Add button commits only after a successful add.
  CommitToRace();
}

LONG CSetupTechnologiesWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  // The low 16 bits of the message carry the control's id, the rest its kind.
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_ACTIVATE:
      // The test against 0 keeps a message with no control id from matching a button whose field
      // id is 0.
      if (control == Field(ids::CustomTechWnd::CustomTech_Add_Button) && control != 0) {
        m_modified = true;
        if (AddWithinBudget(GetSelectedTechnology())) CommitToRace();
      } else if (control == Field(ids::CustomTechWnd::CustomTech_Remove_Button) && control != 0) {
        m_modified = true;
        RemoveTechnology(GetSelectedTechnology());
        CommitToRace();
      }
      return 1;
    case MWIN_MSG_ROW_DOUBLECLICK: {
      CCustomListBoxEntry* row = RowOfMessage(control, lparam);
      if (row == nullptr) return 0;
      OnRowDoubleClick(row);
      return 1;
    }
    case MWIN_MSG_LIST_SELECT: {
      auto* row = reinterpret_cast<CCustomListBoxEntry*>(lparam);
      if (row == nullptr) return 0;
      // Clears the highlight in the list that was not clicked, so the two lists do not both show
      // one.
      for (CustomListBox* list : {m_selected, m_available})
        if (list != nullptr && list != row->ownerList) list->SetHighlightedEntry(nullptr);
      if (row->key != 0xFFFFFFFF) ShowTechnology(static_cast<LONG>(row->key));
      return 1;
    }
    case 0x8004:
    case 0x8006:
    case 0x800A:
    case 0x0400:
    case 0x0401:
      return 1;
    default:
      return 0;
  }
}
