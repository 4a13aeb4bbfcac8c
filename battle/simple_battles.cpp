/*
 * Turns a battle request into a chain of processes on the map, or settles it at once. A request
 * either goes straight to the instant path, or sets g_bPreventMoveShip and reaches a Run function,
 * directly or through a start process that waits for the camera. The Run function gathers the
 * scene nodes and attaches a face-off, then a battle process that builds shots and break-ups as
 * one composite round, then an end process that applies the outcome. When the map, scene, a node
 * or the process manager is missing, the Run functions fall back to the instant path, so the
 * outcome is still applied.
 */
#include "battle/simple_battles.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "battle/battle_processes.h"
#include "battle/battle_seams.h"
#include "battle/effect_builders.h"
#include "battle/ship_node_access.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "data/component_def.h"
#include "flow/generic_processes.h"
#include "flow/process_manager.h"
#include "flow/process_types.h"
#include "galaxy/galaxy_turn.h"
#include "graphics/display_random.h"
#include "graphics/weapon_effects.h"
#include "objects/asteroid_field.h"
#include "objects/battle_preferences.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/debug_output.h"
#include "ports/ui_port.h"
#include "scene3d/camera.h"
#include "scene3d/scene_node.h"
#include "ui/flow/interface_processes.h"
#include "platform/safeguards.h"

namespace {

// The function-local static is built on first use, so the hook can be set or read during start-up
// whatever the order of static initialisation. An empty hook means no window is available.
FleetBattleWindowHook& WindowHookSlot() {
  static FleetBattleWindowHook hook;
  return hook;
}

FleetBattleStarter& StarterSlot() {
  static FleetBattleStarter starter;
  return starter;
}

// Pairs with DropMapNode: each process that stores a node takes its own reference here and gives
// it back there.
void HoldMapNode(ISceneNode* node) {
  if (node != nullptr) node->AddRef();
}

// Nulls the caller's pointer after the release, so a second call does nothing. The battle
// processes rely on this: they drop their nodes in OnInitialize and again in the destructor.
void DropMapNode(ISceneNode*& node) {
  if (node != nullptr) node->Release();
  node = nullptr;
}

// Silently does nothing without a map view or an object, so callers need not test for the map
// themselves.
void SendToMap(DWORD message, QVObject* object) {
  if (IBattleMapView* map = GetBattleMapView(); map != nullptr && object != nullptr)
    map->SendMapMessage(message, object);
}

// The weapons of a ship by weapon class (a fleet: its lead ship's).
void CountWeapons(classStarShip* ship, long counts[3]) {
  counts[0] = counts[1] = counts[2] = 0;
  if (ship == nullptr) return;
  // GetFirstMember may give null for a fleet; the counts then stay at zero.
  classStarShip* source = ship->IsFleet() ? static_cast<CFleet*>(ship)->GetFirstMember() : ship;
  if (source == nullptr) return;
  std::vector<CComponentDef*> parts;
  GetDesignComponents(source, parts);
  for (CComponentDef* part : parts) {
    if (part == nullptr || part->GetComponentClass() != 1) continue;
    const LONG c = part->GetWeaponClass();
    // Classes outside 0 to 2 are left out, which also keeps the index inside the array. Parts of
    // weapon classes 0, 0 and 2 give counts of 2, 0 and 1.
    if (c >= 0 && c <= 2) ++counts[c];
  }
}

// The map node of a battle side, made when the ship has none.
ISceneNode* MapNodeOf(classStarShip* ship) {
  // The caller owns one reference to the node returned and must give it back with DropMapNode.
  // Null comes back without a map or a ship.
  IBattleMapView* map = GetBattleMapView();
  if (map == nullptr || ship == nullptr) return nullptr;
  ISceneNode* node = map->FindObjectNode(ship);
  if (node == nullptr && ship->IsFleet()) {
    // A fleet without a node of its own is represented by its lead ship's node.
    if (classStarShip* lead = static_cast<CFleet*>(ship)->GetFirstMember()) node = map->FindObjectNode(lead);
  }
  if (node != nullptr) {
    // A node found on the map is only borrowed, so it gets a reference here. The one from
    // CreateShipNode below is passed on without another, and callers release both kinds in the
    // same way.
    node->AddRef();
    return node;
  }
  return map->CreateShipNode(ship);
}

void ShowBattleNode(ISceneNode* node, bool destroyed) {
  if (node == nullptr) return;
  // The node may be hidden on the map, and the fight would then play unseen.
  node->SetHidden(false);
  // The break-up moves the ship's own copy of its frames.
  if (destroyed) PrepareBattleShipNode(node, 1.0f, 1e9f);
}

}  // namespace

// Returns the hook that was set before, so a caller can put it back when its own goes away.
// Passing an empty hook makes fleet battles play as simple ones again.
FleetBattleWindowHook SetFleetBattleWindowHook(FleetBattleWindowHook hook) {
  FleetBattleWindowHook previous = std::move(WindowHookSlot());
  WindowHookSlot() = std::move(hook);
  return previous;
}

FleetBattleStarter SetFleetBattleStarter(FleetBattleStarter starter) {
  FleetBattleStarter previous = std::move(StarterSlot());
  StarterSlot() = std::move(starter);
  return previous;
}

bool UIFleetBattle(const BattleReport& battle) {
  // An empty starter gives false without being called; otherwise the starter's own answer is
  // passed on.
  const FleetBattleStarter& starter = StarterSlot();
  return starter && starter(battle);
}

// ---- Start processes ----

CStartBattleProcessBase::CStartBattleProcessBase(float x, float y)
    : CProcess(PROCESS_START_BATTLE), m_fX(x), m_fY(y) {}

// Each way out goes through Kill, which starts the battle, so neither a missing camera nor a slow
// pan can lose it.
void CStartBattleProcessBase::OnUpdate(LONG elapsedMs) {
  InitializeOnce();
  IBattleMapView* map = GetBattleMapView();
  // A map without a scene counts as having no camera, so the wait ends at once.
  ICamera* camera = map != nullptr && map->GetScene() != nullptr ? map->GetCamera() : nullptr;
  if (!GetBattleOptions().viewAttacks || camera == nullptr) {
    Kill();
    return;
  }
  // Both axes must be strictly inside 20 units: with the battle at 100, a camera target of 119 is
  // near enough, while 120 is not.
  if (std::fabs(camera->GetTargetX() - m_fX) < 20.0f && std::fabs(camera->GetTargetY() - m_fY) < 20.0f) {
    Kill();
    return;
  }
  m_lWaited += elapsedMs;
  // Updates of 500 ms reach exactly 2000 on the fourth, which still waits; the fifth makes 2500
  // and starts the battle.
  if (m_lWaited > 2000) Kill();
}

void CStartBattleProcessBase::Kill() {
  // The flag is set before StartBattle runs, so a repeated or nested Kill cannot start the battle
  // twice. A Kill from outside also starts it.
  if (!m_bStarted) {
    m_bStarted = true;
    StartBattle();
  }
  CProcess::Kill();
}

CStartFleetBattleProcess::CStartFleetBattleProcess(float x, float y, const BattleReport& request)
    : CStartBattleProcessBase(x, y), m_Request(request) {}

// The hook is looked up when the wait ends, not when the process is made, so a window hook removed
// in the meantime leads to the simple battle.
void CStartFleetBattleProcess::StartBattle() {
  const FleetBattleWindowHook& hook = WindowHookSlot();
  if (hook)
    hook(m_Request);
  else
    RunSimpleShipBattle(m_Request);
}

CStartSimpleBattleProcess::CStartSimpleBattleProcess(float x, float y, const BattleReport& battle)
    : CStartBattleProcessBase(x, y), m_Battle(battle) {}

// Asks for the pan that the base class then waits for in OnUpdate. CStartFleetBattleProcess has no
// such step and only waits.
void CStartSimpleBattleProcess::OnInitialize() { GetUiPort().CenterMapOn(m_fX, m_fY); }

void CStartSimpleBattleProcess::StartBattle() { RunSimpleShipBattle(m_Battle); }

CStartSimpleBattleVsAsteroidFieldMiningBaseProcess::CStartSimpleBattleVsAsteroidFieldMiningBaseProcess(
    float x, float y, classStarShip* ship, CAsteroidFieldMiningBase* base)
    : CStartBattleProcessBase(x, y), m_pShip(ship), m_pBase(base) {}

void CStartSimpleBattleVsAsteroidFieldMiningBaseProcess::OnInitialize() {
  GetUiPort().CenterMapOn(m_fX, m_fY);
}

void CStartSimpleBattleVsAsteroidFieldMiningBaseProcess::StartBattle() {
  RunSimpleShipBattleVsAsteroidFieldMiningBase(m_pShip, m_pBase);
}

// ---- The displays ----

void UIInstantBattle(const BattleReport& battle) {
  // The damage is shown before the outcome is applied, while both sides are still as they were
  // before the fight.
  for (classStarShip* side : {battle.attacker, battle.defender}) {
    if (side == nullptr) continue;
    const LONG damage = side == battle.attacker ? battle.damageToAttacker : battle.damageToDefender;
    IBattleMapView* map = GetBattleMapView();
    ISceneNode* node = map != nullptr ? map->FindObjectNode(side) : nullptr;
    // Fleets get no damage display here, and neither does a side with zero damage.
    if (damage > 0 && !side->IsFleet()) {
      // Runs on the stack by a direct OnInitialize and is never attached to the process manager,
      // so nothing may keep a pointer to it.
      CApplyDamageProcess show(side, damage, node, -1, true);
      show.OnInitialize();
    }
  }
  {
    // The guard covers only the change to the game state; its block ends before the map messages
    // go out.
    GameStateGuard guard;
    ApplyBattleOutcome(battle);
  }
  // Checked after the outcome, because applying it may have removed a ship.
  for (classStarShip* side : {battle.attacker, battle.defender})
    if (side != nullptr && !side->IsRemoved()) SendToMap(1029, side);
  if (battle.planet != nullptr) {
    SendToMap(1047, battle.planet);
    SendToMap(1051, battle.planet);
  }
}

void UISimpleShipBattle(const BattleReport& request) {
  // A working copy, since the fleet damages below are changed and the request is const. This copy
  // is what the display and the end process receive.
  BattleReport battle = request;
  // The base game has no planet restore after the fight, so it does not make
  // the planet see-through for it either: the planet would stay so.
  if (battle.planet != nullptr && !IsBaseEdition()) {
    if (GetBattleOptions().showOrbitingShipInPlanet) SendToMap(1046, battle.planet);
    SendToMap(1050, battle.planet);
  }
  // A fleet's damage is not played as a hit on the one node that stands for it, so the volley
  // against a fleet is built with 0.
  if (battle.attacker != nullptr && battle.attacker->IsFleet()) battle.damageToAttacker = 0;
  if (battle.defender != nullptr && battle.defender->IsFleet()) battle.damageToDefender = 0;
  // Battle type 0 skips the animation and leaves g_bPreventMoveShip untouched, as it is set only
  // below.
  if (GetBattlePreferences().battleType == 0) {
    UIInstantBattle(battle);
    return;
  }
  g_bPreventMoveShip = true;
  // The pan needs the defender's position. Without a defender the call goes on to
  // RunSimpleShipBattle, which finds no node for it and settles the battle at once.
  if (GetBattleOptions().viewAttacks && g_pProcessManager != nullptr && battle.defender != nullptr) {
    const WorldPoint& at = battle.defender->GetPosition();
    g_pProcessManager->Attach(SmartPtr<CProcess>(new CStartSimpleBattleProcess(at.x, at.y, battle)));
    return;
  }
  RunSimpleShipBattle(battle);
}

void RunSimpleShipBattle(const BattleReport& battle) {
  IBattleMapView* map = GetBattleMapView();
  ISceneNode* attackerNode = MapNodeOf(battle.attacker);
  ISceneNode* defenderNode = MapNodeOf(battle.defender);
  // Either node may already hold a reference here, so both are dropped before falling back;
  // DropMapNode accepts the null one.
  if (map == nullptr || map->GetScene() == nullptr || attackerNode == nullptr || defenderNode == nullptr ||
      g_pProcessManager == nullptr) {
    DropMapNode(attackerNode);
    DropMapNode(defenderNode);
    UIInstantBattle(battle);
    return;
  }
  ShowBattleNode(attackerNode, battle.attackerDestroyed);
  ShowBattleNode(defenderNode, battle.defenderDestroyed);
  SmartPtr<CProcess> chain = CreateShipsFaceOffProcess(battle.attacker, battle.defender, 0.1f);
  chain->AppendNext(
      SmartPtr<CProcess>(new CSimpleShipBattleProcess(map->GetScene(), battle, attackerNode, defenderNode)));
  // The battle process took its own references in its constructor, so the local ones can go.
  // Dropping them before it was built could free the nodes too early.
  DropMapNode(attackerNode);
  DropMapNode(defenderNode);
  g_pProcessManager->Attach(chain);
}

// Only the ship is refreshed on the map afterwards, and only if the outcome has not removed it.
void UIInstantBattleVsAsteroidFieldMiningBase(classStarShip* ship, CAsteroidFieldMiningBase* base) {
  {
    GameStateGuard guard;
    ApplyMiningBaseBattleOutcome(ship, base);
  }
  if (ship != nullptr && !ship->IsRemoved()) SendToMap(1029, ship);
}

void UISimpleShipBattleVsAsteroidFieldMiningBase(classStarShip* ship, CAsteroidFieldMiningBase* base) {
  if (GetBattlePreferences().battleType == 0) {
    UIInstantBattleVsAsteroidFieldMiningBase(ship, base);
    return;
  }
  g_bPreventMoveShip = true;
  // Without a base there is no position to pan to; the Run function then finds no base node and
  // resolves the battle instantly.
  if (GetBattleOptions().viewAttacks && g_pProcessManager != nullptr && base != nullptr) {
    const WorldPoint& at = base->GetPosition();
    g_pProcessManager->Attach(
        SmartPtr<CProcess>(new CStartSimpleBattleVsAsteroidFieldMiningBaseProcess(at.x, at.y, ship, base)));
    return;
  }
  RunSimpleShipBattleVsAsteroidFieldMiningBase(ship, base);
}

void RunSimpleShipBattleVsAsteroidFieldMiningBase(classStarShip* ship, CAsteroidFieldMiningBase* base) {
  IBattleMapView* map = GetBattleMapView();
  ISceneNode* shipNode = MapNodeOf(ship);
  // Unlike the ship's node, this one is borrowed from the map without a reference, so no path
  // below releases it. The battle process takes its own.
  ISceneNode* baseNode = map != nullptr && base != nullptr ? map->FindObjectNode(base) : nullptr;
  if (map == nullptr || map->GetScene() == nullptr || shipNode == nullptr || baseNode == nullptr ||
      g_pProcessManager == nullptr) {
    DropMapNode(shipNode);
    UIInstantBattleVsAsteroidFieldMiningBase(ship, base);
    return;
  }
  ShowBattleNode(shipNode, false);
  SmartPtr<CProcess> chain = CreateShipsFaceOffProcess(ship, base, 0.1f);
  chain->AppendNext(SmartPtr<CProcess>(new CSimpleShipBattleProcessVsAsteroidFieldMiningBase(
      map->GetScene(), ship, shipNode, base, baseNode)));
  DropMapNode(shipNode);
  g_pProcessManager->Attach(chain);
}

// ---- The battle processes ----

CSimpleShipBattleProcess::CSimpleShipBattleProcess(IScene* scene, const BattleReport& battle,
                                                   ISceneNode* attackerNode, ISceneNode* defenderNode)
    : CProcess(PROCESS_SIMPLE_SHIP_BATTLE),
      m_pScene(scene),
      m_Battle(battle),
      m_pAttackerNode(attackerNode),
      m_pDefenderNode(defenderNode) {
  HoldMapNode(m_pAttackerNode);
  HoldMapNode(m_pDefenderNode);
}

CSimpleShipBattleProcess::~CSimpleShipBattleProcess() {
  DropMapNode(m_pAttackerNode);
  DropMapNode(m_pDefenderNode);
}

// The null test matters because a side of the battle may itself be null and would otherwise match.
// A fleet matches as the fleet object, not through its member ships.
bool CSimpleShipBattleProcess::RefersTo(const QVObject* object) const {
  return object != nullptr && (object == m_Battle.attacker || object == m_Battle.defender);
}

// Builds the whole fight in one go and then ends itself; the playing is done by the processes it
// links behind it. The volleys must be built before the deaths, because they fill in the times at
// which the losers break up.
void CSimpleShipBattleProcess::OnInitialize() {
  // Stays in force until the method returns, so it also covers draws made inside the volley and
  // death builders.
  CrtStreamScope stream(g_DisplayRandom);
  const LONG battleType = GetBattlePreferences().battleType;
  auto* round = new CCompositeProcess(PROCESS_BATTLE_COMPOSITE);
  // Takes ownership at once; the raw pointer is kept only to reach the composite's own process
  // manager.
  SmartPtr<CProcess> roundHandle(round);
  SmartPtr<CProcess> pause;
  // Battle type 1 lets both sides fire together. For the other types the defender's answer waits
  // 800 ms behind this pause.
  if (battleType != 1) pause = SmartPtr<CProcess>(new CWaitProcess(800));
  long attackerWeapons[3];
  CountWeapons(m_Battle.attacker, attackerWeapons);
  float attackerTime = 0.0f;
  SmartPtr<CProcess> attack =
      DoShipVolley(false, m_pScene, m_Battle.attacker, m_pAttackerNode, m_Battle.defender, m_pDefenderNode,
                   m_Battle.damageToDefender, &attackerTime, true, 1.0f, attackerWeapons[1],
                   attackerWeapons[0], attackerWeapons[2]);
  long defenderWeapons[3];
  CountWeapons(m_Battle.defender, defenderWeapons);
  float defenderTime = 0.0f;
  SmartPtr<CProcess> answer;
  // An unarmed defender gives no answer, so the handle stays empty and is tested before each use.
  if (defenderWeapons[0] + defenderWeapons[1] + defenderWeapons[2] > 0)
    answer = DoShipVolley(false, m_pScene, m_Battle.defender, m_pDefenderNode, m_Battle.attacker,
                          m_pAttackerNode, m_Battle.damageToAttacker, &defenderTime, true, 1.0f,
                          defenderWeapons[1], defenderWeapons[0], defenderWeapons[2]);
  if (battleType == 1) {
    if (answer) round->GetProcessManager().Attach(answer);
  } else {
    // Matches the 800 ms pause, in seconds, so the attacker's break-up moves with the delayed
    // shots: a volley time of 2.0 becomes 2.8.
    defenderTime += 0.8f;
    if (answer) pause->SetNext(answer);
    round->GetProcessManager().Attach(pause);
  }
  if (attack) round->GetProcessManager().Attach(attack);
  if (m_Battle.attackerDestroyed) {
    // Timed by the other side's volley: the attacker dies by defenderTime, and the defender below
    // by attackerTime.
    SmartPtr<CProcess> death =
        BuildShipDeath(false, m_pScene, m_Battle.attacker, m_pAttackerNode, defenderTime, true, 0.5f, false);
    if (death) round->GetProcessManager().Attach(death);
  }
  if (m_Battle.defenderDestroyed) {
    SmartPtr<CProcess> death =
        BuildShipDeath(false, m_pScene, m_Battle.defender, m_pDefenderNode, attackerTime, true, 0.5f, false);
    if (death) round->GetProcessManager().Attach(death);
  }
  // Takes its own references to the nodes, which lets this process drop its pair below while the
  // chain goes on.
  SmartPtr<CProcess> end(new CEndBattleProcess(m_Battle, m_pAttackerNode, m_pDefenderNode));
  AppendNext(roundHandle);
  roundHandle->AppendNext(end);
  // Undoes the see-through planet set up in UISimpleShipBattle, after the outcome has been
  // applied. The edition test must stay the same in both places.
  if (m_Battle.planet != nullptr && !IsBaseEdition())
    end->AppendNext(SmartPtr<CProcess>(new CMakePlanetOpaqueProcess(m_Battle.planet)));
  // The round and the end process are linked before this call, so the chain is complete when this
  // process finishes.
  Kill();
  DropMapNode(m_pAttackerNode);
  DropMapNode(m_pDefenderNode);
}

CEndBattleProcess::CEndBattleProcess(const BattleReport& battle, ISceneNode* first, ISceneNode* second)
    : CProcess(PROCESS_END_BATTLE), m_Battle(battle), m_pFirst(first), m_pSecond(second) {
  HoldMapNode(m_pFirst);
  HoldMapNode(m_pSecond);
}

CEndBattleProcess::~CEndBattleProcess() {
  DropMapNode(m_pFirst);
  DropMapNode(m_pSecond);
}

// Skipping fleets means that asking about a fleet gives false here, although
// CSimpleShipBattleProcess answers true for the same object.
bool CEndBattleProcess::RefersTo(const QVObject* object) const {
  if (object == nullptr) return false;
  for (classStarShip* side : {m_Battle.attacker, m_Battle.defender})
    if (side != nullptr && !side->IsFleet() && object == side) return true;
  return false;
}

void CEndBattleProcess::OnInitialize() {
  plat::DebugOutput("Setting g_bPreventMoveShip = FALSE in CEndBattleProcess::OnInitialize()\n");
  // The outcome, once, by the game model: damage displays, fleets, the
  // losers, the ban and the attack marks.
  {
    GameStateGuard guard;
    ApplyBattleOutcome(m_Battle);
  }
  // The outcome may have removed or hidden a side, so the test comes after it. Hidden ships are
  // skipped here, while UIInstantBattle tests only for removal.
  for (classStarShip* side : {m_Battle.attacker, m_Battle.defender})
    if (side != nullptr && !side->IsRemoved() && !side->IsHidden()) SendToMap(1029, side);
  Kill();
  DropMapNode(m_pFirst);
  DropMapNode(m_pSecond);
}

CSimpleShipBattleProcessVsAsteroidFieldMiningBase::CSimpleShipBattleProcessVsAsteroidFieldMiningBase(
    IScene* scene, classStarShip* ship, ISceneNode* shipNode, CAsteroidFieldMiningBase* base,
    ISceneNode* baseNode)
    : CProcess(PROCESS_SIMPLE_SHIP_BATTLE_VS_MINING_BASE),
      m_pScene(scene),
      m_pShip(ship),
      m_pShipNode(shipNode),
      m_pBase(base),
      m_pBaseNode(baseNode) {
  HoldMapNode(m_pShipNode);
  HoldMapNode(m_pBaseNode);
}

CSimpleShipBattleProcessVsAsteroidFieldMiningBase::~CSimpleShipBattleProcessVsAsteroidFieldMiningBase() {
  DropMapNode(m_pShipNode);
  DropMapNode(m_pBaseNode);
}

bool CSimpleShipBattleProcessVsAsteroidFieldMiningBase::RefersTo(const QVObject* object) const {
  return object != nullptr && object == m_pBase;
}

// The base never fires back: the round holds the ship's attack and the base's break-up, with no
// pause and no death for the ship.
void CSimpleShipBattleProcessVsAsteroidFieldMiningBase::OnInitialize() {
  CrtStreamScope stream(g_DisplayRandom);
  auto* round = new CCompositeProcess(PROCESS_BATTLE_COMPOSITE);
  SmartPtr<CProcess> roundHandle(round);
  // Filled by the attack builder and passed on as the start of the break-up, so the attack has to
  // be built first.
  float total = 0.0f;
  SmartPtr<CProcess> attack =
      DoShipAttackAsteroidFieldMiningBase(m_pScene, m_pShip, m_pShipNode, m_pBase, m_pBaseNode, &total);
  if (attack) round->GetProcessManager().Attach(attack);
  // The base breaks apart when the shots have landed; the end process
  // demolishes it in the game model (ApplyMiningBaseBattleOutcome).
  SmartPtr<CProcess> death = BuildMiningBaseDeath(m_pScene, m_pBase, m_pBaseNode, total, 1.0f, false);
  if (death) round->GetProcessManager().Attach(death);
  AppendNext(roundHandle);
  roundHandle->AppendNext(
      SmartPtr<CProcess>(new CEndBattleVsAsteroidFieldMiningBaseProcess(m_pShip, m_pBase)));
  // Comes after the round and the end process are linked; the node references are no longer needed
  // here once the builders have run.
  Kill();
  DropMapNode(m_pShipNode);
  DropMapNode(m_pBaseNode);
}

CEndBattleVsAsteroidFieldMiningBaseProcess::CEndBattleVsAsteroidFieldMiningBaseProcess(
    classStarShip* ship, CAsteroidFieldMiningBase* base)
    : CProcess(PROCESS_END_BATTLE_VS_MINING_BASE), m_pShip(ship), m_pBase(base) {}

bool CEndBattleVsAsteroidFieldMiningBaseProcess::RefersTo(const QVObject* object) const {
  return object != nullptr && object == m_pBase;
}

// Applies the result under the guard, then refreshes the ship on the map if it still exists, and
// the context panel in either case.
void CEndBattleVsAsteroidFieldMiningBaseProcess::OnInitialize() {
  plat::DebugOutput("Setting g_bPreventMoveShip = FALSE in CEndBattleVsAsteroidFieldMiningBaseProcess\n");
  {
    GameStateGuard guard;
    ApplyMiningBaseBattleOutcome(m_pShip, m_pBase);
  }
  if (m_pShip != nullptr && !m_pShip->IsRemoved()) SendToMap(1029, m_pShip);
  UIRefreshContextPanel(false);
  Kill();
}
