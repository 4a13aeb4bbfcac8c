// GalaxyDataLoad: loading the data definitions and mods.
//
// Reached as classGalaxy::DataLoad(); its state lives in the classGalaxy object.
//
//
// LoadMods fills every definition registry from the XML files of a data
// set, in a fixed order of kinds: the normal set ("Data" with its English
// and language folders, and the active mod when mods are enabled) or the
// online-ranked set ("OmnirankData", never a mod, proven untouched by a
// combined checksum). It asks the preferences whether mods are enabled
// and where the mod is. A kind's main file is the last found of the data
// folder, the English folder, the mod folder and the mod's "Data" folder;
// the mod's kind folders then add files. A missing main file is logged
// ("Missing data file") and the load goes on; a file that cannot be parsed
// is logged with the parser's message. Main thread, between games.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/file_registry.h"
#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class CHighScoreType;
class CPropertyBucket;
class CStoryGenerator;

class GalaxyDataLoad : public GalaxyPart {
 public:
  LONG m_lInvalidRaceData = 0;

  LONG m_lDataSetFormat = 3;

  // Mods, scenario and rules.
  char m_szLoadedDataFolder[260] = {};
  LONG m_lModsActive = 0;
  std::string m_ModName;
  std::string m_ModDescription;

  // Loads the normal (online false) or online-ranked data set. Nothing
  // happens when that set is loaded already and no reload is forced. 0.
  LONG LoadMods(bool online);
  // Deletes every definition the load fills (the first-load-only kinds
  // stay), logging "Clear data definitions." first.
  void ClearDataDefinitions();
  LONG GetDataLoadState() const { return m_lDataSetFormat; }
  // The saved-game reader marks definitions that came from a saved game.
  void SetDataLoadState(LONG state) { m_lDataSetFormat = state; }
  bool IsModActive() const { return m_lModsActive != 0; }
  const char* GetModFolder() const { return m_szLoadedDataFolder; }
  const std::string& GetModName() const { return m_ModName; }
  const std::string& GetModDescription() const { return m_ModDescription; }
  // The checksum texts of the files read with checksum, in load order.
  const std::string& GetDataChecksumText() const { return m_DataChecksumText; }
  // The online data set failed its checksum (the cheater flag follows).
  bool HasInvalidData() const { return m_lInvalidRaceData != 0; }

  // Distinct custom planet pictures ("C0*.png") found.
  LONG GetCustomPlanetImageCount() const { return m_lCustomPlanetImageCount; }

  // Every data file the last load read, in reading order: its kind (the
  // main file's name, or the folder kind: "ShipDesigns", "ShipTemplates",
  // "ShipStyles", "StarNames"), its path and whether the mod gave it.
  struct DataFileRead {
    std::string kind;
    std::string path;
    bool fromMod = false;
    bool translation = false;  // a language file: texts of definitions read before
  };
  const std::vector<DataFileRead>& GetDataFilesRead() const { return m_DataFilesRead; }
  // Called as the load moves on: before each file it reads (path given) and
  // before the work of a kind that reads no file of its own, such as looking
  // up a main file or linking what the files named (path the kind's main
  // file, or empty). Lines logged after a call belong to what it named, so a
  // checking tool can tell which file a logged problem comes from. Empty:
  // nobody listens.
  using DataLoadListener = std::function<void(const DataFileRead& step)>;
  void SetDataLoadListener(DataLoadListener listener) { m_DataLoadListener = std::move(listener); }
  // The main file the last load's registry holds for a kind ("TechTree"...);
  // empty when none. fromMod (when given) tells whether the mod gave it.
  std::string FindMainDataFile(const char* kind, bool* fromMod = nullptr);

  // What the load gathers for owners that read it later: the fleet
  // formation files (mod ones under type 1), the terrain colour scheme
  // files and the folders of the terrain side textures (both read on the
  // first load only), and the index of the ships' configuration files.
  FileRegistry& FleetFormationFiles() { return m_FleetFormationFiles; }
  const std::vector<std::string>& TerrainColorSchemeFiles() const { return m_TerrainColorSchemeFiles; }
  const std::vector<std::string>& TerrainTextureFolders() const { return m_TerrainTextureFolders; }
  const ResourceFileIndex& ShipConfigIndex() const { return m_ShipConfigIndex; }

  // Reads a story-event file into the story generator, replacing its
  // events. False (nothing read) without a generator, which a game never
  // has; the slot exists for a story log.
  bool ReadStoryEvents(const char* path);
  CStoryGenerator* GetStoryGenerator() const { return m_pStoryGenerator.get(); }
  void SetStoryGenerator(std::unique_ptr<CStoryGenerator> generator);

  // High-score records read by ReadHighScoreFiles wait here until the
  // high-score screen takes them.
  void OnHighScoreItem(const CPropertyBucket& item);
  std::vector<std::unique_ptr<CHighScoreType>> TakeHighScoreRecords();

  // Reads a star-name file: one name per line, a "//" comment cut off,
  // blanks and tabs trimmed, the name cut to 254 characters, empty lines
  // skipped, at most MAX_STAR_NAMES names from entry 0; entries after the
  // last name keep theirs. 0 when read, 1 (logged) when the file is missing
  // or unreadable (the table stays as it was).
  LONG ReadStarNames(const char* path);
  // "" outside the table or for an entry never filled.
  const char* GetStarName(LONG index) const;

 private:
  friend class DataSetLoad;
  friend class GalaxyCivTurn;
  friend class GalaxyEvents;
  friend class GalaxyState;
  friend class GalaxyVictory;
  explicit GalaxyDataLoad(classGalaxy& galaxy);
  ~GalaxyDataLoad();

  std::string m_DataChecksumText;
  LONG m_lCustomPlanetImageCount = 0;
  FileRegistry m_MainDataFiles;
  FileRegistry m_FleetFormationFiles;
  std::vector<std::string> m_TerrainColorSchemeFiles;
  std::vector<std::string> m_TerrainTextureFolders;
  ResourceFileIndex m_ShipConfigIndex;
  std::vector<DataFileRead> m_DataFilesRead;
  DataLoadListener m_DataLoadListener;
  // Ship configuration files of no player design already listed in the log.
  std::set<std::string> m_ReportedStrayShipConfigs;
  std::unique_ptr<CStoryGenerator> m_pStoryGenerator;
  std::vector<std::unique_ptr<CHighScoreType>> m_HighScoreRecords;
  std::vector<std::string> m_StarNames;
};

// The definitions were replaced by a saved game: the next LoadMods loads
// even the set already loaded. Cleared by the galaxy-creation thread and at
// the end of every load.
extern bool g_bForceDataReload;
// A load switched from the normal data set to the online-ranked one while
// mods were enabled: the game start reloads the flavour texts and
// conversations with force, then clears it.
extern bool g_bOnlineOverMods;

// The combined checksum the online-ranked data set must give; tests set
// their own (null restores the build's).
void SetExpectedOnlineDataChecksumForTests(const char* checksum);

// Reads every high-score file the mask matches (files whose root is
// "Omnirank", one record per item) into g_pGalaxy's waiting records.
void ReadHighScoreFiles(const char* mask);
