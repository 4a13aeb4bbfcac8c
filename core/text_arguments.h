// Filling a text from a data file (a scenario's victory text, a story of a
// string table) with names.
//
// Such a text is outside input: a user scenario may hold "%n", "%d" or more
// conversions than the caller has names, and handing it to printf as a
// format would read or write memory that is not there. FillTextArguments
// never calls printf on it: it replaces the "%s" conversions, in order, by
// the given names, at most as many as it is given, and copies every other
// conversion (a fourth "%s" among them) as it stands. "%%" is a percent
// sign, as a writer of such texts expects.
//
// Re-entrant; any thread may call it.
#pragma once

#include <initializer_list>
#include <string>

// text null gives an empty result; a null name fills as "".
std::string FillTextArguments(const char* text, std::initializer_list<const char*> names);
