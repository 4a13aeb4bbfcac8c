/*
 * Drives a particle emitter through spawning, ageing, colouring, loading of settings and drawing,
 * and checks numbers and device calls instead of pictures. The basic fixture swaps the emitter's
 * random source for a scripted list, so drawn values can be worked out by hand. Tests set low and
 * high ends of ranges, call Update, which makes rate times elapsed time particles and ages those
 * already there, and then look at the live list. The render fixture adds a recording scene and
 * compares the text of the calls made on its device. A preset or the defaults must be applied
 * before single settings, which would otherwise be replaced.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/crt_rand.h"
#include "render9/null_device.h"
#include "scene3d/particle_emitter.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "scene_test_support.h"
#include "support/test_support.h"

namespace {

using scene3d_test::LinesStarting;

// Hands out the scripted values in order, then `fill` on every later draw.
struct Script {
  std::vector<std::uint32_t> values;
  // A draw of 0 picks the low end of a range, so an empty script gives the lowest values.
  std::uint32_t fill = 0;
  // Goes on counting after the script has run out, so a test can check how many draws were made.
  std::size_t taken = 0;
  // Static with an untyped context, because the emitter takes a plain function pointer and hands
  // the context back on each draw.
  static std::uint32_t Next(void* context) {
    auto* s = static_cast<Script*>(context);
    const std::uint32_t v = s->taken < s->values.size() ? s->values[s->taken] : s->fill;
    ++s->taken;
    return v;
  }
};

class ParticleEmitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    emitter_ = static_cast<CParticleEmitter*>(CreateParticleEmitter());
    emitter_->SetDefaults();
    // The emitter keeps a pointer to script_, which stays valid because TearDown releases the
    // emitter before the fixture's members are destroyed.
    emitter_->SetRandomSource(&Script::Next, &script_);
  }
  void TearDown() override { emitter_->Release(); }
  // Low and high of a pair at once.
  void Pair(void (CParticleEmitter::*set)(const int&, float), float low, float high) {
    (emitter_->*set)(0, low);
    (emitter_->*set)(1, high);
  }

  Script script_;
  CParticleEmitter* emitter_ = nullptr;
};

TEST_F(ParticleEmitterTest, DrawsSpreadOverOneHundredAndOneStepsInTheirOrder) {
  Pair(&CParticleEmitter::SetEmission, 20, 20);  // one particle in 0.05 s
  Pair(&CParticleEmitter::SetLife, 1, 2);
  Pair(&CParticleEmitter::SetSize, 10, 20);
  emitter_->SetSpawnDirection(0, D3DXVECTOR3(-100, -100, -100));
  emitter_->SetSpawnDirection(1, D3DXVECTOR3(100, 100, 100));
  emitter_->SetPosition(D3DXVECTOR3(1, 2, 3));
  // rate, then life, size, y, x, z; values past 100 wrap by 101.
  script_.values = {7, 50, 100, 101, 0, 151};
  ASSERT_EQ(emitter_->Update(0.05f), S_OK);
  ASSERT_EQ(emitter_->LiveParticles().size(), 1u);
  const CParticle* p = emitter_->LiveParticles()[0];
  // A draw d gives low + (high - low) * (d % 101) / 100. Life is 1 + 1 * 0.50 = 1.5, and size
  // takes 100 for the top value 20. For y, 101 wraps to 0 and gives -100; for z, 151 wraps to 50,
  // the middle of the range.
  EXPECT_FLOAT_EQ(p->life, 1.5f);
  EXPECT_FLOAT_EQ(p->size, 20.0f);
  EXPECT_FLOAT_EQ(p->velocity.y, -100.0f);
  EXPECT_FLOAT_EQ(p->velocity.x, -100.0f);
  EXPECT_FLOAT_EQ(p->velocity.z, 0.0f);
  EXPECT_EQ(p->position, D3DXVECTOR3(1, 2, 3));  // not moved in its first update
  // One draw for the rate and five for the particle. The rate is drawn even though both of its
  // ends are 20.
  EXPECT_EQ(script_.taken, 6u);
}

TEST_F(ParticleEmitterTest, EmissionCarryPoolAndLifeEdges) {
  // Ten a second in steps of 0.05 s: one particle every second update.
  Pair(&CParticleEmitter::SetEmission, 10, 10);
  Pair(&CParticleEmitter::SetLife, 100, 100);
  std::vector<std::size_t> counts;
  for (int i = 0; i < 6; ++i) {
    emitter_->Update(0.05f);
    counts.push_back(emitter_->LiveParticles().size());
  }
  // Each update adds 10 * 0.05 = 0.5 to the carry, so a whole particle comes due on the second,
  // fourth and sixth update.
  EXPECT_EQ(counts, (std::vector<std::size_t>{0, 1, 1, 2, 2, 3}));

  // A burst never makes more than the pool; the carry keeps the fraction.
  Pair(&CParticleEmitter::SetEmission, 10000, 10000);
  emitter_->Update(0.00995f);  // 99.5 + carry
  EXPECT_EQ(emitter_->LiveParticles().size(), 100u);
  // Live and free particles together make up the pool of 100.
  EXPECT_EQ(emitter_->FreeCount(), 0u);
  emitter_->Update(1.0f);  // clamped to 100, all of it dropped: no free particle
  EXPECT_EQ(emitter_->LiveParticles().size(), 100u);
  // The clamp also swallows the fraction left by the burst, so particles that found no room aren't
  // owed to later updates.
  EXPECT_FLOAT_EQ(emitter_->GetCarry(), 0.0f);
}

TEST_F(ParticleEmitterTest, AParticleLivesWhileItsAgeEqualsItsLife) {
  Pair(&CParticleEmitter::SetEmission, 4, 4);
  // 0.25 and 0.5 are exact in binary, so the age meets the life span without a rounding error and
  // the test really hits the equal case.
  Pair(&CParticleEmitter::SetLife, 0.5f, 0.5f);
  emitter_->Update(0.25f);  // born
  ASSERT_EQ(emitter_->LiveParticles().size(), 1u);
  // Without new births the live count can change only through a death.
  Pair(&CParticleEmitter::SetEmission, 0, 0);
  emitter_->Update(0.25f);  // age 0.25
  emitter_->Update(0.25f);  // age 0.5, the life span exactly
  EXPECT_EQ(emitter_->LiveParticles().size(), 1u);
  emitter_->Update(0.25f);
  EXPECT_EQ(emitter_->LiveParticles().size(), 0u);
  // The dead particle has gone back to the pool.
  EXPECT_EQ(emitter_->FreeCount(), 100u);
}

TEST_F(ParticleEmitterTest, TheLightPresetKeepsAllParticlesAlive) {
  emitter_->SetColor(D3DXCOLOR(1, 1, 1, 1));
  ASSERT_EQ(emitter_->SetType(5), S_OK);
  EXPECT_STREQ(emitter_->GetTextureName(), "light.png");
  EXPECT_FLOAT_EQ(emitter_->GetSize(1), 6.0f);
  // Fifty steps of 0.3 s cover 15 s. The count is checked after each one, so a gap in which
  // particles die and are replaced late would show.
  for (int i = 0; i < 50; ++i) {
    emitter_->Update(0.3f);
    ASSERT_EQ(emitter_->LiveParticles().size(), 100u) << i;
  }
  // The phase wraps past one second: every particle pulses together.
  const float phase = emitter_->GetPhase();
  EXPECT_LE(phase, 1.0f);
}

TEST_F(ParticleEmitterTest, ColourRulesAndTheirMends) {
  // The first three cases stop at half the life, age 1 of 2. The last two have no life span and
  // count as wholly aged instead of dividing by zero: type 1's alpha is then 0.5 instead of 0.75,
  // and type 3's channels are 0.25 instead of 0.125.
  struct Case {
    int type;
    float life, age;
    D3DXCOLOR expected;
  } cases[] = {
      {1, 2.0f, 1.0f, D3DXCOLOR(0.1f, 0.1f, 0.1f, 0.75f)},
      {2, 2.0f, 1.0f, D3DXCOLOR(0.25f, 0.1875f, 0.0f, 0.875f)},
      {3, 2.0f, 1.0f, D3DXCOLOR(0.125f, 0.125f, 0.125f, 0.125f)},
      // A life span of 0 (a file without its section) is the end of it.
      {1, 0.0f, 0.0f, D3DXCOLOR(0.1f, 0.1f, 0.1f, 0.5f)},
      {3, 0.0f, 0.0f, D3DXCOLOR(0.25f, 0.25f, 0.25f, 0.25f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // A new emitter for each case keeps the particles and preset of the one before out of the
    // result.
    CParticleEmitter* e = static_cast<CParticleEmitter*>(CreateParticleEmitter());
    e->SetDefaults();
    e->SetRandomSource(&Script::Next, &script_);
    e->SetColor(D3DXCOLOR(0.5f, 0.5f, 0.5f, 0.5f));
    e->SetType(c.type);
    // Set after SetType, which brings preset values of its own. 20 a second for 0.05 s makes one
    // particle.
    e->SetEmission(0, 20);
    e->SetEmission(1, 20);
    e->Update(0.05f);
    ASSERT_EQ(e->LiveParticles().size(), 1u);
    CParticle* p = e->LiveParticles()[0];
    // The drawn life and age are overwritten to place the particle at an exact point of its life.
    p->life = c.life;
    p->age = c.age;
    e->SetEmission(0, 0);
    e->SetEmission(1, 0);
    // An update of zero seconds works out the colour again without changing the age. A particle
    // with age 0 and life 0 survives it, since equal values still count as alive.
    e->Update(0.0f);
    const D3DXCOLOR got = p->colour;
    EXPECT_NEAR(got.r, c.expected.r, 1e-6);
    EXPECT_NEAR(got.g, c.expected.g, 1e-6);
    EXPECT_NEAR(got.b, c.expected.b, 1e-6);
    EXPECT_NEAR(got.a, c.expected.a, 1e-6);
    e->Release();
  }
}

TEST_F(ParticleEmitterTest, LoadFromFileDefaultsAndValuesThatAreNoNumber) {
  qvtest::TempFolders temp;
  emitter_->SetType(3);
  EXPECT_EQ(emitter_->LoadFromFile((temp.Root() + "/none.ini").c_str()), E_INVALIDARG);
  // The 1.5 comes from the preset of type 3; a file that can't be read changes nothing.
  EXPECT_FLOAT_EQ(emitter_->GetLife(1), 1.5f);  // unchanged

  // MAX and Y aren't finite, and 1e60 is beyond the range of a float, about 3.4e38. Such values
  // are treated like missing ones.
  const std::string bare = temp.WriteFile("bare.ini", "[EMISSION]\nMIN=5\nMAX=nan\n[WIND]\nY=inf\nX=1e60\n");
  ASSERT_EQ(emitter_->LoadFromFile(bare.c_str()), S_OK);
  // Keys missing from a readable file take the loader's defaults, not the values the emitter had
  // before: the upper life goes from 1.5 to 1.
  EXPECT_FLOAT_EQ(emitter_->GetLife(0), 0.0f);
  EXPECT_FLOAT_EQ(emitter_->GetLife(1), 1.0f);
  EXPECT_FLOAT_EQ(emitter_->GetSize(0), 1.0f);
  EXPECT_FLOAT_EQ(emitter_->GetSize(1), 1.0f);
  EXPECT_STREQ(emitter_->GetTextureName(), "");
  EXPECT_FLOAT_EQ(emitter_->GetEmission(0), 5.0f);
  EXPECT_FLOAT_EQ(emitter_->GetEmission(1), 0.0f);  // NaN took the default
  EXPECT_EQ(emitter_->GetWind(), D3DXVECTOR3(0, 0, 0));
  // Loading leaves the type as it was.
  EXPECT_EQ(emitter_->GetType(), 3);

  const std::string full = temp.WriteFile(
      "full.ini", "[POSITION]\nX=1\nY=2\nZ=3\n[SPAWNDIR1]\nY=4.5\n[PARTICLE]\nTEX=Fire.png\nLIFE0=0.25\nSIZE1=8\n");
  ASSERT_EQ(emitter_->LoadFromFile(full.c_str()), S_OK);
  EXPECT_EQ(emitter_->GetPosition(), D3DXVECTOR3(1, 2, 3));
  // Only Y is in the file, so X and Z are 0.
  EXPECT_EQ(emitter_->GetSpawnDirection(1), D3DXVECTOR3(0, 4.5f, 0));
  EXPECT_STREQ(emitter_->GetTextureName(), "Fire.png");
  EXPECT_FLOAT_EQ(emitter_->GetLife(0), 0.25f);
  EXPECT_FLOAT_EQ(emitter_->GetSize(1), 8.0f);
}

TEST_F(ParticleEmitterTest, AnEmissionThatIsNoNumberMakesNothing) {
  Pair(&CParticleEmitter::SetEmission, std::numeric_limits<float>::quiet_NaN(), 1.0f);
  emitter_->Update(0.05f);
  EXPECT_EQ(emitter_->LiveParticles().size(), 0u);
  // The carry must come out as a number, because a NaN kept there would spoil the sums of later
  // updates.
  EXPECT_FLOAT_EQ(emitter_->GetCarry(), 0.0f);
  Pair(&CParticleEmitter::SetEmission, 20, 20);
  // The rate is valid this time, but the infinite time step makes the product infinite, and again
  // nothing is made.
  emitter_->Update(std::numeric_limits<float>::infinity());
  EXPECT_EQ(emitter_->LiveParticles().size(), 0u);
}

TEST_F(ParticleEmitterTest, UpdatesLeaveTheRuntimeStreamAlone) {
  emitter_->SetRandomSource(nullptr, nullptr);  // the emitter's own generator
  crt_srand(1234);
  const unsigned int before = crt_get_state();
  for (int i = 0; i < 1000; ++i) emitter_->Update(0.016f);
  // An unchanged state means that other users of the shared generator get the same numbers however
  // many particles were drawn.
  EXPECT_EQ(crt_get_state(), before);
  // Guards against a pass in which nothing was drawn at all.
  EXPECT_GT(emitter_->LiveParticles().size(), 0u);
}

TEST(ParticleEmitterSeeds, TwoEmittersDrawDifferentStreams) {
  auto* a = static_cast<CParticleEmitter*>(CreateParticleEmitter());
  auto* b = static_cast<CParticleEmitter*>(CreateParticleEmitter());
  for (CParticleEmitter* e : {a, b}) {
    e->SetDefaults();
    e->Update(0.05f);
  }
  // The comparison below reads element 0 of both lists, so both must have a particle.
  ASSERT_FALSE(a->LiveParticles().empty());
  ASSERT_FALSE(b->LiveParticles().empty());
  // Fails only when velocity and life both agree; with 101 steps to a draw, a single match can be
  // chance.
  EXPECT_FALSE(a->LiveParticles()[0]->velocity == b->LiveParticles()[0]->velocity &&
               a->LiveParticles()[0]->life == b->LiveParticles()[0]->life);
  a->Release();
  b->Release();
}

class ParticleRenderTest : public ParticleEmitterTest {
 protected:
  void SetUp() override {
    // The emitter is made before the scene is opened, and TearDown goes the other way round.
    ParticleEmitterTest::SetUp();
    ASSERT_TRUE(recording_.Open());
    device_ = recording_.device;
    scene_ = recording_.scene;
  }
  void TearDown() override {
    recording_.Close();
    ParticleEmitterTest::TearDown();
  }
  // Makes n live particles at once.
  void Fill(int n) {
    // n * 20 a second for 0.05 s is n particles. The count holds only for an emitter with no live
    // particles and no carry, and n can't pass the pool's 100.
    Pair(&CParticleEmitter::SetEmission, static_cast<float>(n) * 20.0f, static_cast<float>(n) * 20.0f);
    Pair(&CParticleEmitter::SetLife, 100, 100);
    emitter_->Update(0.05f);
    ASSERT_EQ(emitter_->LiveParticles().size(), static_cast<std::size_t>(n));
  }
  std::vector<std::string> States() { return LinesStarting(device_, "SetRenderState("); }

  scene3d_test::RecordingScene recording_;
  // This pointer and scene_ are borrowed from recording_ and are good until it is closed.
  r9::NullDevice* device_ = nullptr;
  IScene* scene_ = nullptr;
};

TEST_F(ParticleRenderTest, DrawsInBatchesOfFifty) {
  struct Case {
    int particles;
    std::vector<std::string> draws;
  } cases[] = {
      {100, {"DrawPrimitiveUP(POINTLIST, 50, stride 20", "DrawPrimitiveUP(POINTLIST, 50, stride 20"}},
      {70, {"DrawPrimitiveUP(POINTLIST, 50, stride 20", "DrawPrimitiveUP(POINTLIST, 20, stride 20"}},
      {0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.particles);
    CParticleEmitter* fresh = static_cast<CParticleEmitter*>(CreateParticleEmitter());
    emitter_->Release();
    // The fixture's pointer is replaced, so TearDown releases the last emitter. The new one has no
    // script, which doesn't matter because both ends of the ranges in Fill are equal.
    emitter_ = fresh;
    emitter_->SetDefaults();
    if (c.particles > 0) Fill(c.particles);
    device_->ClearCalls();
    EXPECT_EQ(emitter_->Render(scene_), S_OK);
    std::vector<std::string> draws = LinesStarting(device_, "DrawPrimitiveUP(");
    // Cuts the record at ", #", leaving the primitive type, count and stride to compare.
    for (std::string& d : draws) d = d.substr(0, d.find(", #"));
    EXPECT_EQ(draws, c.draws);
    // 0x62 is position (0x02), point size (0x20) and diffuse colour (0x40): 12 + 4 + 4 bytes, the
    // stride of 20 above. It is set once, even when there is nothing to draw.
    EXPECT_EQ(LinesStarting(device_, "SetFVF("), std::vector<std::string>{"SetFVF(0x62)"});
  }
  EXPECT_EQ(emitter_->Render(nullptr), E_POINTER);
}

TEST_F(ParticleRenderTest, AFailedDrawStillRestoresEveryStateInOrder) {
  Fill(100);
  device_->ClearCalls();
  device_->FailNext("DrawPrimitiveUP", D3DERR_INVALIDCALL);
  EXPECT_EQ(emitter_->Render(scene_), D3DERR_INVALIDCALL);
  // The failed call isn't recorded, and the second batch of 50 isn't tried after it.
  EXPECT_EQ(LinesStarting(device_, "DrawPrimitiveUP(").size(), 0u);
  // Float states appear as bit patterns, 0x3f800000 being 1.0. Scale factors 0, 0 and 1 make a
  // point shrink in proportion to its distance, and blend value 2 (ONE) on both sides adds colours
  // up. The eleven states are put back in an order of their own, not the reverse of the pushes.
  const std::vector<std::string> expected = {
      // pushed
      "SetRenderState(LIGHTING, 0x0)", "SetRenderState(POINTSPRITEENABLE, 0x1)",
      "SetRenderState(POINTSCALEENABLE, 0x1)", "SetRenderState(POINTSIZE_MIN, 0x0)",
      "SetRenderState(POINTSCALE_A, 0x0)", "SetRenderState(POINTSCALE_B, 0x0)",
      "SetRenderState(POINTSCALE_C, 0x3f800000)", "SetRenderState(ZWRITEENABLE, 0x0)",
      "SetRenderState(ALPHABLENDENABLE, 0x1)", "SetRenderState(SRCBLEND, 0x2)", "SetRenderState(DESTBLEND, 0x2)",
      // put back: the device's defaults
      "SetRenderState(LIGHTING, 0x1)", "SetRenderState(POINTSIZE_MIN, 0x3f800000)",
      "SetRenderState(POINTSCALE_A, 0x3f800000)", "SetRenderState(POINTSCALE_B, 0x0)",
      "SetRenderState(POINTSCALE_C, 0x0)", "SetRenderState(POINTSCALEENABLE, 0x0)",
      "SetRenderState(POINTSPRITEENABLE, 0x0)", "SetRenderState(ZWRITEENABLE, 0x1)",
      "SetRenderState(ALPHABLENDENABLE, 0x0)", "SetRenderState(SRCBLEND, 0x2)", "SetRenderState(DESTBLEND, 0x1)"};
  EXPECT_EQ(States(), expected);
}

TEST_F(ParticleRenderTest, TypeFourDimsAndColoursPackAsBytes) {
  emitter_->SetType(4);
  Fill(1);
  device_->ClearCalls();
  emitter_->Render(scene_);
  const std::vector<std::string> states = States();
  // Entries 9 and 10 are the last two of the eleven pushed states. ZERO with INVSRCCOLOR adds
  // nothing and scales the picture by one minus the particle's colour, which darkens it.
  EXPECT_EQ(states[9], "SetRenderState(SRCBLEND, 0x1)");     // ZERO
  EXPECT_EQ(states[10], "SetRenderState(DESTBLEND, 0x4)");   // INVSRCCOLOR

  struct Case {
    float channel;
    DWORD byte;
  } cases[] = {{1.2f, 255}, {-0.1f, 0}, {0.5f, 128}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  emitter_->SetType(0);
  for (const Case& c : cases) {
    // Written straight into the particle, with no Update before Render, which would work the
    // colour out anew.
    emitter_->LiveParticles()[0]->colour = D3DXCOLOR(c.channel, 0, 0, 1);
    emitter_->Render(scene_);
    // Red sits in bits 16 to 23 of a packed ARGB colour.
    EXPECT_EQ((emitter_->Batch()[0].colour >> 16) & 0xFF, c.byte) << c.channel;
  }
}

TEST_F(ParticleRenderTest, TextureComesFromTheScenesManagerOrIsRefused) {
  // The name comes first, since setting the folder is what looks the texture up.
  emitter_->SetTextureName("missing.png");
  EXPECT_EQ(emitter_->SetTextureFolder(scene_, "./gfx/particles/"), E_INVALIDARG);
  EXPECT_EQ(emitter_->GetTexture(), nullptr);
  Fill(3);
  device_->ClearCalls();
  EXPECT_EQ(emitter_->Render(scene_), S_OK);  // draws untextured
  EXPECT_EQ(LinesStarting(device_, "DrawPrimitiveUP(").size(), 1u);
}

}  // namespace
