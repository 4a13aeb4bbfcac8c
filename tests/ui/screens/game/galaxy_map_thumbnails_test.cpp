// The galaxy map's thumbnails on the recording device over the game model's
// ship fixture and the data set's ship configurations: a key is drawn once,
// a type that cannot be built leaves no picture, map ships and starbases
// get their keys in their display-only image path without a state change,
// the screens' helpers name the map's keys, and the resource glow follows
// the zoom.
#include "ui/screens/game/galaxy_map_thumbnails.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/core_unknown.h"
#include "data/component_def.h"
#include "data/hardpoint_prefs.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "flow/process_manager.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/marker_graphics.h"
#include "graphics/overlay_wrapper.h"
#include "graphics/ship_graphic.h"
#include "graphics/ship_model_cache.h"
#include "objects/anomaly.h"
#include "objects/starship.h"
#include "platform/folders.h"
#include "render9/null_device.h"
#include "scene3d/billboard.h"
#include "scene3d/camera.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene_node.h"
#include "tests/game/preferences_scope.h"
#include "tests/game/test_ships.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/flow/interface_processes.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/named_textures.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/screens_shell.h"

namespace {

// The starburst's width across: the marker's billboard quad's vertices. The
// scene library exports no type information, which the sanitizer build's
// type checks of this downcast need: there the width is not read (the glow
// step still runs).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_NO_SCENE_TYPE_INFO 1
#endif
#endif
#ifndef QV_NO_SCENE_TYPE_INFO
float BillboardWidth(ISceneNode* node) {
  float lo = 1e9f, hi = -1e9f;
  for (const LITVERTEX& v : static_cast<CBillboardQuad*>(node)->Vertices()) {
    lo = std::min(lo, v.x);
    hi = std::max(hi, v.x);
  }
  return hi - lo;
}
#endif

class GalaxyMapThumbnailsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateNullDevice(1024, 768, &device_), S_OK);
    hooks_.SetDevice(device_);
    world_.Galaxy().Settings().SetGalaxySize(3, true);
    map_ = new CGalaxyMapWnd(nullptr);
    ASSERT_NE(map_->m_pScene, nullptr);
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"})
      ResourceManagerRegisterFiles("gfx", pattern);
    g_pMainMap = map_;
    map_->PopulateMap(&world_.Galaxy());
    // The data set's "AUR" cruiser configuration stands for the design, in
    // the fixture's install folder (the working folder is the data set's).
    const std::string folder = plat::InstallFolder() + "/Data/ShipCfg";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file("Data/ShipCfg/AUR_Cruiser.shipcfg", folder + "/AUR_Cruiser.shipcfg",
                               std::filesystem::copy_options::overwrite_existing);
    world_.warship->SetModel("Cruiser");
    owner_ = world_.Empire(0);
  }
  void TearDown() override {
    g_pMainMap = nullptr;
    delete map_;
    ClearShipModelCaches();
    ClearHardpointPrefsCache();
    DestroyGlobalResourceManager();
    EXPECT_EQ(device_->Release(), 0u);
  }
  std::string TypeKey(const classShipTypes* type, const char* style) {
    std::string key;
    type->GetThumbnailPath(style, owner_->Banner().m_RaceID, key);
    return key;
  }

  qvtest::ScreensInstall install_;
  qvtest::ShipWorld world_;
  ScopedHeadlessAppHooks hooks_;
  r9::NullDevice* device_ = nullptr;
  CGalaxyMapWnd* map_ = nullptr;
  classCivilization* owner_ = nullptr;
};

TEST_F(GalaxyMapThumbnailsTest, AKeyIsDrawnOnceAndItsPictureWaitsInTheCache) {
  // The game start asks through the shell's seam.
  const std::string key = TypeKey(world_.warship, "AUR");
  g_fOverlayFade = 0.7f;
  CScreensShellScreens().EnsureShipThumbnail(world_.warship, "AUR", 0, 0, key.c_str());
  EXPECT_TRUE(IsNamedTexture(key.c_str()));
  EXPECT_EQ(map_->ThumbnailRenders(), 1u);
  // The map's fade is back as it was.
  EXPECT_FLOAT_EQ(g_fOverlayFade, 0.7f);
  g_fOverlayFade = 0.0f;
  // Again, by the empire, the player slot and the screens' helper: the same
  // key, nothing drawn.
  std::string direct, again, helper;
  EXPECT_TRUE(map_->EnsureShipTypeThumbnail(world_.warship, "AUR", 0, owner_, &direct));
  EXPECT_TRUE(map_->EnsureShipTypeThumbnailFor(world_.warship, "AUR", 0, 0, &again));
  EnsureShipThumbnail(world_.warship, "AUR", 0, 0, &helper);
  EXPECT_EQ(direct, key);
  EXPECT_EQ(again, key);
  EXPECT_EQ(helper, key);
  EXPECT_EQ(map_->ThumbnailRenders(), 1u);

  // A component: drawn once under the map's key, which the helper hands on
  // when no file of the picture's name exists.
  CComponentDef* gun =
      qvtest::TestPart({{"Name", "ThumbGun"}, {"ComponentClass", "1"}, {"Model", "MassDriver"}});
  std::string part, partAgain;
  EnsureComponentThumbnail(gun, "S0", 0, &part, 0);
  EXPECT_EQ(part, "/Gfx/Thumbnails/S0_MassDriver.png");
  EXPECT_TRUE(IsNamedTexture(part.c_str()));
  EXPECT_TRUE(map_->RenderComponentThumbnail(gun, "S0", 0, &partAgain, 0));
  EXPECT_EQ(partAgain, part);
  EXPECT_EQ(map_->ThumbnailRenders(), 2u);

  // The pictures go with the map's models.
  map_->ClearMap();
  EXPECT_FALSE(IsNamedTexture(key.c_str()));
  EXPECT_FALSE(IsNamedTexture(part.c_str()));
}

// A hull is a component like the others: the designer's slot strip shows
// its picture first.
TEST_F(GalaxyMapThumbnailsTest, AHullComponentGetsItsPicture) {
  CComponentDef* hull =
      qvtest::TestPart({{"Name", "ThumbHull"}, {"ComponentClass", "6"}, {"Model", "LargeHull"}});
  std::string key;
  EnsureComponentThumbnail(hull, "S0", 0, &key, 0);
  EXPECT_EQ(key, "/Gfx/Thumbnails/S0_LargeHull.png");
  EXPECT_TRUE(IsNamedTexture(key.c_str()));
  EXPECT_EQ(map_->ThumbnailRenders(), 1u);
}

TEST_F(GalaxyMapThumbnailsTest, ATypeWithNeitherConfigurationNorPartsGetsNoPicture) {
  classShipTypes broken;
  broken.SetName("Broken");
  broken.SetModel("NoSuchHull");
  std::string key;
  EXPECT_EQ(map_->BuildShipTypeModel(&broken, "AUR", 0, owner_), nullptr);
  EXPECT_FALSE(map_->EnsureShipTypeThumbnail(&broken, "AUR", 0, owner_, &key));
  EXPECT_EQ(key, TypeKey(&broken, "AUR"));
  EXPECT_FALSE(IsNamedTexture(key.c_str()));
  EXPECT_EQ(map_->ThumbnailRenders(), 0u);
  // No civilization in the slot: no model, no picture; the helper still
  // names a key.
  EXPECT_EQ(map_->BuildShipTypeModelFor(world_.warship, "AUR", 0, 9), nullptr);
  std::string slotKey;
  EnsureShipThumbnail(world_.warship, "AUR", 0, 9, &slotKey);
  EXPECT_FALSE(slotKey.empty());
  EXPECT_EQ(map_->ThumbnailRenders(), 0u);
}

// A map ship's key is its type's; a starbase's ends in its kind's word. The
// key goes into the display-only image path; the thumbnail path the model
// keeps, and the state, stay as they were.
TEST_F(GalaxyMapThumbnailsTest, MapShipsAndStarbasesKeyTheirPicturesByKind) {
  struct Case {
    LONG starbaseType;
    const char* ending;
  };
  const Case cases[] = {{-1, ".png"}, {0, "Military"}, {1, "Economy"}, {2, "Culture"}, {3, "Mining"}};
  std::vector<classStarShip*> ships;
  for (const Case& c : cases)
    ships.push_back(c.starbaseType < 0 ? world_.Ship(world_.warship, 20, 20, 0, "Plain")
                                       : world_.Starbase(c.starbaseType, 21 + c.starbaseType, 20, 0));
  const ULONGLONG before = world_.Galaxy().Saves().ComputeStateHash();
  std::size_t renders = 0;
  for (std::size_t i = 0; i < ships.size(); ++i) {
    classStarShip* ship = ships[i];
    const char* ending = cases[i].ending;
    const std::string thumbnail = ship->GetThumbnailPath();
    auto* node = new CSceneNode();
    node->AddRef();
    map_->EnsureShipThumbnailTexture(ship, node);
    map_->EnsureShipThumbnailTexture(ship, node);
    node->Release();
    const std::string& key = ship->GetImagePath();
    ASSERT_GE(key.size(), std::strlen(ending)) << ending;
    EXPECT_EQ(key.substr(key.size() - std::strlen(ending)), ending);
    EXPECT_EQ(key.rfind(TypeKey(ship->GetDesign(), ""), 0), 0u) << key;
    EXPECT_TRUE(IsNamedTexture(key.c_str())) << key;
    EXPECT_EQ(map_->ThumbnailRenders(), ++renders) << key;
    EXPECT_EQ(ship->GetThumbnailPath(), thumbnail);
  }
  EXPECT_EQ(world_.Galaxy().Saves().ComputeStateHash(), before);
  // Without an owner nothing is keyed or drawn.
  classStarShip* stray = world_.Ship(world_.warship, 30, 30, -1, "Stray");
  auto* node = new CSceneNode();
  node->AddRef();
  map_->EnsureShipThumbnailTexture(stray, node);
  node->Release();
  EXPECT_TRUE(stray->GetImagePath().empty());
  EXPECT_EQ(map_->ThumbnailRenders(), renders);
}

TEST_F(GalaxyMapThumbnailsTest, TheResourceGlowFollowsTheZoom) {
  auto* resource = world_.World().Place(new classResource(), 12, 13);
  resource->m_lResourceType = 0;
  classGalaxy& galaxy = world_.Galaxy();
  galaxy.Objects().SetResource(0, resource);
  galaxy.Objects().SetObjectCounts(galaxy.Objects().GetStarCount(), galaxy.Objects().GetPlanetCount(),
                                   galaxy.Objects().GetAnomalyCount(), 1,
                                   galaxy.Objects().GetAsteroidFieldCount(), 0);
  ISceneNode* wrapper = map_->CreateResourceGraphic(resource, false);
  ASSERT_NE(wrapper, nullptr);
  CResourceGraphic* graphic = nullptr;
  ASSERT_TRUE(wrapper->QueryInterface(IID_IResourceGraphic, reinterpret_cast<void**>(&graphic)));
  ISceneNode* billboard = graphic->Billboard();
  graphic->Release();
  ASSERT_NE(billboard, nullptr);

  // Fully zoomed in (fraction 1): a = 0.176, so 17.6 across; fully out
  // (fraction 0): 257.6.
  struct Case {
    float distance;
    float across;
  };
  ICamera* camera = map_->m_pCamera;
  for (const Case& c : {Case{camera->GetMinDistance(), 17.6f}, Case{camera->GetMaxDistance(), 257.6f}}) {
    camera->SetSmoothing(false, 0.1f);
    camera->SetDistance(c.distance, true);
    camera->Update(0.0f);
    UpdateResourceGlows();
#ifndef QV_NO_SCENE_TYPE_INFO
    EXPECT_NEAR(BillboardWidth(billboard), c.across, 0.01f) << c.distance;
#endif
  }
}

// The option read again, then one fade only when the map's look and its
// zoom disagree: fully zoomed in (fraction 1, past the threshold 0.75) with
// the icons showing fades to the 3D look; fully out (fraction 0) with the 3D
// look fades to the icons.
TEST_F(GalaxyMapThumbnailsTest, TheOverlayThresholdFadesOnlyWhenTheLookAndTheZoomDisagree) {
  qvtest::PreferencesScope prefs("[Display]\nTacticalMapZoom=25\n");
  CProcessManager::Owner manager = CProcessManager::Create();
  CProcessManager* saved = g_pProcessManager;
  g_pProcessManager = manager.get();
  ICamera* camera = map_->m_pCamera;
  camera->SetSmoothing(false, 0.1f);
  struct Case {
    bool zoomedIn;
    float fade;
    LONG processes;
    float fadeAfter;
  } cases[] = {{true, 1.0f, 1, 0.0f}, {true, 0.0f, 0, 0.0f}, {false, 0.0f, 1, 1.0f}, {false, 1.0f, 0, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.zoomedIn << " " << c.fade);
    camera->SetDistance(c.zoomedIn ? camera->GetMinDistance() : camera->GetMaxDistance(), true);
    camera->Update(0.0f);
    g_fOverlayFade = c.fade;
    UIApplyOverlayThreshold();
    EXPECT_FLOAT_EQ(COverlayWrapper::OverlayZoomThreshold(), 0.75f);
    EXPECT_EQ(manager->CountProcesses(), c.processes);
    for (int i = 0; i < 10; ++i) manager->UpdateProcesses(50);
    EXPECT_FLOAT_EQ(g_fOverlayFade, c.fadeAfter);
    manager->DetachAll();
  }
  g_fOverlayFade = 0.0f;
  COverlayWrapper::SetOverlayZoomOption(28);  // the wrapper's own default
  g_pProcessManager = saved;
}

// The model view shows a design as the map builds it for the player: in the
// player's ship style, at the view's origin, the camera fitted; without the
// player's empire or a model it keeps what it shows.
TEST_F(GalaxyMapThumbnailsTest, TheModelViewShowsADesignBuiltByTheMap) {
  CShipStyle style;
  style.SetPrefix("AUR");
  owner_->Ships().SetShipStyle(&style);
  auto* view = new CModelViewWindow(nullptr);
  view->SetPosition(0, 0);
  view->SetSize(200, 200);
  EXPECT_EQ(view->ShowShipDesign(world_.warship, 0), 1);
  ISceneNode* model = view->GetModel();
  ASSERT_NE(model, nullptr);
  EXPECT_STREQ(model->GetName(), "Model");
  D3DXMATRIX local;
  model->GetLocalMatrix(&local);
  EXPECT_FLOAT_EQ(local._41, 0.0f);
  EXPECT_FLOAT_EQ(local._43, 0.0f);
  const float distance = view->GetCamera()->GetDistance();
  EXPECT_GT(distance, view->GetCamera()->GetMinDistance());
  // No empire in slot 9, and a design that cannot be built: the same model.
  EXPECT_EQ(view->ShowShipDesign(world_.warship, 9), 1);
  classShipTypes broken;
  broken.SetModel("NoSuchHull");
  EXPECT_EQ(view->ShowShipDesign(&broken, 0), 1);
  ISceneNode* still = view->GetModel();
  EXPECT_EQ(still, model);
  still->Release();
  model->Release();
  delete view;
  owner_->Ships().SetShipStyle(nullptr);
}

// The model view loads a ship configuration from its folder, or a hull from
// the graphics, as its own model; what cannot be loaded leaves none.
TEST_F(GalaxyMapThumbnailsTest, TheModelViewLoadsAConfigurationOrAHullAndNothingElse) {
  auto* view = new CModelViewWindow(nullptr);
  view->SetPosition(0, 0);
  view->SetSize(200, 200);
  const std::string folder = plat::InstallFolder() + "/Data/ShipCfg/";
  const struct {
    const char* name;
    bool isShipConfig;
    const char* folder;
    HRESULT result;
  } cases[] = {
      {"AUR_Cruiser.shipcfg", true, folder.c_str(), S_OK},
      {"AUR_LargeHull.x", false, nullptr, S_OK},
      {"AUR_NoSuchShip.shipcfg", true, folder.c_str(), E_FAIL},
      {"NoSuchHull.x", false, nullptr, E_FAIL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(view->LoadModel(c.name, c.isShipConfig, c.folder), c.result);
    const CCoreRef<ISceneNode> model = CCoreRef<ISceneNode>::Adopt(view->GetModel());
    if (c.result != S_OK) {
      EXPECT_EQ(model.Get(), nullptr);
      continue;
    }
    ASSERT_NE(model.Get(), nullptr);
    EXPECT_STREQ(model->GetName(), "Model");
    const CCoreRef<IShipGraphic> ship = CoreQueryInterface<IShipGraphic>(model.Get(), IID_IShipGraphic);
    ASSERT_TRUE(ship);
    EXPECT_NE(ship->GetHullFrame(), nullptr);
    EXPECT_GT(view->GetCamera()->GetDistance(), view->GetCamera()->GetMinDistance());
  }
  delete view;
}

}  // namespace
