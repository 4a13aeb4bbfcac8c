/*
 * Gathers 2D shapes as vertices, one primitive kind per batch, and draws them from memory through
 * DrawPrimitiveUP. The Add methods append to vertices_ and raise shapeCount_; each Draw picks the
 * shared helper that fits its kind: one call for a list, one per run for strips and fans, one per
 * four vertices for rectangles and thick lines. Strips and fans also record the length of each
 * run, and those lengths must add up to the size of vertices_. Render wraps Draw with the device
 * state the vertices need.
 */
#include "ui/framework/primitive_batches.h"

#include <cmath>

#include "ui/framework/main_thread.h"
#include "ui/framework/render_state_stack.h"

#include "platform/safeguards.h"

namespace {

constexpr UINT kDefaultSegments = 60;
constexpr float kFullTurn = 6.2831855f;

// Points on a circle at angles 0, step, 2 step, ... accumulated in floats,
// as the rim was always built.
template <typename Emit>
void CirclePoints(float cx, float cy, float radius, UINT segments, UINT points, Emit emit) {
  // segments must not be 0 here; both callers put kDefaultSegments in its place first. With 60
  // segments a step is about 0.1047 radians, or 6 degrees.
  const float step = kFullTurn / static_cast<float>(segments);
  float angle = 0.0f;
  for (UINT i = 0; i < points; ++i) {
    emit(std::cos(angle) * radius + cx, std::sin(angle) * radius + cy);
    angle += step;
  }
}

}  // namespace

// Batches that keep run lengths override this and clear those too; a length left behind would make
// DrawRuns index vertices that are gone.
void Primitive2D::Clear() {
  vertices_.clear();
  shapeCount_ = 0;
}

HRESULT Primitive2D::Render(IDirect3DDevice9* device) {
  QV_ASSERT_WINDOW_THREAD();
  if (device == nullptr || !HoldsVertices()) return E_FAIL;
  // Only these two render states are put back afterwards; the vertex format and the empty texture
  // stage 0 stay set on the device.
  PushRenderState(D3DRS_ZWRITEENABLE, FALSE);
  PushRenderState(D3DRS_LIGHTING, FALSE);
  device->SetFVF(kVertex2DFvf);
  device->SetTexture(0, nullptr);
  const HRESULT hr = Draw(device);
  PopRenderState(D3DRS_LIGHTING);
  PopRenderState(D3DRS_ZWRITEENABLE);
  return hr;
}

HRESULT Primitive2D::DrawList(IDirect3DDevice9* device, D3DPRIMITIVETYPE type, size_t perPrimitive) const {
  // The division drops an incomplete last primitive; too few vertices for even one means success
  // without a call.
  const UINT count = static_cast<UINT>(vertices_.size() / perPrimitive);
  if (count == 0) return S_OK;
  return device->DrawPrimitiveUP(type, count, vertices_.data(), sizeof(Vertex2D));
}

// first moves on by the full count because neighbouring runs share no vertices: strip lengths 3
// and 61 give 2 lines from vertex 0, then 60 lines from vertex 3. Each count must exceed shared,
// or the unsigned subtraction yields zero or a huge number.
HRESULT Primitive2D::DrawRuns(IDirect3DDevice9* device, D3DPRIMITIVETYPE type, const std::vector<DWORD>& counts,
                              DWORD shared) const {
  HRESULT hr = S_OK;
  size_t first = 0;
  for (DWORD count : counts) {
    hr = device->DrawPrimitiveUP(type, count - shared, &vertices_[first], sizeof(Vertex2D));
    first += count;
  }
  return hr;
}

HRESULT Primitive2D::DrawQuads(IDirect3DDevice9* device) const {
  HRESULT hr = S_OK;
  for (size_t first = 0; first + 4 <= vertices_.size(); first += 4)
    hr = device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, &vertices_[first], sizeof(Vertex2D));
  return hr;
}

void LineListBatch::AddSegment(float x1, float y1, float z1, float x2, float y2, float z2, D3DCOLOR colour) {
  Append(x1, y1, z1, colour);
  Append(x2, y2, z2, colour);
  ++shapeCount_;
}

HRESULT LineListBatch::Draw(IDirect3DDevice9* device) {
  QV_ASSERT_WINDOW_THREAD();
  if (device == nullptr || vertices_.empty()) return E_FAIL;
  return DrawList(device, D3DPT_LINELIST, 2);
}

void LineStripBatch::Clear() {
  Primitive2D::Clear();
  stripCounts_.clear();
  open_.clear();
}

void LineStripBatch::AddStripPoint(float x, float y, float z, D3DCOLOR colour, int position) {
  // A new start throws away a strip that was never ended.
  if (position == 0) open_.clear();
  open_.push_back({x, y, z, 1.0f, colour});
  if (position != 2) return;
  // A strip of one point has no line to draw and is dropped.
  if (open_.size() >= 2) {
    vertices_.insert(vertices_.end(), open_.begin(), open_.end());
    stripCounts_.push_back(static_cast<DWORD>(open_.size()));
    ++shapeCount_;
  }
  open_.clear();
}

void LineStripBatch::AddCircle(float cx, float cy, float z, float radius, D3DCOLOR colour, UINT segments) {
  if (segments == 0) segments = kDefaultSegments;
  // One point more than segments, so the last point lands on the first, up to float rounding, and
  // closes the outline: 61 points for 60 lines.
  CirclePoints(cx, cy, radius, segments, segments + 1, [&](float x, float y) { Append(x, y, z, colour); });
  stripCounts_.push_back(segments + 1);
  ++shapeCount_;
}

HRESULT LineStripBatch::Draw(IDirect3DDevice9* device) {
  QV_ASSERT_WINDOW_THREAD();
  if (device == nullptr || !HoldsVertices()) return E_FAIL;
  return DrawRuns(device, D3DPT_LINESTRIP, stripCounts_, 1);
}

void TriangleListBatch::AddTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                                    float z3, D3DCOLOR colour) {
  Append(x1, y1, z1, colour);
  Append(x2, y2, z2, colour);
  Append(x3, y3, z3, colour);
  ++shapeCount_;
}

HRESULT TriangleListBatch::Draw(IDirect3DDevice9* device) {
  QV_ASSERT_WINDOW_THREAD();
  if (device == nullptr || vertices_.empty()) return E_FAIL;
  return DrawList(device, D3DPT_TRIANGLELIST, 3);
}

void TriangleStripBatch::AddRectangle(float x1, float y1, float z1, float x2, float y2, float z2, D3DCOLOR colour) {
  // In this order the two triangles of the strip meet along the diagonal from (x1, y1) to (x2,
  // y2). z goes with y: z1 belongs to y1 and z2 to y2.
  Append(x1, y2, z2, colour);
  Append(x1, y1, z1, colour);
  Append(x2, y2, z2, colour);
  Append(x2, y1, z1, colour);
  ++shapeCount_;
}

HRESULT TriangleStripBatch::Draw(IDirect3DDevice9* device) {
  QV_ASSERT_WINDOW_THREAD();
  if (device == nullptr || vertices_.empty()) return E_FAIL;
  return DrawQuads(device);
}

void TriangleFanBatch::Clear() {
  Primitive2D::Clear();
  fanCounts_.clear();
}

void TriangleFanBatch::AddFilledCircle(float cx, float cy, float z, float radius, D3DCOLOR colour, UINT segments) {
  if (segments == 0) segments = kDefaultSegments;
  Append(cx, cy, z, colour);
  const size_t rim = vertices_.size();
  CirclePoints(cx, cy, radius, segments, segments, [&](float x, float y) { Append(x, y, z, colour); });
  const Vertex2D firstRim = vertices_[rim];
  vertices_.push_back(firstRim);  // closes the fan on its first rim point
  // Centre, rim points and the repeated first one: 60 segments make 62 vertices, and DrawRuns
  // takes 2 off for 60 triangles.
  fanCounts_.push_back(segments + 2);
  ++shapeCount_;
}

HRESULT TriangleFanBatch::Draw(IDirect3DDevice9* device) {
  QV_ASSERT_WINDOW_THREAD();
  if (device == nullptr || vertices_.empty()) return E_FAIL;
  return DrawRuns(device, D3DPT_TRIANGLEFAN, fanCounts_, 2);
}

void ThickLineBatch::AddThickLine(float x1, float y1, float z1, float x2, float y2, float z2, float width,
                                  D3DCOLOR colour) {
  const float h = width / 2.0f;
  // Nearly vertical lines are split off first, which also keeps the slope below from dividing by
  // zero. From (10, 0) to (10, 20) at width 4 the corners are (8, 20), (8, 0), (12, 20), (12, 0).
  if (std::fabs(x2 - x1) < 0.00001f) {
    const float yHigh = y1 > y2 ? y1 : y2;
    const float yLow = y1 > y2 ? y2 : y1;
    Append(x1 - h, yHigh, 0.0f, colour);
    Append(x2 - h, yLow, 0.0f, colour);
    Append(x1 + h, yHigh, 0.0f, colour);
    Append(x2 + h, yLow, 0.0f, colour);
  } else if (std::fabs(y2 - y1) < 0.00001f) {
    const float xLow = x1 < x2 ? x1 : x2;
    const float xHigh = x1 < x2 ? x2 : x1;
    Append(xLow, y2 + h, 0.0f, colour);
    Append(xLow, y2 - h, 0.0f, colour);
    Append(xHigh, y1 + h, 0.0f, colour);
    Append(xHigh, y1 - h, 0.0f, colour);
  } else {
    // Slanting lines are pushed out by h along both axes at each end: (0, 0) to (10, 10) at width
    // 2 gives (-1, 1), (-1, -1), (11, 11), (11, 9). The sign of the slope picks the corner order
    // so that the two triangles share the longer diagonal.
    const bool firstLeft = x1 <= x2;
    const float xl = firstLeft ? x1 : x2, yl = firstLeft ? y1 : y2;
    const float xr = firstLeft ? x2 : x1, yr = firstLeft ? y2 : y1;
    if ((y2 - y1) / (x2 - x1) > 0.0f) {
      Append(xl - h, yl + h, 0.0f, colour);
      Append(xl - h, yl - h, 0.0f, colour);
      Append(xr + h, yr + h, 0.0f, colour);
      Append(xr + h, yr - h, 0.0f, colour);
    } else {
      Append(xl - h, yl - h, 0.0f, colour);
      Append(xl - h, yl + h, 0.0f, colour);
      Append(xr + h, yr - h, 0.0f, colour);
      Append(xr + h, yr + h, 0.0f, colour);
    }
  }
  ++shapeCount_;
}

HRESULT ThickLineBatch::Draw(IDirect3DDevice9* device) {
  QV_ASSERT_WINDOW_THREAD();
  if (device == nullptr || vertices_.empty() || shapeCount_ == 0) return E_FAIL;
  return DrawQuads(device);
}
