/*
 * Checks ship designs: how their statistics grow from the parts added, what is derived from those
 * sums, and whether a design survives saving, loading and copying. The fixture registers six parts
 * before each test, and a design's part list points at these definitions. Adding a part updates
 * the sums; after a removal or a recalculation they must match the parts that remain. Saved
 * records and XML files refer to parts by name, so reading them back needs the same parts still
 * registered. The capacity and ownership tests also place civilizations in the fixture's galaxy.
 */
#include "data/ship_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <string>

#include "core/membuffer.h"
#include "data/ship_definition_file.h"
#include "empire/civilization.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_race.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "platform/files.h"
#include "ship_test_support.h"

class ShipTypesTest : public ShipDataTest {
 protected:
  // The base call comes first because it clears the registry; after the definitions below it would
  // wipe them out.
  void SetUp() override {
    ShipDataTest::SetUp();
    // Component class 6 makes this a hull. Its Size of 20 counts as capacity, not as used room;
    // its SizeMod of 10 takes up 10 % of that capacity, which is 2.
    hull = Def({{"Name", "Hull20"},
                {"ComponentClass", "6"},
                {"Size", "20"},
                {"SizeMod", "10"},
                {"HP", "30"},
                {"Speed", "2"},
                {"Range", "3"},
                {"SensorRange", "1"},
                {"Logistics", "4"},
                {"Model", "SmallHull"},
                {"Cost", "50"}});
    // Component class 1 is a weapon, and Class picks the attack class: 0 here, 2 for the missile.
    gun = Def({{"Name", "Gun"},
               {"ComponentClass", "1"},
               {"Size", "3"},
               {"Damage", "4"},
               {"Class", "0"},
               {"Cost", "20"},
               {"Model", "Gun"}});
    missile = Def({{"Name", "Missile"},
                   {"ComponentClass", "1"},
                   {"Size", "2"},
                   {"Damage", "6"},
                   {"Class", "2"},
                   {"Cost", "30"}});
    armor = Def({{"Name", "Armor"},
                 {"ComponentClass", "2"},
                 {"Size", "1"},
                 {"Absorption", "5"},
                 {"Class", "0"},
                 {"Cost", "5"}});
    colony = Def({{"Name", "ColonyModule"},
                  {"ComponentClass", "0"},
                  {"Size", "8"},
                  {"Ability", "Colonize"},
                  {"Cost", "40"}});
    drive = Def({{"Name", "Drive"},
                 {"ComponentClass", "3"},
                 {"Size", "2"},
                 {"Speed", "3"},
                 {"SizeMod", "5"},
                 {"Cost", "10"}});
  }

  CComponentDef *hull, *gun, *missile, *armor, *colony, *drive;
};

// Parts registered past the readers (their bound) still sum without
// overflow: the statistics saturate at the 32-bit limits.
TEST_F(ShipTypesTest, StatisticsSaturateInsteadOfOverflowing) {
  CComponentDef* big = Def({{"Name", "Big"},
                            {"ComponentClass", "3"},
                            {"Size", "2147483647"},
                            {"Speed", "2147483647"},
                            {"Cost", "2147483647"}});
  CComponentDef* slow = Def({{"Name", "Slow"},
                             {"ComponentClass", "3"},
                             {"Size", "-2147483648"},
                             {"Speed", "-2147483648"},
                             {"Cost", "-2147483648"}});
  // No hull is added: AddComponent takes parts even where nothing gives room for them, so the sums
  // can be driven to the limit.
  classShipTypes up;
  up.AddComponent(big);
  up.AddComponent(big);
  EXPECT_EQ(up.GetStats().lCost, 2147483647);
  EXPECT_EQ(up.GetStats().lUsedSize, 2147483647);
  EXPECT_EQ(up.GetStats().lSpeed, 2147483647);
  EXPECT_EQ(up.GetUsedSizeWith(big), 2147483647);
  classShipTypes down;
  for (int i = 0; i < 3; ++i) down.AddComponent(slow);
  // The lowest value is written as a subtraction because 2147483648 does not fit a 32-bit int,
  // even before the minus sign applies.
  EXPECT_EQ(down.GetStats().lCost, -2147483647 - 1);
  EXPECT_EQ(down.GetStats().lSpeed, -2147483647 - 1);
}

TEST_F(ShipTypesTest, StatisticsAccumulateFromComponents) {
  classShipTypes design;
  EXPECT_EQ(design.AddComponent(nullptr), 0);
  ASSERT_EQ(design.AddComponent(hull), 1);
  // The hull gives its capacity and its own size modifier applies to it.
  EXPECT_EQ(design.GetStats().lCapacity, 20);
  EXPECT_EQ(design.GetStats().lUsedSize, 2);
  design.AddComponent(gun);
  EXPECT_EQ(design.GetStats().lUsedSize, 5);
  design.AddComponent(drive);  // size 2 plus 5 % of 20 (1)
  EXPECT_EQ(design.GetStats().lUsedSize, 8);
  // A trial only: a second drive would take 3 more, 8 + 3 = 11, but it does not join the design,
  // as the cost below shows with one drive in it.
  EXPECT_EQ(design.GetUsedSizeWith(drive), 11);
  design.AddComponent(missile);
  design.AddComponent(armor);

  const ShipStats& s = design.GetStats();
  EXPECT_EQ(s.lHitPoints, 30);
  EXPECT_EQ(s.lSpeed, 5);
  EXPECT_EQ(s.lSensorRange, 1);
  // The current record starts zeroed (the base's range 1 is not in it); the
  // galaxy's range unit per range part comes on top in GetRange.
  EXPECT_EQ(s.lRange, 3);
  EXPECT_EQ(design.GetRangeComponents(), 2);
  EXPECT_EQ(design.GetLogistics(), 4);
  EXPECT_EQ(s.lCost, 50 + 20 + 10 + 30 + 5);
  EXPECT_TRUE(design.IsArmed());
  // -1 asks for the sum over the classes, 4 + 0 + 6 = 10; 0 to 2 ask for one class.
  EXPECT_EQ(design.GetAttack(-1), 10.0f);
  EXPECT_EQ(design.GetAttack(0), 4.0f);
  EXPECT_EQ(design.GetAttack(1), 0.0f);
  EXPECT_EQ(design.GetAttack(2), 6.0f);
  EXPECT_EQ(design.GetDefense(-1), 5.0f);
  // Armed: cost x 0.03 (single precision) + maintenance, truncated.
  EXPECT_EQ(design.GetMaintenance(), static_cast<LONG>(115 * 0.03f));
  EXPECT_EQ(design.GetStrongestWeapon(), missile);
  EXPECT_EQ(design.GetStrongestDefense(), armor);
  // Class 1 comes from "Small" in the hull's model name, not from its size or capacity.
  EXPECT_EQ(design.GetHullClass(), 1);

  design.AddComponent(colony);
  EXPECT_EQ(design.GetStats().lTransportCapacity, 7500);
  EXPECT_TRUE(design.GetStats().dwAbilities & SHIP_ABILITY_COLONIZE);
}

TEST_F(ShipTypesTest, RemoveRebuildsFromTheRestAndIgnoresStrangers) {
  classShipTypes design;
  design.AddComponent(hull);
  design.AddComponent(gun);
  design.AddComponent(armor);
  // Taken by value, so that the comparison below is against a snapshot even if GetStats hands out
  // the live record.
  const ShipStats before = design.GetStats();
  EXPECT_EQ(design.RemoveComponent(missile), 0);
  EXPECT_TRUE(design.GetStats().SameAs(before));
  EXPECT_EQ(design.RemoveComponent(gun), 1);
  EXPECT_FALSE(design.IsArmed());
  // Hull 2 plus armor 1 make 3, and the price is 50 + 5 = 55.
  EXPECT_EQ(design.GetStats().lUsedSize, 3);
  EXPECT_EQ(design.GetStats().lCost, 55);
  design.AddComponent(gun);
  design.Recalculate();
  EXPECT_EQ(design.GetComponents().size(), 3u);
  // The gun went back on at the end, behind hull and armor, and the recalculation keeps that
  // order. Its price is counted once: 55 + 20 = 75.
  EXPECT_EQ(design.GetComponents()[2], gun);
  EXPECT_EQ(design.GetStats().lCost, 75);
}

// The size word in the model name decides, from Tiny at 0 to Gigantic at 5. "Cargo" turns Gigantic
// into 6 but leaves Tiny at 0, and a name without a size word falls back to 7.
TEST_F(ShipTypesTest, HullClassFromModelNames) {
  struct Case {
    const char* model;
    LONG hullClass;
  } cases[] = {{"TinyCargo", 0}, {"HugeHull", 4},   {"GiganticCargo", 6}, {"GiganticHull", 5},
               {"LargeHull", 3}, {"MediumHull", 2}, {"Plain", 7}};
  for (const Case& c : cases) {
    CComponentDef* h = Def({{"Name", c.model}, {"ComponentClass", "6"}, {"Model", c.model}});
    classShipTypes design;
    design.AddComponent(h);
    EXPECT_EQ(design.GetHullClass(), c.hullClass) << c.model;
  }
}

// The expected costs follow one calculation, with base, r and the result each truncated. d is the
// price difference, or 25 when the target is cheaper; base is a tenth of the target's price plus
// d; r is base times m; the result is r times 0.6. m starts at 1 and grows by 1.0 for gained
// troops and by 0.1 for a gained starbase or trade ability and for each class whose attack or
// defence more than doubled. Lost strength does not count.
TEST_F(ShipTypesTest, UpgradeCost) {
  constexpr LONG kMaxLong = std::numeric_limits<LONG>::max();
  constexpr LONG kMinLong = std::numeric_limits<LONG>::min();
  // A design side: its price, the abilities it has and its attack and
  // defence per class, each made of one part.
  struct Side {
    LONG cost;
    std::vector<const char*> abilities;
    int attack[3];
    int defense[3];
  };
  struct Case {
    const char* name;
    Side from, to;
    LONG expected;
  } cases[] = {
      // d = 50, base = 10 + 50 = 60; attack 0 and 2 more than doubled:
      // m = 1.2; r = 72; 72 x 0.6 = 43.
      {"dearer, two attack classes doubled", {50, {}, {}, {}}, {100, {}, {4, 0, 6}, {}}, 43},
      // d = 25, base = 5 + 25 = 30, m = 1; 30 x 0.6 = 18.
      {"cheaper design", {100, {}, {4, 0, 6}, {}}, {50, {}, {}, {}}, 18},
      // d = 50, base = 60; m = 1.1 + 1.0; r = 126; x 0.6 = 75.
      {"starbase and troops gained", {50, {}, {}, {}}, {100, {"Troops", "ConstructStarbase"}, {}, {}}, 75},
      // base 2; m = 1 + 1 + five 0.1 = 2.5; r = 5; x 0.6 = 3. Summed in
      // single precision m is 2.4999998, r 4 and the cost 2.
      {"troops and five increments", {0, {}, {}, {}}, {2, {"Troops", "Trade"}, {1, 1, 1}, {1, 0, 0}}, 3},
      // The bundled ore hauler refitted as an assault lander: d = 179,
      // base = 31.4 + 179 = 210; m = 2.2; r = 462; x 0.6 = 277 (276 with m
      // summed in single precision).
      {"ore hauler to assault lander", {135, {}, {}, {3, 0, 0}}, {314, {"Troops"}, {}, {14, 7, 0}}, 277},
      // Costs at the ends of the range (a saved design may carry any):
      // the difference, the base and r stop at the top; x 0.6 = 1288490188.
      {"difference past the range", {kMinLong, {}, {}, {}}, {kMaxLong, {}, {}, {}}, 1288490188},
      // d = 25, base = -214748364.8 + 25, truncated -214748339; r read as
      // unsigned is 4080218957, x 0.6 past the range: the top.
      {"negative cost read as unsigned", {0, {}, {}, {}}, {kMinLong, {}, {}, {}}, kMaxLong},
  };
  // Counts on across the cases, so that each part gets a name of its own in the registry, where
  // parts are found by name.
  int part = 0;
  auto build = [&](classShipTypes& design, const Side& side) {
    auto add = [&](std::initializer_list<std::pair<const char*, const char*>> values,
                   const std::vector<const char*>& abilities = {}) {
      CPropertyBucket bucket;
      const std::string name = "Part" + std::to_string(part++);
      bucket.AddValue("Name", name.c_str());
      for (const auto& v : values) bucket.AddValue(v.first, v.second);
      // AddValue with the same key adds a further value, so one part can carry several abilities.
      for (const char* ability : abilities) bucket.AddValue("Ability", ability);
      design.AddComponent(RegisterComponentDef(bucket));
    };
    // This part carries the whole price and the abilities; the weapons and armor below state no
    // Cost. The temporary string behind c_str() lives until the end of the call, long enough for
    // AddValue to read it.
    add({{"ComponentClass", "0"}, {"Cost", std::to_string(side.cost).c_str()}}, side.abilities);
    for (int c = 0; c < 3; ++c) {
      const std::string cls = std::to_string(c);
      if (side.attack[c])
        add({{"ComponentClass", "1"},
             {"Class", cls.c_str()},
             {"Damage", std::to_string(side.attack[c]).c_str()}});
      if (side.defense[c])
        add({{"ComponentClass", "2"},
             {"Class", cls.c_str()},
             {"Absorption", std::to_string(side.defense[c]).c_str()}});
    }
  };
  for (const Case& c : cases) {
    classShipTypes from, to;
    build(from, c.from);
    build(to, c.to);
    // Ends the test if the parts do not add up to the intended price, since the upgrade cost would
    // then say nothing about the case.
    ASSERT_EQ(to.GetStats().lCost, c.to.cost) << c.name;
    EXPECT_EQ(from.GetUpgradeCost(to), c.expected) << c.name;
  }
}

TEST_F(ShipTypesTest, CapacityForPlayers) {
  g_ulLocalPlayerID = 0;  // a new galaxy leaves nobody the local player
  classShipTypes design;
  design.AddComponent(hull);
  EXPECT_EQ(design.GetCapacityFor(3), 0);  // empty slot
  classCivilization* local = new CivilizationState();
  classCivilization* ai = new CivilizationState();
  // The higher rating on the local player shows that the bonus is withheld for being local and not
  // for a low rating.
  local->Race().SetAIIntelligenceRating(200);
  ai->Race().SetAIIntelligenceRating(96);
  m_Galaxy.SetCivilization(g_ulLocalPlayerID, local);
  m_Galaxy.SetCivilization(5, ai);
  EXPECT_EQ(design.GetCapacityFor(g_ulLocalPlayerID), 20);  // never the 1.3 factor
  // Rating 96 gives the AI player a factor of 1.3: 20 x 1.3 = 26.
  EXPECT_EQ(design.GetCapacityFor(5), 26);
  EXPECT_TRUE(design.CanFitComponent(colony, 5));
  EXPECT_FALSE(design.CanFitComponent(nullptr, 5));
  ai->Abilities().m_RaceAbility[ABILITY_MINIATURIZATION] =
      50;  // miniaturization: (50 + 100) x 20 / 100 = 30, then x 1.3
  EXPECT_EQ(design.GetCapacityFor(5), 39);
}

TEST_F(ShipTypesTest, OwnerIsTheRaceNameHash) {
  classCivilization* civ = new CivilizationState();
  // Must be set before the first GetNameHash call, which fixes the hash: 65 for A, times 32, plus
  // 66 for B is 2146.
  civ->Banner().m_DisplayName = "ab";
  m_Galaxy.SetCivilization(7, civ);
  EXPECT_EQ(civ->Ships().GetNameHash(), 65 * 32 + 66);  // case-insensitive hash of "AB"
  civ->Banner().m_DisplayName = "renamed";
  EXPECT_EQ(civ->Ships().GetNameHash(), 65 * 32 + 66);  // kept until a new game clears it
  classShipTypes design;
  EXPECT_EQ(design.GetOwnerPlayer(), -1);
  design.SetOwner(civ->Ships().GetNameHash());
  // The design stores its owner as a hash, so the player number is found by matching it against
  // the civilizations; slot 7 holds the match.
  EXPECT_EQ(design.GetOwnerPlayer(), 7);
  EXPECT_FALSE(design.IsUsableBy(civ));  // no ship configuration for it
  civ->Ships().ClearNameHash();
  EXPECT_NE(civ->Ships().GetNameHash(), 65 * 32 + 66);
}

TEST_F(ShipTypesTest, SaveLoadKeepsBothStatisticsBitForBit) {
  classShipTypes design;
  design.SetName("Frigate");
  design.SetDisplayName("Frigate Mk I");
  // The literal holds a backslash and an n, two characters; when the loaded design is read below
  // they have become one line break.
  design.SetDescription("Fast\\nand cheap");
  design.SetModel("Frigate01");
  design.SetIdentifier(7);
  design.AddComponent(hull);
  design.AddComponent(gun);
  design.AddComponent(armor);
  MemBuffer out(nullptr);
  design.Save(out);
  void* bytes = nullptr;
  DWORD written = 0;
  out.GetData(bytes, written);
  // The first four bytes stand before the record and are not for Load. The string is a copy, so it
  // does not depend on the buffer's memory.
  const std::string record(static_cast<char*>(bytes) + 4, written - 4);

  classShipTypes loaded;
  DWORD consumed = 0;
  // The last argument is the version of the save. The result 0 stands for the newest layout used
  // here; the older layouts below give 1 and damaged records -1.
  ASSERT_EQ(loaded.Load(record.data(), static_cast<DWORD>(record.size()), consumed, 52), 0);
  EXPECT_EQ(consumed, record.size());
  // The ships of a loaded game name their design by its identifier.
  EXPECT_EQ(loaded.GetIdentifier(), 7);
  EXPECT_STREQ(loaded.GetName(), "Frigate");
  EXPECT_STREQ(loaded.GetDescription(), "Fast\nand cheap");
  EXPECT_EQ(loaded.GetComponents().size(), 3u);
  EXPECT_EQ(loaded.GetRangeComponents(), 2);
  EXPECT_EQ(loaded.GetLogistics(), 4);
  // The saved byte form is compared, so that even a difference in the last bit of a number shows
  // up.
  BYTE a[ShipStats::kSavedSize], b[ShipStats::kSavedSize];
  design.GetStats().ToBytes(a);
  loaded.GetStats().ToBytes(b);
  EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
  design.GetBaseStats().ToBytes(a);
  loaded.GetBaseStats().ToBytes(b);
  EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);

  // Damaged records: cut short, or a component count of four billion.
  classShipTypes bad;
  // The record ends in six LONGs, so three bytes less leave the last one with a single byte.
  EXPECT_EQ(bad.Load(record.data(), static_cast<DWORD>(record.size() - 3), consumed, 52), -1);
  std::string huge = record;
  // Counted from the end: six LONGs (24), then "Armor" (9), "Gun" (7) and "Hull20" (10), each
  // behind a 4-byte length, then the count itself (4). The count therefore begins 54 bytes before
  // the end.
  const std::size_t countAt = record.size() - 6 * 4 - (4 + 6) - (4 + 3) - (4 + 5) - 4;
  huge[countAt] = huge[countAt + 1] = huge[countAt + 2] = huge[countAt + 3] = '\xff';
  EXPECT_EQ(bad.Load(huge.data(), static_cast<DWORD>(huge.size()), consumed, 52), -1);
}

TEST_F(ShipTypesTest, OlderRecordLayouts) {
  classShipTypes design;
  design.SetName("Old");
  design.AddComponent(hull);
  MemBuffer out(nullptr);
  design.Save(out);
  void* bytes = nullptr;
  DWORD written = 0;
  out.GetData(bytes, written);
  const std::string record(static_cast<char*>(bytes) + 4, written - 4);
  DWORD consumed = 0;

  // Saves of versions 1 to 7 have no record version in front.
  const std::string v5 = record.substr(4);
  classShipTypes fromV5;
  // Version 5 tells Load not to expect the record version, the four bytes just cut off.
  EXPECT_EQ(fromV5.Load(v5.data(), static_cast<DWORD>(v5.size()), consumed, 5), 1);
  EXPECT_STREQ(fromV5.GetName(), "Old");
  EXPECT_EQ(fromV5.GetComponents().size(), 1u);

  // Version 0 names its technologies; an unknown name becomes 0.
  MemBuffer old(nullptr);
  // Written by hand, field by field, because Save does not produce this layout. The order and
  // types here are the format that Load must go on reading.
  MemBufferChunk chunk;
  chunk.Begin(&old, MemBufferChunk::kWrite, 0);
  chunk.WriteValue(static_cast<LONG>(3));  // record version
  chunk.WriteValue(static_cast<LONG>(9));  // identifier
  chunk.WriteValue(static_cast<LONG>(0));  // user defined
  for (const char* text : {"Old", "Old Ship", "", "OldModel"}) chunk.WriteCString(text);
  BYTE stats[ShipStats::kSavedSize] = {};
  chunk.Write(stats, sizeof stats);
  chunk.Write(stats, sizeof stats);
  chunk.WriteValue(static_cast<DWORD>(1));
  chunk.WriteString("No Such Tech");
  for (int i = 0; i < 2; ++i) chunk.WriteValue(static_cast<LONG>(0));  // obsolete, owner
  chunk.WriteValue(static_cast<DWORD>(0));                             // components
  for (LONG v : {0, 0, 0, 5, 0, 0}) chunk.WriteValue(v);               // version .. creation turn
  chunk.End();
  old.GetData(bytes, written);
  const std::string v0(static_cast<char*>(bytes) + 4, written - 4);
  classShipTypes fromV0;
  EXPECT_EQ(fromV0.Load(v0.data(), static_cast<DWORD>(v0.size()), consumed, 0), 1);
  EXPECT_EQ(fromV0.GetRequiredTechs(), (std::vector<LONG>{0}));
  EXPECT_EQ(fromV0.IsHidden(), 0);  // 5 is no hidden value
  EXPECT_EQ(fromV0.GetIdentifier(), 9);
}

TEST_F(ShipTypesTest, DesignFileRoundTripGivesTheSameStatistics) {
  classShipTypes design;
  design.SetName("Raider");
  design.SetDisplayName("Raider");
  design.SetModel("RaiderModel");
  design.AddComponent(hull);
  design.AddComponent(gun);
  design.AddComponent(missile);
  ASSERT_EQ(design.SaveDesignXml(0), 0);

  const std::string path = GetShipsDirectory() + "\\Raider.xml";
  std::string text;
  ASSERT_TRUE(plat::ReadWholeFile(path, text));
  // Components first and in building order; no empty Description element.
  EXPECT_LT(text.find("<Component>Hull20"), text.find("<Component>Gun"));
  EXPECT_LT(text.find("<Component>Gun"), text.find("<Component>Missile"));
  EXPECT_EQ(text.find("Description"), std::string::npos);

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(text.c_str()));
  // The reader files the design in the same registry as the parts, where FindComponentDef finds it
  // by name.
  ReadShipDefinitions(doc, 0);
  const CComponentDef* def = FindComponentDef("Raider");
  ASSERT_NE(def, nullptr);
  classShipTypes reread;
  // The file holds part names, so hull, gun and missile must still be registered here. The
  // description was left out of the file and comes back as the placeholder text.
  ASSERT_EQ(reread.LoadFromDefinition(*def), 0);
  EXPECT_TRUE(reread.GetStats().SameAs(design.GetStats()));
  EXPECT_STREQ(reread.GetDescription(), "**No Description**");
}

TEST_F(ShipTypesTest, DesignNameThatIsNoPlainFileNameIsRefused) {
  // Path steps, both kinds of separator, an empty name and a drive-like colon: each makes the name
  // something other than one file name inside the ships folder.
  for (const char* name : {"../evil", "sub\\dir", "a/b", "..", "", "c:x"}) {
    classShipTypes design;
    design.SetName(name);
    EXPECT_NE(design.SaveDesignXml(0), 0) << name;
  }
  EXPECT_TRUE(plat::ListFolder(m_Folders.User(), "*.xml").empty());
  EXPECT_FALSE(plat::PathExists(m_Folders.User() + "/evil.xml"));
}

TEST_F(ShipTypesTest, DefinitionBuildsTheDesignWithTechsAndAbilities) {
  CPropertyBucket bucket;
  bucket.AddValue("Name", "Scout");
  bucket.AddValue("Component", "Hull20");
  // Skipped without failing the load: hull and drive remain, hence two components below.
  bucket.AddValue("Component", "NoSuchPart");
  bucket.AddValue("Component", "Drive");
  bucket.AddValue("Ability", "Survey");
  bucket.AddValue("Ability", "Heal");
  bucket.AddValue("Maintenance", "2");
  // An unknown name becomes -1 here, just like "ImpossibleTech", while a version 0 save turns an
  // unknown name into 0.
  bucket.AddValue("Tech_Requirement", "Unknown Tech");
  bucket.AddValue("Tech_Requirement", "ImpossibleTech");
  classShipTypes design;
  EXPECT_EQ(design.LoadFromDefinition(bucket), 0);
  EXPECT_STREQ(design.GetDisplayName(), "**Unnamed Ship**");
  EXPECT_STREQ(design.GetModel(), "**No Model**");
  EXPECT_EQ(design.GetComponents().size(), 2u);
  EXPECT_EQ(design.GetStats().dwAbilities & (SHIP_ABILITY_SURVEY | SHIP_ABILITY_REPAIR),
            SHIP_ABILITY_SURVEY | SHIP_ABILITY_REPAIR);
  EXPECT_EQ(design.GetStats().bGoodOnly, 1);
  // Hull and drive cost 60, and 60 x 0.03 would add 1.8 for an armed design; this one has no
  // weapon and pays the stated 2 alone.
  EXPECT_EQ(design.GetMaintenance(), 2);
  EXPECT_EQ(design.GetRequiredTechs(), (std::vector<LONG>{-1, -1}));
  // A recalculation (every load makes one) keeps the definition's own
  // requirements: "ImpossibleTech" still keeps the design from being built.
  design.Recalculate();
  EXPECT_EQ(design.GetRequiredTechs(), (std::vector<LONG>{-1, -1}));
  CPropertyBucket nameless;
  EXPECT_EQ(design.LoadFromDefinition(nameless), 1);
}

// The designer edits a copy of a design of the galaxy's list: the copy must
// carry every field (the saved record and the fields that are not saved) and
// none of the list's links, so that taking it out of a list or deleting it
// leaves the list and its saved bytes as they were.
TEST_F(ShipTypesTest, ACopyCarriesEveryFieldButBelongsToNoList) {
  auto* first = new classShipTypes;
  auto* source = new classShipTypes;
  auto* last = new classShipTypes;
  first->SetName("First");
  last->SetName("Last");
  source->SetName("Frigate");
  source->SetDisplayName("Frigate Mk I");
  source->SetDescription("Fast");
  source->SetModel("Frigate01");
  // The numbers and flags from here on are set to non-zero values, so that a field left at zero in
  // the copy shows up.
  source->SetIdentifier(7);
  source->SetVersion(3);
  source->SetOwner(65 * 32 + 66);
  source->SetUserDefined(1);
  source->SetObsolete(1);
  source->SetHidden(1);
  source->SetDeleted(1);
  source->SetAIDesigned(1);
  source->SetTemplate(1);
  source->SetCreationTurn(12);
  source->SetParent(4);
  source->SetRoleSlot(2);
  source->SetSourceDefinition(hull);
  source->AddComponent(hull);
  source->AddComponent(gun);
  source->AddComponent(drive);
  // A null head is an empty list; the first AppendTo makes its design the head, so the pointer
  // itself is changed.
  KXLinkedList* head = nullptr;
  first->AppendTo(head);
  source->AppendTo(head);
  last->AppendTo(head);
  const auto listBytes = [&head] {
    MemBuffer out(nullptr);
    for (KXLinkedList* node = head; node != nullptr; node = node->GetNext())
      static_cast<classShipTypes*>(node)->Save(out);
    void* bytes = nullptr;
    DWORD written = 0;
    out.GetData(bytes, written);
    return std::string(static_cast<char*>(bytes), written);
  };
  const std::string before = listBytes();

  auto* copy = new classShipTypes;
  copy->CopyFrom(*source);
  // The source has a neighbour behind it, so null here shows that the link was not copied.
  EXPECT_EQ(copy->GetNext(), nullptr);
  MemBuffer a(nullptr), b(nullptr);
  source->Save(a);
  copy->Save(b);
  void *aBytes = nullptr, *bBytes = nullptr;
  DWORD aSize = 0, bSize = 0;
  a.GetData(aBytes, aSize);
  b.GetData(bBytes, bSize);
  ASSERT_EQ(aSize, bSize);
  EXPECT_EQ(std::memcmp(aBytes, bBytes, aSize), 0) << "the saved record is the same";
  // Checked one by one, since some fields are not part of the saved record compared above.
  EXPECT_EQ(copy->IsDeleted(), 1);
  EXPECT_EQ(copy->IsHidden(), 1);
  EXPECT_EQ(copy->GetRoleSlot(), 2);
  EXPECT_EQ(copy->GetSourceDefinition(), hull);
  EXPECT_EQ(copy->GetComponents(), source->GetComponents());

  // The copy is in no list, so unlinking it must leave head and the neighbours alone; with a
  // copied link it could alter the real list.
  copy->Unlink(head);
  delete copy;
  EXPECT_EQ(head->CountChain(), 3);
  EXPECT_EQ(head->GetNext(), source);
  EXPECT_EQ(listBytes(), before);
  // Deletes all three designs, so first, source and last must not be used afterwards.
  head->DeleteChain();
}
