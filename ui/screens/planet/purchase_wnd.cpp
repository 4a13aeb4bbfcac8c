/*
 * Sells a colony its ship, or one planet improvement, under one of four lease plans. An opening
 * stores the item and the colony, prices each plan for the amount still to pay, writes the texts
 * and selects plan 0. Clicks arrive in OnMessage and lead to SelectPlan, Accept or Cancel. Accept
 * prices the chosen plan afresh, so the kept offers serve the display only. The improvement is
 * held by reference, while the design and the colony are plain pointers that must outlive their
 * use here.
 */
#include "ui/screens/planet/purchase_wnd.h"

#include <algorithm>

#include "control_ids/PurchaseWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/empire_records.h"
#include "data/game_types.h"
#include "data/planet_improvement.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_ships.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "ports/audio_port.h"
#include "ports/ui_port.h"
#include "shell/shell_screens.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_wnd.h"
#include "platform/safeguards.h"

CPurchaseWnd* g_pPurchaseWnd = nullptr;

namespace {

constexpr const char* kPurchaseTable = "PurchaseWnd";
constexpr const char* kPurchaseSound = "Purchase";
constexpr DWORD kPurchaseClickSound = 2;
constexpr DWORD kPurchasePlanetChanged = 1039;
// The lease of an improvement is named after its icon.
constexpr const char* kPurchaseLeasePrefix = "Gfx/Improvements/Icons/";
constexpr const char* kPurchaseIconFolder = ".\\gfx\\Improvements\\Icons\\";

// This array and the next two run in step: index 0 is the screen's Slot1, and the same index is
// the plan number given to CalcLeasePlan.
const char* const kPlanBoxes[CPurchaseWnd::kPlanCount] = {
    "PurchaseWnd_Buisiness_CheckBox_Slot1", "PurchaseWnd_Buisiness_CheckBox_Slot2",
    "PurchaseWnd_Buisiness_CheckBox_Slot3", "PurchaseWnd_Buisiness_CheckBox_Slot4"};
const char* const kPlanTitles[CPurchaseWnd::kPlanCount] = {
    "PurchaseWnd_Title_Buisiness_Slot1", "PurchaseWnd_Title_Buisiness_Slot2", "PurchaseWnd_Title_Buisiness_Slot3",
    "PurchaseWnd_Title_Buisiness_Slot4"};
const char* const kPlanCosts[CPurchaseWnd::kPlanCount] = {
    "PurchaseWnd_Title_Cost_Slot1", "PurchaseWnd_Title_Cost_Slot2", "PurchaseWnd_Title_Cost_Slot3",
    "PurchaseWnd_Title_Cost_Slot4"};

// Falls back to the entry's own name when the table or the text is missing, so a lost string shows
// up as its key.
std::string PurchaseText(const char* entry) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString(kPurchaseTable, entry, 1) : nullptr;
  return text != nullptr ? text : entry;
}

// What the colony still has to put into its ship: never below 0.
DWORD ShipAmountLeft(const classColony& colony) {
  // Subtracted in 64 bits, so no pair of 32-bit values can overflow. A cost of 500 with 120 done
  // leaves 380; with 620 done the difference is -120 and the result 0.
  const LONGLONG left = static_cast<LONGLONG>(colony.m_lProjectCost) - colony.m_lMilitaryProgress;
  return left > 0 ? static_cast<DWORD>(left) : 0;
}

// Clamped before the cast: a remaining cost of -5 turned straight into a DWORD would be priced as
// 4294967291.
DWORD ImprovementAmountLeft(IPlanetImprovement& improvement) {
  const LONG left = improvement.GetRemainingCost();
  return left > 0 ? static_cast<DWORD>(left) : 0;
}

// The thumbnail key of the design in the empire's style, drawn when the
// map can draw it.
std::string ShipThumbnail(const classShipTypes& design, classCivilization* owner, LONG slot) {
  const char* prefix = owner != nullptr ? owner->Ships().GetShipStylePrefix() : nullptr;
  std::string path;
  // Without an owner the path is built from a null prefix and race 0, and no drawing is requested,
  // since that needs the owner's module style.
  design.GetThumbnailPath(prefix, owner != nullptr ? owner->Banner().m_RaceID : 0, path);
  if (owner != nullptr)
    ShellScreens().EnsureShipThumbnail(&design, prefix != nullptr ? prefix : "",
                                       owner->Banner().m_ModuleStyle, static_cast<unsigned long>(slot),
                                       path.c_str());
  return path;
}

}  // namespace

CPurchaseWnd::CPurchaseWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  SetName("PurchaseWnd");
  LoadScreen();
  MWin::Create();
}

CPurchaseWnd::~CPurchaseWnd() { DropImprovement(); }

void CPurchaseWnd::LoadScreen() {
  if (!LoadScreenPackage(*this, "screens\\PurchaseWnd.dxpack")) return;
  // The mask gives the window its place and size; inside it the mask sits
  // at the corner.
  FitToBackControl(Field(ids::PurchaseWnd::PurchaseWnd_Screen_Mask));
  m_okButton = Field(ids::PurchaseWnd::PurchaseWnd_Button_OK);
  m_cancelButton = Field(ids::PurchaseWnd::PurchaseWnd_Button_Cancel);
  SetFieldText(m_okButton, PurchaseText("Accept").c_str());
  SetFieldText(m_cancelButton, PurchaseText("Cancel").c_str());
  for (int plan = 0; plan < kPlanCount; ++plan) {
    m_planBoxes[plan] = Field(kPlanBoxes[plan]);
    // Title entries count from 0 and the controls from 1: plan 0 puts the text "Buisiness0" into
    // the Slot1 title.
    const std::string title = "Buisiness" + std::to_string(plan);
    SetFieldText(Field(kPlanTitles[plan]), PurchaseText(title.c_str()).c_str());
  }
  SetFieldText(Field(ids::PurchaseWnd::PurchaseWnd_Title_TreasuryAfter),
               PurchaseText("TreasuryAfter").c_str());
  SetFieldText(Field(ids::PurchaseWnd::PurchaseWnd_Title_WeeklyAfter), PurchaseText("WeeklyAfter").c_str());
}

// Looked up at each call, so it follows the colony's present owner. The negative test precedes the
// cast, as -1 would become a huge unsigned index.
classCivilization* CPurchaseWnd::Payer() const {
  if (m_colony == nullptr || g_pGalaxy == nullptr || m_colony->GetOwner() < 0) return nullptr;
  return g_pGalaxy->GetCivilization(static_cast<ULONG>(m_colony->GetOwner()));
}

void CPurchaseWnd::OpenForShip(classShipTypes* design, classColony* colony) {
  if (design == nullptr || colony == nullptr) return;
  m_design = design;
  m_colony = colony;
  SetUpShipPurchase();
  SetPopup(1);
  Show();
}

void CPurchaseWnd::OpenForImprovement(IPlanetImprovement* improvement, classColony* colony, const PlanetTile& tile) {
  if (improvement == nullptr || colony == nullptr) return;
  // The new reference is taken before the old one is dropped. When the window reopens for the
  // improvement it already holds, the other order could release the last reference and leave a
  // dead pointer.
  improvement->AddRef();
  DropImprovement();
  m_improvement = improvement;
  m_colony = colony;
  m_tileRow = tile.row;
  m_tileColumn = tile.column;
  SetUpImprovementPurchase();
  Show();
}

// Gives each plan a fresh lease, filled in for the same amount. Both callers hold the game-state
// lock around it.
void CPurchaseWnd::FillOffers(classCivilization& payer, DWORD amount) {
  for (int plan = 0; plan < kPlanCount; ++plan) {
    m_offers[plan] = std::make_unique<classLease>();
    payer.Leases().CalcLeasePlan(amount, plan, *m_offers[plan]);
  }
}

// Needs FillOffers first, as a plan without an offer gets an empty cost text. A price of 100 with
// 5 a week for 20 weeks reads as the initial text for 100, " + ", then the weekly text for 5 and
// 20; a plan without payments shows the first part alone.
void CPurchaseWnd::ShowOffers() {
  for (int plan = 0; plan < kPlanCount; ++plan) {
    const classLease* offer = m_offers[plan].get();
    std::string cost;
    if (offer != nullptr) {
      FormatTableText(cost, PurchaseText("CostInital").c_str(), "%ld", static_cast<long>(offer->m_Price));
      if (offer->m_PerTurnPayment != 0) {
        std::string weekly;
        FormatTableText(weekly, PurchaseText("CostWeekly").c_str(), "%ld %ld", static_cast<long>(offer->m_PerTurnPayment),
                        static_cast<long>(offer->m_Turns));
        cost += " + " + weekly;
      }
    }
    SetFieldText(Field(kPlanCosts[plan]), cost.c_str());
  }
}

void CPurchaseWnd::SetUpShipPurchase() {
  m_kind = kBuyingShip;
  // Dropped before the payer is looked up, so an early return leaves no offers from the last item
  // behind.
  DropOffers();
  classCivilization* payer = Payer();
  if (payer == nullptr) return;
  std::string thumbnail;
  {
    // The design becomes the colony's military project, as the player asked
    // by opening the offer; the AI worker reads colonies under this lock.
    GameStateGuard state;
    // The project is switched before the amount is read, so the plans are priced from the colony's
    // cost and progress as they stand after the switch.
    m_colony->BuildShipByName(m_design->GetName(), 0);
    FillOffers(*payer, ShipAmountLeft(*m_colony));
    thumbnail = ShipThumbnail(*m_design, payer, m_colony->GetOwner());
  }
  SetFieldText(Field(ids::PurchaseWnd::PurchaseWnd_Value_BuyingItem), m_design->GetDisplayName());
  SetFieldText(Field(ids::PurchaseWnd::PurchaseWnd_Value_BuyingItem_Description), m_design->GetDescription());
  SetFieldText(Field(ids::PurchaseWnd::PurchaseWnd_Title), PurchaseText("PurchaseShip").c_str());
  ShowOffers();
  // The thumbnail lives in the named-texture cache once the map drew it;
  // else the frame looks for a file of that name.
  SetPictureFrameTexture(Field(ids::PurchaseWnd::PurchaseWnd_PictureFrame), thumbnail.c_str(), nullptr, true,
                         false);
  SelectPlan(0);
  UIUpdateObjectOnMap(kPurchasePlanetChanged, m_colony->GetPlanet());
}

void CPurchaseWnd::SetUpImprovementPurchase() {
  m_kind = kBuyingImprovement;
  DropOffers();
  classCivilization* payer = Payer();
  if (payer == nullptr) return;
  std::string description;
  {
    // Cost and description are read under the lock. Unlike the ship set-up, this one switches no
    // project; the improvement is placed only on Accept.
    GameStateGuard state;
    FillOffers(*payer, ImprovementAmountLeft(*m_improvement));
    m_improvement->GetString(description, "S_Description");
  }
  SetFieldText(Field(ids::PurchaseWnd::PurchaseWnd_Value_BuyingItem), m_improvement->GetNameText().c_str());
  SetFieldText(Field(ids::PurchaseWnd::PurchaseWnd_Value_BuyingItem_Description), description.c_str());
  SetFieldText(Field(ids::PurchaseWnd::PurchaseWnd_Title), PurchaseText("PurchaseImp").c_str());
  ShowOffers();
  const std::string icon = kPurchaseIconFolder + m_improvement->GetIconName();
  SetPictureFrame(Field(ids::PurchaseWnd::PurchaseWnd_PictureFrame), icon.c_str());
  SelectPlan(0);
}

// Treats the four boxes as one choice: the chosen one is checked and loses its hover highlight.
// The plan is kept even without a payer or an offer, and the totals then stay as they were.
void CPurchaseWnd::SelectPlan(int plan) {
  if (plan < 0 || plan >= kPlanCount) return;
  m_selectedPlan = plan;
  for (int i = 0; i < kPlanCount; ++i)
    if (auto* box = FieldAs<PushButton>(m_planBoxes[i])) {
      box->SetChecked(i == plan ? 1 : 0);
      box->SetHoverHighlight(i == plan ? 0 : 1);
    }
  const classCivilization* payer = Payer();
  const classLease* offer = m_offers[plan].get();
  if (payer == nullptr || offer == nullptr) return;
  // In 64 bits: a dear plan may take the treasury far below 0.
  const LONGLONG treasury = static_cast<LONGLONG>(payer->Treasury().GetTreasury()) - offer->m_Price;
  // This is the weekly outgoing, not a balance: expenses of 40 and a payment of 5 show as "45 bc".
  const LONGLONG weekly = static_cast<LONGLONG>(offer->m_PerTurnPayment) + payer->Treasury().m_Expenses;
  std::string text;
  FormatString(text, "%lld bc", static_cast<long long>(treasury));
  SetFieldText(Field(ids::PurchaseWnd::PurchaseWnd_Value_TreasuryAfter), text.c_str());
  FormatString(text, "%lld bc", static_cast<long long>(weekly));
  SetFieldText(Field(ids::PurchaseWnd::PurchaseWnd_Value_WeeklyAfter), text.c_str());
}

bool CPurchaseWnd::CompleteAndPay(classCivilization& payer) {
  // CalcLeasePlan counts plans from 0 and AddLease from 1: the third box is priced as plan 2 and
  // booked as plan 3.
  const LONG plan = m_selectedPlan + 1;
  if (m_kind == kBuyingShip) {
    if (m_design == nullptr) return false;
    GameStateGuard state;
    const DWORD amount = ShipAmountLeft(*m_colony);
    classLease price;
    payer.Leases().CalcLeasePlan(amount, m_selectedPlan, price);
    // The colony completes first: one that bought already this turn
    // refuses, and then nothing is charged.
    if (m_colony->PurchaseShip(price.m_Price) == 0) return false;
    payer.Leases().AddLease(plan, amount, ShipThumbnail(*m_design, &payer, m_colony->GetOwner()).c_str());
    return true;
  }
  if (m_improvement == nullptr) return false;
  // Held from the pricing to the booking of the lease, so no other holder of the lock can change
  // the amount left in between.
  GameStateGuard state;
  const DWORD amount = ImprovementAmountLeft(*m_improvement);
  classLease price;
  payer.Leases().CalcLeasePlan(amount, m_selectedPlan, price);
  // The planet screen places and finishes the improvement; it refuses a
  // colony that bought already this turn, and then nothing is charged.
  if (g_pPlanetWnd == nullptr) return false;
  const PlanetTile tile{m_tileRow, m_tileColumn};
  if (!g_pPlanetWnd->CompletePurchase(m_improvement, m_colony->GetPlanet(), tile, price.m_Price)) return false;
  payer.Leases().AddLease(plan, amount, (kPurchaseLeasePrefix + m_improvement->GetIconName()).c_str());
  return true;
}

void CPurchaseWnd::Accept() {
  classCivilization* payer = Payer();
  if (payer == nullptr) {
    Hide(0);
    return;
  }
  // The offers can go already, because CompleteAndPay prices the plan itself. The improvement has
  // to stay until that call is done with it.
  DropOffers();
  const bool paid = CompleteAndPay(*payer);
  DropImprovement();
  if (!paid) DebugMessage("PurchaseWnd: the colony refused the purchase; nothing was charged");
  // Also reached after a refusal, so the windows show the colony's present state either way.
  // m_colony cannot be null here, since Payer() found the owner through it.
  UIRefreshPlanetWindowsFor(m_colony->GetPlanet(), false);
  UIRequestTreasuryUpdate();
  UIRefreshQuickProject();
  Hide(0);
}

void CPurchaseWnd::Cancel() {
  DropOffers();
  DropImprovement();
  Hide(0);
}

LONG CPurchaseWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  // The high word is the message kind and the low word the field: 0x80040012 gives kind 0x8004 and
  // field 0x0012.
  const DWORD kind = message >> 16;
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  if (kind < 0x8004 || kind > 0x8020) return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  if (kind == MWIN_MSG_ACTIVATE) {
    if (field == m_okButton) {
      GetAudioPort().Play(kPurchaseSound);
      Accept();
      UIRequestTreasuryUpdate();
      return 1;
    }
    if (field == m_cancelButton) {
      if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(kPurchaseClickSound);
      Cancel();
      return 1;
    }
    for (int plan = 0; plan < kPlanCount; ++plan)
      if (field == m_planBoxes[plan]) {
        SelectPlan(plan);
        return 1;
      }
    // An activation of another control counts as handled and does not reach the base class.
    return 1;
  }
  if (kind == 0x8004 || kind == 0x8006 || kind == 0x800A) return 1;
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

const classLease* CPurchaseWnd::Offer(int plan) const {
  return plan >= 0 && plan < kPlanCount ? m_offers[plan].get() : nullptr;
}

// 0xFFFF stands for a name that the loaded screen does not have.
WORD CPurchaseWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

std::string CPurchaseWnd::FieldText(const char* objId) const {
  const char* text = GetFieldText(Field(objId));
  return text != nullptr ? text : "";
}

bool CPurchaseWnd::IsFieldChecked(const char* objId) const { return classEditFieldWin::IsFieldChecked(Field(objId)); }

void CPurchaseWnd::DropImprovement() {
  if (m_improvement == nullptr) return;
  // The member is cleared before Release, so nothing reached from that call can find the old
  // pointer in the window.
  IPlanetImprovement* improvement = m_improvement;
  m_improvement = nullptr;
  improvement->Release();
}

void CPurchaseWnd::DropOffers() {
  for (auto& offer : m_offers) offer.reset();
}

CPurchaseWnd* CreatePurchaseWindow(MWin* parent) {
  auto* window = new CPurchaseWnd(parent);
  window->registration.Register(window, g_pPurchaseWnd);
  window->Hide(0);
  return window;
}
