// The version of the saved-game format this program writes: at the head of
// every saved game and of every campaign progress record. Loaders are given
// the version a record was written with and branch on older layouts.
#pragma once

#include "platform/win_types.h"

// 47 and before: scenario records without their five scene and conversation
// texts, campaign progress records without the campaign file's path.
constexpr DWORD SAVE_VERSION = 52;

inline DWORD GetSaveVersion() { return SAVE_VERSION; }
