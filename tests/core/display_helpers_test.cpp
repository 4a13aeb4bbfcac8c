/*
 * Checks small display calculations, Direct3D name lookups and the scoped edition switch. Colour
 * handling runs in two steps: FormatColorMasks yields a format's masks, then AnalyzeColorMasks
 * keeps bit counts that the GetAnalyzed functions return, so those describe the latest analysis.
 */
#include "core/display_helpers.h"

#include <gtest/gtest.h>


#include "core/edition.h"

TEST(DisplayHelpers, PowersOfTwoAndScaledDifference) {
  struct Case {
    UINT n, expected;
  } cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 4}, {256, 256}, {257, 512}};
  // The result is the smallest power of two not below n, with 2 as the floor: 0 and 1 give 2, 257
  // gives 512.
  for (const Case& c : cases) EXPECT_EQ(NextPowerOfTwo(c.n), c.expected) << c.n;
  // At two digits these values differ by 0.8 of a step, which counts as 0: fractions are dropped,
  // not rounded.
  EXPECT_EQ(ScaledDifference(1.239f, 1.231f, 2), 0);
  EXPECT_EQ(ScaledDifference(1.25f, 1.23f, 2), 2);
  EXPECT_EQ(ScaledDifference(-0.5f, 0.5f, 1), -10);
}

TEST(DisplayHelpers, ColourMasksOfTheBackBufferFormats) {
  struct Case {
    DWORD format, red, green, blue;
    int redBits, greenBits;
  } cases[] = {{23, 0xF800, 0x07E0, 0x001F, 5, 6},
               {24, 0x7C00, 0x03E0, 0x001F, 5, 5},
               {25, 0x7C00, 0x03E0, 0x001F, 5, 5},
               {22, 0xFF0000, 0xFF00, 0xFF, 6, 6}};  // the rule tells only 5 from 6 bits;
  for (const Case& c : cases) {
    DWORD r = 0, g = 0, b = 0;
    FormatColorMasks(c.format, &r, &g, &b);
    EXPECT_EQ(r, c.red);
    EXPECT_EQ(g, c.green);
    EXPECT_EQ(b, c.blue);
    AnalyzeColorMasks(r, g, b);
    EXPECT_EQ(GetAnalyzedRedBits(), c.redBits) << c.format;
    EXPECT_EQ(GetAnalyzedGreenBits(), c.greenBits) << c.format;
  }
  AnalyzeColorMasks(0, 0, 0);  // no mask: no endless shift
  // An empty mask reports 5, the smaller of the two possible answers.
  EXPECT_EQ(GetAnalyzedRedBits(), 5);
}

TEST(DisplayHelpers, Names) {
  EXPECT_STREQ(MultisampleTypeName(0), "D3DMULTISAMPLE_NONE");
  EXPECT_STREQ(MultisampleTypeName(1), "D3DMULTISAMPLE_NONMASKABLE");
  EXPECT_STREQ(MultisampleTypeName(16), "D3DMULTISAMPLE_16_SAMPLES");
  EXPECT_STREQ(MultisampleTypeName(17), "Unknown Multisample Type");
  EXPECT_STREQ(MultisampleTypeName(-1), "Unknown Multisample Type");
  EXPECT_STREQ(PresentIntervalName(4), "D3DPRESENT_INTERVAL_THREE");
  EXPECT_STREQ(PresentIntervalName(0x80000000u), "D3DPRESENT_INTERVAL_IMMEDIATE");
  // Interval values are single bits, so THREE is 4 and the number 3 names nothing.
  EXPECT_STREQ(PresentIntervalName(3), "Unknown PresentInterval");
}

TEST(Edition, ScopeSetsAndRestores) {
  ASSERT_FALSE(IsBaseEdition());
  {
    ScopedEdition base(Edition::Base);
    EXPECT_TRUE(IsBaseEdition());
    {
      ScopedEdition expansion(Edition::Expansion);
      EXPECT_FALSE(IsBaseEdition());
    }
    // The inner scope restores the edition it found, not the default one.
    EXPECT_TRUE(IsBaseEdition());
  }
  EXPECT_EQ(GetEdition(), Edition::Expansion);
}
