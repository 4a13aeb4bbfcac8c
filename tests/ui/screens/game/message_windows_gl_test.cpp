// The message box and the alert drawn on the GL device from their shipped
// packages, each window alone at its own size against a golden image.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/string_table.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/message_windows.h"

namespace {

// The program's install folder, where the windows find their packages.
class GlInstallFolder {
 public:
  // Remembers the current directory before changing it, because the windows look up their packages
  // by relative path. The destructor goes back, so later tests resolve their own paths as before.
  GlInstallFolder() : m_before(std::filesystem::current_path()) {
    std::filesystem::current_path(qvtest::FixturePath("../../gamedata"));
  }
  ~GlInstallFolder() { std::filesystem::current_path(m_before); }

 private:
  std::filesystem::path m_before;
};

class GlButtonTexts {
 public:
  // The old table pointer is saved before the shipped texts are installed, so the destructor can
  // restore it.
  GlButtonTexts() : m_previous(g_pStringTable) {
    std::string text =
        qvtest::ReadFileBytes(qvtest::FixturePath("../../gamedata/Data/English/MessageBoxes.str"));
    m_table.Parse(text.data(), static_cast<unsigned>(text.size()), "MessageBoxes.str");
    g_pStringTable = &m_table;
  }
  ~GlButtonTexts() { g_pStringTable = m_previous; }

 private:
  StringTable m_table;
  StringTable* m_previous;
};

// Returns a heap record that the caller must hand to a window, which then takes care of deleting
// it.
CMessageData* Question() {
  auto* record = new CMessageData;
  record->strTitle = "Declare war?";
  record->SetText("The Kessin fleet stands at our border. Shall we strike first?");
  record->bYesNo = 1;
  return record;
}

TEST(MessageWindowsGl, TheYesNoBoxAndTheAlert) {
  GlInstallFolder folder;
  GlButtonTexts texts;
  const std::string boxScript = qvtest::WindowHarness::InputScript("message_box_yes_no.txt");
  const std::string alertScript = qvtest::WindowHarness::InputScript("alert_notice.txt");
  // A script that takes no screenshots would pass without comparing a single image, so both are
  // checked before anything is drawn.
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(boxScript));
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(alertScript));
  {
    // Each window gets a harness in its own scope. The first harness is gone before the second is
    // made, so the box cannot appear in the alert's image.
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl);
    ASSERT_NE(harness.device(), nullptr);
    auto* box = new CMessageBoxWnd(harness.root());
    box->SetRecord(Question());
    box->Show();
    box->UpdateFields();
    harness.SetOwnerUnderTest(box);
    EXPECT_TRUE(harness.RunScript(boxScript));
  }
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl);
    ASSERT_NE(harness.device(), nullptr);
    auto* alert = new CAlertWnd(harness.root());
    // Just the title and text are set here; the flags that choose a box's buttons keep their
    // defaults.
    auto* record = new CMessageData;
    record->strTitle = "Colony lost";
    record->SetText("Rebels have taken Orbis. Its people now answer to the Free Worlds.");
    alert->SetRecord(record);
    alert->Show();
    alert->UpdateFields();
    harness.SetOwnerUnderTest(alert);
    EXPECT_TRUE(harness.RunScript(alertScript));
  }
}

}  // namespace
