// Hard-point preferences: reading a ship configuration file, and the saved
// record (round trip, re-rooted paths, damaged records).
#include "data/hardpoint_prefs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/edition.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace {

// Copies the bytes out, so the result stays valid after the buffer is gone.
std::vector<unsigned char> Written(MemBuffer& out) {
  void* data = nullptr;
  DWORD size = 0;
  out.GetData(data, size);
  const auto* bytes = static_cast<const unsigned char*>(data);
  return std::vector<unsigned char>(bytes, bytes + size);
}

std::vector<unsigned char> Bytes(const HardpointPrefs& prefs) {
  MemBuffer out(nullptr);
  prefs.Save(&out);
  return Written(out);
}

// One damage to saved bytes: a word overwritten, or the bytes cut short.
struct Damage {
  const char* what;
  // Byte offset of the word to overwrite; not used when cut is set.
  size_t at;
  DWORD value;
  // New length of the bytes, where 0 means no cut and the word is overwritten instead.
  size_t cut;
};

// Overwrites four bytes in place, so at + 4 must not exceed the size.
void PutWord(std::vector<unsigned char>& bytes, size_t at, DWORD value) { std::memcpy(&bytes[at], &value, 4); }

// Takes its bytes by value, so the good record can serve every case unchanged.
std::vector<unsigned char> Damaged(std::vector<unsigned char> bytes, const Damage& d) {
  if (d.cut != 0)
    bytes.resize(d.cut);
  else
    PutWord(bytes, d.at, d.value);
  return bytes;
}

TEST(HardpointPrefs, ReadsEveryKeyOfTheFirstSectionInFileOrder) {
  qvtest::TempFolders folders;
  const std::string path = folders.WriteFile(
      "ship.ini", "[Any]\nBASE_HULL=HullA\nHP1=GunA\nHP1_Scale=2.0\nHP2=\n[Other]\nBASE_HULL=HullB\n");
  HardpointPrefs prefs;
  ASSERT_EQ(prefs.LoadHardpointsFromPrefsFile(path, "BASE_HULL"), S_OK);
  EXPECT_EQ(prefs.GetPath(), path);
  EXPECT_EQ(prefs.GetBaseHull(), "HullA");  // not the second section's
  ASSERT_EQ(prefs.GetEntryCount(), 4u);
  // Each key becomes an entry, BASE_HULL and HP1_Scale included. HP1_Scale also sets the scale of
  // HP1 to 2.0, while its own entry keeps the default 1.0.
  struct Expected {
    const char* hardPoint;
    const char* model;
    float scale;
  } expected[] = {{"BASE_HULL", "HullA", 1.0f}, {"HP1", "GunA", 2.0f}, {"HP1_Scale", "2.0", 1.0f}, {"HP2", "", 1.0f}};
  for (DWORD i = 0; i < 4; ++i) {
    const HardpointPrefEntry* entry = prefs.GetEntry(i);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->hardPoint, expected[i].hardPoint);
    EXPECT_EQ(entry->model, expected[i].model);  // an empty value stays empty
    EXPECT_EQ(entry->scale, expected[i].scale);
    EXPECT_EQ(entry->yaw + entry->pitch + entry->roll, 0.0f);
    EXPECT_EQ(entry->component, "");
  }
  EXPECT_EQ(prefs.GetEntry(4), nullptr);

  // A missing file leaves the record as it was; an empty section fails.
  EXPECT_EQ(prefs.LoadHardpointsFromPrefsFile(folders.Root() + "/none.ini", "BASE_HULL"), E_INVALIDARG);
  EXPECT_EQ(prefs.GetEntryCount(), 4u);
  HardpointPrefs empty;
  // The file exists but its first section has no keys, so the answer is E_FAIL and not the
  // E_INVALIDARG of a missing file, and the path is not taken over.
  EXPECT_EQ(empty.LoadHardpointsFromPrefsFile(folders.WriteFile("empty.ini", "[Ship]\n"), "BASE_HULL"), E_FAIL);
  EXPECT_EQ(empty.GetPath(), "");
}

// A missing file is logged by the expansion; the base game answers it
// without a word.
TEST(HardpointPrefs, OnlyTheExpansionLogsAMissingFile) {
  for (const Edition edition : {Edition::Expansion, Edition::Base}) {
    ScopedEdition scoped(edition);
    // Made anew in each round, so what one edition logs cannot count for the other.
    qvtest::LogCapture log;
    HardpointPrefs prefs;
    EXPECT_EQ(prefs.LoadHardpointsFromPrefsFile(log.Folders().Root() + "/none.ini", "BASE_HULL"),
              E_INVALIDARG);
    EXPECT_EQ(log.Contains("failed to load ship config file"), edition == Edition::Expansion);
  }
}

TEST(HardpointPrefs, SaveLoadSaveGivesTheSameBytesAndReRootsPaths) {
  qvtest::TempFolders folders;
  HardpointPrefs prefs;
  // The path lies below some other user folder. On loading, everything up to and including
  // QV2Umbrath is replaced by the present user folder, and the rest, \ships\Lancer.ini, stays.
  prefs.SetPath("C:\\Users\\Ann\\Documents\\QV2Umbrath\\ships\\Lancer.ini");
  prefs.SetBaseHull("HullA");
  prefs.SetEntry("GunA", "Laser", "HP1", 2.0f, 0.5f, -0.25f, 3.0f, -1);
  // An index of -1 appends. Even an entry without any text counts and is saved, hence the 2
  // entries after loading.
  prefs.SetEntry("", "", "", 0, 0, 0, 0, -1);
  // Any index given must name an existing entry; 5 is refused with two present, and nothing is
  // added.
  EXPECT_FALSE(prefs.SetEntry("x", "", "", 0, 0, 0, 0, 5));
  HardpointPrefs loaded;
  std::vector<unsigned char> bytes = Bytes(prefs);
  ASSERT_EQ(loaded.Load(bytes.data(), static_cast<DWORD>(bytes.size())), 0);
  EXPECT_EQ(loaded.GetPath(), folders.User() + "\\ships\\Lancer.ini");
  ASSERT_EQ(loaded.GetEntryCount(), 2u);
  EXPECT_EQ(loaded.GetEntry(0)->component, "Laser");
  EXPECT_EQ(loaded.GetEntry(0)->roll, 3.0f);
  // With the path already this user's, a second round changes nothing.
  std::vector<unsigned char> again = Bytes(loaded);
  HardpointPrefs third;
  ASSERT_EQ(third.Load(again.data(), static_cast<DWORD>(again.size())), 0);
  // The first bytes cannot be compared with these, since loading changed the path in them; from
  // the second save on they stay the same.
  EXPECT_EQ(Bytes(third), again);

  EXPECT_EQ(RerootHardpointPath("D:\\X\\QV2Umbrath\\shiptemplates\\T.ini"),
            folders.User() + "\\shiptemplates\\T.ini");
  // Without a QV2Umbrath folder in it, the path is returned unchanged.
  EXPECT_EQ(RerootHardpointPath("D:\\X\\Other\\ships\\T.ini"), "D:\\X\\Other\\ships\\T.ini");

  // A stored count of 0 empties the whole record.
  HardpointPrefs none;
  // Path and hull are given but no entry, so they are lost on loading together with what the
  // target held before.
  none.SetPath("p");
  none.SetBaseHull("h");
  std::vector<unsigned char> zero = Bytes(none);
  ASSERT_EQ(loaded.Load(zero.data(), static_cast<DWORD>(zero.size())), 0);
  EXPECT_EQ(loaded.GetPath(), "");
  EXPECT_EQ(loaded.GetBaseHull(), "");
  EXPECT_EQ(loaded.GetEntryCount(), 0u);
}

TEST(HardpointPrefs, DamagedRecordsFailAndLeaveTheRecordAsItWas) {
  HardpointPrefs prefs;
  // One letter each for path and hull fixes the offsets below: the hull length is at 4 + 4 + 1 = 9
  // and the count at 9 + 4 + 1 = 14.
  prefs.SetPath("p");
  prefs.SetBaseHull("h");
  prefs.SetEntry("GunA", "", "HP1", 1, 0, 0, 0, -1);
  const std::vector<unsigned char> good = Bytes(prefs);
  // Offsets: record length 0, path length 4, path 8, hull length 9, hull 13,
  // count 14, entry length 18, model length 22.
  const Damage cases[] = {
      {"record longer than the bytes", 0, 0x7FFFFFFF, 0},
      {"path longer than the record", 4, 1000, 0},
      {"inflated entry count", 14, 0xFFFFFFFF, 0},
      {"entry count one too many", 14, 2, 0},
      {"entry longer than the record", 18, 5000, 0},
      {"text longer than its entry", 22, 200, 0},
      {"truncated", 0, 0, 10},
      {"truncated inside the entry", 0, 0, 30},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<unsigned char> bytes = Damaged(good, c);
    HardpointPrefs target;
    // In several cases path and hull are readable and the damage comes later. Load must therefore
    // hold its results back until the whole record has proved good, or "kept" would be
    // overwritten.
    target.SetBaseHull("kept");
    target.SetEntry("m", "", "k", 1, 0, 0, 0, -1);
    EXPECT_NE(target.Load(bytes.data(), static_cast<DWORD>(bytes.size())), 0);
    EXPECT_EQ(target.GetBaseHull(), "kept");
    EXPECT_EQ(target.GetEntryCount(), 1u);
  }
}

// The cache's saved form of one stored record per path.
std::vector<unsigned char> CacheBytes() {
  MemBuffer out(nullptr);
  SaveHardpointPrefsCache(out);
  return Written(out);
}

bool LoadCache(const std::vector<unsigned char>& bytes) {
  MemBufferReader reader(bytes.data(), static_cast<DWORD>(bytes.size()));
  return LoadHardpointPrefsCache(reader.Buffer(), 0);
}

TEST(HardpointPrefsCache, ReadsAFileOnceUntilItsRecordIsRemoved) {
  qvtest::TempFolders folders;
  // The cache outlives a single test, so each cache test clears it before using it.
  ClearHardpointPrefsCache();
  const std::string path = folders.WriteFile("a.shipcfg", "[Ship]\nBASE_HULL=HullA\nW01=GunA\n");
  const std::string missing = folders.User() + "/none.shipcfg";
  EXPECT_EQ(GetHardpointPrefs(path)->GetBaseHull(), "HullA");
  // The file changes on disk, but the cached record is still served until it is removed.
  folders.WriteFile("a.shipcfg", "[Ship]\nBASE_HULL=HullB\n");
  EXPECT_EQ(GetHardpointPrefs(path)->GetBaseHull(), "HullA");  // the game's record holds
  // Kept across the removal to show that the record lives on for its holder while the cache reads
  // a new one.
  const auto held = GetHardpointPrefs(path);
  RemoveHardpointPrefs(path);
  EXPECT_FALSE(HasHardpointPrefs(path));
  EXPECT_EQ(GetHardpointPrefs(path)->GetBaseHull(), "HullB");
  EXPECT_EQ(held->GetBaseHull(), "HullA");  // a holder keeps its record whole
  // A file that cannot be read is cached empty and not read again.
  EXPECT_EQ(GetHardpointPrefs(missing)->GetEntryCount(), 0u);
  EXPECT_TRUE(HasHardpointPrefs(missing));
  ClearHardpointPrefsCache();
  EXPECT_EQ(HardpointPrefsCacheSize(), 0u);
}

TEST(HardpointPrefsCache, SaveLoadSaveGivesTheSameBytes) {
  qvtest::TempFolders folders;
  ClearHardpointPrefsCache();
  const std::vector<unsigned char> empty = CacheBytes();
  EXPECT_EQ(empty, std::vector<unsigned char>(4, 0));  // no graphics: the count 0
  // The files are cached as b and then a, so an order that changes between save and load would
  // show in the comparison of bytes.
  for (const char* name : {"b.shipcfg", "a.shipcfg"})
    GetHardpointPrefs(folders.WriteFile(name, "[Ship]\nBASE_HULL=Hull\nW01=Gun\nW01_Scale=2\n"));
  GetHardpointPrefs(folders.User() + "/unreadable.shipcfg");  // empty: not saved
  const std::vector<unsigned char> first = CacheBytes();
  // Loading replaces the cache and does not add to it: the three records held before, the
  // unreadable one among them, become the two saved ones.
  ASSERT_TRUE(LoadCache(first));
  EXPECT_EQ(HardpointPrefsCacheSize(), 2u);
  EXPECT_EQ(CacheBytes(), first);
  ASSERT_TRUE(LoadCache(empty));
  EXPECT_EQ(HardpointPrefsCacheSize(), 0u);
}

TEST(HardpointPrefsCache, DamagedCachesFailTheLoad) {
  qvtest::TempFolders folders;
  ClearHardpointPrefsCache();
  GetHardpointPrefs(folders.WriteFile("a.shipcfg", "[Ship]\nBASE_HULL=Hull\nW01=Gun\n"));
  const std::vector<unsigned char> good = CacheBytes();
  // Offsets: count 0, record length 4, the record's path length 8.
  const Damage cases[] = {
      {"count past the bytes", 0, 0x40000000, 0},
      {"one record too many", 0, 2, 0},
      {"block past the bytes", 4, 0x7FFFFFF0, 0},
      {"damaged block", 8, 0x7FFF, 0},
      {"truncated", 0, 0, 12},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<unsigned char> bytes = Damaged(good, c);
    EXPECT_FALSE(LoadCache(bytes));
    // A failed load leaves the cache empty, unlike a single record, which keeps its contents. With
    // a count of 2 over one good record, the record already read has to go as well.
    EXPECT_EQ(HardpointPrefsCacheSize(), 0u);
  }
}

}  // namespace
