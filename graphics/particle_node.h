// A particle emitter of the scene library placed in a scene graph: the node
// adds an offset of its own (applied after its local matrix, before the
// parent's transform), a place on the parent's matrix stack and the scene
// node's counting and flags. Every emitter setting is a plain forward.
//
// The ship damage effects, the construction beam and the battle processes
// build on it. Emitter updates run inside the display's random stream
// (display_random.h), so drawing never moves the rules' stream.
//
// Ownership: the node owns one reference on its emitter. Main thread only.
#pragma once

#include "render9/d3dx9math.h"
#include "scene3d/particle_emitter.h"
#include "scene3d/scene_node.h"

class CParticleNode : public CSceneNode {
 public:
  CParticleNode();
  ~CParticleNode() override;

  HRESULT Update(float elapsedSeconds) override;
  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;

  // Binds the scene and the texture folder (after the parameters are set).
  virtual HRESULT Init(IScene* scene, const char* textureFolder);
  virtual HRESULT LoadFromFile(const char* path);
  HRESULT SetMode(const int& mode) { return m_emitter->SetType(mode); }
  int GetMode() { return m_emitter->GetType(); }
  void SetSpawnDirection(const int& index, const D3DXVECTOR3& direction) {
    m_emitter->SetSpawnDirection(index, direction);
  }
  D3DXVECTOR3* GetSpawnDirection(D3DXVECTOR3* out, const int& index);
  void SetWind(const D3DXVECTOR3& wind) { m_emitter->SetWind(wind); }
  D3DXVECTOR3* GetWind(D3DXVECTOR3* out);
  void SetEmission(const int& index, float rate) { m_emitter->SetEmission(index, rate); }
  float GetEmission(const int& index) { return m_emitter->GetEmission(index); }
  void SetLife(const int& index, float seconds) { m_emitter->SetLife(index, seconds); }
  float GetLife(const int& index) { return m_emitter->GetLife(index); }
  void SetSize(const int& index, float size) { m_emitter->SetSize(index, size); }
  float GetSize(const int& index) { return m_emitter->GetSize(index); }
  void SetTextureName(const char* name) { m_emitter->SetTextureName(name); }
  const char* GetTextureName() { return m_emitter->GetTextureName(); }
  void SetEmitterPosition(const D3DXVECTOR3& position) { m_emitter->SetPosition(position); }
  void SetColor(const D3DXCOLOR& colour) { m_emitter->SetColor(colour); }
  D3DXCOLOR* GetColor(D3DXCOLOR* out);

  // For the tests (fixed random draws) and measurements.
  IParticleEmitter* Emitter() const { return m_emitter; }

  // The offset at which the emitter is drawn; callers write it directly.
  // It applies where the walk draws the node; a transparent node (every
  // node CreateParticleNode makes) is drawn later from its world matrix, so
  // callers put the same place in the local matrix too.
  float m_x = 0.0f;
  float m_y = 0.0f;
  float m_z = 0.0f;

 private:
  bool HasLocalMatrix() const;
  IParticleEmitter* m_emitter;
};

// A node with one reference for the caller, its emitter's settings read
// from emitterFile when one is given, drawn deferred with the transparent
// nodes. The caller binds the scene and folder later with Init.
CParticleNode* CreateParticleNode(IScene* scene, const char* textureFolder, const char* emitterFile);
