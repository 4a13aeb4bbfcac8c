// Pictures drawn by the GL device, compared with golden images. One device
// (one EGL context) serves the whole binary; a machine without a context
// fails these tests rather than skipping them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "golden.h"
#include "render9/d3dx9.h"
#include "render9/gl_device.h"
#include "render9/test_hooks.h"
#include "shared_gl_device.h"

namespace {

// The tests below write screen positions such as 128, 240 and 256 as plain numbers and the golden
// images have this size, so it can't be changed on its own.
constexpr UINT kSize = 256;
const char* kSuite = "render9";

using r9test::SharedDevice;
// The initialiser runs before main, so the environment is registered in time for the first test.
// Googletest takes ownership of the object; nothing here may delete it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new r9test::SharedDeviceEnvironment(kSize));

// The field order is the one Direct3D fixes for the format below: position with rhw, then diffuse,
// then the texture pair. Its size of 28 bytes is passed as the stride, so a new field needs a
// matching format flag.
struct Vertex2D {
  float x, y, z, rhw;
  D3DCOLOR colour;
  float u, v;
};
// XYZRHW marks positions that are already in pixels, so the world, view and projection matrices
// and the lighting don't touch these vertices.
constexpr DWORD kFvf2D = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// These positions do pass through the three matrices. SetUp leaves those at identity, so x and y
// from -1 to 1 span the viewport and z from 0 to 1 spans the depth range.
struct ColourVertex {
  float x, y, z;
  D3DCOLOR colour;
};
constexpr DWORD kFvfColour = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// The device outlives each test, so a state changed in one would leak into the next. SetUp resets
// the states in its list; a test that changes something outside that list and could affect others
// has to put it back itself, as the lit sphere does with its light.
class GlDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = SharedDevice();
    // A fatal failure in SetUp makes googletest skip the test body, so the tests can use device_
    // without checking it for null.
    ASSERT_NE(device_, nullptr) << "no EGL surfaceless display with a GL 3.3 core context";
    // Put back what the tests change, so each starts from the defaults.
    const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
        {D3DRS_LIGHTING, TRUE},          {D3DRS_CULLMODE, D3DCULL_CCW},     {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},  {D3DRS_DESTBLEND, D3DBLEND_ZERO},  {D3DRS_ZENABLE, D3DZB_TRUE},
        {D3DRS_ZWRITEENABLE, TRUE},      {D3DRS_AMBIENT, 0},                {D3DRS_POINTSPRITEENABLE, FALSE},
        {D3DRS_POINTSCALEENABLE, FALSE}, {D3DRS_SPECULARENABLE, FALSE},     {D3DRS_ALPHATESTENABLE, FALSE}};
    for (const auto& [state, value] : states) device_->SetRenderState(state, value);
    // Some tests release a texture while it is still bound to stage 0. Unbinding every stage here
    // keeps it out of the next test's draws.
    for (DWORD stage = 0; stage < 8; ++stage) device_->SetTexture(stage, nullptr);
    // Colour becomes texture times vertex colour, since CURRENT at stage 0 means the diffuse
    // colour. Alpha comes from the texture alone, because SELECTARG1 ignores the second argument.
    // Tests that blend by vertex alpha therefore switch ALPHAARG1 to DIFFUSE first.
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device_->SetTransform(D3DTS_WORLD, &identity);
    device_->SetTransform(D3DTS_VIEW, &identity);
    device_->SetTransform(D3DTS_PROJECTION, &identity);
    const D3DVIEWPORT9 viewport{0, 0, kSize, kSize, 0, 1};
    device_->SetViewport(&viewport);
    // The test that compares merged with unmerged frames ends with merging off, so it is turned on
    // again here.
    r9::test::SetMerging(device_, true);
    // Clear without rectangles covers the current viewport, so this has to come after SetViewport.
    // The opaque black is the value that tests compare untouched pixels with, and depth 1 lets any
    // nearer geometry pass.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  }

  // Pixels come back row by row from the top, kSize to a row, so (x, y) is at y * kSize + x. The
  // checks are EXPECT because the ASSERT macros can only be used in functions that return void.
  std::vector<DWORD> ReadBack() {
    std::vector<DWORD> pixels;
    UINT w = 0, h = 0;
    EXPECT_EQ(r9::test::ReadBackBuffer(device_, &pixels, &w, &h), S_OK);
    EXPECT_EQ(w, kSize);
    EXPECT_EQ(h, kSize);
    return pixels;
  }

  // Fills a single-level texture by calling texel once per position. The parameter is a plain
  // function pointer, so only lambdas without captures fit. The caller owns the returned reference
  // and must release it.
  IDirect3DTexture9* MakeTexture(UINT w, UINT h, DWORD (*texel)(UINT x, UINT y)) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    for (UINT y = 0; y < h; ++y)
      for (UINT x = 0; x < w; ++x) {
        const DWORD value = texel(x, y);
        // Pitch is the distance between rows in bytes and may be larger than w * 4, so each row's
        // address is computed from it rather than by running on from the previous row.
        std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * 4, &value, 4);
      }
    texture->UnlockRect(0);
    return texture;
  }

  // A screen rectangle as the background and quad nodes lay it out: corners
  // at pixel edges minus half a pixel, texture v = 0 at the top.
  void ScreenQuad(float left, float top, float right, float bottom, D3DCOLOR colour) {
    // Direct3D 9 puts pixel centres at whole coordinates, so the half-pixel shift makes texels and
    // pixels line up. For a quad from 0 to 256, the edges lie at -0.5 and 255.5, and pixel x gets
    // u = (x + 0.5) / 256, the middle of texel x. The order bottom left, top left, bottom right is
    // clockwise on the screen, so the quad survives the default CCW culling.
    const Vertex2D quad[4] = {{left - 0.5f, bottom - 0.5f, 0, 1, colour, 0, 1},
                              {left - 0.5f, top - 0.5f, 0, 1, colour, 0, 0},
                              {right - 0.5f, bottom - 0.5f, 0, 1, colour, 1, 1},
                              {right - 0.5f, top - 0.5f, 0, 1, colour, 1, 0}};
    device_->SetFVF(kFvf2D);
    // The ASSERT leaves only this helper; a failed draw marks the test as failed, but the caller
    // runs on.
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex2D)), S_OK);
  }

  // Borrowed from SharedDevice. The fixture never releases it.
  IDirect3DDevice9* device_ = nullptr;
};

TEST_F(GlDeviceTest, AScreenQuadMapsTexelsOneToOne) {
  // Red holds the column and green the row, so each texel has its own value and a shift by a
  // single texel shows up. Blue mixes both.
  IDirect3DTexture9* texture = MakeTexture(kSize, kSize, [](UINT x, UINT y) {
    return D3DCOLOR_ARGB(255, x, y, (x * 7 + y * 13) & 255);
  });
  device_->SetTexture(0, texture);
  device_->BeginScene();
  // White vertices leave the texel unchanged under MODULATE, so the picture should equal the
  // texture.
  ScreenQuad(0, 0, kSize, kSize, 0xFFFFFFFFu);
  device_->EndScene();
  const std::vector<DWORD> pixels = ReadBack();
  // The steps of 17 and 13 give 16 rows of 20 samples, the last row being 255. A failure here
  // names the position, while the golden comparison after it covers all the pixels.
  for (UINT y = 0; y < kSize; y += 17)
    for (UINT x = 0; x < kSize; x += 13)
      ASSERT_EQ(pixels[y * kSize + x], D3DCOLOR_ARGB(255, x, y, (x * 7 + y * 13) & 255)) << x << ", " << y;
  // One texel per pixel involves no blending or filtering between texels, so the match can be
  // exact.
  EXPECT_TRUE(qvtest::MatchesGolden(kSuite, "texel_exact_quad", pixels, kSize, kSize, qvtest::kExact));
  texture->Release();
}

TEST_F(GlDeviceTest, CullModesRemoveTheNamedWinding) {
  // The vertices have no normals, so with lighting on their own colours would not simply appear.
  // No texture is bound either, and the unbound stage counts as white.
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  device_->SetFVF(kFvfColour);
  // Each row: a clockwise triangle on the left, a counter-clockwise one on
  // the right (as seen on the screen).
  const DWORD modes[] = {D3DCULL_CCW, D3DCULL_CW, D3DCULL_NONE};
  device_->BeginScene();
  for (int row = 0; row < 3; ++row) {
    // The tops are at 0.9, 0.28 and -0.34, the bottoms 0.5 lower, so the three rows stay apart and
    // inside the viewport.
    const float top = 0.9f - static_cast<float>(row) * 0.62f, bottom = top - 0.5f;
    const ColourVertex clockwise[3] = {
        {-0.9f, bottom, 0.5f, 0xFFFF4040u}, {-0.5f, top, 0.5f, 0xFFFF4040u}, {-0.1f, bottom, 0.5f, 0xFFFF4040u}};
    const ColourVertex counter[3] = {
        {0.1f, bottom, 0.5f, 0xFF40FF40u}, {0.5f, top, 0.5f, 0xFF40FF40u}, {0.9f, bottom, 0.5f, 0xFF40FF40u}};
    // Bottom left, top, bottom right runs clockwise, as in the left triangle. Swapping the last
    // two corners reverses the winding without moving the shape.
    const ColourVertex counterReversed[3] = {counter[0], counter[2], counter[1]};
    device_->SetRenderState(D3DRS_CULLMODE, modes[row]);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(ColourVertex));
    device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counterReversed, sizeof(ColourVertex));
  }
  device_->EndScene();
  const std::vector<DWORD> pixels = ReadBack();
  // Turns viewport coordinates into a pixel, flipping y because rows count downwards. For (-0.5,
  // 0.6) that is column 0.5 * 128 = 64 and row 0.4 * 128 = 51.2, cut to 51, well inside the first
  // row's left triangle.
  auto at = [&](float x, float y) {
    const UINT px = static_cast<UINT>((x + 1) * 128), py = static_cast<UINT>((1 - y) * 128);
    return pixels[py * kSize + px];
  };
  EXPECT_EQ(at(-0.5f, 0.6f), 0xFFFF4040u);  // CCW culled: the clockwise one stays
  EXPECT_EQ(at(0.5f, 0.6f), 0xFF000000u);
  EXPECT_EQ(at(-0.5f, -0.02f), 0xFF000000u);  // CW culled
  EXPECT_EQ(at(0.5f, -0.02f), 0xFF40FF40u);
  EXPECT_EQ(at(-0.5f, -0.64f), 0xFFFF4040u);  // none culled
  EXPECT_EQ(at(0.5f, -0.64f), 0xFF40FF40u);
  EXPECT_TRUE(qvtest::MatchesGolden(kSuite, "cull_modes", pixels, kSize, kSize));
}

TEST_F(GlDeviceTest, ASphereLitByLightZero) {
  struct LitVertex {
    float x, y, z, nx, ny, nz;
  };
  // Both loops over the vertices run to and including the end, which gives 17 * 33 = 561 vertices.
  // The first and last column share positions, so the triangles can close the seam without
  // wrapping indices.
  constexpr UINT kSlices = 32, kStacks = 16;
  std::vector<LitVertex> vertices;
  for (UINT i = 0; i <= kStacks; ++i)
    for (UINT j = 0; j <= kSlices; ++j) {
      const float theta = D3DX_PI * static_cast<float>(i) / kStacks;
      const float phi = 2 * D3DX_PI * static_cast<float>(j) / kSlices;
      const float x = std::sin(theta) * std::cos(phi), y = std::cos(theta), z = std::sin(theta) * std::sin(phi);
      // On a unit sphere round the origin the position is also the outward normal, so the same
      // three values serve for both.
      vertices.push_back({x, y, z, x, y, z});
    }
  std::vector<WORD> indices;
  for (UINT i = 0; i < kStacks; ++i)
    for (UINT j = 0; j < kSlices; ++j) {
      // b lies directly below a, one ring of 33 vertices further on. Seen from outside, a, a + 1,
      // b runs clockwise, as does b, a + 1, b + 1, so CCW culling keeps the near side. The largest
      // index is 560, which fits 16 bits.
      const WORD a = static_cast<WORD>(i * (kSlices + 1) + j), b = static_cast<WORD>(a + kSlices + 1);
      indices.insert(indices.end(), {a, static_cast<WORD>(a + 1), b, b, static_cast<WORD>(a + 1),
                                     static_cast<WORD>(b + 1)});
    }
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  const UINT vbBytes = static_cast<UINT>(vertices.size() * sizeof(LitVertex));
  const UINT ibBytes = static_cast<UINT>(indices.size() * 2);
  ASSERT_EQ(device_->CreateVertexBuffer(vbBytes, 0, D3DFVF_XYZ | D3DFVF_NORMAL, D3DPOOL_MANAGED, &vb, nullptr), S_OK);
  ASSERT_EQ(device_->CreateIndexBuffer(ibBytes, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), S_OK);
  void* p = nullptr;
  vb->Lock(0, 0, &p, 0);
  std::memcpy(p, vertices.data(), vbBytes);
  vb->Unlock();
  ib->Lock(0, 0, &p, 0);
  std::memcpy(p, indices.data(), ibBytes);
  ib->Unlock();

  D3DXMATRIX view, projection;
  const D3DXVECTOR3 eye(0, 0, -3), at(0, 0, 0), up(0, 1, 0);
  // The eye is three units in front of a sphere of radius 1, which with the 60 degree field of
  // view fills a circle of roughly 78 pixels' radius round (128, 128). Both positions sampled
  // below fall inside it.
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 3, 1.0f, 0.5f, 10.0f);
  device_->SetTransform(D3DTS_VIEW, &view);
  device_->SetTransform(D3DTS_PROJECTION, &projection);
  D3DMATERIAL9 material{};
  material.Diffuse = {1.0f, 0.6f, 0.2f, 1.0f};
  // Multiplied by the AMBIENT render state of 0x80, the blue part gives 0.4 * 128 = 51.2. That is
  // the floor the check on the dark pixel relies on; its limit of 50 leaves room for rounding.
  material.Ambient = {0.2f, 0.2f, 0.4f, 1.0f};
  device_->SetMaterial(&material);
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 1};
  // The direction is the way the light travels: right, down and away from the viewer. Surfaces
  // facing the opposite way, up, left and towards the viewer, are lit most.
  light.Direction = {1, -1, 1};
  device_->SetLight(0, &light);
  device_->LightEnable(0, TRUE);
  device_->SetRenderState(D3DRS_AMBIENT, 0xFF808080u);
  device_->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
  device_->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
  device_->SetStreamSource(0, vb, 0, sizeof(LitVertex));
  device_->SetIndices(ib);
  device_->BeginScene();
  ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(vertices.size()), 0,
                                          static_cast<UINT>(indices.size() / 3)),
            S_OK);
  device_->EndScene();
  const std::vector<DWORD> pixels = ReadBack();
  // The lit side (upper left, facing the light) is brighter than the far side.
  const DWORD lit = pixels[88 * kSize + 100], dark = pixels[168 * kSize + 156];
  // The two samples are mirrored through the sphere's centre, at (100, 88) and (156, 168). Red is
  // compared because the material's diffuse colour is strongest there.
  EXPECT_GT((lit >> 16) & 0xFF, (dark >> 16) & 0xFF);
  // Nothing is darker than AMBIENT x material ambient (blue 0.4 x 0x80).
  EXPECT_GE(static_cast<int>(dark & 0xFF), 50);
  EXPECT_TRUE(qvtest::MatchesGolden(kSuite, "lit_sphere", pixels, kSize, kSize));
  // SetUp resets neither this state nor the light, so leaving them on would change later tests on
  // the shared device.
  device_->SetRenderState(D3DRS_NORMALIZENORMALS, FALSE);
  device_->LightEnable(0, FALSE);
  ib->Release();
  vb->Release();
}

TEST_F(GlDeviceTest, AdditivePointSpritesScaleWithDistanceAndKeepTheirOrientation) {
  // Quadrants: red top left, green top right, blue bottom left, white
  // bottom right.
  IDirect3DTexture9* texture = MakeTexture(16, 16, [](UINT x, UINT y) -> DWORD {
    if (y < 8) return x < 8 ? 0xFFFF0000u : 0xFF00FF00u;
    return x < 8 ? 0xFF0000FFu : 0xFFFFFFFFu;
  });
  struct PointVertex {
    float x, y, z, size;
    D3DCOLOR colour;
  };
  // The stride passed to the draw is this size. The fields must stay in the order position, point
  // size, colour, with no padding between them.
  static_assert(sizeof(PointVertex) == 20);
  D3DXMATRIX projection;
  // With a 90 degree field of view a point lands at x / z and y / z. The first point, (-1, 1, 4),
  // gives (-0.25, 0.25), which is pixel (96, 96).
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 1.0f, 0.5f, 100.0f);
  device_->SetTransform(D3DTS_PROJECTION, &projection);
  const float zero = 0.0f, one = 1.0f;
  // SetRenderState takes a DWORD, and the point states expect the bits of a float in it. A numeric
  // conversion would pass the integer 1, which read as a float is almost zero.
  DWORD zeroBits, oneBits;
  std::memcpy(&zeroBits, &zero, 4);
  std::memcpy(&oneBits, &one, 4);
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  device_->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
  device_->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
  device_->SetRenderState(D3DRS_POINTSIZE_MIN, zeroBits);
  device_->SetRenderState(D3DRS_POINTSCALE_A, zeroBits);
  device_->SetRenderState(D3DRS_POINTSCALE_B, zeroBits);
  // With A and B zero and C one, the size on the screen is the viewport height times the point's
  // size divided by its distance, so a sprite twice as far away is half as large.
  device_->SetRenderState(D3DRS_POINTSCALE_C, oneBits);
  // Depth writes are off so that the sprites' depth can't hide one another and every overlap
  // reaches the blend.
  device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  // ONE and ONE add the sprite to what is there. Over the black background the sum is the sprite's
  // own colour, which is why the near sprite can be checked for exact texel values. Where matching
  // quadrants of the two grey sprites overlap, two halves add up to full brightness.
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  device_->SetTexture(0, texture);
  device_->SetFVF(0x62);
  // World size 1: 256 pixels at distance 1, 64 at 4, 32 at 8; two overlap.
  const PointVertex points[3] = {{-1.0f, 1.0f, 4.0f, 1.0f, 0xFFFFFFFFu},
                                 {1.0f, -1.0f, 8.0f, 1.0f, 0xFF808080u},
                                 {1.2f, -1.2f, 8.0f, 1.0f, 0xFF808080u}};
  device_->BeginScene();
  device_->DrawPrimitiveUP(D3DPT_POINTLIST, 3, points, sizeof(PointVertex));
  device_->EndScene();
  const std::vector<DWORD> pixels = ReadBack();
  // The near sprite: centre (96, 96), 64 pixels across, red at its top left.
  EXPECT_EQ(pixels[80 * kSize + 80], 0xFFFF0000u);
  // The samples lie 16 pixels either side of the centre, one in each of three quadrants. A flip in
  // either direction or a swap of the axes would put a wrong colour at one of them.
  EXPECT_EQ(pixels[80 * kSize + 112], 0xFF00FF00u);
  EXPECT_EQ(pixels[112 * kSize + 80], 0xFF0000FFu);
  EXPECT_EQ(pixels[62 * kSize + 80], 0xFF000000u);  // 64 pixels, not more
  // Together with the black pixel at row 62, this brackets the sprite's top edge between two rows
  // four pixels apart, so a wrong scale shows even without the golden image.
  EXPECT_EQ(pixels[66 * kSize + 80], 0xFFFF0000u);
  EXPECT_TRUE(qvtest::MatchesGolden(kSuite, "point_sprites", pixels, kSize, kSize));
  texture->Release();
}

TEST_F(GlDeviceTest, TheFourBlendPairs) {
  // The alpha has to come from the vertices here. No texture is bound, and a white texture's alpha
  // of 1 would make the SRCALPHA pair draw an opaque quad.
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  device_->BeginScene();
  // A background of four horizontal bands.
  const D3DCOLOR bands[4] = {0xFF202020u, 0xFF2060C0u, 0xFFC06020u, 0xFFE0E0E0u};
  for (int i = 0; i < 4; ++i)
    ScreenQuad(0, static_cast<float>(i * 64), kSize, static_cast<float>(i * 64 + 64), bands[i]);
  const std::pair<DWORD, DWORD> pairs[4] = {{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                                            {D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR},
                                            {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
                                            {D3DBLEND_ONE, D3DBLEND_ONE}};
  // Blending is switched on only after the bands are drawn, so they are plain, known destination
  // colours.
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  for (int i = 0; i < 4; ++i) {
    device_->SetRenderState(D3DRS_SRCBLEND, pairs[i].first);
    device_->SetRenderState(D3DRS_DESTBLEND, pairs[i].second);
    // Each pair gets one column, 48 pixels wide, that crosses all four bands. The picture thus
    // holds 16 combinations of blend pair and background.
    ScreenQuad(static_cast<float>(i * 64 + 8), 8, static_cast<float>(i * 64 + 56), 248, 0x80C08040u);
  }
  device_->EndScene();
  const std::vector<DWORD> pixels = ReadBack();
  // Source alpha over band 0: 0x80/255 of the quad plus the rest of 0x20.
  const DWORD p = pixels[32 * kSize + 32];
  // The sample at (32, 32) lies in the first column and the darkest band. Red is 192 * 128 / 255 +
  // 32 * 127 / 255, about 112.3; the tolerance of 1 allows for different rounding in the blend
  // unit.
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), static_cast<int>(0xC0 * 128 / 255.0 + 0x20 * 127 / 255.0 + 0.5), 1);
  // One plus one over the bright band saturates.
  EXPECT_EQ((pixels[224 * kSize + 224] >> 16) & 0xFF, 0xFFu);
  // The pixel at (224, 224) just checked is in the ONE, ONE column over the brightest band, where
  // red is 192 + 224 = 416 before it is clamped to 255.
  EXPECT_TRUE(qvtest::MatchesGolden(kSuite, "blend_pairs", pixels, kSize, kSize));
}

// The back buffer is X8R8G8B8: whatever alpha a clear or a blend leaves in
// it, it reads back opaque with its colours kept, while an A8R8G8B8 target
// keeps the alpha it was given. (Text and translucent panels blended into
// the back buffer once read back with ragged alpha holes.)
TEST_F(GlDeviceTest, AnX8BackBufferReadsOpaqueAndAnA8TargetKeepsItsAlpha) {
  // The clear colour has alpha 0 on purpose. A read-back that passed on the stored alpha would
  // return 0x00204060 at the corner instead of the opaque value expected below.
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00204060u, 1.0f, 0);
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device_->BeginScene();
  ScreenQuad(64, 64, 192, 192, 0x80C08040u);
  device_->EndScene();
  const std::vector<DWORD> pixels = ReadBack();
  EXPECT_EQ(pixels[8 * kSize + 8], 0xFF204060u);
  const DWORD blended = pixels[128 * kSize + 128];
  EXPECT_EQ(blended >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF),
              static_cast<int>(0xC0 * 128 / 255.0 + 0x20 * 127 / 255.0 + 0.5), 1);
  // Covers the quad's edges too, and all the pixels between the two samples.
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](DWORD p) { return (p >> 24) == 0xFFu; }));

  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                   nullptr),
            S_OK);
  IDirect3DSurface9* target = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &target), S_OK);
  // The second half uses a format that does have alpha. The fill's 0x40 must survive both the fill
  // and the copy to system memory.
  ASSERT_EQ(device_->ColorFill(target, nullptr, 0x40204060u), S_OK);
  IDirect3DSurface9* copy = nullptr;
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr),
            S_OK);
  // A render target in the default pool can't be locked like ordinary memory, so its pixels are
  // first copied to a system memory surface of the same size and format.
  ASSERT_EQ(device_->GetRenderTargetData(target, copy), S_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(copy->LockRect(&locked, nullptr, 0), S_OK);
  EXPECT_EQ(static_cast<const DWORD*>(locked.pBits)[0], 0x40204060u);
  copy->UnlockRect();
  copy->Release();
  target->Release();
  // The level surface is released first, because it keeps its texture alive. A count of zero then
  // shows that nothing still refers to the texture.
  EXPECT_EQ(texture->Release(), 0u);
}

TEST_F(GlDeviceTest, AnUnboundStageReadsWhite) {
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  // SetUp does not reset this argument. It does put ALPHAOP back to SELECTARG1, which ignores it,
  // so the setting doesn't reach the other tests.
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  device_->BeginScene();
  // Both channels multiply the missing texture with the vertex colour. Only if it counts as opaque
  // white does 0xFF3366CC come out unchanged; black would give black.
  ScreenQuad(32, 32, 224, 224, 0xFF3366CCu);
  device_->EndScene();
  const std::vector<DWORD> pixels = ReadBack();
  EXPECT_EQ(pixels[128 * kSize + 128], 0xFF3366CCu);
  EXPECT_TRUE(qvtest::MatchesGolden(kSuite, "unbound_stage", pixels, kSize, kSize));
}

TEST_F(GlDeviceTest, RowZeroIsTheTopEverywhere) {
  // A texture locked with row 0 red: v = 0 is the top of the quad.
  IDirect3DTexture9* texture = MakeTexture(4, 4, [](UINT, UINT y) { return y == 0 ? 0xFFFF0000u : 0xFF0000FFu; });
  device_->SetTexture(0, texture);
  device_->BeginScene();
  ScreenQuad(0, 0, kSize, kSize, 0xFFFFFFFFu);
  // A clear rect at the top of the screen lands on the read-back's first rows.
  const D3DRECT band{0, 0, static_cast<LONG>(kSize), 16};
  device_->EndScene();
  // GL counts rows from the bottom, so the clear rectangle, the texture and the read-back each
  // need the right orientation. The band is cleared after the quad is drawn and covers its first
  // 16 rows.
  device_->Clear(1, &band, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
  const std::vector<DWORD> pixels = ReadBack();
  EXPECT_EQ(pixels[0], 0xFF00FF00u);
  // The four texel rows cover 64 pixel rows each. Row 32 is below the green band but still in the
  // red texel row, and the bottom row is blue. An upside-down texture would swap these two, and an
  // upside-down clear would put green at the bottom.
  EXPECT_EQ(pixels[32 * kSize], 0xFFFF0000u);
  EXPECT_EQ(pixels[(kSize - 1) * kSize], 0xFF0000FFu);
  EXPECT_TRUE(qvtest::MatchesGolden(kSuite, "row_zero_top", pixels, kSize, kSize));
  texture->Release();
}

TEST_F(GlDeviceTest, MergedAndUnmergedFramesAreEqual) {
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  device_->SetFVF(kFvf2D);
  // Draws the same 300 blended quads with merging on or off and returns the pixels. Blending
  // depends on order, so a merge that reordered draws would change the picture.
  auto frame = [&](bool merge) {
    r9::test::SetMerging(device_, merge);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    device_->BeginScene();
    // The seed is set anew in each frame, so both frames get the same sequence of quads.
    unsigned seed = 12345;
    // The arithmetic is unsigned and wraps by definition. The shift drops the low bits, which in
    // such a generator repeat after few steps.
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < 300; ++i) {
      const float x = static_cast<float>(next() % 240), y = static_cast<float>(next() % 240);
      const float w = 4 + static_cast<float>(next() % 40), h = 4 + static_cast<float>(next() % 40);
      const D3DCOLOR c = 0x60000000u | (next() & 0xFFFFFF);
      // The corners run clockwise from the top left, which suits a fan directly. The strip needs
      // the last two swapped, and the list spells out the fan's two triangles. All three stay
      // clockwise, so none is culled.
      const Vertex2D v[4] = {{x, y, 0, 1, c, 0, 0}, {x + w, y, 0, 1, c, 1, 0}, {x + w, y + h, 0, 1, c, 1, 1},
                             {x, y + h, 0, 1, c, 0, 1}};
      if (i % 3 == 0) {
        device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(Vertex2D));
      } else if (i % 3 == 1) {
        const Vertex2D strip[4] = {v[0], v[1], v[3], v[2]};
        device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(Vertex2D));
      } else {
        const Vertex2D list[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
        device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, list, sizeof(Vertex2D));
      }
    }
    device_->EndScene();
    r9::test::FrameStats stats;
    r9::test::GetFrameStats(device_, &stats);
    EXPECT_EQ(stats.draws, 300u);
    // With merging on, fans, strips and lists must all end up in a single batch; with it off each
    // draw is a batch of its own. Without this check the comparison of pixels could pass though
    // nothing was ever merged.
    EXPECT_EQ(stats.batches, merge ? 1u : 300u);
    return ReadBack();
  };
  const std::vector<DWORD> merged = frame(true);
  const std::vector<DWORD> unmerged = frame(false);
  EXPECT_TRUE(merged == unmerged);
  EXPECT_TRUE(qvtest::MatchesGolden(kSuite, "merged_frame", merged, kSize, kSize, qvtest::kExact));
}

// Draws from buffers not made dynamic are read from the buffers' GL copies
// (with the index buffer's own width, its start and the base vertex handed
// to GL); the rest are copied per draw. Each combination must give the
// pixels of the same primitives drawn from memory, and a buffer written
// after a draw must be sent again before the next.
TEST_F(GlDeviceTest, DrawsFromBuffersGiveThePixelsOfTheSameDrawsFromMemory) {
  // The corners are random, so the triangles come in both windings; with culling on, part of them
  // would vanish from the comparison.
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device_->SetFVF(kFvf2D);
  constexpr UINT kVertices = 64;
  // A device that ignored the stream offset would read two vertices too early and so draw a
  // different picture.
  constexpr UINT kStreamOffset = 2 * sizeof(Vertex2D);  // two vertices before the stream's first
  unsigned seed = 777;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  std::vector<Vertex2D> vertices(kVertices + 2);
  // Gives all vertices new positions and colours. The generator runs on between calls, so each
  // call yields a different picture. Values in a braced list are evaluated left to right, which
  // keeps the sequence the same on each compiler.
  auto paint = [&](D3DCOLOR mask) {
    for (Vertex2D& v : vertices)
      v = {static_cast<float>(next() % 256), static_cast<float>(next() % 256), 0.5f, 1, 0xFF000000u | (next() & mask),
           0, 0};
  };
  paint(0xFFFFFF);
  std::vector<std::uint32_t> indices(300);
  // Indices stay below 50 and the largest base vertex is 11, so the highest vertex read is 60 of
  // the 64 behind the stream's start.
  for (std::uint32_t& i : indices) i = next() % 50;  // the base vertices below keep them in the buffer

  struct Case {
    const char* name;
    D3DPRIMITIVETYPE type;
    bool indexed, vertexDynamic, indexDynamic, wide;
    INT baseVertex;
    UINT start, count;  // the first index (or vertex) and the primitives
  };
  // The ranges stay inside the buffers: the 32-bit case with both start 0 and 80 triangles reads
  // 240 of the 300 indices, and the points end at vertex 60. Apart from that case, the starts are
  // not zero, so a start that got lost shows in the pixels.
  const Case cases[] = {
      {"list, both buffers kept", D3DPT_TRIANGLELIST, true, false, false, false, 5, 6, 60},
      {"list, 32-bit indices kept", D3DPT_TRIANGLELIST, true, false, false, true, 9, 3, 70},
      {"list, vertices copied", D3DPT_TRIANGLELIST, true, true, false, false, 7, 12, 50},
      {"list, indices copied", D3DPT_TRIANGLELIST, true, false, true, true, 11, 0, 80},
      {"list, both copied", D3DPT_TRIANGLELIST, true, true, true, false, 4, 30, 40},
      {"strip, vertices kept", D3DPT_TRIANGLESTRIP, true, false, false, false, 6, 20, 90},
      {"lines, both kept", D3DPT_LINELIST, true, false, false, false, 2, 8, 100},
      {"unindexed list", D3DPT_TRIANGLELIST, false, false, false, false, 0, 3, 18},
      {"unindexed fan", D3DPT_TRIANGLEFAN, false, false, false, false, 0, 10, 30},
      {"unindexed points", D3DPT_POINTLIST, false, false, false, false, 0, 1, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    const DWORD vertexUsage = D3DUSAGE_WRITEONLY | (c.vertexDynamic ? D3DUSAGE_DYNAMIC : 0);
    const DWORD indexUsage = D3DUSAGE_WRITEONLY | (c.indexDynamic ? D3DUSAGE_DYNAMIC : 0);
    const UINT indexSize = c.wide ? 4 : 2;
    ASSERT_EQ(device_->CreateVertexBuffer(static_cast<UINT>(vertices.size() * sizeof(Vertex2D)), vertexUsage,
                                          kFvf2D, D3DPOOL_MANAGED, &vb, nullptr),
              S_OK);
    ASSERT_EQ(device_->CreateIndexBuffer(static_cast<UINT>(indices.size()) * indexSize, indexUsage,
                                         c.wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr),
              S_OK);
    void* data = nullptr;
    ASSERT_EQ(ib->Lock(0, 0, &data, 0), S_OK);
    for (std::size_t i = 0; i < indices.size(); ++i) {
      if (c.wide) {
        std::memcpy(static_cast<BYTE*>(data) + i * 4, &indices[i], 4);
      } else {
        // Narrowing loses nothing, because the indices are below 50.
        const auto narrow = static_cast<std::uint16_t>(indices[i]);
        std::memcpy(static_cast<BYTE*>(data) + i * 2, &narrow, 2);
      }
    }
    ib->Unlock();
    // Writes the whole buffer, including the two vertices in front of the stream's offset.
    auto fill = [&] {
      void* bytes = nullptr;
      ASSERT_EQ(vb->Lock(0, 0, &bytes, 0), S_OK);
      std::memcpy(bytes, vertices.data(), vertices.size() * sizeof(Vertex2D));
      vb->Unlock();
    };
    // What the draw reads, as vertices in drawing order, for DrawPrimitiveUP.
    auto fromMemory = [&] {
      std::vector<Vertex2D> order;
      const Vertex2D* stream = vertices.data() + kStreamOffset / sizeof(Vertex2D);
      // Lists use 3, 2 or 1 vertices per primitive. Strips and fans share vertices and need two
      // more than they have primitives: 90 strip triangles take 92.
      const UINT n = c.type == D3DPT_TRIANGLELIST   ? c.count * 3
                     : c.type == D3DPT_LINELIST     ? c.count * 2
                     : c.type == D3DPT_POINTLIST    ? c.count
                                                    : c.count + 2;
      // Repeats the device's lookup by hand. In the first case, k = 0 reads indices[6], adds the
      // base vertex 5 and counts from the stream's start, so it picks vertices[7 + indices[6]].
      for (UINT k = 0; k < n; ++k)
        order.push_back(c.indexed ? stream[c.baseVertex + static_cast<INT>(indices[c.start + k])]
                                  : stream[c.start + k]);
      return order;
    };
    auto frame = [&](bool buffers) {
      device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
      device_->BeginScene();
      if (buffers) {
        device_->SetStreamSource(0, vb, kStreamOffset, sizeof(Vertex2D));
        device_->SetIndices(ib);
        if (c.indexed)
          EXPECT_EQ(device_->DrawIndexedPrimitive(c.type, c.baseVertex, 0, 50, c.start, c.count), S_OK);
        else
          EXPECT_EQ(device_->DrawPrimitive(c.type, c.start, c.count), S_OK);
        // The buffers are unbound so that the device no longer uses them when they are released at
        // the end of the case.
        device_->SetStreamSource(0, nullptr, 0, 0);
        device_->SetIndices(nullptr);
      } else {
        const std::vector<Vertex2D> order = fromMemory();
        EXPECT_EQ(device_->DrawPrimitiveUP(c.type, c.count, order.data(), sizeof(Vertex2D)), S_OK);
      }
      device_->EndScene();
      return ReadBack();
    };
    fill();
    const std::vector<DWORD> drawn = frame(true);
    EXPECT_TRUE(drawn == frame(false));
    // Two black pictures would also be equal, so at least one coloured pixel is required.
    EXPECT_GT(std::count_if(drawn.begin(), drawn.end(), [](DWORD p) { return (p & 0xFFFFFF) != 0; }), 0);
    // Written again after its first draw: the next draw shows the new bytes.
    paint(0x7F7F7F);
    // fromMemory reads the vector directly, while the buffer only gets the new vertices through
    // this call. A device still drawing from its earlier copy would show the old picture and
    // differ from the one drawn from memory.
    fill();
    EXPECT_TRUE(frame(true) == frame(false));
    ib->Release();
    vb->Release();
  }
}

}  // namespace

namespace {

// A render texture drawn on a quad keeps its top at v = 0; the copies
// between targets see the same picture.
TEST_F(GlDeviceTest, ARenderTextureOnAQuadAndCopiesBetweenTargets) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                   nullptr),
            S_OK);
  IDirect3DSurface9* target = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &target), S_OK);
  IDirect3DSurface9* back = nullptr;
  // GetRenderTarget adds a reference. The back buffer is kept so that it can be set again below,
  // and is released with the others at the end.
  ASSERT_EQ(device_->GetRenderTarget(0, &back), S_OK);
  // Setting a render target also resets the viewport to the target's full size, so the clear and
  // the quad below work in its 64 by 64 pixels. Setting the back buffer again brings the full
  // viewport back.
  ASSERT_EQ(device_->SetRenderTarget(0, target), S_OK);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFC00000u, 1.0f, 0);
  device_->BeginScene();
  ScreenQuad(0, 0, 32, 16, 0xFF00C000u);  // a green band at the top left
  device_->EndScene();
  const RECT corner{40, 40, 64, 64};
  ASSERT_EQ(device_->ColorFill(target, &corner, 0xFF0000C0u), S_OK);
  ASSERT_EQ(device_->SetRenderTarget(0, back), S_OK);

  IDirect3DSurface9* copy = nullptr;
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), S_OK);
  ASSERT_EQ(device_->GetRenderTargetData(target, copy), S_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(copy->LockRect(&locked, nullptr, 0), S_OK);
  // Reads through locked by reference, so it follows whichever surface was locked last: copy, then
  // front, then copy again. It may only be called between LockRect and UnlockRect. Pitch is in
  // bytes, hence the division by 4.
  auto at = [&](int x, int y) { return static_cast<const DWORD*>(locked.pBits)[y * locked.Pitch / 4 + x]; };
  EXPECT_EQ(at(2, 2), 0xFF00C000u);
  EXPECT_EQ(at(2, 30), 0xFFC00000u);
  EXPECT_EQ(at(60, 60), 0xFF0000C0u);
  copy->UnlockRect();

  device_->SetTexture(0, texture);
  device_->BeginScene();
  // The texture is shown at twice its size, so its green band should cover the top left 64 by 32
  // pixels.
  ScreenQuad(0, 0, 128, 128, 0xFFFFFFFFu);
  device_->EndScene();
  device_->SetTexture(0, nullptr);
  const RECT right{128, 0, 256, 64};
  // The whole target goes into a rectangle twice as wide and just as high. The second copy does
  // the same with linear filtering, which mixes colours at the edges.
  ASSERT_EQ(device_->StretchRect(target, nullptr, back, &right, D3DTEXF_POINT), S_OK);
  const RECT below{128, 64, 256, 128};
  ASSERT_EQ(device_->StretchRect(target, nullptr, back, &below, D3DTEXF_LINEAR), S_OK);
  const RECT fill{0, 160, 256, 176};
  ASSERT_EQ(device_->ColorFill(back, &fill, 0xFFFFFF00u), S_OK);
  const RECT outside{200, 200, 300, 220};
  // The rectangle's right edge, 300, is beyond the 256 pixel wide back buffer. The call must fail
  // rather than clip the rectangle.
  EXPECT_EQ(device_->ColorFill(back, &outside, 0xFFFFFF00u), D3DERR_INVALIDCALL);
  const std::vector<DWORD> pixels = ReadBack();
  EXPECT_TRUE(qvtest::MatchesGolden(kSuite, "render_target_copies", pixels, kSize, kSize));

  // Present keeps the picture as the front buffer.
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
  IDirect3DSurface9* front = nullptr;
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &front, nullptr),
            S_OK);
  ASSERT_EQ(device_->GetFrontBufferData(0, front), S_OK);
  ASSERT_EQ(front->LockRect(&locked, nullptr, 0), S_OK);
  // These compare with the picture read back before Present: one pixel from the textured quad and
  // one from the lower stretched copy.
  EXPECT_EQ(at(2, 2), pixels[2 * kSize + 2]);
  EXPECT_EQ(at(130, 100), pixels[100 * kSize + 130]);
  front->UnlockRect();

  // The image functions and UpdateSurface reach a GPU target through the
  // device too.
  ASSERT_EQ(D3DXSaveSurfaceToFileA("render_target_save.bmp", D3DXIFF_BMP, target, nullptr, nullptr), S_OK);
  D3DXIMAGE_INFO info;
  ASSERT_EQ(D3DXGetImageInfoFromFileA("render_target_save.bmp", &info), S_OK);
  EXPECT_EQ(info.Width, 64u);
  ASSERT_EQ(copy->LockRect(&locked, nullptr, 0), S_OK);
  // Changes one pixel in the system memory copy, which is then sent to the target's top right
  // corner. That corner was red before, so the new value can't be there by chance.
  static_cast<DWORD*>(locked.pBits)[0] = 0xFF123456u;
  copy->UnlockRect();
  const RECT corner1{0, 0, 1, 1};
  const POINT at1{63, 0};
  ASSERT_EQ(device_->UpdateSurface(copy, &corner1, target, &at1), S_OK);
  // Overwrites the copy with the target's content, so the value checked next has made the trip to
  // the target and back.
  ASSERT_EQ(device_->GetRenderTargetData(target, copy), S_OK);
  ASSERT_EQ(copy->LockRect(&locked, nullptr, 0), S_OK);
  EXPECT_EQ(at(63, 0), 0xFF123456u);
  copy->UnlockRect();

  for (IUnknown* u : std::initializer_list<IUnknown*>{front, copy, target, back}) u->Release();
  EXPECT_EQ(texture->Release(), 0u);
}

}  // namespace

namespace {

// Half-transparent discs overlapping, scaled and turned by the sprite's
// transform; a scene drawn off-screen and shown as a texture; lines.
TEST_F(GlDeviceTest, SpritesLinesAndAnOffScreenScene) {
  // A disc of radius 15 round the texture's middle, with alpha 160 and a blue ramp from left to
  // right that makes turning and mirroring visible. The corners are fully transparent.
  IDirect3DTexture9* disc = MakeTexture(32, 32, [](UINT x, UINT y) {
    const float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
    return dx * dx + dy * dy < 15.0f * 15.0f ? D3DCOLOR_ARGB(160, 255, 255, x * 8) : 0u;
  });
  IDirect3DTexture9* scene = nullptr;
  ASSERT_EQ(device_->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &scene, nullptr),
            S_OK);
  IDirect3DSurface9* sceneSurface = nullptr;
  scene->GetSurfaceLevel(0, &sceneSurface);
  ID3DXRenderToSurface* rts = nullptr;
  ASSERT_EQ(D3DXCreateRenderToSurface(device_, 64, 64, D3DFMT_A8R8G8B8, TRUE, D3DFMT_D24S8, &rts), S_OK);
  // BeginScene on this object redirects drawing to the given surface until its EndScene, which
  // restores the previous target. It is a scene of its own, so it has to end before the device's
  // BeginScene below.
  ASSERT_EQ(rts->BeginScene(sceneSurface, nullptr), S_OK);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204060u, 1.0f, 0);
  ScreenQuad(8, 8, 40, 24, 0xFFFF8000u);
  ASSERT_EQ(rts->EndScene(D3DTEXF_NONE), S_OK);

  ID3DXSprite* sprite = nullptr;
  ASSERT_EQ(D3DXCreateSprite(device_, &sprite), S_OK);
  device_->BeginScene();
  ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), S_OK);
  const D3DXVECTOR3 origin(0, 0, 0);
  sprite->Draw(scene, nullptr, nullptr, &origin, 0xFFFFFFFFu);
  D3DXMATRIX scale, turn, move, transform;
  D3DXMatrixScaling(&scale, 2.0f, 1.5f, 1.0f);
  D3DXMatrixRotationZ(&turn, 0.4f);
  D3DXMatrixTranslation(&move, 140.0f, 40.0f, 0.0f);
  // Direct3D multiplies row vectors from the left, so the factors apply in reading order: scale,
  // then turn, then move. In another order the turn would also swing the offset round the origin.
  transform = scale * turn * move;
  sprite->SetTransform(&transform);
  // The centre is the point of the texture placed at the given position. The discs are 14 units
  // apart and 32 wide, so they overlap, and the middle one is tinted.
  const D3DXVECTOR3 centre(16, 16, 0);
  for (int i = 0; i < 3; ++i) {
    const D3DXVECTOR3 at(static_cast<float>(i) * 14.0f, 0, 0);
    sprite->Draw(disc, nullptr, &centre, &at, i == 1 ? 0xFFFF4040u : 0xFFFFFFFFu);
  }
  // End draws what is still queued. It comes before the lines so that these lie on top of the
  // sprites.
  ASSERT_EQ(sprite->End(), S_OK);

  ID3DXLine* line = nullptr;
  ASSERT_EQ(D3DXCreateLine(device_, &line), S_OK);
  const D3DXVECTOR2 zigzag[4] = {{10, 120}, {120, 200}, {130, 130}, {250, 240}};
  line->SetWidth(2.0f);
  line->SetAntialias(TRUE);
  // Drawn without Begin and End, whereas the next line is drawn between them, so both ways of
  // using the object are covered.
  line->Draw(zigzag, 4, 0xFF00FF80u);
  const D3DXVECTOR2 flat[2] = {{10, 100}, {246, 104}};
  line->SetWidth(3.0f);
  line->Begin();
  line->Draw(flat, 2, 0xFFFFFFFFu);
  line->End();
  device_->EndScene();
  EXPECT_TRUE(qvtest::MatchesGolden(kSuite, "sprites_lines_offscreen", ReadBack(), kSize, kSize));

  for (IUnknown* u : std::initializer_list<IUnknown*>{line, sprite, rts, sceneSurface, disc}) u->Release();
  // The scene texture goes last, after its surface and the objects that used it. Zero shows that
  // none of them kept a reference.
  EXPECT_EQ(scene->Release(), 0u);
}

// Overlapping half-transparent sprites of two textures, turned by the
// sprite's transform: drawn as one queue (runs of many quads) they give the
// pixels they give drawn one quad per flush, in the same order.
TEST_F(GlDeviceTest, BatchedSpritesDrawThePixelsOfSpritesDrawnOneByOne) {
  IDirect3DTexture9* disc = MakeTexture(32, 32, [](UINT x, UINT y) {
    const float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
    return dx * dx + dy * dy < 15.0f * 15.0f ? D3DCOLOR_ARGB(160, 255, 255, x * 8) : 0u;
  });
  IDirect3DTexture9* ramp =
      MakeTexture(16, 16, [](UINT x, UINT y) { return D3DCOLOR_ARGB(200, x * 16, y * 16, 90); });
  ID3DXSprite* sprite = nullptr;
  ASSERT_EQ(D3DXCreateSprite(device_, &sprite), S_OK);
  std::vector<DWORD> frames[2];
  // The first pass lets the sprite queue everything up to End, the second flushes after each Draw.
  // Everything else is identical.
  for (int oneByOne = 0; oneByOne < 2; ++oneByOne) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0);
    device_->BeginScene();
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), S_OK);
    D3DXMATRIX turn;
    D3DXMatrixIdentity(&turn);
    // The sprite keeps its transform between Begin calls, and the first pass leaves it turned.
    // Both passes have to start from identity to be comparable.
    sprite->SetTransform(&turn);
    for (int i = 0; i < 40; ++i) {
      // The transform changes while earlier sprites are still queued in the first pass. Those must
      // keep the transform they were drawn with.
      if (i == 20) {
        D3DXMatrixRotationZ(&turn, 0.3f);
        sprite->SetTransform(&turn);
      }
      // Ten columns by four rows. The columns are 21 pixels apart and the discs 32 wide, so
      // neighbours overlap and the blending depends on the drawing order.
      const D3DXVECTOR3 at(static_cast<float>(i % 10) * 21.0f + 8.0f,
                           static_cast<float>(i / 10) * 40.0f + 20.0f, 0);
      const RECT part{2, 3, 14, 11};
      // Of each seven sprites, four are discs, two show the whole ramp and one a 12 by 8 part of
      // it. The texture changes end a run without changing the order. The tint's alpha falls from
      // 255 to 138 and its green rises to 245, so neither leaves the byte range.
      sprite->Draw(i % 7 < 4 ? disc : ramp, i % 7 == 6 ? &part : nullptr, nullptr, &at,
                   D3DCOLOR_ARGB(255 - i * 3, 255, 128 + i * 3, 255));
      if (oneByOne == 1) sprite->Flush();
    }
    ASSERT_EQ(sprite->End(), S_OK);
    device_->EndScene();
    frames[oneByOne] = ReadBack();
  }
  EXPECT_TRUE(frames[0] == frames[1]);
  // Equal frames prove little if both are empty, so some pixel must differ from the clear colour.
  EXPECT_NE(std::count(frames[0].begin(), frames[0].end(), 0xFF102030u), static_cast<long>(frames[0].size()));
  for (IUnknown* u : std::initializer_list<IUnknown*>{sprite, disc}) u->Release();
  // The last sprite, 39, uses the ramp, as 39 % 7 is 4. A count of zero shows it isn't left bound
  // or queued after End.
  EXPECT_EQ(ramp->Release(), 0u);
}

}  // namespace

namespace {

class GlFontTest : public GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    // The call returns the number of fonts added, so a machine without this file fails here
    // instead of drawing with a substitute face. TearDown removes the font again, which keeps the
    // add and remove calls in pairs.
    ASSERT_EQ(AddFontResourceA("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 1);
  }
  void TearDown() override { RemoveFontResourceA("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"); }
  // A negative height asks for the size of the characters themselves rather than of the whole line
  // cell, so -24 gives 24 pixel text. The caller owns the font.
  ID3DXFont* Make(INT height) {
    ID3DXFont* font = nullptr;
    EXPECT_EQ(D3DXCreateFontA(device_, height, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              ANTIALIASED_QUALITY, DEFAULT_PITCH, "DejaVu Sans", &font),
              S_OK);
    return font;
  }
};

TEST_F(GlFontTest, TextAlignedAndWrappedInItsRectangles) {
  ID3DXFont* small = Make(-12);
  ID3DXFont* large = Make(-24);
  ID3DXSprite* sprite = nullptr;
  ASSERT_EQ(D3DXCreateSprite(device_, &sprite), S_OK);
  device_->BeginScene();
  const D3DRECT frames[] = {{4, 4, 252, 40}, {4, 44, 252, 80}, {4, 84, 124, 170}, {132, 84, 252, 170}};
  // Clears the four boxes in which the text is set. The same numbers are repeated in the RECTs
  // below, so a box and its text have to be moved together.
  for (const D3DRECT& f : frames) device_->Clear(1, &f, D3DCLEAR_TARGET, 0xFF303040u, 1.0f, 0);
  ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), S_OK);
  RECT centre{4, 4, 252, 40};
  // DT_VCENTER and DT_BOTTOM take effect only with DT_SINGLELINE, hence the flag in both calls.
  // The length -1 means the text runs to its terminating null.
  large->DrawTextA(sprite, "Centred \x85", -1, &centre, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0xFFFFFFFFu);
  RECT right{4, 44, 252, 80};
  small->DrawTextA(sprite, "Right, 12 pixels", -1, &right, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 0xFFFFD040u);
  ASSERT_EQ(sprite->End(), S_OK);
  // Without a sprite the font brings its own.
  RECT wrapped{4, 84, 124, 170};
  small->DrawTextA(nullptr, "Words wrap at spaces inside a narrow box.", -1, &wrapped, DT_WORDBREAK | DT_CENTER,
                   0xFF80FF80u);
  RECT clipped{132, 84, 252, 170};
  // DT_NOCLIP is absent, so glyphs that reach past the box are cut at its edge.
  large->DrawTextA(nullptr, "Clipped away at the edge", -1, &clipped, DT_VCENTER | DT_WORDBREAK, 0xFFFFFFFFu);
  device_->EndScene();
  EXPECT_TRUE(qvtest::MatchesGolden(kSuite, "text", ReadBack(), kSize, kSize));
  for (IUnknown* u : std::initializer_list<IUnknown*>{sprite, small}) u->Release();
  EXPECT_EQ(large->Release(), 0u);
}

TEST_F(GlFontTest, CharacterOneThirtyThreeDrawsTheEllipsis) {
  ID3DXFont* font = Make(-24);
  device_->BeginScene();
  RECT rect{0, 0, 64, 40};
  font->DrawTextA(nullptr, "\x85", 1, &rect, DT_LEFT | DT_NOCLIP, 0xFFFFFFFFu);
  device_->EndScene();
  const std::vector<DWORD> pixels = ReadBack();
  // The row through the dots: three separate runs of lit pixels.
  int bestRuns = 0;
  // Counts the runs of bright pixels in each row and keeps the highest count. White text on black
  // makes one channel enough, and the limit of 128 ignores faint antialiased edges. Three dots
  // give three runs, while a hollow box for a missing glyph would give two at most.
  for (UINT y = 0; y < 40; ++y) {
    int runs = 0;
    bool lit = false;
    for (UINT x = 0; x < 64; ++x) {
      const bool now = (pixels[y * kSize + x] & 0xFF) > 128;
      if (now && !lit) ++runs;
      lit = now;
    }
    bestRuns = std::max(bestRuns, runs);
  }
  EXPECT_EQ(bestRuns, 3);
  font->Release();
}

}  // namespace
