// The headless window and its input replay.
#include "support/window_harness.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/resource_pack.h"
#include "golden.h"
#include "graphics/display_random.h"
#include "graphics/galaxy_view.h"
#include "render9/gl_device.h"
#include "render9/null_device.h"
#include "render9/test_hooks.h"
#include "scene3d/resource_manager.h"
#include "support/test_support.h"
#include "ui/framework/font_manager.h"
#include "ui/framework/tool_tip_win.h"
#include "ui/framework/key_maps.h"
#include "ui/framework/named_textures.h"
#include "ui/framework/texture_painter.h"

namespace qvtest {

namespace {

// The library answers only whether it could make one: made here, it goes
// again at once.
bool GlobalResourceManagerExists() {
  // Failure counts as "one already exists", whatever the reason for it. The destructor then leaves
  // the global manager alone, so a manager this harness did not see being made is not destroyed.
  if (FAILED(InitializeGlobalResourceManager())) return true;
  DestroyGlobalResourceManager();
  return false;
}

// The live harness, or null between harnesses. Window procedures are plain static functions
// without an object, so RecordNotification finds the queue through this pointer.
WindowHarness* g_Harness = nullptr;

// Win32 button and key flags of pointer messages.
constexpr DWORD kMkLButton = 0x01, kMkRButton = 0x02, kMkShift = 0x04, kMkControl = 0x08, kMkMButton = 0x10;

// Splits a script line at spaces and tabs, keeping a quoted text or a quoted character as one
// word. EXPECT TEXT title "Two words" gives four words, the last still in its quotes, which Expect
// checks for and strips.
std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    // A quote opens a text only where a word begins; one inside a word is an ordinary character.
    // Without a closing quote the text runs to the end of the line, and i then lands past the end,
    // which stops the loop.
    if (line[i] == '"') {
      const size_t end = line.find('"', i + 1);
      const size_t stop = end == std::string::npos ? line.size() : end;
      words.push_back(line.substr(i, stop - i + 1));  // keeps the quotes
      i = stop + 1;
    } else if (line[i] == '\'' && i + 2 < line.size() && line[i + 2] == '\'') {
      // Taken as three characters whatever the middle one is, so ' ' stays one word although it
      // holds a blank.
      words.push_back(line.substr(i, 3));
      i += 3;
    } else {
      const size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
      words.push_back(line.substr(start, i - start));
    }
  }
  return words;
}

// Cuts the line at the first '#' that begins a comment. A '#' between double quotes is text, so
// the quotes are counted along the way.
std::string StripComment(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    // The apostrophe test lets WM_CHAR '#' through. It looks only at the character before, so a
    // comment after a quoted character needs a space: 'A' # note is cut, 'A'# note is not.
    if (line[i] == '#' && !quoted && !(i > 0 && line[i - 1] == '\'')) return line.substr(0, i);
  }
  return line;
}

// Accepts a word only when it is a number from end to end, and leaves *out alone otherwise. Base 0
// takes the prefix into account: 0x8020 is hex, 32 is decimal and 010 is octal 8. An overflowing
// number comes back clamped to the limits of long long, so callers with a narrower range check it
// themselves.
bool ParseNumber(const std::string& word, long long* out) {
  if (word.empty()) return false;
  char* end = nullptr;
  const long long value = std::strtoll(word.c_str(), &end, 0);
  if (end == nullptr || *end != '\0') return false;
  *out = value;
  return true;
}

// The translated code of a key word, as the main window procedure makes it.
bool ParseKey(const std::string& word, DWORD* code) {
  struct Named {
    const char* name;
    DWORD code;
  };
  // Names are tried first, then the function keys, the quoted character and last the plain number,
  // so a word that fits none of the earlier forms still has to parse completely as a number.
  static const Named kNames[] = {
      {"VK_ESCAPE", kKeyEscape}, {"VK_BACK", kKeyBackspace}, {"VK_TAB", kKeyTab},     {"VK_PAUSE", kKeyPause},
      {"VK_PRIOR", kKeyPageUp},  {"VK_NEXT", kKeyPageDown},  {"VK_END", kKeyEnd},     {"VK_HOME", kKeyHome},
      {"VK_LEFT", kKeyLeft},     {"VK_UP", kKeyUp},          {"VK_RIGHT", kKeyRight}, {"VK_DOWN", kKeyDown},
      {"VK_INSERT", kKeyInsert}, {"VK_DELETE", kKeyDelete},  {"VK_RETURN", kKeyEnter}, {"VK_CONTROL", kKeyCtrl},
      {"VK_SHIFT", kKeyShift},   {"VK_SPACE", kKeySpace},    {"VK_SNAPSHOT", 44},
  };
  for (const Named& n : kNames)
    if (word == n.name) {
      *code = n.code;
      return true;
    }
  // The number after VK_F counts from F1: VK_F5 gives f = 5 and so kKeyF1 + 4. VK_F alone or
  // VK_F13 falls through to the number test, which refuses it.
  if (word.rfind("VK_F", 0) == 0) {
    long long f = 0;
    if (ParseNumber(word.substr(4), &f) && f >= 1 && f <= 12) {
      *code = kKeyF1 + static_cast<DWORD>(f - 1);
      return true;
    }
  }
  // The character's own code, so '5' is 53 while a bare 5 is code 5. The cast through unsigned
  // char keeps a byte above 127 from turning into a huge DWORD by sign extension.
  if (word.size() == 3 && word[0] == '\'' && word[2] == '\'') {
    *code = static_cast<unsigned char>(word[1]);
    return true;
  }
  long long value = 0;
  // SendKey and Key pack the modifiers from bit 16 upwards, so a code must fit in the 16 bits
  // below them.
  if (ParseNumber(word, &value) && value >= 0 && value <= 0xFFFF) {
    *code = static_cast<DWORD>(value);
    return true;
  }
  return false;
}

// Turns the kind word of EXPECT NOTIFY into a message kind, by name or by number. Zero and
// anything above 0xFFFF are refused, and *kind then keeps its value.
bool ParseKind(const std::string& word, DWORD* kind) {
  struct Named {
    const char* name;
    DWORD kind;
  };
  static const Named kNames[] = {
      {"ACTIVATE", MWIN_MSG_ACTIVATE},       {"RACTIVATE", MWIN_MSG_RACTIVATE},
      {"DOUBLE_ACTIVATE", MWIN_MSG_DOUBLE_ACTIVATE}, {"STATIC_CLICK", MWIN_MSG_STATIC_CLICK},
      {"SLIDER", MWIN_MSG_SLIDER},           {"SPIN_SELECT", MWIN_MSG_SPIN_SELECT},
      {"LIST_SELECT", MWIN_MSG_LIST_SELECT}, {"CHAR", MWIN_MSG_CHAR},
      {"KEY_DOWN", MWIN_MSG_KEY_DOWN},       {"KEY_UP", MWIN_MSG_KEY_UP},
  };
  for (const Named& n : kNames)
    if (word == n.name) {
      *kind = n.kind;
      return true;
    }
  long long value = 0;
  if (ParseNumber(word, &value) && value > 0 && value <= 0xFFFF) {
    *kind = static_cast<DWORD>(value);
    return true;
  }
  return false;
}

// Decides what enters the notification queue. The messages left out come from moving the pointer,
// changing focus or running frames; recorded, they would stand between the notifications a script
// expects and make EXPECT NONE fail. A kind not listed here is recorded.
bool IsRecordedKind(DWORD kind) {
  if (IsPointerKind(kind)) return false;
  switch (kind) {
    case MWIN_MSG_MOUSE_ENTER:
    case MWIN_MSG_MOUSE_LEAVE:
    case MWIN_MSG_HOVER:
    case MWIN_MSG_TICK:
    case MWIN_MSG_CHILD_FOCUS:
    case MWIN_MSG_CHILD_UNFOCUS:
      return false;
    default:
      return true;
  }
}

// Null becomes "none", the word a script writes in EXPECT FOCUS none, so Expect can compare plain
// strings.
std::string WindowName(const MWin* window) { return window != nullptr ? window->name : "none"; }

// True when the window is still in the tree; compares pointers only, so a
// freed owner is never read.
bool InTree(MWin* root, const MWin* window) {
  if (root == window) return true;
  for (int i = 0; i < root->ChildCount(); ++i)
    if (MWin* child = root->GetChildAt(i); child != nullptr && InTree(child, window)) return true;
  return false;
}

}  // namespace

// The initialisers note the display stream and whether a resource manager exists before the body,
// or any code under test, changes either. The body then sets up the device ahead of the fonts and
// the root sprite, which are created on it.
WindowHarness::WindowHarness(Device device, int width, int height)
    : displayStreamBefore_(g_DisplayRandom.state), resourceManagerBefore_(GlobalResourceManagerExists()) {
  g_Harness = this;
  // What drawing draws from the display stream then follows from the test
  // alone, not from what the program's earlier tests drew.
  g_DisplayRandom.Seed(CrtStream{}.state);
  hooks_.SetScreenSize(width, height);
  if (device == Device::Gl) {
    // Records which device was asked for, not that it was made. If creation fails the test is
    // marked as failed but the constructor goes on with a null device_, which the later steps
    // check for.
    gl_ = true;
    if (FAILED(r9::CreateHeadlessDevice(static_cast<UINT>(width), static_cast<UINT>(height), &device_))) {
      ADD_FAILURE() << "no EGL display with a GL 3.3 core context";
      device_ = nullptr;
    }
  } else {
    r9::NullDevice* null = nullptr;
    if (SUCCEEDED(r9::CreateNullDevice(static_cast<UINT>(width), static_cast<UINT>(height), &null))) device_ = null;
  }
  hooks_.SetDevice(device_);
  if (CreatePackManager(&packs_)) hooks_.SetResourcePacks(packs_);

  fonts_ = new FontManager();
  hooks_.SetFontManager(fonts_);
  std::string family;
  // FixturePath starts in tests/fixtures, so two levels up is the folder that holds both tests and
  // gamedata.
  const std::string fontFolder = FixturePath("../../gamedata/fonts/");
  fonts_->AddPrivateFont(fontFolder + "DejaVuSans.ttf", family);
  fonts_->AddPrivateFont(fontFolder + "DejaVuSans-Bold.ttf", family);
  fonts_->LoadFaceAliases(fontFolder + "FontAliases.ini");
  // The fonts are created on the device; without one, kBodyFont and "BodyBold" do not exist under
  // those names.
  if (device_ != nullptr) {
    fonts_->CreateFont(kBodyFont, "DejaVu Sans", 14, false, false, device_);
    fonts_->CreateFont("BodyBold", "DejaVu Sans", 14, true, false, device_);
  }

  keyMaps_ = new KeyMapManager();
  SetKeyMapManager(keyMaps_);

  root_ = new MWin(nullptr);
  root_->SetName("mwinAnchor");
  root_->SetSize(width, height);
  // RootProc also serves as a marker: SendKey and Key compare messageProc with it to learn whether
  // a test has installed a root procedure of its own.
  root_->messageProc = &RootProc;
  if (device_ != nullptr) root_->CreateSprite(device_);
}

// Takes things down in the reverse of their dependence. Windows go first, since their sprites and
// painters use the fonts and textures; then the managers and textures; the device goes last,
// because all of these may still hold something made on it.
WindowHarness::~WindowHarness() {
  root_->DeleteChildren();
  root_->ReleaseSprite();
  delete root_;
  // The global pointer is cleared before the object is deleted, so it does not point at freed
  // memory in between. The font manager and the packs below follow the same order.
  SetKeyMapManager(nullptr);
  delete keyMaps_;
  fonts_->ReleaseAll();
  hooks_.SetFontManager(nullptr);
  delete fonts_;
  // Gives back the one reference SolidTexture kept for each texture. The windows that drew with
  // them are already deleted.
  for (IDirect3DTexture9* texture : textures_) texture->Release();
  hooks_.SetResourcePacks(nullptr);
  if (packs_ != nullptr) packs_->Release();
  // A manager or a named texture left behind would hand the next test this
  // device's textures.
  if (!resourceManagerBefore_) DestroyGlobalResourceManager();
  ReleaseAllNamedTextures();
  // A planet screen made under the root installs the map's maker of planet
  // globe textures for the rest of the program; its screen is gone now.
  SetPlanetSurfaceTextureMaker(nullptr);
  hooks_.SetDevice(nullptr);
  if (device_ != nullptr) device_->Release();
  g_DisplayRandom.state = displayStreamBefore_;
  g_Harness = nullptr;
}

// Reads the script with the same splitting as RunLine, so a SCREENSHOT that is commented out does
// not count. It is static because the answer is needed before a harness exists, to choose its
// device. An unreadable file gives false; RunScript is what reports it.
bool WindowHarness::ScriptTakesScreenshots(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string> words = SplitWords(StripComment(line));
    if (!words.empty() && words[0] == "SCREENSHOT") return true;
  }
  return false;
}

std::string WindowHarness::InputScript(const std::string& fileName) { return FixturePath("input/" + fileName); }

::testing::AssertionResult WindowHarness::RunScript(const std::string& path) {
  std::ifstream in(path);
  if (!in) return ::testing::AssertionFailure() << "cannot read script " << path;
  std::stringstream text;
  text << in.rdbuf();
  return RunText(text.str(), path);
}

::testing::AssertionResult WindowHarness::ClickMiddle(MWin* control) {
  if (control == nullptr) return ::testing::AssertionFailure() << "no control to click";
  const RECT& r = control->GetScreenRect();
  // Integer division rounds the middle to a whole pixel: left 100 and right 141 give x = 120. The
  // click is then run as script text, so it takes the same path as scripted input; the move line
  // sends nothing if the pointer is already there.
  const std::string at = std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
  return RunText("WM_MOUSEMOVE " + at + "\nWM_LBUTTONDOWN " + at + "\nWM_LBUTTONUP " + at, "click");
}

::testing::AssertionResult WindowHarness::RunText(const std::string& text, const std::string& source) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before the line runs and for blank and comment lines too, so the number in a failure
    // matches the line in the script file.
    ++number;
    ::testing::AssertionResult result = RunLine(line);
    if (!result) return ::testing::AssertionFailure() << source << ":" << number << ": " << line << ": "
                                                      << result.message();
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult WindowHarness::RunLine(const std::string& rawLine) {
  const std::vector<std::string> words = SplitWords(StripComment(rawLine));
  // A blank line, or one holding just a comment, passes without doing anything.
  if (words.empty()) return ::testing::AssertionSuccess();
  const std::string& verb = words[0];
  // Keys must be picked out before the general WM_ test below, which would hand them to Pointer.
  if (verb.rfind("WM_KEY", 0) == 0 || verb == "WM_CHAR") return Key(verb, words);
  if (verb.rfind("WM_", 0) == 0) return Pointer(verb, words);
  if (verb == "FRAME") {
    long long ms = 0;
    // FRAME 0 is allowed: it dispatches a tick of zero seconds and renders, leaving the clock
    // where it is.
    if (words.size() != 2 || !ParseNumber(words[1], &ms) || ms < 0 || ms > 60000)
      return ::testing::AssertionFailure() << "FRAME takes milliseconds (0 to 60000)";
    Frame(static_cast<DWORD>(ms));
    return ::testing::AssertionSuccess();
  }
  if (verb == "EXPECT") return Expect(words, rawLine);
  // The drag messages, which no control of the framework sends: a screen
  // test feeds them where a player's drag begins, passes and ends.
  if (verb == "DRAG_PICK" || verb == "DRAG_OVER" || verb == "DRAG_DROP") {
    long long x = 0, y = 0;
    if (words.size() != 3 || !ParseNumber(words[1], &x) || !ParseNumber(words[2], &y) || x < -32768 ||
        x > 32767 || y < -32768 || y > 32767)
      return ::testing::AssertionFailure() << "expected " << verb << " x y";
    // Unlike WM_MOUSEMOVE, a drag line is sent even when the point has not changed. It does move
    // the stored position, so a WM_MOUSEMOVE to the same point afterwards sends nothing.
    mouseX_ = static_cast<short>(x);
    mouseY_ = static_cast<short>(y);
    hooks_.SetMouseState(mouseX_, mouseY_, 0, keyFlags_);
    const DWORD kind = verb == "DRAG_PICK" ? 0x8100u : verb == "DRAG_OVER" ? 0x8101u : 0x8102u;
    SendPointer(kind, mouseX_, mouseY_);
    return ::testing::AssertionSuccess();
  }
  if (verb == "SCREENSHOT") {
    if (words.size() != 2) return ::testing::AssertionFailure() << "SCREENSHOT takes a name";
    if (!gl_)
      return ::testing::AssertionFailure() << "screenshots need the GL device";
    // Renders without ticking, so the picture shows the state the earlier lines left and the clock
    // stays put.
    Render();
    RECT area{};
    const std::vector<DWORD> pixels = Capture(&area);
    // Empty when there is no device or the read fails, and also when the owner under test lies
    // wholly off the screen.
    if (pixels.empty()) return ::testing::AssertionFailure() << "no back buffer to read";
    return MatchesGolden("ui", words[1], pixels, static_cast<UINT>(area.right - area.left),
                         static_cast<UINT>(area.bottom - area.top));
  }
  return ::testing::AssertionFailure() << "unknown line";
}

// Sends a message in at the root, with keyFlags_ as they are at this moment. Callers therefore
// update the flags and the hooks' mouse state before calling it.
LONG WindowHarness::SendPointer(DWORD kind, short x, short y) {
  return DispatchWindowMessage(root_, MWinMessage(kind, 0), keyFlags_, MWinPoint(x, y));
}

::testing::AssertionResult WindowHarness::Pointer(const std::string& verb, const std::vector<std::string>& given) {
  // Trailing SHIFT or CTRL hold that key for this line (mouse key flags).
  std::vector<std::string> words = given;
  DWORD held = 0;
  // The first three words are the verb, x and y and are left in place. WM_MOUSEWHEEL 10 20 120
  // SHIFT loses its last word and has the four it needs; without the 120 it is left with three and
  // fails below.
  while (words.size() > 3 && (words.back() == "SHIFT" || words.back() == "CTRL")) {
    // As the main window stores them: the button flag and the modifier's
    // own high bit (0x8000 Shift, 0x4000 Control), which some windows read.
    held |= words.back() == "SHIFT" ? kMkShift | 0x8000 : kMkControl | 0x4000;
    words.pop_back();
  }
  keyFlags_ |= held;
  // Drops the held modifier bits on every way out, failures included, while button flags stay
  // until their release. WM_LBUTTONDOWN 10 20 SHIFT sends the flags 0x8005 and leaves 0x0001 for
  // the next line.
  struct Release {
    DWORD& flags;
    DWORD bits;
    ~Release() { flags &= ~bits; }
  } release{keyFlags_, held};
  long long x = 0, y = 0, delta = 0;
  const bool wheel = verb == "WM_MOUSEWHEEL";
  // The range test makes the casts to short below exact; a larger number would wrap round to
  // another point.
  if (words.size() != (wheel ? 4u : 3u) || !ParseNumber(words[1], &x) || !ParseNumber(words[2], &y) ||
      (wheel && !ParseNumber(words[3], &delta)) || x < -32768 || x > 32767 || y < -32768 || y > 32767)
    return ::testing::AssertionFailure() << "expected " << verb << (wheel ? " x y delta" : " x y");
  const auto px = static_cast<short>(x), py = static_cast<short>(y);
  if (verb == "WM_MOUSEMOVE") {
    // A move to the point where the pointer already is sends nothing, even if SHIFT or CTRL
    // differs this time. The position starts at (-1, -1), so the first move onto the screen
    // counts.
    if (px == mouseX_ && py == mouseY_) return ::testing::AssertionSuccess();
    mouseX_ = px;
    mouseY_ = py;
    hooks_.SetMouseState(px, py, 0, keyFlags_);
    SendPointer(MWIN_MSG_MOUSE_MOVE, px, py);
    return ::testing::AssertionSuccess();
  }
  mouseX_ = px;
  mouseY_ = py;
  if (wheel) {
    // The message itself carries no delta. A window reads it from the mouse state, which must be
    // set before the message goes out.
    hooks_.SetMouseState(px, py, static_cast<int>(delta), keyFlags_);
    SendPointer(MWIN_MSG_WHEEL, px, py);
    return ::testing::AssertionSuccess();
  }
  // One row per button; the row's index is also its slot in press_. clickAfterUp holds the order
  // of click and release, which differs for the left button.
  struct Button {
    char letter;
    DWORD flag, down, up, click, dblclick;
    bool clickAfterUp;
  };
  static const Button kButtons[] = {
      {'L', kMkLButton, MWIN_MSG_LBUTTON_DOWN, MWIN_MSG_LBUTTON_UP, MWIN_MSG_LCLICK, MWIN_MSG_LDOUBLECLICK, true},
      {'R', kMkRButton, MWIN_MSG_RBUTTON_DOWN, MWIN_MSG_RBUTTON_UP, MWIN_MSG_RCLICK, MWIN_MSG_RDOUBLECLICK, false},
      {'M', kMkMButton, MWIN_MSG_MBUTTON_DOWN, MWIN_MSG_MBUTTON_UP, MWIN_MSG_MCLICK, MWIN_MSG_MDOUBLECLICK, false},
  };
  for (int b = 0; b < 3; ++b) {
    const Button& button = kButtons[b];
    // The verb is matched in two parts: WM_LBUTTONDOWN has the prefix WM_LBUTTON and the action
    // DOWN.
    const std::string prefix = std::string("WM_") + button.letter + "BUTTON";
    if (verb.rfind(prefix, 0) != 0) continue;
    const std::string action = verb.substr(prefix.size());
    if (action == "DOWN") {
      ++captureCount_;
      // Set before sending, so the press carries its own button flag; the release below clears the
      // flag first and goes out without it.
      keyFlags_ |= button.flag;
      hooks_.SetMouseState(px, py, 0, keyFlags_);
      // Kept per button, so that with two buttons down each release is measured from its own
      // press.
      press_[b] = POINT{px, py};
      SendPointer(button.down, px, py);
    } else if (action == "UP") {
      // A release without a press before it leaves the count at zero rather than below it.
      if (captureCount_ > 0) --captureCount_;
      keyFlags_ &= ~button.flag;
      hooks_.SetMouseState(px, py, 0, keyFlags_);
      // Either axis under 5 pixels passes, so a long straight drag still
      // clicks; the main window procedure's rule, applied as it stands.
      const bool clicked = std::abs(px - press_[b].x) < 5 || std::abs(py - press_[b].y) < 5;
      // Pressed at (100, 100), a release at (300, 103) is a click because 3 is under 5; one at
      // (105, 105) is not, as both axes moved the full 5.
      if (clicked && !button.clickAfterUp) SendPointer(button.click, px, py);
      SendPointer(button.up, px, py);
      if (clicked && button.clickAfterUp) SendPointer(button.click, px, py);
    } else if (action == "DBLCLK") {
      // Leaves the button flag, the press point and the capture count alone, so a later UP line is
      // still measured from the last DOWN.
      hooks_.SetMouseState(px, py, 0, keyFlags_);
      SendPointer(button.dblclick, px, py);
    } else {
      // The prefix belongs to one button only, so there is nothing further to try; this leaves the
      // loop for the failure below.
      break;
    }
    // Goes straight to SendPointer, past the check above that drops a move to an unchanged point,
    // so windows get a move after each button message.
    SendPointer(MWIN_MSG_MOUSE_MOVE, px, py);
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "unknown pointer message";
}

// The root input hook's key routing: the focus window first, then the key
// maps.
LONG WindowHarness::SendKey(DWORD kind, DWORD key, DWORD modifiers) {
  MWinDeliveryScope scope;
  // A modifier key does not count as its own modifier: WM_KEYDOWN VK_CONTROL CTRL is sent without
  // kModCtrl.
  if (key == kKeyCtrl) modifiers &= ~kModCtrl;
  if (key == kKeyShift) modifiers &= ~kModShift;
  // The low 16 bits hold the key with 0x4000 added for Ctrl, the high 16 bits the modifiers. 'A'
  // with CTRL has 0x4041 in the low half and kModCtrl in the high half; Shift appears only in the
  // high half.
  const DWORD value = key | ((modifiers & kModCtrl) != 0 ? 0x4000u : 0u);
  const WPARAM wparam = value | (static_cast<WPARAM>(modifiers) << 16);
  const LPARAM lparam = kind == MWIN_MSG_KEY_DOWN ? static_cast<LPARAM>(modifiers) : 0;
  // The shell's root input hook, when a test installed it, routes the key.
  if (root_->messageProc != &RootProc) return root_->messageProc(root_, MWinMessage(kind, 0), wparam, lparam);
  // Only an answer of exactly 1 stops the key here. With any other answer, or with no focus
  // window, it goes on to the key maps, which get the bare key and modifiers instead of the packed
  // value.
  if (g_pFocusWindow != nullptr && g_pFocusWindow->Notify(MWinMessage(kind, 0), wparam, lparam) == 1) return 1;
  return keyMaps_->Dispatch(key, modifiers, kKeyInputKeyboard, kind == MWIN_MSG_KEY_DOWN ? 1 : 0);
}

::testing::AssertionResult WindowHarness::Key(const std::string& verb, const std::vector<std::string>& words) {
  DWORD key = 0;
  if (words.size() < 2 || !ParseKey(words[1], &key)) return ::testing::AssertionFailure() << "unknown key";
  DWORD modifiers = 0;
  for (size_t i = 2; i < words.size(); ++i) {
    if (words[i] == "CTRL") {
      modifiers |= kModCtrl;
    } else if (words[i] == "SHIFT") {
      modifiers |= kModShift;
    } else {
      return ::testing::AssertionFailure() << "modifiers are CTRL and SHIFT";
    }
  }
  if (verb == "WM_KEYDOWN") {
    // Kept per key until its WM_KEYUP, so overlapping key presses do not mix up their modifiers.
    keyDownModifiers_[key] = modifiers;
    SendKey(MWIN_MSG_KEY_DOWN, key, modifiers);
  } else if (verb == "WM_KEYUP") {
    if (words.size() != 2) return ::testing::AssertionFailure() << "WM_KEYUP takes the key alone";
    // The modifiers held when the key went down.
    SendKey(MWIN_MSG_KEY_UP, key, keyDownModifiers_[key]);
    // A release without a recorded press has just created an entry of 0 by the lookup above, so it
    // was sent without modifiers; erasing removes that entry as well.
    keyDownModifiers_.erase(key);
  } else if (verb == "WM_CHAR") {
    MWinDeliveryScope scope;
    const DWORD value = (key > 0xFF ? key : (key & 0xFF)) | ((modifiers & kModCtrl) != 0 ? 0x4000u : 0u);
    const WPARAM wparam = value | (static_cast<WPARAM>(modifiers) << 16);
    // Characters go to an installed root procedure or else to the focus window. They do not reach
    // the key maps, and with neither receiver the line passes without sending anything.
    if (root_->messageProc != &RootProc)
      root_->messageProc(root_, MWinMessage(MWIN_MSG_CHAR, 0), wparam, 0);
    else if (g_pFocusWindow != nullptr)
      g_pFocusWindow->Notify(MWinMessage(MWIN_MSG_CHAR, 0), wparam, 0);
  } else {
    return ::testing::AssertionFailure() << "unknown key message";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult WindowHarness::Expect(const std::vector<std::string>& words, const std::string&) {
  if (words.size() < 2) return ::testing::AssertionFailure() << "EXPECT what?";
  const std::string& what = words[1];
  auto find = [this](const std::string& name) { return root_->FindWindowByName(name.c_str()); };
  if (what == "NONE") {
    // Only looks at the queue. After a failure the waiting notification is still at the front.
    if (notifications_.empty()) return ::testing::AssertionSuccess();
    const Notification& n = notifications_.front();
    return ::testing::AssertionFailure() << std::hex << "notification 0x" << n.message << " is waiting";
  }
  if (what == "NOTIFY") {
    DWORD kind = 0;
    if (words.size() < 4 || words.size() > 6 || !ParseKind(words[2], &kind))
      return ::testing::AssertionFailure() << "EXPECT NOTIFY kind name [wparam] [lparam]";
    // Checked before the queue is touched, so a misspelt window name does not use up a
    // notification.
    MWin* sender = find(words[3]);
    if (sender == nullptr) return ::testing::AssertionFailure() << "no window named " << words[3];
    if (notifications_.empty()) return ::testing::AssertionFailure() << "no notification recorded";
    // Copied because pop_front destroys the entry. From here on the notification is used up, even
    // if it turns out not to match; notifications are thus compared strictly in the order they
    // arrived.
    const Notification n = notifications_.front();
    notifications_.pop_front();
    WORD senderId = sender->id;
    // A reader that answers false may already have written to senderId, so the window's own id is
    // put back.
    if (senderIdReader_ && !senderIdReader_(sender, &senderId)) senderId = sender->id;
    const DWORD expected = MWinMessage(kind, senderId);
    if (n.message != expected)
      return ::testing::AssertionFailure() << std::hex << "got 0x" << n.message << ", expected 0x" << expected;
    long long value = 0;
    // The two values are compared only when the line gives them; leaving them off accepts whatever
    // was sent.
    if (words.size() > 4 && (!ParseNumber(words[4], &value) || static_cast<WPARAM>(value) != n.wparam))
      return ::testing::AssertionFailure() << "wparam is " << n.wparam;
    if (words.size() > 5 && (!ParseNumber(words[5], &value) || static_cast<LPARAM>(value) != n.lparam))
      return ::testing::AssertionFailure() << "lparam is " << n.lparam;
    return ::testing::AssertionSuccess();
  }
  if (what == "FOCUS" || what == "HOVER" || what == "CAPTURE") {
    if (words.size() != 3) return ::testing::AssertionFailure() << "EXPECT " << what << " name|none";
    MWin* actual = what == "FOCUS" ? g_pFocusWindow : what == "HOVER" ? g_pHoverWindow : g_pCaptureWindow;
    // Compares names, so the window may sit outside the root's tree, where find would not see it.
    if (WindowName(actual) == words[2]) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " is " << WindowName(actual);
  }
  if (words.size() < 3) return ::testing::AssertionFailure() << "EXPECT " << what << " needs a window name";
  MWin* window = find(words[2]);
  // BOUND names a bound field, which need not be a window. The other checks below use window
  // without testing it again.
  if (window == nullptr && what != "BOUND") return ::testing::AssertionFailure() << "no window named " << words[2];
  if (what == "STATE") {
    long long state = 0;
    if (words.size() != 4 || !ParseNumber(words[3], &state)) return ::testing::AssertionFailure() << "EXPECT STATE name n";
    if (window->GetImageState() == state) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "state is " << window->GetImageState();
  }
  if (what == "HIDDEN") {
    if (window->IsHidden()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << words[2] << " is shown";
  }
  if (what == "TEXT") {
    // SplitWords leaves the quotes on, and both must be there. The length test stops a lone quote
    // from passing as opening and closing at once; "" is valid and expects an empty text.
    if (words.size() != 4 || words[3].size() < 2 || words[3].front() != '"' || words[3].back() != '"')
      return ::testing::AssertionFailure() << "EXPECT TEXT name \"text\"";
    const std::string expected = words[3].substr(1, words[3].size() - 2);
    if (expected == window->GetText()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "text is \"" << window->GetText() << "\"";
  }
  if (what == "BOUND") {
    if (words.size() != 4) return ::testing::AssertionFailure() << "EXPECT BOUND name value";
    if (!boundReader_) return ::testing::AssertionFailure() << "no screen binds fields here";
    std::string value;
    if (!boundReader_(words[2], &value)) return ::testing::AssertionFailure() << "no bound field " << words[2];
    // The word is compared as written, so quotes round an expected value would count as part of
    // it.
    if (value == words[3]) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "bound value is " << value;
  }
  return ::testing::AssertionFailure() << "unknown EXPECT";
}

// Answers 1 to a hover whether or not a tooltip was showing, and 0 to any other message. Keys do
// not depend on it: SendKey skips the root while this procedure is in place.
LONG WindowHarness::RootProc(MWin*, DWORD message, WPARAM, LPARAM) {
  // A hover that reaches the root rests on no window with a tooltip.
  if (MWinKind(message) == MWIN_MSG_HOVER) {
    if (g_bToolTipsEnabled && g_pToolTipWindow != nullptr && !g_pToolTipWindow->IsHidden())
      g_pToolTipWindow->Hide(0);
    return 1;
  }
  return 0;
}

// Drops a message when no harness is alive, when it reached a window other than the owner under
// test, or when its kind is not recorded. The whole message is stored, sender id included, since
// EXPECT NOTIFY compares kind and id together.
void WindowHarness::RecordNotification(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  if (g_Harness == nullptr || window == nullptr || window != g_Harness->ownerUnderTest_) return;
  if (!IsRecordedKind(MWinKind(message))) return;
  g_Harness->notifications_.push_back(Notification{message, wparam, lparam});
}

LONG WindowHarness::RecordingOwnerProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  RecordNotification(window, message, wparam, lparam);
  return 0;
}

// The window belongs to the tree: under the root it is deleted by the destructor, so a test does
// not delete it as well. A second call makes the new window the owner under test; the earlier one
// keeps its procedure, but its messages are no longer recorded.
MWin* WindowHarness::CreateOwner(const char* name, int x, int y, int width, int height, MWin* parent) {
  auto* owner = new MWin(parent != nullptr ? parent : root_);
  owner->SetName(name);
  owner->SetPosition(x, y);
  owner->SetSize(width, height);
  owner->messageProc = &RecordingOwnerProc;
  ownerUnderTest_ = owner;
  return owner;
}

// Returns null without a device or when creation fails. The caller does not release the texture;
// the destructor does so through textures_.
IDirect3DTexture9* WindowHarness::SolidTexture(D3DCOLOR argb) {
  if (device_ == nullptr) return nullptr;
  IDirect3DTexture9* texture = nullptr;
  if (FAILED(device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr)))
    return nullptr;
  D3DLOCKED_RECT locked;
  if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
    for (int row = 0; row < 8; ++row) {
      // Rows are Pitch bytes apart, which may be more than the 32 bytes that eight pixels take.
      auto* pixels = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch);
      for (int column = 0; column < 8; ++column) pixels[column] = argb;
    }
    texture->UnlockRect(0);
  }
  textures_.push_back(texture);
  return texture;
}

// State n takes colours[n - 1], so colours[0] is state 1, normal, and colours[3] is state 4,
// disabled.
void WindowHarness::PaintStates(MWin* window, const D3DCOLOR (&colours)[4]) {
  TexturePainter* painter = window->EnsureTexturePainter();
  static const char* const kStateNames[] = {"normal", "pressed", "hover", "disabled"};
  for (UINT state = 1; state <= 4; ++state) {
    IDirect3DTexture9* texture = SolidTexture(colours[state - 1]);
    // Without a device there are no images, but the state bits and the state below are still set,
    // so EXPECT STATE can be used all the same.
    if (texture != nullptr) painter->AddStateTexture(device_, kStateNames[state - 1], texture, state, false);
  }
  // Three bits for four states: normal has none, as it is the state shown when no other applies.
  window->imageStates = MWIS_PRESSED | MWIS_HOVER | MWIS_DISABLED;
  // Takes the window's rectangle as it stands now, so position and size the window before calling
  // this.
  painter->SetRect(window->GetScreenRect());
  window->SetImageState(1);
}

// Ticks come before the render, so the picture shows what they changed. Windows get seconds while
// the clock counts milliseconds: FRAME 250 adds 250 to the clock and ticks with 0.25. The ticks
// run even without a device.
void WindowHarness::Frame(DWORD milliseconds) {
  clock_ += milliseconds;
  MWin::DispatchTicks(static_cast<float>(milliseconds) / 1000.0f);
  Render();
}

void WindowHarness::Render() {
  if (device_ == nullptr) return;
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF101820, 1.0f, 0);
  // The 2D states the program's frame loop sets before it renders the
  // windows: painters and controls rely on them. Drawn with the device's
  // defaults, clear texels would replace what lies under them instead of
  // showing it, and a faded painter would not fade.
  device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device_->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
  device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device_->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  // The result is source times alpha plus what is already there times (1 - alpha): alpha 255
  // covers, alpha 0 leaves the background as it was.
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Colour and alpha are both texture times vertex colour. A white vertex colour shows the texture
  // unchanged, and a vertex alpha of 128 makes an opaque texel about half transparent.
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  device_->BeginScene();
  root_->Render(device_, fonts_);
  device_->EndScene();
}

std::vector<DWORD> WindowHarness::Capture(RECT* area) {
  std::vector<DWORD> screen;
  UINT width = 0, height = 0;
  if (device_ == nullptr || FAILED(r9::test::ReadBackBuffer(device_, &screen, &width, &height))) return {};
  RECT rect{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
  // The code under test may have deleted the owner, so its rectangle is read only after it is
  // found in the tree. Otherwise the whole screen is captured.
  if (ownerUnderTest_ != nullptr && InTree(root_, ownerUnderTest_)) {
    const RECT& owner = ownerUnderTest_->GetScreenRect();
    // Clips the owner to the screen: one from -20 to 100 is captured from 0 to 100. Right is kept
    // from falling below left, so on a screen 1024 wide an owner from 1100 to 1200 gives width 0,
    // not a negative one.
    rect.left = std::max<LONG>(owner.left, 0);
    rect.top = std::max<LONG>(owner.top, 0);
    rect.right = std::max<LONG>(rect.left, std::min<LONG>(owner.right, static_cast<LONG>(width)));
    rect.bottom = std::max<LONG>(rect.top, std::min<LONG>(owner.bottom, static_cast<LONG>(height)));
  }
  // Written only after a successful read; on the early return above the caller's rectangle is
  // unchanged.
  if (area != nullptr) *area = rect;
  std::vector<DWORD> pixels;
  // Copies the rows one after another without gaps, so the result holds exactly width times height
  // pixels of the rectangle given in area.
  for (LONG row = rect.top; row < rect.bottom; ++row)
    pixels.insert(pixels.end(), screen.begin() + row * static_cast<LONG>(width) + rect.left,
                  screen.begin() + row * static_cast<LONG>(width) + rect.right);
  return pixels;
}

}  // namespace qvtest
