// The default high scores: every record under Umbrath/Data/DefaultHighScores
// is read back through the game's own reader (ReadHighScoreFiles), one
// record per file, and its elements are checked in the file itself, since
// the reader fills a missing element with a default that would hide it.
#include <cctype>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "data/high_score.h"
#include "galaxy/galaxy_data_load.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

// Tests each XML file of the folder twice, first by what the game's reader makes of it and then by
// its raw elements, and gathers all findings in one CheckResult. The reader leaves its records in
// the global galaxy, so they are collected right after each read, before the next file's are
// added. CheckElements then parses the same file again and uses nothing from that galaxy.
constexpr const char* kFolder = "Umbrath/Data/DefaultHighScores";
// What WriteDefaultHighScores writes for every record.
constexpr const char* kElements[] = {"Score",    "GalaxySize", "Difficulty", "Weeks",
                                     "Months",   "Years",      "Alignment",  "GameID",
                                     "RaceName", "LeaderName", "RaceLogo",   "InterfaceColor"};

// Accepts 1 to 20 decimal digits and nothing else, so "", "-5" and "12a" all fail. The cast is
// needed because isdigit is undefined for negative char values.
bool IsStamp(const std::string& text) {
  if (text.empty() || text.size() > 20) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

void CheckElements(const std::string& path, const std::string& shown, const std::string& fileStem,
                   datacheck::CheckResult& result) {
  pugi::xml_document doc;
  if (!datacheck::ParseXml(path, doc, result)) return;
  const pugi::xml_node game = doc.child("Omnirank").child("Game");
  if (!game) {
    result.errors.push_back(shown + ": no <Omnirank><Game> record");
    return;
  }
  for (const char* name : kElements)
    if (!game.child(name)) result.errors.push_back(shown + ": <" + name + "> is missing");
  // Text that is no number reads as 0 and is reported here too. A missing element was already
  // reported by the loop above, hence the guard.
  if (game.child("Score") && game.child("Score").text().as_llong(0) <= 0)
    result.errors.push_back(shown + ": <Score> is not a positive number");
  const std::string stamp = game.child("GameID").text().as_string();
  // Compared as text, so "0123" does not match 123.xml. The digit test still counts when both
  // agree, as with "abc" in abc.xml.
  if (game.child("GameID") && (!IsStamp(stamp) || stamp != fileStem))
    result.errors.push_back(shown + ": <GameID> '" + stamp + "' is not the file's own stamp");
  for (const char* name : {"RaceName", "LeaderName"})
    if (game.child(name) && *game.child(name).text().as_string() == '\0')
      result.errors.push_back(shown + ": <" + name + "> is empty");
}

datacheck::CheckResult CheckDefaultHighScores(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::string folder = context.installFolder + "/" + kFolder;
  int files = 0;
  int records = 0;
  for (const std::string& name : plat::ListFolder(folder, "*.xml")) {
    const std::string path = folder + "/" + name;
    const std::string shown = std::string(kFolder) + "/" + name;
    ++files;
    {
      // Whatever the reader logs for this file becomes an error of the check; the block ends the
      // capture before the next steps.
      datacheck::LogCapture log;
      ReadHighScoreFiles(path.c_str());
      log.MoveLinesTo(result.errors, shown);
    }
    const auto read = g_pGalaxy->DataLoad().TakeHighScoreRecords();
    records += static_cast<int>(read.size());
    if (read.size() != 1)
      result.errors.push_back(shown + ": " + std::to_string(read.size()) + " records where one is expected");
    // Cuts the four characters of ".xml": "123.xml" gives "123".
    CheckElements(path, shown, name.substr(0, name.size() - 4), result);
  }
  // Without this, a folder with no records would pass, since the loop never runs.
  if (files == 0) result.errors.push_back(std::string(kFolder) + ": no default high-score records");
  result.counts.push_back({"default high scores", records});
  return result;
}

datacheck::DataCheckRegistrar s_registerHighScores("default high scores", &CheckDefaultHighScores);

}  // namespace
