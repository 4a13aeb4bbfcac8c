// The libFuzzer entry points of the fuzz program. One program holds every
// target; it is started through a link named fuzz_<target> (made by the
// build beside it) and runs the target its own name says.
//
// QV_FUZZ_WRITE_SEEDS=<folder> makes the program write its target's seeds
// into the folder and exit instead of fuzzing; "./dev fuzz" uses it to give
// every run the bundled data and freshly saved records as its starting
// corpus.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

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

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The program's own name, without its folder: fuzz_<target>.
  std::string_view name = *argc > 0 ? std::string_view((*argv)[0]) : std::string_view();
  if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  constexpr std::string_view kPrefix = "fuzz_";
  const qvfuzz::Target* target = nullptr;
  if (name.substr(0, kPrefix.size()) == kPrefix) target = qvfuzz::FindTarget(name.substr(kPrefix.size()));
  if (target == nullptr || target->run == nullptr) {
    std::fprintf(stderr, "fuzz: start this program as fuzz_<target> (the links beside it); no target '%.*s'\n",
                 static_cast<int>(name.size()), name.data());
    std::exit(2);
  }
  g_pTarget = target;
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
