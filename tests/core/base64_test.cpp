/*
 * Checks that bytes become Base64 text in groups of three, with a line feed between lines of 72
 * characters, and come back unchanged. The two directions treat a remainder differently: the
 * encoder leaves out an incomplete group, while the decoder still takes the whole bytes it holds.
 */
#include "core/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Encode(const std::string& bytes) {
  // The old content shows that the encoder replaces the string, even when there is no whole group
  // to write.
  std::string out = "old";
  Base64EncodeText(out, bytes.data(), bytes.size());
  return out;
}

TEST(Base64EncodeText, WritesWholeGroupsOnlyWithLinesOf72) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"", ""},          {"a", ""},         {"ab", ""},
      {"abc", "YWJj"},   {"abcd", "YWJj"},  {"abcdef", "YWJjZGVm"},
      {"\xff\xfe\xfd", "//79"},
  };
  for (const Case& c : cases) EXPECT_EQ(Encode(c.bytes), c.text) << c.bytes;

  // 10 bytes give 12 characters, 32 give 40; 54 bytes give exactly 72
  // characters and no line feed; one more group starts a second line.
  EXPECT_EQ(Encode(std::string(10, 'x')).size(), 12u);
  EXPECT_EQ(Encode(std::string(32, 'x')).size(), 40u);
  EXPECT_EQ(Encode(std::string(54, 'x')).find('\n'), std::string::npos);
  std::string two = Encode(std::string(57, 'x'));
  // 57 bytes are 19 groups, so 76 characters and one line feed.
  ASSERT_EQ(two.size(), 77u);
  EXPECT_EQ(two[72], '\n');
  EXPECT_NE(two.back(), '\n');
}

TEST(Base64DecodeBytes, SkipsForeignCharactersAndDropsLeftoverBits) {
  struct Case {
    std::string text;
    std::string bytes;
  } cases[] = {
      {"YWJj", "abc"},      {"YWJj\nZA==", "abcd"}, {"YW Jj", "abc"},
      {"YWJjZA", "abcd"},   {"Y", ""},              {"!!!!", ""},
      {"//79", "\xff\xfe\xfd"},
  };
  for (const Case& c : cases) {
    // Old bytes must vanish on success; the failing calls below leave them alone.
    std::vector<std::uint8_t> out{9, 9};
    ASSERT_TRUE(Base64DecodeBytes(out, c.text)) << c.text;
    EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes) << c.text;
  }
  std::vector<std::uint8_t> kept{7};
  EXPECT_FALSE(Base64DecodeBytes(kept, ""));
  EXPECT_FALSE(Base64DecodeBytes(kept, nullptr, 4));
  EXPECT_EQ(kept, std::vector<std::uint8_t>{7});
}

TEST(Base64, WholeGroupsRoundTripOverEveryByteValue) {
  std::vector<std::uint8_t> bytes;
  // Since 7 is odd, each run of 256 steps gives every byte value once. 768 is divisible by 3, so
  // no remainder is dropped.
  for (int i = 0; i < 768; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 7));
  std::string text;
  Base64EncodeText(text, bytes);
  std::vector<std::uint8_t> back;
  ASSERT_TRUE(Base64DecodeBytes(back, text));
  EXPECT_EQ(back, bytes);
}

}  // namespace
