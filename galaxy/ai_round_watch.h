// The AI round as an observed AI-only game's record watches it: the round's own work (the empires'
// planning and the defection pass) with its time, and every empire it
// planned that had already fallen.
//
// Threads: PlanEmpire and RunDefections run on the round's thread (the
// worker in threaded mode); TakeRoundMs and TakeFallenPlanned are for the
// main thread once the round is over (after CAIWorker::WaitForRound, whose
// mutex orders the two).
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "galaxy/ai_worker.h"

namespace aigame {

class CRoundWatch : public CAIRoundBody {
 public:
  void PlanEmpire(classCivilization& civ) override;
  void RunDefections(classGalaxy& galaxy) override;

  // The round time since the last call, in milliseconds.
  double TakeRoundMs();
  // The fallen empires planned since the last call, one line each.
  std::vector<std::string> TakeFallenPlanned();

 private:
  std::atomic<long long> m_roundNs{0};
  std::vector<std::string> m_fallenPlanned;
};

}  // namespace aigame
