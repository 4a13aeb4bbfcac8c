#include "platform/crt_rand.h"

#include <vector>

#include "platform/safeguards.h"

namespace plat {

namespace {
// One state per thread, starting at the runtime's default seed of 1.
thread_local unsigned int t_randState = 1;

// A test's scripted draws for this thread; inactive in the game.
struct Script {
  bool active = false;
  std::vector<int> values;
  unsigned int taken = 0;
  int fill = 0;
};
thread_local Script t_script;
}  // namespace

void crt_rand_script(const int* values, unsigned int count, int fill) {
  t_script.active = true;
  t_script.values.assign(values, values + count);
  t_script.taken = 0;
  t_script.fill = fill;
}

void crt_rand_script_clear() { t_script = Script(); }

unsigned int crt_rand_script_taken() { return t_script.taken; }

void crt_srand(unsigned int seed) { t_randState = seed; }

unsigned int crt_get_state() { return t_randState; }
void crt_set_state(unsigned int state) { t_randState = state; }

int crt_rand() {
  if (t_script.active) {
    const unsigned int at = t_script.taken++;
    return at < t_script.values.size() ? t_script.values[at] : t_script.fill;
  }
  // Unsigned arithmetic wraps modulo 2^32, exactly as the 32-bit runtime did.
  t_randState = t_randState * 214013u + 2531011u;
  return static_cast<int>((t_randState >> 16) & 0x7FFFu);
}

}  // namespace plat
