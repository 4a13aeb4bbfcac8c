// The library's camera: an orbit camera that looks at a target point on the
// map plane from a distance, at a pitch and a yaw, with optional smoothing of
// every movement; a free-look mode with an explicit eye and direction; an
// orthographic mode; and the conversions between screen and world. Plain
// interface; a camera belongs to the scene whose list holds it.
//
// "Updates" below means: ends with Update(0), which applies all pending
// motion at once without smoothing and none of it with smoothing.
#pragma once

#include "render9/d3d9.h"
#include "render9/d3d_camera.h"
#include "render9/d3dx9math.h"

class ICamera {
 public:
  virtual bool SetYAxisUp(bool yAxisUp) = 0;
  virtual HRESULT WorldToScreen(D3DXVECTOR2* out, const D3DXVECTOR3* world) = 0;
  // depth 0 is the near plane, 1 the far plane.
  virtual HRESULT ScreenToWorld(D3DXVECTOR3* out, const D3DXVECTOR2* screen, float depth) = 0;
  // The map-plane point under the screen point; E_FAIL (out untouched) when
  // the pick line is parallel to the plane.
  virtual HRESULT ScreenToMap(int x, int y, D3DXVECTOR2* out) = 0;
  virtual HRESULT ScreenToMapOrtho(int x, int y, D3DXVECTOR2* out) = 0;
  virtual HRESULT GetPickRay(int x, int y, D3DXVECTOR3* origin, D3DXVECTOR3* direction) = 0;
  // Adds to the pending pitch and yaw; no update.
  virtual void Rotate(float pitchChange, float yawChange, bool unused) = 0;
  virtual void SetTarget(const D3DXVECTOR2& point) = 0;
  virtual void MoveTargetTo(const D3DXVECTOR2& point) = 0;
  virtual void Pan(const D3DXVECTOR2& delta, bool update) = 0;
  virtual void Zoom(float distanceChange, bool update) = 0;
  virtual void SetDistance(float distance, bool update) = 0;
  // Takes MinZ and MaxZ as the near and far planes and keeps 0 and 1; a zero
  // width or height is refused (the previous viewport stays).
  virtual void SetViewport(const D3DVIEWPORT9& viewport) = 0;
  virtual D3DVIEWPORT9* GetViewport(D3DVIEWPORT9* out) = 0;
  // Updates, then sets the view and projection transforms.
  virtual HRESULT Apply(IDirect3DDevice9* device) = 0;
  virtual int IsPanning(float threshold) = 0;
  virtual HRESULT Update(float elapsedSeconds) = 0;
  virtual float GetAspect() = 0;
  // Pitch π/2, yaw −π/2; no update.
  virtual void ResetOrientation() = 0;
  virtual void SetOrthographic(bool orthographic) = 0;
  virtual void SetFieldOfView(float radians) = 0;
  virtual float GetFieldOfView() = 0;
  virtual void SetDistanceRange(float minimum, float maximum) = 0;
  virtual float GetMinDistance() = 0;
  virtual float GetMaxDistance() = 0;
  // 1 at the minimum distance, 0 at the maximum.
  virtual float GetZoomFraction() = 0;
  virtual float GetDistance() = 0;
  virtual void SetPitchRange(float minimum, float maximum) = 0;
  virtual bool SetFreeLook(bool freeLook) = 0;
  virtual void SetEyeAndDirection(const D3DXVECTOR3& eye, const D3DXVECTOR3& direction) = 0;
  virtual void GetEyeAndDirection(D3DXVECTOR3* eye, D3DXVECTOR3* direction) = 0;
  virtual D3DXVECTOR3* GetEye(D3DXVECTOR3* out) = 0;
  virtual D3DXVECTOR3* GetLookAt(D3DXVECTOR3* out) = 0;
  // View or projection; null for any other transform.
  virtual D3DXMATRIX* GetTransform(D3DTRANSFORMSTATETYPE which) = 0;
  virtual void SetSmoothing(bool on, float timeConstant) = 0;
  virtual HRESULT StopMotion() = 0;
  virtual bool IsSmoothing() = 0;
  virtual float GetPitch() = 0;
  virtual float GetYaw() = 0;
  virtual float GetTargetX() = 0;
  virtual float GetTargetY() = 0;

 protected:
  ~ICamera() = default;
};

class CCamera final : public CD3DCamera, public ICamera {
 public:
  CCamera();

  bool SetYAxisUp(bool yAxisUp) override;
  HRESULT WorldToScreen(D3DXVECTOR2* out, const D3DXVECTOR3* world) override;
  HRESULT ScreenToWorld(D3DXVECTOR3* out, const D3DXVECTOR2* screen, float depth) override;
  HRESULT ScreenToMap(int x, int y, D3DXVECTOR2* out) override;
  HRESULT ScreenToMapOrtho(int x, int y, D3DXVECTOR2* out) override;
  HRESULT GetPickRay(int x, int y, D3DXVECTOR3* origin, D3DXVECTOR3* direction) override;
  void Rotate(float pitchChange, float yawChange, bool unused) override;
  void SetTarget(const D3DXVECTOR2& point) override;
  void MoveTargetTo(const D3DXVECTOR2& point) override;
  void Pan(const D3DXVECTOR2& delta, bool update) override;
  void Zoom(float distanceChange, bool update) override;
  void SetDistance(float distance, bool update) override;
  void SetViewport(const D3DVIEWPORT9& viewport) override;
  D3DVIEWPORT9* GetViewport(D3DVIEWPORT9* out) override;
  HRESULT Apply(IDirect3DDevice9* device) override;
  int IsPanning(float threshold) override;
  HRESULT Update(float elapsedSeconds) override;
  float GetAspect() override { return m_aspect; }
  void ResetOrientation() override;
  void SetOrthographic(bool orthographic) override;
  void SetFieldOfView(float radians) override;
  float GetFieldOfView() override { return m_fieldOfView; }
  void SetDistanceRange(float minimum, float maximum) override;
  float GetMinDistance() override { return m_minDistance; }
  float GetMaxDistance() override { return m_maxDistance; }
  float GetZoomFraction() override;
  float GetDistance() override { return m_distance; }
  void SetPitchRange(float minimum, float maximum) override;
  bool SetFreeLook(bool freeLook) override;
  void SetEyeAndDirection(const D3DXVECTOR3& eye, const D3DXVECTOR3& direction) override;
  void GetEyeAndDirection(D3DXVECTOR3* eye, D3DXVECTOR3* direction) override;
  D3DXVECTOR3* GetEye(D3DXVECTOR3* out) override;
  D3DXVECTOR3* GetLookAt(D3DXVECTOR3* out) override;
  D3DXMATRIX* GetTransform(D3DTRANSFORMSTATETYPE which) override;
  void SetSmoothing(bool on, float timeConstant) override;
  HRESULT StopMotion() override;
  bool IsSmoothing() override { return m_smoothing; }
  float GetPitch() override { return m_pitch; }
  float GetYaw() override { return m_yaw; }
  float GetTargetX() override { return m_targetX; }
  float GetTargetY() override { return m_targetY; }

 private:
  bool IntersectMapPlane(const D3DXVECTOR3& from, const D3DXVECTOR3& to, D3DXVECTOR2* out) const;

  float m_pitch = 0;
  float m_yaw = 0;
  float m_targetX = 0;
  float m_targetY = 0;
  float m_distance = 100;
  float m_minDistance = 0;
  float m_maxDistance = 1000;
  float m_minPitch = 0;
  float m_maxPitch = 1.5707964f;
  float m_pendingPanX = 0;
  float m_pendingPanY = 0;
  float m_pendingPitch = 0;
  float m_pendingYaw = 0;
  float m_pendingDistance = 0;
  float m_timeConstant = 0.01f;
  bool m_smoothing = false;
  // Until the owner sets one: a 1 × 1 viewport, matching the aspect of 1.
  D3DVIEWPORT9 m_viewport{0, 0, 1, 1, 0.0f, 1.0f};
  bool m_orthographic = false;
  bool m_freeLook = false;
  D3DXVECTOR3 m_freeLookEye{0, 0, 0};
  D3DXVECTOR3 m_freeLookDirection{0, 0, 1};
  bool m_yAxisUp = false;
  bool m_loggedZeroViewport = false;
};
