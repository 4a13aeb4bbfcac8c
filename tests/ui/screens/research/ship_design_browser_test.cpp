// The designer's component browser as a list service over our data set and
// small fixtures: which parts a fill lists (hidden parts never, only those
// with a model in the style), their sort order and filter keys, the row
// cache that builds each row once per component and style, the look-up that
// prefers the style number, and the parts' figures texts.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/property_bucket.h"
#include "core/string_table.h"
#include "data/component_def.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/research/component_entry_wnd.h"
#include "ui/screens/research/ship_design_screen.h"

namespace {

// A player slot without an empire: nothing is filtered by availability.
constexpr LONG kNoEmpire = 7;

std::vector<CComponentEntryWnd*> Shown(const CustomListBox& list) {
  std::vector<CComponentEntryWnd*> rows;
  list.ForEachDisplayed([&](CCustomListBoxEntry* row) {
    rows.push_back(static_cast<CComponentEntryWnd*>(row));
    return true;
  });
  return rows;
}

class ShipDesignBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.AddEmpire(0);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file("Data/QV2Types.xml"));
    ReadComponentDefinitions(doc, 0);
    screen = new CShipDesignScreen(harness.root());
    list = new CustomListBox(harness.root(), 902);
  }
  void TearDown() override {
    list->ClearEntries();
    for (CComponentEntryWnd* row : shown) row->Release();
    screen->ReleaseEntryCache();
    delete list;
    delete screen;
  }
  void Fill(LONG componentClass, const char* prefix, LONG number, bool keep = false, LONG slot = kNoEmpire) {
    screen->FillPartsList(list, componentClass, &shown, prefix, number, keep, slot);
  }

  qvtest::ScreensInstall install;
  qvtest::SmallGalaxy world;
  qvtest::WindowHarness harness;
  CShipDesignScreen* screen = nullptr;
  CustomListBox* list = nullptr;
  std::vector<CComponentEntryWnd*> shown;
};

// A copy of a part of our data set under another name, marked "Hidden".
void RegisterHiddenCopy(const char* part, const char* name) {
  CPropertyBucket hidden;
  hidden.CopyFrom(*FindComponentDef(part));
  hidden.SetString("Name", name);
  hidden.AddValue("Hidden", "1");
  RegisterComponentDef(hidden);
}

TEST_F(ShipDesignBrowserTest, AFillListsTheStylesModelledPartsSortedAndNeverAHiddenOne) {
  RegisterHiddenCopy("MassDriver", "HiddenDriver");

  std::vector<CComponentDef*> weapons;
  CollectComponentDefsOfClass(COMPONENT_WEAPON, weapons);
  Fill(COMPONENT_WEAPON, "S0", 0);
  const std::vector<CComponentEntryWnd*> rows = Shown(*list);
  // Every weapon of the data set has an "S0" model; the hidden copy is left out.
  EXPECT_EQ(rows.size() + 1, weapons.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_STRNE(rows[i]->GetComponent()->GetName(), "HiddenDriver");
    EXPECT_EQ(rows[i]->ownerList, list);
    if (i > 0) {
      EXPECT_LE(CompareComponentEntries(rows[i - 1], rows[i]), 0) << rows[i]->GetComponent()->GetName();
    }
  }
  EXPECT_EQ(shown.size(), rows.size());
  EXPECT_EQ(list->ownsRows, 0u);

  // A style without models lists nothing.
  Fill(COMPONENT_WEAPON, "S99", 99);
  EXPECT_TRUE(Shown(*list).empty());
  EXPECT_TRUE(shown.empty());
}

TEST_F(ShipDesignBrowserTest, ExtrasAreListedInEveryStyleTheDesignerFillsAndAHiddenOneInNone) {
  RegisterHiddenCopy("HullBracing", "HiddenBracing");
  std::vector<CComponentDef*> extras;
  CollectComponentDefsOfClass(COMPONENT_STRUCTURE, extras);
  // The player's own style (any style number), the five others the extras
  // list takes in, and the two generic ones.
  const std::pair<const char*, LONG> styles[] = {{"S0", 0},   {"S1", 1},   {"S5", 5},
                                                 {"S13", 13}, {"S99", 99}, {"S100", 100}};
  for (const auto& [prefix, number] : styles) {
    Fill(COMPONENT_STRUCTURE, prefix, number);
    const std::vector<CComponentEntryWnd*> rows = Shown(*list);
    EXPECT_EQ(rows.size() + 1, extras.size()) << prefix << ": every extra but the hidden one";
    for (CComponentEntryWnd* row : rows) {
      EXPECT_STRNE(row->GetComponent()->GetName(), "HiddenBracing") << prefix;
      EXPECT_EQ(row->GetModelFile(), std::string(prefix) + "_" + row->GetComponent()->GetModelName() + ".x");
    }
  }
}

TEST_F(ShipDesignBrowserTest, HullsAreKeyedByTheirCategoryLabelFromOneInTheOrderMet) {
  Fill(COMPONENT_HULL, "S0", 0);
  std::set<DWORD> keys;
  std::map<std::string, DWORD> keyOfCategory;
  for (CComponentEntryWnd* row : Shown(*list)) {
    const std::string category = row->GetComponent()->GetString("Category", "");
    const auto [it, added] = keyOfCategory.emplace(category, row->group);
    EXPECT_EQ(it->second, row->group) << category;
    keys.insert(row->group);
  }
  // Seven size classes: seven labels, keys 1 to 7 (the seventh has no button).
  EXPECT_EQ(keys, (std::set<DWORD>{1, 2, 3, 4, 5, 6, 7}));
  list->SetGroupFilter(keyOfCategory["Tiny"], true);
  for (CComponentEntryWnd* row : Shown(*list))
    EXPECT_STREQ(row->GetComponent()->GetString("Category", ""), "Tiny");
}

TEST_F(ShipDesignBrowserTest, EachRowIsBuiltOncePerComponentAndStyle) {
  Fill(COMPONENT_WEAPON, "S0", 0);
  const std::vector<CComponentEntryWnd*> first = Shown(*list);
  const size_t cached = screen->CachedEntryCount();
  EXPECT_EQ(cached, first.size());
  for (int i = 0; i < 3; ++i) {
    Fill(COMPONENT_DEFENSE, "S0", 0);
    Fill(COMPONENT_WEAPON, "S0", 0);
  }
  EXPECT_EQ(Shown(*list), first);
  std::vector<CComponentDef*> defences;
  CollectComponentDefsOfClass(COMPONENT_DEFENSE, defences);
  EXPECT_EQ(screen->CachedEntryCount(), cached + defences.size());
  // The cache and the shown list hold a reference each.
  EXPECT_EQ(first.front()->GetRefCount(), 2);

  // The table of built styles keeps a class and style from being built again
  // until the cache is given back.
  const size_t before = screen->CachedEntryCount();
  std::vector<CComponentDef*> hulls;
  CollectComponentDefsOfClass(COMPONENT_HULL, hulls);
  screen->BuildStyleEntries(COMPONENT_HULL, "S1", 1);
  EXPECT_EQ(screen->CachedEntryCount(), before + hulls.size());
  screen->BuildStyleEntries(COMPONENT_HULL, "S1", 1);
  EXPECT_EQ(screen->CachedEntryCount(), before + hulls.size());
  list->ClearEntries();
  for (CComponentEntryWnd* row : shown) row->Release();
  shown.clear();
  screen->ReleaseEntryCache();
  EXPECT_EQ(screen->CachedEntryCount(), 0u);
  screen->BuildStyleEntries(COMPONENT_HULL, "S1", 1);
  EXPECT_EQ(screen->CachedEntryCount(), hulls.size());
}

TEST_F(ShipDesignBrowserTest, TheLookUpPrefersTheStyleNumberThenThePrefixWithoutCase) {
  CComponentDef* hull = FindComponentDef("SmallHull");
  ASSERT_NE(hull, nullptr);
  CComponentEntryWnd* plain = screen->EnsurePartEntry("SmallHull", "S0", 0);
  CComponentEntryWnd* styled = screen->EnsurePartEntry("SmallHull", "S1", 1);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(styled, nullptr);
  EXPECT_NE(plain, styled);
  EXPECT_EQ(screen->EnsurePartEntry("SmallHull", "S1", 1), styled);
  EXPECT_EQ(screen->FindPartEntry(hull, "S1", 0), plain);
  EXPECT_EQ(screen->FindPartEntry(hull, "s1", 5), styled);
  EXPECT_EQ(screen->FindPartEntry(hull, "S7", 5), nullptr);
  // A part without a model in the style, and a name of no part, give none.
  EXPECT_EQ(screen->EnsurePartEntry("MassDriver", "S1", 1), nullptr);
  EXPECT_EQ(screen->EnsurePartEntry("NoSuchPart", "S0", 0), nullptr);
  EXPECT_EQ(screen->CachedEntryCount(), 2u);
}

TEST_F(ShipDesignBrowserTest, TheFiguresTextFollowsThePartClass) {
  const std::string sep = "\n";
  auto label = [](const char* key) { return std::string(g_pStringTable->GetString("SDesignEntryWnd", key)); };
  CPropertyBucket fuel;
  fuel.AddValue("Name", "Tank45");
  fuel.AddValue("ComponentClass", "5");
  fuel.AddValue("Size", "2");
  fuel.AddValue("Cost", "3");
  fuel.AddValue("Range", "45");
  fuel.AddValue("Model", "AuxiliaryTanks");
  RegisterComponentDef(fuel);
  CComponentEntryWnd* row = screen->EnsurePartEntry("Tank45", "S0", 0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(screen->GetPartDescription(row), label("Size") + ": 2\n" + label("Cost") + ": 3\n" +
                                                 label("Range") + ": 3.0" +
                                                 g_pStringTable->GetString("ShipStr", "ParsecAbbreviation"));
  CComponentEntryWnd* driver = screen->EnsurePartEntry("MassDriver", "S0", 0);
  const CComponentDef* md = driver->GetComponent();
  EXPECT_EQ(screen->GetPartDescription(driver),
            label("Class") + ": " + g_pStringTable->GetString("ShipStr", "GunClass") + sep + label("Size") +
                ": " + std::to_string(md->GetSize()) + sep + label("Cost") + ": " +
                std::to_string(md->GetCost()) + sep + label("Damage") + ": " +
                std::to_string(md->GetStrength()));
  EXPECT_EQ(screen->GetPartDescription(nullptr), "");
}

}  // namespace
