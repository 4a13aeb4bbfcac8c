#include "platform/crt_rand.h"

#include "platform/safeguards.h"

namespace plat {

namespace {
// One state per thread, starting at the runtime's default seed of 1.
thread_local unsigned int t_randState = 1;
}  // namespace

void crt_srand(unsigned int seed) { t_randState = seed; }

unsigned int crt_get_state() { return t_randState; }
void crt_set_state(unsigned int state) { t_randState = state; }

int crt_rand() {
  // Unsigned arithmetic wraps modulo 2^32, exactly as the 32-bit runtime did.
  t_randState = t_randState * 214013u + 2531011u;
  return static_cast<int>((t_randState >> 16) & 0x7FFFu);
}

}  // namespace plat
