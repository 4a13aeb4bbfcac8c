// What the domestic screen's pages share: their string-table texts, money
// written with the currency unit, and the local empire.
//
// Money is signed everywhere: a negative income or expense total reads
// "-40 bc", never as the huge number an unsigned format would make of it.
//
// Threads: main thread only; LocalCiv's callers hold the game-state lock.
#pragma once

#include <string>

#include "platform/win_types.h"

class classCivilization;

namespace domestic {

// The table's entry; the entry's name when no string table is loaded.
const char* Text(const char* table, const char* entry);
// "GalaxySetup"/"bc".
const char* CurrencyUnit();
// "%ld %s": the amount, signed, and the currency unit.
std::string Money(LONGLONG amount);
// A table format with one signed integer ("%ld"); a table text that does
// not fit is replaced by the plain number.
std::string FormatNumber(const char* table, const char* entry, LONGLONG value);
// "%lu%s"-like percentages: "<value>%".
std::string Percent(LONG value);
// The local player's empire, null without a galaxy or one.
classCivilization* LocalCiv();

}  // namespace domestic
