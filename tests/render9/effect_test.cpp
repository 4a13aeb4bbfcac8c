// Effect files and the effect object on the recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "render9/d3dx9.h"
#include "render9/effect_file.h"
#include "render9/null_device.h"
#include "support/test_support.h"

namespace {

TEST(EffectFile, RefusesBrokenFilesWithTheLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"param float4 A = {1, 2;", "line 1: '}' expected"},
      {"param vec4 A;", "line 1: unknown type 'vec4'"},
      {"param float A;\nparam int A;", "line 2: parameter 'A' named twice"},
      {"param texture T < string name = \"x.png; >;\n", "line 1: a text runs past the end of its line"},
      {"param string S = \"x", "line 1: a text is not closed"},
      {"\n\nshader X {}", "line 3: unknown item 'shader'"},
      {"program P { vertex { void main() { }", "line 1: a body is not closed"},
      {"program P { vertex { } }", "line 1: program 'P' needs a vertex and a fragment stage"},
      {"texfunc F { vec4 F(vec3 p, vec3 t) { return vec4(1); }", "line 1: a body is not closed"},
      {"technique T { pass { program = Missing; } }", "line 1: no program 'Missing'"},
      {"technique T { pass { Texture[99] = X; } }", "line 1: a state index runs 0 to 15"},
      {"technique T { step { } }", "line 1: 'pass' expected"},
      {"param float A = 1e;", "line 1: bad number '1e'"},
  };
  for (const auto& c : cases) {
    r9::fx::EffectFile file;
    std::string error;
    EXPECT_FALSE(r9::fx::ParseEffect(c.text, &file, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_TRUE(file.parameters.empty());
  }
  // Braces inside comments of a body do not count.
  r9::fx::EffectFile file;
  std::string error;
  // If comments counted, the first closing brace would end the body before F is even declared.
  EXPECT_TRUE(r9::fx::ParseEffect("texfunc F { // }\n vec4 F(vec3 p, vec3 t) { /* { */ return vec4(1); } }", &file,
                                  &error))
      << error;
  ASSERT_EQ(file.functions.size(), 1u);
  // A list longer than sixteen values is refused.
  std::string list = "param float4x4 M = {";
  // Builds seventeen values, one more than a float4x4 holds, to hit the limit exactly.
  for (int i = 0; i < 17; ++i) list += i == 0 ? "1" : ", 1";
  EXPECT_FALSE(r9::fx::ParseEffect(list + "};", &file, &error));
  EXPECT_EQ(error, "line 1: more than 16 values in a list");
}

// Unlike the GL fixture, this one owns its device, so each test starts from default states and an
// empty call record. The effect goes before the device it was made on. A test that releases the
// effect itself must set effect_ to null, or TearDown releases it a second time.
class EffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateNullDevice(64, 64, &device_), S_OK);
    ID3DXBuffer* errors = nullptr;
    ASSERT_EQ(D3DXCreateEffectFromFileA(device_, qvtest::FixturePath("gfx/hull.fx").c_str(), nullptr, nullptr, 1,
                                        nullptr, &effect_, &errors),
              S_OK);
    // Success leaves the error buffer null, so there is nothing to release.
    EXPECT_EQ(errors, nullptr);
  }
  void TearDown() override {
    if (effect_ != nullptr) effect_->Release();
    device_->Release();
  }
  r9::NullDevice* device_ = nullptr;
  ID3DXEffect* effect_ = nullptr;
};

TEST_F(EffectTest, ParametersAnnotationsAndValues) {
  D3DXEFFECT_DESC desc{};
  ASSERT_EQ(effect_->GetDesc(&desc), S_OK);
  // These counts mirror hull.fx and have to follow when a parameter, technique or function is
  // added to it.
  EXPECT_EQ(desc.Parameters, 16u);
  EXPECT_EQ(desc.Techniques, 3u);
  EXPECT_EQ(desc.Functions, 3u);

  // Semantics match in any case.
  for (const char* semantic : {"WORLDVIEWPROJECTION", "worldviewprojection", "WorldViewProjection"})
    EXPECT_EQ(effect_->GetParameterBySemantic(nullptr, semantic), effect_->GetParameter(nullptr, 0)) << semantic;
  EXPECT_EQ(effect_->GetParameterBySemantic(nullptr, "Specular"), nullptr);

  // A null parent means the effect's top level. The handle found here and the name Tint reach the
  // same value, which the calls below mix on purpose.
  D3DXHANDLE tint = effect_->GetParameterByName(nullptr, "Tint");
  D3DXPARAMETER_DESC p{};
  ASSERT_EQ(effect_->GetParameterDesc(tint, &p), S_OK);
  EXPECT_STREQ(p.Name, "Tint");
  EXPECT_STREQ(p.Semantic, "Diffuse");
  EXPECT_EQ(p.Class, D3DXPC_VECTOR);
  EXPECT_EQ(p.Columns, 4u);
  D3DXVECTOR4 v;
  ASSERT_EQ(effect_->GetVector(tint, &v), S_OK);
  // The default written in the effect file, before any Set call.
  EXPECT_FLOAT_EQ(v.y, 0.5f);
  // A name serves as a handle too.
  const D3DXVECTOR4 set(0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_EQ(effect_->SetVector("Tint", &set), S_OK);
  effect_->GetVector(tint, &v);
  EXPECT_FLOAT_EQ(v.w, 0.4f);
  INT passes = 0;
  EXPECT_EQ(effect_->GetInt("Passes", &passes), S_OK);
  EXPECT_EQ(passes, 2);
  BOOL glowing = FALSE;
  EXPECT_EQ(effect_->GetBool("Glowing", &glowing), S_OK);
  EXPECT_TRUE(glowing);
  EXPECT_EQ(effect_->SetString("Tint", "x"), D3DERR_INVALIDCALL);  // wrong kind
  EXPECT_EQ(effect_->SetFloat("NoSuch", 1.0f), D3DERR_INVALIDCALL);
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, 1, 2, 3);
  EXPECT_EQ(effect_->SetMatrix("WorldViewProj", &m), S_OK);
  D3DXMATRIX back;
  effect_->GetMatrix("WorldViewProj", &back);
  // D3DX keeps the translation in the fourth row, so _42 is the y offset, the 2 of (1, 2, 3).
  EXPECT_FLOAT_EQ(back._42, 2.0f);

  // Annotations read as the texture loader reads them.
  D3DXHANDLE ramp = effect_->GetParameterByName(nullptr, "Ramp");
  ASSERT_EQ(effect_->GetParameterDesc(ramp, &p), S_OK);
  EXPECT_EQ(p.Type, D3DXPT_TEXTURE);
  ASSERT_EQ(p.Annotations, 3u);
  // An annotation's handle works wherever a parameter's does: GetParameterDesc, GetString and
  // GetInt all take it.
  D3DXHANDLE function = effect_->GetAnnotation(ramp, 0);
  ASSERT_EQ(effect_->GetParameterDesc(function, &p), S_OK);
  EXPECT_STREQ(p.Name, "function");
  LPCSTR text = nullptr;
  ASSERT_EQ(effect_->GetString(function, &text), S_OK);
  EXPECT_STREQ(text, "MakeRamp");
  INT width = 0;
  EXPECT_EQ(effect_->GetInt(effect_->GetAnnotation(ramp, 1), &width), S_OK);
  EXPECT_EQ(width, 16);
  // Ramp has three annotations, so index 3 is the first one past the end. The next line checks
  // that a null parent has none.
  EXPECT_EQ(effect_->GetAnnotation(ramp, 3), nullptr);
  EXPECT_EQ(effect_->GetAnnotation(nullptr, 0), nullptr);
  EXPECT_NE(effect_->GetAnnotationByName(effect_->GetTechniqueByName("Broken"), "note"), nullptr);

  // The parameter holds its texture.
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
  EXPECT_EQ(effect_->SetTexture(ramp, texture), S_OK);
  // AddRef and Release are paired only to read the count: one reference is the test's, the other
  // the effect's.
  texture->AddRef();
  EXPECT_EQ(texture->Release(), 2u);
  IDirect3DBaseTexture9* got = nullptr;
  EXPECT_EQ(effect_->GetTexture(ramp, &got), S_OK);
  EXPECT_EQ(got, texture);
  // GetTexture hands out a reference of its own, which the caller gives back.
  got->Release();
  texture->Release();  // the effect's reference keeps it
  // The test has dropped its last reference, so the one live resource is kept by the parameter
  // alone. Releasing the effect must then bring the count to zero.
  EXPECT_EQ(device_->LiveResources(), 1u);
  effect_->Release();
  effect_ = nullptr;
  EXPECT_EQ(device_->LiveResources(), 0u);
}

TEST_F(EffectTest, EndRestoresWhatThePassesSet) {
  // Known values set before Begin, different from the SRCALPHA the pass sets, so that a restore at
  // End can be told from a state left alone.
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
  // On the recording device a technique is valid once it parsed.
  D3DXHANDLE first = nullptr;
  EXPECT_EQ(effect_->FindNextValidTechnique(nullptr, &first), S_OK);
  EXPECT_EQ(first, effect_->GetTechniqueByName("Broken"));
  ASSERT_EQ(effect_->SetTechnique("Tinted"), S_OK);
  UINT passes = 0;
  ASSERT_EQ(effect_->Begin(&passes, 0), S_OK);
  EXPECT_EQ(passes, 1u);
  EXPECT_EQ(effect_->SetTechnique("Fixed"), D3DERR_INVALIDCALL);  // not while begun
  ASSERT_EQ(effect_->BeginPass(0), S_OK);
  DWORD value = 0;
  // BeginPass writes the pass's states to the device at once, before any draw.
  device_->GetRenderState(D3DRS_SRCBLEND, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DBLEND_SRCALPHA));
  device_->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(effect_->CommitChanges(), S_OK);
  EXPECT_EQ(effect_->EndPass(), S_OK);
  EXPECT_EQ(effect_->End(), S_OK);
  // The first two pairs are the values set at the top of the test. Blending and cull mode were
  // never set by it, so for those End has to bring back the device's defaults.
  for (const auto& [state, expected] : {std::pair{D3DRS_SRCBLEND, DWORD{D3DBLEND_ONE}},
                                        std::pair{D3DRS_DESTBLEND, DWORD{D3DBLEND_ZERO}},
                                        std::pair{D3DRS_ALPHABLENDENABLE, DWORD{FALSE}},
                                        std::pair{D3DRS_CULLMODE, DWORD{D3DCULL_CCW}}}) {
    device_->GetRenderState(state, &value);
    EXPECT_EQ(value, expected) << state;
  }
  // The effect is no longer begun, so a second End has nothing to close and is refused.
  EXPECT_EQ(effect_->End(), D3DERR_INVALIDCALL);

  // Texture stages and samplers of a fixed-function pass come back too; the
  // texture binding's reference is given back at End.
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
  effect_->SetTexture("DiffuseMap", texture);
  ASSERT_EQ(effect_->SetTechnique("Fixed"), S_OK);
  ASSERT_EQ(effect_->Begin(&passes, 0), S_OK);
  EXPECT_EQ(passes, 2u);
  ASSERT_EQ(effect_->BeginPass(0), S_OK);
  IDirect3DBaseTexture9* bound = nullptr;
  device_->GetTexture(0, &bound);
  EXPECT_EQ(bound, texture);
  bound->Release();
  // A texture set inside the pass reaches its stage at CommitChanges.
  IDirect3DTexture9* other = nullptr;
  ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &other, nullptr), S_OK);
  effect_->SetTexture("DiffuseMap", other);
  ASSERT_EQ(effect_->CommitChanges(), S_OK);
  device_->GetTexture(0, &bound);
  EXPECT_EQ(bound, other);
  bound->Release();
  // This changes only the parameter. Without a CommitChanges the stage keeps the other texture
  // until the effect next binds or restores it, so the binding must not depend on the reference
  // the test drops on the next line.
  effect_->SetTexture("DiffuseMap", texture);
  other->Release();
  effect_->EndPass();
  // The second pass is left open on purpose, so that End is called without an EndPass.
  effect_->BeginPass(1);
  effect_->End();  // ends the open pass too
  // Stage 0 was empty before Begin, so restored means null here, not the last texture bound.
  device_->GetTexture(0, &bound);
  EXPECT_EQ(bound, nullptr);
  device_->GetTextureStageState(0, D3DTSS_COLOROP, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_MODULATE));  // its default
  device_->GetRenderState(D3DRS_ZWRITEENABLE, &value);
  EXPECT_EQ(value, 1u);
  // DiffuseMap still refers to this texture; the effect gives that reference back when TearDown
  // releases it.
  texture->Release();
}

TEST_F(EffectTest, TextureFunctionsRecordAndLeaveZeros) {
  const std::string path = qvtest::FixturePath("gfx/hull.fx");
  ID3DXBuffer* shader = nullptr;
  ID3DXBuffer* errors = nullptr;
  // MakeRamp exists, so it is the profile that is refused: texture functions compile as tx_1_0.
  // The next call has the right profile but an unknown name, and passes no error buffer, which
  // must not be needed to report the failure.
  EXPECT_EQ(D3DXCompileShaderFromFileA(path.c_str(), nullptr, nullptr, "MakeRamp", "ps_2_0", 0, &shader, &errors,
                                       nullptr),
            E_FAIL);
  ASSERT_NE(errors, nullptr);
  errors->Release();
  EXPECT_EQ(D3DXCompileShaderFromFileA(path.c_str(), nullptr, nullptr, "NoSuch", "tx_1_0", 0, &shader, nullptr,
                                       nullptr),
            E_FAIL);
  ASSERT_EQ(D3DXCompileShaderFromFileA(path.c_str(), nullptr, nullptr, "MakeRamp", "tx_1_0", 0, &shader, nullptr,
                                       nullptr),
            S_OK);
  ID3DXTextureShader* function = nullptr;
  ASSERT_EQ(D3DXCreateTextureShader(static_cast<const DWORD*>(shader->GetBufferPointer()), &function), S_OK);
  // The compiled buffer carries the function's name and source text, and the shader object gives
  // both back.
  std::string name, source;
  function->GetFunction(&name, &source);
  EXPECT_EQ(name, "MakeRamp");
  EXPECT_NE(source.find("vec4 MakeRamp(vec3 p, vec3 texel)"), std::string::npos);
  EXPECT_EQ(function->SetDefaults(), S_OK);

  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(D3DXCreateTexture(device_, 4, 4, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), S_OK);
  // Drops the calls recorded so far, so the single call counted below is the fill, made once for
  // the whole mip chain.
  device_->ClearCalls();
  EXPECT_EQ(D3DXFillTextureTX(texture, function), S_OK);
  ASSERT_EQ(device_->Calls().size(), 1u);
  // rfind with position 0 tests for a prefix, so the call's arguments are left open.
  EXPECT_EQ(device_->Calls()[0].rfind("FillTextureTX(", 0), 0u);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
  // The recording device notes the fill but runs no function, so the texels are zeros.
  EXPECT_EQ(*static_cast<DWORD*>(locked.pBits), 0u);
  texture->UnlockRect(0);
  EXPECT_EQ(D3DXFillTextureTX(nullptr, function), D3DERR_INVALIDCALL);
  texture->Release();
  function->Release();

  // A buffer that is not a texture function is refused.
  std::memset(shader->GetBufferPointer(), 0, 4);
  EXPECT_EQ(D3DXCreateTextureShader(static_cast<const DWORD*>(shader->GetBufferPointer()), &function),
            D3DXERR_INVALIDDATA);
  shader->Release();
}

TEST(EffectCreate, BrokenAndMissingFiles) {
  r9::NullDevice* device = nullptr;
  ASSERT_EQ(r9::CreateNullDevice(8, 8, &device), S_OK);
  // A non-null value that is never followed. It is there so the check after the failed call proves
  // that the call itself wrote null.
  ID3DXEffect* effect = reinterpret_cast<ID3DXEffect*>(&device);
  ID3DXBuffer* errors = nullptr;
  EXPECT_EQ(D3DXCreateEffectFromFileA(device, "/no/such.fx", nullptr, nullptr, 0, nullptr, &effect, &errors),
            D3DERR_NOTFOUND);
  EXPECT_EQ(effect, nullptr);
  // The text is well formed but the value has the wrong type. Unlike the errors from ParseEffect
  // above, this message names the parameter and not a line.
  const char bad[] = "param float4 Tint = \"red\";";
  EXPECT_EQ(D3DXCreateEffect(device, bad, sizeof bad - 1, nullptr, nullptr, 0, nullptr, &effect, &errors),
            D3DXERR_INVALIDDATA);
  ASSERT_NE(errors, nullptr);
  EXPECT_STREQ(static_cast<const char*>(errors->GetBufferPointer()),
               "the value of 'Tint' does not suit its type float4");
  errors->Release();
  // A state the device does not know makes its technique invalid.
  const char state[] = "technique T { pass { NoSuchState = 1; } }";
  // Creation succeeds, because state names are judged only when a technique is validated. With its
  // one technique invalid, the search ends at once with S_FALSE and Begin refuses to start.
  ASSERT_EQ(D3DXCreateEffect(device, state, sizeof state - 1, nullptr, nullptr, 0, nullptr, &effect, nullptr), S_OK);
  EXPECT_EQ(effect->ValidateTechnique(effect->GetTechnique(0)), E_FAIL);
  D3DXHANDLE next = nullptr;
  EXPECT_EQ(effect->FindNextValidTechnique(nullptr, &next), S_FALSE);
  EXPECT_EQ(effect->Begin(nullptr, 0), D3DERR_INVALIDCALL);
  effect->Release();
  device->Release();
}

}  // namespace
