// The effect text reader, without any device: what an effect file holds,
// as text (render9/d3dx9effect.h describes the format). The data check and
// the effect object both read files through it.
//
// Effect files are outside input: every count is bounded (kMax* below) and
// a file that breaks the format or a bound gives false with "line N: what"
// in the error text. Any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace r9::fx {

constexpr std::size_t kMaxFileBytes = 4u << 20;
constexpr std::size_t kMaxParameters = 1024;
constexpr std::size_t kMaxAnnotations = 64;
constexpr std::size_t kMaxTechniques = 64;
constexpr std::size_t kMaxPasses = 32;
constexpr std::size_t kMaxStates = 128;
constexpr std::size_t kMaxListValues = 16;

// A value as written: a number, a quoted text, a bare word, or a list of
// numbers in braces.
struct Value {
  enum Kind { kNone, kNumber, kText, kWord, kList } kind = kNone;
  std::string text;            // kText, kWord, and a number's own spelling
  std::vector<double> numbers;  // kNumber (one) and kList
};

struct Annotation {
  std::string type, name;
  Value value;
};

struct Parameter {
  std::string type, name, semantic;
  std::vector<Annotation> annotations;
  Value initial;
  int line = 0;
};

struct Program {
  std::string name, vertex, fragment;
  int line = 0;
};

struct TextureFunction {
  std::string name, source;
  int line = 0;
};

struct StateAssignment {
  std::string name;  // as written, e.g. AlphaBlendEnable, ColorOp
  int index = -1;    // the [n] after the name, or -1
  Value value;
  int line = 0;
};

struct Pass {
  std::string name;
  std::vector<Annotation> annotations;
  std::string program;  // a program's name, "ffp", or empty (none named)
  std::vector<StateAssignment> states;
  int line = 0;
};

struct Technique {
  std::string name;
  std::vector<Annotation> annotations;
  std::vector<Pass> passes;
  int line = 0;
};

struct EffectFile {
  std::vector<Parameter> parameters;
  std::vector<Program> programs;
  std::vector<TextureFunction> functions;
  std::vector<Technique> techniques;

  const Program* FindProgram(std::string_view name) const;
  const TextureFunction* FindFunction(std::string_view name) const;
};

// The parameter types the format knows.
bool IsKnownType(std::string_view type);

bool ParseEffect(std::string_view text, EffectFile* out, std::string* error);
// Reads the file (at most kMaxFileBytes) and parses it.
bool ParseEffectFile(const char* path, EffectFile* out, std::string* error);

}  // namespace r9::fx
