// The C runtime's random numbers as the game rules were tuned against them:
// range 0..32767 and one state per thread, seeded with 1 in every new thread.
// glibc's rand() has another range and one shared state; game code calls these
// instead and never rand(). A seed reproduces the same sequence everywhere.
#pragma once

namespace plat {

constexpr int CRT_RAND_MAX = 32767;

// state = state * 214013 + 2531011; result = (state >> 16) & 0x7FFF.
void crt_srand(unsigned int seed);
int crt_rand();
// The calling thread's state, to put a stream back after code that seeded
// its own (the AI round run inline on the main thread).
unsigned int crt_get_state();
void crt_set_state(unsigned int state);

// Tests: the calling thread's next draws return these values in order, then
// `fill` on every later draw, until crt_rand_script_clear; the generator's
// own state does not move meanwhile. Lets a test name the outcome of each
// roll of a rule that draws many times. Values are returned as given.
void crt_rand_script(const int* values, unsigned int count, int fill);
void crt_rand_script_clear();
// The scripted draws taken since crt_rand_script (fill draws included).
unsigned int crt_rand_script_taken();

}  // namespace plat

using plat::crt_get_state;
using plat::crt_rand;
using plat::CRT_RAND_MAX;
using plat::crt_rand_script;
using plat::crt_rand_script_clear;
using plat::crt_rand_script_taken;
using plat::crt_set_state;
using plat::crt_srand;
