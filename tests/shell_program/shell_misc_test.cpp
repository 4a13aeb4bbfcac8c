/*
 * Checks start-up, display, system-probe and close behaviour of the shell, mostly through its
 * global objects. Tests that need a window call MakeWindow, which also makes the device. RunFrame
 * then plays one frame, and WM_CLOSE takes the root window, key maps and save manager down again.
 * The rest call a helper directly with made-up input, such as a fake version reader or a
 * hand-filled report, and read the outcome from return values, message boxes or the log. Since the
 * state is global, the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "core/edition.h"
#include "core/registry_helpers.h"
#include "data/data_folders.h"
#include "platform/debug_output.h"
#include "platform/sync.h"
#include "render9/null_device.h"
#include "shell/display_enumerator.h"
#include "shell/frame_loop.h"
#include "shell/main_window.h"
#include "shell/mouse_cursor.h"
#include "shell/plumvex_app_hooks.h"
#include "shell/preferences.h"
#include "shell/render_device.h"
#include "shell/save_file_manager.h"
#include "shell/shell_utilities.h"
#include "shell/system_probe.h"
#include "shell_fixture.h"
#include "ui/framework/key_maps.h"
#include "ui/framework/mwin.h"

namespace {

class ShellMiscTest : public ShellFixture {};

TEST_F(ShellMiscTest, BuildIdentityFollowsTheEdition) {
  struct Case {
    Edition edition;
    const char* version;
    const char* title;
    // The window text is the title, a space, the version and a closing space: "Vastrim2" and
    // "v1.81" give "Vastrim2 v1.81 ", so the last space is part of the expected value.
    const char* window;
    const char* date;
  } cases[] = {{Edition::Expansion, "v1.80g Umbrath", "Vastrim2: Umbrath",
                "Vastrim2: Umbrath v1.80g Umbrath ", "Tue Dec  4 10:46:51 2007"},
               {Edition::Base, "v1.81", "Vastrim2", "Vastrim2 v1.81 ", "Wed Dec  5 11:50:53 2007"}};
  for (const Case& c : cases) {
    // Holds for one pass of the loop, so the texts must be read inside it.
    ScopedEdition edition(c.edition);
    EXPECT_STREQ(GetVersionText(), c.version);
    EXPECT_STREQ(GetBuildDateText(), c.date);
    EXPECT_STREQ(GetWindowTitle(), c.window);
    std::string title;
    g_AppHooks.GetAppTitle(title);
    EXPECT_EQ(title, c.title);
  }
  EXPECT_STREQ(GetWindowClassName(), "Vastrim2");
  EXPECT_EQ(LetterForIndex(0, true), 'A');
  // With false the index counts from one, so 1 is 'A' (65) and 0 lands on 64, the character before
  // it; with true, 0 is already 'A'.
  EXPECT_EQ(LetterForIndex(0, false), 64);
  EXPECT_EQ(LetterForIndex(1, false), 'A');
  EXPECT_EQ(GetDisplayDepth(), 32);
}

TEST_F(ShellMiscTest, HooksFollowTheDisplay) {
  // Before there is a window the hooks answer with null and an unknown format, so callers can ask
  // at any stage.
  EXPECT_EQ(g_AppHooks.GetDevice(), nullptr);
  EXPECT_EQ(g_AppHooks.GetMainWindow(), nullptr);
  EXPECT_EQ(g_AppHooks.GetBackBufferFormat(), D3DFMT_UNKNOWN);
  ASSERT_EQ(MakeWindow(), 0);
  IDirect3DDevice9* device = g_AppHooks.GetDevice();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(g_AppHooks.GetMainWindow(), GetMainWindow());
  // The same mode changes nothing and answers true.
  EXPECT_TRUE(g_AppHooks.SetDisplayMode(false, 1024, 768));
  // An unchanged pointer shows that asking for the current mode did not replace the device.
  EXPECT_EQ(g_AppHooks.GetDevice(), device);
  EXPECT_TRUE(g_AppHooks.SetDisplayMode(false, 800, 600));
  SIZE size{};
  g_AppHooks.GetScreenSize(size);
  EXPECT_EQ(size.cx, 800);
  EXPECT_EQ(size.cy, 600);
  EXPECT_EQ(g_AppHooks.GetScreenWidth(), 800);
  EXPECT_EQ(g_AppHooks.GetAudioSampleRate(), 44100u);
}

TEST_F(ShellMiscTest, EnumerationKeepsModesFromTheMinimum) {
  // The recording adapter's modes include sizes below 800 x 600.
  IDirect3D9* d3d = r9::CreateNullDirect3D9();
  CDisplayEnumerator enumerator(800, 600);
  // Enumerate reports failure while m_pD3D is unset, so the pointer must be assigned first.
  EXPECT_EQ(enumerator.Enumerate(), E_FAIL) << "no Direct3D object yet";
  enumerator.m_pD3D = d3d;
  ASSERT_EQ(enumerator.Enumerate(), S_OK);
  ASSERT_FALSE(enumerator.m_Adapters.empty());
  for (const D3DDISPLAYMODE& m : enumerator.m_Adapters[0].displayModes) {
    EXPECT_GE(m.Width, 800u);
    EXPECT_GE(m.Height, 600u);
  }
  ASSERT_FALSE(enumerator.m_Adapters[0].deviceTypes.empty());
  // Refers into the enumerator's own records, so it must not be used once Clear has run.
  const DeviceTypeRecord& hal = enumerator.m_Adapters[0].deviceTypes[0];
  EXPECT_EQ(hal.deviceType, D3DDEVTYPE_HAL);
  for (const DeviceCombination& c : hal.combinations) {
    EXPECT_FALSE(c.depthStencilFormats.empty());
    EXPECT_EQ(c.presentIntervals.front() == D3DPRESENT_INTERVAL_IMMEDIATE ||
                  c.presentIntervals.front() == D3DPRESENT_INTERVAL_DEFAULT,
              true);
  }
  enumerator.Clear();
  d3d->Release();
}

TEST_F(ShellMiscTest, ProbeStopsBelow90c) {
  // Makes a version reader that reports 9.0 with the given letter. The inner lambda copies the
  // letter because the outer call has returned by the time the probe runs it.
  auto version = [](char letter) {
    return [letter](DWORD& major, DWORD& minor, char& l) {
      major = 9;
      minor = 0;
      l = letter;
      return true;
    };
  };
  EXPECT_EQ(ProbeSystemInfo({}, version('b')), 0);
  // Read before the second probe, so the line can only come from the 9.0b run.
  EXPECT_NE(Log().find("exiting."), std::string::npos);
  EXPECT_EQ(ProbeSystemInfo({}, version('c')), 1);
}

TEST_F(ShellMiscTest, ProbeWarningsAndTheOneTimeOnes) {
  std::vector<std::string> boxes;
  // The handler keeps a reference to boxes, so it has to be removed before this test returns.
  plat::SetMessageBoxHandler([&](const char* text, const char*, UINT) {
    boxes.emplace_back(text);
    return plat::IDOK;
  });
  SystemReportResult report;
  // These flags start out good, so the boxes in the loop come from the display records alone.
  report.directXOk = report.reportWritten = report.anyAcceleration = true;
  DisplayInfoRecord small;
  std::snprintf(small.szDisplayModeEnglish, sizeof(small.szDisplayModeEnglish), "1024 x 600 (32 bit) (60Hz)");
  std::snprintf(small.szDriverDateEnglish, sizeof(small.szDriverDateEnglish), "6/30/2004 10:00:00");
  std::snprintf(small.szDisplayMemoryEnglish, sizeof(small.szDisplayMemoryEnglish), "256 MB");
  DisplayInfoRecord shallow;
  std::snprintf(shallow.szDisplayModeEnglish, sizeof(shallow.szDisplayModeEnglish), "1280 x 1024 (16 bit) (60Hz)");
  std::snprintf(shallow.szDriverDateEnglish, sizeof(shallow.szDriverDateEnglish), "1/2/2005 10:00:00");
  report.displays = {small, shallow};
  // Counts the boxes shown since the test began that contain the words. The list is not emptied
  // between starts, so a warning given at every start reaches 2 on the second pass, while a
  // one-time warning stays at 1.
  auto count = [&](const char* words) {
    int n = 0;
    // The comparison adds 0 or 1, so a box counts once even if it repeats the words.
    for (const std::string& b : boxes) n += b.find(words) != std::string::npos;
    return n;
  };
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    WarnAboutSystem(report, "Maker");
    EXPECT_EQ(count("desktop resolution is currently set to 1024 x 600"), start);
    EXPECT_EQ(count("color depth is currently set to 16 bit"), start);
    EXPECT_EQ(count("drivers may be too old"), 1) << "once per machine";
    EXPECT_EQ(count("Acceleration is not enabled"), 0);
  }
  EXPECT_NE(Log().find("Reported driver date: 6/30/2004"), std::string::npos);
  // Cleared first, so that the true read below must come from the WarnAboutSystem call.
  SetDrawnInSoftware(false);
  report.anyAcceleration = false;
  report.displays.clear();
  WarnAboutSystem(report, "Maker");
  EXPECT_EQ(count("Acceleration is not enabled"), 1);
  // The preferences read next default to one sample.
  EXPECT_TRUE(IsDrawnInSoftware());
  // The flag outlives the test, so it is put back for whichever test runs next.
  SetDrawnInSoftware(false);
  plat::SetMessageBoxHandler(nullptr);
}

TEST_F(ShellMiscTest, ASecondCopyEndsAtOnceAndLeavesTheLogAlone) {
  plat::SingleInstanceLock first;
  // Holding this lock makes the WinMain call below the second copy; it must stay held until that
  // call returns.
  ASSERT_TRUE(first.Acquire("Vastrimar 2"));
  const std::string before = "the first copy's log\n";
  folders_.WriteFile("user/debug.err", before);
  EXPECT_EQ(WinMain(nullptr, nullptr, "-HEADLESS -NULLDEVICE", 1), 0);
  // Compares the whole file, so a single added line or a truncated log fails.
  EXPECT_EQ(Log(), before);
  EXPECT_EQ(GetMainWindow(), nullptr);
}

TEST_F(ShellMiscTest, TheRootWindowKeyMapsAndSaveManagerLiveFromStartToClose) {
  ASSERT_EQ(MakeWindow(), 0);
  ASSERT_NE(g_pRootWindow, nullptr);
  RunFrame();
  // The search includes the window it starts from, so the root finds itself by name.
  EXPECT_EQ(g_pRootWindow->FindWindowByName("mwinAnchor"), g_pRootWindow);
  EXPECT_EQ(g_pRootWindow->width, 1024);
  EXPECT_EQ(g_pRootWindow->height, 768);
  ASSERT_NE(GetKeyMapManager(), nullptr);
  for (const char* name : {"Ship01", "GameScr", "CheatKeys"}) EXPECT_NE(GetKeyMapManager()->FindMap(name), nullptr);
  EXPECT_NE(g_pSaveFileManager, nullptr);
  new MWin(g_pRootWindow);  // a screen the close must delete
  // SendMessageA returns only after the window has handled the message, so the pointers can be
  // checked straight away.
  SendMessageA(GetMainWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(g_pRootWindow, nullptr);
  EXPECT_EQ(GetKeyMapManager(), nullptr);
  EXPECT_EQ(g_pSaveFileManager, nullptr);
}

TEST_F(ShellMiscTest, TheSystemPointersComeFromTheProgramsImages) {
  ::setenv("QV2_INSTALL_DIR", QV_GAMEDATA_DIR, 1);  // TempFolders puts the old value back
  EXPECT_NE(LoadAppCursor(104), nullptr);
  EXPECT_NE(LoadAppCursor(113), nullptr);
  // An unknown id gives null rather than some default pointer.
  EXPECT_EQ(LoadAppCursor(999), nullptr);
  // MOUSE: the system pointer from the first frame.
  g_ShellSettings.hardwareMouseCursor = 1;
  ASSERT_EQ(MakeWindow(), 0);
  RunFrame();
  // The drawn pointer and the system pointer exclude each other here: the first is off and the
  // platform holds the second.
  EXPECT_FALSE(IsSoftwareCursorShown());
  EXPECT_NE(plat::GetCurrentCursor(), nullptr);
  EXPECT_EQ(Log().find("Cursor 104"), std::string::npos);
}

}  // namespace
