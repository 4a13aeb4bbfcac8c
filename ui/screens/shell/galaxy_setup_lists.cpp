// The galaxy setup screen's custom maps and scenarios: the lists built from
// the install, data and mod folders (a later folder's file of one name
// replaces an earlier one), the titles they show and what choosing one
// changes on the screen.
#include <algorithm>
#include <string>
#include <vector>

#include "control_ids/GalaxyWnd.h"
#include "data/custom_map.h"
#include "data/data_folders.h"
#include "data/scenario.h"
#include "galaxy/game_setup.h"
#include "platform/files.h"
#include "shell/preferences.h"
#include "shell/shell_folders.h"
#include "ui/framework/combo_box.h"
#include "ui/framework/spinner.h"
#include "ui/screens/shell/galaxy_setup_wnd.h"
#include "ui/screens/shell/scenario_choice.h"
#include "platform/safeguards.h"

namespace {

// The registries hold one kind of file each.
constexpr DWORD kSetupFileType = 0x50555453u;  // "STUP"
// The technology spinner's position is the scenario's rate in steps of 20.
constexpr LONG kTechRateStep = 20;
constexpr LONG kNormalTechPosition = 2;

// The language's copy of a file of the data folder (the same name under
// the language's folder), when the language is not English and the copy
// exists; else the file itself.
std::string LanguageCopyOfDataFile(const std::string& path) {
  const DataSetFolders folders = GetDataSetFolders(false);
  if (!folders.overlay) return path;
  std::string copy = GetLanguageCopyOf(path);
  if (copy.empty() && path.compare(0, folders.data.size(), folders.data) == 0)
    copy = folders.language + path.substr(folders.data.size());
  return !copy.empty() && plat::FileExists(copy) ? copy : path;
}

// Titles in the combo, sorted without case, after the "none" item.
void FillCombo(ComboBox& combo, const std::string& first, std::vector<std::string> titles) {
  std::stable_sort(titles.begin(), titles.end(), plat::KeyLessNoCase());
  combo.Clear();
  combo.AddItem(first.c_str(), -1, 0);
  long id = 0;
  for (const std::string& title : titles) combo.AddItem(title.c_str(), id++, 0);
}

}  // namespace

void CGalaxyWnd::FillCustomMapList() {
  ComboBox* combo = CustomMapCombo();
  if (combo == nullptr) return;
  combo->Clear();
  m_customMapRegistry = FileRegistry();
  g_CustomMapFiles.clear();
  m_customMapRegistry.RegisterFiles((GetInstallPath() + "/Data/CustomMaps/*.qv2map").c_str(), 1,
                                    kSetupFileType);
  m_customMapRegistry.RegisterFiles((GetDataSetFolders(false).data + "CustomMaps/*.qv2map").c_str(), 1,
                                    kSetupFileType);
  RegisterModFiles(m_customMapRegistry, GetModsDirectory(), "Data/CustomMaps", "*.qv2map", kSetupFileType);
  // The maps the player saved from a game (Ctrl+Shift+G) are in the user
  // data folder; the list would never offer them otherwise.
  m_customMapRegistry.RegisterFiles((GetUserDataDirectory() + "/CustomMaps/*.qv2map").c_str(), 1,
                                    kSetupFileType);
  std::vector<std::string> titles;
  const FileRegistry::Range files = m_customMapRegistry.GetRange(kSetupFileType);
  for (auto it = files.first; it != files.second; ++it) {
    const std::string& path = it->second.second;
    const std::string title = GetCustomMapTitle(LanguageCopyOfDataFile(path).c_str());
    g_CustomMapFiles[title] = path;
    titles.push_back(title);
  }
  FillCombo(*combo, NoCustomMapText(), std::move(titles));
  combo->SelectByText(m_customMapName.c_str(), false);
  const Spinner* size = GetSpinner(SPIN_SIZE);
  if (m_customMapName == NoCustomMapText() && size != nullptr &&
      size->GetSelectedIndex() == size->GetCount() - 2)
    SelectSpinner(SPIN_SIZE, 1);
}

void CGalaxyWnd::FillScenarioList() {
  ComboBox* combo = ScenarioCombo();
  if (combo == nullptr) return;
  combo->Clear();
  g_ScenarioFiles.clear();
  m_scenarioRegistry = FileRegistry();
  m_scenarioRegistry.RegisterFiles((GetEnglishDataDirectory() + "/Scenarios/*.QV2Scenario").c_str(), 1,
                                   kSetupFileType);
  m_scenarioRegistry.RegisterFiles((GetEnglishDataDirectory() + "Scenarios/*.QV2Scenario").c_str(), 1,
                                   kSetupFileType);
  RegisterModFiles(m_scenarioRegistry, GetModsDirectory(), "Data/Scenarios", "*.qv2scenario", kSetupFileType);
  std::vector<std::string> titles;
  const FileRegistry::Range files = m_scenarioRegistry.GetRange(kSetupFileType);
  for (auto it = files.first; it != files.second; ++it) {
    const std::string& path = it->second.second;
    const std::string title = GetScenarioTitle(LanguageCopyOfDataFile(path).c_str());
    g_ScenarioFiles[title] = path;
    titles.push_back(title);
  }
  FillCombo(*combo, NormalScenarioText(), std::move(titles));
  combo->SelectByText(m_scenarioName.c_str(), false);
}

void CGalaxyWnd::OnCustomMapChosen() {
  const std::string chosen = SelectedText(CustomMapCombo());
  m_customMapName = chosen.empty() ? NoCustomMapText() : chosen;
  Spinner* size = GetSpinner(SPIN_SIZE);
  if (size == nullptr) return;
  if (m_customMapName != NoCustomMapText()) {
    // Notifies like a choice: the custom-map item's preview plays.
    size->SelectItemByText(SetupText("GalaxyWnd", "Custom").c_str());
  } else if (size->GetSelectedIndex() == size->GetCount() - 2) {
    SelectSpinner(SPIN_SIZE, 1);
  }
}

void CGalaxyWnd::OnScenarioChosen() {
  const std::string chosen = SelectedText(ScenarioCombo());
  if (!chosen.empty()) m_scenarioName = chosen;
  const auto found = chosen.empty() ? g_ScenarioFiles.end() : g_ScenarioFiles.find(chosen);
  GameSetupRecord& setup = g_GameSetup;
  if (found != g_ScenarioFiles.end()) {
    const std::string& path = found->second;
    LONG flags[kChosenVictoryFlags];
    ReadScenarioVictoryFlags(path, flags);
    for (int i = 0; i < kChosenVictoryFlags; ++i) setup.VictoryRules[i] = flags[i];
    ShowVictoryFlags();
    SetFieldFormattedText(Field(ids::GalaxyWnd::Scenaro_Details_FormattedText),
                          ReadScenarioDescription(path, SetupText("GalaxyWnd", "NormalScenario")).c_str());
    // A rate below 0 or past the list is refused: the spinner stays.
    const LONG rate = ReadScenarioTechRate(path);
    if (rate >= 0) SelectSpinner(SPIN_TECH, rate / kTechRateStep);
  } else {
    SetFieldFormattedText(Field(ids::GalaxyWnd::Scenaro_Details_FormattedText),
                          SetupText("GalaxyWnd", "NormalScenario").c_str());
    LONG flags[kChosenVictoryFlags];
    ReadPreferenceVictoryFlags(flags);
    for (int i = 0; i < kChosenVictoryFlags; ++i) setup.VictoryRules[i] = flags[i];
    LoadRememberedOptions();
    ShowVictoryFlags();
    m_scenarioName = NormalScenarioText();
    SelectSpinner(SPIN_TECH, kNormalTechPosition);
  }
  UpdateVictoryText();
}

void CGalaxyWnd::SetScenarioName(const std::string& title) {
  m_scenarioName = title;
  if (ComboBox* combo = ScenarioCombo()) combo->SelectByText(title.c_str(), false);
}

void CGalaxyWnd::ShowVictoryFlags() {
  SetVictoryBoxes(g_GameSetup.VictoryRules);
  UpdateVictoryText();
}
