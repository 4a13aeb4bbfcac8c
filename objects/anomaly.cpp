// Anomalies and space resources: naming, the outcome of exploring, the
// arrival of a constructor at a resource. The type records' readers are
// here too; every record's Save and Load is in anomaly_save.cpp.
#include "objects/anomaly.h"

#include <cstdlib>

#include "core/debug_log.h"
#include "core/ini_file.h"
#include "core/property_bucket.h"
#include "core/safe_format.h"
#include "core/text_helpers.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_ownership.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_ship_registry.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_small_objects.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/story_log.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "objects/starship_texts.h"
#include "platform/crt_rand.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// The text cut to its field's length.
std::string Cut(const char* text, size_t length) {
  // A null text becomes an empty one. The limit counts chars, so a 60-char title cut to 50 keeps
  // its first 50.
  std::string out = text != nullptr ? text : "";
  if (out.size() > length) out.resize(length);
  return out;
}

// The sign is tested before the cast: -1 ("no owner") would otherwise become a huge unsigned
// number and be compared with the local player's id.
bool IsLocalSlot(LONG slot) { return slot >= 0 && static_cast<ULONG>(slot) == g_ulLocalPlayerID; }

// Null both without a galaxy and for a slot outside 0..NUM_CIV_SLOTS-1, so a caller that got an
// empire back also knows that g_pGalaxy is set.
classCivilization* EmpireOf(LONG slot) {
  return g_pGalaxy != nullptr && slot >= 0 && slot < NUM_CIV_SLOTS
             ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot))
             : nullptr;
}

// Quantity 0 takes power percent of the colony's people, quantity 1 adds
// it; any other quantity changes nothing.
void ChangePopulation(classPlanet& planet, LONG quantity, float power) {
  classColony* colony = planet.GetColony();
  if (colony == nullptr) return;
  const double population = colony->GetPopulation();
  // Both branches work from the population read above. With power 25 a colony of 1000 drops to 750
  // here or rises to 1250 below. Fractions are cut, so a colony of 3 losing 10 percent goes from
  // 2.7 to 2, while one gaining 10 percent stays at 3.
  if (quantity == 0) colony->SetPopulation(TruncToLong(population - power * 0.01 * population));
  if (quantity == 1) colony->SetPopulation(TruncToLong((power * 0.01 + 1.0) * population));
}

// The ship goes to a random tile: for the local player one in explored
// space or within its range. A failed free-tile search leaves it where it
// is (the anomaly is explored as usual).
void ThrowShipAway(classAnomaly& anomaly, classStarShip& ship) {
  CSectorMapper* mapper = ship.GetSectorMapper();
  if (mapper == nullptr || g_pGalaxy == nullptr) return;
  const LONG columns = mapper->GetColumns();
  const LONG rows = mapper->GetRows();
  // Both sizes are divisors of the random draws below, so an empty map has to leave before them.
  if (columns <= 0 || rows <= 0) return;
  const bool local = IsLocalSlot(ship.GetOwner());
  LONG col = 0;
  LONG row = 0;
  // Draws repeat until a tile is accepted. Another empire's ship takes the first draw; the local
  // player's needs an explored tile or one in range. There is no limit on the tries: the loop
  // leans on IsOutcomeExcluded, which bars this outcome for the local player while nothing is
  // explored.
  for (;;) {
    row = crt_rand() % rows;
    col = crt_rand() % columns;
    if (!local || g_pGalaxy->SmallObjects().IsTileExplored(col, row)) break;
    const WorldPoint centre = mapper->TileToWorld(col, row);
    if (ship.IsPointInRange(centre.x, centre.y, false)) break;
  }
  // The drawn tile settles the sector, and the search for a free tile is made with that sector's
  // key.
  const LONG sector = mapper->GetSectorKey(static_cast<LONG>(mapper->TileXToSector(static_cast<DWORD>(col))),
                                           static_cast<LONG>(mapper->TileYToSector(static_cast<DWORD>(row))));
  if (!mapper->GetRandomFreeTile(col, row, sector)) {
    DebugMessage("Anomaly %s found no free tile to send %s to; the ship stays", anomaly.GetName().c_str(),
                 ship.GetName().c_str());
    return;
  }
  // Runs while the ship still stands on its old tile; the matching call with 0 comes after the
  // move and the new registration. Keep the pair on either side of SetTilePosition.
  if (local) ship.UpdateSensorReveal(1);
  ship.SetTilePosition(col, row);
  ship.RegisterWithSectorMapper();
  // The anomaly travels with the ship and is registered at the new place, until OnExplored removes
  // it once the outcome has been applied.
  anomaly.SetPosition(ship.GetPosition());
  anomaly.RegisterWithSectorMapper();
  if (local) ship.UpdateSensorReveal(0);
  ship.m_lTeleported = 1;
}

// A space beast of the monster empire wakes next to the ship: left of it
// when that tile is on the map, else right, above, below, else tile (0, 0).
void WakeMonster(classStarShip& ship) {
  CSectorMapper* mapper = ship.GetSectorMapper();
  if (mapper == nullptr) {
    DebugMessage("Warning: No sector mapper in GetRandomAnomaly");
    return;
  }
  if (g_pGalaxy == nullptr) return;
  const LONG col = ship.GetTileX();
  const LONG row = ship.GetTileY();
  // The order is the preference. A ship at column 0, row 5 has no tile to its left, so the beast
  // wakes at (1, 5).
  const LONG candidates[4][2] = {{col - 1, row}, {col + 1, row}, {col, row - 1}, {col, row + 1}};
  LONG at[2] = {0, 0};
  for (const auto& tile : candidates)
    if (mapper->IsValidTile(tile[0], tile[1])) {
      at[0] = tile[0];
      at[1] = tile[1];
      break;
    }
  const LONG slot = g_pGalaxy->SmallObjects().GetMonsterSlot();
  classCivilization* monsters = EmpireOf(slot);
  if (monsters == nullptr) return;
  // The monster empire has to count as alive again before it owns a new ship.
  monsters->Banner().m_Eliminated = 0;
  // An unknown design would make a ship without one: no beast then.
  if (g_pGalaxy->Ships().FindShipTypeByName(classGalaxy::MONSTER_DESIGN, false) == nullptr) {
    DebugMessage("Anomaly: there is no %s design; no beast wakes", classGalaxy::MONSTER_DESIGN);
    return;
  }
  classStarShip* beast = g_pGalaxy->ShipRegistry().NewShip(classGalaxy::MONSTER_DESIGN, slot, nullptr);
  if (beast == nullptr) return;
  beast->SetActive(true);
  beast->SetName("Anomaly Beast");
  beast->m_lPlacedByAnomaly = 1;
  beast->SetTilePosition(at[0], at[1]);
  beast->RegisterWithSectorMapper();
  beast->m_lAiRole = 2;
  beast->SetOrderCode(3);
  // Whole division makes the growth a step every 50 turns: 0 up to turn 49, 10 from turn 50, and
  // 20 on turn 120 (120 / 50 = 2, times 10).
  const LONG growth = (g_pGalaxy->Calendar().GetTurnNumber() / 50) * 10;
  beast->m_lBaseHitPoints += growth;
  // Taken after the base has been raised, since the maximum is worked out at this moment. The
  // beast starts with a fifth of it: a maximum of 60 gives 12.
  beast->m_lHitPoints = beast->CalcMaxHitPoints() / 5;
  beast->m_dwAbilities |= SHIP_ABILITY_MONSTER;
  // The extra 1 gives the beast an attack bonus even before turn 50, when the growth is still 0.
  beast->m_lAttackBonus = growth + 1;
  // Queued only when the monster empire is moving at this moment.
  if (g_pGalaxy->Turn().IsCivsTurn(slot)) g_pGalaxy->Units().QueueShipToMove(beast);
  beast->PostMapMessage(MAP_MSG_REBUILD);
}

// The kind is the type's "Class" value and the amount its power without the fraction. An unknown
// kind leaves the ship as it was.
void ImproveShip(classStarShip& ship, LONG kind, LONG amount) {
  switch (kind) {
    case ANOMALY_BONUS_MOVES:
      ship.m_lSpeedBonus += amount;
      break;
    case ANOMALY_BONUS_HIT_POINTS:
      ship.m_lHitPointBonus += amount;
      ship.m_lHitPoints += amount;
      // The bonus also repairs, but damage never falls below zero: with an amount of 5, damage 8
      // becomes 3 and damage 3 becomes 0.
      ship.m_lDamage = ship.m_lDamage > amount ? ship.m_lDamage - amount : 0;
      break;
    case ANOMALY_BONUS_EXPERIENCE:
      ship.m_lExperience += amount;
      break;
    case ANOMALY_BONUS_ATTACK:
      ship.m_lAttackBonus += amount;
      break;
    case ANOMALY_BONUS_DEFENSE:
      ship.m_lDefenseBonus += amount;
      break;
    default:
      break;
  }
}

// Quantity and power mean something different for each outcome. The caller must have a galaxy and
// a type at hand, as several cases use g_pGalaxy without testing it.
void ApplyOutcome(classAnomaly& anomaly, const classAnomalyType& type, classStarShip& ship,
                  classCivilization& civ) {
  const LONG quantity = type.m_lQuantity;
  const float power = type.m_fPower;
  // The fraction is dropped, so a power of 2.9 counts as 2 for ship bonuses and abilities. The
  // population outcome uses the unrounded power.
  const LONG wholePower = TruncToLong(power);
  switch (type.m_lType) {
    case ANOMALY_TREASURY:
      civ.Treasury().AddTreasury(quantity);
      if (IsLocalSlot(ship.GetOwner())) UIRequestTreasuryUpdate();
      break;
    case ANOMALY_POPULATION:
      if (classPlanet* planet = civ.Planets().GetRandomPlanet()) ChangePopulation(*planet, quantity, power);
      civ.Planets().RecountColonies();
      UIRequestGameScreenRefresh(false);
      break;
    case ANOMALY_RESEARCH: {
      const classTech* tech = g_pGalaxy->Techs().GetTech(civ.Research().m_ResearchTarget);
      // The quantity is a percentage of the tech's cost: cost 250 with quantity 40 adds 100
      // points. The product is formed in 64 bits and then clamped, because cost times quantity can
      // exceed a LONG before the division. Without a current research target there is nothing to
      // measure by, and no points are given.
      if (tech != nullptr)
        civ.Research().AddResearchPoints(
            ClampToLong(static_cast<long long>(tech->GetResearchCost()) * quantity / 100));
      break;
    }
    case ANOMALY_FREE_PLANET:
      if (classPlanet* planet = g_pGalaxy->Objects().GetRandomUnownedPlanet(0, 30)) {
        // Read before SetPlanetClass, because the tiles to add are the gap between the old
        // effective class and 10. An effective class of 6 gives class 10 and 4 more usable tiles;
        // 10 or better is left alone.
        const LONG effective = planet->GetEffectivePlanetClass();
        if (effective < 10) {
          planet->SetPlanetClass(10);
          planet->AdjustUsableTiles(10 - effective);
        }
        g_pGalaxy->Ownership().ColonizePlanet(planet, ship.GetOwner(), 1000);
      }
      break;
    case ANOMALY_SHIP_BONUS:
      ImproveShip(ship, type.m_lClass, wholePower);
      break;
    case ANOMALY_TELEPORT:
      ThrowShipAway(anomaly, ship);
      break;
    case ANOMALY_PLANET_QUALITY:
      if (classPlanet* planet = civ.Planets().GetRandomPlanet()) {
        // The quality bonus and the usable tiles go up together, one each, so that the two stay in
        // step.
        planet->SetPlanetBonus(PLANET_BONUS_QUALITY, planet->GetPlanetBonus(PLANET_BONUS_QUALITY) + 1);
        planet->AdjustUsableTiles(1);
      }
      break;
    case ANOMALY_ABILITY:
      civ.Abilities().AddAbilityAdjustment(quantity, wholePower);
      break;
    case ANOMALY_MONSTER:
      WakeMonster(ship);
      break;
    // Numbers without a case, such as 1, 7 and 10, are not excluded from the draw; they simply
    // have no effect.
    default:
      break;
  }
}

}  // namespace

bool ShowAnomalyPopups() { return GetPreferenceInt("GameOptions", "ShowAnomalyPopup", 1) != 0; }

bool PromptToHarvestResources() { return GetPreferenceInt("GameOptions", "PromptToHarvestResource", 1) != 0; }

// ---- Anomaly types

void classAnomalyType::Reset() {
  // The assignment below overwrites the whole record, so its identity is set aside first and put
  // back afterwards.
  const std::string name = m_InternalName;
  const LONG number = m_lNumber;
  *this = classAnomalyType();
  m_InternalName = name;
  m_lNumber = number;
}

// Missing numbers keep the value the record already has, while missing texts become empty. Call
// Reset first if values from an earlier read must not linger.
bool classAnomalyType::LoadFromXml(const CPropertyBucket& bucket) {
  m_Title = Cut(bucket.GetString("Title", ""), TITLE_LENGTH);
  SetDescription(bucket.GetString("Description", ""));
  m_Image = Cut(bucket.GetString("Image", ""), IMAGE_LENGTH);
  m_Model = Cut(bucket.GetString("Model", ""), MODEL_LENGTH);
  m_lQuantity = bucket.GetInt("Quantity", m_lQuantity);
  m_lCommonness = bucket.GetInt("Commoness", m_lCommonness);
  m_lClass = bucket.GetInt("Class", m_lClass);
  m_lType = bucket.GetInt("Type", m_lType);
  m_fPower = bucket.GetFloat("Power", m_fPower);
  return true;
}

void classAnomalyType::SetDescription(const char* text) {
  // One char more than the length passed on, which leaves room for the terminator.
  char out[DESCRIPTION_LENGTH + 1];
  UnescapeText(text, out, static_cast<unsigned>(DESCRIPTION_LENGTH));
  m_Description = out;
}

// Only leading digits count: "12_rock" gives 12 and "rock" gives 0. Stopping once the value passes
// 999 keeps a long run of digits from overflowing; "12345" returns 1234, and SetType falls back to
// group 0 when such a group has no names.
LONG classAnomalyType::GetNameGroup() const {
  LONG group = 0;
  for (const char c : m_Model) {
    if (c < '0' || c > '9') break;
    group = group * 10 + (c - '0');
    if (group > 999) break;  // no name group is that large
  }
  return group;
}

// ---- Anomalies

classAnomaly::classAnomaly() { m_lKind = OBJECT_KIND_ANOMALY; }

classAnomaly::~classAnomaly() = default;

bool classAnomaly::IsHiddenAt(const WorldPoint& point, LONG player) {
  return QVObject::IsHiddenAt(point, player);
}

bool classAnomaly::UpdateHidden(LONG player) { return QVObject::UpdateHidden(player); }

classAnomalyType* classAnomaly::GetType() const {
  return g_pGalaxy != nullptr ? g_pGalaxy->Registries().GetAnomalyType(m_lType) : nullptr;
}

void classAnomaly::SetType(LONG typeNumber) {
  const classAnomalyType* type =
      g_pGalaxy != nullptr ? g_pGalaxy->Registries().GetAnomalyType(typeNumber) : nullptr;
  // An unknown number is stored as -1 and the anomaly keeps the name it had.
  m_lType = type != nullptr ? typeNumber : -1;
  if (type == nullptr) return;
  // A group without names of its own takes group 0's, so the name is
  // always one the string tables hold.
  LONG group = type->GetNameGroup();
  LONG variants = g_pGalaxy->SmallObjects().CountAnomalyNameVariants(group);
  if (variants <= 0) {
    group = 0;
    variants = g_pGalaxy->SmallObjects().CountAnomalyNameVariants(0);
  }
  // Keeps the modulo below from dividing by zero when even group 0 has no names; variant 0 is used
  // then.
  if (variants <= 0) variants = 1;
  const LONG variant = crt_rand() % variants;
  std::string key;
  // Group and variant are joined without a separator: group 3, variant 2 looks up "Anomaly32".
  FormatString(key, "Anomaly%u%u", static_cast<unsigned>(group), static_cast<unsigned>(variant));
  std::string name;
  FormatString(name, "%s %lu", shiptext::Text("Anomalies", key.c_str()),
               static_cast<unsigned long>(m_lIndex));
  SetName(name.c_str());
}

bool classAnomaly::IsOutcomeExcluded(LONG slot) const {
  const classAnomalyType* type = GetType();
  // A missing type counts as excluded, which makes GetRandomAnomaly draw one instead of using a
  // null record.
  if (type == nullptr) return true;
  switch (type->m_lType) {
    case ANOMALY_NEVER:
      return true;
    case ANOMALY_TELEPORT:
      // Only the local player is held back, matching ThrowShipAway, where other empires accept any
      // tile.
      return IsLocalSlot(slot) && (g_pGalaxy == nullptr || !g_pGalaxy->SmallObjects().HasExploredCell());
    case ANOMALY_MONSTER:
      return g_pGalaxy == nullptr || !g_pGalaxy->SmallObjects().AreMonstersEnabled();
    default:
      return false;
  }
}

void GetRandomAnomaly(classAnomaly* anomaly, classStarShip* ship) {
  if (anomaly == nullptr || ship == nullptr || g_pGalaxy == nullptr) return;
  classCivilization* civ = EmpireOf(ship->GetOwner());
  if (civ == nullptr) return;
  // Re-roll an excluded type: at most once per type, so a data set in which
  // every type is excluded (outcome 5 always is) ends.
  const LONG types = g_pGalaxy->Registries().GetAnomalyTypeCount();
  for (LONG tries = 0; anomaly->IsOutcomeExcluded(ship->GetOwner()); ++tries) {
    // With three types there are at most three new draws before giving up. With none this returns
    // at once, before the modulo by zero below.
    if (tries >= types) {
      DebugMessage("Anomaly %s: no anomaly type is allowed for %s; it gives nothing",
                   anomaly->GetName().c_str(), ship->GetName().c_str());
      return;
    }
    // SetType also gives the anomaly a new name, drawn from the new type's group.
    anomaly->SetType(crt_rand() % types);
  }
  // The loop ends only on a type that is not excluded, and a missing type is excluded, so GetType
  // cannot be null here.
  ApplyOutcome(*anomaly, *anomaly->GetType(), *ship, *civ);
}

void classAnomaly::Remove() {
  SetRemoved(true);
  SetActive(false);
  if (m_pSectorMapper != nullptr) m_pSectorMapper->RemoveAnomaly(this);
  // The object itself stays in the galaxy's table until the purge at the
  // next turn start: it may be deleted only when no caller holds it, and
  // its own encounter is still running. Ships sent to it stop now.
  if (g_pGalaxy != nullptr) g_pGalaxy->Orders().ClearOrdersToAnomaly(this);
}

void classAnomaly::OnExplored(classStarShip* ship) {
  // EmpireOf yields null without a galaxy, so this test also covers the uses of g_pGalaxy further
  // down.
  if (ship == nullptr || EmpireOf(ship->GetOwner()) == nullptr) return;
  const bool local = IsLocalSlot(ship->GetOwner());
  if (!ship->HasAbilityFlags(SHIP_ABILITY_SURVEY)) {
    if (local)
      GetUiPort().ShowMessageAt("gfx\\Conquered.png", shiptext::Text("Dialog", "Flagship"), nullptr,
                                TruncToLong(m_Position.x), TruncToLong(m_Position.y));
    // The anomaly stays on the map for a survey ship to explore later.
    return;
  }
  // Recorded before the outcome, which may still re-roll the anomaly's type and name.
  if (CStoryGenerator* story = GalaxyStoryGenerator()) story->RecordAnomalyFound(*g_pGalaxy, ship, this);
  GetRandomAnomaly(this, ship);
  if (!local) {
    Remove();
    return;
  }
  if (ShowAnomalyPopups()) {
    // A reference into the event table, so setting it to 1 below is what keeps the introduction
    // from showing twice. During a campaign it is neither shown nor marked as shown.
    LONG& firstShown = g_pGalaxy->Events().m_FirstTimeEvents[classGalaxy::FIRST_TIME_ANOMALY];
    if (g_pGalaxy->Scenario().GetCampaign() == nullptr && firstShown == 0) {
      UIShowEventScreen("mini_Anomaly", shiptext::Text("EventScreen", "FirstAnomaly"));
      firstShown = 1;
    }
    // Asked for after the outcome, so the message describes the re-rolled type. It appears at the
    // ship's position, which a teleport may just have changed.
    if (const classAnomalyType* type = GetType())
      GetUiPort().ShowMessageAt(type->m_Image.c_str(), type->m_Description.c_str(), nullptr,
                                TruncToLong(ship->GetPosition().x), TruncToLong(ship->GetPosition().y));
  }
  // Must come before the ship gets new orders: it stops the ships sent here, this one included,
  // and takes the anomaly off the map before automatic surveying goes on.
  Remove();
  if (ship->m_lAutoSurvey != 0)
    ship->ContinueAutoMode();
  else
    ship->ClearOrders(true);
  if (ship->IsSelected() && ship->m_lMovesLeft > 0) UISelectShip(ship, false, true);
}

// ---- Resource types and resources

bool classResourceType::LoadFromXml(const CPropertyBucket& bucket) {
  // As with anomaly types, missing numbers keep their value and missing texts become empty, but
  // these texts are not cut. The internal name and number are not read here.
  m_lType = bucket.GetInt("Type", m_lType);
  AssignCString(m_Description, bucket.GetString("Description", ""));
  AssignCString(m_Model, bucket.GetString("Model", ""));
  AssignCString(m_Title, bucket.GetString("Title", ""));
  AssignCString(m_Image, bucket.GetString("Image", ""));
  m_lValue = bucket.GetInt("Value", m_lValue);
  return true;
}

classResource::classResource() { m_lKind = OBJECT_KIND_RESOURCE; }

classResource::~classResource() = default;

bool classResource::IsHiddenAt(const WorldPoint& point, LONG player) {
  return QVObject::IsHiddenAt(point, player);
}

bool classResource::UpdateHidden(LONG player) { return QVObject::UpdateHidden(player); }

classResourceType* classResource::GetTypeRecord() const {
  // -1 means no type and is answered without a lookup.
  return g_pGalaxy != nullptr && m_lResourceType != -1
             ? g_pGalaxy->Registries().FindResourceTypeById(m_lResourceType)
             : nullptr;
}

LONG classResource::GetResourceType() const {
  const classResourceType* type = GetTypeRecord();
  return type != nullptr ? type->m_lType : 0;
}

void classResource::SetResourceType(const classResourceType* type) {
  // Keeps the record's number, the key GetTypeRecord searches by, and not its category m_lType.
  m_lResourceType = type != nullptr ? type->m_lNumber : -1;
}

classStarShip* classResource::GetStarbase() const {
  // A starbase is itself a ship, so its identifier is looked up among the ships.
  return m_lStarbaseId != -1 && g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindShipById(m_lStarbaseId)
                                                     : nullptr;
}

void classResource::OnShipArrived(classStarShip* ship) {
  if (ship == nullptr) return;
  if (IsLocalSlot(ship->GetOwner())) {
    // When the fee is too high the player is only told the amount; nothing is built and the
    // resource stays available.
    if (!ship->CanAffordStarbase(this)) {
      std::string text;
      FormatTableText(text, shiptext::Text("Dialog", "CannotAffordStarbase"), "%ld",
                      static_cast<long>(ship->CalcStarbaseFee(this)));
      shiptext::ShowText(*ship, shiptext::RobotPicture(*ship).c_str(), text, m_Position.x, m_Position.y);
    } else if (PromptToHarvestResources()) {
      // The callback holds plain pointers to the ship and this resource, so both must still exist
      // when the player answers.
      shiptext::Ask(*ship, "Dialog", "HarvestResource", this,
                    [ship, this] { ship->ConstructStarbase(STARBASE_TYPE_RESOURCE, this); });
    } else {
      ship->ConstructStarbase(STARBASE_TYPE_RESOURCE, this);
    }
  } else {
    // Other empires are neither asked nor checked for the fee here; that is left to the ship's own
    // method.
    ship->BuildOrUpgradeStarbase(this);
  }
  if (ship->IsSelected()) UIRefreshContextPanel(false);
}
