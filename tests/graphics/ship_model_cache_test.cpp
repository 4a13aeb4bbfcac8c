// Ship nodes made from configurations, alone and through the model caches:
// one tree per key (the "_d" variant its own), each ship with its own copy
// of the placements, trees that outlive their cache entry while a ship draws
// them, a device reset that rebuilds and republishes, the design's key on a
// design's ship, refused paths, and a configuration saved, loaded and saved
// again. Models are the generated ones of gamedata/gfx (tools/gfx/ships.py).
#include "graphics/ship_model_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/edition.h"
#include "data/hardpoint_prefs.h"
#include "graphics/fleet_graphic.h"
#include "graphics/ship_config.h"
#include "graphics/ship_creation.h"
#include "graphics/ship_graphic.h"
#include "render9/test_hooks.h"
#include "tests/game/small_galaxy.h"
#include "tests/game/test_ships.h"
#include "tests/graphics/graphics_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace {

using graphics_test::RecordingScene;

// A medium hull with a gun at each of its first two weapon mounts and a
// drive at its first drive mount.
constexpr const char* kConfig =
    "[HULL]\nVersion=1\nBASE_HULL=MES_MediumHull.x\n"
    "W01=S0_MassDriver.x\nW01_Scale=1.000000\nW01_Component=MassDriver\n"
    "W02=S0_MassDriver.x\nW02_Scale=0.500000\nW02_Component=MassDriver\n"
    "P01=S0_ChemicalThruster.x\nP01_Component=ChemicalThruster\n";

class ShipModelCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_.Open());
    ASSERT_EQ(ResourceManagerSetBaseDirectory("gfx"), S_OK);
    for (const char* pattern : {"*.png", "*.x", "*.fx"}) ResourceManagerRegisterFiles(QV_GFX_FOLDER, pattern);
    folder_ = folders_.Root() + "/cfg";
    folders_.WriteFile("cfg/MES_Frigate.shipcfg", kConfig);
    qvtest::TestPart({{"Name", "MassDriver"}, {"ComponentClass", "1"}, {"Model", "MassDriver"}});
    qvtest::TestPart({{"Name", "ChemicalThruster"}, {"ComponentClass", "3"}, {"Model", "ChemicalThruster"}});
  }
  void TearDown() override {
    for (ISceneNode* node : nodes_) node->Release();
    nodes_.clear();
    ClearShipModelCaches();
    ClearHardpointPrefsCache();
    scene_.Close();
  }
  template <typename T>
  T* Keep(T* node) {
    if (node != nullptr) nodes_.push_back(node);
    return node;
  }
  CShipGraphic* FromConfig(bool altVariant, bool useCaches) {
    return Keep(CreateShipGraphicFromConfig(scene_.scene, 0, 0, 2, 3, "Frigate", "MES", folder_.c_str(),
                                            altVariant, useCaches));
  }
  std::string ConfigPath() const { return ShipConfigPath(folder_.c_str(), "MES", "Frigate"); }

  RecordingScene scene_;
  qvtest::TempFolders folders_;
  qvtest::SmallGalaxy galaxy_;
  std::string folder_;
  std::vector<ISceneNode*> nodes_;
};

TEST_F(ShipModelCacheTest, AShipFromAConfigurationHasItsHullAndParts) {
  CShipGraphic* ship = FromConfig(false, false);
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->GetHullName(), "MES_MediumHull.x");
  EXPECT_TRUE(ship->OwnsHullFrame());
  EXPECT_EQ(ship->Placements().size(), 3u);
  EXPECT_NE(ship->FindFrameByPath("W01|Part"), nullptr);
  EXPECT_FLOAT_EQ(ship->GetComponentScale("W02"), 0.5f);
  EXPECT_EQ(std::string(ship->GetName()).rfind("Ship_Frigate_MES_", 0), 0u) << ship->GetName();
  D3DXMATRIX local;
  ship->GetLocalMatrix(&local);
  EXPECT_FLOAT_EQ(local._41, 250.0f);
  EXPECT_FLOAT_EQ(local._43, 350.0f);
  // Nothing entered the model caches.
  EXPECT_EQ(GetShipModelCacheSizes().frames, 0u);
}

TEST_F(ShipModelCacheTest, ShipsOfOneKeyShareOneTreeWithTheirOwnPlacements) {
  CShipGraphic* first = FromConfig(false, true);
  CShipGraphic* second = FromConfig(false, true);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(first->OwnsHullFrame());
  EXPECT_FALSE(second->OwnsHullFrame());
  EXPECT_EQ(first->GetHullFrame(), second->GetHullFrame());
  EXPECT_EQ(FindCachedHullFrame(ConfigPath()).get(), first->GetHullFrame());
  EXPECT_EQ(first->GetCacheKey(), ConfigPath());
  EXPECT_EQ(second->GetCacheKey(), ConfigPath());
  EXPECT_EQ(second->GetHullName(), "MES_MediumHull.x");
  // Equal placements, each ship's own map.
  ASSERT_EQ(second->Placements().size(), 3u);
  EXPECT_NE(&first->Placements(), &second->Placements());
  EXPECT_EQ(second->Placements().at("W01").mountedFrame, first->Placements().at("W01").mountedFrame);
  second->SetPlacements({});
  EXPECT_EQ(first->Placements().size(), 3u);

  // The small variant has a tree of its own, so fitting it leaves the
  // normal ships' tree alone.
  CShipGraphic* small = FromConfig(true, true);
  ASSERT_NE(small, nullptr);
  EXPECT_NE(small->GetHullFrame(), first->GetHullFrame());
  EXPECT_EQ(small->GetCacheKey(), ConfigPath() + "_d");
  const ShipModelCacheSizes sizes = GetShipModelCacheSizes();
  EXPECT_EQ(sizes.frames, 2u);
  EXPECT_EQ(sizes.placements, 2u);
  EXPECT_EQ(sizes.logoFrames, 2u);
}

TEST_F(ShipModelCacheTest, ACacheHitReadsNothing) {
  ASSERT_NE(FromConfig(false, true), nullptr);
  // The configuration and the parsed record are gone: the next ship of the
  // key still comes whole from the caches.
  RemoveHardpointPrefs(ConfigPath());
  folders_.WriteFile("cfg/MES_Frigate.shipcfg", "[HULL]\nBASE_HULL=Missing.x\n");
  CShipGraphic* second = FromConfig(false, true);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetHullName(), "MES_MediumHull.x");
  EXPECT_FALSE(HasHardpointPrefs(ConfigPath()));
}

TEST_F(ShipModelCacheTest, ATreeStaysWithItsShipsAfterItsEntryGoes) {
  CShipGraphic* ship = FromConfig(false, true);
  ASSERT_NE(ship, nullptr);
  D3DXFRAME_EX* tree = ship->GetHullFrame();
  EraseShipModel(ConfigPath());
  EXPECT_FALSE(EraseHullFrame(ConfigPath()));
  EXPECT_FALSE(ErasePlacements("no such key"));
  EXPECT_EQ(GetShipModelCacheSizes().frames, 0u);
  // Still whole: the ship remeasures and finds its parts in it.
  EXPECT_EQ(ship->GetHullFrame(), tree);
  ship->SetCentered(true);
  EXPECT_NE(ship->FindFrameByPath("W02|Part"), nullptr);
  // A new ship of the key publishes a new tree; the old one goes with its
  // last ship (the sanitizer build sees it freed once).
  CShipGraphic* next = FromConfig(false, true);
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next->GetHullFrame(), tree);
  ClearShipModelCaches();
  EXPECT_NE(next->FindFrameByPath("W01|Part"), nullptr);
}

TEST_F(ShipModelCacheTest, ADeviceResetRebuildsAndRepublishesTheSharedTree) {
  CShipGraphic* first = FromConfig(false, true);
  CShipGraphic* second = FromConfig(false, true);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(r9::test::SimulateDeviceLost(scene_.device), S_OK);
  // The shell's steps: the nodes let go, the device caches are emptied, the
  // resource manager and the device are reset, the nodes come back.
  first->InvalidateDeviceObjects(scene_.scene);
  second->InvalidateDeviceObjects(scene_.scene);
  EXPECT_EQ(first->GetHullFrame(), nullptr);
  ClearShipDeviceCaches();
  EXPECT_EQ(GetShipModelCacheSizes().frames, 0u);
  EXPECT_EQ(GetShipModelCacheSizes().placements, 1u);
  InvalidateGlobalResourceManager(scene_.device);
  D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = 64;
  params.BackBufferHeight = 64;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.Windowed = TRUE;
  // Refused while any device-pool object lives: the ships and the caches
  // have let go of all of theirs.
  ASSERT_EQ(scene_.device->Reset(&params), S_OK);
  RestoreGlobalResourceManager(scene_.device);
  first->RestoreDeviceObjects(scene_.scene);
  ASSERT_NE(first->GetHullFrame(), nullptr);
  EXPECT_FALSE(first->OwnsHullFrame());
  EXPECT_EQ(FindCachedHullFrame(ConfigPath()).get(), first->GetHullFrame());
  second->RestoreDeviceObjects(scene_.scene);
  EXPECT_EQ(second->GetHullFrame(), first->GetHullFrame());
  EXPECT_NE(second->Placements().at("W01").mountedFrame, nullptr);
  EXPECT_EQ(second->Placements().at("W01").mountedFrame, first->FindFrameByPath("W01|Part"));
}

TEST_F(ShipModelCacheTest, ADesignsShipCarriesTheKeyItIsCachedUnder) {
  CShipGraphic* ship = Keep(CreateShipGraphicForDesign(scene_.scene, 0, 0, 0, 0, "Frigate", "MES",
                                                       folder_.c_str(), nullptr, 0, 42, false, true));
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->GetCacheKey(), "MES_Frigate_42");
  EXPECT_NE(FindCachedHullFrame("MES_Frigate_42"), nullptr);
  CShipGraphic* small = Keep(CreateShipGraphicForDesign(scene_.scene, 0, 0, 0, 0, "Frigate", "MES",
                                                        folder_.c_str(), nullptr, 0, 42, true, true));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->GetCacheKey(), "MES_Frigate_42_d");
  EXPECT_NE(small->GetHullFrame(), ship->GetHullFrame());
  // The galaxy drops a design through its key.
  EraseShipModel("MES_Frigate_42");
  EXPECT_EQ(FindCachedHullFrame("MES_Frigate_42"), nullptr);
  EXPECT_NE(FindCachedHullFrame("MES_Frigate_42_d"), nullptr);
}

TEST_F(ShipModelCacheTest, MissingOrOverLongConfigurationsMakeNoShip) {
  qvtest::LogCapture log;
  EXPECT_EQ(Keep(CreateShipGraphicFromConfig(scene_.scene, 0, 0, 0, 0, "Absent", "MES", folder_.c_str(),
                                             false, true)),
            nullptr);
  EXPECT_EQ(GetShipModelCacheSizes().frames, 0u);
  const std::string longName(300, 'x');
  EXPECT_EQ(Keep(CreateShipGraphicFromConfigFile(scene_.scene, longName.c_str(), nullptr, false, false)),
            nullptr);
  EXPECT_TRUE(
      log.Contains("CreateShipGraphicFromConfigFile: ship config path longer than 260 characters refused"))
      << log.Text();
  EXPECT_EQ(Keep(CreateShipGraphicFromConfigFile(scene_.scene, nullptr, nullptr, false, false)), nullptr);
  EXPECT_EQ(
      Keep(CreateShipGraphicFromConfigFile(nullptr, "MES_Frigate.shipcfg", folder_.c_str(), false, false)),
      nullptr);
  // A file name without a folder is the path.
  const std::string path = folder_ + "/MES_Frigate.shipcfg";
  CShipGraphic* ship =
      Keep(CreateShipGraphicFromConfigFile(scene_.scene, path.c_str(), nullptr, false, false));
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->GetHullName(), "MES_MediumHull.x");
}

TEST_F(ShipModelCacheTest, SavedLoadedAndSavedAgainTheConfigurationIsTheSame) {
  CShipGraphic* ship = FromConfig(false, false);
  ASSERT_NE(ship, nullptr);
  ship->SetName("Hull");
  const std::string first = folders_.Root() + "/first.shipcfg";
  const std::string second = folders_.Root() + "/second.shipcfg";
  ASSERT_EQ(ship->SaveDesign(first.c_str(), 3, 0), S_OK);
  CShipGraphic* copy =
      Keep(CreateShipGraphicFromConfigFile(scene_.scene, first.c_str(), nullptr, false, false));
  ASSERT_NE(copy, nullptr);
  copy->SetName("Hull");
  ASSERT_EQ(copy->SaveDesign(second.c_str(), 3, 0), S_OK);
  EXPECT_EQ(qvtest::ReadFileBytes(second), qvtest::ReadFileBytes(first));
  // Every part, in hard point order.
  const std::string text = qvtest::ReadFileBytes(first);
  EXPECT_EQ(text.rfind("[HULL]\nVersion=3\nBASE_HULL=MES_MediumHull.x\nP01=S0_ChemicalThruster.x\n", 0), 0u)
      << text;
  EXPECT_NE(text.find("W02_Scale=0.500000\nW02_Yaw=0.000000"), std::string::npos) << text;
}

TEST_F(ShipModelCacheTest, AFleetIsNamedAfterItsMembers) {
  CShipGraphic* ship = FromConfig(false, true);
  ASSERT_NE(ship, nullptr);
  ship->SetName("Lead");
  CFleetGraphic* fleet = Keep(CreateFleetGraphic(scene_.scene, 0, 0, 1, 1, ship, nullptr, nullptr, "F"));
  ASSERT_NE(fleet, nullptr);
  EXPECT_EQ(std::string(fleet->GetName()).rfind("Fleet_Lead_(null)_(null)_F_", 0), 0u) << fleet->GetName();
}

// The base game names a style by its number: the generated "S4_" files are
// the fifth bundled style's. Its ships come from them through the frame and
// placement caches alone, carry the number in their names, and its ship of
// one model gets no logo.
TEST_F(ShipModelCacheTest, TheBaseGameBuildsAShipFromItsStyleNumbersFiles) {
  ScopedEdition base(Edition::Base);
  const std::string shipCfg = std::string(QV_GFX_FOLDER) + "/../Data/ShipCfg";
  CShipGraphic* ship = Keep(
      CreateShipGraphicFromConfig(scene_.scene, 0, 0, 1, 1, "Corvette", "S4", shipCfg.c_str(), false, true));
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->GetHullName(), "S4_SmallHull.x");
  EXPECT_EQ(ship->Placements().size(), 4u);
  EXPECT_NE(ship->FindFrameByPath("W01|Part"), nullptr);
  EXPECT_EQ(std::string(ship->GetName()).rfind("Ship_Corvette_4_", 0), 0u) << ship->GetName();
  EXPECT_EQ(ship->GetCacheKey(), ShipConfigPath(shipCfg.c_str(), "S4", "Corvette"));
  const ShipModelCacheSizes sizes = GetShipModelCacheSizes();
  EXPECT_EQ(sizes.frames, 1u);
  EXPECT_EQ(sizes.placements, 1u);
  EXPECT_EQ(sizes.logoFrames, 0u);
  EXPECT_EQ(sizes.mergedMeshes, 0u);

  CShipGraphic* model =
      Keep(CreateShipGraphicFromModel(scene_.scene, "SmallHull", "S4", 0, "Race", "RaceLogo", "00.png"));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetHullName(), "S4_SmallHull.x");
  EXPECT_EQ(std::string(model->GetName()).rfind("Ship_SmallHull_4_", 0), 0u) << model->GetName();
  EXPECT_EQ(model->GetCivLogoTexture(), nullptr);
}

// The galaxy map draws a starbase from "S0_<design model>.shipcfg" and a
// mining base from "S0_<module model>.shipcfg" in the ship configuration
// folder: the generated ones give the stations their own models. The
// starbase lies flat on the map with its core on the hub and no engines; a
// mining base stands on its rock (its pad reaches a little below the
// origin, its works rise above it).
TEST_F(ShipModelCacheTest, StationsAreDrawnFromTheirOwnS0Configurations) {
  const std::string shipCfg = std::string(QV_GFX_FOLDER) + "/../Data/ShipCfg";
  const struct {
    const char* model;
    const char* hull;
    std::size_t parts;
    bool flat;
  } cases[] = {{"Starbase", "S0_StationFrame.x", 1, true},
               {"MiningBaseResearch0", "S0_MiningBaseResearch0.x", 0, false},
               {"MiningBaseMorale1", "S0_MiningBaseMorale1.x", 0, false},
               {"MiningBasePopulation2", "S0_MiningBasePopulation2.x", 0, false},
               {"MiningBaseIndustrial3", "S0_MiningBaseIndustrial3.x", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    CShipGraphic* station = Keep(
        CreateShipGraphicFromConfig(scene_.scene, 0, 0, 0, 0, c.model, "S0", shipCfg.c_str(), false, true));
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->GetHullName(), c.hull);
    EXPECT_EQ(station->Placements().size(), c.parts);
    CBoundBox box;
    station->GetBounds(&box);
    ASSERT_FALSE(box.IsEmpty());
    if (c.flat) {
      EXPECT_NE(station->FindFrameByPath("W01|Part"), nullptr);
      EXPECT_EQ(station->FindFrameByPath("P01"), nullptr);
      EXPECT_EQ(station->FindFrameByPath("E01"), nullptr);
      EXPECT_GT(box.Range(0), 2.0f * box.Range(1));
      EXPECT_GT(box.Range(2), 2.0f * box.Range(1));
    } else {
      EXPECT_LT(box.Lo().y, 0.0f);
      EXPECT_GT(box.Hi().y, 3.0f * -box.Lo().y);
    }
  }
}

// The thumbnails draw the ship alone into a 64 x 64 picture and let it go;
// a configuration that makes no ship makes no picture.
TEST_F(ShipModelCacheTest, ThumbnailsOfAConfigurationAndAModel) {
  IDirect3DTexture9* picture = nullptr;
  ASSERT_TRUE(RenderConfigThumbnail(scene_.device, "Frigate", "MES", 0xFFFF0000u, 0xFF00FF00u, 0, &picture,
                                    folder_.c_str(), nullptr, nullptr, nullptr));
  ASSERT_NE(picture, nullptr);
  D3DSURFACE_DESC desc{};
  picture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Width, 64u);
  EXPECT_EQ(desc.Height, 64u);
  EXPECT_TRUE(RenderModelThumbnail(scene_.device, "MediumHull", "MES", 0xFFFFFFFFu, 0xFFFFFFFFu, 1, &picture,
                                   0, nullptr, nullptr, nullptr, false));
  picture->Release();
  IDirect3DTexture9* none = nullptr;
  EXPECT_FALSE(RenderConfigThumbnail(scene_.device, "Absent", "MES", 0, 0, 0, &none, folder_.c_str(), nullptr,
                                     nullptr, nullptr));
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(GetShipModelCacheSizes().frames, 0u);
}

}  // namespace
