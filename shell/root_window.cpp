#include "shell/root_window.h"

#include <memory>
#include <string>

#include "shell/cheat_keys.h"
#include "shell/frame_loop.h"
#include "shell/game_keys.h"
#include "shell/render_device.h"
#include "shell/shell_links.h"
#include "ui/framework/font_manager.h"
#include "ui/framework/key_maps.h"
#include "ui/framework/mwin.h"
#include "ui/framework/tool_tip_win.h"
#include "platform/safeguards.h"

namespace {
std::unique_ptr<MWin> g_root;
std::unique_ptr<KeyMapManager> g_keyMaps;

// The controls draw their labels through the sprite of the nearest window
// that has one, and no screen makes its own: the root's is the one they
// all find. It is made on the device the tree is drawn with, and made again
// when new display settings brought a new device.
void EnsureRootSprite(IDirect3DDevice9* device) {
  if (device == nullptr) return;
  if (ID3DXSprite* sprite = g_pRootWindow->sprite; sprite != nullptr) {
    IDirect3DDevice9* made = nullptr;
    if (SUCCEEDED(sprite->GetDevice(&made)) && made != nullptr) {
      made->Release();
      if (made == device) return;
    }
  }
  g_pRootWindow->CreateSprite(device);
}
}  // namespace

namespace {

// The root window as the main window and the frame reach it: every call
// does nothing once the root window is gone.
class CShellRootWindow final : public IRootWindow {
 public:
  // Pointer messages carry the root window's identifier as their first
  // parameter.
  LRESULT Dispatch(UINT message, WPARAM, LPARAM lParam) override {
    if (g_pRootWindow == nullptr) return 0;
    return DispatchWindowMessage(g_pRootWindow, message, g_pRootWindow->id, lParam);
  }
  LRESULT Hook(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (g_pRootWindow == nullptr || g_pRootWindow->messageProc == nullptr) return 0;
    return g_pRootWindow->messageProc(g_pRootWindow, message, wParam, lParam);
  }
  void Place(int width, int height) override {
    if (g_pRootWindow == nullptr) return;
    g_pRootWindow->SetPosition(0, 0);
    g_pRootWindow->SetSize(width, height);
  }
  void Render(IDirect3DDevice9* device) override {
    if (g_pRootWindow == nullptr) return;
    EnsureRootSprite(device);
    g_pRootWindow->Render(device, GetShellFontManager());
  }
  void OnLostDevice() override {
    if (g_pRootWindow != nullptr) g_pRootWindow->OnLostDevice();
  }
  void OnResetDevice() override {
    if (g_pRootWindow != nullptr) g_pRootWindow->OnResetDevice(g_pD3DDevice);
  }
  void DispatchTicks(float seconds) override { MWin::DispatchTicks(seconds); }
  // The sprite goes with the children: it holds the device, which is
  // released next.
  void DeleteChildren() override {
    if (g_pRootWindow == nullptr) return;
    g_pRootWindow->DeleteChildren();
    g_pRootWindow->ReleaseSprite();
  }
};

}  // namespace

void CreateRootWindow() {
  if (g_pRootWindow == nullptr) g_root = std::make_unique<MWin>(nullptr);
}

IRootWindow& ShellRootWindow() {
  static CShellRootWindow root;
  return root;
}

void DestroyRootWindow() { g_root.reset(); }

void NameRootWindow() {
  if (g_pRootWindow != nullptr) g_pRootWindow->SetName("mwinAnchor");
}

void CreateToolTipWindow(bool enabled) {
  g_bToolTipsEnabled = enabled;
  if (g_pRootWindow == nullptr || g_pToolTipWindow != nullptr) return;
  auto* tip = new ToolTipWin(g_pRootWindow, ToolTipWin::kWindowId);
  tip->fontManager = GetShellFontManager();
  if (tip->fontManager != nullptr) {
    std::string fontName;
    if (SUCCEEDED(tip->fontManager->FindOrCreateFont(fontName, "BankGothic Md BT", -12, false, false,
                                                     g_pD3DDevice, true)))
      tip->SetFontName(fontName.c_str());
  }
  tip->SetTextColour(0xFF000000);
  tip->SetBackgroundColour(255, 255, 255, 255);
  tip->SetBorderColour(0, 0, 0, 255);
  tip->borderWidth = 3;
  g_pToolTipWindow = tip;
}

void CreateKeyMaps() {
  if (g_keyMaps) return;
  g_keyMaps = std::make_unique<KeyMapManager>();
  g_keyMaps->CreateMap(keymaps::kShipName, nullptr, nullptr, keymaps::kShip, keymaps::kShipId);
  g_keyMaps->CreateMap(keymaps::kGameScreenName, &HandleGameKey, nullptr, keymaps::kGameScreen,
                       keymaps::kGameScreenId);
  // The galaxy map window installs its own map when it exists.
  g_keyMaps->CreateMap(keymaps::kStarMapName, &HandleGameKey, nullptr, keymaps::kStarMap,
                       keymaps::kStarMapId);
  // The game screen puts it in front of "GameScr" in cheat mode only.
  g_keyMaps->CreateMap(keymaps::kCheatName, &HandleCheatKey, nullptr, keymaps::kCheat, keymaps::kCheatId);
  SetKeyMapManager(g_keyMaps.get());
}

void ReleaseKeyMaps() {
  if (GetKeyMapManager() == g_keyMaps.get()) SetKeyMapManager(nullptr);
  g_keyMaps.reset();
}
