#include "core/random.h"

#include <atomic>
#include <cmath>
#include <ctime>

#include "platform/safeguards.h"

namespace {

// Shared by every generator in the process, so two seeds made within one
// clock tick still differ; atomic because any thread may make a seed.
std::atomic<DWORD> s_dwSeedCounter{0};

// Mixes the four bytes of x, least significant first.
DWORD HashBytes(DWORD x) {
  DWORD h = x & 0xFF;
  h = h * 257 + ((x >> 8) & 0xFF);
  h = h * 257 + ((x >> 16) & 0xFF);
  h = h * 257 + ((x >> 24) & 0xFF);
  return h;
}

CCoreRandomSimple MakeSharedGenerator() {
  CCoreRandomSimple r;
  r.m_dwSeed = r.MakeSeed();
  return r;
}

}  // namespace

CCoreRandomSimple g_CoreRandom = MakeSharedGenerator();

DWORD CCoreRandomBase::MakeSeed() {
  const DWORD t = static_cast<DWORD>(std::time(nullptr));
  const DWORD c = static_cast<DWORD>(std::clock());
  const DWORD counter = s_dwSeedCounter.fetch_add(1, std::memory_order_relaxed);
  return (counter + HashBytes(t)) ^ HashBytes(c);
}

DWORD CCoreRandomBase::UniformBelow(DWORD n) {
  if (n == 0) return NextUInt32();
  DWORD mask = 0;
  for (DWORD v = n - 1; v != 0; v >>= 1) mask = (mask << 1) | 1;
  DWORD value;
  do {
    value = NextUInt32() & mask;
  } while (value >= n);
  return value;
}

DWORD CCoreRandomBase::UniformBelow2(DWORD n) { return UniformBelow(n); }

LONG CCoreRandomBase::IntInRange(LONG lo, LONG hi) {
  if (hi < lo) return 0;
  // The span is computed unsigned: the full LONG range wraps to 0, a raw draw.
  const DWORD span = static_cast<DWORD>(hi) - static_cast<DWORD>(lo) + 1u;
  return static_cast<LONG>(static_cast<DWORD>(lo) + UniformBelow(span));
}

bool CCoreRandomBase::RandomBit() {
  if (m_iBitsLeft == 0) {
    m_dwBitReservoir = NextUInt32();
    m_iBitsLeft = 32;
  }
  const bool bit = (m_dwBitReservoir & 1) != 0;
  m_dwBitReservoir >>= 1;
  --m_iBitsLeft;
  return bit;
}

double CCoreRandomBase::UnitReal() {
  // (x + 1) / (2^32 + 1), in double so the top draw cannot wrap to 0.
  return (static_cast<double>(NextUInt32()) + 1.0) * 2.3283064359965952e-10;
}

double CCoreRandomBase::RealBelow(double x) {
  if (x <= 0.0) return 0.0;
  return x * UnitReal();
}

double CCoreRandomBase::RealInRange(double a, double b) {
  if (b <= a) return 0.0;
  return a + UnitReal() * (b - a);
}

double CCoreRandomBase::Gaussian(double mean, double deviation) {
  if (m_bHaveGaussSpare) {
    m_bHaveGaussSpare = false;
    return mean + m_dGaussSpare * deviation;
  }
  double u, v, s;
  do {
    u = RealInRange(-1.0, 1.0);
    v = RealInRange(-1.0, 1.0);
    s = u * u + v * v;
  } while (s < 1e-14 || s >= 1.0);
  const double f = std::sqrt(-2.0 * std::log(s) / s);
  m_dGaussSpare = u * f;
  m_bHaveGaussSpare = true;
  return mean + v * f * deviation;
}

DWORD CCoreRandomSimple::NextUInt32() {
  const ULONGLONG p = static_cast<ULONGLONG>(m_dwSeed) * 1103515245ull + 12345ull;
  m_dwSeed = static_cast<DWORD>(p);
  return static_cast<DWORD>(p >> 16);
}

void CCoreRandomMT::Seed(DWORD x) {
  for (DWORD& word : m_State) {
    word = (x & 0xFFFF0000u) | ((x * 69069u) >> 16);
    x = x * 475559465u + 69070u;  // two steps of x = 69069 * x + 1
  }
  Regenerate();
}

void CCoreRandomMT::Regenerate() {
  constexpr int kShift = 397;
  // Word i mixes words i, i + 1 and i + kShift, each index wrapped around the
  // state (the wrapped ones already renewed): the ranges that need no wrap,
  // then the last word, instead of a remainder per word.
  auto twist = [](DWORD word, DWORD next, DWORD far) {
    const DWORD y = (word & 0x80000000u) | (next & 0x7FFFFFFFu);
    return far ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
  };
  int i = 0;
  for (; i < kStateWords - kShift; ++i) m_State[i] = twist(m_State[i], m_State[i + 1], m_State[i + kShift]);
  for (; i < kStateWords - 1; ++i)
    m_State[i] = twist(m_State[i], m_State[i + 1], m_State[i + kShift - kStateWords]);
  m_State[i] = twist(m_State[i], m_State[0], m_State[kShift - 1]);
  m_iNext = 0;
  m_iLeft = kStateWords;
}

DWORD CCoreRandomMT::NextUInt32() {
  if (m_iLeft <= 0) Regenerate();
  DWORD y = m_State[m_iNext++];
  --m_iLeft;
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}
