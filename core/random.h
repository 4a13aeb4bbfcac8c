// Seedable random generators for streams that must repeat or stay apart.
//
// CCoreRandomSimple is a linear congruential generator whose raw state is
// its public seed: a planet surface stores that seed and regenerates
// identically from it in a fresh generator. CCoreRandomMT is a Mersenne Twister for the fractal
// height fields. Both share the distribution helpers of CCoreRandomBase.
//
// Game rules do not draw from here (they use crt_rand); display code should
// use its own generator so it never disturbs a rule stream.
//
// Each generator keeps its own bit reservoir (RandomBit) and spare value
// (Gaussian), so its sequence depends only on its seed and its own draws,
// never on what other generators drew in between.
//
// Threads: a generator is used by one thread at a time; different
// generators may be used on different threads at once. MakeSeed may be
// called from any thread. Drawing from a generator that was never seeded
// gives an unspecified (but safe) sequence.
#pragma once

#include "platform/win_types.h"

class CCoreRandomBase {
 public:
  // A fresh seed from the clock and a process-wide counter; not stored.
  virtual DWORD MakeSeed();
  // The next raw 32-bit value of the concrete generator.
  virtual DWORD NextUInt32() = 0;
  // lo..hi, both included; 0 when hi < lo.
  virtual LONG IntInRange(LONG lo, LONG hi);
  // 0..n-1 without modulo bias; n = 0 gives a raw draw.
  virtual DWORD UniformBelow(DWORD n);
  virtual bool RandomBit();
  // a + (b - a) * UnitReal(); 0.0 when b <= a.
  virtual double RealInRange(double a, double b);
  // x * UnitReal(); 0.0 when x <= 0.
  virtual double RealBelow(double x);
  // Strictly between 0 and 1, never either bound.
  virtual double UnitReal();
  // Normal distribution (polar method); every second call uses a cached spare.
  virtual double Gaussian(double mean, double deviation);
  virtual DWORD UniformBelow2(DWORD n);

 protected:
  CCoreRandomBase() = default;
  CCoreRandomBase(const CCoreRandomBase&) = default;
  CCoreRandomBase& operator=(const CCoreRandomBase&) = default;
  // Never deleted through the base.
  ~CCoreRandomBase() = default;

 private:
  // RandomBit hands out the bits of one raw draw, lowest first.
  DWORD m_dwBitReservoir = 0;
  int m_iBitsLeft = 0;
  // The polar method makes two values; Gaussian returns the second next time.
  double m_dGaussSpare = 0.0;
  bool m_bHaveGaussSpare = false;
};

class CCoreRandomSimple : public CCoreRandomBase {
 public:
  // seed = seed * 1103515245 + 12345 (low 32 bits); the result is bits
  // 16..47 of the 64-bit product.
  DWORD NextUInt32() override;

  DWORD m_dwSeed = 0;
};

class CCoreRandomMT : public CCoreRandomBase {
 public:
  static constexpr int kStateWords = 624;

  // Fills the state from x with the generator's own seeding (not the
  // seeding of std::mt19937) and regenerates at once.
  void Seed(DWORD x);
  DWORD NextUInt32() override;

 private:
  void Regenerate();

  DWORD m_State[kStateWords] = {};
  int m_iNext = 0;
  int m_iLeft = 0;
};

// Shared generator for everything without a stream of its own; seeded from
// MakeSeed during static initialisation.
extern CCoreRandomSimple g_CoreRandom;
