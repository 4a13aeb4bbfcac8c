// Which of the two programs is running: the expansion (QV2Umbrath) or the
// base game (Vastrim2). One value for the whole process, set by the
// program's main before any game object exists and read everywhere after;
// the build identity, the window title and the hooks' title follow it.
//
// Threads: set once on the main thread before other threads start; read
// from any thread.
#pragma once

enum class Edition { Expansion, Base };

Edition GetEdition();
// The program's main calls it first thing; tests use ScopedEdition.
void SetEdition(Edition edition);
bool IsBaseEdition();

// Sets the edition for a scope and puts the previous one back, so one test
// binary covers both programs.
class ScopedEdition {
 public:
  explicit ScopedEdition(Edition edition) : previous_(GetEdition()) { SetEdition(edition); }
  ~ScopedEdition() { SetEdition(previous_); }
  ScopedEdition(const ScopedEdition&) = delete;
  ScopedEdition& operator=(const ScopedEdition&) = delete;

 private:
  Edition previous_;
};
