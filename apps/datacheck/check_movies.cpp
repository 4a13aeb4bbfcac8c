// Data check of the movies: the intro the shell plays and every movie in the
// install folder's "Movies" exist as WebM with their still picture (shown
// where a movie cannot play) in "gfx". The files are checked to be there and
// not empty; decoding them is the movie tests' work (this program links no
// media library).
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

// Movies the code names by short name (the shell's intro).
const char* const kNamedMovies[] = {"QV2UM_intro"};

bool MovieFileNonEmpty(const std::string& path) {
  std::uint64_t size = 0;
  return plat::FileExists(path) && plat::FileSize(path, &size) && size > 0;
}

datacheck::CheckResult CheckMovies(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::string movies = context.installFolder + "/Movies/";
  const std::string gfx = context.installFolder + "/gfx/";
  std::set<std::string> names(std::begin(kNamedMovies), std::end(kNamedMovies));
  for (const std::string& file : plat::ListFolder(movies, "*.webm", plat::ListKind::Files))
    names.insert(file.substr(0, file.size() - 5));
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
  return result;
}

datacheck::DataCheckRegistrar s_registerMovies("movies", &CheckMovies);

}  // namespace
