// The frame the list benchmarks measure against the 2 ms target: three
// popups over the screen under test (a message box, the quick project
// dialog and the purchase window, both for an improvement of the first
// colony), and the median CPU time of a frame on the recording device.
// Main thread; the harness, world and popup manager outlive the popups.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

#include "bench/best_of_runs.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "render9/null_device.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/message_windows.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/purchase_wnd.h"
#include "ui/screens/planet/quick_project_wnd.h"

namespace qvbench {

struct ThreePopups {
  CMessageBoxWnd* box = nullptr;
  CQuickProjectWnd* quick = nullptr;
  CPurchaseWnd* purchase = nullptr;
  IPlanetImprovement* farm = nullptr;  // one reference, released by the caller
};

inline ThreePopups OpenThreePopups(qvtest::WindowHarness& harness, qvtest::ColonyWorld& world, CPopupManager& popups,
                                   classColony* first) {
  ThreePopups out;
  out.box = new CMessageBoxWnd(harness.root());
  auto* record = new CMessageData;
  record->strTitle = "Colony founded";
  record->SetText("A new colony answers to the Ardent Union.");
  out.box->SetRecord(record);
  out.box->Show();
  out.box->UpdateFields();
  qvtest::SurfaceProbe* surface = world.AttachSurface(first);
  out.farm = world.Make("Farm");
  surface->Enqueue(out.farm, PlanetTile{2, 3});
  out.purchase = CreatePurchaseWindow(harness.root());
  out.quick = CreateQuickProjectWindow(harness.root());
  UIShowQuickProject(first->GetPlanet(), CQuickProjectWnd::kImprovementMode, 0);
  popups.Update();
  out.purchase->OpenForImprovement(out.farm, first, PlanetTile{2, 3});
  out.purchase->Show();
  return out;
}

// A warm frame first (textures, glyphs, layouts); the recording device's
// call lines are cleared before each frame, as a device that draws keeps
// nothing.
inline double MedianFrameMs(qvtest::WindowHarness& harness, int frames) {
  harness.Frame(16);
  auto* recording = dynamic_cast<r9::NullDevice*>(harness.device());
  std::vector<double> frameMs;
  for (int i = 0; i < frames; ++i) {
    if (recording != nullptr) recording->ClearCalls();
    const double t0 = ThreadCpuMs();
    harness.Frame(16);
    frameMs.push_back(ThreadCpuMs() - t0);
  }
  return Median(frameMs);
}

// Measures the frame and prints its line: what is measured, which popups
// show, the list's rows, the median and whether it met the target.
inline void PrintThreePopupsFrame(qvtest::WindowHarness& harness, const ThreePopups& shown, const char* what,
                                  std::size_t rows, int frames) {
  const double frame = MedianFrameMs(harness, frames);
  std::printf(
      "%s frame: game screen, 3 popups (%s, %s, %s), %zu list rows: %.3f ms CPU per frame; "
      "target 2 ms: %s\n",
      what, shown.box->IsHidden() ? "box hidden" : "message box",
      shown.quick->IsHidden() ? "quick hidden" : "quick project",
      shown.purchase->IsHidden() ? "purchase hidden" : "purchase", rows, frame,
      frame <= 2.0 ? "met" : "MISSED");
}

}  // namespace qvbench
