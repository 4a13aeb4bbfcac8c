// The game's sound system as the shell makes it: created at start-up
// (GameInitialize), given the player's volumes and channel switches and the
// sound folders, updated once per tick while the program is active, shut
// down at exit.
//
// Output: the sound card through SDL's audio. On the headless window (the
// -HEADLESS runs and the tests) and when no sound device can be opened, the
// null output instead: nothing is heard, and the frame mixes its elapsed
// time of sound and drops it, so effects end, music moves on and a movie's
// sound drains as they would on a card, on the frame's clock and without a
// thread of the output's own.
//
// Main thread.
#pragma once

#include <string>

// Logs "Initializing sound card.", makes g_pSoundSystem with the
// redistribution folder "Miles" and starts it on the output above.
void CreateShellSoundSystem();
// The "Sound" preferences: the three volumes (0..10000, event music
// falling back to the music volume) and the three channel switches; then
// the sound folders of the install folder, the working directory, the user
// data folder and, when modFolder is not empty, the mod folder (its files
// only where they lie inside it).
void ApplySoundPreferences(const std::string& modFolder);
// Each frame: the null output plays the frame's seconds; on a frame that
// consumed a tick, the sound system's per-tick work while the program is
// active.
void AdvanceShellSound(float seconds, bool tick, bool active);
// Shuts the sound system down and deletes it; movies lose their sound.
void DestroyShellSoundSystem();
