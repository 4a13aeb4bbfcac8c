// StringTableScope: a string table parsed from the given text ("[TABLEALIAS
// X]" lines and "[Entry] text" lines) installed as g_pStringTable for a
// scope; the previous table comes back when it goes. One thread.
#pragma once

#include <string>

#include "core/string_table.h"

namespace qvtest {

class StringTableScope {
 public:
  explicit StringTableScope(std::string text) : m_old(g_pStringTable) {
    m_table.Parse(text.data(), static_cast<unsigned>(text.size()));
    g_pStringTable = &m_table;
  }
  ~StringTableScope() { g_pStringTable = m_old; }
  StringTableScope(const StringTableScope&) = delete;
  StringTableScope& operator=(const StringTableScope&) = delete;

 private:
  StringTable m_table;
  StringTable* m_old;
};

}  // namespace qvtest
