#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/file_names.h"
#include "platform/file_steps.h"
#include "platform/format.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace plat {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Copies [begin, end) of src into out (limit bytes, terminator included).
void CopyPart(char* out, std::size_t limit, const char* begin, const char* end) {
  if (out == nullptr) return;
  std::size_t n = static_cast<std::size_t>(end - begin);
  if (n > limit - 1) n = limit - 1;
  std::memcpy(out, begin, n);
  out[n] = '\0';
}

// Appends text to out[*len], never past outSize - 1.
void AppendCut(char* out, std::size_t outSize, std::size_t* len, const char* text, std::size_t n) {
  for (std::size_t i = 0; i < n && *len + 1 < outSize; ++i) out[(*len)++] = text[i];
}

// ---- The folder listing cache -------------------------------------------
//
// One entry per native folder path: its names, each as the game holds it
// (GameFileName) beside the bytes on disk, sorted with LessNoCase on the
// game's form, and the identity and change time of the folder when it was
// read. A folder whose inode or change time moved (a write by another
// program) is read again, so the cache only saves the listing and sorting,
// never hides a change the file system reports. The layer's own writes drop
// the entry at once, which also covers file systems with coarse time stamps.

struct FolderEntry {
  std::string game;    // GameFileName(native)
  std::string native;  // the bytes on disk
};

bool EntryLess(const FolderEntry& a, const FolderEntry& b) {
  if (a.game != b.game) return LessNoCase(a.game, b.game);
  return a.native < b.native;
}

struct FolderListing {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  std::vector<FolderEntry> entries;  // sorted with EntryLess
};

std::mutex g_cacheMutex;
std::map<std::string, FolderListing> g_cache;  // guarded by g_cacheMutex

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Reads the names in a folder (without "." and ".."). false when it cannot
// be opened.
bool ReadFolderNames(const std::string& folder, std::vector<FolderEntry>& entries) {
  entries.clear();
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    entries.push_back({GameFileName(entry->d_name), entry->d_name});
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(), EntryLess);
  return true;
}

// The on-disk name in folder that matches name case-insensitively, both
// compared as the game holds them (so "\xE9t\xE9" finds "\u00E9t\u00E9" on
// disk, and a name saved by an earlier build in code page bytes is found as
// it stands); the first in sorted order when several do. false when none
// does (or folder is not a readable folder).
bool FindInFolder(const std::string& folder, std::string_view name, std::string* found) {
  const std::string key = GameFileName(name);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;

  std::lock_guard<std::mutex> lock(g_cacheMutex);
  auto it = g_cache.find(folder);
  if (it == g_cache.end() || it->second.device != st.st_dev || it->second.inode != st.st_ino ||
      !SameTime(it->second.modified, st.st_mtim)) {
    FolderListing listing;
    listing.device = st.st_dev;
    listing.inode = st.st_ino;
    listing.modified = st.st_mtim;
    if (!ReadFolderNames(folder, listing.entries)) return false;
    it = g_cache.insert_or_assign(folder, std::move(listing)).first;
  }
  const std::vector<FolderEntry>& entries = it->second.entries;
  // Names equal but for case are adjacent in LessNoCase order; lower_bound
  // on the folded comparison lands on the first of them.
  auto pos = std::lower_bound(entries.begin(), entries.end(), key,
                              [](const FolderEntry& entry, const std::string& wanted) {
                                return CompareNoCase(entry.game, wanted) < 0;
                              });
  if (pos == entries.end() || !EqualsNoCase(pos->game, key)) return false;
  *found = pos->native;
  return true;
}

// The folder part of a native path ("." for a bare name).
std::string ParentOf(const std::string& native) {
  std::string path = native;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void ForgetFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_cacheMutex);
  g_cache.erase(folder);
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

template <typename Buffer>
bool ReadWholeFileInto(std::string_view gamePath, Buffer& out) {
  out.clear();
  const std::string native = ResolvePath(gamePath);
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // The size is a hint; read until the end so a file that grows or shrinks
  // meanwhile still reads completely.
  out.reserve(static_cast<std::size_t>(st.st_size));
  unsigned char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      out.clear();
      return false;
    }
    if (n == 0) break;
    out.insert(out.end(), chunk, chunk + n);
  }
  ::close(fd);
  return true;
}

}  // namespace

void SplitPath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  if (path == nullptr) path = "";
  const char* p = path;
  if (p[0] != '\0' && p[1] == ':') {
    CopyPart(drive, MAX_DRIVE, p, p + 2);
    p += 2;
  } else {
    CopyPart(drive, MAX_DRIVE, p, p);
  }
  const char* end = p + std::strlen(p);
  const char* lastSep = nullptr;
  const char* lastDot = nullptr;
  for (const char* q = p; q < end; ++q) {
    if (IsSeparator(*q)) {
      lastSep = q;
    } else if (*q == '.') {
      lastDot = q;
    }
  }
  const char* nameStart = lastSep ? lastSep + 1 : p;
  CopyPart(dir, MAX_DIR, p, nameStart);
  // A dot before the last separator belongs to a folder name, not the file.
  if (lastDot != nullptr && lastDot >= nameStart) {
    CopyPart(fname, MAX_FNAME, nameStart, lastDot);
    CopyPart(ext, MAX_EXT, lastDot, end);
  } else {
    CopyPart(fname, MAX_FNAME, nameStart, end);
    CopyPart(ext, MAX_EXT, end, end);
  }
}

void MakePath(char* out, std::size_t outSize, const char* drive, const char* dir, const char* fname,
              const char* ext) {
  if (out == nullptr || outSize == 0) return;
  std::size_t len = 0;
  if (drive != nullptr && drive[0] != '\0') {
    AppendCut(out, outSize, &len, drive, 1);
    AppendCut(out, outSize, &len, ":", 1);
  }
  if (dir != nullptr && dir[0] != '\0') {
    const std::size_t n = std::strlen(dir);
    AppendCut(out, outSize, &len, dir, n);
    if (!IsSeparator(dir[n - 1])) AppendCut(out, outSize, &len, "\\", 1);
  }
  if (fname != nullptr) AppendCut(out, outSize, &len, fname, std::strlen(fname));
  if (ext != nullptr && ext[0] != '\0') {
    if (ext[0] != '.') AppendCut(out, outSize, &len, ".", 1);
    AppendCut(out, outSize, &len, ext, std::strlen(ext));
  }
  out[len] = '\0';
}

std::string ResolvePath(std::string_view gamePath) {
  std::string result;
  result.reserve(gamePath.size());
  std::size_t i = 0;
  const bool absolute = !gamePath.empty() && IsSeparator(gamePath[0]);
  if (absolute) result = "/";
  bool lookUp = true;  // false once a component does not exist
  bool first = true;
  std::string found;
  while (i < gamePath.size()) {
    if (IsSeparator(gamePath[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < gamePath.size() && !IsSeparator(gamePath[end])) ++end;
    const std::string_view name = gamePath.substr(i, end - i);
    const std::string folder = first ? (absolute ? std::string("/") : std::string(".")) : result;
    if (!first && result != "/") result += '/';
    if (lookUp && name != "." && name != ".." && FindInFolder(folder, name, &found)) {
      result += found;
    } else if (name == "." || name == "..") {
      result.append(name);
    } else {
      lookUp = false;
      result += NativeFileName(name);
    }
    first = false;
    i = end;
  }
  // A trailing separator names a folder; keep it so callers see what they wrote.
  if (!first && IsSeparator(gamePath.back())) result += '/';
  return result;
}

bool FileExists(std::string_view gamePath) {
  struct stat st {};
  return ::stat(ResolvePath(gamePath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileSize(std::string_view gamePath, std::uint64_t* size) {
  struct stat st {};
  if (::stat(ResolvePath(gamePath).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (size != nullptr) *size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool DirectoryExists(std::string_view gamePath) {
  struct stat st {};
  return ::stat(ResolvePath(gamePath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(std::string_view gamePath) {
  struct stat st {};
  return ::stat(ResolvePath(gamePath).c_str(), &st) == 0;
}

bool CreateFolder(std::string_view gamePath) {
  const std::string native = ResolvePath(gamePath);
  if (native.empty()) return false;
  // Make each missing folder from the top down.
  std::size_t pos = native[0] == '/' ? 1 : 0;
  while (pos <= native.size()) {
    std::size_t slash = native.find('/', pos);
    if (slash == std::string::npos) slash = native.size();
    const std::string prefix = native.substr(0, slash);
    if (!prefix.empty() && prefix != "/") {
      if (::mkdir(prefix.c_str(), 0777) == 0) {
        ForgetFolder(ParentOf(prefix));
      } else if (errno != EEXIST) {
        return false;
      }
    }
    pos = slash + 1;
  }
  struct stat st {};
  return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(std::string_view gamePath) {
  const std::string native = ResolvePath(gamePath);
  struct stat st {};
  if (::lstat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  const bool removed = ::unlink(native.c_str()) == 0;
  ForgetFolder(ParentOf(native));
  return removed;
}

bool ReadWholeFile(std::string_view gamePath, std::vector<unsigned char>& out) {
  return ReadWholeFileInto(gamePath, out);
}

bool ReadWholeFile(std::string_view gamePath, std::string& out) { return ReadWholeFileInto(gamePath, out); }

namespace {

std::mutex& StepHookLock() {
  static std::mutex s_lock;
  return s_lock;
}
FileStepHook& StepHook() {
  static FileStepHook s_hook;
  return s_hook;
}
FileStepHook CurrentStepHook() {
  std::lock_guard<std::mutex> lock(StepHookLock());
  return StepHook();
}
// true when the test hook fails the step.
bool StepRefused(FileStep step, std::string_view path) {
  const FileStepHook hook = CurrentStepHook();
  return hook && hook(step, std::string(path), false);
}
void StepTaken(FileStep step, std::string_view path) {
  const FileStepHook hook = CurrentStepHook();
  if (hook) hook(step, std::string(path), true);
}

}  // namespace

void SetFileStepHookForTests(FileStepHook hook) {
  std::lock_guard<std::mutex> lock(StepHookLock());
  StepHook() = std::move(hook);
}

bool RenameFile(std::string_view from, std::string_view to) {
  if (StepRefused(FileStep::Rename, to)) return false;
  const std::string source = ResolvePath(from);
  const std::string target = ResolvePath(to);
  if (source.empty() || target.empty()) return false;
  const bool renamed = ::rename(source.c_str(), target.c_str()) == 0;
  ForgetFolder(ParentOf(source));
  ForgetFolder(ParentOf(target));
  if (renamed) StepTaken(FileStep::Rename, to);
  return renamed;
}

bool LinkFile(std::string_view from, std::string_view to) {
  if (StepRefused(FileStep::Link, to)) return false;
  const std::string source = ResolvePath(from);
  const std::string target = ResolvePath(to);
  if (source.empty() || target.empty()) return false;
  bool made = ::link(source.c_str(), target.c_str()) == 0;
  if (!made && errno != EEXIST) {
    // No links here: a whole copy, flushed, made under the new name only.
    std::vector<unsigned char> bytes;
    const int fd = ReadWholeFileInto(from, bytes)
                       ? ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)
                       : -1;
    if (fd >= 0) {
      made = WriteAll(fd, bytes.data(), bytes.size());
      made = made && ::fsync(fd) == 0;
      made = (::close(fd) == 0) && made;
      if (!made) ::unlink(target.c_str());
    }
  }
  ForgetFolder(ParentOf(target));
  if (made) StepTaken(FileStep::Link, to);
  return made;
}

bool ReplaceFile(std::string_view gamePath, const void* data, std::size_t size) {
  if (data == nullptr && size != 0) return false;
  if (StepRefused(FileStep::Write, gamePath)) return false;
  const std::string target = ResolvePath(gamePath);
  if (target.empty() || target.back() == '/') return false;
  const std::string folder = ParentOf(target);

  // A name of our own in the target's folder, so the rename never crosses a
  // file system. O_EXCL makes a clash with another writer fail, not share.
  static std::atomic<unsigned> s_counter{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = target + Format(".tmp%d-%u", static_cast<int>(::getpid()), s_counter.fetch_add(1));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  // Keep the permissions of the file being replaced.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);

  bool ok = WriteAll(fd, static_cast<const unsigned char*>(data), size);
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    ForgetFolder(folder);
    return false;
  }
  // Make the rename itself durable; a failure here loses nothing already written.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  ForgetFolder(folder);
  StepTaken(FileStep::Write, gamePath);
  return true;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // "name.*" also matches "name" without an extension, as the original
  // system's listing did; "*.*" is the common case of that rule.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos &&
      WildcardMatch(pattern.substr(0, pattern.size() - 2), name)) {
    return true;
  }
  // Greedy match with one back-track point: the last "*" seen.
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || ToLowerAscii(pattern[p]) == ToLowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> ListFolder(std::string_view gameFolder, std::string_view pattern, ListKind kind) {
  std::vector<std::string> result;
  std::string native = ResolvePath(gameFolder);
  if (native.empty()) native = ".";
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  DIR* dir = ::opendir(native.c_str());
  if (dir == nullptr) return result;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    std::string gameName = GameFileName(name);
    if (!WildcardMatch(pattern, gameName)) continue;
    if (kind != ListKind::Both) {
      bool isDir = entry->d_type == DT_DIR;
      bool isFile = entry->d_type == DT_REG;
      // Links and file systems that do not fill d_type need a stat.
      if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
        struct stat st {};
        const std::string full = native + "/" + name;
        if (::stat(full.c_str(), &st) != 0) continue;
        isDir = S_ISDIR(st.st_mode);
        isFile = S_ISREG(st.st_mode);
      }
      if (kind == ListKind::Files && !isFile) continue;
      if (kind == ListKind::Folders && !isDir) continue;
    }
    result.push_back(std::move(gameName));
  }
  ::closedir(dir);
  std::sort(result.begin(), result.end(),
            [](const std::string& a, const std::string& b) { return LessNoCase(a, b); });
  return result;
}

void InvalidatePathCache() {
  std::lock_guard<std::mutex> lock(g_cacheMutex);
  g_cache.clear();
}

}  // namespace plat
