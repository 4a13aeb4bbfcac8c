// CCivManagerVictoryWnd: the civilization manager's victory tab outside
// campaign games. For each of the four victory conditions (military,
// cultural, alliance, research) it shows the galaxy's progress text and what
// the local empire still needs, in words.
//
// The galaxy's progress checks are the rules' own; the cultural one marks
// the empire's war state on its way, and the page puts the mark back, so
// showing the page changes nothing in the game. The requirement texts read
// only stored values and const queries.
//
// Ownership: made by the civilization manager (g_pCivManagerVictoryWnd), a
// child of its page container. Threads: main thread; the game is read under
// the game-state lock.
#pragma once

#include <string>

#include "ui/framework/edit_field_win.h"

class CCivManagerVictoryWnd : public classEditFieldWin {
 public:
  enum Condition : int { COND_MILITARY = 0, COND_CULTURAL = 1, COND_ALLIANCE = 2, COND_RESEARCH = 3 };
  static constexpr int kConditionCount = 4;

  explicit CCivManagerVictoryWnd(MWin* parent);
  ~CCivManagerVictoryWnd() override;

  // Loads "screens\CivManagerVictoryWnd.dxpack" and sets the fixed texts,
  // once.
  void Create() override;
  // Tints the page; the refresh-on-show flag stays, so it runs at every
  // showing.
  void Refresh() override;
  void UpdateFields() override;

  // What condition 0..3 still needs; empty for another index.
  void GetRequirementText(int condition, std::string& out) const;

  WORD Field(const char* objId) const;

 private:
  bool m_created = false;
};
