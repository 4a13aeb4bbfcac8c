/*
 * Fills the high-score screen from saved game records. Each Show empties the table and has
 * BuildTable read the files again: the readers leave their records with the galaxy's data loader,
 * and BuildTable moves them into m_entries. Rows in m_list then borrow raw pointers to the records
 * that have a score, so the rows must be cleared before m_entries is. Ranks are written once the
 * list is sorted. A selected row comes back to OnMessage as a list message, which copies its
 * record into the detail fields.
 */
#include "ui/screens/shell/high_scores_wnd.h"

#include <string>

#include "control_ids/HighScoresEntryWnd.h"
#include "control_ids/HighScoresWnd.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "data/high_score.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_end_game_record.h"
#include "platform/files.h"
#include "shell/shell_folders.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/shell/save_game_wnd.h"
#include "ui/screens/shell/title_wnd.h"
#include "platform/safeguards.h"

// Handed to Register in CreateHighScoresWindow, which returns earlier in the base edition and so
// leaves this null.
CHighScoresWnd* g_pHighScoresWnd = nullptr;

namespace {

constexpr const char* kScoresTable = "HighScoresWnd";
constexpr const char* kScoresScreenPackage = "screens\\HighScoresWnd.dxpack";
constexpr const char* kScoresRowPackage = "screens\\HighScoresEntryWnd.dxpack";

// The score as the table orders it: the record keeps 32 bits, read unsigned.
DWORD ScoreOf(const CHighScoreType& entry) { return static_cast<DWORD>(entry.m_Score); }

}  // namespace

std::string DefaultHighScoreFolder() { return GetInstallPath() + "/Umbrath/Data/DefaultHighScores"; }

// The default table is written only on the call that makes the folder. Later calls stop at the
// existence check, so files changed or removed there stay as they are.
bool PrepareDefaultHighScoreFolder() {
  const std::string folder = DefaultHighScoreFolder();
  if (plat::DirectoryExists(folder)) return true;
  if (!plat::CreateFolder(folder)) {
    DebugError("HighScoresWnd: the default high-score folder %s could not be made; it is not read",
               folder.c_str());
    return false;
  }
  if (g_pGalaxy != nullptr) g_pGalaxy->EndGameRecord().WriteDefaultHighScores();
  return true;
}

// ---- Rows

CHighScoresEntry::CHighScoresEntry(MWin* list, std::vector<EFDXObjectDef>* cache)
    : CCustomListBoxEntry(list) {
  SetName("HighScoresEntry");
  // A row whose package fails to load still exists and can be listed, but it has no controls of
  // its own from the package and keeps its base colour.
  if (!LoadRowPackage(*this, kScoresRowPackage, cache, "High_Scores_Box_List_Entry_Back")) return;
  SetColourARGB(ShellScreenColour());
}

CHighScoresEntry::~CHighScoresEntry() = default;

// A null entry is stored, but the fields keep what they showed. The record's own interface colour
// replaces the shell colour given by the constructor, so this must run after construction.
void CHighScoresEntry::SetEntry(CHighScoreType* entry, DWORD loadIndex) {
  m_entry = entry;
  m_loadIndex = loadIndex;
  if (entry == nullptr) return;
  SetFieldText(GetFieldId(ids::HighScoresEntryWnd::High_Scores_Rank_Title), entry->m_RankText.c_str());
  SetFieldText(GetFieldId(ids::HighScoresWnd::High_Scores_Race_Title), entry->m_LeaderName.c_str());
  SetFieldText(GetFieldId(ids::HighScoresWnd::High_Scores_Score_Value), entry->m_ScoreText.c_str());
  SetPictureFrame(GetFieldId(ids::HighScoresWnd::High_Scores_Race_Logo), entry->m_RaceLogo.c_str());
  SetColourARGB(static_cast<D3DCOLOR>(entry->m_InterfaceColor));
}

void CHighScoresEntry::SetRank(DWORD rank) {
  if (m_entry == nullptr) return;
  // The record is updated first because the field shows its m_RankText, not the number passed in.
  m_entry->SetRank(rank);
  SetFieldText(GetFieldId(ids::HighScoresEntryWnd::High_Scores_Rank_Title), m_entry->m_RankText.c_str());
}

// ---- The screen

CHighScoresWnd::CHighScoresWnd(MWin* parent) : classEditFieldWin(parent) { SetName("HighScoresWnd"); }

// The rows still borrowing records go with the window's controls; none
// reads its record on the way out.
CHighScoresWnd::~CHighScoresWnd() = default;

void CHighScoresWnd::LoadScreen() {
  if (!LoadScreenPackage(*this, kScoresScreenPackage)) return;
  FitToBackControl(Field(ids::HighScoresWnd::High_Scores_Window));
  const struct {
    const char* objId;
    const char* entry;
  } kLabels[] = {{"High_Scores_Diologue_Title", "HighScores"}, {"High_Scores_Score_Title", "Score"},
                 {"High_Scores_Galaxy_Title", "GalaxySize"},   {"High_Scores_Difficulty_Title", "Difficulty"},
                 {"High_Scores_Length_Title", "GameLength"},   {"High_Scores_Morality_Title", "Morality"},
                 {"High_Scores_Date_Title", "DatePlayed"},     {"High_Scores_Done_Button", "DoneBtn"}};
  for (const auto& label : kLabels) SetFieldText(Field(label.objId), ShellScreenText(kScoresTable, label.entry));
  // Stays null when the package fails to load or lacks the list; FreeEntries and BuildTable test
  // for that.
  m_list = FieldAs<CustomListBox>(Field(ids::HighScoresWnd::High_Scores_Custom_List_Back));
}

// The flag is set before loading, so a failed package is not tried again. Later calls go straight
// to the base Create.
void CHighScoresWnd::Create() {
  // The package first: the base Create makes the controls' own parts (a
  // combo box's list).
  if (m_created) return classEditFieldWin::Create();
  m_created = true;
  LoadScreen();
  classEditFieldWin::Create();
}

void CHighScoresWnd::Refresh() {
  Create();
  SetColourARGB(ShellScreenColour());
  classEditFieldWin::Refresh();
}

void CHighScoresWnd::Show() {
  Create();
  classEditFieldWin::Show();
  // BuildTable appends to m_entries, so without this a second Show would list the same games
  // twice.
  FreeEntries();
  BuildTable();
}

void CHighScoresWnd::Hide(int mode) {
  FreeEntries();
  classEditFieldWin::Hide(mode);
}

// Rows hold plain pointers into m_entries, so they leave the list before their records are
// deleted. Hide also runs this when the screen was never built, with m_list still null.
void CHighScoresWnd::FreeEntries() {
  if (m_list != nullptr) m_list->ClearEntries();
  m_entries.clear();
}

void CHighScoresWnd::BuildTable() {
  if (g_pGalaxy != nullptr) {
    // Records a reader left behind belong to nobody: start empty.
    g_pGalaxy->DataLoad().TakeHighScoreRecords();
    if (PrepareDefaultHighScoreFolder()) ReadHighScoreFiles((DefaultHighScoreFolder() + "/*.xml").c_str());
    const std::string user = GetUserDataDirectory();
    ReadHighScoreFiles((user + "/SandboxGames/*.xml").c_str());
    ReadHighScoreFiles((user + "/Omnirank/*.xml").c_str());
    // The records arrive through the data loader, not as a result of the read calls. Moving the
    // owners out leaves the addresses of the records unchanged, so rows can point at them while
    // m_entries grows.
    for (auto& record : g_pGalaxy->DataLoad().TakeHighScoreRecords()) m_entries.push_back(std::move(record));
  }
  if (m_list == nullptr) return;
  m_list->ClearEntries();
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    CHighScoreType* entry = m_entries[i].get();
    // A game without a score is kept but not listed.
    if (ScoreOf(*entry) == 0) continue;
    auto* row = new CHighScoresEntry(m_list, &m_rowCache);
    // The load index counts unlisted games too. With scores 50, 0 and 80 the two rows get load
    // indexes 0 and 2, and after sorting ranks 2 and 1.
    row->SetEntry(entry, static_cast<DWORD>(i));
    m_list->AddEntry(row, 0, false);
  }
  m_list->Relayout();
  // Highest score first. The comparison is unsigned, so a stored -1 counts as 4294967295 and comes
  // out on top. A row without a record compares as equal to any other, which keeps the null
  // pointer from being read.
  m_list->SortEntries(
      [](const CCustomListBoxEntry* a, const CCustomListBoxEntry* b) {
        const CHighScoreType* first = static_cast<const CHighScoresEntry*>(a)->GetEntry();
        const CHighScoreType* second = static_cast<const CHighScoresEntry*>(b)->GetEntry();
        if (first == nullptr || second == nullptr) return false;
        return ScoreOf(*first) > ScoreOf(*second);
      },
      true);
  m_list->SelectFirstEntry();
  // Numbering follows the displayed order, so it has to come after the sort. Equal scores still
  // get different, consecutive ranks.
  DWORD rank = 1;
  m_list->ForEachDisplayed([&rank](CCustomListBoxEntry* row) {
    static_cast<CHighScoresEntry*>(row)->SetRank(rank++);
    return true;
  });
}

// A null row or a row without a record leaves the previous details standing. The title field shows
// the race name here, whereas the row's field with the same id shows the leader's name.
void CHighScoresWnd::ShowDetails(const CHighScoresEntry* row) {
  const CHighScoreType* entry = row != nullptr ? row->GetEntry() : nullptr;
  if (entry == nullptr) return;
  SetFieldText(Field(ids::HighScoresWnd::High_Scores_Race_Title), entry->m_RaceName.c_str());
  SetFieldText(Field(ids::HighScoresWnd::High_Scores_Score_Value), entry->m_ScoreText.c_str());
  SetFieldText(Field(ids::HighScoresWnd::High_Scores_Galaxy_Value), entry->m_GalaxySizeText.c_str());
  SetFieldText(Field(ids::HighScoresWnd::High_Scores_Difficulty_Value), entry->m_DifficultyText.c_str());
  SetFieldText(Field(ids::HighScoresWnd::High_Scores_Length_Value), entry->m_GameLengthText.c_str());
  SetFieldText(Field(ids::HighScoresWnd::High_Scores_Morality_Value), entry->m_AlignmentText.c_str());
  SetFieldText(Field(ids::HighScoresWnd::High_Scores_Date_Value), entry->m_DateText.c_str());
  SetPictureFrame(Field(ids::HighScoresWnd::High_Scores_Race_Logo), entry->m_RaceLogo.c_str());
}

LONG CHighScoresWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_ACTIVATE:
      // The low 16 bits of the message carry the control id. 0xFFFF is turned away before the
      // comparison, so it can't pass for the Done button.
      if (control != 0xFFFF && control == Field(ids::HighScoresWnd::High_Scores_Done_Button)) {
        Hide(0);
        if (g_pTitleWnd != nullptr) g_pTitleWnd->Show();
      }
      return 1;
    case MWIN_MSG_LIST_SELECT:
      // The cast yields null when lparam is null or a window of another class, and ShowDetails
      // ignores null.
      ShowDetails(dynamic_cast<CHighScoresEntry*>(reinterpret_cast<MWin*>(lparam)));
      return 1;
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_LDOUBLECLICK:
    case MWIN_MSG_RCLICK:
    case 0x8301:
      return 1;
    default:
      return 0;
  }
}

CHighScoresWnd* CreateHighScoresWindow(MWin* parent) {
  // The base game keeps no high scores.
  if (IsBaseEdition()) return nullptr;
  auto* window = new CHighScoresWnd(parent);
  window->registration.Register(window, g_pHighScoresWnd);
  // Runs the overridden Hide before anything has been listed, which FreeEntries allows. The files
  // are not read until the first Show.
  window->Hide(0);
  return window;
}
