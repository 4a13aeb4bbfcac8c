// online_checksum: loads the install folder's online-ranked data set through
// the game's own loader and writes the combined checksum it gives as a C++
// header, so the programs carry the checksum of the set they ship with: one
// for each program, as each loads the set its own way.
//
//   online_checksum OUTPUT_HEADER
//
// The install and user folders come from QV2_INSTALL_DIR, QV2_USER_DIR and
// QV2_CONFIG_DIR, as for every program. Exit code 0 when the header was
// written; 1, with a message, when the set has no file to check or the
// header cannot be written.
#include <cstdio>
#include <string>

#include "core/data_checksum.h"
#include "core/edition.h"
#include "galaxy/galaxy.h"
#include "galaxy/galaxy_data_load.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

// The checksum text as a C string literal: Base64 and a line feed.
std::string Literal(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '"' || c == '\\')
      out += std::string("\\") + c;
    else
      out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: online_checksum OUTPUT_HEADER\n");
    return 2;
  }
  // Each program loads the set its own way (the base game reads fewer
  // kinds), so each carries the checksum its own load gives.
  std::string combined[2];
  const Edition editions[2] = {Edition::Expansion, Edition::Base};
  for (int i = 0; i < 2; ++i) {
    ScopedEdition edition(editions[i]);
    GalaxyState galaxy;
    galaxy.DataLoad().LoadMods(true);
    const std::string& files = galaxy.DataLoad().GetDataChecksumText();
    if (files.empty()) {
      // Nothing read: a checksum of nothing would pass an empty set.
      std::fprintf(stderr, "online_checksum: the online-ranked data set has no file to check\n");
      return 1;
    }
    ComputeDataChecksum(combined[i], files.data(), files.size());
  }
  const std::string header =
      "// Written by apps/online_checksum at build time from the bundled\n"
      "// online-ranked data set; do not edit.\n"
      "#pragma once\n"
      "#define QV_ONLINE_DATA_CHECKSUM " +
      Literal(combined[0]) +
      "\n"
      "#define QV_BASE_ONLINE_DATA_CHECKSUM " +
      Literal(combined[1]) + "\n";
  // Written only when it changed, so the programs relink only then.
  std::string old;
  if (plat::ReadWholeFile(argv[1], old) && old == header) return 0;
  if (!plat::ReplaceFile(argv[1], header.data(), header.size())) {
    std::fprintf(stderr, "online_checksum: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
