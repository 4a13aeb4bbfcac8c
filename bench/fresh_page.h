// The first fill of a screen page: a page of its own made under a parent
// window and created, the fill timed (this thread's CPU time, so every row
// is made anew), then the page freed with its rows.
#pragma once

#include "bench/best_of_runs.h"
#include "ui/framework/mwin.h"

namespace qvbench {

template <class Page, class Fill>
double FreshPageFillMs(MWin* parent, Fill&& fill) {
  auto* page = new Page(parent);
  page->Create();
  const double t0 = ThreadCpuMs();
  fill(*page);
  const double ms = ThreadCpuMs() - t0;
  MWin::DeleteWhenIdle(page);  // with its rows
  return ms;
}

}  // namespace qvbench
