// The race selection screen over its shipped package and four races (the
// third ignored): the remembered race and its move off an ignored race, a
// scenario's one button, a race the player saved under the shown name
// replacing the button's race, the choice written into the setup and the
// settings, and Next into the editor (the custom race without a remembered
// one resets the editor's race).
#include "ui/screens/shell/race_wnd.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ini_file.h"
#include "data/scenario.h"
#include "empire/civilization_banner.h"
#include "galaxy/game_setup.h"
#include "tests/ui/screens/shell/race_screens_world.h"
#include "ui/framework/mwin.h"
#include "ui/screens/shell/custom_race_wnd.h"

namespace {

// Drives the selection screen by handing it the messages its controls would send, then reads the
// outcome from its fields, the global g_GameSetup and g_pPreferences. A test puts the remembered
// race or scenario in place first and calls Make after that, because the opening choice is settled
// by the time Make returns. The editor hangs under the same root, so Next has a window to reveal.
// Click and Press call OnMessage directly and involve no mouse position.
class RaceWndTest : public ::testing::Test {
 protected:
  void Make() {
    editor = CreateCustomRaceWindow(world.harness().root());
    screen = CreateRaceWindow(world.harness().root());
    screen->Show();
  }
  void Click(int position) {
    screen->OnMessage(screen, MWinMessage(MWIN_MSG_LCLICK, screen->RaceButton(position)), 0, 0);
  }
  void Press(const char* button) {
    screen->OnMessage(screen, MWinMessage(MWIN_MSG_ACTIVATE, screen->Field(button)), 0, 0);
  }
  // Null text becomes an empty string, since a std::string must not be built from a null pointer.
  std::string Shown(const char* objId) {
    const char* text = screen->GetFieldText(screen->Field(objId));
    return text != nullptr ? text : "";
  }
  bool Disabled(int position) { return screen->GetFieldWindow(screen->RaceButton(position))->disabled != 0; }
  bool Hidden(int position) { return MWin::IsHidden(screen->GetFieldWindow(screen->RaceButton(position))); }

  qvtest::RaceScreensWorld world;
  CCustomRaceWnd* editor = nullptr;
  CRaceWnd* screen = nullptr;
};

TEST_F(RaceWndTest, TheRememberedRaceIsChosenAndNamesItsPositionInTheSetup) {
  g_pPreferences->SetInt("RaceSetup", "PlayerRace", 1);
  Make();
  EXPECT_EQ(screen->Selected(), 1);
  // No click has happened yet: opening the screen is enough to write the position and the name
  // into the setup.
  EXPECT_EQ(g_GameSetup.PlayerRace, 1);
  EXPECT_EQ(g_GameSetup.RaceName[1], "Vorkash Dominion");
  EXPECT_EQ(Shown("Name_Value"), "Vorkash Dominion");
  EXPECT_EQ(Shown("Race_Homeworld_Value"), "Vorkash Prime");
  EXPECT_EQ(GetRacePreviewCiv(), screen->PreviewCiv(1));
}

TEST_F(RaceWndTest, AnIgnoredRaceIsHiddenAndARememberedOneMovesTheChoiceToTheFirstShown) {
  // Position 2 is the ignored race, so the choice falls back to 0, the first button still shown.
  g_pPreferences->SetInt("RaceSetup", "PlayerRace", 2);
  Make();
  EXPECT_TRUE(Hidden(2));
  EXPECT_TRUE(Disabled(2));
  EXPECT_FALSE(Hidden(0));
  EXPECT_EQ(screen->Selected(), 0);
  EXPECT_EQ(Shown("Name_Value"), "Terran Concord");
}

TEST_F(RaceWndTest, AScenarioEnablesItsRaceAloneAndClicksOnTheOthersDoNothing) {
  CCoreRef<CScenario> scenario = CCoreRef<CScenario>::Adopt(new CScenario());
  ASSERT_TRUE(
      scenario->LoadFromFile(world.temp.WriteFile("One.qv2scenario", "[INFO]\nPlayerRace=1\n").c_str()));
  // The scenario has to be in the setup before Make, which decides which buttons are enabled.
  g_GameSetup.pScenario = scenario;
  Make();
  EXPECT_EQ(screen->Selected(), 1);
  for (int position = 0; position < CRaceWnd::kRaceButtons; ++position) {
    EXPECT_EQ(Disabled(position), position != 1) << position;
    // This holds for position 2 as well: the ignored race is hidden without a scenario, but here
    // it is shown and disabled.
    EXPECT_FALSE(Hidden(position)) << position;
  }
  // These messages go straight to the screen, so the disabled flags cannot hold them back and the
  // screen itself has to ignore them.
  Click(0);
  Click(3);
  EXPECT_EQ(screen->Selected(), 1);
  EXPECT_EQ(Shown("Name_Value"), "Vorkash Dominion");
}

TEST_F(RaceWndTest, ARaceSavedUnderTheShownNameReplacesTheButtonsRace) {
  // WriteFile wants a path below the temporary root. Cutting the root's length plus one for the
  // separator does that: with a root of /tmp/x, /tmp/x/user becomes user.
  world.temp.WriteFile(
      world.User().substr(world.temp.Root().size() + 1) + "/Orvanti League.customracexml",
      "<Races><Race Name=\"Orvanti\"><RaceID>3</RaceID><CivType>4</CivType><DisplayName>Orvanti League"
      "</DisplayName><RaceLeader>Captain Yso</RaceLeader><Homeworld>Tidewell</Homeworld></Race></Races>");
  Make();
  // The button shows its race's empire name once chosen; chosen again, the
  // race saved under that name comes in.
  Click(3);
  EXPECT_EQ(Shown("Race_Homeworld_Value"), "Orvanti Prime");
  Click(0);
  Click(3);
  EXPECT_EQ(screen->Selected(), 3);
  EXPECT_EQ(Shown("Race_Homeworld_Value"), "Tidewell");
  EXPECT_EQ(screen->PreviewCiv(3)->Banner().m_RaceLeader, "Captain Yso");
}

TEST_F(RaceWndTest, NextWritesTheChoiceAndOpensTheEditorOnIt) {
  Make();
  Click(3);
  Press("Next");
  EXPECT_EQ(g_GameSetup.PlayerRace, 3);
  EXPECT_EQ(g_GameSetup.RaceName[3], "Orvanti League");
  // The default of -1 keeps a missing key from passing for a stored choice.
  EXPECT_EQ(g_pPreferences->GetInt("RaceSetup", "PlayerRace", -1), 3);
  EXPECT_EQ(world.Pref("RaceSetup", "PlayerEmpire"), "Orvanti League");
  EXPECT_TRUE(MWin::IsHidden(screen));
  EXPECT_FALSE(MWin::IsHidden(editor));
  EXPECT_TRUE(editor->ForPlayer());
  EXPECT_EQ(g_pCustomRaceCiv->Banner().m_Homeworld, "Orvanti Prime");
}

TEST_F(RaceWndTest, TheCustomRaceWithoutARememberedOneResetsTheEditorsRace) {
  Make();
  // Leftover values make the reset visible; without them an untouched editor race could look like
  // a fresh one.
  g_pCustomRaceCiv->Banner().m_DisplayName = "Leftover";
  g_pCustomRaceCiv->Banner().m_RaceLeader = "Old Leader";
  Click(CRaceWnd::kCustomPosition);
  Press("Next");
  EXPECT_EQ(g_GameSetup.PlayerRace, CRaceWnd::kCustomPosition);
  EXPECT_EQ(g_pCustomRaceCiv->Banner().m_DisplayName, "Custom Empire");
  EXPECT_EQ(g_pCustomRaceCiv->Banner().m_RaceLeader, "Custom Leader");
  EXPECT_EQ(editor->CurrentPage(), CCustomRaceWnd::PAGE_OVERVIEW);
}

TEST_F(RaceWndTest, ACampaignsChoiceIsNotRemembered) {
  Make();
  // The 7 is stored after Make and matches no choice made here, so finding it again shows that
  // ApplyChoice changed the setup to 1 and left the preference alone.
  g_pPreferences->SetInt("RaceSetup", "PlayerRace", 7);
  CCoreRef<CCampaign> campaign = CCoreRef<CCampaign>::Adopt(new CCampaign());
  g_GameSetup.pCampaign = campaign;
  Click(1);
  screen->ApplyChoice();
  EXPECT_EQ(g_GameSetup.PlayerRace, 1);
  EXPECT_EQ(g_pPreferences->GetInt("RaceSetup", "PlayerRace", -1), 7);
}

}  // namespace
