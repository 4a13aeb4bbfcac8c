/*
 * Checks how a scenario is read from its text file, how a translated copy replaces its texts, and
 * how it is written to and restored from a saved record. The plain fixture writes a file, loads it
 * and keeps the load result beside the captured log, so a test can compare the values read with
 * the errors reported. The save fixture builds on it: it turns a loaded scenario into a record
 * body and loads bodies into new or already filled scenarios. Records of the older layout are put
 * together by hand, and damaged ones must leave the scenario as it was.
 */
#include "data/scenario.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/membuffer.h"
#include "tests/game/data/game_test_support.h"
#include "tests/support/written_bytes.h"

namespace {

using ScenarioRef = qvtest::RefHolder<CScenario>;

class ScenarioTest : public ::testing::Test {
 protected:
  // Returns the scenario even when loading reports failure, because several tests check what was
  // kept from a faulty file. The file name matters too: the base name comes from it, and so does
  // the title when the file gives none.
  ScenarioRef Load(const std::string& name, const std::string& text) {
    ScenarioRef scenario(new CScenario());
    m_lastOk = scenario->LoadFromFile(m_log.Folders().WriteFile(name, text).c_str());
    return scenario;
  }
  std::string Log() const { return m_log.Text(); }

  qvtest::LogCapture m_log;
  // Result of the latest Load only; a second Load in the same test overwrites it.
  bool m_lastOk = false;
};

// A file with the "Ovrel" key, so race 13 is the menace race.
constexpr const char* kNewLayout = "[ACTIVE]\nOvrel=0\n";

// The file's 2 and 3 come out as 3 and 2, and other valid numbers stay as they are. A number
// outside the races makes the load report failure and leaves race 0.
TEST_F(ScenarioTest, PlayerRaceSwapsTheSecondAndThirdRace) {
  const struct {
    const char* value;
    LONG race;
    bool ok;
  } cases[] = {{"0", 0, true},   {"2", 3, true},   {"3", 2, true},  {"5", 5, true},
               {"13", 13, true}, {"14", 0, false}, {"-1", 0, false}};
  for (const auto& c : cases) {
    ScenarioRef s = Load("race.qv2scenario", std::string("[INFO]\nPlayerRace=") + c.value + "\n");
    EXPECT_EQ(s->GetPlayerRace(), c.race) << c.value;
    EXPECT_EQ(m_lastOk, c.ok) << c.value;
  }
  // The row with -1 was loaded after the one with 14, so this also relies on the log keeping
  // earlier messages.
  EXPECT_NE(Log().find("PlayerRace 14 is not a race"), std::string::npos) << Log();
}

// Human, Vorkash, Selvani and Orvanti are races 0 to 3. Vorkash and Selvani share team 2, so their
// relation is 10 both ways, whatever their own sections say (3 and 1).
TEST_F(ScenarioTest, TeamsStartAtRelationTenAndLaterSectionsWinOtherPairs) {
  ScenarioRef s = Load("teams.qv2scenario",
                       "[TEAM]\nVorkash=2\nSelvani=2\n"
                       "[Vorkash]\nSelvani=3\nHuman=4\n"
                       "[Selvani]\nVorkash=1\n"
                       "[Human]\nVorkash=6\nOrvanti=7\n");
  EXPECT_EQ(s->GetStartingRelation(1, 2), 10);
  EXPECT_EQ(s->GetStartingRelation(2, 1), 10);
  // Human and Vorkash have no team: Vorkash's section stands later in the
  // race table and so has the last word, in both directions.
  EXPECT_EQ(s->GetStartingRelation(0, 1), 4);
  EXPECT_EQ(s->GetStartingRelation(1, 0), 4);
  // The file has no [Orvanti] section at all. That counts as 0 towards Human and, coming later in
  // the table, replaces the 7 from [Human].
  EXPECT_EQ(s->GetStartingRelation(3, 0), 0);  // Orvanti's own section says 0
  EXPECT_EQ(s->GetStartingRelation(14, 0), 0);
  EXPECT_EQ(s->GetTeamNumber(1), 2);
}

TEST_F(ScenarioTest, ReadsRulesTextsAndDefaults) {
  ScenarioRef s = Load("bigRedWar.qv2scenario",
                       "[INFO]\nDescription=First line|second line\nConversation=talk\n"
                       "[RULES]\nResearchVictory=1\nDisableRange=1\nDisableMinor=2\nMinorInvade=1\n"
                       "[UNIVERSE]\nTechRate=3\nStarbaseLimit=9\n"
                       "[MORALITY]\nZyth=8\n[INTELLIGENCE]\nBrakk=4\n");
  EXPECT_TRUE(m_lastOk) << Log();
  // No Title key is given, so the title is made from the file name, while the base name below
  // keeps its original spelling.
  EXPECT_EQ(s->GetTitle(), "Big Red War");
  EXPECT_EQ(s->GetDescription(), "First line\nsecond line");
  // One Conversation key serves two getters: the version 47 test reads the same key back through
  // GetConversation.
  EXPECT_EQ(s->GetSecondConversation(), "talk");
  // The file does not mention this rule: conquest is on by default, whereas the cultural victory,
  // also not mentioned, is off.
  EXPECT_EQ(s->GetVictoryRule(CScenario::VICTORY_CONQUEST), 1);
  EXPECT_EQ(s->GetVictoryRule(CScenario::VICTORY_RESEARCH), 1);
  EXPECT_EQ(s->GetVictoryRule(CScenario::VICTORY_CULTURAL), 0);
  EXPECT_EQ(s->GetVictoryRule(5), 0);
  EXPECT_TRUE(s->IsRangeDisabled());
  EXPECT_FALSE(s->IsMinorDisabled());  // only 1 sets a flag
  EXPECT_TRUE(s->IsMinorInvadeAllowed());
  EXPECT_EQ(s->GetUniverseSetting(CScenario::UNIVERSE_TECH_RATE), 3);
  EXPECT_EQ(s->GetUniverseSetting(CScenario::UNIVERSE_STARBASE_LIMIT), 9);
  EXPECT_EQ(s->GetRaceMorality(5), 8);
  EXPECT_EQ(s->GetRaceMorality(0), 0);
  EXPECT_EQ(s->GetRaceIntelligence(6), 4);
  EXPECT_EQ(s->GetBaseName(), "bigRedWar");
}

TEST_F(ScenarioTest, ReadableNames) {
  const struct {
    const char* name;
    const char* readable;
  } cases[] = {{"bigRedWar", "Big Red War"}, {"2Fronts", "2Fronts"}, {"x", "X"}, {"", ""}, {"ABc", "A Bc"}};
  for (const auto& c : cases) {
    // Starts with old content to show that the result replaces it instead of being appended, even
    // for an empty name.
    std::string out = "old";
    MakeReadableName(out, c.name);
    EXPECT_EQ(out, c.readable) << c.name;
  }
  const std::string path = m_log.Folders().WriteFile("twoSuns.qv2scenario", "[INFO]\nTitle=Two|Suns\n");
  EXPECT_EQ(GetScenarioTitle(path.c_str()), "Two\nSuns");
  // No file of this name was written, so the title falls back to the readable form of the file
  // name.
  EXPECT_EQ(GetScenarioTitle((m_log.Folders().Root() + "/lostWorlds.qv2scenario").c_str()), "Lost Worlds");
}

// The same two events are read under both layouts. Without the Ovrel key the file's 11 becomes the
// menace race and 13 stays 13; with the key it is the other way round.
TEST_F(ScenarioTest, TheOldLayoutPutsTheMenaceRaceAtEleven) {
  const char* events = "[EVENT]\ncount=2\n[EVENT0]\ntype=1\nrace=11\n[EVENT1]\ntype=1\nrace=13\noutcome=1\n";
  ScenarioRef old = Load("old.qv2scenario", events);
  EXPECT_EQ(old->GetMorvanesRaceIndex(), 11);
  EXPECT_EQ(old->GetEvent(0)->GetRace(), RACE_ID_MENACE);
  EXPECT_EQ(old->GetEvent(1)->GetRace(), 13);
  ScenarioRef current = Load("new.qv2scenario", std::string(kNewLayout) + events);
  EXPECT_EQ(current->GetMorvanesRaceIndex(), 13);
  EXPECT_EQ(current->GetEvent(0)->GetRace(), 11);
  EXPECT_EQ(current->GetEvent(1)->GetRace(), RACE_ID_MENACE);
}

// The count in the file is only an upper limit. With count=100000 and two sections present, two
// events are made; a negative count makes none. The load reports failure in these cases but keeps
// the events that could be read.
TEST_F(ScenarioTest, EventCountsAreBoundedByTheSectionsPresent) {
  const struct {
    const char* text;
    ULONG events;
    const char* logged;
  } cases[] = {
      {"[EVENT]\ncount=100000\n[EVENT0]\ntype=1\n[EVENT1]\ntype=5\n", 2, "has EVENT sections for 2"},
      {"[EVENT]\ncount=-3\n[EVENT0]\ntype=1\n", 0, "count -3"},
      // A missing type yields no event: it is left out, the others stay.
      {"[EVENT]\ncount=3\n[EVENT0]\ntype=2\n[EVENT1]\nrace=4\n[EVENT2]\ntype=6\n", 1, "[EVENT1] type -1"},
  };
  for (const auto& c : cases) {
    ScenarioRef s = Load("events.qv2scenario", c.text);
    EXPECT_EQ(s->GetEventCount(), c.events) << c.text;
    EXPECT_FALSE(m_lastOk) << c.text;
    EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
  }
  // The last row has two bad sections, a missing type read as -1 and an unknown type 6. Both must
  // be logged, so reading goes on after the first bad one.
  EXPECT_NE(Log().find("[EVENT2] type 6"), std::string::npos) << Log();
}

// Starting=4 covers entries 0 to 3. Entry 1 is empty, entry 2 is missing and entry 7 lies beyond
// the count, so two remain and are packed together: "Lasers" moves from 3 to index 1.
TEST_F(ScenarioTest, TechnologyListsSkipMissingAndEmptyEntries) {
  ScenarioRef s =
      Load("techs.qv2scenario",
           "[TECHNOLOGY]\nStarting=4\nStarting0=Trade\nStarting1=\nStarting3=Lasers\nStarting7=Far\n"
           "Restricted=1\nRestricted0=Cloning\n");
  ASSERT_EQ(s->GetStartingTechCount(), 2u);
  EXPECT_STREQ(s->GetStartingTech(0), "Trade");
  EXPECT_STREQ(s->GetStartingTech(1), "Lasers");
  EXPECT_EQ(s->GetStartingTech(2), nullptr);
  EXPECT_STREQ(s->GetRestrictedTech(0), "Cloning");
}

// Keys present in the copy replace the text, even with an empty value, and missing keys leave it
// alone. The copy cannot add events: its count=9 is ignored and the text for [EVENT2] has no event
// to go to.
TEST_F(ScenarioTest, ReloadTextsTakesWhatTheLanguageCopyHas) {
  ScenarioRef s = Load("story.qv2scenario",
                       "[INFO]\nTitle=War\nVictory=Won\nDefeat=Lost\n[TEAM]\nName1=Reds\nName2=Blues\n"
                       "[EVENT]\ncount=2\n[EVENT0]\ntype=1\ndescription=first\n[EVENT1]\ntype=1\n");
  const std::string copy = m_log.Folders().WriteFile(
      "German/story.qv2scenario",
      "[INFO]\nTitle=Krieg|Zwei\nVictory=\n[TEAM]\nName2=Blaue\n"
      "[EVENT]\ncount=9\n[EVENT1]\ndescription=zweite\n[EVENT2]\ndescription=dritte\n");
  EXPECT_TRUE(s->ReloadTexts(copy.c_str()));
  EXPECT_EQ(s->GetTitle(), "Krieg\nZwei");
  EXPECT_EQ(s->GetVictoryText(), "");  // present, if empty
  EXPECT_EQ(s->GetDefeatText(), "Lost");
  EXPECT_STREQ(s->GetTeamName(0), "Reds");
  // The file numbers team names from 1 but the getter counts from 0, so Name2 is index 1.
  EXPECT_STREQ(s->GetTeamName(1), "Blaue");
  EXPECT_EQ(s->GetEvent(0)->GetText(), "first");
  EXPECT_EQ(s->GetEvent(1)->GetText(), "zweite");
}

// ---- The saved record

class ScenarioSaveTest : public ScenarioTest {
 protected:
  // Drops the four bytes written ahead of the body, because LoadState expects the body alone.
  static std::string Body(const MemBuffer& buffer) { return qvtest::WrittenText(buffer).substr(4); }

  std::string Save(const CScenario& s) {
    MemBuffer out(nullptr);
    const DWORD length = s.SaveState(out);
    const std::string body = Body(out);
    // The length SaveState returns must leave out those four leading bytes.
    EXPECT_EQ(length, body.size());
    return body;
  }

  // Loads body into a new scenario; null when the load fails.
  ScenarioRef Restore(const std::string& body, DWORD version = 52) {
    ScenarioRef s(new CScenario());
    DWORD consumed = 0;
    if (!s->LoadState(body.data(), static_cast<DWORD>(body.size()), consumed, version)) return nullptr;
    // Reading too little would go unnoticed otherwise, since the load itself can succeed with
    // bytes left over.
    EXPECT_EQ(consumed, body.size());
    return s;
  }
};

// Has one event of each kind from 0 to 5, so a round trip passes through every kind's own fields.
// Human and Vorkash are active on one team, which gives them a starting relation of 10 and gives
// the team event a pair to watch.
constexpr const char* kFullScenario =
    "[INFO]\nPlayerRace=2\nTitle=Full\nImage=Gfx\\full.png\nIntroScenePath=intro\nVictoryScenePath=won\n"
    "Conversation=talk\nDescription=desc\nVictory=v\nDefeat=d\n"
    "[RULES]\nMinorColonize=1\nDisableEspionage=1\nAITech=1\n"
    "[ACTIVE]\nOvrel=1\nHuman=1\nVorkash=1\n[TEAM]\nHuman=1\nVorkash=1\nName1=Blue\n"
    "[UNIVERSE]\nVelocity=2\n[TECHNOLOGY]\nStarting=1\nStarting0=Trade\nRestricted=1\nRestricted0=Cloning\n"
    "[EVENT]\ncount=6\n"
    "[EVENT0]\ntype=0\nrace=1\nstar=Nova Prime\noutcome=1\n"
    "[EVENT1]\ntype=1\nrace=13\n"
    "[EVENT2]\ntype=2\nrace=3\nrelation=6\nop=1\noutcome=1\ndescription=Befriend them\n"
    "[EVENT3]\ntype=3\nrace=4\nagents=2\nplanet=Ash\n"
    "[EVENT4]\ntype=4\nrace=5\nsectorX=2\nsectorY=3\noutcome=1\n"
    "[EVENT5]\ntype=5\nteamNum=1\n";

TEST_F(ScenarioSaveTest, SaveLoadSaveGivesTheSameBytes) {
  ScenarioRef s = Load("full.qv2scenario", kFullScenario);
  ASSERT_TRUE(m_lastOk) << Log();
  const std::string first = Save(*s);
  ScenarioRef loaded = Restore(first);
  ASSERT_TRUE(loaded) << Log();
  // Equal bytes alone would not reveal a field missing from both saving and loading, so the
  // getters below check values against the file.
  EXPECT_EQ(Save(*loaded), first);
  EXPECT_EQ(loaded->GetEventCount(), 6u);
  EXPECT_EQ(loaded->GetEvent(2)->GetText(), "Befriend them");
  EXPECT_EQ(loaded->GetEvent(1)->GetText(), "If Morvanes is eliminated then Defeat");
  EXPECT_EQ(loaded->GetStartingRelation(0, 1), 10);
  EXPECT_STREQ(loaded->GetStartingTech(0), "Trade");
  EXPECT_TRUE(loaded->IsEspionageDisabled());
  // The file's 2 became 3 when it was read. The record holds the converted race, so loading must
  // not swap it back to 2.
  EXPECT_EQ(loaded->GetPlayerRace(), 3);
}

// A record of the layout before version 48: the base name, path, race, no
// events, only three texts, the lists, the six blocks (with the sizes
// given) and the three flags.
std::string OldRecord(DWORD firstBlockSize, DWORD eventCount) {
  // Builds the body alone, without the four leading bytes, so callers hand it to LoadState
  // unchanged. Only the event count is written, never an event: a caller asking for more than 0
  // must insert the events itself or expect the load to fail.
  MemBuffer b(nullptr);
  b.WriteValue(DWORD{3});
  b.Write("old", 3);
  b.WriteString("Data/old.qv2scenario");
  b.WriteValue(LONG{1});
  b.WriteValue(eventCount);
  for (const char* text : {"description", "victory", "defeat"}) b.WriteString(text);
  b.WriteValue(BYTE{0});
  b.WriteValue(BYTE{1});
  for (int list = 0; list < 4; ++list) b.WriteValue(DWORD{0});
  // The first size is a parameter so that a test can exceed the field by one byte: 144 loads and
  // 145 is refused. The block's content grows with it, so the record stays consistent in itself.
  const DWORD sizes[] = {firstBlockSize, 784, 20, 56, 56, 56};
  for (DWORD size : sizes) {
    b.WriteValue(size);
    const std::string bytes(size, '\0');
    b.Write(bytes.data(), size);
  }
  for (int flag = 0; flag < 3; ++flag) b.WriteValue(BYTE{0});
  return qvtest::WrittenText(b);
}

// The scenario is first read from its file and the old record is then loaded over it. The record
// carries only description, victory and defeat, so title, scene paths and conversation must
// survive from the file.
TEST_F(ScenarioSaveTest, AVersion47RecordKeepsTheFiveSceneTexts) {
  ScenarioRef s = Load("full.qv2scenario", kFullScenario);
  const std::string record = OldRecord(144, 0);
  DWORD consumed = 0;
  ASSERT_EQ(s->LoadState(record.data(), static_cast<DWORD>(record.size()), consumed, 47), 1) << Log();
  EXPECT_EQ(consumed, record.size());
  EXPECT_EQ(s->GetTitle(), "Full");
  EXPECT_EQ(s->GetIntroScenePath(), "intro");
  EXPECT_EQ(s->GetConversation(), "talk");
  EXPECT_EQ(s->GetDescription(), "description");
  EXPECT_EQ(s->GetDefeatText(), "defeat");
  EXPECT_EQ(s->GetBaseName(), "old");
  // The loaded events join the six of the file.
  EXPECT_EQ(s->GetEventCount(), 6u);
}

// A load that fails must change nothing. Each damaged record is loaded over a complete scenario,
// whose saved bytes have to be the same before and after.
TEST_F(ScenarioSaveTest, ARecordThatDoesNotFitLoadsNothing) {
  std::string unknownKind = OldRecord(144, 1);
  // The event follows the name (4 + 3), the path (4 + 20), the race and the
  // count: make it one of kind 9.
  constexpr std::size_t kEventsAt = 7 + 24 + 4 + 4;
  // Four bytes hold the kind and twelve zero bytes stand for the rest of the event. The lengths
  // are given explicitly because a string built from a plain literal would end at its first zero
  // byte.
  unknownKind.insert(kEventsAt, std::string("\x09\0\0\0", 4) + std::string(12, '\0'));
  std::string longName = OldRecord(144, 0);
  // Only the length word changes: the bytes 04 01 00 00 read as 0x0104 = 260, while the name
  // itself still has three characters.
  longName.replace(0, 4, std::string("\x04\x01\0\0", 4));  // 260 characters
  // The record cut to 60 bytes ends inside a text: 39 bytes come before the texts, "description"
  // takes 4 + 11 and ends at 54, and "victory" has its length and two characters left.
  const struct {
    const char* what;
    std::string record;
    const char* logged;
  } cases[] = {
      {"block of 145 bytes", OldRecord(145, 0), "block larger than its field (145)"},
      {"2^31 events", OldRecord(144, 0x80000000u), "event count larger than the record (2147483648)"},
      {"unknown event kind", unknownKind, "unknown event kind 9"},
      {"base name of 260", longName, "base name longer"},
      {"cut short", OldRecord(144, 0).substr(0, 60), "Scenario Data"},
  };
  for (const auto& c : cases) {
    ScenarioRef s = Load("full.qv2scenario", kFullScenario);
    const std::string before = Save(*s);
    DWORD consumed = 0;
    EXPECT_EQ(s->LoadState(c.record.data(), static_cast<DWORD>(c.record.size()), consumed, 47), 0) << c.what;
    EXPECT_EQ(Save(*s), before) << c.what;
    EXPECT_NE(Log().find(c.logged), std::string::npos) << c.what << "\n" << Log();
  }
}

}  // namespace
