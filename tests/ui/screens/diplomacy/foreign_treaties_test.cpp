// The treaties page on the recording device: the logos on the circle, the
// lines between them (wars, trade beside them, share treaties as arrows
// both ways), a logo click, the preferences' line colours, and the lines
// drawn through render9's line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/edition.h"
#include "core/ini_file.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treaties.h"
#include "empire/trade_route.h"
#include "empire/treaty.h"
#include "render9/null_device.h"
#include "tests/game/preferences_scope.h"
#include "tests/ui/screens/diplomacy/foreign_fixture.h"
#include "ui/screens/diplomacy/foreign_treaties_wnd.h"

namespace foreigntreatiestest {

// Opens the foreign screen, presses its treaties tab and then reads back what the page worked out:
// the listed slots, the logo centres, the strokes and the ring around the selected logo. The
// helpers change the game underneath by setting up a trade route or a share treaty. UpdateFields
// brings the logos up to date, while TreatyLines reads the game at the moment of the call, so a
// test may change a relation and ask for the lines again without a refresh. The last test needs no
// screen and checks only the static line colours.
class ForeignTreatiesTest : public qvtest::ForeignScreenTest {
 protected:
  void SetUp() override {
    ForeignScreenTest::SetUp();
    ShowScreen();
    Press(screen, "Foreign_Treaties_Tab");
    page = g_pForeignTreatiesWnd;
    // A fatal failure in SetUp makes googletest skip the test body, so the tests can use page
    // without checking it again.
    ASSERT_NE(page, nullptr);
  }
  // A running trade route of the slot's empire to a planet of the other.
  void Route(LONG from, LONG to) {
    // The slot number shifts the second coordinate, so planets of different slots don't share a
    // place: Route(0, 1) puts them at (5, 5) and (30, 21).
    classPlanet* home = world.World().AddPlanet(5, 5 + from, from);
    classPlanet* market = world.World().AddPlanet(30, 20 + to, to);
    // Route 0 is the one filled in, so a second call for the same empire overwrites its first
    // route.
    CTradeRoute* route = civs[from]->TradeRoutes().GetTradeRoute(0);
    route->m_pSource = home;
    route->m_pDestination = market;
    // The route counts as running only while it has a freighter; a test ends the trade by clearing
    // this pointer.
    route->m_pFreighter = world.Ship(world.scout, 5, 5 + from, from, "Freighter");
  }
  void ShareEconomy(LONG giver, LONG receiver) {
    // The treaty runs one way, from giver to receiver, and the same object goes into both empires'
    // lists. Sharing both ways takes a second call with the slots swapped.
    CCoreRef<ITreaty> treaty = CreateShareEconomyTreaty(civs[giver], civs[receiver], 10);
    treaty->Execute(true);
    civs[giver]->Treaties().AddTreaty(treaty.Get());
    civs[receiver]->Treaties().AddTreaty(treaty.Get());
  }
  static float Length(D3DXVECTOR2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
  CForeignTreatiesWnd* page = nullptr;
};

TEST_F(ForeignTreatiesTest, WithOneMetEmpireThePlayerStandsOnTopAndTheOtherAtTheBottom) {
  Meet(kLocal, 2, 0);
  page->UpdateFields();
  // Relation 0 means not met, so slot 2 drops out and only the player and slot 1 remain.
  ASSERT_EQ(page->Listed(), (std::vector<LONG>{0, 1}));
  const D3DXVECTOR2 top = page->LogoCentres()[0];
  const D3DXVECTOR2 bottom = page->LogoCentres()[1];
  // Two logos stand half a turn apart on the circle, so they share an x. Screen y grows downward,
  // which makes the smaller y the top.
  EXPECT_NEAR(top.x, bottom.x, 0.01f);
  EXPECT_LT(top.y, bottom.y);
  // The logo controls stand on those points.
  const RECT first = page->GetFieldWindow(page->Field("Foreign_Treaties_Race_Logo_1"))->GetScreenRect();
  // A control's rectangle has whole-pixel edges while the centres are floats, hence the tolerance
  // of one pixel.
  EXPECT_NEAR((first.left + first.right) / 2.0f, top.x, 1.0f);
  EXPECT_NEAR((first.top + first.bottom) / 2.0f, top.y, 1.0f);
  EXPECT_TRUE(Hidden(page, "Foreign_Treaties_Race_Logo_3"));
}

TEST_F(ForeignTreatiesTest, WarAndTradeLieSideBySideAndShareTreatiesPointBothWays) {
  Meet(kLocal, 2, 0);
  Meet(kLocal, 1, 1);
  Route(kLocal, 1);
  page->UpdateFields();
  std::vector<TreatyStroke> lines = page->TreatyLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].colour, CForeignTreatiesWnd::LineColour(CForeignTreatiesWnd::LINE_WAR));
  EXPECT_EQ(lines[1].colour, CForeignTreatiesWnd::LineColour(CForeignTreatiesWnd::LINE_TRADE));
  // The war line joins the logos' centres, shortened by half a logo.
  const D3DXVECTOR2 a = page->LogoCentres()[0];
  const D3DXVECTOR2 b = page->LogoCentres()[1];
  // The player's logo is straight above the other, so the shortening shows in y alone: half a logo
  // added at the upper end and half taken off at the lower.
  EXPECT_NEAR(lines[0].from.x, a.x, 0.01f);
  EXPECT_NEAR(lines[0].from.y, a.y + page->LogoWidth() / 2, 0.01f);
  EXPECT_NEAR(lines[0].to.y, b.y - page->LogoWidth() / 2, 0.01f);
  // Both ends are shifted by the same five pixels, which keeps the trade line parallel to the war
  // line and stops either from covering the other.
  EXPECT_NEAR(Length(lines[1].from - lines[0].from), 5.0f, 0.01f);
  EXPECT_NEAR(Length(lines[1].to - lines[0].to), 5.0f, 0.01f);

  // Peace, no route, and the economy shared both ways: two arrows, one
  // each way, five pixels apart.
  Meet(kLocal, 1, 5);
  // Without its freighter the route no longer gives a trade line, though its two planets stay set.
  civs[kLocal]->TradeRoutes().GetTradeRoute(0)->m_pFreighter = nullptr;
  ShareEconomy(kLocal, 1);
  ShareEconomy(1, kLocal);
  lines = page->TreatyLines();
  // An arrow is stored as its shaft followed by its two head strokes, so the shafts are at 0 and
  // 3.
  ASSERT_EQ(lines.size(), 6u);  // two lines with two head strokes each
  const D3DCOLOR economy = CForeignTreatiesWnd::LineColour(CForeignTreatiesWnd::LINE_SHARE_ECONOMY);
  for (const TreatyStroke& line : lines) EXPECT_EQ(line.colour, economy);
  const TreatyStroke& out = lines[0];
  const TreatyStroke& back = lines[3];
  EXPECT_GT(out.to.y, out.from.y) << "toward the other empire";
  EXPECT_LT(back.to.y, back.from.y) << "toward the player";
  // The returning arrow ends beside the point where the outgoing one starts, which shows the pair
  // runs side by side.
  EXPECT_NEAR(Length(back.to - out.from), 5.0f, 0.01f);
  // The heads sit at the arrow's end.
  EXPECT_EQ(lines[1].from, out.to);
  EXPECT_EQ(lines[2].from, out.to);
}

TEST_F(ForeignTreatiesTest, TheBaseEditionHasNoShareLines) {
  Meet(kLocal, 2, 0);
  ShareEconomy(kLocal, 1);
  page->UpdateFields();
  // One treaty in one direction is one arrow: a shaft and two head strokes.
  EXPECT_EQ(page->TreatyLines().size(), 3u);
  ScopedEdition base(Edition::Base);
  // The treaty is still in both lists; the edition alone removes its line, and without a new
  // UpdateFields.
  EXPECT_TRUE(page->TreatyLines().empty());
  EXPECT_EQ(CForeignTreatiesWnd::LineKindCount(), 4);
}

TEST_F(ForeignTreatiesTest, LogosOnOnePointDrawNothing) {
  std::vector<TreatyStroke> out;
  // Points half a pixel apart already count as the same place. A line of no length has no
  // direction along which to shorten it or turn an arrow's head.
  page->DrawLink(out, D3DXVECTOR2(100, 100), D3DXVECTOR2(100.5f, 100), 0xFFFFFFFFu);
  page->DrawArrow(out, D3DXVECTOR2(100, 100), D3DXVECTOR2(100, 100), 0xFFFFFFFFu);
  EXPECT_TRUE(out.empty());
}

TEST_F(ForeignTreatiesTest, ClicksOnLogosSelectOthersButNotThePlayer) {
  page->UpdateFields();
  ASSERT_EQ(page->Shown(), 1);
  // Kept to show that a click on the player's logo leaves the ring alone as well as the selection.
  const size_t ringBefore = page->RingCache().size();
  Press(page, "Foreign_Treaties_Race_Logo_1");  // the player's own
  EXPECT_EQ(page->Shown(), 1);
  EXPECT_EQ(page->RingCache().size(), ringBefore);
  Press(page, "Foreign_Treaties_Race_Logo_3");
  EXPECT_EQ(page->Shown(), 2);
  EXPECT_EQ(screen->SelectedCivilization(), 2);
  // Next and previous go round the other listed empires and pass over the player: from 2 next
  // wraps to 1, and from 1 previous wraps to 2.
  Press(page, "Foreign_Treatie_Race_Next");
  EXPECT_EQ(page->Shown(), 1);
  Press(page, "Foreign_Treatie_Race_Prev");
  EXPECT_EQ(page->Shown(), 2);
  // The ring follows the selection: 34 points about its logo.
  page->TreatyLines();
  // The first point is repeated at the end to close the loop, so 34 points make 33 segments.
  ASSERT_EQ(page->RingCache().size(), 34u);
  const D3DXVECTOR2 centre = page->LogoCentres()[2];
  EXPECT_NEAR(Length(page->RingCache()[5] - centre), page->LogoWidth() / 2, 0.01f);
  EXPECT_EQ(page->RingCache().front(), page->RingCache().back());
}

TEST_F(ForeignTreatiesTest, TheLinesAreDrawnOnTheDevice) {
  Meet(kLocal, 1, 1);
  page->UpdateFields();
  auto* device = dynamic_cast<r9::NullDevice*>(harness.device());
  ASSERT_NE(device, nullptr);
  // Drops the calls recorded so far, so that each list holds a single Render and the two can be
  // compared by length.
  device->ClearCalls();
  page->Render(harness.device(), &harness.fonts());
  const std::vector<std::string> withLines = device->Calls();
  Meet(kLocal, 1, 5);
  device->ClearCalls();
  page->Render(harness.device(), &harness.fonts());
  const std::vector<std::string> withoutLines = device->Calls();
  // One more strip drawn: the war line (the ring is drawn either way).
  EXPECT_GT(withLines.size(), withoutLines.size());
}

TEST(ForeignTreatiesColours, AZeroWarColourWritesEveryDefault) {
  struct Case {
    const char* prefs;
    D3DCOLOR trade;
  };
  // The war colour decides for the whole set. When it is 0 or absent, the stored trade colour 123
  // is replaced by the default; when it is 255, 123 is kept.
  const Case cases[] = {
      {"[ForeignTreatiesWnd]\nLineColorWar=0\nLineColorTrade=123\n", 0xFFD59B13u},
      {"[ForeignTreatiesWnd]\nLineColorTrade=123\n", 0xFFD59B13u},
      {"[ForeignTreatiesWnd]\nLineColorWar=255\nLineColorTrade=123\n", 123u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefs);
    qvtest::PreferencesScope prefs(c.prefs);
    CForeignTreatiesWnd::LoadLineColours();
    EXPECT_EQ(CForeignTreatiesWnd::LineColour(CForeignTreatiesWnd::LINE_TRADE), c.trade);
    if (c.trade != 123u) {
      // The defaults are also written back to the preferences. The research key stands in none of
      // the texts, so reading it with a fallback of 0 proves that it was written.
      EXPECT_EQ(static_cast<D3DCOLOR>(g_pPreferences->GetInt("ForeignTreatiesWnd", "LineColorTrade", 0)),
                0xFFD59B13u);
      EXPECT_EQ(static_cast<D3DCOLOR>(g_pPreferences->GetInt("ForeignTreatiesWnd", "LineColorShareResearch", 0)),
                0xFFFF00FFu);
    }
  }
  // The colours are static and outlive this test. Empty preferences have no war colour, so loading
  // them puts the defaults back in place of the 123 from the last case.
  qvtest::PreferencesScope defaults("");
  CForeignTreatiesWnd::LoadLineColours();
}

}  // namespace foreigntreatiestest
