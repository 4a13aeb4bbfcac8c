// Golden-image comparison for picture tests.
//
// A picture is compared with tests/fixtures/golden/<suite>/<name>.png: it
// passes when at most maxOffFraction of its pixels differ by more than
// tolerance in any channel. On failure the actual picture and a diff
// picture are written to the test's working folder (the build folder) and
// named in the message. A missing golden fails, naming the script that
// writes goldens. Only tools/update_goldens.sh --write (which sets
// QV_GOLDEN_WRITE=1) rewrites them.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win_types.h"

namespace qvtest {

struct GoldenTolerance {
  int perChannel = 3;
  double maxOffFraction = 0.005;
};
constexpr GoldenTolerance kExact{0, 0.0};

::testing::AssertionResult MatchesGolden(const std::string& suite, const std::string& name,
                                         const std::vector<DWORD>& argb, UINT width, UINT height,
                                         GoldenTolerance tolerance = {});

}  // namespace qvtest
