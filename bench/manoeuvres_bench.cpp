// The fleet battle's manoeuvres: 100 planned steps of 20, 60 and 120 ships
// among 15 asteroids (every ship tested against every other ship and every
// asteroid), and the path evaluations of one frame's placement at 120 ships
// whose paths hold still (the look-ahead of the hold turn, capped per ship)
// and of one aimed prediction.
//
// First, two frames against their target of 2 ms of this thread's CPU time
// (the median of several): the frame in which 120 holding ships start
// their hold turns, and a frame that plans the battle's next 100 steps at
// 120 ships. The look-ahead skips where a path holds still: the reference
// in the same process looks along every step, on its own copy of the
// battle (a held battle, and one flown for 300 s), and the bench prints
// how many ships the two placed, turned or predicted differently ("paths
// differ: 0"). Then the Google benchmarks.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "battle/fleet_combat.h"
#include "bench/best_of_runs.h"
#include "bench/target_line.h"
#include "scene3d/motion_path.h"
#include "scene3d/scene_node.h"
#include "tests/battle/literal_motion_path.h"
#include "platform/safeguards.h"

namespace {

// Two sides of ships in rows facing each other 600 units apart, and 15
// asteroids between them.
std::unique_ptr<CFleetCombat> MakeBattle(int ships, bool withNodes, std::vector<ISceneNode*>& nodes) {
  auto combat = std::make_unique<CFleetCombat>(7);
  for (int i = 0; i < ships; ++i) {
    BattleParticipant p;
    p.side = i % 2 == 0 ? 1 : 2;
    const float row = static_cast<float>(i / 20) * 40.0f;
    const float column = static_cast<float>((i / 2) % 10) * 45.0f - 200.0f;
    p.position = D3DXVECTOR3(column, row, p.side == 1 ? -300.0f : 300.0f);
    p.radius = 12.0f;
    p.hullScale = 0.5f + 0.25f * static_cast<float>(i % 3);
    p.speed = 12.0f / p.hullScale;
    p.plannedYaw = p.side == 1 ? 0.0f : -3.14159265f;
    p.path = CreateBSplineMotionPath();
    for (int k = 0; k < 3; ++k) p.path->AddPoint(p.position, 0.0f);
    if (withNodes) {
      p.node = new CSceneNode();
      p.node->AddRef();
      nodes.push_back(p.node);
    }
    combat->MutableParticipants().push_back(p);
  }
  std::vector<D3DXVECTOR3> positions;
  std::vector<float> radii;
  for (int a = 0; a < 15; ++a) {
    positions.emplace_back(static_cast<float>(a % 5) * 90.0f - 180.0f,
                           static_cast<float>(a / 5) * 60.0f - 60.0f,
                           static_cast<float>(a % 3) * 50.0f - 50.0f);
    radii.push_back(15.0f + static_cast<float>(a % 4) * 5.0f);
  }
  combat->SetAsteroids(positions, radii);
  combat->RebuildParticipantIndex();
  return combat;
}

void BM_PlanManoeuvres(benchmark::State& state) {
  const int ships = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<ISceneNode*> nodes;
    std::unique_ptr<CFleetCombat> combat = MakeBattle(ships, false, nodes);
    state.ResumeTiming();
    combat->PlanManoeuvres(false, 100);
    benchmark::DoNotOptimize(combat->Participants().front().position);
    state.PauseTiming();
    combat.reset();
    state.ResumeTiming();
  }
  state.counters["ships"] = ships;
}
BENCHMARK(BM_PlanManoeuvres)->Arg(20)->Arg(60)->Arg(120)->Unit(benchmark::kMillisecond);

// One frame of 120 ships that hold still for the whole plan: each starts
// its hold turn and looks ahead at most the limit.
void BM_HoldingLookAhead(benchmark::State& state) {
  std::vector<ISceneNode*> nodes;
  std::unique_ptr<CFleetCombat> combat = MakeBattle(120, true, nodes);
  for (BattleParticipant& p : combat->MutableParticipants())
    for (int k = 0; k < 100; ++k) p.path->AddPoint(p.position, 1.0f);
  combat->PlanManoeuvres(false, 0);
  long evaluations = 0;
  long predictions = 0;
  for (auto _ : state) {
    for (BattleParticipant& p : combat->MutableParticipants()) p.holding = false;
    combat->SetClock(1.0f);
    combat->Update(0.0002f);
    evaluations = combat->LastLookAheadEvaluations();
    D3DXVECTOR3 position, direction;
    combat->PredictNodePosition(nodes.front(), 1.0f, &position, &direction);
    predictions = combat->LastPredictionEvaluations();
  }
  state.counters["lookahead_evals_per_frame"] = static_cast<double>(evaluations);
  state.counters["prediction_evals"] = static_cast<double>(predictions);
  std::printf(
      "120 holding ships: %ld look-ahead evaluations in one frame (limit %d per ship); one prediction %ld\n",
      evaluations, CFleetCombat::kLookAheadLimit, predictions);
  for (BattleParticipant& p : combat->MutableParticipants()) p.node = nullptr;
  for (ISceneNode* node : nodes) node->Release();
}
BENCHMARK(BM_HoldingLookAhead)->Unit(benchmark::kMillisecond);

constexpr int kTimedFrames = 31;

// A battle of 120 ships whose paths hold still for 100 s, with nodes; with
// literal paths every look-ahead evaluates every step.
std::unique_ptr<CFleetCombat> MakeHoldingBattle(bool literal, std::vector<ISceneNode*>& nodes) {
  std::unique_ptr<CFleetCombat> combat = MakeBattle(120, true, nodes);
  for (BattleParticipant& p : combat->MutableParticipants()) {
    for (int k = 0; k < 100; ++k) p.path->AddPoint(p.position, 1.0f);
    if (literal) p.path = qvtest::LiteralPathOver(p.path);
  }
  combat->PlanManoeuvres(false, 0);
  return combat;
}

void ReleaseNodes(CFleetCombat& combat, std::vector<ISceneNode*>& nodes) {
  for (BattleParticipant& p : combat.MutableParticipants()) p.node = nullptr;
  for (ISceneNode* node : nodes) node->Release();
  nodes.clear();
}

// What two battles of the same ships show differently: each node's place
// and heading, hold turn and aimed prediction, compared bit for bit.
int CountDifferences(CFleetCombat& a, CFleetCombat& b, float predictAt) {
  int differ = 0;
  for (std::size_t i = 0; i < a.Participants().size(); ++i) {
    const BattleParticipant& p = a.Participants()[i];
    const BattleParticipant& q = b.Participants()[i];
    if (p.node == nullptr || q.node == nullptr) continue;
    D3DXMATRIX mp, mq;
    p.node->GetLocalMatrix(&mp);
    q.node->GetLocalMatrix(&mq);
    D3DXVECTOR3 pp(0, 0, 0), pq(0, 0, 0), dp(0, 0, 0), dq(0, 0, 0);
    a.PredictNodePosition(p.node, predictAt, &pp, &dp);
    b.PredictNodePosition(q.node, predictAt, &pq, &dq);
    const bool same = std::memcmp(&mp, &mq, sizeof mp) == 0 && p.holding == q.holding &&
                      p.yawRate == q.yawRate && p.pitchRate == q.pitchRate && p.turnStart == q.turnStart &&
                      pp == pq && dp == dq;
    differ += same ? 0 : 1;
  }
  return differ;
}

// The frame in which 120 ships whose paths hold still start their hold
// turns, against its target, and against the same frame looking along
// every step of the paths (the reference, in the same process): what the
// two show must not differ.
void HoldingFrameTarget() {
  std::vector<ISceneNode*> nodes, literalNodes;
  std::unique_ptr<CFleetCombat> combat = MakeHoldingBattle(false, nodes);
  std::unique_ptr<CFleetCombat> literal = MakeHoldingBattle(true, literalNodes);
  std::vector<double> frameMs, literalMs;
  int differ = 0;
  for (int frame = 0; frame < kTimedFrames; ++frame) {
    for (CFleetCombat* battle : {combat.get(), literal.get()}) {
      for (BattleParticipant& p : battle->MutableParticipants()) p.holding = false;
      battle->SetClock(1.0f);
      const double t0 = qvbench::ThreadCpuMs();
      battle->Update(0.0002f);
      (battle == combat.get() ? frameMs : literalMs).push_back(qvbench::ThreadCpuMs() - t0);
    }
    differ += CountDifferences(*combat, *literal, 1.0f);
  }
  const double now = qvbench::Median(frameMs), every = qvbench::Median(literalMs);
  std::printf(
      "battle look-ahead: 120 holding ships, %d path evaluations in the frame (every step: %d), %.3f ms; "
      "every step evaluated %.3f ms (%.0fx); ships placed, turned or predicted differently in %d frames: "
      "%d\n",
      combat->LastLookAheadEvaluations(), literal->LastLookAheadEvaluations(), now, every,
      now > 0.0 ? every / now : 0.0, kTimedFrames, differ);
  qvbench::PrintTargetLine("battle look-ahead, 120 holding ships, one frame (CPU)", now, 2.0);
  ReleaseNodes(*combat, nodes);
  ReleaseNodes(*literal, literalNodes);

  // A battle played: 120 ships planned and flown for 300 s at 60 frames a
  // second, against the same battle looking along every step.
  combat = MakeBattle(120, true, nodes);
  literal = MakeBattle(120, true, literalNodes);
  for (BattleParticipant& p : literal->MutableParticipants()) p.path = qvtest::LiteralPathOver(p.path);
  int frames = 0;
  long evaluations = 0, literalEvaluations = 0;
  differ = 0;
  for (CFleetCombat* battle : {combat.get(), literal.get()}) battle->PlanManoeuvres(false, 100);
  for (; frames < 300 * 60; ++frames) {
    for (CFleetCombat* battle : {combat.get(), literal.get()}) battle->Update(1.0f / 60.0f);
    evaluations += combat->LastLookAheadEvaluations();
    literalEvaluations += literal->LastLookAheadEvaluations();
    if (frames % 10 == 0) differ += CountDifferences(*combat, *literal, combat->GetClock() + 0.25f);
  }
  std::printf(
      "battle played: 120 ships for %d frames, %ld look-ahead evaluations (every step: %ld); ships placed, "
      "turned or predicted differently in every tenth frame: %d\n",
      frames, evaluations, literalEvaluations, differ);
  std::printf("paths differ: %d\n", differ);
  ReleaseNodes(*combat, nodes);
  ReleaseNodes(*literal, literalNodes);
}

// A frame that plans the next 100 steps of 120 ships: the battle planned
// chunk after chunk, each chunk timed.
void PlanningFrameTarget() {
  std::vector<ISceneNode*> nodes;
  std::unique_ptr<CFleetCombat> combat = MakeBattle(120, false, nodes);
  std::vector<double> chunkMs;
  for (int chunk = 0; chunk < kTimedFrames; ++chunk) {
    const double t0 = qvbench::ThreadCpuMs();
    combat->PlanManoeuvres(false, 100);
    chunkMs.push_back(qvbench::ThreadCpuMs() - t0);
  }
  qvbench::PrintTargetLine("battle planner, 100 steps of 120 ships in one frame (CPU)",
                           qvbench::Median(chunkMs), 2.0);
}

}  // namespace

int main(int argc, char** argv) {
  HoldingFrameTarget();
  PlanningFrameTarget();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
