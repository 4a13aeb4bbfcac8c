/*
 * Answers small questions about sizes, colour masks and mode names by calculation or table.
 * AnalyzeColorMasks alone leaves state behind: the two counts that the getters below return.
 */
#include "core/display_helpers.h"

#include <atomic>
#include <cmath>

#include "core/debug_log.h"
#include "platform/safeguards.h"

namespace {
std::atomic<int> g_redBits{5};
std::atomic<int> g_greenBits{5};

constexpr DWORD kFormatR5G6B5 = 23;
constexpr DWORD kFormatX1R5G5B5 = 24;
constexpr DWORD kFormatA1R5G5B5 = 25;

// 0x07E0 starts at bit 5 and has bit 10 set, so it gives 6; 0xF800 starts at bit 11 and bit 16 is
// clear, so it gives 5. An 8-bit mask such as 0xFF0000 also gives 6. The limit of 32 keeps the
// shift defined for masks high in the word.
int ChannelBits(DWORD mask) {
  if (mask == 0) return 5;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  return shift + 5 < 32 && ((mask >> (shift + 5)) & 1u) ? 6 : 5;
}
}  // namespace

UINT NextPowerOfTwo(UINT n) {
  // Inputs 0 and 1 give 2, and 100 gives 128. The loop stops at 0x80000000, because one more shift
  // would make p 0 and the loop would not end.
  UINT p = 2;
  while (p < n && p < 0x80000000u) p <<= 1;
  return p;
}

// Truncation is towards zero: with 2 digits, 1.239 and 1.231 both become 123 and differ by 0. Each
// scaled value must fit an int.
int ScaledDifference(float a, float b, int digits) {
  const double scale = std::pow(10.0, digits);
  return static_cast<int>(std::trunc(a * scale)) - static_cast<int>(std::trunc(b * scale));
}

void FormatColorMasks(DWORD format, DWORD* red, DWORD* green, DWORD* blue) {
  if (format == kFormatR5G6B5) {
    *red = 0xF800;
    *green = 0x07E0;
    *blue = 0x001F;
  } else if (format == kFormatX1R5G5B5 || format == kFormatA1R5G5B5) {
    *red = 0x7C00;
    *green = 0x03E0;
    *blue = 0x001F;
  } else {
    *red = 0xFF0000;
    *green = 0xFF00;
    *blue = 0xFF;
  }
}

void AnalyzeColorMasks(DWORD red, DWORD green, DWORD blue) {
  const int r = ChannelBits(red), g = ChannelBits(green), b = ChannelBits(blue);
  g_redBits = r;
  g_greenBits = g;
  DebugMessage("RGB in format %d:%d:%d, Masks reported as %x:%x:%x", r, g, b, red, green, blue);
}

int GetAnalyzedRedBits() { return g_redBits; }
int GetAnalyzedGreenBits() { return g_greenBits; }

const char* MultisampleTypeName(int type) {
  static const char* const kNames[] = {
      "D3DMULTISAMPLE_NONE",        "D3DMULTISAMPLE_NONMASKABLE", "D3DMULTISAMPLE_2_SAMPLES",
      "D3DMULTISAMPLE_3_SAMPLES",   "D3DMULTISAMPLE_4_SAMPLES",   "D3DMULTISAMPLE_5_SAMPLES",
      "D3DMULTISAMPLE_6_SAMPLES",   "D3DMULTISAMPLE_7_SAMPLES",   "D3DMULTISAMPLE_8_SAMPLES",
      "D3DMULTISAMPLE_9_SAMPLES",   "D3DMULTISAMPLE_10_SAMPLES",  "D3DMULTISAMPLE_11_SAMPLES",
      "D3DMULTISAMPLE_12_SAMPLES",  "D3DMULTISAMPLE_13_SAMPLES",  "D3DMULTISAMPLE_14_SAMPLES",
      "D3DMULTISAMPLE_15_SAMPLES",  "D3DMULTISAMPLE_16_SAMPLES"};
  if (type < 0 || type > 16) return "Unknown Multisample Type";
  return kNames[type];
}

// Apart from 0 the values are single bits, so THREE is 4 and a plain 3 is unknown.
const char* PresentIntervalName(DWORD interval) {
  switch (interval) {
    case 0: return "D3DPRESENT_INTERVAL_DEFAULT";
    case 1: return "D3DPRESENT_INTERVAL_ONE";
    case 2: return "D3DPRESENT_INTERVAL_TWO";
    case 4: return "D3DPRESENT_INTERVAL_THREE";
    case 8: return "D3DPRESENT_INTERVAL_FOUR";
    case 0x80000000u: return "D3DPRESENT_INTERVAL_IMMEDIATE";
    default: return "Unknown PresentInterval";
  }
}
