/*
 * Reads a whole file into memory and has pugixml parse it, logging a failure of either step and
 * reporting it as false.
 */
#include "data/xml_file.h"

#include <pugixml.hpp>
#include <vector>

#include "core/debug_log.h"
#include "platform/files.h"
#include "platform/safeguards.h"

bool ParseDataFile(const char* path, pugi::xml_document& doc) {
  // load_buffer makes its own copy, so doc does not depend on these bytes after the return.
  std::vector<unsigned char> bytes;
  if (!path || !plat::ReadWholeFile(path, bytes)) {
    DebugError("Could not read data file %s", path ? path : "");
    return false;
  }
  // The data's texts are code page 1252 and stay so: no conversion.
  const pugi::xml_parse_result result =
      doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) {
    DebugError("Could not parse data file %s: %s at offset %ld", path, result.description(),
               static_cast<long>(result.offset));
    return false;
  }
  return true;
}
