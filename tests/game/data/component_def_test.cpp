/*
 * Follows component definitions from XML text into the registry, out to a saved section and back,
 * and checks the queries made on them. Readers, Def and the find and collect functions all work on
 * the registry of the current galaxy without being passed it, so what one step registers the next
 * one sees. Definitions hold names with text values, and the getters turn these into numbers with
 * a fallback for missing keys. The order of registering matters, since a later definition replaces
 * an earlier one of the same name.
 */
#include "data/component_def.h"

#include <gtest/gtest.h>

#include <cmath>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/membuffer.h"
#include "core/property_bucket.h"
#include "data/component_lists.h"
#include "data/game_definitions.h"
#include "empire/civilization.h"
#include "galaxy/galaxy_scope.h"

namespace {

// Eight elements give six definitions: the second Laser replaces the first, and the Module has no
// name. The Defense elements give their name as a child instead of an attribute, which must work
// as well.
const char kParts[] = R"(<?xml version="1.0" encoding="ISO-8859-1" standalone="yes"?>
<QV2Types>
  <Weapon Name="Laser"><Damage>4</Damage><Class>B</Class><Cost>10</Cost><Model>Laser</Model></Weapon>
  <Weapon Name="Laser"><Damage>9</Damage><Class>G</Class></Weapon>
  <Weapon Name="Odd"><Class>Z7</Class></Weapon>
  <Defense><Name>PointDef</Name><Absorption>3</Absorption><Class>PD</Class></Defense>
  <Defense><Name>Plate</Name><Class>1</Class></Defense>
  <Defense><Name>Bare</Name></Defense>
  <Hull Name="HullA" Extra="x"><Size>20</Size><Stats Note="n"><HP>30</HP></Stats><Empty Attr="no"/></Hull>
  <Module><DisplayName>No name, skipped</DisplayName></Module>
</QV2Types>)";

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. Bad text records a
// failure, and the document is returned all the same.
pugi::xml_document Parse(const char* text) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(text));
  return doc;
}

}  // namespace

class ComponentDefTest : public ::testing::Test {
 protected:
  // The galaxy's registry, which the readers fill.
  ComponentDefMap& Registry() { return m_Scope.Galaxy().Definitions().m_ComponentDefs; }

  // Registers a definition from name/value pairs.
  CComponentDef* Def(std::initializer_list<std::pair<const char*, const char*>> values) {
    // The bucket keeps repeated names, so a part can be given two Ability values. Nothing here
    // translates class letters or checks ranges as the XML reader does; pass final numbers, such
    // as ComponentClass 1.
    CPropertyBucket bucket;
    for (const auto& v : values) bucket.AddValue(v.first, v.second);
    return RegisterComponentDef(bucket);
  }

  GalaxyScope m_Scope;
};

TEST_F(ComponentDefTest, ReaderTranslatesClassesAndLaterElementsReplaceWhole) {
  pugi::xml_document doc = Parse(kParts);
  ReadComponentDefinitions(doc, 0);
  EXPECT_EQ(Registry().size(), 6u);  // the nameless module is skipped

  const CComponentDef* laser = FindComponentDef("Laser");
  ASSERT_NE(laser, nullptr);
  EXPECT_EQ(laser->GetStrength(), 9);
  // The letter G of the second element was translated to 0.
  EXPECT_EQ(laser->GetWeaponClass(), 0);
  EXPECT_EQ(laser->GetCost(), 0);  // the first element's keys are gone, not merged
  EXPECT_FALSE(laser->HasValue("Model"));
  // The fallback -1 would show a missing key, so 0 proves that the reader stored the flag itself.
  EXPECT_EQ(laser->GetInt("Mod", -1), 0);

  // Unknown letters stay text; GetInt reads their leading number.
  EXPECT_STREQ(FindComponentDef("Odd")->GetString("Class", ""), "Z7");
  EXPECT_EQ(FindComponentDef("Odd")->GetWeaponClass(), 0);

  // For defenses the letters PD become 2, the plain number 1 passes unchanged, and a missing class
  // gives 3.
  EXPECT_EQ(FindComponentDef("PointDef")->GetDefenseClass(), 2);
  EXPECT_EQ(FindComponentDef("PointDef")->GetStrength(), 3);
  EXPECT_EQ(FindComponentDef("Plate")->GetDefenseClass(), 1);
  EXPECT_EQ(FindComponentDef("Bare")->GetDefenseClass(), 3);
  EXPECT_EQ(FindComponentDef("Bare")->GetWeaponClass(), 3);

  // Attributes of the element and of text-less children count; an element
  // without children adds nothing, not even its attributes.
  const CComponentDef* hull = FindComponentDef("HullA");
  // The class is not written in the text; it comes from the element being a Hull.
  EXPECT_EQ(hull->GetComponentClass(), COMPONENT_HULL);
  EXPECT_STREQ(hull->GetString("Extra", ""), "x");
  EXPECT_STREQ(hull->GetString("Note", ""), "n");
  // HP sits one level deeper, inside Stats, yet it ends up as a value of the hull.
  EXPECT_EQ(hull->GetHitPoints(), 30);
  EXPECT_FALSE(hull->HasValue("Attr"));
}

TEST_F(ComponentDefTest, ModFileReplacesAndIsFlaggedTextPassOnlyTouchesTexts) {
  pugi::xml_document base = Parse(kParts);
  ReadComponentDefinitions(base, 0);
  pugi::xml_document mod =
      Parse("<QV2Types><Weapon Name='Laser'><Damage>5</Damage><Mod>0</Mod></Weapon></QV2Types>");
  ReadComponentDefinitions(mod, 1);
  // The element itself says Mod 0, but the argument 1 wins, so a mod file cannot pass its parts
  // off as the base game's.
  EXPECT_EQ(FindComponentDef("Laser")->GetInt("Mod", 0), 1);
  EXPECT_EQ(FindComponentDef("Laser")->GetStrength(), 5);

  pugi::xml_document texts = Parse(
      "<QV2Types><Weapon Name='Laser'><DisplayName>Lichtwerfer</DisplayName><Damage>99</Damage>"
      "<Description></Description></Weapon><Weapon "
      "Name='New'><DisplayName>x</DisplayName></Weapon></QV2Types>");
  // Only parts that exist get new texts. The Damage of 99 is ignored, so the strength stays at the
  // mod's 5, and New is not registered.
  ReadComponentTexts(texts);
  EXPECT_STREQ(FindComponentDef("Laser")->GetString("DisplayName", ""), "Lichtwerfer");
  EXPECT_EQ(FindComponentDef("Laser")->GetStrength(), 5);
  EXPECT_EQ(FindComponentDef("New"), nullptr);
}

// Data files and saved games are outside input: a statistic beyond
// +-kMaxComponentValue refuses the definition (XML) or the section (saved).
TEST_F(ComponentDefTest, ReadersRefuseStatisticsOutOfRange) {
  // The limit is inclusive on both sides: 1000000 is kept and 1000001 refused. 99999999999 does
  // not even fit 32 bits, and -2147483648 has no positive counterpart there. The two HP values
  // show that a repeated key is checked beyond its first value of 5.
  const struct {
    const char* element;
    bool kept;
  } cases[] = {
      {"<Cost>1000000</Cost>", true},        {"<Speed>-1000000</Speed>", true},
      {"<Cost>1000001</Cost>", false},       {"<Size>2147483647</Size>", false},
      {"<Speed>-2147483648</Speed>", false}, {"<Range>99999999999</Range>", false},
      {"<HP>5</HP><HP>3000000</HP>", false}, {"<MaxCapacity>12000000</MaxCapacity>", false},
  };
  for (const auto& c : cases) {
    // Without this, a D kept from the previous case would hide a refusal.
    ClearComponentDefs();
    const std::string text = std::string("<QV2Types><Drive Name='D'>") + c.element + "</Drive></QV2Types>";
    pugi::xml_document doc = Parse(text.c_str());
    ReadComponentDefinitions(doc, 0);
    EXPECT_EQ(FindComponentDef("D") != nullptr, c.kept) << c.element;

    // The same values in a saved section. Registering passes no reader, as
    // a design the player makes in the game does not.
    ClearComponentDefs();
    CPropertyBucket bucket;
    bucket.AddValue("Name", "D");
    // Copies all children in document order, so both HP values reach the saved section.
    for (pugi::xml_node n : doc.child("QV2Types").child("Drive").children())
      bucket.AddValue(n.name(), n.child_value());
    RegisterComponentDef(bucket);
    MemBuffer out(nullptr);
    const DWORD length = SaveComponentDefs(out);
    void* bytes = nullptr;
    DWORD written = 0;
    out.GetData(bytes, written);
    DWORD consumed = 0;
    // Saving puts four bytes in front of the section and returns the length without them, so
    // loading starts at + 4 with that length.
    EXPECT_EQ(LoadComponentDefs(static_cast<char*>(bytes) + 4, length, consumed), c.kept ? 1 : 0)
        << c.element;
  }
}

TEST_F(ComponentDefTest, SizeForHullRatiosAndModelFiles) {
  CComponentDef* plus = Def({{"Name", "A"}, {"SizeMod", "10"}});
  CComponentDef* minus = Def({{"Name", "B"}, {"SizeMod", "-5"}});
  CComponentDef* none = Def({{"Name", "C"}, {"Cost", "12"}});
  // SizeMod is a percentage of the hull: 250 * 10 / 100 = 25. For -5 the exact result is -12.5,
  // which is cut toward zero to -12. Without the key the size is 0.
  EXPECT_EQ(plus->GetSizeForHull(250), 25);
  EXPECT_EQ(minus->GetSizeForHull(250), -12);
  EXPECT_EQ(none->GetSizeForHull(250), 0);

  // A part without the divisor sorts with 0, never NaN or infinity.
  EXPECT_EQ(none->GetCostPerSpeed(), 0.0f);
  EXPECT_EQ(none->GetCostPerStrength(), 0.0f);
  EXPECT_EQ(none->GetStrengthPerSize(), 0.0f);
  EXPECT_EQ(none->GetCostPerRange(), 0.0f);
  CComponentDef* drive = Def({{"Name", "D"}, {"ComponentClass", "3"}, {"Cost", "12"}, {"Speed", "4"}});
  // Cost 12 over Speed 4.
  EXPECT_EQ(drive->GetCostPerSpeed(), 3.0f);

  CComponentDef* tmpl = Def({{"Name", "T"}, {"ComponentClass", "8"}, {"Model", "Cruiser"}});
  CComponentDef* gun = Def({{"Name", "G"}, {"ComponentClass", "1"}, {"Model", "Laser"}});
  // The component class picks the extension: class 8 gives .shipcfg and class 1 gives .x, each
  // after prefix, underscore and model. The part without a model gets an empty name.
  EXPECT_EQ(GetComponentModelFile(tmpl, "ABC"), "ABC_Cruiser.shipcfg");
  EXPECT_EQ(GetComponentModelFile(gun, "ABC"), "ABC_Laser.x");
  EXPECT_EQ(GetComponentModelFile(none, "ABC"), "");
  // The model is matched without regard to case.
  EXPECT_EQ(FindComponentDefByModel("laser"), gun);
}

TEST_F(ComponentDefTest, AltCostNeedsAPrerequisiteThatHolds) {
  // Each part misses the cheaper price in its own way: this one costs 10 either way, O names a
  // prerequisite that a blank civilization does not meet, N lacks the colon, and P has no
  // prerequisite at all. None may come out at 5.
  CComponentDef* same = Def({{"Name", "S"}, {"Cost", "10"}, {"AltCost", "10"}, {"AltCostPrereq", "TG:Silk"}});
  CComponentDef* other = Def({{"Name", "O"}, {"Cost", "10"}, {"AltCost", "5"}, {"AltCostPrereq", "XY:Silk"}});
  CComponentDef* noColon =
      Def({{"Name", "N"}, {"Cost", "10"}, {"AltCost", "5"}, {"AltCostPrereq", "GASilk"}});
  CComponentDef* noPrereq = Def({{"Name", "P"}, {"Cost", "10"}, {"AltCost", "5"}});
  CivilizationState civ;
  for (CComponentDef* d : {same, other, noColon, noPrereq})
    EXPECT_EQ(d->GetCostFor(&civ), 10) << d->GetName();
  // A null civilization is accepted here and gives the normal cost.
  EXPECT_EQ(noPrereq->GetCostFor(nullptr), 10);
}

TEST_F(ComponentDefTest, CollectorsSortByName) {
  std::vector<CComponentDef*> all;
  EXPECT_EQ(CollectAllComponentDefs(all, 1), 0);
  Def({{"Name", "Beta"}, {"ComponentClass", "1"}});
  Def({{"Name", "Alpha"}, {"ComponentClass", "1"}, {"Ability", "SpaceTruck"}});
  Def({{"Name", "Alp"}, {"ComponentClass", "2"}});
  std::vector<CComponentDef*> weapons;
  // Alpha was registered after Beta but comes first, and the class 2 part is left out.
  EXPECT_EQ(CollectComponentDefsOfClass(1, weapons), 2);
  EXPECT_STREQ(weapons[0]->GetName(), "Alpha");
  EXPECT_EQ(CollectSpaceTruckComponents(all), 1);
  // Emptied by hand so that the SpaceTruck result cannot mix with the full list.
  all.clear();
  EXPECT_EQ(CollectAllComponentDefs(all, 1), 3);
  EXPECT_STREQ(all[0]->GetName(), "Alp");  // a prefix sorts first
}

TEST_F(ComponentDefTest, CollectingByClassInOneWalkGivesEachClassOwnCollection) {
  // Without a class (class 0 must not take it), beyond the lists, negative,
  // and names out of order in two classes.
  Def({{"Name", "Zed"}, {"ComponentClass", "0"}});
  Def({{"Name", "Classless"}});
  Def({{"Name", "Far"}, {"ComponentClass", "12"}});
  Def({{"Name", "Below"}, {"ComponentClass", "-1"}});
  Def({{"Name", "Beta"}, {"ComponentClass", "1"}});
  Def({{"Name", "Alpha"}, {"ComponentClass", "1"}});
  Def({{"Name", "Able"}, {"ComponentClass", "0"}});
  constexpr int kCount = 10;
  std::vector<CComponentDef*> lists[kCount];
  lists[3].push_back(nullptr);  // left from an earlier use: emptied first
  CollectComponentDefsByClass(lists, kCount);
  for (int k = 0; k < kCount; ++k) {
    std::vector<CComponentDef*> own;
    // The collector for a single class serves as the reference: contents and order must both
    // match.
    CollectComponentDefsOfClass(k, own);
    EXPECT_EQ(lists[k], own) << "class " << k;
  }
  // Just Able and Zed. Classless stays out although a missing number could be taken for 0.
  ASSERT_EQ(lists[0].size(), 2u);
  EXPECT_STREQ(lists[0][0]->GetName(), "Able");
  EXPECT_STREQ(lists[1][0]->GetName(), "Alpha");
}

TEST_F(ComponentDefTest, SectionRoundTripKeepsEveryValueAndDuplicates) {
  Def({{"Name", "Laser"},
       {"Ability", "Attack"},
       {"Ability", "Bombard"},
       {"Damage", "4"},
       {"ComponentClass", "1"}});
  Def({{"Name", "Hull"}, {"ComponentClass", "6"}, {"Size", "20"}});
  MemBuffer out(nullptr);
  const DWORD length = SaveComponentDefs(out);
  void* bytes = nullptr;
  DWORD written = 0;
  out.GetData(bytes, written);
  ASSERT_EQ(length + 4, written);
  // A copy, because bytes is pointed at the second buffer further down.
  const std::string first(static_cast<char*>(bytes), written);

  ClearComponentDefs();
  DWORD consumed = 0;
  ASSERT_EQ(LoadComponentDefs(first.data() + 4, length, consumed), 1);
  EXPECT_EQ(consumed, length);
  std::vector<std::string> abilities;
  // Both values of the repeated key must return, in their original order.
  EXPECT_EQ(FindComponentDef("Laser")->GetValues("Ability", abilities), 2);
  EXPECT_EQ(abilities[1], "Bombard");
  EXPECT_EQ(FindComponentDef("Laser")->GetStrength(), 4);

  MemBuffer again(nullptr);
  SaveComponentDefs(again);
  again.GetData(bytes, written);
  // Equal bytes also cover the keys not queried above and the order in which definitions are
  // written.
  EXPECT_EQ(std::string(static_cast<char*>(bytes), written), first);
}

TEST_F(ComponentDefTest, DamagedSectionIsRefusedWithoutHugeAllocation) {
  Def({{"Name", "Laser"}, {"Damage", "4"}});
  MemBuffer out(nullptr);
  const DWORD length = SaveComponentDefs(out);
  void* bytes = nullptr;
  DWORD written = 0;
  out.GetData(bytes, written);
  // Leaves off the four bytes in front, so offset 0 is the first byte the loader reads.
  std::string section(static_cast<char*>(bytes) + 4, length);

  DWORD consumed = 0;
  // Cut anywhere inside: refused, registry left empty.
  for (DWORD cut : {2u, 6u, 12u, length - 1}) {
    // Registered anew before each try, to show that a failed load also drops what was there
    // before.
    Def({{"Name", "Stale"}});
    EXPECT_EQ(LoadComponentDefs(section.data(), cut, consumed), 0) << cut;
    EXPECT_TRUE(Registry().empty());
  }
  // An entry count or a text length of four billion is refused before any
  // allocation.
  std::string hugeCount = section;
  // The section opens with its entry count, so these four bytes read as 4294967295.
  hugeCount[0] = hugeCount[1] = hugeCount[2] = hugeCount[3] = '\xff';
  EXPECT_EQ(LoadComponentDefs(hugeCount.data(), length, consumed), 0);
  // The count fills bytes 0 to 3, which puts the length of the first key at bytes 4 to 7.
  std::string hugeText = section;
  hugeText[4] = hugeText[5] = hugeText[6] = hugeText[7] = '\xff';  // the first key's length
  EXPECT_EQ(LoadComponentDefs(hugeText.data(), length, consumed), 0);
  EXPECT_TRUE(Registry().empty());
}
