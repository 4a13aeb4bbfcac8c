// One text per string-table entry: an entry ("table"/"entry", compared
// without regard to case, as the game looks it up) that two "*.str" files of
// the language folder give different texts is an error naming both files.
// The game loads the files in name order and the last text wins, so the
// other file's text never shows, while whoever wrote it (and the window that
// reads it) takes it for the text on the screen. Two screens that each bring
// the same words for an entry they both read are harmless, so the same text
// twice is allowed. A mod replacing a bundled text does it on purpose; only
// the bundled files are compared with each other.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "core/string_table.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

// Every word in square brackets of a file's text, split into the table
// names ("[TABLEALIAS Name]") and the rest (entry names, and whatever a text
// holds in brackets). Only candidates: the file's own table, as the game's
// reader made it, decides which pairs it defines, so a bracket in a text or
// a comment adds a lookup and never a definition.
struct BracketWords {
  std::vector<std::string> tables;
  std::vector<std::string> entries;
};

BracketWords BracketWordsOf(const std::string& text) {
  constexpr const char kAlias[] = "TABLEALIAS";
  BracketWords words;
  for (std::size_t open = text.find('['); open != std::string::npos; open = text.find('[', open + 1)) {
    const std::size_t close = text.find_first_of("]\r\n", open + 1);
    if (close == std::string::npos || text[close] != ']') continue;
    const std::string word = text.substr(open + 1, close - open - 1);
    if (word.compare(0, sizeof kAlias - 1, kAlias) == 0) {
      const std::size_t name = word.find_first_not_of(' ', sizeof kAlias - 1);
      if (name != std::string::npos) words.tables.push_back(word.substr(name));
    } else if (!word.empty()) {
      words.entries.push_back(word);
    }
  }
  return words;
}

// One file's text of an entry.
struct KeyDefinition {
  std::string file;  // as shown in messages
  std::string text;
};

struct KeyDefinitions {
  std::string table, entry;           // the first file's spelling
  std::vector<KeyDefinition> byFile;  // in loading order
};

datacheck::CheckResult CheckStringKeys(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::string folder = context.installFolder + "/Data/English";
  // Keyed "table.entry" without regard to case, as StringTable keys them.
  std::map<std::string, KeyDefinitions, plat::KeyLessNoCase> keys;
  int files = 0;
  // The game's own order (StringTable::LoadFiles lists the folder the same
  // way), so "the last file" is the one whose text the game shows.
  for (const std::string& name : plat::ListFolder(folder, "*.str", plat::ListKind::Files)) {
    const std::string path = folder + "/" + name;
    std::string raw;
    if (!plat::ReadWholeFile(path, raw)) continue;  // the string tables' check reports unreadable files
    ++files;
    StringTable own;
    {
      // A syntax error is the string tables' check's to report.
      datacheck::LogCapture quiet;
      own.LoadFiles(path.c_str());
    }
    const BracketWords words = BracketWordsOf(raw);
    const std::string shown = "Data/English/" + name;
    std::set<std::string, plat::KeyLessNoCase> seen;  // an entry repeated in one file counts once
    for (const std::string& table : words.tables)
      for (const std::string& entry : words.entries) {
        const char* text = own.GetString(table.c_str(), entry.c_str(), 1, 0);
        if (text == nullptr) continue;
        const std::string key = table + "." + entry;
        if (!seen.insert(key).second) continue;
        KeyDefinitions& definitions = keys[key];
        if (definitions.byFile.empty()) {
          definitions.table = table;
          definitions.entry = entry;
        }
        definitions.byFile.push_back({shown, text});
      }
  }

  int shared = 0;
  for (const auto& [key, definitions] : keys) {
    if (definitions.byFile.size() < 2) continue;
    ++shared;
    const KeyDefinition& shownText = definitions.byFile.back();
    for (std::size_t i = 0; i + 1 < definitions.byFile.size(); ++i) {
      const KeyDefinition& other = definitions.byFile[i];
      if (other.text == shownText.text) continue;
      result.errors.push_back(other.file + " and " + shownText.file + ": '" + definitions.table + "'/'" +
                              definitions.entry + "' has two texts, \"" + other.text + "\" and \"" +
                              shownText.text + "\" (the game shows the second; give the entry one text)");
    }
  }
  result.counts.push_back({"files", files});
  result.counts.push_back({"entries", static_cast<int>(keys.size())});
  result.counts.push_back({"entries in several files", shared});
  return result;
}

datacheck::DataCheckRegistrar s_registerStringKeys("string keys", &CheckStringKeys);

}  // namespace
