// The campaign page of the civilization manager: the running scenario's
// name, description and picture, its objectives (the scenario's own victory
// and defeat conditions, then the standard victory kinds it allows) and one
// percentage of how close the player stands to winning.
//
// Showing the page changes nothing in the game: the progress checks that
// store a figure on the way (the cultural check's war mark) get it back.
//
// The civilization manager makes the page among its own and keeps it in
// g_pCampaignVictoryWnd.
//
// Threads: main thread only; the game is read under the game-state lock.
#pragma once

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/mission_objective_entry.h"
#include "ui/screens/game/window_registration.h"

class CScenario;
class CustomListBox;
class classGalaxy;

class CCampaignVictoryWnd : public classEditFieldWin {
 public:
  explicit CCampaignVictoryWnd(MWin* owner);
  ~CCampaignVictoryWnd() override;

  // Loads "screens\CampaignVictoryWnd.dxpack" once.
  void Create() override;
  void UpdateFields() override;

  // The largest percentage of the scenario's victory objectives and of the
  // standard victory kinds it allows, each held to 0..100; 0 without a
  // scenario or when nothing applies.
  ULONG GetVictoryProgress() const;
  static ULONG VictoryProgress(classGalaxy& galaxy, const CScenario* scenario);

  CustomListBox* Objectives() const { return m_list; }
  WORD Field(const char* objId) const;

 private:
  bool m_created = false;
  CustomListBox* m_list = nullptr;
  ObjectiveRowCache m_rowCache;
  WORD m_picture = 0, m_description = 0, m_name = 0, m_victoryValue = 0, m_victoryTitle = 0,
       m_campaignTitle = 0, m_statusTitle = 0;

 public:
  WindowRegistration<CCampaignVictoryWnd> registration;
};

extern CCampaignVictoryWnd* g_pCampaignVictoryWnd;
