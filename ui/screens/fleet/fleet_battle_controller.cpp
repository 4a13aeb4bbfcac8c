/*
 * Connects the battle viewer to the battle library in both directions. Calls from the viewer go
 * through a controller that forwards them to a CFleetCombat, and the library reaches the viewer's
 * 3D window through CSceneViewBattleWindow. MakeFleetBattleController picks the controller, using
 * an installed factory if there is one and the real class otherwise.
 */
#include "ui/screens/fleet/fleet_battle_controller.h"

#include <utility>

#include "battle/fleet_combat.h"
#include "scene3d/scene_node.h"
#include "ui/screens/game/scene_view.h"
#include "platform/safeguards.h"

namespace {

// The real controller: the battle library's scene under the viewer's names.
class CFleetCombatController : public IFleetBattleController {
 public:
  // The seed is given once, here; ReseedRandom passes none, so a different seed needs a new
  // controller.
  explicit CFleetCombatController(std::uint32_t seed) : m_combat(seed) {}
  void Init(CProcessManager* manager, CFleet* side1, CFleet* side2, classPlanet* planet,
            IBattleSceneWindow* window) override {
    m_combat.Init(manager, side1, side2, planet, window);
  }
  void Build() override { m_combat.Setup(); }
  void SetCameraMode(int mode) override { m_combat.SetCameraMode(mode); }
  void ResetView(bool paused) override { m_combat.ResetView(paused); }
  void ReseedRandom() override { m_combat.ApplySeed(); }
  void Advance(float seconds) override { m_combat.Update(seconds); }
  void ResetFrameTiming() override { m_combat.ResetFrameTiming(); }
  void SetSpeed(float scale) override { m_combat.SetSpeed(scale); }
  void Drag(int fromX, int fromY, int toX, int toY) override { m_combat.PanCamera(fromX, fromY, toX, toY); }
  void Restart() override { m_combat.Replay(); }
  void SkipToEnd() override { m_combat.SkipToEnd(); }
  void ApplyPendingDamage() override { m_combat.FinishDamage(); }
  void ReleaseCamera() override { m_combat.ReleaseCamera(); }
  void RestoreShipFrames() override {
    m_combat.SaveShipFrameMatrices(m_combat.GetScene());
    m_combat.RebindTrailFrames();
  }
  void RemoveShipEmitters(ISceneNode* shipNode) override { m_combat.RemoveShipEmitters(shipNode); }

 private:
  // Held by value, so the battle is destroyed together with its controller.
  CFleetCombat m_combat;
};

FleetBattleControllerFactory& FactorySlot() {
  // A local static is built on first use, so the slot is ready even for a call made during static
  // initialisation.
  static FleetBattleControllerFactory factory;
  return factory;
}

}  // namespace

FleetBattleControllerFactory SetFleetBattleControllerFactory(FleetBattleControllerFactory factory) {
  // The old factory is moved out and returned, so a caller can put it back later; passing an empty
  // one brings back the real controller.
  FleetBattleControllerFactory previous = std::move(FactorySlot());
  FactorySlot() = std::move(factory);
  return previous;
}

std::unique_ptr<IFleetBattleController> MakeFleetBattleController(std::uint32_t seed) {
  const FleetBattleControllerFactory& factory = FactorySlot();
  if (factory) return factory(seed);
  return std::make_unique<CFleetCombatController>(seed);
}

// Without a view the three getters return null, and the callers have to expect that.
IScene* CSceneViewBattleWindow::GetScene() { return m_view != nullptr ? m_view->GetScene() : nullptr; }
ICamera* CSceneViewBattleWindow::GetCamera() { return m_view != nullptr ? m_view->GetCamera() : nullptr; }
CProcessManager* CSceneViewBattleWindow::GetProcessManager() {
  return m_view != nullptr ? m_view->GetProcessManager() : nullptr;
}
HRESULT CSceneViewBattleWindow::AddNode(ISceneNode* node) {
  // Fails before any reference is taken, so the caller's count is unchanged.
  if (m_view == nullptr) return E_FAIL;
  // The view takes the caller's reference; the battle keeps its own.
  if (node != nullptr) node->AddRef();
  return m_view->AddNode(node, nullptr);
}
void CSceneViewBattleWindow::ClearScene() {
  if (m_view != nullptr) m_view->ClearScene();
}
void CSceneViewBattleWindow::SetScenePaused(bool paused) {
  if (m_view != nullptr) m_view->SetProcessesPaused(paused);
}
