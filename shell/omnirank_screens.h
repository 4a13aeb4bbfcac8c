// COmnirankShellScreens: what the ranking processes show (IOmnirankScreens),
// through the shell's screen seam (IShellScreens): the loading dialog with a
// localized title, the error message of an error type, the online ranking
// screen after a post and the login window again (popup kind 37) when a post
// finds no password.
//
// It keeps no state of its own; the seam it is given outlives it. Main
// thread (the processes call it from their updates).
#pragma once

#include <string>

#include "shell/omnirank_processes.h"

class IShellScreens;
class StringTable;

// The popup kind of the online login window in its re-login mode.
constexpr long kOmnirankLoginPopupKind = 37;

// The message the error prompt shows for an error type: "(<type>) ", the
// type's entry of "OmnirankPostGameOutcomeDlg" (the generic failure for a
// type without one of its own), a line break and the retry question.
std::string OmnirankErrorMessage(const StringTable* strings, int errorType);

class COmnirankShellScreens : public IOmnirankScreens {
 public:
  // strings: the texts of titles and messages (null: the entries' names);
  // localPlayer: whom the login popup is queued for.
  COmnirankShellScreens(IShellScreens& screens, const StringTable* strings, long localPlayer);

  void ShowLoadingDialog(const char* titleTable, const char* titleEntry, const char* picture) override;
  void HideLoadingDialog() override;
  void ShowOmnirankError(int errorType) override;
  void OpenRankingScreenForRefresh() override;
  void OpenLoginWindow() override;

 private:
  IShellScreens& m_screens;
  const StringTable* m_strings;
  long m_localPlayer;
};
