// An empire's record of the "Civs" section (its body, past the length word),
// loaded into a fresh empire of a galaxy of the target's own, at the newest
// version and at version 2. Seeds are records the project writes: a new
// empire, one with history, sets, agents, a queue and an election, and one
// holding a role design that waits for publication.
#include <memory>

#include "core/membuffer.h"
#include "data/empire_records.h"
#include "data/ship_types.h"
#include "empire/civilization.h"
#include "empire/election.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy.h"
#include "objects/spy_agent.h"
#include "platform/format.h"
#include "platform/safeguards.h"

namespace {

qvfuzz::Bytes BodyOf(const classCivilization& civ) {
  MemBuffer out(nullptr);
  civ.SaveCivRecord(out);
  void* data = nullptr;
  DWORD size = 0;
  out.GetData(data, size);
  const auto* bytes = static_cast<const unsigned char*>(data);
  return qvfuzz::Bytes(bytes + sizeof(DWORD), bytes + size);
}

}  // namespace

QV_FUZZ_TARGET(civilization_record) {
  GalaxyScope scratch;
  for (DWORD version : {qvfuzz::kCurrentSaveVersion, DWORD{2}}) {
    auto civ = std::make_unique<classCivilization>(0);
    DWORD used = 0;
    civ->LoadCivRecord(data, static_cast<DWORD>(size), used, version);
  }
}

QV_FUZZ_SEEDS(civilization_record, seeds) {
  GalaxyScope scratch;
  classCivilization plain(0);
  seeds.push_back(BodyOf(plain));

  classCivilization civ(0);
  civ.m_PlayerID = 3;
  civ.m_DisplayName = "Seed Realm";
  civ.ResetResearch(6);
  civ.m_TechPoints[4] = 90;
  civ.GetHistory(2)[10] = 55;
  civ.m_SuperProjectIds = {1, 5};
  civ.m_NamedRecords.emplace("Spire", classCivilization::NamedRecord{2, 3, 4});
  civ.GetElection()->SetPartyCount(3);
  civ.GetElection()->SetSeats(2, 70);
  civ.ResetImprovementObsolescence(2);
  civ.SetImprovementObsolete(1, true);
  auto* agent = new classSpyAgent();
  agent->SetOwnerIndex(3);
  agent->SetTargetIndex(1);
  agent->SetPlanetIndex(7);
  agent->SetTile(nullptr, 2, 5);
  civ.AddOwnAgent(agent);
  ONNMessage queued;
  queued.m_Kind = 5;
  plat::CopyString(queued.m_Headline, sizeof queued.m_Headline, "Seed news");
  civ.PostMessage(queued, false);
  seeds.push_back(BodyOf(civ));

  // A role design the AI accepted in this turn's round, still waiting for
  // its publication: the record carries it.
  classCivilization designer(0);
  auto* waiting = new classShipTypes();
  waiting->SetName("0-Fighter M2");
  waiting->SetAIDesigned(1);
  designer.m_RoleDesign[4] = waiting;
  designer.m_RoleDesignPending[4] = 1;
  designer.m_RoleDesignsMade = 1;
  seeds.push_back(BodyOf(designer));
}
