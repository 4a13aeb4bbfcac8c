// Small arithmetic helpers with the rounding the game's rules expect.
//
// Threads: re-entrant.
#pragma once

// Rounds halves up: 2.5 is 3, 2.49 is 2.
int RoundHalfUp(double x);
// 1 when b lies within percent % of a (integer arithmetic).
int IsWithinPercent(int a, int b, int percent);
float PowF(float a, float b);
