// What the ship style and appearance tests stand on: the race screens'
// world (packages, tables, a user folder, the small galaxy, races) with the
// editor frame, the ship style screen, the colour picker and both save
// dialogs made as the program makes them, and a fixture of ship styles:
// "Fixture" (prefix "FX") with all 26 slots set to their default designs,
// whose hull classes cycle through small, medium and large by slot, a
// hidden style and a style named in lower case. Every template has a ship
// configuration for "FX" in the user template folder; every message and
// question waits in `asked` instead of a message box. One thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/component_def.h"
#include "data/ship_definition_file.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_ships.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_ships.h"
#include "platform/files.h"
#include "scene3d/resource_manager.h"
#include "tests/game/test_ships.h"
#include "tests/ui/screens/shell/race_screens_world.h"
#include "ui/screens/shell/appearance_wnd.h"
#include "ui/screens/shell/color_picker_wnd.h"
#include "ui/screens/shell/custom_race_wnd.h"
#include "ui/screens/shell/custom_ship_style_wnd.h"
#include "ui/screens/shell/save_custom_files_wnd.h"

namespace qvtest {

class StyleScreensWorld {
 public:
  static constexpr const char* kHulls[3] = {"SmallHull", "MediumHull", "LargeHull"};

  // gl: the windows on a GL device of 1024 x 768 with the interface art
  // loaded, for golden pictures.
  explicit StyleScreensWorld(bool gl = false) : world(!gl), m_gl(gl) {
    if (gl) {
      world.m_harness = std::make_unique<WindowHarness>(WindowHarness::Device::Gl, 1024, 768);
      InitializeGlobalResourceManager();
      ResourceManagerSetBaseDirectory("gfx");
      // The generated hull models, which the GL world's configurations name.
      for (const char* pattern : {"*.png", "*.x"}) ResourceManagerRegisterFiles("gfx", pattern);
    }
    world.popups.RegisterKind(10, [this](PopupRequest& request) -> MWin* {
      asked.emplace_back(request.pMessage);
      request.pMessage = nullptr;
      return nullptr;
    });
    previousSession = g_pGameSession;
    g_pGameSession = &session;
    for (int i = 0; i < 3; ++i)
      TestPart({{"Name", kHulls[i]}, {"ComponentClass", "6"}, {"Model", kHulls[i]}});
    auto* fixture = new CShipStyle();
    fixture->SetName("Fixture");
    fixture->SetDisplayName("Fixture");
    fixture->SetPrefix("FX");
    for (const ShipStyleRole& role : kShipStyleRoles)
      for (DWORD index = 0; index < role.slots; ++index) {
        const std::string name = DefaultShipStyleDesign(role, index);
        AddTemplate(name.c_str(), kHulls[(role.type + index) % 3]);
        fixture->SetAITemplateByName(role.type, index, name.c_str());
      }
    // A design of no slot, of the first slot's hull class.
    AddTemplate("Lancer_t", kHulls[0]);
    Galaxy().Ships().AddShipStyle(fixture);
    auto* hidden = new CShipStyle(*fixture);
    hidden->SetName("Secret");
    hidden->SetDisplayName("Secret");
    hidden->SetHidden(1);
    Galaxy().Ships().AddShipStyle(hidden);
    auto* lower = new CShipStyle(*fixture);
    lower->SetName("arrow");
    lower->SetDisplayName("arrow");
    Galaxy().Ships().AddShipStyle(lower);
    editor = CreateCustomRaceWindow(world.harness().root());
    styles = CreateCustomShipStyleWindow(world.harness().root());
    picker = CreateColorPickerWindow(world.harness().root());
    styleDialog = CreateSaveCustomShipStyleWindow(world.harness().root());
    raceDialog = CreateSaveRaceWindow(world.harness().root());
    // The answers' doors, as the program's composition installs them.
    g_RaceFileCommands.Install(editor);
    g_ShipStyleFileCommands.Install(styleDialog);
    editor->Create();
    SetRaceShipStyle(g_pCustomRaceCiv, Galaxy().Ships().FindShipStyle("Fixture"));
  }
  ~StyleScreensWorld() {
    g_pGameSession = previousSession;
    world.popups.Clear(0);
    if (m_gl) {
      // The windows go before the textures they hold.
      world.harness().root()->DeleteChildren();
      DestroyGlobalResourceManager();
    }
  }
  StyleScreensWorld(const StyleScreensWorld&) = delete;
  StyleScreensWorld& operator=(const StyleScreensWorld&) = delete;

  classGalaxy& Galaxy() { return world.world.Galaxy(); }
  WindowHarness& harness() { return world.harness(); }

  // A template with a hull of that model and a configuration for "FX": empty,
  // or on the GL device the generated hull model of that name, so previews
  // and thumbnails show a ship.
  classShipTypes* AddTemplate(const char* name, const char* hull) {
    auto* design = new classShipTypes();
    design->SetName(name);
    design->SetDisplayName(name);
    design->SetModel((std::string("M_") + name).c_str());
    design->SetTemplate(1);
    design->AddComponent(FindComponentDef(hull));
    Galaxy().Ships().AddShipTemplate(design);
    plat::CreateFolder(GetShipTemplatesDirectory());
    const std::string config =
        m_gl ? std::string("[HULL]\nVersion=1\nBASE_HULL=S0_") + hull + ".x\n" : std::string();
    world.temp.WriteFile(std::string("user/shiptemplates/FX_M_") + name + ".shipcfg", config);
    return design;
  }

  // Runs the queue, then hands over what it asked or showed.
  std::vector<std::unique_ptr<CMessageData>> Asked() {
    for (int i = 0; i < 64 && world.popups.QueuedCount() > 0; ++i) world.popups.Update();
    return std::move(asked);
  }
  std::vector<std::string> AskedTexts() {
    std::vector<std::string> texts;
    for (const auto& record : Asked()) texts.push_back(record->strText);
    return texts;
  }

  RaceScreensWorld world;
  CGameSession session;
  CGameSession* previousSession = nullptr;
  std::vector<std::unique_ptr<CMessageData>> asked;
  CCustomRaceWnd* editor = nullptr;
  CCustomShipStyleWnd* styles = nullptr;
  CColorPickerWnd* picker = nullptr;
  CSaveCustomShipStyleWnd* styleDialog = nullptr;
  CSaveRaceWnd* raceDialog = nullptr;

 private:
  bool m_gl = false;
};

}  // namespace qvtest
