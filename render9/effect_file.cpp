/*
 * Turns the text of an effect into an EffectFile in one forward pass, with no separate token list.
 * Run reads a top-level keyword and hands over to the matching Parse method, which builds its item
 * in a local and appends it to the output once the item is complete. The methods share a position,
 * a line counter and the error text. ParseEffect wraps the parser: it empties the output, runs the
 * parser, then checks the program names used by passes, and leaves the output empty on failure.
 */
#include "render9/effect_file.h"

#include <cstdint>
#include <cstdlib>

#include "platform/files.h"
#include "platform/format.h"

#include "platform/safeguards.h"

namespace r9::fx {

namespace {

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Holds a view of the text, not a copy, so the text must outlive the parser. After a Fail, the
// false is passed straight up to Run; nothing backs up or resumes.
class Parser {
 public:
  Parser(std::string_view text, std::string* error) : text_(text), error_(error) {}

  bool Run(EffectFile* out) {
    for (;;) {
      SkipSpace();
      if (AtEnd()) return true;
      std::string word;
      if (!Identifier(&word)) return false;
      bool ok = false;
      if (word == "param") {
        ok = ParseParameter(out);
      } else if (word == "program") {
        ok = ParseProgram(out);
      } else if (word == "texfunc") {
        ok = ParseFunction(out);
      } else if (word == "technique") {
        ok = ParseTechnique(out);
      } else {
        return Fail("unknown item '" + word + "'");
      }
      if (!ok) return false;
    }
  }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  // The end reads as a zero character, so callers can test for a letter, digit or brace without a
  // bounds check of their own.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

  bool Fail(const std::string& what) {
    // Keeps the first failure only, which needs the error text to be empty at the start;
    // ParseEffect clears it.
    if (error_ != nullptr && error_->empty()) *error_ = plat::Format("line %d: %s", line_, what.c_str());
    return false;
  }

  void SkipSpace() {
    while (!AtEnd()) {
      const char c = text_[pos_];
      // A // comment stops in front of its newline, so this branch counts that line. A block
      // comment counts its own newlines below.
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        while (!AtEnd() && text_[pos_] != '\n') ++pos_;
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
        pos_ += 2;
        while (!AtEnd() && !(text_[pos_] == '*' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/')) {
          if (text_[pos_] == '\n') ++line_;
          ++pos_;
        }
        // At the end of the text there is no closing pair to step over, and adding 2 would take
        // pos_ out of range.
        pos_ = AtEnd() ? pos_ : pos_ + 2;
      } else {
        return;
      }
    }
  }

  // Space is consumed even when the character does not match, so pos_ and line_ may already stand
  // at the next item after a false.
  bool Accept(char c) {
    SkipSpace();
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }

  bool Expect(char c) { return Accept(c) || Fail(std::string("'") + c + "' expected"); }

  bool Identifier(std::string* out) {
    SkipSpace();
    if (!IsIdentStart(Peek())) return Fail("a name expected");
    const std::size_t start = pos_;
    while (!AtEnd() && IsIdentChar(text_[pos_])) ++pos_;
    *out = std::string(text_.substr(start, pos_ - start));
    return true;
  }

  bool Number(double* out, std::string* spelling) {
    SkipSpace();
    const std::size_t start = pos_;
    if (Peek() == '-' || Peek() == '+') ++pos_;
    if (!IsDigit(Peek()) && Peek() != '.') return Fail("a number expected");
    // Letters are taken too, so 12abc fails as one bad number and is not read as 12 followed by a
    // name. A sign is taken just after e or E, as in 1e-3. Looking at pos_ - 1 is in range because
    // the first character here is a digit or a dot.
    while (!AtEnd() && (IsIdentChar(text_[pos_]) || text_[pos_] == '.' ||
                        ((text_[pos_] == '-' || text_[pos_] == '+') && (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E'))))
      ++pos_;
    std::string token(text_.substr(start, pos_ - start));
    // A trailing f (1.0f) is allowed, as shader authors write it.
    std::string digits = token;
    if (!digits.empty() && (digits.back() == 'f' || digits.back() == 'F') && digits.find('x') == std::string::npos)
      digits.pop_back();
    char* end = nullptr;
    const bool hex = digits.find("0x") != std::string::npos || digits.find("0X") != std::string::npos;
    const double value = hex ? static_cast<double>(std::strtoll(digits.c_str(), &end, 16)) : std::strtod(digits.c_str(), &end);
    // The whole token must convert: 1.2.3 stops at the second dot, and a lone dot converts
    // nothing, so both are refused.
    if (end == nullptr || *end != '\0' || digits.empty()) return Fail("bad number '" + token + "'");
    *out = value;
    if (spelling != nullptr) *spelling = token;
    return true;
  }

  bool ParseValue(Value* out) {
    SkipSpace();
    const char c = Peek();
    if (c == '"') {
      ++pos_;
      std::string text;
      while (!AtEnd() && text_[pos_] != '"') {
        if (text_[pos_] == '\n') return Fail("a text runs past the end of its line");
        // A backslash adds the next character as it stands, so \" puts a quote in the text without
        // closing it, and \n adds the letter n.
        if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) ++pos_;
        text += text_[pos_++];
      }
      if (AtEnd()) return Fail("a text is not closed");
      ++pos_;
      out->kind = Value::kText;
      out->text = std::move(text);
      return true;
    }
    if (c == '{') {
      ++pos_;
      out->kind = Value::kList;
      // An empty list is valid. A comma must be followed by another number, so {1, 2,} fails in
      // Number.
      if (Accept('}')) return true;
      do {
        // Tested before each read, so the 17th value fails. The message spells the limit out and
        // has to change together with kMaxListValues.
        if (out->numbers.size() >= kMaxListValues) return Fail("more than 16 values in a list");
        double v = 0;
        if (!Number(&v, nullptr)) return false;
        out->numbers.push_back(v);
      } while (Accept(','));
      return Expect('}');
    }
    if (IsIdentStart(c)) {
      out->kind = Value::kWord;
      return Identifier(&out->text);
    }
    double v = 0;
    // The number keeps its spelling as well: 1.0f gives the text 1.0f and the value 1.
    if (!Number(&v, &out->text)) return false;
    out->kind = Value::kNumber;
    out->numbers.assign(1, v);
    return true;
  }

  bool ParseAnnotations(std::vector<Annotation>* out) {
    // Annotations are optional: without a < the list stays empty and the call succeeds. If the
    // text ends before the >, Identifier fails and ends the loop.
    if (!Accept('<')) return true;
    while (!Accept('>')) {
      if (out->size() >= kMaxAnnotations) return Fail("more than 64 annotations");
      Annotation a;
      if (!Identifier(&a.type) || !Identifier(&a.name) || !Expect('=') || !ParseValue(&a.value) || !Expect(';'))
        return false;
      if (!IsKnownType(a.type)) return Fail("unknown type '" + a.type + "'");
      out->push_back(std::move(a));
    }
    return true;
  }

  bool ParseParameter(EffectFile* out) {
    if (out->parameters.size() >= kMaxParameters) return Fail("more than 1024 parameters");
    Parameter p;
    // Read before the space after the keyword is skipped, so this is the line of the word param
    // itself.
    p.line = line_;
    if (!Identifier(&p.type) || !Identifier(&p.name)) return false;
    if (!IsKnownType(p.type)) return Fail("unknown type '" + p.type + "'");
    // A plain scan will do because the count is capped: 1024 parameters cost at most 523,776 name
    // comparisons in total.
    for (const Parameter& other : out->parameters)
      if (other.name == p.name) return Fail("parameter '" + p.name + "' named twice");
    // An optional part fails only if its opening mark is present and the rest is not. The order is
    // fixed: semantic, annotations, initial value.
    if (Accept(':') && !Identifier(&p.semantic)) return false;
    if (!ParseAnnotations(&p.annotations)) return false;
    if (Accept('=') && !ParseValue(&p.initial)) return false;
    if (!Expect(';')) return false;
    out->parameters.push_back(std::move(p));
    return true;
  }

  // A brace-balanced body, returned without its outer braces. Braces in
  // comments do not count.
  bool RawBody(std::string* out) {
    if (!Expect('{')) return false;
    const std::size_t start = pos_;
    // The end is found by counting braces: {a{b}c} takes depth through 1, 2, 1, 0 and yields
    // a{b}c. Comments are left out of the count but stay in the returned text.
    int depth = 1;
    while (!AtEnd()) {
      const char c = text_[pos_];
      if (c == '\n') ++line_;
      if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        while (!AtEnd() && text_[pos_] != '\n') ++pos_;
        continue;
      }
      if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
        pos_ += 2;
        while (!AtEnd() && !(text_[pos_] == '*' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/')) {
          if (text_[pos_] == '\n') ++line_;
          ++pos_;
        }
        pos_ = AtEnd() ? pos_ : pos_ + 2;
        continue;
      }
      ++pos_;
      if (c == '{') ++depth;
      // pos_ is already past the closing brace, hence the - 1 in the length: for {ab} at the start
      // of the text it is 4 - 1 - 1 = 2 characters.
      if (c == '}' && --depth == 0) {
        *out = std::string(text_.substr(start, pos_ - 1 - start));
        return true;
      }
    }
    return Fail("a body is not closed");
  }

  bool ParseProgram(EffectFile* out) {
    Program p;
    p.line = line_;
    if (!Identifier(&p.name) || !Expect('{')) return false;
    // ParseEffect accepts ffp in a pass without a lookup, so a program of that name would be
    // ambiguous.
    if (p.name == "ffp") return Fail("'ffp' names the fixed function");
    if (out->FindProgram(p.name) != nullptr) return Fail("program '" + p.name + "' named twice");
    bool vertex = false;
    bool fragment = false;
    while (!Accept('}')) {
      std::string stage;
      if (!Identifier(&stage)) return false;
      // The stages may come in either order. The flags send a second block of the same stage to
      // the error below.
      if (stage == "vertex" && !vertex) {
        vertex = RawBody(&p.vertex);
        if (!vertex) return false;
      } else if (stage == "fragment" && !fragment) {
        fragment = RawBody(&p.fragment);
        if (!fragment) return false;
      } else {
        return Fail("'vertex' or 'fragment' expected once each");
      }
    }
    if (!vertex || !fragment) return Fail("program '" + p.name + "' needs a vertex and a fragment stage");
    out->programs.push_back(std::move(p));
    return true;
  }

  bool ParseFunction(EffectFile* out) {
    TextureFunction f;
    f.line = line_;
    if (!Identifier(&f.name)) return false;
    // Texture functions are checked only against each other, so one may share its name with a
    // program.
    if (out->FindFunction(f.name) != nullptr) return Fail("texture function '" + f.name + "' named twice");
    if (!RawBody(&f.source)) return false;
    out->functions.push_back(std::move(f));
    return true;
  }

  bool ParsePass(Technique* t) {
    if (t->passes.size() >= kMaxPasses) return Fail("more than 32 passes");
    Pass pass;
    pass.line = line_;
    SkipSpace();
    if (IsIdentStart(Peek()) && !Identifier(&pass.name)) return false;
    if (!ParseAnnotations(&pass.annotations) || !Expect('{')) return false;
    while (!Accept('}')) {
      StateAssignment s;
      // The Accept in the loop condition has already skipped space, so this is the line of the
      // state's name.
      s.line = line_;
      if (!Identifier(&s.name)) return false;
      if (Accept('[')) {
        double index = 0;
        if (!Number(&index, nullptr) || !Expect(']')) return false;
        // The range test must come first, because converting a double that does not fit an int is
        // undefined. 3 and 3.0 pass; -1, 2.5 and 16 do not.
        if (index < 0 || index > 15 || index != static_cast<int>(index)) return Fail("a state index runs 0 to 15");
        s.index = static_cast<int>(index);
      }
      if (!Expect('=')) return false;
      // A plain program line sets the pass's program, and a later one replaces it. With an index,
      // as in program[0], it is stored like other states.
      if (s.name == "program" && s.index < 0) {
        if (!Identifier(&pass.program) || !Expect(';')) return false;
        continue;
      }
      if (!ParseValue(&s.value) || !Expect(';')) return false;
      if (pass.states.size() >= kMaxStates) return Fail("more than 128 states in a pass");
      pass.states.push_back(std::move(s));
    }
    t->passes.push_back(std::move(pass));
    return true;
  }

  bool ParseTechnique(EffectFile* out) {
    if (out->techniques.size() >= kMaxTechniques) return Fail("more than 64 techniques");
    Technique t;
    t.line = line_;
    if (!Identifier(&t.name) || !ParseAnnotations(&t.annotations) || !Expect('{')) return false;
    while (!Accept('}')) {
      std::string word;
      if (!Identifier(&word)) return false;
      if (word != "pass") return Fail("'pass' expected");
      if (!ParsePass(&t)) return false;
    }
    // A semicolon after the closing brace is optional, so the result is not looked at.
    Accept(';');
    out->techniques.push_back(std::move(t));
    return true;
  }

  std::string_view text_;
  std::string* error_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

// The pointer leads into the programs vector, so it is valid only until that vector grows or the
// EffectFile is reset or destroyed.
const Program* EffectFile::FindProgram(std::string_view name) const {
  for (const Program& p : programs)
    if (p.name == name) return &p;
  return nullptr;
}

const TextureFunction* EffectFile::FindFunction(std::string_view name) const {
  for (const TextureFunction& f : functions)
    if (f.name == name) return &f;
  return nullptr;
}

// The match is exact and case counts: float4 is known, Float4 is not.
bool IsKnownType(std::string_view type) {
  for (const char* known : {"bool", "int", "float", "float2", "float3", "float4", "float4x4", "string", "texture",
                            "texture2D", "texture3D", "textureCUBE"}) {
    if (type == known) return true;
  }
  return false;
}

bool ParseEffect(std::string_view text, EffectFile* out, std::string* error) {
  if (error != nullptr) error->clear();
  *out = EffectFile{};
  if (text.size() > kMaxFileBytes) {
    if (error != nullptr) *error = "line 0: the file is larger than 4 MB";
    return false;
  }
  Parser parser(text, error);
  if (parser.Run(out)) {
    // Every pass's program must exist.
    for (const Technique& t : out->techniques) {
      for (const Pass& p : t.passes) {
        if (!p.program.empty() && p.program != "ffp" && out->FindProgram(p.program) == nullptr) {
          if (error != nullptr) *error = plat::Format("line %d: no program '%s'", p.line, p.program.c_str());
          *out = EffectFile{};
          return false;
        }
      }
    }
    return true;
  }
  *out = EffectFile{};
  return false;
}

bool ParseEffectFile(const char* path, EffectFile* out, std::string* error) {
  std::uint64_t size = 0;
  std::string text;
  // The tests run left to right, so a null path is never passed on and a file reported as too
  // large is not read. ParseEffect tests the length again on the text actually read.
  if (path == nullptr || !plat::FileSize(path, &size) || size > kMaxFileBytes || !plat::ReadWholeFile(path, text)) {
    if (error != nullptr) *error = "line 0: the file cannot be read or is larger than 4 MB";
    *out = EffectFile{};
    return false;
  }
  return ParseEffect(text, out, error);
}

}  // namespace r9::fx
