// CPurchaseWnd: the dialog in which the player buys at once the ship a
// colony is building, or a planet improvement. It offers the four payment
// plans of the empire's leases (all up front, or a smaller price now and a
// payment every week for some weeks), shows the item, the plans' costs, and
// what the treasury and the weekly expenses become under the chosen plan.
//
// One window for the run, kept in g_pPurchaseWnd, hidden until opened. The
// plan figures are the empire's own (classCivilization::CalcLeasePlan); the
// window keeps its four offers until Accept, Cancel or the next opening.
// While it is open for an improvement it holds a reference to it.
//
// Accept completes the purchase first (the colony's ship, or the
// improvement through the planet screen) and takes the lease only when the
// colony accepted it: a colony that already bought this turn refuses, and
// then no money leaves the treasury.
//
// Threads: main thread only; the commands that change the game hold the
// game-state lock.
#pragma once

#include <memory>
#include <string>

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class IPlanetImprovement;
class classCivilization;
class classColony;
class classLease;
class classShipTypes;
struct PlanetTile;

class CPurchaseWnd : public classEditFieldWin {
 public:
  static constexpr int kPlanCount = 4;
  // What is being bought.
  static constexpr LONG kBuyingShip = 0;
  static constexpr LONG kBuyingImprovement = 1;

  // Names the window "PurchaseWnd" and loads "screens\PurchaseWnd.dxpack".
  explicit CPurchaseWnd(MWin* parent);
  ~CPurchaseWnd() override;
  CPurchaseWnd(const CPurchaseWnd&) = delete;
  CPurchaseWnd& operator=(const CPurchaseWnd&) = delete;

  // The colony's military project becomes the design and the window opens
  // as a popup with the offers. Nothing when either is null.
  void OpenForShip(classShipTypes* design, classColony* colony);
  // Holds the improvement (a reference), remembers the colony and the tile
  // and shows the window; a caller that wants the popup key maps makes it
  // a popup. Nothing when the improvement or the colony is null.
  void OpenForImprovement(IPlanetImprovement* improvement, classColony* colony, const PlanetTile& tile);

  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Plan 0..3 chosen: its box latched, the totals shown.
  void SelectPlan(int plan);
  // Completes the purchase, takes the lease when the colony accepted it,
  // refreshes the windows that show the colony, and hides.
  void Accept();
  // Drops the offers and the improvement, and hides.
  void Cancel();

  // ---- What the window holds and shows (tests and the screens that read it)
  LONG Kind() const { return m_kind; }
  int SelectedPlan() const { return m_selectedPlan; }
  // The offer of a plan 0..3; null when there is none.
  const classLease* Offer(int plan) const;
  IPlanetImprovement* HeldImprovement() const { return m_improvement; }
  WORD Field(const char* objId) const;
  std::string FieldText(const char* objId) const;
  using classEditFieldWin::IsFieldChecked;
  bool IsFieldChecked(const char* objId) const;

 private:
  void LoadScreen();
  // The colony's owner, who pays; null without one.
  classCivilization* Payer() const;
  void SetUpShipPurchase();
  void SetUpImprovementPurchase();
  // The four plans for the amount, and their cost texts.
  void FillOffers(classCivilization& payer, DWORD amount);
  void ShowOffers();
  // Completes the item and, only when the colony accepted it, takes the
  // lease of the chosen plan: true when it was paid.
  bool CompleteAndPay(classCivilization& payer);
  void DropImprovement();
  void DropOffers();

  IPlanetImprovement* m_improvement = nullptr;
  LONG m_kind = kBuyingShip;
  int m_selectedPlan = 0;
  classShipTypes* m_design = nullptr;
  classColony* m_colony = nullptr;
  LONG m_tileRow = -1;
  LONG m_tileColumn = -1;
  std::unique_ptr<classLease> m_offers[kPlanCount];
  WORD m_okButton = 0xFFFF;
  WORD m_cancelButton = 0xFFFF;
  WORD m_planBoxes[kPlanCount] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};

 public:
  WindowRegistration<CPurchaseWnd> registration;
};

extern CPurchaseWnd* g_pPurchaseWnd;

// Makes the purchase window under the parent and keeps it in g_pPurchaseWnd.
CPurchaseWnd* CreatePurchaseWindow(MWin* parent);
