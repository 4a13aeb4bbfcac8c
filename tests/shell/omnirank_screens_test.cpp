// The ranking processes' screens over the shell's screen seam.
#include "shell/omnirank_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_table.h"
#include "shell/shell_screens.h"

namespace {

// Drives the ranking screens through a headless seam that logs each call as a line of text, then
// compares the log with the expected lines. The small string table holds just the entries these
// calls look up, so a looked-up text can be told from an entry's bare name.
TEST(OmnirankShellScreens, EachRequestReachesTheSeam) {
  StringTable strings;
  std::string text =
      "[TABLEALIAS OmnirankPostProgressDlg]\n[PostingTitle] Sending\n"
      "[TABLEALIAS OmnirankPostGameOutcomeDlg]\n[ErrorTimeoutMessage] Too slow.\n"
      "[ErrorGenericFailureMessage] It failed.\n[AskToRetryMessage] Again?\n";
  strings.Parse(text.data(), static_cast<unsigned>(text.size()));
  HeadlessShellScreens seam;
  // The 3 passed here is expected back as the last number of "QueuePopup 37 3".
  COmnirankShellScreens screens(seam, &strings, 3);

  // This one request becomes four seam calls, with title, picture and hint set before the dialog
  // shows; "PostingTitle" arrives as "Sending".
  screens.ShowLoadingDialog("OmnirankPostProgressDlg", "PostingTitle", ".\\gfx\\UM_TitleBack.png");
  screens.ShowOmnirankError(6);
  screens.ShowOmnirankError(16);  // no message of its own: the generic failure
  screens.OpenLoginWindow();
  screens.OpenRankingScreenForRefresh();
  screens.HideLoadingDialog();
  const std::vector<std::string> expected = {
      "SetLoadingTitle Sending",
      "SetLoadingPicture .\\gfx\\UM_TitleBack.png",
      "SetLoadingHint 0",
      "ShowLoadingDialog",
      "ShowMessage (6) Too slow.\nAgain?",
      "ShowMessage (16) It failed.\nAgain?",
      "QueuePopup 37 3",
      "OpenOmnirankScreen 1",
      "HideLoadingDialog",
  };
  // Comparing whole lists makes an extra, missing or reordered call fail too.
  EXPECT_EQ(seam.Calls(), expected);
}

// Types 7 and 0 share the generic entry, yet the number in front still tells them apart: 7 gives
// "(7) ErrorGenericFailureMessage", then the retry question on its own line.
TEST(OmnirankShellScreens, ErrorMessagesByType) {
  const struct {
    int type;
    const char* entry;
  } cases[] = {{1, "ErrorNoInternetConnectionMessage"},
               {2, "ErrorBadLoginCredentialsMessage"},
               {3, "ErrorExpiredLoginTokenMessage"},
               {6, "ErrorTimeoutMessage"},
               {9, "ErrorNegativeScore"},
               {14, "ErrorGameAlreadySubmitted"},
               {15, "ErrorServerDatabaseError"},
               {7, "ErrorGenericFailureMessage"},
               {0, "ErrorGenericFailureMessage"}};
  // Without a table the entries' names stand for their texts.
  for (const auto& c : cases)
    EXPECT_EQ(OmnirankErrorMessage(nullptr, c.type),
              "(" + std::to_string(c.type) + ") " + c.entry + "\nAskToRetryMessage")
        << c.type;
}

}  // namespace
