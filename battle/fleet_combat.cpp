/*
 * Stages a fleet battle that has already been decided and then moves its ships frame by frame.
 * Init stores borrowed pointers, Setup builds the stage and resolves the log, and Update advances
 * the clock, extends the flight plan and places the ships. Building fills the ship-to-node maps
 * and the size measures that placement, planet, asteroids and separation read afterwards, so the
 * steps of Setup depend on their order. Random draws go through separate streams, so an added or
 * dropped draw shifts later results of its own stream only. Without a window the staging is
 * skipped, while planning and log resolution still run.
 */
#include "battle/fleet_combat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/battle_math.h"
#include "battle/battle_seams.h"
#include "battle/camera_processes.h"
#include "battle/ship_node_access.h"
#include "core/random_range.h"
#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "flow/process_manager.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/sector_mapper.h"
#include "graphics/fleet_formation.h"
#include "graphics/lit_node.h"
#include "graphics/model_graphics.h"
#include "graphics/starbox.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "scene3d/bound_box.h"
#include "scene3d/camera.h"
#include "scene3d/motion_path.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "platform/safeguards.h"

namespace {

constexpr float kStageTwoPi = 6.2831855f;

// Measures the longest of the three sides of the node's box. Callers halve it when they need a
// radius.
float LargestRange(ISceneNode* node) {
  CBoundBox box;
  node->GetBounds(&box);
  return std::max(box.Range(0), std::max(box.Range(1), box.Range(2)));
}

// Row 4 of a Direct3D row-vector matrix holds the translation.
D3DXVECTOR3 NodeTranslation(ISceneNode* node) {
  D3DXMATRIX m;
  node->GetLocalMatrix(&m);
  return D3DXVECTOR3(m._41, m._42, m._43);
}

// The current matrix is read first so that only the translation changes and the node keeps its
// rotation and scale.
void SetNodeTranslation(ISceneNode* node, const D3DXVECTOR3& p) {
  D3DXMATRIX m;
  node->GetLocalMatrix(&m);
  m._41 = p.x;
  m._42 = p.y;
  m._43 = p.z;
  node->SetLocalMatrix(&m);
}

// The ship's size class for the order of formation building: its hull's
// class, with "none" counted as the smallest.
int FormationSortClass(classStarShip* ship) {
  const LONG hull = ship->GetHullSize();
  return hull == 7 ? 0 : static_cast<int>(hull);
}

// The stage's light comes from (1, -1, 0).
void LightBattleNode(ISceneNode* node) {
  // Nodes without the lit interface are left as they are. The pointer obtained by the query
  // carries its own reference, hence the Release after use.
  ILitNode* lit = nullptr;
  if (!node->QueryInterface(IID_ILitNode, reinterpret_cast<void**>(&lit)) || lit == nullptr) return;
  const D3DXVECTOR3 light(1.0f, -1.0f, 0.0f);
  lit->SetLightDirection(&light);
  lit->Release();
}

bool ShipIsArmed(classStarShip* ship) {
  return ship->GetAttack(0) + ship->GetAttack(1) + ship->GetAttack(2) != 0;
}

}  // namespace

CFleetCombat::CFleetCombat(std::uint32_t seed) : m_uSeed(seed) {
  // The plan stream is seeded once: replays evaluate the paths planned so
  // far and continue the plan where it stands.
  m_PlanStream.Seed(seed ^ 0x5A17u);
  m_StageStream.Seed(seed);
  m_RoundStream.Seed(seed);
  m_CameraStream.Seed(seed);
}

namespace {
CFleetCombat* g_pPlayingFleetCombat = nullptr;
}  // namespace

CFleetCombat* GetPlayingFleetCombat() { return g_pPlayingFleetCombat; }

CFleetCombat::~CFleetCombat() {
  // A later battle may have taken over the pointer in its Init, so only the battle that still
  // holds it clears it.
  if (g_pPlayingFleetCombat == this) g_pPlayingFleetCombat = nullptr;
  // The camera process was given a pointer to this object, so it is stopped before anything it
  // could read is torn down.
  ReleaseCamera();
  ReleaseEngineEffects();
  ReleaseMotionPaths();
  m_Participants.clear();
  for (std::vector<CFleetFormation*>* list : {&m_FormationsA, &m_FormationsB}) {
    // Gives back the creator's reference taken in NewFormation; the scene's own references are
    // left to the scene.
    for (CFleetFormation* formation : *list) formation->Release();
    list->clear();
  }
  if (m_pWindow != nullptr) m_pWindow->ClearScene();
}

// No reference is taken on any argument, so all of them must outlive their use here. A null window
// leaves scene and camera null, and Setup then stages nothing.
void CFleetCombat::Init(CProcessManager* manager, CFleet* sideA, CFleet* sideB, classPlanet* planet,
                        IBattleSceneWindow* window) {
  m_pProcessManager = manager;
  m_pSideA = sideA;
  m_pSideB = sideB;
  m_pPlanet = planet;
  m_pWindow = window;
  m_pScene = window != nullptr ? window->GetScene() : nullptr;
  m_pCamera = window != nullptr ? window->GetCamera() : nullptr;
  g_pPlayingFleetCombat = this;
}

classStarShip* CFleetCombat::GetShipOfNode(ISceneNode* node) const {
  auto it = m_ShipOfNode.find(node);
  // A lookup by find gives null for an unknown node without inserting an empty entry, as
  // operator[] would.
  return it != m_ShipOfNode.end() ? it->second : nullptr;
}

ISceneNode* CFleetCombat::GetNodeOfShip(classStarShip* ship) const {
  auto it = m_NodeOfShip.find(ship);
  return it != m_NodeOfShip.end() ? it->second : nullptr;
}

// ---- Set-up ----

void CFleetCombat::Setup() {
  UIClearBattleShipLists();
  m_FormationOfNode.clear();
  m_NodeOfShip.clear();
  m_ShipOfNode.clear();
  m_LogEntriesLeft.clear();
  // Seeding here rather than relying on the constructor makes every Setup with the same seed start
  // the stage from the same draws.
  m_StageStream.Seed(m_uSeed);
  {
    CrtStreamScope stage(m_StageStream);
    if (m_pWindow != nullptr && m_pScene != nullptr) {
      m_pWindow->ClearScene();
      AddStarBackground();
      for (int side = 1; side <= 2; ++side) {
        CFleet* fleet = GetSide(side);
        std::vector<classStarShip*> ships;
        if (fleet != nullptr) ships = fleet->GetMembers();
        // Sorting puts ships of one size class next to each other, because BuildFormations starts
        // a new formation whenever the class changes. The sort is stable, so ships of equal class
        // keep their fleet order and the layout stays repeatable.
        std::stable_sort(ships.begin(), ships.end(), [](classStarShip* a, classStarShip* b) {
          return FormationSortClass(a) < FormationSortClass(b);
        });
        BuildFormations(side, ships);
      }
      // From here each step uses earlier results: placement needs the largest hull scale, the
      // planet needs the back depths from placement, the asteroid spacing needs the largest ship
      // dimension, and separation needs the asteroids in place.
      PlaceFormations();
      if (m_pPlanet != nullptr) AddPlanetBackdrop();
      // A largest ship extent of 80 gives a spacing of 100 between asteroids.
      AddAsteroids(1.25f * m_fLargestShipDimension);
      SeparateShips();
      DrawAimOffsets();
    }
  }
  // The stage stream's scope has ended, so planning cannot disturb the stage draws. The tiny
  // update that follows puts the ships on their new paths before the first round is scheduled.
  PlanManoeuvres(true, 100);
  Update(0.001f);
  ScheduleFirstRound();
  ResolveLog();
  if (m_pScene != nullptr && m_pScene->GetRoot() != nullptr) {
    CBoundBox everything;
    everything.Set(D3DXVECTOR3(-150000.0f, -150000.0f, -150000.0f),
                   D3DXVECTOR3(150000.0f, 150000.0f, 150000.0f));
    m_pScene->GetRoot()->SetBounds(&everything);
    m_pScene->GetRoot()->UpdateBounds();
  }
  StartCamera(true);
  CountLogEntries();
}

void CFleetCombat::ResolveLog() {
  // The log side: the fleet whose log holds the battle (side A first).
  m_pLogSide = m_pSideA;
  if ((m_pSideA == nullptr || m_pSideA->GetBattleLog().empty()) && m_pSideB != nullptr &&
      !m_pSideB->GetBattleLog().empty())
    m_pLogSide = m_pSideB;
  m_Log.clear();
  if (m_pLogSide != nullptr) {
    // Turns a logged index into a ship: members of both fleets first, then the fleets themselves,
    // then the galaxy's objects. With no galaxy an index not found in the fleets gives null, so a
    // record may lack its attacker or defender.
    auto find = [this](LONG index) -> classStarShip* {
      for (CFleet* fleet : {m_pSideA, m_pSideB}) {
        if (fleet == nullptr) continue;
        for (classStarShip* ship : fleet->GetMembers())
          if (ship->GetIndex() == index) return ship;
        if (fleet->GetIndex() == index) return fleet;
      }
      return g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindShipById(index) : nullptr;
    };
    for (const BattleLogEntry& entry : m_pLogSide->GetBattleLog()) {
      FleetBattleRecord record;
      record.kind = entry.kind;
      record.attacker = find(entry.values[0]);
      record.defender = find(entry.values[1]);
      record.damage = entry.values[2];
      record.destroyed = entry.flag != 0;
      for (int c = 0; c < 3; ++c) record.hits[c] = entry.more[c];
      m_Log.push_back(record);
    }
  }
  // The log is stored newest first, so playback starts at its end. With 12 records the cursor is
  // 12 and the oldest record, at index 11, is the first to show.
  m_LogCursor = m_Log.size();
}

CFleetFormation* CFleetCombat::NewFormation(int type) {
  // The side's list keeps the creator's reference, the scene its own.
  auto* formation = new CFleetFormation();
  formation->AddRef();
  formation->Init(m_pScene);
  formation->ResetAndSetType(type);
  // Mirrors about half of the formations. The number is drawn even for a formation that is later
  // dropped, so it always counts in the stage stream.
  if (RandomFloatInRange(0.0f, 10.0f) < 5.0f) formation->Mirror();
  if (m_pWindow != nullptr) m_pWindow->AddNode(formation);
  return formation;
}

// Widens the formation with the hulls it holds: a hull scale of 2 gives a factor of 2.25. Type 3
// is kept only for size classes up to 2; larger values, 7 included, switch it to type 1.
void CFleetCombat::ScaleFormation(CFleetFormation* formation, int sizeClass) {
  const float factor = HullScale(sizeClass) + 0.25f;
  formation->Scale(factor, factor, factor);
  if (sizeClass > 2 && formation->GetType() == 3) formation->SetType(1);
}

// Fills formations one after another from the sorted ships. A formation is closed when it is full
// or when the next ship differs in size class or in being armed. Since arming is not part of the
// sort, an armed, an unarmed and an armed ship of one class make three formations.
void CFleetCombat::BuildFormations(int side, std::vector<classStarShip*> ships) {
  std::vector<CFleetFormation*>& list = side == 1 ? m_FormationsA : m_FormationsB;
  // Drops a formation that took no ship: out of the scene and released.
  auto drop = [this](CFleetFormation* formation) {
    if (m_pScene != nullptr && m_pScene->GetRoot() != nullptr) m_pScene->GetRoot()->RemoveChild(formation);
    formation->Release();
  };
  CFleetFormation* current = NewFormation(1);
  // A value of -1 means undecided: the next ship that gets a node sets the class and the armed
  // state, and the formation is scaled to that class.
  int formationClass = -1;
  int formationArmed = -1;
  for (classStarShip* ship : ships) {
    if (current->IsFull()) {
      list.push_back(current);
      current = NewFormation(6);
      formationClass = -1;
      formationArmed = -1;
    }
    ISceneNode* node = MakeBattleShipNode(ship);
    // A ship without a node is left out of the maps, the ship list and the formations, so
    // GetNodeOfShip returns null for it.
    if (node == nullptr) continue;
    LightBattleNode(node);
    PrepareBattleShipNode(node, 0.15f, 100.0f);
    const classCivilization* owner = ship->GetOwnerCiv();
    char name[256];
    std::snprintf(name, sizeof name, "FleetCombat_%s_%s",
                  owner != nullptr ? owner->Banner().m_Name.c_str() : "", ship->GetName().c_str());
    node->SetName(name);
    if (side == 2) {
      // Side B faces side A.
      D3DXMATRIX turn;
      D3DXMatrixRotationY(&turn, D3DX_PI);
      node->SetLocalMatrix(&turn);
    }
    m_pWindow->AddNode(node);
    // The scene holds the node from here; the maps borrow it.
    node->Release();
    m_fLargestShipDimension = std::max(m_fLargestShipDimension, LargestRange(node));
    UIAddBattleShipRow(side, ship);
    m_NodeOfShip[ship] = node;
    m_ShipOfNode[node] = ship;
    // 7 is the value for no class and stands unless the call below writes another.
    int sizeClass = 7;
    ShipNodeSizeClass(node, &sizeClass);
    m_fLargestHullScale = std::max(m_fLargestHullScale, HullScale(sizeClass));
    if (!GetBattleOptions().noEngineTrails) AddEngineEffects(ship, node);
    if (ShipNodeHasClonedFrames(node)) SaveShipNodeFrameMatrices(node);
    if (ship->m_lBattleStartDamage != 0) ShowStartDamage(ship, node);

    const int armed = ShipIsArmed(ship) ? 1 : 0;
    if (formationArmed < 0) formationArmed = armed;
    if (formationClass < 0) {
      ScaleFormation(current, sizeClass);
      formationClass = sizeClass;
    }
    // Cannot be true for the first ship of a fresh formation, whose values were just taken over.
    // With classes 1, 1, 2 the third ship closes the first formation and opens one scaled for
    // class 2.
    if (formationClass != sizeClass || armed != formationArmed) {
      if (!current->IsEmpty())
        list.push_back(current);
      else
        drop(current);
      current = NewFormation(6);
      formationArmed = armed;
      formationClass = sizeClass;
      ScaleFormation(current, sizeClass);
    }
    m_FormationOfNode[node] = current;
    // A starbase gets ten times its size and a random heading, which replaces the half turn given
    // to side B. Locking its formation makes PlaceSide set it further back.
    if (ship->IsStarbase()) {
      D3DXMATRIX scale, turn, m;
      D3DXMatrixScaling(&scale, 10.0f, 10.0f, 10.0f);
      D3DXMatrixRotationY(&turn, RandomFloatInRange(0.0f, kStageTwoPi));
      D3DXMatrixMultiply(&m, &scale, &turn);
      node->SetLocalMatrix(&m);
      current->AddShip(ship, node);
      current->Lock();
    } else {
      current->AddShip(ship, node);
    }
  }
  if (!current->IsEmpty())
    list.push_back(current);
  else
    drop(current);
}

// Lays formations side by side along x and starts a new row once x passes 1000. Each new row is
// higher and further back: with a tallest formation of 60 and a deepest of 100, y grows by 100 and
// z by 90 in the given direction. Side A grows towards negative z, side B towards positive z.
void CFleetCombat::PlaceSide(std::vector<CFleetFormation*>& formations, float zStart, float direction,
                             float* backDepth, D3DXVECTOR3* low, D3DXVECTOR3* high) {
  float x = 0.0f, y = 0.0f, z = zStart;
  float rowHeight = 0.0f, rowDepth = 0.0f;
  float back = 0.0f;
  bool firstInRow = true;
  CBoundBox box;
  bool any = false;
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  for (CFleetFormation* formation : formations) {
    // The 750 stays in the running z, so the formations after a locked one are set back as well.
    if (formation->IsLocked()) z += direction * 750.0f;
    // The formation is first measured at the origin to learn how far it reaches left of its own
    // centre. With x at 200 and a left edge of -30, x becomes 230, which puts the left edge at
    // 200.
    if (!firstInRow) {
      formation->SetLocalMatrix(&identity);
      formation->PlaceShips();
      formation->ComputeBounds();
      x -= formation->GetMinX();
    }
    firstInRow = false;
    D3DXMATRIX place;
    D3DXMatrixTranslation(&place, x, y, z);
    formation->SetLocalMatrix(&place);
    formation->PlaceShips();
    formation->ComputeBounds();
    x += formation->GetWidth() + 40.0f;
    rowHeight = std::max(rowHeight, formation->GetHeight());
    rowDepth = std::max(rowDepth, formation->GetDepth());
    if (x > 1000.0f) {
      x = 0.0f;
      y += rowHeight + 40.0f;
      z += direction * (rowDepth * 0.5f + 40.0f);
      rowHeight = rowDepth = 0.0f;
      firstInRow = true;
    }
    // Multiplying by the direction makes the distance positive on both sides: z = -90 on side A
    // with a depth of 100 gives 190. When a row has just ended, z is already that of the next row.
    back = std::max(back, formation->GetDepth() + direction * z);
    BattleUniteBounds(box, any, formation);
  }
  *backDepth = back;
  *low = any ? box.Lo() : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  *high = any ? box.Hi() : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

void CFleetCombat::PlaceFormations() {
  D3DXVECTOR3 lowA, highA, lowB, highB;
  PlaceSide(m_FormationsA, 0.0f, -1.0f, &m_fBackDepthA, &lowA, &highA);
  // Side B starts beyond side A's back depth plus a gap that grows with the largest hull, so side
  // A must be placed first. A depth of 200 and a hull scale of 2 give 200 + 450 = 650.
  PlaceSide(m_FormationsB, m_fBackDepthA + (m_fLargestHullScale + 1.0f) * 150.0f, 1.0f, &m_fBackDepthB, &lowB,
            &highB);
  // Each side centred on x = 0.
  const struct {
    std::vector<CFleetFormation*>* list;
    float middle;
  } sides[] = {{&m_FormationsA, (lowA.x + highA.x) * 0.5f}, {&m_FormationsB, (lowB.x + highB.x) * 0.5f}};
  for (const auto& side : sides) {
    for (CFleetFormation* formation : *side.list) {
      D3DXMATRIX m;
      formation->GetLocalMatrix(&m);
      // A side reaching from x = 0 to 600 moves by -300. The ships are placed again afterwards
      // because they have to follow their formation's matrix.
      m._41 -= side.middle;
      formation->SetLocalMatrix(&m);
      formation->PlaceShips();
      formation->ComputeBounds();
    }
  }
}

void CFleetCombat::AddStarBackground() {
  const BattleOptions& options = GetBattleOptions();
  // The star count is tested after scaling and truncation, so a setting of 1 gives 0 and no
  // background, while 2 gives 1 and passes.
  if (options.forceNoPointSprites ||
      static_cast<int>(0.75f * static_cast<float>(options.backgroundStars)) == 0)
    return;
  // Stars spread through a cube from -3750 to 3750 on each axis, without
  // nebulae, placed by the stage's own stream.
  auto* stars = new CStarbox();
  stars->AddRef();
  stars->SetStarCount(options.backgroundStars);
  stars->SetRadii(0.0f, 7500.0f);
  stars->SetNebulaCount(0);
  stars->SetTextureFolder("./gfx/space/");
  stars->SetPointSpriteParams(1, 16.0f, 2.0f, 0.0f, 10.0f, 0.0f);
  stars->Init(m_pScene, true, false);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  stars->SetLocalMatrix(&identity);
  m_pWindow->AddNode(stars);
  stars->Release();
}

void CFleetCombat::AddPlanetBackdrop() {
  ISceneNode* node = MakeBattlePlanetNode(m_pPlanet);
  if (node == nullptr) return;
  LightBattleNode(node);
  node->SetName(m_pPlanet->GetName());
  m_pWindow->AddNode(node);
  const float radius = m_pPlanet->m_fSize * 100.0f;
  const CFleet* sideA = m_pSideA;
  const bool sideAOwns = sideA != nullptr && m_pPlanet->GetOwner() == sideA->GetOwner();
  const float x = RandomFloatInRange(-1500.0f, 1500.0f);
  const float y = RandomFloatInRange(-400.0f, 400.0f);
  // The planet stands behind its owner if that is side A, otherwise behind side B, even when
  // neither owns it. With a radius of 200 and a back depth of 300, side A's planet lies at z =
  // -1700.
  const float z = sideAOwns ? -radius - m_fBackDepthA - 1200.0f : radius + m_fBackDepthB + 1200.0f;
  D3DXMATRIX scale, place, m;
  D3DXMatrixScaling(&scale, 100.0f, 100.0f, 100.0f);
  D3DXMatrixTranslation(&place, x, y, z);
  // Scaling comes first in the product, so the planet's position is not multiplied by 100.
  D3DXMatrixMultiply(&m, &scale, &place);
  node->SetLocalMatrix(&m);
  node->Release();
}

bool CFleetCombat::IsAsteroidSite() const {
  // An explicit choice from SetAsteroidSite wins; only -1 goes on to ask the sector map, at side
  // B's position. Without a map or a side B there are no asteroids.
  if (m_iAsteroidSite >= 0) return m_iAsteroidSite != 0;
  if (g_pSectorMapper == nullptr || m_pSideB == nullptr) return false;
  const WorldPoint& where = m_pSideB->GetPosition();
  return g_pSectorMapper->GetAsteroidFieldAt(where) != nullptr ||
         g_pSectorMapper->GetMiningBaseAt(where) != nullptr;
}

void CFleetCombat::AddAsteroids(float spacing) {
  m_AsteroidRadii.clear();
  m_AsteroidPositions.clear();
  if (!IsAsteroidSite()) return;
  // The draw is truncated before 3 is taken off: 6.0 gives 3 asteroids and 17.9 gives 14.
  const int count = static_cast<int>(RandomFloatInRange(6.0f, 18.0f)) - 3;
  for (int i = 0; i < count; ++i) {
    auto* asteroid = new CAsteroidGraphic();
    asteroid->AddRef();
    char model[32];
    std::snprintf(model, sizeof model, "Asteroid_%d.x", crt_rand() % 5);
    // A failed model does not leave the loop. Its position, angles and size are still drawn, so
    // the asteroids after it keep their place in the stream.
    const bool made = SUCCEEDED(asteroid->Init(m_pScene)) && SUCCEEDED(asteroid->SetParams(false, model));
    if (made) m_pWindow->AddNode(asteroid);
    // One draw a statement, depth first, as the aim offsets are drawn
    // (DrawAimOffsets): argument order is each compiler's own.
    D3DXVECTOR3 p;
    p.z = RandomFloatInRange(-250.0f, 250.0f);
    p.y = RandomFloatInRange(-250.0f, 250.0f);
    p.x = RandomFloatInRange(-250.0f, 250.0f);
    for (std::size_t j = 0; j < m_AsteroidPositions.size(); ++j) {
      D3DXVECTOR3 d = p - m_AsteroidPositions[j];
      // An asteroid that is too close moves away along the line between the two: with a spacing of
      // 100, one at distance 60 ends at 125.
      if (D3DXVec3Length(&d) < spacing) {
        // Coincident asteroids separate along +z.
        if (BattleLengthSq(d) > 0.0f)
          D3DXVec3Normalize(&d, &d);
        else
          d = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
        p = m_AsteroidPositions[j] + d * (1.25f * spacing);
      }
    }
    D3DXMATRIX translation, rx, ry, scale, m;
    D3DXMatrixTranslation(&translation, p.x, p.y, p.z);
    D3DXMatrixRotationX(&rx, RandomFloatInRange(-D3DX_PI, D3DX_PI));
    D3DXMatrixRotationY(&ry, RandomFloatInRange(-D3DX_PI, D3DX_PI));
    const float k = RandomFloatInRange(1.0f, 2.0f);
    D3DXMatrixScaling(&scale, k, k, k);
    m = translation * rx * ry * scale;
    if (made) {
      asteroid->SetLocalMatrix(&m);
      CBoundBox box;
      asteroid->GetBounds(&box);
      // The position is read back from the finished matrix because rotation and scale are applied
      // after the translation and move the asteroid: a point 100 from the centre with k = 1.5 ends
      // 150 away.
      m_AsteroidPositions.emplace_back(m._41, m._42, m._43);
      // An extent of 40 with k = 1.5 gives a radius of 15.
      m_AsteroidRadii.push_back(std::max(box.Range(1), box.Range(2)) * k * 0.25f);
    } else {
      // The empty entry keeps positions and radii the same length, as SeparateSide reads both with
      // one index.
      m_AsteroidPositions.emplace_back(0.0f, 0.0f, 0.0f);
      m_AsteroidRadii.push_back(0.0f);
    }
    asteroid->Release();
  }
}

// Moves each ship clear of the ships before it in the member list and then of the asteroids. Ships
// already handled stay put, so the member order decides who gives way.
void CFleetCombat::SeparateSide(CFleet* fleet, float sideSign) {
  if (fleet == nullptr) return;
  std::vector<ISceneNode*> placed;
  for (classStarShip* ship : fleet->GetMembers()) {
    ISceneNode* node = GetNodeOfShip(ship);
    if (node == nullptr) continue;
    const float r = LargestRange(node) * 0.5f;
    D3DXVECTOR3 p = NodeTranslation(node);
    // Sets the ship exactly at the gap from the other object if it is nearer than that. With the
    // other at z = 0, the ship at z = 30 and a gap of 50, the ship ends at z = 50.
    auto push = [&](const D3DXVECTOR3& other, float gap) {
      D3DXVECTOR3 d = other - p;
      const float distance = D3DXVec3Length(&d);
      if (distance >= gap) return;
      // Two objects in one spot give no direction to divide out, so the side's sign supplies one:
      // side A's ship moves towards negative z, side B's towards positive z, each to its own rear.
      if (distance < 0.0001f)
        d = D3DXVECTOR3(0.0f, 0.0f, sideSign);
      else
        d = d * (1.0f / distance);
      p = other - d * gap;
    };
    for (ISceneNode* earlier : placed) {
      // The earlier ship counts with its full extent, and at least with r. Extents of 40 for it
      // and 60 for this ship give 40 + 30 + 5 = 75.
      const float rOther = std::max(LargestRange(earlier), r);
      push(NodeTranslation(earlier), rOther + r + 5.0f);
    }
    for (std::size_t a = 0; a < m_AsteroidPositions.size(); ++a)
      push(m_AsteroidPositions[a], r + m_AsteroidRadii[a] + 10.0f);
    SetNodeTranslation(node, p);
    placed.push_back(node);
  }
}

void CFleetCombat::SeparateShips() {
  SeparateSide(m_pSideA, 1.0f);
  SeparateSide(m_pSideB, -1.0f);
}

// ---- Camera ----

void CFleetCombat::ReleaseCamera() {
  // The process is killed before it is detached, and the handle goes last because the raw pointer
  // only borrows the process the handle keeps.
  if (m_pCameraProcess != nullptr) {
    m_pCameraProcess->Kill();
    if (m_pProcessManager != nullptr) m_pProcessManager->Detach(m_CameraHandle);
  }
  m_pCameraProcess = nullptr;
  m_CameraHandle = SmartPtr<CProcess>();
}

void CFleetCombat::StartCamera(bool immediate) {
  if (m_pScene != nullptr && m_pScene->GetRoot() != nullptr) m_pScene->GetRoot()->UpdateBounds();
  m_CameraStream.Seed(m_uSeed);
  ReleaseCamera();
  CrtStreamScope scope(m_CameraStream);
  auto* camera = new CFleetCameraProcess(m_pCamera, this, &m_CameraStream);
  m_CameraHandle = SmartPtr<CProcess>(camera);
  m_pCameraProcess = camera;
  camera->SetDurationRange(4.0f, 8.0f);
  m_pCameraSubject = nullptr;
  m_pCameraTarget = nullptr;
  // If either side has no formation, no mode is set and the camera gets two null targets.
  if (!m_FormationsA.empty() && !m_FormationsB.empty()) {
    camera->SetMode(m_iCameraMode, immediate);
    ISceneNode* leadA = m_FormationsA.front()->GetLeadShipNode();
    ISceneNode* leadB = m_FormationsB.front()->GetLeadShipNode();
    // The camera starts from the local player's lead ship and looks at the other side's. If the
    // player owns both fleets or neither, side A's ship is the subject.
    const bool localIsB =
        m_pSideB != nullptr && m_pSideB->GetOwner() == static_cast<LONG>(g_ulLocalPlayerID) &&
        !(m_pSideA != nullptr && m_pSideA->GetOwner() == static_cast<LONG>(g_ulLocalPlayerID));
    m_pCameraSubject = localIsB ? leadB : leadA;
    m_pCameraTarget = localIsB ? leadA : leadB;
  }
  camera->SetTargets(m_pCameraSubject, m_pCameraTarget);
  if (m_pProcessManager != nullptr) m_pProcessManager->Attach(m_CameraHandle);
  m_fCameraCutTimer = RandomFloatInRange(5.0f, 15.0f);
  camera->OnUpdate(0);
  // Seeding once more makes later camera cuts independent of how many numbers the start-up used.
  m_CameraStream.Seed(m_uSeed);
}

void CFleetCombat::PickCameraShips() {
  const int n = static_cast<int>(m_Participants.size());
  // With two ships or fewer there is no other pair to find. The cut timer is not renewed here, so
  // Update may call again every frame and return at once.
  if (m_pCameraProcess == nullptr || n <= 2) return;
  CrtStreamScope scope(m_CameraStream);
  const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
  const bool watchPlayer = GetBattleOptions().alwaysWatchPlayerShips;
  int a = 0, b = 1;
  for (int draw = 1; draw <= 200; ++draw) {
    a = static_cast<int>(RandomFloatInRange(0.0f, static_cast<float>(n - 1)));
    b = static_cast<int>(RandomFloatInRange(0.0f, static_cast<float>(n - 1)));
    // The remainder keeps the second index in range: with 5 ships and both draws at 4, it becomes
    // 0.
    if (a == b) b = (a + 1) % n;
    // Only the first ship is tested. If the second turns out to be hidden, the next Update sees
    // the missing target and picks again.
    ISceneNode* node = m_Participants[a].node;
    bool accept = node == nullptr || !node->IsHidden();
    // With "AlwaysWatchPlayerShips" the camera stays on the local player's
    // ships: a pair is kept only when its first ship is the player's.
    if (accept && watchPlayer && m_Participants[a].ship != nullptr)
      accept = m_Participants[a].ship->GetOwner() == local;
    // The limit ends the search when no ship qualifies, for example when the player's ships are
    // all hidden; the last pair drawn is then used anyway.
    if (accept || draw == 200) break;
  }
  ISceneNode* subject = m_Participants[a].node;
  ISceneNode* target = m_Participants[b].node;
  if (subject != nullptr) m_pCameraSubject = subject;
  if (target != nullptr) m_pCameraTarget = target;
  m_pCameraProcess->SetTargets(m_pCameraSubject, m_pCameraTarget);
  m_fCameraCutTimer = RandomFloatInRange(5.0f, 15.0f);
}

void CFleetCombat::SetCameraMode(int mode) {
  if (m_pCameraProcess != nullptr) {
    m_pCameraProcess->SetMode(mode, true);
    m_pCameraProcess->OnUpdate(0);
  }
  // The mode is stored even when no camera runs, and StartCamera applies it later.
  m_iCameraMode = mode;
}

void CFleetCombat::PanCamera(int previousX, int previousY, int x, int y) {
  if (m_pCamera == nullptr) return;
  D3DXVECTOR2 from, to;
  if (FAILED(m_pCamera->ScreenToMapOrtho(previousX, previousY, &from)) ||
      FAILED(m_pCamera->ScreenToMapOrtho(x, y, &to)))
    return;
  // Moving by the old point minus the new one makes the map follow the cursor.
  m_pCamera->Pan(from - to, true);
  D3DXVECTOR3 look;
  m_pCamera->GetLookAt(&look);
  // The map's second axis is the world's z. A look-at point of x = 1600 is brought back to 1500,
  // which keeps the view over the stage.
  const D3DXVECTOR2 target(std::clamp(look.x, -1500.0f, 1500.0f), std::clamp(look.z, -1500.0f, 1500.0f));
  m_pCamera->SetTarget(target);
}

void CFleetCombat::ResetView(bool paused) {
  // Only pauses or resumes the scene; camera, clock and streams keep their state.
  if (m_pWindow != nullptr) m_pWindow->SetScenePaused(paused);
}

// After this the next Update takes its own frame time as the average. The battle clock is not
// touched.
void CFleetCombat::ResetFrameTiming() {
  m_fAverageFrameTime = 0.0f;
  m_fFramesCounted = 0.0f;
  m_fFrameTimeSum = 0.0f;
}

// Restarts the rounds' stream only; the flight plan's stream carries on where it stands.
void CFleetCombat::ApplySeed() { m_RoundStream.Seed(m_uSeed); }

// ---- Per frame ----

void CFleetCombat::Update(float seconds) {
  // Without participants nothing advances, the clock included.
  if (m_Participants.empty()) return;
  m_fFramesCounted += 1.0f;
  m_fFrameTimeSum += seconds;
  m_fAverageFrameTime = m_fFrameTimeSum / m_fFramesCounted;
  // On the 201st frame the sums restart, but the average stays until the next frame, which then
  // counts alone.
  if (m_fFramesCounted > 200.0f) {
    m_fFramesCounted = 0.0f;
    m_fFrameTimeSum = 0.0f;
  }
  m_fCameraCutTimer -= seconds;
  const bool subjectGone = m_pCameraSubject == nullptr || m_pCameraSubject->IsHidden();
  const bool targetGone = m_pCameraTarget == nullptr || m_pCameraTarget->IsHidden();
  if (subjectGone || targetGone || m_fCameraCutTimer < 0.0f) PickCameraShips();
  // The clock moves by the average and not by the real frame time, which smooths the flight. After
  // frames of 0.010 and 0.030 seconds it has gained 0.010 + 0.020 = 0.030.
  m_fClock += m_fAverageFrameTime;
  // Planning runs ahead of the clock: with one chunk planned, passing 97 adds another 100 steps.
  // It has to come before the ships are placed, which needs paths at the new time.
  if (m_fClock > m_fPlanChunks * 100.0f - 3.0f) PlanManoeuvres(false, 100);
  PlaceShipNodes();
  // Trails follow the engine mounts, so they are updated after the ship nodes have moved.
  UpdateEngineTrails();
}
