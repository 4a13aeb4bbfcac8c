// Random ranges over the C-runtime generator (crt_rand), for the game rules.
// They draw from the calling thread's crt_rand state, so a rule stream seeded
// per thread stays reproducible.
#pragma once

// A whole number between the bounds, both included, in either order.
int RandomIntInRange(int a, int b);
// lo = a truncated, hi = b rounded up; lo + rand() mod (hi - lo + 1), at most b.
float RandomRealInRange(float a, float b);
// low + (rand() mod 10001) * (high - low) * 0.0001, in single precision: a
// value from low to high in steps of a ten-thousandth of the span. One draw.
float RandomFloatInRange(float low, float high);
