/*
 * Keeps the list of checks and supplies what they share: captured logs, one pass's loaded data,
 * and the file names that messages print. Registrars fill the list before main, and
 * RegisteredChecks hands out a sorted copy. A LoadedDataSet points the global preferences at its
 * own file, loads a galaxy and turns logged lines into errors, which reach the loader's own check
 * through CheckContext. LogCapture and LoadedDataSet each swap a global setting and restore it
 * when destroyed, so nested ones must end in reverse order.
 */
#include "apps/datacheck/datacheck.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <pugixml.hpp>

#include "core/debug_log.h"
#include "core/ini_file.h"
#include "data/xml_file.h"
#include "galaxy/galaxy.h"
#include "galaxy/galaxy_data_load.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace datacheck {

namespace {
// A function-level static, so registrars in other files may run first.
std::vector<Check>& Checks() {
  static std::vector<Check> s_checks;
  return s_checks;
}

// The captured logs live in a folder only this process can enter, made with
// a unique name, so nobody else can plant a file or link where the log goes.
// Removed with its contents when the program ends.
class PrivateTempFolder {
 public:
  PrivateTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv2_datacheck_XXXXXX").string();
    // mkdtemp writes the unique suffix over the six X's in place, so pattern is the real path only
    // once it succeeds. On failure m_path stays empty, which is what users of CaptureFolder test
    // for.
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ~PrivateTempFolder() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

const std::string& CaptureFolder() {
  static PrivateTempFolder s_folder;
  return s_folder.Path();
}
}  // namespace

DataCheckRegistrar::DataCheckRegistrar(const char* name, CheckFunction run, Scope scope) {
  Checks().push_back({name, run, scope});
}

std::vector<Check> RegisteredChecks() {
  std::vector<Check> checks = Checks();
  // Static initialisation order differs between builds; the report must not.
  std::sort(checks.begin(), checks.end(),
            [](const Check& a, const Check& b) { return plat::LessNoCase(a.name, b.name); });
  return checks;
}

LogCapture::LogCapture() : m_old(GetDebugFile()) {
  static int s_count = 0;
  // Without a private folder the log stays where it was and MoveLinesTo
  // reports the failure, rather than writing to a guessable shared path.
  if (CaptureFolder().empty()) return;
  m_path = CaptureFolder() + "/capture_" + std::to_string(++s_count) + ".log";
  SetDebugFile(m_path.c_str());
}

LogCapture::~LogCapture() {
  // An empty m_path means the constructor changed nothing. Otherwise logging goes back to the old
  // file before the capture is deleted, so no later line is sent to it.
  if (m_path.empty()) return;
  SetDebugFile(m_old.c_str());
  plat::DeleteFile(m_path);
}

std::vector<std::string> LogCapture::TakeLines() {
  std::vector<std::string> lines;
  if (m_path.empty()) {
    lines.push_back("the loader's log could not be captured (no private temporary folder)");
    return lines;
  }
  std::string text;
  plat::ReadWholeFile(m_path, text);
  std::size_t start = 0;
  // Empty lines are dropped and a last line without a newline is kept: "a\n\nb" gives "a" and "b".
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  plat::DeleteFile(m_path);
  return lines;
}

void LogCapture::MoveLinesTo(std::vector<std::string>& errors, const std::string& file) {
  for (const std::string& line : TakeLines()) errors.push_back(file + ": " + line);
}

namespace {

// What the loader logs on every load: progress, not problems.
bool IsProgressLine(const std::string& line) {
  static const char* const kProgress[] = {
      "Clear data definitions.", "Killing ship styles:", "Reading Star Names", "Reading Star Names... Done"};
  // The whole line must match, so a message that merely begins like one of these still counts as
  // an error.
  for (const char* progress : kProgress)
    if (line == std::string("Debug Message:  ") + progress) return true;
  return false;
}

}  // namespace

LoadedDataSet::LoadedDataSet(const CheckContext& context, const std::string& modFolder)
    : m_previousPreferences(g_pPreferences) {
  // The pass's choice of mod goes through the preferences, as the player's
  // does, in a file of this process's own private folder.
  static int s_count = 0;
  if (CaptureFolder().empty()) {
    m_errors.push_back("data loader: no private temporary folder for the preferences; mods stay off");
    g_pPreferences = nullptr;
  } else {
    // The counter gives each data set its own file, since the bundled set is still alive while a
    // mod's set loads.
    const std::string prefs = CaptureFolder() + "/Prefs_" + std::to_string(++s_count) + ".ini";
    m_preferences = std::make_unique<IniFile>(prefs);
    m_preferences->SetInt("GameOptions", "EnableMods", modFolder.empty() ? 0 : 1);
    m_preferences->SetString("GameOptions", "ModsDir", modFolder);
    g_pPreferences = m_preferences.get();
  }

  m_galaxy = std::make_unique<GalaxyState>();
  LogCapture log;
  std::string current = "data loader";
  auto take = [&]() {
    for (const std::string& line : log.TakeLines())
      if (!IsProgressLine(line)) m_errors.push_back(current + ": " + line);
  };
  // The caller sets context.modFolder only after this constructor returns, so the copy carries the
  // mod being loaded; otherwise ShownName would not shorten its paths to "mod ...".
  CheckContext naming = context;
  naming.modFolder = modFolder;
  m_galaxy->DataLoad().SetDataLoadListener([&](const GalaxyDataLoad::DataFileRead& step) {
    // Lines logged up to now belong to the file before this one, so they are taken under the old
    // name before current changes.
    take();
    current = step.path.empty() ? "data loader (" + step.kind + ")" : ShownName(naming, step.path);
  });
  m_galaxy->DataLoad().LoadMods(false);
  take();
  // The listener refers to locals of this constructor, while the galaxy outlives them, so it has
  // to be removed here.
  m_galaxy->DataLoad().SetDataLoadListener(nullptr);
}

LoadedDataSet::~LoadedDataSet() {
  // The galaxy goes first, while the preferences it was loaded with are still in place.
  m_galaxy.reset();
  g_pPreferences = m_previousPreferences;
  if (m_preferences) plat::DeleteFile(m_preferences->Path());
}

// The mod folder is tried before the install folder because it lies inside it: with /game and
// /game/Mods/A, the path /game/Mods/A/Data/X.xml gives "mod Data/X.xml", not "Mods/A/Data/X.xml".
// The separator test in under keeps /game/Mods/AB from counting as inside /game/Mods/A.
std::string ShownName(const CheckContext& context, const std::string& path) {
  auto under = [&](const std::string& folder) {
    return !folder.empty() && path.size() > folder.size() + 1 &&
           path.compare(0, folder.size(), folder) == 0 &&
           (path[folder.size()] == '/' || path[folder.size()] == '\\');
  };
  if (under(context.modFolder)) return "mod " + path.substr(context.modFolder.size() + 1);
  if (under(context.installFolder)) return path.substr(context.installFolder.size() + 1);
  if (under(context.userDataFolder)) return "user " + path.substr(context.userDataFolder.size() + 1);
  return path;
}

std::vector<DataFileRef> FilesOfKind(const CheckContext& context, const char* kind) {
  std::vector<DataFileRef> files;
  if (context.galaxy == nullptr) return files;
  for (const GalaxyDataLoad::DataFileRead& read : context.galaxy->DataLoad().GetDataFilesRead())
    if (read.kind == kind && !read.translation)
      files.push_back({read.path, ShownName(context, read.path), read.fromMod});
  return files;
}

DataFileRef MainFileOf(const CheckContext& context, const char* kind) {
  bool fromMod = false;
  std::string path =
      context.galaxy != nullptr ? context.galaxy->DataLoad().FindMainDataFile(kind, &fromMod) : "";
  if (path.empty()) path = context.installFolder + "/Data/" + kind + ".xml";
  return {path, ShownName(context, path), fromMod};
}

bool ParseXml(const std::string& path, pugi::xml_document& doc, CheckResult& result) {
  if (!plat::FileExists(path)) {
    result.errors.push_back(path + ": missing");
    return false;
  }
  if (!ParseDataFile(path.c_str(), doc)) {
    result.errors.push_back(path + ": cannot be read as XML");
    return false;
  }
  return true;
}

namespace {

// Nothing is loaded again here: the lines were gathered when the pass's LoadedDataSet was built,
// and this check brings them into the report and the exit code.
CheckResult ReportLoaderErrors(const CheckContext& context) {
  CheckResult result;
  result.errors = context.loaderErrors;
  if (context.galaxy != nullptr)
    result.counts.push_back(
        {"files read", static_cast<int>(context.galaxy->DataLoad().GetDataFilesRead().size())});
  return result;
}

DataCheckRegistrar s_loader("data loader", &ReportLoaderErrors, Scope::BaseAndMods);

}  // namespace

}  // namespace datacheck
