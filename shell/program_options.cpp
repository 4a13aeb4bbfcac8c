/*
 * Ties the programs' own switches to a ProgramOptions by address, parses a command line into the
 * global one and copies the story log switch to g_bStoryLogWanted.
 */
#include "shell/program_options.h"

#include "galaxy/story_log.h"

#include "platform/safeguards.h"

ProgramOptions g_ProgramOptions;

void AddProgramCommandLineOptions(KXLinkedList*& head, ProgramOptions& options) {
  AddCommandLineOption("HEADLESS", &options.headless, 1, 0, COMMAND_LINE_SET_BITS, nullptr, head);
  AddCommandLineOption("NULLDEVICE", &options.nullDevice, 1, 0, COMMAND_LINE_SET_BITS, nullptr, head);
  AddCommandLineOption("FRAMES", &options.frames, 0, 0, COMMAND_LINE_INTEGER, nullptr, head);
  AddCommandLineOption("EXITATMENU", &options.exitAtMenu, 1, 0, COMMAND_LINE_SET_BITS, nullptr, head);
  AddCommandLineOption("STORYLOG", &options.storyLog, 1, 0, COMMAND_LINE_SET_BITS, nullptr, head);
}

void ApplyProgramOptions(const char* commandLine) {
  KXLinkedList* head = nullptr;
  AddProgramCommandLineOptions(head, g_ProgramOptions);
  // The entries write straight into g_ProgramOptions, so the chain can go right after parsing; a
  // null command line parses as an empty one.
  ParseCommandLine(static_cast<CommandLineOption*>(head), commandLine != nullptr ? commandLine : "", 0);
  if (head != nullptr) head->DeleteChain();
  g_bStoryLogWanted = g_ProgramOptions.storyLog != 0;
}
