// Command-line parsing: the command line is matched against a list of option
// records that the shell builds at start-up; each option sets a text, an
// integer or bits of a variable the shell reads afterwards.
//
// Option names match without regard to case over the name's own length, in
// list order (so "W" takes any word beginning with W; put longer names that
// share a prefix first). Problems are logged and the scan goes on.
//
// Ownership: the list (head) owns its options; free it with DeleteChain. The
// targets belong to the caller and must outlive ParseCommandLine. Main thread,
// at start-up.
#pragma once

#include "core/linked_list.h"
#include "platform/win_types.h"

// Option kinds (the low 4 bits of kind).
enum : DWORD {
  COMMAND_LINE_TEXT = 1,       // target: char array of capacity bytes
  COMMAND_LINE_INTEGER = 2,    // target: INT
  COMMAND_LINE_SET_BITS = 4,   // target: DWORD |= mask
  COMMAND_LINE_CLEAR_BITS = 8  // target: DWORD &= ~mask
};

// Flag bit 0 of ParseCommandLine: options are written without "-" or "/".
constexpr DWORD COMMAND_LINE_NO_PREFIX = 1;

class CommandLineOption : public KXLinkedList {
 public:
  static constexpr unsigned NAME_SIZE = 30;

  char m_szName[NAME_SIZE] = {};  // at most 29 characters
  void* m_pTarget = nullptr;
  DWORD m_dwMask = 0;
  DWORD m_dwCapacity = 0;
  DWORD m_dwKind = 0;
  int* m_pSeen = nullptr;  // set to 1 when the option was given; may be null

  CommandLineOption* Next() const { return static_cast<CommandLineOption*>(GetNext()); }
};

// Creates an option and appends it to head's list; returns it.
CommandLineOption* AddCommandLineOption(const char* name, void* target, DWORD mask, DWORD capacity,
                                        DWORD kind, int* seen, KXLinkedList*& head);
void ParseCommandLine(CommandLineOption* first, const char* text, DWORD flags);

// What the shell's options set; every field starts at 0.
struct CommandLineSwitches {
  DWORD m_dwMouse = 0;
  DWORD m_dwWindowed = 0;  // "W"
  DWORD m_dwFrameRate = 0;
  DWORD m_dwScreenData = 0;
  DWORD m_dwNoIntro = 0;
  DWORD m_dwDebug = 0;
  DWORD m_dwCheat = 0;
  DWORD m_dwQuickStart = 0;
  DWORD m_dwAITest = 0;
  DWORD m_dwNoPointSprites = 0;
  DWORD m_dwMods = 0;
  DWORD m_dwNoVS = 0;
  DWORD m_dwNoPS = 0;
  DWORD m_dwVertexProcessing = 0;  // 1 hardware, 2 mixed, 3 software

  // An AI test run's game (-SIZE, -EMPIRES, -SEED, -TURNS, -WORKERS,
  // -VIEW): each value as written, checked against the runner's ranges by
  // the shell; a seen flag of 1 when the option was given.
  static constexpr unsigned RUN_VALUE_SIZE = 16;
  enum RunOption { RUN_SIZE, RUN_EMPIRES, RUN_SEED, RUN_TURNS, RUN_WORKERS, RUN_VIEW, RUN_OPTION_COUNT };
  char m_szRun[RUN_OPTION_COUNT][RUN_VALUE_SIZE] = {};
  int m_bRunSeen[RUN_OPTION_COUNT] = {};
};

// Appends the shell's options in their order. The shell parses them with
// flags 0: each option begins with "-" or "/" (ApplyCommandLine). The run
// options join the list where no earlier name is a prefix of theirs:
// WORKERS before W.
void AddShellCommandLineOptions(CommandLineSwitches& switches, KXLinkedList*& head);
