// Text templates: the first line is the text, every further line a value
// "NAME=text" (several lines of one name are its alternatives). The first
// byte picks context 0 or a context of its own and the generator's seed.
// Values include names the player typed, so they are outside input too.
#include "core/text_template.h"

#include <string>
#include <string_view>

#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(text_template) {
  if (size == 0) return;
  CCoreTextExpander expander;
  expander.SetSeed(data[0]);
  const DWORD context = (data[0] & 1) ? expander.NewContext() : 0;
  const std::string input = qvfuzz::AsText(data + 1, size - 1);
  std::string_view rest = input;
  std::string text;
  bool first = true;
  while (!rest.empty() || first) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (first) {
      text.assign(line);
      first = false;
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq != std::string_view::npos)
      expander.AddValue(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
  }
  std::string again = text;
  expander.Expand(text, context);
  // Twice in one context: bindings and used alternatives carry over.
  expander.Expand(again, context);
}

QV_FUZZ_SEEDS(text_template, seeds) {
  const char* const texts[] = {
      "\x01Ship %SHIPNAME% lost near %^PLANETNAME%\nSHIPNAME=Hawk\nSHIPNAME=Kestrel\nPLANETNAME=Vega",
      "\x03[a]=%X% and [a], then %X%\nX=one\nX=two\nX=three",
      "\x00%A% at 100%\nA=a%B%\nB=b%A%",
      "\x02%V1%\nV1=1%V2%\nV2=2%V3%\nV3=3",
  };
  // The first byte may be NUL: take it, then the rest up to the string's end.
  for (const char* t : texts) seeds.push_back(qvfuzz::PrefixedInput(static_cast<unsigned char>(t[0]), t + 1));
}
