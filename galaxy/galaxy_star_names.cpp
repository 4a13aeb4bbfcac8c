// The star-name table the star systems are named from, read from the
// language's "stars.txt".
#include <string>

#include "core/debug_log.h"
#include "galaxy/galaxy_data_load.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

// A name is kept to the table entry's 255 bytes with their terminator.
constexpr size_t kStarNameChars = 254;

}  // namespace

// Returns 0 when the file was read and 1 when it is missing or unreadable; on failure the table
// keeps its previous names.
LONG GalaxyDataLoad::ReadStarNames(const char* path) {
  std::string text;
  if (path == nullptr || !plat::FileExists(path)) {
    DebugMessage("Warning: no star names (%s)", path != nullptr ? path : "");
    return 1;
  }
  DebugMessage("Reading Star Names");
  if (!plat::ReadWholeFile(path, text)) {
    DebugError("Error reading in file %s", path);
    return 1;
  }
  // The table only grows here. A file with fewer names leaves the entries after its last name as
  // they were.
  if (m_StarNames.size() < static_cast<size_t>(MAX_STAR_NAMES)) m_StarNames.resize(MAX_STAR_NAMES);
  size_t next = 0;
  size_t start = 0;
  while (start < text.size() && next < m_StarNames.size()) {
    // Either character ends a line, so a CRLF pair yields an extra empty line, dropped below. "Sol
    // // home\r\nVega" gives "Sol", an empty line, then "Vega".
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t comment = line.find("//");
    if (comment != std::string::npos) line.resize(comment);
    const size_t first = line.find_first_not_of(" \t");
    // Blank and comment-only lines use up no table entry.
    if (first == std::string::npos) continue;
    line = line.substr(first, line.find_last_not_of(" \t") - first + 1);
    if (line.size() > kStarNameChars) line.resize(kStarNameChars);
    m_StarNames[next++] = line;
  }
  DebugMessage("Reading Star Names... Done");
  return 0;
}

// The pointer refers to the table's own string, so it holds only until that entry is changed.
const char* GalaxyDataLoad::GetStarName(LONG index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_StarNames.size()) return "";
  return m_StarNames[static_cast<size_t>(index)].c_str();
}
