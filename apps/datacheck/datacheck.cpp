#include "apps/datacheck/datacheck.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <pugixml.hpp>

#include "core/debug_log.h"
#include "data/tech.h"
#include "data/xml_file.h"
#include "galaxy/galaxy.h"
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
  if (m_path.empty()) return;
  SetDebugFile(m_old.c_str());
  plat::DeleteFile(m_path);
}

void LogCapture::MoveLinesTo(std::vector<std::string>& errors, const std::string& file) {
  if (m_path.empty()) {
    errors.push_back(file + ": the loader's log could not be captured (no private temporary folder)");
    return;
  }
  std::string text;
  plat::ReadWholeFile(m_path, text);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) errors.push_back(file + ": " + text.substr(start, end - start));
    start = end + 1;
  }
  plat::DeleteFile(m_path);
}

DataFileRef MainDataFile(const CheckContext& context, const std::string& name) {
  const std::string data = context.installFolder + "/Data/";
  DataFileRef found{data + name, "Data/" + name};
  auto consider = [&](const std::string& folder, const std::string& shown) {
    if (plat::FileExists(folder + name)) found = {folder + name, shown + name};
  };
  consider(data + "English/", "Data/English/");
  if (!context.modFolder.empty()) {
    consider(context.modFolder + "/", "mod ");
    consider(context.modFolder + "/Data/", "mod Data/");
  }
  return found;
}

std::vector<DataFileRef> ModKindFiles(const CheckContext& context, const std::string& folder) {
  std::vector<DataFileRef> out;
  if (context.modFolder.empty()) return out;
  const std::string dir = context.modFolder + "/Data/" + folder;
  for (const std::string& name : plat::ListFolder(dir, "*.xml"))
    out.push_back({dir + "/" + name, "mod Data/" + folder + "/" + name});
  return out;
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

TechTreeGalaxy::TechTreeGalaxy(const CheckContext& context) : m_scope(std::make_unique<GalaxyScope>()) {
  Get().GetOrCreateTech("Root");
  pugi::xml_document doc;
  if (ParseDataFile(MainDataFile(context, "TechTree.xml").path.c_str(), doc)) {
    LoadTechnologies(doc.child("Technologies"));
    Get().ResolveTechRequirements();
  }
}

TechTreeGalaxy::~TechTreeGalaxy() = default;

classGalaxy& TechTreeGalaxy::Get() { return m_scope->Galaxy(); }

}  // namespace datacheck
