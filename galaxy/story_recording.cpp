// The story generator's recording operations that read the game model: the
// turn start's status records, the AI's notices and designs, and battles.
//
// Recording only reads: stored values and const queries, never a rule that
// recomputes or a draw from the rule stream, so a game with a story log
// plays exactly as one without.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/component_def.h"
#include "data/game_types.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/story_log.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

// Slot 26 is the galaxy's own power: its status is told once, on turn 0.
constexpr LONG kStoryHiddenSlot = 26;
// Slots 0..12 each get a colony extremes event. RecordColonyExtremes uses this bound to index
// arrays of kStoryExtremeOwners entries, so it must never exceed that constant.
constexpr LONG kStoryMajorSlots = 13;
// Colonies of slots 0..13 count for the extremes.
constexpr LONG kStoryExtremeOwners = 14;

// Turns a null planet and a null name alike into an empty text, so callers can hand the result
// straight to SetString. The planet is taken non-const because its own GetName is not const.
const char* StoryPlanetName(classPlanet* planet) {
  const char* name = planet != nullptr ? planet->GetName() : nullptr;
  return name != nullptr ? name : "";
}

// The race-status layout: at the capital's tile (0, 0 without one); the
// civilization; leader, empire, short empire, home world and home star
// names; `numbers` of might, attack ships, approval, alignment, treasury,
// net income, worlds, map control, eliminated, leader gender, population.
std::unique_ptr<CStoryEvent> StoryRaceStatus(const classCivilization& civ, LONG code, LONG turn,
                                             int numbers) {
  const classPlanet* capital = civ.Planets().m_CapitalPlanet;
  auto event = std::make_unique<CStoryEvent>(code, turn, capital != nullptr ? capital->GetTileX() : 0,
                                             capital != nullptr ? capital->GetTileY() : 0);
  // Index -1 appends, so the order of the calls below fixes the position at which BuildStoryLine
  // later reads each player, text and number. Inserting a value in the middle shifts all those
  // after it.
  event->SetPlayer(civ.m_PlayerID, -1);
  for (const std::string* text :
       {&civ.Banner().m_RaceLeader, &civ.Banner().m_DisplayName, &civ.Banner().m_ShortEmpireName,
        &civ.Banner().m_Homeworld, &civ.Banner().m_Homestar})
    event->SetString(*text, -1);
  // The first eight are read by position as N0..N7 in the writer's case 0. New values belong at
  // the end, and the counts passed by the callers must then grow with them.
  const LONG values[] = {civ.Statistics().m_MilitaryMight,
                         civ.Statistics().GetNumAttackers(),
                         civ.Statistics().GetApprovalRating(),
                         civ.Ethics().m_Alignment,
                         civ.Treasury().GetTreasury(),
                         civ.Treasury().GetNetIncome(),
                         civ.Planets().m_ColonyCount,
                         civ.Statistics().m_TerritoryShare,
                         civ.Banner().m_Eliminated != 0 ? 1 : 0,
                         civ.Identity().m_LeaderGender,
                         civ.Statistics().m_Population};
  // A count of 9 stops after the eliminated flag; 11 adds the leader's gender and the population.
  // The second test keeps a larger request inside the array.
  for (int i = 0; i < numbers && i < static_cast<int>(std::size(values)); ++i) event->SetLong(values[i], -1);
  return event;
}

// The first component of a class on the design; null when none.
const CComponentDef* StoryFirstComponent(const classStarShip& ship, LONG componentClass) {
  const classShipTypes* design = ship.GetDesign();
  if (design == nullptr) return nullptr;
  // The design's own component order decides which part counts as first; strength plays no role.
  // Null entries in the list are stepped over.
  for (const CComponentDef* part : design->GetComponents())
    if (part != nullptr && part->GetComponentClass() == componentClass) return part;
  return nullptr;
}

const char* StoryDisplayName(const CComponentDef& part) { return part.GetString("DisplayName", ""); }

// A battle record's event without position: the shooter's and the target's
// owners and names; null when either ship is gone.
std::unique_ptr<CStoryEvent> StoryShotEvent(const classGalaxy& galaxy, LONG code,
                                            const BattleLogEntry& record, const classStarShip*& shooter,
                                            const classStarShip*& target) {
  // The record's first two values are ship ids, looked up at the time of recording. Both output
  // pointers are written even when the function returns null, and then at least one of them is
  // null, so a caller must test the returned event before using either ship.
  shooter = galaxy.Objects().FindShipById(record.values[0]);
  target = galaxy.Objects().FindShipById(record.values[1]);
  if (shooter == nullptr || target == nullptr) return nullptr;
  auto event = std::make_unique<CStoryEvent>(code, galaxy.Calendar().GetTurnNumber(), -1, -1);
  // The shooter goes first and the target second, for owners and names alike. The writer's cases
  // 83 and 84 rely on it: P1 and S1 are the target there, P0 and S0 the shooter.
  event->SetPlayer(shooter->GetOwner(), -1);
  event->SetPlayer(target->GetOwner(), -1);
  event->SetString(shooter->GetName(), -1);
  event->SetString(target->GetName(), -1);
  return event;
}

}  // namespace

// Sorts a battle into its kind by testing from the most special case to the most general; the
// first match wins. The result is the code of the kind's outcome 0, and RecordBattle adds the
// outcome 0..2 to it, so the kinds must lie three codes apart.
LONG StoryBattleKind(LONG attackers, LONG defenders, bool defenderIsStarbase) {
  const LONG a = attackers;
  const LONG d = defenders;
  // A starbase decides the kind whatever the counts are, so this test must stay ahead of them.
  if (defenderIsStarbase) return STORY_BATTLE_STARBASE;
  if (a == 1 && d == 1) return STORY_BATTLE_SHIP_DUEL;
  // The lone-ship tests come before the outnumbered ones: 1 against 10 would also pass 1 < 10 / 5,
  // yet it counts as a lone attacker.
  if (a == 1 && d > 1) return STORY_BATTLE_LONE_ATTACKER;
  if (d == 1 && a > 1) return STORY_BATTLE_LONE_DEFENDER;
  // Whole-number division rounds the larger side down. With 2 attackers, 14 defenders give 14 / 5
  // = 2 and the battle is not outnumbered, while 15 give 3 and it is. An empty side against 5
  // ships also lands here, since 0 < 1.
  if (a < d / 5) return STORY_BATTLE_ATTACKER_OUTNUMBERED;
  if (d < a / 5) return STORY_BATTLE_DEFENDER_OUTNUMBERED;
  // Sizes go by the sum of both sides: 2 against 3 is small, 3 against 3 is already medium, 25
  // ships in all are still medium and 26 are large. Two empty sides fall through to small.
  if (a + d < 6) return STORY_BATTLE_SMALL;
  if (a + d <= 25) return STORY_BATTLE_MEDIUM;
  return STORY_BATTLE_LARGE;
}

// ---- The turn start

void CStoryGenerator::RecordTurnStart(const classGalaxy& galaxy) {
  const LONG turn = galaxy.Calendar().GetTurnNumber();
  // Turn 0 also passes the next test, so the galaxy's record is made first and the full race
  // status and colony extremes follow it.
  if (turn == 0)
    RecordGalaxyStatus(galaxy.Settings().GetSectorsAcross(), galaxy.Empires().GetCivCount(),
                       static_cast<LONG>(g_ulLocalPlayerID));
  // Together the two tests match each multiple of 24. Those are multiples of 4 as well, so the
  // else keeps turns 24 and 48 from getting the short status on top: turns 0, 24 and 48 take the
  // full records, 4, 8 and 20 the short ones, turn 5 none.
  if (turn % 48 == 0 || turn % 48 == 24) {
    RecordRaceStatusAll(galaxy);
    RecordColonyExtremes(galaxy);
  } else if (turn % 4 == 0) {
    RecordMinorRaceStatus(galaxy);
    RecordColonyExtremes(galaxy);
  }
}

void CStoryGenerator::RecordRaceStatusAll(const classGalaxy& galaxy) {
  const LONG turn = galaxy.Calendar().GetTurnNumber();
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    if (slot == kStoryHiddenSlot && turn != 0) continue;
    // Slots without a civilization are passed over. The 11 asks for the whole number list,
    // including leader gender and population, which RecordRaceStatus leaves out.
    if (const classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(slot)))
      AddEvent(StoryRaceStatus(*civ, STORY_RACE_STATUS, turn, 11));
  }
}

// Records one civilization's status under a code the caller picks, with the same layout as the
// full round but cut to nine numbers. The hidden slot is not filtered here.
void CStoryGenerator::RecordRaceStatus(const classGalaxy& galaxy, LONG slot, LONG code) {
  // The range is checked before the cast below, where a negative slot would turn into a huge
  // unsigned index.
  if (slot < 0 || slot >= NUM_CIV_SLOTS) return;
  if (const classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(slot)))
    AddEvent(StoryRaceStatus(*civ, code, galaxy.Calendar().GetTurnNumber(), 9));
}

// Walks all slots but the hidden one, so major empires get this short record too, in spite of the
// name.
void CStoryGenerator::RecordMinorRaceStatus(const classGalaxy& galaxy) {
  const LONG turn = galaxy.Calendar().GetTurnNumber();
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    if (slot == kStoryHiddenSlot) continue;
    const classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr) continue;
    // The four numbers are read back in this order as N0..N3 by the writer's case 120.
    Record(STORY_MINOR_RACE_STATUS, turn, {civ->m_PlayerID},
           {civ->Statistics().m_MilitaryMight, civ->Statistics().GetApprovalRating(),
            civ->Treasury().GetTreasury(), civ->Statistics().m_TerritoryShare});
  }
}

// Finds each owner's most and least populous colony in one pass over the planets, then writes one
// event per civilization. A civilization without colonies still gets its event, holding just the
// player.
void CStoryGenerator::RecordColonyExtremes(const classGalaxy& galaxy) {
  const classColony* largest[kStoryExtremeOwners] = {};
  const classColony* smallest[kStoryExtremeOwners] = {};
  for (LONG i = 0; i < MAX_PLANETS; ++i) {
    const classColony* colony = galaxy.Objects().GetColony(i);
    if (colony == nullptr) continue;
    const LONG owner = colony->GetOwner();
    // The owner indexes the two arrays below, so unowned colonies and those of higher slots must
    // be dropped here.
    if (owner < 0 || owner >= kStoryExtremeOwners) continue;
    // Populations compare unsigned; on ties the first found stays.
    const auto population = static_cast<ULONG>(colony->GetPopulation());
    // The null test lets an owner's first colony seed both arrays, so an empire with a single
    // colony has it as largest and smallest at once. Populations 5, 9 and 2 end as 9 and 2.
    if (largest[owner] == nullptr || population > static_cast<ULONG>(largest[owner]->GetPopulation()))
      largest[owner] = colony;
    if (smallest[owner] == nullptr || population < static_cast<ULONG>(smallest[owner]->GetPopulation()))
      smallest[owner] = colony;
  }
  const LONG turn = galaxy.Calendar().GetTurnNumber();
  for (LONG slot = 0; slot < kStoryMajorSlots; ++slot) {
    const classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr) continue;
    auto event = std::make_unique<CStoryEvent>(STORY_COLONY_EXTREMES, turn, -1, -1);
    event->SetPlayer(civ->m_PlayerID, -1);
    const classColony* ends[2] = {largest[slot], smallest[slot]};
    for (LONG k = 0; k < 2; ++k) {
      if (ends[k] == nullptr) continue;
      // Index k is given outright instead of -1: position 0 is the largest colony and 1 the
      // smallest, for the name and the population alike.
      event->SetString(StoryPlanetName(ends[k]->GetPlanet()), k);
      event->SetLong(ends[k]->GetPopulation(), k);
    }
    AddEvent(std::move(event));
  }
}

// ---- The AI's notices and designs (the AI worker)

void CStoryGenerator::RecordShipBuildupNoticed(const classGalaxy& galaxy, LONG a, LONG b,
                                               const classStarShip* object) {
  if (object == nullptr) return;
  auto event = std::make_unique<CStoryEvent>(STORY_SHIP_BUILDUP_NOTICED, galaxy.Calendar().GetTurnNumber(),
                                             object->GetTileX(), object->GetTileY());
  event->SetPlayer(a, -1);
  event->SetPlayer(b, -1);
  event->SetLong(object->GetIndex(), -1);
  const LONG players[2] = {a, b};
  for (LONG k = 0; k < 2; ++k) {
    // A player of -1 stands for nobody; the test keeps it from reaching the unsigned slot lookup.
    const classCivilization* civ =
        players[k] >= 0 ? galaxy.GetCivilization(static_cast<ULONG>(players[k])) : nullptr;
    // Position 0 holds the object's index, so the might of a goes to 1 and that of b to 2. Fixed
    // positions keep b's number in its place when a has no civilization.
    if (civ != nullptr) event->SetLong(civ->Statistics().m_MilitaryMight, k + 1);
  }
  AddEvent(std::move(event));
}

// Takes the turn from the caller instead of a galaxy, and has no tile, so the position is -1, -1.
void CStoryGenerator::RecordWarshipDesigned(const classShipTypes* design, LONG player, LONG turn) {
  if (design == nullptr) return;
  auto event = std::make_unique<CStoryEvent>(STORY_WARSHIP_DESIGNED, turn, -1, -1);
  event->SetPlayer(player, -1);
  event->SetString(design->GetName(), -1);
  event->SetString(design->GetDisplayName(), -1);
  // The weapon's name has the fixed position 2 and the defence's 3, behind the two design names.
  // An unarmed design therefore does not move its defence into the weapon's place.
  if (const CComponentDef* weapon = design->GetStrongestWeapon())
    event->SetString(weapon->GetName() != nullptr ? weapon->GetName() : "", 2);
  if (const CComponentDef* defence = design->GetStrongestDefense())
    event->SetString(defence->GetName() != nullptr ? defence->GetName() : "", 3);
  const ShipStats& stats = design->GetStats();
  const DWORD flags = stats.dwAbilities;
  // The writer reads these sixteen as N0..N15. Attack and defence both run through the classes in
  // the order 1, 2, 0, and the last four are single ability bits 0, 6, 2 and 1 brought down to 0
  // or 1: flags of 0x41 give 1, 1, 0, 0.
  const LONG values[] = {stats.lCost,
                         stats.lSpeed,
                         stats.lSensorRange,
                         design->GetRange(),
                         design->GetHullClass(),
                         static_cast<LONG>(design->GetAttack(1)),
                         static_cast<LONG>(design->GetAttack(2)),
                         static_cast<LONG>(design->GetAttack(0)),
                         static_cast<LONG>(design->GetDefense(1)),
                         static_cast<LONG>(design->GetDefense(2)),
                         static_cast<LONG>(design->GetDefense(0)),
                         stats.lHitPoints,
                         static_cast<LONG>(flags & 1u),
                         static_cast<LONG>((flags >> 6) & 1u),
                         static_cast<LONG>((flags >> 2) & 1u),
                         static_cast<LONG>((flags >> 1) & 1u)};
  for (LONG value : values) event->SetLong(value, -1);
  AddEvent(std::move(event));
}

// ---- Battles (the main thread)

void CStoryGenerator::AppendFleetMembers(CStoryEvent& event, classStarShip& ship) {
  // A fleet is its own fleet; asking a member for its fleet may drop a
  // stale fleet id, which a record must never do.
  if (!ship.IsFleet() || ship.IsRemoved()) return;
  // The cast is valid because the IsFleet test above has already turned away single ships.
  const auto& members = static_cast<CFleet&>(ship).GetMembers();
  event.SetLong(static_cast<LONG>(members.size()), -1);
  // A null member is written as -1 and not left out, so the list stays as long as the count in
  // front of it says.
  for (const classStarShip* member : members) event.SetLong(member != nullptr ? member->GetIndex() : -1, -1);
}

// Records the battle itself first, then the attacker's battle log as separate shot and loss
// events. Number layout: zone owner, attackers' count and members, defenders' count and members.
// The writer's BattleLine finds the second side by stepping over the first.
void CStoryGenerator::RecordBattle(classGalaxy& galaxy, classStarShip* attacker, classStarShip* defender,
                                   LONG outcome, classPlanet* planet) {
  // The outcome is added to the kind's code, so a value outside 0..2 would name a battle of
  // another kind.
  if (attacker == nullptr || defender == nullptr || outcome < 0 || outcome > 2) return;
  const LONG col = attacker->GetTileX();
  const LONG row = attacker->GetTileY();
  // The duel code is a placeholder: the true kind depends on the two counts, which are known after
  // the loop below, when SetStoryId replaces it.
  auto event =
      std::make_unique<CStoryEvent>(STORY_BATTLE_SHIP_DUEL, galaxy.Calendar().GetTurnNumber(), col, row);
  event->SetPlayer(attacker->GetOwner(), -1);
  event->SetPlayer(defender->GetOwner(), -1);
  event->SetLong(galaxy.Map().GetZOCOwner(col, row), -1);
  LONG counts[2] = {0, 0};
  classStarShip* sides[2] = {attacker, defender};
  for (int k = 0; k < 2; ++k) {
    // Remembers where this side's count will land, so it can be read back after the append. A
    // fleet of 7, 8 and 9 against ship 4 gives zone, 3, 7, 8, 9, 1, 4, with counts 3 and 1: a lone
    // defender.
    const LONG before = event->GetLongCount();
    if (sides[k]->IsFleet()) {
      AppendFleetMembers(*event, *sides[k]);
    } else {
      event->SetLong(1, -1);
      event->SetLong(sides[k]->GetIndex(), -1);
    }
    // AppendFleetMembers writes nothing for a removed fleet; the comparison then yields 0 instead
    // of reading a number that is not there.
    counts[k] = event->GetLongCount() > before ? event->GetLong(static_cast<ULONG>(before)) : 0;
  }
  event->SetString(StoryPlanetName(planet), -1);
  event->SetStoryId(outcome + StoryBattleKind(counts[0], counts[1], defender->IsStarbase()));
  AddEvent(std::move(event));

  const std::vector<BattleLogEntry>& log = attacker->GetBattleLog();
  // Runs from the last entry to the first. The test happens before the decrement, so the unsigned
  // index stops after 0 without wrapping, and an empty log does nothing.
  for (size_t i = log.size(); i-- > 0;) {
    // Entries with a flag are losses and are all passed on; the thinning below applies to plain
    // shots.
    if (log[i].flag != 0) {
      RecordShipDestroyed(galaxy, log[i]);
      continue;
    }
    bool skip = false;
    {
      // The lock covers the draw alone, because the display random stream is shared state of the
      // generator. Its own stream is used so that logging does not disturb the rules' draws.
      std::lock_guard<std::recursive_mutex> hold(m_Lock);
      // One of the three possible results skips the entry, so about a third of the plain shots
      // stay out of the log.
      skip = m_DisplayRandom.UniformBelow(3) == 1;
    }
    if (!skip) RecordShipShotAt(galaxy, log[i]);
  }
}

void CStoryGenerator::RecordShipDestroyed(classGalaxy& galaxy, const BattleLogEntry& record) {
  const classStarShip* shooter = nullptr;
  const classStarShip* target = nullptr;
  auto event = StoryShotEvent(galaxy, STORY_SHIP_DESTROYED_IN_BATTLE, record, shooter, target);
  if (event == nullptr) return;
  event->SetLong(shooter->GetIndex(), -1);
  event->SetLong(target->GetIndex(), -1);
  // The named weapon is the first one on the shooter's design; the battle record is not asked
  // which weapon fired. Without one, text 2 stays unset.
  if (const CComponentDef* weapon = StoryFirstComponent(*shooter, COMPONENT_WEAPON))
    event->SetString(StoryDisplayName(*weapon), 2);
  AddEvent(std::move(event));
}

// Numbers by position: shooter's index, weapon strength, target's index, defence strength, then
// the record's third value. From the weapon on, positions are given outright, so a ship without a
// weapon or a defence leaves a gap and does not shift the rest.
void CStoryGenerator::RecordShipShotAt(classGalaxy& galaxy, const BattleLogEntry& record) {
  const classStarShip* shooter = nullptr;
  const classStarShip* target = nullptr;
  auto event = StoryShotEvent(galaxy, STORY_SHIP_SHOT_AT_IN_BATTLE, record, shooter, target);
  if (event == nullptr) return;
  event->SetLong(shooter->GetIndex(), -1);
  if (const CComponentDef* weapon = StoryFirstComponent(*shooter, COMPONENT_WEAPON)) {
    event->SetLong(weapon->GetStrength(), 1);
    event->SetString(StoryDisplayName(*weapon), 2);
  }
  event->SetLong(target->GetIndex(), 2);
  if (const CComponentDef* defence = StoryFirstComponent(*target, COMPONENT_DEFENSE)) {
    event->SetLong(defence->GetStrength(), 3);
    event->SetString(StoryDisplayName(*defence), 3);
  }
  event->SetLong(record.values[2], 4);
  AddEvent(std::move(event));
}

void CStoryGenerator::RecordPlanetDefenceless(const classGalaxy& galaxy, classPlanet* planet,
                                              const classStarShip* defender, const classStarShip* attacker) {
  // All three are needed: the planet gives the tile and first player, the attacker the second
  // player, and both ships their names.
  if (planet == nullptr || defender == nullptr || attacker == nullptr) return;
  auto event = std::make_unique<CStoryEvent>(STORY_PLANET_DEFENCELESS, galaxy.Calendar().GetTurnNumber(),
                                             planet->GetTileX(), planet->GetTileY());
  event->SetPlayer(planet->GetOwner(), -1);
  event->SetPlayer(attacker->GetOwner(), -1);
  event->SetString(StoryPlanetName(planet), -1);
  event->SetString(defender->GetName(), -1);
  event->SetString(attacker->GetName(), -1);
  AddEvent(std::move(event));
}
