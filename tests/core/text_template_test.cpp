#include "core/text_template.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/log_capture.h"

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

TEST(TextExpander, ChainsExpandFullyAndCyclesGoInLiterally) {
  CCoreTextExpander expander;
  // Six levels, each value naming the next.
  for (int i = 1; i <= 6; ++i) {
    const std::string next = i < 6 ? "%V" + std::to_string(i + 1) + "%" : "";
    expander.AddValue("V" + std::to_string(i), std::to_string(i) + next);
  }
  EXPECT_EQ(ExpandText(expander, "<%V1%>"), "<123456>");

  const struct {
    const char* text;
    const char* result;
  } cycles[] = {
      {"Ship %SHIPNAME% lost", "Ship %SHIPNAME% lost"},  // a value naming itself
      {"%A%", "ab%A%"},                                  // two values naming each other
      {"%B%", "ba%B%"},
      {"%D%", "%D%%D%"},           // doubles at every level without the guard
      {"%C%", "cab%A%%^C%"},       // the placeholder goes in as written
      {"%A% %A%", "ab%A% ab%A%"},  // siblings are not on each other's path
  };
  expander.AddValue("SHIPNAME", "%SHIPNAME%");
  expander.AddValue("A", "a%B%");
  expander.AddValue("B", "b%A%");
  expander.AddValue("D", "%D%%D%");
  expander.AddValue("C", "c%A%%^C%");
  for (const auto& c : cycles) EXPECT_EQ(ExpandText(expander, c.text), c.result) << c.text;
}

// Values that refer to others several times grow as the references to the
// power of the depth; one expansion stops taking from values at the limit
// and logs once.
TEST(TextExpander, OutputIsBoundedWhereReferencesMultiply) {
  qvtest::LogCapture log;
  CCoreTextExpander expander;
  for (int level = 0; level < 5; ++level) {
    std::string value = "x";
    for (int i = 0; i < 60; ++i) value += "%L" + std::to_string(level + 1) + "%";
    expander.AddValue("L" + std::to_string(level), value);
  }
  expander.AddValue("L5", "leaf");
  const std::string text = "start %L0% end";
  const std::string result = ExpandText(expander, text);
  EXPECT_LE(result.size(), text.size() + CCoreTextExpander::MAX_EXPAND_BYTES);
  EXPECT_GT(result.size(), CCoreTextExpander::MAX_EXPAND_BYTES / 4);
  EXPECT_EQ(result.substr(result.size() - 4), " end");
  EXPECT_EQ(result.substr(0, 8), "start xx");
  const std::string logged = log.Text();
  EXPECT_NE(logged.find("Text expansion stopped"), std::string::npos);
  EXPECT_EQ(logged.find("Text expansion stopped"), logged.rfind("Text expansion stopped"));
  // Texts below the limit are not touched by it.
  EXPECT_EQ(ExpandText(expander, "%L5%"), "leaf");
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
