// Relations between empires: the levels each side keeps, their single
// steps, peace, broken alliances and the declaration of war with what it
// drags along; the rankings of rivals the AI and the trade screen read.
#include "empire/civilization_relations.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ai/ai_military.h"
#include "core/core_unknown.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treaties.h"
#include "empire/empire_walks.h"
#include "empire/relation_stamps.h"
#include "empire/treaty.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_fleets.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_music.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_ship_registry.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/story_log.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

using empire_walks::IsLocalSlot;

using empire_walks::ForEachLiveShip;

// The senate law that moves warships out of the zone of an empire their
// owner goes to war with.
constexpr LONG kLawNeutralGround = 33;
// The super abilities a declaration of war sets off.
constexpr LONG kSuperDominator = 1;
constexpr LONG kSuperOrganizer = 2;
// Grievance a victim adds against a repeat aggressor, and a quick repeat;
// what every major empire adds against one who breaks a sharing treaty.
constexpr float kGrievanceRepeatWar = 0.25f;
constexpr float kGrievanceQuickRepeat = 0.5f;
constexpr LONG kQuickRepeatTurns = 24;
constexpr float kGrievanceBrokenTreaty = 1.5f;
// Only empires rated above this hold grudges for repeated wars.
constexpr LONG kGrudgeIntelligence = 40;
// The Dominator's fleet: its design, its size bounds, where it lands.
constexpr const char* kDominatorDesign = "SolarWing";
constexpr LONG kDominatorMinShips = 2;
constexpr LONG kDominatorMaxShips = 100;
constexpr LONG kDominatorShipRole = 2;
constexpr float kTileSize = static_cast<float>(TILE_WORLD_SIZE);
constexpr float kTileCentre = kTileSize / 2.0f;
constexpr const char* kNeutralGroundIcon = "gfx\\TestFreeShip.png";

classCivilization* LivingCivAt(LONG slot) {
  classCivilization* civ = empire_walks::CivAt(slot);
  return civ != nullptr && civ->Banner().m_Eliminated == 0 ? civ : nullptr;
}

LONG CurrentTurn() { return g_pGalaxy != nullptr ? g_pGalaxy->Calendar().GetTurnNumber() : 0; }

// The galaxy's story recorder; null when none is attached (the usual case).
CStoryGenerator* StoryRecorder() {
  return g_pGalaxy != nullptr ? g_pGalaxy->DataLoad().GetStoryGenerator() : nullptr;
}

// The story of a changed relation: an alliance formed or broken when either
// level is the alliance's, else raised or lowered; 0 when nothing changed.
// Two allied levels count as formed, as the story log has always read them.
LONG RelationStoryCode(DWORD oldLevel, DWORD newLevel) {
  constexpr DWORD kAllied = classCivilization::RELATION_ALLIED;
  if (oldLevel == kAllied || newLevel == kAllied)
    return oldLevel <= newLevel ? STORY_ALLIANCE_FORMED : STORY_ALLIANCE_BROKEN;
  if (oldLevel < newLevel) return STORY_RELATION_RAISED;
  if (oldLevel > newLevel) return STORY_RELATION_LOWERED;
  return 0;
}

bool HasLocalPlayer() { return IsCivSlot(g_ulLocalPlayerID); }

// The powers outside diplomacy: their wars make no news and draw in nobody.
bool IsOutsideDiplomacy(const classCivilization& civ) {
  return civ.Banner().m_RaceID == RACE_ID_PIRATES || civ.Banner().m_RaceID == RACE_ID_MENACE ||
         civ.Banner().m_RaceID == RACE_ID_OUTSIDE_DIPLOMACY;
}

const char* RelationsTableText(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : entry;
}

void PlayMusic(LONG force) {
  if (g_pGalaxy != nullptr) g_pGalaxy->Music().PlayMusic(force, 0);
}

// The news of a war or a peace as the local player sees it: "We...",
// "They..." or "Other..." + what; nothing without a local player.
void QueueNewsFromLocalView(const char* what, LONG actor, LONG other) {
  if (!HasLocalPlayer()) return;
  std::string key = IsLocalSlot(actor) ? "We" : IsLocalSlot(other) ? "They" : "Other";
  key += what;
  UIQueueRelationNews(key.c_str(), actor, other);
}

// The ethical type, an undecided empire's taken from its alignment.
LONG EffectiveEthics(const classCivilization& civ) {
  if (civ.Ethics().m_EthicalType != ETHICS_UNDECIDED) return civ.Ethics().m_EthicalType;
  if (civ.Ethics().m_Alignment > 60) return ETHICS_GOOD;
  if (civ.Ethics().m_Alignment >= 40) return ETHICS_NEUTRAL;
  return ETHICS_EVIL;
}

// Military and economic strength as the rival rankings weigh it.
LONG RivalScore(const classCivilization& civ) {
  return static_cast<LONG>(2 * civ.Statistics().GetMilitaryShare() + civ.Statistics().GetEconomicShare());
}

// Asks the local player (a prompt the player answers later) to join the
// war against the aggressor on the side of the other empire (the ally
// attacked, or the organizer). A yes makes the local player declare war on
// the aggressor; a no to honouring an alliance breaks the alliance with the
// victim. The answer looks the empires up again, since it may come turns
// later. The story keeps the answer to an ally's call, as it keeps the
// computer empires' (which always join).
void AskLocalToJoinWar(const char* key, LONG aggressor, LONG other, bool noBreaksAlliance) {
  PromptRequest request;
  request.section = "Dialog";
  request.key = key;
  request.slot = aggressor;
  request.otherSlot = other;
  request.headlessAnswer = PROMPT_NOT_ANSWERED;
  const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
  request.onAnswer = [local, aggressor, other, noBreaksAlliance](LONG answer) {
    classCivilization* civ = LivingCivAt(local);
    if (civ == nullptr) return;
    if (answer == 1)
      civ->Relations().DeclareWar(static_cast<ULONG>(aggressor));
    else if (answer == 0 && noBreaksAlliance && other >= 0)
      civ->Relations().BreakAlliance(static_cast<ULONG>(other));
    CStoryGenerator* story = noBreaksAlliance ? StoryRecorder() : nullptr;
    if (story != nullptr && answer == 1)
      story->RecordAlliedWarAccepted(CurrentTurn(), local, other, aggressor);
    if (story != nullptr && answer == 0)
      story->RecordAlliedWarRejected(CurrentTurn(), local, other, aggressor);
  };
  GetUiPort().Prompt(std::move(request));
}

// The nearest tile (rings 1, 2, ... across the map) whose zone of control
// is not the slot's; false when the whole map is.
bool FindTileOutsideZone(LONG col, LONG row, LONG zoneOwner, LONG& outCol, LONG& outRow) {
  if (g_pGalaxy == nullptr || g_pSectorMapper == nullptr) return false;
  const LONG cols = g_pSectorMapper->GetColumns();
  const LONG rows = g_pSectorMapper->GetRows();
  const LONG rings = std::max(cols, rows);
  for (LONG d = 1; d <= rings; ++d) {
    for (LONG dr = -d; dr <= d; ++dr) {
      for (LONG dc = -d; dc <= d; ++dc) {
        if (std::abs(dc) != d && std::abs(dr) != d) continue;  // the ring only
        const LONG c = col + dc;
        const LONG r = row + dr;
        if (c < 0 || r < 0 || c >= cols || r >= rows) continue;
        if (g_pGalaxy->Map().GetZOCOwner(c, r) == zoneOwner) continue;
        outCol = c;
        outRow = r;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

// ---- Levels

DWORD CivRelations::GetRelation(ULONG slot) const {
  if (!IsCivSlot(slot)) return RELATION_NONE;
  if (static_cast<LONG>(slot) == Civ().m_PlayerID) return RELATION_SELF;
  return m_Relation[slot];
}

DWORD CivRelations::GetRelationWithCiv(const classCivilization* other) const {
  if (other == nullptr) return RELATION_NONE;
  if (other == &Civ()) return RELATION_SELF;
  return GetRelation(static_cast<ULONG>(other->m_PlayerID));
}

void CivRelations::SetRelation(ULONG slot, DWORD level) {
  GameStateGuard guard;
  if (IsCivSlot(slot) && level <= RELATION_TEAM) {
    const DWORD old = m_Relation[slot];
    m_Relation[slot] = level;
    const LONG code = RelationStoryCode(old, level);
    if (CStoryGenerator* story = StoryRecorder();
        story != nullptr && code != 0 && static_cast<LONG>(slot) != Civ().m_PlayerID)
      story->Record(code, CurrentTurn(), {Civ().m_PlayerID, static_cast<LONG>(slot)},
                    {static_cast<LONG>(level), static_cast<LONG>(old)});
  }
  if ((IsLocalSlot(Civ().m_PlayerID) || IsLocalSlot(static_cast<LONG>(slot))) && IsGameInProgress()) PlayMusic(0);
}

void CivRelations::ImproveRelation(ULONG slot) {
  GameStateGuard guard;
  DWORD level = GetRelation(slot);
  if (level < RELATION_BEST_PEACE) ++level;
  // The human's view follows the computer's; between two computer empires
  // only the caller's view moves.
  if (IsLocalSlot(static_cast<LONG>(slot)))
    if (classCivilization* local = empire_walks::CivAt(static_cast<LONG>(slot)))
      local->Relations().SetRelation(static_cast<ULONG>(Civ().m_PlayerID), level);
  SetRelation(slot, level);
}

void CivRelations::WorsenRelation(ULONG slot) {
  GameStateGuard guard;
  DWORD level = GetRelation(slot);
  if (level >= RELATION_WORST_PEACE && level <= RELATION_BEST_PEACE) --level;
  if (IsLocalSlot(static_cast<LONG>(slot)))
    if (classCivilization* local = empire_walks::CivAt(static_cast<LONG>(slot)))
      local->Relations().SetRelation(static_cast<ULONG>(Civ().m_PlayerID), level);
  SetRelation(slot, level);
}

void CivRelations::BreakAlliance(ULONG slot) {
  GameStateGuard guard;
  if (!IsCivSlot(slot) || static_cast<LONG>(slot) == Civ().m_PlayerID) return;
  classCivilization* other = LivingCivAt(static_cast<LONG>(slot));
  if (other == nullptr || m_Relation[slot] != RELATION_ALLIED) return;
  SetRelation(slot, RELATION_ALLIANCE_BROKEN);
  other->Relations().SetRelation(static_cast<ULONG>(Civ().m_PlayerID), RELATION_ALLIANCE_BROKEN);
}

void CivRelations::MakePeace(ULONG slot) {
  GameStateGuard guard;
  if (!IsCivSlot(slot) || static_cast<LONG>(slot) == Civ().m_PlayerID) return;
  classCivilization* other = LivingCivAt(static_cast<LONG>(slot));
  if (other == nullptr) return;
  const DWORD ours = GetRelation(slot);
  const DWORD theirs = other->Relations().GetRelation(static_cast<ULONG>(Civ().m_PlayerID));
  if (ours > RELATION_WAR && theirs > RELATION_WAR) return;
  if (ours == RELATION_WAR && theirs == RELATION_WAR) QueueNewsFromLocalView("MakePeace", Civ().m_PlayerID, slot);
  // This side's view is written without a story event; the other side's
  // goes through SetRelation.
  m_Relation[slot] = RELATION_PEACE_MADE;
  m_PeaceTurn[slot] = CurrentTurn();
  other = empire_walks::CivAt(static_cast<LONG>(slot));
  if (other == nullptr) return;
  other->Relations().SetRelation(static_cast<ULONG>(Civ().m_PlayerID), RELATION_PEACE_MADE);
  if (IsLocalSlot(Civ().m_PlayerID) || IsLocalSlot(static_cast<LONG>(slot))) PlayMusic(1);
  CancelShipOrdersAgainst(static_cast<LONG>(slot));
  other->Relations().CancelShipOrdersAgainst(Civ().m_PlayerID);
}

// ---- War

void CivRelations::DeclareWar(ULONG slot) {
  // The whole declaration, with every ally it draws in, is one step for the
  // other thread: the lock is re-entrant, so the allies' own declarations
  // run inside this one.
  GameStateGuard guard;
  if (!IsCivSlot(slot) || static_cast<LONG>(slot) == Civ().m_PlayerID || !IsCivSlot(Civ().m_PlayerID)) return;
  classCivilization* victim = LivingCivAt(static_cast<LONG>(slot));
  if (victim == nullptr) return;
  const ULONG self = static_cast<ULONG>(Civ().m_PlayerID);
  const bool wasAtWar = GetRelation(slot) == RELATION_WAR;
  const bool victimWasAtWar = victim->Relations().GetRelation(self) == RELATION_WAR;
  if (wasAtWar && victimWasAtWar) return;  // ends the spread through alliances

  const LONG turn = CurrentTurn();
  m_LastDiplomacyTurn[slot] = turn;
  victim->Relations().m_LastDiplomacyTurn[self] = turn;
  if (CStoryGenerator* story = StoryRecorder(); story != nullptr && Civ().Banner().m_RaceID != RACE_ID_PIRATES)
    story->Record(
        STORY_WAR_STARTED, turn, {Civ().m_PlayerID, static_cast<LONG>(slot)},
        {static_cast<LONG>(GetRelation(slot)), Civ().Statistics().m_MilitaryMight,
         Civ().Statistics().GetNumAttackers(), Civ().Planets().m_ColonyCount,
         static_cast<LONG>(victim->Relations().GetRelation(self)), victim->Statistics().m_MilitaryMight,
         victim->Statistics().GetNumAttackers(), victim->Planets().m_ColonyCount});
  const bool localInvolved = IsLocalSlot(Civ().m_PlayerID) || IsLocalSlot(static_cast<LONG>(slot));

  if (!wasAtWar) {
    // The victim remembers a repeat aggressor, and more so a quick repeat.
    // The record is the turn of this aggressor's last declaration, negated.
    const LONG record = victim->Relations().m_WarDeclaredTurn[self];
    const bool holdsGrudges = victim->Race().m_IntelligenceRating > kGrudgeIntelligence;
    if (record < 0 && holdsGrudges) victim->AI().m_Grievance[self] += kGrievanceRepeatWar;
    if (std::abs(static_cast<LONGLONG>(turn) - record) < kQuickRepeatTurns && holdsGrudges)
      victim->AI().m_Grievance[self] += kGrievanceQuickRepeat;
    m_WarDeclaredTurn[slot] = turn;
    victim->Relations().m_WarDeclaredTurn[self] = -turn;
    if (localInvolved) PlayMusic(1);
  }
  const bool quiet = IsOutsideDiplomacy(Civ()) || IsOutsideDiplomacy(*victim);
  if (!quiet && !wasAtWar && !victimWasAtWar) QueueNewsFromLocalView("DeclareWar", Civ().m_PlayerID, slot);

  if (g_pGalaxy != nullptr && g_pGalaxy->Senate().IsRZLawActive(kLawNeutralGround)) {
    const LONG ours = EnforceNeutralGround(slot, true);
    const LONG theirs = victim->Relations().EnforceNeutralGround(self, true);
    if ((ours > 0 || theirs > 0) && localInvolved) {
      const bool localIsAggressor = IsLocalSlot(Civ().m_PlayerID);
      const classCivilization& other = localIsAggressor ? *victim : Civ();
      std::string text;
      FormatTableText(text, RelationsTableText("RZLaws", "NeutralGround_Enforced"), "%ld %ld %s",
                      static_cast<long>(localIsAggressor ? ours : theirs),
                      static_cast<long>(localIsAggressor ? theirs : ours),
                      other.Banner().m_ShortEmpireName.c_str());
      if (g_pGalaxy != nullptr)
        g_pGalaxy->Messages().QueueMessagePopup(kNeutralGroundIcon, text.c_str(), nullptr, -1, -1, 0);
    }
  }

  SetRelation(slot, RELATION_WAR);
  victim->Relations().SetRelation(self, RELATION_WAR);
  Civ().TradeRoutes().CancelTradeRoutesToCiv(static_cast<LONG>(slot));
  victim->TradeRoutes().CancelTradeRoutesToCiv(Civ().m_PlayerID);

  if (!IsOutsideDiplomacy(Civ())) {
    // Allies of the victim join in slot order; each declares war itself,
    // so the war spreads through chains of alliances.
    for (LONG e = 0; e < NUM_CIV_SLOTS; ++e) {
      if (e == Civ().m_PlayerID) continue;
      classCivilization* ally = LivingCivAt(e);
      if (ally == nullptr) continue;
      const bool allied = ally->Relations().GetRelation(slot) >= RELATION_ALLIED ||
                          victim->Relations().GetRelation(static_cast<ULONG>(e)) >= RELATION_ALLIED;
      const DWORD towardAggressor = ally->Relations().GetRelation(self);
      if (!allied || towardAggressor == RELATION_WAR || towardAggressor >= RELATION_ALLIED) continue;
      if (IsLocalSlot(e)) {
        AskLocalToJoinWar("HumanHonorAlliance", Civ().m_PlayerID, static_cast<LONG>(slot), true);
        continue;
      }
      if (IsLocalSlot(Civ().m_PlayerID)) UIQueueRelationNews("AllianceTriggeredWar", e, Civ().m_PlayerID);
      if (IsLocalSlot(static_cast<LONG>(slot))) UIQueueRelationNews("AllianceAidPlayer", e, Civ().m_PlayerID);
      ally->Relations().DeclareWar(self);
      if (CStoryGenerator* story = StoryRecorder())
        story->RecordAlliedWarAccepted(turn, e, static_cast<LONG>(slot), Civ().m_PlayerID);
    }
    if (Civ().Abilities().GetSuperAbility() == kSuperDominator) LaunchDominatorFleet();
    if (victim->Abilities().GetSuperAbility() == kSuperOrganizer)
      victim->Relations().SummonOrganizerAllies(self);
    else if (victim->Abilities().GetSuperAbility() == kSuperDominator)
      victim->Relations().LaunchDominatorFleet();
  }

  // Breaking a sharing treaty in which this empire gives offends every
  // major empire.
  std::vector<CCoreRef<ITreaty>> held;
  victim->Treaties().GetTreaties(held);
  bool brokeSharing = false;
  for (const CCoreRef<ITreaty>& treaty : held) {
    const DWORD kind = treaty->GetKind();
    if ((kind == TREATY_SHARE_RESEARCH || kind == TREATY_SHARE_ECONOMY) && treaty->IsActive() &&
        treaty->GetFirstParty() == &Civ())
      brokeSharing = true;
  }
  if (brokeSharing) {
    for (LONG s = 0; s < NUM_MAJOR_CIV_SLOTS; ++s)
      if (classCivilization* civ = LivingCivAt(s); civ != nullptr && civ != &Civ())
        civ->AI().m_Grievance[self] += kGrievanceBrokenTreaty;
    if (IsLocalSlot(Civ().m_PlayerID) && g_pGalaxy != nullptr)
      g_pGalaxy->Messages().QueueMessagePopup(Civ().Identity().GetRobotImage(false),
                                              RelationsTableText("Diplomacy", "Offended_Civ"), nullptr, -1,
                                              -1, 0);
  }
  CancelTreatiesWith(victim, false);
}

void CivRelations::SummonOrganizerAllies(ULONG attacker) {
  // The base game has no Super Organizer call to arms: no empire joins the
  // war for it, and the player is neither asked nor told.
  if (IsBaseEdition()) return;
  GameStateGuard guard;
  if (!IsCivSlot(attacker) || !IsCivSlot(Civ().m_PlayerID)) return;
  const ULONG self = static_cast<ULONG>(Civ().m_PlayerID);
  const LONG rallying = EffectiveEthics(Civ());
  for (LONG i = 0; i < NUM_CIV_SLOTS; ++i) {
    if (i == static_cast<LONG>(attacker) || i == Civ().m_PlayerID) continue;
    classCivilization* civ = LivingCivAt(i);
    if (civ == nullptr || civ->Relations().GetRelation(self) < RELATION_PEACE_MADE ||
        civ->Relations().GetRelation(attacker) == RELATION_WAR || EffectiveEthics(*civ) != rallying)
      continue;
    if (IsLocalSlot(i)) {
      AskLocalToJoinWar("HumanHelpSuperOrganizer", static_cast<LONG>(attacker), Civ().m_PlayerID, false);
      continue;
    }
    if (IsLocalSlot(static_cast<LONG>(attacker)))
      UIQueueRelationNews("SuperOrganizerTriggeredWar", i, static_cast<LONG>(attacker));
    if (IsLocalSlot(Civ().m_PlayerID))
      UIQueueRelationNews("HelpForTheSuperOrganizer", i, static_cast<LONG>(attacker));
    civ->Relations().DeclareWar(attacker);
  }
}

LONG CivRelations::LaunchDominatorFleet() {
  GameStateGuard guard;
  if (g_pGalaxy == nullptr) return 0;
  const LONG turn = CurrentTurn();
  if (m_DominatorFleetTurn != -1 && m_DominatorFleetTurn == turn) return 0;

  LONGLONG strength = 0;
  ForEachLiveShip([&](classStarShip& ship) {
    if (ship.GetOwner() != Civ().m_PlayerID || ship.IsFleet() || !ship.IsActive() || ship.IsStarbase() ||
        !ship.HasAbilityFlags(SHIP_ABILITY_ARMED))
      return;
    strength += ship.CalcMaxHitPoints() / 4 + static_cast<LONGLONG>(ship.GetDefense(-1)) + ship.GetAttack(-1);
  });

  classPlanet* planet = Civ().Planets().GetCapitalPlanet(false);
  if (planet == nullptr) planet = Civ().Planets().GetRandomPlanet();
  if (planet == nullptr) return 0;
  classShipTypes* design = g_pGalaxy->Ships().FindShipTypeByName(kDominatorDesign, false);
  if (design == nullptr) return 0;
  const float x = static_cast<float>(planet->GetTileX()) * kTileSize + kTileCentre;
  const float y = static_cast<float>(planet->GetTileY()) * kTileSize + kTileCentre;

  // A design without attack, defence or hull would divide by zero: it
  // counts as worth one point.
  const LONGLONG worth =
      std::max<LONGLONG>(static_cast<LONGLONG>(design->GetDefense(-1) + design->GetAttack(-1)) +
                             design->GetStats().lHitPoints / 4,
                         1);
  const LONG count =
      static_cast<LONG>(std::clamp<LONGLONG>(strength / 5 / worth, kDominatorMinShips, kDominatorMaxShips));

  std::vector<classStarShip*> made;
  for (LONG i = 0; i < count; ++i) {
    classStarShip* ship = g_pGalaxy->ShipRegistry().NewShipOfType(design, Civ().m_PlayerID, planet);
    if (ship == nullptr || ship->GetDesign() == nullptr) {
      // A failed launch is not stamped: the next war may try again.
      if (ship != nullptr) ship->Destroy(0);
      return static_cast<LONG>(made.size());
    }
    ship->SetActive(true);
    ship->SetName(RelationsTableText("Abilities", "SuperDominatorShip"));
    ship->SetPosition(WorldPoint{x, y, 0.0f});
    ship->RegisterWithSectorMapper();
    ship->PostMapMessage(MAP_MSG_SHOW);
    ship->m_lAiRole = kDominatorShipRole;
    ship->m_lAiMission = kMissionAttack;
    if (IsLocalSlot(Civ().m_PlayerID)) UIUpdateShipInList(ship, 1);
    made.push_back(ship);
  }

  const LONG logistics = Civ().Abilities().GetAbility(ABILITY_LOGISTICS);
  if (made.size() > 1 && logistics > 0) {
    const LONGLONG size = std::max<LONG>(made.front()->GetLogisticsCost(), 0);
    const LONGLONG fleets = (static_cast<LONGLONG>(made.size()) * size + logistics - 1) / logistics;
    size_t next = 0;
    for (LONGLONG f = 0; f < fleets && next < made.size(); ++f) {
      CFleet* fleet = g_pGalaxy->Fleets().CreateFleetAt(WorldPoint{x, y, 0.0f}, Civ().m_PlayerID, -1);
      if (fleet == nullptr) break;
      while (next < made.size() && fleet->AddShip(made[next], false, false)) ++next;
      fleet->RecalcStats();
      if (fleet->IsAwaitingOrders() && g_pGalaxy->Turn().IsCivsTurn(Civ().m_PlayerID))
        g_pGalaxy->Units().QueueShipToMove(fleet);
    }
  }
  m_DominatorFleetTurn = turn;
  return static_cast<LONG>(made.size());
}

LONG CivRelations::EnforceNeutralGround(ULONG zoneOwner, bool armedOnly) {
  GameStateGuard guard;
  if (g_pGalaxy == nullptr || !IsCivSlot(zoneOwner)) return 0;
  const LONG zone = static_cast<LONG>(zoneOwner);
  // Moving a unit re-files it with the mapper; the walk goes over a list of
  // the units first, so the ship list stays as it was while it is read.
  std::vector<classStarShip*> inZone;
  ForEachLiveShip([&](classStarShip& ship) {
    if (ship.GetOwner() != Civ().m_PlayerID || ship.IsOnTradeRoute() || (!ship.IsFleet() && ship.IsInFleet()))
      return;
    if (g_pGalaxy->Map().GetZOCOwner(ship.GetTileX(), ship.GetTileY()) != zone) return;
    if (armedOnly &&
        (ship.m_dwAbilities & (SHIP_ABILITY_ARMED | SHIP_ABILITY_TROOPS | SHIP_ABILITY_SPORE)) == 0)
      return;
    inZone.push_back(&ship);
  });
  LONG moved = 0;
  for (classStarShip* ship : inZone) {
    LONG col = 0;
    LONG row = 0;
    if (!FindTileOutsideZone(ship->GetTileX(), ship->GetTileY(), zone, col, row)) continue;
    ship->SetPosition(WorldPoint{static_cast<float>(col) * kTileSize + kTileCentre,
                                 static_cast<float>(row) * kTileSize + kTileCentre, ship->GetPosition().z});
    ship->RegisterWithSectorMapper();
    ship->PostMapMessage(MAP_MSG_REBUILD);
    ++moved;
  }
  return moved;
}

void CivRelations::CancelShipOrdersAgainst(LONG slot) {
  GameStateGuard guard;
  const auto ownedBySlot = [slot](const QVObject* target) {
    return target != nullptr && target->GetOwner() == slot;
  };
  ForEachLiveShip([&](classStarShip& ship) {
    if (ship.GetOwner() != Civ().m_PlayerID || ship.IsOnTradeRoute()) return;
    if (slot == -1 || ownedBySlot(ship.GetFirstTarget()) || ownedBySlot(ship.m_pTargetExtra))
      ship.ClearOrders(true);
  });
}

void CivRelations::CancelTreatiesWith(classCivilization* other, bool secondPartyOnly) {
  GameStateGuard guard;
  if (other == nullptr) return;
  // A copy: ending a treaty may reach back into the lists.
  std::vector<CCoreRef<ITreaty>> held = Civ().Treaties().m_Treaties;
  for (const CCoreRef<ITreaty>& treaty : held) {
    if (!treaty->IsActive()) continue;
    if (treaty->GetSecondParty() == other || (!secondPartyOnly && treaty->GetFirstParty() == other))
      treaty->Execute(false);
  }
}

// ---- Rankings

LONG CivRelations::GetStrongestEnemy() const {
  LONG best = 0;
  LONG found = -1;
  for (LONG s = 0; s < NUM_MAJOR_CIV_SLOTS; ++s) {
    const classCivilization* civ = LivingCivAt(s);
    if (civ == nullptr || civ == &Civ() ||
        civ->Relations().GetRelation(static_cast<ULONG>(Civ().m_PlayerID)) != RELATION_WAR)
      continue;
    const LONG score = RivalScore(*civ);
    if (score > best) {
      best = score;
      found = s;
    }
  }
  return found;
}

classCivilization* CivRelations::GetStrongestRival() const {
  LONG best = 0;
  classCivilization* found = nullptr;
  for (LONG s = 0; s < NUM_MAJOR_CIV_SLOTS; ++s) {
    classCivilization* civ = LivingCivAt(s);
    if (civ == nullptr || civ == &Civ()) continue;
    LONG score = RivalScore(*civ);
    // A human conqueror counts half, so the AI does not gang up on it alone.
    if (IsLocalSlot(s) && civ->Statistics().m_CivsDestroyed > 2) score /= 2;
    if (score > best) {
      best = score;
      found = civ;
    }
  }
  return found;
}

float CivRelations::GetStrengthRatio(classCivilization* other) {
  if (other == nullptr) return 1.0f;
  LONG own = Civ().Abilities().GetAbility(ABILITY_DIPLOMACY);
  LONG theirs = other->Abilities().GetAbility(ABILITY_DIPLOMACY);
  if (Civ().Ethics().m_EthicalType == ETHICS_GOOD) {
    own += 25;
    theirs += 25;
  }
  // A Diplomacy of -100 or less would divide by zero or flip the sign.
  const float below = std::max<float>(static_cast<float>(theirs) + 100.0f, 1.0f);
  return (static_cast<float>(own) + 100.0f) / below;
}

// ---- Memories

void CivRelations::StampDiplomacyTurn(ULONG slot) {
  if (IsCivSlot(slot)) m_LastDiplomacyTurn[slot] = CurrentTurn();
}

void CivRelations::SetGrievance(ULONG slot, float value) {
  if (IsCivSlot(slot)) Civ().AI().m_Grievance[slot] = value;
}

void CivRelations::Retire() {
  // The galaxy's end-of-game check runs at the next turn's victory tests.
  Civ().Identity().m_Retired = 1;
}

void RestoreRelationStampsAfterLoad(classCivilization& civ) {
  // The records come from a file: the most negative value has no turn of
  // its own.
  const auto warTurn = [&civ](LONG slot) {
    const LONG stamp = civ.Relations().m_WarDeclaredTurn[slot];
    return stamp == std::numeric_limits<LONG>::min() ? std::numeric_limits<LONG>::max() : std::abs(stamp);
  };
  for (LONG slot = 1; slot < NUM_CIV_SLOTS; ++slot) civ.Relations().m_LastDiplomacyTurn[slot] = warTurn(slot);
  // The fleet's turn waits for the ships (RestoreDominatorFleetTurnAfterLoad).
  civ.Relations().m_DominatorFleetTurn = -1;
}

void RestoreDominatorFleetTurnAfterLoad(classCivilization& civ) {
  // Only a launch this turn blocks another, and a war of this turn set it off.
  const LONG turn = CurrentTurn();
  civ.Relations().m_DominatorFleetTurn = -1;
  if (civ.Abilities().GetSuperAbility() != kSuperDominator) return;
  bool warOfThisTurn = false;
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    const LONG stamp = civ.Relations().m_WarDeclaredTurn[slot];
    if (civ.Relations().GetRelation(static_cast<ULONG>(slot)) == classCivilization::RELATION_WAR &&
        stamp != std::numeric_limits<LONG>::min() && std::abs(stamp) == turn)
      warOfThisTurn = true;
  }
  if (!warOfThisTurn) return;
  // A war record of 0 is also the record of a war never declared, one the
  // empire began the game with: at the first turn only the fleet itself
  // tells a launch, ships of its design, name and role that the empire owns.
  if (turn == 0) {
    const std::string name = RelationsTableText("Abilities", "SuperDominatorShip");
    bool fleetAtSea = false;
    ForEachLiveShip([&](classStarShip& ship) {
      const classShipTypes* design = ship.GetDesign();
      fleetAtSea = fleetAtSea || (ship.GetOwner() == civ.m_PlayerID && ship.m_lAiRole == kDominatorShipRole &&
                                  design != nullptr && std::strcmp(design->GetName(), kDominatorDesign) == 0 &&
                                  ship.GetName() == name);
    });
    if (!fleetAtSea) return;
  }
  civ.Relations().m_DominatorFleetTurn = turn;
}
