/*
 * Gives a test its own folder tree and points the program at it through environment variables,
 * which are saved on construction and restored on destruction. Nested TempFolders must therefore
 * end in reverse order. The file helpers write below that tree and read files back whole.
 */
#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace qvtest {

namespace {
// Marks a variable that was not set, which differs from one set to an empty text.
constexpr const char* kUnset = "\x01";
// In the same order as values[] in the constructor, which pairs them by index.
const char* const kVariables[] = {"QV2_INSTALL_DIR", "QV2_USER_DIR", "QV2_CONFIG_DIR"};
}  // namespace

TempFolders::TempFolders() {
  std::string pattern = (fs::temp_directory_path() / "qvtest-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_root = pattern;
  m_install = m_root + "/install";
  m_user = m_root + "/user";
  m_config = m_root + "/config";
  for (const std::string* dir : {&m_install, &m_user, &m_config}) fs::create_directories(*dir);

  const std::string values[] = {m_install, m_user, m_config};
  for (int i = 0; i < 3; ++i) {
    const char* old = std::getenv(kVariables[i]);
    m_saved.emplace_back(kVariables[i], old ? old : kUnset);
    ::setenv(kVariables[i], values[i].c_str(), 1);
  }
}

TempFolders::~TempFolders() {
  for (const auto& [name, value] : m_saved) {
    if (value == kUnset)
      ::unsetenv(name.c_str());
    else
      ::setenv(name.c_str(), value.c_str(), 1);
  }
  // With an error code remove_all reports failure instead of throwing from the destructor.
  std::error_code ec;
  fs::remove_all(m_root, ec);
}

std::string TempFolders::WriteFile(std::string_view relativePath, std::string_view contents) const {
  fs::path path = fs::path(m_root) / fs::path(relativePath);
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  return path.string();
}

std::string FixturePath(std::string_view relative) { return std::string(QV_FIXTURE_DIR) + "/" + std::string(relative); }

// A file that cannot be opened reads as an empty string.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace qvtest
