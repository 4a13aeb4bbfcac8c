// Planet and mining-base defections, with the rolls scripted by choosing
// the crt_rand seed whose draws give the outcome each step needs; every
// step also checks that the pass drew exactly as many numbers as the rule
// allows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/planet_imp_database.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_civ_turn.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "tests/game/colony_world.h"

namespace {

using qvtest::ColonyWorld;

// Owner slots: 0 is the empire held as local, 1 the one held as ai. Every test but the one about
// the local player's planet puts the AI's holding under pressure, so kAI is the loser and kLocal
// the gainer.
constexpr LONG kLocal = 0;
constexpr LONG kAI = 1;

// Our own improvements for the protection and resistance rules.
const char* const kDefectionImprovements = R"(<PlanetImprovements>
  <Improvement><S_InternalName>ReeducationCenter</S_InternalName><Cost>80</Cost></Improvement>
  <Improvement><S_InternalName>MindControlCenter</S_InternalName><S_Type>G</S_Type><Cost>900</Cost>
    <AbilityAmount>-40</AbilityAmount></Improvement>
</PlanetImprovements>)";

using Draw = std::function<bool(int)>;
// Accepts a draw whose remainder by n is k: Is(17, 1) takes 1, 18 or 35. The capture is by value,
// so the returned function stays valid after n and k are gone. k must lie below n, or no draw can
// fit.
Draw Is(int n, int k) {
  return [=](int v) { return v % n == k; };
}
// The complement of Is, for a roll that has to be made and has to miss.
Draw Not(int n, int k) {
  return [=](int v) { return v % n != k; };
}

// Keeps picture messages, planet notices and mining-base notices in separate lists, so a test can
// tell which route a defection took as well as how many reports there were.
struct Ui : qvtest::RecordingUiPort {
  // Null cue or text is stored as an empty string, because building a std::string from a null
  // pointer is undefined.
  void QueuePictureMessage(const char*, const char* text, const char* cue, LONG, LONG, LONG) override {
    popups.push_back({cue != nullptr ? cue : "", text != nullptr ? text : ""});
  }
  void NotifyPlanetDefection(classPlanet* planet, LONG) override { planets.push_back(planet); }
  void NotifyMiningBaseDefection(CAsteroidFieldMiningBase* base, LONG) override { bases.push_back(base); }
  std::vector<std::pair<std::string, std::string>> popups;
  std::vector<classPlanet*> planets;
  std::vector<CAsteroidFieldMiningBase*> bases;
};

struct DefectionWorld : ColonyWorld {
  // Both empires are major and the calendar stands past the first year, since otherwise the pass
  // leaves holdings alone, as the last test shows.
  DefectionWorld() {
    local->Banner().m_CivType = CIV_TYPE_MAJOR;
    ai->Banner().m_CivType = CIV_TYPE_MAJOR;
    Galaxy().Calendar().m_lYear = classGalaxy::FIRST_YEAR + 4;
  }
  // A colony on the map with a surface of its own (none is generated).
  classColony* Holding(LONG col, LONG row, LONG owner, qvtest::SurfaceProbe** surface = nullptr) {
    classColony* colony = AddColony(col, row, owner, 5000);
    qvtest::SurfaceProbe* made = AttachSurface(colony);
    colony->GetPlanet()->SetActive(true);
    if (surface != nullptr) *surface = made;
    return colony;
  }
  // A planet of the owner deep in the gainer's zone.
  classPlanet* Pressed(LONG owner, LONG gainer) {
    classPlanet* planet = Holding(20, 20, owner)->GetPlanet();
    Zone(gainer);
    return planet;
  }
  // The source sits one column from the planet that Pressed puts at (20, 20), so that sector falls
  // under the gainer's influence.
  void Zone(LONG gainer) { World().Mapper().GetZOCMap().SetInfluenceSource(21, 20, gainer, 50.0f, 6.0f); }
  // One pass with the draws scripted. Unless a holding changes hands (the
  // change of owner has rolls of its own), the pass must draw exactly as
  // many numbers as scripted.
  void Pass(const std::vector<Draw>& draws, bool changesHands = false) {
    // Tries seeds upwards from 1 until the first draws satisfy the script in order; an empty
    // script takes seed 1. The loop ends only on a fit, so a script has to be one that some seed
    // can meet.
    unsigned seed = 1;
    for (;; ++seed) {
      crt_srand(seed);
      bool fits = true;
      // Once a draw fails, the && skips the remaining calls to crt_rand. That does no harm,
      // because the next seed restarts the sequence.
      for (const Draw& draw : draws) fits = fits && draw(crt_rand());
      if (fits) break;
    }
    // Replays the seed past the scripted draws to learn the number that follows them. With two
    // scripted draws, after holds the third number of the sequence.
    crt_srand(seed);
    for (size_t i = 0; i < draws.size(); ++i) crt_rand();
    const int after = crt_rand();
    // Rewinds to the same seed so the pass meets exactly the scripted draws.
    crt_srand(seed);
    Galaxy().CivTurns().ProcessDefections();
    // If the pass used up just the scripted draws, the next number is the one saved in after; a
    // missing or extra roll leaves the sequence at another position.
    if (!changesHands) {
      EXPECT_EQ(crt_rand(), after) << "the pass drew another number of times";
    }
  }
  Ui ui;
  // Declared after ui because it holds its address: members are destroyed in reverse order, so the
  // scope ends while ui still exists.
  qvtest::UiPortScope scope{&ui};
};

TEST(Defections, AnAIHoldingIsWarnedFirstThenDefectsAtOneInSeventeen) {
  DefectionWorld w;
  classPlanet* planet = w.Pressed(kAI, kLocal);
  // Checks the setup: without strong enough foreign influence the passes below would prove
  // nothing.
  ASSERT_GT(planet->GetInfluenceRatio(), 4.0f);
  w.Pass({});  // warned at once, no roll
  EXPECT_EQ(planet->m_lDefectionWarned, 1);
  EXPECT_EQ(planet->m_lPendingChange, 1);
  EXPECT_EQ(planet->GetOwner(), kAI);
  // A planet already warned rolls once per pass. A draw such as 5 misses and changes neither the
  // owner nor the warning.
  w.Pass({Not(17, 1)});
  EXPECT_EQ(planet->GetOwner(), kAI);
  EXPECT_EQ(planet->m_lDefectionWarned, 1);
  w.Pass({Is(17, 1)}, true);
  EXPECT_EQ(planet->GetOwner(), kLocal);
  // The change of owner clears the warning, so the planet does not start out warned under its new
  // owner.
  EXPECT_EQ(planet->m_lDefectionWarned, 0);
  ASSERT_EQ(w.ui.planets.size(), 1u);  // the local player gained it: the planet view
  EXPECT_TRUE(w.ui.popups.empty());
}

// The local player's planet needs a roll even to be warned. Once warned, a pass rolls for
// defection first (1 in 17), then for a warning (1 in 10), and, if that hits, for showing it again
// (1 in 5).
TEST(Defections, TheLocalPlayersPlanetIsWarnedByRollAndShownOnceInFive) {
  DefectionWorld w;
  classPlanet* planet = w.Pressed(kLocal, kAI);
  struct Step {
    const char* what;
    std::vector<Draw> draws;
    LONG warned;
    size_t popups;
    LONG owner;
  };
  // The steps run on one planet and build on each other, so their order matters; popups is the
  // running total, not the number added by the step.
  const Step steps[] = {
      {"the warning roll misses: calm", {Not(10, 4)}, 0, 0, kLocal},
      {"the first warning always shows", {Is(10, 4)}, 1, 1, kLocal},
      {"a later one one pass in five", {Not(17, 1), Is(10, 4), Not(5, 1)}, 1, 1, kLocal},
      {"shown", {Not(17, 1), Is(10, 4), Is(5, 1)}, 1, 2, kLocal},
      {"no warning roll: stays warned", {Not(17, 1), Not(10, 4)}, 1, 2, kLocal},
      {"defects", {Is(17, 1)}, 0, 3, kAI},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    w.Pass(s.draws, s.owner != kLocal);
    EXPECT_EQ(planet->m_lDefectionWarned, s.warned);
    EXPECT_EQ(w.ui.popups.size(), s.popups);
    EXPECT_EQ(planet->GetOwner(), s.owner);
  }
  // Entry 0 is the first warning, entry 1 its repeat and entry 2 the loss, which has a cue of its
  // own.
  EXPECT_EQ(w.ui.popups[0].first, "spy");
  EXPECT_EQ(w.ui.popups[2].first, "invasion");
  // The planet notice is for a gain by the local player; here the planet was lost.
  EXPECT_TRUE(w.ui.planets.empty());
}

TEST(Defections, AReeducationCenterProtectsUnlessAnAgentStandsOnIt) {
  DefectionWorld w;
  auto database = qvtest::LoadDatabase(kDefectionImprovements);
  qvtest::SurfaceProbe* surface = nullptr;
  classPlanet* planet = w.Holding(20, 20, kAI, &surface)->GetPlanet();
  w.Zone(kLocal);
  IPlanetImprovement* center = nullptr;
  ASSERT_TRUE(database->FindRecord("ReeducationCenter")->CreateImprovement(&center));
  surface->PutOnTile(center, {1, 1}, true);
  w.ai->Improvements().AddOwnedImprovement(center);

  // Set by hand so that the next pass has a warning to take away.
  planet->SetDefectionWarned(true);
  w.Pass({});
  EXPECT_EQ(planet->m_lDefectionWarned, 0);  // protected: the warning goes
  EXPECT_EQ(planet->m_lPendingChange, 1);
  // The agent has to stand on the center's own tile, (1, 1), to suspend its protection.
  ASSERT_TRUE(surface->PlaceAgent(1, 1, kLocal));
  // The warning was cleared above, so this pass gives a fresh one without a roll. A planet still
  // warned would have drawn for defection.
  w.Pass({});
  EXPECT_EQ(planet->m_lDefectionWarned, 1);  // sabotaged: no protection
  surface->ExpelAgent(1, 1);
  // Protection returns with the first pass after the agent is gone, and again clears the warning
  // without a draw.
  w.Pass({});
  EXPECT_EQ(planet->m_lDefectionWarned, 0);
  EXPECT_EQ(planet->GetOwner(), kAI);
  // The center leaves the empire's list before the test gives up the reference it got from
  // CreateImprovement.
  w.ai->Improvements().RemoveOwnedImprovement(center);
  center->Release();
}

// The wonder belongs to the gainer and stands on another of its planets. Without one the roll is 1
// in 17; here a draw of 16 wins, since 16 % 15 is 1, though 16 % 17 is not.
TEST(Defections, AMindControlCenterOfNegativeStrengthStillLeavesADivisorOfFifteen) {
  DefectionWorld w;
  auto database = qvtest::LoadDatabase(kDefectionImprovements);
  qvtest::SurfaceProbe* surface = nullptr;
  w.Holding(5, 5, kLocal, &surface);
  IPlanetImprovement* wonder = nullptr;
  ASSERT_TRUE(database->FindRecord("MindControlCenter")->CreateImprovement(&wonder));
  surface->PutOnTile(wonder, {2, 2}, true);
  w.local->Improvements().AddOwnedImprovement(wonder);
  classPlanet* planet = w.Pressed(kAI, kLocal);
  // Only gives the warning; the wonder's divisor first matters in the next pass, when the warned
  // planet rolls.
  w.Pass({});
  // -40 + 2 is clamped to 0: the roll is 1 in 15.
  w.Pass({Is(15, 1), Not(17, 1)}, true);
  EXPECT_EQ(planet->GetOwner(), kLocal);
  w.local->Improvements().RemoveOwnedImprovement(wonder);
  wonder->Release();
}

TEST(Defections, AMinedFieldKeepsItsBaseThoughWarned) {
  DefectionWorld w;
  auto* field = new CAsteroidField();
  field->SetIndex(0);
  w.Galaxy().Objects().SetAsteroidField(0, field);
  w.World().Place(field, 20, 20, kAI);
  auto* base = new CAsteroidFieldMiningBase();
  base->SetIndex(0);
  // Ties the base to the field by its index, not by a pointer, so it must match the index given to
  // the field above.
  base->m_lFieldIndex = 0;
  w.Galaxy().Objects().SetMiningBase(0, base);
  w.World().Place(base, 20, 20, kAI);
  classGalaxy& g = w.Galaxy();
  // The counts are set together, so those of stars and planets are read back and passed in
  // unchanged.
  g.Objects().SetObjectCounts(g.Objects().GetStarCount(), g.Objects().GetPlanetCount(), 0, 0, 1, 1);
  w.Zone(kLocal);
  classStarShip* miner = w.Ship(w.warship, 20, 20, kAI);
  // The ship guards the base by having the field as its target; the target is the field, not the
  // base.
  miner->m_pMiningTarget = field;

  // Mining does not prevent the warning, only the roll that would follow it.
  w.Pass({});
  EXPECT_TRUE(base->WasWarnedOfDefection());
  EXPECT_EQ(field->m_lPendingChange, 1);
  w.Pass({});  // mined: no roll at all
  EXPECT_EQ(base->GetOwner(), kAI);
  // With the target gone the guard ends, and the next pass rolls as for a planet.
  miner->m_pMiningTarget = nullptr;
  w.Pass({Is(17, 1)}, true);
  EXPECT_EQ(base->GetOwner(), kLocal);
  // The field changes owner along with its base.
  EXPECT_EQ(field->GetOwner(), kLocal);
  EXPECT_FALSE(base->WasWarnedOfDefection());
  // Compared for equality, so both flags must be set and no other.
  EXPECT_EQ(base->m_lPendingChange, MINING_BASE_PENDING_REBUILD | MINING_BASE_PENDING_GRAPHICS);
  EXPECT_EQ(w.ui.bases.size(), 1u);
}

TEST(Defections, OnlyMajorEmpiresLoseHoldingsAndNothingInTheFirstYear) {
  struct Case {
    const char* what;
    LONG kind;
    LONG year;
  };
  const Case cases[] = {{"pirates", CIV_TYPE_SPECIAL, classGalaxy::FIRST_YEAR + 4},
                        {"a minor race", CIV_TYPE_MINOR, classGalaxy::FIRST_YEAR + 4},
                        {"the first year", CIV_TYPE_MAJOR, classGalaxy::FIRST_YEAR}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh world for each case, so no warning or owner carries over.
    DefectionWorld w;
    classPlanet* planet = w.Pressed(kAI, kLocal);
    // Overrides the major type set by the constructor. The first-year case keeps it major, so
    // there the year alone holds the pass back.
    w.ai->Banner().m_CivType = c.kind;
    w.Galaxy().Calendar().m_lYear = c.year;
    // Three passes cover both stages: an eligible planet would be warned in the first and roll in
    // the second, which would upset the draw count.
    for (int i = 0; i < 3; ++i) w.Pass({});
    EXPECT_EQ(planet->m_lDefectionWarned, 0);
    EXPECT_EQ(planet->m_lPendingChange, 0);
    EXPECT_EQ(planet->GetOwner(), kAI);
  }
}

}  // namespace
