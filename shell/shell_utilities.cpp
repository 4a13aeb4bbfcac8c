/*
 * Keeps small pieces of shared shell state behind plain functions: the last frame's counter, the
 * lost-device flag, the window flags and the pack manager. Frame time runs from the installed
 * frame clock, or the platform's counter without one, through the FrameClock functions into
 * GetFrameSeconds. A device loss runs through LoseDeviceObjects and later RestoreDeviceObjects,
 * which share one flag and visit the device's users in a fixed order. The rest supplies the names,
 * versions and folders of the running edition.
 */
#include "shell/shell_utilities.h"

#include <cstdio>

#include "battle/battle_textures.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/resource_pack.h"
#include "core/sound_system.h"
#include "core/string_table.h"
#include "core/tick_counter.h"
#include "graphics/galaxy_view.h"
#include "graphics/ship_model_cache.h"
#include "platform/clock.h"
#include "scene3d/resource_manager.h"
#include "shell/frame_loop.h"
#include "shell/main_window.h"
#include "shell/mouse_cursor.h"
#include "shell/render_device.h"
#include "shell/root_window.h"
#include "shell/shell_links.h"
#include "ui/framework/font_manager.h"
#include "ui/screens/fleet/fleet_combat_wnd.h"
#include "platform/safeguards.h"

namespace {
// Counter value at the last GetFrameSeconds call. It starts at 0, so the first call returns the
// counter's whole value in seconds, not the length of a frame.
LONGLONG g_lastSecondsCounter = 0;
bool g_showFrameRate = false;
bool g_deviceObjectsLost = false;
bool g_initialWindows = false;
bool g_gameWindows = false;
ICorePackManager* g_packManager = nullptr;

}  // namespace

Seam<IRootWindow> g_RootWindow("IRootWindow");
Seam<IGameFrame> g_GameFrame("IGameFrame");
Seam<IFrameClock> g_FrameClock("IFrameClock");

// Counter and frequency must come from the same clock; one swapped in between two GetFrameSeconds
// calls would make it subtract unrelated readings.
LONGLONG FrameClockCounter() {
  IFrameClock* clock = g_FrameClock.Get();
  return clock != nullptr ? clock->Counter() : plat::PerformanceCounter();
}

LONGLONG FrameClockFrequency() {
  IFrameClock* clock = g_FrameClock.Get();
  return clock != nullptr ? clock->Frequency() : plat::PerformanceFrequency();
}

void FrameClockSleep(DWORD milliseconds) {
  IFrameClock* clock = g_FrameClock.Get();
  if (clock != nullptr)
    clock->Sleep(milliseconds);
  else
    plat::SleepMs(milliseconds);
}

float GetFrameSeconds() {
  const LONGLONG now = FrameClockCounter();
  // Subtracting as integers and dividing in double keeps a large counter from losing precision
  // before the cast: 160000 counts at 10000000 per second give 0.016.
  const float seconds = static_cast<float>(static_cast<double>(now - g_lastSecondsCounter) /
                                           static_cast<double>(FrameClockFrequency()));
  g_lastSecondsCounter = now;
  return seconds;
}

LRESULT ForwardToRootWindow(UINT message, WPARAM wParam, LPARAM lParam) {
  IRootWindow* root = g_RootWindow.Get();
  // For example, 0x00120034 is dispatched as 0x00120000.
  return root != nullptr ? root->Dispatch(message & 0xFFFF0000u, wParam, lParam) : 0;
}

void OnAppActivation(bool active) {
  if (g_pSoundSystem == nullptr) return;
  // One sounding channel of the three is enough to count as playing.
  const bool playing = g_pSoundSystem->IsMusicPlaying() || g_pSoundSystem->IsSfxPlaying() ||
                       g_pSoundSystem->IsEventMusicPlaying();
  if (active && !playing) g_pSoundSystem->ResumeAll();
  if (!active && playing) g_pSoundSystem->PauseMusic();
}

// A device that stays lost fails every present: its objects are released
// at the first failure only and restored once, at the reset.
void LoseDeviceObjects() {
  if (g_deviceObjectsLost) return;
  // Set before the releases, so a call made from inside one of them returns at once.
  g_deviceObjectsLost = true;
  CursorObjectLostDevice();
  ReleaseBattleTextures();
  if (IRootWindow* root = g_RootWindow.Get()) root->OnLostDevice();
  LoseFrameDeviceObjects();
  // The ship nodes have let go of their shared trees and merged buffers.
  ClearShipDeviceCaches();
  if (FontManager* fonts = InstalledFontManager()) fonts->OnLostDevice();
  if (g_pD3DDevice != nullptr) InvalidateGlobalResourceManager(g_pD3DDevice);
}

void RestoreDeviceObjects() {
  if (IRootWindow* root = g_RootWindow.Get()) root->OnResetDevice();
  RestoreFrameDeviceObjects();
  CursorObjectResetDevice();
  // The battles' textures come back into the galaxy map's scene.
  ReloadBattleTextures(g_pMainMap != nullptr ? g_pMainMap->Scene() : nullptr);
  if (FontManager* fonts = InstalledFontManager()) fonts->OnResetDevice();
  if (g_pD3DDevice != nullptr) RestoreGlobalResourceManager(g_pD3DDevice);
  // The battle's ships rebind the mesh frames the reset rebuilt.
  if (g_pFleetCombatWnd != nullptr) g_pFleetCombatWnd->RestoreAfterDeviceReset();
  // The rectangle covers the whole display from its top left corner; in windowed mode the
  // pointer's confinement is left as it is.
  if (g_bFullscreen) {
    RECT r{0, 0, GetDisplayWidth(), GetDisplayHeight()};
    ClipCursor(&r);
  }
  // Cleared last, so AreDeviceObjectsLost stays true for whatever asks during the restore.
  g_deviceObjectsLost = false;
}

bool AreDeviceObjectsLost() { return g_deviceObjectsLost; }

int ToggleFrameRateDisplay() {
  g_showFrameRate = !g_showFrameRate;
  return g_showFrameRate ? 1 : 0;
}

bool IsFrameRateShown() { return g_showFrameRate; }
void SetFrameRateShown(bool shown) { g_showFrameRate = shown; }

int GetDisplayDepth() { return 32; }

const char* GetWindowClassName() { return "Vastrim2"; }

const char* GetApplicationTitle() { return IsBaseEdition() ? "Vastrim2" : "Vastrim2: Umbrath"; }

const char* GetVersionText() { return IsBaseEdition() ? "v1.81" : "v1.80g Umbrath"; }

const char* GetWindowTitle() {
  // The returned pointer stays valid, but the next call rewrites its text. The base edition gives
  // "Vastrim2 v1.81 ", trailing space included.
  static char title[128];
  std::snprintf(title, sizeof(title), "%s %s ", GetApplicationTitle(), GetVersionText());
  return title;
}

const char* GetBuildDateText() {
  return IsBaseEdition() ? "Wed Dec  5 11:50:53 2007" : "Tue Dec  4 10:46:51 2007";
}

void LogVersion() { DebugMessage("Version %s last updated on: %s", GetVersionText(), GetBuildDateText()); }

const char* GetDataDirectory() { return "./Data/"; }
const char* GetOmnirankDataDirectory() { return "./OmnirankData/"; }

void ReleaseStringTablesAndKeyMaps() {
  delete g_pStringTable;
  g_pStringTable = nullptr;
  ReleaseKeyMaps();
}

// 64 is the code just before 'A', so index 0 counted from zero and index 1 counted from one both
// give 'A'. The range is not checked: 26 from zero gives '['.
char LetterForIndex(int index, bool fromZero) {
  return static_cast<char>(fromZero ? 'A' + index : 64 + index);
}

bool AreInitialWindowsCreated() { return g_initialWindows; }

bool AreGameWindowsCreated() { return g_gameWindows; }

void SetInitialWindowsCreated(bool created) { g_initialWindows = created; }
void SetGameWindowsCreated(bool created) { g_gameWindows = created; }

void AdvanceTickCounters() { AdvanceFrameTickCounter(); }

bool CreateShellPackManager() {
  if (g_packManager != nullptr) return true;
  // Success needs both a true result and a pointer, so after true GetShellPackManager returns a
  // manager until ReleasePackManager.
  return CreatePackManager(&g_packManager) && g_packManager != nullptr;
}

void ReleasePackManager() {
  if (g_packManager != nullptr) {
    g_packManager->Release();
    g_packManager = nullptr;
  }
}

// Lends the pointer without adding a reference; it must not be used after ReleasePackManager.
ICorePackManager* GetShellPackManager() { return g_packManager; }
