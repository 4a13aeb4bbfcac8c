// The command line: the input is the text after the program name. Byte 0
// picks whether options carry a "-" or "/" prefix; the shell's options are
// joined by a text, an integer and a bit option of the kinds the parser
// knows, the text one with a small capacity so that a long value is cut.
#include "core/command_line.h"

#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(command_line) {
  if (size == 0) return;
  const DWORD flags = (data[0] & 1) ? COMMAND_LINE_NO_PREFIX : 0;
  const std::string text = qvfuzz::AsText(data + 1, size - 1);
  KXLinkedList* head = nullptr;
  CommandLineSwitches switches;
  AddShellCommandLineOptions(switches, head);
  // Exact capacity on the heap, so a write past it is seen.
  std::vector<char> name(8);
  INT number = 0;
  DWORD bits = 0xF0;
  int seen = 0;
  AddCommandLineOption("NAME", name.data(), 0, static_cast<DWORD>(name.size()), COMMAND_LINE_TEXT, &seen,
                       head);
  AddCommandLineOption("COUNT", &number, 0, 0, COMMAND_LINE_INTEGER, &seen, head);
  AddCommandLineOption("QUIET", &bits, 0x30, 0, COMMAND_LINE_CLEAR_BITS, &seen, head);
  ParseCommandLine(static_cast<CommandLineOption*>(head), text.c_str(), flags);
  head->DeleteChain();
}

QV_FUZZ_SEEDS(command_line, seeds) {
  for (const char* line : {"\x01NOINTRO mods Windowed cheat softwarevp NAME Averrin COUNT -12",
                           "\x00-NAME \"long quoted name here\" /COUNT 2147483648 -QUIET -DEBUG"})
    seeds.push_back(qvfuzz::PrefixedInput(static_cast<unsigned char>(line[0]), line + 1));
}
