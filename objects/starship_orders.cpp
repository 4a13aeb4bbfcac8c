// classStarShip: standing orders (Sentry, Guard) and the automatic modes
// that pick a ship's next goal by themselves (AutoSurvey, AutoAttack,
// SectorSweep, AutoRetreat, AutoImproveAsteroidFields), with the goal
// dispatcher the AI's ship missions share.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "core/safe_format.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_relations.h"
#include "galaxy/galaxy_civ_turn.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/ship_list.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "objects/starship_goal_searches.h"
#include "objects/starship_texts.h"
#include "objects/visibility_grid.h"
#include "platform/crt_rand.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

using shiptext::IsLocal;

// Senate law by issue number: anomalies in a zone of control belong to its
// owner.
constexpr LONG kLawAnomalyOwnership = 2;
// Tiles of a sector; a sector whose every tile was seen is not swept.
constexpr LONG kSectorTiles = TILES_PER_SECTOR * TILES_PER_SECTOR;
// Random tiles the starbase-site search draws before it gives up.
constexpr LONG kSiteDraws = 100;
// Starbase kinds of the site search (a resource site is kind 4).
constexpr LONG kStarbaseKindMilitary = 1;
constexpr LONG kStarbaseKindEconomic = 2;
constexpr LONG kStarbaseKindCulture = 3;
constexpr LONG kStarbaseKindResource = 4;
// AutoRetreat runs home below this share of the maximum hit points.
constexpr LONG kRetreatPercent = 50;
// The mining-base type whose first module values an asteroid field.
constexpr LONG kIndustrialMiningBase = 4;

bool IsLive(const QVObject* object) {
  return object != nullptr && object->IsActive() && !object->IsRemoved();
}

bool OnTileOf(const classStarShip& ship, const QVObject* object) {
  return object->GetTileX() == ship.GetTileX() && object->GetTileY() == ship.GetTileY();
}

// The owner's supply limit of the ship, in whole tiles.
double RangeLimit(classStarShip& ship) { return static_cast<double>(TruncToLong(ship.GetRange() + 10.0)); }

bool TileWithinRangeLimit(classStarShip& ship, LONG col, LONG row) {
  return g_pGalaxy != nullptr &&
         g_pGalaxy->Map().GetRangeDistance(ship.GetOwner(), col, row) <= RangeLimit(ship);
}

// Whether the owner has seen a tile. Only the local player keeps a fog of
// war; every other owner sees the whole map.
bool OwnerHasSeen(const classStarShip& ship, LONG col, LONG row) {
  const CSectorMapper* mapper = ship.GetSectorMapper();
  if (mapper == nullptr || !IsLocal(ship.GetOwner())) return true;
  return mapper->GetVisibilityGrid().IsSeen(col, row);
}

// The seen tiles of a sector (all of them for an owner without a fog of
// war).
LONG SeenTilesInSector(const classStarShip& ship, LONG sx, LONG sy) {
  const CSectorMapper* mapper = ship.GetSectorMapper();
  if (mapper == nullptr || !IsLocal(ship.GetOwner())) return kSectorTiles;
  const classVisibilityGrid& grid = mapper->GetVisibilityGrid();
  if (grid.IsAllVisible()) return kSectorTiles;
  return grid.GetBlockSeenCount(sx, sy);
}

// Whether a ship works on the field (mines it or builds its base).
bool HasShipAtField(const CAsteroidField* field) {
  return g_pGalaxy->Objects().HasShipAtAsteroidField(field->GetIndex());
}

}  // namespace

// ---- Searches the modes share ----

namespace {

// The anomaly AutoSurvey (and the AI's survey goal) goes to: live, in
// supply range, not being explored by another live ship of the owner that
// still heads for it, outside foreign zones while the ownership law holds;
// the nearest by tile distance, ties to the first in table order.
classAnomaly* FindSurveyTarget(classStarShip& ship) {
  if (g_pGalaxy == nullptr) return nullptr;
  const bool ownershipLaw = g_pGalaxy->Senate().IsRZLawActive(kLawAnomalyOwnership);
  classAnomaly* best = nullptr;
  LONG bestDistance = std::numeric_limits<LONG>::max();
  for (LONG i = 0; i < MAX_ANOMALIES; ++i) {
    classAnomaly* anomaly = g_pGalaxy->Objects().GetAnomaly(i);
    if (!IsLive(anomaly)) continue;
    if (!ship.IsPointInRange(anomaly->GetPosition().x, anomaly->GetPosition().y, false)) continue;
    if (anomaly->m_lExplorerShipId != -1 && anomaly->m_lExplorerShipId != ship.GetIndex()) {
      const classStarShip* explorer = g_pGalaxy->Objects().FindShipById(anomaly->m_lExplorerShipId);
      if (explorer != nullptr && !explorer->IsRemoved() && explorer->m_lHitPoints > 0 &&
          explorer->GetOwner() == ship.GetOwner() && explorer->m_pTargetAnomaly == anomaly)
        continue;
    }
    if (ownershipLaw) {
      const LONG zone = g_pGalaxy->Map().GetZOCOwner(anomaly->GetTileX(), anomaly->GetTileY());
      if (zone != -1 && zone != ship.GetOwner()) continue;
    }
    const LONG d = ship.TileDistanceToObject(anomaly, TILE_METRIC_MAX);
    if (d < bestDistance) {
      best = anomaly;
      bestDistance = d;
    }
  }
  return best;
}

// The nearest (world distance) planet on the map that the owner holds.
classPlanet* FindNearestOwnPlanet(classStarShip& ship) {
  if (g_pGalaxy == nullptr || !IsCivSlotOf(ship.GetOwner())) return nullptr;
  classPlanet* best = nullptr;
  float bestDistance = 0.0f;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i) {
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
    if (!IsLive(planet) || planet->GetOwner() != ship.GetOwner()) continue;
    const float d = ship.DistanceToPoint(planet->GetPosition(), TILE_METRIC_EUCLID);
    if (best == nullptr || d < bestDistance) {
      best = planet;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

// The field a space truck builds its next mining base on: live, filed at its
// own tile, in supply range, not claimed by another empire, in the owner's
// zone or nobody's, with an own planet nearest to it and no ship attached.
// Score: the base module's value, less 10 % per tile between field and
// planet beyond the first (at least 1), over the ship's distance.
CAsteroidField* FindAsteroidFieldGoal(classStarShip& ship) {
  if (g_pGalaxy == nullptr || ship.GetSectorMapper() == nullptr) return nullptr;
  const CSectorMapper& mapper = *ship.GetSectorMapper();
  const LONG owner = ship.GetOwner();
  const CAsteroidFieldMiningBaseModule* baseModule =
      g_pGalaxy->Registries().GetBaseMiningBaseModule(kIndustrialMiningBase);
  const float value = baseModule != nullptr ? static_cast<float>(baseModule->m_lBonusValue) : 0.0f;
  CAsteroidField* best = nullptr;
  float bestScore = 0.0f;
  LONG bestDistance = 0;
  for (LONG i = 0; i < MAX_ASTEROID_FIELDS; ++i) {
    CAsteroidField* field = g_pGalaxy->Objects().GetAsteroidField(i);
    if (!IsLive(field) || mapper.GetAsteroidFieldOnTile(field->GetTileX(), field->GetTileY()) != field)
      continue;
    if (!ship.IsPointInRange(field->GetPosition().x, field->GetPosition().y, false)) continue;
    if (field->GetOwner() != -1 && field->GetOwner() != owner) continue;
    const LONG zone = g_pGalaxy->Map().GetZOCOwner(field->GetTileX(), field->GetTileY());
    if (zone != -1 && zone != owner) continue;
    if (HasShipAtField(field)) continue;
    classPlanet* planet = field->FindNearestOwnedPlanet(owner);
    if (planet == nullptr) continue;
    const LONG n = std::max<LONG>(0, field->TileDistanceToObject(planet, TILE_METRIC_MAX) - 1);
    const LONG d = std::max<LONG>(1, ship.TileDistanceToObject(field, TILE_METRIC_MAX));
    const float score =
        static_cast<float>(TruncToLong(std::max(static_cast<double>((1.0f - 0.1f * n) * value), 1.0))) /
        static_cast<float>(d);
    const bool tie = best != nullptr && std::abs(score - bestScore) < 0.0001f;
    if (best == nullptr || (tie && d < bestDistance) || (!tie && score > bestScore)) {
      best = field;
      bestScore = score;
      bestDistance = d;
    }
  }
  return best;
}

// The owner's mining base a space truck upgrades next: the lowest build
// turns of its next module plus the turns to get there; ties to the nearer.
CAsteroidFieldMiningBase* FindMiningBaseGoal(classStarShip& ship) {
  if (g_pGalaxy == nullptr) return nullptr;
  const LONG owner = ship.GetOwner();
  CAsteroidFieldMiningBase* best = nullptr;
  LONG bestCost = 0;
  LONG bestDistance = 0;
  for (LONG i = 0; i < MAX_MINING_BASES; ++i) {
    CAsteroidFieldMiningBase* base = g_pGalaxy->Objects().GetMiningBase(i);
    if (!IsLive(base) || base->GetOwner() != owner || !base->CanUpgrade()) continue;
    if (!ship.IsPointInRange(base->GetPosition().x, base->GetPosition().y, false)) continue;
    if (IsCivSlotOf(owner) && base->m_Assigned[owner] != 0) continue;
    const CAsteroidField* field = base->GetAsteroidField();
    if (field != nullptr && HasShipAtField(field)) continue;
    const LONG d = ship.TileDistanceToObject(base, TILE_METRIC_MAX);
    const LONG moves = ship.m_lMovesPerTurn;
    const LONG cost = moves <= 0 ? std::numeric_limits<LONG>::max() : base->GetUpgradeTurnsLeft() + d / moves;
    if (best == nullptr || cost < bestCost || (cost == bestCost && d < bestDistance)) {
      best = base;
      bestCost = cost;
      bestDistance = d;
    }
  }
  return best;
}

namespace {

// The AutoAttack target: sectors nearest first (by squared sector
// distance, stable), the ships of each in the mapper's order; the first
// live enemy at war on a tile the owner has seen, attackable and within the
// owner's supply limit.
classStarShip* FindAutoAttackTarget(classStarShip& ship) {
  const CSectorMapper* mapper = ship.GetSectorMapper();
  const classCivilization* civ = ship.GetOwnerCiv();
  if (mapper == nullptr || civ == nullptr) return nullptr;
  const LONG across = static_cast<LONG>(mapper->GetSectorsAcross());
  const LONG down = static_cast<LONG>(mapper->GetSectorsDown());
  const LONG sx0 = ship.GetSectorX();
  const LONG sy0 = ship.GetSectorY();
  struct Sector {
    LONG key;
    LONG distance;
  };
  std::vector<Sector> sectors;
  sectors.reserve(static_cast<size_t>(across * down));
  for (LONG sy = 0; sy < down; ++sy)
    for (LONG sx = 0; sx < across; ++sx)
      sectors.push_back(
          Sector{mapper->GetSectorKey(sx, sy), (sx - sx0) * (sx - sx0) + (sy - sy0) * (sy - sy0)});
  std::stable_sort(sectors.begin(), sectors.end(),
                   [](const Sector& a, const Sector& b) { return a.distance < b.distance; });
  for (const Sector& sector : sectors) {
    auto range = mapper->GetShipsInSector(sector.key);
    for (auto it = range.first; it != range.second; ++it) {
      auto* other = static_cast<classStarShip*>(it->second);
      if (other == nullptr || other == &ship || other->IsRemoved() || other->UpdateHitPoints() <= 0) continue;
      if (!OwnerHasSeen(ship, other->GetTileX(), other->GetTileY())) continue;
      if (!IsCivSlotOf(other->GetOwner()) ||
          !civ->Relations().IsAtWarWith(static_cast<ULONG>(other->GetOwner())))
        continue;
      if (!ship.CanAttackShip(other, false)) continue;
      if (!TileWithinRangeLimit(ship, other->GetTileX(), other->GetTileY())) continue;
      return other;
    }
  }
  return nullptr;
}

// The sweep's next tile: sectors from the ship's own on, in index order
// (col + row x across) wrapping round, skipping those the owner has seen
// whole; in each, column by column, the first tile that is not the ship's,
// not yet seen and within the supply limit.
bool FindSweepTile(classStarShip& ship, LONG& sectorKey, LONG& col, LONG& row) {
  const CSectorMapper* mapper = ship.GetSectorMapper();
  if (mapper == nullptr) return false;
  const LONG across = static_cast<LONG>(mapper->GetSectorsAcross());
  const LONG count = across * static_cast<LONG>(mapper->GetSectorsDown());
  if (count <= 0) return false;
  const LONG start = ship.GetSectorX() + ship.GetSectorY() * across;
  for (LONG i = 0; i < count; ++i) {
    const LONG index = ((start + i) % count + count) % count;
    const LONG sx = index % across;
    const LONG sy = index / across;
    if (SeenTilesInSector(ship, sx, sy) >= kSectorTiles) continue;
    for (LONG dc = 0; dc < TILES_PER_SECTOR; ++dc)
      for (LONG dr = 0; dr < TILES_PER_SECTOR; ++dr) {
        const LONG c = sx * TILES_PER_SECTOR + dc;
        const LONG r = sy * TILES_PER_SECTOR + dr;
        if ((c == ship.GetTileX() && r == ship.GetTileY()) || OwnerHasSeen(ship, c, r) ||
            !TileWithinRangeLimit(ship, c, r))
          continue;
        sectorKey = mapper->GetSectorKey(sx, sy);
        col = c;
        row = r;
        return true;
      }
  }
  return false;
}

// The constructor's next starbase site; false when there is none. An own
// starbase that can take a module comes first (7 times in 8, while the AI
// upgrades), then the nearest unowned space resource in range, then a free
// tile of a starbase kind drawn from the AI's weights.
bool FindStarbaseSite(classStarShip& ship, LONG& col, LONG& row, LONG& kind) {
  classCivilization* civ = ship.GetOwnerCiv();
  const CSectorMapper* mapper = ship.GetSectorMapper();
  if (civ == nullptr || mapper == nullptr || g_pGalaxy == nullptr) return false;
  const LONG owner = ship.GetOwner();
  if ((crt_rand() & 7) != 0 && civ->AI().m_AIStarbaseUpgrade != 0) {
    classStarShip* chosen = nullptr;
    ForEachShipInGalaxy([&](classStarShip* other) {
      if (other->GetOwner() != owner || other->IsRemoved() || !other->IsStarbase()) return false;
      if (ship.ChooseStarbaseModule(other->GetStarbase()) < 0) return false;
      chosen = other;
      return true;
    });
    if (chosen != nullptr) {
      col = chosen->GetTileX();
      row = chosen->GetTileY();
      kind = chosen->m_lStarbaseKind;
      return true;
    }
  }
  classResource* resource = nullptr;
  LONG bestDistance = 0;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetResourceCount(); ++i) {
    classResource* candidate = g_pGalaxy->Objects().GetResource(i);
    if (!IsLive(candidate) || candidate->GetOwner() != -1) continue;
    if (!ship.IsPointInRange(candidate->GetPosition().x, candidate->GetPosition().y, true)) continue;
    const LONG d = ship.TileDistanceToObject(candidate, TILE_METRIC_MAX);
    if (resource == nullptr || d < bestDistance) {
      resource = candidate;
      bestDistance = d;
    }
  }
  if (resource != nullptr) {
    col = resource->GetTileX();
    row = resource->GetTileY();
    kind = kStarbaseKindResource;
    return true;
  }
  LONG r1 = crt_rand() % (civ->AI().m_AIStarbaseWeights[0] + 1);
  kind = kStarbaseKindMilitary;
  const LONG r2 = crt_rand() % (civ->AI().m_AIStarbaseWeights[1] + 1);
  if (r2 >= r1) {
    kind = kStarbaseKindEconomic;
    r1 = r2;
  }
  if (crt_rand() % (civ->AI().m_AIStarbaseWeights[2] + 1) >= r1) kind = kStarbaseKindCulture;
  const LONG width = static_cast<LONG>(mapper->GetSectorsAcross()) * TILES_PER_SECTOR;
  if (width <= 0) return false;
  for (LONG draw = 0; draw < kSiteDraws; ++draw) {
    const LONG c = crt_rand() % width;
    const LONG r = crt_rand() % width;
    if (g_pGalaxy->Map().IsTileBlocked(c, r)) continue;
    const float distance = g_pGalaxy->Map().GetRangeDistance(owner, c, r);
    if (distance >= (kind == kStarbaseKindEconomic ? 2.0f : 1.0f)) continue;
    if (kind == kStarbaseKindEconomic) {
      const LONG sx = c / TILES_PER_SECTOR;
      const LONG sy = r / TILES_PER_SECTOR;
      const bool ownSector = sx < MAX_SECTORS_ACROSS && sy < MAX_SECTORS_ACROSS &&
                             g_pGalaxy->CivTurns().m_SectorOwner[sx][sy] == owner;
      if (ownSector && crt_rand() % 5 != 1) continue;
    }
    col = c;
    row = r;
    return true;
  }
  // The design answered "no site" with the tile (0, 0), where the
  // constructor would then have built.
  return false;
}

}  // namespace

// ---- Standing orders ----

void classStarShip::SetSentry(bool on) {
  if (on) {
    ClearOrders(false);
    UIRefreshContextPanel(false);
  }
  m_lSentry = on ? 1 : 0;
  if (on) m_lGuard = 0;
  if (IsActive()) PostMapMessage(MAP_MSG_CHANGED);
  if (!on && g_pGalaxy != nullptr && g_pGalaxy->Turn().IsCivsTurn(m_lOwner) && IsAwaitingOrders())
    g_pGalaxy->Units().QueueShipToMove(this);
}

void classStarShip::SetGuard(bool on) {
  if (on) {
    ClearOrders(false);
    UIRefreshContextPanel(false);
  }
  m_lGuard = on ? 1 : 0;
  if (on) m_lSentry = 0;
  if (IsActive()) PostMapMessage(MAP_MSG_CHANGED);
  if (!on && g_pGalaxy != nullptr && g_pGalaxy->Turn().IsCivsTurn(m_lOwner) && IsAwaitingOrders())
    g_pGalaxy->Units().QueueShipToMove(this);
}

bool classStarShip::WakeSentry() {
  if (m_lSentry == 0 || m_pSectorMapper == nullptr) return false;
  const LONG owner = m_lOwner;
  classStarShip* seen = m_pSectorMapper->FindShipInSensorRange(
      this, [owner](classStarShip* other) { return other->GetOwner() != owner && !other->IsStarbase(); });
  if (seen == nullptr) return false;
  m_lSentry = 0;
  UIUpdateShipInList(this, 0);
  return true;
}

bool classStarShip::WakeGuard() {
  if (m_lGuard == 0 || m_pSectorMapper == nullptr) return false;
  const classCivilization* civ = GetOwnerCiv();
  if (civ == nullptr) return false;
  const LONG owner = m_lOwner;
  classStarShip* seen = m_pSectorMapper->FindShipInSensorRange(this, [owner, civ](classStarShip* other) {
    return other->GetOwner() != owner && !other->IsStarbase() && IsCivSlotOf(other->GetOwner()) &&
           civ->Relations().IsAtWarWith(static_cast<ULONG>(other->GetOwner()));
  });
  if (seen == nullptr) return false;
  m_lGuard = 0;
  UIUpdateShipInList(this, 0);
  return true;
}

void classStarShip::WakeStandingOrders() {
  WakeSentry();
  WakeGuard();
  // A search that found nothing last time tries again; the ship takes up its
  // mode once something turned up.
  if (m_lSurveyExhausted != 0 && FindSurveyTarget(*this) != nullptr) m_lSurveyExhausted = 0;
  if (m_lAsteroidsExhausted != 0 && FindAsteroidFieldGoal(*this) != nullptr) m_lAsteroidsExhausted = 0;
}

bool classStarShip::IsAwaitingOrders() {
  return m_lMovesLeft >= 1 && IsActive() && m_lSentry == 0 && m_lGuard == 0 && m_lSurveyExhausted == 0 &&
         m_lAsteroidsExhausted == 0 && UpdateHitPoints() >= 1 && !IsRemoved() && m_pMiningTarget == nullptr &&
         !IsStarbase();
}

// ---- Switching the automatic modes ----

namespace {

// The end of every mode switch: a ship that now has orders but no steps
// sets off.
void StartMoving(classStarShip& ship) {
  if (ship.HasOrders() && ship.m_MoveSteps.empty()) ship.MoveToDestination(false);
}

// AutoSurvey, AutoAttack, SectorSweep and AutoImproveAsteroidFields exclude
// each other and the standing orders: switching one on turns the others,
// Sentry and Guard off, lets it pick a goal and sets the ship off.
void ExclusiveModeOn(classStarShip& ship, LONG classStarShip::*mode) {
  for (LONG classStarShip::*other :
       {&classStarShip::m_lAutoSurvey, &classStarShip::m_lAutoAttack, &classStarShip::m_lSectorSweep,
        &classStarShip::m_lAutoImprove, &classStarShip::m_lGuard, &classStarShip::m_lSentry})
    ship.*other = 0;
  ship.*mode = 1;
  ship.ContinueAutoMode();
  StartMoving(ship);
  ship.PostMapMessage(MAP_MSG_CHANGED);
}

}  // namespace

void classStarShip::SetAutoSurvey(bool on) {
  m_lSurveyExhausted = 0;
  if (on && HasAbilityFlags(SHIP_ABILITY_SURVEY))
    ExclusiveModeOn(*this, &classStarShip::m_lAutoSurvey);
  else
    m_lAutoSurvey = 0;
}

void classStarShip::SetAutoImprove(bool on) {
  m_lAsteroidsExhausted = 0;
  if (on && IsSpaceTruck()) {
    ExclusiveModeOn(*this, &classStarShip::m_lAutoImprove);
    return;
  }
  m_lAutoImprove = 0;
  PostMapMessage(MAP_MSG_CHANGED);
}

void classStarShip::SetSectorSweep(bool on) {
  if (!on) {
    m_lSectorSweep = 0;
    ClearOrders(false);
    return;
  }
  m_lSweepSector =
      m_pSectorMapper != nullptr ? m_pSectorMapper->GetSectorKeyAtPoint(m_Position) : NO_SECTOR_KEY;
  ExclusiveModeOn(*this, &classStarShip::m_lSectorSweep);
}

void classStarShip::SetAutoAttack(bool on) {
  if (!on || GetAttack(-1) <= 0) {
    m_lAutoAttack = 0;
    ClearOrders(false);
    return;
  }
  ExclusiveModeOn(*this, &classStarShip::m_lAutoAttack);
}

void classStarShip::SetAutoRetreat(bool on) {
  m_lAutoRetreat = on ? 1 : 0;
  if (!on) {
    ClearOrders(false);
    return;
  }
  ContinueAutoMode();
  StartMoving(*this);
}

// ---- Continuing a mode ----

void classStarShip::ContinueAutoMode() {
  // A retreating ship stays in orbit until it is repaired.
  const LONG max = CalcMaxHitPoints();
  if (m_lAutoRetreat != 0 && m_pOrbitedPlanet != nullptr && m_lHitPoints < max) return;
  if (m_lAutoSurvey != 0) {
    PickNextGoal(8);
  } else if (m_lAutoAttack != 0) {
    ContinueAutoAttack();
  } else if (m_lSectorSweep != 0) {
    PickNextGoal(10);
  } else if (m_lAutoRetreat != 0 && max > 0 && m_lHitPoints * 100 / max < kRetreatPercent) {
    ClearOrders(false);
    PickNextGoal(9);
  }
  if (m_lAutoImprove != 0) PickNextGoal(15);
}

void classStarShip::ContinueAutoAttack() {
  if (m_pTargetShip != nullptr && !m_pTargetShip->IsRemoved() && m_pTargetShip->UpdateHitPoints() > 0) return;
  ClearOrders(false);
  m_lAutoAttack = 1;
  classStarShip* target = FindAutoAttackTarget(*this);
  if (target != nullptr) {
    SetDestination(target->GetPosition(), false);
    m_pTargetShip = target;
    return;
  }
  ClearAutoModes();
  std::string text;
  FormatTableText(text, shiptext::Text("Dialog", "CantAutoAttack"), "%s", m_Name.c_str());
  shiptext::AskText(*this, "Dialog", "CantAutoAttack", text, nullptr, nullptr);
}

// ---- The goal dispatcher ----

void classStarShip::GoToObject(const QVObject* object) {
  if (object == nullptr) return;
  ClearMoveSteps();
  if (!OnTileOf(*this, object)) SetDestinationTile(object->GetTileX(), object->GetTileY());
}

LONG classStarShip::PickNextGoal(LONG kind) {
  classCivilization* civ = GetOwnerCiv();
  const bool local = IsLocal(m_lOwner);
  switch (kind) {
    case 1:
      // The AI sets the target planet when it chooses one.
      if (civ != nullptr && civ->AI().ChooseInvasionTarget(this) != 0 && m_pTargetPlanet != nullptr)
        GoToObject(m_pTargetPlanet);
      return 1;
    case 2:
      return PickColonyGoal();
    case 3:
      if (civ != nullptr) civ->AI().ChooseShipTarget(this);
      if (m_pTargetShip != nullptr)
        GoToObject(m_pTargetShip);
      else if (m_pTargetRallyPoint != nullptr)
        GoToObject(m_pTargetRallyPoint);
      return 1;
    case 5: {
      classAnomaly* anomaly = m_pTargetAnomaly != nullptr ? m_pTargetAnomaly : FindSurveyTarget(*this);
      if (anomaly == nullptr || anomaly->IsRemoved()) {
        ClearOrders(false);
        return 1;
      }
      m_pTargetAnomaly = anomaly;
      GoToObject(anomaly);
      return 1;
    }
    case 6:
      if (g_pGalaxy == nullptr || civ == nullptr) return 1;
      for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i) {
        classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
        if (planet == nullptr || !planet->IsActive()) continue;
        if (crt_rand() % 20 != 2) continue;
        if (planet->GetColony() == nullptr || planet->GetOwner() == m_lOwner || planet->GetOwner() < 0 ||
            !civ->AI().AcceptsVisitGoal(this, planet))
          continue;
        m_pTargetPlanet = planet;
        m_pTargetShip = nullptr;
        GoToObject(planet);
        return 0;
      }
      return 1;
    case 7:
      return PickStarbaseSite();
    case 8: {
      if (classAnomaly* anomaly = FindSurveyTarget(*this)) {
        anomaly->m_lExplorerShipId = m_lIndex;
        m_pTargetAnomaly = anomaly;
        if (local) m_lReRoute = 1;
        GoToObject(anomaly);
        return 1;
      }
      if (!local) {
        ClearAutoModes();
      } else if (m_lSurveyExhausted == 0) {
        shiptext::Ask(*this, "Dialog", "CannotFindAnomalies", nullptr, nullptr);
        m_lSurveyExhausted = 1;
      }
      ClearOrders(false);
      return 1;
    }
    case 9: {
      classPlanet* planet = FindNearestOwnPlanet(*this);
      if (planet == nullptr) return 1;
      ClearMoveSteps();
      m_pTargetShip = nullptr;
      m_pTargetPlanet = planet;
      if (local) m_lReRoute = 1;
      GoToObject(planet);
      return 1;
    }
    case 10: {
      if (HasOrders()) return 1;
      LONG key = NO_SECTOR_KEY;
      LONG col = 0;
      LONG row = 0;
      if (FindSweepTile(*this, key, col, row)) {
        m_lSweepSector = key;
        ClearMoveSteps();
        SetDestinationTile(col, row);
        return 1;
      }
      shiptext::Ask(*this, "Dialog", "CantAutoExplore", nullptr, nullptr);
      ClearAutoModes();
      return 1;
    }
    case 14:
      if (civ != nullptr)
        if (classPlanet* planet = civ->AI().ChoosePlanetGoal(this)) {
          m_pTargetPlanet = planet;
          GoToObject(planet);
          return 1;
        }
      if (m_pOrbitedPlanet == nullptr) ReturnToNearestColony();
      return 1;
    case 15:
      return PickMiningGoal();
    default:
      return 1;
  }
}

LONG classStarShip::PickColonyGoal() {
  classCivilization* civ = GetOwnerCiv();
  if (m_pTargetPlanet == nullptr) {
    classPlanet* best = nullptr;
    float bestDistance = 0.0f;
    for (LONG i = 0; g_pGalaxy != nullptr && i < g_pGalaxy->Objects().GetPlanetCount(); ++i) {
      classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
      if (!IsLive(planet) || planet->GetPlanetClass() <= 1 || planet->GetColony() != nullptr) continue;
      if (planet->GetOwner() != -1 && planet->GetOwner() != m_lOwner) continue;
      if (!IsPointInRange(planet->GetPosition().x, planet->GetPosition().y, false)) continue;
      if (IsCivSlotOf(m_lOwner) && planet->m_ColonizeGoal[m_lOwner] != 0) continue;
      if (!CanColonize(planet, false)) continue;
      const float d = DistanceToPoint(planet->GetPosition(), TILE_METRIC_EUCLID);
      if (best == nullptr || d < bestDistance) {
        best = planet;
        bestDistance = d;
      }
    }
    if (best == nullptr) {
      if (civ != nullptr) civ->AI().m_CensusColonisable = 0;
      return 0;
    }
    m_pTargetPlanet = best;
    m_pTargetShip = nullptr;
    if (IsCivSlotOf(m_lOwner)) best->m_ColonizeGoal[m_lOwner] = 1;
  } else if (m_pTargetPlanet->GetColony() != nullptr ||
             (m_pTargetPlanet->GetOwner() != -1 && m_pTargetPlanet->GetOwner() != m_lOwner)) {
    // Another empire got there first.
    ClearOrders(false);
    return 0;
  }
  if (!IsPointInRange(m_pTargetPlanet->GetPosition().x, m_pTargetPlanet->GetPosition().y, false)) {
    m_pDestinationCursor->PostMapMessage(MAP_MSG_HIDE);
    return 1;
  }
  GoToObject(m_pTargetPlanet);
  return 1;
}

LONG classStarShip::PickStarbaseSite() {
  if (HasOrders() || IsStarbase()) return 1;
  if (m_lDestTileX == GetTileX() && m_lDestTileY == GetTileY()) {
    BuildOrUpgradeStarbase(nullptr);
    return 1;
  }
  LONG col = 0;
  LONG row = 0;
  LONG kind = 0;
  if (!FindStarbaseSite(*this, col, row, kind)) {
    // No site is no goal: the constructor waits for new orders.
    ClearOrders(false);
    return 1;
  }
  m_lStarbaseKind = kind;
  ClearMoveSteps();
  if (col != GetTileX() || row != GetTileY()) SetDestinationTile(col, row);
  m_lDestTileX = col;
  m_lDestTileY = row;
  return 1;
}

LONG classStarShip::PickMiningGoal() {
  if (m_pMiningTarget != nullptr || m_pTargetAsteroidField != nullptr) return 1;
  const LONG owner = m_lOwner;
  if (CAsteroidField* field = FindAsteroidFieldGoal(*this)) {
    if (OnTileOf(*this, field)) {
      ClearOrders(false);
      BuildMiningBase(field, 4);
      return 1;
    }
    m_pTargetAsteroidField = field;
    if (IsCivSlotOf(owner)) field->m_Assigned[owner] = 1;
    GoToObject(field);
    return 1;
  }
  if (m_pTargetMiningBase == nullptr)
    if (CAsteroidFieldMiningBase* base = FindMiningBaseGoal(*this)) {
      if (OnTileOf(*this, base)) {
        UpgradeMiningBaseAt(base);
        return 1;
      }
      m_pTargetMiningBase = base;
      if (IsCivSlotOf(owner)) base->m_Assigned[owner] = 1;
      GoToObject(base);
      return 1;
    }
  if (m_pTargetMiningBase != nullptr) return 1;
  if (!IsLocal(owner)) {
    ClearAutoModes();
  } else if (m_lAsteroidsExhausted == 0) {
    shiptext::Ask(*this, "Dialog", "CannotFindAsteroidFields", nullptr, nullptr);
    m_lAsteroidsExhausted = 1;
  }
  ClearOrders(false);
  return 1;
}
