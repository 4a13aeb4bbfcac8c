// The mega events: rare, galaxy-changing events that happen at most once
// in a game each, while the game option MegaEvents is on. The random-event
// dispatcher tries them at the end of a turn on which no earlier event
// ended it; the developer keys try them with force, which skips every year
// and chance gate.
//
// Each event records in its event-state entry that it happened (entry 16
// holds the doomed empire's slot); the rules that read the entries are with
// the colonies, the empires and the ships. Draws come from the main
// thread's crt_rand stream, each only when the conditions before it hold.
#include <algorithm>
#include <string>
#include <vector>

#include "ai/ai_military.h"
#include "core/debug_log.h"
#include "core/safe_format.h"
#include "core/text_helpers.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_fleets.h"
#include "galaxy/galaxy_new_game.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ship_registry.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/random_event_rules.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/object_types.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

using namespace random_events;

namespace {

// Handed to CreateCivilization both for the menace empire and for the peacekeepers.
constexpr LONG kEventPersonality = 11;
constexpr LONG kPlanetCountRank = 1;  // the statistic whose rank is the planet count's
// The attitude each ally is given towards the aggressor once it has declared war.
constexpr float kAlliedWarAttitude = 3.0f;
constexpr float kPeacekeeperAttitude = 10.0f;
// Fills in the number in the news text of the subspace tear; nothing in these functions applies it
// to a ship.
constexpr LONG kSubspaceTearMoves = 5;
// Upper bound on the ships created for one peacekeeper fleet, so the building loop ends even when
// attack never reaches the need.
constexpr LONG kMaxFleetShips = 100;
// Limits the retries for one ship: 100 raises of 10 points add at most 1000 to the logistics
// adjustment.
constexpr int kMaxLogisticsRaises = 100;

// Gate (year, odds, hit): without force nothing happens unless the year is
// past the given one and the roll hits.
bool Gate(LONG force, LONG currentYear, LONG afterYear, LONG odds, LONG hit) {
  // Force is tested before the roll, so a forced call takes no draw. The year test is strict: with
  // afterYear 2228 the first roll is made in 2229, and until then no random number is used up.
  if (force != 0) return true;
  return currentYear > afterYear && Roll(odds) == hit;
}

void ShowScreen(const char* picture, const std::string& text) { UIShowEventScreen(picture, text.c_str()); }
const char* MegaText(const char* key) { return Text("MegaEvents", key); }

// The first living major empire but the player's with the fewest planets
// (its planet-count rank equals the number of living major empires, so
// ties count), skipping slot 0 when asked.
classCivilization* FindUnderdog(const classGalaxy& galaxy, LONG player, bool skipSlotZero) {
  const LONG living = galaxy.Empires().GetCivCount();
  // Slots are tried in ascending order, so of several empires tied for last place the lowest slot
  // wins. When the player alone holds the last rank nothing matches, and the null result leaves
  // the caller's event unrecorded.
  for (LONG slot = skipSlotZero ? 1 : 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    classCivilization* civ = LivingCiv(galaxy, slot);
    if (civ != nullptr && slot != player && civ->Statistics().GetRank(kPlanetCountRank) == living) return civ;
  }
  return nullptr;
}

// Every ability adjustment of civ becomes the highest ability among the
// living major empires (those of the list when one is given); recomputed.
void TakeBestAbilities(classCivilization& civ, const std::vector<classCivilization*>& from) {
  // An empty list leaves every ability as it was. Otherwise the old adjustment is replaced, not
  // added to, so a bonus meant to last must be set after this call.
  for (int index = 0; index < NUM_ABILITIES; ++index) {
    LONG best = 0;
    bool any = false;
    for (classCivilization* other : from) {
      const LONG value = other->Abilities().GetAbility(index);
      // The any flag lets the first value in even when it is negative: abilities of -5 and -2 give
      // -2, where a plain maximum starting from 0 would wrongly give 0.
      if (!any || value > best) best = value;
      any = true;
    }
    if (!any) continue;
    civ.Abilities().SetAbilityAdjustment(index, best);
    civ.Abilities().RecalcAbility(index);
  }
}

// The list is a snapshot in slot order, and the player's empire is in it.
std::vector<classCivilization*> LivingMajors(const classGalaxy& galaxy) {
  std::vector<classCivilization*> out;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot)
    if (classCivilization* civ = LivingCiv(galaxy, slot)) out.push_back(civ);
  return out;
}

}  // namespace

// The cure of an outbreak becomes researchable once its prerequisite is
// known. False (nothing changed) without the technology records.
bool GalaxyEvents::MakeCureResearchable(const char* cure) {
  // Both lookups come before the first write, so a missing record leaves the cure's technology
  // untouched and the caller can let the event come up again later.
  classTech* tech = Galaxy().Techs().FindTech(cure, true);
  const LONG prerequisite = Galaxy().Techs().FindTechId("Xeno Medicine", true);
  if (tech == nullptr || prerequisite < 0) return false;
  // The names go with the ids, so a later resolution of the tree keeps the
  // new prerequisite.
  std::fill(std::begin(tech->m_Requirements), std::end(tech->m_Requirements), -1);
  for (std::string& name : tech->m_RequirementNames) name.clear();
  // With the other entries cleared above, this is the only requirement left on the cure.
  tech->m_Requirements[0] = prerequisite;
  tech->m_RequirementNames[0] = "Xeno Medicine";
  tech->m_Researchable = 1;
  tech->m_Disabled = 0;
  UIRefreshResearchDisplay();
  return true;
}

// Tries the events in a fixed order and returns 1 as soon as one ends the pass, so a call brings
// at most one new event; 0 means none did. An event whose own conditions fail usually falls
// through to the next one. As force opens every gate, repeated forced calls work their way down
// the list. The order also fixes the order of the random draws, so moving a block changes which
// rolls later events get.
LONG GalaxyEvents::RunMegaEvents(LONG force) {
  const LONG player = PlayerSlot();
  const LONG year = Galaxy().Calendar().m_lYear;
  // An alias, not a copy: writing an entry here is what records the event. Each entry is tested
  // before its Gate, so an event that has happened takes no further draws.
  LONG* const events = m_EventState;

  // 1: the good empires gang up on an aggressor.
  if (events[EVENT_ALLIED_WAR] == 0) {
    // This event has no Gate: it needs neither year nor roll, and force does not help it. It comes
    // as soon as the conditions hold, and the aggressor may be the player.
    for (LONG s = 0; s < NUM_MAJOR_CIV_SLOTS; ++s) {
      classCivilization* aggressor = LivingCiv(Galaxy(), s);
      // An aggressor is a living empire that faces some enemy might, is not good, has destroyed at
      // least one civilization and has an economic rating below 3.
      if (aggressor == nullptr || aggressor->AI().m_EnemyMight == 0 ||
          aggressor->Ethics().GetEthicalType(true) == ETHICS_GOOD ||
          aggressor->Statistics().m_CivsDestroyed < 1 || aggressor->Statistics().m_EconomicRating >= 3)
        continue;
      std::vector<classCivilization*> allies;
      for (LONG t = 0; t < NUM_MAJOR_CIV_SLOTS; ++t) {
        classCivilization* ally = LivingCiv(Galaxy(), t);
        // The player is never drafted into the alliance, and neither is an empire whose enemies'
        // might exceeds its own military might.
        if (ally == nullptr || t == s || t == player || ally->Ethics().GetEthicalType() != ETHICS_GOOD ||
            ally->AI().m_EnemyMight > ally->Statistics().m_MilitaryMight)
          continue;
        const DWORD level = ally->Relations().GetRelation(static_cast<ULONG>(s));
        // Empires already at war with the aggressor have nothing to declare, and those allied to
        // it or closer do not turn on it.
        if (level == classCivilization::RELATION_WAR || level >= classCivilization::RELATION_ALLIED) continue;
        allies.push_back(ally);
      }
      // Without a single ally the search goes on with the next possible aggressor; nothing has
      // been changed so far.
      if (allies.empty()) continue;
      DebugMessage("Mega Event: Allied War.");
      std::string text;
      FormatTableText(text, MegaText("Alliance"), "%s", NameOf(aggressor));
      ShowScreen("mini_Fleet", text);
      events[EVENT_ALLIED_WAR] = 1;
      for (classCivilization* ally : allies) {
        ally->Relations().DeclareWar(static_cast<ULONG>(s));
        // Set after the declaration, so this fixed value is the one that stands.
        ally->AI().SetAttitudeValue(static_cast<ULONG>(s), kAlliedWarAttitude);
      }
      return 1;
    }
  }
  // 2: the plague.
  if (events[EVENT_PLAGUE] == 0 && Gate(force, year, 2228, 2500, 1)) {
    // Logged before the outcome is known. If the cure cannot be set up, the entry stays 0 and the
    // pass moves on, so a log line alone does not prove that the event took place. Several events
    // below log in the same way.
    DebugMessage("Mega Event: Plague");
    if (MakeCureResearchable("Plague Cure")) {
      ShowScreen("mini_Meanwhile_water", MegaText("Plague"));
      events[EVENT_PLAGUE] = 1;
      return 1;
    }
  }
  // 3: culture for the underdog.
  if (events[EVENT_CULTURE_SHOCK] == 0 && Gate(force, year, 2227, 2500, 1)) {
    DebugMessage("Mega Event: Culture Shock.");
    if (classCivilization* civ = FindUnderdog(Galaxy(), player, false)) {
      // Replaces the culture adjustment with 200, unlike the doomed empire's growth below, which
      // adds to what is there.
      civ->Abilities().SetAbilityAdjustment(ABILITY_CULTURE, 200);
      civ->Abilities().RecalcAbility(ABILITY_CULTURE);
      std::string text;
      FormatTableText(text, MegaText("CultureShock"), "%s", NameOf(civ));
      ShowScreen("mini_meanwhile", text);
      events[EVENT_CULTURE_SHOCK] = 1;
      return 1;
    }
  }
  // 4: the doomed empire, strengthened on every later call.
  if (events[EVENT_ULTIMATE_DOOM] == 0) {
    // The gate is nested instead of being joined to the test above. Joined, a failed roll would
    // lead into the else branch with the entry still 0, and slot 0 would be strengthened as if it
    // were doomed.
    if (Gate(force, year, 2228, 1500, 1)) {
      DebugMessage("Mega Event: Ultimate Doom.");
      // Slot 0 is never the doomed empire: its entry would read as none.
      if (classCivilization* civ = FindUnderdog(Galaxy(), player, true)) {
        events[EVENT_ULTIMATE_DOOM] = civ->m_PlayerID;
        std::string text;
        FormatTableText(text, MegaText("UltimateDoom"), "%s", NameOf(civ));
        ShowScreen("mini_Meanwhile_desert", text);
        events[EVENT_CULTURE_SHOCK] = 1;
        return 1;
      }
    }
  } else if (classCivilization* doomed = CivAt(Galaxy(), events[EVENT_ULTIMATE_DOOM])) {
    // Pairs of an ability and the argument for Roll, which sets how fast it may grow.
    static const int kGrowth[][2] = {{ABILITY_ECONOMICS, 5},
                                     {ABILITY_MILITARY_PRODUCTION, 5},
                                     {ABILITY_SOCIAL_PRODUCTION, 5},
                                     {ABILITY_RESEARCH, 5},
                                     {ABILITY_SOLDIERING, 2}};
    for (const auto& growth : kGrowth) {
      // Growth adds up call after call, starting with the call after the one that chose the
      // empire. It does not end the pass, so a later event may still happen in the same call; a
      // call that already returned with one of the first three events adds no growth.
      doomed->Abilities().AddAbilityAdjustment(growth[0], Roll(growth[1]));
      doomed->Abilities().RecalcAbility(growth[0]);
    }
  }
  // 5: the menace arrives.
  if (events[EVENT_MORVANES] == 0 && Gate(force, year, 2229, 900, 1)) {
    DebugMessage("Mega Events: Morvanes.");
    Galaxy().Creation().CreateMenaceCiv();
    events[EVENT_MORVANES] = 1;
    ShowScreen("mini_Invasion", MegaText("Morvanes"));
    return 1;
  }
  // 6: a menace empire takes a third of every empire's planets.
  if (events[EVENT_MENACE] == 0 && Gate(force, year, 2226, 1500, 1)) {
    DebugMessage("Mega event: menace");
    // The pass ends here whatever the result. RunMenaceEvent sets the event's entry itself, and
    // only when it runs to its end.
    return RunMenaceEvent(player);
  }
  // 7: the pirates' war.
  if (events[EVENT_PIRATE_WAR] == 0 && Gate(force, year, 2227, 3550, 1) && RunPirateWar()) {
    ShowScreen("mini_Meanwhile_dogfight", MegaText("PirateWar"));
    events[EVENT_PIRATE_WAR] = 1;
    return 1;
  }
  // 8: the disease.
  if (events[EVENT_DISEASE] == 0 && Gate(force, year, 2229, 3500, 1)) {
    DebugMessage("Mega Event: Disease");
    if (MakeCureResearchable("Disease Cure")) {
      ShowScreen("mini_Meanwhile_water", MegaText("Disease"));
      events[EVENT_DISEASE] = 1;
      return 1;
    }
  }
  // 9: ranges no longer limit anyone.
  if (events[EVENT_UNLIMITED_RANGE] == 0 && Gate(force, year, 2228, 2500, 5)) {
    DebugMessage("Mega Event: Unlimited Range");
    // The news names one of the player's planets; without one the event
    // does not take place.
    classCivilization* p = CivAt(Galaxy(), player);
    if (classPlanet* planet = p != nullptr ? p->Planets().GetRandomPlanet() : nullptr) {
      Galaxy().Settings().m_bRangeDisabled = true;
      events[EVENT_UNLIMITED_RANGE] = 1;
      std::string text;
      FormatTableText(text, MegaText("NoRangeLimit"), "%s %ld %ld", planet->GetName(),
                      static_cast<long>(planet->GetSectorX()), static_cast<long>(planet->GetSectorY()));
      ShowScreen("mini_meanwhile", text);
      return 1;
    }
  }
  // 10..12: economy switches.
  struct Switch {
    // Index into the event state; the next three values go to Gate. The corruption row, for
    // example, needs a year after 2228 and a Roll(3500) that gives 5.
    LONG entry;
    LONG afterYear, odds, hit;
    const char* log;
    const char* text;
    const char* picture;
  };
  static const Switch kEconomy[] = {
      {EVENT_CORRUPTION, 2228, 3500, 5, "Mega Event: Corruption.", "Corruption", "mini_traderoute"},
      {EVENT_TOURISM, 2227, 1000, 50, "Mega Event: Tourism", "Tourism", "mini_traderoute"},
      {EVENT_SUPER_TOURISM, 2227, 2500, 50, "Mega Event: Super Tourism.", "SuperTourism", "mini_traderoute"},
  };
  for (const Switch& sw : kEconomy) {
    // Rows are tried in table order, and a row that has already happened is skipped without a
    // draw.
    if (events[sw.entry] != 0 || !Gate(force, year, sw.afterYear, sw.odds, sw.hit)) continue;
    DebugMessage("%s", sw.log);
    // Setting the entry is the whole effect here; the economy changes where the entry is read.
    events[sw.entry] = 1;
    ShowScreen(sw.picture, MegaText(sw.text));
    return 1;
  }
  // 13: organised crime.
  if (events[EVENT_ORGANIZED_CRIME] == 0 && Gate(force, year, 2227, 1500, 1)) {
    DebugMessage("Mega Event: Organized Crime.");
    // False means that there is no pirate empire; the entry then stays 0 and the pass goes on.
    if (RunOrganizedCrime()) {
      events[EVENT_ORGANIZED_CRIME] = 1;
      ShowScreen("mini_meanwhile", MegaText("OrganizedCrime"));
      return 1;
    }
  }
  // 14: peacekeepers.
  if (events[EVENT_PEACEKEEPERS] == 0 && Gate(force, year, 2231, 4500, 4)) {
    DebugMessage("Mega Event: Peacekeepers");
    // Three outcomes: negative when no usable peacekeeper empire came about, which ends the pass
    // with 0; zero when no ship was made, which goes on to the next event; positive when ships
    // exist and the event is recorded.
    const LONG made = RunPeacekeepers();
    if (made < 0) return 0;
    if (made > 0) {
      events[EVENT_PEACEKEEPERS] = 1;
      classCivilization* p = CivAt(Galaxy(), player);
      // The planet only decorates the news. The ships are already on the map, so a player without
      // planets gets an empty name and the event still counts.
      classPlanet* planet = p != nullptr ? p->Planets().GetRandomPlanet() : nullptr;
      std::string text;
      FormatTableText(text, MegaText("PeaceKeepers"), "%s", planet != nullptr ? planet->GetName() : "");
      ShowScreen("mini_meanwhile", text);
      return 1;
    }
  }
  // 15, 16
  if (events[EVENT_SOMBER] == 0 && Gate(force, year, 2227, 2500, 4)) {
    DebugMessage("Mega Event: Somber.");
    // As with the economy switches, the entry is all that is changed here.
    events[EVENT_SOMBER] = 1;
    ShowScreen("mini_meanwhile", MegaText("Somber"));
    return 1;
  }
  if (events[EVENT_SUBSPACE_TEAR] == 0 && Gate(force, year, 2227, 4500, 4)) {
    DebugMessage("Mega Event: Subspace Tear");
    events[EVENT_SUBSPACE_TEAR] = 1;
    std::string text;
    FormatTableText(text, MegaText("SubSpaceTear"), "%ld", static_cast<long>(kSubspaceTearMoves));
    ShowScreen("mini_Anomaly.bik", text);
    return 1;
  }
  return 0;
}

// Works in stages: set a quota for each empire, create the menace empire, walk the sectors from a
// random start handing planets over until the quotas are used up, then give the newcomer the
// technologies and best abilities of those it robbed.
LONG GalaxyEvents::RunMenaceEvent(LONG player) {
  // Each living major empire may lose a third of its planets.
  LONG quota[NUM_MAJOR_CIV_SLOTS] = {};
  LONG taken[NUM_MAJOR_CIV_SLOTS] = {};
  LONG total = 0;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    if (classCivilization* civ = LivingCiv(Galaxy(), slot)) {
      // The colony count is refreshed first, because the quota is worked out from the stored
      // number.
      civ->Planets().RecountColonies();
      // Integer division: 11 colonies give a quota of 3, and an empire with 2 loses nothing.
      quota[slot] = civ->Planets().m_ColonyCount / 3;
      total += quota[slot];
    }
  }
  // Too little to take: the event may come again on a later turn.
  if (total <= 1) return 1;

  // The menace takes the first free id of the new empires, so it never
  // takes over another race's registration.
  ULONG raceId = RACE_ID_NEW_EMPIRE_FIRST;
  while (raceId <= RACE_ID_NEW_EMPIRE_LAST && Galaxy().Empires().GetCivOfRace(raceId) != nullptr) ++raceId;
  classCivilization* m =
      Galaxy().Creation().CreateCivilization("MinorRace", RACE_ID_NEW_EMPIRE_FIRST, kEventPersonality, nullptr);
  if (m == nullptr) return 0;
  // A search that finds no free id stops one past the last; this test keeps that value from being
  // written or registered.
  if (raceId <= RACE_ID_NEW_EMPIRE_LAST) {
    m->Banner().m_RaceID = static_cast<LONG>(raceId);
    Galaxy().Empires().SetSpecialRaceSlot(raceId, m->m_PlayerID);
  }
  m->Banner().m_DisplayName = EventText("NewMenanceCiv");
  m->Banner().m_ShortEmpireName = m->Banner().m_DisplayName;
  m->Banner().m_RaceLeader = EventText("NewMenanceLeader");
  m->Ships().ClearNameHash();
  m->Banner().m_CivType = CIV_TYPE_MINOR;
  m->Identity().SetDescription(EventText("NewMenanceDescription"));
  m->Race().m_IntelligenceRating = 80 + Roll(20);
  m->Abilities().AddAbilityAdjustment(ABILITY_LOGISTICS, 8);
  m->Banner().m_Eliminated = 0;
  m->Ethics().SetAlignment(0);
  m->Treasury().m_Treasury = 5000;

  LONG count = 0;
  LONG fromPlayer = 0;
  const LONG sectors = Galaxy().Settings().GetSectorCount();
  // The random start spreads the losses over the map instead of always beginning at the first
  // sector. The walk wraps round and visits no sector twice: with 16 sectors and a start of 14 it
  // goes 14, 15, 0, 1 and so on.
  const LONG start = Roll(sectors);
  for (LONG k = 0; k < sectors && total > 0 && g_pSectorMapper != nullptr; ++k) {
    const LONG s = (start + k) % sectors;
    // The sector number is split into column and row: with 4 sectors across, number 6 is column 2,
    // row 1.
    const auto range = g_pSectorMapper->GetPlanetsInSector(
        g_pSectorMapper->GetSectorKey(s % Galaxy().Settings().m_SectorsAcross, s / Galaxy().Settings().m_SectorsAcross));
    // The planets are copied out first, so the walk over the sector index is finished before
    // ChangeOwner runs and may alter that index.
    std::vector<classPlanet*> planets;
    for (auto it = range.first; it != range.second; ++it)
      planets.push_back(static_cast<classPlanet*>(it->second));
    for (classPlanet* planet : planets) {
      if (total <= 0) break;
      const LONG owner = planet->GetOwner();
      // The owner's range is tested before it is used as an index into quota. Capitals are spared,
      // so a quota may stay partly unfilled even after the last sector.
      if (!planet->IsActive() || owner < 0 || owner >= NUM_MAJOR_CIV_SLOTS || quota[owner] <= 0 ||
          planet->IsCapital())
        continue;
      // quota, total and taken must change together: total stays the sum of the open quotas and
      // stops the walk, while taken later tells who was robbed.
      --quota[owner];
      --total;
      ++taken[owner];
      if (owner == player) ++fromPlayer;
      // The first planet taken decides the look of the new empire: it borrows the portrait and
      // logo of that planet's former owner.
      if (count == 0) {
        const classCivilization* victim = CivAt(Galaxy(), owner);
        const LONG race = victim != nullptr ? victim->Banner().m_RaceID : 0;
        // A custom race has the fixed image 59; any other adds 30, so race 4 shows image 34.
        const LONG image = race == RACE_ID_CUSTOM ? 59 : race + 30;
        // The logos lie in two runs: race 4 gives 17, race 8 gives 53, and anything above 11 gives
        // 61.
        const LONG logo = race < 6 ? race + 13 : (race <= 11 ? race + 45 : 61);
        std::string path;
        FormatString(path, "Gfx\\Race\\RaceImage%02ld.png", static_cast<long>(image));
        m->Banner().m_Portrait = path;
        FormatString(m->Banner().m_Logo, "Gfx\\Race\\RaceLogo%02ld.png", static_cast<long>(logo));
      }
      planet->ChangeOwner(m->m_PlayerID, false, true, OWNER_CHANGE_NONE);
      ++count;
    }
  }
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    classCivilization* victim = CivAt(Galaxy(), slot);
    if (taken[slot] == 0 || victim == nullptr) continue;
    // Repeated for each robbed empire, so the menace gathers the technologies of all of them.
    m->Research().GiveAllTechsOf(victim);
    // The relation is written on both sides, so that the two empires' records agree.
    m->Relations().SetRelation(static_cast<ULONG>(slot), 2);
    victim->Relations().SetRelation(static_cast<ULONG>(m->m_PlayerID), 2);
  }
  std::vector<classCivilization*> victims;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot)
    if (taken[slot] > 0 && CivAt(Galaxy(), slot) != nullptr) victims.push_back(CivAt(Galaxy(), slot));
  // Only robbed empires are compared; with none, the abilities stay as they are.
  TakeBestAbilities(*m, victims);
  m->Planets().GetCapitalPlanet(false);
  std::string text;
  // The player's own losses are mentioned only when there are some; the first number is the total
  // taken from all empires.
  if (fromPlayer > 0)
    FormatTableText(text, EventText("Event_NewMenance_PlayerLostPlanets"), "%ld %ld",
                    static_cast<long>(count), static_cast<long>(fromPlayer));
  else
    FormatTableText(text, EventText("Event_NewMenance"), "%ld", static_cast<long>(count));
  ShowEventMessage(text, "gfx\\Juggernaut01.png");
  m_EventState[EVENT_MENACE] = 1;
  return 1;
}

// Equips the pirates with the technologies and best abilities of the living major empires, counts
// the ships in each sector and then spawns as many warships there. True only if at least one was
// made.
bool GalaxyEvents::RunPirateWar() {
  classCivilization* pirates = Galaxy().Empires().GetCivOfRace(RACE_ID_PIRATES);
  if (pirates == nullptr || g_pSectorMapper == nullptr) return false;
  pirates->Banner().m_Eliminated = 0;
  const std::vector<classCivilization*> majors = LivingMajors(Galaxy());
  for (classCivilization* civ : majors) pirates->Research().GiveAllTechsOf(civ);
  TakeBestAbilities(*pirates, majors);
  // Must follow TakeBestAbilities, which would overwrite it. The full recalculation comes last so
  // that it takes in this value too.
  pirates->Abilities().SetAbilityAdjustment(ABILITY_LOGISTICS, 10);
  pirates->Abilities().RecalcAllAbilities();

  // As many pirates in a sector as there are ships there.
  const LONG across = Galaxy().Settings().m_SectorsAcross;
  // One counter per sector, at index sy * across + sx: with 5 sectors across, sector (3, 2) is
  // entry 13. The spawning loop below must use the same formula.
  std::vector<LONG> ships(static_cast<size_t>(std::max<LONG>(across * across, 0)), 0);
  // Ships of every owner count, the pirates' own included. The count is complete before the first
  // spawn, so new pirates do not raise the number for a later sector.
  for (classStarShip* ship = Galaxy().Objects().GetFirstShip(); ship != nullptr; ship = KXOwnedList<classStarShip>::Next(ship)) {
    if (ship->IsRemoved()) continue;
    // A ship in orbit is counted in the sector of its planet, not by its own position.
    const QVObject* where =
        ship->m_pOrbitedPlanet != nullptr ? static_cast<const QVObject*>(ship->m_pOrbitedPlanet) : ship;
    const LONG sx = where->GetSectorX();
    const LONG sy = where->GetSectorY();
    // Ships outside the map are left out, since their index would fall outside the array or into
    // another sector.
    if (sx >= 0 && sy >= 0 && sx < across && sy < across) ++ships[static_cast<size_t>(sy * across + sx)];
  }
  CSectorMapper& mapper = *g_pSectorMapper;
  // Refreshes the blocked tiles before the free-tile searches that depend on them.
  mapper.RebuildBlocked(NO_SECTOR_KEY, 0);
  LONG made = 0;
  for (LONG sx = 0; sx < across; ++sx) {
    for (LONG sy = 0; sy < across; ++sy) {
      LONG col = 0;
      LONG row = 0;
      // A sector without a free tile gets no pirates, however many ships are in it.
      if (!mapper.GetRandomFreeTile(col, row, mapper.GetSectorKey(sx, sy))) continue;
      const LONG count = ships[static_cast<size_t>(sy * across + sx)];
      const WorldPoint at = TileCentre(col, row);
      if (count > 0)
        made +=
            std::max<LONG>(pirates->AI().SpawnWarships(static_cast<DWORD>(count), at.x, at.y, 0.0f, 1), 0);
    }
  }
  return made > 0;
}

// Gives the pirates prestige and places at most one of their agents on each owned colony. It
// returns true even when no agent found a tile; false means only that there are no pirates.
bool GalaxyEvents::RunOrganizedCrime() {
  classCivilization* pirates = Galaxy().Empires().GetCivOfRace(RACE_ID_PIRATES);
  if (pirates == nullptr) return false;
  pirates->Banner().m_Eliminated = 0;
  pirates->Statistics().AddPrestige(5000, false);
  // Improvement categories in order of preference; the first one with a suitable tile on the
  // colony is used.
  static const LONG kCategories[] = {0, 6, 2, 9, 8};
  for (LONG i = 0; i < MAX_PLANETS; ++i) {
    // A colony and its planet share the same index, so one counter serves both lookups.
    classColony* colony = Galaxy().Objects().GetColony(i);
    if (colony == nullptr) continue;
    classPlanet* planet = Galaxy().Objects().GetPlanet(i);
    classCivilization* owner = planet != nullptr ? CivAt(Galaxy(), planet->GetOwner()) : nullptr;
    if (owner == nullptr) continue;
    // The background surface thread and the planet screen reach this
    // surface too: the tile search and the placing happen under its lock.
    const classPlanet::SurfaceAccess access(*planet);
    // The pointer is used only while access is alive. That object goes out of scope at the end of
    // each round, so one planet's surface is let go before the next is taken.
    IPlanetSurface* surface = access.Get();
    if (surface == nullptr) continue;
    for (LONG category : kCategories) {
      const PlanetTile tile = owner->AI().FindImprovementTile(colony, category, 0);
      // A negative row or column means that this category has no tile here; the next one is tried.
      if (tile.row < 0 || tile.column < 0) continue;
      surface->PlaceAgent(tile.row, tile.column, pirates->m_PlayerID);
      break;
    }
  }
  return true;
}

// Creates the peacekeeper empire, equips it and sends a fleet against each armed ship found in a
// foreign zone of control. Returns the number of ships made, or -1 when the empire could not be
// created or was withdrawn.
LONG GalaxyEvents::RunPeacekeepers() {
  classCivilization* keepers =
      Galaxy().Creation().CreateCivilization("MinorRace", RACE_ID_NEW_EMPIRE_FIRST, kEventPersonality, nullptr);
  if (keepers == nullptr) return -1;
  keepers->Banner().m_RaceID = RACE_ID_OUTSIDE_DIPLOMACY;
  Galaxy().Empires().SetSpecialRaceSlot(RACE_ID_OUTSIDE_DIPLOMACY, keepers->m_PlayerID);
  keepers->Banner().m_RaceLeader = EventText("PeacekeepersLeader");
  keepers->Banner().m_CivType = CIV_TYPE_SPECIAL;
  keepers->Banner().m_DisplayName = EventText("PeacekeepersCiv");
  keepers->Banner().m_ShortEmpireName = keepers->Banner().m_DisplayName;
  keepers->Ships().ClearNameHash();
  keepers->Identity().SetDescription(EventText("PeacekeepersDescription"));
  keepers->Race().m_IntelligenceRating = 80 + Roll(20);
  keepers->Abilities().AddAbilityAdjustment(ABILITY_LOGISTICS, 8);
  keepers->Banner().m_Eliminated = 0;
  keepers->Ethics().SetAlignment(50);
  keepers->Treasury().m_Treasury = 5000;
  for (classCivilization* civ : LivingMajors(Galaxy())) keepers->Research().GiveAllTechsOf(civ);
  // Tested after the gifts above, so it asks whether any major empire supplied the technology. If
  // so, the keepers get miniaturization and hit point bonuses in place of the technology.
  if (!keepers->Research().HasTechNamed("Large Scale Building")) {
    keepers->Research().GiveTechNamed("Large Scale Building", false, true, false);
  } else {
    keepers->Abilities().AddAbilityAdjustment(ABILITY_MINIATURIZATION, 10);
    keepers->Abilities().AddAbilityAdjustment(ABILITY_HITPOINTS, 10);
  }
  keepers->Abilities().AddAbilityAdjustment(ABILITY_WEAPONS, 10);
  keepers->Abilities().AddAbilityAdjustment(ABILITY_DEFENSE, 10);
  keepers->Abilities().AddAbilityAdjustment(ABILITY_SPEED, 70);
  // Adds to the 8 given earlier, 18 in all; the recalculation below brings the adjustments into
  // effect.
  keepers->Abilities().AddAbilityAdjustment(ABILITY_LOGISTICS, 10);
  keepers->Abilities().RecalcAllAbilities();
  // Preferences and designs come after the technologies and abilities they build on, and before
  // GetRoleDesign looks for a design.
  keepers->AI().PlanWeaponPreferences();
  keepers->AI().RefreshShipDesigns();

  // Copied out of the empire, so the slot number does not depend on the object once discard has
  // removed it.
  const LONG slot = keepers->m_PlayerID;
  auto discard = [&]() {
    // The empire is marked and unregistered while it still exists; clearing its slot comes last,
    // and keepers must not be used after that.
    keepers->Banner().m_Eliminated = 1;
    Galaxy().Empires().SetSpecialRaceSlot(RACE_ID_OUTSIDE_DIPLOMACY, -1);
    Galaxy().SetCivilization(static_cast<ULONG>(slot), nullptr);
    return -1;
  };
  classShipTypes* design = nullptr;
  // The roles are tried in this order, and the first one with a design supplies every ship of the
  // event.
  for (DWORD role : {15u, 5u, 16u, 4u})
    if (design == nullptr) design = keepers->AI().GetRoleDesign(static_cast<LONG>(role));
  if (design == nullptr) return discard();
  if (g_pSectorMapper == nullptr) return 0;

  CSectorMapper& mapper = *g_pSectorMapper;
  LONG made = 0;
  const LONG sectors = Galaxy().Settings().GetSectorCount();
  const LONG start = Roll(sectors);
  for (LONG k = 0; k < sectors; ++k) {
    const LONG s = (start + k) % sectors;
    const auto range = mapper.GetShipsInSector(mapper.GetSectorKey(s % Galaxy().Settings().m_SectorsAcross, s / Galaxy().Settings().m_SectorsAcross));
    // Targets are gathered before any fleet is built, because the new ships register with the same
    // mapper whose range is being walked here.
    std::vector<classStarShip*> targets;
    for (auto it = range.first; it != range.second; ++it) {
      auto* ship = static_cast<classStarShip*>(it->second);
      if (!ship->IsActive() || ship->IsRemoved() || !ship->HasAbilityFlags(SHIP_ABILITY_ARMED) ||
          ship->GetOwner() == slot)
        continue;
      const LONG zone = mapper.GetZOCOwner(ship->GetTileX(), ship->GetTileY());
      // Only trespassers count: a ship of empire 3 inside the zone of empire 5 is a target, while
      // one in its own zone or in no zone is left alone.
      if (zone == -1 || zone == ship->GetOwner()) continue;
      targets.push_back(ship);
    }
    for (classStarShip* target : targets) {
      const LONG owner = target->GetOwner();
      keepers->Relations().DeclareWar(static_cast<ULONG>(owner));
      keepers->AI().SetAttitudeValue(static_cast<ULONG>(owner), kPeacekeeperAttitude);
      // For a target with defense 7 and attack 10 the need is 12; with ships of attack 5 the fleet
      // grows to three, reaching 15.
      const LONG need = std::max(target->GetDefense(-1), target->GetAttack(-1)) + 2;
      const CSectorMapper::TileKey tile =
          mapper.FindFreeTileInRing(target->GetTileX(), target->GetTileY(), 1);
      const WorldPoint point = mapper.TileToWorld(tile.first, tile.second);
      // A negative column means that no tile next to the target is free. The point is then not
      // used and no fleet is created.
      CFleet* fleet = tile.first >= 0 ? Galaxy().Fleets().CreateFleetAt(point, slot, -1) : nullptr;
      if (fleet == nullptr) return discard();
      // Ships join until the fleet outguns its target (at least two); a
      // ship that does not fit raises the logistics until it does.
      LONG attack = 0;
      LONG members = 0;
      // A design without attack never reaches the need: at most a full
      // event's worth of ships.
      while ((attack < need || members < 2) && members < kMaxFleetShips) {
        classStarShip* ship = Galaxy().ShipRegistry().NewShipOfType(design, slot, nullptr);
        if (ship == nullptr) break;
        std::string name;
        FormatString(name, "%s%lu", EventText("RobotShipName"),
                     static_cast<unsigned long>(target->GetIndex()));
        ship->SetName(name.c_str());
        ship->SetActive(true);
        ship->SetPosition(point);
        // Registration follows SetPosition, so the mapper files the ship under its real place.
        ship->RegisterWithSectorMapper();
        ship->m_lPaysUpkeep = 1;
        ship->m_lAiRole = 2;
        ship->m_lAiMission = kMissionAttack;
        // Counted before the ship tries to join, so a ship that stays outside the fleet is still
        // part of the result.
        ++made;
        // Each refusal raises the logistics limit by 10. A fleet that still
        // refuses after that many raises refuses for another reason: the
        // ship stays outside it.
        bool added = fleet->AddShip(ship, false, false);
        for (int raise = 0; !added && raise < kMaxLogisticsRaises; ++raise) {
          // The raise applies to the whole empire and is not taken back, so later fleets start
          // with the higher limit. The ability must be recalculated before AddShip is tried again.
          keepers->Abilities().AddAbilityAdjustment(ABILITY_LOGISTICS, 10);
          keepers->Abilities().RecalcAbility(ABILITY_LOGISTICS);
          added = fleet->AddShip(ship, false, false);
        }
        if (!added) {
          DebugError("Peacekeepers: the fleet refused ship %s", ship->GetName().c_str());
          // Ends the building of this fleet only; it still sets out with the members it has.
          break;
        }
        attack += ship->GetAttack(-1);
        ++members;
      }
      // Runs once the membership is final: the fleet is placed and its figures recalculated before
      // it is ordered after the target and moved.
      fleet->SnapToTileCenter();
      fleet->RecalcStats();
      fleet->GoToShip(target);
      fleet->MoveToDestination(false);
      fleet->PostMapMessage(MAP_MSG_REBUILD);
    }
  }
  return made;
}
