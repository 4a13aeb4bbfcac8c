/*
 * Implements the rows of the options list: each loads its layout from a package, shows one setting
 * and turns the player's input into a stored preference. A change arrives in the row's OnMessage,
 * which writes it under the row's section and key and then calls ApplyOption on the options
 * screen. ApplyOption gets only the option id, not the value, so the order of storing first and
 * applying second must be kept. Filling a row through SetValue does neither by itself. The mods
 * folder row differs: it opens the browse window, and OnModsFolderChosen later refreshes it and
 * reports the change.
 */
#include "ui/screens/shell/options_rows.h"

#include "control_ids/OptionsEntrySectionWnd.h"
#include "control_ids/OptionsEntrySliderWnd.h"
#include "control_ids/OptionsEntrySpinnerWnd.h"
#include "control_ids/OptionsEntryTextSpinnerWnd.h"
#include "control_ids/OptionsEntryWnd.h"
#include "control_ids/OptionsModsWnd.h"
#include "core/debug_log.h"
#include "core/ini_file.h"
#include "core/render_lock.h"
#include "data/data_folders.h"
#include "data/mod_description.h"
#include "platform/format.h"
#include "ui/framework/edit_fields.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/slider.h"
#include "ui/framework/spinner.h"
#include "ui/screens/game/browse_wnd.h"
#include "ui/screens/shell/options_wnd.h"
#include "ui/screens/shell/save_game_wnd.h"
#include "platform/safeguards.h"

COptionsModsWnd* g_pOptionsModsRow = nullptr;

namespace {

constexpr std::size_t kModsFolderLimit = 260;

void ApplyThroughScreen(WORD id, DWORD userChange) {
  // Without the screen the change is still stored by the row; it just does not take effect here.
  if (g_pOptionsWnd != nullptr) g_pOptionsWnd->ApplyOption(id, userChange);
}

}  // namespace

// ---- Base row

COptionsEntryWnd::COptionsEntryWnd(MWin* parent) : CCustomListBoxEntry(parent) {}
COptionsEntryWnd::~COptionsEntryWnd() = default;

// Null becomes an empty string, and with an empty section StoreValue writes nothing, so a row must
// get its key before the player can change it.
void COptionsEntryWnd::SetIniKey(const char* section, const char* key) {
  m_section = section != nullptr ? section : "";
  m_key = key != nullptr ? key : "";
}

// Common loading for all rows. A null rowName leaves the name as it is, and a null controlObjId is
// for rows without a box, slider or spinner. When the package does not load it returns false
// before looking up the control, and the rows therefore test their control at each use.
bool COptionsEntryWnd::LoadRow(const char* package, const char* rowName, const char* backObjId,
                               OptionsRowCache* cache, const char* controlObjId) {
  if (rowName != nullptr) SetName(rowName);
  if (!LoadRowPackage(*this, package, cache, backObjId)) return false;
  if (controlObjId != nullptr) m_control = GetFieldWindow(GetFieldId(controlObjId));
  // The row's box, slider or spinner sits inside its back frame.
  pointerIntoFrames = 1;
  SetColourARGB(ShellScreenColour());
  return true;
}

void COptionsEntryWnd::StoreValue(LONG value) const {
  if (g_pPreferences != nullptr && !m_section.empty()) g_pPreferences->SetInt(m_section, m_key, value);
}

// ---- Check box

CCheckboxOptionsEntryWnd::CCheckboxOptionsEntryWnd(MWin* parent, OptionsRowCache* cache)
    : COptionsEntryWnd(parent) {
  if (!LoadRow("screens\\OptionsEntryWnd.dxpack", "CheckboxOptionsEntryWnd", "Options_ListEntry_Back", cache,
               "Options_Checkbox"))
    return;
  if (auto* box = dynamic_cast<PushButton*>(m_control)) box->SetHoverHighlight(0);
}

// Only shows the state; nothing is stored or applied, so the screen can fill its rows without
// causing changes.
void CCheckboxOptionsEntryWnd::SetValue(const char* label, bool checked) {
  SetFieldText(GetFieldId(ids::OptionsEntryWnd::Options_ListEntry_Title), label != nullptr ? label : "");
  if (auto* box = dynamic_cast<PushButton*>(m_control)) box->SetChecked(checked ? 1 : 0);
}

bool CCheckboxOptionsEntryWnd::IsChecked() const {
  // A missing control, or one of another type, counts as not checked.
  auto* box = dynamic_cast<PushButton*>(m_control);
  return box != nullptr && box->IsChecked() != 0;
}

LONG CCheckboxOptionsEntryWnd::OnMessage(MWin*, DWORD message, WPARAM, LPARAM) {
  if (MWinKind(message) == MWIN_MSG_ACTIVATE) {
    auto* box = dynamic_cast<PushButton*>(m_control);
    if (box != nullptr) {
      // The row flips the box itself: it reads the old state, shows the opposite and stores that
      // same value, so a checked box stores 0.
      const bool checked = box->IsChecked() == 0;
      box->SetChecked(checked ? 1 : 0);
      StoreValue(checked ? 1 : 0);
      ApplyThroughScreen(m_optionId, 1);
    }
  }
  // Also returned for messages the row does not use; none of them is passed on to the base entry.
  return 1;
}

// ---- Slider

CSliderOptionsEntryWnd::CSliderOptionsEntryWnd(MWin* parent, OptionsRowCache* cache)
    : COptionsEntryWnd(parent) {
  LoadRow("screens\\OptionsEntrySliderWnd.dxpack", "SliderOptionsEntryWnd", "Options_Entry_Slider_Back",
          cache, "Options_Entry_Slider");
}

// Null when the package did not load or the control is of another type, so callers must test it.
Slider* CSliderOptionsEntryWnd::SliderControl() const { return dynamic_cast<Slider*>(m_control); }

LONG CSliderOptionsEntryWnd::GetPosition() const {
  const Slider* slider = SliderControl();
  return slider != nullptr ? slider->value : 0;
}

const char* CSliderOptionsEntryWnd::GetValueText() const {
  return GetFieldText(GetFieldId(ids::OptionsEntrySliderWnd::Options_Entry_Slider_Value));
}

void CSliderOptionsEntryWnd::ShowPosition() {
  SetFieldText(GetFieldId(ids::OptionsEntrySliderWnd::Options_Entry_Slider_Value),
               plat::Format("%d", static_cast<int>(GetPosition())).c_str());
}

void CSliderOptionsEntryWnd::SetValue(const char* label, LONG value, LONG maximum) {
  SetFieldText(GetFieldId(ids::OptionsEntrySliderWnd::Options_Entry_Slider_Title),
               label != nullptr ? label : "");
  if (Slider* slider = SliderControl()) {
    // The range goes first so that the position is set within this option's range and not within
    // an earlier one.
    slider->SetRange(maximum, 0);
    slider->SetPosition(value);
  }
  // Shows the position read back from the slider rather than the value passed in, so text and
  // slider agree.
  ShowPosition();
}

LONG CSliderOptionsEntryWnd::OnMessage(MWin*, DWORD message, WPARAM, LPARAM) {
  const DWORD kind = MWinKind(message);
  // The slider's three change notifications are treated alike.
  if (kind == MWIN_MSG_SLIDER || kind == MWIN_MSG_STATIC_CLICK || kind == 0x8301) {
    ShowPosition();
    // Done for each notification, not just a final one, so the preference and the running program
    // follow the slider.
    StoreValue(GetPosition());
    ApplyThroughScreen(m_optionId, 1);
  }
  return 1;
}

CNotchSliderOptionsEntryWnd::CNotchSliderOptionsEntryWnd(MWin* parent, OptionsRowCache* cache)
    : CSliderOptionsEntryWnd(parent, cache) {}

void CNotchSliderOptionsEntryWnd::SetValue(const char* label, LONG value, LONG maximum, LONG steps,
                                           const std::vector<std::string>& texts) {
  // The texts must be in place before ShowPosition at the end, which picks the word from them.
  m_texts = texts;
  SetFieldText(GetFieldId(ids::OptionsEntrySliderWnd::Options_Entry_Slider_Title),
               label != nullptr ? label : "");
  if (Slider* slider = SliderControl()) {
    // The number of steps goes where the plain slider passes 0.
    slider->SetRange(maximum, steps);
    slider->SetPosition(value);
  }
  ShowPosition();
}

void CNotchSliderOptionsEntryWnd::ShowPosition() {
  const LONG position = GetPosition();
  // The position is the index of its text. With three texts, 2 shows the third, while 3 falls back
  // to the plain number. Negative positions are refused before the cast, which would turn them
  // into huge indexes.
  if (m_texts.empty() || position < 0 || static_cast<std::size_t>(position) >= m_texts.size()) {
    CSliderOptionsEntryWnd::ShowPosition();
    return;
  }
  SetFieldText(GetFieldId(ids::OptionsEntrySliderWnd::Options_Entry_Slider_Value),
               m_texts[static_cast<std::size_t>(position)].c_str());
}

// ---- Spinners

CSpinnerOptionsEntryWnd::CSpinnerOptionsEntryWnd(MWin* parent, OptionsRowCache* cache)
    : COptionsEntryWnd(parent) {
  LoadRow("screens\\OptionsEntrySpinnerWnd.dxpack", "SpinnerOptionsEntryWnd", "Options_Entry_Spinner_Back",
          cache, "Options_Entry_Spinner");
}

Spinner* CSpinnerOptionsEntryWnd::SpinnerControl() const { return dynamic_cast<Spinner*>(m_control); }

// Apart from SetValue, ApplyOption calls this to put the current multisample count into the title.
void CSpinnerOptionsEntryWnd::SetTitle(const char* text) {
  SetFieldText(GetFieldId(ids::OptionsEntrySpinnerWnd::Options_Entry_Spinner_Title),
               text != nullptr ? text : "");
}

void CSpinnerOptionsEntryWnd::SetValue(const char* label, LONG minimum, LONG maximum, LONG step, LONG value) {
  SetTitle(label);
  if (Spinner* spinner = SpinnerControl()) {
    // Mode, range and step describe what the spinner may show, so they are set before the value.
    spinner->SetNumeric(true);
    spinner->SetRange(minimum, maximum);
    spinner->SetStep(step);
    spinner->SetValue(value);
  }
}

LONG CSpinnerOptionsEntryWnd::OnMessage(MWin*, DWORD message, WPARAM, LPARAM) {
  if (MWinKind(message) == MWIN_MSG_SPIN_SELECT) {
    if (Spinner* spinner = SpinnerControl()) StoreValue(spinner->GetValue());
    // Reported as the player's change in each case, unlike in the text spinner below, which tells
    // the two apart.
    ApplyThroughScreen(m_optionId, 1);
  }
  return 1;
}

CTextSpinnerOptionsEntryWnd::CTextSpinnerOptionsEntryWnd(MWin* parent, OptionsRowCache* cache)
    : COptionsEntryWnd(parent) {
  LoadRow("screens\\OptionsEntryTextSpinnerWnd.dxpack", "TextSpinnerOptionsEntryWnd",
          "Options_Entry_Text_Spinner_Back", cache, "Options_Entry_Text_Spinner");
}

Spinner* CTextSpinnerOptionsEntryWnd::SpinnerControl() const { return dynamic_cast<Spinner*>(m_control); }

void CTextSpinnerOptionsEntryWnd::SetTitle(const char* text) {
  SetFieldText(GetFieldId(ids::OptionsEntryTextSpinnerWnd::Options_Entry_Text_Spinner_Title),
               text != nullptr ? text : "");
}

LONG CTextSpinnerOptionsEntryWnd::OnMessage(MWin*, DWORD message, WPARAM, LPARAM lparam) {
  if (MWinKind(message) == MWIN_MSG_SPIN_SELECT) {
    // Stores the index of the entry, not its text, also when the program made the selection. For
    // the resolution, ApplyOption reads the selected text itself and stores width and height.
    if (Spinner* spinner = SpinnerControl()) StoreValue(spinner->GetSelectedIndex());
    // A selection the program made is not the player's change.
    ApplyThroughScreen(m_optionId, lparam == 1 ? 0 : 1);
  }
  return 1;
}

// ---- Header and divider

CHeaderOptionsEntryWnd::CHeaderOptionsEntryWnd(MWin* parent, OptionsRowCache* cache)
    : COptionsEntryWnd(parent) {
  LoadRow("screens\\OptionsEntrySectionWnd.dxpack", "HeaderOptionsEntryWnd", "Options_Entry_Sectons_Back",
          cache, nullptr);
}

void CHeaderOptionsEntryWnd::SetTitle(const char* text) {
  SetFieldText(GetFieldId(ids::OptionsEntrySectionWnd::Options_Entry_Section_Title),
               text != nullptr ? text : "");
}

// Takes every message without acting on it, so nothing sent to a header reaches the base entry's
// handling. The divider does the same.
LONG CHeaderOptionsEntryWnd::OnMessage(MWin*, DWORD, WPARAM, LPARAM) { return 1; }

CDividerOptionsEntryWnd::CDividerOptionsEntryWnd(MWin* parent, OptionsRowCache* cache)
    : COptionsEntryWnd(parent) {
  LoadRow("screens\\OptionsEntryDeviderWnd.dxpack", "DividerOptionsEntryWnd", "Options_Entry_Devider_Back",
          cache, nullptr);
}

LONG CDividerOptionsEntryWnd::OnMessage(MWin*, DWORD, WPARAM, LPARAM) { return 1; }

// ---- Mods folder row

COptionsModsWnd::COptionsModsWnd(MWin* parent) : COptionsEntryWnd(parent) { Create(); }

void COptionsModsWnd::Create() {
  // The constructor already calls Create, so a later call must not load the package again. The
  // flag is set before loading, which means that a failed load is not tried again either.
  if (m_created) return;
  m_created = true;
  if (!LoadRow("screens\\OptionsModsWnd.dxpack", nullptr, "Options_Mods_Back", nullptr, nullptr)) return;
  SetFieldText(GetFieldId(ids::OptionsModsWnd::Options_Mods_Title),
               ShellScreenText("OptionsModsWnd", "CurrentDirLabel"));
  SetFieldText(GetFieldId(ids::OptionsModsWnd::Options_Mods_Change_Button),
               ShellScreenText("OptionsModsWnd", "ChangeBtn"));
  m_description.clear();
  SetFieldFormattedText(GetFieldId(ids::OptionsModsWnd::Mod_Discription), "");
}

void COptionsModsWnd::UpdateFields() {
  m_folder = GetModsDirectory();
  // Limits the text shown in the row: a path of 300 characters is logged and cut to its first 260.
  if (m_folder.size() > kModsFolderLimit) {
    DebugMessage("OptionsModsWnd: the mods folder is longer than %u characters and is shown cut",
                 static_cast<unsigned>(kModsFolderLimit));
    m_folder.resize(kModsFolderLimit);
  }
  SetFieldText(GetFieldId(ids::OptionsModsWnd::Options_Mods_Text_Value), m_folder.c_str());
  // Read again at each update, so that the description belongs to the folder shown above it.
  ReadModDescription(m_description, m_folder.c_str(), nullptr);
  SetFieldFormattedText(GetFieldId(ids::OptionsModsWnd::Mod_Discription), m_description.c_str());
}

LONG COptionsModsWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  if (kind == MWIN_MSG_ACTIVATE) {
    // The low word of the message is the id of the control that sent it. Activation of anything
    // but the change button is taken without effect.
    if (static_cast<WORD>(message & 0xFFFF) == GetFieldId(ids::OptionsModsWnd::Options_Mods_Change_Button)) {
      ShowBrowseWindow();
      if (g_pBrowseWnd != nullptr) g_pBrowseWnd->BringToFront(0);
    }
    return 1;
  }
  // These mouse messages end here; other kinds go to the base entry.
  if (kind == MWIN_MSG_MOUSE_MOVE || kind == MWIN_MSG_LCLICK || kind == MWIN_MSG_RCLICK ||
      kind == MWIN_MSG_STATIC_CLICK)
    return 1;
  return CCustomListBoxEntry::OnMessage(window, message, wparam, lparam);
}

// To be called after the new folder is set, because UpdateFields fetches it from GetModsDirectory.
// When the row or the screen is hidden, neither the refresh nor the restart entry below takes
// place.
void OnModsFolderChosen() {
  COptionsModsWnd* row = g_pOptionsModsRow;
  // A row on a hidden tab or a hidden screen is not shown.
  if (row == nullptr || row->IsHidden() || g_pOptionsWnd == nullptr || g_pOptionsWnd->IsHidden()) return;
  row->UpdateFields();
  // For option 27 ApplyOption only puts the folder on the restart list and returns before it reads
  // or stores a value.
  ApplyThroughScreen(27, 1);
}
