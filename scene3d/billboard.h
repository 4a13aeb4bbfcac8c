// Camera-facing quads: the billboard (a textured rectangle that turns with
// the view, with an optional alpha pulse and a depth-test switch) and the
// bitstrip billboard, whose texture is the current frame of a bitstrip
// advanced at a fixed rate. The vertices are built once in billboard space;
// Render places them with the inverse view at the node's world position.
#pragma once

#include <string>
#include <vector>

#include "scene3d/bitstrip_texture.h"
#include "scene3d/scene_node.h"
#include "scene3d/vertex_types.h"

class IBillboardQuad : public ICoreUnknown {
 public:
  virtual void SetSize(const D3DXVECTOR2& size, float depth) = 0;
  virtual HRESULT SetPulse(bool on, float minimumAlpha, float maximumAlpha, float frequency) = 0;
  virtual void SetDepthTest(bool on) = 0;
  // On: the quad goes to the scene's world-quad queue, drawn after the walk
  // in one draw with every queued quad of its texture, instead of on its
  // own (a pulsing or untextured quad still draws on its own). For many
  // quads of a few textures, such as the stars' glows.
  virtual void SetBatched(bool on) = 0;

 protected:
  ~IBillboardQuad() = default;
};

class CBillboardQuad : public CSceneNode, public IColoredNode, public IBillboardQuad {
 public:
  CBillboardQuad() = default;
  ~CBillboardQuad() override;

  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS

  // Four vertices in the node's colour at the given depth: lower left,
  // upper left, lower right, upper right, centred on the position.
  void SetSize(const D3DXVECTOR2& size, float depth) override;
  HRESULT SetPulse(bool on, float minimumAlpha, float maximumAlpha, float frequency) override;
  void SetDepthTest(bool on) override { m_depthTest = on; }
  void SetBatched(bool on) override { m_batched = on; }

  HRESULT SetColor(int index, const D3DXCOLOR* colour) override;
  D3DXCOLOR* GetColor(int index, D3DXCOLOR* out) override;
  int GetColorCount() override { return 1; }

  HRESULT Update(float elapsedSeconds) override;
  HRESULT Render(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  // Rebuilds the vertices at depth 0 and takes the texture.
  virtual HRESULT Init(IScene* scene);

  // Null texts leave the stored names.
  void SetParams(const D3DXVECTOR3& position, const D3DXCOLOR& colour, float width, float height, float depth,
                 const char* folder, const char* file);

  const std::vector<LITVERTEX>& Vertices() const { return m_vertices; }
  IDirect3DTexture9* GetTexture() const { return m_texture; }

 protected:
  void TakeTexture(IScene* scene);

  D3DXVECTOR3 m_position{0.0f, 0.0f, 0.0f};
  D3DXCOLOR m_colour{1.0f, 1.0f, 1.0f, 1.0f};
  float m_width = 64.0f;
  float m_height = 64.0f;
  bool m_depthTest = true;
  bool m_batched = false;
  IDirect3DTexture9* m_texture = nullptr;
  std::string m_textureFolder;
  std::string m_textureFile;
  std::vector<LITVERTEX> m_vertices;
  bool m_pulse = false;
  float m_pulseMinimum = 0.0f;
  float m_pulseMaximum = 0.0f;
  float m_pulseFrequency = 0.0f;
  float m_pulseTime = 0.0f;
};

class CBitstripBillboardNode final : public CBillboardQuad {
 public:
  CBitstripBillboardNode() = default;

  HRESULT Update(float elapsedSeconds) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  HRESULT Init(IScene* scene) override;
  // The strip comes from the folder's drive and directory and the file's
  // name and extension (BitstripPath).
  virtual void SetParams(const D3DXVECTOR3& position, float width, float height, const D3DXCOLOR& colour,
                         const char* folder, const char* file);
  void SetAnimation(float framesPerSecond, bool loop);

  CBitstripTexture& Strip() { return m_strip; }
  float AnimationTime() const { return m_time; }

 private:
  CBitstripTexture m_strip;
  float m_framesPerSecond = 30.0f;
  float m_time = 0.0f;
  bool m_loop = true;
};

// The strip animation step shared by the animated nodes: advances time and
// shows the frame it reaches (looping when asked) unless the node is hidden.
void AdvanceStrip(CBitstripTexture& strip, float& time, float elapsedSeconds, float framesPerSecond, bool loop,
                  bool hidden);

// Ready nodes, not attached to the scene; one reference for the caller. The
// billboard's depth reaches the vertices only until its Init rebuilds them
// at depth 0.
SCENELITH_API ISceneNode* CreateBillboardQuad(IScene* scene, const D3DXVECTOR3& position, const D3DXCOLOR& colour,
                                              float width, float height, const char* folder, const char* file,
                                              float depth);
SCENELITH_API ISceneNode* CreateBitstripBillboard(IScene* scene, const D3DXVECTOR3& position,
                                                  const D3DXCOLOR& colour, float width, float height,
                                                  const char* folder, const char* file, float framesPerSecond,
                                                  bool loop);
