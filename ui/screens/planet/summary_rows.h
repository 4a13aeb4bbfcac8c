// The rows of the improvement summary (CImprovementSummaryWnd):
//  - CSummaryEntryWnd: one finished improvement or one mining base (name and
//    picture, five value slots each an icon with a text and tooltip, and a
//    sixth icon, the type badge), "screens\SummaryEntryWnd.dxpack";
//  - CSummaryTotalsEntryWnd: one line of the planet's totals (text and
//    icon), "screens\SummaryTotalsEntryWnd.dxpack".
// The rows show only what the summary hands them; the one thing they read
// from the game is the local player's interface colour.
//
// Threads: main thread only. Ownership: the list owns its rows; the row
// template is the summary's, shared by every row of a kind.
#pragma once

#include <string>

#include "ui/framework/custom_list_box.h"
#include "ui/screens/planet/planet_rows.h"

class CSummaryEntryWnd : public CCustomListBoxEntry {
 public:
  // The value slots a row shows; a figure past the fifth is not shown.
  static constexpr int kSlots = 5;
  // A bracketed figure (one that an agent nullifies) is drawn in this red.
  static constexpr D3DCOLOR kBracketColour = 0xFFFF0000u;

  CSummaryEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate);
  ~CSummaryEntryWnd() override;

  // Slot index 0..4; 5 or more changes nothing. Bracketed: the text is shown
  // as "(text)" in red, and the red stays for later texts of that slot.
  void SetSlot(int index, const std::string& picture, const std::string& text, const std::string& tooltip,
               bool bracketed);
  void SetName(const std::string& text, const std::string& picture);
  void SetIcon6(const std::string& picture, const std::string& tooltip);
  // The name shown, null when the package has no name control.
  const char* GetName() const;
};

class CSummaryTotalsEntryWnd : public CCustomListBoxEntry {
 public:
  CSummaryTotalsEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate);
  ~CSummaryTotalsEntryWnd() override;

  void SetTexts(const std::string& text, const std::string& picture);
};
