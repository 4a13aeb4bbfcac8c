// Fleet formations: the formation file reader, slot assignment, placement
// and the formation registry.
#include "graphics/fleet_formation.h"

#include <algorithm>
#include <cstdio>

#include "core/random_range.h"
#include "data/data_folders.h"
#include "data/fleet_formation_file.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/scene.h"
#include "platform/files.h"
#include "platform/safeguards.h"

FileRegistry g_FleetFormationRegistry;

namespace {

// Used by several formation types and as the name to fall back on when the registry is empty.
constexpr const char* kDefaultName = "std_vee_3";

IRenderStateManager* StatesOf(IScene* scene) {
  return scene != nullptr ? scene->GetRenderStateManager() : nullptr;
}

}  // namespace

bool CFleetFormation::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  if (LitNodeQuery(this, iid, out)) return true;
  return CSceneNode::QueryInterface(iid, out);
}

HRESULT CFleetFormation::Update(float) { return S_OK; }

HRESULT CFleetFormation::PreRender(IScene* scene) {
  IRenderStateManager* states = StatesOf(scene);
  // The push is matched by the pop in PostRender. Both skip it when there is no state manager, so
  // the matrix stack stays balanced.
  return states != nullptr ? states->PushMatrix(&m_local) : S_OK;
}

HRESULT CFleetFormation::Render(IScene*) { return S_OK; }

HRESULT CFleetFormation::PostRender(IScene* scene) {
  IRenderStateManager* states = StatesOf(scene);
  return states != nullptr ? states->PopMatrix() : S_OK;
}

HRESULT CFleetFormation::InvalidateDeviceObjects(IScene*) { return S_OK; }
HRESULT CFleetFormation::RestoreDeviceObjects(IScene*) { return S_OK; }
HRESULT CFleetFormation::Init(IScene*) { return S_OK; }

bool CFleetFormation::Load(const std::string& path) {
  // The count is cleared before reading, so even a failed load leaves no ship reachable through
  // GetShip or GetShipNode.
  m_shipCount = 0;
  std::vector<FleetFormationSlotRecord> records;
  // A path that cannot be opened keeps the old slot positions, while a file that opens but does
  // not parse clears them.
  if (!ReadFleetFormationFile(path, records)) {
    // A file that opened but was refused leaves no usable slots.
    if (FILE* file = std::fopen(plat::ResolvePath(path).c_str(), "r")) {
      std::fclose(file);
      m_slots.clear();
    }
    return false;
  }
  // Fresh slots hold null ships, so ships must be added again after a load.
  m_slots.assign(records.size(), Slot());
  for (size_t i = 0; i < records.size(); ++i) {
    m_slots[i].x = records[i].x;
    m_slots[i].y = records[i].y;
    m_slots[i].z = records[i].z;
    m_slots[i].a = records[i].a;
    m_slots[i].b = records[i].b;
  }
  ComputeBounds();
  return true;
}

// An unknown name returns before Load runs, so the slots and ship count stay untouched.
bool CFleetFormation::LoadByName(const std::string& name) {
  DWORD type = 0;
  const char* path = g_FleetFormationRegistry.FindFileAnyType(name, type);
  return path != nullptr && Load(path);
}

bool CFleetFormation::SetType(int type) {
  if (type == 0 || type == 8) return false;
  // The cast truncates, so a draw of 5.9 gives type 5, and 6 comes out only when the draw is
  // exactly 6.0. That is the one way to reach case 6 below.
  if (type == 6) type = static_cast<int>(RandomFloatInRange(1.0f, 6.0f));
  // Stored before the load, so GetType reports the requested type even if its file is not found.
  m_type = type;
  switch (type) {
    case 1:
    case 2:
      return LoadByName(kDefaultName);
    case 3:
      return LoadByName("std_ech_3");
    case 4:
      return LoadByName("std_pyr_3");
    case 5:
      return LoadByName(AreModsEnabled() ? RandomFormationFileName() : std::string(kDefaultName));
    case 6:
      m_type = 1;
      return LoadByName(kDefaultName);
    case 7:
      return LoadByName("default_ranks_2");
    default:
      m_type = 0;
      return false;
  }
}

bool CFleetFormation::ResetAndSetType(int type) {
  if (type == 0 || type == 8) return false;
  // Needed because SetType leaves the count alone when the name is not registered. A lock is not
  // lifted here.
  m_shipCount = 0;
  return SetType(type);
}

// Ships fill the slots in call order. The ship may be null, as the fleet graphic passes it, and no
// reference is taken on the node.
bool CFleetFormation::AddShip(classStarShip* ship, ISceneNode* shipNode) {
  if (m_slots.empty() || m_locked || m_shipCount + 1 > m_slots.size()) return false;
  m_slots[m_shipCount].shipNode = shipNode;
  m_slots[m_shipCount].ship = ship;
  ++m_shipCount;
  return true;
}

void CFleetFormation::PlaceShips() {
  for (DWORD i = 0; i < m_shipCount && i < m_slots.size(); ++i) {
    ISceneNode* node = m_slots[i].shipNode;
    if (node == nullptr) continue;
    D3DXMATRIX matrix;
    node->GetLocalMatrix(&matrix);
    const D3DXVECTOR3 slot(m_slots[i].x, m_slots[i].y, m_slots[i].z);
    D3DXVECTOR3 place;
    D3DXVec3TransformCoord(&place, &slot, &m_local);
    // Only the translation is replaced, so the ship keeps its own rotation and scale. A slot at
    // (4, 0, -8) under a formation shifted by (0, 0, 3) puts its ship at (4, 0, -5).
    matrix._41 = place.x;
    matrix._42 = place.y;
    matrix._43 = place.z;
    node->SetLocalMatrix(&matrix);
  }
}

// Measures the assigned ships where their local matrices put them now, so PlaceShips has to run
// first for the result to match the slots. The box starts at the origin and always includes it:
// one ship spanning z 3 to 7 gives a minimum of 0 and a maximum of 7.
void CFleetFormation::ComputeBounds() {
  const D3DXVECTOR3 origin(0.0f, 0.0f, 0.0f);
  CBoundBox box;
  box.Set(origin, origin);
  m_minX = m_maxX = m_minY = m_maxY = m_minZ = m_maxZ = 0.0f;
  for (const Slot& slot : m_slots) {
    if (slot.shipNode == nullptr) continue;
    CBoundBox shipBox;
    slot.shipNode->GetBounds(&shipBox);
    D3DXMATRIX local;
    slot.shipNode->GetLocalMatrix(&local);
    shipBox.TransformBy(&local);
    m_minX = std::min(m_minX, shipBox.Lo().x);
    m_maxX = std::max(m_maxX, shipBox.Hi().x);
    m_minY = std::min(m_minY, shipBox.Lo().y);
    m_maxY = std::max(m_maxY, shipBox.Hi().y);
    m_minZ = std::min(m_minZ, shipBox.Lo().z);
    m_maxZ = std::max(m_maxZ, shipBox.Hi().z);
    box.Union(shipBox);
  }
  m_width = box.Range(0);
  m_height = box.Range(1);
  m_depth = box.Range(2);
  SetBounds(&box);
}

void CFleetFormation::Scale(float x, float y, float z) {
  // Holds the last factors, not their product: after two calls with 0.25 a slot at 8 is at 0.5,
  // but m_scale still reads 0.25.
  m_scale = D3DXVECTOR3(x, y, z);
  for (Slot& slot : m_slots) {
    slot.x *= x;
    slot.y *= y;
    slot.z *= z;
  }
  ComputeBounds();
}

// Negating x swaps the two limits: -2 and 5 become -5 and 2. Ship nodes stay where they are until
// PlaceShips runs.
void CFleetFormation::Mirror() {
  for (Slot& slot : m_slots) slot.x = -slot.x;
  const float minX = m_minX;
  m_minX = -m_maxX;
  m_maxX = -minX;
}

classStarShip* CFleetFormation::GetShip(DWORD index) const {
  return index < m_shipCount && index < m_slots.size() ? m_slots[index].ship : nullptr;
}

ISceneNode* CFleetFormation::GetShipNode(DWORD index) const {
  return index < m_shipCount && index < m_slots.size() ? m_slots[index].shipNode : nullptr;
}

ISceneNode* CFleetFormation::GetLeadShipNode() const { return m_slots.empty() ? nullptr : m_slots[0].shipNode; }

void SetFleetFormationRegistry(const FileRegistry& registry) {
  if (&registry != &g_FleetFormationRegistry) g_FleetFormationRegistry = registry;
}

std::string RandomFormationFileName() {
  std::vector<std::string> names;
  const FileRegistry::Range range = g_FleetFormationRegistry.GetRange(kFileTypeAny);
  for (auto it = range.first; it != range.second; ++it) names.push_back(it->second.first);
  // Returns before the shuffle, so an empty registry draws nothing from the random stream.
  if (names.empty()) return kDefaultName;
  RandomShuffle(names);
  return names.front();
}
