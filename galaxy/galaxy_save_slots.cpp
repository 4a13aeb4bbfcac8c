// Saved games under their names (galaxy/save_slots.h).
#include "core/debug_log.h"
#include "galaxy/galaxy_end_game_record.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/save_slots.h"
#include "platform/file_names.h"
#include "platform/file_steps.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/safeguards.h"

std::string PlainFileName(std::string_view text) {
  std::string name(text);
  for (char& c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127 || std::string_view("<>:\"/\\%?|.,").find(c) != std::string_view::npos) c = '_';
  }
  // The limit holds for the name on disk, where each code page letter
  // above ASCII takes two or three bytes; the cut never splits a character.
  return plat::CutFileName(name, kMaxPlainNameBytes);
}

std::string CustomMapFileName(const std::string& title) { return PlainFileName(title); }

int SaveGameReplacing(classGalaxy& galaxy, const std::string& folder, std::string_view nameText,
                      std::string_view backupText) {
  const std::string name = PlainFileName(nameText);
  if (name.empty()) {
    DebugError("Save Game: a save needs a name");
    return 0;
  }
  plat::CreateFolder(folder);
  const std::string path = folder + "/" + name + ".sav";
  const std::string temporary = folder + "/" + name + ".tmp";
  if (plat::FileExists(temporary)) plat::DeleteFile(temporary);
  DebugMessage("Save Game: About to save");
  if (galaxy.Saves().SaveGame(temporary.c_str()) == 0) {
    DebugError("Save Game: %s was not written; the old save stays", path.c_str());
    return 0;
  }

  // The old save gets its backup name beside the new file before anything
  // is replaced, so a failure up to the last step loses nothing.
  const std::string backup = PlainFileName(backupText);
  std::string staging;
  std::string backupPath;
  if (!backup.empty() && plat::StrICmp(backup.c_str(), name.c_str()) != 0 && plat::FileExists(path)) {
    staging = folder + "/" + backup + ".bak";
    backupPath = folder + "/" + backup + ".sav";
    if (plat::FileExists(staging)) plat::DeleteFile(staging);
    if (!plat::LinkFile(path, staging)) {
      DebugError("Save Game: the old save could not be kept as %s; nothing replaced", backupPath.c_str());
      plat::DeleteFile(temporary);
      return 0;
    }
  }

  if (!plat::RenameFile(temporary, path)) {
    DebugError("Save Game: %s could not replace the old save; nothing replaced", temporary.c_str());
    plat::DeleteFile(temporary);
    if (!staging.empty()) plat::DeleteFile(staging);
    return 0;
  }
  if (!staging.empty() && !plat::RenameFile(staging, backupPath)) {
    // The old backup is still there: put the old save back too, so the
    // failure leaves both as they were.
    if (plat::RenameFile(staging, path)) {
      DebugError("Save Game: the backup %s could not be replaced; the old save is back", backupPath.c_str());
    } else {
      DebugError("Save Game: the backup %s could not be replaced; the old save stays as %s",
                 backupPath.c_str(), staging.c_str());
    }
    return 0;
  }
  return 1;
}
