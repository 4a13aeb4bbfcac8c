// Starts a std::function on a layer thread, for the platform tests. The
// function must outlive the thread; a thread that cannot start fails the
// running test and gives null.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/thread.h"

namespace qvtest {

inline unsigned RunFunction(void* p) { return (*static_cast<std::function<unsigned()>*>(p))(); }

inline std::unique_ptr<plat::ThreadHandle> StartFn(std::function<unsigned()>& fn) {
  auto t = plat::ThreadHandle::Start(RunFunction, &fn);
  EXPECT_NE(t, nullptr);
  return t;
}

}  // namespace qvtest
