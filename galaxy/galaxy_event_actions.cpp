// The actions of the random events that change planets, ships and wars:
// philosophy shifts, comets, the prison breakout, the comeback, phoenix and
// miracle worlds, ship finds, pirate raids, ability drift and the four
// war-starting events. The events that found new empires live in
// galaxy_event_empires.cpp.
//
// Each action returns 1 when it did something and 0 else; a missing empire,
// planet, star or design ends it quietly with 0 and no message. Draws come
// from the main thread's crt_rand stream in the order the rules give.
#include <algorithm>
#include <string>
#include <vector>

#include "ai/ai_military.h"
#include "core/debug_log.h"
#include "core/safe_format.h"
#include "core/text_helpers.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_fleets.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ship_registry.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/random_event_rules.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/story_log.h"
#include "objects/asteroid_field.h"
#include "objects/fleet.h"
#include "objects/object_types.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

using namespace random_events;

namespace {

constexpr const char* kPodsPicture = "gfx\\event_pods.png";
constexpr const char* kShipFoundPicture = "gfx\\Ship_found.png";
constexpr const char* kWarPicture = "gfx\\a_strike_force.png";
constexpr const char* kWarCue = "war";
// The two designs are looked up by name when an event runs; when the lookup finds none, the event
// ends with 0.
constexpr const char* kRangerDesign = "Ranger";
constexpr const char* kCorvetteDesign = "SolarWing";

// What an AI empire's event ship is told to do.
constexpr LONG kEventShipRole = 2;
// Caps the counts derived from military might. RunShipFinds reaches it at a gap of 294 (294 / 3 +
// 2 = 100), RunVengeance at a might of 2000 (2000 / 20).
constexpr LONG kMaxEventShips = 100;

// The tile beside a planet where found ships appear, kept on the map at
// its last row and column.
void TileBeside(const classPlanet& planet, LONG& col, LONG& row) {
  // Without a galaxy the last tile counts as 0, which puts the result at tile 0, 0.
  const LONG last = g_pGalaxy != nullptr ? g_pGalaxy->Settings().GetTilesAcross() - 1 : 0;
  // On a map 300 tiles wide a planet in column 299 gives 300, pulled back to 299, its own column.
  // The inner max keeps the upper bound from going below the lower one, which std::clamp does not
  // allow.
  col = std::clamp<LONG>(planet.GetTileX() + 1, 0, std::max<LONG>(last, 0));
  row = std::clamp<LONG>(planet.GetTileY() + 1, 0, std::max<LONG>(last, 0));
}

// The name is borrowed, so it must stay valid until MakeEventShip returns.
struct EventShip {
  const char* name;         // the ship's name
  bool playerList = false;  // the player's ship joins the player's list
};

// A ship of the design for the slot, active, named, paying upkeep, on the
// tile and filed with the sector mapper; an AI owner's ship takes the event
// role and mission. Null (the object destroyed) when no ship or one without
// design came out.
classStarShip* MakeEventShip(classGalaxy& galaxy, classShipTypes* design, LONG owner, classPlanet* home,
                             LONG col, LONG row, const EventShip& how) {
  classStarShip* ship = galaxy.ShipRegistry().NewShipOfType(design, owner, home);
  // A ship without a design is destroyed here, so the callers need only one null test and no
  // half-made ship stays behind.
  if (ship == nullptr || ship->GetDesign() == nullptr) {
    if (ship != nullptr) ship->Destroy(0);
    return nullptr;
  }
  ship->SetActive(true);
  ship->SetName(how.name);
  ship->m_lPaysUpkeep = 1;
  // The tile is set before the ship is registered, so that the mapper files it where it stands.
  ship->SetTilePosition(col, row);
  ship->RegisterWithSectorMapper();
  // The player's ship gets no role or mission, as the player gives its orders. playerList is read
  // in this branch only, so passing true for another empire's ship has no effect.
  if (owner == PlayerSlot()) {
    if (how.playerList) UIUpdateShipInList(ship, 1);
  } else {
    ship->m_lAiRole = kEventShipRole;
    ship->m_lAiMission = kMissionAttack;
  }
  return ship;
}

// Called once the ship is complete. Outside its owner's turn the ship is not queued here, but the
// map is told to rebuild in either case.
void QueueIfItsTurn(classGalaxy& galaxy, classStarShip* ship) {
  if (galaxy.Turn().IsCivsTurn(ship->GetOwner())) galaxy.Units().QueueShipToMove(ship);
  ship->PostMapMessage(MAP_MSG_REBUILD);
}

}  // namespace

// ---- Empires that change

LONG GalaxyEvents::RunPhilosophyShift() {
  const LONG slot = DrawMajorSlotNotPlayer(PlayerSlot());
  classCivilization* civ = LivingCiv(Galaxy(), slot);
  if (civ == nullptr || civ->Statistics().CalcTotalPopulation() <= 0) return 0;
  // An empire at one end is thrown to the other: above 70 it lands on 0 to 9, below 40 on 70 to
  // 99. From 40 to 70 nothing happens and the event returns 0. An alignment of 85 with a roll of 4
  // becomes 4.
  LONG alignment = 0;
  if (civ->Ethics().m_Alignment > 70)
    alignment = Roll(10);
  else if (civ->Ethics().m_Alignment < 40)
    alignment = Roll(30) + 70;
  else
    return 0;
  civ->Ethics().SetAlignment(static_cast<DWORD>(alignment));
  // Read back after SetAlignment, so text and picture follow the value the empire now holds, not
  // the one it had.
  const bool good = civ->Ethics().m_Alignment >= 40;
  std::string text;
  FormatTableText(text, EventText(good ? "Event_Philosophy_1" : "Event_Philosophy_2"), "%s", NameOf(civ));
  ShowEventMessage(text, good ? "gfx\\event_food01.png" : "gfx\\event_anitgov01.png");
  return 1;
}

// One empire is drawn, and if it is missing or in the lead the event ends; there is no second
// draw. The slot is stored in m_EventState before the message is shown.
LONG GalaxyEvents::RunComeback() {
  DebugMessage("Random Event: Come back");
  const LONG leading = Galaxy().Ratings().GetLeadingCiv();
  const LONG slot = DrawMajorSlotNotPlayer(PlayerSlot());
  classCivilization* civ = LivingCiv(Galaxy(), slot);
  if (civ == nullptr || slot == leading) return 0;
  m_EventState[EVENT_RETURNING_EMPIRE] = slot;
  // The story generator may be absent; the event then runs without a story entry.
  if (Galaxy().DataLoad().m_pStoryGenerator) Galaxy().DataLoad().m_pStoryGenerator->RecordPlayerEvent(STORY_PLAYER_COMEBACK, Galaxy().Calendar().GetTurnNumber(), slot);
  std::string text;
  FormatTableText(text, EventText(civ->Ethics().m_Alignment < 40 ? "Comeback_1" : "Comeback_2"), "%s",
                  NameOf(civ));
  ShowEventMessage(text, kPodsPicture);
  return 1;
}

// Makes two separate draws, so the empire that drifts and the one that learns may be different or
// the same. The result is 1 whenever both draws found an empire, even if no ability changed.
LONG GalaxyEvents::DriftRaceAbilities() {
  const LONG player = PlayerSlot();
  classCivilization* civ = LivingCiv(Galaxy(), DrawMajorSlotNotPlayer(player));
  if (civ == nullptr) return 0;
  // Good empires rarely drift: the alignment divides the chance.
  if (Roll(12) == 1 && Roll(civ->Ethics().m_Alignment + 1) < 5) {
    // With alignment 99 the second roll passes 5 times in 100, or 1 in 240 overall; at 4 or less
    // it passes every time, leaving the plain 1 in 12. The adjustment is 0 to 2, so a drift can
    // also add nothing.
    const int index = static_cast<int>(Roll(NUM_ABILITIES));
    civ->Abilities().AddAbilityAdjustment(index, Roll(3));
    civ->Abilities().RecalcAbility(index);
  }
  civ = LivingCiv(Galaxy(), DrawMajorSlotNotPlayer(player));
  if (civ == nullptr) return 0;
  // Only a clever empire learns: an intelligence of 80 or less never gains.
  if (Roll(civ->Race().m_IntelligenceRating + 1) > 80) {
    // An intelligence of 100 passes for rolls 81 to 100, which is 20 of 101. The gain is 0 or 1.
    // The ability is recalculated after the adjustment is stored so that its value takes it in.
    const int index = static_cast<int>(Roll(NUM_ABILITIES));
    civ->Abilities().AddAbilityAdjustment(index, Roll(2));
    civ->Abilities().RecalcAbility(index);
  }
  return 1;
}

// ---- Planets that change

LONG GalaxyEvents::RunCometStrike() {
  // Only an active planet without an owner may be struck. The owner is tested again here, so an
  // owned planet could not be lost even if the search returned one.
  classPlanet* planet = Galaxy().Objects().GetRandomUnownedPlanet(0, 0);
  if (planet == nullptr || !planet->IsActive() || planet->GetOwner() >= 0) return 0;
  std::string name;
  FormatString(name, "%s %s", planet->GetName(), Text("Common", "AsteroidField"));
  // The count before creation is the index the new field will get; it is passed as the first index
  // and used again below to fetch the field.
  const LONG first = Galaxy().Objects().m_lAsteroidFieldCount;
  if (Galaxy().Generation().CreateAsteroidFieldGroupAt(planet->GetStar(), first, name.c_str(), 1, planet->GetTileX(),
                                 planet->GetTileY(), 0) <= 0)
    return 0;
  if (CAsteroidField* field = Galaxy().Objects().GetAsteroidField(first); field != nullptr && !field->UpdateHidden(PlayerSlot()))
    field->PostMapMessage(MAP_MSG_REBUILD);
  // The field takes the planet's place: the planet leaves the map and the
  // map's index, as a load files it.
  planet->SetActive(false);
  if (g_pSectorMapper != nullptr) g_pSectorMapper->RemovePlanet(planet);
  std::string text;
  FormatTableText(text, EventText("Event_CometHitsPlanet_1"), "%s", planet->GetName());
  ShowEventMessage(text, "gfx\\Event_Blasted_Planet.png");
  return 1;
}

// Any major empire may be drawn, the player's included, but not the leading one. That empire's
// random planet has its class doubled, so 8 becomes 16 and 0 stays 0.
LONG GalaxyEvents::RunPhoenixWorld() {
  const LONG slot = Roll(NUM_MAJOR_CIV_SLOTS);
  const LONG leading = Galaxy().Ratings().GetLeadingCiv();
  classCivilization* civ = LivingCiv(Galaxy(), slot);
  if (civ == nullptr || slot == leading) return 0;
  classPlanet* planet = civ->Planets().GetRandomPlanet();
  if (planet == nullptr) return 0;
  DebugMessage("Random Event: Phoenix");
  planet->SetPlanetClass(planet->GetPlanetClass() * 2);
  planet->PostMapMessage(MAP_MSG_CHANGED);
  std::string text;
  FormatTableText(text, EventText(slot == PlayerSlot() ? "Gaia_2" : "Gaia_1"), "%s", planet->GetName());
  ShowEventMessage(text, kPodsPicture);
  return 1;
}

// Picks a star through a random planet of the drawn empire, then raises uncolonized planets there
// or in the sectors around it. The message text is prepared on the way but shown only if at least
// one planet gained.
LONG GalaxyEvents::RunMiracleWorlds() {
  const LONG slot = Roll(NUM_MAJOR_CIV_SLOTS);
  const LONG leading = Galaxy().Ratings().GetLeadingCiv();
  classCivilization* civ = LivingCiv(Galaxy(), slot);
  if (civ == nullptr || slot == leading) return 0;
  DebugMessage("Random Event: Miracles");
  classPlanet* home = civ->Planets().GetRandomPlanet();
  classStar* star = home != nullptr ? home->GetStar() : nullptr;
  if (star == nullptr) return 0;
  // From 3 to 16, rolled once, so each planet raised gains the same amount and the message can
  // name it.
  const LONG bonus = Roll(14) + 3;

  bool raised = false;
  // Passes over empty orbits, colonized planets and inactive ones. raised is shared by all the
  // calls, so one planet at any star is enough for the event to count.
  auto raiseStar = [&](const classStar& s) {
    for (LONG orbit = 0; orbit < classStar::MAX_ORBITS; ++orbit) {
      classPlanet* planet = s.GetPlanet(orbit);
      if (planet == nullptr || planet->GetColony() != nullptr || !planet->IsActive()) continue;
      planet->SetPlanetClass(planet->GetPlanetClass() + bonus);
      planet->PostMapMessage(MAP_MSG_CHANGED);
      raised = true;
    }
  };
  std::string text;
  // The player's own miracle stays at the one star. For another empire, rolls of 6 to 9 (4 in 10)
  // do the same, and the other 6 in 10 reach the neighbouring sectors as well.
  if (slot == PlayerSlot()) {
    FormatTableText(text, EventText("Miracle_2"), "%s %d", star->GetName().c_str(), static_cast<int>(bonus));
    raiseStar(*star);
  } else if (Roll(10) > 5) {
    FormatTableText(text, EventText("Miracle_3"), "%s %s %d", NameOf(civ), star->GetName().c_str(),
                    static_cast<int>(bonus));
    raiseStar(*star);
  } else {
    FormatTableText(text, EventText("Miracle_1"), "%s %s %d", NameOf(civ), star->GetName().c_str(),
                    static_cast<int>(bonus));
    // Less than 3 means up to two sectors away on each axis: a star in sector 4, 4 reaches sectors
    // 2 to 6 both ways, a block of 5 by 5. The star itself is in that range, so it needs no call
    // of its own.
    for (LONG i = 0; i < Galaxy().Objects().m_lStarCount; ++i) {
      classStar* near = Galaxy().Objects().GetStar(i);
      if (near == nullptr || !near->IsActive()) continue;
      if (std::abs(near->GetSectorX() - star->GetSectorX()) < 3 &&
          std::abs(near->GetSectorY() - star->GetSectorY()) < 3)
        raiseStar(*near);
    }
  }
  // Every planet in reach may be colonized or inactive; the prepared text is then dropped.
  if (!raised) return 0;
  ShowEventMessage(text, kPodsPicture);
  return 1;
}

// The value of the prison law is the index of the prison planet, so it is range-checked before it
// is used. The pirates take the technologies of the planet's owner and appear beside it.
LONG GalaxyEvents::RunPrisonBreakout() {
  const LONG index = Galaxy().Senate().GetRZLawValue(RZ_LAW_PRISON);
  classPlanet* planet = index >= 0 && index < MAX_PLANETS ? Galaxy().Objects().GetPlanet(index) : nullptr;
  if (planet == nullptr || planet->IsRemoved()) return 0;
  classCivilization* owner = CivAt(Galaxy(), planet->GetOwner());
  classCivilization* pirates = Galaxy().Empires().GetCivOfRace(RACE_ID_PIRATES);
  if (owner == nullptr || pirates == nullptr) return 0;
  // The pirates must count as a living empire and have their technologies before warships are
  // asked for. Both changes remain even if no ship can be made.
  pirates->Banner().m_Eliminated = 0;
  pirates->Research().GiveAllTechsOf(owner);
  const WorldPoint& at = planet->GetPosition();
  if (pirates->AI().SpawnWarships(3, at.x + 100.0f, at.y + 100.0f, at.z, 1) <= 0) return 0;
  // The law is cleared only once warships have appeared; if the spawn fails it stays in force.
  Galaxy().Senate().m_RZLaws[RZ_LAW_PRISON][0] = 0;
  Galaxy().Senate().m_RZLaws[RZ_LAW_PRISON][RZ_LAW_EXPIRY_WORD] = 0;
  Galaxy().Senate().m_RZLaws[RZ_LAW_PRISON][RZ_LAW_WORDS - 1] = 0;
  std::string text;
  FormatTableText(text, Text("RZLaws", "PrisonBreakout"), "%s", planet->GetName());
  Galaxy().Messages().QueueMessagePopup("gfx\\Conquered.png", text.c_str(), "", -1, -1, 0);
  return 1;
}

// ---- Ships that appear

LONG GalaxyEvents::RunShipFinds() {
  // Up to three finds are tried in order: the player's lucky ranger, a ranger for any major
  // empire, and a group of corvettes. The first whose dice come up ends the call, even if its ship
  // then cannot be made, so one call brings at most one find.
  if (Galaxy().Calendar().m_lYear < 2232) return 0;
  const LONG player = PlayerSlot();
  classCivilization* p = CivAt(Galaxy(), player);
  if (p == nullptr) return 0;

  // The lucky ranger: the player's Luck ability widens the chance.
  if (Roll(25) == 11 && Roll((p->Abilities().GetAbility(ABILITY_LUCK) + 10) * 100) > 990 &&
      Galaxy().Ratings().GetLeadingCiv() != player && p->Statistics().GetMilitaryShare() < 120) {
    // With luck 0 the second roll runs from 0 to 999 and 9 values pass; with luck 10 it runs to
    // 1999 and 1009 pass, about half. All of that is on top of the 1 in 25, and only while the
    // player is not leading and has a military share below 120.
    classShipTypes* design = Galaxy().Ships().FindShipTypeByName(kRangerDesign, false);
    // A missing design leaves home null, so the one test below covers both cases.
    classPlanet* home = design != nullptr ? p->Planets().GetRandomPlanet() : nullptr;
    if (home == nullptr) return 0;
    LONG col = 0;
    LONG row = 0;
    TileBeside(*home, col, row);
    classStarShip* ship =
        MakeEventShip(Galaxy(), design, player, home, col, row, {EventText("LuckyRanger"), true});
    if (ship == nullptr) {
      DebugMessage("Could not create Ranger for %s", NameOf(p));
      return 0;
    }
    // Adds 0 to 24 points. The base is raised first and then copied, so the ship starts undamaged.
    ship->m_lBaseHitPoints += Roll(25);
    ship->m_lHitPoints = ship->m_lBaseHitPoints;
    QueueIfItsTurn(Galaxy(), ship);
    ShowEventMessage(EventText("NewEvent_Luck_1"), kShipFoundPicture);
    return 1;
  }

  if (Roll(200) == 11) {
    // The draw covers the player's slot too, which is why the messages below have one text for the
    // player and one for everybody else.
    const LONG slot = Roll(NUM_MAJOR_CIV_SLOTS);
    classCivilization* civ = LivingCiv(Galaxy(), slot);
    if (civ == nullptr) return 0;
    classShipTypes* design = Galaxy().Ships().FindShipTypeByName(kRangerDesign, false);
    classPlanet* home = design != nullptr ? civ->Planets().GetRandomPlanet() : nullptr;
    if (home == nullptr) return 0;
    LONG col = 0;
    LONG row = 0;
    TileBeside(*home, col, row);
    classStarShip* ship =
        MakeEventShip(Galaxy(), design, slot, home, col, row, {EventText("PreCursorRanger"), true});
    if (ship == nullptr) {
      DebugMessage("Could not create Ranger for %s", NameOf(civ));
      return 0;
    }
    QueueIfItsTurn(Galaxy(), ship);
    std::string text;
    // The player's text names the planet where the ship waits; for another empire only the empire
    // is named.
    if (slot == player) {
      FormatTableText(text, EventText("Event_NewShip_2"), "%s", home->GetName());
      ShowEventMessage(text, kShipFoundPicture);
    } else {
      FormatTableText(text, EventText("Event_NewShip_1"), "%s", NameOf(civ));
      UIShowEventScreen("mini_meanwhile_desert", text.c_str());
    }
    return 1;
  }

  if (Roll(200) != 1) return 0;
  const LONG slot = Roll(NUM_MAJOR_CIV_SLOTS);
  classCivilization* civ = LivingCiv(Galaxy(), slot);
  if (civ == nullptr) return 0;
  classPlanet* home = civ->Planets().GetRandomPlanet();
  if (home == nullptr) return 0;
  LONG col = 0;
  LONG row = 0;
  TileBeside(*home, col, row);
  // An empire that is losing its war gets ships by how far it is behind.
  LONG count = 2;
  if (classCivilization* enemy = LivingCiv(Galaxy(), civ->Relations().GetStrongestEnemy())) {
    const LONG enemyMight = enemy->Statistics().CalcMilitaryMight();
    const LONG ownMight = civ->Statistics().CalcMilitaryMight();
    // A might of 130 against 100 gives 30 / 3 + 2 = 12 ships. With no living enemy, or one that is
    // not stronger, the count stays 2.
    if (enemyMight > ownMight) count = std::min<LONG>((enemyMight - ownMight) / 3 + 2, kMaxEventShips);
  }
  classShipTypes* design = Galaxy().Ships().FindShipTypeByName(kCorvetteDesign, false);
  if (design == nullptr) return 0;
  std::vector<classStarShip*> made;
  // A failure part-way returns at once, before any fleet is formed and without a message.
  for (LONG i = 0; i < count; ++i) {
    classStarShip* ship =
        MakeEventShip(Galaxy(), design, slot, home, col, row, {EventText("PreCursorCorvette"), true});
    // The ships made so far stay.
    if (ship == nullptr) return 0;
    QueueIfItsTurn(Galaxy(), ship);
    made.push_back(ship);
  }
  const LONG logistics = civ->Abilities().GetAbility(ABILITY_LOGISTICS);
  // A single ship needs no fleet. The logistics test also protects the division below from zero.
  if (made.size() > 1 && logistics > 0) {
    // The tile gives x and y only; the height is taken from the planet.
    const WorldPoint at = TileCentre(col, row);
    const WorldPoint point{at.x, at.y, home->GetPosition().z};
    // All the ships share one design, so the first speaks for the rest. A negative cost counts as
    // 0, and the 64-bit type keeps the product below from overflowing.
    const LONGLONG size = std::max<LONG>(made.front()->GetLogisticsCost(), 0);
    // Rounds up: 12 ships of size 4 with logistics 10 give (48 + 9) / 10 = 5 fleets. A size of 0
    // gives no fleets, and the ships stay single.
    const LONGLONG fleets = (static_cast<LONGLONG>(made.size()) * size + logistics - 1) / logistics;
    // Shared by all the fleets: when a fleet refuses a ship, the index stays on it and the next
    // fleet begins with that ship. Ships left over when the fleets run out remain on their own.
    size_t next = 0;
    for (LONGLONG f = 0; f < fleets && next < made.size(); ++f) {
      CFleet* fleet = Galaxy().Fleets().CreateFleetAt(point, slot, -1);
      if (fleet == nullptr) break;
      while (next < made.size() && fleet->AddShip(made[next], false, false)) ++next;
      // Once per fleet, after its last ship has joined, so that the test for orders and the queue
      // see its final values.
      fleet->RecalcStats();
      if (fleet->IsAwaitingOrders() && Galaxy().Turn().IsCivsTurn(slot)) Galaxy().Units().QueueShipToMove(fleet);
    }
  }
  std::string text;
  if (slot == player)
    FormatTableText(text, EventText("Event_NewShip_4"), "%s", home->GetName());
  else
    FormatTableText(text, EventText("Event_NewShip_3"), "%s", NameOf(civ));
  ShowEventMessage(text, kShipFoundPicture);
  return 1;
}

// The number of ships grows with the turn, and the place is random. The pirates are revived and
// given the leading empire's technologies before they are asked to spawn; without a leader they
// keep what they have.
LONG GalaxyEvents::RunPirateRaid() {
  const DWORD across = static_cast<DWORD>(std::max<LONG>(Galaxy().Settings().m_SectorsAcross, 0));
  // Before turn 96 the modulus is 1: no raid.
  const DWORD ships =
      static_cast<DWORD>(crt_rand()) * across % (static_cast<DWORD>(Galaxy().Calendar().GetTurnNumber()) / 96 + 1);
  // The modulus is the turn divided by 96, plus 1, so turn 480 gives 6 and at most 5 ships. A zero
  // ends the raid before a sector is drawn. The product is unsigned, so a large one wraps instead
  // of overflowing.
  if (ships == 0 || across == 0 || g_pSectorMapper == nullptr) return 0;
  const LONG sx = Roll(static_cast<LONG>(across));
  const LONG sy = Roll(static_cast<LONG>(across));
  LONG col = 0;
  LONG row = 0;
  // Only the one sector drawn is tried; if it has no free tile there is no raid.
  if (!g_pSectorMapper->GetRandomFreeTile(col, row, g_pSectorMapper->GetSectorKey(sx, sy))) return 0;
  classCivilization* pirates = Galaxy().Empires().GetCivOfRace(RACE_ID_PIRATES);
  if (pirates == nullptr) return 0;
  pirates->Banner().m_Eliminated = 0;
  if (classCivilization* leader = CivAt(Galaxy(), Galaxy().Ratings().GetLeadingCiv()))
    pirates->Research().GiveAllTechsOf(leader);
  const WorldPoint at = TileCentre(col, row);
  if (pirates->AI().SpawnWarships(ships, at.x, at.y, 0.0f, 1) <= 0) return 0;
  ShowEventMessage(EventText(Galaxy().Calendar().m_lYear <= 2250 ? "Event_Pirates" : "Event_Pirates2"),
                   "gfx\\colonyship_attack.png");
  return 1;
}

// ---- Wars

namespace {

// The empires the war-starting events may pick: slots 0..35 in order but
// the player's, existing and in the game.
template <typename Visit>
void ForEachWarCandidate(const classGalaxy& galaxy, LONG player, Visit visit) {
  // The visitor returns true to go on and false to stop. Since the order is fixed, a visitor that
  // stops at its first success favours the lower slots.
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    if (slot == player) continue;
    classCivilization* civ = LivingCiv(galaxy, slot);
    if (civ != nullptr && !visit(slot, *civ)) return;
  }
}

// Two strong empires other than the player's and the special powers'.
bool PickTwoAlienEmpires(const classGalaxy& galaxy, LONG player, LONG& first, LONG& second) {
  // Both are reset first, so the caller's old values cannot pass for a choice when fewer than two
  // empires are found.
  first = -1;
  second = -1;
  ForEachWarCandidate(galaxy, player, [&](LONG slot, classCivilization& civ) {
    if (civ.Banner().m_CivType == CIV_TYPE_SPECIAL || civ.Statistics().GetMilitaryShare() <= 100)
      return true;
    // An empire that misses the draw for first is drawn again for second, so second may come from
    // a lower slot than first. While both are open an empire becomes first 1 time in 3, second 2
    // in 9 and neither 4 in 9. The else keeps one empire from taking both places.
    if (first == -1 && Roll(3) == 1)
      first = slot;
    else if (second == -1 && Roll(3) == 1)
      second = slot;
    // Goes on until both places are filled.
    return first == -1 || second == -1;
  });
  return first != -1 && second != -1;
}

void ShowWarMessage(const std::string& text) { ShowEventMessage(text, kWarPicture, kWarCue); }

}  // namespace

// The second empire loses the victim on one of its planets and the first declares the war. The
// planet and the relation are checked before anything is shown, so an event that ends early leaves
// no trace.
LONG GalaxyEvents::RunAlienAssassination() {
  LONG first = -1;
  LONG second = -1;
  if (!PickTwoAlienEmpires(Galaxy(), PlayerSlot(), first, second)) return 0;
  classCivilization* a = CivAt(Galaxy(), first);
  classCivilization* b = CivAt(Galaxy(), second);
  classPlanet* planet = b->Planets().GetRandomPlanet();
  if (planet == nullptr ||
      a->Relations().GetRelation(static_cast<ULONG>(second)) <= classCivilization::RELATION_WAR)
    return 0;
  std::string text;
  FormatTableText(text, EventText("Event_Assasinate_Alien"), "%s %s %s", planet->GetName(), NameOf(a),
                  NameOf(b));
  ShowWarMessage(text);
  a->Relations().DeclareWar(static_cast<ULONG>(second));
  return 1;
}

LONG GalaxyEvents::RunAlienInsult() {
  LONG first = -1;
  LONG second = -1;
  if (!PickTwoAlienEmpires(Galaxy(), PlayerSlot(), first, second)) return 0;
  classCivilization* a = CivAt(Galaxy(), first);
  classCivilization* b = CivAt(Galaxy(), second);
  // The names go in twice, the offended empire before the other each time; the order must match
  // the places in the table's text.
  std::string text;
  FormatTableText(text, EventText("Event_Insult_Alien"), "%s %s %s %s", NameOf(a), NameOf(b), NameOf(a),
                  NameOf(b));
  ShowWarMessage(text);
  a->Relations().DeclareWar(static_cast<ULONG>(second));
  return 1;
}

// Looks for one strong major empire that is not yet at war with the player and lets it declare
// war. The candidates roll in slot order and the first success ends the search.
LONG GalaxyEvents::RunPlayerInsult() {
  const LONG player = PlayerSlot();
  classCivilization* p = CivAt(Galaxy(), player);
  if (p == nullptr) return 0;
  LONG chosen = -1;
  ForEachWarCandidate(Galaxy(), player, [&](LONG slot, classCivilization& civ) {
    if (civ.Banner().m_CivType != CIV_TYPE_MAJOR ||
        civ.Relations().GetRelation(static_cast<ULONG>(player)) == classCivilization::RELATION_WAR ||
        civ.Statistics().GetMilitaryShare() <= 100)
      return true;
    // The player's spies on an empire lower its chance: 500 points halve it.
    const LONG spies = std::max<LONG>(p->Espionage().m_EspionagePoints[slot], 0);
    // Without spies the second roll passes every time, leaving 1 in 3. With 500 points the chance
    // is 1 in 6, with 1500 points 1 in 12. Negative points count as none.
    if (Roll(3) == 1 && Roll(spies + 500) < 500) chosen = slot;
    return chosen == -1;
  });
  // chosen is still -1 when no empire was picked; CivAt then has none to give and the event ends.
  classCivilization* civ = CivAt(Galaxy(), chosen);
  if (civ == nullptr) return 0;
  std::string text;
  FormatTableText(text, EventText("Event_Insult_Human"), "%s %s", NameOf(civ), NameOf(civ));
  ShowWarMessage(text);
  civ->Relations().DeclareWar(static_cast<ULONG>(player));
  return 1;
}

// Strikes only a player whose military share is above 100, but the avenger needs just more than
// 20, far less than RunPlayerInsult asks for. The planet and the design are both found before the
// first ship is made.
LONG GalaxyEvents::RunVengeance() {
  const LONG player = PlayerSlot();
  classCivilization* p = CivAt(Galaxy(), player);
  if (p == nullptr || p->Statistics().GetMilitaryShare() <= 100) return 0;
  LONG chosen = -1;
  ForEachWarCandidate(Galaxy(), player, [&](LONG slot, classCivilization& civ) {
    if (civ.Banner().m_CivType != CIV_TYPE_MAJOR ||
        civ.Relations().GetRelation(static_cast<ULONG>(player)) == classCivilization::RELATION_WAR ||
        civ.Statistics().GetMilitaryShare() <= 20)
      return true;
    // Each candidate has 1 chance in 3 once its turn comes, so the third is picked 4 times in 27.
    if (Roll(3) == 1) chosen = slot;
    return chosen == -1;
  });
  classCivilization* civ = CivAt(Galaxy(), chosen);
  if (civ == nullptr ||
      civ->Relations().GetRelation(static_cast<ULONG>(player)) <= classCivilization::RELATION_WAR)
    return 0;
  classPlanet* planet = civ->Planets().GetRandomPlanet();
  if (planet == nullptr) return 0;
  classShipTypes* design = Galaxy().Ships().FindShipTypeByName(kCorvetteDesign, false);
  if (design == nullptr) return 0;
  // A weak player (might below 20) gets the war without the fleet.
  const LONG count = std::min<LONG>(p->Statistics().CalcMilitaryMight() / 20, kMaxEventShips);
  // The map's width in tiles; it serves for rows as well because the map is square. A might of 130
  // gives 130 / 20 = 6 ships.
  const LONG tiles = Galaxy().Settings().m_SectorsAcross * TILES_PER_SECTOR;
  for (LONG i = 0; i < count; ++i) {
    // Each ship gets its own random tile anywhere on the map rather than one beside the planet,
    // which serves only as its home.
    const LONG col = Roll(tiles);
    const LONG row = Roll(tiles);
    classStarShip* ship =
        MakeEventShip(Galaxy(), design, chosen, planet, col, row, {EventText("ShipName_Vengeance"), false});
    // The ships made before stay on the map, but no message is shown and no war is declared.
    if (ship == nullptr) return 0;
    ship->m_lAiRole = kEventShipRole;
    ship->m_lAiMission = kMissionAttack;
    QueueIfItsTurn(Galaxy(), ship);
  }
  std::string text;
  FormatTableText(text, EventText("Event_Assasinate_Human"), "%s %s %s %s", NameOf(civ), planet->GetName(),
                  civ->Banner().m_RaceLeader.c_str(), NameOf(civ));
  ShowWarMessage(text);
  civ->Relations().DeclareWar(static_cast<ULONG>(player));
  // Changed last, because the message above names the leader who has just been killed.
  civ->Banner().m_RaceLeader = "Mirrowen";
  return 1;
}
