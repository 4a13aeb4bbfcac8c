// INI files (settings, and later scenarios and campaigns): the first byte
// sets the size of the caller's buffer for the list and value reads (and
// whether the input also writes), the rest is the file.
#include "core/ini_file.h"

#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(ini_file) {
  if (size == 0) return;
  const std::size_t outSize = data[0];
  const std::string path = qvfuzz::ScratchFile("fuzz.ini");
  // A plain write: the engine's own writes flush to disk, which would cost
  // most of the time of every input.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));

  // Exactly the size the caller has, on the heap, so a write past it is seen.
  std::vector<char> out(outSize);
  char* buffer = out.empty() ? nullptr : out.data();
  plat::ProfileGetSectionNames(buffer, outSize, path.c_str());
  const std::vector<std::string> sections = plat::ProfileSectionNames(path.c_str());
  const char* first = sections.empty() ? "Settings" : sections.front().c_str();
  plat::ProfileGetSection(first, buffer, outSize, path.c_str());
  const std::vector<std::string> entries = plat::ProfileSection(first, path.c_str());
  std::string key = entries.empty() ? "Key" : entries.front().substr(0, entries.front().find('='));
  plat::ProfileGetString(first, key.c_str(), "default ", buffer, outSize, path.c_str());
  plat::ProfileGetInt(first, key.c_str(), 7, path.c_str());

  IniFile file(path);
  file.LoadAll();
  std::string value;
  file.GetString(value, first, key, "");
  file.GetFloat(first, key, 0.5f);
  // A write parses the file again and rewrites it keeping every other line.
  // It flushes to disk, which costs more than everything else together, so
  // only some inputs (chosen by the size byte) write.
  if (outSize % 8 == 3) file.SetString(first, key, "written");
}

// Files as our own writes leave them, with a buffer just large enough for
// the section names and a small one.
QV_FUZZ_SEEDS(ini_file, seeds) {
  const std::string path = qvfuzz::ScratchFile("seed.ini");
  plat::ReplaceFile(path, "", 0);
  plat::ProfileWriteString("Video", "Width", "1024", path.c_str());
  plat::ProfileWriteString("Video", "Height", " 768 ", path.c_str());
  plat::ProfileWriteString("Sound", "Music", "\"on\"", path.c_str());
  plat::ProfileWriteString("Player", "Name", "Rasha Vell", path.c_str());
  std::string text;
  plat::ReadWholeFile(path, text);
  text = "; settings\r\n" + text + "[Empty]\r\nnot a key\r\n";
  for (unsigned char outSize : {24, 5, 11}) seeds.push_back(qvfuzz::PrefixedInput(outSize, text));
}
