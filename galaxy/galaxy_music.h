// GalaxyMusic: the music of the situation.
//
// Reached as classGalaxy::Music(); its state lives in the classGalaxy object.
#pragma once

#include <string>
#include <vector>

#include "galaxy/galaxy_topics.h"

class GalaxyMusic : public GalaxyPart {
 public:
  // Music (galaxy_music.cpp)
  // Chooses the track for the situation and plays it through the audio
  // port: the main theme outside a game, the campaign mission's track, or
  // one by the local empire's war situation, alignment and the year. A new
  // choice is made only when forced (force, nothing playing, or the war
  // music starting or ending) or at a new year; nothing while the sound
  // system is suspended. Draws from the rule generator.
  void PlayMusic(bool force, bool newYear);

 private:
  friend class GalaxyState;
  explicit GalaxyMusic(classGalaxy& galaxy);
  ~GalaxyMusic();
};

// Back to no war music, as at program start (tests).
void ResetWarMusicState();

// The music the galaxy chooses from (galaxy_music.cpp): every track
// PlayMusic may ask the audio port for, in a campaign or out of one, so the
// install can be checked for each.
//
// Any thread may call it; it reads only the chooser's fixed tables.
//
// Each name once (names are compared without regard to case, as the sound
// system finds them), in the order the chooser's tables list them.
std::vector<std::string> GalaxyMusicTracks();
