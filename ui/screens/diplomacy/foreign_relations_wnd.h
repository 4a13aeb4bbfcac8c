// The relations page of the foreign-relations screen: one row for every
// major empire the local player has met and that lives (its economy and
// military standing, the local player's relation toward it and its
// relation toward the local player), and one empire in detail: logo,
// portrait, names, the destabilization the local player pays against it
// with its slider, the trade embargo (toward an ally: break the alliance),
// the trade between the two, speak, previous and next.
//
// The standings are the ones the turn stored (classGalaxy's
// RateEmpiresEconomy and RateEmpiresMilitary in the statistics pass); the
// page reads them and computes nothing. The embargo, the alliance and the
// destabilization are player commands, run under the game-state lock.
//
// Threads: main thread only. Ownership: the page owns its 13 rows (the list
// only borrows them) and deletes them.
#pragma once

#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/diplomacy/foreign_common.h"
#include "ui/screens/planet/planet_rows.h"

class classCivilization;

class CForeignRelationsEntry : public CCustomListBoxEntry {
 public:
  CForeignRelationsEntry(MWin* list, PlanetRowTemplate* rowTemplate);
  ~CForeignRelationsEntry() override;

  // The container draws the row's hover and pressed looks.
  void SetImageState(UINT state) override;
  // Fills the row from the empire; null clears it.
  void SetCivilization(classCivilization* civ);

  bool Known() const { return m_known; }
  bool Alive() const { return m_alive; }
  LONG Civilization() const { return m_civ; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  bool m_known = false;
  LONG m_civ = -1;
  bool m_alive = false;
  D3DCOLOR m_defaultColour = 0xFFFFFFFFu;
  bool m_hasDefaultColour = false;
};

class CForeignRelationsWnd : public classEditFieldWin {
 public:
  static constexpr LONG kMaxDestabilization = 25;
  static constexpr D3DCOLOR kWarColour = 0xFFFF0000u;

  explicit CForeignRelationsWnd(MWin* parent);
  ~CForeignRelationsWnd() override;
  CForeignRelationsWnd(const CForeignRelationsWnd&) = delete;
  CForeignRelationsWnd& operator=(const CForeignRelationsWnd&) = delete;

  void Create() override;
  void Refresh() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void ShowCivilization(LONG slot);
  void UpdateDestabilizationText();
  LONG Shown() const { return m_shown; }
  CustomListBox* List() const { return m_list; }
  CForeignRelationsEntry* Row(LONG slot) const;
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  void StepShown(int step);
  void PressEmbargoBox();
  void SetDestabilization(LONG percent);

  bool m_created = false;
  CustomListBox* m_list = nullptr;
  CForeignRelationsEntry* m_rows[foreign::kMajorSlots] = {};
  PlanetRowTemplate m_rowTemplate;
  LONG m_shown = -1;
};

extern CForeignRelationsWnd* g_pForeignRelationsWnd;
