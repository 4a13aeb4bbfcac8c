// The values in force of the options screen's settings: what the running
// program reads for each "Prefs.ini" option the player can change while it
// runs. The options screen fills it when it builds its table and on every
// change (ui/screens/shell/options_apply.cpp); readers take the value from
// here instead of reading the settings file again.
//
// Values are already held to their option's range; scaled values are kept
// in the unit their readers use. Start-up values that the shell's
// preference record (g_ShellSettings) holds are updated there as well.
//
// Main thread only.
#pragma once

#include "platform/win_types.h"

struct OptionsInForce {
  // Every option's integer by its option id (1 to 93), 0 for ids without
  // an option.
  static constexpr int kIdCount = 94;
  LONG value[kIdCount] = {};

  float brightness = 50.0f * 0.8f + 10.0f;  // B x 0.8 + 10
  float contrast = 50.0f;
  float ambientLight = 25.0f;
  float specularIntensity = 100.0f;
  // Volumes as fractions 0 to 1 (Prefs value x 0.0001).
  float musicVolume = 1.0f;
  float eventMusicVolume = 1.0f;
  float sfxVolume = 1.0f;
  // The zoom above which the map shows its tactical view, (100 - v) x 0.01.
  float tacticalZoomThreshold = 0.75f;
  // Camera distance beyond which models lose detail, v x 248 + 200.
  float levelOfDetailDistance = 4.0f * 248.0f + 200.0f;
  // Display switches: on only when the Prefs value is exactly 1.
  bool drawGrid = false;
  bool snapBack = false;
  bool showTradeRouteLines = true;
  bool showAutoPilotLines = true;
  bool showAsteroidFieldBonusLines = true;
  bool showShipsInOrbit = true;
  bool showPlanetLaunchDir = true;
  // GameOptions/WatchEnemyShips has no row; the options screen switches it
  // off when it builds its table.
  bool watchEnemyShips = false;
};

extern OptionsInForce g_OptionsInForce;
