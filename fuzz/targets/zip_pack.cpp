// Resource packs (zip archives of screens and textures): the input is the
// archive. The members our seeds hold are asked for by name, twice, so the
// cached path runs too.
#include <minizip/zip.h>

#include <fstream>
#include <string>

#include "core/resource_pack.h"
#include "fuzz/fuzz_target.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

const char* const kMembers[] = {"package.ini", "Screens/Main.xml", "hull.png", "empty.txt"};

}  // namespace

QV_FUZZ_TARGET(zip_pack) {
  const std::string path = qvfuzz::ScratchFile("fuzz.dxpack");
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  ICorePackManager* manager = nullptr;
  if (!CreatePackManager(&manager)) return;  // holding its only reference
  if (ICorePack* pack = manager->GetPack(path.c_str(), true)) {
    for (int round = 0; round < 2; ++round)
      for (const char* member : kMembers) {
        pack->LoadFile(member);
        pack->GetFileSize(member);
      }
    pack->Release();
  }
  manager->Release();
}

// Archives as minizip's writer (and so the packaging tools) make them:
// stored and deflated members.
QV_FUZZ_SEEDS(zip_pack, seeds) {
  const std::string path = qvfuzz::ScratchFile("seed.dxpack");
  zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (zf == nullptr) return;
  const std::string texts[] = {"[Screen]\nName=Main\n", "<Screen><Button Name='Quit'/></Screen>",
                               std::string(300, '\x7f'), ""};
  for (int i = 0; i < 4; ++i) {
    zip_fileinfo info{};
    const bool deflate = i % 2 == 1;
    zipOpenNewFileInZip(zf, kMembers[i], &info, nullptr, 0, nullptr, 0, nullptr, deflate ? Z_DEFLATED : 0,
                        deflate ? Z_DEFAULT_COMPRESSION : 0);
    if (!texts[i].empty()) zipWriteInFileInZip(zf, texts[i].data(), static_cast<unsigned>(texts[i].size()));
    zipCloseFileInZip(zf);
  }
  zipClose(zf, nullptr);
  std::string bytes;
  if (plat::ReadWholeFile(path, bytes)) seeds.emplace_back(bytes.begin(), bytes.end());
}
