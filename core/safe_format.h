// Formatting of texts that come from string tables.
//
// Mods replace the string tables, so a table entry used as a printf format is
// outside input: a "%s" where the caller passes a number, or one conversion
// more than the caller passes, would read memory that is not there. Every
// table text used as a format goes through FormatTableText, which checks it
// against the caller's own literal format (checked by the compiler against
// the arguments) before anything is formatted.
//
// Re-entrant; any thread may call it.
#pragma once

#include <string>

// Formats tableText with the arguments of the literal format `expected`.
// tableText may use at most as many conversions as expected, each of the
// same kind in the same order (integer and character; floating point; text).
// Its flags, width and precision are kept (width and precision at most 255);
// the length modifiers are expected's. "%%" is a percent sign. "*", "%n",
// "%p", positional arguments and unknown conversions are refused. A null or
// refused tableText is replaced by expected itself. Returns true when
// tableText was used.
bool FormatTableText(std::string& out, const char* tableText, const char* expected, ...)
    __attribute__((format(printf, 3, 4)));

// True when tableText may stand for expected (the test FormatTableText
// makes).
bool IsTableFormatCompatible(const char* tableText, const char* expected);
