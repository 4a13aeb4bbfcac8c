// The player's battle display preferences (section "GameOptions" of the
// preferences file): whether the battles of the local player and of the AI
// empires are shown, the battle type and the fleet-battle switches. The
// battle start reads them to choose between the instant result, the simple
// battle and the fleet battle viewer; nothing of the game's state depends
// on them (an unattended game shows no battle at all).
//
// Process-wide, not game state: the shell reads them at start-up and when
// the options change. Threads: any thread may read them; a change is one
// atomic store per value.
#pragma once

#include "platform/win_types.h"

class IniFile;

struct BattlePreferences {
  LONG showShipBattles = 1;
  LONG showAIShipBattles = 1;
  // 0 instant, 1 and 2 simple battles, 3 the fleet battle viewer.
  LONG battleType = 2;
  LONG fullFleetBattles = 1;
  LONG fullFleetBattlesBothFleets = 1;
};

constexpr LONG BATTLE_TYPE_FLEET_VIEWER = 3;

BattlePreferences GetBattlePreferences();
void SetBattlePreferences(const BattlePreferences& preferences);
// Reads the five values, each with its default when missing.
void ReadBattlePreferences(IniFile& preferences);
