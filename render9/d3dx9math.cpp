/*
 * Vector, matrix, quaternion and plane arithmetic behind the D3DX entry points, plus a matrix
 * stack object and a bounding-box scan over vertex data. Vectors are rows multiplied from the
 * left: in a * b the transform a acts first, and a translation sits in the fourth row. The larger
 * functions are built from the small ones, so rotations about an axis go through quaternions, and
 * projection goes through the matrix product and the coordinate transform. Functions that read
 * vectors or matrices finish reading before they store, which lets a caller pass the same object
 * as input and output. Degenerate input is answered by a fallback value or a null return,
 * depending on the function.
 */
#include "render9/d3dx9math.h"
#include "render9/d3dx9mesh.h"
#include "render9/com_object.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>
#include "platform/safeguards.h"

D3DXMATRIX::D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
                       float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44)
    : D3DMATRIX{} {
  // The arguments come row by row, so index i lands in row i / 4, column i % 4: m41 is v[12] and
  // goes to m[3][0].
  const float v[16] = {m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44};
  for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = v[i];
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& o) const {
  D3DXMATRIX r;
  D3DXMatrixMultiply(&r, this, &o);
  return r;
}

D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& o) {
  // Output and left operand are the same object here, which works only because D3DXMatrixMultiply
  // gathers its result in a local first.
  D3DXMatrixMultiply(this, this, &o);
  return *this;
}

// Exact comparison without a tolerance: 0 and -0 count as equal, and a matrix holding a NaN
// differs even from itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& o) const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m[r][c] != o.m[r][c]) return false;
  return true;
}

namespace {

// Turns a colour channel into a byte, saturating outside 0..1 so that a value can't spill into the
// neighbouring channel's bits.
DWORD PackChannel(float c) {
  // NaN fails both comparisons; it packs as 0 rather than reaching the
  // float-to-integer conversion, which is undefined for it.
  if (c >= 1.0f) return 255;
  if (!(c > 0.0f)) return 0;
  // Adding a half rounds to nearest instead of truncating: 0.5 gives 127.5 + 0.5 = 128.
  return static_cast<DWORD>(c * 255.0f + 0.5f);
}

}  // namespace

// Splits 0xAARRGGBB into floats in 0..1. Alpha needs no mask because the shift leaves only its
// eight bits. Byte 128 becomes about 0.502, which PackChannel turns back into 128.
D3DXCOLOR::D3DXCOLOR(D3DCOLOR argb)
    : r(static_cast<float>((argb >> 16) & 0xFF) / 255.0f),
      g(static_cast<float>((argb >> 8) & 0xFF) / 255.0f),
      b(static_cast<float>(argb & 0xFF) / 255.0f),
      a(static_cast<float>(argb >> 24) / 255.0f) {}

D3DXCOLOR::operator D3DCOLOR() const {
  return (PackChannel(a) << 24) | (PackChannel(r) << 16) | (PackChannel(g) << 8) | PackChannel(b);
}

float D3DXVec3Length(const D3DXVECTOR3* v) { return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z); }

float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  // Built in a local because out may be a or b. The x axis crossed with the y axis gives (0, 0,
  // 1).
  const D3DXVECTOR3 r(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
  *out = r;
  return out;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
  // A length of zero, or a NaN one, fails the test below, so the division is skipped and a
  // default-constructed vector is stored.
  const float length = D3DXVec3Length(v);
  *out = length > 0.0f ? *v / length : D3DXVECTOR3();
  return out;
}

namespace {

// Row vector times matrix: each output is the dot product of in with one column. The two arrays
// must not overlap, since in is read again after out[0] is written.
void Transform4(const float in[4], const D3DXMATRIX& m, float out[4]) {
  for (int c = 0; c < 4; ++c)
    out[c] = in[0] * m.m[0][c] + in[1] * m.m[1][c] + in[2] * m.m[2][c] + in[3] * m.m[3][c];
}

// Finds element i of an array whose elements lie stride bytes apart, such as positions inside
// larger vertices. The byte type follows the constness of T, so read-only input stays read-only.
template <typename T>
T* At(T* base, UINT stride, UINT i) {
  using Byte = std::conditional_t<std::is_const_v<T>, const unsigned char, unsigned char>;
  // The stride is widened before the multiplication, so a large offset is not cut to 32 bits where
  // size_t is wider.
  return reinterpret_cast<T*>(reinterpret_cast<Byte*>(base) + static_cast<std::size_t>(stride) * i);
}

}  // namespace

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  // The fourth component of 1 lets the matrix's fourth row, the translation, take part.
  const float in[4] = {v->x, v->y, v->z, 1.0f};
  float r[4];
  Transform4(in, *m, r);
  // The divide by w is what makes a projection matrix work. A w of exactly 0 is replaced by 1,
  // leaving x, y and z undivided instead of infinite.
  const float w = r[3] != 0.0f ? r[3] : 1.0f;
  *out = D3DXVECTOR3(r[0] / w, r[1] / w, r[2] / w);
  return out;
}

D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  // A fourth component of 0 drops the translation, as suits a direction. Nothing is divided or
  // renormalised, so a matrix that scales by 2 doubles the length.
  const float in[4] = {v->x, v->y, v->z, 0.0f};
  float r[4];
  Transform4(in, *m, r);
  *out = D3DXVECTOR3(r[0], r[1], r[2]);
  return out;
}

D3DXVECTOR3* D3DXVec3TransformCoordArray(D3DXVECTOR3* out, UINT outStride, const D3DXVECTOR3* in, UINT inStride,
                                         const D3DXMATRIX* m, UINT count) {
  // Both strides are in bytes. Transforming in place works when the two strides match, because
  // each element is read in full before it is written.
  for (UINT i = 0; i < count; ++i) D3DXVec3TransformCoord(At(out, outStride, i), At(in, inStride, i), m);
  return out;
}

D3DXVECTOR3* D3DXVec3TransformNormalArray(D3DXVECTOR3* out, UINT outStride, const D3DXVECTOR3* in,
                                          UINT inStride, const D3DXMATRIX* m, UINT count) {
  for (UINT i = 0; i < count; ++i) D3DXVec3TransformNormal(At(out, outStride, i), At(in, inStride, i), m);
  return out;
}

D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m) {
  // The point lies at z = 0, so the matrix's third row has no effect on the result.
  const float in[4] = {v->x, v->y, 0.0f, 1.0f};
  float r[4];
  Transform4(in, *m, r);
  const float w = r[3] != 0.0f ? r[3] : 1.0f;
  *out = D3DXVECTOR2(r[0] / w, r[1] / w);
  return out;
}

D3DXVECTOR2* D3DXVec2TransformCoordArray(D3DXVECTOR2* out, UINT outStride, const D3DXVECTOR2* in, UINT inStride,
                                         const D3DXMATRIX* m, UINT count) {
  for (UINT i = 0; i < count; ++i) D3DXVec2TransformCoord(At(out, outStride, i), At(in, inStride, i), m);
  return out;
}

namespace {

// Multiplies in the order world, view, projection, the order in which a row vector meets them. A
// null matrix counts as the identity.
D3DXMATRIX Combined(const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world) {
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  if (world != nullptr) m = *world;
  if (view != nullptr) m = m * *view;
  if (projection != nullptr) m = m * *projection;
  return m;
}

}  // namespace

D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                             const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world) {
  const D3DXMATRIX m = Combined(projection, view, world);
  D3DXVECTOR3 clip;
  D3DXVec3TransformCoord(&clip, v, &m);
  // Without a viewport the caller gets the coordinates as they are after the divide by w.
  if (viewport == nullptr) {
    *out = clip;
    return out;
  }
  // Maps -1..1 to the viewport and turns y over, since screen y grows downwards. With X = 0 and
  // Width = 800, a clip x of 0 lands at 400; a clip y of 1 lands on the viewport's top edge.
  const float w = static_cast<float>(viewport->Width), h = static_cast<float>(viewport->Height);
  *out = D3DXVECTOR3(static_cast<float>(viewport->X) + (1.0f + clip.x) * w * 0.5f,
                     static_cast<float>(viewport->Y) + (1.0f - clip.y) * h * 0.5f,
                     viewport->MinZ + clip.z * (viewport->MaxZ - viewport->MinZ));
  return out;
}

D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                               const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world) {
  const D3DXMATRIX m = Combined(projection, view, world);
  D3DXMATRIX inverse;
  // A combined matrix that can't be inverted gives a null return and leaves out untouched.
  if (D3DXMatrixInverse(&inverse, nullptr, &m) == nullptr) return nullptr;
  D3DXVECTOR3 clip = *v;
  if (viewport != nullptr) {
    const float depth = viewport->MaxZ - viewport->MinZ;
    // Undoes the viewport mapping of D3DXVec3Project: with X = 0 and Width = 800, x = 400 becomes
    // 400 * 2 / 800 - 1 = 0. A viewport without depth range gives z = 0 instead of dividing by
    // zero.
    clip = D3DXVECTOR3((v->x - static_cast<float>(viewport->X)) * 2.0f / static_cast<float>(viewport->Width) - 1.0f,
                       1.0f - (v->y - static_cast<float>(viewport->Y)) * 2.0f / static_cast<float>(viewport->Height),
                       depth != 0.0f ? (v->z - viewport->MinZ) / depth : 0.0f);
  }
  D3DXVec3TransformCoord(out, &clip, &inverse);
  return out;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
  *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return out;
}

// Uses the exact operator==, so a matrix with the slightest rounding residue, say after a rotation
// and its reverse, is reported as FALSE.
BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* m) {
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  return *m == identity ? TRUE : FALSE;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
  // The local keeps a and b intact while their entries are still needed, so out may be either or
  // both of them.
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] + a->m[i][3] * b->m[3][j];
  *out = r;
  return out;
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
  // Cofactor expansion in double, so near-singular matrices keep their digits.
  double a[16], inv[16];
  // The flat copy holds row k / 4, column k % 4 at a[k]. It also frees out to be the same matrix
  // as m.
  for (int i = 0; i < 16; ++i) a[i] = m->m[i / 4][i % 4];
  // inv receives the cofactors already transposed: inv[4] belongs to a[1], inv[1] to a[4]. For a
  // scaling by 2 on three axes, inv[0] is 2 * 2 * 1 = 4 and det is 8, giving 0.5 in the end.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along the first row, reusing the cofactors that stand in inv's first column.
  const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // Stored before the singularity test, so a caller receives the determinant even when the return
  // is null.
  if (determinant != nullptr) *determinant = static_cast<float>(det);
  // The second test also refuses a NaN determinant and one so tiny that its reciprocal overflows.
  // In these cases out is left as it was.
  if (det == 0.0 || !std::isfinite(1.0 / det)) return nullptr;
  for (int i = 0; i < 16; ++i) out->m[i / 4][i % 4] = static_cast<float>(inv[i] / det);
  return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
  // Without the local, transposing in place would overwrite entries before they are read for their
  // mirrored position.
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m->m[j][i];
  *out = r;
  return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
  D3DXMatrixIdentity(out);
  // The offsets go into the fourth row because vectors are rows: a fourth component of 1 adds
  // them, 0 ignores them.
  out->_41 = x;
  out->_42 = y;
  out->_43 = z;
  return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z) {
  *out = D3DXMATRIX(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
  return out;
}

D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle) {
  // A positive angle turns +y towards +z: at a quarter turn (0, 1, 0) becomes (0, 0, 1).
  const float c = std::cos(angle), s = std::sin(angle);
  *out = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
  return out;
}

D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle) {
  // A positive angle turns +z towards +x, which is why the signs of the sines are swapped against
  // the other two axes.
  const float c = std::cos(angle), s = std::sin(angle);
  *out = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
  return out;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) {
  // A positive angle turns +x towards +y.
  const float c = std::cos(angle), s = std::sin(angle);
  *out = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return out;
}

D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle) {
  // The axis may have any non-zero length, since D3DXQuaternionRotationAxis normalises it.
  D3DXQUATERNION q;
  D3DXQuaternionRotationAxis(&q, axis, angle);
  return D3DXMatrixRotationQuaternion(out, &q);
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll) {
  // The product below applies roll about z first, then pitch about x, then yaw about y. Changing
  // the order changes the resulting orientation.
  D3DXMATRIX z, x, y;
  D3DXMatrixRotationZ(&z, roll);
  D3DXMatrixRotationX(&x, pitch);
  D3DXMatrixRotationY(&y, yaw);
  *out = z * x * y;
  return out;
}

// Expects a unit quaternion; with another length the matrix is no pure rotation. For a quarter
// turn about z, z = w = 0.7071, so the first row is (1 - 2 * 0.5, 2 * 0.5, 0) = (0, 1, 0),
// matching D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q) {
  const float x = q->x, y = q->y, z = q->z, w = q->w;
  *out = D3DXMATRIX(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,  //
                    2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,  //
                    2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,  //
                    0, 0, 0, 1);
  return out;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
  // The camera's axes become the columns of the rotation part, which inverts the camera's own
  // orientation, and the negated dot products in the fourth row bring eye to the origin. eye and
  // at must differ, and up must not be parallel to the line between them, or the cross product has
  // no direction.
  D3DXVECTOR3 zaxis = *at - *eye, xaxis, yaxis;
  D3DXVec3Normalize(&zaxis, &zaxis);
  D3DXVec3Cross(&xaxis, up, &zaxis);
  // Needed because up is seldom perpendicular to the view direction, which shortens the cross
  // product. yaxis needs no such step: it comes from two perpendicular unit vectors.
  D3DXVec3Normalize(&xaxis, &xaxis);
  D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
  *out = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0, xaxis.y, yaxis.y, zaxis.y, 0, xaxis.z, yaxis.z, zaxis.z, 0,
                    -D3DXVec3Dot(&xaxis, eye), -D3DXVec3Dot(&yaxis, eye), -D3DXVec3Dot(&zaxis, eye), 1);
  return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zNear, float zFar) {
  const float yScale = 1.0f / std::tan(fovY * 0.5f);
  const float xScale = yScale / aspect;
  // Depth runs from 0 at zNear to 1 at zFar after the divide by w, which the 1 in the third row
  // sets to the view-space z. With 1 and 101, q is 1.01: z = 1 gives 1.01 - 1.01 = 0, and z = 101
  // gives (102.01 - 1.01) / 101 = 1. The two distances must differ.
  const float q = zFar / (zFar - zNear);
  *out = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zNear * q, 0);
  return out;
}

// Maps a box centred on the view axis: x from -width / 2..width / 2 to -1..1, y likewise, and z
// from zNear..zFar to 0..1. w stays 1, so size does not change with distance.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float width, float height, float zNear, float zFar) {
  *out = D3DXMATRIX(2 / width, 0, 0, 0, 0, 2 / height, 0, 0, 0, 0, 1 / (zFar - zNear), 0, 0, 0,
                    zNear / (zNear - zFar), 1);
  return out;
}

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out) {
  *out = D3DXQUATERNION(0, 0, 0, 1);
  return out;
}

D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
  // A zero quaternion stays all zeros; it does not turn into the identity.
  const float length = std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w);
  *out = length > 0 ? D3DXQUATERNION(q->x / length, q->y / length, q->z / length, q->w / length)
                    : D3DXQUATERNION(0, 0, 0, 0);
  return out;
}

D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float angle) {
  D3DXVECTOR3 n;
  D3DXVec3Normalize(&n, axis);
  // Half the angle is used because a quaternion acts on a vector from both sides. A quarter turn
  // about z gives (0, 0, 0.7071, 0.7071).
  const float s = std::sin(angle * 0.5f);
  *out = D3DXQUATERNION(n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f));
  return out;
}

// Expects a pure rotation matrix. Each branch takes a component known to be large from the
// diagonal and divides by s, four times that component, so the division never meets a value near
// zero.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m) {
  const float trace = m->_11 + m->_22 + m->_33;
  D3DXQUATERNION q;
  // For a rotation the trace is 4w² - 1, so a positive one means |w| is above 0.5. The identity
  // has trace 3, s = 4 and w = 1.
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2;
    q = D3DXQUATERNION((m->_23 - m->_32) / s, (m->_31 - m->_13) / s, (m->_12 - m->_21) / s, 0.25f * s);
  } else if (m->_11 > m->_22 && m->_11 > m->_33) {
    // x is the largest of the three here. A half turn about x has the diagonal 1, -1, -1, so s = 4
    // and x = 1, with the rest 0.
    const float s = std::sqrt(1.0f + m->_11 - m->_22 - m->_33) * 2;
    q = D3DXQUATERNION(0.25f * s, (m->_12 + m->_21) / s, (m->_31 + m->_13) / s, (m->_23 - m->_32) / s);
  } else if (m->_22 > m->_33) {
    const float s = std::sqrt(1.0f + m->_22 - m->_11 - m->_33) * 2;
    q = D3DXQUATERNION((m->_12 + m->_21) / s, 0.25f * s, (m->_23 + m->_32) / s, (m->_31 - m->_13) / s);
  } else {
    const float s = std::sqrt(1.0f + m->_33 - m->_11 - m->_22) * 2;
    q = D3DXQUATERNION((m->_31 + m->_13) / s, (m->_23 + m->_32) / s, 0.25f * s, (m->_12 - m->_21) / s);
  }
  *out = q;
  return out;
}

// Blends two unit quaternions along the arc between them; t = 0 gives a, and t = 1 gives b or its
// negation, which is the same rotation.
D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b,
                                    float t) {
  float dot = a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
  float sign = 1.0f;
  // A quaternion and its negation describe the same rotation, so a negative dot product means the
  // other sign of b is nearer. Flipping it takes the shorter way round.
  if (dot < 0) {
    dot = -dot;
    sign = -1.0f;
  }
  // These linear weights stay in use for nearly equal inputs, where sin(theta) nears 0 and the
  // division below would lose its precision.
  float wa = 1.0f - t, wb = t;
  if (dot < 0.9999f) {
    const float theta = std::acos(dot);
    const float s = std::sin(theta);
    // For inputs a right angle apart and t = 0.5, both weights are sin(45°) / sin(90°) = 0.7071.
    wa = std::sin((1.0f - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  wb *= sign;
  *out = D3DXQUATERNION(wa * a->x + wb * b->x, wa * a->y + wb * b->y, wa * a->z + wb * b->z, wa * a->w + wb * b->w);
  return out;
}

// The fourth coefficient is chosen so that the plane equation gives 0 at point. The normal is used
// at the length it is given.
D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal) {
  *out = D3DXPLANE(normal->x, normal->y, normal->z, -D3DXVec3Dot(point, normal));
  return out;
}

D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                               const D3DXVECTOR3* p3) {
  // The order of the points decides which way the plane faces: (0, 0, 0), (1, 0, 0), (0, 1, 0)
  // gives the normal (0, 0, 1), and swapping the last two reverses it.
  const D3DXVECTOR3 e1 = *p2 - *p1, e2 = *p3 - *p1;
  D3DXVECTOR3 n;
  D3DXVec3Cross(&n, &e1, &e2);
  D3DXVec3Normalize(&n, &n);
  return D3DXPlaneFromPointNormal(out, p1, &n);
}

// Positive on the side the normal points to, zero on the plane. The value is a true distance only
// if the normal has unit length.
float D3DXPlaneDotCoord(const D3DXPLANE* plane, const D3DXVECTOR3* v) {
  return plane->a * v->x + plane->b * v->y + plane->c * v->z + plane->d;
}

D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* plane, const D3DXVECTOR3* p1,
                                    const D3DXVECTOR3* p2) {
  const D3DXVECTOR3 direction = *p2 - *p1;
  const D3DXVECTOR3 normal(plane->a, plane->b, plane->c);
  const float denominator = D3DXVec3Dot(&normal, &direction);
  // The line runs parallel to the plane or lies within it, so there is no single crossing point;
  // out is left untouched.
  if (denominator == 0.0f) return nullptr;
  // t is not limited to 0..1, so a crossing beyond either point counts too. For the plane z = 0
  // and a line from z = 2 to z = -2, t = -2 / -4 = 0.5. The normal's length cancels out.
  const float t = -D3DXPlaneDotCoord(plane, p1) / denominator;
  *out = *p1 + direction * t;
  return out;
}

const GUID IID_ID3DXMatrixStack = {0xC7885BA7, 0xF990, 0x4FE7, {0x92, 0x2D, 0x85, 0x15, 0xE4, 0x77, 0xDD, 0x85}};

namespace {

// The stack holds at least one matrix from construction on, which is what lets the other methods
// use back() without a check.
class MatrixStack final : public r9::ComObject<ID3DXMatrixStack> {
 public:
  MatrixStack() {
    D3DXMATRIX identity;
    stack_.push_back(*D3DXMatrixIdentity(&identity));
  }
  ~MatrixStack() override = default;
  const GUID& OwnId() const override { return IID_ID3DXMatrixStack; }

  HRESULT Pop() override {
    // The last matrix can't be popped; removing it would leave back() without an element.
    if (stack_.size() <= 1) return D3DERR_INVALIDCALL;
    stack_.pop_back();
    return S_OK;
  }
  HRESULT Push() override {
    // Duplicates the top, so later changes affect the copy and Pop restores the saved matrix.
    stack_.push_back(stack_.back());
    return S_OK;
  }
  HRESULT LoadIdentity() override {
    D3DXMatrixIdentity(&stack_.back());
    return S_OK;
  }
  HRESULT LoadMatrix(const D3DXMATRIX* m) override {
    if (m == nullptr) return D3DERR_INVALIDCALL;
    stack_.back() = *m;
    return S_OK;
  }
  HRESULT MultMatrix(const D3DXMATRIX* m) override {
    if (m == nullptr) return D3DERR_INVALIDCALL;
    // m goes on the right, so it acts after everything already accumulated in the top matrix.
    D3DXMatrixMultiply(&stack_.back(), &stack_.back(), m);
    return S_OK;
  }
  HRESULT MultMatrixLocal(const D3DXMATRIX* m) override {
    if (m == nullptr) return D3DERR_INVALIDCALL;
    // m goes on the left, so it acts before the accumulated transform, in the object's own
    // coordinates.
    D3DXMatrixMultiply(&stack_.back(), m, &stack_.back());
    return S_OK;
  }
  // Points straight into the vector: writes through it change the top matrix, and a Push, which
  // may move the storage, or a Pop can leave it dangling.
  D3DXMATRIX* GetTop() override { return &stack_.back(); }

 private:
  std::vector<D3DXMATRIX> stack_;
};

}  // namespace

// The first parameter is ignored. When the object can't be allocated, *stack is set to null.
HRESULT D3DXCreateMatrixStack(DWORD, ID3DXMatrixStack** stack) {
  if (stack == nullptr) return D3DERR_INVALIDCALL;
  *stack = new (std::nothrow) MatrixStack();
  return *stack != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT D3DXComputeBoundingBox(const D3DXVECTOR3* first, DWORD count, DWORD stride, D3DXVECTOR3* min,
                               D3DXVECTOR3* max) {
  // An empty set is refused because the first position seeds both corners. stride is the distance
  // in bytes between positions.
  if (first == nullptr || min == nullptr || max == nullptr || count == 0) return D3DERR_INVALIDCALL;
  // Vertex layouts need not keep the position aligned: copy it out.
  const auto* bytes = reinterpret_cast<const unsigned char*>(first);
  D3DXVECTOR3 low;
  std::memcpy(&low, bytes, sizeof low);
  D3DXVECTOR3 high = low;
  for (DWORD i = 1; i < count; ++i) {
    D3DXVECTOR3 p;
    std::memcpy(&p, bytes + static_cast<size_t>(i) * stride, sizeof p);
    // fmin and fmax return the other operand when one is NaN, so a NaN coordinate does not spread
    // into the box if any vertex has a number on that axis.
    low.x = std::fmin(low.x, p.x);
    low.y = std::fmin(low.y, p.y);
    low.z = std::fmin(low.z, p.z);
    high.x = std::fmax(high.x, p.x);
    high.y = std::fmax(high.y, p.y);
    high.z = std::fmax(high.z, p.z);
  }
  *min = low;
  *max = high;
  return S_OK;
}
