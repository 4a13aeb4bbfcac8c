/*
 * Runs the battle viewer window, from taking a battle report to applying its outcome to the
 * galaxy. SetParticipants stores the report and gives each side a fleet, the next UpdateFields
 * leads to BuildBattle, and the ticks in OnMessage then advance the controller. The controller
 * reports back through Hooks, which passes shots, losses and redraws to the panel methods.
 * OnEndOfBattle plays the losers' deaths on the map, removes the display fleets and only then
 * settles the game state. m_battleSet marks a battle that still has to be ended, m_built one whose
 * scene and controller stand.
 */
#include "ui/screens/fleet/fleet_combat_wnd.h"

#include <algorithm>
#include <string>

#include "battle/battle_seams.h"
#include "battle/effect_builders.h"
#include "control_ids/FleetCombatWnd.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/render_lock.h"
#include "core/text_helpers.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "flow/process_manager.h"
#include "galaxy/galaxy_music.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/turn_processes.h"
#include "galaxy/zoc_map.h"
#include "graphics/display_random.h"
#include "graphics/fleet_graphic.h"
#include "graphics/ship_graphic.h"
#include "graphics/starbox.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/debug_output.h"
#include "ports/audio_port.h"
#include "ports/ui_port.h"
#include "scene3d/camera.h"
#include "ui/flow/interface_processes.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/fleet/battle_pause.h"
#include "ui/screens/fleet/fleet_battle_controller.h"
#include "ui/screens/fleet/fleet_report_wnd.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/scene_view.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/local_colour.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

CFleetCombatWnd* g_pFleetCombatWnd = nullptr;
// Static, so the totals belong to the class and not to one window; side 1 is at index 0 and side 2
// at index 1.
CFleetCombatWnd::SideStats CFleetCombatWnd::s_sides[2];
// The last pointer position seen, from which OnMessage measures each step of a drag.
short CFleetCombatWnd::s_lastX = 0;
short CFleetCombatWnd::s_lastY = 0;

namespace {

constexpr const char* kTable = "FleetCombatWnd";
constexpr const char* kContainer = "FleetCombat_Desplay_Container";
constexpr const char* kShowDetailsButton = "FleetCombat_Show_Details_Button";
// Indexed by m_speedIndex. The order is the order of the speed button: after ten times at index 3
// comes half speed at index 4.
constexpr float kSpeedScales[CFleetCombatWnd::kSpeedCount] = {1.0f, 2.0f, 5.0f, 10.0f, 0.5f};

std::string Text(const char* entry) { return PlanetTableText(kTable, entry); }

// Builds the name of a side's control: FleetCombat_Stats_Tab and 2 give FleetCombat_Stats_Tab_2.
std::string Numbered(const char* objId, int side) { return std::string(objId) + "_" + std::to_string(side); }

bool IsFleetSide(const classStarShip* ship) { return ship != nullptr && ship->IsFleet(); }

IBattleMapView* MapView() { return GetBattleMapView(); }

// Without a map view the message is dropped, so callers need no check of their own.
void SendToMap(DWORD message, QVObject* object) {
  if (IBattleMapView* map = MapView()) map->SendMapMessage(message, object);
}

}  // namespace

// ---- The battle library's hooks -----------------------------------------------

class CFleetCombatWnd::Hooks : public IBattleWindowHooks {
 public:
  // Keeps a reference to the window, which owns this object through m_hooks; the hooks must not be
  // used after the window is gone.
  explicit Hooks(CFleetCombatWnd& window) : m_window(window) {}
  // This is the destruction notice: the row is filled whatever refresh says, and refresh only
  // decides about the redraw. In a batch the redraw is left to SkipToEnd.
  void UpdateShipRow(LONG shipId, bool refresh) override {
    m_window.SetShipDestroyed(shipId);
    if (refresh && !m_window.m_batching) m_window.UpdateFields();
  }
  void DamageShip(LONG shipId, LONG damage) override { m_window.ApplyShipDamage(shipId, damage); }
  void AddCombatLogEntry(classStarShip* attacker, classStarShip* defender, LONG damage, bool destroyed, bool beam,
                         bool massDriver, bool missile) override {
    m_window.AddLogEntry(attacker, defender, damage, destroyed, beam, massDriver, missile);
  }
  void ClearShipLists() override { m_window.ClearShipRows(); }
  void ClearCombatLog() override { m_window.ClearLog(); }
  void AddShipRow(int side, classStarShip* ship) override {
    if (ship == nullptr) return;
    // The damage a ship brought into the battle, in whole percent of its
    // design's hit points; a ship is shown destroyed only by its notice. A
    // design without hit points (a mod's) counts as one.
    const classShipTypes* design = ship->GetDesign();
    const long long designHitPoints = std::max<long long>(design != nullptr ? design->GetStats().lHitPoints : 0, 1);
    // 45 damage on a design of 120 gives 4500 / 120 = 37 percent; 150 damage gives 125 and is held
    // at 99 below. A full 100 would make SetShipDestroyed take the ship for one already counted
    // out.
    const long long percent = static_cast<long long>(ship->m_lBattleStartDamage) * 100 / designHitPoints;
    // The ship's index becomes the row's key, and the later damage and destruction calls find the
    // row by it.
    m_window.AddShipRow(side, ship->GetImagePath(), ship->GetIndex(),
                        static_cast<int>(std::clamp<long long>(percent, 0, 99)), ship->GetName());
  }
  // The controller's restart: the figures again from the fleets, then the
  // panel.
  void UpdateWindow() override { m_window.ComputeSideStats(); }
  // Draws the totals as they stand. After a restart UpdateWindow has to come first, or the
  // worn-down figures of the last run are shown again.
  void RedrawWindow() override { m_window.UpdateFields(); }
  void RemoveShipEmitters(ISceneNode* shipNode) override {
    if (IFleetBattleController* controller = m_window.Controller()) controller->RemoveShipEmitters(shipNode);
  }
  // The two ships are ignored; only the flag is passed on.
  void ShowReport(classStarShip*, classStarShip*, LONG flag) override {
    UIShowFleetReport(nullptr, nullptr, flag);
  }
  bool IsPanelOpen() override { return m_window.AreDetailsShown(); }
  bool IsBattleShown() override { return m_window.m_battleSet; }
  // OnEndOfBattle lets go of the controller, so a controller that calls this must not touch its
  // own state afterwards. The battle is ended before the window closes, because Close only deals
  // with music, report and visibility.
  void EndBattle() override {
    m_window.OnEndOfBattle();
    m_window.Close();
  }

 private:
  CFleetCombatWnd& m_window;
};

// ---- The window -----------------------------------------------------------------

float CFleetCombatWnd::SpeedScale(int index) {
  // An index outside the table plays at normal speed.
  return index >= 0 && index < kSpeedCount ? kSpeedScales[index] : 1.0f;
}

CFleetCombatWnd::CFleetCombatWnd(MWin* parent) : classEditFieldWin(parent), m_hooks(std::make_unique<Hooks>(*this)) {
  id = NextWindowId();
  // Has to happen before LoadScreen, which looks for a CSceneViewWnd among the loaded controls.
  RegisterSceneViewType(*controlGroup);
  SetName("FleetCombatWnd");
  // The ticks drive the replay, the automatic start and the easing of the paused camera.
  StartTicks();
}

CFleetCombatWnd::~CFleetCombatWnd() {
  // The door never keeps a window that is gone.
  if (g_BattleWindowHooks.Get() == m_hooks.get()) g_BattleWindowHooks.Uninstall();
  // Dropped by hand so that it goes while the hooks, the scene window and the other members still
  // exist, whatever order they are declared in.
  m_controller.reset();
}

IBattleWindowHooks* CFleetCombatWnd::BattleHooks() { return m_hooks.get(); }

// A field without text reads as an empty string, so the result can be used without a null check.
std::string CFleetCombatWnd::FieldText(const char* objId) const {
  const char* text = GetFieldText(Field(objId));
  return text != nullptr ? text : "";
}

// CreateOnce lets the loading through a single time. Refresh and Show also come here when the
// window is not yet created.
void CFleetCombatWnd::Create() {
  if (!CreateOnce(m_created)) return;
  LoadScreen();
}

// When the package does not load, the method leaves before looking up the view, the log and the
// grids. That is why the methods that use those pointers test them first.
void CFleetCombatWnd::LoadScreen() {
  if (!LoadScreenPackage(*this, "screens\\FleetCombatWnd.dxpack")) return;
  FitToBackControl(Field(ids::FleetCombatWnd::FleetCombat_Screen_Back));
  m_view = FieldAs<CSceneViewWnd>(Field(ids::FleetCombatWnd::FleetCombat_3D_Window));
  // The view is shown for the setup of its camera and light and then hidden again; BuildBattle
  // shows it once there is a battle to see.
  if (m_view != nullptr) {
    m_view->Show();
    m_view->InitCamera();
    m_view->SetLight(D3DXVECTOR3(1.0f, -1.0f, 0.0f), D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
    m_view->Hide(0);
    m_sceneWindow = std::make_unique<CSceneViewBattleWindow>(m_view);
  }
  m_log = FieldAs<CustomListBox>(Field(ids::FleetCombatWnd::FleetCombat_Log_Back));
  m_grid1 = FieldAs<CustomListBox>(Field(ids::FleetCombatWnd::FleetCombat_Ships_Grid_Back_1));
  m_grid2 = FieldAs<CustomListBox>(Field(ids::FleetCombatWnd::FleetCombat_Ships_Grid_Back_2));

  SetFieldText(Field(ids::FleetCombatWnd::FleetCombat_Done_Button), Text("DoneBtn").c_str());
  SetFieldText(Field(ids::FleetCombatWnd::FleetCombat_Report_Button), Text("ReportBtn").c_str());
  SetFieldText(Field(ids::FleetCombatWnd::FleetCombat_Title), Text("Title").c_str());
  SetFieldText(Field(ids::FleetCombatWnd::FleetCombat_Show_Details_Title), Text("ShowDetails").c_str());
  // Pairs a control with its text entry. For kSideTexts the name lacks the side number, which the
  // loop adds; for kLogTexts it is complete.
  struct Fixed {
    const char* objId;
    const char* entry;
  };
  static constexpr Fixed kSideTexts[] = {{"FleetCombat_Ships_Tab_Title", "ShipsTab"},
                                         {"FleetCombat_Stats_Tab_Title", "StatsTab"},
                                         {"FleetCombat_Stats_Title", "StatsTitle"},
                                         {"FleetCombat_Stats_More_Title", "StatsMore"}};
  for (int side = 1; side <= 2; ++side)
    for (const Fixed& fixed : kSideTexts) SetFieldText(Field(Numbered(fixed.objId, side).c_str()), Text(fixed.entry).c_str());
  static constexpr Fixed kLogTexts[] = {{"FleetCombat_Log_Attack_Title", "LogAttackTitle"},
                                        {"FleetCombat_Log_Defending_Title", "LogDefendTitle"},
                                        {"FleetCombat_Log_WEP_Title", "WepTitle"},
                                        {"FleetCombat_Log_DEF_Title", "DefTitle"},
                                        {"FleetCombat_Log_Damage_Title", "DamageTitle"}};
  for (const Fixed& fixed : kLogTexts) SetFieldText(Field(fixed.objId), Text(fixed.entry).c_str());
  // The window opens with the details visible, so the button and title that bring them back start
  // hidden. ShowDetails later switches the same three controls.
  SetFieldHidden(Field(kContainer), false, false);
  SetFieldHidden(Field(kShowDetailsButton), true, false);
  SetFieldHidden(Field(ids::FleetCombatWnd::FleetCombat_Show_Details_Title), true, false);
  // Both sides open on the ship grid, not on the statistics.
  for (int side = 1; side <= 2; ++side) ShowSidePage(side, false);
  ShowStatIcons();
}

void CFleetCombatWnd::Refresh() {
  if (!m_created) Create();
  ApplyLocalPlayerColour(*this);
}

void CFleetCombatWnd::Show() {
  if (!m_created) Create();
  // The galaxy's music stops here, StartPlayback plays a battle cue, and Close brings the galaxy's
  // music back.
  GetAudioPort().FadeOutMusic();
  classEditFieldWin::Show();
}

// ---- Participants ---------------------------------------------------------------

CFleet* CFleetCombatWnd::WrapLoneShip(classStarShip* ship) {
  // A fleet that exists only for the display: off the map, holding the
  // ship without taking it from its place (the forced membership is the
  // member list alone, so the ship's orders, moves and map entry stay as
  // the battle left them), with the ship's figures and battle log.
  auto* fleet = new CFleet(true);
  // The numbers come from the galaxy's own counters. SetParticipants notes the counters before and
  // after the wrapping, so that OnEndOfBattle can put them back.
  const LONG fleetId = g_pGalaxy->Objects().m_lNextFleetId++;
  const LONG index = g_pGalaxy->Objects().m_lNextShipId++;
  fleet->SetSectorMapper(ship->GetSectorMapper());
  fleet->SetFleetID(fleetId);
  fleet->SetIndex(index);
  fleet->m_dwAbilities = SHIP_ABILITY_FLEET;
  fleet->SetActive(false);
  fleet->SetName(ship->GetName().c_str());
  fleet->SetOwner(ship->GetOwner());
  fleet->SetPosition(ship->GetPosition());
  fleet->m_Members.push_back(ship);
  // ComputeSideStats takes attack and defence from the fleet and not from its members, so a
  // display fleet without these copies would show zeros.
  for (int t = 0; t < 3; ++t) {
    fleet->m_Attack[t] = static_cast<float>(ship->GetAttack(t));
    fleet->m_Defense[t] = static_cast<float>(ship->GetDefense(t));
  }
  fleet->m_lHitPoints = ship->m_lHitPoints;
  fleet->m_lMaxHitPoints = ship->CalcMaxHitPoints();
  fleet->m_lDamage = ship->m_lDamage;
  fleet->m_lBattleStartDamage = ship->m_lBattleStartDamage;
  // ShowSideFigures prints this as the maximum beside the hit points that remain.
  fleet->m_lBattleStartMaxHitPoints = ship->m_lBattleStartMaxHitPoints;
  fleet->m_lMovesLeft = ship->m_lMovesLeft;
  fleet->m_lMovesPerTurn = ship->m_lMovesPerTurn;
  fleet->m_BattleLog = ship->m_BattleLog;
  std::string internal;
  // The cast to DWORD makes the name an unsigned 32-bit number: id 17 gives Fleet17.
  FormatString(internal, "Fleet%lu", static_cast<unsigned long>(static_cast<DWORD>(fleetId)));
  fleet->SetInternalName(internal.c_str());
  // From here on the galaxy lists the display fleet like any other ship, so every wrap needs its
  // UnwrapLoneShip.
  g_pGalaxy->Objects().AddShipToList(fleet);
  return fleet;
}

// Takes over a battle for display without building it. A missing combatant or galaxy leaves both
// fleets null and m_battleSet false, and UpdateFields and BuildBattle then do nothing.
void CFleetCombatWnd::SetParticipants(const BattleReport& battle) {
  // A battle still open is ended first, while m_battle holds its report; overwriting the report
  // earlier would lose that battle's outcome.
  if (m_battleSet) OnEndOfBattle();
  m_battle = battle;
  m_outcome = battle.result;
  m_contested = battle.planet;
  m_fleet1 = m_fleet2 = nullptr;
  m_lone1 = m_lone2 = nullptr;
  if (battle.attacker == nullptr || battle.defender == nullptr || g_pGalaxy == nullptr) return;
  GameStateGuard state;
  // Both counters are read before either side is wrapped, and again after the loop. The difference
  // is what the display fleets used up: none for two real fleets, two numbers from each counter
  // for two lone ships.
  m_idsBefore[0] = g_pGalaxy->Objects().m_lNextFleetId;
  m_idsBefore[1] = g_pGalaxy->Objects().m_lNextShipId;
  classStarShip* sides[2] = {battle.attacker, battle.defender};
  for (int i = 0; i < 2; ++i) {
    classStarShip* ship = sides[i];
    m_movesUsed[i] = ship->m_lMovesPerTurn - ship->m_lMovesLeft;
    CFleet*& fleet = i == 0 ? m_fleet1 : m_fleet2;
    classStarShip*& lone = i == 0 ? m_lone1 : m_lone2;
    // A real fleet is used as it is and its m_lone stays null. A set m_lone is the sign that the
    // side's fleet is a display fleet and must be removed at the end.
    if (IsFleetSide(ship)) {
      fleet = static_cast<CFleet*>(ship);
    } else {
      fleet = WrapLoneShip(ship);
      lone = ship;
    }
  }
  m_idsAfter[0] = g_pGalaxy->Objects().m_lNextFleetId;
  m_idsAfter[1] = g_pGalaxy->Objects().m_lNextShipId;
  // Ids, not pointers: the addresses say nothing in a log.
  plat::DebugOutput(PlanetFormat("FLEET DEBUG INFO:\nCreated Fleet 1: %ld  Ship 1: %ld\nCreated Fleet 2: %ld Ship 2: %ld\n",
                                 static_cast<long>(m_fleet1->GetIndex()), static_cast<long>(battle.attacker->GetIndex()),
                                 static_cast<long>(m_fleet2->GetIndex()), static_cast<long>(battle.defender->GetIndex()))
                        .c_str());
  m_battleSet = true;
  // Makes the next UpdateFields build the scene for this battle.
  m_built = false;
}

// ---- Building -------------------------------------------------------------------

CStarbox* CFleetCombatWnd::CreateBackdrop(IScene* scene, int stars, int nebulae, LONG zoneOwner) {
  struct Pair {
    const char* first;
    const char* second;
  };
  // Picks the coloured nebula textures by the owner of the zone. Owner 6 has one texture only, and
  // an owner not listed, -1 included, has none.
  auto pairOf = [](LONG owner) -> Pair {
    switch (owner) {
      case 0:
      case 2:
        return {"battles/nebula_blue0.png", "battles/nebula2.png"};
      case 1:
      case 10:
      case 23:
        return {"battles/nebula_red0.png", "battles/nebula_red1.png"};
      case 3:
      case 7:
        return {"battles/nebula_yellow0.png", "battles/nebula5.png"};
      case 4:
      case 8:
      case 11:
        return {"battles/nebula_green0.png", "battles/nebula1.png"};
      case 5:
      case 9:
        return {"battles/nebula_purple0.png", "battles/nebula6.png"};
      case 6:
        return {"battles/nebula_white0.png", nullptr};
      default:
        return {nullptr, nullptr};
    }
  };
  const StarboxPreferences& preferences = GetStarboxPreferences();
  auto* box = new CStarbox();
  // The reference taken here goes to the caller, who has to release it; BuildBattle does so after
  // handing the box to the view.
  box->AddRef();
  // Display draws only: the backdrop never moves the rules' stream.
  CrtStreamScope display(g_DisplayRandom);
  // Five stars are drawn for each one asked for: 200 give 1000, and BuildBattle's cap of 1000
  // gives 5000 at most. Without point sprites there are none.
  box->SetStarCount(preferences.forceNoPointSprites ? 0 : 5 * stars);
  box->SetRadii(250.0f, 500.0f);
  box->SetNebulaPlacement(1000.0f, 1500.0f);
  box->SetTextureFolder("./gfx/Space/");
  box->SetPointSpriteParams(1, 16.0f, 3.0f, 0.0f, 0.0f, 1.0f);
  // Space that no one owns gets half the nebulae, so 45 become 22.
  box->SetNebulaCount(zoneOwner == -1 ? nebulae / 2 : nebulae);
  const Pair pair = pairOf(zoneOwner);
  if (pair.first != nullptr) box->AddNebulaTexture(pair.first);
  if (pair.second != nullptr) box->AddNebulaTexture(pair.second);
  static constexpr const char* kGeneric[] = {"battles/Nebula_generic0.png", "battles/Nebula_generic1.png",
                                             "battles/Nebula_generic2.png"};
  // One of three generic and one of eight numbered textures are added whatever the owner, so a
  // zone without coloured textures still has two to draw from.
  box->AddNebulaTexture(kGeneric[crt_rand() % 3]);
  box->AddNebulaTexture(PlanetFormat("battles/nebula%lu.png", static_cast<unsigned long>(crt_rand() % 8)).c_str());
  // Runs while the display stream is still in force and after all textures and counts are set.
  box->Init(scene, false, false);
  return box;
}

void CFleetCombatWnd::SetUpCamera() {
  if (m_view == nullptr) return;
  ICamera* camera = m_view->GetCamera();
  if (camera == nullptr) return;
  camera->SetSmoothing(true, 0.3f);
  // A quarter turn, pi / 2, down and up.
  camera->SetPitchRange(-1.5707964f, 1.5707964f);
  const RECT r = GetRect();
  // The values are held at zero or one before the casts, because a negative LONG cast to DWORD
  // would become a huge offset or size.
  D3DVIEWPORT9 viewport{static_cast<DWORD>(std::max<LONG>(r.left, 0)), static_cast<DWORD>(std::max<LONG>(r.top, 0)),
                        static_cast<DWORD>(std::max<LONG>(r.right - r.left, 1)),
                        static_cast<DWORD>(std::max<LONG>(r.bottom - r.top, 1)), 100.0f, 6000.0f};
  camera->SetViewport(viewport);
  camera->SetDistanceRange(0.1f, 2700.0f);
  camera->SetDistance(1000.0f, true);
  camera->SetViewport(viewport);
}

// Builds everything for the battle that SetParticipants stored: backdrop, logos, camera,
// controller and report. The view is hidden meanwhile and shown at the very end, and the scene is
// left paused until Play is pressed or the automatic start comes.
void CFleetCombatWnd::BuildBattle() {
  if (!m_battleSet || m_fleet1 == nullptr || m_fleet2 == nullptr) return;
  if (m_view != nullptr) m_view->Hide(0);
  LONG zoneOwner = -1;
  {
    GameStateGuard state;
    if (g_pSectorMapper != nullptr) {
      // The second side's position decides the zone. Negative coordinates are raised to zero
      // first, since a negative float has no defined value as a DWORD.
      const WorldPoint& at = m_fleet2->GetPosition();
      const DWORD col = g_pSectorMapper->WorldXToTile(static_cast<DWORD>(std::max(at.x, 0.0f)));
      const DWORD row = g_pSectorMapper->WorldYToTile(static_cast<DWORD>(std::max(at.y, 0.0f)));
      zoneOwner = g_pSectorMapper->GetZOCMap().GetOwner(static_cast<LONG>(col), static_cast<LONG>(row));
    }
  }
  m_backdrop = nullptr;
  if (m_view != nullptr && m_view->GetScene() != nullptr) {
    const StarboxPreferences& preferences = GetStarboxPreferences();
    int nebulae = 0;
    {
      CrtStreamScope display(g_DisplayRandom);
      // The draw gives 6 to 15, multiplied by the preference, which counts for 8 at most: a draw
      // of 9 with preference 8 makes 72, and the upper limit is 120.
      nebulae = static_cast<int>(crt_rand() % 10 + 6) * std::min(preferences.backgroundNebulas, 8);
    }
    CStarbox* box =
        CreateBackdrop(m_view->GetScene(), std::min(preferences.backgroundStars, 1000), nebulae, zoneOwner);
    m_view->SetBackground(box);
    m_backdrop = box;
    // Gives back the reference from CreateBackdrop. m_backdrop stays behind as a plain pointer,
    // which is why OnEndOfBattle sets it to null when the scene is cleared.
    box->Release();
  }
  HideReport();
  // Each build starts the wait for the automatic start anew; the ticks count it down while the
  // scene is paused.
  m_autoStartCountdown = kAutoStartMilliseconds;
  m_autoStarted = false;
  for (int side = 1; side <= 2; ++side) {
    const classStarShip* fleet = Fleet(side);
    // The owner is tested before the cast, because -1 as a ULONG would ask for a huge index. A
    // side without a civilization is skipped and its logo control is not touched.
    const classCivilization* civ = g_pGalaxy != nullptr && fleet->GetOwner() >= 0
                                       ? g_pGalaxy->GetCivilization(static_cast<ULONG>(fleet->GetOwner()))
                                       : nullptr;
    if (civ == nullptr) continue;
    const WORD logo = Field(Numbered("FleetCombat_Stats_Logo", side).c_str());
    SetPictureFrame(logo, civ->Banner().m_Logo.empty() ? nullptr : civ->Banner().m_Logo.c_str());
    SetFieldToolTip(logo, civ->Banner().m_DisplayName.c_str());
  }
  if (g_pGameScreen != nullptr) g_pGameScreen->Hide(0);
  SetUpCamera();
  // The old controller goes before the new one is made, so two of them never work on the same
  // view.
  m_controller.reset();
  // The battle's seed: the two combatants and the length of the log, so a
  // replay of this battle draws the same and nothing else reseeds it.
  const std::uint32_t seed = static_cast<std::uint32_t>(m_fleet1->GetIndex()) * 7919u +
                             static_cast<std::uint32_t>(m_fleet2->GetIndex()) * 104729u +
                             static_cast<std::uint32_t>(m_fleet1->GetBattleLogCount() + m_fleet2->GetBattleLogCount());
  m_controller = MakeFleetBattleController(seed);
  {
    // Held over Init and Build together, so the fleets cannot change between the two.
    GameStateGuard state;
    m_controller->Init(m_view != nullptr ? m_view->GetProcessManager() : nullptr, m_fleet1, m_fleet2, m_contested,
                       m_sceneWindow.get());
    m_controller->Build();
  }
  m_controller->SetCameraMode(m_cameraMode);
  SetScenePaused(true);
  ClearLog();
  // Set along with the scene's own flag, because HideReport puts the scene back to m_paused; left
  // false, closing the report would start the replay.
  m_paused = true;
  // Must come before UpdateFields below, which would otherwise call this method again without end.
  m_built = true;
  UIShowFleetReport(m_fleet1, m_fleet2, 1);
  // The totals are taken before the fields are drawn, so that the page shows this battle's figures
  // and not the last one's.
  ComputeSideStats();
  UpdateFields();
  if (m_view != nullptr) m_view->Show();
}

// ---- Playback ---------------------------------------------------------------------

void CFleetCombatWnd::StartPlayback() {
  if (!m_controller) return;
  SetScenePaused(false);
  m_paused = false;
  m_controller->ReseedRandom();
  static constexpr const char* kCues[] = {"battle00", "battle01", "battle02"};
  unsigned cue = 0;
  {
    CrtStreamScope display(g_DisplayRandom);
    // The cue is drawn from the display stream, so the choice of music uses up no number of the
    // rules' stream.
    cue = static_cast<unsigned>(crt_rand() % 3);
  }
  GetAudioPort().Play(kCues[cue]);
}

void CFleetCombatWnd::SkipToEnd() {
  if (!m_controller) return;
  // While this is set, shots and losses neither redraw the fields nor lay out the log. Both are
  // done once below, after the controller has run through the remaining shots.
  m_batching = true;
  m_controller->SkipToEnd();
  m_batching = false;
  if (m_log != nullptr) m_log->Relayout();
  UpdateFields();
}

// The details panel and the button that brings it back are never visible together: show hides the
// button and its title and reveals the container.
void CFleetCombatWnd::ShowDetails(bool show) {
  SetFieldHidden(Field(kContainer), !show, false);
  SetFieldHidden(Field(kShowDetailsButton), show, false);
  SetFieldHidden(Field(ids::FleetCombatWnd::FleetCombat_Show_Details_Title), show, false);
  m_detailsShown = show;
  // The camera frames the ships beside the panel again.
  if (m_controller) m_controller->SetCameraMode(m_cameraMode);
}

// Changes only whether the scene runs. m_paused is kept apart as the state the player chose, so
// that HideReport can return to it.
void CFleetCombatWnd::SetScenePaused(bool paused) {
  m_scenePaused = paused;
  if (m_controller) m_controller->ResetView(paused);
}

// Also puts the scene back to the player's choice: a battle that was playing goes on, a paused one
// stays still.
void CFleetCombatWnd::HideReport() {
  if (g_pFleetReportWnd != nullptr && !g_pFleetReportWnd->IsHidden()) g_pFleetReportWnd->Hide(0);
  SetScenePaused(m_paused);
}

// The scale goes to three places: m_timeScale, by which each tick is multiplied, the view's
// process manager and the controller. All three have to change together, or effects and shots run
// at different speeds.
void CFleetCombatWnd::ApplySpeed() {
  m_timeScale = SpeedScale(m_speedIndex);
  if (m_view != nullptr && m_view->GetProcessManager() != nullptr)
    m_view->GetProcessManager()->SetTimeScale(m_timeScale);
  if (m_controller) {
    m_controller->ResetFrameTiming();
    m_controller->SetSpeed(m_timeScale);
  }
}

// Shows one of a side's two pages and hides the other. The check mark goes to the tab of the
// hidden page: with statistics true, the ships tab is checked.
void CFleetCombatWnd::ShowSidePage(int side, bool statistics) {
  SetFieldChecked(Field(Numbered("FleetCombat_Stats_Tab", side).c_str()), !statistics);
  SetFieldChecked(Field(Numbered("FleetCombat_Ships_Tab", side).c_str()), statistics);
  SetFieldHidden(Field(Numbered("FleetCombat_Stats_Back", side).c_str()), !statistics, false);
  SetFieldHidden(Field(Numbered("FleetCombat_Ships_Grid_Back", side).c_str()), statistics, false);
}

// The message's low 16 bits name the control and MWinKind gives the event. Pointer events, right
// activation and ticks return from within the switch; only an activation leaves it and reaches the
// chain of buttons below.
LONG CFleetCombatWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  if (kind < MWIN_MSG_MOUSE_MOVE || kind > MWIN_MSG_TICK) return 0;
  static bool s_positionKnown = false;
  // The low half of lparam is x and the high half y. The cast to short keeps the sign, so 0xFFFF
  // reads as -1 when the pointer is left of or above the origin.
  const auto pointer = [&](short* x, short* y) {
    *x = static_cast<short>(static_cast<DWORD>(lparam) & 0xFFFF);
    *y = static_cast<short>((static_cast<DWORD>(lparam) >> 16) & 0xFFFF);
  };
  if (!s_positionKnown) {
    pointer(&s_lastX, &s_lastY);
    s_positionKnown = true;
  }
  switch (kind) {
    case MWIN_MSG_LBUTTON_DOWN:
      // Capturing the pointer marks the drag as this window's; moves are ignored below unless this
      // window holds the capture.
      SetCaptureWindow(this);
      m_dragging = true;
      pointer(&s_lastX, &s_lastY);
      return 1;
    case MWIN_MSG_MOUSE_MOVE: {
      if (GetCaptureWindow() != this) return 0;
      short x = 0;
      short y = 0;
      pointer(&x, &y);
      // Drag receives the last and the new position, and the new one is stored right after, so
      // each move turns the view only by the step since the one before.
      if (m_dragging && m_controller) m_controller->Drag(s_lastX, s_lastY, x, y);
      s_lastX = x;
      s_lastY = y;
      return 1;
    }
    case MWIN_MSG_LBUTTON_UP:
      if (GetCaptureWindow() == this) ReleaseCaptureWindow();
      m_dragging = false;
      return 1;
    case MWIN_MSG_LCLICK:
      return 1;
    case MWIN_MSG_RACTIVATE:
      if (field == Field(ids::FleetCombatWnd::FleetCombat_Camera_Button)) {
        // Right activation steps backwards and wraps from mode 0 to the last one; the plain
        // activation below steps forwards.
        m_cameraMode = m_cameraMode == 0 ? kCameraModeCount - 1 : m_cameraMode - 1;
        if (m_controller) m_controller->SetCameraMode(m_cameraMode);
        UpdateFields();
      } else if (field == Field(ids::FleetCombatWnd::FleetCombat_Speed_Button)) {
        m_speedIndex = m_speedIndex == 0 ? kSpeedCount - 1 : m_speedIndex - 1;
        UpdateFields();
        ApplySpeed();
      }
      return 1;
    case MWIN_MSG_TICK: {
      const LONG elapsed = static_cast<LONG>(wparam);
      const bool scenePaused = m_scenePaused;
      if (scenePaused) {
        m_autoStartCountdown -= elapsed;
        // Starts a built battle by itself once the wait is over. m_autoStarted keeps this to one
        // time for each build, so pausing after it does not set the replay going again.
        if (!m_autoStarted && GetPreferenceInt("GameOptions", "AutoPlayFullBattles", 1) != 0 &&
            m_autoStartCountdown <= 0 && m_built) {
          StartPlayback();
          m_autoStarted = true;
        }
        // Camera moves keep easing while the battle stands still.
        if (m_view != nullptr && m_view->GetCamera() != nullptr)
          m_view->GetCamera()->Update(static_cast<float>(elapsed) / 1000.0f);
      } else if (m_controller) {
        // Milliseconds become scaled seconds: a tick of 16 at scale 5 advances the battle by 0.08.
        m_controller->Advance(m_timeScale * static_cast<float>(elapsed) / 1000.0f);
      }
      return 0;
    }
    case MWIN_MSG_ACTIVATE:
      break;
    default:
      return 0;
  }
  // A control was activated.
  if (field == Field(ids::FleetCombatWnd::FleetCombat_Play_Button)) {
    if (m_built) StartPlayback();
  } else if (field == Field(ids::FleetCombatWnd::FleetCombat_Pause_Button)) {
    // Both flags are needed: the first stops the scene now, the second keeps it stopped when the
    // report is hidden.
    SetScenePaused(true);
    m_paused = true;
  } else if (field == Field(ids::FleetCombatWnd::FleetCombat_Start_Button)) {
    if (m_controller) {
      // Rewinds and then reseeds, so the random draws begin again together with the shots.
      // HideReport afterwards decides by m_paused whether the battle plays on or waits.
      m_controller->Restart();
      m_controller->ReseedRandom();
    }
    HideReport();
  } else if (field == Field(ids::FleetCombatWnd::FleetCombat_End_Button) ||
             field == Field(ids::FleetCombatWnd::FleetCombat_Report_Button)) {
    // End and Report do the same: the rest of the battle is run through first, then the report is
    // shown.
    SkipToEnd();
    UIShowFleetReport(nullptr, nullptr, 0);
  } else if (field == Field(ids::FleetCombatWnd::FleetCombat_Done_Button)) {
    if (m_controller) {
      // Has to be done while the controller still exists, as OnEndOfBattle below releases it.
      m_controller->ApplyPendingDamage();
      m_controller->ReleaseCamera();
    }
    // Stops the view's processes before OnEndOfBattle clears the scene they belong to.
    if (m_view != nullptr && m_view->GetProcessManager() != nullptr) m_view->GetProcessManager()->DetachAll();
    OnEndOfBattle();
    if (g_pGameScreen != nullptr) {
      // BuildBattle hid the game screen, so the map is brought back before this window closes.
      g_pGameScreen->SwitchScreen(eScreenMap, false);
      Close();
    }
  } else if (field == Field(ids::FleetCombatWnd::FleetCombat_Speed_Button)) {
    m_speedIndex = (m_speedIndex + 1) % kSpeedCount;
    UpdateFields();
    ApplySpeed();
  } else if (field == Field(ids::FleetCombatWnd::FleetCombat_Camera_Button)) {
    m_cameraMode = (m_cameraMode + 1) % kCameraModeCount;
    if (m_controller) m_controller->SetCameraMode(m_cameraMode);
    UpdateFields();
  } else if (field == Field(ids::FleetCombatWnd::FleetCombat_Details_Down_Button_Left) ||
             field == Field(ids::FleetCombatWnd::FleetCombat_Details_Down_Button_Right)) {
    ShowDetails(false);
  } else if (field == Field(kShowDetailsButton)) {
    ShowDetails(true);
  } else {
    // What is left are the tabs of the two sides; a control that matches none of them changes
    // nothing.
    for (int side = 1; side <= 2; ++side) {
      if (field == Field(Numbered("FleetCombat_Stats_Tab", side).c_str())) ShowSidePage(side, true);
      if (field == Field(Numbered("FleetCombat_Ships_Tab", side).c_str())) ShowSidePage(side, false);
    }
  }
  return 1;
}

// ---- The end of a battle ----------------------------------------------------------

void CFleetCombatWnd::EndSideOnMap(classStarShip* side, bool destroyed, bool lone, SmartPtr<CProcess>& lastDeath) {
  // Only a loser is handled here. The survivors are redrawn by OnEndOfBattle after the outcome has
  // been applied.
  if (side == nullptr || !destroyed) return;
  IBattleMapView* map = MapView();
  // Without explosions there is nothing to play, so the loser just disappears from the map and
  // lastDeath is left alone.
  if (!GetBattleOptions().showExplosions || map == nullptr) {
    SendToMap(kMapHide, side);
    return;
  }
  SendToMap(kMapShow, side);
  ISceneNode* node = map->FindObjectNode(side);
  if (!lone && node != nullptr) {
    // A fleet dies as its lead ship.
    auto* fleetGraphic = dynamic_cast<CFleetGraphic*>(node);
    node = fleetGraphic != nullptr ? fleetGraphic->GetLeadShip() : nullptr;
    if (node == nullptr) {
      SendToMap(kMapHide, side);
      return;
    }
  }
  // A lone ship with no node on the map has no sequence, and lastDeath stays as it was.
  if (node == nullptr) return;
  // The map's own frames go with the ship: the sequence plays on a copy
  // taken before the game model ends the ship.
  if (ShipGraphicOf graphic(node); graphic) graphic->CloneFrames();
  SmartPtr<CProcess> death = BuildShipDeath(false, map->GetScene(), side, node, 0.5f, false, 0.5f, true);
  if (!death || g_pProcessManager == nullptr) return;
  g_pProcessManager->Attach(death);
  // The attacker is handled first, so when both sides die this ends up as the defender's sequence,
  // and the ships' permission to move waits for that one.
  lastDeath = death;
}

// Does nothing for a side that came as a real fleet. The member list must be emptied before the
// discard, so the real ship is no longer in the fleet being thrown away; clearing both pointers
// makes a second call do nothing.
void CFleetCombatWnd::UnwrapLoneShip(int side) {
  CFleet*& fleet = side == 1 ? m_fleet1 : m_fleet2;
  classStarShip*& lone = side == 1 ? m_lone1 : m_lone2;
  if (lone == nullptr || fleet == nullptr) return;
  // The ship was never taken from its place: the display fleet lets go of
  // it and leaves the galaxy as if it had never been.
  fleet->m_Members.clear();
  if (g_pGalaxy != nullptr) g_pGalaxy->Objects().DiscardShip(fleet);
  fleet = nullptr;
  lone = nullptr;
}

// Ends the battle exactly once, whether the Done button, the EndBattle hook or a following
// SetParticipants asks for it: the flag tested first is cleared below. The order matters:
// controller, death sequences, report, display fleets, counters, outcome, and last the survivors
// on the map.
void CFleetCombatWnd::OnEndOfBattle() {
  if (!m_battleSet) return;
  // The controller was built on the two fleets, so it must be gone before a display fleet is
  // discarded.
  m_controller.reset();
  m_scenePaused = true;
  g_bPreventMoveShip = true;
  SmartPtr<CProcess> lastDeath;
  {
    GameStateGuard state;
    // The display first, from the galaxy as the battle left it: the death
    // sequences take their frames before the losers leave the map.
    EndSideOnMap(m_battle.attacker, m_battle.attackerDestroyed, m_lone1 != nullptr, lastDeath);
    EndSideOnMap(m_battle.defender, m_battle.defenderDestroyed, m_lone2 != nullptr, lastDeath);
    // The report must not keep a display fleet that is about to go.
    if (g_pFleetReportWnd != nullptr) {
      for (int side = 1; side <= 2; ++side) {
        classStarShip* shown = g_pFleetReportWnd->Side(side);
        // Only a display fleet counts, so a report on two real fleets stays filled. One Fill
        // empties both sides, hence the break.
        if (shown != nullptr && LoneShip(side) != nullptr && shown == Fleet(side)) {
          g_pFleetReportWnd->Fill(nullptr, nullptr);
          break;
        }
      }
    }
    UnwrapLoneShip(1);
    UnwrapLoneShip(2);
    // The counters go back when no one took a number while the battle was
    // shown, so the watched game numbers its next fleet as the unwatched
    // one does.
    if (g_pGalaxy != nullptr) {
      // If the counter stood at 40 and two lone ships raised it to 42, it returns to 40 only when
      // it still reads 42. At 43 someone else has taken a number, and going back would hand that
      // number out twice.
      if (g_pGalaxy->Objects().m_lNextFleetId == m_idsAfter[0])
        g_pGalaxy->Objects().m_lNextFleetId = m_idsBefore[0];
      if (g_pGalaxy->Objects().m_lNextShipId == m_idsAfter[1])
        g_pGalaxy->Objects().m_lNextShipId = m_idsBefore[1];
    }
    // Every game-state step, as an unwatched battle ends.
    ApplyBattleOutcome(m_battle);
    for (classStarShip* side : {m_battle.attacker, m_battle.defender}) {
      // Sides that were removed or that orbit a planet are not redrawn, nor are fleets with fewer
      // than two members. For the others the graphic is rebuilt first and then put in place.
      if (side == nullptr || side->IsRemoved() || side->m_pOrbitedPlanet != nullptr) continue;
      if (side->IsFleet() && static_cast<CFleet*>(side)->GetMemberCount() < 2) continue;
      SendToMap(kMapRebuild, side);
      SendToMap(kMapPlace, side);
    }
  }
  m_fleet1 = m_fleet2 = nullptr;
  m_lone1 = m_lone2 = nullptr;
  m_built = false;
  m_battleSet = false;
  UIRefreshContextPanel(false);
  if (lastDeath) {
    // Ships move again when the explosion has played.
    g_bPreventMoveShip = true;
    // Chained behind the death sequence, so the lock on ship moves is lifted after the explosion
    // and not at its start.
    lastDeath->AppendNext(SmartPtr<CProcess>(new CAllowShipMovingProcess()));
    if (m_contested != nullptr && !IsBaseEdition()) {
      if (GetBattleOptions().showOrbitingShipInPlanet) SendToMap(kPlanetShowOrbit, m_contested);
      SendToMap(kPlanetFade, m_contested);
      // The contested planet is faded now, and a process waiting behind the explosion makes it
      // opaque again.
      lastDeath->AppendNext(SmartPtr<CProcess>(new CMakePlanetOpaqueProcess(m_contested)));
    }
  }
  plat::DebugOutput("END OF BATTLE\n");
  if (m_view != nullptr) m_view->ClearScene();
  m_backdrop = nullptr;
  m_contested = nullptr;
}

// Hides the window without ending the battle, so callers that are done with it run OnEndOfBattle
// first. On a hidden window it does nothing, which keeps a second call from restarting the music.
void CFleetCombatWnd::Close() {
  if (IsHidden()) return;
  GetAudioPort().FadeOutMusic();
  if (g_pGalaxy != nullptr) g_pGalaxy->Music().PlayMusic(false, false);
  HideReport();
  Hide(1);
}

void CFleetCombatWnd::RestoreAfterDeviceReset() {
  // Ship frames exist only while a controller stands, so between battles there is nothing to
  // restore.
  if (m_view != nullptr && m_controller) m_controller->RestoreShipFrames();
}

// ---- Opening --------------------------------------------------------------------

CFleetCombatWnd* CreateFleetCombatWindow(MWin* parent) {
  auto* window = new CFleetCombatWnd(parent);
  window->registration.Register(window, g_pFleetCombatWnd)
      .PopupKind(CFleetCombatWnd::kPopupKind, [](PopupRequest& request) -> MWin* {
        CFleetCombatWnd* viewer = g_pFleetCombatWnd;
        if (viewer == nullptr) return nullptr;
        // The order is fixed: the participants first, then Show, which creates the window if
        // needed, then UpdateFields, which finds m_built false and builds the battle.
        viewer->SetParticipants(request.battle);
        viewer->Show();
        viewer->UpdateFields();
        return viewer;
      });
  // The window is loaded ahead of time and kept hidden, so opening a battle only has to fill and
  // show it.
  window->Create();
  window->Hide(0);
  return window;
}
