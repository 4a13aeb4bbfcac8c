// The random events: once a turn the galaxy rolls, in a fixed order, for
// the events that happen without any empire's decision, applies the small
// ones itself and calls the actions of the larger ones
// (galaxy_event_actions.cpp, galaxy_event_empires.cpp), and ends with the
// mega events (galaxy_mega_events.cpp).
//
// Every roll is drawn from the main thread's crt_rand stream, which the
// turn engine seeds per turn, and only when the conditions written before
// it in the same test hold: the order of the draws is the rule, so a seeded
// game replays the same events.
#include <algorithm>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/safe_format.h"
#include "core/text_helpers.h"
#include "data/random_event_type.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/random_event_rules.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/story_log.h"
#include "objects/anomaly.h"
#include "objects/object_types.h"
#include "objects/planet.h"
#include "platform/safeguards.h"

using namespace random_events;

namespace {

// Turns before this one bring no event.
constexpr LONG kFirstEventTurn = 85;
constexpr LONG kMinorRaceFirst = 13;
constexpr LONG kMinorRaceCount = 8;  // minor races 13..20
// The kind of the event definitions the player answers at the end of a turn.
constexpr LONG kEndOfTurnEventKind = 1;

constexpr const char* kEconomyPicture = "gfx\\future_city.png";
constexpr const char* kGiftPicture = "gfx\\Juggernaut01.png";
constexpr const char* kPopBoomPicture = "gfx\\event_wormhole.png";

}  // namespace

// ---- The dispatcher

void GalaxyEvents::RunRandomEvents() {
  const LONG player = PlayerSlot();
  classCivilization* p = LivingCiv(Galaxy(), player);
  if (p == nullptr || Galaxy().Scenario().GetCampaign() != nullptr || Galaxy().Calendar().GetTurnNumber() < kFirstEventTurn) return;
  // The lookup draws once when the empire has colonies: that draw is part
  // of the turn's sequence.
  if (p->Planets().GetRandomPlanet() == nullptr) return;

  DebugMessage("Random Event: Begin");
  ++m_lRandomEventTurns;
  SpawnRandomAnomalies(4);
  const LONG a = Galaxy().Ratings().GetAverageAIIntelligence();
  const LONG year = Galaxy().Calendar().m_lYear;
  LONG* const events = m_EventState;

  // 1: a definition of the end-of-turn kind, for the player to answer.
  if (Roll(50) == 1 && Galaxy().Registries().GetRandomEventTypeCount() > 0 && !g_bAITestMode &&
      p->Ethics().GetEthicalType() == ETHICS_UNDECIDED) {
    DebugMessage("Random Event: EVENT_TYPE_ENDTURN");
    if (classRandomEventType* def = Galaxy().Registries().GetRandomEventDef(kEndOfTurnEventKind))
      GetUiPort().ShowRandomEventPopup(def, p->Planets().GetCapitalPlanet(false));
  }
  // 2
  DriftRaceAbilities();
  // 3, 4
  if (year > 2226 && a > 50 && Roll(500) == 4) RunPhilosophyShift();
  if (year > 2227 && a > 30 && Roll(400) == 34) RunCometStrike();
  // 5: the breakout ends the turn's events even when no ship came.
  if (Galaxy().Senate().IsRZLawActive(RZ_LAW_PRISON) && Roll(250) == 1) {
    RunPrisonBreakout();
    return;
  }
  // 6, 7
  if (events[EVENT_RETURNING_EMPIRE] == -1 && Roll(210) == 3 && year > 2230 && a > 30) {
    DebugMessage("Random Event Check: Come back");
    if (RunComeback() != 0) return;
  }
  if (Roll(620) == 2 && a > 20) {
    DebugMessage("Random Event Check: Gaia");
    if (RunPhoenixWorld() != 0) return;
  }
  // 8, 9, 10
  if (Roll(200) == 1 && Galaxy().Settings().GetGameOption(OPTION_DISABLE_TECH_TRADING) == 0) RunEspionageEvent(player);
  if (events[EVENT_NATIVE_CULTURE] == -1 && Roll(100) == 3 && year > 2226) RunNativeCultureEvent();
  if (year > 2231 && Roll(530) == 4 && a > 30) {
    DebugMessage("Random Event Check: Miralce World");
    RunMiracleWorlds();
  }
  // 11..13: the technology gifts; each row is tried only when the rows
  // before it did not fire.
  struct Gift {
    LONG entry;
    LONG odds;
    LONG hit;
    const char* text;
  };
  static const Gift kGifts[] = {{EVENT_ULTRADRIVE, 2700, 43, "Event_UltraDrive"},
                                {EVENT_OMNICRON, 2700, 27, "Event_Omnicron"},
                                {EVENT_HYPERSENSORS, 3200, 94, "Event_HyperSensors"}};
  for (const Gift& gift : kGifts) {
    if (events[gift.entry] == 0 && Roll(gift.odds) == gift.hit) {
      events[gift.entry] = 1;
      ShowEventMessage(EventText(gift.text), kGiftPicture);
      return;
    }
  }
  // 14..16
  const bool minors = Galaxy().Settings().AreMinorRacesEnabled();
  if (minors && Roll(50) == 3 && a > 10) {
    DebugMessage("Random Event Check: Indie League");
    if (RunNonAlignedWorlds() != 0) return;
  }
  if (minors && year > 2231) {
    // 1 in 100 on the largest maps, 1 in 728 on the smallest.
    const LONG odds = std::max<LONG>((100 - Galaxy().Settings().GetSectorCount()) * 8, 100);
    if (Roll(odds) == 4) {
      DebugMessage("Random Event Check: new Civ");
      if (CreateNewMinorEmpire() != nullptr) return;
    }
  }
  if (minors && Roll(1800) == 4 && a > 40 && Galaxy().Calendar().GetTurnNumber() > 200) {
    DebugMessage("Random Event Check: Religious war");
    RunReligiousWar();
    return;
  }
  // 17, 18
  if (RunShipFinds() != 0) {
    DebugMessage("Random Event Check: Random ships");
    return;
  }
  if (year > 2226 && Roll(1550) == 1) {
    DebugMessage("Random Event Check: Pirates");
    if (RunPirateRaid() != 0) return;
  }
  // 19..22
  if (RunEconomySwitches()) return;
  // 23
  if (minors && Galaxy().Empires().GetCivOfRace(RACE_ID_REBELS) == nullptr && RunRebellion() != 0) {
    DebugMessage("Random Event Check: Rebels");
    return;
  }
  // 24..27: each draw is halved late in the game, which doubles its odds.
  LONG r = Roll(500);
  if (year > 2232) r /= 2;
  if (r == 40 && year > 2228) {
    DebugMessage("Random Event Check: Assasinate");
    if (RunAlienAssassination() != 0) return;
  }
  r = Roll(900);
  if (year > 2235) r /= 2;
  if (r == 10 && RunVengeance() != 0) return;
  r = Roll(1000);
  if (year > 2250) r /= 2;
  if (r == 40 && year > 2230 && RunAlienInsult() != 0) return;
  LONG v = Roll(1000);
  if (year > 2240) v /= 2;
  if (v == 40 && year > 2230) {
    DebugMessage("Random Event Check: Player insult");
    if (RunPlayerInsult() != 0) return;
  }
  // 28
  RunPopulationBoomSwitch(p);
  // 29: a fresh draw compared with 1, then the player-insult draw as it
  // stands compared with 3, so a turn whose insult draw hit 40 never brings
  // moralists.
  if (minors) {
    const LONG fresh = Roll(1000);
    if (fresh == 1 && year > 2240) v /= 2;
    if (v == 3 && a > 10 && year > 2235 && Galaxy().Empires().GetCivOfRace(RACE_ID_MORALISTS) == nullptr) {
      DebugMessage("Random Event Check: Moralists");
      if (RunMoralUprising() != 0) return;
    }
  }
  // 30
  if (Galaxy().Settings().GetGameOption(OPTION_MEGA_EVENTS) != 0) RunMegaEvents(0);
}

// ---- The small events of the dispatcher

void GalaxyEvents::RunEspionageEvent(LONG player) {
  DebugMessage("Random Event: Espionage");
  classCivilization* friendly = FindFriendlyMinorRace(player);
  const LONG leading = Galaxy().Ratings().GetLeadingCiv();
  classCivilization* leader = CivAt(Galaxy(), leading);
  if (friendly == nullptr || friendly->Banner().m_Eliminated != 0 || leader == nullptr) return;
  friendly->Research().GiveAllTechsOf(leader);
  if (leading == player) return;
  std::string text;
  FormatTableText(text, EventText("Espionage_1"), "%s %s", NameOf(friendly), NameOf(leader));
  UIShowEventScreen("mini_meanwhile", text.c_str());
}

void GalaxyEvents::RunNativeCultureEvent() {
  DebugMessage("Random Event: Native Culture");
  const LONG drawn = Roll(NUM_MAJOR_CIV_SLOTS);
  const LONG leading = Galaxy().Ratings().GetLeadingCiv();
  if (drawn != leading) return;
  classCivilization* civ = CivAt(Galaxy(), leading);
  if (civ == nullptr || civ->Statistics().GetInfluenceShare() <= 250) return;
  m_EventState[EVENT_NATIVE_CULTURE] = leading;
  std::string text;
  FormatTableText(text, EventText("Event_Culture_1"), "%s %s", NameOf(civ), NameOf(civ));
  UIShowEventScreen("mini_meanwhile", text.c_str());
}

bool GalaxyEvents::RunEconomySwitches() {
  // Each pair switches on only while its opposite is off; a switch that
  // fires ends the turn's events, a roll that fails passes to the next pair.
  struct Pair {
    LONG entry;
    LONG opposite;
    LONG offOdds, offHit;
    LONG onOdds, onHit;
    LONG afterYear;
    bool oppositeAfterRoll;  // the opposite is tested again after the roll
    const char* onText;
    const char* offText;
    LONG onStory;  // the story codes of its beginning and its end
    LONG offStory;
  };
  static const Pair kPairs[] = {
      {EVENT_BOOM, EVENT_RECESSION, 30, 5, 400, 53, 2226, true, "Event_BoomEconomy_1", "Event_BoomEconomy_2",
       STORY_ECONOMIC_BOOM_BEGINS, STORY_ECONOMIC_BOOM_ENDS},
      {EVENT_RECESSION, EVENT_BOOM, 15, 5, 900, 44, 2230, false, "Event_Recession_1", "Event_Recession_2",
       STORY_RECESSION_BEGINS, STORY_RECESSION_ENDS},
      {EVENT_XENOPHOBIA, EVENT_XENOPHILIA, 44, 1, 600, 1, 2226, true, "Event_Xenophobia_1",
       "Event_Xenophobia_2", STORY_CULTURE_BACKLASH_BEGINS, STORY_CULTURE_BACKLASH_ENDS},
      {EVENT_XENOPHILIA, EVENT_XENOPHOBIA, 34, 1, 500, 1, 2226, true, "Event_Xenophile_1",
       "Event_Xenophile_2", STORY_CULTURE_BOOM_BEGINS, STORY_CULTURE_BOOM_ENDS},
  };
  LONG* const events = m_EventState;
  for (const Pair& pair : kPairs) {
    if (events[pair.entry] != 0) {
      if (Roll(pair.offOdds) == pair.offHit) {
        events[pair.entry] = 0;
        if (Galaxy().DataLoad().m_pStoryGenerator) Galaxy().DataLoad().m_pStoryGenerator->RecordPlayerEvent(pair.offStory, Galaxy().Calendar().GetTurnNumber(), -1);
        ShowEventMessage(EventText(pair.offText), kEconomyPicture);
        return true;
      }
    } else if (events[pair.opposite] == 0) {
      if (Roll(pair.onOdds) == pair.onHit && Galaxy().Calendar().m_lYear > pair.afterYear &&
          (!pair.oppositeAfterRoll || events[pair.opposite] == 0)) {
        events[pair.entry] = 1;
        if (Galaxy().DataLoad().m_pStoryGenerator) Galaxy().DataLoad().m_pStoryGenerator->RecordPlayerEvent(pair.onStory, Galaxy().Calendar().GetTurnNumber(), -1);
        ShowEventMessage(EventText(pair.onText), kEconomyPicture);
        return true;
      }
    }
  }
  return false;
}

void GalaxyEvents::RunPopulationBoomSwitch(classCivilization* player) {
  LONG& boom = m_EventState[EVENT_POPULATION_BOOM];
  const char* key = nullptr;
  if (boom == 0) {
    if (Roll(600) == 1) {
      boom = 1;
      key = "NewEvent_PopBoom_1";
    }
  } else if (Roll(30) == 1) {
    boom = 0;
    key = "NewEvent_PopBoom_2";
  }
  if (key == nullptr) return;
  // Both arguments name the player's own empire: the texts speak of its
  // worlds.
  std::string text;
  FormatTableText(text, EventText(key), "%s %s", NameOf(player), NameOf(player));
  ShowEventMessage(text, kPopBoomPicture, "mw");
}

// ---- Anomalies

void GalaxyEvents::SpawnRandomAnomalies(LONG oneIn) {
  if (oneIn != 0 && Roll(oneIn + 1) != 0) return;
  const LONG count = Roll((Galaxy().Settings().m_SectorsAcross + 2) / 2);
  if (count == 0 || g_pSectorMapper == nullptr) return;
  // Only types that exist are drawn; a data set without anomaly types gets
  // no new anomaly instead of a division by zero.
  const std::vector<classAnomalyType*> types = Galaxy().Registries().GetExistingAnomalyTypes();
  if (types.empty()) return;

  CSectorMapper& mapper = *g_pSectorMapper;
  mapper.RebuildBlocked(NO_SECTOR_KEY, 0);
  LONG made = 0;
  for (LONG i = 0; i < Galaxy().Objects().m_lAnomalyCount && made < count; ++i) {
    if (Galaxy().Objects().GetAnomaly(i) != nullptr) continue;
    LONG col = 0;
    LONG row = 0;
    if (!mapper.GetRandomFreeTile(col, row, NO_SECTOR_KEY)) break;
    classAnomaly* anomaly = PutNewAnomaly(i, types, col, row, false);
    if (anomaly == nullptr) break;
    anomaly->PostMapMessage(MAP_MSG_REBUILD);
    ++made;
  }
  mapper.ClearBlocked();
}

void GalaxyEvents::CreateAnomalyAt(LONG col, LONG row) {
  const std::vector<classAnomalyType*> types = Galaxy().Registries().GetExistingAnomalyTypes();
  if (types.empty()) return;
  for (LONG i = 0; i < Galaxy().Objects().m_lAnomalyCount; ++i)
    if (Galaxy().Objects().GetAnomaly(i) == nullptr) {
      PutNewAnomaly(i, types, col, row, true);
      return;
    }
}

classAnomaly* GalaxyEvents::PutNewAnomaly(LONG index, const std::vector<classAnomalyType*>& types, LONG col,
                                         LONG row, bool show) {
  classAnomaly* anomaly = Galaxy().Generation().NewAnomaly("Anomaly01", show);
  if (anomaly == nullptr) return nullptr;
  anomaly->SetIndex(index);
  const classAnomalyType* type = types[static_cast<size_t>(Roll(static_cast<LONG>(types.size())))];
  anomaly->m_lType = type->m_lNumber;
  anomaly->SetType(type->m_lNumber);
  anomaly->SetTilePosition(col, row);
  anomaly->RegisterWithSectorMapper();
  Galaxy().Objects().SetAnomaly(index, anomaly);
  return anomaly;
}

classCivilization* GalaxyEvents::FindFriendlyMinorRace(LONG slot) {
  classCivilization* civ = CivAt(Galaxy(), slot);
  if (civ == nullptr) return Galaxy().Empires().GetCivOfRace(static_cast<ULONG>((crt_rand() & 7) + kMinorRaceFirst));
  std::vector<LONG> friends;
  for (LONG k = kMinorRaceFirst; k < kMinorRaceFirst + kMinorRaceCount; ++k) {
    const DWORD level = civ->Relations().GetRelation(static_cast<ULONG>(k));
    if (level != classCivilization::RELATION_NONE && level != classCivilization::RELATION_WAR)
      friends.push_back(k);
  }
  if (friends.empty()) return nullptr;
  return Galaxy().Empires().GetCivOfRace(
      static_cast<ULONG>(friends[static_cast<size_t>(Roll(static_cast<LONG>(friends.size())))]));
}
