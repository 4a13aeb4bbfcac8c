// The display's own random stream. Drawing code draws from the C runtime's
// generator (crt_rand) like the game rules do; a scope swaps the calling
// thread's generator state for the display stream's and back, so drawing
// never moves the rules' stream. The shell seeds the display stream with the
// time at start-up.
//
// Main thread (the stream is one state, used where drawing runs).
#pragma once

struct CrtStream {
  unsigned int state = 1;
  void Seed(unsigned int seed) { state = seed; }
};

// The display stream.
extern CrtStream g_DisplayRandom;

// A scope on the stream that is already swapped in (a node opening the
// display stream inside its creator's scope) does nothing: swapping again
// would hand out the numbers drawn so far a second time. Scopes on other
// streams nest as usual.
class CrtStreamScope {
 public:
  explicit CrtStreamScope(CrtStream& stream);
  ~CrtStreamScope();
  CrtStreamScope(const CrtStreamScope&) = delete;
  CrtStreamScope& operator=(const CrtStreamScope&) = delete;

 private:
  CrtStream& stream_;
  CrtStream* outer_;
  unsigned int saved_;
};
