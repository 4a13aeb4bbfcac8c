// The end-game record, the default high scores and custom maps: the XML the
// galaxy writes and where it writes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "data/tech.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_research.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_end_game_record.h"
#include "galaxy/galaxy_new_game.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/test_support.h"

namespace {

// Lists the direct children of Omnirank/Game in document order, duplicates included. A missing
// node gives an empty list, as pugixml returns null handles that can still be queried. It uses
// EXPECT because ASSERT cannot be used in a function that returns a value.
std::vector<std::string> ElementNames(const std::string& text) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(text.c_str()));
  std::vector<std::string> names;
  for (pugi::xml_node n : doc.child("Omnirank").child("Game").children()) names.push_back(n.name());
  return names;
}

// Text of the first child with that name, or an empty string if there is none. The text is copied
// into the returned string before the document that owns it is destroyed.
std::string Value(const std::string& text, const char* name) {
  pugi::xml_document doc;
  doc.load_string(text.c_str());
  return doc.child("Omnirank").child("Game").child(name).text().get();
}

// Puts a session of its own into g_pGameSession and restores the earlier pointer on leaving.
// Copying is deleted because the global points at this object's member, and a copy would restore
// the pointer a second time.
class SessionScope {
 public:
  // The earlier pointer is saved in the initializer list, before the body replaces it.
  explicit SessionScope(UINT mode) : m_previous(g_pGameSession) {
    m_session.SetGameMode(mode);
    m_session.SetCharacterName("Pilot");
    g_pGameSession = &m_session;
  }
  ~SessionScope() { g_pGameSession = m_previous; }
  SessionScope(const SessionScope&) = delete;
  SessionScope& operator=(const SessionScope&) = delete;

 private:
  CGameSession m_session;
  CGameSession* m_previous;
};

class EndGameRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    classGalaxy& g = world.Galaxy();
    // The size given here comes back as the Width of 3 in the custom map test.
    g.Settings().SetGalaxySize(3, true);
    LayDefinitions();
    civ = world.AddEmpire(0);
    // Differs from the empire's slot, 0, so a test can tell which of the two was written.
    civ->Banner().m_RaceID = 4;
    civ->Banner().m_DisplayName = "Quelari Confederation";
    // One entry per technology, in the order LayDefinitions creates them: Optics 0, Hulls 1,
    // Drives 2. The value -1 marks one as known, and 0 does not.
    civ->Research().m_TechPoints.assign(3, 0);
    civ->Research().m_TechPoints[1] = -1;  // Hulls known
    // The game stands in its first year, which the record gives as 0 Years.
    g.Calendar().m_lYear = classGalaxy::FIRST_YEAR;
    // Sixteen digits; the tests expect them as the record's file name.
    CopyStamp("2233010112000001");
  }
  // A change of the game mode reloads the data set's definitions into the
  // galaxy: a test lays its technologies and mod again after it.
  void LayDefinitions() {
    classGalaxy& g = world.Galaxy();
    // Emptied first so the three technologies get indices 0 to 2 on every call, in step with
    // m_TechPoints.
    g.Techs().ClearTechs();
    for (const char* id : {"Optics", "Hulls", "Drives"}) g.Techs().GetOrCreateTech(id)->m_Cost = 100;
    // An active mod with a name lets the unranked case expect ModName, and makes its absence from
    // the ranked record meaningful.
    g.DataLoad().m_lModsActive = 1;
    g.DataLoad().m_ModName = "Quiet Stars";
  }
  void CopyStamp(const char* stamp) {
    std::string s(stamp);
    // Cuts or pads with zeros to one byte less than the buffer, so the copy leaves its last byte
    // alone. The padding also wipes an earlier stamp: "../../escaped" has 13 characters, and
    // without it the last three digits of the 16-digit stamp would remain behind it.
    s.resize(sizeof world.Galaxy().Creation().m_szGameStartStamp - 1, '\0');
    std::copy(s.begin(), s.end(), world.Galaxy().Creation().m_szGameStartStamp);
  }

  qvtest::SmallGalaxy world;
  classCivilization* civ = nullptr;
};

// Each row gives a game mode and the player globals, with elements that must and must not appear.
// When the local slot is CIV_SLOT_VIEWED, the viewed slot supplies the empire; if that is
// CIV_SLOT_VIEWED too, there is no empire and its rows drop out, while Score stays.
TEST_F(EndGameRecordTest, TheElementsOfRankedUnrankedAndAIOnlyGames) {
  struct Case {
    const char* name;
    UINT mode;
    ULONG local;
    bool aiTest;
    ULONG viewed;
    std::vector<std::string> present, absent;
  };
  const Case cases[] = {
      {"ranked",
       GAME_MODE_ONLINE_RANKED,
       0,
       false,
       0,
       {"DataChecksum", "Race", "TechTree", "AbilitiesBonus", "FileCheckSum"},
       {"RaceLogo", "RaceName", "LeaderName", "Weeks", "Months", "InterfaceColor", "ModName"}},
      {"unranked",
       GAME_MODE_NORMAL,
       0,
       false,
       0,
       {"RaceLogo", "RaceName", "LeaderName", "Weeks", "Months", "InterfaceColor", "ModName",
        "ModDescription"},
       {"DataChecksum"}},
      {"AI-only, viewing slot 0", GAME_MODE_NORMAL, CIV_SLOT_VIEWED, true, 0, {"Race", "TechTree"}, {}},
      {"AI-only, viewing nobody",
       GAME_MODE_NORMAL,
       CIV_SLOT_VIEWED,
       true,
       CIV_SLOT_VIEWED,
       {"Score"},
       {"Race", "TechTree", "AbilitiesBonus", "Alignment"}},
  };
  for (const Case& c : cases) {
    SessionScope session(c.mode);
    // Has to follow the session scope, because the mode set there can replace the definitions laid
    // in SetUp.
    LayDefinitions();
    // These globals keep their values between rows, so each row sets all three.
    g_ulLocalPlayerID = c.local;
    g_ulViewedPlayerID = c.viewed;
    g_bAITestMode = c.aiTest;
    std::string text;
    world.Galaxy().EndGameRecord().WriteEndGameRecord(text);
    const std::vector<std::string> names = ElementNames(text);
    // Stops here on an empty list, since front() and back() below are undefined for one.
    ASSERT_FALSE(names.empty()) << c.name;
    EXPECT_EQ(names.front(), "Version") << c.name;
    EXPECT_EQ(names.back(), "FileCheckSum") << c.name;
    for (const std::string& n : c.present)
      EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << c.name << " lacks " << n;
    for (const std::string& n : c.absent)
      EXPECT_EQ(std::find(names.begin(), names.end(), n), names.end()) << c.name << " has " << n;
    // Ranked games have a folder of their own. The other three rows share a folder and a stamp, so
    // each of their writes has to replace the file before it.
    const char* folder = c.mode == GAME_MODE_ONLINE_RANKED ? "/Omnirank/" : "/SandboxGames/";
    // The string handed back and the file on disk must agree byte for byte.
    EXPECT_EQ(qvtest::ReadFileBytes(plat::UserDataFolder() + folder + "2233010112000001.xml"), text)
        << c.name;
  }
  // The flag is global and outlives the fixture, so it is reset for the tests that follow.
  g_bAITestMode = false;
}

TEST_F(EndGameRecordTest, TheValuesOfTheEmpireRows) {
  SessionScope session(GAME_MODE_NORMAL);
  LayDefinitions();
  std::string text;
  world.Galaxy().EndGameRecord().WriteEndGameRecord(text);
  EXPECT_EQ(Value(text, "Years"), "0");
  EXPECT_EQ(Value(text, "PlayerName"), "Pilot");
  // The last technology is not known: the list ends with its separator.
  EXPECT_EQ(Value(text, "TechTree"), "0|1|");
  // Counts separators rather than values, so the test fixes the length of the list without
  // depending on its contents.
  const std::string abilities = Value(text, "AbilitiesBonus");
  EXPECT_EQ(std::count(abilities.begin(), abilities.end(), '|'), 35);
  EXPECT_EQ(Value(text, "CustomMap"), "NoCustomMap");

  // For a custom race the name attribute of Race carries the banner's display name, checked at the
  // end of this test.
  civ->Banner().m_RaceID = RACE_ID_CUSTOM;
  // Making the last technology known adds its index after the final separator: "0|1|" becomes
  // "0|1|2".
  civ->Research().m_TechPoints[2] = -1;
  text.clear();
  world.Galaxy().EndGameRecord().WriteEndGameRecord(text);
  EXPECT_EQ(Value(text, "TechTree"), "0|1|2");
  pugi::xml_document doc;
  doc.load_string(text.c_str());
  EXPECT_STREQ(doc.child("Omnirank").child("Game").child("Race").attribute("name").value(),
               "Quelari Confederation");
}

TEST_F(EndGameRecordTest, AStampThatIsNotTheGamesOwnNamesNoPath) {
  SessionScope session(GAME_MODE_NORMAL);
  // Dots and slashes in place of digits; used as it stands, this stamp would lead out of the
  // record's folder.
  CopyStamp("../../escaped");
  std::string text;
  world.Galaxy().EndGameRecord().WriteEndGameRecord(text);
  EXPECT_FALSE(plat::FileExists(plat::UserDataFolder() + "/escaped.xml"));
  // Read only after the write, because the writer replaces an unusable stamp in the galaxy itself.
  // The new one has digits only, at least 16 of them, and serves as both GameID and file name.
  const std::string stamp = world.Galaxy().Creation().m_szGameStartStamp;
  ASSERT_GE(stamp.size(), 16u);
  EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(Value(text, "GameID"), stamp);
  EXPECT_TRUE(plat::FileExists(plat::UserDataFolder() + "/SandboxGames/" + stamp + ".xml"));
}

// The committed default records are what WriteDefaultHighScores writes.
// They were made by running this test with QV_WRITE_DEFAULT_HIGH_SCORES set
// to gamedata/Umbrath/Data/DefaultHighScores.
TEST_F(EndGameRecordTest, TheDefaultHighScoresAreTheBundledFiles) {
  world.Galaxy().EndGameRecord().WriteDefaultHighScores();
  world.Galaxy().EndGameRecord().WriteDefaultHighScores();  // a second call overwrites the same files
  const std::string written = plat::InstallFolder() + "/Umbrath/Data/DefaultHighScores";
  const std::string bundled = qvtest::FixturePath("../../gamedata/Umbrath/Data/DefaultHighScores");
  const auto names = plat::ListFolder(written, "*.xml", plat::ListKind::Files);
  // Still twelve after two calls, so the file names do not change from one call to the next.
  ASSERT_EQ(names.size(), 12u);
  // The copy is made before the comparison, so a run that refreshes the bundled folder compares
  // against the files it has just put there.
  if (const char* out = std::getenv("QV_WRITE_DEFAULT_HIGH_SCORES")) {
    plat::CreateFolder(out);
    for (const std::string& name : names) {
      const std::string text = qvtest::ReadFileBytes(written + "/" + name);
      plat::ReplaceFile(std::string(out) + "/" + name, text.data(), text.size());
    }
  }
  for (const std::string& name : names) {
    const std::string text = qvtest::ReadFileBytes(written + "/" + name);
    EXPECT_EQ(text, qvtest::ReadFileBytes(bundled + "/" + name)) << name;
    // Compares the whole list, order included. Unlike a played game's record, these have neither
    // Version at the start nor FileCheckSum at the end.
    EXPECT_EQ(ElementNames(text),
              (std::vector<std::string>{"Score", "GalaxySize", "Difficulty", "Weeks", "Months", "Years",
                                        "Alignment", "GameID", "RaceName", "LeaderName", "RaceLogo",
                                        "InterfaceColor"}));
    // The same naming rule as for played games: the GameID plus the extension.
    EXPECT_EQ(Value(text, "GameID") + ".xml", name);
  }
}

TEST_F(EndGameRecordTest, CustomMapTitlesNameTheFileAndAnEmptyOneIsRefused) {
  classGalaxy& g = world.Galaxy();
  world.AddStar(4, 4);
  classPlanet* planet = world.AddPlanet(5, 4, 0);
  planet->SetName("Ferrow");
  civ->Banner().m_CivType = CIV_TYPE_MAJOR;
  // Returns 0 on success. The dot and the colon become underscores in the file name, A_B_C, while
  // the Title element keeps the text as given.
  EXPECT_EQ(g.EndGameRecord().SaveCustomMap("A.B:C", ""), 0);
  const std::string text = qvtest::ReadFileBytes(plat::UserDataFolder() + "/CustomMaps/A_B_C.QV2Map");
  ASSERT_FALSE(text.empty());
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(text.c_str()));
  const pugi::xml_node info = doc.child("QV2Map").child("Info");
  EXPECT_STREQ(info.child("Title").text().get(), "A.B:C");
  // In pugixml, empty() on a node means that it does not exist: an empty description is left out,
  // not written as an empty element.
  EXPECT_TRUE(info.child("Description").empty());
  EXPECT_STREQ(info.child("Width").text().get(), "3");
  EXPECT_STREQ(info.child("Size").text().get(), "0");
  EXPECT_STREQ(info.child("NumPlayers").text().get(), "1");
  EXPECT_STREQ(info.child("Planets").text().get(), "1");
  // The owner is written as the empire's race ID, 4, and not as its slot, 0.
  EXPECT_STREQ(doc.child("QV2Map").child("Planet").child("Owner").text().get(), "4");

  EXPECT_NE(g.EndGameRecord().SaveCustomMap("", "nothing"), 0);
  // The refused call left no file behind; the one listed is from the first save.
  EXPECT_EQ(plat::ListFolder(plat::UserDataFolder() + "/CustomMaps", "*", plat::ListKind::Files).size(), 1u);
}

}  // namespace
