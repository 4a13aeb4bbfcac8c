// String tables (".str" and ".tips" files): the input is one file's bytes.
#include "core/string_table.h"

#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(string_table) {
  // LoadFiles hands the parser the file followed by a zeroed tail.
  std::vector<char> text(data, data + size);
  text.resize(size + 10, '\0');
  StringTable table;
  table.Parse(text.data(), static_cast<unsigned>(text.size()), "fuzz");
  table.GetString("Menu", "Quit", 1, 0);
}

QV_FUZZ_SEED_FILES(string_table, "gamedata/Data/English/*.str", "gamedata/Mods/*/Data/*.str",
                   "tests/fixtures/strings/*.str");
