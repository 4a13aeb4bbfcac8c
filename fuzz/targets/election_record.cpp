// An empire's saved senate (the election record's body): the whole input
// is the body.
#include <vector>

#include "core/membuffer.h"
#include "empire/election.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(election_record) {
  classElection election;
  election.Load(data, static_cast<DWORD>(size));
}

QV_FUZZ_SEEDS(election_record, seeds) {
  classElection election;
  election.SetPartyCount(4);
  election.SetSeats(1, 60);
  election.SetSeats(3, 40);
  election.m_lCivilization = 2;
  election.m_SenateBonus[8] = 3;
  MemBuffer out(nullptr);
  election.Save(out);
  void* body = nullptr;
  DWORD length = 0;
  out.GetData(body, length);
  const auto* bytes = static_cast<const unsigned char*>(body);
  seeds.emplace_back(bytes, bytes + length);
}
