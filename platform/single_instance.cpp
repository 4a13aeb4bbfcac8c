#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/folders.h"
#include "platform/sync.h"
#include "platform/safeguards.h"

// Kept apart from the other primitives: only the program's start-up needs
// it, and it is the one piece that depends on the user folders.

namespace plat {

SingleInstanceLock::~SingleInstanceLock() { Release(); }

bool SingleInstanceLock::Acquire(const char* name) {
  if (m_fd >= 0) return true;
  // The name becomes a file name; anything that could leave the folder is
  // refused rather than cleaned up.
  if (name == nullptr || *name == '\0' || std::strchr(name, '/') != nullptr || std::strcmp(name, ".") == 0 ||
      std::strcmp(name, "..") == 0)
    return false;

  const std::string folder = UserDataFolder();
  if (folder.empty()) return false;
  EnsureUserFolders();  // open() below reports a folder that could not be made
  const std::string path = folder + "/" + name + ".lock";

  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  // flock belongs to the open file description, so a second open of the same
  // file, in this process or another, is refused while this one holds it.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  m_fd = fd;
  return true;
}

void SingleInstanceLock::Release() {
  if (m_fd < 0) return;
  // The file stays: removing it could let a third process lock a new file
  // while a second still holds the old one.
  ::close(m_fd);
  m_fd = -1;
}

}  // namespace plat
