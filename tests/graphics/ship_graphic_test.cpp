// The ship graphic on the recording device: loading, fitting, fades,
// centring, animations and the logo; components at hard points and the
// design layout; both drawing paths, merged and frame by frame; the
// hard-point helpers. Models are small text .x files written per test.
#include "graphics/ship_graphic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/edition.h"
#include "core/property_bucket.h"
#include "data/component_def.h"
#include "data/ship_types.h"
#include "galaxy/galaxy_scope.h"
#include "graphics/display_random.h"
#include "graphics/ship_hardpoints.h"
#include "graphics_test_support.h"
#include "render9/d3dx9tex.h"
#include "render9/test_hooks.h"
#include "scene3d/camera.h"
#include "scene3d/render_state_manager.h"
#include "ship_fixtures.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace {

using namespace ship_fixtures;
using graphics_test::RecordingScene;
using graphics_test::Starting;

// ---- Drawing helpers -----------------------------------------------------

// Each draw with the pass it was made in: 'h' (hull and trim, blending onto
// the scene) or 'e' (engine, added).
std::string ShipDrawPasses(const std::vector<std::string>& calls) {
  // One letter is added per draw call, in call order, taken from the last destination blend seen
  // before it. A blend change, two draws, a change to 0x2 and one draw give "hhe". A draw made
  // before any blend change shows as '?', so it cannot pass for either known pass.
  std::string out;
  char pass = '?';
  for (const std::string& line : calls) {
    // rfind with position 0 tests for a prefix. The closing bracket in the search text below ties
    // the match to the end of the argument, so a longer value that merely starts with 0x2 is not
    // taken for the additive blend.
    if (line.rfind("SetRenderState(DESTBLEND", 0) == 0)
      pass = line.find("0x2)") != std::string::npos ? 'e' : 'h';
    if (line.rfind("DrawIndexedPrimitive", 0) == 0) out += pass;
  }
  return out;
}

// A progressive mesh that only counts its faces.
struct ShipFakePMesh final : ID3DXPMesh {
  // The count is odd on purpose for the level-of-detail test: half of 1001 is 500.5, so the stored
  // number shows how the node rounds. SetNumFaces writes this field directly, without clamping it
  // to GetMaxFaces.
  DWORD faces = 1001;
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // The reference counts are constants and Release deletes nothing, so the object can live on a
  // test's stack. Whoever put it into a mesh container must take it out again before the frame
  // tree is destroyed.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT DrawSubset(DWORD) override { return S_OK; }
  DWORD GetNumFaces() override { return faces; }
  DWORD GetNumVertices() override { return 0; }
  DWORD GetFVF() override { return D3DFVF_XYZ; }
  HRESULT GetDeclaration(D3DVERTEXELEMENT9*) override { return E_NOTIMPL; }
  DWORD GetNumBytesPerVertex() override { return 12; }
  DWORD GetOptions() override { return 0; }
  HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
  HRESULT CloneMeshFVF(DWORD, DWORD, IDirect3DDevice9*, ID3DXMesh**) override { return E_NOTIMPL; }
  HRESULT CloneMesh(DWORD, const D3DVERTEXELEMENT9*, IDirect3DDevice9*, ID3DXMesh**) override {
    return E_NOTIMPL;
  }
  HRESULT GetVertexBuffer(IDirect3DVertexBuffer9**) override { return E_NOTIMPL; }
  HRESULT GetIndexBuffer(IDirect3DIndexBuffer9**) override { return E_NOTIMPL; }
  HRESULT LockVertexBuffer(DWORD, void**) override { return E_NOTIMPL; }
  HRESULT UnlockVertexBuffer() override { return S_OK; }
  HRESULT LockIndexBuffer(DWORD, void**) override { return E_NOTIMPL; }
  HRESULT UnlockIndexBuffer() override { return S_OK; }
  // Success with a count of zero tells the caller that there are no attribute ranges, and the
  // table itself is left unwritten. The count pointer may be null, which D3DX allows.
  HRESULT GetAttributeTable(D3DXATTRIBUTERANGE*, DWORD* count) override {
    if (count != nullptr) *count = 0;
    return S_OK;
  }
  HRESULT OptimizeBaseLOD(DWORD, DWORD*) override { return S_OK; }
  HRESULT SetNumFaces(DWORD n) override {
    faces = n;
    return S_OK;
  }
  HRESULT SetNumVertices(DWORD) override { return S_OK; }
  DWORD GetMaxFaces() override { return 1001; }
  DWORD GetMaxVertices() override { return 0; }
};

// Gives tests the node's protected parts.
class ShipProbe : public CShipGraphic {
 public:
  using CShipGraphic::IsDimmed;
  using CShipGraphic::IsLogoFrame;
  void SetAnimationTimeForTest(double t) { m_animationTime = t; }
};

// Every test gets a fresh recording device, temporary model folder and galaxy scope. The graphic
// switches and the display random generator are shared by the whole process, so SetUp puts them
// into a known state rather than relying on the test that ran before.
class ShipGraphicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The device must be open before WritePng runs, because the pictures are made as device
    // textures. A failed ASSERT here leaves SetUp, and gtest then skips the test body but still
    // calls TearDown.
    ASSERT_TRUE(s_.Open());
    root_ = folders_.Root() + "/gfx";
    // The argument chooses between two hulls: true gives one with weapon mounts W01 to W04 and an
    // engine mount P01, false gives one whose first usable hard point is H1.
    folders_.WriteFile("gfx/models/TestShip_Medium.x", XHullText(true));
    folders_.WriteFile("gfx/models/Plain_Medium.x", XHullText(false));
    folders_.WriteFile("gfx/models/S0_Gun.x", XGunText());
    folders_.WriteFile("gfx/models/S0_Pod.x", XPodText());
    // The engine has the pod's geometry under another file name, so tests can tell by name which
    // model was looked up without needing a third shape.
    folders_.WriteFile("gfx/models/S0_Engine.x", XPodText());
    folders_.WriteFile("gfx/models/S0_Hull.x", XHullText(true));
    WritePng(root_ + "/models/hull.png");
    WritePng(root_ + "/logos/Logo01.png");
    // The files are written first and registered by pattern afterwards. A test that writes another
    // model later has to register "*.x" again, as the fitting, base-game and helper tests do.
    ASSERT_EQ(ResourceManagerSetBaseDirectory("gfx"), S_OK);
    ASSERT_EQ(ResourceManagerRegisterFiles(QV_GFX_FOLDER, "*.fx"), S_OK);
    for (const char* pattern : {"*.x", "*.png"})
      ASSERT_EQ(ResourceManagerRegisterFiles(root_.c_str(), pattern), S_OK);
    GetShipGraphicSwitches() = ShipGraphicSwitches{};
    g_DisplayRandom.Seed(7);
  }
  void TearDown() override {
    // Tests change rendering switches freely and may leave early through an ASSERT, so the
    // defaults are restored here and not at the end of the test bodies.
    GetShipGraphicSwitches() = ShipGraphicSwitches{};
    s_.Close();
  }

  // The function returns void because the ASSERT macros leave with a plain return, which does not
  // compile in a function that returns a value.
  void WritePng(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(s_.device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              S_OK);
    D3DLOCKED_RECT rect{};
    ASSERT_EQ(texture->LockRect(0, &rect, nullptr, 0), S_OK);
    for (int y = 0; y < 4; ++y) {
      // Rows are stepped by the locked pitch and not by 4 pixels × 4 bytes, since a driver may pad
      // a row. Row 2 starts at 2 × Pitch, whatever the padding is.
      auto* row = reinterpret_cast<DWORD*>(static_cast<unsigned char*>(rect.pBits) + y * rect.Pitch);
      for (int x = 0; x < 4; ++x) row[x] = 0xFF808080u;
    }
    texture->UnlockRect(0);
    ASSERT_EQ(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_PNG, texture, nullptr), S_OK);
    texture->Release();
  }

  // A node on the scene with one reference, its hull loaded.
  template <class T = CShipGraphic>
  T* Ship(const char* hull = "TestShip_Medium.x") {
    // The node counts its own references, so it is made with new and handed out holding one; each
    // caller ends with Release and must not delete it. An unknown file name still returns a node,
    // whose GetHullFrame is then null.
    auto* ship = new T;
    ship->AddRef();
    ship->SetConfiguration("", hull);
    ship->Init(s_.scene);
    return ship;
  }

  CComponentDef* Def(const char* name, int componentClass, const char* model, int weaponClass = 0,
                     int logo = 0) {
    // Builds the definition from text properties, the form RegisterComponentDef reads, so the
    // numbers go through to_string. In these tests class 1 is a weapon, 3 an engine, 6 a hull and
    // 0 another module. The model is named without style or extension: "Pod" is later found as
    // S0_Pod.x.
    CPropertyBucket bucket;
    bucket.AddValue("Name", name);
    bucket.AddValue("ComponentClass", std::to_string(componentClass).c_str());
    bucket.AddValue("Model", model);
    bucket.AddValue("Class", std::to_string(weaponClass).c_str());
    bucket.AddValue("ApplyCivLogo", std::to_string(logo).c_str());
    return RegisterComponentDef(bucket);
  }

  static float Extent(CShipGraphic* ship) {
    // Gives the length that fitting works against: the largest of width, depth and 0.65 × height.
    // A box of 4 × 10 × 5 would measure 6.5, from its height. For the test hull the 8 units along
    // z win.
    CBoundBox box;
    ship->GetBounds(&box);
    return std::max({box.Range(0), 0.65f * box.Range(1), box.Range(2)});
  }

  qvtest::TempFolders folders_;
  RecordingScene s_;
  std::string root_;
  GalaxyScope galaxy_;
};

// ---- 9.201 ------------------------------------------------------------------

TEST_F(ShipGraphicTest, SizeClassesAndScalesFollowTheNameTestsInOrder) {
  // Two names match more than one word and so fix the order of the tests. S_Small_Cargo gets the
  // Small values, so Small is tried before Cargo, and S_Cargo_Huge gets the Huge ones, so Huge
  // comes before Cargo as well. A name with no known word falls to class 7 with scale 1.
  struct Case {
    const char* name;
    DWORD sizeClass;
    float scale;
  } cases[] = {
      {"S_Small_Cargo.x", 1, 0.35f}, {"S_Cargo_Huge.x", 4, 2.5f}, {"S_Gigantic.x", 5, 3.0f},
      {"S_Cargo.x", 6, 2.0f},        {"S_Tiny.x", 0, 0.3f},       {"S_Other.x", 7, 1.0f},
  };
  for (const Case& c : cases) {
    CShipGraphic ship;
    ship.SetConfiguration("", c.name);
    EXPECT_EQ(ship.GetSizeClass(), c.sizeClass) << c.name;
    EXPECT_FLOAT_EQ(ship.GetSizeScale(), c.scale) << c.name;
  }
}

TEST_F(ShipGraphicTest, FittingScalesByTheNameFactorAndOnlyShrinksWhereAsked) {
  CShipGraphic* ship = Ship();
  ASSERT_NE(ship->GetHullFrame(), nullptr);
  const float loaded = Extent(ship);  // 8 along z
  EXPECT_FLOAT_EQ(loaded, 8.0f);
  // "Medium": 0.5 × size. Shrink-only leaves a smaller model alone.
  ship->FitToSize(100.0f, true);
  EXPECT_FLOAT_EQ(ship->GetModelScale(), 1.0f);
  // The target is 0.5 × 100 = 50 and the loaded hull measures 8, so the scale becomes 50 / 8 =
  // 6.25. The shrink-only call before it had the same target and kept 1, because reaching 50 would
  // have enlarged the model.
  ship->FitToSize(100.0f, false);
  EXPECT_NEAR(Extent(ship), 50.0f, 1e-3f);
  ship->FitToSize(100.0f, false);  // the scale is absolute: the same result
  EXPECT_NEAR(Extent(ship), 50.0f, 1e-3f);
  // The target is now 0.5 × 4 = 2, below the present 50, so shrink-only does act and the scale
  // drops to 2 / 8 = 0.25.
  ship->FitToSize(4.0f, true);
  EXPECT_NEAR(Extent(ship), 2.0f, 1e-4f);
  // Class size ("Medium" 0.9): never enlarges; 0.0005 over is kept.
  const float scale = ship->GetModelScale();
  // The class target is 0.9 × 100 = 90 while the ship measures 2, so reaching it would mean
  // growing, and the scale has to stay as it is.
  ship->FitToClassSize(100.0f);
  EXPECT_FLOAT_EQ(ship->GetModelScale(), scale);
  // Solves for the size whose target, size × 0.9, lies 0.0005 under the present extent. The ship
  // is then too large by less than the tolerance and keeps its scale; without the tolerance,
  // repeated fitting could go on making tiny corrections.
  ship->FitToClassSize((Extent(ship) - 0.0005f) / 0.9f);
  EXPECT_FLOAT_EQ(ship->GetModelScale(), scale);
  // The target 0.9 is well below the present extent of 2, so this call shrinks the ship to a scale
  // of 0.9 / 8 = 0.1125.
  ship->FitToClassSize(1.0f);
  EXPECT_NEAR(Extent(ship), 0.9f, 1e-4f);
  ship->Release();

  // "Huge" is tested before "Large" for fitting.
  folders_.WriteFile("gfx/models/T_Large_Huge.x", XHullText(true));
  ResourceManagerRegisterFiles(root_.c_str(), "*.x");
  CShipGraphic* both = Ship("T_Large_Huge.x");
  // The expected 9.5 is 10 × 0.95, the Huge factor. The name holds both words, so a change in the
  // order of the tests shows up here as a different extent.
  both->FitToSize(10.0f, false);
  EXPECT_NEAR(Extent(both), 9.5f, 1e-4f);
  both->Release();
}

TEST_F(ShipGraphicTest, AnEmptyHullKeepsItsScaleWhenFitted) {
  CShipGraphic* ship = Ship("NoSuchHull.x");
  EXPECT_EQ(ship->GetHullFrame(), nullptr);
  EXPECT_EQ(ship->GetPolyCount(), 0);
  // With no hull there is no extent to divide by. Both modes have to leave the scale at 1, since a
  // zero or infinite scale would spoil the matrix of any hull loaded later.
  ship->FitToSize(100.0f, false);
  ship->FitToSize(100.0f, true);
  EXPECT_FLOAT_EQ(ship->GetModelScale(), 1.0f);
  EXPECT_EQ(ship->ReloadHull("NoSuchHull.x"), E_FAIL);
  ship->Release();
}

TEST_F(ShipGraphicTest, FadesClampAndMarkTheNodeTranslucent) {
  CShipGraphic ship;
  // The level is clamped to the range 0 to 1, and translucency follows the clamped value: -1
  // becomes 0 and counts as opaque. All cases run on the same node, so the third also shows that
  // the mark set by the second is taken off again.
  struct Case {
    float level, fade;
    bool translucent;
  } cases[] = {{0.5f, 0.5f, true}, {3.0f, 1.0f, true}, {-1.0f, 0.0f, false}, {0.0f, 0.0f, false}};
  for (const Case& c : cases) {
    ship.SetFade(c.level);
    EXPECT_FLOAT_EQ(ship.GetFade(), c.fade) << c.level;
    EXPECT_EQ(ship.IsTransparent(), c.translucent) << c.level;
  }
}

TEST_F(ShipGraphicTest, CentringPutsTheBoundsOnTheOriginOnce) {
  CShipGraphic* ship = Ship();
  CBoundBox box;
  ship->GetBounds(&box);
  // The hull's middle starts at y 1, so the zero expected further down can only come from
  // centring. Had the second SetCentered call shifted the hull by the same offset again, the
  // middle would end at y -1.
  EXPECT_FLOAT_EQ(box.Mid().y, 1.0f);
  // The mesh frame count is taken before centring and compared afterwards: moving the hull must
  // neither add an entry to the list the node draws from nor list a frame twice.
  const size_t meshFrames = ship->GetMeshFrames().size();
  ship->SetCentered(true);
  ship->SetCentered(true);
  ship->GetBounds(&box);
  EXPECT_NEAR(box.Mid().x, 0.0f, 1e-5f);
  EXPECT_NEAR(box.Mid().y, 0.0f, 1e-5f);
  EXPECT_NEAR(box.Mid().z, 0.0f, 1e-5f);
  EXPECT_EQ(ship->GetMeshFrames().size(), meshFrames);
  // Fitting a centred model keeps it centred.
  ship->FitToSize(100.0f, false);
  ship->GetBounds(&box);
  EXPECT_NEAR(box.Mid().y, 0.0f, 1e-4f);
  ship->Release();
}

TEST_F(ShipGraphicTest, AnimationsPlayByNameOnceOrLoopingAndKeepScaleAndCentring) {
  ShipProbe* ship = Ship<ShipProbe>();
  ASSERT_NE(ship->GetAnimationController(), nullptr);
  EXPECT_FALSE(ship->PlayAnimation("NoSuchSet", false, 0.0f, 1.0f));
  EXPECT_TRUE(ship->PlayAnimation("Spin", true, 0.0f, 1.0f));
  EXPECT_NEAR(ship->GetAnimationPeriod(), 1.0, 1e-6);
  // An unknown name leaves the one playing.
  EXPECT_FALSE(ship->PlayAnimation(std::string("Other").c_str(), true, 0.0f, 1.0f));
  // The name is passed from a temporary string, so its address differs from any earlier one. The
  // set must be found by comparing characters, and the node must not rely on the pointer once the
  // call has returned.
  EXPECT_TRUE(ship->PlayAnimation(std::string("Spin").c_str(), true, 0.0f, 1.0f));
  ship->SetCentered(true);
  ship->FitToSize(100.0f, false);
  const float scale = ship->GetModelScale();
  // Five steps of 0.4 add up to 2.0 against a period of 1.0. Played once, the animation has to
  // stop at its end, so the time is checked against the period after each step. Drawing in every
  // round lets animated matrices replace the scaled and centred ones if the node fails to reapply
  // them.
  for (int i = 0; i < 5; ++i) {
    ship->Update(0.4f);
    graphics_test::DrawNode(s_, ship);
    EXPECT_LE(ship->GetAnimationTime(), ship->GetAnimationPeriod());
  }
  EXPECT_TRUE(ship->IsAnimationDone());
  // The hull kept the remeasure's scale: the body's combined matrix is
  // scaled, and its animated y stays below the period's end of 1 × scale.
  D3DXFRAME_EX* body = ship->GetModelFrame();
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(body->CombinedMatrix._11, scale, 1e-4f);
  EXPECT_LT(body->TransformationMatrix._42, 1.0f);
  EXPECT_GT(body->TransformationMatrix._42, 0.9f);
  ship->Release();
}

TEST_F(ShipGraphicTest, LevelOfDetailCutsProgressiveMeshesOnly) {
  ShipFakePMesh pmesh;
  auto* root = new D3DXFRAME_EX;
  auto* container = new D3DXMESHCONTAINER_EX;
  // MeshData keeps its mesh pointers in a union, and Type says which one is meant. Setting it to
  // PMESH before the node sees the tree is what makes the node treat this mesh as progressive.
  container->MeshData.Type = D3DXMESHTYPE_PMESH;
  container->MeshData.pPMesh = &pmesh;
  root->pMeshContainer = container;
  CShipGraphic ship;
  // A shared frame stays the caller's property, so this test destroys the tree itself at the end
  // and the node merely lists and draws its meshes.
  ship.SetSharedHullFrame(root);
  ASSERT_EQ(ship.GetMeshFrames().size(), 1u);
  EXPECT_EQ(pmesh.faces, 1001u);  // the remeasure applies the level 1.0
  ship.SetLevelOfDetail(0.5f);
  // 1001 × 0.5 = 500.5 is cut down to 500. The factor applies to the maximum face count, which the
  // fake reports as 1001.
  EXPECT_EQ(pmesh.faces, 500u);
  EXPECT_FLOAT_EQ(ship.GetLevelOfDetail(), 0.5f);
  // The order matters: the node lets go of the tree first, then the stack mesh is taken out of the
  // container, and the tree is destroyed last. Destroying the tree earlier would leave the node
  // with dangling frames or have the container release an object it does not own.
  ship.SetSharedHullFrame(nullptr);
  container->MeshData.pPMesh = nullptr;
  container->MeshData.Type = D3DXMESHTYPE_MESH;
  root->Destroy();
}

TEST_F(ShipGraphicTest, KeepFrameDropsAnOwnedHullAndLoadsNone) {
  CShipGraphic* ship = Ship();
  ASSERT_NE(ship->GetHullFrame(), nullptr);
  // With the last argument true the call succeeds although the node ends up without a hull. S_OK
  // therefore does not promise a frame, and a caller has to look at GetHullFrame. ReloadHull
  // brings the hull back.
  EXPECT_EQ(ship->LoadHull("TestShip_Medium.x", nullptr, true), S_OK);
  EXPECT_EQ(ship->GetHullFrame(), nullptr);
  EXPECT_EQ(ship->ReloadHull("TestShip_Medium.x"), S_OK);
  EXPECT_NE(ship->GetHullFrame(), nullptr);
  ship->Release();
}

TEST_F(ShipGraphicTest, TheCivLogoIsBuiltOnceAndFoundByTheNextShip) {
  SetShipForceTnL(true);
  const std::string folder = root_ + "/logos";
  // The recorded calls are cleared here so that the count at the end covers the work of these two
  // ships and nothing from SetUp, which created a texture of its own for the pictures.
  s_.device->ClearCalls();
  CShipGraphic* first = Ship();
  first->SetCivLogo(folder.c_str(), "Logo01", ".png");
  ASSERT_NE(first->GetCivLogoTexture(), nullptr);
  D3DSURFACE_DESC desc{};
  first->GetCivLogoTexture()->GetLevelDesc(0, &desc);
  // The picture on disk is 4 × 4, so a 256 × 256 texture shows that the logo is composed into a
  // new texture and that the loaded picture is not used directly.
  EXPECT_EQ(desc.Width, 256u);
  EXPECT_EQ(desc.Height, 256u);
  CShipGraphic* second = Ship();
  second->SetCivLogo(folder.c_str(), "Logo01", ".png");
  EXPECT_EQ(second->GetCivLogoTexture(), first->GetCivLogoTexture());
  size_t built = 0;
  for (const std::string& line : s_.device->Calls()) {
    if (line.rfind("CreateTexture(256, 256", 0) == 0) ++built;
  }
  EXPECT_EQ(built, 1u);
  first->Release();
  second->Release();
}

TEST_F(ShipGraphicTest, SharedTreesLiveWithTheirLastHolder) {
  CShipGraphic* owner = Ship();
  D3DXFRAME_EX* tree = owner->GetHullFrame();
  ASSERT_NE(tree, nullptr);
  // The owner hands its tree to a holder and shares it like the others;
  // its placements stay mounted.
  Def("Laser", 1, "Gun", 1);
  ASSERT_EQ(owner->AttachComponent("W01", "S0_Gun.x", 1.0f, 0, 0, 0, "Laser"), S_OK);
  // From here on the holder decides how long the tree lives. The owner must take its share through
  // SetSharedHullTree, which turns off its own ownership; otherwise the tree would have two owners
  // and be freed twice.
  ShipHullTreeHolder holder = MakeShipHullTreeHolder(tree);
  owner->SetSharedHullTree(holder);
  EXPECT_FALSE(owner->OwnsHullFrame());
  EXPECT_EQ(owner->GetHullFrame(), tree);
  EXPECT_EQ(owner->Placements().at("W01").mountedFrame, tree->Find("W01")->pFrameFirstChild);
  // This ship first loads a hull of its own, which the shared tree then replaces, so switching
  // from an owned to a shared hull is covered too.
  CShipGraphic* other = Ship();
  other->SetSharedHullTree(holder);
  EXPECT_FALSE(other->OwnsHullFrame());
  EXPECT_EQ(other->GetHullFrame(), tree);
  // Once the local holder and the owner are gone, the second ship has the last share. The raw tree
  // pointer remains valid until that ship is released, so it must not be used after that point.
  holder.reset();
  owner->Release();
  EXPECT_EQ(other->GetHullFrame()->Find("W01"), tree->Find("W01"));  // still alive
  other->Release();
}

TEST_F(ShipGraphicTest, TheBeamShowsFarOutAndShipsBobOnlyNearTheCamera) {
  // The bucket is filled by hand because Def has no parameter for the Ability property, which is
  // what marks this part as a space truck.
  CPropertyBucket truck;
  truck.AddValue("Name", "Truck");
  truck.AddValue("ComponentClass", "0");
  truck.AddValue("Model", "Pod");
  truck.AddValue("Ability", "SpaceTruck");
  RegisterComponentDef(truck);
  CShipGraphic* ship = Ship();
  // The part is attached as "truck" while its definition is registered as "Truck", so finding the
  // definition must not depend on upper or lower case.
  ASSERT_EQ(ship->AttachComponent("W01", "S0_Pod.x", 1.0f, 0, 0, 0, "truck"), S_OK);
  // The target shares x -1 and y 2 with hard point W01, so the beam runs straight along z and its
  // start can be checked from two matrix entries.
  ASSERT_EQ(ship->CreateConstructionBeam(D3DXVECTOR3(-1.0f, 2.0f, 99.0f)), S_OK);
  ISceneNode* beam = ship->GetConstructionBeam();
  ASSERT_NE(beam, nullptr);
  EXPECT_EQ(ship->GetChildCount(), 1);
  D3DXMATRIX m;
  beam->GetLocalMatrix(&m);
  EXPECT_FLOAT_EQ(m._41, -1.0f);  // from the truck's hard point
  EXPECT_FLOAT_EQ(m._42, 2.0f);
  ICamera* camera = s_.scene->GetCamera();
  ASSERT_NE(camera, nullptr);
  // The range is opened to 1 to 10000 so that both distances used below, 5000 for far and 100 for
  // near, lie inside it.
  camera->SetDistanceRange(1.0f, 10000.0f);
  ship->SetBobbing(true);
  camera->SetDistance(5000.0f, true);
  ship->Update(0.1f);
  EXPECT_FALSE(beam->IsHidden());
  ship->GetLocalMatrix(&m);
  EXPECT_FLOAT_EQ(m._42, 0.0f);  // too far out to bob
  camera->SetDistance(100.0f, true);
  ship->Update(0.1f);
  EXPECT_TRUE(beam->IsHidden());
  ship->GetLocalMatrix(&m);
  // The height is 0.5 × sin(0.8 × clock), so the ship moves at most half a unit up or down. The
  // clock is read from the node because the test makes no assumption about its starting value.
  EXPECT_FLOAT_EQ(m._42, std::sin(ship->GetClock() * 0.8f) * 0.5f);
  // A paused node keeps its clock.
  const float clock = ship->GetClock();
  ship->SetPaused(true);
  ship->Update(0.5f);
  EXPECT_FLOAT_EQ(ship->GetClock(), clock);
  ship->Release();
}

// The base game's ship: its own size scales, fitting by the class alone,
// bobbing at any distance while frozen,
// and no fade, beam, logo or merged buffers (it draws frame by frame with
// enhanced rendering on).
TEST_F(ShipGraphicTest, TheBaseGamesShipSizesFittingBobbingAndFrameByFrameLook) {
  // The edition is switched before the first ship is made and stays in force to the end of the
  // test, so all the ships below follow the base rules.
  ScopedEdition base(Edition::Base);
  // Names and classes are sorted as in the other edition, but the scales differ: Huge is 1.5 here
  // and 2.5 there, Cargo 1.0 and 2.0, Gigantic 1.5 and 3.0.
  struct Case {
    const char* name;
    DWORD sizeClass;
    float scale;
  } cases[] = {
      {"S_Tiny.x", 0, 0.3f},  {"S_Small_Cargo.x", 1, 0.35f}, {"S_Medium.x", 2, 0.6f}, {"S_Large.x", 3, 1.0f},
      {"S_Huge.x", 4, 1.5f},  {"S_Cargo.x", 6, 1.0f},        {"S_Gigantic.x", 5, 1.5f}, {"S_Other.x", 7, 1.0f},
  };
  for (const Case& c : cases) {
    CShipGraphic ship;
    ship.SetConfiguration("", c.name);
    EXPECT_EQ(ship.GetSizeClass(), c.sizeClass) << c.name;
    EXPECT_FLOAT_EQ(ship.GetSizeScale(), c.scale) << c.name;
  }

  Def("Laser", 1, "Gun", 1);
  CShipGraphic* ship = Ship();
  ASSERT_NE(ship->GetHullFrame(), nullptr);
  // Class size ("Medium" 0.6) × size × 0.015, enlarging too.
  ship->FitToClassSize(100.0f);
  // 0.6 × 100 × 0.015 = 0.9, and size 300 gives 2.7 below. The hull's own extent plays no part:
  // this one is 8 long and would get the same scale at any other length.
  EXPECT_FLOAT_EQ(ship->GetModelScale(), 0.9f);
  ship->FitToClassSize(300.0f);
  EXPECT_FLOAT_EQ(ship->GetModelScale(), 2.7f);

  // Bobbing far out, and time runs while frozen.
  ICamera* camera = s_.scene->GetCamera();
  ASSERT_NE(camera, nullptr);
  camera->SetDistanceRange(1.0f, 10000.0f);
  camera->SetDistance(5000.0f, true);
  ship->SetBobbing(true);
  ship->SetPaused(true);
  const float clock = ship->GetClock();
  ship->Update(0.5f);
  EXPECT_FLOAT_EQ(ship->GetClock(), clock + 0.5f);
  D3DXMATRIX m;
  ship->GetLocalMatrix(&m);
  EXPECT_FLOAT_EQ(m._42, std::sin(ship->GetClock() * 0.8f) * 0.5f);
  ship->SetPaused(false);

  // No fade, no beam, no merged buffers.
  ship->SetFade(0.5f);
  // The base edition ignores the call and leaves the fade at 0, so the node also stays opaque in
  // IsTransparent and is sorted with the solid ones.
  EXPECT_FLOAT_EQ(ship->GetFade(), 0.0f);
  EXPECT_FALSE(ship->IsTransparent());
  ASSERT_EQ(ship->AttachComponent("W01", "S0_Gun.x", 1.0f, 0, 0, 0, "Laser"), S_OK);
  // The call returns S_OK although no beam is made. Callers have to check the beam pointer and
  // cannot tell from the result.
  EXPECT_EQ(ship->CreateConstructionBeam(D3DXVECTOR3(0.0f, 0.0f, 99.0f)), S_OK);
  EXPECT_EQ(ship->GetConstructionBeam(), nullptr);
  ship->RefreshMergedMesh();
  EXPECT_EQ(ship->GetMergedGroupCount(), 0u);
  // Two mesh frames, the hull and one gun, draw three subsets each: two in the hull pass and one
  // in the engine pass, giving "hhe" twice.
  EXPECT_EQ(ShipDrawPasses(graphics_test::DrawNode(s_, ship)), "hhehhe");
  ship->Release();
}

// ---- 9.204 ------------------------------------------------------------------

TEST_F(ShipGraphicTest, DesignComponentsTakeTheLowestWeaponMountsAndTheEngineMount) {
  CComponentDef* laser = Def("Laser", 1, "Pod", 1);
  CComponentDef* missile = Def("Missile", 1, "Pod", 2);
  CComponentDef* module = Def("Scanner", 0, "Pod");
  CComponentDef* engine = Def("Drive", 3, "Engine");
  classShipTypes design;
  for (CComponentDef* d : {laser, missile, module, engine}) design.AddComponent(d);
  CShipGraphic* ship = Ship();
  // The last argument true keeps the hull that is already loaded and places just the parts. No
  // models exist for "Style", and the summary accordingly names the style 0 file, S0_Pod.x.
  ASSERT_EQ(ship->ApplyDesignComponents(&design, "Style", 0, true), S_OK);
  std::map<std::string, std::pair<std::string, std::string>> summary;
  ship->GetPlacementSummary(summary);
  ASSERT_EQ(summary.size(), 4u);
  // Weapons fill the W mounts from the lowest number up, in the order of the design. The module
  // goes to W04 instead, which leaves W03 open between them, and the engine goes to its own mount
  // P01.
  EXPECT_EQ(summary["W01"].second, "Laser");
  EXPECT_EQ(summary["W02"].second, "Missile");
  EXPECT_EQ(summary["W04"].second, "Scanner");
  EXPECT_EQ(summary["P01"].second, "Drive");
  EXPECT_EQ(summary["W01"].first, "S0_Pod.x");
  // Queries over the layout.
  ShipFrameList frames;
  ship->GetWeaponFrames(frames, 0);
  EXPECT_EQ(frames.size(), 2u);
  frames.clear();
  ship->GetWeaponFramesOfClass(frames, 0, 2);
  // The missile is the one weapon of class 2, so the laser's frame must not appear here, although
  // both weapons use the same model.
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(ship->GetWeaponAtFrame(frames[0], 0), missile);
  EXPECT_EQ(ship->GetComponentAtFrame(frames[0], 0), missile);
  EXPECT_EQ(ship->GetMountFrame(missile), ship->FindFrameByPath("W02"));
  std::vector<CComponentDef*> weapons;
  // The question is which weapons could stand at this frame by its model, not which one is
  // mounted. The last argument combines weapon classes as bits: 3 takes classes 1 and 2, and 1
  // takes the laser's class alone. The result list is replaced, since it shrinks from two entries
  // to one without being cleared in between.
  ship->GetWeaponsAtFrame(weapons, frames[0], "S0", 3);
  EXPECT_EQ(weapons.size(), 2u);  // both weapons use the pod model
  ship->GetWeaponsAtFrame(weapons, frames[0], "S0", 1);
  ASSERT_EQ(weapons.size(), 1u);
  EXPECT_EQ(weapons[0], laser);
  ShipFrameList open;
  ship->GetOpenHardpoints(open);
  // Only W03 is free; the E01 and L0 markers are never offered.
  ASSERT_EQ(open.size(), 1u);
  EXPECT_STREQ(open[0]->Name, "W03");
  frames.clear();
  ship->GetEngineFrames(frames, ship->GetHullFrame(), 0);
  EXPECT_EQ(frames.size(), 1u);  // E01
  frames.clear();
  ship->GetWeaponMountFrames(frames);
  // W01..W04 and the three parts mounted on W mounts ("W01|Pod", ...).
  EXPECT_EQ(frames.size(), 7u);
  ship->Release();
}

TEST_F(ShipGraphicTest, AHullWithoutWeaponMountsTakesWeaponsOnItsFirstHardpoint) {
  CComponentDef* laser = Def("Laser", 1, "Gun", 1);
  classShipTypes design;
  design.AddComponent(laser);
  // This hull has no W mounts, so the usual search finds nothing for the laser and the first hard
  // point, H1, has to take it.
  CShipGraphic* ship = Ship("Plain_Medium.x");
  ship->ApplyDesignComponents(&design, "Style", 0, true);
  std::map<std::string, std::pair<std::string, std::string>> summary;
  ship->GetPlacementSummary(summary);
  ASSERT_EQ(summary.size(), 1u);
  EXPECT_EQ(summary.begin()->first, "H1");
  ship->Release();
}

TEST_F(ShipGraphicTest, ADesignKeepsItsWeaponsReusesFreePlacesAndDropsLeftovers) {
  CComponentDef* laser = Def("Laser", 1, "Pod", 1);
  CComponentDef* beam = Def("Beam", 1, "Pod", 1);
  Def("Cannon", 1, "Pod", 1);
  Def("Scanner", 0, "Pod");
  CShipGraphic* ship = Ship();
  // The configuration's layout.
  ASSERT_EQ(ship->AttachComponent("W01", "S0_Pod.x", 1.0f, 0.0f, 0.0f, 0.0f, "Scanner"), S_OK);
  ASSERT_EQ(ship->AttachComponent("W02", "S0_Pod.x", 1.5f, 0.5f, 0.0f, 0.0f, "Laser"), S_OK);
  ASSERT_EQ(ship->AttachComponent("W04", "S0_Pod.x", 2.0f, 0.25f, 0.0f, 0.0f, "Cannon"), S_OK);
  // The frame pointer is remembered to show later that the laser was left in place. Removing it
  // and mounting the same model again would give the same name and scale but another frame.
  D3DXFRAME_EX* kept = ship->Placements().at("W02").mountedFrame;
  // The design: the laser stays where it is; the beam takes the cannon's
  // place (the only free weapon place) with its scale and rotation; the
  // scanner is left over and removed.
  classShipTypes design;
  design.AddComponent(laser);
  design.AddComponent(beam);
  ship->ApplyDesignComponents(&design, "Style", 0, true);
  const ShipPlacementMap& p = ship->Placements();
  ASSERT_EQ(p.size(), 2u);
  ASSERT_EQ(p.count("W02"), 1u);
  EXPECT_EQ(p.at("W02").componentName, "Laser");
  EXPECT_EQ(p.at("W02").mountedFrame, kept);
  ASSERT_EQ(p.count("W04"), 1u);
  EXPECT_EQ(p.at("W04").componentName, "Beam");
  // The design gives no scale or rotation for the beam. The 2.0 and 0.25 were set for the cannon
  // and pass on to the part that takes over its place.
  EXPECT_FLOAT_EQ(p.at("W04").scale, 2.0f);
  EXPECT_FLOAT_EQ(p.at("W04").yaw, 0.25f);
  // The hard point itself belongs to the hull and remains. Just the scanner mounted under it is
  // gone, which leaves the point without a child.
  EXPECT_EQ(ship->FindFrameByPath("W01")->pFrameFirstChild, nullptr);
  ship->Release();
}

// The base game keeps no free list: what is mounted stays, new parts take
// free mounts. Its hull comes from the style number's models ("S5_") until
// the first part that is neither a hull nor a template; from there on every
// model is style 0's.
TEST_F(ShipGraphicTest, TheBaseGameLaysADesignOutWithoutAFreeListOnItsStyleNumbersHull) {
  ScopedEdition base(Edition::Base);
  folders_.WriteFile("gfx/models/S5_Hull.x", XHullText(true));
  ASSERT_EQ(ResourceManagerRegisterFiles(root_.c_str(), "*.x"), S_OK);
  CComponentDef* hull = Def("Frame", 6, "Hull");
  CComponentDef* laser = Def("Laser", 1, "Pod", 1);
  CComponentDef* drive = Def("Drive", 3, "Engine");
  CComponentDef* scanner = Def("Scanner", 0, "Pod");
  struct Case {
    const char* label;
    std::vector<CComponentDef*> parts;
    const char* hullName;  // the hull loaded, "" for none
    const char* layout;    // hard point=component, in key order
  };
  const Case cases[] = {
      {"hull first", {hull, laser, drive, scanner}, "S5_Hull.x", "P01=Drive W01=Laser W04=Scanner "},
      // The laser turns the style to 0 before the hull is looked up, and
      // finds no hull to go on.
      {"hull last", {laser, hull}, "S0_Hull.x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    classShipTypes design;
    for (CComponentDef* d : c.parts) design.AddComponent(d);
    // Unlike Ship(), this node gets no configuration and so starts without a hull. Together with
    // the false in the call below, that leaves loading the hull to the design's own hull part.
    auto* ship = new CShipGraphic;
    ship->AddRef();
    ship->Init(s_.scene);
    ASSERT_EQ(ship->ApplyDesignComponents(&design, "S5", 0, false), S_OK);
    EXPECT_EQ(ship->GetHullName(), c.hullName);
    // The placements are kept in a map sorted by hard-point path, so the joined text does not
    // depend on the order in which parts were mounted and can be compared as a whole.
    std::string layout;
    for (const auto& [path, placement] : ship->Placements())
      layout += path + "=" + placement.componentName + " ";
    EXPECT_EQ(layout, c.layout);
    ship->Release();
  }
  // A configuration's scanner at W01 stays; the design's laser takes the
  // next free weapon mount instead of an old place.
  CShipGraphic* ship = Ship();
  ASSERT_EQ(ship->AttachComponent("W01", "S0_Pod.x", 1.0f, 0.0f, 0.0f, 0.0f, "Scanner"), S_OK);
  classShipTypes design;
  design.AddComponent(laser);
  // The same start in the other edition would drop the scanner as a leftover. Here it keeps W01,
  // so the laser has to move on to W02, and the true at the end keeps the configured hull in spite
  // of the style S5.
  ASSERT_EQ(ship->ApplyDesignComponents(&design, "S5", 0, true), S_OK);
  EXPECT_EQ(ship->GetHullName(), "TestShip_Medium.x");
  const ShipPlacementMap& p = ship->Placements();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p.at("W01").componentName, "Scanner");
  EXPECT_EQ(p.at("W02").componentName, "Laser");
  ship->Release();
}

TEST_F(ShipGraphicTest, ANestedComponentKeepsItsPlaceWhenTheOuterOneIsRescaled) {
  Def("Laser", 1, "Gun", 1);
  CShipGraphic* ship = Ship();
  ASSERT_EQ(ship->AttachComponent("W01", "S0_Gun.x", 1.0f, 0.0f, 0.0f, 0.0f, "Laser"), S_OK);
  // A path names hard points from the outside in, divided by '|'. This W03 is the one on the gun
  // mounted at W01 and is distinct from the hull's own W03.
  ASSERT_EQ(ship->AttachComponent("W01|W03", "S0_Pod.x", 1.0f, 0.0f, 0.0f, 0.0f, ""), S_OK);
  ASSERT_EQ(ship->AttachComponent("W02", "S0_Pod.x", 1.0f, 0.0f, 0.0f, 0.0f, ""), S_OK);
  EXPECT_TRUE(ship->HasMountedChildren("W01"));
  EXPECT_FALSE(ship->HasMountedChildren("W02"));
  EXPECT_FALSE(ship->HasMountedChildren("W01|W03"));
  // Changing the gun's scale or rotation may rework its mount, so the pod's frame is remembered.
  // It must be the same object afterwards, still hanging under the gun's hard point.
  D3DXFRAME_EX* pod = ship->Placements().at("W01|W03").mountedFrame;
  ship->SetComponentScale("W01", 3.0f);
  EXPECT_FLOAT_EQ(ship->GetComponentScale("W01"), 3.0f);
  D3DXFRAME_EX* point = ship->FindFrameByPath("W01|W03");
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->pFrameFirstChild, pod);
  // The pod is not scaled with the gun: its own axis stays of length 1.
  EXPECT_NEAR(pod->CombinedMatrix._11, 1.0f, 1e-4f);
  // Gun top at 0.5 × 3 above W01 (y 2).
  EXPECT_NEAR(point->CombinedMatrix._42, 3.5f, 1e-4f);
  ship->SetComponentRotation("W01", 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(ship->FindFrameByPath("W01|W03")->pFrameFirstChild, pod);
  float ypr[3];
  ship->GetComponentRotation("W01", ypr);
  EXPECT_FLOAT_EQ(ypr[0], 0.0f);
  EXPECT_STREQ(ship->GetHardpointPathOfFrame(pod), "W01|W03");
  D3DXFRAME_EX* gun = ship->Placements().at("W01").mountedFrame;
  // The mounted frame is the root of the gun's model and the barrel is a frame inside it. This
  // makes the barrel the right probe for lookups that have to climb to the part's root.
  auto* barrel = static_cast<D3DXFRAME_EX*>(gun->pFrameFirstChild);
  // With false, the search climbs from any inner frame to the part that holds it, so the barrel
  // answers with the gun's model. With true, the frame itself must be the mounted root: the barrel
  // gives null, and the pod's root gives its model.
  EXPECT_STREQ(ship->GetComponentModelAtFrame(barrel, false), "S0_Gun.x");
  EXPECT_EQ(ship->GetComponentModelAtFrame(barrel, true), nullptr);
  EXPECT_STREQ(ship->GetComponentModelAtFrame(pod, true), "S0_Pod.x");
  // A design without the laser: the gun carries the pod, so it is not on
  // the free list and stays; the pod (no definition) stays too.
  classShipTypes design;
  ship->ApplyDesignComponents(&design, "Style", 0, true);
  EXPECT_EQ(ship->Placements().count("W01"), 1u);
  // Removing reports whether something was there, so the second call on the same path returns
  // false and changes nothing.
  EXPECT_TRUE(ship->RemoveComponent("W01|W03"));
  EXPECT_FALSE(ship->RemoveComponent("W01|W03"));
  // Removing the gun takes what is mounted on it along.
  ship->AttachComponent("W01|W03", "S0_Pod.x", 1.0f, 0.0f, 0.0f, 0.0f, "");
  // Three placements shrink to one. The entry for W01|W03 has to go together with W01, or it would
  // point to a frame that was destroyed along with the gun.
  EXPECT_TRUE(ship->RemoveComponent("W01"));
  EXPECT_EQ(ship->Placements().size(), 1u);  // W02
  ship->Release();
}

TEST_F(ShipGraphicTest, MountingRefusesMissingPartsAndRaisesATinyScale) {
  qvtest::LogCapture log;
  CShipGraphic empty;
  // A node without a hull has nowhere to mount and answers E_POINTER. A hull without the named
  // hard point and a missing model file both give E_INVALIDARG, and neither attempt may leave a
  // placement behind.
  EXPECT_EQ(empty.AttachComponent("W01", "S0_Gun.x", 1, 0, 0, 0, ""), E_POINTER);
  CShipGraphic* ship = Ship();
  EXPECT_EQ(ship->AttachComponent("W09", "S0_Gun.x", 1, 0, 0, 0, ""), E_INVALIDARG);
  EXPECT_EQ(ship->AttachComponent("W01", "S0_Missing.x", 1, 0, 0, 0, ""), E_INVALIDARG);
  EXPECT_TRUE(ship->Placements().empty());
  ASSERT_EQ(ship->AttachComponent("W01", "S0_Gun.x", 0.0f, 0, 0, 0, ""), S_OK);
  // A scale of 0 would give the mount a matrix that cannot be inverted. Raised to 0.001 it still
  // has an inverse, a factor of 1000, so hard points on the part keep finite positions.
  EXPECT_FLOAT_EQ(ship->GetComponentScale("W01"), 0.001f);
  EXPECT_TRUE(log.Contains("raised to 0.001"));
  // The gun's hard point has a finite matrix.
  EXPECT_TRUE(std::isfinite(ship->FindFrameByPath("W01|W03")->CombinedMatrix._42));
  ship->Release();
}

TEST_F(ShipGraphicTest, CloningGivesAPrivateTreeWithEveryComponentAgain) {
  Def("Laser", 1, "Gun", 1, 1);
  CShipGraphic* ship = Ship();
  ship->AttachComponent("W01", "S0_Gun.x", 1.0f, 0, 0, 0, "Laser");
  EXPECT_FALSE(ship->LogoFrames().empty());  // the laser carries the logo
  D3DXFRAME_EX* before = ship->GetHullFrame();
  // The tree is shared first so that cloning has something to part from. Without that the node
  // would own its hull already, and the ownership check below would prove nothing.
  ShipHullTreeHolder shared = MakeShipHullTreeHolder(before);
  ship->SetSharedHullTree(shared);
  ASSERT_EQ(ship->CloneFrames(), S_OK);
  EXPECT_TRUE(ship->OwnsHullFrame());
  EXPECT_NE(ship->GetHullFrame(), before);
  EXPECT_NE(ship->FindFrameByPath("W01|W03"), nullptr);
  // The placements have to point into the copy. Old pointers would still look valid here, because
  // the local holder keeps the first tree alive, so the test compares frames instead of checking
  // for null.
  EXPECT_EQ(ship->Placements().at("W01").mountedFrame, ship->FindFrameByPath("W01")->pFrameFirstChild);
  EXPECT_FALSE(ship->LogoFrames().empty());
  // The logo list is rebuilt along with the tree. Any frame left over from the shared tree would
  // make this ship draw parts of another one.
  for (D3DXFRAME_EX* f : ship->LogoFrames()) EXPECT_TRUE(ship->GetHullFrame()->ContainsFrame(f));
  ship->Release();
}

// ---- 9.205 ------------------------------------------------------------------

TEST_F(ShipGraphicTest, MergedAndFrameByFrameDrawsOfAHullWithFourComponents) {
  Def("Laser", 1, "Gun", 1);
  // A null passes entry marks the merged cases. How many groups merging yields is not fixed in the
  // table, so those cases compare the draws with the node's own group count and check the order of
  // passes.
  struct Case {
    bool enhanced, fixedFunction;
    const char* passes;
  } cases[] = {
      // Frame by frame: per mesh frame, subsets 0 and 1 in pass 0, subset 2
      // in the last; five mesh frames (hull, four guns).
      {false, false, "hhehhehhehhehhe"},
      {false, true, "hhehhehhehhehhe"},
      // Merged: one draw per group, engine groups in the last pass.
      {true, false, nullptr},
      {true, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.enhanced ? "merged" : "frames") + (c.fixedFunction ? " fixed" : " shader"));
    // Both switches are global and are set before the ship is built, so that loading, merging and
    // drawing see the same values. They are put back at the end of the loop body, so that no case
    // inherits the settings of the one before.
    SetShipEnhancedRendering(c.enhanced);
    SetShipForceTnL(c.fixedFunction);
    CShipGraphic* ship = Ship();
    for (const char* point : {"W01", "W02", "W03", "W04"}) {
      ASSERT_EQ(ship->AttachComponent(point, "S0_Gun.x", 1.0f, 0, 0, 0, "Laser"), S_OK);
    }
    ship->RefreshMergedMesh();
    EXPECT_EQ(ship->GetMeshFrames().size(), 5u);
    // Direct3D takes draw calls between BeginScene and EndScene. The statistics are read before
    // the scene ends, while they still describe this one node.
    s_.device->BeginScene();
    const std::string passes = ShipDrawPasses(graphics_test::DrawNode(s_, ship));
    // The device took every draw (a layout it refuses draws nothing).
    r9::test::FrameStats stats;
    r9::test::GetFrameStats(s_.device, &stats);
    s_.device->EndScene();
    // The call log holds the draws that were asked for and the statistics the draws that were
    // carried out. Equal numbers mean that no draw was turned away.
    EXPECT_EQ(stats.draws, passes.size());
    if (c.passes != nullptr) {
      EXPECT_EQ(passes, c.passes);
    } else {
      ASSERT_NE(ship->GetMergedGroupCount(), 0u);
      EXPECT_EQ(passes.size(), ship->GetMergedGroupCount());
      // Every hull and trim group before the engine groups.
      EXPECT_EQ(passes.find('h', passes.find('e')), std::string::npos) << passes;
      // Needed beside the order check above: if no 'e' existed, that search would start past the
      // end of the text, find nothing and pass. This line rules that case out.
      EXPECT_NE(passes.find('e'), std::string::npos);
    }
    ship->Release();
    GetShipGraphicSwitches() = ShipGraphicSwitches{};
  }
}

TEST_F(ShipGraphicTest, FadeReachesBothLooks) {
  SetShipEnhancedRendering(false);
  CShipGraphic* ship = Ship();
  ship->SetFade(0.25f);
  graphics_test::DrawNode(s_, ship);
  float transparency = 0.0f;
  ID3DXEffect* shader = ship->GetShaderEffect();
  ASSERT_NE(shader, nullptr);
  shader->GetFloat(shader->GetParameterByName(nullptr, "fTransparency"), &transparency);
  EXPECT_FLOAT_EQ(transparency, 0.25f);
  // The switch is changed between two draws of the same node, so the look is chosen at drawing
  // time and needs no reloading of the ship.
  SetShipForceTnL(true);
  graphics_test::DrawNode(s_, ship);
  ID3DXEffect* fixed = ship->GetFixedFunctionEffect();
  ASSERT_NE(fixed, nullptr);
  D3DXVECTOR4 colour, ambient;
  fixed->GetVector(fixed->GetParameterByName(nullptr, "colMat"), &colour);
  fixed->GetVector(fixed->GetParameterByName(nullptr, "colAmbient"), &ambient);
  // The two looks take the fade in opposite senses. The shader gets the transparency itself, 0.25,
  // while the fixed-function effect gets alpha, 1 - 0.25 = 0.75, in the material colour as well as
  // the ambient one.
  EXPECT_FLOAT_EQ(colour.w, 0.75f);
  EXPECT_FLOAT_EQ(ambient.w, 0.75f);
  // Fade 0 leaves alpha as stored.
  ship->SetFade(0.0f);
  const D3DXCOLOR engine(0.2f, 0.4f, 0.6f, 0.5f);
  // Colour 2 is the engine's. The engine subset is drawn last, so its colour is the value still
  // held by colMat after the draw, and its alpha must come out as 0.5 × (1 - 0).
  ship->SetColor(2, &engine);
  graphics_test::DrawNode(s_, ship);
  fixed->GetVector(fixed->GetParameterByName(nullptr, "colMat"), &colour);
  EXPECT_FLOAT_EQ(colour.w, 0.5f);
  ship->Release();
}

TEST_F(ShipGraphicTest, AHighlightedComponentKeepsItsColoursAndDimsTheRest) {
  Def("Laser", 1, "Gun", 1);
  ShipProbe* ship = Ship<ShipProbe>();
  ship->AttachComponent("W01", "S0_Gun.x", 1.0f, 0, 0, 0, "Laser");
  ship->AttachComponent("W02", "S0_Gun.x", 1.0f, 0, 0, 0, "Laser");
  D3DXFRAME_EX* gun = ship->Placements().at("W01").mountedFrame;
  auto* barrel = static_cast<D3DXFRAME_EX*>(gun->pFrameFirstChild);
  for (D3DXFRAME_EX* f : ship->GetMeshFrames()) EXPECT_FALSE(ship->IsDimmed(f));
  // The caller may pass any frame inside a part, here the barrel. The node climbs to the hard
  // point that holds the part and highlights everything below that point.
  ship->SetHighlightedComponent(barrel);
  EXPECT_EQ(ship->GetHighlightFrame(), ship->FindFrameByPath("W01"));
  int dimmed = 0;
  for (D3DXFRAME_EX* f : ship->GetMeshFrames()) dimmed += ship->IsDimmed(f) ? 1 : 0;
  EXPECT_EQ(dimmed, 2);  // the hull and the other gun
  EXPECT_FALSE(ship->IsDimmed(barrel));
  // The merged groups say the same.
  ship->RefreshMergedMesh();
  int dimmedGroups = 0, litGroups = 0;
  // A group's separate field is nonzero for dimmed frames. Merging must not put dimmed and
  // highlighted frames into one group, because a group is drawn with a single set of colours; both
  // kinds must therefore turn up.
  for (DWORD i = 0; i < ship->GetMergedGroupCount(); ++i) {
    (ship->GetMergedDrawGroups()[i].separate != 0 ? dimmedGroups : litGroups) += 1;
  }
  EXPECT_GT(dimmedGroups, 0);
  EXPECT_GT(litGroups, 0);
  ship->SetHighlightedComponent(nullptr);
  for (D3DXFRAME_EX* f : ship->GetMeshFrames()) EXPECT_FALSE(ship->IsDimmed(f));
  ship->Release();
}

TEST_F(ShipGraphicTest, HullOnlyDrawsTheFirstMeshFrameButTheLogoPassDrawsEveryLogoFrame) {
  Def("Laser", 1, "Gun", 1, 1);
  SetShipEnhancedRendering(false);
  SetShipForceTnL(true);
  CShipGraphic* ship = Ship();
  ship->SetCivLogo((root_ + "/logos").c_str(), "Logo01", ".png");
  ship->AttachComponent("W01", "S0_Gun.x", 1.0f, 0, 0, 0, "Laser");
  ship->AttachComponent("W02", "S0_Gun.x", 1.0f, 0, 0, 0, "Laser");
  ship->SetHullOnly(true);
  // The hull's three subsets, then each logo gun's three in the logo pass.
  EXPECT_EQ(ShipDrawPasses(graphics_test::DrawNode(s_, ship)), "hhehhehhe");
  // Without the hull-only limit the result is the same nine draws. The two guns carry the logo and
  // are left to the logo pass; drawing them in the normal pass too would give fifteen.
  ship->SetHullOnly(false);
  EXPECT_EQ(ShipDrawPasses(graphics_test::DrawNode(s_, ship)), "hhehhehhe");
  ship->Release();
}

TEST_F(ShipGraphicTest, ASubsetWithoutTextureKeepsTheBindingBeforeIt) {
  SetShipEnhancedRendering(false);
  CShipGraphic* ship = Ship();
  const std::vector<std::string> calls = graphics_test::DrawNode(s_, ship);
  // The trim subset (no texture) draws with the hull subset's texture
  // still bound: no texture change on stage 0 between the first two draws.
  int draws = 0;
  // Texture changes count while exactly one draw has been made, which is the gap between the hull
  // and trim subsets. The hull's own texture is set before the first draw and so is not counted.
  int changesBetween = 0;
  for (const std::string& line : calls) {
    if (line.rfind("DrawIndexedPrimitive", 0) == 0) ++draws;
    if (draws == 1 && line.rfind("SetTexture(0,", 0) == 0) ++changesBetween;
  }
  EXPECT_EQ(draws, 3);
  EXPECT_EQ(changesBetween, 0);
  ship->Release();
}

TEST_F(ShipGraphicTest, TheFixedFunctionLookWithoutEffectReportsOncePerRun) {
  qvtest::LogCapture log;
  // The message is held back by a mark that lasts for the whole run. Without this reset an earlier
  // test could have used it up, and the search for the line would fail.
  ResetShipTandLFailureLogForTests();
  SetShipEnhancedRendering(false);
  SetShipForceTnL(true);
  CShipGraphic* ship = Ship();
  // The hull is loaded again with an effect folder that does not exist, so the geometry is there
  // to draw but the fixed-function effect is missing.
  ship->LoadHull("TestShip_Medium.x", (root_ + "/nowhere").c_str(),
                 false);  // effects of a folder without any
  ship->ReloadEffects();
  ASSERT_EQ(ship->GetFixedFunctionEffect(), nullptr);
  graphics_test::DrawNode(s_, ship);
  graphics_test::DrawNode(s_, ship);
  const std::string text = log.Text();
  const std::string line = "CShipGraphic::RenderTandL FAILED: No effect loaded";
  ASSERT_NE(text.find(line), std::string::npos);
  // The second search starts one character after the first hit. Finding nothing shows that two
  // draws wrote the line once.
  EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos);
  ship->Release();
}

// ---- Helpers -----------------------------------------------------------------

TEST_F(ShipGraphicTest, GraphicHardpointsOfANullNodeAHullWithNoneAndALayout) {
  // Both outputs start with wrong content, a null entry in the list and a scaling by 2 in the
  // matrix. This shows that a null node clears the list and writes the identity instead of leaving
  // the arguments untouched.
  ShipFrameList frames{nullptr};
  D3DXMATRIX world;
  D3DXMatrixScaling(&world, 2.0f, 2.0f, 2.0f);
  GetGraphicHardpoints(frames, nullptr, &world);
  EXPECT_TRUE(frames.empty());
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  EXPECT_EQ(std::memcmp(&world, &identity, sizeof world), 0);

  // A hull whose every frame holds a mesh lists none: the hull root stands in.
  folders_.WriteFile("gfx/models/Bare.x",
                     "xof 0302txt 0064\nFrame Root {\n" + XFrameMatrix(0, 0, 0) +
                         XBox("M", 0, 0, 0, 1, 1, 1, {"hull.png", "hull.png", "hull.png"}) + "}\n");
  ResourceManagerRegisterFiles(root_.c_str(), "*.x");
  CShipGraphic* bare = Ship("Bare.x");
  D3DXMATRIX place;
  D3DXMatrixTranslation(&place, 100.0f, 0.0f, 50.0f);
  // The node is moved so that the world matrix can be told from the identity: the 100 in _41 has
  // to come from the node's own position.
  bare->SetLocalMatrix(&place);
  GetGraphicHardpoints(frames, bare, &world);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], bare->GetHullFrame());
  EXPECT_FLOAT_EQ(world._41, 100.0f);

  Def("Laser", 1, "Gun", 1);
  CShipGraphic* ship = Ship();
  ship->AttachComponent("W01", "S0_Gun.x", 1.0f, 0, 0, 0, "Laser");
  GetGraphicHardpoints(frames, ship, nullptr);
  // W01 (holding the gun), W02..W04, P01, the gun's W03; no markers.
  EXPECT_EQ(frames.size(), 6u);
  // The list is refilled by each call, so the six frames from before do not remain. Kind 1 matches
  // the laser's component class and leaves the one point at W01; for kind 2 nothing is mounted,
  // and the list ends up empty.
  GetGraphicHardpointsOfKind(frames, ship, 1);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(GetComponentAtHardpoint(nullptr, ship, frames[0], 1), FindComponentDef("Laser"));
  EXPECT_EQ(GetComponentAtHardpoint(nullptr, ship, frames[0], 2), nullptr);
  EXPECT_EQ(GetComponentAtHardpoint(nullptr, nullptr, frames[0], -1), nullptr);
  GetGraphicHardpointsOfKind(frames, ship, 2);
  EXPECT_TRUE(frames.empty());
  bare->Release();
  ship->Release();
}

TEST_F(ShipGraphicTest, TheNodeAnswersItsThreeInterfacesAndItsColours) {
  CShipGraphic* ship = Ship();
  void* out = nullptr;
  ASSERT_TRUE(ship->QueryInterface(IID_IShipGraphic, &out));
  // The pointer is cast to exactly the interface that was asked for. A class with several bases
  // can have a different address for each of them, so casting the void pointer to another type
  // would be wrong. Each successful query also adds a reference, which is released right after
  // use.
  EXPECT_EQ(static_cast<IShipGraphic*>(out)->GetHullFrame(), ship->GetHullFrame());
  static_cast<IShipGraphic*>(out)->Release();
  ASSERT_TRUE(ship->QueryInterface(IID_IColoredNode, &out));
  static_cast<IColoredNode*>(out)->Release();
  ASSERT_TRUE(ship->QueryInterface(IID_ILitNode, &out));
  D3DXVECTOR3 light;
  static_cast<ILitNode*>(out)->GetLightDirection(&light);
  // 0.57735 is 1 / √3, the x part of a unit vector whose three components are equally large.
  EXPECT_NEAR(light.x, 0.57735f, 1e-4f);
  static_cast<ILitNode*>(out)->Release();
  const D3DXCOLOR red(1, 0, 0, 1);
  EXPECT_EQ(ship->SetColor(1, &red), S_OK);
  // The valid indices are 0 to 2, for the hull, trim and engine colours, so 3 is the first one
  // refused. A null colour is reported as E_POINTER, which keeps the two mistakes apart.
  EXPECT_EQ(ship->SetColor(3, &red), E_INVALIDARG);
  EXPECT_EQ(ship->SetColor(0, nullptr), E_POINTER);
  D3DXCOLOR got;
  ship->GetColor(1, &got);
  EXPECT_FLOAT_EQ(got.g, 0.0f);
  EXPECT_EQ(ship->GetColorCount(), 3);
  ship->Release();
}

}  // namespace

namespace {

// Stands in for the preference store. Keys that are not listed return the caller's own fallback,
// so the test changes these five values and leaves the defaults of the rest in force.
int ShipPreferenceValues(void*, const char* section, const char* key, int fallback) {
  const std::string k = std::string(section) + "/" + key;
  if (k == "Video/GfxForceNoTexShips") return 1;
  if (k == "Video/GfxUseEnhancedRendering") return 0;
  if (k == "Video/SpecularIntensity") return 40;
  if (k == "Display/LevelOfDetailZoomLevel") return 2;
  if (k == "Video/GfxForceNoBump") return 2;  // on only at exactly 1
  return fallback;
}

TEST(ShipGraphicSwitchesTest, ThePreferencesSetTheSwitchesAndNoTexturesForcesTheSimpleLook) {
  ApplyGraphicsPreferences(ShipPreferenceValues, nullptr);
  const ShipGraphicSwitches& sw = GetShipGraphicSwitches();
  EXPECT_TRUE(sw.noTextures);
  // Nothing in the callback asks for the fixed-function look. It is switched on as a result of
  // having no textures.
  EXPECT_TRUE(sw.forceFixedFunction);
  EXPECT_FALSE(sw.noBumpMaps);
  EXPECT_FALSE(sw.enhancedRendering);
  // The preference is a percentage: 40 becomes 0.4. The zoom level is a step count, and level 2
  // gives 2 × 248 + 200 = 696 as the distance.
  EXPECT_FLOAT_EQ(sw.specularIntensity, 0.4f);
  EXPECT_FLOAT_EQ(sw.levelOfDetailDistance, 2 * 248.0f + 200.0f);
  // The second run answers with fallbacks alone. It shows that the forced look is taken back when
  // textures return, and it leaves the process-wide switches at their defaults for later tests.
  ApplyGraphicsPreferences([](void*, const char*, const char*, int fallback) { return fallback; }, nullptr);
  EXPECT_FALSE(GetShipGraphicSwitches().forceFixedFunction);
  EXPECT_TRUE(GetShipGraphicSwitches().enhancedRendering);
  // 1192 is 4 × 248 + 200, so the fallback for the zoom level is 4.
  EXPECT_FLOAT_EQ(GetShipGraphicSwitches().levelOfDetailDistance, 1192.0f);
}

}  // namespace
