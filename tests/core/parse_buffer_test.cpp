#include "core/parse_buffer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"

namespace {

std::string Between(const ParseBuffer& buffer) {
  return std::string(buffer.Data() + buffer.Position(), buffer.Limit() - buffer.Position());
}

int Evaluate(const char* text) {
  ParseBuffer buffer;
  buffer.CopyText(text, 0);
  return buffer.EvaluateExpression();
}

}  // namespace

TEST(ParseBuffer, ContentEndDropsCommentsButKeepsWebAddresses) {
  struct Case {
    const char* text;
    const char* content;
  } cases[] = {
      {"abc  // note\r\nnext", "abc"},
      {"see http://example.org // note", "see http://example.org"},
      {"a:// b", "a:// b"},
      {"// only a comment", ""},
      {"tail/", "tail/"},
      {"   ", ""},
  };
  for (const Case& c : cases) {
    ParseBuffer buffer;
    buffer.CopyText(c.text, 0);
    buffer.SkipBlanks();
    buffer.FindContentEnd();
    buffer.TrimTrailingBlanks();
    EXPECT_EQ(Between(buffer), c.content) << c.text;
  }
}

TEST(ParseBuffer, NextLineSkipsEmptyLines) {
  ParseBuffer buffer;
  buffer.CopyText("one\r\n\r\ntwo // x\nthree", 0);
  buffer.FindLineEnd();
  EXPECT_EQ(buffer.LineLength(), 3u);
  buffer.NextLine();
  EXPECT_EQ(buffer.Current(), 't');
  EXPECT_EQ(buffer.LineStart(), 7u);
  buffer.FindContentEnd();  // stops before the comment; NextLine still goes to the real end
  buffer.NextLine();
  EXPECT_EQ(Between(buffer), "three");
  buffer.NextLine();
  EXPECT_TRUE(buffer.AtEnd());
}

TEST(ParseBuffer, NextContentLineSkipsBlankAndCommentLines) {
  ParseBuffer buffer;
  buffer.CopyText("  \n// comment\n\n  value  \n  ", 0);
  EXPECT_EQ(buffer.NextContentLine(), 0);
  EXPECT_EQ(Between(buffer), "value");
  buffer.NextLine();
  EXPECT_EQ(buffer.NextContentLine(), 1);
}

TEST(ParseBuffer, WordAndCharacterSteps) {
  ParseBuffer buffer;
  buffer.CopyText("first   second third\nx", 0);
  buffer.FindLineEnd();
  buffer.SkipWordAndBlanks();
  EXPECT_EQ(buffer.Current(), 's');
  EXPECT_EQ(buffer.SkipTo('t'), 0);
  EXPECT_EQ(buffer.Position(), 15u);
  EXPECT_EQ(buffer.SkipTo('x'), 1);  // the limit ends the line before the x
  buffer.SetPosition(0);
  EXPECT_EQ(buffer.ReplaceChar(' ', '_'), 1);
  EXPECT_STREQ(buffer.Data(), "first___second_third\nx");
}

TEST(ParseBuffer, NextTokenSkipsDelimiters) {
  ParseBuffer buffer;
  buffer.CopyText(",,ab, c", 0);
  int length = -1;
  unsigned start = 0;
  const char* token = buffer.NextToken(", ", length, start);
  ASSERT_NE(token, nullptr);
  EXPECT_EQ(std::string(token, length), "ab");
  EXPECT_EQ(start, 2u);
  token = buffer.NextToken(", ", length, start);
  ASSERT_NE(token, nullptr);
  EXPECT_EQ(std::string(token, length), "c");
  EXPECT_EQ(buffer.NextToken(", ", length, start), nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(start, ParseBuffer::NO_TOKEN);
}

TEST(ParseBuffer, AttachedTextIsScannedWithinItsSize) {
  char text[] = {'a', 'b', 'c', 'd'};  // no terminator: the size bounds every scan
  ParseBuffer buffer;
  buffer.SetBuffer(text, 2);
  EXPECT_TRUE(buffer.IsExternal());
  EXPECT_EQ(buffer.FindLineEnd(), 2u);
  char out[8] = {};
  EXPECT_EQ(buffer.Read(out, sizeof out), 2u);
  EXPECT_STREQ(out, "ab");
  buffer.CopyText("owned", 0);  // drops the attached text without touching it
  EXPECT_FALSE(buffer.IsExternal());
  EXPECT_EQ(text[0], 'a');
  buffer.SetBuffer(nullptr, 10);
  EXPECT_EQ(buffer.Size(), 0u);
  EXPECT_TRUE(buffer.AtEnd());
}

TEST(ParseBuffer, CopyTextReusesAndGrows) {
  ParseBuffer buffer;
  EXPECT_EQ(buffer.Capacity(), 128u);
  buffer.CopyText("short", 0);
  EXPECT_EQ(buffer.Capacity(), 128u);
  EXPECT_EQ(buffer.Size(), 5u);
  const std::string longText(300, 'x');
  buffer.CopyText(longText.c_str(), 4);  // a buffer size below the text still fits the text
  EXPECT_EQ(buffer.Size(), 300u);
  EXPECT_GE(buffer.Capacity(), 301u);
  EXPECT_EQ(buffer.Data()[300], '\0');
  buffer.CopyData("a\0b", 3);
  EXPECT_EQ(buffer.Size(), 3u);
  EXPECT_EQ(buffer.Data()[2], 'b');
}

TEST(ParseBuffer, WriteFieldPadsAndCuts) {
  ParseBuffer buffer;
  buffer.CopyText("0123456789", 0);
  buffer.WriteField("ab", 2, 4);
  EXPECT_STREQ(buffer.Data(), "01ab  6789");
  buffer.WriteField("abcdef", 0, 3);
  EXPECT_STREQ(buffer.Data(), "abcb  6789");
  buffer.WriteField("zz", 1000, 5);  // outside the buffer: nothing written
  EXPECT_EQ(buffer.Size(), 10u);
}

TEST(ParseBuffer, SplitPath) {
  std::vector<std::string> parts;
  EXPECT_EQ(ParseBuffer::SplitPath("a/b\\c", parts), 3);
  EXPECT_EQ(parts, (std::vector<std::string>{"a", "b", "c"}));
  parts.clear();
  EXPECT_EQ(ParseBuffer::SplitPath("/a", parts), 2);
  EXPECT_EQ(parts, (std::vector<std::string>{"", "a"}));
  EXPECT_EQ(ParseBuffer::SplitPath("x", parts), 3);  // appends to what is there
  parts.clear();
  EXPECT_EQ(ParseBuffer::SplitPath("", parts), 0);
  EXPECT_EQ(ParseBuffer::SplitPath(nullptr, parts), 0);
  const std::string longPath = std::string(300, 'p') + "/tail";
  EXPECT_EQ(ParseBuffer::SplitPath(longPath.c_str(), parts), 1);
  EXPECT_EQ(parts[0].size(), ParseBuffer::MAX_SPLIT_PATH);
}

TEST(ParseBuffer, ExpressionsEvaluateLeftToRight) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"1+2*3", 9},       // no precedence
      {"2*(3+4)", 14},    // parentheses group
      {"=-5+8", 3},       // starts after "="; unary minus is 0 - x
      {"x = 10 - 4", 6},  // blanks removed, left side ignored
      {"10%3", 3},        // "%" divides
      {"2*-3", -3},       // the unary minus' 0 is consumed by the multiplication
      {"(1+2)*(3+4)+5", 26},
      {"100/7", 14},
      {"-7/2", -3},                               // truncating
      {"2147483647+1", -2147483647 - 1},          // wraps like 32-bit arithmetic
      {"1*(2+3", 5},                              // the last reduction only
      {"1*(2", 0},                                // an unclosed "(" on top gives 0
      {"0-2147483647-1/(0-1)", -2147483647 - 1},  // no overflow trap
      {"42", 42},
  };
  for (const Case& c : cases) EXPECT_EQ(Evaluate(c.text), c.value) << c.text;
}

TEST(ParseBuffer, BrokenExpressionsGiveZeroWithoutCrashing) {
  qvtest::LogCapture log;
  const char* cases[] = {"", "   ", "=", "7/0", "7%0", "5/(3-3)", "*/", "))((", "+"};
  for (const char* text : cases) EXPECT_EQ(Evaluate(text), 0) << text;
  EXPECT_TRUE(log.Contains("Division by zero in layout expression: 5/(3-3)\n"));
  EXPECT_TRUE(log.Contains("Layout expression without a value: \"\"\n"));
}

// A damaged expression dividing by zero at every step logs once, not once
// per step with the whole text (which took quadratic time and log space).
TEST(ParseBuffer, DivisionByZeroLogsOncePerExpression) {
  qvtest::LogCapture log;
  std::string text = "1";
  for (int i = 0; i < 2000; ++i) text += "/0";
  EXPECT_EQ(Evaluate(text.c_str()), 0);
  const std::string logged = log.Text();
  EXPECT_EQ(logged.find("Division by zero"), logged.rfind("Division by zero"));
  EXPECT_NE(logged.find("Division by zero"), std::string::npos);
}

TEST(ParseBuffer, ReplaceKeysThenEvaluate) {
  ParseBuffer buffer;
  buffer.CopyText("W/2", 0);
  buffer.ReplaceKeys({{"W", "640"}}, nullptr);
  EXPECT_STREQ(buffer.Data(), "640/2");
  EXPECT_EQ(buffer.EvaluateExpression(), 320);

  // With an order list, keys are replaced in that order: WIDTH before W.
  std::vector<std::string> order{"WIDTH", "W", "MISSING"};
  buffer.CopyText("WIDTH-W-MISSING+W", 0);
  buffer.ReplaceKeys({{"W", "10"}, {"WIDTH", "800"}}, &order);
  EXPECT_STREQ(buffer.Data(), "800-10-+10");

  // A value holding its own key is inserted once, not expanded forever.
  buffer.CopyText("A+A", 0);
  buffer.ReplaceKeys({{"A", "AA"}, {"", "x"}}, nullptr);
  EXPECT_STREQ(buffer.Data(), "AA+AA");
}

// A token replaced while scanning keeps the tokens after it where NextToken
// left them: short values are padded, long ones cut to the token's length.
TEST(ParseBuffer, ReplaceTokenKeepsLaterTokensInPlace) {
  ParseBuffer buffer;
  buffer.CopyText("Width/2+W-Left", 0);
  const char* delimiters = "+-/*%()= ";
  std::vector<std::string> seen;
  int length = 0;
  unsigned start = 0;
  while (const char* token = buffer.NextToken(delimiters, length, start)) {
    seen.emplace_back(token, static_cast<size_t>(length));
    if (seen.back() == "Width") buffer.ReplaceToken(start, length, "640");
    if (seen.back() == "W") buffer.ReplaceToken(start, length, "640");
    if (seen.back() == "Left") buffer.ReplaceToken(start, length, "");
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Width", "2", "W", "Left"}));
  EXPECT_STREQ(buffer.Data(), "640  /2+6-    ");
  bool divided = true;
  EXPECT_EQ(buffer.EvaluateExpression(&divided), 326);
  EXPECT_FALSE(divided);

  buffer.CopyText("8/0", 0);
  qvtest::LogCapture log;
  EXPECT_EQ(buffer.EvaluateExpression(&divided), 0);
  EXPECT_TRUE(divided);
  // Out of range or empty tokens change nothing.
  buffer.CopyText("12", 0);
  buffer.ReplaceToken(5, 3, "9");
  buffer.ReplaceToken(0, 0, "9");
  buffer.ReplaceToken(1, 9, "34");
  EXPECT_STREQ(buffer.Data(), "13");
}
