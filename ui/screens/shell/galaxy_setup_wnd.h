// CGalaxyWnd: the first screen of the new-game setup. The player chooses the
// galaxy's size and frequencies, the technology rate, a custom map or a
// scenario, the victory conditions and the game options; Next copies the
// choices into g_GameSetup (ApplySettings), starts the galaxy's creation in
// the background and goes on to the race selection screen.
//
// One window for the run, g_pGalaxyWnd, made hidden by the shell's start-up
// and created at its first showing. The screen works with spinner
// positions only: a position is the value the record gets. The lists of
// custom maps and scenarios are built from the install, data and mod
// folders (galaxy_setup_lists.cpp); g_CustomMapFiles and g_ScenarioFiles
// map each title shown to its file.
//
// g_GameSetup is written only while no creation thread reads it: Next
// cancels and joins a running creation before it rewrites the record.
//
// Threads: main thread only.
#pragma once

#include <map>
#include <string>

#include "core/file_registry.h"
#include "platform/text.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class ComboBox;
class Spinner;
struct GameSetupRecord;

// Title of a custom map or scenario to its file, titles compared without
// case; refilled by the list builders, kept for the run.
using SetupFileMap = std::map<std::string, std::string, plat::KeyLessNoCase>;
extern SetupFileMap g_CustomMapFiles;
extern SetupFileMap g_ScenarioFiles;

class CGalaxyWnd : public classEditFieldWin {
 public:
  // The spinners; the first eight numbers are GetSpinnerChoice's kinds.
  enum SpinnerKind {
    SPIN_SIZE = 0,
    SPIN_ANOMALIES = 1,
    SPIN_DENSITY = 2,
    SPIN_TECH = 3,
    SPIN_STARS = 4,
    SPIN_PLANETS = 5,
    SPIN_HABITABLE = 6,
    SPIN_ASTEROIDS = 7,
    SPIN_MINOR = 8,
    NUM_SPINNERS = 9
  };
  // The minor-race spinner's items for 0..8 races; its random item follows.
  static constexpr int kMinorRaceItems = 9;

  explicit CGalaxyWnd(MWin* parent);
  ~CGalaxyWnd() override;

  // Init once, then the remembered positions and names.
  void Create() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void ApplySettings();
  // 1 when the screen differs from g_GameSetup, else 0.
  int SettingsChanged();
  void UpdateVictoryText();
  void PlayPreviewMovie(int position);
  // The remembered-setup writer's question for kinds 0..7: true, with the
  // position, when the spinner stands on its random item. Creates the
  // screen first.
  bool GetSpinnerChoice(int kind, LONG& position);

  // Custom maps and scenarios (galaxy_setup_lists.cpp).
  void FillCustomMapList();
  void FillScenarioList();
  void OnCustomMapChosen();
  void OnScenarioChosen();
  // The picker's choice: the name and the combo's item, without notice.
  void SetScenarioName(const std::string& title);
  // The three victory boxes set from g_GameSetup's flags, and the text.
  void ShowVictoryFlags();

  WORD Field(const char* objId) const;
  Spinner* GetSpinner(int kind) const;
  ComboBox* CustomMapCombo() const;
  ComboBox* ScenarioCombo() const;
  const std::string& CustomMapName() const { return m_customMapName; }
  const std::string& ScenarioName() const { return m_scenarioName; }
  const std::string& VictoryText() const { return m_victoryText; }
  bool IsCreatedOnce() const { return m_created; }

 private:
  void Init();
  void FillSpinners();
  // Sets a spinner to a position; refused (false) at or beyond its items
  // or below 0.
  bool SelectSpinner(int kind, LONG position);
  void ShowSpinnerIcon(int kind, int position);
  // The combo's selected text, "" without a selection.
  static std::string SelectedText(const ComboBox* combo);
  void SetVictoryBoxes(const LONG flags[]);
  // The six game options from the remembered setup into g_GameSetup and
  // the five option boxes.
  void LoadRememberedOptions();
  void Next();

  bool m_created = false;
  std::string m_customMapName;
  std::string m_scenarioName;
  std::string m_victoryText;
  FileRegistry m_customMapRegistry;
  FileRegistry m_scenarioRegistry;
  WORD m_spinners[NUM_SPINNERS] = {};

 public:
  WindowRegistration<CGalaxyWnd> registration;
};

extern CGalaxyWnd* g_pGalaxyWnd;

// The shell's factory (hidden until shown); installs the spinner question
// of the remembered-setup writer.
CGalaxyWnd* CreateGalaxyWindow(MWin* parent);

// "GalaxyWnd" texts that stand for no custom map and no scenario.
std::string NoCustomMapText();
std::string NormalScenarioText();
