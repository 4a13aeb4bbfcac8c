// Whole-file moves that take one step, for files that must never be lost
// (saved games): a name always holds the old file or the new one.
//
// The test hook sees every such step and the whole-file writes of
// plat::ReplaceFile: it may fail a step before it is taken (nothing is done)
// and is told after each step that was taken, so a test can fail any step or
// look at the folder as a stop at that moment would leave it.
//
// Any thread may call these; the hook is for tests on one thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace plat {

enum class FileStep {
  Write,   // plat::ReplaceFile: the new file written whole and renamed in
  Link,    // plat::LinkFile
  Rename,  // plat::RenameFile
};

// Called with after == false before a step (true fails it: nothing is done)
// and with after == true once it was taken (the result is then ignored).
// path is the step's target as the caller wrote it.
using FileStepHook = std::function<bool(FileStep step, const std::string& path, bool after)>;
// An empty hook removes it.
void SetFileStepHookForTests(FileStepHook hook);

// Renames from over to in one step (a file of that name is replaced). Both
// must lie on one file system (one folder, in practice). false when nothing
// was renamed.
bool RenameFile(std::string_view from, std::string_view to);

// A second name for the file: a hard link, or a whole copy (written and
// flushed) where the file system has no links. to must not exist. false,
// with nothing made, on any failure.
bool LinkFile(std::string_view from, std::string_view to);

}  // namespace plat
