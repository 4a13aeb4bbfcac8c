/*
 * Turns user motion into view and projection matrices and uses them to convert between screen,
 * world and map. Rotate, Pan and Zoom add to pending amounts; Update moves these into the camera's
 * values, clamps them and rebuilds both matrices. The conversions read the matrices of the last
 * rebuild, so motion still pending does not show in them. A viewport must be set before the update
 * whose projection should use it, since SetViewport rebuilds nothing itself.
 */
#include "scene3d/camera.h"

#include <cmath>

#include "platform/debug_output.h"

#include "platform/safeguards.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

// D3DX's project and unproject calls want a world matrix; the points here are already in world
// space, so it is the identity.
const D3DXMATRIX& IdentityWorld() {
  static const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return identity;
}

}  // namespace

CCamera::CCamera() = default;

bool CCamera::SetYAxisUp(bool yAxisUp) {
  m_yAxisUp = yAxisUp;
  return m_yAxisUp;
}

HRESULT CCamera::WorldToScreen(D3DXVECTOR2* out, const D3DXVECTOR3* world) {
  D3DXVECTOR3 p;
  D3DXVec3Project(&p, world, &m_viewport, &m_projection, &m_view, &IdentityWorld());
  out->x = p.x;
  out->y = p.y;
  return S_OK;
}

HRESULT CCamera::ScreenToWorld(D3DXVECTOR3* out, const D3DXVECTOR2* screen, float depth) {
  const D3DXVECTOR3 s(screen->x, screen->y, depth);
  D3DXVec3Unproject(out, &s, &m_viewport, &m_projection, &m_view, &IdentityWorld());
  return S_OK;
}

bool CCamera::IntersectMapPlane(const D3DXVECTOR3& from, const D3DXVECTOR3& to, D3DXVECTOR2* out) const {
  // The map lies in y = 0 when y is up, with z as its second coordinate, and otherwise in z = 0
  // with y. The sign of the normal does not affect where a line hits.
  const D3DXPLANE plane = m_yAxisUp ? D3DXPLANE(0, 1, 0, 0) : D3DXPLANE(0, 0, -1, 0);
  D3DXVECTOR3 hit;
  // The two points define an endless line, so a hit beyond either of them counts too.
  if (D3DXPlaneIntersectLine(&hit, &plane, &from, &to) == nullptr) return false;
  *out = m_yAxisUp ? D3DXVECTOR2(hit.x, hit.z) : D3DXVECTOR2(hit.x, hit.y);
  return true;
}

HRESULT CCamera::ScreenToMap(int x, int y, D3DXVECTOR2* out) {
  if (m_orthographic) return ScreenToMapOrtho(x, y, out);
  D3DXVECTOR3 origin;
  D3DXVECTOR3 direction;
  GetPickRay(x, y, &origin, &direction);
  // The direction advances 1 along the view axis, so this end lies on the far plane.
  const D3DXVECTOR3 end = origin + direction * m_farPlane;
  return IntersectMapPlane(origin, end, out) ? S_OK : E_FAIL;
}

HRESULT CCamera::ScreenToMapOrtho(int x, int y, D3DXVECTOR2* out) {
  // Depth 0 puts the point on the near plane.
  const D3DXVECTOR3 s(static_cast<float>(x), static_cast<float>(y), 0.0f);
  D3DXVECTOR3 p;
  D3DXVec3Unproject(&p, &s, &m_viewport, &m_projection, &m_view, &IdentityWorld());
  D3DXMATRIX inverse;
  D3DXMatrixInverse(&inverse, nullptr, &m_view);
  // Orthographic pick lines are parallel: each runs along the view axis, which is the third row of
  // the inverted view matrix.
  const D3DXVECTOR3 forward(inverse._31, inverse._32, inverse._33);
  if (IntersectMapPlane(p, p + forward, out)) return S_OK;
  *out = m_yAxisUp ? D3DXVECTOR2(p.x, p.z) : D3DXVECTOR2(p.x, p.y);
  // Here out has been written despite the failure: it holds the near-plane point's map
  // coordinates.
  return E_FAIL;
}

HRESULT CCamera::GetPickRay(int x, int y, D3DXVECTOR3* origin, D3DXVECTOR3* direction) {
  const float w = static_cast<float>(m_viewport.Width);
  const float h = static_cast<float>(m_viewport.Height);
  // Maps the pixel to −1..1 and undoes the projection's scale. In an 800-wide viewport x = 400
  // gives 0, the view axis. The y term is negated because screen y grows downwards.
  const float vx = (2.0f * static_cast<float>(x) / w - 1.0f) / m_projection._11;
  const float vy = -(2.0f * static_cast<float>(y) / h - 1.0f) / m_projection._22;
  // A view depth of 1 leaves the direction unnormalised: away from the centre it is longer than 1.
  const float vz = 1.0f;
  D3DXMATRIX m;
  D3DXMatrixInverse(&m, nullptr, &m_view);
  *direction = D3DXVECTOR3(vx * m._11 + vy * m._21 + vz * m._31, vx * m._12 + vy * m._22 + vz * m._32,
                           vx * m._13 + vy * m._23 + vz * m._33);
  *origin = D3DXVECTOR3(m._41, m._42, m._43);
  return S_OK;
}

void CCamera::Rotate(float pitchChange, float yawChange, bool) {
  m_pendingPitch += pitchChange;
  m_pendingYaw += yawChange;
}

void CCamera::SetTarget(const D3DXVECTOR2& point) {
  m_targetX = point.x;
  m_targetY = point.y;
  // A pending pan is kept, so without smoothing this update adds it on top of the new target.
  Update(0);
}

void CCamera::MoveTargetTo(const D3DXVECTOR2& point) {
  // Takes off what is already pending so that the total ends at the point. With target 10, pending
  // 5 and point 20, it adds 5, and the pending 10 leads to 20.
  Pan(D3DXVECTOR2(point.x - m_targetX - m_pendingPanX, point.y - m_targetY - m_pendingPanY), true);
}

void CCamera::Pan(const D3DXVECTOR2& delta, bool update) {
  m_pendingPanX += delta.x;
  m_pendingPanY += delta.y;
  if (update) Update(0);
}

void CCamera::Zoom(float distanceChange, bool update) {
  m_pendingDistance += distanceChange;
  if (update) Update(0);
}

void CCamera::SetDistance(float distance, bool update) {
  m_distance = distance;
  // Drops any unfinished zoom, which would otherwise carry the distance away from the value just
  // set.
  m_pendingDistance = 0;
  if (update) Update(0);
}

void CCamera::SetViewport(const D3DVIEWPORT9& viewport) {
  // A zero side would make the aspect and every pick ray infinite.
  if (viewport.Width == 0 || viewport.Height == 0) {
    if (!m_loggedZeroViewport) {
      m_loggedZeroViewport = true;
      plat::DebugOutput("Camera: a viewport with a zero side was refused; the previous one stays\n");
    }
    return;
  }
  m_viewport = viewport;
  // The depth range carries the clip planes in. The stored viewport gets 0 and 1 instead, so
  // projected depths run from 0 at the near plane to 1 at the far plane.
  m_nearPlane = viewport.MinZ;
  m_farPlane = viewport.MaxZ;
  m_viewport.MinZ = 0.0f;
  m_viewport.MaxZ = 1.0f;
  m_aspect = static_cast<float>(viewport.Width) / static_cast<float>(viewport.Height);
}

D3DVIEWPORT9* CCamera::GetViewport(D3DVIEWPORT9* out) {
  if (out != nullptr) *out = m_viewport;
  return out;
}

HRESULT CCamera::Apply(IDirect3DDevice9* device) {
  // Zero seconds move a smoothed camera not at all; its motion needs Update calls with the elapsed
  // time.
  Update(0);
  device->SetTransform(D3DTS_VIEW, &m_view);
  return device->SetTransform(D3DTS_PROJECTION, &m_projection);
}

int CCamera::IsPanning(float threshold) {
  // Looks at the pending pan alone; turning and zooming do not count.
  return (m_pendingPanX < -threshold || m_pendingPanX > threshold || m_pendingPanY < -threshold ||
          m_pendingPanY > threshold)
             ? 1
             : 0;
}

HRESULT CCamera::Update(float elapsedSeconds) {
  // Both arrays must keep the same order, as each pending amount is added to the field at its
  // index.
  float* fields[5] = {&m_targetX, &m_targetY, &m_pitch, &m_yaw, &m_distance};
  float* pending[5] = {&m_pendingPanX, &m_pendingPanY, &m_pendingPitch, &m_pendingYaw, &m_pendingDistance};
  float f = 1.0f;
  if (m_smoothing) {
    // The share of the pending motion applied now, at most all of it. With 0.016 s and a constant
    // of 0.1 it is 0.16, so a pending 10 moves 1.6 and leaves 8.4.
    f = elapsedSeconds / m_timeConstant;
    if (f > 1.0f) f = 1.0f;
  }
  for (int i = 0; i < 5; ++i) {
    const float applied = m_smoothing ? f * *pending[i] : *pending[i];
    *fields[i] += applied;
    *pending[i] = m_smoothing ? *pending[i] - applied : 0.0f;
  }

  if (m_pitch < m_minPitch) m_pitch = m_minPitch;
  if (m_pitch > m_maxPitch) m_pitch = m_maxPitch;
  // One turn is added or taken per update. The −π/2 from ResetOrientation becomes 3π/2 here.
  if (m_yaw < 0.0f) m_yaw += kTwoPi;
  if (m_yaw > kTwoPi) m_yaw -= kTwoPi;
  // Below the minimum lands just above it, as the zoom code expects.
  if (m_distance < m_minDistance) m_distance = m_minDistance + 0.1f;
  if (m_distance > m_maxDistance) m_distance = m_maxDistance;

  D3DXVECTOR3 eye;
  D3DXVECTOR3 lookAt;
  D3DXVECTOR3 up;
  // Free look uses its own eye and direction, but the orbit values above have still moved on, and
  // leaving the mode shows them.
  if (m_freeLook) {
    eye = m_freeLookEye;
    lookAt = eye + m_freeLookDirection;
    up = m_yAxisUp ? D3DXVECTOR3(0, 1, 0) : D3DXVECTOR3(0, 0, -1);
    if (std::fabs(D3DXVec3Dot(&up, &m_freeLookDirection)) > 0.99f) up = D3DXVECTOR3(0, 0, 1);
  } else {
    const D3DXVECTOR3 startEye(m_distance, 0, 0);
    D3DXMATRIX first;
    D3DXMATRIX second;
    if (m_yAxisUp) {
      D3DXMatrixRotationZ(&first, m_pitch);
      D3DXMatrixRotationY(&second, -m_yaw);
      up = D3DXVECTOR3(0, 1, 0);
    } else {
      D3DXMatrixRotationY(&first, m_pitch);
      D3DXMatrixRotationZ(&second, m_yaw);
      up = D3DXVECTOR3(0, 0, -1);
    }
    // Pitch comes first, about a fixed axis, then yaw swings the tilted arm round the map's
    // upright. With z as the upright, pitch π/2, yaw −π/2 and distance 100 put the eye at (0, 0,
    // −100) from the target with up (0, 1, 0).
    const D3DXMATRIX rotation = first * second;
    D3DXVec3TransformCoord(&eye, &startEye, &rotation);
    D3DXVec3TransformNormal(&up, &up, &rotation);
    const D3DXVECTOR3 target = m_yAxisUp ? D3DXVECTOR3(m_targetX, 0, m_targetY) : D3DXVECTOR3(m_targetX, m_targetY, 0);
    eye += target;
    lookAt = target;
  }
  SetViewParams(eye, lookAt, up);

  if (m_orthographic) {
    // Distance does not change sizes in an orthographic view, so it sets the width and zooming
    // still has an effect.
    const float w = (m_distance - (m_farPlane - m_nearPlane) * 0.5f) * std::tan(m_fieldOfView * 0.5f);
    const float viewAspect = static_cast<float>(m_viewport.Width) / static_cast<float>(m_viewport.Height);
    D3DXMatrixOrthoLH(&m_projection, w, w / viewAspect, m_nearPlane, m_farPlane);
  } else {
    SetProjParams(m_fieldOfView, m_aspect, m_nearPlane, m_farPlane);
  }
  return S_OK;
}

void CCamera::ResetOrientation() {
  m_pitch = D3DX_PI / 2;
  m_yaw = -D3DX_PI / 2;
}

void CCamera::SetOrthographic(bool orthographic) {
  m_orthographic = orthographic;
  Update(0);
}

void CCamera::SetFieldOfView(float radians) { SetProjParams(radians, m_aspect, m_nearPlane, m_farPlane); }

void CCamera::SetDistanceRange(float minimum, float maximum) {
  m_minDistance = minimum;
  m_maxDistance = maximum;
  // A zero zoom forces an update, which clamps the distance to the new range at once.
  Zoom(0, true);
}

// With a range of 0 to 1000, distance 100 gives 0.9. The maximum must differ from the minimum,
// since their difference is the divisor.
float CCamera::GetZoomFraction() { return 1.0f - (m_distance - m_minDistance) / (m_maxDistance - m_minDistance); }

void CCamera::SetPitchRange(float minimum, float maximum) {
  m_minPitch = minimum;
  m_maxPitch = maximum;
  // Adds nothing and does not update, so the new limits take hold at the next Update.
  Rotate(0, 0, false);
}

bool CCamera::SetFreeLook(bool freeLook) {
  m_freeLook = freeLook;
  return m_freeLook;
}

void CCamera::SetEyeAndDirection(const D3DXVECTOR3& eye, const D3DXVECTOR3& direction) {
  m_freeLookEye = eye;
  m_freeLookDirection = direction;
  Update(0);
}

void CCamera::GetEyeAndDirection(D3DXVECTOR3* eye, D3DXVECTOR3* direction) {
  if (eye != nullptr) *eye = m_freeLookEye;
  if (direction != nullptr) *direction = m_freeLookDirection;
}

D3DXVECTOR3* CCamera::GetEye(D3DXVECTOR3* out) {
  if (out != nullptr) *out = m_eye;
  return out;
}

D3DXVECTOR3* CCamera::GetLookAt(D3DXVECTOR3* out) {
  if (out != nullptr) *out = m_lookAt;
  return out;
}

D3DXMATRIX* CCamera::GetTransform(D3DTRANSFORMSTATETYPE which) {
  // Points at the camera's own matrix, which later updates rewrite.
  if (which == D3DTS_VIEW) return &m_view;
  if (which == D3DTS_PROJECTION) return &m_projection;
  return nullptr;
}

void CCamera::SetSmoothing(bool on, float timeConstant) {
  m_smoothing = on;
  // The constant divides in Update, so zero, negative and NaN values are replaced.
  m_timeConstant = timeConstant > 0.0f ? timeConstant : 0.1f;
}

HRESULT CCamera::StopMotion() {
  // The camera stays where it has got to; the rest of the motion is dropped.
  m_pendingPanX = m_pendingPanY = m_pendingPitch = m_pendingYaw = m_pendingDistance = 0.0f;
  return S_OK;
}
