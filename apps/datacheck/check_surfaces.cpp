// Data checks of what planet surfaces are generated from: the planet
// descriptions, as the loader read them, must serve every planet
// class 1..36 with at least one description and with each description a
// habitability kind asks for by name; and every RAW height map must hold
// exactly as many bytes as the size its name gives. Every terrain colour
// scheme file must read, and every scheme a description names must exist.
#include <cstdint>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "data/game_definitions.h"
#include "data/terrain_color_schemes.h"
#include "galaxy/galaxy_data_load.h"
#include "objects/height_map_index.h"
#include "objects/planet_description.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

// The descriptions generation asks for by name, for habitability kinds 2..6.
const char* const kNamedDescriptions[] = {"HeavyGravity", "Aquatic", "Toxic", "Barren", "Radioactive"};

// Gathers every gap in one run instead of stopping at the first. Descriptions are looked up per
// class, not per file, so each error is put under the main description file even when several
// files were read.
datacheck::CheckResult CheckPlanetDescriptions(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::string file = datacheck::MainFileOf(context, "PlanetDescriptions").shown;
  for (LONG planetClass = 1; planetClass <= MAX_DESCRIBED_PLANET_CLASS; ++planetClass) {
    // A fresh set for each class, so a name found under one class can't satisfy another, and a
    // name listed twice counts once.
    std::set<std::string> names;
    for (const PlanetDescription& description : GetPlanetDescriptionsForClass(planetClass))
      names.insert(description.name);
    const std::string which = file + ": planet class " + std::to_string(planetClass);
    if (names.empty()) {
      result.errors.push_back(which + " has no description");
      // Without this skip an empty class would give six errors, this one and one for each of the
      // five named descriptions.
      continue;
    }
    // The match is exact, including case.
    for (const char* named : kNamedDescriptions)
      if (names.count(named) == 0) result.errors.push_back(which + " has no \"" + named + "\" description");
  }
  result.counts.push_back({"planet description files",
                           static_cast<int>(datacheck::FilesOfKind(context, "PlanetDescriptions").size())});
  result.counts.push_back({"planet descriptions", static_cast<int>(GetPlanetDescriptionCount())});
  return result;
}

// Compares the folder with the names twice: first each file's size against its own name, then the
// number of files against the number of names the index holds. Only the first can fail the check;
// the second gives a note.
datacheck::CheckResult CheckHeightMaps(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::string folder = "Data/HeightMaps";
  const std::string path = context.installFolder + "/" + folder;
  int maps = 0;
  for (const std::string& name : plat::ListFolder(path, "*.raw")) {
    ++maps;
    // The defaults go in before the call, so a dimension that ReadHeightMapSizeTags leaves
    // unwritten keeps its default.
    LONG width = HEIGHT_MAP_DEFAULT_WIDTH;
    LONG height = HEIGHT_MAP_DEFAULT_HEIGHT;
    ReadHeightMapSizeTags(name, &width, &height);
    // Starts at 0 so that a size that is never written fails the comparison below, since a
    // positive width and height never multiply to 0.
    std::uint64_t bytes = 0;
    plat::FileSize(path + "/" + name, &bytes);
    // One byte per cell. Widening before multiplying matters: 65536 x 65536 is 4294967296, which
    // doesn't fit a 32-bit LONG.
    const std::int64_t cells = static_cast<std::int64_t>(width) * height;
    // The sign tests can't be dropped: -4 x -4 would match a 16-byte file, and 0 x 512 an empty
    // one.
    if (width <= 0 || height <= 0 || static_cast<std::uint64_t>(cells) != bytes)
      result.errors.push_back(folder + "/" + name + ": " + std::to_string(bytes) +
                              " bytes, but the name gives " + std::to_string(width) + " x " +
                              std::to_string(height));
  }
  // A set, because a name listed under several class and kind pairs must count once against the
  // files.
  std::set<std::string> indexed;
  for (LONG planetClass = 0; planetClass < HEIGHT_MAP_CLASSES; ++planetClass)
    for (LONG kind = 0; kind < HEIGHT_MAP_KINDS; ++kind)
      for (const std::string& name : GetHeightMapNames(planetClass, kind)) indexed.insert(name);
  if (static_cast<int>(indexed.size()) != maps)
    result.notes.push_back(folder + ": " + std::to_string(maps - static_cast<int>(indexed.size())) +
                           " height maps match no class pattern (only a custom planet can name them)");
  result.counts.push_back({"height maps", maps});
  result.counts.push_back({"indexed height maps", static_cast<int>(indexed.size())});
  return result;
}

// Parses each scheme file on its own, so an error names the file at fault, then looks up the
// descriptions' schemes among those already loaded.
datacheck::CheckResult CheckColorSchemes(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::vector<std::string>& files = context.galaxy->DataLoad().TerrainColorSchemeFiles();
  if (files.empty()) result.errors.push_back("Data/TerrainColorSchemes.xml: missing");
  for (const std::string& path : files) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    // A file that can't be opened also lands here, as pugixml reports it through the same result.
    // In the next test a missing root gives a null node whose child is null too, so both cases
    // share one message.
    if (!parsed)
      result.errors.push_back(path + ": " + parsed.description());
    else if (!doc.child("TerrainColorSchemes").child("TerrainColorScheme"))
      result.errors.push_back(path + ": no \"TerrainColorScheme\" in \"TerrainColorSchemes\"");
  }
  const std::string file = datacheck::MainFileOf(context, "PlanetDescriptions").shown;
  std::set<std::string> reported;
  // Starts at class 0, unlike the description check, so descriptions held there have their schemes
  // looked up too.
  for (LONG planetClass = 0; planetClass <= MAX_DESCRIBED_PLANET_CLASS; ++planetClass)
    for (const PlanetDescription& description : GetPlanetDescriptionsForClass(planetClass)) {
      const std::string& scheme = description.colorScheme;
      // The order matters: the name is inserted only after the lookup fails. A description listed
      // under classes 3 and 4 is then reported once, while two descriptions naming the same
      // missing scheme are each reported.
      if (FindTerrainColorScheme(scheme) != nullptr || !reported.insert(description.name).second) continue;
      result.errors.push_back(file + ": description \"" + description.name + "\" names the colour scheme \"" +
                              scheme + "\", which no scheme file holds");
    }
  result.counts.push_back({"terrain colour scheme files", static_cast<int>(files.size())});
  result.counts.push_back(
      {"terrain colour schemes", static_cast<int>(context.galaxy->Definitions().m_TerrainColorSchemes.size())});
  return result;
}

// These objects are built during static initialisation, and the checks are handed over as function
// pointers, so nothing here calls them directly.
datacheck::DataCheckRegistrar s_descriptions("planet descriptions", &CheckPlanetDescriptions);
datacheck::DataCheckRegistrar s_colorSchemes("terrain colour schemes", &CheckColorSchemes,
                                             datacheck::Scope::BaseAndMods);
datacheck::DataCheckRegistrar s_heightMaps("height maps", &CheckHeightMaps);

}  // namespace
