/*
 * Builds and runs the options screen. The first Create or Show loads the screen package and walks
 * the options table; each row is created, given its stored value and placed in one of the columns,
 * and its value is recorded as in force. The columns are shared by all tabs, and a group number on
 * each entry decides which tab shows it. A map from section and key to column and index lets the
 * setter methods find a row later, update it and apply its option. Refreshes left pending by
 * changes run when the player leaves.
 */
#include "ui/screens/shell/options_wnd.h"

#include <algorithm>

#include "control_ids/OptionsWnd.h"
#include "core/debug_log.h"
#include "core/ini_file.h"
#include "core/render_lock.h"
#include "flow/game_session.h"
#include "platform/format.h"
#include "shell/game_start.h"
#include "shell/preferences.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/spinner.h"
#include "ui/screens/game/browse_wnd.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/option_value_hook.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/shell/options_in_force.h"
#include "ui/screens/shell/options_table.h"
#include "ui/screens/shell/save_game_wnd.h"
#include "platform/safeguards.h"

COptionsWnd* g_pOptionsWnd = nullptr;

namespace {

constexpr const char* kOptionsPackage = "screens\\OptionsWnd.dxpack";
constexpr const char* kOptionsTable = "OptionsWnd";
// The position in this array is the column index used by PlaceRow and the row map, so the order is
// also the order in which columns fill.
constexpr const char* kColumnObjIds[COptionsWnd::kColumns] = {
    "Options_ListBox_Back", "Options_ListBox_Back_2", "Options_ListBox_Back_3"};
constexpr const char* kTabObjIds[COptionsWnd::kTabs] = {"Options_Tab_1", "Options_Tab_2", "Options_Tab_3",
                                                        "Options_Tab_4"};
constexpr const char* kTabTexts[COptionsWnd::kTabs] = {"Tab1", "Tab2", "Tab3", "Tab4"};
constexpr DWORD kUpdateFieldsKind = 0x431;
// The smallest display mode the resolution row offers.
constexpr int kMinimumWidth = 1024;
constexpr int kMinimumHeight = 768;

// A setting's key doubles as the entry name of its label, so each new option row needs a text of
// that name in the screen's table.
const char* OptionsLabel(const char* entry) { return ShellScreenText(kOptionsTable, entry); }

// A row's stored value, held to its range when the table knows the row.
LONG ReadRowValue(const char* section, const char* key, LONG def) {
  const OptionRow* entry = FindOptionRowByKey(section, key);
  return entry != nullptr ? ReadOptionValue(*entry, def) : GetPreferenceInt(section, key, def);
}

void TagRow(COptionsEntryWnd& row, const char* section, const char* key, WORD id) {
  row.SetIniKey(section, key);
  row.SetOptionId(id);
}

}  // namespace

COptionsWnd::COptionsWnd(MWin* parent) : classEditFieldWin(parent) { SetName("OptionsWnd"); }

COptionsWnd::~COptionsWnd() {
  // The mods row goes with its column list.
  g_pOptionsModsRow = nullptr;
  // Rows that found no column have no list to own them, so the screen deletes them itself.
  for (COptionsEntryWnd* row : m_unplacedRows) delete row;
}

void COptionsWnd::Create() {
  classEditFieldWin::Create();
  BuildOptionsTable();
}

// When the package does not load, the method returns before any control is looked up. Later code
// therefore tests each column for null before using it.
void COptionsWnd::LoadScreen() {
  {
    // Rows and the screen share the device's resources with the frame.
    RenderLockGuard render;
    // The lock covers the package load only and is released at the end of this block, before texts
    // and buttons are set.
    if (!LoadScreenPackage(*this, kOptionsPackage)) return;
  }
  FitToBackControl(Field(ids::OptionsWnd::Options_Window));
  SetFieldText(Field(ids::OptionsWnd::Options_Window_Title), OptionsLabel("ScreenTitle"));
  for (int c = 0; c < kColumns; ++c) m_columns[c] = FieldAs<CustomListBox>(Field(kColumnObjIds[c]));
  m_done = Field(ids::OptionsWnd::Options_Done_Button);
  m_quit = Field(ids::OptionsWnd::Options_Button_Quit);
  m_save = Field(ids::OptionsWnd::Options_Button_Save);
  m_load = Field(ids::OptionsWnd::Options_Button_Load);
  m_retire = Field(ids::OptionsWnd::Options_Button_Retire);
  m_menu = Field(ids::OptionsWnd::Options_Button_Menu);
  for (int t = 0; t < kTabs; ++t) {
    m_tabButtons[t] = Field(kTabObjIds[t]);
    if (auto* button = FieldAs<PushButton>(m_tabButtons[t])) button->SetHoverHighlight(0);
    SetFieldText(m_tabButtons[t], OptionsLabel(kTabTexts[t]));
  }
  // Disabled from the start; UpdateFields enables it while a game is running.
  SetFieldDisabled(m_done, 1, 1);
  SetFieldText(m_done, OptionsLabel("ContinueGame"));
  SetFieldText(m_quit, OptionsLabel("Quit"));
  SetFieldText(m_save, OptionsLabel("SaveBtn"));
  SetFieldText(m_load, OptionsLabel("LoadBtn"));
  SetFieldText(m_retire, OptionsLabel("RetireBtn"));
  SetFieldText(m_menu, OptionsLabel("MainMenuBtn"));
  SetColourARGB(ShellScreenColour());
}

// Called by both Create and Show; the flag makes every call after the first do nothing. The
// columns must be loaded before the rows, because PlaceRow measures against their heights.
void COptionsWnd::BuildOptionsTable() {
  if (m_built) return;
  // Set before loading, so a package that failed is not loaded again, and rows are not added
  // twice, at the next Show.
  m_built = true;
  LoadScreen();
  for (const OptionRow& row : GetOptionsTable()) AddTableRow(row);
  for (CustomListBox* column : m_columns)
    if (column != nullptr) column->Relayout();
  SelectTab(0);
  // Brightness, ambient light and specular intensity are applied right away. For most other rows,
  // building only records the value as in force.
  ApplyOption(6, 0);
  ApplyOption(8, 0);
  ApplyOption(9, 0);
}

// Turns one table row into controls. The Add methods for settings return the value the row ended
// up with, after any correction to its range, and that value, not the table's default, goes to
// StoreValueInForce.
void COptionsWnd::AddTableRow(const OptionRow& row) {
  IOptionsDisplay* display = g_OptionsDisplay.Get();
  switch (row.kind) {
    case OptionRowKind::kHeader:
      // The ship-movement rows follow a setting that has no row of its own.
      if (std::string(row.key) == "ShipMovement") g_OptionsInForce.watchEnemyShips = false;
      AddHeader(OptionsLabel(row.key), row.tab);
      break;
    case OptionRowKind::kColumnBreak:
      AddColumnBreak(row.tab);
      break;
    case OptionRowKind::kDivider:
      AddDivider(row.tab);
      break;
    case OptionRowKind::kModsFolder:
      AddModsRow(row.section, row.key, row.tab, row.id);
      break;
    case OptionRowKind::kCheckbox: {
      LONG def = row.defaultValue;
      // Without a display the default falls to 0, which is windowed. It matters only while the key
      // is missing from the settings file.
      if (row.defaultKind == OptionDefault::kFullscreenMode)
        def = display != nullptr && display->IsFullscreen() ? 1 : 0;
      StoreValueInForce(row.id, AddCheckbox(row.section, row.key, def, row.tab, row.id));
      break;
    }
    case OptionRowKind::kSlider:
      StoreValueInForce(row.id,
                        AddSlider(row.section, row.key, row.defaultValue, row.maximum, row.tab, row.id));
      break;
    case OptionRowKind::kNotchSlider: {
      std::vector<std::string> texts;
      for (const std::string& entry : OptionTextEntries(row.texts))
        texts.emplace_back(OptionsLabel(entry.c_str()));
      // The maximum is passed twice, as the upper end and as the number of steps: 4 for the preset
      // row, whose five texts belong to positions 0 to 4.
      StoreValueInForce(row.id, AddNotchSlider(row.section, row.key, row.defaultValue, row.maximum,
                                               row.maximum, row.tab, row.id, texts));
      break;
    }
    case OptionRowKind::kSpinner: {
      // Multisampling: up to what the device offers in this mode; the
      // level in force when the key is missing.
      const LONG maximum = display != nullptr ? display->MaxMultisample() : 0;
      // With a device maximum of 8, a level in force of 4 and no stored key, the spinner runs from
      // 0 to 8 and shows 4. A missing display or a negative maximum leaves only 0.
      const LONG value = AddSpinner(row.section, row.key, 0, std::max<LONG>(maximum, 0), 1,
                                    g_ShellSettings.multisample, row.tab, row.id);
      // Both stores come before ApplyOption, so the new level is already in place when the option
      // is applied.
      g_ShellSettings.multisample = value;
      StoreValueInForce(row.id, value);
      ApplyOption(row.id, 0);
      break;
    }
    case OptionRowKind::kTextSpinner:
      if (row.texts == OptionTexts::kResolutions) {
        AddResolutionRow(row);
      } else {
        std::vector<std::string> texts;
        for (const std::string& entry : OptionTextEntries(row.texts))
          texts.emplace_back(OptionsLabel(entry.c_str()));
        StoreValueInForce(row.id,
                          AddTextSpinner(row.section, row.key, texts, row.defaultValue, row.tab, row.id));
      }
      break;
  }
}

// The stored index depends on the list of modes, which can differ between devices, so the stored
// width and height have the last word. With modes 800 x 600, 1024 x 768 and 1920 x 1080 the first
// is dropped and the others get indexes 0 and 1; a stored size of 1920 x 1080 selects index 1 even
// when the stored index is 0.
void COptionsWnd::AddResolutionRow(const OptionRow& row) {
  IOptionsDisplay* display = g_OptionsDisplay.Get();
  const LONG width = g_pPreferences != nullptr ? g_pPreferences->GetInt("Video", "DisplayWidth", 1024) : 1024;
  const LONG height = g_pPreferences != nullptr ? g_pPreferences->GetInt("Video", "DisplayHeight", 768) : 768;
  std::vector<std::string> texts;
  std::string remembered;
  const std::vector<std::pair<int, int>> modes =
      display != nullptr ? display->DisplayModes() : std::vector<std::pair<int, int>>{};
  for (const auto& [w, h] : modes) {
    // A mode of 0 by 0 stands for the custom resolution. It has to be caught before the minimum
    // size test, which would drop it.
    if (w == 0 && h == 0) {
      texts.emplace_back(OptionsLabel("CustomResolution"));
      continue;
    }
    if (w < kMinimumWidth || h < kMinimumHeight) continue;
    texts.push_back(plat::Format("%d X %d", w, h));
    if (w == width && h == height) remembered = texts.back();
  }
  StoreValueInForce(row.id, AddTextSpinner(row.section, row.key, texts, row.defaultValue, row.tab, row.id));
  // The row writes the index back and option 3 is applied as the program's
  // choice.
  auto* spinnerRow = dynamic_cast<CTextSpinnerOptionsEntryWnd*>(FindRow(row.section, row.key));
  // When the stored size is not among the modes, remembered is empty and the choice made from the
  // index stays.
  if (spinnerRow != nullptr && spinnerRow->SpinnerControl() != nullptr && !remembered.empty())
    spinnerRow->SpinnerControl()->SelectItemByText(remembered.c_str());
}

// Picks the first column with room for the row and returns its index. The last column is never
// measured and takes whatever the others could not. keepRoom is extra space that must be free
// below the row; it affects the choice but is not counted as used. A null row only asks for a
// column, as AddColumnBreak does.
int COptionsWnd::PlaceRow(const char* section, const char* key, int tab, int height, COptionsEntryWnd* row,
                          int keepRoom) {
  if (tab < 0 || tab >= kTabs) tab = 0;
  int chosen = kColumns - 1;
  for (int c = 0; c < kColumns - 1; ++c) {
    const int full = m_columns[c] != nullptr ? m_columns[c]->height : 0;
    // In a column 400 high with 380 used, a row of 30 needs 410 and moves on. The column is then
    // marked as 400 used, so a later, smaller row cannot slip back above rows that come before it.
    if (m_usedHeight[tab][c] + height + keepRoom <= full) {
      chosen = c;
      break;
    }
    // This column is done for the tab; the next rows try the next one.
    m_usedHeight[tab][c] = static_cast<WORD>(full);
  }
  CustomListBox* column = m_columns[chosen];
  if (row != nullptr && column != nullptr) {
    // Groups are numbered from 1, tab 0 being group 1; SelectTab filters with the same index + 1.
    // The entry must be in the list before its index can be asked for.
    column->AddEntry(row, static_cast<DWORD>(tab + 1), false);
    // A later row of the same section and key replaces the entry.
    m_rowMap[{section, key}] = {chosen, column->IndexOfEntry(row)};
    m_usedHeight[tab][chosen] = static_cast<WORD>(m_usedHeight[tab][chosen] + height);
  } else if (row != nullptr) {
    // Such a row is not entered in the map, so FindRow returns null for it.
    m_unplacedRows.push_back(row);
  }
  // Placing anything on a tab enables that tab's button.
  SetFieldDisabled(m_tabButtons[tab], 0, 1);
  return chosen;
}

// Asks PlaceRow for the current column with a height of 0, then marks that column as fully used so
// that the next row goes to the one after it.
void COptionsWnd::AddColumnBreak(int tab) {
  const int column = PlaceRow("Divider", "0", tab, 0, nullptr);
  m_usedHeight[tab][column] = static_cast<WORD>(m_columns[column] != nullptr ? m_columns[column]->height : 0);
}

// The row is made before its column is known, because PlaceRow needs its height; the first column
// serves as parent at that point. The same holds for the other Add methods. Rows of one kind share
// a definition cache.
void COptionsWnd::AddHeader(const char* text, int tab) {
  auto* row = new CHeaderOptionsEntryWnd(m_columns[0], &m_rowCaches["header"]);
  row->SetTitle(text);
  // A heading never ends a column with its rows in the next one: it goes
  // where a row as tall as the heading still fits below it.
  PlaceRow("Header", text, tab, row->height, row, row->height);
}

void COptionsWnd::AddDivider(int tab) {
  auto* row = new CDividerOptionsEntryWnd(m_columns[0], &m_rowCaches["divider"]);
  // The running number gives each divider its own key in the row map, where a repeated key would
  // replace the earlier entry.
  const std::string number = plat::Format("%u", m_dividers++);
  PlaceRow("Divider", number.c_str(), tab, row->height, row);
}

void COptionsWnd::AddModsRow(const char* section, const char* key, int tab, WORD id) {
  auto* row = new COptionsModsWnd(m_columns[0]);
  TagRow(*row, section, key, id);
  row->UpdateFields();
  // The column list owns the row once it is placed; this global is only a way to reach it and is
  // cleared in the destructor.
  g_pOptionsModsRow = row;
  PlaceRow(section, key, tab, row->height, row);
}

// Any value other than 0 shows as checked. The number itself is returned for the caller to record.
LONG COptionsWnd::AddCheckbox(const char* section, const char* key, LONG def, int tab, WORD id) {
  const LONG value = ReadRowValue(section, key, def);
  auto* row = new CCheckboxOptionsEntryWnd(m_columns[0], &m_rowCaches["check"]);
  TagRow(*row, section, key, id);
  row->SetValue(OptionsLabel(key), value != 0);
  PlaceRow(section, key, tab, row->height, row);
  return value;
}

LONG COptionsWnd::AddSlider(const char* section, const char* key, LONG def, LONG maximum, int tab, WORD id) {
  const LONG value = ReadRowValue(section, key, def);
  auto* row = new CSliderOptionsEntryWnd(m_columns[0], &m_rowCaches["slider"]);
  TagRow(*row, section, key, id);
  row->SetValue(OptionsLabel(key), value, maximum);
  PlaceRow(section, key, tab, row->height, row);
  return value;
}

LONG COptionsWnd::AddNotchSlider(const char* section, const char* key, LONG def, LONG maximum, LONG steps,
                                 int tab, WORD id, const std::vector<std::string>& texts) {
  const LONG value = ReadRowValue(section, key, def);
  // Uses the same cache as the plain sliders.
  auto* row = new CNotchSliderOptionsEntryWnd(m_columns[0], &m_rowCaches["slider"]);
  TagRow(*row, section, key, id);
  row->SetValue(OptionsLabel(key), value, maximum, steps, texts);
  PlaceRow(section, key, tab, row->height, row);
  return value;
}

LONG COptionsWnd::AddSpinner(const char* section, const char* key, LONG minimum, LONG maximum, LONG step,
                             LONG def, int tab, WORD id) {
  const LONG value = ReadRowValue(section, key, def);
  auto* row = new CSpinnerOptionsEntryWnd(m_columns[0], &m_rowCaches["spinner"]);
  TagRow(*row, section, key, id);
  row->SetValue(OptionsLabel(key), minimum, maximum, step, value);
  PlaceRow(section, key, tab, row->height, row);
  return value;
}

// Reads the setting directly and not through ReadRowValue, because the valid range is the number
// of texts really added. With five texts, a stored 7 is logged, replaced by 4 and written back.
// With no texts, the only index left is 0.
LONG COptionsWnd::AddTextSpinner(const char* section, const char* key, const std::vector<std::string>& texts,
                                 LONG def, int tab, WORD id) {
  auto* row = new CTextSpinnerOptionsEntryWnd(m_columns[0], &m_rowCaches["text"]);
  TagRow(*row, section, key, id);
  row->SetTitle(OptionsLabel(key));
  PlaceRow(section, key, tab, row->height, row);
  Spinner* spinner = row->SpinnerControl();
  int count = 0;
  if (spinner != nullptr) {
    spinner->SetNumeric(false);
    for (const std::string& text : texts)
      if (!text.empty() && spinner->AddItem(text.c_str(), false) != 0) ++count;
  }
  // The stored index, held to the texts the row has.
  LONG value = GetPreferenceInt(section, key, def);
  const LONG last = std::max(count - 1, 0);
  if (value < 0 || value > last) {
    DebugMessage("OptionsWnd: %s/%s holds %d, outside 0 to %d; %d is used", section, key,
                 static_cast<int>(value), static_cast<int>(last),
                 static_cast<int>(std::clamp<LONG>(value, 0, last)));
    value = std::clamp<LONG>(value, 0, last);
    if (g_pPreferences != nullptr) g_pPreferences->SetInt(section, key, value);
  }
  // Selected last, once the items exist and the index has been held to them.
  if (spinner != nullptr) spinner->SelectItem(value);
  return value;
}

// The map holds a column and an index instead of a pointer, so entries must keep their positions
// in the list. Returns null for an unknown setting, for an index outside the list and for an entry
// that is not an options row.
COptionsEntryWnd* COptionsWnd::FindRow(const char* section, const char* key) const {
  if (section == nullptr || key == nullptr) return nullptr;
  const auto found = m_rowMap.find({section, key});
  if (found == m_rowMap.end()) return nullptr;
  const auto [column, index] = found->second;
  const CustomListBox* list = GetColumn(column);
  if (list == nullptr || index < 0 || index >= static_cast<int>(list->rows.size())) return nullptr;
  return dynamic_cast<COptionsEntryWnd*>(list->rows[static_cast<std::size_t>(index)]);
}

// An index out of range selects the first tab. A tab's rows can be spread over several columns, so
// all columns change their filter together.
void COptionsWnd::SelectTab(int index) {
  if (index < 0 || index >= kTabs) index = 0;
  m_currentTab = index;
  for (CustomListBox* column : m_columns)
    if (column != nullptr) column->SetGroupFilter(static_cast<DWORD>(index + 1), true);
  for (int t = 0; t < kTabs; ++t) SetFieldChecked(m_tabButtons[t], t == index);
}

// Continue, retire and save need a running game and are disabled without one. Quit, load and main
// menu are left alone here.
void COptionsWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  const DWORD off = g_pGameSession != nullptr && g_pGameSession->IsInGame() ? 0 : 1;
  SetFieldDisabled(m_done, off, 1);
  SetFieldDisabled(m_retire, off, 1);
  SetFieldDisabled(m_save, off, 1);
}

void COptionsWnd::Show() {
  // Does nothing when the rows already exist.
  BuildOptionsTable();
  classEditFieldWin::Show();
  // Whether a game is running can change between visits, so the buttons are set again each time
  // the screen is shown.
  UpdateFields();
  // The launch direction's message goes out again at every leave once it
  // was asked for; the restart list waits for its notice.
  for (int p = kPendingShipDamage; p <= kPendingShipsInOrbit; ++p) m_pending[p] = false;
}

// Writes the setting first, whether or not a row shows it. Only a check box row is then updated
// and its option applied, with 1 as the result; in other cases the result is 0. The value is not
// held to the table's range here, so callers pass one inside it.
int COptionsWnd::SetOptionValue(const char* section, const char* key, LONG value) {
  if (g_pPreferences != nullptr) g_pPreferences->SetInt(section, key, value);
  auto* row = dynamic_cast<CCheckboxOptionsEntryWnd*>(FindRow(section, key));
  if (row == nullptr) return 0;
  row->SetValue(OptionsLabel(key), value != 0);
  ApplyOption(row->GetOptionId(), 0);
  return 1;
}

int COptionsWnd::SetSliderOptionValue(const char* section, const char* key, LONG value, LONG maximum) {
  if (g_pPreferences != nullptr) g_pPreferences->SetInt(section, key, value);
  // Notched sliders derive from this row class, so they are found here too.
  auto* row = dynamic_cast<CSliderOptionsEntryWnd*>(FindRow(section, key));
  if (row == nullptr) return 0;
  row->SetValue(OptionsLabel(key), value, maximum);
  ApplyOption(row->GetOptionId(), 0);
  return 1;
}

int COptionsWnd::SetSpinnerOptionValue(const char* section, const char* key, LONG minimum, LONG maximum,
                                       LONG step, LONG value) {
  if (g_pPreferences != nullptr) g_pPreferences->SetInt(section, key, value);
  // Text spinners do not derive from this row class, so for them the setting is written but the
  // result is 0.
  auto* row = dynamic_cast<CSpinnerOptionsEntryWnd*>(FindRow(section, key));
  if (row == nullptr) return 0;
  row->SetValue(OptionsLabel(key), minimum, maximum, step, value);
  ApplyOption(row->GetOptionId(), 0);
  return 1;
}

// The refreshes that changes have left pending run once here, before the screen is hidden.
void COptionsWnd::Leave() {
  RunPendingRefreshes();
  Hide(0);
}

// field is the id of the activated control. An id that matches no button or tab has no effect.
void COptionsWnd::OnButton(WORD field) {
  if (field == m_done) {
    Leave();
  } else if (field == m_quit) {
    DebugMessage("OptionsWnd: Quit Btn");
    // With a game running the player is asked first; otherwise the program is told to close. The
    // options screen is left in both cases.
    if (g_pGameSession != nullptr && g_pGameSession->IsInGame()) {
      UIPromptQuit();
    } else if (IProgramShell* shell = g_ProgramShell.Get()) {
      shell->PostClose();
    }
    Leave();
  } else if (field == m_save) {
    StartQuickSave();
    Leave();
  } else if (field == m_load) {
    UIShowSaveWindow();
    Leave();
  } else if (field == m_retire) {
    UIPromptRetire();
    Leave();
  } else if (field == m_menu) {
    // This branch does not call Leave, so it has to run the pending refreshes itself;
    // HideTopLevelWindows takes the place of hiding just this screen.
    RunPendingRefreshes();
    HideTopLevelWindows();
    UIShowTitleScreen();
  } else {
    for (int t = 0; t < kTabs; ++t)
      if (field == m_tabButtons[t]) {
        UIPlayClickSound(2);
        SelectTab(t);
      }
  }
}

// The message number carries its kind, taken out by MWinKind, and for an activation the control's
// id in the low 16 bits.
LONG COptionsWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  if (kind == kUpdateFieldsKind) {
    UpdateFields();
    return 1;
  }
  if (kind == MWIN_MSG_ACTIVATE) {
    OnButton(static_cast<WORD>(message & 0xFFFF));
    return 1;
  }
  // Mouse moves and clicks on the screen count as handled and do not reach the base class.
  if (kind == MWIN_MSG_MOUSE_MOVE || kind == MWIN_MSG_LCLICK || kind == MWIN_MSG_RCLICK) return 1;
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

// Registers the screen, its popup handler and two callbacks, and leaves it hidden until the popup
// is asked for. The popup handler and the option setter capture nothing and read g_pOptionsWnd
// when they run, so they return null or 0 when there is no screen.
COptionsWnd* CreateOptionsWindow(MWin* parent) {
  auto* screen = new COptionsWnd(parent);
  screen->registration.Register(screen, g_pOptionsWnd)
      .PopupKind(COptionsWnd::kPopupKind, [](PopupRequest&) -> MWin* {
        COptionsWnd* window = g_pOptionsWnd;
        if (window == nullptr) return nullptr;
        // A full-screen popup: in front of everything made after it (the game
        // screen is), the game screen hidden behind it and shown again by the
        // queue once the screen is left.
        window->SetPopup(1);
        if (g_pGameScreen != nullptr) g_pGameScreen->Hide(0);
        g_pPopupScreen = window;
        window->Show();
        return window;
      });
  screen->Hide(0);
  SetModsFolderChosenHandler(&OnModsFolderChosen);
  // The game screens' check boxes and keys switch their options through
  // the screen.
  SetOptionValueSetter([](const char* section, const char* key, LONG value) {
    return g_pOptionsWnd != nullptr ? g_pOptionsWnd->SetOptionValue(section, key, value) : 0;
  });
  return screen;
}
