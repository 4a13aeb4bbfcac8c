/*
 * Pins how GUIDs are read from text, written to text and compared. One sample GUID runs through
 * the tests: the parser must produce it, the writer must spell it, and the comparison must tell it
 * from near copies. A round trip through both functions ties the accepted form to the written one.
 */
#include "platform/win_types.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// All sixteen bytes differ, so swapped or misplaced bytes cannot compare equal.
const GUID kSample{0x12345678u, 0x9abcu, 0xdef0u, {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}};

TEST(GuidFromString, ParsesTheCanonicalFormsAndRejectsTheRest) {
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {"12345678-9abc-def0-0123-456789abcdef", true},
      {"{12345678-9abc-def0-0123-456789abcdef}", true},
      {"12345678-9ABC-DEF0-0123-456789ABCDEF", true},
      {"{12345678-9AbC-dEf0-0123-456789aBcDeF}", true},
      {"", false},
      {"12345678-9abc-def0-0123-456789abcde", false},    // one digit short
      {"12345678-9abc-def0-0123-456789abcdef0", false},  // one digit long
      {"12345678-9abc-def0-0123-456789abcdeg", false},   // not a hex digit
      {"1234567x-9abc-def0-0123-456789abcdef", false},
      {"12345678-9abc-def0-0123-456789abcd f", false},
      {"12345678+9abc-def0-0123-456789abcdef", false},   // wrong separator
      {"123456789abc-def0-0123-456789abcdef-", false},   // separators moved
      {"{12345678-9abc-def0-0123-456789abcdef", false},  // one brace
      {"12345678-9abc-def0-0123-456789abcdef}", false},
      {"(12345678-9abc-def0-0123-456789abcdef)", false},
      {"{{2345678-9abc-def0-0123-456789abcdef}", false},
      {"0x345678-9abc-def0-0123-456789abcdef", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The start value differs from kSample in every field, so a parse that skips a field fails,
    // and a refused text that wrote part of its result no longer equals before.
    GUID g{0xdeadbeefu, 1, 2, {3}};
    const GUID before = g;
    EXPECT_EQ(plat::GuidFromString(c.text, &g), c.ok);
    if (c.ok)
      EXPECT_EQ(g, kSample);
    else
      EXPECT_EQ(g, before);  // untouched on failure
  }
  GUID g;
  EXPECT_FALSE(plat::GuidFromString(nullptr, &g));
}

TEST(GuidToString, WritesLowerCaseAndRoundTrips) {
  // 32 digits, 4 hyphens and the terminator.
  char text[37];
  plat::GuidToString(kSample, text);
  EXPECT_STREQ(text, "12345678-9abc-def0-0123-456789abcdef");
  plat::GuidToString(GUID_NULL, text);
  EXPECT_STREQ(text, "00000000-0000-0000-0000-000000000000");

  // High bits would show a sign extension and the zero bytes a lost padding digit: the text is
  // ffffffff-ffff-8000-8000-0000000000ff.
  const GUID high{0xffffffffu, 0xffffu, 0x8000u, {0x80, 0, 0, 0, 0, 0, 0, 0xff}};
  plat::GuidToString(high, text);
  GUID back;
  ASSERT_TRUE(plat::GuidFromString(text, &back));
  EXPECT_EQ(back, high);
}

TEST(Guid, EqualityLooksAtEveryField) {
  GUID g = kSample;
  EXPECT_EQ(g, kSample);
  g.Data4[7] ^= 1;
  EXPECT_NE(g, kSample);
  g = kSample;
  g.Data3 ^= 1;
  EXPECT_NE(g, kSample);
  EXPECT_NE(kSample, GUID_NULL);
}

}  // namespace
