// Start-up to the main menu: the program (WinMain, in this process) with
// -HEADLESS -NOINTRO -EXITATMENU, timed from entry to the frame that first
// shows the title, on the recording device and on the GL device (llvmpipe
// on EGL surfaceless), split at the start-up's stopwatches (the program
// prints them as they stop). The reference, in the same process: the work a
// start-up cannot avoid, done plainly: the data set's definitions
// (classGalaxy::LoadMods), the device, and one empty presented frame. It
// prints both, their ratio, and whether the 1 s target held. Each device's
// run has a process of its own (the program's globals serve one run).
//
// A timed run, not a Google Benchmark: no figure is asserted.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/edition.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_scope.h"
#include "platform/files.h"
#include "render9/d3d9.h"
#include "render9/gl_device.h"
#include "render9/null_device.h"
#include "shell/program_main.h"
#include "shell/program_options.h"
#include "platform/safeguards.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kTargetMs = 1000.0;

Clock::time_point g_menuShown;
void NoteMenuShown() { g_menuShown = Clock::now(); }

double MillisBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// ms from entry to the title's first frame; negative when the menu never
// showed.
double TimeStartUp(bool nullDevice) {
  std::vector<std::string> args = {"QV2Umbrath", "-HEADLESS", "-NOINTRO", "-EXITATMENU"};
  if (nullDevice) args.push_back("-NULLDEVICE");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  g_ProgramOptions = ProgramOptions{};
  g_menuShown = Clock::time_point{};
  SetMainMenuObserver(&NoteMenuShown);
  const Clock::time_point start = Clock::now();
  const int code = RunProgram(Edition::Expansion, static_cast<int>(argv.size()), argv.data());
  SetMainMenuObserver(nullptr);
  if (code != 0 || g_menuShown == Clock::time_point{}) return -1.0;
  return MillisBetween(start, g_menuShown);
}

// The unavoidable work: the data set, the device, one empty frame.
double TimeReference(bool nullDevice) {
  const Clock::time_point start = Clock::now();
  {
    GalaxyScope scope;
    scope.Galaxy().DataLoad().LoadMods(false);
  }
  IDirect3DDevice9* device = nullptr;
  if (nullDevice) {
    r9::NullDevice* null = nullptr;
    if (SUCCEEDED(r9::CreateNullDevice(1024, 768, &null))) device = null;
  } else if (FAILED(r9::CreateHeadlessDevice(1024, 768, &device))) {
    device = nullptr;
  }
  if (device == nullptr) return -1.0;
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device->BeginScene();
  device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);
  device->Release();
  return MillisBetween(start, Clock::now());
}

}  // namespace

int main() {
  const std::string home = std::string(QV_BENCH_SCRATCH) + "/startup";
  plat::CreateFolder(home);
  const std::string user = home + "/user";
  plat::CreateFolder(user);
  plat::CreateFolder(home + "/config");
  setenv("QV2_INSTALL_DIR", QV_GAMEDATA_DIR, 1);
  setenv("QV2_USER_DIR", user.c_str(), 1);
  setenv("QV2_CONFIG_DIR", (home + "/config").c_str(), 1);
  setenv("EGL_PLATFORM", "surfaceless", 0);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  setenv("GALLIUM_DRIVER", "llvmpipe", 0);
  std::printf("Start-up to the main menu (ms; target %.0f)\n", kTargetMs);
  // The data set's files are read once before either is timed, so both
  // find them in the file cache.
  TimeReference(true);
  for (bool nullDevice : {true, false}) {
    std::printf("%s device:\n", nullDevice ? "recording" : "GL (llvmpipe)");
    std::fflush(stdout);
    // A program's run leaves its globals closed down: each run has a
    // process of its own, as the program has.
    const pid_t child = fork();
    if (child == 0) {
      const double startUp = TimeStartUp(nullDevice);
      const double reference = TimeReference(nullDevice);
      if (startUp < 0.0 || reference < 0.0)
        std::printf("  %s\n", startUp < 0.0 ? "the program did not reach its main menu"
                                            : "no device for the reference");
      else
        std::printf(
            "  start-up %.1f, reference %.1f (data set, device, one empty frame), ratio %.2f, target %s\n",
            startUp, reference, reference > 0.0 ? startUp / reference : 0.0,
            startUp <= kTargetMs ? "held" : "missed");
      std::fflush(stdout);
      _exit(0);
    }
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
  }
  return 0;
}
