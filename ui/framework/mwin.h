// The window tree: MWin is the base of every on-screen element (the root
// window, every screen, every control, every list row). Each window keeps its
// children bottom to top (the last child is drawn last and hit first), a
// parent, an owner that receives its notifications, a rectangle relative to
// its parent, text with a font and colours, an optional texture painter and
// one message procedure. Messages are routed by DispatchWindowMessage
// (ui/framework/mwin_dispatch.cpp): capture, focus lock, hit test, hover,
// enter and leave; ticks go to the windows of the tick list once a frame.
//
// Message words are 32 bits: kind in the high word, window id in the low
// word. WPARAM and LPARAM are pointer-sized, because lists and the dispatcher
// pass addresses in them (edge records, rows). Points travel in LPARAM as x
// in the low 16 bits and y in the next 16, both signed.
//
// Lifetime: a window that may still be on the stack of a delivery (a row
// whose click refills its list, a popup closed by its own button) is freed
// with MWin::DeleteWhenIdle, which unlinks it at once and frees it (and its
// subtree) when the outermost delivery returns. A destroyed window clears
// every global that names it, releases its focus lock, leaves the tick list
// and leaves its parent's list.
//
// Geometry is 16-bit: setters clamp positions to +-32767 and sizes to
// 0..32767 and log the window's name when they do.
//
// Threads: main thread only. The child lock only orders the list's readers
// and writers; it is taken parent before child, never held while a message
// procedure runs.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win_types.h"
#include "render9/d3d9.h"
#include "scene3d/hierarchical.h"

class MWin;
class TexturePainter;
class FontManager;
struct ID3DXSprite;

// Nonzero when the message was handled.
using MWinMessageProc = LONG (*)(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);

// Message kinds (the high word of the message).
enum : DWORD {
  MWIN_MSG_MOUSE_ENTER = 0x8001,
  MWIN_MSG_MOUSE_LEAVE = 0x8002,
  MWIN_MSG_MOUSE_MOVE = 0x8004,
  MWIN_MSG_LCLICK = 0x8006,
  MWIN_MSG_LDOUBLECLICK = 0x8008,
  MWIN_MSG_RCLICK = 0x800A,
  MWIN_MSG_RDOUBLECLICK = 0x800C,
  MWIN_MSG_LBUTTON_UP = 0x800E,
  MWIN_MSG_RBUTTON_UP = 0x8010,
  MWIN_MSG_LBUTTON_DOWN = 0x8012,
  MWIN_MSG_RBUTTON_DOWN = 0x8014,
  MWIN_MSG_WHEEL = 0x8016,
  MWIN_MSG_MCLICK = 0x8017,
  MWIN_MSG_MDOUBLECLICK = 0x8019,
  MWIN_MSG_MBUTTON_UP = 0x801B,
  MWIN_MSG_MBUTTON_DOWN = 0x801D,
  MWIN_MSG_ACTIVATE = 0x8020,
  MWIN_MSG_RACTIVATE = 0x8021,
  MWIN_MSG_CHAR = 0x8022,
  MWIN_MSG_SLIDER = 0x8023,
  MWIN_MSG_SET_FOCUS = 0x8030,
  MWIN_MSG_KILL_FOCUS = 0x8031,
  MWIN_MSG_KEY_UP = 0x8032,
  MWIN_MSG_KEY_DOWN = 0x8033,
  MWIN_MSG_STATIC_CLICK = 0x8036,
  MWIN_MSG_CHILD_FOCUS = 0x8038,
  MWIN_MSG_CHILD_UNFOCUS = 0x8039,
  MWIN_MSG_POPUP_DISMISS = 0x8040,
  MWIN_MSG_TICK = 0x8042,
  MWIN_MSG_SPIN_SELECT = 0x8050,
  MWIN_MSG_DOUBLE_ACTIVATE = 0x8054,
  MWIN_MSG_LIST_SELECT = 0x8405,
  MWIN_MSG_HOVER = 0x8500,
};

// Window flags.
enum : DWORD {
  MWF_HIDDEN = 0x8,
  MWF_FOCUSED = 0x20,
  MWF_NO_FOCUS = 0x2000,
  MWF_MOUSE_TRANSPARENT = 0x4000,
  MWF_SUBTREE_TRANSPARENT = 0x8000,
  MWF_HIGHLIGHTED = 0x10000,
  MWF_PRESSED = 0x40000,
  MWF_HOVER_HIGHLIGHT = 0x400000,
  MWF_ENTER_PRESSED = 0x2000000,
  MWF_CHECKED = 0x4000000,
  MWF_LATCHED = 0x10000000,
  MWF_TEXT_OUTLINE = 0x20000000,
};

// focusFlags bits.
enum : DWORD { MWFF_FOCUS_ON_SHOW = 0x1, MWFF_NAVIGABLE = 0x2 };

// imageStates bits: which optional images the painter holds.
enum : DWORD { MWIS_PRESSED = 0x2, MWIS_HOVER = 0x4, MWIS_DISABLED = 0x8 };

inline DWORD MWinMessage(DWORD kind, WORD id) { return (kind << 16) | id; }
inline DWORD MWinKind(DWORD message) { return message >> 16; }
// Pointer kinds: 0x8004 to 0x801E and 0x8100 to 0x8102.
inline bool IsPointerKind(DWORD kind) {
  return (kind >= 0x8004 && kind <= 0x801E) || (kind >= 0x8100 && kind <= 0x8102);
}
inline LPARAM MWinPoint(int x, int y) {
  return static_cast<LPARAM>(static_cast<DWORD>(static_cast<WORD>(x)) |
                             (static_cast<DWORD>(static_cast<WORD>(y)) << 16));
}
inline short MWinPointX(LPARAM point) { return static_cast<short>(static_cast<WORD>(point & 0xFFFF)); }
inline short MWinPointY(LPARAM point) { return static_cast<short>(static_cast<WORD>((point >> 16) & 0xFFFF)); }

// Kept by SetPosition and SetSize; leave messages carry its address.
struct MWinEdges {
  short left = 0;
  short right = 0;
  short top = 0;
  short bottom = 0;
};

// The window ids 0 to 3 and 0xFFFF are reserved. The counter is shared with
// the screen builder.
extern WORD g_WindowIdCounter;
// The next free id: 1, 2, ... 0xFFFE, then 4 again.
WORD NextWindowId();

class MWin : public CHierarchical<MWin*> {
 public:
  explicit MWin(MWin* parent);
  MWin(const MWin&) = delete;
  MWin& operator=(const MWin&) = delete;

  // Slots 0 to 44, in order.
  ~MWin() override;
  virtual HRESULT AddChild(MWin* child);
  // Null for an index outside the list.
  virtual MWin* GetChild(int index);
  // An index outside the list is ignored.
  virtual void SetChild(int index, MWin* child);
  virtual int IndexOfChild(MWin* child);
  virtual HRESULT RemoveChild(MWin* child);
  virtual void Create();
  virtual DWORD IsCreated();
  virtual void SetPosition(int x, int y);
  virtual void SetSize(int width, int height);
  virtual void OnStateChanged();
  virtual void OnVisibilityChanged(int mode);
  virtual DWORD AcceptsMouseWheel();
  virtual void SetDisabled(DWORD disabled, DWORD showLook);
  virtual void SetDisabledTree(DWORD disabled, DWORD showLook);
  virtual void HideChildren(DWORD alsoSelf);
  virtual void UpdateLayout();
  virtual HRESULT Render(IDirect3DDevice9* device, FontManager* fontManager);
  virtual HRESULT RenderText(IDirect3DDevice9* device, FontManager* fontManager);
  virtual HRESULT OnLostDevice();
  virtual HRESULT OnResetDevice(IDirect3DDevice9* device);
  virtual void SetImageState(UINT state);
  virtual DWORD GetTextFormat();
  virtual DWORD HitTest(int x, int y);
  virtual void ComputeBoundsWithChildren();
  virtual const RECT& GetTextRect();
  virtual DWORD IsTextOutlined();
  virtual int GetTextEffectDistance();
  virtual void SetTextEffectDistance(int distance);
  virtual std::string GetFontName();
  virtual std::string GetAltFontName();
  virtual void SetFontName(const char* name);
  virtual void SetAltFontName(const char* name);
  virtual void SetColour(BYTE red, BYTE green, BYTE blue);
  virtual void SetColourARGB(D3DCOLOR argb);
  virtual void EnableColourize(DWORD flag);
  virtual void SetText(const char* text);
  virtual const char* GetText();
  virtual void SetTextColour(D3DCOLOR argb);
  virtual D3DCOLOR GetTextEffectColour();
  virtual void SetTextOffset(int x, int y);
  virtual void BringToFront(DWORD flag);
  virtual void Hide(int mode);
  virtual void Show();
  virtual MWin* FindWindowAt(POINT point);

  // The container view routes to the window's own child operations.
  HRESULT Add(MWin* item) override { return AddChild(item); }
  MWin* Get(int index) override { return GetChild(index); }
  HRESULT Remove(MWin* item) override { return RemoveChild(item); }

  void SetName(const char* name);
  void SetToolTipText(const char* text);
  const char* GetToolTipText() const { return toolTip.empty() ? nullptr : toolTip.c_str(); }
  HRESULT AttachChild(MWin* child);
  MWin* GetChildAt(int index);
  int ChildCount();
  void DeleteChildren();
  MWin* FindWindowById(WORD id);
  MWin* FindWindowByName(const char* name);
  void ClientToScreen(int x, int y, short* outX, short* outY);
  void ScreenToClient(int x, int y, short* outX, short* outY);
  RECT GetRect() const;
  void ComputeScreenRect();
  const RECT& GetScreenRect();
  const RECT& GetHitRect();
  static bool IsHidden(const MWin* window);
  bool IsHidden() const { return IsHidden(this); }
  bool IsNear(int px, int py, int margin) const;
  void UpdateHitTestFlags();
  void SetOwner(MWin* newOwner) { owner = newOwner != nullptr ? newOwner : parent; }
  HRESULT CreateSprite(IDirect3DDevice9* device);
  void ReleaseSprite();
  ID3DXSprite* FindSprite();
  // Creates the painter on first use; the window owns it.
  TexturePainter* EnsureTexturePainter();
  // True when window is this window or lies below it.
  bool ContainsWindow(const MWin* window) const;

  // Delivery (the dispatcher's operations).
  LONG Notify(DWORD message, WPARAM wparam, LPARAM lparam);
  LONG SendToParent(DWORD message, WPARAM wparam, LPARAM lparam);
  LONG SendToOwner(DWORD message, WPARAM wparam, LPARAM lparam);
  static LONG ForwardKindToParent(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);
  static LONG BroadcastToSubtree(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);

  // Capture.
  static MWin* GetCaptureWindow();
  static MWin* SetCaptureWindow(MWin* window);
  static DWORD ReleaseCaptureWindow();

  // Focus.
  static MWin* SetFocus(MWin* window);
  static void KillFocus();
  void MoveFocus(int direction);

  // Focus lock.
  MWin* LockFocus();
  void UnlockFocus();

  // Ticks. A change made while ticks are delivered waits for the end of the
  // walk; a window stopped mid-walk gets no later tick of that walk.
  void StartTicks();
  void StopTicks();
  bool IsInTickList() const { return inTickList; }
  static void DispatchTicks(float seconds);

  // Unlinks the window from its parent and from the globals now and frees it
  // with its subtree after the outermost delivery returns (at once when no
  // delivery runs). A null window is ignored.
  static void DeleteWhenIdle(MWin* window);

  // The last state handed to the texture painter (1 until one was).
  UINT GetImageState() const { return shownImageState; }
  const MWinEdges& Edges() const { return edges; }

  // A number no other window of the run has had; code that outlives a
  // window (an animation process) keeps it instead of the pointer and asks
  // FindBySerial, which answers null once the window is gone.
  std::uint64_t Serial() const { return serial_; }
  static MWin* FindBySerial(std::uint64_t serial);

  // Fields, with their start values.
  MWin* parent;
  DWORD created = 0;
  short x = 0, y = 0;
  short width = 2, height = 2;
  MWinEdges edges;
  WORD id = 0;
  DWORD lockMarks = 0;
  DWORD alphaHitTest = 0;
  char name[256] = {};
  DWORD fieldType = 0;
  std::string fontName;
  std::string altFontName;
  std::string text;
  ID3DXSprite* sprite = nullptr;
  RECT textRect{};
  int textEffectDistance = 0;
  D3DCOLOR textColour = 0;
  D3DCOLOR hoverTextColour = 0;
  D3DCOLOR textEffectColour = 0xFF000000;
  DWORD textFormat = 273;  // DT_CENTER | DT_WORDBREAK | DT_NOCLIP
  short textOffsetX = 0, textOffsetY = 0;
  TexturePainter* texturePainter = nullptr;
  DWORD imageStates = 0;
  D3DMATERIAL9 material;
  RECT screenRect{};
  RECT hitRect{};
  std::string toolTip;
  MWin* owner;
  DWORD flags = 0;
  DWORD focusFlags = 0;
  MWinMessageProc messageProc = nullptr;
  void* messageContext = nullptr;
  DWORD navLevels = 0;
  WORD navIds[5] = {};
  DWORD disabled = 0;
  DWORD acceptsWheel = 0;
  DWORD colourize = 0;
  D3DCOLOR colour = 0xFFFFFFFF;
  std::recursive_mutex childLock;
  // Set while the window is in the tick list.
  bool inTickList = false;
  UINT shownImageState = 1;

 private:
  std::uint64_t serial_ = 0;
  void SetLockMarks(bool on);
  void LeaveGlobals();
};

// Deliveries in progress (pointer, key or tick). While one runs,
// DeleteWhenIdle only queues; the outermost scope frees the queue.
class MWinDeliveryScope {
 public:
  MWinDeliveryScope();
  ~MWinDeliveryScope();
  MWinDeliveryScope(const MWinDeliveryScope&) = delete;
  MWinDeliveryScope& operator=(const MWinDeliveryScope&) = delete;
};

// Routes a message through the tree; the handling window's result, or 0.
LONG DispatchWindowMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);

// A list of windows that follow a control; NotifyWindowList calls the
// procedure of every listed window that has one and is not hidden.
struct WindowListNode {
  WindowListNode* next = nullptr;
  MWin* window = nullptr;
};
void NotifyWindowList(WindowListNode* first, DWORD message, WPARAM wparam, LPARAM lparam);

// The tooltip window and its switch (the "EnableToolTips" preference); the
// cursor and tooltip module and the shell set them. Until then there is no
// tooltip window and tooltips count as enabled.
extern MWin* g_pToolTipWindow;
extern bool g_bToolTipsEnabled;

extern MWin* g_pRootWindow;
extern MWin* g_pCaptureWindow;
extern MWin* g_pFocusWindow;
extern MWin* g_pFocusLockWindow;
extern MWin* g_pHoverWindow;
// The tick list; a stopped entry is null until the walk that saw it ends.
extern std::vector<MWin*> g_TickWindows;
