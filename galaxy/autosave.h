// The autosave of the player's turn. classGalaxy::StartAutosave, run where
// the turn finds the autosave due (after the wait for the AI round, before
// the next one is started), clears the due flag and calls AutoSaveGame at
// once.
//
// Main thread, while no worker plans.
#pragma once

class classGalaxy;

// Nothing (0) when the "GameOptions"/"AutoSave" preference is off. Else the
// game is written to "AutoSave.tmp" (the string table's "SaveGame" names,
// made plain file names) in the user data folder, or in its folder of the
// running campaign; only once that file is whole does the last autosave
// become "PreviousAutoSave.sav" and the new one "AutoSave.sav". 1 when
// saved; 0 leaves both older autosaves as they were.
int AutoSaveGame(classGalaxy& galaxy);
