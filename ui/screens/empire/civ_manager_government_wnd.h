// The civilization manager's government page: three panels on the local
// empire's form of government (with its approval), its party and senate
// (with the next election), and its ethical alignment (with the empires of
// the same path it has met); its button opens the government choice
// window. The page only reads the game: showing it changes nothing.
//
// The manager's frame makes it with its page container as parent, through
// MakeCivGovernmentPage; it is kept in g_pCivManagerGovernmentWnd.
// Main thread.
#pragma once

#include <string>

#include "platform/win_types.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class MWin;
class classCivilization;

class CCivManagerGovernmentWnd : public classEditFieldWin {
 public:
  explicit CCivManagerGovernmentWnd(MWin* parent);
  ~CCivManagerGovernmentWnd() override;

  // Once: the package, the page's size from its sheet, the fixed texts.
  void Create() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  WORD Field(const char* objId) const;
  // The texts of the three panels as last filled (tests read them).
  const std::string& GovernmentText() const { return m_government; }
  const std::string& PartyText() const { return m_party; }
  const std::string& AlignmentText() const { return m_alignment; }

 private:
  void FillAlignment(const classCivilization& civ);
  void FillGovernment(const classCivilization& civ);
  void FillParty(const classCivilization& civ);

  bool m_created = false;
  std::string m_government;
  std::string m_party;
  std::string m_alignment;

 public:
  WindowRegistration<CCivManagerGovernmentWnd> registration;
};

extern CCivManagerGovernmentWnd* g_pCivManagerGovernmentWnd;

// The page for the civilization manager's government slot, made hidden with
// the container as parent.
classEditFieldWin* MakeCivGovernmentPage(MWin* container);
