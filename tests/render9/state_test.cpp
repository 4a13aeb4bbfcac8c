// The state mirror: Direct3D 9's documented defaults, and every named state
// reads back what was set.
#include <gtest/gtest.h>

#include <cstring>

#include "render9/null_device.h"

namespace {

// Gives a float's bit pattern, because Direct3D 9 passes float render states through a DWORD:
// Bits(1.0f) is 0x3F800000, where a plain cast would give 1. The memcpy keeps the reinterpretation
// free of aliasing trouble.
DWORD Bits(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}

// Each test gets a device of its own, so the values one test sets can't reach the tests that check
// defaults. The 320 x 200 size matters below: the default viewport and the refused one are both
// measured against it.
class StateTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(r9::CreateNullDevice(320, 200, &device_), S_OK); }
  void TearDown() override { device_->Release(); }
  r9::NullDevice* device_ = nullptr;
};

TEST_F(StateTest, RenderStatesStartAtTheDocumentedDefaults) {
  const struct {
    D3DRENDERSTATETYPE state;
    DWORD value;
  } defaults[] = {
      {D3DRS_ZENABLE, D3DZB_TRUE}, {D3DRS_FILLMODE, D3DFILL_SOLID}, {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
      {D3DRS_ZWRITEENABLE, TRUE}, {D3DRS_ALPHATESTENABLE, FALSE}, {D3DRS_SRCBLEND, D3DBLEND_ONE},
      {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_CULLMODE, D3DCULL_CCW}, {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
      {D3DRS_ALPHAREF, 0}, {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS}, {D3DRS_ALPHABLENDENABLE, FALSE},
      {D3DRS_FOGENABLE, FALSE}, {D3DRS_SPECULARENABLE, FALSE}, {D3DRS_FOGEND, Bits(1.0f)},
      {D3DRS_STENCILENABLE, FALSE}, {D3DRS_STENCILFUNC, D3DCMP_ALWAYS}, {D3DRS_STENCILMASK, 0xFFFFFFFF},
      {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF}, {D3DRS_LIGHTING, TRUE}, {D3DRS_AMBIENT, 0},
      {D3DRS_COLORVERTEX, TRUE}, {D3DRS_NORMALIZENORMALS, FALSE},
      {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1}, {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
      {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL}, {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
      {D3DRS_VERTEXBLEND, D3DVBF_DISABLE}, {D3DRS_POINTSIZE, Bits(1.0f)}, {D3DRS_POINTSIZE_MIN, Bits(1.0f)},
      {D3DRS_POINTSPRITEENABLE, FALSE}, {D3DRS_POINTSCALEENABLE, FALSE}, {D3DRS_POINTSCALE_A, Bits(1.0f)},
      {D3DRS_POINTSCALE_B, 0}, {D3DRS_POINTSCALE_C, 0}, {D3DRS_POINTSIZE_MAX, Bits(64.0f)},
      {D3DRS_COLORWRITEENABLE, 0xF}, {D3DRS_BLENDOP, D3DBLENDOP_ADD}, {D3DRS_SCISSORTESTENABLE, FALSE},
      {D3DRS_SEPARATEALPHABLENDENABLE, FALSE}, {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
  };
  for (const auto& d : defaults) {
    // The filler is none of the expected values, so a getter that answers S_OK without writing is
    // caught even where the default is 0.
    DWORD value = 0xDEADBEEF;
    ASSERT_EQ(device_->GetRenderState(d.state, &value), S_OK);
    // A wrong value doesn't stop the loop, so one run lists each state that differs; a refused
    // read does stop it.
    EXPECT_EQ(value, d.value) << "state " << d.state;
  }
  // The default viewport covers the whole back buffer made in SetUp.
  D3DVIEWPORT9 viewport{};
  device_->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 320u);
  EXPECT_EQ(viewport.Height, 200u);
  EXPECT_EQ(viewport.MaxZ, 1.0f);
  D3DMATRIX world;
  device_->GetTransform(D3DTS_WORLD, &world);
  // Two elements stand in for the identity matrix: one on the diagonal, one in the translation
  // row.
  EXPECT_EQ(world._11, 1.0f);
  EXPECT_EQ(world._41, 0.0f);
}

TEST_F(StateTest, StageAndSamplerStatesStartAtTheDocumentedDefaults) {
  for (DWORD stage = 0; stage < 8; ++stage) {
    // The table is built anew for each stage because some defaults depend on it: only stage 0 has
    // its colour and alpha operations on, and the coordinate index is the stage's own number, 3
    // for stage 3.
    const struct {
      D3DTEXTURESTAGESTATETYPE type;
      DWORD value;
    } defaults[] = {
        {D3DTSS_COLOROP, stage == 0 ? DWORD{D3DTOP_MODULATE} : DWORD{D3DTOP_DISABLE}},
        {D3DTSS_COLORARG1, D3DTA_TEXTURE}, {D3DTSS_COLORARG2, D3DTA_CURRENT},
        {D3DTSS_ALPHAOP, stage == 0 ? DWORD{D3DTOP_SELECTARG1} : DWORD{D3DTOP_DISABLE}},
        {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {D3DTSS_ALPHAARG2, D3DTA_CURRENT},
        {D3DTSS_TEXCOORDINDEX, stage}, {D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    };
    for (const auto& d : defaults) {
      DWORD value = 0xDEADBEEF;
      ASSERT_EQ(device_->GetTextureStageState(stage, d.type, &value), S_OK);
      EXPECT_EQ(value, d.value) << "stage " << stage << " type " << d.type;
    }
    DWORD value = 0;
    device_->GetSamplerState(stage, D3DSAMP_ADDRESSU, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTADDRESS_WRAP));
    device_->GetSamplerState(stage, D3DSAMP_MINFILTER, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT));
    // value still holds D3DTEXF_POINT from the read before, so the 0 of D3DTEXF_NONE has to come
    // from this call.
    device_->GetSamplerState(stage, D3DSAMP_MIPFILTER, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_NONE));
  }
}

TEST_F(StateTest, EveryNamedStateReadsBackWhatWasSet) {
  int named = 0;
  // Walks the numbers without a list of names: the getter's answer decides which ones count as
  // states.
  for (DWORD state = 0; state < kRenderStateCount; ++state) {
    const auto type = static_cast<D3DRENDERSTATETYPE>(state);
    DWORD value = 0;
    if (device_->GetRenderState(type, &value) != S_OK) {
      // Getter and setter must agree on which numbers exist, so one refused for reading is refused
      // for writing too.
      EXPECT_EQ(device_->SetRenderState(type, 1), D3DERR_INVALIDCALL) << state;
      continue;
    }
    ++named;
    // The value carries the state's number (state 7 gets 0x1007) and lies outside the enum range
    // of many states, so the device has to store it as given, without validating it.
    ASSERT_EQ(device_->SetRenderState(type, 0x1000 + state), S_OK);
    device_->GetRenderState(type, &value);
    EXPECT_EQ(value, 0x1000 + state);
  }
  // Keeps the loop from passing with nothing tested, as it would if the getter refused every
  // number.
  EXPECT_GT(named, 100);
  for (DWORD stage = 0; stage < 8; ++stage)
    for (DWORD type = 1; type < kStageStateCount; ++type) {
      const auto t = static_cast<D3DTEXTURESTAGESTATETYPE>(type);
      DWORD value = 0;
      if (device_->GetTextureStageState(stage, t, &value) != S_OK) continue;
      // Stage and type both show in the value, stage 2 with type 11 giving 211, so a mixed-up
      // index reads back as a different number.
      ASSERT_EQ(device_->SetTextureStageState(stage, t, stage * 100 + type), S_OK);
      device_->GetTextureStageState(stage, t, &value);
      EXPECT_EQ(value, stage * 100 + type);
    }
  for (DWORD sampler = 0; sampler < 8; ++sampler)
    for (DWORD type = 1; type < kSamplerStateCount; ++type) {
      const auto t = static_cast<D3DSAMPLERSTATETYPE>(type);
      // No type is skipped here: each number from 1 up to the count must be accepted.
      ASSERT_EQ(device_->SetSamplerState(sampler, t, sampler * 100 + type), S_OK);
      DWORD value = 0;
      device_->GetSamplerState(sampler, t, &value);
      EXPECT_EQ(value, sampler * 100 + type);
    }
  // The rest of the device state.
  D3DMATERIAL9 material{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, 8};
  device_->SetMaterial(&material);
  D3DMATERIAL9 readMaterial{};
  device_->GetMaterial(&readMaterial);
  // A bytewise compare works because D3DMATERIAL9 is seventeen floats with no padding.
  EXPECT_EQ(std::memcmp(&material, &readMaterial, sizeof material), 0);
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Direction = {0, -1, 0};
  D3DLIGHT9 readLight{};
  // Has to come before SetLight: a light index that was never set is an error, not a default
  // light.
  EXPECT_EQ(device_->GetLight(3, &readLight), D3DERR_INVALIDCALL);
  device_->SetLight(3, &light);
  device_->LightEnable(3, TRUE);
  device_->GetLight(3, &readLight);
  EXPECT_EQ(readLight.Direction.y, -1.0f);
  BOOL enabled = FALSE;
  device_->GetLightEnable(3, &enabled);
  EXPECT_EQ(enabled, TRUE);
  D3DMATRIX view{};
  // Differs from the identity default, so a SetTransform that did nothing would be noticed.
  view._11 = 2;
  view._44 = 1;
  device_->SetTransform(D3DTS_VIEW, &view);
  D3DMATRIX readView{};
  device_->GetTransform(D3DTS_VIEW, &readView);
  EXPECT_EQ(readView._11, 2.0f);
  const D3DVIEWPORT9 viewport{10, 20, 100, 50, 0.25f, 0.75f};
  device_->SetViewport(&viewport);
  D3DVIEWPORT9 readViewport{};
  device_->GetViewport(&readViewport);
  EXPECT_EQ(readViewport.Y, 20u);
  EXPECT_EQ(readViewport.MinZ, 0.25f);
  // The right edge would be 300 + 100 = 400, past the 320 wide target, so the call is refused; the
  // viewport before it ends at 110 x 70 and fits.
  const D3DVIEWPORT9 tooLarge{300, 0, 100, 50, 0, 1};
  EXPECT_EQ(device_->SetViewport(&tooLarge), D3DERR_INVALIDCALL);
  device_->SetFVF(0x142);
  DWORD fvf = 0;
  device_->GetFVF(&fvf);
  EXPECT_EQ(fvf, 0x142u);
}

TEST_F(StateTest, CapsAndCreationParameters) {
  D3DCAPS9 caps{};
  ASSERT_EQ(device_->GetDeviceCaps(&caps), S_OK);
  EXPECT_EQ(caps.MaxVertexIndex, 0x00FFFFFFu);
  // The same eight stages that the loops above go through.
  EXPECT_EQ(caps.MaxTextureBlendStages, 8u);
  D3DDEVICE_CREATION_PARAMETERS params{};
  ASSERT_EQ(device_->GetCreationParameters(&params), S_OK);
  EXPECT_EQ(params.DeviceType, D3DDEVTYPE_NULLREF);
}

}  // namespace
