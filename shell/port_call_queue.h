// The main thread's queue of port calls. The ports' real implementations
// (sound, graphics, battle view) run on the main thread only, but the game
// model calls its ports from the AI worker and the creation thread too. A
// call without a result made on another thread is queued here and run by the
// frame (step 7, before the processes update, under the game-state lock) in
// the order the calls were made; on the main thread it runs at once.
//
// Calls with a result never wait for the main thread: a worker waiting for
// the main thread while the main thread waits for the worker's round would
// never wake. They answer from state the implementation keeps readable on
// any thread.
//
// Threads: Post from any thread; RunQueued on the main thread only.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ports/audio_port.h"

class PortCallQueue {
 public:
  // The thread that runs the queue (the one that made the queue unless set).
  void SetMainThread(std::thread::id id);
  bool IsMainThread() const;

  // Runs the call at once on the main thread; queues it from any other.
  void Post(std::function<void()> call);
  // Main thread: the calls queued so far, in order (calls they queue wait
  // for the next run). The number run.
  std::size_t RunQueued();
  std::size_t Pending() const;
  // Forgets the queued calls unrun (a port being uninstalled).
  void Clear();

 private:
  mutable std::mutex m_lock;
  std::vector<std::function<void()>> m_calls;
  std::thread::id m_main = std::this_thread::get_id();
};

// The program's queue (made on first use by the thread that uses it first:
// the main thread, at start-up).
PortCallQueue& GetPortCallQueue();

// ---- The sound system's port

// The installed audio port: the calls without a result reach `target` (the
// sound system's port, main thread only) through the queue. The playing and
// suspended questions: the main thread asks the target itself (a game start
// that pauses the music and then chooses the music sees the pause at once);
// other threads read the snapshot the main thread takes each tick and after
// each call it runs (TakeSnapshot), so a worker never waits.
class CQueuedAudioPort : public AudioPort {
 public:
  CQueuedAudioPort(AudioPort& target, PortCallQueue& queue) : m_target(target), m_queue(queue) {}
  void Play(const char* name) override;
  void FadeOutMusic() override;
  void Pause(DWORD type) override;
  void SetSuspended(bool suspended) override;
  bool IsMusicPlaying() override;
  bool IsEventMusicPlaying() override;
  bool IsSuspended() override;
  // Main thread: reads the target's answers.
  void TakeSnapshot();

 private:
  // The call on the main thread, then a fresh snapshot.
  void Run(std::function<void()> call);

  AudioPort& m_target;
  PortCallQueue& m_queue;
  std::atomic<bool> m_music{false};
  std::atomic<bool> m_eventMusic{false};
  std::atomic<bool> m_suspended{false};
};
