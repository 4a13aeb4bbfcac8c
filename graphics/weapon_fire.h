// The battle scenes' shots and the glow of a defence they strike.
//
// CWeaponFire: one shot, an animated model from "./gfx/weapons/" stretched
// from the firing ship to its target. Its animation runs at speed ÷ length
// scale, so a longer shot takes longer to arrive. Beams ("instant") are
// scaled as a whole and sweep sideways across the target by atan(10 ÷
// length); projectiles keep their shape and only their animated position is
// stretched. The fire processes create the node hidden and paused, show and
// start it, read its three ids back and remove it once it is done.
//
// CWeaponDefense: a shield sphere, point-defence or armour mesh around the
// target whose vertices glow around the impact points in a short pulse: the
// glow lives in the first half of the duration and peaks at a quarter.
//
// Ownership: the frame tree and the meshes it holds belong to the resource
// manager; the animation copy, the defence mesh and texture are the node's.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "graphics/lit_node.h"
#include "graphics/mesh_merge.h"
#include "scene3d/scene_node.h"

class classStarShip;
class IRenderStateManager;
struct ID3DXAnimationController;

// {F291699F-BCD4-4C89-BD7D-810CA926D276}: answered with the CWeaponFire
// itself.
inline constexpr IID IID_IWeaponFire = {
    0xF291699F, 0xBCD4, 0x4C89, {0xBD, 0x7D, 0x81, 0x0C, 0xA9, 0x26, 0xD2, 0x76}};

// A shot's world matrix for one mesh of its model: a beam scaled by
// (length, width, width) and turned by the sweep about y; a projectile only
// has its animated position stretched (x by the length, z by the width).
D3DXMATRIX BuildWeaponFireMatrix(const D3DXMATRIX& combined, float lengthScale, float widthScale,
                                 float sweepAngle, bool instant);

// Draws an animated effect model (a shot, a bolt) blended over the scene:
// ambient grey, no lighting, no depth writes; each mesh frame with the
// world matrix worldOf gives for its combined matrix, each material with
// its texture (none with noTexture).
void DrawAnimatedEffect(IDirect3DDevice9* device, IRenderStateManager* states, const FrameList& meshFrames,
                        bool noTexture, const std::function<D3DXMATRIX(const D3DXMATRIX&)>& worldOf);

// The three corners of a face, read in the mesh's own index size (16 or 32
// bits); false when the face or the buffer is out of reach.
bool ReadFaceCorners(ID3DXBaseMesh* mesh, DWORD face, DWORD corners[3]);

class CWeaponFire : public CSceneNode, public CLitNode {
 public:
  CWeaponFire();
  ~CWeaponFire() override;
  CWeaponFire(const CWeaponFire&) = delete;
  CWeaponFire& operator=(const CWeaponFire&) = delete;

  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS
  HRESULT Update(float elapsedSeconds) override;
  HRESULT Render(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  LONG GetPolyCount() override { return static_cast<LONG>(m_polyCount); }
  // Loads the model; E_INVALIDARG when it cannot be loaded.
  virtual HRESULT Init(IScene* scene);

  // Copies the name (the caller's text need not outlive the node).
  void SetModelName(const char* name) { m_modelName = name != nullptr ? name : ""; }
  const char* GetModelName() const { return m_modelName.c_str(); }
  void SetInstant(bool instant);
  // Distance from the firing ship to the target, in world units.
  void SetLength(float length);
  float GetLength() const { return m_lengthScale * 100.0f; }
  void SetWidthPercent(float percent) { m_widthScale = percent * 0.01f; }
  void SetSpeed(float speed) { m_speed = speed; }
  void SetEndTime(float seconds) { m_endTime = seconds; }
  bool IsDone() const { return m_done; }
  void SetIds(DWORD id1, DWORD id2, DWORD id3);
  void GetIds(DWORD* id1, DWORD* id2, DWORD* id3) const;
  // Vertex colouring; takes effect at the next Init.
  void SetColor(bool on, DWORD colour);

  // For the tests.
  float LengthScale() const { return m_lengthScale; }
  float WidthScale() const { return m_widthScale; }
  float Speed() const { return m_speed; }
  float SweepAngle() const { return m_sweepAngle; }
  float SweepTarget() const { return m_sweepTarget; }
  bool IsInstant() const { return m_instant; }
  ID3DXAnimationController* Controller() const { return m_controller; }

 private:
  D3DXFRAME* m_root = nullptr;
  float m_pending = 0.0f;
  float m_lengthScale = 0.0f;
  float m_widthScale = 1.0f;
  float m_speed = 1.0f;
  float m_sweepTimer = 0.0f;
  float m_totalTime = 0.0f;
  float m_endTime = 1.0f;
  std::string m_modelName;
  DWORD m_polyCount = 0;
  float m_sweepAngle = 0.0f;
  float m_sweepTarget = 0.0f;
  bool m_instant = false;
  bool m_done = false;
  bool m_coloured = false;
  DWORD m_colour = 0;
  IScene* m_scene = nullptr;
  ID3DXAnimationController* m_controller = nullptr;
  FrameList m_meshFrames;
  DWORD m_ids[3] = {0, 0, 0};
};

// The shot with one reference, loaded, hidden and paused, drawn deferred;
// the ids are the launch frame, the impact frame and the frame count, which
// the fire processes read back. A model that does not load leaves a node
// that draws nothing.
CWeaponFire* CreateWeaponFire(IScene* scene, const char* modelName, bool instant, DWORD id1, DWORD id2,
                              DWORD id3);

class CWeaponDefense : public CSceneNode, public CLitNode {
 public:
  CWeaponDefense();
  ~CWeaponDefense() override;
  CWeaponDefense(const CWeaponDefense&) = delete;
  CWeaponDefense& operator=(const CWeaponDefense&) = delete;

  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS
  HRESULT Update(float elapsedSeconds) override;
  HRESULT Render(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  LONG GetPolyCount() override;
  // E_INVALIDARG without a mesh name, when the mesh cannot be loaded, or
  // without a texture name while textures are on.
  virtual HRESULT Init(IScene* scene);
  // targetNode: the defending ship's graphic, which becomes this node's
  // parent (borrowed); ship: for the node's name (borrowed).
  virtual HRESULT SetParams(const char* meshName, const char* textureName, float duration, float scale,
                            classStarShip* ship, ISceneNode* targetNode);

  // A ray from `from` toward `to` against the mesh, about the target's
  // position. localPoint: the hit in the target's frame; worldPoint: in the
  // world. A missed ray gives (0, 50, 0) before those transforms.
  void FindImpactPoint(const D3DXVECTOR3& from, const D3DXVECTOR3& to, D3DXVECTOR3* localPoint,
                       D3DXVECTOR3* worldPoint);
  void AddImpact(const D3DXVECTOR3& point);

  // "GfxForceTnL" and "GfxForceNoTexWeaponsDefenses", shared with the shots;
  // only the no-texture switch changes the drawing.
  static GraphicSwitches& Switches();

  // For the tests.
  ID3DXMesh* Mesh() const { return m_mesh; }
  const D3DMATERIAL9& Material() const { return m_material; }
  float Time() const { return m_time; }
  float RadiusSquared() const { return m_radiusSquared; }
  std::size_t ImpactCount() const { return m_impacts.size(); }

 private:
  void ResetVertexColors();
  void UpdateVertexColors();

  ID3DXMesh* m_mesh = nullptr;
  IDirect3DTexture9* m_texture = nullptr;
  float m_time = 0.0f;
  float m_sinceStart = 0.0f;
  float m_duration = 1.0f;
  float m_pulseRate = 2.0f;
  float m_pulseOffset = 0.0f;
  float m_radiusSquared = 0.0f;
  float m_scale = 1.0f;
  std::string m_meshName, m_textureName;
  IScene* m_scene = nullptr;
  ISceneNode* m_target = nullptr;
  classStarShip* m_ship = nullptr;
  D3DMATERIAL9 m_material{};
  std::vector<D3DXVECTOR3> m_impacts;
};

// The defence with one reference, its parameters set and loaded, drawn
// deferred; named "Wpn Def : <ship> tex=<texture>" when a ship is given.
// The battle's shields use "Defense_Sphere.x", "shield_texture.png", 3 s.
CWeaponDefense* CreateWeaponDefense(IScene* scene, const char* meshName, const char* textureName,
                                    float duration, float scale, classStarShip* ship, ISceneNode* targetNode);
