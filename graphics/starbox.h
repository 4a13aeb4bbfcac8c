// The background of stars and nebulae behind every 3D view: point sprites in
// up to four star textures, placed at random in a shell (or a cube) around
// the origin, and textured quads at a fixed distance in random directions.
//
// Every random draw comes from the calling thread's crt_rand state: the
// creators open the display stream (graphics/display_random.h) around Init,
// so building a star box never moves the rules' stream. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "render9/d3d9.h"
#include "scene3d/quad3d.h"
#include "scene3d/scene_node.h"
#include "scene3d/skybox.h"

// The preferences the star boxes read; ApplyGraphicsPreferences writes them.
struct StarboxPreferences {
  int backgroundStars = 1500;        // "BackgroundStars" of "Display"
  int backgroundNebulas = 40;        // "BackgroundNebulas" of "Display"
  bool forceNoPointSprites = false;  // "GfxForceNoPointSprites" of "Video"
};
StarboxPreferences& GetStarboxPreferences();

class CStarbox : public CSceneNode, public ISkybox {
 public:
  // One star: position, point size, colour (20 bytes).
  struct StarVertex {
    float x, y, z;
    float size;
    D3DCOLOR colour;
  };
  static const DWORD kStarFVF;

  CStarbox();
  ~CStarbox() override;

  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS
  HRESULT Render(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  LONG GetPolyCount() override;
  // Places the stars and nebulae; cube puts the stars in a cube of edge
  // outer radius instead of a shell, hemisphere keeps them below the plane.
  virtual HRESULT Init(IScene* scene, bool cube, bool hemisphere);
  // scaleEnabled: only 1 counts as on.
  virtual void SetPointSpriteParams(DWORD scaleEnabled, float maxSize, float minSize, float scaleA,
                                    float scaleB, float scaleC);

  // Kept, not used for drawing.
  HRESULT SetTransform(const D3DXMATRIX* matrix) override;

  void SetStarCount(int count) { m_starCount = count; }
  // The inner radius is also the nebulae's distance and size limit.
  void SetRadii(float inner, float outer);
  void SetNebulaPlacement(float distance, float sizeLimit);
  void SetNebulaCount(int count) { m_nebulaCount = count; }
  void SetTextureFolder(const char* folder, const char* ignored = nullptr);
  void AddNebulaTexture(const char* name);

  // For the tests.
  int StarCount() const { return m_starCount; }
  int NebulaCount() const { return static_cast<int>(m_nebulae.size()); }
  float NebulaSize(int index) const;
  IDirect3DVertexBuffer9* VertexBuffer() const { return m_vertices; }

 private:
  struct NebulaQuad {
    I3DQuad* quad = nullptr;
    D3DXMATRIX placement;
    int texture = 0;
  };
  void LoadStarTextures(IScene* scene);
  void LoadNebulaTextures(IScene* scene);
  void ReleaseTextures();
  void ReleaseNebulae();

  IDirect3DVertexBuffer9* m_vertices = nullptr;
  std::vector<NebulaQuad> m_nebulae;
  int m_starCount = 0;
  float m_innerRadius = 0.0f;
  float m_outerRadius = 0.0f;
  float m_nebulaDistance = 0.0f;
  float m_nebulaSizeLimit = 0.0f;
  std::string m_folder;
  int m_nebulaCount = 0;
  std::vector<IDirect3DTexture9*> m_nebulaTextures;
  std::vector<IDirect3DTexture9*> m_starTextures;
  std::vector<std::string> m_nebulaNames;
  D3DXMATRIX m_projection;
  bool m_pointScale = true;
  float m_maxPointSize = 64.0f;
  float m_minPointSize = 0.0f;
  float m_scaleA = 0.0f;
  float m_scaleB = 0.0f;
  float m_scaleC = 1.0f;
};

// The standard box: stars and nebulae capped by the preferences (no stars
// without point sprites), radii 250 to 500, nebulae of size 125 from
// "nebula0.png" to "nebula7.png" in "./gfx/Space/". Built from the display
// stream. The caller owns the one reference and adds the box to its scene.
CStarbox* CreateStarbox(IScene* scene, int stars, int nebulae, bool hemisphere);
