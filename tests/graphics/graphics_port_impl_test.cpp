// The program's graphics port: resource lookups through the resource
// manager, thumbnails leaving the named-texture cache, and other threads'
// calls queued in order to the main thread (seen on one thread by naming
// another thread the main one).
#include "graphics/graphics_port_impl.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "core/file_registry.h"
#include "graphics/damage_indicator.h"
#include "graphics/fleet_formation.h"
#include "platform/files.h"
#include "render9/null_device.h"
#include "scene3d/resource_manager.h"
#include "tests/support/test_support.h"
#include "ui/framework/named_textures.h"

namespace {

class GraphicsPortImplTest : public ::testing::Test {
 protected:
  void SetUp() override {
    logo_ = folders_.WriteFile("gfx/Race/RaceLogo07.png", "png");
    ASSERT_EQ(InitializeGlobalResourceManager(), S_OK);
    ResourceManagerSetBaseDirectory("Gfx");
    ResourceManagerRegisterFiles((folders_.Root() + "/gfx").c_str(), "*.png");
  }
  void TearDown() override {
    ReleaseAllNamedTextures();
    if (texture_ != nullptr) {
      EXPECT_EQ(texture_->Release(), 0u);
    }
    if (device_ != nullptr) device_->Release();
    DestroyGlobalResourceManager();
  }
  // A texture in the named-texture cache under each name.
  void AddThumbnails(std::initializer_list<const char*> names) {
    ASSERT_EQ(r9::CreateNullDevice(64, 64, &device_), S_OK);
    ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_, nullptr), S_OK);
    for (const char* name : names) AddNamedTexture(name, texture_);
  }

  qvtest::TempFolders folders_;
  std::string logo_;
  r9::NullDevice* device_ = nullptr;
  IDirect3DTexture9* texture_ = nullptr;
};

TEST_F(GraphicsPortImplTest, FindsRegisteredFilesOnly) {
  CGraphicsPortImpl port;
  EXPECT_EQ(plat::ResolvePath(port.FindResourceFile("Gfx\\Race\\RaceLogo07.png")), logo_);
  EXPECT_EQ(port.FindResourceFile("Gfx\\Race\\RaceLogo08.png"), "");
  EXPECT_EQ(port.FindResourceFile(""), "");
  EXPECT_EQ(port.FindResourceFile(nullptr), "");
  // Without a resource manager only a file at the very path counts.
  DestroyGlobalResourceManager();
  EXPECT_EQ(port.FindResourceFile(logo_.c_str()), logo_);
  EXPECT_EQ(port.FindResourceFile("Gfx\\Race\\RaceLogo07.png"), "");
}

TEST_F(GraphicsPortImplTest, RemovesThumbnailsFromTheNamedTextureCache) {
  AddThumbnails({"Gfx/Thumbnails/Design7.png", "Gfx/Thumbnails/Design8.png"});
  CGraphicsPortImpl port;
  GraphicsPort* before = InstallGraphicsPort(&port);
  GetGraphicsPort().RemoveNamedTexture("Gfx/Thumbnails/Design7.png");
  GetGraphicsPort().RemoveNamedTexture(nullptr);
  EXPECT_FALSE(IsNamedTexture("Gfx/Thumbnails/Design7.png"));
  EXPECT_TRUE(IsNamedTexture("Gfx/Thumbnails/Design8.png"));
  InstallGraphicsPort(before);
}

TEST_F(GraphicsPortImplTest, OtherThreadsWorkWaitsForTheMainThreadInOrder) {
  AddThumbnails({"Thumb"});

  // The test's thread is not the port's main thread here.
  CGraphicsPortImpl port{std::thread::id()};
  port.RemoveNamedTexture("Thumb");
  port.ClearShipModelCaches();
  port.ReleaseShipModel("MES_Frigate_7");
  EXPECT_EQ(port.QueuedCallCount(), 3u);
  EXPECT_TRUE(IsNamedTexture("Thumb"));
  // Not known yet: the answer comes from the path as it stands, and the
  // lookup is queued; once it has run the registered file is the answer.
  EXPECT_EQ(port.FindResourceFile("Gfx\\Race\\RaceLogo07.png"), "");
  EXPECT_EQ(port.QueuedCallCount(), 4u);
  port.RunQueuedCalls();
  EXPECT_EQ(port.QueuedCallCount(), 0u);
  EXPECT_FALSE(IsNamedTexture("Thumb"));
  EXPECT_EQ(plat::ResolvePath(port.FindResourceFile("Gfx\\Race\\RaceLogo07.png")), logo_);
  EXPECT_EQ(port.QueuedCallCount(), 0u);

  // A poster takes the work instead of the port's queue.
  std::vector<CGraphicsPortImpl::Work> posted;
  port.SetPoster([&posted](CGraphicsPortImpl::Work work) { posted.push_back(std::move(work)); });
  port.ClearShipModelCaches();
  EXPECT_EQ(posted.size(), 1u);
  EXPECT_EQ(port.QueuedCallCount(), 0u);
}

// The data set's formation files reach the fleet graphics' registry, as a
// copy, on the main thread.
TEST_F(GraphicsPortImplTest, FormationFilesReachTheFleetGraphics) {
  folders_.WriteFile("Data/FleetFormations/default_ranks_2.fleet", "fleet");
  FileRegistry files;
  ASSERT_EQ(files.RegisterFiles((folders_.Root() + "/Data/FleetFormations/*.fleet").c_str(), 1, 0), 1);
  CGraphicsPortImpl port{std::thread::id()};
  port.SetFleetFormationFiles(files);
  files = FileRegistry();
  DWORD type = 0;
  EXPECT_EQ(g_FleetFormationRegistry.FindFileAnyType("default_ranks_2", type), nullptr);
  port.RunQueuedCalls();
  EXPECT_NE(g_FleetFormationRegistry.FindFileAnyType("default_ranks_2", type), nullptr);
  g_FleetFormationRegistry = FileRegistry();
  // The headless port keeps nothing.
  GraphicsPort headless;
  headless.SetFleetFormationFiles(files);
}

}  // namespace

TEST_F(GraphicsPortImplTest, ShipsGetTheRealDamageIndicator) {
  // Made on any thread without a device: the AI worker asks for one when a
  // battle's outcome damages a ship.
  CGraphicsPortImpl port;
  std::unique_ptr<IShipDamageIndicator> indicator = port.CreateDamageIndicator(nullptr);
  ASSERT_NE(indicator, nullptr);
  EXPECT_NE(dynamic_cast<CShipDamageIndicator*>(indicator.get()), nullptr);
  port.RunQueuedCalls();
}
