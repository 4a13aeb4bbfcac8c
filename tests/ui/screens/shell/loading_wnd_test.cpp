// The loading dialog from its shipped package and the hints reader: the
// record a SetContent builds and what the window shows of it, a second
// content replacing the first, the picture override and the dialog without
// hints, clicks swallowed, the hint drawn from the display stream only,
// the hints file's pictures below the loading folder, and the seam the
// processes reach it through.
#include "ui/screens/shell/loading_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "platform/crt_rand.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/mwin.h"

namespace {

class LoadingWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Hints.clear();
    g_Hints.push_back({".\\gfx\\loading\\hint_colony.png", "Settle early."});
    g_Hints.push_back({"", "Keep your supply lines short."});
    dialog = new LoadingDialog();
  }
  void TearDown() override {
    delete dialog;
    g_pLoadingDialog = nullptr;
    g_Hints.clear();
  }
  CLoadSaveWnd* Window() { return dialog->Window(); }
  MWin* Control(const char* objId) { return Window()->GetFieldWindow(Window()->Field(objId)); }
  std::string TextOf(const char* objId) {
    MWin* control = Control(objId);
    const char* text = control != nullptr ? control->GetText() : nullptr;
    return text != nullptr ? text : "";
  }
  bool Hidden(const char* objId) {
    MWin* control = Control(objId);
    return control == nullptr || control->IsHidden();
  }
  std::string Hint() { return g_pStringTable->GetString("Dialog", "Hint"); }

  qvtest::ScreensInstall install;
  qvtest::WindowHarness harness;
  LoadingDialog* dialog = nullptr;
};

TEST_F(LoadingWndTest, WhatEachContentShows) {
  ASSERT_NE(Control("Loading_Bottom_Title"), nullptr) << "the package did not load";
  struct Case {
    const char* what;
    std::vector<HintRecord> hints;
    bool withHint;
    const char* override;
    const char* picture;
    const char* title;
    const char* text;
    bool pictureShown, hintShown;
  };
  const std::string hint = Hint();
  const Case cases[] = {
      {"a hint with its picture",
       {{".\\gfx\\loading\\a.png", "Settle early."}},
       true,
       nullptr,
       ".\\gfx\\loading\\a.png",
       hint.c_str(),
       "Settle early.",
       true,
       true},
      {"a hint without a picture",
       {{"", "Settle early."}},
       true,
       nullptr,
       "",
       hint.c_str(),
       "Settle early.",
       true,
       true},
      {"a hint without text hides the hint panel",
       {{".\\gfx\\loading\\a.png", ""}},
       true,
       nullptr,
       ".\\gfx\\loading\\a.png",
       hint.c_str(),
       "",
       true,
       false},
      {"a scenario's picture stands alone",
       {{".\\gfx\\loading\\a.png", "Settle early."}},
       true,
       ".\\gfx\\Scenario.png",
       ".\\gfx\\Scenario.png",
       "",
       "",
       true,
       false},
      {"no hints: an empty picture", {}, true, nullptr, "", "", "", true, false},
      {"no hints with an override: still empty", {}, true, ".\\gfx\\Scenario.png", "", "", "", true, false},
      {"saving asks for no hint",
       {{".\\gfx\\loading\\a.png", "Settle early."}},
       false,
       nullptr,
       "",
       "",
       "",
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_Hints = c.hints;
    dialog->SetContent("Loading", ".\\gfx\\UM_TitleBack.png", c.withHint, c.override);
    dialog->Show();
    const CLoadingMessageData* record = dialog->Message();
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->szPicture, c.picture);
    EXPECT_EQ(record->strTitle, c.title);
    EXPECT_EQ(record->strText, c.text);
    EXPECT_EQ(record->strSecondPicture, ".\\gfx\\UM_TitleBack.png");
    EXPECT_EQ(TextOf("Loading_Bottom_Title"), "Loading");
    EXPECT_EQ(Hidden("Loading_Picture_Container"), !c.pictureShown);
    EXPECT_EQ(Hidden("Loading_Hint_Container"), !c.hintShown);
    if (c.hintShown) {
      EXPECT_EQ(TextOf("Loading_Hint_Title"), c.title);
    }
    dialog->Hide();
    EXPECT_EQ(dialog->Message(), nullptr) << "hiding deletes the record";
  }
}

TEST_F(LoadingWndTest, ASecondContentReplacesTheFirstAndShowingTwiceDoesNothing) {
  dialog->SetContent("Loading", nullptr, true, nullptr);
  dialog->Show();
  dialog->SetContent("Saving", nullptr, false, nullptr);
  // The first record is gone (the sanitizer builds see a leak or a double
  // free); the window shows the second.
  ASSERT_NE(dialog->Message(), nullptr);
  EXPECT_EQ(dialog->Message()->strCaption, "Saving");
  EXPECT_EQ(TextOf("Loading_Bottom_Title"), "Saving");
  EXPECT_TRUE(Hidden("Loading_Picture_Container"));
  dialog->Show();
  EXPECT_FALSE(dialog->IsHidden());
  // Clicks on the dialog do nothing and go no further.
  for (DWORD kind : {MWIN_MSG_MOUSE_MOVE, MWIN_MSG_LCLICK, MWIN_MSG_RCLICK})
    EXPECT_EQ(Window()->OnMessage(Window(), MWinMessage(kind, 0), 0, 0), 1);
  EXPECT_EQ(Window()->OnMessage(Window(), MWinMessage(MWIN_MSG_ACTIVATE, 0), 0, 0), 0);
  // A window hidden by someone else shows again on the next Show.
  Window()->Hide(0);
  EXPECT_TRUE(dialog->IsHidden());
  dialog->Show();
  EXPECT_FALSE(Window()->IsHidden());
}

TEST_F(LoadingWndTest, TheHintComesFromTheDisplayStreamNotTheRules) {
  for (int i = 0; i < 10; ++i) g_Hints.push_back({"", "Hint " + std::to_string(i)});
  plat::crt_srand(1234);
  const int expected[3] = {crt_rand(), crt_rand(), crt_rand()};
  plat::crt_srand(1234);
  std::vector<std::string> shown;
  for (int i = 0; i < 8; ++i) {
    dialog->SetContent("Loading", nullptr, true, nullptr);
    shown.push_back(dialog->Message()->strText);
  }
  for (int value : expected) EXPECT_EQ(crt_rand(), value);
  // The display stream moves on: not every pick is the same hint.
  EXPECT_NE(std::count(shown.begin(), shown.end(), shown.front()), static_cast<long>(shown.size()));
}

TEST_F(LoadingWndTest, HintsFileGivesPicturesBelowTheLoadingFolder) {
  g_Hints.clear();
  pugi::xml_document doc;
  ASSERT_TRUE(
      doc.load_string("<Hints>"
                      "<Hint><Text>Settle early.</Text><Image>hint_colony.png</Image></Hint>"
                      "<Hint><Image>Loading\\deep.png</Image></Hint>"
                      "<Hint/>"
                      "<NotAHint><Text>skipped</Text></NotAHint>"
                      "<Hint><Text>Only words.</Text><Image></Image></Hint>"
                      "</Hints>"));
  EXPECT_EQ(ReadHintsXml(doc), 0);
  ASSERT_EQ(g_Hints.size(), 4u);
  EXPECT_EQ(g_Hints[0].image, ".\\gfx\\loading\\hint_colony.png");
  EXPECT_EQ(g_Hints[0].text, "Settle early.");
  // A value that names a folder still goes below the loading folder.
  EXPECT_EQ(g_Hints[1].image, ".\\gfx\\loading\\Loading\\deep.png");
  EXPECT_EQ(g_Hints[1].text, "");
  EXPECT_EQ(g_Hints[2].image, "");
  EXPECT_EQ(g_Hints[2].text, "");
  EXPECT_EQ(g_Hints[3].image, "");
  EXPECT_EQ(g_Hints[3].text, "Only words.");
}

TEST_F(LoadingWndTest, TheSeamGathersTheProcessCallsIntoOneContent) {
  g_pLoadingDialog = dialog;
  LoadingDialogSeam seam;
  EXPECT_FALSE(seam.IsShown());
  seam.SetTitle("Loading");
  seam.SetPicture(".\\gfx\\UM_TitleBack.png");
  seam.SetHint(true);
  seam.Show();
  ASSERT_TRUE(seam.IsShown());
  ASSERT_NE(dialog->Message(), nullptr);
  EXPECT_EQ(dialog->Message()->strCaption, "Loading");
  EXPECT_EQ(dialog->Message()->bHintShown, 1);
  const CLoadingMessageData* first = dialog->Message();
  seam.NextFrame();
  EXPECT_EQ(dialog->Message(), first) << "nothing changed: the same record";
  // A save while it shows: the new caption comes at the next frame.
  seam.SetTitle("Saving");
  seam.SetPicture("");
  seam.SetHint(false);
  seam.NextFrame();
  EXPECT_EQ(dialog->Message()->strCaption, "Saving");
  EXPECT_EQ(dialog->Message()->strSecondPicture, "");
  seam.Hide();
  EXPECT_FALSE(seam.IsShown());
  EXPECT_EQ(dialog->Message(), nullptr);
}

// A scenario's game: its picture stands for the hint's, without hint text,
// and only until the dialog hides; the next load shows a hint again.
TEST_F(LoadingWndTest, TheSeamsScenarioPictureHoldsUntilTheDialogHides) {
  g_pLoadingDialog = dialog;
  LoadingDialogSeam seam;
  seam.SetTitle("Loading: Landfall");
  seam.SetHint(true);
  seam.SetPictureOverride("Gfx\\Loading\\Campaign_Rim.png");
  seam.Show();
  ASSERT_NE(dialog->Message(), nullptr);
  EXPECT_STREQ(dialog->Message()->szPicture, "Gfx\\Loading\\Campaign_Rim.png");
  EXPECT_EQ(dialog->Message()->strText, "");
  EXPECT_EQ(dialog->Message()->strCaption, "Loading: Landfall");
  seam.Hide();
  seam.SetTitle("Loading");
  seam.Show();
  ASSERT_NE(dialog->Message(), nullptr);
  EXPECT_NE(dialog->Message()->strText, "");
  EXPECT_STRNE(dialog->Message()->szPicture, "Gfx\\Loading\\Campaign_Rim.png");
}

}  // namespace
