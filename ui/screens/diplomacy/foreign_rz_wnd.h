// The Rovere Zavozuz page of the foreign-relations screen: the local
// player's membership and votes, the weeks until the senate meets, the laws
// in force, the votes of the met empires as a list and a pie chart, one met
// empire in detail chosen with race buttons or previous and next, speak,
// and leaving the Rovere Zavozuz after a confirmation.
//
// An empire's votes are its influence total, the figure the senate's
// assembly counts and spends; the page only reads it.
//
// Threads: main thread only; the game model is read under the game-state
// lock and nothing of it is kept. Ownership: the vote list owns its rows.
#pragma once

#include <string>

#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/diplomacy/foreign_common.h"

class classGalaxy;

// One row of the vote list: an empire's name and votes in its race colour.
class CForeignRZEntryWnd : public CCustomListBoxEntry {
 public:
  explicit CForeignRZEntryWnd(MWin* list);
  ~CForeignRZEntryWnd() override;

  void SetCivilization(LONG slot);
  LONG Civilization() const { return m_civ; }

 private:
  LONG m_civ = -1;
};

class CForeignRovereZavozuzWnd : public classEditFieldWin {
 public:
  static constexpr LONG kFirstLaw = 1;
  static constexpr LONG kLastLaw = 109;
  static constexpr LONG kWeeksPerYear = 48;

  explicit CForeignRovereZavozuzWnd(MWin* parent);
  ~CForeignRovereZavozuzWnd() override;
  CForeignRovereZavozuzWnd(const CForeignRovereZavozuzWnd&) = delete;
  CForeignRovereZavozuzWnd& operator=(const CForeignRovereZavozuzWnd&) = delete;

  void Create() override;
  void Refresh() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void SetSelectedCivilization(LONG slot);
  void UpdateRacesAndVotes();
  // The laws in force as the page shows them.
  static std::string BuildLawsText(const classGalaxy& galaxy);
  // Weeks until the senate meets (the first week of a year).
  static LONG WeeksLeft(LONG week, LONG month) { return kWeeksPerYear - (week + 4 * month - 5); }
  // An empire's votes.
  static LONG Votes(const classCivilization* civ);

  LONG Shown() const { return m_shown; }
  LONG ButtonSlot(int button) const { return button >= 0 && button < foreign::kMajorSlots ? m_buttons[button] : -1; }
  CustomListBox* VoteList() const;
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  bool m_created = false;
  LONG m_shown = -1;
  LONG m_buttons[foreign::kMajorSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

extern CForeignRovereZavozuzWnd* g_pForeignRovereZavozuzWnd;
