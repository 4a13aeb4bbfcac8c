// One run of classGalaxy::LoadMods: the data set's folders, the main file
// registry and the steps that read each kind of data, in their order.
// Private to the loader's units (galaxy_load_mods.cpp: entry, registry, end
// of load; galaxy_load_kinds.cpp: the kinds). Main thread.
#pragma once

#include <string>
#include <vector>

#include "data/data_folders.h"
#include "galaxy/data_files.h"

class classGalaxy;

class DataSetLoad {
 public:
  DataSetLoad(classGalaxy& galaxy, bool online);
  DataSetLoad(const DataSetLoad&) = delete;
  DataSetLoad& operator=(const DataSetLoad&) = delete;

  // Steps 1 to 9 of a load: flags and folders, the mod's description, the
  // main file registry, clearing, the kinds in order, the end of the load.
  void Run();

 private:
  // A bucket kind: its main file (also the root element's name), its
  // handlers and the mod's folder that adds files (null: none).
  struct BucketKind {
    const char* name;
    DefinitionHandler main;
    DefinitionHandler translate;  // null: no language overlay
    const char* modFolder;
    bool checksum;
  };

  void BuildMainRegistry();
  void EndOfLoad();

  // The main file of a kind from the registry; "" (logged "Missing data
  // file") when no folder holds it.
  std::string MainFile(const char* kind, bool& fromMod);
  // The files a mask finds in a folder in listing order ("" for a folder
  // that is not there: nothing to read and nothing to report).
  std::vector<std::string> FilesOf(const std::string& folder, const char* pattern) const;
  // The mod's files of a kind folder ("<mod>/Data/<folder>"); none without
  // an active mod.
  std::vector<std::string> ModFiles(const char* folder, const char* pattern = "*.xml") const;
  // A file about to be read: listed and told to the listener.
  void Note(const char* kind, const std::string& path, bool fromMod, bool translation = false);
  // Work on a kind that is no file of its own (told to the listener only).
  void Step(const char* kind, const std::string& path = std::string());
  int Read(const char* kind, const std::string& path, DataFileReader reader, bool checksum, int fromMod);
  // Main file (checksum in the online set), the language overlay unless the
  // main file is the mod's, then the mod's kind folder with modReader.
  void ReadMainKind(const char* kind, DataFileReader reader, TranslationReader translate,
                    const char* modFolder, DataFileReader modReader, bool checksum = true);
  void ReadBucketKind(const BucketKind& kind);

  // The kinds (galaxy_load_kinds.cpp).
  void ReadTechTree();
  void ReadShipParts();
  void ReadDesignFolders();
  void ReadFleetFormations();
  void ReadCustomPlanets();
  void CountPlanetImages();
  void ReadRaces();
  void ReadImprovements();
  void ReadColorSchemes();
  void ReadAbilityTable();
  void ReadPlanetDescriptions();
  void MakeShipTypes();
  void ReadBucketKinds();
  void IndexShipConfigurations();

  classGalaxy& m_Galaxy;
  const bool m_Online;
  const std::string m_Install;  // "<install>/"
  DataSetFolders m_Folders;
  bool m_ModActive = false;
  std::string m_Mod;  // the mod folder, "" without a mod
  bool m_FirstLoad = false;
};
