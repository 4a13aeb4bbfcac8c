// Where the program finds its install and keeps the user's files.
//
//   install folder      QV2_INSTALL_DIR, else the bundled gamedata/ folder
//   user data folder    QV2_USER_DIR, else $XDG_DATA_HOME/QV2Umbrath,
//                       else ~/.local/share/QV2Umbrath
//   user config folder  QV2_CONFIG_DIR, else $XDG_CONFIG_HOME/QV2Umbrath,
//                       else ~/.config/QV2Umbrath
//
// Tests set all three variables so they never touch a real home folder. The
// values are read on every call (cheap), so a test may change them between
// cases. Returned paths end without a separator and hold the system's bytes
// (UTF-8) unconverted: the game joins its code page names to them, and the
// file layer tells each name's form apart (platform/files.h). Any thread may
// call these.
#pragma once

#include <string>

namespace plat {

std::string InstallFolder();
std::string UserDataFolder();
std::string UserConfigFolder();

// Creates the user data and config folders when missing. false when either
// cannot be made.
bool EnsureUserFolders();

}  // namespace plat
