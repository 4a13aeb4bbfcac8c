// The battle port with a view: the game model's battles shown on the map
// (instant, simple) and in the fleet battle viewer, and the battles
// against mining bases. The shell installs it while the game screens exist
// (InstallBattlePort); invasions stay with the headless default's resolver.
//
// Threads: the port is created on the main thread. A call from another
// thread (the AI's turn) applies the outcome at once, as the headless
// default does, and queues only the display to the main thread's process
// manager.
#pragma once

#include <thread>

#include "ports/battle_port.h"

class CBattlePortImpl : public BattlePort {
 public:
  CBattlePortImpl();

  // The galaxy map has a scene and a camera (the game screen installs the
  // map view while a game is shown).
  bool IsViewReady() override;
  bool IsBattleWindowShown() override;
  void InstantBattle(const BattleReport& report) override;
  // The game screen's fleet battle when it has one, else a simple battle.
  void FleetBattle(const BattleReport& report) override;
  void SimpleShipBattle(const BattleReport& report) override;
  void SimpleShipBattleVsMiningBase(classStarShip* ship, CAsteroidFieldMiningBase* base) override;

 private:
  bool OnMainThread() const { return std::this_thread::get_id() == m_mainThread; }
  void ApplyAndQueueDisplay(const BattleReport& report);

  std::thread::id m_mainThread;
};
