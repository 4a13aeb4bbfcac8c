// The planet: its values, influence, the lazily made surface and the saved
// record with its older layouts.
#include "objects/planet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <latch>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/membuffer.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_influence.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_settings.h"
#include "objects/height_field.h"
#include "objects/planet_surface.h"
#include "tests/game/objects/surface_test_support.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/written_bytes.h"

namespace {

using qvtest::SmallGalaxy;

constexpr DWORD kVersion = 52;

std::string SavedBody(classPlanet& planet) {
  MemBuffer buffer(nullptr);
  planet.Save(&buffer);
  return qvtest::WrittenText(buffer).substr(4);
}

LONG LoadPlanet(classPlanet& planet, const std::string& body, DWORD version = kVersion) {
  DWORD used = 0;
  return planet.Load(body.data(), static_cast<DWORD>(body.size()), &used, version);
}

DWORD WordAt(const std::string& bytes, size_t at) {
  DWORD word = 0;
  std::memcpy(&word, bytes.data() + at, sizeof(word));
  return word;
}

// Walks a planet record to the places the older layouts differ: the seed of
// the surface part and the size word of the tile bonus counts.
struct RecordMap {
  size_t seed = 0;
  size_t tileBonusBlock = 0;
  RecordMap(const std::string& body, bool onMap) {
    size_t at = 4 + WordAt(body, 0);                                  // the map-object record
    for (int text = 0; text < 2; ++text) at += 4 + WordAt(body, at);  // the names
    at += 5 * 4 + 2 * (4 + 144) + 11 * 4 + 4 * 4;                     // values, blocks, bonuses, moon
    for (int text = 0; text < 3; ++text) at += 4 + WordAt(body, at);  // looks, texture
    at += 4 * 4;                                                      // size and rings
    for (int text = 0; text < 2; ++text) at += 4 + WordAt(body, at);  // terrain texts
    at += 2 * 4;                                                      // hidden cache, habitability
    seed = at;
    if (onMap) {
      at += 4 + 1;
      at += 4 + WordAt(body, at);  // the surface record
    }
    for (int text = 0; text < 2; ++text) at += 4 + WordAt(body, at);  // moon and ring textures
    tileBonusBlock = at + 2 * 4;
  }
};

class PlanetTest : public ::testing::Test {
 protected:
  classPlanet* OnMap(LONG owner = -1) {
    classPlanet* planet = m_world.AddPlanet(6, 6, owner);
    planet->SetActive(true);
    return planet;
  }

  SmallGalaxy m_world;
  qvtest::SurfaceTablesScope m_tables;
};

TEST_F(PlanetTest, WithoutAColonyEveryColonyQuestionIsNone) {
  classPlanet* listed = OnMap(2);
  classPlanet unlisted;  // index -1
  for (classPlanet* planet : {listed, &unlisted}) {
    EXPECT_EQ(planet->GetColony(), nullptr);
    for (LONG value :
         {planet->GetPopulation(), planet->GetMorale(), planet->GetApproval(), planet->GetIncome(),
          planet->GetExpenses(), planet->GetColonyBonus(3), planet->GetColonyRankValue(),
          planet->GetMaxPopulation(), planet->SetupInitialColony(false)})
      EXPECT_EQ(value, 0);
    EXPECT_FALSE(planet->HasStarport());
  }
  EXPECT_EQ(m_world.Log().find("not yet built"), std::string::npos);
}

TEST_F(PlanetTest, MoonAndRingsExcludeEachOtherAndClearingAlwaysWorks) {
  classPlanet planet;
  ASSERT_TRUE(planet.SetMoon(true, 2));
  planet.m_MoonLook = "MoonA";
  EXPECT_FALSE(planet.SetRings(true, 1));
  EXPECT_EQ(planet.m_lRings, 0);
  EXPECT_TRUE(planet.SetRings(false, -1));
  EXPECT_TRUE(planet.SetMoon(true, -1));  // a negative variant keeps it
  EXPECT_EQ(planet.m_lMoonVariant, 2);
  EXPECT_TRUE(planet.SetMoon(false, -1));
  EXPECT_TRUE(planet.m_MoonLook.empty());
  EXPECT_TRUE(planet.SetRings(true, 4));
  EXPECT_FALSE(planet.SetMoon(true, 0));
  EXPECT_EQ(planet.m_lMoon, 0);
}

TEST_F(PlanetTest, HabitabilityFollowsTheKindRangeAndTheClass) {
  const struct {
    LONG planetClass, kind, want;
  } cases[] = {{5, 3, 3}, {5, 6, 6}, {5, 7, 1}, {5, -2, 1}, {5, 0, 1}, {0, 3, 0}, {0, 7, 0}};
  for (const auto& c : cases) {
    classPlanet planet;
    planet.SetPlanetClass(c.planetClass);
    planet.SetHabitabilityType(c.kind);
    EXPECT_EQ(planet.GetHabitabilityType(), c.want) << c.planetClass << " " << c.kind;
  }
  classPlanet planet;
  planet.SetPlanetClass(9);
  planet.SetHabitabilityType(4);
  planet.SetPlanetClass(0);
  EXPECT_EQ(planet.GetHabitabilityType(), 0);
  planet.SetPlanetClass(-3);
  EXPECT_EQ(planet.GetEffectivePlanetClass(), 0);  // never below 0
}

TEST_F(PlanetTest, InfluenceIsTheBaseWithoutAnOwnerAndStaysInRangeWithOne) {
  classPlanet* free = OnMap(-1);
  free->SetBaseInfluence(37);
  EXPECT_EQ(free->CalcInfluence(), 37.0f);

  classCivilization* civ = m_world.AddEmpire(3);
  classPlanet* owned = OnMap(3);
  m_world.Galaxy().Events().m_EventState[11] = -1;  // no favoured empire
  const struct {
    LONG base;
    LONG ability;
    DWORD total;
    LONG doubled;
    float want;
  } cases[] = {
      {40, 0, 0, 0, 40.0f},      // (0 + 100) x 0.01 x 40
      {40, 50, 0, 0, 60.0f},     // ability 9 adds half
      {40, -80, 0, 0, 40.0f},    // a negative ability counts as 0
      {40, 0, 1024, 1, 88.0f},   // doubled, then 1024^0.3 = 8
      {0, 0, 0, 0, 1.0f},        // nothing becomes 1
      {400, 100, 0, 0, 500.0f},  // 800 is cut to 500
      {-1, 0, 0, 0, 500.0f},     // the base is read as unsigned
  };
  for (const auto& c : cases) {
    owned->SetBaseInfluence(c.base);
    civ->Abilities().SetAbilityAdjustment(9, c.ability);
    civ->Abilities().RecalcAbility(9);
    civ->Influence().m_InfluenceTotal = static_cast<LONG>(c.total);
    m_world.Galaxy().Events().m_EventState[3] = c.doubled;
    EXPECT_FLOAT_EQ(owned->CalcInfluence(), c.want) << c.base << " " << c.ability;
  }
  EXPECT_NE(m_world.Log().find("Warning: Excessive Influence on planet."), std::string::npos);
}

TEST_F(PlanetTest, ASurfaceIsMadeOnlyForAPlanetOnTheMap) {
  classPlanet* planet = OnMap();
  planet->SetPlanetClass(8);
  planet->SetActive(false);
  EXPECT_EQ(planet->GetSurface(), nullptr);
  EXPECT_FALSE(planet->IsSurfaceGenerated());
  planet->SetActive(true);
  IPlanetSurface* surface = planet->GetSurface();
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(planet->IsSurfaceGenerated());
  EXPECT_EQ(surface->GetSize().rows, SURFACE_ROWS);
  EXPECT_EQ(surface->GetPlanet(), planet);
  EXPECT_EQ(planet->GetSurface(), surface);
  planet->SetActive(false);
  EXPECT_EQ(planet->GetSurface(), surface);  // off the map it keeps what it has
  planet->DestroySurface();
  EXPECT_EQ(planet->GetSurface(), nullptr);
}

// Run under ./dev tsan: the generated test and the surface pointer are
// shared by the two callers.
TEST_F(PlanetTest, TwoThreadsAskingForTheSurfaceGenerateItOnce) {
  classPlanet* planet = OnMap();
  planet->SetPlanetClass(8);
  IPlanetSurface* seen[2] = {};
  // Both ask at once: started one after the other, the first thread could
  // finish before the second begins and the test would prove nothing.
  std::latch start(2);
  std::thread a([&] {
    start.arrive_and_wait();
    seen[0] = planet->GetSurface();
  });
  std::thread b([&] {
    start.arrive_and_wait();
    seen[1] = planet->GetSurface();
  });
  a.join();
  b.join();
  ASSERT_NE(seen[0], nullptr);
  EXPECT_EQ(seen[0], seen[1]);
  // A second generation would have drawn a new height field name.
  const std::string name = seen[0]->GetHeightMapName();
  planet->CreateSurface();
  EXPECT_EQ(planet->GetSurface()->GetHeightMapName(), name);
}

// The surface is game state: in a galaxy its seed follows the game's seed
// and the planet, so one game seed gives every planet the same ground on
// every run, and other seeds or planets other ground.
TEST_F(PlanetTest, TheSurfaceSeedFollowsTheGameSeedAndThePlanet) {
  auto seedOf = [](classPlanet* planet) {
    planet->SetPlanetClass(8);
    return static_cast<CPlanetSurface*>(planet->GetSurface())->GetSeed();
  };
  m_world.Galaxy().Settings().m_lGameSeed = 41;
  const DWORD first = seedOf(OnMap());
  const DWORD second = seedOf(m_world.AddPlanet(9, 9, -1));
  EXPECT_NE(first, second);

  SmallGalaxy again;
  again.Galaxy().Settings().m_lGameSeed = 41;
  EXPECT_EQ(seedOf(again.AddPlanet(6, 6, -1)), first);
  EXPECT_EQ(seedOf(again.AddPlanet(9, 9, -1)), second);

  SmallGalaxy other;
  other.Galaxy().Settings().m_lGameSeed = 42;
  EXPECT_NE(seedOf(other.AddPlanet(6, 6, -1)), first);
}

TEST_F(PlanetTest, RecordWithAGeneratedSurfaceRoundTrips) {
  m_world.AddEmpire(1);
  classPlanet* planet = OnMap(1);
  planet->SetNames("Corrin");
  planet->SetName("Corrin Prime");
  planet->SetPlanetClass(11);
  planet->SetHabitabilityType(3);
  planet->SetMoon(true, 2);
  planet->m_MoonLook = "Moon03";
  planet->SetTerrainPalette("Basalt");
  planet->m_ColonizeGoal[4] = 1;
  planet->m_BonusCounters[6] = 2;
  planet->SetPlanetBonus(9, 15);
  planet->SetAgentsOf(7, 2);
  planet->m_lOrbitParameter = 5;
  ASSERT_NE(planet->GetSurface(), nullptr);
  const std::string body = SavedBody(*planet);

  classPlanet back;
  back.SetSectorMapper(&m_world.Mapper());
  ASSERT_EQ(LoadPlanet(back, body), 0);
  EXPECT_STREQ(back.GetNameText(), "Corrin");
  EXPECT_STREQ(back.GetName(), "Corrin Prime");
  EXPECT_EQ(back.GetPlanetBonus(9), 15);
  EXPECT_EQ(back.GetAgentsOf(7), 2);
  EXPECT_TRUE(back.IsSurfaceGenerated());
  EXPECT_EQ(back.GetSurfaceObject()->GetSeed(), planet->GetSurfaceObject()->GetSeed());
  EXPECT_EQ(SavedBody(back), body);
  // No record holds the height field: the loaded surface makes it on first
  // ask, the same as the generation made it, and the record stays as saved.
  const CHeightField* made = planet->GetSurfaceObject()->GetHeightField();
  const CHeightField* remade = back.GetSurfaceObject()->GetHeightField();
  ASSERT_NE(made, nullptr);
  ASSERT_NE(remade, nullptr);
  ASSERT_EQ(remade->GetWidth(), made->GetWidth());
  ASSERT_EQ(remade->GetHeight(), made->GetHeight());
  LONG differing = 0;
  for (DWORD x = 0; x < made->GetWidth(); ++x)
    for (DWORD y = 0; y < made->GetHeight(); ++y) differing += remade->GetValue(x, y) != made->GetValue(x, y);
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(SavedBody(back), body);
}

TEST_F(PlanetTest, OlderLayoutsLoad) {
  classPlanet* planet = OnMap();
  planet->SetNames("Dask");
  planet->SetPlanetClass(6);
  planet->m_BonusCounters[2] = 3;
  ASSERT_NE(planet->GetSurface(), nullptr);
  const std::string body = SavedBody(*planet);
  const RecordMap map(body, true);
  ASSERT_EQ(body[map.seed + 4], 1);  // generated

  // Before version 33 there is no generated byte: every surface counts as
  // generated.
  std::string v32 = body;
  v32.erase(map.seed + 4, 1);
  classPlanet from32;
  from32.SetSectorMapper(&m_world.Mapper());
  ASSERT_EQ(LoadPlanet(from32, v32, 32), 0);
  EXPECT_TRUE(from32.IsSurfaceGenerated());
  EXPECT_EQ(SavedBody(from32), body);

  // Before version 15 there are no tile bonus counts either (the planet is
  // off the map: the surface record had another layout then).
  planet->SetActive(false);
  const std::string off = SavedBody(*planet);
  const RecordMap offMap(off, false);
  ASSERT_EQ(WordAt(off, offMap.tileBonusBlock), 44u);
  std::string v14 = off;
  v14.erase(offMap.tileBonusBlock, 4 + 44);
  classPlanet from14;
  from14.m_BonusCounters[2] = 9;
  ASSERT_EQ(LoadPlanet(from14, v14, 14), 0);
  EXPECT_EQ(from14.m_BonusCounters[2], 0);
  EXPECT_STREQ(from14.GetNameText(), "Dask");
  from14.m_BonusCounters[2] = 3;
  EXPECT_EQ(SavedBody(from14), off);
}

TEST_F(PlanetTest, APlanetOffTheMapWritesNoSurfacePartAndAnUnmadeSurfaceOnlyItsSeed) {
  classPlanet* offMap = OnMap();
  offMap->SetActive(false);
  const std::string off = SavedBody(*offMap);
  EXPECT_EQ(offMap->GetSurfaceObject(), nullptr);
  classPlanet back;
  ASSERT_EQ(LoadPlanet(back, off), 0);
  EXPECT_EQ(back.GetSurfaceObject(), nullptr);
  EXPECT_EQ(SavedBody(back), off);

  // On the map, a planet that never made its surface makes one to save its
  // seed, ungenerated.
  classPlanet* onMap = OnMap();
  const std::string on = SavedBody(*onMap);
  ASSERT_NE(onMap->GetSurfaceObject(), nullptr);
  EXPECT_FALSE(onMap->IsSurfaceGenerated());
  const RecordMap map(on, true);
  EXPECT_EQ(WordAt(on, map.seed), onMap->GetSurfaceObject()->GetSeed());
  EXPECT_EQ(on[map.seed + 4], 0);
  EXPECT_EQ(on.size(), off.size() + 5);
}

TEST_F(PlanetTest, InflatedBlockCountsAreCutAndBrokenRecordsFail) {
  classPlanet* planet = OnMap();
  planet->SetActive(false);
  planet->SetNames("Hale");
  planet->m_ColonizeGoal[35] = 1;
  planet->m_AttackCount[0] = 4;
  const std::string body = SavedBody(*planet);
  // The first 144-byte block stored as 152: eight bytes more behind it.
  size_t at = 4 + WordAt(body, 0);
  for (int text = 0; text < 2; ++text) at += 4 + WordAt(body, at);
  at += 5 * 4;
  std::string inflated = body.substr(0, at);
  const DWORD bigger = 152;
  inflated.append(reinterpret_cast<const char*>(&bigger), 4);
  inflated.append(body, at + 4, 144);
  inflated.append(8, '\x7F');
  inflated.append(body, at + 148, std::string::npos);
  classPlanet back;
  ASSERT_EQ(LoadPlanet(back, inflated), 0);
  EXPECT_EQ(back.m_ColonizeGoal[35], 1);
  EXPECT_EQ(back.m_AttackCount[0], 4);  // the next block reads in place
  EXPECT_EQ(SavedBody(back), body);

  // A block count past the end of the record, and a record cut short.
  std::string runaway = body;
  const DWORD huge = 0x7FFFFFFF;
  std::memcpy(&runaway[at], &huge, 4);
  classPlanet broken;
  EXPECT_EQ(LoadPlanet(broken, runaway), 1);
  classPlanet cut;
  EXPECT_EQ(LoadPlanet(cut, body.substr(0, at + 100)), 1);
  EXPECT_NE(m_world.Log().find("Planet"), std::string::npos);
}

// A saved owner indexes every per-empire table: a record whose owner is
// neither none nor an empire's slot fails, naming the planet.
TEST_F(PlanetTest, AnOwnerOutsideTheEmpireSlotsFailsTheRecord) {
  classPlanet* planet = OnMap();
  planet->SetActive(false);
  planet->SetNames("Hale");
  const std::string body = SavedBody(*planet);
  // The map-object record: its length, the name, the index, the owner.
  const size_t ownerAt = 4 + 4 + WordAt(body, 4) + 4;
  ASSERT_EQ(static_cast<LONG>(WordAt(body, ownerAt)), -1);
  const struct {
    LONG owner;
    LONG result;
  } cases[] = {{-1, 0}, {0, 0}, {NUM_CIV_SLOTS - 1, 0}, {NUM_CIV_SLOTS, 1}, {1000, 1}, {-2, 1}};
  for (const auto& c : cases) {
    std::string changed = body;
    std::memcpy(&changed[ownerAt], &c.owner, 4);
    classPlanet back;
    EXPECT_EQ(LoadPlanet(back, changed), c.result) << c.owner;
    if (c.result == 0) {
      EXPECT_EQ(back.GetOwner(), c.owner);
    }
  }
  EXPECT_NE(m_world.Log().find("\"Hale\": owner 1000 is no empire's slot"), std::string::npos)
      << m_world.Log();
}

TEST_F(PlanetTest, LaunchDirectionIsSavedAndOlderRecordsLaunchTowardZero) {
  classPlanet* planet = OnMap();
  planet->SetActive(false);
  planet->SetNames("Vell");
  EXPECT_EQ(planet->GetDefaultLaunchDirection(), 0);
  EXPECT_FALSE(planet->SetLaunchDirection(9));
  EXPECT_FALSE(planet->SetLaunchDirection(-1));
  ASSERT_TRUE(planet->SetLaunchDirection(5));
  const std::string body = SavedBody(*planet);

  classPlanet back;
  ASSERT_EQ(LoadPlanet(back, body), 0);
  EXPECT_EQ(back.GetDefaultLaunchDirection(), 5);
  EXPECT_EQ(SavedBody(back), body);

  // A record written before the direction existed ends at the orbit
  // parameter; one whose direction is out of range reads as 0 and is logged.
  classPlanet old;
  old.SetLaunchDirection(3);
  ASSERT_EQ(LoadPlanet(old, body.substr(0, body.size() - 4)), 0);
  EXPECT_EQ(old.GetDefaultLaunchDirection(), 0);
  std::string wrong = body;
  const DWORD bad = 40;
  std::memcpy(&wrong[wrong.size() - 4], &bad, 4);
  classPlanet odd;
  ASSERT_EQ(LoadPlanet(odd, wrong), 0);
  EXPECT_EQ(odd.GetDefaultLaunchDirection(), 0);
  EXPECT_NE(m_world.Log().find("launch direction 40"), std::string::npos);
}

TEST_F(PlanetTest, CapitalNeedsTheOwnerItWasSetFor) {
  classPlanet* planet = OnMap(2);
  planet->SetCapital(true, false);
  EXPECT_TRUE(planet->IsCapital());
  EXPECT_EQ(planet->m_lCapitalOwner, 2);
  planet->QVObject::SetOwner(4);
  EXPECT_FALSE(planet->IsCapital());
  planet->SetCapital(false, false);
  EXPECT_EQ(planet->m_lCapitalOwner, -1);
  EXPECT_EQ(m_world.Ui().MessagesFor(planet).back(), static_cast<DWORD>(MAP_MSG_CHANGED));
}

}  // namespace
