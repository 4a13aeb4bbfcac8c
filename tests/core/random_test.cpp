#include "core/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Replays a fixed list of raw draws, so the distribution helpers can be
// checked against exact values.
class ScriptedRandom : public CCoreRandomBase {
 public:
  explicit ScriptedRandom(std::vector<DWORD> values) : m_values(std::move(values)) {}
  DWORD NextUInt32() override {
    ++m_draws;
    return m_values.at(m_next++ % m_values.size());
  }
  std::vector<DWORD> m_values;
  size_t m_next = 0;
  int m_draws = 0;
};

TEST(CoreRandomSimple, SeedOneGivesKnownFirstDrawAndSeed) {
  CCoreRandomSimple r;
  r.m_dwSeed = 1;
  EXPECT_EQ(r.NextUInt32(), 16838u);
  EXPECT_EQ(r.m_dwSeed, 1103527590u);
  // Bits 16..47 of the 64-bit product, not a 15-bit result.
  EXPECT_EQ(r.NextUInt32(), 1507104382u);
  EXPECT_EQ(r.NextUInt32(), 3204589441u);
  EXPECT_EQ(r.m_dwSeed, 662824084u);
}

TEST(CoreRandomSimple, SameSeedSameSequence) {
  CCoreRandomSimple a, b;
  a.m_dwSeed = b.m_dwSeed = 0xDEADBEEF;
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.NextUInt32(), b.NextUInt32());
}

// Expected values made with Python: the state filled by the seeding
// formula (word = (x & 0xFFFF0000) | ((x * 69069) >> 16), x = x * 475559465 +
// 69070) handed to random.Random.setstate with index 624, then getrandbits(32).
TEST(CoreRandomMT, SeedingAndTemperingMatchIndependentComputation) {
  struct Case {
    DWORD seed;
    DWORD expected[5];
  } cases[] = {
      {4357, {2867219139u, 1585203162u, 3113124129u, 2953900839u, 2463794868u}},
      {1, {3556162021u, 4012392791u, 221657543u, 586320575u, 3355844478u}},
  };
  for (const Case& c : cases) {
    CCoreRandomMT r;
    r.Seed(c.seed);
    for (DWORD e : c.expected) EXPECT_EQ(r.NextUInt32(), e) << "seed " << c.seed;
  }
}

TEST(CoreRandomMT, RegeneratesAfter624Words) {
  CCoreRandomMT a, b;
  a.Seed(99);
  b.Seed(99);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(a.NextUInt32(), b.NextUInt32());
  // Reseeding restarts the sequence.
  CCoreRandomMT c;
  c.Seed(99);
  a.Seed(99);
  EXPECT_EQ(a.NextUInt32(), c.NextUInt32());
}

TEST(CoreRandomBase, UniformBelowMasksAndRejects) {
  // n = 1: mask 0, one draw, result 0.
  ScriptedRandom one({0xFFFFFFFFu});
  EXPECT_EQ(one.UniformBelow(1), 0u);
  EXPECT_EQ(one.m_draws, 1);
  // n = 0: the raw draw.
  ScriptedRandom raw({0x12345678u});
  EXPECT_EQ(raw.UniformBelow(0), 0x12345678u);
  // n = 5: mask 7; 7 and 5 are rejected, 3 accepted.
  ScriptedRandom rej({0xFFFFFFFFu, 0x05u, 0x13u});
  EXPECT_EQ(rej.UniformBelow(5), 3u);
  EXPECT_EQ(rej.m_draws, 3);
  ScriptedRandom same({0x13u});
  EXPECT_EQ(same.UniformBelow2(5), 3u);
}

TEST(CoreRandomBase, IntAndRealRanges) {
  ScriptedRandom r({7u});
  EXPECT_EQ(r.IntInRange(5, 5), 5);
  EXPECT_EQ(r.IntInRange(5, 4), 0);
  EXPECT_EQ(r.IntInRange(-3, 4), 4);  // -3 + (7 & 7)
  EXPECT_EQ(r.RealInRange(2.0, 2.0), 0.0);
  EXPECT_EQ(r.RealInRange(3.0, 2.0), 0.0);
  EXPECT_EQ(r.RealBelow(0.0), 0.0);
  EXPECT_EQ(r.RealBelow(-1.0), 0.0);
}

TEST(CoreRandomBase, UnitRealNeverTouchesItsBounds) {
  ScriptedRandom lo({0u});
  ScriptedRandom hi({0xFFFFFFFFu});
  const double a = lo.UnitReal();
  const double b = hi.UnitReal();
  EXPECT_GT(a, 0.0);
  EXPECT_LT(b, 1.0);
  EXPECT_DOUBLE_EQ(a, 1.0 / 4294967297.0);
  CCoreRandomSimple r;
  r.m_dwSeed = 7;
  for (int i = 0; i < 10000; ++i) {
    const double u = r.UnitReal();
    ASSERT_GT(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
}

TEST(CoreRandomBase, RandomBitHandsOutOneDrawLowBitFirst) {
  ScriptedRandom r({0x80000005u, 0x2u});
  std::vector<bool> bits;
  for (int i = 0; i < 32; ++i) bits.push_back(r.RandomBit());
  EXPECT_EQ(r.m_draws, 1);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(bits[i], i == 0 || i == 2 || i == 31) << i;
  // The 33rd bit comes from the next draw.
  EXPECT_FALSE(r.RandomBit());
  EXPECT_TRUE(r.RandomBit());
  EXPECT_EQ(r.m_draws, 2);
}

// A generator used alone draws what it always drew: these values were
// printed by the generators as they were when the bit reservoir and the
// Gaussian spare were still shared by the whole process (each run alone, from
// an empty reservoir and no spare).
TEST(CoreRandomBase, BitsAndGaussiansOfOneGeneratorKeepTheirValues) {
  CCoreRandomSimple r;
  r.m_dwSeed = 424242;
  DWORD bits = 0;
  for (int i = 0; i < 32; ++i) bits |= (r.RandomBit() ? 1u : 0u) << i;
  EXPECT_EQ(bits, 0xa9c96a5bu);
  for (double expected : {7.6331178322261488, 4.988512554611118, 4.7573351673952695, 5.6105318844867575})
    EXPECT_DOUBLE_EQ(r.Gaussian(5.0, 2.0), expected);
  CCoreRandomMT m;
  m.Seed(99);
  for (double expected : {0.13670110276711214, -1.457999610850039, 0.89009642488969309})
    EXPECT_DOUBLE_EQ(m.Gaussian(0.0, 1.0), expected);
}

// A planet surface must regenerate identically from its seed whatever other
// generators (another surface, a height field) drew meanwhile.
TEST(CoreRandomBase, OtherGeneratorsDoNotDisturbBitsOrGaussians) {
  auto draws = [](bool othersDraw) {
    CCoreRandomSimple surface;
    surface.m_dwSeed = 424242;
    CCoreRandomSimple other;
    other.m_dwSeed = 7;
    CCoreRandomMT heights;
    heights.Seed(99);
    std::vector<double> out;
    for (int i = 0; i < 100; ++i) {
      out.push_back(surface.RandomBit() ? 1.0 : 0.0);
      if (othersDraw) {
        other.RandomBit();
        heights.Gaussian(0.0, 1.0);
      }
      out.push_back(surface.Gaussian(5.0, 2.0));
      if (othersDraw) {
        other.Gaussian(0.0, 1.0);
        for (int k = 0; k < 3; ++k) heights.RandomBit();
      }
    }
    return out;
  };
  EXPECT_EQ(draws(false), draws(true));
}

TEST(CoreRandomBase, GaussianStaysNearItsMean) {
  CCoreRandomMT r;
  r.Seed(12345);
  double sum = 0.0, sumSq = 0.0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const double g = r.Gaussian(10.0, 2.0);
    sum += g;
    sumSq += g * g;
  }
  const double mean = sum / n;
  const double var = sumSq / n - mean * mean;
  EXPECT_NEAR(mean, 10.0, 0.1);
  EXPECT_NEAR(var, 4.0, 0.3);
}

TEST(CoreRandomBase, MakeSeedChangesFromCallToCall) {
  CCoreRandomSimple r;
  // The counter is added before the clock hash, so two calls within one
  // clock tick still differ.
  EXPECT_NE(r.MakeSeed(), r.MakeSeed());
}

}  // namespace
