// The mouse callback the window system's hot spots report to. It is stored
// for the windows to read; nothing reads it yet. Main thread only.
#pragma once

#include "platform/win_types.h"

using HotSpotMouseCallback = void (*)(DWORD);
extern HotSpotMouseCallback g_pHotSpotMouseCallback;
void HotSpotSetMouseSet(HotSpotMouseCallback callback);
