// Attachments handed over from worker threads. Run under ./dev tsan as well.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "flow/process_manager.h"
#include "flow/process_types.h"

namespace {

// A one-shot that counts its runs in a slot owned by the test; it runs (and
// writes) only on the manager's thread.
class CountingProcess : public CProcess {
 public:
  CountingProcess(int* runs, LONG type = 100) : CProcess(type), m_pRuns(runs) {}
  void OnInitialize() override {
    ++*m_pRuns;
    Kill();
  }

 private:
  int* m_pRuns;
};

void RunUntilEmpty(CProcessManager& manager) {
  do manager.UpdateProcesses(16);
  while (manager.HasProcesses());
}

TEST(ProcessManagerThreads, EveryAttachFromTwoWorkersRunsExactlyOnce) {
  constexpr int kPerWorker = 400;
  auto manager = CProcessManager::Create();
  std::vector<int> runs(2 * kPerWorker, 0);
  int mainRuns = 0;
  std::atomic<int> workersDone{0};

  auto worker = [&](int first) {
    for (int i = 0; i < kPerWorker; ++i)
      manager->Attach(SmartPtr<CProcess>(new CountingProcess(&runs[first + i])));
    workersDone.fetch_add(1);
  };
  std::thread a(worker, 0), b(worker, kPerWorker);
  // The main thread keeps passing, and attaching of its own, meanwhile.
  do {
    manager->Attach(SmartPtr<CProcess>(new CountingProcess(&mainRuns)));
    manager->UpdateProcesses(16);
  } while (workersDone.load() < 2);
  a.join();
  b.join();
  RunUntilEmpty(*manager);

  for (size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i], 1) << "attachment " << i;
  EXPECT_GT(mainRuns, 0);
}

TEST(ProcessManagerThreads, QueuedNextTurnRequestsGiveOne) {
  auto manager = CProcessManager::Create();
  int runs = 0;
  auto queueTen = [&] {
    for (int i = 0; i < 10; ++i)
      manager->AttachIfTypeAbsent(SmartPtr<CProcess>(new CountingProcess(&runs, PROCESS_REQUEST_NEXT_TURN)));
  };
  std::thread a(queueTen), b(queueTen);
  a.join();
  b.join();
  RunUntilEmpty(*manager);
  EXPECT_EQ(runs, 1);

  // One already in the list: the main thread is refused at once, a worker's
  // request is dropped when the queue is drained.
  runs = 0;
  EXPECT_TRUE(manager->AttachIfTypeAbsent(SmartPtr<CProcess>(new CountingProcess(&runs, PROCESS_REQUEST_NEXT_TURN))));
  EXPECT_FALSE(manager->AttachIfTypeAbsent(SmartPtr<CProcess>(new CountingProcess(&runs, PROCESS_REQUEST_NEXT_TURN))));
  std::thread late(queueTen);
  late.join();
  RunUntilEmpty(*manager);
  EXPECT_EQ(runs, 1);
}

}  // namespace
