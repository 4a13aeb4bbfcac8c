// Government, parties and elections: the government type, the empire's
// own party and its senate (the election record), the AI's elections, and
// the approval rating the statistics average.
#include "empire/civilization_elections.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/ini_file.h"
#include "core/safe_format.h"
#include "data/political_party.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/election.h"
#include "empire/empire_texts.h"
#include "empire/empire_walks.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/story_log.h"
#include "objects/colony.h"
#include "platform/crt_rand.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// Turns from one election to the next: one held on turn 40 sets the next for turn 65.
constexpr LONG kElectionInterval = 25;
// Colonies below this morale count as unhappy; one at exactly 30 doesn't.
constexpr LONG kUnhappyMorale = 30;
constexpr const char* kPartyNotFound = "Political Party String Not Found";

// A null result stands for an id that names no party, negative ids and a missing galaxy included.
// The callers below use it as their validity test.
const classPoliticalPartyType* Party(LONG id) {
  return g_pGalaxy != nullptr && id >= 0 ? g_pGalaxy->Registries().FindPoliticalPartyById(id) : nullptr;
}

LONG PartyCount() { return g_pGalaxy != nullptr ? g_pGalaxy->Registries().GetPoliticalPartyCount() : 0; }

// ChooseAIParty's weight of each ability: the AI cares most for its
// economy, speed and trade routes.
LONG PartyWeight(int ability) {
  // A weight multiplies the party's bonus and so sets the top of a random draw. A bonus of 2 gives
  // speed a draw from 0 to 202, economics one from 0 to 42, and an ability not listed one from 0
  // to 2.
  switch (ability) {
    case ABILITY_ECONOMICS:
      return 21;
    case ABILITY_SPEED:
    case ABILITY_TRADE_ROUTES:
      return 101;
    case ABILITY_WEAPONS:
    case ABILITY_DEFENSE:
    case ABILITY_MORALE:
    case ABILITY_RESEARCH:
    case ABILITY_CULTURE:
    case ABILITY_TRADE:
    case ABILITY_DIPLOMACY:
    case ABILITY_HITPOINTS:
    case ABILITY_SOLDIERING:
      return 11;
    default:
      return 1;
  }
}

}  // namespace

// m_Government keeps the old type until the last line, since the scheduling test and the story
// entry both need it. On turn 12, a change from 0 to 2 sets the next election for turn 13; going
// from 2 to 3 leaves the date alone, and going back to 0 sets it to -1.
void CivElections::SetGovernment(LONG type) {
  if (type == m_Government) return;
  if (m_Government == 0 && g_pGalaxy != nullptr)
    m_NextElectionTurn = g_pGalaxy->Calendar().GetTurnNumber() + 1;
  if (type == 0) m_NextElectionTurn = -1;
  if (CStoryGenerator* story = GalaxyStoryGenerator())
    story->Record(STORY_GOVERNMENT_CHANGED, g_pGalaxy->Calendar().GetTurnNumber(), {Civ().m_PlayerID},
                  {type, m_Government});
  m_Government = type;
}

LONG CivElections::CountUnhappyColonies() const {
  LONG count = 0;
  empire_walks::ForEachOwnColony(Civ().m_PlayerID, [&](LONG, const classColony& colony) {
    if (colony.m_lMorale < kUnhappyMorale) ++count;
  });
  return count;
}

// Tries the ids from 0 up to the party count. The best score starts at 0 and must be beaten, so a
// party scoring 0 or less isn't picked, and the lower id wins a tie. Since scores are partly
// random, two calls can choose differently.
LONG CivElections::ChooseAIParty() const {
  LONG best = 0;
  LONGLONG bestScore = 0;
  for (LONG id = 0; id < PartyCount(); ++id) {
    const classPoliticalPartyType* party = Party(id);
    if (party == nullptr) continue;
    LONGLONG score = 0;
    for (int i = 0; i < NUM_ABILITIES; ++i) {
      LONGLONG v = static_cast<LONGLONG>(party->GetBonus(i)) * PartyWeight(i);
      // Only gains are drawn at random; losses count in full. With weight 11, a bonus of 3 adds
      // between 0 and 33, while a bonus of -2 takes off 22 each time.
      if (v > 0) v = static_cast<LONGLONG>(crt_rand()) % (v + 1);
      score += v;
    }
    if (score > bestScore) {
      bestScore = score;
      best = party->m_ID;
    }
  }
  return best;
}

// Gives all 100 seats to the own party, so it replaces an election result. The getters and both
// election methods call it when a party or the ruling party is missing.
void CivElections::SetupElection() {
  if (!m_Election) return;
  if (Party(m_PoliticalParty) == nullptr) {
    m_PoliticalParty = empire_texts::IsLocalPlayer(Civ().m_PlayerID)
                           ? GetPreferenceInt("Setup", "PoliticalParty", 0)
                           : ChooseAIParty();
    // A preference may hold any number, so one outside the party list falls back to party 0.
    if (m_PoliticalParty < 0 || m_PoliticalParty >= PartyCount()) m_PoliticalParty = 0;
  }
  m_Election->SetPartyCount(static_cast<DWORD>(std::max<LONG>(PartyCount(), 0)));
  m_Election->SetOwnParty(m_PoliticalParty);
  m_Election->SetRulingParty(m_PoliticalParty);
  m_Election->SetSeats(m_PoliticalParty, 100);
  m_Election->RecalcSenateBonus();
  m_Election->m_lCivilization = Civ().m_PlayerID;
}

LONG CivElections::GetRulingParty() const {
  return m_Election ? m_Election->GetRulingParty() : m_PoliticalParty;
}

// 0 is also a valid party id, so a caller can't tell a missing opponent from party 0 by the
// result.
LONG CivElections::GetOpposingParty() const {
  const classPoliticalPartyType* party = Party(m_PoliticalParty);
  return party != nullptr && party->m_OpposingID >= 0 ? party->m_OpposingID : 0;
}

const char* CivElections::GetPartyName() {
  if (const classPoliticalPartyType* party = Party(m_PoliticalParty)) return party->m_DisplayName;
  // Repairs the senate for later calls; this call still returns the fallback text. Without an
  // election record SetupElection does nothing.
  SetupElection();
  return kPartyNotFound;
}

const char* CivElections::GetRulingPartyName() {
  if (!m_Election) return kPartyNotFound;
  if (const classPoliticalPartyType* party = Party(m_Election->GetRulingParty())) return party->m_DisplayName;
  SetupElection();
  return kPartyNotFound;
}

LONG CivElections::GetRulingPartySupport() const {
  if (!m_Election) return 0;
  const LONG ruling = m_Election->GetRulingParty();
  return ruling >= 0 ? m_Election->GetSeats(ruling) : 0;
}

const char* CivElections::GetLeadingPartyName() const {
  if (!m_Election) return kPartyNotFound;
  LONG leader = -1;
  LONG most = 0;
  for (DWORD party = 0; party < m_Election->GetPartyCount(); ++party) {
    const LONG seats = m_Election->GetSeats(static_cast<LONG>(party));
    // The first party leads even with no seats, and a later one must have more to replace it:
    // seats of 0, 40 and 40 make party 1 the leader.
    if (leader < 0 || seats > most) {
      leader = static_cast<LONG>(party);
      most = seats;
    }
  }
  if (const classPoliticalPartyType* party = Party(leader)) return party->m_DisplayName;
  return kPartyNotFound;
}

LONG CivElections::GetOwnPartySeats() const {
  return m_Election ? m_Election->GetSeats(m_PoliticalParty) : 0;
}

LONG CivElections::GetSenateBonus(int ability) const {
  return m_Election ? m_Election->GetSenateBonus(ability) : 0;
}

// The array must hold at least count entries, with the party id as index.
void CivElections::SetSenateSeats(const LONG* seats, LONG count) {
  if (!m_Election || seats == nullptr) return;
  for (LONG i = 0; i < count; ++i) m_Election->SetSeats(i, seats[i]);
}

// Without a senate nobody can object, so the result is empty and the support is full.
LONG CivElections::PollPartySupport(std::vector<LONG>& result, LONG kind, LONG slot) const {
  if (!m_Election) {
    result.clear();
    return 100;
  }
  return m_Election->PollPartySupport(result, kind, slot);
}

bool CivElections::IsLeadersPartyInPower() const {
  return !m_Election || m_Election->GetRulingParty() == m_PoliticalParty;
}

// The own party draws its votes first, then its opponent, then the others in id order, and what
// remains is scattered at random. The senate takes the votes only when all are settled. The ruling
// party is then determined and the bonus recalculated.
void CivElections::HoldElection() {
  if (!m_Election || Party(m_PoliticalParty) == nullptr) return;
  if (m_Election->GetRulingParty() == -1) SetupElection();
  const LONG own = m_PoliticalParty;
  const LONG opposing = GetOpposingParty();
  const classPoliticalPartyType* ruling = Party(m_Election->GetRulingParty());
  if (ruling == nullptr || Party(opposing) == nullptr) return;

  DebugMessage("Election");
  DebugMessage("%s senate and their party in control is %d", Civ().Banner().m_DisplayName.c_str(),
               static_cast<int>(m_Election->GetRulingParty()));
  DebugMessage("%s running for re-election...", ruling->m_DisplayName);
  // Kept now because DetermineRulingParty replaces it, and the message below compares before and
  // after.
  const LONG previous = m_Election->GetRulingParty();

  const LONG approval = Civ().Statistics().GetApprovalRating();
  const LONG count = static_cast<LONG>(m_Election->GetPartyCount());
  std::vector<LONG> votes(static_cast<size_t>(count), 0);
  auto vote = [&](LONG party) -> LONG& { return votes[static_cast<size_t>(party)]; };
  const LONG ownVotes = m_Election->GetPartyVote(own, 100, approval);
  const LONG opposingVotes = m_Election->GetPartyVote(opposing, 100 - ownVotes, approval);
  // The vote helper doesn't check its index, so an id beyond the senate's party count must be kept
  // out here.
  if (own < count) vote(own) = ownVotes;
  if (opposing < count) vote(opposing) = opposingVotes;
  // With 45 votes for the own party and 30 for its opponent, 25 are left for the others.
  LONG left = 100 - ownVotes - opposingVotes;
  for (LONG i = 0; i < count; ++i) {
    if (i == own || i == opposing) continue;
    if (Party(i) == nullptr) {
      // Marks an id without a party. The random draw skips such ids too, so the -1 is what
      // SetSeats receives.
      vote(i) = -1;
      continue;
    }
    vote(i) = m_Election->GetPartyVote(i, left, approval);
    left -= vote(i);
  }
  // The rest of the seats go to parties drawn at random. A left below 0
  // (the own and the opposing party's draws overlap) spreads nothing.
  while (left > 0 && count > 0) {
    const LONG party = static_cast<LONG>(crt_rand() % static_cast<unsigned>(count));
    if (Party(party) == nullptr) continue;
    // Draws from 1 to left: with 5 left, the remainder 0 to 4 plus 1. Each round hands out at
    // least one seat and can't overshoot.
    const LONG seats = static_cast<LONG>(crt_rand() % static_cast<unsigned>(left)) + 1;
    vote(party) += seats;
    left -= seats;
  }
  for (LONG i = 0; i < count; ++i) m_Election->SetSeats(i, votes[static_cast<size_t>(i)]);
  m_Election->DetermineRulingParty();
  m_Election->RecalcSenateBonus();

  const LONG turn = g_pGalaxy != nullptr ? g_pGalaxy->Calendar().GetTurnNumber() : 0;
  classCivilization* local = empire_texts::LocalCiv();
  // The random draw comes last, so it is made only when the other tests pass. Moving it would
  // change how many numbers each election takes from the shared generator. About one election in
  // ten gets through.
  if (turn >= 2 && local != nullptr &&
      (local == &Civ() || local->Relations().GetRelation(static_cast<ULONG>(Civ().m_PlayerID)) > 0) &&
      crt_rand() % 10 == 3) {
    const bool rulesNow = m_Election->GetRulingParty() == own;
    const bool ruledBefore = previous == own;
    // The last test is reached only when the party ruled both times or neither time. Neither gives
    // the \"Lack\" text; ruling both times leaves the key null and shows nothing.
    const char* key = rulesNow && !ruledBefore   ? "AlienElectionWon"
                      : ruledBefore && !rulesNow ? "AlienElectionLost"
                      : !ruledBefore             ? "AlienElectionLack"
                                                 : nullptr;
    if (key != nullptr) {
      std::string text;
      FormatTableText(text, empire_texts::Text("Dialog", key), "%s %s %s", Civ().Banner().m_RaceLeader.c_str(),
                      Party(own)->m_DisplayName, Civ().Banner().m_DisplayName.c_str());
      GetUiPort().ShowMessageAt(local->Identity().GetRobotImage(true), text.c_str(), nullptr, -1, -1);
    }
  }
  m_NextElectionTurn = turn + kElectionInterval;
}

// Follows the same order as HoldElection but returns the shares and the outcome to the caller
// instead of showing a message. Without a senate the shares are all 0 and both flags false.
CivElections::PlayerElection CivElections::HoldPlayerElection(std::vector<LONG>& shares) {
  PlayerElection outcome;
  const LONG count = std::max<LONG>(PartyCount(), 0);
  shares.assign(static_cast<size_t>(count), 0);
  if (!m_Election) return outcome;
  if (m_Election->GetRulingParty() == -1) SetupElection();
  // Read after SetupElection, which may have replaced a party id that names no party. A senate set
  // up just now also counts as ruled by the own party before the vote.
  const LONG own = m_PoliticalParty;
  const LONG rival = GetOpposingParty();
  outcome.ruledBefore = m_Election->GetRulingParty() == own;
  // A party outside the share array (a saved party id the data no longer
  // has) takes no share.
  const auto share = [&shares](LONG party) -> LONG* {
    return party >= 0 && static_cast<size_t>(party) < shares.size() ? &shares[static_cast<size_t>(party)]
                                                                     : nullptr;
  };

  const LONG approval = Civ().Statistics().GetApprovalRating();
  const LONG ownShare = m_Election->GetPartyVote(own, 100, approval);
  const LONG rivalShare = m_Election->GetPartyVote(rival, 100 - ownShare, approval);
  if (LONG* s = share(own)) *s = ownShare;
  if (LONG* s = share(rival)) *s = rivalShare;
  LONG left = 100 - ownShare - rivalShare;
  if (g_pGalaxy != nullptr)
    for (const classPoliticalPartyType* party = g_pGalaxy->Registries().GetFirstPoliticalParty();
         party != nullptr; party = static_cast<const classPoliticalPartyType*>(party->GetNext())) {
      if (party->m_ID == own || party->m_ID == rival) continue;
      LONG* s = share(party->m_ID);
      if (s == nullptr) continue;
      *s = std::min(m_Election->GetPartyVote(party->m_ID, left, approval), std::max<LONG>(left, 0));
      // The share was capped at what is left and at no less than 0 left, so a positive remainder
      // can't turn negative here, whatever the party draws.
      left -= *s;
    }
  // The rest goes to parties drawn at random. Without parties there is no
  // one to give it to (and no modulus to draw with).
  while (left > 0 && count > 0) {
    LONG* s = share(static_cast<LONG>(crt_rand() % static_cast<unsigned>(count)));
    const LONG seats = static_cast<LONG>(crt_rand() % static_cast<unsigned>(left)) + 1;
    if (s == nullptr) continue;
    *s += seats;
    left -= seats;
  }

  // The senate gets the same numbers the caller sees, and they must be in place before the ruling
  // party is determined.
  SetSenateSeats(shares.data(), count);
  m_Election->DetermineRulingParty();
  m_Election->RecalcSenateBonus();
  outcome.rulesNow = m_Election->GetRulingParty() == own;
  m_NextElectionTurn = (g_pGalaxy != nullptr ? g_pGalaxy->Calendar().GetTurnNumber() : 0) + kElectionInterval;
  return outcome;
}
