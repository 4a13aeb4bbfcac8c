/*
 * Decides what the build command means for a ship on its tile and carries it out. WorksOnTile
 * looks up the asteroid field and mining base there; GetShipBuildButton turns them into an action
 * and an enabled state, and RunShipBuildCommand walks similar cases to act, handing constructors
 * to OrderConstructStarbase. The two walks must be changed together, or the button would promise
 * something the command does not do.
 */
#include "shell/ship_build_orders.h"

#include "core/edition.h"
#include "core/ini_file.h"
#include "core/string_table.h"
#include "empire/civilization_planets.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/sector_mapper.h"
#include "objects/asteroid_field.h"
#include "objects/starship.h"
#include "ports/ui_port.h"
#include "shell/preferences.h"
#include "shell/shell_screens.h"
#include "platform/safeguards.h"

namespace {

// Compared with >= before a new starbase is placed: with three in the sector a fourth may follow,
// with four the limit message appears.
constexpr LONG kMaxStarbasesPerSector = 4;

// Falls back to the key itself, so a message box still has some text when the table or the entry
// is missing.
const char* DialogText(const char* key) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString("Dialog", key, 1, 1) : nullptr;
  return text != nullptr ? text : key;
}

struct TileWorks {
  CAsteroidField* field = nullptr;
  CAsteroidFieldMiningBase* base = nullptr;
};

// Both pointers stay null without a sector mapper or in the base edition, so the ship is then
// handled as if on an empty tile.
TileWorks WorksOnTile(const classStarShip& ship) {
  TileWorks works;
  if (g_pSectorMapper == nullptr || IsBaseEdition()) return works;
  works.field = g_pSectorMapper->GetAsteroidFieldOnTile(ship.GetTileX(), ship.GetTileY());
  works.base = g_pSectorMapper->GetMiningBaseOnTile(ship.GetTileX(), ship.GetTileY());
  return works;
}

bool IsTruck(const classStarShip& ship) { return !IsBaseEdition() && ship.IsSpaceTruck(); }

ShipBuildAction AutoImproveAction(const classStarShip& ship) {
  return ship.m_lAutoImprove != 0 ? ShipBuildAction::StopAutoImprove : ShipBuildAction::AutoImprove;
}

bool HasShipAt(const CAsteroidField* field) {
  return field != nullptr && g_pGalaxy != nullptr &&
         g_pGalaxy->Objects().HasShipAtAsteroidField(field->GetIndex());
}

ShipBuildResult ToggleAutoImprove(classStarShip& ship) {
  const bool on = ship.m_lAutoImprove == 0;
  ship.SetAutoImprove(on);
  UIRefreshContextPanel(false);
  // Read back from the ship rather than taken from the requested value, so the result tells the
  // state the ship ended up in.
  return ship.m_lAutoImprove != 0 ? ShipBuildResult::AutoImproveOn : ShipBuildResult::AutoImproveOff;
}

}  // namespace

ShipBuildButton GetShipBuildButton(classStarShip& ship) {
  const TileWorks works = WorksOnTile(ship);
  const bool truck = IsTruck(ship);
  if (works.field == nullptr && works.base == nullptr) {
    if (truck) return {AutoImproveAction(ship), true};
    return {ShipBuildAction::Construct, ship.CanConstructStarbase()};
  }
  if (!truck)
    return {works.field != nullptr ? ShipBuildAction::BuildMiningBase : ShipBuildAction::ImproveMiningBase,
            false};
  // A target ID of 0 or more means work is under way. Testing it before the field and the base
  // lets the button offer to cancel even where building is possible.
  if (ship.GetMiningTargetID() >= 0) return {ShipBuildAction::CancelImprovement, true};
  if (works.field != nullptr) return {ShipBuildAction::BuildMiningBase, !HasShipAt(works.field)};
  // The base cannot be null here: the case of neither returned above, and a field returned on the
  // previous line.
  if (!works.base->CanUpgrade(false)) return {AutoImproveAction(ship), true};
  const bool own = works.base->GetOwner() == ship.GetOwner();
  return {ShipBuildAction::ImproveMiningBase,
          own && works.base->GetNextModule() != nullptr && !HasShipAt(works.base->GetAsteroidField())};
}

ShipBuildResult RunShipBuildCommand(classStarShip& ship) {
  const TileWorks works = WorksOnTile(ship);
  if (IsTruck(ship)) {
    if (works.field == nullptr && works.base == nullptr) return ToggleAutoImprove(ship);
    if (ship.GetMiningTargetID() >= 0) {
      ship.StopMiningBaseWork();
      UIRefreshContextPanel(false);
      return ShipBuildResult::StoppedWork;
    }
    if (works.field != nullptr)
      return ship.BuildMiningBase(works.field, 4) ? ShipBuildResult::MiningWork : ShipBuildResult::Nothing;
    if (works.base->CanUpgrade(true)) {
      CAsteroidField* field = works.base->GetAsteroidField();
      // An improvement goes through the same call as a new base, which takes the field, so a base
      // without one yields Nothing.
      return field != nullptr && ship.BuildMiningBase(field, 4) ? ShipBuildResult::MiningWork
                                                                : ShipBuildResult::Nothing;
    }
    return ToggleAutoImprove(ship);
  }
  if (!ship.CanConstructStarbase()) return ShipBuildResult::Nothing;
  OrderConstructStarbase(ship);
  // Returned whatever the steps came to, a refusal or the funds message included.
  return ShipBuildResult::ConstructSteps;
}

void OrderConstructStarbase(classStarShip& ship) {
  IShellScreens& screens = ShellScreens();
  CSectorMapper* mapper = g_pSectorMapper;
  if (mapper == nullptr) return;
  const TileWorks works = WorksOnTile(ship);
  if (works.field != nullptr || works.base != nullptr) {
    // The message is for the local player alone, while the orders are cleared for any owner.
    if (ship.GetOwner() == static_cast<LONG>(g_ulLocalPlayerID))
      screens.UIShowMessageBox(DialogText("StarbaseError_1.12"));
    ship.ClearOrders(true);
    return;
  }
  // The lookups count from 1: the first object at the point.
  LONG nth = 1;
  if (classStarShip* starbase = mapper->GetStarbaseAtPoint(ship.GetPosition(), nth, false)) {
    if (GetPreferenceInt("Prompts", "PromptToUpgradeStarbase", 1) != 0)
      screens.UnhideUpgradeStarbasePrompt(&ship, starbase);
    else
      ship.UpgradeStarbase(starbase);  // the local player's: the starbase window in constructor mode
  } else {
    // Starts the resource lookup at the first object again, whatever the starbase lookup left in
    // the variable.
    nth = 1;
    classResource* resource = mapper->GetResourceAtPoint(ship.GetPosition(), nth, false);
    // The resource may be null here. The check covers new starbases only; the upgrade branch does
    // not reach it.
    if (!ship.CanAffordStarbase(resource)) {
      screens.UIShowStarbaseFundsError(&ship);
      return;
    }
    classCivilization* owner = ship.GetOwnerCiv();
    // A resource is handled before the sector count, so the limit applies only to starbases placed
    // away from one. A ship without an owner civilization skips the count as well.
    if (resource != nullptr) {
      if (GetPreferenceInt("Prompts", "PromptToHarvestResource", 1) != 0)
        screens.UIPromptHarvestResource(&ship, resource);
      else
        ship.ConstructStarbase(3, resource);
    } else if (owner != nullptr &&
               owner->Planets().CountStarbasesInSector(ship.GetSectorKey()) >= kMaxStarbasesPerSector) {
      screens.UIShowMessageBox(DialogText("StarbaseError_1.11"));
    } else {
      screens.UIShowStarbaseWindow(&ship);
    }
  }
  UIRefreshContextPanel(true);
}
