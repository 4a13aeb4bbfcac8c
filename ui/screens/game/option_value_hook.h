// A player option switched from a game screen (the news window's and the
// yearly report's "show" boxes, the grid key). The options screen keeps
// every option's row and puts a change into effect, but it lives in a
// library above the game screens: it installs its SetOptionValue here when
// it is made, and the game screens write through WriteOptionValue. A change
// then reaches the settings file, the options screen's row and the value in
// force in one step, as if the row itself had been clicked.
//
// Without the options screen (a game screen alone in its tests, or a key
// pressed before the screen exists) the setting is written straight to the
// settings file and the caller applies what it needs itself.
//
// Threads: main thread only.
#pragma once

#include "core/ini_file.h"
#include "platform/win_types.h"

// The options screen's setter: writes the setting, updates its row and
// applies it; 0 when it has no row for the key (it has still written it).
using OptionValueSetter = int (*)(const char* section, const char* key, LONG value);

inline OptionValueSetter& InstalledOptionValueSetter() {
  static OptionValueSetter setter = nullptr;
  return setter;
}

// Installed by the options screen when it is made; null takes it out.
inline void SetOptionValueSetter(OptionValueSetter setter) { InstalledOptionValueSetter() = setter; }

// Writes a check-box option. Returns true when the options screen took it
// (the change is in force), false when only the settings file was written.
inline bool WriteOptionValue(const char* section, const char* key, LONG value) {
  if (OptionValueSetter setter = InstalledOptionValueSetter())
    if (setter(section, key, value) != 0) return true;
  if (g_pPreferences != nullptr) g_pPreferences->SetInt(section, key, static_cast<int>(value));
  return false;
}
