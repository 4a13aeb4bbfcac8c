// The surface record: round trips, older layouts and malformed records.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/membuffer.h"
#include "data/planet_imp_database.h"
#include "empire/civilization_improvements.h"
#include "galaxy/galaxy_improvements.h"
#include "objects/planet_surface.h"
#include "tests/game/data/game_test_support.h"
#include "tests/game/data/planet_imp_test_support.h"
#include "tests/game/objects/surface_test_support.h"

namespace {

using qvtest::SurfaceProbe;

// The save version the current game writes; the layout changed at 6 and 15.
constexpr DWORD kVersion = 52;

class SurfaceSaveTest : public ::testing::Test {
 protected:
  SurfaceSaveTest() {
    m_galaxy.Galaxy().Improvements().SetPlanetImpDatabase(m_db.Get());
    m_planet->SetName("Velt");
    m_surface->GenerateFor(m_planet.get(), 31);
  }
  ~SurfaceSaveTest() override { m_galaxy.Galaxy().Improvements().SetPlanetImpDatabase(nullptr); }

  IPlanetImprovement* Make(const char* name) {
    IPlanetImprovement* improvement = nullptr;
    EXPECT_TRUE(m_db->FindRecord(name)->CreateImprovement(&improvement));
    return improvement;
  }

  // Loads a whole record (length word first) into a freshly generated
  // surface of the same planet and seed, as a loaded game does.
  bool LoadInto(SurfaceProbe& target, const std::string& record, DWORD version = kVersion) {
    target.GenerateFor(m_planet.get(), 31);
    DWORD consumed = 0;
    const bool ok = target.Load(record.data() + 4, static_cast<DWORD>(record.size() - 4), consumed, version,
                                m_planet.get());
    if (ok) {
      EXPECT_EQ(consumed, record.size() - 4);
    }
    return ok;
  }

  qvtest::GameScope m_galaxy;
  qvtest::SurfaceTablesScope m_tables;
  qvtest::DatabaseRef m_db = qvtest::LoadDatabase(R"(<PlanetImprovements>
      <Improvement><S_InternalName>Farm</S_InternalName><Cost>40</Cost><PlacementLimit>2</PlacementLimit></Improvement>
      <Improvement><S_InternalName>BigFarm</S_InternalName><Cost>90</Cost><S_UpgradeTarget>Farm</S_UpgradeTarget></Improvement>
      <Improvement><S_InternalName>Mine</S_InternalName><Cost>60</Cost></Improvement>
    </PlanetImprovements>)");
  std::unique_ptr<classPlanet> m_planet = qvtest::MakePlanet(10);
  qvtest::SurfaceRef m_surface = qvtest::NewSurface();
};

TEST_F(SurfaceSaveTest, ImprovementsAndTheQueueComeBackToTheirTilesAndPlaces) {
  // A finished farm with its upgrade queued beside it, and a new mine.
  IPlanetImprovement* farm = Make("Farm");
  IPlanetImprovement* upgrade = Make("BigFarm");
  IPlanetImprovement* mine = Make("Mine");
  m_surface->PutOnTile(farm, {0, 2}, true);
  m_surface->PutOnTile(mine, {3, 1}, false);
  m_surface->Enqueue(upgrade, {0, 2});
  m_surface->Enqueue(mine, {3, 1});
  upgrade->AddProduction(m_surface.get(), 25, false);
  m_surface->SetCount("Farm", 1);
  m_surface->SetCount("BigFarm", 2);
  m_surface->SetBonus({3, 1}, 3, 2.0f);
  m_surface->SetAgent({5, 5}, 7);
  for (IPlanetImprovement* i : {farm, upgrade, mine}) i->Release();
  const std::string saved = qvtest::SavedRecord(*m_surface);

  qvtest::SurfaceRef loaded = qvtest::NewSurface();
  ASSERT_TRUE(LoadInto(*loaded, saved));
  IPlanetImprovement* loadedFarm = loaded->GetImprovement(0, 2);
  IPlanetImprovement* loadedMine = loaded->GetImprovement(3, 1);
  ASSERT_NE(loadedFarm, nullptr);
  ASSERT_NE(loadedMine, nullptr);
  EXPECT_TRUE(loadedFarm->IsCompleted());
  EXPECT_FALSE(loadedMine->IsCompleted());
  std::vector<IPlanetImprovement*> queue;
  loaded->CopyQueue(queue);
  ASSERT_EQ(queue.size(), 2u);
  // The upgrade came from the queue section: its own object, beside the farm.
  EXPECT_NE(queue[0], loadedFarm);
  EXPECT_EQ(queue[0]->GetRecord(), m_db->FindRecord("BigFarm"));
  EXPECT_EQ(queue[0]->GetProgress(), 25);
  EXPECT_EQ(queue[0]->GetTile().row, 0);
  EXPECT_EQ(queue[0]->GetTile().column, 2);
  EXPECT_EQ(queue[0]->GetSurface(), loaded.get());
  // The new building came from the tile section: the same object twice.
  EXPECT_EQ(queue[1], loadedMine);
  EXPECT_EQ(loaded->GetCurrentQueueEntry(), queue[0]);
  EXPECT_EQ(loaded->GetBuildOverlay(0, 2), "Gfx\\PlanetBonuses\\Upgrading_Overlay.png");
  EXPECT_EQ(loaded->GetPlacementCounts(), m_surface->GetPlacementCounts());
  EXPECT_EQ(loaded->GetHeightMapName(), m_surface->GetHeightMapName());
  EXPECT_EQ(loaded->GetAgentOwner(5, 5), 7);
  EXPECT_EQ(loaded->GetBonusKind(3, 1), 3);
  EXPECT_EQ(qvtest::LocksAndTerrain(*loaded), qvtest::LocksAndTerrain(*m_surface));
  // Save, load, save: the same bytes.
  EXPECT_EQ(qvtest::SavedRecord(*loaded), saved);
}

// A record written by hand in the layout before version 15: two words per
// tile where the bonus kind now stands.
std::string OldRecord(DWORD rows, DWORD columns) {
  MemBuffer buffer(nullptr);
  MemBufferChunk chunk;
  chunk.Begin(&buffer, MemBufferChunk::kWrite, 0);
  chunk.WriteValue(rows);
  chunk.WriteValue(columns);
  for (DWORD i = 0; i < rows * columns; ++i) {
    chunk.WriteValue(DWORD{0});  // no improvement
    chunk.WriteValue(DWORD{5});  // two words of the old layout
    chunk.WriteValue(DWORD{6});
    chunk.WriteValue(2.0f);                   // strength
    chunk.WriteValue(LONG{i == 7 ? 0 : -1});  // lock: tile 7 usable...
    chunk.WriteValue(LONG{i == 7 ? 3 : 8});   // ...though saved as foothills
    chunk.WriteValue(BYTE{0});
    chunk.WriteValue(LONG{-1});
  }
  chunk.WriteValue(DWORD{0});  // current entry
  chunk.WriteValue(DWORD{0});  // queue
  chunk.WriteString("Old");
  chunk.WriteValue(DWORD{0});  // counts
  chunk.WriteValue(LONG{32});
  chunk.WriteString("p3_h1.raw");
  chunk.End();
  void* data = nullptr;
  DWORD size = 0;
  buffer.GetData(data, size);
  return std::string(static_cast<const char*>(data), size);
}

TEST_F(SurfaceSaveTest, AVersion14RecordReadsTwoExtraWordsPerTile) {
  qvtest::SurfaceRef loaded = qvtest::NewSurface();
  ASSERT_TRUE(LoadInto(*loaded, OldRecord(12, 6), 14));
  for (LONG row = 0; row < 12; ++row)
    for (LONG column = 0; column < 6; ++column) EXPECT_EQ(loaded->GetBonusKind(row, column), 0);
  EXPECT_EQ(loaded->GetTileLock(1, 1), 0);
  EXPECT_EQ(loaded->GetTerrain(1, 1), TERRAIN_PRAIRIE);  // a usable tile is prairie
  EXPECT_EQ(loaded->GetTerrain(0, 0), TERRAIN_MOUNTAIN);
  EXPECT_EQ(loaded->GetDescriptionName(), "Old");
  EXPECT_EQ(loaded->GetHeightMapName(), "p3_h1.raw");
  // The height field stays the regenerated one.
  EXPECT_NE(loaded->GetHeightField(), nullptr);
}

TEST_F(SurfaceSaveTest, MalformedRecordsFailAndLeaveTheGeneratedSurface) {
  IPlanetImprovement* mine = Make("Mine");
  m_surface->PutOnTile(mine, {3, 1}, false);
  m_surface->Enqueue(mine, {3, 1});
  mine->Release();
  m_surface->SetCount("Mine", 1);
  const std::string saved = qvtest::SavedRecord(*m_surface);

  // Records and the version they are read with.
  std::vector<std::pair<std::string, DWORD>> broken;
  for (size_t cut = 4; cut < saved.size(); cut += 7) broken.emplace_back(saved.substr(0, cut), kVersion);
  broken.emplace_back(OldRecord(1000, 6), 14);
  broken.emplace_back(OldRecord(12, 5), 14);
  std::string longQueue = OldRecord(12, 6);
  const DWORD huge = 0x40000000;
  std::memcpy(&longQueue[longQueue.size() - 13 - 4 - 4 - 7 - 4], &huge, 4);  // the queue length
  broken.emplace_back(longQueue, 14);
  std::string nanStrength = saved;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::memcpy(&nanStrength[4 + 8 + 4 + 4], &nan, 4);  // tile 0 has no improvement
  broken.emplace_back(nanStrength, kVersion);

  // One surface takes every broken record in turn: a refused record leaves
  // nothing behind for the next.
  qvtest::SurfaceRef target = qvtest::NewSurface();
  target->GenerateFor(m_planet.get(), 31);
  const std::string generated = qvtest::SavedRecord(*target);
  for (const auto& [record, version] : broken) {
    SCOPED_TRACE(record.size());
    DWORD consumed = 0;
    EXPECT_FALSE(target->Load(record.data() + 4, static_cast<DWORD>(record.size() - 4), consumed, version,
                              m_planet.get()));
    EXPECT_EQ(qvtest::SavedRecord(*target), generated);
  }
  EXPECT_NE(m_galaxy.Log().find("Planet surface record of planet -1 \"Velt\": grid refused, rows (1000)"),
            std::string::npos);
  EXPECT_NE(m_galaxy.Log().find("queue length (1073741824)"), std::string::npos);
}

}  // namespace
