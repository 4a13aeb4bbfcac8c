#include "core/text_arguments.h"

#include "platform/safeguards.h"

std::string FillTextArguments(const char* text, std::initializer_list<const char*> names) {
  std::string out;
  if (text == nullptr) return out;
  const char* const* next = names.begin();
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      ++p;
    } else if (p[1] == 's' && next != names.end()) {
      if (*next != nullptr) out += *next;
      ++next;
      ++p;
    } else {
      // Any other conversion, or a "%s" beyond the names: the '%' and what
      // follows are copied as text.
      out += '%';
    }
  }
  return out;
}
