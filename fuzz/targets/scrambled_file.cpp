// Scrambled data files and the XML attribute reader: the input is the file,
// scrambled or plain. Its plain bytes are parsed and flattened into a
// property bucket, as the data readers do.
#include "core/scrambled_file.h"

#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <string>

#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(scrambled_file) {
  const std::string path = qvfuzz::ScratchFile("fuzz.xml");
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  IsScrambledDataFile(path);
  std::string plain;
  if (!ReadDataFileBytes(path, plain)) return;
  pugi::xml_document doc;
  if (!doc.load_buffer(plain.data(), plain.size())) return;
  pugi::xml_node root = doc.document_element();
  XmlBucketReader reader;
  root.traverse(reader);
  reader.GetBucket().GetString("Name", "");
}

// The bundled data, plain and scrambled the way the packaging tools do it.
QV_FUZZ_SEED_FILES(scrambled_file, "gamedata/Data/StarTypes.xml", "gamedata/Mods/*/ModDescription.xml");
QV_FUZZ_SEEDS(scrambled_file, seeds) {
  std::ifstream in(std::string(qvfuzz::SourceRoot()) + "/gamedata/Data/Events.xml", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.empty()) return;
  qvfuzz::Bytes seed(kScrambleHeader, kScrambleHeader + 3);
  for (char c : text) seed.push_back(static_cast<unsigned char>(~static_cast<unsigned char>(c)));
  seeds.push_back(seed);
}
