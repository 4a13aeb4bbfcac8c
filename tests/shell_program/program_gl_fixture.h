// The program on the GL device (llvmpipe on EGL surfaceless) for picture
// tests: the program's own device instead of the recording one, and frame
// and tick clocks that step by a fixed time per reading, so whatever pulses
// or turns is drawn alike on every run.
#pragma once

#include "shell/render_device.h"
#include "shell_fixture.h"

class ProgramGlTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    SetDirect3DFactory(nullptr);  // the program's own device: GL
    // Every reading of the frame clock moves the test's clock on.
    UseTestTickClock();
    FrameClock().counter = [] { return TestTicks() += 4; };
    FrameClock().frequency = 1000;
  }
};
