// Fixed-width types of the original 32-bit design.
//
// The game's records, saved games and exported signatures were laid out on a
// platform where `long` is 32 bits. Here `long` is 64, so every 32-bit field
// uses these names, never `long`. Any thread may use everything here.
#pragma once

#include <cstddef>
#include <cstdint>

using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using BOOL = std::int32_t;
using WORD = std::uint16_t;
using SHORT = std::int16_t;
using BYTE = std::uint8_t;
using HRESULT = std::int32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Longest path the design's fixed buffers hold, terminator included.
constexpr std::size_t MAX_PATH = 260;

// Wait without limit.
constexpr DWORD INFINITE = 0xFFFFFFFFu;

// A window, as an opaque handle: only the window layer knows what stands
// behind one, and it hands that to the drawing layer through a resolver.
struct HWND__;
using HWND = HWND__*;
// A program instance, as opaque as a window.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
// A window message's parameters and result.
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

struct POINT {
  LONG x = 0;
  LONG y = 0;
};

struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
};

struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};

struct GUID {
  DWORD Data1 = 0;
  WORD Data2 = 0;
  WORD Data3 = 0;
  BYTE Data4[8] = {};
};

bool operator==(const GUID& a, const GUID& b);
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

using REFGUID = const GUID&;
using IID = GUID;
using REFIID = const GUID&;

constexpr GUID GUID_NULL{};

namespace plat {

// Parses "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (hex digits of either case,
// optionally inside braces) as the system's UUID-from-string does.
// Returns false and leaves *out untouched on any other text.
bool GuidFromString(const char* text, GUID* out);

// Formats as the lower-case 36-character form without braces.
void GuidToString(const GUID& guid, char out[37]);

}  // namespace plat
