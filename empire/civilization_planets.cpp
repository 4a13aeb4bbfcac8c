// The empire's planets: a random one, the capital, its starbases in a
// sector and the count of its colonies.
#include "empire/civilization_planets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/safe_format.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_statistics.h"
#include "empire/empire_texts.h"
#include "empire/empire_walks.h"
#include "galaxy/galaxy_civ_turn.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ownership.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/sector_mapper.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

// The planets of the empire's colonies, in colony-table order (no colony
// stands past GetColonyEnd).
template <typename Fn>
void ForEachColonyPlanet(LONG slot, Fn fn) {
  // The visitor returns true to go on and false to end the walk, so searches below stop at their
  // match. Without a galaxy the visitor is never called, and callers are left with their starting
  // values: a count of 0 or a null planet.
  if (g_pGalaxy == nullptr) return;
  const LONG end = g_pGalaxy->Objects().GetColonyEnd();
  for (LONG i = 0; i < end; ++i) {
    classColony* colony = g_pGalaxy->Objects().GetColony(i);
    // The end is a bound on the index, not a count, so empty entries in between are passed over. A
    // colony without a planet is skipped too, because the visitor takes a reference.
    if (colony == nullptr || colony->GetOwner() != slot || colony->GetPlanet() == nullptr) continue;
    if (!fn(*colony->GetPlanet())) return;
  }
}

// The home world name taken from a planet in GetCapitalPlanet is cut to this many characters.
constexpr size_t kHomeworldLength = 32;

}  // namespace

// Walks the colonies twice, once to count them and once to reach the drawn one, which avoids
// building a list. Both walks must see the same colonies in the same order. With 3 colonies and a
// draw of 7, pick is 1: the first planet is passed over and the second is chosen.
classPlanet* CivPlanets::GetRandomPlanet() const {
  LONG count = 0;
  ForEachColonyPlanet(Civ().m_PlayerID, [&](classPlanet&) { return ++count > 0; });
  // Leaving here keeps the remainder below from dividing by zero, and an empire without colonies
  // uses up no random number.
  if (count == 0) return nullptr;
  LONG pick = crt_rand() % count;
  classPlanet* chosen = nullptr;
  ForEachColonyPlanet(Civ().m_PlayerID, [&](classPlanet& planet) {
    if (pick-- > 0) return true;
    chosen = &planet;
    return false;
  });
  return chosen;
}

classPlanet* CivPlanets::GetCapitalPlanet(bool moveCapitalCity) {
  // The cached pointer is dereferenced to check its owner, so it must be null or point to a planet
  // that still exists.
  if (m_CapitalPlanet != nullptr && m_CapitalPlanet->GetOwner() == Civ().m_PlayerID) return m_CapitalPlanet;
  classPlanet* first = nullptr;
  classPlanet* named = nullptr;
  // One walk serves both fallbacks: the first colony is remembered on the way, and the walk ends
  // early only when the home world's name, compared without regard to case, is found.
  ForEachColonyPlanet(Civ().m_PlayerID, [&](classPlanet& planet) {
    if (first == nullptr) first = &planet;
    if (plat::EqualsNoCase(planet.GetName(), Civ().Banner().m_Homeworld.c_str())) {
      named = &planet;
      return false;
    }
    return true;
  });
  if (named != nullptr) return m_CapitalPlanet = named;
  if (first == nullptr) return nullptr;
  // SetCapitalPlanet also fills the cache, so the next call answers from it for as long as the
  // empire owns the planet.
  SetCapitalPlanet(first, moveCapitalCity);
  Civ().Banner().m_Homeworld = first->GetName();
  // Only the empire's copy of the name is cut; the planet keeps its full name.
  if (Civ().Banner().m_Homeworld.size() > kHomeworldLength) Civ().Banner().m_Homeworld.resize(kHomeworldLength);
  return first;
}

void CivPlanets::SetCapitalPlanet(classPlanet* planet, bool moveCapitalCity) {
  if (m_CapitalPlanet != nullptr) {
    // Asked before SetCapital takes the flag away, so the answer describes the old capital as it
    // was. If it had no capital city there is none to move, and the new capital is told so.
    // Without an old capital, moveCapitalCity reaches the new planet unchanged.
    const bool hadCity = m_CapitalPlanet->HasCapitalCity();
    m_CapitalPlanet->SetCapital(false, moveCapitalCity);
    if (!hadCity) moveCapitalCity = false;
  }
  m_CapitalPlanet = planet;
  if (planet != nullptr) planet->SetCapital(true, moveCapitalCity);
}

LONG CivPlanets::CountStarbasesInSector(LONG sectorKey) const {
  if (g_pSectorMapper == nullptr) return 0;
  LONG count = 0;
  const auto range = g_pSectorMapper->GetStarbasesInSector(sectorKey);
  for (auto it = range.first; it != range.second; ++it) {
    // The cast is unchecked: the mapper's starbase range must hold nothing but classStarShip
    // objects.
    const auto* ship = static_cast<const classStarShip*>(it->second);
    if (ship != nullptr && !ship->IsRemoved() && ship->GetOwner() == Civ().m_PlayerID) ++count;
  }
  return count;
}

void CivPlanets::RecountColonies() {
  LONG count = 0;
  // The comparison is true for each count reached here, so the walk runs to its end. Colonies
  // without a planet are not counted.
  ForEachColonyPlanet(Civ().m_PlayerID, [&](classPlanet&) { return ++count > 0; });
  m_ColonyCount = count;
}

// ---- Ranks, overlays, sectors and the starting planet

namespace {

// The habitability overlays of kinds 2..6: picture path and the planet
// window's name of the kind.
struct HabitabilityOverlay {
  const char* path;
  const char* name;
};
// The row order is part of the lookup: the row is the kind less kFirstOverlayKind, so kind 4 reads
// row 2, Toxic. The paths have no ending because the colour suffix is added later. A new row needs
// kLastOverlayKind raised with it.
const HabitabilityOverlay kOverlays[] = {
    {".\\Gfx\\Overlays\\Gravity", "HeavyGravity"},
    {".\\Gfx\\Overlays\\Aquatic", "Aquatic"},
    {".\\Gfx\\Overlays\\Toxic", "Toxic"},
    {".\\Gfx\\Overlays\\Barren", "Barren"},
    {".\\Gfx\\Overlays\\RadioActive", "Radioactive"},
};
constexpr LONG kFirstOverlayKind = 2;
constexpr LONG kLastOverlayKind = 6;

// FindStartingPlanet: the tries of the random draw, the value the galaxy
// colonises with, the star type of a home system, and the exponent of the
// major empires' spacing.
constexpr int kStartTries = 1001;
constexpr LONG kStartColonyValue = 1000;
constexpr LONG kHomeStarType = 2;
constexpr double kSpacingExponent = 0.4;

// Sector distance between two world points: max(|dx|, |dy|) in tiles, then
// sectors, each by integer division.
LONG SectorDistance(const WorldPoint& a, const WorldPoint& b) {
  const LONG dx = std::labs(static_cast<LONG>(a.x) - static_cast<LONG>(b.x));
  const LONG dy = std::labs(static_cast<LONG>(a.y) - static_cast<LONG>(b.y));
  // Two points less than a full sector's length apart on both axes give 0, even when a sector
  // border lies between them.
  return std::max(dx, dy) / TILE_WORLD_SIZE / TILES_PER_SECTOR;
}

bool StarHasColony(const classStar* star) {
  // A planet without a star therefore counts as standing at an uncolonised one in
  // FindStartingPlanet.
  if (star == nullptr) return false;
  for (LONG i = 0; i < MAX_PLANETS_PER_STAR; ++i) {
    const classPlanet* planet = star->GetPlanet(i);
    if (planet != nullptr && planet->GetColony() != nullptr) return true;
  }
  return false;
}

bool StarHasMajorPlanet(const classStar* star) {
  if (star == nullptr) return false;
  for (LONG i = 0; i < MAX_PLANETS_PER_STAR; ++i) {
    const classPlanet* planet = star->GetPlanet(i);
    if (planet != nullptr && planet->GetOwner() >= 0 && planet->GetOwner() < NUM_MAJOR_CIV_SLOTS) return true;
  }
  return false;
}

}  // namespace

classPlanet* CivPlanets::GetPlanetByRank(LONG rank) {
  classPlanet* ranked = nullptr;
  ForEachColonyPlanet(Civ().m_PlayerID, [&](classPlanet& planet) {
    const LONG index = planet.GetIndex();
    // The range check must come first, as the planet's index is used directly as the index into
    // the rank table.
    if (index >= 0 && index < MAX_PLANETS && Civ().Statistics().m_ColonyRank[index] == rank) {
      ranked = &planet;
      return false;
    }
    return true;
  });
  if (ranked != nullptr) return ranked;
  // No colony holds the rank: the ranks are stale. Rank anew and answer the
  // most populous planet, not the rank asked for.
  if (g_pGalaxy != nullptr) g_pGalaxy->CivTurns().RankCivColonies(Civ().m_PlayerID);
  classPlanet* best = nullptr;
  ForEachColonyPlanet(Civ().m_PlayerID, [&](classPlanet& planet) {
    // The strict comparison keeps the earlier colony on a tie: populations 5, 9 and 9 give the
    // second planet.
    if (best == nullptr || planet.GetPopulation() > best->GetPopulation()) best = &planet;
    return true;
  });
  return best;
}

void CivPlanets::GetHabitabilityOverlay(LONG kind, std::string& path, std::string& name) {
  if (kind == 0 || kind == 1) {
    path.clear();
    name.clear();
  } else if (kind >= kFirstOverlayKind && kind <= kLastOverlayKind) {
    const HabitabilityOverlay& overlay = kOverlays[kind - kFirstOverlayKind];
    path = overlay.path;
    name = empire_texts::Text("PlanetWnd", overlay.name);
  }
  classCivilization* local = empire_texts::LocalCiv();
  // Kinds 0 and 1 end here through their cleared path. Without a local player, kinds 2 to 6 keep a
  // path without colour suffix and a name without bonus.
  if (local == nullptr || path.empty()) return;
  // The bonus becomes a whole percentage, cut toward zero: 0.25 gives 25.
  const LONG bonus = static_cast<LONG>(local->Abilities().GetHabitabilityBonus(kind) * 100.0f);
  std::string bonusText;
  FormatTableText(bonusText, empire_texts::Text("PlanetWnd", "ColonizationAbilityBonus"), "%ld",
                  static_cast<long>(bonus));
  switch (local->Abilities().GetColonizationLevel(kind)) {
    case 0:
      path += "_Red.png";
      name += " " + bonusText;
      break;
    case 1:
      path += "_Yellow.png";
      name += " " + bonusText;
      break;
    case 2:
      path += "_Green.png";
      break;
    default:
      path.clear();
      break;
  }
}

bool CivPlanets::OwnsPlanetInSector(LONG sectorX, LONG sectorY) const {
  if (g_pSectorMapper == nullptr) return false;
  const auto range = g_pSectorMapper->GetPlanetsInSector(g_pSectorMapper->GetSectorKey(sectorX, sectorY));
  for (auto it = range.first; it != range.second; ++it)
    if (it->second != nullptr && it->second->GetOwner() == Civ().m_PlayerID) return true;
  return false;
}

bool CivPlanets::HasForeignStarInSector(LONG sectorX, LONG sectorY) const {
  if (g_pSectorMapper == nullptr) return false;
  const auto range = g_pSectorMapper->GetStarsInSector(g_pSectorMapper->GetSectorKey(sectorX, sectorY));
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == nullptr) continue;
    const LONG owner = it->second->GetOwner();
    // Unowned stars, with owner -1, fall outside the range; stars of minor empires count as
    // foreign too.
    if (owner >= 0 && owner < NUM_CIV_SLOTS && owner != Civ().m_PlayerID) return true;
  }
  return false;
}

classPlanet* CivPlanets::FindStartingPlanet(LONG planetClass) {
  if (g_pGalaxy == nullptr) return nullptr;
  LONG spacing = 0;
  // Only major empires keep a distance, which grows more slowly than the map: 100 sectors across
  // give 100^0.4 = 6.3, cut to 6. For the others it stays 0, which no distance falls below, so
  // their first draw is accepted.
  if (Civ().Banner().m_CivType == CIV_TYPE_MAJOR)
    spacing = static_cast<LONG>(
        std::pow(static_cast<double>(g_pGalaxy->Settings().GetSectorsAcross()), kSpacingExponent));

  std::vector<classPlanet*> open;    // A: no colony at its star
  std::vector<classPlanet*> shared;  // B: a colonised star
  for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i) {
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
    if (planet == nullptr || planet->GetOwner() != -1 || planet->IsRemoved() || !planet->IsActive()) continue;
    classStar* star = planet->GetStar();
    // Planets at uncolonised stars are preferred. At a colonised star, a major slot may take any
    // free planet, while other slots are kept away from stars where a major empire owns a planet.
    if (!StarHasColony(star)) {
      open.push_back(planet);
    } else if (Civ().m_PlayerID < NUM_MAJOR_CIV_SLOTS || !StarHasMajorPlanet(star)) {
      shared.push_back(planet);
    }
  }

  // A candidate no living major empire stands too close to. A rival
  // without colonies has no planet to measure from and refuses nothing.
  auto accepted = [&](const classPlanet& candidate, LONG minimum) {
    bool ok = true;
    empire_walks::ForEachLivingMajor([&](classCivilization& rival) {
      // The walk over the rivals goes on after a refusal, so this test skips the remaining ones
      // and spares their random draws.
      if (!ok || &rival == &Civ()) return;
      // The distance is measured to one random colony of the rival, not its nearest, and is drawn
      // anew for each test. The same candidate can thus be refused once and accepted later.
      const classPlanet* theirs = rival.Planets().GetRandomPlanet();
      if (theirs != nullptr && SectorDistance(candidate.GetPosition(), theirs->GetPosition()) < minimum)
        ok = false;
    });
    return ok;
  };

  classPlanet* chosen = nullptr;
  // The draws need a planet of A to draw from; without one only the last
  // fallback (B) is left.
  if (!open.empty()) {
    for (int tries = 0; tries < kStartTries && chosen == nullptr; ++tries) {
      // Draws are made with replacement, so a candidate may come up more than once.
      classPlanet* candidate = open[static_cast<size_t>(crt_rand()) % open.size()];
      if (accepted(*candidate, spacing)) chosen = candidate;
    }
    // Before giving up on distance, a major empire takes the first open planet, in table order,
    // that passes with a minimum of one sector.
    if (chosen == nullptr && Civ().Banner().m_CivType == CIV_TYPE_MAJOR) {
      for (classPlanet* candidate : open)
        if (accepted(*candidate, 1)) {
          chosen = candidate;
          break;
        }
    }
    // The last resort among the open planets ignores the rivals altogether.
    if (chosen == nullptr) chosen = open[static_cast<size_t>(crt_rand()) % open.size()];
  } else if (!shared.empty()) {
    chosen = shared[static_cast<size_t>(crt_rand()) % shared.size()];
  }
  if (chosen == nullptr) return nullptr;

  chosen->SetHabitabilityType(1);
  // The class is only ever raised: asked for 10, a planet of class 4 becomes 10 and one of 12
  // stays 12. These changes come before ColonizePlanet, so the colony is founded on the finished
  // home world.
  if (chosen->GetPlanetClass() < planetClass) chosen->SetPlanetClass(planetClass);
  if (chosen->GetStar() != nullptr) chosen->GetStar()->SetStarType(kHomeStarType);
  g_pGalaxy->Ownership().ColonizePlanet(chosen, Civ().m_PlayerID, kStartColonyValue);
  // The qualified name calls the base class version directly, bypassing any override in
  // classPlanet.
  chosen->QVObject::SetOwner(Civ().m_PlayerID);
  return chosen;
}
