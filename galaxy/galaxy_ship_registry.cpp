// classGalaxy: ships made from designs for an empire, ships read from a
// saved game, and the small lookups the rest of the game calls by name
// (wonders and trade goods, race identifiers of empire names, the planets
// with a parked fleet).
#include "galaxy/galaxy_ship_registry.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "core/debug_log.h"
#include "core/text_helpers.h"
#include "data/planet_improvement.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_lists.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_wonders.h"
#include "galaxy/sector_mapper.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

// The race identifiers of the empire names the race files use; every
// other name is a newcomer (GetRaceIdForName).
struct RaceName {
  const char* name;
  LONG raceId;
};
constexpr RaceName kRaceNames[] = {
    {"Rovevu Rarevoza", 0},
    {"Vorkash Empire", 1},
    {"Selvani Republic", 2},
    {"Orvanti Empire", 3},
    {"Quelari Confederation", 4},
    {"Zyth Collective", 5},
    {"Dominion of Brakk", 6},
    {"Vulnith Legion", 7},
    {"Meskari Empire", 8},
    {"Aurelid Refuge", 9},
    {"Tesskar Clan", 10},
    {"Ovrel", 11},
    {"Custom Race", 12},
    {"Festrogans", 13},
    {"Hulvenites", 14},
    {"Pirrowaks", 15},
    {"Vintraxi", 16},
    {"Hobbenfolk", 17},
    {"Ostrevans", 18},
    {"Dark Zyth", 19},
    {"Xembari", 20},
    {"Morvanes", 23},
    {"Pirates", 26},
};

// An unlisted empire of this type is a custom race.
constexpr LONG kCustomRaceType = 4;
// Race identifiers index the per-slot tables, so none may reach their size.
constexpr LONG kLastRaceId = NUM_CIV_SLOTS - 1;

// The improvement that speeds the ships a planet launches, and its value.
constexpr const char* kMoveBonusShipyard = "HyperionShipyard";
constexpr const char* kShipMoveBonus = "ShipMoveBonus";

// The empire a slot argument names (CIV_SLOT_VIEWED resolved), or null.
classCivilization* CivOfSlot(const classGalaxy& galaxy, LONG slot) {
  return slot < 0 ? nullptr : galaxy.GetCivilization(static_cast<ULONG>(slot));
}

// The thumbnail of the ship's design in the ship's style, numbered by the
// empire's race.
void SetShipThumbnail(classStarShip& ship, const classCivilization& civ) {
  const classShipTypes* design = ship.GetDesign();
  if (design == nullptr) return;
  std::string path;
  design->GetThumbnailPath(ship.m_pStyle != nullptr ? ship.m_pStyle->GetPrefix() : "",
                           civ.Banner().m_RaceID, path);
  ship.SetThumbnailPath(path.c_str());
}

}  // namespace

classStarShip* GalaxyShipRegistry::NewShipOfType(classShipTypes* design, LONG slot, classPlanet* planet) {
  classCivilization* civ = CivOfSlot(Galaxy(), slot);
  // The resolved slot owns the ship: a ship owned by CIV_SLOT_VIEWED would
  // belong to nobody in every later lookup.
  const ULONG resolved = slot < 0 ? CIV_SLOT_NONE : ResolveCivSlot(static_cast<ULONG>(slot));
  const LONG owner = IsCivSlot(resolved) ? static_cast<LONG>(resolved) : slot;

  auto* ship = design != nullptr ? new classStarShip(design) : new classStarShip();
  ship->SetOwner(owner);
  const LONG index = Galaxy().Objects().m_lNextShipId++;
  ship->SetIndex(index);
  ship->SetSectorMapper(g_pSectorMapper);
  std::string text;
  FormatString(text, "Ship%lu", static_cast<unsigned long>(static_cast<DWORD>(index)));
  ship->SetInternalName(text.c_str());
  ship->m_lYearBuilt = Galaxy().Calendar().m_lYear;
  if (design != nullptr) {
    FormatString(text, "%s %lu", design->GetDisplayName(),
                 static_cast<unsigned long>(static_cast<DWORD>(index)));
    ship->SetName(text.c_str());
  }

  classColony* home = planet != nullptr ? planet->GetColony() : nullptr;
  for (LONG i = MAX_PLANETS - 1; home == nullptr && i >= 0; --i)
    if (classColony* colony = Galaxy().Objects().GetColony(i); colony != nullptr && colony->GetOwner() == owner) home = colony;
  ship->SetHomeColony(home);

  if (civ != nullptr) {
    ship->m_pStyle = civ->Ships().GetShipStyle();
    ship->m_lStyleSet = civ->Banner().m_ModuleStyle;
    // A design made by another race's AI or player keeps its maker's look.
    if (design != nullptr && design->GetOwner() != civ->Ships().GetNameHash() &&
        (design->IsAIDesigned() != 0 || design->IsUserDefined() != 0)) {
      if (classCivilization* maker = Galaxy().Empires().FindCivByRaceHash(design->GetOwner()); maker != nullptr)
        ship->m_pStyle = maker->Ships().GetShipStyle();
    }
    SetShipThumbnail(*ship, *civ);
    ship->m_lHitPoints = ship->CalcMaxHitPoints();
    ship->m_lDamage = 0;
    // A surface never made holds no shipyard: do not make one here.
    if (planet != nullptr && planet->IsSurfaceGenerated()) {
      IPlanetSurface* surface = planet->GetSurface();
      if (IPlanetImprovement* yard =
              surface != nullptr ? surface->FindImprovementByName(kMoveBonusShipyard, true) : nullptr)
        ship->m_lSpeedBonus += yard->GetInt(kShipMoveBonus);
    }
    ship->m_lMovesLeft = std::max(ship->m_lMovesLeft, ship->CalcTotalMoves());
  }
  Galaxy().Objects().AddShipToList(ship);
  return ship;
}

classStarShip* GalaxyShipRegistry::NewShip(const char* designName, LONG slot, classPlanet* planet) {
  classShipTypes* design = Galaxy().Ships().FindShipTypeByName(designName, false);
  if (design == nullptr) {
    if (slot >= 0 && static_cast<ULONG>(slot) == g_ulLocalPlayerID) {
      DebugMessage("WARNING: NewShip created a ship without a ship class");
      design = Galaxy().Ships().FindShipTypeByName(designName, true);
    } else if (const classCivilization* civ = CivOfSlot(Galaxy(), slot); civ != nullptr) {
      design = civ->AI().FindRoleDesignByName(designName);
    }
  }
  return NewShipOfType(design, slot, planet);
}

classStarShip* GalaxyShipRegistry::CreateShipForLoad(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  classStarShip* ship = NewShipOfType(nullptr, -1, nullptr);
  const bool loaded = ship->Load(data, size, bytesRead, version) == 0;
  // A record that calls itself a fleet is no plain ship: every rule that
  // meets the fleet bit takes the object for a CFleet.
  const bool fleet = loaded && (ship->m_dwAbilities & SHIP_ABILITY_FLEET) != 0;
  if (fleet) DebugError("Ship %s: a fleet's record where a ship's was expected", ship->GetName().c_str());
  if (!loaded || fleet) {
    // A damaged record leaves no half-read ship behind.
    Galaxy().Objects().m_Ships.Remove(ship);
    if (g_pSectorMapper != nullptr) g_pSectorMapper->RemoveShip(ship);
    delete ship;
    return nullptr;
  }
  if (const classCivilization* civ = CivOfSlot(Galaxy(), ship->GetOwner()); civ != nullptr) {
    std::string name;
    FormatString(name, "Ship%lu", static_cast<unsigned long>(static_cast<DWORD>(ship->GetIndex())));
    ship->SetInternalName(name.c_str());
    SetShipThumbnail(*ship, *civ);
  }
  return ship;
}

IPlanetImprovement* GalaxyWonders::FindWonder(const char* name) const {
  return name != nullptr ? FindPlacedImprovement(name, m_WonderLocations) : nullptr;
}

IPlanetImprovement* GalaxyWonders::FindWonderByName(const std::string& name) const {
  return FindPlacedImprovement(name.c_str(), m_WonderLocations);
}

IPlanetImprovement* GalaxyWonders::FindTradeGood(const std::string& name) const {
  return FindPlacedImprovement(name.c_str(), m_TradeGoodLocations);
}

LONG GalaxyEmpires::GetRaceIdForName(const char* name, LONG type) {
  if (name != nullptr)
    for (const RaceName& entry : kRaceNames)
      if (std::strcmp(entry.name, name) == 0) return entry.raceId;
  if (type == kCustomRaceType) return RACE_ID_CUSTOM;
  if (m_lNextRaceId > kLastRaceId) {
    DebugError("No race identifier is left for the empire %s", name != nullptr ? name : "(unnamed)");
    return -1;
  }
  return m_lNextRaceId++;
}

void GalaxyLists::AddPlanetWithFleet(const classPlanet* planet) {
  if (planet != nullptr) m_PlanetsWithParkedFleets.insert(planet->GetIndex());
}
