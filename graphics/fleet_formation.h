// A fleet formation: an invisible scene node that gives the ships of one
// fleet their places relative to each other. The slot positions come from a
// ".fleet" text file; a ship takes the next free slot, and PlaceShips moves
// every assigned ship node to its slot through the formation's own
// transform. The battle scene scales, mirrors and moves its formations; the
// fleet graphic and the ship report keep one each. Nothing is drawn.
//
// The file form is data/fleet_formation_file.h. A refused file leaves the
// formation without usable slots.
//
// Formation files are found by name through g_FleetFormationRegistry, which
// SetFleetFormationRegistry fills from the galaxy's FleetFormationFiles().
//
// Ownership: the creator takes the first reference. Ship nodes and ships in
// the slots are borrowed. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/file_registry.h"
#include "graphics/lit_node.h"
#include "scene3d/scene_node.h"

class classStarShip;

class CFleetFormation : public CSceneNode, public CLitNode {
 public:
  struct Slot {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    ISceneNode* shipNode = nullptr;  // borrowed
    classStarShip* ship = nullptr;   // borrowed
    int a = -1;
    int b = -1;
  };

  CFleetFormation() = default;
  ~CFleetFormation() override = default;

  CORE_REFCOUNT_FORWARDERS
  bool QueryInterface(REFIID iid, void** out) override;
  HRESULT Update(float elapsedSeconds) override;
  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  virtual HRESULT Init(IScene* scene);

  bool Load(const std::string& path);
  bool LoadByName(const std::string& name);
  // 1, 2 "std_vee_3"; 3 "std_ech_3"; 4 "std_pyr_3"; 5 a random registered
  // file with mods enabled, else "std_vee_3"; 6 a random type of 1..5 (a
  // drawn 6 is "std_vee_3" as type 1); 7 "default_ranks_2". 0, 8 and any
  // other type load nothing and return false.
  bool SetType(int type);
  // false for 0 and 8 with nothing changed; else empties the formation and
  // SetType.
  bool ResetAndSetType(int type);
  bool AddShip(classStarShip* ship, ISceneNode* shipNode);
  void PlaceShips();
  void ComputeBounds();
  // Multiplies every slot position (repeated calls compound).
  void Scale(float x, float y, float z);
  void Mirror();
  bool IsFull() const { return m_shipCount == m_slots.size() || m_locked; }
  bool IsEmpty() const { return m_shipCount == 0; }
  void Lock() { m_locked = true; }
  bool IsLocked() const { return m_locked; }
  int GetType() const { return m_type; }
  DWORD GetShipCount() const { return m_shipCount; }
  DWORD GetSlotCount() const { return static_cast<DWORD>(m_slots.size()); }
  classStarShip* GetShip(DWORD index) const;
  ISceneNode* GetShipNode(DWORD index) const;
  ISceneNode* GetLeadShipNode() const;
  float GetWidth() const { return m_width; }
  float GetHeight() const { return m_height; }
  float GetDepth() const { return m_depth; }
  float GetMinX() const { return m_minX; }
  float GetMaxX() const { return m_maxX; }
  D3DXVECTOR3 GetScale() const { return m_scale; }
  const Slot* GetSlot(DWORD index) const { return index < m_slots.size() ? &m_slots[index] : nullptr; }

 private:
  int m_type = 0;
  DWORD m_shipCount = 0;
  std::vector<Slot> m_slots;
  float m_minX = 0, m_maxX = 0, m_width = 0;
  float m_minY = 0, m_maxY = 0, m_height = 0;
  float m_minZ = 0, m_maxZ = 0, m_depth = 0;
  D3DXVECTOR3 m_scale{1.0f, 1.0f, 1.0f};
  bool m_locked = false;
};

// The formation files by short name.
extern FileRegistry g_FleetFormationRegistry;
// Copies the registry's entries and settings into g_FleetFormationRegistry
// (nothing to copy when it is that registry).
void SetFleetFormationRegistry(const FileRegistry& registry);
// A registered formation name drawn in the caller's random stream (one
// shuffle of the names, registry order first), as the registry keys it;
// "std_vee_3" when none is registered.
std::string RandomFormationFileName();
