#include "core/safe_format.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(FormatTableText, UsesTheTableTextWhenItsConversionsFit) {
  struct Case {
    const char* table;
    const char* want;
    bool used;
  };
  // Every row formats with expected "%lu week(s) of %s" and 3UL, "play".
  const Case cases[] = {
      {"%lu Weeks (%s)", "3 Weeks (play)", true},
      {"%d semaines", "3 semaines", true},    // fewer conversions, other integer kind
      {"%05u|%-6s|", "00003|play  |", true},  // flags and widths kept
      {"100%% after %lu", "100% after 3", true},
      {"%s weeks", "3 week(s) of play", false},   // text where a number is passed
      {"%lu %s %s", "3 week(s) of play", false},  // one argument too many
      {"%n", "3 week(s) of play", false},
      {"%*d", "3 week(s) of play", false},
      {"%1$lu", "3 week(s) of play", false},
      {"%99999d", "3 week(s) of play", false},  // huge width
      {"%.3f", "3 week(s) of play", false},
      {"trailing %", "3 week(s) of play", false},
      {nullptr, "3 week(s) of play", false},
  };
  for (const Case& c : cases) {
    std::string out;
    const bool used = FormatTableText(out, c.table, "%lu week(s) of %s", 3UL, "play");
    EXPECT_EQ(out, c.want) << (c.table ? c.table : "(null)");
    EXPECT_EQ(used, c.used) << (c.table ? c.table : "(null)");
  }
}

TEST(FormatTableText, TakesTheCallersLengthModifier) {
  // A table written for 32-bit "%lu" must still print a 64-bit argument whole,
  // and "%hhd" must not narrow it.
  std::string out;
  EXPECT_TRUE(FormatTableText(out, "%hhd|%x", "%llu|%llx", ULLONG_MAX, 0x100000000ULL));
  EXPECT_EQ(out, "-1|100000000");
  EXPECT_TRUE(FormatTableText(out, "[%c]", "[%d]", 'A'));
  EXPECT_EQ(out, "[A]");
}

TEST(FormatTableText, HostileTextsNeverReadMissingArguments) {
  // Under the sanitizers any read of an argument that was not passed shows.
  const char* hostile[] = {"%s%s%s%s%s%s%s%s", "%p", "%ls", "%.*s", "%%%s", "%-+ #0'12.5lld", "%m"};
  for (const char* text : hostile) {
    std::string out;
    FormatTableText(out, text, "%d", 7);
    EXPECT_FALSE(out.empty()) << text;
  }
  EXPECT_FALSE(IsTableFormatCompatible("%s", "%d"));
  EXPECT_TRUE(IsTableFormatCompatible("no conversions", "%d"));
}

}  // namespace
