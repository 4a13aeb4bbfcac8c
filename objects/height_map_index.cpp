// The height-map registry and index, and the surface-variety preference.
#include "objects/height_map_index.h"

#include <cstdlib>
#include <map>

#include "core/edition.h"
#include "core/file_registry.h"
#include "core/ini_file.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/safeguards.h"

std::atomic<LONG> g_lPlanetSurfaceVariety{PLANET_SURFACE_VARIETY_DEFAULT};

namespace {

struct HeightMapTables {
  HeightMapTables() { registry.SetKeepDirectory(false); }
  ResourceFileIndex registry;  // every RAW file by file name
  std::map<LONG, std::map<LONG, std::vector<std::string>>> byClass;
};

HeightMapTables& Tables() {
  static HeightMapTables tables;
  return tables;
}

// The three characters after the tag, read as the C library reads them.
LONG ReadTag(const std::string& name, size_t at) { return std::atoi(name.substr(at + 2, 3).c_str()); }

}  // namespace

void ReadPlanetSurfaceVariety(IniFile& preferences) {
  g_lPlanetSurfaceVariety =
      preferences.GetInt("Video", "PlanetSurfaceVariety", PLANET_SURFACE_VARIETY_DEFAULT);
}

std::string GetHeightMapFolder() { return plat::InstallFolder() + "/Data/HeightMaps/"; }

void BuildHeightMapIndex(const char* folder, bool rebuild) {
  HeightMapTables& tables = Tables();
  if (rebuild) {
    tables.registry.Clear();
    tables.byClass.clear();
  }
  if (folder == nullptr) return;
  // A mod's file of the same name stands in for the install's.
  tables.registry.ScanDirectory(folder, "*.raw", 1);
  // The base game indexes by class alone: every "p<class>_" map serves each
  // habitability kind of its class.
  const bool byClassAlone = IsBaseEdition();
  for (LONG planetClass = 0; planetClass < HEIGHT_MAP_CLASSES; ++planetClass) {
    const std::vector<std::string> byClass =
        plat::ListFolder(folder, plat::Format("Class%d_*.raw", planetClass));
    const std::vector<std::string> anyKind =
        byClassAlone ? plat::ListFolder(folder, plat::Format("p%d_*.raw", planetClass))
                     : std::vector<std::string>();
    for (LONG kind = 0; kind < HEIGHT_MAP_KINDS; ++kind) {
      std::vector<std::string>& list = tables.byClass[planetClass][kind];
      if (byClassAlone) {
        list.insert(list.end(), anyKind.begin(), anyKind.end());
      } else {
        for (const std::string& name :
             plat::ListFolder(folder, plat::Format("p%d_h%d*.raw", planetClass, kind)))
          list.push_back(name);
      }
      list.insert(list.end(), byClass.begin(), byClass.end());
    }
  }
}

std::vector<std::string> GetHeightMapNames(LONG planetClass, LONG kind) {
  const auto& byClass = Tables().byClass;
  auto classIt = byClass.find(planetClass);
  if (classIt == byClass.end()) return {};
  auto kindIt = classIt->second.find(kind);
  return kindIt != classIt->second.end() ? kindIt->second : std::vector<std::string>();
}

std::string FindHeightMapFile(const std::string& name) {
  const char* path = Tables().registry.FindFile(name.c_str());
  return path != nullptr ? std::string(path) : std::string();
}

void ReadHeightMapSizeTags(const std::string& fileName, LONG* width, LONG* height) {
  // The file's own name only: a folder such as "_high/" must not count.
  std::string name = fileName;
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);

  const size_t w = name.find("_w");
  if (w != std::string::npos && width != nullptr) *width = ReadTag(name, w);
  const size_t firstH = name.find("_h");
  const size_t secondH = firstH == std::string::npos ? std::string::npos : name.find("_h", firstH + 2);
  if (secondH != std::string::npos && height != nullptr) *height = ReadTag(name, secondH);
}
