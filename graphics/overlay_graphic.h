// Flat textured rectangles in the plane y = 0 of their parent.
// COverlayGraphic draws a tinted base image and an overlay image over the
// whole rectangle and two untinted corner decorations, each a third of the
// rectangle, at opposite corners (the planet views' tile overlays, the
// invasion's ground shadows). CHighlightGraphic is the same rectangle whose
// alpha pulses between two values (the selected tile).
//
// Ownership: the node holds one reference on each of its buffers and
// textures; the scene is borrowed. Main thread only.
#pragma once

#include <string>

#include "render9/d3d9.h"
#include "scene3d/scene_node.h"

class COverlayGraphic : public CSceneNode {
 public:
  static constexpr int kVertices = 12;
  static constexpr int kIndices = 18;

  COverlayGraphic() = default;
  ~COverlayGraphic() override;

  HRESULT Update(float elapsedSeconds) override;
  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  // E_FAIL without a scene or with a width or height not above 0; else
  // stores the scene and the colour and builds both buffers.
  virtual HRESULT Build(IScene* scene, BYTE alpha, BYTE red, BYTE green, BYTE blue);
  virtual void ReleaseResources();

  void SetSize(int width, int height);
  // Each name is loaded as a file path with the scene's device; a name that
  // does not load leaves its texture null (that layer is not drawn).
  void SetImages(const std::string& base, const std::string& firstCorner, const std::string& secondCorner,
                 const std::string& overlay);
  // Rewrites the tint of the base and overlay vertices (0 to 3).
  void SetColor(BYTE alpha, BYTE red, BYTE green, BYTE blue);
  const std::string& GetBaseImageName() const { return m_images[0]; }

  // For the tests.
  IDirect3DVertexBuffer9* VertexBuffer() const { return m_vertices; }
  BYTE Alpha() const { return m_alpha; }

 protected:
  void WriteTint();

  IScene* m_scene = nullptr;
  int m_width = 0;
  int m_height = 0;
  BYTE m_alpha = 0;
  BYTE m_red = 0;
  BYTE m_green = 0;
  BYTE m_blue = 0;
  // Base, first corner, second corner, overlay.
  std::string m_images[4];
  IDirect3DVertexBuffer9* m_vertices = nullptr;
  IDirect3DIndexBuffer9* m_indices = nullptr;
  IDirect3DTexture9* m_textures[4] = {};
};

class CHighlightGraphic : public COverlayGraphic {
 public:
  // Moves the alpha by the pulse's rate, whole steps at a time.
  HRESULT Update(float elapsedSeconds) override;
  // The alpha climbs from minimum to maximum over period seconds, then
  // falls back (bounce) or starts again from the minimum. A period that is
  // not above 0 gives a steady alpha at the maximum.
  void SetPulse(BYTE maximumAlpha, BYTE minimumAlpha, float period, bool bounce);

 private:
  int m_maxAlpha = 255;
  int m_minAlpha = 0;
  bool m_bounce = false;
  float m_accumulator = 0.0f;
  float m_rate = 0.0f;
};
