// Small display helpers that need no device: sizes for textures, float
// comparison at a number of decimal digits, the colour masks of the 16- and
// 32-bit back-buffer formats, and the names the device set-up logs for
// multisample types and presentation intervals.
//
// Formats are the device layer's format codes (D3DFORMAT values), passed as
// plain numbers so that core needs no device header. Any thread;
// AnalyzeColorMasks keeps its result in process-wide values for the movie
// player (main thread).
#pragma once

#include "platform/win_types.h"

// The smallest power of two that is at least n, and at least 2.
UINT NextPowerOfTwo(UINT n);
// (integer part of a x 10^digits) - (integer part of b x 10^digits).
int ScaledDifference(float a, float b, int digits);
// R5G6B5 (23): 0xF800, 0x07E0, 0x001F; X1R5G5B5 (24) and A1R5G5B5 (25):
// 0x7C00, 0x03E0, 0x001F; any other format: 0xFF0000, 0xFF00, 0xFF.
void FormatColorMasks(DWORD format, DWORD* red, DWORD* green, DWORD* blue);
// Works out each mask's shift and bit count (6 when the bit five above the
// shift is set, else 5), keeps the red and green counts for the movie
// player and logs "RGB in format r:g:b, Masks reported as ...". A mask of 0
// counts as 5 bits at shift 0.
void AnalyzeColorMasks(DWORD red, DWORD green, DWORD blue);
// The counts the last AnalyzeColorMasks kept (5 and 5 before any call).
int GetAnalyzedRedBits();
int GetAnalyzedGreenBits();
// "D3DMULTISAMPLE_NONE", "D3DMULTISAMPLE_NONMASKABLE",
// "D3DMULTISAMPLE_2_SAMPLES" .. "D3DMULTISAMPLE_16_SAMPLES", else
// "Unknown Multisample Type".
const char* MultisampleTypeName(int type);
// "D3DPRESENT_INTERVAL_DEFAULT" (0), "_ONE" (1), "_TWO" (2), "_THREE" (4),
// "_FOUR" (8), "_IMMEDIATE" (0x80000000), else "Unknown PresentInterval".
const char* PresentIntervalName(DWORD interval);
