// Mod descriptions: the "ModDescription.xml" a mod folder may hold, giving
// the mod a name and a description, and the default one written into the
// mods folder when it has none.
//
// File layout: a "QV2Mods" element (found anywhere in the document) whose
// children are normally one "Mod" element with a "Name" attribute and a
// "Description" child element.
//
// Main thread (the data loader, the options and browse windows, the shell).
#pragma once

#include <string>

// Fills description (emptied first) and, when name is given, the name (the
// "OptionsModsWnd" text "DefaultModName" until the file names one; empty in
// the base game) from the folder's "ModDescription.xml". A missing or broken
// file leaves the description empty.
void ReadModDescription(std::string& description, const char* modFolder, std::string* name);

// Writes the default "ModDescription.xml" (the "OptionsModsWnd" texts
// "DefaultModName" and "GenericDescription") into the mods folder when it has
// none. True when a file was written.
bool WriteDefaultModDescription(const char* modsFolder);
