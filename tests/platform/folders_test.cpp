/*
 * Checks where the platform layer puts the install, user data and user config folders. The folder
 * functions are called again after each change to the environment and must follow it: first the
 * QV2_ variables, then the XDG ones, then HOME. TempFolders supplies a scratch root, and
 * EnvironmentGuard changes variables and undoes that at the end of the test. The guard is declared
 * after TempFolders, so it is destroyed first and restores the variables before the scratch root
 * is cleaned up.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Sets or clears environment variables for one test and puts them back.
class EnvironmentGuard {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // Saves the old value as a copy before the change, and notes whether it was set at all, since
    // an empty variable and a missing one must be restored differently.
    m_saved.push_back({name, old != nullptr, old ? old : ""});
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvironmentGuard() {
    // Goes backwards because a name may be set more than once, as XDG_DATA_HOME is in the loop
    // below. The oldest entry must be written last to bring back the value from before the test.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
      if (it->wasSet)
        ::setenv(it->name.c_str(), it->value.c_str(), 1);
      else
        ::unsetenv(it->name.c_str());
    }
  }

 private:
  struct Saved {
    std::string name;
    bool wasSet;
    std::string value;
  };
  std::vector<Saved> m_saved;
};

TEST(Folders, OverridesComeFromTheEnvironmentWithoutTrailingSeparator) {
  qvtest::TempFolders temp;
  EXPECT_EQ(plat::InstallFolder(), temp.Install());
  EXPECT_EQ(plat::UserDataFolder(), temp.User());
  EXPECT_EQ(plat::UserConfigFolder(), temp.Config());
  EnvironmentGuard env;
  env.Set("QV2_USER_DIR", (temp.Root() + "/other//").c_str());
  EXPECT_EQ(plat::UserDataFolder(), temp.Root() + "/other");
}

TEST(Folders, XdgAndHomeDefaults) {
  qvtest::TempFolders temp;
  EnvironmentGuard env;
  // The QV2_ overrides would win over the defaults under test, so they are cleared first.
  env.Set("QV2_USER_DIR", nullptr);
  env.Set("QV2_CONFIG_DIR", nullptr);
  env.Set("HOME", temp.Root().c_str());
  struct Case {
    const char* xdgData;
    const char* xdgConfig;
    std::string data;
    std::string config;
  };
  // An empty or relative XDG value counts as unset and falls back to HOME, as the third case
  // shows. The trailing slash of "/xdg/config/" must not become a double one.
  const Case cases[] = {
      {"/xdg/data", "/xdg/config/", "/xdg/data/QV2Umbrath", "/xdg/config/QV2Umbrath"},
      {nullptr, nullptr, temp.Root() + "/.local/share/QV2Umbrath", temp.Root() + "/.config/QV2Umbrath"},
      {"", "relative/cfg", temp.Root() + "/.local/share/QV2Umbrath", temp.Root() + "/.config/QV2Umbrath"},
  };
  for (const Case& c : cases) {
    env.Set("XDG_DATA_HOME", c.xdgData);
    env.Set("XDG_CONFIG_HOME", c.xdgConfig);
    EXPECT_EQ(plat::UserDataFolder(), c.data);
    EXPECT_EQ(plat::UserConfigFolder(), c.config);
  }
}

// The home folder's name comes from the system in UTF-8, here with one
// name the code page can hold and one it cannot; the game's own names join
// it in code page text. Neither part is converted twice.
TEST(Folders, AHomeNamedOutsideTheCodePageHoldsTheUsersFiles) {
  qvtest::TempFolders temp;
  EnvironmentGuard env;
  const std::string home = temp.Root() + "/Jos\xC3\xA9/\xD0\x96\xD0\xB5\xD0\xBD\xD1\x8F";
  fs::create_directories(home);
  env.Set("HOME", home.c_str());
  for (const char* name : {"QV2_USER_DIR", "QV2_CONFIG_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
    env.Set(name, nullptr);
  ASSERT_TRUE(plat::EnsureUserFolders());
  const std::string data = home + "/.local/share/QV2Umbrath";
  EXPECT_EQ(plat::UserDataFolder(), data);
  EXPECT_TRUE(fs::is_directory(home + "/.config/QV2Umbrath"));
  // Byte E9 of the game's name becomes C3 A9 on disk, while the home part is already UTF-8 and
  // must pass through unchanged.
  ASSERT_TRUE(plat::ReplaceFile(plat::UserDataFolder() + "\\\xE9t\xE9.sav", "x", 1));
  EXPECT_TRUE(fs::is_regular_file(data + "/\xC3\xA9t\xC3\xA9.sav"));
  EXPECT_EQ(plat::ListFolder(plat::UserDataFolder(), "*.sav"), std::vector<std::string>{"\xE9t\xE9.sav"});
}

TEST(Folders, InstallFolderDefaultsToBundledGameData) {
  qvtest::TempFolders temp;
  EnvironmentGuard env;
  env.Set("QV2_INSTALL_DIR", nullptr);
  const std::string folder = plat::InstallFolder();
  EXPECT_EQ(fs::path(folder).filename(), "gamedata");
  EXPECT_TRUE(fs::is_directory(folder));
}

TEST(Folders, EnsureUserFoldersCreatesBoth) {
  qvtest::TempFolders temp;
  EnvironmentGuard env;
  env.Set("QV2_USER_DIR", (temp.Root() + "/a/b/data").c_str());
  env.Set("QV2_CONFIG_DIR", (temp.Root() + "/c/config").c_str());
  EXPECT_TRUE(plat::EnsureUserFolders());
  EXPECT_TRUE(fs::is_directory(temp.Root() + "/a/b/data"));
  EXPECT_TRUE(fs::is_directory(temp.Root() + "/c/config"));
  // A regular file stands where a parent folder is needed, so the data folder can't be made. The
  // config folder still exists, yet one failure makes the whole call false.
  temp.WriteFile("blocker", "a file");
  env.Set("QV2_USER_DIR", (temp.Root() + "/blocker/data").c_str());
  EXPECT_FALSE(plat::EnsureUserFolders());
}

}  // namespace
