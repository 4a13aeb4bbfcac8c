// Font files the game registers: the family name is read from the offset
// table and the naming table, whose offsets and counts come from the file.
#include <string>

#include "fuzz/fuzz_target.h"
#include "platform/files.h"
#include "ui/framework/font_manager.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(truetype_name) {
  std::string name;
  ReadTrueTypeFamilyName(data, size, name);
}

// The shipped screen fonts, as the build copies them.
QV_FUZZ_SEEDS(truetype_name, seeds) {
  for (const char* file : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}) {
    qvfuzz::Bytes bytes;
    if (plat::ReadWholeFile(file, bytes)) seeds.push_back(bytes);
  }
}
