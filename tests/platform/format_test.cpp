/*
 * Checks that formatting and copying into fixed buffers cut the text, end it with a terminator and
 * return the full length.
 */
#include "platform/format.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Format, CutsToBufferAndTerminates) {
  char buf[6];
  std::memset(buf, 'x', sizeof buf);
  // "abcdef-7" has 8 characters, so 8 is returned although 5 fit; a result not below the size
  // means the text was cut.
  EXPECT_EQ(plat::FormatTo(buf, sizeof buf, "%s-%u", "abcdef", 7u), 8);
  EXPECT_STREQ(buf, "abcde");
  EXPECT_EQ(plat::Format("%d/%s", -3, "z"), "-3/z");
}

TEST(Format, CopyStringTable) {
  struct Case {
    const char* src;
    std::size_t size;
    const char* expected;
    std::size_t returned;
  } cases[] = {
      {"hello", 10, "hello", 5},
      {"hello", 6, "hello", 5},
      {"hello", 5, "hell", 5},
      {"hello", 1, "", 5},
      {nullptr, 4, "", 0},
  };
  for (const Case& c : cases) {
    char buf[16];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(plat::CopyString(buf, c.size, c.src), c.returned);
    EXPECT_STREQ(buf, c.expected);
  }
}

}  // namespace
