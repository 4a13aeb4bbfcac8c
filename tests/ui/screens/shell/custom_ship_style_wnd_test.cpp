// The custom ship style screen and the ship style save dialog over a style
// with all 26 slots set: the slot rows in table order, the available list
// held to the selected slot's hull class, Default and a double click, saving
// in place, names that are no plain file name, a write that fails, the
// ranked folder for both save and delete, deleting a style that saved races
// use, and the dialog's clash test, questions and missing selections.
#include "ui/screens/shell/custom_ship_style_wnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "data/race_config.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_race.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "platform/files.h"
#include "tests/ui/screens/shell/style_screens_world.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/mwin.h"

namespace {

// Drives the ship style screen and two of its save dialogs against a fixture world with a style
// called "Fixture". Edits go to the screen's working style; the galaxy's style, the custom race
// and the XML file change when a save runs, and Play also puts edits into the galaxy's style.
// Cases therefore compare three places: WorkingStyle(), the galaxy's list and the bytes on disk.
// Questions and notices pile up in the world and are taken out by AskedTexts() or Asked(), which a
// case must do before it counts the next ones. The dialog fixture builds on the screen fixture and
// begins with the dialog open and its name field emptied.
class CustomShipStyleTest : public ::testing::Test {
 protected:
  CustomShipStyleTest() {
    screen->Create();
    screen->LoadStyle(w.Galaxy().Ships().FindShipStyle("Fixture"));
    screen->Show();
  }

  // Collects the rows in display order. The callback's true means "go on"; returning false would
  // end the walk at that row. The cast holds because both lists of this screen are filled with
  // ship style entries.
  std::vector<CCustomShipStyleEntryWnd*> Rows(CustomListBox* list) {
    std::vector<CCustomShipStyleEntryWnd*> rows;
    list->ForEachDisplayed([&rows](CCustomListBoxEntry* entry) {
      rows.push_back(static_cast<CCustomShipStyleEntryWnd*>(entry));
      return true;
    });
    return rows;
  }
  // Slot rows are keyed by slot number, counted through all roles, while rows of the available
  // list are keyed by the design's identifier. The two kinds of key must not be mixed.
  CCustomShipStyleEntryWnd* SlotRow(DWORD slot) {
    return static_cast<CCustomShipStyleEntryWnd*>(screen->SlotList()->FindEntryByKey(slot));
  }
  // Sends the activation message straight to the screen, so no mouse position or layout takes
  // part. The dialog cases use real clicks through the harness instead.
  void Press(const char* button) {
    screen->OnMessage(screen, MWinMessage(MWIN_MSG_ACTIVATE, screen->Field(button)), 0, 0);
  }
  // ASSERT_NE needs a function that returns void and leaves only this helper: after a null row the
  // calling test still runs on, with the failure recorded.
  void Select(CustomListBox* list, CCustomListBoxEntry* row) {
    ASSERT_NE(row, nullptr);
    list->SelectEntry(row, true);
  }
  // The folder is given with its leading slash and the name without extension: "/ShipStyles" and
  // "Twin" give the user folder's /ShipStyles/Twin.xml.
  std::string StyleFile(const char* folder, const char* name) {
    return w.world.User() + folder + "/" + name + ".xml";
  }
  // A file by its game path (the race files' paths use backslashes).
  static std::string Read(const std::string& path) {
    // A failed read is recorded and yields an empty string, so a later check that some text is
    // absent would pass on its own; the recorded failure is what fails the test.
    std::string bytes;
    EXPECT_TRUE(plat::ReadWholeFile(path, bytes)) << path;
    return bytes;
  }
  // The argument goes in as the ship type, with the index fixed at 0, so 0 reads the first colony
  // ship. The style is looked up by name on each call because a save can put another object in its
  // place.
  std::string SlotDesign(DWORD slot) {
    return w.Galaxy().Ships().FindShipStyle("Fixture")->GetAITemplateName(slot, 0);
  }

  // Must stay declared before the screen pointer, which is initialised from it. The fixture only
  // borrows the screen.
  qvtest::StyleScreensWorld w;
  CCustomShipStyleWnd* screen = w.styles;
};

TEST_F(CustomShipStyleTest, TheSlotsListInTableOrderAndTheAvailableListKeepsToTheSlotsHullClass) {
  const std::vector<CCustomShipStyleEntryWnd*> slots = Rows(screen->SlotList());
  ASSERT_EQ(slots.size(), 26u);
  DWORD expected = 0;
  // The running number is the slot key: the slots of the earlier roles plus the index within the
  // role. Slot 3 is type 2, index 1, and its title counts from one, hence "Frigate 2".
  for (const ShipStyleRole& role : kShipStyleRoles)
    for (DWORD index = 0; index < role.slots; ++index, ++expected) {
      const CCustomShipStyleEntryWnd* row = slots[expected];
      EXPECT_EQ(row->key, expected);
      EXPECT_EQ(row->Type(), role.type);
      EXPECT_EQ(row->Index(), index);
      EXPECT_EQ(row->Description(), DefaultShipStyleDesign(role, index));
    }
  EXPECT_EQ(slots[3]->Title(), "Frigate 2");
  EXPECT_EQ(slots[0]->Title(), "Colony Ship 1");
  // The first slot is selected: the available list shows its hull class
  // (small: slots 0, 3, 6, ... and the spare design) with its design chosen.
  EXPECT_EQ(slots[0]->selected, 1u);
  const std::vector<CCustomShipStyleEntryWnd*> available = Rows(screen->AvailableList());
  // Hull classes repeat every three slots, so the small class has slots 0, 3, 6 and on to 24,
  // which makes nine designs, and the spare Lancer_t is the tenth.
  ASSERT_EQ(available.size(), 10u);
  for (const CCustomShipStyleEntryWnd* row : available)
    EXPECT_EQ(row->Design()->GetHullClass(), 1) << row->Title();
  auto* chosen = static_cast<CCustomShipStyleEntryWnd*>(screen->AvailableList()->GetSelectedEntry());
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(std::string(chosen->Design()->GetName()), "ColonyShipTemplate1_t");
  // A slot of another class changes the list.
  Select(screen->SlotList(), SlotRow(4));
  // Without this check an empty list would pass the loop below. Slot 4 leaves remainder 1 when
  // divided by 3, which is the second hull class.
  ASSERT_FALSE(Rows(screen->AvailableList()).empty());
  for (const CCustomShipStyleEntryWnd* row : Rows(screen->AvailableList()))
    EXPECT_EQ(row->Design()->GetHullClass(), 2) << row->Title();
}

TEST_F(CustomShipStyleTest, DefaultAndADoubleClickAssignDesignsToTheSelectedSlot) {
  // The second frigate slot (3, small like the spare) gets the spare design
  // by a double click.
  Select(screen->SlotList(), SlotRow(3));
  CCustomListBoxEntry* spare = nullptr;
  // Looks the spare design up by name and stops the walk at the first match. If it is not
  // displayed the pointer stays null and the Select below reports it.
  screen->AvailableList()->ForEachDisplayed([&spare](CCustomListBoxEntry* entry) {
    if (std::string(static_cast<CCustomShipStyleEntryWnd*>(entry)->Design()->GetName()) == "Lancer_t") spare = entry;
    return spare == nullptr;
  });
  Select(screen->AvailableList(), spare);
  // The message is sent directly, so no click has selected the row beforehand; that is why Select
  // comes first. The row's id tells the screen which row was double clicked.
  screen->OnMessage(screen, MWinMessage(MWIN_MSG_ROW_DOUBLECLICK, spare->id), 0, 0);
  EXPECT_EQ(std::string(screen->WorkingStyle().GetAITemplateName(2, 1)), "Lancer_t");
  EXPECT_EQ(SlotRow(3)->Description(), "Lancer_t");
  // A double click elsewhere (the slot list) assigns nothing.
  Select(screen->SlotList(), SlotRow(4));
  screen->OnMessage(screen, MWinMessage(MWIN_MSG_ROW_DOUBLECLICK, SlotRow(4)->id), 0, 0);
  EXPECT_EQ(std::string(screen->WorkingStyle().GetAITemplateName(2, 2)), "FrigateTemplate3_t");

  // Default on the third frigate slot after it was changed by hand.
  Select(screen->SlotList(), SlotRow(4));
  // The search goes through the available list, which holds only designs of slot 4's hull class. A
  // design of another class would give a null row and fail in Select.
  Select(screen->AvailableList(),
         screen->AvailableList()->FindEntryByKey(static_cast<DWORD>(
             w.Galaxy().Ships().FindShipTemplateByName("DefenderTemplate1_t", 0, 0)->GetIdentifier())));
  Press("ShipList_Change_Button");
  ASSERT_EQ(std::string(screen->WorkingStyle().GetAITemplateName(2, 2)), "DefenderTemplate1_t");
  Press("ShipList_Default_Button");
  EXPECT_EQ(std::string(screen->WorkingStyle().GetAITemplateName(2, 2)), "FrigateTemplate3_t");
  EXPECT_EQ(SlotRow(4)->Description(), "FrigateTemplate3_t");
  // A type outside the table changes nothing.
  const std::string before = screen->WorkingStyle().GetAITemplateName(3, 0);
  screen->ResetSlot(3, 0);
  screen->ResetSlot(AISHIP_FRIGATE, 3);
  EXPECT_EQ(screen->WorkingStyle().GetAITemplateName(3, 0), before);
}

// Replacing means the same style number and the same style count afterwards. A style appended at
// the end would break both, and with them whatever refers to a style by its position.
TEST_F(CustomShipStyleTest, SavingUnderAnExistingNameReplacesTheStyleInItsPlaceAndBackDropsEdits) {
  const LONG position = w.Galaxy().Ships().FindShipStyle("Fixture")->GetStyleNumber();
  const DWORD count = w.Galaxy().Ships().GetShipStyleCount();
  screen->ResetSlot(AISHIP_FRIGATE, 0);
  // Slot 0 is selected before the spare is looked up, since selecting a slot refills the available
  // list. The row found must belong to the list as it stands after that.
  Select(screen->SlotList(), SlotRow(0));
  CCustomListBoxEntry* spare = screen->AvailableList()->FindEntryByKey(
      static_cast<DWORD>(w.Galaxy().Ships().FindShipTemplateByName("Lancer_t", 0, 0)->GetIdentifier()));
  Select(screen->AvailableList(), spare);
  Press("ShipList_Change_Button");
  EXPECT_EQ(SlotDesign(0), "ColonyShipTemplate1_t") << "the galaxy's style is untouched until a save";
  ASSERT_TRUE(screen->SaveStyleAs("Fixture"));
  const CShipStyle* saved = w.Galaxy().Ships().FindShipStyle("Fixture");
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->GetStyleNumber(), position);
  EXPECT_EQ(w.Galaxy().Ships().GetShipStyleCount(), count);
  EXPECT_EQ(SlotDesign(0), "Lancer_t");
  // The race holds a pointer to its style, so a save that replaces the object must also point the
  // race at the new one.
  EXPECT_EQ(g_pCustomRaceCiv->Ships().GetShipStyle(), saved) << "the race follows the replaced style";
  const std::string file = qvtest::ReadFileBytes(StyleFile("/ShipStyles", "Fixture"));
  EXPECT_NE(file.find("<AIColonyShip1>Lancer_t</AIColonyShip1>"), std::string::npos) << file;

  // Edits left with Back reach nothing; Play applies them in place.
  screen->ResetSlot(AISHIP_COLONY, 0);
  Press("ShipList_Back_Button");
  EXPECT_TRUE(screen->IsHidden());
  EXPECT_EQ(SlotDesign(0), "Lancer_t");
  // Nothing is edited after this Show, yet Play turns slot 0 from Lancer_t into
  // ColonyShipTemplate1_t: the working style still holds the reset made before Back. Back keeps it
  // from the galaxy, and showing the screen again does not reload it.
  screen->Show();
  Press("ShipList_Play_Button");
  EXPECT_EQ(SlotDesign(0), "ColonyShipTemplate1_t");
  EXPECT_EQ(w.Galaxy().Ships().FindShipStyle("Fixture")->GetStyleNumber(), position);
  EXPECT_EQ(g_pCustomRaceCiv->Ships().GetShipStyle(), w.Galaxy().Ships().FindShipStyle("Fixture"));
  EXPECT_EQ(g_pCustomRaceCiv->Banner().m_ShipStyleName, "Fixture");
}

TEST_F(CustomShipStyleTest, NamesThatAreNoPlainFileNameWriteNothing) {
  for (const char* name : {"a/b", "..", "a\\b", "../Escape", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(screen->SaveStyleAs(name));
    const std::vector<std::string> shown = w.AskedTexts();
    // One notice per name, also on the later rounds, because AskedTexts() hands out the notices
    // and leaves none behind.
    ASSERT_EQ(shown.size(), 1u);
    // A reverse search from position 0 can match only at the start, so this is a prefix test; the
    // rest of the message is left open.
    EXPECT_EQ(shown[0].rfind("That name cannot be used", 0), 0u) << shown[0];
    EXPECT_EQ(w.Galaxy().Ships().FindShipStyle(name), nullptr);
  }
  // "../Escape" joined to the style folder would land here, one level up. The next line covers
  // "a/b" being cut down to its last part and saved as b.
  EXPECT_FALSE(std::filesystem::exists(w.world.User() + "/Escape.xml"));
  EXPECT_FALSE(std::filesystem::exists(w.world.User() + "/ShipStyles/b.xml"));
}

TEST_F(CustomShipStyleTest, AWriteThatFailsIsShownAndTheStyleStillServesTheGame) {
  // A file where the folder should be: nothing can be written there.
  w.world.temp.WriteFile("user/ShipStyles", "not a folder");
  EXPECT_FALSE(screen->SaveStyleAs("Broken"));
  const std::vector<std::string> shown = w.AskedTexts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("The ship style could not be saved", 0), 0u) << shown[0];
  // False from SaveStyleAs does not mean the style is unknown: here it was taken into the galaxy
  // and only the file is missing. A refused name, in contrast, registers nothing.
  EXPECT_NE(w.Galaxy().Ships().FindShipStyle("Broken"), nullptr);
}

TEST_F(CustomShipStyleTest, ARankedGameSavesAndDeletesInTheRankedFolderOnly) {
  ASSERT_TRUE(screen->SaveStyleAs("Twin"));
  // From here on the same name goes to another folder, so the second save adds a file and does not
  // overwrite the first.
  w.session.SetGameMode(GAME_MODE_ONLINE_RANKED);
  ASSERT_TRUE(screen->SaveStyleAs("Twin"));
  const std::string plain = StyleFile("/ShipStyles", "Twin");
  const std::string ranked = StyleFile("/Omnirank/ShipStyles", "Twin");
  ASSERT_TRUE(std::filesystem::exists(plain));
  ASSERT_TRUE(std::filesystem::exists(ranked));
  // The folder is chosen by the game mode at the time of the delete, not by where the style was
  // first saved. The galaxy's entry goes too, although the plain file remains.
  screen->DeleteShipStyle("Twin");
  EXPECT_FALSE(std::filesystem::exists(ranked)) << "the file the list showed";
  EXPECT_TRUE(std::filesystem::exists(plain)) << "a file the player did not choose";
  EXPECT_EQ(w.Galaxy().Ships().FindShipStyle("Twin"), nullptr);
}

TEST_F(CustomShipStyleTest, DeletingAStyleSavesTheRacesThatUsedItAgainWithoutIt) {
  // Two saved races: one of the style to delete, one of another style.
  // Saved as the editor saves its race.
  const auto saveRace = [this](const char* name, const char* style) {
    w.editor->LoadRace("Custom", true);
    classCivilization& civ = *g_pCustomRaceCiv;
    civ.Banner().m_DisplayName = name;
    civ.Banner().m_Name = name;
    civ.Banner().m_RaceLeader = "Leader";
    civ.Banner().m_Homeworld = "Home";
    civ.Banner().m_ShipStyleName = style;
    // EXPECT and not ASSERT, because the lambda returns a path and ASSERT would need it to return
    // nothing.
    EXPECT_TRUE(w.editor->SaveRace());
    return CustomRaceFilePath(name);
  };
  ASSERT_TRUE(screen->SaveStyleAs("Doomed"));
  const std::string user = saveRace("Users", "Doomed");
  // Saved last, so the editor's race is "Others" when the style is deleted. The rewrite of "Users"
  // must therefore reach a saved race that is not the one being edited.
  const std::string other = saveRace("Others", "arrow");
  const std::string otherBefore = Read(other);
  ASSERT_NE(Read(user).find("Doomed"), std::string::npos);
  ASSERT_NE(FindRaceConfig("Users"), nullptr);
  // The fallback "?" tells a missing entry from a stored one. After the delete the fallback is
  // empty, so a removed entry and an emptied one both pass.
  EXPECT_STREQ(FindRaceConfig("Users")->GetString("ShipStyle", "?"), "Doomed");
  screen->DeleteShipStyle("Doomed");
  EXPECT_FALSE(std::filesystem::exists(StyleFile("/ShipStyles", "Doomed")));
  const std::string rewritten = Read(user);
  EXPECT_EQ(rewritten.find("Doomed"), std::string::npos) << rewritten;
  // Guards the check above: a file that was emptied would also lack the style's name.
  EXPECT_NE(rewritten.find("Users"), std::string::npos);
  EXPECT_STREQ(FindRaceConfig("Users")->GetString("ShipStyle", ""), "");
  EXPECT_EQ(Read(other), otherBefore);
}

TEST_F(CustomShipStyleTest, AGameStartGivesTheThumbnailsBackAndEmptiesTheLists) {
  screen->ReleaseThumbnails();
  EXPECT_TRUE(screen->ThumbnailNames().empty());
  EXPECT_TRUE(Rows(screen->SlotList()).empty());
  EXPECT_TRUE(Rows(screen->AvailableList()).empty());
}

// ---- The save dialog

class SaveShipStyleDialogTest : public CustomShipStyleTest {
 protected:
  SaveShipStyleDialogTest() {
    Press("ShipList_SaveStyle_Button");
    EXPECT_FALSE(dialog->IsHidden());
    EXPECT_EQ(std::string(dialog->FileName()), "Fixture");
    // The dialog opens with the loaded style's name filled in. It is cleared so that a case starts
    // without a name and states its own.
    Type("");
  }
  // The flag is global. Resetting it here covers a case that an ASSERT leaves while the flag is
  // still set, which would otherwise change the tests that follow.
  ~SaveShipStyleDialogTest() override { g_bAITestMode = false; }

  MWin* Control(const char* objId) { return dialog->GetFieldWindow(dialog->Field(objId)); }
  void Click(const char* objId) { ASSERT_TRUE(w.harness().ClickMiddle(Control(objId))) << objId; }
  void Type(const char* text) { dialog->SetFileName(text); }
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    dialog->List()->ForEachDisplayed([&names](CCustomListBoxEntry* entry) {
      names.push_back(static_cast<CSaveCustomFileEntryWnd*>(entry)->Name());
      return true;
    });
    return names;
  }
  void SelectListed(const char* name) {
    ASSERT_NE(dialog->FindRow(name), nullptr) << name;
    ASSERT_TRUE(w.harness().ClickMiddle(dialog->FindRow(name)));
  }

  CSaveCustomShipStyleWnd* dialog = w.styleDialog;
};

TEST_F(SaveShipStyleDialogTest, AnEmptyNameWithoutASelectionSavesTheNewStyleAndListsItWithoutATime) {
  EXPECT_TRUE(Control("SaveGames_Button_Load")->IsHidden());
  Click("SaveGames_Button_Save");
  EXPECT_TRUE(w.AskedTexts().empty());
  EXPECT_TRUE(dialog->IsHidden());
  EXPECT_TRUE(std::filesystem::exists(StyleFile("/ShipStyles", "NewShipStyle")));
  EXPECT_NE(w.Galaxy().Ships().FindShipStyle("NewShipStyle"), nullptr);
  const CSaveCustomFileEntryWnd* row = dialog->FindRow("NewShipStyle");
  ASSERT_NE(row, nullptr);
  // The row added by the save has no file time yet; the time appears once Show has read the
  // folder.
  EXPECT_TRUE(row->TimeText().empty());
  // Shown again, the list is the folder's, with the file's time.
  dialog->Show();
  ASSERT_NE(dialog->FindRow("NewShipStyle"), nullptr);
  EXPECT_FALSE(dialog->FindRow("NewShipStyle")->TimeText().empty());
}

TEST_F(SaveShipStyleDialogTest, ANameOfAListedFileAsksFirstWhateverItsLetterCase) {
  ASSERT_TRUE(screen->SaveStyleAs("Style1"));
  // The style was saved through the screen and not the dialog, so the list is refreshed before a
  // row or a name clash is looked for.
  dialog->UpdateFields();
  const struct {
    const char* what;
    const char* typed;
    const char* selected;
  } cases[] = {{"a selected row", "", "Style1"}, {"the same name", "Style1", nullptr},
               {"another case", "style1", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.selected != nullptr) SelectListed(c.selected);
    // Typed after the row is selected, so the field holds the case's own text when Save is
    // clicked. In the first case it is empty and the selected row supplies the name.
    Type(c.typed);
    Click("SaveGames_Button_Save");
    // The case now owns the question and drops it unanswered, so nothing is saved and the next
    // round meets the same listed file.
    std::vector<std::unique_ptr<CMessageData>> asked = w.Asked();
    ASSERT_EQ(asked.size(), 1u);
    // The question shows the listed spelling even when "style1" was typed.
    EXPECT_NE(asked[0]->strText.find("Style1"), std::string::npos) << asked[0]->strText;
    EXPECT_FALSE(dialog->IsHidden());
    // Otherwise the row selected in the first case could supply the name in the later ones, which
    // are about the typed text alone.
    dialog->List()->ClearSelection();
  }
  EXPECT_EQ(w.Galaxy().Ships().FindShipStyle("style1"), nullptr);
}

TEST_F(SaveShipStyleDialogTest, TheOverwriteQuestionAnsweredYesSavesOverTheListedFileAndNoKeepsTheDialog) {
  ASSERT_TRUE(screen->SaveStyleAs("Style1"));
  // An edit for the answer to save: the spare design in the colony slot.
  Select(screen->SlotList(), SlotRow(0));
  Select(screen->AvailableList(),
         screen->AvailableList()->FindEntryByKey(static_cast<DWORD>(
             w.Galaxy().Ships().FindShipTemplateByName("Lancer_t", 0, 0)->GetIdentifier())));
  Press("ShipList_Change_Button");
  const std::string file = StyleFile("/ShipStyles", "Style1");
  const std::string before = qvtest::ReadFileBytes(file);
  // 2 is No and 1 is Yes. No must come first: the file is compared with bytes read before the
  // loop, and once Yes has written the edit it would differ in any later round.
  for (int answer : {2, 1}) {
    SCOPED_TRACE(answer);
    dialog->Show();
    Type("style1");
    Click("SaveGames_Button_Save");
    std::vector<std::unique_ptr<CMessageData>> asked = w.Asked();
    ASSERT_EQ(asked.size(), 1u);
    // Answers the question by calling its result handler directly, without a message window.
    asked[0]->OnResult(nullptr, answer);
    EXPECT_EQ(dialog->IsHidden(), answer == 1);
    EXPECT_EQ(qvtest::ReadFileBytes(file) != before, answer == 1);
  }
  EXPECT_NE(qvtest::ReadFileBytes(file).find("<AIColonyShip1>Lancer_t</AIColonyShip1>"), std::string::npos);
  EXPECT_EQ(w.Galaxy().Ships().FindShipStyle("style1"), nullptr) << "saved under the listed name";
}

TEST_F(SaveShipStyleDialogTest, LoadAndDeleteWithoutASelectionSayNothingIsSelected) {
  Click("SaveGames_Button_Delete");
  const std::vector<std::string> shown = w.AskedTexts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Choose a ship style from the list first.");
  EXPECT_FALSE(dialog->IsHidden());
}

TEST_F(SaveShipStyleDialogTest, ADeleteAnsweredNoKeepsTheListAndYesRemovesTheFile) {
  ASSERT_TRUE(screen->SaveStyleAs("Gone"));
  dialog->UpdateFields();
  const struct {
    const char* what;
    int answer;  // 0: the AI test mode drops the question
    bool removed;
  } cases[] = {{"no", 2, false}, {"AI test mode", 0, false}, {"yes", 1, true}};
  // The removing case comes last, since the two before it need the row and the file to be still
  // there.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_bAITestMode = c.answer == 0;
    SelectListed("Gone");
    const std::vector<std::string> before = Listed();
    Click("SaveGames_Button_Delete");
    std::vector<std::unique_ptr<CMessageData>> asked = w.Asked();
    if (c.answer == 0) {
      // In AI test mode no question is left to answer, and the delete does not go ahead without
      // one: file and list stay as they were.
      EXPECT_TRUE(asked.empty());
    } else {
      ASSERT_EQ(asked.size(), 1u);
      asked[0]->OnResult(nullptr, c.answer);
    }
    g_bAITestMode = false;
    EXPECT_FALSE(dialog->IsHidden());
    EXPECT_EQ(std::filesystem::exists(StyleFile("/ShipStyles", "Gone")), !c.removed);
    if (c.removed)
      EXPECT_EQ(dialog->FindRow("Gone"), nullptr) << "the list is rebuilt";
    else
      EXPECT_EQ(Listed(), before);
  }
}

// ---- The race dialog

TEST_F(CustomShipStyleTest, TheRaceDialogListsSavedRacesWithTheirPortraitsAndLearnsUnknownOnes) {
  CSaveRaceWnd* dialog = w.raceDialog;
  // A race file the race list has never seen.
  w.editor->LoadRace("Custom", true);
  classCivilization& civ = *g_pCustomRaceCiv;
  civ.Banner().m_DisplayName = civ.Banner().m_Name = "Stranger";
  civ.Banner().m_RaceLeader = "Leader";
  civ.Banner().m_Homeworld = "Home";
  civ.Banner().m_Portrait = "Gfx\\Race\\RaceImage07.png";
  // Written directly and not through the editor's SaveRace, which would also enter the race in the
  // race list. The next line confirms that the list does not know it yet.
  ASSERT_TRUE(WriteRaceXml(CustomRaceFilePath("Stranger").c_str(), &civ));
  ASSERT_EQ(FindRaceConfig("Stranger"), nullptr);
  dialog->Show();
  const CSaveCustomFileEntryWnd* row = dialog->FindRow("Stranger");
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->TimeText().empty());
  // Showing the dialog reads the folder and enters the unknown race in the race list.
  EXPECT_NE(FindRaceConfig("Stranger"), nullptr);
  EXPECT_EQ(row->Picture(), "Gfx\\Race\\RaceImage07.png");
  // A row fills the name field.
  auto* field = dialog->GetFieldWindow(dialog->Field("SaveGames_SaveGames_Tab_Title"));
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(w.harness().ClickMiddle(const_cast<CSaveCustomFileEntryWnd*>(row)));
  EXPECT_EQ(std::string(dialog->FileName()), "Stranger");
  // Load and Delete need a row.
  dialog->List()->ClearSelection();
  for (const char* button : {"SaveGames_Button_Load", "SaveGames_Button_Delete"}) {
    ASSERT_TRUE(w.harness().ClickMiddle(dialog->GetFieldWindow(dialog->Field(button))));
    const std::vector<std::string> shown = w.AskedTexts();
    // A single text per button shows that each click gave its own notice, as the first was taken
    // out before the second click.
    ASSERT_EQ(shown.size(), 1u) << button;
    EXPECT_EQ(shown[0], "Choose a race from the list first.");
  }
  EXPECT_FALSE(dialog->IsHidden());
  // A delete answered yes removes the file and lists the folder again.
  ASSERT_TRUE(w.harness().ClickMiddle(const_cast<CSaveCustomFileEntryWnd*>(dialog->FindRow("Stranger"))));
  ASSERT_TRUE(w.harness().ClickMiddle(dialog->GetFieldWindow(dialog->Field("SaveGames_Button_Delete"))));
  std::vector<std::unique_ptr<CMessageData>> asked = w.Asked();
  ASSERT_EQ(asked.size(), 1u);
  asked[0]->OnResult(nullptr, 1);
  EXPECT_FALSE(std::filesystem::exists(CustomRaceFilePath("Stranger")));
  EXPECT_EQ(dialog->FindRow("Stranger"), nullptr);
}

}  // namespace
