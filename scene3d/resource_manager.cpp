/*
 * Keeps the registry that maps resource keys to paths on disk, and the one shared manager that
 * owns it. Registering walks a folder tree and stores each accepted file under the hash of its
 * full path; a lookup hashes the requested name the same way. The base word must therefore be set
 * before files are registered, since stored keys are not computed again when it changes. The free
 * functions at the end forward to the shared instance and each has its own answer when there is
 * none.
 */
#include "scene3d/resource_manager.h"

#include <atomic>
#include <cassert>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/debug_output.h"
#include "platform/files.h"
#include "scene3d/resource_key.h"

#include "platform/safeguards.h"

namespace {

// The one instance; holds one reference.
CResourceManager* g_pResourceManager = nullptr;

// Each refusal is logged once per process.
std::atomic<bool> g_loggedLongName{false};
std::atomic<bool> g_loggedDeepFolder{false};

// The starting folder is depth 0, so depths 0 to 31 are read and 32 is refused.
constexpr int kMaxFolderDepth = 32;

// The folder RegisterFiles was given, for the walk below it; the manager is
// used by one thread (CheckThread).
std::string g_registerRoot;

// The exchange sets the flag and returns its old value in one step, so one call per flag gets
// through.
void LogOnce(std::atomic<bool>& flag, const std::string& line) {
  if (!flag.exchange(true)) plat::DebugOutput(line.c_str());
}

bool IsSymbolicLink(const std::string& gamePath) {
  std::error_code ec;
  // symlink_status looks at the link itself; plain status would follow it and report the target's
  // type.
  return std::filesystem::is_symlink(std::filesystem::symlink_status(plat::ResolvePath(gamePath), ec));
}

// Whether a linked file's target, links and ".." resolved, lies inside the
// folder. A file that is no link is inside by where it was listed.
bool LinkStaysInside(const std::string& gamePath, const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Both paths are resolved before they are compared, since a purely textual test would miss a
  // link or ".." in the middle. A path that cannot be resolved counts as outside.
  const fs::path inner = fs::weakly_canonical(plat::ResolvePath(gamePath), ec);
  if (ec) return false;
  const fs::path outer = fs::weakly_canonical(plat::ResolvePath(folder), ec);
  if (ec) return false;
  const fs::path relative = inner.lexically_relative(outer);
  // From "/g/mods", the target "/g/mods/a/b.dds" is "a/b.dds" and passes, while "/g/other/b.dds"
  // is "../other/b.dds" and fails. The result is empty when the two have no common root, such as
  // different drives.
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

CResourceManager::CResourceManager() : m_thread(std::this_thread::get_id()) {}

CResourceManager::~CResourceManager() {
  // Must come before DestroyCaches, which frees only what the records still hold after the device
  // objects are given up.
  Invalidate(nullptr);
  DestroyCaches();
  m_registry.clear();
  m_baseWord.clear();
}

void CResourceManager::CheckThread() const { assert(std::this_thread::get_id() == m_thread); }

bool CResourceManager::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  *out = nullptr;
  if (IsEqualInterfaceId(iid, IID_ICoreUnknown) || IsEqualInterfaceId(iid, IID_IResManager)) {
    *out = static_cast<IResManager*>(this);
    // This reference belongs to the caller, who must release it.
    AddRef();
  }
  return *out != nullptr;
}

std::uint32_t CResourceManager::ComputeResourceKey(const char* path) {
  const std::uint32_t key = scene3d::ComputeResourceKey(path, m_baseWord);
  // A null path also gets no key but is not logged, as it has no name to report.
  if (key == scene3d::kNoResourceKey && path != nullptr) {
    LogOnce(g_loggedLongName, "Resources: a name longer than 259 characters gets no key: " +
                                  std::string(path).substr(0, 64) + "...\n");
  }
  return key;
}

void CResourceManager::SetBaseDirectory(const char* word) {
  CheckThread();
  // ComputeResourceKey upper-cases the path but compares this word as it stands, so it has to be
  // stored in upper case. With "GFX", both "C:\game\gfx\a.png" and "gfx\a.dds" hash the letters
  // "GFXAGFX" and so share a key.
  m_baseWord = word != nullptr ? word : "";
  for (char& c : m_baseWord) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

const char* CResourceManager::FindFile(const char* name) {
  CheckThread();
  const std::uint32_t key = ComputeResourceKey(name);
  if (key == scene3d::kNoResourceKey) return nullptr;
  const auto it = m_registry.find(key);
  // The pointer leads into the map's own string; adding other keys does not move it.
  return it != m_registry.end() ? it->second.c_str() : nullptr;
}

int CResourceManager::FileExists(const char* name) {
  if (name == nullptr) return 0;
  const char* registered = FindFile(name);
  // A registered path decides alone: if its file is gone the answer is 0, even when the name
  // itself exists on disk.
  return plat::PathExists(registered != nullptr ? registered : name) ? 1 : 0;
}

void CResourceManager::RegisterFile(std::uint32_t key, const char* path, bool replace) {
  CheckThread();
  if (key == scene3d::kNoResourceKey || path == nullptr) return;
  if (!replace && m_registry.count(key) != 0) return;
  // Only the key is compared, so "a.png" and "a.dds" in one folder compete for a single entry.
  m_registry[key] = path;
}

void CResourceManager::RegisterFiles(const char* directory, const char* pattern, bool replace) {
  if (directory == nullptr || *directory == '\0' || pattern == nullptr || *pattern == '\0') return;
  // Set once per walk and left alone by the recursion, so links in deep sub-folders are still
  // measured against the starting folder.
  g_registerRoot = directory;
  RegisterFilesAt(directory, pattern, replace, 0);
}

void CResourceManager::RegisterFilesAt(const std::string& directory, const char* pattern, bool replace, int depth) {
  CheckThread();
  if (depth >= kMaxFolderDepth) {
    LogOnce(g_loggedDeepFolder, "Resources: folders nested deeper than 32 levels are not registered: " +
                                    directory + "\n");
    return;
  }
  // Full paths are the search text's drive and directory plus the name.
  char drive[plat::MAX_DRIVE];
  char dir[plat::MAX_DIR];
  // The added "\*.*" takes the file-name place in the split. Without it the last folder of
  // "C:\game\gfx" would be split off as a name and be lost from the prefix.
  plat::SplitPath((directory + "\\*.*").c_str(), drive, dir, nullptr, nullptr);
  const std::string prefix = std::string(drive) + dir;

  // A name without an extension is taken for a sub-folder; a link is never
  // followed, so a loop of links cannot make the walk endless.
  std::vector<std::string> folders;
  for (const std::string& name : plat::ListFolder(directory, "*.*", plat::ListKind::Both)) {
    char ext[plat::MAX_EXT];
    plat::SplitPath(name.c_str(), nullptr, nullptr, nullptr, ext);
    // A folder called "v1.2" has the extension ".2" and is therefore not entered.
    if (ext[0] != '\0') continue;
    const std::string full = prefix + name;
    if (!IsSymbolicLink(full)) folders.push_back(full);
  }

  for (const std::string& name : plat::ListFolder(directory, pattern, plat::ListKind::Both)) {
    char base[plat::MAX_FNAME];
    char ext[plat::MAX_EXT];
    plat::SplitPath(name.c_str(), nullptr, nullptr, base, ext);
    if (ext[0] == '\0' || base[0] == '\0' || std::string(base) == "." || std::string(base) == "..") continue;
    const std::string full = prefix + name;
    // A linked file is taken only when it stays inside the folder the walk
    // began in (a mod's folder is outside input).
    if (IsSymbolicLink(full) && !LinkStaysInside(full, g_registerRoot)) {
      plat::DebugOutput(("Resources: " + full + " leads outside " + g_registerRoot + "; not registered\n").c_str());
      continue;
    }
    // An over-long path yields kNoResourceKey here, which RegisterFile ignores.
    RegisterFile(ComputeResourceKey(full.c_str()), full.c_str(), replace);
  }

  // Visiting order matters because keys drop separators: "gfx/ab.png" and "gfx/a/b.png" both hash
  // "GFXABGFX". With replace on the deeper file wins, otherwise the first one stays.
  for (const std::string& folder : folders) RegisterFilesAt(folder, pattern, replace, depth + 1);
}

// A null out is allowed and turns the call into a plain test for a registered file.
HRESULT CResourceManager::ResolvePath(const char* folder, const char* file, const char*, std::string* out) {
  const std::string candidate = scene3d::ComposeRequestPath(folder, file);
  if (const char* registered = FindFile(candidate.c_str())) {
    if (out != nullptr) *out = registered;
    return S_OK;
  }
  if (out != nullptr) *out = candidate;
  return E_FAIL;
}

CResourceManager* PeekGlobalResourceManager() { return g_pResourceManager; }

HRESULT InitializeGlobalResourceManager() {
  // A second call fails and leaves the existing instance, with its registry, as it was.
  if (g_pResourceManager != nullptr) return E_FAIL;
  g_pResourceManager = new CResourceManager;
  // The global pointer's own reference, given back in DestroyGlobalResourceManager.
  g_pResourceManager->AddRef();
  return S_OK;
}

CResourceManager* GetGlobalResourceManager() {
  if (g_pResourceManager == nullptr) InitializeGlobalResourceManager();
  if (g_pResourceManager != nullptr) g_pResourceManager->AddRef();
  return g_pResourceManager;
}

HRESULT DestroyGlobalResourceManager() {
  if (g_pResourceManager != nullptr) {
    CResourceManager* manager = g_pResourceManager;
    // Cleared before the release, so anything the destructor runs finds no global instance instead
    // of one half destroyed. If others still hold references the old manager lives on, and a later
    // GetGlobalResourceManager makes a new one with an empty registry.
    g_pResourceManager = nullptr;
    manager->Release();
  }
  return S_OK;
}

HRESULT ResourceManagerSetBaseDirectory(const char* word) {
  if (g_pResourceManager == nullptr) return E_FAIL;
  g_pResourceManager->SetBaseDirectory(word);
  return S_OK;
}

HRESULT ResourceManagerRegisterFiles(const char* directory, const char* pattern) {
  if (g_pResourceManager == nullptr) return E_FAIL;
  // Replace is on, so folders registered later override earlier ones where keys match.
  g_pResourceManager->RegisterFiles(directory, pattern, true);
  return S_OK;
}

const char* ResourceManagerFindFile(const char* name) {
  // Without an instance the name comes back unchanged; with one, an unregistered name gives null,
  // so callers have to handle both.
  if (g_pResourceManager == nullptr) return name;
  return g_pResourceManager->FindFile(name);
}

int ResourceManagerFileExists(const char* name) {
  if (g_pResourceManager == nullptr) return name != nullptr && plat::PathExists(name) ? 1 : 0;
  return g_pResourceManager->FileExists(name);
}

HRESULT InvalidateGlobalResourceManager(IDirect3DDevice9* device) {
  // Having no instance counts as success, since there is nothing to give up before a device reset.
  return g_pResourceManager != nullptr ? g_pResourceManager->Invalidate(device) : S_OK;
}

HRESULT RestoreGlobalResourceManager(IDirect3DDevice9* device) {
  return g_pResourceManager != nullptr ? g_pResourceManager->Restore(device) : S_OK;
}

IDirect3DTexture9* GetTextureFromGlobalResourceManager(IDirect3DDevice9* device, const char* folder,
                                                       const char* file, const char* alternativeExtension,
                                                       bool create) {
  // Does not create the manager on demand, unlike GetGlobalResourceManager; a null result can mean
  // that there is none.
  if (g_pResourceManager == nullptr) return nullptr;
  return g_pResourceManager->GetTexture(device, folder, file, alternativeExtension, create);
}
