// The appearance page of the custom race editor in its frame: the colour
// conversions, colours applied through the picker reaching the preview and
// the race (with the sector and star colours that follow), the style list
// without hidden styles, choosing a style, and the custom style button with
// its once-a-run notice.
#include "ui/screens/shell/appearance_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "tests/ui/screens/shell/style_screens_world.h"
#include "ui/framework/list_box.h"
#include "ui/framework/mwin.h"
#include "ui/framework/slider.h"
#include "ui/screens/game/model_view.h"

namespace {

// Half of 255 is 127.5 and comes out as 128, so the conversion rounds to the nearest byte where
// truncation would give 127; 1.2 and -0.1 are held to 255 and 0 instead of wrapping into other
// values.
TEST(AppearanceColours, FloatsClampAndRoundToBytes) {
  const struct {
    float component;
    DWORD byte;
  } cases[] = {{1.2f, 255}, {1.0f, 255}, {0.5f, 128}, {0.0f, 0}, {-0.1f, 0}, {0.2f, 51}};
  for (const auto& c : cases) {
    const D3DCOLOR argb = AppearanceColourToARGB(D3DXCOLOR(c.component, 0.0f, c.component, 1.0f));
    EXPECT_EQ((argb >> 16) & 0xFF, c.byte) << c.component;
    EXPECT_EQ(argb & 0xFF, c.byte) << c.component;
    EXPECT_EQ(argb >> 24, 0xFFu);
  }
  // The four bytes differ here, so swapped channels would show, which the equal red and blue above
  // cannot reveal. Green 0x33 is 51 of 255, or 0.2.
  const D3DXCOLOR back = AppearanceColourFromARGB(0x80FF3300);
  EXPECT_FLOAT_EQ(back.r, 1.0f);
  EXPECT_FLOAT_EQ(back.g, 0x33 / 255.0f);
  EXPECT_FLOAT_EQ(back.b, 0.0f);
  EXPECT_FLOAT_EQ(back.a, 0x80 / 255.0f);
  // Dividing by 255 and rounding back must return each byte unchanged, alpha included: 0x12345678
  // has a different value in each channel.
  for (DWORD argb : {0xFF000000u, 0xFFFFFFFFu, 0x12345678u})
    EXPECT_EQ(AppearanceColourToARGB(AppearanceColourFromARGB(argb)), argb);
}

class AppearancePageTest : public ::testing::Test {
 protected:
  AppearancePageTest() {
    editor->SelectPage(CCustomRaceWnd::PAGE_APPEARANCE);
    editor->Show();
  }

  MWin* Control(const char* objId) { return page->GetFieldWindow(page->Field(objId)); }
  // An ASSERT that fails in a helper leaves just the helper, so the calling test runs on; Pick
  // checks for itself that the picker has opened.
  void Click(const char* objId) { ASSERT_TRUE(w.harness().ClickMiddle(Control(objId))) << objId; }
  // The picker opened by a colour button, then its Apply with a colour.
  void Pick(const char* button, D3DCOLOR colour) {
    Click(button);
    ASSERT_FALSE(w.picker->IsHidden());
    ASSERT_EQ(w.picker->Target(), page);
    // The bytes stand in the order of the slider names below: 0xFF336699 gives 51, 102 and 153.
    // Alpha is dropped, so a test has to ask for a colour with alpha 0xFF to find the same value
    // again in the race.
    const BYTE parts[] = {static_cast<BYTE>(colour >> 16), static_cast<BYTE>(colour >> 8), static_cast<BYTE>(colour)};
    const char* sliders[] = {"ColorPicker_Red_ColorScale", "ColorPicker_Green_ColorScale",
                             "ColorPicker_Blue_ColorScale"};
    for (int i = 0; i < 3; ++i) {
      auto* slider = dynamic_cast<Slider*>(w.picker->GetFieldWindow(w.picker->Field(sliders[i])));
      ASSERT_NE(slider, nullptr);
      slider->SetPosition(parts[i]);
    }
    w.picker->OnMessage(w.picker, 0x8301u << 16, 0, 0);
    ASSERT_TRUE(w.harness().ClickMiddle(w.picker->GetFieldWindow(w.picker->Field("ColorPicker_Apply_Button"))));
  }
  std::vector<std::string> ListedStyles() {
    std::vector<std::string> names;
    ListBox* list = page->StyleList();
    for (int i = 0; ListBoxItem* item = list->ItemAtIndex(i); ++i) names.emplace_back(item->Data());
    return names;
  }

  // The order of these members matters: w is built first, since editor copies a pointer out of it
  // and page reads a global, and the constructor body then uses editor.
  qvtest::StyleScreensWorld w;
  CCustomRaceWnd* editor = w.editor;
  CSetupAppearanceWnd* page = g_pSetupAppearanceWnd;
};

TEST_F(AppearancePageTest, TheFrameMakesThePageAndItsCommitStep) {
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(editor->PageWindow(CCustomRaceWnd::PAGE_APPEARANCE), page);
  ASSERT_NE(page->StyleList(), nullptr) << "the package did not load";
  ASSERT_NE(page->Preview(), nullptr);
}

TEST_F(AppearancePageTest, ShipColoursReachThePreviewAndTheRace) {
  Pick("CustomApperance_Trim_Button", 0xFF336699);
  EXPECT_TRUE(w.picker->IsHidden());
  EXPECT_EQ(g_pCustomRaceCiv->Banner().m_TrimColor, 0xFF336699u);
  EXPECT_EQ(PaintedColour(Control("CustomApperance_Trim_Button_Swatch")), 0xFF336699u);
  EXPECT_EQ(AppearanceColourToARGB(page->ColourAt(CSetupAppearanceWnd::TRIM)), 0xFF336699u);
  EXPECT_FALSE(page->IsModified()) << "written to the race at once";
  // The other ship colours and the race's ones stay.
  const DWORD base = g_pCustomRaceCiv->Banner().m_BaseColor;
  Pick("CustomApperance_Engine_Button", 0xFF00FF00);
  EXPECT_EQ(g_pCustomRaceCiv->Banner().m_EngineColor, 0xFF00FF00u);
  EXPECT_EQ(g_pCustomRaceCiv->Banner().m_BaseColor, base);
}

TEST_F(AppearancePageTest, TheRaceColourSetsTheSectorAndTheInterfaceColourTheStarsAndTheModelBack) {
  Pick("CustomApperance_Race_Button", 0xFFAA2200);
  EXPECT_EQ(g_pCustomRaceCiv->Banner().m_RaceColor, 0xFFAA2200u);
  EXPECT_EQ(g_pCustomRaceCiv->Banner().m_SectorColor, 0xFFAA2200u);
  Pick("CustomApperance_Interface_Button", 0xFF1020F0);
  EXPECT_EQ(g_pCustomRaceCiv->Banner().m_InterfaceColor, 0xFF1020F0u);
  EXPECT_EQ(g_pCustomRaceCiv->Banner().m_UndefendedStarColor, 0xFF1020F0u);
  EXPECT_EQ(g_pCustomRaceCiv->Banner().m_DefendedStarColor, 0xFF1020F0u);
  EXPECT_EQ(PaintedColour(Control("CustomApperance_Model_Back")), 0xFF1020F0u);
  // The sector still has the colour of the first pick: it follows the race colour and not the
  // interface colour.
  EXPECT_EQ(g_pCustomRaceCiv->Banner().m_SectorColor, 0xFFAA2200u);
}

TEST_F(AppearancePageTest, TheStyleListLeavesOutHiddenStylesAndChoosingOneGivesItToTheRace) {
  // By byte value the capital F would sort before the small a, so the expected order is not that
  // of a plain string comparison.
  EXPECT_EQ(ListedStyles(), (std::vector<std::string>{"arrow", "Fixture"}));
  EXPECT_EQ(page->StyleList()->GetSelectedItemId(),
            w.Galaxy().Ships().FindShipStyle("Fixture")->GetStyleNumber());
  const DWORD arrow = static_cast<DWORD>(w.Galaxy().Ships().FindShipStyle("arrow")->GetStyleNumber());
  // Rows are identified by the style's number, as the check on the selected id above shows, so the
  // choice goes by that number and not by a row index.
  page->StyleList()->SelectById(arrow, true);
  EXPECT_EQ(g_pCustomRaceCiv->Ships().GetShipStyle(), w.Galaxy().Ships().FindShipStyle("arrow"));
  EXPECT_EQ(g_pCustomRaceCiv->Banner().m_ShipStyleName, "arrow");
}

TEST_F(AppearancePageTest, TheCustomStyleButtonServesOpponentsAndShowsItsNoticeOnce) {
  EXPECT_NE(Control("CustomApperance_Style_New_Button")->disabled, 0u) << "the player's own race";
  editor->LoadRace("Vorkash", false);
  page->UpdateFields();
  EXPECT_EQ(Control("CustomApperance_Style_New_Button")->disabled, 0u);
  // The second press expects 0 texts and not 1, so AskedTexts has to report what came since it was
  // last read; a running total would fail here.
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    // Each press hides the editor, so it and the page are shown again before the button is clicked
    // a second time.
    editor->Show();
    page->Show();
    Click("CustomApperance_Style_New_Button");
    EXPECT_TRUE(editor->IsHidden());
    EXPECT_FALSE(w.styles->IsHidden());
    EXPECT_EQ(std::string(w.styles->WorkingStyle().GetName()),
              g_pCustomRaceCiv->Ships().GetShipStyle() != nullptr
                  ? g_pCustomRaceCiv->Ships().GetShipStyle()->GetName()
                  : "");
    // No template of the player's own: the notice, on the first press only.
    EXPECT_EQ(w.AskedTexts().size(), press == 0 ? 1u : 0u);
    w.styles->Hide(0);
  }
}

}  // namespace
