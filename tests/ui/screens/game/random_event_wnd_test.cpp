// The random event window built from its shipped package over the game
// model's small galaxy, opened through popup kind 12 as the game opens it:
// the event's texts with every placeholder replaced, Done disabled until a
// choice is checked, the first checked choice applied on Done, a double
// click applying at once; message mode with its movie fall-back and the
// music suspended while a movie plays; and a look that changes no state.
// The movie control is a stand-in that records what it was asked to play.
#include "ui/screens/game/random_event_wnd.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/sound_system.h"
#include "data/random_event_type.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_saves.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "platform/crt_rand.h"
#include "tests/game/colony_world.h"
#include "tests/support/log_capture.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/game/stand_in_movie.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/headline_wnd.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

// What the stand-in movie control was asked to play, and which names it
// can: movies set the control's movie flag, pictures do not.
std::vector<std::string> g_played;
// Counts the calls to close the movie control. It outlives a single test, so the fixture sets it
// to zero each time.
int g_closed = 0;
std::set<std::string> g_movies;
std::set<std::string> g_pictures;

class RandomEventWndTest : public ::testing::Test {
 protected:
  RandomEventWndTest() {
    g_played.clear();
    g_closed = 0;
    // Only these two names can be opened. Anything else fails, which is how a test brings on the
    // fall-back movie.
    g_movies = {"mini_meanwhile"};
    g_pictures = {"Gfx\\Events\\Flood.png"};
    movies.open = [](MWin* control, const char* path, int, int, int) {
      g_played.emplace_back(path);
      // The flag is cleared first, so a picture opened after a movie does not still count as a
      // movie.
      control->flags &= ~MovieControlType::kMovieOpenFlag;
      if (g_movies.count(path) != 0) control->flags |= MovieControlType::kMovieOpenFlag;
      // Gives 0 when the name is a known movie or picture, and 1 when it is neither.
      return g_movies.count(path) != 0 || g_pictures.count(path) != 0 ? 0 : 1;
    };
    movies.close = [](MWin* control) {
      ++g_closed;
      control->flags &= ~MovieControlType::kMovieOpenFlag;
    };
    // Both globals are set before the window is created and point at members of the fixture.
    g_pPopupManager = &popups;
    g_pSoundSystem = &sound;
    dialog = CreateRandomEventWindow(harness.root());

    classColony* colony = world.AddColony(5, 5, 0, 5000);
    planet = colony->GetPlanet();
    planet->SetName("Tessaly");
    world.local->Banner().m_DisplayName = "Quorl Union";
    world.local->Banner().m_RaceLeader = "Ysa Marrow";
    world.local->Ethics().m_Alignment = 50;
    // Set after the colony is added, so the tests count from exactly 900: the good choice leaves
    // 800, the evil one 500.
    world.local->Statistics().m_Population = 900;
    world.Galaxy().Calendar().m_lMonth = 3;
    world.Galaxy().Calendar().m_lYear = 2240;

    flood.m_InternalName = "Flood";
    flood.m_Title = "Flood";
    flood.m_Image = "Gfx\\Events\\Flood.png";
    // PLAYERNAME stands here twice, so the text check fails if only the first one is replaced.
    flood.m_Description = "[PLAYERNAME], the seas rise on [PLANETNAME]. [PLAYERNAME] of the [CIVNAME] must act.";
    flood.m_GoodOption = "Evacuate ([GOODVALUE] morale, [GOODPOPCHANGE] people)";
    flood.m_NeutralOption = "Build walls ([NEUTRALVALUE], [NEUTRALPOPCHANGE])";
    flood.m_EvilOption = "Let the poor drown ([EVILVALUE], [EVILPOPCHANGE])";
    flood.m_GoodAttribute = 2;  // morale
    flood.m_NeutralAttribute = 200;  // the treasury
    flood.m_EvilAttribute = 3;  // production
    // These values are not applied as they stand: the window rolls an amount for each choice, and
    // the rolled amount is shown and applied.
    flood.m_GoodValue = 5;
    flood.m_NeutralValue = 40;
    flood.m_EvilValue = 10;
    // The population changes are not rolled; they are shown and applied as given here.
    flood.m_GoodPopChange = -100;
    flood.m_NeutralPopChange = 0;
    flood.m_EvilPopChange = -400;
    // With this weight the good choice moves the alignment from 50 to 51 and the evil one to 49,
    // while the neutral one leaves it.
    flood.m_MoralityWeight = 2;
  }
  // The queue is emptied while the window and the globals still exist, and the globals are cleared
  // before the members they point at are destroyed. Scripted draws must not reach the next test.
  ~RandomEventWndTest() override {
    crt_rand_script_clear();
    popups.Clear(0);
    g_pPopupManager = nullptr;
    g_pSoundSystem = nullptr;
  }
  MWin* Control(const char* objId) { return dialog->GetFieldWindow(dialog->Field(objId)); }
  // A missing control and a control without text both give an empty string.
  std::string TextOf(const char* objId) {
    MWin* control = Control(objId);
    const char* text = control != nullptr ? control->GetText() : nullptr;
    return text != nullptr ? text : "";
  }
  // Choices count from 1: good, neutral, evil.
  std::string Choice(int k) { return "Event_CheckBox_" + std::to_string(k); }
  // The middle of the control in screen coordinates, written as "x y" for a script line; edges at
  // 10 and 30 give 20.
  std::string Point(const char* objId) {
    const RECT r = Control(objId)->GetScreenRect();
    return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
  }
  // A failed ASSERT leaves only this helper, and the test itself goes on.
  void Click(const std::string& objId) { ASSERT_TRUE(harness.ClickMiddle(Control(objId.c_str()))) << objId; }
  void DoubleClick(const std::string& objId) {
    const std::string at = Point(objId.c_str());
    // A double click arrives as a full click followed by the double-click message and a second
    // release, so the control sees the plain click first.
    ASSERT_TRUE(harness.RunText("WM_LBUTTONDOWN " + at + "\nWM_LBUTTONUP " + at + "\nWM_LBUTTONDBLCLK " + at +
                                "\nWM_LBUTTONUP " + at));
  }
  bool Checked(int k) { return dialog->IsFieldChecked(dialog->Field(Choice(k).c_str())); }
  // The Done button is the field named Event_Cancel_Button.
  bool DoneDisabled() { return Control("Event_Cancel_Button")->disabled != 0; }
  bool Hidden(const char* objId) { return Control(objId)->IsHidden(); }
  // The flood about Tessaly through the queue; the draws give good -3,
  // evil 7 and neutral 25.
  void OpenFlood() {
    // The draws are used in the order good, evil, neutral. Each amount is the draw plus one,
    // negated for good: 2 gives -3, 6 gives 7 and 24 gives 25.
    static const int draws[] = {2, 6, 24};
    crt_rand_script(draws, 3, 0);
    UIShowRandomEvent(&flood, planet);
    popups.Update();
    // The script stays in place over both the request and the Update that opens the window, so the
    // rolls are fixed wherever they are made.
    crt_rand_script_clear();
    ASSERT_FALSE(dialog->IsHidden());
    ASSERT_NE(Control("Event_Cancel_Button"), nullptr) << "the package did not load";
  }

  qvtest::StandInMoviePlayer movies;
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  // Declared after the harness, the queue and the sound system are destroyed before the window; by
  // then the destructor has set their globals to null.
  CPopupManager popups;
  SoundSystem sound;
  CRandomEventWnd* dialog = nullptr;
  classPlanet* planet = nullptr;
  classRandomEventType flood;
};

TEST_F(RandomEventWndTest, TheEventShowsItsTextsWithEveryPlaceholderReplaced) {
  OpenFlood();
  EXPECT_FALSE(dialog->IsMessageMode());
  EXPECT_EQ(dialog->Rolls().good, -3);
  EXPECT_EQ(dialog->Rolls().evil, 7);
  EXPECT_EQ(dialog->Rolls().neutral, 25);
  // The planet's name, then the month with two digits and the year.
  EXPECT_EQ(TextOf("Event_Details_Title"), "Tessaly - 03 2240");
  EXPECT_EQ(TextOf("Event_Details_FText"),
            "Ysa Marrow, the seas rise on Tessaly. Ysa Marrow of the Quorl Union must act.");
  // The first number is the rolled -3, not the event's 5; the second is the event's own population
  // change.
  EXPECT_EQ(TextOf("Event_CheckBox_Title_1"), "Evacuate (-3 morale, -100 people)");
  EXPECT_EQ(TextOf("Event_CheckBox_Title_2"), "Build walls (25, 0)");
  EXPECT_EQ(TextOf("Event_CheckBox_Title_3"), "Let the poor drown (7, -400)");
  for (int k = 1; k <= 3; ++k) {
    EXPECT_FALSE(Hidden(Choice(k).c_str())) << k;
    EXPECT_FALSE(Checked(k)) << k;
  }
  EXPECT_TRUE(DoneDisabled());
  EXPECT_EQ(TextOf("Event_Cancel_Button"), "Done");
  EXPECT_TRUE(Hidden("Event_MoreDetails_FText"));
  EXPECT_FALSE(Hidden("Event_Details_FText"));
  EXPECT_FALSE(Hidden("Event_Display_Back"));
  EXPECT_FALSE(Hidden("Event_Planet_Picture"));
  // One entry means that the picture opened at the first try and the fall-back movie was not asked
  // for.
  EXPECT_EQ(g_played, (std::vector<std::string>{"Gfx\\Events\\Flood.png"}));
  EXPECT_FALSE(sound.IsSuspended()) << "a still picture leaves the music on";
}

TEST_F(RandomEventWndTest, AnEventWithoutATargetIsTheLocalEmpiresAndChangesNoPlanet) {
  OpenFlood();  // first about Tessaly: its title and logo must not stay
  dialog->Hide(1);
  // Lets go of the closed request, so that the next one can open the window.
  popups.Update();
  static const int draws[] = {2, 6, 24};
  crt_rand_script(draws, 3, 0);
  UIShowRandomEvent(&flood, nullptr);
  popups.Update();
  crt_rand_script_clear();
  ASSERT_FALSE(dialog->IsHidden());
  EXPECT_EQ(TextOf("Event_Details_Title"), "");
  // The player and the empire come from the local player, but without a planet the PLANETNAME
  // placeholder stays as written.
  EXPECT_EQ(TextOf("Event_Details_FText"),
            "Ysa Marrow, the seas rise on [PLANETNAME]. Ysa Marrow of the Quorl Union must act.");
  DoubleClick(Choice(1));  // morale: a planet code, and there is no planet
  EXPECT_TRUE(dialog->IsHidden());
  EXPECT_EQ(planet->GetPlanetBonus(PLANET_BONUS_MORALE), 0);
  // The people and the alignment belong to the empire and change without a planet: 900 - 100 =
  // 800, and 50 becomes 51.
  EXPECT_EQ(world.local->Statistics().m_Population, 800);
  EXPECT_EQ(world.local->Ethics().m_Alignment, 51);
}

TEST_F(RandomEventWndTest, DoneWaitsForAChoiceAndAppliesTheOneChecked) {
  OpenFlood();
  const LONG treasury = world.local->Treasury().GetTreasury();
  Click("Event_Cancel_Button");  // disabled: nothing happens
  EXPECT_FALSE(dialog->IsHidden());
  Click(Choice(1));
  EXPECT_TRUE(Checked(1));
  EXPECT_FALSE(DoneDisabled());
  // Three different boxes are clicked in turn, and only the last may stay checked.
  Click(Choice(3));
  Click(Choice(2));
  EXPECT_FALSE(Checked(1));
  EXPECT_TRUE(Checked(2));
  EXPECT_FALSE(Checked(3));
  EXPECT_EQ(world.local->Treasury().GetTreasury(), treasury) << "checking applies nothing";
  Click("Event_Cancel_Button");
  EXPECT_TRUE(dialog->IsHidden());
  // Neutral: 25 into the treasury, no shift, no planet change.
  EXPECT_EQ(world.local->Treasury().GetTreasury(), treasury + 25);
  EXPECT_EQ(world.local->Ethics().m_Alignment, 50);
  EXPECT_EQ(world.local->Statistics().m_Population, 900);
  EXPECT_EQ(planet->GetPlanetBonus(PLANET_BONUS_MORALE), 0);
  // The movie control is closed once when the window closes, even though only a picture was shown.
  EXPECT_EQ(g_closed, 1);
  popups.Update();  // the queue lets the closed request go
  EXPECT_EQ(popups.QueuedCount(), 0u);

  // Evil this time: production +7, 400 people gone, a shift of -1.
  OpenFlood();
  Click(Choice(3));
  Click("Event_Cancel_Button");
  // The neutral choice before changed neither people nor alignment, so these still count from 900
  // and 50.
  EXPECT_EQ(planet->GetPlanetBonus(PLANET_BONUS_PRODUCTION), 7);
  EXPECT_EQ(world.local->Statistics().m_Population, 500);
  EXPECT_EQ(world.local->Ethics().m_Alignment, 49);
}

TEST_F(RandomEventWndTest, ADoubleClickOnAChoiceAppliesItAtOnceAndCloses) {
  OpenFlood();
  sound.SetSuspended(true);  // whatever the music was, a double click leaves it
  const LONG treasury = world.local->Treasury().GetTreasury();
  DoubleClick(Choice(2));
  EXPECT_TRUE(dialog->IsHidden());
  EXPECT_EQ(world.local->Treasury().GetTreasury(), treasury + 25);
  EXPECT_EQ(g_closed, 1);
  EXPECT_TRUE(sound.IsSuspended());
  // The first request has to leave the queue before OpenFlood can open the window again.
  popups.Update();

  OpenFlood();
  DoubleClick(Choice(1));
  EXPECT_EQ(planet->GetPlanetBonus(PLANET_BONUS_MORALE), -3);
  EXPECT_EQ(world.local->Statistics().m_Population, 800);
  EXPECT_EQ(world.local->Ethics().m_Alignment, 51);
}

TEST_F(RandomEventWndTest, MessageModeShowsTheRecordAndFallsBackToTheMeanwhileMovie) {
  const struct {
    const char* what;
    const char* picture;
    std::vector<std::string> played;
    bool suspended;
  } cases[] = {
      {"a picture of its own", "Gfx\\Events\\Flood.png", {"Gfx\\Events\\Flood.png"}, false},
      {"no picture: the fall-back movie", "gfx\\lost.png", {"gfx\\lost.png", "mini_meanwhile"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both turns share one fixture, so the names from the turn before are dropped.
    g_played.clear();
    UIShowEventMessage("The comet passed.", c.picture, "");
    popups.Update();
    ASSERT_FALSE(dialog->IsHidden());
    EXPECT_TRUE(dialog->IsMessageMode());
    ASSERT_NE(dialog->Message(), nullptr);
    // The window holds either a message or an event; in message mode the event is null.
    EXPECT_EQ(dialog->Event(), nullptr);
    EXPECT_EQ(TextOf("Event_MoreDetails_FText"), "The comet passed.");
    EXPECT_FALSE(Hidden("Event_MoreDetails_FText"));
    EXPECT_TRUE(Hidden("Event_Details_FText"));
    EXPECT_TRUE(Hidden("Event_Display_Back"));
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(Hidden(Choice(k).c_str())) << k;
    EXPECT_FALSE(DoneDisabled()) << "Done is enabled at once";
    // The lost picture fails to open, so mini_meanwhile is asked for next. That one is a movie,
    // and so the music is suspended.
    EXPECT_EQ(g_played, c.played);
    EXPECT_EQ(sound.IsSuspended(), c.suspended);
    Click("Event_Cancel_Button");
    EXPECT_TRUE(dialog->IsHidden());
    EXPECT_FALSE(sound.IsSuspended()) << "the music comes back with the window's end";
    popups.Update();
  }
}

TEST_F(RandomEventWndTest, ShowingTheEventChangesNoStateAndNoEventAppliesNothing) {
  // Taken before the window opens, so the comparison covers the request, the rolls and the
  // checking of a choice.
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  OpenFlood();
  Click(Choice(3));
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
  // Closes the window without Done while the evil choice is checked; the last hash check shows
  // that nothing was applied.
  dialog->Hide(1);
  popups.Update();

  qvtest::LogCapture log;
  // A null message leaves the window with no event, so ApplyChoice has nothing to apply and only
  // writes to the log.
  dialog->SetMessage(nullptr);
  dialog->ApplyChoice(0);
  EXPECT_TRUE(log.Contains("CRandomEventWnd::ApplyCoice called with no random event"));
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
}

}  // namespace
