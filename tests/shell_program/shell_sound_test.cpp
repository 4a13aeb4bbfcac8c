// The program's sound: the shell makes the sound system on the null output
// (the headless window), applies the player's sound settings, installs the
// audio port over it, plays the frame's time of sound, gives movies their
// sound through it, reads the active mod's movies, pictures and sounds, and
// ends it all at the close.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/sound_system.h"
#include "core/string_table.h"
#include "media/movie_decoder.h"
#include "media/quick_sound.h"
#include "media/sound_files.h"
#include "ports/audio_port.h"
#include "scene3d/resource_manager.h"
#include "shell/bink_win.h"
#include "shell/frame_loop.h"
#include "shell/main_window.h"
#include "shell/plumvex_app_hooks.h"
#include "shell/port_call_queue.h"
#include "shell/preferences.h"
#include "shell/render_device.h"
#include "shell/shell_links.h"
#include "shell_fixture.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/mwin.h"

namespace {

// A frame clock the test moves, as the frame-loop tests do.
class ShellSoundTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    FrameClock().counter = [this] { return now_; };
    FrameClock().frequency = 1000;
    FrameClock().sleep = [](DWORD) {};
  }
  void TearDown() override {
    media::SetMovieClock(nullptr);
    ShellFixture::TearDown();
    UnloadPreferences();
  }
  void WritePreferences(const std::string& text) { std::ofstream(folders_.User() + "/Prefs.ini") << text; }
  // As the program starts: the settings file (written with its defaults
  // when the test wrote none), the program's hooks, the window, its device
  // and the first frame, which makes the sound.
  void Start() {
    LoadPreferences();
    SetAppHooks(&g_AppHooks);
    ASSERT_EQ(MakeWindow(), 0);
    RunFrame();
  }
  void Frame(LONGLONG ms) {
    now_ += ms;
    RunFrame();
  }
  LONGLONG now_ = 0;
};

TEST_F(ShellSoundTest, TheFirstFrameMakesTheSoundAndTheCloseEndsIt) {
  EXPECT_EQ(g_pSoundSystem, nullptr);
  Start();
  ASSERT_NE(g_pSoundSystem, nullptr);
  EXPECT_TRUE(media::QuickIsStarted());
  EXPECT_EQ(media::GetOutputKind(), media::OutputKind::Null);
  EXPECT_NE(dynamic_cast<CQueuedAudioPort*>(&GetAudioPort()), nullptr);
  const std::string log = Log();
  const std::size_t card = log.find("Initializing sound card.");
  ASSERT_NE(card, std::string::npos);
  EXPECT_LT(card, log.find("initailizing bink"));
  SendMessageA(GetMainWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(g_pSoundSystem, nullptr);
  EXPECT_FALSE(media::QuickIsStarted());
  EXPECT_EQ(dynamic_cast<CQueuedAudioPort*>(&GetAudioPort()), nullptr);
  EXPECT_NE(Log().find("Shutting down sound system."), std::string::npos);
}

// The "Sound" settings: volumes of 0..10000 (the event music's falls back to
// the music's), and switches that turn a channel off at 0.
struct SoundSettingsCase {
  const char* prefs;
  float music, eventMusic, sfx;
  bool musicOff, eventMusicOff, sfxOff;
};

class ShellSoundSettingsTest : public ShellSoundTest,
                               public ::testing::WithParamInterface<SoundSettingsCase> {};

TEST_P(ShellSoundSettingsTest, VolumesAndSwitchesComeFromTheSettings) {
  const SoundSettingsCase& c = GetParam();
  WritePreferences(c.prefs);
  Start();
  ASSERT_NE(g_pSoundSystem, nullptr);
  EXPECT_FLOAT_EQ(g_pSoundSystem->GetMusicVolume(), c.music);
  EXPECT_FLOAT_EQ(g_pSoundSystem->GetEventMusicVolume(), c.eventMusic);
  EXPECT_FLOAT_EQ(g_pSoundSystem->GetSfxVolume(), c.sfx);
  EXPECT_EQ(g_pSoundSystem->m_bMusicOff, c.musicOff);
  EXPECT_EQ(g_pSoundSystem->m_bEventMusicOff, c.eventMusicOff);
  EXPECT_EQ(g_pSoundSystem->m_bSfxOff, c.sfxOff);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShellSoundSettingsTest,
    ::testing::Values(
        SoundSettingsCase{"[Video]\nGfxThrottleFrameRate=0\n", 1.0f, 1.0f, 1.0f, false, false, false},
        SoundSettingsCase{"[Sound]\nMusicVolume=5000\nSFXVolume=2500\n", 0.5f, 0.5f, 0.25f, false, false,
                          false},
        SoundSettingsCase{"[Sound]\nMusicVolume=5000\nEventMusicVolume=7000\nMusic=0\nSfx=0\n", 0.5f, 0.7f,
                          1.0f, true, false, true},
        SoundSettingsCase{"[Sound]\nEventMusic=0\nMusicVolume=0\n", 0.0f, 0.0f, 1.0f, false, true, false}));

// A cue the game asks the port for plays from the install folder's sounds,
// and the null output plays it on the frame's clock: a 100 ms effect still
// sounds after 60 ms and has ended after 120. The port's music pause halts
// the music at once.
TEST_F(ShellSoundTest, AGameSoundPlaysThroughThePortForItsLengthOnTheFrameClock) {
  const std::string install = folders_.Install();
  ASSERT_TRUE(mediatest::WriteSound(install + "/Sfx/Test_Beep.wav", mediatest::kWav16, 44100, 1, 4410, 0.5f));
  ASSERT_TRUE(mediatest::WriteSound(install + "/Music/Theme.wav", mediatest::kWav16, 22050, 1, 22050, 0.4f));
  // No intro: a movie suspends the music until it ends.
  WritePreferences("[Initialization]\nSkipIntro=1\n");
  Start();
  ASSERT_NE(g_pSoundSystem, nullptr);
  ASSERT_TRUE(g_pSoundSystem->HasSound("TEST_BEEP"));
  GetAudioPort().Play("Test_Beep");
  EXPECT_TRUE(g_pSoundSystem->IsSfxPlaying());
  Frame(60);
  EXPECT_TRUE(g_pSoundSystem->IsSfxPlaying());
  Frame(60);
  EXPECT_FALSE(g_pSoundSystem->IsSfxPlaying());

  // Music: the install folder's "Music" holds "*.mp3"; this one is
  // registered by hand as a track.
  g_pSoundSystem->GetSoundRegistry().AddFile("THEME", install + "/Music/Theme.wav", SoundSystem::kTypeMusic,
                                             1);
  GetAudioPort().Play("Theme");
  EXPECT_TRUE(GetAudioPort().IsMusicPlaying());
  Frame(20);
  GetAudioPort().Pause(8);
  EXPECT_FALSE(GetAudioPort().IsMusicPlaying());
  EXPECT_FALSE(g_pSoundSystem->IsMusicPlaying());
}

// The movie window plays its movie's sound on the sound system's output: the
// shipped intro's tone is heard with sound on and nothing with it off.
TEST_F(ShellSoundTest, AMoviesSoundIsHeardThroughTheSoundSystem) {
  Start();
  ASSERT_NE(g_pMediaRegistry, nullptr);
  ASSERT_GT(RegisterMediaFiles((std::string(QV_GAMEDATA_DIR) + "/Movies/*.webm").c_str(), kFileTypeBink), 0);
  double movieMs = 0.0;
  media::SetMovieClock([&movieMs] { return movieMs; });
  for (int soundOn : {1, 0}) {
    SCOPED_TRACE(soundOn);
    BinkWin* window = CreateBinkWin(g_pRootWindow, 77);
    window->SetSize(640, 480);
    window->UpdateLayout();
    ASSERT_EQ(window->OpenMovie("QV2UM_intro", 30, 0, soundOn), 0);
    for (int i = 0; i < 20; ++i) {
      movieMs += 34.0;
      window->Render(g_pD3DDevice, nullptr);
    }
    // The tone swells in over half a second: its 0.2 s to 0.3 s.
    std::vector<std::int16_t> heard(8820 * 2);
    ASSERT_EQ(media::RenderNullOutput(heard.data(), 8820), 8820u);
    ASSERT_EQ(media::RenderNullOutput(heard.data(), 4410), 4410u);
    heard.resize(4410 * 2);
    int loudest = 0;
    for (std::int16_t s : heard) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    if (soundOn != 0)
      EXPECT_GT(loudest, 1000);
    else
      EXPECT_EQ(loudest, 0);
    delete window;
  }
}

// The bundled music folder holds the title screen's theme, which the
// sound system finds by its cue name and plays as music that is heard.
TEST_F(ShellSoundTest, TheTitleThemeOfTheBundledMusicIsFoundAndHeard) {
  WritePreferences("[Initialization]\nSkipIntro=1\n");
  Start();
  ASSERT_NE(g_pSoundSystem, nullptr);
  g_pSoundSystem->RegisterSoundFolders(QV_GAMEDATA_DIR);
  ASSERT_TRUE(g_pSoundSystem->Play("UM_MainTheme"));
  EXPECT_TRUE(g_pSoundSystem->IsMusicPlaying());
  // Its first second, past any fade in.
  std::vector<std::int16_t> heard(44100 * 2);
  ASSERT_EQ(media::RenderNullOutput(heard.data(), 44100), 44100u);
  int loudest = 0;
  for (std::int16_t s : heard) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
  EXPECT_GT(loudest, 1000);
  g_pSoundSystem->Stop(SoundSystem::kTypeAllMusic);
}

// The active mod's movies and pictures go into the media registry and its
// sounds into the sound system's, over the game's own; a file that leads out
// of the mod folder (a link) is left out, and a movie name with ".." finds
// no file outside (names are looked up, never opened as paths).
TEST_F(ShellSoundTest, AModsMoviesPicturesAndSoundsJoinButNothingLeadsOutOfIt) {
  namespace fs = std::filesystem;
  const std::string mod = folders_.User() + "/Mods/Test";
  const std::string outside = folders_.Root() + "/outside";
  WritePreferences("[Initialization]\nSkipIntro=1\n[GameOptions]\nEnableMods=1\nModsDir=" + mod + "\n");
  fs::create_directories(folders_.Install() + "/Movies");
  std::ofstream(folders_.Install() + "/Movies/QV2UM_intro.webm") << "game's";
  for (const char* file : {"Movies/QV2UM_intro.webm", "Movies/techs/Warp.bik", "Gfx/Race/Face.png"}) {
    fs::create_directories(fs::path(mod + "/" + file).parent_path());
    std::ofstream(mod + "/" + file) << "mod's";
  }
  ASSERT_TRUE(mediatest::WriteSound(mod + "/sfx/Mod_Beep.wav", mediatest::kWav16, 44100, 1, 441, 0.5f));
  fs::create_directories(outside);
  std::ofstream(outside + "/Secret.webm") << "not the mod's";
  std::ofstream(outside + "/Secret.png") << "not the mod's";
  std::ofstream(outside + "/Secret.wav") << "not the mod's";
  fs::create_symlink(outside + "/Secret.webm", mod + "/Movies/Secret.webm");
  fs::create_symlink(outside + "/Secret.wav", mod + "/sfx/Leak.wav");
  Start();
  ASSERT_NE(g_pMediaRegistry, nullptr);
  ASSERT_NE(g_pSoundSystem, nullptr);
  const char* intro = g_pMediaRegistry->FindFile("QV2UM_intro", kFileTypeBink);
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(std::string(intro).rfind(mod, 0), 0u) << intro;
  EXPECT_NE(g_pMediaRegistry->FindFile("Warp", kFileTypeBink), nullptr);
  EXPECT_NE(g_pMediaRegistry->FindFile("Face", kFileTypePng), nullptr);
  EXPECT_EQ(g_pMediaRegistry->FindFile("Secret", kFileTypeBink), nullptr);
  EXPECT_TRUE(g_pSoundSystem->HasSound("Mod_Beep"));
  EXPECT_FALSE(g_pSoundSystem->HasSound("Leak"));
  EXPECT_NE(Log().find("leads outside the mod folder"), std::string::npos);
  BinkWin* window = CreateBinkWin(g_pRootWindow, 78);
  for (const char* name : {"../../outside/Secret", "..\\..\\outside\\Secret", "Secret"})
    EXPECT_EQ(window->OpenMovie((mod + "/Movies/" + name).c_str(), 30, 0, 0), 1) << name;
  EXPECT_FALSE(window->IsShowingPicture());
  delete window;
}

// The rest of the mod's start-up: its string tables over the game's texts
// and its "Gfx" over the game's graphics in the resource manager (which the
// texture painter asks first); a file of either that leads out of the mod
// folder is left out, and with mods off the mod folder is not read.
TEST_F(ShellSoundTest, AModsTextsAndGraphicsJoinButNothingLeadsOutOfIt) {
  namespace fs = std::filesystem;
  const std::string mod = folders_.User() + "/Mods/Test";
  const std::string outside = folders_.Root() + "/outside";
  fs::create_directories(folders_.Install() + "/Data/English");
  fs::create_directories(folders_.Install() + "/gfx");
  std::ofstream(folders_.Install() + "/Data/English/Game.str") << "[TABLEALIAS ModTest]\n[Hello] Game's\n";
  std::ofstream(folders_.Install() + "/gfx/Hull.png") << "game's";
  fs::create_directories(mod + "/Data");
  fs::create_directories(mod + "/Gfx/Ships");
  std::ofstream(mod + "/Data/Mod.str") << "[TABLEALIAS ModTest]\n[Hello] Mod's\n";
  std::ofstream(mod + "/Gfx/Hull.png") << "mod's";
  std::ofstream(mod + "/Gfx/Ships/Wing.png") << "mod's";
  fs::create_directories(outside);
  std::ofstream(outside + "/Secret.str") << "[TABLEALIAS ModTest]\n[Secret] leaked\n";
  std::ofstream(outside + "/Secret.png") << "not the mod's";
  fs::create_symlink(outside + "/Secret.str", mod + "/Data/Leak.str");
  fs::create_symlink(outside + "/Secret.png", mod + "/Gfx/Leak.png");
  fs::create_symlink(mod + "/Gfx/Hull.png", mod + "/Gfx/Ships/Same.png");  // a link that stays inside

  // Mods off first: the texts stay loaded from one start to the next.
  for (const bool modsOn : {false, true}) {
    SCOPED_TRACE(modsOn ? "mods on" : "mods off");
    if (modsOn) {
      TearDown();
      SetUp();
    }
    WritePreferences("[Initialization]\nSkipIntro=1\n[GameOptions]\nEnableMods=" + std::string(modsOn ? "1" : "0") +
                     "\nModsDir=" + mod + "\n");
    Start();
    ASSERT_NE(g_pStringTable, nullptr);
    EXPECT_STREQ(g_pStringTable->GetString("ModTest", "Hello"), modsOn ? "Mod's" : "Game's");
    EXPECT_EQ(g_pStringTable->GetString("ModTest", "Secret", 1, 0), nullptr);
    const char* hull = ResourceManagerFindFile("Gfx\\Hull.png");
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(std::string(hull).rfind(modsOn ? mod : folders_.Install(), 0), 0u) << hull;
    EXPECT_EQ(ResourceManagerFileExists("Gfx\\Ships\\Wing.png"), modsOn ? 1 : 0);
    EXPECT_EQ(ResourceManagerFileExists("Gfx\\Ships\\Same.png"), modsOn ? 1 : 0);
    EXPECT_EQ(ResourceManagerFileExists("Gfx\\Leak.png"), 0);
    EXPECT_EQ(Log().find("leads outside") != std::string::npos, modsOn);
  }
}

}  // namespace
