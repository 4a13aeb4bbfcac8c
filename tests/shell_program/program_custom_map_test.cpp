// The galaxy saved as a custom map in the program, from its own start-up on
// the recording device and a real new game (made as the restart key makes
// one: the creation thread, the AI workers): Ctrl+Shift+G names the map and
// its OK writes it, the galaxy setup lists it, and a new game made from the
// setup plays on its stars.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "core/string_table.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/game_setup.h"
#include "objects/star.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "shell/cheat_keys.h"
#include "shell/composition_root.h"
#include "shell/frame_loop.h"
#include "shell/game_start.h"
#include "shell/preferences.h"
#include "shell_fixture.h"
#include "ui/framework/combo_box.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/shell/galaxy_setup_wnd.h"
#include "ui/screens/shell/save_item_wnd.h"

namespace {

constexpr DWORD kCtrlShiftG = 0x7000000;  // the galaxy as a custom map

class ProgramCustomMapTest : public ShellFixture {
 protected:
  // The active stars by name and tile.
  static std::vector<std::tuple<std::string, LONG, LONG>> Stars() {
    std::vector<std::tuple<std::string, LONG, LONG>> stars;
    for (LONG i = 0; i < g_pGalaxy->Objects().GetStarCount(); ++i)
      if (const classStar* star = g_pGalaxy->Objects().GetStar(i); star != nullptr && star->IsActive())
        stars.emplace_back(star->GetName(), star->GetTileX(), star->GetTileY());
    std::sort(stars.begin(), stars.end());
    return stars;
  }
};

// Ctrl+Shift+G names the map and its OK writes it; the galaxy setup lists
// it, and a new game made from the setup plays on its stars.
TEST_F(ProgramCustomMapTest, TheGalaxySavedAsACustomMapIsListedAndANewGamePlaysOnIt) {
  MakeProgramWindows();
  if (HasFatalFailure()) return;
  StartProgramGame();
  if (HasFatalFailure()) return;
  const auto played = Stars();
  ASSERT_FALSE(played.empty());
  // The key as the cheat key map hands it on.
  g_ShellSettings.cheat = 1;
  HandleCheatKey(nullptr, kCtrlShiftG, 1);
  g_ShellSettings.cheat = 0;
  RunFrame();
  ASSERT_FALSE(g_pSaveItemWnd->IsHidden());
  ASSERT_NE(dynamic_cast<const CSaveCustomMapPrompt*>(g_pSaveItemWnd->Request()), nullptr);
  g_pSaveItemWnd->SetItemName("Home Reach");
  g_pSaveItemWnd->SetDetails("Where the first game was played.");
  Press(g_pSaveItemWnd, "SaveItem_Button_1");
  const CMessageData* told = Shown();
  ASSERT_NE(told, nullptr);
  EXPECT_EQ(told->strText, g_pStringTable->GetString("Dialog", "SaveMapSuccess"));
  Answer(2);
  EXPECT_TRUE(plat::FileExists(plat::UserDataFolder() + "/CustomMaps/Home Reach.QV2Map"));

  auto* setup = dynamic_cast<CGalaxyWnd*>(FindMainScreen("CGalaxyWnd"));
  ASSERT_NE(setup, nullptr);
  setup->Show();
  ComboBox* maps = setup->CustomMapCombo();
  ASSERT_NE(maps, nullptr);
  maps->SelectByText("Home Reach", true);
  ASSERT_EQ(setup->CustomMapName(), "Home Reach");
  setup->ApplySettings();
  setup->Hide(0);
  ASSERT_NE(g_GameSetup.CustomMap.find("Home Reach"), std::string::npos);
  ASSERT_TRUE(RestartGameFromRememberedSetup());
  for (int i = 0; i < 200 && !g_pGameSession->IsInGame(); ++i) RunFrame();
  ASSERT_TRUE(g_pGameSession->IsInGame());
  EXPECT_EQ(Stars(), played);
}

}  // namespace
