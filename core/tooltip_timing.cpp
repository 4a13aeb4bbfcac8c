#include "core/tooltip_timing.h"

// Last: poisons the calls the game must not make.
#include "platform/safeguards.h"

float g_fToolTipDelay = 1.0f;
TickCounter g_ToolTipTickCounter(0);

void SetToolTipDelay(float seconds) {
  g_fToolTipDelay = seconds;
  g_ToolTipTickCounter.SetSecondsPerTick(seconds);
  g_ToolTipTickCounter.Restart();
}
