// A game begun by the program as both programs compose it (the real
// start-up and its quick start, headless on the recording device): the
// screens do the game start's steps themselves.
#include <gtest/gtest.h>

#include <string>

#include "battle/battle_textures.h"
#include "composed_program.h"
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "shell/shell_screens.h"
#include "shell/shell_utilities.h"
#include "ui/screens/game/screens_shell.h"
#include "ui/screens/research/ship_design_screen.h"

namespace {

class ProgramGameStartTest : public ComposedProgramTest {};

// The designer takes the player's ship style and colours, the opening
// journal entry is kept, and with "ShowExplosions" on the battles'
// explosion pictures are loaded into the galaxy map's scene before any
// battle: released and fetched again around a device reset, let go when
// the program closes.
TEST_F(ProgramGameStartTest, TheScreensTakeTheGameStartsStepsBeforeTheFirstBattle) {
  WritePreferences("[GameOptions]\nShowExplosions=1\n");
  LoadSettings();
  ASSERT_TRUE(StartGame());
  const classCivilization* civ = g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
  ASSERT_NE(civ, nullptr);

  ASSERT_NE(g_pShipDesignScreen, nullptr);
  EXPECT_EQ(g_pShipDesignScreen->StyleNumber(), civ->GetShipStyleID());
  EXPECT_EQ(static_cast<D3DCOLOR>(g_pShipDesignScreen->Colour(0)) & 0xFFFFFFu, civ->m_BaseColor & 0xFFFFFFu);

  const auto* screens = dynamic_cast<const CScreensShellScreens*>(&ShellScreens());
  ASSERT_NE(screens, nullptr) << "the program's screens are installed";
  // The game's entry is the last (the screens live for the whole run).
  ASSERT_FALSE(screens->Journal().empty());
  EXPECT_EQ(screens->Journal().back().kind, 5);
  EXPECT_FALSE(screens->Journal().back().title.empty());
  EXPECT_NE(screens->Journal().back().body.find(civ->m_RaceLeader), std::string::npos);

  const auto loaded = [] {
    int count = 0;
    for (const BattleTextureEntry& entry : GetBattleTextures()) count += entry.texture != nullptr ? 1 : 0;
    return count;
  };
  ASSERT_GE(GetBattleTextures().size(), 14u);
  EXPECT_EQ(GetBattleTextures().front().path, "./gfx/explosions/Exp_01.png");
  EXPECT_EQ(loaded(), static_cast<int>(GetBattleTextures().size()));
  LoseDeviceObjects();
  EXPECT_EQ(loaded(), 0);
  RestoreDeviceObjects();
  EXPECT_EQ(loaded(), static_cast<int>(GetBattleTextures().size()));

  CloseProgram();
  EXPECT_TRUE(GetBattleTextures().empty());
}

}  // namespace
