// Loading the data definitions: the entry of classGalaxy::LoadMods, the
// data set's folders and main file registry, the common ways a kind's files
// are read, the end of a load with the online data set's checksum, clearing
// the definitions, and the high-score files read the same way. The kinds
// themselves are in galaxy_load_kinds.cpp.
#include <memory>
#include <string>
#include <vector>

#include "core/data_checksum.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/file_registry.h"
#include "core/property_bucket.h"
#include "data/component_def.h"
#include "data/custom_planets.h"
#include "data/high_score.h"
#include "data/mod_description.h"
#include "data/record_io.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_ships.h"
#include "galaxy/data_set_load.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/online_data_checksum.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "ports/graphics_port.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

bool g_bForceDataReload = false;
bool g_bOnlineOverMods = false;

namespace {

// The combined checksum the online-ranked data set must give. The programs
// set the one of the set they ship (worked out at build time); until one is
// set it is empty, which no set gives, so every online-ranked load is found
// tampered.
std::string& ProgramOnlineChecksum() {
  static std::string s_program;
  return s_program;
}

std::string& ExpectedOnlineChecksum() {
  static std::string s_expected;
  return s_expected;
}

// Types of the main file registry: the data set's own files and the mod's.
constexpr DWORD kDataSetFile = 0;
constexpr DWORD kModFile = 1;

}  // namespace

void SetExpectedOnlineDataChecksum(const char* checksum) {
  ProgramOnlineChecksum() = checksum != nullptr ? checksum : "";
  ExpectedOnlineChecksum() = ProgramOnlineChecksum();
}

// Null restores the program's.
void SetExpectedOnlineDataChecksumForTests(const char* checksum) {
  ExpectedOnlineChecksum() = checksum != nullptr ? checksum : ProgramOnlineChecksum();
}

// ---- Entry

LONG GalaxyDataLoad::LoadMods(bool online) {
  const LONG wanted = online ? DATA_LOADED_ONLINE : DATA_LOADED_NORMAL;
  if (m_lDataSetFormat == wanted && !g_bForceDataReload) return 0;
  // The readers register into g_pGalaxy's tables; this galaxy is that one
  // for the load, whichever was installed before.
  GalaxyScope scope(Galaxy());
  DataSetLoad load(Galaxy(), online);
  load.Run();
  return 0;
}

DataSetLoad::DataSetLoad(classGalaxy& galaxy, bool online)
    : m_Galaxy(galaxy), m_Online(online), m_Install(plat::InstallFolder() + "/") {}

void DataSetLoad::Run() {
  const bool modsEnabled = AreModsEnabled();
  g_bOnlineOverMods =
      m_Galaxy.DataLoad().m_lDataSetFormat == classGalaxy::DATA_LOADED_NORMAL && modsEnabled && m_Online;
  m_FirstLoad = m_Galaxy.DataLoad().m_lDataSetFormat == classGalaxy::DATA_NOT_LOADED;

  m_ModActive = modsEnabled && !m_Online;
  const std::string modFolder = GetModsDirectory();
  if (modFolder.size() >= sizeof(m_Galaxy.DataLoad().m_szLoadedDataFolder)) {
    // A cut path would name another folder; no mod rather than the wrong one.
    DebugError("Mod folder path too long, mods not loaded: %s", modFolder.c_str());
    m_ModActive = false;
  }
  CopyToField(m_Galaxy.DataLoad().m_szLoadedDataFolder, sizeof(m_Galaxy.DataLoad().m_szLoadedDataFolder),
              m_ModActive ? modFolder.c_str() : "");
  if (m_ModActive) m_Mod = modFolder;
  m_Galaxy.DataLoad().m_lModsActive = m_ModActive ? 1 : 0;
  m_Galaxy.DataLoad().m_lInvalidRaceData = 0;

  m_Folders = GetDataSetFolders(m_Online);
  m_Galaxy.DataLoad().m_ModName.clear();
  m_Galaxy.DataLoad().m_ModDescription.clear();
  if (m_ModActive)
    ReadModDescription(m_Galaxy.DataLoad().m_ModDescription, m_Mod.c_str(), &m_Galaxy.DataLoad().m_ModName);
  m_Galaxy.DataLoad().m_DataFilesRead.clear();
  BuildMainRegistry();

  m_Galaxy.DataLoad().ClearDataDefinitions();
  m_Galaxy.Techs().GetOrCreateTech("Root");

  ReadTechTree();
  ReadShipParts();
  ReadDesignFolders();
  ReadFleetFormations();
  ReadCustomPlanets();
  CountPlanetImages();
  ReadRaces();
  ReadImprovements();
  if (m_FirstLoad) ReadColorSchemes();
  ReadAbilityTable();
  ReadPlanetDescriptions();
  MakeShipTypes();
  ReadBucketKinds();
  EndOfLoad();
}

// ---- Folders and files

void DataSetLoad::BuildMainRegistry() {
  FileRegistry& registry = m_Galaxy.DataLoad().m_MainDataFiles;
  registry = FileRegistry();
  // Untyped lookups: a later folder's file replaces an earlier one of the
  // same name whichever type either has, so a mod's main file wins over the
  // data set's; each entry still keeps its own type.
  registry.SetTyped(false);
  std::vector<std::string> registered;
  auto add = [&](const std::string& folder, DWORD type) {
    for (const std::string& done : registered)
      if (done == folder) return;  // the working directory's folder is the install's
    registered.push_back(folder);
    // A mod's folder without main files of its own is no news.
    if (!plat::ListFolder(folder, "*.xml").empty())
      registry.RegisterFiles((folder + "*.xml").c_str(), 1, type);
  };
  // The base game registers the working directory's folders and the mod
  // alone. Here the install's data folders are those very folders, so both
  // games find the same files; the base game simply never asks.
  if (!IsBaseEdition()) {
    add(m_Install + "Data/", kDataSetFile);
    add(m_Install + "Data/English/", kDataSetFile);
  }
  add(m_Folders.data, kDataSetFile);
  add(m_Folders.english, kDataSetFile);
  if (m_ModActive) {
    add(m_Mod + "/", kModFile);
    add(m_Mod + "/Data/", kModFile);
  }
}

std::string DataSetLoad::MainFile(const char* kind, bool& fromMod) {
  Step(kind);
  bool mod = false;
  const std::string path = m_Galaxy.DataLoad().FindMainDataFile(kind, &mod);
  fromMod = mod;
  if (path.empty()) DebugError("Missing data file: %s.xml", kind);
  return path;
}

std::string GalaxyDataLoad::FindMainDataFile(const char* kind, bool* fromMod) {
  DWORD type = kDataSetFile;
  const char* path = kind != nullptr ? m_MainDataFiles.FindFileAnyType(kind, type) : nullptr;
  if (fromMod != nullptr) *fromMod = path != nullptr && type == kModFile;
  return path != nullptr ? path : "";
}

std::vector<std::string> DataSetLoad::FilesOf(const std::string& folder, const char* pattern) const {
  std::vector<std::string> paths;
  // A folder that is not there holds nothing of the kind; an empty one is
  // worth the registry's "No files found" line. One that holds only other
  // files (the install's ShipTemplates folder keeps the templates' ship
  // configurations there) is no fault either.
  if (folder.empty() || !plat::DirectoryExists(folder)) return paths;
  if (plat::ListFolder(folder, pattern).empty() && !plat::ListFolder(folder, "*").empty()) return paths;
  FileRegistry scratch;
  scratch.RegisterFiles((folder + "/" + pattern).c_str(), 1, kFileTypeAny);
  const FileRegistry::Range range = scratch.GetRange(kFileTypeAny);
  for (auto it = range.first; it != range.second; ++it) paths.push_back(it->second.second);
  return paths;
}

std::vector<std::string> DataSetLoad::ModFiles(const char* folder, const char* pattern) const {
  if (!m_ModActive) return {};
  return FilesOf(m_Mod + "/Data/" + folder, pattern);
}

void DataSetLoad::Note(const char* kind, const std::string& path, bool fromMod, bool translation) {
  m_Galaxy.DataLoad().m_DataFilesRead.push_back({kind, path, fromMod, translation});
  if (m_Galaxy.DataLoad().m_DataLoadListener)
    m_Galaxy.DataLoad().m_DataLoadListener(m_Galaxy.DataLoad().m_DataFilesRead.back());
}

void DataSetLoad::Step(const char* kind, const std::string& path) {
  if (m_Galaxy.DataLoad().m_DataLoadListener)
    m_Galaxy.DataLoad().m_DataLoadListener({kind, path, false, false});
}

int DataSetLoad::Read(const char* kind, const std::string& path, DataFileReader reader, bool checksum,
                      int fromMod) {
  if (path.empty() || !plat::FileExists(path)) return 0;
  Note(kind, path, fromMod != 0);
  return ReadDataFile(path, reader, checksum, m_Galaxy.DataLoad().m_DataChecksumText, fromMod);
}

void DataSetLoad::ReadMainKind(const char* kind, DataFileReader reader, TranslationReader translate,
                               const char* modFolder, DataFileReader modReader, bool checksum) {
  bool fromMod = false;
  const std::string main = MainFile(kind, fromMod);
  Read(kind, main, reader, checksum && m_Online, fromMod ? 1 : 0);
  if (translate != nullptr && m_Folders.overlay && !fromMod) {
    const std::string overlay = m_Folders.language + kind + ".xml";
    if (plat::FileExists(overlay)) {
      Note(kind, overlay, false, true);
      ReadTranslationFile(overlay, translate);
    }
  }
  if (modFolder == nullptr) return;
  for (const std::string& path : ModFiles(modFolder)) Read(kind, path, modReader, false, 1);
}

void DataSetLoad::ReadBucketKind(const BucketKind& kind) {
  bool fromMod = false;
  const std::string main = MainFile(kind.name, fromMod);
  if (!main.empty() && plat::FileExists(main)) {
    Note(kind.name, main, fromMod);
    ReadDefinitionBuckets(main, kind.name, kind.main, m_Galaxy, kind.checksum && m_Online,
                          &m_Galaxy.DataLoad().m_DataChecksumText);
  }
  if (kind.translate != nullptr && m_Folders.overlay && !fromMod) {
    const std::string overlay = m_Folders.language + kind.name + ".xml";
    if (plat::FileExists(overlay)) {
      Note(kind.name, overlay, false, true);
      ReadDefinitionBuckets(overlay, kind.name, kind.translate, m_Galaxy, false, nullptr);
    }
  }
  if (kind.modFolder == nullptr) return;
  for (const std::string& path : ModFiles(kind.modFolder)) {
    Note(kind.name, path, true);
    ReadDefinitionBuckets(path, kind.name, kind.main, m_Galaxy, false, nullptr);
  }
}

// ---- End of a load

void DataSetLoad::EndOfLoad() {
  Step("EndOfLoad");
  if (m_Online) {
    m_Galaxy.DataLoad().m_lDataSetFormat = classGalaxy::DATA_LOADED_ONLINE;
    std::string combined;
    ComputeDataChecksum(combined, m_Galaxy.DataLoad().m_DataChecksumText.data(),
                        m_Galaxy.DataLoad().m_DataChecksumText.size());
    if (combined != ExpectedOnlineChecksum()) {
      m_Galaxy.DataLoad().m_lInvalidRaceData = 1;
      m_Galaxy.Saves().m_lCheater = 1;
      DebugMessage("Cheater: Invalid omnirank data.");
      GetUiPort().ShowCheaterMessage();
    }
  } else {
    m_Galaxy.DataLoad().m_lDataSetFormat = classGalaxy::DATA_LOADED_NORMAL;
  }
  g_bForceDataReload = false;
  if (m_Galaxy.DataLoad().m_lInvalidRaceData != 0) m_Galaxy.Saves().m_lCheater = 1;
}

// ---- Clearing

void GalaxyDataLoad::ClearDataDefinitions() {
  // The component and star-system tables are reached through g_pGalaxy;
  // they must be this galaxy's, also while it is destroyed.
  GalaxyScope scope(Galaxy());
  DebugMessage("Clear data definitions.");
  m_DataChecksumText.clear();
  // The terrain edge masks the planet views loaded go back to the drawing
  // layer; their folders stay registered for the next data set.
  GetGraphicsPort().ReleaseTerrainEdgeMasks();
  Galaxy().Improvements().SetPlanetImpDatabase(nullptr);
  Galaxy().Techs().ClearTechDefinitions();
  // Technologies, anomaly types, events, issues and tactics; the modules,
  // resource types and parties go with them (nothing refers across).
  Galaxy().Techs().ClearTechs();
  Galaxy().Registries().ClearRegistries();
  Galaxy().Techs().ClearDefinitionsRequiringTech();  // its entries point at the definitions
  ClearComponentDefs();
  Galaxy().Ships().ClearShipDesigns();
  DebugMessage("Killing ship styles:");
  Galaxy().Ships().ClearShipStyles();
  ClearCustomStarSystems();
  Galaxy().Techs().CacheSpecialTechIds();  // no technologies: every id -1
}

// ---- High scores

void GalaxyDataLoad::OnHighScoreItem(const CPropertyBucket& item) {
  auto record = std::make_unique<CHighScoreType>();
  record->Fill(item);
  m_HighScoreRecords.push_back(std::move(record));
}

std::vector<std::unique_ptr<CHighScoreType>> GalaxyDataLoad::TakeHighScoreRecords() {
  std::vector<std::unique_ptr<CHighScoreType>> records;
  records.swap(m_HighScoreRecords);
  return records;
}

void ReadHighScoreFiles(const char* mask) {
  if (g_pGalaxy == nullptr || mask == nullptr || *mask == '\0') return;
  FileRegistry files;
  files.RegisterFiles(mask, 1, kFileTypeAny);
  const FileRegistry::Range range = files.GetRange(kFileTypeAny);
  for (auto it = range.first; it != range.second; ++it)
    ReadDefinitionBuckets(
        it->second.second, "Omnirank",
        [](classGalaxy& galaxy, const CPropertyBucket& item) {
          galaxy.DataLoad().OnHighScoreItem(item);
          return true;
        },
        *g_pGalaxy, false, nullptr);
}
