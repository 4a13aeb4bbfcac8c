// Sprites, lines and off-screen scenes on the recording device: what they
// hand the device, and what they leave behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "render9/d3dx9.h"
#include "render9/null_device.h"

namespace {

// Drives the D3DX sprite, line and render-to-surface helpers on a recording device and judges them
// by the text lines it keeps. A test clears the lines, acts, and picks out what it needs by
// prefix; a state snapshot taken before and after shows whether the caller's states came back.
// Each test gets a fresh device, so the fixture's texture appears in the lines as tex1 and a
// second one as tex2. TearDown requires a device count of zero, so tests release what they create.
class Sprite2DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateNullDevice(256, 256, &device_), S_OK);
    ASSERT_EQ(device_->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_, nullptr),
              S_OK);
  }
  void TearDown() override {
    texture_->Release();
    EXPECT_EQ(device_->Release(), 0u);
  }

  // Matches at the start of a line, so "DrawPrimitiveUP" does not pick up DrawIndexedPrimitiveUP
  // lines. The order of the calls is kept.
  std::vector<std::string> Lines(const char* prefix) {
    std::vector<std::string> out;
    for (const std::string& line : device_->Calls())
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }

  // Every state sprites and lines touch, read back.
  std::vector<DWORD> StateSnapshot() {
    std::vector<DWORD> out;
    // The bounds here and below take in the Direct3D 9 enumerations up to 209 for render states,
    // 32 for stage states and 13 for sampler states. Numbers the device refuses are skipped.
    // Values carry no labels, so two snapshots compare well as long as the same numbers are
    // refused both times.
    for (DWORD rs = 0; rs < 210; ++rs) {
      DWORD v = 0;
      if (SUCCEEDED(device_->GetRenderState(static_cast<D3DRENDERSTATETYPE>(rs), &v))) out.push_back(v);
    }
    for (DWORD stage = 0; stage < 2; ++stage)
      for (DWORD t = 1; t < 33; ++t) {
        DWORD v = 0;
        if (SUCCEEDED(device_->GetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(t), &v)))
          out.push_back(v);
      }
    for (DWORD t = 1; t < 14; ++t) {
      DWORD v = 0;
      if (SUCCEEDED(device_->GetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(t), &v))) out.push_back(v);
    }
    DWORD fvf = 0;
    device_->GetFVF(&fvf);
    out.push_back(fvf);
    return out;
  }

  // A state of the caller's that 2D drawing changes.
  void Disturb() {
    // With the defaults left in place, a helper that restored defaults instead of the caller's
    // values could pass unnoticed.
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
    device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    device_->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
  }

  r9::NullDevice* device_ = nullptr;
  IDirect3DTexture9* texture_ = nullptr;
};

TEST_F(Sprite2DTest, TwoHundredDrawsOfOneTextureMakeOneDrawAndEndRestoresEveryState) {
  Disturb();
  const std::vector<DWORD> before = StateSnapshot();
  ID3DXSprite* sprite = nullptr;
  ASSERT_EQ(D3DXCreateSprite(device_, &sprite), S_OK);
  device_->BeginScene();
  ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), S_OK);
  // Cleared after Begin, so lines left by setting up the states do not mix with those of the
  // draws.
  device_->ClearCalls();
  for (int i = 0; i < 200; ++i) {
    // Lays the sprites out in rows of 16: number 17 lands at (16, 16). All 200 fit in 13 rows,
    // inside the 256x256 target.
    const D3DXVECTOR3 at(static_cast<float>(i % 16) * 16, static_cast<float>(i / 16) * 16, 0);
    ASSERT_EQ(sprite->Draw(texture_, nullptr, nullptr, &at, 0xFFFFFFFFu), S_OK);
  }
  EXPECT_TRUE(Lines("DrawIndexedPrimitiveUP").empty());  // queued until End
  ASSERT_EQ(sprite->End(), S_OK);
  device_->EndScene();
  ASSERT_EQ(Lines("DrawIndexedPrimitiveUP").size(), 1u);
  // 200 quads of 4 vertices and 2 triangles give 800 and 400. The Batch line counts indices
  // instead, 400 * 3 = 1200.
  EXPECT_EQ(
      Lines("DrawIndexedPrimitiveUP")[0].rfind("DrawIndexedPrimitiveUP(TRIANGLELIST, 0, 800, 400, #", 0), 0u);
  EXPECT_TRUE(Lines("DrawPrimitiveUP").empty());
  EXPECT_EQ(Lines("Batch"),
            (std::vector<std::string>{"Batch(TRIANGLELIST, draws 1, vertices 800, indices 1200)"}));
  EXPECT_EQ(StateSnapshot(), before);
  // End has closed the pair, so a second End and a Draw without Begin must both be refused.
  EXPECT_EQ(sprite->End(), D3DERR_INVALIDCALL);
  EXPECT_EQ(sprite->Draw(texture_, nullptr, nullptr, nullptr, 0), D3DERR_INVALIDCALL);  // outside Begin
  EXPECT_EQ(sprite->Release(), 0u);
}

// Each run of consecutive draws of one texture leaves as one texture set and
// one draw, in call order. The script: A and B draw one of two textures, T
// sets another transform, C draws A in another colour, | flushes and E ends
// the sprite and begins it again with other flags.
TEST_F(Sprite2DTest, RunsOfOneTextureMergeAndATextureChangeOrAFlushSplits) {
  IDirect3DTexture9* other = nullptr;
  ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &other, nullptr), S_OK);
  struct Case {
    const char* script;
    std::vector<std::string> runs;  // texture and quads of each draw, in order
  };
  // Each run reads as a texture name and a number of quads. "ABA" gives three runs because draws
  // are not sorted by texture: joining both A draws would change which sprite lies on top.
  const Case cases[] = {
      {"AAA", {"tex1 3"}},
      {"ATCA", {"tex1 3"}},  // transforms and colours live in the vertices
      {"ABA", {"tex1 1", "tex2 1", "tex1 1"}},
      {"AABBBA", {"tex1 2", "tex2 3", "tex1 1"}},
      {"AA|AB", {"tex1 2", "tex1 1", "tex2 1"}},
      {"AAEA", {"tex1 2", "tex1 1"}},
  };
  for (const Case& c : cases) {
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(device_, &sprite), S_OK);
    device_->ClearCalls();
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), S_OK);
    D3DXMATRIX moved;
    D3DXMatrixTranslation(&moved, 5, 7, 0);
    for (const char* op = c.script; *op != 0; ++op) {
      // T is handled apart from the chain below, whose last branch has to exclude it or it would
      // also draw.
      if (*op == 'T') sprite->SetTransform(&moved);
      if (*op == '|') {
        ASSERT_EQ(sprite->Flush(), S_OK);
      } else if (*op == 'E') {
        ASSERT_EQ(sprite->End(), S_OK);
        // The new Begin passes 0 in place of the blend flag, so quads on either side may not share
        // a draw.
        ASSERT_EQ(sprite->Begin(0), S_OK);
      } else if (*op != 'T') {
        IDirect3DTexture9* texture = *op == 'B' ? other : texture_;
        ASSERT_EQ(sprite->Draw(texture, nullptr, nullptr, nullptr, *op == 'C' ? 0x80FF0000u : 0xFFFFFFFFu), S_OK);
      }
    }
    ASSERT_EQ(sprite->End(), S_OK);
    // Each texture set is followed by its draw.
    std::vector<std::string> runs;
    std::string texture;
    for (const std::string& line : device_->Calls()) {
      // The text before the texture name is 14 characters long and the closing bracket one more,
      // so "SetTexture(0, tex2)", 19 characters, yields the 4 of "tex2".
      if (line.rfind("SetTexture(0, tex", 0) == 0) texture = line.substr(14, line.size() - 15);
      if (line.rfind("DrawIndexedPrimitiveUP(TRIANGLELIST, 0, ", 0) != 0) continue;
      // The prefix is 40 characters long and stoul stops at the comma after the vertex count.
      // Twelve vertices mean 12 / 2 = 6 triangles, checked on the next line, and 12 / 4 = 3 quads.
      const unsigned vertices = static_cast<unsigned>(std::stoul(line.substr(40)));
      EXPECT_NE(line.find(", " + std::to_string(vertices / 2) + ", #"), std::string::npos) << line;
      runs.push_back(texture + " " + std::to_string(vertices / 4));
      // Clearing the name makes a draw without a texture set of its own show up as a run with no
      // name, which fails the comparison.
      texture.clear();
    }
    EXPECT_EQ(runs, c.runs) << c.script;
    EXPECT_TRUE(Lines("DrawPrimitiveUP").empty()) << c.script;
    EXPECT_EQ(sprite->Release(), 0u);
  }
  EXPECT_EQ(other->Release(), 0u);
}

// 16-bit indices reach 16,384 quads: a longer run is split there.
TEST_F(Sprite2DTest, ARunLongerThanTheIndicesReachIsSplit) {
  ID3DXSprite* sprite = nullptr;
  ASSERT_EQ(D3DXCreateSprite(device_, &sprite), S_OK);
  ASSERT_EQ(sprite->Begin(0), S_OK);
  // One quad more than 65536 / 4 = 16384, the smallest run that needs a second draw.
  for (int i = 0; i < 16385; ++i)
    ASSERT_EQ(sprite->Draw(texture_, nullptr, nullptr, nullptr, 0xFFFFFFFFu), S_OK);
  // Clearing after the last Draw and still finding both draws below shows that the queue waits for
  // End even past the limit.
  device_->ClearCalls();
  ASSERT_EQ(sprite->End(), S_OK);
  const std::vector<std::string> draws = Lines("DrawIndexedPrimitiveUP");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].rfind("DrawIndexedPrimitiveUP(TRIANGLELIST, 0, 65536, 32768, #", 0), 0u) << draws[0];
  EXPECT_EQ(draws[1].rfind("DrawIndexedPrimitiveUP(TRIANGLELIST, 0, 4, 2, #", 0), 0u) << draws[1];
  // The second part sets the texture again although it is the same one.
  EXPECT_EQ(Lines("SetTexture(0, tex1)").size(), 2u);
  EXPECT_EQ(sprite->Release(), 0u);
}

TEST_F(Sprite2DTest, TheQueueHoldsItsTexturesUntilTheFlush) {
  IDirect3DTexture9* other = nullptr;
  ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &other, nullptr), S_OK);
  ID3DXSprite* sprite = nullptr;
  ASSERT_EQ(D3DXCreateSprite(device_, &sprite), S_OK);
  ASSERT_EQ(sprite->Begin(0), S_OK);
  sprite->Draw(texture_, nullptr, nullptr, nullptr, 0xFFFFFFFFu);
  sprite->Draw(other, nullptr, nullptr, nullptr, 0xFFFFFFFFu);
  sprite->Draw(texture_, nullptr, nullptr, nullptr, 0xFFFFFFFFu);
  // The caller's reference is gone, so the 1 that remains belongs to the queue, and the flush
  // below draws with a texture that nobody else holds.
  EXPECT_EQ(other->Release(), 1u);  // the queue keeps it until the flush
  device_->ClearCalls();
  ASSERT_EQ(sprite->Flush(), S_OK);
  // The bare prefix would match a SetTextureStageState line as well, so this also requires that
  // the flush sets no stage states.
  EXPECT_EQ(Lines("SetTexture"),
            (std::vector<std::string>{"SetTexture(0, tex1)", "SetTexture(0, tex2)", "SetTexture(0, tex1)"}));
  ASSERT_EQ(sprite->End(), S_OK);
  EXPECT_EQ(sprite->Release(), 0u);
}

TEST_F(Sprite2DTest, LinesAreQuadsAndRestoreTheirStates) {
  Disturb();
  const std::vector<DWORD> before = StateSnapshot();
  ID3DXLine* line = nullptr;
  ASSERT_EQ(D3DXCreateLine(device_, &line), S_OK);
  // A line without width has no area to draw, so zero is refused and the width is set properly
  // next.
  EXPECT_EQ(line->SetWidth(0.0f), D3DERR_INVALIDCALL);
  ASSERT_EQ(line->SetWidth(2.0f), S_OK);
  // Three points make two segments, each a quad of two triangles: 4 in all. With antialiasing a
  // segment becomes three quads, so 2 * 3 * 2 = 12.
  const D3DXVECTOR2 points[3] = {{10, 10}, {100, 10}, {100, 80}};
  device_->ClearCalls();
  ASSERT_EQ(line->Draw(points, 3, 0xFFFFFFFFu), S_OK);  // brackets itself
  EXPECT_EQ(Lines("DrawPrimitiveUP").size(), 1u);
  EXPECT_NE(Lines("DrawPrimitiveUP")[0].find("TRIANGLELIST, 4,"), std::string::npos);
  line->SetAntialias(TRUE);
  device_->ClearCalls();
  ASSERT_EQ(line->Draw(points, 3, 0xFFFFFFFFu), S_OK);
  EXPECT_NE(Lines("DrawPrimitiveUP")[0].find("TRIANGLELIST, 12,"), std::string::npos);  // core and two ramps
  // A single point makes no segment. The snapshot after it covers the refused call as well as both
  // drawings.
  EXPECT_EQ(line->Draw(points, 1, 0xFFFFFFFFu), D3DERR_INVALIDCALL);
  EXPECT_EQ(StateSnapshot(), before);
  EXPECT_EQ(line->Release(), 0u);
}

TEST_F(Sprite2DTest, RenderToSurfacePutsBackTargetDepthAndViewport) {
  IDirect3DTexture9* target = nullptr;
  ASSERT_EQ(device_->CreateTexture(64, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                   &target, nullptr),
            S_OK);
  IDirect3DSurface9* surface = nullptr;
  target->GetSurfaceLevel(0, &surface);
  ID3DXRenderToSurface* rts = nullptr;
  ASSERT_EQ(D3DXCreateRenderToSurface(device_, 64, 32, D3DFMT_A8R8G8B8, TRUE, D3DFMT_D16, &rts), S_OK);
  // This viewport matches neither the whole back buffer nor the 64x32 surface, so finding it again
  // afterwards means that it was really saved.
  const D3DVIEWPORT9 viewport{8, 8, 100, 100, 0, 1};
  device_->SetViewport(&viewport);
  IDirect3DSurface9* backBefore = nullptr;
  IDirect3DSurface9* depthBefore = nullptr;
  device_->GetRenderTarget(0, &backBefore);
  device_->GetDepthStencilSurface(&depthBefore);

  ASSERT_EQ(rts->BeginScene(surface, nullptr), S_OK);
  IDirect3DSurface9* now = nullptr;
  device_->GetRenderTarget(0, &now);
  EXPECT_EQ(now, surface);
  now->Release();
  D3DVIEWPORT9 inside;
  device_->GetViewport(&inside);
  // The null viewport passed to BeginScene stands for the whole surface, hence 64.
  EXPECT_EQ(inside.Width, 64u);
  // Scenes do not nest: a second BeginScene before EndScene is refused, and the first must still
  // end normally.
  EXPECT_EQ(rts->BeginScene(surface, nullptr), D3DERR_INVALIDCALL);
  ASSERT_EQ(rts->EndScene(0), S_OK);

  device_->GetRenderTarget(0, &now);
  EXPECT_EQ(now, backBefore);
  now->Release();
  device_->GetDepthStencilSurface(&now);
  EXPECT_EQ(now, depthBefore);
  now->Release();
  D3DVIEWPORT9 after;
  // Binding a render target resets the viewport, so EndScene has to restore the viewport after the
  // target. The other way round would leave 256 here instead of 100.
  device_->GetViewport(&after);
  EXPECT_EQ(after.X, 8u);
  EXPECT_EQ(after.Width, 100u);
  D3DXRTS_DESC desc;
  // The back buffer tried below is 256x256 while the helper was made for 64x32.
  rts->GetDesc(&desc);
  EXPECT_EQ(desc.DepthStencilFormat, D3DFMT_D16);
  // A surface of another size is refused.
  EXPECT_EQ(rts->BeginScene(backBefore, nullptr), D3DERR_INVALIDCALL);

  // The surface is a level of target and holds a reference on it, so it has to go before the
  // texture's own count is expected to be zero.
  for (IUnknown* u : std::initializer_list<IUnknown*>{backBefore, depthBefore, surface, rts}) u->Release();
  EXPECT_EQ(target->Release(), 0u);
}

}  // namespace
