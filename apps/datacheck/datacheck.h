// The data check's list of checks.
//
// The game's own loader (classGalaxy::LoadMods) reads the install folder
// into a scratch galaxy, once with mods off and once for each folder under
// "Mods" with that mod switched on, exactly as the game would; every line it
// logs is an error. Each kind of game data then has its own check_<kind>.cpp
// here: a function that reads what the loader made (the galaxy's registries,
// and the files it read, for naming them) and reports counts and errors,
// registered with a static DataCheckRegistrar. main.cpp runs all registered
// checks for each pass, so adding a reader never touches main.cpp.
//
// Registration happens during static initialisation, before main; the checks
// then run one after another on the main thread, in name order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "galaxy/galaxy.h"
#include "galaxy/galaxy_scope.h"

namespace pugi {
class xml_document;
}
class GalaxyScope;
class IniFile;
class classGalaxy;

namespace datacheck {

struct CheckContext {
  std::string installFolder;
  std::string userDataFolder;
  // The mod folder loaded over the install folder's data, empty for none.
  std::string modFolder;
  // What the loader made of this pass's data, installed as g_pGalaxy while
  // the checks run; and of the bundled data alone (the same galaxy in the
  // pass without a mod). Checks only read them.
  classGalaxy* galaxy = nullptr;
  const classGalaxy* bundled = nullptr;
  // Every line the loader logged, each named after the file it was reading.
  std::vector<std::string> loaderErrors;
};

struct CheckResult {
  struct Count {
    std::string what;  // "technologies", "files"...
    int number = 0;
  };
  std::vector<Count> counts;
  std::vector<std::string> errors;  // one line each, naming the file
  std::vector<std::string> notes;   // for the reader, not failures (a mod's overrides)
};

using CheckFunction = CheckResult (*)(const CheckContext& context);

// Which passes run a check: the bundled data alone, and once more for each
// mod folder found under the install folder's "Mods" with the context's
// modFolder set.
enum class Scope { Base, BaseAndMods, ModsOnly };

struct Check {
  std::string name;
  CheckFunction run = nullptr;
  Scope scope = Scope::Base;
};

// Define one at namespace scope in each check_<kind>.cpp, named after the
// kind (the batched builds compile several check files as one, so a second
// s_register of one name would clash):
//   static datacheck::DataCheckRegistrar s_registerTechTree("tech tree", &CheckTechTree);
class DataCheckRegistrar {
 public:
  DataCheckRegistrar(const char* name, CheckFunction run, Scope scope = Scope::Base);
};

// Every registered check, sorted by name.
std::vector<Check> RegisteredChecks();

// Sends the debug log to a scratch file in the system's temporary folder
// while a check runs, so every line a reader logs can become an error of the
// check; the previous log file comes back when it goes. Each capture has a
// file of its own. Make a check's galaxy before its capture: a galaxy logs
// the steps of its construction and its clearing, which are no errors.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Every line logged so far ("Debug Error:  ..." as written), and starts
  // afresh. Without a capture file, one line saying so.
  std::vector<std::string> TakeLines();
  // Appends every line logged so far as "file: line" and starts afresh.
  void MoveLinesTo(std::vector<std::string>& errors, const std::string& file);

 private:
  std::string m_old;
  std::string m_path;
};

// The data of one pass: a private preferences file that switches the mod on
// (modFolder given) or off, a scratch galaxy and the loader's run into it,
// with what the loader logged. The previous preferences come back when it
// goes.
class LoadedDataSet {
 public:
  LoadedDataSet(const CheckContext& context, const std::string& modFolder);
  ~LoadedDataSet();
  LoadedDataSet(const LoadedDataSet&) = delete;
  LoadedDataSet& operator=(const LoadedDataSet&) = delete;

  classGalaxy& Galaxy() { return *m_galaxy; }
  const std::vector<std::string>& LoaderErrors() const { return m_errors; }

 private:
  std::unique_ptr<IniFile> m_preferences;
  IniFile* m_previousPreferences;
  std::unique_ptr<GalaxyState> m_galaxy;
  std::vector<std::string> m_errors;
};

// A data file as the loader read it, with the name the messages print:
// "Data/...", "mod Data/..." or "user ...", relative to its folder so a
// copy of the data reports the same names.
struct DataFileRef {
  std::string path;
  std::string shown;
  bool fromMod = false;
};
std::string ShownName(const CheckContext& context, const std::string& path);
// The files of definitions the loader read for a kind ("TechTree",
// "ShipStyles"...), in reading order; language files aside.
std::vector<DataFileRef> FilesOfKind(const CheckContext& context, const char* kind);
// A kind's main file as the loader's registry found it; for a kind no folder
// holds, the data folder's path (the loader has logged it missing).
DataFileRef MainFileOf(const CheckContext& context, const char* kind);

// Reads a custom map with the map readers (check_custom_maps.cpp): its
// cross-references, its counts and the galaxy it makes (in g_pGalaxy, the
// pass's galaxy, emptied again); each error is "shown: ...".
void CheckCustomMapFile(const std::string& path, const std::string& shown, std::vector<std::string>& errors);

// Parses a data file as XML; a missing or unreadable file is an error of the
// check, naming the file.
bool ParseXml(const std::string& path, pugi::xml_document& doc, CheckResult& result);

}  // namespace datacheck
