/*
 * Keeps an axis-aligned box as two corners and an empty flag, and offers box tests in the XY plane
 * and boxes built from meshes. Growth runs through Union with a point: the box Union, TransformBy
 * and the mesh subset reader all feed it points, and the empty flag makes the first point replace
 * whatever the corners held. The readers return the stored corners without looking at the flag, so
 * a caller tests IsEmpty before it trusts them. The mesh functions read vertices through a scoped
 * lock, which ends on every return.
 */
#include "scene3d/bound_box.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "render9/d3dx9mesh.h"

#include "platform/safeguards.h"

namespace {

// Holds the mesh's vertex buffer locked whole for the life of the scope, and
// gives the buffer and its reference back on every path.
class LockedVertices {
 public:
  explicit LockedVertices(ID3DXBaseMesh* mesh) {
    result_ = mesh->GetVertexBuffer(&buffer_);
    // Without a buffer there is nothing to unlock or release; the null pointer makes the
    // destructor return at once.
    if (FAILED(result_)) {
      buffer_ = nullptr;
      return;
    }
    // Offset 0 and size 0 lock the entire buffer.
    result_ = buffer_->Lock(0, 0, &data_, 0);
    // A null data_ tells the destructor that the lock was not taken: the buffer is then released
    // but not unlocked.
    if (FAILED(result_)) data_ = nullptr;
  }
  ~LockedVertices() {
    if (buffer_ == nullptr) return;
    if (data_ != nullptr) buffer_->Unlock();
    buffer_->Release();
  }
  // A copy would unlock and release the same buffer a second time.
  LockedVertices(const LockedVertices&) = delete;
  LockedVertices& operator=(const LockedVertices&) = delete;

  HRESULT Result() const { return result_; }
  const unsigned char* Data() const { return static_cast<const unsigned char*>(data_); }

 private:
  IDirect3DVertexBuffer9* buffer_ = nullptr;
  void* data_ = nullptr;
  HRESULT result_ = E_FAIL;
};

}  // namespace

CBoundBox::CBoundBox() = default;
CBoundBox::~CBoundBox() = default;
CBoundBox& CBoundBox::operator=(const CBoundBox& other) = default;

CBoundBox& CBoundBox::Set(const D3DXVECTOR3& low, const D3DXVECTOR3& high) {
  m_low = low;
  m_high = high;
  m_empty = false;
  return *this;
}

const D3DXVECTOR3& CBoundBox::Lo() const { return m_low; }
const D3DXVECTOR3& CBoundBox::Hi() const { return m_high; }

D3DXVECTOR3 CBoundBox::Mid() const {
  return {(m_low.x + m_high.x) * 0.5f, (m_low.y + m_high.y) * 0.5f, (m_low.z + m_high.z) * 0.5f};
}

bool CBoundBox::IsEmpty() const { return m_empty; }
// The corners keep their old values, so Lo, Hi, Mid and Range still answer with them until the
// next Union or Set.
void CBoundBox::SetEmpty() { m_empty = true; }

CBoundBox& CBoundBox::Offset(const D3DXVECTOR3& by) {
  m_low += by;
  m_high += by;
  m_empty = false;
  return *this;
}

float CBoundBox::Range(int axis) const {
  switch (axis) {
    case 0:
      return m_high.x - m_low.x;
    case 1:
      return m_high.y - m_low.y;
    case 2:
      return m_high.z - m_low.z;
    default:
      return 0.0f;
  }
}

void CBoundBox::GetCornerPoints(D3DXVECTOR3* c) const {
  const D3DXVECTOR3& l = m_low;
  const D3DXVECTOR3& h = m_high;
  c[0] = {l.x, l.y, l.z};
  c[1] = {h.x, l.y, l.z};
  c[2] = {h.x, h.y, l.z};
  c[3] = {l.x, h.y, l.z};
  c[4] = {l.x, l.y, h.z};
  c[5] = {h.x, l.y, h.z};
  c[6] = {h.x, h.y, h.z};
  c[7] = {l.x, h.y, h.z};
}

void CBoundBox::GetAxisEndpoints(D3DXVECTOR3* p) const {
  const D3DXVECTOR3 m = Mid();
  p[0] = {m_high.x, m.y, m.z};
  p[1] = {m_low.x, m.y, m.z};
  p[2] = {m.x, m_high.y, m.z};
  p[3] = {m.x, m_low.y, m.z};
  p[4] = {m.x, m.y, m_high.z};
  p[5] = {m.x, m.y, m_low.z};
}

CBoundBox& CBoundBox::Union(const D3DXVECTOR3& point) {
  // The first point becomes both corners. From empty, (1, 2, 3) gives a box of no size there;
  // adding (0, 5, 3) then gives low (0, 2, 3) and high (1, 5, 3).
  if (m_empty) {
    m_low = point;
    m_high = point;
    m_empty = false;
    return *this;
  }
  // A NaN coordinate fails both comparisons, so it leaves that axis of a filled box unchanged.
  if (point.x < m_low.x) m_low.x = point.x;
  if (point.x > m_high.x) m_high.x = point.x;
  if (point.y < m_low.y) m_low.y = point.y;
  if (point.y > m_high.y) m_high.y = point.y;
  if (point.z < m_low.z) m_low.z = point.z;
  if (point.z > m_high.z) m_high.z = point.z;
  return *this;
}

CBoundBox& CBoundBox::Union(const CBoundBox& other) {
  // The corners of an empty box are leftovers, and merging them would stretch this box to points
  // it never held.
  if (other.m_empty) return *this;
  // Copies first: other may be this box.
  const D3DXVECTOR3 low = other.m_low;
  const D3DXVECTOR3 high = other.m_high;
  // Two opposite corners are enough for an axis-aligned box. If this box is empty, the first call
  // sets it to low and the second widens it to high.
  Union(low);
  return Union(high);
}

CBoundBox& CBoundBox::Scale(const D3DXVECTOR3& f) {
  // Centre and half-size are both taken before either corner is written. For x from 2 to 6 and a
  // factor of 0.5, the centre is 4 and the half-size 1, giving 3 to 5.
  const D3DXVECTOR3 c = Mid();
  const D3DXVECTOR3 e{(m_high.x - m_low.x) * f.x * 0.5f, (m_high.y - m_low.y) * f.y * 0.5f,
                      (m_high.z - m_low.z) * f.z * 0.5f};
  m_low = c - e;
  m_high = c + e;
  m_empty = false;
  return *this;
}

CBoundBox& CBoundBox::TransformBy(const D3DXMATRIX* matrix) {
  if (matrix == nullptr) return *this;
  std::array<D3DXVECTOR3, 8> corners;
  GetCornerPoints(corners.data());
  const D3DXMATRIX& m = *matrix;
  // With a fourth column of 0, 0, 0, 1 the transformed w is exactly 1 for finite input, so no
  // perspective division is needed.
  const bool affine = m._14 == 0.0f && m._24 == 0.0f && m._34 == 0.0f && m._44 == 1.0f;
  // An infinite coordinate times a zero in the fourth column is NaN, so w would not be 1 and the
  // short path would give other results than D3DX.
  const bool finite = std::isfinite(m_low.x) && std::isfinite(m_low.y) && std::isfinite(m_low.z) &&
                      std::isfinite(m_high.x) && std::isfinite(m_high.y) && std::isfinite(m_high.z);
  if (affine && finite) {
    // The scene's walk transforms every node's box each frame. With w
    // exactly 1 the division changes nothing, and each corner shares its
    // products with three others: the same sums in the same order as
    // D3DXVec3TransformCoord, so the same bits, at a third of the work.
    const D3DXVECTOR3* ends[2] = {&m_low, &m_high};
    float px[2][3], py[2][3], pz[2][3];
    for (int e = 0; e < 2; ++e)
      for (int c = 0; c < 3; ++c) {
        // Indexed by end and output component: what that end's x adds to the component. The three
        // tables take 18 products, against 72 for eight corners done singly.
        px[e][c] = ends[e]->x * m.m[0][c];
        py[e][c] = ends[e]->y * m.m[1][c];
        pz[e][c] = ends[e]->z * m.m[2][c];
      }
    // GetCornerPoints' order: which end (0 low, 1 high) each corner takes
    // on x, y and z.
    static constexpr int kEnds[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                        {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int i = 0; i < 8; ++i) {
      const int* e = kEnds[i];
      float r[3];
      for (int c = 0; c < 3; ++c) r[c] = px[e[0]][c] + py[e[1]][c] + pz[e[2]][c] + m.m[3][c];
      corners[static_cast<std::size_t>(i)] = D3DXVECTOR3(r[0], r[1], r[2]);
    }
  } else {
    for (D3DXVECTOR3& corner : corners) D3DXVec3TransformCoord(&corner, &corner, matrix);
  }
  // The corners are already copied out, so the old box can be dropped; left filled, it would be
  // merged into the result. A quarter turn about z takes (0, 0, 0)–(2, 1, 1) to (−1, 0, 0)–(0, 2,
  // 1). Turns between the axes enlarge the box, so repeated calls can make it grow.
  m_empty = true;
  for (const D3DXVECTOR3& corner : corners) Union(corner);
  return *this;
}

D3DXVECTOR3 ClosestPointInBox(const D3DXVECTOR3& point, const CBoundBox& box) {
  // Each axis is clamped on its own, and a point inside comes back unchanged. For the box (0, 0,
  // 0)–(3, 3, 3), the point (5, −1, 2) gives (3, 0, 2).
  D3DXVECTOR3 q = point;
  const D3DXVECTOR3& l = box.Lo();
  const D3DXVECTOR3& h = box.Hi();
  if (q.x < l.x) q.x = l.x;
  if (q.x > h.x) q.x = h.x;
  if (q.y < l.y) q.y = l.y;
  if (q.y > h.y) q.y = h.y;
  if (q.z < l.z) q.z = l.z;
  if (q.z > h.z) q.z = h.z;
  return q;
}

D3DXVECTOR3 ClosestPointInBoxXY(const D3DXVECTOR3& point, const CBoundBox& box) {
  D3DXVECTOR3 q = ClosestPointInBox(point, box);
  q.z = point.z;
  return q;
}

bool ContainsXY(const D3DXVECTOR3& p, const CBoundBox& box) {
  return box.Lo().x <= p.x && p.x <= box.Hi().x && box.Lo().y <= p.y && p.y <= box.Hi().y;
}

bool ContainsXY(const CBoundBox& inner, const CBoundBox& outer) {
  // Low and high corners suffice while inner's low is not above its high. The edges count, so a
  // box contains itself.
  return ContainsXY(inner.Lo(), outer) && ContainsXY(inner.Hi(), outer);
}

bool IntersectsXY(const CBoundBox& a, const CBoundBox& b) {
  const D3DXVECTOR3& l = a.Lo();
  const D3DXVECTOR3& h = a.Hi();
  for (const float z : {l.z, h.z}) {
    for (const D3DXVECTOR3& corner :
         {D3DXVECTOR3(l.x, l.y, z), D3DXVECTOR3(h.x, l.y, z), D3DXVECTOR3(l.x, h.y, z), D3DXVECTOR3(h.x, h.y, z)}) {
      if (ContainsXY(corner, b)) return true;
    }
  }
  return false;
}

bool CalcOffsetToFitXY(const CBoundBox& box, const CBoundBox& frame, D3DXVECTOR3* offset) {
  D3DXVECTOR3 o(0, 0, 0);
  // Box and frame stay as they are; the caller applies the shift. For x, a box 8 to 12 in a frame
  // 0 to 10 gets −2; a box −1 to 12 gets +1 and −2, together −1.
  if (box.Lo().x < frame.Lo().x) o.x += frame.Lo().x - box.Lo().x;
  if (box.Lo().y < frame.Lo().y) o.y += frame.Lo().y - box.Lo().y;
  if (box.Hi().x > frame.Hi().x) o.x += frame.Hi().x - box.Hi().x;
  if (box.Hi().y > frame.Hi().y) o.y += frame.Hi().y - box.Hi().y;
  if (offset != nullptr) *offset = o;
  return true;
}

HRESULT InitFromMesh(ID3DXBaseMesh* mesh, CBoundBox& box) {
  box.SetEmpty();
  if (mesh == nullptr) return E_POINTER;
  LockedVertices vertices(mesh);
  if (FAILED(vertices.Result())) return vertices.Result();
  D3DXVECTOR3 low;
  D3DXVECTOR3 high;
  // The computation reads three floats at the start of each vertex and steps by the stride, so the
  // position must come first in the vertex. The results go to locals, which keeps box empty on
  // failure.
  const HRESULT hr = D3DXComputeBoundingBox(reinterpret_cast<const D3DXVECTOR3*>(vertices.Data()),
                                            mesh->GetNumVertices(), mesh->GetNumBytesPerVertex(), &low, &high);
  if (SUCCEEDED(hr)) box.Set(low, high);
  return hr;
}

HRESULT InitFromMeshSubset(ID3DXBaseMesh* mesh, int firstVertex, int vertexCount, CBoundBox& box) {
  box.SetEmpty();
  if (mesh == nullptr) return E_POINTER;
  LockedVertices vertices(mesh);
  if (FAILED(vertices.Result())) return vertices.Result();
  // Callers pass ranges from their own tables: keep them on the buffer.
  const int64_t total = mesh->GetNumVertices();
  const int64_t begin = std::clamp<int64_t>(firstVertex, 0, total);
  // The sum is made in 64 bits, so large arguments cannot overflow it. With 10 vertices, first −2
  // and count 5 read vertices 0 to 2, and first 8 and count 5 read 8 and 9. A negative count ends
  // at begin and reads nothing.
  const int64_t end = std::clamp<int64_t>(int64_t{firstVertex} + vertexCount, begin, total);
  const size_t stride = mesh->GetNumBytesPerVertex();
  for (int64_t i = begin; i < end; ++i) {
    D3DXVECTOR3 position;
    // Copying the bytes makes no demand on the vertex's alignment; as above, the position must
    // lead the vertex.
    std::memcpy(&position, vertices.Data() + static_cast<size_t>(i) * stride, sizeof position);
    box.Union(position);
  }
  return vertices.Result();
}
