// Effects on the GL device: program validity, a drawn pass, and computed
// textures. One device (one EGL context) serves the whole binary.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "golden.h"
#include "render9/d3dx9.h"
#include "render9/gl_device.h"
#include "render9/test_hooks.h"
#include "render9/texture_layers.h"
#include "shared_gl_device.h"
#include "support/test_support.h"

namespace {

constexpr UINT kSize = 256;

using r9test::SharedDevice;
// Registered during static initialisation, before main runs the tests. GoogleTest takes ownership
// of the environment, so nothing here deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new r9test::SharedDeviceEnvironment(kSize));

// Borrows the shared device and never releases it, but loads a fresh effect for each test. Device
// state set outside an effect outlives the test that set it, so a test has to put back whatever
// could disturb the next one.
class EffectGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = SharedDevice();
    ASSERT_NE(device_, nullptr) << "no EGL surfaceless display with a GL 3.3 core context";
    ASSERT_EQ(D3DXCreateEffectFromFileA(device_, Path().c_str(), nullptr, nullptr, 1, nullptr, &effect_, nullptr),
              S_OK);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when the effect may not have been
    // created.
    if (effect_ != nullptr) effect_->Release();
  }
  static std::string Path() { return qvtest::FixturePath("gfx/hull.fx"); }

  // Compiles one texture function of hull.fx by name, under the tx_1_0 profile, and wraps the
  // result in a shader object. The compiled buffer is released before returning, so the shader has
  // to stand without it. The caller owns the returned shader.
  ID3DXTextureShader* Function(const char* name) {
    ID3DXBuffer* buffer = nullptr;
    EXPECT_EQ(D3DXCompileShaderFromFileA(Path().c_str(), nullptr, nullptr, name, "tx_1_0", 0, &buffer, nullptr,
                                         nullptr),
              S_OK);
    ID3DXTextureShader* shader = nullptr;
    EXPECT_EQ(D3DXCreateTextureShader(static_cast<const DWORD*>(buffer->GetBufferPointer()), &shader), S_OK);
    buffer->Release();
    return shader;
  }

  IDirect3DDevice9* device_ = nullptr;
  ID3DXEffect* effect_ = nullptr;
};

TEST_F(EffectGlTest, FindNextValidTechniqueSkipsAProgramThatDoesNotCompile) {
  // GL really compiles the program, so Broken fails here, while the recording device in
  // effect_test.cpp accepts it. The walk starts from null, continues after the handle passed in,
  // and ends with S_FALSE and a null handle. The same variable serves as input and output from the
  // second call on.
  EXPECT_EQ(effect_->ValidateTechnique("Broken"), E_FAIL);
  D3DXHANDLE next = nullptr;
  ASSERT_EQ(effect_->FindNextValidTechnique(nullptr, &next), S_OK);
  EXPECT_EQ(next, effect_->GetTechniqueByName("Tinted"));
  ASSERT_EQ(effect_->FindNextValidTechnique(next, &next), S_OK);
  EXPECT_EQ(next, effect_->GetTechniqueByName("Fixed"));
  EXPECT_EQ(effect_->FindNextValidTechnique(next, &next), S_FALSE);
  EXPECT_EQ(next, nullptr);
}

TEST_F(EffectGlTest, AProgramPassDrawsWithTheEffectsValues) {
  struct Vertex {
    float x, y, z;
  };
  // A strip in the order top left, top right, bottom left, bottom right. With an identity matrix
  // these are clip coordinates, so the quad covers the whole target and the centre pixel is sure
  // to be inside it.
  const Vertex quad[] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  effect_->SetMatrix("WorldViewProj", &identity);
  const D3DXVECTOR4 tint(0.0f, 1.0f, 0.0f, 0.5f);
  effect_->SetVector("Tint", &tint);
  // Opaque red is the destination colour that the blend result below is worked out from.
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFF0000u, 1.0f, 0);
  device_->BeginScene();
  device_->SetFVF(D3DFVF_XYZ);
  ASSERT_EQ(effect_->SetTechnique("Tinted"), S_OK);
  UINT passes = 0;
  ASSERT_EQ(effect_->Begin(&passes, 0), S_OK);
  ASSERT_EQ(effect_->BeginPass(0), S_OK);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), S_OK);
  effect_->EndPass();
  effect_->End();
  device_->EndScene();
  std::vector<DWORD> argb;
  UINT w = 0, h = 0;
  ASSERT_EQ(r9::test::ReadBackBuffer(device_, &argb, &w, &h), S_OK);
  // Half green over red, blended by the pass's states.
  const DWORD centre = argb[(h / 2) * w + w / 2];
  // Half of 255 is 127.5 in both channels: red is what remains of the clear colour, green is what
  // the tint adds. The tolerance of 2 absorbs rounding.
  EXPECT_NEAR(static_cast<int>((centre >> 16) & 0xFF), 128, 2);
  EXPECT_NEAR(static_cast<int>((centre >> 8) & 0xFF), 128, 2);
  // The pass needed blending on; End must have turned it off again, or it would leak into later
  // tests on the shared device.
  DWORD blend = 0;
  device_->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
  EXPECT_EQ(blend, static_cast<DWORD>(FALSE));
}

TEST_F(EffectGlTest, AComputedTextureMatchesItsFunctionAtTexelCentres) {
  ID3DXTextureShader* ramp = Function("MakeRamp");
  IDirect3DTexture9* texture = nullptr;
  // D3DX_DEFAULT asks for the full mip chain, here 16x8, 8x4, 4x2, 2x1 and 1x1. The loop below
  // checks each level against the function itself.
  ASSERT_EQ(D3DXCreateTexture(device_, 16, 8, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), S_OK);
  ASSERT_EQ(D3DXFillTextureTX(texture, ramp), S_OK);
  for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(level, &desc);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), S_OK);
    for (UINT y = 0; y < desc.Height; ++y) {
      for (UINT x = 0; x < desc.Width; ++x) {
        // Pitch counts bytes and may include padding, so the row step is Pitch / 4 texels and not
        // the width.
        const DWORD texel = static_cast<const DWORD*>(locked.pBits)[y * (locked.Pitch / 4) + x];
        // The function is evaluated at texel centres, not edges. At width 16 the first texel has u
        // = 0.5 / 16 = 0.03125, about 8 in red, and the last has 0.96875, about 247. The single
        // texel of the 1x1 level gives 0.5 in both directions. Red carries u, green v, and blue is
        // a constant quarter.
        const double u = (x + 0.5) / desc.Width;
        const double v = (y + 0.5) / desc.Height;
        EXPECT_NEAR(static_cast<double>((texel >> 16) & 0xFF), u * 255.0, 1.0) << level << " " << x << "," << y;
        EXPECT_NEAR(static_cast<double>((texel >> 8) & 0xFF), v * 255.0, 1.0) << level << " " << x << "," << y;
        EXPECT_NEAR(static_cast<double>(texel & 0xFF), 0.25 * 255.0, 1.0);
        EXPECT_EQ(texel >> 24, 255u);
      }
    }
    texture->UnlockRect(level);
  }
  texture->Release();

  // Every face of a cube map and every slice of a volume.
  ID3DXTextureShader* glow = Function("MakeGlow");
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(D3DXCreateCubeTexture(device_, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube), S_OK);
  ASSERT_EQ(D3DXFillCubeTextureTX(cube, glow), S_OK);
  D3DLOCKED_RECT locked{};
  // The texel read is a corner of the 4x4 face. Its centre lies 0.75 out along each of the two
  // other axes against 1 along the face's own, which is where that axis leads by the least.
  ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Y, 0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
  // The face's own axis dominates its direction.
  EXPECT_GT((*static_cast<const DWORD*>(locked.pBits) >> 8) & 0xFF, 128u);
  cube->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Y, 0);
  cube->Release();
  ID3DXTextureShader* haze = Function("MakeHaze");
  IDirect3DVolumeTexture9* volume = nullptr;
  ASSERT_EQ(D3DXCreateVolumeTexture(device_, 4, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume), S_OK);
  ASSERT_EQ(D3DXFillVolumeTextureTX(volume, haze), S_OK);
  D3DLOCKED_BOX box{};
  ASSERT_EQ(volume->LockBox(0, &box, nullptr, D3DLOCK_READONLY), S_OK);
  // SlicePitch is in bytes, so the step to the last slice is taken on a BYTE pointer before the
  // cast to texels.
  const auto* slice3 = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(box.pBits) + 3 * box.SlicePitch);
  // Blue carries the depth at the slice's centre: (3 + 0.5) / 4 = 0.875, about 223.
  EXPECT_NEAR(static_cast<double>(*slice3 & 0xFF), 3.5 / 4 * 255.0, 1.0);
  volume->UnlockBox(0);
  volume->Release();
  for (ID3DXTextureShader* s : {ramp, glow, haze}) s->Release();
}

// A layered texture's mip levels halve each slice and keep every slice: a
// program reads slice k at level l as the picture put there, for every
// slice at every level (a volume's levels would have halved the slices).
TEST_F(EffectGlTest, ALayeredTexturesLevelsKeepEverySlice) {
  // The vertex stage passes positions straight through, so the quad fills the target without a
  // matrix. textureLod names the mip level explicitly, which keeps the result independent of the
  // quad's size on screen. The third coordinate of an array sampler is a slice number, not a
  // fraction from 0 to 1.
  static const char kReader[] = R"(
param float Slice;
param float Lod;
param texture Layers;
program Read {
  vertex {
    layout(location = 0) in vec3 a_position;
    void main() { gl_Position = vec4(a_position, 1.0); }
  }
  fragment {
    uniform sampler2DArray Layers;
    uniform float Slice;
    uniform float Lod;
    out vec4 o_colour;
    void main() { o_colour = textureLod(Layers, vec3(0.5, 0.5, Slice), Lod); }
  }
}
technique Read { pass P0 { program = Read; Texture[0] = Layers; } }
)";
  ID3DXEffect* reader = nullptr;
  ASSERT_EQ(D3DXCreateEffect(device_, kReader, sizeof(kReader) - 1, nullptr, nullptr, 0, nullptr, &reader, nullptr),
            S_OK);
  constexpr UINT kSlices = 3;
  IDirect3DVolumeTexture9* layers = nullptr;
  // A level count of 0 asks for the full chain, and R9USAGE_TEXTURELAYERS makes the volume's depth
  // a count of layers.
  ASSERT_EQ(device_->CreateVolumeTexture(8, 8, kSlices, 0, R9USAGE_TEXTURELAYERS, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                         &layers, nullptr),
            S_OK);
  ASSERT_EQ(layers->GetLevelCount(), 4u);  // 8, 4, 2 and 1 texels wide
  // Gives every slice and level pair its own colour, slice in red and level in green. Slice 2 at
  // level 3 is 0xFFA0C040. The largest products, 0xA0 and 0xC0, still fit in a byte, so neither
  // spills into its neighbour. The constant blue 0x40 sets even slice 0, level 0 apart from the
  // black clear colour.
  const auto colour = [](UINT slice, UINT level) { return 0xFF000040u | (slice * 0x50u) << 16 | (level * 0x40u) << 8; };
  for (UINT level = 0; level < 4; ++level) {
    D3DVOLUME_DESC desc{};
    ASSERT_EQ(layers->GetLevelDesc(level, &desc), S_OK);
    EXPECT_EQ(desc.Width, 8u >> level);
    EXPECT_EQ(desc.Depth, kSlices) << "level " << level;
    D3DLOCKED_BOX box{};
    ASSERT_EQ(layers->LockBox(level, &box, nullptr, 0), S_OK);
    // Both pitches are in bytes, so the row address is built on a BYTE pointer and only then
    // indexed by texel.
    for (UINT slice = 0; slice < kSlices; ++slice)
      for (UINT y = 0; y < desc.Height; ++y)
        for (UINT x = 0; x < desc.Width; ++x)
          static_cast<DWORD*>(static_cast<void*>(static_cast<BYTE*>(box.pBits) + slice * box.SlicePitch +
                                                 y * box.RowPitch))[x] = colour(slice, level);
    layers->UnlockBox(level);
  }
  struct Vertex {
    float x, y, z;
  };
  const Vertex quad[] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
  ASSERT_EQ(reader->SetTexture("Layers", layers), S_OK);
  // Levels are read only with a mip filter on.
  device_->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
  for (UINT slice = 0; slice < kSlices; ++slice) {
    for (UINT level = 0; level < 4; ++level) {
      // The parameters are set before Begin, so the pass picks them up without a CommitChanges.
      reader->SetFloat("Slice", static_cast<float>(slice));
      reader->SetFloat("Lod", static_cast<float>(level));
      device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
      device_->BeginScene();
      device_->SetFVF(D3DFVF_XYZ);
      ASSERT_EQ(reader->SetTechnique("Read"), S_OK);
      UINT passes = 0;
      ASSERT_EQ(reader->Begin(&passes, 0), S_OK);
      ASSERT_EQ(reader->BeginPass(0), S_OK);
      ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), S_OK);
      reader->EndPass();
      reader->End();
      device_->EndScene();
      std::vector<DWORD> argb;
      UINT w = 0, h = 0;
      ASSERT_EQ(r9::test::ReadBackBuffer(device_, &argb, &w, &h), S_OK);
      // Each slice is one flat colour at each level, so the match can be exact; a wrong slice, a
      // wrong level or a draw that never landed reads as a different value.
      EXPECT_EQ(argb[(h / 2) * w + w / 2], colour(slice, level)) << "slice " << slice << ", level " << level;
    }
  }
  // The filter was set on the device and not by the effect, so End does not put it back. Stage 0
  // is emptied as well, before the texture is released.
  device_->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
  device_->SetTexture(0, nullptr);
  layers->Release();
  reader->Release();
}

// The fixed-function pass of an effect draws what DrawSubset draws without
// one: the subset golden.
TEST_F(EffectGlTest, AFixedFunctionPassDrawsTheSubsetGolden) {
  ID3DXEffect* lit = nullptr;
  ASSERT_EQ(D3DXCreateEffectFromFileA(device_, qvtest::FixturePath("gfx/lit.fx").c_str(), nullptr, nullptr, 1,
                                      nullptr, &lit, nullptr),
            S_OK);
  ID3DXBuffer* materials = nullptr;
  DWORD count = 0;
  ID3DXMesh* mesh = nullptr;
  ASSERT_EQ(D3DXLoadMeshFromXA(qvtest::FixturePath("gfx/ship3.x").c_str(), D3DXMESH_MANAGED, device_, nullptr,
                               &materials, nullptr, &count, &mesh),
            S_OK);
  D3DXMATRIX world, view, projection;
  D3DXMatrixIdentity(&world);
  // Camera, light and clear colour are part of the golden picture; changing one of them means a
  // new golden.
  const D3DXVECTOR3 eye(4, 4.5f, 0), at(0, 1, 5), up(0, 1, 0);
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 3, 1.0f, 0.5f, 30.0f);
  device_->SetTransform(D3DTS_WORLD, &world);
  device_->SetTransform(D3DTS_VIEW, &view);
  device_->SetTransform(D3DTS_PROJECTION, &projection);
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 1};
  light.Direction = {-0.3f, -1, 0.6f};
  device_->SetLight(0, &light);
  device_->LightEnable(0, TRUE);
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);  // the pass turns it on
  device_->SetRenderState(D3DRS_AMBIENT, 0);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  device_->BeginScene();
  UINT passes = 0;
  // No SetTechnique comes first, so Begin runs the technique the effect starts out with.
  ASSERT_EQ(lit->Begin(&passes, 0), S_OK);
  ASSERT_EQ(lit->BeginPass(0), S_OK);
  const auto* records = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
  // One index picks both the material record and the subset drawn with it. The material goes
  // straight to the device inside the open pass; no effect parameter changes, so no CommitChanges
  // is needed.
  for (DWORD i = 0; i < count; ++i) {
    D3DMATERIAL9 material = records[i].MatD3D;
    material.Ambient = material.Diffuse;
    device_->SetMaterial(&material);
    ASSERT_EQ(mesh->DrawSubset(i), S_OK);
  }
  lit->EndPass();
  lit->End();
  device_->EndScene();
  std::vector<DWORD> pixels;
  UINT w = 0, h = 0;
  ASSERT_EQ(r9::test::ReadBackBuffer(device_, &pixels, &w, &h), S_OK);
  EXPECT_TRUE(qvtest::MatchesGolden("render9", "mesh_subsets", pixels, w, h));
  // Starts as TRUE so that a query which writes nothing cannot pass for a restored state.
  DWORD lighting = TRUE;
  device_->GetRenderState(D3DRS_LIGHTING, &lighting);
  EXPECT_EQ(lighting, static_cast<DWORD>(FALSE));
  // The light was switched on outside the effect, so the test has to switch it off itself.
  device_->LightEnable(0, FALSE);
  materials->Release();
  mesh->Release();
  lit->Release();
}

}  // namespace
