#include "shell/program_main.h"

#include <string>

#include "galaxy/online_data_checksum.h"
#include "online_checksum/online_data_checksum.h"
#include "platform/app_window.h"
#include "platform/debug_output.h"
#include "shell/main_window.h"
#include "shell/player_waits.h"
#include "shell/program_options.h"
#include "ui/framework/app_hooks.h"
#include "platform/safeguards.h"

int RunProgram(Edition edition, int argc, char** argv) {
  MarkProgramBegin();
  // Before any game object exists.
  SetEdition(edition);
  // An online-ranked game plays the set this program was built with.
  SetExpectedOnlineDataChecksum(edition == Edition::Base ? QV_BASE_ONLINE_DATA_CHECKSUM
                                                         : QV_ONLINE_DATA_CHECKSUM);
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += argv[i];
  }
  ApplyProgramOptions(commandLine.c_str());
  // Before the window backend, whose SDL would otherwise take TERM and INT.
  plat::InstallTerminationSignals();
  if (!SetUpProgramBackends()) {
    plat::DebugOutput("No display could be opened; run with -HEADLESS for a run without video.\n");
    return 1;
  }
  const int code = WinMain(nullptr, nullptr, commandLine.c_str(), 1);
  // Ended by a signal: the shell's convention (128 + the signal), so that an
  // interrupted AI test run is never taken for a finished one.
  const int signal = plat::TakenTerminationSignal();
  plat::ShutdownWindowBackend();
  SetAppHooks(nullptr);
  if (signal != 0) return 128 + signal;
  return code != 0 ? code : ProgramExitCode();
}
