// Debugger output, message boxes and opening web pages.
//
// Debug output goes to standard error, or appended to the file named by
// QV2_DEBUG_OUTPUT. Message boxes print to standard error while no window
// system hooks in (and always in tests). Opening a URL starts xdg-open without
// a shell; tests install a recorder instead. Any thread may call these.
#pragma once

#include <functional>
#include <string>

#include "platform/win_types.h"

namespace plat {

void DebugOutput(const char* text);

// Message box styles and answers, as the game code passes and tests them.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONERROR = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONWARNING = 0x0030;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows text and caption; returns the answer. Without a display the first
// button's answer is returned (OK or Yes).
int MessageBox(const char* text, const char* caption, UINT style);

// A later window system replaces how boxes are shown; null restores stderr.
using MessageBoxHandler = std::function<int(const char* text, const char* caption, UINT style)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// Opens a web page in the user's browser. Only http:// and https:// URLs are
// opened; anything else is refused (false).
bool OpenUrl(const char* url);
using UrlOpener = std::function<bool(const std::string& url)>;
void SetUrlOpener(UrlOpener opener);  // null restores xdg-open

}  // namespace plat
