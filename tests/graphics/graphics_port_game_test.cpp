// An AI-only game keeps the headless runner's per-turn state hashes when the
// program's graphics port is installed over a recording device with the
// generated graphics registered: the port answers the game model's file
// questions and drops its cached models without changing a rule. The game is
// the turn engine's own plain map: the bundled data set's new-game setup
// starts threads, which this one-thread program refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "galaxy/ai_game.h"
#include "galaxy/galaxy.h"
#include "graphics/graphics_port_impl.h"
#include "render9/null_device.h"
#include "scene3d/resource_manager.h"

namespace {

constexpr LONG kTurns = 6;

std::vector<unsigned long long> PlayTurnHashes() {
  const ULONG local = g_ulLocalPlayerID;
  const ULONG viewed = g_ulViewedPlayerID;
  const bool testMode = g_bAITestMode;
  std::vector<unsigned long long> hashes;
  {
    GalaxyScope scope;
    classGalaxy& galaxy = scope.Galaxy();
    if (!MakeAiGameGalaxy(galaxy, 3, 4, 1)) return hashes;
    CAIGameRunner runner(galaxy, AIWorkerMode::Synchronous);
    if (!runner.RunTurns(kTurns, 20000)) return hashes;
    for (const AiTurnRecord& record : runner.Records()) hashes.push_back(record.stateHash);
  }
  g_ulLocalPlayerID = local;
  g_ulViewedPlayerID = viewed;
  g_bAITestMode = testMode;
  return hashes;
}

TEST(GraphicsPortGame, AnAIGameKeepsTheHeadlessHashesWithTheRealPort) {
  const std::vector<unsigned long long> headless = PlayTurnHashes();
  ASSERT_EQ(headless.size(), static_cast<size_t>(kTurns));

  r9::NullDevice* device = nullptr;
  ASSERT_EQ(r9::CreateNullDevice(64, 64, &device), S_OK);
  ASSERT_EQ(InitializeGlobalResourceManager(), S_OK);
  ASSERT_EQ(ResourceManagerSetBaseDirectory("Gfx"), S_OK);
  for (const char* pattern : {"*.png", "*.x", "*.fx"}) ResourceManagerRegisterFiles(QV_GFX_FOLDER, pattern);
  CGraphicsPortImpl port;
  GraphicsPort* before = InstallGraphicsPort(&port);
  // The logos the game model asks after are there to be found.
  ASSERT_FALSE(port.FindResourceFile("Gfx\\Race\\RaceLogo01.png").empty());
  const std::vector<unsigned long long> withPort = PlayTurnHashes();
  port.RunQueuedCalls();
  InstallGraphicsPort(before);
  DestroyGlobalResourceManager();
  device->Release();
  EXPECT_EQ(withPort, headless);
}

}  // namespace
