// Ship configuration files (".shipcfg"): which hull model a design uses and
// which component model sits at which hard point, with which scale and
// rotation. This file holds the format's writer, the reading of a
// configuration through the game's cache of parsed configurations
// (data/hardpoint_prefs.h), the names of configuration files and cache keys,
// and the rule of which entries a structure-only load mounts. The ship node
// (graphics/ship_graphic.h) loads and saves itself through these.
//
// File format: an INI file. "Version" sits in section "HULL", everything else
// in the ship node's section ("Hull" for the designer's ship, so both land
// in one section, names being case-insensitive):
//   BASE_HULL=<hull model>
//   <hard point>=<component model file>
//   <hard point>_Scale / _Yaw / _Pitch / _Roll=<"%f">
//   <hard point>_Component=<component definition name>
// Readers take the first section only.
//
// Threads: main thread (the cache of parsed configurations has its own lock).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

class HardpointPrefs;
struct HardpointPrefEntry;

// The longest configuration path the creation functions accept; a longer
// one is refused with a log line rather than cut to another file's name.
constexpr size_t kMaxShipConfigPath = 260;

// One mounted component as the writer takes it (the ship's placements in
// hard point order).
struct ShipConfigPlacement {
  std::string hardPoint;
  std::string modelFile;
  std::string componentName;
  float scale = 1.0f;
  float yaw = 0.0f;
  float pitch = 0.0f;
  float roll = 0.0f;
};

// printf("%s\\%s_%s.shipcfg", folder, stylePrefix, designModelName).
std::string ShipConfigPath(const char* folder, const char* stylePrefix, const char* designModelName);
// The caches' key of a ship made for a design: "%s_%s_%lu".
std::string ShipDesignCacheKey(const char* stylePrefix, const char* designModelName, DWORD designKey);
// key + "_d" for the alternative (small) variant, else key.
std::string ShipVariantKey(const std::string& key, bool altVariant);

// Writes the configuration: the whole file goes to a temporary file in the
// same folder which then replaces path, so a failed write keeps the old file.
// A placement whose component is known neither by its component name nor by
// its model file's text between the first "_" and the first "." is left
// out. On success the parsed record (entries counted over the written
// placements, entry count = placement count) replaces the cache's record of
// path. S_OK; E_INVALIDARG for no path or a path over kMaxShipConfigPath
// (logged); E_FAIL when the file could not be written (logged; the cache's
// record is left as it was).
HRESULT SaveShipConfigFile(const char* path, LONG version, const char* sectionName,
                           const std::string& hullName, const std::vector<ShipConfigPlacement>& placements);

// The path a configuration loads from: the file a data set or mod registered
// under that name (the galaxy's configuration index), else path itself.
std::string ResolveShipConfigPath(const char* path);

// The parsed configuration of path (resolved as above), read from the file
// once and then kept in the cache, also when unreadable (empty record).
// Null for no path.
std::shared_ptr<const HardpointPrefs> LoadShipConfigRecord(const char* path);

// A structure-only load mounts an entry only when it names a component of
// class 6 or 9 (hull or structure; 6 or 8, hull or template, in the base
// game): by the entry's component name (exact),
// or, when the entry has none, when its model file contains the component's
// "Model" text.
bool IsStructureOnlyEntry(const HardpointPrefEntry& entry);
