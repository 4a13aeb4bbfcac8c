// What the battle viewer asks of the battle it plays, as one small
// interface: the real one stages the battle with CFleetCombat (the battle
// library's scene, formations and rounds); tests put a recording stand-in
// in its place through SetFleetBattleControllerFactory, so the viewer's own
// steps can be checked without a 3D stage.
//
// Also here: the battle scene window the controller plays in, made from the
// viewer's 3D window.
//
// Threads: main thread only. Ownership: the viewer owns its controller; the
// fleets, the planet and the scene window are borrowed by it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "battle/battle_seams.h"

class CFleet;
class CProcessManager;
class CSceneViewWnd;
class classPlanet;

class IFleetBattleController {
 public:
  virtual ~IFleetBattleController() = default;
  virtual void Init(CProcessManager* manager, CFleet* side1, CFleet* side2, classPlanet* planet,
                    IBattleSceneWindow* window) = 0;
  // Formations, ship graphics and the shot schedule; fills the ship grids
  // through the window hooks.
  virtual void Build() = 0;
  virtual void SetCameraMode(int mode) = 0;
  // Pauses (true) or resumes the scene.
  virtual void ResetView(bool paused) = 0;
  // The battle's own streams start again from the battle's seed.
  virtual void ReseedRandom() = 0;
  virtual void Advance(float seconds) = 0;
  virtual void ResetFrameTiming() = 0;
  virtual void SetSpeed(float scale) = 0;
  virtual void Drag(int fromX, int fromY, int toX, int toY) = 0;
  // Back to the first shot: rows, log and statistics again.
  virtual void Restart() = 0;
  // Every remaining shot at once.
  virtual void SkipToEnd() = 0;
  virtual void ApplyPendingDamage() = 0;
  virtual void ReleaseCamera() = 0;
  virtual void RestoreShipFrames() = 0;
  // The engine emitters of a ship node of the battle's scene go (a ship
  // that died in the playback).
  virtual void RemoveShipEmitters(ISceneNode* shipNode) = 0;
};

// Makes the controller of a battle with its seed. Empty: the real one.
using FleetBattleControllerFactory = std::function<std::unique_ptr<IFleetBattleController>(std::uint32_t seed)>;
// Installs a factory and returns the one it replaces.
FleetBattleControllerFactory SetFleetBattleControllerFactory(FleetBattleControllerFactory factory);
std::unique_ptr<IFleetBattleController> MakeFleetBattleController(std::uint32_t seed);

// The viewer's 3D window as the battle library's scene window.
class CSceneViewBattleWindow : public IBattleSceneWindow {
 public:
  explicit CSceneViewBattleWindow(CSceneViewWnd* view) : m_view(view) {}
  IScene* GetScene() override;
  ICamera* GetCamera() override;
  CProcessManager* GetProcessManager() override;
  HRESULT AddNode(ISceneNode* node) override;
  void ClearScene() override;
  void SetScenePaused(bool paused) override;

 private:
  CSceneViewWnd* m_view;
};
