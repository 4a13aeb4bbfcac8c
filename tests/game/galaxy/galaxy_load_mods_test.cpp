// The data loader: which folder's file wins, what a mod may add or
// replace, the language overlay, the checksums of the online data set (and
// that the checksum the programs are built with is the bundled set's), when
// a load happens at all, and that the player's files survive it.
#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/data_checksum.h"
#include "core/edition.h"
#include "data/component_def.h"
#include "data/custom_planets.h"
#include "data/high_score.h"
#include "data/political_party.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "data/star_types.h"
#include "data/tech.h"
#include "empire/civilization_ships.h"
#include "flow/game_session.h"
#include "galaxy/data_files.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/online_data_checksum.h"
#include "objects/anomaly.h"
#include "online_checksum/online_data_checksum.h"
#include "platform/files.h"
#include "ports/graphics_port.h"
#include "ports/ui_port.h"
#include "tests/game/data_set_folders.h"

namespace {

// Wraps entries in the root element of a technology file, so a test spells out only the entries
// that matter to it.
std::string Techs(const std::string& body) { return "<Technologies>" + body + "</Technologies>"; }
// One technology with an id and a shown name. Tests write the same id into several files under
// different names, and the name found after the load tells which file was used.
std::string Tech(const char* id, const char* name) {
  return std::string("<Industry ID=\"") + id + "\"><DisplayName>" + name + "</DisplayName></Industry>";
}
std::string Parties(const std::string& body) { return "<PoliticalParties>" + body + "</PoliticalParties>"; }

// A fresh data set with its galaxy; the galaxy goes before the folders.
struct LoadCase {
  // Declared first, so the folders exist before the galaxy is built and the files can be written
  // before Load is called.
  qvtest::DataSetFolders folders;
  GalaxyScope scope;
  // Refers to the galaxy that scope owns. Members are initialised in the order they are declared,
  // so this one has to stay below scope.
  classGalaxy& galaxy = scope.Galaxy();

  // Loads the ordinary data set by default and the online one with true. Files have to be
  // installed before the call, as a second call for the same set reads nothing unless
  // g_bForceDataReload is set.
  void Load(bool online = false) { galaxy.DataLoad().LoadMods(online); }
  // A missing technology gives "(none)" instead of a null pointer, so a failed comparison prints a
  // readable value and the test runs on.
  std::string TechName(const char* id) const {
    const classTech* tech = galaxy.Techs().FindTech(id, true);
    return tech != nullptr ? tech->m_DisplayName : "(none)";
  }
};

// Counts the cheater messages a load shows. It is the installed port from construction to
// destruction, so instances have to nest. The tests declare it before the galaxy, which therefore
// goes first and never outlives the port.
class RecordingUi : public UiPort {
 public:
  RecordingUi() : m_Previous(InstallUiPort(this)) {}
  ~RecordingUi() override { InstallUiPort(m_Previous); }
  void ShowCheaterMessage() override { ++m_CheaterMessages; }
  int m_CheaterMessages = 0;

 private:
  UiPort* m_Previous;
};

// The folders rank from Data over Data/English and the mod's root to the mod's Data folder. Each
// case writes the same technology id into some of them, named after the folder. The fourth case,
// for example, fills all four and expects "ModData"; the fifth has only Data and the mod's Data
// folder and expects the same.
TEST(DataLoad, ALaterFolderWinsTheMainFile) {
  struct Case {
    bool english, modRoot, modData;
    const char* winner;
    bool fromMod;
  };
  const Case cases[] = {
      {false, false, false, "Data", false},  {true, false, false, "English", false},
      {true, true, false, "ModRoot", true},  {true, true, true, "ModData", true},
      {false, false, true, "ModData", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.winner);
    LoadCase load;
    load.folders.Install("Data/TechTree.xml", Techs(Tech("Mining", "Data")));
    if (c.english) load.folders.Install("Data/English/TechTree.xml", Techs(Tech("Mining", "English")));
    if (c.modRoot) load.folders.Mod("TechTree.xml", Techs(Tech("Mining", "ModRoot")));
    if (c.modData) load.folders.Mod("Data/TechTree.xml", Techs(Tech("Mining", "ModData")));
    // The mod is enabled in the first two cases as well, though it holds no TechTree.xml there: an
    // active mod without the file leaves the install's file in use.
    load.folders.EnableMod();
    load.Load();
    EXPECT_EQ(load.TechName("Mining"), c.winner);
    // The lookup also reports whether the winning file is the mod's. The language overlay depends
    // on that difference, as the overlay test below shows.
    bool fromMod = false;
    EXPECT_FALSE(load.galaxy.DataLoad().FindMainDataFile("TechTree", &fromMod).empty());
    EXPECT_EQ(fromMod, c.fromMod);
  }
}

// The kinds differ in what a mod's subfolder may do. Technologies found there are added, resource
// types are ignored, and a star type of a known name is added beside the first one, giving 1 + 1 =
// 2 instead of being merged.
TEST(DataLoad, WhatAModFolderMayAddOrReplace) {
  LoadCase load;
  load.folders.Install("Data/TechTree.xml", Techs(Tech("Mining", "Mining")));
  load.folders.Mod("Data/Techs/More.xml", Techs(Tech("Drilling", "Drilling")));
  const std::string resources =
      "<ResourceTypes><Res><InternalName>Ore</InternalName><ID>1</ID></Res></ResourceTypes>";
  load.folders.Install("Data/ResourceTypes.xml", resources);
  load.folders.Mod("Data/ResourceTypes/Extra.xml",
                   "<ResourceTypes><Res><InternalName>Gas</InternalName><ID>2</ID></Res></ResourceTypes>");
  const std::string star = "<StarType><InternalName>Yellow</InternalName></StarType>";
  load.folders.Install("Data/StarTypes.xml", "<StarTypes>" + star + "</StarTypes>");
  load.folders.Mod("Data/StarTypes/Same.xml", "<StarTypes>" + star + "</StarTypes>");
  // An entry marked NoParse="1" is passed over as if it were not in the file.
  load.folders.Install("Data/PoliticalParties.xml",
                       Parties("<P><InternalName>Kept</InternalName></P>"
                               "<P NoParse=\"1\"><InternalName>Skipped</InternalName></P>"));
  load.folders.EnableMod();
  load.Load();

  EXPECT_EQ(load.TechName("Mining"), "Mining");  // the main file stays the install's
  EXPECT_EQ(load.TechName("Drilling"), "Drilling");
  EXPECT_NE(load.galaxy.Registries().FindResourceTypeByName("Ore"), nullptr);
  EXPECT_EQ(load.galaxy.Registries().FindResourceTypeByName("Gas"), nullptr);
  EXPECT_EQ(load.galaxy.Techs().GetStarTypeCount(), 2);  // the same name, added again
  EXPECT_NE(load.galaxy.Registries().FindPoliticalPartyByName("Kept"), nullptr);
  EXPECT_EQ(load.galaxy.Registries().FindPoliticalPartyByName("Skipped"), nullptr);

  // The mod's own main file replaces the resource types whole.
  LoadCase replaced;
  replaced.folders.Install("Data/ResourceTypes.xml", resources);
  // Here the file lies in the mod's root and not in a ResourceTypes subfolder, so it counts as the
  // main file. The install's file is then not read at all, which is why Ore is gone and not merely
  // joined by Gas.
  replaced.folders.Mod(
      "ResourceTypes.xml",
      "<ResourceTypes><Res><InternalName>Gas</InternalName><ID>1</ID></Res></ResourceTypes>");
  replaced.folders.EnableMod();
  replaced.Load();
  EXPECT_EQ(replaced.galaxy.Registries().FindResourceTypeByName("Ore"), nullptr);
  EXPECT_NE(replaced.galaxy.Registries().FindResourceTypeByName("Gas"), nullptr);
}

// An overlay changes entries that exist already. "Gruene" replaces the party's shown name, the
// empty Description leaves "Trees first" standing, and the party known only to the overlay is not
// created.
TEST(DataLoad, TheLanguageOverlayReplacesOnlyTextsThatSaySomething) {
  const std::string party =
      "<P><InternalName>Greens</InternalName><DisplayName>Greens</DisplayName>"
      "<Description>Trees first</Description></P>";
  const std::string overlayParty =
      "<P><InternalName>Greens</InternalName><DisplayName>Gruene</DisplayName><Description></Description></P>"
      "<P><InternalName>Unknown</InternalName><DisplayName>Nobody</DisplayName></P>";
  // Whether the overlay applies is decided for each kind of data by itself. In the second pass the
  // technology file comes from the mod, so "Mod Mining" stays and "Bergbau" is not used, while the
  // parties still come from the data set and are translated in both passes.
  for (const bool modMain : {false, true}) {
    SCOPED_TRACE(modMain ? "main file from the mod" : "main file from the data set");
    LoadCase load;
    load.folders.SetLanguage("Deutsch");
    load.folders.Install("Data/TechTree.xml", Techs(Tech("Mining", "Mining")));
    load.folders.Install("Data/Deutsch/TechTree.xml", Techs(Tech("Mining", "Bergbau")));
    load.folders.Install("Data/PoliticalParties.xml", Parties(party));
    load.folders.Install("Data/Deutsch/PoliticalParties.xml", Parties(overlayParty));
    if (modMain) {
      load.folders.Mod("TechTree.xml", Techs(Tech("Mining", "Mod Mining")));
      load.folders.EnableMod();
    }
    load.Load();
    EXPECT_EQ(load.TechName("Mining"), modMain ? "Mod Mining" : "Bergbau");
    const classPoliticalPartyType* greens = load.galaxy.Registries().FindPoliticalPartyByName("Greens");
    ASSERT_NE(greens, nullptr);
    EXPECT_STREQ(greens->m_DisplayName, "Gruene");
    EXPECT_STREQ(greens->m_Description, "Trees first");
    EXPECT_EQ(load.galaxy.Registries().FindPoliticalPartyByName("Unknown"),
              nullptr);  // a translation creates nothing
  }

  LoadCase english;  // English: no overlay at all
  english.folders.Install("Data/TechTree.xml", Techs(Tech("Mining", "Mining")));
  english.folders.Install("Data/English/Deutsch.xml", "<x/>");
  english.Load();
  EXPECT_EQ(english.TechName("Mining"), "Mining");
}

TEST(DataLoad, BrokenAndMissingFilesAreLoggedAndTheLoadGoesOn) {
  LoadCase load;
  // The text ends before either element is closed, so the parser rejects the whole file and not
  // even the technology it had begun is created.
  load.folders.Install("Data/TechTree.xml", "<Technologies><Industry ID=\"Mining\">");
  load.folders.Install("Data/PoliticalParties.xml", Parties("<P><InternalName>Kept</InternalName></P>"));
  load.Load();
  const std::string& log = load.folders.Log();
  EXPECT_NE(log.find("TechTree.xml: "), std::string::npos) << log;  // path and parser message
  // This test installs no QV2Types.xml. The missing file costs one log line, and the parties are
  // loaded all the same.
  EXPECT_NE(log.find("Missing data file: QV2Types.xml"), std::string::npos);
  EXPECT_NE(load.galaxy.Registries().FindPoliticalPartyByName("Kept"), nullptr);
  EXPECT_EQ(load.galaxy.Techs().FindTech("Mining", true), nullptr);
}

// The line "Clear data definitions." is logged once for each load that really runs, so its count
// tells a real load from a call that returned early: 1 after two ordinary calls, 2 after the
// online set, 3 after the forced reload.
TEST(DataLoad, ALoadRunsOncePerDataSetAndTheFirstLoadOnlyKindsOnce) {
  LoadCase load;
  load.folders.Install("Data/TechTree.xml", Techs(Tech("Mining", "Mining")));
  load.folders.Install("Data/English/stars.txt", "Sol\n");
  load.folders.Install("Data/TerrainColorSchemes.xml", "<TerrainColorSchemes/>");
  load.folders.Install("OmnirankData/TechTree.xml", Techs(Tech("Mining", "Ranked Mining")));
  load.Load();
  load.Load();
  EXPECT_EQ(load.folders.LogCount("Clear data definitions."), 1);
  EXPECT_EQ(load.galaxy.DataLoad().GetDataLoadState(), classGalaxy::DATA_LOADED_NORMAL);
  EXPECT_EQ(load.galaxy.DataLoad().TerrainColorSchemeFiles().size(), 1u);

  load.Load(true);  // the other set: everything again but the first-load-only kinds
  EXPECT_EQ(load.folders.LogCount("Clear data definitions."), 2);
  // Star names are not read again for the second set, and clearing the definitions must not lose
  // them: name 0 is still "Sol" afterwards.
  EXPECT_EQ(load.folders.LogCount("Reading Star Names\n"), 1);
  EXPECT_STREQ(load.galaxy.DataLoad().GetStarName(0), "Sol");
  EXPECT_EQ(load.galaxy.DataLoad().TerrainColorSchemeFiles().size(), 1u);
  EXPECT_EQ(load.TechName("Mining"), "Ranked Mining");

  // The online set is loaded already, so without the flag this call would do nothing. The load
  // also resets the flag; if it stayed set, every later call would read all the files again.
  g_bForceDataReload = true;  // a saved game replaced the definitions
  load.Load(true);
  EXPECT_EQ(load.folders.LogCount("Clear data definitions."), 3);
  EXPECT_FALSE(g_bForceDataReload);
}

// The player's own ship styles are the expansion's: the base game reads
// only the shipped ones.
TEST(DataLoad, OnlyTheExpansionReadsThePlayersOwnShipStyles) {
  for (const Edition edition : {Edition::Expansion, Edition::Base}) {
    // The edition is set before the galaxy is built and put back only after it is gone, because
    // locals are destroyed in reverse order. The other tests that run both editions rely on the
    // same order.
    ScopedEdition scoped(edition);
    const bool base = edition == Edition::Base;
    SCOPED_TRACE(base ? "base" : "expansion");
    LoadCase load;
    load.folders.Install("Data/English/ShipStyles/Styles.xml",
                         "<QV2ShipStyles><ShipStyle Name=\"Shipped Style\"/></QV2ShipStyles>");
    load.folders.User("ShipStyles/Mine.xml",
                      "<QV2ShipStyles><ShipStyle Name=\"Own Style\"/></QV2ShipStyles>");
    load.Load();
    EXPECT_NE(load.galaxy.Ships().FindShipStyle("Shipped Style"), nullptr);
    EXPECT_EQ(load.galaxy.Ships().FindShipStyle("Own Style") != nullptr, !base);
  }
}

// The terrain edge masks come from the install, the player's folder and the
// mod; the base game's from the install alone.
TEST(DataLoad, OnlyTheExpansionTakesTerrainMasksFromThePlayerAndTheMod) {
  // Stands in for the graphics side and keeps the registered folders in the order the loader hands
  // them over.
  struct FolderRecorder : GraphicsPort {
    void RegisterTerrainEdgeMasks(const std::string& folder) override { folders.push_back(folder); }
    std::vector<std::string> folders;
  };
  for (const Edition edition : {Edition::Expansion, Edition::Base}) {
    ScopedEdition scoped(edition);
    const bool base = edition == Edition::Base;
    SCOPED_TRACE(base ? "base" : "expansion");
    LoadCase load;
    load.folders.Install("gfx/Terrain/1SideN_a.png", "x");
    load.folders.User("gfx/Terrain/1SideN_b.png", "x");
    load.folders.Mod("gfx/Terrain/1SideN_c.png", "x");
    load.folders.EnableMod();
    FolderRecorder recorder;
    GraphicsPort* previous = InstallGraphicsPort(&recorder);
    load.Load();
    // The recorder is a local, so the previous port has to be back before the first ASSERT: a
    // failing ASSERT leaves the function and would leave the port pointing at a destroyed object.
    InstallGraphicsPort(previous);
    // One folder for the base game, three for the expansion: install, player and mod. It has to be
    // an ASSERT, because the next lines read element 0.
    ASSERT_EQ(recorder.folders.size(), base ? 1u : 3u);
    EXPECT_NE(recorder.folders[0].find("gfx/Terrain"), std::string::npos);
    EXPECT_EQ(recorder.folders[0].find(load.folders.ModFolder()), std::string::npos);
  }
}

// The base game names abilities 0 to 29 only: a technology's colonisation
// ability is an unknown tag there (logged, left at 0).
TEST(DataLoad, OnlyTheExpansionNamesTheColonisationAbilities) {
  for (const Edition edition : {Edition::Expansion, Edition::Base}) {
    ScopedEdition scoped(edition);
    const bool base = edition == Edition::Base;
    SCOPED_TRACE(base ? "base" : "expansion");
    LoadCase load;
    // The file holds one ability both editions know and one only the expansion knows. The first
    // must still be read as 2 in the base game, so an unknown tag does not cost the technology its
    // other values.
    load.folders.Install("Data/TechTree.xml",
                         Techs("<Industry ID=\"Mining\"><MiniaturizationAbility>2</MiniaturizationAbility>"
                               "<ColonizeToxicAbility>1</ColonizeToxicAbility></Industry>"));
    load.Load();
    const classTech* tech = load.galaxy.Techs().FindTech("Mining", true);
    ASSERT_NE(tech, nullptr);
    EXPECT_EQ(tech->m_Abilities[ABILITY_MINIATURIZATION], 2);
    EXPECT_EQ(tech->m_Abilities[ABILITY_COLONIZE_TOXIC], base ? 0 : 1);
    // The tag table follows the edition in force at the moment of the call, and -1 means that the
    // tag is unknown.
    EXPECT_EQ(FindAbilityTag("ColonizeRadioactiveAbility"), base ? -1 : ABILITY_COLONIZE_RADIOACTIVE);
  }
}

// The base game reads neither the mod's custom-planet folder nor the
// mining-base modules (it has no asteroid fields).
TEST(DataLoad, OnlyTheExpansionReadsTheModsCustomPlanetsAndTheMiningBaseModules) {
  for (const Edition edition : {Edition::Expansion, Edition::Base}) {
    ScopedEdition scoped(edition);
    const bool base = edition == Edition::Base;
    SCOPED_TRACE(base ? "base" : "expansion");
    LoadCase load;
    load.folders.Install("Data/CustomPlanets.xml",
                         "<CUSTOMPLANETS><S Name=\"Shipped\"><Planet Name=\"s1\"/></S></CUSTOMPLANETS>");
    load.folders.Mod("Data/CustomPlanets/More.xml",
                     "<CUSTOMPLANETS><S Name=\"Added\"><Planet Name=\"a1\"/></S></CUSTOMPLANETS>");
    load.folders.Install(
        "Data/AsteroidFieldMiningBaseModules.xml",
        "<AsteroidFieldMiningBaseModules><M><InternalName>ResearchMiningBase00</InternalName>"
        "</M></AsteroidFieldMiningBaseModules>");
    load.folders.EnableMod();
    load.Load();
    EXPECT_NE(FindCustomStarSystem("Shipped"), nullptr);
    // These systems are looked up through a free function, not through the galaxy. The expansion
    // runs first, so the base pass would also fail if "Added" were left over from the load before
    // it.
    EXPECT_EQ(FindCustomStarSystem("Added") != nullptr, !base);
    EXPECT_EQ(load.galaxy.Registries().GetMiningBaseModuleCount(), base ? 0 : 1);
    EXPECT_EQ(load.galaxy.Registries().FindMiningBaseModule("ResearchMiningBase00") != nullptr, !base);
  }
}

// The online set has its own folders: OmnirankData in the install and Omnirank/ShipStyles for the
// player. The enabled mod and the player's ordinary styles are both left out, so "Modded",
// "Drilling" and "Own Style" must not turn up.
TEST(DataLoad, TheOnlineSetReadsNoModAndFlagsTamperedData) {
  RecordingUi ui;
  LoadCase load;
  const std::string tree = Techs(Tech("Mining", "Ranked"));
  const std::string path = load.folders.Install("OmnirankData/TechTree.xml", tree);
  load.folders.Mod("TechTree.xml", Techs(Tech("Mining", "Modded")));
  load.folders.Mod("Data/Techs/More.xml", Techs(Tech("Drilling", "Drilling")));
  load.folders.User("Omnirank/ShipStyles/Mine.xml",
                    "<QV2ShipStyles><ShipStyle Name=\"Ranked Style\"/></QV2ShipStyles>");
  load.folders.User("ShipStyles/Mine.xml", "<QV2ShipStyles><ShipStyle Name=\"Own Style\"/></QV2ShipStyles>");
  load.folders.EnableMod();
  load.Load(true);
  EXPECT_EQ(load.TechName("Mining"), "Ranked");
  EXPECT_EQ(load.galaxy.Techs().FindTech("Drilling", true), nullptr);
  EXPECT_FALSE(load.galaxy.DataLoad().IsModActive());
  EXPECT_NE(load.galaxy.Ships().FindShipStyle("Ranked Style"), nullptr);
  EXPECT_EQ(load.galaxy.Ships().FindShipStyle("Own Style"), nullptr);

  // The build's checksum is that of the set as shipped.
  std::string combined;
  // The load gathers the checksum text of the files it read, and hashing that text gives the value
  // expected of an unchanged set. This has to be done before the loop below changes the file.
  ComputeDataChecksum(combined, load.galaxy.DataLoad().GetDataChecksumText().data(),
                      load.galaxy.DataLoad().GetDataChecksumText().size());
  // The string lives until the expectation is taken back at the end of the test.
  SetExpectedOnlineDataChecksumForTests(combined.c_str());
  struct Step {
    const char* what;
    std::string tree;
    bool cheater;
  };
  // The tampered step stands between two good ones, so the last step also shows that a load is
  // judged by its own files. The XML comment put before the root element leaves the checksum as it
  // was.
  const Step steps[] = {{"as shipped", tree, false},
                        {"tampered", Techs(Tech("Mining", "Cheap")), true},
                        {"a comment changes nothing", "<!-- x -->" + tree, false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    load.folders.Install("OmnirankData/TechTree.xml", step.tree);
    // Cleared by hand along with the message count, so that what the step finds comes from its own
    // load and not from the one before.
    load.galaxy.Saves().m_lCheater = 0;
    ui.m_CheaterMessages = 0;
    // The online set counts as loaded from the first call on. Without the flag the changed file
    // would never be read.
    g_bForceDataReload = true;
    load.Load(true);
    EXPECT_EQ(load.galaxy.Saves().IsCheater(), step.cheater);
    EXPECT_EQ(load.galaxy.DataLoad().HasInvalidData(), step.cheater);
    EXPECT_EQ(ui.m_CheaterMessages, step.cheater ? 1 : 0);
  }
  // The loop uses no ASSERT, so this line is reached even when a step fails, and the tests that
  // follow do not inherit this checksum.
  SetExpectedOnlineDataChecksumForTests(nullptr);
  (void)path;
}

// The program's checksum for the test's length; an empty one afterwards, as
// in a program that sets none.
struct ProgramChecksum {
  explicit ProgramChecksum(Edition edition = Edition::Expansion) {
    // The two editions have separate checksums, so the edition passed here has to be the one in
    // force during the load.
    SetExpectedOnlineDataChecksum(edition == Edition::Base ? QV_BASE_ONLINE_DATA_CHECKSUM
                                                           : QV_ONLINE_DATA_CHECKSUM);
  }
  ~ProgramChecksum() { SetExpectedOnlineDataChecksum(nullptr); }
};

TEST(OnlineDataChecksum, TheBundledSetPassesAndAChangedFileFails) {
  struct Case {
    const char* what;
    const char* from;  // text of TechTree.xml replaced, or null
    const char* to;
    bool tampered;
  };
  const Case cases[] = {
      {"as shipped", nullptr, nullptr, false},
      {"a cheaper technology", "<Cost>250</Cost>", "<Cost>25</Cost>", true},
  };
  // Each program checks the set as its own load reads it.
  for (const Edition edition : {Edition::Expansion, Edition::Base})
    for (const Case& c : cases) {
      ScopedEdition scoped(edition);
      ProgramChecksum program(edition);
      SCOPED_TRACE(edition == Edition::Base ? "base" : "expansion");
      SCOPED_TRACE(c.what);
      qvtest::DataSetFolders folders;
      // The online load looks for its files in this folder of the install. The bundled set is
      // copied there, so a case may change a file without touching the original.
      const std::string set = folders.Folders().Install() + "/OmnirankData";
      std::filesystem::copy(
          std::string(QV_GAMEDATA_DIR) + "/Data", set,
          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
      if (c.from != nullptr) {
        std::string text;
        ASSERT_TRUE(plat::ReadWholeFile(set + "/TechTree.xml", text));
        const std::size_t at = text.find(c.from);
        // Without this check a text that is not in the file would give npos, and replace would
        // throw instead of showing what is wrong.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.from).size(), c.to);
        ASSERT_TRUE(plat::ReplaceFile(set + "/TechTree.xml", text.data(), text.size()));
      }
      RecordingUi ui;
      GalaxyScope scope;
      scope.Galaxy().DataLoad().LoadMods(true);
      EXPECT_FALSE(scope.Galaxy().DataLoad().GetDataChecksumText().empty());
      EXPECT_EQ(scope.Galaxy().Saves().IsCheater(), c.tampered);
      EXPECT_EQ(scope.Galaxy().DataLoad().HasInvalidData(), c.tampered);
      EXPECT_EQ(ui.m_CheaterMessages, c.tampered ? 1 : 0);
    }
}

// The set is the same unchanged copy that passes above. It is flagged because no checksum is set
// here, so a program that forgets to set one does not let online data through unchecked. The test
// relies on the earlier ones having taken theirs back.
TEST(OnlineDataChecksum, WithoutTheProgramsChecksumEveryOnlineSetIsTampered) {
  qvtest::DataSetFolders folders;
  std::filesystem::copy(
      std::string(QV_GAMEDATA_DIR) + "/Data", folders.Folders().Install() + "/OmnirankData",
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  RecordingUi ui;
  GalaxyScope scope;
  scope.Galaxy().DataLoad().LoadMods(true);
  EXPECT_TRUE(scope.Galaxy().Saves().IsCheater());
  EXPECT_EQ(ui.m_CheaterMessages, 1);
}

TEST(DataLoad, TheChecksumIgnoresOnlyWhatTheFileSaysItMay) {
  // The spaces around the names matter: the first case passes only if "Model" is recognised
  // without them.
  static const char* const kWithList = "<DataChecksum><Ignore> Model , Image</Ignore></DataChecksum>";
  struct Case {
    const char* what;
    bool withList;
    const char* change;  // replaces "<Cost>5</Cost>" in the item
    bool same;
  };
  // The list unlocks two things: the elements it names, and the attributes NoParse and Translate,
  // which it does not name. The last two cases make the same changes without the list, and both
  // then change the checksum.
  const Case cases[] = {
      {"listed element", true, "<Cost>5</Cost><Model>b</Model>", true},
      {"NoParse attribute", true, "<Cost NoParse=\"1\">5</Cost>", true},
      {"Translate attribute", true, "<Cost Translate=\"1\">5</Cost>", true},
      {"unlisted element", true, "<Cost>6</Cost>", false},
      {"unlisted attribute", true, "<Cost Kind=\"x\">5</Cost>", false},
      {"NoParse without the list", false, "<Cost NoParse=\"1\">5</Cost>", false},
      {"Model without the list", false, "<Cost>5</Cost><Model>b</Model>", false},
  };
  // Each item ends in a Model of "a". The listed case puts a Model of "b" before it, so the two
  // texts differ in nothing but an ignored element.
  auto sum = [](bool withList, const std::string& item) {
    const std::string text = std::string("<Items>") + (withList ? kWithList : "") + "<Item>" + item +
                             "<Model>a</Model></Item></Items>";
    pugi::xml_document doc;
    doc.load_string(text.c_str());
    std::string out;
    ComputeFileDataChecksum(doc, out);
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The base is computed with the same setting of the list as the changed text, so the two
    // results can differ only through the item itself.
    const std::string base = sum(c.withList, "<Cost>5</Cost>");
    EXPECT_FALSE(base.empty());
    EXPECT_EQ(sum(c.withList, c.change) == base, c.same);
  }
  pugi::xml_document empty;
  empty.load_string("<Items/>");
  // Starts with old text to show that the result replaces what the string held: a file without
  // entries gives an empty string, not "old".
  std::string out = "old";
  ComputeFileDataChecksum(empty, out);
  EXPECT_EQ(out, "");
}

// Each kind names something of another: ships and templates name the components H and W, and the
// style names the template Hauler. The checks at the end follow these links, so they fail if a
// kind is read before the one it needs.
TEST(DataLoad, DesignsTemplatesAndStylesComeInLoadOrder) {
  LoadCase load;
  load.folders.Install("Data/QV2Types.xml",
                       "<QV2Types><Hull Name='H'><Size>10</Size></Hull>"
                       "<Weapon Name='W'><Damage>2</Damage></Weapon></QV2Types>");
  load.folders.Install("Data/QV2Ships.xml",
                       "<QV2Ships><Ship Name='Scout'><DisplayName>Scout</DisplayName><Component>H</Component>"
                       "</Ship><Ship Name='Gunboat'><Component>H</Component><Component>W</Component></Ship>"
                       "</QV2Ships>");
  load.folders.Install(
      "Data/ShipTemplates/Base.xml",
      "<QV2Ships><ShipTemplate Name='Hauler'><Component>H</Component></ShipTemplate></QV2Ships>");
  load.folders.Install("Data/English/ShipStyles/Styles.xml",
                       "<QV2ShipStyles><ShipStyle Name='S'><AITransport1>Hauler</AITransport1></ShipStyle>"
                       "</QV2ShipStyles>");
  // The player's own design replaces the predefined ship; a template in the
  // ships folder is not read there.
  load.folders.User(
      "ships/Scout.xml",
      "<QV2Ships><Ship Name='Scout'><DisplayName>My Scout</DisplayName><UserDefined>1</UserDefined>"
      "</Ship><ShipTemplate Name='Sneaky'><Model>x</Model></ShipTemplate></QV2Ships>");
  // The install's Gunboat has two components and this one has one. The count of 1 below shows that
  // the mod's design replaces the earlier one instead of adding to it.
  load.folders.Mod("Data/ShipDefs/Extra.xml",
                   "<QV2Ships><Ship Name='Gunboat'><Component>W</Component></Ship></QV2Ships>");
  // Cut off in the middle of a tag. It is logged by name, and Base.xml in the same folder still
  // delivers Hauler.
  load.folders.Install("Data/ShipTemplates/Broken.xml", "<QV2Ships><ShipTemplate");
  load.folders.EnableMod();
  load.Load();
  EXPECT_NE(load.folders.Log().find("Broken.xml"), std::string::npos);

  classShipTypes* scout = load.galaxy.Ships().FindShipTypeByName("Scout", false);
  ASSERT_NE(scout, nullptr);
  EXPECT_STREQ(scout->GetDisplayName(), "My Scout");
  EXPECT_EQ(scout->IsUserDefined(), 1);
  classShipTypes* gunboat = load.galaxy.Ships().FindShipTypeByName("Gunboat", false);
  ASSERT_NE(gunboat, nullptr);
  EXPECT_EQ(gunboat->IsMod(), 1);
  EXPECT_EQ(gunboat->GetComponents().size(), 1u);
  EXPECT_EQ(FindComponentDef("Sneaky"), nullptr);
  classShipTypes* hauler = load.galaxy.Ships().FindShipTemplateByName("Hauler", 0, 0);
  ASSERT_NE(hauler, nullptr);
  EXPECT_EQ(hauler->GetSourceDefinition(), FindComponentDef("Hauler"));
  const CShipStyle* style = load.galaxy.Ships().FindShipStyle("S");
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->GetAITemplate(AISHIP_TRANSPORT, 0), hauler);
  // The style sets only AITransport1, yet the spore role has a template too: with none of its own
  // it gets the transport's.
  EXPECT_EQ(style->GetAITemplate(AISHIP_SPORE, 0), hauler);
}

// A configuration belongs to a design through the end of its name, so Human_Raider matches Raider
// and Human_Lost matches nothing. The load only reports the unmatched file; it must not delete it,
// as it is the player's.
TEST(DataLoad, ShipConfigurationsOfNoPlayerDesignAreKept) {
  LoadCase load;
  load.folders.User("ships/Mine.xml",
                    "<QV2Ships><Ship Name=\"Raider\"><UserDefined>1</UserDefined></Ship></QV2Ships>");
  const std::string own = load.folders.User("ships/Human_Raider.shipcfg", "cfg");
  const std::string stray = load.folders.User("ships/Human_Lost.shipcfg", "cfg");
  load.Load();
  ASSERT_NE(load.galaxy.Ships().FindShipTypeByName("Raider", false), nullptr);
  EXPECT_TRUE(plat::FileExists(own));
  EXPECT_TRUE(plat::FileExists(stray));
  // Forces a real second load. Otherwise the call would return early, and the count of 1 below
  // would not show that the file is listed only once.
  g_bForceDataReload = true;
  load.Load();
  EXPECT_TRUE(plat::FileExists(stray));
  EXPECT_EQ(load.folders.LogCount("Human_Lost.shipcfg"), 1);  // listed once
  EXPECT_EQ(load.folders.LogCount("Human_Raider.shipcfg"), 0);
}

TEST(DataLoad, HighScoreFilesHandTheirRecordsOver) {
  LoadCase load;
  // The files below are written relative to the player's folder, and "../scores" leads from there
  // to this folder under the root.
  const std::string folder = load.folders.Folders().Root() + "/scores";
  load.folders.User(
      "../scores/a.xml",
      "<Omnirank><Game><Score>10</Score></Game><Game NoParse=\"1\"><Score>1</Score></Game></Omnirank>");
  load.folders.User("../scores/b.xml", "<Omnirank><Game><Score>20</Score></Game></Omnirank>");
  ReadHighScoreFiles((folder + "/*.xml").c_str());
  // One record from each file: the scores 10 and 20. The one marked NoParse is skipped. Taking the
  // records also empties the store, so the next call returns none and no score is handed over
  // twice.
  EXPECT_EQ(load.galaxy.DataLoad().TakeHighScoreRecords().size(), 2u);
  EXPECT_TRUE(load.galaxy.DataLoad().TakeHighScoreRecords().empty());
}

}  // namespace
