// The custom race editor's overview page (CCustomRaceOverviewWnd): a
// read-only summary of the working race: its abilities, starting
// technologies, super ability, political party and description, and its
// colony ship turning in its ship colours with its logo. Edit opens the
// description dialog for a custom race.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class CModelViewWindow;
class classCivilization;

class CCustomRaceOverviewWnd : public classEditFieldWin {
 public:
  explicit CCustomRaceOverviewWnd(MWin* parent);
  ~CCustomRaceOverviewWnd() override;

  void Create() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // The ship configuration the page shows for the race: the player's race
  // by its "ColonyShip" design, an opponent's by its style's first AI ship
  // template.
  static std::string ColonyShipFile(const classCivilization& race, bool playerRace);
  const std::string& ModelFile() const { return m_modelFile; }

 private:
  void Init();
  void ShowModel(const classCivilization& race);
  WORD Field(const char* objId) const;

  bool m_created = false;
  CModelViewWindow* m_modelView = nullptr;
  std::string m_modelFile;

 public:
  WindowRegistration<CCustomRaceOverviewWnd> registration;
};

extern CCustomRaceOverviewWnd* g_pCustomRaceOverviewWnd;
