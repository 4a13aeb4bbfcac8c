// Batches of pre-transformed, coloured 2D vertices, one primitive kind per
// batch, drawn from user memory: map windows, mini-maps and graphs collect
// their lines, circles, rectangles and triangles here so that many shapes
// cost one draw call (lists) or one per shape (strips, fans).
//
// Coordinates are pixels of the render target; rhw is always 1. Draw issues
// the kind's calls with whatever state is set; Render sets the states a
// batch needs around Draw. Every Draw of a batch without vertices fails
// with E_FAIL; otherwise the result is that of the last draw call, and a
// failing call does not stop the following ones.
//
// Threads: main thread only.
#pragma once

#include <vector>

#include "platform/win_types.h"
#include "render9/d3d9.h"

struct Vertex2D {
  float x, y, z, rhw;
  D3DCOLOR colour;
};
static_assert(sizeof(Vertex2D) == 20);
constexpr DWORD kVertex2DFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

class Primitive2D {
 public:
  enum Kind { kLineList = 1, kLineStrip = 2, kTriangleList = 3, kTriangleStrip = 4, kTriangleFan = 5, kThickLine = 6 };

  explicit Primitive2D(Kind kind) : kind_(kind) {}
  virtual ~Primitive2D() = default;
  Primitive2D(const Primitive2D&) = delete;
  Primitive2D& operator=(const Primitive2D&) = delete;

  virtual void Clear();
  virtual HRESULT Draw(IDirect3DDevice9* device) = 0;
  // Draw with depth writes and lighting off (pushed and popped), the 2D
  // vertex format and no texture; E_FAIL without vertices.
  HRESULT Render(IDirect3DDevice9* device);

  Kind kind() const { return kind_; }
  const std::vector<Vertex2D>& vertices() const { return vertices_; }
  DWORD shapeCount() const { return shapeCount_; }

 protected:
  virtual bool HoldsVertices() const { return !vertices_.empty(); }
  void Append(float x, float y, float z, D3DCOLOR colour) { vertices_.push_back({x, y, z, 1.0f, colour}); }
  // One call for the whole list, vertices / perPrimitive primitives.
  HRESULT DrawList(IDirect3DDevice9* device, D3DPRIMITIVETYPE type, size_t perPrimitive) const;
  // One call per run of counts[i] vertices, each of counts[i] - shared
  // primitives (1 for a strip of lines, 2 for a fan).
  HRESULT DrawRuns(IDirect3DDevice9* device, D3DPRIMITIVETYPE type, const std::vector<DWORD>& counts,
                   DWORD shared) const;
  // One triangle strip of two triangles per four vertices.
  HRESULT DrawQuads(IDirect3DDevice9* device) const;

  std::vector<Vertex2D> vertices_;
  DWORD shapeCount_ = 0;

 private:
  Kind kind_;
};

class LineListBatch : public Primitive2D {
 public:
  LineListBatch() : Primitive2D(kLineList) {}
  void AddSegment(float x1, float y1, float z1, float x2, float y2, float z2, D3DCOLOR colour);
  HRESULT Draw(IDirect3DDevice9* device) override;
};

// Strips are built point by point: position 0 starts a strip, 1 continues
// it, 2 ends it; only ended strips are drawn. Each batch keeps its own open
// strip, so batches can build strips at the same time; a point 1 or 2 with
// no open strip starts one. The open strip's points wait apart from the
// finished strips, so a circle added meanwhile does not split it.
class LineStripBatch : public Primitive2D {
 public:
  LineStripBatch() : Primitive2D(kLineStrip) {}
  void Clear() override;
  void AddStripPoint(float x, float y, float z, D3DCOLOR colour, int position);
  // A closed outline of segments lines (60 when segments is 0).
  void AddCircle(float cx, float cy, float z, float radius, D3DCOLOR colour, UINT segments);
  HRESULT Draw(IDirect3DDevice9* device) override;

 protected:
  bool HoldsVertices() const override { return !vertices_.empty() || !open_.empty(); }

 private:
  // Finished strips lie one after another in vertices_.
  std::vector<DWORD> stripCounts_;
  std::vector<Vertex2D> open_;
};

class TriangleListBatch : public Primitive2D {
 public:
  TriangleListBatch() : Primitive2D(kTriangleList) {}
  void AddTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3,
                   D3DCOLOR colour);
  HRESULT Draw(IDirect3DDevice9* device) override;
};

class TriangleStripBatch : public Primitive2D {
 public:
  TriangleStripBatch() : Primitive2D(kTriangleStrip) {}
  // A filled axis-aligned rectangle with corners (x1, y1) and (x2, y2).
  void AddRectangle(float x1, float y1, float z1, float x2, float y2, float z2, D3DCOLOR colour);
  HRESULT Draw(IDirect3DDevice9* device) override;
};

class TriangleFanBatch : public Primitive2D {
 public:
  TriangleFanBatch() : Primitive2D(kTriangleFan) {}
  void Clear() override;
  // A filled disc of segments triangles (60 when segments is 0).
  void AddFilledCircle(float cx, float cy, float z, float radius, D3DCOLOR colour, UINT segments);
  HRESULT Draw(IDirect3DDevice9* device) override;

 private:
  std::vector<DWORD> fanCounts_;
};

// A filled band around a line; its corners are offset along the axes, not
// at right angles to the line, and z is 0.
class ThickLineBatch : public Primitive2D {
 public:
  ThickLineBatch() : Primitive2D(kThickLine) {}
  void AddThickLine(float x1, float y1, float z1, float x2, float y2, float z2, float width, D3DCOLOR colour);
  HRESULT Draw(IDirect3DDevice9* device) override;
};
