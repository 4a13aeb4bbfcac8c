// aigame_resave: loads a game aigame saved and writes it again at once,
// without playing a turn, as the runner would go on from it; then compares
// the two files section by section. A save that comes back byte for byte
// lost nothing at the load. The state hash it prints is the loaded game's,
// to set beside the hash the saving game printed for that turn. The
// runner's "roundtrip" check (check_runs.cmake) runs it.
//
//   aigame_resave SAVE OUT [--allow SECTION]...
//
// Output: "hash <state hash in hex>", then "same" or one line per section
// that differs ("differs: <tag> at byte <offset in the section>", "allowed"
// added for a section named by --allow). The checksum at the end follows
// the sections and is not compared by itself.
//
// Exit status: 0 when nothing differs but the sections allowed, 1 for bad
// arguments, 2 for a refused load or a failed save, 3 when a section (or
// the header, or the list of sections) differs.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "apps/aigame/new_game.h"
#include "apps/aigame/options.h"
#include "galaxy/ai_game.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/save_file_io.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

constexpr int kDiffers = 3;
constexpr DWORD kHeaderBytes = 8;

using Bytes = std::vector<unsigned char>;

// The first offset at which the two ranges differ, or -1.
long FirstDifference(const Bytes& a, const SaveSectionSpan& sa, const Bytes& b, const SaveSectionSpan& sb) {
  const DWORD common = std::min(sa.size, sb.size);
  for (DWORD i = 0; i < common; ++i)
    if (a[sa.start + i] != b[sb.start + i]) return static_cast<long>(i);
  return sa.size == sb.size ? -1 : static_cast<long>(common);
}

// Compares the two files; prints what differs. True when nothing differs
// but the allowed sections.
bool Compare(const Bytes& original, const Bytes& again, const std::vector<std::string>& allowed) {
  const auto a = ListSaveSections(original.data(), static_cast<DWORD>(original.size()));
  const auto b = ListSaveSections(again.data(), static_cast<DWORD>(again.size()));
  if (a.empty() || b.empty()) {
    std::printf("differs: a file does not walk to its end\n");
    return false;
  }
  bool same = true;
  if (std::memcmp(original.data(), again.data(), kHeaderBytes) != 0) {
    std::printf("differs: the header\n");
    same = false;
  }
  if (a.size() != b.size()) {
    std::printf("differs: %zu sections against %zu\n", a.size(), b.size());
    return false;
  }
  bool anyAllowed = false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char* tag = SaveSectionTag(a[i].kind);
    if (a[i].kind != b[i].kind) {
      std::printf("differs: section %zu is \"%s\" against \"%s\"\n", i, tag, SaveSectionTag(b[i].kind));
      return false;
    }
    const long at = FirstDifference(original, a[i], again, b[i]);
    if (at < 0) continue;
    const bool allow = std::find(allowed.begin(), allowed.end(), tag) != allowed.end();
    std::printf("differs: %s at byte %ld%s\n", tag, at, allow ? " (allowed)" : "");
    anyAllowed = anyAllowed || allow;
    same = same && allow;
  }
  if (same && !anyAllowed) std::printf("same\n");
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> allowed;
  for (int i = 3; i + 1 < argc && std::strcmp(argv[i], "--allow") == 0; i += 2)
    allowed.emplace_back(argv[i + 1]);
  if (argc < 3 || argc != 3 + 2 * static_cast<int>(allowed.size())) {
    std::fprintf(stderr, "usage: aigame_resave SAVE OUT [--allow SECTION]...\n");
    return aigame::kBadArguments;
  }
  const char* savePath = argv[1];
  const char* outPath = argv[2];
  GalaxyScope scope;
  classGalaxy& galaxy = scope.Galaxy();
  // The runner's own way in: a data set and a game to replace, then the load.
  aigame::RunOptions options;
  options.size = 0;
  options.empires = 2;
  if (const int failed = aigame::MakeRunnerGame(galaxy, options); failed != aigame::kFinished) return failed;
  CAIGameRunner runner(galaxy, AIWorkerMode::Synchronous);
  if (!runner.ContinueFrom(savePath)) {
    std::fprintf(stderr, "aigame_resave: the saved game %s was refused\n", savePath);
    return aigame::kLoadOrSaveFailed;
  }
  // The slots the save names stay as loaded: the bytes must come back.
  std::printf("hash %016llx\n", static_cast<unsigned long long>(galaxy.Saves().ComputeStateHash()));
  Bytes original;
  Bytes again;
  if (galaxy.Saves().SaveGame(outPath) == 0 || !plat::ReadWholeFile(savePath, original) ||
      !plat::ReadWholeFile(outPath, again)) {
    std::fprintf(stderr, "aigame_resave: the game could not be saved to %s and read back\n", outPath);
    return aigame::kLoadOrSaveFailed;
  }
  return Compare(original, again, allowed) ? aigame::kFinished : kDiffers;
}
