// Ship configuration files: the writer (format, left-out placements, a
// failed write keeps the old file, over-long paths), reading through the
// cache of parsed configurations (once, again after removal, not after a
// disk change while a loaded game's record exists), names and keys by style
// prefix or, in the base game, style number, and the structure-only rule.
#include "graphics/ship_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/edition.h"
#include "data/component_def.h"
#include "data/hardpoint_prefs.h"
#include "data/ship_style.h"
#include "platform/file_steps.h"
#include "tests/game/small_galaxy.h"
#include "tests/game/test_ships.h"
#include "tests/support/test_support.h"

namespace {

class ShipConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearHardpointPrefsCache();
    qvtest::TestPart({{"Name", "Laser"}, {"ComponentClass", "1"}, {"Model", "Laser"}});
    qvtest::TestPart({{"Name", "Frame"}, {"ComponentClass", "9"}, {"Model", "Brace"}});
    qvtest::TestPart({{"Name", "Hull"}, {"ComponentClass", "6"}, {"Model", "MidHull"}});
    qvtest::TestPart({{"Name", "Escort"}, {"ComponentClass", "8"}, {"Model", "EscortWing"}});
  }
  void TearDown() override {
    plat::SetFileStepHookForTests(nullptr);
    ClearHardpointPrefsCache();
  }
  std::string Path(const char* name) const { return m_folders.Root() + "/" + name; }

  qvtest::TempFolders m_folders;
  qvtest::SmallGalaxy m_galaxy;
};

std::vector<ShipConfigPlacement> TwoPlacements() {
  std::vector<ShipConfigPlacement> out(3);
  out[0] = {"W01", "S0_Laser.x", "Laser", 1.5f, 0.25f, 0.0f, -0.5f};
  // Known by its model file only: "S0_Brace.x" names the Model "Brace".
  out[1] = {"W02", "S0_Brace.x", "", 1.0f, 0.0f, 0.0f, 0.0f};
  // Neither a known component name nor a known model: left out.
  out[2] = {"W03", "S0_Mystery.x", "Mystery", 1.0f, 0.0f, 0.0f, 0.0f};
  return out;
}

TEST_F(ShipConfigTest, WritesTheDesignersFormatAndLeavesOutUnknownParts) {
  const std::string path = Path("AUR_Frigate.shipcfg");
  ASSERT_EQ(SaveShipConfigFile(path.c_str(), 7, "Hull", "AUR_MediumHull.x", TwoPlacements()), S_OK);
  EXPECT_EQ(qvtest::ReadFileBytes(path),
            "[HULL]\nVersion=7\nBASE_HULL=AUR_MediumHull.x\n"
            "W01=S0_Laser.x\nW01_Scale=1.500000\nW01_Yaw=0.250000\nW01_Pitch=0.000000\nW01_Roll=-0.500000\n"
            "W01_Component=Laser\n"
            "W02=S0_Brace.x\nW02_Scale=1.000000\nW02_Yaw=0.000000\nW02_Pitch=0.000000\nW02_Roll=0.000000\n"
            "W02_Component=\n");
  // The cache holds the saved form: two written entries of three, the third
  // left empty.
  ASSERT_TRUE(HasHardpointPrefs(path));
  const auto record = GetHardpointPrefs(path);
  ASSERT_EQ(record->GetEntryCount(), 3u);
  EXPECT_EQ(record->GetBaseHull(), "AUR_MediumHull.x");
  EXPECT_EQ(record->GetEntry(0)->hardPoint, "W01");
  EXPECT_FLOAT_EQ(record->GetEntry(0)->scale, 1.5f);
  EXPECT_EQ(record->GetEntry(1)->model, "S0_Brace.x");
  EXPECT_EQ(record->GetEntry(2)->hardPoint, "");
}

TEST_F(ShipConfigTest, AnotherSectionNameKeepsTheVersionAlone) {
  const std::string path = Path("x.shipcfg");
  ASSERT_EQ(SaveShipConfigFile(path.c_str(), 1, "Ship_A", "H.x", {}), S_OK);
  EXPECT_EQ(qvtest::ReadFileBytes(path), "[HULL]\nVersion=1\n[Ship_A]\nBASE_HULL=H.x\n");
}

TEST_F(ShipConfigTest, AFailedWriteKeepsTheOldFileAndTheCachedRecord) {
  const std::string path = Path("MES_Scout.shipcfg");
  ASSERT_EQ(SaveShipConfigFile(path.c_str(), 1, "Hull", "Old.x", TwoPlacements()), S_OK);
  const std::string before = qvtest::ReadFileBytes(path);
  plat::SetFileStepHookForTests([](plat::FileStep step, const std::string&, bool after) {
    return step == plat::FileStep::Write && !after;
  });
  EXPECT_EQ(SaveShipConfigFile(path.c_str(), 2, "Hull", "New.x", {}), E_FAIL);
  plat::SetFileStepHookForTests(nullptr);
  EXPECT_EQ(qvtest::ReadFileBytes(path), before);
  EXPECT_EQ(GetHardpointPrefs(path)->GetBaseHull(), "Old.x");
}

TEST_F(ShipConfigTest, RefusesPathsItCannotWrite) {
  const std::string longPath = Path(std::string(300, 'a').c_str());
  EXPECT_EQ(SaveShipConfigFile(longPath.c_str(), 1, "Hull", "H.x", {}), E_INVALIDARG);
  EXPECT_EQ(SaveShipConfigFile(nullptr, 1, "Hull", "H.x", {}), E_INVALIDARG);
  EXPECT_EQ(SaveShipConfigFile(Path("b.shipcfg").c_str(), 1, "Hull", "Two\nLines", {}), E_INVALIDARG);
  EXPECT_EQ(HardpointPrefsCacheSize(), 0u);
  // A hard point whose name would become another key is left out.
  std::vector<ShipConfigPlacement> bad = {{"W=1", "S0_Laser.x", "Laser", 1, 0, 0, 0}};
  const std::string path = Path("c.shipcfg");
  ASSERT_EQ(SaveShipConfigFile(path.c_str(), 1, "Hull", "H.x", bad), S_OK);
  EXPECT_EQ(qvtest::ReadFileBytes(path), "[HULL]\nVersion=1\nBASE_HULL=H.x\n");
}

TEST_F(ShipConfigTest, ReadsAFileOnceUntilItsRecordIsRemoved) {
  const std::string path = m_folders.WriteFile("cfg/ZYT_Hauler.shipcfg", "[HULL]\nBASE_HULL=First.x\n");
  EXPECT_EQ(LoadShipConfigRecord(path.c_str())->GetBaseHull(), "First.x");
  m_folders.WriteFile("cfg/ZYT_Hauler.shipcfg", "[HULL]\nBASE_HULL=Second.x\n");
  EXPECT_EQ(LoadShipConfigRecord(path.c_str())->GetBaseHull(), "First.x");
  RemoveHardpointPrefs(path);
  EXPECT_EQ(LoadShipConfigRecord(path.c_str())->GetBaseHull(), "Second.x");
  EXPECT_EQ(LoadShipConfigRecord(nullptr), nullptr);
}

TEST_F(ShipConfigTest, ALoadedGamesRecordWinsOverTheFileOnDisk) {
  const std::string path = m_folders.WriteFile("cfg/VUL_Ark.shipcfg", "[HULL]\nBASE_HULL=Saved.x\n");
  ASSERT_EQ(LoadShipConfigRecord(path.c_str())->GetBaseHull(), "Saved.x");
  MemBuffer saved(nullptr);
  SaveHardpointPrefsCache(saved);
  m_folders.WriteFile("cfg/VUL_Ark.shipcfg", "[HULL]\nBASE_HULL=Edited.x\n");
  void* data = nullptr;
  DWORD size = 0;
  saved.GetData(data, size);
  const std::string first(static_cast<const char*>(data), size);
  MemBufferReader reader(data, size);
  ASSERT_TRUE(LoadHardpointPrefsCache(reader.Buffer(), 0));
  EXPECT_EQ(LoadShipConfigRecord(path.c_str())->GetBaseHull(), "Saved.x");
  // Saved again, the cache gives the same bytes.
  MemBuffer again(nullptr);
  SaveHardpointPrefsCache(again);
  again.GetData(data, size);
  EXPECT_EQ(std::string(static_cast<const char*>(data), size), first);
}

TEST_F(ShipConfigTest, NamesAndKeys) {
  EXPECT_EQ(ShipConfigPath("./Data/ShipCfg", "MES", "Frigate"), "./Data/ShipCfg\\MES_Frigate.shipcfg");
  EXPECT_EQ(ShipDesignCacheKey("MES", "Frigate", 4000000000u), "MES_Frigate_4000000000");
  EXPECT_EQ(ShipVariantKey("k", false), "k");
  EXPECT_EQ(ShipVariantKey("k", true), "k_d");
}

// The expansion takes hull and structure parts (classes 6 and 9), the base
// game hull and template parts (6 and 8).
TEST_F(ShipConfigTest, StructureOnlyMountsHullAndStructureParts) {
  struct Case {
    const char* model;
    const char* component;
    bool mounted;
    bool mountedInTheBaseGame;
  };
  const Case cases[] = {
      {"S0_Laser.x", "Laser", false, false},  // a weapon
      {"S0_Brace.x", "Frame", true, false},   // class 9 by name
      {"whatever", "Hull", true, true},       // class 6 by name, whatever the model
      {"S0_Brace.x", "", true, false},        // no name: the model contains "Brace"
      {"S0_MidHull.x", "", true, true},       // ... or "MidHull"
      {"S0_Brace.x", "frame", false, false},  // names compare exactly
      {"S0_Laser.x", "", false, false},
      {"S3_EscortWing.shipcfg", "Escort", false, true},  // class 8 by name
      {"S3_EscortWing.shipcfg", "", false, true},        // ... or by its model
  };
  for (const Case& c : cases) {
    HardpointPrefEntry entry;
    entry.model = c.model;
    entry.component = c.component;
    EXPECT_EQ(IsStructureOnlyEntry(entry), c.mounted) << c.model << " / " << c.component;
    ScopedEdition base(Edition::Base);
    EXPECT_EQ(IsStructureOnlyEntry(entry), c.mountedInTheBaseGame)
        << "base: " << c.model << " / " << c.component;
  }
}

// A style's part of every ship file and cache name: its prefix in the
// expansion; in the base game "S" and the style's number (its place in the
// galaxy's style list), for the configuration, the hull model and the
// design's cache key alike.
TEST_F(ShipConfigTest, StylesNameTheirFilesByPrefixOrInTheBaseGameByNumber) {
  struct Case {
    Edition edition;
    const char* prefix;
    LONG number;
    const char* hullModel;
    const char* design;
    DWORD designKey;
    const char* config;
    const char* hull;
    const char* key;
  };
  const Case cases[] = {
      {Edition::Expansion, "MES", 4, "MediumHull", "Frigate", 42, "./Data/ShipCfg\\MES_Frigate.shipcfg",
       "MES_MediumHull.x", "MES_Frigate_42"},
      {Edition::Base, "MES", 4, "MediumHull", "Frigate", 42, "./Data/ShipCfg\\S4_Frigate.shipcfg",
       "S4_MediumHull.x", "S4_Frigate_42"},
      {Edition::Base, "AUR", 0, "TinyHull", "Scout", 7, "./Data/ShipCfg\\S0_Scout.shipcfg", "S0_TinyHull.x",
       "S0_Scout_7"},
      {Edition::Base, "ZYT", 13, "GiganticHull", "Titan", 4000000000u, "./Data/ShipCfg\\S13_Titan.shipcfg",
       "S13_GiganticHull.x", "S13_Titan_4000000000"},
      {Edition::Expansion, "ZYT", 13, "GiganticHull", "Titan", 1, "./Data/ShipCfg\\ZYT_Titan.shipcfg",
       "ZYT_GiganticHull.x", "ZYT_Titan_1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    ScopedEdition edition(c.edition);
    CShipStyle style;
    style.SetPrefix(c.prefix);
    style.SetStyleNumber(c.number);
    const std::string prefix = style.GetFilePrefix();
    const CComponentDef* hull =
        qvtest::TestPart({{"Name", c.hullModel}, {"ComponentClass", "6"}, {"Model", c.hullModel}});
    EXPECT_EQ(ShipConfigPath("./Data/ShipCfg", prefix.c_str(), c.design), c.config);
    EXPECT_EQ(GetComponentModelFile(hull, prefix.c_str()), c.hull);
    EXPECT_EQ(ShipDesignCacheKey(prefix.c_str(), c.design, c.designKey), c.key);
  }
}

}  // namespace
