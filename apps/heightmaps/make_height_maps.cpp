// make_height_maps FOLDER: writes the bundled RAW height maps into FOLDER.
//
// Each map is a field of the game's midpoint-displacement generator with a
// fixed seed, so running the tool again writes the same bytes. A map's size
// is in its name ("_w" width, second "_h" height; a "Class" map has a single
// "_h" and is therefore 192 rows high). Fields are generated on the next
// power-of-two size and cut to the map's size. Cells are written as bytes,
// the grid's last row first, which is how the game reads them back.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "objects/height_field.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

struct MapSpec {
  const char* name;
  LONG width;
  LONG height;
  DWORD seed;
  float roughness;
};

// Planet classes and habitability kinds by name; the roughness follows the
// class as a random surface's does (class x 0.01 + 0.55), a little rougher
// for the harsh kinds.
const MapSpec kMaps[] = {
    {"p4_h1_w256_h128.raw", 256, 128, 40401, 0.59f},   {"p9_h1_w256_h128.raw", 256, 128, 90901, 0.64f},
    {"p9_h1_w256_h128_b.raw", 256, 128, 90902, 0.64f}, {"p11_h2_w256_h128.raw", 256, 128, 111102, 0.76f},
    {"p14_h3_w256_h128.raw", 256, 128, 141403, 0.69f}, {"p6_h4_w256_h128.raw", 256, 128, 60604, 0.71f},
    {"Class2_w256_h192.raw", 256, 192, 2002, 0.57f},   {"Class20_w256_h192.raw", 256, 192, 20020, 0.75f},
};

LONG NextPowerOfTwo(LONG value) {
  LONG power = 1;
  while (power < value) power *= 2;
  return power;
}

bool WriteMap(const std::string& folder, const MapSpec& spec) {
  CMidpointDisplacementHF field;
  const LONG size = NextPowerOfTwo(std::max(spec.width, spec.height));
  if (!field.Generate(MidpointParams{size, size, spec.roughness, spec.seed}, true, true)) return false;
  std::vector<unsigned char> bytes;
  bytes.reserve(static_cast<size_t>(spec.width) * static_cast<size_t>(spec.height));
  for (LONG row = spec.height - 1; row >= 0; --row) {
    for (LONG column = 0; column < spec.width; ++column) {
      const float value = field.GetValue(static_cast<DWORD>(column), static_cast<DWORD>(row));
      bytes.push_back(static_cast<unsigned char>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)));
    }
  }
  return plat::ReplaceFile(folder + "/" + spec.name, bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_height_maps FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  if (!plat::CreateFolder(folder)) {
    std::fprintf(stderr, "make_height_maps: cannot make %s\n", folder.c_str());
    return 1;
  }
  for (const MapSpec& spec : kMaps) {
    if (!WriteMap(folder, spec)) {
      std::fprintf(stderr, "make_height_maps: cannot write %s\n", spec.name);
      return 1;
    }
    std::printf("%s/%s\n", folder.c_str(), spec.name);
  }
  return 0;
}
