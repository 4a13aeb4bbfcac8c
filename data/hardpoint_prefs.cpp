// Hard-point preferences: the INI reader and the saved record.
#include "data/hardpoint_prefs.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "core/debug_log.h"
#include "core/edition.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/ini.h"
#include "platform/safeguards.h"

namespace {

// The longest value read from a configuration, as IniFile reads values.
constexpr size_t kMaxPrefsValue = 999;

// Every entry record takes at least its length word.
constexpr DWORD kMinEntryBytes = sizeof(DWORD);

// Leaves the stream failed (error 1202, every later read fails) when a count
// or a length promises more than the bytes left.
void Fail(MemBuffer& in) { in.ReadPointer(in.BytesLeft() + 1); }

// A length word and a body no longer than what is left; the reader is moved
// past the body.
bool ReadBody(MemBuffer& in, const void*& body, DWORD& size) {
  size = 0;
  body = nullptr;
  if (!in.ReadValue(size)) return false;
  if (size > in.BytesLeft()) {
    Fail(in);
    return false;
  }
  if (size != 0) body = in.ReadPointer(size);
  return true;
}

bool ReadEntry(MemBuffer& in, HardpointPrefEntry& entry) {
  const void* body = nullptr;
  DWORD size = 0;
  if (!ReadBody(in, body, size)) return false;
  if (size == 0) return true;  // an entry left empty
  MemBufferReader reader(body, size);
  MemBuffer& fields = reader.Buffer();
  fields.ReadString(entry.model);
  fields.ReadString(entry.component);
  fields.ReadString(entry.hardPoint);
  fields.ReadValue(entry.scale);
  fields.ReadValue(entry.yaw);
  fields.ReadValue(entry.pitch);
  fields.ReadValue(entry.roll);
  if (reader.Failed()) {
    Fail(in);
    return false;
  }
  return true;
}

// Replaces everything up to the end of the product folder in the last
// "<folder>\<kind>\" with the current user data folder.
std::string Reroot(const std::string& path, const char* kind) {
  const std::string folder = "\\QV2Umbrath";
  const size_t at = path.rfind(folder + "\\" + kind + "\\");
  if (at == std::string::npos) return path;
  return plat::UserDataFolder() + path.substr(at + folder.size());
}

}  // namespace

std::string InstallShipConfigFolder() { return plat::InstallFolder() + "/Data/ShipCfg/"; }
std::string InstallShipTemplateFolder() { return plat::InstallFolder() + "/Data/ShipTemplates/"; }

std::string RerootHardpointPath(const std::string& path) {
  return Reroot(Reroot(path, "ships"), "shiptemplates");
}

HRESULT HardpointPrefs::LoadHardpointsFromPrefsFile(const std::string& path, const char* baseHullKey) {
  if (!plat::FileExists(path)) {
    // The base game answers a missing file without a word.
    if (!IsBaseEdition())
      DebugMessage("LoadHardpointsFromPrefsFile failed to load ship config file: %s", path.c_str());
    return E_INVALIDARG;
  }
  // One read of the file for all its values: a configuration asks six
  // values a hard point, and the galaxy view reads hundreds of them.
  const plat::ProfileSnapshot ini(path.c_str());
  const std::vector<std::string> sections = ini.SectionNames();
  if (sections.empty()) return E_FAIL;
  const char* section = sections.front().c_str();
  std::vector<std::string> keys;
  for (const std::string& line : ini.Section(section)) {
    const std::string::size_type equals = line.find('=');
    // Lines without "=" or starting with it name no key.
    if (equals != std::string::npos && equals != 0) keys.push_back(line.substr(0, equals));
  }
  if (keys.empty()) return E_FAIL;
  auto text = [&](const std::string& key, const char* fallback) {
    char buffer[kMaxPrefsValue + 1] = {};
    ini.GetString(section, key.c_str(), fallback, buffer, sizeof buffer);
    return std::string(buffer);
  };
  auto number = [&](const std::string& key, float fallback) {
    return static_cast<float>(
        std::atof(text(key, plat::Format("%f", static_cast<double>(fallback)).c_str()).c_str()));
  };
  m_Path = path;
  m_BaseHull = text(baseHullKey != nullptr ? baseHullKey : "", "");
  m_Entries.clear();
  for (const std::string& key : keys) {
    HardpointPrefEntry entry;
    entry.hardPoint = key;
    entry.model = text(key, "__NOCOMPONENT__");
    entry.component = text(key + "_Component", "");
    entry.scale = number(key + "_Scale", 1.0f);
    entry.yaw = number(key + "_Yaw", 0.0f);
    entry.pitch = number(key + "_Pitch", 0.0f);
    entry.roll = number(key + "_Roll", 0.0f);
    m_Entries.push_back(entry);
  }
  return S_OK;
}

DWORD HardpointPrefs::Save(MemBuffer* out) const {
  MemBufferChunk record;
  record.Begin(out, MemBufferChunk::kWrite, 0);
  record.WriteString(m_Path);
  record.WriteString(m_BaseHull);
  record.WriteValue(static_cast<DWORD>(m_Entries.size()));
  for (const HardpointPrefEntry& entry : m_Entries) {
    MemBufferChunk item;
    item.Begin(out, MemBufferChunk::kWrite, 0);
    item.WriteString(entry.model);
    item.WriteString(entry.component);
    item.WriteString(entry.hardPoint);
    item.WriteValue(entry.scale);
    item.WriteValue(entry.yaw);
    item.WriteValue(entry.pitch);
    item.WriteValue(entry.roll);
    item.End();
  }
  return record.End();
}

WORD HardpointPrefs::Load(const void* data, DWORD size) {
  MemBufferReader outer(data, size);
  const void* body = nullptr;
  DWORD bodySize = 0;
  if (!ReadBody(outer.Buffer(), body, bodySize)) return outer.Buffer().GetError();
  MemBufferReader reader(body, bodySize);
  MemBuffer& in = reader.Buffer();
  // Read into a new record: a failure part-way leaves this one untouched.
  HardpointPrefs loaded;
  in.ReadString(loaded.m_Path);
  in.ReadString(loaded.m_BaseHull);
  DWORD count = 0;
  in.ReadValue(count);
  if (in.GetError() != 0) return in.GetError();
  if (count > in.BytesLeft() / kMinEntryBytes) {
    Fail(in);
    return in.GetError();
  }
  if (count == 0) {
    Clear();
    return 0;
  }
  loaded.m_Entries.resize(count);
  for (HardpointPrefEntry& entry : loaded.m_Entries)
    if (!ReadEntry(in, entry)) return in.GetError();
  loaded.m_Path = RerootHardpointPath(loaded.m_Path);
  *this = std::move(loaded);
  return 0;
}

void HardpointPrefs::Clear() {
  m_Path.clear();
  m_BaseHull.clear();
  m_Entries.clear();
}

void HardpointPrefs::SetEntryCount(DWORD count) {
  if (count == 0) {
    Clear();
    return;
  }
  m_Entries.resize(count);
}

bool HardpointPrefs::SetEntry(const std::string& model, const std::string& component,
                              const std::string& hardPoint, float scale, float yaw, float pitch, float roll,
                              LONG index) {
  HardpointPrefEntry entry{model, component, hardPoint, scale, yaw, pitch, roll};
  if (index == -1) {
    m_Entries.push_back(entry);
    return true;
  }
  if (index < 0 || static_cast<DWORD>(index) >= m_Entries.size()) return false;
  m_Entries[static_cast<size_t>(index)] = entry;
  return true;
}

const HardpointPrefEntry* HardpointPrefs::GetEntry(DWORD index) const {
  return index < m_Entries.size() ? &m_Entries[index] : nullptr;
}

namespace {

struct PrefsCache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const HardpointPrefs>> records;
};

PrefsCache& Cache() {
  static PrefsCache cache;
  return cache;
}

}  // namespace

std::shared_ptr<const HardpointPrefs> GetHardpointPrefs(const std::string& path) {
  PrefsCache& cache = Cache();
  {
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto it = cache.records.find(path);
    if (it != cache.records.end()) return it->second;
  }
  // Read outside the lock: a file read must not hold up other threads'
  // look-ups. When two threads race, the first insert wins and both get it.
  auto record = std::make_shared<HardpointPrefs>();
  if (record->LoadHardpointsFromPrefsFile(path, "BASE_HULL") != S_OK) record->SetPath(path);
  std::lock_guard<std::mutex> lock(cache.mutex);
  return cache.records.emplace(path, std::move(record)).first->second;
}

void StoreHardpointPrefs(std::shared_ptr<const HardpointPrefs> record) {
  if (record == nullptr) return;
  PrefsCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  const std::string path = record->GetPath();
  cache.records[path] = std::move(record);
}

void SaveHardpointPrefsCache(MemBuffer& out) {
  PrefsCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  // A record of a file that could not be read has no entries and loads
  // back without its path: it is not kept (the file is read again after a
  // load), so a save, load and save give the same bytes.
  DWORD count = 0;
  for (const auto& entry : cache.records)
    if (entry.second->GetEntryCount() != 0) ++count;
  out.WriteValue(count);
  for (const auto& entry : cache.records)
    if (entry.second->GetEntryCount() != 0) entry.second->Save(&out);
}

bool LoadHardpointPrefsCache(MemBuffer& in, DWORD /*version*/) {
  ClearHardpointPrefsCache();
  DWORD count = 0;
  if (!in.ReadValue(count)) return false;
  if (count > in.BytesLeft() / kMinEntryBytes) {
    DebugError("Hard-point cache: %u records cannot fit in %u bytes", count, in.BytesLeft());
    Fail(in);
    return false;
  }
  std::map<std::string, std::shared_ptr<const HardpointPrefs>> loaded;
  std::vector<unsigned char> block;
  for (DWORD i = 0; i < count; ++i) {
    const void* body = nullptr;
    DWORD size = 0;
    if (!ReadBody(in, body, size)) {
      DebugError("Hard-point cache: record %u is longer than the bytes left", i);
      return false;
    }
    if (size == 0) continue;
    // The record reads its own length word: hand it the block as it was.
    block.resize(sizeof(DWORD) + size);
    std::memcpy(block.data(), &size, sizeof(DWORD));
    std::memcpy(block.data() + sizeof(DWORD), body, size);
    auto record = std::make_shared<HardpointPrefs>();
    if (record->Load(block.data(), static_cast<DWORD>(block.size())) != 0) {
      DebugError("Hard-point cache: record %u is damaged", i);
      Fail(in);
      return false;
    }
    if (record->GetEntryCount() == 0) continue;  // an empty record names no file
    const std::string path = record->GetPath();
    loaded[path] = std::move(record);
  }
  PrefsCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.records = std::move(loaded);
  return true;
}

bool HasHardpointPrefs(const std::string& path) {
  PrefsCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  return cache.records.count(path) != 0;
}

void RemoveHardpointPrefs(const std::string& path) {
  PrefsCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.records.erase(path);
}

void ClearHardpointPrefsCache() {
  PrefsCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.records.clear();
}

size_t HardpointPrefsCacheSize() {
  PrefsCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  return cache.records.size();
}
