// Layout expressions of screen definitions: the first line is the
// expression, every further line "NAME=value" a named value substituted into
// it first (screen files supply both).
#include <map>
#include <string>
#include <string_view>

#include "core/parse_buffer.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

// Splits the input at its first newline, gathers the later lines into a map, then copies the
// expression into a buffer where the named values are substituted before evaluation. The result is
// dropped, so only the parsing and arithmetic are exercised.
QV_FUZZ_TARGET(layout_expression) {
  const std::string input = qvfuzz::AsText(data, size);
  const std::size_t firstEnd = input.find('\n');
  std::map<std::string, std::string> values;
  std::string_view rest =
      firstEnd == std::string::npos ? std::string_view() : std::string_view(input).substr(firstEnd + 1);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // The first '=' splits the line, so "A=B=C" gives A the value "B=C"; a line without one is
    // skipped, and a repeated name keeps its last value.
    const std::size_t eq = line.find('=');
    if (eq != std::string_view::npos)
      values[std::string(line.substr(0, eq))] = std::string(line.substr(eq + 1));
  }
  ParseBuffer buffer;
  // Without a newline firstEnd is npos, so the whole input becomes the expression.
  const std::string expression = input.substr(0, firstEnd);
  buffer.CopyData(expression.data(), static_cast<unsigned>(expression.size()));
  if (!values.empty()) buffer.ReplaceKeys(values, nullptr);
  buffer.EvaluateExpression();
}

QV_FUZZ_SEEDS(layout_expression, seeds) {
  for (const char* text : {"W/2-10", "x = (W-H)*2/3%7\nW=640\nH=480", "=-5+8*(1+2", "7/0"})
    seeds.emplace_back(text, text + std::string_view(text).size());
}
