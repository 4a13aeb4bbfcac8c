// The ranking processes' screens over the shell's seam
// (shell/omnirank_screens.h).
#include "shell/omnirank_screens.h"

#include <string>

#include "core/string_table.h"
#include "shell/shell_screens.h"
#include "platform/safeguards.h"

namespace {

// Falls back to the entry's own name, both without a string table and when the lookup finds
// nothing, so a missing text shows up as "AskToRetryMessage" rather than as a null pointer.
const char* OmnirankText(const StringTable* strings, const char* table, const char* entry) {
  const char* text = strings != nullptr ? strings->GetString(table, entry) : nullptr;
  return text != nullptr ? text : entry;
}

// Types without a case share the generic text, 16 (no worker) among them; the number
// OmnirankErrorMessage puts in front still tells them apart.
const char* OmnirankErrorEntry(int errorType) {
  switch (errorType) {
    case 1:
      return "ErrorNoInternetConnectionMessage";
    case 2:
      return "ErrorBadLoginCredentialsMessage";
    case 3:
      return "ErrorExpiredLoginTokenMessage";
    case 6:
      return "ErrorTimeoutMessage";
    case 9:
      return "ErrorNegativeScore";
    case 14:
      return "ErrorGameAlreadySubmitted";
    case 15:
      return "ErrorServerDatabaseError";
    default:
      return "ErrorGenericFailureMessage";
  }
}

}  // namespace

std::string OmnirankErrorMessage(const StringTable* strings, int errorType) {
  constexpr const char* kTable = "OmnirankPostGameOutcomeDlg";
  // Type 6 gives "(6) " and then the time-out text. The cast prints a negative type as a large
  // positive number.
  std::string text = "(" + std::to_string(static_cast<unsigned>(errorType)) + ") ";
  text += OmnirankText(strings, kTable, OmnirankErrorEntry(errorType));
  text += "\n";
  text += OmnirankText(strings, kTable, "AskToRetryMessage");
  return text;
}

COmnirankShellScreens::COmnirankShellScreens(IShellScreens& screens, const StringTable* strings,
                                             long localPlayer)
    : m_screens(screens), m_strings(strings), m_localPlayer(localPlayer) {}

void COmnirankShellScreens::ShowLoadingDialog(const char* titleTable, const char* titleEntry,
                                              const char* picture) {
  // Null names become empty strings first, so neither the lookup nor the title receives a null
  // pointer.
  m_screens.SetLoadingTitle(OmnirankText(m_strings, titleTable != nullptr ? titleTable : "",
                                         titleEntry != nullptr ? titleEntry : ""));
  m_screens.SetLoadingPicture(picture);
  m_screens.SetLoadingHint(false);
  // Shown last, so the dialog opens with its title, picture and hint already set.
  m_screens.ShowLoadingDialog();
}

void COmnirankShellScreens::HideLoadingDialog() { m_screens.HideLoadingDialog(); }

void COmnirankShellScreens::ShowOmnirankError(int errorType) {
  // The message is a temporary that ends with this statement, so the pointer is good for the
  // length of the call.
  m_screens.ShowMessage(OmnirankErrorMessage(m_strings, errorType).c_str());
}

void COmnirankShellScreens::OpenRankingScreenForRefresh() { m_screens.OpenOmnirankScreen(true); }

void COmnirankShellScreens::OpenLoginWindow() {
  m_screens.QueuePopup(kOmnirankLoginPopupKind, m_localPlayer);
}
