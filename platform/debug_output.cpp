#include "platform/debug_output.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/safeguards.h"

extern char** environ;

namespace plat {

namespace {

// Writes all of text to fd; a short write or EINTR carries on.
void WriteAllText(int fd, const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, text, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    text += n;
    size -= static_cast<std::size_t>(n);
  }
}

std::mutex g_debugMutex;

std::mutex g_handlerMutex;
MessageBoxHandler g_messageBoxHandler;
UrlOpener g_urlOpener;

// The answer of the first button of a box of this style.
int FirstButtonAnswer(UINT style) {
  switch (style & 0xF) {
    case 2:  // abort, retry, ignore
      return 3;
    case 3:  // yes, no, cancel
    case MB_YESNO:
      return IDYES;
    case 5:  // retry, cancel
      return 4;
    default:  // OK, OK/Cancel
      return IDOK;
  }
}

bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    const char c = (*text >= 'A' && *text <= 'Z') ? static_cast<char>(*text - 'A' + 'a') : *text;
    if (c != *prefix) return false;
  }
  return true;
}

// Only web pages may be opened: another scheme (file:, javascript:, a
// desktop entry) would let a data file run or read things on this machine.
bool IsWebUrl(const char* url) {
  if (url == nullptr) return false;
  std::size_t schemeLength;
  if (StartsWithNoCase(url, "https://"))
    schemeLength = 8;
  else if (StartsWithNoCase(url, "http://"))
    schemeLength = 7;
  else
    return false;
  if (url[schemeLength] == '\0' || url[schemeLength] == '/') return false;  // no host
  for (const char* p = url; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c <= ' ' || c == 0x7F) return false;  // controls and blanks are never part of a URL
  }
  return true;
}

bool OpenWithXdgOpen(const std::string& url) {
  char program[] = "xdg-open";
  std::string argument = url;
  char* argv[] = {program, argument.data(), nullptr};
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  // The browser's chatter does not belong on the game's terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  // xdg-open may stay until the browser is up; reap it off the caller's
  // thread so it never lingers as a zombie.
  try {
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread for the reaper: the child becomes a zombie until we exit.
  }
  return true;
}

}  // namespace

void DebugOutput(const char* text) {
  if (text == nullptr) return;
  const std::size_t size = std::strlen(text);
  std::lock_guard<std::mutex> guard(g_debugMutex);
  const char* path = std::getenv("QV2_DEBUG_OUTPUT");
  if (path != nullptr && *path != '\0') {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
      WriteAllText(fd, text, size);
      ::close(fd);
      return;
    }
  }
  WriteAllText(STDERR_FILENO, text, size);
}

int MessageBox(const char* text, const char* caption, UINT style) {
  MessageBoxHandler handler;
  {
    std::lock_guard<std::mutex> guard(g_handlerMutex);
    handler = g_messageBoxHandler;
  }
  if (handler) return handler(text ? text : "", caption ? caption : "", style);

  std::string line = caption ? caption : "";
  line += ": ";
  line += text ? text : "";
  line += '\n';
  WriteAllText(STDERR_FILENO, line.data(), line.size());
  return FirstButtonAnswer(style);
}

void SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard<std::mutex> guard(g_handlerMutex);
  g_messageBoxHandler = std::move(handler);
}

bool OpenUrl(const char* url) {
  if (!IsWebUrl(url)) return false;
  UrlOpener opener;
  {
    std::lock_guard<std::mutex> guard(g_handlerMutex);
    opener = g_urlOpener;
  }
  if (opener) return opener(url);
  return OpenWithXdgOpen(url);
}

void SetUrlOpener(UrlOpener opener) {
  std::lock_guard<std::mutex> guard(g_handlerMutex);
  g_urlOpener = std::move(opener);
}

}  // namespace plat
