/*
 * Turns manifest text into a Manifest, one line at a time. ParseManifest splits the text and gives
 * each line to a fresh LineReader, which moves a single position forward through the key, the
 * equals sign and a typed Value; ParseManifest then checks the key and the type and stores the
 * result. The first error ends the reading, with a message that carries the line number. Since a
 * reader sees one line only, no value can run over a line break.
 */
#include "apps/dxpackcheck/manifest.h"

#include <cctype>
#include <cstdlib>
#include <limits>

#include "platform/safeguards.h"

namespace dxpackcheck {
namespace {

// One value of the subset: a string, an integer, a boolean or an array.
struct Value {
  // Tells which of the fields below holds the value; the others keep their defaults, so kind has
  // to be checked before one is used.
  enum class Kind { String, Integer, Boolean, Array } kind = Kind::String;
  std::string text;
  std::int64_t number = 0;
  bool flag = false;
  std::vector<Value> items;
};

// Bounds the recursion of ReadValue, so a line of many brackets cannot exhaust the stack.
// [[[[1]]]] is still read; a fifth bracket is an error.
constexpr int kMaxArrayDepth = 4;

// Keeps a reference to the line, which must therefore outlive the reader.
class LineReader {
 public:
  explicit LineReader(const std::string& line) : line_(line) {}

  void SkipSpace() {
    while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) ++pos_;
  }
  // True at the end or at a comment.
  bool AtEnd() {
    SkipSpace();
    return pos_ >= line_.size() || line_[pos_] == '#';
  }
  // Takes letters, digits, "_" and "-" and stops at anything else; an empty key is a failure.
  bool ReadKey(std::string* key) {
    SkipSpace();
    const std::size_t start = pos_;
    while (pos_ < line_.size() && (std::isalnum(static_cast<unsigned char>(line_[pos_])) != 0 ||
                                   line_[pos_] == '_' || line_[pos_] == '-'))
      ++pos_;
    *key = line_.substr(start, pos_ - start);
    return !key->empty();
  }
  // Moves on only when the character matches, so a failed call costs no more than the blanks
  // before it. ParseManifest uses this to try for "[" and then read the same line as a key.
  bool Expect(char c) {
    SkipSpace();
    if (pos_ >= line_.size() || line_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  // The first character chooses the kind, and integers are what remains. Arrays call back into
  // this method with depth + 1 and add each item to the value.
  bool ReadValue(Value* value, int depth, std::string* error) {
    SkipSpace();
    if (pos_ >= line_.size()) return Fail(error, "a value is missing");
    const char c = line_[pos_];
    if (c == '"') return ReadString(value, error);
    if (c == '[') {
      if (depth >= kMaxArrayDepth) return Fail(error, "arrays nest too deep");
      ++pos_;
      value->kind = Value::Kind::Array;
      SkipSpace();
      if (pos_ < line_.size() && line_[pos_] == ']') {
        ++pos_;
        return true;
      }
      for (;;) {
        Value item;
        if (!ReadValue(&item, depth + 1, error)) return false;
        value->items.push_back(std::move(item));
        SkipSpace();
        if (pos_ < line_.size() && line_[pos_] == ',') {
          ++pos_;
          SkipSpace();
          // A bracket straight after a comma ends the array, so [1, 2, ] has two items.
          if (pos_ < line_.size() && line_[pos_] == ']') {
            ++pos_;
            return true;
          }
          continue;
        }
        if (pos_ < line_.size() && line_[pos_] == ']') {
          ++pos_;
          return true;
        }
        return Fail(error, "an array is not closed on its line");
      }
    }
    // Only the start of the word is compared. In "truely" the rest stays unread, and the caller
    // then fails on the text after the value.
    if (line_.compare(pos_, 4, "true") == 0 || line_.compare(pos_, 5, "false") == 0) {
      value->kind = Value::Kind::Boolean;
      value->flag = line_[pos_] == 't';
      pos_ += value->flag ? 4 : 5;
      return true;
    }
    return ReadInteger(value, error);
  }

 private:
  // Returns false so that callers can set the message and leave in one statement.
  static bool Fail(std::string* error, const char* text) {
    *error = text;
    return false;
  }
  bool ReadString(Value* value, std::string* error) {
    ++pos_;
    value->kind = Value::Kind::String;
    while (pos_ < line_.size() && line_[pos_] != '"') {
      char c = line_[pos_++];
      if (c == '\\') {
        // A backslash at the end of the line leaves the loop and is reported below as a string
        // that is not closed.
        if (pos_ >= line_.size()) break;
        c = line_[pos_++];
        if (c != '"' && c != '\\') return Fail(error, "only \\\" and \\\\ escapes are read");
      }
      value->text += c;
    }
    if (pos_ >= line_.size()) return Fail(error, "a string is not closed");
    ++pos_;
    return true;
  }
  // Collects the whole word before judging it, so 12abc is refused rather than read as 12.
  // Underscores are dropped: 10_000 and 0x2710 both give 10000.
  bool ReadInteger(Value* value, std::string* error) {
    const std::size_t start = pos_;
    while (pos_ < line_.size() && (std::isalnum(static_cast<unsigned char>(line_[pos_])) != 0 ||
                                   line_[pos_] == '-' || line_[pos_] == '+' || line_[pos_] == '_'))
      ++pos_;
    std::string digits;
    for (std::size_t i = start; i < pos_; ++i)
      if (line_[i] != '_') digits += line_[i];
    if (digits.empty() || (std::isdigit(static_cast<unsigned char>(digits[0])) == 0 && digits[0] != '-' &&
                           digits[0] != '+'))
      return Fail(error, "a value is neither a quoted string, an integer, a boolean nor an array");
    // The prefix is skipped and base 16 given outright; everything else is base 10, so 010 is ten.
    // A sign before the prefix is refused, because -0x10 stops at the x.
    const bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    // strtoll reports overflow only through errno and does not reset it, so it is cleared first.
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(digits.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
    if (errno != 0 || end == nullptr || *end != '\0' || (hex && digits.size() == 2))
      return Fail(error, "a number is not a whole number in range");
    value->kind = Value::Kind::Integer;
    value->number = number;
    return true;
  }

  const std::string& line_;
  std::size_t pos_ = 0;
};

bool IntegerIn(const Value& value, std::int64_t low, std::int64_t high) {
  return value.kind == Value::Kind::Integer && value.number >= low && value.number <= high;
}

}  // namespace

bool ParseManifest(const std::string& text, Manifest* manifest, std::string* error) {
  *manifest = Manifest();
  // The fail lambda captures this by reference and so always names the line being read.
  int lineNumber = 0;
  bool inControl = false;
  std::size_t start = 0;
  auto fail = [&](const std::string& what) {
    *error = "line " + std::to_string(lineNumber) + ": " + what;
    return false;
  };
  // With <= the empty piece after a final line break is read as a line too, and so is an empty
  // text. start ends one past the size, which stops the loop.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    ++lineNumber;
    LineReader reader(line);
    if (reader.AtEnd()) continue;
    if (reader.Expect('[')) {
      std::string name;
      if (!reader.Expect('[') || !reader.ReadKey(&name) || name != "control" || !reader.Expect(']') ||
          !reader.Expect(']') || !reader.AtEnd())
        return fail("the only table is [[control]]");
      // Never reset: screen, row and sizes must come before the first [[control]], because later
      // keys are taken as that control's.
      inControl = true;
      manifest->controls.emplace_back();
      manifest->controls.back().line = lineNumber;
      continue;
    }
    std::string key;
    if (!reader.ReadKey(&key) || !reader.Expect('=')) return fail("expected key = value");
    Value value;
    std::string valueError;
    if (!reader.ReadValue(&value, 0, &valueError)) return fail(key + ": " + valueError);
    if (!reader.AtEnd()) return fail(key + ": text after the value");
    const bool isString = value.kind == Value::Kind::String;
    if (inControl) {
      ManifestControl& control = manifest->controls.back();
      if (key == "objid" && isString) {
        control.objId = value.text;
      } else if (key == "tag" && isString) {
        control.tag = value.text;
      } else if (key == "parent" && isString) {
        control.parent = value.text;
      } else if (key == "code" && IntegerIn(value, 1, std::numeric_limits<std::uint32_t>::max())) {
        control.code = value.number;
      } else {
        return fail("a control's keys are objid, tag, parent (strings) and code (a positive number); not " +
                    key);
      }
    } else if (key == "screen" && isString) {
      manifest->screen = value.text;
    } else if (key == "row" && value.kind == Value::Kind::Boolean) {
      manifest->row = value.flag;
    } else if (key == "sizes" && value.kind == Value::Kind::Array) {
      for (const Value& size : value.items) {
        // The upper bound also makes the casts to int below lossless.
        if (size.kind != Value::Kind::Array || size.items.size() != 2 || !IntegerIn(size.items[0], 1, 16384) ||
            !IntegerIn(size.items[1], 1, 16384))
          return fail("sizes are [[width, height], ...] between 1 and 16384");
        manifest->sizes.emplace_back(static_cast<int>(size.items[0].number), static_cast<int>(size.items[1].number));
      }
    } else {
      return fail("the manifest's keys are screen (a string), row (a boolean) and sizes; not " + key);
    }
  }
  // A control is complete only once the next one or the end is reached, so objid is checked here.
  // The line number is set back to where the control began.
  for (const ManifestControl& control : manifest->controls) {
    if (control.objId.empty()) {
      lineNumber = control.line;
      return fail("a control without objid");
    }
  }
  // These two faults belong to no single line, so they carry the number of the last one. Checker
  // relies on there being at least one size.
  if (manifest->screen.empty()) return fail("the manifest names no screen");
  if (manifest->sizes.empty()) return fail("the manifest gives no screen sizes");
  return true;
}

}  // namespace dxpackcheck
