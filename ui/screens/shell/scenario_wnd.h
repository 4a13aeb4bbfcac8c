// CScenarioWnd: the small window over the galaxy setup screen that lists
// the scenario files (by file name, where the setup screen lists titles)
// with the chosen one's description and victory conditions. A choice goes
// back to the galaxy setup screen (CGalaxyWnd::SetScenarioName) and sets
// the four victory flags of g_GameSetup; the scenario itself is loaded by
// the setup screen's Next. Every showing lists the files again.
//
// One window for the run, g_pScenarioWnd, made hidden by the shell's
// start-up and created at its first showing.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "core/file_registry.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class ComboBox;

class CScenarioWnd : public classEditFieldWin {
 public:
  explicit CScenarioWnd(MWin* parent);
  ~CScenarioWnd() override;

  void Create() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
  void UpdateVictoryText();

  void SetScenarioName(const std::string& name) { m_scenarioName = name; }
  const std::string& ScenarioName() const { return m_scenarioName; }
  const std::string& VictoryText() const { return m_victoryText; }
  WORD Field(const char* objId) const;
  ComboBox* Combo() const;

 private:
  void Init();
  void OnScenarioChosen();

  FileRegistry m_registry;
  std::string m_scenarioName;
  std::string m_victoryText;
  bool m_created = false;

 public:
  WindowRegistration<CScenarioWnd> registration;
};

extern CScenarioWnd* g_pScenarioWnd;

// The shell's factory (hidden until shown).
CScenarioWnd* CreateScenarioWindow(MWin* parent);
