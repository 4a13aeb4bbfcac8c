// The surface's tile operations and the pictures and description values it
// reports.
#include "objects/planet_surface.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "data/planet_imp_database.h"
#include "data/terrain_color_schemes.h"
#include "galaxy/galaxy_scope.h"
#include "ports/graphics_port.h"
#include "tests/game/data/planet_imp_test_support.h"
#include "tests/game/objects/surface_test_support.h"

namespace {

using qvtest::SurfaceProbe;

// The fixture's surface is a bare grid of 12 rows by 6 columns, 72 tiles, all prairie and without
// improvements or bonuses. Nothing is generated, so each test can set up its own tiles and work
// out the expected counts by hand. Members are destroyed in reverse order, so the surface goes
// before the database and the tables declared above it.
class PlanetSurfaceTest : public ::testing::Test {
 protected:
  PlanetSurfaceTest() { m_surface->MakeGrid(SURFACE_ROWS, SURFACE_COLUMNS); }

  // The caller owns one reference to the result and has to Release it. The record is dereferenced
  // without a check, so the name must be one of those loaded into m_db below.
  IPlanetImprovement* Make(const char* name) {
    IPlanetImprovement* improvement = nullptr;
    EXPECT_TRUE(m_db->FindRecord(name)->CreateImprovement(&improvement));
    return improvement;
  }

  qvtest::LogCapture m_log;
  qvtest::SurfaceTablesScope m_tables;
  // Farm is the plain building with food and upkeep, BigFarm is queued over a Farm to get an
  // upgrade, and SpyDen is the one record that allows agents. The sums in the tests rest on these
  // numbers.
  qvtest::DatabaseRef m_db = qvtest::LoadDatabase(R"(<PlanetImprovements>
      <Improvement><S_InternalName>Farm</S_InternalName><Cost>40</Cost><Food>3</Food><Maintenance>1</Maintenance></Improvement>
      <Improvement><S_InternalName>BigFarm</S_InternalName><Cost>90</Cost><Food>6</Food><S_UpgradeTarget>Farm</S_UpgradeTarget></Improvement>
      <Improvement><S_InternalName>SpyDen</S_InternalName><Cost>30</Cost><CanHaveAgents>1</CanHaveAgents><Maintenance>2</Maintenance></Improvement>
    </PlanetImprovements>)");
  qvtest::SurfaceRef m_surface = qvtest::NewSurface();
};

TEST_F(PlanetSurfaceTest, EveryTileOperationOutsideTheGridGivesTheFixedAnswer) {
  IPlanetImprovement* farm = Make("Farm");
  // A farm and a bonus on a real tile give the saved record something to lose if an outside call
  // lands on the wrong tile.
  m_surface->PutOnTile(farm, {0, 0}, true);
  farm->Release();
  m_surface->SetBonus({0, 0}, 3, 2.0f);
  const std::string before = qvtest::SavedRecord(*m_surface);

  // The first four each step just past one edge. A check on a flat index alone would not do: with
  // row x 6 + column, {0, 6} would become tile {1, 0}.
  const PlanetTile outside[] = {{-1, 0}, {0, -1}, {12, 0}, {0, 6}, {12, 6}, {-100000, 100000}};
  for (const PlanetTile& t : outside) {
    SCOPED_TRACE(testing::Message() << t.row << "," << t.column);
    EXPECT_EQ(m_surface->GetImprovementAt(t), nullptr);
    EXPECT_EQ(m_surface->GetTileLockAt(t), -1);
    EXPECT_EQ(m_surface->GetTerrainAt(t), TERRAIN_NONE);
    EXPECT_EQ(m_surface->GetBonusKindAt(t), 0);
    // The neutral strength is 1, not 0, the same value a tile without a bonus reports.
    EXPECT_EQ(m_surface->GetBonusStrengthAt(t), 1.0f);
    EXPECT_EQ(m_surface->GetBonusImageAt(t), "");
    EXPECT_EQ(m_surface->GetBuildOverlayAt(t), "");
    EXPECT_EQ(m_surface->GetAgentOverlayAt(t), "");
    EXPECT_FALSE(m_surface->HasAgent(t.row, t.column));
    EXPECT_EQ(m_surface->GetAgentOwner(t.row, t.column), -1);
    // The calls that change a tile have no result to check here; the comparison of saved records
    // after the loop shows that they did nothing.
    m_surface->SetTileLockAt(t, 2);
    m_surface->SetTerrain(t.row, t.column, 8);
    m_surface->ClearBonusAt(t);
    m_surface->ReleaseImprovementAt(t);
  }
  EXPECT_EQ(qvtest::SavedRecord(*m_surface), before);
}

// Does without the fixture because its constructor already makes the grid; here MakeGrid has never
// been called, so even tile (0, 0) lies outside.
TEST(PlanetSurface, ANewSurfaceHasNoTilesAndAnswersLikeOutside) {
  qvtest::LogCapture log;
  qvtest::SurfaceRef surface = qvtest::NewSurface();
  EXPECT_EQ(surface->GetSize().rows, 0);
  EXPECT_FALSE(surface->IsGenerated());
  EXPECT_EQ(surface->GetHeightField(), nullptr);
  for (LONG count :
       {surface->CountPrairieTiles(), surface->CountFreeTiles(), surface->CountFreeLockedTiles(),
        surface->CountFreeUsableTiles(), surface->CountImprovements(), surface->SumBonusStrength(0)})
    EXPECT_EQ(count, 0);
  EXPECT_EQ(surface->GetTileLock(0, 0), -1);
  EXPECT_EQ(surface->GetTerrain(0, 0), TERRAIN_NONE);
  // Two surfaces draw different seeds.
  qvtest::SurfaceRef other = qvtest::NewSurface();
  EXPECT_NE(surface->GetSeed(), other->GetSeed());
}

TEST_F(PlanetSurfaceTest, CountersTellTilesApartByLockAndImprovement) {
  // Row 0: locked levels 1 and 2, never usable, and a free usable tile; row
  // 1 holds a finished farm on prairie and a farm on a locked tile.
  m_surface->SetTerrain(0, 0, TERRAIN_TUNDRA);
  // The lock is set after the terrain, since changing the terrain can reset it: a mountain tile,
  // for one, ends up with lock -1.
  m_surface->SetTileLockAt({0, 0}, 1);
  m_surface->SetTerrain(0, 1, TERRAIN_FOOTHILLS);
  m_surface->SetTileLockAt({0, 1}, 2);
  // Water gets no lock of its own afterwards, and the tile then counts neither as free and locked
  // nor as free and usable.
  m_surface->SetTerrain(0, 2, TERRAIN_WATER);
  IPlanetImprovement* farm = Make("Farm");
  m_surface->PutOnTile(farm, {1, 0}, true);
  farm->Release();
  IPlanetImprovement* locked = Make("Farm");
  m_surface->SetTerrain(1, 1, TERRAIN_SWAMP);
  m_surface->SetTileLockAt({1, 1}, 1);
  // Placed last, because SetTerrain takes the improvement off when the new terrain is not prairie.
  m_surface->PutOnTile(locked, {1, 1}, false);
  locked->Release();

  // The four tiles given other terrain are (0, 0), (0, 1), (0, 2) and (1, 1), which leaves 68.
  EXPECT_EQ(m_surface->CountPrairieTiles(), 72 - 4);
  EXPECT_EQ(m_surface->CountImprovements(), 2);
  // Tiles (0, 0) and (0, 1); the third locked tile, (1, 1), carries a farm and so is not free.
  EXPECT_EQ(m_surface->CountFreeLockedTiles(), 2);
  // The same four tiles drop out, and so does (1, 0), which is prairie but holds the finished
  // farm: 67.
  EXPECT_EQ(m_surface->CountFreeUsableTiles(), 72 - 4 - 1);
  // Free tiles are the 67 usable ones plus the 2 locked ones, 69; the water tile is in neither
  // group.
  EXPECT_EQ(m_surface->CountFreeTiles(), 72 - 4 - 1 + 2);
  EXPECT_EQ(m_surface->SumCompletedFood(), 3);  // the unfinished farm counts nothing
  EXPECT_EQ(m_surface->SumCompletedMaintenance(), 1);
}

TEST_F(PlanetSurfaceTest, SetTerrainKeepsTheImprovementOnlyForPrairie) {
  IPlanetImprovement* farm = Make("Farm");
  m_surface->PutOnTile(farm, {2, 2}, true);
  m_surface->SetBonus({2, 2}, 2, 2.0f);
  // Setting prairie again must leave the farm, the bonus and the usable lock 0 alone.
  m_surface->SetTerrain(2, 2, TERRAIN_PRAIRIE);
  EXPECT_EQ(m_surface->GetImprovement(2, 2), farm);
  EXPECT_EQ(m_surface->GetTileLock(2, 2), 0);
  EXPECT_EQ(m_surface->GetBonusKind(2, 2), 2);

  // Any improvement, lock and bonus go together here. The test still holds its reference from
  // Make, so the farm outlives its removal and the Release below can show that no other reference
  // is left.
  m_surface->SetTerrain(2, 2, TERRAIN_MOUNTAIN);
  EXPECT_EQ(m_surface->GetImprovement(2, 2), nullptr);
  EXPECT_EQ(farm->Release(), 0);  // the tile gave its reference back
  EXPECT_EQ(m_surface->GetTerrain(2, 2), TERRAIN_MOUNTAIN);
  EXPECT_EQ(m_surface->GetTileLock(2, 2), -1);
  EXPECT_EQ(m_surface->GetBonusKind(2, 2), 0);
  EXPECT_EQ(m_surface->GetBonusStrength(2, 2), 1.0f);
}

TEST_F(PlanetSurfaceTest, BonusStrengthsSumTenPerUnitTruncatedAfterEachTile) {
  m_surface->SetBonus({0, 0}, 2, 2.0f);
  m_surface->SetBonus({0, 1}, 2, 2.0f);
  m_surface->SetBonus({0, 2}, 9, 8.0f);
  m_surface->SetBonus({0, 3}, 4, 0.15f);  // 1.5 per tile: truncated each time
  m_surface->SetBonus({0, 4}, 4, 0.15f);
  EXPECT_EQ(m_surface->SumBonusStrength(2), 40);
  EXPECT_EQ(m_surface->SumBonusStrength(9), 80);
  // Cut after each tile, the total goes to 1 and then to 2; adding first and cutting once would
  // give 3.
  EXPECT_EQ(m_surface->SumBonusStrength(4), 2);
  EXPECT_EQ(m_surface->SumBonusStrength(7), 0);
  // Kind 0 means no bonus. The 67 tiles left untouched each have strength 1 and so add 10, for
  // 670.
  EXPECT_EQ(m_surface->SumBonusStrength(0), 10 * (72 - 5));
  m_surface->ClearBonus(0, 2);
  EXPECT_EQ(m_surface->SumBonusStrength(9), 0);
  EXPECT_EQ(m_surface->GetBonusStrength(0, 2), 1.0f);
}

TEST_F(PlanetSurfaceTest, OnlyTheBaseInterfaceIsAnswered) {
  const LONG count = m_surface->GetRefCount();
  // Starts as a non-null pointer, so the null found after the refused query shows that a failure
  // clears the output.
  void* out = m_surface.get();
  EXPECT_FALSE(m_surface->QueryInterface(IID_IPlanetImprovement, &out));
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(m_surface->GetRefCount(), count);
  EXPECT_TRUE(m_surface->QueryInterface(IID_ICoreUnknown, &out));
  // The output is an untyped pointer, so the address is compared after a cast to the interface it
  // is expected to be.
  EXPECT_EQ(out, static_cast<IPlanetSurface*>(m_surface.get()));
  // The successful query added a reference that the caller must give back; the count returns to
  // where it started.
  EXPECT_EQ(m_surface->Release(), count);
}

TEST_F(PlanetSurfaceTest, CompletedImprovementsAreCollectedRowsFirst) {
  IPlanetImprovement* later = Make("Farm");
  IPlanetImprovement* first = Make("SpyDen");
  IPlanetImprovement* unfinished = Make("Farm");
  // The tile in row 3 is filled before the one in row 0, so order of placement would give the
  // wrong list. Going by columns would too, as {3, 0} is in column 0 and {0, 5} in column 5.
  m_surface->PutOnTile(later, {3, 0}, true);
  m_surface->PutOnTile(first, {0, 5}, true);
  m_surface->PutOnTile(unfinished, {1, 1}, false);
  std::vector<IPlanetImprovement*> out;
  m_surface->CollectCompletedImprovements(out, true);
  EXPECT_EQ(out, (std::vector<IPlanetImprovement*>{first, later}));
  for (IPlanetImprovement* i : {later, first, unfinished}) i->Release();

  // Clear lets every improvement go and keeps the ground.
  m_surface->SetCount("Farm", 2);
  // Clear empties the placement counts along with the tiles, but this desert tile must stay
  // desert.
  m_surface->SetTerrain(5, 5, TERRAIN_DESERT);
  m_surface->Clear();
  EXPECT_EQ(m_surface->CountImprovements(), 0);
  EXPECT_TRUE(m_surface->GetPlacementCounts().empty());
  EXPECT_EQ(m_surface->GetTerrain(5, 5), TERRAIN_DESERT);
}

// ---- Pictures and description values

TEST_F(PlanetSurfaceTest, BonusAndOverlayPictures) {
  m_surface->SetBonus({1, 1}, 7, 4.0f);
  m_surface->SetBonus({1, 2}, 12, 1.0f);  // a kind without a picture
  EXPECT_EQ(m_surface->GetBonusImage(1, 1), "Gfx\\PlanetBonuses\\DistrictBonus_SplendidSoil.png");
  // An unknown kind yields the bare folder, while a tile without a bonus yields an empty string.
  EXPECT_EQ(m_surface->GetBonusImage(1, 2), "Gfx\\PlanetBonuses\\");
  EXPECT_EQ(m_surface->GetBonusImage(1, 3), "");

  IPlanetImprovement* farm = Make("Farm");
  IPlanetImprovement* building = Make("SpyDen");
  m_surface->PutOnTile(farm, {2, 0}, true);
  m_surface->PutOnTile(building, {2, 1}, false);
  EXPECT_EQ(m_surface->GetBuildOverlay(2, 0), "");
  EXPECT_EQ(m_surface->GetBuildOverlay(2, 1), "Gfx\\PlanetBonuses\\Building_Overlay.png");
  IPlanetImprovement* upgrade = Make("BigFarm");
  // The finished farm showed no overlay until now; a queued improvement on its tile makes it an
  // upgrade.
  m_surface->Enqueue(upgrade, {2, 0});
  EXPECT_EQ(m_surface->GetBuildOverlay(2, 0), "Gfx\\PlanetBonuses\\Upgrading_Overlay.png");

  // Agents: the spy picture wins; the highlight only where agents may go.
  m_surface->SetAgent({2, 0}, 4);
  // The SpyDen was placed unfinished; it is completed before the agent pictures are asked for.
  building->SetCompleted(true);
  EXPECT_EQ(m_surface->GetAgentOverlay(2, 0), "Gfx/Improvements/Planet_Spy_Overlay_Large.png");
  EXPECT_EQ(m_surface->GetAgentOwner(2, 0), 4);
  EXPECT_EQ(m_surface->GetAgentOverlay(2, 1), "");
  m_surface->SetAgentHighlight(true);
  EXPECT_EQ(m_surface->GetAgentOverlay(2, 1), "Gfx/Terrain/GreenHighlight.png");
  EXPECT_EQ(m_surface->GetAgentOverlay(1, 1), "");  // no improvement
  for (IPlanetImprovement* i : {farm, building, upgrade}) i->Release();
}

// The graphics find the scheme's picture in one folder only.
class ResourcePort : public GraphicsPort {
 public:
  // An empty string means the file was not found, which is the answer for every other path and
  // also for this one until ashFile is set.
  std::string FindResourceFile(const char* path) override {
    return std::string(path) == ".\\gfx\\Terrain\\Ash_Query.png" ? ashFile : std::string();
  }
  std::string ashFile;  // where the graphics say the scheme's picture is
};

TEST_F(PlanetSurfaceTest, DescriptionValuesComeFromTheGeneratedDescription) {
  // Without a description: the full range, no scheme, no colour, no text.
  float low = -1;
  // Both start outside 0 to 1, so the values read back must have been written by the call.
  float high = -1;
  m_surface->GetUsableElevationRange(&low, &high);
  EXPECT_EQ(low, 0.0f);
  EXPECT_EQ(high, 1.0f);
  EXPECT_EQ(m_surface->GetColorSchemeName(), "");
  // A value other than 0 shows that a failed call leaves the output untouched.
  BYTE r = 1;
  EXPECT_FALSE(m_surface->GetColorSchemeColor(&r, nullptr, nullptr));
  EXPECT_EQ(r, 1);
  // Headless: the terrain's own picture at the built path.
  m_surface->SetTerrain(0, 0, TERRAIN_WATER);
  EXPECT_EQ(GetTerrainQueryImage(m_surface.get(), 0, 0), ".\\gfx\\Terrain\\Water_Query.png");
  EXPECT_EQ(GetTerrainQueryImage(m_surface.get(), 0, 1), ".\\gfx\\Terrain\\Prairie_Query.png");

  qvtest::LoadDescriptions(R"(<PlanetDescriptions><PlanetDescription>
      <Name>Cinder</Name><ClassRange>3,3</ClassRange><UsableElevationRange>0.25,0.6</UsableElevationRange>
      <ColorScheme>Ashen</ColorScheme></PlanetDescription></PlanetDescriptions>)");
  auto planet = qvtest::MakePlanet(3);
  planet->m_TerrainPalette = "Cinder";
  qvtest::SurfaceRef surface = qvtest::NewSurface();
  surface->GenerateFor(planet.get(), 5);
  surface->GetUsableElevationRange(&low, &high);
  EXPECT_EQ(low, 0.25f);
  EXPECT_EQ(high, 0.6f);
  EXPECT_EQ(surface->GetColorSchemeName(), "Ashen");

  // Without the scheme loaded: no colour, no text.
  GalaxyScope galaxy;
  // The description names a scheme, but a name alone is not enough while no scheme of that name is
  // loaded.
  EXPECT_FALSE(surface->GetColorSchemeColor(&r, nullptr, nullptr));
  std::string none;
  EXPECT_FALSE(surface->PickSchemeText(none, none));
  pugi::xml_document schemes;
  // Three texture pairs give the pick a real choice, so repeated equal answers mean something.
  ASSERT_TRUE(schemes.load_string(R"(<TerrainColorSchemes><TerrainColorScheme>
      <SchemeName>Ashen</SchemeName><SurfaceLightColor>90,80,70</SurfaceLightColor>
      <InvasionTextures><InvasionGroundTexture>Cinders</InvasionGroundTexture>
        <InvasionHorizonTexture>Grey plains</InvasionHorizonTexture></InvasionTextures>
      <InvasionTextures><InvasionGroundTexture>Vents</InvasionGroundTexture>
        <InvasionHorizonTexture>Warm rifts</InvasionHorizonTexture></InvasionTextures>
      <InvasionTextures><InvasionGroundTexture>Glass</InvasionGroundTexture>
        <InvasionHorizonTexture>Fused dunes</InvasionHorizonTexture></InvasionTextures>
      <Override><TerrainType>Usable</TerrainType><QueryPicture>Ash_Query.png</QueryPicture></Override>
      </TerrainColorScheme></TerrainColorSchemes>)"));
  LoadTerrainColorSchemes(schemes);
  ResourcePort port;
  InstallGraphicsPort(&port);
  BYTE g = 0;
  BYTE b = 0;
  EXPECT_TRUE(surface->GetColorSchemeColor(&r, &g, &b));
  // The surface light colour is 90 + 80 + 70.
  EXPECT_EQ(r + g + b, 240);
  std::string name;
  std::string text;
  ASSERT_TRUE(surface->PickSchemeText(name, text));
  // The pick follows the seed: the same every time, and for a copy.
  for (int i = 0; i < 3; ++i) {
    std::string again;
    std::string againText;
    surface->PickSchemeText(again, againText);
    EXPECT_EQ(again, name);
  }
  qvtest::SurfaceRef twin = qvtest::NewSurface();
  twin->GenerateFor(planet.get(), 5);
  std::string twinName;
  twin->PickSchemeText(twinName, text);
  EXPECT_EQ(twinName, name);
  // The scheme's picture counts only when its file exists; else the
  // terrain's own picture stands in.
  port.ashFile = m_log.Folders().Root() + "/missing/Ash_Query.png";
  // The port names a path, but no file is there, so the port's answer alone is not taken.
  EXPECT_NE(GetTerrainQueryImage(surface.get(), 0, 0), port.ashFile);
  // Only the start of the path is checked, since the terrain that generation gave this tile is not
  // fixed by the test.
  EXPECT_EQ(GetTerrainQueryImage(surface.get(), 0, 0).rfind(".\\gfx\\Terrain\\", 0), 0u);
  port.ashFile = m_log.Folders().WriteFile("gfx/Ash_Query.png", "png");
  // The override is for usable terrain, so the tile is made prairie instead of relying on what was
  // generated.
  surface->SetTerrain(0, 0, TERRAIN_PRAIRIE);
  EXPECT_EQ(GetTerrainQueryImage(surface.get(), 0, 0), port.ashFile);
  // Another terrain kind keeps the scheme's default picture, which the
  // graphics do not have: the built path.
  surface->SetTerrain(0, 0, TERRAIN_WATER);
  EXPECT_EQ(GetTerrainQueryImage(surface.get(), 0, 0), ".\\gfx\\Terrain\\Water_Query.png");
  // The port is a local object, so it is uninstalled before it is destroyed and later tests cannot
  // reach it.
  InstallGraphicsPort(nullptr);
}

}  // namespace
