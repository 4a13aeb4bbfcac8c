// Helpers shared by every test binary.
//
// TempFolders gives a test its own install, user data and config folders in a
// fresh temporary folder and points the layer's environment overrides at
// them, so no test reads or writes a real home folder. The previous values
// come back when the object goes away. Use one per test (as a member of the
// fixture); not for concurrent use from several threads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvtest {

class TempFolders {
 public:
  TempFolders();
  ~TempFolders();
  TempFolders(const TempFolders&) = delete;
  TempFolders& operator=(const TempFolders&) = delete;

  const std::string& Root() const { return m_root; }
  const std::string& Install() const { return m_install; }
  const std::string& User() const { return m_user; }
  const std::string& Config() const { return m_config; }

  // Writes a file below Root() (parents created); returns its full path.
  std::string WriteFile(std::string_view relativePath, std::string_view contents) const;

 private:
  std::string m_root, m_install, m_user, m_config;
  std::vector<std::pair<std::string, std::string>> m_saved;  // name, old value ("\x01" = unset)
};

// Path of a file under tests/fixtures/.
std::string FixturePath(std::string_view relative);

// Reads a whole file as bytes; empty when missing.
std::string ReadFileBytes(const std::string& path);

}  // namespace qvtest
