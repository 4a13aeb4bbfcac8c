// The custom race editor's political party page (CSetupPoliticalPartyWnd):
// the parties of the data by name, the chosen one's name, description,
// picture and ability bonuses, and a summary of the race's abilities. A
// pick writes the party into the working race at once.
//
// Threads: main thread only.
#pragma once

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class CSetupPoliticalPartyWnd : public classEditFieldWin {
 public:
  explicit CSetupPoliticalPartyWnd(MWin* parent);
  ~CSetupPoliticalPartyWnd() override;

  void Create() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Once a party was picked: the race's party becomes the selected item's
  // id (0 with none).
  void CommitToRace();
  // Shows the party of that id (nothing for an unknown id), then commits.
  void ShowParty(LONG id);
  bool Modified() const { return m_modified; }

 private:
  void Init();
  // Selects the party's item when the list has it; otherwise the selection
  // stays as it was.
  void SelectParty(LONG id);
  WORD Field(const char* objId) const;

  bool m_created = false;
  bool m_modified = false;

 public:
  WindowRegistration<CSetupPoliticalPartyWnd> registration;
};

extern CSetupPoliticalPartyWnd* g_pSetupPoliticalPartyWnd;
