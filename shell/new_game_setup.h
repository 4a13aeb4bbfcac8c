// The remembered set-up of the quick start: the values the setup screens
// wrote to the preferences last time, read back into a game set-up. The
// preferences are outside input: every value that indexes a table is held
// to its range (with a log line), and a race name reaches a file path only
// when it is a plain file name.
//
// Main thread.
#pragma once

#include <string>

struct GameSetupRecord;

// Clears the custom-map choice, reads "GalaxySetup", "RaceSetup" and
// "OpponentSetup" into setup, loads the player's and the opponents' custom
// race files from the user data folder, chooses the opponents and marks the
// custom-race slot unused unless the player plays it.
void ReadRememberedGameSetup(GameSetupRecord& setup);

// Reads "<user data>/<name><extension>" as a races file when the name is a
// plain file name (no separator, no ".."; logged otherwise) and the file
// exists. true when a file was read.
bool LoadUserRacesFile(const std::string& name, const char* extension);
