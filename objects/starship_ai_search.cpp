// classStarShip: the searches the AI empires ask of a ship: idle transports
// to escort, enemy ships and starbases worth attacking, planets to attack,
// the nearest ship of an empire, and the sector's objects recorded as
// known.
//
// They run on the AI worker under the game-state lock and only read game
// state (RevealSectorObjects sets the known flags, nothing else). A planet's
// orbit defence is summed from its orbit slots here: asking the planet for
// its defender would build a temporary ship, or a guard fleet, on the
// worker.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

#include "empire/civilization_ai.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/sector_mapper.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/ship_list.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "objects/starship_texts.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

// Relation levels below this count as unfriendly for FindEnemyShipTarget.
constexpr DWORD kFriendlyRelation = 6;
// Aggression above which the AI attacks starbases and planets more freely.
constexpr LONG kBoldAggression = 40;
constexpr LONG kStarbaseWaryAggression = 50;
constexpr LONG kRecklessAggression = 80;
// The galaxy-wide search's reach with flag 0x10000, in tiles.
constexpr LONG kNearbyTiles = 48;
// Attacks on one planet an empire keeps up before it looks elsewhere.
constexpr LONG kMaxPlanetAttacks = 3;

// Search flags.
constexpr DWORD kFlagStrength = 0x1;
constexpr DWORD kFlagJitter = 0x8;
constexpr DWORD kFlagPreferInvaders = 0x10;
constexpr DWORD kFlagSectorTests = 0x100;
constexpr DWORD kFlagStarbasesOnly = 0x1000;
constexpr DWORD kFlagNearby = 0x10000;
constexpr DWORD kFlagInterest = 0x100000;

// The outside inputs of the hit-point rule (the owner's bonus, the orbited
// planet's wonder), asked once per empire and per planet in a walk over
// many ships: the enemy searches walk every ship of a sector, or of the
// galaxy, for each ship that looks for a target, and nothing in such a
// walk changes an empire's abilities or a planet's improvements.
class HitPointInputs {
 public:
  void Reset() {
    m_KnownMask = 0;
    m_OrbitCount = 0;
  }
  LONG Bonus(const classStarShip& ship) {
    const LONG owner = ship.GetOwner();
    if (owner < 0 || owner >= NUM_CIV_SLOTS) return ship.GetOwnerHitPointBonus();
    const uint64_t bit = uint64_t{1} << owner;
    if (!(m_KnownMask & bit)) {
      m_Bonus[owner] = ship.GetOwnerHitPointBonus();
      m_KnownMask |= bit;
    }
    return m_Bonus[owner];
  }
  double OrbitFactor(const classStarShip& ship) {
    if (ship.m_pOrbitedPlanet == nullptr) return 0.0;
    const LONG owner = ship.GetOwner();
    for (size_t i = 0; i < m_OrbitCount; ++i)
      if (m_Orbits[i].planet == ship.m_pOrbitedPlanet && m_Orbits[i].owner == owner) return m_Orbits[i].factor;
    const double factor = ship.GetOrbitHitPointFactor();
    if (m_OrbitCount < kOrbits) m_Orbits[m_OrbitCount++] = Orbit{ship.m_pOrbitedPlanet, owner, factor};
    return factor;
  }

 private:
  static_assert(NUM_CIV_SLOTS <= 64, "one bit of m_KnownMask per empire slot");
  // Only the entries whose bit is set (m_Bonus) or below m_OrbitCount
  // (m_Orbits) are read.
  uint64_t m_KnownMask = 0;
  LONG m_Bonus[NUM_CIV_SLOTS];
  // The planets orbited by the ships of a walk (a sector holds a few); a
  // planet past the last slot is asked again for each ship.
  struct Orbit {
    const classPlanet* planet;
    LONG owner;
    double factor;
  };
  static constexpr size_t kOrbits = 8;
  Orbit m_Orbits[kOrbits];
  size_t m_OrbitCount = 0;
};

LONG TotalAttack(classStarShip* ship) { return ship->GetAttack(-1); }
LONG TotalDefense(classStarShip* ship) { return ship->GetDefense(-1); }

// The searcher's side of the sector searches: its own values, or its
// fleet's plus a share per member.
struct SearcherStrength {
  double strength = 0.0;
  bool troopFleet = false;
  // Asking again would give the same strength and log nothing (a ship's
  // negative attack is logged) while the searcher's hit points and damage
  // stand.
  bool repeatable = false;
};

SearcherStrength StrengthOf(classStarShip& ship, double perMember) {
  SearcherStrength out;
  CFleet* fleet = ship.IsInFleet() ? ship.GetFleet() : nullptr;
  if (fleet != nullptr && fleet != &ship) {
    out.strength = static_cast<double>(TotalDefense(fleet)) + TotalAttack(fleet) + fleet->m_lHitPoints +
                   perMember * fleet->GetMemberCount();
    out.troopFleet = fleet->HasAbilityFlags(SHIP_ABILITY_TROOPS);
    out.repeatable = true;
  } else {
    // The maximum's clamp never lowers the hit points below 0, so the
    // attack (0 below 0) reads the same before or after it.
    const LONG attack = TotalAttack(&ship);
    out.strength = static_cast<double>(TotalDefense(&ship)) + attack + ship.CalcMaxHitPoints();
    out.repeatable = attack >= 0;
  }
  // A fleet's attack, defence, hit points, maximum, members and abilities
  // are the sums its RecalcStats stored, which only a change of members or
  // a battle recomputes: a search's walk updates the members' own hit
  // points, never those sums.
  return out;
}

// The open CShipSearchScope of this thread: its number (unique over the
// run, so a ship stamped by another thread's scope or an earlier one is
// never taken for current) and the inputs its searches share.
struct SearchScope {
  uint64_t number = 0;
  bool open = false;
  HitPointInputs inputs;
  // The last sector searcher's strength and the hit points and damage it
  // left (the maximum's clamp keeps them the next time).
  const classStarShip* strengthOf = nullptr;
  LONG strengthHitPoints = 0;
  LONG strengthDamage = 0;
  SearcherStrength strength;
};
thread_local SearchScope t_Scope;
std::atomic<uint64_t> g_ullScopeCount{0};

// One search's view of the hit-point rule: the open scope's inputs and
// stamps, or inputs of its own.
class HitPointWalk {
 public:
  HitPointWalk() : m_pScope(t_Scope.open ? &t_Scope : nullptr) {
    if (m_pScope == nullptr) m_Own.Reset();
  }

  // ship->UpdateHitPoints() > 0. Inline in every walk: most walked ships
  // take one of the first three returns.
  [[gnu::always_inline]] bool UpdatesAlive(classStarShip* ship) {
    // A fleet keeps its own hit-point rule (which changes nothing).
    if (!ship->UsesOwnHitPointRule()) return ship->UpdateHitPoints() > 0;
    if (m_pScope == nullptr) return Update(*ship, m_Own) > 0;
    // Within the scope nothing changed the rule's inputs, so a state the
    // update keeps, still standing, is what the update would give again.
    if (ship->m_ullSearchScope == m_pScope->number && ship->m_lSearchScopeHitPoints == ship->m_lHitPoints &&
        ship->m_lSearchScopeDamage == ship->m_lDamage)
      return ship->m_lHitPoints > 0;
    const LONG hitPoints = Update(*ship, m_pScope->inputs);
    // Every state the update leaves is kept by the next one but a negative
    // figure outside a refit: that one still sets the damage to the
    // maximum (hit points 0) the next time.
    if (hitPoints >= 0 || ship->m_lRefitTurns > 0) {
      ship->m_ullSearchScope = m_pScope->number;
      ship->m_lSearchScopeHitPoints = hitPoints;
      ship->m_lSearchScopeDamage = ship->m_lDamage;
    }
    return hitPoints > 0;
  }

 private:
  [[gnu::noinline]] static LONG Update(classStarShip& ship, HitPointInputs& inputs) {
    if (ship.m_lRefitTurns > 0) return ship.UpdateHitPointsWith(0, 0.0);
    return ship.UpdateHitPointsWith(inputs.Bonus(ship), inputs.OrbitFactor(ship));
  }

  SearchScope* m_pScope;
  HitPointInputs m_Own;
};

[[gnu::always_inline]] inline bool IsLiveShip(classStarShip* ship, HitPointWalk& walk) {
  return ship != nullptr && !ship->IsRemoved() && walk.UpdatesAlive(ship);
}

// StrengthOf(ship, 3.0), asked once in an open scope while the searcher's
// own values stand: within the scope nothing else they read changes.
SearcherStrength SectorSearcherStrength(classStarShip& ship) {
  if (!t_Scope.open) return StrengthOf(ship, 3.0);
  SearchScope& scope = t_Scope;
  if (scope.strengthOf == &ship && scope.strengthHitPoints == ship.m_lHitPoints &&
      scope.strengthDamage == ship.m_lDamage)
    return scope.strength;
  const SearcherStrength out = StrengthOf(ship, 3.0);
  scope.strengthOf = out.repeatable ? &ship : nullptr;
  scope.strengthHitPoints = ship.m_lHitPoints;
  scope.strengthDamage = ship.m_lDamage;
  scope.strength = out;
  return out;
}

bool InOrbit(const classStarShip* ship) { return ship->m_pOrbitedPlanet != nullptr; }

DWORD Relation(const classCivilization* civ, LONG slot) {
  if (civ == nullptr || !IsCivSlotOf(slot)) return classCivilization::RELATION_NONE;
  return civ->Relations().GetRelation(static_cast<ULONG>(slot));
}

bool AtWar(const classCivilization* civ, LONG slot) {
  return Relation(civ, slot) == classCivilization::RELATION_WAR;
}

// The ships filed in a ship's sector, walked where the sector mapper keeps
// them: a search neither moves a ship nor files or removes one, so the
// sector's list stays as it is while it is walked.
class SectorShipRange {
 public:
  explicit SectorShipRange(const classStarShip& ship) {
    if (const CSectorMapper* mapper = ship.GetSectorMapper()) {
      const auto range = mapper->GetShipsInSector(ship.GetSectorKey());
      m_First = range.first;
      m_Last = range.second;
    }
  }
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (auto it = m_First; it != m_Last; ++it) visit(static_cast<classStarShip*>(it->second));
  }

 private:
  CSectorMapper::ObjectMap::const_iterator m_First{};
  CSectorMapper::ObjectMap::const_iterator m_Last{};
};

// The galaxy's ships, for the galaxy-wide searches.
struct GalaxyShipList {
  template <typename Visit>
  void ForEach(Visit visit) const {
    ForEachShipInGalaxy(visit);
  }
};

LONG StarbaseDefenseValue(const classStarShip* ship) {
  return ship->GetStarbase() != nullptr ? ship->GetStarbase()->GetDefenseValue() : 0;
}

// The defence a ship orbiting a planet gets from the planet's orbit: the
// strongest orbiting ship alone while the planet's logistic limit is below
// 2 (defence + attack + hit points), else the ships that fit the limit
// combined, as factor x their hit points + their attack and defence. The
// same ships the planet would put into its combined defender; with a signed
// budget, so a strongest ship over the limit defends alone.
double OrbitDefense(classPlanet* planet, double factor) {
  if (planet == nullptr) return 0.0;
  std::vector<classStarShip*> ships;
  for (classStarShip* s : planet->m_OrbitSlots)
    if (s != nullptr && s->m_lHitPoints > 0 && s->GetDesign() != nullptr) ships.push_back(s);
  if (ships.empty()) return 0.0;
  std::stable_sort(ships.begin(), ships.end(), [](classStarShip* a, classStarShip* b) {
    return a->GetCombatValue() > b->GetCombatValue();
  });
  classStarShip* strongest = ships.front();
  const LONG limit = planet->GetLogisticLimit();
  if (limit < 2)
    return static_cast<double>(TotalDefense(strongest)) + TotalAttack(strongest) + strongest->m_lHitPoints;
  double hitPoints = 0.0;
  double strength = 0.0;
  auto add = [&](classStarShip* s) {
    hitPoints += s->m_lBaseHitPoints;
    strength += static_cast<double>(TotalAttack(s)) + TotalDefense(s);
  };
  add(strongest);
  LONG budget = limit - strongest->GetLogisticsCost();
  for (size_t i = 1; i < ships.size() && budget > 0; ++i) {
    const LONG cost = ships[i]->GetLogisticsCost();
    if (cost > budget) continue;
    add(ships[i]);
    budget -= cost;
  }
  return factor * hitPoints + strength;
}

// The two sector searches differ in whom they consider and how they weigh
// strength and orbit.
struct SectorRules {
  bool unfriendly;         // relation below 6 instead of war
  double orbitFactor;      // score factor of starbases and ships in orbit
  bool dropStrongShips12;  // FindEnemyShipTarget's strength test
};

// The rules of the sector searches.
constexpr SectorRules kWarRules{false, 0.33, false};       // FindEnemyShipInSector
constexpr SectorRules kUnfriendlyRules{true, 0.25, true};  // FindEnemyShipTarget

// The tests every enemy search makes of a walked ship whatever its rules and
// flags, after the owner's and the relation's: an active ship or one in
// orbit, on a tile in the searcher's range, that the searcher may attack.
// Pure for a searcher no player watches; a local player's searcher tells
// why a ship is out of reach.
bool IsReachableEnemy(classStarShip& ship, classStarShip* other) {
  if (!other->IsActive() && !InOrbit(other)) return false;
  if (!ship.IsTileInRange(other->GetTileX(), other->GetTileY(), true)) return false;
  return ship.CanAttackShip(other, true);
}

// One enemy search's fixed terms and its best ship so far.
class EnemySearch {
 public:
  EnemySearch(classStarShip& ship, const classCivilization& civ, DWORD flags, const SectorRules& rules)
      : m_Ship(ship),
        m_Owner(ship.GetOwner()),
        m_Aggression(civ.Race().m_Aggression),
        m_Searcher(SectorSearcherStrength(ship)),
        m_Flags(flags),
        m_Rules(rules) {}

  // Whether the owners' relation lets the search consider the ship.
  bool Considers(DWORD relation) const {
    return m_Rules.unfriendly ? relation < kFriendlyRelation : relation == classCivilization::RELATION_WAR;
  }
  bool IsOtherSide(classStarShip* other) const {
    if (other == &m_Ship || other->GetOwner() == m_Owner) return false;
    return !(other->IsInFleet() && !other->IsFleet());
  }

  // A ship of the other side that the relation, the reach and the
  // searcher's attack allow, d tiles away: the flags' tests, its score (the
  // jitter draws here, once per ship that gets this far) and the best.
  void Judge(classStarShip* other, LONG d) {
    classStarShip& ship = m_Ship;
    const DWORD flags = m_Flags;
    if ((flags & kFlagStarbasesOnly) && !other->IsStarbase()) return;
    if (flags & kFlagStrength) {
      if (!(other->m_lMovesPerTurn <= ship.m_lMovesPerTurn + 1 || InOrbit(other) || d < 11)) return;
      if (other->m_lOnTradeRoute != 0 && other->m_lMovesPerTurn >= ship.m_lMovesPerTurn) return;
      double t = static_cast<double>(
          TruncToLong(TotalDefense(other) + TotalAttack(other) + 1.25 * other->m_lHitPoints));
      if (m_Searcher.troopFleet) t *= 5.0;
      if (InOrbit(other)) t = std::max(t, OrbitDefense(other->m_pOrbitedPlanet, 0.8));
      if (m_Rules.dropStrongShips12) {
        if (!other->IsStarbase() && 1.2 * m_Searcher.strength < t) return;
        if (other->IsStarbase() && m_Aggression > kBoldAggression &&
            t > 2.5 * (static_cast<double>(TotalDefense(&ship)) + TotalAttack(&ship)))
          return;
      } else {
        if (t > 2.0 * m_Searcher.strength && !other->IsStarbase()) return;
        if (other->IsStarbase() && m_Aggression > kStarbaseWaryAggression &&
            2 * TotalAttack(&ship) < StarbaseDefenseValue(other))
          return;
      }
    }
    double score = d;
    if ((flags & kFlagJitter) && !(other->IsStarbase() && InOrbit(other))) score += crt_rand() % 6;
    if ((flags & kFlagPreferInvaders) && m_Aggression > kBoldAggression && IsCivSlotOf(m_Owner)) {
      if (other->HasAbilityFlags(SHIP_ABILITY_TROOPS) && other->m_TargetedBy[m_Owner] < 5)
        score *= 0.25;
      else if (!other->IsStarbase() && other->CanConstructStarbase() && other->m_TargetedBy[m_Owner] < 2)
        score *= 0.6;
    }
    if (other->IsStarbase() || InOrbit(other)) score *= m_Rules.orbitFactor;
    if (score < m_BestScore) {
      m_pBest = other;
      m_BestScore = score;
    }
  }

  classStarShip* Best() const { return m_pBest; }

 private:
  classStarShip& m_Ship;
  LONG m_Owner;
  LONG m_Aggression;
  SearcherStrength m_Searcher;
  DWORD m_Flags;
  SectorRules m_Rules;
  classStarShip* m_pBest = nullptr;
  double m_BestScore = std::numeric_limits<double>::max();
};

template <typename Candidates>
classStarShip* SearchEnemyShips(classStarShip& ship, DWORD flags, const SectorRules& rules,
                                const Candidates& candidates) {
  const classCivilization* civ = ship.GetOwnerCiv();
  if (civ == nullptr) return nullptr;
  EnemySearch search(ship, *civ, flags, rules);
  HitPointWalk walk;
  candidates.ForEach([&](classStarShip* other) {
    // Every ship of the walk, the searcher's own and its friends' too, has
    // its hit points brought up to date before it is judged: a ship that
    // left the orbit of a planet that raised them keeps the higher figure
    // until then, and later readers take the figure as it stands.
    if (!IsLiveShip(other, walk)) return;
    if (!search.IsOtherSide(other) || !search.Considers(Relation(civ, other->GetOwner()))) return;
    // Judge tests this too; here it spares the reach tests of every other ship.
    if ((flags & kFlagStarbasesOnly) && !other->IsStarbase()) return;
    if (!IsReachableEnemy(ship, other)) return;
    search.Judge(other, ship.TileDistanceToObject(other, TILE_METRIC_MAX));
  });
  return search.Best();
}

// FindEnemyShipTarget after its sector search: the whole ship list when the
// sector had nothing and the owner is reckless.
classStarShip* EnemyTargetBeyondSector(classStarShip& ship, DWORD flags, classStarShip* inSector) {
  const classCivilization* civ = ship.GetOwnerCiv();
  if (inSector == nullptr && civ != nullptr && civ->Race().m_Aggression >= kRecklessAggression)
    return SearchEnemyShips(ship, flags, kUnfriendlyRules, GalaxyShipList{});
  return inSector;
}

// The nearest own unarmed troop or spore ship not in orbit among the
// candidates; a fleet member counts at twice its distance.
template <typename Candidates>
classStarShip* NearestIdleTransport(classStarShip& ship, const Candidates& candidates, bool inRangeOnly) {
  classStarShip* best = nullptr;
  LONG bestDistance = std::numeric_limits<LONG>::max();
  HitPointWalk walk;
  candidates.ForEach([&](classStarShip* other) {
    if (!IsLiveShip(other, walk) || other == &ship || other->GetOwner() != ship.GetOwner()) return;
    if (!other->CanInvade() || InOrbit(other) || TotalAttack(other) > 0) return;
    if (inRangeOnly && !ship.IsPointInRange(other->GetPosition().x, other->GetPosition().y, true)) return;
    LONG d = ship.TileDistanceToObject(other, TILE_METRIC_MAX);
    if (other->IsInFleet()) d *= 2;
    if (d < bestDistance) {
      best = other;
      bestDistance = d;
    }
  });
  return best;
}

}  // namespace

classStarShip* classStarShip::FindNearestIdleTransport(bool enable) {
  if (!enable) return nullptr;
  return NearestIdleTransport(*this, SectorShipRange(*this), false);
}

classStarShip* classStarShip::FindNearestIdleTransportInRange(bool enable) {
  if (!enable) return nullptr;
  return NearestIdleTransport(*this, GalaxyShipList{}, true);
}

classStarShip* classStarShip::FindWeakerEnemyStarbase() {
  const classCivilization* civ = GetOwnerCiv();
  const float limit = 1.5f * GetCombatValue();
  classStarShip* best = nullptr;
  LONG bestDistance = std::numeric_limits<LONG>::max();
  HitPointWalk walk;
  ForEachShipInGalaxy([&](classStarShip* other) {
    if (!IsLiveShip(other, walk) || !other->IsStarbase() || !AtWar(civ, other->GetOwner())) return;
    if (!other->IsInOwnRange(false) || other->GetCombatValue() >= limit) return;
    const LONG d = TileDistanceToObject(other, TILE_METRIC_MAX);
    if (d < bestDistance) {
      best = other;
      bestDistance = d;
    }
  });
  return best;
}

classStarShip* classStarShip::FindNearestShipOfCiv(LONG civ, LONG maxDistance) {
  classStarShip* best = nullptr;
  LONG bestDistance = maxDistance;
  HitPointWalk walk;
  ForEachShipInGalaxy([&](classStarShip* other) {
    if (other == this || !IsLiveShip(other, walk) || other->GetOwner() != civ || !other->IsInOwnRange(false))
      return;
    const LONG d = TileDistanceToObject(other, TILE_METRIC_MAX);
    if (d < bestDistance) {
      best = other;
      bestDistance = d;
    }
  });
  return best;
}

classPlanet* classStarShip::FindPlanetToAttack() {
  classCivilization* civ = GetOwnerCiv();
  if (civ == nullptr || g_pGalaxy == nullptr || !IsCivSlotOf(m_lOwner)) return nullptr;
  classPlanet* best = nullptr;
  float bestDistance = 0.0f;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i) {
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
    if (planet == nullptr || !planet->IsActive() || planet->IsDefended()) continue;
    if (planet->GetOwner() == m_lOwner || !AtWar(civ, planet->GetOwner())) continue;
    if (planet->m_AttackCount[m_lOwner] >= kMaxPlanetAttacks) continue;
    if (!IsPointInRange(planet->GetPosition().x, planet->GetPosition().y, true)) continue;
    if (!civ->AI().AcceptsPlanetToAttack(this, planet) &&
        crt_rand() % (civ->Race().m_Aggression + 300) <= 300)
      continue;
    const float d = DistanceToPoint(planet->GetPosition(), TILE_METRIC_EUCLID);
    if (best == nullptr || d < bestDistance) {
      best = planet;
      bestDistance = d;
    }
  }
  return best;
}

void classStarShip::RevealSectorObjects() {
  if (m_pSectorMapper == nullptr || !IsCivSlotOf(m_lOwner)) return;
  const LONG key = GetSectorKey();
  for (auto range : {m_pSectorMapper->GetShipsInSector(key), m_pSectorMapper->GetPlanetsInSector(key)})
    for (auto it = range.first; it != range.second; ++it)
      if (it->second != nullptr) it->second->SetSeenBy(m_lOwner, true);
}

classStarShip* classStarShip::FindEnemyShipInSector(DWORD flags) {
  return SearchEnemyShips(*this, flags, kWarRules, SectorShipRange(*this));
}

classStarShip* classStarShip::FindEnemyShipTarget(DWORD flags) {
  return EnemyTargetBeyondSector(*this, flags,
                                 SearchEnemyShips(*this, flags, kUnfriendlyRules, SectorShipRange(*this)));
}

classStarShip* classStarShip::FindEnemyShipTargetGalaxyWide(DWORD flags) {
  classCivilization* civ = GetOwnerCiv();
  if (civ == nullptr || !IsCivSlotOf(m_lOwner)) return nullptr;
  const LONG aggression = civ->Race().m_Aggression;
  const bool searcherIsFleet = IsFleet() || IsInFleet();
  CFleet* fleet = IsInFleet() ? GetFleet() : nullptr;
  double s = static_cast<double>(m_lLastFullAttack) + TotalDefense(this) + CalcMaxHitPoints();
  bool troopFleet = false;
  if (fleet != nullptr && fleet != this) {
    s = static_cast<double>(fleet->m_lLastFullAttack) + fleet->m_lLastFullDefense + fleet->m_lHitPoints +
        5.0 * fleet->GetMemberCount();
    troopFleet = fleet->HasAbilityFlags(SHIP_ABILITY_TROOPS);
  }
  classStarShip* best = nullptr;
  double bestScore = std::numeric_limits<double>::max();
  HitPointWalk walk;
  ForEachShipInGalaxy([&](classStarShip* other) {
    if (!IsLiveShip(other, walk) || other->GetOwner() == m_lOwner) return;
    if (other->IsInFleet() && !other->IsFleet()) return;
    if ((flags & kFlagStarbasesOnly) && !other->IsStarbase()) return;
    const LONG d = TileDistanceToObject(other, TILE_METRIC_MAX);
    if ((flags & kFlagNearby) && d > kNearbyTiles) return;
    const bool interesting = civ->AI().IsSectorOfInterest(other->GetSectorKey());
    if ((flags & kFlagInterest) && !interesting) return;
    if ((flags & kFlagSectorTests) && !civ->AI().PassesSectorTests(GetSectorKey(), other->GetSectorKey()))
      return;
    if (!AtWar(civ, other->GetOwner()) || !CanAttackShip(other, true)) return;
    if (aggression <= kRecklessAggression && !civ->AI().AcceptsShipTarget(this, other) &&
        !other->IsStarbase())
      return;
    const bool faster = other->m_lMovesPerTurn > m_lMovesPerTurn;
    if (flags & kFlagStrength) {
      if (other->m_lMovesPerTurn > m_lMovesPerTurn + 2 && !InOrbit(other) && d > 10) return;
      if (faster && other->CanTrade() && !InOrbit(other) && d != 0) return;
      if (other->m_lOnTradeRoute != 0 && other->m_lMovesPerTurn >= m_lMovesPerTurn) return;
      double t = static_cast<double>(other->m_lLastFullAttack) + other->m_lLastFullDefense +
                 other->CalcMaxHitPoints();
      if (other->IsFleet())
        t = static_cast<double>(other->m_lLastFullDefense) + other->m_lLastFullAttack + other->m_lHitPoints;
      else if (t > 1000.0)
        t = 0.0;
      if (InOrbit(other)) {
        double orbit = OrbitDefense(other->m_pOrbitedPlanet, 0.75);
        if (orbit > 1000.0) orbit = 1.0;
        t = std::max(t, orbit);
      }
      if (troopFleet) t *= 3.0;
      if (other->IsStarbase() && aggression > kBoldAggression &&
          2 * m_lLastFullAttack < StarbaseDefenseValue(other))
        return;
      if (!InOrbit(other) && interesting && searcherIsFleet) t /= 2.0;
      if (!other->IsStarbase() && t > 1.75 * s) return;
    }
    if (!other->IsActive() && !InOrbit(other)) return;
    if (!IsTileInRange(other->GetTileX(), other->GetTileY(), true)) return;
    // The design leaves open whose known flag is read; the searcher's
    // owner's is the one that means something here.
    double score = d;
    if (!other->IsSeenBy(m_lOwner)) score *= 1.5;
    if ((flags & kFlagJitter) && !other->IsStarbase() && !other->CanInvade()) score += crt_rand() % 6;
    if ((flags & kFlagPreferInvaders) && aggression > kBoldAggression) {
      if (other->HasAbilityFlags(SHIP_ABILITY_TROOPS) && other->m_TargetedBy[m_lOwner] < 5)
        score *= 0.8;
      else if (!other->IsStarbase() && other->CanConstructStarbase() && other->m_TargetedBy[m_lOwner] < 2)
        score *= 0.9;
    }
    if (other->IsStarbase()) score *= 0.7;
    if (faster && !InOrbit(other)) score *= 2.0;
    if (score < bestScore) {
      best = other;
      bestScore = score;
    }
  });
  return best;
}

CSectorEnemyWalk::CSectorEnemyWalk(classStarShip& ship)
    : m_Ship(ship), m_bEachWalks(shiptext::IsLocal(ship.GetOwner())) {}

classStarShip* CSectorEnemyWalk::FindEnemyShipInSector(DWORD flags) {
  if (m_bEachWalks) return m_Ship.FindEnemyShipInSector(flags);
  return SearchSector(flags, false);
}

classStarShip* CSectorEnemyWalk::FindEnemyShipTarget(DWORD flags) {
  if (m_bEachWalks) return m_Ship.FindEnemyShipTarget(flags);
  return EnemyTargetBeyondSector(m_Ship, flags, SearchSector(flags, true));
}

classStarShip* CSectorEnemyWalk::SearchSector(DWORD flags, bool unfriendly) {
  static_assert(classCivilization::RELATION_WAR < kFriendlyRelation, "at war is below friendly");
  // As SearchEnemyShips: no empire, no walk; the searcher's strength before
  // the walk's updates.
  const classCivilization* civ = m_Ship.GetOwnerCiv();
  if (civ == nullptr) return nullptr;
  EnemySearch search(m_Ship, *civ, flags, unfriendly ? kUnfriendlyRules : kWarRules);
  HitPointWalk walk;
  if (m_bWalked) {
    // Every other ship stands as the first walk left it: an update would
    // change nothing (and a dying ship stays out of the candidates).
    for (classStarShip* dying : m_Dying) IsLiveShip(dying, walk);
    for (const Candidate& c : m_Candidates)
      if (unfriendly || c.atWar) search.Judge(c.ship, c.distance);
    return search.Best();
  }
  m_bWalked = true;
  SectorShipRange(m_Ship).ForEach([&](classStarShip* other) {
    if (!IsLiveShip(other, walk)) {
      if (other != nullptr && !other->IsRemoved() && other->m_lHitPoints < 0) m_Dying.push_back(other);
      return;
    }
    if (!search.IsOtherSide(other)) return;
    const DWORD relation = Relation(civ, other->GetOwner());
    if (relation >= kFriendlyRelation || !IsReachableEnemy(m_Ship, other)) return;
    const LONG d = m_Ship.TileDistanceToObject(other, TILE_METRIC_MAX);
    m_Candidates.push_back(Candidate{other, d, relation == classCivilization::RELATION_WAR});
    // Judged in the walk, as its own search does: a ship in orbit is
    // weighed with its orbit's ships as the walk has updated them so far.
    if (search.Considers(relation)) search.Judge(other, d);
  });
  return search.Best();
}

CShipSearchScope::CShipSearchScope() {
  if (t_Scope.open) return;
  t_Scope.open = true;
  t_Scope.number = ++g_ullScopeCount;
  t_Scope.inputs.Reset();
  t_Scope.strengthOf = nullptr;
  m_bOpened = true;
}

CShipSearchScope::~CShipSearchScope() {
  if (m_bOpened) t_Scope.open = false;
}
