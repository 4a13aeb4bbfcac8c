// The music choice: when a new track is chosen at all, and which, with the
// rule generator seeded so the draws the tables take are known.
#include "galaxy/galaxy_music.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/campaign.h"
#include "data/scenario.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_statistics.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_scenario.h"
#include "platform/crt_rand.h"
#include "platform/text.h"
#include "ports/audio_port.h"
#include "tests/game/ai_game_hashes.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/test_support.h"

namespace {

class RecordingAudio : public AudioPort {
 public:
  RecordingAudio() : m_Previous(InstallAudioPort(this)) {}
  ~RecordingAudio() override { InstallAudioPort(m_Previous); }
  void Play(const char* name) override { played.push_back(name); }
  bool IsMusicPlaying() override { return musicPlaying; }
  bool IsEventMusicPlaying() override { return eventMusicPlaying; }
  bool IsSuspended() override { return suspended; }

  std::vector<std::string> played;
  bool musicPlaying = true;
  bool eventMusicPlaying = false;
  bool suspended = false;

 private:
  AudioPort* m_Previous;
};

// The draw the rule generator gives first after seed, and the one after.
int DrawAfter(unsigned seed, int index = 0) {
  crt_srand(seed);
  int r = crt_rand();
  for (int i = 0; i < index; ++i) r = crt_rand();
  return r;
}

class Music : public ::testing::Test {
 protected:
  Music() : m_PreviousSession(g_pGameSession) {
    ResetWarMusicState();
    g_pGameSession = &m_Session;
    m_Session.SetInGame(true);
    g_ulLocalPlayerID = 0;
    m_Civ = m_World.AddEmpire(0);
    m_Civ->Ethics().m_Alignment = 50;
  }
  ~Music() override {
    g_pGameSession = m_PreviousSession;
    ResetWarMusicState();
  }

  // Plays with the generator seeded; the track chosen, "" for none.
  std::string Play(bool force, bool newYear, unsigned seed = 7) {
    m_Audio.played.clear();
    crt_srand(seed);
    m_World.Galaxy().Music().PlayMusic(force, newYear);
    return m_Audio.played.empty() ? std::string() : m_Audio.played.back();
  }

  qvtest::SmallGalaxy m_World;
  RecordingAudio m_Audio;
  CGameSession m_Session;
  CGameSession* m_PreviousSession;
  classCivilization* m_Civ = nullptr;
};

TEST_F(Music, WhenANewTrackIsChosen) {
  m_Audio.suspended = true;
  EXPECT_EQ(Play(true, true), "");

  m_Audio.suspended = false;
  m_Session.SetInGame(false);
  EXPECT_EQ(Play(false, false), "UM_MainTheme");  // back from a game: the main theme
  EXPECT_EQ(Play(true, false), "");
  m_Audio.musicPlaying = false;
  EXPECT_EQ(Play(false, false), "");  // nothing playing counts as forced
  m_Audio.musicPlaying = true;
  m_Session.SetInGame(true);

  // Music playing, no new year: only the war music starting or ending
  // chooses; an enemies' might of exactly 30 does neither.
  m_Civ->AI().m_EnemyMight = 30;
  EXPECT_EQ(Play(false, false), "");
  m_Civ->AI().m_EnemyMight = 31;
  EXPECT_NE(Play(false, false), "");
  EXPECT_EQ(Play(false, false), "");  // still war: nothing new
  m_Civ->AI().m_EnemyMight = 30;
  EXPECT_EQ(Play(false, false), "");
  m_Civ->AI().m_EnemyMight = 29;
  EXPECT_NE(Play(false, false), "");  // the war music ends
  EXPECT_NE(Play(false, true), "");   // a new year always chooses
}

TEST_F(Music, WarMusicByWhoIsWinning) {
  const char* const first[4] = {"war03", "war04", "war05", "war06"};
  const char* const losing[6] = {"losing00", "losing01", "vorkash00", "losing02", "losing03", "war01"};
  m_Civ->AI().m_EnemyMight = 31;
  Play(true, false);  // war music on
  m_Civ->AI().m_EnemyMight = 30;
  m_Civ->Statistics().m_MilitaryMight = 10;  // 3 x 10 = 30: losing
  EXPECT_EQ(Play(true, false, 3), losing[DrawAfter(3) % 6]);
  m_Civ->Statistics().m_MilitaryMight = 11;  // winning; in the first years no draw decides the row
  EXPECT_EQ(Play(true, false, 3), first[DrawAfter(3) % 4]);

  // Later years: the second row when the first draw is 1 in 5.
  m_World.Galaxy().Calendar().m_lYear = classGalaxy::FIRST_YEAR + 3;
  unsigned seed = 1;
  while (DrawAfter(seed) % 5 != 1) ++seed;
  const char* const second[12] = {"war00",      "war01",      "exploration", "losing02",
                                  "campaign00", "deepspace",  "war03",       "deepspace",
                                  "war02",      "campaign01", "war04",       "war05"};
  EXPECT_EQ(Play(true, false, seed), second[DrawAfter(seed, 1) % 12]);
  while (DrawAfter(++seed) % 5 == 1) {
  }
  EXPECT_EQ(Play(true, false, seed), first[DrawAfter(seed, 1) % 4]);
}

TEST_F(Music, PeaceMusicByAlignmentAndYear) {
  const char* const good12[12] = {"Exploration", "DeepSpace", "alliance03", "alliance02",
                                  "space02",     "space03",   "space04",    "space05",
                                  "space06",     "space07",   "space08",    "space00"};
  struct Case {
    LONG alignment;
    LONG year;
    unsigned seed;
    std::string expected;
  };
  const Case cases[] = {
      {41, 2226, 11, DrawAfter(11) % 3 == 2 ? "Space05" : "Space08"},
      {41, 2231, 11, "Space03"},
      {41, 2232, 11, "Space04"},
      {41, 2233, 11, good12[DrawAfter(11) % 12]},
      {40, 2226, 11, DrawAfter(11) % 2 == 0 ? "war05" : "Space08"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.alignment) + " in " + std::to_string(c.year));
    m_Civ->Ethics().m_Alignment = c.alignment;
    m_World.Galaxy().Calendar().m_lYear = c.year;
    EXPECT_EQ(Play(false, true, c.seed), c.expected);
  }
  // Alignment 40 in a later year: the ten-way row; 4 and 5 play vorkash02.
  m_Civ->Ethics().m_Alignment = 40;
  m_World.Galaxy().Calendar().m_lYear = 2230;
  unsigned seed = 1;
  while (DrawAfter(seed) % 10 != 4) ++seed;
  EXPECT_EQ(Play(false, true, seed), "vorkash02");
}

TEST_F(Music, CampaignMissionsPlayTheirTracks) {
  qvtest::TempFolders folders;
  struct Case {
    const char* title;
    LONG year;
    std::string expected;
  };
  const char* const other[5] = {"DeepSpace", "war02", "Exploration", "war00", "war01"};
  const Case cases[] = {
      {"Spies", 2226, "War05"},
      {"Spies", 2227, ""},  // no change after the first year
      {"Deception", 2227,
       std::vector<std::string>{"vorkash02", "vorkash01", "vorkash00", "losing01",
                                "alliance03"}[DrawAfter(5) % 5]},
      {"Unknown Mission", 2226, other[DrawAfter(5) % 5]},
  };
  // Both start with the reference their constructor takes.
  auto campaign = CCoreRef<CCampaign>::Adopt(new CCampaign());
  m_World.Galaxy().Scenario().SetCampaign(campaign.Get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string path =
        folders.WriteFile("mission.qv2scenario", std::string("[INFO]\nTitle=") + c.title + "\n");
    auto scenario = CCoreRef<CScenario>::Adopt(new CScenario());
    scenario->LoadFromFile(path.c_str());
    m_World.Galaxy().Scenario().SetScenario(scenario.Get());
    m_World.Galaxy().Calendar().m_lYear = c.year;
    EXPECT_EQ(Play(false, true, 5), c.expected);
    EXPECT_EQ(Play(false, false, 5), "");  // neither forced nor a new year
  }
}

// Whether a choice is made hangs on the sound system; the rules must not:
// after any choice the rule generator is where the music found it.
TEST_F(Music, LeavesTheRuleStreamWhereItFoundIt) {
  const int next = DrawAfter(7);
  m_Civ->AI().m_EnemyMight = 31;
  EXPECT_NE(Play(true, false), "");  // war music: draws
  EXPECT_EQ(crt_rand(), next);
  EXPECT_NE(Play(false, true), "");  // a new year: draws
  EXPECT_EQ(crt_rand(), next);
}

// An observed game played with music playing, with nothing playing (no
// music installed, every call forced) and with the sound system suspended
// (a movie, the window inactive) gives the same per-turn hashes.
TEST(MusicInAGame, TheSoundSystemDoesNotChangeAViewedGame) {
  RecordingAudio audio;
  audio.musicPlaying = false;
  const std::vector<unsigned long long> silent = qvtest::PlayAiGameTurnHashes(12, 0);
  ASSERT_EQ(silent.size(), 12u);
  // The viewed empire's music was chosen, so the game drew for it.
  size_t tracks = 0;
  for (const std::string& name : audio.played) tracks += name != "UM_MainTheme";
  EXPECT_GT(tracks, 0u);

  audio.musicPlaying = true;
  EXPECT_EQ(qvtest::PlayAiGameTurnHashes(12, 0), silent);
  audio.musicPlaying = false;
  audio.suspended = true;
  EXPECT_EQ(qvtest::PlayAiGameTurnHashes(12, 0), silent);
  ResetWarMusicState();
}

// The list the data check asks the install for holds every track a choice
// above can play, each once whatever its spelling.
TEST(MusicTracks, ListsEveryTrackOnce) {
  const std::vector<std::string> tracks = GalaxyMusicTracks();
  EXPECT_EQ(tracks.size(), 31u);
  for (const char* name : {"War05", "alliance00", "space04", "Space08", "vorkash00", "Losing03", "campaign00",
                           "DeepSpace", "Exploration", "war03"}) {
    int found = 0;
    for (const std::string& track : tracks) found += plat::EqualsNoCase(track, name) ? 1 : 0;
    EXPECT_EQ(found, 1) << name;
  }
}

}  // namespace
