// The sector grid of the galaxy map: thin coloured tile lines in the plane
// y = 0, one node per sector. Every grid node draws the same lattice from one
// vertex buffer and one index buffer shared by the whole program; a program-
// wide line mode chooses every line, the sector border only, or nothing.
//
// The shared buffers are counted: each node that built or joined them holds
// one reference, and the last one given back frees them. The next node to
// build them uses the values of the last SetParams, so every node shows the
// lattice of the SetParams before its buffers were made. Main thread only.
#pragma once

#include <vector>

#include "render9/d3d9.h"
#include "scene3d/scene_node.h"

class IScene;

class CGrid : public CSceneNode {
 public:
  // Render flag of the scene that hides every grid.
  static constexpr DWORD kHideGridFlag = 0x1000;

  CGrid();
  ~CGrid() override;

  HRESULT Update(float elapsedSeconds) override;
  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  // Lines drawn in the current mode: all of them, 4, or 0.
  LONG GetPolyCount() override;
  // Gives back the creation reference.
  virtual void DeleteThis();

  // The program-wide lattice (countX × countZ tiles of spacingX × spacingZ);
  // the node's own bounds become the lattice's box.
  void SetParams(int countX, int countZ, int spacingX, int spacingZ, const D3DXCOLOR& colour);
  // Builds the shared buffers on the scene's device, or joins them.
  HRESULT CreateBuffers(IScene* scene);

  static void SetLineMode(bool allLines, bool border);
  static bool DrawsAllLines();
  static bool DrawsBorder();
  // One node per sector, translated to its place and added to the scene;
  // cells[i][k] keeps the creation reference of sector (i, k).
  static void BuildGridCells(IScene* scene, int sectorsX, int sectorsZ, int tilesPerSector, int tileSize,
                             std::vector<std::vector<CGrid*>>& cells);

  // The program-wide values, for the tests and the benchmark.
  static int VertexCount();
  static int LineCount();
  static bool BuffersBuilt();

 private:
  void ReleaseBuffers();
  bool m_holdsBuffers = false;
};

// Gives back every cell's reference and empties the array.
void ReleaseGridCells(std::vector<std::vector<CGrid*>>& cells);
