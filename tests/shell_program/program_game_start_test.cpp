// A game begun by the program as both programs compose it (the real
// start-up and its quick start, headless on the recording device): the
// screens do the game start's steps themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/battle_textures.h"
#include "composed_program.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_statistics.h"
#include "flow/game_session.h"
#include "flow/process_manager.h"
#include "flow/smart_ptr.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "graphics/overlay_wrapper.h"
#include "media/quick_sound.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "ports/ui_port.h"
#include "scene3d/camera.h"
#include "shell/game_start.h"
#include "shell/main_window.h"
#include "shell/mouse_cursor.h"
#include "shell/save_file_manager.h"
#include "shell/shell_screens.h"
#include "shell/shell_utilities.h"
#include "ui/flow/interface_processes.h"
#include "ui/framework/animated_cursor.h"
#include "ui/framework/value_displays.h"
#include "ui/screens/empire/civ_manager_list_wnd.h"
#include "ui/screens/empire/civ_manager_wnd.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/screens_shell.h"
#include "ui/screens/game/ui_commands_map.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_wnd.h"
#include "ui/screens/research/research_wnd.h"
#include "ui/screens/research/ship_design_screen.h"
#include "ui/screens/research/tech_tree_view.h"
#include "ui/screens/shell/options_wnd.h"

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
  EXPECT_EQ(g_pShipDesignScreen->StyleNumber(), civ->Ships().GetShipStyleID());
  EXPECT_EQ(static_cast<D3DCOLOR>(g_pShipDesignScreen->Colour(0)) & 0xFFFFFFu,
            civ->Banner().m_BaseColor & 0xFFFFFFu);

  const auto* screens = dynamic_cast<const CScreensShellScreens*>(&ShellScreens());
  ASSERT_NE(screens, nullptr) << "the program's screens are installed";
  // The game's entry is the last (the screens live for the whole run).
  ASSERT_FALSE(screens->Journal().empty());
  EXPECT_EQ(screens->Journal().back().kind, 5);
  EXPECT_FALSE(screens->Journal().back().title.empty());
  EXPECT_NE(screens->Journal().back().body.find(civ->Banner().m_RaceLeader), std::string::npos);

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


// A game under way in the program.
class ProgramInGameTest : public ComposedProgramTest {};

// A technology granted to the player: the designer's parts list lists the
// category it shows next anew (its marker back to none).
TEST_F(ProgramInGameTest, ATechnologyGrantedResetsTheDesignersCategoryMarker) {
  ASSERT_TRUE(StartGame());
  classCivilization* civ = g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
  ASSERT_NE(civ, nullptr);
  ASSERT_NE(g_pShipDesignScreen, nullptr);
  g_pShipDesignScreen->OpenDesignFor(static_cast<LONG>(g_ulLocalPlayerID), nullptr);
  g_pShipDesignScreen->SelectCategory(g_pShipDesignScreen->Field("SDesign_Weapons_Button"));
  ASSERT_EQ(g_pShipDesignScreen->CurrentCategory(), 1);
  LONG unknown = -1;
  for (LONG id = 0; id < g_pGalaxy->Techs().GetTechCount() && unknown < 0; ++id)
    if (!civ->Research().HasTech(id)) unknown = id;
  ASSERT_GE(unknown, 0);
  civ->Research().GiveTech(unknown, false, false, false);
  EXPECT_EQ(g_pShipDesignScreen->CurrentCategory(), -1);
}

// An empire's message with a sound the sound system knows plays it once
// its window shows (counted on the null sound device); one with a sound
// nobody made plays none.
TEST_F(ProgramInGameTest, AnAlienMessagePlaysItsSound) {
  WritePreferences(
      "[Initialization]\nSkipIntro=1\n[GalaxySetup]\nGalaxySize=0\n"
      "[OpponentSetup]\nNumOpponents=1\nRace0Name=Terran Concord\n");
  ASSERT_TRUE(StartGame());
  LONG opponent = -1;
  for (ULONG slot = 0; slot < 13 && opponent < 0; ++slot)
    if (slot != g_ulLocalPlayerID && g_pGalaxy->GetCivilization(slot) != nullptr) opponent = static_cast<LONG>(slot);
  ASSERT_GE(opponent, 0);
  const struct {
    const char* cue;
    std::uint64_t plays;
  } cases[] = {{"QV2_RemFromShip", 1}, {"NoSuchCue", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cue);
    // The game's own first news can still come in these frames: the
    // message must be the one shown.
    for (int i = 0; i < 10 && (i == 0 || g_pPopupManager->CurrentKind() != -1); ++i) {
      g_pPopupManager->Clear(1);
      RunFrames(2);
    }
    ASSERT_EQ(g_pPopupManager->CurrentKind(), -1);
    const std::uint64_t before = media::QuickPlaysStarted();
    GetUiPort().ShowDiplomaticMessage(nullptr, "Greetings.", c.cue, opponent, -1, -1);
    RunFrames(3);
    EXPECT_EQ(g_pPopupManager->CurrentKind(), 33);
    EXPECT_EQ(media::QuickPlaysStarted() - before, c.plays);
  }
}

// The top bar's power bar after a load: at once the loaded game's shares,
// not the running game's until the next End Turn.
TEST_F(ProgramInGameTest, ALoadedGameShowsItsOwnPowerBarAtOnce) {
  WritePreferences(
      "[Initialization]\nSkipIntro=1\n[GalaxySetup]\nGalaxySize=0\n"
      "[OpponentSetup]\nNumOpponents=1\nRace0Name=Terran Concord\n");
  ASSERT_TRUE(StartGame());
  ASSERT_NE(g_pGameScreen, nullptr);
  ASSERT_NE(g_pSaveFileManager, nullptr);
  auto* bar = dynamic_cast<PieBar*>(g_pGameScreen->GetFieldWindow(g_pGameScreen->Field("Main_Powerbar_Graph")));
  ASSERT_NE(bar, nullptr);
  classCivilization* civ = g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
  ASSERT_NE(civ, nullptr);
  const auto amounts = [bar] {
    std::vector<DWORD> out;
    for (const PieBar::Segment& segment : bar->Segments()) out.push_back(segment.share.amount);
    return out;
  };
  const auto setShare = [civ](LONG share) {
    GameStateGuard state;
    civ->Statistics().m_TerritoryShare = share;
  };
  // The saved game's shares, as its last turn stored them.
  setShare(40);
  g_pGameScreen->UpdatePowerBar();
  const std::vector<DWORD> saved = amounts();
  ASSERT_FALSE(saved.empty());
  ASSERT_NE(g_pSaveFileManager->SaveGame("PowerBar", nullptr), 0);
  // The running game stands elsewhere when the player loads.
  setShare(3);
  g_pGameScreen->UpdatePowerBar();
  ASSERT_NE(amounts(), saved);
  // Loaded as the load dialog loads it.
  auto* load = new CLoadGameProcess();
  load->SetLoadInfo(nullptr, "PowerBar");
  SmartPtr<CProcess> process(load);
  g_pProcessManager->Attach(process);
  for (int i = 0; i < 200 && !process->IsDead(); ++i) RunFrames(1);
  ASSERT_TRUE(process->IsDead());
  RunFrames(2);
  ASSERT_TRUE(g_pGameSession->IsInGame());
  EXPECT_EQ(g_pGalaxy->GetCivilization(g_ulLocalPlayerID)->Statistics().m_TerritoryShare, 40);
  EXPECT_EQ(amounts(), saved);
}

// The research tree's zoom keys in the program: + and - pressed on the main
// window reach the research screen's key map while the screen shows.
TEST_F(ProgramInGameTest, TheResearchTreeZoomsWithItsKeys) {
  ASSERT_TRUE(StartGame());
  ASSERT_NE(g_pResearchWnd, nullptr);
  ASSERT_NE(g_pGameScreen, nullptr);
  // A new game opens on the research choice; else the game screen shows it.
  if (g_pResearchWnd->IsHidden()) g_pGameScreen->SwitchScreen(CResearchWnd::kGameScreenMode, true);
  RunFrames(2);
  ASSERT_FALSE(g_pResearchWnd->IsHidden());
  CTechTreeViewWindow* tree = g_pResearchWnd->TreeView();
  ASSERT_NE(tree, nullptr);
  const auto press = [this](DWORD key) {
    SendMessageA(GetMainWindow(), WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    SendMessageA(GetMainWindow(), WM_KEYUP, static_cast<WPARAM>(key), 0);
    RunFrames(1);
  };
  const float before = tree->ComputeScale();
  press(CResearchWnd::kZoomInKey);
  EXPECT_FLOAT_EQ(tree->ComputeScale(), before + 0.2f);
  press(CResearchWnd::kZoomOutKey);
  press(CResearchWnd::kZoomOutKey);
  EXPECT_FLOAT_EQ(tree->ComputeScale(), before - 0.2f);
}

// The colony list after a visit to a planet from it: the row of the planet
// the visit touched shows its new figure when the list comes back, though
// the list keeps its page and fills nothing anew.
TEST_F(ProgramInGameTest, TheColonyListShowsWhatAPlanetVisitChanged) {
  ASSERT_TRUE(StartGame());
  ASSERT_NE(g_pGameScreen, nullptr);
  ASSERT_NE(g_pCivManagerWnd, nullptr);
  ASSERT_NE(g_pPlanetWnd, nullptr);
  classCivilization* civ = g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
  ASSERT_NE(civ, nullptr);
  classPlanet* capital = civ->Planets().GetCapitalPlanet(false);
  ASSERT_NE(capital, nullptr);
  classColony* colony = capital->GetColony();
  ASSERT_NE(colony, nullptr);
  // The game's first screens closed (the game's own first news can still
  // come in these frames); the manager on its colony list.
  for (int i = 0; i < 10 && (i == 0 || g_pPopupManager->CurrentKind() != -1); ++i) {
    g_pPopupManager->Clear(1);
    RunFrames(2);
  }
  ASSERT_EQ(g_pPopupManager->CurrentKind(), -1);
  g_pGameScreen->SwitchScreen(CCivManagerWnd::kGameScreenMode, false);
  g_pCivManagerWnd->SelectTab(CCivManagerWnd::TAB_DETAILS);
  RunFrames(2);
  ASSERT_NE(g_pCivManagerListWnd, nullptr);
  ASSERT_FALSE(g_pCivManagerListWnd->IsHidden());
  const auto researchText = [capital] {
    const CCivManagerListEntryWnd* row = g_pCivManagerListWnd->RowOf(capital->GetIndex());
    return row != nullptr && row->ColumnText(CCivManagerListWnd::COL_RESEARCH) != nullptr
               ? std::string(row->ColumnText(CCivManagerListWnd::COL_RESEARCH))
               : std::string("no row");
  };
  const std::string before = researchText();
  ASSERT_NE(before, "no row");
  // The visit, as the row's double click opens it; the colony's research
  // changes while the planet screen shows.
  UIOpenPlanet(capital, 0, CPlanetWnd::kReturnToCivManager);
  for (int i = 0; i < 100 && g_pPlanetWnd->IsHidden(); ++i) RunFrames(1);
  ASSERT_FALSE(g_pPlanetWnd->IsHidden());
  LONG research = 0;
  {
    GameStateGuard state;
    colony->m_lResearchPoints += 7;
    research = colony->m_lResearchPoints + colony->CalcResearchBonus(false);
  }
  g_pPlanetWnd->Hide(1);
  RunFrames(2);
  ASSERT_FALSE(g_pCivManagerListWnd->IsHidden());
  EXPECT_NE(researchText(), before);
  EXPECT_EQ(researchText(), std::to_string(research));
}

// "TacticalMapZoom" changed in a running game: leaving the options screen
// puts the threshold in force, and the map's overlays fade to the side of
// it the map's zoom stands on (out at a threshold of 0, in at one beyond
// the map's zoom).
TEST_F(ProgramInGameTest, TheTacticalZoomOptionFadesTheOverlaysAtItsThreshold) {
  LoadSettings();
  ASSERT_TRUE(StartGame());
  CGalaxyMapWnd* map = GetGalaxyMap();
  ASSERT_NE(map, nullptr);
  // The map shows (the research choice of the first turn closed), drawn
  // back to half way, where a threshold can stand on either side of it.
  g_pPopupManager->Clear(1);
  RunFrames(2);
  g_pGameScreen->SwitchScreen(0, false);
  ASSERT_FALSE(map->IsHidden());
  ICamera* camera = map->m_pCamera;
  ASSERT_NE(camera, nullptr);
  camera->SetSmoothing(false, 0.1f);
  camera->SetDistance((camera->GetMinDistance() + camera->GetMaxDistance()) * 0.5f, true);
  RunFrames(2);
  const float zoom = camera->GetZoomFraction();
  // The slider's value v puts the threshold at (100 - v) / 100.
  const LONG beyond = std::max<LONG>(25, static_cast<LONG>(100.0f - (zoom + 0.1f) * 100.0f));
  ASSERT_LT(zoom, (100.0f - static_cast<float>(beyond)) * 0.01f);
  const struct {
    LONG value;
    float fade;
  } cases[] = {{100, 0.0f}, {beyond, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // The game's own first news can still come in these frames: the
    // options screen must be the one shown.
    for (int i = 0; i < 10 && (i == 0 || g_pPopupManager->CurrentKind() != -1); ++i) {
      g_pPopupManager->Clear(1);
      RunFrames(2);
    }
    g_pPopupManager->Push(COptionsWnd::kPopupKind, PopupRequest{});
    for (int i = 0; i < 100 && (g_pOptionsWnd == nullptr || g_pOptionsWnd->IsHidden()); ++i) RunFrames(1);
    ASSERT_NE(g_pOptionsWnd, nullptr);
    ASSERT_FALSE(g_pOptionsWnd->IsHidden());
    g_pPreferences->SetInt("Display", "TacticalMapZoom", c.value);
    g_pOptionsWnd->ApplyOption(59, 1);
    Press(g_pOptionsWnd, "Options_Done_Button");
    EXPECT_FLOAT_EQ(COverlayWrapper::OverlayZoomThreshold(), (100.0f - static_cast<float>(c.value)) * 0.01f);
    // The fade takes a quarter of a second of frames.
    for (int i = 0; i < 400 && g_fOverlayFade != c.fade; ++i) RunFrames(1);
    EXPECT_FLOAT_EQ(g_fOverlayFade, c.fade);
  }
}

}  // namespace

namespace {

// The map's pointer modes change the pointer the player sees: the
// program's own animated pointer by default, the system pointer when the
// "HardwareMouseCursor" setting asks for it.
TEST_F(ProgramInGameTest, PointerModesChangeTheAnimatedPointer) {
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(IsSoftwareCursorShown());
  ASSERT_TRUE(HasCursorObject());
  UISetTargetMode(true, -1);
  RunFrames(1);
  EXPECT_EQ(GetCursorObject()->CursorName(), "Cross.png");
  UISetTargetMode(false, -1);
  RunFrames(1);
  EXPECT_EQ(GetCursorObject()->CursorName(), "Arrow.png");
}

TEST_F(ProgramInGameTest, TheHardwarePointerSettingShowsTheSystemPointer) {
  WritePreferences("[Video]\nHardwareMouseCursor=1\n");
  LoadSettings();
  ASSERT_TRUE(StartGame());
  EXPECT_FALSE(IsSoftwareCursorShown());
  const HCURSOR before = SetAppCursor(nullptr);
  SetAppCursor(before);
  UISetTargetMode(true, -1);
  const HCURSOR during = SetAppCursor(before);
  EXPECT_NE(during, before) << "the mode's system pointer";
  UISetTargetMode(false, -1);
}

}  // namespace
