// The message box and the alert built from their shipped packages: which
// buttons a record gets, the player's answer through pointer input, and
// every record deleted once, through the popup queue too.
#include "ui/screens/game/message_windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "core/string_table.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "tests/game/colony_world.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/popup_manager.h"

namespace {

// The counters live outside the record because the windows delete their records: a test can still
// read here what happened after the record is gone.
struct Answers {
  int destroyed = 0;
  int answered = 0;
  int lastButton = 0;
  std::string lastText;
  bool textWasNull = false;
};

// Counts its own deletion and notes the answer it gets. It keeps a reference, so the Answers
// object has to outlive the record.
class AnsweredRecord : public CMessageData {
 public:
  explicit AnsweredRecord(Answers& answers) : m_answers(answers) {}
  ~AnsweredRecord() override { ++m_answers.destroyed; }
  void OnResult(const char* text, int button) override {
    ++m_answers.answered;
    m_answers.lastButton = button;
    m_answers.textWasNull = text == nullptr;
    // A null text becomes an empty string, since building a std::string from null is undefined;
    // the flag above keeps the two cases apart.
    m_answers.lastText = text != nullptr ? text : "";
  }

 private:
  Answers& m_answers;
};

// The shipped button texts, installed while it lives.
class ButtonTexts {
 public:
  // Saves the installed table before replacing it, so the destructor can put it back for the tests
  // that follow.
  ButtonTexts() : m_previous(g_pStringTable) {
    std::string text =
        qvtest::ReadFileBytes(qvtest::FixturePath("../../gamedata/Data/English/MessageBoxes.str"));
    m_table.Parse(text.data(), static_cast<unsigned>(text.size()), "MessageBoxes.str");
    g_pStringTable = &m_table;
  }
  ~ButtonTexts() { g_pStringTable = m_previous; }

 private:
  StringTable m_table;
  StringTable* m_previous;
};

// The program runs in its install folder, where the windows find their
// packages ("screens\\...").
class InstallFolder {
 public:
  InstallFolder() : m_before(std::filesystem::current_path()) {
    std::filesystem::current_path(qvtest::FixturePath("../../gamedata"));
  }
  ~InstallFolder() { std::filesystem::current_path(m_before); }

 private:
  std::filesystem::path m_before;
};

class MessageWindows : public ::testing::Test {
 protected:
  // Declared first so that the working directory is already changed when the harness is built, and
  // is restored after the harness is destroyed.
  InstallFolder folder;
  // Goes from the field's name to its id and from there to its window. Callers have to allow for a
  // null result, as when the package did not load.
  MWin* Control(classEditFieldWin* window, const char* objId) {
    return window->GetFieldWindow(window->GetFieldId(objId));
  }
  // A missing control counts as not shown, so a false result does not prove that the control
  // exists.
  bool Shown(classEditFieldWin* window, const char* objId) {
    MWin* control = Control(window, objId);
    return control != nullptr && !control->IsHidden();
  }
  // A left click in the middle of the control, as the player makes it.
  void Click(classEditFieldWin* window, const char* objId) {
    // A failed assertion returns from this helper alone; the test that called it carries on.
    ASSERT_TRUE(harness.ClickMiddle(Control(window, objId))) << objId;
  }

  qvtest::WindowHarness harness;
  ButtonTexts texts;
};

TEST_F(MessageWindows, TheButtonsARecordGets) {
  auto* box = new CMessageBoxWnd(harness.root());
  Answers answers;
  // The flags have a fixed order of precedence: no buttons beats yes/no, which beats cancel. In
  // yes/no mode the Cancel control carries "Yes" and the OK control "No". The entry field shows
  // for its flag or for a text that is not empty. A null label means the text is not compared.
  const struct {
    const char* what;
    int yesNo, cancel, noButtons, entryField;
    const char* entryText;
    bool cancelShown;
    const char* cancelText;
    bool okShown;
    const char* okText;
    bool entryShown;
  } cases[] = {
      {"defaults", 0, 0, 0, 0, "", false, nullptr, true, "Done", false},
      {"yes and no win over cancel", 1, 1, 0, 0, "", true, "Yes", true, "No", false},
      {"cancel beside done", 0, 1, 0, 0, "", true, "Cancel", true, "Done", false},
      {"no buttons win over both", 1, 1, 1, 0, "", false, nullptr, false, nullptr, false},
      {"an empty entry field asked for", 0, 0, 0, 1, "", false, nullptr, true, "Done", true},
      {"an entry text", 0, 0, 0, 0, "Nova", false, nullptr, true, "Done", true},
  };
  for (const auto& c : cases) {
    auto* record = new AnsweredRecord(answers);
    record->bYesNo = c.yesNo;
    record->bCancel = c.cancel;
    record->bNoButtons = c.noButtons;
    record->bEntryField = c.entryField;
    record->strEntryText = c.entryText;
    record->strTitle = "Title";
    // One box serves all six cases, so the buttons and the entry field must follow the new record
    // and keep nothing from the case before.
    box->SetRecord(record);
    box->Show();
    box->UpdateFields();
    // Checked before the visibility tests: if the package failed to load, every control would read
    // as hidden and the rows that expect hidden ones would pass.
    ASSERT_NE(Control(box, "MessageBox_Button_OK"), nullptr) << "the package did not load";
    EXPECT_EQ(Shown(box, "MessageBox_Button_Cancel"), c.cancelShown) << c.what;
    EXPECT_EQ(Shown(box, "MessageBox_Button_OK"), c.okShown) << c.what;
    EXPECT_EQ(Shown(box, "MessageBox_Entry_Value"), c.entryShown) << c.what;
    if (c.cancelText != nullptr) {
      EXPECT_STREQ(Control(box, "MessageBox_Button_Cancel")->GetText(), c.cancelText) << c.what;
    }
    if (c.okText != nullptr) {
      EXPECT_STREQ(Control(box, "MessageBox_Button_OK")->GetText(), c.okText) << c.what;
    }
    box->Hide(1);
  }
  // Every record hidden unanswered was deleted, none answered.
  EXPECT_EQ(answers.destroyed, 6);
  EXPECT_EQ(answers.answered, 0);
}

// Both windows open in the middle of the screen (the harness's 1024 x 768),
// their back control filling them from their corner.
TEST_F(MessageWindows, TheyOpenInTheMiddleOfTheScreen) {
  auto* box = new CMessageBoxWnd(harness.root());
  auto* alert = new CAlertWnd(harness.root());
  box->SetRecord(new CMessageData);
  alert->SetRecord(new CMessageData);
  for (const auto& [window, back] :
       {std::pair<classEditFieldWin*, const char*>{box, "MessageBox_Back"},
        std::pair<classEditFieldWin*, const char*>{alert, "Alert_Window_Back"}}) {
    window->Show();
    window->UpdateFields();
    ASSERT_NE(Control(window, back), nullptr) << back;
    const RECT placed = window->GetScreenRect();
    const int width = placed.right - placed.left, height = placed.bottom - placed.top;
    EXPECT_GT(width, 0) << back;
    // Without these bounds the centring check would mean little: a window 1024 wide would also sit
    // at (1024 - 1024) / 2 = 0.
    EXPECT_LT(width, 1024) << back;
    // The division drops a half pixel: a width of 401 would give 623 / 2 = 311.
    EXPECT_EQ(placed.left, (1024 - width) / 2) << back;
    EXPECT_EQ(placed.top, (768 - height) / 2) << back;
    const RECT backRect = Control(window, back)->GetScreenRect();
    EXPECT_EQ(backRect.left, placed.left) << back;
    EXPECT_EQ(backRect.top, placed.top) << back;
    window->Hide(1);
  }
}

TEST_F(MessageWindows, AnswersGoToTheRecordOnce) {
  auto* box = new CMessageBoxWnd(harness.root());
  auto* alert = new CAlertWnd(harness.root());
  // A planet whose map update the galaxy held back while the alert showed.
  qvtest::ColonyWorld world;
  classPlanet* held = world.AddColony(5, 5, 0, 100)->GetPlanet();
  held->m_lPendingChange = 1;
  // These die when the test returns, while the harness and its windows live on in the fixture.
  // Every record must be deleted by then, or its destructor would count into a dead object.
  Answers yes, done, alerted, replaced, second;

  auto* record = new AnsweredRecord(yes);
  record->bYesNo = 1;
  record->strEntryText = "Nova";
  box->SetRecord(record);
  box->Show();
  box->UpdateFields();
  // The control named Cancel reports button 1 and the one named OK reports button 2, whatever
  // their labels say. The untouched entry text goes back with the answer.
  Click(box, "MessageBox_Button_Cancel");  // "Yes"
  EXPECT_EQ(yes.answered, 1);
  EXPECT_EQ(yes.lastButton, 1);
  EXPECT_EQ(yes.lastText, "Nova");
  EXPECT_EQ(yes.destroyed, 1);
  EXPECT_TRUE(box->IsHidden());

  // Hiding after an answer deletes later unanswered records too.
  box->SetRecord(new AnsweredRecord(replaced));
  box->SetRecord(new AnsweredRecord(done));  // the first is replaced: deleted unanswered
  EXPECT_EQ(replaced.destroyed, 1);
  box->Show();
  box->UpdateFields();
  Click(box, "MessageBox_Button_OK");  // "Done"
  EXPECT_EQ(done.lastButton, 2);
  EXPECT_EQ(done.destroyed, 1);
  EXPECT_EQ(replaced.answered, 0);

  alert->SetRecord(new AnsweredRecord(alerted));
  // The two windows treat a second record differently: the alert keeps its first, while the box
  // above took the newer one. In both, the record that loses is deleted at once without an answer.
  alert->SetRecord(new AnsweredRecord(second));  // ignored: deleted unanswered
  EXPECT_EQ(second.destroyed, 1);
  alert->Show();
  alert->UpdateFields();
  EXPECT_STREQ(Control(alert, "Alert_Done_Button")->GetText(), "Done");
  Click(alert, "Alert_Done_Button");
  EXPECT_EQ(alerted.answered, 1);
  EXPECT_EQ(alerted.lastButton, 2);
  // The alert passes a null text, not an empty one, so a record's OnResult must check before it
  // reads.
  EXPECT_TRUE(alerted.textWasNull);
  EXPECT_EQ(alerted.destroyed, 1);
  EXPECT_EQ(held->m_lPendingChange, 0);  // the alert's Done posted it
  EXPECT_TRUE(alert->IsFree());
}

TEST_F(MessageWindows, TheQueueOpensThemForKindsTenAndEleven) {
  auto* box = new CMessageBoxWnd(harness.root());
  auto* alert = new CAlertWnd(harness.root());
  CPopupManager manager;
  int centred = 0;
  RegisterMessageWindows(manager, box, alert, [&centred](int, int) { ++centred; });
  Answers boxed, alerted;
  PopupRequest request;
  auto* message = new AnsweredRecord(boxed);
  message->nMapX = 100;
  message->nMapY = 200;
  request.pMessage = message;
  manager.Push(10, request);
  // The same request is refilled after the first Push, so the queue must have taken a copy; the
  // box below still receives the first record.
  request.pMessage = new AnsweredRecord(alerted);
  manager.Push(11, request);

  manager.Update();
  // One popup opens at a time: the alert waits although both requests are already queued.
  EXPECT_EQ(manager.CurrentWindow(), box);
  // The box holds the very record that was pushed, not a copy. The pointer must not be used after
  // the click below, which deletes it.
  EXPECT_EQ(box->Record(), message);
  EXPECT_EQ(centred, 1);
  Click(box, "MessageBox_Button_OK");
  manager.Update();  // the box leaves the queue
  manager.Update();  // the alert opens
  EXPECT_EQ(manager.CurrentWindow(), alert);
  Click(alert, "Alert_Done_Button");
  manager.Update();
  EXPECT_EQ(manager.QueuedCount(), 0u);
  // Two answers and two deletions for two records: passing through the queue neither loses one nor
  // deletes one twice.
  EXPECT_EQ(boxed.answered + alerted.answered, 2);
  EXPECT_EQ(boxed.destroyed + alerted.destroyed, 2);
}

}  // namespace
