#include "apps/datacheck/datacheck.h"

#include <algorithm>

#include "platform/safeguards.h"
#include "platform/text.h"

namespace datacheck {

namespace {
// A function-level static, so registrars in other files may run first.
std::vector<Check>& Checks() {
  static std::vector<Check> s_checks;
  return s_checks;
}
}  // namespace

DataCheckRegistrar::DataCheckRegistrar(const char* name, CheckFunction run, Scope scope) {
  Checks().push_back({name, run, scope});
}

std::vector<Check> RegisteredChecks() {
  std::vector<Check> checks = Checks();
  // Static initialisation order differs between builds; the report must not.
  std::sort(checks.begin(), checks.end(),
            [](const Check& a, const Check& b) { return plat::LessNoCase(a.name, b.name); });
  return checks;
}

}  // namespace datacheck
