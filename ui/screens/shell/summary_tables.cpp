/*
 * Builds the summary's five table pages from one window class, told apart by m_kind. UpdateFields
 * clears the list, writes the column titles for the kind and adds one row per major empire.
 * SummaryTableCells turns an empire's statistics into five finished texts, and
 * CSummaryTableEntryWnd only shows them in the empire's colour. Titles and cells are tied by kind
 * and column number alone, so a change to one needs the same change in the other.
 */
#include "ui/screens/shell/summary_tables.h"

#include "control_ids/SummaryTableEntryWnd.h"
#include "control_ids/SummaryTableWnd.h"
#include "core/text_helpers.h"
#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_victory.h"
#include "objects/object_types.h"
#include "objects/planet.h"
#include "ui/framework/mwin.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/shell/save_game_wnd.h"
#include "ui/screens/shell/summary_pages.h"
#include "platform/safeguards.h"

// Five pointers to one class, one for each table; the destructor has to know them all.
CSummaryTableWnd* g_pSummaryScoresWnd = nullptr;
CSummaryTableWnd* g_pSummaryTechnologyWnd = nullptr;
CSummaryTableWnd* g_pSummaryMilitaryWnd = nullptr;
CSummaryTableWnd* g_pSummaryEconomyWnd = nullptr;
CSummaryTableWnd* g_pSummarySocietyWnd = nullptr;

namespace {

constexpr const char* kTablePackage = "screens\\SummaryTableWnd.dxpack";
constexpr const char* kTableRowPackage = "screens\\SummaryTableEntryWnd.dxpack";
constexpr const char* kTableTable = "SummaryTableWnd";
// The soldiers statistic counts millions; from this many on it is shown
// in billions.
constexpr LONG kSoldiersPerBillion = 1000;

// The row is the kind and the column is the cell index in SummaryTableCells: row 2, column 3 is
// "SoldiersKilled", and case 2 fills cells[3] with the soldiers text. The last column of kinds 1
// to 4 is that field's score, which also stands in one of the first four columns of kind 0.
const std::array<const char*, kSummaryTableColumns> kTableTitles[kSummaryTableKinds] = {
    {"SocietyScore", "TechScore", "EconomyScore", "MilitaryScore", "OverallScore"},
    {"TechsResearched", "TechsStolen", "MostTimeIntensive", "MostProductive", "TechScore"},
    {"EnemyShipsDestroyed", "PersonalShipsDestroyed", "MostPowerfulShip", "SoldiersKilled", "MilitaryScore"},
    {"AvgMonthlyIncome", "MostProfitable", "CashLost", "AvgTaxRate", "EconomyScore"},
    {"MostPopulous", "HappiestPlanet", "AvgApproval", "MostInfluentialPlanet", "SocietyScore"}};

const char* SummaryUnits(const char* entry) { return ShellScreenText("Units", entry); }

// The unit is an entry of the "Units" table, not the text itself: 12 with "Ships" gives "12 " and
// whatever text that entry holds.
std::string SummaryAmount(DWORD value, const char* unit) {
  std::string text;
  FormatString(text, "%lu %s", static_cast<unsigned long>(value), SummaryUnits(unit));
  return text;
}

// The word is one of the SCORE_ constants, used directly as an index into m_Scores.
std::string SummaryScoreCell(const classCivilization& civ, int word) {
  return SummaryAmount(static_cast<DWORD>(civ.Statistics().m_Scores[word]), "pts");
}

// A record planet by its index: its name while the index names a planet of
// the galaxy's table, else "NotApplicable".
std::string SummaryPlanetCell(const classGalaxy& galaxy, LONG index) {
  // The index is checked before the table is read, so a record that names no planet, such as -1,
  // ends as "NotApplicable".
  classPlanet* planet = index >= 0 && index < MAX_PLANETS ? galaxy.Objects().GetPlanet(index) : nullptr;
  if (planet == nullptr) return ShellScreenText(kTableTable, "NotApplicable");
  const char* name = planet->GetName();
  // A std::string can't be built from a null pointer, so a planet without a name gives an empty
  // cell.
  return name != nullptr ? name : "";
}

std::string SummarySoldiersCell(LONG millions) {
  std::string amount;
  // 999 is still shown in millions and 1000 becomes 1 billion. The division drops the rest, so
  // 2500 is shown as 2 billion.
  if (millions < kSoldiersPerBillion)
    FormatString(amount, "%lu %s", static_cast<unsigned long>(static_cast<DWORD>(millions)),
                 ShellScreenText("Common", "Million"));
  else
    FormatString(amount, "%lu %s",
                 static_cast<unsigned long>(static_cast<DWORD>(millions / kSoldiersPerBillion)),
                 ShellScreenText("Common", "Billion"));
  std::string cell;
  FormatString(cell, "%s %s", amount.c_str(), SummaryUnits("Soldiers"));
  return cell;
}

}  // namespace

const std::array<const char*, kSummaryTableColumns>& SummaryTableTitleEntries(int kind) {
  // A kind out of range falls back to row 0, just as the default case of SummaryTableCells does,
  // so the titles still match the cells.
  return kTableTitles[kind >= 0 && kind < kSummaryTableKinds ? kind : 0];
}

// Gives the game-over code used for the overall score. It doesn't depend on the row's slot, so all
// the rows of a table are scored with the same code.
LONG SummaryTableScoreCode(const classGalaxy& galaxy) {
  LONG code = galaxy.Victory().GetGameOverCode();
  const LONG winner = galaxy.Victory().m_lWinnerSlot;
  // Where the winner isn't the local empire, the two codes below are replaced by conquest and
  // technology, and other codes pass unchanged. This holds for a negative winner too; with winner
  // 2 and local slot 0, GAME_OVER_ELIMINATED becomes GAME_OVER_CONQUEST.
  if (winner < 0 || static_cast<ULONG>(winner) != g_ulLocalPlayerID) {
    if (code == classGalaxy::GAME_OVER_ELIMINATED)
      code = classGalaxy::GAME_OVER_CONQUEST;
    else if (code == classGalaxy::GAME_OVER_AI_TECHNOLOGY)
      code = classGalaxy::GAME_OVER_TECHNOLOGY;
  }
  return code;
}

SummaryRowTexts SummaryTableCells(const classGalaxy& galaxy, int kind, ULONG slot) {
  SummaryRowTexts cells;
  const classCivilization* found = galaxy.GetCivilization(slot);
  // An empty slot returns the cells unfilled; UpdateFields skips such slots before it asks.
  if (found == nullptr) return cells;
  const classCivilization& civ = *found;
  std::string text;
  switch (kind) {
    // Shares the body of case 0, so an unknown kind shows the overall scores.
    default:
    case 0:
      cells[0] = SummaryScoreCell(civ, classCivilization::SCORE_SOCIETY);
      cells[1] = SummaryScoreCell(civ, classCivilization::SCORE_TECHNOLOGY);
      cells[2] = SummaryScoreCell(civ, classCivilization::SCORE_ECONOMY);
      cells[3] = SummaryScoreCell(civ, classCivilization::SCORE_MILITARY);
      // The overall score isn't read from m_Scores like the four before it, but asked of the
      // ratings for this slot and the adjusted code.
      cells[4] = SummaryAmount(
          static_cast<DWORD>(galaxy.Ratings().GetScore(slot, SummaryTableScoreCode(galaxy))), "pts");
      break;
    case 1:
      cells[0] =
          SummaryAmount(static_cast<DWORD>(static_cast<LONG>(civ.Research().m_TechsResearchedStat)), "Techs");
      cells[1] =
          SummaryAmount(static_cast<DWORD>(static_cast<LONG>(civ.Statistics().m_TechsStolenStat)), "Techs");
      cells[2] = civ.Statistics().m_LongestResearchName;
      // The statistics hold a planet index here, not a name, so the cell shows the name the planet
      // has now.
      cells[3] = SummaryPlanetCell(galaxy, civ.Statistics().m_MostProductivePlanet);
      cells[4] = SummaryScoreCell(civ, classCivilization::SCORE_TECHNOLOGY);
      break;
    case 2:
      cells[0] = SummaryAmount(static_cast<DWORD>(civ.Statistics().m_EnemyShipsDestroyed), "Ships");
      cells[1] = SummaryAmount(static_cast<DWORD>(civ.Statistics().m_OwnShipsLost), "Ships");
      cells[2] = civ.Statistics().GetStrongestShipName();
      cells[3] = SummarySoldiersCell(civ.Statistics().m_SoldiersKilled);
      cells[4] = SummaryScoreCell(civ, classCivilization::SCORE_MILITARY);
      break;
    case 3:
      // Formatted as a signed number instead of through SummaryAmount, so a negative average
      // income keeps its minus sign.
      FormatString(cells[0], "%d %s", static_cast<int>(civ.Treasury().m_AvgNetIncome),
                   SummaryUnits("bcmonth"));
      // The most profitable month of the game and its year.
      FormatString(cells[1], "%s %d", civ.Treasury().m_BestNetIncomeMonth.c_str(),
                   static_cast<int>(civ.Treasury().m_BestNetIncomeYear));
      // What the empire committed to leases is the money it lost.
      cells[2] = SummaryAmount(static_cast<DWORD>(civ.Leases().m_LeaseCommitted), "Money");
      // The doubled percent sign prints one: a rate of 35 gives "35%".
      FormatString(cells[3], "%d%%", static_cast<int>(civ.Treasury().m_AvgTaxRate));
      cells[4] = SummaryScoreCell(civ, classCivilization::SCORE_ECONOMY);
      break;
    case 4:
      cells[0] = SummaryPlanetCell(galaxy, civ.Statistics().m_MostPopulousPlanet);
      cells[1] = SummaryPlanetCell(galaxy, civ.Statistics().m_HappiestPlanet);
      FormatString(cells[2], "%d%% %s", static_cast<int>(civ.Statistics().m_AvgApproval),
                   ShellScreenText(kTableTable, "Approval"));
      cells[3] = SummaryPlanetCell(galaxy, civ.Statistics().m_TopInfluencePlanet);
      cells[4] = SummaryScoreCell(civ, classCivilization::SCORE_SOCIETY);
      break;
  }
  return cells;
}

// ---- Rows

CSummaryTableEntryWnd::CSummaryTableEntryWnd(MWin* list, std::vector<EFDXObjectDef>* cache)
    : CCustomListBoxEntry(list) {
  SetName("SummaryTableEntryWnd");
  // The result is kept for Loaded(), which the page checks before it fills or adds the row. The
  // cache belongs to the page and is handed to each of its rows.
  m_loaded = LoadRowPackage(*this, kTableRowPackage, cache, "Summary_Entry_Back");
}

CSummaryTableEntryWnd::~CSummaryTableEntryWnd() = default;

void CSummaryTableEntryWnd::SetRow(const char* logo, const SummaryRowTexts& cells, D3DCOLOR colour) {
  // The row keeps its own copy, and the fields below are filled from that copy.
  m_cells = cells;
  // An empty logo name is treated like a missing one, as the page passes the banner's string
  // unchecked.
  SetPictureFrame(GetFieldId(ids::SummaryTableEntryWnd::Summary_Entry_Collum_Logo),
                  logo != nullptr && *logo != '\0' ? logo : nullptr);
  for (int column = 0; column < kSummaryTableColumns; ++column) {
    std::string objId;
    // Gives the ids ending in 0 to 4, one for each cell. The spelling "Collum" is part of the id
    // that is looked up, so it can't be changed here alone.
    FormatString(objId, "Summary_Entry_Collum_Title_%d", column);
    const WORD field = GetFieldId(objId.c_str());
    SetFieldText(field, m_cells[static_cast<size_t>(column)].c_str());
    SetFieldTextColour(field, colour);
  }
  SetColourARGB(colour);
}

// ---- The table page

CSummaryTableWnd::CSummaryTableWnd(MWin* parent) : classEditFieldWin(parent) { SetName("SummaryTableWnd"); }

CSummaryTableWnd::~CSummaryTableWnd() {
  // Any of the five may name this page, so each is compared and only a match is cleared; the other
  // pages stay reachable.
  for (CSummaryTableWnd** global : {&g_pSummaryScoresWnd, &g_pSummaryTechnologyWnd, &g_pSummaryMilitaryWnd,
                                    &g_pSummaryEconomyWnd, &g_pSummarySocietyWnd})
    if (*global == this) *global = nullptr;
}

void CSummaryTableWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, kTablePackage)) return;
  SummaryPageFitTo(*this, "Summary_Table_Container");
  // May be null, which Rows and UpdateFields both check before they use the list.
  m_list = FieldAs<CustomListBox>(Field(ids::SummaryTableWnd::Summary_Table_Listbox));
}

void CSummaryTableWnd::Refresh() {
  Create();
  SetColourARGB(SummaryPageColour());
  classEditFieldWin::Refresh();
}

std::vector<CSummaryTableEntryWnd*> CSummaryTableWnd::Rows() const {
  std::vector<CSummaryTableEntryWnd*> rows;
  if (m_list == nullptr) return rows;
  m_list->ForEachDisplayed([&](CCustomListBoxEntry* entry) {
    // The cast holds because UpdateFields adds only rows of this class to the list; another kind
    // of entry would break it. Returning true keeps the walk going to the last row.
    rows.push_back(static_cast<CSummaryTableEntryWnd*>(entry));
    return true;
  });
  return rows;
}

void CSummaryTableWnd::UpdateFields() {
  Create();
  classEditFieldWin::UpdateFields();
  if (m_list == nullptr) return;
  // Emptied before the galaxy is checked, so without a galaxy the page shows its titles over an
  // empty list and no rows of an earlier game. Pointers taken from Rows shouldn't be kept past
  // this call.
  m_list->ClearEntries();
  const auto& titles = SummaryTableTitleEntries(m_kind);
  for (int column = 0; column < kSummaryTableColumns; ++column) {
    std::string objId;
    FormatString(objId, "Summary_Table_Collum_Title_%d", column);
    SetFieldText(Field(objId.c_str()), ShellScreenText(kTableTable, titles[static_cast<size_t>(column)]));
  }
  if (g_pGalaxy == nullptr) return;
  const classGalaxy& galaxy = *g_pGalaxy;
  // Slot order, unsorted: the minor races and special powers above the
  // major slots never appear.
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    const classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr) continue;
    auto* row = new CSummaryTableEntryWnd(m_list, &m_rowCache);
    // A row that failed to load isn't in the list yet, so it is deleted here and its empire is
    // left out; the other empires still get their rows.
    if (!row->Loaded()) {
      delete row;
      continue;
    }
    row->SetRow(civ->Banner().m_Logo.c_str(), SummaryTableCells(galaxy, m_kind, static_cast<ULONG>(slot)),
                civ->Banner().m_RaceColor);
    // Added last, when the logo, the texts and the colour are already in place.
    m_list->AddEntry(row, 0, true);
  }
}

LONG CSummaryTableWnd::OnMessage(MWin*, DWORD message, WPARAM, LPARAM) { return SummaryPageMessage(message); }
