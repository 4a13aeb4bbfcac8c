// CSenateControlWnd: the local empire's senate as 100 seats tinted with the
// colours of the parties holding them, in the galaxy's party order, and one
// larger seat in the ruling party's colour. Screens place it through the
// screen-definition control type 12351 "Senate" (the election window, the
// domestic government page). Showing it reads the senate and changes
// nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"

class MWinEditFields;
struct EFDXObjectDef;

class CSenateControlWnd : public classEditFieldWin {
 public:
  static constexpr int kControlType = 12351;
  static constexpr const char* kControlTag = "Senate";
  static constexpr int kSeats = 100;
  // Seats no party holds (shares summing to less than 100): a neutral grey,
  // so no party's colour stays from an earlier senate.
  static constexpr D3DCOLOR kEmptySeatColour = 0xFF808080;

  explicit CSenateControlWnd(MWin* parent);

  // Once: the package, the size of its back, the seats bound.
  void Create() override;
  // Creates when needed, then tints the seats from the local empire.
  void UpdateFields() override;

  // Seat 0 .. 99 (null before the package loaded).
  MWin* Seat(int index) const;
  MWin* LeadingSeat() const;

 private:
  bool m_created = false;
  WORD m_leading = 0xFFFF;
  WORD m_seats[kSeats] = {};
};

// The factory of 12351 "Senate" for a screen definition; 0 when registered.
int RegisterSenateControlType(MWinEditFields& group);

// One party of the domestic government page's senate list: its icon, name
// and seat share. The page sets the party id and the row's tint.
class CSenateListEntry : public CCustomListBoxEntry {
 public:
  // The rows of one list share the package's parsed definition.
  CSenateListEntry(MWin* list, std::vector<EFDXObjectDef>* rowTemplate);

  // A null name keeps the one shown before; the share is shown as "N%".
  void SetData(const char* name, LONG share, const char* icon);

  LONG partyId = -1;
  const std::string& PartyName() const { return m_name; }

 private:
  std::string m_name;
};
