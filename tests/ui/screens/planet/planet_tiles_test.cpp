// The planet screen's district side over the game model's small galaxy, on
// the recording device: what a selected tile shows and offers, the project
// panel's rows, the walk to the next free tile, Build, demolition and the
// purchase's completion, and that looking changes nothing in the game.
#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/stopwatch.h"
#include "data/game_types.h"
#include "data/planet_imp_database.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_saves.h"
#include "graphics/overlay_graphic.h"
#include "objects/colony.h"
#include "objects/height_field.h"
#include "objects/planet.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/game_screen_shown.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/edit_fields.h"
#include "ui/framework/key_maps.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/planet/planet_keys.h"
#include "ui/screens/planet/planet_map.h"
#include "ui/screens/planet/planet_rows.h"
#include "ui/screens/planet/planet_wnd.h"

namespace {

// Projects the fixture's database lacks: the terrain enhancements, the
// demolition order, an upgrade cheaper than what it replaces, and two
// titles that sort differently as signed and as unsigned bytes.
const char* const kMoreImprovements = R"(<PlanetImprovements>
  <Improvement><S_InternalName>Enhance1</S_InternalName><S_Name>Terraform I</S_Name><EnhanceLevel>1</EnhanceLevel>
    <Cost>20</Cost></Improvement>
  <Improvement><S_InternalName>Enhance2</S_InternalName><S_Name>Terraform II</S_Name><EnhanceLevel>2</EnhanceLevel>
    <Cost>20</Cost></Improvement>
  <Improvement><S_InternalName>Demolish</S_InternalName><S_Name>Demolish</S_Name><S_Type>D</S_Type>
    <Cost>5</Cost></Improvement>
  <Improvement><S_InternalName>Shed</S_InternalName><S_Name>Shed</S_Name><Cost>5</Cost></Improvement>
  <Improvement><S_InternalName>Aerie</S_InternalName><S_Name>&#xC4;rie</S_Name><Cost>5</Cost></Improvement>
</PlanetImprovements>)";

// Fixture shared by the tests below. It builds a galaxy, a window root and a hidden planet screen,
// then drives that screen through the messages its child windows would send. Tests read results
// back from the screen's fields, its two list boxes and the colony's surface. Most start with
// Colony(), which must run before Put() or Show(), because it sets the surface the helpers write
// to.
class PlanetTilesTest : public ::testing::Test {
 protected:
  // The extra projects are loaded before the obsolescence flags are reset, because the reset is
  // given the database's record count. In the other order the five added records would lie outside
  // that count.
  void SetUp() override {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(kMoreImprovements));
    ASSERT_EQ(world.Galaxy().Improvements().GetPlanetImpDatabase()->LoadFromXml(doc, true), 5);
    // Nothing is superseded yet, as at a game's start.
    world.local->Improvements().ResetImprovementObsolescence(
        world.Galaxy().Improvements().GetPlanetImpDatabase()->GetRecordCount());
    // Code reached from the screen finds the popup queue through this global, so it points at the
    // fixture's own member for the length of one test.
    g_pPopupManager = &popups;
    gameScreen = qvtest::MakeGameScreen(harness.root(), false);
    screen = CreatePlanetScreen(harness.root());
    g_PlanetScreenCommands.Install(screen);  // as the program's composition does
    // Tests start with the screen hidden. Messages handed straight to OnMessage are still handled,
    // so just the key test has to show it.
    screen->Hide(0);
  }
  // The popup manager is a member and dies with the fixture, so the global pointing at it is
  // cleared here. Left set, it would dangle into whatever test runs next.
  void TearDown() override {
    popups.Clear(0);
    g_pPopupManager = nullptr;
    g_pGameScreen = nullptr;
  }
  // A colony of the owner whose surface holds its initial colony on (2, 3).
  classColony* Colony(LONG owner, LONG population, LONG column) {
    // Redirects the surface member to the new colony's surface. A test that makes several colonies
    // therefore puts improvements on the last one, and must keep its own pointer to an earlier
    // surface if it still needs it.
    classColony* colony = world.AddColony(column, 5, owner, population);
    surface = world.AttachSurface(colony);
    surface->MarkGeneratedFromRecord();
    Put("InitialColony", PlanetTile{2, 3}, true);
    colony->GetPlanet()->SetActive(true);
    // An owner number without a civilization yields null here and skips the recount. Otherwise the
    // empire's colony list is rebuilt now, after the planet is active, so the new colony is in it.
    if (classCivilization* civ = world.Galaxy().GetCivilization(static_cast<ULONG>(owner)))
      civ->Planets().RecountColonies();
    return colony;
  }
  // Make() hands over a reference, which is given up once the improvement lies on the tile. The
  // returned pointer is borrowed: it stays good while the surface holds the improvement, and
  // callers must not release it.
  IPlanetImprovement* Put(const char* record, PlanetTile tile, bool completed) {
    IPlanetImprovement* improvement = world.Make(record);
    surface->PutOnTile(improvement, tile, completed);
    improvement->Release();
    return improvement;
  }
  // Sets the planet first and then clicks, so the click is resolved against this colony's tiles
  // and the project and stat lists are filled for the chosen one.
  void Show(classColony* colony, PlanetTile tile) {
    screen->SetPlanet(colony->GetPlanet());
    Click(tile);
  }
  // Sends the message a click on the tile map produces, with the row in WPARAM and the column in
  // LPARAM. Swapping the two would select the mirrored tile.
  void Click(PlanetTile tile) {
    screen->OnMessage(screen, MWinMessage(PLANETMAP_MSG_TILE_CLICK, 0), static_cast<WPARAM>(tile.row),
                      static_cast<LPARAM>(tile.column));
  }
  CustomListBox* Projects() {
    return dynamic_cast<CustomListBox*>(screen->GetFieldWindow(screen->Field("Planet_Parts_ListBox")));
  }
  // The project rows the list shows, in order: title, key and enabled.
  std::vector<std::string> ProjectRows() {
    std::vector<std::string> out;
    for (CCustomListBoxEntry* entry : Projects()->rows) {
      auto* row = dynamic_cast<CPlanetImprovementEntryWnd*>(entry);
      // An enabled Farm with key 1 reads "Farm/1" and a disabled one "Farm/1/off". The group
      // number is the key that the filter buttons sort rows by.
      out.push_back(row->GetTitle() + "/" + std::to_string(row->group) + (row->IsEnabled() ? "" : "/off"));
    }
    return out;
  }
  // Gives the first row with this exact title, or null when the tile does not offer the project.
  // Tests use the null to check that something is absent.
  CPlanetImprovementEntryWnd* ProjectRow(const std::string& title) {
    for (CCustomListBoxEntry* entry : Projects()->rows)
      if (auto* row = dynamic_cast<CPlanetImprovementEntryWnd*>(entry); row->GetTitle() == title) return row;
    return nullptr;
  }
  void SelectProject(const std::string& title) {
    CPlanetImprovementEntryWnd* row = ProjectRow(title);
    // A fatal assertion in a helper returns from the helper alone. The test is marked failed but
    // carries on with whatever project was selected before.
    ASSERT_NE(row, nullptr) << title;
    Projects()->SelectEntry(row, true);
  }
  // The stat rows: "title=value", and the value's colour for the rows the
  // test names.
  std::vector<std::string> StatRows() {
    std::vector<std::string> out;
    auto* list = dynamic_cast<CustomListBox*>(screen->GetFieldWindow(screen->Field("Planet_Improvment_List")));
    for (CCustomListBoxEntry* row : list->rows)
      out.push_back(std::string(row->GetFieldText(row->GetFieldId("Planet_Improvment_Bonus_Title_1"))) + "=" +
                    row->GetFieldText(row->GetFieldId("Planet_Improvment_Bonus_Value_1")));
    return out;
  }
  // The index counts rows from 0 in list order, the same order StatRows() gives. An index past the
  // end throws from at() instead of reading a stray row.
  D3DCOLOR StatValueColour(size_t index) {
    auto* list = dynamic_cast<CustomListBox*>(screen->GetFieldWindow(screen->Field("Planet_Improvment_List")));
    CCustomListBoxEntry* row = list->rows.at(index);
    return row->GetFieldWindow(row->GetFieldId("Planet_Improvment_Bonus_Value_1"))->textColour;
  }
  std::string Picture(const char* objId) {
    auto* frame = dynamic_cast<PictureFrame*>(screen->GetFieldWindow(screen->Field(objId)));
    return frame != nullptr ? frame->pictureName : "?";
  }
  // Expected texts come from the loaded string table, so the tests check which entry is shown and
  // do not depend on its wording.
  std::string Text(const char* entry, const char* table = "PlanetWnd") {
    return g_pStringTable->GetString(table, entry);
  }
  // Flags the project as superseded for the local empire. A flagged project is still listed, but
  // with key 2, and a flagged terrain enhancement counts as one the empire cannot build.
  void Obsolete(const char* record, bool obsolete) {
    world.local->Improvements().SetImprovementObsolete(
        world.Galaxy().Improvements().GetPlanetImpDatabase()->FindRecord(record)->GetIndex(), obsolete);
  }
  PlanetTile Selected() { return PlanetTile{screen->SelectedRow(), screen->SelectedColumn()}; }

  // Members are built in this order and destroyed in reverse, so the installed screens and the
  // galaxy outlive the window harness and the popups that use them. Keep that order when adding
  // one.
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  CGameScreen* gameScreen = nullptr;
  CPlanetWnd* screen = nullptr;
  // The surface of the colony made last by Colony(), null until then.
  qvtest::SurfaceProbe* surface = nullptr;
};

bool operator==(const PlanetTile& a, const PlanetTile& b) { return a.row == b.row && a.column == b.column; }

TEST_F(PlanetTilesTest, WithoutATileNothingIsOfferedOrBuilt) {
  classColony* colony = Colony(0, 3000, 2);
  screen->SetPlanet(colony->GetPlanet());
  // Row and column -1 stand for no selection. SelectTile() then refreshes the panel from that
  // state, which has to empty the list and disable both buttons.
  screen->SetSelectedTile(-1, -1);
  screen->SelectTile(true);
  EXPECT_TRUE(ProjectRows().empty());
  EXPECT_TRUE(screen->IsFieldDisabled("Planet_Build_Button"));
  EXPECT_TRUE(screen->IsFieldDisabled("Planet_Buy_Button"));
  EXPECT_EQ(screen->FieldText("Planet_Grid_FText"), Text("NoSectorMessage"));
  EXPECT_FALSE(screen->GetTileMap()->IsCursorVisible());
}

TEST_F(PlanetTilesTest, ADistrictShowsItsTerrainStateAndBonus) {
  classColony* colony = Colony(0, 3000, 2);
  Put("Farm", PlanetTile{4, 0}, false);
  // A tile's lock decides its use: -1 is unusable for good, 0 is free, and a positive number is
  // the enhancement level it waits for.
  surface->SetTileLockAt(PlanetTile{6, 1}, -1);
  surface->SetTileLockAt(PlanetTile{7, 1}, 3);
  // The bonus is a multiplier and the panel shows the part above one: 1.5 gives (1.5 - 1) * 100 =
  // 50%, and 1.25 on the next tile gives 25%.
  surface->SetBonus(PlanetTile{8, 2}, 7, 1.5f);
  surface->SetBonus(PlanetTile{9, 2}, 10, 1.25f);
  const struct {
    PlanetTile tile;
    const char* description;  // "PlanetWnd" entry, or "PlanetBonuses/..."
    const char* bonusTitle;
    const char* bonusValue;
    // Null means the title is not checked in the loop, while an empty string demands an empty
    // title. The tile with the unfinished farm uses null.
    const char* selectTitle;
  } cases[] = {
      {{1, 1}, "SectorQueryUsableMsg", "NoBonus", " ", "ChooseProjectPrompt"},
      {{4, 0}, "SectorQueryImprovementUnderConstruction", "NoBonus", " ", nullptr},
      {{6, 1}, "SectorQueryUnusableMsg", "NoBonus", " ", "UnuseableTile"},
      {{7, 1}, "SectorQueryNeedsEnhancementMsg3", "NoBonus", " ", ""},
      {{8, 2}, "PlanetBonuses/SplendidSoilBonus", "BonusFoodProduction", "50%", "ChooseProjectPrompt"},
      {{9, 2}, "PlanetBonuses/PrecursorMineBonus", "BonusManufacturing", "25%", "ChooseProjectPrompt"},
  };
  Show(colony, PlanetTile{1, 1});
  for (const auto& c : cases) {
    Click(c.tile);
    const std::string description = c.description;
    // The prefix "PlanetBonuses/" is 14 characters long. A description that starts with it is cut
    // there and looked up in that table; the others come from the default table.
    const std::string expected = description.rfind("PlanetBonuses/", 0) == 0
                                     ? Text(description.substr(14).c_str(), "PlanetBonuses")
                                     : Text(c.description);
    EXPECT_EQ(screen->FieldText("Planet_Grid_FText"), expected) << c.tile.row;
    EXPECT_EQ(screen->FieldText("Planet_Grid_Bonus_Title"), Text(c.bonusTitle)) << c.tile.row;
    EXPECT_EQ(screen->FieldText("Planet_Grid_Bonus_Value"), c.bonusValue) << c.tile.row;
    EXPECT_EQ(screen->FieldText("Planet_District_Tilte"), Text("TerrainTypePrairie")) << c.tile.row;
    if (c.selectTitle != nullptr) {
      EXPECT_EQ(screen->FieldText("Planet_Select_Title"), *c.selectTitle ? Text(c.selectTitle) : "") << c.tile.row;
    }
    EXPECT_EQ(screen->GetTileMap()->CursorRow(), c.tile.row);
  }
  // What stands on a tile names it, with its own picture.
  EXPECT_EQ(screen->FieldText("Planet_Select_Title"), Text("ChooseProjectPrompt"));
  // The loop ended on another tile, so the farm's tile is clicked again before its title is read.
  // Even an unfinished building gives its name.
  Click(PlanetTile{4, 0});
  EXPECT_EQ(screen->FieldText("Planet_Select_Title"), "Farm");
}

TEST_F(PlanetTilesTest, ProjectsAreListedEnabledFirstByUnsignedTitle) {
  classColony* colony = Colony(0, 3000, 2);
  Obsolete("Enhance1", true);
  Obsolete("Enhance2", true);
  Obsolete("Shed", true);
  // The last title starts with the byte C3, which is 195 unsigned but -61 as a signed char. A
  // signed comparison would put it before "Bank" instead of at the end.
  Show(colony, PlanetTile{1, 1});
  // "Ärie" (a byte above 127) sorts after the plain titles; the empire's
  // superseded Shed is offered with key 2; the demolition needs a building.
  EXPECT_EQ(ProjectRows(), (std::vector<std::string>{"Bank/1", "Capital/1", "Dock/1", "Factory/1", "Farm/1",
                                                      "Laboratory/1", "Settlement/1", "Shed/2", "\xC3\x84rie/1"}));
  // With a project queued over the tile's building, the upgrades wait.
  Put("Farm", PlanetTile{5, 5}, true);
  IPlanetImprovement* lab = world.Make("Lab");
  surface->Enqueue(lab, PlanetTile{5, 5});
  lab->Release();
  // The rows are built when a tile is selected, so the click has to come after the laboratory is
  // queued for the list to reflect the queue.
  Click(PlanetTile{5, 5});
  std::vector<std::string> rows = ProjectRows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), "Demolish/1");
  // The demolition stays enabled and leads the list, while a disabled row closes it. Together the
  // two checks show that being enabled outranks the title in the sort.
  EXPECT_EQ(rows.back().substr(rows.back().size() - 4), "/off");

  // The filters show one key, or every row.
  size_t superseded = 0;
  // Looks for "/2" anywhere in the text, so a superseded row that is also disabled, such as
  // "Shed/2/off", is counted too.
  for (const std::string& row : rows) superseded += row.find("/2") != std::string::npos ? 1 : 0;
  // Without at least one superseded row the first filter would be expected to show nothing, and
  // the counts below would prove little.
  ASSERT_GT(superseded, 0u);
  // The second count is a subtraction, so it holds as long as the rows carry no keys other than 1
  // and 2.
  const struct {
    const char* button;
    size_t shown;
  } filters[] = {{"Projects_Filter_Button_2", superseded},
                 {"Projects_Filter_Button_1", rows.size() - superseded},
                 {"Projects_Filter_Button_3", rows.size()}};
  for (const auto& f : filters) {
    screen->OnMessage(screen, MWinMessage(MWIN_MSG_ACTIVATE, screen->Field(f.button)), 0, 0);
    size_t shown = 0;
    // The rows member keeps the complete list whatever the filter, so the visible ones are counted
    // through this visit. The callback returns true to go on to the next row.
    Projects()->ForEachDisplayed([&](CCustomListBoxEntry*) {
      ++shown;
      return true;
    });
    EXPECT_EQ(shown, f.shown) << f.button;
    EXPECT_TRUE(screen->IsFieldChecked(screen->Field(f.button))) << f.button;
  }
}

TEST_F(PlanetTilesTest, EnhancementsDecideWhichLockedTilesAreOffered) {
  classColony* colony = Colony(0, 3000, 2);
  surface->SetTileLockAt(PlanetTile{7, 1}, 2);
  // The tile's lock is 2. Having the first enhancement alone changes nothing for it, while having
  // the second alone is enough, so the panel looks for the matching level and not for the ones
  // below it.
  const struct {
    bool level1, level2;
    bool prompt;     // "ChooseProjectPrompt" on the level-2 tile
    bool nextFree;   // the walk from (6, 1) stops on it
  } cases[] = {{false, false, false, false}, {true, false, false, false}, {false, true, true, true}};
  for (const auto& c : cases) {
    // The table says what the empire can build and the flag says what is superseded, hence the
    // negation.
    Obsolete("Enhance1", !c.level1);
    Obsolete("Enhance2", !c.level2);
    Show(colony, PlanetTile{7, 1});
    EXPECT_EQ(screen->FieldText("Planet_Select_Title") == Text("ChooseProjectPrompt"), c.prompt) << c.level1 << c.level2;
    // The one project the tile takes is the enhancement of its level,
    // offered as superseded while the empire cannot build it.
    EXPECT_EQ(ProjectRows(), std::vector<std::string>{c.level2 ? "Terraform II/1" : "Terraform II/2"});
    // The walk down the column from the tile above it.
    for (LONG row = 0; row < 12; ++row)
      for (LONG column = 0; column < 6; ++column)
        if (!(row == 7 && column == 1) && !(row == 2 && column == 3)) surface->SetTileLockAt(PlanetTile{row, column}, -1);
    // With the other tiles locked at -1 and the settlement on (2, 3), the lock-2 tile is the one
    // place the walk could stop. If it does not count as free, the selection stays on (6, 1).
    Click(PlanetTile{6, 1});
    screen->SelectNextFreeTile();
    EXPECT_EQ(Selected() == (PlanetTile{7, 1}), c.nextFree) << c.level1 << c.level2;
    // Frees the grid again for the next case. The tile under test is left out so that it keeps its
    // lock of 2.
    for (LONG row = 0; row < 12; ++row)
      for (LONG column = 0; column < 6; ++column)
        if (!(row == 7 && column == 1)) surface->SetTileLockAt(PlanetTile{row, column}, 0);
  }
}

TEST_F(PlanetTilesTest, TheProjectPanelShowsTimeUpkeepAndFigures) {
  classColony* colony = Colony(0, 3000, 2);
  const std::string weeks = " " + Text("WeeksAbbreviation");
  const std::string bc = " " + Text("bc", "GalaxySetup");
  const std::string percent = Text("Percent");
  Show(colony, PlanetTile{1, 1});
  // 10 a week of social production, as the turn stored it.
  colony->m_lSocialProduction = 10;
  colony->m_lProduction = 0;
  // A new laboratory: 100 at 10 a week; its upkeep and figures.
  SelectProject("Laboratory");
  EXPECT_EQ(StatRows(), (std::vector<std::string>{
                            Text("BuildMenuTimeLabel") + "=10" + weeks, Text("BuildMenuMaintLabel") + "=2" + bc,
                            Text("BuildMenuResearchLabel") + "=4 " + Text("ResearchUnit"),
                            Text("BuildMenuMoraleBonusLabel") + "=-3" + percent,
                            Text("BuildMenuResearchBonusLabel") + "=10" + percent,
                            Text("BuildMenuResistBonusLabel") + "=5" + percent}));
  EXPECT_EQ(screen->FieldText("Planet_Select_Title"), "Laboratory");
  EXPECT_FALSE(screen->IsFieldDisabled("Planet_Build_Button"));
  // Over a factory 60 of 100 built: a shed costs less than what was spent
  // on it, so 50 remains; a laboratory pays the rest (100 - 100 + 40).
  IPlanetImprovement* factory = Put("Factory", PlanetTile{3, 3}, false);
  // Spends 60 on the factory, which leaves 100 - 60 = 40 to pay. The replacement times that follow
  // start from this state.
  factory->AddProduction(surface, 60, false);
  ASSERT_EQ(factory->GetRemainingCost(), 40);
  Click(PlanetTile{3, 3});
  SelectProject("Shed");
  // 50 left to pay at 10 a week makes 5 weeks.
  EXPECT_EQ(StatRows().front(), Text("BuildMenuTimeLabel") + "=5" + weeks);
  SelectProject("Laboratory");
  // The laboratory costs as much as the factory, so the 40 still owed remain, and at 10 a week
  // that is 4 weeks.
  EXPECT_EQ(StatRows().front(), Text("BuildMenuTimeLabel") + "=4" + weeks);
  // Over a finished building the button upgrades.
  Click(PlanetTile{2, 3});
  SelectProject("Shed");
  EXPECT_EQ(screen->FieldText("Planet_Build_Button"), Text("UpgradeImpBtn"));
  // Without social production nothing is ever finished.
  colony->m_lSocialProduction = 0;
  SelectProject("Shed");
  EXPECT_EQ(StatRows().front(), Text("BuildMenuTimeLabel") + "=" + Text("InfiniteBuildTime"));
}

TEST_F(PlanetTilesTest, AnEnemyAgentTakesTheTilesFiguresAway) {
  classColony* colony = Colony(0, 3000, 2);
  Put("Spices", PlanetTile{5, 1}, true);
  surface->SetAgent(PlanetTile{5, 1}, 1);
  const struct {
    PlanetTile tile;
    bool agent;
    std::vector<std::string> rows;
  } cases[] = {
      {{5, 1}, true, {Text("ImpTypeTradeGood") + "=", Text("Ability8", "PlanetWnd") + "=(5" + Text("Percent") + ")"}},
      {{1, 1}, false, {}},
  };
  // With no agents in hand the agent button stays disabled for both tiles, even where it is shown
  // in place of Build and Buy.
  world.local->Espionage().m_AgentsAvailable = 0;
  Show(colony, PlanetTile{1, 1});
  for (const auto& c : cases) {
    Click(c.tile);
    EXPECT_EQ(screen->IsFieldShown("Planet_Build_Button"), !c.agent);
    EXPECT_EQ(screen->IsFieldShown("Planet_Buy_Button"), !c.agent);
    EXPECT_EQ(screen->IsFieldShown("Planet_Agent_Button"), c.agent);
    EXPECT_TRUE(screen->IsFieldDisabled("Planet_Agent_Button"));  // no agent to spend
    EXPECT_EQ(StatRows(), c.rows) << c.tile.row;
  }
  // The loop finished on the empty tile, which has no stat rows. Going back to the agent's tile
  // brings back its two, and index 1 is the bracketed figure.
  Click(PlanetTile{5, 1});
  EXPECT_EQ(StatValueColour(1), CPlanetWnd::kParenthesisedColour);
}

TEST_F(PlanetTilesTest, ALongValueIsBracketedWhole) {
  classColony* colony = Colony(0, 3000, 2);
  Show(colony, PlanetTile{1, 1});
  auto* list = dynamic_cast<CustomListBox*>(screen->GetFieldWindow(screen->Field("Planet_Improvment_List")));
  // Rows are appended, so the list is emptied first and StatRows() then returns just what is added
  // here.
  list->ClearEntries();
  // Uses the largest 32-bit signed value with a long unit. The result is 39 characters with its
  // brackets, and the closing bracket must not be cut off.
  screen->AddValueRow("Range", 2147483647, "light years beyond the rim", "", true);
  EXPECT_EQ(StatRows(), (std::vector<std::string>{"Range=(2147483647 light years beyond the rim)"}));
  // A value of zero adds no row, so the count stays at the one from before.
  screen->AddValueRow("None", 0, "percent", "", true);
  EXPECT_EQ(StatRows().size(), 1u);
}

TEST_F(PlanetTilesTest, AGoodEmpiresLargestColoniesShowNoSettlementUpkeep) {
  const struct {
    LONG ethics;
    bool upkeep;
  } cases[] = {{ETHICS_GOOD, false}, {ETHICS_NEUTRAL, true}};
  std::vector<classColony*> colonies;
  // Populations of 3000, 2000 and 1000 at columns 2, 5 and 8. The test then looks at the smallest,
  // which still ranks among the largest colonies of so small an empire.
  for (int i = 0; i < 3; ++i) colonies.push_back(Colony(0, 3000 - 1000 * i, 2 + 3 * i));
  for (const auto& c : cases) {
    world.local->Ethics().SetEthicalType(c.ethics);
    Show(colonies[2], PlanetTile{2, 3});
    bool shown = false;
    // A search from the back limited to position 0 is a starts-with test. It finds the upkeep row
    // whatever its amount.
    for (const std::string& row : StatRows()) shown = shown || row.rfind(Text("BuildMenuMaintLabel") + "=", 0) == 0;
    EXPECT_EQ(shown, c.upkeep) << c.ethics;
  }
}

TEST_F(PlanetTilesTest, TheWalkToTheNextFreeTile) {
  classColony* colony = Colony(0, 3000, 2);
  screen->SetPlanet(colony->GetPlanet());
  // The grid has 12 rows and 6 columns, so without a selection the walk begins at (12 / 4, 6 / 4)
  // = (3, 1) in whole numbers. That is why (5, 1) is found before (2, 1) in the first case.
  const struct {
    PlanetTile start;
    std::vector<PlanetTile> free;
    PlanetTile expected;
  } cases[] = {
      {{-1, -1}, {{2, 1}, {5, 1}}, {5, 1}},    // from (rows / 4, columns / 4) down the column
      {{10, 2}, {{0, 3}, {11, 2}}, {11, 2}},   // on down
      {{11, 2}, {{0, 3}, {5, 2}}, {0, 3}},     // past the last row: the next column's top
      {{11, 5}, {{0, 0}}, {0, 0}},             // past the last column: the first
      {{4, 2}, {{4, 2}}, {4, 2}},              // the start tile is tried last
      {{4, 2}, {}, {4, 2}},                    // nothing free: the selection stays
      {{-1, -1}, {}, {-1, -1}},                // nothing free and nothing selected
  };
  // Locks the whole grid and then frees the listed tiles, so nothing left by the previous case can
  // attract the walk.
  for (const auto& c : cases) {
    for (LONG row = 0; row < 12; ++row)
      for (LONG column = 0; column < 6; ++column) surface->SetTileLockAt(PlanetTile{row, column}, -1);
    for (const PlanetTile& tile : c.free) surface->SetTileLockAt(tile, 0);
    screen->SetSelectedTile(c.start.row, c.start.column);
    screen->SelectNextFreeTile();
    EXPECT_EQ(Selected().row, c.expected.row) << c.start.row << "," << c.start.column;
    EXPECT_EQ(Selected().column, c.expected.column) << c.start.row << "," << c.start.column;
  }
  // The capital comes before any free tile.
  for (LONG row = 0; row < 12; ++row)
    for (LONG column = 0; column < 6; ++column) surface->SetTileLockAt(PlanetTile{row, column}, 0);
  // With the grid free again, the ordinary walk would stop in column 1. Ending on (9, 4) therefore
  // shows that the capital was looked for first.
  surface->DestroyImprovementAt(PlanetTile{2, 3});
  Put("CapitalCity", PlanetTile{9, 4}, true);
  screen->SetSelectedTile(-1, -1);
  screen->SelectDefaultTile();
  EXPECT_EQ(Selected().row, 9);
  EXPECT_EQ(Selected().column, 4);
}

TEST_F(PlanetTilesTest, BuildQueuesAndDemolitionClearsTheTile) {
  classColony* colony = Colony(0, 3000, 2);
  Put("Farm", PlanetTile{5, 5}, true);
  Put("Spices", PlanetTile{6, 5}, true);
  Show(colony, PlanetTile{1, 1});
  SelectProject("Laboratory");
  screen->OnMessage(screen, MWinMessage(MWIN_MSG_ACTIVATE, screen->Field("Planet_Build_Button")), 0, 0);
  // Build leaves the project in the surface's queue under its tile, row first and column second.
  IPlanetImprovement* queued = surface->FindQueueEntry(1, 1);
  ASSERT_NE(queued, nullptr);
  EXPECT_EQ(queued->GetNameText(), "Laboratory");
  EXPECT_FALSE(Selected() == (PlanetTile{1, 1}));  // on to the next free tile

  // The demolition is offered over a building that can go, only.
  Click(PlanetTile{6, 5});
  // The trade good on this tile cannot be demolished, so the order is missing from the list and
  // not merely disabled.
  EXPECT_EQ(ProjectRow("Demolish"), nullptr);
  Click(PlanetTile{5, 5});
  SelectProject("Demolish");
  EXPECT_EQ(screen->FieldText("Planet_Build_Button"), Text("DestroyImpBtn"));
  EXPECT_TRUE(screen->IsFieldDisabled("Planet_Buy_Button"));
  // The same button carries out the demolition at once: the tile is empty when the message
  // returns, with no turn in between.
  screen->OnMessage(screen, MWinMessage(MWIN_MSG_ACTIVATE, screen->Field("Planet_Build_Button")), 0, 0);
  EXPECT_EQ(surface->GetImprovement(5, 5), nullptr);
  EXPECT_TRUE(Selected() == (PlanetTile{5, 5}));  // no next tile
}

// The planet screens' keys, through the key map the shell gives the screen:
// X and Z walk the empire's planets, Delete demolishes the selected tile, T
// asks for the rally point window; a window that takes the keys while it
// shows (the improvement summary here) leaves them all alone.
TEST_F(PlanetTilesTest, TheKeysWalkDemolishAndAskForTheRallyPointWindow) {
  classColony* capital = Colony(0, 3000, 2);
  Put("Farm", PlanetTile{5, 5}, true);
  // The second call to Colony() moves the surface member to the other planet, so the capital's
  // surface is kept here for the checks on its farm.
  qvtest::SurfaceProbe* capitalSurface = surface;
  classColony* second = Colony(0, 2000, 5);
  screen->EnableKeyMap(1);
  screen->SetKeyMap("PlanetManagerKeyCallback", kPlanetManagerKeys, &PlanetManagerKeyHandler);
  screen->Show();  // the first showing starts without a planet
  Show(capital, PlanetTile{5, 5});
  // Sends one keyboard event through the key map manager. The final 1 marks a press, and the
  // release at the end of the test passes 0.
  auto key = [](DWORD code) { GetKeyMapManager()->Dispatch(code, 0, kKeyInputKeyboard, 1); };

  // A plain window given this name and shown is enough to hold the keys back; it needs none of the
  // real window's contents. Hiding it lets the same keys through again.
  auto* summary = new classEditFieldWin(harness.root());
  summary->SetName("ImprovementSummaryWnd");
  summary->Show();
  // X would change the planet, Delete would remove the farm and T would queue a popup, so the
  // three checks that follow cover one key each.
  for (DWORD code : {DWORD{'X'}, DWORD{kKeyDelete}, DWORD{'T'}}) key(code);
  EXPECT_EQ(screen->GetPlanet(), capital->GetPlanet());
  EXPECT_NE(capitalSurface->GetImprovement(5, 5), nullptr);
  EXPECT_TRUE(popups.QueuedKinds().empty());
  summary->Hide(0);

  key(kKeyDelete);
  EXPECT_EQ(capitalSurface->GetImprovement(5, 5), nullptr);
  key('T');
  EXPECT_EQ(popups.QueuedKinds(), std::vector<int>{17});
  key('X');
  EXPECT_EQ(screen->GetPlanet(), second->GetPlanet());
  key('Z');
  EXPECT_EQ(screen->GetPlanet(), capital->GetPlanet());
  // A key's release does nothing.
  GetKeyMapManager()->Dispatch('X', 0, kKeyInputKeyboard, 0);
  EXPECT_EQ(screen->GetPlanet(), capital->GetPlanet());
}

TEST_F(PlanetTilesTest, ADoubleClickBuildsAndItsSecondPressIsItsOwn) {
  classColony* colony = Colony(0, 3000, 2);
  // Static so that the lambda can read it without a capture. Time stands still unless the test
  // moves it.
  static ULONGLONG ticks = 1000;
  SetCycleCounterSource([] { return ticks; });
  Show(colony, PlanetTile{1, 1});
  SelectProject("Farm");
  // The double click names its row by the row's id and has the same effect as Build: the farm is
  // queued and the selection moves on.
  screen->OnMessage(screen, MWinMessage(MWIN_MSG_ROW_DOUBLECLICK, ProjectRow("Farm")->id), 0, 0);
  ASSERT_NE(surface->FindQueueEntry(1, 1), nullptr);
  EXPECT_FALSE(Selected() == (PlanetTile{1, 1}));
  // A row selection right after the double click shows nothing new; later
  // it does.
  const std::string title = screen->FieldText("Planet_Select_Title");
  // No time has passed since the double click, so this selection counts as its second press and
  // the panel must keep its title.
  Projects()->SelectEntry(ProjectRow("Bank"), true);
  EXPECT_EQ(screen->FieldText("Planet_Select_Title"), title);
  // Moves the clock on by one second's worth of ticks, after which a selection is taken as a new
  // one.
  ticks += CycleTimerFrequency();
  Projects()->SelectEntry(ProjectRow("Laboratory"), true);
  EXPECT_EQ(screen->FieldText("Planet_Select_Title"), "Laboratory");
  // The counter source is global, so the test's frozen clock is taken out again. Later tests would
  // otherwise measure time with it.
  SetCycleCounterSource(nullptr);
}

TEST_F(PlanetTilesTest, APurchaseFinishesTheProjectOncePerTurn) {
  classColony* colony = Colony(0, 3000, 2);
  // Enough money for the Buy button to be enabled, so when it is disabled at the end of the test
  // the cause is the purchase already made.
  world.local->Treasury().m_Treasury = 1000;
  Show(colony, PlanetTile{1, 1});
  SelectProject("Farm");
  EXPECT_FALSE(screen->IsFieldDisabled("Planet_Buy_Button"));
  IPlanetImprovement* farm = world.Make("Farm");
  // Completes the purchase directly at a price of 300. The improvement passed in is itself placed
  // on the tile as finished, and the colony's counter goes to 1.
  EXPECT_TRUE(screen->CompletePurchase(farm, colony->GetPlanet(), PlanetTile{1, 1}, 300));
  EXPECT_EQ(surface->GetImprovement(1, 1), farm);
  EXPECT_TRUE(farm->IsCompleted());
  EXPECT_EQ(colony->m_lPurchased, 1);
  farm->Release();
  // A second one this turn is refused and touches nothing.
  IPlanetImprovement* lab = world.Make("Lab");
  // The counter is already 1, so the call returns false before it places or queues anything.
  EXPECT_FALSE(screen->CompletePurchase(lab, colony->GetPlanet(), PlanetTile{1, 2}, 300));
  EXPECT_EQ(surface->GetImprovement(1, 2), nullptr);
  EXPECT_EQ(surface->GetQueueSize(), 0);
  lab->Release();
  Click(PlanetTile{1, 2});
  SelectProject("Laboratory");
  EXPECT_TRUE(screen->IsFieldDisabled("Planet_Buy_Button"));
}

TEST_F(PlanetTilesTest, LookingAtTilesAndProjectsChangesNothing) {
  classColony* colony = Colony(0, 3000, 2);
  Put("Farm", PlanetTile{5, 5}, true);
  surface->SetAgent(PlanetTile{6, 1}, 1);
  // The mode is a global flag, so its value is kept and put back at the end for the tests that
  // follow.
  const bool observer = g_bAITestMode;
  for (bool aiTest : {false, true}) {
    g_bAITestMode = aiTest;
    screen->SetPlanet(colony->GetPlanet());
    // Taken after the planet is set, so the comparison covers selecting tiles and projects and not
    // the opening of the planet.
    const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
    const std::string record = qvtest::SavedRecord(*surface);
    for (PlanetTile tile : {PlanetTile{1, 1}, PlanetTile{5, 5}, PlanetTile{6, 1}, PlanetTile{2, 3}}) {
      Click(tile);
      // Not every tile offers all three projects. Those that are missing are passed over, since
      // selecting one would fail the test.
      for (const char* title : {"Farm", "Demolish", "Factory"})
        if (ProjectRow(title) != nullptr) SelectProject(title);
    }
    screen->SelectNextFreeTile();
    screen->SelectDefaultTile();
    EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash) << aiTest;
    EXPECT_EQ(qvtest::SavedRecord(*surface), record) << aiTest;
  }
  g_bAITestMode = observer;
}

TEST_F(PlanetTilesTest, HighlightsFollowUsabilityAndTheEnhancementsAvailable) {
  classColony* colony = Colony(0, 3000, 2);
  // A height field gives the map its tile graphics and overlays.
  auto field = std::make_unique<CHeightField>();
  // 48 by 24 is the surface's grid of 12 by 6 tiles times four.
  field->Resize(48, 24);
  surface->UseHeightField(std::move(field), 4);
  surface->SetTileLockAt(PlanetTile{6, 0}, -1);
  surface->SetTileLockAt(PlanetTile{6, 1}, 1);
  surface->SetTileLockAt(PlanetTile{6, 2}, 2);
  surface->SetTileLockAt(PlanetTile{6, 3}, 3);
  // The highlight runs one level ahead of the enhancements: lock 1 shows with none, lock 2 needs
  // the first and lock 3 the second. The project panel is stricter, as its own test shows: there a
  // lock of 2 needs the second. A lock of -1 stays dark and the settlement's tile stays lit.
  const struct {
    bool level1, level2;
    std::vector<bool> shown;  // tiles (6, 0) to (6, 3), then the settlement's
  } cases[] = {
      {false, false, {false, true, false, false, true}},
      {true, false, {false, true, true, false, true}},
      {true, true, {false, true, true, true, true}},
  };
  for (const auto& c : cases) {
    Obsolete("Enhance1", !c.level1);
    Obsolete("Enhance2", !c.level2);
    // The wanted overlays follow from the empire's flags when the planet is shown, so it is shown
    // anew after they change.
    Show(colony, PlanetTile{1, 1});
    CPlanet3DWindow* map = screen->GetTileMap();
    ASSERT_NE(map->OverlayAt(6, 2), nullptr);
    std::vector<bool> shown;
    for (int column = 0; column < 4; ++column) shown.push_back(map->OverlayWanted(6, column));
    shown.push_back(map->OverlayWanted(2, 3));
    EXPECT_EQ(shown, c.shown) << c.level1 << c.level2;
    // The usable tiles take the green picture at full colour.
    const std::string green = map->OverlayAt(1, 1)->GetBaseImageName();
    EXPECT_NE(green.find("GreenHighlight.png"), std::string::npos) << green;
    EXPECT_EQ(map->OverlayAt(1, 1)->Alpha(), 255);
  }
}

}  // namespace
