/*
 * Checks the improvement database from XML to saved bytes. Most tests load a short XML text
 * through LoadDatabase, look up records by name or index and compare typed values, numbering,
 * upgrade chains and text overrides. Other tests create improvements through the factories and
 * compare the rule rows with their records. The save tests write a database or a single record to
 * a buffer, load it again under a layout version, and then damage the bytes to see that a failed
 * load leaves no records behind.
 */
#include "data/planet_imp_database.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/membuffer.h"
#include "tests/game/data/planet_imp_test_support.h"
#include "tests/support/written_bytes.h"

namespace {

using qvtest::DatabaseRef;
using qvtest::LoadDatabase;

TEST(PlanetImpDatabase, ValueTypesFollowTheNamePrefix) {
  // The prefix decides the type: F_ is a float, S_ a text, G_ a GUID, and a name without a prefix
  // a whole number. The same 2.5 is therefore stored as 2.5, as "2.5" and, under Factor, as 2.
  DatabaseRef db = LoadDatabase(R"(<PlanetImprovements><Improvement>
      <S_InternalName>Farm</S_InternalName>
      <F_Factor>2.5</F_Factor><Factor>2.5</Factor><S_Factor>2.5</S_Factor>
      <G_Factory>2842E675-AA49-46F4-86D6-54F95F15322A</G_Factory>
      <Nested><Food>3</Food></Nested><Negative>-1</Negative><Empty/>
    </Improvement></PlanetImprovements>)");
  // Records from FindRecord are used without a Release. Objects handed out through a pointer
  // argument, such as holder below, are released by the test.
  IPlanetImpDBRecord* farm = db->FindRecord("Farm");
  ASSERT_NE(farm, nullptr);
  // The holder can tell a missing property from a zero one. GetInt cannot, because it also answers
  // 0 for a property of another type.
  ICorePropertyHolder* holder = nullptr;
  ASSERT_TRUE(farm->QueryInterface(IID_ICorePropertyHolder, reinterpret_cast<void**>(&holder)));
  CCoreVariant value;
  float f = 0;
  EXPECT_TRUE(holder->GetProperty(value, "F_Factor").GetFloat(f));
  EXPECT_FLOAT_EQ(f, 2.5f);
  EXPECT_EQ(farm->GetInt("Factor"), 2u);
  EXPECT_EQ(farm->GetString("S_Factor"), "2.5");
  EXPECT_EQ(farm->GetGuid("G_Factory"), CLSID_CDefaultPlanetImpFactory);
  EXPECT_EQ(farm->GetInt("Food"), 3u);  // nested elements flatten into the record
  // Whole numbers come back as DWORD, so -1 reads as the largest value; a caller that wants the
  // sign has to cast.
  EXPECT_EQ(farm->GetInt("Negative"), 0xFFFFFFFFu);
  EXPECT_FALSE(holder->HasProperty("Empty"));
  EXPECT_FALSE(holder->HasProperty("Nested"));
  holder->Release();

  // Typed getters accept only their own type.
  DWORD n = 7;
  EXPECT_EQ(farm->GetInt("S_Factor"), 0u);
  // n starts at 7 to show that a failed FindInt leaves the caller's variable untouched, so a
  // default set beforehand survives.
  EXPECT_FALSE(farm->FindInt("S_Factor", n));
  EXPECT_EQ(n, 7u);
  EXPECT_EQ(farm->GetString("Factor"), "");
  EXPECT_EQ(farm->GetGuid("S_Factor"), GUID_NULL);
}

TEST(PlanetImpDatabase, KindFromTheFirstLetterOfSType) {
  DatabaseRef db = LoadDatabase(R"(<PlanetImprovements>
      <Improvement><S_InternalName>a</S_InternalName><S_Type>galaxy</S_Type></Improvement>
      <Improvement><S_InternalName>b</S_InternalName><S_Type>d</S_Type></Improvement>
      <Improvement><S_InternalName>c</S_InternalName></Improvement>
      <Improvement><S_InternalName>d</S_InternalName><S_Type>Super</S_Type></Improvement>
      <Improvement><S_InternalName>e</S_InternalName><S_Type>T</S_Type><SpecialID>4</SpecialID></Improvement>
      <Improvement><S_InternalName>f</S_InternalName><S_Type>X</S_Type></Improvement>
    </PlanetImprovements>)");
  // Only the first letter counts, in either case: "galaxy" gives 2 and "Super" gives 1. A missing
  // type and an unknown letter both give 0.
  const struct {
    const char* name;
    LONG kind;
  } cases[] = {{"a", 2}, {"b", 4}, {"c", 0}, {"d", 1}, {"e", 3}, {"f", 0}};
  for (const auto& c : cases) EXPECT_EQ(db->FindRecord(c.name)->GetType(), c.kind) << c.name;
}

TEST(PlanetImpDatabase, RecordsOfOneNameAndAppendNumbering) {
  // Two records share a name and the third has none. All three are kept, so a name is not a unique
  // key here, while the index is.
  DatabaseRef db = LoadDatabase(R"(<PlanetImprovements>
      <Improvement><S_InternalName>Farm</S_InternalName><Food>1</Food></Improvement>
      <Improvement><S_InternalName>Farm</S_InternalName><Food>2</Food></Improvement>
      <Improvement><Food>9</Food></Improvement>
    </PlanetImprovements>)");
  EXPECT_EQ(db->GetRecordCount(), 3);
  EXPECT_EQ(db->FindRecord("Farm")->GetInt("Food"), 2u);  // the later one is found
  EXPECT_EQ(db->FindRecord("farm"), nullptr);
  EXPECT_EQ(db->GetRecordByIndex(0)->GetInt("Food"), 1u);
  EXPECT_EQ(db->GetRecordByIndex(2)->GetInt("SpecialID"), 2u);  // special id = index
  EXPECT_EQ(db->GetNextIndex(), 3u);

  pugi::xml_document mod;
  ASSERT_TRUE(
      mod.load_string("<PlanetImprovements><Improvement><S_InternalName>Mill</S_InternalName></Improvement></"
                      "PlanetImprovements>"));
  // With true the new record joins the existing ones and the numbering goes on at 3. The result
  // counts the records added.
  EXPECT_EQ(db->LoadFromXml(mod, true), 1);
  EXPECT_EQ(db->GetRecordCount(), 4);
  EXPECT_EQ(db->FindRecord("Mill")->GetIndex(), 3);

  pugi::xml_document empty;
  ASSERT_TRUE(empty.load_string("<Other/>"));
  // With false the old records go first, even though this document brings no new ones, and the
  // numbering starts again at 0.
  EXPECT_EQ(db->LoadFromXml(empty, false), 0);
  EXPECT_EQ(db->GetRecordCount(), 0);
  EXPECT_EQ(db->GetNextIndex(), 0u);
  EXPECT_EQ(db->FindRecord("Farm"), nullptr);

  IPlanetImpDBIterator* it = nullptr;
  ASSERT_TRUE(db->CreateIterator(&it));
  // On an empty database the iterator has no first record, so both calls must cope with having
  // nothing to stand on.
  EXPECT_EQ(it->Current(), nullptr);
  EXPECT_EQ(it->Next(), nullptr);
  it->Release();
}

TEST(PlanetImpDatabase, TradeGoodsKeepTheirOwnIdsAndRefuseTakenOnes) {
  DatabaseRef db = LoadDatabase(R"(<PlanetImprovements>
      <Improvement><S_InternalName>Spice</S_InternalName><S_Type>T</S_Type><SpecialID>7</SpecialID></Improvement>
      <Improvement><S_InternalName>Silk</S_InternalName><S_Type>T</S_Type><SpecialID>7</SpecialID></Improvement>
      <Improvement><S_InternalName>Wonder</S_InternalName><S_Type>G</S_Type><SpecialID>7</SpecialID></Improvement>
    </PlanetImprovements>)");
  EXPECT_EQ(db->GetRecordCount(), 2);
  // Silk asks for the id 7 that Spice already holds, so the whole record is dropped and not
  // renumbered.
  EXPECT_EQ(db->FindRecord("Silk"), nullptr);
  EXPECT_EQ(db->FindRecord("Spice")->GetInt("SpecialID"), 7u);
  // Wonder is no trade good, so its own 7 is ignored and it gets its number in the load order.
  // That is 2 and not 1, because the refused Silk still used up a number.
  EXPECT_EQ(db->FindRecord("Wonder")->GetInt("SpecialID"), 2u);
  EXPECT_EQ(db->GetTradeGoodIds().count(7), 1u);
}

TEST(PlanetImpDatabase, LimitsUpgradeTargetsAndIterator) {
  DatabaseRef db = LoadDatabase(R"(<PlanetImprovements>
      <Improvement><S_InternalName>Farm</S_InternalName><PlacementLimit>2</PlacementLimit></Improvement>
      <Improvement><S_InternalName>BigFarm</S_InternalName><S_UpgradeTarget>Farm</S_UpgradeTarget></Improvement>
    </PlanetImprovements>)");
  EXPECT_EQ(db->GetPlacementLimit("Farm"), 2);
  // A record without a PlacementLimit answers 0.
  EXPECT_EQ(db->GetPlacementLimit("BigFarm"), 0);
  EXPECT_EQ(db->GetUpgradeTarget("BigFarm"), "Farm");
  EXPECT_EQ(db->GetUpgradeTarget("Nothing"), "");
  IPlanetImpDBIterator* it = nullptr;
  ASSERT_TRUE(db->CreateIterator(&it));
  std::vector<std::string> names;
  // A new iterator already stands on the first record, so the loop begins with Current; beginning
  // with Next would skip Farm.
  for (IPlanetImpDBRecord* r = it->Current(); r != nullptr; r = it->Next())
    names.push_back(r->GetInternalName());
  EXPECT_EQ(names, (std::vector<std::string>{"Farm", "BigFarm"}));
  it->Reset();
  EXPECT_STREQ(it->Current()->GetInternalName(), "Farm");
  it->Release();
  // There is nowhere to put the iterator, so the call has to fail without writing through the null
  // pointer.
  EXPECT_FALSE(db->CreateIterator(nullptr));
}

TEST(PlanetImpDatabase, UpgradeChains) {
  // The capture must exist before the load, because the loop is reported while the records are
  // being loaded.
  qvtest::LogCapture log;
  // S_UpgradeTarget names the record that this one upgrades, so Farm3 leads to Farm2 and then to
  // Farm. A leads into the loop of B and C without being part of it, and Lost points at a name
  // that has no record.
  DatabaseRef db = LoadDatabase(R"(<PlanetImprovements>
      <Improvement><S_InternalName>Farm</S_InternalName></Improvement>
      <Improvement><S_InternalName>Farm2</S_InternalName><S_UpgradeTarget>FARM</S_UpgradeTarget></Improvement>
      <Improvement><S_InternalName>Farm3</S_InternalName><S_UpgradeTarget>Farm2</S_UpgradeTarget></Improvement>
      <Improvement><S_InternalName>Lost</S_InternalName><S_UpgradeTarget>Missing</S_UpgradeTarget></Improvement>
      <Improvement><S_InternalName>A</S_InternalName><S_UpgradeTarget>B</S_UpgradeTarget></Improvement>
      <Improvement><S_InternalName>B</S_InternalName><S_UpgradeTarget>C</S_UpgradeTarget></Improvement>
      <Improvement><S_InternalName>C</S_InternalName><S_UpgradeTarget>B</S_UpgradeTarget></Improvement>
    </PlanetImprovements>)");
  IPlanetImpDBRecord* farm = db->FindRecord("Farm");
  EXPECT_TRUE(db->FindRecord("Farm3")->IsUpgradeOf(farm));  // through Farm2, the name's case ignored
  EXPECT_TRUE(db->FindRecord("Farm3")->IsUpgradeOf(db->FindRecord("Farm2")));
  EXPECT_FALSE(farm->IsUpgradeOf(db->FindRecord("Farm3")));
  EXPECT_FALSE(db->FindRecord("Lost")->IsUpgradeOf(farm));
  // The loop B -> C -> B ends, and it was reported once at load.
  EXPECT_FALSE(db->FindRecord("A")->IsUpgradeOf(farm));
  // The walk goes from A to B to C and finds its goal before the loop repeats.
  EXPECT_TRUE(db->FindRecord("A")->IsUpgradeOf(db->FindRecord("C")));
  const std::string text = log.Text();
  EXPECT_NE(text.find("loops back on itself: B -> C -> B"), std::string::npos) << text;
  // The second search starts one character after the first hit, so finding nothing proves a single
  // report, although A, B and C all run into the same loop.
  EXPECT_EQ(text.find("loops back", text.find("loops back") + 1), std::string::npos) << text;
  // Asking again still counts one loop, not one for each record that reaches it.
  EXPECT_EQ(db->ReportUpgradeCycles(), 1);
}

TEST(PlanetImpDatabase, TextOverridesChangeOnlyTextsOfExistingRecords) {
  DatabaseRef db = LoadDatabase(R"(<PlanetImprovements>
      <Improvement><S_InternalName>Farm</S_InternalName><S_Name>Farm</S_Name>
        <S_Description>Grows food.</S_Description><Food>2</Food></Improvement>
    </PlanetImprovements>)");
  pugi::xml_document texts;
  // Besides the new name, the entry for Farm carries an empty description, a number and a text the
  // record does not have yet. None of those three may change the record.
  ASSERT_TRUE(texts.load_string(R"(<PlanetImprovements>
      <Improvement><S_InternalName>Farm</S_InternalName><S_Name>Ferme</S_Name><S_Description></S_Description>
        <Food>99</Food><S_IconName>x.png</S_IconName></Improvement>
      <Improvement><S_InternalName>Nobody</S_InternalName><S_Name>Personne</S_Name></Improvement>
    </PlanetImprovements>)"));
  // Only S_Name is replaced, so the 2 is not a count of changed texts. It equals the number of
  // Improvement elements, including the one for which no record exists.
  EXPECT_EQ(db->LoadTextOverrides(texts), 2);
  IPlanetImpDBRecord* farm = db->FindRecord("Farm");
  EXPECT_EQ(farm->GetString("S_Name"), "Ferme");
  EXPECT_EQ(farm->GetString("S_Description"), "Grows food.");
  EXPECT_EQ(farm->GetInt("Food"), 2u);
  EXPECT_EQ(farm->GetString("S_IconName"), "");
  EXPECT_EQ(db->GetRecordCount(), 1);
  // Both the replaced display name and the internal name match. Case counts here, unlike in the
  // lookup of upgrade targets.
  EXPECT_TRUE(farm->MatchesName("Ferme"));
  EXPECT_TRUE(farm->MatchesName("Farm"));
  EXPECT_FALSE(farm->MatchesName("farm"));
  // The colony rules read the names from the record's row: it follows the
  // replaced name, and answers every name as the record does.
  const PlanetImpRuleRow* row = db->GetRuleRow(0);
  ASSERT_NE(row, nullptr);
  for (const char* name : {"Ferme", "Farm", "farm", "", "Personne"})
    EXPECT_EQ(row->MatchesName(name), farm->MatchesName(name)) << name;
}

TEST(PlanetImpDatabase, RuleRowsAnswerNamesAsTheirRecords) {
  // An empty display name, a record without one and a record without any name.
  DatabaseRef db = LoadDatabase(R"(<PlanetImprovements>
      <Improvement><S_InternalName>BasicStarport</S_InternalName><S_Name></S_Name></Improvement>
      <Improvement><S_InternalName>Mine</S_InternalName></Improvement>
      <Improvement><Food>1</Food></Improvement>
    </PlanetImprovements>)");
  ASSERT_EQ(db->GetRecordCount(), 3);
  for (LONG i = 0; i < db->GetRecordCount(); ++i) {
    const PlanetImpRuleRow* row = db->GetRuleRow(i);
    IPlanetImpDBRecord* record = db->GetRecordAt(i);
    ASSERT_NE(row, nullptr);
    // Row and record are compared with each other and not with a fixed answer, so the rule under
    // test is that they agree, also on the empty name and on one that no record has.
    for (const char* name : {"BasicStarport", "Mine", "", "OrbitalFleetManager"})
      EXPECT_EQ(row->MatchesName(name), record->MatchesName(name)) << i << " " << name;
    EXPECT_FALSE(row->MatchesName(nullptr));
  }
}

TEST(PlanetImpDatabase, FactoriesAndCreatingImprovements) {
  DatabaseRef db = LoadDatabase(R"(<PlanetImprovements>
      <Improvement><S_InternalName>Farm</S_InternalName><Cost>40</Cost></Improvement>
      <Improvement><S_InternalName>Odd</S_InternalName><Cost>5</Cost>
        <G_Factory>00000000-0000-0000-0000-000000000001</G_Factory></Improvement>
    </PlanetImprovements>)");
  IPlanetImpFactory* standard = db->FindFactory(CLSID_CDefaultPlanetImpFactory);
  ASSERT_NE(standard, nullptr);
  EXPECT_EQ(db->FindFactory(standard == nullptr ? GUID_NULL : GUID_NULL), nullptr);
  // Callers may compare factories by pointer, since repeated lookups give the same object.
  EXPECT_EQ(db->FindFactory(CLSID_CDefaultPlanetImpFactory), standard);  // the same one every time

  for (const char* name : {"Farm", "Odd"}) {  // an unknown G_Factory falls back to the default
    IPlanetImprovement* improvement = nullptr;
    ASSERT_TRUE(db->FindRecord(name)->CreateImprovement(&improvement)) << name;
    // The improvement refers back to the very record it was made from, and its cost is that
    // record's Cost: 40 for Farm, 5 for Odd.
    EXPECT_EQ(improvement->GetRecord(), db->FindRecord(name));
    EXPECT_EQ(improvement->GetCost(), static_cast<LONG>(db->FindRecord(name)->GetInt("Cost")));
    improvement->Release();
  }
  EXPECT_FALSE(standard->CreateImprovement(nullptr, nullptr));

  // A record without a database has no place to look up a factory, so creating and building must
  // fail and not follow the null owner.
  CPlanetImpDBRecord* orphan = new CPlanetImpDBRecord(nullptr);
  orphan->AddRef();
  IPlanetImprovement* none = nullptr;
  EXPECT_FALSE(orphan->CreateImprovement(&none));
  EXPECT_FALSE(orphan->CanBuild(nullptr, 0));
  orphan->Release();
}

// ---- saved form ----

std::string SaveBytes(IPlanetImpDatabase* db) {
  // Like the saved tactics, the result begins with four bytes that Load does not expect; the tests
  // skip them with an offset or with substr.
  MemBuffer buffer(nullptr);
  db->Save(buffer);
  return qvtest::WrittenText(buffer);
}

// Load picks the record layout by this number; 33 and below select the older one.
constexpr DWORD kVersion = 52;

TEST(PlanetImpDatabaseSave, SaveLoadSaveGivesTheSameBytes) {
  // Between them the records hold a text, an empty text, a whole number, a float and a GUID, plus
  // a repeated name and a trade good with its own id.
  DatabaseRef db = LoadDatabase(R"(<PlanetImprovements>
      <Improvement><S_InternalName>Farm</S_InternalName><S_Name></S_Name><Food>2</Food>
        <F_AbilityFactor>1.5</F_AbilityFactor><G_Factory>2842E675-AA49-46F4-86D6-54F95F15322A</G_Factory>
        <S_UpgradeTarget>Hut</S_UpgradeTarget><PlacementLimit>1</PlacementLimit></Improvement>
      <Improvement><S_InternalName>Farm</S_InternalName><Food>3</Food></Improvement>
      <Improvement><S_InternalName>Spice</S_InternalName><S_Type>T</S_Type><SpecialID>9</SpecialID></Improvement>
    </PlanetImprovements>)");
  const std::string first = SaveBytes(db.Get());
  // Stops the test before the pointer arithmetic below if hardly anything was written.
  ASSERT_GT(first.size(), 16u);

  DatabaseRef loaded = qvtest::NewDatabase();
  DWORD consumed = 0;
  ASSERT_TRUE(loaded->Load(first.data() + 4, static_cast<DWORD>(first.size() - 4), consumed, kVersion));
  EXPECT_EQ(consumed, first.size() - 4);
  // Equal bytes mean that order, types and empty values all survived, including both records named
  // Farm.
  EXPECT_EQ(SaveBytes(loaded.Get()), first);
  EXPECT_EQ(loaded->GetRecordCount(), 3);
  EXPECT_EQ(loaded->FindRecord("Farm")->GetInt("Food"), 3u);
  EXPECT_EQ(loaded->FindRecord("Spice")->GetInt("SpecialID"), 9u);
  EXPECT_EQ(loaded->GetPlacementLimit("Farm"), 1);  // the earlier Farm's limit stays
  EXPECT_EQ(loaded->GetNextIndex(), 3u);
}

TEST(PlanetImpDatabaseSave, GoldenRecordAndTheOlderLayout) {
  // One record written by hand: index 5, properties "A" (u32 7) and "S_T"
  // (text "hi"), in name order.
  const unsigned char body[] = {5, 0, 0, 0, 2,   0,   0,   0,                                //
                                1, 0, 0, 0, 'A', 1,   0,   0, 0, 8, 0, 0,  0, 7, 0, 0,   0,  //
                                3, 0, 0, 0, 'S', '_', 'T', 2, 0, 0, 0, 15, 0, 0, 0, 'h', 'i'};
  DatabaseRef db = qvtest::NewDatabase();
  CPlanetImpDBRecord* record = new CPlanetImpDBRecord(db.Get());
  record->AddRef();
  DWORD consumed = 0;
  ASSERT_TRUE(record->Load(body, sizeof(body), consumed, kVersion));
  EXPECT_EQ(consumed, sizeof(body));
  EXPECT_EQ(record->GetIndex(), 5);
  EXPECT_EQ(record->GetInt("A"), 7u);
  EXPECT_EQ(record->GetString("S_T"), "hi");
  MemBuffer out(nullptr);
  record->Save(out);
  void* data = nullptr;
  DWORD size = 0;
  out.GetData(data, size);
  ASSERT_EQ(size, sizeof(body) + 4);
  // The fixed bytes pin the format itself. If Save and Load changed together, a round trip would
  // still pass, but this comparison would fail.
  EXPECT_EQ(std::string(static_cast<const char*>(data) + 4, sizeof(body)),
            std::string(reinterpret_cast<const char*>(body), sizeof(body)));

  // Version 33 and older wrap the properties in a block with its own length.
  std::string old(reinterpret_cast<const char*>(body), 8);
  // The eight bytes of index and property count stay in front. The body has 42 bytes, so the block
  // length is 34 and the older record takes 46.
  const DWORD block = sizeof(body) - 8;
  old.append(reinterpret_cast<const char*>(&block), 4);
  old.append(reinterpret_cast<const char*>(body) + 8, block);
  // The bytes do not say which layout they use; only the version argument does, so passing the
  // wrong one would misread the block length as property data.
  ASSERT_TRUE(record->Load(old.data(), static_cast<DWORD>(old.size()), consumed, 33));
  EXPECT_EQ(consumed, old.size());
  EXPECT_EQ(record->GetString("S_T"), "hi");
  record->Release();
}

TEST(PlanetImpDatabaseSave, WrongMagicAndDamagedSavesLeaveItEmpty) {
  qvtest::LogCapture log;
  DatabaseRef db = LoadDatabase(R"(<PlanetImprovements>
      <Improvement><S_InternalName>Farm</S_InternalName><S_Name>Farm</S_Name><Food>2</Food></Improvement>
      <Improvement><S_InternalName>Mine</S_InternalName><Industry>4</Industry></Improvement>
    </PlanetImprovements>)");
  std::string bytes = SaveBytes(db.Get()).substr(4);
  DatabaseRef target = qvtest::NewDatabase();
  DWORD consumed = 0;

  std::string wrong = bytes;
  // One changed byte in the leading magic is enough for the load to be refused.
  wrong[0] = 2;
  EXPECT_FALSE(target->Load(wrong.data(), static_cast<DWORD>(wrong.size()), consumed, kVersion));
  EXPECT_EQ(target->GetRecordCount(), 0);

  // Every cut of the record loads without a crash, and a short one is refused.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    // Each part is a copy of just the cut length, so a read past the cut would leave the string
    // and not quietly land in the rest of the full save.
    const std::string part = bytes.substr(0, cut);
    EXPECT_FALSE(target->Load(part.data(), static_cast<DWORD>(part.size()), consumed, kVersion)) << cut;
    // The same target takes every attempt, so records left over from a load that failed halfway
    // would show up here.
    EXPECT_EQ(target->GetRecordCount(), 0) << cut;
  }
  // Huge counts and lengths fail instead of allocating.
  for (std::size_t at : {8u, 12u, 20u, 24u}) {
    // A fresh copy for each offset means that one word at a time is damaged, here to 0xFFFFFFFF,
    // with the rest intact.
    std::string hostile = bytes;
    hostile[at] = hostile[at + 1] = hostile[at + 2] = hostile[at + 3] = '\xFF';
    EXPECT_FALSE(target->Load(hostile.data(), static_cast<DWORD>(hostile.size()), consumed, kVersion)) << at;
  }
  // After all those failures the same object must still accept the undamaged save.
  EXPECT_TRUE(target->Load(bytes.data(), static_cast<DWORD>(bytes.size()), consumed, kVersion));
  EXPECT_EQ(target->GetRecordCount(), 2);
}

}  // namespace
