// The AI empire classes and their turn: the factory by personality code,
// the gating of the four planning phases, the main-thread ship steps and
// whole AI games in both worker modes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "ai/ai_civilization.h"
#include "core/membuffer.h"
#include "empire/civilization.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_records.h"
#include "empire/civilization_relations.h"
#include "galaxy/ai_game.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_turn.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "tests/game/small_galaxy.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::ShipWorld;
using qvtest::SmallGalaxy;

// typeid applied to a reference of a polymorphic class gives the type of the object behind it, so
// the tests compare the class really built and not the declared classCivilization.
const std::type_info& ClassOf(const classCivilization& civ) { return typeid(civ); }

TEST(AIFactory, EveryPersonalityCodeMakesItsClass) {
  // Indexed by personality code. Codes 3, 5, 7, 8, 10 and 11 have a class of their own; the other
  // six fall back to the plain CivilizationState. The comparison is exact, so a class derived from
  // the expected one would fail too.
  const std::type_info* const expected[12] = {&typeid(CivilizationState),
                                              &typeid(CivilizationState),
                                              &typeid(CivilizationState),
                                              &typeid(classAICivilization_MorVane),
                                              &typeid(CivilizationState),
                                              &typeid(classAICivilization_MinorRace),
                                              &typeid(CivilizationState),
                                              &typeid(classAICivilization_Vorkash),
                                              &typeid(classAICivilization_Diplomat),
                                              &typeid(CivilizationState),
                                              &typeid(classAICivilization_Crazy),
                                              &typeid(classAICivilization_General)};
  for (LONG code = 0; code < 12; ++code) {
    std::unique_ptr<classCivilization> civ = NewCivilizationForPersonality(code, 0);
    ASSERT_TRUE(civ) << code;
    EXPECT_EQ(ClassOf(*civ), *expected[code]) << code;
  }
}

TEST(AIFactory, ALoadedEmpireKeepsTheClassOfItsStoredCode) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  ASSERT_EQ(g.Settings().SetGalaxySize(3, true), 0);
  const LONG codes[] = {AI_PERSONALITY_DIPLOMAT, AI_PERSONALITY_PLAIN, AI_PERSONALITY_VORKASH};
  for (LONG slot = 0; slot < 3; ++slot) {
    // release() gives up the unique_ptr's ownership, because the raw pointer is handed to the
    // galaxy below and must not be deleted here as well.
    classCivilization* civ = NewCivilizationForPersonality(codes[slot], 0).release();
    civ->m_PlayerID = slot;
    // The code has to be stored in the identity as well as passed to the factory: the save carries
    // this value, and the class after loading is checked against it.
    civ->Identity().SetAIPersonality(static_cast<DWORD>(codes[slot]));
    g.SetCivilization(static_cast<ULONG>(slot), civ);
  }
  MemBuffer out(nullptr);
  ASSERT_TRUE(g.Saves().BuildSaveFile(out));
  void* data = nullptr;
  DWORD size = 0;
  out.GetData(data, size);
  // The bytes are copied out of the buffer, so the load reads from storage that depends neither on
  // the MemBuffer nor on the galaxy being replaced.
  const std::string bytes(static_cast<const char*>(data), size);
  // The load goes into the same galaxy, so the checks below fetch each empire again by slot
  // instead of keeping pointers from before it.
  ASSERT_EQ(g.Saves().LoadGameFromMemory(bytes.data(), static_cast<DWORD>(bytes.size())), 1);
  EXPECT_EQ(ClassOf(*g.GetCivilization(0)), typeid(classAICivilization_Diplomat));
  EXPECT_EQ(ClassOf(*g.GetCivilization(1)), typeid(CivilizationState));
  EXPECT_EQ(ClassOf(*g.GetCivilization(2)), typeid(classAICivilization_Vorkash));
}

// Counts the slots the phases call; the slot 2 stand-in records the design
// year as the design refresh does.
class CountingCiv : public classAICivilization_General {
 public:
  void EvaluateDiplomacy() override { ++diplomacy; }
  void RefreshShipDesigns() override {
    ++refreshes;
    // The yearly test calls the research phase four times in each month and allows one refresh;
    // this stamp is what marks the year as done.
    m_DesignYear = g_pGalaxy->Calendar().m_lYear;
  }
  void ChooseResearch() override { ++researchChoices; }
  void ProcessColonyProduction() override { ++production; }
  int diplomacy = 0;
  int refreshes = 0;
  int researchChoices = 0;
  int production = 0;
};

// A galaxy with ships and counting empires, set to 2226, a year in which no ship is disbanded yet.
// The constructor checks with EXPECT because gtest's ASSERT macros return from the function and
// cannot be used in a constructor.
struct PhaseWorld {
  explicit PhaseWorld(LONG sectors = 3) {
    EXPECT_EQ(galaxy().Settings().SetGalaxySize(static_cast<DWORD>(sectors), true), 0);
    galaxy().Calendar().m_lYear = 2226;
  }
  // Builds a counting empire and registers it in the slot. The returned pointer is for looking at
  // the counters; callers do not delete it.
  CountingCiv* Civ(LONG slot, LONG type = CIV_TYPE_MAJOR, LONG race = 0) {
    auto* civ = new CountingCiv();
    civ->m_PlayerID = slot;
    civ->Banner().m_CivType = type;
    civ->Banner().m_RaceID = race;
    civ->Abilities().SetRaceAbility(ABILITY_LOGISTICS, 100);  // fleets may form
    civ->Abilities().RecalcAllAbilities();
    galaxy().SetCivilization(static_cast<ULONG>(slot), civ);
    return civ;
  }
  classGalaxy& galaxy() { return ships.Galaxy(); }
  ShipWorld ships;
};

TEST(AIPhases, DiplomacyRunsOnAlternateTurnsAndNotForMinorRaces) {
  // Diplomacy is planned when slot plus turn is odd: 0+1 and 1+2 plan, 0+2 and 1+3 do not. The
  // last two rows both give 3+2 = 5, so only the race decides there: an ordinary minor race is
  // left out, the Menace is not.
  const struct {
    LONG slot, turn, type, race;
    int planned;
  } cases[] = {
      {0, 1, CIV_TYPE_MAJOR, 0, 1}, {0, 2, CIV_TYPE_MAJOR, 0, 0}, {1, 2, CIV_TYPE_MAJOR, 0, 1},
      {1, 3, CIV_TYPE_MAJOR, 0, 0}, {3, 2, CIV_TYPE_MINOR, 5, 0}, {3, 2, CIV_TYPE_MINOR, RACE_ID_MENACE, 1},
  };
  for (const auto& c : cases) {
    PhaseWorld w;
    CountingCiv* civ = w.Civ(c.slot, c.type, c.race);
    w.galaxy().Calendar().SetTurnNumber(c.turn);
    civ->PlanDiplomacyTurn();
    EXPECT_EQ(civ->diplomacy, c.planned) << c.slot << " " << c.turn << " " << c.race;
  }
}

TEST(AIPhases, EarlyDiplomacyIsThinnedOnlyOnLargeMaps) {
  // 18 sectors at turn 0: s = 1, so diplomacy runs when a draw modulo 17 is
  // at most 5. On 3 to 6 sectors the gap is at most 5 and it always runs.
  PhaseWorld large(18);
  // Slot 1 at turn 0 gives an odd sum, so the alternate-turn rule lets every call through and only
  // the random thinning can stop it.
  CountingCiv* civ = large.Civ(1);
  int planned = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    crt_srand(seed);
    const bool expected = crt_rand() % 17 <= 5;
    planned += expected ? 1 : 0;
    // Seeding again rewinds the stream, so the phase draws the same number that was just used for
    // the prediction. This holds only while the thinning draw is the first one PlanDiplomacyTurn
    // makes.
    crt_srand(seed);
    civ->PlanDiplomacyTurn();
    EXPECT_EQ(civ->diplomacy, planned) << seed;
  }
  // Six of the 17 remainders pass, so about 14 of 40 seeds should plan. The two bounds make sure
  // the loop saw both outcomes and did not agree trivially.
  EXPECT_GT(planned, 0);
  EXPECT_LT(planned, 40);
  for (LONG sectors : {3, 4, 5}) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      PhaseWorld small(sectors);
      CountingCiv* smallCiv = small.Civ(1);
      crt_srand(seed);
      smallCiv->PlanDiplomacyTurn();
      EXPECT_EQ(smallCiv->diplomacy, 1) << sectors << " " << seed;
    }
  }
}

TEST(AIPhases, EachSlotRefreshesItsDesignsOnceAYearInItsOwnMonth) {
  // Three neighbouring slots share a month, slot / 3 + 1 in integer division: slots 0 to 2 refresh
  // in month 1, slots 33 to 35 in month 12. The list covers both ends of the year.
  for (LONG slot : {0, 1, 2, 33, 34, 35}) {
    PhaseWorld w;
    // Not a major type and both role designs present: only the month rule
    // can ask for a refresh.
    CountingCiv* civ = w.Civ(slot, CIV_TYPE_LEAGUE);
    civ->m_RoleDesign[1] = w.ships.warship;
    civ->m_RoleDesign[7] = w.ships.warship;
    civ->m_ResearchTarget = 0;
    std::vector<LONG> months;
    for (LONG month = 1; month <= 12; ++month) {
      w.galaxy().Calendar().m_lMonth = month;
      for (int week = 0; week < 4; ++week) {
        const int before = civ->refreshes;
        civ->PlanResearchTurn();
        // A month is noted once per refresh, so a second refresh in the same month would add a
        // duplicate and fail the comparison as surely as one in a wrong month.
        if (civ->refreshes != before) months.push_back(month);
      }
    }
    EXPECT_EQ(months, std::vector<LONG>{slot / 3 + 1}) << slot;
    // Both entries point at the ship world's one warship design. They are cleared so that no
    // reference to it is left in the empire when the world is torn down.
    civ->m_RoleDesign[1] = civ->m_RoleDesign[7] = nullptr;
  }
}

TEST(AIPhases, ResearchIsChosenFromTurnOneAndDeepDebtIsForgiven) {
  // Debt is wiped only below -5000: -5001 becomes 0 while -5000 stays. The first row also shows
  // that this happens on turn 0, when no research is chosen yet.
  const struct {
    LONG turn, treasury;
    int choices;
    LONG treasuryAfter;
  } cases[] = {{0, -5001, 0, 0}, {1, -5000, 1, -5000}, {2, 10, 1, 10}};
  for (const auto& c : cases) {
    PhaseWorld w;
    CountingCiv* civ = w.Civ(0, CIV_TYPE_LEAGUE);
    w.galaxy().Calendar().SetTurnNumber(c.turn);
    civ->m_Treasury = c.treasury;
    civ->PlanResearchTurn();
    EXPECT_EQ(civ->researchChoices, c.choices) << c.turn;
    EXPECT_EQ(civ->m_Treasury, c.treasuryAfter) << c.turn;
  }
}

TEST(AIPhases, RebelsAndSpecialPowersTakeNoProductionPhase) {
  const struct {
    LONG type;
    int production;
  } cases[] = {{CIV_TYPE_REBELS, 0}, {CIV_TYPE_SPECIAL, 0}, {CIV_TYPE_MAJOR, 1}, {CIV_TYPE_MINOR, 1}};
  for (const auto& c : cases) {
    PhaseWorld w;
    CountingCiv* civ = w.Civ(0, c.type);
    // The 7 is a marker. A phase that runs recounts the census and overwrites it with 0, while a
    // skipped phase leaves it, so the check also proves that the census step was not reached.
    civ->m_CensusColonisable = 7;
    civ->PlanProductionTurn();
    EXPECT_EQ(civ->production, c.production) << c.type;
    // Without a colony design the census finds nothing to colonise.
    EXPECT_EQ(civ->m_CensusColonisable, c.production == 0 ? 7 : 0) << c.type;
  }
}

TEST(AIShips, NoShipIsDisbandedUpToTheYear2227) {
  for (LONG year : {2226, 2227, 2228}) {
    PhaseWorld w;
    CountingCiv* civ = w.Civ(0);
    classPlanet* planet = w.ships.World().AddPlanet(10, 10, 0);
    // A scout in orbit goes without a draw once disbanding has begun.
    classStarShip* scout = w.ships.Ship(w.ships.scout, 10, 10, 0);
    scout->m_lAiRole = 17;
    scout->m_pOrbitedPlanet = planet;
    w.galaxy().Calendar().m_lYear = year;
    civ->DisbandSurplusShips();
    EXPECT_EQ(scout->IsRemoved(), year > 2227) << year;
    // Only the ship's side of the orbit was set, without an orbit slot on the planet, so the link
    // is undone by hand. A disbanded ship is flagged as removed but its object can still be
    // written here.
    scout->m_pOrbitedPlanet = nullptr;
  }
}

TEST(AIShips, ShipsSharingATileFormAFleetByWhatTheyCarry) {
  const struct {
    bool withTroops;
    LONG mission;
  } cases[] = {{false, 3}, {true, 1}};
  // Two warships on a tile form a fleet with mission 3; replacing one by a trooper turns it into
  // mission 1. The lone warship at 20, 20 is in the map too but has no partner, so its fleet ID
  // stays -1.
  for (const auto& c : cases) {
    PhaseWorld w;
    CountingCiv* civ = w.Civ(0);
    classStarShip* a = w.ships.Ship(w.ships.warship, 12, 12, 0);
    classStarShip* b = w.ships.Ship(c.withTroops ? w.ships.trooper : w.ships.warship, 12, 12, 0);
    classStarShip* alone = w.ships.Ship(w.ships.warship, 20, 20, 0);
    w.ships.Ship(w.ships.scout, 12, 12, 0);  // unarmed: not in the map
    civ->BuildShipMap();
    EXPECT_EQ(civ->m_ShipMap.size(), 3u);
    civ->FormNewFleets();
    ASSERT_NE(a->GetFleetID(), -1);
    EXPECT_EQ(a->GetFleetID(), b->GetFleetID());
    EXPECT_EQ(alone->GetFleetID(), -1);
    CFleet* fleet = a->GetFleet();
    ASSERT_NE(fleet, nullptr);
    EXPECT_EQ(fleet->m_lAiMission, c.mission) << c.withTroops;
  }
}

TEST(AIShips, AShipGoneAfterTheMapWasBuiltIsSkippedAndDropped) {
  // One ship is destroyed (still listed, removed), one is deleted outright
  // (the purge's end for it): neither may be touched through the map.
  PhaseWorld w;
  CountingCiv* civ = w.Civ(0);
  classStarShip* kept = w.ships.Ship(w.ships.warship, 12, 12, 0);
  classStarShip* destroyed = w.ships.Ship(w.ships.warship, 12, 12, 0);
  classStarShip* deleted = w.ships.Ship(w.ships.warship, 12, 12, 0);
  civ->BuildShipMap();
  ASSERT_EQ(civ->m_ShipMap.size(), 3u);
  destroyed->Destroy(0);
  // After this call the pointer is dangling and must not be used again, not even to ask whether
  // the ship was removed.
  w.galaxy().Objects().DiscardShip(deleted);
  // Of three ships on the tile only one is left. Counting either stale entry would make a fleet of
  // it, and following the deleted one would read freed memory.
  civ->FormNewFleets();
  EXPECT_EQ(kept->GetFleetID(), -1);  // alone on its tile now
  civ->ClearDeadShipsFromShipMap();
  ASSERT_EQ(civ->m_ShipMap.size(), 1u);
  // The map's values are ship indices and not pointers, which is why an entry can outlive its ship
  // and be recognised as dead later.
  EXPECT_EQ(civ->m_ShipMap.begin()->second, kept->GetIndex());
}

// Four AI empires with armed ships on the small map, their designs in place
// so the phases do more than decline.
std::vector<unsigned long long> SmallAiGameHashes(AIWorkerMode mode, LONG turns) {
  // Both globals are changed below and put back at the end, so later tests see them unchanged. The
  // checks in between are EXPECT, which never leaves the function early and skips the restore.
  const ULONG localBefore = g_ulLocalPlayerID;
  const bool testModeBefore = g_bAITestMode;
  std::vector<unsigned long long> out;
  {
    ShipWorld w(7);
    classGalaxy& g = w.Galaxy();
    EXPECT_EQ(g.Settings().SetGalaxySize(3, true), 0);
    g.Calendar().m_lYear = 2227;
    // The game seed must be set before SeedTurnRandom below. With the same seed and setup, two
    // calls differ only in the worker mode.
    g.Settings().m_lGameSeed = 7;
    const LONG homes[4][2] = {{5, 5}, {38, 6}, {6, 38}, {38, 38}};
    for (LONG slot = 0; slot < 4; ++slot) {
      auto* civ = new classAICivilization_General();
      civ->m_PlayerID = slot;
      civ->m_CivType = CIV_TYPE_MAJOR;
      civ->m_IntelligenceRating = 65;
      civ->SetRaceAbility(ABILITY_LOGISTICS, 100);
      civ->RecalcAllAbilities();
      g.SetCivilization(static_cast<ULONG>(slot), civ);
      w.World().AddStar(homes[slot][0], homes[slot][1]);
      w.World().AddPlanet(homes[slot][0] + 1, homes[slot][1], slot);
      for (int i = 0; i < 3; ++i) {
        classStarShip* ship =
            w.Ship(i == 2 ? w.trooper : w.warship, homes[slot][0] + 2, homes[slot][1] + 2, slot);
        ship->m_lAiRole = i == 2 ? 0 : 4;
        ship->m_lYearBuilt = 2224;
      }
    }
    // The pairs 0-3 and 1-2 get relation 1, all others 5. The sum a + b is the same from both
    // sides, so each pair's two entries agree.
    for (LONG a = 0; a < 4; ++a)
      for (LONG b = 0; b < 4; ++b)
        if (a != b)
          g.GetCivilization(static_cast<ULONG>(a))
              ->Relations()
              .SetRelation(static_cast<ULONG>(b), a + b == 3 ? 1 : 5);
    g_ulLocalPlayerID = CIV_SLOT_NONE;
    g_bAITestMode = true;
    g.Turn().SeedTurnRandom();
    {
      // The runner gets its own scope: its records are copied while it lives, and it is gone
      // before the galaxy's objects are destroyed.
      CAIGameRunner runner(g, mode);
      EXPECT_TRUE(runner.RunTurns(turns, turns * 100));
      for (const AiTurnRecord& r : runner.Records()) out.push_back(r.stateHash);
    }
    g.Clearing().KillGalaxyObjects();
  }
  g_ulLocalPlayerID = localBefore;
  g_bAITestMode = testModeBefore;
  return out;
}

TEST(AIGame, FourEmpiresPlayFiftyTurnsAlikeInBothWorkerModes) {
  const auto sync = SmallAiGameHashes(AIWorkerMode::Synchronous, 50);
  // Without this check two empty lists would compare equal. There is one hash per turn, so the
  // first differing entry names the turn where the modes part.
  ASSERT_EQ(sync.size(), 50u);
  EXPECT_EQ(SmallAiGameHashes(AIWorkerMode::Threaded, 50), sync);
}

}  // namespace
