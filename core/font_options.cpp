#include "core/font_options.h"

// Last: poisons the calls the game must not make.
#include "platform/safeguards.h"

int g_bSmallForeignFonts = 0;
void SetSmallForeignFonts(int on) { g_bSmallForeignFonts = on; }
