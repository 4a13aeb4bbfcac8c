// The display as the shell owns it (IOptionsDisplay), standing in for the
// options screen's tests, installed for its life (the earlier owner put
// back): fixed modes and multisampling, windowed, its gamma and pointer
// settings listed as they come. One thread.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/format.h"
#include "ui/screens/shell/options_wnd.h"

namespace qvtest {

class OptionsDisplayStandIn : public IOptionsDisplay {
 public:
  OptionsDisplayStandIn() : m_previous(g_OptionsDisplay.Install(this)) {}
  ~OptionsDisplayStandIn() override { g_OptionsDisplay.Install(m_previous); }
  OptionsDisplayStandIn(const OptionsDisplayStandIn&) = delete;
  OptionsDisplayStandIn& operator=(const OptionsDisplayStandIn&) = delete;

  std::vector<std::pair<int, int>> DisplayModes() override { return modes; }
  LONG MaxMultisample() override { return maxMultisample; }
  bool IsFullscreen() override { return false; }
  void SetDisplayGamma(float b, float c, float k) override {
    events.push_back("gamma " + Number(b) + " " + Number(c) + " " + Number(k));
  }
  void SetSoftwareCursor(bool on) override {
    events.push_back(std::string("cursor ") + (on ? "software" : "hardware"));
  }

  // A float without the last bits of float arithmetic (50 x 0.02 - 1 is a
  // few 1e-8 off 0).
  static std::string Number(float v) {
    return plat::Format("%.4g", std::round(static_cast<double>(v) * 1e6) / 1e6 + 0.0);
  }

  std::vector<std::pair<int, int>> modes = {{800, 600}, {1024, 768}, {1280, 1024}, {0, 0}};
  LONG maxMultisample = 8;
  std::vector<std::string> events;

 private:
  IOptionsDisplay* m_previous;
};

}  // namespace qvtest
