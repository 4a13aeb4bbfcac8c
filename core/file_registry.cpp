/*
 * Finds files by short names instead of full paths, through two separate indexes. FileRegistry
 * fills itself from a folder mask, keeps entries under a type code, and searches those of one type
 * or of all. ResourceFileIndex walks a folder tree and stores paths under a number that
 * HashResourcePath makes from the name; lookups hash the query the same way. The anchor and the
 * keep-directory choice shape that number, so they must be set before scanning and stay unchanged
 * while the index is used.
 */
#include "core/file_registry.h"

#include <cstring>
#include <vector>

#include "core/debug_log.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

constexpr int kResourceHashModulus = 0x1FFFFD9;
// Queries are cut to this many characters, as the name buffers were.
constexpr std::size_t kMaxQueryName = MAX_PATH - 1;

std::string UpperAscii(std::string text) {
  for (char& c : text) c = plat::ToUpperAscii(c);
  return text;
}

struct PathParts {
  char drive[plat::MAX_DRIVE];
  char dir[plat::MAX_DIR];
  char fname[plat::MAX_FNAME];
  char ext[plat::MAX_EXT];
};

void Split(const char* path, PathParts& parts) {
  plat::SplitPath(path, parts.drive, parts.dir, parts.fname, parts.ext);
}

}  // namespace

// ---------------------------------------------------------------------------
// FileRegistry

int FileRegistry::RegisterFiles(const char* mask, int replace, DWORD type) {
  if (mask == nullptr || *mask == '\0') return 0;
  PathParts maskParts;
  Split(mask, maskParts);
  const std::string folder = std::string(maskParts.drive) + maskParts.dir;
  const std::string pattern = std::string(maskParts.fname) + maskParts.ext;
  const std::vector<std::string> names = plat::ListFolder(folder.empty() ? "." : folder, pattern);
  if (names.empty()) {
    DebugMessage("No files found matching mask %s", mask);
    return 0;
  }
  int added = 0;
  for (const std::string& name : names) {
    PathParts parts;
    Split(name.c_str(), parts);
    std::string shortName = parts.fname;
    if (!m_bKeyWithoutExtension) shortName += parts.ext;
    // A file without extension keeps its case.
    if (m_bUpperCase && parts.ext[0] != '\0') shortName = UpperAscii(shortName);
    if (shortName.empty()) continue;
    AddFile(shortName, folder + name, type, replace);
    // Counts names handed to AddFile, including duplicates it turns down when replace is 0.
    ++added;
  }
  return added;
}

void FileRegistry::AddFile(const std::string& name, const std::string& path, DWORD type, int replace) {
  // An untyped registry looks for duplicates over all types, a typed one only within the given
  // type; the entry is stored under its own type either way.
  const DWORD lookupType = m_bTyped ? type : kFileTypeAny;
  if (replace) {
    RemoveFile(name, lookupType);
  } else if (FindFile(name, lookupType) != nullptr) {
    return;
  }
  m_Entries.emplace(type, std::make_pair(name, path));
  ++m_iCount;
}

// Only the query is put in upper case; stored names are compared as they are. The result points
// into the entry and dies with it.
const char* FileRegistry::FindFile(const std::string& name, DWORD type) {
  const std::string query = UpperAscii(name.substr(0, kMaxQueryName));
  Range range = GetRange(m_bTyped ? type : kFileTypeAny);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second.first == query) return it->second.second.c_str();
  }
  return nullptr;
}

const char* FileRegistry::FindFileAnyType(const std::string& name, DWORD& type) {
  const std::string query = UpperAscii(name.substr(0, kMaxQueryName));
  for (const auto& [entryType, entry] : m_Entries) {
    if (entry.first == query) {
      type = entryType;
      return entry.second.c_str();
    }
  }
  return nullptr;
}

FileRegistry::Range FileRegistry::GetRange(DWORD type) {
  if (type == kFileTypeAny) return Range(m_Entries.begin(), m_Entries.end());
  return m_Entries.equal_range(type);
}

int FileRegistry::Count(DWORD type) {
  if (type == kFileTypeAny) return static_cast<int>(m_Entries.size());
  return static_cast<int>(m_Entries.count(type));
}

// Compares the name exactly, without changing its case, and returns at the first match, so the
// erased iterator is not used again.
void FileRegistry::RemoveFile(const std::string& name, DWORD type) {
  Range range = GetRange(type);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second.first == name) {
      m_Entries.erase(it);
      --m_iCount;
      return;
    }
  }
}

// Deletes the files on disk too, and drops each entry whatever the deletion returned. Taking the
// next iterator from erase keeps the loop valid.
void FileRegistry::DeleteFiles(DWORD type) {
  Range range = GetRange(type);
  for (auto it = range.first; it != range.second;) {
    plat::DeleteFile(it->second.second);
    it = m_Entries.erase(it);
    --m_iCount;
  }
}

// ---------------------------------------------------------------------------
// Resource keys

int HashResourcePath(const char* path, const char* anchorUpper, bool keepDirectory) {
  if (path == nullptr) path = "";
  PathParts parts;
  Split(path, parts);

  std::string name = keepDirectory ? std::string(parts.dir) + parts.fname : std::string(parts.fname);
  // Both picture formats share one ending: "wall.png" and "WALL.DDS" hash as WALLGFX, so a query
  // for one finds the other.
  switch (ResourceFileIndex::FileTypeFromExtension(parts.ext)) {
    case kResourceTexture:
      name += "gfx";
      break;
    case kResourceModel:
      name += "mdl";
      break;
    case kResourceEffect:
      name += "fx";
      break;
    default:
      name += parts.ext;
      break;
  }

  std::size_t start = 0;
  if (anchorUpper != nullptr && *anchorUpper != '\0') {
    // Starting at the anchor gives a full and a relative path the same key: with anchor DATA,
    // "\GAME\DATA\wall" and "DATA\wall" both hash from DATA. The anchor must already be upper
    // case. Upper-casing keeps the length, so the offset fits name too.
    const std::size_t at = UpperAscii(name).find(anchorUpper);
    if (at != std::string::npos) start = at;
  }

  // For "ab", h is 65 after A, then 66 + 65 * 32 = 2146. Skipping separators makes both slash
  // styles agree, and also gives "a/b" the key of "ab".
  int h = 0;
  for (std::size_t i = start; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '.' || c == '/' || c == '\\') continue;
    // h < 2^25, so h * 32 + 255 stays well inside 32 bits.
    h = (static_cast<unsigned char>(plat::ToUpperAscii(c)) + h * 32) % kResourceHashModulus;
  }
  return h;
}

// ---------------------------------------------------------------------------
// ResourceFileIndex

void ResourceFileIndex::SetAnchor(const char* text) { m_strAnchor = text != nullptr ? UpperAscii(text) : ""; }

int ResourceFileIndex::FileTypeFromExtension(const char* ext) {
  if (ext == nullptr) return kResourceOther;
  if (plat::StrICmp(ext, ".png") == 0 || plat::StrICmp(ext, ".dds") == 0) return kResourceTexture;
  if (plat::StrICmp(ext, ".x") == 0) return kResourceModel;
  if (plat::StrICmp(ext, ".fx") == 0) return kResourceEffect;
  return kResourceOther;
}

int ResourceFileIndex::HashPath(const char* path) const {
  return HashResourcePath(path, m_strAnchor.c_str(), m_bKeepDirectory);
}

const char* ResourceFileIndex::FindFile(const char* path) const {
  if (path == nullptr) return nullptr;
  auto it = m_Entries.find(HashPath(path));
  return it != m_Entries.end() ? it->second.c_str() : nullptr;
}

void ResourceFileIndex::AddFile(int key, const char* fullPath, int replace) {
  if (fullPath == nullptr) return;
  auto it = m_Entries.find(key);
  // An entry with an empty path counts as free and is filled even without replace.
  if (it != m_Entries.end() && !replace && !it->second.empty()) return;
  m_Entries[key] = fullPath;
}

void ResourceFileIndex::ScanDirectory(const char* folder, const char* mask, int replace) {
  if (folder == nullptr || *folder == '\0' || mask == nullptr || *mask == '\0') return;
  const std::string base = std::string(folder) + "\\";

  // Subfolders are the names without an extension; a file without one is
  // collected too and simply lists nothing.
  std::vector<std::string> subfolders;
  for (const std::string& name : plat::ListFolder(folder, "*.*", plat::ListKind::Both)) {
    PathParts parts;
    Split(name.c_str(), parts);
    if (parts.ext[0] == '\0') subfolders.push_back(base + name);
  }

  for (const std::string& name : plat::ListFolder(folder, mask, plat::ListKind::Files)) {
    PathParts parts;
    Split(name.c_str(), parts);
    if (parts.ext[0] == '\0') continue;
    const std::string fullPath = base + name;
    // Without directories the bare file name makes the key, so equal names in different folders
    // share one entry.
    const int key = m_bKeepDirectory ? HashPath(fullPath.c_str()) : HashPath(UpperAscii(name).c_str());
    AddFile(key, fullPath.c_str(), replace);
  }

  // Subfolders come after the folder's own files. Without replace the first file scanned keeps a
  // key; with it the last one does.
  for (const std::string& sub : subfolders) ScanDirectory(sub.c_str(), mask, replace);
}
