// The interface colour of the local player's empire (ARGB), which every
// screen tints itself with when first shown. The galaxy writes it when a
// game is made or loaded; before that it holds the default.
//
// Main thread.
#pragma once

#include "platform/win_types.h"

constexpr DWORD DEFAULT_INTERFACE_COLOR = 0xFFFF0000;
extern DWORD g_ulInterfaceColor;

// The colour screens tint themselves with.
inline DWORD GetInterfaceColor() { return g_ulInterfaceColor; }
