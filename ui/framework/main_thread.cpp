/*
 * Remembers the first thread to call OnWindowThread and answers whether each later caller is that
 * same thread.
 */
#include "ui/framework/main_thread.h"

#include <atomic>
#include <thread>

#include "platform/safeguards.h"

bool OnWindowThread() {
  static std::atomic<std::thread::id> owner{};
  const std::thread::id me = std::this_thread::get_id();
  // A default id names no thread, so the exchange succeeds just once; when it fails, it writes the
  // stored owner into seen.
  std::thread::id seen{};
  if (owner.compare_exchange_strong(seen, me)) return true;
  return seen == me;
}
