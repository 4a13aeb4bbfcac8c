// The version of the saved-game format this program writes: at the head of
// every saved game and of every campaign progress record. Loaders are given
// the version a record was written with and branch on older layouts.
#pragma once

#include "platform/win_types.h"

// 47 and before: scenario records without their five scene and conversation
// texts, campaign progress records without the campaign file's path.
// 52 and before: empire records without the AI's working state, which a
// load works out again from the rest of the game.
// 53 and before: no image of the zones of control in the "Work State"
// section; a load rebuilds them.
constexpr DWORD SAVE_VERSION = 54;
constexpr DWORD SAVE_AI_STATE_SINCE = 53;
constexpr DWORD SAVE_ZONES_SINCE = 54;

inline DWORD GetSaveVersion() { return SAVE_VERSION; }
