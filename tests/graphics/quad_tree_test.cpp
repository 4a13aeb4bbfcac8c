// The sector partitions of the galaxy view.
#include "graphics/quad_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Tree {
  // The node's bounds are inclusive, hence the minus 1: 3 across is 0 to 2. The AddRef here pairs
  // with the Release in the destructor.
  explicit Tree(int across, int down) : root(new CQuadTreeNode(0, 0, across - 1, down - 1)) {
    root->AddRef();
  }
  ~Tree() { root->Release(); }
  CQuadTreeNode* root;
};

std::string Extent(CQuadTreeNode* n) {
  return std::to_string(n->MaxX() - n->MinX() + 1) + "x" + std::to_string(n->MaxY() - n->MinY() + 1);
}

TEST(QuadTree, ThreeByThreeSplitsButPlacesEverySectorInTheRoot) {
  Tree tree(3, 3);
  ASSERT_EQ(tree.root->GetChildCount(), 4);
  // A side of 3 splits into 1 and 2; the children run along x first, then y.
  const char* extents[4] = {"1x1", "2x1", "1x2", "2x2"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Extent(static_cast<CQuadTreeNode*>(tree.root->GetChild(i))), extents[i]);
  for (int x = 0; x < 3; ++x) {
    for (int y = 0; y < 3; ++y) EXPECT_EQ(tree.root->FindPartition(x, y), tree.root);
  }
  EXPECT_STREQ(tree.root->GetName(), "Partition 0, 0, 2, 2");
  CBoundBox box;
  tree.root->GetBounds(&box);
  // 4500 is 3 sectors of 1500 units.
  EXPECT_EQ(box.Hi(), D3DXVECTOR3(4500, 0, 4500));
}

TEST(QuadTree, PartitionsHoldTheirSectorsAndAreSmallTable) {
  struct Case {
    int across, down;
    // With a side of 2 the root stays a leaf, however long the other side is here; 5 x 9 splits.
    bool leafRoot;
  } const cases[] = {{18, 18, false}, {2, 7, true}, {7, 2, true}, {5, 9, false}};
  for (const Case& c : cases) {
    Tree tree(c.across, c.down);
    EXPECT_EQ(tree.root->GetChildCount() == 0, c.leafRoot) << c.across << "x" << c.down;
    for (int x = 0; x < c.across; ++x) {
      for (int y = 0; y < c.down; ++y) {
        CQuadTreeNode* p = tree.root->FindPartition(x, y);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(x >= p->MinX() && x <= p->MaxX() && y >= p->MinY() && y <= p->MaxY());
        // The limit of 3 sectors a side is checked on the large map; a 2 x 7 leaf root exceeds it.
        if (c.across == 18) {
          EXPECT_LE(p->MaxX() - p->MinX() + 1, 3);
          EXPECT_LE(p->MaxY() - p->MinY() + 1, 3);
        }
      }
    }
  }
}

}  // namespace
