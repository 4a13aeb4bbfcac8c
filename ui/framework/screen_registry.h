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
// The registered path for a screen path's base name (any type), or the path
// itself when none is registered.
std::string ResolveScreenPath(const char* path);
