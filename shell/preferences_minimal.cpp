/*
 * Gathers the start-up display settings in g_ShellSettings from two sources, with the command line
 * laid over the settings file. LoadPreferences has to run before ApplyCommandLine, since it
 * assigns the file's values outright and would undo a switch already applied. The open file stays
 * available through g_pPreferences until UnloadPreferences.
 */
#include "shell/preferences_minimal.h"

#include <memory>

#include "core/command_line.h"
#include "core/ini_file.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "shell/program_options.h"
#include "platform/safeguards.h"

ShellSettings g_ShellSettings;

namespace {
// Owns the open settings file; g_pPreferences only borrows this pointer.
std::unique_ptr<IniFile> g_file;
}  // namespace

std::string GetUserDataDirectory() {
  plat::EnsureUserFolders();
  return plat::UserDataFolder();
}

std::string GetInstallPath() { return plat::InstallFolder(); }

std::string LoadPreferences() {
  const std::string path = GetUserDataDirectory() + "/Prefs.ini";
  g_file = std::make_unique<IniFile>(path);
  if (g_file->FileExists()) {
    g_pPreferences = g_file.get();
    g_ShellSettings.fullscreen = GetPreferenceInt("Video", "Fullscreen", 0);
    g_ShellSettings.displayWidth = GetPreferenceInt("Video", "DisplayWidth", 1024);
    g_ShellSettings.displayHeight = GetPreferenceInt("Video", "DisplayHeight", 768);
    g_ShellSettings.multisample = GetPreferenceInt("Video", "Multisample", 4);
    g_ShellSettings.allowMixedVP = GetPreferenceInt("Video", "AllowMixedVPMode", 1);
    g_ShellSettings.gfxForceTnL = GetPreferenceInt("Video", "GfxForceTnL", 0);
    g_ShellSettings.gfxThrottleFrameRate = GetPreferenceInt("Video", "GfxThrottleFrameRate", 1);
    g_ShellSettings.hardwareMouseCursor = GetPreferenceInt("Video", "HardwareMouseCursor", 0);
  } else {
    // Without a file g_ShellSettings is left as it was, at first the defaults of its members.
    g_file.reset();
  }
  return "English";
}

void UnloadPreferences() {
  // Cleared before the file is destroyed, so that the global never dangles; a pointer set to some
  // other file is left alone.
  if (g_pPreferences == g_file.get()) g_pPreferences = nullptr;
  g_file.reset();
}

void ApplyCommandLine(const char* commandLine) {
  // Each switch sets bit 0 of its own local, and an absent one leaves 0, so the value from the
  // settings file stands.
  DWORD windowed = 0, mouse = 0, frameRate = 0, debug = 0, software = 0, hardware = 0, mixed = 0;
  KXLinkedList* head = nullptr;
  AddCommandLineOption("SOFTWAREVP", &software, 1, 0, COMMAND_LINE_SET_BITS, nullptr, head);
  AddCommandLineOption("HARDWAREVP", &hardware, 1, 0, COMMAND_LINE_SET_BITS, nullptr, head);
  AddCommandLineOption("MIXEDVP", &mixed, 1, 0, COMMAND_LINE_SET_BITS, nullptr, head);
  AddCommandLineOption("MOUSE", &mouse, 1, 0, COMMAND_LINE_SET_BITS, nullptr, head);
  AddCommandLineOption("FRAMERATE", &frameRate, 1, 0, COMMAND_LINE_SET_BITS, nullptr, head);
  AddCommandLineOption("DEBUG", &debug, 1, 0, COMMAND_LINE_SET_BITS, nullptr, head);
  AddCommandLineOption("W", &windowed, 1, 0, COMMAND_LINE_SET_BITS, nullptr, head);
  AddProgramCommandLineOptions(head, g_ProgramOptions);
  ParseCommandLine(static_cast<CommandLineOption*>(head), commandLine != nullptr ? commandLine : "", 0);
  // The options point at the locals above and are needed only for the parse.
  if (head != nullptr) head->DeleteChain();
  if (windowed) g_ShellSettings.fullscreen = 0;
  if (mouse) g_ShellSettings.hardwareMouseCursor = 1;
  if (frameRate) g_ShellSettings.frameRate = 1;
  if (debug) g_ShellSettings.debug = 1;
  if (hardware) g_ShellSettings.vertexProcessing = 1;
  if (mixed) g_ShellSettings.vertexProcessing = 2;
  // Tested last, so software wins whatever the order typed: with both HARDWAREVP and SOFTWAREVP
  // the value goes from 1 to 3.
  if (software) g_ShellSettings.vertexProcessing = 3;
}
