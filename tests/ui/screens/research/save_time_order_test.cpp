/*
 * Checks the comparison of two save times by its exact result, not only its sign: the first
 * unequal field from year to second gives its difference, and a null pointer goes after a real
 * time.
 */
#include "ui/screens/research/save_time_order.h"

#include <gtest/gtest.h>

namespace {

SaveFileTime SavedAt(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
  SaveFileTime time;
  time.year = year;
  time.month = month;
  time.day = day;
  time.hour = hour;
  time.minute = minute;
  time.second = second;
  return time;
}

TEST(SaveTimeOrderTest, TheFirstDifferingFieldDecidesAndGivesItsDifference) {
  // The copy of the base differs only in milliseconds and weekday, so its expected 0 shows that
  // neither takes part.
  const SaveFileTime base = SavedAt(2026, 12, 16, 10, 0, 30);
  SaveFileTime sameSecond = base;
  sameSecond.milliseconds = 999;
  sameSecond.dayOfWeek = 4;
  struct Case {
    const char* what;
    SaveFileTime first;
    int expected;
  } const cases[] = {
      {"same second, other milliseconds and weekday", sameSecond, 0},
      {"one minute later", SavedAt(2026, 12, 16, 10, 1, 30), 1},
      {"one minute later but earlier second", SavedAt(2026, 12, 16, 10, 1, 0), 1},
      {"three seconds earlier", SavedAt(2026, 12, 16, 10, 0, 27), -3},
      {"a year earlier beats a later month", SavedAt(2025, 12, 31, 23, 59, 59), -1},
      {"month before day", SavedAt(2026, 11, 30, 10, 0, 30), -1},
      {"far later year, unsigned fields", SavedAt(65535, 1, 1, 0, 0, 0), 65535 - 2026},
  };
  // Swapping the arguments must negate the result exactly. The far year gives 65535 - 2026 =
  // 63509, which a signed 16-bit result could not hold.
  for (const Case& c : cases) {
    EXPECT_EQ(CompareSaveTimes(&c.first, &base), c.expected) << c.what;
    EXPECT_EQ(CompareSaveTimes(&base, &c.first), -c.expected) << c.what;
  }
}

TEST(SaveTimeOrderTest, NullRowsSortAfterRealRowsAndEqualEachOther) {
  // Left as constructed: only the pointers being null or not matters here.
  const SaveFileTime zero;
  EXPECT_EQ(CompareSaveTimes(nullptr, nullptr), 0);
  EXPECT_EQ(CompareSaveTimes(nullptr, &zero), 1);
  EXPECT_EQ(CompareSaveTimes(&zero, nullptr), -1);
}

}  // namespace
