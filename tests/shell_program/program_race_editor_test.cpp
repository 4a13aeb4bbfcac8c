// The race editor's saves in the program, from its own start-up on the
// recording device: the editor's Save asks for a description first, asks
// before it replaces a saved race and writes nothing until the yes; the
// save-race dialog's name field takes what is typed and its Save writes the
// race under that name.
#include <gtest/gtest.h>

#include <string>

#include "empire/civilization_banner.h"
#include "empire/civilization_identity.h"
#include "platform/files.h"
#include "shell/frame_loop.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "ui/framework/entry_field.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/message_windows.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/shell/custom_race_wnd.h"
#include "ui/screens/shell/save_custom_files_wnd.h"
#include "ui/screens/shell/save_item_wnd.h"

namespace {

class ProgramRaceEditorTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    MakeProgramWindows();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(g_pCustomRaceWnd != nullptr && g_pSaveRaceWnd != nullptr && g_pMessageBoxWnd != nullptr &&
                g_pSaveItemWnd != nullptr);
    editor = g_pCustomRaceWnd;
    editor->Show();
    editor->LoadRace("Custom", true);
    race = g_pCustomRaceCiv;
    ASSERT_NE(race, nullptr);
  }
  // The editor's entries as the player typed them.
  void Name(const char* empire, const char* leader) {
    editor->SetFieldEntryText(editor->Field("CustomRace_Empire_Value"), empire, 0);
    editor->SetFieldEntryText(editor->Field("CustomRace_Leader_Value"), leader, 0);
    editor->SetFieldEntryText(editor->Field("CustomRace_Home_Value"), "Home", 0);
  }
  static std::string RaceFile(const char* name) {
    std::string text;
    plat::ReadWholeFile(CustomRaceFilePath(name), text);
    return text;
  }

  CCustomRaceWnd* editor = nullptr;
  classCivilization* race = nullptr;
};

// A custom race is saved with a description: without one the editor's Save
// asks for it first and writes nothing yet.
TEST_F(ProgramRaceEditorTest, SavingACustomRaceWithoutADescriptionAsksForOneFirst) {
  ASSERT_EQ(race->Banner().m_RaceID, RACE_ID_CUSTOM);
  Name("Quiet Ones", "Elder");
  race->Identity().SetDescription("");
  Press(editor, "CustomRace_Save_Button");
  RunFrame();
  EXPECT_FALSE(g_pSaveItemWnd->IsHidden());
  EXPECT_NE(dynamic_cast<const CRaceDescriptionPrompt*>(g_pSaveItemWnd->Request()), nullptr);
  EXPECT_EQ(g_pSaveItemWnd->GetItemName(), "Quiet Ones");
  EXPECT_FALSE(plat::FileExists(CustomRaceFilePath("Quiet Ones")));
}

// A race saved under the name already: Save asks, writes nothing until the
// yes, and the yes replaces the file. A new name saves at once.
TEST_F(ProgramRaceEditorTest, SavingOverASavedRaceWritesNothingUntilYes) {
  race->Identity().SetDescription("Traders of the rim.");
  Name("Rimfolk", "First");
  Press(editor, "CustomRace_Save_Button");
  const CMessageData* saved = Shown();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->strText, "Your race was saved.");
  Answer(2);
  const std::string first = RaceFile("Rimfolk");
  ASSERT_NE(first.find("First"), std::string::npos);

  for (const int answer : {2, 1}) {
    SCOPED_TRACE(answer == 1 ? "yes" : "no");
    Name("Rimfolk", answer == 1 ? "Third" : "Second");
    Press(editor, "CustomRace_Save_Button");
    const CMessageData* asked = Shown();
    ASSERT_NE(dynamic_cast<const COverwriteCustomRacePrompt*>(asked), nullptr);
    EXPECT_EQ(RaceFile("Rimfolk"), first);
    Answer(answer);
    if (answer == 2) {
      EXPECT_EQ(RaceFile("Rimfolk"), first);
    } else {
      EXPECT_NE(RaceFile("Rimfolk").find("Third"), std::string::npos);
      EXPECT_EQ(RaceFile("Rimfolk").find("First"), std::string::npos);
    }
  }
}

// The save-race dialog's name field shows what is typed into it, and its
// Save writes the race under that name (the race takes it), asking first
// when a race of that name is saved.
TEST_F(ProgramRaceEditorTest, TheSaveRaceDialogSavesUnderTheTypedName) {
  race->Identity().SetDescription("Miners of the deep.");
  Name("Deepdelvers", "Foreman");
  editor->CommitPages();
  ASSERT_TRUE(editor->SaveRace());
  CSaveRaceWnd* dialog = g_pSaveRaceWnd;
  Press(editor, "CustomRace_Load_Button");
  ASSERT_FALSE(dialog->IsHidden());
  auto* field =
      dynamic_cast<EntryField*>(dialog->GetFieldWindow(dialog->Field("SaveGames_SaveGames_Tab_Title")));
  ASSERT_NE(field, nullptr);
  dialog->SetFileName("");
  MWin::SetFocus(field);
  for (const char c : std::string("Stonewrights"))
    SendMessageA(GetMainWindow(), WM_CHAR, static_cast<WPARAM>(c), 0);
  EXPECT_EQ(std::string(dialog->FileName()), "Stonewrights");
  Press(dialog, "SaveGames_Button_Save");
  EXPECT_TRUE(dialog->IsHidden());
  const CMessageData* saved = Shown();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->strText, "Your race was saved.");
  Answer(2);
  EXPECT_NE(RaceFile("Stonewrights").find("Stonewrights"), std::string::npos);
  EXPECT_EQ(race->Banner().m_DisplayName, "Stonewrights");
  EXPECT_EQ(std::string(editor->GetFieldEntryText(editor->Field("CustomRace_Empire_Value"))), "Stonewrights");
  // A listed name asks first; the yes writes the race under it.
  const std::string before = RaceFile("Deepdelvers");
  Name("Stonewrights", "Mason");
  Press(editor, "CustomRace_Load_Button");
  dialog->SetFileName("Deepdelvers");
  Press(dialog, "SaveGames_Button_Save");
  ASSERT_NE(dynamic_cast<const COverwriteCustomRacePrompt*>(Shown()), nullptr);
  EXPECT_EQ(RaceFile("Deepdelvers"), before);
  Answer(1);
  EXPECT_TRUE(dialog->IsHidden());
  EXPECT_EQ(race->Banner().m_DisplayName, "Deepdelvers");
  const std::string after = RaceFile("Deepdelvers");
  EXPECT_NE(after.find("<RaceLeader>Mason</RaceLeader>"), std::string::npos);
  EXPECT_NE(after.find("Miners of the deep."), std::string::npos);
}

}  // namespace
