/*
 * Checks the motion paths: the cubic Bezier helpers, the B-spline path evaluated by time, and the
 * key path of lines and Beziers evaluated by fraction of its length. Paths are built point by
 * point or key by key through their interfaces, evaluated, and compared with values worked out by
 * hand. Where a test needs a span or a vertex count that it reads from the implementation, it
 * casts the interface to the concrete class. Outputs are often preset to odd values, so that a
 * call which writes nothing can be told from one which does.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render9/null_device.h"
#include "scene3d/motion_path.h"
#include "scene_test_support.h"

namespace {

D3DXVECTOR3 Vec(float x, float y, float z) { return {x, y, z}; }

void ExpectVectorNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The control points stay zero here, and a test that needs others must set them itself. That
// matters because the direction at the end of a path comes from the curve points, even for a line
// key.
MOTIONKEY Line(D3DXVECTOR3 a, D3DXVECTOR3 b) {
  MOTIONKEY k{};
  k.type = MOTIONKEY_LINE;
  k.start = a;
  k.end = b;
  k.length = 99;  // replaced by AddKey
  return k;
}

TEST(Bezier, CurveAndLength) {
  // Evenly spaced control points on the x axis make the curve linear, x = 3t, so t = 0.5 must give
  // 1.5. A t even slightly outside 0 to 1 is refused with null.
  const D3DXVECTOR3 p[4] = {Vec(0, 0, 0), Vec(1, 0, 0), Vec(2, 0, 0), Vec(3, 0, 0)};
  D3DXVECTOR3 out;
  const struct {
    float t;
    bool valid;
    float x;
  } cases[] = {{0, true, 0}, {1, true, 3}, {0.5f, true, 1.5f}, {1.0001f, false, 0}, {-0.0001f, false, 0}};
  for (const auto& c : cases) {
    D3DXVECTOR3* r = CubicBezierCurve(&out, c.t, &p[0], &p[1], &p[2], &p[3]);
    EXPECT_EQ(r != nullptr, c.valid) << c.t;
    if (r != nullptr) {
      EXPECT_NEAR(out.x, c.x, 1e-5f);
    }
  }
  EXPECT_EQ(CubicBezierCurve(&out, 0.5f, nullptr, &p[1], &p[2], &p[3]), nullptr);
  EXPECT_FLOAT_EQ(CubicBezierCurveLength(&p[0], &p[1], &p[2], &p[3]), 3.0f);
}

TEST(BSplinePath, SpansAndTimes) {
  CCoreRef<IBSplineMotionPath> path = CCoreRef<IBSplineMotionPath>::Adopt(CreateBSplineMotionPath());
  // The first three points take no time, so the total is 3 and the point at index 3 covers the
  // first second, index 4 the next.
  const float durations[] = {0, 0, 0, 1, 1, 1};
  for (int i = 0; i < 6; ++i) path->AddPoint(Vec(static_cast<float>(i) * 10, 0, 0), durations[i]);
  EXPECT_FLOAT_EQ(path->GetTotalTime(), 3.0f);
  auto* impl = static_cast<CBSplineMotionPath*>(path.Get());

  // Time 1.5 falls in span 4 at u = 0.5.
  D3DXVECTOR3 pos;
  D3DXVECTOR3 dir;
  float step = -1;
  path->Evaluate(1.5f, &pos, &dir, &step);
  ExpectVectorNear(pos, impl->SpanAt(4, 0.5f));
  EXPECT_GT(step, 0.0f);
  EXPECT_NEAR(dir.x, 1.0f, 1e-5f);
  // A zero-duration point at remaining time 0 is the span, with u = 0; the
  // direction is then P[1] − P[0].
  path->Evaluate(0.0f, &pos, &dir, &step);
  ExpectVectorNear(pos, impl->SpanAt(0, 0.0f));
  // The step is a squared length: the first two points lie 10 apart, which gives 100.
  EXPECT_FLOAT_EQ(step, 100.0f);
  // Past the end nothing is written.
  pos = Vec(7, 7, 7);
  path->Evaluate(3.5f, &pos, nullptr, nullptr);
  EXPECT_EQ(pos, Vec(7, 7, 7));
  // A direction without a step length: nothing is written through null.
  path->Evaluate(2.5f, &pos, &dir, nullptr);
  EXPECT_NEAR(dir.x, 1.0f, 1e-5f);
}

TEST(BSplinePath, IncompleteSpansStayOnThePoints) {
  CCoreRef<IBSplineMotionPath> path = CCoreRef<IBSplineMotionPath>::Adopt(CreateBSplineMotionPath());
  // The game's start: its start once, its first target twice.
  path->AddPoint(Vec(0, 0, 0), 0);
  path->AddPoint(Vec(10, 0, 0), 0);
  path->AddPoint(Vec(10, 0, 0), 0);
  path->AddPoint(Vec(20, 0, 0), 1);
  auto* impl = static_cast<CBSplineMotionPath*>(path.Get());
  // With four points these spans lack a neighbour on one side. A B-spline point is a weighted
  // average of its control points, so with all of them between 0 and 20 no x may leave that range,
  // whatever stands in for the missing neighbour.
  for (int span : {0, 1, 3}) {
    for (float u : {0.0f, 0.5f, 1.0f}) {
      const D3DXVECTOR3 p = impl->SpanAt(span, u);
      EXPECT_TRUE(std::isfinite(p.x)) << span;
      EXPECT_GE(p.x, 0.0f);
      EXPECT_LE(p.x, 20.0f);
    }
  }
  // Span 0 at u = 0 lies on the first point's clamped neighbours.
  ExpectVectorNear(impl->SpanAt(0, 0.0f), Vec(0, 0, 0));

  // Coincident points: a zero step gets the fallback direction.
  CCoreRef<IBSplineMotionPath> still = CCoreRef<IBSplineMotionPath>::Adopt(CreateBSplineMotionPath());
  for (int i = 0; i < 4; ++i) still->AddPoint(Vec(5, 5, 5), 1);
  D3DXVECTOR3 pos;
  D3DXVECTOR3 dir;
  float step = -1;
  still->Evaluate(1.5f, &pos, &dir, &step);
  EXPECT_NEAR(step, 0.0f, 1e-9f);
  EXPECT_EQ(dir, Vec(0, 0, 1));
}

// Stepping along a path until it moves (a squared step above 0.01), with
// every step evaluated or with the stretches StillThrough names skipped,
// finds the same step and direction.
TEST(BSplinePath, StillStretchesHideNoMovement) {
  struct Case {
    const char* name;
    float at;        // where the path holds, on every axis
    float jitter;    // how far its held points stray
    float duration;  // of every second span; the others take 1
    bool skips;      // some steps are skipped
  } cases[] = {
      {"still, then off", 3.0f, 0.0f, 1.0f, true},
      {"spans of 0.3 and 1", -20.0f, 0.0f, 0.3f, true},
      {"points a hundredth apart", 5.0f, 0.01f, 1.0f, true},
      {"points a fifth apart: moving", 5.0f, 0.2f, 1.0f, false},
      {"too far out to be sure", 1e5f, 0.0f, 1.0f, false},
  };
  const float starts[] = {-1.0f, 0.0f, 0.3f, 1.000003f, 2.5f, 7.9f, 30.0f};
  const float steps[] = {0.0002f, 0.016f, 0.1f, 0.3f, 1.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCoreRef<IBSplineMotionPath> path = CCoreRef<IBSplineMotionPath>::Adopt(CreateBSplineMotionPath());
    const D3DXVECTOR3 at(c.at, c.at, c.at);
    // The path comes in from 20 units back on z, holds near one place for ten points with
    // alternating durations, then leaves along x with growing distance. Stepping must find the
    // first real movement at either end of the hold.
    path->AddPoint(at - Vec(0, 0, 20), 0);
    path->AddPoint(at, 0);
    path->AddPoint(at, 0);
    for (int k = 0; k < 10; ++k) {
      const float wobble = k % 2 == 0 ? c.jitter : -c.jitter;
      path->AddPoint(at + Vec(wobble, -wobble, wobble), k % 2 == 0 ? c.duration : 1.0f);
    }
    for (int k = 1; k <= 10; ++k) path->AddPoint(at + Vec(5.0f * static_cast<float>(k), 0, 0), 1.0f);
    int skippedInAll = 0;
    for (const float start : starts) {
      for (const float step : steps) {
        SCOPED_TRACE(testing::Message() << start << " by " << step);
        // Index 0 holds the result with every step evaluated, index 1 the one with still stretches
        // skipped. Both stay at -1 when the steps run out before any movement: 4096 steps of
        // 0.0002 cover only about 0.8 of time.
        int found[2] = {-1, -1};
        D3DXVECTOR3 direction[2];
        for (int skipping = 0; skipping < 2; ++skipping) {
          // The very low start for the still time keeps the first step from being skipped, even
          // when the walk begins at a negative time.
          float time = start, still = -1e30f, squared = 0;
          D3DXVECTOR3 position;
          for (int k = 0; k < 4096; ++k) {
            // Time is added up on skipped steps too, so both passes reach the same float values
            // and their results can be compared exactly.
            time += step;
            if (skipping == 1 && time <= still) {
              ++skippedInAll;
              continue;
            }
            path->Evaluate(time, &position, &direction[skipping], &squared);
            if (squared > 0.01f) {
              found[skipping] = k;
              break;
            }
            // The answer covers the time just evaluated as well, so it may never lie before it. An
            // answer equal to that time is allowed and simply skips nothing.
            still = path->StillThrough(time, 0.01f);
            EXPECT_GE(still, time);
          }
        }
        EXPECT_EQ(found[0], found[1]);
        if (found[0] >= 0) {
          EXPECT_EQ(direction[0], direction[1]);
        }
      }
    }
    // Without this check a StillThrough that only returned its own argument would pass, since it
    // could never hide a movement.
    EXPECT_EQ(skippedInAll > 0, c.skips);
  }
}

TEST(BSplinePath, EditingTable) {
  CCoreRef<IBSplineMotionPath> path = CCoreRef<IBSplineMotionPath>::Adopt(CreateBSplineMotionPath());
  path->AddPoint(Vec(1, 0, 0), 0);
  path->AddPoint(Vec(2, 0, 0), 2);
  path->Reverse();
  D3DXVECTOR3 p;
  path->GetPoint(0, &p);
  EXPECT_EQ(p, Vec(2, 0, 0));
  EXPECT_FLOAT_EQ(path->GetTotalTime(), 2.0f);
  p = Vec(9, 9, 9);
  // Two points have indices 0 and 1, so index 2 is out of range and must leave the output as it
  // was.
  path->GetPoint(2, &p);
  EXPECT_EQ(p, Vec(9, 9, 9));
  // Asking for more points than there are empties the path and takes their durations off the
  // total.
  path->RemovePoints(5);
  EXPECT_EQ(path->GetPointCount(), 0);
  EXPECT_NEAR(path->GetTotalTime(), 0.0f, 1e-6f);

  // The pointer starts out non-null, so the check below proves that a refused query clears it.
  void* out = &out;
  EXPECT_FALSE(path->QueryInterface(IID_IMotionPath, &out));
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(path->QueryInterface(IID_ICoreUnknown, &out));
  // A successful query added a reference, which has to be given back.
  static_cast<IBSplineMotionPath*>(out)->Release();
}

TEST(KeyPath, EvaluateTable) {
  CCoreRef<IMotionPath> path = CCoreRef<IMotionPath>::Adopt(CreateMotionPath());
  D3DXVECTOR3 pos;
  D3DXVECTOR3 dir;
  // No keys.
  EXPECT_EQ(path->Evaluate(0.5f, &pos, &dir), E_FAIL);
  EXPECT_EQ(pos, Vec(0, 0, 0));

  path->AddKey(Line(Vec(0, 0, 0), Vec(10, 0, 0)));
  MOTIONKEY bezier{};
  bezier.type = MOTIONKEY_BEZIER;
  bezier.start = Vec(10, 0, 0);
  bezier.control1 = Vec(10, 10, 0);
  bezier.control2 = Vec(20, 10, 0);
  bezier.end = Vec(20, 0, 0);
  path->AddKey(bezier);
  EXPECT_FLOAT_EQ(path->GetKeyLength(0), 10.0f);
  EXPECT_EQ(path->GetKeyLength(5), 0.0f);
  const float total = path->GetTotalLength();
  // A Bezier's length is taken as half the sum of its control polygon and its chord. The three
  // polygon sides are 10 each and so is the chord, giving 20 and a total of 30 with the line.
  EXPECT_FLOAT_EQ(total, 10.0f + 0.5f * (10 + 10 + 10 + 10));

  // The argument is a fraction of the whole length, so 5 of 30 lands halfway along the first key.
  EXPECT_EQ(path->Evaluate(5.0f / total, &pos, &dir), S_OK);
  ExpectVectorNear(pos, Vec(5, 0, 0));
  EXPECT_EQ(dir, Vec(1, 0, 0));
  // At t = 1 no key's length is above the remaining distance: the end.
  EXPECT_EQ(path->Evaluate(1.0f, &pos, &dir), E_FAIL);
  ExpectVectorNear(pos, Vec(20, 0, 0));
  // The curve arrives from its second control point, straight above the end, and so heads down
  // along y.
  EXPECT_NEAR(dir.y, -1.0f, 1e-2f);

  path->SetLooping(1);
  D3DXVECTOR3 wrapped;
  D3DXVECTOR3 plain;
  // When looping, whole turns drop out and 2.25 must match 0.25.
  path->Evaluate(2.25f, &wrapped, nullptr);
  path->Evaluate(0.25f, &plain, nullptr);
  ExpectVectorNear(wrapped, plain);

  MOTIONKEY copy{};
  copy.length = -1;
  path->GetKey(&copy, 1);
  EXPECT_EQ(copy.type, MOTIONKEY_BEZIER);
  EXPECT_EQ(copy.length, -1.0f);  // the length is not copied
  path->GetKey(&copy, 9);
  EXPECT_EQ(copy.type, MOTIONKEY_NONE);

  path->Clear();
  path->AddKey(Line(Vec(0, 0, 0), Vec(0, 10, 0)));
  // The old keys' lengths must be gone after Clear: 10, not 40.
  EXPECT_FLOAT_EQ(path->GetTotalLength(), 10.0f);
}

TEST(KeyPath, LineKeysAtTheEndGetAFallbackDirection) {
  // The end direction comes from the last key's curve points, which a line
  // key of coincident points leaves without a direction.
  CCoreRef<IMotionPath> path = CCoreRef<IMotionPath>::Adopt(CreateMotionPath());
  MOTIONKEY still = Line(Vec(5, 5, 5), Vec(5, 5, 5));
  // The helper leaves the control points at the origin, which would give the key a direction; all
  // four points must coincide to reach the fallback.
  still.control1 = still.control2 = Vec(5, 5, 5);
  path->AddKey(still);
  D3DXVECTOR3 pos;
  D3DXVECTOR3 dir;
  EXPECT_EQ(path->Evaluate(1.0f, &pos, &dir), E_FAIL);
  EXPECT_EQ(pos, Vec(5, 5, 5));
  EXPECT_EQ(dir, Vec(0, 0, 1));
  // A plain line key ends along its curve points.
  path->Clear();
  path->AddKey(Line(Vec(0, 0, 0), Vec(10, 0, 0)));
  EXPECT_EQ(path->Evaluate(1.0f, &pos, &dir), E_FAIL);
  EXPECT_EQ(pos, Vec(10, 0, 0));
  ExpectVectorNear(dir, Vec(1, 0, 0));
}

TEST(KeyPath, DebugDrawing) {
  r9::NullDevice* device = nullptr;
  ASSERT_EQ(r9::CreateNullDevice(16, 16, &device), S_OK);
  CCoreRef<IMotionPath> path = CCoreRef<IMotionPath>::Adopt(CreateMotionPath());
  path->AddKey(Line(Vec(0, 0, 0), Vec(10, 0, 0)));
  auto* impl = static_cast<CMotionPath*>(path.Get());
  EXPECT_EQ(impl->DebugVertexCount(), 2u);
  MOTIONKEY bezier = Line(Vec(10, 0, 0), Vec(20, 0, 0));
  bezier.type = MOTIONKEY_BEZIER;
  path->AddKey(bezier);
  EXPECT_EQ(impl->DebugVertexCount(), 2u + 2001u);
  // The call returns the number of debug vertices, 2 for the line and 2001 for the Bezier.
  EXPECT_EQ(path->SetDebugColor(0xFF00FF00u), 2003);
  device->SetFVF(LITCOLOREDVERTEX::FVF);  // the caller sets the format
  device->ClearCalls();
  EXPECT_EQ(path->DrawDebug(device), S_OK);
  const auto draws = scene3d_test::LinesStarting(device, "DrawPrimitiveUP");
  ASSERT_EQ(draws.size(), 1u);
  // A line list uses two vertices a line, so 2003 vertices make 1001 lines and the odd one is left
  // over. Searching backwards from position 0 can match only at the start, which makes this a
  // prefix test.
  EXPECT_EQ(draws[0].rfind("DrawPrimitiveUP(LINELIST, 1001, stride 16", 0), 0u) << draws[0];

  CCoreRef<IBSplineMotionPath> spline = CCoreRef<IBSplineMotionPath>::Adopt(CreateBSplineMotionPath());
  // Too few points: nothing to draw, and no draw of a negative count.
  device->ClearCalls();
  EXPECT_EQ(spline->DrawDebug(device), S_OK);
  EXPECT_TRUE(scene3d_test::LinesStarting(device, "DrawPrimitiveUP").empty());
  for (int i = 0; i < 6; ++i) spline->AddPoint(Vec(static_cast<float>(i), 0, 0), 1);
  EXPECT_EQ(spline->DrawDebug(device), S_OK);
  const auto strips = scene3d_test::LinesStarting(device, "DrawPrimitiveUP");
  ASSERT_EQ(strips.size(), 1u);
  EXPECT_EQ(strips[0].rfind("DrawPrimitiveUP(LINESTRIP, 29, stride 16", 0), 0u) << strips[0];
  device->Release();
}

}  // namespace
