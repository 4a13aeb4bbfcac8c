// The libFuzzer entry points of a fuzz program. Each program is built from
// this file and exactly one target file, so exactly one target is registered.
//
// QV_FUZZ_WRITE_SEEDS=<folder> makes the program write its target's seeds
// into the folder and exit instead of fuzzing; "./dev fuzz" uses it to give
// every run the bundled data and freshly saved records as its starting
// corpus.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

namespace {

const qvfuzz::Target* g_pTarget = nullptr;

void WriteSeeds(const char* folder) {
  std::filesystem::create_directories(folder);
  const std::vector<qvfuzz::Bytes> seeds = qvfuzz::CollectSeeds(*g_pTarget);
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    const std::string path = std::string(folder) + "/seed-" + std::to_string(i);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
  }
  std::printf("%s: %zu seeds\n", g_pTarget->name.c_str(), seeds.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::vector<const qvfuzz::Target*> targets = qvfuzz::Targets();
  if (targets.size() != 1 || targets[0]->run == nullptr) {
    std::fprintf(stderr, "fuzz: a fuzz program needs exactly one target with a body\n");
    std::exit(2);
  }
  g_pTarget = targets[0];
  qvfuzz::SetupProcess();
  if (const char* folder = std::getenv("QV_FUZZ_WRITE_SEEDS")) {
    WriteSeeds(folder);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  g_pTarget->run(data, size);
  return 0;
}
