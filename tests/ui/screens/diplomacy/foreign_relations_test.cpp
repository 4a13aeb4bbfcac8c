// The relations page: which empires get a row and what a row shows, the
// embargo box toward a friend, an ally and a team member, the
// destabilization slider and its spending, and previous and next.
#include <gtest/gtest.h>

#include <vector>

#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "tests/ui/screens/diplomacy/foreign_fixture.h"
#include "ui/framework/slider.h"
#include "ui/screens/diplomacy/foreign_relations_wnd.h"

namespace foreignrelationstest {

// Checks the relations page by changing the empires' state, refreshing or pressing, and reading
// back both the page's texts and the game model. The setup shows the screen, which starts on this
// page, and takes the page from its global. Tests that change the model directly call UpdateFields
// before reading the rows, while presses and slider messages are expected to refresh the page
// themselves. Slots 1 and 2 are met and slot 3 is not, which decides the rows and where previous
// and next may go.
class ForeignRelationsTest : public qvtest::ForeignScreenTest {
 protected:
  void SetUp() override {
    ForeignScreenTest::SetUp();
    ShowScreen();
    page = g_pForeignRelationsWnd;
    // A fatal failure in SetUp keeps the test body from running, so the tests can use page without
    // checking it.
    ASSERT_NE(page, nullptr);
  }
  // Keeps the list's own order, so comparing the result checks the order of the rows as well as
  // which empires have one.
  std::vector<LONG> RowSlots() const {
    std::vector<LONG> slots;
    for (CCustomListBoxEntry* row : page->List()->rows) slots.push_back(static_cast<LONG>(row->key));
    return slots;
  }
  // A missing row and a field without text both give an empty string, so check RowSlots first
  // where the difference matters.
  std::string RowText(LONG slot, const char* objId) const {
    const CForeignRelationsEntry* row = page->Row(slot);
    const char* text = row != nullptr ? row->GetFieldText(row->Field(objId)) : nullptr;
    return text != nullptr ? text : "";
  }
  void Show(LONG slot) {
    page->ShowCivilization(slot);
  }
  CForeignRelationsWnd* page = nullptr;
};

// Rating 4 reads as Strong and 1 as Weakest, while relation level 1 reads as War and 5 as Neutral.
TEST_F(ForeignRelationsTest, RowsOfMetLivingEmpiresWithTheirStandingsAndRelations) {
  civs[1]->Statistics().m_EconomicRating = 4;
  civs[1]->Statistics().m_MilitaryRating = 1;
  Meet(kLocal, 1, 1);  // at war
  civs[1]->Relations().SetRelation(kLocal, 1);
  page->UpdateFields();
  EXPECT_EQ(RowSlots(), (std::vector<LONG>{1, 2}));  // slot 3 is unmet
  EXPECT_EQ(RowText(1, "Foreign_Relations_Entry_Title"), "Quorl");
  EXPECT_EQ(RowText(1, "Foreign_Relations_Entry_Economy_Value"), "Strong");
  EXPECT_EQ(RowText(1, "Foreign_Relations_Entry_Military_Value"), "Weakest");
  EXPECT_EQ(RowText(1, "Foreign_Relations_Entry_Relations_Value"), "War");
  EXPECT_EQ(RowText(2, "Foreign_Relations_Entry_Relations_Value"), "Neutral");
  // The war reads in red, the other row keeps the package's colour.
  const CForeignRelationsEntry* war = page->Row(1);
  const CForeignRelationsEntry* peace = page->Row(2);
  EXPECT_EQ(war->GetFieldWindow(war->Field("Foreign_Relations_Entry_Relations_Value"))->textColour, 0xFFFF0000u);
  EXPECT_NE(peace->GetFieldWindow(peace->Field("Foreign_Relations_Entry_Relations_Value"))->textColour, 0xFFFF0000u);

  // Met but eliminated: no row, and shown through the shared selection it
  // reads as nothing.
  civs[2]->Banner().m_Eliminated = 1;
  // The rows are built from the model only on a refresh, so the elimination has to come first.
  page->UpdateFields();
  EXPECT_EQ(RowSlots(), (std::vector<LONG>{1}));
  Show(2);
  EXPECT_EQ(TextOf(page, "Foreign_Relations_Name_Title"), "");
  EXPECT_TRUE(Disabled(page, "Foreign_Relations_Speek_Button"));
  // Compares the two values with each other instead of a fixed text: with no empire to show, both
  // fields hold the same placeholder.
  EXPECT_EQ(TextOf(page, "Foreign_Relations_Trade_Value"), TextOf(page, "Foreign_Relations_Destabilize_Value"));
}

// One checkbox has three meanings by relation level. At 5 a press starts an embargo and keeps the
// level, at 9 it drops both sides to 7 without an embargo, and at 10 it is disabled.
TEST_F(ForeignRelationsTest, TheBoxIsAnEmbargoABreakOfAllianceOrNothingTowardATeamMember) {
  struct Case {
    const char* what;
    DWORD level;
    const char* title;
    bool disabled;
    DWORD levelAfterPress;
    bool embargoAfterPress;
  };
  const Case cases[] = {
      {"neutral", 5, "Trade embargo", false, 5, true},
      {"ally", 9, "Break the alliance", false, 7, false},
      {"team", 10, "Trade embargo", true, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Meet(kLocal, 1, c.level);
    // The neutral case leaves an embargo behind, which would make the ally case fail its check for
    // none.
    civs[kLocal]->TradeRoutes().SetTradeEmbargo(1, false);
    page->UpdateFields();
    Show(1);
    EXPECT_EQ(TextOf(page, "Foreign_Relations_Embargo_Title"), c.title);
    EXPECT_EQ(Disabled(page, "Foreign_Relations_Embargo_Checkbox"), c.disabled);
    // Press fails the test when the click is not taken, so the disabled box is not pressed.
    if (!c.disabled) Press(page, "Foreign_Relations_Embargo_Checkbox");
    EXPECT_EQ(civs[kLocal]->Relations().GetRelation(1), c.levelAfterPress);
    EXPECT_EQ(civs[1]->Relations().GetRelation(kLocal), c.levelAfterPress);
    EXPECT_EQ(civs[kLocal]->TradeRoutes().GetTradeEmbargo(1), c.embargoAfterPress);
  }
  // A broken alliance is an ordinary relation again.
  Meet(kLocal, 1, 9);
  Show(1);
  Press(page, "Foreign_Relations_Embargo_Checkbox");
  // Nothing refreshes the page between the press and this check, so the press itself has to change
  // the title.
  EXPECT_EQ(TextOf(page, "Foreign_Relations_Embargo_Title"), "Trade embargo");
}

TEST_F(ForeignRelationsTest, TheSliderStoresAtMost25AndSpendingIsNothingWhileIncomeIsNegative) {
  Show(1);
  const WORD scale = page->Field("Foreign_Relations_Destabilize_Scale");
  // Gives null for a missing field as well as for a control of another type, so the one check
  // below covers both.
  auto* slider = dynamic_cast<Slider*>(page->GetFieldWindow(scale));
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->maximum, CForeignRelationsWnd::kMaxDestabilization);
  civs[kLocal]->Treasury().m_GrossIncome = 1000;
  struct Case {
    int moved;
    LONG stored;
    LONG income;
    const char* spending;
  };
  // Spending is the stored percentage of the income: 30 is cut to 25, and 25% of 1000 is 250. With
  // an income of -50 the 20 is still stored, but the spending reads 0.
  const Case cases[] = {{10, 10, 1000, "100 bc"}, {30, 25, 1000, "250 bc"}, {20, 20, -50, "0 bc"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moved);
    // Set before the message, because the spending text is worked out while the message is
    // handled.
    civs[kLocal]->Treasury().m_GrossIncome = c.income;
    // Assigning the value tells the page nothing; the message on the next line does, and carries
    // the same number.
    slider->value = c.moved;
    page->OnMessage(page, MWinMessage(0x8301, scale), 0, c.moved);
    EXPECT_EQ(civs[kLocal]->Treasury().GetDestabilizationPercent(1), c.stored);
    EXPECT_EQ(TextOf(page, "Foreign_Relations_Destabilize_Value"), c.spending);
  }
}

TEST_F(ForeignRelationsTest, PreviousAndNextStepThroughMetEmpiresAndKeepALoneOne) {
  Show(1);
  Press(page, "Foreign_Relations_Race_Next");
  EXPECT_EQ(page->Shown(), 2);
  Press(page, "Foreign_Relations_Race_Next");
  EXPECT_EQ(page->Shown(), 1) << "wraps past the unmet slot 3 and the player's own";
  Press(page, "Foreign_Relations_Race_Prev");
  EXPECT_EQ(page->Shown(), 2);
  // Level 0 makes the two strangers again, leaving slot 1 as the only empire to step to.
  Meet(kLocal, 2, 0);
  Show(1);
  Press(page, "Foreign_Relations_Race_Next");
  EXPECT_EQ(page->Shown(), 1);
  Press(page, "Foreign_Relations_Race_Prev");
  EXPECT_EQ(page->Shown(), 1);
  // The page and the screen share the selection, so the screen has to agree after the presses.
  EXPECT_EQ(screen->SelectedCivilization(), 1);
}

}  // namespace foreignrelationstest
