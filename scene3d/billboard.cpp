/*
 * Draws quads that keep facing the camera, either with a fixed texture or with the running frame
 * of a bitstrip. Corners are stored around the origin; each Render turns them by the inverse view,
 * moves them to the node's world position, and then queues them with the scene or draws them
 * directly. Update runs the clocks: the alpha pulse rewrites vertex colours, and the bitstrip node
 * also advances its strip. That node's m_texture is a second reference to the strip's own texture,
 * so it must be fetched again whenever the strip is recreated.
 */
#include "scene3d/billboard.h"

#include <cmath>
#include <new>

#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"

#include "platform/safeguards.h"

CBillboardQuad::~CBillboardQuad() {
  if (m_texture != nullptr) m_texture->Release();
}

bool CBillboardQuad::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  if (IsEqualInterfaceId(iid, IID_IColoredNode)) {
    *out = static_cast<IColoredNode*>(this);
    AddRef();
    return true;
  }
  if (IsEqualInterfaceId(iid, IID_IBillboardQuad)) {
    *out = static_cast<IBillboardQuad*>(this);
    AddRef();
    return true;
  }
  return CSceneNode::QueryInterface(iid, out);
}

// Rebuilds all four corners from the current m_colour, so a pulse's alpha is replaced until the
// next Update. A size of 64 by 32 gives corners at x ±32 and y ±16. Texture v runs downwards,
// hence 1 at the lower corners.
void CBillboardQuad::SetSize(const D3DXVECTOR2& size, float depth) {
  m_width = size.x;
  m_height = size.y;
  const float hw = m_width * 0.5f;
  const float hh = m_height * 0.5f;
  m_vertices.clear();
  LITVERTEX v;
  v.Set(D3DXVECTOR3(-hw, -hh, depth), m_colour, D3DXVECTOR2(0.0f, 1.0f));
  m_vertices.push_back(v);
  v.Set(D3DXVECTOR3(-hw, hh, depth), m_colour, D3DXVECTOR2(0.0f, 0.0f));
  m_vertices.push_back(v);
  v.Set(D3DXVECTOR3(hw, -hh, depth), m_colour, D3DXVECTOR2(1.0f, 1.0f));
  m_vertices.push_back(v);
  v.Set(D3DXVECTOR3(hw, hh, depth), m_colour, D3DXVECTOR2(1.0f, 0.0f));
  m_vertices.push_back(v);
}

HRESULT CBillboardQuad::SetPulse(bool on, float minimumAlpha, float maximumAlpha, float frequency) {
  m_pulse = on;
  m_pulseMinimum = minimumAlpha;
  m_pulseMaximum = maximumAlpha;
  m_pulseFrequency = frequency;
  // A step of zero seconds shows the new alpha at once. The qualified call bypasses the bitstrip
  // node's override, so its pause check and strip step are not involved.
  return CBillboardQuad::Update(0.0f);
}

// The index is ignored, as there is one colour. While a pulse runs, the next Update replaces the
// alpha written here but keeps the red, green and blue.
HRESULT CBillboardQuad::SetColor(int, const D3DXCOLOR* colour) {
  if (colour == nullptr) return E_POINTER;
  m_colour = *colour;
  const D3DCOLOR packed = m_colour;
  for (LITVERTEX& v : m_vertices) v.color = packed;
  return S_OK;
}

D3DXCOLOR* CBillboardQuad::GetColor(int, D3DXCOLOR* out) {
  if (out != nullptr) *out = m_colour;
  return &m_colour;
}

HRESULT CBillboardQuad::Update(float elapsedSeconds) {
  // The clock also runs while the pulse is off, so switching it on enters the wave at the current
  // time, not at its start.
  m_pulseTime += elapsedSeconds;
  if (m_pulse) {
    // The frequency is in radians per second, and the sine swings around the minimum. With 0.2 and
    // 1.0, a sine of 1 gives 1.0, 0 gives 0.2 and -1 gives -0.6, which the next line folds to 0.6;
    // the alpha therefore passes through 0 on the way.
    float a = m_pulseMinimum + (m_pulseMaximum - m_pulseMinimum) * std::sin(m_pulseTime * m_pulseFrequency);
    if (a < 0.0f) a = -a;
    const D3DCOLOR packed = D3DXCOLOR(m_colour.r, m_colour.g, m_colour.b, a);
    for (LITVERTEX& v : m_vertices) v.color = packed;
  }
  return S_OK;
}

HRESULT CBillboardQuad::Render(IScene* scene) {
  IDirect3DDevice9* device = scene->GetDevice();
  IRenderStateManager* states = scene->GetRenderStateManager();

  D3DXMATRIX view;
  device->GetTransform(D3DTS_VIEW, &view);
  D3DXMATRIX billboard;
  // The inverse view is the camera's own world matrix. Its rotation turns the quad parallel to the
  // screen; its translation, the camera position, is overwritten below.
  D3DXMatrixInverse(&billboard, nullptr, &view);
  D3DXMATRIX world;
  GetWorldMatrix(&world);
  D3DXVECTOR3 placed;
  // The world matrix is applied to the position alone, so a scale or rotation in it shifts the
  // quad but does not resize or tilt it.
  D3DXVec3TransformCoord(&placed, &m_position, &world);
  billboard._41 = placed.x;
  billboard._42 = placed.y;
  billboard._43 = placed.z;

  if (m_batched && !m_pulse && m_texture != nullptr && m_vertices.size() >= 4) {
    // Queued quads share one draw and so cannot have a matrix each; the corners are moved to world
    // space here. Working on a copy keeps m_vertices in billboard space for the next frame.
    LITVERTEX corners[4];
    for (int i = 0; i < 4; ++i) {
      corners[i] = m_vertices[static_cast<std::size_t>(i)];
      D3DXVECTOR3 at;
      const D3DXVECTOR3 local(corners[i].x, corners[i].y, corners[i].z);
      D3DXVec3TransformCoord(&at, &local, &billboard);
      corners[i].x = at.x;
      corners[i].y = at.y;
      corners[i].z = at.z;
    }
    // When the scene does not accept the quad, control falls through to the direct draw below.
    if (scene->QueueWorldQuad(m_texture, m_depthTest, corners)) return S_OK;
  }

  if (m_pulse) states->PushRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  states->PushRenderState(D3DRS_LIGHTING, FALSE);
  states->PushRenderState(D3DRS_ZWRITEENABLE, FALSE);
  states->PushRenderState(D3DRS_ZENABLE, m_depthTest ? TRUE : FALSE);
  if (m_texture != nullptr) device->SetTexture(0, m_texture);
  states->PushMatrix(nullptr);
  states->PushMatrix(&billboard);
  device->SetFVF(LITVERTEX::FVF);
  // Selects the fixed-function pipeline; a vertex shader left set by an earlier draw would
  // otherwise process these vertices.
  device->SetVertexShader(nullptr);
  if (m_vertices.size() >= 4) device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_vertices.data(), sizeof(LITVERTEX));
  states->PopMatrix();
  states->PopMatrix();
  states->PopRenderState(D3DRS_LIGHTING);
  states->PopRenderState(D3DRS_ZWRITEENABLE);
  if (m_pulse) states->PopRenderState(D3DRS_ALPHABLENDENABLE);
  states->PopRenderState(D3DRS_ZENABLE);
  return S_OK;
}

HRESULT CBillboardQuad::InvalidateDeviceObjects(IScene*) {
  if (m_texture != nullptr) {
    m_texture->Release();
    m_texture = nullptr;
  }
  return S_OK;
}

void CBillboardQuad::TakeTexture(IScene* scene) {
  if (m_texture != nullptr) m_texture->Release();
  m_texture = scene->GetResourceManager()->GetTexture(scene->GetDevice(), m_textureFolder.c_str(),
                                                      m_textureFile.c_str(), ".dds", true);
}

HRESULT CBillboardQuad::RestoreDeviceObjects(IScene* scene) {
  // The name stays empty in a bitstrip node, whose texture comes from its strip, so nothing is
  // loaded for it here.
  if (!m_textureFile.empty()) TakeTexture(scene);
  return S_OK;
}

HRESULT CBillboardQuad::Init(IScene* scene) {
  SetSize(D3DXVECTOR2(m_width, m_height), 0.0f);
  if (!m_textureFile.empty()) TakeTexture(scene);
  return S_OK;
}

void CBillboardQuad::SetParams(const D3DXVECTOR3& position, const D3DXCOLOR& colour, float width, float height,
                               float depth, const char* folder, const char* file) {
  m_position = position;
  m_colour = colour;
  // Must follow the colour assignment, because SetSize packs m_colour into the vertices.
  SetSize(D3DXVECTOR2(width, height), depth);
  if (folder != nullptr) m_textureFolder = folder;
  if (file != nullptr) m_textureFile = file;
}

void AdvanceStrip(CBitstripTexture& strip, float& time, float elapsedSeconds, float framesPerSecond, bool loop,
                  bool hidden) {
  // Time advances even when hidden, so a node shown again resumes at the frame it would have
  // reached.
  time += elapsedSeconds;
  const float position = time * framesPerSecond;
  // A time so large (or no number) that no frame index holds it shows the
  // last frame reached.
  if (!(position >= -2147483520.0f && position <= 2147483520.0f)) return;
  // The bound tested above is the largest float below 2^31, so this cast stays within int.
  int frame = static_cast<int>(position);
  if (hidden) return;
  const int count = strip.GetFrameCount();
  // With 8 frames at 30 per second, 0.5 seconds gives 15, which wraps to 7. Without looping,
  // SetFrame refuses 15 and the frame shown last stays.
  if (loop && count > 0) frame %= count;
  // Skips the surface copy while the frame is unchanged.
  if (frame != strip.GetFrame()) strip.SetFrame(frame);
}

HRESULT CBitstripBillboardNode::Update(float elapsedSeconds) {
  // A pause stops both the strip and the pulse clock.
  if (IsPaused()) return S_OK;
  AdvanceStrip(m_strip, m_time, elapsedSeconds, m_framesPerSecond, m_loop, IsHidden());
  return CBillboardQuad::Update(elapsedSeconds);
}

HRESULT CBitstripBillboardNode::InvalidateDeviceObjects(IScene* scene) {
  m_strip.InvalidateDeviceObjects();
  // The base call drops the node's own reference to the strip's texture. Both references have to
  // go, since a default-pool texture still alive makes a device reset fail.
  return CBillboardQuad::InvalidateDeviceObjects(scene);
}

HRESULT CBitstripBillboardNode::RestoreDeviceObjects(IScene* scene) {
  HRESULT hr = m_strip.RestoreDeviceObjects(scene->GetDevice());
  if (FAILED(hr)) return hr;
  hr = CBillboardQuad::RestoreDeviceObjects(scene);
  if (FAILED(hr)) return hr;
  // Comes after the strip's restore, which has made a new texture; the one held before is no
  // longer updated.
  HoldFrameTexture(m_texture, m_strip);
  return S_OK;
}

HRESULT CBitstripBillboardNode::Init(IScene* scene) {
  m_strip.Create(scene->GetDevice());
  const HRESULT hr = CBillboardQuad::Init(scene);
  HoldFrameTexture(m_texture, m_strip);
  return hr;
}

void CBitstripBillboardNode::SetParams(const D3DXVECTOR3& position, float width, float height,
                                       const D3DXCOLOR& colour, const char* folder, const char* file) {
  m_strip.SetFile(BitstripPath(folder, file).c_str());
  // Null names keep the base class from loading a texture of its own.
  CBillboardQuad::SetParams(position, colour, width, height, 0.0f, nullptr, nullptr);
}

void CBitstripBillboardNode::SetAnimation(float framesPerSecond, bool loop) {
  // The frame is total time multiplied by the rate, so a change during play jumps: at 2 seconds,
  // going from 30 to 15 moves from frame 60 to 30.
  m_framesPerSecond = framesPerSecond;
  m_loop = loop;
}

ISceneNode* CreateBillboardQuad(IScene* scene, const D3DXVECTOR3& position, const D3DXCOLOR& colour, float width,
                                float height, const char* folder, const char* file, float depth) {
  auto* node = new (std::nothrow) CBillboardQuad();
  if (node == nullptr) return nullptr;
  node->AddRef();
  node->SetParams(position, colour, width, height, depth, folder, file);
  if (scene != nullptr) node->Init(scene);
  return static_cast<ISceneNode*>(node);
}

ISceneNode* CreateBitstripBillboard(IScene* scene, const D3DXVECTOR3& position, const D3DXCOLOR& colour,
                                    float width, float height, const char* folder, const char* file,
                                    float framesPerSecond, bool loop) {
  auto* node = new (std::nothrow) CBitstripBillboardNode();
  if (node == nullptr) return nullptr;
  node->AddRef();
  node->SetParams(position, width, height, colour, folder, file);
  node->SetAnimation(framesPerSecond, loop);
  if (scene != nullptr) node->Init(scene);
  return static_cast<ISceneNode*>(node);
}
