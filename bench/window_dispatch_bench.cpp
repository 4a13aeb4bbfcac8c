// Pointer dispatch through a window tree 8 deep with 300 windows (some
// mouse-transparent, some hidden): 10,000 seeded pointer moves, each through
// DispatchWindowMessage at the root. Beside it runs the reference, a linear
// hit test of the 300 screen rectangles back to front. Prints p50 and p99
// per message for both and their ratio, and the allocations per dispatch
// once warmed up (expected 0). Target: p99 at most 20 us, 1 % of the window
// system's 2 ms frame.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "ui/framework/app_hooks.h"
#include "ui/framework/mwin.h"
#include "bench/counting_new.h"
#include "platform/safeguards.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWindows = 300;
constexpr int kDepth = 8;
constexpr int kMoves = 10000;

// Buttons answer the move, as most controls do; panels leave it to the climb.
LONG ButtonProc(MWin*, DWORD message, WPARAM, LPARAM) {
  const DWORD kind = MWinKind(message);
  return kind == MWIN_MSG_MOUSE_MOVE || kind == MWIN_MSG_MOUSE_ENTER || kind == MWIN_MSG_MOUSE_LEAVE ? 1 : 0;
}
LONG PanelProc(MWin*, DWORD, WPARAM, LPARAM) { return 0; }

struct Tree {
  MWin* root = nullptr;
  std::vector<MWin*> all;
};

// Panels nest 8 deep in several columns; leaves are buttons. Every seventh
// window is mouse-transparent, every thirteenth hidden.
Tree BuildTree(std::mt19937& random) {
  Tree tree;
  tree.root = new MWin(nullptr);
  tree.root->SetSize(1024, 768);
  tree.root->messageProc = &PanelProc;
  std::vector<MWin*> chain{tree.root};
  int made = 0;
  while (made < kWindows) {
    MWin* parent = chain[static_cast<size_t>(random() % chain.size())];
    int depth = 0;
    for (MWin* w = parent; w->parent != nullptr; w = w->parent) ++depth;
    auto* window = new MWin(parent);
    ++made;
    const int width = std::max(8, parent->width - static_cast<int>(random() % 40) - 8);
    const int height = std::max(8, parent->height - static_cast<int>(random() % 40) - 8);
    window->SetPosition(static_cast<int>(random() % static_cast<unsigned>(std::max(1, parent->width - width))),
                        static_cast<int>(random() % static_cast<unsigned>(std::max(1, parent->height - height))));
    window->SetSize(depth + 1 >= kDepth ? std::min(width, 120) : width,
                    depth + 1 >= kDepth ? std::min(height, 40) : height);
    if (made % 7 == 0) window->flags |= MWF_MOUSE_TRANSPARENT;
    if (made % 13 == 0) window->flags |= MWF_HIDDEN;
    const bool leaf = depth + 1 >= kDepth;
    window->messageProc = leaf ? &ButtonProc : &PanelProc;
    if (!leaf) chain.push_back(window);
    tree.all.push_back(window);
  }
  tree.root->UpdateLayout();
  tree.root->UpdateHitTestFlags();
  return tree;
}

int Depth(const MWin* window) {
  int depth = 0;
  for (const MWin* w = window; w->parent != nullptr; w = w->parent) ++depth;
  return depth;
}

// Screen rectangles in drawing order (depth first, children in list order).
void Flatten(MWin* window, std::vector<RECT>& out) {
  out.push_back(window->GetScreenRect());
  for (int i = 0; i < window->ChildCount(); ++i) Flatten(window->GetChildAt(i), out);
}

int LinearHit(const std::vector<RECT>& rects, LONG x, LONG y) {
  for (int i = static_cast<int>(rects.size()) - 1; i >= 0; --i) {
    const RECT& r = rects[static_cast<size_t>(i)];
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
  }
  return -1;
}

struct Times {
  double p50 = 0.0, p99 = 0.0;
};

Times Summarise(std::vector<double>& micros) {
  std::sort(micros.begin(), micros.end());
  Times t;
  t.p50 = micros[micros.size() / 2];
  t.p99 = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  return t;
}

}  // namespace

int main() {
  ScopedHeadlessAppHooks hooks;
  // A fixed seed on purpose: every run measures the same tree and moves.
  std::mt19937 random(66);  // NOLINT(cert-msc51-cpp)
  Tree tree = BuildTree(random);
  int maxDepth = 0, hidden = 0, transparent = 0;
  for (MWin* w : tree.all) {
    maxDepth = std::max(maxDepth, Depth(w));
    hidden += (w->flags & MWF_HIDDEN) != 0 ? 1 : 0;
    transparent += (w->flags & MWF_MOUSE_TRANSPARENT) != 0 ? 1 : 0;
  }
  std::vector<RECT> rects;
  rects.reserve(kWindows + 1);
  Flatten(tree.root, rects);

  std::vector<POINT> moves;
  moves.reserve(kMoves);
  for (int i = 0; i < kMoves; ++i)
    moves.push_back(POINT{static_cast<LONG>(random() % 1024), static_cast<LONG>(random() % 768)});

  const DWORD move = MWinMessage(MWIN_MSG_MOUSE_MOVE, 0);
  // Warm-up: one pass.
  for (const POINT& p : moves) DispatchWindowMessage(tree.root, move, 0, MWinPoint(p.x, p.y));

  std::vector<double> ours, reference;
  ours.reserve(kMoves);
  reference.reserve(kMoves);
  long long sink = 0;
  const unsigned long allocationsBefore = qvbench::AllocationCount();
  for (const POINT& p : moves) {
    const auto start = Clock::now();
    sink += DispatchWindowMessage(tree.root, move, 0, MWinPoint(p.x, p.y));
    const auto middle = Clock::now();
    sink += LinearHit(rects, p.x, p.y);
    const auto end = Clock::now();
    ours.push_back(std::chrono::duration<double, std::micro>(middle - start).count());
    reference.push_back(std::chrono::duration<double, std::micro>(end - middle).count());
  }
  // The two time vectors were reserved before: nothing in the loop but the
  // dispatch itself can allocate.
  const unsigned long allocations = qvbench::AllocationCount() - allocationsBefore;
  const Times o = Summarise(ours);
  const Times r = Summarise(reference);

  std::printf("window tree: %d windows, %d deep, %d hidden, %d mouse-transparent; %d seeded pointer moves\n",
              kWindows, maxDepth, hidden, transparent, kMoves);
  std::printf("  %-26s %12s %14s %8s\n", "", "dispatch", "linear rects", "ratio");
  std::printf("  %-26s %10.3fus %12.3fus %7.2fx\n", "p50 per message", o.p50, r.p50, o.p50 / r.p50);
  std::printf("  %-26s %10.3fus %12.3fus %7.2fx\n", "p99 per message", o.p99, r.p99, o.p99 / r.p99);
  std::printf("  allocations per dispatch after warm-up: %.3f (%lu in %d)\n",
              static_cast<double>(allocations) / kMoves, allocations, kMoves);
  if (o.p99 > 20.0) std::printf("  target missed: p99 %.3fus, at most 20us\n", o.p99);
  if (allocations != 0) std::printf("  target missed: a pointer dispatch allocates\n");
  std::printf("  (checksum %lld)\n", sink);

  tree.root->DeleteChildren();
  delete tree.root;
  return 0;
}
