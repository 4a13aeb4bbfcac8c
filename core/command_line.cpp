/*
 * Builds a linked list of option records and runs a command line against it, writing what it finds
 * straight into the variables the records point to. AddShellCommandLineOptions fills the list
 * through AddCommandLineOption, and ParseCommandLine then walks a private copy of the text word by
 * word. A word is matched to the first fitting record, whose kind decides whether the next word is
 * taken as its value. The list must therefore be complete before parsing starts.
 */
#include "core/command_line.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/debug_log.h"
#include "core/parse_buffer.h"
#include "platform/format.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

// Longest piece of a bad word that goes into the log.
constexpr std::size_t MAX_LOGGED_WORD = 39;

// The word at the position; with the blanks that follow it when asked.
std::string WordAt(const ParseBuffer& buffer, bool withBlanks) {
  const char* data = buffer.Data();
  // Works on a local end and leaves the buffer's position alone, so the caller still has to skip
  // the word.
  DWORD end = buffer.Position();
  while (end < buffer.Size() && data[end] != '\0' && data[end] != ' ') ++end;
  if (withBlanks)
    while (end < buffer.Size() && data[end] == ' ') ++end;
  return std::string(data + buffer.Position(), end - buffer.Position());
}

std::string LoggedWord(const ParseBuffer& buffer, bool withBlanks) {
  return WordAt(buffer, withBlanks).substr(0, MAX_LOGGED_WORD);
}

// atol as the original 32-bit runtime: saturates instead of wrapping.
INT AtolCrt(const char* text) {
  // Reading stops at the first character that is no digit, so "12abc" gives 12 and a word without
  // a leading number gives 0. 3000000000 fits the wider type and is then cut to INT_MAX.
  const long long v = std::strtoll(text, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<INT>(v);
}

}  // namespace

CommandLineOption* AddCommandLineOption(const char* name, void* target, DWORD mask, DWORD capacity,
                                        DWORD kind, int* seen, KXLinkedList*& head) {
  CommandLineOption* option = new CommandLineOption;
  // A null name is stored as an empty one, which ParseCommandLine passes over when matching.
  plat::CopyString(option->m_szName, sizeof option->m_szName, name ? name : "");
  option->m_pTarget = target;
  option->m_dwMask = mask;
  option->m_dwCapacity = capacity;
  option->m_dwKind = kind;
  option->m_pSeen = seen;
  option->AppendTo(head);
  return option;
}

void ParseCommandLine(CommandLineOption* first, const char* text, DWORD flags) {
  if (!text) return;
  ParseBuffer buffer;
  buffer.CopyText(text, 0);
  buffer.SkipBlanks();
  const bool noPrefix = (flags & COMMAND_LINE_NO_PREFIX) != 0;

  while (!buffer.AtEnd()) {
    const char c = buffer.Current();
    if (c == '-' || c == '/') {
      // Without the no-prefix flag the sign only introduces the option;
      // with it, the sign stays part of the word and matches no option.
      if (!noPrefix) buffer.SetPosition(buffer.Position() + 1);
    } else if (!noPrefix) {
      // A value left behind by an unknown option ends up here too: in "-FOO 12" FOO is logged as
      // unknown, then 12 as missing its sign.
      DebugMessage("Invalid command line parameter (missing '-'): %s", LoggedWord(buffer, false).c_str());
      buffer.SkipWordAndBlanks();
      continue;
    }

    const char* at = buffer.Data() + buffer.Position();
    CommandLineOption* option = first;
    for (; option; option = option->Next()) {
      const std::size_t length = std::strlen(option->m_szName);
      // The length test keeps an empty name from matching, since a comparison over 0 characters
      // would succeed for any word. Only the name's length is compared, so "-window" selects "W".
      if (length && plat::StrNICmp(at, option->m_szName, length) == 0) break;
    }
    if (!option) {
      DebugMessage("Unknown command line parameter: %s", LoggedWord(buffer, true).c_str());
      buffer.SkipWordAndBlanks();
      continue;
    }

    // Moves past the option's word first, so the cases below find the position at its value or at
    // the next option.
    buffer.SkipWordAndBlanks();
    // The kinds are compared as whole numbers, not tested as bits: set and clear combined (12)
    // reaches the default case and changes no target.
    switch (option->m_dwKind & 0xF) {
      case COMMAND_LINE_TEXT:
        // A '-' here starts the next option: the value counts as missing, the target keeps its
        // content and the word is left for the next round.
        if (buffer.Current() != '-' && option->m_pTarget && option->m_dwCapacity) {
          // The value is the word itself, cut to capacity - 1 characters so
          // the target always stays terminated.
          const std::string value = WordAt(buffer, false);
          char* target = static_cast<char*>(option->m_pTarget);
          // Zeroes the whole target, so a short value leaves nothing of a longer earlier one
          // behind it.
          std::memset(target, 0, option->m_dwCapacity);
          plat::CopyString(target, option->m_dwCapacity, value.c_str());
          buffer.SkipWordAndBlanks();
        }
        break;
      case COMMAND_LINE_INTEGER:
        if (buffer.Current() != '-' && option->m_pTarget) {
          *static_cast<INT*>(option->m_pTarget) = AtolCrt(buffer.Data() + buffer.Position());
          buffer.SkipWordAndBlanks();
        }
        break;
      case COMMAND_LINE_SET_BITS:
        if (option->m_pTarget) *static_cast<DWORD*>(option->m_pTarget) |= option->m_dwMask;
        break;
      case COMMAND_LINE_CLEAR_BITS:
        if (option->m_pTarget) *static_cast<DWORD*>(option->m_pTarget) &= ~option->m_dwMask;
        break;
      default:
        break;
    }
    // Set even when no value was taken: "-SIZE -SEED 5" marks SIZE as seen while its text stays
    // empty, so a reader has to check the text as well.
    if (option->m_pSeen) *option->m_pSeen = 1;
  }
}

void AddShellCommandLineOptions(CommandLineSwitches& s, KXLinkedList*& head) {
  struct Entry {
    const char* name;
    DWORD* target;
    DWORD mask;
  };
  // List order decides between names that are prefixes of each other.
  const Entry entries[] = {
      {"MOUSE", &s.m_dwMouse, 1},
      {"WORKERS", nullptr, CommandLineSwitches::RUN_WORKERS},
      {"W", &s.m_dwWindowed, 1},
      {"FRAMERATE", &s.m_dwFrameRate, 1},
      {"SCREENDATA", &s.m_dwScreenData, 1},
      {"NOINTRO", &s.m_dwNoIntro, 1},
      {"DEBUG", &s.m_dwDebug, 1},
      {"CHEAT", &s.m_dwCheat, 1},
      {"QUICKSTART", &s.m_dwQuickStart, 1},
      {"AITEST", &s.m_dwAITest, 1},
      {"NOPOINTSPRITES", &s.m_dwNoPointSprites, 1},
      {"MODS", &s.m_dwMods, 1},
      {"NOVS", &s.m_dwNoVS, 1},
      {"NOPS", &s.m_dwNoPS, 1},
      {"HARDWAREVP", &s.m_dwVertexProcessing, 1},
      {"MIXEDVP", &s.m_dwVertexProcessing, 2},
      {"SOFTWAREVP", &s.m_dwVertexProcessing, 3},
      {"SIZE", nullptr, CommandLineSwitches::RUN_SIZE},
      {"EMPIRES", nullptr, CommandLineSwitches::RUN_EMPIRES},
      {"SEED", nullptr, CommandLineSwitches::RUN_SEED},
      {"TURNS", nullptr, CommandLineSwitches::RUN_TURNS},
      {"VIEW", nullptr, CommandLineSwitches::RUN_VIEW},
  };
  // A null target marks a run option: a value, its index in mask.
  for (const Entry& e : entries) {
    // With "-workers 4" the WORKERS entry matches before W; its mask 4 (RUN_WORKERS) selects
    // m_szRun[4], which receives the text "4", and m_bRunSeen[4], which becomes 1.
    if (e.target != nullptr)
      AddCommandLineOption(e.name, e.target, e.mask, 0, COMMAND_LINE_SET_BITS, nullptr, head);
    else
      AddCommandLineOption(e.name, s.m_szRun[e.mask], 0, CommandLineSwitches::RUN_VALUE_SIZE,
                           COMMAND_LINE_TEXT, &s.m_bRunSeen[e.mask], head);
  }
}
