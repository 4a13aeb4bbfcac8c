// The Rovere Zavozuz voting window: once a game year the senate meets, and
// this window shows the assembly the game model runs (rz_assembly.h): the
// issue's question and options as rows, the local empire and up to twelve
// met empires with their votes, logos and portrait movies, and the share of
// the votes as a pie chart. The player picks an option and submits; the
// computer empires vote, the count gives the verdict, and Done applies the
// resolution, spends every empire's votes and hides the window so the
// popup queue goes on.
//
// Every showing starts a new assembly. An assembly that finds no issue
// (none loaded, or none could be drawn) does not show the window.
//
// One window for the run, g_pRovereZavozuzWnd, opened only by popup kind 18
// (CreateRovereZavozuzWindow registers the opener). Main thread; the game
// is read and changed under the game-state lock.
#pragma once

#include <string>
#include <vector>

#include "galaxy/rz_assembly.h"
#include "platform/win_types.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/screen_definition.h"
#include "ui/screens/game/window_registration.h"

class CustomListBox;
class PieGraph;

// One option of the vote: its letter, its text and a check box.
class CRovereZavozuzEntryWnd : public CCustomListBoxEntry {
 public:
  // The rows of one window share the package's parsed definition.
  CRovereZavozuzEntryWnd(MWin* list, std::vector<EFDXObjectDef>* rowTemplate);

  void SetOption(const char* text, LONG index);
  void SetTicked(bool ticked);
  // A press on the row or its controls: click sound 3 and, unless the row
  // is ticked already, the vote-entry message (kVoteEntryMessage) to the
  // window with the option index.
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
  void Press();

  LONG Index() const { return m_index; }
  bool Ticked() const { return m_ticked; }
  LONG value = -1;

 private:
  LONG m_index = -1;
  bool m_ticked = false;
};

class CRovereZavozuzWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 18;
  // A row's choice: the row's window id in the low word, the option index
  // as wparam.
  static constexpr DWORD kVoteEntryMessage = 0x1234;
  static constexpr int kSlots = RZAssembly::MAX_VOTERS;

  explicit CRovereZavozuzWnd(MWin* parent);
  ~CRovereZavozuzWnd() override;

  void Create() override;
  void Refresh() override;
  // A new assembly, then the window (not shown when no issue stands).
  void Show() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // The local empire's choice (ignored once counted).
  void ChooseOption(LONG index);
  // Submit while voting, Done once counted.
  void SubmitOrClose();

  const RZAssembly& Assembly() const { return m_assembly; }
  bool HasAssembly() const { return m_assembly.issue != nullptr; }
  WORD Field(const char* objId) const;
  // The id of a voter slot's control (prefix and slot index), 0xFFFF when
  // the package lacks it.
  WORD IndexedField(const char* prefix, int slot) const;
  CustomListBox* OptionList() const { return m_list; }
  PieGraph* Chart() const { return m_chart; }

  // An issue text with the placeholders of the assembly replaced as plain
  // text (never a format): the local leader's and empire's names when
  // withLocal, and the planet's, the candidate's empire's and leader's
  // names when the assembly has them.
  static std::string ReplaceNames(const std::string& text, const RZAssembly& assembly, bool withLocal);

 private:
  void CreateControls();
  void ClearRows();
  void FillChart();
  void AddRows();
  void ShowTexts();
  void ShowLocalPlayer();
  void ShowVoterSlot(int slot);
  void UpdateEntryChecks();
  void UpdateVoteButton();
  void CountVotes();
  void CloseAssembly();

  bool m_created = false;
  RZAssembly m_assembly;
  CustomListBox* m_list = nullptr;
  PieGraph* m_chart = nullptr;
  WORD m_voteButton = 0xFFFF;
  std::vector<EFDXObjectDef> m_rowTemplate;

 public:
  WindowRegistration<CRovereZavozuzWnd> registration;
};

extern CRovereZavozuzWnd* g_pRovereZavozuzWnd;

// The window, kept in g_pRovereZavozuzWnd and hidden, with the opener of
// kind 18 in the installed popup queue.
CRovereZavozuzWnd* CreateRovereZavozuzWindow(MWin* parent);
