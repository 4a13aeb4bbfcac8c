/*
 * Drives race configurations through their cycle: read from XML, looked up by name or index,
 * copied for a game and restored, retitled by a text pass, and written from an empire back to a
 * file. LoadRacesFile and the lookup functions work on the lists in the galaxy's definitions,
 * while LoadRacesInto fills the list it is given, which lets a test inspect a written file by
 * itself. The writer tests share the empire built by MakeTillan and run in the default edition and
 * in the base game, whose files differ in content and extension.
 */
#include "data/race_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/edition.h"
#include "data/game_definitions.h"
#include "data/tech.h"
#include "empire/civilization.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_race.h"
#include "empire/civilization_research.h"
#include "galaxy/galaxy_techs.h"
#include "tests/game/data/game_test_support.h"

namespace {

class RaceConfigTest : public ::testing::Test {
 protected:
  std::string Fixture() { return qvtest::FixturePath("data/races_basic.xml"); }
  // An empire with a value in every kind of row the race file writes.
  void MakeTillan(classCivilization& civ) {
    classGalaxy& galaxy = scope.Galaxy();
    // Creation order gives the ids: Root 0, Optics 1, Laser 2. SetTechKnown(2) below therefore
    // means Laser.
    galaxy.Techs().GetOrCreateTech("Root");
    galaxy.Techs().GetOrCreateTech("Optics");
    galaxy.Techs().GetOrCreateTech("Laser");

    civ.Banner().m_Name = "Tillan";
    civ.Banner().m_DisplayName = "Tillan Reach";
    civ.Banner().m_RaceID = 3;
    civ.Banner().m_CivType = 4;
    civ.Ethics().m_Alignment = 70;
    civ.Banner().m_RaceLeader = "Ana";
    civ.Banner().m_Homeworld = "Till";
    civ.Banner().m_Homestar = "Tillsun";
    // The ampersand and angle brackets have to be escaped by the writer, or the text would not
    // come back unchanged.
    civ.Identity().m_Description = "Tall & kind <mostly>";
    civ.Identity().m_AIPersonality = 8;
    civ.Identity().m_DialogueTag = "Generic";
    civ.Banner().m_Portrait = "Gfx\\Race\\RaceImage03";
    civ.Identity().m_RobotMovie = "NewsRobot_Alien";
    civ.Banner().m_Logo = "Gfx\\Race\\RaceLogo03";
    civ.Elections().m_PoliticalParty = 2;
    civ.Banner().m_RaceColor = 0xFF102030;
    civ.Banner().m_EngineColor = 0x00FFFFFF;  // alpha 0 is written as 255
    civ.Banner().m_ShipStyleName = "Tillan Style";
    civ.Banner().m_ModuleStyle = 1;
    civ.Abilities().m_SuperAbility = 4;
    civ.Identity().m_ResearchAdvantage = "Optics";
    // An ability has two numbers: index 1 is written as WEAPONS with the race's value 20, and as
    // Ability1 with the adjustment 5.
    civ.Abilities().m_RaceAbility[1] = 20;
    civ.Abilities().m_AbilityAdjust[1] = 5;
    civ.Abilities().m_RaceAbility[ABILITY_LOGISTICS] = 2;
    // The research state is sized by the technology count, so the reset has to follow the creation
    // of the technologies and precede SetTechKnown.
    civ.Research().ResetResearch(galaxy.Techs().GetTechCount());
    civ.Research().SetTechKnown(2);
  }
  CGameDefinitions& Defs() { return scope.Galaxy().Definitions(); }
  qvtest::GameScope scope;
};

TEST_F(RaceConfigTest, ReaderFillsTheListsAndReplacesByName) {
  // With index -1 a race is placed by name, replacing an entry of the same name or being added as
  // a new one.
  ASSERT_TRUE(LoadRacesFile(Fixture().c_str(), -1));
  ASSERT_EQ(Defs().m_RaceConfigs.size(), 2u);  // Tillan (replaced once) and Vey
  ASSERT_EQ(GetMinorRaceConfigCount(), 1);
  RaceConfig* tillan = FindRaceConfig("Tillan");
  ASSERT_NE(tillan, nullptr);
  EXPECT_STREQ(tillan->GetString("DisplayName", ""), "Second Tillan");
  EXPECT_EQ(FindRaceConfig("Skipped"), nullptr);
  EXPECT_EQ(FindMinorRaceConfig("Morro"), GetMinorRaceConfig(0));
  EXPECT_EQ(FindRaceConfigByDisplayName("Vey"), GetRaceConfig(1));
  // The display name of this entry is now "Second Tillan", so this hit shows that the lookup
  // accepts the Name as well.
  EXPECT_EQ(FindRaceConfigByDisplayName("Tillan"), tillan);
  EXPECT_EQ(GetRaceConfig(2), nullptr);
  EXPECT_EQ(GetRaceConfig(-1), nullptr);

  // The first Tillan, read alone: colours, repeated keys, nested attributes.
  RaceConfigList list;
  ASSERT_TRUE(LoadRacesInto(Fixture().c_str(), list));
  // LoadRacesInto does not merge by name: the two Tillan entries, Vey and Morro all stay.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].GetColor("RaceColor", 0), 0xFF0C2200u);
  std::vector<std::string> techs;
  EXPECT_EQ(list[0].GetValues("Tech", techs), 2);
  // Attributes count only on elements that carry a text.
  EXPECT_EQ(list[0].HasValue("Author"), 0);
  EXPECT_STREQ(list[0].GetString("Line", ""), "first");

  // An index applies to every race of the file, whatever its name.
  ASSERT_TRUE(LoadRacesFile(Fixture().c_str(), 1));
  // The Tillan entries went into slot 1 too, and Vey, which comes later in the file, replaced
  // them.
  EXPECT_STREQ(GetRaceConfig(1)->GetString("Name", ""), "Vey");
  EXPECT_EQ(GetMinorRaceConfigCount(), 1);  // Morro: outside the minor list, so by name
}

TEST_F(RaceConfigTest, EmptyNameFindsNothing) {
  RaceConfig nameless;
  nameless.AddValue("Name", "");
  // An entry with an empty name is now stored, so a lookup that merely compared names would find
  // it.
  StoreRaceConfig(nameless, true, -1);
  EXPECT_EQ(FindRaceConfig(""), nullptr);
  EXPECT_EQ(FindRaceConfig(nullptr), nullptr);
  EXPECT_EQ(FindGameRaceConfig(""), nullptr);
}

TEST_F(RaceConfigTest, GameCopyAndRestore) {
  // Nothing is loaded yet, and copying an empty list is reported as a failure.
  EXPECT_EQ(CopyRaceConfigsForGame(), E_FAIL);
  ASSERT_TRUE(LoadRacesFile(Fixture().c_str(), -1));
  EXPECT_EQ(CopyRaceConfigsForGame(), 0);
  Defs().m_GameRaceConfigs[0].SetString("DisplayName", "Changed");
  Defs().m_GameRaceConfigs[1].SetString("DisplayName", "Changed too");
  // The argument is the index to leave alone, not the one to restore: entry 0 keeps "Second
  // Tillan" while entry 1 takes the game's "Changed too". With -1 no entry is spared, so entry 0
  // changes as well.
  RestoreRaceConfigsFromGame(0);
  EXPECT_STREQ(GetRaceConfig(0)->GetString("DisplayName", ""), "Second Tillan");
  EXPECT_STREQ(GetRaceConfig(1)->GetString("DisplayName", ""), "Changed too");
  RestoreRaceConfigsFromGame(-1);
  EXPECT_STREQ(GetRaceConfig(0)->GetString("DisplayName", ""), "Changed");
  ClearRaceConfigs();
  EXPECT_EQ(GetRaceConfig(0), nullptr);
  // Clearing empties the main list; the minor races stay.
  EXPECT_EQ(GetMinorRaceConfigCount(), 1);
}

TEST_F(RaceConfigTest, TextPassReplacesOnlyNonEmptyTexts) {
  ASSERT_TRUE(LoadRacesFile(Fixture().c_str(), -1));
  // Gives the empty Homeworld element below a value it must not wipe out.
  GetRaceConfig(0)->SetString("Homeworld", "Till");
  pugi::xml_document doc;
  // Alignment is not a text and must be ignored, Morro checks that the minor list is reached, and
  // Nobody matches no entry and must not be added.
  doc.load_string(
      "<Races>"
      "<Race Name='Tillan'><DisplayName>Reich von Till</DisplayName><Homeworld></Homeworld>"
      "<Homestar>Tillstern</Homestar><Alignment>1</Alignment></Race>"
      "<Race Name='Morro'><CivType>3</CivType><Homestar>Morrostern</Homestar></Race>"
      "<Race Name='Vey'><DisplayName>Weh</DisplayName></Race>"
      "<Race Name='Nobody'><DisplayName>Niemand</DisplayName></Race>"
      "</Races>");
  ReadRaceTextsXml(doc);
  // RaceID 3: the display name also becomes the name.
  RaceConfig* tillan = GetRaceConfig(0);
  EXPECT_STREQ(tillan->GetString("Name", ""), "Reich von Till");
  EXPECT_STREQ(tillan->GetString("DisplayName", ""), "Reich von Till");
  EXPECT_STREQ(tillan->GetString("Homeworld", ""), "Till");
  EXPECT_STREQ(tillan->GetString("Homestar", ""), "Tillstern");
  EXPECT_EQ(tillan->HasValue("Alignment"), 0);
  EXPECT_STREQ(GetMinorRaceConfig(0)->GetString("Homestar", ""), "Morrostern");
  // RaceID 20 keeps its name.
  EXPECT_STREQ(GetRaceConfig(1)->GetString("Name", ""), "Vey");
  EXPECT_STREQ(GetRaceConfig(1)->GetString("DisplayName", ""), "Weh");
  EXPECT_EQ(Defs().m_RaceConfigs.size(), 2u);
}

TEST_F(RaceConfigTest, WrittenRaceReadsBackWithEveryKeyEqual) {
  CivilizationState civ;
  MakeTillan(civ);

  const std::string path = scope.Folders().User() + "/Tillan.customracexml";
  ASSERT_TRUE(WriteRaceXml(path.c_str(), &civ));
  RaceConfigList list;
  ASSERT_TRUE(LoadRacesInto(path.c_str(), list));
  ASSERT_EQ(list.size(), 1u);  // DataChecksum is skipped through NoParse
  const RaceConfig& race = list[0];

  // ConfigVersion 25, AIAbilities 50 and FinancialResources 100 are not set in MakeTillan; the
  // writer supplies them. ShortEmpireName repeats the display name.
  const std::pair<const char*, const char*> texts[] = {
      {"Name", "Tillan"},
      {"ConfigVersion", "25"},
      {"RaceID", "3"},
      {"CivType", "4"},
      {"DisplayName", "Tillan Reach"},
      {"Alignment", "70"},
      {"ShortEmpireName", "Tillan Reach"},
      {"RaceLeader", "Ana"},
      {"Homeworld", "Till"},
      {"Homestar", "Tillsun"},
      {"GeneratedDescription", "0"},
      {"Description", "Tall & kind <mostly>"},
      {"AIPersonality", "8"},
      {"DialogueTag", "Generic"},
      {"Portrait", "Gfx\\Race\\RaceImage03"},
      {"RobotMovie", "NewsRobot_Alien"},
      {"Logo", "Gfx\\Race\\RaceLogo03"},
      {"PoliticalParty", "2"},
      {"ShipStyle", "Tillan Style"},
      {"ModuleStyle", "1"},
      {"AIAbilities", "50"},
      {"Aggression", "50"},
      {"FinancialResources", "100"},
      {"CPUUsage", "0"},
      {"SuperAbility", "4"},
      {"ResearchAdvantage", "Optics"},
      {"WEAPONS", "20"},
      {"Ability1", "5"},
      {"LOGISTICS", "2"},
      {"Ability28", "0"},
      {"COLONIZERADIOACTIVE", "0"},
      {"Ability35", "0"},
  };
  for (const auto& [key, value] : texts) {
    // The fallback "(missing)" equals none of the expected values, so an absent key fails the row.
    EXPECT_STREQ(race.GetString(key, "(missing)"), value) << key;
  }
  EXPECT_EQ(race.GetColor("RaceColor", 0), 0xFF102030u);
  EXPECT_EQ(race.GetColor("EngineColor", 0), 0xFFFFFFFFu);
  EXPECT_EQ(race.HasValue("FriendlyTradeMovie"), 0);  // empty texts write nothing
  EXPECT_EQ(race.HasValue("AbilitiesDescription"), 0);
  std::vector<std::string> techs;
  race.GetValues("Tech", techs);
  // Root is listed though MakeTillan never marks it known, since id 0 counts as known. Optics is
  // only the research advantage, so it is left out.
  EXPECT_EQ(techs, (std::vector<std::string>{"Root", "Laser"}));

  // Every key the writer wrote reads back as the civ holds it: a second
  // write of the same empire gives the same file.
  const std::string path2 = scope.Folders().User() + "/again.customracexml";
  ASSERT_TRUE(WriteRaceXml(path2.c_str(), &civ));
  EXPECT_EQ(qvtest::ReadFileBytes(path), qvtest::ReadFileBytes(path2));

  // Without logistics the writer puts the base of 4 after the adjustment.
  civ.Abilities().m_RaceAbility[ABILITY_LOGISTICS] = 0;
  ASSERT_TRUE(WriteRaceXml(path.c_str(), &civ));
  list.clear();
  ASSERT_TRUE(LoadRacesInto(path.c_str(), list));
  EXPECT_STREQ(list[0].GetString("LOGISTICS", ""), "4");
}

// The base game writes a shorter race file: of each kind of row, what it
// keeps and what it leaves out.
TEST_F(RaceConfigTest, BaseGameWritesTheShorterUtf8RaceFile) {
  // Switches the edition for the rest of the test, so both the writing and the reading back run as
  // the base game.
  ScopedEdition base(Edition::Base);
  CivilizationState civ;
  MakeTillan(civ);
  // Set so that the absent RaceMusic row proves the key is left out, not just skipped as an empty
  // text.
  civ.Identity().m_RaceMusic = "Tillan Anthem";
  const std::string path = scope.Folders().User() + "/Tillan.raceconfig";
  ASSERT_TRUE(WriteRaceXml(path.c_str(), &civ));
  EXPECT_NE(qvtest::ReadFileBytes(path).find("encoding=\"UTF-8\""), std::string::npos);
  RaceConfigList list;
  ASSERT_TRUE(LoadRacesInto(path.c_str(), list));
  ASSERT_EQ(list.size(), 1u);
  const RaceConfig& race = list[0];

  // A null value marks a key that must not be in the file at all.
  const char* const absent = nullptr;
  const std::pair<const char*, const char*> rows[] = {
      {"ConfigVersion", "25"},
      {"RaceID", absent},
      {"CivType", absent},
      {"DisplayName", "Tillan Reach"},
      {"Alignment", "70"},
      {"ShortEmpireName", "Tillan Reach"},
      {"RaceLeader", "Ana"},
      {"GeneratedDescription", absent},
      {"Description", "Tall & kind <mostly>"},
      {"AIPersonality", absent},
      {"DialogueTag", absent},
      {"Portrait", "Gfx\\Race\\RaceImage03"},
      {"RobotMovie", absent},
      {"RaceMusic", absent},
      {"Logo", "Gfx\\Race\\RaceLogo03"},
      {"PoliticalParty", "2"},
      {"ShipStyle", "Tillan Style"},
      {"ModuleStyle", "1"},
      {"AIAbilities", absent},
      {"CPUUsage", absent},
      {"SuperAbility", absent},
      {"ResearchAdvantage", absent},
      {"WEAPONS", "20"},
      {"Ability1", absent},
      {"LOGISTICS", "2"},
      {"Ability28", absent},
      {"COLONIZERADIOACTIVE", "0"},
      {"Ability35", absent},
  };
  for (const auto& [key, value] : rows) {
    if (value == absent)
      EXPECT_EQ(race.HasValue(key), 0) << key;
    else
      EXPECT_STREQ(race.GetString(key, "(missing)"), value) << key;
  }
  EXPECT_EQ(race.GetColor("EngineColor", 0), 0xFFFFFFFFu);
  std::vector<std::string> techs;
  race.GetValues("Tech", techs);
  EXPECT_EQ(techs, (std::vector<std::string>{"Root", "Laser"}));

  // Without logistics: the base of 4, and still no numbered adjustment.
  civ.Abilities().m_RaceAbility[ABILITY_LOGISTICS] = 0;
  ASSERT_TRUE(WriteRaceXml(path.c_str(), &civ));
  list.clear();
  ASSERT_TRUE(LoadRacesInto(path.c_str(), list));
  EXPECT_STREQ(list[0].GetString("LOGISTICS", ""), "4");
  EXPECT_EQ(list[0].HasValue("Ability28"), 0);
}

TEST_F(RaceConfigTest, GalaxyReadsAbilityValuesByRaceKey) {
  RaceConfig race;
  race.AddInt("WEAPONS", 20);
  race.AddInt("COLONIZERADIOACTIVE", 1);
  race.AddInt("Ability1", 99);  // an adjustment, not the race's value
  // The array starts uninitialised, so the zero expected in values[0] has to be written by the
  // call, though the race has no key for that ability.
  int values[NUM_ABILITIES];
  scope.Galaxy().Techs().ReadRaceAbilityValues(race, values);
  EXPECT_EQ(values[1], 20);
  EXPECT_EQ(values[ABILITY_COLONIZE_RADIOACTIVE], 1);
  EXPECT_EQ(values[0], 0);
}

TEST_F(RaceConfigTest, CustomRaceFileNameMustBeASingleValidName) {
  std::string path;
  EXPECT_TRUE(MakeCustomRaceFilePath(path, "User", "Tillan Reach"));
  // The separator is a backslash and the extension follows the edition: .customracexml by default,
  // .raceconfig in the base game.
  EXPECT_EQ(path, "User\\Tillan Reach.customracexml");
  {
    ScopedEdition base(Edition::Base);
    EXPECT_TRUE(MakeCustomRaceFilePath(path, "User", "Tillan Reach"));
    EXPECT_EQ(path, "User\\Tillan Reach.raceconfig");
  }
  // Path separators, a drive colon and dots are refused, so none of these names can point outside
  // the folder or bring its own extension.
  for (const char* bad : {"", "..", "../evil", "a\\b", "a/b", "c:x", "dot.name"}) {
    EXPECT_FALSE(MakeCustomRaceFilePath(path, "User", bad)) << bad;
    // Before the loop, path still holds the last good result, so a refused name must clear it.
    EXPECT_TRUE(path.empty());
  }
  EXPECT_FALSE(MakeCustomRaceFilePath(path, "User", nullptr));
}

}  // namespace
