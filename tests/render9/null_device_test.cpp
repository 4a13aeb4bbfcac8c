// The recording device: call lines, merging, reference counts, the draw
// checks and thread ownership.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "render9/d3dx9.h"
#include "render9/null_device.h"
#include "render9/test_hooks.h"

namespace {

// Four floats, a packed colour and two floats make 28 bytes without padding. That size is the
// "stride 28" in the expected call lines, and it lets a test hash the array as raw bytes.
struct Vertex2D {
  float x, y, z, rhw;
  D3DCOLOR colour;
  float u, v;
};
// The flags must describe the members of Vertex2D in their order: position with rhw, diffuse
// colour, one texture coordinate pair. A field changed there needs the same change here and in the
// declaration built by the update test.
constexpr DWORD kFvf2D = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Each test gets a fresh device, so recorded lines, resource names such as tex1 and default states
// start anew. The creating thread is the one that runs the test body, which the thread test relies
// on.
class NullDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateNullDevice(256, 256, &device_), S_OK);
    device_->SetFVF(kFvf2D);
  }
  // A count of zero here means the test gave back whatever references it took on the device, so a
  // test that keeps one fails at this point even when its own checks passed.
  void TearDown() override { EXPECT_EQ(device_->Release(), 0u); }

  // Draws an 8 by 8 square as a two-triangle strip. The corners run bottom left, top left, bottom
  // right, top right, which is clockwise on screen and so survives the default D3DCULL_CCW. The
  // vertices live on this stack frame, so the device must be done with the caller's memory when
  // the call returns.
  HRESULT Quad(float x, float y) {
    const Vertex2D quad[4] = {{x, y + 8, 0, 1, 0xFFFFFFFF, 0, 1},
                              {x, y, 0, 1, 0xFFFFFFFF, 0, 0},
                              {x + 8, y + 8, 0, 1, 0xFFFFFFFF, 1, 1},
                              {x + 8, y, 0, 1, 0xFFFFFFFF, 1, 0}};
    return device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex2D));
  }
  // Picks the batch summaries out of the call list, in recorded order. Quads that can still merge
  // have no such line until something ends their batch, which is why several tests call EndScene
  // before looking.
  std::vector<std::string> Batches() {
    std::vector<std::string> out;
    for (const std::string& line : device_->Calls())
      if (line.rfind("Batch(", 0) == 0) out.push_back(line);
    return out;
  }

  r9::NullDevice* device_ = nullptr;
};

TEST_F(NullDeviceTest, SameStateQuadsMergeIntoOneBatch) {
  device_->BeginScene();
  // The x position changes from quad to quad, so the vertex bytes differ while the state stays
  // equal. Merging must depend on the state alone.
  for (int i = 0; i < 500; ++i) ASSERT_EQ(Quad(static_cast<float>(i % 30), 0), S_OK);
  device_->EndScene();
  // A quad brings 4 vertices and, as two separate triangles, 6 list indices: 500 * 4 = 2000 and
  // 500 * 6 = 3000. The strip is reported as a TRIANGLELIST because strips cannot be joined end to
  // end without rewriting their indices.
  EXPECT_EQ(Batches(), std::vector<std::string>{"Batch(TRIANGLELIST, draws 500, vertices 2000, indices 3000)"});
  r9::test::FrameStats stats;
  ASSERT_EQ(r9::test::GetFrameStats(device_, &stats), S_OK);
  EXPECT_EQ(stats.draws, 500u);
  EXPECT_EQ(stats.batches, 1u);
}

// The recording device keeps a batch's counts, not its bytes: each kind of
// primitive counts the list indices it becomes.
TEST_F(NullDeviceTest, EachPrimitiveTypeCountsTheListIndicesItBecomes) {
  // Zeroed vertices will do since the batch line holds counts alone. Eight are enough for the
  // largest case, two listed triangles with 6 vertices.
  const Vertex2D vertices[8] = {};
  // Strips and fans share vertices but are spelled out as lists. A line strip of 3 uses 3 + 1 = 4
  // vertices and 3 * 2 = 6 indices; a fan of 3 uses 3 + 2 = 5 vertices and 3 * 3 = 9 indices.
  const struct {
    D3DPRIMITIVETYPE type;
    UINT count;
    const char* batch;
  } cases[] = {
      {D3DPT_POINTLIST, 5, "Batch(POINTLIST, draws 1, vertices 5, indices 5)"},
      {D3DPT_LINELIST, 2, "Batch(LINELIST, draws 1, vertices 4, indices 4)"},
      {D3DPT_LINESTRIP, 3, "Batch(LINELIST, draws 1, vertices 4, indices 6)"},
      {D3DPT_TRIANGLELIST, 2, "Batch(TRIANGLELIST, draws 1, vertices 6, indices 6)"},
      {D3DPT_TRIANGLEFAN, 3, "Batch(TRIANGLELIST, draws 1, vertices 5, indices 9)"},
  };
  for (const auto& c : cases) {
    // Dropping the earlier lines leaves the batch of this case alone in the list, so the
    // comparison below can demand exactly one entry.
    device_->ClearCalls();
    device_->BeginScene();
    ASSERT_EQ(device_->DrawPrimitiveUP(c.type, c.count, vertices, sizeof(Vertex2D)), S_OK);
    device_->EndScene();
    EXPECT_EQ(Batches(), std::vector<std::string>{c.batch});
  }
}

TEST_F(NullDeviceTest, AChangedSetEndsABatchAndTheSameValueDoesNot) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
  D3DXMATRIX identity, moved;
  D3DXMatrixIdentity(&identity);
  D3DXMatrixTranslation(&moved, 1, 2, 3);
  // The callback runs between two equal runs of quads, and batches is the number of lines expected
  // for both runs together: 1 if they still merge, 2 if the callback split them. The lambdas
  // capture by reference, so the texture and matrices must outlive the loop.
  struct Case {
    const char* name;
    std::function<void()> between;
    size_t batches;
  } cases[] = {
      {"texture", [&] { device_->SetTexture(0, texture); }, 2},
      {"same texture", [&] { device_->SetTexture(0, nullptr); }, 1},
      {"same state", [&] { device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW); }, 1},
      {"state", [&] { device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE); }, 2},
      {"clear", [&] { device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0); }, 2},
      {"world", [&] { device_->SetTransform(D3DTS_WORLD, &moved); }, 2},
      // A world no draw used, then the old one again.
      {"world set back", [&] {
         device_->SetTransform(D3DTS_WORLD, &moved);
         device_->SetTransform(D3DTS_WORLD, &identity);
       }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts back whatever an earlier case changed, before the list is cleared, so these sets cannot
    // add lines to the case. It also defines "same": a null texture, blending off and the identity
    // world. The cull mode is left at its default, D3DCULL_CCW, which the "same state" case sets
    // again.
    device_->SetTexture(0, nullptr);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device_->SetTransform(D3DTS_WORLD, &identity);
    device_->BeginScene();
    device_->ClearCalls();
    // Both runs together hold 500 * 4 = 2000 vertices, far below the 65,536 at which a batch ends
    // by itself, so a second batch can come from the callback alone.
    for (int i = 0; i < 250; ++i) Quad(0, 0);
    c.between();
    for (int i = 0; i < 250; ++i) Quad(0, 0);
    // Ends the last batch so that it gets its line; the count below would otherwise miss it.
    device_->EndScene();
    EXPECT_EQ(Batches().size(), c.batches);
  }
  texture->Release();
}

TEST_F(NullDeviceTest, BatchesEndAtTheVertexLimitAndAtALockOfABoundTexture) {
  device_->BeginScene();
  for (int i = 0; i < 16385; ++i) Quad(0, 0);  // 65,540 vertices
  device_->EndScene();
  // 16384 quads * 4 vertices = 65536, the most that 16-bit indices 0 to 65535 can address, with
  // 16384 * 6 = 98304 indices. The next quad would need index 65536, so it opens a second batch.
  EXPECT_EQ(Batches(), (std::vector<std::string>{"Batch(TRIANGLELIST, draws 16384, vertices 65536, indices 98304)",
                                                 "Batch(TRIANGLELIST, draws 1, vertices 4, indices 6)"}));

  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
  device_->SetTexture(0, texture);
  device_->ClearCalls();
  device_->BeginScene();
  Quad(0, 0);
  D3DLOCKED_RECT locked;
  // The first quad must be drawn with the texels from before the lock and the second with those
  // after it, so they may not share a batch even though no device state changed between them.
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
  texture->UnlockRect(0);
  Quad(0, 0);
  device_->EndScene();
  EXPECT_EQ(Batches().size(), 2u);
  texture->Release();
}

TEST_F(NullDeviceTest, CallLinesNameTheCallAndHashTheBytes) {
  device_->ClearCalls();
  IDirect3DTexture9* texture = nullptr;
  device_->CreateTexture(16, 8, 0, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &texture, nullptr);
  device_->SetTexture(1, texture);
  device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  DWORD value = 0;
  device_->GetRenderState(D3DRS_ZWRITEENABLE, &value);  // Gets are not recorded
  // Zero levels asks for the full chain, and the line shows the resolved count: 16x8, 8x4, 4x2,
  // 2x1 and 1x1 make 5. Resources appear under a numbered name instead of an address, so lines can
  // be compared between runs.
  const std::vector<std::string> expected = {"CreateTexture(16, 8, 5, DXT5, MANAGED) -> tex1",
                                             "SetTexture(1, tex1)", "SetRenderState(ZWRITEENABLE, 0x0)"};
  EXPECT_EQ(device_->Calls(), expected);
  texture->Release();
  EXPECT_EQ(device_->Calls().back(), "Destroy(tex1)");

  // Equal bytes give equal lines; one changed byte another hash.
  device_->ClearCalls();
  Quad(1, 1);
  Quad(1, 1);
  Quad(2, 1);
  const auto& calls = device_->Calls();
  // Three draws give three lines: equal calls are recorded one by one even though the quads may
  // share a batch.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].rfind("DrawPrimitiveUP(TRIANGLESTRIP, 2, stride 28, #", 0), 0u);
  EXPECT_EQ(calls[0], calls[1]);
  EXPECT_NE(calls[0], calls[2]);
}

// A draw line's hash is FNV-1a of the bytes as they were at the call, also
// for long vertex lists, whose hashes the device takes only when the lines
// are read (or when many bytes wait): the caller may reuse its memory at once.
TEST_F(NullDeviceTest, ADrawLinesHashIsOfTheBytesAtTheCall) {
  auto fnv1a = [](const std::vector<Vertex2D>& v) {  // byte by byte, as published
    std::uint32_t hash = 2166136261u;
    const auto* bytes = reinterpret_cast<const unsigned char*>(v.data());
    // The xor comes before the multiply, which is what separates FNV-1a from FNV-1, and the
    // unsigned product wraps modulo 2^32 as the hash requires.
    for (std::size_t i = 0; i < v.size() * sizeof(Vertex2D); ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
  };
  auto line = [&](const std::vector<Vertex2D>& v) {
    char text[96];
    // The vertex count can stand in for the primitive count because a point list has one vertex
    // per primitive.
    std::snprintf(text, sizeof text, "DrawPrimitiveUP(POINTLIST, %zu, stride 28, #%08x)", v.size(), fnv1a(v));
    return std::string(text);
  };
  std::vector<Vertex2D> points(2);  // 56 bytes: hashed at once
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = {float(i), 1, 0, 1, 0xFF00FF00u, 0, 0};
  std::vector<Vertex2D> many(3000);  // 84,000 bytes
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = {float(i), 2, 0, 1, 0xFFFF0000u, 0.5f, 0};
  auto draw = [&](const std::vector<Vertex2D>& v) {
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_POINTLIST, UINT(v.size()), v.data(), sizeof(Vertex2D)), S_OK);
  };
  struct Case {
    const char* name;
    // With 120 draws, 120 * 84,000 = 10,080,000 bytes pass through the device before the list is
    // read, which is meant to force hashing ahead of the read. With 2, the list is read after the
    // first long draw, so the second is added to a list already seen.
    int drawsBeforeRead;  // of `many`, each changed after its draw
  } cases[] = {{"one", 1}, {"read between", 2}, {"more bytes waiting than kept", 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device_->ClearCalls();
    std::vector<std::string> expected;
    draw(points);
    expected.push_back(line(points));
    for (int i = 0; i < c.drawsBeforeRead; ++i) {
      draw(many);
      // The expected hash must be taken before the next line changes the array. A device that kept
      // just the pointer and hashed later would see the new y and give another line.
      expected.push_back(line(many));
      many[static_cast<std::size_t>(i) % many.size()].y += 1;  // the caller reuses its memory
      if (i == 0 && c.drawsBeforeRead == 2) {
        EXPECT_EQ(device_->Calls().back(), expected.back());
      }
    }
    std::vector<std::string> draws;
    // Filtering by prefix is needed because 120 draws of 3000 points exceed the 65,536 vertex
    // limit of a batch, so Batch lines fall between the draw lines.
    for (const std::string& l : device_->Calls())
      if (l.rfind("Draw", 0) == 0) draws.push_back(l);
    EXPECT_EQ(draws, expected);
  }
}

// A transform line's hash is taken a word at a time: one flipped bit in any
// of the sixteen floats, low mantissa or sign, must still give another line
// (a plain word-wise multiply chain would let the last words' high bits
// reach only the hash's high bits, and lose some of them).
TEST_F(NullDeviceTest, EveryBitOfATransformChangesItsLine) {
  // The rotation fills the upper 3x3 with varied mantissas, while the untouched elements stay 0 or
  // 1, so flips are tried on plain zeros as well.
  D3DXMATRIX base;
  D3DXMatrixRotationYawPitchRoll(&base, 0.5f, 0.25f, -1.0f);
  base._41 = 120.5f;
  device_->ClearCalls();
  device_->SetTransform(D3DTS_VIEW, &base);
  const std::string line = device_->Calls().back();
  char want[64];
  std::snprintf(want, sizeof want, "SetTransform(VIEW, #%08x)", r9::RecordedMatrixHash(base));
  EXPECT_EQ(line, want);
  std::vector<std::string> seen = {line};
  for (int word = 0; word < 16; ++word) {
    // In an IEEE float, bits 0, 7 and 22 lie in the mantissa, 23 and 30 are the ends of the
    // exponent, and 31 is the sign. Flipping bit 31 of a zero gives -0.0, which equals 0.0 as a
    // float, so the line has to come from the bits.
    for (int bit : {0, 7, 22, 23, 30, 31}) {
      D3DXMATRIX changed = base;
      std::uint32_t bits = 0;
      // The bits travel through memcpy because reading a float through an integer pointer would
      // break the aliasing rules.
      std::memcpy(&bits, &changed.m[word / 4][word % 4], 4);
      bits ^= 1u << bit;
      std::memcpy(&changed.m[word / 4][word % 4], &bits, 4);
      device_->SetTransform(D3DTS_VIEW, &changed);
      seen.push_back(device_->Calls().back());
    }
  }
  // Sorting brings equal lines together, so one pass over neighbours compares all 97 lines (the
  // base plus 16 * 6 changed ones) with one another, not just with the base.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "two matrices gave one line";
}

// The world matrix is taken at the next draw, and only when it differs from
// the one the device holds: worlds that no draw used record nothing, and a
// draw records the world it draws with just before it.
TEST_F(NullDeviceTest, AWorldIsTakenAtTheDrawThatUsesIt) {
  D3DXMATRIX a, b, identity;
  D3DXMatrixTranslation(&a, 1, 0, 0);
  D3DXMatrixTranslation(&b, 0, 2, 0);
  D3DXMatrixIdentity(&identity);
  auto world = [&] {
    D3DXMATRIX m;
    EXPECT_EQ(device_->GetTransform(D3DTS_WORLD, &m), S_OK);
    return m;
  };
  auto worldLine = [](const D3DXMATRIX& m) {
    char text[64];
    std::snprintf(text, sizeof text, "SetTransform(WORLD, #%08x)", r9::RecordedMatrixHash(m));
    return std::string(text);
  };
  device_->ClearCalls();
  ASSERT_EQ(Quad(0, 0), S_OK);
  // A reference line for this quad. Drawing it with the starting identity world also leaves a
  // batch open, which ClearCalls does not discard; it turns up in the batch list further down.
  const std::string draw = device_->Calls().back();
  device_->ClearCalls();

  device_->SetTransform(D3DTS_WORLD, &a);
  EXPECT_EQ(world(), a);  // asked for, it is the world already
  device_->SetTransform(D3DTS_WORLD, &b);
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  ASSERT_EQ(Quad(0, 0), S_OK);
  ASSERT_EQ(Quad(0, 0), S_OK);  // the same world: no second line
  device_->SetTransform(D3DTS_WORLD, &a);
  device_->SetTransform(D3DTS_WORLD, &b);  // back before a draw: nothing to take
  ASSERT_EQ(Quad(0, 0), S_OK);
  device_->SetTransform(D3DTS_WORLD, &a);
  ASSERT_EQ(Quad(0, 0), S_OK);
  device_->SetTransform(D3DTS_WORLD, &identity);  // never drawn with
  EXPECT_EQ(world(), identity);
  std::vector<std::string> lines;
  for (const std::string& line : device_->Calls())
    if (line.rfind("Batch(", 0) != 0) lines.push_back(line);
  // The cull state is recorded at the call but world b waits for its draw, so the state line comes
  // first although b was set earlier. World a, replaced before a draw, leaves no line until it is
  // really drawn with.
  const std::vector<std::string> expected = {"SetRenderState(CULLMODE, 0x1)", worldLine(b), draw, draw, draw,
                                             worldLine(a), draw};
  EXPECT_EQ(lines, expected);
  // The three draws with b are one batch; the one with a another.
  EXPECT_EQ(Batches(), (std::vector<std::string>{"Batch(TRIANGLELIST, draws 1, vertices 4, indices 6)",
                                                 "Batch(TRIANGLELIST, draws 3, vertices 12, indices 18)"}));

  // A reset gives the identity world, also when another was waiting.
  device_->SetTransform(D3DTS_WORLD, &a);
  ASSERT_EQ(r9::test::SimulateDeviceLost(device_), S_OK);
  D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = 256;
  params.BackBufferHeight = 256;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.Windowed = TRUE;
  ASSERT_EQ(device_->Reset(&params), S_OK);
  EXPECT_EQ(world(), identity);
}

TEST_F(NullDeviceTest, FailNextInjectsOneFailure) {
  // The failure is matched by method name and used up by one call: the first creation fails and
  // leaves buffer null, the identical second one succeeds. A live count of 1 afterwards shows the
  // failed call left no resource behind.
  device_->FailNext("CreateVertexBuffer", E_OUTOFMEMORY);
  IDirect3DVertexBuffer9* buffer = nullptr;
  EXPECT_EQ(device_->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), E_OUTOFMEMORY);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(device_->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), S_OK);
  EXPECT_EQ(device_->LiveResources(), 1u);
  buffer->Release();
  EXPECT_EQ(device_->LiveResources(), 0u);
}

TEST_F(NullDeviceTest, CountsAreExactAndBindingsHoldNoReference) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
  device_->SetTexture(0, texture);
  // A cache holding the texture alone sees "release returns 1".
  EXPECT_EQ(texture->AddRef(), 2u);
  EXPECT_EQ(texture->Release(), 1u);
  IDirect3DSurface9* level = nullptr;
  // From here the texture's count goes 2 with the level, 3 with AddRef, 2 after Release and 1 once
  // the level is gone. GetTexture then adds one for the caller, which bound->Release() gives back,
  // returning 1.
  ASSERT_EQ(texture->GetSurfaceLevel(1, &level), S_OK);
  EXPECT_EQ(texture->AddRef(), 3u);  // the level counts on its texture
  texture->Release();
  level->Release();
  IDirect3DBaseTexture9* bound = nullptr;
  device_->GetTexture(0, &bound);
  EXPECT_EQ(bound, texture);
  EXPECT_EQ(bound->Release(), 1u);
  // Private data holds its object until replaced.
  IDirect3DVertexBuffer9* buffer = nullptr;
  device_->CreateVertexBuffer(16, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr);
  const GUID key{1, 2, 3, {4}};
  IUnknown* object = buffer;
  // With D3DSPD_IUNKNOWN the data is the interface pointer itself, hence its address and the size
  // of a pointer. The texture takes a reference, so the buffer stands at 2 and the AddRef below
  // answers 3; FreePrivateData gives that reference back.
  ASSERT_EQ(texture->SetPrivateData(key, &object, sizeof object, D3DSPD_IUNKNOWN), S_OK);
  EXPECT_EQ(buffer->AddRef(), 3u);
  buffer->Release();
  texture->FreePrivateData(key);
  // A dying texture is unbound first.
  EXPECT_EQ(texture->Release(), 0u);
  // The binding held no reference, so the device must have cleared the stage itself when the
  // texture died; a stale pointer here would be handed out and counted.
  device_->GetTexture(0, &bound);
  EXPECT_EQ(bound, nullptr);
  EXPECT_EQ(buffer->Release(), 0u);
  EXPECT_EQ(device_->LiveResources(), 0u);
}

TEST_F(NullDeviceTest, DebugChecksRefuseOutOfRangeDrawsLocksAndStages) {
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(4 * sizeof(Vertex2D), 0, kFvf2D, D3DPOOL_MANAGED, &vb, nullptr), S_OK);
  ASSERT_EQ(device_->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), S_OK);
  WORD* indices = nullptr;
  ASSERT_EQ(ib->Lock(0, 0, reinterpret_cast<void**>(&indices), 0), S_OK);
  const WORD values[6] = {0, 1, 2, 2, 1, 4};  // 4 is past the four vertices
  std::copy(values, values + 6, indices);
  ib->Unlock();
  device_->SetStreamSource(0, vb, 0, sizeof(Vertex2D));
  device_->SetIndices(ib);
  void* bytes = nullptr;
  IDirect3DTexture9* texture = nullptr;
  device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
  D3DLOCKED_RECT locked;
  // Right and bottom edges are exclusive, so the bottom of 8 still fits the 8x8 level and the
  // right edge of 9 alone makes the rectangle invalid.
  const RECT outside{4, 4, 9, 8};
  DWORD value = 0;
  // The calls run in list order while the array is being filled, and the loop below just compares
  // their results. For example, a strip of 2 starting at vertex 1 needs vertices 1 to 4 of 0 to 3,
  // base 2 turns index 2 into vertex 4, and a lock of 100 bytes at 100 ends at 200 in a buffer of
  // 4 * 28 = 112.
  struct Case {
    const char* name;
    HRESULT result;
    HRESULT expected;
  } cases[] = {
      {"draw inside", device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), S_OK},
      {"draw past the vertices", device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2), D3DERR_INVALIDCALL},
      {"indices inside", device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), S_OK},
      {"index past the vertices", device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2),
       D3DERR_INVALIDCALL},
      {"base vertex past", device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 0, 3, 0, 1), D3DERR_INVALIDCALL},
      {"indices past the buffer", device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 3, 2),
       D3DERR_INVALIDCALL},
      {"lock past the buffer", vb->Lock(100, 100, &bytes, 0), D3DERR_INVALIDCALL},
      {"rect outside", texture->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL},
      {"stage 8 texture", device_->SetTexture(8, texture), D3DERR_INVALIDCALL},
      {"stage 8 state", device_->SetTextureStageState(8, D3DTSS_COLOROP, D3DTOP_DISABLE), D3DERR_INVALIDCALL},
      {"stage 8 get", device_->GetTextureStageState(8, D3DTSS_COLOROP, &value), D3DERR_INVALIDCALL},
      {"UP without vertices", device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nullptr, 28), D3DERR_INVALIDCALL},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
  texture->Release();
  ib->Release();
  vb->Release();
}

// Draws read an index range once per version of the buffer: rewritten
// indices are read again, both for the vertices a batch takes and for the
// range check. Lines recorded after a look at the list show at the next.
TEST_F(NullDeviceTest, RewrittenIndicesAreReadAgain) {
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(4 * sizeof(Vertex2D), 0, kFvf2D, D3DPOOL_MANAGED, &vb, nullptr),
            S_OK);
  ASSERT_EQ(device_->CreateIndexBuffer(3 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), S_OK);
  device_->SetStreamSource(0, vb, 0, sizeof(Vertex2D));
  device_->SetIndices(ib);
  // Goes through Lock and Unlock, as that is how the device learns that the indices it read
  // earlier are out of date.
  auto write = [&](WORD a, WORD b, WORD c) {
    WORD* indices = nullptr;
    ASSERT_EQ(ib->Lock(0, 0, reinterpret_cast<void**>(&indices), 0), S_OK);
    indices[0] = a;
    indices[1] = b;
    indices[2] = c;
    ib->Unlock();
  };
  write(1, 2, 3);
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1), S_OK);
  // The draw declares 4 vertices, but the batch takes the span the indices really cover: 1 to 3 is
  // 3 vertices. After the rewrite to 0, 1, 3 the span is 0 to 3, so 4 are taken although vertex 2
  // is not used.
  EXPECT_EQ(Batches(), std::vector<std::string>{"Batch(TRIANGLELIST, draws 1, vertices 3, indices 3)"});
  write(0, 1, 3);
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1), S_OK);
  EXPECT_EQ(Batches().back(), "Batch(TRIANGLELIST, draws 1, vertices 4, indices 3)");
  write(0, 1, 4);  // past the four vertices
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1), D3DERR_INVALIDCALL);
  // A refused draw adds no batch line, so the count stays at the two accepted draws.
  EXPECT_EQ(Batches().size(), 2u);
  ib->Release();
  vb->Release();
}

TEST_F(NullDeviceTest, ASecondThreadsCallIsRefused) {
  // With the assertion on, a call from the wrong thread would stop the test instead of returning
  // the error code to be checked. It is switched back on after the join, so later tests keep the
  // strict behaviour.
  r9::test::SetAssertOnForeignThread(false);
  HRESULT drawn = S_OK, state = S_OK;
  std::thread other([&] {
    drawn = Quad(0, 0);
    state = device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  });
  other.join();
  r9::test::SetAssertOnForeignThread(true);
  EXPECT_EQ(drawn, D3DERR_INVALIDCALL);
  EXPECT_EQ(state, D3DERR_INVALIDCALL);
  DWORD lighting = 0;
  device_->GetRenderState(D3DRS_LIGHTING, &lighting);
  // Lighting is on by default, so TRUE shows that the refused call changed nothing, and the quad
  // below shows that the owning thread can go on drawing.
  EXPECT_EQ(lighting, static_cast<DWORD>(TRUE));
  EXPECT_EQ(Quad(0, 0), S_OK);
}

TEST_F(NullDeviceTest, UpdatesCopyBetweenPoolsAndDeclarationsDescribeVertices) {
  IDirect3DTexture9* system = nullptr;
  IDirect3DTexture9* video = nullptr;
  ASSERT_EQ(device_->CreateTexture(8, 8, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &system, nullptr), S_OK);
  ASSERT_EQ(device_->CreateTexture(8, 8, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &video, nullptr), S_OK);
  D3DLOCKED_RECT locked;
  // Writing to level 1 rather than level 0 proves that UpdateTexture copies beyond the top level.
  system->LockRect(1, &locked, nullptr, 0);
  static_cast<DWORD*>(locked.pBits)[5] = 0xFF112233u;
  system->UnlockRect(1);
  ASSERT_EQ(device_->UpdateTexture(system, video), S_OK);
  video->LockRect(1, &locked, nullptr, D3DLOCK_READONLY);
  EXPECT_EQ(static_cast<DWORD*>(locked.pBits)[5], 0xFF112233u);
  video->UnlockRect(1);
  IDirect3DSurface9* from = nullptr;
  IDirect3DSurface9* to = nullptr;
  system->GetSurfaceLevel(0, &from);
  video->GetSurfaceLevel(0, &to);
  from->LockRect(&locked, nullptr, 0);
  static_cast<DWORD*>(locked.pBits)[0] = 0xFF445566u;
  from->UnlockRect();
  const RECT corner{0, 0, 2, 2};
  // A 2x2 block at (6, 6) covers columns and rows 6 and 7, the last of the 8x8 level. Moved to (7,
  // 7) it would reach 8 and must be refused.
  const POINT at{6, 6};
  ASSERT_EQ(device_->UpdateSurface(from, &corner, to, &at), S_OK);
  const POINT outside{7, 7};
  EXPECT_EQ(device_->UpdateSurface(from, &corner, to, &outside), D3DERR_INVALIDCALL);
  to->LockRect(&locked, nullptr, D3DLOCK_READONLY);
  // Source texel (0, 0) lands at (6, 6): six rows of Pitch bytes, then six texels of 4 bytes. Rows
  // are stepped by Pitch because it may be larger than the width in bytes.
  EXPECT_EQ(*reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + 6 * locked.Pitch + 6 * 4), 0xFF445566u);
  to->UnlockRect();
  from->Release();
  to->Release();
  video->Release();
  system->Release();

  // A declaration equal to the 2D vertex format draws; one with a second
  // stream (not supported) refuses draws.
  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
                                        {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                        {0, 20, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                        D3DDECL_END()};
  const D3DVERTEXELEMENT9 twoStreams[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          {1, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}, D3DDECL_END()};
  IDirect3DVertexDeclaration9* declaration = nullptr;
  IDirect3DVertexDeclaration9* unsupported = nullptr;
  ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration), S_OK);
  ASSERT_EQ(device_->CreateVertexDeclaration(twoStreams, &unsupported), S_OK);
  UINT count = 0;
  declaration->GetDeclaration(nullptr, &count);
  EXPECT_EQ(count, 4u);
  device_->SetVertexDeclaration(declaration);
  const Vertex2D quad[4] = {};
  EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex2D)), S_OK);
  // Creating and binding the two-stream declaration is allowed; the refusal comes at the draw.
  device_->SetVertexDeclaration(unsupported);
  EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex2D)), D3DERR_INVALIDCALL);
  unsupported->Release();  // unbound as it dies
  // Once the bound declaration has died there is no vertex format at all: neither the earlier
  // declaration nor the FVF from SetUp comes back, so the draw is still refused.
  EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex2D)), D3DERR_INVALIDCALL);
  declaration->Release();
}

TEST(MeshFiles, AMissingFileAnswersNotFoundWithNullOutputs) {
  r9::NullDevice* device = nullptr;
  ASSERT_EQ(r9::CreateNullDevice(16, 16, &device), S_OK);
  // The outputs start with junk values, a non-null pointer and 7, so the checks can tell outputs
  // that were cleared from outputs left untouched.
  ID3DXMesh* mesh = reinterpret_cast<ID3DXMesh*>(1);
  DWORD materials = 7;
  EXPECT_EQ(D3DXLoadMeshFromXA("missing.x", 0, device, nullptr, nullptr, nullptr, &materials, &mesh),
            D3DERR_NOTFOUND);
  EXPECT_EQ(mesh, nullptr);
  EXPECT_EQ(materials, 0u);
  device->Release();
}

}  // namespace
