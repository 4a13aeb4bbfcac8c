// Saved games under their names in a folder: the plain-name rule every save,
// backup, campaign and story name passes before it reaches a path, and the
// one-step replace that writes a save without ever losing the one before.
//
// Main thread, while no worker plans (classGalaxy::SaveGame).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class classGalaxy;

// Longest plain name in bytes on disk. Below the file system's 255 so that the
// names made from it (".sav", ".tmp", the write's own temporary suffix)
// still fit.
constexpr std::size_t kMaxPlainNameBytes = 200;

// The name a text gives inside one folder: control characters and
// < > : " / \ % ? | . , become "_" (so no separator and no ".." remain),
// cut between characters so that its name on disk (plat::NativeFileName)
// takes at most kMaxPlainNameBytes bytes. Empty (refused) when the text is
// empty. Custom maps, saves, backups, campaign folders and story files all
// take their names from here.
std::string PlainFileName(std::string_view text);

// Writes the galaxy as "<folder>/<name>.sav" (names made plain first; the
// folder is created). The game is written whole to "<name>.tmp"; with a
// non-empty backup that differs from name and an existing save, the old save
// gets a second name "<backup>.bak" first; then "<name>.tmp" is renamed over
// the save in one step, and the ".bak" over "<backup>.sav". At every moment
// each name holds a whole file, old or new. 1 when saved; any failure
// returns 0 with a log line and leaves the old save and the old backup as
// they were.
int SaveGameReplacing(classGalaxy& galaxy, const std::string& folder, std::string_view name,
                      std::string_view backup);
