#include "core/text_template.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::string ExpandText(CCoreTextExpander& expander, std::string text, DWORD context = 0, bool ok = true) {
  EXPECT_EQ(expander.Expand(text, context), ok) << text;
  return text;
}

}  // namespace

TEST(TextExpander, VariablesAndCapitals) {
  CCoreTextExpander expander;
  expander.AddValue("SHIPNAME", "Hawk");
  expander.AddValue("NAME", "big red  world");
  expander.AddValue("PLANETNAME", "%^NAME% of %SHIPNAME%");
  EXPECT_EQ(ExpandText(expander, "Ship %SHIPNAME% lost"), "Ship Hawk lost");
  // After two blanks the next letter stays as it is.
  EXPECT_EQ(ExpandText(expander, "%^NAME%"), "Big Red  world");
  EXPECT_EQ(ExpandText(expander, "a%X%b"), "ab");  // unknown: replaced by nothing
  EXPECT_EQ(ExpandText(expander, "a%%b"), "ab");   // empty name
  EXPECT_EQ(ExpandText(expander, "%PLANETNAME%!"), "Big Red  world of Hawk!");
  EXPECT_EQ(ExpandText(expander, "no placeholders"), "no placeholders");
}

TEST(TextExpander, MalformedTextsFailKeepingEarlierReplacements) {
  CCoreTextExpander expander;
  expander.AddValue("N", "Vega");
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"%N% at 100%", "Vega at 100%"},  // lone opener at the end
      {"%N% %^", "Vega %^"},            // capitalise sign at the end
      {"%N% %OPEN", "Vega %OPEN"},      // no closer
      {"%N% [a]", "Vega [a]"},          // binding with context 0
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandText(expander, c.text, 0, false), c.result);
  const DWORD context = expander.NewContext();
  EXPECT_EQ(ExpandText(expander, "[a", context, false), "[a");              // no binding closer
  EXPECT_EQ(ExpandText(expander, "x [zz] y", context, false), "x [zz] y");  // not bound
}

TEST(TextExpander, ValueNamingItselfStopsAtTheDepthLimit) {
  CCoreTextExpander expander;
  expander.AddValue("SHIPNAME", "%SHIPNAME%");
  EXPECT_EQ(ExpandText(expander, "Ship %SHIPNAME% lost"), "Ship %SHIPNAME% lost");

  // Two values naming each other, and one that doubles at every level.
  CCoreTextExpander loop;
  loop.AddValue("A", "a%B%");
  loop.AddValue("B", "b%A%");
  loop.AddValue("D", "%D%%D%");
  EXPECT_EQ(ExpandText(loop, "%A%"), "abab%A%");
  const std::string doubled = ExpandText(loop, "%D%");
  EXPECT_EQ(doubled.size(), 3u * (1u << CCoreTextExpander::MAX_EXPAND_DEPTH));
}

TEST(TextExpander, BindingsRepeatTheChosenValue) {
  CCoreTextExpander expander;
  expander.SetSeed(7);
  for (const char* v : {"Alpha", "Beta", "Gamma", "Delta"}) expander.AddValue("X", v);
  const DWORD context = expander.NewContext();
  EXPECT_EQ(context, 1u);
  EXPECT_EQ(expander.NewContext(), 2u);
  const std::string text = ExpandText(expander, "[a]=%X% and [a], [a]", context);
  const std::string first = text.substr(0, text.find(' '));
  EXPECT_EQ(text, first + " and " + first + ", " + first);
  // An assignment without a variable after it stays in the text.
  EXPECT_EQ(ExpandText(expander, "[b]= %X%", context).substr(0, 5), "[b]= ");
  EXPECT_EQ(expander.ReleaseContext(context), 1);
  EXPECT_EQ(expander.ReleaseContext(context), 0);
  EXPECT_EQ(ExpandText(expander, "[a]", context, false), "[a]");
}

TEST(TextExpander, ContextUsesEveryAlternativeBeforeRepeating) {
  CCoreTextExpander expander;
  expander.SetSeed(12345);
  expander.AddValue("X", "one");
  expander.AddValue("X", "two");
  expander.AddValue("X", "three");
  const DWORD context = expander.NewContext();
  std::set<std::string> seen;
  for (int i = 0; i < 3; ++i) seen.insert(ExpandText(expander, "%X%", context));
  EXPECT_EQ(seen.size(), 3u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(seen.count(ExpandText(expander, "%X%", context)), 1u);
}

TEST(TextExpander, SeedMakesChoicesRepeat) {
  auto run = [](DWORD seed) {
    CCoreTextExpander expander;
    expander.SetSeed(seed);
    for (const char* v : {"a", "b", "c", "d", "e"}) expander.AddValue("X", v);
    std::string all;
    for (int i = 0; i < 20; ++i) all += ExpandText(expander, "%X%");
    return all;
  };
  EXPECT_EQ(run(99), run(99));
  EXPECT_NE(run(99), run(100));
}

TEST(TextExpander, OtherDelimiters) {
  CCoreTextExpander expander;
  expander.SetDelimiter(CCoreTextExpander::DELIM_VARIABLE_OPEN, '{');
  expander.SetDelimiter(CCoreTextExpander::DELIM_VARIABLE_CLOSE, '}');
  expander.SetDelimiter(99, '!');  // outside the table: ignored
  expander.AddValue("N", "sol");
  EXPECT_EQ(ExpandText(expander, "{^N} at 100%"), "Sol at 100%");
}
