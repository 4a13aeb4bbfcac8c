/*
 * Splits a rectangle of sectors into quarters, recursively in the constructor, and walks down to
 * the small partition for a given sector. The walk relies on the order in which the constructor
 * adds the four children.
 */
#include "graphics/quad_tree.h"

#include <cstdio>

#include "platform/safeguards.h"

namespace {

// One sector: 15 tiles of 100 units.
constexpr float kTreeSectorUnits = 1500.0f;

}  // namespace

// Both ends are included, hence the + 1: sectors 0 to 9 are 10 wide and split at 5 into 0 to 4 and
// 5 to 9, and the box ends at 15000.
CQuadTreeNode::CQuadTreeNode(int minX, int minY, int maxX, int maxY)
    : m_minX(minX),
      m_minY(minY),
      m_maxX(maxX),
      m_maxY(maxY),
      m_midX(minX + (maxX - minX + 1) / 2),
      m_midY(minY + (maxY - minY + 1) / 2) {
  char name[96];
  std::snprintf(name, sizeof name, "Partition %d, %d, %d, %d", minX, minY, maxX, maxY);
  SetName(name);
  CBoundBox box;
  box.Set(D3DXVECTOR3(static_cast<float>(minX) * kTreeSectorUnits, 0.0f,
                      static_cast<float>(minY) * kTreeSectorUnits),
          D3DXVECTOR3(static_cast<float>(maxX + 1) * kTreeSectorUnits, 0.0f,
                      static_cast<float>(maxY + 1) * kTreeSectorUnits));
  SetBounds(&box);
  if (maxX - minX + 1 > 2 && maxY - minY + 1 > 2) {
    const int quarters[4][4] = {{minX, minY, m_midX - 1, m_midY - 1},
                                {m_midX, minY, maxX, m_midY - 1},
                                {minX, m_midY, m_midX - 1, maxY},
                                {m_midX, m_midY, maxX, maxY}};
    for (const auto& q : quarters) {
      // The parent takes its own reference; the walk keeps none.
      AddChild(new CQuadTreeNode(q[0], q[1], q[2], q[3]));
    }
  }
}

CQuadTreeNode* CQuadTreeNode::FindPartition(int x, int y) {
  CQuadTreeNode* node = this;
  while (node->GetChildCount() == 4 && node->m_maxX - node->m_minX > 2 && node->m_maxY - node->m_minY > 2) {
    // Follows the order of quarters: with both midpoints at 5, sector (7, 2) gives 1 and (7, 8)
    // gives 3.
    const int index = (x >= node->m_midX ? 1 : 0) + (y >= node->m_midY ? 2 : 0);
    node = static_cast<CQuadTreeNode*>(node->GetChild(index));
  }
  return node;
}
