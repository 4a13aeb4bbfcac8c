// The case-insensitive name hash the game keys names by (ship design names,
// empire record texts). Saved games hold its values, so the formula and its
// modulus never change.
//
// Threads: re-entrant.
#pragma once

// h = (toupper(c) + h * 32) mod 33,554,393 over len bytes, ASCII case
// folding only (no locale). A null text hashes to 0.
int HashNameNoCase(const char* text, unsigned len);
