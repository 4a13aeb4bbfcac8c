// The program's shell as a screen test gives it (IProgramShell, installed
// for the stand-in's life, the earlier owner put back): the screens a test
// names (find, none when empty), whether the game windows exist, whether a
// galaxy is being created, the version text, and a count of close requests.
//
// One at a time, on the main thread.
#pragma once

#include <functional>
#include <string>

#include "ui/screens/game/interface_glue.h"

namespace qvtest {

class ProgramShellStandIn : public IProgramShell {
 public:
  ProgramShellStandIn() : m_previous(g_ProgramShell.Install(this)) {}
  ~ProgramShellStandIn() override { g_ProgramShell.Install(m_previous); }
  ProgramShellStandIn(const ProgramShellStandIn&) = delete;
  ProgramShellStandIn& operator=(const ProgramShellStandIn&) = delete;

  void PostClose() override { ++closeRequests; }
  MWin* FindScreen(const std::string& className) override { return find ? find(className) : nullptr; }
  bool GameWindowsCreated() override { return gameWindowsCreated; }
  const char* VersionText() override { return version.c_str(); }
  bool IsGalaxyCreationRunning() override { return creationRunning; }

  std::function<MWin*(const std::string& className)> find;
  bool gameWindowsCreated = false;
  bool creationRunning = false;
  std::string version = "v1.80g Umbrath";
  int closeRequests = 0;

 private:
  IProgramShell* m_previous;
};

}  // namespace qvtest
