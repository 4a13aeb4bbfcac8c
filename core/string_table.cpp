#include "core/string_table.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "core/debug_log.h"
#include "core/text_helpers.h"
#include "platform/files.h"
#include "platform/safeguards.h"

StringTable* g_pStringTable = nullptr;
StringTable* g_pToolTipTable = nullptr;

namespace {

constexpr std::string_view kTableAlias = "TABLEALIAS";
constexpr std::string_view kTableEnd = "TABLEEND";

// Lines passed over in [from, to): CR LF, a lone CR and a lone LF each end
// one line.
unsigned CountLineBreaks(const char* text, unsigned from, unsigned to) {
  unsigned lines = 0;
  for (unsigned i = from; i < to; ++i) {
    if (text[i] == '\n') ++lines;
    if (text[i] == '\r' && (i + 1 >= to || text[i + 1] != '\n')) ++lines;
  }
  return lines;
}

}  // namespace

StringTable::StringTable() = default;

StringTable::~StringTable() { m_Texts.clear(); }

void StringTable::MakeKey(const char* table, const char* name, std::string& out) {
  out.assign(table ? table : "");
  out += '.';
  out += name ? name : "";
}

void StringTable::SetString(const std::string& table, const std::string& name, const std::string& text) {
  std::string key;
  MakeKey(table.c_str(), name.c_str(), key);
  m_Texts[key] = text;
}

const char* StringTable::GetString(const char* table, const char* name, int nullIfMissing,
                                   int logIfMissing) const {
  // The result goes straight back to the caller: lookups run on the AI worker
  // thread as well, so nothing here may be written.
  if (table && *table && name && *name) {
    std::string key;
    MakeKey(table, name, key);
    auto it = m_Texts.find(key);
    if (it != m_Texts.end()) return it->second.c_str();
  }
  if (nullIfMissing) return nullptr;
  if (logIfMissing)
    DebugMessage("Error. String Not Found. Table: %s String Name: %s", table ? table : "", name ? name : "");
  return NOT_FOUND_TEXT;
}

void StringTable::LoadFiles(const char* mask) {
  if (!mask || !*mask) return;
  const std::string_view maskView(mask);
  const std::string_view::size_type cut = maskView.find_last_of("/\\");
  const std::string folder(cut == std::string_view::npos ? "." : maskView.substr(0, cut));
  const std::string pattern(cut == std::string_view::npos ? maskView : maskView.substr(cut + 1));

  const std::vector<std::string> names = plat::ListFolder(folder, pattern, plat::ListKind::Files);
  if (names.empty()) {
    DebugMessage("No string tables in %s", mask);
    return;
  }
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    std::vector<unsigned char> bytes;
    if (!plat::ReadWholeFile(path, bytes)) continue;
    // Zeroed tail: the text always ends in a NUL, whatever the file holds.
    bytes.resize(bytes.size() + 10, 0);
    Parse(reinterpret_cast<char*>(bytes.data()), static_cast<unsigned>(bytes.size()), path.c_str());
  }
}

int StringTable::Parse(char* text, unsigned size, const char* fileName) {
  if (!text) return 0;
  ParseBuffer& buf = m_ParseBuffer;
  buf.SetBuffer(text, size);
  std::string table, entry, key;
  std::vector<char> unescaped;
  unsigned line = 1;
  int result = 0;

  // The end of a line's content is found once per line. The text after an
  // "[entry]" is read as a line of its own but ends where the line's content
  // ends, so it reuses the limit: scanning again for every "[entry]" of a
  // long line would take time quadratic in the line's length.
  bool newLine = true;
  for (;;) {
    if (newLine) {
      buf.FindContentEnd();
      buf.TrimTrailingBlanks();
    }
    newLine = true;
    buf.SkipBlanks();
    const unsigned from = buf.Position(), to = buf.Limit();

    if (from < to && text[from] == '[') {
      const char* close = static_cast<const char*>(std::memchr(text + from, ']', to - from));
      if (!close) {
        DebugError("String Table Parse error (%u, %u): %s in %s", line, from - buf.LineStart(),
                   "Missing closing bracket", fileName ? fileName : "text");
        result = 1;
        break;
      }
      const std::string_view word(text + from + 1, static_cast<std::size_t>(close - text) - from - 1);
      if (word.substr(0, kTableAlias.size()) == kTableAlias) {
        std::string_view rest = word.substr(kTableAlias.size());
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        table.assign(rest);
      } else if (word.substr(0, kTableEnd.size()) != kTableEnd) {
        entry.assign(word);
      }
      // Whatever follows the "]" on this line is read as a line of its own.
      buf.SetPosition(static_cast<unsigned>(close - text) + 1);
      if (buf.Position() < to) {
        newLine = false;
        continue;
      }
    } else if (from < to) {
      const unsigned n = to - from;
      unescaped.assign(n + 2, '\0');
      UnescapeText(text + from, unescaped.data(), n);
      MakeKey(table.c_str(), entry.c_str(), key);
      m_Texts[key] = unescaped.data();
    }

    // NextLine always advances unless the text is at its end.
    const unsigned before = buf.Position();
    buf.NextLine();
    line += CountLineBreaks(text, before, buf.Position());
    if (buf.AtEnd()) break;
  }
  // Detach: the text is the caller's.
  buf.SetBuffer(nullptr, 0);
  return result;
}
