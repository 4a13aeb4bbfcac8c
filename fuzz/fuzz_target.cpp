/*
 * Keeps the table of fuzz targets and supplies what a run needs around them: seeds, a scratch
 * folder, environment variables and the handling of failed checks. Static registrars fill the
 * table by name, each adding its part to the same entry, and Targets and FindTarget hand out
 * pointers into it. CollectSeeds turns an entry's globs and seed function into inputs.
 * SetupProcess has to run before a loader reads the folder variables; ScratchFile calls it itself.
 */
#include "fuzz/fuzz_target.h"

#include <glob.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <pugixml.hpp>

#include "core/debug_log.h"
#include "core/scrambled_file.h"
#include "platform/safeguards.h"

namespace qvfuzz {

namespace {

// Function-local, so registrations from any translation unit find it built.
std::map<std::string, Target, std::less<>>& Registry() {
  static std::map<std::string, Target, std::less<>> registry;
  return registry;
}

// Creates the entry at its first mention, so a target's run function, globs and seed function may
// register in any order.
Target& Entry(const char* name) {
  Target& target = Registry()[name];
  target.name = name;
  return target;
}

std::string g_ScratchRoot;

void RemoveScratch() {
  // The error_code overload keeps a failed removal from throwing out of an exit handler, which
  // would end in std::terminate.
  std::error_code ignored;
  if (!g_ScratchRoot.empty()) std::filesystem::remove_all(g_ScratchRoot, ignored);
}

// Where the replay collects failed checks; null while fuzzing.
std::vector<std::string>* g_CheckSink = nullptr;

}  // namespace

void Check(bool holds, std::string_view what) {
  if (holds) return;
  if (g_CheckSink != nullptr) {
    g_CheckSink->emplace_back(what);
    return;
  }
  // A string_view need not end in a NUL, so its length is passed as the precision.
  std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

void CollectCheckFailures(std::vector<std::string>* sink) { g_CheckSink = sink; }

Registrar::Registrar(const char* name, RunFn run) { Entry(name).run = run; }

SeedFilesRegistrar::SeedFilesRegistrar(const char* name, std::initializer_list<const char*> globs) {
  Target& target = Entry(name);
  for (const char* g : globs) target.seedFiles.emplace_back(g);
}

SeedsRegistrar::SeedsRegistrar(const char* name, SeedFn seeds) { Entry(name).seeds = seeds; }

std::vector<const Target*> Targets() {
  std::vector<const Target*> out;
  // Map nodes stay where they are when entries are added, so these pointers remain valid.
  for (const auto& entry : Registry()) out.push_back(&entry.second);
  return out;
}

const Target* FindTarget(std::string_view name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : &it->second;
}

const char* SourceRoot() { return QV_FUZZ_SOURCE_ROOT; }

const char* BuildRoot() { return QV_FUZZ_BUILD_ROOT; }

std::vector<Bytes> CollectSeeds(const Target& target) {
  std::vector<Bytes> seeds;
  for (const std::string& pattern : target.seedFiles) {
    const std::string full = std::string(SourceRoot()) + "/" + pattern;
    glob_t found{};
    // A pattern that matches nothing returns nonzero here and simply adds no seeds.
    if (glob(full.c_str(), 0, nullptr, &found) == 0) {
      for (std::size_t i = 0; i < found.gl_pathc; ++i) {
        std::ifstream in(found.gl_pathv[i], std::ios::binary);
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!bytes.empty()) seeds.push_back(std::move(bytes));
      }
    }
    globfree(&found);
  }
  if (target.seeds) {
    std::vector<Bytes> made;
    target.seeds(made);
    for (Bytes& b : made)
      if (!b.empty()) seeds.push_back(std::move(b));
  }
  return seeds;
}

void SetupProcess() {
  if (!g_ScratchRoot.empty()) return;
  // A repeatable fuzz run names its folder: the paths a loader sees are part
  // of what it does (their case folding and hashes take branches), so a
  // random folder name would change what one seed tries from run to run.
  if (const char* chosen = std::getenv("QV_FUZZ_SCRATCH"); chosen != nullptr && chosen[0] != '\0') {
    g_ScratchRoot = chosen;
    // Empties the folder of what an earlier run left; everything already in it is deleted.
    RemoveScratch();
    std::filesystem::create_directories(g_ScratchRoot);
  } else {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/qvfuzz-XXXXXX";
    const char* root = mkdtemp(pattern);
    if (root == nullptr) std::abort();
    g_ScratchRoot = root;
  }
  // Registered after g_ScratchRoot was constructed, so the handler runs before that string is
  // destroyed.
  std::atexit(RemoveScratch);
  const std::string user = g_ScratchRoot + "/user";
  const std::string config = g_ScratchRoot + "/config";
  std::filesystem::create_directories(user);
  std::filesystem::create_directories(config);
  setenv("QV2_USER_DIR", user.c_str(), 1);
  setenv("QV2_CONFIG_DIR", config.c_str(), 1);
  setenv("QV2_INSTALL_DIR", (std::string(SourceRoot()) + "/gamedata").c_str(), 1);
  SetDebugFile(std::getenv("QV_FUZZ_LOG") ? std::getenv("QV_FUZZ_LOG") : "/dev/null");
}

std::string ScratchFile(std::string_view name) {
  SetupProcess();
  return g_ScratchRoot + "/" + std::string(name);
}

// For example, a first byte of 3 with the rest "ab" gives the three bytes 3, 'a', 'b'.
Bytes PrefixedInput(unsigned char first, std::string_view rest) {
  Bytes input;
  input.reserve(rest.size() + 1);
  input.push_back(first);
  input.insert(input.end(), rest.begin(), rest.end());
  return input;
}

std::vector<CPropertyBucket> BundledItems(const char* gamedataPath) {
  std::vector<CPropertyBucket> items;
  pugi::xml_document doc;
  const std::string path = std::string(SourceRoot()) + "/gamedata/" + gamedataPath;
  if (!doc.load_file(path.c_str())) return items;
  for (pugi::xml_node item : doc.document_element().children()) {
    if (item.type() != pugi::node_element) continue;
    // A fresh reader for each item keeps one item's properties out of the next bucket.
    XmlBucketReader reader;
    item.traverse(reader);
    items.push_back(reader.GetBucket());
  }
  return items;
}

}  // namespace qvfuzz
