// The program's install folder for the screen tests: the working folder is
// gamedata/ (where screens find "screens\\<name>.dxpack") and every shipped
// English string table is installed, both for the scope. One thread.
#pragma once

#include <filesystem>

#include "core/string_table.h"
#include "tests/support/test_support.h"

namespace qvtest {

class ScreensInstall {
 public:
  ScreensInstall() : m_before(std::filesystem::current_path()), m_previous(g_pStringTable) {
    std::filesystem::current_path(FixturePath("../../gamedata"));
    m_table.LoadFiles("Data\\English\\*.str");
    g_pStringTable = &m_table;
  }
  ~ScreensInstall() {
    g_pStringTable = m_previous;
    std::filesystem::current_path(m_before);
  }
  ScreensInstall(const ScreensInstall&) = delete;
  ScreensInstall& operator=(const ScreensInstall&) = delete;

 private:
  std::filesystem::path m_before;
  StringTable m_table;
  StringTable* m_previous;
};

}  // namespace qvtest
