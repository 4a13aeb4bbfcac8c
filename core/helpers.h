// Small shared pieces of the core library: the intrusive list node many game
// classes derive from, text and character helpers, the case-insensitive name
// hash, random ranges over the C-runtime generator, and the window system's
// geometry and colour records.
//
// A KXLinkedList list is a head pointer to its first node; nodes are owned by
// whoever made them unless DeleteChain is called. Everything here is
// re-entrant except the random ranges, which draw from the calling thread's
// crt_rand state. Undefined: linking one node into two lists at once.
#pragma once

#include <cstdio>
#include <string>

#include "platform/win_types.h"

class KXLinkedList {
 public:
  KXLinkedList() = default;
  virtual ~KXLinkedList() = default;
  KXLinkedList(const KXLinkedList&) = delete;
  KXLinkedList& operator=(const KXLinkedList&) = delete;

  // Appends this node at the tail of head's list. Returns the previous tail
  // (null when the node became the head); when the node is already in the
  // list nothing changes and the node itself is returned.
  KXLinkedList* AppendTo(KXLinkedList*& head);
  // Removes this node when it is in head's list; else nothing.
  void Unlink(KXLinkedList*& head);
  // Nodes from this one to the end.
  int CountChain() const;
  // Deletes this node and every following one.
  void DeleteChain();

  KXLinkedList* GetNext() const { return m_pNext; }

 private:
  KXLinkedList* m_pNext = nullptr;
  DWORD m_reserved = 0;
};

// Unescapes the first n characters of src into dst (room for n + 1 bytes):
// "\n", "\r" and "\t" become control characters (blanks after a line break
// are dropped), a run of 3 or more blanks becomes a tab, trailing blanks of a
// line go. A null src makes dst empty.
void UnescapeText(const char* src, char* dst, unsigned n);

// printf into a string. Returns the length; a null format or an empty result
// returns 0 and leaves out as it was.
int FormatString(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Null empties out.
void AssignCString(std::string& out, const char* text);
// text without its blank characters (see IsBlankChar).
std::string& RemoveBlanks(std::string& out, const std::string& text);
// Replaces the first occurrence of what (case-sensitive). 1 when replaced.
int ReplaceFirst(std::string& text, const std::string& what, const std::string& with);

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
// h = (toupper(c) + h * 32) mod 33,554,393 over len bytes.
int HashNameNoCase(const char* text, unsigned len);
// Appends the whole file at path (a game path) to out. 0 when it cannot be
// opened.
int AppendFileTo(FILE* out, const char* path);

// The Base64 alphabet in the program's own order, padding character last.
extern const char g_szBase64Alphabet[66];

// A whole number between the bounds, both included, in either order.
int RandomIntInRange(int a, int b);
// lo = a truncated, hi = b rounded up; lo + rand() mod (hi - lo + 1), at most b.
float RandomRealInRange(float a, float b);
// low + (rand() mod 10001) * (high - low) * 0.0001, in single precision: a
// value from low to high in steps of a ten-thousandth of the span. One draw.
float RandomFloatInRange(float low, float high);
// Rounds halves up: 2.5 is 3, 2.49 is 2.
int RoundHalfUp(double x);
// 1 when b lies within percent % of a (integer arithmetic).
int IsWithinPercent(int a, int b, int percent);
float PowF(float a, float b);

// Geometry and colour records of the window system.
struct FloatRect {
  float left = 0, top = 0, right = 0, bottom = 0;

  void Set(float l, float t, float r, float b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void SetFromRect(const RECT& rc) {
    Set(static_cast<float>(rc.left), static_cast<float>(rc.top), static_cast<float>(rc.right),
        static_cast<float>(rc.bottom));
  }
  // Truncates each value.
  RECT ToRect() const {
    RECT rc;
    rc.left = static_cast<LONG>(left);
    rc.top = static_cast<LONG>(top);
    rc.right = static_cast<LONG>(right);
    rc.bottom = static_cast<LONG>(bottom);
    return rc;
  }
  void CopyFrom(const FloatRect& other) { *this = other; }
  void Offset(float dx, float dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
};

struct FloatColor {
  float red = 0, green = 0, blue = 0, alpha = 0;
  void Set(float r, float g, float b, float a) {
    red = r;
    green = g;
    blue = b;
    alpha = a;
  }
};

struct TwoColor {
  FloatColor first;
  FloatColor second;
  void SetFirst(float r, float g, float b, float a) { first.Set(r, g, b, a); }
  void SetSecond(float r, float g, float b, float a) { second.Set(r, g, b, a); }
};

// A position whose current value can be latched into a saved copy.
struct LatchedPosition {
  float x = 0, y = 0, z = 0;
  float savedX = 0, savedY = 0, savedZ = 0;
};
struct Position3 {
  float x, y, z;
};
Position3 LatchPosition(LatchedPosition& position);

// r = bits 16-23, g = bits 8-15, b = bits 0-7, a = bits 24-31.
void UnpackColor(DWORD argb, unsigned char& r, unsigned char& g, unsigned char& b, unsigned char& a);
void UnpackColor(DWORD argb, unsigned char& a);

// Stores a mouse callback for hot spots; nothing reads it yet.
using HotSpotMouseCallback = void (*)(DWORD);
extern HotSpotMouseCallback g_pHotSpotMouseCallback;
void HotSpotSetMouseSet(HotSpotMouseCallback callback);

// When on, the font manager creates every font as "Verdana" of at most 12
// points.
extern int g_bSmallForeignFonts;
void SetSmallForeignFonts(int on);
