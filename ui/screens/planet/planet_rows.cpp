/*
 * Fills the small windows that serve as rows in the planet screen's lists. A row first loads its
 * controls from a screen package through LoadPlanetRow, and its setters then look up a control by
 * object name and write a text, picture or colour to it. Queue rows are loaded by SetData, so that
 * call comes before their other setters; project and stat rows are loaded in their constructors.
 * Whether a project row is enabled also decides how PlanetImprovementEntryProc answers its
 * messages.
 */
#include "ui/screens/planet/planet_rows.h"

#include "control_ids/PlanetProjectEntrylWnd.h"
#include "core/debug_log.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/slider.h"
#include "platform/safeguards.h"

void LoadPlanetRow(classEditFieldWin& row, const char* windowName, const char* package, const char* background,
                   PlanetRowTemplate* rowTemplate) {
  // The name is set on every call, even when the controls are already there and the load below is
  // skipped.
  row.SetName(windowName);
  // Control definitions already present mean an earlier call built the row. A second SetData on
  // the same row therefore goes straight on to its texts and reads no package.
  if (!row.efGroup.definitions.empty()) return;
  LoadRowPackage(row, package, rowTemplate, background);
}

namespace {

// Replaces the alpha byte of a text's colour and keeps its red, green and blue: 0xFF8040C0 with
// alpha 128 becomes 0x808040C0. Because the old alpha is masked out and not scaled, a row can be
// switched on and off repeatedly without its text fading further. An object name without a control
// is passed over.
void SetTextAlpha(classEditFieldWin& row, const char* objId, BYTE alpha) {
  const WORD field = row.GetFieldId(objId);
  if (MWin* control = row.GetFieldWindow(field))
    row.SetFieldTextColour(field, (control->textColour & 0x00FFFFFFu) | static_cast<D3DCOLOR>(alpha) << 24);
}

// These names are lookup keys into the row packages, so their spelling has to match the packages
// letter for letter, "Improvment" included.
constexpr const char* kProjectName = "Planet_Part_Name_Title";
constexpr const char* kProjectPicture = "Planet_Part_Picture";
constexpr const char* kProjectDescription = "Planet_Part_Stat_Title";
constexpr const char* kStatTitle = "Planet_Improvment_Bonus_Title_1";
constexpr const char* kStatImage = "Planet_Improvment_Bonus_Image_1";
constexpr const char* kStatValue = "Planet_Improvment_Bonus_Value_1";

}  // namespace

// ---- Queue rows ---------------------------------------------------------------

CPlanetBuildQueueEntryWnd::CPlanetBuildQueueEntryWnd(MWin* list) : CCustomListBoxEntry(list) {}

// Shared by both kinds of queue row, which differ only in the Layout they pass. The package is
// loaded before the name is written, because the field lookup needs the controls to exist.
void CPlanetBuildQueueEntryWnd::Build(const Layout& layout, PlanetRowTemplate* rowTemplate,
                                      IPlanetImprovement* improvement, const std::string& name) {
  m_improvement = improvement;
  m_name = name;
  // The Layout is a temporary of the caller, but the pointer kept here stays valid since both
  // callers fill it with string literals. A subclass that passed a built string would leave it
  // dangling.
  m_weeksTitle = layout.weeksTitle;
  LoadPlanetRow(*this, layout.windowName, layout.package, layout.background, rowTemplate);
  SetFieldText(GetFieldId(layout.nameTitle), name.c_str());
}

void CPlanetBuildQueueEntryWnd::SetData(PlanetRowTemplate* rowTemplate, IPlanetImprovement* improvement,
                                        const std::string& name) {
  Build(Layout{"PlanetBuildQueueEntryWnd", "screens\\PlanetQueueEntrylWnd.dxpack", "Queue_Entry_Small_Back",
               "Queue_Entry_Name_Title", "Queue_Entry_Weeks_Title"},
        rowTemplate, improvement, name);
}

// Before SetData has run there is no title name, so the text is only stored. Build does not write
// a stored text to the control later, which is why the weeks are set after SetData.
void CPlanetBuildQueueEntryWnd::SetWeeks(const std::string& text) {
  m_weeks = text;
  if (m_weeksTitle != nullptr) SetFieldText(GetFieldId(m_weeksTitle), text.c_str());
}

void CPlanetBuildQueueDetailedEntryWnd::SetData(PlanetRowTemplate* rowTemplate, IPlanetImprovement* improvement,
                                                const std::string& name) {
  Build(Layout{"PlanetBuildQueueDetailedEntryWnd", "screens\\PlanetProjectEntrylWnd.dxpack",
               "Queue_Project_Entry_Back", "Queue_Project_Name_Title", "Queue_Project_Weeks_Title"},
        rowTemplate, improvement, name);
}

void CPlanetBuildQueueDetailedEntryWnd::SetProgress(int value, int maximum) {
  // A row whose package has no slider under this name ignores the call.
  const WORD field = GetFieldId(ids::PlanetProjectEntrylWnd::Queue_Project_Statusbar);
  if (auto* bar = FieldAs<Slider>(field)) {
    // The player watches the progress; he does not drag it.
    bar->flags |= SLF_READ_ONLY;
    SetFieldValue(field, value, maximum);
  }
}

void CPlanetBuildQueueDetailedEntryWnd::SetTitle(const std::string& text) {
  m_title = text;
  SetFieldText(GetFieldId(ids::PlanetProjectEntrylWnd::Queue_Project_Title), text.c_str());
}

// ---- Project rows ---------------------------------------------------------------

CPlanetImprovementEntryWnd::CPlanetImprovementEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate,
                                                       IPlanetImpDBRecord* definition)
    : CCustomListBoxEntry(list), m_definition(definition) {
  // Replaces the row's message procedure so that the enabled test comes ahead of the usual list
  // row handling.
  messageProc = &PlanetImprovementEntryProc;
  LoadPlanetRow(*this, "PlanetImprovementEntryWnd", "screens\\PlanetEntryWnd.dxpack", "Planet_Part_Entry_Back",
          rowTemplate);
}

void CPlanetImprovementEntryWnd::SetTitle(const std::string& text) {
  m_title = text;
  SetFieldText(GetFieldId(kProjectName), text.c_str());
}

void CPlanetImprovementEntryWnd::SetDescription(const std::string& text) {
  m_description = text;
  SetFieldText(GetFieldId(kProjectDescription), text.c_str());
}

void CPlanetImprovementEntryWnd::SetPicture(const std::string& file) {
  SetPictureFrame(GetFieldId(kProjectPicture), file.empty() ? nullptr : file.c_str());
}

// The flag stored here steers PlanetImprovementEntryProc, while the text alpha and row colour only
// show the state. All three are set together so that a row's look agrees with how it answers a
// click.
void CPlanetImprovementEntryWnd::SetEnabled(bool enabled, D3DCOLOR enabledColour, D3DCOLOR disabledColour) {
  m_enabled = enabled ? 1 : 0;
  const BYTE alpha = enabled ? kEnabledTextAlpha : kDisabledTextAlpha;
  SetTextAlpha(*this, kProjectName, alpha);
  SetTextAlpha(*this, kProjectDescription, alpha);
  SetColourARGB(enabled ? enabledColour : disabledColour);
}

// Enabled rows pass straight to the ordinary list row procedure. Windows of another class get 0,
// and a disabled row reports each message as handled with 1.
LONG PlanetImprovementEntryProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  auto* row = dynamic_cast<CPlanetImprovementEntryWnd*>(window);
  if (row == nullptr) return 0;
  if (row->IsEnabled()) return CustomListEntryProc(window, message, wparam, lparam);
  if (MWinKind(message) == MWIN_MSG_LCLICK) {
    // A greyed project can still be looked at: the click selects it.
    if (CustomListBox* list = row->ownerList) {
      // A row that is already selected is not selected again unless the list asks for that with
      // CLF_RESELECT.
      if (row->selected == 0 || (list->listFlags & CLF_RESELECT) != 0) list->SelectEntry(row, true);
      // Sent whether or not the selection changed, so a repeated click on the same greyed project
      // still reaches the list.
      list->MessageProc(MWinMessage(MWIN_MSG_ROW_CLICK, row->id), GetAppHooks()->GetMouseKeyFlags(), 0);
    }
  }
  return 1;
}

// ---- Stat rows --------------------------------------------------------------------

CPlanetImprovementStatEntryWnd::CPlanetImprovementStatEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate)
    : CCustomListBoxEntry(list) {
  LoadPlanetRow(*this, "PlanetImprovementStatEntryWnd", "screens\\PlanetImprovmentEntryWnd.dxpack",
          "Plaent_Improvment_List_Back", rowTemplate);
  // Read before SetValueColour can change it, so the screen can return a tinted value to its first
  // colour. Without the control the white from the member's initialiser stays.
  if (MWin* value = GetFieldWindow(GetFieldId(kStatValue))) m_defaultValueColour = value->textColour;
}

void CPlanetImprovementStatEntryWnd::SetTitle(const std::string& text) {
  SetFieldText(GetFieldId(kStatTitle), text.c_str());
}

void CPlanetImprovementStatEntryWnd::SetValue(const std::string& text) {
  SetFieldText(GetFieldId(kStatValue), text.c_str());
}

void CPlanetImprovementStatEntryWnd::SetPicture(const std::string& file) {
  SetPictureFrame(GetFieldId(kStatImage), file.empty() ? nullptr : file.c_str());
}

void CPlanetImprovementStatEntryWnd::SetValueColour(D3DCOLOR argb) {
  SetFieldTextColour(GetFieldId(kStatValue), argb);
}
