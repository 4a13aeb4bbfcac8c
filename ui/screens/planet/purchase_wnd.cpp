#include "ui/screens/planet/purchase_wnd.h"

#include "data/empire_records.h"
#include "platform/safeguards.h"

CPurchaseWnd* g_pPurchaseWnd = nullptr;

CPurchaseWnd::CPurchaseWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  SetName("PurchaseWnd");
}

CPurchaseWnd::~CPurchaseWnd() {
  if (g_pPurchaseWnd == this) g_pPurchaseWnd = nullptr;
}

void CPurchaseWnd::OpenForShip(classShipTypes*, classColony*) {}

void CPurchaseWnd::OpenForImprovement(IPlanetImprovement*, classColony*, const PlanetTile&) {}

LONG CPurchaseWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

void CPurchaseWnd::SelectPlan(int) {}
void CPurchaseWnd::Accept() {}
void CPurchaseWnd::Cancel() {}

const classLease* CPurchaseWnd::Offer(int plan) const {
  return plan >= 0 && plan < kPlanCount ? m_offers[plan].get() : nullptr;
}

WORD CPurchaseWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

std::string CPurchaseWnd::FieldText(const char* objId) const {
  const char* text = GetFieldText(Field(objId));
  return text != nullptr ? text : "";
}

bool CPurchaseWnd::IsFieldChecked(const char* objId) const { return classEditFieldWin::IsFieldChecked(Field(objId)); }

void CPurchaseWnd::LoadScreen() {}
void CPurchaseWnd::DropImprovement() {}
void CPurchaseWnd::DropOffers() {}

CPurchaseWnd* CreatePurchaseWindow(MWin* parent) {
  auto* window = new CPurchaseWnd(parent);
  g_pPurchaseWnd = window;
  window->Hide(0);
  return window;
}
