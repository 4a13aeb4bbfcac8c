// The window base: tree, geometry, drawing, show and hide, lifetime.
#include "ui/framework/mwin.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "core/debug_log.h"
#include "render9/d3dx9core.h"
#include "ui/framework/key_maps.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/font_manager.h"
#include "ui/framework/texture_painter.h"
#include "platform/safeguards.h"

MWin* g_pRootWindow = nullptr;
MWin* g_pCaptureWindow = nullptr;
MWin* g_pFocusWindow = nullptr;
MWin* g_pFocusLockWindow = nullptr;
MWin* g_pHoverWindow = nullptr;
WORD g_WindowIdCounter = 1;
MWin* g_pToolTipWindow = nullptr;
bool g_bToolTipsEnabled = true;

// Hands out the current counter and then advances it. 0xFFFE is still given out, and the call
// after it returns 4, so ids can repeat in a long run.
WORD NextWindowId() {
  const WORD id = g_WindowIdCounter;
  // Past 0xFFFE the counter would reach the reserved ids 0xFFFF and 0 to 3.
  g_WindowIdCounter = id >= 0xFFFE ? 4 : static_cast<WORD>(id + 1);
  return id;
}

namespace {

// Positions and sizes are stored as shorts; this limit, used with either sign, keeps the narrowing
// casts from wrapping.
constexpr int kMaxCoordinate = 32767;

// The live windows by serial (main thread, like the tree).
std::unordered_map<std::uint64_t, MWin*>& LiveWindows() {
  static std::unordered_map<std::uint64_t, MWin*> windows;
  return windows;
}
// Serials count up and are not handed out again, so an old serial cannot find a newer window that
// happens to occupy the same address.
std::uint64_t g_NextWindowSerial = 1;

// Values in range pass silently; others are logged with the window's name and pulled to the nearer
// limit, so a width of 40000 becomes 32767.
int ClampLogged(const MWin* window, const char* what, int value, int low, int high) {
  if (value >= low && value <= high) return value;
  DebugMessage("%s %s %d clamped to %d..%d", window->name, what, value, low, high);
  return std::clamp(value, low, high);
}

}  // namespace

MWin::MWin(MWin* parentWindow) : parent(parentWindow), owner(parentWindow) {
  material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
  material.Specular = {0.0f, 0.0f, 0.0f, 0.0f};
  material.Emissive = {0.0f, 0.0f, 0.0f, 0.0f};
  material.Power = 0.0f;
  serial_ = g_NextWindowSerial++;
  LiveWindows()[serial_] = this;
  // The first window made without a parent becomes the root. Later parentless windows stay outside
  // its tree and are reached through their own pointers.
  if (parentWindow == nullptr) {
    if (g_pRootWindow == nullptr) g_pRootWindow = this;
    return;
  }
  // AddChild takes this lock again on the same thread, which works because the mutex is recursive.
  std::lock_guard<std::recursive_mutex> lock(parentWindow->childLock);
  parentWindow->AddChild(this);
}

MWin* MWin::FindBySerial(std::uint64_t serial) {
  const auto found = LiveWindows().find(serial);
  return found != LiveWindows().end() ? found->second : nullptr;
}

// Drops the serial first, then the globals and the parent's entry, so no lookup returns this
// window while the rest is torn down. Children still listed are logged and cut loose, not deleted;
// DeleteChildren is the call that frees them.
MWin::~MWin() {
  LiveWindows().erase(serial_);
  LeaveGlobals();
  if (parent != nullptr) parent->RemoveChild(this);
  if (!m_items.empty()) {
    DebugMessage("Not all child windows deleted for window ID: %d, pos %d, %d, size %d, %d.", id, x, y, width,
                 height);
    for (MWin* child : m_items) {
      if (child == nullptr) continue;
      DebugMessage("Child %s with ID: %d, pos %d, %d, size %d, %d.", child->name, child->id, child->x, child->y,
                   child->width, child->height);
      // The children outlive this window: they must not point back at it.
      child->parent = nullptr;
      if (child->owner == this) child->owner = nullptr;
    }
  }
  delete texturePainter;
  texturePainter = nullptr;
  ReleaseSprite();
  if (g_pRootWindow == this) g_pRootWindow = nullptr;
  if (g_pToolTipWindow == this) g_pToolTipWindow = nullptr;
}

// Every global naming the window lets go of it; the lock's marks on the
// ancestors go too. No message reaches the window: it is being destroyed.
void MWin::LeaveGlobals() {
  // The marks are cleared while the lock still names this window, and the pointer is dropped
  // afterwards.
  if (g_pFocusLockWindow == this) {
    SetLockMarks(false);
    g_pFocusLockWindow = nullptr;
  }
  if (g_pFocusWindow == this) g_pFocusWindow = nullptr;
  if (g_pCaptureWindow == this) g_pCaptureWindow = nullptr;
  if (g_pHoverWindow == this) g_pHoverWindow = nullptr;
  if (inTickList) StopTicks();
  // A key map must not call a handler on a freed window.
  if (KeyMapManager* keyMaps = GetKeyMapManager()) keyMaps->ForgetTarget(this);
}

HRESULT MWin::AddChild(MWin* child) {
  std::lock_guard<std::recursive_mutex> lock(childLock);
  m_items.push_back(child);
  return S_OK;
}

// An index out of range gives null, which the loops over children test for, as the list can shrink
// between reading the count and fetching an entry.
MWin* MWin::GetChild(int index) { return InRange(index) ? m_items[static_cast<size_t>(index)] : nullptr; }

void MWin::SetChild(int index, MWin* child) {
  if (InRange(index)) m_items[static_cast<size_t>(index)] = child;
}

int MWin::IndexOfChild(MWin* child) {
  const int count = static_cast<int>(m_items.size());
  for (int i = 0; i < count; ++i)
    if (GetChild(i) == child) return i;
  return -1;
}

// Takes out the first matching entry and keeps the order of the others, which is also their
// drawing order. E_FAIL means the window was not in the list; the child's own parent pointer is
// left alone.
HRESULT MWin::RemoveChild(MWin* child) {
  std::lock_guard<std::recursive_mutex> lock(childLock);
  auto it = std::find(m_items.begin(), m_items.end(), child);
  if (it == m_items.end()) return E_FAIL;
  m_items.erase(it);
  return S_OK;
}

void MWin::Create() { created = 1; }
DWORD MWin::IsCreated() { return created; }

void MWin::SetPosition(int newX, int newY) {
  x = static_cast<short>(ClampLogged(this, "x", newX, -kMaxCoordinate, kMaxCoordinate));
  y = static_cast<short>(ClampLogged(this, "y", newY, -kMaxCoordinate, kMaxCoordinate));
  edges.left = edges.right = x;
  edges.top = edges.bottom = y;
  // Screen rectangles are cached through the whole subtree, so a move has to recompute the
  // descendants' too.
  UpdateLayout();
}

// A single zero dimension takes the value of the other, making a square: 64 x 0 becomes 64 x 64.
// With both zero the size stays 0 x 0.
void MWin::SetSize(int newWidth, int newHeight) {
  if (newWidth == 0 || newHeight == 0) {
    EchoDebugMessage("%s setting size %d x %d", name, newWidth, newHeight);
    if (newWidth == 0) newWidth = newHeight;
    if (newHeight == 0) newHeight = newWidth;
  }
  width = static_cast<short>(ClampLogged(this, "width", newWidth, 0, kMaxCoordinate));
  height = static_cast<short>(ClampLogged(this, "height", newHeight, 0, kMaxCoordinate));
  // These edges are inclusive: x 100 and width 50 give right 149. The screen rectangle instead
  // ends one past the last pixel, at 150.
  edges.left = x;
  edges.right = static_cast<short>(x + width - 1);
  edges.top = y;
  edges.bottom = static_cast<short>(y + height - 1);
  UpdateLayout();
}

void MWin::OnStateChanged() {}
void MWin::OnVisibilityChanged(int) {}
DWORD MWin::AcceptsMouseWheel() { return acceptsWheel; }

void MWin::SetDisabled(DWORD newDisabled, DWORD showLook) {
  // Compares the raw values, so repeating the present value leaves the look as it is, whatever
  // showLook says.
  if (newDisabled == disabled) return;
  disabled = newDisabled;
  const bool hasHideImage = (imageStates & MWIS_DISABLED) != 0;
  // Enabling restores the normal look even when showLook is 0. A window with a disabled image
  // switches images; one without it is dimmed through alpha, 102 of 255 being 40 percent.
  if (newDisabled == 0) {
    if (hasHideImage) {
      SetImageState(1);
    } else if (texturePainter != nullptr) {
      texturePainter->SetAlpha(255);
    }
  } else if (showLook != 0) {
    if (hasHideImage) {
      SetImageState(4);
    } else if (texturePainter != nullptr) {
      texturePainter->SetAlpha(102);
    }
  }
}

void MWin::SetDisabledTree(DWORD newDisabled, DWORD showLook) {
  SetDisabled(newDisabled, showLook);
  // Every descendant is disabled whatever the flag: kept as designed.
  for (int i = 0; i < ChildCount(); ++i)
    if (MWin* child = GetChildAt(i)) child->SetDisabledTree(1, showLook);
}

// Hides the direct children one by one; deeper windows keep their own flags and count as hidden
// through their ancestors. A child hidden this way stays hidden when this window is shown again.
void MWin::HideChildren(DWORD alsoSelf) {
  if (alsoSelf != 0) Hide(1);
  for (int i = 0; i < ChildCount(); ++i)
    if (MWin* child = GetChildAt(i)) child->Hide(1);
}

// Each window sums its own ancestor chain, so positions must be set before this runs. It also
// resets the hit rectangle to the window's own area, undoing any widening by
// ComputeBoundsWithChildren.
void MWin::UpdateLayout() {
  ComputeScreenRect();
  if (texturePainter != nullptr) texturePainter->SetRect(screenRect);
  for (int i = 0; i < ChildCount(); ++i)
    if (MWin* child = GetChildAt(i)) child->UpdateLayout();
}

// Draws the background, then the text, then the children in list order, so later siblings cover
// earlier ones. The result is that of this window's text alone: E_FAIL is normal for a visible
// window without text.
HRESULT MWin::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  if (IsHidden()) return E_FAIL;
  if (texturePainter != nullptr) texturePainter->Render(device);
  const HRESULT result = RenderText(device, fontManager);
  // Re-read each step: a window may be unlinked while the tree draws.
  for (int i = 0; i < ChildCount(); ++i)
    if (MWin* child = GetChildAt(i)) child->Render(device, fontManager);
  return result;
}

HRESULT MWin::RenderText(IDirect3DDevice9*, FontManager* fontManager) {
  if (text.empty() || fontName.empty()) return E_FAIL;
  // The sprite may belong to an ancestor. Its Begin and End close here before any child draws, so
  // windows sharing one sprite do not nest their batches.
  ID3DXSprite* drawSprite = FindSprite();
  if (drawSprite == nullptr || fontManager == nullptr) return E_FAIL;
  drawSprite->Begin(D3DXSPRITE_ALPHABLEND);
  fontManager->DrawText(GetFontName(), text, GetTextRect(), GetTextFormat(), textColour, drawSprite,
                        GetTextEffectDistance(), IsTextOutlined() != 0, GetTextEffectColour(), 0);
  return drawSprite->End();
}

// Passed down the tree because any window may own a sprite, and Direct3D needs such resources let
// go before the device is reset. OnResetDevice is the counterpart.
HRESULT MWin::OnLostDevice() {
  if (sprite != nullptr) sprite->OnLostDevice();
  for (int i = 0; i < ChildCount(); ++i)
    if (MWin* child = GetChildAt(i)) child->OnLostDevice();
  return S_OK;
}

HRESULT MWin::OnResetDevice(IDirect3DDevice9* device) {
  if (sprite != nullptr) sprite->OnResetDevice();
  for (int i = 0; i < ChildCount(); ++i)
    if (MWin* child = GetChildAt(i)) child->OnResetDevice(device);
  return S_OK;
}

void MWin::SetImageState(UINT state) {
  if (texturePainter == nullptr) return;
  // States 2, 3 and 4 need their matching image flag. A refused request keeps the present image
  // and shownImageState; other states, such as 1, go straight through.
  if ((state == 2 && (imageStates & MWIS_PRESSED) == 0) || (state == 3 && (imageStates & MWIS_HOVER) == 0) ||
      (state == 4 && (imageStates & MWIS_DISABLED) == 0))
    return;
  texturePainter->SetImageState(state);
  shownImageState = state;
}

DWORD MWin::GetTextFormat() { return textFormat; }

DWORD MWin::HitTest(int px, int py) {
  const RECT& rect = GetHitRect();
  // The right and bottom edges are outside: a rectangle from 100 to 150 is hit at 149 but not at
  // 150.
  if (px < rect.left || px >= rect.right || py < rect.top || py >= rect.bottom) return 0;
  if (alphaHitTest == 0 || texturePainter == nullptr) return 1;
  // These locals hide the window's own x and y; they receive the point relative to its top left
  // corner for the alpha test.
  short x = 0;
  short y = 0;
  ScreenToClient(px, py, &x, &y);
  return texturePainter->HitTestAlpha(POINT{x, y}) ? 1 : 0;
}

// Works from the leaves up, so a widened child widens its parent in turn. Just the hit rectangle
// grows, while screenRect keeps the window's own area; this lets FindWindowAt reach children that
// stick out of their parent.
void MWin::ComputeBoundsWithChildren() {
  ComputeScreenRect();
  for (int i = 0; i < ChildCount(); ++i) {
    MWin* child = GetChildAt(i);
    if (child == nullptr) continue;
    child->ComputeBoundsWithChildren();
    hitRect.left = std::min(hitRect.left, child->hitRect.left);
    hitRect.top = std::min(hitRect.top, child->hitRect.top);
    hitRect.right = std::max(hitRect.right, child->hitRect.right);
    hitRect.bottom = std::max(hitRect.bottom, child->hitRect.bottom);
  }
}

// The copy lives in a member because a reference to it is returned.
const RECT& MWin::GetTextRect() {
  textRect = GetScreenRect();
  return textRect;
}

DWORD MWin::IsTextOutlined() { return (flags & MWF_TEXT_OUTLINE) != 0 ? 1 : 0; }
int MWin::GetTextEffectDistance() { return textEffectDistance; }
void MWin::SetTextEffectDistance(int distance) { textEffectDistance = distance; }
std::string MWin::GetFontName() { return fontName; }
std::string MWin::GetAltFontName() { return altFontName; }

void MWin::SetFontName(const char* newName) {
  if (newName != nullptr) fontName = newName;
}

void MWin::SetAltFontName(const char* newName) {
  if (newName != nullptr) altFontName = newName;
}

void MWin::SetColour(BYTE red, BYTE green, BYTE blue) {
  // Alpha is forced to opaque: 16, 32, 48 gives 0xFF102030. The colour is stored and passed to the
  // children even when colourize is off; that flag governs the painter alone.
  colour = 0xFF000000u | static_cast<DWORD>(red) << 16 | static_cast<DWORD>(green) << 8 | blue;
  if (colourize != 0 && texturePainter != nullptr) texturePainter->SetColour(red, green, blue);
  for (int i = 0; i < ChildCount(); ++i)
    if (MWin* child = GetChildAt(i)) child->SetColour(red, green, blue);
}

void MWin::SetColourARGB(D3DCOLOR argb) {
  colour = argb;
  if (colourize != 0 && texturePainter != nullptr) texturePainter->SetColourARGB(argb, true);
  for (int i = 0; i < ChildCount(); ++i)
    if (MWin* child = GetChildAt(i)) child->SetColourARGB(colour);
}

void MWin::EnableColourize(DWORD flag) { colourize = flag; }

// Null clears the text, unlike the font name setters, where null keeps the old name.
void MWin::SetText(const char* newText) {
  if (newText == nullptr) {
    text.clear();
  } else {
    text = newText;
  }
}

const char* MWin::GetText() { return text.c_str(); }
void MWin::SetTextColour(D3DCOLOR argb) { textColour = argb; }
D3DCOLOR MWin::GetTextEffectColour() { return textEffectColour; }

void MWin::SetTextOffset(int offsetX, int offsetY) {
  textOffsetX = static_cast<short>(offsetX);
  textOffsetY = static_cast<short>(offsetY);
}

// Moving the window to the end of its parent's list makes it draw last and be hit tested first
// among its siblings. If the parent does not list it, it is not added.
void MWin::BringToFront(DWORD flag) {
  if (flag == 0 || parent == nullptr) return;
  if (parent->RemoveChild(this) == S_OK) parent->AddChild(this);
}

void MWin::Hide(int mode) {
  if ((flags & MWF_HIDDEN) != 0) return;
  // Gives up the focus lock before hiding when its holder is this window or lies beneath it. The
  // bit test spares the ancestor walk for windows without the mark.
  if ((lockMarks & 1) != 0 && ContainsWindow(g_pFocusLockWindow)) g_pFocusLockWindow->UnlockFocus();
  // Sent before the hidden flag is set, so the window still counts as visible while it handles the
  // leave message, provided its ancestors are visible.
  DispatchWindowMessage(this, MWinMessage(MWIN_MSG_MOUSE_LEAVE, 0), 0, 0);
  flags |= MWF_HIDDEN;
  OnVisibilityChanged(0);
  if (mode == 1 && parent != nullptr) parent->OnVisibilityChanged(0);
  if (ContainsWindow(g_pFocusWindow)) KillFocus();
  // The pointer has not moved, but the window under it may have changed, so the root is sent a
  // mouse move at the present position.
  if (g_pRootWindow != nullptr) {
    short px = 0, py = 0;
    GetAppHooks()->GetMousePosition(px, py);
    DispatchWindowMessage(g_pRootWindow, MWinMessage(MWIN_MSG_MOUSE_MOVE, 0),
                          reinterpret_cast<WPARAM>(&g_pRootWindow->edges), MWinPoint(px, py));
  }
}

namespace {

// Depth first, the window before its children: the last one visited keeps
// the focus.
void FocusOnShow(MWin* window) {
  if ((window->focusFlags & MWFF_FOCUS_ON_SHOW) != 0) MWin::SetFocus(window);
  for (int i = 0; i < window->ChildCount(); ++i)
    if (MWin* child = window->GetChildAt(i)) FocusOnShow(child);
}

}  // namespace

// Creates the window on first use, even if it was not hidden. It clears this window's own flag
// alone, so under a hidden ancestor IsHidden still answers true.
void MWin::Show() {
  if (created == 0) Create();
  if ((flags & MWF_HIDDEN) == 0) return;
  flags &= ~MWF_HIDDEN;
  FocusOnShow(this);
  OnVisibilityChanged(0);
}

MWin* MWin::FindWindowAt(POINT point) {
  if (IsHidden() || HitTest(point.x, point.y) == 0) return nullptr;
  if ((flags & MWF_SUBTREE_TRANSPARENT) == 0) {
    // Walks the children backwards, the reverse of drawing order, so the topmost one wins. A point
    // outside this window's hit rectangle has already been rejected, so its children are not
    // asked.
    for (int i = ChildCount() - 1; i >= 0; --i) {
      MWin* child = GetChildAt(i);
      if (child == nullptr || IsHidden(child) || (child->flags & MWF_SUBTREE_TRANSPARENT) != 0) continue;
      if (MWin* found = child->FindWindowAt(point)) return found;
    }
  }
  // A window transparent to the mouse can still yield a child, but it does not return itself.
  return (flags & MWF_MOUSE_TRANSPARENT) != 0 ? nullptr : this;
}

void MWin::SetName(const char* newName) {
  // Zeroing the whole buffer and copying at most its size less one keeps the name terminated; a
  // longer name is cut.
  std::memset(name, 0, sizeof(name));
  if (newName == nullptr) return;
  std::strncpy(name, newName, sizeof(name) - 1);
}

void MWin::SetToolTipText(const char* newText) {
  toolTip.clear();
  if (newText != nullptr) toolTip = newText;
}

// Adopts an existing window, replacing its owner along with its parent. It joins at the end of the
// list and so draws above its siblings.
HRESULT MWin::AttachChild(MWin* child) {
  if (child == nullptr) {
    _AssertMsg("mwin", 641);
    return S_OK;
  }
  std::lock_guard<std::recursive_mutex> lock(childLock);
  AddChild(child);
  child->parent = this;
  child->owner = this;
  return S_OK;
}

// The lock covers the lookup alone. Once the pointer is returned, nothing here keeps the child
// alive.
MWin* MWin::GetChildAt(int index) {
  std::lock_guard<std::recursive_mutex> lock(childLock);
  return GetChild(index);
}

int MWin::ChildCount() {
  std::lock_guard<std::recursive_mutex> lock(childLock);
  return static_cast<int>(m_items.size());
}

void MWin::DeleteChildren() {
  std::vector<MWin*> children;
  {
    std::lock_guard<std::recursive_mutex> lock(childLock);
    // The list is emptied before any child is deleted, so destructors cannot disturb the loop and
    // no deleted child can be found through this window.
    children.swap(m_items);
  }
  for (MWin* child : children) {
    if (child == nullptr) continue;
    child->DeleteChildren();
    // With no parent set, the child's destructor skips RemoveChild; it has already left the list.
    child->parent = nullptr;
    delete child;
  }
}

// Searches depth first, this window before its children, so with duplicate ids the first in tree
// order is returned.
MWin* MWin::FindWindowById(WORD wanted) {
  if (id == wanted) return this;
  for (int i = 0; i < ChildCount(); ++i)
    if (MWin* child = GetChildAt(i))
      if (MWin* found = child->FindWindowById(wanted)) return found;
  return nullptr;
}

MWin* MWin::FindWindowByName(const char* wanted) {
  if (wanted == nullptr) return nullptr;
  if (std::strcmp(name, wanted) == 0) return this;
  for (int i = 0; i < ChildCount(); ++i)
    if (MWin* child = GetChildAt(i))
      if (MWin* found = child->FindWindowByName(wanted)) return found;
  return nullptr;
}

// Adds the offsets of this window and all its ancestors. For a window at 10, 20 in a root at 100,
// 50, the point 5, 5 becomes 115, 75. Either output may be null.
void MWin::ClientToScreen(int px, int py, short* outX, short* outY) {
  short sx = static_cast<short>(px), sy = static_cast<short>(py);
  for (const MWin* w = this; w != nullptr; w = w->parent) {
    sx = static_cast<short>(sx + w->x);
    sy = static_cast<short>(sy + w->y);
  }
  if (outX != nullptr) *outX = sx;
  if (outY != nullptr) *outY = sy;
}

// The inverse of ClientToScreen: for that same window, 115, 75 gives back 5, 5.
void MWin::ScreenToClient(int px, int py, short* outX, short* outY) {
  short sx = static_cast<short>(px), sy = static_cast<short>(py);
  for (const MWin* w = this; w != nullptr; w = w->parent) {
    sx = static_cast<short>(sx - w->x);
    sy = static_cast<short>(sy - w->y);
  }
  if (outX != nullptr) *outX = sx;
  if (outY != nullptr) *outY = sy;
}

RECT MWin::GetRect() const { return RECT{x, y, x + width, y + height}; }

void MWin::ComputeScreenRect() {
  short left = 0, top = 0;
  for (const MWin* w = this; w != nullptr; w = w->parent) {
    left = static_cast<short>(left + w->x);
    top = static_cast<short>(top + w->y);
  }
  screenRect = RECT{left, top, left + width, top + height};
  hitRect = screenRect;
}

namespace {
// An empty rectangle stands for one not yet computed, so a window with zero width or height is
// recomputed at each request.
bool IsEmptyRect(const RECT& rect) { return rect.right == rect.left || rect.bottom == rect.top; }
}  // namespace

const RECT& MWin::GetScreenRect() {
  if (IsEmptyRect(screenRect)) ComputeScreenRect();
  return screenRect;
}

const RECT& MWin::GetHitRect() {
  if (IsEmptyRect(hitRect)) ComputeScreenRect();
  return hitRect;
}

// A window is hidden when it or any ancestor carries the flag, and null counts as hidden.
bool MWin::IsHidden(const MWin* window) {
  if (window == nullptr) return true;
  for (const MWin* w = window; w != nullptr; w = w->parent)
    if ((w->flags & MWF_HIDDEN) != 0) return true;
  return false;
}

// The point is in the parent's coordinates, like x and y, and both ends are included: x 100, width
// 50 and margin 5 accept 95 to 155.
bool MWin::IsNear(int px, int py, int margin) const {
  return px >= x - margin && px <= x + width + margin && py >= y - margin && py <= y + height + margin;
}

void MWin::UpdateHitTestFlags() {
  bool allTransparent = true;
  for (int i = 0; i < ChildCount(); ++i) {
    MWin* child = GetChildAt(i);
    if (child == nullptr) continue;
    // Children go first because their fresh flags decide this one. A mouse transparent window
    // without children qualifies at once; one child that takes the mouse keeps the whole chain
    // above it searchable.
    child->UpdateHitTestFlags();
    if ((child->flags & MWF_SUBTREE_TRANSPARENT) == 0) allTransparent = false;
  }
  if ((flags & MWF_MOUSE_TRANSPARENT) != 0 && allTransparent) {
    flags |= MWF_SUBTREE_TRANSPARENT;
  } else {
    flags &= ~MWF_SUBTREE_TRANSPARENT;
  }
}

HRESULT MWin::CreateSprite(IDirect3DDevice9* device) {
  ReleaseSprite();
  return D3DXCreateSprite(device, &sprite);
}

void MWin::ReleaseSprite() {
  if (sprite != nullptr) sprite->Release();
  sprite = nullptr;
}

// Finds the nearest sprite going upwards, so one on the root serves every window below that has
// none closer.
ID3DXSprite* MWin::FindSprite() {
  for (MWin* w = this; w != nullptr; w = w->parent)
    if (w->sprite != nullptr) return w->sprite;
  return nullptr;
}

TexturePainter* MWin::EnsureTexturePainter() {
  if (texturePainter == nullptr) {
    texturePainter = new TexturePainter();
    // UpdateLayout passes the rectangle to a painter that already exists, so one made later has to
    // be given it here.
    texturePainter->SetRect(GetScreenRect());
  }
  return texturePainter;
}

// A window contains itself; null is contained by none.
bool MWin::ContainsWindow(const MWin* window) const {
  for (const MWin* w = window; w != nullptr; w = w->parent)
    if (w == this) return true;
  return false;
}

void NotifyWindowList(WindowListNode* first, DWORD message, WPARAM wparam, LPARAM lparam) {
  // The next link is read after the handler returns, so a handler must leave its own node valid.
  // Windows that are hidden or have no handler are passed over.
  for (WindowListNode* node = first; node != nullptr; node = node->next) {
    MWin* window = node->window;
    if (window != nullptr && window->messageProc != nullptr && !window->IsHidden())
      window->messageProc(window, message, wparam, lparam);
  }
}
