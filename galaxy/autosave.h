// The autosave of the player's turn. classGalaxy::StartAutosave, run where
// the turn finds the autosave due (after the wait for the AI round, before
// the next one is started), clears the due flag and calls AutoSaveGame at
// once, or, when the shell installed its handler, marks a save pending and
// calls the handler, which saves on a later frame behind its dialog and then
// clears the mark. The AI round is not re-armed while a save is pending
// (CResetAIThreadsProcess), so the save never races the workers. The shell's save-file manager saves automatically through the same
// functions, so there is one rotation.
//
// Main thread, while no worker plans.
#pragma once

#include <string>

class classGalaxy;

// Nothing (0) when the "GameOptions"/"AutoSave" preference is off. Else
// AutoSaveInCampaign for the running campaign, or AutoSaveInFolder in the
// user data folder. 1 when saved; 0 leaves both older autosaves as they were.
int AutoSaveGame(classGalaxy& galaxy);

// The rotation, whatever the preference says: the game is saved as the
// autosave in folder (SaveGameReplacing, galaxy/save_slots.h), the last
// autosave becoming the previous one.
int AutoSaveInFolder(classGalaxy& galaxy, const std::string& folder);
// The same in the campaign's folder of the user data folder (its name made
// plain; 0 for an empty name).
int AutoSaveInCampaign(classGalaxy& galaxy, const std::string& campaign);

// The two names: the string table's "SaveGame" texts "AutoSave" and
// "PreviousAutoSave" made plain file names (the entries' own names without a
// table).
std::string AutoSaveName();
std::string PreviousAutoSaveName();

// The shell's autosave: null (the default, kept by the headless runner)
// saves at once.
using AutosaveHandler = void (*)();
void SetAutosaveHandler(AutosaveHandler handler);
// The pending-save gate (any thread reads it).
void SetSavePending(bool pending);
bool IsSavePending();
