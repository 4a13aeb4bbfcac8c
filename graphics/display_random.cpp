#include "graphics/display_random.h"

#include "platform/crt_rand.h"
#include "platform/safeguards.h"

CrtStream g_DisplayRandom;

CrtStreamScope::CrtStreamScope(CrtStream& stream) : stream_(stream), saved_(plat::crt_get_state()) {
  plat::crt_set_state(stream_.state);
}

CrtStreamScope::~CrtStreamScope() {
  stream_.state = plat::crt_get_state();
  plat::crt_set_state(saved_);
}
