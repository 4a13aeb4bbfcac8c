#include "battle/battle_seams.h"

#include <utility>

#include "core/ini_file.h"
#include "platform/safeguards.h"

namespace {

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

// The hooks while they show a battle, else null.
IBattleWindowHooks* ShownBattleWindow() {
  IBattleWindowHooks* hooks = g_BattleWindowHooks.Get();
  return hooks != nullptr && hooks->IsBattleShown() ? hooks : nullptr;
}

}  // namespace

Seam<IBattleWindowHooks> g_BattleWindowHooks("IBattleWindowHooks");

bool IsBattleWindowShown() { return ShownBattleWindow() != nullptr; }

IBattleMapView* InstallBattleMapView(IBattleMapView* view) {
  IBattleMapView* previous = g_pBattleMapView;
  g_pBattleMapView = view;
  return previous;
}

IBattleMapView* GetBattleMapView() { return g_pBattleMapView; }

void UIUpdateBattleShip(LONG shipId, bool refresh) {
  if (IBattleWindowHooks* hooks = ShownBattleWindow()) hooks->UpdateShipRow(shipId, refresh);
}

void UIDamageBattleShip(LONG shipId, LONG damage) {
  if (IBattleWindowHooks* hooks = ShownBattleWindow()) hooks->DamageShip(shipId, damage);
}

void UIAddCombatLogEntry(classStarShip* attacker, classStarShip* defender, LONG damage, bool destroyed,
                         bool beam, bool massDriver, bool missile) {
  if (IBattleWindowHooks* hooks = ShownBattleWindow())
    hooks->AddCombatLogEntry(attacker, defender, damage, destroyed, beam, massDriver, missile);
}

void UIClearBattleShipLists() {
  if (IBattleWindowHooks* hooks = ShownBattleWindow()) hooks->ClearShipLists();
}

void UIClearBattleLog() {
  if (IBattleWindowHooks* hooks = ShownBattleWindow()) hooks->ClearCombatLog();
}

void UIAddBattleShipRow(int side, classStarShip* ship) {
  if (IBattleWindowHooks* hooks = ShownBattleWindow()) hooks->AddShipRow(side, ship);
}

void UIUpdateBattleWindow() {
  if (IBattleWindowHooks* hooks = ShownBattleWindow()) hooks->UpdateWindow();
}

void UIRedrawBattleWindow() {
  if (IBattleWindowHooks* hooks = ShownBattleWindow()) hooks->RedrawWindow();
}

void UIRemoveBattleShipEmitters(ISceneNode* shipNode) {
  if (IBattleWindowHooks* hooks = ShownBattleWindow()) hooks->RemoveShipEmitters(shipNode);
}

void UIShowBattleReport(classStarShip* first, classStarShip* second, LONG flag) {
  if (IBattleWindowHooks* hooks = ShownBattleWindow()) hooks->ShowReport(first, second, flag);
}

bool UIIsBattlePanelOpen() {
  IBattleWindowHooks* hooks = ShownBattleWindow();
  return hooks != nullptr && hooks->IsPanelOpen();
}

void UIEndFleetBattle() {
  if (IBattleWindowHooks* hooks = ShownBattleWindow()) hooks->EndBattle();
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
