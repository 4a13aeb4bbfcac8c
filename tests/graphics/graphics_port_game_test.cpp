// An AI-only game keeps the headless runner's per-turn state hashes when the
// program's graphics port is installed over a recording device with the
// generated graphics registered: the port answers the game model's file
// questions and drops its cached models without changing a rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/graphics_port_impl.h"
#include "render9/null_device.h"
#include "scene3d/resource_manager.h"
#include "tests/game/ai_game_hashes.h"

namespace {

constexpr LONG kTurns = 6;

TEST(GraphicsPortGame, AnAIGameKeepsTheHeadlessHashesWithTheRealPort) {
  const std::vector<unsigned long long> headless = qvtest::PlayAiGameTurnHashes(kTurns);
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
  const std::vector<unsigned long long> withPort = qvtest::PlayAiGameTurnHashes(kTurns);
  port.RunQueuedCalls();
  InstallGraphicsPort(before);
  DestroyGlobalResourceManager();
  device->Release();
  EXPECT_EQ(withPort, headless);
}

}  // namespace
