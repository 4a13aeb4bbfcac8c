// One data file of a data set, read by the whole data loader: byte 0 picks
// the file (its kind), whether it is also the language's overlay of that
// file and whether the online-ranked data set is loaded (checksums on); the
// rest is the file. Everything else of the scratch install is empty, so the
// loader logs the missing files and goes on, as it must.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/data_folders.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_scope.h"
#include "platform/registry.h"
#include "platform/safeguards.h"

namespace {

const char* const kFiles[] = {"TechTree.xml",
                              "QV2Types.xml",
                              "QV2Ships.xml",
                              "CustomPlanets.xml",
                              "RaceConfig.xml",
                              "PlanetImprovements.xml",
                              "PlanetDescriptions.xml",
                              "Anomalies.xml",
                              "Events.xml",
                              "RZIssues.xml",
                              "ResourceTypes.xml",
                              "InvTactics.xml",
                              "PoliticalParties.xml",
                              "StarTypes.xml",
                              "StarbaseModules.xml",
                              "AsteroidFieldMiningBaseModules.xml",
                              "English/stars.txt",
                              "English/AbilityBonuses.xml",
                              "English/ShipStyles/Styles.xml",
                              "TerrainColorSchemes.xml"};
constexpr std::size_t kFileCount = sizeof(kFiles) / sizeof(kFiles[0]);

void Write(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

QV_FUZZ_TARGET(data_set_file) {
  if (size == 0) return;
  const std::string install = qvfuzz::ScratchFile("install");
  static bool s_prepared = false;
  if (!s_prepared) {
    // A language of its own in both data sets, so the overlay is read.
    std::filesystem::create_directories(install + "/Data/Deutsch");
    std::filesystem::create_directories(install + "/OmnirankData/Deutsch");
    plat::RegistryWriteString(plat::RegistryRoot::LocalMachine, kProgramRegistryKey, "Language", "Deutsch");
    s_prepared = true;
  }
  const std::size_t file = data[0] % kFileCount;
  const bool overlay = ((data[0] / kFileCount) & 1) != 0;
  const bool online = ((data[0] / kFileCount) & 2) != 0;
  const std::string set = install + (online ? "/OmnirankData/" : "/Data/");
  std::filesystem::remove_all(install + "/Data");
  std::filesystem::remove_all(install + "/OmnirankData");
  std::filesystem::create_directories(install + "/Data/Deutsch");
  std::filesystem::create_directories(install + "/OmnirankData/Deutsch");
  Write(set + kFiles[file], data + 1, size - 1);
  if (overlay)
    Write(set + "Deutsch/" + std::filesystem::path(kFiles[file]).filename().string(), data + 1, size - 1);

  const char* previous = std::getenv("QV2_INSTALL_DIR");
  const std::string restore = previous != nullptr ? previous : "";
  setenv("QV2_INSTALL_DIR", install.c_str(), 1);
  {
    GalaxyScope scope;
    scope.Galaxy().DataLoad().LoadMods(online);
  }
  setenv("QV2_INSTALL_DIR", restore.c_str(), 1);
}

QV_FUZZ_SEEDS(data_set_file, seeds) {
  for (std::size_t i = 0; i < kFileCount; ++i) {
    std::ifstream in(std::string(qvfuzz::SourceRoot()) + "/gamedata/Data/" + kFiles[i], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    seeds.push_back(qvfuzz::PrefixedInput(static_cast<unsigned char>(i), text));
  }
}
