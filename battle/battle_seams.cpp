#include "battle/battle_seams.h"

#include <utility>

#include "core/ini_file.h"
#include "platform/safeguards.h"

namespace {

IBattleWindowHooks* g_pBattleWindowHooks = nullptr;
IBattleMapView* g_pBattleMapView = nullptr;

BattleShipNodeMaker& NodeMakerSlot() {
  static BattleShipNodeMaker maker;
  return maker;
}

BattlePlanetNodeMaker& PlanetMakerSlot() {
  static BattlePlanetNodeMaker maker;
  return maker;
}

BattleDamageEffectWatcher& DamageWatcherSlot() {
  static BattleDamageEffectWatcher watcher;
  return watcher;
}

}  // namespace

IBattleWindowHooks* InstallBattleWindowHooks(IBattleWindowHooks* hooks) {
  IBattleWindowHooks* previous = g_pBattleWindowHooks;
  g_pBattleWindowHooks = hooks;
  return previous;
}

IBattleWindowHooks* GetBattleWindowHooks() { return g_pBattleWindowHooks; }

IBattleMapView* InstallBattleMapView(IBattleMapView* view) {
  IBattleMapView* previous = g_pBattleMapView;
  g_pBattleMapView = view;
  return previous;
}

IBattleMapView* GetBattleMapView() { return g_pBattleMapView; }

void UIUpdateBattleShip(LONG shipId, bool refresh) {
  if (g_pBattleWindowHooks != nullptr) g_pBattleWindowHooks->UpdateShipRow(shipId, refresh);
}

void UIDamageBattleShip(LONG shipId, LONG damage) {
  if (g_pBattleWindowHooks != nullptr) g_pBattleWindowHooks->DamageShip(shipId, damage);
}

void UIAddCombatLogEntry(classStarShip* attacker, classStarShip* defender, LONG damage, bool destroyed,
                         bool beam, bool massDriver, bool missile) {
  if (g_pBattleWindowHooks != nullptr)
    g_pBattleWindowHooks->AddCombatLogEntry(attacker, defender, damage, destroyed, beam, massDriver, missile);
}

void UIClearBattleShipLists() {
  if (g_pBattleWindowHooks != nullptr) g_pBattleWindowHooks->ClearShipLists();
}

void UIClearBattleLog() {
  if (g_pBattleWindowHooks != nullptr) g_pBattleWindowHooks->ClearCombatLog();
}

void UIAddBattleShipRow(int side, classStarShip* ship) {
  if (g_pBattleWindowHooks != nullptr) g_pBattleWindowHooks->AddShipRow(side, ship);
}

void UIUpdateBattleWindow() {
  if (g_pBattleWindowHooks != nullptr) g_pBattleWindowHooks->UpdateWindow();
}

void UIRedrawBattleWindow() {
  if (g_pBattleWindowHooks != nullptr) g_pBattleWindowHooks->RedrawWindow();
}

void UIRemoveBattleShipEmitters(ISceneNode* shipNode) {
  if (g_pBattleWindowHooks != nullptr) g_pBattleWindowHooks->RemoveShipEmitters(shipNode);
}

void UIShowBattleReport(classStarShip* first, classStarShip* second, LONG flag) {
  if (g_pBattleWindowHooks != nullptr) g_pBattleWindowHooks->ShowReport(first, second, flag);
}

bool UIIsBattlePanelOpen() { return g_pBattleWindowHooks != nullptr && g_pBattleWindowHooks->IsPanelOpen(); }

void UIEndFleetBattle() {
  if (g_pBattleWindowHooks != nullptr) g_pBattleWindowHooks->EndBattle();
}

BattleShipNodeMaker SetBattleShipNodeMaker(BattleShipNodeMaker maker) {
  BattleShipNodeMaker previous = std::move(NodeMakerSlot());
  NodeMakerSlot() = std::move(maker);
  return previous;
}

ISceneNode* MakeBattleShipNode(classStarShip* ship) {
  const BattleShipNodeMaker& maker = NodeMakerSlot();
  return maker && ship != nullptr ? maker(ship) : nullptr;
}

BattlePlanetNodeMaker SetBattlePlanetNodeMaker(BattlePlanetNodeMaker maker) {
  BattlePlanetNodeMaker previous = std::move(PlanetMakerSlot());
  PlanetMakerSlot() = std::move(maker);
  return previous;
}

ISceneNode* MakeBattlePlanetNode(classPlanet* planet) {
  const BattlePlanetNodeMaker& maker = PlanetMakerSlot();
  return maker && planet != nullptr ? maker(planet) : nullptr;
}

BattleDamageEffectWatcher SetBattleDamageEffectWatcher(BattleDamageEffectWatcher watcher) {
  BattleDamageEffectWatcher previous = std::move(DamageWatcherSlot());
  DamageWatcherSlot() = std::move(watcher);
  return previous;
}

void NotifyBattleDamageEffect(classStarShip* ship, ISceneNode* node, int hardpoint, bool alive) {
  const BattleDamageEffectWatcher& watcher = DamageWatcherSlot();
  if (watcher) watcher(ship, node, hardpoint, alive);
}

BattleOptions& GetBattleOptions() {
  static BattleOptions options;
  return options;
}

void ReadBattleOptions() {
  BattleOptions& o = GetBattleOptions();
  o.noEngineTrails = GetPreferenceInt("GameOptions", "NoEngineTrails", 0) != 0;
  o.showExplosions = GetPreferenceInt("GameOptions", "ShowExplosions", 1) != 0;
  o.simpleExplosions = GetPreferenceInt("GameOptions", "SimpleExplosions", 0) != 0;
  o.alwaysWatchPlayerShips = GetPreferenceInt("GameOptions", "AlwaysWatchPlayerShips", 0) != 0;
  o.viewAttacks = GetPreferenceInt("GameOptions", "ViewAttacks", 1) != 0;
  o.showOrbitingShipInPlanet =
      GetPreferenceInt("GameOptions", "ShowOrbitingShipInPlanetWhenFighting", 1) != 0;
  o.backgroundStars = GetPreferenceInt("Display", "BackgroundStars", 1500);
  o.forceNoPointSprites = GetPreferenceInt("Video", "GfxForceNoPointSprites", 0) == 1;
}

float HullScale(int sizeClass) {
  switch (sizeClass) {
    case 0:
      return 0.3f;
    case 1:
      return 0.35f;
    case 2:
      return 0.5f;
    case 3:
      return 1.0f;
    case 4:
    case 5:
      return 1.5f;
    default:
      return 1.0f;
  }
}
