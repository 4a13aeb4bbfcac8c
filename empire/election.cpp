/*
 * Keeps one empire's senate and estimates how its parties and public would vote. The seats are
 * sized first, because the party setters test an id against their count; the ruling party is then
 * chosen or set, and the bonus table is rebuilt from the own and ruling parties only when asked.
 * Votes and polls draw random numbers and leave the senate unchanged, so the same question can get
 * different answers. Saving and loading share one fixed field order, which includes the computed
 * bonus table.
 */
#include "empire/election.h"

#include <algorithm>
#include <cstring>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "data/political_party.h"
#include "data/record_io.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/empire_texts.h"
#include "galaxy/galaxy_registries.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

constexpr DWORD kTableBytes = sizeof(LONG) * NUM_ABILITIES;

// A negative id, such as the -1 for no party, gives null, so callers need only one test.
const classPoliticalPartyType* Party(LONG id) {
  return g_pGalaxy != nullptr && id >= 0 ? g_pGalaxy->Registries().FindPoliticalPartyById(id) : nullptr;
}

// Gives 0..modulus-1. A modulus of zero or below gives 0 without drawing, which also avoids a
// division by zero.
LONG Rand(LONG modulus) {
  return modulus > 0 ? static_cast<LONG>(crt_rand() % static_cast<unsigned>(modulus)) : 0;
}

}  // namespace

void classElection::SetPartyCount(DWORD count) { m_Seats.assign(count, 0); }

LONG classElection::GetSeats(LONG party) const {
  return party >= 0 && static_cast<size_t>(party) < m_Seats.size() ? m_Seats[static_cast<size_t>(party)] : 0;
}

void classElection::SetSeats(LONG party, LONG seats) {
  if (party >= 0 && static_cast<size_t>(party) < m_Seats.size()) m_Seats[static_cast<size_t>(party)] = seats;
}

void classElection::SetRulingParty(LONG party) {
  m_lRulingParty = party >= 0 && static_cast<size_t>(party) < m_Seats.size() ? party : -1;
}

void classElection::SetOwnParty(LONG party) {
  m_lOwnParty = party >= 0 && static_cast<size_t>(party) < m_Seats.size() ? party : -1;
}

// Only a strictly larger count replaces the leader, so a tie goes to the lowest id: seats 30, 40,
// 40 give party 1. The bonus table keeps its old values until RecalcSenateBonus runs.
LONG classElection::DetermineRulingParty() {
  LONG best = -1;
  for (size_t i = 0; i < m_Seats.size(); ++i)
    if (best == -1 || m_Seats[i] > m_Seats[static_cast<size_t>(best)]) best = static_cast<LONG>(i);
  return m_lRulingParty = best;
}

void classElection::RecalcSenateBonus() {
  // Cleared first because the terms below are added; repeated calls must not pile up, and an
  // unknown own party must leave no bonus.
  std::fill(std::begin(m_SenateBonus), std::end(m_SenateBonus), 0);
  const classPoliticalPartyType* own = Party(m_lOwnParty);
  if (own == nullptr) return;
  const bool rules = m_lOwnParty == m_lRulingParty;
  for (int i = 0; i < NUM_ABILITIES; ++i) m_SenateBonus[i] += rules ? own->GetBonus(i) : own->GetPenalty(i);
  // Comes on top of the own party's penalty, which already applies as the own party is not ruling.
  // Under a third party's rule only the own penalty counts.
  if (own->m_OpposingID >= 0 && own->m_OpposingID == m_lRulingParty)
    if (const classPoliticalPartyType* opposing = Party(own->m_OpposingID))
      for (int i = 0; i < NUM_ABILITIES; ++i) m_SenateBonus[i] += opposing->GetPenalty(i);
}

LONG classElection::GetPartyVote(LONG party, LONG remaining, LONG approval) const {
  const classPoliticalPartyType* own = Party(m_lOwnParty);
  if (Party(party) == nullptr || own == nullptr || Party(own->m_OpposingID) == nullptr) return 0;
  if (approval == 0) approval = 1;
  // Approval 20 gives 0..19, while approval 60 loses at most 19 points and gives 41..60.
  if (party == m_lOwnParty) return approval <= 30 ? Rand(approval) : approval - Rand(20);
  // Runs against approval: 20 gives 61..80, 60 gives 0..39.
  if (party == own->m_OpposingID) {
    if (approval < 30) return 100 - Rand(20) - approval;
    if (approval == 100) return 0;
    return Rand(100 - approval);
  }
  return remaining > 0 ? Rand(remaining) : 0;
}

LONG classElection::PollPartySupport(std::vector<LONG>& result, LONG kind, LONG slot) const {
  result.assign(m_Seats.size(), 0);
  if (empire_texts::CivAt(m_lCivilization) == nullptr) return 0;
  // The level around which the parties other than the own and opposing ones scatter. For kind 2,
  // slot 3 draws from 0..39.
  LONG base = 0;
  if (kind == 1)
    base = CalcWarSupport(m_lCivilization, slot);
  else if (kind == 2)
    base = slot == -1 ? Rand(10) : Rand(10 * slot + 10);
  else
    base = Rand(80) + 10;
  const classPoliticalPartyType* own = Party(m_lOwnParty);
  const LONG opposing = own != nullptr ? own->m_OpposingID : -1;
  LONG sum = 0;
  for (size_t i = 0; i < m_Seats.size(); ++i) {
    const LONG party = static_cast<LONG>(i);
    if (Party(party) == nullptr) continue;
    const LONG r = static_cast<LONG>(crt_rand());
    // The own party gives 91..100 and the opposing one 0..9; with base 50 the others give 40..59.
    // A low base can fall below zero, hence the clamp.
    LONG support = party == m_lOwnParty ? 100 - r % 10 : party == opposing ? r % 10 : r % 20 + base - 10;
    support = std::clamp<LONG>(support, 0, 100);
    // Support 97 with 40 seats adds 38; each party's fraction is dropped before summing.
    result[i] = static_cast<LONG>(static_cast<LONGLONG>(support) * m_Seats[i] / 100);
    sum += result[i];
  }
  return sum;
}

LONG CalcWarSupport(LONG slot, LONG target) {
  const classCivilization* civ = empire_texts::CivAt(slot);
  const classCivilization* other = empire_texts::CivAt(target);
  if (civ == nullptr || other == nullptr) return Rand(80) + 10;
  const LONG relation = static_cast<LONG>(civ->Relations().GetRelation(static_cast<ULONG>(target)));
  // Drops sharply where peace turns warmer: relation 4 gives 54, relation 5 gives 45.
  LONGLONG support = relation < 5 ? 58 - relation : 50 - relation;
  const LONGLONG own = civ->Statistics().m_MilitaryMight;
  const LONGLONG theirs = other->Statistics().m_MilitaryMight;
  // Below 35 or above 65 only a lead in might counts, by a flat 10. In between, a gap over 20
  // moves support by a third either way: at relation 1, a lead of 60 gives 57 + 20 = 77.
  if (civ->Ethics().m_Alignment < 35) {
    if (own - theirs > 20) support += 10;
  } else if (civ->Ethics().m_Alignment > 65) {
    if (own - theirs > 20) support -= 10;
  } else if (own - theirs > 20) {
    support += (own - theirs) / 3;
  } else if (theirs - own > 20) {
    support -= (theirs - own) / 3;
  }
  return static_cast<LONG>(std::clamp<LONGLONG>(support, 10, 90));
}

void classElection::Save(MemBuffer& out) const {
  out.WriteValue(m_lCivilization);
  out.WriteValue(m_lRulingParty);
  out.WriteValue(m_lOwnParty);
  out.WriteValue(static_cast<DWORD>(m_Seats.size() * sizeof(LONG)));
  if (!m_Seats.empty()) out.Write(m_Seats.data(), static_cast<DWORD>(m_Seats.size() * sizeof(LONG)));
  out.WriteValue(kTableBytes);
  out.Write(m_SenateBonus, kTableBytes);
  out.WriteValue(kTableBytes);
  out.Write(m_Spare, kTableBytes);
  out.WriteValue(m_lSpare);
}

bool classElection::Load(const void* data, DWORD size) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  Reset();
  DWORD seatBytes = 0;
  in.ReadValue(m_lCivilization);
  in.ReadValue(m_lRulingParty);
  in.ReadValue(m_lOwnParty);
  in.ReadValue(seatBytes);
  // The seats' length is the stored party count: held to the body, so a
  // damaged length allocates nothing it cannot fill.
  if (reader.Failed() || seatBytes > in.BytesLeft()) {
    DebugError("Election: the seats' length %lu runs past the record", static_cast<unsigned long>(seatBytes));
    Reset();
    return false;
  }
  m_Seats.assign(seatBytes / sizeof(LONG), 0);
  if (!m_Seats.empty()) in.Read(m_Seats.data(), static_cast<DWORD>(m_Seats.size() * sizeof(LONG)));
  // Passes over a partial last seat so the next table's length is read from its right place: 10
  // bytes make two seats and leave 2.
  in.Read(nullptr, seatBytes % sizeof(LONG));
  if (!ReadCappedBlock(in, m_SenateBonus, kTableBytes, "Election") ||
      !ReadCappedBlock(in, m_Spare, kTableBytes, "Election")) {
    Reset();
    return false;
  }
  in.ReadValue(m_lSpare);
  return true;
}

void classElection::Reset() {
  m_lCivilization = -1;
  m_lRulingParty = -1;
  m_lOwnParty = -1;
  m_Seats.clear();
  std::fill(std::begin(m_SenateBonus), std::end(m_SenateBonus), 0);
  std::fill(std::begin(m_Spare), std::end(m_Spare), 0);
  m_lSpare = 0;
}
