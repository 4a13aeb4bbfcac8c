// A partition of the galaxy's sectors: a scene node over a rectangle of
// sectors that splits into four quarters while it is at least 3 sectors
// each way. The galaxy view puts every sector's grid node under the
// smallest partition holding it, so the scene's walk skips a whole
// partition out of view. Main thread only.
#pragma once

#include "scene3d/scene_node.h"

class CQuadTreeNode : public CSceneNode {
 public:
  // Sector bounds, both ends included.
  CQuadTreeNode(int minX, int minY, int maxX, int maxY);

  // The partition that sector (x, y) is placed in: at most 3 sectors wide or
  // high, so several sectors can share it.
  CQuadTreeNode* FindPartition(int x, int y);

  int MinX() const { return m_minX; }
  int MinY() const { return m_minY; }
  int MaxX() const { return m_maxX; }
  int MaxY() const { return m_maxY; }

 private:
  int m_minX, m_minY, m_maxX, m_maxY;
  int m_midX, m_midY;
};
