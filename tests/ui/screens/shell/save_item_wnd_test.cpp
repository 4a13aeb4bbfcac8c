// The save item dialog from its shipped package: the answers OK and Cancel
// give a request through the popup queue (kind 25), the template box
// cleared at every opening and hidden for maps, the description's room,
// and one request held at a time.
#include "ui/screens/shell/save_item_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/entry_field.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

// What a request heard, kept by the test after the dialog deleted it.
struct SaveItemHeard {
  std::vector<int> buttons;
  std::string name, details;
  bool asTemplate = false;
  int deleted = 0;
};

class SaveItemRequest : public CMessageData {
 public:
  explicit SaveItemRequest(SaveItemHeard& heard) : m_heard(heard) {}
  ~SaveItemRequest() override { ++m_heard.deleted; }
  void OnResult(const char* text, int button) override {
    EXPECT_EQ(text, nullptr) << "the dialog answers with no text";
    m_heard.buttons.push_back(button);
    // The handler reads the fields back from the dialog, as the game's do.
    if (ISaveItemCommands* dialog = g_SaveItemCommands.Get())
      dialog->ReadFields(m_heard.name, m_heard.details, m_heard.asTemplate);
  }

 private:
  SaveItemHeard& m_heard;
};

class SaveItemWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pPopupManager = &popups;
    dialog = CreateSaveItemWindow(harness.root());
    g_SaveItemCommands.Install(dialog);  // as the program's composition does
  }
  void TearDown() override {
    popups.Clear(0);
    g_pPopupManager = nullptr;
  }
  MWin* Control(const char* objId) { return dialog->GetFieldWindow(dialog->Field(objId)); }
  void Click(const char* objId) { ASSERT_TRUE(harness.ClickMiddle(Control(objId))) << objId; }
  // Queues the request as kind 25 and lets the queue open it.
  void Open(CMessageData* request, const char* name, const char* details, int templateHidden = 0) {
    request->strEntryText = name;
    request->strText = details;
    PopupRequest popup;
    popup.pMessage = request;
    popup.nParam = templateHidden;
    // The queue notices a hidden dialog at its next step.
    popups.Update();
    popups.Push(CSaveItemWnd::kPopupKind, popup);
    popups.Update();
    ASSERT_FALSE(dialog->IsHidden());
    ASSERT_NE(Control("SaveItem_Button_1"), nullptr) << "the package did not load";
  }

  qvtest::ScreensInstall install;
  // Before the harness: the dialog deletes the request it still holds when
  // the window tree goes, and the request counts that here.
  SaveItemHeard heard, other;
  qvtest::WindowHarness harness;
  CPopupManager popups;
  CSaveItemWnd* dialog = nullptr;
};

TEST_F(SaveItemWndTest, OkAnswersTwoAndCancelOneWithTheFieldsAsTheyWereLeft) {
  const struct {
    const char* button;
    int answer;
  } cases[] = {{"SaveItem_Button_1", 2}, {"SaveItem_Button_2", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    heard = SaveItemHeard{};
    Open(new SaveItemRequest(heard), "Lancer", "Long range");
    EXPECT_EQ(dialog->GetItemName(), "Lancer");
    EXPECT_EQ(dialog->GetDetails(), "Long range");
    dialog->SetItemName("Lancer II");
    Click("SaveItem_Template_Checkbox");
    Click(c.button);
    EXPECT_EQ(heard.buttons, std::vector<int>{c.answer});
    EXPECT_EQ(heard.name, "Lancer II");
    EXPECT_EQ(heard.details, "Long range");
    EXPECT_TRUE(heard.asTemplate);
    // Hidden, so the queue goes on; the request stays until the next one.
    EXPECT_TRUE(dialog->IsHidden());
    EXPECT_EQ(heard.deleted, 0);
    popups.Update();
    EXPECT_EQ(popups.CurrentWindow(), nullptr);
    dialog->SetRequest(nullptr);
    EXPECT_EQ(heard.deleted, 1);
  }
}

TEST_F(SaveItemWndTest, EveryOpeningClearsTheTemplateBoxAndANewRequestDeletesTheOldOne) {
  SaveItemHeard& first = heard;
  SaveItemHeard& second = other;
  Open(new SaveItemRequest(first), "Lancer", "");
  Click("SaveItem_Template_Checkbox");
  EXPECT_TRUE(dialog->IsTemplateChecked());
  Click("SaveItem_Button_2");
  Open(new SaveItemRequest(second), "Lancer", "");
  EXPECT_EQ(first.deleted, 1) << "the new request replaced it";
  EXPECT_FALSE(dialog->IsTemplateChecked());
  Click("SaveItem_Button_1");
  EXPECT_FALSE(second.asTemplate);
  EXPECT_EQ(second.buttons, std::vector<int>{2});
}

TEST_F(SaveItemWndTest, MapsHideTheTemplateOptionAndTheDescriptionTakesAThousandCharacters) {
  Open(new SaveItemRequest(heard), "Rim", "", 1);
  EXPECT_TRUE(Control("SaveItem_Template_Checkbox")->IsHidden());
  EXPECT_TRUE(Control("SaveItem_Template_Title")->IsHidden());
  auto* details = dynamic_cast<EntryField*>(Control("SaveItem_Details_Value"));
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(details->GetMaxLength(), CSaveItemWnd::kDetailsLength);
  Click("SaveItem_Button_2");
  // The ship design's save shows it again.
  Open(new SaveItemRequest(heard), "Lancer", "", 0);
  EXPECT_FALSE(Control("SaveItem_Template_Checkbox")->IsHidden());
  Click("SaveItem_Button_2");
}

TEST_F(SaveItemWndTest, WithoutARequestOkOnlyHides) {
  dialog->Show();
  Click("SaveItem_Button_1");
  EXPECT_TRUE(dialog->IsHidden());
}

}  // namespace
