#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(Text, EveryCp1252ByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = plat::Cp1252ToUtf8(all);
  EXPECT_EQ(plat::Utf8ToCp1252(utf8), all);
}

TEST(Text, HighBytesMapToTheirCharacters) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  };
  const Case cases[] = {
      {0x80, "\u20AC"}, {0x8A, "\u0160"},   {0x92, "\u2019"},   {0x99, "\u2122"},
      {0x9F, "\u0178"}, {0x81, "\xC2\x81"}, {0x9D, "\xC2\x9D"},  // undefined: the C1 control of that value
      {0xA0, "\u00A0"}, {0xE9, "\u00E9"},   {0xFF, "\u00FF"},   {'A', "A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::Cp1252ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int(c.byte);
    EXPECT_EQ(plat::Utf8ToCp1252(c.utf8), std::string(1, static_cast<char>(c.byte))) << int(c.byte);
  }
}

// Converted text keeps a '?' in the place of what has no form; typed text
// leaves it out, so the player never gets a character they did not type.
TEST(Text, Utf8WithoutACp1252FormBecomesQuestionMarksOrIsNotTyped) {
  struct Case {
    const char* utf8;
    const char* cp1252;
    const char* typed;
  };
  const Case cases[] = {
      {"a\u4E2Db", "a?b", "ab"},         // no form in the code page
      {"\xC2\x80", "?", ""},             // U+0080: 0x80 is the euro sign, not this control
      {"x\xFFy", "x?y", "xy"},           // invalid byte
      {"\xE2\x82", "??", ""},            // cut sequence: each byte on its own
      {"\xC0\xAF", "??", ""},            // overlong "/"
      {"\xED\xA0\x80", "???", ""},       // surrogate
      {"\xF0\x9F\x98\x80!", "?!", "!"},  // four-byte character
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80", "caf\xE9 \x80"},  // both have a form
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
    EXPECT_EQ(plat::TypedUtf8ToCp1252(c.utf8), c.typed) << c.utf8;
  }
}

TEST(Text, PrintableAcceptsCodePageLettersOnly) {
  int printable = 0;
  for (int b = 0; b < 256; ++b) printable += plat::IsPrintableCp1252(static_cast<unsigned char>(b)) ? 1 : 0;
  // 95 ASCII, 27 defined in 0x80..0x9F, 96 from 0xA0.
  EXPECT_EQ(printable, 95 + 27 + 96);
  EXPECT_FALSE(plat::IsPrintableCp1252(0x7F));
  EXPECT_FALSE(plat::IsPrintableCp1252(0x8D));
  EXPECT_FALSE(plat::IsPrintableCp1252('\n'));
  EXPECT_TRUE(plat::IsPrintableCp1252(0x80));
  EXPECT_TRUE(plat::IsPrintableCp1252(0xE4));
}

TEST(Text, CaseInsensitiveComparesFoldAsciiOnly) {
  EXPECT_EQ(plat::StrICmp("TechTree.XML", "techtree.xml"), 0);
  EXPECT_LT(plat::StrICmp("abc", "ABD"), 0);
  EXPECT_GT(plat::StrICmp("abcd", "ABC"), 0);
  // "_" lies between upper and lower case letters; folding to lower case puts it first.
  EXPECT_LT(plat::StrICmp("_", "A"), 0);
  EXPECT_NE(plat::StrICmp("\xC4", "\xE4"), 0);  // no folding above ASCII
  EXPECT_EQ(plat::StrNICmp("DATAfile", "dataFOLDER", 4), 0);
  EXPECT_NE(plat::StrNICmp("DATAfile", "dataFOLDER", 6), 0);
  EXPECT_EQ(plat::StrNICmp("ab", "AB", 10), 0);
  EXPECT_TRUE(plat::EqualsNoCase("Data", "dATA"));
  EXPECT_FALSE(plat::EqualsNoCase("Data", "Data2"));
}

TEST(Text, LessNoCaseIsATotalOrderWithByteTieBreak) {
  std::vector<std::string> names = {"b", "B", "a_", "A", "ab", "a", "Ab"};
  std::sort(names.begin(), names.end(),
            [](const std::string& x, const std::string& y) { return plat::LessNoCase(x, y); });
  EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "a_", "Ab", "ab", "B", "b"}));
  EXPECT_FALSE(plat::LessNoCase("same", "same"));
}

}  // namespace
