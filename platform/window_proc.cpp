/*
 * Answers any message with 0, ignoring the window and parameters.
 */
#include "platform/window_proc.h"

#include "platform/safeguards.h"

LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return 0; }
