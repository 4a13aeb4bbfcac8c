// Data check of the sounds and music the game plays by name: each name the
// code plays by a fixed name, and each race's "RaceMusic" (the cue its
// leader's messages play), is a file the sound system registers:
// "Sfx/<name>.wav", "Music/<name>.mp3" or "Event Music/<name>.mp3" of the
// install folder, any letter case; the tracks the galaxy's music chooser
// names (GalaxyMusicTracks) and the title theme are music, in "Music",
// where they loop. Each file found must hold what its extension says (a
// PCM WAV file, an MP3 stream), checked by its header.
//
// The battle's sounds, which the weapons' data names, are the weapon
// effects check's.
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "apps/datacheck/sound_files.h"
#include "data/race_config.h"
#include "galaxy/galaxy_music.h"
#include "platform/format.h"
#include "platform/safeguards.h"

namespace {

struct NamedSound {
  const char* name;
  const char* who;  // who plays it, for the message
};

// Played by a fixed name: the windows' and the map's cues, the alignment
// clicks of classGalaxy::PlayClickSound (1 to 4 as the screens ask), the
// messages' cues, the battle viewer's opening cues and the event music.
const NamedSound kNamedSounds[] = {
    {"Good_Click1", "the empire screens' clicks"},
    {"Good_Click2", "the empire screens' clicks"},
    {"Good_Click3", "the empire screens' clicks"},
    {"Good_Click4", "the empire screens' clicks"},
    {"Neutral_Click1", "the empire screens' clicks"},
    {"Neutral_Click2", "the empire screens' clicks"},
    {"Neutral_Click3", "the empire screens' clicks"},
    {"Neutral_Click4", "the empire screens' clicks"},
    {"Evil_Click1", "the empire screens' clicks"},
    {"Evil_Click2", "the empire screens' clicks"},
    {"Evil_Click3", "the empire screens' clicks"},
    {"Evil_Click4", "the empire screens' clicks"},
    {"Click1", "the map's info icons"},
    {"QV2_MainMenuClick1", "the shell screens' buttons"},
    {"QV2_MainGameUI1", "the race and opponent screens"},
    {"QV2_ClickPlayerStar", "the galaxy map"},
    {"EmptyStar_Clicked", "the galaxy map"},
    {"QV2_ClickPlayerShip", "the galaxy map"},
    {"QV2_ClickAlienShip", "the galaxy map"},
    {"QV2_AddToShip", "the ship designer"},
    {"QV2_RemFromShip", "the ship designer and the planet map"},
    {"QV2_SelPlanetTile1", "the planet map"},
    {"QV2_SelListBok1", "the planet map"},
    {"PlanetScreen_ClassA", "the planet details"},
    {"PlanetScreen_ClassE", "the planet details"},
    {"Purchase", "the purchase window"},
    {"QV2_WonVote", "the assembly's vote"},
    {"QV2_LostVote", "the assembly's vote"},
    {"RovereZavozuz", "the assembly's vote"},
    {"SenateVote", "the election window"},
    {"DISC", "the news"},
    {"Race09", "the trade window (a partner without a cue)"},
    {"Race00", "the races without a RaceMusic"},
    {"mw", "the messages"},
    {"war", "the messages"},
    {"spy", "the messages"},
    {"invasion", "the messages"},
    {"battle00", "the battle viewer"},
    {"battle01", "the battle viewer"},
    {"battle02", "the battle viewer"},
    {"battle_mini_attack", "the options screen's volume sample"},
};

// Music that must loop: the title theme and the credits.
const NamedSound kNamedMusic[] = {
    {"UM_MainTheme", "the title screen"},
    {"space04", "the credits"},
};

class SoundCheck {
 public:
  explicit SoundCheck(const std::string& install) : m_install(install) {}

  void Need(const std::string& name, const std::string& who, bool music) {
    const std::string shown = datacheck::FindSoundFile(m_install, name, music);
    if (shown.empty()) {
      m_result.errors.push_back(name +
                                (music ? ": no file in Music" : ": no file in Sfx, Music or Event Music") +
                                " (" + who + ")");
      return;
    }
    const std::string problem = datacheck::SoundFileProblem(m_install, shown);
    if (!problem.empty()) {
      m_result.errors.push_back(shown + ": " + problem + " (" + who + ")");
      return;
    }
    ++m_found;
  }

  datacheck::CheckResult Finish() {
    m_result.counts.push_back({"sounds and music named", m_found});
    return std::move(m_result);
  }

 private:
  std::string m_install;
  datacheck::CheckResult m_result;
  int m_found = 0;
};

datacheck::CheckResult CheckSounds(const datacheck::CheckContext& context) {
  SoundCheck check(context.installFolder);
  for (const NamedSound& sound : kNamedSounds) check.Need(sound.name, sound.who, false);
  for (const NamedSound& sound : kNamedMusic) check.Need(sound.name, sound.who, true);
  for (const std::string& track : GalaxyMusicTracks()) check.Need(track, "the galaxy's music", true);
  // The playable races, then the minor ones; the creation of an empire
  // gives one without a "RaceMusic" the cue "Race00".
  auto needRaceCue = [&check](const RaceConfig& race) {
    check.Need(race.GetString("RaceMusic", "Race00"),
               plat::Format("Data/RaceConfig.xml: race '%s' RaceMusic", race.GetString("Name", "")), false);
  };
  for (int i = 0; const RaceConfig* race = GetRaceConfig(i); ++i) needRaceCue(*race);
  for (int i = 0; i < GetMinorRaceConfigCount(); ++i) {
    if (const RaceConfig* race = GetMinorRaceConfig(i)) needRaceCue(*race);
  }
  return check.Finish();
}

datacheck::DataCheckRegistrar s_registerSounds("sounds", &CheckSounds);

}  // namespace
