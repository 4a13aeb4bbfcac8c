/*
 * Checks the machine at start-up and warns the player about what may keep the game from running
 * well. ProbeSystemInfo writes the system report, returns 0 when the DirectX check fails, and
 * otherwise passes the report and the system manufacturer's name to WarnAboutSystem. That looks at
 * each display's mode, memory and driver date, then at acceleration. Two of the warnings are
 * remembered in the registry; the others come back at each start while their cause lasts.
 */
#include "shell/system_probe.h"

#include "shell/preferences.h"

#include <cstdio>
#include <string>

#include "core/debug_log.h"
#include "core/registry_helpers.h"
#include "data/data_folders.h"
#include "platform/app_window.h"
#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/format.h"
#include "shell/player_waits.h"
#include "shell/preferences.h"
#include "platform/safeguards.h"

bool g_bAMDProcessor = false;

namespace {
constexpr char kCaption[] = "Vastrim2";

// A box waits for the player: its time is not the program's start-up work.
void Warn(const std::string& text) {
  // The box blocks until it is closed, so the two readings bracket the player's wait, measured in
  // counter ticks.
  const LONGLONG shown = plat::PerformanceCounter();
  MessageBoxA(nullptr, text.c_str(), kCaption, plat::MB_ICONERROR);
  AddStartUpWarningWait(plat::PerformanceCounter() - shown);
}

// A one-time warning: shown while the registry value is 0 or missing, then
// the value is set.
bool FirstTime(const char* valueName) {
  DWORD seen = 0;
  ReadRegistryDword(&seen, HKEY_CURRENT_USER, kProgramRegistryKey, valueName, 0);
  return seen == 0;
}

// Written with its key, so the warning stays one-time on a machine where
// nothing has made the program's key yet.
void Remember(const char* valueName) {
  plat::RegistryWriteDword(plat::RegistryRoot::CurrentUser, kProgramRegistryKey, valueName, 1);
}
}  // namespace

int ProbeSystemInfo(const plat::SystemSources& sources, const DirectXProvider& provider) {
  const SystemReportResult report = WriteSystemReport(sources, provider);
  if (!report.directXOk) {
    Warn(plat::Format("Vastrimar 2 requires %s to run. Please go to %s and download the latest version",
                      "DirectX 9.0c", "your graphics driver vendor's web site"));
    DebugMessage("exiting.");
    return 0;
  }
  g_bAMDProcessor = report.amdProcessor;
  // Start-up goes on without a written report, but the display warnings and the SetDrawnInSoftware
  // call are skipped.
  if (!report.reportWritten) return 1;
  CSystemInfoReader reader(sources);
  std::string manufacturer;
  // If the reader fails the name stays empty; it is used only in the text of the driver warning.
  if (SUCCEEDED(reader.Init(false))) {
    reader.SetSections(true, false, false, false, false, false, false, false, false, false, false);
    if (SUCCEEDED(reader.Gather())) manufacturer = reader.GetSystemInfo().szSystemManufacturerEnglish;
  }
  WarnAboutSystem(report, manufacturer);
  return 1;
}

void WarnAboutSystem(const SystemReportResult& report, const std::string& systemManufacturer) {
  for (const DisplayInfoRecord& d : report.displays) {
    int width = 0, height = 0, bits = 0, hertz = 0;
    // sscanf returns how many leading fields it read, so each test below asks for just the fields
    // it uses. "800 x 600 (16 bit) (60Hz)" gives 4 and raises both warnings; text that does not
    // match raises neither.
    const int read = std::sscanf(d.szDisplayModeEnglish, "%d x %d (%d bit) (%dHz)", &width, &height, &bits, &hertz);
    if (read >= 2 && (width < 1024 || height < 768))
      Warn(plat::Format("Your desktop resolution is currently set to %d x %d.  The minimum supported resolution "
                        "for Vastrimar II is 1024 x 768. Right click on your desktop and choose properties, and "
                        "then click on the settings tab to adjust your desktop resolution.",
                        width, height));
    if (read >= 3 && bits != 32)
      Warn(plat::Format("Your desktop color depth is currently set to %d bit.  Vastrimar II runs best in 32 bit "
                        "color. To change your desktop color, right click on your desktop and choose properties, "
                        "and then click on the settings tab.",
                        bits));
    unsigned long megabytes = 0;
    // The registry is read last, only for a small card. Just the leading whole number counts, so
    // "31.5 MB" is taken as 31. Remembering after the box also keeps a second small card from
    // warning again in the same run.
    if (std::sscanf(d.szDisplayMemoryEnglish, "%lu", &megabytes) == 1 && megabytes < 32 && FirstTime("RAM32MBCheck")) {
      Warn("This video card is reporting less than 32 MB of Video RAM. It may not be able to run Vastrimar II.");
      Remember("RAM32MBCheck");
    }
    int month = 0, day = 0, year = 0, hours = 0, minutes = 0, seconds = 0;
    // Three date fields are enough; the time may be missing. Only the year decides: 12/31/2004
    // warns, 1/1/2005 does not.
    if (std::sscanf(d.szDriverDateEnglish, "%d/%d/%d %d:%d:%d", &month, &day, &year, &hours, &minutes, &seconds) >= 3 &&
        year < 2005 && FirstTime("VideoDriverTooOld")) {
      const std::string text = plat::Format(
          "Your video drivers may be too old to run Vastrimar 2 properly. Installed video drivers must support "
          "Microsoft DirectX 9.0c, which means you should try to have a driver from at least 2005 installed.\n\n"
          "Please visit the website for your computer manufacturer or video card for more recent drivers.\n\n"
          "Your computer manufacturer was reported to be %s.\nYour video card manufacturer was reported to be "
          "%s.\nReported driver date: %s",
          systemManufacturer.c_str(), d.szManufacturer, d.szDriverDateEnglish);
      Warn(text);
      // Passed through "%s" because a percent sign in a manufacturer's name would otherwise be
      // read as a format.
      RawDebugMessage("%s", text.c_str());
      Remember("VideoDriverTooOld");
    }
  }
  // The preferences, read next, default to one sample on the rasteriser.
  SetDrawnInSoftware(!report.anyAcceleration);
  if (!report.anyAcceleration) {
    DebugMessage("WARNING: DirectX Acceleration is not enabled.");
    Warn("WARNING: DirectX Acceleration is not enabled. You may experience difficulties running Vastrimar 2.");
  }
}

// Uses the default sources and provider; 0 means the DirectX check failed, 1 that start-up may go
// on.
int RunSystemProbe() { return ProbeSystemInfo(); }
