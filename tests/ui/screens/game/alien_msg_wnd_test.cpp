// The alien message window by input replay through popup kind 33: the
// portrait movie the speaker's attitude picks and its fall-backs, a record
// without a speaker showing only its text, the cue only for the major
// empires' slots, Speak To asking for diplomacy only with a speaker, hiding
// twice, and showing a message leaving the game state as it was.
#include "empire/civilization_banner.h"
#include "ui/screens/game/alien_msg_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sound_system.h"
#include "core/string_table.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_relations.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_techs.h"
#include "media/quick_sound.h"
#include "ports/ui_port.h"
#include "tests/game/colony_world.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/game/stand_in_movie.h"
#include "ui/screens/game/headline_wnd.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace alien_msg_test {

std::vector<std::string> g_opened;
std::vector<std::string> g_playable;  // the movie names that open

// Stands in for the program's interface port and notes the slot of each diplomacy request. Both
// ways of answering, opening the screen or showing a message with a reason, go into the same list,
// so a test need not know which one the empire rules choose.
class DiplomacyRecorder : public UiPort {
 public:
  void OpenDiplomacy(LONG slot, LONG) override { slots.push_back(slot); }
  void ShowDiplomaticMessage(const char*, const char*, const char*, LONG slot, LONG, LONG) override {
    slots.push_back(slot);
  }
  std::vector<LONG> slots;
};

// Sets up slot 1 as a major empire with a different name for each movie and picture, so a recorded
// path tells which field it came from. The world is declared before the harness and is therefore
// destroyed after the windows.
class AlienMessageTest : public ::testing::Test {
 protected:
  AlienMessageTest() {
    // Both lists are globals and outlive a test, so they are emptied for each one.
    g_opened.clear();
    g_playable.clear();
    // The path is recorded before the lookup, so failed attempts are listed too. 0 means the movie
    // opened; 1 makes the window try its next choice.
    movies.open = [](MWin*, const char* path, int, int, int) {
      g_opened.emplace_back(path);
      for (const std::string& name : g_playable)
        if (name == path) return 0;
      return 1;
    };
    g_pPopupManager = &manager;
    // The sound system on the null output knows one cue, "Race1".
    media::SetOutputKind(media::OutputKind::Null);
    EXPECT_NE(sound.Startup(), 0);
    // The cue is registered as RACE1 while Send asks for Race1; the cue test relies on both
    // meaning the same sound.
    sound.GetSoundRegistry().AddFile("RACE1", qvtest::FixturePath("../../gamedata/Sfx/QV2_RemFromShip.wav"),
                                     SoundSystem::kTypeSfx, 1);
    g_pSoundSystem = &sound;
    speaker = world.ai;
    speaker->Banner().m_CivType = CIV_TYPE_MAJOR;
    speaker->Banner().m_DisplayName = "Veyl Compact";
    speaker->Banner().m_RaceLeader = "Ossa";
    speaker->Identity().m_FriendlyTradeMovie = "Veyl_Happy";
    speaker->Identity().m_DefaultTradeMovie = "Veyl_Neutral";
    speaker->Identity().m_UnfriendlyTradeMovie = "Veyl_Angry";
    speaker->Identity().m_DefaultTradePortrait = "Gfx\\Race\\VeylTalk";
    speaker->Banner().m_Portrait = "Gfx\\Race\\Veyl";
    speaker->Banner().m_Logo = "Gfx\\Race\\VeylLogo";
    alien = CreateAlienMsgWindow(harness.root());
  }
  ~AlienMessageTest() override {
    // The global is cleared before the shutdown, so nothing can reach the sound system through it
    // afterwards.
    g_pSoundSystem = nullptr;
    sound.Shutdown();
    g_pPopupManager = nullptr;
  }

  // A message of the slot through the interface command and the queue.
  void Send(LONG slot, const char* text = "We have noticed your fleets.") {
    UIShowAlienMessage("", text, "Race1", slot, -1, -1);
    manager.Update();
    // A failed ASSERT here leaves Send only; the calling test runs on.
    ASSERT_EQ(manager.CurrentKind(), CAlienMsgWnd::kPopupKind);
  }
  std::string Text(const char* objId) const { return alien->GetFieldText(alien->Field(objId)); }
  ::testing::AssertionResult ClickOn(const char* objId) {
    return harness.ClickMiddle(alien->GetFieldWindow(alien->Field(objId))) << " (" << objId << ")";
  }

  qvtest::StandInMoviePlayer movies;
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  CPopupManager manager;
  SoundSystem sound;
  classCivilization* speaker = nullptr;
  CAlienMsgWnd* alien = nullptr;
};

TEST_F(AlienMessageTest, TheSpeakersAttitudePicksThePortraitAndEachMissingMovieFallsBack) {
  struct Case {
    DWORD relation;
    std::vector<std::string> playable;
    std::vector<std::string> opened;
  };
  // The relations sit at the edges of the attitudes: 7 is friendly, 6 and 4 neutral, 3 unfriendly.
  // The last column lists every attempt in order: with relation 9 and nothing playable, the happy
  // movie, the fallback, the main movie and the emblem are all tried.
  const Case cases[] = {
      {7, {"Movies\\Veyl_Happy"}, {"Movies\\Veyl_Happy"}},
      {6, {"Movies\\Veyl_Neutral"}, {"Movies\\Veyl_Neutral"}},
      {4, {"Movies\\Veyl_Neutral"}, {"Movies\\Veyl_Neutral"}},
      {3, {"Movies\\Veyl_Angry"}, {"Movies\\Veyl_Angry"}},
      // No attitude movie: the fallback conversation movie, then the main
      // movie, then the emblem.
      {3, {"Gfx\\Race\\VeylTalk"}, {"Movies\\Veyl_Angry", "Gfx\\Race\\VeylTalk"}},
      {9, {}, {"Movies\\Veyl_Happy", "Gfx\\Race\\VeylTalk", "Gfx\\Race\\Veyl", "Gfx\\Race\\VeylLogo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relation);
    speaker->Relations().SetRelation(0, c.relation);
    g_playable = c.playable;
    // Emptied just before sending, so the list holds the attempts of this message alone.
    g_opened.clear();
    Send(1);
    EXPECT_EQ(g_opened, c.opened);
    EXPECT_EQ(Text("AlienMsgWnd_Title_Text"), "Ossa : Veyl Compact");
    EXPECT_EQ(alien->colour, speaker->Banner().m_InterfaceColor);
    ASSERT_TRUE(ClickOn("AlienMsgWnd_DoneBtn"));
    EXPECT_TRUE(alien->IsHidden());
    EXPECT_EQ(alien->Message(), nullptr);
    manager.Update();
  }
  // Any other kind of empire: its name and its main movie.
  speaker->Banner().m_CivType = CIV_TYPE_MINOR;
  // The relation is still 9 from the last case. A major empire would try Veyl_Happy first, so a
  // list with just the main movie shows that attitude plays no part here.
  g_playable = {"Gfx\\Race\\Veyl"};
  g_opened.clear();
  Send(1);
  EXPECT_EQ(g_opened, std::vector<std::string>{"Gfx\\Race\\Veyl"});
  EXPECT_EQ(Text("AlienMsgWnd_Title_Text"), "Veyl Compact");
}

TEST_F(AlienMessageTest, WithoutASpeakerOnlyTheTextChanges) {
  g_playable = {"Movies\\Veyl_Neutral"};
  speaker->Relations().SetRelation(0, 5);
  // The first message fills in the title and the portrait, which gives the second one something to
  // leave alone.
  Send(1, "First words.");
  ASSERT_TRUE(ClickOn("AlienMsgWnd_DoneBtn"));
  manager.Update();
  g_opened.clear();
  Send(-1, "A voice without a face.");
  EXPECT_EQ(Text("AlienMsgWnd_Conversation_FText"), "A voice without a face.");
  // Still the title of the first message, since slot -1 has no empire to name.
  EXPECT_EQ(Text("AlienMsgWnd_Title_Text"), "Ossa : Veyl Compact");
  EXPECT_TRUE(g_opened.empty());
}

TEST_F(AlienMessageTest, OnlyTheMajorEmpiresSlotsPlayTheCue) {
  struct Case {
    LONG slot;
    bool plays;
  };
  // 0 and 12 are the ends of the range that plays, 13 is the first slot above it, and -1 stands
  // for no speaker.
  for (const Case c :
       {Case{1, true}, Case{0, true}, Case{12, true}, Case{13, false}, Case{14, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.slot);
    // The counter runs on across messages, so the plays of one message are the difference around
    // its Send.
    const std::uint64_t before = media::QuickPlaysStarted();
    Send(c.slot);
    EXPECT_EQ(media::QuickPlaysStarted() - before, c.plays ? 1u : 0u);
    if (c.plays) {
      EXPECT_NE(media::QuickLastPlayedPath().find("QV2_RemFromShip.wav"), std::string::npos);
    }
    alien->Hide(0);
    manager.Update();
  }
}

TEST_F(AlienMessageTest, SpeakToAsksForDiplomacyOnlyWithASpeaker) {
  DiplomacyRecorder diplomacy;
  // The recorder is declared before the scope that installs it, so it outlives its time as the
  // port.
  qvtest::UiPortScope port(&diplomacy);
  world.Galaxy().Techs().GetOrCreateTech("UniversalTranslator");
  // Runs after the translator technology has been created, so that its id can be found.
  world.Galaxy().Techs().CacheSpecialTechIds();
  speaker->Banner().m_Eliminated = 1;  // the empire rules answer with the reason
  Send(-1);
  ASSERT_TRUE(ClickOn("AlienMsgWnd_SpeakToBtn"));
  EXPECT_TRUE(alien->IsHidden());
  EXPECT_EQ(alien->Message(), nullptr);
  // The button closed the window as usual, but no request reached the port.
  EXPECT_TRUE(diplomacy.slots.empty());
  manager.Update();
  Send(1);
  ASSERT_TRUE(ClickOn("AlienMsgWnd_SpeakToBtn"));
  EXPECT_TRUE(alien->IsHidden());
  // Exactly one request, for the speaker's slot; the earlier press without a speaker added none.
  EXPECT_EQ(diplomacy.slots, std::vector<LONG>{1});
}

TEST_F(AlienMessageTest, HidingTwiceDoesNothingTheSecondTimeAndShowingChangesNoState) {
  const std::string hashBefore = std::to_string(world.Galaxy().Saves().ComputeStateHash());
  Send(1);
  // Compared while the message is still on screen, so the check covers showing it and not closing
  // it.
  EXPECT_EQ(std::to_string(world.Galaxy().Saves().ComputeStateHash()), hashBefore);
  alien->Hide(0);
  EXPECT_TRUE(alien->IsHidden());
  EXPECT_EQ(alien->Message(), nullptr);
  // A record handed to the hidden window stays: hiding again closes nothing.
  auto* record = new CMessageData;
  alien->SetMessage(record);
  alien->Hide(0);
  // The first Hide set the message to null; that this record is still there shows the second one
  // returned without closing anything.
  EXPECT_EQ(alien->Message(), record);
  manager.Update();
}

}  // namespace alien_msg_test
