// Effect files as the effect loader reads them: the input is one file's
// text. The parsed file is walked the way the effect object builds from it.
#include <string>
#include <string_view>

#include "fuzz/fuzz_target.h"
#include "render9/effect_file.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(effect_file) {
  r9::fx::EffectFile file;
  std::string error;
  if (!r9::fx::ParseEffect(std::string_view(reinterpret_cast<const char*>(data), size), &file, &error)) return;
  std::size_t total = 0;
  for (const r9::fx::Technique& technique : file.techniques)
    for (const r9::fx::Pass& pass : technique.passes) {
      if (!pass.program.empty() && pass.program != "ffp") total += file.FindProgram(pass.program)->vertex.size();
      total += pass.states.size();
    }
  for (const r9::fx::Parameter& parameter : file.parameters)
    for (const r9::fx::Annotation& annotation : parameter.annotations)
      if (annotation.name == "function" && file.FindFunction(annotation.value.text) != nullptr) ++total;
  (void)total;
}

QV_FUZZ_SEED_FILES(effect_file, "tests/fixtures/gfx/*.fx");
