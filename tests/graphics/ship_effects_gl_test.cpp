// The generated ship effects compile and validate on the GL device: every
// technique of "ship.fx" and "shipTnL.fx" with its programs.
#include <gtest/gtest.h>

#include <string>

#include "render9/d3dx9effect.h"
#include "render9/gl_device.h"

namespace {

class ShipEffectsGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateHeadlessDevice(16, 16, &device_), S_OK)
        << "no EGL surfaceless display with a GL 3.3 core context";
  }
  void TearDown() override {
    if (device_ != nullptr) EXPECT_EQ(device_->Release(), 0u);
  }
  ID3DXEffect* Load(const char* file) {
    const std::string path = std::string(QV_GFX_FOLDER) + "/fx/" + file;
    ID3DXEffect* effect = nullptr;
    EXPECT_EQ(D3DXCreateEffectFromFileA(device_, path.c_str(), nullptr, nullptr, 0, nullptr, &effect, nullptr), S_OK)
        << path;
    return effect;
  }
  IDirect3DDevice9* device_ = nullptr;
};

TEST_F(ShipEffectsGlTest, EveryTechniqueOfBothShipLooksValidates) {
  struct Case {
    const char* file;
    const char* techniques[3];
  } cases[] = {{"ship.fx", {"Ship", nullptr, nullptr}},
               {"shipTnL.fx", {"Textured", "techTexturedLogo", "noTex"}}};
  for (const Case& c : cases) {
    ID3DXEffect* effect = Load(c.file);
    ASSERT_NE(effect, nullptr);
    D3DXHANDLE first = nullptr;
    ASSERT_EQ(effect->FindNextValidTechnique(nullptr, &first), S_OK) << c.file;
    EXPECT_EQ(first, effect->GetTechniqueByName(c.techniques[0])) << c.file;
    for (const char* name : c.techniques) {
      if (name == nullptr) continue;
      D3DXHANDLE technique = effect->GetTechniqueByName(name);
      ASSERT_NE(technique, nullptr) << name;
      EXPECT_EQ(effect->ValidateTechnique(technique), S_OK) << c.file << " " << name;
      D3DXTECHNIQUE_DESC desc{};
      effect->GetTechniqueDesc(technique, &desc);
      EXPECT_EQ(desc.Passes, 2u) << name;  // hull and trim, then the engine
    }
    effect->Release();
  }
}

}  // namespace
