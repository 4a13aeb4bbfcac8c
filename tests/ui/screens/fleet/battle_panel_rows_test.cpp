// The rows of the battle viewer's panels on the recording device: the ship
// row's damage bar by quarters with its 12-pixel floor, the percentage
// kept at 100 at most, and the combat log row's names, weapons, defences
// and the kill shown in red with its text.
#include "ui/screens/fleet/battle_panel_rows.h"

#include <gtest/gtest.h>

#include <string>

#include "empire/civilization_banner.h"
#include "objects/starship.h"
#include "tests/game/test_ships.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/slider.h"
#include "ui/framework/texture_painter.h"

namespace {

// Gives both tests one list under the harness's root window, to which they add their rows. The
// ship row test changes a static of the row class, which TearDown puts back.
class BattlePanelRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list = new CustomListBox(harness.root(), NextWindowId());
    list->SetSize(400, 300);
  }
  // The full bar is a static shared by all ship rows and outlives the test. Without this reset, a
  // test that stops inside its case loop would leave its altered height to the next one.
  void TearDown() override { CFleetCombatShipsEntryWnd::s_fullBar = {0, 0, 0, 0}; }

  static MWin* Control(classEditFieldWin* row, const char* objId) { return row->GetFieldWindow(row->GetFieldId(objId)); }
  // A missing control counts as not enabled.
  static bool Enabled(classEditFieldWin* row, const char* objId) {
    MWin* control = Control(row, objId);
    return control != nullptr && control->disabled == 0;
  }
  // A field without text gives an empty string, since a std::string must not be built from a null
  // pointer.
  static std::string Text(classEditFieldWin* row, const char* objId) {
    const char* text = row->GetFieldText(row->GetFieldId(objId));
    return text != nullptr ? text : "";
  }

  qvtest::ScreensInstall install;
  qvtest::ShipWorld world{3};
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  // One template for each kind of row, passed by pointer. The three rows of the log test all use
  // the same logTemplate.
  PlanetRowTemplate shipTemplate;
  PlanetRowTemplate logTemplate;
  CustomListBox* list = nullptr;
};

TEST_F(BattlePanelRowsTest, TheDamageBarGrowsByQuartersFromTheBottom) {
  auto* row = new CFleetCombatShipsEntryWnd(list, &shipTemplate, 42);
  list->AddEntry(row, 0, true);
  EXPECT_EQ(row->GetKey(), 42);
  // A copy, because the loop below overwrites the static and needs the package's own rectangle to
  // start from.
  const RECT full = CFleetCombatShipsEntryWnd::s_fullBar;
  ASSERT_EQ(full.bottom - full.top, 48);  // the package's bar
  MWin* bar = Control(row, "FleetCombat_Ships_Entry_Status");
  ASSERT_NE(bar, nullptr);
  EXPECT_NE(bar->flags & MWF_MOUSE_TRANSPARENT, 0u);
  EXPECT_EQ(bar->colour, CFleetCombatShipsEntryWnd::kBarColour);
  struct Case {
    int fullHeight;
    int percent;
    int height;  // 0: hidden
  };
  // The height is the number of whole quarters reached times a quarter of the full bar. At 48
  // pixels, 49% is one quarter, so 12, and 99% is three, so 36. A result of exactly 12 is still
  // shown; 11 is hidden.
  const Case cases[] = {{48, 0, 0},   {48, 24, 0},  {48, 25, 12}, {48, 49, 12}, {48, 50, 24},
                        {48, 75, 36}, {48, 99, 36}, {48, 100, 48},
                        // a quarter of 44 is 11 pixels: under the floor
                        {44, 25, 0},  {44, 50, 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fullHeight) + " pixels at " + std::to_string(c.percent) + "%");
    // Each case starts again from the package's rectangle and moves only its bottom edge. This
    // must come before SetPercent, which sizes the bar from the static.
    CFleetCombatShipsEntryWnd::s_fullBar = full;
    CFleetCombatShipsEntryWnd::s_fullBar.bottom = full.top + c.fullHeight;
    row->SetPercent(c.percent);
    // The row keeps the exact percentage; only the drawn bar goes by quarters.
    EXPECT_EQ(row->GetPercent(), c.percent);
    EXPECT_EQ(bar->IsHidden(), c.height == 0);
    if (c.height == 0) continue;
    const RECT r = bar->GetRect();
    EXPECT_EQ(r.bottom - r.top, c.height);
    // The bottom edge stays in place and the top moves: at 50% of 48 pixels the bar starts 24
    // pixels below the full bar's top.
    EXPECT_EQ(r.bottom, full.top + c.fullHeight);
    EXPECT_EQ(r.left, full.left);
    EXPECT_EQ(r.right - r.left, full.right - full.left);
    // The fill is drawn in the damage red at every length, not in the
    // fill picture's own colour.
    const TexturePainter* fill = static_cast<Slider*>(bar)->fillPainter;
    ASSERT_NE(fill, nullptr);
    // An empty vertex list would let the colour loop below pass without checking anything.
    ASSERT_FALSE(fill->vertices().empty());
    // The mask drops the alpha byte, so only red, green and blue are compared.
    for (const SCREENVERTEX& v : fill->vertices())
      EXPECT_EQ(v.colour & 0xFFFFFFu, CFleetCombatShipsEntryWnd::kBarColour & 0xFFFFFFu);
  }
  CFleetCombatShipsEntryWnd::s_fullBar = full;
  // Setup starts the row at 60. The first 30 gives 90, the second would give 120 and is held at
  // 100.
  row->Setup("", 60);
  row->AddPercent(30);
  EXPECT_EQ(row->GetPercent(), 90);
  row->AddPercent(30);
  EXPECT_EQ(row->GetPercent(), 100);
  row->SetTooltip("Lancer");
  EXPECT_STREQ(Control(row, "FleetCombat_Ships_Entry_Picture")->GetToolTipText(), "Lancer");
  EXPECT_STREQ(Control(row, "FleetCombat_Ships_Entry_Back")->GetToolTipText(), "Lancer");
}

// Adds one row per case to the same list without clearing it, so the check for the newest on top
// also runs with older rows below.
TEST_F(BattlePanelRowsTest, ALogRowShowsTheShotAndAKillInRed) {
  classCivilization* ours = world.Empire(1);
  ours->Banner().m_RaceColor = 0xFF10A0F0u;
  classStarShip* lancer = world.Ship(world.warship, 5, 5, 1, "Lancer");  // armour 5, no shield or point defence
  classStarShip* warden = world.Ship(world.warship, 6, 5, 2, "Warden");  // empire 2 does not exist
  struct Case {
    const char* name;
    bool withAttacker, killed, beam, mass, missile;
    bool armor, shield, point;  // defences lit on the target
    const char* damage;
  };
  // With a known shooter, only the defence that answers the weapon is lit: the mass driver lights
  // the armour, while the missile lights nothing, as the Lancer has armour but no point defence.
  // Without a shooter the armour is lit although no weapon is given.
  const Case cases[] = {
      {"a mass driver meets the armour", true, false, false, true, false, true, false, false, "7"},
      {"a missile meets no point defence", true, true, false, false, true, false, false, false, "7"},
      {"no known shooter: every defence the target has", false, false, false, false, false, true, false, false, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* row = new CCombatLogEntryWnd(list, &logTemplate);
    list->AddEntryAtFront(row, 0, true);
    // Taken before SetShot, which may recolour the name, so that the row's own colour is there to
    // compare with.
    const D3DCOLOR before = Control(row, "Combat_Log_Entry_Name_Title_1")->textColour;
    row->SetShot(c.withAttacker ? warden : nullptr, lancer, 7, c.killed, c.beam, c.mass, c.missile);
    EXPECT_EQ(list->rows.front(), row);  // newest on top
    EXPECT_EQ(Text(row, "Combat_Log_Entry_Name_Title_2"), "Lancer");
    EXPECT_EQ(Control(row, "Combat_Log_Entry_Name_Title_2")->textColour, ours->Banner().m_RaceColor);
    // Without a shooter, the first name and the weapon lights are left unchecked.
    if (c.withAttacker) {
      EXPECT_EQ(Text(row, "Combat_Log_Entry_Name_Title_1"), "Warden");
      // A shooter without an empire keeps the row's colour.
      EXPECT_EQ(Control(row, "Combat_Log_Entry_Name_Title_1")->textColour, before);
      EXPECT_EQ(Enabled(row, "Combat_Log_Beam"), c.beam);
      EXPECT_EQ(Enabled(row, "Combat_Log_Mass"), c.mass);
      EXPECT_EQ(Enabled(row, "Combat_Log_Missile"), c.missile);
    }
    EXPECT_EQ(Enabled(row, "Combat_Log_Armor"), c.armor);
    EXPECT_EQ(Enabled(row, "Combat_Log_Shield"), c.shield);
    EXPECT_EQ(Enabled(row, "Combat_Log_Point"), c.point);
    MWin* damage = Control(row, "Combat_Log_Damage_Value");
    EXPECT_EQ(Text(row, "Combat_Log_Damage_Value"), c.damage);
    // The kill text names both ships, so the killed case in the table is one that has an attacker.
    if (c.killed) {
      EXPECT_EQ(damage->textColour, CCombatLogEntryWnd::kKillColour);
      EXPECT_STREQ(damage->GetToolTipText(), "The Warden destroyed the Lancer.");
    } else {
      EXPECT_NE(damage->textColour, CCombatLogEntryWnd::kKillColour);
      // A shot that does not kill leaves the tooltip null, not an empty string.
      EXPECT_EQ(damage->GetToolTipText(), nullptr);
    }
  }
}

}  // namespace
