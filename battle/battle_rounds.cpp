// The fleet battle's playback: the battle log cut into rounds of one to a
// few volleys, the deaths of ships right after their last record, the
// report at the end, skipping to the end, replaying from the start and
// bringing the damage displays level when the window closes.
#include <cmath>
#include <vector>

#include "battle/battle_processes.h"
#include "battle/battle_seams.h"
#include "battle/effect_builders.h"
#include "battle/fleet_combat.h"
#include "battle/ship_node_access.h"
#include "core/random_range.h"
#include "flow/generic_processes.h"
#include "flow/process_manager.h"
#include "flow/process_types.h"
#include "graphics/fleet_formation.h"
#include "objects/fleet.h"
#include "objects/starship.h"
#include "ports/graphics_port.h"
#include "scene3d/scene_node.h"
#include "platform/safeguards.h"

namespace {

bool IsShownKind(long kind) { return kind == 3 || kind == 6; }

// Sets the builders' record for the round being built.
class RoundRecordScope {
 public:
  explicit RoundRecordScope(BattleBuildRecord* record) : m_previous(CurrentBattleRecord()) {
    SetCurrentBattleRecord(record);
  }
  ~RoundRecordScope() { SetCurrentBattleRecord(m_previous); }
  RoundRecordScope(const RoundRecordScope&) = delete;
  RoundRecordScope& operator=(const RoundRecordScope&) = delete;

 private:
  BattleBuildRecord* m_previous;
};

}  // namespace

void CFleetCombat::ScheduleFirstRound() {
  if (m_pProcessManager == nullptr) return;
  SmartPtr<CProcess> wait(new CWaitProcess(100));
  wait->SetNext(SmartPtr<CProcess>(new CCreateFleetBattleCombatProcess(this)));
  m_pProcessManager->Attach(wait);
}

long CFleetCombat::GetLogEntriesLeft(classStarShip* ship) const {
  auto it = m_LogEntriesLeft.find(ship);
  return it != m_LogEntriesLeft.end() ? it->second : 0;
}

void CFleetCombat::CountLogEntries() {
  m_LogEntriesLeft.clear();
  for (const FleetBattleRecord& record : m_Log) {
    if (!IsShownKind(record.kind)) continue;
    if (record.attacker != nullptr) ++m_LogEntriesLeft[record.attacker];
    if (record.defender != nullptr) ++m_LogEntriesLeft[record.defender];
  }
}

SmartPtr<CProcess> CFleetCombat::BuildVolley(classStarShip* attacker, ISceneNode* attackerNode,
                                             classStarShip* defender, ISceneNode* defenderNode, long damage,
                                             long beam, long massDriver, long missile) {
  auto* volley = new CCompositeProcess(PROCESS_BATTLE_COMPOSITE);
  SmartPtr<CProcess> handle(volley);
  SmartPtr<CProcess> wait(new CWaitProcess(static_cast<unsigned long>(RandomFloatInRange(10.0f, 50.0f))));
  float scale = 1.15f;
  if (defender == nullptr || !defender->IsStarbase()) {
    int sizeClass = 7;
    ShipNodeSizeClass(defenderNode, &sizeClass);
    scale = HullScale(sizeClass) + 1.0f;
  }
  if (attackerNode == nullptr) return SmartPtr<CProcess>();
  float total = 0.0f;
  SmartPtr<CProcess> shots = DoShipVolley(true, m_pScene, attacker, attackerNode, defender, defenderNode,
                                          damage, &total, false, scale, beam, massDriver, missile);
  if (!shots) return SmartPtr<CProcess>();
  wait->SetNext(shots);
  volley->GetProcessManager().Attach(wait);
  return handle;
}

void CFleetCombat::BuildNextRound() {
  if (m_pProcessManager == nullptr) return;
  CrtStreamScope stream(m_RoundStream);
  auto* round = new CCompositeProcess(PROCESS_BATTLE_COMPOSITE);
  SmartPtr<CProcess> roundHandle(round);

  if (m_LogCursor == 0 && m_pProcessManager->CountProcesses() < 3) {
    std::vector<ISceneNode*> standing;
    for (const BattleParticipant& p : m_Participants)
      if (p.destroyed && p.node != nullptr && !p.node->IsHidden()) standing.push_back(p.node);
    if (!standing.empty() && m_iEmptyRounds < kEmptyRoundLimit) {
      ++m_iEmptyRounds;
    } else {
      // The dead that never left the stage (a death that could not be
      // shown) leave it now, so the report comes.
      for (ISceneNode* node : standing) node->SetHidden(true);
      SmartPtr<CProcess> wait(new CWaitProcess(500));
      wait->SetNext(SmartPtr<CProcess>(new CBattleReportProcess(nullptr, this, 0)));
      round->GetProcessManager().Attach(wait);
      m_pProcessManager->Attach(roundHandle);
      return;
    }
  }

  BattleBuildRecord::Round recordRound;
  m_Record.rounds.push_back(recordRound);
  RoundRecordScope recordScope(&m_Record);
  const int volleys = static_cast<int>(RandomFloatInRange(1.0f, 4.0f));
  unsigned long offset = 0;
  for (int v = 0; v < volleys && m_LogCursor > 0; ++v) {
    offset = static_cast<unsigned long>(static_cast<float>(offset) + RandomFloatInRange(100.0f, 1000.0f));
    m_Record.rounds.back().offsets.push_back(offset);
    const FleetBattleRecord& record = m_Log[--m_LogCursor];
    ISceneNode* attackerNode = GetNodeOfShip(record.attacker);
    ISceneNode* defenderNode = GetNodeOfShip(record.defender);
    SmartPtr<CProcess> wait(new CWaitProcess(offset));
    SmartPtr<CProcess> volley = BuildVolley(record.attacker, attackerNode, record.defender, defenderNode,
                                            record.damage, record.hits[1], record.hits[0], record.hits[2]);
    SmartPtr<CProcess> marquee(new CAddFleetBattleMessageToMarqueeProcess(
        record.attacker, record.defender, record.damage, record.destroyed, record.hits[1] > 0,
        record.hits[0] > 0, record.hits[2] > 0));
    if (volley) {
      static_cast<CCompositeProcess*>(volley.get())->GetProcessManager().Attach(marquee);
      wait->SetNext(volley);
    } else {
      wait->SetNext(marquee);
    }
    round->GetProcessManager().Attach(wait);

    for (classStarShip* ship : {record.attacker, record.defender}) {
      if (ship == nullptr) continue;
      const long left = --m_LogEntriesLeft[ship];
      if (left >= 1 || ship->m_lHitPoints >= 1) continue;
      ISceneNode* node = GetNodeOfShip(ship);
      SmartPtr<CProcess> death = BuildShipDeath(true, m_pScene, ship, node, 0.0f, false, 1.66f, false);
      if (!death) continue;
      // The ship dies when the last shot aimed at it lands.
      std::vector<SmartPtr<CProcess>> fires;
      m_pProcessManager->FindByType(PROCESS_FIRE_WEAPON, fires, true, PROCESS_BATTLE_COMPOSITE);
      round->GetProcessManager().FindByType(PROCESS_FIRE_WEAPON, fires, true, PROCESS_BATTLE_COMPOSITE);
      CProcess* best = nullptr;
      float longest = 0.0f;
      for (const SmartPtr<CProcess>& fire : fires) {
        auto* shot = dynamic_cast<IBattleShotProcess*>(fire.get());
        if (shot == nullptr || shot->GetShotTarget() != node) continue;
        const float remaining = std::max(shot->GetRemainingTime(), 0.0f);
        if (remaining > longest) {
          longest = remaining;
          best = fire.get();
        }
      }
      if (best != nullptr)
        best->AppendNext(death);
      else if (volley)
        volley->AppendNext(death);
      else if (fires.empty())
        round->GetProcessManager().Attach(death);
      else
        roundHandle->AppendNext(death);
    }
  }
  const unsigned long closing =
      static_cast<unsigned long>(static_cast<float>(offset) + RandomFloatInRange(900.0f, 1500.0f));
  SmartPtr<CProcess> closingWait(new CWaitProcess(closing));
  closingWait->SetNext(SmartPtr<CProcess>(new CCreateFleetBattleCombatProcess(this)));
  round->GetProcessManager().Attach(closingWait);
  // Rounds that only wait for the end are not part of the record: how many
  // there are depends on the frame times.
  if (m_Record.rounds.back().offsets.empty()) m_Record.rounds.pop_back();
  m_pProcessManager->Attach(roundHandle);
}

void CFleetCombat::SkipToEnd() {
  if (m_bEnded || m_pProcessManager == nullptr) return;
  m_bEnded = true;
  std::vector<SmartPtr<CProcess>> found;
  m_pProcessManager->FindByType(PROCESS_APPLY_DAMAGE, found, true, PROCESS_BATTLE_COMPOSITE);
  for (const SmartPtr<CProcess>& process : found) process->OnUpdate(0);
  found.clear();
  m_pProcessManager->FindByType(PROCESS_FLEET_SHIP_DIE, found, true, PROCESS_BATTLE_COMPOSITE);
  for (const SmartPtr<CProcess>& process : found) {
    if (process->IsDead()) continue;
    UIUpdateBattleShip(static_cast<CFleetShipDieProcess*>(process.get())->GetShipId(), true);
    process->OnUpdate(0);
  }
  found.clear();
  m_pProcessManager->FindByType(PROCESS_BATTLE_MARQUEE_MESSAGE, found, true, PROCESS_BATTLE_COMPOSITE);
  // A message whose process already ran (dead, not yet swept out of its
  // list) is in the log once already.
  for (const SmartPtr<CProcess>& process : found)
    if (!process->IsDead()) process->OnInitialize();
  while (m_LogCursor > 0) {
    const FleetBattleRecord& record = m_Log[--m_LogCursor];
    classStarShip* defender = record.defender;
    if (!IsShownKind(record.kind) || defender == nullptr || !defender->m_pDamageIndicator) continue;
    ISceneNode* node = GetNodeOfShip(defender);
    if (record.damage > 0)
      for (long k = 0; k < (record.damage + 1) / 2; ++k)
        AddBattleDamageEffect(defender, node, -1, defender->m_lHitPoints > 0);
    UIDamageBattleShip(defender->GetIndex(), record.damage);
    if (record.destroyed) {
      if (node != nullptr) node->SetHidden(true);
      UIUpdateBattleShip(defender->GetIndex(), true);
    }
    UIAddCombatLogEntry(record.attacker, defender, record.damage, record.destroyed, record.hits[1] > 0,
                        record.hits[0] > 0, record.hits[2] > 0);
  }
  m_pProcessManager->DetachAll();
  m_pCameraProcess = nullptr;
  m_CameraHandle = SmartPtr<CProcess>();
  StartCamera(true);
  m_fClock = m_fPlanChunks * 100.0f - 0.01f;
  Update(0.0f);
}

void CFleetCombat::Replay() {
  m_bEnded = false;
  m_fClock = 0.0f;
  m_iEmptyRounds = 0;
  m_Record.rounds.clear();
  if (m_pProcessManager != nullptr) {
    std::vector<SmartPtr<CProcess>> fades;
    m_pProcessManager->FindByType(PROCESS_FADE_NODE, fades, true, PROCESS_BATTLE_COMPOSITE);
    for (const SmartPtr<CProcess>& fade : fades) fade->Kill();
    m_pProcessManager->DetachAll();
    m_pCameraProcess = nullptr;
    m_CameraHandle = SmartPtr<CProcess>();
  }
  for (const std::vector<CFleetFormation*>* list : {&m_FormationsA, &m_FormationsB}) {
    for (CFleetFormation* formation : *list) {
      for (DWORD i = 0; i < formation->GetShipCount(); ++i) {
        ISceneNode* node = formation->GetShipNode(i);
        classStarShip* ship = formation->GetShip(i);
        if (node == nullptr) continue;
        if (IsShipGraphicNode(node)) {
          if (ShipNodeHasClonedFrames(node)) RestoreShipNodeFrameMatrices(node);
          SetShipNodeFade(node, 0.0f);
          RefreshShipNodeFrameCache(node);
        }
        if (ship != nullptr && ship->m_lHitPoints < 1) {
          RemoveShipEmitters(node);
          AddEngineEffects(ship, node);
        }
        node->SetHidden(false);
        // The damage shows again as it was when the battle began.
        if (ship != nullptr && ship->m_pDamageIndicator) ShowStartDamage(ship, node);
      }
    }
  }
  for (BattleParticipant& p : m_Participants) p.holding = false;
  ScheduleFirstRound();
  m_LogCursor = m_Log.size();
  UIClearBattleLog();
  UIClearBattleShipLists();
  for (int side = 1; side <= 2; ++side)
    if (CFleet* fleet = GetSide(side))
      for (classStarShip* ship : fleet->GetMembers()) UIAddBattleShipRow(side, ship);
  UIUpdateBattleWindow();
  UIRedrawBattleWindow();
  Update(0.001f);
  StartCamera(m_iCameraMode != 12);
  CountLogEntries();
  ResetEngineTrails();
}

void CFleetCombat::ShowStartDamage(classStarShip* ship, ISceneNode* node) {
  if (ship == nullptr || !ship->m_pDamageIndicator) return;
  ClearBattleDamageEffects(ship);
  const LONG start = ship->m_lBattleStartDamage;
  if (start <= 0) return;
  const LONG damage = ship->m_lDamage;
  ship->m_lDamage = start;
  CApplyDamageProcess show(ship, start, node, -1, true);
  show.OnInitialize();
  ship->m_lDamage = damage;
}

void CFleetCombat::FinishDamage() {
  for (CFleet* fleet : {m_pSideA, m_pSideB}) {
    if (fleet == nullptr) continue;
    for (classStarShip* ship : fleet->GetMembers()) {
      CApplyDamageProcess finish(ship, 0, nullptr, -1, false);
      finish.OnInitialize();
      if (ship->m_pDamageIndicator) ship->m_pDamageIndicator->Refresh();
    }
  }
}
