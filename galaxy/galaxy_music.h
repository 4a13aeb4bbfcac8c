// The music the galaxy chooses from (galaxy_music.cpp): every track
// classGalaxy::PlayMusic may ask the audio port for, in a campaign or out
// of one, so the install can be checked for each.
//
// Any thread may call it; it reads only the chooser's fixed tables.
#pragma once

#include <string>
#include <vector>

// Each name once (names are compared without regard to case, as the sound
// system finds them), in the order the chooser's tables list them.
std::vector<std::string> GalaxyMusicTracks();
