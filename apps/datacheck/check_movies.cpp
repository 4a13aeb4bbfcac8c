// Data check of the movies: the intro the shell plays and every movie in the
// install folder's "Movies" exist as WebM with their still picture (shown
// where a movie cannot play) in "gfx". The files are checked to be there and
// not empty; decoding them is the movie tests' work (this program links no
// media library). In the pass without a mod, the movies the windows ask for
// by the data's names exist too: each race's news robot in its alignment
// variants, its portrait and its attitude movies, and each technology's
// movie in "Movies/techs" (a mod may leave its own out: the windows then
// stay empty).
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "data/race_config.h"
#include "data/tech.h"
#include "galaxy/galaxy_techs.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

// Movies the code names by short name (the shell's intro; the title
// screen's two and the galaxy setup's size previews; the outcome movies
// of classGalaxy::GetGameOverMovie).
const char* const kNamedMovies[] = {"QV2UM_intro",  "UM_TitleAnim", "TitleAnim",    "galaxy_map_0",
                                    "galaxy_map_1", "galaxy_map_2", "galaxy_map_3", "galaxy_map_4",
                                    "galaxy_map_5", "galaxy_map_6", "galaxy_map_7",
                                    "Victory_Military", "Victory_Research", "Victory_Alliance",
                                    "Victory_Culture", "You_Lose"};

bool MovieFileNonEmpty(const std::string& path) {
  std::uint64_t size = 0;
  return plat::FileExists(path) && plat::FileSize(path, &size) && size > 0;
}

// The file name without folder and extension ("Gfx\\Race\\X" gives "X").
std::string ShortName(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The names of the windows' movies the bundled data asks for: the races'
// robots, portraits and attitudes in Movies, the technologies' in
// Movies/techs.
void AddDataMovies(const datacheck::CheckContext& context, std::set<std::string>& movies,
                   std::set<std::string>& techMovies) {
  for (int i = 0; const RaceConfig* race = GetRaceConfig(i); ++i) {
    const std::string robot = ShortName(race->GetString("RobotMovie", "NewsRobot_Alien"));
    for (const char* suffix : {"", "_Evil", "_Neutral", "_Good"}) movies.insert(robot + suffix);
    for (const char* key :
         {"Portrait", "FriendlyTradeMovie", "DefaultTradeMovie", "UnfriendlyTradeMovie", "RovereZavozuzMovie"}) {
      const std::string name = ShortName(race->GetString(key, ""));
      if (!name.empty()) movies.insert(name);
    }
  }
  if (context.galaxy == nullptr) return;
  for (LONG i = 0; i < context.galaxy->Techs().GetTechCount(); ++i) {
    const classTech* tech = context.galaxy->Techs().GetTech(i, true);
    if (tech != nullptr && !tech->m_Model.empty()) techMovies.insert(tech->m_Model);
  }
}

datacheck::CheckResult CheckMovies(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::string movies = context.installFolder + "/Movies/";
  const std::string gfx = context.installFolder + "/gfx/";
  std::set<std::string> names(std::begin(kNamedMovies), std::end(kNamedMovies));
  for (const std::string& file : plat::ListFolder(movies, "*.webm", plat::ListKind::Files))
    names.insert(file.substr(0, file.size() - 5));
  std::set<std::string> techMovies;
  if (context.modFolder.empty()) AddDataMovies(context, names, techMovies);
  int complete = 0;
  for (const std::string& name : names) {
    bool ok = true;
    if (!MovieFileNonEmpty(movies + name + ".webm")) {
      result.errors.push_back("Movies/" + name + ".webm: missing or empty (tools/movies makes it)");
      ok = false;
    }
    if (!MovieFileNonEmpty(gfx + name + ".png")) {
      result.errors.push_back("gfx/" + name + ".png: the movie's picture is missing or empty");
      ok = false;
    }
    if (ok) ++complete;
  }
  result.counts.push_back({"movies with their pictures", complete});
  int techComplete = 0;
  for (const std::string& name : techMovies) {
    if (MovieFileNonEmpty(movies + "techs/" + name + ".webm"))
      ++techComplete;
    else
      result.errors.push_back("Movies/techs/" + name + ".webm: missing or empty (tools/movies makes it)");
  }
  result.counts.push_back({"technology movies", techComplete});
  return result;
}

datacheck::DataCheckRegistrar s_registerMovies("movies", &CheckMovies);

}  // namespace
