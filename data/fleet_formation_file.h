// The ".fleet" formation file: slot positions of a fleet formation.
//
//   [VASTRIM2FLEETFORMATION]          header token, case ignored
//   <count>                           1..256 slot lines follow
//   <n> <x> <y> <z> <a> <b>           per slot: n ignored, the position,
//                                     a and b kept as max(v, 0) - 1
// Whitespace, line breaks included, separates the fields. Only the first 32
// characters of the header are read (a longer one does not match), a count
// outside 1..256 is refused, and a slot line that converts nothing ends the
// read with a failure. Used by the formation node (graphics/) and the data
// check. Any thread.
#pragma once

#include <string>
#include <vector>

struct FleetFormationSlotRecord {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  int a = -1;
  int b = -1;
};

constexpr int kMaxFleetFormationSlots = 256;

// Reads the file's slots; false (slots untouched) for a file that cannot be
// opened or is refused as above.
bool ReadFleetFormationFile(const std::string& path, std::vector<FleetFormationSlotRecord>& slots);
