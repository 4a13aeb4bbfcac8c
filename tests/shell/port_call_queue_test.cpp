// The main thread's port-call queue: a worker's calls reach the port on the
// main thread, in order, when the frame runs the queue, never on the worker.
#include "shell/port_call_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Records each call with whether it ran on the test's (main) thread.
class RecordingAudioPort : public AudioPort {
 public:
  explicit RecordingAudioPort(std::thread::id main) : m_main(main) {}
  void Play(const char* name) override { Record(std::string("Play ") + name); }
  void FadeOutMusic() override { Record("FadeOutMusic"); }
  void Pause(DWORD type) override {
    Record("Pause " + std::to_string(type));
    music = false;
  }
  void SetSuspended(bool suspended) override { Record(suspended ? "Suspend" : "Resume"); }
  bool IsMusicPlaying() override { return music; }

  void Record(const std::string& call) {
    calls.push_back(call);
    onMain.push_back(std::this_thread::get_id() == m_main);
  }

  std::vector<std::string> calls;
  std::vector<bool> onMain;
  bool music = false;

 private:
  std::thread::id m_main;
};

TEST(PortCallQueueTest, AWorkersCallsRunOnTheMainThreadInOrderAtTheNextRun) {
  PortCallQueue queue;
  RecordingAudioPort port(std::this_thread::get_id());
  CQueuedAudioPort queued(port, queue);
  std::vector<std::string> map;
  std::thread worker([&] {
    queued.Play("Explosion");
    // A map update the worker asks for, as a graphics port queues it.
    queue.Post([&map] { map.push_back("UpdateObjectOnMap 7"); });
    queued.FadeOutMusic();
    queued.Pause(8);
    queued.SetSuspended(true);
  });
  worker.join();
  // Nothing ran on the worker; all waits for the frame.
  EXPECT_TRUE(port.calls.empty());
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(queue.Pending(), 5u);
  EXPECT_EQ(queue.RunQueued(), 5u);
  EXPECT_EQ(port.calls, (std::vector<std::string>{"Play Explosion", "FadeOutMusic", "Pause 8", "Suspend"}));
  EXPECT_EQ(port.onMain, (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(map, (std::vector<std::string>{"UpdateObjectOnMap 7"}));
  EXPECT_EQ(queue.RunQueued(), 0u);
  // On the main thread a call runs at once.
  queued.Play("Click");
  EXPECT_EQ(port.calls.back(), "Play Click");
  EXPECT_EQ(queue.Pending(), 0u);
}

TEST(PortCallQueueTest, QuestionsAnswerFromTheSnapshotWithoutWaiting) {
  PortCallQueue queue;
  RecordingAudioPort port(std::this_thread::get_id());
  CQueuedAudioPort queued(port, queue);
  port.music = true;
  bool seenBefore = true;
  std::thread([&] { seenBefore = queued.IsMusicPlaying(); }).join();
  EXPECT_FALSE(seenBefore);  // no snapshot taken yet
  queued.TakeSnapshot();
  bool seenAfter = false;
  std::thread([&] { seenAfter = queued.IsMusicPlaying(); }).join();
  EXPECT_TRUE(seenAfter);
  // Calls queued by a queued call wait for the next run; a cleared queue
  // runs nothing.
  std::thread([&] { queue.Post([&] { std::thread([&] { queued.Play("Later"); }).join(); }); }).join();
  EXPECT_EQ(queue.RunQueued(), 1u);
  EXPECT_EQ(queue.Pending(), 1u);
  queue.Clear();
  EXPECT_EQ(queue.RunQueued(), 0u);
  EXPECT_TRUE(port.calls.empty());
}

// The main thread asks the port itself, so a call it just made shows at
// once (the game start pauses the music, then chooses the game's); each call
// the main thread runs refreshes what the workers read.
TEST(PortCallQueueTest, TheMainThreadSeesItsOwnCallsAndTheWorkersSeeThemAfterTheRun) {
  PortCallQueue queue;
  RecordingAudioPort port(std::this_thread::get_id());
  CQueuedAudioPort queued(port, queue);
  port.music = true;
  queued.TakeSnapshot();
  queued.Pause(8);
  EXPECT_FALSE(queued.IsMusicPlaying());
  bool workerSees = true;
  std::thread([&] { workerSees = queued.IsMusicPlaying(); }).join();
  EXPECT_FALSE(workerSees);
  // A worker's call: the worker's answer changes only once the frame ran it.
  port.music = true;
  queued.TakeSnapshot();
  std::thread([&] { queued.Pause(8); }).join();
  std::thread([&] { workerSees = queued.IsMusicPlaying(); }).join();
  EXPECT_TRUE(workerSees);
  EXPECT_EQ(queue.RunQueued(), 1u);
  std::thread([&] { workerSees = queued.IsMusicPlaying(); }).join();
  EXPECT_FALSE(workerSees);
}

}  // namespace
