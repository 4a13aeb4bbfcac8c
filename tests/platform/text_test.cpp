#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file_names.h"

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

// A file name reaches the disk in UTF-8 whichever form the path held it in,
// and comes back in the code page when the code page can hold it.
TEST(Text, FileNamesGoToDiskAsUtf8AndComeBackInTheCodePage) {
  struct Case {
    const char* label;
    const char* name;    // as the path holds it
    const char* native;  // on disk
    const char* game;    // the disk's name as the game gets it back
  };
  const Case cases[] = {
      {"ascii", "Save 1.sav", "Save 1.sav", "Save 1.sav"},
      {"typed in the code page", "\xE9t\xE9.sav", "\xC3\xA9t\xC3\xA9.sav", "\xE9t\xE9.sav"},
      {"from the system, already UTF-8", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},
      {"euro sign", "\x80 5", "\xE2\x82\xAC 5", "\x80 5"},
      {"no code page form", "\xD0\x96\xD0\xB5", "\xD0\x96\xD0\xB5", "\xD0\x96\xD0\xB5"},
      {"no form beside one", "\xC3\xA9\xD0\x96", "\xC3\xA9\xD0\x96", "\xC3\xA9\xD0\x96"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(plat::NativeFileName(c.name), c.native);
    EXPECT_EQ(plat::NativeFileName(c.native), c.native);  // never converted twice
    EXPECT_EQ(plat::GameFileName(c.native), c.game);
    EXPECT_EQ(plat::NativeFileName(c.game), c.native);  // the game's name finds the file again
  }
  // A name an earlier build wrote in code page bytes is not UTF-8: the game
  // gets it as it stands.
  EXPECT_EQ(plat::GameFileName("\xE9t\xE9.sav"), "\xE9t\xE9.sav");
  EXPECT_FALSE(plat::IsValidUtf8("\xE9t\xE9"));
  EXPECT_TRUE(plat::IsValidUtf8(""));
}

TEST(Text, FileNamesAreCutByTheirBytesOnDisk) {
  struct Case {
    const char* name;
    std::size_t limit;
    const char* cut;
  };
  const Case cases[] = {
      {"abc", 2, "ab"},           {"\xE9\xE9\xE9", 5, "\xE9\xE9"},  // two bytes each on disk
      {"a\x80\x80", 6, "a\x80"},                                    // the euro sign takes three
      {"a\u00E9b", 2, "a"},                                         // UTF-8 is never split
      {"a\u00E9b", 3, "a\u00E9"}, {"\xE9", 0, ""},
      {"short", 200, "short"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::CutFileName(c.name, c.limit), c.cut) << c.name << " " << c.limit;
    EXPECT_LE(plat::NativeFileName(plat::CutFileName(c.name, c.limit)).size(), c.limit);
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
