// CUpgradeShipWnd: the window that refits ships to a newer design. It opens
// for one ship (the ship panels, through UIShowUpgradeShip) or for every
// ship of a design (class mode, from the question that overwrites a saved
// design). It shows the current design's figures, the designs the ships can
// be refitted to (one CUpgradeShipEntryWnd row each, with the change of
// attack, defence, hit points and speed), the chosen target's figures, the
// weeks the refit takes and the empire's four payment plans for it with the
// treasury and weekly expenses each would leave.
//
// One window for the run, kept in g_pUpgradeShipWnd, hidden until opened.
// Ownership: the window owns the four plans of the last fill; Accept hands
// the chosen one to the empire (classCivilization::RegisterLease takes it
// over) and the next fill frees the others. The ship and the designs are
// borrowed from the galaxy, which outlives the window's opening: Cancel and
// Accept let go of them.
//
// Showing the window changes nothing in the game; only Accept does, under
// the game-state lock. Threads: main thread only.
#pragma once

#include <memory>
#include <string>

#include "ui/framework/custom_list_box.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/game/window_registration.h"
#include "ui/screens/planet/planet_rows.h"

class ListBox;
class classCivilization;
class classLease;
class classShipTypes;
class classStarShip;

// A row tells its window that it was chosen: wparam the row's target type
// id, lparam the row. Sent to the list's parent.
constexpr DWORD UPGRADE_MSG_TARGET_CHOSEN = 0x1234;

// One design the ships can be refitted to: its thumbnail, its name and the
// change of its figures against the current design.
class CUpgradeShipEntryWnd : public CCustomListBoxEntry {
 public:
  // "screens\UpgradeEntryWnd.dxpack" through the shared row template.
  CUpgradeShipEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate);
  ~CUpgradeShipEntryWnd() override;

  // The key becomes the target's type id.
  void SetDesigns(classShipTypes* target, classShipTypes* current);
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
  void NotifySelected() override;

  classShipTypes* Target() const { return m_target; }
  std::string FieldText(const char* objId) const;

 private:
  classShipTypes* m_target = nullptr;
  classShipTypes* m_current = nullptr;
};

// It owns what the commands ask of the upgrade window (IUpgradeShipCommands).
class CUpgradeShipWnd : public classEditFieldWin, public IUpgradeShipCommands {
 public:
  static constexpr int kPlanCount = 4;

  // Registers "ModelViewWindow" (12348) for its package and names the
  // window "UpgradeShipWnd"; the package loads at the first Create.
  explicit CUpgradeShipWnd(MWin* parent);
  ~CUpgradeShipWnd() override;
  CUpgradeShipWnd(const CUpgradeShipWnd&) = delete;
  CUpgradeShipWnd& operator=(const CUpgradeShipWnd&) = delete;

  void Create() override;
  void Show() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // One ship (class mode off). Null does nothing.
  void SetUpgradeShip(classStarShip* ship);
  void SetShipToUpgrade(classStarShip* ship) override { SetUpgradeShip(ship); }
  // Every ship of the design (class mode on). Null does nothing.
  void SetUpgradeClass(classShipTypes* design);
  // The design of that type id becomes the target; nothing for an unknown
  // id.
  void ChooseUpgradeTarget(LONG typeId);
  // Plan 0..3 chosen: its box latched, the treasury and expenses after it.
  void SelectPurchaseOption(int plan);
  // Starts the refits and books the chosen plan when a target other than
  // the current design is chosen; closes the window in every case.
  void AcceptUpgrade();
  // Lets go of the ship and the designs, and hides.
  void CloseUpgrade();
  // The next (or previous) ship of the local player that may be refitted,
  // walking the galaxy's ship list from the ship; nothing in class mode.
  void NextUpgradeShip();
  void PreviousUpgradeShip();

  // ---- What the window holds and shows (tests and the screens that read it)
  classStarShip* Ship() const { return m_ship; }
  classShipTypes* CurrentDesign() const { return m_current; }
  classShipTypes* TargetDesign() const { return m_target; }
  bool IsClassMode() const { return m_classMode; }
  LONG ShipCount() const { return m_shipCount; }
  int SelectedPlan() const { return m_selectedPlan; }
  const classLease* Plan(int plan) const;
  WORD Field(const char* objId) const;
  std::string FieldText(const char* objId) const;
  // The lines of one of the two detail lists, in order.
  std::string ListText(const char* objId) const;
  CustomListBox* TargetList() const { return m_targetList; }

 private:
  // The local empire; null without one.
  static classCivilization* LocalEmpire();
  void FillCurrentSection();
  void FillDesignDetails(WORD listId, classShipTypes* design, bool isTarget);
  void FillTargetSection();
  void FillFigures(const char* const objIds[6], const classShipTypes& design);
  void UpdateTimeToComplete();
  void FillPurchaseOptions();
  void UpdateUpgradeAllControls();
  void RefreshTargetEntries();
  void ShowShipModel();
  // Walks from the ship by step (+1 or -1) through at most the list's
  // length of ships.
  void WalkToUpgradeShip(int step);
  void RecountShips();
  int PlanOfBox(WORD field) const;

  bool m_created = false;
  classStarShip* m_ship = nullptr;
  classShipTypes* m_current = nullptr;
  classShipTypes* m_target = nullptr;
  LONG m_shipCount = 0;
  bool m_classMode = false;
  int m_selectedPlan = 0;
  std::unique_ptr<classLease> m_plans[kPlanCount];
  CustomListBox* m_targetList = nullptr;
  PlanetRowTemplate m_rowTemplate;
  WORD m_planBoxes[kPlanCount] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};

 public:
  WindowRegistration<CUpgradeShipWnd> registration;
};

extern CUpgradeShipWnd* g_pUpgradeShipWnd;

// Makes the upgrade window under the parent, keeps it in g_pUpgradeShipWnd
// and registers it with the interface commands (UIShowUpgradeShip).
CUpgradeShipWnd* CreateUpgradeShipWindow(MWin* parent);
