// The camera base of the windowing framework that the drawing code expects:
// a left-handed look-at view and a perspective projection, with the
// framework's defaults (eye at the origin looking down +z, y up, a quarter
// turn field of view, aspect 1, planes 1 and 1000). Header only: the scene
// library derives its camera from it.
#pragma once

#include "render9/d3dx9math.h"

class CD3DCamera {
 public:
  CD3DCamera() {
    SetViewParams(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0));
    SetProjParams(D3DX_PI / 4, 1.0f, 1.0f, 1000.0f);
  }

  // View direction = normalised (look-at − eye), cross = direction × up, the
  // left-handed look-at view, and the billboard matrix: the inverse view
  // without its translation.
  void SetViewParams(const D3DXVECTOR3& eye, const D3DXVECTOR3& lookAt, const D3DXVECTOR3& up) {
    m_eye = eye;
    m_lookAt = lookAt;
    m_up = up;
    const D3DXVECTOR3 direction = lookAt - eye;
    D3DXVec3Normalize(&m_viewDirection, &direction);
    D3DXVec3Cross(&m_cross, &m_viewDirection, &up);
    D3DXMatrixLookAtLH(&m_view, &eye, &lookAt, &up);
    if (D3DXMatrixInverse(&m_billboard, nullptr, &m_view) == nullptr) D3DXMatrixIdentity(&m_billboard);
    m_billboard._41 = 0.0f;
    m_billboard._42 = 0.0f;
    m_billboard._43 = 0.0f;
  }

  void SetProjParams(float fieldOfView, float aspect, float nearPlane, float farPlane) {
    m_fieldOfView = fieldOfView;
    m_aspect = aspect;
    m_nearPlane = nearPlane;
    m_farPlane = farPlane;
    D3DXMatrixPerspectiveFovLH(&m_projection, fieldOfView, aspect, nearPlane, farPlane);
  }

  const D3DXVECTOR3& GetEyePt() const { return m_eye; }
  const D3DXVECTOR3& GetLookatPt() const { return m_lookAt; }
  const D3DXVECTOR3& GetUpVec() const { return m_up; }
  const D3DXVECTOR3& GetViewDir() const { return m_viewDirection; }
  const D3DXVECTOR3& GetCross() const { return m_cross; }
  const D3DXMATRIX& GetViewMatrix() const { return m_view; }
  const D3DXMATRIX& GetBillboardMatrix() const { return m_billboard; }
  const D3DXMATRIX& GetProjMatrix() const { return m_projection; }
  float GetFOV() const { return m_fieldOfView; }
  float GetAspect() const { return m_aspect; }
  float GetNearClip() const { return m_nearPlane; }
  float GetFarClip() const { return m_farPlane; }

 protected:
  D3DXVECTOR3 m_eye;
  D3DXVECTOR3 m_lookAt;
  D3DXVECTOR3 m_up;
  D3DXVECTOR3 m_viewDirection;
  D3DXVECTOR3 m_cross;
  D3DXMATRIX m_view;
  D3DXMATRIX m_billboard;
  float m_fieldOfView = 0;
  float m_aspect = 1;
  float m_nearPlane = 1;
  float m_farPlane = 1000;
  D3DXMATRIX m_projection;
};
