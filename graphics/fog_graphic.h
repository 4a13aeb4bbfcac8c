// The fog of war of one map sector: a flat lattice of coloured vertices over
// the sector's tiles whose alpha follows the local player's visibility grid,
// and the line segments along the edge of the player's supply range.
//
// The galaxy view makes one per sector (SetGrid, origin and last tile,
// sources, Init under the render lock), refreshes it with UpdateFog when the
// visibility changes and sets the range display with SetRangeParams. Main
// thread only; the sources are read under the game-state lock the frame
// holds.
#pragma once

#include <vector>

#include "render9/d3d9.h"
#include "scene3d/scene_node.h"
#include "scene3d/vertex_types.h"

class classVisibilityGrid;
class CRangeGrid;

class CFOWGraphic : public CSceneNode {
 public:
  CFOWGraphic();
  ~CFOWGraphic() override;

  HRESULT Update(float elapsedSeconds) override;
  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  LONG GetPolyCount() override;
  // E_FAIL for an empty lattice; a failed creation leaves no buffers.
  virtual HRESULT Init(IScene* scene);

  // The lattice: columns × rows tiles of cellSize units; sectorSize tiles
  // per sector side, to find the sector's coarse block. The node's bounds
  // become the lattice's box, so a sector out of view is not drawn.
  void SetGrid(int columns, int rows, int cellSize, int sectorSize);
  // The sector's first and last tile.
  void SetTiles(int originX, int originY, int lastX, int lastY);
  void SetVisibilityGrid(const classVisibilityGrid* grid) { m_visibility = grid; }
  void SetRangeMap(const CRangeGrid* rangeMap) { m_rangeMap = rangeMap; }
  // The border's colour is (r, g, b, a) × 0.4 with alpha 1.
  void SetRangeParams(bool drawBorders, int player, float r, float g, float b, float a, float range);
  // The galaxy's rule that turns ranges off: while it is on no border is
  // drawn, whatever was asked.
  void SetRangesDisabled(bool disabled) { m_rangesDisabled = disabled; }
  // Refreshes the vertices of the tile rectangle; a negative bound stands for
  // the sector's own first or last tile. Nothing without buffers.
  void UpdateFog(int x0, int y0, int x1, int y1);
  void BuildRangeBorder();

  // 0 (clear), 0.75 (explored, not seen now) or 1 (unexplored or outside).
  static float GetFogDensity(const classVisibilityGrid* grid, int x, int y);

  // For the tests and the benchmark.
  IDirect3DVertexBuffer9* VertexBuffer() const { return m_vertices; }
  IDirect3DIndexBuffer9* StripIndexBuffer() const { return m_stripIndices; }
  int BorderSegmentCount() const { return m_borderSegments; }
  const LITCOLOREDVERTEX* BorderVertices() const { return m_border.data(); }
  bool DrawsBorders() const { return m_drawBorders; }

 private:
  bool BlockExplored() const;
  bool InRange(int x, int y) const;
  // Indices of the joined strip over every tile row.
  int StripIndexCount() const;
  void AddSegment(int ax, int ay, int bx, int by, D3DCOLOR colour);
  void ReleaseBuffers();

  int m_columns = 0;
  int m_rows = 0;
  int m_cellSize = 0;
  int m_vertexColumns = 1;
  int m_vertexRows = 1;
  int m_sectorSize = 1;
  int m_originX = 0;
  int m_originY = 0;
  int m_lastX = 0;
  int m_lastY = 0;
  const classVisibilityGrid* m_visibility = nullptr;
  const CRangeGrid* m_rangeMap = nullptr;
  bool m_drawBorders = false;
  bool m_rangesDisabled = false;
  int m_player = 0;
  float m_range = 0.0f;
  D3DXCOLOR m_borderColour{0.0f, 0.0f, 0.0f, 1.0f};
  IDirect3DVertexBuffer9* m_vertices = nullptr;
  IDirect3DIndexBuffer9* m_stripIndices = nullptr;  // the tile rows joined into one strip
  // Every vertex's alpha is 0: an explored sector seen everywhere.
  bool m_clear = false;
  IDirect3DIndexBuffer9* m_cornerIndices = nullptr;
  // Four segments per tile at most (a lone tile's square), two vertices each.
  std::vector<LITCOLOREDVERTEX> m_border;
  int m_borderSegments = 0;
};
