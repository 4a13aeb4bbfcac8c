/*
 * Times the default round body's planning and defection steps into one shared nanosecond total and
 * notes fallen empires, until the Take methods hand both over and reset them.
 */
#include "galaxy/ai_round_watch.h"

#include <chrono>

#include "empire/civilization_banner.h"
#include "platform/safeguards.h"

namespace aigame {

namespace {

long long RoundNanosecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

void CRoundWatch::PlanEmpire(classCivilization& civ) {
  // Tested before planning, so an empire eliminated during its own planning is not listed.
  if (civ.Banner().m_Eliminated != 0)
    m_fallenPlanned.push_back("the AI round planned the fallen empire of slot " +
                              std::to_string(civ.m_PlayerID));
  const auto start = std::chrono::steady_clock::now();
  CAIRoundBody::PlanEmpire(civ);
  m_roundNs += RoundNanosecondsSince(start);
}

void CRoundWatch::RunDefections(classGalaxy& galaxy) {
  const auto start = std::chrono::steady_clock::now();
  CAIRoundBody::RunDefections(galaxy);
  m_roundNs += RoundNanosecondsSince(start);
}

// The exchange reads and zeroes in one step, so no time is lost or counted twice; 2,500,000 ns
// gives 2.5.
double CRoundWatch::TakeRoundMs() { return static_cast<double>(m_roundNs.exchange(0)) / 1e6; }

std::vector<std::string> CRoundWatch::TakeFallenPlanned() {
  std::vector<std::string> lines;
  // Leaves the member empty, so each line is handed out once; unlike the atomic total, the vector
  // relies on the round being over.
  lines.swap(m_fallenPlanned);
  return lines;
}

}  // namespace aigame
