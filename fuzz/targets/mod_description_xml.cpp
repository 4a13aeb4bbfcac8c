// A mod folder's "ModDescription.xml": the input is the file.
#include <fstream>
#include <string>

#include "data/mod_description.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

// Puts the input on disk first, because ReadModDescription takes a folder rather than bytes.
QV_FUZZ_TARGET(mod_description_xml) {
  const std::string folder = qvfuzz::ScratchFile("");
  // The temporary stream closes when this statement ends, so the file is complete before it is
  // read.
  std::ofstream(folder + "ModDescription.xml", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::string description, name;
  ReadModDescription(description, folder.c_str(), &name);
}

QV_FUZZ_SEED_FILES(mod_description_xml, "gamedata/Mods/*/ModDescription.xml");
