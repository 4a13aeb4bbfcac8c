#include "ui/screens/game/browse_wnd.h"

#include "control_ids/BrowseWnd.h"
#include "core/debug_log.h"
#include "core/ini_file.h"
#include "core/render_lock.h"
#include "core/string_table.h"
#include "data/data_folders.h"
#include "data/mod_description.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "shell/shell_folders.h"
#include "ui/framework/list_box.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/interface_glue.h"
#include "platform/safeguards.h"

CBrowseWnd* g_pBrowseWnd = nullptr;

namespace {

constexpr const char* kBrowseTable = "BrowseWnd";
// The folder name that holds the mods: a path naming it lists its mods.
constexpr const char* kModsFolderName = "Mods";
constexpr DWORD kListFlagsSet = 0x80;
constexpr DWORD kListFlagsCleared = MWF_FOCUSED | 0x04 | 0x10;

std::string BrowseText(const char* entry) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString(kBrowseTable, entry, 1) : nullptr;
  return text != nullptr ? text : entry;
}

// The parts of a path as the layer's splitter gives them.
struct PathParts {
  char drive[plat::MAX_DRIVE] = {};
  char dir[plat::MAX_DIR] = {};
  char name[plat::MAX_FNAME] = {};
  char ext[plat::MAX_EXT] = {};
  explicit PathParts(const std::string& path) { plat::SplitPath(path.c_str(), drive, dir, name, ext); }
  // The drive and folder that hold the path's last part.
  std::string Folder() const { return std::string(drive) + dir; }
  bool NamesModsFolder() const { return std::string(name) == kModsFolderName; }
};

}  // namespace

CBrowseWnd::CBrowseWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  SetName("BrowseWnd");
}

CBrowseWnd::~CBrowseWnd() = default;

WORD CBrowseWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

void CBrowseWnd::Create() {
  if (m_created) return;
  m_created = true;
  if (!LoadScreenPackage(*this, "screens\\BrowseWnd.dxpack")) {
    classEditFieldWin::Create();
    return;
  }
  FitToBackControl(Field(ids::BrowseWnd::Browse_Window_Back));
  SetFieldText(Field(ids::BrowseWnd::Browse_Title), BrowseText("Title").c_str());
  SetFieldText(Field(ids::BrowseWnd::Browse_List_Lable), BrowseText("CurrDirectory").c_str());
  SetFieldText(Field(ids::BrowseWnd::Browse_Button_Cancel), BrowseText("CancelBtn").c_str());
  SetFieldText(Field(ids::BrowseWnd::Browse_Button_Default), BrowseText("DefaultBtn").c_str());
  SetFieldText(Field(ids::BrowseWnd::Browse_Button_Done), BrowseText("DoneBtn").c_str());
  SetReadOnlyField(Field(ids::BrowseWnd::Browse_Dir_Value), true);
  m_list = FieldAs<ListBox>(Field(ids::BrowseWnd::Browse_Listbox));
  if (m_list != nullptr) {
    // The list's look of this window: without the focus it would take from
    // the pointer (its other bits are kept as the package sets them).
    m_list->flags |= kListFlagsSet;
    m_list->flags &= ~kListFlagsCleared;
  }
  SetFieldFormattedText(Field(ids::BrowseWnd::Browse_Discription), "");
  // Making folders and going up are not offered: the browser only chooses
  // among the mods beside the active one.
  SetFieldHidden(Field(ids::BrowseWnd::Browse_Button_New), true, false);
  SetFieldHidden(Field(ids::BrowseWnd::Browse_Button_Up), true, false);
  m_path.clear();
  TakePath(GetModsDirectory());
  SetFieldEntryText(Field(ids::BrowseWnd::Browse_Dir_Value), m_path.c_str(), static_cast<DWORD>(MAX_PATH));
  SetColourARGB(GetDefaultInterfaceColor(nullptr, nullptr, nullptr));
  classEditFieldWin::Create();
}

bool CBrowseWnd::TakePath(const std::string& candidate) {
  if (candidate.size() >= MAX_PATH) {
    DebugMessage("%s: the mod folder %.64s... is longer than %u characters; not taken", name, candidate.c_str(),
                 static_cast<unsigned>(MAX_PATH - 1));
    return false;
  }
  m_path = candidate;
  return true;
}

void CBrowseWnd::UpdateFields() {
  if (!TakePath(GetModsDirectory())) m_path.clear();
  ShowDescription();
  FillList();
}

void CBrowseWnd::ShowDescription() {
  const WORD done = Field(ids::BrowseWnd::Browse_Button_Done);
  SetFieldEntryText(Field(ids::BrowseWnd::Browse_Dir_Value), m_path.c_str(), static_cast<DWORD>(MAX_PATH));
  std::string description;
  if (!m_path.empty()) ReadModDescription(description, m_path.c_str(), nullptr);
  if (description.empty()) {
    SetFieldFormattedText(Field(ids::BrowseWnd::Browse_Discription), BrowseText("EmptyModsDir").c_str());
    SetFieldDisabled(done, 1, 1);
  } else {
    SetFieldFormattedText(Field(ids::BrowseWnd::Browse_Discription), description.c_str());
    SetFieldDisabled(done, 0, 1);
  }
}

void CBrowseWnd::FillList() {
  if (m_list == nullptr) return;
  m_list->RemoveAllItems();
  // Without a path there is no folder to list (an empty folder would be the
  // program's working folder).
  if (m_path.empty()) return;
  const PathParts parts(m_path);
  // A path naming the mods folder itself lists the mods inside it, and each
  // mod's description lies in its own folder there; else the mods beside
  // the current one are listed.
  const std::string folder = parts.NamesModsFolder() ? m_path : parts.Folder();
  const std::string current = parts.NamesModsFolder() ? std::string() : std::string(parts.name);
  if (folder.empty()) return;
  DWORD index = 0;
  for (const std::string& entry : plat::ListFolder(folder, "*.*", plat::ListKind::Folders)) {
    // A folder with an extension is no mod folder.
    const PathParts entryParts(entry);
    if (entryParts.ext[0] != '\0') continue;
    std::string base = folder;
    if (base.back() != '/' && base.back() != '\\') base += '/';
    if (!plat::FileExists(base + entry + "/ModDescription.xml")) continue;
    m_list->AddItem(entry.c_str(), index, LBI_END, 0, 0);
    if (entry == current) m_list->SelectById(index, false);
    ++index;
  }
}

void CBrowseWnd::OnListChoice(const char* entry) {
  if (entry == nullptr) return;
  const PathParts parts(m_path);
  std::string chosen;
  if (parts.NamesModsFolder()) {
    chosen = m_path;
    if (!chosen.empty()) chosen += '/';
    chosen += entry;
  } else {
    chosen = parts.Folder() + entry;
  }
  // A refused path keeps the one shown, and its description.
  if (TakePath(chosen)) ShowDescription();
}

void CBrowseWnd::StorePath() {
  if (g_pPreferences != nullptr) g_pPreferences->SetString("GameOptions", "ModsDir", m_path);
  PrepareModsDirectory();
}

namespace {
ModsFolderChosenHandler g_ModsFolderChosen = nullptr;
}  // namespace

void SetModsFolderChosenHandler(ModsFolderChosenHandler handler) { g_ModsFolderChosen = handler; }

void CBrowseWnd::RefreshModsPage(bool onlyWhenVisible) {
  // The options screen's mods row decides itself whether it is shown.
  if (g_ModsFolderChosen != nullptr) {
    g_ModsFolderChosen();
    return;
  }
  if (g_pRootWindow == nullptr) return;
  auto* page = dynamic_cast<classEditFieldWin*>(g_pRootWindow->FindWindowByName("OptionsModsWnd"));
  if (page == nullptr || (onlyWhenVisible && page->IsHidden())) return;
  page->Refresh();
}

void CBrowseWnd::OnButton(WORD field) {
  if (field == 0xFFFF) return;
  if (field == Field(ids::BrowseWnd::Browse_Button_Cancel)) {
    Hide(0);
  } else if (field == Field(ids::BrowseWnd::Browse_Button_Default)) {
    // The folder the active mod falls back to: where the game is installed,
    // whatever the working folder is.
    m_path = plat::InstallFolder() + "/Mods/Default";
    StorePath();
    Hide(0);
    RefreshModsPage(true);
  } else if (field == Field(ids::BrowseWnd::Browse_Button_Done)) {
    if (!m_path.empty()) {
      const char* shown = GetFieldEntryText(Field(ids::BrowseWnd::Browse_Dir_Value));
      if (shown != nullptr && TakePath(shown)) StorePath();
    }
    Hide(0);
    RefreshModsPage(false);
  }
}

LONG CBrowseWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  if (kind == MWIN_MSG_ACTIVATE) {
    OnButton(field);
    return 1;
  }
  if (kind == MWIN_MSG_LIST_CHOOSE && field == Field(ids::BrowseWnd::Browse_Listbox)) {
    const auto* item = reinterpret_cast<const ListBoxItem*>(lparam);
    if (item != nullptr) OnListChoice(ListBox::ItemText(item));
    return 1;
  }
  if (kind == MWIN_MSG_MOUSE_MOVE || kind == MWIN_MSG_LCLICK || kind == MWIN_MSG_RCLICK) return 1;
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

CBrowseWnd* CreateBrowseWindow(MWin* parent) {
  auto* window = new CBrowseWnd(parent);
  window->registration.Register(window, g_pBrowseWnd);
  window->Create();
  window->Hide(0);
  return window;
}

void ShowBrowseWindow() {
  if (g_pBrowseWnd == nullptr) return;
  // Shown through the window's own Show, which refreshes it from the
  // preferences.
  g_pBrowseWnd->Show();
  g_pBrowseWnd->SetPopup(1);
}
