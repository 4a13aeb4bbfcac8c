/*
 * Lays out rocks and dust clouds as children of one scene node and answers queries about the core
 * rock. Init stores the scene and passes the stored parameters back through SetParams, which calls
 * BuildField once there is a scene. The first rock built is the core: its radius, scale and
 * position decide where the others may go, and the position, height and attachment queries read it
 * as m_rocks[0]. The order of the random draws is part of the layout, so adding, dropping or
 * swapping one changes what a seed produces.
 */
#include "graphics/asteroid_field.h"

#include <algorithm>
#include <cstdio>

#include "core/random_range.h"
#include "graphics/display_random.h"
#include "platform/crt_rand.h"
#include "scene3d/billboard.h"
#include "platform/safeguards.h"

namespace {

D3DXVECTOR3 Position(const D3DXMATRIX& m) { return D3DXVECTOR3(m._41, m._42, m._43); }

// A single step of 130 brings a value back into -65 to 65, so 70 becomes -60. Inputs more than 195
// from zero would still land outside.
float Wrap(float v) {
  if (v > 65.0f) return v - 130.0f;
  if (v < -65.0f) return v + 130.0f;
  return v;
}

}  // namespace

CAsteroidFieldGraphic::CAsteroidFieldGraphic() {
  const D3DXVECTOR3 direction(1.0f, -1.0f, -1.0f);
  SetLightDirection(&direction);
}

CAsteroidFieldGraphic::~CAsteroidFieldGraphic() { RemoveAll(); }

bool CAsteroidFieldGraphic::QueryInterface(REFIID iid, void** out) {
  if (LitNodeQuery(this, iid, out)) return true;
  if (out != nullptr && IsEqualInterfaceId(iid, IID_IAsteroidFieldGraphic)) {
    *out = static_cast<IAsteroidFieldGraphic*>(this);
    AddRef();
    return true;
  }
  return CSceneNode::QueryInterface(iid, out);
}

float CAsteroidFieldGraphic::CloudSize(float distance) {
  const float size = 100.0f - 0.65f * distance;
  return size <= 4.0f ? 4.0f : size;
}

// The vector is not normalised again once its height is dropped: (3, 4, 0) gives (0.6, 0, 0), so a
// distance of 40 along it moves a rock 24 in the plane.
D3DXVECTOR3 CAsteroidFieldGraphic::PushOutDirection(const D3DXVECTOR3& position) {
  D3DXVECTOR3 n;
  D3DXVec3Normalize(&n, &position);
  n.y = 0.0f;
  // A rock at the centre (a zero vector) or above it has no direction in
  // the plane.
  if (n.x == 0.0f && n.z == 0.0f) n = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
  return n;
}

// Each list holds a reference of its own, which keeps a node alive while its parent lets go of it;
// the Release must therefore come after RemoveChild.
void CAsteroidFieldGraphic::RemoveAll() {
  for (CAsteroidGraphic* rock : m_rocks) {
    if (ISceneNode* parent = rock->GetParent()) parent->RemoveChild(rock);
    rock->Release();
  }
  m_rocks.clear();
  for (ISceneNode* cloud : m_clouds) {
    if (ISceneNode* parent = cloud->GetParent()) parent->RemoveChild(cloud);
    cloud->Release();
  }
  m_clouds.clear();
}

HRESULT CAsteroidFieldGraphic::Init(IScene* scene) {
  m_scene = scene;
  SetParams(m_rockCount, m_seed, &m_lightDirection);
  return S_OK;
}

void CAsteroidFieldGraphic::SetParams(unsigned rockCount, unsigned seed, const D3DXVECTOR3* lightDirection) {
  m_rockCount = rockCount;
  m_seed = seed;
  SetLightDirection(lightDirection);
  if (m_scene != nullptr) BuildField();
}

void CAsteroidFieldGraphic::BuildField() {
  // Earlier rocks and clouds go (the clouds' list is kept for this).
  RemoveAll();
  // The field's own stream: the caller's stream (a frame's, a battle's)
  // stays where it was. The rocks' animation phases come from the display
  // stream inside their own scopes.
  CrtStream stream;
  stream.Seed(m_seed);
  CrtStreamScope scope(stream);

  D3DXVECTOR3 coreLow(0, 0, 0), coreHigh(0, 0, 0), corePosition(0, 0, 0);
  m_coreScale = 1.0f;
  m_coreRadius = 0.0f;
  for (unsigned i = 0; i < m_rockCount; ++i) {
    auto* rock = new CAsteroidGraphic;
    rock->AddRef();
    char model[32];
    std::snprintf(model, sizeof model, "Asteroid_%d.x", crt_rand() % 5);
    rock->SetParams(i != 0, model);
    // A rock whose model fails to load stays and draws nothing.
    rock->Init(m_scene);
    CBoundBox bounds;
    rock->GetBounds(&bounds);
    // Empty bounds count as a point. A core without a model still gets a radius of 15.000001, and
    // a small rock still keeps its margin of 10.
    const D3DXVECTOR3 low = bounds.IsEmpty() ? D3DXVECTOR3(0, 0, 0) : bounds.Lo();
    const D3DXVECTOR3 high = bounds.IsEmpty() ? D3DXVECTOR3(0, 0, 0) : bounds.Hi();
    D3DXMATRIX scaling, translation, local;
    if (i == 0) {
      m_coreScale = RandomFloatInRange(2.3f, 2.4f);
      coreLow = low * m_coreScale;
      coreHigh = high * m_coreScale;
      m_coreRadius = std::min(std::max(coreHigh.x, coreHigh.z) + 15.000001f, 50.0f);
      corePosition.x = RandomFloatInRange(-25.0f, 25.0f);
      corePosition.z = RandomFloatInRange(-25.0f, 25.0f);
      D3DXMatrixScaling(&scaling, m_coreScale, m_coreScale, m_coreScale);
      D3DXMatrixTranslation(&translation, corePosition.x, corePosition.y, corePosition.z);
      // Scaling comes first, so the translation row holds the plain position that
      // GetCoreRockPosition later reads back.
      local = scaling * translation;
    } else {
      const float s = RandomFloatInRange(0.3f, 0.8f);
      float z = RandomFloatInRange(-50.0f, 50.0f);
      const float y = RandomFloatInRange(-25.0f, 25.0f);
      float x = RandomFloatInRange(-50.0f, 50.0f);
      const D3DXVECTOR3 rockHigh = high * s;
      const float r = std::max(rockHigh.x, rockHigh.z) + 10.0f;
      const float reach = r + m_coreRadius;
      const float dx = x - corePosition.x, dz = z - corePosition.z;
      // A circle test in the plane, on squares to spare the root: with a reach of 35, offsets of
      // 20 and 20 give 800 against 1225, so the rock is pushed out. Rocks at or below the bottom
      // of the core's box stay where they were drawn.
      if (reach * reach >= dx * dx + dz * dz && y > coreLow.y) {
        // Pushed out of the core's reach along its direction in the plane.
        const D3DXVECTOR3 n = PushOutDirection(D3DXVECTOR3(x, y, z));
        // A reach of 35 draws 0 to 15 more, for a d of 35 to 50. Only pushed rocks make this draw,
        // so a change to the test above also shifts the numbers of later rocks and clouds.
        const float d = reach + RandomFloatInRange(0.0f, 50.0f - reach);
        x = Wrap(n.x * d);
        z = Wrap(n.z * d);
      } else if (x > coreLow.x + corePosition.x && x < coreHigh.x + corePosition.x &&
                 z > coreLow.z + corePosition.z && z < coreHigh.z + corePosition.z && y > coreLow.y) {
        // Reached by a rock inside the core's box yet outside the circle, which is possible
        // because the radius comes from the box's high side and is capped at 50. Each axis shifts
        // by the box's extent on the rock's side.
        x = Wrap(x + (dx > 0.0f ? coreHigh.x : coreLow.x));
        z = Wrap(z + (dz > 0.0f ? coreHigh.z : coreLow.z));
      }
      const float yaw = RandomFloatInRange(-D3DX_PI, D3DX_PI);
      const float pitch = RandomFloatInRange(-D3DX_PI, D3DX_PI);
      const float roll = RandomFloatInRange(-D3DX_PI, D3DX_PI);
      D3DXMATRIX rotation;
      D3DXMatrixScaling(&scaling, s, s, s);
      D3DXMatrixTranslation(&translation, x, y, z);
      D3DXMatrixRotationYawPitchRoll(&rotation, yaw, pitch, roll);
      // With the rotation last, the rock turns about the field's centre as well as on itself: it
      // ends at the rotated x, y, z, as far from the centre as before.
      local = scaling * translation * rotation;
    }
    rock->SetLocalMatrix(&local);
    rock->SetLightDirection(&m_lightDirection);
    rock->SetLightColor(&m_lightColor);
    AddChild(rock);
    m_rocks.push_back(rock);
  }

  // Dust clouds: five fixed places (z, then y, then x drawn), then random.
  const float q = 15.000001f;
  const auto place = [](float xl, float xh, float yl, float yh, float zl, float zh) {
    const float z = RandomFloatInRange(zl, zh);
    const float y = RandomFloatInRange(yl, yh);
    const float x = RandomFloatInRange(xl, xh);
    return D3DXVECTOR3(x, y, z);
  };
  D3DXVECTOR3 fixed[5];
  fixed[0] = place(-q, q, -q, q, -50.0f, -40.0f);
  fixed[1] = place(-q, q, -q, q, 40.0f, 50.0f);
  fixed[2] = place(-50.0f, -40.0f, -q, q, -q, q);
  fixed[3] = place(40.0f, 50.0f, -q, q, -q, q);
  fixed[4] = place(-q, q, 40.0f, 50.0f, -q, q);
  // The cast drops the fraction, and the count is at least 8 when clouds are shown, so the five
  // fixed places are then all used. They are drawn even when no cloud is made.
  const int clouds = GetAsteroidNoTextures() ? 0 : static_cast<int>(RandomFloatInRange(8.0f, 16.0f));
  for (int i = 0; i < clouds; ++i) {
    D3DXVECTOR3 position;
    if (i < 5) {
      position = fixed[i];
    } else {
      position.x = RandomFloatInRange(-50.0f, 50.0f);
      position.y = RandomFloatInRange(-25.0f, 25.0f);
      position.z = RandomFloatInRange(-50.0f, 50.0f);
    }
    const float size = CloudSize(D3DXVec3Length(&position));
    char texture[40];
    std::snprintf(texture, sizeof texture, "AsteroidDustCloud_%d.png", crt_rand() % 4);
    ISceneNode* cloud = CreateBillboardQuad(m_scene, position, D3DXCOLOR(1, 1, 1, 1), size, size, "./gfx/models/",
                                            texture, 0.0f);
    if (cloud == nullptr) continue;
    AddChild(cloud);
    m_clouds.push_back(cloud);  // the factory's reference, kept for the next rebuild
  }
}

int CAsteroidFieldGraphic::GetAttachmentMatrix(D3DXMATRIX* out, int index) {
  IAsteroidGraphic* core = nullptr;
  if (m_rocks.empty() || !m_rocks[0]->QueryInterface(IID_IAsteroidGraphic, reinterpret_cast<void**>(&core))) {
    if (out != nullptr) D3DXMatrixIdentity(out);
    return -1;
  }
  D3DXMATRIX attachment;
  const int result = core->GetAttachmentMatrix(&attachment, index);
  core->Release();
  D3DXMATRIX scaling;
  D3DXMatrixScaling(&scaling, m_coreScale, m_coreScale, m_coreScale);
  // Scaling on the right also scales the attachment's offset. With a core scale of 2.35 and the
  // core at (10, 0, -5), a point at (2, 0, 0) ends at (14.7, 0, -5).
  attachment = attachment * scaling;
  D3DXVECTOR3 position;
  GetCoreRockPosition(&position);
  attachment._41 += position.x;
  attachment._42 += position.y;
  attachment._43 += position.z;
  if (out != nullptr) *out = attachment;
  return result;
}

void CAsteroidFieldGraphic::GetCoreRockPosition(D3DXVECTOR3* out) {
  if (out == nullptr) return;
  *out = D3DXVECTOR3(0, 0, 0);
  if (m_rocks.empty()) return;
  D3DXMATRIX local;
  m_rocks[0]->GetLocalMatrix(&local);
  *out = Position(local);
}

float CAsteroidFieldGraphic::GetCoreRockHeight() {
  if (m_rocks.empty()) return 0.0f;
  CBoundBox bounds;
  m_rocks[0]->GetBounds(&bounds);
  return bounds.IsEmpty() ? 0.0f : bounds.Hi().y;
}
