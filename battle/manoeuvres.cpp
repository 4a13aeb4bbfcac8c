// The battle manoeuvres of CFleetCombat: the participants, the planner that
// extends every ship's path one step per second of battle time, the
// per-frame placement of the ship nodes on their paths, and the position
// queries of the camera and the weapon fire.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "battle/battle_math.h"
#include "battle/battle_seams.h"
#include "battle/fleet_combat.h"
#include "battle/ship_node_access.h"
#include "core/random_range.h"
#include "graphics/fleet_formation.h"
#include "objects/fleet.h"
#include "objects/starship.h"
#include "scene3d/bound_box.h"
#include "scene3d/motion_path.h"
#include "scene3d/scene_node.h"
#include "platform/safeguards.h"

namespace {

constexpr float kManoeuvrePi = 3.14159265f;
constexpr float kManoeuvreTwoPi = 6.2831855f;

// An angle that left (−2π, 2π) brought back by one turn.
float WrapTurn(float angle) {
  if (angle >= kManoeuvreTwoPi) return angle - kManoeuvreTwoPi;
  if (angle <= -kManoeuvreTwoPi) return angle + kManoeuvreTwoPi;
  return angle;
}

float WrapPositive(float angle) {
  angle = std::fmod(angle, kManoeuvreTwoPi);
  return angle < 0.0f ? angle + kManoeuvreTwoPi : angle;
}

// The smaller of limit and the angle between a and b, with the cross
// product. Where the cosine is surely below the limit's the angle is surely
// past it, and the limit is the answer without the arc cosine.
float TurnTowards(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float limit, D3DXVECTOR3* cross) {
  D3DXVECTOR3 ua = a, ub = b;
  *cross = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  if (BattleLengthSq(ua) <= 0.0f || BattleLengthSq(ub) <= 0.0f) return std::min(limit, 0.0f);
  D3DXVec3Normalize(&ua, &ua);
  D3DXVec3Normalize(&ub, &ub);
  D3DXVec3Cross(cross, &ua, &ub);
  const float cosine = std::clamp(D3DXVec3Dot(&ua, &ub), -1.0f, 1.0f);
  // cos(limit) >= 1 - limit² / 2, and the margin is far above the float
  // error of the arc cosine.
  const double limitSquared = static_cast<double>(limit) * limit;
  if (static_cast<double>(cosine) < 1.0 - 0.5 * limitSquared - 1e-4) return limit;
  return std::min(limit, std::acos(cosine));
}

D3DXVECTOR3 HeadingVelocity(float speed, float yaw, float pitch) {
  return D3DXVECTOR3(std::sin(yaw), std::sin(pitch) * std::cos(yaw), std::cos(yaw)) * speed;
}

// The moving sphere (r1 at c1 moving by v) against the sphere (r2 at c2):
// true with the point where the first sphere's centre stops at contact.
bool SweepSpheres(float r1, const D3DXVECTOR3& c1, const D3DXVECTOR3& v, float r2, const D3DXVECTOR3& c2,
                  D3DXVECTOR3* contact) {
  const float vv = BattleLengthSq(v);
  // A ship that does not move touches nothing.
  if (vv <= 0.0f) return false;
  const D3DXVECTOR3 delta = c2 - c1;
  const float g = r1 + r2;
  // Most spheres are farther apart than the sum of the radii and the step:
  // with (|g| + |v|)² <= 2 (g² + |v|²) and a margin far above float
  // rounding, such a sphere is told apart without a square root, and only
  // where the test below would say the same.
  if (BattleLengthSq(delta) > 2.002f * (g * g + vv)) return false;
  const float gap = D3DXVec3Length(&delta) - g;
  if (gap * gap > vv) return false;
  D3DXVECTOR3 n;
  D3DXVec3Normalize(&n, &v);
  const float h = D3DXVec3Dot(&n, &delta);
  if (h < 0.000001f) return false;
  const float f = BattleLengthSq(delta) - h * h;
  if (f >= g * g || g * g - f < 0.000001f) return false;
  const float t = h - std::sqrt(g * g - f);
  if (t * t > vv) return false;
  *contact = c1 + n * t;
  return true;
}

// The heading of a path direction: yaw in [0, 2π) in the x-z plane, pitch
// the climb.
void PathHeading(const D3DXVECTOR3& d, float* yaw, float* pitch) {
  if (std::fabs(d.x) < 0.0001f)
    *yaw = d.z > 0.0f ? kManoeuvrePi / 2.0f : 3.0f * kManoeuvrePi / 2.0f;
  else
    *yaw = WrapPositive(std::atan2(d.z, d.x));
  *pitch = -std::asin(std::clamp(d.y, -1.0f, 1.0f));
}

// The squared distances from (x, y, z) of the places xs, ys, zs [0, count),
// each taken as dx * dx + dy * dy + dz * dz in float, four at a time where
// the processor can (the same operations, so the same bits); and in within
// (unless null) the indexes whose squared distance is not above bound (a
// NaN on either side keeps the index, as the planner's own tests would).
void SquaredDistances(const float* xs, const float* ys, const float* zs, std::size_t count, float x, float y,
                      float z, float* squared, float bound, std::vector<int>* within) {
  if (within != nullptr) within->clear();
  std::size_t j = 0;
#if defined(__SSE2__)
  const __m128 px = _mm_set1_ps(x), py = _mm_set1_ps(y), pz = _mm_set1_ps(z), b = _mm_set1_ps(bound);
  for (; j + 4 <= count; j += 4) {
    const __m128 dx = _mm_sub_ps(_mm_loadu_ps(xs + j), px);
    const __m128 dy = _mm_sub_ps(_mm_loadu_ps(ys + j), py);
    const __m128 dz = _mm_sub_ps(_mm_loadu_ps(zs + j), pz);
    const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    _mm_storeu_ps(squared + j, sum);
    if (within == nullptr) continue;
    for (int mask = _mm_movemask_ps(_mm_cmpngt_ps(sum, b)); mask != 0; mask &= mask - 1)
      within->push_back(static_cast<int>(j) + __builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; j < count; ++j) {
    const float dx = xs[j] - x, dy = ys[j] - y, dz = zs[j] - z;
    squared[j] = dx * dx + dy * dy + dz * dz;
    if (within != nullptr && !(squared[j] > bound)) within->push_back(static_cast<int>(j));
  }
}

// The indexes in [from, to) whose squared distance is not above bound (a
// NaN on either side keeps the index, as the planner's own tests would).
void IndexesWithin(const float* squared, std::size_t from, std::size_t to, float bound,
                   std::vector<int>& out) {
  out.clear();
  std::size_t j = from;
#if defined(__SSE2__)
  const __m128 b = _mm_set1_ps(bound);
  for (; j + 4 <= to; j += 4) {
    int mask = _mm_movemask_ps(_mm_cmpngt_ps(_mm_loadu_ps(squared + j), b));
    for (; mask != 0; mask &= mask - 1)
      out.push_back(static_cast<int>(j) + __builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; j < to; ++j)
    if (!(squared[j] > bound)) out.push_back(static_cast<int>(j));
}

D3DXVECTOR3 WorldTranslation(ISceneNode* node) {
  D3DXMATRIX m;
  node->GetWorldMatrix(&m);
  return D3DXVECTOR3(m._41, m._42, m._43);
}

}  // namespace

void CFleetCombat::BuildParticipants() {
  ReleaseMotionPaths();
  m_Participants.clear();
  m_ParticipantOfNode.clear();
  std::vector<classStarShip*> ships;
  for (CFleet* fleet : {m_pSideA, m_pSideB})
    if (fleet != nullptr) ships.insert(ships.end(), fleet->GetMembers().begin(), fleet->GetMembers().end());
  if (ships.size() < 2) return;
  const LONG ownerA = m_pSideA != nullptr ? m_pSideA->GetOwner() : -1;
  D3DXVECTOR3 sumA(0.0f, 0.0f, 0.0f), sumB(0.0f, 0.0f, 0.0f);
  float largestScale = 0.0f, lowestY = 0.0f, highestY = 0.0f;
  bool anyMoving = false;
  m_fCountA = m_fCountB = 0.0f;
  for (classStarShip* ship : ships) {
    BattleParticipant p;
    p.ship = ship;
    p.side = ship->GetOwner() == ownerA ? 1 : 2;
    (p.side == 1 ? m_fCountA : m_fCountB) += 1.0f;
    ISceneNode* node = GetNodeOfShip(ship);
    p.node = node;
    if (node == nullptr) {
      m_Participants.push_back(p);
      continue;
    }
    CBoundBox box;
    node->GetBounds(&box);
    const float halfLargest = 0.5f * std::max(box.Range(0), std::max(box.Range(1), box.Range(2)));
    D3DXMATRIX world;
    node->GetWorldMatrix(&world);
    p.position = D3DXVECTOR3(world._41, world._42, world._43);
    p.destroyed = ship->m_lHitPoints < 1;
    if (ship->IsStarbase()) {
      p.starbase = true;
      p.radius = halfLargest;
      m_Participants.push_back(p);
      continue;
    }
    int sizeClass = 7;
    ShipNodeSizeClass(node, &sizeClass);
    p.hullScale = HullScale(sizeClass);
    p.speed = 12.0f / p.hullScale;
    p.radius = std::max(1.0f, p.hullScale) * halfLargest;
    p.path = CreateBSplineMotionPath();
    if (p.path != nullptr) {
      const D3DXVECTOR3 behindLocal(0.0f, 0.0f, -20.0f);
      D3DXVECTOR3 behind;
      D3DXVec3TransformCoord(&behind, &behindLocal, &world);
      p.path->AddPoint(behind, 0.0f);
      p.path->AddPoint(p.position, 0.0f);
      p.path->AddPoint(p.position, 0.0f);
    }
    const D3DXVECTOR3 ahead(0.0f, 0.0f, 1.0f);
    D3DXVECTOR3 facing;
    D3DXVec3TransformNormal(&facing, &ahead, &world);
    p.plannedYaw = facing.z > 0.0f ? 0.0f : -kManoeuvrePi;
    (p.side == 1 ? sumA : sumB) += p.position;
    largestScale = std::max(largestScale, p.hullScale);
    if (!anyMoving) lowestY = highestY = p.position.y;
    lowestY = std::min(lowestY, p.position.y);
    highestY = std::max(highestY, p.position.y);
    anyMoving = true;
    m_Participants.push_back(p);
  }
  m_CentroidA = m_fCountA > 0.0f ? sumA / m_fCountA : sumA;
  m_CentroidB = m_fCountB > 0.0f ? sumB / m_fCountB : sumB;
  m_fCeiling = highestY + 250.0f * largestScale;
  m_fFloor = lowestY - 250.0f * largestScale;
  const float f = 1.5f * static_cast<float>(m_Participants.size() / 10);
  if (f > 0.0f) {
    m_fCeiling *= f;
    m_fFloor *= f;
  }
  std::stable_sort(
      m_Participants.begin(), m_Participants.end(),
      [](const BattleParticipant& a, const BattleParticipant& b) { return a.hullScale > b.hullScale; });
  RebuildParticipantIndex();
}

void CFleetCombat::SetAsteroids(const std::vector<D3DXVECTOR3>& positions, const std::vector<float>& radii) {
  m_AsteroidPositions = positions;
  m_AsteroidRadii = radii;
  m_AsteroidRadii.resize(m_AsteroidPositions.size(), 0.0f);
}

void CFleetCombat::RebuildParticipantIndex() {
  m_ParticipantOfNode.clear();
  for (std::size_t i = 0; i < m_Participants.size(); ++i)
    if (m_Participants[i].node != nullptr) m_ParticipantOfNode[m_Participants[i].node] = static_cast<int>(i);
}

void CFleetCombat::PlanManoeuvres(bool initialise, int steps) {
  CrtStreamScope scope(m_PlanStream);
  if (initialise) BuildParticipants();
  if (m_Participants.empty()) return;
  for (int s = 0; s < steps; ++s) PlanStep();
  m_fPlanChunks += 1.0f;
}

void CFleetCombat::PlanStep() {
  D3DXVECTOR3 sumA(0.0f, 0.0f, 0.0f), sumB(0.0f, 0.0f, 0.0f);
  const std::size_t count = m_Participants.size();
  // The ships' places side by side, kept as each ship moves, and each
  // one's squared distance from the ship being planned: a ship is tested
  // against every other, and most others are told apart on that alone.
  // The tests below take the largest radius first, on the distances side by
  // side; only the ships that pass are read for their own radius.
  std::vector<float> xs(count), ys(count), zs(count), squared(count);
  std::vector<int> pushNear, near;
  float largestRadius = m_Participants.front().radius, smallestRadius = largestRadius;
  for (std::size_t j = 0; j < count; ++j) {
    xs[j] = m_Participants[j].position.x;
    ys[j] = m_Participants[j].position.y;
    zs[j] = m_Participants[j].position.z;
    largestRadius = std::max(largestRadius, m_Participants[j].radius);
    smallestRadius = std::min(smallestRadius, m_Participants[j].radius);
  }
  // A radius that is not finite lets every ship through the tests below.
  const bool finiteRadii =
      std::all_of(m_Participants.begin(), m_Participants.end(),
                  [](const BattleParticipant& other) { return std::isfinite(other.radius); });
  // A test's bound over every other ship: its sum of radii squared, largest
  // at one end of the radii (float rounding keeps their order).
  const auto widest = [&](float scale, float own, float factor) {
    if (!finiteRadii) return std::numeric_limits<float>::infinity();
    const float a = scale * (largestRadius + own), b = scale * (smallestRadius + own);
    return std::max(factor * a * a, factor * b * b);
  };
  // The asteroids' places side by side too, and each one's squared distance
  // from the ship being planned, for both of its tests.
  const std::size_t asteroids = m_AsteroidPositions.size();
  std::vector<float> axs(asteroids), ays(asteroids), azs(asteroids), asteroidSquared(asteroids);
  for (std::size_t a = 0; a < asteroids; ++a) {
    axs[a] = m_AsteroidPositions[a].x;
    ays[a] = m_AsteroidPositions[a].y;
    azs[a] = m_AsteroidPositions[a].z;
  }
  const float* asteroidRadii = m_AsteroidRadii.data();
  for (std::size_t i = 0; i < count; ++i) {
    BattleParticipant& p = m_Participants[i];
    if (p.starbase || p.path == nullptr) continue;
    // Every ship within the widest separation reach, before and after this
    // one: the contact test's candidates too while its reach is shorter.
    const float pushBound = widest(4.0f, p.radius, 1.0001f);
    SquaredDistances(xs.data(), ys.data(), zs.data(), count, p.position.x, p.position.y, p.position.z,
                     squared.data(), pushBound, &pushNear);
    SquaredDistances(axs.data(), ays.data(), azs.data(), asteroids, p.position.x, p.position.y, p.position.z,
                     asteroidSquared.data(), 0.0f, nullptr);
    const float w = 0.058904868f / p.hullScale;
    float& yaw = p.plannedYaw;
    float& pitch = p.plannedPitch;
    if (p.avoiding) {
      const D3DXVECTOR3 d = p.avoidanceTarget - p.position;
      if (BattleLengthSq(p.velocity) < 1.0f) p.velocity = HeadingVelocity(p.speed, yaw, pitch);
      D3DXVECTOR3 a(p.velocity.x, 0.0f, p.velocity.z), c;
      D3DXVec3Cross(&c, &a, &d);
      yaw = WrapTurn(c.y > 0.0f ? yaw - w : yaw + w);
      a = D3DXVECTOR3(0.0f, p.velocity.y, p.velocity.z);
      D3DXVec3Cross(&c, &a, &d);
      pitch = WrapTurn(c.x > 0.0f ? pitch + w : pitch - w);
    } else {
      const D3DXVECTOR3 e = (p.side == 1 ? m_CentroidB : m_CentroidA) - p.position;
      if (BattleLengthSq(e) > 360000.0f * std::min(1.0f, p.hullScale)) {
        D3DXVECTOR3 c;
        float turn =
            TurnTowards(D3DXVECTOR3(p.velocity.x, 0.0f, p.velocity.z), D3DXVECTOR3(e.x, 0.0f, e.z), w, &c);
        yaw = WrapTurn(c.y < 0.0f ? yaw - turn : yaw + turn);
        turn = TurnTowards(D3DXVECTOR3(0.0f, p.velocity.y, p.velocity.z), D3DXVECTOR3(0.0f, e.y, e.z), w, &c);
        pitch = WrapTurn(c.x < 0.0f ? pitch + turn : pitch - turn);
      } else {
        const float k = p.hullScale * 10.0f / 3.0f;
        const float n = std::trunc(k);
        if (p.yawCounter < 0) {
          yaw = WrapTurn(yaw + RandomFloatInRange(-w, 0.0f));
          ++p.yawCounter;
        } else if (p.yawCounter > 0) {
          yaw = WrapTurn(yaw + RandomFloatInRange(0.0f, w));
          --p.yawCounter;
        } else {
          const float r = RandomFloatInRange(-10.0f, 10.0f);
          p.yawCounter = r > 0.0f ? static_cast<int>(RandomFloatInRange(10.0f, 15.0f * k) * n)
                                  : static_cast<int>(RandomFloatInRange(-15.0f, -10.0f * k) * n);
        }
        if (p.pitchCounter < 0) {
          pitch = WrapTurn(pitch + RandomFloatInRange(-w, 0.0f));
          ++p.pitchCounter;
        } else if (p.pitchCounter > 0) {
          pitch = WrapTurn(pitch + RandomFloatInRange(0.0f, w));
          --p.pitchCounter;
        } else {
          const float r = RandomFloatInRange(-10.0f, 10.0f);
          bool up = r > 0.0f;
          if (p.position.y > m_fCeiling && r > 0.0f) up = false;
          if (p.position.y < m_fFloor && r < 0.0f) up = true;
          p.pitchCounter = up ? static_cast<int>(RandomFloatInRange(10.0f, 15.0f) * n)
                              : static_cast<int>(RandomFloatInRange(-15.0f, -10.0f) * n);
        }
      }
    }
    p.velocity = HeadingVelocity(p.speed, yaw, pitch);

    // Separation from the ships before this one (at least as large).
    D3DXVECTOR3 push(0.0f, 0.0f, 0.0f);
    for (const int k : pushNear) {
      const std::size_t j = static_cast<std::size_t>(k);
      if (j >= i) break;
      const BattleParticipant& other = m_Participants[j];
      // A ship surely out of reach (its squared distance past the reach's
      // by a margin far above float rounding) is passed over without a
      // square root; the test below says the same of it.
      const float reach = 4.0f * (other.radius + p.radius);
      if (squared[j] > 1.0001f * reach * reach) continue;
      D3DXVECTOR3 d = other.position - p.position;
      // Coincident ships still push apart: the distance counts as at least
      // 0.001 and the denominator stays positive.
      const float dist = std::max(D3DXVec3Length(&d), 0.001f);
      if (dist >= reach) continue;
      d.y += p.position.y > other.position.y ? 40.0f / dist : -40.0f / dist;
      D3DXVec3Normalize(&d, &d);
      const float q = std::min(other.radius, 100.0f);
      const float denominator = std::max(dist * dist - q + 0.001f, 0.001f);
      push += d * (-3000.0f * q / denominator);
    }
    for (std::size_t a = 0; a < asteroids; ++a) {
      // As for the ships: surely out of reach without a square root.
      const float reach = 4.0f * (asteroidRadii[a] + p.radius);
      if (asteroidSquared[a] > 1.0001f * reach * reach) continue;
      D3DXVECTOR3 d = m_AsteroidPositions[a] - p.position;
      const float dist = std::max(D3DXVec3Length(&d), 0.001f);
      if (dist >= reach) continue;
      if (BattleLengthSq(d) <= 0.0f) continue;
      D3DXVec3Normalize(&d, &d);
      const float q = std::min(m_AsteroidRadii[a], 100.0f);
      const float denominator = std::max(dist * dist - q + 0.001f, 0.001f);
      push += d * (-3000.0f * q / denominator);
    }
    p.velocity += push;

    // Contact prediction: a step that would touch stops at contact.
    p.avoiding = false;
    D3DXVECTOR3 contact;
    float step = BattleLengthSq(p.velocity);
    // SweepSpheres' first test with the largest radius, taken again after
    // a contact changed the step.
    const float touch = widest(1.0f, p.radius, 1.0f);
    const auto touchNear = [&](std::size_t from) {
      const float bound = 2.002f * (touch + step);
      if (!(bound <= pushBound)) return IndexesWithin(squared.data(), from, count, bound, near);
      near.clear();
      for (const int k : pushNear)
        if (static_cast<std::size_t>(k) >= from) near.push_back(k);
    };
    touchNear(0);
    for (std::size_t n = 0; n < near.size(); ++n) {
      const std::size_t j = static_cast<std::size_t>(near[n]);
      if (j == i) continue;
      const BattleParticipant& other = m_Participants[j];
      // SweepSpheres' first test, on the distance at hand.
      const float g = p.radius + other.radius;
      if (squared[j] > 2.002f * (g * g + step)) continue;
      if (SweepSpheres(p.radius, p.position, p.velocity, other.radius, other.position, &contact)) {
        p.velocity = contact - p.position;
        step = BattleLengthSq(p.velocity);
        p.avoiding = true;
        p.avoidanceTarget = other.position;
        // On from the first ship after this one, with the shorter step.
        touchNear(j + 1);
        n = static_cast<std::size_t>(-1);
      }
    }
    step = BattleLengthSq(p.velocity);
    for (std::size_t a = 0; a < asteroids; ++a) {
      // SweepSpheres' first test, without the call.
      const float g = p.radius + asteroidRadii[a];
      if (asteroidSquared[a] > 2.002f * (g * g + step)) continue;
      if (SweepSpheres(p.radius, p.position, p.velocity, m_AsteroidRadii[a], m_AsteroidPositions[a],
                       &contact)) {
        p.velocity = contact - p.position;
        step = BattleLengthSq(p.velocity);
        p.avoiding = true;
        p.avoidanceTarget = m_AsteroidPositions[a];
      }
    }
    p.position += p.velocity;
    xs[i] = p.position.x;
    ys[i] = p.position.y;
    zs[i] = p.position.z;
    p.path->AddPoint(p.position, 1.0f);
    (p.side == 1 ? sumA : sumB) += p.position;
  }
  m_CentroidA = (m_fCountA > 0.0f ? sumA / m_fCountA : sumA) + m_OffsetA;
  m_CentroidB = (m_fCountB > 0.0f ? sumB / m_fCountB : sumB) + m_OffsetB;
}

void CFleetCombat::HoldTurn(BattleParticipant& p, float* yaw, float* pitch) {
  // The heading the ship will take when it moves again, looked for ahead
  // of the clock at most kLookAheadLimit evaluations far.
  const float end = m_fPlanChunks * 100.0f;
  p.yawRate = 0.0f;
  p.pitchRate = 0.0f;
  p.turnStart = m_fClock;
  if (m_fAverageFrameTime <= 0.0001f) return;
  // The times of the steps (every ship of the placement steps the same
  // ones). Where the path is sure to hold still the steps are not
  // evaluated: none of them could be the one found.
  const std::vector<float>& times = LookAheadTimes();
  float time = m_fClock;
  float still = -std::numeric_limits<float>::infinity();
  D3DXVECTOR3 position, direction;
  float squared = 0.0f;
  bool found = false;
  for (std::size_t k = 0; k < times.size() && time <= end;) {
    if (times[k] <= still) {
      // Up to the first step past the stretch; the test of the loop then
      // stops where stepping would have stopped.
      k = static_cast<std::size_t>(
          std::upper_bound(times.begin() + static_cast<std::ptrdiff_t>(k), times.end(), still) -
          times.begin());
      time = times[k - 1];
      continue;
    }
    time = times[k++];
    p.path->Evaluate(time, &position, &direction, &squared);
    ++m_iLookAheadEvaluations;
    if (squared > 0.01f) {
      found = true;
      break;
    }
    still = p.path->StillThrough(time, 0.01f);
  }
  if (!found || time > end || time <= m_fClock) return;
  float targetYaw = 0.0f, targetPitch = 0.0f;
  PathHeading(direction, &targetYaw, &targetPitch);
  p.shownYaw = WrapPositive(p.shownYaw);
  p.shownPitch = WrapPositive(p.shownPitch);
  targetYaw = WrapPositive(targetYaw);
  targetPitch = WrapPositive(targetPitch);
  auto shortWay = [](float difference) {
    if (difference > kManoeuvrePi) return difference - kManoeuvreTwoPi;
    if (difference < -kManoeuvrePi) return difference + kManoeuvreTwoPi;
    return difference;
  };
  const float span = time - m_fClock;
  p.yawRate = shortWay(targetYaw - p.shownYaw) / span;
  p.pitchRate = shortWay(targetPitch - p.shownPitch) / span;
  *yaw = p.shownYaw;
  *pitch = p.shownPitch;
}

const std::vector<float>& CFleetCombat::LookAheadTimes() {
  if (m_LookAheadTimes.empty()) {
    // Summed step by step in single precision, as stepping the clock would.
    float time = m_fClock;
    m_LookAheadTimes.resize(kLookAheadLimit);
    for (float& t : m_LookAheadTimes) t = time += m_fAverageFrameTime;
  }
  return m_LookAheadTimes;
}

void CFleetCombat::PlaceShipNodes() {
  m_iLookAheadEvaluations = 0;
  // The clock and the average frame time hold for the whole placement.
  m_LookAheadTimes.clear();
  for (BattleParticipant& p : m_Participants) {
    if (p.starbase || p.node == nullptr || p.path == nullptr || p.node->IsHidden()) continue;
    D3DXVECTOR3 position, direction;
    float squared = 0.0f;
    p.path->Evaluate(m_fClock, &position, &direction, &squared);
    float yaw = 0.0f, pitch = 0.0f;
    if (squared > 0.01f) {
      p.holding = false;
      PathHeading(direction, &yaw, &pitch);
      p.shownYaw = yaw;
      p.shownPitch = pitch;
    } else {
      if (!p.holding) {
        p.holding = true;
        HoldTurn(p, &yaw, &pitch);
      }
      yaw = p.shownYaw + (m_fClock - p.turnStart) * p.yawRate;
      pitch = p.shownPitch + (m_fClock - p.turnStart) * p.pitchRate;
    }
    D3DXMATRIX rotation, translation, local;
    D3DXMatrixRotationYawPitchRoll(&rotation, -yaw - 3.0f * kManoeuvrePi / 2.0f, pitch, 0.0f);
    D3DXMatrixTranslation(&translation, position.x, position.y, position.z);
    D3DXMatrixMultiply(&local, &rotation, &translation);
    p.node->SetLocalMatrix(&local);
  }
}

void CFleetCombat::PredictNodePosition(ISceneNode* node, float time, D3DXVECTOR3* position,
                                       D3DXVECTOR3* direction) {
  m_iPredictionEvaluations = 0;
  auto it = m_ParticipantOfNode.find(node);
  IBSplineMotionPath* path = it != m_ParticipantOfNode.end() ? m_Participants[it->second].path : nullptr;
  if (path == nullptr) {
    D3DXMATRIX local;
    D3DXMatrixIdentity(&local);
    if (node != nullptr) node->GetLocalMatrix(&local);
    *position = D3DXVECTOR3(local._41, local._42, local._43);
    *direction = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    return;
  }
  float squared = 0.0f;
  path->Evaluate(time, position, direction, &squared);
  m_iPredictionEvaluations = 1;
  if (m_fAverageFrameTime < 0.0001f) return;
  const float end = m_fPlanChunks * 100.0f;
  // Past the limit the prediction keeps its last point. A step inside a
  // stretch where the path is sure to hold still is not evaluated, unless
  // it is the look-ahead's last or the stretch's last: the answer is the
  // position of the last step that wrote one.
  float still = squared < 0.01f ? path->StillThrough(time, 0.01f) : time;
  for (int steps = 1; squared < 0.01f && time < end && steps < kLookAheadLimit; ++steps) {
    time += m_fAverageFrameTime;
    if (time < end && steps + 1 < kLookAheadLimit && time + m_fAverageFrameTime <= still) continue;
    path->Evaluate(time, position, direction, &squared);
    ++m_iPredictionEvaluations;
    if (squared < 0.01f) still = path->StillThrough(time, 0.01f);
  }
}

void CFleetCombat::GetShipExtents(D3DXVECTOR3* low, D3DXVECTOR3* high) const {
  *low = D3DXVECTOR3(9999.0f, 9999.0f, 9999.0f);
  *high = D3DXVECTOR3(-9999.0f, -9999.0f, -9999.0f);
  bool any = false;
  for (const BattleParticipant& p : m_Participants) {
    if (p.node != nullptr && p.node->IsHidden()) continue;
    const D3DXVECTOR3 at = p.node != nullptr ? WorldTranslation(p.node) : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    const float widen = p.radius + 10.0f;
    const D3DXVECTOR3 lo = at - D3DXVECTOR3(widen, widen, widen);
    const D3DXVECTOR3 hi = at + D3DXVECTOR3(widen, widen, widen);
    if (!any) {
      *low = lo;
      *high = hi;
      any = true;
      continue;
    }
    *low = BattleMin(*low, lo);
    *high = BattleMax(*high, hi);
  }
}

void CFleetCombat::ReleaseMotionPaths() {
  for (BattleParticipant& p : m_Participants) {
    if (!p.starbase && p.path != nullptr) p.path->Release();
    p.path = nullptr;
  }
}

void CFleetCombat::DrawAimOffsets() {
  CBoundBox box;
  bool any = false;
  for (const std::vector<CFleetFormation*>* list : {&m_FormationsA, &m_FormationsB}) {
    for (CFleetFormation* formation : *list) BattleUniteBounds(box, any, formation);
  }
  if (!any) box.Set(D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
  // One draw a statement: a call's arguments are evaluated in an order each
  // compiler chooses, and the stage must be the same in every build. Depth,
  // height, then across: the order the battles have been staged in.
  D3DXVECTOR3 v;
  v.z = RandomFloatInRange(box.Lo().z, box.Hi().z);
  v.y = RandomFloatInRange(box.Lo().y, box.Hi().y);
  v.x = RandomFloatInRange(box.Lo().x, box.Hi().x);
  v.z = std::fabs(v.z);
  if (BattleLengthSq(v) > 0.0f) D3DXVec3Normalize(&v, &v);
  const float h = RandomFloatInRange(0.25f, 0.55f) * std::max(box.Range(0), box.Range(2));
  m_OffsetB = v * h;
  m_OffsetA = -m_OffsetB;
}
