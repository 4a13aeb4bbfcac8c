// Text and character helpers of the game's own rules: unescaping data-file
// texts, printf into a string, blank and punctuation classes, file-name
// validity, the Base64 alphabet, appending a file to an open stream.
//
// Threads: every function is re-entrant.
#pragma once

#include <cstdio>
#include <string>

#include "platform/win_types.h"

// Unescapes the first n characters of src into dst (room for n + 1 bytes):
// "\n", "\r" and "\t" become control characters (blanks after a line break
// are dropped), a run of 3 or more blanks becomes a tab, trailing blanks of a
// line go. A null src makes dst empty.
void UnescapeText(const char* src, char* dst, unsigned n);
// The same over the whole text, as a string.
std::string UnescapedText(const char* text);

// printf into a string. Returns the length; a null format or an empty result
// returns 0 and leaves out as it was.
int FormatString(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// A population counted in millions as the player reads it: "%0.*f %s" with
// 3 decimals and the "Common" abbreviation: MillionAbbreviation up to 999,
// BillionAbbreviation (the value x 0.001, single precision) up to 999999,
// else TrillionAbbreviation (x 0.000001).
void FormatMillions(DWORD millions, std::string& out);
// Null empties out.
void AssignCString(std::string& out, const char* text);
// text without its blank characters (see IsBlankChar).
std::string& RemoveBlanks(std::string& out, const std::string& text);
// Replaces the first occurrence of what (case-sensitive). 1 when replaced.
int ReplaceFirst(std::string& text, const std::string& what, const std::string& with);
// Replaces every occurrence of what (case-sensitive), left to right. The
// scan resumes after each inserted text, so a replacement that contains
// what cannot loop forever. The number replaced; an empty what replaces
// nothing.
int ReplaceAll(std::string& text, const std::string& what, const std::string& with);

// Tab, line feed, carriage return, blank and NUL.
int IsBlankChar(int c);
// Characters a wrapped line must not start with: ! " % ' ) , . : ; ? ] }
int IsClosingPunctuation(unsigned c);
// 0 for control codes and " % , . / : < > ? \ |
int IsValidFileNameChar(unsigned c);
// Not null, not empty, every character valid.
int IsValidFileName(const unsigned char* name);
// Printable in the C locale or in the game's text code page (1252).
int IsPrintableChar(int c);
// Appends the whole file at path (a game path) to out. 0 when it cannot be
// opened.
int AppendFileTo(FILE* out, const char* path);

// The Base64 alphabet in the program's own order, padding character last.
extern const char g_szBase64Alphabet[66];
