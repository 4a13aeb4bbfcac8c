// An AI-only game keeps the headless runner's per-turn state hashes with the
// program's battle and graphics ports installed over a recording device:
// without a map view (the battles resolve as the headless default does) and
// with one whose battles are set to resolve at once ("BattleType" 0). The
// battles change the game only through the game model's outcome.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_port_impl.h"
#include "battle/battle_seams.h"
#include "graphics/graphics_port_impl.h"
#include "objects/battle_preferences.h"
#include "scene3d/resource_manager.h"
#include "tests/battle/battle_test_support.h"
#include "tests/game/ai_game_hashes.h"

namespace {

constexpr LONG kBattlePortTurns = 6;

// The galaxy map of a shown game, without nodes: the battles find no map
// node and resolve at once.
class NodelessMapView : public IBattleMapView {
 public:
  explicit NodelessMapView(battletest::HeadlessSceneWindow& window) : m_window(window) {}
  IScene* GetScene() override { return m_window.GetScene(); }
  ICamera* GetCamera() override { return m_window.GetCamera(); }
  ISceneNode* FindObjectNode(QVObject*) override { return nullptr; }
  ISceneNode* CreateShipNode(classStarShip*) override { return nullptr; }
  void SendMapMessage(DWORD, QVObject*) override {}

 private:
  battletest::HeadlessSceneWindow& m_window;
};

TEST(BattlePortGame, AnAIGameKeepsTheHeadlessHashesWithTheRealBattlePort) {
  const std::vector<unsigned long long> headless = qvtest::PlayAiGameTurnHashes(kBattlePortTurns);
  ASSERT_EQ(headless.size(), static_cast<size_t>(kBattlePortTurns));

  battletest::HeadlessSceneWindow window;
  ASSERT_EQ(ResourceManagerSetBaseDirectory("Gfx"), S_OK);
  for (const char* pattern : {"*.png", "*.x", "*.fx"}) ResourceManagerRegisterFiles(QV_GFX_FOLDER, pattern);
  CGraphicsPortImpl graphics;
  CBattlePortImpl battles;
  GraphicsPort* graphicsBefore = InstallGraphicsPort(&graphics);
  BattlePort* battlesBefore = InstallBattlePort(&battles);
  EXPECT_FALSE(battles.IsViewReady());
  const std::vector<unsigned long long> withoutView = qvtest::PlayAiGameTurnHashes(kBattlePortTurns);

  NodelessMapView view(window);
  InstallBattleMapView(&view);
  const BattlePreferences saved = GetBattlePreferences();
  BattlePreferences instant = saved;
  instant.battleType = 0;
  SetBattlePreferences(instant);
  EXPECT_TRUE(battles.IsViewReady());
  const std::vector<unsigned long long> withView = qvtest::PlayAiGameTurnHashes(kBattlePortTurns);
  SetBattlePreferences(saved);
  InstallBattleMapView(nullptr);
  graphics.RunQueuedCalls();
  InstallBattlePort(battlesBefore);
  InstallGraphicsPort(graphicsBefore);
  EXPECT_EQ(withoutView, headless);
  EXPECT_EQ(withView, headless);
}

}  // namespace
