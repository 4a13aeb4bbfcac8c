// classStarShip: starbase construction and upgrade. A constructor turns
// itself into a starbase, or is consumed to add a module to its empire's
// starbase on its tile.
#include <string>

#include "core/debug_log.h"
#include "core/safe_format.h"
#include "core/text_helpers.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/story_log.h"
#include "objects/anomaly.h"
#include "objects/starbase.h"
#include "objects/starbase_upgrade.h"
#include "objects/starship.h"
#include "objects/starship_texts.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

using shiptext::IsLocal;

// A starbase costs nothing while its empire has fewer than this share of
// the sectors across; each one beyond costs this much (less the Logistics
// percentage).
constexpr LONG kStarbaseFee = 150;
// Starbases an empire may keep in one sector (resource starbases aside).
constexpr LONG kStarbasesPerSector = 4;
// A RuinStar value from which the starbase takes the Ruin Star's name.
constexpr LONG kRuinStarNameValue = 90;
// The popup kind of the module choice.
constexpr LONG kModuleChoicePrompt = 9;

// "<text of ShipStr key> <id>".
std::string StarbaseName(const char* key, LONG id) {
  std::string name;
  // Without a string table Text hands back the key, so key "Starbase" with id 12 still gives a
  // usable name, "Starbase 12".
  FormatString(name, "%s %lu", shiptext::Text("ShipStr", key), static_cast<unsigned long>(id));
  return name;
}

classShipTypes* FirstStarbaseDesign() {
  if (g_pGalaxy == nullptr) return nullptr;
  // The first design in list order that carries the starbase ability wins. Null tells
  // ConstructStarbase to keep the constructor's own design and base hit points.
  for (classShipTypes* design = g_pGalaxy->Ships().GetFirstShipType(); design != nullptr;
       design = static_cast<classShipTypes*>(design->GetNext()))
    if ((design->GetStats().dwAbilities & SHIP_ABILITY_STARBASE) != 0) return design;
  return nullptr;
}

}  // namespace

// Counts over the whole map. Null entries and ships already marked as removed are passed over, so
// a starbase that is gone but still listed doesn't raise the fee.
LONG classStarShip::CountOwnerStarbases() {
  if (m_pSectorMapper == nullptr) return 0;
  LONG count = 0;
  for (const classStarShip* starbase : m_pSectorMapper->GetStarbaseList())
    if (starbase != nullptr && !starbase->IsRemoved() && starbase->GetOwner() == m_lOwner) ++count;
  return count;
}

// With 10 sectors across, 5 starbases are free. An empire that owns 7 has a base of 2 * 150 = 300,
// and a Logistics value of 25 cuts 75 of it, which leaves 225. Owning exactly 5 still gives 0, and
// so does building on a resource.
LONG classStarShip::CalcStarbaseFee(const classResource* resource) {
  const LONG owned = CountOwnerStarbases();
  const LONG free = g_pGalaxy != nullptr ? g_pGalaxy->Settings().GetSectorsAcross() / 2 : 0;
  if (owned < free || resource != nullptr) return 0;
  const long long base = static_cast<long long>(owned - free) * kStarbaseFee;
  classCivilization* civ = GetOwnerCiv();
  const long long cut =
      civ != nullptr ? static_cast<long long>(civ->Abilities().GetAbility(ABILITY_LOGISTICS)) * base / 100
                     : 0;
  // A Logistics value above 100 would turn the fee negative, and charging it would then add money
  // to the treasury, so it becomes 0.
  return cut > base ? 0 : ClampToLong(base - cut);
}

// A fee of 0 passes even when the treasury is below zero. A ship without an empire counts as
// having nothing to spend.
bool classStarShip::CanAffordStarbase(const classResource* resource) {
  const LONG fee = CalcStarbaseFee(resource);
  const classCivilization* civ = GetOwnerCiv();
  return !(fee > 0 && fee > (civ != nullptr ? civ->Treasury().GetTreasury() : 0));
}

// Turns this ship into a starbase in place, keeping its object and index. The tests come first: a
// refusal clears the orders and returns false before money or abilities are touched, though a
// refit is cancelled either way. Whether the empire can pay is a separate question, answered by
// CanAffordStarbase.
bool classStarShip::ConstructStarbase(LONG type, classResource* resource) {
  CancelRefit();
  classCivilization* civ = GetOwnerCiv();
  if (type == STARBASE_TYPE_RESOURCE && resource == nullptr && m_pSectorMapper != nullptr) {
    LONG first = 1;
    resource = m_pSectorMapper->GetResourceAtPoint(m_Position, first, false);
  }
  if (type == STARBASE_TYPE_RESOURCE && resource == nullptr) {
    DebugMessage("Constructor %s tried to build an influence starbase, but there was no resource.",
                 m_Name.c_str());
    ClearOrders(true);
    return false;
  }
  // With 4 starbases counted in the sector a fifth is refused, but one on a resource skips this
  // test.
  if (resource == nullptr && civ != nullptr &&
      civ->Planets().CountStarbasesInSector(GetSectorKey()) >= kStarbasesPerSector) {
    shiptext::Show(*this, "", "Dialog", "StarbaseError_1.11", -1.0f, -1.0f);
    ClearOrders(true);
    return false;
  }
  // Unlike the sector limit, this test holds for resource starbases too.
  if (m_pSectorMapper != nullptr && (m_pSectorMapper->GetAsteroidFieldAt(m_Position) != nullptr ||
                                     m_pSectorMapper->GetMiningBaseAt(m_Position) != nullptr)) {
    shiptext::Show(*this, "", "Dialog", "StarbaseError_1.12", -1.0f, -1.0f);
    ClearOrders(true);
    return false;
  }
  // An AI constructor pays no fee: only module costs are charged to AI
  // empires.
  if (IsLocal(m_lOwner) && civ != nullptr) {
    // The fee follows from the mapper's starbase list, so it is taken before this ship registers
    // as a starbase further down.
    civ->Treasury().AddTreasury(-CalcStarbaseFee(resource));
    UIRequestTreasuryUpdate();
  }

  // No path below returns false. The construct ability goes as the starbase ability comes, so the
  // two are not held together.
  m_dwAbilities &= ~SHIP_ABILITY_CONSTRUCT_STARBASE;
  m_dwAbilities |= SHIP_ABILITY_STARBASE;
  if (g_pGalaxy != nullptr) g_pGalaxy->Objects().m_lStarbasesChanged = 1;
  if (m_pSectorMapper != nullptr) {
    m_pSectorMapper->SetZOCDirty(true);
    m_pSectorMapper->SetCivUpdateFlag(true, m_lOwner);
  }
  m_lMovesLeft = 0;

  SetName(StarbaseName("Starbase", m_lIndex).c_str());
  if (type >= 4) type = STARBASE_TYPE_CULTURE;
  const LONG modules = g_pGalaxy != nullptr ? g_pGalaxy->Registries().GetStarbaseModuleCount() : 0;
  // A negative count would become a huge number as a DWORD, hence the floor of 0.
  m_pStarbase = std::make_unique<classStarbase>(static_cast<DWORD>(modules > 0 ? modules : 0));
  m_pStarbase->SetOwner(m_lOwner);
  m_pStarbase->m_lShipId = m_lIndex;
  m_pStarbase->m_lType = type;
  m_pStarbase->UpdateModelName();
  if (resource != nullptr) {
    // A resource overrides the type asked for. The link runs both ways: the starbase points to the
    // resource, and the resource stores the ship's index. The resource then leaves the mapper and
    // the starbase takes over its exact position.
    m_pStarbase->m_lType = STARBASE_TYPE_RESOURCE;
    m_pStarbase->m_pResource = resource;
    resource->SetOwner(m_lOwner);
    resource->m_lStarbaseId = m_lIndex;
    if (m_pSectorMapper != nullptr) m_pSectorMapper->RemoveResource(resource);
    SetPosition(resource->GetPosition());
    if (g_pGalaxy != nullptr) g_pGalaxy->Orders().RetargetShipsAtResource(resource);
    // Type and resource have changed since the first call, so the model name is worked out again.
    m_pStarbase->UpdateModelName();
  }
  // The name has to wait until the resource has settled the type. Type 2 on ship 57 looks up
  // "StarbaseType2" and puts " 57" after the text.
  SetName(StarbaseName(("StarbaseType" + std::to_string(m_pStarbase->m_lType)).c_str(), m_lIndex).c_str());

  if (classShipTypes* design = FirstStarbaseDesign()) {
    m_pDesign = design;
    m_lDesignTypeId = design->GetIdentifier();
    m_lBaseHitPoints = design->GetStats().lHitPoints;
  }
  m_lDamage = 0;
  // The maximum is taken after the design's base hit points are in place and the damage is
  // cleared, so the starbase starts whole.
  m_lHitPoints = CalcMaxHitPoints();
  RecalcUpkeep();
  RegisterWithSectorMapper();

  if (IsLocal(m_lOwner)) {
    UIUpdateShipInList(this, 0);
    // A reference into the galaxy's own table, so setting it to 1 below keeps the screen from
    // showing again. In a campaign the screen is skipped and the entry stays as it was.
    LONG& shown = g_pGalaxy->Events().m_FirstTimeEvents[classGalaxy::FIRST_TIME_STARBASE];
    if (g_pGalaxy->Scenario().GetCampaign() == nullptr && shown == 0) {
      UIShowEventScreen("mini_starbase", shiptext::Text("EventScreen", "FirstStarbase"));
      shown = 1;
    }
  }
  PostMapMessage(MAP_MSG_REBUILD);
  ClearAutoModes();
  ClearOrders(true);
  // Marked a second time because type, position and registration were settled after the first
  // mark.
  if (m_pSectorMapper != nullptr) m_pSectorMapper->SetZOCDirty(true);
  UpdateSensorReveal(0);
  m_Text.clear();
  if (CStoryGenerator* story = GalaxyStoryGenerator()) story->RecordStarbaseStarted(*g_pGalaxy, this);
  return true;
}

// Returns the starbase that stands on the tile: this ship after construction, or the empire's
// existing one, even if no module was added to it. Null means that the ship isn't there yet, that
// another empire's starbase holds the tile, or that construction was refused.
classStarShip* classStarShip::BuildOrUpgradeStarbase(classResource* resource) {
  const WorldPoint at = resource != nullptr ? resource->GetPosition() : m_Position;
  if (resource != nullptr) {
    if (resource->GetTileX() != m_lDestTileX || resource->GetTileY() != m_lDestTileY) return nullptr;
  } else if (GetTileX() != m_lDestTileX || GetTileY() != m_lDestTileY) {
    PickNextGoal(7);
    return nullptr;
  }
  LONG first = 1;
  classStarShip* starbase =
      m_pSectorMapper != nullptr ? m_pSectorMapper->GetStarbaseAtPoint(at, first, false) : nullptr;
  if (starbase != nullptr) {
    if (starbase->GetOwner() == m_lOwner) {
      // A successful upgrade destroys this constructor, so nothing of it is read after the call.
      UpgradeStarbase(starbase);
      return starbase;
    }
    ClearOrders(true);
    return nullptr;
  }
  if (!ConstructStarbase(resource != nullptr ? STARBASE_TYPE_RESOURCE : m_lStarbaseKind, resource))
    return nullptr;
  if (IsSelected()) UIRefreshContextPanel(false);
  return this;
}

// Counts the modules that the starbase could take now: right type, researched by its owner,
// prerequisites fitted, not yet installed. The total can exceed the sum of counts, because a
// module whose type lies outside the array adds to the total alone.
LONG CountUpgradeModules(classStarShip* starbaseShip, LONG (&counts)[kStarbaseModuleTypes]) {
  // Cleared before the early return, since callers such as CanUpgradeStarbase pass an array they
  // haven't set.
  for (LONG& count : counts) count = 0;
  classStarbase* starbase = starbaseShip != nullptr ? starbaseShip->GetStarbase() : nullptr;
  if (starbase == nullptr || g_pGalaxy == nullptr) return 0;
  LONG total = 0;
  classCivilization* owner = starbaseShip->GetOwnerCiv();
  // Below its full hit points; read without refreshing them, so the
  // screens may count too.
  const bool damaged = starbaseShip->m_lDamage > 0;
  for (const auto& module : g_pGalaxy->Registries().GetStarbaseModules()) {
    if (module->m_lStarbaseType != starbase->m_lType && module->m_lStarbaseType != STARBASE_TYPE_ANY) continue;
    if (owner == nullptr || !owner->Research().MeetsTechRequirements(module.get())) continue;
    if (!starbase->HasRequiredModule(module.get()) || starbase->HasModule(module->m_lModuleNumber)) continue;
    // A repair module only helps a damaged starbase.
    if (module->m_lAbility == SB_REPAIR_SB && !damaged) continue;
    if (module->m_lStarbaseType >= 0 && module->m_lStarbaseType < kStarbaseModuleTypes)
      ++counts[module->m_lStarbaseType];
    ++total;
  }
  return total;
}

bool classStarShip::CanUpgradeStarbase(classStarShip* starbaseShip) {
  // The constructor's check keeps the starbase's hit points current.
  if (starbaseShip != nullptr && starbaseShip->GetStarbase() != nullptr && g_pGalaxy != nullptr)
    starbaseShip->UpdateHitPoints();
  LONG counts[kStarbaseModuleTypes];
  const LONG count = CountUpgradeModules(starbaseShip, counts);
  if (count > 0) return true;
  shiptext::Show(*this, shiptext::RobotPicture(*this).c_str(), "Dialog", "UpgradeStarbaseNoModules", -1.0f,
                 -1.0f);
  return false;
}

// Picks a module for the starbase and spends this constructor on it. The local player is asked;
// another empire's ship takes the choice at once.
LONG classStarShip::UpgradeStarbase(classStarShip* starbaseShip) {
  if (starbaseShip == nullptr || starbaseShip->GetStarbase() == nullptr || g_pGalaxy == nullptr) return 0;
  const LONG choice = ChooseStarbaseModule(starbaseShip->GetStarbase());
  if (IsLocal(m_lOwner)) {
    // The player picks the module; an unattended game takes the module the
    // AI would take.
    PromptRequest request;
    request.kind = kModuleChoicePrompt;
    request.subject = this;
    request.other = starbaseShip;
    request.slot = m_lOwner;
    request.headlessAnswer = choice >= 0 ? choice : PROMPT_NOT_ANSWERED;
    request.onAnswer = [this, starbaseShip](LONG module) {
      starbaseShip->AddStarbaseModule(g_pGalaxy->Registries().FindStarbaseModuleById(module), this);
    };
    // Here 1 means that the prompt was answered, not that a module went in. The path below reports
    // the result of AddStarbaseModule instead.
    return GetUiPort().Prompt(std::move(request)) != PROMPT_NOT_ANSWERED ? 1 : 0;
  }
  if (choice < 0) {
    ClearOrders(true);
    return 0;
  }
  return starbaseShip->AddStarbaseModule(g_pGalaxy->Registries().FindStarbaseModuleById(choice), this) ? 1
                                                                                                       : 0;
}

// Runs on the starbase, with the constructor as the ship to consume. Payment and the constructor's
// end come after AddModule has accepted, so a refused module costs nothing and leaves the
// constructor alive.
bool classStarShip::AddStarbaseModule(const classStarbaseModule* module, classStarShip* constructor) {
  if (m_pStarbase == nullptr || module == nullptr) return false;
  // A copy, because it is compared with the name after AddModule to decide whether the map must be
  // rebuilt.
  const std::string modelBefore = m_pStarbase->GetModelName();
  if (!m_pStarbase->AddModule(module)) return false;
  if (classCivilization* civ = GetOwnerCiv()) civ->Treasury().AddTreasury(-module->GetModuleCost(civ));
  if (module->m_lAbility == SB_REPAIR_SB) {
    // Repair stops at zero damage: a value of 50 turns 80 damage into 30, and 30 damage into 0.
    m_lDamage = m_lDamage > module->m_lAbilityValue ? m_lDamage - module->m_lAbilityValue : 0;
    UpdateHitPoints();
  }
  if (m_pStarbase->GetAbilityValue(SB_RUIN_STAR) >= kRuinStarNameValue)
    SetName(StarbaseName("RuinStar", m_lIndex).c_str());
  if (constructor != nullptr) constructor->Destroy(0);
  if (IsLocal(m_lOwner)) {
    UIUpdateShipInList(this, 0);
    if (m_pStarbase->GetModelName() != modelBefore) PostMapMessage(MAP_MSG_REBUILD);
  }
  if (module->m_lAbility == SB_MINING && module->m_lAbilityValue > 0 && m_pSectorMapper != nullptr)
    m_pSectorMapper->SetZOCDirty(true);
  if (module->m_lAbility == SB_SENSORS && module->m_lAbilityValue > 0) UpdateSensorReveal(0);
  return true;
}
