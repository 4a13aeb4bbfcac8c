// The map-object overlay wrapper: wrapping, the two looks, the shared
// drawing objects and the zoom fade.
#include "graphics/overlay_wrapper.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "flow/process_manager.h"
#include "render9/d3dx9core.h"
#include "render9/d3dx9mesh.h"
#include "scene3d/billboard.h"
#include "scene3d/camera.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "ui/flow/interface_processes.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/font_manager.h"
#include "platform/safeguards.h"

namespace {

constexpr DWORD kFadeMs = 250;
constexpr const char* kFontName = "OverlayFont";

// One icon of the icon look, waiting for the frame's last wrapper.
struct IconDraw {
  IDirect3DTexture9* texture;  // one reference held until drawn
  D3DXMATRIX place;
  D3DCOLOR colour;
};

// The icon pictures of a map gathered into one texture, so that a frame's
// icons leave as one sprite draw instead of one a change of picture (on a
// software rasteriser each draw with its own state costs about as much as
// a whole batch). Each picture is copied once, inside a frame of one texel
// that repeats its own edge: sprites sample clamped, linear and from the
// top level only, so a picture reads the same texels from the atlas as
// alone. A slot holds a reference to its picture, so no other texture can
// come to have its address; icon pictures come from files and do not
// change once loaded. A picture of another format, or one that no longer
// fits, is drawn from its own texture.
struct IconAtlas {
  static constexpr UINT kSide = 1024;
  struct Slot {
    IDirect3DTexture9* picture;  // one reference
    bool placed;
    RECT rect;
  };
  IDirect3DTexture9* texture = nullptr;
  bool unavailable = false;  // the texture could not be made
  std::vector<Slot> slots;
  UINT x = 0, y = 0, rowHeight = 0;  // where the next framed picture goes
};

struct Shared {
  float zoom = 0.0f;
  // The "TacticalMapZoom" default, 25, until the preferences are applied.
  float threshold = 0.75f;
  ID3DXSprite* sprite = nullptr;
  ID3DXLine* line = nullptr;
  int users = 0;
  std::string fontName;
  std::vector<D3DXVECTOR3> spherePoints;
  // The scene draws the wrappers in its translucent pass, after walking the
  // tree: wrappers counted here have been queued and not drawn yet. The
  // icon look queues its icons until the last of them has drawn, then
  // draws them all in one sprite batch (the order kept), so a zoomed-out
  // map is a few draws, not one sprite batch and its state changes per
  // object.
  int queuedWrappers = 0;
  std::vector<IconDraw> icons;
  IconAtlas atlas;
};

Shared& Overlay() {
  static Shared shared;
  return shared;
}

D3DCOLOR ToArgb(const D3DXCOLOR& c) {
  auto byte = [](float v) { return static_cast<unsigned>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return D3DCOLOR_ARGB(byte(c.a), byte(c.r), byte(c.g), byte(c.b));
}

D3DXCOLOR Scaled(const D3DXCOLOR& c, float f) { return D3DXCOLOR(c.r * f, c.g * f, c.b * f, c.a * f); }

void ReleaseAtlas(IconAtlas& atlas) {
  for (IconAtlas::Slot& slot : atlas.slots) slot.picture->Release();
  if (atlas.texture != nullptr) atlas.texture->Release();
  atlas = IconAtlas{};
}

// Copies the picture's top level into the atlas at (x, y) inside its frame
// of repeated edge texels.
bool CopyFramed(IDirect3DTexture9* picture, IDirect3DTexture9* atlas, UINT x, UINT y, UINT w, UINT h) {
  D3DLOCKED_RECT from{}, to{};
  if (FAILED(picture->LockRect(0, &from, nullptr, D3DLOCK_READONLY))) return false;
  const RECT area{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + w + 2),
                  static_cast<LONG>(y + h + 2)};
  if (FAILED(atlas->LockRect(0, &to, &area, 0))) {
    picture->UnlockRect(0);
    return false;
  }
  for (UINT row = 0; row < h + 2; ++row) {
    const UINT source = row == 0 ? 0 : row == h + 1 ? h - 1 : row - 1;
    const auto* in = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(from.pBits) +
                                                    static_cast<std::size_t>(source) * from.Pitch);
    auto* out =
        reinterpret_cast<DWORD*>(static_cast<BYTE*>(to.pBits) + static_cast<std::size_t>(row) * to.Pitch);
    out[0] = in[0];
    std::memcpy(out + 1, in, static_cast<std::size_t>(w) * 4);
    out[w + 1] = in[w - 1];
  }
  atlas->UnlockRect(0);
  picture->UnlockRect(0);
  return true;
}

// The picture's place in the atlas, put there at its first use; null when
// it is drawn from its own texture.
const RECT* AtlasPlace(Shared& shared, IDirect3DTexture9* picture) {
  IconAtlas& atlas = shared.atlas;
  for (const IconAtlas::Slot& slot : atlas.slots)
    if (slot.picture == picture) return slot.placed ? &slot.rect : nullptr;
  picture->AddRef();
  IconAtlas::Slot& slot = atlas.slots.emplace_back(IconAtlas::Slot{picture, false, RECT{}});
  if (atlas.texture == nullptr && !atlas.unavailable) {
    IDirect3DDevice9* device = nullptr;
    if (SUCCEEDED(shared.sprite->GetDevice(&device)) && device != nullptr) {
      if (FAILED(device->CreateTexture(IconAtlas::kSide, IconAtlas::kSide, 1, 0, D3DFMT_A8R8G8B8,
                                       D3DPOOL_MANAGED, &atlas.texture, nullptr)))
        atlas.texture = nullptr;
      device->Release();
    }
    atlas.unavailable = atlas.texture == nullptr;
  }
  D3DSURFACE_DESC desc{};
  if (atlas.texture == nullptr || FAILED(picture->GetLevelDesc(0, &desc)) || desc.Format != D3DFMT_A8R8G8B8 ||
      desc.Width == 0 || desc.Height == 0 || desc.Width + 2 > IconAtlas::kSide ||
      desc.Height + 2 > IconAtlas::kSide)
    return nullptr;
  // Shelves: a picture too wide for this row starts the next.
  if (atlas.x + desc.Width + 2 > IconAtlas::kSide) {
    atlas.x = 0;
    atlas.y += atlas.rowHeight;
    atlas.rowHeight = 0;
  }
  if (atlas.y + desc.Height + 2 > IconAtlas::kSide) return nullptr;
  if (!CopyFramed(picture, atlas.texture, atlas.x, atlas.y, desc.Width, desc.Height)) return nullptr;
  slot.placed = true;
  slot.rect = RECT{static_cast<LONG>(atlas.x + 1), static_cast<LONG>(atlas.y + 1),
                   static_cast<LONG>(atlas.x + 1 + desc.Width), static_cast<LONG>(atlas.y + 1 + desc.Height)};
  atlas.x += desc.Width + 2;
  atlas.rowHeight = std::max(atlas.rowHeight, desc.Height + 2);
  return &slot.rect;
}

void DrawQueuedIcons(Shared& shared) {
  if (shared.icons.empty()) return;
  if (shared.sprite != nullptr && SUCCEEDED(shared.sprite->Begin(D3DXSPRITE_ALPHABLEND))) {
    for (const IconDraw& icon : shared.icons) {
      shared.sprite->SetTransform(&icon.place);
      const RECT* place = AtlasPlace(shared, icon.texture);
      shared.sprite->Draw(place != nullptr ? shared.atlas.texture : icon.texture, place, nullptr, nullptr,
                          icon.colour);
    }
    shared.sprite->End();
  }
  for (IconDraw& icon : shared.icons) icon.texture->Release();
  shared.icons.clear();
}

// More icons than any map holds means a queued wrapper never drew (the
// scene could not queue it): they are drawn now and the count starts over,
// so the queue never grows from frame to frame.
constexpr std::size_t kMostQueuedIcons = 65536;

void QueueIcon(Shared& shared, IDirect3DTexture9* texture, const D3DXMATRIX& place, D3DCOLOR colour) {
  texture->AddRef();
  shared.icons.push_back({texture, place, colour});
  if (shared.icons.size() >= kMostQueuedIcons) {
    DrawQueuedIcons(shared);
    shared.queuedWrappers = 0;
  }
}

void AttachFade(int toward1) {
  if (g_pProcessManager != nullptr)
    g_pProcessManager->Attach(SmartPtr<CProcess>(new COverlayFadeProcess(kFadeMs, toward1)));
}

}  // namespace

COverlayWrapper::COverlayWrapper() { SetTransparent(true); }

COverlayWrapper::~COverlayWrapper() {
  if (m_billboardColour != nullptr) m_billboardColour->Release();
  if (m_wrappedColour != nullptr) m_wrappedColour->Release();
  if (m_iconTexture != nullptr) m_iconTexture->Release();
  for (int i = 0; i < kImages; ++i) {
    ClearImage(m_outline[i], i);
    ClearImage(m_icon[i], i);
  }
  for (ISceneNode* node : m_attached) node->Release();
  if (m_holdsShared) {
    Shared& shared = Overlay();
    if (--shared.users == 0) {
      for (IconDraw& icon : shared.icons) icon.texture->Release();
      shared.icons.clear();
      shared.queuedWrappers = 0;
      ReleaseAtlas(shared.atlas);
      if (shared.sprite != nullptr) shared.sprite->Release();
      if (shared.line != nullptr) shared.line->Release();
      shared.sprite = nullptr;
      shared.line = nullptr;
    }
  }
}

bool COverlayWrapper::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  if (IsEqualInterfaceId(iid, IID_IOverlayWrapper)) {
    *out = static_cast<IOverlayWrapper*>(this);
    AddRef();
    return true;
  }
  // The wrapper answers for its object's interfaces.
  if (m_wrapped != nullptr && m_wrapped->QueryInterface(iid, out)) return true;
  return CSceneNode::QueryInterface(iid, out);
}

IDirect3DTexture9* COverlayWrapper::LoadTexture(const std::string& folder, const std::string& name,
                                                float* size) const {
  IDirect3DDevice9* device = m_scene != nullptr ? m_scene->GetDevice() : nullptr;
  IResManager* resources = m_scene != nullptr ? m_scene->GetResourceManager() : nullptr;
  if (device == nullptr || resources == nullptr || name.empty()) return nullptr;
  IDirect3DTexture9* texture = resources->GetTexture(device, folder.c_str(), name.c_str(), ".dds", true);
  D3DSURFACE_DESC desc{};
  if (texture != nullptr && size != nullptr && SUCCEEDED(texture->GetLevelDesc(0, &desc)))
    *size = static_cast<float>(std::max(desc.Width, desc.Height));
  return texture;
}

void COverlayWrapper::ClearImage(Image& image, int index) {
  if (image.texture != nullptr) image.texture->Release();
  image.texture = nullptr;
  image.name.clear();
  image.position = index;
}

HRESULT COverlayWrapper::Init(IScene* scene) {
  m_scene = scene;
  CBoundBox box;
  box.Set(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(m_iconSize, 0, m_iconSize));
  SetBounds(&box);
  Shared& shared = Overlay();
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  if (!m_holdsShared) {
    m_holdsShared = true;
    ++shared.users;
  }
  if (device != nullptr) {
    if (shared.line == nullptr) D3DXCreateLine(device, &shared.line);
    if (shared.sprite == nullptr) D3DXCreateSprite(device, &shared.sprite);
    if (shared.fontName.empty()) {
      if (FontManager* fonts = GetAppHooks()->GetFontManager())
        if (SUCCEEDED(fonts->CreateFont(kFontName, "BankGothic Md BT", 10, false, false, device)))
          shared.fontName = kFontName;
    }
    if (shared.spherePoints.empty()) {
      ID3DXMesh* sphere = nullptr;
      void* data = nullptr;
      if (SUCCEEDED(D3DXCreateSphere(device, 1.0f, 12, 12, &sphere, nullptr)) &&
          SUCCEEDED(sphere->LockVertexBuffer(0, &data))) {
        const DWORD stride = sphere->GetNumBytesPerVertex();
        for (DWORD i = 0; i < sphere->GetNumVertices(); ++i)
          shared.spherePoints.push_back(
              *reinterpret_cast<const D3DXVECTOR3*>(static_cast<const BYTE*>(data) + i * stride));
        sphere->UnlockVertexBuffer();
      }
      if (sphere != nullptr) sphere->Release();
    }
  }
  if (m_iconTexture != nullptr) m_iconTexture->Release();
  m_iconTexture = LoadTexture(m_textureFolder, m_iconName, nullptr);
  return S_OK;
}

HRESULT COverlayWrapper::SetIcon(const char* name, float size, float r, float g, float b, float a) {
  m_iconName = name != nullptr ? name : "";
  m_iconSize = size;
  m_colour = D3DXCOLOR(r, g, b, a);
  m_iconFolder = m_textureFolder;
  if (m_scene == nullptr) return S_OK;
  if (m_iconTexture != nullptr) m_iconTexture->Release();
  float largest = 0.0f;
  m_iconTexture = LoadTexture(m_textureFolder, m_iconName, &largest);
  // Without a texture there is nothing to scale: 1 instead of a division
  // by its size.
  m_iconScale = m_iconTexture != nullptr && largest > 0.0f ? size / largest : 1.0f;
  return S_OK;
}

void COverlayWrapper::RemoveWrapped() {
  while (GetChildCount() > 0) RemoveChild(GetChild(0));
  if (m_billboardColour != nullptr) m_billboardColour->Release();
  if (m_wrappedColour != nullptr) m_wrappedColour->Release();
  m_billboardColour = nullptr;
  m_wrappedColour = nullptr;
  m_billboard = nullptr;
  m_wrapped = nullptr;
}

HRESULT COverlayWrapper::Wrap(ISceneNode* node) {
  if (node == nullptr) return E_POINTER;
  node->AddRef();  // kept while it moves from its parent to the wrapper
  RemoveWrapped();
  if (ISceneNode* billboard =
          CreateBillboardQuad(m_scene, D3DXVECTOR3(0, 0, 0), m_colour, m_iconSize, m_iconSize,
                              m_textureFolder.c_str(), m_iconName.c_str(), 0.0f)) {
    AddChild(billboard);
    billboard->Release();
    m_billboard = billboard;
    billboard->QueryInterface(IID_IColoredNode, reinterpret_cast<void**>(&m_billboardColour));
  }
  m_wrapped = node;
  if (node->QueryInterface(IID_IColoredNode, reinterpret_cast<void**>(&m_wrappedColour)) &&
      m_wrappedColour != nullptr) {
    m_wrappedColour->GetColor(0, &m_savedColour);
    m_colour = m_savedColour;
  } else {
    m_wrappedColour = nullptr;
  }
  if (ISceneNode* parent = node->GetParent()) {
    parent->RemoveChild(node);
    parent->AddChild(this);
  }
  AddChild(node);
  node->Release();
  const std::string name = node->GetName() != nullptr ? node->GetName() : "";
  SetName(name.c_str());
  node->SetName(("_" + name).c_str());
  D3DXMATRIX local;
  node->GetLocalMatrix(&local);
  SetLocalMatrix(&local);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  node->SetLocalMatrix(&identity);
  return S_OK;
}

HRESULT COverlayWrapper::AddAttachedNode(ISceneNode* node) {
  if (node == nullptr) return E_POINTER;
  node->AddRef();
  m_attached.push_back(node);
  return AddChild(node);
}

HRESULT COverlayWrapper::SetLabel(const char* text) {
  if (text == nullptr) {
    m_label.clear();
    return E_INVALIDARG;
  }
  m_label = text;
  return S_OK;
}

HRESULT COverlayWrapper::SetBracketImage(int index, const char* outlineImage, const char* iconImage) {
  if (index < 0 || index >= kImages) return E_INVALIDARG;
  ClearImage(m_outline[index], index);
  if (m_scene == nullptr) return S_OK;
  if (outlineImage != nullptr) {
    Image& image = m_outline[index];
    image.name = outlineImage;
    image.folder = m_textureFolder;
    image.texture = LoadTexture(image.folder, image.name, &image.size);
  }
  ClearImage(m_icon[index], index);
  if (iconImage != nullptr) {
    Image& image = m_icon[index];
    image.name = iconImage;
    image.folder = m_textureFolder;
    image.texture = LoadTexture(image.folder, image.name, &image.size);
  }
  return S_OK;
}

void COverlayWrapper::SaveWrappedColor() {
  if (m_wrappedColour != nullptr) m_wrappedColour->GetColor(0, &m_savedColour);
}

HRESULT COverlayWrapper::Update(float elapsedSeconds) {
  if (m_wrapped != nullptr) m_wrapped->Update(elapsedSeconds);
  return S_OK;
}

HRESULT COverlayWrapper::PreRender(IScene* scene) {
  const float f = g_fOverlayFade;
  if (m_wrappedColour != nullptr) {
    const D3DXCOLOR shown = Scaled(m_savedColour, 1.0f - f);
    m_wrappedColour->SetColor(0, &shown);
  }
  if (m_billboard != nullptr) m_billboard->SetHidden(true);
  if (m_billboardColour != nullptr) {
    const D3DXCOLOR icon = Scaled(m_colour, f);
    m_billboardColour->SetColor(0, &icon);
  }
  if (m_iconTexture != nullptr || m_keepHidden) {
    const bool hide = f > kHideAbove;
    if (m_wrapped != nullptr) m_wrapped->SetHidden(hide);
    for (ISceneNode* node : m_attached) node->SetHidden(hide);
  }
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (states == nullptr) return S_OK;
  const HRESULT pushed = states->PushMatrix(&m_local);
  // Queued for the translucent pass (the scene queues what it prepared).
  if (SUCCEEDED(pushed)) ++Overlay().queuedWrappers;
  return pushed;
}

HRESULT COverlayWrapper::PostRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  return states != nullptr ? states->PopMatrix() : S_OK;
}

HRESULT COverlayWrapper::Render(IScene* scene) {
  Shared& shared = Overlay();
  // The last queued wrapper of the frame draws every queued icon (also a
  // wrapper drawn on its own, never queued).
  const bool last = shared.queuedWrappers <= 1;
  if (shared.queuedWrappers > 0) --shared.queuedWrappers;
  RenderLook(scene);
  if (last) DrawQueuedIcons(shared);
  return S_OK;
}

void COverlayWrapper::RenderLook(IScene* scene) {
  Shared& shared = Overlay();
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  ICamera* camera = scene != nullptr ? scene->GetCamera() : nullptr;
  if (shared.sprite == nullptr || states == nullptr || camera == nullptr) return;
  const D3DXMATRIX world = *states->GetWorld();
  const float f = g_fOverlayFade;
  if (f > kIconLook) {
    D3DXVECTOR3 origin(0, 0, 0);
    D3DXVECTOR3 at;
    D3DXVec3TransformCoord(&at, &origin, &world);
    D3DXVECTOR2 s;
    camera->WorldToScreen(&s, &at);
    const float h = m_iconSize / 2.0f;
    if (m_iconTexture != nullptr) {
      D3DXMATRIX scale;
      D3DXMatrixScaling(&scale, m_iconScale, m_iconScale, 1.0f);
      scale._41 = s.x - h;
      scale._42 = s.y - h;
      QueueIcon(shared, m_iconTexture, scale, ToArgb(Scaled(m_colour, f)));
    }
    for (int i = 0; i < kImages; ++i) {
      const Image& image = m_icon[i];
      if (image.texture == nullptr || i == 4) continue;
      const float r = image.size / 2.0f;
      const float offsets[kImages][2] = {{-h, -h}, {-h, -r}, {h, -h},     {h, -r}, {0, 0},
                                         {0, -h - r}, {h, 0},   {0, h},   {-h, 0}};
      D3DXMATRIX place;
      D3DXMatrixTranslation(&place, s.x - r + offsets[i][0], s.y - r + offsets[i][1], 0.0f);
      QueueIcon(shared, image.texture, place, 0xFFFFFFFFu);
    }
    return;
  }
  // The outline look draws at once, after the icons queued before it.
  DrawQueuedIcons(shared);
  shared.sprite->Begin(D3DXSPRITE_ALPHABLEND);
  CBoundBox bounds;
  if (m_wrapped != nullptr) m_wrapped->GetBounds(&bounds);
  const float radius =
      m_wrapped != nullptr ? std::max({bounds.Range(0), bounds.Range(1), bounds.Range(2)}) / 2.0f : 0.0f;
  D3DXVECTOR2 lo(1e30f, 1e30f);
  D3DXVECTOR2 hi(-1e30f, -1e30f);
  for (const D3DXVECTOR3& point : shared.spherePoints) {
    const D3DXVECTOR3 scaled = point * radius;
    D3DXVECTOR3 at;
    D3DXVec3TransformCoord(&at, &scaled, &world);
    D3DXVECTOR2 screen;
    camera->WorldToScreen(&screen, &at);
    lo.x = std::min(lo.x, screen.x);
    lo.y = std::min(lo.y, screen.y);
    hi.x = std::max(hi.x, screen.x);
    hi.y = std::max(hi.y, screen.y);
  }
  if (lo.x <= hi.x) {
    const float hw = (hi.x - lo.x) / 2.0f;
    const float hh = (hi.y - lo.y) / 2.0f;
    const float cw = hw * std::sqrt(2.0f) - hw;
    const float ch = hh * std::sqrt(2.0f) - hh;
    const float z3 = shared.zoom * shared.zoom * shared.zoom;
    const float k = 16.0f * z3;
    const D3DXVECTOR2 anchors[kImages] = {{lo.x, lo.y},           {lo.x, hi.y},           {hi.x, lo.y},
                                          {hi.x, hi.y},           {lo.x, hi.y},           {lo.x + hw, lo.y - ch},
                                          {hi.x + cw, lo.y + hh}, {lo.x + hw, hi.y + ch}, {lo.x - cw, lo.y + hh}};
    for (int i = 0; i < kImages; ++i) {
      const Image& image = m_outline[i];
      if (image.texture == nullptr) continue;
      const float scale = image.size > 0.0f ? z3 / (image.size * 0.03125f) : z3;
      D3DXMATRIX place;
      D3DXMatrixScaling(&place, scale, scale, 1.0f);
      place._41 = anchors[i].x - k;
      place._42 = anchors[i].y - (i == 1 ? 2.0f * k : k);
      shared.sprite->SetTransform(&place);
      shared.sprite->Draw(image.texture, nullptr, nullptr, nullptr, 0xFFFFFFFFu);
    }
    if (!m_label.empty() && !shared.fontName.empty()) {
      if (FontManager* fonts = GetAppHooks()->GetFontManager()) {
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        shared.sprite->SetTransform(&identity);
        const RECT band{static_cast<LONG>(lo.x), static_cast<LONG>(hi.y), static_cast<LONG>(hi.x),
                        static_cast<LONG>(hi.y) + 20};
        fonts->DrawText(shared.fontName, m_label, band, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOCLIP,
                        ToArgb(m_colour), shared.sprite, 1, false, 0xFF000000u, 0);
      }
    }
  }
  shared.sprite->End();
}

HRESULT COverlayWrapper::InvalidateDeviceObjects(IScene*) {
  Shared& shared = Overlay();
  for (IconDraw& icon : shared.icons) icon.texture->Release();
  shared.icons.clear();
  shared.queuedWrappers = 0;
  // The pictures are made again after the loss, as new textures.
  ReleaseAtlas(shared.atlas);
  if (shared.line != nullptr) shared.line->OnLostDevice();
  if (shared.sprite != nullptr) shared.sprite->OnLostDevice();
  if (m_iconTexture != nullptr) m_iconTexture->Release();
  m_iconTexture = nullptr;
  for (int i = 0; i < kImages; ++i) {
    if (m_outline[i].texture != nullptr) m_outline[i].texture->Release();
    if (m_icon[i].texture != nullptr) m_icon[i].texture->Release();
    m_outline[i].texture = nullptr;
    m_icon[i].texture = nullptr;
  }
  return S_OK;
}

HRESULT COverlayWrapper::RestoreDeviceObjects(IScene* scene) {
  Shared& shared = Overlay();
  if (shared.line != nullptr) shared.line->OnResetDevice();
  if (shared.sprite != nullptr) shared.sprite->OnResetDevice();
  if (scene != nullptr) m_scene = scene;
  const std::string iconFolder = m_iconFolder;
  SetTextureFolder(iconFolder.c_str());
  SetIcon(m_iconName.c_str(), m_iconSize, m_colour.r, m_colour.g, m_colour.b, m_colour.a);
  for (int i = 0; i < kImages; ++i) {
    const std::string outlineName = m_outline[i].name;
    const std::string iconName = m_icon[i].name;
    SetTextureFolder(m_outline[i].folder.c_str());
    SetBracketImage(m_outline[i].position < kImages ? m_outline[i].position : i,
                    outlineName.empty() ? nullptr : outlineName.c_str(), iconName.empty() ? nullptr : iconName.c_str());
  }
  SetTextureFolder(iconFolder.c_str());
  return S_OK;
}

LONG COverlayWrapper::GetPolyCount() {
  LONG count = 0;
  if (g_fOverlayFade <= kIconLook) {
    for (const Image& image : m_outline) count += image.texture != nullptr ? 2 : 0;
  } else {
    count += m_iconTexture != nullptr ? 4 : 0;
    for (const Image& image : m_icon) count += image.texture != nullptr ? 2 : 0;
  }
  return count;
}

void COverlayWrapper::SetOverlayZoom(float zoom) {
  Shared& shared = Overlay();
  const float previous = shared.zoom;
  shared.zoom = zoom;
  if (previous < shared.threshold && !(zoom < shared.threshold))
    AttachFade(0);  // towards the outline look
  else if (!(previous < shared.threshold) && zoom < shared.threshold)
    AttachFade(1);  // towards the icon look
}

void COverlayWrapper::SetOverlayZoomOption(int value) {
  SetOverlayZoomThreshold(static_cast<float>(100 - value) * 0.01f);
}

void COverlayWrapper::SetOverlayZoomThreshold(float threshold) { Overlay().threshold = threshold; }

float COverlayWrapper::OverlayZoomThreshold() { return Overlay().threshold; }
