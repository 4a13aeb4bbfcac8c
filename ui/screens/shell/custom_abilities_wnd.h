// The custom race editor's abilities page (CSetupAbilitiesWnd): the player
// buys race abilities from the race's customisation points. One row of
// option entries (CAbilityOptionEntry) per ability of the ability table,
// at most one ticked per row; the points left and spent go to the setup
// record (g_iAbilityPointsLeft, g_iAbilityPointsSpent), from which the
// frame colours its tab and the race check refuses an overspent race.
//
// Ownership: the page owns every row's entries; the options list only
// shows the entries of the ability in view and owns none. The rows follow
// the ability table: when the table was rebuilt (a data load moves its
// change count) the page rebuilds them at its next UpdateFields, and a row
// keeps only as many entries as its ability has options.
//
// Once the player changed anything, every commit writes all 36 ability
// adjustments and the super ability; before that commits write nothing.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/game_types.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/game/window_registration.h"

struct EFDXObjectDef;

class CAbilityOptionEntry : public CCustomListBoxEntry {
 public:
  // Sent to the page when the player flips the check box: wparam the
  // ability, lparam the entry.
  static constexpr DWORD kOptionMessage = 0x1234;

  // Loads "screens\CustomAbilitieEntryWnd.dxpack" through the page's shared
  // definition cache.
  CAbilityOptionEntry(MWin* list, std::vector<EFDXObjectDef>* rowTemplate);
  ~CAbilityOptionEntry() override;

  void SetOption(int ability, int option, const std::string& text, LONG bonus, LONG cost,
                 const std::string& units);
  bool IsChecked() const { return m_checked; }
  void SetChecked(bool checked);
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  int Ability() const { return m_ability; }
  int Option() const { return m_option; }
  LONG Bonus() const { return m_bonus; }
  LONG Cost() const { return m_cost; }
  const std::string& Text() const { return m_text; }

 private:
  int m_ability = 0;
  int m_option = 0;
  LONG m_bonus = 0;
  LONG m_cost = 0;
  std::string m_text;
  bool m_checked = false;
};

class CSetupAbilitiesWnd : public classEditFieldWin {
 public:
  explicit CSetupAbilitiesWnd(MWin* parent);
  ~CSetupAbilitiesWnd() override;
  CSetupAbilitiesWnd(const CSetupAbilitiesWnd&) = delete;
  CSetupAbilitiesWnd& operator=(const CSetupAbilitiesWnd&) = delete;

  void Create() override;
  // Loads the working race into the page (rebuilding the rows first when
  // the ability table changed).
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Writes the choices into the working race once the page is modified.
  void CommitToRace();
  // Clears every choice (the Reset button then marks the page modified).
  void ResetChoices();
  void UpdatePoints();
  // Shows the options of ability r (r above 35 does nothing).
  void ShowAbility(int r);
  // Whether ticking option k of row r stays within the budget.
  bool CanAfford(int r, int k) const;
  // The bonus of row r's ticked option; 0 without one.
  LONG GetChosenBonus(int r) const;
  // Entry k of row r, the row built when still empty; null past its end.
  CAbilityOptionEntry* GetEntry(int r, int k);
  // Empties the options list and builds the rows of the current table.
  void RebuildEntries();

  bool Modified() const { return m_modified; }
  LONG Budget() const;
  LONG Spent() const;
  // The entries row r holds (built or not shown).
  int RowSize(int r) const;

 private:
  void Init();
  void BuildRowEntries(int r);
  void SelectOnly(int r, const CAbilityOptionEntry* keep);
  void SelectBonus(int r, LONG bonus);
  void RefreshAbilityList();
  void ShowRaceAbilities();
  void ShowSuperAbilityDescription();
  void ChooseOption(int r, CAbilityOptionEntry* entry);
  WORD Field(const char* objId) const;

  bool m_created = false;
  bool m_modified = false;
  unsigned m_tableChanges = 0;
  int m_abilityInView = -1;
  std::vector<std::unique_ptr<CAbilityOptionEntry>> m_rows[NUM_ABILITIES];
  std::vector<EFDXObjectDef> m_rowTemplate;
  CustomListBox* m_options = nullptr;
  std::uint64_t m_optionsSerial = 0;

 public:
  WindowRegistration<CSetupAbilitiesWnd> registration;
};

extern CSetupAbilitiesWnd* g_pSetupAbilitiesWnd;
