// The ship list's row and the statistics lists' title and value row over the
// shipped row packages: the detail line with its two-digit sector, a row
// whose ship is gone, the row's activation notice, and the info row that
// keeps a text it is not given.
#include "ui/screens/planet/ship_list_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "core/string_table.h"
#include "objects/starship.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"

namespace {

// Drives the two row types of a list box on a harness window and reads back what they show. The
// fixture builds a small galaxy and a CustomListBox; a test adds a row to the list first, then
// hands it a ship or texts, and checks the row's fields, its snapshot or the notices the harness
// recorded. Expected labels are fetched from the string table through this helper, so the tests
// hold no label wording of their own.
std::string Entry(const char* entry) { return g_pStringTable->GetString("ShipListEntry", entry); }

class ShipListEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.AddEmpire(0);
    owner = harness.CreateOwner("owner", 0, 0, 800, 600);
    list = new CustomListBox(owner, 901);
  }
  // TearDown runs before the fixture's members are destroyed, so the list goes while the harness
  // that made its owner window still exists.
  void TearDown() override { delete list; }

  qvtest::ScreensInstall install;
  qvtest::SmallGalaxy world;
  qvtest::WindowHarness harness;
  MWin* owner = nullptr;
  CustomListBox* list = nullptr;
};

TEST_F(ShipListEntryTest, TheDetailLineReadsTheSectorInTwoDigitsAndAGoneShipReadsZero) {
  // Sector 3, 7 of fifteen-tile sectors.
  classStarShip* ship = world.AddShip(3 * 15 + 4, 7 * 15 + 2, 0);
  ship->SetName("Wanderer");
  ship->SetImagePath("Gfx\\Ships\\wanderer.png");
  ship->m_lLevel = 2;
  ship->m_lHitPoints = 12;
  // Hit points left and damage taken add up to the maximum: 12 + 3 gives the 15 expected below.
  ship->m_lDamage = 3;
  auto* row = new CShipListEntry(list, nullptr);
  list->AddEntry(row, 0, true);
  row->SetShip(ship);
  EXPECT_EQ(row->key, static_cast<DWORD>(ship->GetIndex()));
  EXPECT_EQ(row->GetSnapshot().level, 2);
  EXPECT_EQ(row->GetSnapshot().hitPoints, 12);
  EXPECT_EQ(row->GetSnapshot().maxHitPoints, 15);
  const std::string details = row->GetFieldWindow(row->GetFieldId("Ship_Entry_Details_Title"))->GetText();
  EXPECT_EQ(details.substr(0, Entry("LevelLabel").size() + 2), Entry("LevelLabel") + " 2");
  // Tile 49 / 15 falls in sector 3 and tile 107 / 15 in sector 7; one-digit numbers are padded,
  // hence 03,07.
  EXPECT_NE(details.find(" 12 " + Entry("SectorLabel") + " 03,07"), std::string::npos) << details;
  EXPECT_EQ(std::string(row->GetFieldWindow(row->GetFieldId("Ship_Entry_Name_Title"))->GetText()),
            "Wanderer");

  ship->SetRemoved(true);
  // After this update the row still has the name and image it read earlier, while level and hit
  // points drop to 0 and sector and target to -1.
  row->UpdateFields();
  EXPECT_EQ(row->GetName(), "Wanderer");
  EXPECT_EQ(row->GetImage(), "Gfx\\Ships\\wanderer.png");
  EXPECT_EQ(row->GetSnapshot().level, 0);
  EXPECT_EQ(row->GetSnapshot().hitPoints, 0);
  EXPECT_EQ(row->GetSnapshot().sector, -1);
  EXPECT_EQ(row->GetSnapshot().target, -1);
  ship->SetRemoved(false);
}

TEST_F(ShipListEntryTest, ActivationTellsTheListsParentWithTheKey) {
  classStarShip* ship = world.AddShip(1, 1, 0);
  auto* row = new CShipListEntry(list, nullptr);
  list->AddEntry(row, 0, true);
  row->SetShip(ship);
  // Adding and filling the row may already have notified the owner; clearing makes the first
  // recorded notice the activation's.
  harness.notifications().clear();
  row->NotifySelected();
  const auto& notes = harness.notifications();
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(MWinKind(notes.front().message), CShipListEntry::kActivated);
  EXPECT_EQ(notes.front().wparam, static_cast<WPARAM>(ship->GetIndex()));
}

TEST_F(ShipListEntryTest, AnInfoRowKeepsWhatItIsNotGiven) {
  auto* row = new CShipInfoEntryWnd(list, nullptr);
  list->AddEntry(row, 0, true);
  row->SetInfo("Speed", "4");
  // A null argument leaves that text alone: the title stays Speed while the value goes from 4 to
  // 6.
  row->SetInfo(nullptr, "6");
  EXPECT_EQ(std::string(row->GetFieldWindow(row->GetFieldId("ShipInfo_Title"))->GetText()), "Speed");
  EXPECT_EQ(std::string(row->GetFieldWindow(row->GetFieldId("ShipInfo_Value"))->GetText()), "6");
  row->SetInfo("Range", nullptr);
  EXPECT_EQ(row->GetTitle(), "Range");
  EXPECT_EQ(row->GetValue(), "6");
}

}  // namespace
