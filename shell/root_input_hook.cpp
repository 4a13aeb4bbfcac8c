#include "shell/root_input_hook.h"

#include <ctime>

#include "core/debug_log.h"
#include "core/ini_file.h"
#include "core/sound_system.h"
#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_topics.h"
#include "galaxy/save_slots.h"
#include "graphics/image_gen.h"
#include "platform/app_window.h"
#include "platform/files.h"
#include "platform/format.h"
#include "render9/d3dx9tex.h"
#include "shell/composition_root.h"
#include "shell/game_start.h"
#include "shell/main_window.h"
#include "shell/render_device.h"
#include "shell/shell_folders.h"
#include "shell/shell_screens.h"
#include "ui/framework/key_maps.h"
#include "ui/framework/mwin.h"
#include "ui/framework/tool_tip_win.h"
#include "ui/screens/fleet/starport_wnd.h"
#include "platform/safeguards.h"

namespace {

constexpr DWORD kHookPrintScreenKey = 0x2C;
constexpr DWORD kHookCtrlValueBit = 0x4000;

int g_screenShotFormat = 0;
// Set while a key or character is offered to the focus window: a window
// without a procedure of its own passes it to its parent, and from a child
// of the root that is this hook again.
bool g_offeringToFocus = false;

struct ScreenShotKind {
  const char* extension;
  DWORD fileFormat;
};
constexpr ScreenShotKind kScreenShotKinds[] = {{"jpg", D3DXIFF_JPG},
                                               {"bmp", D3DXIFF_BMP},
                                               {"tga", D3DXIFF_TGA},
                                               {"png", D3DXIFF_PNG},
                                               {"dib", D3DXIFF_DIB}};

bool HookKnownScreenShotFormat() {
  return g_screenShotFormat >= 0 &&
         g_screenShotFormat < static_cast<int>(sizeof(kScreenShotKinds) / sizeof(kScreenShotKinds[0]));
}

// 1 when the focus window consumed the message. A focus window the player
// cannot see (one given the focus while a screen around it was hidden, as
// the invasion screen's map is at start-up) takes no key: it would keep the
// shown screens' key maps from ever hearing it.
LONG HookOfferToFocus(DWORD message, WPARAM wParam, LPARAM lParam) {
  if (g_pFocusWindow == nullptr || g_offeringToFocus || MWin::IsHidden(g_pFocusWindow)) return 0;
  g_offeringToFocus = true;
  const LONG answer = g_pFocusWindow->Notify(message, wParam, lParam);
  g_offeringToFocus = false;
  return answer;
}

// 1 when no key map took the key, else 0.
LONG HookDispatchToKeyMaps(DWORD key, DWORD modifiers, bool pressed) {
  KeyMapManager* maps = GetKeyMapManager();
  if (maps == nullptr) return 1;
  return maps->Dispatch(key & ~kHookCtrlValueBit, modifiers, kKeyInputKeyboard, pressed ? 1 : 0);
}

MWin* HookGameScreen() { return FindMainScreen("CGameScreen"); }

bool HookSnapBackOn() {
  return g_pPreferences == nullptr || g_pPreferences->GetFloat("Display", "SnapBack", 1.0f) != 0.0f;
}

// The movie window's end (0x0400) and the popup manager's failure (0x0401).
LONG HookMovieOver(bool failed) {
  if (g_pSoundSystem != nullptr) g_pSoundSystem->SetSuspended(false);
  IShellScreens& screens = ShellScreens();
  const bool already = failed ? screens.IsMovieWindowHidden() : !screens.IsMoviePlaying();
  screens.HideMovieWindow();
  if (already) return 1;
  StartGameInitializeProcess();
  if (failed) {
    MWin* tutorial = FindMainScreen("CTutorialWnd");
    if (tutorial != nullptr && !tutorial->IsHidden() && g_pSoundSystem != nullptr)
      g_pSoundSystem->Play("UM_MainTheme");
  }
  // Carried out once: a later movie (a technology's) finds nothing pending.
  if (IsGameStartPending()) FinishGameStart();
  return 1;
}

LONG HookKeyUp(DWORD message, WPARAM wParam, LPARAM lParam) {
  const DWORD value = static_cast<DWORD>(wParam & 0xFFFF);
  const DWORD modifiers = static_cast<DWORD>((wParam >> 16) & 0xFFFF);
  if ((value & ~kHookCtrlValueBit) == kHookPrintScreenKey && (modifiers & kHookCtrlValueBit) != 0) {
    TakeScreenShot();
    return 1;
  }
  if (HookOfferToFocus(message, wParam, lParam) == 1) return 1;
  if ((value & ~kHookCtrlValueBit) == kKeyCtrl && HookSnapBackOn()) {
    MWin* game = HookGameScreen();
    if (game != nullptr && !game->IsHidden()) ShellScreens().SnapBackCamera();
  }
  return HookDispatchToKeyMaps(value, modifiers & (kModCtrl | kModShift), false);
}

LONG HookKeyDown(DWORD message, WPARAM wParam, LPARAM lParam) {
  if (HookOfferToFocus(message, wParam, lParam) == 1) return 1;
  const DWORD key = static_cast<DWORD>(wParam & 0xFFFF) & ~kHookCtrlValueBit;
  DWORD modifiers = static_cast<DWORD>(lParam) & (kModCtrl | kModShift);
  // A key pressed while a button is held with Ctrl or Shift: the mouse's
  // last message knows the modifier even when the keyboard's did not.
  const WORD mouse = GetMouseKeyFlags();
  if ((mouse & MK_CONTROL) != 0 && key != kKeyCtrl) modifiers |= kModCtrl;
  if ((mouse & MK_SHIFT) != 0 && key != kKeyShift) modifiers |= kModShift;
  return HookDispatchToKeyMaps(key, modifiers, true);
}

}  // namespace

LONG RootInputHook(MWin*, DWORD message, WPARAM wParam, LPARAM lParam) {
  const DWORD kind = message >> 16;
  // A key the focus window handed back to its parent, the root: it was
  // not consumed there, and the outer call goes on to the key maps.
  if (g_offeringToFocus && (kind == MWIN_MSG_CHAR || kind == MWIN_MSG_KEY_UP || kind == MWIN_MSG_KEY_DOWN))
    return 0;
  switch (kind) {
    case kMovieEndedMessage:
      return HookMovieOver(false);
    case kMovieFailedMessage:
      return HookMovieOver(true);
    case 0x0402:
    case 0x0403:
      return 1;
    case CStarportWnd::kOrbitChanged:
      // The troop loading window took a ship out of orbit: the starport
      // shows its slots again.
      if (g_pStarportWnd != nullptr) g_pStarportWnd->RefreshOrbitList();
      return 1;
    case MWIN_MSG_CHAR:
      HookOfferToFocus(message, wParam, lParam);
      return 1;
    case MWIN_MSG_KEY_UP:
      return HookKeyUp(message, wParam, lParam);
    case MWIN_MSG_KEY_DOWN:
      return HookKeyDown(message, wParam, lParam);
    case MWIN_MSG_HOVER:
      // The hover reached the root: the pointer rests on no window with a
      // tooltip.
      if (g_bToolTipsEnabled && g_pToolTipWindow != nullptr && !g_pToolTipWindow->IsHidden())
        g_pToolTipWindow->Hide(0);
      return 1;
    default:
      break;
  }
  if (kind >= kFirstGameNotification && kind <= kLastGameNotification) {
    MWin* game = HookGameScreen();
    // A game screen without a procedure of its own would hand the
    // notification back to the root.
    if (game != nullptr && game->messageProc != nullptr) game->Notify(message, wParam, lParam);
  }
  return 0;
}

void InstallRootInputHook() {
  if (g_pRootWindow != nullptr) g_pRootWindow->messageProc = &RootInputHook;
}

void SetScreenShotFormat(int format) { g_screenShotFormat = format; }
int GetScreenShotFormat() { return g_screenShotFormat; }

std::string ScreenShotFileName(std::int64_t seconds) {
  if (!HookKnownScreenShotFormat()) return {};
  const char* extension = kScreenShotKinds[g_screenShotFormat].extension;
  const std::string folder = GetUserDataDirectory() + "/ScreenShots/";
  const long long time = static_cast<long long>(seconds);
  const classCivilization* civ = nullptr;
  if (g_pGameSession != nullptr && !g_pGameSession->IsLoading() && g_pGalaxy != nullptr &&
      g_ulLocalPlayerID != CIV_SLOT_NONE)
    civ = g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
  // The empire's name is the player's text: made plain before it joins the
  // path.
  const std::string empire = civ != nullptr ? PlainFileName(civ->Banner().m_DisplayName) : std::string();
  if (!empire.empty())
    return plat::Format("%sQV2UM_%s_%lld.%s", folder.c_str(), empire.c_str(), time, extension);
  return plat::Format("%sQV2UM_%lld.%s", folder.c_str(), time, extension);
}

bool TakeScreenShot() {
  const std::string file = ScreenShotFileName(static_cast<std::int64_t>(std::time(nullptr)));
  if (file.empty() || g_pD3DDevice == nullptr) return false;
  const std::string folder = GetUserDataDirectory() + "/ScreenShots";
  if (!plat::DirectoryExists(folder) && !plat::CreateFolder(folder)) {
    DebugMessage("Could not create the screenshot folder %s", folder.c_str());
    return false;
  }
  IDirect3DSurface9* backBuffer = nullptr;
  if (FAILED(g_pD3DDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) ||
      backBuffer == nullptr)
    return false;
  D3DSURFACE_DESC desc{};
  backBuffer->GetDesc(&desc);
  const HRESULT hr = QV2ImageGen::CreateScreenShotImage(file.c_str(), desc.Width, desc.Height,
                                                        kScreenShotKinds[g_screenShotFormat].fileFormat);
  backBuffer->Release();
  if (FAILED(hr)) return false;
  DebugMessage("Screenshot %s", file.c_str());
  return true;
}
