// The screens' side of the shell's screen seam.
#include "ui/screens/game/screens_shell.h"

#include <string>

#include "battle/battle_seams.h"
#include "battle/battle_textures.h"
#include "core/game_state_lock.h"
#include "galaxy/galaxy_topics.h"
#include "objects/object_types.h"
#include "objects/starship.h"
#include "scene3d/resource_manager.h"
#include "ui/framework/app_hooks.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/galaxy_map_thumbnails.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/minimap.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/rally_point_wnd.h"
#include "ui/screens/game/ui_commands_map.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

MWin* CScreensShellScreens::GameScreen() { return g_pGameScreen; }

// The popup queue calls this through IPopupScreens. A game screen may not exist when it does, so
// the call is then dropped rather than kept for later.
void CScreensShellScreens::InstallGameKeys() {
  if (g_pGameScreen != nullptr) g_pGameScreen->InstallKeys();
}

void CScreensShellScreens::CloseHiddenSubScreen() {
  if (g_pGameScreen != nullptr) g_pGameScreen->CloseHiddenSubScreen();
}

// Target mode, asteroid moving and launch-point mode are each switched off without a test of which
// one is on, so a call with none active is fine. A new click mode that popups must end needs its
// own line here.
void CScreensShellScreens::ClearPointerModes() {
  ::UISetTargetMode(false, -1);
  ::UISetMoveAsteroidMode(false, -1);
  ::UISetLaunchPointMode(false, nullptr);
}

void CScreensShellScreens::CreatePopupManager() {
  HeadlessShellScreens::CreatePopupManager();
  // A second call keeps the manager and the requests waiting in it. A new one is made only after
  // DestroyPopupManager has put the pointer back to null.
  if (g_pPopupManager == nullptr) g_pPopupManager = new CPopupManager();
}

// The leading :: below is needed: inside this member the plain name would find the member itself,
// and the call would recurse without end. The same holds for the other overrides here that share
// name and parameters with a global function.
void CScreensShellScreens::UIShowTitleScreen() {
  HeadlessShellScreens::UIShowTitleScreen();
  ::UIShowTitleScreen();
}

void CScreensShellScreens::UIPlayMovie(const char* path, long kind) {
  HeadlessShellScreens::UIPlayMovie(path, kind);
  // Kind 0 has its own command. Another kind, say 5, is pushed here as a request of kind 5 whose
  // record holds the path as its picture.
  if (kind == 0) return ::UIPlayMovie(path);
  // Tested before the record is allocated: without a queue to take the request, the new
  // CMessageData would have no owner to free it.
  if (g_pPopupManager == nullptr) return;
  PopupRequest request;
  request.pMessage = new CMessageData();
  request.pMessage->SetPicture(path);
  g_pPopupManager->Push(static_cast<int>(kind), request);
}

void CScreensShellScreens::UIShowCampaignScreen() {
  HeadlessShellScreens::UIShowCampaignScreen();
  ::UIShowCampaignScreen();
}

namespace {

// The stacked-ships panel while it is the side panel shown.
IContextPanel* ShownStackedPanel() {
  // The page test comes first because the screen can hold this panel while showing another one.
  // The panel's window is tested as well, since the current page may be set while that window is
  // missing or hidden.
  if (g_pGameScreen == nullptr || g_pGameScreen->CurrentPage() != CGameScreen::PANEL_STACKED_SHIPS) return nullptr;
  IContextPanel* panel = g_pGameScreen->Panel(CGameScreen::PANEL_STACKED_SHIPS);
  return panel != nullptr && panel->PanelWindow() != nullptr && !panel->PanelWindow()->IsHidden() ? panel
                                                                                                  : nullptr;
}

}  // namespace

bool CScreensShellScreens::IsStackedShipsPanelShown() { return ShownStackedPanel() != nullptr; }

// The panel is looked up again at each key action instead of being remembered from
// IsStackedShipsPanelShown. If it has gone since that question was asked, only the headless step
// happens.
void CScreensShellScreens::StackedShipsFormFleet() {
  HeadlessShellScreens::StackedShipsFormFleet();
  if (IContextPanel* panel = ShownStackedPanel()) panel->FormFleetFromPanel();
}

void CScreensShellScreens::StackedShipsDisbandFleets() {
  HeadlessShellScreens::StackedShipsDisbandFleets();
  if (IContextPanel* panel = ShownStackedPanel()) panel->DisbandPanelFleets();
}

void CScreensShellScreens::StackedShipsScrap() {
  HeadlessShellScreens::StackedShipsScrap();
  if (IContextPanel* panel = ShownStackedPanel()) panel->ScrapPanelSelection();
}

void CScreensShellScreens::EnterGameScreen(unsigned long localPlayer) {
  // The action is recorded here directly, not through the headless method. Player 3 gives the text
  // "EnterGameScreen 3"; the global command takes no player, so the number goes no further than
  // this record.
  RecordScreenAction("EnterGameScreen " + std::to_string(localPlayer));
  ::UIEnterGameScreen();
}

void CScreensShellScreens::QueuePopup(long kind, long player) {
  HeadlessShellScreens::QueuePopup(kind, player);
  if (g_pPopupManager == nullptr) return;
  // Only the kind and nCivID are set. The request carries no message record, unlike the movie
  // request above.
  PopupRequest request;
  request.nCivID = static_cast<int>(player);
  g_pPopupManager->Push(static_cast<int>(kind), request);
}

void CScreensShellScreens::ClearPopupQueues() {
  HeadlessShellScreens::ClearPopupQueues();
  // This empties the queue but keeps the manager, so requests can be pushed again straight
  // afterwards.
  if (g_pPopupManager != nullptr) g_pPopupManager->Clear(1);
}

void CScreensShellScreens::UIEndTurn() {
  HeadlessShellScreens::UIEndTurn();
  ::UIEndTurn();
}

void CScreensShellScreens::UpdateAgentButton() {
  HeadlessShellScreens::UpdateAgentButton();
  UIUpdateAgentButton();
}

void CScreensShellScreens::OpenAgentPlacementWindow(classPlanet* planet) {
  HeadlessShellScreens::OpenAgentPlacementWindow(planet);
  // Without the window there is nothing to open, and no refusal to show.
  if (g_PlaceAgentCommands.Get() != nullptr) UIOpenAgentPlacement(planet);
}

void CScreensShellScreens::ResetScreensForNewGame() {
  HeadlessShellScreens::ResetScreensForNewGame();
  // A battle still shown ends before its galaxy goes.
  UIEndFleetBattle();
  // References to entries taken from Journal() are invalid after this; the vector itself stays and
  // can be read again.
  m_journal.clear();
  // The old game's nodes go before its objects do.
  if (CGalaxyMapWnd* map = GetGalaxyMap()) map->ClearMap();
  // The designer's parts list shows no row of the old game.
  if (IShipDesignCommands* designer = g_ShipDesignCommands.Get()) designer->ReleasePartsList();
  // Nor does the shipyard's design list.
  if (IShipYardCommands* shipYard = g_ShipYardCommands.Get()) shipYard->ReleaseDesignRows();
}

void CScreensShellScreens::LoadShipDesignScreen(unsigned long localPlayer) {
  // A designer that registers later does not learn the player from this call, so it must exist by
  // now.
  if (IShipDesignCommands* designer = g_ShipDesignCommands.Get())
    designer->LoadPlayer(static_cast<LONG>(localPlayer));
}

void CScreensShellScreens::PreloadBattleTextures(const std::vector<std::string>& paths) {
  CGalaxyMapWnd* map = GetGalaxyMap();
  // The textures are listed against the map's scene, so the map must be made before this call.
  // Without it the paths are dropped, not kept.
  if (map == nullptr) return;
  for (const std::string& path : paths) AddBattleTexture(path.c_str(), map->Scene());
}

void CScreensShellScreens::AddJournalEntry(long kind, const char* title, const char* body,
                                           const char* picture) {
  // Building a std::string from a null pointer is undefined, so null becomes empty text: kind 2
  // with title "A" and two nulls is stored as 2, "A", "", "". The entry holds copies, and the
  // caller's buffers may go afterwards.
  const auto text = [](const char* s) { return std::string(s != nullptr ? s : ""); };
  m_journal.push_back({kind, text(title), text(body), text(picture)});
}

void CScreensShellScreens::ReleaseShipDesign(const classShipTypes* design) {
  HeadlessShellScreens::ReleaseShipDesign(design);
  // The reset deletes the design right after: its definition goes with it.
  if (IShipDesignCommands* designer = g_ShipDesignCommands.Get(); designer != nullptr && design != nullptr)
    designer->ForgetDesign(const_cast<classShipTypes*>(design));
}

void CScreensShellScreens::BeginGameScreens(unsigned long localPlayer) {
  HeadlessShellScreens::BeginGameScreens(localPlayer);
  if (CGalaxyMapWnd* map = GetGalaxyMap()) {
    // The guard lasts to the end of this block, so the map is emptied and filled under one hold of
    // the game state. It is released before the research screen begins its game.
    GameStateGuard state;
    // Cleared here too, although a reset already does so: populating a map that still had nodes
    // would add to them.
    map->ClearMap();
    map->PopulateMap(g_pGalaxy);
  }
  if (IResearchScreenCommands* research = g_ResearchScreenCommands.Get()) research->BeginGame();
}

bool CScreensShellScreens::HasGalaxyMap() { return GetGalaxyMap() != nullptr; }

void CScreensShellScreens::SnapBackCamera() {
  if (C3DWindow* map = g_pMainMap) map->ResetCameraYaw();
}

bool CScreensShellScreens::IsGalaxyMapShown() {
  const CGalaxyMapWnd* map = GetGalaxyMap();
  // A map can exist and be hidden, so HasGalaxyMap may be true while this is false.
  return map != nullptr && !map->IsHidden();
}

// On false the caller's point is left as it was, so the result must be tested before the point is
// used. A hit at 120, 45 gives the point 120, 45, 0: the height is set to zero whatever the pick
// returned.
bool CScreensShellScreens::GetMapPointUnderPointer(WorldPoint& point) {
  CGalaxyMapWnd* map = GetGalaxyMap();
  if (map == nullptr) return false;
  short x = 0;
  short y = 0;
  GetAppHooks()->GetMousePosition(x, y);
  // A ray that misses the plane names no point (never the map's corner).
  D3DXVECTOR3 at;
  if (!map->ScreenToMap(&at, x, y)) return false;
  point = WorldPoint{at.x, at.y, 0.0f};
  return true;
}

void CScreensShellScreens::FlushResourceManager() { FlushGlobalResourceManager(); }

// Each records the action (the shell's tests read it) and then asks the
// builder of the same name, which queues the message or question.
void CScreensShellScreens::UnhideUpgradeStarbasePrompt(classStarShip* constructor, classStarShip* starbase) {
  HeadlessShellScreens::UnhideUpgradeStarbasePrompt(constructor, starbase);
  ::UnhideUpgradeStarbasePrompt(constructor, starbase);
}
void CScreensShellScreens::UIShowStarbaseFundsError(classStarShip* constructor) {
  HeadlessShellScreens::UIShowStarbaseFundsError(constructor);
  ::UIShowStarbaseFundsError(constructor);
}
void CScreensShellScreens::EnsureShipThumbnail(const classShipTypes* design, const char* stylePrefix,
                                               long styleValue, unsigned long localPlayer,
                                               const char* thumbnailName) {
  HeadlessShellScreens::EnsureShipThumbnail(design, stylePrefix, styleValue, localPlayer, thumbnailName);
  // The path is received only because the builder takes a place for it, and is dropped on return.
  // The thumbnail name goes to the headless step alone, so it has no effect on the picture made.
  std::string path;
  ::EnsureShipThumbnail(design, stylePrefix, static_cast<LONG>(styleValue), static_cast<LONG>(localPlayer), &path);
}
void CScreensShellScreens::UIShowQuickProject(classPlanet* planet) {
  HeadlessShellScreens::UIShowQuickProject(planet);
  ::UIShowQuickProject(planet, 0, 1);
}
void CScreensShellScreens::UIShowStarport(classPlanet* planet, classShipTypes* design) {
  HeadlessShellScreens::UIShowStarport(planet, design);
  ::UIShowStarport(planet, design, 1, 0);
}
bool CScreensShellScreens::IsRallyPointWindowHidden() {
  // No window counts as hidden, so the rally key then asks to show the points rather than to hide
  // them.
  return g_pRallyPointWnd == nullptr || g_pRallyPointWnd->IsHidden();
}
void CScreensShellScreens::UIShowRallyPoints(classPlanet* planet, classStarShip* ship) {
  HeadlessShellScreens::UIShowRallyPoints(planet, ship);
  ::UIShowRallyPoints(nullptr, planet, ship, 0);
}
void CScreensShellScreens::HideRallyPoints() {
  HeadlessShellScreens::HideRallyPoints();
  if (g_pRallyPointWnd != nullptr) g_pRallyPointWnd->Hide(0);
}
void CScreensShellScreens::UIPromptHarvestResource(classStarShip* constructor, classResource* resource) {
  HeadlessShellScreens::UIPromptHarvestResource(constructor, resource);
  ::UIPromptHarvestResource(constructor, resource);
}
void CScreensShellScreens::PromptDecommissionMiningBase(CAsteroidFieldMiningBase* base) {
  HeadlessShellScreens::PromptDecommissionMiningBase(base);
  UIPromptDecommissionMiningBase(base);
}
void CScreensShellScreens::PromptDestroyColony(classPlanet* planet) {
  HeadlessShellScreens::PromptDestroyColony(planet);
  UIPromptDestroyColony(planet);
}
void CScreensShellScreens::UISaveCustomMap() {
  HeadlessShellScreens::UISaveCustomMap();
  UIOpenSaveCustomMap();
}

void DestroyPopupManager() {
  delete g_pPopupManager;
  // Cleared because the null tests throughout these screens are what stop later calls from
  // reaching the deleted manager.
  g_pPopupManager = nullptr;
  g_pPopupScreen = nullptr;
}

bool CScreensShellScreens::ZoomMiniMap(int step) {
  if (g_pMainMiniMap == nullptr) return false;
  // Only the sign counts: -1 and -3 both zoom in by one call, while 0 goes the same way as +1 and
  // zooms out.
  if (step < 0)
    g_pMainMiniMap->ZoomIn();
  else
    g_pMainMiniMap->ZoomOut();
  // The centring follows the zoom so that it works at the new scale, and the game screen is told
  // last, once the mini-map has settled.
  g_pMainMiniMap->RecentreOnView();
  if (g_pGameScreen != nullptr)
    g_pGameScreen->OnMessage(g_pGameScreen, MWinMessage(CMiniMap::kMsgZoomChanged, g_pMainMiniMap->id), 0, 0);
  // True means there was a mini-map to act on, even if no game screen was there to be told.
  return true;
}
