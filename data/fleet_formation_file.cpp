// Reading ".fleet" formation files.
#include "data/fleet_formation_file.h"

#include <algorithm>
#include <cstdio>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kHeader = "[VASTRIM2FLEETFORMATION]";
constexpr int kMaxHeaderChars = 32;

}  // namespace

bool ReadFleetFormationFile(const std::string& path, std::vector<FleetFormationSlotRecord>& slots) {
  // The path is a game path (a registry entry): its names reach the disk through the file layer.
  FILE* file = std::fopen(plat::ResolvePath(path).c_str(), "r");
  if (file == nullptr) return false;
  // The header is one token; only its first characters are read, so a
  // header of any length costs a fixed buffer and simply does not match.
  char header[kMaxHeaderChars + 1] = {};
  int count = 0;
  static_assert(kMaxHeaderChars == 32, "the scan width below");
  if (std::fscanf(file, "%32s", header) != 1 || plat::CompareNoCase(header, kHeader) != 0 ||
      std::fscanf(file, "%d", &count) != 1 || count < 1 || count > kMaxFleetFormationSlots) {
    std::fclose(file);
    return false;
  }
  std::vector<FleetFormationSlotRecord> read(static_cast<size_t>(count));
  for (FleetFormationSlotRecord& slot : read) {
    int number = 0;
    int a = 0;
    int b = 0;
    const int fields =
        std::feof(file) ? 0 : std::fscanf(file, "%d %f %f %f %d %d", &number, &slot.x, &slot.y, &slot.z, &a, &b);
    if (fields <= 0) {
      std::fclose(file);
      return false;
    }
    slot.a = std::max(a, 0) - 1;
    slot.b = std::max(b, 0) - 1;
  }
  std::fclose(file);
  slots = std::move(read);
  return true;
}
