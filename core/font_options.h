// The font manager's small-foreign-fonts switch, set from the settings at
// start. Main thread only.
#pragma once

// When on, the font manager creates every font as "Verdana" of at most 12
// points.
extern int g_bSmallForeignFonts;
void SetSmallForeignFonts(int on);
