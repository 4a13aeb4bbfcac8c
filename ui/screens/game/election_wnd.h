// The senate dialog of the local empire. It holds three votes, chosen by
// the mode it opens with: the periodic election of the senate (mode 0), a
// vote on going to war (2) and a vote on changing the government (4). Each
// shows a preamble first; the vote button takes the vote (the empire's
// rules: HoldPlayerElection, PollPartySupport), shows the party shares and
// the verdict and moves to the result mode (mode + 1). Done after a passed
// vote carries the decision out under the game-state lock: the abilities
// follow the new senate, war is declared (and the attack that asked for
// it goes on through the start-war answer), or the government changes.
//
// One window built at start-up (g_pElectionWnd), opened only by popup kind
// 29. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "objects/start_war.h"
#include "platform/win_types.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class CSenateControlWnd;
struct PopupRequest;

class CElectionWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 29;
  static constexpr int kPartyRows = 8;
  enum Mode : int {
    MODE_ELECTION = 0,
    MODE_ELECTION_RESULT = 1,
    MODE_WAR_VOTE = 2,
    MODE_WAR_RESULT = 3,
    MODE_GOVERNMENT_VOTE = 4,
    MODE_GOVERNMENT_RESULT = 5,
  };

  // Registers the senate control's type before any package names it.
  explicit CElectionWnd(MWin* parent);
  ~CElectionWnd() override;

  // Once: the government tables, the package, the titles and the controls.
  void Create() override;
  void Show() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // What the popup request hands over: the attack that asked for a war
  // vote (none for a treaty's vote), the empire to vote war on when no
  // object names one (-1: none), the mode and the proposed government.
  void SetVote(const StartWarAttack& attack, LONG victimSlot);
  void SetMode(int mode) { m_mode = mode; }
  void SetGovernment(LONG government) { m_government = government; }

  int Mode() const { return m_mode; }
  bool Passed() const { return m_passed; }
  int FirstRow() const { return m_firstRow; }
  const std::vector<LONG>& Shares() const { return m_shares; }
  const std::string& Paragraph() const { return m_paragraph; }
  // The empire a war vote is about: the owner of the target planet, ship
  // or mining base, else the victim slot.
  LONG Victim() const;
  CSenateControlWnd* Senate() const { return m_senate; }
  // The control of an OBJID of the package (0xFFFF when it has none).
  WORD Field(const char* objId) const;

  // The pass rule of the war and government votes: half the senate passes
  // while the empire's own party rules, more than half otherwise.
  static bool VotePasses(LONG tally, bool ownPartyRules);

 private:
  void PreparePreamble();
  void FillPartyRows();
  void Scroll(int step);
  void Vote();
  void VoteElection();
  void VoteWar();
  void VoteGovernment();
  void CarryOut();

  int m_mode = MODE_ELECTION;
  int m_firstRow = 0;
  int m_lastFirstRow = 0;
  StartWarAttack m_attack;
  LONG m_victimSlot = -1;
  LONG m_government = 0;
  bool m_passed = false;
  bool m_preambleShown = false;
  bool m_created = false;
  std::vector<LONG> m_shares;
  std::string m_paragraph;
  CSenateControlWnd* m_senate = nullptr;
  WORD m_vote = 0xFFFF;
  WORD m_done = 0xFFFF;
  WORD m_up = 0xFFFF;
  WORD m_down = 0xFFFF;

 public:
  WindowRegistration<CElectionWnd> registration;
};

extern CElectionWnd* g_pElectionWnd;

// The dialog, kept in g_pElectionWnd and hidden, with the opener of kind 29
// in the installed popup queue.
CElectionWnd* CreateElectionWindow(MWin* parent);
