/*
 * Lets the player pick a scenario from a combo box and copies its victory rules into the shared
 * g_GameSetup. UpdateFields rebuilds the file registry and the list and shows the current choice;
 * it does not change the rules. A selection message leads to OnScenarioChosen, which reads the
 * flags from the scenario file, or from the preferences when the name has no file, stores them and
 * refreshes the text. The galaxy setup window, when it exists, is told of the name and the flags.
 */
#include "ui/screens/shell/scenario_wnd.h"

#include <algorithm>
#include <string>
#include <vector>

#include "control_ids/SCENARIOWND.h"
#include "core/debug_log.h"
#include "core/render_lock.h"
#include "data/data_folders.h"
#include "galaxy/game_setup.h"
#include "platform/text.h"
#include "shell/shell_folders.h"
#include "ui/framework/combo_box.h"
#include "ui/framework/list_box.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/shell/galaxy_setup_wnd.h"
#include "ui/screens/shell/scenario_choice.h"
#include "platform/safeguards.h"

CScenarioWnd* g_pScenarioWnd = nullptr;

namespace {

constexpr const char* kScenarioTable = "ScenarioWnd";
constexpr DWORD kScenarioFileType = 0x4E435353u;  // "SSCN"

std::string PickerText(const char* entry) { return SetupText(kScenarioTable, entry); }

// The file name without folder and extension, as the player named it.
std::string ShortFileName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Only the last extension goes: "Scenarios/Big.Bang.QV2Scenario" becomes "Big.Bang". A leading
  // dot is not taken for an extension, so such a name is not cut to nothing.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot != 0) name.resize(dot);
  return name;
}

}  // namespace

CScenarioWnd::CScenarioWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  SetName("ScenarioWnd");
}

CScenarioWnd::~CScenarioWnd() = default;

WORD CScenarioWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

ComboBox* CScenarioWnd::Combo() const {
  const WORD field = Field(ids::SCENARIOWND::Scenario_Combo_Container);
  return field != 0xFFFF ? FieldAs<ComboBox>(field) : nullptr;
}

void CScenarioWnd::Init() {
  LoadScreenPackage(*this, "screens\\SCENARIOWND.dxpack");
  SetFieldText(Field(ids::SCENARIOWND::Scenario_Accept_Button), PickerText("AcceptBtn").c_str());
  SetFieldText(Field(ids::SCENARIOWND::Scenario_Title), PickerText("Scenario").c_str());
  SetFieldFormattedText(Field(ids::SCENARIOWND::Scenaro_Details_FormattedText),
                        PickerText("NormalScenario").c_str());
  SetFieldFormattedText(Field(ids::SCENARIOWND::Scenaro_MoreDetails_FText), "");
  // This entry only fills the list until UpdateFields clears and rebuilds it.
  if (ComboBox* combo = Combo()) combo->AddItem(PickerText("Normal").c_str(), -1, 0);
}

void CScenarioWnd::Create() {
  if (!m_created) {
    // Set before Init runs, so a Create reached from inside Init would not load the package twice.
    // The colour below is applied on every call.
    m_created = true;
    Init();
  }
  SetColourARGB(GetDefaultInterfaceColor(nullptr, nullptr, nullptr));
  classEditFieldWin::Create();
}

void CScenarioWnd::UpdateFields() {
  SetFieldFormattedText(Field(ids::SCENARIOWND::Scenaro_MoreDetails_FText), m_victoryText.c_str());
  if (ComboBox* combo = Combo()) {
    combo->Clear();
    // Starting from an empty registry drops the files of an earlier refresh, so a scenario deleted
    // since then is no longer offered.
    m_registry = FileRegistry();
    const std::string language = GetLanguageDataDirectory();
    // The two patterns cover a directory given with or without its closing slash: "Data/English"
    // is served by the first, "Data/English/" by the second.
    m_registry.RegisterFiles((language + "/Scenarios/*.QV2Scenario").c_str(), 1, kScenarioFileType);
    m_registry.RegisterFiles((language + "Scenarios/*.QV2Scenario").c_str(), 1, kScenarioFileType);
    RegisterModFiles(m_registry, GetModsDirectory(), "Data/Scenarios", "*.qv2scenario", kScenarioFileType);
    std::vector<std::string> names;
    const FileRegistry::Range files = m_registry.GetRange(kScenarioFileType);
    for (auto it = files.first; it != files.second; ++it) names.push_back(ShortFileName(it->second.second));
    std::stable_sort(names.begin(), names.end(), plat::KeyLessNoCase());
    // Added after the sort and ahead of the names, so the normal game heads the list whatever the
    // files are called.
    combo->AddItem(NormalScenarioText().c_str(), -1, 0);
    for (const std::string& name : names) combo->AddItem(name.c_str(), -1, 0);
    combo->SelectByText(m_scenarioName.c_str(), false);
  }
  // The short name is the key that ties a list entry to its file. A remembered name whose file is
  // gone finds nothing here and falls back to the normal scenario below.
  const char* path = m_registry.FindFile(m_scenarioName, kScenarioFileType);
  if (path != nullptr) {
    SetFieldFormattedText(Field(ids::SCENARIOWND::Scenaro_Details_FormattedText),
                          ReadScenarioDescription(path, PickerText("NormalScenario")).c_str());
  } else {
    SetFieldFormattedText(Field(ids::SCENARIOWND::Scenaro_Details_FormattedText),
                          PickerText("NormalScenario").c_str());
    m_scenarioName = PickerText("Normal");
  }
  UpdateVictoryText();
  classEditFieldWin::UpdateFields();
}

void CScenarioWnd::UpdateVictoryText() {
  const GameSetupRecord& setup = g_GameSetup;
  // The parameters run research, culture, alliance while the rules run culture, research,
  // alliance, hence index 1 before 0. Rules of 1, 0, 1, 1 give the header, the cultural text and
  // the alliance text; index 3, the AI technology flag, has no text.
  m_victoryText = VictoryConditionText(setup.VictoryRules[1] != 0, setup.VictoryRules[0] != 0,
                                       setup.VictoryRules[2] != 0);
  SetFieldFormattedText(Field(ids::SCENARIOWND::Scenaro_MoreDetails_FText), m_victoryText.c_str());
  // The flags are pushed only to a galaxy window whose controls have been built.
  if (g_pGalaxyWnd != nullptr && g_pGalaxyWnd->IsCreatedOnce()) g_pGalaxyWnd->ShowVictoryFlags();
}

void CScenarioWnd::OnScenarioChosen() {
  const ListBoxItem* entry = Combo() != nullptr ? Combo()->GetSelectedEntry() : nullptr;
  // With no entry selected, the name chosen earlier stays in force.
  if (entry != nullptr) m_scenarioName = ListBox::ItemText(entry);
  if (g_pGalaxyWnd != nullptr) g_pGalaxyWnd->SetScenarioName(m_scenarioName);
  LONG flags[kChosenVictoryFlags];
  const char* path = m_registry.FindFile(m_scenarioName, kScenarioFileType);
  if (path != nullptr) {
    // A key missing from the file counts as 1, so a scenario that sets only AITech=0 yields 1, 1,
    // 1, 0.
    ReadScenarioVictoryFlags(path, flags);
    SetFieldFormattedText(Field(ids::SCENARIOWND::Scenaro_Details_FormattedText),
                          ReadScenarioDescription(path, PickerText("NormalScenario")).c_str());
  } else {
    ReadPreferenceVictoryFlags(flags);
    SetFieldFormattedText(Field(ids::SCENARIOWND::Scenaro_Details_FormattedText),
                          PickerText("NormalScenario").c_str());
    m_scenarioName = PickerText("Normal");
  }
  // The rules must be stored before UpdateVictoryText, which reads them back from g_GameSetup; the
  // other way round the screen would show the previous scenario's conditions.
  for (int i = 0; i < kChosenVictoryFlags; ++i) g_GameSetup.VictoryRules[i] = flags[i];
  UpdateVictoryText();
}

LONG CScenarioWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_ACTIVATE:
      // Field returns 0xFFFF for a control the layout lacks, so without the first test a message
      // carrying 0xFFFF would match a missing button and close the window.
      if (field != 0xFFFF && field == Field(ids::SCENARIOWND::Scenario_Accept_Button)) Hide(0);
      return 1;
    case kComboSelectKind:
      if (field != 0xFFFF && field == Field(ids::SCENARIOWND::Scenario_Combo_Container)) OnScenarioChosen();
      return 1;
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
    case MWIN_MSG_TICK:
      return 1;
    default:
      // Other kinds up to the combo selection go to the base class. Kinds outside that range are
      // answered with 0 and do not reach it.
      if (kind >= MWIN_MSG_MOUSE_MOVE && kind <= kComboSelectKind)
        return classEditFieldWin::OnMessage(window, message, wparam, lparam);
      return 0;
  }
}

// Registered with the global pointer alone: no popup kind is given here, unlike the save dialog.
CScenarioWnd* CreateScenarioWindow(MWin* parent) {
  auto* window = new CScenarioWnd(parent);
  window->registration.Register(window, g_pScenarioWnd);
  window->Hide(0);
  return window;
}
