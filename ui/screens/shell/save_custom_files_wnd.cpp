/*
 * Lists the files of a folder and carries out save, load and delete requests on them by name. The
 * shared base class builds the layout, reads the folder again on a refresh and turns button
 * presses into calls of virtual hooks; the derived dialogs supply the file mask, the rows and the
 * hooks' work. Create stores the control ids that OnMessage later compares with, so it has to come
 * first, and UpdateFields sees to that. Reading and writing styles or races is left to the editor
 * screens, reached through their globals, and a clash or a deletion first goes through a question.
 */
#include "ui/screens/shell/save_custom_files_wnd.h"

#include <string>

#include "control_ids/SaveGameEntryWnd.h"
#include "control_ids/SaveGameWnd.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/text_helpers.h"
#include "data/race_config.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/preferences.h"
#include "shell/save_file_manager.h"
#include "shell/shell_folders.h"
#include "ui/framework/mwin.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/game/custom_file_prompts.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/shell/custom_race_wnd.h"
#include "ui/screens/shell/custom_ship_style_wnd.h"
#include "ui/screens/shell/save_game_wnd.h"
#include "platform/safeguards.h"

// Null until the create functions at the end of the file have run. The style dialog's pointer
// stays null in the base edition, so users of it must test it.
CSaveCustomShipStyleWnd* g_pSaveCustomShipStyleWnd = nullptr;
CSaveRaceWnd* g_pSaveRaceWnd = nullptr;

namespace {

constexpr const char* kListPackage = "screens\\SaveGameWnd.dxpack";
constexpr const char* kSaveFilesRowPackage = "screens\\SaveGameEntryWnd.dxpack";
// These two serve as window name and string table at once: the constructors pass them to SetName,
// and Create looks its texts up under the window's name. Changing one without renaming its string
// table makes the labels fall back to their entry keys.
constexpr const char* kStyleTable = "SaveCustomShipStyleWnd";
constexpr const char* kSaveFilesRaceTable = "SaveRaceWnd";

// Both OnSave methods ask this before the name reaches a path or an editor screen.
bool IsPlainName(const std::string& name) {
  return IsValidFileName(reinterpret_cast<const unsigned char*>(name.c_str())) != 0;
}

void ShowListMessage(const char* table, const char* entry) {
  const std::string robot = GetPlayerRobotImagePath();
  UIShowMessageAt(robot.c_str(), ShellScreenText(table, entry), nullptr, -1, -1);
}

}  // namespace

// ---- Rows

CSaveCustomFileEntryWnd::CSaveCustomFileEntryWnd(MWin* list, std::vector<EFDXObjectDef>* cache)
    : CCustomListBoxEntry(list) {
  SetName("SaveGameWndEntry");
  // The cache belongs to the dialog (m_rowCache) and is passed to its rows in turn, so it has to
  // outlive their construction. When the package does not load, the row still exists and can hold
  // its texts, but gets no colour.
  if (!LoadRowPackage(*this, kSaveFilesRowPackage, cache, "SaveGames_ListBox_Entry")) return;
  SetColourARGB(ShellScreenColour());
}

CSaveCustomFileEntryWnd::~CSaveCustomFileEntryWnd() = default;

// The members are updated first and both controls are then written from them, so a null argument
// shows the earlier text again. The stored name is also what FindRow compares and what the
// questions are asked about.
void CSaveCustomFileEntryWnd::SetTexts(const char* name, const char* timeText) {
  if (name != nullptr) m_name = name;
  if (timeText != nullptr) m_timeText = timeText;
  SetFieldText(GetFieldId(ids::SaveGameEntryWnd::SaveGameTitle), m_name.c_str());
  SetFieldText(GetFieldId(ids::SaveGameEntryWnd::TimeStampTitle), m_timeText.c_str());
}

void CSaveCustomFileEntryWnd::SetPicture(const char* picture) {
  // A std::string cannot be made from null, so the stored copy becomes empty while the control is
  // given the null itself.
  m_picture = picture != nullptr ? picture : "";
  SetPictureFrame(GetFieldId(ids::SaveGameEntryWnd::SaveGames_Image_Logo), picture);
}

// ---- The shared dialog

CSaveCustomFileWnd::CSaveCustomFileWnd(MWin* parent, const char* windowName) : classEditFieldWin(parent) {
  SetName(windowName);
}

CSaveCustomFileWnd::~CSaveCustomFileWnd() = default;

void CSaveCustomFileWnd::Create() {
  // UpdateFields calls Create on each refresh; this guard lets the layout be built a single time.
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, kListPackage)) return;
  FitToBackControl(Field(ids::SaveGameWnd::SaveGames_Window));
  // The window's name is its string table.
  const char* table = name;
  SetFieldText(Field(ids::SaveGameWnd::SaveGames_Window_Title), ShellScreenText(table, "ScreenTitle"));
  SetFieldText(Field(ids::SaveGameWnd::SaveGames_SaveGames_Tab_Title2), ShellScreenText(table, "Filename"));
  m_save = Field(ids::SaveGameWnd::SaveGames_Button_Save);
  m_load = Field(ids::SaveGameWnd::SaveGames_Button_Load);
  m_done = Field(ids::SaveGameWnd::SaveGames_Done_Button);
  m_delete = Field(ids::SaveGameWnd::SaveGames_Button_Delete);
  SetFieldText(m_save, ShellScreenText(table, "SaveBtn"));
  SetFieldText(m_load, ShellScreenText(table, "LoadBtn"));
  SetFieldText(m_done, ShellScreenText(table, "DoneBtn"));
  SetFieldText(m_delete, ShellScreenText(table, "DeleteBtn"));
  m_list = FieldAs<CustomListBox>(Field(ids::SaveGameWnd::SaveGames_ListBox_Back));
  m_nameField = Field(ids::SaveGameWnd::SaveGames_SaveGames_Tab_Title);
  SetFieldEntryText(m_nameField, "", 0);
  SetColourARGB(ShellScreenColour());
  // Comes last because a derived dialog's step may use the ids set above: the ship style dialog
  // hides m_load here.
  FinishCreate();
}

// Reads the folder afresh, so files added or removed elsewhere show up too. Rows are destroyed and
// made anew: a row pointer fetched before this call must not be used after it.
void CSaveCustomFileWnd::UpdateFields() {
  Create();
  classEditFieldWin::UpdateFields();
  if (m_list == nullptr) return;
  m_list->ClearEntries();
  const std::string mask = ListMask();
  // Splits the mask at its last slash: "Styles\*.xml" gives the folder "Styles" and the pattern
  // "*.xml". A mask without a slash is looked up in the current folder, ".".
  const size_t slash = mask.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? "." : mask.substr(0, slash);
  const std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
  for (const std::string& file : plat::ListFolder(folder, pattern)) {
    // Cuts the last extension alone, so "My.Style.xml" is listed as "My.Style". The full path goes
    // along for the time text.
    const size_t dot = file.find_last_of('.');
    AddRow(dot == std::string::npos ? file : file.substr(0, dot), folder + "\\" + file);
  }
  m_list->Relayout();
}

// Makes a row without putting it in the list; the caller must hand it to AddEntry, after which the
// list owns it. Returns null when there is no list. An empty path skips the time lookup and leaves
// the time text empty.
CSaveCustomFileEntryWnd* CSaveCustomFileWnd::MakeRow(const std::string& rowName, const std::string& path) {
  if (m_list == nullptr) return nullptr;
  auto* row = new CSaveCustomFileEntryWnd(m_list, &m_rowCache);
  std::string timeText;
  if (!path.empty()) SaveFileManager::GetSaveFileTime(path.c_str(), timeText);
  row->SetTexts(rowName.c_str(), timeText.c_str());
  return row;
}

CSaveCustomFileEntryWnd* CSaveCustomFileWnd::SelectedRow() const {
  return m_list != nullptr ? static_cast<CSaveCustomFileEntryWnd*>(m_list->GetSelectedEntry()) : nullptr;
}

// Searches the rows as they stand, without reading the folder. The callback returns true to go on,
// so the walk ends at the first match.
CSaveCustomFileEntryWnd* CSaveCustomFileWnd::FindRow(const char* rowName) const {
  if (m_list == nullptr || rowName == nullptr || *rowName == '\0') return nullptr;
  CSaveCustomFileEntryWnd* found = nullptr;
  m_list->ForEachDisplayed([&](CCustomListBoxEntry* entry) {
    auto* row = static_cast<CSaveCustomFileEntryWnd*>(entry);
    // The file layer finds names without regard to case: "style1" would
    // overwrite "Style1.xml".
    if (!row->Name().empty() && plat::EqualsNoCase(row->Name(), rowName)) found = row;
    return found == nullptr;
  });
  return found;
}

bool CSaveCustomFileWnd::NameExists(const char* rowName) {
  // The refresh makes the answer match the disk, not the list as last shown. It also drops the
  // selection, so a caller must take what it needs from the selected row beforehand.
  UpdateFields();
  return FindRow(rowName) != nullptr;
}

void CSaveCustomFileWnd::SetFileName(const char* text) {
  if (m_nameField != 0xFFFF) SetFieldEntryText(m_nameField, text != nullptr ? text : "", 0);
}

// Never returns null, so NameForSave can build a string from it directly.
const char* CSaveCustomFileWnd::FileName() const {
  const char* text = GetFieldEntryText(m_nameField);
  return text != nullptr ? text : "";
}

// With "Alpha" typed and "Beta" selected the result is "Alpha"; with the field emptied it is
// "Beta". Returned by value, so it survives the list rebuild in NameExists.
std::string CSaveCustomFileWnd::NameForSave(const char* defaultTable, const char* defaultEntry) const {
  std::string saveName = FileName();
  if (!saveName.empty()) return saveName;
  if (const CSaveCustomFileEntryWnd* selected = SelectedRow()) return selected->Name();
  return ShellScreenText(defaultTable, defaultEntry);
}

// The window's name picks the string table, which gives each dialog its own wording.
void CSaveCustomFileWnd::NothingSelected() { ShowListMessage(name, "NothingSelected"); }

// Copying the name into the field makes a following Save target that same file. Without a
// selection the typed text is left alone.
void CSaveCustomFileWnd::OnRowSelected() {
  if (const CSaveCustomFileEntryWnd* selected = SelectedRow()) SetFieldEntryText(m_nameField, selected->Name().c_str(), 0);
}

LONG CSaveCustomFileWnd::OnMessage(MWin*, DWORD message, WPARAM, LPARAM) {
  // The low 16 bits of a message carry the control id, and MWinKind extracts its kind.
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  switch (MWinKind(message)) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_ACTIVATE:
      // 0xFFFF is also the value of a button id that was never found. Without this test such a
      // message would match a missing Save button and start a save.
      if (control == 0xFFFF) return 1;
      if (control == m_save)
        OnSave();
      else if (control == m_load)
        OnLoad();
      else if (control == m_delete)
        OnDelete();
      else if (control == m_done)
        Hide(0);
      return 1;
    case MWIN_MSG_LIST_SELECT:
      OnRowSelected();
      return 1;
    default:
      return 0;
  }
}

// ---- Ship styles

CSaveCustomShipStyleWnd::CSaveCustomShipStyleWnd(MWin* parent) : CSaveCustomFileWnd(parent, kStyleTable) {}

CSaveCustomShipStyleWnd::~CSaveCustomShipStyleWnd() = default;

// Runs on a yes to the overwrite question. It does not test the name again, as OnSave did so
// before asking.
void CSaveCustomShipStyleWnd::OverwriteShipStyle(const char* name) {
  if (g_pCustomShipStyleWnd != nullptr) g_pCustomShipStyleWnd->SaveStyleAs(name);
  Hide(0);
}

void CSaveCustomShipStyleWnd::DeleteShipStyle(const char* name) {
  if (g_pCustomShipStyleWnd != nullptr) g_pCustomShipStyleWnd->DeleteShipStyle(name);
  // The row goes because its file is no longer found; if the file is still there, it is listed
  // again.
  UpdateFields();
}

// This dialog keeps the base class's empty OnLoad, so the button would do nothing.
void CSaveCustomShipStyleWnd::FinishCreate() { SetFieldHidden(m_load, true, false); }

// The folder is asked for at each refresh, so a change of style folder takes effect at the next
// one.
std::string CSaveCustomShipStyleWnd::ListMask() const { return CustomShipStyleFolder() + "\\*.xml"; }

void CSaveCustomShipStyleWnd::AddRow(const std::string& rowName, const std::string& path) {
  // A row that is not null also proves that m_list exists, since MakeRow tests it.
  if (CSaveCustomFileEntryWnd* row = MakeRow(rowName, path)) m_list->AddEntry(row, 0, false);
}

void CSaveCustomShipStyleWnd::AddStyleRow(const char* rowName, const char* path) {
  AddRow(rowName != nullptr ? rowName : "", path != nullptr ? path : "");
}

void CSaveCustomShipStyleWnd::OnSave() {
  const std::string saveName = NameForSave(kStyleTable, "NewShipStyle");
  if (!IsPlainName(saveName)) {
    // The name becomes the file's: nothing is written under one that is
    // not a plain file name.
    ShowListMessage("ErrorMsgs", "InvalidFileName");
    return;
  }
  // NameExists has just rebuilt the list and found the name in it, so the FindRow below cannot
  // return null. Nothing is written here; a yes leads to OverwriteShipStyle.
  if (NameExists(saveName.c_str())) {
    // Asked about the file as it is listed, which a yes then replaces.
    UIPromptOverwriteCustomShipStyle(FindRow(saveName.c_str())->Name().c_str());
    return;
  }
  // A failed save leaves the dialog open with the name still in its field, ready for another try.
  if (g_pCustomShipStyleWnd == nullptr || !g_pCustomShipStyleWnd->SaveStyleAs(saveName.c_str())) return;
  // Adds the new file's row without reading the folder again. The null path leaves its time empty
  // until the next refresh.
  AddStyleRow(saveName.c_str(), nullptr);
  if (m_list != nullptr) m_list->Relayout();
  Hide(0);
}

void CSaveCustomShipStyleWnd::OnDelete() {
  const CSaveCustomFileEntryWnd* selected = SelectedRow();
  if (selected == nullptr) {
    NothingSelected();
    return;
  }
  // Only asks; the deletion itself happens in DeleteShipStyle.
  UIPromptDeleteCustomShipStyle(selected->Name().c_str());
}

// ---- Races

CSaveRaceWnd::CSaveRaceWnd(MWin* parent) : CSaveCustomFileWnd(parent, kSaveFilesRaceTable) {}

CSaveRaceWnd::~CSaveRaceWnd() = default;

std::string CSaveRaceWnd::ListMask() const {
  // The dot is added here, so the extension must come without one.
  return GetUserDataDirectory() + "\\*." + CustomRaceFileExtension();
}

void CSaveRaceWnd::AddRow(const std::string& rowName, const std::string& path) {
  CSaveCustomFileEntryWnd* row = MakeRow(rowName, path);
  if (row == nullptr) return;
  // Listing the races teaches the race list every race file it did not
  // know yet.
  const RaceConfig* race = FindRaceConfig(rowName.c_str());
  if (race == nullptr) {
    // An empty path means that the name gives no usable file, and nothing is loaded. After a load
    // the race is looked up again by the file's name; if it is still unknown, the row is listed
    // without a portrait.
    const std::string file = CustomRaceFilePath(rowName.c_str());
    if (!file.empty() && LoadRacesFile(file.c_str(), -1)) race = FindRaceConfig(rowName.c_str());
  }
  if (race != nullptr) row->SetPicture(race->GetString("Portrait", nullptr));
  m_list->AddEntry(row, 0, false);
}

void CSaveRaceWnd::AddRaceRow(const char* rowName, const char* path) {
  AddRow(rowName != nullptr ? rowName : "", path != nullptr ? path : "");
}

void CSaveRaceWnd::OnSave() {
  // The default name comes from the race editor's string table, not from this dialog's own.
  const std::string saveName = NameForSave("CustomRaceWnd", "NewCustomRace");
  if (!IsPlainName(saveName)) {
    // The name becomes the file's and the race's: nothing is written under
    // one that is not a plain file name.
    ShowListMessage("ErrorMsgs", "InvalidCivFileName");
    return;
  }
  if (NameExists(saveName.c_str())) {
    // Asked about the file as it is listed, which a yes then replaces.
    UIPromptOverwriteCustomRace(FindRow(saveName.c_str())->Name().c_str());
    return;
  }
  // Unlike a ship style, a saved race gets no row here; it appears when the folder is next read.
  if (g_pCustomRaceWnd == nullptr || !g_pCustomRaceWnd->SaveRaceAs(saveName.c_str())) return;
  Hide(0);
}

void CSaveRaceWnd::OnLoad() {
  const CSaveCustomFileEntryWnd* selected = SelectedRow();
  if (selected == nullptr) {
    NothingSelected();
    return;
  }
  // A copy, so the name stays valid whatever loading does to the list and its rows.
  const std::string raceName = selected->Name();
  if (g_pCustomRaceWnd != nullptr) g_pCustomRaceWnd->LoadCustomRace(raceName.c_str(), true);
  Hide(0);
}

void CSaveRaceWnd::OnDelete() {
  const CSaveCustomFileEntryWnd* selected = SelectedRow();
  if (selected == nullptr) {
    NothingSelected();
    return;
  }
  UIPromptDeleteCustomRace(selected->Name().c_str());
}

// ---- Making them

CSaveCustomShipStyleWnd* CreateSaveCustomShipStyleWindow(MWin* parent) {
  // The base game has no custom ship styles to save.
  if (IsBaseEdition()) return nullptr;
  auto* dialog = new CSaveCustomShipStyleWnd(parent);
  // The command slot is how the answers to the style questions reach this dialog, through
  // IShipStyleFileCommands. The race dialog below has no such slot.
  dialog->registration.Register(dialog, g_pSaveCustomShipStyleWnd).CommandSlot(g_ShipStyleFileCommands);
  dialog->Hide(0);
  return dialog;
}

CSaveRaceWnd* CreateSaveRaceWindow(MWin* parent) {
  auto* dialog = new CSaveRaceWnd(parent);
  dialog->registration.Register(dialog, g_pSaveRaceWnd);
  dialog->Hide(0);
  return dialog;
}
