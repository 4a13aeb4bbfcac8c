// A bare 1024 x 768 root window for tests of windows that need a parent but
// no device, fonts or screen packages; its children go with it.
#pragma once

#include "ui/framework/mwin.h"

namespace qvtest {

class BareRoot {
 public:
  BareRoot() : window(new MWin(nullptr)) { window->SetSize(1024, 768); }
  ~BareRoot() {
    window->DeleteChildren();
    delete window;
  }
  BareRoot(const BareRoot&) = delete;
  BareRoot& operator=(const BareRoot&) = delete;

  MWin* window;
};

}  // namespace qvtest
