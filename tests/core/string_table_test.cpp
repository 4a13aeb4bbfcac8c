/*
 * Feeds text to the string table, from memory or from files, and checks what lookups return. A
 * TABLEALIAS line sets the table that the following entries belong to, a bracketed name opens an
 * entry, and the lines after it give its value. Several tests also capture the log, because a
 * missing string or a parse error is reported there while the table stays usable.
 */
#include "core/string_table.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"
#include "tests/support/log_capture.h"

namespace {

// Parse takes a writable buffer, so the text is copied, with ten zero bytes behind it that count
// towards the size passed. Returns what Parse returns: 0 when the whole text was read, 1 when it
// stopped at an error.
int ParseText(StringTable& table, std::string text) {
  std::vector<char> bytes(text.begin(), text.end());
  bytes.resize(bytes.size() + 10, '\0');
  return table.Parse(bytes.data(), static_cast<unsigned>(bytes.size()), "test.str");
}

}  // namespace

TEST(StringTable, LookupIgnoresCase) {
  StringTable table;
  EXPECT_EQ(ParseText(table, "[TABLEALIAS Menu]\n[Quit]\nExit Game\n"), 0);
  EXPECT_STREQ(table.GetString("Menu", "Quit"), "Exit Game");
  EXPECT_STREQ(table.GetString("MENU", "quit"), "Exit Game");
}

TEST(StringTable, MissingEntries) {
  qvtest::LogCapture log;
  StringTable table;
  table.SetString("Menu", "Quit", "Exit");
  // With a nonzero third argument a missing entry gives nullptr. With 0, or by default, it gives
  // the fixed text, so a caller can show the result without checking it.
  EXPECT_EQ(table.GetString("Menu", "Nope", 1, 1), nullptr);
  EXPECT_STREQ(table.GetString("Menu", "Nope", 0, 0), StringTable::NOT_FOUND_TEXT);
  EXPECT_STREQ(table.GetString("Menu", "Nope"), "String Not Found");
  EXPECT_TRUE(log.Contains("Error. String Not Found. Table: Menu String Name: Nope\n"));
  // A null table name or an empty entry name counts as missing.
  EXPECT_STREQ(table.GetString(nullptr, "Quit", 0, 0), "String Not Found");
  EXPECT_STREQ(table.GetString("Menu", "", 0, 0), "String Not Found");
  std::string key;
  StringTable::MakeKey("Menu", "Quit", key);
  EXPECT_EQ(key, "Menu.Quit");
}

TEST(StringTable, ValueLinesAndEscapes) {
  // line is the text as it stands in the file, so the doubled backslash here is a single one
  // there, followed by a letter. An unknown escape such as \x stays as written.
  struct Case {
    const char* line;
    const char* text;
  } cases[] = {
      {"one\\ntwo", "one\ntwo"},
      {"one \\n   two", "one\ntwo"},  // blank before the escape and blanks after it dropped
      {"a\\tb", "a\tb"},
      {"a    b", "a\tb"},  // a run of four blanks is a tab
      {"a  b", "a b"},     // two blanks are one
      {"path\\x", "path\\x"},
      {"http://example.org/a // note", "http://example.org/a"},
      {"tab kept\t", "tab kept\t"},  // only blanks are trimmed
  };
  for (const Case& c : cases) {
    // A new table for each row, so a value cannot come from the row before.
    StringTable table;
    ParseText(table, std::string("[TABLEALIAS T]\n[E]\n") + c.line + "\n");
    EXPECT_STREQ(table.GetString("T", "E", 1, 0), c.text) << c.line;
  }
}

// A value may follow its bracket on the same line or stand on a later one, and a later value line
// replaces the earlier. The space after TABLEALIAS may be missing.
TEST(StringTable, BracketLines) {
  StringTable table;
  EXPECT_EQ(ParseText(table,
                      "[TABLEALIAS Menu][Start] Begin\r\n"
                      "[Two Words]first\n"
                      "second\n"  // the last value line wins
                      "[TABLEEND]\n"
                      "kept in Two Words\n"  // TABLEEND changes nothing
                      "[TABLEALIASShips]\n"
                      "[Scout]Pathfinder"),  // last line without a line break
            0);
  EXPECT_STREQ(table.GetString("Menu", "Start", 1, 0), "Begin");
  EXPECT_STREQ(table.GetString("Menu", "Two Words", 1, 0), "kept in Two Words");
  EXPECT_STREQ(table.GetString("Ships", "Scout", 1, 0), "Pathfinder");
  // Start, Two Words and Scout. Replacing a value adds no entry.
  EXPECT_EQ(table.Count(), 3u);
}

TEST(StringTable, MissingBracketStopsTheFileButKeepsWhatWasRead) {
  qvtest::LogCapture log;
  StringTable table;
  EXPECT_EQ(ParseText(table, "[TABLEALIAS P]\r\n[A] one\r\n\r\n\n  [B two\n[C] three\n"), 1);
  // Line 5 (empty lines count), column 2 (from 0), and the file.
  EXPECT_TRUE(log.Contains("String Table Parse error (5, 2): Missing closing bracket in test.str\n"));
  EXPECT_STREQ(table.GetString("P", "A", 1, 0), "one");
  EXPECT_EQ(table.GetString("P", "C", 1, 0), nullptr);
  // The table stays usable for the next file.
  EXPECT_EQ(ParseText(table, "[TABLEALIAS P]\n[C] three\n"), 0);
  EXPECT_STREQ(table.GetString("P", "C", 1, 0), "three");
}

TEST(StringTable, LaterFilesReplaceEarlierOnesInSortedNameOrder) {
  qvtest::LogCapture log;
  StringTable table;
  // Files are read in name order without regard to case, and a later file overwrites entries of
  // the same name.
  table.LoadFiles((qvtest::FixturePath("strings") + "\\*.str").c_str());
  EXPECT_STREQ(table.GetString("menu", "quit", 1, 0), "Exit Game");
  EXPECT_STREQ(table.GetString("Menu", "Start", 1, 0), "Start a new game");
  EXPECT_STREQ(table.GetString("Menu", "Help", 1, 0), "Visit http://example.org/help");
  EXPECT_STREQ(table.GetString("Menu", "TwoLines", 1, 0), "First line\nSecond line");
  EXPECT_STREQ(table.GetString("Menu", "Gaps", 1, 0), "Wide\tgap and two");
  EXPECT_STREQ(table.GetString("Menu", "Replaced", 1, 0), "new value");
  EXPECT_STREQ(table.GetString("Ship Names", "Scout", 1, 0), "Pathfinder");
  // alpha.str, Beta.str, gamma.str: Beta comes second although "B" sorts
  // before "a" in byte order.
  EXPECT_STREQ(table.GetString("Ship Names", "Flagship", 1, 0), "from Beta");
  EXPECT_STREQ(table.GetString("Planets", "Home", 1, 0), "Cradle");
  // Comes after the broken line in its file, so it was never read, while Home before it was.
  EXPECT_EQ(table.GetString("Planets", "After", 1, 0), nullptr);
  EXPECT_TRUE(log.Contains("String Table Parse error (5, 3): Missing closing bracket in "));
  EXPECT_TRUE(log.Contains("gamma.str\n"));
}

// A mask that matches nothing is logged. An empty or null mask adds nothing to the table either.
TEST(StringTable, LoadFilesWithoutMatches) {
  qvtest::LogCapture log;
  qvtest::TempFolders folders;
  StringTable table;
  const std::string mask = folders.Root() + "/*.str";
  table.LoadFiles(mask.c_str());
  EXPECT_TRUE(log.Contains("No string tables in " + mask + "\n"));
  table.LoadFiles("");
  table.LoadFiles(nullptr);
  EXPECT_EQ(table.Count(), 0u);
}

// The table is filled before the threads start and only read after that. One thread asks for a
// missing name, so the not-found text is returned while the others look up theirs.
TEST(StringTable, ConcurrentLookupsShareNothing) {
  StringTable table;
  table.SetString("Menu", "Quit", "Exit");
  table.SetString("Menu", "Start", "Begin");
  auto worker = [&table](const char* name, const char* expected) {
    for (int i = 0; i < 2000; ++i) {
      const char* text = table.GetString("Menu", name, 0, 0);
      if (std::string(text) != expected) ADD_FAILURE() << text;
    }
  };
  std::thread a(worker, "Quit", "Exit");
  std::thread b(worker, "Start", "Begin");
  std::thread c(worker, "Missing", "String Not Found");
  // The threads use the table by reference, so all of them must end before it goes out of scope.
  a.join();
  b.join();
  c.join();
}
