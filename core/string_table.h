// StringTable: every text the player sees, looked up by table and entry name.
//
// Texts come from ".str" files of the configured language (and "*.tips" for
// tooltips, same format), read at start-up; a later file replaces the text of
// an entry an earlier file defined. File format, one item per line:
//   // comment        (two slashes directly after a colon are text: web addresses)
//   [TABLEALIAS Menu] selects the table for the entries that follow
//   [TABLEEND]        accepted, changes nothing
//   [Quit] Exit Game  selects the entry; text after "]" is read as a further line
//   Exit Game         a value line: unescaped, becomes the current entry's text
// Table and entry names compare without regard to case.
//
// Threads: filled by the main thread at start-up; afterwards any thread (the
// AI worker too) may call GetString at the same time, because a lookup writes
// nothing. A returned text stays valid until its entry is replaced or the
// table destroyed. Loading and lookups must not overlap.
#pragma once

#include <map>
#include <string>

#include "core/parse_buffer.h"
#include "platform/text.h"

class StringTable {
 public:
  // The visible text of a missing entry.
  static constexpr const char* NOT_FOUND_TEXT = "String Not Found";

  StringTable();
  ~StringTable();
  StringTable(const StringTable&) = delete;
  StringTable& operator=(const StringTable&) = delete;

  // Parses every file matching the wildcard mask ("Data\\Strings\\*.str"),
  // in case-insensitive name order, so the same file wins on every machine.
  void LoadFiles(const char* mask);
  // Parses one file's text (read up to its first NUL or size). 0 when the end
  // was reached, 1 after a syntax error; texts read before the error stay.
  // fileName only names the text in error lines.
  int Parse(char* text, unsigned size, const char* fileName = nullptr);

  // The entry's text. Missing: null with nullIfMissing, else NOT_FOUND_TEXT
  // (logged with logIfMissing).
  const char* GetString(const char* table, const char* name, int nullIfMissing = 0,
                        int logIfMissing = 1) const;
  void SetString(const std::string& table, const std::string& name, const std::string& text);
  static void MakeKey(const char* table, const char* name, std::string& out);

  size_t Count() const { return m_Texts.size(); }

 private:
  // ASCII case folding, as the C runtime's _stricmp in the "C" locale.
  std::map<std::string, std::string, plat::KeyLessNoCase> m_Texts;
  ParseBuffer m_ParseBuffer;
};

// The game's texts and the tooltip texts; created and filled by the shell.
extern StringTable* g_pStringTable;
extern StringTable* g_pToolTipTable;
