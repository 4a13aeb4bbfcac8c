// The screens registry: the screen-definition packages found on disk, by
// upper-case base name, so a mod's package replaces the install's of the
// same name wherever a screen names its definition.
//
// Start-up registers the install's "Screens" folder, then the active mod's;
// the later registration wins. Threads: the thread that builds windows.
#pragma once

#include <string>

#include "core/file_registry.h"
#include "platform/win_types.h"

extern FileRegistry g_ScreenRegistry;

// Registers every "*.dxpack" of the folder, replacing entries of the same
// name; answers how many.
int RegisterScreenDirectory(const char* folder, DWORD type);
// The path a screen's definition is read from. The expansion looks the base
// name up in the registry (any type); the base game reads
// "<mod folder>\<path>" when a mod folder is set and that file exists, else
// the path itself when it exists, else what the registry holds of the name
// (the install's screens, when the program was started elsewhere).
// Otherwise the path itself.
std::string ResolveScreenPath(const char* path);
// The active mod's folder for the base game's look-up; null or "" switches
// it off (start-up sets it when mods are enabled).
void SetScreenModFolder(const char* folder);
