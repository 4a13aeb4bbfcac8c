// The summary's overview and epic pages. CSummaryOverviewWnd tells in a
// title and a short story whether the player won or lost and how, with the
// final score and the player's logo; CSummaryEpicWnd shows the logo under
// a title and the game's epic history, which a game keeps only with a story
// log (-STORYLOG); without one the text stays empty.
//
// The story names come from data (race and leader names, a scenario's own
// victory and defeat texts, the string table's stories): they are kept
// whole in std::string and filled in with FillTextArguments, never used as
// a printf format.
//
// Both pages are built by the summary frame inside its page container and
// rebuilt each time they show. Main thread only.
#pragma once

#include <string>

#include "platform/win_types.h"
#include "ui/framework/edit_field_win.h"

class classGalaxy;

// The overview title's entry of the "SummaryOverviewWnd" table for a
// game-over code ("Victory" or "Defeat"); null for a code outside 1..22,
// whose title keeps its text. Code 10 is the winner's victory.
const char* SummaryOverviewTitleEntry(LONG code, LONG winnerSlot, ULONG localSlot);
// The overview's story of the finished game: a scenario's victory or
// defeat text, else the "SummaryOverviewWnd" story of the game-over code,
// with the names of the local empire or of the winner's empire ("?" for an
// empty winner's slot). Empty for a code without a story.
std::string SummaryOverviewStory(const classGalaxy& galaxy);
// The score line, "TotalScore <score> pts"; empty without a local empire.
std::string SummaryOverviewScoreLine(const classGalaxy& galaxy);

class CSummaryOverviewWnd : public classEditFieldWin {
 public:
  explicit CSummaryOverviewWnd(MWin* parent);
  ~CSummaryOverviewWnd() override;

  void Create() override;
  // Creates the page and takes the local empire's interface colour.
  void Refresh() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  const std::string& Story() const { return m_story; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  std::string m_story;
  bool m_created = false;
};

class CSummaryEpicWnd : public classEditFieldWin {
 public:
  explicit CSummaryEpicWnd(MWin* parent);
  ~CSummaryEpicWnd() override;

  void Create() override;
  void Refresh() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  bool m_created = false;
};

// What the summary's pages share: the consumed pointer and activation
// messages, and the local empire's interface colour (the default interface
// colour without one).
LONG SummaryPageMessage(DWORD message);
D3DCOLOR SummaryPageColour();
// The page takes the size and place of its back control, which moves to
// the page's corner.
void SummaryPageFitTo(classEditFieldWin& page, const char* backObjId);

extern CSummaryOverviewWnd* g_pSummaryOverviewWnd;
extern CSummaryEpicWnd* g_pSummaryEpicWnd;
