// The hard-point preferences of one ship configuration file: which hull the
// ship uses and what sits at each hard point, with which scale and
// orientation. Read from the configuration file (an INI file whose first
// section, whatever its name, is the ship's) and kept in saved games, where
// the ship graphics cache one record per configuration path.
//
// Saved form (inside the caller's save stream, core/membuffer.h): one
// length-prefixed record: path, base hull (texts), entry count (u32), then
// per entry one length-prefixed record: model, component, hard point
// (texts), then scale, yaw, pitch and roll (floats). Every count and length
// is checked against the bytes left before anything is allocated; a record
// that fails leaves the load failed and the record as it was.
//
// Threads: a record takes no lock; one thread uses it at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/membuffer.h"
#include "platform/win_types.h"

// One key of the ship section.
struct HardpointPrefEntry {
  std::string model;      // the key's value
  std::string component;  // "<key>_Component"
  std::string hardPoint;  // the key itself
  float scale = 0.0f;     // "<key>_Scale" (1.0 when read from a file without it)
  float yaw = 0.0f;       // "<key>_Yaw"
  float pitch = 0.0f;     // "<key>_Pitch"
  float roll = 0.0f;      // "<key>_Roll"
};

class HardpointPrefs {
 public:
  // Fills the record from the configuration file: every key of its first
  // section becomes one entry, in file order (the suffixed keys and the base
  // hull key too); the base hull is the value of baseHullKey. A missing file
  // is logged and gives E_INVALIDARG with the record unchanged; no section
  // or an empty one gives E_FAIL.
  HRESULT LoadHardpointsFromPrefsFile(const std::string& path, const char* baseHullKey);

  // Appends the record; returns the length of its body.
  DWORD Save(MemBuffer* out) const;
  // Reads a record as Save writes it from size bytes at data. 0 on success,
  // else the stream's error (the record is then left as it was). A path
  // saved under another user's data folder ("...\QV2Umbrath\ships\..." or
  // "...\QV2Umbrath\shiptemplates\...") is re-rooted at this user's.
  WORD Load(const void* data, DWORD size);

  void Clear();
  // Resizes the entries (new ones empty); 0 clears the whole record.
  void SetEntryCount(DWORD count);
  // index -1 appends; an index in range overwrites that entry; false for
  // any other index.
  bool SetEntry(const std::string& model, const std::string& component, const std::string& hardPoint,
                float scale, float yaw, float pitch, float roll, LONG index);
  DWORD GetEntryCount() const { return static_cast<DWORD>(m_Entries.size()); }
  // Null when index is out of range.
  const HardpointPrefEntry* GetEntry(DWORD index) const;
  void SetPath(const std::string& path) { m_Path = path; }
  void SetBaseHull(const std::string& baseHull) { m_BaseHull = baseHull; }
  const std::string& GetPath() const { return m_Path; }
  const std::string& GetBaseHull() const { return m_BaseHull; }

 private:
  std::string m_Path;
  std::string m_BaseHull;
  std::vector<HardpointPrefEntry> m_Entries;
};

// A saved configuration path re-rooted at this user's data folder (see
// HardpointPrefs::Load).
std::string RerootHardpointPath(const std::string& path);

// The cache of loaded ship configurations (g_HardpointPrefsCache): one owned
// record per configuration path, as resolved, in path order. It travels with
// the data definitions of a saved game and is cleared with the galaxy.
//
// Saved form: the record count (u32), then every record in path order as
// HardpointPrefs::Save writes it (a length word and the body). An empty
// cache is the single word 0.
//
// Threads: every call takes the cache's own mutex; records handed out are
// shared, so a record removed or replaced meanwhile stays whole for whoever
// holds it.

// The install's folders of the bundled ship configurations and templates,
// ending with "/". The data files' "./Data/ShipCfg/" means these: the
// program is not started from its install folder (a desktop launcher starts
// it from the home folder).
std::string InstallShipConfigFolder();
std::string InstallShipTemplateFolder();

// The record of path; when the cache has none, one is read from the file
// (LoadHardpointsFromPrefsFile with "BASE_HULL") and inserted, also when the
// file could not be read (the record then stays empty and the file is not
// read again until the record is removed).
std::shared_ptr<const HardpointPrefs> GetHardpointPrefs(const std::string& path);
// Puts record under its own path, replacing an earlier one.
void StoreHardpointPrefs(std::shared_ptr<const HardpointPrefs> record);
void SaveHardpointPrefsCache(MemBuffer& out);
// Empties the cache, then reads it as SaveHardpointPrefsCache writes it. The
// count and every block size are checked against the bytes left first; a
// damaged block fails the load (the stream is left failed and the cache
// empty). A later record of the same path replaces an earlier one.
bool LoadHardpointPrefsCache(MemBuffer& in, DWORD version);
bool HasHardpointPrefs(const std::string& path);
void RemoveHardpointPrefs(const std::string& path);
void ClearHardpointPrefsCache();
size_t HardpointPrefsCacheSize();
