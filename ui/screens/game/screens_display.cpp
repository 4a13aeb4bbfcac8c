// The screens' side of the game model's port calls.
#include "ui/screens/game/screens_display.h"

#include <string>

#include "core/debug_log.h"
#include "data/campaign.h"
#include "data/game_types.h"
#include "data/tech.h"
#include "galaxy/galaxy_end_game_record.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_victory.h"
#include "objects/asteroid_field.h"
#include "objects/planet.h"
#include "objects/qv_object.h"
#include "shell/preferences.h"
#include "shell/save_file_manager.h"
#include "ui/screens/game/achievement_wnd.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/info_icons.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/onn_wnd.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/rally_point_wnd.h"
#include "ui/screens/game/ui_commands_map.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

void CScreensDisplay::UpdateObjectOnMap(DWORD message, QVObject* object) {
  UIMapObjectChanged(message, object);
}

void CScreensDisplay::RemoveObjectFromMap(QVObject* object) {
  CGalaxyMapWnd* map = GetGalaxyMap();
  if (object == nullptr || map == nullptr) return;
  // A mining base that stays (its bonus went to another of its owner's
  // planets, or the sectors around it were seen again) keeps its graphic:
  // only its bonus line is drawn again.
  if (object->GetKind() == OBJECT_KIND_MINING_BASE && object->IsActive()) {
    map->UpdateBonusLines(static_cast<CAsteroidFieldMiningBase*>(object));
    return;
  }
  // Anything else has left the map: its graphic goes, and with it the
  // marker and lines the map keeps for it.
  map->OnObjectNotification(MAP_MSG_DESTROYED, object);
  map->ForgetObject(object);
}

void CScreensDisplay::RemoveDeletedObjectGraphic(const char* internalName) {
  if (CGalaxyMapWnd* map = GetGalaxyMap()) map->RemoveGraphicNamed(internalName);
}

void CScreensDisplay::SendMapMessage(DWORD message, WPARAM wparam, LPARAM lparam) {
  UISendMapMessage(message, wparam, lparam);
}

void CScreensDisplay::RefreshResearchDisplay() { UIRefreshResearchViews(); }

// The model's ship refresh covers every panel that may show the ship: the
// stacked-ships, fleet and ship panels.
void CScreensDisplay::RefreshShipPanels(classStarShip* ship) { UIRefreshUnitPanels(ship); }
void CScreensDisplay::RefreshPlanetWindows() { UIRefreshPlanetWindowsExceptManager(false); }
void CScreensDisplay::UpdateShipInList(classStarShip* ship, LONG flag) { UIListShipRow(ship, flag); }
void CScreensDisplay::UpdatePlanetInList(classPlanet* planet, LONG flag) { UIListPlanetRow(planet, flag); }

// A trade route's line is a map notification: dropped while they are
// suppressed.
void CScreensDisplay::RefreshTradeRoute(LONG slot, LONG route) {
  if (g_bSuppressMapNotify) return;
  if (CGalaxyMapWnd* map = GetGalaxyMap()) map->QueueTradeRouteRefresh(slot, route);
}

void CScreensDisplay::RefreshPlanetTile(classPlanet* planet, LONG row, LONG column) {
  UIPlanetTileChanged(planet, row, column);
}
void CScreensDisplay::RefreshGraphs() { UIRefreshGraphs(); }
void CScreensDisplay::RefreshMiniMap() { UIRepaintMiniMap(); }

void CScreensDisplay::RefreshPlanetClass(LONG habitability) { UIRefreshPlanetsOfHabitability(habitability); }

void CScreensDisplay::PurgeDeadPopupRequests() {
  if (g_pPopupManager != nullptr) g_pPopupManager->PurgeDeadRequests();
}

void CScreensDisplay::ClearPopupQueue() {
  if (g_pPopupManager != nullptr) g_pPopupManager->Clear(1);
}

void CScreensDisplay::ForgetObject(const QVObject* object) {
  if (g_pPopupManager != nullptr) g_pPopupManager->ForgetObject(object);
  if (CGalaxyMapWnd* map = GetGalaxyMap()) map->ForgetObject(object);
  if (g_pRallyPointWnd != nullptr) g_pRallyPointWnd->ForgetObject(object);
  if (IPlanetShipListCommands* list = g_PlanetShipListCommands.Get()) list->ForgetObject(object);
  if (g_pAchievementWnd != nullptr) g_pAchievementWnd->ForgetPlanet(dynamic_cast<const classPlanet*>(object));
  // Every side panel lets the object go; when one showed it the screen
  // shows no object rather than a panel of what is gone.
  if (g_pGameScreen != nullptr) {
    bool shown = false;
    for (int kind = 0; kind < CGameScreen::PANEL_COUNT; ++kind) {
      IContextPanel* panel = g_pGameScreen->Panel(kind);
      if (panel != nullptr && panel->ForgetInPanel(object)) shown = true;
    }
    if (shown) g_pGameScreen->ShowContextFor(nullptr);
  }
}

void CScreensDisplay::ForgetDesign(classShipTypes* design) {
  if (IShipDesignCommands* designer = g_ShipDesignCommands.Get()) designer->ForgetDesign(design);
}

bool CScreensDisplay::HasMapViewAnyThread() { return GalaxyMapViewExists(); }

bool CScreensDisplay::IsPopupShowingAnyThread() {
  return g_pPopupManager != nullptr && g_pPopupManager->IsShowingAnyThread();
}

// The windows the model opens: each queues its popup kind (the window opens
// in its turn; a kind no window opens leaves the queue with a log line).
void CScreensDisplay::ShowEventScreen(const char* picture, const char* text) { QueueEventScreen(picture, text); }
void CScreensDisplay::ShowMessageAt(const char* picture, const char* text, const char* soundCue, LONG x, LONG y) {
  UIShowMessageAt(picture, text, soundCue, x, y);
}
// The value the model hands along has no field in the message box's
// record: the picture message is the message at a map position.
void CScreensDisplay::QueuePictureMessage(const char* picture, const char* text, const char* soundCue, LONG x,
                                          LONG y, LONG) {
  UIShowMessageAt(picture, text, soundCue, x, y);
}
void CScreensDisplay::ShowEventMessage(const char* text, const char* picture, const char* soundCue) {
  UIShowEventMessage(text, picture, soundCue);
}
void CScreensDisplay::ShowRandomEventPopup(classRandomEventType* event, classPlanet* capital) {
  UIShowRandomEvent(event, capital);
}
// The model's dialog style is the report's poll number.
void CScreensDisplay::ShowYearlyStatusDialog(LONG style, const char* title, const char* message,
                                             const char* picture) {
  UIShowQuarterlyReport(style, title, message, picture);
}
void CScreensDisplay::OpenPlanet(classPlanet* planet, bool onlyWhenNotQueued, LONG returnMode) {
  UIOpenPlanet(planet, onlyWhenNotQueued ? 1 : 0, returnMode);
}
void CScreensDisplay::ShowTechResearched(classTech* tech) { UIShowTechHeadline(tech); }
// The news goes to every player, whoever built it: the builder is the
// planet's owner.
void CScreensDisplay::ShowImprovementBuilt(classPlanet* planet, IPlanetImprovement* improvement) {
  if (planet == nullptr || improvement == nullptr) return;
  UIShowImprovementCompleted(improvement, planet->GetOwner(), planet);
}
void CScreensDisplay::ShowEthicsChoice() { UIShowEthics(); }
void CScreensDisplay::ShowRovereZavozuzWindow() { UIShowRovereZavozuz(); }
// The senate votes on the war against the target; the declaring empire is
// the local one, whose senate it is.
void CScreensDisplay::OpenSenateWarVote(LONG, LONG target) { UIShowWarVoteOnCiv(target); }
void CScreensDisplay::ShowElection() { UIShowElection(); }
void CScreensDisplay::OpenDiplomacy(LONG slot, LONG mode) { UIOpenDiplomacy(slot, mode); }

void CScreensDisplay::AddSocialNews(const char* image, const char* text, const char* header) {
  if (text == nullptr || *text == '\0') return;
  const std::string picture =
      image != nullptr && *image != '\0' ? std::string(image) : GetPlayerRobotImagePath();
  UIShowAlert(picture.c_str(), text, header, nullptr);
}

void CScreensDisplay::SaveEndOfGame(bool campaign) {
  if (g_pSaveFileManager == nullptr) {
    DebugMessage("End of game: no save-file manager; the final save is not written");
    return;
  }
  g_pSaveFileManager->SaveEndOfGame(campaign);
}

// The turn's entries go onto the info icon bar (those with an icon) and
// into the news, whose last turn's stories go first. The news window opens
// when it lists anything; the turn button stops glowing as the turn
// begins.
void CScreensDisplay::ShowTurnMessages(const std::vector<TurnNewsEntry>& entries) {
  if (g_pONNWnd != nullptr) g_pONNWnd->ClearMessages();
  for (const TurnNewsEntry& entry : entries) {
    CInfoIcon* icon = g_pInfoIconBar != nullptr && g_pGameScreen != nullptr ? MakeTurnIcon(entry) : nullptr;
    if (icon != nullptr) g_pInfoIconBar->AddIcon(icon);
    if (g_pONNWnd != nullptr) g_pONNWnd->AddMessage(entry.message, icon, entry.idlePlanet);
  }
  UIShowONN();
  UISetTurnGlow(false);
}

// ---- The end of a game

namespace {

// The credits' popup kind: skipped while no window opens it.
constexpr int kCreditsPopupKind = 44;

// The screens after a campaign mission's summary. Only a victory moves the
// campaign on; a loss leaves the mission to be played again.
void QueueCampaignFollowers(classGalaxy& galaxy, CCampaign& campaign, LONG code, bool ranked) {
  const bool won = GalaxyVictory::IsVictoryCode(code);
  if (won) {
    campaign.Advance(true, galaxy.Ratings().GetScore(g_ulLocalPlayerID, code));
    campaign.SaveProgress();
  }
  if (campaign.IsFinished()) {
    if (ranked)
      UIPromptPostGameOutcome();
    else if (g_pPopupManager != nullptr && g_pPopupManager->IsKindRegistered(kCreditsPopupKind))
      UIShowCredits();
  } else if (!won) {
    UIShowCampaignScreen();
  } else {
    if (ICampaignScreenCommands* campaigns = g_CampaignScreenCommands.Get())
      campaigns->PrepareNextMission(&campaign);
    UIShowMissionScreen();
  }
}

}  // namespace

Seam<ICampaignScreenCommands> g_CampaignScreenCommands("ICampaignScreenCommands");

void CScreensDisplay::ShowEndOfGame(LONG gameOverCode, const char* movie, bool ranked) {
  if (movie != nullptr && *movie != '\0') {
    if (g_pGameScreen != nullptr) g_pGameScreen->Hide(1);
    UIPlayMovie(movie);
  }
  UIShowSummary();
  classGalaxy* galaxy = g_pGalaxy;
  if (galaxy == nullptr) return;
  CCampaign* campaign = galaxy->Scenario().GetCampaign();
  if (campaign != nullptr && galaxy->Scenario().GetScenario() != nullptr &&
      gameOverCode != classGalaxy::GAME_OVER_RETIRED) {
    QueueCampaignFollowers(*galaxy, *campaign, gameOverCode, ranked);
  } else if (ranked) {
    UIPromptPostGameOutcome();
  } else {
    std::string record;
    galaxy->EndGameRecord().WriteEndGameRecord(record);
    UIShowTitleScreen();
  }
}
