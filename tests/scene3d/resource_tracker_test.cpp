// Resource tags and the leak report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "render9/null_device.h"
#include "scene3d/resource_manager.h"
#include "scene3d/resource_tracker.h"
#include "support/test_support.h"

namespace {

class TrackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateNullDevice(8, 8, &device_), S_OK);
    log_ = temp_.Root() + "/debug.log";
    setenv("QV2_DEBUG_OUTPUT", log_.c_str(), 1);
    InitResourceTracking();
    DestroyGlobalResourceManager();
  }
  void TearDown() override {
    unsetenv("QV2_DEBUG_OUTPUT");
    InitResourceTracking();
    device_->Release();
  }
  IDirect3DTexture9* Texture() {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
    return texture;
  }
  std::string Report() {
    std::remove(log_.c_str());
    DumpTrackedResources();
    return qvtest::ReadFileBytes(log_);
  }

  qvtest::TempFolders temp_;
  r9::NullDevice* device_ = nullptr;
  std::string log_;
};

TEST_F(TrackerTest, TagsLiveAsLongAsTheirResource) {
  const std::string none = "FlushGlobalResourceManager called, but no global resource manager exists\n";
  IDirect3DTexture9* a = Texture();
  IDirect3DTexture9* b = Texture();
  IDirect3DVertexBuffer9* vb = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), S_OK);
  EXPECT_EQ(TrackResource(nullptr, "x"), E_INVALIDARG);
  EXPECT_EQ(TrackResource(a, "Hull"), S_OK);
  EXPECT_EQ(TrackResource(b, nullptr), S_OK);
  EXPECT_EQ(Report(), none + "LeakedResources:\n\t#0 Hull, 3\n\t#1 , 3\n");

  // The first dies: a new tracker takes serial 1 again (the list's length).
  a->Release();
  EXPECT_EQ(TrackResource(vb, "Stream"), S_OK);
  EXPECT_EQ(Report(), none + "LeakedResources:\n\t#1 , 3\n\t#1 Stream, 6\n");

  // Tracking again replaces the tag: the new one is made while the old is
  // still listed, then the old dies and leaves.
  EXPECT_EQ(TrackResource(b, "Again"), S_OK);
  EXPECT_EQ(Report(), none + "LeakedResources:\n\t#1 Stream, 6\n\t#2 Again, 3\n");
  b->Release();
  vb->Release();
  EXPECT_EQ(Report(), none + "LeakedResources:\n");

  // A tracker answers its own id and IUnknown's.
  CResourceTracker* tracker = new CResourceTracker;
  IUnknown* unknown = tracker;
  unknown->AddRef();
  void* out = nullptr;
  EXPECT_EQ(unknown->QueryInterface(IID_CResourceTracker, &out), S_OK);
  EXPECT_EQ(out, unknown);
  unknown->Release();
  EXPECT_EQ(unknown->QueryInterface(IID_IDirect3DTexture9, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(unknown->Release(), 0u);
  EXPECT_TRUE(g_TrackedResources.empty());

  // A name past the line's room is cut, and the line still ends.
  IDirect3DTexture9* c = Texture();
  TrackResource(c, std::string(400, 'n').c_str());
  const std::string report = Report();
  EXPECT_EQ(report.size(), none.size() + std::string("LeakedResources:\n").size() + 259);
  EXPECT_EQ(report.back(), '\n');
  c->Release();
}

}  // namespace
