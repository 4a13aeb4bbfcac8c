// The research screen's technology tree on the recording device:
//  - a frame of the tree (layout, the nodes' caches, the sprite's quads and
//    the line strips) for our data set's tree and for a generated tree of
//    1,000 technologies (eight kinds, one or two earlier prerequisites,
//    every tenth technology in a group of three), against drawing the same
//    boxes and a line each from a list made beforehand, as a ratio;
//  - the hit test at 1,000 technologies against a plain scan of the same
//    rectangles, as a ratio.
// Each prints the galaxy's state hash before and after: drawing changes
// nothing. Times are this thread's CPU time. Asserts nothing.
#include <algorithm>
#include <cstdio>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "bench/best_of_runs.h"
#include "data/tech.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_techs.h"
#include "render9/d3dx9core.h"
#include "scene3d/camera.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/research/research_world.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/research/tech_tree_builder.h"
#include "ui/screens/research/tech_tree_node.h"
#include "ui/screens/research/tech_tree_view.h"
#include "platform/safeguards.h"

namespace research_tree_bench {

constexpr int kFrames = 101;
constexpr int kGenerated = 1000;
constexpr const char* kKinds[] = {"Weapons", "Propulsion", "Culture", "Defenses",
                                  "Biology", "Industry",   "Science", "Entertainment"};

// A fixed sequence (no rule stream is touched).
struct Sequence {
  unsigned state = 12345u;
  unsigned Next(unsigned n) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  }
};

void Generate(classGalaxy& galaxy) {
  qvtest::MakeTech(galaxy, "Root", "");
  Sequence s;
  std::vector<classTech*> made;
  for (int i = 0; i < kGenerated; ++i) {
    const std::string id = "Tech" + std::to_string(i);
    const std::string group = i % 10 < 3 && i >= 10 ? "Group" + std::to_string(i / 10) : "";
    classTech* tech = qvtest::MakeTech(galaxy, id.c_str(), kKinds[s.Next(8)], {}, group.c_str(), 100 + s.Next(900));
    if (!made.empty() && i % 12 != 0) {
      tech->m_Requirements[0] = made[s.Next(static_cast<unsigned>(made.size()))]->m_Id;
      if (s.Next(3) == 0) tech->m_Requirements[1] = made[s.Next(static_cast<unsigned>(made.size()))]->m_Id;
      if (tech->m_Requirements[1] == tech->m_Requirements[0]) tech->m_Requirements[1] = -1;
    }
    made.push_back(tech);
  }
}

// The boxes of the last frame in drawing order, drawn again from a list:
// one sprite quad per box at its place and scale, one line each.
struct ListedBox {
  RECT rect;
  D3DCOLOR colour;
};

void CollectBoxes(CTechTreeViewWindow& view, CTechTreeNode* node, std::vector<ListedBox>& out) {
  for (CTechTreeNode* child : node->Children()) {
    const RECT r = view.NodeRect(child);
    if (r.right > r.left) out.push_back({r, child->GetColour()});
    CollectBoxes(view, child, out);
  }
}

double DrawListed(IDirect3DDevice9* device, const std::vector<ListedBox>& boxes, IDirect3DTexture9* texture,
                  float scale) {
  ID3DXSprite* sprite = nullptr;
  ID3DXLine* line = nullptr;
  D3DXCreateSprite(device, &sprite);
  D3DXCreateLine(device, &line);
  line->SetWidth(2.0f);
  line->SetAntialias(TRUE);
  std::vector<double> ms;
  for (int frame = 0; frame < kFrames; ++frame) {
    const double t0 = qvbench::ThreadCpuMs();
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    for (const ListedBox& box : boxes) {
      D3DXMATRIX s, m, t;
      D3DXMatrixScaling(&s, scale, scale, 1.0f);
      D3DXMatrixTranslation(&m, static_cast<float>(box.rect.left), static_cast<float>(box.rect.top), 0.0f);
      D3DXMatrixMultiply(&t, &s, &m);
      sprite->SetTransform(&t);
      sprite->Draw(texture, nullptr, nullptr, nullptr, box.colour);
      sprite->Flush();
      const D3DXVECTOR2 points[2] = {D3DXVECTOR2(static_cast<float>(box.rect.left), static_cast<float>(box.rect.top)),
                                     D3DXVECTOR2(static_cast<float>(box.rect.left) - 50.0f,
                                                 static_cast<float>(box.rect.top))};
      line->Draw(points, 2, box.colour);
    }
    sprite->End();
    ms.push_back(qvbench::ThreadCpuMs() - t0);
  }
  sprite->Release();
  line->Release();
  return qvbench::Median(ms);
}

struct TreeFigures {
  size_t boxes = 0;
  double frameMs = 0;
  double listedMs = 0;
  bool unchanged = true;
};

TreeFigures MeasureTree(qvtest::WindowHarness& harness, classGalaxy& galaxy, CTechTreeViewWindow*& outView,
                        classEditFieldWin*& outScreen) {
  auto* screen = new classEditFieldWin(harness.root());
  screen->Show();
  auto* view = new CTechTreeViewWindow(screen);
  view->SetPosition(0, 0);
  view->SetSize(1024, 700);
  view->Show();
  view->Create();
  CTechTreeBuilder builder;
  view->SetRoot(builder.BuildTree());
  builder.Clear();
  // Zoomed out, so much of the tree is on the view.
  view->SetZoomRange(10.0f, 200.0f);
  view->GetCamera()->SetDistance(170.0f, true);
  const ULONGLONG before = galaxy.Saves().ComputeStateHash();
  view->DrawTree(harness.device(), &harness.fonts());  // warm: glyphs
  std::vector<double> ms;
  for (int frame = 0; frame < kFrames; ++frame) {
    const double t0 = qvbench::ThreadCpuMs();
    view->DrawTree(harness.device(), &harness.fonts());
    ms.push_back(qvbench::ThreadCpuMs() - t0);
  }
  TreeFigures figures;
  figures.frameMs = qvbench::Median(ms);
  std::vector<ListedBox> boxes;
  CollectBoxes(*view, view->GetRoot(), boxes);
  figures.boxes = boxes.size();
  figures.listedMs = DrawListed(harness.device(), boxes, nullptr, view->Scale());
  figures.unchanged = galaxy.Saves().ComputeStateHash() == before;
  outView = view;
  outScreen = screen;
  return figures;
}

int Run() {
  qvtest::ScreensInstall install;
  {
    qvtest::ResearchWorld world;
    world.Galaxy().Techs().GetOrCreateTech("Root");
    pugi::xml_document doc;
    if (!doc.load_file("Data/TechTree.xml")) {
      std::printf("research tree: Data/TechTree.xml did not load\n");
      return 1;
    }
    LoadTechnologies(doc.child("Technologies"));
    world.Galaxy().Techs().ResolveTechRequirements();
    world.Ready();
    qvtest::WindowHarness harness;
    CTechTreeViewWindow* view = nullptr;
    classEditFieldWin* screen = nullptr;
    const TreeFigures ours = MeasureTree(harness, world.Galaxy(), view, screen);
    std::printf(
        "research tree frame, our data set (%ld technologies, %zu boxes): %.3f ms CPU; from a list %.3f ms; "
        "tree / list %.1f; state changed: %s\n",
        static_cast<long>(world.Galaxy().Techs().GetTechCount()), ours.boxes, ours.frameMs, ours.listedMs,
        ours.listedMs > 0 ? ours.frameMs / ours.listedMs : 0.0, ours.unchanged ? "no" : "YES");
    // A window does not delete its children.
    delete view;
    delete screen;
  }
  qvtest::ResearchWorld world;
  Generate(world.Galaxy());
  world.Ready();
  qvtest::WindowHarness harness;
  CTechTreeViewWindow* view = nullptr;
  classEditFieldWin* screen = nullptr;
  const TreeFigures big = MeasureTree(harness, world.Galaxy(), view, screen);
  std::printf("research tree frame, %d generated technologies (%zu boxes): %.3f ms CPU; from a list %.3f ms; "
              "tree / list %.1f; state changed: %s\n",
              kGenerated, big.boxes, big.frameMs, big.listedMs, big.listedMs > 0 ? big.frameMs / big.listedMs : 0.0,
              big.unchanged ? "no" : "YES");

  // The hit test over every box, against a plain scan of the rectangles.
  std::vector<ListedBox> boxes;
  CollectBoxes(*view, view->GetRoot(), boxes);
  std::vector<POINT> points;
  Sequence s;
  for (int i = 0; i < 2000; ++i) {
    const ListedBox& box = boxes[s.Next(static_cast<unsigned>(boxes.size()))];
    points.push_back(POINT{(box.rect.left + box.rect.right) / 2, (box.rect.top + box.rect.bottom) / 2});
  }
  std::vector<double> hitMs, scanMs;
  size_t found = 0, scanned = 0;
  for (int round = 0; round < 11; ++round) {
    double t0 = qvbench::ThreadCpuMs();
    for (const POINT& p : points) found += view->NodeAt(p.x, p.y) != nullptr ? 1 : 0;
    hitMs.push_back(qvbench::ThreadCpuMs() - t0);
    t0 = qvbench::ThreadCpuMs();
    for (const POINT& p : points)
      for (const ListedBox& box : boxes)
        if (p.x >= box.rect.left && p.x < box.rect.right && p.y >= box.rect.top && p.y < box.rect.bottom) {
          ++scanned;
          break;
        }
    scanMs.push_back(qvbench::ThreadCpuMs() - t0);
  }
  const double hit = qvbench::Median(hitMs), scan = qvbench::Median(scanMs);
  std::printf("research tree hit test, %zu boxes, 2000 points: %.3f ms; plain scan %.3f ms; hit test / scan %.1f "
              "(found %zu and %zu)\n",
              boxes.size(), hit, scan, scan > 0 ? hit / scan : 0.0, found, scanned);
  delete view;
  delete screen;
  return 0;
}

}  // namespace research_tree_bench

int main() { return research_tree_bench::Run(); }
