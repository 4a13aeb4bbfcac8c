// The headless window for UI, shell and screen tests: a screen (1024 x 768
// unless a test asks for another size) of headless app hooks, a device (the
// recording NullDevice, or the GL device on EGL surfaceless llvmpipe when a
// script takes screenshots), the pack manager, the font manager with the
// shipped fonts, the key-map manager, the root window "mwinAnchor" with its
// sprite, and a fake clock (nothing reads the wall clock).
//
// Globals it puts back: the display's random stream starts each harness at
// the state a program starts with and gets its earlier state back when the
// harness goes; before the device goes, a global resource manager made
// while the harness lived (by the test or by a scene the code under test
// built) is destroyed and the named-texture cache emptied (both keep the
// device's textures), and the planet-globe maker a planet screen installs
// is taken back. So the tests of one program pass in any order (CTest runs
// each program whole, shuffled).
//
// Input replay: a script (tests/fixtures/input/*.txt) holds one message a
// line; '#' starts a comment. Lines:
//   WM_MOUSEMOVE x y, WM_LBUTTONDOWN x y, WM_LBUTTONUP x y, WM_LBUTTONDBLCLK
//   x y (the same for R and M), WM_MOUSEWHEEL x y delta; a trailing SHIFT
//   or CTRL holds that key for the line
//   WM_KEYDOWN key [CTRL] [SHIFT], WM_KEYUP key, WM_CHAR c
//     key: VK_RETURN, VK_ESCAPE, VK_SPACE, VK_F1 .. VK_F12, VK_LEFT ...,
//     'A' (a quoted character), or a number
//   FRAME ms                     ticks, then a render
//   DRAG_PICK x y, DRAG_OVER x y, DRAG_DROP x y
//                                a drag's messages (0x8100 to 0x8102) at
//                                the point, routed as pointer messages
//   EXPECT NOTIFY kind name [wparam] [lparam]
//     the next notification recorded at the owner under test; kind in hex
//     (0x8020) or by name (ACTIVATE, RACTIVATE, DOUBLE_ACTIVATE,
//     STATIC_CLICK, ...); name is the sending control's window name
//   EXPECT NONE                  no notification is waiting
//   EXPECT FOCUS|HOVER|CAPTURE name|none
//   EXPECT STATE name n          the image state last shown
//   EXPECT HIDDEN name
//   EXPECT TEXT name "..."
//   EXPECT BOUND name value      through the bound-value reader, once screens
//                                bind fields
//   SCREENSHOT name              renders on the GL device and compares with
//                                tests/fixtures/golden/ui/<name>.png
//
// The harness routes as the shell's main window procedure and root input
// hook do: pointer lines update the stored
// position, key flags and capture count and go to DispatchWindowMessage at
// the root (the left click follows the release, the right and middle clicks
// come before it, under the click test: either axis moved under 5 pixels);
// key lines carry the translated codes with the 0x4000 / 0x8000 modifier
// bits and go to the focus window, then to KeyMapManager::Dispatch; a hover
// that reaches the root hides the tooltip window when one exists. A shell
// test installs the root input hook itself as the root's procedure; keys and
// characters then go through it.
//
// Notifications: the owner under test records what reaches its procedure.
// A plain test window gets the recording procedure from CreateOwner; a
// window with a procedure of its own calls RecordNotification from it (a
// message tap). Pointer, enter, leave, hover, tick and child-focus messages
// are not recorded.
//
// One harness at a time, on the main thread.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/win_types.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/mwin.h"

class FontManager;
class KeyMapManager;
class ICorePackManager;
struct IDirect3DDevice9;
struct IDirect3DTexture9;

namespace qvtest {

class WindowHarness {
 public:
  enum class Device { Recording, Gl };

  // A screen of 1024 x 768 unless a test asks for another size.
  explicit WindowHarness(Device device = Device::Recording, int width = 1024, int height = 768);
  ~WindowHarness();
  WindowHarness(const WindowHarness&) = delete;
  WindowHarness& operator=(const WindowHarness&) = delete;

  // True when the script has a SCREENSHOT line (it needs Device::Gl).
  static bool ScriptTakesScreenshots(const std::string& path);
  // The script's path under tests/fixtures/input/.
  static std::string InputScript(const std::string& fileName);

  // Runs a script file or script text; stops at the first failing line and
  // names it.
  ::testing::AssertionResult RunScript(const std::string& path);
  ::testing::AssertionResult RunText(const std::string& text, const std::string& source = "script");
  ::testing::AssertionResult RunLine(const std::string& line);
  // A left click in the middle of a shown control, as a player makes it:
  // the pointer moves there, presses and releases (hover, capture and the
  // click test all see it). Fails when the control is null.
  ::testing::AssertionResult ClickMiddle(MWin* control);

  // A shown window under the root (or parent) with the recording procedure;
  // it becomes the owner under test.
  MWin* CreateOwner(const char* name, int x, int y, int width, int height, MWin* parent = nullptr);
  void SetOwnerUnderTest(MWin* owner) { ownerUnderTest_ = owner; }
  MWin* OwnerUnderTest() const { return ownerUnderTest_; }
  // The message tap: records the message when window is the owner under
  // test and the kind is a notification.
  static void RecordNotification(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);
  // The procedure CreateOwner installs: records, answers 0.
  static LONG RecordingOwnerProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);

  // What EXPECT BOUND asks; screens install a reader when they bind fields.
  using BoundReader = std::function<bool(const std::string& name, std::string* value)>;
  void SetBoundReader(BoundReader reader) { boundReader_ = std::move(reader); }
  // What EXPECT NOTIFY takes for the sender's id: its window id, unless a
  // reader gives another (a screen built from a definition notifies with the
  // control's field id).
  using SenderIdReader = std::function<bool(MWin* sender, WORD* id)>;
  void SetSenderIdReader(SenderIdReader reader) { senderIdReader_ = std::move(reader); }

  // A solid texture for a window state (the harness keeps it alive).
  IDirect3DTexture9* SolidTexture(D3DCOLOR argb);
  // Gives the window's painter one solid image per state (1 to 4) and the
  // matching image-state bits.
  void PaintStates(MWin* window, const D3DCOLOR (&colours)[4]);
  // The shipped sans face as "Body" (14 points) and "BodyBold".
  static constexpr const char* kBodyFont = "Body";

  void Frame(DWORD milliseconds);
  void Render();
  // The screen (the owner under test's rectangle when one is set) as ARGB.
  std::vector<DWORD> Capture(RECT* area);

  IDirect3DDevice9* device() const { return device_; }
  FontManager& fonts() { return *fonts_; }
  KeyMapManager& keyMaps() { return *keyMaps_; }
  ICorePackManager* packs() const { return packs_; }
  HeadlessAppHooks& hooks() { return hooks_; }
  MWin* root() const { return root_; }
  // Milliseconds of the fake clock.
  DWORD Now() const { return clock_; }

  struct Notification {
    DWORD message;
    WPARAM wparam;
    LPARAM lparam;
  };
  std::deque<Notification>& notifications() { return notifications_; }

 private:
  ::testing::AssertionResult Pointer(const std::string& verb, const std::vector<std::string>& words);
  ::testing::AssertionResult Key(const std::string& verb, const std::vector<std::string>& words);
  ::testing::AssertionResult Expect(const std::vector<std::string>& words, const std::string& line);
  LONG SendPointer(DWORD kind, short x, short y);
  LONG SendKey(DWORD kind, DWORD key, DWORD modifiers);
  static LONG RootProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);

  ScopedHeadlessAppHooks hooks_;
  unsigned int displayStreamBefore_ = 0;
  bool resourceManagerBefore_ = false;
  IDirect3DDevice9* device_ = nullptr;
  bool gl_ = false;
  ICorePackManager* packs_ = nullptr;
  FontManager* fonts_ = nullptr;
  KeyMapManager* keyMaps_ = nullptr;
  MWin* root_ = nullptr;
  MWin* ownerUnderTest_ = nullptr;
  std::vector<IDirect3DTexture9*> textures_;
  std::deque<Notification> notifications_;
  BoundReader boundReader_;
  SenderIdReader senderIdReader_;
  DWORD clock_ = 0;
  // Pointer state of the main window procedure.
  short mouseX_ = -1, mouseY_ = -1;
  POINT press_[3] = {};
  int captureCount_ = 0;
  DWORD keyFlags_ = 0;
  std::map<DWORD, DWORD> keyDownModifiers_;
};

}  // namespace qvtest
