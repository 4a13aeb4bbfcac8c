/*
 * Checks how a command line text is matched against a linked list of options and written into
 * variables the caller binds to them. A test first adds options through m_head, then passes the
 * first node, the text and a mode flag to ParseCommandLine, and reads the bound variables, the
 * seen flags and the captured log. The fixture frees the list after the test body's locals are
 * gone.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/log_capture.h"

namespace {

class CommandLine : public ::testing::Test {
 protected:
  ~CommandLine() override {
    // The head stays null until a test adds an option, and DeleteChain is a member call that needs
    // a node.
    if (m_head) m_head->DeleteChain();
  }
  // The downcast holds because these tests append only command line options to m_head.
  CommandLineOption* First() const { return static_cast<CommandLineOption*>(m_head); }

  qvtest::LogCapture m_log;
  KXLinkedList* m_head = nullptr;
};

}  // namespace

TEST_F(CommandLine, ShellOptionsWithoutPrefix) {
  CommandLineSwitches s;
  AddShellCommandLineOptions(s, m_head);
  EXPECT_EQ(m_head->CountChain(), 22);
  // Runs of blanks separate words and letter case is ignored. Without prefixes, a "-" or "/"
  // counts as part of the word, so "-DEBUG" does not match the DEBUG option and is logged with its
  // dash.
  ParseCommandLine(First(), "  NOINTRO mods -DEBUG bogus Windowed  cheat /AITEST softwarevp",
                   COMMAND_LINE_NO_PREFIX);
  EXPECT_EQ(s.m_dwNoIntro, 1u);
  EXPECT_EQ(s.m_dwMods, 1u);
  EXPECT_EQ(s.m_dwWindowed, 1u);  // "W" takes any word beginning with W
  EXPECT_EQ(s.m_dwCheat, 1u);
  EXPECT_EQ(s.m_dwVertexProcessing, 3u);
  EXPECT_EQ(s.m_dwDebug, 0u);  // written with a prefix: unknown
  EXPECT_EQ(s.m_dwAITest, 0u);
  EXPECT_EQ(s.m_dwMouse, 0u);
  EXPECT_TRUE(m_log.Contains("Unknown command line parameter: -DEBUG \n"));
  EXPECT_TRUE(m_log.Contains("Unknown command line parameter: bogus \n"));
  EXPECT_TRUE(m_log.Contains("Unknown command line parameter: /AITEST \n"));
}

// The run options take a value each; WORKERS comes before W, which would
// take any word beginning with W.
TEST_F(CommandLine, RunOptionsTakeTheirValuesBesideTheWindowSwitch) {
  CommandLineSwitches s;
  AddShellCommandLineOptions(s, m_head);
  // Both "-" and "/" introduce an option, and a value is simply the next word, so "-SIZE 3" uses
  // up two words.
  ParseCommandLine(First(), "-workers threaded -W -SIZE 3 /seed 77 -AITEST -view 2 -Turns 60", 0);
  EXPECT_STREQ(s.m_szRun[CommandLineSwitches::RUN_WORKERS], "threaded");
  EXPECT_EQ(s.m_dwWindowed, 1u);
  EXPECT_STREQ(s.m_szRun[CommandLineSwitches::RUN_SIZE], "3");
  EXPECT_STREQ(s.m_szRun[CommandLineSwitches::RUN_SEED], "77");
  EXPECT_STREQ(s.m_szRun[CommandLineSwitches::RUN_VIEW], "2");
  EXPECT_STREQ(s.m_szRun[CommandLineSwitches::RUN_TURNS], "60");
  EXPECT_EQ(s.m_dwAITest, 1u);
  // The seen flag tells an option that was left out from one that was given.
  EXPECT_EQ(s.m_bRunSeen[CommandLineSwitches::RUN_EMPIRES], 0);
  EXPECT_EQ(s.m_bRunSeen[CommandLineSwitches::RUN_WORKERS], 1);
}

// An option matches when the word begins with its name, and the first match in list order ends the
// search. "nointro" begins with "NO", so a is set and NOINTRO is not reached. A longer name has to
// be added before its own prefix.
TEST_F(CommandLine, ListOrderDecidesBetweenPrefixes) {
  DWORD a = 0, b = 0;
  AddCommandLineOption("NO", &a, 1, 0, COMMAND_LINE_SET_BITS, nullptr, m_head);
  AddCommandLineOption("NOINTRO", &b, 1, 0, COMMAND_LINE_SET_BITS, nullptr, m_head);
  ParseCommandLine(First(), "nointro", COMMAND_LINE_NO_PREFIX);
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 0u);
}

TEST_F(CommandLine, PrefixedOptionsWithValues) {
  char name[8];
  // With no zero byte in the buffer beforehand, the string comparison below holds only if the
  // parser writes the terminator itself.
  std::memset(name, 'x', sizeof name);
  char map[16] = "unchanged";
  INT count = 5, other = 9;
  DWORD bits = 0xF0;
  int seenName = 0, seenBits = 0, seenMap = 0;
  AddCommandLineOption("NAME", name, 0, sizeof name, COMMAND_LINE_TEXT, &seenName, m_head);
  AddCommandLineOption("MAP", map, 0, sizeof map, COMMAND_LINE_TEXT, &seenMap, m_head);
  AddCommandLineOption("COUNT", &count, 0, 0, COMMAND_LINE_INTEGER, nullptr, m_head);
  AddCommandLineOption("OTHER", &other, 0, 0, COMMAND_LINE_INTEGER, nullptr, m_head);
  AddCommandLineOption("SET", &bits, 0x3, 0, COMMAND_LINE_SET_BITS, &seenBits, m_head);
  AddCommandLineOption("CLEAR", &bits, 0x30, 0, COMMAND_LINE_CLEAR_BITS, nullptr, m_head);
  ParseCommandLine(First(), "-name LongerThanTheBuffer /count 42 loose -map -other -7 -set -clear", 0);
  EXPECT_STREQ(name, "LongerT");  // capacity - 1 characters, terminated
  EXPECT_EQ(seenName, 1);
  EXPECT_EQ(count, 42);
  EXPECT_STREQ(map, "unchanged");  // the next word starts with "-": no value
  // The option counts as seen even though no value followed it.
  EXPECT_EQ(seenMap, 1);
  // "-7" carries a prefix, so it is not taken as the value and the old 9 stays.
  EXPECT_EQ(other, 9);
  // 0xF0 with 0x03 set is 0xF3, and clearing 0x30 from that leaves 0xC3.
  EXPECT_EQ(bits, 0xC3u);
  EXPECT_EQ(seenBits, 1);
  EXPECT_TRUE(m_log.Contains("Invalid command line parameter (missing '-'): loose\n"));
  // "-7" is read as the next option and is unknown.
  EXPECT_TRUE(m_log.Contains("Unknown command line parameter: 7 \n"));
}

// A value may end at the terminator or at a blank. Both must give the whole word, without trailing
// blanks.
TEST_F(CommandLine, TextValueAtTheEndKeepsItsLastCharacter) {
  char map[32] = {};
  AddCommandLineOption("MAP", map, 0, sizeof map, COMMAND_LINE_TEXT, nullptr, m_head);
  ParseCommandLine(First(), "-map Spiral", 0);
  EXPECT_STREQ(map, "Spiral");
  ParseCommandLine(First(), "-map Ring   ", 0);
  EXPECT_STREQ(map, "Ring");
}

TEST_F(CommandLine, LongNamesAndWordsAreCut) {
  DWORD flag = 0;
  AddCommandLineOption("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", &flag, 1, 0, COMMAND_LINE_SET_BITS, nullptr,
                       m_head);
  EXPECT_EQ(std::strlen(First()->m_szName), 29u);
  const std::string word(60, 'q');
  ParseCommandLine(First(), word.c_str(), COMMAND_LINE_NO_PREFIX);
  // The 60 letters are cut to 39, and the line end follows at once, without the blank that shorter
  // words show before it.
  EXPECT_TRUE(m_log.Contains("Unknown command line parameter: " + std::string(39, 'q') + "\n"));
  ParseCommandLine(First(), "", COMMAND_LINE_NO_PREFIX);
  ParseCommandLine(First(), nullptr, COMMAND_LINE_NO_PREFIX);
  // The word begins with the 29 characters stored as the option's name, but no list is passed, so
  // flag stays 0.
  ParseCommandLine(nullptr, "abcdefghijklmnopqrstuvwxyz0123456789 x", COMMAND_LINE_NO_PREFIX);
  EXPECT_EQ(flag, 0u);
}
