// Data check of the fleet formations: the four names the formation types
// load must be registered, and every registered ".fleet" file must read.
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "core/file_registry.h"
#include "data/fleet_formation_file.h"
#include "galaxy/galaxy_data_load.h"
#include "platform/safeguards.h"

namespace {

// Names are given without the extension, as the registry lookup below takes them.
const char* const kBuiltInNames[] = {"std_vee_3", "std_ech_3", "std_pyr_3", "default_ranks_2"};

// Needs a loaded galaxy in the context, as its pointer is used without a test.
datacheck::CheckResult CheckFleetFormations(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  FileRegistry& files = context.galaxy->DataLoad().FleetFormationFiles();
  for (const char* name : kBuiltInNames) {
    // Filled by the lookup but not used: a name counts as present under whatever file type it is
    // registered.
    DWORD type = 0;
    if (files.FindFileAnyType(name, type) == nullptr)
      result.errors.push_back(std::string("Data/FleetFormations/") + name + ".fleet: missing");
  }
  int count = 0;
  // Covers everything in the registry, so files added beyond the four built-in names are read too.
  const FileRegistry::Range range = files.GetRange(kFileTypeAny);
  for (auto it = range.first; it != range.second; ++it) {
    ++count;
    // The slots are thrown away after each file; only the success of the read matters here.
    std::vector<FleetFormationSlotRecord> slots;
    if (!ReadFleetFormationFile(it->second.second, slots))
      result.errors.push_back(it->second.second + ": not a formation file (header, slot count 1 to 256, slots)");
  }
  result.counts.push_back({"fleet formation files", count});
  return result;
}

datacheck::DataCheckRegistrar s_registerFormations("fleet formations", &CheckFleetFormations,
                                         datacheck::Scope::BaseAndMods);

}  // namespace
