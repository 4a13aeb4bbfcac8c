// The saved-game file: round trips that compare bytes, a refused file that
// leaves an emptied galaxy, the older layouts the reader still takes, and a
// write that fails without touching the old save.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ai/ai_military.h"
#include "core/membuffer.h"
#include "data/campaign.h"
#include "data/scenario.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "empire/civilization_treaties.h"
#include "empire/phrase_database.h"
#include "empire/trade_route.h"
#include "empire/treaty.h"
#include "flow/game_session.h"
#include "galaxy/autosave.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_civ_turn.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_fleets.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ship_registry.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_victory.h"
#include "galaxy/game_setup.h"
#include "galaxy/save_file_io.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "platform/files.h"
#include "ports/interface_color.h"
#include "ports/ui_port.h"
#include "tests/game/colony_world.h"
#include "tests/game/data_set_folders.h"
#include "tests/game/preferences_scope.h"
#include "tests/game/save_bytes.h"
#include "tests/game/small_galaxy.h"
#include "tests/game/test_ships.h"
#include "tests/support/test_support.h"
#include "tests/support/written_bytes.h"

namespace {

using Bytes = std::string;

using qvtest::LoadSaved;
using qvtest::SaveBytes;
using qvtest::SectionContent;

void PutWord(Bytes& file, size_t at, DWORD value) { std::memcpy(file.data() + at, &value, 4); }
DWORD GetWord(const Bytes& file, size_t at) {
  DWORD v = 0;
  std::memcpy(&v, file.data() + at, 4);
  return v;
}

// Recomputes the checksum after a test changed bytes, so that only the change
// itself decides.
void Reseal(Bytes& file) {
  const DWORD sum = MemBuffer::ChecksumBytes(reinterpret_cast<const unsigned char*>(file.data()),
                                             static_cast<DWORD>(file.size() - 4));
  PutWord(file, file.size() - 4, sum);
}

size_t FirstDifference(const Bytes& a, const Bytes& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

bool IsEmptied(classGalaxy& galaxy) {
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_CIV_SLOTS); ++slot)
    if (galaxy.GetCivilization(slot) != nullptr) return false;
  return galaxy.Objects().GetFirstShip() == nullptr && galaxy.Objects().GetStar(0) == nullptr &&
         galaxy.Objects().GetPlanet(0) == nullptr && galaxy.Objects().GetStarCount() == 0 &&
         galaxy.Objects().GetPlanetCount() == 0;
}

class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    classGalaxy& g = world.Galaxy();
    ASSERT_EQ(g.Settings().SetGalaxySize(3, true), 0);
    classCivilization* civ = world.AddEmpire(0);
    civ->Banner().m_DisplayName = "Tessarine";
    civ->Banner().m_RaceID = 4;
    civ->Treasury().m_Treasury = 1234;
    world.AddEmpire(5)->Identity().m_AIPersonality = 3;
    world.AddStar(4, 4);
    world.AddStar(20, 30);
    classPlanet* planet = world.AddPlanet(5, 4, 0);
    world.AddPlanet(21, 30, -1);
    auto* colony = new classColony();
    colony->SetPlanetIndex(planet->GetIndex());
    colony->m_lPopulation = 500;
    g.Objects().SetColony(planet->GetIndex(), colony);
    world.AddShip(6, 6, 0);
    world.AddShip(7, 7, 5);
    world.AddRallyPoint(8, 8, 0);
    g.Calendar().SetTurnNumber(17);
    g.Calendar().m_lYear = 2227;
    g.Events().m_EventState[3] = 9;
    g.Saves().m_DataPath = "Data";
    g.DataLoad().m_ModName = "Quiet Stars";
  }

  // An anomaly in table entry index, with the anomaly count set to count.
  void AddAnomaly(LONG index, LONG count) {
    classGalaxy& g = world.Galaxy();
    auto* anomaly = new classAnomaly();
    anomaly->SetIndex(index);
    anomaly->SetSectorMapper(g_pSectorMapper);
    anomaly->SetTilePosition(10, 10);
    ASSERT_TRUE(g.Objects().SetAnomaly(index, anomaly));
    g.Objects().SetObjectCounts(g.Objects().GetStarCount(), g.Objects().GetPlanetCount(), count,
                                g.Objects().GetResourceCount(), 0, 0);
  }

  qvtest::SmallGalaxy world;
};

TEST_F(SaveFileTest, SaveLoadSaveIsAFixpoint) {
  classGalaxy& g = world.Galaxy();
  const Bytes first = SaveBytes(g);
  ASSERT_EQ(LoadSaved(g, first), 1);
  const Bytes second = SaveBytes(g);
  ASSERT_EQ(LoadSaved(g, second), 1);
  const Bytes third = SaveBytes(g);
  EXPECT_TRUE(second == third) << "the files differ from byte " << FirstDifference(second, third);

  // State, not only success.
  EXPECT_EQ(g.Calendar().GetTurnNumber(), 17);
  EXPECT_EQ(g.Calendar().m_lYear, 2227);
  EXPECT_EQ(g.Events().m_EventState[3], 9);
  EXPECT_EQ(g.DataLoad().m_ModName, "Quiet Stars");
  EXPECT_EQ(g.Settings().GetSectorsAcross(), 3);
  ASSERT_NE(g.GetCivilization(0), nullptr);
  EXPECT_EQ(g.GetCivilization(0)->Banner().m_DisplayName, "Tessarine");
  EXPECT_EQ(g.GetCivilization(0)->Treasury().m_Treasury, 1234);
  EXPECT_EQ(g.Empires().GetCivOfRace(4), g.GetCivilization(0));
  ASSERT_NE(g.GetCivilization(5), nullptr);
  EXPECT_EQ(g.GetCivilization(5)->Identity().m_AIPersonality, 3);
  EXPECT_EQ(g.Objects().GetStarCount(), 2);
  ASSERT_NE(g.Objects().GetPlanet(1), nullptr);
  ASSERT_NE(g.Objects().GetColony(0), nullptr);
  EXPECT_EQ(g.Objects().GetColony(0)->GetPopulation(), 500);
  int ships = 0;
  for (classStarShip* s = g.Objects().GetFirstShip(); s != nullptr; s = KXOwnedList<classStarShip>::Next(s))
    ++ships;
  EXPECT_EQ(ships, 2);
  EXPECT_NE(g.Objects().GetFirstRallyPoint(), nullptr);
  // A loaded point is made ownerless and takes its owner from its record.
  ASSERT_NE(g.GetCivilization(0), nullptr);
  EXPECT_EQ(FindNearestRallyPoint(*g.GetCivilization(0), 0, 0), g.Objects().GetFirstRallyPoint());
  EXPECT_EQ(g.Saves().GetCheaterFlag(), 0) << world.Log();
}

// Ships and fleets are numbered from the saved next index. Ships 8 and 9
// are what is left of ten built: a new ship after the load takes the saved
// index, and one raised past the ships when a file's index lies below them.
// Stars and planets are written one record per entry below the count, an
// empty entry as an empty record: a table with a hole loads with the hole
// in its place and every later entry at its own index.
TEST_F(SaveFileTest, AnEmptyStarOrPlanetEntryLoadsEmptyAndTheOthersKeepTheirPlaces) {
  classGalaxy& g = world.Galaxy();
  world.AddStar(40, 40);
  world.AddPlanet(41, 40, -1);
  g.Objects().SetStar(1, nullptr);
  g.Objects().SetPlanet(1, nullptr);
  const Bytes first = SaveBytes(g);
  ASSERT_EQ(LoadSaved(g, first), 1);
  EXPECT_EQ(g.Objects().GetStarCount(), 3);
  EXPECT_EQ(g.Objects().GetPlanetCount(), 3);
  EXPECT_EQ(g.Objects().GetStar(1), nullptr);
  EXPECT_EQ(g.Objects().GetPlanet(1), nullptr);
  ASSERT_NE(g.Objects().GetStar(2), nullptr);
  ASSERT_NE(g.Objects().GetPlanet(2), nullptr);
  EXPECT_EQ(g.Objects().GetStar(2)->GetIndex(), 2);
  EXPECT_EQ(g.Objects().GetPlanet(2)->GetIndex(), 2);
  const Bytes second = SaveBytes(g);
  ASSERT_EQ(LoadSaved(g, second), 1);
  EXPECT_TRUE(SaveBytes(g) == second);
}

TEST_F(SaveFileTest, ANewShipAfterALoadNeverTakesALoadedShipsIndex) {
  classGalaxy& g = world.Galaxy();
  LONG index = 8;
  for (classStarShip* s = g.Objects().GetFirstShip(); s != nullptr; s = KXOwnedList<classStarShip>::Next(s))
    s->SetIndex(index++);
  const struct { LONG saved, next; } cases[] = {{40, 40}, {10, 10}, {3, 10}};
  for (const auto& c : cases) {
    g.Objects().m_lNextShipId = c.saved;
    const Bytes file = SaveBytes(g);
    ASSERT_EQ(LoadSaved(g, file), 1) << c.saved;
    EXPECT_EQ(g.Objects().m_lNextShipId, c.next) << c.saved;
    classStarShip* ship = g.ShipRegistry().NewShipOfType(nullptr, 0, nullptr);
    EXPECT_EQ(ship->GetIndex(), c.next) << c.saved;
    g.GetCivilization(0)->Abilities().m_Ability[ABILITY_LOGISTICS] = 1;  // may form fleets
    CFleet* fleet = g.Fleets().CreateFleetAt(ship->GetPosition(), 0, -1);
    ASSERT_NE(fleet, nullptr) << c.saved;
    EXPECT_EQ(fleet->GetIndex(), c.next + 1) << c.saved;
    ASSERT_EQ(LoadSaved(g, file), 1);  // back to ships 8 and 9 alone
  }
}

// A fleet is written as a fleet, with its members: before, the fleet was
// written as a plain ship and every save that held a fleet was refused.
TEST_F(SaveFileTest, AFleetComesBackWithItsMembers) {
  classGalaxy& g = world.Galaxy();
  g.GetCivilization(0)->Abilities().m_Ability[ABILITY_LOGISTICS] = 10;  // may form fleets
  classStarShip* first = g.Objects().GetFirstShip();
  ASSERT_EQ(first->GetOwner(), 0);
  classStarShip* second = world.AddShip(first->GetTileX(), first->GetTileY(), 0);
  CFleet* fleet = g.Fleets().CreateFleetAt(first->GetPosition(), 0, -1);
  ASSERT_NE(fleet, nullptr);
  ASSERT_TRUE(fleet->AddShip(first, false, true));
  ASSERT_TRUE(fleet->AddShip(second, true, true));

  const Bytes file = SaveBytes(g);
  ASSERT_EQ(LoadSaved(g, file), 1) << world.Log();
  std::vector<CFleet*> fleets;
  for (classStarShip* s = g.Objects().GetFirstShip(); s != nullptr; s = KXOwnedList<classStarShip>::Next(s))
    if (s->IsFleet()) fleets.push_back(static_cast<CFleet*>(s));
  ASSERT_EQ(fleets.size(), 1u);
  EXPECT_EQ(fleets[0]->GetOwner(), 0);
  EXPECT_EQ(fleets[0]->GetMemberCount(), 2);
  const Bytes again = SaveBytes(g);
  ASSERT_EQ(LoadSaved(g, again), 1);
  EXPECT_TRUE(SaveBytes(g) == again);
}

// A treaty in force comes back as one treaty both parties hold, with its
// kind, parties and percent, and survives a second round; one no longer
// in force is not written.
TEST_F(SaveFileTest, ATreatyInForceComesBackHeldByBothParties) {
  classGalaxy& g = world.Galaxy();
  {
    CCoreRef<ITreaty> sharing = CreateShareEconomyTreaty(g.GetCivilization(0), g.GetCivilization(5), 15);
    sharing->Execute(true);
    g.GetCivilization(0)->Treaties().AddTreaty(sharing.Get());
    g.GetCivilization(5)->Treaties().AddTreaty(sharing.Get());
    CCoreRef<ITreaty> pending = CreateDeclareWarTreaty(g.GetCivilization(5), g.GetCivilization(0));
    g.GetCivilization(5)->Treaties().AddTreaty(pending.Get());
  }
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(LoadSaved(g, SaveBytes(g)), 1) << round;
    classCivilization* giver = g.GetCivilization(0);
    classCivilization* taker = g.GetCivilization(5);
    ASSERT_NE(giver, nullptr);
    ASSERT_NE(taker, nullptr);
    std::vector<CCoreRef<ITreaty>> given;
    std::vector<CCoreRef<ITreaty>> taken;
    giver->Treaties().GetTreaties(given);
    taker->Treaties().GetTreaties(taken);
    ASSERT_EQ(given.size(), 1u) << round;
    ASSERT_EQ(taken.size(), 1u) << round;
    EXPECT_EQ(given[0].Get(), taken[0].Get()) << round;
    EXPECT_EQ(given[0]->GetKind(), static_cast<DWORD>(TREATY_SHARE_ECONOMY)) << round;
    EXPECT_TRUE(given[0]->IsActive()) << round;
    EXPECT_EQ(given[0]->GetFirstParty(), giver) << round;
    EXPECT_EQ(given[0]->GetSecondParty(), taker) << round;
    EXPECT_EQ(GetTreatySharePercent(given[0].Get()), 15) << round;
  }
}

// Freighters are saved only inside their routes' records: a load rebuilds
// them there, and a freighter record that cannot be rebuilt clears only its
// own route.
TEST_F(SaveFileTest, TradeRoutesKeepTheirFreightersAndADamagedOneClearsOnlyItsRoute) {
  classGalaxy& g = world.Galaxy();
  g.Settings().m_lBaseTradeRoutes = 3;
  classCivilization* civ = g.GetCivilization(0);
  civ->TradeRoutes().m_RZMember = 1;
  classPlanet* source = g.Objects().GetPlanet(0);
  classPlanet* destinations[] = {g.Objects().GetPlanet(1), world.AddPlanet(30, 12, 5)};
  LONG ids[2] = {};
  WorldPoint at[2] = {};
  Bytes records[2];
  for (int slot = 0; slot < 2; ++slot) {
    classStarShip* freighter = world.AddShip(10 + 5 * slot, 4, 0);
    CTradeRoute* route = civ->TradeRoutes().GetTradeRoute(slot);
    route->m_pSource = source;
    route->m_pDestination = destinations[slot];
    route->m_pFreighter = freighter;
    route->m_lFreighterId = freighter->GetIndex();
    route->m_pCurrentTarget = destinations[slot];
    freighter->SetTradeRouteDuty(true);
    freighter->m_lTradeRouteIndex = slot;
    freighter->m_pTargetPlanet = destinations[slot];
    ids[slot] = freighter->GetIndex();
    at[slot] = freighter->GetPosition();
  }

  // Twice over: the hand-made world is not yet what a load makes of it (the
  // route count, names), a loaded game must continue as the same game.
  for (int pass = 0; pass < 2; ++pass) {
    const ULONGLONG hash = g.Saves().ComputeStateHash();
    ASSERT_EQ(LoadSaved(g, SaveBytes(g)), 1) << pass;
    if (pass == 1) {
      EXPECT_EQ(g.Saves().ComputeStateHash(), hash);
    }
    civ = g.GetCivilization(0);
    ASSERT_NE(civ, nullptr);
    EXPECT_EQ(civ->TradeRoutes().m_NumTradeRoutes, 2) << pass;
    for (int slot = 0; slot < 2; ++slot) {
      const CTradeRoute* route = civ->TradeRoutes().GetTradeRoute(slot);
      EXPECT_TRUE(route->IsActive()) << slot;
      classStarShip* freighter = route->m_pFreighter;
      ASSERT_NE(freighter, nullptr) << slot;
      EXPECT_EQ(freighter, g.Objects().FindShipById(ids[slot])) << slot;
      EXPECT_EQ(freighter->GetOwner(), 0) << slot;
      EXPECT_EQ(freighter->GetPosition().x, at[slot].x) << slot;
      EXPECT_EQ(freighter->GetPosition().y, at[slot].y) << slot;
      MemBuffer record(nullptr);
      freighter->Save(&record);
      records[slot] = qvtest::WrittenText(record).substr(4);
    }
  }
  const Bytes file = SaveBytes(g);

  // The second freighter's counts run past its record's end.
  Bytes damaged = file;
  const size_t second = damaged.find(records[1]);
  ASSERT_NE(second, Bytes::npos);
  const DWORD objectSize = GetWord(damaged, second);
  PutWord(damaged, second + 4 + objectSize + 4 * 17, 0x7FFFFFF0u);
  Reseal(damaged);
  ASSERT_EQ(LoadSaved(g, damaged), 1);
  civ = g.GetCivilization(0);
  ASSERT_NE(civ, nullptr);
  EXPECT_TRUE(civ->TradeRoutes().GetTradeRoute(0)->IsActive());
  EXPECT_EQ(civ->TradeRoutes().GetTradeRoute(0)->m_pFreighter, g.Objects().FindShipById(ids[0]));
  EXPECT_FALSE(civ->TradeRoutes().GetTradeRoute(1)->IsActive());
  EXPECT_EQ(g.Objects().FindShipById(ids[1]), nullptr);
  EXPECT_EQ(civ->TradeRoutes().m_NumTradeRoutes, 1);
}

TEST_F(SaveFileTest, TheLayoutOfTheEnvelope) {
  classGalaxy& g = world.Galaxy();
  g.Victory().m_lGameOver = 3;
  const Bytes file = SaveBytes(g);
  EXPECT_EQ(GetWord(file, 0), 54u);
  EXPECT_EQ(GetWord(file, 4), 3u);
  // No campaign or scenario: the custom map comes first.
  EXPECT_EQ(SectionContent(file, "Custom Map"), 8u + SAVE_TAG_SIZE);
  const size_t end = SectionContent(file, "ENDGALAXYDATA");
  ASSERT_EQ(end, file.size() - 4);
  EXPECT_EQ(GetWord(file, end), MemBuffer::ChecksumBytes(reinterpret_cast<const unsigned char*>(file.data()),
                                                         static_cast<DWORD>(end)));
  // The game-over code loads as 0: a loaded game always continues.
  ASSERT_EQ(LoadSaved(g, file), 1);
  EXPECT_EQ(g.Victory().GetGameOverCode(), 0);
}

TEST_F(SaveFileTest, EveryTruncationIsRefusedAndEmptiesTheGalaxy) {
  classGalaxy& g = world.Galaxy();
  const Bytes file = SaveBytes(g);
  // Every cut near the ends of the sections and a stride through the rest
  // (about 600 cuts: an empire's record alone is some 70 KB).
  std::vector<size_t> cuts;
  const size_t stride = std::max<size_t>(61, file.size() / 600);
  for (size_t cut = 0; cut < file.size(); cut += stride) cuts.push_back(cut);
  for (size_t cut = file.size() - 40; cut < file.size(); ++cut) cuts.push_back(cut);
  for (size_t cut : cuts) {
    ASSERT_EQ(LoadSaved(g, file), 1);
    EXPECT_EQ(LoadSaved(g, file.substr(0, cut)), 0) << "cut at " << cut;
    // A cut the scan catches leaves the old game; any other empties it.
    if (g.Objects().GetStarCount() == 0) {
      EXPECT_TRUE(IsEmptied(g)) << "cut at " << cut;
    }
  }
}

TEST_F(SaveFileTest, InflatedCountsAndBadGalaxyValuesAreRefused) {
  classGalaxy& g = world.Galaxy();
  const Bytes file = SaveBytes(g);
  const size_t galaxy = SectionContent(file, "Galaxy") + 4;  // after the record length
  // The scan refuses a file whose counts and lengths run past its bytes
  // before anything changes; a value found wrong while filling empties the
  // galaxy.
  enum Outcome { kUntouched, kEmptied };
  struct Case {
    const char* name;
    size_t at;
    DWORD value;
    Outcome outcome;
  };
  const size_t planets = SectionContent(file, "Planets");
  const size_t ships = SectionContent(file, "Ships");
  const size_t civs = SectionContent(file, "Civs");
  const Case cases[] = {
      {"planet count past the bytes", planets, 0xFFFFFFFFu, kUntouched},
      {"planet count past the records", planets, 3, kUntouched},
      {"ship count just past the bytes", ships, static_cast<DWORD>((file.size() - ships) / 4 + 1),
       kUntouched},
      {"record length past the file", planets + 4, 0x7FFFFFFFu, kUntouched},
      {"empire count past the slots", civs, 37, kUntouched},
      {"planets past the galaxy's planet count", galaxy + 32, 1, kEmptied},
      {"local slot 37", galaxy + 0, 37, kEmptied},
      {"sectors across 7", galaxy + 16, 7, kEmptied},
      {"star count 1001", galaxy + 28, 1001, kEmptied},
      {"planet count 5001", galaxy + 32, 5001, kEmptied},
      {"turn phase 4", galaxy + 56, 4, kEmptied},
      {"resource count 101", galaxy + 60, 101, kEmptied},
      // Row 57, the viewed slot, lies before the espionage switch and the mod's name.
      {"viewed slot 37", file.find("Quiet Stars", galaxy) - 12, 37, kEmptied},
  };
  for (const Case& c : cases) {
    Bytes bad = file;
    PutWord(bad, c.at, c.value);
    Reseal(bad);
    ASSERT_EQ(LoadSaved(g, file), 1);
    EXPECT_EQ(LoadSaved(g, bad), 0) << c.name;
    if (c.outcome == kEmptied) {
      EXPECT_TRUE(IsEmptied(g)) << c.name;
    } else {
      EXPECT_EQ(g.Objects().GetStarCount(), 2) << c.name;
      EXPECT_NE(g.GetCivilization(0), nullptr) << c.name;
    }
  }
}

TEST_F(SaveFileTest, AnEmpireRecordNamingATakenSlotNoPersonalityOrNoRaceIsRefused) {
  classGalaxy& g = world.Galaxy();
  const Bytes file = SaveBytes(g);
  const size_t first = SectionContent(file, "Civs") + 4;  // the first record's length
  const size_t second = first + 4 + GetWord(file, first);
  // The record begins with the slot, the personality, a spare word and the race.
  for (const auto& [at, value] : {std::pair<size_t, DWORD>{second + 4, 0},
                                  {second + 8, 12},
                                  {second + 4, 36},
                                  {second + 16, 37},
                                  {second + 16, 0xFFFFFFFFu}}) {
    Bytes bad = file;
    PutWord(bad, at, value);
    Reseal(bad);
    EXPECT_EQ(LoadSaved(g, bad), 0);
    EXPECT_TRUE(IsEmptied(g));
  }
}

// A record that names a table entry another record filled, or no entry of
// its table, is refused: a second copy of an anomaly's or a colony's
// record, a colony of a planet past the planet count.
TEST_F(SaveFileTest, ARecordNamingATakenOrMissingEntryIsRefused) {
  classGalaxy& g = world.Galaxy();
  AddAnomaly(1, 2);
  const Bytes file = SaveBytes(g);
  ASSERT_EQ(LoadSaved(g, file), 1);
  ASSERT_NE(g.Objects().GetAnomaly(1), nullptr);
  // The first record of a section: after its count and countWords more words.
  const auto firstRecord = [&](const char* tag, size_t countWords) {
    return SectionContent(file, tag) + 4 + 4 * countWords;
  };
  const auto twice = [&](const char* tag, size_t countWords) {
    const size_t count = SectionContent(file, tag);
    const size_t record = firstRecord(tag, countWords);
    EXPECT_EQ(GetWord(file, count), 1u) << tag;
    Bytes bad = file;
    bad.insert(record, file.substr(record, 4 + GetWord(file, record)));
    PutWord(bad, count, 2);
    return bad;
  };
  // A colony's record holds its planet's index in its sixth word.
  const auto colonyOfPlanet = [&](DWORD planet) {
    Bytes bad = file;
    PutWord(bad, firstRecord("Colonies", 0) + 4 + 20, planet);
    return bad;
  };
  ASSERT_EQ(GetWord(file, firstRecord("Colonies", 0) + 4), 500u);  // the first word: the population
  ASSERT_EQ(GetWord(file, firstRecord("Colonies", 0) + 4 + 20), 0u);
  const struct {
    const char* name;
    Bytes bad;
  } cases[] = {{"an anomaly twice", twice("Anomalies", 1)},
               {"a colony twice", twice("Colonies", 0)},
               {"a colony of planet 2 of 2", colonyOfPlanet(2)},
               {"a colony of planet -1", colonyOfPlanet(0xFFFFFFFFu)}};
  for (const auto& c : cases) {
    Bytes bad = c.bad;
    Reseal(bad);
    ASSERT_EQ(LoadSaved(g, file), 1);
    EXPECT_EQ(LoadSaved(g, bad), 0) << c.name;
    EXPECT_TRUE(IsEmptied(g)) << c.name;
  }
}

// The older "Tech Order" section is read and dropped; its count times its
// entry size is taken whole, so two large words cannot wrap round to a
// small size and let the scan walk on inside the section.
TEST_F(SaveFileTest, AnOlderTechOrderSectionIsSkippedOnlyWhenItFits) {
  classGalaxy& g = world.Galaxy();
  const Bytes file = SaveBytes(g);
  const size_t end = SectionContent(file, "ENDGALAXYDATA") - SAVE_TAG_SIZE;
  const struct {
    DWORD count, size;
    int loaded;
  } cases[] = {{2, 4, 1}, {0, 0, 1}, {0x10000, 0x10000, 0}, {3, 0x55555556, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " x " + std::to_string(c.size));
    Bytes section(SAVE_TAG_SIZE + 8, '\0');
    std::memcpy(section.data(), "Tech Order", 10);
    PutWord(section, SAVE_TAG_SIZE, c.count);
    PutWord(section, SAVE_TAG_SIZE + 4, c.size);
    // The entries as a 32-bit product would count them: a wrapped size
    // would then walk on to the end tag and load.
    section += Bytes(static_cast<DWORD>(c.count * c.size), '\x7f');
    Bytes withOrder = file;
    withOrder.insert(end, section);
    Reseal(withOrder);
    ASSERT_EQ(LoadSaved(g, file), 1);
    EXPECT_EQ(LoadSaved(g, withOrder), c.loaded);
    EXPECT_EQ(g.Objects().GetStarCount(), 2);  // a refusal by the scan keeps the game
  }
}

TEST_F(SaveFileTest, UnknownTagsAreSkippedAndAMissingEndTagIsRefused) {
  classGalaxy& g = world.Galaxy();
  Bytes file = SaveBytes(g);
  const size_t game = SectionContent(file, "Game") - SAVE_TAG_SIZE;
  Bytes withUnknown = file;
  withUnknown.insert(game, std::string("Mystery\0\0\0\0\0\0\0\0\0\0\0\0\0", SAVE_TAG_SIZE));
  Reseal(withUnknown);
  EXPECT_EQ(LoadSaved(g, withUnknown), 1);
  EXPECT_EQ(g.Saves().GetCheaterFlag(), 0);

  // A tag compares up to its zero byte: the bytes after it never matter.
  Bytes trailing = file;
  trailing[game + std::strlen("Game") + 2] = 'x';
  Reseal(trailing);
  EXPECT_EQ(LoadSaved(g, trailing), 1);

  Bytes noEnd = file.substr(0, SectionContent(file, "ENDGALAXYDATA") - SAVE_TAG_SIZE);
  EXPECT_EQ(LoadSaved(g, noEnd), 0);
  EXPECT_EQ(g.Objects().GetStarCount(), 2);  // the scan refuses before anything changes

  // A file without the galaxy's record holds no game: refused, rather than
  // replacing the running game with an empty one that then saves a file
  // no load accepts.
  Bytes noGalaxy = file;
  const size_t galaxy = SectionContent(file, "Galaxy") - SAVE_TAG_SIZE;
  noGalaxy.erase(galaxy, SectionContent(file, "FOW Map") - SAVE_TAG_SIZE - galaxy);
  Reseal(noGalaxy);
  EXPECT_EQ(LoadSaved(g, noGalaxy), 0);
  EXPECT_EQ(g.Objects().GetStarCount(), 2);
}

TEST_F(SaveFileTest, AChecksumMismatchOnlyRaisesTheCheaterFlag) {
  classGalaxy& g = world.Galaxy();
  Bytes file = SaveBytes(g);
  PutWord(file, file.size() - 4, GetWord(file, file.size() - 4) + 1);
  ASSERT_EQ(LoadSaved(g, file), 1);
  EXPECT_EQ(g.Saves().GetCheaterFlag(), 1);
  EXPECT_EQ(g.Objects().GetStarCount(), 2);
}

// Counts the "Cheater" messages it is asked to show.
class CheaterMessages : public qvtest::RecordingUiPort {
 public:
  void ShowCheaterMessage() override { ++shown; }
  int shown = 0;
};

// A broken checksum shows the "Cheater" message in a ranked game only, and
// an intact one none.
TEST_F(SaveFileTest, ABrokenChecksumShowsTheCheaterMessageInARankedGameOnly) {
  struct Case {
    UINT mode;
    DWORD checksumChange;
    int messages;
  };
  classGalaxy& g = world.Galaxy();
  CheaterMessages port;
  qvtest::UiPortScope scope(&port);
  for (const Case c :
       {Case{GAME_MODE_ONLINE_RANKED, 1, 1}, Case{GAME_MODE_NORMAL, 1, 0}, Case{GAME_MODE_NORMAL, 0, 0}}) {
    CGameSession session;
    session.SetGameMode(c.mode);
    CGameSession* previous = g_pGameSession;
    g_pGameSession = &session;
    Bytes file = SaveBytes(g);
    PutWord(file, file.size() - 4, GetWord(file, file.size() - 4) + c.checksumChange);
    port.shown = 0;
    const int loaded = LoadSaved(g, file);
    g.Saves().m_lCheater = 0;
    g_pGameSession = previous;
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(port.shown, c.messages) << c.mode << " " << c.checksumChange;
  }
}

// What the file does not hold comes back from what it does: the empires'
// share of the map (from the saved zones), the stamps of a declaration of
// war, the interface colour of the local empire, the military standings.
// The loaded game hashes as the saved one.
TEST_F(SaveFileTest, ALoadWorksOutWhatTheFileDoesNotHold) {
  classGalaxy& g = world.Galaxy();
  // Once through a file first: the hand-built objects take the values a
  // load gives them.
  ASSERT_EQ(LoadSaved(g, SaveBytes(g)), 1);
  classCivilization* local = g.GetCivilization(0);
  local->Banner().m_InterfaceColor = 0xff123456;
  local->Banner().m_CivType = CIV_TYPE_MAJOR;
  local->Relations().DeclareWar(5);
  g.Objects().GetPlanet(0)->m_lBaseInfluence = 40;  // a zone some hundred tiles wide
  g_pSectorMapper->UpdateZOC(&g);
  local->Statistics().CalcTerritoryShare();
  const LONG share = local->Statistics().m_TerritoryShare;
  ASSERT_GT(share, 0);
  // The military standings, rated by the turn from the might the file keeps.
  local->Statistics().m_MilitaryMight = 300;
  g.GetCivilization(5)->Statistics().m_MilitaryMight = 100;
  const ULONGLONG hash = g.Saves().ComputeStateHash();

  g_ulInterfaceColor = DEFAULT_INTERFACE_COLOR;
  ASSERT_EQ(LoadSaved(g, SaveBytes(g)), 1);
  local = g.GetCivilization(0);
  EXPECT_EQ(local->Statistics().m_TerritoryShare, share);
  EXPECT_EQ(local->Relations().m_LastDiplomacyTurn[5], 17);
  EXPECT_EQ(g.GetCivilization(5)->Relations().m_LastDiplomacyTurn[0], 17);
  EXPECT_EQ(g_ulInterfaceColor, 0xff123456u);
  EXPECT_EQ(local->Statistics().m_MilitaryStanding, 5);
  EXPECT_EQ(g.GetCivilization(5)->Statistics().m_MilitaryStanding, 1);
  EXPECT_EQ(g.Saves().ComputeStateHash(), hash);
  g_ulInterfaceColor = DEFAULT_INTERFACE_COLOR;
}

// After a load the setup screens show the loaded game: its size, empires
// with the levels their ratings stand for, seed and difficulty, beside the
// galaxy settings of the preferences.
TEST_F(SaveFileTest, TheSetupScreensShowTheLoadedGame) {
  qvtest::PreferencesScope prefs("[GalaxySetup]\nNumStars=1\n");
  classGalaxy& g = world.Galaxy();
  g.GetCivilization(0)->Elections().m_PoliticalParty = 2;
  g.Settings().m_lGameSeed = 4242;
  g.Settings().m_lDifficultyLevel = 6;
  // Rating, level: the table's 15, 20, ..., 85, 95, ... moved by at most 10.
  struct Case {
    LONG rating, level;
  };
  for (const Case c : {Case{15, 0}, Case{25, 1}, Case{88, 7}, Case{5, 0}, Case{4, 3}, Case{200, 3},
                       Case{std::numeric_limits<LONG>::min(), 3}}) {
    g.GetCivilization(5)->Race().m_IntelligenceRating = c.rating;
    g_GameSetup.RaceEnabled[5] = 0;
    g_GameSetup.RaceEnabled[1] = 1;
    ASSERT_EQ(LoadSaved(g, SaveBytes(g)), 1);
    EXPECT_EQ(g_GameSetup.RaceIntelligence[5], c.level) << c.rating;
  }
  EXPECT_EQ(g_GameSetup.GalaxySize, 0);  // 3 sectors across
  EXPECT_EQ(g_GameSetup.PlayerRace, 0);
  EXPECT_EQ(g_GameSetup.PoliticalParty, 2);
  EXPECT_EQ(g_GameSetup.RaceEnabled[5], 1);
  EXPECT_EQ(g_GameSetup.RaceEnabled[1], 0);
  EXPECT_FALSE(g_GameSetup.RaceName[0].empty());
  EXPECT_EQ(g_GameSetup.RaceName[0], g.GetCivilization(0)->Banner().m_Name);
  EXPECT_EQ(g_GameSetup.Seed, 4242);
  EXPECT_EQ(g_GameSetup.DifficultyIndex, 6);
  EXPECT_EQ(g_GameSetup.NumStars, 1);
  EXPECT_EQ(g_GameSetup.NumPlanets, 4);
  EXPECT_EQ(g_GameSetup.HabitablePlanets, 4);
}

// A loaded scenario game reads its scenario's texts and conversation topics
// again in the configured language, as a new game does; its rules are in the
// file already and are not applied again. A saved path that leads out of the
// data folder is not read, and a game without a scenario keeps no topics.
TEST_F(SaveFileTest, AScenarioGameReadsItsTextsAndTopicsAgainButNotItsRules) {
  const auto topic = [](const char* name) {
    return std::string("<Topics><Topic Name=\"") + name +
           "\"><Phrase><Text>Hi</Text></Phrase></Topic></Topics>";
  };
  const struct {
    const char* file;      // the scenario file below the install folder; null: no scenario
    const char* language;  // at the load
    const char* title;     // after the load
    const char* topic;     // the one scenario topic after the load; null for none
  } cases[] = {{"Data/English/Scenarios/leg.qv2scenario", "Fremish", "Premier Leg, revised", "FremishTalk"},
               {"Data/English/Scenarios/leg.qv2scenario", "English", "First Leg", "EnglishTalk"},
               {"Data/English/../Scenarios/leg.qv2scenario", "Fremish", "First Leg", "FremishTalk"},
               {nullptr, "Fremish", nullptr, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file != nullptr ? c.file : "no scenario");
    qvtest::DataSetFolders data;
    data.SetLanguage("Fremish");
    data.Install("Data/English/legTalk.xml", topic("EnglishTalk"));
    data.Install("Data/Fremish/legTalk.xml", topic("FremishTalk"));
    data.Install("Data/Fremish/Scenarios/leg.qv2scenario", "[INFO]\nTitle=Premier Leg\n");
    classGalaxy& g = world.Galaxy();
    g.Scenario().SetScenario(nullptr);
    std::string newGameTitle;
    if (c.file != nullptr) {
      const std::string path = data.Install(
          c.file, "[INFO]\nTitle=First Leg\nConversation=legTalk.xml\n[RULES]\nStartingFunds=777\n");
      ASSERT_EQ(g.Scenario().ApplyScenario(path.c_str(), nullptr), 1);
      newGameTitle = g.Scenario().GetScenario()->GetTitle();
      ASSERT_EQ(g.GetCivilization(0)->Treasury().GetTreasury(), 777);
    }
    g.GetCivilization(0)->Treasury().m_Treasury = 55;  // spent since the scenario began
    const Bytes saved = SaveBytes(g);

    // The files change and another game leaves a topic behind.
    data.Install("Data/Fremish/Scenarios/leg.qv2scenario", "[INFO]\nTitle=Premier Leg, revised\n");
    data.Install("Data/Scenarios/leg.qv2scenario", "[INFO]\nTitle=Moved\n");
    ClearScenarioTopics();
    ScenarioTopics().push_back(std::make_unique<CTopic>());
    ScenarioTopics().back()->m_Name = "OldTalk";
    data.SetLanguage(c.language);
    ASSERT_EQ(LoadSaved(g, saved), 1);

    EXPECT_EQ(g.GetCivilization(0)->Treasury().GetTreasury(), 55);
    if (c.topic == nullptr) {
      EXPECT_EQ(g.Scenario().GetScenario(), nullptr);
      EXPECT_TRUE(ScenarioTopics().empty());
      continue;
    }
    ASSERT_NE(g.Scenario().GetScenario(), nullptr);
    EXPECT_EQ(g.Scenario().GetScenario()->GetTitle(), c.title) << "the new game had " << newGameTitle;
    ASSERT_EQ(ScenarioTopics().size(), 1u);
    EXPECT_EQ(ScenarioTopics()[0]->m_Name, c.topic);
  }
  ClearScenarioTopics();
  world.Galaxy().Scenario().SetScenario(nullptr);
}

// A loaded campaign game reads its campaign's title again in the configured
// language, as its scenario's texts; a saved path that leads out of the data
// folder is not read and the saved title stays.
TEST_F(SaveFileTest, ACampaignGameReadsItsTextsAgain) {
  const struct {
    const char* file;      // the campaign file below the install folder
    const char* language;  // at the load
    const char* title;     // after the load
  } cases[] = {{"Data/English/Campaigns/arc.qv2campaign", "Fremish", "Arche, revised"},
               {"Data/English/Campaigns/arc.qv2campaign", "English", "Arc, revised"},
               {"Data/English/../Campaigns/arc.qv2campaign", "Fremish", "Arc"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    qvtest::DataSetFolders data;
    data.SetLanguage("English");
    const std::string path = data.Install(c.file, "[INFO]\nTitle=Arc\n");
    CCoreRef<CCampaign> campaign = CCoreRef<CCampaign>::Adopt(new CCampaign());
    campaign->Load(path.c_str());
    ASSERT_EQ(campaign->GetName(), "Arc");
    classGalaxy& g = world.Galaxy();
    g.Scenario().SetCampaign(campaign.Get());
    const Bytes saved = SaveBytes(g);

    data.Install(c.file, "[INFO]\nTitle=Arc, revised\n");
    data.Install("Data/Fremish/Campaigns/arc.qv2campaign", "[INFO]\nTitle=Arche, revised\n");
    data.SetLanguage(c.language);
    ASSERT_EQ(LoadSaved(g, saved), 1);
    ASSERT_NE(g.Scenario().GetCampaign(), nullptr);
    EXPECT_EQ(g.Scenario().GetCampaign()->GetName(), c.title);
    g.Scenario().SetCampaign(nullptr);
  }
}

// The ships in orbit come back with the ships; the defence they give their
// planet is no part of the file and is worked out again.
TEST(SaveFileOrbit, APlanetsOrbitalDefenceComesBack) {
  qvtest::ColonyWorld w;
  classGalaxy& g = w.Galaxy();
  ASSERT_EQ(g.Settings().SetGalaxySize(qvtest::SmallGalaxy::kSectors, true), 0);
  const LONG index = w.AddColony(10, 10, 0, 5000)->GetPlanet()->GetIndex();
  classPlanet* planet = g.Objects().GetPlanet(index);
  planet->SetActive(true);
  ASSERT_TRUE(planet->AddOrbitingShip(w.Ship(w.warship, 10, 10, 0), -1));
  planet->UpdateDefended();
  const DWORD defence = planet->m_ulOrbitalDefense;
  ASSERT_GT(defence, 0u);

  ASSERT_EQ(LoadSaved(g, SaveBytes(g)), 1) << w.World().Log();
  ASSERT_NE(g.Objects().GetPlanet(index), nullptr);
  EXPECT_EQ(g.Objects().GetPlanet(index)->m_ulOrbitalDefense, defence);
  EXPECT_TRUE(g.Objects().GetPlanet(index)->IsDefended());
}

// A game loaded and saved again at once gives its own bytes back: the load
// keeps what the live game held instead of working it out otherwise. Each
// row is one thing a load used to change: a design's statistics (rebuilt
// from its parts), another empire's ship destination (hidden), a fleet's
// member order, home and style (sorted again, given one), a planet's
// defended flag (worked out from its orbit), the economy figures (counted
// again from a later state). And saving makes a surface not made yet with
// the game's seed, not the clock's: saving must not change the game.
TEST(SaveFileRoundTrip, ALoadedGameSavedAtOnceGivesItsBytesBack) {
  qvtest::ColonyWorld w;
  classGalaxy& g = w.Galaxy();
  ASSERT_EQ(g.Settings().SetGalaxySize(qvtest::SmallGalaxy::kSectors, true), 0);
  // What a live game has and a load would otherwise fill in: the dialogue
  // tag an empire is made with, its abilities summed, the next ship index,
  // surfaces on the colonies' worlds on the map, homes for the ships, the
  // sectors' owners of the last turn.
  for (classCivilization* civ : {w.local, w.ai}) civ->Identity().SetDialogueTag("Generic");
  w.local->Abilities().m_RaceAbility[ABILITY_LOGISTICS] = 100;  // the fleet fits its limit
  w.local->Abilities().RecalcAllAbilities();
  g.Objects().m_lNextShipId = 200;
  auto* style = new CShipStyle();  // style 0, which a ship without one came back with
  style->SetName("Plain");
  style->SetPrefix("Plain");
  g.Ships().AddShipStyle(style);
  classColony* colony = w.AddColony(4, 4, 0, 5000);
  classPlanet* guarded = w.AddColony(8, 4, 0, 3000)->GetPlanet();
  guarded->SetActive(true);
  guarded->CreateSurface();
  classPlanet* bare = w.World().AddPlanet(12, 4, -1);
  bare->SetActive(true);

  const LONG range = w.warship->GetRange();
  classStarShip* traveller = w.Ship(w.scout, 20, 20, 1, "Traveller");
  ASSERT_TRUE(
      traveller->SetDestination(WorldPoint{25.0f * TILE_WORLD_SIZE, 20.0f * TILE_WORLD_SIZE, 0.0f}, false));
  std::vector<classStarShip*> ships;
  for (const char* name : {"A", "B", "C", "D", "E"}) {
    ships.push_back(w.Ship(w.warship, 14, 14, 0, name));
    ships.back()->SetHomeColony(colony);
  }
  CFleet* fleet = w.Fleet(14, 14, 0, 7, {ships[0], ships[1]});
  qvtest::SetHull(ships[1], 30, 10);  // the stronger attacker for its hit points now
  fleet->RecalcStats();               // no sort is due: the order stays
  // A merged fleet's sort is due until its next count.
  CFleet* merged = w.Fleet(14, 14, 0, 8, {ships[2], ships[3]});
  ASSERT_TRUE(merged->AddShip(w.Fleet(14, 14, 0, 9, {ships[4]}), true, false));
  ASSERT_TRUE(merged->IsMembershipChanged());
  guarded->m_lDefended = 1;  // its guard has left orbit
  colony->m_lIncome = 77;
  colony->m_lExpenses = 55;
  colony->m_lMilitarySpending = 9;
  w.local->Treasury().m_Expenses = 99;
  for (LONG i = 0; i < g.Settings().GetSectorsAcross(); ++i)
    for (LONG j = 0; j < g.Settings().GetSectorsAcross(); ++j) g.CivTurns().ComputeSectorInfluence(i, j);
  // What the checks look for once the load has replaced every object.
  const LONG aIndex = ships[0]->GetIndex();
  const LONG fleetIndex = fleet->GetIndex();
  const LONG mergedIndex = merged->GetIndex();
  const LONG travellerIndex = traveller->GetIndex();
  const LONG guardedIndex = guarded->GetIndex();
  const LONG colonyIndex = colony->m_lPlanetIndex;

  const Bytes first = SaveBytes(g);
  ASSERT_NE(bare->GetSurfaceObject(), nullptr);
  const DWORD savedSeed = bare->GetSurfaceObject()->GetSeed();
  bare->DestroySurface();
  bare->CreateSurface();
  EXPECT_EQ(bare->GetSurfaceObject()->GetSeed(), savedSeed) << "saving drew the surface's seed";

  ASSERT_EQ(LoadSaved(g, first), 1) << w.World().Log();
  const Bytes second = SaveBytes(g);
  EXPECT_TRUE(first == second) << "the files differ from byte " << FirstDifference(first, second);

  const classShipTypes* warship = g.Ships().FindShipTypeByName("Warship", false);
  ASSERT_NE(warship, nullptr);
  EXPECT_EQ(warship->GetRange(), range);
  const QVObject* cursor = g.Objects().GetObjectByKind(5, travellerIndex);
  ASSERT_NE(cursor, nullptr);
  EXPECT_TRUE(cursor->IsActive());
  auto* loaded = dynamic_cast<CFleet*>(g.Objects().FindShipById(fleetIndex));
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->GetMemberCount(), 2);
  EXPECT_EQ(loaded->GetMembers().front()->GetIndex(), aIndex);
  EXPECT_FALSE(loaded->IsMembershipChanged());
  EXPECT_EQ(loaded->GetHomeColony(), nullptr);
  EXPECT_EQ(loaded->m_pStyle, nullptr);
  auto* loadedMerged = dynamic_cast<CFleet*>(g.Objects().FindShipById(mergedIndex));
  ASSERT_NE(loadedMerged, nullptr);
  EXPECT_EQ(loadedMerged->GetMemberCount(), 3);
  EXPECT_TRUE(loadedMerged->IsMembershipChanged());
  EXPECT_EQ(g.Objects().GetPlanet(guardedIndex)->m_lDefended, 1);
  const classColony* back = g.Objects().GetColony(colonyIndex);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_lIncome, 77);
  EXPECT_EQ(back->m_lExpenses, 55);
  EXPECT_EQ(back->m_lMilitarySpending, 9);
  EXPECT_EQ(g.GetCivilization(0)->Treasury().m_Expenses, 99);
}

// The Dominator's fleet stamp (whether its fleet may still sail this turn)
// is not in the file: a load works it out from the war records, whose 0
// reads the same as a war declared at the first turn. At the first turn and
// later, a war the empire began the game with, one declared this turn that
// launched the fleet and one declared a turn before come back as they were,
// and the loaded game hashes as the saved one.
TEST(SaveFileRoundTrip, TheDominatorsFleetStampComesBackAtEveryTurn) {
  enum class War { kFromTheStart, kDeclaredNow, kDeclaredBefore };
  const struct {
    LONG turn;
    War war;
    bool launched;
  } cases[] = {
      {0, War::kFromTheStart, false}, {0, War::kDeclaredNow, true},     {30, War::kFromTheStart, false},
      {30, War::kDeclaredNow, true},  {30, War::kDeclaredBefore, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "turn " << c.turn << " war " << static_cast<int>(c.war));
    qvtest::ColonyWorld w;
    classGalaxy& g = w.Galaxy();
    ASSERT_EQ(g.Settings().SetGalaxySize(qvtest::SmallGalaxy::kSectors, true), 0);
    w.AbilityDesign("SolarWing", "Attack");
    w.AddColony(5, 5, 1, 1000)->GetPlanet()->SetCapital(true, false);  // where the fleet sets out
    classCivilization* victim = w.World().AddEmpire(2);
    w.ai->Abilities().SetSuperAbility(1);
    for (auto [a, b] : {std::pair{w.ai, victim}, std::pair{victim, w.ai}})
      a->Relations().m_Relation[b->m_PlayerID] = c.war == War::kFromTheStart
                                                     ? classCivilization::RELATION_WAR
                                                     : classCivilization::RELATION_PEACE_MADE;
    g.Calendar().SetTurnNumber(c.war == War::kDeclaredBefore ? c.turn - 1 : c.turn);
    // Once through a file first: the hand-built objects take the values a
    // load gives them.
    ASSERT_EQ(LoadSaved(g, SaveBytes(g)), 1);
    classCivilization* dominator = g.GetCivilization(1);
    if (c.war != War::kFromTheStart) dominator->Relations().DeclareWar(2);
    g.Calendar().SetTurnNumber(c.turn);
    ASSERT_EQ(dominator->Relations().m_DominatorFleetTurn == c.turn, c.launched);
    const ULONGLONG hash = g.Saves().ComputeStateHash();

    ASSERT_EQ(LoadSaved(g, SaveBytes(g)), 1);
    EXPECT_EQ(g.GetCivilization(1)->Relations().m_DominatorFleetTurn == c.turn, c.launched);
    EXPECT_EQ(g.Saves().ComputeStateHash(), hash);
  }
}

TEST_F(SaveFileTest, ACustomMapNameOfAnotherLengthIsCutAndFlagsTheFile) {
  classGalaxy& g = world.Galaxy();
  const Bytes file = SaveBytes(g);
  const size_t at = SectionContent(file, "Custom Map");
  // 300 bytes of name in place of the field's 260.
  Bytes longer = file;
  PutWord(longer, at, 300);
  longer.insert(at + 4 + 260, std::string(40, 'Q'));
  std::memset(longer.data() + at + 4, 'N', 260);
  Reseal(longer);
  ASSERT_EQ(LoadSaved(g, longer), 1);
  EXPECT_EQ(std::strlen(g.Settings().m_szCustomMapName), sizeof g.Settings().m_szCustomMapName - 1);
  EXPECT_EQ(g.Saves().GetCheaterFlag(), 1);
}

// Older "Galaxy" records: a record ending after row 46, and options blocks
// of other sizes.
TEST_F(SaveFileTest, OlderGalaxyRecordsLoadWithTheirDefaults) {
  classGalaxy& g = world.Galaxy();
  g.Settings().m_lDifficulty = 57;
  for (LONG i = 0; i < classGalaxy::NUM_GAME_OPTIONS; ++i) g.Settings().SetGameOption(i, 7);
  g.Settings().SetTechRate(4);
  const Bytes file = SaveBytes(g);
  const size_t record = SectionContent(file, "Galaxy");
  const DWORD length = GetWord(file, record);
  const Bytes body = file.substr(record + 4, length);
  // Row 46 (the data path "Data") ends where row 47 (the technology rate) starts.
  const size_t row47 = body.find(std::string("\x04\0\0\0Data", 8)) + 8;
  ASSERT_EQ(GetWord(body, row47), 4u);

  auto withBody = [&](const Bytes& newBody) {
    Bytes f = file.substr(0, record);
    Bytes len(4, '\0');
    PutWord(len, 0, static_cast<DWORD>(newBody.size()));
    f += len + newBody + file.substr(record + 4 + length);
    Reseal(f);
    return f;
  };

  ASSERT_EQ(LoadSaved(g, withBody(body.substr(0, row47))), 1);
  EXPECT_EQ(g.Settings().GetTechRate(), 2);
  EXPECT_EQ(g.Settings().m_lDifficultyLevel, 5);
  EXPECT_EQ(g.Settings().GetGameOption(classGalaxy::OPTION_DISABLE_TECH_TRADING), 0);
  EXPECT_EQ(g.Settings().GetGameOption(classGalaxy::OPTION_MEGA_EVENTS), 1);
  EXPECT_EQ(g.Settings().GetGameOption(classGalaxy::OPTION_CONQUERED_SHIPS_SURVIVE), 0);
  EXPECT_EQ(g.DataLoad().m_lModsActive, 0);

  // The options block sits after row 51; its size word is 24 as written.
  const size_t options = body.find(std::string("\x18\0\0\0\x07\0\0\0\x07\0\0\0", 12), row47);
  ASSERT_NE(options, Bytes::npos);
  struct OptionsCase {
    DWORD bytes;
    LONG option3, option5;
  };
  for (const OptionsCase c : {OptionsCase{16, 8, 0}, OptionsCase{24, 8, 8}, OptionsCase{28, 8, 8}}) {
    Bytes b = body.substr(0, options);
    Bytes block(4 + c.bytes, '\0');
    PutWord(block, 0, c.bytes);
    for (DWORD i = 0; i < c.bytes / 4; ++i) PutWord(block, 4 + 4 * i, 8);
    b += block + body.substr(options + 4 + 24);
    ASSERT_EQ(LoadSaved(g, withBody(b)), 1) << c.bytes;
    EXPECT_EQ(g.Settings().GetGameOption(3), c.option3) << c.bytes;
    EXPECT_EQ(g.Settings().GetGameOption(5), c.option5) << c.bytes;
  }
}

// Runs fn with files limited to `bytes`: a save larger than that cannot be
// written whole (also for a privileged user, whom folder rights never stop).
template <typename Fn>
auto WithFileSizeLimit(size_t bytes, Fn fn) {
  struct rlimit previous {};
  getrlimit(RLIMIT_FSIZE, &previous);
  struct rlimit small = previous;
  small.rlim_cur = bytes;
  void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const auto result = fn();
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, handler);
  return result;
}

TEST_F(SaveFileTest, AFailedWriteReturns0AndKeepsTheOldSave) {
  qvtest::TempFolders folders;
  const std::string path = folders.User() + "/game.sav";
  classGalaxy& g = world.Galaxy();
  ASSERT_EQ(g.Saves().SaveGame(path.c_str()), 1);
  const std::string old = qvtest::ReadFileBytes(path);
  ASSERT_FALSE(old.empty());

  g.Events().m_EventState[0] = 1;
  const int result = WithFileSizeLimit(old.size() / 2, [&] { return g.Saves().SaveGame(path.c_str()); });

  EXPECT_EQ(result, 0);
  EXPECT_EQ(qvtest::ReadFileBytes(path), old);
  ASSERT_EQ(g.Saves().LoadGame(path.c_str()), 1);
  EXPECT_EQ(g.Events().m_EventState[0], 0);
}

// The autosave of the player's turn: the one before the last stays under
// its own name, a save that fails loses neither, and the preference off
// writes nothing. Without a string table the names are the entries' own.
TEST_F(SaveFileTest, AnAutosaveKeepsTheOneBeforeAndNeverLosesAGoodOne) {
  classGalaxy& g = world.Galaxy();
  {
    qvtest::PreferencesScope off("[GameOptions]\nAutoSave=0\n");
    qvtest::TempFolders folders;
    g.Turn().m_lAutosaveDue = 1;
    g.Saves().StartAutosave();
    EXPECT_EQ(g.Turn().m_lAutosaveDue, 0);
    EXPECT_TRUE(plat::ListFolder(folders.User(), "*", plat::ListKind::Both).empty());
  }

  qvtest::TempFolders folders;
  const std::string autosave = folders.User() + "/AutoSave.sav";
  const std::string previous = folders.User() + "/PreviousAutoSave.sav";
  g.Turn().m_lAutosaveDue = 1;
  g.Saves().StartAutosave();
  EXPECT_EQ(g.Turn().m_lAutosaveDue, 0);
  const std::string first = qvtest::ReadFileBytes(autosave);
  ASSERT_FALSE(first.empty());
  EXPECT_FALSE(plat::FileExists(previous));

  g.Calendar().SetTurnNumber(18);
  ASSERT_EQ(AutoSaveGame(g), 1);
  const std::string second = qvtest::ReadFileBytes(autosave);
  EXPECT_NE(second, first);
  EXPECT_EQ(qvtest::ReadFileBytes(previous), first);

  g.Calendar().SetTurnNumber(19);
  EXPECT_EQ(WithFileSizeLimit(second.size() / 2, [&] { return AutoSaveGame(g); }), 0);
  EXPECT_EQ(qvtest::ReadFileBytes(autosave), second);
  EXPECT_EQ(qvtest::ReadFileBytes(previous), first);
  ASSERT_EQ(g.Saves().LoadGame(autosave.c_str()), 1);
  EXPECT_EQ(g.Calendar().GetTurnNumber(), 18);
}

class RecordingSurfaceThread : public ISurfaceThreadControl {
 public:
  void PauseAtSafePoint() override { calls += "pause "; }
  void Resume() override { calls += "resume "; }
  void Stop() override { calls += "stop "; }
  void Start() override { calls += "start "; }
  std::string calls;
};

TEST_F(SaveFileTest, TheSurfaceThreadPausesForASaveAndRestartsAfterALoadEvenARefusedOne) {
  RecordingSurfaceThread thread;
  SetSurfaceThreadControl(&thread);
  classGalaxy& g = world.Galaxy();
  qvtest::TempFolders folders;
  const std::string path = folders.User() + "/game.sav";
  g.Saves().SaveGame(path.c_str());
  const Bytes file = SaveBytes(g);
  LoadSaved(g, file);
  Bytes bad = file;
  PutWord(bad, SectionContent(file, "Galaxy") + 4 + 16, 7);  // sectors across
  Reseal(bad);
  LoadSaved(g, bad);
  LoadSaved(g, file.substr(0, 100));  // refused by the scan: the thread runs on untouched
  SetSurfaceThreadControl(nullptr);
  EXPECT_EQ(thread.calls, "pause resume stop start stop start ");
}

// Older files: designs of a file before version 49 take the current turn as
// their creation turn; from 49 on they keep the saved one.
TEST_F(SaveFileTest, DesignCreationTurnsOfVersions48And49) {
  classGalaxy& g = world.Galaxy();
  classShipTypes* design = g.Ships().GetOrCreateShipType("Pathfinder", true, false);
  ASSERT_NE(design, nullptr);
  design->SetCreationTurn(3);
  const Bytes file = SaveBytes(g);
  struct Case {
    DWORD version;
    LONG turn;
  };
  for (const Case c : {Case{48, 17}, Case{49, 3}}) {
    Bytes old = file;
    PutWord(old, 0, c.version);
    Reseal(old);
    ASSERT_EQ(LoadSaved(g, old), 1) << c.version;
    const classShipTypes* loaded = g.Ships().FindShipTypeByName("Pathfinder", true);
    ASSERT_NE(loaded, nullptr) << c.version;
    EXPECT_EQ(loaded->GetCreationTurn(), c.turn) << c.version;
  }
}

// A file of today rewritten into an older layout: before 39 no asteroid
// field and mining base counts, before 30 no data folder, before 28 no
// anomaly count, up to 33 no length word in front of a fog-of-war block.
Bytes Downgrade(const Bytes& file, DWORD version) {
  struct Cut {
    size_t at, bytes;
    Bytes with;
  };
  std::vector<Cut> cuts;
  if (version < 39)
    for (const char* tag : {"AsteroidFields", "AFMiningBases"})
      cuts.push_back({SectionContent(file, tag) + 4, 4, ""});
  if (version < 30) cuts.push_back({SectionContent(file, "Data Defs"), 4 + 260 + 4, ""});
  if (version < 28) cuts.push_back({SectionContent(file, "Anomalies") + 4, 4, ""});
  if (version <= 33) {
    const size_t record = SectionContent(file, "FOW Map");
    const Bytes body = file.substr(record + 4, GetWord(file, record));
    size_t at = 16 + 4 + 12 * GetWord(body, 16);
    Bytes old = body.substr(0, at);
    while (at < body.size()) {
      const DWORD length = GetWord(body, at);
      old += length == 0 ? Bytes(4, '\0') : body.substr(at + 4, length);
      at += 4 + length;
    }
    Bytes record33(4, '\0');
    PutWord(record33, 0, static_cast<DWORD>(old.size()));
    cuts.push_back({record, 4 + body.size(), record33 + old});
  }
  std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.at > b.at; });
  Bytes out = file;
  for (const Cut& c : cuts) out.replace(c.at, c.bytes, c.with);
  PutWord(out, 0, version);
  Reseal(out);
  return out;
}

// Older files as a table: the anomaly table's length of a file before 28
// follows the highest index; a fog-of-war block of 33 or older has no
// length word. Both keep the seen tile.
TEST_F(SaveFileTest, OlderLayoutsOfVersions27And33) {
  classGalaxy& g = world.Galaxy();
  AddAnomaly(2, 5);
  // The planets stay off the map: the record of a planet on the map gained a
  // byte in 33, which the rewrite below does not take out again.
  for (LONG i = 0; i < g.Objects().GetPlanetCount(); ++i)
    if (classPlanet* planet = g.Objects().GetPlanet(i); planet != nullptr) planet->SetActive(false);
  // No empires: their records follow the file's version, and the rewrite
  // below does not take the newer fields out of them.
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_CIV_SLOTS); ++slot) g.SetCivilization(slot, nullptr);
  classVisibilityGrid& fog = g_pSectorMapper->GetVisibilityGrid();
  fog.SetCell(20, 5, 1, true);
  fog.SetBlockBit(1, 0, true);
  fog.SetBlockSeenCount(1, 0, 1);
  const Bytes file = SaveBytes(g);
  struct Case {
    DWORD version;
    LONG anomalies;
  };
  for (const Case c : {Case{27, 3}, Case{33, 5}, Case{52, 5}}) {
    ASSERT_EQ(LoadSaved(g, Downgrade(file, c.version)), 1) << c.version << world.Log();
    EXPECT_NE(g.Objects().GetAnomaly(2), nullptr) << c.version;
    EXPECT_EQ(g.Objects().GetAnomalyCount(), c.anomalies) << c.version;
    EXPECT_TRUE(g_pSectorMapper->GetVisibilityGrid().GetCell(20, 5).seen) << c.version;
    EXPECT_FALSE(g_pSectorMapper->GetVisibilityGrid().GetCell(21, 5).seen) << c.version;
  }
}

}  // namespace
