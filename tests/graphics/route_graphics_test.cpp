// The route, trade-route and engine-trail ribbons.
#include "graphics/route_graphics.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/component_def.h"
#include "galaxy/sector_mapper.h"
#include "graphics/data_bubble_graphic.h"
#include "graphics_test_support.h"

namespace {

using graphics_test::DrawNode;
using graphics_test::Starting;

// The alpha is the top byte of an ARGB colour.
DWORD Alpha(const LITCOLOREDVERTEX& v) { return v.color >> 24; }

class RouteTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scene_.Open()); }
  void TearDown() override { scene_.Close(); }
  template <class T>
  T* Make() {
    // The AddRef is the fixture's own reference, given back in its destructor.
    auto* node = new T();
    node->AddRef();
    node->Init(scene_.scene);
    nodes_.push_back(node);
    return node;
  }
  // The destructor runs after TearDown, so these nodes are released when the scene has already
  // been closed.
  ~RouteTest() override {
    for (ISceneNode* n : nodes_) n->Release();
  }
  graphics_test::RecordingScene scene_;
  std::vector<ISceneNode*> nodes_;
};

TEST_F(RouteTest, RouteStripFollowsTheResampledPath) {
  // Two points closer than one step stay a single pair each; a segment of
  // 350 units at density 1 becomes three steps; a density of 0 or less
  // counts as 1 rather than an unbounded step.
  struct Case {
    Polyline points;
    float density;
    // The step is 100 units divided by the density: 350 units at density 2 are 7 steps of 50, so 8
    // points.
    int pointCount;
  } const cases[] = {
      {{{0, 0}, {50, 0}}, 1.0f, 2},  {{{0, 0}, {350, 0}}, 1.0f, 4},  {{{0, 0}, {350, 0}}, 2.0f, 8},
      {{{0, 0}, {350, 0}}, 0.0f, 4}, {{{0, 0}, {350, 0}}, -3.0f, 4}, {{{0, 0}}, 1.0f, 1},
  };
  for (const Case& c : cases) {
    auto* route = Make<CAutoPilotGraphic>();
    route->SetPath(c.points, 0xFF20A040, 10.0f, c.density, 3);
    EXPECT_EQ(route->PointCount(), c.pointCount) << c.density;
    const auto& v = route->Vertices();
    ASSERT_EQ(v.size(), static_cast<std::size_t>(2 * c.pointCount));
    // Each point gives one vertex pair, and a strip of 2n vertices has 2n - 2 triangles. A single
    // point therefore has none and draws nothing.
    EXPECT_EQ(route->GetPolyCount(), 2 * c.pointCount - 2);
    // The two edges lie 5 units either side at height 0.1; mode 3 is faint.
    EXPECT_FLOAT_EQ(v[0].y, 0.1f);
    // 0.1 of 255 is 25.5, rounded to 26.
    EXPECT_EQ(Alpha(v[0]), 26u);
    if (c.pointCount > 1) {
      // The last pair sits on the path's end even where the length is no whole number of steps, as
      // with 350 units at 100.
      EXPECT_FLOAT_EQ(v.back().x, c.points.back().x);
      // The path runs along x, so the full width of 10 shows in z.
      EXPECT_FLOAT_EQ(std::abs(v[0].z - v[1].z), 10.0f);
    }
    const auto draws = Starting(DrawNode(scene_, route), "DrawPrimitiveUP");
    EXPECT_EQ(draws.size(), c.pointCount > 1 ? 1u : 0u);
    if (!draws.empty()) {
      // rfind from position 0 tests for a prefix; the arguments after the triangle count are not
      // compared.
      EXPECT_EQ(
          draws[0].rfind("DrawPrimitiveUP(TRIANGLESTRIP, " + std::to_string(2 * c.pointCount - 2) + ",", 0),
          0u);
    }
  }
}

TEST_F(RouteTest, RouteAlphaAnimationPerMode) {
  // Eight source points on a straight line: smoothing keeps the ends only
  // after simplification, so the pairs come from resampling at density 1.
  Polyline points;
  // The points span 700 units, which is 7 steps of 100 at density 1 and so 8 pairs again.
  for (int i = 0; i < 8; ++i) points.push_back(PolyPoint{static_cast<float>(i) * 100.0f, 0.0f});
  auto* route = Make<CAutoPilotGraphic>();
  route->SetPath(points, 0xFFFFFFFF, 10.0f, 1.0f, 1);
  const int n = route->PointCount();
  ASSERT_EQ(n, 8);
  // Lists the pairs at alpha 153, which is 0.6 of 255, and checks that both edges of a pair share
  // one alpha, so the light moves across the whole width of the ribbon.
  auto bright = [&] {
    std::vector<int> lit;
    for (int p = 0; p < n; ++p) {
      if (Alpha(route->Vertices()[2 * p]) == 153u) lit.push_back(p);
      EXPECT_EQ(Alpha(route->Vertices()[2 * p]), Alpha(route->Vertices()[2 * p + 1]));
    }
    return lit;
  };
  // Mode 1: the period of 8 source points is 2 s; one slice travels along.
  EXPECT_EQ(bright(), std::vector<int>{0});
  // The lit pair is the elapsed share of the period times the 8 pairs: 0.5 / 2 x 8 = 2. After 1.8
  // s it is 7.2, cut to 7.
  route->Update(0.5f);
  EXPECT_EQ(bright(), std::vector<int>{2});
  route->Update(1.3f);
  EXPECT_EQ(bright(), std::vector<int>{7});
  route->Update(0.25f);  // 2.05 s wraps to the start
  EXPECT_EQ(bright(), std::vector<int>{0});

  // Mode 0: a wave, 0.2 at its crest, by pair.
  route->SetPath(points, 0xFFFFFFFF, 10.0f, 1.0f, 0);
  // 51 is 0.2 of 255, the crest of the wave.
  for (int p = 0; p < n; ++p) EXPECT_LE(Alpha(route->Vertices()[2 * p]), 51u);
  // Mode 3 stays as it is.
  route->SetPath(points, 0xFFFFFFFF, 10.0f, 1.0f, 3);
  route->Update(1.0f);
  for (const LITCOLOREDVERTEX& v : route->Vertices()) EXPECT_EQ(Alpha(v), 26u);
}

TEST_F(RouteTest, TradeRouteIsAlwaysTenPercentAndNeedsTwoPoints) {
  auto* trade = Make<CTradeRouteGraphic>();
  const Polyline line{{50, 50}, {150, 150}, {250, 150}, {350, 150}};
  // The same RGB with full, zero and half alpha: the caller's alpha must not show in the result.
  for (D3DCOLOR colour : {0xFF336699u, 0x00336699u, 0x80336699u}) {
    trade->SetParams(line, colour);
    ASSERT_FALSE(trade->Vertices().empty());
    for (const LITCOLOREDVERTEX& v : trade->Vertices()) {
      // The expected alpha goes through D3DXCOLOR so that it is rounded by the same conversion
      // rather than by a number written here.
      EXPECT_EQ(v.color, (static_cast<D3DCOLOR>(D3DXCOLOR(0, 0, 0, 0.1f)) & 0xFF000000u) | 0x336699u);
      EXPECT_EQ(v.y, 0.0f);
    }
  }
  // The count comes from the vertices, because the ribbon need not have just the four points
  // passed in.
  const auto points = static_cast<LONG>(trade->Vertices().size() / 2);
  EXPECT_EQ(trade->GetPolyCount(), 2 * points - 2);
  EXPECT_EQ(std::string(trade->GetName()), "TradeRoute " + std::to_string(2 * points - 2));
  auto calls = DrawNode(scene_, trade);
  EXPECT_EQ(Starting(calls, "DrawPrimitiveUP").size(), 1u);
  EXPECT_EQ(Starting(calls, "SetRenderState(LIGHTING, 0x0)").size(), 1u);

  // New parameters replace the old strip: one point, or none, leaves nothing of the earlier ribbon
  // to draw.
  trade->SetParams(Polyline{{50, 50}}, 0xFF336699);
  EXPECT_EQ(trade->GetPolyCount(), 0);
  EXPECT_TRUE(Starting(DrawNode(scene_, trade), "DrawPrimitiveUP").empty());
  trade->SetParams(Polyline{}, 0xFF336699);
  EXPECT_EQ(trade->GetPolyCount(), 0);
}

TEST(RoutePoints, TileCentresFromStartToTarget) {
  auto mapper = std::make_unique<CSectorMapper>();
  mapper->SetHeuristicWeights(1, 1, 2, 2, 3);
  mapper->SetAStarParams(0, 0, 0, 1, 0xFFFF, 0);
  mapper->SetDimensions(100, 100, 10, 10, 1, 1);
  // The path search uses the global mapper, so the test's own is put in its place and the old
  // pointer is restored before the unique_ptr frees it.
  CSectorMapper* saved = g_pSectorMapper;
  g_pSectorMapper = mapper.get();
  // The list starts with a stale point to show that a successful search replaces the contents
  // instead of adding to them.
  Polyline points{{1, 1}};
  ASSERT_EQ(BuildTradeRoutePath(points, 1, 2, 4, 2), S_OK);
  // A tile's centre is its index times 100 plus 50, so tile (1, 2) is (150, 250). Both the start
  // and the target are included.
  const Polyline expected{{150, 250}, {250, 250}, {350, 250}, {450, 250}};
  EXPECT_EQ(points, expected);
  // A failed search leaves the list as it was.
  EXPECT_LT(BuildRoutePoints(points, 3, 3, 3, 3), 0);
  EXPECT_EQ(points, expected);
  g_pSectorMapper = saved;
}

class TrailTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scene_.Open()); }
  void TearDown() override {
    // CreateEngineTrail hands over a reference, which is released here while the scene is still
    // open.
    for (CEngineTrailGraphic* t : trails_) t->Release();
    scene_.Close();
  }
  CEngineTrailGraphic* Trail(int capacity) {
    trails_.push_back(CreateEngineTrail(scene_.scene, capacity, 10.0f, D3DXCOLOR(1, 0.5f, 0.25f, 1)));
    return trails_.back();
  }
  // Points differ in x alone, so a point's x tells which one it is.
  static void Add(CEngineTrailGraphic* t, float x) {
    t->AddPoint(D3DXVECTOR3(x, 0, 0), D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0));
  }
  graphics_test::RecordingScene scene_;
  std::vector<CEngineTrailGraphic*> trails_;
};

TEST_F(TrailTest, FullTrailDropsTheOldestAndDrawsFourRibbons) {
  auto* trail = Trail(20);
  // The 21st point pushes out x = 0, which leaves 1 to 20.
  for (int i = 0; i < 21; ++i) Add(trail, static_cast<float>(i));
  ASSERT_EQ(trail->Count(), 20);
  EXPECT_EQ(trail->Positions().front().x, 1.0f);
  EXPECT_EQ(trail->Positions().back().x, 20.0f);
  // Four strips of 2 x 20 - 2 = 38 triangles make 152, the same as 8 x 20 - 8.
  EXPECT_EQ(trail->GetPolyCount(), 8 * 20 - 8);
  trail->Update(0.0f);
  // The oldest point has zero width; the newest is widest, nearly opaque.
  const auto& v = trail->Vertices();
  EXPECT_EQ(v[0].x, 1.0f);
  EXPECT_EQ(v[0].z, 0.0f);
  EXPECT_EQ(v[0].color >> 24, 0u);
  const auto draws = Starting(DrawNode(scene_, trail), "DrawPrimitiveUP(TRIANGLESTRIP, 38,");
  EXPECT_EQ(draws.size(), 4u);

  // Fewer than three points write no vertices.
  auto* shortTrail = Trail(20);
  Add(shortTrail, 5.0f);
  Add(shortTrail, 6.0f);
  shortTrail->Update(0.0f);
  // Both points have a nonzero x, so a zero here means that no vertex was written.
  for (const LITCOLOREDVERTEX& z : shortTrail->Vertices()) EXPECT_EQ(z.x, 0.0f);
}

TEST_F(TrailTest, FadeHidesAfterTwoSecondsAndResetShows) {
  auto* trail = Trail(20);
  for (int i = 0; i < 5; ++i) Add(trail, static_cast<float>(i));
  trail->StartFade();
  EXPECT_TRUE(trail->IsFading());
  trail->Update(1.0f);
  // Halfway through the two seconds the alpha is a quarter, not a half: the square of the
  // remaining share, 0.5 x 0.5.
  EXPECT_FLOAT_EQ(trail->FadeAlpha(), 0.25f);
  EXPECT_FALSE(trail->IsHidden());
  // 2.1 s in total passes the end of the fade. Reset then has to undo the hiding as well as drop
  // the points.
  trail->Update(1.1f);
  EXPECT_TRUE(trail->IsHidden());
  trail->Reset();
  EXPECT_FALSE(trail->IsHidden());
  EXPECT_FALSE(trail->IsFading());
  EXPECT_EQ(trail->Count(), 0);
}

TEST_F(TrailTest, CapacityBelowTwoKeepsAndDrawsNothing) {
  // Too small a capacity must make adding, updating and drawing harmless, without a point being
  // stored.
  for (int capacity : {0, 1}) {
    auto* trail = Trail(capacity);
    for (int i = 0; i < 4; ++i) Add(trail, static_cast<float>(i));
    trail->Update(0.1f);
    EXPECT_EQ(trail->Count(), 0);
    EXPECT_EQ(trail->GetPolyCount(), 0);
    EXPECT_TRUE(Starting(DrawNode(scene_, trail), "DrawPrimitiveUP").empty());
  }
}

TEST_F(TrailTest, AnswersItsInterface) {
  auto* trail = Trail(20);
  IEngineTrailGraphic* face = nullptr;
  ASSERT_TRUE(trail->QueryInterface(IID_IEngineTrailGraphic, reinterpret_cast<void**>(&face)));
  // Compared as interface pointers, since a base class may lie at another address than the object
  // itself.
  EXPECT_EQ(face, static_cast<IEngineTrailGraphic*>(trail));
  face->Release();
}

}  // namespace

namespace {

TEST(DataBubble, LineFromTheWindowPointToTheEndPoint) {
  graphics_test::RecordingScene s;
  ASSERT_TRUE(s.Open());
  EXPECT_EQ(CreateDataBubble(nullptr, D3DXVECTOR2(10, 10), D3DXVECTOR3(0, 0, 0)), nullptr);
  CDataBubbleGraphic* bubble = CreateDataBubble(s.scene, D3DXVECTOR2(10, 20), D3DXVECTOR3(5, 6, 7));
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->GetChildCount(), 2);
  EXPECT_TRUE(bubble->IsTransparent());
  // The strip is read after an Update, which places the line for the current view.
  bubble->Update(0.0f);
  const LITCOLOREDVERTEX* strip = bubble->Strip();
  // The middle pair is opaque at the end point; the sides are half clear.
  EXPECT_EQ(strip[2].x, 5.0f);
  EXPECT_EQ(strip[2].z, 7.0f);
  EXPECT_EQ(strip[2].color >> 24, 0xFFu);
  EXPECT_EQ(strip[0].color >> 24, static_cast<D3DCOLOR>(D3DXCOLOR(1, 1, 1, 0.5f)) >> 24);
  D3DXMATRIX nearAt;
  bubble->NearBillboard()->GetLocalMatrix(&nearAt);
  // Vertices 2 and 3 are the middle pair: 2 is the end point, and 3 is the window point's place in
  // the scene, where the near billboard sits.
  EXPECT_EQ(nearAt._41, strip[3].x);
  const auto calls = DrawNode(s, bubble);
  // Three pairs are 6 vertices, so 4 triangles.
  EXPECT_EQ(Starting(calls, "DrawPrimitiveUP(TRIANGLESTRIP, 4,").size(), 1u);
  IDataBubbleGraphic* face = nullptr;
  ASSERT_TRUE(bubble->QueryInterface(IID_IDataBubbleGraphic, reinterpret_cast<void**>(&face)));
  face->Release();
  bubble->Release();
  s.Close();
}

TEST(DataBubble, AComponentBubbleEndsAtTheComponentsPlace) {
  graphics_test::RecordingScene s;
  ASSERT_TRUE(s.Open());
  CComponentDef hull;
  hull.AddInt("ComponentClass", 6);
  hull.CacheFields();
  CComponentDef weapon;
  weapon.AddInt("ComponentClass", 1);
  weapon.CacheFields();
  CSceneNode notAShip;
  // Nothing to point at without a part or a graphic, or on a graphic that
  // is no ship.
  EXPECT_EQ(CreateComponentDataBubble(s.scene, D3DXVECTOR2(1, 2), nullptr, &notAShip), nullptr);
  EXPECT_EQ(CreateComponentDataBubble(s.scene, D3DXVECTOR2(1, 2), &hull, nullptr), nullptr);
  // A weapon has a place of its own on the ship, so it needs a ship's graphic to find it.
  EXPECT_EQ(CreateComponentDataBubble(s.scene, D3DXVECTOR2(1, 2), &weapon, &notAShip), nullptr);
  // The hull is the whole ship: its line ends at the model's origin.
  CDataBubbleGraphic* bubble = CreateComponentDataBubble(s.scene, D3DXVECTOR2(1, 2), &hull, &notAShip);
  // The graphic that failed the weapon will do for the hull, which needs no place looked up.
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->EndPoint(), D3DXVECTOR3(0, 0, 0));
  bubble->Release();
  s.Close();
}

}  // namespace
