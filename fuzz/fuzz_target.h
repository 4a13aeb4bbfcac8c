// Fuzz targets: one small file per entry point that takes outside bytes
// (saved records, data files, string tables, settings files, command lines,
// layout expressions, text templates, packs).
//
// A target file under fuzz/targets/ holds
//   QV_FUZZ_TARGET(name) { ... }            feeds `data`, `size` to one loader
//   QV_FUZZ_SEED_FILES(name, "gamedata/Data/*.xml", ...);   optional
//   QV_FUZZ_SEEDS(name, seeds) { seeds.push_back(...); }     optional
// and nothing else is needed: the fuzz build ("./dev fuzz") makes a
// libFuzzer program fuzz_<name> per file (links to one program holding every
// target), and the normal test suite replays every file
// under fuzz/regressions/<name>/ and every seed through it under the same
// build flags as the other tests (ASan and UBSan in "./dev sanitize").
//
// Seeds are where coverage-guided fuzzing starts: the bundled data files
// (globs relative to the repository root) and records our own Save writes.
//
// A target must leave no state behind that changes what the next input
// does: what it reads goes into a galaxy of its own, installed for the input
// with GalaxyScope (galaxy/galaxy.h), which holds every registry, and it
// frees what it made (libFuzzer runs millions of inputs in one process and
// reports leaks). Crashes, sanitizer reports, leaks, timeouts and memory
// blow-ups are the findings, and so is a failed Check of what a loader
// answered (a record that does not save and load back to itself).
//
// Registration runs during static initialisation; Targets() may be called
// from main on. One thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/membuffer.h"
#include "core/property_bucket.h"
#include "data/save_version.h"
#include "galaxy/sector_mapper.h"
#include "objects/object_types.h"
#include "platform/win_types.h"

namespace qvfuzz {

using Bytes = std::vector<unsigned char>;
using RunFn = void (*)(const std::uint8_t* data, std::size_t size);
using SeedFn = void (*)(std::vector<Bytes>& seeds);

struct Target {
  std::string name;
  RunFn run = nullptr;
  std::vector<std::string> seedFiles;  // globs below the repository root
  SeedFn seeds = nullptr;
};

// Every registered target, sorted by name.
std::vector<const Target*> Targets();
const Target* FindTarget(std::string_view name);

// The seeds of a target: the files its globs match (in name order), then the
// generated ones. Empty inputs are left out: every target sees one anyway.
std::vector<Bytes> CollectSeeds(const Target& target);

// Once per process before the first input: private temporary user and
// configuration folders (removed at exit; below QV_FUZZ_SCRATCH when set,
// which must then be this process's own), the bundled install folder, and
// the debug log sent to /dev/null so that millions of inputs neither fill a
// disk nor spend their time in file writes (QV_FUZZ_LOG names a file to
// send it to instead, to read why a finding's input was loaded or refused).
void SetupProcess();

// The repository root, where seed globs and regression inputs are found.
const char* SourceRoot();
// The build folder, where seeds the build makes are found (the pictures
// other tools write: fuzz/image_variant_seeds.h).
const char* BuildRoot();
// A path in the process's private temporary folder, for loaders that read a
// file by name (settings files, packs).
std::string ScratchFile(std::string_view name);

// Helpers for target bodies.
// The bytes as text (embedded NULs kept).
inline std::string AsText(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}
// One leading byte (flags, a size, a version) and the rest of an input.
Bytes PrefixedInput(unsigned char first, std::string_view rest);

// Saved-record targets: byte 0 is the save version the record is read as,
// the rest is the record's body (what its Load is handed).
struct RecordInput {
  DWORD version = 0;
  const void* body = nullptr;
  DWORD size = 0;
};
inline RecordInput SplitRecord(const std::uint8_t* data, std::size_t size) {
  RecordInput in;
  if (size == 0) return in;
  in.version = data[0];
  in.body = data + 1;
  in.size = static_cast<DWORD>(size - 1);
  return in;
}
// A seed for such a target: the version byte, then the body of the one
// record save(MemBuffer&) writes.
template <typename SaveFn>
Bytes RecordSeed(DWORD version, SaveFn&& save) {
  MemBuffer buffer(nullptr);
  save(buffer);
  void* bytes = nullptr;
  DWORD written = 0;
  buffer.GetData(bytes, written);
  const auto* body = static_cast<const unsigned char*>(bytes);
  const std::size_t length = body != nullptr && written > 4 ? written - 4 : 0;
  Bytes seed(1 + length);
  seed[0] = static_cast<unsigned char>(version);
  for (std::size_t i = 0; i < length; ++i) seed[1 + i] = body[4 + i];
  return seed;
}
// Every data item of a bundled data file (a path below gamedata/), each
// element below the document element flattened into a bucket as the data
// readers do; for seeding records that are filled from data items.
std::vector<CPropertyBucket> BundledItems(const char* gamedataPath);

// The save version our own Save writes.
constexpr DWORD kCurrentSaveVersion = SAVE_VERSION;

// The oracle: what a target checks of a loader's answer beyond "no crash".
// A record that loads must save, load again and save the same bytes (what
// the first load normalised may differ from the input; the second round
// must change nothing, or a game loses data at every save). A failed check
// is a finding: while fuzzing it aborts with the message, so libFuzzer
// keeps the input; the test suite's replay collects the failures instead
// and fails the input's case.
void Check(bool holds, std::string_view what);
// Replay side: failures go into the sink (null: abort, the default).
void CollectCheckFailures(std::vector<std::string>* sink);

// The body of the one chunk a record's Save(MemBuffer&) writes (its length
// word left out): what its Load is handed.
template <typename Record>
Bytes SavedBody(const Record& record) {
  MemBuffer buffer(nullptr);
  record.Save(buffer);
  void* bytes = nullptr;
  DWORD written = 0;
  buffer.GetData(bytes, written);
  const auto* body = static_cast<const unsigned char*>(bytes);
  if (body == nullptr || written <= 4) return {};
  return Bytes(body + 4, body + written);
}

template <typename Record>
int LoadInto(Record& record, const void* body, DWORD size, DWORD& consumed, DWORD version) {
  if constexpr (requires { record.Load(body, size, consumed, version); })
    return record.Load(body, size, consumed, version);
  else
    return record.Load(body, size, consumed);
}

// The body of a record target: the input loaded into a fresh record (with
// the version byte when the record's Load takes a version); a record that
// loads is saved, loaded into another fresh record as our own save version
// and saved again, to the same bytes. kLoaded is what the record's Load
// returns on success (most return 0, the ship style 1).
template <typename Record, int kLoaded = 0>
void LoadRecord(const std::uint8_t* data, std::size_t size) {
  const RecordInput in = SplitRecord(data, size);
  Record record;
  DWORD consumed = 0;
  if (LoadInto(record, in.body, in.size, consumed, in.version) != kLoaded) return;
  if constexpr (requires { record.Save(std::declval<MemBuffer&>()); }) {
    const Bytes first = SavedBody(record);
    Record again;
    DWORD consumedAgain = 0;
    const int result =
        LoadInto(again, first.data(), static_cast<DWORD>(first.size()), consumedAgain, kCurrentSaveVersion);
    Check(result == kLoaded, "a record it saved loads again");
    if (result != kLoaded) return;
    Check(consumedAgain == first.size(), "loading what it saved reads all of it");
    Check(SavedBody(again) == first, "saved again, the record writes the same bytes");
  }
}

// The body of a map object's record target: the input loaded into a fresh
// object of the kind filed with a sector mapper of its own (3 x 3 sectors),
// which goes with it.
template <typename Object>
void LoadFiledObject(const RecordInput& in) {
  CSectorMapper mapper;
  mapper.SetDimensions(TILE_WORLD_SIZE, TILE_WORLD_SIZE, TILES_PER_SECTOR, TILES_PER_SECTOR, 3, 3);
  auto object = std::make_unique<Object>();
  object->SetSectorMapper(&mapper);
  DWORD consumed = 0;
  object->Load(in.body, in.size, &consumed, in.version);
  object.reset();
}

// Seeds of a record target: every bundled data item of the file made into a
// record by fill(record, item), then saved as our own Save writes it.
template <typename Record, typename Fill>
void SeedFromItems(std::vector<Bytes>& seeds, const char* gamedataPath, Fill fill) {
  for (const CPropertyBucket& item : BundledItems(gamedataPath)) {
    Record record;
    fill(record, item);
    seeds.push_back(RecordSeed(kCurrentSaveVersion, [&](MemBuffer& b) { record.Save(b); }));
  }
}

struct Registrar {
  Registrar(const char* name, RunFn run);
};
struct SeedFilesRegistrar {
  SeedFilesRegistrar(const char* name, std::initializer_list<const char*> globs);
};
struct SeedsRegistrar {
  SeedsRegistrar(const char* name, SeedFn seeds);
};

}  // namespace qvfuzz

#define QV_FUZZ_TARGET(name)                                                        \
  static void QvFuzzRun_##name(const std::uint8_t* data, std::size_t size);         \
  static const ::qvfuzz::Registrar QvFuzzRegistrar_##name(#name, QvFuzzRun_##name); \
  static void QvFuzzRun_##name([[maybe_unused]] const std::uint8_t* data, [[maybe_unused]] std::size_t size)

#define QV_FUZZ_SEED_FILES(name, ...) \
  static const ::qvfuzz::SeedFilesRegistrar QvFuzzSeedFiles_##name(#name, {__VA_ARGS__})

#define QV_FUZZ_SEEDS(name, seeds)                                                              \
  static void QvFuzzSeeds_##name(std::vector<::qvfuzz::Bytes>& seeds);                          \
  static const ::qvfuzz::SeedsRegistrar QvFuzzSeedsRegistrar_##name(#name, QvFuzzSeeds_##name); \
  static void QvFuzzSeeds_##name(std::vector<::qvfuzz::Bytes>& seeds)
