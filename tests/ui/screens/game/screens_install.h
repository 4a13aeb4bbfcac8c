// The program's install folder for the screen tests: the working folder is
// gamedata/ (where screens find "screens\\<name>.dxpack") and every shipped
// English string table is installed, both for the scope. One thread.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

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

// The install folder is gamedata/ for the scope, as the working folder is
// (declared after the test's TempFolders, which set their own): the ship
// views read the install's ship configurations. The earlier value comes
// back at the end.
class GameDataInstall {
 public:
  GameDataInstall() {
    const char* previous = std::getenv("QV2_INSTALL_DIR");
    m_had = previous != nullptr;
    if (m_had) m_previous = previous;
    ::setenv("QV2_INSTALL_DIR", FixturePath("../../gamedata").c_str(), 1);
  }
  ~GameDataInstall() {
    if (m_had)
      ::setenv("QV2_INSTALL_DIR", m_previous.c_str(), 1);
    else
      ::unsetenv("QV2_INSTALL_DIR");
  }
  GameDataInstall(const GameDataInstall&) = delete;
  GameDataInstall& operator=(const GameDataInstall&) = delete;

 private:
  bool m_had = false;
  std::string m_previous;
};

}  // namespace qvtest
