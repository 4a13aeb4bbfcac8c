// The parts-list rows over the shipped string tables and row package: the
// figures line of each part class, the template row's hull prefix and its
// names, the "Nothing" row, the sort order of parts, and the thumbnail
// deletion that never leaves the user's thumbnail folder.
#include "ui/screens/research/component_entry_wnd.h"

#include <gtest/gtest.h>

#include <string>

#include "core/string_table.h"
#include "data/component_def.h"
#include "data/ship_types.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "tests/game/small_galaxy.h"
#include "tests/game/test_ships.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"

namespace {

// Parts are made from attribute pairs, turned into list rows by the fixture, and read back through
// the rows' getters and text fields. Expected texts are put together from the same string table
// the rows use, so the tests fix the composition of a line and not its wording. Rows share one
// list, and the fixture holds a reference to each until the test ends. Later tests alter a filled
// row, compare two rows, or let a row delete its picture from disk.
std::string Label(const char* entry) { return g_pStringTable->GetString("SDesignEntryWnd", entry); }
std::string Ship(const char* entry) { return g_pStringTable->GetString("ShipStr", entry); }
const std::string kSep = std::string(" ") + CComponentEntryWnd::kBullet + " ";

class ComponentEntryWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.AddEmpire(0);
    list = new CustomListBox(harness.root(), 900);
  }
  // Each Release matches the AddRef in Row. The rows go first because they were created on the
  // list, which must outlive them.
  void TearDown() override {
    for (CComponentEntryWnd* row : rows) row->Release();
    delete list;
  }
  // The fixture takes its own reference before filling the row, so the pointer stays valid for the
  // whole test. The 7 comes back as the entry value and also selects "HullSize7" for a template
  // row; the prefix starts the picture and model file names.
  CComponentEntryWnd* Row(CComponentDef* part, const char* prefix = "S0") {
    auto* row = new CComponentEntryWnd(list, nullptr);
    row->AddRef();
    rows.push_back(row);
    row->FillComponentEntry(part, prefix, 7);
    return row;
  }

  qvtest::ScreensInstall install;
  qvtest::SmallGalaxy world;
  qvtest::WindowHarness harness;
  CustomListBox* list = nullptr;
  std::vector<CComponentEntryWnd*> rows;
};

TEST_F(ComponentEntryWndTest, TheFiguresLineFollowsThePartClass) {
  struct Case {
    const char* name;
    std::initializer_list<std::pair<const char*, const char*>> values;
    std::string expected;
  };
  // The component class decides which figures appear. Weapons (1) end with damage, and shields (2)
  // show their absorption under the "Defense" label. A missing "Class" reads "Unknown". Hulls (6)
  // show their size as capacity and no class, and the fuel part's range of 45 reads 3.0 parsecs.
  // Class 9 shows just its description.
  const Case cases[] = {
      {"Beam",
       {{"ComponentClass", "1"}, {"Class", "1"}, {"Size", "12"}, {"Cost", "40"}, {"Damage", "8"}},
       Label("Class") + ": " + Ship("BeamClass") + kSep + Label("Size") + ": 12" + kSep + Label("Cost") +
           ": 40" + kSep + Label("Damage") + ": 8"},
      {"NoClassGun",
       {{"ComponentClass", "1"}, {"Size", "3"}, {"Cost", "5"}, {"Damage", "2"}},
       Label("Class") + ": Unknown" + kSep + Label("Size") + ": 3" + kSep + Label("Cost") + ": 5" + kSep +
           Label("Damage") + ": 2"},
      {"Shield",
       {{"ComponentClass", "2"}, {"Class", "1"}, {"Size", "4"}, {"Cost", "9"}, {"Absorption", "6"}},
       Label("Class") + ": " + Ship("ShieldClass") + kSep + Label("Size") + ": 4" + kSep + Label("Cost") +
           ": 9" + kSep + Label("Defense") + ": 6"},
      {"Fuel",
       {{"ComponentClass", "5"}, {"Size", "2"}, {"Cost", "3"}, {"Range", "45"}},
       Label("Size") + ": 2" + kSep + Label("Cost") + ": 3" + kSep + Label("Range") + ": 3.0" +
           Ship("ParsecAbbreviation")},
      {"Hull",
       {{"ComponentClass", "6"}, {"Size", "30"}, {"Cost", "20"}, {"HP", "15"}},
       Label("Capacity") + ": 30" + kSep + Label("Cost") + ": 20" + kSep + Label("HitPoints") + ": 15"},
      {"Trinket", {{"ComponentClass", "9"}, {"Size", "1"}, {"Description", "Shiny"}}, "Shiny"},
  };
  for (const Case& c : cases) {
    CComponentEntryWnd* row = Row(qvtest::TestPart(c.name, c.values));
    EXPECT_EQ(row->GetStatText(), c.expected) << c.name;
    // The title field is checked as well as the getter, so the text on screen cannot drift from
    // the stored one.
    EXPECT_EQ(row->GetFieldWindow(row->GetFieldId("SDesign_Part_Stat_Title"))->GetText(), c.expected)
        << c.name;
    // Filling a row does not load its picture; it stays pending until LoadThumbnail.
    EXPECT_TRUE(row->IsThumbnailPending()) << c.name;
  }
  // Without a "DisplayName" the row reads "NoName"; the picture is the
  // style's thumbnail of the model.
  CComponentEntryWnd* plain =
      Row(qvtest::TestPart("Plain", {{"ComponentClass", "0"}, {"Model", "Pod"}}), "S99");
  EXPECT_EQ(plain->GetNameText(), Label("NoName"));
  // Built as prefix, underscore, model: "S99" and "Pod" give "S99_Pod", here with the thumbnail
  // folder and ".png", below with ".x" and no folder.
  EXPECT_EQ(plain->GetPicturePath(), "./Gfx/Thumbnails/S99_Pod.png");
  EXPECT_EQ(plain->GetModelFile(), "S99_Pod.x");
  EXPECT_EQ(plain->GetEntryValue(), 7);
}

TEST_F(ComponentEntryWndTest, ATemplateRowLosesItsHullPrefixWithANewSizeAndKeepsItsName) {
  qvtest::TestPart("Scout",
                   {{"ComponentClass", "8"}, {"DisplayName", "EntryPart name"}, {"Description", "Fast"}});
  auto* record = new classShipTypes();
  // The record bears the same name as the part. That ties the two together: the row shows the
  // record's display name in place of the part's, but takes its description from the part.
  record->SetName("Scout");
  record->SetDisplayName("Scout Mk I");
  record->SetTemplate(1);
  // The galaxy gets the record here, and the test does not delete it.
  world.Galaxy().Ships().AddShipTemplate(record);
  CComponentEntryWnd* row = Row(FindComponentDef("Scout"));
  EXPECT_EQ(row->GetNameText(), "Scout Mk I");
  const std::string hull = g_pStringTable->GetString("Common", "HullSize7");
  EXPECT_EQ(row->GetStatText(), "(" + hull + ") Fast");
  // The row was filled with size 7; a new size removes the prefix altogether instead of changing
  // it to that of size 5.
  row->SetSizeValue(5);
  EXPECT_EQ(row->GetStatText(), "Fast");
  // A count leaves a template's name bare, while the time below is appended to it.
  row->SetNameWithCount(3);
  EXPECT_EQ(row->GetSuffixedName(), "Scout Mk I");
  row->SetNameWithTime(4);
  // The suffixed name is kept apart from the plain one and reaches the title field once this
  // switch is on.
  row->ShowSuffixedName(true);
  EXPECT_EQ(row->GetFieldWindow(row->GetFieldId("SDesign_Part_Name_Title"))->GetText(),
            "Scout Mk I (4 " + std::string(g_pStringTable->GetString("Units", "TimeUnit")) + ")");

  // A part row counts.
  CComponentEntryWnd* gun = Row(qvtest::TestPart("Gun", {{"ComponentClass", "1"}, {"DisplayName", "Gun"}}));
  gun->SetNameWithCount(2);
  EXPECT_EQ(gun->GetSuffixedName(), "Gun (2)");
}

TEST_F(ComponentEntryWndTest, TheNothingRowStandsForNoPart) {
  CComponentEntryWnd* row = Row(qvtest::TestPart("Gun", {{"ComponentClass", "1"}}));
  // The row was filled from a real gun with value 7, so the checks below show that the switch
  // overrides what was already there.
  row->SetNothing(true);
  EXPECT_EQ(row->GetComponent(), nullptr);
  EXPECT_EQ(row->GetEntryComponentClass(), -1);
  EXPECT_EQ(row->GetNameText(), Label("Nothing"));
  EXPECT_EQ(row->GetStatText(), Label("NothingDescription"));
  EXPECT_EQ(row->GetEntryValue(), 0);
  EXPECT_EQ(row->GetModelFile(), "");
  EXPECT_EQ(row->GetPicturePath(), "./gfx/Thumbnails/NoImage.png");
  EXPECT_EQ(row->GetDescriptionText(nullptr), "");
  EXPECT_NE(world.Log().find("ComponentEntryWnd::GetDescriptionText: Component is NULL"), std::string::npos);
}

TEST_F(ComponentEntryWndTest, PartsSortByTheirClassKeys) {
  struct Case {
    const char* what;
    std::initializer_list<std::pair<const char*, const char*>> a, b;
    // The sign for comparing a with b: -1 puts a first, 1 puts b first, 0 leaves them unordered.
    int expected;
  };
  // In the second case damage ties at 5, so size decides, and size 9 goes before size 2. In the
  // first module case range 1 against 2 settles it, and the costs of 99 and 1 are not reached.
  const Case cases[] = {
      {"weaker weapon first",
       {{"ComponentClass", "1"}, {"Damage", "2"}},
       {{"ComponentClass", "1"}, {"Damage", "5"}},
       -1},
      {"equal damage: larger first",
       {{"ComponentClass", "1"}, {"Damage", "5"}, {"Size", "2"}},
       {{"ComponentClass", "1"}, {"Damage", "5"}, {"Size", "9"}},
       1},
      {"equal speed: larger engine first",
       {{"ComponentClass", "3"}, {"Speed", "4"}, {"Size", "9"}},
       {{"ComponentClass", "3"}, {"Speed", "4"}, {"Size", "2"}},
       -1},
      {"hulls never order",
       {{"ComponentClass", "6"}, {"Size", "1"}},
       {{"ComponentClass", "6"}, {"Size", "50"}},
       0},
      {"extras never order",
       {{"ComponentClass", "9"}, {"Cost", "1"}},
       {{"ComponentClass", "9"}, {"Cost", "9"}},
       0},
      {"modules by range first",
       {{"ComponentClass", "0"}, {"Range", "1"}, {"Cost", "99"}},
       {{"ComponentClass", "0"}, {"Range", "2"}, {"Cost", "1"}},
       -1},
      {"then capacity",
       {{"ComponentClass", "4"}, {"MaxCapacity", "3"}},
       {{"ComponentClass", "4"}, {"MaxCapacity", "1"}},
       1},
      {"then cost", {{"ComponentClass", "0"}, {"Cost", "3"}}, {{"ComponentClass", "0"}, {"Cost", "3"}}, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The counter rises only after the second name is made, so a pair shares its number (A0 and
    // B0) and each part gets a name of its own.
    const std::string a = "A" + std::to_string(n), b = "B" + std::to_string(n++);
    CComponentEntryWnd* x = Row(qvtest::TestPart(a.c_str(), c.a));
    CComponentEntryWnd* y = Row(qvtest::TestPart(b.c_str(), c.b));
    EXPECT_EQ(CompareComponentEntries(x, y), c.expected) << c.what;
    // Swapping the rows must flip the sign; a sort needs this to give a consistent order.
    EXPECT_EQ(CompareComponentEntries(y, x), -c.expected) << c.what;
  }
  CComponentEntryWnd* nothing = Row(qvtest::TestPart("N", {{"ComponentClass", "1"}}));
  nothing->SetNothing(true);
  // The first row is a weapon from the first case; against "Nothing" even a real part compares
  // equal.
  EXPECT_EQ(CompareComponentEntries(nothing, rows.front()), 0);
}

TEST_F(ComponentEntryWndTest, DeletingAThumbnailStaysInsideTheThumbnailFolder) {
  const std::string folder = plat::UserDataFolder() + "/Gfx/Thumbnails";
  ASSERT_TRUE(plat::CreateFolder(folder));
  // "x_.." inside the folder makes the climbing name below a real path.
  ASSERT_TRUE(plat::CreateFolder(folder + "/x_.."));
  // One level above the thumbnail folder, exactly where the climbing name further down leads.
  const std::string outside = plat::UserDataFolder() + "/Gfx/Keep.png";
  ASSERT_TRUE(plat::ReplaceFile(folder + "/S0_Pod.png", "x", 1));
  ASSERT_TRUE(plat::ReplaceFile(outside, "x", 1));

  CComponentEntryWnd* pod = Row(qvtest::TestPart("Pod", {{"ComponentClass", "0"}, {"Model", "Pod"}}));
  // The file holds a single byte and no real image, yet the row stops being pending after the
  // attempt.
  pod->LoadThumbnail();
  EXPECT_FALSE(pod->IsThumbnailPending());
  pod->DeleteThumbnail(true);
  // Deleting makes the row pending again, so a picture can be loaded anew.
  EXPECT_TRUE(pod->IsThumbnailPending());
  EXPECT_FALSE(plat::FileExists(folder + "/S0_Pod.png"));

  // A name from the data that climbs out of the folder deletes nothing.
  CComponentEntryWnd* bad =
      Row(qvtest::TestPart("Bad", {{"ComponentClass", "0"}, {"Thumbnail", "../../../Keep"}}), "x");
  // Followed step by step, the path enters "x_..", the first ".." returns to Thumbnails, the
  // second goes up to Gfx, and the file named there is Keep.png, the one created above. The folder
  // "x_.." has to exist for the path to resolve; otherwise the file would survive merely because
  // the path was invalid.
  EXPECT_EQ(bad->GetPicturePath(), "./Gfx/Thumbnails/x_../../../Keep.png");
  bad->DeleteThumbnail(false);
  EXPECT_TRUE(plat::FileExists(outside));
  plat::DeleteFile(outside);
}

}  // namespace
