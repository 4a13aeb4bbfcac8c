// Options changed on the options screen of a game under way in the program
// (the real start-up and its quick start, headless on the recording
// device): each one's effect seen on the map's nodes or on the device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "composed_program.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "galaxy/galaxy_objects.h"
#include "graphics/damage_indicator.h"
#include "objects/starship.h"
#include "render9/null_device.h"
#include "shell/render_device.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/shell/options_wnd.h"

namespace {

class ProgramOptionsTest : public ComposedProgramTest {
 protected:
  // The popups of the game's first turn closed and the map shown.
  void ShowMap() {
    // The game's own first news can still come in these frames.
    for (int i = 0; i < 10 && (i == 0 || g_pPopupManager->CurrentKind() != -1); ++i) {
      g_pPopupManager->Clear(1);
      RunFrames(2);
    }
    g_pGameScreen->SwitchScreen(0, false);
    RunFrames(2);
  }
  // The option set on the options screen as its row sets it, and the
  // screen left with Done, which puts what waits for it in force.
  void ChangeOption(WORD id, const char* section, const char* key, LONG value) {
    ShowMap();
    g_pPopupManager->Push(COptionsWnd::kPopupKind, PopupRequest{});
    for (int i = 0; i < 100 && (g_pOptionsWnd == nullptr || g_pOptionsWnd->IsHidden()); ++i) RunFrames(1);
    ASSERT_NE(g_pOptionsWnd, nullptr);
    ASSERT_FALSE(g_pOptionsWnd->IsHidden());
    g_pPreferences->SetInt(section, key, value);
    g_pOptionsWnd->ApplyOption(id, 1);
    Press(g_pOptionsWnd, "Options_Done_Button");
    RunFrames(2);
  }
};

// "ShowShipDamage" changed in a running game: leaving the options screen
// takes a damaged ship's effects off its graphic, and puts them back on it.
TEST_F(ProgramOptionsTest, TheShipDamageOptionTakesTheEffectsOffTheShipsAndBack) {
  LoadSettings();
  ASSERT_TRUE(StartGame());
  CGalaxyMapWnd* map = GetGalaxyMap();
  ASSERT_NE(map, nullptr);
  ShowMap();
  classStarShip* ship = nullptr;
  for (classStarShip* s = g_pGalaxy->Objects().GetFirstShip(); s != nullptr && ship == nullptr;
       s = KXOwnedList<classStarShip>::Next(s))
    if (s->GetOwner() == static_cast<LONG>(g_ulLocalPlayerID) && !s->IsFleet()) ship = s;
  ASSERT_NE(ship, nullptr);
  auto* indicator = dynamic_cast<CShipDamageIndicator*>(ship->m_pDamageIndicator.get());
  ASSERT_NE(indicator, nullptr) << "the program's graphics make the indicators";
  ISceneNode* graphic = nullptr;
  ASSERT_TRUE(map->FindObjectGraphic(ship, &graphic, nullptr));
  ASSERT_NE(graphic, nullptr);
  {
    // A hit as a battle deals it.
    GameStateGuard state;
    ship->m_lDamage = ship->CalcMaxHitPoints() / 2;
    indicator->AddDamageEffect(graphic, CShipDamageIndicator::kRandomHardpoint, false);
  }
  const auto effectNodes = [indicator] {
    std::vector<ISceneNode*> nodes;
    indicator->CollectEffectNodes(nodes);
    return nodes;
  };
  ASSERT_FALSE(effectNodes().empty());
  for (LONG shown : {0, 1}) {
    SCOPED_TRACE(shown);
    ChangeOption(38, "GameOptions", "ShowShipDamage", shown);
    const std::vector<ISceneNode*> nodes = effectNodes();
    EXPECT_EQ(nodes.empty(), shown == 0);
    ISceneNode* now = nullptr;
    ASSERT_TRUE(map->FindObjectGraphic(ship, &now, nullptr));
    for (ISceneNode* node : nodes) EXPECT_EQ(node->GetParent(), now);
    EXPECT_EQ(indicator->Effects().size(), 1u) << "the damage itself is kept";
  }
}

// "GfxForceNoCityLights" changed in a running game: the planets on the map
// stop drawing their city lights at once, and draw them again when it is
// turned off. The lights are the planet effect's added pass: a sphere
// drawn with the blend One, One (the device's lines of one frame).
TEST_F(ProgramOptionsTest, TheCityLightsOptionTakesTheLightsPassOffTheFrame) {
  LoadSettings();
  ASSERT_TRUE(StartGame());
  ShowMap();
  auto* device = dynamic_cast<r9::NullDevice*>(g_pD3DDevice);
  ASSERT_NE(device, nullptr) << "the program draws on the recording device";
  const auto addedSpheresInAFrame = [this, device] {
    device->KeepCalls(true);
    device->ClearCalls();
    RunFrames(1);
    bool blend = false;
    std::string source, destination;
    int added = 0;
    for (const std::string& line : device->Calls()) {
      if (line.rfind("SetRenderState(ALPHABLENDENABLE, ", 0) == 0)
        blend = line.find("0x1") != std::string::npos;
      if (line.rfind("SetRenderState(SRCBLEND, ", 0) == 0) source = line;
      if (line.rfind("SetRenderState(DESTBLEND, ", 0) == 0) destination = line;
      if (line.rfind("DrawIndexedPrimitive(TRIANGLELIST", 0) == 0 && blend &&
          source == "SetRenderState(SRCBLEND, 0x2)" && destination == "SetRenderState(DESTBLEND, 0x2)")
        ++added;
    }
    device->KeepCalls(false);
    device->ClearCalls();
    return added;
  };
  for (LONG off : {0, 1, 0}) {
    SCOPED_TRACE(off);
    ChangeOption(80, "Video", "GfxForceNoCityLights", off);
    if (off != 0)
      EXPECT_EQ(addedSpheresInAFrame(), 0);
    else
      EXPECT_GT(addedSpheresInAFrame(), 0);
  }
}

// "Multisample" changed in a running game waits for the next start: the
// running device keeps its samples; the program started again makes its
// device with the chosen count, and the frame turns the device's
// multisampling on or off with it.
TEST_F(ProgramOptionsTest, TheMultisamplingOptionTakesTheNextStartsDevice) {
  const auto antialiasLines = [this] {
    auto* device = dynamic_cast<r9::NullDevice*>(g_pD3DDevice);
    std::vector<std::string> lines;
    if (device == nullptr) return lines;
    device->KeepCalls(true);
    device->ClearCalls();
    RunFrames(1);
    for (const std::string& line : device->Calls())
      if (line.rfind("SetRenderState(MULTISAMPLEANTIALIAS, ", 0) == 0) lines.push_back(line);
    device->KeepCalls(false);
    device->ClearCalls();
    return lines;
  };
  LoadSettings();
  ASSERT_TRUE(StartGame());
  const D3DMULTISAMPLE_TYPE before = GetMultisampleType();
  const LONG chosen = before == D3DMULTISAMPLE_NONE ? 2 : 0;
  ChangeOption(1, "Video", "Multisample", chosen);
  EXPECT_EQ(GetMultisampleType(), before) << "the running device keeps its samples";
  // The program closed and started again, as the player does.
  TearDown();
  SetUp();
  LoadSettings();
  ASSERT_TRUE(StartProgram());
  EXPECT_EQ(GetMultisampleType(), static_cast<D3DMULTISAMPLE_TYPE>(chosen));
  const std::vector<std::string> lines = antialiasLines();
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines)
    EXPECT_EQ(line, chosen != 0 ? "SetRenderState(MULTISAMPLEANTIALIAS, 0x1)"
                                : "SetRenderState(MULTISAMPLEANTIALIAS, 0x0)");
}

}  // namespace
