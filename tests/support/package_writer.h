// Screen packages for tests and benchmarks: a zip holding "package.ini" and
// the images it names, made the same way every run (members sorted by
// name, fixed times, fixed compression), so a test or a seed made from one
// has the same bytes on every machine.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

namespace qvtest {

// An image member: a PNG of one colour.
struct PackageImage {
  std::string name;
  UINT width = 1;
  UINT height = 1;
  DWORD argb = 0xFF808080u;
};

// Writes the package at path; false when it could not be written.
bool MakePackage(const std::string& path, const std::string& definition,
                 const std::vector<PackageImage>& images);
// The bytes a PNG member of the image holds.
std::vector<BYTE> PackageImageBytes(const PackageImage& image);

// One OBJECT block of a definition: its OBJID, its PARENTID unless parent is
// empty, then the body's key lines.
std::string DefinitionObject(const std::string& id, const std::string& parent, const std::string& body);

}  // namespace qvtest
