// Two indexes of files found on disk.
//
// FileRegistry maps a short, upper-cased file name and a 4-byte type code to
// the file's full path (movies and sounds of the media registry, saved-file
// lists). ResourceFileIndex maps the hash of a normalised resource path to
// the file found on disk, so a texture, model, effect or data file is found by
// the name the data uses wherever it lies (install folder, mod, subfolder).
//
// The resource key is HashResourcePath, the one function the 3D library's
// resource manager uses as well, so both agree on which file a name means.
// Directory scans go through the platform layer: names match without regard
// to case and files are registered in case-insensitively sorted order, which
// decides which file wins when two give the same key.
//
// Paths stored are game paths (either separator); open them through the
// platform layer. Neither index takes a lock: use each from one thread.
// Pointers returned by FindFile stay valid until that entry is removed.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/win_types.h"

// Type codes: four bytes in memory order spelling a tag.
constexpr DWORD kFileTypeBink = 0x4B4E4942u;  // "BINK"
constexpr DWORD kFileTypeAny = 0x4C4C4132u;   // "2ALL": every type

class FileRegistry {
 public:
  using EntryMap = std::multimap<DWORD, std::pair<std::string, std::string>>;  // type -> (short name, path)
  using Range = std::pair<EntryMap::iterator, EntryMap::iterator>;

  FileRegistry() = default;
  ~FileRegistry() = default;

  // Adds every file matching the wildcard mask ("Data\\Movies\\*.bik");
  // returns how many were added. Logs when nothing matches.
  int RegisterFiles(const char* mask, int replace, DWORD type);
  // With replace the first entry of the name is replaced; without, a name
  // already present is kept.
  void AddFile(const std::string& name, const std::string& path, DWORD type, int replace);
  // Full path of the first entry of the upper-cased name, or null.
  const char* FindFile(const std::string& name, DWORD type);
  const char* FindFileAnyType(const std::string& name, DWORD& type);
  Range GetRange(DWORD type);
  int Count(DWORD type);
  // Removes the first entry of exactly that name among the type's entries.
  void RemoveFile(const std::string& name, DWORD type);
  // Deletes the type's files from the disk and drops their entries.
  void DeleteFiles(DWORD type);

  void SetUpperCase(bool on) { m_bUpperCase = on; }
  void SetKeyWithoutExtension(bool on) { m_bKeyWithoutExtension = on; }
  // Off: every lookup covers all types.
  void SetTyped(bool on) { m_bTyped = on; }

 private:
  EntryMap m_Entries;
  int m_iCount = 0;
  bool m_bUpperCase = true;
  bool m_bKeyWithoutExtension = true;
  bool m_bTyped = true;
};

// Resource file kinds by extension.
enum : int {
  kResourceOther = 1,
  kResourceTexture = 2,  // .png, .dds
  kResourceModel = 4,    // .x
  kResourceEffect = 32,  // .fx
};

// The key of a resource path. The name is the directory and file name
// (keepDirectory) or the file name alone, followed by "gfx", "mdl" or "fx"
// for textures, models and effects, else by the extension with its dot.
// Hashing starts at the first occurrence of anchorUpper (upper case; null or
// empty for none) in the upper-cased name, skips ".", "/" and "\", and is
// h = (toupper(c) + h * 32) mod 0x1FFFFD9.
int HashResourcePath(const char* path, const char* anchorUpper, bool keepDirectory);

class ResourceFileIndex {
 public:
  ResourceFileIndex() = default;
  ~ResourceFileIndex() = default;

  void Clear() { m_Entries.clear(); }
  // Stored upper-cased; null empties it.
  void SetAnchor(const char* text);
  void SetKeepDirectory(bool on) { m_bKeepDirectory = on; }
  static int FileTypeFromExtension(const char* ext);
  int HashPath(const char* path) const;
  // The path registered under the path's key, or null.
  const char* FindFile(const char* path) const;
  void AddFile(int key, const char* fullPath, int replace);
  // Registers every file matching mask in folder and, recursively, its
  // subfolders (folders whose names have no extension).
  void ScanDirectory(const char* folder, const char* mask, int replace);
  int Count() const { return static_cast<int>(m_Entries.size()); }

 private:
  std::map<int, std::string> m_Entries;
  std::string m_strAnchor;
  bool m_bKeepDirectory = true;
};
