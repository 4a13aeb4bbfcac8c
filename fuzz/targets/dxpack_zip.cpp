// Screen packages as the game reads them: the input is a .dxpack zip. Its
// definition is loaded and converted, and a screen window builds its
// controls from it on the recording device, its images read from the
// package's members; then every field is filled.
#include <fstream>
#include <string>
#include <vector>

#include "core/resource_pack.h"
#include "fuzz/fuzz_target.h"
#include "platform/files.h"
#include "render9/null_device.h"
#include "tests/support/package_writer.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/screen_definition.h"
#include "platform/safeguards.h"

// Writes the input to a scratch file, because both the screen loader and the window take a path.
// The pack manager and the null device are created next and published through the app hooks, which
// the window relies on while it builds. Teardown runs in reverse: children, window, hooks, then
// the two references.
QV_FUZZ_TARGET(dxpack_zip) {
  const std::string path = qvfuzz::ScratchFile("Fuzz.dxpack");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // anything opens the path.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  ICorePackManager* packs = nullptr;
  if (!CreatePackManager(&packs)) return;
  r9::NullDevice* device = nullptr;
  if (FAILED(r9::CreateNullDevice(1024, 768, &device))) {
    packs->Release();
    return;
  }
  {
    // The inner block ends the hooks' lifetime before the device and the pack manager are released
    // below.
    ScopedHeadlessAppHooks hooks;
    hooks.SetResourcePacks(packs);
    hooks.SetDevice(device);
    EFDXScreen screen;
    std::vector<EFDXObjectDef> definitions;
    // Only S_OK leads to conversion. The window below is built whatever the result, so a refused
    // package exercises that path too.
    if (screen.Load(path.c_str()) == S_OK) screen.Convert(definitions);
    auto* window = new classEditFieldWin(nullptr);
    std::vector<EFDXObjectDef> cache;
    // Zero means success here; fields are bound and filled only then, while the cleanup below runs
    // either way.
    if (window->CreateFromDefinition(path.c_str(), &cache) == 0) {
      window->fieldsBound = 1;
      window->UpdateFields();
    }
    window->DeleteChildren();
    delete window;
    // Both pointers are cleared while their objects still exist, so the hooks never hold a
    // released one.
    hooks.SetResourcePacks(nullptr);
    hooks.SetDevice(nullptr);
  }
  device->Release();
  packs->Release();
}

// Packages as the package writer makes them: a screen with its controls and
// their images, and a list row.
QV_FUZZ_SEEDS(dxpack_zip, seeds) {
  const std::string screen =
      "OBJECT\nOBJID Screen\nEXPANDEDW 320\nEXPANDEDH 200\nEVENT Mouse away\nIMAGEFILE "
      "back.png\n!EVENT\n!OBJECT\n"
      "OBJECT\nOBJID Ok\nPARENTID Screen\nTAG Button\nX 10\nY 10\nEVENT Mouse away\nIMAGEFILE "
      "ok.png\n!EVENT\n"
      "EVENT Mouse over\nIMAGEFILE ok_hot.png\n!EVENT\n!OBJECT\n"
      "OBJECT\nOBJID OkFont\nPARENTID Ok\nTAG Font\nFONTNAME Sans\n!OBJECT\n"
      "OBJECT\nOBJID Check\nPARENTID Screen\nTAG Checkbox\nX 10\nY 50\nEXPANDEDW 16\nEXPANDEDH 16\n!OBJECT\n"
      "OBJECT\nOBJID Label\nPARENTID Screen\nTAG StaticString\nX 40\nY 50\nEXPANDEDW 200\nEXPANDEDH "
      "16\n!OBJECT\n"
      "OBJECT\nOBJID Pics\nPARENTID Screen\nTAG PictureBox\nX 10\nY 90\nEXPANDEDW 32\nEXPANDEDH 32\n"
      "EVENT Image01\nIMAGEFILE one.png\n!EVENT\nEVENT Image02\nIMAGEFILE two.png\n!EVENT\n!OBJECT\n"
      "OBJECT\nOBJID View\nPARENTID Screen\nTAG MapWindow\nEXPANDEDW 64\nEXPANDEDH 64\n!OBJECT\n";
  // The script agrees with the stated size: the parent's 300 less 100 gives the 200 of EXPANDEDW.
  const std::string row =
      "OBJECT\nOBJID Row\nEXPANDEDW 300\nEXPANDEDH 20\n!OBJECT\n"
      "OBJECT\nOBJID Name\nPARENTID Row\nTAG StaticString\nCHILD\nEXPANDEDW 200\nEXPANDEDH 20\n"
      "Object.Width Object.Parent.Object.Width-100\n!OBJECT\n";
  // The image names must match the IMAGEFILE lines of the text; the row names none, so its list is
  // empty.
  const struct {
    const std::string* text;
    std::vector<qvtest::PackageImage> images;
  } packages[] = {
      {&screen,
       {{"back.png", 64, 40},
        {"ok.png", 60, 20},
        {"ok_hot.png", 60, 20},
        {"one.png", 8, 8},
        {"two.png", 8, 8}}},
      {&row, {}},
  };
  // Both packages reuse this path, so each is read back into memory before the next overwrites it.
  const std::string path = qvfuzz::ScratchFile("seed.dxpack");
  for (const auto& package : packages) {
    std::string bytes;
    if (qvtest::MakePackage(path, *package.text, package.images) && plat::ReadWholeFile(path, bytes))
      seeds.emplace_back(bytes.begin(), bytes.end());
  }
}
