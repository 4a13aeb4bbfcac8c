/*
 * Runs the main in-game view: it builds the controls from a screen package, shows one mode at a
 * time (the map or a sub-screen) and fills the top bar, side panel and console from the galaxy and
 * the local civilization. The constructor loads the package and Create runs the set-up once,
 * caching the field ids that OnMessage later compares with incoming messages. Input goes through
 * OnMessage to HandleActivate, SwitchScreen or the map; ticks drive edge scrolling and the turn
 * glow. Two flags ask for a redraw, and FrameUpdate answers them while the screen is visible.
 * Galaxy data is read under GameStateGuard, and handlers treat field id 0 as no control.
 */
#include "ui/screens/game/game_screen.h"

#include <cmath>
#include <string>
#include <utility>

#include "control_ids/MainWnd.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "core/sound_system.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/game_types.h"
#include "data/tech.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "empire/power_rating.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "graphics/galaxy_view.h"
#include "objects/asteroid_field.h"
#include "objects/fleet.h"
#include "objects/object_types.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/starship.h"
#include "platform/app_window.h"
#include "ports/interface_color.h"
#include "ports/ui_port.h"
#include "shell/preferences.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/key_maps.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/value_displays.h"
#include "ui/screens/game/edge_scroll.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/galaxy_map_messages.h"
#include "ui/screens/game/info_icons.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/minimap.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/property_page.h"
#include "ui/screens/game/ui_commands_map.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

// Compared with this in the destructor, so destroying one screen cannot clear a pointer that
// already names another.
CGameScreen* g_pGameScreen = nullptr;

namespace {

// Mini-map layers: the button, its hint, the mini-map's flag and toggle.
struct MiniMapLayer {
  // Looked up by name in SetupControls, so it must match the control's name in the screen package
  // letter for letter, odd spellings included.
  const char* button;
  const char* hint;
  // Pointers to members let one loop read every layer's flag and one loop call every toggle, so a
  // new layer needs a table row and no new branch.
  LONG CMiniMap::*flag;
  void (CMiniMap::*toggle)();
};
// A row's index is also its index in m_layerButtons. The loops run to kLayerCount and not to the
// table's size, so the two must agree when a layer is added or removed.
constexpr MiniMapLayer kMiniMapLayers[] = {
    {"Main_MiniMap_Auto_Button", "MM_AutoPilot", &CMiniMap::m_paintAutoPilot, &CMiniMap::ToggleAutoPilot},
    {"Main_MiniMap_Trade_Button", "MM_Trade", &CMiniMap::m_paintTradeRoutes, &CMiniMap::ToggleTradeRoutes},
    {"Main_MiniMap_ZOC_Button", "MM_ZOC", &CMiniMap::m_paintOwnership, &CMiniMap::ToggleOwnership},
    {"Main_MiniMap_Industry_Button", "MM_Industry", &CMiniMap::m_paintManufacturing,
     &CMiniMap::ToggleManufacturing},
    {"Main_MiniMap_Pop_Button", "MM_Population", &CMiniMap::m_paintPopulation, &CMiniMap::TogglePopulation},
    {"Main_MiniMap_Rally_Button", "MM_RallyPoints", &CMiniMap::m_paintRallyPoints,
     &CMiniMap::ToggleRallyPoints},
    {"Main_MiniMap_Ship_Button", "MM_Ships", &CMiniMap::m_paintShips, &CMiniMap::ToggleShips},
    {"Main_MiniMap_Planets_Button", "MM_Planets", &CMiniMap::m_paintPlanets, &CMiniMap::TogglePlanets},
    {"Main_MiniMap_Stars_Button", "MM_Stars", &CMiniMap::m_paintStars, &CMiniMap::ToggleStars},
    {"Main_MiniMap_Anomoly_Button", "MM_Anomalies", &CMiniMap::m_paintAnomalies, &CMiniMap::ToggleAnomalies},
    {"Main_MiniMap_Asteroids_Button", "MM_Asteroids", &CMiniMap::m_paintAsteroidFields,
     &CMiniMap::ToggleAsteroidFields}};

// The corner pieces and their diagonal directions.
struct EdgeCorner {
  const char* objId;
  // x is 1 for right and -1 for left; y is 1 for up and -1 for down, following the map's axes and
  // not the screen's.
  float x, y;
};
// Each corner of the screen has two pieces, one at the end of each strip that meets there, and
// both carry the same diagonal.
constexpr EdgeCorner kEdgeCorners[] = {{"EdgeScroll_Bottom_Right", 1, -1}, {"EdgeScroll_Bottom_Left", -1, -1},
                                       {"EdgeScroll_Right_Bottom", 1, -1}, {"EdgeScroll_Left_Bottom", -1, -1},
                                       {"EdgeScroll_Top_Right", 1, 1},     {"EdgeScroll_Right_Top", 1, 1},
                                       {"EdgeScroll_Left_Top", -1, 1},     {"EdgeScroll_Top_Left", -1, 1}};

constexpr D3DCOLOR kOrange = 0xFFFFA200;
constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kYellow = 0xFFFFFF00;
constexpr D3DCOLOR kGreen = 0xFF00FF00;
// With kTileUnits this makes a sector 15 × 100 = 1500 map units wide, the divisor in
// FormatSectorTitle.
constexpr LONG kSectorTiles = 15;
constexpr float kTileUnits = 100.0f;
// The comparison in UpdateFields is strict: the morale picture is still hidden at 24 turns of debt
// and appears at 25.
constexpr LONG kMoraleDebtTurns = 24;

const char* GameScreenText(const char* table, const char* entry) {
  // Without a string table the entry's own name is returned, so labels still show something
  // readable.
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : entry;
}

classCivilization* LocalCiv() {
  // Null when no galaxy is loaded. The callers here take GameStateGuard first and use the record
  // while they hold it.
  return g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
}

// The map's launch-point, target and asteroid-move pointer modes off, with
// agentToo the agent placement as well; each restores the normal cursor.
void PointerModesOff(bool agentToo) {
  // Each call passes the null or -1 that stands for no object along with the off switch.
  UISetLaunchPointMode(false, nullptr);
  UISetTargetMode(false, -1);
  UISetMoveAsteroidMode(false, -1);
  if (agentToo) UISetAgentPlacementMode(false);
}

}  // namespace

// ---- Helpers of the top bar

D3DCOLOR TreasuryColour(LONG treasury, LONG income, LONG spending) {
  // In debt, orange needs income strictly above spending: -50 with income 200 and spending 150 is
  // orange, while 150 against 150 is red.
  if (treasury < 0) return spending < income ? kOrange : kRed;
  // A treasury of exactly 0 is judged here, not as debt. Income 100 with spending 100 stays green;
  // spending 101 turns it yellow.
  return income < spending ? kYellow : kGreen;
}

D3DCOLOR ApprovalColour(LONG approval) {
  // The bounds belong to the better colour: 44 is red, 45 and 69 are yellow, 70 is green.
  if (approval < 45) return kRed;
  return approval < 70 ? kYellow : kGreen;
}

void FormatResearchEta(LONG weeks, std::string& out) {
  // A negative count means the research will not finish. It has to be caught before the cast to
  // unsigned below, which would print it as a huge number.
  if (weeks < 0) {
    out = GameScreenText("ResearchWnd", "Never");
    return;
  }
  // 0 and 1 both take the singular word; the plural starts at 2.
  FormatString(out, "%lu %s", static_cast<unsigned long>(weeks),
               GameScreenText("MainWnd", weeks < 2 ? "WeekSingular" : "WeekPlural"));
}

void FormatSectorTitle(const char* title, float mapX, float mapY, std::string& out) {
  const float sector = kTileUnits * static_cast<float>(kSectorTiles);
  // Truncated to whole sectors of 1500 units: x 3200 gives column 2 and y 1499 gives row 0,
  // printed as "02-00" after the title. Negative positions are held at 0, because converting a
  // negative float to an unsigned type is undefined.
  const unsigned long column = mapX > 0 ? static_cast<unsigned long>(mapX / sector) : 0;
  const unsigned long row = mapY > 0 ? static_cast<unsigned long>(mapY / sector) : 0;
  FormatString(out, "%s %02lu-%02lu", title != nullptr ? title : "", column, row);
}

// ---- Construction and set-up

CGameScreen::CGameScreen(MWin* parent) : classEditFieldWin(parent) {
  SetName("GameScreen");
  // The four control types are registered before the package loads, because the fields it builds
  // are fetched as these types afterwards.
  RegisterMiniMapType(*controlGroup);
  RegisterEdgeScrollType(*controlGroup);
  RegisterGalaxyMapType(*controlGroup);
  RegisterPropertyPageType(*controlGroup);
  // m_loaded stays unset when the package fails to load, and Create then skips the set-up.
  if (LoadScreenPackage(*this, "screens\\MainWnd.dxpack")) m_loaded = true;
  m_mapDisplay = GetFieldIdQuiet(ids::MainWnd::MainMapDisplay);
  // g_pMainMap is set here when the package holds a map control. The methods below test it for
  // null, as the screen can exist without one.
  if (auto* map = FieldAs<C3DWindow>(m_mapDisplay)) {
    g_pMainMap = map;
    map->EnableKeyMap(1);
    map->SetKeyMap(keymaps::kStarMapName, keymaps::kStarMap, m_gameKeys);
  }
  SetFieldTextByName(ids::MainWnd::MainLocationTitle, "0-0");
  m_researchArea = GetFieldIdQuiet(ids::MainWnd::Main_Current_Tech_Back);
  m_rallyArea = GetFieldIdQuiet(ids::MainWnd::Main_Rally_Context_Back);
  // The research and rally areas are alternatives. The rally area is left showing here, and
  // ClearRally, run from Refresh, swaps them before play.
  if (GetFieldWindow(m_rallyArea) != nullptr) ShowField(m_researchArea, false);
}

CGameScreen::~CGameScreen() {
  // The map lets go of the mini-map before the mini-map goes with the
  // screen's children.
  if (CGalaxyMapWnd* map = GetGalaxyMap(); map != nullptr && map->IsMiniMap(g_pMainMiniMap))
    map->SetMiniMap(nullptr);
  // Settings are saved and the global is cleared only for a mini-map that belongs to this screen;
  // one owned by another window is left alone.
  if (g_pMainMiniMap != nullptr && ContainsWindow(g_pMainMiniMap)) {
    // The screens go at shutdown: the player's layer choices are kept.
    g_pMainMiniMap->SaveSettings();
    g_pMainMiniMap = nullptr;
  }
  if (g_pGameScreen == this) g_pGameScreen = nullptr;
}

// Looks in the id map directly and answers 0 for an unknown name. Code that compares ids has to
// rule out 0 first, or a missing control would match a message without a field.
WORD CGameScreen::GetFieldIdQuiet(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0;
}

// A control that is missing from the package counts as not shown.
bool CGameScreen::IsShown(WORD fieldId) const {
  MWin* control = GetFieldWindow(fieldId);
  return control != nullptr && !control->IsHidden();
}

// The constructor attached the map's keys with the handler held at that time, so the map's key map
// is set again here. The cheat and ship handlers are just stored and take effect at the next
// InstallKeys.
void CGameScreen::SetKeyHandlers(KeyMapHandler gameKeys, KeyMapHandler cheatKeys, KeyMapHandler shipKeys) {
  m_gameKeys = gameKeys;
  m_cheatKeys = cheatKeys;
  m_shipKeys = shipKeys;
  if (g_pMainMap != nullptr && GetFieldWindow(m_mapDisplay) == g_pMainMap)
    g_pMainMap->SetKeyMap(keymaps::kStarMapName, keymaps::kStarMap, m_gameKeys);
}

void CGameScreen::Create() {
  // The base class's Create runs on every call, while the set-up below runs once. Refresh calls
  // this each time, so m_setUp is what keeps the set-up from repeating.
  classEditFieldWin::Create();
  if (m_setUp || !m_loaded) return;
  m_setUp = true;
  SetupControls();
}

void CGameScreen::SetupControls() {
  // Step 1: the controls behaviour hangs on.
  m_miniMapDisplay = GetFieldIdQuiet(ids::MainWnd::MiniMapDisplay);
  // The ids are cached because messages carry an id, not a name: HandleActivate and OnMessage
  // compare against these members.
  m_findBtn = GetFieldId(ids::MainWnd::MainFindBtn);
  m_turnBtn = GetFieldId(ids::MainWnd::MainTurnBtn);
  m_skipBtn = GetFieldId(ids::MainWnd::MainSkipBtn);
  m_mainDisplay = GetFieldId(ids::MainWnd::MainDisplay);
  m_dateTitle = GetFieldId(ids::MainWnd::MainDateTitle);
  m_techName = GetFieldId(ids::MainWnd::Main_Current_Tech_Name_Title);
  m_techValue = GetFieldId(ids::MainWnd::Main_Current_Tech_Value);
  m_techStatus = GetFieldId(ids::MainWnd::Main_Current_Tech_Status);
  m_techTitle = GetFieldId(ids::MainWnd::Main_Current_Tech_Title);
  m_dropClear = GetFieldId(ids::MainWnd::Main_Dropdown_Control_Clear);
  m_dropLaunch = GetFieldId(ids::MainWnd::Main_Dropdown_Control_Launch);
  m_dropBack = GetFieldId(ids::MainWnd::Main_Dropdown_Control_Back);
  m_zoomBling = GetFieldId(ids::MainWnd::Main_MiniMap_Zoom_Bling);
  m_locationTitle = GetFieldId(ids::MainWnd::MainLocationTitle);
  m_moneyValue = GetFieldId(ids::MainWnd::MainMoneyValue);
  m_popValue = GetFieldId(ids::MainWnd::MainPopValue);
  m_rallyMove = GetFieldId(ids::MainWnd::Main_Rally_Move_Button);
  m_rallyDetails = GetFieldId(ids::MainWnd::Main_Rally_Details_Button);
  m_rallyDisband = GetFieldId(ids::MainWnd::Main_Rally_Disband_Button);
  m_rallyLocation = GetFieldId(ids::MainWnd::Main_Rally_Location_Title);
  m_rallyName = GetFieldId(ids::MainWnd::Main_Rally_Name_Title);
  m_rallyNormal = GetFieldId(ids::MainWnd::Main_Rally_Normal_Button);
  m_moraleImage = GetFieldId(ids::MainWnd::Main_Money_Morale_Image);
  m_leftSide = GetFieldId(ids::MainWnd::Main_Left_Side);
  m_rightSide = GetFieldId(ids::MainWnd::Main_Right_Side);
  m_console = GetFieldId(ids::MainWnd::Main_Console);
  m_buttonsBar = GetFieldId(ids::MainWnd::MainButtonsBar);
  m_domesticBtn = GetFieldId(ids::MainWnd::MainDomesticBtn);
  m_techBtn = GetFieldId(ids::MainWnd::MainTechBtn);
  m_diplomacyBtn = GetFieldId(ids::MainWnd::MainDiplomacyBtn);
  m_graphsBtn = GetFieldId(ids::MainWnd::MainGraphsBtn);
  m_menuBtn = GetFieldId(ids::MainWnd::MainMenuBtn);
  m_shipYardBtn = GetFieldId(ids::MainWnd::ShipYardBtn);
  m_shipPlanetBtn = GetFieldId(ids::MainWnd::ShipPlanetBtn);
  m_hideBtn = GetFieldId(ids::MainWnd::Main_Hide_Button);
  m_showBtn = GetFieldId(ids::MainWnd::Main_Show_Button);
  m_agentButton = GetFieldId(ids::MainWnd::Main_Agent_Button);
  m_agentIcon = GetFieldId(ids::MainWnd::Main_Agent_Icon);
  m_powerBar = GetFieldId(ids::MainWnd::Main_Powerbar_Graph);
  m_approvalTitle = GetFieldId(ids::MainWnd::Main_Current_Approval_Title);
  m_approvalValue = GetFieldId(ids::MainWnd::Main_Current_Tech_Name_Title3);
  m_turnGlow = GetFieldId(ids::MainWnd::Main_Turn_Button_Glow);

  // Step 2: texts and start states.
  SetFieldText(m_techTitle, GameScreenText("MainWnd", "NowResearching"));
  SetFieldText(m_findBtn, GameScreenText("MainWnd", "FindBtn"));
  SetFieldText(m_turnBtn, GameScreenText("MainWnd", "TurnBtn"));
  SetFieldText(m_skipBtn, GameScreenText("MainWnd", "SkipBtn"));
  SetFieldText(m_menuBtn, GameScreenText("MainWnd", "MenuBtn"));
  SetFieldToolTip(m_dropClear, GameScreenText("MainWnd", "ClearIcons"));
  SetFieldToolTip(m_dropLaunch, GameScreenText("MainWnd", "LaunchShips"));
  SetFieldText(m_approvalTitle, GameScreenText("MainWnd", "Approval"));
  SetFieldText(m_rallyMove, GameScreenText("MainWnd", "Move"));
  SetFieldText(m_rallyDetails, GameScreenText("MainWnd", "Details"));
  SetFieldText(m_rallyDisband, GameScreenText("MainWnd", "Disband"));
  ShowField(m_moraleImage, false);
  for (WORD field : {m_techName, m_techValue, m_techStatus, m_researchArea})
    if (MWin* control = GetFieldWindow(field)) control->flags |= MWF_MOUSE_TRANSPARENT;
  ShowField(m_skipBtn, false);
  ShowField(m_dropBack, false);

  // Step 3: the map and the heights of both console states.
  const SHORT barHeight = GetFieldWindow(m_buttonsBar) != nullptr ? GetFieldWindow(m_buttonsBar)->height : 0;
  if (MWin* map = GetFieldWindow(m_mapDisplay)) {
    // The render lock is held while the map is shown and measured.
    RenderLockGuard render;
    map->Show();
    m_mapHeight = map->height;
    // Collapsed, the map reaches down to the buttons bar: a screen 768 high with a bar of 40 gives
    // 728. The expanded height is recorded in the line above, before anything has resized the map.
    m_collapsedMapHeight = static_cast<SHORT>(height - barHeight);
  }
  if (MWin* left = GetFieldWindow(m_leftSide)) {
    m_leftHeight = left->height;
    // The side piece grows by as much as the map does: with the map going from 568 to 728, a side
    // of 600 becomes 760. It depends on both map heights, so the map has to be measured first.
    m_collapsedLeftHeight =
        static_cast<SHORT>(std::max(0, left->height + m_collapsedMapHeight - m_mapHeight));
  }
  if (MWin* right = GetFieldWindow(m_rightSide)) {
    m_rightHeight = right->height;
    m_collapsedRightHeight =
        static_cast<SHORT>(std::max(0, right->height + m_collapsedMapHeight - m_mapHeight));
  }

  // Step 4: the mini-map window and the side-panel area (the panels
  // register themselves as they are built).
  ShowField(m_miniMapDisplay, true);
  if (auto* mini = FieldAs<CMiniMap>(m_miniMapDisplay)) {
    // Registration and the saved settings come before step 5, where UpdateMiniMapButtons reads the
    // layer flags through g_pMainMiniMap.
    mini->registration.Register(mini, g_pMainMiniMap);
    mini->LoadSettings();
    if (CGalaxyMapWnd* map = GetGalaxyMap()) map->SetMiniMap(mini);
  }
  ShowField(m_mainDisplay, true);

  // Step 5: the mini-map controls.
  m_zoomTitle = GetFieldId(ids::MainWnd::Main_MiniMap_Zoom_Title);
  m_zoomIn = GetFieldId(ids::MainWnd::Main_MiniMap_Zoom_In_Button);
  m_zoomOut = GetFieldId(ids::MainWnd::Main_MiniMap_Zoom_Out_Button);
  SetFieldText(m_zoomTitle, "100");
  // Filled in table order, which lets HandleLayerButton and LayerHint go from a button's id back
  // to its row by index.
  for (int i = 0; i < kLayerCount; ++i) m_layerButtons[i] = GetFieldId(kMiniMapLayers[i].button);
  UpdateMiniMapButtons();
  m_optionsTitle = GetFieldId(ids::MainWnd::Main_MiniMap_Options_Title);
  SetFieldText(m_optionsTitle, GameScreenText("MainWnd", "MM_Default"));

  // Step 6: the edges.
  SetupEdgeScrolls();

  // Step 7: the power bar and the glow.
  if (auto* bar = FieldAs<PieBar>(m_powerBar)) bar->SetHorizontal(true);
  // The glow is drawn in front but marked transparent to the mouse, so it does not take the clicks
  // meant for what lies under it.
  if (MWin* glow = GetFieldWindow(m_turnGlow)) {
    glow->BringToFront(1);
    SetPictureFrame(m_turnGlow, "Gfx/Models/Turn_Glow.png");
    glow->flags |= MWF_MOUSE_TRANSPARENT;
  }
  SetTurnGlow(0);
  // The frame's ticks drive the edge scrolling and the glow (delivered
  // only while the screen shows).
  StartTicks();
}

void CGameScreen::SetupEdgeScrolls() {
  const char* strips[] = {"EdgeScrollTop", "EdgeScrollBottom", "EdgeScrollLeft", "EdgeScrollRight"};
  CEdgeScroll** slots[] = {&m_edgeTop, &m_edgeBottom, &m_edgeLeft, &m_edgeRight};
  // Only a full screen scrolls by its edges: in a window the pointer leaves
  // over the edges on its way to the desktop.
  const plat::DisplayMode desktop = plat::GetDesktopDisplayMode();
  // Full screen is judged by size alone: the screen must match the desktop in both width and
  // height.
  const bool fullScreen = width == desktop.width && height == desktop.height;
  // Emptied first, so running this again cannot add the same piece twice and double its share of
  // the scroll speed.
  m_edgeScrolls.clear();
  auto edgeOf = [this](const char* objId) { return FieldAs<CEdgeScroll>(GetFieldId(objId)); };
  for (int i = 0; i < 4; ++i) {
    // The slot is written even when the strip is missing or about to be hidden, because
    // CollapseConsole and ExpandConsole resize the left and right strips through these members.
    CEdgeScroll* edge = edgeOf(strips[i]);
    *slots[i] = edge;
    if (edge == nullptr) continue;
    if (!fullScreen) {
      edge->Hide(1);
      continue;
    }
    edge->BringToFront(1);
    edge->Create();
    edge->flags &= ~static_cast<DWORD>(MWF_MOUSE_TRANSPARENT);
    edge->Show();
    // Only pieces in this list are asked for a velocity by ScrollByEdges, so in a window the list
    // stays empty and the edges do nothing.
    m_edgeScrolls.push_back(edge);
  }
  for (const EdgeCorner& corner : kEdgeCorners) {
    CEdgeScroll* edge = edgeOf(corner.objId);
    if (edge == nullptr) continue;
    if (!fullScreen) {
      edge->Hide(1);
      continue;
    }
    edge->BringToFront(1);
    // The corner pieces are given their diagonal here; the four strips above get no direction from
    // this method.
    edge->SetDirection(corner.x, corner.y, 0);
    edge->flags &= ~static_cast<DWORD>(MWF_MOUSE_TRANSPARENT);
    edge->Show();
    m_edgeScrolls.push_back(edge);
  }
}

// ---- Sub-screens

void CGameScreen::RegisterSubScreen(int mode, MWin* window) {
  // Mode 0 is the bare map and has no window, so valid modes start at 1. Anything outside the
  // range is ignored, and a second registration for a mode replaces the first.
  if (mode < 1 || mode >= kModeCount) return;
  m_subScreens[mode] = window;
}

MWin* CGameScreen::SubScreen(int mode) const {
  // Null for mode 0, for a mode out of range and for one that has no window registered, so callers
  // must test the result.
  return mode >= 1 && mode < kModeCount ? m_subScreens[mode] : nullptr;
}

void CGameScreen::SwitchScreen(int mode, bool toggle) {
  // With toggle, asking for the current mode while its window shows goes back to the map: pressing
  // the diplomacy button twice goes 0 to 4 to 0. Without toggle, the same request shows and
  // refreshes the window again.
  if (mode < 0 || mode >= kModeCount) return;
  // 1. Pointer modes off; the agent placement applied again, which puts
  // its cursor back.
  PointerModesOff(false);
  UISetAgentPlacementMode(UIIsAgentPlacementMode());
  // 2. Leaving the current mode.
  if (mode != m_mode) {
    // The top bar's research lines are refreshed on leaving mode 2, since the research target may
    // have changed there.
    if (m_mode == 2) UpdateResearchText();
    if (m_mode == 10 && g_pSoundSystem != nullptr) g_pSoundSystem->FadeOutEventMusic(true);
    if (m_subScreen != nullptr) m_subScreen->Hide(1);
    // The old window is hidden before the mode changes, while m_subScreen still points at it.
    m_mode = mode;
  } else if (toggle && (m_subScreen == nullptr || !m_subScreen->IsHidden())) {
    // A sub-screen closed by its own button (the planet list's Close) has
    // already left the mode in all but name: its button opens it again
    // rather than toggling back to a map that is already showing.
    if (m_mode == 1 && m_subScreen != nullptr) m_subScreen->Hide(1);
    if (m_subScreen != nullptr) m_subScreen->Hide(1);
    m_mode = 0;
  }
  // 3.
  m_subScreen = nullptr;
  // With no game in progress the new mode is recorded but nothing is shown, and m_subScreen stays
  // null. Callers cannot take a non-zero mode as proof of an open window.
  if (!IsGameInProgress()) return;
  // 4. The screen, then the mode's window.
  Show();
  // Indexed by mode: 0, 1, 3, 4 and 11 keep the map visible, the others replace it. If kModeCount
  // grows without a new entry here, C++ fills in false and the new mode hides the map.
  static constexpr bool kMapShown[kModeCount] = {true,  true,  false, true,  true,  false,
                                                 false, false, false, false, false, true};
  if (kMapShown[m_mode])
    ShowMapView();
  else
    HideMapView();
  MWin* window = SubScreen(m_mode);
  if (window != nullptr) {
    m_subScreen = window;
    if (auto* screen = dynamic_cast<classEditFieldWin*>(window)) {
      screen->Show();
      // Refreshed on each opening, so the window does not come up with the values of its last
      // visit.
      screen->UpdateIfCreated();
    } else {
      window->Show();
    }
    // Windows that implement IGameSubScreen are told last, when they are already visible, and
    // learn which mode opened them.
    if (auto* shown = dynamic_cast<IGameSubScreen*>(window)) shown->OnShownForMode(m_mode);
  }
  // 5. Every other sub-screen goes.
  for (int other = 2; other < kModeCount; ++other) {
    // Starts at 2, so the window of mode 1 is not touched; step 2 hides it when that mode is left.
    // The comparison with m_subScreen spares a window that is registered under more than one mode.
    MWin* candidate = m_subScreens[other];
    if (candidate != nullptr && candidate != m_subScreen && !candidate->IsHidden()) candidate->Hide(1);
  }
}

void CGameScreen::CloseHiddenSubScreen() {
  // For a sub-screen that hid itself: m_mode still names it, and switching to the map brings the
  // mode back in line with what is seen.
  if (m_subScreen != nullptr && m_subScreen->IsHidden()) SwitchScreen(eScreenMap, false);
}

void CGameScreen::OpenPlanetScreen(classPlanet* planet) {
  // The switch comes first because it sets m_subScreen. That stays null when no game is running or
  // no planet window is registered, and then the planet is not passed on.
  SwitchScreen(eScreenPlanet, false);
  IPlanetScreenCommands* planetScreen = g_PlanetScreenCommands.Get();
  if (m_subScreen != nullptr && planetScreen != nullptr) planetScreen->ShowPlanetOnScreen(planet);
}

// ---- What the galaxy map asks

void CGameScreen::OpenFleetManager(CFleet* fleet) { UIOpenFleetManager(fleet); }

void CGameScreen::OpenShipDetails(classStarShip* ship) { UIShowShipDetails(ship); }

void CGameScreen::OpenShipReport(classStarShip* ship) { UIShowShipReport(ship, 0); }

void CGameScreen::ShowEspionageTip(LONG level) { UIShowEspionageTip(static_cast<ULONG>(level)); }

bool CGameScreen::IsPlanetScreenHidden() {
  // A planet screen that was never registered counts as hidden.
  const MWin* planetScreen = SubScreen(9);
  return planetScreen == nullptr || planetScreen->IsHidden();
}

void CGameScreen::OpenPlanetScreenFromMap(classPlanet* planet) {
  // The return mode is set to 0, the bare map, before the planet screen opens.
  SetPlanetScreenReturnMode(0);
  OpenPlanetScreen(planet);
}

void CGameScreen::NotifyViewChanged(C3DWindow* view, const D3DXVECTOR2 corners[4]) {
  // Flattens the corners to x0, y0, x1, y1 and so on, and passes them through this screen's own
  // OnMessage, which hands them to the mini-map. The array lives on the stack, so a receiver must
  // copy what it needs before the call returns.
  float points[8];
  for (int i = 0; i < 4; ++i) {
    points[i * 2] = corners[i].x;
    points[i * 2 + 1] = corners[i].y;
  }
  const WORD from = view != nullptr ? view->id : 0;
  OnMessage(this, MWinMessage(MAP_MSG_VIEW_CORNERS, from), from, reinterpret_cast<LPARAM>(points));
}

void CGameScreen::SetVisibleMapArea(LONG minX, LONG maxY, LONG maxX, LONG minY) {
  // Stored as minX, maxY, maxX, minY, with the larger y before the smaller one. Readers of the
  // array have to follow this order, not pairs of minimum and maximum.
  m_visibleArea[0] = minX;
  m_visibleArea[1] = maxY;
  m_visibleArea[2] = maxX;
  m_visibleArea[3] = minY;
}

void CGameScreen::HideMapView() {
  for (WORD field : {m_mapDisplay, m_miniMapDisplay, m_mainDisplay}) ShowField(field, false);
}

void CGameScreen::ShowMapView() {
  MWin* map = GetFieldWindow(m_mapDisplay);
  if (map != nullptr) map->Show();
  // The mini-map and main display return only if the map has its expanded height. While the
  // console is collapsed the map is taller, so switching modes does not bring them back.
  if (map == nullptr || map->height == m_mapHeight) {
    ShowField(m_miniMapDisplay, true);
    ShowField(m_mainDisplay, true);
  }
}

// ---- Side panel

void CGameScreen::RegisterContextPanel(int kind, IContextPanel* panel) {
  if (kind < 0 || kind >= PANEL_COUNT) return;
  // A panel is hidden when it registers, which leaves SetPage to decide when it appears.
  if (panel != nullptr && panel->PanelWindow() != nullptr) panel->PanelWindow()->Hide(1);
  m_panels[kind] = panel;
}

void CGameScreen::SetPage(int kind, QVObject* object) {
  // The old page is hidden only if the kind changes, so showing the same kind for another object
  // does not hide it in between. Kind -1 simply empties the panel area.
  if (MWin* shown = m_page != kind ? PanelWindow(m_page) : nullptr) shown->Hide(1);
  // Held at -1 until a panel with a window has been found. RefreshContextPanel relies on this: a
  // value of 0 or more means there is a panel to use.
  m_page = -1;
  IContextPanel* panel = Panel(kind);
  if (panel == nullptr || panel->PanelWindow() == nullptr) return;
  m_page = kind;
  // Filled before it is shown, so the previous object is not seen for a moment.
  panel->ShowInPanel(object);
  panel->PanelWindow()->Show();
}

void CGameScreen::ClearRally() {
  m_rallyId = -1;
  m_rallyShown = 0;
  ShowField(m_researchArea, true);
  ShowField(m_rallyArea, false);
  UpdateResearchText();
}

bool CGameScreen::ShowContextFor(QVObject* object) {
  // The rally area starts empty for each new object and is filled again below if a rally point
  // lies at the same place.
  ClearRally();
  // The page container is this screen's own page list; a missing
  // stacked-ships panel only skips its branch.
  SetPage(-1, nullptr);
  if (object == nullptr) {
    SetPage(PANEL_GRAPHS, nullptr);
    // m_panelKind records the kind chosen even if no such panel is registered, whereas m_page is
    // then -1. The two can therefore differ.
    m_panelKind = PANEL_GRAPHS;
    return true;
  }
  GameStateGuard lock;
  const WorldPoint& at = object->GetPosition();
  // A rally point is left out here because its own case below shows it; for other objects the
  // rally area is filled beside the page, not instead of it.
  if (g_pSectorMapper != nullptr && object->GetKind() != OBJECT_KIND_RALLY_POINT) {
    if (classRallyPoint* point = g_pSectorMapper->GetRallyPointAt(at, -1)) ShowRallyPoint(point);
  }
  IContextPanel* stacked = Panel(PANEL_STACKED_SHIPS);
  // Stacked ships take precedence over the object's own kind: with two or more ships at the
  // position, even a selected planet brings up the list. One ship alone falls through to the
  // switch.
  if (stacked != nullptr && stacked->PanelWindow() != nullptr && stacked->CollectShipsAt(at) >= 2) {
    SetPage(PANEL_STACKED_SHIPS, object);
    m_panelKind = PANEL_STACKED_SHIPS;
    return true;
  }
  switch (object->GetKind()) {
    case OBJECT_KIND_SHIP: {
      auto* ship = static_cast<classStarShip*>(object);
      // The field a ship works on is its mining target; its move target
      // is cleared when the work starts.
      if (ship->GetMiningBaseBuildTurns() > 0 && ship->m_pMiningTarget != nullptr) {
        CAsteroidField* field = ship->m_pMiningTarget;
        // The field is what the page shows until a base is found on its tile; then the base takes
        // its place.
        QVObject* shown = field;
        if (g_pSectorMapper != nullptr)
          if (CAsteroidFieldMiningBase* base =
                  g_pSectorMapper->GetMiningBaseOnTile(field->GetTileX(), field->GetTileY()))
            shown = base;
        SetPage(PANEL_MINING_BASE, shown);
        m_panelKind = PANEL_MINING_BASE;
      } else if (ship->IsFleet()) {
        SetPage(PANEL_FLEET, object);
        m_panelKind = PANEL_FLEET;
      } else {
        SetPage(PANEL_SHIP, object);
        m_panelKind = PANEL_SHIP;
      }
      break;
    }
    case OBJECT_KIND_PLANET:
      // A planet without a colony gets the general object page.
      if (static_cast<classPlanet*>(object)->GetColony() != nullptr) {
        SetPage(PANEL_PLANET, object);
        m_panelKind = PANEL_PLANET;
      } else {
        SetPage(PANEL_OBJECT, object);
        m_panelKind = PANEL_OBJECT;
      }
      break;
    case OBJECT_KIND_RALLY_POINT:
      ShowRallyPoint(static_cast<classRallyPoint*>(object));
      SetPage(PANEL_GRAPHS, nullptr);  // the kind shown stays as it was
      break;
    case OBJECT_KIND_MINING_BASE:
      SetPage(PANEL_MINING_BASE, object);
      m_panelKind = PANEL_MINING_BASE;
      break;
    default:
      SetPage(PANEL_OBJECT, object);
      m_panelKind = PANEL_OBJECT;
      break;
  }
  return true;
}

void CGameScreen::RefreshContextPanel(bool reselect) {
  if (m_page >= 0) {
    // Dereferenced without a test, because SetPage raises m_page to 0 or more only after finding a
    // panel. A panel therefore has to stay registered while its page is shown.
    IContextPanel& panel = *m_panels[m_page];
    if (m_page == PANEL_STACKED_SHIPS) {
      QVObject* object = panel.ObjectInPanel();
      const int count = object != nullptr ? panel.CollectShipsAt(object->GetPosition()) : 0;
      // The ships are collected afresh on each refresh. When a stack of three has shrunk to one,
      // the page changes to that ship's own; if no ship is left and null comes back, the graphs
      // page appears.
      if (count > 1) {
        panel.RefreshPanel();
      } else {
        ShowContextFor(panel.FirstShipInPanel());
      }
    } else if (m_page == PANEL_SHIP || m_page == PANEL_FLEET) {
      QVObject* object = panel.ObjectInPanel();
      if (object == nullptr || object->IsRemoved()) {
        // The panel drops the removed ship before the page changes, so it keeps no pointer to it.
        panel.ShowInPanel(nullptr);
        ShowContextFor(nullptr);
      } else {
        // Binds the ship page to its ship again when asked; a fleet page is just refreshed.
        if (reselect && m_page == PANEL_SHIP) panel.ShowInPanel(object);
        panel.RefreshPanel();
      }
    } else {
      panel.RefreshPanel();
    }
  }
  if (m_rallyShown != 0) {
    // The point is looked up by id on each refresh. If it has gone, the null result makes
    // ShowRallyPoint clear the id and bring the research area back.
    classRallyPoint* point =
        g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindRallyPointById(m_rallyId) : nullptr;
    ShowRallyPoint(point);
  } else {
    ShowField(m_researchArea, true);
    ShowField(m_rallyArea, false);
    UpdateResearchText();
  }
}

void CGameScreen::ShowRallyPoint(classRallyPoint* point) {
  // Null is a valid argument and means that no point is shown; a removed point is treated the same
  // way.
  if (point == nullptr || point->IsRemoved()) {
    m_rallyShown = 0;
    m_rallyId = -1;
    ShowField(m_researchArea, true);
    ShowField(m_rallyArea, false);
    UpdateResearchText();
    return;
  }
  PlayClick(2);
  m_rallyShown = 1;
  // The index is kept rather than the pointer, so a point deleted later is simply not found by the
  // next lookup.
  m_rallyId = point->GetIndex();
  SetFieldText(m_rallyName, point->GetName().c_str());
  std::string where;
  FormatString(where, "(%lu, %lu)", static_cast<unsigned long>(point->GetTileX()),
               static_cast<unsigned long>(point->GetTileY()));
  SetFieldText(m_rallyLocation, where.c_str());
  ShowField(m_rallyArea, true);
  ShowField(m_researchArea, false);
}

// ---- Console

void CGameScreen::CollapseConsole() {
  // Collapsing makes sense only with the map in view, so any mode but the map and the planet and
  // ship list is left first.
  if (m_mode != eScreenMap && m_mode != eScreenPlanetShipList) SwitchScreen(eScreenMap, false);
  // Returns if no usable collapsed height was measured during set-up, or if the console is already
  // collapsed.
  if (m_collapsedMapHeight <= 0 || m_collapsed != 0) return;
  if (MWin* map = GetFieldWindow(m_mapDisplay)) map->SetSize(map->width, m_collapsedMapHeight);
  if (MWin* left = GetFieldWindow(m_leftSide)) left->SetSize(left->width, m_collapsedLeftHeight);
  if (MWin* right = GetFieldWindow(m_rightSide)) right->SetSize(right->width, m_collapsedRightHeight);
  // The left and right scroll strips are resized with the map, so that they run along its whole
  // new height.
  for (CEdgeScroll* edge : {m_edgeLeft, m_edgeRight})
    if (edge != nullptr) edge->SetSize(edge->width, m_collapsedMapHeight);
  for (WORD field : {m_console, m_miniMapDisplay, m_mainDisplay}) ShowField(field, false);
  m_collapsed = 1;
}

void CGameScreen::ExpandConsole() {
  if (m_mode != eScreenMap && m_mode != eScreenPlanetShipList) SwitchScreen(eScreenMap, false);
  // The mode switch above runs while the map is still tall, so ShowMapView leaves the mini-map
  // hidden; it is shown below, after the sizes are back.
  if (m_collapsed == 0) return;
  if (MWin* map = GetFieldWindow(m_mapDisplay)) map->SetSize(map->width, m_mapHeight);
  if (MWin* left = GetFieldWindow(m_leftSide)) left->SetSize(left->width, m_leftHeight);
  if (MWin* right = GetFieldWindow(m_rightSide)) right->SetSize(right->width, m_rightHeight);
  for (CEdgeScroll* edge : {m_edgeLeft, m_edgeRight})
    if (edge != nullptr) edge->SetSize(edge->width, height);
  ShowField(m_console, true);
  ShowField(m_miniMapDisplay, true);
  ShowField(m_mainDisplay, true);
  m_collapsed = 0;
}

// ---- Top bar

void CGameScreen::UpdateFields() {
  // Redraws the whole top bar, the side panel and the open sub-screen from current data. The lock
  // is taken in short scopes, here and inside the helpers, instead of being held for the whole
  // redraw.
  classEditFieldWin::UpdateFields();
  {
    GameStateGuard lock;
    if (g_pGalaxy != nullptr) {
      std::string date;
      const char* month = g_pGalaxy->Calendar().GetMonthName(0);
      FormatString(date, "%lu %s %lu", static_cast<unsigned long>(g_pGalaxy->Calendar().GetDayOfMonth()),
                   month != nullptr ? month : "", static_cast<unsigned long>(g_pGalaxy->Calendar().m_lYear));
      SetFieldText(m_dateTitle, date.c_str());
    }
    if (const classCivilization* civ = LocalCiv()) {
      std::string population;
      // Raised to 0 before the cast, since a negative count would turn into a huge unsigned one.
      FormatMillions(static_cast<DWORD>(std::max<LONG>(civ->Statistics().m_Population, 0)), population);
      SetFieldText(m_popValue, population.c_str());
    }
  }
  UpdateTreasury();
  UpdateResearchText();
  UpdateAgentButton();
  {
    GameStateGuard lock;
    const classCivilization* civ = LocalCiv();
    ShowField(m_moraleImage, civ != nullptr && civ->Treasury().m_DebtTurns > kMoraleDebtTurns);
  }
  UpdateLocationTitle();
  UpdateApproval();
  RefreshContextPanel(false);
  if (auto* screen = dynamic_cast<classEditFieldWin*>(m_subScreen)) screen->UpdateIfCreated();
  UpdateIconDropdown();
  UpdateAgentButton();
  // Cleared so that FrameUpdate does not repeat the full redraw on every frame.
  m_refreshRequested = 0;
}

void CGameScreen::UpdateTreasury() {
  GameStateGuard lock;
  // Cleared before the test for a civilization; otherwise FrameUpdate would come back here each
  // frame while there is none.
  m_treasuryChanged = 0;
  const classCivilization* civ = LocalCiv();
  if (civ == nullptr) return;
  // The stored figures of the turn: the commands that change them
  // recompute them, so a draw changes nothing.
  const LONG income = civ->Treasury().m_GrossIncome;
  const LONG spending = civ->Treasury().m_Expenses;
  std::string text;
  FormatString(text, "%ld %s", static_cast<long>(civ->Treasury().m_Treasury),
               GameScreenText("GalaxySetup", "bc"));
  SetFieldText(m_moneyValue, text.c_str());
  SetFieldTextColour(m_moneyValue, TreasuryColour(civ->Treasury().m_Treasury, income, spending));
  std::string tip;
  // The three numbers are income, spending and their difference: income 500 with spending 620
  // gives 500, 620 and -120.
  FormatTableText(tip, GameScreenText("MainWnd", "EmpTreasury"), "%ld %ld %ld", static_cast<long>(income),
                  static_cast<long>(spending), static_cast<long>(income) - spending);
  SetFieldToolTip(m_moneyValue, tip.c_str());
}

void CGameScreen::UpdateResearchText() {
  GameStateGuard lock;
  classCivilization* civ = LocalCiv();
  // A negative target means nothing is being researched. Then, as with an unknown tech, the texts
  // are blanked and the bar is set to 0.
  const classTech* tech = civ != nullptr && civ->Research().m_ResearchTarget >= 0 && g_pGalaxy != nullptr
                              ? g_pGalaxy->Techs().GetTech(civ->Research().m_ResearchTarget)
                              : nullptr;
  if (tech == nullptr) {
    SetFieldText(m_techName, "");
    SetFieldText(m_techValue, "");
    SetFieldValue(m_techStatus, 0, 100);
    return;
  }
  SetFieldText(m_techName, tech->m_DisplayName.c_str());
  std::string eta;
  FormatResearchEta(civ->Research().GetTurnsToResearch(civ->Research().m_ResearchTarget), eta);
  SetFieldText(m_techValue, eta.c_str());
  LONG cost = civ->Research().GetResearchCost(*tech);
  // Any cost below 2 becomes 1, which keeps the division below from dividing by zero.
  if (cost < 2) cost = 1;
  const LONG points = civ->Research().GetTechPoints(civ->Research().m_ResearchTarget);
  // 150 points towards a cost of 400 gives 37, the fraction being cut off. The product is taken in
  // 64 bits because 30,000,000 points times 100 no longer fits a 32-bit LONG. Negative points
  // count as finished, and the result is capped at 100.
  const LONG percent =
      points < 0 ? 100 : static_cast<LONG>(std::min<LONGLONG>(100, LONGLONG{points} * 100 / cost));
  SetFieldValue(m_techStatus, percent, 100);
}

void CGameScreen::UpdateAgentButton() {
  // The base game has no espionage agents: neither the button nor the icon
  // that opens the espionage page shows there.
  if (IsBaseEdition()) {
    ShowField(m_agentButton, false);
    ShowField(m_agentIcon, false);
    return;
  }
  GameStateGuard lock;
  const classCivilization* civ = LocalCiv();
  // The button shows when there is an agent to place, and also when no civilization is loaded yet;
  // the tip then reports 0.
  ShowField(m_agentButton, civ == nullptr || civ->Espionage().m_AgentsAvailable > 0);
  std::string tip;
  FormatTableText(tip, GameScreenText("GameScreenWnd", "AgentButtonTip"), "%ld",
                  static_cast<long>(civ != nullptr ? civ->Espionage().m_AgentsAvailable : 0));
  SetFieldToolTip(m_agentButton, tip.c_str());
}

void CGameScreen::UpdateApproval() {
  GameStateGuard lock;
  const classCivilization* civ = LocalCiv();
  if (civ == nullptr) return;
  // Without any population there is no approval to rate, so the field says that it does not apply.
  if (civ->Statistics().m_Population > 0) {
    const LONG approval = civ->Statistics().GetApprovalRating();
    std::string text;
    // A rating below 0 prints as 0%, while the colour is still chosen from the unclamped value.
    FormatString(text, "%lu%%", static_cast<unsigned long>(std::max<LONG>(approval, 0)));
    SetFieldText(m_approvalValue, text.c_str());
    SetFieldTextColour(m_approvalValue, ApprovalColour(approval));
  } else {
    SetFieldText(m_approvalValue, GameScreenText("Common", "NotApplicable"));
  }
}

void CGameScreen::UpdateLocationTitle() {
  if (g_pMainMap == nullptr || g_pSectorMapper == nullptr) return;
  D3DXVECTOR3 centre;
  // If the middle of the screen does not meet the map, the title keeps its last text.
  if (!g_pMainMap->GetScreenCentreOnMap(&centre)) return;
  std::string text;
  FormatSectorTitle(GameScreenText("MainWnd", "SectorTitle"), centre.x, centre.y, text);
  SetFieldText(m_locationTitle, text.c_str());
}

void CGameScreen::UpdatePowerBar() {
  auto* bar = FieldAs<PieBar>(m_powerBar);
  if (bar == nullptr) return;
  bar->Clear();
  {
    GameStateGuard lock;
    for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS && g_pGalaxy != nullptr; ++slot) {
      const classCivilization* civ = g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
      if (civ == nullptr || civ->Banner().m_Eliminated != 0) continue;
      // The shares the turn stored: recomputing them here would change what
      // the AI worker reads while the player plays.
      const LONG size = std::max<LONG>(0, civ->Statistics().m_TerritoryShare + GetCivPowerRating(*civ));
      const DWORD colour = civ->Banner().m_RaceColor;
      // Splits the ARGB colour into fractions: 0xFFFF8000 gives red 1.0, green 128/255 or about
      // 0.5, blue 0 and alpha 1.0. Alpha is the top byte but is passed last.
      bar->AddSegment(static_cast<DWORD>(size), static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                      static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                      static_cast<float>(colour & 0xFF) / 255.0f,
                      static_cast<float>((colour >> 24) & 0xFF) / 255.0f, false);
    }
  }
  // The segments have copied their numbers by now, so the bar is rebuilt after the game-state lock
  // is released.
  bar->Rebuild();
}

int CGameScreen::MiniMapZoomPercent() const {
  return g_pMainMiniMap != nullptr ? g_pMainMiniMap->ZoomPercent() : 100;
}

void CGameScreen::UpdateMiniMapButtons() {
  for (int i = 0; i < kLayerCount; ++i) {
    MWin* button = GetFieldWindow(m_layerButtons[i]);
    // A button being held down is skipped, so a refresh in the middle of a click does not change
    // its look under the pointer.
    if (button == nullptr || (button->flags & MWF_PRESSED) != 0) continue;
    const bool on = g_pMainMiniMap != nullptr && g_pMainMiniMap->*kMiniMapLayers[i].flag != 0;
    if (on)
      button->flags |= MWF_LATCHED;
    else
      button->flags &= ~static_cast<DWORD>(MWF_LATCHED);
    button->flags &= ~static_cast<DWORD>(MWF_HIGHLIGHTED);
    // Image state 2 is the look of a layer that is on, 1 that of one that is off; it is set
    // together with the latch flag so the two agree.
    button->SetImageState(on ? 2 : 1);
  }
}

void CGameScreen::UpdateIconDropdown() {
  const int icons = g_pInfoIconBar != nullptr ? g_pInfoIconBar->GetIconCount() : 0;
  if (icons > 0) {
    // The launch control is offered only if the icon bar reports alternate actions, while the
    // clear control comes with any icon.
    ShowField(m_dropLaunch, g_pInfoIconBar->HasAlternateActions());
    ShowField(m_dropClear, true);
    ShowField(m_dropBack, true);
  } else {
    ShowField(m_dropBack, false);
  }
}

void CGameScreen::FrameUpdate() {
  if (IsHidden()) return;
  // The full redraw includes the treasury and clears its flag, so the next line does no second
  // pass. While the screen is hidden both flags stay set and are answered once it shows again.
  if (m_refreshRequested != 0) UpdateFields();
  if (m_treasuryChanged != 0) UpdateTreasury();
}

// ---- Turn controls

void CGameScreen::SetTurnButtonHidden(bool hidden) {
  // Showing the turn button hides the skip button, and hiding it takes the glow away too, so the
  // glow is not left over an absent button.
  ShowField(m_turnBtn, !hidden);
  if (!hidden) ShowField(m_skipBtn, false);
  if (hidden) ShowField(m_turnGlow, false);
}

void CGameScreen::SetSkipButtonHidden(bool hidden) { ShowField(m_skipBtn, !hidden); }

// A request to glow is ignored while the turn button is hidden; it is not remembered for later.
void CGameScreen::SetTurnGlow(DWORD flag) { ShowField(m_turnGlow, flag != 0 && IsShown(m_turnBtn)); }

// ---- First show

void CGameScreen::Refresh() {
  // Create comes first because the updates below address controls by the ids it caches.
  Create();
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Refresh();
  UpdateFields();
  UpdatePowerBar();
  SetTurnButtonHidden(false);
  SetSkipButtonHidden(true);
  ClearRally();
}

// ---- Keys

MWin* CGameScreen::FirstVisibleKeyWindow() const {
  MWin* map = GetFieldWindow(m_mapDisplay);
  // The map wins when it is visible, which covers modes 0, 1, 3, 4 and 11. The list below
  // therefore holds just the modes that hide it.
  if (map != nullptr && !map->IsHidden()) return map;
  for (int mode : {6, 7, 8, 9, 10, 5, 2})
    if (MWin* window = m_subScreens[mode]; window != nullptr && !window->IsHidden()) return window;
  return nullptr;
}

void CGameScreen::InstallKeys() {
  KeyMapManager* keys = GetKeyMapManager();
  if (keys == nullptr) return;
  // Starts from nothing active and adds the layers again: the game keys, the visible window's own,
  // then the cheat and ship keys if they apply.
  keys->DeactivateAll();
  if (keys->FindMap(keymaps::kGameScreenName) == nullptr)
    keys->CreateMap(keymaps::kGameScreenName, m_gameKeys, this, keymaps::kGameScreen, keymaps::kGameScreenId);
  // A map is created once and found by name later, so its target and handler are set each time;
  // otherwise it could keep those it was created with.
  keys->SetMapTarget(keymaps::kGameScreenName, this, m_gameKeys);
  keys->Activate(keymaps::kGameScreenName, 1);
  if (auto* window = dynamic_cast<classEditFieldWin*>(FirstVisibleKeyWindow())) window->PushKeyMap();
  if (g_ShellSettings.cheat != 0) {
    if (keys->FindMap(keymaps::kCheatName) == nullptr)
      keys->CreateMap(keymaps::kCheatName, m_cheatKeys, this, keymaps::kCheat, keymaps::kCheatId);
    keys->SetMapTarget(keymaps::kCheatName, this, m_cheatKeys);
    keys->Activate(keymaps::kCheatName, 0);
  }
  classStarShip* selected = nullptr;
  {
    GameStateGuard lock;
    // The lock covers just this read. Afterwards the pointer is only tested for null and not
    // followed, so the ship may change in the meantime.
    selected = g_pGalaxy != nullptr ? g_pGalaxy->Units().GetSelectedShip() : nullptr;
  }
  if (selected != nullptr && m_shipKeys != nullptr) {
    if (keys->FindMap(keymaps::kShipName) == nullptr)
      keys->CreateMap(keymaps::kShipName, m_shipKeys, this, keymaps::kShip, keymaps::kShipId);
    keys->SetMapTarget(keymaps::kShipName, this, m_shipKeys);
    keys->Activate(keymaps::kShipName, 0);
  }
}

// ---- Messages

void CGameScreen::PlayClick(DWORD n) const {
  if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(n);
}

const char* CGameScreen::LayerHint(WORD field) const {
  // The test for id 0 keeps a layer button missing from the package from matching a message
  // without a field.
  for (int i = 0; i < kLayerCount; ++i)
    if (field != 0 && m_layerButtons[i] == field) return kMiniMapLayers[i].hint;
  return "MM_Default";
}

bool CGameScreen::HandleLayerButton(WORD field) {
  for (int i = 0; i < kLayerCount; ++i) {
    if (field == 0 || m_layerButtons[i] != field) continue;
    // The toggle changes the mini-map's flag, and the buttons are then redrawn from the flags, so
    // they show the real state and not an assumed one.
    if (g_pMainMiniMap != nullptr) (g_pMainMiniMap->*kMiniMapLayers[i].toggle)();
    UpdateMiniMapButtons();
    return true;
  }
  return false;
}

void CGameScreen::HandleActivate(WORD field) {
  if (field == 0) return;
  struct ModeButton {
    WORD field;
    int mode;
  };
  // These buttons switch with toggle on, so pressing one again while its window shows returns to
  // the map.
  const ModeButton modeButtons[] = {
      {m_shipPlanetBtn, 1}, {m_domesticBtn, 3}, {m_diplomacyBtn, 4}, {m_techBtn, 2}, {m_shipYardBtn, 7}};
  for (const ModeButton& button : modeButtons) {
    if (button.field == 0 || field != button.field) continue;
    PlayClick(1);
    SwitchScreen(button.mode, true);
    return;
  }
  if (field == m_findBtn) {
    PlayClick(1);
    UISelectNextUnit();
  } else if (field == m_turnBtn) {
    PlayClick(2);
    UIEndTurn();
  } else if (field == m_skipBtn) {
    PlayClick(2);
    {
      GameStateGuard lock;
      // Skipping spends the moves of the galaxy's current unit, which is fetched separately from
      // the selected ship used for the ship keys.
      if (classStarShip* unit = g_pGalaxy != nullptr ? g_pGalaxy->Units().GetCurrentUnit() : nullptr)
        unit->m_lMovesLeft = 0;
    }
    RefreshContextPanel(false);
  } else if (field == m_menuBtn) {
    PlayClick(2);
    UIShowOptions();
  } else if (field == m_graphsBtn) {
    PlayClick(1);
    // The side panel goes back to the graphs page before the screen switches.
    ShowContextFor(nullptr);
    SwitchScreen(eScreenCivManager, true);
  } else if (field == m_hideBtn) {
    PlayClick(2);
    CollapseConsole();
  } else if (field == m_showBtn) {
    PlayClick(2);
    ExpandConsole();
  } else if (field == m_rallyNormal) {
    PlayClick(2);
    // -1 means no existing rally point, while the move button below passes the id of the point
    // shown.
    UISetTargetMode(true, -1);
    if (g_pMainMap != nullptr) g_pMainMap->SetPickRequestId(0);
  } else if (field == m_agentButton) {
    if (g_pGalaxy != nullptr && !g_pGalaxy->Settings().IsEspionageDisabled()) {
      PlayClick(2);
      // Removing and placing agents exclude each other here: the first is switched off before the
      // second is switched on.
      UISetRemovingAgent(false);
      UISetAgentPlacementMode(true);
    }
  } else if (field == m_agentIcon) {
    if (g_pGalaxy != nullptr && g_pGalaxy->Settings().IsEspionageDisabled()) {
      UIShowEspionageDisabled();
    } else {
      PlayClick(2);
      UISetRemovingAgent(false);
      SwitchScreen(eScreenDomesticEspionage, true);
    }
  } else if (field == m_zoomIn || field == m_zoomOut) {
    PlayClick(2);
    if (g_pMainMiniMap != nullptr) {
      if (field == m_zoomIn)
        g_pMainMiniMap->ZoomIn();
      else
        g_pMainMiniMap->ZoomOut();
      // Recentred after the zoom so that the mini-map still shows the part of the map in view.
      g_pMainMiniMap->RecentreOnView();
    }
    SetFieldNumber(m_zoomTitle, MiniMapZoomPercent(), false, nullptr);
  } else if (field == m_zoomBling) {
    PlayClick(2);
    UIShowMiniMap();
  } else if (field == m_rallyMove) {
    PlayClick(2);
    if (m_rallyShown != 0) UISetTargetMode(true, m_rallyId);
  } else if (field == m_rallyDetails) {
    PlayClick(2);
    classRallyPoint* point =
        g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindRallyPointById(m_rallyId) : nullptr;
    if (m_rallyShown != 0 && point != nullptr) UIShowRallyPoints(point, nullptr, nullptr, 0);
  } else if (field == m_rallyDisband) {
    PlayClick(2);
    if (m_rallyShown != 0 && g_pGalaxy != nullptr) {
      // One lock spans the lookup, the clearing of orders and the removal, so the point stays
      // valid throughout. The orders go first, since clearing them needs the point itself.
      GameStateGuard lock;
      if (classRallyPoint* point = g_pGalaxy->Objects().FindRallyPointById(m_rallyId)) {
        // A disbanded point is gone at once, from the map and from the next
        // save; the ships bound for it stop where they are.
        g_pGalaxy->Orders().ClearOrdersToRallyPoint(point);
        g_pGalaxy->Objects().RemoveRallyPoint(point);
        UIRefreshCivManagerColonies();
      }
    }
    // Runs even if the point was not found, so the rally area does not keep showing something that
    // is gone.
    ShowRallyPoint(nullptr);
  } else if (field == m_dropClear) {
    if (g_pInfoIconBar != nullptr) g_pInfoIconBar->RemoveAllIcons();
    UpdateIconDropdown();
  } else if (field == m_dropLaunch) {
    if (g_pInfoIconBar != nullptr) g_pInfoIconBar->LaunchAlternates();
    UpdateIconDropdown();
  } else if (HandleLayerButton(field)) {
    PlayClick(2);
  }
}

bool CGameScreen::ScrollByEdges(float elapsedMs) {
  MWin* map = GetFieldWindow(m_mapDisplay);
  if (map != nullptr && map->IsHidden()) return false;
  // While the map reports drag mode 1 or 2, the edges do not scroll it.
  if (g_pMainMap != nullptr && g_pMainMap == map &&
      (g_pMainMap->DragMode() == 1 || g_pMainMap->DragMode() == 2))
    return false;
  float sum[3] = {0, 0, 0};
  // The velocities of all active pieces are added up, so two pieces pulling opposite ways cancel
  // out.
  for (CEdgeScroll* edge : m_edgeScrolls)
    for (int i = 0; i < 3; ++i) sum[i] += edge->Velocity()[i];
  // Velocities are per second: 400 over a tick of 16 ms moves the view by 6.4, so the speed does
  // not depend on the frame rate.
  const float scale = elapsedMs * 0.001f;
  for (float& value : sum) value *= scale;
  // The third component alone does not cause a scroll; it is just passed along when x or y moves.
  if (sum[0] == 0 && sum[1] == 0) return false;
  if (g_pMainMap != nullptr && g_pMainMap == map) {
    g_pMainMap->OnMessage(g_pMainMap, MWinMessage(MAP_MSG_SCROLL, g_pMainMap->id), 3,
                          reinterpret_cast<LPARAM>(sum));
  }
  return true;
}

LONG CGameScreen::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  // The low 16 bits of a message hold the id of the control it comes from; MWinKind extracts the
  // kind.
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_ACTIVATE:
      // The modes are switched off before the button is handled. The other way round, the rally
      // and agent buttons would lose the pointer mode they had just turned on.
      PointerModesOff(true);
      HandleActivate(field);
      return 1;
    case MWIN_MSG_HOVER:
      SetFieldText(m_optionsTitle, GameScreenText("MainWnd", LayerHint(field)));
      return 1;
    case MWIN_MSG_TICK: {
      // The tick carries the elapsed milliseconds in wparam.
      const float elapsedMs = static_cast<float>(wparam);
      ScrollByEdges(elapsedMs);
      if (IsShown(m_turnGlow)) {
        // The glow breathes: a display clock, no game randomness.
        m_glowClock += elapsedMs * 0.001f;
        if (MWin* glow = GetFieldWindow(m_turnGlow)) {
          // One full breath takes two seconds: the level is 1.0 at 0.5 s, back to 0.5 at 1 s and 0
          // at 1.5 s. The clock moves only while the glow shows.
          const float level = 0.5f + 0.5f * std::sin(m_glowClock * 3.14159265f);
          // The level goes into the alpha byte over plain white, so the picture fades without
          // changing colour.
          glow->SetColourARGB((static_cast<D3DCOLOR>(level * 255.0f) << 24) | 0x00FFFFFF);
        }
      }
      return 1;
    }
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_STATIC_CLICK:
      PointerModesOff(true);
      if (field != 0 &&
          (field == m_researchArea || field == m_techName || field == m_techValue || field == m_techStatus)) {
        // A static click on the area's background is swallowed; the same click on one of the texts
        // or the bar goes on to open the research screen.
        if (kind == MWIN_MSG_STATIC_CLICK && field == m_researchArea) return 1;
        SwitchScreen(eScreenResearch, false);
        PlayClick(2);
      }
      return 1;
    case MWIN_MSG_RCLICK:
      PointerModesOff(true);
      return 1;
    case MWIN_MSG_MOUSE_MOVE:
      return 1;
    case MWIN_MSG_CHAR:
    case MWIN_MSG_KEY_DOWN:
      if (wparam == 256 || wparam == 271) return 1;
      break;
    case MAP_MSG_CENTRE:
    case MAP_MSG_RIGHT_CLICK:
      // Passed to the main map unchanged, so senders can address this screen without knowing the
      // map.
      if (g_pMainMap != nullptr) return g_pMainMap->OnMessage(g_pMainMap, message, wparam, lparam);
      return 1;
    case MAP_MSG_VIEW_CORNERS:
      // The other end of NotifyViewChanged: the corner array is handed on during the same call,
      // while it is still valid.
      if (MWin* mini = GetFieldWindow(m_miniMapDisplay)) return mini->Notify(message, wparam, lparam);
      return 1;
    case MAP_MSG_MINIMAP_ZOOM:
      SetFieldNumber(m_zoomTitle, MiniMapZoomPercent(), false, nullptr);
      return 1;
    default:
      break;
  }
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

void GameScreenShipKeys(MWin*, DWORD action, std::uintptr_t pressed) {
  // The map's target call (action -1 with the map's address) is no key.
  if (action == 0xFFFFFFFFu) return;
  GameStateGuard lock;
  classStarShip* ship = g_pGalaxy != nullptr ? g_pGalaxy->Units().GetSelectedShip() : nullptr;
  // The selection is read again on each key, because the ship keys may have been activated for a
  // ship that is no longer selected or has since been removed. The lock stays held through the
  // callback, which works on the ship.
  if (ship == nullptr || ship->IsRemoved()) return;
  UIShipKeyCallback(ship, action, static_cast<DWORD>(pressed));
}
