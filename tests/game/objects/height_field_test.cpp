/*
 * Pins down the behaviour of height fields, which are grids of floats filled by a seeded
 * generator, by single writes, from a saved record or from a raw byte file. Most checks copy or
 * digest the grid and compare it with another run, a stored digest or the state before a refused
 * call. Fields loaded from a file share one cached grid per path, so those tests also depend on
 * when the fields are destroyed. Failed loads and generations must leave the field's earlier size
 * in place.
 */
#include "objects/height_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/membuffer.h"
#include "platform/files.h"
#include "tests/support/test_support.h"

namespace {

// Returns a copy, so a test can keep the cells of one moment and compare them after the field is
// generated again.
std::vector<float> Cells(const CHeightField& field) {
  return std::vector<float>(field.GetGrid(), field.GetGrid() + field.GetWidth() * field.GetHeight());
}

// FNV-1a over the cells' bits.
unsigned long long FieldDigest(const CHeightField& field) {
  // The start value and the multiplier are the 64-bit FNV constants. Each step folds in a whole
  // 32-bit cell instead of a single byte, so these digests do not match those of a bytewise
  // FNV-1a.
  unsigned long long digest = 14695981039346656037ull;
  for (float v : Cells(field)) {
    unsigned int bits = 0;
    // Copying the bits makes the digest stricter than a float comparison: 0.0 and -0.0 compare
    // equal but have different bits.
    std::memcpy(&bits, &v, sizeof bits);
    digest = (digest ^ bits) * 1099511628211ull;
  }
  return digest;
}

TEST(HeightField, ReseededGenerationRepeatsAndStaysInRange) {
  const MidpointParams params{512, 256, 1.1f, 12345};
  CMidpointDisplacementHF a;
  CMidpointDisplacementHF b;
  ASSERT_TRUE(a.Generate(params, true, true));
  ASSERT_TRUE(b.Generate(params, true, true));
  const std::vector<float> cells = Cells(a);
  EXPECT_EQ(cells, Cells(b));
  // Both start values lie outside 0..1 on the wrong side, so an empty grid would leave 2 and -1
  // and fail the checks below.
  float lo = 2.0f;
  float hi = -1.0f;
  for (float v : cells) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // The extremes must reach both ends, not merely stay between them: the generated cells are
  // stretched over the full 0..1.
  EXPECT_FLOAT_EQ(lo, 0.0f);
  EXPECT_FLOAT_EQ(hi, 1.0f);
  // Without a reseed the generator goes on, and the field differs.
  ASSERT_TRUE(b.Generate(params, true, false));
  EXPECT_NE(Cells(b), cells);
}

// The generated cells are game state (the tiles' terrain follows them), so
// the fields of these seeds, sizes and roughnesses must stay bit for bit.
TEST(HeightField, GeneratedFieldsKeepTheirCells) {
  struct Case {
    MidpointParams params;
    bool zeroSeeds;
    unsigned long long digest;
  } cases[] = {
      {{512, 256, 0.6f, 12345}, true, 0x88a0a69669970d0ull},
      {{512, 256, 0.55f, 0x5355u}, true, 0xa1c44ce408a66deaull},
      {{256, 512, 1.1f, 7}, true, 0x3ed4caab68e2aa9cull},
      {{64, 64, 0.9f, 99}, true, 0x5d0d377c7100398dull},
      {{1, 8, 0.5f, 3}, true, 0xa8a4e3bdc62a92f2ull},
  };
  for (const Case& c : cases) {
    CMidpointDisplacementHF field;
    // Reseeding on each row keeps the digests independent of the order of the table.
    ASSERT_TRUE(field.Generate(c.params, c.zeroSeeds, true));
    EXPECT_EQ(FieldDigest(field), c.digest)
        << c.params.width << " x " << c.params.height << " seed " << c.params.seed;
  }
  // Without zeroed seeds a field made over an earlier one starts from the
  // cells that one left.
  CMidpointDisplacementHF field;
  ASSERT_TRUE(field.Generate({128, 64, 0.7f, 5}, true, true));
  // Both fields have 8192 cells, 128 x 64 and then 64 x 128. The digest below depends on both
  // calls and on their order.
  ASSERT_TRUE(field.Generate({64, 128, 0.8f, 6}, false, true));
  EXPECT_EQ(FieldDigest(field), 0xf99c5f420e0ef595ull);
}

TEST(HeightField, SizesThatAreNotPowersOfTwoLeaveTheFieldUnchanged) {
  CMidpointDisplacementHF field;
  ASSERT_TRUE(field.Generate(MidpointParams{64, 32, 1.0f, 7}, true, true));
  const std::vector<float> before = Cells(field);
  // 384 is 256 + 128, so not a power of two; 0 and -64 cover the sizes that are not positive. The
  // height of 256 is valid, which leaves the width as the only reason to refuse.
  for (LONG width : {384, 0, -64}) {
    EXPECT_FALSE(field.Generate(MidpointParams{width, 256, 1.0f, 7}, true, true)) << width;
    EXPECT_EQ(field.GetWidth(), 64u);
    EXPECT_EQ(Cells(field), before);
  }
}

TEST(HeightField, CellScaleAndLinearIndexing) {
  CHeightField field;
  field.Resize(512, 256);
  float sx = 0;
  float sy = 0;
  // A size equal to the grid's gives exactly 1. The general formula would give 511 / 513 here.
  field.GetCellScale(&sx, &sy, 512, 256);
  EXPECT_EQ(sx, 1.0f);
  EXPECT_EQ(sy, 1.0f);
  // Otherwise the scale is (grid - 1) / (size + 1): 511 / 64 across and 255 / 32 down.
  field.GetCellScale(&sx, &sy, 63, 31);
  EXPECT_FLOAT_EQ(sx, 511.0f / 64.0f);
  EXPECT_FLOAT_EQ(sy, 255.0f / 32.0f);

  CHeightField small;
  small.Resize(4, 4);
  // A new grid reads flat until written (the planet map draws a surface
  // made without a generated field).
  for (DWORD i = 0; i < 16; ++i) EXPECT_EQ(small.GetValue(i % 4, i / 4), 0.0f) << i;
  // Each cell holds its own linear index, so a value read back tells which cell was reached.
  for (DWORD i = 0; i < 16; ++i) small.SetValue(i % 4, i / 4, static_cast<float>(i));
  EXPECT_EQ(small.GetValue(4, 0), 4.0f);  // past the width: the next row
  EXPECT_EQ(small.GetValue(0, 4), 0.0f);  // past the grid
  const float* array = small.GetGrid();
  small.Resize(2, 2);
  // Shrinking from 16 cells to 4 reuses the array, so the pointer taken before stays valid.
  EXPECT_EQ(small.GetGrid(), array);
}

TEST(HeightField, ARecordTooSmallForItsCellsIsRefused) {
  CHeightField field;
  field.Resize(2, 2);
  for (DWORD i = 0; i < 4; ++i) field.SetValue(i % 2, i / 2, static_cast<float>(i));
  MemBuffer buffer(nullptr);
  const DWORD length = field.Save(&buffer);
  void* data = nullptr;
  DWORD size = 0;
  buffer.GetData(data, size);
  CHeightField copy;
  // The record that Load expects begins four bytes into the buffer's data, and its length is what
  // Save returned.
  ASSERT_TRUE(copy.Load(static_cast<unsigned char*>(data) + 4, length, nullptr));
  EXPECT_EQ(Cells(copy), Cells(field));

  // A stored 100000 x 100000 field in a 12-byte record.
  const DWORD header[3] = {100000, 100000, 1};
  CHeightField target;
  target.Resize(2, 2);
  // The 10,000,000,000 cells do not fit a 32-bit count, which would wrap to 1,410,065,408. The
  // three header values fill the whole record and leave no bytes for cells.
  EXPECT_FALSE(target.Load(header, sizeof(header), nullptr));
  EXPECT_EQ(target.GetWidth(), 2u);
}

class RawHeightMap : public ::testing::Test {
 protected:
  // Stores one byte per cell and returns the full path, which is also what the loaded grids are
  // shared by.
  std::string Write(const char* name, const std::vector<unsigned char>& bytes) {
    const std::string path = m_folders.Root() + "/" + name;
    // An ASSERT cannot be used here because it returns without a value; a failed write is recorded
    // and the test goes on.
    EXPECT_TRUE(plat::ReplaceFile(path, bytes.data(), bytes.size()));
    return path;
  }
  qvtest::TempFolders m_folders;
};

TEST_F(RawHeightMap, TheFileLandsBottomRowFirstAndNormalized) {
  // 3 x 2: file row 0 is grid row 1.
  const std::string path = Write("tiny.raw", {0, 51, 102, 153, 204, 255});
  CPregeneratedFileHF field;
  ASSERT_TRUE(field.LoadFromFile(HeightMapSource{path, 3, 2}));
  EXPECT_FLOAT_EQ(field.GetValue(0, 1), 0.0f);
  EXPECT_FLOAT_EQ(field.GetValue(2, 0), 1.0f);
  // Cell (0, 0) comes from the first byte of the second file row: 153 / 255 = 0.6.
  EXPECT_FLOAT_EQ(field.GetValue(0, 0), 0.6f);
  EXPECT_FALSE(field.IsWritable());
}

TEST_F(RawHeightMap, AShortFileFailsAndLeavesTheFieldUnchanged) {
  const std::string path = Write("short.raw", {1, 2, 3});
  CPregeneratedFileHF field;
  // 3 x 2 cells need six bytes and the file has three.
  EXPECT_FALSE(field.LoadFromFile(HeightMapSource{path, 3, 2}));
  EXPECT_FALSE(field.LoadFromFile(HeightMapSource{m_folders.Root() + "/missing.raw", 3, 2}));
  EXPECT_EQ(field.GetWidth(), 0u);
  EXPECT_EQ(field.GetGrid(), nullptr);
  EXPECT_TRUE(field.IsWritable());
}

TEST_F(RawHeightMap, FieldsOnOnePathShareOneReadUntilTheLastGoes) {
  const std::string path = Write("shared.raw", {10, 20, 30, 40});
  // The read counter runs on across loads, so the checks use the difference from this value.
  const DWORD readsBefore = GetHeightMapFileReads();
  {
    CPregeneratedFileHF a;
    CPregeneratedFileHF b;
    ASSERT_TRUE(a.LoadFromFile(HeightMapSource{path, 2, 2}));
    ASSERT_TRUE(b.LoadFromFile(HeightMapSource{path, 2, 2}));
    EXPECT_EQ(a.GetGrid(), b.GetGrid());
    EXPECT_EQ(GetHeightMapFileReads() - readsBefore, 1u);
    EXPECT_EQ(GetHeightMapCacheSize(), 1u);
    // Two fields of 2 x 2 count as four floats, not eight, since they share the grid.
    EXPECT_EQ(GetHeightMapCacheBytes(), 4 * sizeof(float));
  }
  // With both fields gone the cache must be empty, which is why the next load reads the file a
  // second time.
  EXPECT_EQ(GetHeightMapCacheSize(), 0u);
  EXPECT_EQ(GetHeightMapCacheBytes(), 0u);
  CPregeneratedFileHF c;
  ASSERT_TRUE(c.LoadFromFile(HeightMapSource{path, 2, 2}));
  EXPECT_EQ(GetHeightMapFileReads() - readsBefore, 2u);
}

TEST_F(RawHeightMap, ALoadWhoseFileIsGoneFailsWithNoGrid) {
  const std::string path = Write("gone.raw", {1, 2, 3, 4});
  MemBuffer buffer(nullptr);
  DWORD length = 0;
  {
    // The inner scope destroys the field, and its cached cells with it, before the file is
    // deleted. The load below then cannot be served from memory.
    CPregeneratedFileHF field;
    ASSERT_TRUE(field.LoadFromFile(HeightMapSource{path, 2, 2}));
    length = field.Save(&buffer);
  }
  ASSERT_TRUE(plat::DeleteFile(path));
  void* data = nullptr;
  DWORD size = 0;
  buffer.GetData(data, size);
  CPregeneratedFileHF copy;
  EXPECT_FALSE(copy.Load(static_cast<unsigned char*>(data) + 4, length, nullptr));
  EXPECT_EQ(copy.GetWidth(), 0u);
  EXPECT_EQ(copy.GetHeight(), 0u);
  // Reading a cell without a grid gives 0.
  EXPECT_EQ(copy.GetValue(0, 0), 0.0f);
}

}  // namespace
