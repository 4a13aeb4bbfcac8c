// Files and paths.
//
// Game code and data files write Windows paths ("Data\\TechTree.xml", any
// letter case). Every path that reaches the file system goes through
// ResolvePath, which accepts "\" and "/" and matches each name
// case-insensitively against what is on disk, so a data file written as
// "data\techtree.XML" still finds "Data/TechTree.xml". Directory contents are
// cached per folder, dropped when the layer itself writes there and read
// again when the folder's change time moves (a write by another program).
// Listings come back sorted case-insensitively, because the order in which
// files are registered decides which one wins.
//
// Names are converted here and nowhere else: a path holds the game's code
// page 1252 names and the system's UTF-8 folders side by side, and each name
// in it reaches the disk by the rule of plat::NativeFileName (platform/file_names.h);
// names read back from disk come to the game through plat::GameFileName.
//
// Any thread may call these; the resolver cache takes its own lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win_types.h"

namespace plat {

// Component limits of the original path splitter, terminators included.
constexpr std::size_t MAX_DRIVE = 3;
constexpr std::size_t MAX_DIR = 256;
constexpr std::size_t MAX_FNAME = 256;
constexpr std::size_t MAX_EXT = 256;

// Splits like the C runtime's path splitter: drive ("C:" or ""), directory
// with its trailing separator, file name, extension with its dot. Any output
// may be null; each is cut to its limit and always terminated.
void SplitPath(const char* path, char* drive, char* dir, char* fname, char* ext);

// Joins the parts back; adds the separator after a directory that lacks one
// and the dot before an extension that lacks one. Cut to out's size
// (MAX_PATH when outSize is 0 is not assumed: pass the real size).
void MakePath(char* out, std::size_t outSize, const char* drive, const char* dir, const char* fname,
              const char* ext);

// Native path for a game path: separators turned to "/", each existing
// component replaced by the name on disk that matches it case-insensitively
// (when two names differ only in case, the first in sorted order wins, every
// time; names are compared in the game's form, so "\xE9.sav" finds the
// UTF-8 "\u00E9.sav" and a code page name an earlier build wrote alike).
// Components that do not exist yet are kept as written, in their on-disk
// form (NativeFileName), so the result can name a file about to be created.
// Relative paths stay relative to the current folder.
std::string ResolvePath(std::string_view gamePath);

bool FileExists(std::string_view gamePath);       // a regular file
bool DirectoryExists(std::string_view gamePath);  // a folder
bool PathExists(std::string_view gamePath);       // either

// The size in bytes of a regular file. false (size untouched) when the path
// is not one.
bool FileSize(std::string_view gamePath, std::uint64_t* size);

// Creates the folder and any missing parents. true when it exists afterwards.
bool CreateFolder(std::string_view gamePath);
// Deletes a file. false when it did not exist or could not be removed.
bool DeleteFile(std::string_view gamePath);

// Reads a whole file. false (and out emptied) when it cannot be read.
bool ReadWholeFile(std::string_view gamePath, std::vector<unsigned char>& out);
bool ReadWholeFile(std::string_view gamePath, std::string& out);

// Writes a complete new version of a file: the bytes go to a temporary file
// in the same folder, are flushed, and the temporary file is renamed over the
// target. A failure at any step leaves the old file as it was.
bool ReplaceFile(std::string_view gamePath, const void* data, std::size_t size);

// "*" and "?" wildcard match, case-insensitive; "*.*" matches every name,
// with or without a dot, as it does on the original system (likewise "x.*"
// matches "x").
bool WildcardMatch(std::string_view pattern, std::string_view name);

enum class ListKind { Files, Folders, Both };

// Names (not paths) in folder matching pattern, each as the game holds it
// (GameFileName; the pattern is matched against that), sorted case-insensitively
// (ties broken by byte order so the order is total). "." and ".." are never
// listed. An absent folder gives an empty list.
std::vector<std::string> ListFolder(std::string_view gameFolder, std::string_view pattern,
                                    ListKind kind = ListKind::Files);

// Lower-level: forget cached folder contents (after writes made by other
// means than the layer).
void InvalidatePathCache();

}  // namespace plat
