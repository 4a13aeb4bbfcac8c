// CGovernorWnd: the governor dialog of one colony ("screens\GovernorWnd.dxpack"):
// two boxes that switch the colony's automatic improvement upgrades and its
// automatic terraforming. The planet details window opens it for its planet
// (SetPlanet, then Show). A change takes effect in the colony at once.
//
// The dialog names its planet by its index in the galaxy's planet table and
// finds it again at every use, so a planet deleted by a new game or a load
// is never read; an index that names no planet, or a planet without a
// colony, shows both boxes clear and ignores presses.
//
// Ownership: one dialog for the run, g_pGovernorWnd, made at start-up under
// the root window. Threads: main thread; a box press changes the colony under
// the game-state lock.
#pragma once

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"
#include "ui/screens/planet/planet_details_wnd.h"

class classColony;
class classPlanet;

// It owns what the planet details' governor button asks (IGovernorDialog).
class CGovernorWnd : public classEditFieldWin, public IGovernorDialog {
 public:
  explicit CGovernorWnd(MWin* parent);
  ~CGovernorWnd() override;

  // Stores the planet (null: none).
  void SetPlanet(classPlanet* planet);
  // Set to the planet and shown.
  void ShowForPlanet(classPlanet* planet) override;
  classPlanet* GetPlanet() const;
  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  bool IsUpgradeChecked() const;
  bool IsTerraformChecked() const;
  WORD UpgradeBox() const { return m_upgradeBox; }
  WORD TerraformBox() const { return m_terraformBox; }
  WORD DoneButton() const { return m_doneButton; }

 private:
  void CreateControls();
  classColony* Colony() const;

  LONG m_planetIndex = -1;
  bool m_created = false;
  WORD m_doneButton = 0xFFFF;
  WORD m_upgradeBox = 0xFFFF;
  WORD m_terraformBox = 0xFFFF;

 public:
  WindowRegistration<CGovernorWnd> registration;
};

extern CGovernorWnd* g_pGovernorWnd;

// Start-up: the dialog under the root window, hidden; the planet details
// window reaches it through the interface commands.
CGovernorWnd* CreateGovernorWindow(MWin* parent);
