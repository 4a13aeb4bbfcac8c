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
#include "empire/civilization_ai.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_records.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/election.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_scope.h"
#include "objects/spy_agent.h"
#include "platform/format.h"
#include "platform/safeguards.h"

namespace {

qvfuzz::Bytes BodyOf(const classCivilization& civ) {
  MemBuffer out(nullptr);
  civ.Records().SaveCivRecord(out);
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
    auto civ = std::make_unique<CivilizationState>(0);
    DWORD used = 0;
    civ->Records().LoadCivRecord(data, static_cast<DWORD>(size), used, version);
  }
}

QV_FUZZ_SEEDS(civilization_record, seeds) {
  GalaxyScope scratch;
  CivilizationState plain(0);
  seeds.push_back(BodyOf(plain));

  CivilizationState civ(0);
  civ.m_PlayerID = 3;
  civ.Banner().m_DisplayName = "Seed Realm";
  civ.Research().ResetResearch(6);
  civ.Research().m_TechPoints[4] = 90;
  civ.Statistics().GetHistory(2)[10] = 55;
  civ.Improvements().m_SuperProjectIds = {1, 5};
  civ.Improvements().m_NamedRecords.emplace("Spire", CivImprovements::NamedRecord{2, 3, 4});
  civ.Elections().GetElection()->SetPartyCount(3);
  civ.Elections().GetElection()->SetSeats(2, 70);
  civ.Improvements().ResetImprovementObsolescence(2);
  civ.Improvements().SetImprovementObsolete(1, true);
  auto* agent = new classSpyAgent();
  agent->SetOwnerIndex(3);
  agent->SetTargetIndex(1);
  agent->SetPlanetIndex(7);
  agent->SetTile(nullptr, 2, 5);
  civ.Espionage().AddOwnAgent(agent);
  ONNMessage queued;
  queued.m_Kind = 5;
  plat::CopyString(queued.m_Headline, sizeof queued.m_Headline, "Seed news");
  civ.Messages().PostMessage(queued, false);
  seeds.push_back(BodyOf(civ));

  // A role design the AI accepted in this turn's round, still waiting for
  // its publication: the record carries it.
  CivilizationState designer(0);
  auto* waiting = new classShipTypes();
  waiting->SetName("0-Fighter M2");
  waiting->SetAIDesigned(1);
  designer.AI().m_RoleDesign[4] = waiting;
  designer.AI().m_RoleDesignPending[4] = 1;
  designer.AI().m_RoleDesignsMade = 1;
  seeds.push_back(BodyOf(designer));
}
