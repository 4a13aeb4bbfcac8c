// The text-only data files read outside the definition load: the in-game
// and pre-game flavour texts and the diplomatic conversations (topic files
// of the phrase database's standard topics), the loading screen's hints
// and the tutorials (handed to the shell screens' readers through the UI
// port).
//
// The hints and tutorials are read once per run; the three topic loaders
// read their file once into each galaxy (with no galaxy in use, nothing),
// and again when forced. A flavour text comes from the active mod's "Data"
// folder when mods are enabled, the game is not online-ranked and the mod
// has the file, else from the language folder; the conversations likewise,
// but by the galaxy's mod-active flag. A mod's file replaces the language
// file; never both. A missing or broken file gives nothing (a broken one is
// logged). Main thread; the loaded flags take no lock.
#pragma once

void LoadFlavorTexts(bool force);
void LoadPreGameFlavorTexts(bool force);
void LoadConversations(bool force);
// The install's hints, then the working directory's (one file here: both
// name the install's language folder, and it is read once).
void LoadHints();
// Every "Tutorials/*.xml" of the language folder.
void LoadTutorials();

// Forgets what was read, as at program start (tests).
void ResetTextLoaderFlags();
