// Loading every screen package: read and converted, then built into a
// screen cold (a fresh pack manager, images measured from their members) and
// from a filled cache, against a plain unzip of the same members with minizip in the
// same process. Until the game's own packages are generated, the set is
// made here, shaped like the real one: 111 screens of 20 to 40 objects and
// 62 list rows of 5 to 12, each object with its images.
//
// Prints the slowest package, the totals and the ratio; the target is all
// packages cold in at most 200 ms.
#include <minizip/unzip.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "best_of_runs.h"
#include "core/debug_log.h"
#include "core/resource_pack.h"
#include "render9/null_device.h"
#include "tests/support/package_writer.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/screen_definition.h"
#include "platform/safeguards.h"

namespace {

namespace fs = std::filesystem;

struct Package {
  std::string path;
  std::vector<std::string> members;
};

// A fixed linear congruential sequence: the same set every run.
struct Sequence {
  unsigned state = 12345;
  int Next(int low, int high) {
    state = state * 1103515245u + 12345u;
    return low + static_cast<int>((state >> 16) % static_cast<unsigned>(high - low + 1));
  }
};

Package MakeScreen(const fs::path& folder, const std::string& name, int objects, Sequence& random) {
  Package package;
  package.path = (folder / (name + ".dxpack")).string();
  std::vector<qvtest::PackageImage> images;
  std::string text = "OBJECT\nOBJID " + name +
                     "\nEXPANDEDW 1024\nEXPANDEDH 768\nEVENT Mouse away\nIMAGEFILE back.png\n"
                     "!EVENT\n!OBJECT\n";
  images.push_back({"back.png", 256, 192, 0xFF203040u});
  static const char* const kTags[] = {"Button",   "StaticString", "Frame",
                                      "Checkbox", "PictureFrame", "Slider"};
  for (int i = 1; i < objects; ++i) {
    const std::string id = name + "_" + std::to_string(i);
    const char* tag = kTags[random.Next(0, 5)];
    const int width = random.Next(16, 200), height = random.Next(12, 60);
    const std::string image = "art/" + id + ".png";
    text += "OBJECT\nOBJID " + id + "\nPARENTID " +
            (i > 4 ? name + "_" + std::to_string(random.Next(1, 4)) : name) + "\nTAG " + tag + "\nX " +
            std::to_string(random.Next(0, 800)) + "\nY " + std::to_string(random.Next(0, 600)) + "\n";
    // Half the objects take their size from their image.
    if (i % 2 == 0)
      text += "EXPANDEDW " + std::to_string(width) + "\nEXPANDEDH " + std::to_string(height) + "\n";
    if (i % 5 == 0)
      text += "Object.Width Object.Parent.Object.Width-20\nObject.Left (System.ScreenWidth-Object.Width)/2\n";
    text += "EVENT Mouse away\nIMAGEFILE " + image + "\nTILESTARTX 4\nTILEENDX 8\n!EVENT\n";
    images.push_back(
        {image, static_cast<UINT>(width), static_cast<UINT>(height), 0xFF000000u | random.Next(0, 0xFFFFFF)});
    if (std::string(tag) == "Button") {
      text += "EVENT Mouse over\nIMAGEFILE " + image + ".hot.png\n!EVENT\nEVENT Mouse down\nIMAGEFILE " +
              image + ".down.png\nALPHAVALUE1 80\n!EVENT\n";
      images.push_back(
          {image + ".hot.png", static_cast<UINT>(width), static_cast<UINT>(height), 0xFFFFFFFFu});
      images.push_back(
          {image + ".down.png", static_cast<UINT>(width), static_cast<UINT>(height), 0xFF808080u});
    }
    text += "!OBJECT\n";
  }
  qvtest::MakePackage(package.path, text, images);
  package.members.push_back("package.ini");
  for (const qvtest::PackageImage& image : images) package.members.push_back(image.name);
  return package;
}

// Every member read whole with minizip, in directory order.
void PlainUnzip(const Package& package) {
  unzFile zip = unzOpen64(package.path.c_str());
  if (zip == nullptr) return;
  std::vector<unsigned char> bytes;
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(zip) != UNZ_OK)
      continue;
    bytes.resize(info.uncompressed_size);
    unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
    unzCloseCurrentFile(zip);
  }
  unzClose(zip);
}

}  // namespace

int main() {
  SetDebugFile("/dev/null");
  const fs::path folder = fs::temp_directory_path() / ("qv-screen-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  Sequence random;
  std::vector<Package> packages;
  for (int i = 0; i < 111; ++i)
    packages.push_back(MakeScreen(folder, "Screen" + std::to_string(i), random.Next(20, 40), random));
  for (int i = 0; i < 62; ++i)
    packages.push_back(MakeScreen(folder, "Row" + std::to_string(i), random.Next(5, 12), random));

  ScopedHeadlessAppHooks hooks;
  r9::NullDevice* device = nullptr;
  if (FAILED(r9::CreateNullDevice(1024, 768, &device))) return 1;
  hooks.SetDevice(device);
  auto* root = new MWin(nullptr);
  root->SetSize(1024, 768);

  // One screen built from its package; cache null: the package is read,
  // converted and closed again, as a screen without a cache does.
  auto build = [&](const Package& package, std::vector<EFDXObjectDef>* cache) {
    auto* screen = new classEditFieldWin(root);
    screen->CreateFromDefinition(package.path.c_str(), cache, false);
    screen->DeleteChildren();
    delete screen;
  };
  // The best of five runs, each with a fresh pack manager; per package too.
  auto coldRun = [&](std::vector<double>& each, const std::function<void(const Package&)>& work) {
    each.assign(packages.size(), 1e300);
    return qvbench::BestMs(5, [&] {
      ICorePackManager* packs = nullptr;
      if (!CreatePackManager(&packs)) return;
      hooks.SetResourcePacks(packs);
      for (std::size_t i = 0; i < packages.size(); ++i)
        each[i] = std::min(each[i], qvbench::BestMs(1, [&] { work(packages[i]); }));
      hooks.SetResourcePacks(nullptr);
      packs->Release();
    });
  };
  std::vector<double> convertEach, coldEach, cachedEach;
  const double convert = coldRun(convertEach, [&](const Package& package) {
    EFDXScreen screen;
    std::vector<EFDXObjectDef> definitions;
    if (screen.Load(package.path.c_str()) == S_OK) screen.Convert(definitions);
  });
  const double cold = coldRun(coldEach, [&](const Package& package) { build(package, nullptr); });
  std::vector<std::vector<EFDXObjectDef>> caches(packages.size());
  ICorePackManager* packs = nullptr;
  CreatePackManager(&packs);
  hooks.SetResourcePacks(packs);
  for (std::size_t i = 0; i < packages.size(); ++i) build(packages[i], &caches[i]);
  const double cached = qvbench::BestMs(5, [&] {
    for (std::size_t i = 0; i < packages.size(); ++i) build(packages[i], &caches[i]);
  });
  hooks.SetResourcePacks(nullptr);
  packs->Release();
  const double unzip = qvbench::BestMs(5, [&] {
    for (const Package& package : packages) PlainUnzip(package);
  });

  const std::size_t slowest =
      static_cast<std::size_t>(std::max_element(coldEach.begin(), coldEach.end()) - coldEach.begin());
  std::printf("screen packages: %zu packages, slowest cold CreateDX %s %.3f ms\n", packages.size(),
              fs::path(packages[slowest].path).filename().c_str(), coldEach[slowest]);
  std::printf(
      "screen packages: read + convert %.2f ms, cold CreateDX %.2f ms, cached CreateDX %.2f ms, "
      "plain unzip of the same members %.2f ms\n",
      convert, cold, cached, unzip);
  std::printf("screen packages: cold CreateDX / unzip %.2f, cached / cold %.2f\n",
              unzip > 0 ? cold / unzip : 0.0, cold > 0 ? cached / cold : 0.0);
  std::printf("screen packages cold: target at most 200 ms in total: %s\n", cold <= 200.0 ? "met" : "MISSED");
  root->DeleteChildren();
  delete root;
  hooks.SetDevice(nullptr);
  device->Release();
  fs::remove_all(folder);
  return 0;
}
