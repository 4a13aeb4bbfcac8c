#include "graphics/display_random.h"

#include "platform/crt_rand.h"
#include "platform/safeguards.h"

CrtStream g_DisplayRandom;

namespace {

// The stream swapped in on this thread now; null for the thread's own.
thread_local CrtStream* t_current = nullptr;

}  // namespace

CrtStreamScope::CrtStreamScope(CrtStream& stream)
    : stream_(stream), outer_(t_current), saved_(plat::crt_get_state()) {
  if (outer_ == &stream_) return;
  t_current = &stream_;
  plat::crt_set_state(stream_.state);
}

CrtStreamScope::~CrtStreamScope() {
  if (outer_ == &stream_) return;
  stream_.state = plat::crt_get_state();
  t_current = outer_;
  plat::crt_set_state(saved_);
}
