/*
 * Draws the tree as boxes in screen pixels, placed from a scroll origin and a scale taken from the
 * camera's distance, and turns clicks, drags and the wheel into selection, panning and zoom.
 * Drawing is also the layout: DrawTree walks the nodes through DrawNodes, which records each
 * visible box's rectangle and grows the content bounds. Hit testing, centring, drag limits and
 * prerequisite lines read those records, so they work from the latest pass and find nothing before
 * the first one. Centring sets a target origin, and ticks glide the current origin towards it,
 * while drags and zoom move both at once.
 */
#include "ui/screens/research/tech_tree_view.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "data/tech.h"
#include "platform/app_window.h"
#include "render9/d3dx9core.h"
#include "scene3d/background.h"
#include "scene3d/camera.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/edit_fields.h"
#include "ui/framework/font_manager.h"
#include "ui/screens/research/tech_tree_node.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kTextureFolder = "./gfx/Overlays/";
// LoadTextures puts file i into slot i and the drawing picks slots by the Texture enumerators, so
// this order has to match theirs.
constexpr const char* kTextureFiles[] = {"TechTreeEntry.png", "_TechTreeEntry.png", "TechTreeEntryDone.png",
                                         "_TechTreeEntryDone.png", "TechTreeEntry_Tickline.png"};
constexpr const char* kFontFace = "BankGothic Md BT";
// Before scaling: the label box inside a node's box, the line's anchors.
constexpr int kLabelLeft = 22;
// The label numbers are offsets from the box's top left corner. At scale 0.5 a box at x = 100 gets
// a label from 100 + 11 = 111 to 111 + 106 = 217.
constexpr int kLabelTop = 20;
constexpr int kLabelWidth = 212;
constexpr int kLabelHeight = 24;
// Measured from a box's top left corner: a line meets its node 16 in from the left and 32 down,
// and leaves the prerequisite at 240, the right edge of a standard box.
constexpr float kLineAnchorX = 16.0f;
constexpr float kLineHeight = 32.0f;
constexpr float kLineExit = 240.0f;
// The label's measuring and drawing formats: centred both ways with word
// wrap, then the same without clipping.
constexpr DWORD kMeasureFormat = 21;
constexpr DWORD kDrawFormat = 277;
// Keyboard zoom step and the wheel's per notch.
constexpr float kKeyZoom = 20.0f;
// Negative like the step of ZoomIn, so a positive wheel notch zooms in; two notches equal one key
// step.
constexpr float kWheelZoom = -10.0f;
// The zoom distance that gives scale 1 (the boxes at their texture's size).
constexpr float kStartDistance = 110.0f;

// The constructor takes only the parent, so the identifier is set here; NotifyScreen sends it with
// its messages for the screen to tell its controls apart.
MWin* MakeTechTreeView(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* view = new CTechTreeViewWindow(parent);
  view->id = windowId;
  return view;
}

D3DCOLOR ToColour(const D3DXCOLOR& c) {
  const auto byte = [](float v) { return static_cast<DWORD>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return (byte(c.a) << 24) | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

D3DXCOLOR FromArgb(DWORD argb) {
  return D3DXCOLOR(static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                   static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f);
}

// The zero rectangle counts as empty, which is how NodeRect reports a node that no pass has
// placed.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// An empty target takes the first rectangle whole. Without that, bounds starting at 0,0,0,0 would
// keep the screen's corner in: a first box from 300 to 540 has to give left 300, not 0.
void Union(RECT& into, const RECT& r) {
  if (IsEmpty(into)) {
    into = r;
    return;
  }
  into.left = std::min(into.left, r.left);
  into.top = std::min(into.top, r.top);
  into.right = std::max(into.right, r.right);
  into.bottom = std::max(into.bottom, r.bottom);
}

}  // namespace

int RegisterTechTreeViewType(MWinEditFields& group) {
  return group.RegisterCustomType(CTechTreeViewWindow::kControlType, MakeTechTreeView, nullptr, nullptr,
                                  CTechTreeViewWindow::kControlTag);
}

CTechTreeViewWindow::CTechTreeViewWindow(MWin* parent) : CModelViewWindow(parent) {
  SetName("TechTreeView");
  if (m_pCamera != nullptr) m_pCamera->SetDistance(kStartDistance, true);
}

// The view owns the tree given to SetRoot, and deleting the root deletes its whole subtree. The
// selection and the recorded rectangles only point into that tree.
CTechTreeViewWindow::~CTechTreeViewWindow() {
  ReleaseTextures();
  if (m_line != nullptr) m_line->Release();
  if (m_sprite != nullptr) m_sprite->Release();
  delete m_root;
}

// ---- Creation and the device ------------------------------------------------

void CTechTreeViewWindow::Create() {
  CModelViewWindow::Create();
  // The base class runs on each call, the rest once: a second run would overwrite the line and
  // sprite pointers and leak the first objects.
  if (m_viewCreated) return;
  m_viewCreated = true;
  ReleaseModel();
  IPlumvexAppHooks* hooks = GetAppHooks();
  IDirect3DDevice9* device = hooks != nullptr ? hooks->GetDevice() : nullptr;
  // Without a device the line and the sprite stay null; the code that uses them tests for that, so
  // the layout still works and only the drawing is left out.
  if (device != nullptr) {
    LoadTextures(device);
    if (SUCCEEDED(D3DXCreateLine(device, &m_line))) {
      m_line->SetWidth(2.0f);
      m_line->SetAntialias(TRUE);
    }
    D3DXCreateSprite(device, &m_sprite);
  }
  ComputeScreenRect();
  // Box coordinates are screen pixels, so the origin starts at the view's own corner on the
  // screen, which ComputeScreenRect has to find first.
  SetOrigin(screenRect.left, screenRect.top);
  EnablePanByDrag(true);
  if (FontManager* fonts = hooks != nullptr ? hooks->GetFontManager() : nullptr; fonts != nullptr && device != nullptr) {
    fonts->CreateFont(kFont, kFontFace, 10, false, false, device);
    fonts->CreateFont(kSmallFont, kFontFace, 6, false, false, device);
    fonts->CreateFont(kLargeFont, kFontFace, 14, false, false, device);
  }
  m_centre = POINT{width / 2, height / 2};
  CentreOn(m_selected, m_centreAtOnce);
  m_rects.clear();
  m_rectByNode.clear();
  m_rectByTech.clear();
}

void CTechTreeViewWindow::LoadTextures(IDirect3DDevice9* device) {
  // The old references go first so that a reload does not leak them. Without a resource manager
  // the slots then stay null and the entry keeps its current size.
  ReleaseTextures();
  IResManager* resources = m_pScene != nullptr ? m_pScene->GetResourceManager() : nullptr;
  if (resources == nullptr) return;
  for (int i = 0; i < kTextureCount; ++i)
    m_textures[i] = resources->GetTexture(device, kTextureFolder, kTextureFiles[i], ".dds", true);
  // The entry's size comes from its picture; a missing or empty one leaves
  // the standard 240 by 48.
  D3DSURFACE_DESC desc{};
  if (m_textures[kEntry] != nullptr && SUCCEEDED(m_textures[kEntry]->GetLevelDesc(0, &desc)) && desc.Width > 0 &&
      desc.Height > 0) {
    m_entryWidth = static_cast<int>(desc.Width);
    m_entryHeight = static_cast<int>(desc.Height);
  }
}

// Nulls each slot after releasing it, so the loader and the destructor can both call this without
// a double release.
void CTechTreeViewWindow::ReleaseTextures() {
  for (IDirect3DTexture9*& texture : m_textures) {
    if (texture != nullptr) texture->Release();
    texture = nullptr;
  }
}

// Both D3DX helpers hold device resources that have to be let go before the device can be reset;
// OnResetDevice below gets them back.
HRESULT CTechTreeViewWindow::OnLostDevice() {
  if (m_line != nullptr) m_line->OnLostDevice();
  if (m_sprite != nullptr) m_sprite->OnLostDevice();
  return CModelViewWindow::OnLostDevice();
}

HRESULT CTechTreeViewWindow::OnResetDevice(IDirect3DDevice9* device) {
  if (m_line != nullptr) m_line->OnResetDevice();
  if (m_sprite != nullptr) m_sprite->OnResetDevice();
  return CModelViewWindow::OnResetDevice(device);
}

// ---- The tree ---------------------------------------------------------------

void CTechTreeViewWindow::SetRoot(CTechTreeNode* root) {
  // The view takes over the new root and deletes the tree it held. Passing the root it already has
  // must not delete it, hence the comparison.
  if (root != m_root) delete m_root;
  m_root = root;
}

void CTechTreeViewWindow::ResetCompleteFlags() {
  if (m_root != nullptr) m_root->ResetCompleteFlags();
}

void CTechTreeViewWindow::ClearTree() {
  delete m_root;
  m_root = nullptr;
  m_selected = nullptr;
  // The list and both maps are emptied together: the maps hold positions in the list, and the list
  // holds pointers to the nodes just deleted.
  m_rects.clear();
  m_rectByNode.clear();
  m_rectByTech.clear();
}

// Recentring waits for the end of the next DrawTree, because the rectangles follow the new filter
// only after that layout. A selection that the filter hides is kept here; the screen is told and
// decides what to do.
void CTechTreeViewWindow::SetShowResearched(bool show) {
  m_showResearched = show;
  m_recentreAfterFilter = true;
  if (m_selected != nullptr && !IsNodeVisible(m_selected)) NotifyScreen(kSelectedHidden, 0);
}

void CTechTreeViewWindow::SetShowFuture(bool show) {
  m_showFuture = show;
  m_recentreAfterFilter = true;
  if (m_selected != nullptr && !IsNodeVisible(m_selected)) NotifyScreen(kSelectedHidden, 0);
}

// Null stands for the identity. The matrix is kept and combined with the scroll offset at each
// tick, so a change shows at the next one.
void CTechTreeViewWindow::SetBackgroundMatrix(const D3DXMATRIX* matrix) {
  if (matrix != nullptr)
    m_backgroundMatrix = *matrix;
  else
    D3DXMatrixIdentity(&m_backgroundMatrix);
}

// The order of the tests matters. A complete node with researched ones shown is accepted before
// IsHidden can refuse it. With them off, a complete node is not available and fails the last test
// too, so it disappears. An incomplete node shows when available, or in any case with the future
// shown, unless IsHidden says no.
bool CTechTreeViewWindow::IsNodeVisible(CTechTreeNode* node) {
  if (node == nullptr) return false;
  if (node->IsComplete() && m_showResearched) return true;
  if (node->IsHidden()) return false;
  if (node->IsAvailable()) return true;
  if (!node->IsComplete() && m_showFuture) return true;
  return false;
}

// A nearer camera gives larger boxes: distance 60 gives 1.5, 110 gives 1 and 160 gives 0.5. The
// result is also stored, since SegmentAt needs the scale the boxes were last laid out with.
float CTechTreeViewWindow::ComputeScale() {
  const float distance = m_pCamera != nullptr ? m_pCamera->GetDistance() : kStartDistance;
  m_scale = (210.0f - distance) * 0.01f;
  return m_scale;
}

// ---- Boxes -------------------------------------------------------------------

void CTechTreeViewWindow::RecordRect(CTechTreeNode* node, const RECT& rect) {
  // A node seen before only gets its rectangle replaced, so the positions held by both maps stay
  // valid. Its technologies are indexed on the first record alone, and emplace keeps an existing
  // entry, so a technology present in two nodes leads to the one recorded first.
  const auto found = m_rectByNode.find(node);
  if (found != m_rectByNode.end()) {
    m_rects[found->second].second = rect;
    return;
  }
  const size_t index = m_rects.size();
  m_rects.emplace_back(node, rect);
  m_rectByNode.emplace(node, index);
  for (int i = 0; i < node->GetTechCount(); ++i)
    if (const classTech* tech = node->GetTech(i)) m_rectByTech.emplace(tech->m_Id, index);
}

RECT CTechTreeViewWindow::NodeRect(const CTechTreeNode* node) const {
  const auto found = m_rectByNode.find(node);
  return found != m_rectByNode.end() ? m_rects[found->second].second : RECT{0, 0, 0, 0};
}

// The pointer leads into m_rects, so it is good only until RecordRect appends another node and the
// vector may move. DrawNodes finishes with it before recording its own box.
const std::pair<CTechTreeNode*, RECT>* CTechTreeViewWindow::FindNodeForTech(LONG techId) const {
  const auto found = m_rectByTech.find(techId);
  return found != m_rectByTech.end() ? &m_rects[found->second] : nullptr;
}

// Right and bottom edges are outside, so touching boxes never both claim a point. A node that a
// filter hides keeps its last rectangle, which is why visibility is asked again here.
CTechTreeNode* CTechTreeViewWindow::NodeAt(int x, int y) {
  for (const auto& [node, rect] : m_rects)
    if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom && IsNodeVisible(node)) return node;
  return nullptr;
}

// Which technology of a group lies under screen position x. The part between the end caps is
// shared equally: with shares 60 wide, a point 70 past the left cap gives 70 / 60 = 1, the second
// technology. The left cap belongs to the first and the far end to the last.
int CTechTreeViewWindow::SegmentAt(CTechTreeNode* node, int x) {
  const int n = node != nullptr ? node->GetTechCount() : 0;
  if (n <= 1) return 0;
  const float s = m_scale;
  const int d = x - NodeRect(node).left;
  if (static_cast<float>(d) < kEndCap * s) return 0;
  const int w = static_cast<int>(static_cast<float>(m_entryWidth - 2 * kEndCap) * (1.0f / static_cast<float>(n)) * s);
  // A share can truncate to zero at a very small scale; this test also keeps the division below
  // from dividing by zero.
  if (w <= 0 || d >= w * n) return n - 1;
  return std::min(n - 1, static_cast<int>((static_cast<float>(d) - kEndCap * s) / static_cast<float>(w)));
}

// ---- Drawing -----------------------------------------------------------------

void CTechTreeViewWindow::DrawBox(CTechTreeNode* node, int x, int y, float s, D3DXCOLOR colour) {
  // Selection and completion together choose one of four pictures. A group makes that choice for
  // each slice, so a partly researched group shows both states side by side.
  if (m_sprite == nullptr) return;
  const bool selected = node == m_selected;
  const int n = node->GetTechCount();
  D3DXMATRIX transform;
  if (n < 2) {
    const bool complete = node->IsComplete();
    const Texture texture = selected ? (complete ? kEntryDoneSelected : kEntrySelected) : (complete ? kEntryDone : kEntry);
    D3DXMATRIX scale, move;
    D3DXMatrixScaling(&scale, s, s, 1.0f);
    D3DXMatrixTranslation(&move, static_cast<float>(x), static_cast<float>(y), 0.0f);
    // Scaling comes first and the move second, so x and y stay screen pixels and are not scaled
    // themselves.
    D3DXMatrixMultiply(&transform, &scale, &move);
    m_sprite->SetTransform(&transform);
    m_sprite->Draw(m_textures[texture], nullptr, nullptr, nullptr, ToColour(colour));
    return;
  }
  // A group: one slice per technology, the caps on the first and last.
  const int w = (m_entryWidth - 2 * kEndCap) / n;
  // Two positions advance side by side: column in unscaled picture pixels for the source
  // rectangle, left in scaled screen pixels. With three technologies and 210 pixels between the
  // caps, the slices are cap + 70, 70 and 70 + cap.
  float left = static_cast<float>(x);
  int column = 0;
  for (int k = 0; k < n; ++k) {
    const int sliceWidth = (k == 0 ? kEndCap + w : w) + (k == n - 1 ? kEndCap : 0);
    const bool done = node->IsTechResearched(k);
    const Texture texture = selected ? (done ? kEntryDoneSelected : kEntrySelected) : (done ? kEntryDone : kEntry);
    D3DXCOLOR sliceColour = colour;
    // The chosen slice is brightened by doubling its colour up to full: 0.4 becomes 0.8 and 0.7
    // becomes 1. Alpha stays as it was.
    if (selected && k == node->GetSelectedIndex()) {
      sliceColour.r = std::min(1.0f, colour.r * 2.0f);
      sliceColour.g = std::min(1.0f, colour.g * 2.0f);
      sliceColour.b = std::min(1.0f, colour.b * 2.0f);
    }
    D3DXMATRIX scale, move;
    D3DXMatrixScaling(&scale, s, s, 1.0f);
    D3DXMatrixTranslation(&move, left, static_cast<float>(y), 0.0f);
    D3DXMatrixMultiply(&transform, &scale, &move);
    m_sprite->SetTransform(&transform);
    const RECT source{column, 0, column + sliceWidth, m_entryHeight};
    m_sprite->Draw(m_textures[texture], &source, nullptr, nullptr, ToColour(sliceColour));
    column += sliceWidth;
    left += static_cast<float>(sliceWidth) * s;
  }
  // The ticks between the slices, in the node's colour.
  for (int k = 1; k < n; ++k) {
    // One tick fewer than technologies, placed by fractions of the part between the caps and drawn
    // after the slices so that they lie on top.
    const float tickX = static_cast<float>(x) + kEndCap * s +
                        static_cast<float>(k) * s * static_cast<float>(m_entryWidth - 2 * kEndCap) / static_cast<float>(n);
    D3DXMATRIX scale, move;
    D3DXMatrixScaling(&scale, s, s, 1.0f);
    D3DXMatrixTranslation(&move, tickX, static_cast<float>(y), 0.0f);
    D3DXMatrixMultiply(&transform, &scale, &move);
    m_sprite->SetTransform(&transform);
    m_sprite->Draw(m_textures[kTickline], nullptr, nullptr, nullptr, ToColour(FromArgb(node->GetColour())));
  }
}

// Null means no label at all, for boxes too small to read. By camera distance: none from 175
// outwards, small beyond 125, normal down to 65 and large when nearer.
const char* CTechTreeViewWindow::LabelFont(float scale) {
  if (scale <= 0.35f) return nullptr;
  return scale < 0.85f ? kSmallFont : (scale > 1.45f ? kLargeFont : kFont);
}

void CTechTreeViewWindow::DrawLabel(CTechTreeNode* node, int x, int y, float s, FontManager* fontManager) {
  const char* font = LabelFont(s);
  if (fontManager == nullptr || font == nullptr) return;
  const float left = static_cast<float>(x) + kLabelLeft * s;
  const float top = static_cast<float>(y) + kLabelTop * s;
  RECT box{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + kLabelWidth * s),
           static_cast<LONG>(top + kLabelHeight * s)};
  // The text leaves the sprite's queue behind it, so the box goes first.
  if (m_sprite != nullptr) m_sprite->Flush();
  RECT measured = box;
  fontManager->CalcTextRect(font, node->GetName(), measured, kMeasureFormat, false, nullptr);
  // Centred in the label box as measured.
  const LONG shiftX = ((box.right - box.left) - (measured.right - measured.left)) / 2;
  // A shift may be negative: text measured 40 wider than its box starts 20 to the left and so
  // spills evenly on both sides, which the drawing format allows by not clipping.
  const LONG shiftY = ((box.bottom - box.top) - (measured.bottom - measured.top)) / 2;
  RECT drawn{box.left + shiftX, box.top + shiftY, box.left + shiftX + (measured.right - measured.left),
             box.top + shiftY + (measured.bottom - measured.top)};
  fontManager->DrawText(font, node->GetName(), drawn, kDrawFormat, 0xFFFFFFFFu, nullptr, 0, false, 0xFF000000u, 0);
}

// Lays out the children of one node in a column starting at x, y, each followed by its own
// subtree. A parent is recorded before its children, so a line to it uses this pass's position; a
// prerequisite that comes later in the walk still has the rectangle of the pass before.
void CTechTreeViewWindow::DrawNodes(int x, int y, CTechTreeNode* parent, bool parentVisible,
                                    FontManager* fontManager) {
  for (CTechTreeNode* node : parent->Children()) {
    if (node == nullptr) {
      DebugError("Research tree: an empty child under %s", parent->GetName().c_str());
      continue;
    }
    const float s = ComputeScale();
    const classTech* first = node->FirstTech();
    // Where the prerequisite line starts: the first box holding the first
    // requirement; into a group the line ends under its slice.
    int sourceX = x;
    int sourceY = y;
    bool intoGroup = false;
    if (first != nullptr && first->GetRequirementCount() > 0) {
      // Only the first requirement gets a line; further ones are not drawn.
      const LONG required = first->m_Requirements[0];
      const std::pair<CTechTreeNode*, RECT>* source = FindNodeForTech(required);
      if (source != nullptr && !IsEmpty(source->second)) {
        const RECT& r = source->second;
        // The fraction is 1 for a lone technology and for the last of a group, and the line then
        // leaves at the box's right edge. For others the end moves left towards their slice. With
        // four technologies and 200 pixels between the caps at scale 1, the second gives 2 / 4, so
        // 100 to the left and then half a slice, 25, more.
        const float f = source->first->GetTechFraction(required);
        sourceY = r.top;
        float sx = static_cast<float>(r.left) - (1.0f - f) * static_cast<float>(m_entryWidth - 2 * kEndCap) * s;
        sourceX = static_cast<int>(sx);
        if (f < 1.0f) {
          const float n = static_cast<float>(source->first->GetTechCount());
          sx = static_cast<float>(sourceX) - s * (static_cast<float>(m_entryWidth - 2 * kEndCap) / n) * 0.5f;
          sourceX = static_cast<int>(sx);
          sourceY = static_cast<int>(static_cast<float>(r.top) + 0.5f * s * static_cast<float>(m_entryHeight));
          intoGroup = true;
        }
      }
    }
    // Grey marks a technology that is neither known nor open for research yet; the others take the
    // node's own colour.
    D3DXCOLOR colour(0.5f, 0.5f, 0.5f, 1.0f);
    if (node->IsComplete() || first == nullptr || node->IsAvailable()) colour = FromArgb(node->GetColour());
    const RECT box{x, y, static_cast<LONG>(static_cast<float>(x) + s * static_cast<float>(m_entryWidth)),
                   static_cast<LONG>(static_cast<float>(y) + s * static_cast<float>(m_entryHeight))};
    // The bounds take in the box even when the node is not visible, so this stands before the
    // visibility test.
    Union(m_content, box);
    const bool visible = IsNodeVisible(node);
    if (visible && first != nullptr) {
      // Recorded in a layout-only pass as well, since ZoomBy relies on fresh rectangles without
      // drawing.
      RecordRect(node, box);
      if (!m_layoutOnly) {
        DrawBox(node, x, y, s, colour);
        DrawLabel(node, x, y, s, fontManager);
        CTechTreeNode* above = node->GetParent();
        // The children of a root, and those of a node that is not shown, have no box to connect to
        // and get no line.
        if (m_line != nullptr && parentVisible && above != nullptr && above->FirstTech() != nullptr) {
          const float fx = static_cast<float>(x);
          const float fy = static_cast<float>(y);
          const float sx = static_cast<float>(sourceX);
          const float sy = static_cast<float>(sourceY);
          D3DXVECTOR2 points[4];
          DWORD count = 0;
          points[count++] = D3DXVECTOR2(fx + kLineAnchorX * s, fy + kLineHeight * s);
          const float groupLift = 0.25f * s * static_cast<float>(m_entryHeight);
          // A node higher than its prerequisite goes first to the right edge of the column before
          // it, at the prerequisite's height, then along to the source; this is the longest case
          // and fills all four points. For a group the line runs below the box and then rises:
          // with height 48 at scale 1 it runs at top + 24 + 32 = 56 and ends 12 higher, at 44,
          // inside the box.
          if (y < sourceY) {
            points[count++] = D3DXVECTOR2(fx - static_cast<float>(m_entryWidth + kColumnGap) * s + kLineExit * s,
                                          sy + kLineHeight * s);
            points[count++] = D3DXVECTOR2(sx + kLineExit * s, sy + kLineHeight * s);
            if (intoGroup) points[count++] = D3DXVECTOR2(sx + kLineExit * s, sy + kLineHeight * s - groupLift);
          } else if (y > sourceY) {
            points[count++] = D3DXVECTOR2(sx + kLineExit * s, sy + kLineHeight * s);
            if (intoGroup) points[count++] = D3DXVECTOR2(sx + kLineExit * s, sy + kLineHeight * s - groupLift);
          } else {
            points[count++] = D3DXVECTOR2(sx + kLineExit * s, sy + kLineHeight * s);
          }
          // The boxes queued so far go first; the line brackets its own
          // states, since the sprite's flush sets others between lines.
          if (m_sprite != nullptr) m_sprite->Flush();
          m_line->Draw(points, count, ToColour(colour));
        }
      }
    }
    // A node that is not shown leaves no gap: its children take its column instead of the next
    // one.
    const int childX = visible ? static_cast<int>(static_cast<float>(x) +
                                                  static_cast<float>(m_entryWidth + kColumnGap) * s)
                               : x;
    // The subtree is drawn before y advances, so a node's first child stands in the same row as
    // the node.
    DrawNodes(childX, y, node, visible, fontManager);
    // Moves down by the rows of the whole subtree, so the next sibling starts below the deepest
    // branch of this one.
    y = static_cast<int>(static_cast<float>(y) + static_cast<float>(node->GetRowCount(m_showFuture)) *
                                                     static_cast<float>(m_entryHeight + kRowGap) * s);
  }
}

// Serves both for drawing and, with m_layoutOnly set, for measuring; the second may run outside a
// frame and with null arguments, so it neither begins the sprite nor draws. The guard covers the
// whole walk, as the node queries read the local empire.
void CTechTreeViewWindow::DrawTree(IDirect3DDevice9* device, FontManager* fontManager) {
  if (m_root == nullptr) return;
  GameStateGuard state;
  if (m_root->FirstTech() != nullptr) DebugError("Research tree: its root holds a technology");
  D3DXMATRIX savedTransform;
  if (m_sprite != nullptr) {
    m_sprite->GetTransform(&savedTransform);
    if (!m_layoutOnly) m_sprite->Begin(D3DXSPRITE_ALPHABLEND);
  }
  // A centring that found no rectangle earlier is tried again here, with the rectangles of the
  // previous pass. It has to come before the bounds are cleared below, because fitting narrow
  // content reads them.
  if (m_centringPending && m_selected != nullptr) {
    if (const classTech* tech = m_selected->FirstTech()) CentreOnTech(tech->m_Id);
  }
  m_content = RECT{0, 0, 0, 0};
  DrawNodes(m_currentX, m_currentY, m_root, true, fontManager);
  // Only now do the rectangles reflect the changed filter. The flag is dropped before the attempt,
  // so there is one try per change, and the view glides there instead of jumping.
  if (m_recentreAfterFilter) {
    m_recentreAfterFilter = false;
    CentreOn(m_selected, false);
  }
  if (m_sprite != nullptr) {
    if (!m_layoutOnly) m_sprite->End();
    m_sprite->SetTransform(&savedTransform);
  }
  (void)device;
}

HRESULT CTechTreeViewWindow::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  if (IsHidden() || device == nullptr) return E_FAIL;
  D3DVIEWPORT9 saved{};
  device->GetViewport(&saved);
  device->SetViewport(&m_viewport);
  if (m_pScene != nullptr) {
    // The grid tiles: the texture repeats over the view.
    DWORD oldU = 0, oldV = 0;
    device->GetSamplerState(0, D3DSAMP_ADDRESSU, &oldU);
    device->GetSamplerState(0, D3DSAMP_ADDRESSV, &oldV);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    m_pScene->SetRenderFlags(SCENE_CLEAR);
    m_pScene->Render();
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, oldU);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, oldV);
  }
  // The boxes are in screen pixels; the view's viewport clips them.
  DrawTree(device, fontManager);
  // The caller's viewport is back before the child windows draw; otherwise they would be clipped
  // to the tree's area.
  device->SetViewport(&saved);
  std::lock_guard<std::recursive_mutex> children(childLock);
  for (int i = 0; i < ChildCount(); ++i)
    if (MWin* child = GetChildAt(i)) child->Render(device, fontManager);
  return S_OK;
}

// ---- Centring, scrolling and zoom ---------------------------------------------

void CTechTreeViewWindow::SetOrigin(int x, int y) {
  // Current and target change together, so the next tick finds nothing left to scroll.
  m_currentX = m_targetX = x;
  m_currentY = m_targetY = y;
}

// Content smaller than the view is centred on that axis, whatever target was asked for. In a view
// 1000 wide starting at 50, content 600 wide starts at 50 + 200 = 250.
void CTechTreeViewWindow::FitNarrowContent(int& targetX, int& targetY) const {
  const LONG contentWidth = m_content.right - m_content.left;
  const LONG contentHeight = m_content.bottom - m_content.top;
  if (contentWidth < width) targetX = static_cast<int>(screenRect.left + (width - contentWidth) / 2);
  if (contentHeight < height) targetY = static_cast<int>(screenRect.top + (height - contentHeight) / 2);
}

// Moves the target by the distance between the box's middle and the view's: a middle at 700 in a
// view centred on 400, with the origin at 0, gives -300. False means there is no node or it was
// never placed, and the target is then unchanged.
bool CTechTreeViewWindow::CentreOn(CTechTreeNode* node, bool immediate) {
  if (node == nullptr) return false;
  const RECT r = NodeRect(node);
  if (IsEmpty(r)) return false;
  ComputeScreenRect();
  const int centreX = static_cast<int>((r.left + r.right) / 2 - screenRect.left);
  const int centreY = static_cast<int>((r.top + r.bottom) / 2 - screenRect.top);
  m_targetX = m_centre.x - centreX + m_currentX;
  m_targetY = m_centre.y - centreY + m_currentY;
  FitNarrowContent(m_targetX, m_targetY);
  if (immediate) {
    m_currentX = m_targetX;
    m_currentY = m_targetY;
  }
  return true;
}

// Selects the node even when it cannot be centred yet. A technology set before the first layout
// has no rectangle, so the request stays pending and DrawTree repeats it.
void CTechTreeViewWindow::CentreOnTech(LONG techId) {
  m_selected = CTechTreeNode::FindNodeWithTech(m_root, techId);
  m_centringPending = !CentreOn(m_selected, m_centreAtOnce);
}

// CentreOn uses the stored middle of the view, so a new size counts for centring once this has
// run.
void CTechTreeViewWindow::RecentreOnSelected() {
  m_centre = POINT{width / 2, height / 2};
  CentreOn(m_selected, m_centreAtOnce);
}

void CTechTreeViewWindow::ScrollTick() {
  const float dx = static_cast<float>(m_targetX - m_currentX);
  const float dy = static_cast<float>(m_targetY - m_currentY);
  const float distance = std::sqrt(dx * dx + dy * dy);
  if (distance > 0.0f) {
    // The step is the square root of the distance left, so the glide starts fast and slows down:
    // 10 pixels at 100 away, 4 at 16.
    const float step = std::min(distance, std::sqrt(distance));
    const int nextX = static_cast<int>(static_cast<float>(m_currentX) + dx / distance * step);
    const int nextY = static_cast<int>(static_cast<float>(m_currentY) + dy / distance * step);
    if (nextX == m_currentX && nextY == m_currentY) {
      // The last pixel on a slant truncates to no move on either axis: the
      // origin would stop one pixel short for good.
      m_currentX = m_targetX;
      m_currentY = m_targetY;
    } else {
      m_currentX = nextX;
      m_currentY = nextY;
    }
  }
  // Done on each tick, moving or not, so the grid also follows a drag or a zoom, which change the
  // origin elsewhere.
  ApplyBackgroundScroll();
}

void CTechTreeViewWindow::ApplyBackgroundScroll() {
  ISceneNode* node = GetBackground();
  void* found = nullptr;
  // A background that does not offer this interface simply does not scroll. On success the query
  // hands over a reference, which is released at the end.
  if (node == nullptr || !node->QueryInterface(IID_IBackground, &found) || found == nullptr) return;
  auto* background = static_cast<IBackground*>(found);
  // The grid moves at half the tree's speed.
  D3DXMATRIX scroll, matrix;
  D3DXMatrixTranslation(&scroll, -static_cast<float>(m_currentX) / 2048.0f, -static_cast<float>(m_currentY) / 1536.0f,
                        0.0f);
  D3DXMatrixMultiply(&matrix, &scroll, &m_backgroundMatrix);
  background->SetTextureMatrix(&matrix);
  background->Release();
}

// The tree moves further per mouse pixel the farther the camera is: at distance 150 a drag of 10
// moves it by 15. A step that would cross the limit is dropped whole, not shortened, and each axis
// is judged alone, so a drag can still slide along an edge.
void CTechTreeViewWindow::PanByDrag(POINT from, POINT to) {
  const float k = (m_pCamera != nullptr ? m_pCamera->GetDistance() : kStartDistance) * 0.01f;
  int dx = static_cast<int>(static_cast<float>(to.x - from.x) * k);
  int dy = static_cast<int>(static_cast<float>(to.y - from.y) * k);
  ComputeScreenRect();
  const float margin = 10.0f * k;
  // The tree may leave the view's edge by at most the margin, per axis.
  if (dx > 0 && static_cast<float>(m_content.left + dx) > static_cast<float>(screenRect.left) + margin) dx = 0;
  if (dx < 0 && static_cast<float>(m_content.right + dx) < static_cast<float>(screenRect.right) - margin) dx = 0;
  if (dy > 0 && static_cast<float>(m_content.top + dy) > static_cast<float>(screenRect.top) + margin) dy = 0;
  if (dy < 0 && static_cast<float>(m_content.bottom + dy) < static_cast<float>(screenRect.bottom) - margin) dy = 0;
  m_currentX += dx;
  m_currentY += dy;
  // The target follows the drag; otherwise the next tick would glide the tree back.
  m_targetX = m_currentX;
  m_targetY = m_currentY;
}

void CTechTreeViewWindow::ZoomBy(float delta) {
  if (m_pCamera == nullptr) return;
  ComputeScreenRect();
  const float r = m_expanded ? 0.5f : 2.0f;
  const float contentWidth = static_cast<float>(m_content.right - m_content.left);
  const float contentHeight = static_cast<float>(m_content.bottom - m_content.top);
  const float viewX = static_cast<float>(screenRect.left) + static_cast<float>(width) * 0.5f;
  const float viewY = static_cast<float>(screenRect.top) + static_cast<float>(height) * r;
  const bool hadContent = contentWidth > 0.0f && contentHeight > 0.0f;
  // The view's anchor point is kept as a fraction of the content, read before the zoom since the
  // new layout replaces the bounds. With the anchor at 500, the origin at 100 and content 800
  // wide, the fraction is 0.5; if the content grows to 1200, the origin becomes 500 - 600 = -100
  // and the same place stays under the anchor.
  const float fx = hadContent ? (viewX - static_cast<float>(m_currentX)) / contentWidth : 0.0f;
  const float fy = hadContent ? (viewY - static_cast<float>(m_currentY)) / contentHeight : 0.0f;
  m_pCamera->Zoom(delta, true);
  // Nothing was drawn yet: there is no place to keep.
  if (!hadContent) return;
  // The layout again at the new scale, for the new content bounds.
  m_layoutOnly = true;
  DrawTree(nullptr, nullptr);
  m_layoutOnly = false;
  const float newWidth = static_cast<float>(m_content.right - m_content.left);
  const float newHeight = static_cast<float>(m_content.bottom - m_content.top);
  m_targetX = static_cast<int>(viewX - newWidth * fx);
  m_targetY = static_cast<int>(viewY - newHeight * fy);
  FitNarrowContent(m_targetX, m_targetY);
  m_currentX = m_targetX;
  m_currentY = m_targetY;
}

void CTechTreeViewWindow::ZoomIn() { ZoomBy(-kKeyZoom); }
void CTechTreeViewWindow::ZoomOut() { ZoomBy(kKeyZoom); }

// ---- Input -------------------------------------------------------------------

void CTechTreeViewWindow::NotifyScreen(DWORD kind, LONG techId) {
  // The nearest screen above: frames between pass nothing on.
  for (MWin* above = parent; above != nullptr; above = above->parent)
    if (auto* screen = dynamic_cast<classEditFieldWin*>(above)) {
      // The technology travels in the first parameter and the control's identifier inside the
      // message. With no screen above, the loop ends and the notice is dropped.
      screen->OnMessage(this, MWinMessage(kind, static_cast<WORD>(id)), static_cast<WPARAM>(techId), 0);
      return;
    }
}

// Takes screen coordinates. The selection is changed before the screen is told, so a handler that
// asks the view finds the new one.
void CTechTreeViewWindow::OnClick(DWORD kind, int x, int y) {
  if (m_root == nullptr) return;
  CTechTreeNode* node = NodeAt(x, y);
  if (node == nullptr || node == m_root || !IsNodeVisible(node)) return;
  m_selected = node;
  CentreOn(node, false);
  const DWORD chosen = kind == MWIN_MSG_LDOUBLECLICK ? kTechChosenTwice : kTechChosen;
  LONG techId = -1;
  if (node->GetTechCount() >= 2) {
    // A group sends two notices: first its first unknown technology, then the one under the
    // pointer, which is therefore the last the screen hears.
    if (const classTech* first = node->GetFirstUnresearchedTech()) NotifyScreen(chosen, first->m_Id);
    node->SetSelectedIndex(SegmentAt(node, x));
    if (const classTech* tech = node->GetSelectedTech()) techId = tech->m_Id;
  } else if (const classTech* tech = node->GetFirstUnresearchedTech()) {
    techId = tech->m_Id;
  }
  // Minus one means that no technology was found, and nothing more is sent.
  if (techId == -1) return;
  NotifyScreen(chosen, techId);
  // A right click chooses like a left one and then asks for the description, in that order.
  if (kind == MWIN_MSG_RCLICK) NotifyScreen(kDescriptionAsked, techId);
}

LONG CTechTreeViewWindow::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  switch (kind) {
    case MWIN_MSG_TICK:
      ScrollTick();
      // The base class needs the tick too; wheel and clicks end here with 1.
      return CModelViewWindow::OnMessage(window, message, wparam, lparam);
    case MWIN_MSG_WHEEL: {
      IPlumvexAppHooks* hooks = GetAppHooks();
      // Whole notches only (the division truncates toward zero).
      const int notches = hooks != nullptr ? hooks->GetMouseWheelDelta() / 120 : 0;
      const bool shift = hooks != nullptr && (hooks->GetMouseKeyFlags() & MK_SHIFT) != 0;
      // A wheel delta of 240 is two notches, a change of -20; with Shift the same turn gives
      // -2000.
      ZoomBy(static_cast<float>(notches) * kWheelZoom * (shift ? 100.0f : 1.0f));
      return 1;
    }
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_LDOUBLECLICK:
    case MWIN_MSG_RCLICK:
      // The point comes in the view's own coordinates; the boxes are kept
      // in the screen's.
      ComputeScreenRect();
      OnClick(kind, MWinPointX(lparam) + screenRect.left, MWinPointY(lparam) + screenRect.top);
      return 1;
    default:
      return CModelViewWindow::OnMessage(window, message, wparam, lparam);
  }
}
