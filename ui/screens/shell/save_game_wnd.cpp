/*
 * Shows the saved games and turns the player's choice into a save, a load or a question.
 * UpdateFields refills the list from g_pSaveFileManager, newest first, and decides whether saving
 * is possible; OnMessage then passes button presses and row events to Save, Load and Delete.
 * Saving and loading are not done here: a process is attached to g_pProcessManager, while
 * overwriting and deleting go to prompts. The text and colour helpers near the top also serve the
 * custom file dialogs.
 */
#include "ui/screens/shell/save_game_wnd.h"

#include <string>

#include "control_ids/SaveGameEntryWnd.h"
#include "control_ids/SaveGameWnd.h"
#include "core/debug_log.h"
#include "core/render_lock.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/campaign.h"
#include "flow/game_session.h"
#include "flow/process_manager.h"
#include "galaxy/galaxy_scenario.h"
#include "platform/text.h"
#include "shell/game_start.h"
#include "shell/preferences.h"
#include "ui/framework/entry_field.h"
#include "ui/framework/mwin.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/research/save_time_order.h"
#include "platform/safeguards.h"

// Null until CreateSaveGameWindow registers the dialog; the popup callback there tests for it.
CSaveGameWnd* g_pSaveGameWnd = nullptr;

namespace {

constexpr const char* kSaveListPackage = "screens\\SaveGameWnd.dxpack";
constexpr const char* kSaveRowPackage = "screens\\SaveGameEntryWnd.dxpack";
constexpr const char* kSaveListIcon = ".\\gfx\\SaveGameIcon.png";

WORD SaveListField(const classEditFieldWin& window, const char* objId) { return window.GetFieldId(objId); }

// The campaign the galaxy plays, empty outside one.
std::string SaveListRunningCampaign() {
  // The galaxy is tested before its scenario is touched. The empty result has a meaning for the
  // callers: Save then names no folder, and NameExists compares names across all folders.
  if (g_pGalaxy == nullptr || g_pGalaxy->Scenario().GetCampaign() == nullptr) return {};
  return g_pGalaxy->Scenario().GetCampaign()->GetName();
}

void ShowSaveListMessage(const char* table, const char* entry) {
  const std::string robot = GetPlayerRobotImagePath();
  UIShowMessageAt(robot.c_str(), ShellScreenText(table, entry), nullptr, -1, -1);
}

// Queues a save under the given name. Without a process manager nothing is created and the request
// is dropped.
void SaveListAttachSave(const char* folder, const char* saveName) {
  if (g_pProcessManager == nullptr) return;
  auto* process = new CSaveGameProcess();
  // An empty folder is turned into null, so the empty campaign name of a game outside a campaign
  // counts as no folder.
  process->SetSaveInfo(folder != nullptr && *folder != '\0' ? folder : nullptr, saveName, 0);
  // The SmartPtr takes over the raw pointer, so the process must not be deleted here.
  g_pProcessManager->Attach(SmartPtr<CProcess>(process));
}

}  // namespace

// ---- Shared steps

const char* ShellScreenText(const char* table, const char* entry) {
  // A missing string table or entry yields the entry key itself, so a label shows its key and not
  // nothing. The result may therefore be the caller's own pointer and lives no longer than that.
  const char* found = g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : nullptr;
  return found != nullptr ? found : entry;
}

D3DCOLOR ShellScreenColour() {
  BYTE red = 0, green = 0, blue = 0;
  GetDefaultInterfaceColor(&red, &green, &blue);
  // Alpha 255 makes the colour opaque: red 16, green 32 and blue 48 give 0xFF102030.
  return D3DCOLOR_ARGB(255, red, green, blue);
}

// ---- Rows

CSaveGameWndEntry::CSaveGameWndEntry(MWin* list, SaveRowCache* cache) : CCustomListBoxEntry(list) {
  SetName("SaveGameWndEntry");
  if (!LoadRowPackage(*this, kSaveRowPackage, cache, "SaveGames_ListBox_Entry")) return;
  SetColourARGB(ShellScreenColour());
}

CSaveGameWndEntry::~CSaveGameWndEntry() = default;

WORD CSaveGameWndEntry::Field(const char* objId) const { return SaveListField(*this, objId); }

// A null argument keeps the stored value, and the three controls are then rewritten from the
// members. An empty folder is stored as such and read back as null by GetFolder.
void CSaveGameWndEntry::SetTexts(const char* saveName, const char* folder, const char* timeText) {
  if (saveName != nullptr) m_saveName = saveName;
  if (folder != nullptr) m_folder = folder;
  if (timeText != nullptr) m_timeText = timeText;
  SetFieldText(Field(ids::SaveGameEntryWnd::SaveGameTitle), m_saveName.c_str());
  SetFieldText(Field(ids::SaveGameEntryWnd::CampaignTitle), m_folder.c_str());
  SetFieldText(Field(ids::SaveGameEntryWnd::TimeStampTitle), m_timeText.c_str());
}

// Null stands for an empty name, so callers test the result before comparing or copying it. The
// pointer leads into the row and is good only while the row exists and its name is unchanged.
const char* CSaveGameWndEntry::GetName() const { return m_saveName.empty() ? nullptr : m_saveName.c_str(); }

// Null marks a save without a campaign folder, which NameExists counts as a clash whichever
// campaign is running.
const char* CSaveGameWndEntry::GetFolder() const { return m_folder.empty() ? nullptr : m_folder.c_str(); }

void SortSaveRowsNewestFirst(CustomListBox& list) {
  list.SortEntries(
      [](const CCustomListBoxEntry* a, const CCustomListBoxEntry* b) {
        const auto* first = static_cast<const CSaveGameWndEntry*>(a);
        const auto* second = static_cast<const CSaveGameWndEntry*>(b);
        // Two equal times give false both ways round, as a sort comparison requires. The casts
        // above rely on the list holding nothing but save rows.
        return CompareSaveTimes(&first->Time(), &second->Time()) < 0;
      },
      false);
}

// ---- The dialog

CSaveGameWnd::CSaveGameWnd(MWin* parent) : classEditFieldWin(parent) { SetName("SaveGameWnd"); }

CSaveGameWnd::~CSaveGameWnd() = default;

WORD CSaveGameWnd::Field(const char* objId) const { return SaveListField(*this, objId); }

void CSaveGameWnd::Create() {
  // UpdateFields calls Create at each refresh, and this keeps the layout from being built again.
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, kSaveListPackage)) return;
  FitToBackControl(Field(ids::SaveGameWnd::SaveGames_Window));
  SetFieldText(Field(ids::SaveGameWnd::SaveGames_Window_Title),
               ShellScreenText("SaveGameWnd", "ScreenTitle"));
  SetFieldText(Field(ids::SaveGameWnd::SaveGames_SaveGames_Tab_Title2),
               ShellScreenText("SaveGameWnd", "EnterName"));
  m_save = Field(ids::SaveGameWnd::SaveGames_Button_Save);
  m_load = Field(ids::SaveGameWnd::SaveGames_Button_Load);
  m_done = Field(ids::SaveGameWnd::SaveGames_Done_Button);
  m_delete = Field(ids::SaveGameWnd::SaveGames_Button_Delete);
  SetFieldText(m_save, ShellScreenText("SaveGameWnd", "SaveBtn"));
  SetFieldText(m_load, ShellScreenText("SaveGameWnd", "LoadBtn"));
  SetFieldText(m_done, ShellScreenText("SaveGameWnd", "DoneBtn"));
  SetFieldText(m_delete, ShellScreenText("SaveGameWnd", "DeleteBtn"));
  m_list = FieldAs<CustomListBox>(Field(ids::SaveGameWnd::SaveGames_ListBox_Back));
  m_nameField = Field(ids::SaveGameWnd::SaveGames_SaveGames_Tab_Title);
  SetFieldEntryText(m_nameField, "", 0);
  SetColourARGB(ShellScreenColour());
}

void CSaveGameWnd::UpdateFields() {
  Create();
  classEditFieldWin::UpdateFields();
  // Worked out anew at each refresh, because the same dialog serves the running game and the menus
  // outside it. OnMessage relies on this value when Save is pressed.
  m_saveMode = g_pGameSession != nullptr && g_pGameSession->IsInGame();
  SetFieldDisabled(m_save, m_saveMode ? 0 : 1, 1);
  // The name field stays enabled in both modes; only the Save button and the label beside the
  // field follow m_saveMode.
  SetFieldDisabled(m_nameField, 0, 1);
  SetFieldText(Field(ids::SaveGameWnd::SaveGames_SaveGames_Tab_Title2),
               ShellScreenText("SaveGameWnd", m_saveMode ? "EnterName" : "PleaseSelect"));
  if (m_list == nullptr) return;
  m_list->ClearEntries();
  // Without a file manager the list simply stays empty. The callback passes on the time and its
  // text, so AddSaveRow need not look at the file when the text is there.
  if (g_pSaveFileManager != nullptr)
    g_pSaveFileManager->ListSaveGames(
        [this](const char* campaign, const char* saveName, const char* timeText, const SaveFileTime& time,
               const char*) { AddSaveRow(campaign, saveName, time, timeText); });
  // Sorting has to come before the selection: AddSaveRow does not sort, and the first entry is
  // meant to be the newest save.
  SortSaveRowsNewestFirst(*m_list);
  m_list->SelectFirstEntry();
}

// A row without a name is refused, and a null folder is stored as empty. The list is not sorted
// here, so a caller adding rows has to see to the order.
void CSaveGameWnd::AddSaveRow(const char* folder, const char* saveName, const SaveFileTime& time,
                              const char* timeText) {
  if (m_list == nullptr || saveName == nullptr) return;
  auto* row = new CSaveGameWndEntry(m_list, &m_rowCache);
  std::string text = timeText != nullptr ? timeText : "";
  SaveFileTime stamp = time;
  // A null text asks for a lookup: the path is built from folder and name, and both the text and
  // the sorting time are taken from the file, replacing the time passed in.
  if (timeText == nullptr && g_pSaveFileManager != nullptr) {
    const std::string path = g_pSaveFileManager->BuildSavePath(folder, saveName);
    stamp = SaveFileManager::GetSaveFileTime(path.c_str(), text);
  }
  row->SetTexts(saveName, folder != nullptr ? folder : "", text.c_str());
  row->SetPictureFrame(row->Field(ids::SaveGameEntryWnd::SaveGames_Image_Logo), kSaveListIcon);
  row->SetTime(stamp);
  m_list->AddEntry(row, 0, false);
}

CSaveGameWndEntry* CSaveGameWnd::SelectedRow() const {
  // The cast holds because AddSaveRow puts in rows of this type, and a null selection stays null.
  return m_list != nullptr ? static_cast<CSaveGameWndEntry*>(m_list->GetSelectedEntry()) : nullptr;
}

// Finds the row that a save under this name would clash with, ignoring letter case. It searches
// the list as last filled and does not refresh it.
CSaveGameWndEntry* CSaveGameWnd::NameExists(const char* saveName) const {
  if (m_list == nullptr || saveName == nullptr) return nullptr;
  auto sameName = [saveName](const CSaveGameWndEntry* row) {
    return row != nullptr && row->GetName() != nullptr && plat::EqualsNoCase(row->GetName(), saveName);
  };
  // The selected row wins even if it belongs to another campaign, since the same name can occur in
  // several folders and the player pointed at this one.
  CSaveGameWndEntry* selected = SelectedRow();
  if (sameName(selected)) return selected;
  const std::string campaign = SaveListRunningCampaign();
  CSaveGameWndEntry* clash = nullptr;
  m_list->ForEachDisplayed([&](CCustomListBoxEntry* entry) {
    auto* row = static_cast<CSaveGameWndEntry*>(entry);
    if (!sameName(row)) return true;
    const char* folder = row->GetFolder();
    // With campaign "A" running, an unselected "Turn10" in folder "B" is no clash, but one in "A"
    // or without a folder is. Outside a campaign the name alone decides.
    if (campaign.empty() || folder == nullptr || plat::EqualsNoCase(folder, campaign.c_str())) {
      clash = row;
      return false;
    }
    return true;
  });
  return clash;
}

void CSaveGameWnd::NothingSelected() { ShowSaveListMessage("SaveGameWnd", "NothingSelected"); }

void CSaveGameWnd::Save() {
  const char* typed = GetFieldEntryText(m_nameField);
  std::string saveName = typed != nullptr ? typed : "";
  // An emptied field falls back to the selected row's name, then to a default from the "SaveGame"
  // table, which is not the table of the other texts here.
  if (saveName.empty()) {
    CSaveGameWndEntry* selected = SelectedRow();
    saveName = selected != nullptr && selected->GetName() != nullptr
                   ? selected->GetName()
                   : ShellScreenText("SaveGame", "NewSaveGame");
  }
  // Tested before the clash search, so neither the question nor the save process is given a name
  // that is not valid as a file name.
  if (IsValidFileName(reinterpret_cast<const unsigned char*>(saveName.c_str())) == 0) {
    ShowSaveListMessage("ErrorMsgs", "InvalidFileName");
    Hide(1);
    return;
  }
  if (CSaveGameWndEntry* clash = NameExists(saveName.c_str())) {
    // The question names the file as it is listed. A selected campaign
    // save keeps its folder; any other clash saves where the name says.
    CSaveGameWndEntry* selected = SelectedRow();
    // clash is not null here, so when the two are equal selected is not null either and its folder
    // can be read. Otherwise null is passed as the folder.
    const bool selectedClash = clash == selected;
    UIPromptOverwriteSaveGame(clash->GetName(), selectedClash ? selected->GetFolder() : nullptr);
    Hide(1);
    return;
  }
  // No clash: the save starts without a question, in the running campaign's folder if there is
  // one.
  const std::string campaign = SaveListRunningCampaign();
  SaveListAttachSave(campaign.c_str(), saveName.c_str());
  Hide(1);
}

// Goes by the selected row alone; a name typed into the field has no effect on what is loaded.
void CSaveGameWnd::Load() {
  CSaveGameWndEntry* selected = SelectedRow();
  if (selected == nullptr) {
    NothingSelected();
    return;
  }
  if (g_pProcessManager != nullptr) {
    auto* process = new CLoadGameProcess();
    // Folder and name are both needed, as the name may occur in more than one folder. The folder
    // is null for a save outside a campaign.
    process->SetLoadInfo(selected->GetFolder(), selected->GetName());
    g_pProcessManager->Attach(SmartPtr<CProcess>(process));
  }
  Hide(1);
}

void CSaveGameWnd::Delete() {
  CSaveGameWndEntry* selected = SelectedRow();
  if (selected == nullptr) {
    NothingSelected();
    return;
  }
  // Only asks about the file. The dialog hides at once, without waiting for the answer.
  UIPromptDeleteSaveGame(selected->GetName(), selected->GetFolder());
  Hide(1);
}

LONG CSaveGameWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  switch (MWinKind(message)) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_ACTIVATE:
      if (control == m_save) {
        // A second guard besides the disabled button: a press that still arrives outside a game
        // does nothing.
        if (m_saveMode) Save();
      } else if (control == m_load) {
        Load();
      } else if (control == m_delete) {
        Delete();
      } else if (control == m_done) {
        Hide(1);
      }
      return 1;
    case MWIN_MSG_ROW_DOUBLECLICK:
      // A double click on a row acts like the Load button, and in a running game it loads as well.
      Load();
      return 1;
    case MWIN_MSG_LIST_SELECT:
      // Puts the chosen name in the field, so a following Save finds this row as its clash and
      // asks before overwriting it.
      if (CSaveGameWndEntry* selected = SelectedRow())
        SetFieldEntryText(m_nameField, selected->GetName() != nullptr ? selected->GetName() : "", 0);
      return 1;
    default:
      return 0;
  }
}

CSaveGameWnd* CreateSaveGameWindow(MWin* parent) {
  auto* dialog = new CSaveGameWnd(parent);
  dialog->registration.Register(dialog, g_pSaveGameWnd)
      .PopupKind(CSaveGameWnd::kPopupKind, [](PopupRequest&) -> MWin* {
        // Read from the global when the popup is requested and not captured, so the callback
        // returns null if the dialog is no longer registered there.
        CSaveGameWnd* window = g_pSaveGameWnd;
        if (window == nullptr) return nullptr;
        // Made before the game screen, it would stay under it in a running
        // game: as a popup it comes to the front.
        window->SetPopup(1);
        window->Show();
        return window;
      });
  // Starts hidden; a popup request of this kind brings it up through the callback above.
  dialog->Hide(0);
  return dialog;
}
