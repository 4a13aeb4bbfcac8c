// The domestic trade page: the messages outside the senate and without the
// "Trade" technology, which rows are filled, open, empty and disabled, the
// detail panel's Turn line in tiles, Kill (the slot emptied, map message
// 1036, the line dropped), and other empires' routes on the mini-map only
// for empires met.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_trade_routes.h"
#include "empire/trade_route.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "graphics/galaxy_view.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "tests/ui/screens/empire/domestic_fixture.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/layered_canvas.h"
#include "ui/framework/primitive_batches.h"
#include "ui/screens/empire/domestic_trade_wnd.h"
#include "ui/screens/empire/trade_minimap.h"
#include "ui/screens/game/interface_glue.h"

namespace tradepagetest {

// A map window that records the notifications it gets.
class RecordingMap : public C3DWindow {
 public:
  explicit RecordingMap(MWin* parent) : C3DWindow(parent) {}
  // Each message is kept in arrival order and goes no further: the base class handler is not
  // called. The fixed result 1 is all a sender gets back.
  LONG OnMessage(MWin*, DWORD message, WPARAM wparam, LPARAM lparam) override {
    messages.push_back({message, wparam, lparam});
    return 1;
  }
  struct Call {
    DWORD message;
    WPARAM wparam;
    LPARAM lparam;
  };
  std::vector<Call> messages;
};

// Builds a two-empire world in which only the local empire knows "Trade", then gives the tests
// helpers to set up a route, open the page, and read a row's text or the number of lines drawn.
class TradePageTest : public qvtest::DomesticScreenTest {
 protected:
  // The base fixture's SetUp runs first, before anything here uses world or local. Techs are
  // created next and research is sized after them, so the order of the steps matters.
  void SetUp() override {
    DomesticScreenTest::SetUp();
    world.Galaxy().Techs().GetOrCreateTech("Root");
    // A cost above 0: otherwise 0 points would already count as known.
    world.Galaxy().Techs().GetOrCreateTech("Trade")->m_Cost = 500;
    // The mini-map draws only a galaxy with a star.
    world.World().AddStar(1, 1);
    // Research is reset with the tech count, so this loop has to follow both GetOrCreateTech
    // calls. Both empires become members, but only the local one is given "Trade" below.
    for (classCivilization* civ : {local, world.ai}) {
      civ->Research().ResetResearch(world.Galaxy().Techs().GetTechCount());
      civ->TradeRoutes().m_RZMember = 1;
    }
    local->Research().GiveTechNamed("Trade", false, false, false);
    freighterDesign = world.AbilityDesign("Hauler", "None");
  }
  // An active route of the empire in the slot, from a planet at (col, 2)
  // to one six tiles east: a round trip of 1200 world units.
  CTradeRoute* Route(classCivilization* civ, int slot, LONG col, LONG travelled = 0) {
    // The row is 2 + slot, so routes in different slots lie on separate rows. The far planet
    // belongs to the AI empire whichever empire runs the route.
    classPlanet* home = world.AddColony(col, 2 + slot, civ->m_PlayerID, 300)->GetPlanet();
    classPlanet* away = world.AddColony(col + 6, 2 + slot, world.ai->m_PlayerID, 300)->GetPlanet();
    home->SetName(("Home" + std::to_string(slot)).c_str());
    away->SetName(("Away" + std::to_string(slot)).c_str());
    classStarShip* freighter = world.Ship(freighterDesign, col, 2 + slot, civ->m_PlayerID, "Freighter");
    WorldPoint at = home->GetPosition();
    // The route runs due east, so moving the freighter along x alone puts it that many world units
    // from home.
    at.x += static_cast<float>(travelled);
    freighter->SetPosition(at);
    // Aiming at the far planet puts the freighter on its outward leg, so the distance from home is
    // the distance travelled.
    freighter->m_pTargetPlanet = away;
    CTradeRoute* route = civ->TradeRoutes().GetTradeRoute(slot);
    route->m_pSource = home;
    route->m_pDestination = away;
    route->m_pFreighter = freighter;
    // The route refers to its ship twice, by pointer and by index, and the two have to name the
    // same freighter.
    route->m_lFreighterId = freighter->GetIndex();
    // The income depends on the slot, so a row showing another slot's route would be noticed: slot
    // 0 earns 40 and slot 4 earns 44.
    route->m_lLastIncome = 40 + slot;
    return route;
  }
  // The screen is opened before the tab is pressed, since the press goes to a control of that
  // screen.
  void OpenTrade() {
    Open();
    Press(screen, "Domestic_Trade_Tab");
  }
  // A field without text reads as "", so callers can compare with an empty string and need no null
  // check.
  std::string RowText(int slot, const char* objId) const {
    const CTradeRouteListEntry* row = g_pDomesticTradeWnd->Row(slot);
    const char* text = row->GetFieldText(row->GetFieldId(objId));
    return text != nullptr ? text : "";
  }
  // Lines drawn on the mini-map's route layer.
  size_t RouteLines() {
    // Rendering comes before the count, so that the layer is read as drawn for the page's present
    // state.
    harness.Render();
    const LayeredCanvas* canvas = g_pDomesticTradeWnd->MiniMap()->Canvas();
    // Without a canvas nothing has been drawn, which counts as no lines.
    if (canvas == nullptr) return 0;
    size_t vertices = 0;
    for (const auto& primitive : canvas->layer(CMiniMapCore::kLayerLines)) vertices += primitive->vertices().size();
    // Each line takes two vertices, so one route gives 2 / 2 = 1 and two routes give 4 / 2 = 2.
    return vertices / 2;
  }

  classShipTypes* freighterDesign = nullptr;
};

TEST_F(TradePageTest, OutsideTheSenateOrWithoutTradeTheListGivesWayToAMessage) {
  // Each case breaks one condition and keeps the other, so the message shown can be put down to
  // that condition alone.
  const struct {
    const char* what;
    LONG member;
    bool trade;
    const char* text;
  } cases[] = {{"not a member", 0, true, "Only members of the Rovere Zavozuz may run trade routes."},
               {"no Trade technology", 1, false, "We know no way to trade yet: research Trade first."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    local->TradeRoutes().m_RZMember = c.member;
    // This takes away the "Trade" tech given in SetUp or by an earlier case; the next line gives
    // it back only where the case wants it.
    local->Research().ResetResearch(world.Galaxy().Techs().GetTechCount());
    if (c.trade) local->Research().GiveTechNamed("Trade", false, false, false);
    OpenTrade();
    EXPECT_EQ(TextOf(g_pDomesticTradeWnd, "DTrade_Routes_None_Title"), c.text);
    EXPECT_FALSE(Hidden(g_pDomesticTradeWnd, "DTrade_Routes_None_Title"));
    EXPECT_TRUE(g_pDomesticTradeWnd->List()->IsHidden());
    // Going back to mode 0 ends this showing, so the next case opens the page afresh under its own
    // conditions.
    gameScreen->SwitchScreen(0, false);
  }
}

TEST_F(TradePageTest, RowsFilledOpenEmptyAndDisabledByTheAllowedSlots) {
  // Three base routes allow slots 0, 1 and 2. Slot 4 lies beyond them but holds a route, while
  // slot 3 lies beyond them and is empty.
  world.Galaxy().Settings().m_lBaseTradeRoutes = 3;
  Route(local, 0, 2);
  Route(local, 4, 2);
  OpenTrade();
  EXPECT_FALSE(g_pDomesticTradeWnd->List()->IsHidden());
  EXPECT_EQ(RowText(0, "HomePlanet"), "Home0");
  // Rank is the slot counted from one: slot 0 shows "1" and slot 4 shows "5".
  EXPECT_EQ(RowText(0, "Rank"), "1");
  EXPECT_EQ(RowText(0, "CurrentValue"), "40");
  EXPECT_EQ(RowText(0, "MaxValue"), "");
  EXPECT_EQ(RowText(4, "Destination"), "Away4");
  EXPECT_EQ(RowText(4, "Rank"), "5");
  // A running route keeps its row enabled even past the allowed number of slots.
  EXPECT_EQ(g_pDomesticTradeWnd->Row(4)->disabled, 0u);
  for (const int open : {1, 2}) {
    EXPECT_EQ(RowText(open, "HomePlanet"), "Open") << open;
    EXPECT_EQ(g_pDomesticTradeWnd->Row(open)->disabled, 0u) << open;
  }
  // An empty slot past the limit shows no text at all, unlike slots 1 and 2, which read "Open" and
  // stay enabled.
  EXPECT_EQ(RowText(3, "HomePlanet"), "");
  EXPECT_NE(g_pDomesticTradeWnd->Row(3)->disabled, 0u);
  EXPECT_EQ(g_pDomesticTradeWnd->SelectedSlot(), 0) << "the first slot is chosen";
}

TEST_F(TradePageTest, TheTurnLineCountsTilesOfTheRoundTrip) {
  world.Galaxy().Settings().m_lBaseTradeRoutes = 3;
  // A round trip of 1200 units is 12 tiles, so a tile is 100 units. At 350 units the ship has
  // covered 3.5 tiles, and the line shows the whole ones: "3 / 12".
  Route(local, 0, 2, 350);
  OpenTrade();
  const std::string values = TextOf(g_pDomesticTradeWnd, "DTrade_Stats_Category_Values");
  EXPECT_NE(values.find("3 / 12"), std::string::npos) << values;
  EXPECT_NE(values.find("Away0"), std::string::npos) << values;
  EXPECT_FALSE(Disabled(g_pDomesticTradeWnd, "DTrade_Kill_Route_Button"));
}

TEST_F(TradePageTest, KillEmptiesTheSlotTellsTheMapAndDropsTheLine) {
  world.Galaxy().Settings().m_lBaseTradeRoutes = 3;
  CTradeRoute* route = Route(local, 0, 2);
  // The ship's pointer is taken now, because the kill empties the route that holds it.
  classStarShip* freighter = route->m_pFreighter;
  OpenTrade();
  // One line before the kill is the baseline for the count of 0 at the end.
  EXPECT_EQ(RouteLines(), 1u);
  g_pDomesticTradeWnd->List()->SelectFirstEntry();
  // The galaxy map, as far as the message goes.
  auto* map = new RecordingMap(nullptr);
  g_pMainMap = map;
  Press(g_pDomesticTradeWnd, "DTrade_Kill_Route_Button");
  // The global is cleared before the recorder is deleted, so it never points at a dead window.
  // Both happen ahead of the assertions, so an early return from ASSERT_EQ cannot skip them.
  g_pMainMap = nullptr;
  // The calls are copied out because the recorder and its vector are deleted on the next line.
  const std::vector<RecordingMap::Call> sent = map->messages;
  delete map;
  EXPECT_FALSE(route->IsActive());
  EXPECT_TRUE(freighter->IsRemoved());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(MWinKind(sent[0].message), CDomesticTradeWnd::kMapRouteCancelled);
  EXPECT_EQ(sent[0].wparam, static_cast<WPARAM>(local->m_PlayerID));
  EXPECT_EQ(sent[0].lparam, 0) << "the slot";
  // Slot 0 is within the three allowed slots, so once emptied it reads "Open" and not blank.
  EXPECT_EQ(RowText(0, "HomePlanet"), "Open");
  EXPECT_TRUE(Disabled(g_pDomesticTradeWnd, "DTrade_Kill_Route_Button"));
  EXPECT_EQ(RouteLines(), 0u);
}

TEST_F(TradePageTest, OtherEmpiresRoutesOnlyForEmpiresMetAndOnlyWithShowAll) {
  world.Galaxy().Settings().m_lBaseTradeRoutes = 3;
  Route(local, 0, 2);
  // The AI's route uses slot 1 and starts at column 20, well apart from the local route at column
  // 2.
  Route(world.ai, 1, 20);
  OpenTrade();
  EXPECT_FALSE(g_pDomesticTradeWnd->ShowsAll());
  EXPECT_EQ(TextOf(g_pDomesticTradeWnd, "DTrade_Show_All_Routes_Button"), "Show All Routes");
  EXPECT_EQ(RouteLines(), 1u) << "the map starts as the button does: own routes";
  Press(g_pDomesticTradeWnd, "DTrade_Show_All_Routes_Button");
  EXPECT_EQ(TextOf(g_pDomesticTradeWnd, "DTrade_Show_All_Routes_Button"), "Show My Routes");
  EXPECT_EQ(RouteLines(), 1u) << "not met: not drawn";
  // The relation is set on the local empire's side, towards the AI. The page is updated afterwards
  // so that the mini-map takes the change in.
  local->Relations().SetRelation(static_cast<ULONG>(world.ai->m_PlayerID), 3);
  g_pDomesticTradeWnd->UpdateFields();
  // Two lines are the player's own route plus the AI's, with the button still set to show all.
  EXPECT_EQ(RouteLines(), 2u);
}

}  // namespace tradepagetest
