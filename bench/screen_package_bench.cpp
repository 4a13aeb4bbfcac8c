// Loading every screen package: read and converted, then built into a
// screen cold (a fresh pack manager, images measured from their members) and
// from a filled cache (which also holds the images the first build decoded,
// as a list's rows share them), against a plain unzip of the same members with
// minizip in the same process. Three sets: the shipped packages of
// gamedata/Screens, and the bench set tools/screens/make_screens.py makes
// in the shape of the game's whole set (111 screens of 20 to 40 objects and
// 62 list rows of 5 to 12, the shipped styles and art), once with PNG and
// once with DDS image members.
//
// Prints each set's slowest package, totals and ratios; the target is all
// packages cold in at most 200 ms.
#include <minizip/unzip.h>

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
#include "ui/framework/app_hooks.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/screen_definition.h"
#include "platform/safeguards.h"

namespace {

namespace fs = std::filesystem;

struct Package {
  std::string path;
};

std::vector<Package> PackagesIn(const fs::path& folder) {
  std::vector<Package> packages;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().extension() == ".dxpack") packages.push_back({entry.path().string()});
  std::sort(packages.begin(), packages.end(), [](const Package& a, const Package& b) { return a.path < b.path; });
  return packages;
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

void RunSet(const char* label, const fs::path& folder) {
  const std::vector<Package> packages = PackagesIn(folder);
  if (packages.empty()) {
    std::printf("%s: no packages in %s (qv_content and the bench set make them)\n", label, folder.c_str());
    return;
  }
  ScopedHeadlessAppHooks hooks;
  r9::NullDevice* device = nullptr;
  if (FAILED(r9::CreateNullDevice(1024, 768, &device))) return;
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
  std::printf("%s: %zu packages, slowest cold CreateDX %s %.3f ms\n", label, packages.size(),
              fs::path(packages[slowest].path).filename().c_str(), coldEach[slowest]);
  std::printf(
      "%s: read + convert %.2f ms, cold CreateDX %.2f ms, cached CreateDX %.2f ms, "
      "plain unzip of the same members %.2f ms\n",
      label, convert, cold, cached, unzip);
  std::printf("%s: cold CreateDX / unzip %.2f, cached / cold %.2f\n", label, unzip > 0 ? cold / unzip : 0.0,
              cold > 0 ? cached / cold : 0.0);
  std::printf("%s cold: target at most 200 ms in total: %s\n", label, cold <= 200.0 ? "met" : "MISSED");
  root->DeleteChildren();
  delete root;
  hooks.SetDevice(nullptr);
  device->Release();
}

}  // namespace

int main() {
  SetDebugFile("/dev/null");
  RunSet("shipped screen packages", QV_SHIPPED_SCREENS);
  RunSet("bench set, PNG members", QV_BENCH_SCREENS_PNG);
  RunSet("bench set, DDS members", QV_BENCH_SCREENS_DDS);
  return 0;
}
