// The remembered set-up of the quick start: the values the setup screens
// wrote to the preferences last time, read back into a game set-up. The
// preferences are outside input: every value that indexes a table is held
// to its range (with a log line), and a race name reaches a file path only
// when it is a plain file name.
//
// Main thread.
#pragma once

struct GameSetupRecord;

// Clears the custom-map choice, reads "GalaxySetup", "RaceSetup" and
// "OpponentSetup" into setup, loads the player's and the opponents' custom
// race files from the user data folder, chooses the opponents and marks the
// custom-race slot unused unless the player plays it.
void ReadRememberedGameSetup(GameSetupRecord& setup);
