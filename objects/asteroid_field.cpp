// Asteroid fields and mining bases: the rules. The records are in
// asteroid_field_save.cpp.
#include "objects/asteroid_field.h"

#include <algorithm>
#include <vector>

#include "core/debug_log.h"
#include "core/safe_format.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_research.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_small_objects.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/sector_mapper.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "objects/starship_texts.h"
#include "platform/crt_rand.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// Turns an asteroid field into an owned mining base, raises that base through its chain of
// modules, and turns it back into a bare field. BuildMiningBase sets up the base and applies its
// first module; later calls to CompleteUpgrade each apply one more, and Demolish hands the place
// back to the field. Field, base, star and bonus planet refer to each other by index and modules
// by name, so each access is a fresh lookup through g_pGalaxy that can give null. The stored bonus
// planet decides who receives the bonus, so it has to be updated when the nearest owned planet may
// have changed.
constexpr const char* kThumbnail = "Gfx\\Thumbnails\\AsteroidField.png";

bool IsSlot(LONG slot) { return slot >= 0 && slot < NUM_CIV_SLOTS; }

// Accepts any slot value, including the -1 of an unowned object, and gives null for it. The range
// test comes before the cast, which would turn -1 into a huge unsigned slot.
classCivilization* EmpireInSlot(LONG slot) {
  return g_pGalaxy != nullptr && IsSlot(slot) ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot))
                                              : nullptr;
}

// An empty name marks the end of a chain, so it gives null without asking the registry.
CAsteroidFieldMiningBaseModule* FindModule(const std::string& name) {
  return g_pGalaxy != nullptr && !name.empty() ? g_pGalaxy->Registries().FindMiningBaseModule(name.c_str())
                                               : nullptr;
}

CAsteroidFieldMiningBaseModule* FirstModuleOf(LONG type) {
  return g_pGalaxy != nullptr ? g_pGalaxy->Registries().GetBaseMiningBaseModule(type) : nullptr;
}

// Gives -1 both for a missing module and for a module that needs no technology, so callers that
// must tell these apart have to look at m_TechRequirement themselves.
LONG TechIdOf(const CAsteroidFieldMiningBaseModule* module) {
  if (module == nullptr || module->m_TechRequirement.empty() || g_pGalaxy == nullptr) return -1;
  return g_pGalaxy->Techs().FindTechId(module->m_TechRequirement.c_str());
}

// The module's technology is known to and allowed for the empire (a module
// without one always is).
bool EmpireMeetsModuleTech(classCivilization* civ, const CAsteroidFieldMiningBaseModule* module) {
  if (module == nullptr || module->m_TechRequirement.empty()) return true;
  // Only a module that does name a technology gets this far, so an absent empire fails here but
  // passes above for a module without one.
  if (civ == nullptr) return false;
  const LONG tech = TechIdOf(module);
  return civ->Research().IsTechAllowed(tech) && civ->Research().HasTech(tech);
}

}  // namespace

void TellMiningTechMissing(LONG slot, const std::string& where,
                           const CAsteroidFieldMiningBaseModule* module) {
  // The slot is checked before the cast so that an unowned -1 is never compared with the player's
  // id as a large unsigned number.
  if (!IsSlot(slot) || static_cast<ULONG>(slot) != g_ulLocalPlayerID || module == nullptr) return;
  const classCivilization* civ = EmpireInSlot(slot);
  std::string text;
  FormatTableText(text, shiptext::Text("Dialog", "DoNotMeetTechReqAsteroidFieldMiningBaseModule"), "%s %s",
                  where.c_str(), module->m_TechRequirement.c_str());
  GetUiPort().ShowMessageAt(civ != nullptr ? civ->Identity().m_RobotImage.c_str() : "", text.c_str(), nullptr,
                            -1, -1);
}

// ---- Module definitions

void CAsteroidFieldMiningBaseModule::SetFields(const char* internalName, const char* displayName,
                                               const char* nextModule, LONG turns, LONG bonusValue, LONG cost,
                                               const char* techRequirement, const char* description,
                                               const char* model, const char* thumbnail) {
  // Building a std::string from a null pointer is undefined behaviour, so a null text becomes an
  // empty one.
  const auto text = [](const char* value) { return std::string(value != nullptr ? value : ""); };
  m_InternalName = text(internalName);
  m_DisplayName = text(displayName);
  m_NextModule = text(nextModule);
  m_lTurnsToComplete = turns;
  m_lBonusValue = bonusValue;
  m_lCost = cost;
  m_TechRequirement = text(techRequirement);
  m_Description = text(description);
  m_Model = text(model);
  m_Thumbnail = text(thumbnail);
}

CAsteroidFieldMiningBaseModule* CAsteroidFieldMiningBaseModule::GetNextModule() const {
  return FindModule(m_NextModule);
}

// ---- Asteroid field

CAsteroidField::CAsteroidField() {
  m_lKind = OBJECT_KIND_ASTEROID_FIELD;
  SetThumbnailPath(kThumbnail);
  // The seed is saved: it comes from the rule draw alone, never from the
  // clock, so a seed gives one game and one saved file.
  m_lRandomSeed = crt_rand() % 100;
}

CAsteroidField::~CAsteroidField() = default;

classStar* CAsteroidField::GetStar() const {
  return g_pGalaxy != nullptr ? g_pGalaxy->Objects().GetStar(m_lStarIndex) : nullptr;
}

void CAsteroidField::SetStar(const classStar* star) {
  m_lStarIndex = star != nullptr ? star->GetIndex() : -1;
}

// Progress beyond the module's turns counts as finished: 5 turns with a progress of 7 gives 0, not
// -2. A type without a first module gives 0 as well, so 0 alone does not prove that a base can be
// built.
LONG CAsteroidField::GetBuildTurnsLeft() const {
  const CAsteroidFieldMiningBaseModule* module = FirstModuleOf(m_lMiningBaseType);
  return module != nullptr ? std::max<LONG>(0, module->m_lTurnsToComplete - m_lBuildProgress) : 0;
}

LONG CAsteroidField::GetBuildCost() const {
  const CAsteroidFieldMiningBaseModule* module = FirstModuleOf(m_lMiningBaseType);
  return module != nullptr ? module->m_lCost : 0;
}

LONG CAsteroidField::GetBuildTech() const { return TechIdOf(FirstModuleOf(m_lMiningBaseType)); }

// Asks the module rather than GetBuildTech, whose -1 does not say whether a technology is needed.
// A requirement that is named counts as needed whatever id it has.
bool CAsteroidField::BuildNeedsTech() const {
  const CAsteroidFieldMiningBaseModule* module = FirstModuleOf(m_lMiningBaseType);
  return module != nullptr && !module->m_TechRequirement.empty();
}

LONG CAsteroidField::GetAssignment(LONG slot) const { return IsSlot(slot) ? m_Assigned[slot] : 0; }

void CAsteroidField::SetAssignment(LONG slot, LONG value) {
  if (IsSlot(slot)) m_Assigned[slot] = value;
}

classPlanet* CAsteroidField::FindNearestOwnedPlanet(LONG slot) const {
  // Unowned planets carry owner -1 too, so without this test slot -1 would match them.
  if (slot == -1 || g_pGalaxy == nullptr) return nullptr;
  classPlanet* best = nullptr;
  LONG bestDistance = 0;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i) {
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
    if (planet == nullptr || planet->GetOwner() != slot) continue;
    const LONG distance = TileDistanceToObject(planet, TILE_METRIC_MAX);
    // The null test lets the first owned planet in whatever its distance; bestDistance starts at
    // 0, and no distance would be below that.
    if (best == nullptr || distance < bestDistance) {
      best = planet;
      bestDistance = distance;
    }
  }
  return best;
}

// The order of the steps matters. Index and position are set before the base registers with the
// sector mapper, SetType comes before CompleteUpgrade because it names the module to apply, and
// SetAsteroidField comes before UpdateBonusPlanet, which finds the field through the stored index.
CAsteroidFieldMiningBase* CAsteroidField::BuildMiningBase(LONG owner) {
  m_lBuildProgress = 0;
  if (m_lMiningBaseType == MINING_BASE_NONE || g_pGalaxy == nullptr) return nullptr;
  CAsteroidFieldMiningBase* base = g_pGalaxy->SmallObjects().NewMiningBase();
  if (base == nullptr) {
    DebugError("Memory allocation failure while building asteroid field mining base");
    return nullptr;
  }
  base->SetOwner(owner);
  SetOwner(owner);
  base->SetIndex(m_lIndex);
  base->SetPosition(m_Position);
  base->RegisterWithSectorMapper();
  base->SetType(m_lMiningBaseType);
  base->SetAsteroidField(this);
  // SetType has just made the type's first module the next one, so this applies it: a new base
  // starts with that module's bonus, and its second module becomes the next upgrade.
  base->CompleteUpgrade();
  g_pGalaxy->SmallObjects().AddMiningBase(m_lIndex, base);
  base->UpdateBonusPlanet(owner);

  if (m_pSectorMapper != nullptr) m_pSectorMapper->RemoveAsteroidField(this);
  m_lMiningBaseId = base->GetIndex();
  if (!base->UpdateHidden(static_cast<LONG>(g_ulLocalPlayerID))) base->PostMapMessage(MAP_MSG_SHOW);
  // The selection passes to the object that now stands on the tile; Demolish passes it back.
  if (IsSelected()) {
    SetSelected(false);
    base->SetSelected(true);
  }
  PostMapMessage(MAP_MSG_CHANGED);
  base->PostMapMessage(MAP_MSG_REBUILD);
  return base;
}

// The base id is cleared first because a field registers with the sector mapper only while it
// carries no base. The chosen base type stays, so a truck that later builds here without a new
// choice gets the same type again.
void CAsteroidField::ClearMiningBase() {
  m_lMiningBaseId = -1;
  SetSectorKey(NO_SECTOR_KEY);
  RegisterWithSectorMapper();
  m_lBuildProgress = 0;
  SetOwner(-1);
  PostMapMessage(MAP_MSG_CHANGED);
}

void CAsteroidField::OnShipArrived(classStarShip* ship) {
  if (ship == nullptr) return;
  // A truck that merely stops here, with another target or none, builds nothing but still loses
  // its remaining moves below.
  if (ship->IsSpaceTruck() && ship->m_pTargetAsteroidField == this) {
    // A truck the automatic mode sent here has chosen no type: it builds
    // the industrial base that mode builds where it stands.
    const LONG type = m_lMiningBaseType != MINING_BASE_NONE ? m_lMiningBaseType : MINING_BASE_INDUSTRIAL;
    ship->BuildMiningBase(this, type);
  }
  ship->m_lMovesLeft = 0;
}

void CAsteroidField::EvictForeignShips() {
  if (m_pSectorMapper == nullptr) return;
  // The ships are gathered into a separate list first, since PlaceOnEmptyTile moves them off the
  // tile while the loop runs.
  std::vector<classStarShip*> ships;
  m_pSectorMapper->GetShipsOnTile(GetTileX(), GetTileY(), ships, -1, false);
  for (classStarShip* ship : ships) {
    if (ship == nullptr || ship->IsRemoved() || ship->GetOwner() == m_lOwner) continue;
    ship->StopMiningBaseWork();
    ship->PlaceOnEmptyTile();
  }
}

// ---- Mining base

CAsteroidFieldMiningBase::CAsteroidFieldMiningBase() {
  m_lKind = OBJECT_KIND_MINING_BASE;
  SetThumbnailPath(kThumbnail);
}

CAsteroidFieldMiningBase::~CAsteroidFieldMiningBase() = default;

void CAsteroidFieldMiningBase::SetOwner(LONG slot) {
  // Has to look at the old owner before the call below replaces it. Only the old value counts, so
  // setting the same owner again, or -1, also marks an owned base as captured.
  if (m_lOwner != -1) m_lCaptured = 1;
  QVObject::SetOwner(slot);
}

// Leaves the base without any bonus until CompleteUpgrade runs. The total has to go back to 0 here
// because CompleteUpgrade adds to it. With no first module for the type the next name is empty,
// and CompleteUpgrade then does nothing.
void CAsteroidFieldMiningBase::SetType(LONG type) {
  m_lType = type;
  m_lBonusTotal = 0;
  m_CurrentModule.clear();
  const CAsteroidFieldMiningBaseModule* first = FirstModuleOf(type);
  m_NextModule = first != nullptr ? first->m_InternalName : std::string();
}

CAsteroidField* CAsteroidFieldMiningBase::GetAsteroidField() const {
  return g_pGalaxy != nullptr ? g_pGalaxy->Objects().GetAsteroidField(m_lFieldIndex) : nullptr;
}

void CAsteroidFieldMiningBase::SetAsteroidField(const CAsteroidField* field) {
  m_lFieldIndex = field != nullptr ? field->GetIndex() : -1;
}

CAsteroidFieldMiningBaseModule* CAsteroidFieldMiningBase::GetCurrentModule() const {
  return FindModule(m_CurrentModule);
}

CAsteroidFieldMiningBaseModule* CAsteroidFieldMiningBase::GetNextModule() const {
  return FindModule(m_NextModule);
}

void CAsteroidFieldMiningBase::CompleteUpgrade() {
  const CAsteroidFieldMiningBaseModule* next = GetNextModule();
  if (next == nullptr) return;
  // The sum is formed in 64 bits and then clamped, because adding two LONG values could overflow.
  m_lBonusTotal = ClampToLong(static_cast<long long>(m_lBonusTotal) + next->m_lBonusValue);
  SetThumbnailPath(next->m_Thumbnail.c_str());
  m_CurrentModule = next->m_InternalName;
  const CAsteroidFieldMiningBaseModule* after = next->GetNextModule();
  // The successor is looked up before its name is stored, so a name that finds no module ends the
  // chain here just as an empty one does.
  m_NextModule = after != nullptr ? after->m_InternalName : std::string();
  m_lUpgradeProgress = 0;
  PostMapMessage(MAP_MSG_REBUILD);
}

LONG CAsteroidFieldMiningBase::GetUpgradeTurnsLeft() const {
  const CAsteroidFieldMiningBaseModule* next = GetNextModule();
  return next != nullptr ? std::max<LONG>(0, next->m_lTurnsToComplete - m_lUpgradeProgress) : 0;
}

LONG CAsteroidFieldMiningBase::GetUpgradeCost() const {
  const CAsteroidFieldMiningBaseModule* next = GetNextModule();
  return next != nullptr ? next->m_lCost : 0;
}

// A module without a technology passes before the owner is looked up, so it does not need an
// empire in the owner's slot. The player is told only about a missing technology; a ship at the
// field or the end of the chain refuses silently.
bool CAsteroidFieldMiningBase::CanUpgrade(bool tell) {
  if (g_pGalaxy == nullptr || g_pGalaxy->Objects().HasShipAtAsteroidField(m_lFieldIndex)) return false;
  const CAsteroidFieldMiningBaseModule* next = GetNextModule();
  if (next == nullptr) return false;
  if (next->m_TechRequirement.empty()) return true;
  classCivilization* civ = EmpireInSlot(m_lOwner);
  if (civ == nullptr) return false;
  if (EmpireMeetsModuleTech(civ, next)) return true;
  if (tell) TellMiningTechMissing(m_lOwner, m_Name, next);
  return false;
}

// The choice is stored, not worked out on each query, and GetPlanetBonus trusts it. Without a
// field or an owned planet the stored index becomes -1, and no planet gets the bonus.
void CAsteroidFieldMiningBase::UpdateBonusPlanet(LONG slot) {
  const CAsteroidField* field = GetAsteroidField();
  SetBonusPlanet(field != nullptr ? field->FindNearestOwnedPlanet(slot) : nullptr);
}

classPlanet* CAsteroidFieldMiningBase::GetBonusPlanet() const {
  return g_pGalaxy != nullptr ? g_pGalaxy->Objects().GetPlanet(m_lBonusPlanet) : nullptr;
}

void CAsteroidFieldMiningBase::SetBonusPlanet(const classPlanet* planet) {
  m_lBonusPlanet = planet != nullptr ? planet->GetIndex() : -1;
}

LONG CAsteroidFieldMiningBase::GetPlanetBonus(classPlanet* planet, LONG kind, bool falloff) {
  // The null test also keeps a base without a bonus planet from matching a null argument in the
  // last comparison.
  if (IsRemoved() || planet == nullptr || kind != m_lType || GetAsteroidField() == nullptr ||
      GetBonusPlanet() != planet)
    return 0;
  if (!falloff) return m_lBonusTotal;
  // Farther planets get less, down to a third; never nothing.
  LONG distance = TileDistanceToObject(planet, TILE_METRIC_MAX) - 1;
  // A planet on the base's own tile would give -1 here and a factor of 1.1, more than the full
  // bonus.
  if (distance < 0) distance = 0;
  // With a total of 10, a planet 3 tiles away has distance 2 here, factor 0.8 and bonus 8. At 8
  // tiles 1.0 - 0.7 falls below the floor, so 0.33 applies and 3.3 is cut to 3. A total of 2 at
  // that distance gives 0.66, cut to 0 and raised to 1 below.
  const double factor = std::max(0.33, 1.0 - 0.1 * distance);
  const LONG bonus = TruncToLong(m_lBonusTotal * factor);
  return bonus < 1 ? 1 : bonus;
}

LONG CAsteroidFieldMiningBase::GetRefundValue() const {
  if (GetCurrentModule() == nullptr || g_pGalaxy == nullptr) return 0;
  // The chain comes from the data: the walk stops after as many steps as
  // there are modules, so a chain that loops back ends.
  const LONG limit = g_pGalaxy->Registries().GetMiningBaseModuleCount();
  long long refund = 0;
  LONG steps = 0;
  // Walks from the type's first module and stops at the one not yet built. When the chain is
  // complete m_NextModule is empty and the walk runs to the chain's end. Each cost is halved and
  // rounded down on its own: costs of 25 and 35 refund 12 + 17 = 29, not 30.
  for (const CAsteroidFieldMiningBaseModule* module = FirstModuleOf(m_lType);
       module != nullptr && module->m_InternalName != m_NextModule && steps < limit;
       module = module->GetNextModule(), ++steps)
    refund += module->m_lCost / 2;
  return ClampToLong(refund);
}

std::string CAsteroidFieldMiningBase::GetModelName() const {
  const CAsteroidFieldMiningBaseModule* module = GetCurrentModule();
  return module != nullptr ? module->m_Model : std::string();
}

// Starts from white and takes channels away: research is cyan, morale and industrial share yellow,
// population is green, and any other type stays white. The caller provides room for four floats,
// and alpha is always 1.
void CAsteroidFieldMiningBase::GetColor(LONG type, float out[4]) {
  float r = 1.0f, g = 1.0f, b = 1.0f;
  switch (type) {
    case MINING_BASE_RESEARCH:
      r = 0.0f;
      break;
    case MINING_BASE_MORALE:
    case MINING_BASE_INDUSTRIAL:
      b = 0.0f;
      break;
    case MINING_BASE_POPULATION:
      r = 0.0f;
      b = 0.0f;
      break;
    default:
      break;
  }
  out[0] = r;
  out[1] = g;
  out[2] = b;
  out[3] = 1.0f;
}

float CAsteroidFieldMiningBase::GetInfluenceRatio() {
  // A base has no colony: no bonus joins its own influence.
  return TileInfluenceRatio(GetTileX(), GetTileY(), m_lOwner, 0.0f);
}

LONG CAsteroidFieldMiningBase::GetAssignment(LONG slot) const { return IsSlot(slot) ? m_Assigned[slot] : 0; }

void CAsteroidFieldMiningBase::SetAssignment(LONG slot, LONG value) {
  if (IsSlot(slot)) m_Assigned[slot] = value;
}

void CAsteroidFieldMiningBase::OnShipArrived(classStarShip* ship) {
  if (ship == nullptr) return;
  // The moves end for every ship, before the upgrade is considered. CanUpgrade is asked without
  // telling, so a truck that arrives too early for the technology shows the player no message.
  ship->m_lMovesLeft = 0;
  if (ship->IsSpaceTruck() && ship->m_pTargetMiningBase == this && CanUpgrade(false))
    ship->UpgradeMiningBaseAt(this);
}

// Read GetRefundValue before calling this, since afterwards there is no current module and it
// returns 0. The object is not freed here, only emptied and flagged, so code still holding a
// pointer has to check IsRemoved.
void CAsteroidFieldMiningBase::Demolish() {
  // Fetched before m_lFieldIndex is cleared below, as the lookup depends on it. That clearing also
  // means a second call finds no field and cannot disturb a base built there since.
  CAsteroidField* field = GetAsteroidField();
  if (field != nullptr) field->ClearMiningBase();
  if (IsSelected()) {
    SetSelected(false);
    if (field != nullptr) field->SetSelected(true);
  }
  m_lFieldIndex = -1;
  m_lType = MINING_BASE_NONE;
  m_lBonusTotal = 0;
  m_CurrentModule.clear();
  m_NextModule.clear();
  m_lUnderAttack = 0;
  m_lUpgradeProgress = 0;
  SetActive(false);
  if (m_pSectorMapper != nullptr) m_pSectorMapper->RemoveMiningBase(this);
  UIRemoveObjectFromMap(this);
  SetRemoved(true);
}
