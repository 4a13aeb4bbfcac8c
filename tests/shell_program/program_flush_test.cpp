// The frame's periodic resource flush in the program, from its own start-up
// on the recording device: every 30 ticks of a running game the 3D library
// lets go of what nothing holds, as the options screen's
// "FlushResourceManager" says, and never while a battle is shown.
#include <gtest/gtest.h>

#include "flow/game_session.h"
#include "galaxy/galaxy_turn.h"
#include "platform/files.h"
#include "platform/text.h"
#include "render9/d3d9.h"
#include "scene3d/resource_manager.h"
#include "shell/frame_loop.h"
#include "shell/main_window.h"
#include "shell/render_device.h"
#include "shell/shell_utilities.h"
#include "shell_fixture.h"
#include "ui/screens/shell/options_wnd.h"

namespace {

class ProgramFlushTest : public ShellFixture {};

// The global manager comes with a reference for the caller, given back
// here: a reference kept would keep the manager, and every texture it
// holds, past the program's end.
bool TextureLoaded(const char* file) {
  CResourceManager* manager = GetGlobalResourceManager();
  if (manager == nullptr) return false;
  bool loaded = false;
  for (const auto& [key, record] : manager->Textures())
    if (plat::EqualsNoCase(record.file, file)) {
      loaded = record.loaded;
      break;
    }
  manager->Release();
  return loaded;
}

TEST_F(ProgramFlushTest, TheThirtyTickFlushLetsAnUnusedTextureGoOnlyWhileSwitchedOnOutsideBattles) {
  UseTestTickClock();  // a tick is 20 counts
  MakeProgramWindows();
  if (HasFatalFailure()) return;
  ASSERT_NE(g_pOptionsWnd, nullptr);
  ASSERT_NE(g_pGameSession, nullptr);
  // The game start builds the options table: the settings come into force.
  g_pOptionsWnd->BuildOptionsTable();
  g_pGameSession->SetInGame(true);
  constexpr const char* kUnused = "Grid_Backgorund.png";
  const struct {
    const char* what;
    LONG flush;
    bool battle;
    bool released;
  } cases[] = {
      {"switched off", 0, false, false}, {"on, a battle shown", 1, true, false}, {"on", 1, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(g_pOptionsWnd->SetOptionValue("Video", "FlushResourceManager", c.flush), 1);
    g_bPreventMoveShip = c.battle;
    IDirect3DTexture9* texture =
        GetTextureFromGlobalResourceManager(g_pD3DDevice, "./gfx/", kUnused, nullptr, true);
    ASSERT_NE(texture, nullptr);
    texture->Release();
    ASSERT_TRUE(TextureLoaded(kUnused));
    // More than 30 ticks, one a frame as the main loop runs them: the
    // flush's turn comes once.
    for (int i = 0; i < 31; ++i) {
      TestTicks() += 20;
      AdvanceTickCounters();
      RunFrame();
    }
    EXPECT_EQ(TextureLoaded(kUnused), !c.released);
  }
  g_bPreventMoveShip = false;
  g_pGameSession->SetInGame(false);
  SendMessageA(GetMainWindow(), WM_CLOSE, 0, 0);
}

}  // namespace
