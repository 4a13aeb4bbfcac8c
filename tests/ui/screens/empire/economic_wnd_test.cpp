// The economy page: which income and expense lines are listed, the totals
// as stored, signed money, approval without colonies, the espionage
// slider's range and cap, the locks, and a slider command storing the
// rates and the recomputed totals.
#include "ui/screens/empire/economic_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "empire/civilization_abilities.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "empire/spending_split.h"
#include "galaxy/galaxy_settings.h"
#include "tests/ui/screens/empire/domestic_fixture.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/slider.h"

namespace economicwndtest {

// Works on the economy page's own lists and sliders, comparing what they show with the local
// empire's treasury and espionage values.
class EconomicWndTest : public qvtest::DomesticScreenTest {
 protected:
  // The listed lines' titles, top to bottom.
  static std::vector<std::string> Titles(const CustomListBox* list) {
    std::vector<std::string> out;
    // Rows of another type are passed over, so the result holds only economic entries, in list
    // order.
    for (const CCustomListBoxEntry* row : list->rows)
      if (const auto* line = dynamic_cast<const CEconomicEntryWnd*>(row)) out.emplace_back(line->Title());
    return out;
  }
  // Yields null when the field is missing or is not a slider; Move checks for that before using
  // it.
  Slider* SliderAt(int index) const {
    return dynamic_cast<Slider*>(g_pEconomicWnd->GetFieldWindow(g_pEconomicWnd->SliderField(index)));
  }
  // The player drags a slider: its position moves and the page hears it.
  void Move(int index, int value) {
    Slider* slider = SliderAt(index);
    ASSERT_NE(slider, nullptr);
    // The position is set before the message goes out, so a handler that reads the slider finds
    // the same value as the one passed along.
    slider->SetPosition(value);
    const WORD field = g_pEconomicWnd->SliderField(index);
    g_pEconomicWnd->OnMessage(g_pEconomicWnd, MWinMessage(0x8301, field), 0, value);
  }
};

TEST_F(EconomicWndTest, LinesAboveZeroAreListedAndTheTotalsAlways) {
  // Of the three incomes 120, 0 and -5, only the one above zero earns a line; the expenses below
  // follow the same rule.
  local->Treasury().m_ColonyIncome = 120;
  local->Treasury().m_TradeIncome = 0;
  local->Treasury().m_OtherIncome = -5;
  local->Treasury().m_GrossIncome = 120;
  local->Treasury().m_MilitaryExpenses = 30;
  local->Treasury().m_SocialExpenses = 0;
  local->Treasury().m_ResearchExpenses = -5;
  local->Treasury().m_BonusUpkeep = 12;  // the "Starbases" line
  // The stored total is deliberately not the sum of the listed lines, 30 + 12 = 42, so showing 160
  // proves that the page does not add them up. The net is 120 - 160 = -40.
  local->Treasury().m_Expenses = 160;
  Open();
  const std::vector<std::string> income = Titles(g_pEconomicWnd->IncomeList());
  EXPECT_EQ(income, (std::vector<std::string>{"Taxes", "Total"}));
  const std::vector<std::string> expenses = Titles(g_pEconomicWnd->ExpenseList());
  EXPECT_EQ(expenses, (std::vector<std::string>{"Military", "Starbases", "Total"}));
  // The net income is signed: -40, never the unsigned wrap-around.
  EXPECT_EQ(TextOf(g_pEconomicWnd, "Economic_Net_Value"), "-40 bc");
  EXPECT_EQ(TextOf(g_pEconomicWnd, "Economic_Spending_Value"), "160 bc");

  // Totals of 0 or below are listed all the same.
  local->Treasury().m_ColonyIncome = 0;
  local->Treasury().m_GrossIncome = -10;
  local->Treasury().m_MilitaryExpenses = 0;
  local->Treasury().m_BonusUpkeep = 0;
  local->Treasury().m_Expenses = 0;
  g_pEconomicWnd->UpdateFields();
  EXPECT_EQ(Titles(g_pEconomicWnd->IncomeList()), (std::vector<std::string>{"Total"}));
  EXPECT_EQ(Titles(g_pEconomicWnd->ExpenseList()), (std::vector<std::string>{"Total"}));
  // The net follows the stored totals again: -10 - 0 = -10.
  EXPECT_EQ(TextOf(g_pEconomicWnd, "Economic_Net_Value"), "-10 bc");
}

TEST_F(EconomicWndTest, ApprovalReadsNotApplicableWithoutColonies) {
  // A count of zero, not a rating of zero, is what makes the page print "N/A".
  local->Planets().m_ColonyCount = 0;
  Open();
  EXPECT_EQ(TextOf(g_pEconomicWnd, "Economic_Approval_Value"), "N/A");
  world.AddColony(4, 4, local->m_PlayerID, 300);
  // The expected figure is read from the statistics afterwards, so this checks that the page shows
  // the model's rating with a percent sign, whatever the rating is.
  g_pEconomicWnd->UpdateFields();
  EXPECT_EQ(TextOf(g_pEconomicWnd, "Economic_Approval_Value"),
            std::to_string(local->Statistics().GetApprovalRating()) + "%");
}

TEST_F(EconomicWndTest, EspionageSliderRangeAndCap) {
  // Only ability 11 widens the range, to 35. Without an ability (-1), or with another such as 3,
  // it stays at 25.
  const struct {
    LONG superAbility;
    int range;
  } cases[] = {{-1, 25}, {3, 25}, {11, 35}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.superAbility);
    local->Abilities().SetSuperAbility(c.superAbility);
    gameScreen->SwitchScreen(0, false);
    // Each case is a refreshed showing: the page is hidden, marked, then opened, so the slider
    // takes its range from the ability just set.
    classEditFieldWin::SetRefreshOnShow(screen, 1);
    Open();
    EXPECT_EQ(SliderAt(CEconomicWnd::SLIDER_ESPIONAGE)->maximum, c.range);
    // A value past the cap is stored as the cap.
    g_pEconomicWnd->OnSliderChanged(g_pEconomicWnd->SliderField(CEconomicWnd::SLIDER_ESPIONAGE), 60);
    // The request of 60 ends as 25 or 35, so the cap for storing equals the slider's maximum.
    EXPECT_EQ(local->Espionage().GetEspionageSpending(), c.range);
  }
}

TEST_F(EconomicWndTest, EspionageSliderIgnoredWhileTheScenarioDisablesEspionage) {
  world.Galaxy().Settings().m_bEspionageDisabled = true;
  local->Espionage().m_EspionageSpending = 5;
  Open();
  EXPECT_TRUE(Disabled(g_pEconomicWnd, "Economic_Espionage_Slider"));
  // The handler is called directly, past the disabled control, so the page itself has to turn the
  // command down. The spending stays at 5, not 20.
  g_pEconomicWnd->OnSliderChanged(g_pEconomicWnd->SliderField(CEconomicWnd::SLIDER_ESPIONAGE), 20);
  EXPECT_EQ(local->Espionage().GetEspionageSpending(), 5);
}

TEST_F(EconomicWndTest, SliderCommandsStoreRatesSplitAndTotals) {
  // The three shares start at a sum of 100, the sum the page keeps throughout.
  local->Treasury().m_SpendingShare[0] = 33;
  local->Treasury().m_SpendingShare[1] = 33;
  local->Treasury().m_SpendingShare[2] = 34;
  local->Treasury().m_ColonyIncome = 200;
  Open();
  Move(CEconomicWnd::SLIDER_TAX, 55);
  EXPECT_EQ(local->Treasury().m_TaxRate, 55);
  Move(CEconomicWnd::SLIDER_SPENDING, 70);
  EXPECT_EQ(local->Treasury().m_SpendingRate, 70);
  // The slider command had the model store the gross income it shows.
  EXPECT_EQ(local->Treasury().m_GrossIncome, local->Treasury().CalcIncome(0));

  // These two are moved without telling the page, so only the military command recomputes the
  // split. The positions 60, 30 and 20 add up to 110: 60 / 110 gives 55, 30 / 110 gives 27 and 20
  // / 110 gives 18, again 100 in all.
  SliderAt(CEconomicWnd::SLIDER_SOCIAL)->SetPosition(30);
  SliderAt(CEconomicWnd::SLIDER_RESEARCH)->SetPosition(20);
  Move(CEconomicWnd::SLIDER_MILITARY, 60);
  EXPECT_EQ(local->Treasury().m_SpendingShare[0], 55);
  EXPECT_EQ(local->Treasury().m_SpendingShare[1], 27);
  EXPECT_EQ(local->Treasury().m_SpendingShare[2], 18);
  EXPECT_EQ(TextOf(g_pEconomicWnd, "Economic_Military_Value"), "55%");

  // Locking social at 27 latches the button and disables its slider.
  Press(g_pEconomicWnd, "Economic_Social_Value_Lock");
  EXPECT_TRUE(g_pEconomicWnd->IsLocked(SHARE_SOCIAL));
  EXPECT_TRUE(Disabled(g_pEconomicWnd, "Economic_Social_Slider"));
  // With social held at 27, research and military have 73 to divide between them. Only the lock
  // and the sum are checked, not how the 73 is split.
  Move(CEconomicWnd::SLIDER_RESEARCH, 40);
  EXPECT_EQ(local->Treasury().m_SpendingShare[1], 27);
  EXPECT_EQ(local->Treasury().m_SpendingShare[0] + local->Treasury().m_SpendingShare[1] +
                local->Treasury().m_SpendingShare[2],
            100);
  // The lock button is a toggle, so the same press releases the share and enables its slider
  // again.
  Press(g_pEconomicWnd, "Economic_Social_Value_Lock");
  EXPECT_FALSE(g_pEconomicWnd->IsLocked(SHARE_SOCIAL));
  EXPECT_FALSE(Disabled(g_pEconomicWnd, "Economic_Social_Slider"));
}

TEST_F(EconomicWndTest, SliderPositionsComeFromTheEmpireOnlyAtRefresh) {
  local->Treasury().m_TaxRate = 20;
  // The first showing is a refresh, so the slider takes the stored rate of 20.
  Open();
  EXPECT_EQ(SliderAt(CEconomicWnd::SLIDER_TAX)->value, 20);
  local->Treasury().m_TaxRate = 80;
  gameScreen->SwitchScreen(0, false);
  // No refresh mark is set this time, so the slider stays at 20 while the text beside it is read
  // from the treasury again and shows 80%.
  Open();
  EXPECT_EQ(SliderAt(CEconomicWnd::SLIDER_TAX)->value, 20) << "kept the player's position";
  EXPECT_EQ(TextOf(g_pEconomicWnd, "Economic_GovIn_Value"), "80%");
}

}  // namespace economicwndtest
