#include "platform/ini.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

#include "platform/files.h"
#include "platform/format.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace plat {

namespace {

// One line of an INI file as read, with what the parser saw in it. Lines are
// kept verbatim so a write reproduces everything it does not change.
struct IniLine {
  enum Kind { Other, Section, Key } kind = Other;
  std::string raw;    // as in the file, without the line break
  std::string name;   // section or key name, trimmed
  std::string value;  // key value, trimmed, quotes kept
};

struct IniDocument {
  std::vector<IniLine> lines;
  std::string newline = "\n";  // kept from the file, so a CRLF file stays CRLF
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

void ParseLine(IniLine& line, bool firstLine) {
  std::string_view text = line.raw;
  // A UTF-8 mark at the start of the file is not part of the first name.
  if (firstLine && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  text = Trim(text);
  line.kind = IniLine::Other;
  if (text.empty() || text.front() == ';') return;
  if (text.front() == '[') {
    const std::size_t close = text.find(']');
    line.kind = IniLine::Section;
    line.name = Trim(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return;
  }
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return;
  line.kind = IniLine::Key;
  line.name = Trim(text.substr(0, eq));
  line.value = Trim(text.substr(eq + 1));
}

IniDocument Parse(const std::string& text) {
  IniDocument doc;
  std::size_t pos = 0;
  bool first = true;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    const bool lastLine = end == std::string::npos;
    if (lastLine) end = text.size();
    IniLine line;
    line.raw = text.substr(pos, end - pos);
    if (!line.raw.empty() && line.raw.back() == '\r') {
      line.raw.pop_back();
      if (first) doc.newline = "\r\n";
    }
    ParseLine(line, first);
    doc.lines.push_back(std::move(line));
    first = false;
    pos = end + 1;
  }
  return doc;
}

// false when the file exists but cannot be read; a missing file is an empty
// document.
bool Load(const char* file, IniDocument& doc) {
  doc = IniDocument();
  if (file == nullptr) return false;
  std::string text;
  if (!ReadWholeFile(file, text)) return !PathExists(file);
  doc = Parse(text);
  return true;
}

bool Save(const char* file, const IniDocument& doc) {
  std::string text;
  for (const IniLine& line : doc.lines) {
    text += line.raw;
    text += doc.newline;
  }
  return ReplaceFile(file, text.data(), text.size());
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Index of the first header of section, or kNone.
std::size_t FindSection(const IniDocument& doc, std::string_view section) {
  for (std::size_t i = 0; i < doc.lines.size(); ++i) {
    if (doc.lines[i].kind == IniLine::Section && EqualsNoCase(doc.lines[i].name, section)) return i;
  }
  return kNone;
}

// One past the last line of the section whose header is at index header.
std::size_t SectionEnd(const IniDocument& doc, std::size_t header) {
  std::size_t i = header + 1;
  while (i < doc.lines.size() && doc.lines[i].kind != IniLine::Section) ++i;
  return i;
}

// A line break inside a name or value would let the text become other lines
// of the file (a new section, another key), so such writes are refused.
bool HasLineBreak(const char* text) { return text != nullptr && std::strpbrk(text, "\r\n") != nullptr; }

// Writes NUL-separated entries ending with a double NUL, cut like the
// system's listing calls: when the entries do not fit, the last one that
// starts is cut, two NULs end the buffer and the result is outSize - 2.
DWORD CopyList(const std::vector<std::string>& entries, char* out, std::size_t outSize) {
  if (out == nullptr || outSize == 0) return 0;
  if (outSize == 1) {
    out[0] = '\0';
    return 0;
  }
  std::size_t len = 0;
  for (const std::string& entry : entries) {
    if (len + entry.size() + 2 > outSize) {
      // The entries so far may already reach outSize - 1 (the last one's
      // terminator at outSize - 2): then nothing of this one fits. Compare
      // before subtracting, or the room wraps around to a huge size.
      const std::size_t room = len < outSize - 2 ? outSize - 2 - len : 0;
      std::memcpy(out + len, entry.data(), room);
      out[outSize - 2] = '\0';
      out[outSize - 1] = '\0';
      return static_cast<DWORD>(outSize - 2);
    }
    std::memcpy(out + len, entry.data(), entry.size());
    len += entry.size();
    out[len++] = '\0';
  }
  out[len] = '\0';
  if (len == 0 && outSize > 1) out[1] = '\0';
  return static_cast<DWORD>(len);
}

}  // namespace

// ---- Reads: every free function reads the file once through a snapshot.

// A snapshot answers its keyed reads through an index of the sections and
// their keys, made at the first such read: a reader asks a file many values
// (a ship configuration six per hard point), and walking the lines for
// each read made reading a file quadratic in its length. The index keeps
// the walk's rules: names match ignoring case, the first section of a name is
// the one read (its later copies never are), the first key in it wins.
struct ProfileSnapshot::Document {
  using Keys = std::map<std::string_view, const IniLine*, KeyLessNoCase>;

  IniDocument doc;
  std::once_flag indexed;
  std::map<std::string_view, Keys, KeyLessNoCase> sections;

  const IniLine* Find(const char* section, const char* key) {
    if (section == nullptr || key == nullptr) return nullptr;
    std::call_once(indexed, [this] { MakeIndex(); });
    const auto found = sections.find(Trim(section));
    if (found == sections.end()) return nullptr;
    const auto line = found->second.find(Trim(key));
    return line == found->second.end() ? nullptr : line->second;
  }

  void MakeIndex() {
    Keys* keys = nullptr;  // the section being read, or null in a later copy of one
    for (const IniLine& line : doc.lines) {
      if (line.kind == IniLine::Section) {
        const auto made = sections.try_emplace(line.name);
        keys = made.second ? &made.first->second : nullptr;
      } else if (line.kind == IniLine::Key && keys != nullptr) {
        keys->try_emplace(line.name, &line);
      }
    }
  }
};

ProfileSnapshot::ProfileSnapshot(const char* file) : m_pDocument(std::make_unique<Document>()) {
  Load(file, m_pDocument->doc);
}

ProfileSnapshot::~ProfileSnapshot() = default;

DWORD ProfileSnapshot::GetString(const char* section, const char* key, const char* defaultValue, char* out,
                                 std::size_t outSize) const {
  if (out == nullptr || outSize == 0) return 0;
  const IniLine* line = m_pDocument->Find(section, key);
  std::string value;
  if (line != nullptr) {
    value = Unquote(line->value);
  } else {
    // The system trims trailing blanks of the default as well.
    value = Trim(defaultValue ? defaultValue : "");
  }
  const std::size_t copied = value.size() < outSize ? value.size() : outSize - 1;
  std::memcpy(out, value.data(), copied);
  out[copied] = '\0';
  return static_cast<DWORD>(copied);
}

INT ProfileSnapshot::GetInt(const char* section, const char* key, INT defaultValue) const {
  const IniLine* line = m_pDocument->Find(section, key);
  if (line == nullptr) return defaultValue;
  const std::string_view value = Unquote(line->value);
  // An empty value reads as the default, as the system does.
  if (value.empty()) return defaultValue;
  std::size_t i = 0;
  bool negative = false;
  if (value[i] == '-' || value[i] == '+') negative = value[i++] == '-';
  // Wraps modulo 2^32 like the 32-bit conversion it stands in for, instead of
  // overflowing a signed value.
  std::uint32_t result = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    result = result * 10u + static_cast<std::uint32_t>(value[i] - '0');
  }
  if (negative) result = 0u - result;
  return static_cast<INT>(result);
}

bool ProfileSnapshot::HasKey(const char* section, const char* key) const {
  return m_pDocument->Find(section, key) != nullptr;
}

std::vector<std::string> ProfileSnapshot::SectionNames() const {
  std::vector<std::string> names;
  // Lower-cased names seen so far, so a file of many sections is not
  // compared pair by pair.
  std::set<std::string> seen;
  for (const IniLine& line : m_pDocument->doc.lines) {
    if (line.kind != IniLine::Section) continue;
    std::string folded = line.name;
    for (char& c : folded) c = ToLowerAscii(c);
    if (seen.insert(std::move(folded)).second) names.push_back(line.name);
  }
  return names;
}

std::vector<std::string> ProfileSnapshot::Section(const char* section) const {
  std::vector<std::string> entries;
  if (section == nullptr) return entries;
  const IniDocument& doc = m_pDocument->doc;
  const std::size_t header = FindSection(doc, Trim(section));
  if (header == kNone) return entries;
  const std::size_t end = SectionEnd(doc, header);
  for (std::size_t i = header + 1; i < end; ++i) {
    const IniLine& line = doc.lines[i];
    if (line.kind == IniLine::Key) {
      entries.push_back(line.name + "=" + line.value);
    } else {
      const std::string_view text = Trim(line.raw);
      if (!text.empty() && text.front() != ';') entries.emplace_back(text);
    }
  }
  return entries;
}

DWORD ProfileGetString(const char* section, const char* key, const char* defaultValue, char* out,
                       std::size_t outSize, const char* file) {
  if (out == nullptr || outSize == 0) return 0;
  return ProfileSnapshot(file).GetString(section, key, defaultValue, out, outSize);
}

INT ProfileGetInt(const char* section, const char* key, INT defaultValue, const char* file) {
  return ProfileSnapshot(file).GetInt(section, key, defaultValue);
}

namespace {

enum class EditResult { Refused, Unchanged, Changed };

// A write no file may take: it would add lines or hide a key.
bool WriteRefused(const char* section, const char* key, const char* value) {
  if (section == nullptr) return true;
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return true;
  const std::string_view keyName = key ? Trim(key) : std::string_view();
  return key != nullptr && (keyName.empty() || keyName.find('=') != std::string_view::npos);
}

// ProfileWriteString's rules applied to a document in memory.
EditResult EditDocument(IniDocument& doc, const char* section, const char* key, const char* value) {
  if (WriteRefused(section, key, value)) return EditResult::Refused;
  const std::string_view sectionName = Trim(section);
  const std::string_view keyName = key ? Trim(key) : std::string_view();

  std::vector<IniLine>& lines = doc.lines;
  std::size_t header = FindSection(doc, sectionName);

  if (key == nullptr) {
    // Delete every copy of the section, so no later duplicate comes to light.
    if (header == kNone) return EditResult::Unchanged;
    while (header != kNone) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header),
                  lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(doc, header)));
      header = FindSection(doc, sectionName);
    }
    return EditResult::Changed;
  }

  if (value == nullptr) {
    // Delete the key from the section reads see; keep the section itself.
    if (header == kNone) return EditResult::Unchanged;
    bool changed = false;
    for (std::size_t i = header + 1; i < SectionEnd(doc, header);) {
      if (lines[i].kind == IniLine::Key && EqualsNoCase(lines[i].name, keyName)) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      } else {
        ++i;
      }
    }
    return changed ? EditResult::Changed : EditResult::Unchanged;
  }

  if (header == kNone) {
    // New sections go at the end, after a blank line when there is text.
    if (!lines.empty() && !Trim(lines.back().raw).empty()) lines.push_back(IniLine());
    IniLine head;
    head.kind = IniLine::Section;
    head.name = sectionName;
    head.raw = "[" + head.name + "]";
    lines.push_back(std::move(head));
    header = lines.size() - 1;
  }
  const std::size_t end = SectionEnd(doc, header);
  for (std::size_t i = header + 1; i < end; ++i) {
    IniLine& line = lines[i];
    if (line.kind == IniLine::Key && EqualsNoCase(line.name, keyName)) {
      // Keep the key as spelt in the file; only the value changes. The same
      // line again leaves the file as it is: no rewrite.
      std::string raw = line.name + "=" + value;
      if (raw == line.raw) return EditResult::Unchanged;
      line.value = Trim(value);
      line.raw = std::move(raw);
      return EditResult::Changed;
    }
  }
  // A new key goes after the section's last non-blank line, so the blank
  // line that separates it from the next section stays in place.
  std::size_t insertAt = end;
  while (insertAt > header + 1 && Trim(lines[insertAt - 1].raw).empty()) --insertAt;
  IniLine line;
  line.kind = IniLine::Key;
  line.name = keyName;
  line.value = Trim(value);
  line.raw = line.name + "=" + value;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(line));
  return EditResult::Changed;
}

}  // namespace

bool ProfileWriteString(const char* section, const char* key, const char* value, const char* file) {
  if (file == nullptr || WriteRefused(section, key, value)) return false;
  IniDocument doc;
  if (!Load(file, doc)) return false;
  switch (EditDocument(doc, section, key, value)) {
    case EditResult::Refused:
      return false;
    case EditResult::Unchanged:
      return true;
    case EditResult::Changed:
      break;
  }
  return Save(file, doc);
}

struct ProfileEdit::Document {
  std::string file;
  IniDocument doc;
  bool loaded = false;
  bool changed = false;
};

ProfileEdit::ProfileEdit(const char* file) : m_pDocument(std::make_unique<Document>()) {
  if (file == nullptr) return;
  m_pDocument->file = file;
  m_pDocument->loaded = Load(file, m_pDocument->doc);
}

ProfileEdit::~ProfileEdit() = default;

bool ProfileEdit::Write(const char* section, const char* key, const char* value) {
  Document& d = *m_pDocument;
  if (!d.loaded) return false;
  switch (EditDocument(d.doc, section, key, value)) {
    case EditResult::Refused:
      return false;
    case EditResult::Unchanged:
      return true;
    case EditResult::Changed:
      d.changed = true;
      return true;
  }
  return false;
}

bool ProfileEdit::Commit() {
  Document& d = *m_pDocument;
  if (!d.loaded) return false;
  if (!d.changed) return true;
  if (!Save(d.file.c_str(), d.doc)) return false;
  d.changed = false;
  return true;
}

std::vector<std::string> ProfileSectionNames(const char* file) {
  return ProfileSnapshot(file).SectionNames();
}

std::vector<std::string> ProfileSection(const char* section, const char* file) {
  if (section == nullptr) return {};
  return ProfileSnapshot(file).Section(section);
}

DWORD ProfileGetSectionNames(char* out, std::size_t outSize, const char* file) {
  return CopyList(ProfileSectionNames(file), out, outSize);
}

DWORD ProfileGetSection(const char* section, char* out, std::size_t outSize, const char* file) {
  return CopyList(ProfileSection(section, file), out, outSize);
}

}  // namespace plat
