// The improvement summary and its rows over the game model's small galaxy,
// on the recording device: what each finished improvement's row shows and
// the totals count (an agent's tile, the good empire's free first colony,
// tile bonuses by whole multiples, figures past the fifth slot, labels and
// order), mining-base rows and the byte order of names, the rows' slots and
// colours, and the planet screen's Governor button opening it.
#include "ui/screens/planet/improvement_summary_wnd.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/edition.h"
#include "data/game_types.h"
#include "data/planet_imp_database.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_planets.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_objects.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/game_screen_shown.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_fields.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/planet/improvement_figures.h"
#include "ui/screens/planet/planet_wnd.h"
#include "ui/screens/planet/summary_rows.h"

namespace {

// Improvements the fixture's database lacks, each showing one rule.
const char* const kSummaryImprovements = R"(<PlanetImprovements>
  <Improvement><S_InternalName>Post</S_InternalName><S_Name>Listening Post</S_Name><Cost>10</Cost>
    <Maintenance>5</Maintenance><Industry>3</Industry><ResearchBonus>10</ResearchBonus></Improvement>
  <Improvement><S_InternalName>Archive</S_InternalName><S_Name>Archive</S_Name><Cost>10</Cost>
    <Research>4</Research></Improvement>
  <Improvement><S_InternalName>Works</S_InternalName><S_Name>Works</S_Name><Cost>10</Cost>
    <Maintenance>1</Maintenance><Industry>2</Industry><Research>3</Research><Food>4</Food>
    <ManufactureBonus>5</ManufactureBonus><MoraleBonus>6</MoraleBonus><EconomicBonus>7</EconomicBonus></Improvement>
  <Improvement><S_InternalName>Fort</S_InternalName><S_Name>Fort</S_Name><S_Type>S</S_Type><Cost>10</Cost>
    <PlanetaryDefenseBonus>4</PlanetaryDefenseBonus><ResistBonus>2</ResistBonus><ShipSpeedBonus>3</ShipSpeedBonus>
  </Improvement>
  <Improvement><S_InternalName>Beacon2</S_InternalName><S_Name>Beacon</S_Name><Cost>10</Cost>
    <AbilityType>14</AbilityType><AbilityAmount>2</AbilityAmount></Improvement>
  <Improvement><S_InternalName>Dome</S_InternalName><S_Name>Dome</S_Name><Cost>10</Cost>
    <AbilityType>33</AbilityType><AbilityAmount>1</AbilityAmount></Improvement>
  <Improvement><S_InternalName>Zeta</S_InternalName><S_Name>Zeta Lab</S_Name><Cost>10</Cost></Improvement>
  <Improvement><S_InternalName>Alpha</S_InternalName><S_Name>alpha Mine</S_Name><Cost>10</Cost></Improvement>
</PlanetImprovements>)";

// Opaque red in the alpha-red-green-blue layout. The tests compare a value window's text colour
// with it to tell a bracketed figure from one that counts.
constexpr D3DCOLOR kRed = 0xFFFF0000u;

// A test makes a colony with Colony, fills its tiles with Put, calls Show, then reads the lists
// back as text with Rows and Totals. Show has to come after a change to the surface, because the
// rows are compared as they stood at the last opening.
class ImprovementSummaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(kSummaryImprovements));
    // The eight are Post, Archive, Works, Fort, Beacon2, Dome, Zeta and Alpha; a record added to
    // the text above must raise this number. InitialColony, which a later test puts on tiles, is
    // not among them and comes from the world's own database.
    ASSERT_EQ(world.Galaxy().Improvements().GetPlanetImpDatabase()->LoadFromXml(doc, true), 8);
    summary = CreateImprovementSummaryWindow(harness.root());
  }
  // A colony of the owner with a plain surface and nothing on it.
  classColony* Colony(LONG owner, LONG population, LONG column) {
    // The row on the map is fixed at 5, so a test with several colonies must give them different
    // columns to keep them off one another's tile.
    classColony* colony = world.AddColony(column, 5, owner, population);
    // The fixture remembers just the latest surface. A second call redirects Put to the new
    // colony, so a test that needs an earlier surface has to keep its own pointer.
    surface = world.AttachSurface(colony);
    surface->MarkGeneratedFromRecord();
    colony->GetPlanet()->SetActive(true);
    // The planet was made active by hand after the colony was added, so its empire's colony
    // figures are counted again here. An owner without a civilization is passed over.
    if (classCivilization* civ = world.Galaxy().GetCivilization(static_cast<ULONG>(owner)))
      civ->Planets().RecountColonies();
    return colony;
  }
  // Places a finished improvement on the latest colony's surface; the last argument of PutOnTile
  // is what marks it finished. The reference that Make returned is given back at once, so the test
  // holds none of its own afterwards.
  void Put(const char* record, PlanetTile tile) {
    IPlanetImprovement* improvement = world.Make(record);
    surface->PutOnTile(improvement, tile, true);
    improvement->Release();
  }
  void Show(classColony* colony) {
    // Hiding first means a repeated Show starts from a closed window, and a test can change a tile
    // and open the summary again for the same planet.
    summary->Hide(0);
    OpenImprovementSummary(colony->GetPlanet());
  }
  static std::string Text(const classEditFieldWin* row, const std::string& objId) {
    // A null text becomes an empty string, so a field without text and one with an empty text
    // compare alike.
    const char* text = row->GetFieldText(row->GetFieldId(objId.c_str()));
    return text != nullptr ? text : "";
  }
  static std::string Slot(const classEditFieldWin* row, int slot) {
    // Slots are numbered from 1 in the field names, while SetSlot on a row counts from 0: index 4
    // is read back here as slot 5.
    return Text(row, "Summary_Value_Slot_" + std::to_string(slot));
  }
  static MWin* SlotWindow(const classEditFieldWin* row, const char* kind, int slot) {
    // The kind is "Value" for the text or "Icon" for the picture, so "Icon" and 2 give
    // Summary_Icon_Slot_2.
    return row->GetFieldWindow(row->GetFieldId(("Summary_" + std::string(kind) + "_Slot_" + std::to_string(slot)).c_str()));
  }
  // Each row: its name, then the texts of its filled value slots.
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (CCustomListBoxEntry* entry : summary->GetImprovementList()->rows) {
      std::string line = Text(entry, "Summary_Name_Title");
      // Empty slots are skipped and leave no mark, so a gap between two filled slots would not
      // show in the line. Slot 6 holds the badge and is left out here.
      for (int slot = 1; slot <= 5; ++slot)
        if (!Slot(entry, slot).empty()) line += "|" + Slot(entry, slot);
      out.push_back(line);
    }
    return out;
  }
  // at() throws for an index past the end, so a missing row ends the test with a failure instead
  // of reading beyond the list.
  CCustomListBoxEntry* Row(size_t index) { return summary->GetImprovementList()->rows.at(index); }
  std::vector<std::string> Totals() {
    std::vector<std::string> out;
    // A total's label and figure share one field, which is why the expected texts read like
    // "Upkeep 5 BC".
    for (CCustomListBoxEntry* entry : summary->GetTotalsList()->rows)
      out.push_back(Text(entry, "Planet_Improvment_Bonus_Title_1"));
    return out;
  }

  // Members are constructed in this order and destroyed in the reverse one, so the world outlives
  // the harness and its windows. Keep the order when adding a member.
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CImprovementSummaryWnd* summary = nullptr;
  qvtest::SurfaceProbe* surface = nullptr;
};

TEST(ImprovementFigures, EachEditionsAbilityPicturesEndWhereItsTableEnds) {
  // The expansion's table runs to ability 35 (31 to 35 without a picture),
  // the base game's ends with ability 29.
  const struct {
    Edition edition;
    LONG ability;
    const char* picture;
  } cases[] = {{Edition::Expansion, 29, "ImpStat_Miniaturization.png"},
               {Edition::Expansion, 30, "ImpStat_Generic.png"},
               {Edition::Expansion, 36, ""},
               {Edition::Expansion, -1, ""},
               {Edition::Base, 0, "ImpStat_Economics.png"},
               {Edition::Base, 29, "ImpStat_Miniaturization.png"},
               {Edition::Base, 30, ""},
               {Edition::Base, -1, ""}};
  for (const auto& c : cases) {
    // The edition lasts for one pass of the loop, so a case does not inherit the edition of the
    // case before it.
    ScopedEdition edition(c.edition);
    // The comparison is by text, and a number outside the table must give an empty string, not
    // null. Ability 30 shows the difference between the tables: a generic picture in the
    // expansion, nothing in the base game.
    EXPECT_STREQ(AbilityIcon(c.ability), c.picture) << c.ability;
  }
}

TEST_F(ImprovementSummaryTest, APlanetWithNothingFinishedShowsEmptyLists) {
  classColony* colony = Colony(0, 3000, 2);
  IPlanetImprovement* unfinished = world.Make("Works");
  // The false leaves the improvement unfinished. Works has seven figures, so a row or total made
  // from it by mistake could not go unnoticed.
  surface->PutOnTile(unfinished, PlanetTile{1, 1}, false);
  unfinished->Release();
  Show(colony);
  EXPECT_FALSE(summary->IsHidden());
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(Totals().empty());
  EXPECT_EQ(summary->FieldText("Improvemts_Title"), "Improvement Summary");
}

TEST_F(ImprovementSummaryTest, AnAgentsTileBracketsAbilityAndProductionButNotUpkeep) {
  classColony* colony = Colony(0, 3000, 2);
  Put("Post", PlanetTile{3, 3});
  surface->SetAgent(PlanetTile{3, 3}, 1);
  Show(colony);
  // Post has upkeep 5, industry 3 and a research bonus of 10. The agent puts the last two in
  // brackets, and they are then missing from the totals below, while the upkeep stays plain and
  // counted.
  ASSERT_EQ(Rows(), (std::vector<std::string>{"Listening Post|5 BC|(3 industry)|(10%)"}));
  EXPECT_NE(SlotWindow(Row(0), "Value", 1)->textColour, kRed);
  EXPECT_EQ(SlotWindow(Row(0), "Value", 2)->textColour, kRed);
  EXPECT_EQ(SlotWindow(Row(0), "Value", 3)->textColour, kRed);
  EXPECT_EQ(Totals(), (std::vector<std::string>{"Upkeep 5 BC"}));

  // Without the agent everything counts.
  surface->ExpelAgent(3, 3);
  // The summary is opened again because the expected rows must reflect the surface without the
  // agent.
  Show(colony);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Listening Post|5 BC|3 industry|10%"}));
  EXPECT_EQ(Totals(), (std::vector<std::string>{"Upkeep 5 BC", "Industry 3 industry", "Research 10%"}));
}

TEST_F(ImprovementSummaryTest, AGoodEmpiresFirstColonyIsFreeOnItsFiveMostPopulousWorlds) {
  // Six colonies of 6000 down to 1000 people; the settlement stands on the
  // one the case shows.
  const struct {
    LONG ethics;
    // Rank 3 lies within the five most populous worlds and rank 6 is the first outside them, so
    // the two good-empire cases stand on either side of the limit.
    int rank;  // 1: the most populous
    bool upkeep;
  } cases[] = {{ETHICS_GOOD, 3, false}, {ETHICS_GOOD, 6, true}, {ETHICS_NEUTRAL, 3, true}, {ETHICS_EVIL, 1, true}};
  std::vector<classColony*> colonies;
  std::vector<qvtest::SurfaceProbe*> surfaces;
  for (int rank = 1; rank <= 6; ++rank) {
    // Rank 1 gives 7000 - 1000 = 6000 people and rank 6 gives 1000. The rank also serves as the
    // column, which keeps the six planets apart.
    colonies.push_back(Colony(0, 7000 - 1000 * rank, rank));
    surfaces.push_back(surface);
    Put("InitialColony", PlanetTile{2, 3});
  }
  for (const auto& c : cases) {
    // The ethics change after the six colonies exist, so the same worlds serve the four cases and
    // just the empire's alignment and the planet shown differ.
    world.local->Ethics().SetEthicalType(c.ethics);
    Show(colonies[static_cast<size_t>(c.rank - 1)]);
    const std::vector<std::string> upkeep = {"Settlement|1 BC|3 food"};
    const std::vector<std::string> free = {"Settlement|3 food"};
    EXPECT_EQ(Rows(), c.upkeep ? upkeep : free) << c.ethics << " rank " << c.rank;
    // The total is checked along with the row, so an upkeep that was hidden from the row but still
    // added up would fail.
    EXPECT_EQ(summary->GetTotal(CImprovementSummaryWnd::kMaintenance), c.upkeep ? 1 : 0) << c.rank;
  }
}

TEST_F(ImprovementSummaryTest, ATileBonusCountsWholeMultiplesOfTheFigure) {
  // Archive gives 4 research. The strength loses its fraction, and the whole number less one
  // multiplies the figure: 2.0 adds 4 for a total of 8, 1.5 counts as 1 and adds 0, and 3.0 adds 8
  // for a total of 12. The tooltip's percentage follows the same number. A bonus of +0 still takes
  // a slot.
  const struct {
    float strength;
    const char* value;
    const char* tooltip;
    LONG research;
  } cases[] = {{2.0f, "+4 research", "Research bonus +100%", 8},
               {1.5f, "+0 research", "Research bonus +0%", 4},
               {3.0f, "+8 research", "Research bonus +200%", 12}};
  classColony* colony = Colony(0, 3000, 2);
  Put("Archive", PlanetTile{4, 1});
  for (const auto& c : cases) {
    surface->SetBonus(PlanetTile{4, 1}, 1, c.strength);
    Show(colony);
    ASSERT_EQ(Rows(), (std::vector<std::string>{std::string("Archive|4 research|") + c.value})) << c.strength;
    const MWin* icon = SlotWindow(Row(0), "Icon", 2);
    EXPECT_STREQ(icon->GetToolTipText(), c.tooltip);
    // The bonus takes its picture from the planet bonuses, unlike an improvement's own figures,
    // whose pictures are named ImpStat.
    EXPECT_NE(dynamic_cast<const PictureFrame*>(icon)->pictureName.find("PlanetBonuses"), std::string::npos);
    EXPECT_EQ(summary->GetTotal(CImprovementSummaryWnd::kResearch), c.research) << c.strength;
  }
  // A kind above the table's adds no figure.
  surface->SetBonus(PlanetTile{4, 1}, 11, 2.0f);
  // At strength 2.0 a known kind would have added "+4 research", so the single figure shows that
  // kind 11 was passed over.
  Show(colony);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Archive|4 research"}));
}

TEST_F(ImprovementSummaryTest, FiguresPastTheFifthSlotStillCount) {
  classColony* colony = Colony(0, 3000, 2);
  Put("Works", PlanetTile{0, 0});
  Show(colony);
  // Works has seven figures with the values 1 to 7. Upkeep, industry, research, food and
  // manufacturing fill the five slots; approval 6 and economy 7 find no room and appear in the
  // totals alone.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Works|1 BC|2 industry|3 research|4 food|5%"}));
  EXPECT_EQ(Totals(), (std::vector<std::string>{"Upkeep 1 BC", "Industry 2 industry", "Research 3 research",
                                                "Food 4 food", "Manufacturing 5%", "Approval 6%", "Economy 7%"}));
}

TEST_F(ImprovementSummaryTest, RowsAndTotalsNameTheirFiguresEachTheirOwnWay) {
  classColony* colony = Colony(0, 3000, 2);
  Put("Fort", PlanetTile{0, 0});
  Put("Beacon2", PlanetTile{0, 1});
  Put("Dome", PlanetTile{0, 2});
  Show(colony);
  // Rows in name order: Beacon, Dome, Fort.
  ASSERT_EQ(Rows(), (std::vector<std::string>{"Beacon|2 sect.", "Dome|1", "Fort|4%|2%|3"}));
  const struct {
    size_t row;
    int slot;
    const char* tooltip;
    const char* icon;  // the end of the picture's path; "" none
  } slots[] = {{0, 1, "Sensors", "ImpStat_Sensors.png"},  {1, 1, "Toxic World Colonies", ""},
               {2, 1, "Defense", "ImpStat_Defense.png"}, {2, 2, "Resistance", "ImpStat_Resistance.png"},
               {2, 3, "Ship speed", "ImpStat_ShipSpeedBonus.png"}};
  for (const auto& s : slots) {
    const MWin* icon = SlotWindow(Row(s.row), "Icon", s.slot);
    EXPECT_STREQ(icon->GetToolTipText(), s.tooltip);
    const std::string picture = dynamic_cast<const PictureFrame*>(icon)->pictureName;
    // An empty name needs its own check, because find with an empty string succeeds at position 0
    // in whatever text it searches.
    if (*s.icon == '\0') {
      EXPECT_TRUE(picture.empty()) << s.tooltip;
    } else {
      EXPECT_NE(picture.find(s.icon), std::string::npos) << s.tooltip;
    }
  }
  // The badge sits in slot 6, beyond the five figure slots. Fort is the one record here with type
  // S, and its row is the third by name.
  const MWin* badge = Row(2)->GetFieldWindow(Row(2)->GetFieldId("Summary_Icon_Slot_6"));
  EXPECT_STREQ(badge->GetToolTipText(), "Empire project");
  // The totals: abilities by number, then the bonuses in their fixed order,
  // ship speed as a percentage.
  EXPECT_EQ(Totals(), (std::vector<std::string>{"Sensors 2 sect.", "Toxic World Colonies 1",
                                                "Planetary defense 4%", "Resistance 2%", "Ship speed 3%"}));
}

TEST_F(ImprovementSummaryTest, MiningBasesJoinTheRowsInTheByteOrderOfNames) {
  classColony* colony = Colony(0, 3000, 2);
  classPlanet* planet = colony->GetPlanet();
  // The planet is moved to (20, 20), one tile west of the field and base at (21, 20). At that
  // distance the base's whole bonus of 10 arrives.
  world.World().Place(planet, 20, 20, 0);
  Put("Zeta", PlanetTile{0, 0});
  Put("Alpha", PlanetTile{0, 1});
  auto* field = new CAsteroidField();
  field->SetIndex(0);
  world.Galaxy().Objects().SetAsteroidField(0, field);  // the galaxy's tables own both
  world.World().Place(field, 21, 20, 0);
  auto* base = new CAsteroidFieldMiningBase();
  base->SetIndex(0);
  world.Galaxy().Objects().SetMiningBase(0, base);
  world.World().Place(base, 21, 20, 0);
  base->SetAsteroidField(field);
  base->SetOwner(0);
  base->SetType(MINING_BASE_RESEARCH);
  base->m_lBonusTotal = 10;
  base->SetName("Ore Belt");
  // The first four counts are passed back unchanged; the last two announce one asteroid field and
  // one mining base, matching the entries set at index 0 above.
  world.Galaxy().Objects().SetObjectCounts(
      world.Galaxy().Objects().GetStarCount(), world.Galaxy().Objects().GetPlanetCount(),
      world.Galaxy().Objects().GetAnomalyCount(), world.Galaxy().Objects().GetResourceCount(), 1, 1);
  // Without a bonus planet the base is listed nowhere.
  Show(colony);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Zeta Lab", "alpha Mine"}));
  base->SetBonusPlanet(planet);
  Show(colony);
  // By byte value 'O' (0x4F) comes before 'Z' (0x5A), and both come before the small 'a' (0x61).
  // An order that ignored case would put "alpha Mine" first.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Ore Belt|10 research", "Zeta Lab", "alpha Mine"}));
  EXPECT_EQ(Totals(), (std::vector<std::string>{"Research 10 research"}));
}

TEST_F(ImprovementSummaryTest, TheRowsSlotsKeepTheirValuesWholeAndTheirRed) {
  Colony(0, 3000, 2);
  PlanetRowTemplate rows;
  const DWORD local = world.local->Banner().m_InterfaceColor;
  auto* row = new CSummaryEntryWnd(summary->GetImprovementList(), &rows);
  summary->GetImprovementList()->AddEntry(row, 0, true);
  EXPECT_EQ(row->colour, local);
  // Long enough, with brackets added, to show that a value is stored without being cut.
  const std::string longValue = "2147483647 light years beyond the rim";
  // The steps run on one row and depend on their order: the second writes a plain value into the
  // slot that the first turned red. Indexes 5 and -1 lie just outside the valid range of 0 to 4.
  const struct {
    int index;
    std::string text;
    bool bracketed;
    int slot;  // the slot that shows it; 0 none
    std::string shown;
    bool red;
  } steps[] = {{0, "12 research", true, 1, "(12 research)", true},
               {0, "7", false, 1, "7", true},  // the red stays
               {4, longValue, true, 5, "(" + longValue + ")", true},
               {1, "3%", false, 2, "3%", false},
               {5, "lost", true, 0, "", false},
               {-1, "lost", true, 0, "", false}};
  for (const auto& s : steps) {
    // The five texts are noted before the call, so the check also covers the slots that should
    // stay as they were. For an index out of range no slot matches 0, and the five must be
    // unchanged.
    std::vector<std::string> before;
    for (int slot = 1; slot <= 5; ++slot) before.push_back(Slot(row, slot));
    row->SetSlot(s.index, ".\\Gfx\\Improvements\\ImpStat_Research.png", s.text, "tip", s.bracketed);
    for (int slot = 1; slot <= 5; ++slot) {
      const std::string expected = slot == s.slot ? s.shown : before[static_cast<size_t>(slot - 1)];
      EXPECT_EQ(Slot(row, slot), expected) << s.index << " slot " << slot;
    }
    if (s.slot != 0) {
      EXPECT_EQ(SlotWindow(row, "Value", s.slot)->textColour == kRed, s.red) << s.index;
      EXPECT_STREQ(SlotWindow(row, "Icon", s.slot)->GetToolTipText(), "tip");
    }
  }
  // Index 5 would have reached the badge's icon, slot 6.
  EXPECT_EQ(SlotWindow(row, "Icon", 6)->GetToolTipText(), nullptr);
  EXPECT_TRUE(dynamic_cast<const PictureFrame*>(SlotWindow(row, "Icon", 6))->pictureName.empty());
  // Without a local empire a new row keeps its package's colour.
  const D3DCOLOR packageColour = [&] {
    // The global player number is set aside while the plain row is made and added, then put back
    // before the colour is read, so the tinted row below sees the local empire again.
    const ULONG player = g_ulLocalPlayerID;
    g_ulLocalPlayerID = CIV_SLOT_NONE;
    auto* plain = new CSummaryTotalsEntryWnd(summary->GetTotalsList(), nullptr);
    summary->GetTotalsList()->AddEntry(plain, 0, true);
    g_ulLocalPlayerID = player;
    return plain->colour;
  }();
  EXPECT_NE(packageColour, local);
  auto* tinted = new CSummaryTotalsEntryWnd(summary->GetTotalsList(), nullptr);
  summary->GetTotalsList()->AddEntry(tinted, 0, true);
  EXPECT_EQ(tinted->colour, local);
}

TEST_F(ImprovementSummaryTest, TheGovernorButtonOpensThePlanetsSummaryAndDoneClosesIt) {
  CPopupManager popups;
  // The global points at a local object, so it has to be reset before this test returns.
  g_pPopupManager = &popups;
  qvtest::MakeGameScreen(harness.root(), false);
  CPlanetWnd* screen = CreatePlanetScreen(harness.root());
  g_PlanetScreenCommands.Install(screen);    // as the program's composition does
  classColony* colony = Colony(1, 3000, 2);  // another empire's planet: Governor still acts
  Put("Archive", PlanetTile{1, 1});
  screen->SetPlanet(colony->GetPlanet());
  // The summary is hidden beforehand, so finding it open afterwards can be put down to the
  // button's message.
  summary->Hide(0);
  screen->OnMessage(screen, MWinMessage(MWIN_MSG_ACTIVATE, screen->Field("Planet_Governor_Button")), 0, 0);
  EXPECT_FALSE(summary->IsHidden());
  EXPECT_EQ(summary->GetPlanet(), colony->GetPlanet());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Archive|4 research"}));
  // Done is pressed by a click at the middle of its window, going through the harness, whereas
  // Governor's message was handed straight to the screen.
  ASSERT_TRUE(harness.ClickMiddle(summary->GetFieldWindow(summary->Field("Improvments_Done_Button"))));
  EXPECT_TRUE(summary->IsHidden());
  popups.Clear(0);
  g_pPopupManager = nullptr;
  g_pGameScreen = nullptr;
}

}  // namespace
