// The planet screen's list rows built from their shipped packages on the
// recording device: each kind's name, size and fields, the progress bar of
// the project being built, and the greyed project row that can be selected
// but never built.
#include "ui/screens/planet/planet_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/slider.h"

namespace {

// Each row is built on one list box whose owner window has Hear as its message procedure, so a
// test can check both what a row shows and what it reports. The record behind Heard is a
// function-local static that outlives each fixture, so it has to be cleared before every
// measurement. The first test calls the rows' setters and reads the texts back by the packages'
// object names. The second sends clicks straight to the list's MessageProc and compares the kinds
// that reached the owner.
std::vector<DWORD>& Heard() {
  static std::vector<DWORD> kinds;
  return kinds;
}
// Stands outside the fixture, so it reaches its record through Heard(). Only the kind is kept: the
// window id packed into the same message comes from NextWindowId and would make the expectations
// vary.
LONG Hear(MWin*, DWORD message, WPARAM, LPARAM) {
  Heard().push_back(MWinKind(message));
  return 1;
}

class PlanetRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = harness.CreateOwner("PlanetScreen", 0, 0, 1024, 768);
    screen->messageProc = &Hear;
    list = new CustomListBox(screen, NextWindowId());
    list->SetPosition(800, 100);
    list->SetSize(200, 400);
    // Last in the set-up, so messages sent while the list was created, placed and sized do not
    // count.
    Heard().clear();
  }
  const char* Text(classEditFieldWin& row, const char* objId) { return row.GetFieldText(row.GetFieldId(objId)); }
  // A missing field gives 0, whose alpha is 0 too, so the checks for alpha 255 or 128 fail instead
  // of reading through a null pointer.
  D3DCOLOR TextColour(classEditFieldWin& row, const char* objId) {
    MWin* control = row.GetFieldWindow(row.GetFieldId(objId));
    return control != nullptr ? control->textColour : 0;
  }

  // Declared before the harness, so it is in place before the windows exist and is destroyed after
  // the harness.
  qvtest::ScreensInstall install;
  qvtest::WindowHarness harness;
  MWin* screen = nullptr;
  CustomListBox* list = nullptr;
};

TEST_F(PlanetRowsTest, EachRowKindFillsItsOwnPackage) {
  auto* queued = new CPlanetBuildQueueEntryWnd(list);
  queued->SetData(nullptr, nullptr, "Farm");
  queued->SetWeeks("7 Weeks");
  auto* current = new CPlanetBuildQueueDetailedEntryWnd(list);
  current->SetData(nullptr, nullptr, "Factory Upgrading Mill");
  current->SetWeeks("3 Weeks");
  current->SetTitle("Social Project");
  auto* project = new CPlanetImprovementEntryWnd(list, nullptr, nullptr);
  project->SetTitle("Research Lab");
  project->SetDescription("Doubles the scientists");
  auto* stat = new CPlanetImprovementStatEntryWnd(list, nullptr);
  stat->SetTitle("Industry");
  stat->SetValue("+5");

  struct Case {
    classEditFieldWin* row;
    const char* windowName;
    const char* background;
    const char* objId;
    const char* text;
  };
  const Case cases[] = {
      {queued, "PlanetBuildQueueEntryWnd", "Queue_Entry_Small_Back", "Queue_Entry_Name_Title", "Farm"},
      {queued, "PlanetBuildQueueEntryWnd", "Queue_Entry_Small_Back", "Queue_Entry_Weeks_Title", "7 Weeks"},
      {current, "PlanetBuildQueueDetailedEntryWnd", "Queue_Project_Entry_Back", "Queue_Project_Name_Title",
       "Factory Upgrading Mill"},
      {current, "PlanetBuildQueueDetailedEntryWnd", "Queue_Project_Entry_Back", "Queue_Project_Weeks_Title",
       "3 Weeks"},
      {current, "PlanetBuildQueueDetailedEntryWnd", "Queue_Project_Entry_Back", "Queue_Project_Title",
       "Social Project"},
      {project, "PlanetImprovementEntryWnd", "Planet_Part_Entry_Back", "Planet_Part_Name_Title", "Research Lab"},
      {project, "PlanetImprovementEntryWnd", "Planet_Part_Entry_Back", "Planet_Part_Stat_Title",
       "Doubles the scientists"},
      {stat, "PlanetImprovementStatEntryWnd", "Plaent_Improvment_List_Back", "Planet_Improvment_Bonus_Title_1",
       "Industry"},
      {stat, "PlanetImprovementStatEntryWnd", "Plaent_Improvment_List_Back", "Planet_Improvment_Bonus_Value_1",
       "+5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.objId);
    EXPECT_STREQ(c.row->name, c.windowName);
    ASSERT_STREQ(Text(*c.row, c.objId), c.text);
    // A row takes the size of its background picture, so the expected size is read from the
    // package, not written as numbers.
    MWin* back = c.row->GetFieldWindow(c.row->GetFieldId(c.background));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(c.row->width, back->width);
    EXPECT_EQ(c.row->height, back->height);
  }
  EXPECT_EQ(queued->GetWeeks(), "7 Weeks");

  // The production put into the project, out of its cost.
  current->SetProgress(30, 120);
  // The cast gives null for a missing field and for a control of another type, so the one assert
  // below covers both.
  auto* bar = dynamic_cast<Slider*>(current->GetFieldWindow(current->GetFieldId("Queue_Project_Statusbar")));
  ASSERT_NE(bar, nullptr);
  // Cost and production are passed on unscaled: 30 out of 120 is a bar a quarter full, not a value
  // of 25.
  EXPECT_EQ(bar->maximum, 120);
  EXPECT_EQ(bar->value, 30);
  EXPECT_NE(bar->flags & SLF_READ_ONLY, 0u);
  // The filled part is the bar's own picture, drawn to the value: a fixed
  // fill control would show work that was never done.
  EXPECT_NE(bar->fillPainter, nullptr);

  // A value in parentheses is red; the package's colour comes back.
  const D3DCOLOR plain = stat->DefaultValueColour();
  stat->SetValueColour(0xFFFF0000u);
  EXPECT_EQ(TextColour(*stat, "Planet_Improvment_Bonus_Value_1"), 0xFFFF0000u);
  stat->SetValueColour(plain);
  EXPECT_EQ(TextColour(*stat, "Planet_Improvment_Bonus_Value_1"), plain);
  // These rows were never added to the list, so the test frees them itself.
  for (CCustomListBoxEntry* row : std::vector<CCustomListBoxEntry*>{queued, current, project, stat}) delete row;
}

TEST_F(PlanetRowsTest, AGreyedProjectCanBeSelectedButNotBuilt) {
  auto* project = new CPlanetImprovementEntryWnd(list, nullptr, nullptr);
  project->SetTitle("Research Lab");
  // The clicks below go to the list, which can only pass them to a row it holds.
  list->AddEntry(project, 0, true);
  // Taken while the row is still enabled, because both later checks of the name's colour are
  // worked out from it.
  const D3DCOLOR name = TextColour(*project, "Planet_Part_Name_Title");
  const D3DCOLOR screenColour = 0xFF3060C0u;

  project->SetEnabled(false, screenColour, CPlanetImprovementEntryWnd::kDisabledColour);
  EXPECT_FALSE(project->IsEnabled());
  EXPECT_EQ(project->colour, 0xFF464646u);
  // Greying keeps the red, green and blue and replaces the alpha with 128: 0xFFC0D0E0 would become
  // 0x80C0D0E0.
  EXPECT_EQ(TextColour(*project, "Planet_Part_Name_Title"), (name & 0x00FFFFFFu) | 0x80000000u);
  EXPECT_EQ(TextColour(*project, "Planet_Part_Stat_Title") >> 24, 128u);

  struct Case {
    bool enabled;
    DWORD kind;
    std::vector<DWORD> heard;
  };
  // Greyed cases come first, so the later ones also prove that a row can be enabled again.
  const Case cases[] = {
      {false, MWIN_MSG_LDOUBLECLICK, {}},
      {false, MWIN_MSG_RCLICK, {}},
      {false, MWIN_MSG_LCLICK, {MWIN_MSG_LIST_SELECT}},
      {true, MWIN_MSG_LDOUBLECLICK, {MWIN_MSG_ROW_DOUBLECLICK}},
      {true, MWIN_MSG_LCLICK, {MWIN_MSG_LIST_SELECT}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.enabled ? "enabled " : "greyed ") << std::hex << c.kind);
    project->SetEnabled(c.enabled, screenColour, CPlanetImprovementEntryWnd::kDisabledColour);
    // Without this the row selected by the third case would still be selected in the fourth, where
    // a double click must select nothing.
    list->ClearSelection();
    // Cleared after the two calls above, so only what the click itself sends is compared.
    Heard().clear();
    list->MessageProc(MWinMessage(c.kind, list->id), 0, MWinPoint(10, 10));
    EXPECT_EQ(Heard(), c.heard);
    EXPECT_EQ(list->GetSelectedEntry() == project, c.kind == MWIN_MSG_LCLICK);
  }
  // The last case left the row enabled: the screen's colour has replaced the grey, and the name is
  // back at alpha 255.
  EXPECT_EQ(project->colour, screenColour);
  EXPECT_EQ(TextColour(*project, "Planet_Part_Name_Title"), name | 0xFF000000u);
}

}  // namespace
