// Reading terrain colour schemes: colour entries, names, slot overrides,
// clamps, refused numbers and replacement by a later file.
#include "data/terrain_color_schemes.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "galaxy/galaxy_scope.h"

namespace {

// Wraps the schemes in the root element and loads them on top of the table passed in, which is
// empty by default. The table is a copy, so the caller's own stays as it was.
TerrainColorSchemeTable Read(const std::string& schemes, TerrainColorSchemeTable table = {}) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(("<TerrainColorSchemes>" + schemes + "</TerrainColorSchemes>").c_str()));
  LoadTerrainColorSchemesInto(doc, table);
  return table;
}

TEST(TerrainColorSchemes, AColorDefCommitsAtItsLastChildInAnyOrder) {
  // The number is how many colour entries the definition should produce. A definition waits until
  // all its children are accounted for, so the order of the three must make no difference.
  struct Case {
    const char* def;
    size_t entries;
  } cases[] = {
      {"<Thresh>0.5</Thresh><RGBColor>1,2,3</RGBColor><Shadow>0</Shadow>", 1},
      {"<Shadow>0</Shadow><RGBColor>1,2,3</RGBColor><Thresh>0.5</Thresh>", 1},
      {"<RGBColor>1,2,3</RGBColor><Shadow>0</Shadow><Thresh>0.5</Thresh>", 1},
      // An extra child of another kind keeps the count above 0.
      {"<Thresh>0.5</Thresh><RGBColor>1,2,3</RGBColor><Shadow>0</Shadow><Note>x</Note>", 0},
      // A threshold that is not a number is refused: nothing commits.
      {"<Thresh>nan</Thresh><RGBColor>1,2,3</RGBColor><Shadow>0</Shadow>", 0},
      {"<Thresh>inf</Thresh><RGBColor>1,2,3</RGBColor><Shadow>0</Shadow>", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.def);
    TerrainColorSchemeTable table =
        Read(std::string("<TerrainColorScheme><SchemeName>A</SchemeName><ColorDef>") + c.def +
             "</ColorDef></TerrainColorScheme>");
    // Indexing by name creates an empty scheme if there is none, so this check works whether or
    // not a scheme was stored. It must pass before colors[0] is read below.
    ASSERT_EQ(table["A"].colors.size(), c.entries);
    if (c.entries == 0) continue;
    const TerrainColorEntry& entry = table["A"].colors[0];
    // Packs the three channels into one number: 1 + 20 + 300 = 321. With red and blue swapped it
    // would be 3 + 20 + 100 = 123.
    EXPECT_EQ(entry.red + entry.green * 10 + entry.blue * 100, 321);
    EXPECT_EQ(entry.threshold, 0.5f);
    EXPECT_EQ(entry.shadow, 0);
  }
}

TEST(TerrainColorSchemes, NamesDefaultsOverridesAndClamps) {
  TerrainColorSchemeTable table = Read(R"(
    <TerrainColorScheme><PolarCapExtent>7</PolarCapExtent>
      <SurfaceLightColor>300,-4,12,99</SurfaceLightColor>
      <TerrainType>Usable</TerrainType><BlendFactor>0.2</BlendFactor>
      <ColorDef><Thresh>0.9</Thresh><RGBColor>9,9,9</RGBColor></ColorDef>
      <ColorDef><Thresh>0.1</Thresh><RGBColor>1,1,1</RGBColor></ColorDef>
      <Override>
        <BlendFactor>0.3</BlendFactor>
        <TerrainType>HighAltUnusable</TerrainType>
        <BlendFactor>4</BlendFactor><ShadowHardness>-2</ShadowHardness><ShadowThrow>9</ShadowThrow>
        <QueryPicture>Peak.png</QueryPicture><TerrainName>Peaks</TerrainName>
        <ColorDef><Thresh>0.8</Thresh><RGBColor>5,5,5</RGBColor></ColorDef>
        <ColorDef><Thresh>0.6</Thresh><RGBColor>4,4,4</RGBColor></ColorDef>
        <TerrainType>Nowhere</TerrainType><ShadowThrow>-3</ShadowThrow>
      </Override>
    </TerrainColorScheme>
    <TerrainColorScheme><PolarCapExtent>-1</PolarCapExtent><BlendFactor>nan</BlendFactor>
      <Override><ColorDef><Thresh>0.5</Thresh><RGBColor>1,1,1</RGBColor></ColorDef></Override>
    </TerrainColorScheme>)");
  ASSERT_EQ(table.size(), 2u);
  // A scheme without a SchemeName is named after its position in the file. This asks with count
  // because indexing would create the very entry it looks for.
  ASSERT_TRUE(table.count("Scheme 0") && table.count("Scheme 1"));
  const CTerrainColorScheme& first = table["Scheme 0"];
  // 7 is cut to the upper limit of 3; the second scheme checks the lower end, where -1 becomes 0.
  EXPECT_EQ(first.polarCapExtent, 3.0f);
  // The light colour is clamped per channel: 300 becomes 255, -4 becomes 0, and 12 stays.
  EXPECT_EQ(first.lightRed, 255);
  EXPECT_EQ(first.lightGreen, 0);
  EXPECT_EQ(first.lightBlue, 12);
  // Main list sorted by threshold; outside Override no slot changes.
  ASSERT_EQ(first.colors.size(), 2u);
  // The file lists 0.9 before 0.1, so finding 0.1 in front proves the sorting.
  EXPECT_EQ(first.colors[0].threshold, 0.1f);
  EXPECT_EQ(first.slots[0].blendFactor, 1.0f);
  // Override with no slot set yet ignores the slot settings; then slot 8,
  // clamped, sorted, with its bounds; an unknown kind keeps slot 8.
  const TerrainSlot& peak = first.slots[8];
  EXPECT_EQ(peak.blendFactor, 1.0f);
  EXPECT_EQ(peak.shadowHardness, 0.0f);
  // The last value written is -3, after the unknown kind Nowhere. It still lands on slot 8 and is
  // raised to 1, replacing whatever the earlier 9 left there.
  EXPECT_EQ(peak.shadowThrow, 1);
  EXPECT_EQ(peak.queryPicture, "Peak.png");
  EXPECT_EQ(peak.terrainName, "Peaks");
  ASSERT_EQ(peak.thresholds.size(), 2u);
  // The bounds are the smallest and largest threshold of the slot's own list, here 0.6 and 0.8,
  // although the file gives 0.8 first.
  EXPECT_EQ(peak.lowest, 0.6f);
  EXPECT_EQ(peak.highest, 0.8f);
  // Untouched slots keep their defaults.
  EXPECT_EQ(first.slots[7].queryPicture, "Water_Query.png");
  EXPECT_EQ(first.slots[7].terrainName, "TerrainTypeWater");
  // The second scheme sets nothing on slot 8 and shows the defaults 2 and 15, so the 1 and 0 found
  // above came from the first scheme's override and did not spread to its neighbour.
  EXPECT_EQ(table["Scheme 1"].slots[8].shadowThrow, 2);
  EXPECT_EQ(table["Scheme 1"].slots[8].shadowHardness, 15.0f);
  // The second: clamped below, and an override entry without a slot goes
  // nowhere.
  EXPECT_EQ(table["Scheme 1"].polarCapExtent, 0.0f);
  EXPECT_TRUE(table["Scheme 1"].colors.empty());
  for (const TerrainSlot& slot : table["Scheme 1"].slots) EXPECT_TRUE(slot.thresholds.empty());
}

TEST(TerrainColorSchemes, InvasionPairsNeedBothTexts) {
  // Only the first block has both texts. The second lacks a horizon and the third a ground, and
  // the leftover G2 and H3 must not be joined into a pair across blocks.
  TerrainColorSchemeTable table = Read(R"(<TerrainColorScheme><SchemeName>A</SchemeName>
    <InvasionTextures><InvasionGroundTexture>G1</InvasionGroundTexture>
      <InvasionHorizonTexture>H1</InvasionHorizonTexture></InvasionTextures>
    <InvasionTextures><InvasionGroundTexture>G2</InvasionGroundTexture></InvasionTextures>
    <InvasionTextures><InvasionHorizonTexture>H3</InvasionHorizonTexture></InvasionTextures>
    </TerrainColorScheme>)");
  ASSERT_EQ(table["A"].invasionTextures.size(), 1u);
  EXPECT_EQ(table["A"].invasionTextures[0].first, "G1");
  EXPECT_EQ(table["A"].invasionTextures[0].second, "H1");
}

TEST(TerrainColorSchemes, ALaterFileReplacesASchemeByNameInTheGalaxysTable) {
  // Supplies the galaxy whose table the load, find and clear functions work on; none of them takes
  // it as an argument.
  GalaxyScope galaxy;
  EXPECT_EQ(FindTerrainColorScheme("A"), nullptr);
  pugi::xml_document base;
  ASSERT_TRUE(base.load_string(R"(<TerrainColorSchemes>
    <TerrainColorScheme><SchemeName>A</SchemeName><PolarCapExtent>1</PolarCapExtent></TerrainColorScheme>
    <TerrainColorScheme><SchemeName>B</SchemeName></TerrainColorScheme></TerrainColorSchemes>)"));
  pugi::xml_document mod;
  ASSERT_TRUE(mod.load_string(R"(<TerrainColorSchemes>
    <TerrainColorScheme><SchemeName>A</SchemeName><PolarCapExtent>2</PolarCapExtent></TerrainColorScheme>
    </TerrainColorSchemes>)"));
  // The order decides the outcome: the file loaded last wins for a name both contain, so A ends
  // with an extent of 2.
  EXPECT_EQ(LoadTerrainColorSchemes(base), 0);
  EXPECT_EQ(LoadTerrainColorSchemes(mod), 0);
  ASSERT_NE(FindTerrainColorScheme("A"), nullptr);
  EXPECT_EQ(FindTerrainColorScheme("A")->polarCapExtent, 2.0f);
  // B appears only in the first file and must survive, because replacement works scheme by scheme
  // and not on the whole table.
  EXPECT_NE(FindTerrainColorScheme("B"), nullptr);
  // Names are matched with regard to case.
  EXPECT_EQ(FindTerrainColorScheme("a"), nullptr);
  ClearTerrainColorSchemes();
  EXPECT_EQ(FindTerrainColorScheme("A"), nullptr);
}

}  // namespace
