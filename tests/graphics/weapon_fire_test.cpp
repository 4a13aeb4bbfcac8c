// The battle's shots and defence glow with the generated weapon models.
#include "graphics/weapon_fire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics_test_support.h"
#include "scene3d/resource_manager.h"

namespace {

using graphics_test::DrawNode;
using graphics_test::Starting;

// Owns the recording scene and up to one shot and one defence, which the tests create and TearDown
// releases.
class WeaponFireTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_.Open());
    ASSERT_TRUE(graphics_test::RegisterGraphicsFolder(QV_GFX_FOLDER));
  }
  // The switches are static and outlive the test, so they are put back to their defaults for the
  // next one. The nodes are released before the scene they were created in is closed, and a test
  // that made only one of them leaves the other null.
  void TearDown() override {
    CWeaponDefense::Switches() = GraphicSwitches{};
    if (shot_ != nullptr) shot_->Release();
    if (defence_ != nullptr) defence_->Release();
    scene_.Close();
  }
  // The largest glow alpha over the defence's vertices.
  DWORD MaxAlpha() {
    // The colour's place in a vertex is looked up in the mesh's declaration, so this keeps working
    // if the vertex layout changes. Stream 0xFF marks the end of a Direct3D declaration, and the
    // entries after it are not filled in.
    ID3DXMesh* mesh = defence_->Mesh();
    D3DVERTEXELEMENT9 elements[MAX_FVF_DECL_SIZE];
    mesh->GetDeclaration(elements);
    int offset = -1;
    for (const D3DVERTEXELEMENT9& e : elements) {
      if (e.Stream == 0xFF) break;
      if (e.Usage == D3DDECLUSAGE_COLOR) offset = e.Offset;
    }
    EXPECT_GE(offset, 0);
    BYTE* data = nullptr;
    mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&data));
    DWORD most = 0;
    for (DWORD i = 0; i < mesh->GetNumVertices(); ++i) {
      DWORD colour = 0;
      // The vertex is raw bytes with a stride known only at run time, so the colour is copied out
      // instead of read through a cast pointer. Alpha is the top byte of a D3DCOLOR, hence the
      // shift by 24.
      std::memcpy(&colour, data + i * mesh->GetNumBytesPerVertex() + offset, sizeof colour);
      most = std::max(most, colour >> 24);
    }
    mesh->UnlockVertexBuffer();
    return most;
  }
  graphics_test::RecordingScene scene_;
  CWeaponFire* shot_ = nullptr;
  CWeaponDefense* defence_ = nullptr;
};

TEST_F(WeaponFireTest, IsMadeHiddenAndPausedWithItsIdsAndACopyOfItsModelName) {
  // A writable array, so that the text can be overwritten after the call. "gone!" and its
  // terminator take 6 of the 7 bytes; a node that had kept the pointer would now report the wrong
  // name.
  char name[] = "Slug.x";
  shot_ = CreateWeaponFire(scene_.scene, name, false, 1, 30, 30);
  std::memcpy(name, "gone!", 6);
  EXPECT_STREQ(shot_->GetModelName(), "Slug.x");
  EXPECT_TRUE(shot_->IsHidden());
  EXPECT_TRUE(shot_->IsPaused());
  EXPECT_TRUE(shot_->IsTransparent());
  EXPECT_GT(shot_->GetPolyCount(), 0);
  EXPECT_NE(shot_->Controller(), nullptr);
  DWORD launch = 0, impact = 0, count = 0;
  shot_->GetIds(&launch, &impact, &count);
  EXPECT_EQ(launch, 1u);
  EXPECT_EQ(impact, 30u);
  EXPECT_EQ(count, 30u);
  void* self = nullptr;
  // A successful query adds a reference, which the Release below gives back. The reference held
  // through shot_ is left for TearDown.
  ASSERT_TRUE(shot_->QueryInterface(IID_IWeaponFire, &self));
  EXPECT_EQ(self, shot_);
  shot_->Release();
  EXPECT_EQ(std::strncmp(shot_->GetName(), "Weapon Fire ", 12), 0);
}

TEST_F(WeaponFireTest, ABeamSweepsToItsTargetWithinASecondAndAShotOfNoLengthIsDoneAtOnce) {
  shot_ = CreateWeaponFire(scene_.scene, "Beam.x", true, 1, 10, 20);
  // A length of 1000 gives a sweep target of atan(10 / 1000), about 0.01 radians. The speed
  // becomes 10 as well, which matches a length scale of 10 and so cancels it when speed is divided
  // by length scale.
  shot_->SetLength(1000.0f);
  EXPECT_FLOAT_EQ(shot_->SweepTarget(), std::atan(0.01f));
  EXPECT_FLOAT_EQ(shot_->Speed(), 10.0f);
  // The end time is far beyond the one second or so simulated here, so the shot does not end while
  // the sweep is being measured.
  shot_->SetEndTime(100.0f);
  shot_->SetPaused(false);
  // Thirty frames of 1/60 s are half a second, when the beam must still be short of its target.
  // The next loop brings the total to 62 frames, about 1.03 s, and by then the angle must equal
  // the target without having run past it.
  for (int frame = 0; frame < 30; ++frame) shot_->Update(1.0f / 60.0f);
  EXPECT_LT(shot_->SweepAngle(), shot_->SweepTarget());
  for (int frame = 30; frame < 62; ++frame) shot_->Update(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(shot_->SweepAngle(), shot_->SweepTarget());

  // No length: nothing to sweep and nowhere to travel (the animation speed
  // would be divided by a length scale of 0).
  shot_->SetLength(0.0f);
  EXPECT_EQ(shot_->SweepTarget(), 0.0f);
  EXPECT_EQ(shot_->LengthScale(), 0.0f);
  shot_->Update(1.0f / 60.0f);
  EXPECT_TRUE(shot_->IsDone());
  EXPECT_TRUE(Starting(DrawNode(scene_, shot_), "DrawIndexedPrimitive").empty());
}

TEST_F(WeaponFireTest, AProjectileArrivesAtItsEndTimeAndStretchesOnlyItsPosition) {
  shot_ = CreateWeaponFire(scene_.scene, "Missile.x", false, 1, 30, 30);
  // A length of 200 is a length scale of 2. At speed 1 the animation advances 0.5 a second, so the
  // end time of 1 is reached after 2 seconds.
  shot_->SetLength(200.0f);
  shot_->SetWidthPercent(50.0f);
  shot_->SetSpeed(1.0f);
  shot_->SetEndTime(1.0f);
  shot_->SetPaused(false);
  shot_->SetHidden(false);
  // speed ÷ length scale: half the animation a second at twice the length.
  for (int frame = 0; frame < 100; ++frame) shot_->Update(0.019f);
  // 100 frames of 0.019 s make 1.9 s, an animation time of 0.95, so the shot is still flying. Ten
  // more frames make 2.09 s, or 1.045, which is past the end.
  EXPECT_FALSE(shot_->IsDone());
  EXPECT_FALSE(Starting(DrawNode(scene_, shot_), "DrawIndexedPrimitive").empty());
  for (int frame = 0; frame < 10; ++frame) shot_->Update(0.019f);
  EXPECT_TRUE(shot_->IsDone());

  D3DXMATRIX at;
  D3DXMatrixTranslation(&at, 10.0f, 4.0f, 6.0f);
  // For a projectile only the translation is scaled: x by the length scale (10 × 2 = 20), z by the
  // width (6 × 0.5 = 3), and y stays 4. The model's own axis keeps length 1, so a missile is not
  // stretched on a long shot, and the angle of 0.3 leaves that axis alone too.
  const D3DXMATRIX projectile = BuildWeaponFireMatrix(at, 2.0f, 0.5f, 0.3f, false);
  EXPECT_FLOAT_EQ(projectile._41, 20.0f);
  EXPECT_FLOAT_EQ(projectile._42, 4.0f);
  EXPECT_FLOAT_EQ(projectile._43, 3.0f);
  EXPECT_FLOAT_EQ(projectile._11, 1.0f);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  // A beam scales the model itself, 2 along x and 0.5 across it in y and z. The sweep angle is 0
  // here, so that no rotation mixes into the diagonal.
  const D3DXMATRIX beam = BuildWeaponFireMatrix(identity, 2.0f, 0.5f, 0.0f, true);
  EXPECT_FLOAT_EQ(beam._11, 2.0f);
  EXPECT_FLOAT_EQ(beam._22, 0.5f);
  EXPECT_FLOAT_EQ(beam._33, 0.5f);
}

// The table fixes which part of the name counts: point_shield.png gets the shield colour although
// it starts with "point", and Shield.png with a capital matches nothing and stays white.
TEST_F(WeaponFireTest, TheDefenceColourFollowsTheFirstWordOfItsTexture) {
  const struct {
    const char* texture;
    float r, g, b;
  } cases[] = {
      {"shield_texture.png", 0.0f, 0.85f, 0.85f}, {"point_shield.png", 0.0f, 0.85f, 0.85f},
      {"point_texture.png", 0.85f, 0.85f, 0.0f},  {"armor_texture.png", 0.6f, 0.0f, 0.0f},
      {"Shield.png", 1.0f, 1.0f, 1.0f},
  };
  for (const auto& c : cases) {
    // This one lives on the stack, is given no scene and is not released. SetParams alone is
    // enough to set the material.
    CWeaponDefense defence;
    defence.SetParams("Defense_Sphere.x", c.texture, 1.0f, 1.0f, nullptr, nullptr);
    const D3DMATERIAL9& m = defence.Material();
    EXPECT_FLOAT_EQ(m.Diffuse.r, c.r) << c.texture;
    EXPECT_FLOAT_EQ(m.Diffuse.g, c.g) << c.texture;
    EXPECT_FLOAT_EQ(m.Diffuse.b, c.b) << c.texture;
    EXPECT_FLOAT_EQ(m.Diffuse.a, 0.55f) << c.texture;
    EXPECT_FLOAT_EQ(m.Ambient.g, c.g) << c.texture;
  }
}

TEST_F(WeaponFireTest, ADefenceDrawsOnlyWithImpactsAndItsGlowLivesInTheFirstHalf) {
  defence_ = CreateWeaponDefense(scene_.scene, "Defense_Sphere.x", "shield_texture.png", 1.0f, 1.0f, nullptr,
                                 nullptr);
  ASSERT_NE(defence_->Mesh(), nullptr);
  EXPECT_TRUE(Starting(DrawNode(scene_, defence_), "DrawIndexedPrimitive").empty());

  // An impact on the sphere's top vertex.
  defence_->AddImpact(D3DXVECTOR3(0.0f, 50.0f, 0.0f));
  EXPECT_FALSE(Starting(DrawNode(scene_, defence_), "DrawIndexedPrimitive").empty());
  // The glow follows a sine with a period of one second. At 0.25 s it is 1 × 0.75 × 255 = 191.25,
  // stored as 191; at 0.6 s the sine is about -0.59 and nothing shows. Time runs on from row to
  // row, so the rows must stay in rising order.
  const struct {
    float until;
    DWORD alpha;
  } steps[] = {
      {0.25f, 191},  // the peak: a = 0.75 at the impact, pulse 1
      {0.45f, 0},    // sin(0.9π) × 0.75 × 255 = 59, below the 128 that shows
      {0.6f, 0},     // the second half: the pulse is negative
      {1.0f, 0},
  };
  float t = 0.0f;
  for (const auto& step : steps) {
    // Time advances in steps of 5 ms, the last one cut short to land on the row's time. The slack
    // of 0.0001 keeps a rounding remainder from causing one more tiny step.
    while (t + 1e-4f < step.until) {
      const float dt = std::min(0.005f, step.until - t);
      defence_->Update(dt);
      t += dt;
    }
    EXPECT_EQ(MaxAlpha(), step.alpha) << "at " << step.until << " s";
  }
}

TEST_F(WeaponFireTest, AMissedRayGivesTheTopOfTheShellAndAHitLiesOnIt) {
  defence_ = CreateWeaponDefense(scene_.scene, "Defense_Sphere.x", "shield_texture.png", 3.0f, 1.0f, nullptr,
                                 nullptr);
  // Without a target the defence stands at the world's origin.
  D3DXVECTOR3 local, world;
  // The ray starts outside the shell and points away from it, so it misses. The fallback is the
  // shell's top, 50 above the centre, and local and world agree because there is no target to move
  // them apart.
  defence_->FindImpactPoint(D3DXVECTOR3(500, 500, 500), D3DXVECTOR3(600, 600, 600), &local, &world);
  EXPECT_EQ(local, D3DXVECTOR3(0, 50, 0));
  EXPECT_EQ(world, D3DXVECTOR3(0, 50, 0));

  // Around a target at (100, 0, 0): the ray from the left hits the shell's
  // left side.
  CSceneNode target;
  D3DXMATRIX at;
  D3DXMatrixTranslation(&at, 100.0f, 0.0f, 0.0f);
  target.SetLocalMatrix(&at);
  // Setting the parameters again with a target moves the shell with it: the left side is at 100 -
  // 50 = 50 in the world but still at -50 locally. The tolerance of 3 leaves room for the flat
  // faces of the mesh.
  defence_->SetParams("Defense_Sphere.x", "shield_texture.png", 3.0f, 1.0f, nullptr, &target);
  defence_->FindImpactPoint(D3DXVECTOR3(-300, 1, 1), D3DXVECTOR3(100, 1, 1), &local, &world);
  EXPECT_NEAR(local.x, -50.0f, 3.0f);
  EXPECT_NEAR(local.y, 1.0f, 1.0f);
  EXPECT_NEAR(world.x, 50.0f, 3.0f);
  // This ray passes at height 500, far above the shell. The fallback is worked out around the
  // target, giving (100, 50, 0) and not the point at the origin seen before.
  defence_->FindImpactPoint(D3DXVECTOR3(-300, 500, 0), D3DXVECTOR3(0, 500, 0), &local, &world);
  EXPECT_EQ(world, D3DXVECTOR3(100, 50, 0));
}

TEST_F(WeaponFireTest, FaceCornersAreReadInTheMeshsOwnIndexSize) {
  // Direct3D stores mesh indices as 16-bit words unless D3DXMESH_32BIT is set. Reading one size as
  // the other would give wrong corners, so the same two faces are written and read in both sizes.
  for (DWORD options : {DWORD{D3DXMESH_MANAGED}, DWORD{D3DXMESH_MANAGED | D3DXMESH_32BIT}}) {
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMeshFVF(2, 4, options, D3DFVF_XYZ, scene_.device, &mesh), S_OK);
    void* indices = nullptr;
    ASSERT_EQ(mesh->LockIndexBuffer(0, &indices), S_OK);
    const DWORD corners[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i) {
      if ((options & D3DXMESH_32BIT) != 0)
        static_cast<DWORD*>(indices)[i] = corners[i];
      else
        static_cast<WORD*>(indices)[i] = static_cast<WORD>(corners[i]);
    }
    mesh->UnlockIndexBuffer();
    // Starts with values that no face uses, so a corner left unwritten would be noticed. Face 1
    // begins at index 3 and must read 2, 1, 3.
    DWORD read[3] = {9, 9, 9};
    ASSERT_TRUE(ReadFaceCorners(mesh, 1, read));
    EXPECT_EQ(read[0], 2u);
    EXPECT_EQ(read[1], 1u);
    EXPECT_EQ(read[2], 3u);
    // The mesh has faces 0 and 1 only, so 2 is the first number out of range and must be refused.
    EXPECT_FALSE(ReadFaceCorners(mesh, 2, read));
    mesh->Release();
  }
}

TEST_F(WeaponFireTest, WithoutTexturesTheDefenceDrawsLitWithItsMaterial) {
  for (bool noTexture : {false, true}) {
    CWeaponDefense::Switches().SetForceNoTexture(noTexture);
    CWeaponDefense* defence = CreateWeaponDefense(scene_.scene, "Defense_Sphere.x", "point_texture.png", 1.0f,
                                                  2.0f, nullptr, nullptr);
    // Without an impact the defence draws nothing, and there would be no calls to check.
    defence->AddImpact(D3DXVECTOR3(0, 100, 0));
    const auto calls = DrawNode(scene_, defence);
    // With textures on, the draw turns lighting off. With them forced off, that call must be
    // missing and the texture stage must be cleared instead, so the two expectations swap
    // together.
    EXPECT_EQ(Starting(calls, "SetRenderState(LIGHTING, 0x0)").empty(), noTexture);
    EXPECT_EQ(!Starting(calls, "SetTexture(0, null)").empty(), noTexture);
    defence->Release();
  }
}

}  // namespace
