// The tooltip window's timing. Main thread only.
#pragma once

#include "core/tick_counter.h"

// The tooltip window's delay in seconds (1.0 until set), read when a tooltip
// window is created, and the process-wide counter (counting mode) it runs on.
extern float g_fToolTipDelay;
extern TickCounter g_ToolTipTickCounter;
void SetToolTipDelay(float seconds);
