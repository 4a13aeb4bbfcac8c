// The data check's list of checks.
//
// Each kind of game data has its own check_<kind>.cpp here: a function that
// loads that data through the game's reader and reports what it loaded and
// every error, registered with a static DataCheckRegistrar. main.cpp runs all
// registered checks, so adding a reader never touches main.cpp.
//
// Registration happens during static initialisation, before main; the checks
// then run one after another on the main thread, in name order.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
}
class GalaxyScope;
class classGalaxy;

namespace datacheck {

struct CheckContext {
  std::string installFolder;
  std::string userDataFolder;
  // The mod folder loaded over the install folder's data, empty for none.
  std::string modFolder;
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

// Define one at namespace scope in each check_<kind>.cpp:
//   static datacheck::DataCheckRegistrar s_register("tech tree", &CheckTechTree);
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

  // Appends every line logged so far as "file: line" and starts afresh.
  void MoveLinesTo(std::vector<std::string>& errors, const std::string& file);

 private:
  std::string m_old;
  std::string m_path;
};

// A data file as the loader finds it, with the name the messages print:
// "Data/...", "Data/English/...", "mod ..." or "mod Data/...", relative to
// its folder so a copy of the data reports the same names.
struct DataFileRef {
  std::string path;
  std::string shown;
};

// A kind's main file ("TechTree.xml"...) as the loader picks it: the last
// that exists of <install>/Data, <install>/Data/English, the mod folder and
// the mod's Data folder (a later folder wins, so the English folder's file
// replaces the data folder's). When none exists, the data folder's path, so
// the caller reports it missing.
DataFileRef MainDataFile(const CheckContext& context, const std::string& name);

// The mod's own files of a kind that add to its main file: every *.xml of
// <mod>/Data/<folder>, in reading order; none without a mod.
std::vector<DataFileRef> ModKindFiles(const CheckContext& context, const std::string& folder);

// Parses a data file as XML; a missing or unreadable file is an error of the
// check, naming the file.
bool ParseXml(const std::string& path, pugi::xml_document& doc, CheckResult& result);

// A fresh galaxy holding the technology tree (requirements resolved),
// installed as g_pGalaxy for one check (GalaxyScope); the previous galaxy
// comes back when it goes.
class TechTreeGalaxy {
 public:
  explicit TechTreeGalaxy(const CheckContext& context);
  ~TechTreeGalaxy();
  TechTreeGalaxy(const TechTreeGalaxy&) = delete;
  TechTreeGalaxy& operator=(const TechTreeGalaxy&) = delete;
  classGalaxy& Get();

 private:
  std::unique_ptr<GalaxyScope> m_scope;
};

}  // namespace datacheck
