// Linked into test programs that the ThreadSanitizer build leaves out
// (their tests run on one thread): a test there that starts a thread fails,
// naming where its file belongs, so a threaded test never loses
// ThreadSanitizer's watch by landing in the wrong program.
//
// The program's own pthread_create comes before the C library's for every
// caller, std::thread included; it records the failure and starts the thread
// as asked. The OpenGL driver's own worker threads (llvmpipe) run none of our
// code and are let through, and so are the tests a program names in
// QV_THREADED_TESTS_OUTSIDE_TSAN ("Suite.Test" words, each with its reason
// where the program is made). Plain builds only: a sanitizer runtime has its
// own pthread_create, which must stay the one called.
#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

bool StartedByTheGlDriver(const void* caller) {
  Dl_info info{};
  if (dladdr(caller, &info) == 0 || info.dli_fname == nullptr) return false;
  return std::strstr(info.dli_fname, "/dri/") != nullptr || std::strstr(info.dli_fname, "libgallium") != nullptr;
}

// A test its program lets start threads outside ThreadSanitizer.
bool Excused() {
#ifdef QV_THREADED_TESTS_OUTSIDE_TSAN
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (test == nullptr) return false;
  const std::string name = std::string(" ") + test->test_suite_name() + "." + test->name() + " ";
  return (std::string(" ") + QV_THREADED_TESTS_OUTSIDE_TSAN + " ").find(name) != std::string::npos;
#else
  return false;
#endif
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                              void* arg) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  if (!StartedByTheGlDriver(__builtin_return_address(0)) && !Excused()) {
    ADD_FAILURE() << "this test starts a thread, but its program is not built under ThreadSanitizer: "
                     "its file belongs in a threaded test program (for the game model, the list "
                     "QV_THREADED_TESTS in tests/game/CMakeLists.txt)";
  }
  if (real == nullptr) return EAGAIN;
  return real(thread, attr, start, arg);
}
