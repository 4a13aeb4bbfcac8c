// Every fuzz target replays the inputs that once made a loader fail
// (fuzz/regressions/<target>/), the empty input and its seeds, in the
// normal test run, so a mended fault stays mended under ASan and UBSan and
// no target rots between fuzzing sessions; the targets' checks of what the
// loader answered fail the case.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace {

namespace fs = std::filesystem;

fs::path RegressionRoot() { return fs::path(qvfuzz::SourceRoot()) / "fuzz" / "regressions"; }

std::vector<std::string> TargetNames() {
  std::vector<std::string> names;
  for (const qvfuzz::Target* t : qvfuzz::Targets()) names.push_back(t->name);
  return names;
}

qvfuzz::Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return qvfuzz::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class FuzzReplay : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() { qvfuzz::SetupProcess(); }
};

// Runs one input and fails the case with every check of the loader's
// answer that did not hold.
void Replay(const qvfuzz::Target& target, const qvfuzz::Bytes& bytes) {
  std::vector<std::string> failures;
  qvfuzz::CollectCheckFailures(&failures);
  target.run(bytes.empty() ? nullptr : bytes.data(), bytes.size());
  qvfuzz::CollectCheckFailures(nullptr);
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
}

TEST_P(FuzzReplay, RegressionsSeedsAndTheEmptyInput) {
  const qvfuzz::Target* target = qvfuzz::FindTarget(GetParam());
  ASSERT_NE(target, nullptr);
  ASSERT_NE(target->run, nullptr) << "seeds registered under a name without a target body";
  Replay(*target, {});

  std::vector<fs::path> inputs;
  const fs::path folder = RegressionRoot() / target->name;
  if (fs::is_directory(folder))
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
      if (e.is_regular_file()) inputs.push_back(e.path());
  std::sort(inputs.begin(), inputs.end());
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    Replay(*target, ReadFile(input));
  }
  int seed = 0;
  for (const qvfuzz::Bytes& bytes : qvfuzz::CollectSeeds(*target)) {
    SCOPED_TRACE("seed " + std::to_string(seed++));
    Replay(*target, bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(TargetNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

#ifndef QV_FUZZ_FOLDERS_CHECKED_ELSEWHERE
// The targets that replay in the other program (the scene library's
// users, which link its objects: fuzz/CMakeLists.txt).
bool IsOtherProgramsTarget(const std::string& name) {
  const std::string names = std::string(",") + QV_FUZZ_OTHER_PROGRAM_TARGETS + ",";
  return names.find("," + name + ",") != std::string::npos;
}

// A regression folder whose name matches no target would never be replayed.
TEST(FuzzReplayFolders, EveryRegressionFolderNamesATarget) {
  if (!fs::is_directory(RegressionRoot())) return;
  for (const fs::directory_entry& e : fs::directory_iterator(RegressionRoot())) {
    if (!e.is_directory()) continue;
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(qvfuzz::FindTarget(name) != nullptr || IsOtherProgramsTarget(name)) << e.path();
  }
}
#endif

}  // namespace
