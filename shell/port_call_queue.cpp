/*
 * Moves calls made on other threads to the main thread, and puts an audio port on top that works
 * this way. Post either runs a call at once or stores it under the lock, and RunQueued later takes
 * the stored batch. CQueuedAudioPort wraps its commands in Run, which refreshes the atomic flags
 * that other threads read.
 */
#include "shell/port_call_queue.h"

#include <string>
#include <utility>

#include "platform/safeguards.h"

void PortCallQueue::SetMainThread(std::thread::id id) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_main = id;
}

bool PortCallQueue::IsMainThread() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return std::this_thread::get_id() == m_main;
}

void PortCallQueue::Post(std::function<void()> call) {
  if (!call) return;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (std::this_thread::get_id() != m_main) {
      m_calls.push_back(std::move(call));
      return;
    }
  }
  // Outside the lock, because the call may use the queue itself and std::mutex cannot be locked
  // twice by one thread. It also overtakes whatever is still queued.
  call();
}

std::size_t PortCallQueue::RunQueued() {
  std::vector<std::function<void()>> calls;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // Takes the whole batch in one step, so workers can go on posting while the calls run.
    calls.swap(m_calls);
  }
  for (std::function<void()>& call : calls) call();
  return calls.size();
}

std::size_t PortCallQueue::Pending() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_calls.size();
}

void PortCallQueue::Clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_calls.clear();
}

PortCallQueue& GetPortCallQueue() {
  static PortCallQueue queue;
  return queue;
}

void CQueuedAudioPort::Run(std::function<void()> call) {
  // Captures this, so the port must outlive its queued calls or have them cleared first.
  m_queue.Post([this, call = std::move(call)] {
    call();
    TakeSnapshot();
  });
}

void CQueuedAudioPort::Play(const char* name) {
  // Copied, as the caller's text may be gone when the call runs.
  std::string cue = name != nullptr ? name : "";
  Run([this, cue] { m_target.Play(cue.c_str()); });
}

void CQueuedAudioPort::FadeOutMusic() {
  Run([this] { m_target.FadeOutMusic(); });
}

void CQueuedAudioPort::Pause(DWORD type) {
  Run([this, type] { m_target.Pause(type); });
}

void CQueuedAudioPort::SetSuspended(bool suspended) {
  Run([this, suspended] { m_target.SetSuspended(suspended); });
}

bool CQueuedAudioPort::IsMusicPlaying() {
  if (m_queue.IsMainThread()) return m_target.IsMusicPlaying();
  return m_music.load(std::memory_order_acquire);
}

bool CQueuedAudioPort::IsEventMusicPlaying() {
  if (m_queue.IsMainThread()) return m_target.IsEventMusicPlaying();
  return m_eventMusic.load(std::memory_order_acquire);
}

bool CQueuedAudioPort::IsSuspended() {
  if (m_queue.IsMainThread()) return m_target.IsSuspended();
  return m_suspended.load(std::memory_order_acquire);
}

void CQueuedAudioPort::TakeSnapshot() {
  m_music.store(m_target.IsMusicPlaying(), std::memory_order_release);
  m_eventMusic.store(m_target.IsEventMusicPlaying(), std::memory_order_release);
  m_suspended.store(m_target.IsSuspended(), std::memory_order_release);
}
