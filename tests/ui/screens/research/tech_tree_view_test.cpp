// The technology tree view on the recording device: the layout of columns
// and rows (kind roots without boxes, the filters' rows), the slices of a
// group box under the pointer, the clicks' notifications, a drag held at
// the margin on one axis only, and the wheel's zoom with Shift.
#include "ui/screens/research/tech_tree_view.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "empire/civilization_research.h"
#include "scene3d/camera.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/research/research_world.h"
#include "ui/screens/research/tech_tree_builder.h"
#include "ui/screens/research/tech_tree_node.h"

namespace {

// A screen that keeps the view's notifications (kind, technology).
class NotifiedScreen : public classEditFieldWin {
 public:
  using classEditFieldWin::classEditFieldWin;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override {
    if (MWinKind(message) < 0x8000) heard.emplace_back(MWinKind(message), static_cast<LONG>(wparam));
    return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
  std::vector<std::pair<DWORD, LONG>> heard;
};

class TechTreeViewTest : public ::testing::Test {
 protected:
  // Weapons: A (known) with B and the group Trio under it, E under B, D
  // (known, alone); Propulsion: C.
  void SetUp() override {
    a = world.Tech("A", "Weapons");
    b = world.Tech("B", "Weapons", {a});
    for (const char* id : {"G1", "G2", "G3"}) trio.push_back(world.Tech(id, "Weapons", {a}, "Trio"));
    e = world.Tech("E", "Weapons", {b});
    d = world.Tech("D", "Weapons");
    c = world.Tech("C", "Propulsion");
    world.Ready();
    world.local->Research().SetTechKnown(a->m_Id);
    world.local->Research().SetTechKnown(d->m_Id);
    world.local->Research().SetTechKnown(trio[0]->m_Id);
    screen = new NotifiedScreen(harness.root());
    screen->Show();
    view = new CTechTreeViewWindow(screen);
    view->SetPosition(kLeft, kTop);
    view->SetSize(kWidth, kHeight);
    view->Show();
    view->Create();
    view->SetRoot(builder.BuildTree());
  }
  void TearDown() override {
    builder.Clear();
    // A window does not delete its children.
    delete view;
    delete screen;
  }
  void Draw() {
    builder.Clear();  // the maps are not needed again
    view->Render(harness.device(), &harness.fonts());
  }
  CTechTreeNode* NodeOf(const classTech* tech) { return CTechTreeNode::FindNodeWithTech(view->GetRoot(), tech->m_Id); }
  POINT Corner(const classTech* tech) {
    const RECT r = view->NodeRect(NodeOf(tech));
    return POINT{r.left, r.top};
  }

  static constexpr int kLeft = 100;
  static constexpr int kTop = 50;
  static constexpr int kWidth = 700;
  static constexpr int kHeight = 260;
  qvtest::ScreensInstall install;
  qvtest::ResearchWorld world;
  qvtest::WindowHarness harness;
  CTechTreeBuilder builder;
  NotifiedScreen* screen = nullptr;
  CTechTreeViewWindow* view = nullptr;
  classTech *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr;
  std::vector<classTech*> trio;
};

TEST_F(TechTreeViewTest, ColumnsFollowTheTreeAndRowsTheFilters) {
  ASSERT_FLOAT_EQ(view->ComputeScale(), 1.0f);
  const int column = view->EntryWidth() + CTechTreeViewWindow::kColumnGap;
  const int row = view->EntryHeight() + CTechTreeViewWindow::kRowGap;
  Draw();
  // The kind roots draw no box: their children start at the origin.
  struct Case {
    const classTech* tech;
    int column, row;
  };
  for (const Case& k : {Case{a, 0, 0}, Case{b, 1, 0}, Case{e, 2, 0}, Case{trio[1], 1, 1}, Case{d, 0, 2},
                        Case{c, 0, 3}}) {
    SCOPED_TRACE(k.tech->m_ID);
    EXPECT_EQ(Corner(k.tech).x, kLeft + k.column * column);
    EXPECT_EQ(Corner(k.tech).y, kTop + k.row * row);
  }
  EXPECT_EQ(view->NodeRect(CTechTreeNode::FindNodeWithTech(view->GetRoot(), -1)).right, 0);

  // Without the researched: A and D leave their boxes, A's children move
  // into its column, and D's row stays as a gap above C.
  view->SetShowResearched(false);
  view->ClearTree();
  view->SetRoot(builder.BuildTree());
  Draw();
  EXPECT_EQ(Corner(b).x, kLeft);
  EXPECT_EQ(view->NodeRect(NodeOf(a)).right, 0) << "A is not drawn";
  EXPECT_EQ(Corner(c).y, kTop + 3 * row);
  // Without the future as well: E (under B, out of reach) takes no row.
  view->SetShowFuture(false);
  view->ClearTree();
  view->SetRoot(builder.BuildTree());
  Draw();
  EXPECT_EQ(view->NodeRect(NodeOf(e)).right, 0);
  EXPECT_EQ(Corner(trio[0]).y, kTop + row);
  EXPECT_EQ(Corner(c).y, kTop + 3 * row);
}

TEST_F(TechTreeViewTest, AGroupBoxIsSlicedAndTheClicksNameTheSlice) {
  Draw();
  CTechTreeNode* group = NodeOf(trio[0]);
  ASSERT_EQ(group->GetTechCount(), 3);
  const RECT r = view->NodeRect(group);
  // The slice width at scale 1, between the two caps of 20.
  const int w = (view->EntryWidth() - 40) / 3;
  const struct {
    int d, slice;
  } cases[] = {{0, 0}, {19, 0}, {20, 0}, {20 + w - 1, 0}, {20 + w, 1}, {3 * w - 1, 2}, {3 * w, 2},
               {view->EntryWidth() - 1, 2}};
  for (const auto& k : cases) EXPECT_EQ(view->SegmentAt(group, r.left + k.d), k.slice) << k.d;

  const int y = (r.top + r.bottom) / 2;
  const std::string at = std::to_string(r.left + 20 + w + 4) + " " + std::to_string(y);
  ASSERT_TRUE(harness.RunText("WM_LBUTTONDOWN " + at + "\nWM_LBUTTONUP " + at + "\n"));
  // First the group's first unknown technology, then the slice's.
  using Heard = std::vector<std::pair<DWORD, LONG>>;
  EXPECT_EQ(screen->heard, (Heard{{0x403, trio[1]->m_Id}, {0x403, trio[1]->m_Id}}));
  EXPECT_EQ(group->GetSelectedIndex(), 1);
  EXPECT_EQ(view->SelectedNode(), group);

  screen->heard.clear();
  const RECT cr = view->NodeRect(NodeOf(c));
  const std::string onC = std::to_string(cr.left + 5) + " " + std::to_string(cr.top + 5);
  ASSERT_TRUE(harness.RunText("WM_RBUTTONDOWN " + onC + "\nWM_RBUTTONUP " + onC + "\n"));
  EXPECT_EQ(screen->heard, (Heard{{0x403, c->m_Id}, {0x416, c->m_Id}}));
  screen->heard.clear();
  ASSERT_TRUE(harness.RunText("WM_LBUTTONDBLCLK " + onC + "\n"));
  ASSERT_FALSE(screen->heard.empty());
  EXPECT_EQ(screen->heard.back(), (std::pair<DWORD, LONG>{0x404, c->m_Id}));
}

TEST_F(TechTreeViewTest, ADragPastTheMarginIsRefusedOnThatAxisOnly) {
  Draw();
  const POINT before = view->Origin();
  // k = 1.1 at the starting zoom: the content's top edge may not come down
  // past the view's by more than 11 pixels, but the tree reaches beyond the
  // view's right edge, so it may go left.
  view->PanByDrag(POINT{0, 0}, POINT{-20, 20});
  EXPECT_EQ(view->Origin().x, before.x - 22);
  EXPECT_EQ(view->Origin().y, before.y);
  EXPECT_EQ(view->Target().x, view->Origin().x);
}

TEST(TechTreeViewLabels, TheFontFollowsTheScaleAndVanishesWhenSmall) {
  const struct {
    float scale;
    const char* font;
  } cases[] = {{0.1f, nullptr},
               {0.35f, nullptr},
               {0.36f, CTechTreeViewWindow::kSmallFont},
               {0.84f, CTechTreeViewWindow::kSmallFont},
               {0.85f, CTechTreeViewWindow::kFont},
               {1.45f, CTechTreeViewWindow::kFont},
               {1.46f, CTechTreeViewWindow::kLargeFont},
               {2.0f, CTechTreeViewWindow::kLargeFont}};
  for (const auto& k : cases) {
    const char* font = CTechTreeViewWindow::LabelFont(k.scale);
    EXPECT_EQ(font == nullptr ? std::string("none") : std::string(font),
              k.font == nullptr ? std::string("none") : std::string(k.font))
        << k.scale;
  }
}

TEST_F(TechTreeViewTest, AWheelNotchWithShiftZoomsAHundredTimesAsFar) {
  Draw();
  ICamera* camera = view->GetCamera();
  ASSERT_NE(camera, nullptr);
  view->SetZoomRange(10.0f, 5000.0f);
  const std::string at = std::to_string(kLeft + 10) + " " + std::to_string(kTop + 10);
  camera->SetDistance(3000.0f, true);
  ASSERT_TRUE(harness.RunText("WM_MOUSEWHEEL " + at + " 120\n"));
  EXPECT_FLOAT_EQ(camera->GetDistance(), 2990.0f);
  camera->SetDistance(3000.0f, true);
  ASSERT_TRUE(harness.RunText("WM_MOUSEWHEEL " + at + " 120 SHIFT\n"));
  EXPECT_FLOAT_EQ(camera->GetDistance(), 2000.0f);
}

}  // namespace
