// The galaxy map's thumbnails drawn by the GL device: the data set's "AUR"
// cruiser as its ship type's picture in its empire's colours, and the mass
// driver as its component's picture in the neutral component colours, each
// read back from the named-texture cache as the lists would show it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/component_def.h"
#include "data/hardpoint_prefs.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_settings.h"
#include "golden.h"
#include "graphics/display_random.h"
#include "graphics/ship_model_cache.h"
#include "platform/folders.h"
#include "scene3d/resource_manager.h"
#include "tests/game/test_ships.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/named_textures.h"
#include "ui/screens/game/galaxy_map.h"

namespace {

// Level 0 of a picture in the cache (a managed texture, so it locks).
::testing::AssertionResult PictureMatches(const std::string& key, const char* golden) {
  // The reference this lookup hands over is given back by the Release below, so every path past
  // the null check has to reach it.
  IDirect3DTexture9* texture = FindNamedTexture(key.c_str());
  if (texture == nullptr) return ::testing::AssertionFailure() << "no picture under " << key;
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(0, &desc);
  // Holds the rows tightly packed at one DWORD per pixel, so this only suits 32-bit texture
  // formats.
  std::vector<DWORD> pixels(static_cast<std::size_t>(desc.Width) * desc.Height);
  D3DLOCKED_RECT locked{};
  const bool read = texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) == S_OK;
  if (read) {
    // Rows are copied one at a time because Pitch, the byte distance between locked rows, may
    // exceed Width * 4. A 64-pixel row takes 256 bytes, whatever padding follows it.
    for (UINT y = 0; y < desc.Height; ++y)
      std::memcpy(&pixels[static_cast<std::size_t>(y) * desc.Width],
                  static_cast<const BYTE*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                  desc.Width * sizeof(DWORD));
    texture->UnlockRect(0);
  }
  // Released before the lock result is tested, so a failed lock does not leak the reference.
  texture->Release();
  if (!read) return ::testing::AssertionFailure() << "locking " << key;
  return qvtest::MatchesGolden("ui", golden, pixels, desc.Width, desc.Height);
}

TEST(GalaxyMapThumbnailsGl, AShipTypeAndAComponentPicture) {
  qvtest::ScreensInstall install;
  qvtest::ShipWorld world;
  world.Galaxy().Settings().SetGalaxySize(3, true);
  const std::string folder = plat::InstallFolder() + "/Data/ShipCfg";
  std::filesystem::create_directories(folder);
  // The source path is relative to the working directory, while the target lies under the install
  // folder. Overwriting keeps a copy left there earlier from making copy_file throw.
  std::filesystem::copy_file("Data/ShipCfg/AUR_Cruiser.shipcfg", folder + "/AUR_Cruiser.shipcfg",
                             std::filesystem::copy_options::overwrite_existing);
  world.warship->SetModel("Cruiser");
  classCivilization* owner = world.Empire(0);
  // Three distinct opaque colours, set before the thumbnail is drawn.
  owner->Banner().m_BaseColor = 0xFF6080A0u;
  owner->Banner().m_TrimColor = 0xFFE0C040u;
  owner->Banner().m_EngineColor = 0xFF40C0FFu;
  CComponentDef* gun = qvtest::TestPart({{"Name", "GlGun"}, {"ComponentClass", "1"}, {"Model", "MassDriver"}});
  {
    // The inner block bounds the device's lifetime: the harness is destroyed at the closing brace,
    // after the map and the caches have been cleared.
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 64, 64);
    ASSERT_NE(harness.device(), nullptr);
    // A fixed seed makes draws from this generator repeat from run to run, which a comparison with
    // a stored picture needs.
    g_DisplayRandom.Seed(87);
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"}) ResourceManagerRegisterFiles("gfx", pattern);
    auto* map = new CGalaxyMapWnd(nullptr);
    g_pMainMap = map;
    map->PopulateMap(&world.Galaxy());
    std::string ship, part;
    // Both calls write the cache key that PictureMatches later looks up, so a failure here ends
    // the test.
    ASSERT_TRUE(map->EnsureShipTypeThumbnail(world.warship, "AUR", 0, owner, &ship));
    ASSERT_TRUE(map->RenderComponentThumbnail(gun, "S0", 0, &part, 0));
    // EXPECT rather than ASSERT, so a mismatch in one picture still lets the other be compared and
    // the cleanup run.
    EXPECT_TRUE(PictureMatches(ship, "ship_type_thumbnail"));
    EXPECT_TRUE(PictureMatches(part, "component_thumbnail"));
    // The global is cleared before the delete so that it never points at a destroyed map.
    g_pMainMap = nullptr;
    delete map;
    ClearShipModelCaches();
    ClearHardpointPrefsCache();
    DestroyGlobalResourceManager();
  }
}

}  // namespace
