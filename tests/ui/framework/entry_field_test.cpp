// The entry field: typing, the selection, overwrite, numeric input, its
// capacity, the control character that follows a key; then a String field
// of a screen driven by an input script.
#include "ui/framework/entry_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/mem_manager.h"
#include "edit_field_panel.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/key_maps.h"

namespace {

// The fixture hands key and character messages straight to the field's OnMessage, so no focus or
// window loop is needed to type. Results are read back from the field's text and caret, and from
// the notifications the harness records for the owner. A scripted screen at the end takes the
// longer way, from mouse and key input through the window tree to a bound buffer.
class EntryFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_ = harness_.CreateOwner("Owner", 10, 10, 300, 100);
    field_ = new EntryField(owner_, &g_EditFieldsMemManager, 77);
    field_->SetSize(200, 20);
    field_->SetName("Entry");
  }
  // Sends one character message per byte. The cast to BYTE matters above 0x7F: where char is
  // signed, '\x80' would otherwise arrive as 0xFFFFFF80 instead of 0x80.
  void Type(const std::string& keys) {
    for (char c : keys) field_->OnMessage(MWinMessage(MWIN_MSG_CHAR, field_->id), static_cast<BYTE>(c), 0);
  }
  // Sends the key-down alone; a test that wants the control character behind it must add it with
  // Type.
  void Key(DWORD code) { field_->OnMessage(MWinMessage(MWIN_MSG_KEY_DOWN, field_->id), code, 0); }
  // Counts the edited notifications since the last call, then clears the whole list, other kinds
  // included. A test that wants to look at an Enter notification must do so before calling this.
  int Edits() {
    int count = 0;
    for (const auto& n : harness_.notifications()) count += MWinKind(n.message) == kEntryEditedKind ? 1 : 0;
    harness_.notifications().clear();
    return count;
  }

  qvtest::WindowHarness harness_;
  MWin* owner_ = nullptr;
  EntryField* field_ = nullptr;
};

TEST_F(EntryFieldTest, ANewFieldShowsItsSampleTextAndTypingNotifiesEachEdit) {
  EXPECT_STREQ(field_->GetText(), "Another Test String.");
  EXPECT_EQ(field_->GetMaxLength(), 39u);
  field_->SetText("");
  Type("ab");
  EXPECT_STREQ(field_->GetText(), "ab");
  EXPECT_EQ(field_->GetCaret(), 2);
  // Nothing cleared the list before this, so a count of 2 also shows that SetText itself announces
  // no edit.
  EXPECT_EQ(Edits(), 2);
  Key(kKeyEnter);
  ASSERT_FALSE(harness_.notifications().empty());
  EXPECT_EQ(harness_.notifications().back().message, MWinMessage(kEntryEnterKind, 77));
}

TEST_F(EntryFieldTest, AFullBufferTakesNothingAndSendsNothing) {
  // The sample text is never cleared here, so the expected "abc" also relies on SetMaxLength
  // dropping it; a kept remainder would already fill the three places.
  field_->SetMaxLength(3);
  Type("abc");
  // Called only to empty the list, so that the count below covers the refused key alone.
  Edits();
  Type("d");
  EXPECT_STREQ(field_->GetText(), "abc");
  EXPECT_EQ(Edits(), 0);
}

TEST_F(EntryFieldTest, ADoubleClickSelectsAllForTheNextKey) {
  field_->SetText("hello");
  field_->OnMessage(MWinMessage(MWIN_MSG_LDOUBLECLICK, 77), 0, 0);
  Type("x");
  EXPECT_STREQ(field_->GetText(), "x");
  EXPECT_EQ(field_->GetCaret(), 1);
  // The key that replaces a selection sends no edited notification, unlike a key typed without
  // one.
  EXPECT_EQ(Edits(), 0);
  field_->OnMessage(MWinMessage(MWIN_MSG_LDOUBLECLICK, 77), 0, 0);
  Key(kKeyDelete);
  EXPECT_STREQ(field_->GetText(), "");
}

TEST_F(EntryFieldTest, OverwriteGrowsAtTheEndAndReplacesInTheMiddle) {
  field_->SetText("abc");
  field_->SetInsertMode(false);
  // At the end there is no character to replace, so overwrite mode appends and "abc" becomes
  // "abcde".
  Key(kKeyEnd);
  Type("de");
  EXPECT_STREQ(field_->GetText(), "abcde");
  field_->SetCaret(1);
  Type("X");
  EXPECT_STREQ(field_->GetText(), "aXcde");
  field_->SetInsertMode(true);
  // Typing X moved the caret from 1 to 2, so Y goes in between X and c. Backspace then removes
  // that Y, and Home with Delete removes the leading a, which leaves "Xcde".
  Type("Y");
  EXPECT_STREQ(field_->GetText(), "aXYcde");
  Key(kKeyBackspace);
  Key(kKeyHome);
  Key(kKeyDelete);
  EXPECT_STREQ(field_->GetText(), "Xcde");
}

TEST_F(EntryFieldTest, NumericFieldsTakeDigitsAndALeadingMinusOnly) {
  struct Case {
    const char* typed;
    const char* result;
  };
  // A minus counts only as the first character: "1-2" loses it because a digit stands before it,
  // and "--3" loses the second one. A refused character is skipped and typing goes on.
  for (const Case& c : {Case{"-12", "-12"}, Case{"1-2", "12"}, Case{"a1b", "1"}, Case{"--3", "-3"}}) {
    field_->SetText("");
    field_->SetNumeric(true);
    Type(c.typed);
    EXPECT_STREQ(field_->GetText(), c.result) << c.typed;
  }
}

TEST_F(EntryFieldTest, FiltersPrintabilityAndReadOnly) {
  field_->SetText("");
  Type("\x80\x7F");  // the euro sign prints in code page 1252; DEL does not
  EXPECT_STREQ(field_->GetText(), "\x80");
  // The filter applies to new keys only: the euro sign already in the field stays although it is
  // not in the list, and of "abc" just the c is refused.
  field_->SetAllowedChars("ab");
  Type("abc");
  // The literal is split because a and b are hex digits and would otherwise be read as part of the
  // \x80 escape.
  EXPECT_STREQ(field_->GetText(), "\x80" "ab");
  field_->SetReadOnly(true);
  Type("a");
  Key(kKeyBackspace);
  EXPECT_STREQ(field_->GetText(), "\x80" "ab");
}

// The window system sends Backspace, Tab, Enter and Escape twice: the
// key-down, then the control character. The key does its work once and the
// character is taken quietly; a key code sent as a character is still
// refused with the log line.
TEST_F(EntryFieldTest, TheControlCharacterAfterAKeyDoesNothingMoreAndLogsNothing) {
  // Backspace is the telling case: from "abc" with the caret at the end, one deletion gives "ab",
  // while acting on the character as well would give "a".
  const struct {
    DWORD key;
    char character;
    const char* result;
  } cases[] = {
      {kKeyBackspace, 8, "ab"}, {kKeyTab, 9, "abc"}, {kKeyEscape, 27, "abc"}, {kKeyEnter, 13, "abc"}};
  for (const auto& c : cases) {
    qvtest::LogCapture log;
    field_->SetText("abc");
    Key(kKeyEnd);
    Key(c.key);
    Type(std::string(1, c.character));
    EXPECT_STREQ(field_->GetText(), c.result) << c.key;
    EXPECT_FALSE(log.Contains("unprintable")) << c.key << ": " << log.Text();
  }
  qvtest::LogCapture log;
  // Sent directly because Type casts to BYTE, which would turn 260 into 4.
  field_->OnMessage(MWinMessage(MWIN_MSG_CHAR, field_->id), kKeyPause, 0);
  EXPECT_TRUE(log.Contains("Tried to enter unprintable character: 260"));
  EXPECT_STREQ(field_->GetText(), "abc");
}

TEST_F(EntryFieldTest, SetTextGrowsTheBufferUnlessFixedSizeCutsIt) {
  field_->SetMaxLength(5);
  field_->SetText("abcdefgh");
  EXPECT_STREQ(field_->GetText(), "abcdefgh");
  EXPECT_EQ(field_->GetMaxLength(), 8u);
  // SetText has just raised the capacity from 5 to 8, so it must be lowered again before the fixed
  // size can show its cut.
  field_->SetMaxLength(5);
  field_->SetFixedSize(true);
  field_->SetText("abcdefgh");
  EXPECT_STREQ(field_->GetText(), "abcde");
}

TEST_F(EntryFieldTest, TheCapacityStaysBetweenOneAnd4096) {
  for (const DWORD asked : {0u, 0xFFFFFFFFu}) {
    ASSERT_TRUE(field_->SetMaxLength(asked));
    EXPECT_EQ(field_->GetMaxLength(), asked == 0 ? 1u : EntryField::kMaxCapacity);
    // The flag stays set for the second pass, where SetMaxLength must still raise the capacity
    // from 1 to the maximum: a fixed size stops growth through SetText, not an explicit request.
    field_->SetFixedSize(true);
    // 5000 characters exceed even the largest capacity, so the text is cut in both passes and its
    // length equals the capacity.
    field_->SetText(std::string(5000, 'a'));
    EXPECT_EQ(std::strlen(field_->GetText()), field_->GetMaxLength());
  }
}

TEST_F(EntryFieldTest, TheCaretAndPasswordStarsAreDrawnInTheText) {
  field_->SetText("abc");
  EXPECT_EQ(field_->DrawnText(), "abc");
  // The bar is drawn only with the focus, as the plain "abc" before this line shows. Password mode
  // stars the letters but not the bar.
  MWin::SetFocus(field_);
  field_->SetCaret(1);
  EXPECT_EQ(field_->DrawnText(), "a|bc");
  field_->SetPassword(true);
  EXPECT_EQ(field_->DrawnText(), "*|**");
  field_->SetText("");
  EXPECT_EQ(field_->DrawnText(), "|");
}

// A String field of a screen, bound at maximum 20: each key reaches the
// screen as a bound change (0x8301), Enter as 0x802C, with the field id.
class EntryScreen : public classEditFieldWin {
 public:
  EntryScreen(qvtest::WindowHarness& harness, const qvtest::TempFolders& folders)
      : classEditFieldWin(harness.root()) {
    SetName("EntryScreen");
    const std::string path = folders.WriteFile(
        "EntryScreen.txt",
        "OBJECT\nOBJID Panel\nX 100\nY 100\nEXPANDEDW 320\nEXPANDEDH 200\n!OBJECT\n"
        "OBJECT\nOBJID Name\nPARENTID Panel\nTAG String\nCHILD\nX 20\nY 20\nEXPANDEDW 200\nEXPANDEDH 20\n"
        "MaxValue 20\n!OBJECT\n");
    created = CreateFromDefinition(path.c_str()) == 0;
    // The field must exist before its id can be looked up, so binding follows creation.
    BindField(GetFieldId("Name"), text);
    UpdateFields();
    // Answers the script's EXPECT BOUND lines from the bound buffer; false tells the harness that
    // the name is not bound here.
    AttachScreenToHarness(harness, this, [this](const std::string& name, std::string* value) {
      if (name != "Name") return false;
      *value = text;
      return true;
    });
    Show();
  }
  // The tap is global and would outlive the screen, so it is cleared here.
  ~EntryScreen() override { g_EditFieldMessageTap = nullptr; }
  bool created = false;
  // Room for the 20 characters that MaxValue allows and the terminator; raise both together.
  char text[21] = {};
};

TEST(EntryFieldScript, TypedKeysReachTheScreenAsBoundChanges) {
  qvtest::WindowHarness harness;
  qvtest::TempFolders folders;
  auto* screen = new EntryScreen(harness, folders);
  ASSERT_TRUE(screen->created);
  // Name lies at 20,20 inside a panel at 100,100 and so covers 120 to 320 across and 120 to 140
  // down; the click at 130,130 lands in it and gives it the focus that the characters need.
  EXPECT_TRUE(harness.RunText(
      "EXPECT TEXT Name \"\"\n"
      "WM_LBUTTONDOWN 130 130\nWM_LBUTTONUP 130 130\n"
      "EXPECT FOCUS Name\nEXPECT NOTIFY 0x8030 Name\n"
      "WM_CHAR 'h'\nEXPECT NOTIFY 0x8301 Name\n"
      "WM_CHAR 'i'\nEXPECT NOTIFY 0x8301 Name\n"
      "EXPECT BOUND Name hi\n"
      "WM_KEYDOWN VK_RETURN\nEXPECT NOTIFY 0x802C Name\n"
      "EXPECT FOCUS none\n"));
  MWin::DeleteWhenIdle(screen);
}

}  // namespace
