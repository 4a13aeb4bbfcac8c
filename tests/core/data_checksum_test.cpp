#include "core/data_checksum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Checksum(const std::string& bytes) {
  std::string out;
  ComputeDataChecksum(out, bytes.data(), bytes.size());
  return out;
}

std::string Counting(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(i));
  return s;
}

// Frozen answers, made by an independent Python model of the digest (its
// compression function checked against hashlib's SHA-256 of "abc"; front zero
// padding; bytes w, w>>1, w>>2, w>>3 of each state word; the SHA-256 initial
// hash values as start state). Stored data files rely on these never changing.
TEST(DataChecksum, KnownAnswers) {
  struct Case {
    std::string data;
    const char* text;
  } cases[] = {
      {"abc", "BAKBQORyORwwGAyGj0ejURKJRCLy+fz+DgeDQdTqdTo=\n"},
      {Counting(64), "32+3W3o9nk+AwGAwolGo1F+vV6tQKJRKMRgMhqdTKZQ=\n"},
      {Counting(65), "43E4HDkcjsfEYrHYB4NBoCcTCQR4PB6Pz2czmXm83m8=\n"},
      {"The quick brown fox jumps over the lazy dog", "2ex2O/1+v9/U6nW6qtXq9bHY7HYcjkejJBKJREOhUKg=\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Checksum(c.data), c.text) << c.data.size() << " bytes";
}

TEST(DataChecksum, LeadingZeroBytesWithinTheFirstBlockAreInvisible) {
  const std::string base = "abc";
  for (size_t zeros : {1u, 30u, 61u}) {
    EXPECT_EQ(Checksum(std::string(zeros, '\0') + base), Checksum(base)) << zeros;
  }
  // 62 zeros make a 65-byte block: another digest.
  EXPECT_NE(Checksum(std::string(62, '\0') + base), Checksum(base));
  // A 64-byte block is not padded, so 61 zeros plus "abc" is one block with
  // the same content as the padded "abc".
  EXPECT_EQ(ComputeDataDigest(std::string(61, '\0').append(base).data(), 64),
            ComputeDataDigest(base.data(), 3));
}

TEST(DataChecksum, ShapeOfDigestAndText) {
  EXPECT_TRUE(ComputeDataDigest(nullptr, 10).empty());
  EXPECT_TRUE(ComputeDataDigest("x", 0).empty());
  EXPECT_EQ(ComputeDataDigest("x", 1).size(), 32u);

  std::string out = "stale";
  ComputeDataChecksum(out, nullptr, 0);
  EXPECT_EQ(out, "\n");
  for (int n : {1, 63, 64, 65, 1000}) {
    const std::string text = Checksum(Counting(n));
    ASSERT_EQ(text.size(), 45u);
    EXPECT_EQ(text.back(), '\n');
  }
  // One changed byte changes the text.
  std::string data = Counting(200);
  const std::string before = Checksum(data);
  data[150] ^= 1;
  EXPECT_NE(Checksum(data), before);
}

}  // namespace
