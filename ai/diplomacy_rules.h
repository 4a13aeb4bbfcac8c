// What the AI's diplomacy, tribute, speech, help and surrender rules share:
// the calendar, the local player, the translator, the trade screen's
// proposal modes and the unsigned might the comparisons use. Private to ai/.
//
// Threads: as their callers (the AI worker under the game-state lock the
// round holds, or the main thread at the end of the AI moves and of the
// turn). They only read, except OpenProposal, which queues the trade
// screen through the UI port.
#pragma once

#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/empire_texts.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_techs.h"
#include "ports/ui_port.h"

namespace aidiplo {

// The trade screen's proposal modes.
constexpr LONG kProposePeace = 8;
constexpr LONG kDemandTribute = 9;
constexpr LONG kProposeTechExchange = 11;
constexpr LONG kProposeAllianceAgainstLeader = 12;
constexpr LONG kProposeLeaderAlliance = 13;
constexpr LONG kCallForHelp = 18;

// The super abilities the rules name.
constexpr LONG kDiplomat = 0;
constexpr LONG kManipulator = 7;

// The speech kinds (the values of m_PendingWar are the first ones).
enum SpeechKind : DWORD {
  SPEECH_WAR_WORSE = 1,
  SPEECH_WAR = 2,
  SPEECH_WAR_DEFEND_FRIEND = 3,
  SPEECH_WAR_STOP_AGGRESSION = 4,
  SPEECH_WAR_PAID = 5,
  SPEECH_WAR_ON_THREAT = 7,
  SPEECH_SURRENDER_TO_PLAYER_AT_WAR = 9,
  SPEECH_SURRENDER_TO_OTHER_LONG_WAR = 11,
  SPEECH_SURRENDER_TO_OTHER_SHORT_WAR = 12,
  SPEECH_SURRENDER_TO_PLAYER = 14,
  SPEECH_SURRENDER_TO_OTHER = 15,
  SPEECH_TEAM_SURRENDER_TO_PLAYER = 16,
  SPEECH_TEAM_SURRENDER_TO_OTHER = 17,
  SPEECH_THREAT_WARNING = 69,
  SPEECH_SHIP_THREAT = 70,
  SPEECH_INFLUENCE_BASE = 71,
  SPEECH_MILITARY_BASE = 72,
  SPEECH_HELPS_PLAYER = 73,
  SPEECH_GOES_TO_WAR = 74,
  SPEECH_HELPS_PLAYER_NO_WAR = 75,
  SPEECH_GOES_TO_WAR_NO_WAR = 76,
};

using empire_texts::CivAt;
using empire_texts::IsLocalPlayer;
using empire_texts::LocalCiv;

// Alignment classes of the alliance rules (99 good, 50 neutral, 1 evil):
// this empire's bounds are wider than the other's.
inline LONG OwnAlignmentClass(LONG alignment) { return alignment > 65 ? 99 : alignment >= 35 ? 50 : 1; }
inline LONG OtherAlignmentClass(LONG alignment) { return alignment > 60 ? 99 : alignment >= 40 ? 50 : 1; }

inline LONG Year() { return g_pGalaxy->Calendar().m_lYear; }
inline LONG Turn() { return g_pGalaxy->Calendar().GetTurnNumber(); }
inline ULONG USlot(const classCivilization* civ) { return static_cast<ULONG>(civ->m_PlayerID); }
inline bool IsLocal(const classCivilization* civ) { return civ != nullptr && IsLocalPlayer(civ->m_PlayerID); }
inline bool IsLiving(const classCivilization* civ) {
  return civ != nullptr && civ->Banner().m_Eliminated == 0;
}

// Might and shares compare as the unsigned figures they are.
inline ULONGLONG Might(const classCivilization* civ) {
  return static_cast<DWORD>(civ->Statistics().m_MilitaryMight);
}
inline ULONGLONG UnsignedOf(LONG value) { return static_cast<DWORD>(value); }

// Whether the empire has researched the galaxy's means of talking.
inline bool HasTranslator(classCivilization* civ) {
  const LONG tech = g_pGalaxy->Techs().GetSpecialTechId(classGalaxy::SPECIAL_TECH_UNIVERSAL_TRANSLATOR);
  return civ != nullptr && tech >= 0 && civ->Research().HasTech(tech);
}

// The trade screen opens for the local player with the speaker's proposal.
inline void OpenProposal(const classCivilization& speaker, LONG mode) {
  GetUiPort().OpenDiplomacy(speaker.m_PlayerID, mode);
}

// A level lowered by one on both sides, written straight into the tables
// (no story event, no music), as the tribute rules do.
inline void LowerBothRelations(classCivilization& a, classCivilization& b) {
  a.Relations().m_Relation[b.m_PlayerID] -= 1;
  b.Relations().m_Relation[a.m_PlayerID] -= 1;
}

}  // namespace aidiplo
