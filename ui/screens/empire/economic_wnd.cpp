/*
 * Shows the local empire's income, expenses and rates, and turns slider moves into changes of its
 * treasury and espionage spending. Refresh loads the slider positions from the empire, while
 * UpdateFields redraws the figures and resets only the espionage slider. A slider message goes
 * through OnSliderChanged, which writes the new setting, has the model recompute its totals in a
 * fixed order and then redraws. The share locks live in this page, not in the empire, and are
 * handed to the model with each share move. Model access happens under GameStateGuard.
 */
#include "ui/screens/empire/economic_wnd.h"

#include <algorithm>
#include <string>

#include "control_ids/EconomicEntryWnd.h"
#include "control_ids/EconomicWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "empire/civilization_treaties.h"
#include "empire/spending_split.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_settings.h"
#include "ports/interface_color.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/slider.h"
#include "ui/screens/empire/domestic_texts.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

CEconomicWnd* g_pEconomicWnd = nullptr;

namespace economicwnd {

constexpr const char kTable[] = "EconomicWnd";
constexpr const char kRowPackage[] = "screens\\EconomicEntryWnd.dxpack";

// The order must match the income array in UpdateFields, since row and amount are paired by index.
// Total must stay last, because FillLines treats the last line specially.
constexpr const char* kIncomeKeys[CEconomicWnd::kIncomeRows] = {"Taxes",   "Trade", "Tribute",
                                                                "Tourism", "ShareEconomyTreaties", "Total"};
// Paired by index with the expenses array in UpdateFields, again with Total last.
constexpr const char* kExpenseKeys[CEconomicWnd::kExpenseRows] = {
    "Military",      "Social",    "Research", "ShipMaintenance", "Maintenance",
    "Leases",        "Starbases", "StarbaseMaint", "Espionage",  "Destabilization",
    "WarTax",        "PlanetTax", "StarbaseTax",   "EvilTax",    "Total"};
// Indexed by the slider constants. Military, social and research must stay adjacent and in share
// order, because the code reaches them as SLIDER_MILITARY plus the share index.
constexpr const char* kSliders[CEconomicWnd::SLIDER_COUNT] = {
    "Economic_Spend_Slider",  "Economic_Tax_Slider",      "Economic_Military_Slider",
    "Economic_Social_Slider", "Economic_Research_Slider", "Economic_Espionage_Slider"};
// Indexed by share, like kShareValues; the control names follow no single pattern, so they are
// listed and not built.
constexpr const char* kLocks[SHARE_COUNT] = {"Economic_Military_Lock", "Economic_Social_Value_Lock",
                                             "Economic_Research_Lock"};
constexpr const char* kShareValues[SHARE_COUNT] = {"Economic_Military_Value", "Economic_Social_Value",
                                                   "Economic_Research_Value"};

struct TitleText {
  const char* objId;
  const char* key;
};
constexpr TitleText kTitles[] = {
    {"Economic_Approval_Title", "Approval"},       {"Economic_GovIn_Title", "TaxRateTitle"},
    {"Economic_GovOut_Title", "SpendingRateTitle"}, {"Economic_Spend_Title", "SpendingTitle"},
    {"Economic_Tax_Title", "TaxTitle"},             {"Economic_Income_Title", "IncomeTitle"},
    {"Economic_Military_Title", "MilitaryTitle"},   {"Economic_Social_Title", "SocialTitle"},
    {"Economic_Research_Title", "ResearchTitle"},   {"Economic_Revenue_Title", "RevenueTitle"},
    {"Economic_Title_Font", "ExpensesTitle"},       {"Economic_Spending_Title", "SpendingMoneyTitle"},
    {"Economic_Net_Title", "NetTitle"},             {"Economic_Distro_Tile", "DistributionTitle"},
    {"Economic_Espionage_Title", "EspionageTitle"},
};

// The upper end of the espionage slider, which depends on the empire's super ability and therefore
// can't be set when the page is created.
LONG EspionageCap(const classCivilization& civ) {
  return civ.Abilities().GetSuperAbility() == CEconomicWnd::kEspionageSuperAbility
             ? CEconomicWnd::kEspionageCapSuper
             : CEconomicWnd::kEspionageCap;
}

// Lines of 0 or below are left out; the Total line (last) is always there.
template <size_t N>
void FillLines(CustomListBox* list, CEconomicEntryWnd* const (&rows)[N], const LONGLONG (&amounts)[N],
               D3DCOLOR colour) {
  if (list == nullptr) return;
  // The rows are only taken out here, not freed: the lists are created with ownsRows at 0, and the
  // same row objects are added again below.
  list->ClearEntries();
  for (size_t i = 0; i < N; ++i) {
    if (rows[i] == nullptr) continue;
    // Rows hold a LONG, so a larger 64-bit amount is capped and not wrapped: 3,000,000,000 shows
    // as 2,147,483,647.
    const LONG amount = static_cast<LONG>(std::clamp<LONGLONG>(amounts[i], LONG_MIN, LONG_MAX));
    if (i + 1 < N && amount <= 0) continue;
    rows[i]->SetValue(amount);
    list->AddEntry(rows[i], 0, false);
  }
  list->Relayout();
  list->SetColourARGB(colour);
}

}  // namespace economicwnd

// ---------------------------------------------------------------- rows

CEconomicEntryWnd::CEconomicEntryWnd(MWin* list, std::vector<EFDXObjectDef>* cache) : CCustomListBoxEntry(list) {
  SetName("EconomicEntryWnd");
  // If the package can't be loaded the row keeps the field ids it was constructed with.
  if (!LoadRowPackage(*this, economicwnd::kRowPackage, cache, "Economic_Entry")) return;
  m_title = GetFieldId(ids::EconomicEntryWnd::Economic_Entry_Title);
  m_value = GetFieldId(ids::EconomicEntryWnd::Economic_Entry_Value);
}

// Titles are set once, when the page creates its rows; later refreshes go through SetValue alone.
void CEconomicEntryWnd::SetEntry(const char* title, LONG amount) {
  SetFieldText(m_title, title);
  SetValue(amount);
}

void CEconomicEntryWnd::SetValue(LONG amount) {
  // The raw amount is kept beside the formatted text, so it need not be parsed back out of the
  // field.
  m_amount = amount;
  SetFieldText(m_value, domestic::Money(amount).c_str());
}

const char* CEconomicEntryWnd::Title() const { return GetFieldText(m_title); }

// ---------------------------------------------------------------- the page

CEconomicWnd::CEconomicWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("EconomicWnd");
  // The page starts hidden; the domestic frame decides when it is shown.
  OnClose();
}

CEconomicWnd::~CEconomicWnd() {
  // The lists do not own the rows: the page frees them.
  for (CEconomicEntryWnd*& row : m_incomeRows) {
    delete row;
    row = nullptr;
  }
  for (CEconomicEntryWnd*& row : m_expenseRows) {
    delete row;
    row = nullptr;
  }
  // Other windows test this pointer before use, so it must not outlive the page. The comparison
  // leaves it alone if it already points to another instance.
  if (g_pEconomicWnd == this) g_pEconomicWnd = nullptr;
}

void CEconomicWnd::Create() {
  // Refresh calls Create each time, so the body must run only once; otherwise a second set of rows
  // would replace the first without freeing it.
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, "screens\\EconomicWnd.dxpack", "Economic_Window_Back")) return;
  m_done = Field(ids::EconomicWnd::Template_Button_Back);
  SetFieldText(m_done, domestic::Text(economicwnd::kTable, "DoneBtn"));
  for (const auto& title : economicwnd::kTitles)
    SetFieldText(Field(title.objId), domestic::Text(economicwnd::kTable, title.key));
  for (int i = 0; i < SLIDER_COUNT; ++i) {
    m_sliders[i] = Field(economicwnd::kSliders[i]);
    // The espionage slider is skipped because its range needs an empire; Refresh sets it.
    if (i != SLIDER_ESPIONAGE)
      if (auto* slider = FieldAs<Slider>(m_sliders[i])) slider->SetRange(100, 0);
  }
  for (int i = 0; i < SHARE_COUNT; ++i) m_locks[i] = Field(economicwnd::kLocks[i]);
  m_incomeList = FieldAs<CustomListBox>(Field(ids::EconomicWnd::Economic_Income_Listbox));
  m_expenseList = FieldAs<CustomListBox>(Field(ids::EconomicWnd::Economic_Expenses_ListBox));
  if (m_incomeList != nullptr) {
    // Set before any row is added. The page reuses its rows at each fill and deletes them in its
    // destructor, so the list must not free them as well.
    m_incomeList->ownsRows = 0;
    for (int i = 0; i < kIncomeRows; ++i) {
      // All rows of both lists pass the same m_rowCache to the package loader.
      m_incomeRows[i] = new CEconomicEntryWnd(m_incomeList, &m_rowCache);
      m_incomeRows[i]->SetEntry(domestic::Text(economicwnd::kTable, economicwnd::kIncomeKeys[i]), 0);
    }
  }
  if (m_expenseList != nullptr) {
    m_expenseList->ownsRows = 0;
    for (int i = 0; i < kExpenseRows; ++i) {
      m_expenseRows[i] = new CEconomicEntryWnd(m_expenseList, &m_rowCache);
      m_expenseRows[i]->SetEntry(domestic::Text(economicwnd::kTable, economicwnd::kExpenseKeys[i]), 0);
    }
  }
}

void CEconomicWnd::Refresh() {
  // Makes the controls first if they don't exist yet, since the sliders are positioned below.
  Create();
  SetColourARGB(GetInterfaceColor());
  {
    // The guard covers only the reading of the empire and ends before the base class refresh.
    GameStateGuard state;
    if (const classCivilization* civ = domestic::LocalCiv()) {
      // These positions are loaded here and not in UpdateFields, so an ordinary redraw does not
      // move the spending, tax and share sliders. Without a local empire they stay where they are.
      SetSliderPosition(SLIDER_SPENDING, civ->Treasury().m_SpendingRate);
      SetSliderPosition(SLIDER_TAX, civ->Treasury().m_TaxRate);
      for (int i = 0; i < SHARE_COUNT; ++i)
        SetSliderPosition(SLIDER_MILITARY + i, civ->Treasury().m_SpendingShare[i]);
      if (auto* slider = FieldAs<Slider>(m_sliders[SLIDER_ESPIONAGE]))
        slider->SetRange(economicwnd::EspionageCap(*civ), 0);
    }
  }
  classEditFieldWin::Refresh();
}

LONG CEconomicWnd::SliderPosition(int index) const {
  const auto* slider = FieldAs<const Slider>(m_sliders[index]);
  // A control that is missing or is not a slider counts as 0.
  return slider != nullptr ? slider->value : 0;
}

void CEconomicWnd::SetSliderPosition(int index, LONG value) {
  if (auto* slider = FieldAs<Slider>(m_sliders[index])) slider->SetPosition(value);
}

// Returns false for a share out of range, so callers need not check the index first.
bool CEconomicWnd::IsLocked(int share) const { return share >= 0 && share < SHARE_COUNT && m_locked[share]; }

void CEconomicWnd::UpdateFields() {
  if (!m_created) return;
  GameStateGuard state;
  classCivilization* civ = domestic::LocalCiv();
  if (civ == nullptr) return;
  const bool espionageOff = g_pGalaxy->Settings().IsEspionageDisabled();
  // With espionage switched off for the game the slider stays visible but can't be used.
  SetFieldDisabled(m_sliders[SLIDER_ESPIONAGE], espionageOff ? 1 : 0, 1);

  // Every figure is one the game model stored at its last computation
  // (the turn, or the last slider command): a draw computes nothing.
  const LONGLONG income[kIncomeRows] = {
      civ->Treasury().m_ColonyIncome,         civ->Treasury().m_TradeIncome,
      civ->Treasury().m_OtherIncome,          civ->Treasury().CalcTempleIncome(),
      civ->Treaties().GetTreatyShareBonus(3), civ->Treasury().m_GrossIncome};
  // The order follows kExpenseKeys, ending with the stored expenses as the total. A new line needs
  // an entry at the same place in both arrays and a larger kExpenseRows.
  const LONGLONG expenses[kExpenseRows] = {civ->Treasury().m_MilitaryExpenses,
                                           civ->Treasury().m_SocialExpenses,
                                           civ->Treasury().m_ResearchExpenses,
                                           civ->Treasury().CalcShipMaintenance(),
                                           civ->Treasury().CalcColonyMaintenance(),
                                           civ->Treasury().m_LeasePayments,
                                           civ->Treasury().m_BonusUpkeep,
                                           civ->Treasury().CalcStarbaseMaintenance(),
                                           civ->Espionage().m_EspionageBudget,
                                           civ->Treasury().m_DestabilizationTotal,
                                           civ->Treasury().CalcWarTax(),
                                           civ->Treasury().CalcPlanetTax(-1),
                                           civ->Treasury().CalcStarbaseTaxPaid(),
                                           0,
                                           civ->Treasury().m_Expenses};
  const D3DCOLOR colour = GetInterfaceColor();
  economicwnd::FillLines(m_incomeList, m_incomeRows, income, colour);
  economicwnd::FillLines(m_expenseList, m_expenseRows, expenses, colour);

  // Gross income is widened before the subtraction, so the difference is computed in 64 bits.
  // Income of 500 against expenses of 620 gives -120.
  SetFieldText(
      Field(ids::EconomicWnd::Economic_Net_Value),
      domestic::Money(static_cast<LONGLONG>(civ->Treasury().m_GrossIncome) - civ->Treasury().m_Expenses)
          .c_str());
  // An empire without colonies shows the not-applicable text in place of a rating.
  if (civ->Planets().m_ColonyCount > 0)
    SetFieldText(Field(ids::EconomicWnd::Economic_Approval_Value),
                 domestic::Percent(civ->Statistics().GetApprovalRating()).c_str());
  else
    SetFieldText(Field(ids::EconomicWnd::Economic_Approval_Value), domestic::Text("Common", "NotApplicable"));
  for (int i = 0; i < SHARE_COUNT; ++i)
    SetFieldText(Field(economicwnd::kShareValues[i]),
                 domestic::Percent(civ->Treasury().m_SpendingShare[i]).c_str());
  SetFieldText(Field(ids::EconomicWnd::Economic_Espionage_Value),
               domestic::Money(civ->Espionage().m_EspionageBudget).c_str());
  SetFieldText(Field(ids::EconomicWnd::Economic_GovIn_Value),
               domestic::Percent(civ->Treasury().m_TaxRate).c_str());
  SetFieldText(Field(ids::EconomicWnd::Economic_GovOut_Value),
               domestic::Percent(civ->Treasury().m_SpendingRate).c_str());
  SetFieldText(Field(ids::EconomicWnd::Economic_Revenue_Value),
               domestic::Money(civ->Treasury().m_ColonyIncome).c_str());
  SetFieldText(Field(ids::EconomicWnd::Economic_Spending_Value),
               domestic::Money(civ->Treasury().m_Expenses).c_str());
  // Taken from the model at each redraw, so after a move the slider shows the spending the empire
  // holds, not just where the player let go.
  SetSliderPosition(SLIDER_ESPIONAGE, civ->Espionage().GetEspionageSpending());
}

void CEconomicWnd::OnSliderChanged(WORD controlId, LONG value) {
  {
    // The guard's block ends before UpdateFields, which takes the lock for itself.
    GameStateGuard state;
    classCivilization* civ = domestic::LocalCiv();
    if (civ != nullptr) {
      // Stays true only if a setting was written; it decides whether the totals are recomputed.
      bool changed = true;
      if (controlId == m_sliders[SLIDER_SPENDING]) {
        civ->Treasury().m_SpendingRate = std::clamp<LONG>(value, 0, 100);
      } else if (controlId == m_sliders[SLIDER_TAX]) {
        civ->Treasury().m_TaxRate = std::clamp<LONG>(value, 0, 100);
      } else if (controlId == m_sliders[SLIDER_ESPIONAGE]) {
        // With espionage switched off the move is ignored, and the UpdateFields call at the end
        // puts the slider back to the stored spending.
        changed = !g_pGalaxy->Settings().IsEspionageDisabled();
        if (changed) civ->Espionage().SetEspionageSpending(static_cast<DWORD>(std::max<LONG>(0, value)));
      } else {
        // Finds which share slider moved: the social slider, for example, gives 1. An id that
        // matches none leaves -1, and nothing is changed.
        int moved = -1;
        for (int i = 0; i < SHARE_COUNT; ++i)
          if (controlId == m_sliders[SLIDER_MILITARY + i]) moved = i;
        changed = moved >= 0;
        if (changed) {
          // Shares are applied together, because moving one can affect the others. The positions
          // are read from the sliders themselves, so the value argument is not used here; m_locked
          // says which shares are held.
          const LONG positions[SHARE_COUNT] = {SliderPosition(SLIDER_MILITARY), SliderPosition(SLIDER_SOCIAL),
                                               SliderPosition(SLIDER_RESEARCH)};
          ApplySpendingSliders(*civ, positions, m_locked, moved);
        }
      }
      if (changed) {
        // The page shows stored figures: the command has the model store
        // the new ones (the espionage budget follows the gross income).
        civ->Leases().RecalcLeasePayments();
        civ->Treasury().CalcIncome(0);
        civ->Espionage().GetEspionageBudget();
        civ->Treasury().CalcExpenses();
      }
    }
  }
  // Runs even when nothing changed, so that the page shows the stored state again after an ignored
  // move.
  UpdateFields();
  UIRefreshPlanetContext();
}

void CEconomicWnd::ToggleLock(int share) {
  // The share must be in range, as it is used as an index unchecked; OnMessage passes only its
  // loop index. Refresh does not clear the locks, so they last across openings.
  m_locked[share] = !m_locked[share];
  if (auto* button = FieldAs<PushButton>(m_locks[share])) button->SetLatched(m_locked[share] ? 1 : 0);
  // A locked share's own slider is disabled, so it can't be moved directly while the lock is held.
  SetFieldDisabled(m_sliders[SLIDER_MILITARY + share], m_locked[share] ? 1 : 0, 1);
}

// Also called by the constructor and by the domestic frame's Done button. It only hides the page;
// slider changes were applied as they were made.
void CEconomicWnd::OnClose() { Hide(0); }

LONG CEconomicWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case 0x8301: {
      const auto* slider = FieldAs<const Slider>(field);
      // The position is read from the control; lparam serves only if the id does not belong to a
      // slider.
      OnSliderChanged(field, slider != nullptr ? slider->value : static_cast<LONG>(lparam));
      if (g_pGameScreen != nullptr) {
        // The game screen shows figures that depend on these settings, so they are updated after
        // the model has been changed.
        g_pGameScreen->UpdateTreasury();
        g_pGameScreen->UpdateResearchText();
        g_pGameScreen->UpdateApproval();
      }
      return 1;
    }
    case MWIN_MSG_ACTIVATE:
      if (field == m_done) {
        if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(kDoneSound);
        // Hides this page first, then leaves for the map, so this button closes the whole domestic
        // screen.
        OnClose();
        if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(eScreenMap, false);
        return 1;
      }
      for (int i = 0; i < SHARE_COUNT; ++i)
        if (field == m_locks[i]) {
          if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(kLockSound);
          ToggleLock(i);
        }
      // Activations are reported as handled even when no lock matched.
      return 1;
    default:
      break;
  }
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}
