// The resource manager's caches, the device reset pair, the flush and the
// reports, on the recording device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "render9/d3dx9.h"
#include "render9/null_device.h"
#include "render9/test_hooks.h"
#include "scene3d/resource_manager.h"
#include "support/test_support.h"

namespace {

class ResourceCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateNullDevice(64, 64, &device_), S_OK);
    manager_->SetBaseDirectory("Gfx");
    log_ = temp_.Root() + "/debug.log";
    setenv("QV2_DEBUG_OUTPUT", log_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("QV2_DEBUG_OUTPUT");
    manager_ = nullptr;
    if (device_ != nullptr) device_->Release();
  }

  // A 4 x 4 PNG of one colour under Root()/relative.
  std::string WriteImage(const std::string& relative, bool registered = true) {
    const D3DCOLOR colour = 0xFF336699u;
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(device_->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr), S_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), S_OK);
    for (int y = 0; y < 4; ++y) {
      auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
      for (int x = 0; x < 4; ++x) row[x] = colour;
    }
    surface->UnlockRect();
    const std::string path = temp_.WriteFile(relative, "");
    EXPECT_EQ(D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, surface, nullptr, nullptr), S_OK);
    surface->Release();
    if (registered) manager_->RegisterFile(manager_->ComputeResourceKey(path.c_str()), path.c_str(), true);
    return path;
  }

  std::string Log() const { return qvtest::ReadFileBytes(log_); }

  qvtest::TempFolders temp_;
  r9::NullDevice* device_ = nullptr;
  CCoreRef<CResourceManager> manager_{new CResourceManager};
  std::string log_;
};

ULONG RefCount(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

TEST_F(ResourceCacheTest, TextureGetOrLoad) {
  const std::string path = WriteImage("Gfx/Ships/Hull.png");
  EXPECT_EQ(manager_->GetTexture(device_, "Gfx\\Ships\\", "Hull.png", ".dds", false), nullptr);
  IDirect3DTexture9* first = manager_->GetTexture(device_, "Gfx\\Ships\\", "Hull.png", ".dds", true);
  ASSERT_NE(first, nullptr);
  // A second request: the same texture with one more reference.
  IDirect3DTexture9* second = manager_->GetTexture(device_, "Gfx\\Ships\\", "hull.dds", nullptr, false);
  EXPECT_EQ(second, first);
  EXPECT_EQ(RefCount(first), 3u);
  second->Release();
  first->Release();
  EXPECT_EQ(RefCount(first), 1u);  // the cache's own
  ASSERT_EQ(manager_->Textures().size(), 1u);
  EXPECT_EQ(manager_->Textures().begin()->first, manager_->FindFile("Gfx\\Ships\\Hull.png"));

  // Without a folder the file text is the key, unresolved.
  const std::string other = temp_.Root() + "/Gfx/Ships/../Ships/Hull.png";
  IDirect3DTexture9* direct = manager_->GetTexture(device_, nullptr, other.c_str(), "", true);
  ASSERT_NE(direct, nullptr);
  EXPECT_NE(direct, first);
  EXPECT_EQ(manager_->Textures().count(other), 1u);
  direct->Release();
  // A file that cannot be had leaves the cache alone.
  EXPECT_EQ(manager_->GetTexture(device_, "Gfx\\", "Missing.png", "", true), nullptr);
  EXPECT_EQ(manager_->Textures().size(), 2u);
  EXPECT_EQ(manager_->GetTexture(device_, "Gfx\\", nullptr, "", true), nullptr);

  D3DXIMAGE_INFO info{};
  EXPECT_EQ(manager_->GetImageInfo(&info, "Gfx\\Ships\\", "Hull.png", ""), S_OK);
  EXPECT_EQ(info.Width, 4u);
  EXPECT_EQ(manager_->GetImageInfo(&info, nullptr, "Hull.png", ""), E_INVALIDARG);
}

// A device can go while the cache outlives it (the game's device made
// again, a second window harness in one test process). What the cache holds
// of the old device is loaded anew for the new one, never handed over.
TEST_F(ResourceCacheTest, ANewDeviceGetsItsOwnTexturesNotTheGoneDevicesOnes) {
  WriteImage("Gfx/Ships/Hull.png");
  IDirect3DTexture9* old = manager_->GetTexture(device_, "Gfx\\Ships\\", "Hull.png", ".dds", true);
  ASSERT_NE(old, nullptr);
  old->Release();  // the cache's reference is left
  device_->Release();
  device_ = nullptr;
  ASSERT_EQ(r9::CreateNullDevice(64, 64, &device_), S_OK);

  // Asked without loading: nothing usable on this device yet.
  EXPECT_EQ(manager_->GetTexture(device_, "Gfx\\Ships\\", "Hull.png", ".dds", false), nullptr);
  IDirect3DTexture9* fresh = manager_->GetTexture(device_, "Gfx\\Ships\\", "Hull.png", ".dds", true);
  ASSERT_NE(fresh, nullptr);
  IDirect3DDevice9* owner = nullptr;
  ASSERT_EQ(fresh->GetDevice(&owner), S_OK);
  EXPECT_EQ(owner, static_cast<IDirect3DDevice9*>(device_));
  owner->Release();
  // Once loaded on the new device it is the cached one again.
  IDirect3DTexture9* again = manager_->GetTexture(device_, "Gfx\\Ships\\", "Hull.png", ".dds", false);
  EXPECT_EQ(again, fresh);
  again->Release();
  fresh->Release();
}

TEST_F(ResourceCacheTest, AddTextureGivesBackTheReplacedTexture) {
  IDirect3DTexture9* a = nullptr;
  IDirect3DTexture9* b = nullptr;
  ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &a, nullptr), S_OK);
  ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &b, nullptr), S_OK);
  EXPECT_EQ(manager_->AddTexture(device_, "Gfx\\", "Made.png", "", a), S_OK);
  EXPECT_EQ(RefCount(a), 2u);
  EXPECT_EQ(manager_->AddTexture(device_, "Gfx\\", "Made.png", "", b), S_OK);
  EXPECT_EQ(RefCount(a), 1u);
  EXPECT_EQ(RefCount(b), 2u);
  // The same texture again keeps exactly one cache reference.
  EXPECT_EQ(manager_->AddTexture(device_, "Gfx\\", "Made.png", "", b), S_OK);
  EXPECT_EQ(RefCount(b), 2u);
  IDirect3DTexture9* got = manager_->GetTexture(device_, "Gfx\\", "Made.png", "", false);
  EXPECT_EQ(got, b);
  got->Release();
  EXPECT_EQ(manager_->AddTexture(device_, nullptr, "Made.png", "", b), E_INVALIDARG);
  a->Release();
  b->Release();
}

TEST_F(ResourceCacheTest, SurfacesAndVolumesSurviveAReset) {
  const std::string path = WriteImage("Gfx/Cursor.png");
  IDirect3DSurface9* surface = manager_->GetSurface(device_, path.c_str(), 8, 4, D3DFMT_A8R8G8B8, true);
  ASSERT_NE(surface, nullptr);
  surface->Release();
  EXPECT_EQ(manager_->GetSurface(device_, "nothing.png", 8, 4, D3DFMT_A8R8G8B8, true), nullptr);
  EXPECT_EQ(manager_->GetVolumeTexture(device_, nullptr, "x.dds", "", true), nullptr);

  manager_->Invalidate(device_);
  EXPECT_EQ(manager_->GetSurface(device_, path.c_str(), 8, 4, D3DFMT_A8R8G8B8, false), nullptr);
  manager_->Restore(device_);
  surface = manager_->GetSurface(device_, path.c_str(), 1, 1, D3DFMT_X8R8G8B8, false);
  ASSERT_NE(surface, nullptr);
  D3DSURFACE_DESC desc{};
  surface->GetDesc(&desc);
  EXPECT_EQ(desc.Width, 8u);
  EXPECT_EQ(desc.Height, 4u);
  EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(desc.Pool, D3DPOOL_SYSTEMMEM);
  surface->Release();
}

TEST_F(ResourceCacheTest, InvalidateAndRestoreTextures) {
  WriteImage("Gfx/Planet.png");
  IDirect3DTexture9* held = manager_->GetTexture(device_, "Gfx\\", "Planet.png", ".dds", true);
  ASSERT_NE(held, nullptr);
  // Made without a folder: after a reset only the registry finds it, and
  // an unregistered one stays unloaded.
  const std::string unregistered = WriteImage("Other/Loose.png", false);
  IDirect3DTexture9* direct = manager_->GetTexture(device_, nullptr, unregistered.c_str(), "", true);
  ASSERT_NE(direct, nullptr);
  direct->Release();

  EXPECT_EQ(manager_->Invalidate(device_), S_OK);
  for (const auto& entry : manager_->Textures()) EXPECT_FALSE(entry.second.loaded) << entry.first;
  EXPECT_EQ(RefCount(held), 1u);  // ours alone now
  EXPECT_EQ(manager_->Restore(device_), S_OK);
  IDirect3DTexture9* again = manager_->GetTexture(device_, "Gfx\\", "Planet.png", ".dds", false);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, held);  // the cache loaded anew; the old holder keeps its own
  again->Release();
  held->Release();
  // The folder-less record was restored under its registered path, so its
  // own record stays unloaded rather than pointing at a texture it does not
  // own.
  EXPECT_EQ(manager_->GetTexture(device_, nullptr, unregistered.c_str(), "", false), nullptr);
}

TEST_F(ResourceCacheTest, ModuleTexturesThroughTheTestHook) {
  void* const moduleA = reinterpret_cast<void*>(0x1000);
  void* const moduleB = reinterpret_cast<void*>(0x2000);
  EXPECT_EQ(manager_->GetResourceTexture(device_, moduleA, "IDB_STAR", true), nullptr);  // no module resources
  ASSERT_EQ(r9::test::SetModuleResourceLoads(device_, true), S_OK);
  IDirect3DTexture9* a = manager_->GetResourceTexture(device_, moduleA, "IDB_STAR", true);
  ASSERT_NE(a, nullptr);
  // One name in two modules shares the first module's entry.
  IDirect3DTexture9* b = manager_->GetResourceTexture(device_, moduleB, "IDB_STAR", true);
  EXPECT_EQ(a, b);
  b->Release();
  ASSERT_EQ(manager_->ResourceTextures().size(), 1u);
  EXPECT_EQ(manager_->ResourceTextures().begin()->first.module, moduleA);

  // A reset forgets a texture still held elsewhere, then loads it anew.
  manager_->Invalidate(device_);
  EXPECT_EQ(manager_->GetResourceTexture(device_, moduleA, "IDB_STAR", false), nullptr);
  manager_->Restore(device_);
  IDirect3DTexture9* restored = manager_->GetResourceTexture(device_, moduleA, "IDB_STAR", false);
  ASSERT_NE(restored, nullptr);
  EXPECT_NE(restored, a);
  EXPECT_EQ(RefCount(restored), 2u);
  restored->Release();
  a->Release();

  // Released by one flush, skipped by the next.
  manager_->FlushResourcesNotInUse();
  manager_->FlushResourcesNotInUse();
  const std::string log = Log();
  EXPECT_NE(log.find("1 resource textures removed from resource manager.\n"), std::string::npos);
  EXPECT_EQ(log.rfind("1 resource textures removed"), log.find("1 resource textures removed"));
  EXPECT_EQ(manager_->GetResourceTexture(device_, moduleA, "IDB_STAR", false), nullptr);
}

TEST_F(ResourceCacheTest, FlushReleasesWhatOnlyTheCacheHolds) {
  WriteImage("Gfx/A.png");
  WriteImage("Gfx/B.png");
  IDirect3DTexture9* a = manager_->GetTexture(device_, "Gfx\\", "A.png", "", true);
  IDirect3DTexture9* b = manager_->GetTexture(device_, "Gfx\\", "B.png", "", true);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  b->Release();  // a is held by a "node", b only by the cache
  manager_->FlushResourcesNotInUse();
  manager_->FlushResourcesNotInUse();
  a->Release();
  manager_->FlushResourcesNotInUse();
  EXPECT_EQ(Log(),
            "FlushResourcesNotInUse started.\n"
            "1 textures removed from resource manager.\n"
            "0 surfaces removed from resource manager.\n"
            "0 volume textures removed from resource manager.\n"
            "0 effects removed from resource manager.\n"
            "0 resource textures removed from resource manager.\n"
            "FlushResourcesNotInUse finished.\n"
            "FlushResourcesNotInUse started.\n"
            "0 textures removed from resource manager.\n"
            "0 surfaces removed from resource manager.\n"
            "0 volume textures removed from resource manager.\n"
            "0 effects removed from resource manager.\n"
            "0 resource textures removed from resource manager.\n"
            "FlushResourcesNotInUse finished.\n"
            "FlushResourcesNotInUse started.\n"
            "1 textures removed from resource manager.\n"
            "0 surfaces removed from resource manager.\n"
            "0 volume textures removed from resource manager.\n"
            "0 effects removed from resource manager.\n"
            "0 resource textures removed from resource manager.\n"
            "FlushResourcesNotInUse finished.\n");
  // The records stay; the next request loads again.
  EXPECT_EQ(manager_->Textures().size(), 2u);
  IDirect3DTexture9* reloaded = manager_->GetTexture(device_, "Gfx\\", "A.png", "", true);
  ASSERT_NE(reloaded, nullptr);
  reloaded->Release();
}

TEST_F(ResourceCacheTest, ReportsAndTextureList) {
  WriteImage("Gfx/A.png");
  IDirect3DTexture9* a = manager_->GetTexture(device_, "Gfx\\", "A.png", "", true);
  ASSERT_NE(a, nullptr);
  a->Release();
  const std::string report = temp_.Root() + "/report.txt";
  ASSERT_TRUE(manager_->WriteInUseReport(report.c_str()));
  const std::string key = manager_->Textures().begin()->first;
  const std::string zeros =
      "Total Surfaces: 0\nTotal Volume Textures: 0\nTotal Mesh Containers: 0\nTotal Effects: 0\n"
      "Total Frames: 0\nTotal Meshes: 0\n";
  EXPECT_EQ(qvtest::ReadFileBytes(report), "Texture: " + key + "\nTotal Textures: 1\n" + zeros +
                                               "Total Resources in use: 1\n");
  manager_->Invalidate(device_);
  ASSERT_TRUE(manager_->WriteInUseReport(report.c_str()));
  EXPECT_EQ(qvtest::ReadFileBytes(report), "Total Textures: 0\n" + zeros + "Total Resources in use: 0\n");
  manager_->Restore(device_);
  ASSERT_TRUE(manager_->WriteInUseReport(report.c_str()));
  EXPECT_EQ(qvtest::ReadFileBytes(report), "Texture: " + key + "\nTotal Textures: 1\n" + zeros +
                                               "Total Resources in use: 1\n");
  EXPECT_FALSE(manager_->WriteInUseReport((temp_.Root() + "/no/such/folder/r.txt").c_str()));
}

// The fixture effect and its file texture, registered under Gfx\Fx.
class EffectCacheTest : public ResourceCacheTest {
 protected:
  void SetUp() override {
    ResourceCacheTest::SetUp();
    const std::string fx = temp_.WriteFile("Gfx/Fx/hull.fx", qvtest::ReadFileBytes(qvtest::FixturePath("gfx/hull.fx")));
    manager_->RegisterFile(manager_->ComputeResourceKey(fx.c_str()), fx.c_str(), true);
    WriteImage("Gfx/Fx/hull.png");
  }
  IDirect3DBaseTexture9* TextureOf(ID3DXEffect* effect, const char* parameter) {
    IDirect3DBaseTexture9* texture = nullptr;
    EXPECT_EQ(effect->GetTexture(parameter, &texture), S_OK) << parameter;
    if (texture != nullptr) texture->Release();  // the effect still holds it
    return texture;
  }
};

TEST_F(EffectCacheTest, ParameterTexturesFromAnnotations) {
  ID3DXEffect* effect = manager_->CreateEffect(device_, "Gfx\\Fx\\", "hull.fx");
  ASSERT_NE(effect, nullptr);
  IDirect3DTexture9* file = manager_->GetTexture(device_, "Gfx\\Fx\\", "hull.png", "", false);
  ASSERT_NE(file, nullptr);
  file->Release();
  // A file texture wins over a function.
  EXPECT_EQ(TextureOf(effect, "DiffuseMap"), file);
  EXPECT_EQ(TextureOf(effect, "Both"), file);
  // A volume file that cannot be had leaves the parameter unset.
  EXPECT_EQ(TextureOf(effect, "Fog"), nullptr);
  const struct {
    const char* parameter;
    D3DRESOURCETYPE type;
    UINT width, height, levels;
  } computed[] = {
      {"Ramp", D3DRTYPE_TEXTURE, 16, 8, 5},       // a full chain of levels
      {"Glow", D3DRTYPE_CUBETEXTURE, 8, 8, 4},    // edge "width"
      {"Haze", D3DRTYPE_VOLUMETEXTURE, 4, 4, 1},  // one level
  };
  for (const auto& c : computed) {
    IDirect3DBaseTexture9* texture = TextureOf(effect, c.parameter);
    ASSERT_NE(texture, nullptr) << c.parameter;
    EXPECT_EQ(texture->GetType(), c.type) << c.parameter;
    EXPECT_EQ(texture->GetLevelCount(), c.levels) << c.parameter;
    if (c.type == D3DRTYPE_TEXTURE) {
      D3DSURFACE_DESC desc{};
      static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(0, &desc);
      EXPECT_EQ(desc.Width, c.width);
      EXPECT_EQ(desc.Height, c.height);
      EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    }
  }
  // A computed size beyond 4,096 leaves the parameter alone, logged; so
  // does a function for another target. A file cube is no texture kind.
  EXPECT_EQ(TextureOf(effect, "Huge"), nullptr);
  EXPECT_EQ(TextureOf(effect, "OtherTarget"), nullptr);
  EXPECT_EQ(TextureOf(effect, "CubeFile"), nullptr);
  EXPECT_NE(Log().find("Effect texture Huge of "), std::string::npos);

  // Another effect naming the same file shares the cached texture.
  ID3DXEffect* other = manager_->CreateEffect(device_, "Gfx\\Fx\\", "hull.fx");
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, effect);
  EXPECT_EQ(TextureOf(other, "DiffuseMap"), file);
  EXPECT_NE(TextureOf(other, "Ramp"), TextureOf(effect, "Ramp"));
  other->Release();
  effect->Release();
  EXPECT_EQ(manager_->CreateEffect(device_, "Gfx\\Fx\\", "missing.fx"), nullptr);
  EXPECT_EQ(manager_->ApplyEffectTextures(nullptr, "", ""), E_POINTER);
}

TEST_F(EffectCacheTest, EffectCacheAcrossFlushAndReset) {
  ID3DXEffect* effect = manager_->GetEffect(device_, "Gfx\\Fx\\", "hull.fx", true);
  ASSERT_NE(effect, nullptr);
  ID3DXEffect* again = manager_->GetEffect(device_, "Gfx\\Fx\\", "HULL.fx", false);
  EXPECT_EQ(again, effect);
  again->Release();
  manager_->FlushResourcesNotInUse();  // held: stays
  EXPECT_NE(Log().find("0 effects removed"), std::string::npos);

  manager_->Invalidate(device_);
  EXPECT_EQ(manager_->GetEffect(device_, "Gfx\\Fx\\", "hull.fx", false), nullptr);
  manager_->Restore(device_);
  ID3DXEffect* restored = manager_->GetEffect(device_, "Gfx\\Fx\\", "hull.fx", false);
  ASSERT_NE(restored, nullptr);
  EXPECT_NE(restored, effect);
  IDirect3DBaseTexture9* diffuse = nullptr;
  restored->GetTexture("DiffuseMap", &diffuse);
  EXPECT_NE(diffuse, nullptr);  // the restored effect has its textures again
  if (diffuse != nullptr) diffuse->Release();
  restored->Release();
  effect->Release();
  manager_->FlushResourcesNotInUse();
  EXPECT_NE(Log().find("1 effects removed"), std::string::npos);
}

TEST_F(ResourceCacheTest, GlobalExportsWithoutAndWithAnInstance) {
  ASSERT_EQ(DestroyGlobalResourceManager(), S_OK);
  EXPECT_EQ(FlushGlobalResourceManager(), 0);
  EXPECT_EQ(Log(), "FlushGlobalResourceManager called, but no global resource manager exists\n");
  EXPECT_EQ(ResourceManagerPreloadMeshes(device_), E_FAIL);
  OutputResourcesInUse((temp_.Root() + "/none.txt").c_str());
  EXPECT_EQ(qvtest::ReadFileBytes(temp_.Root() + "/none.txt"), "");

  ASSERT_EQ(InitializeGlobalResourceManager(), S_OK);
  EXPECT_EQ(ResourceManagerPreloadMeshes(device_), E_FAIL);  // empty registry
  // The texture list goes to the current folder.
  const std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(temp_.Root());
  CountResourceManagerTextures("x");
  EXPECT_FALSE(std::filesystem::exists("QV2ResourceTextures.txt"));  // empty cache
  IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), S_OK);
  PeekGlobalResourceManager()->AddTexture(device_, "", "Made.png", "", t);
  t->Release();
  CountResourceManagerTextures(nullptr);
  EXPECT_FALSE(std::filesystem::exists("QV2ResourceTextures.txt"));
  CountResourceManagerTextures("x");
  EXPECT_EQ(qvtest::ReadFileBytes("QV2ResourceTextures.txt"), "\\Made.png\n");
  std::filesystem::current_path(cwd);
  EXPECT_EQ(DestroyGlobalResourceManager(), S_OK);
}

}  // namespace
