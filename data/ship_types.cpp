/*
 * Builds a ship design's statistics from its list of component definitions, and works out range,
 * fit, upkeep and refit cost from them. LoadFromDefinition fills the base record, copies it to the
 * current one and then adds the parts one by one; removing a part starts again from the base and
 * adds the remaining parts back. The component list and the current statistics must therefore
 * change together, through the methods that keep them in step. The owner is held as a race name
 * hash and resolved through ShipRules whenever a civilization is needed, so part costs depend on
 * the owner set at that moment.
 */
#include "data/ship_types.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/debug_log.h"
#include "core/text_helpers.h"
#include "data/component_def.h"
#include "data/ship_types_services.h"
#include "platform/format.h"
#include "platform/safeguards.h"

namespace {

// Ties the text of an "Ability" value to its bit and its alignment limit. A row with bit 0 sets an
// alignment byte and no ability.
struct AbilityBit {
  const char* name;
  DWORD bit;
  int alignment;  // 0 none, 1 sets good only, 2 sets evil only
};

const AbilityBit kAbilities[] = {
    {"Colonize", SHIP_ABILITY_COLONIZE, 0},
    {"Trade", SHIP_ABILITY_TRADE, 0},
    {"Troops", SHIP_ABILITY_TROOPS, 0},
    {"Stealth", SHIP_ABILITY_STEALTH, 0},
    {"DetectStealth", SHIP_ABILITY_DETECT_STEALTH, 0},
    {"Survey", SHIP_ABILITY_SURVEY, 0},
    {"ConstructStarbase", SHIP_ABILITY_CONSTRUCT_STARBASE, 0},
    {"Attack", SHIP_ABILITY_ARMED, 0},
    {"Detonate", SHIP_ABILITY_DETONATE, 0},
    {"Bombard", SHIP_ABILITY_BOMBARD, 0},
    {"Missile", SHIP_ABILITY_MISSILE, 0},
    {"Vampire", SHIP_ABILITY_VAMPIRE, 2},
    {"Heal", SHIP_ABILITY_REPAIR, 1},
    {"Wraith", SHIP_ABILITY_ENEMY_MORALE, 2},
    {"AntiWraith", SHIP_ABILITY_OWN_MORALE, 1},
    {"Starbase", SHIP_ABILITY_STARBASE, 0},
    {"ColonizeToxic", SHIP_ABILITY_COLONIZE_TOXIC, 0},
    {"ColonizeHeavyGravity", SHIP_ABILITY_COLONIZE_HEAVY_GRAVITY, 0},
    {"ColonizeWaterWorld", SHIP_ABILITY_COLONIZE_WATER_WORLD, 0},
    {"ColonizeBarren", SHIP_ABILITY_COLONIZE_BARREN, 0},
    {"SpaceTruck", SHIP_ABILITY_SPACE_TRUCK, 0},
    {"Spore", SHIP_ABILITY_SPORE, 0},
    {"GoodOnly", 0, 1},
    {"EvilOnly", 0, 2},
};

// A design's statistics sum its parts. The readers bound each part's values
// (kMaxComponentValue), but a design may hold any number of parts, so the
// sums saturate at the 32-bit limits instead of overflowing.
LONG SaturatedSum(std::int64_t sum) {
  return static_cast<LONG>(
      std::clamp<std::int64_t>(sum, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

// The amount is 64 bits wide, so the total is widened before the addition and cannot overflow on
// the way: 2147483647 plus 1 stays 2147483647.
void AddTo(LONG& total, std::int64_t amount) { total = SaturatedSum(total + amount); }

// A real truncated toward zero to a 32-bit value, held to the range the same
// way (NaN counts as 0): a design loaded from a saved game may carry any cost.
LONG SaturatedTrunc(double value) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for values a
  // LONG cannot hold.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<LONG>::max())) return std::numeric_limits<LONG>::max();
  if (value <= static_cast<double>(std::numeric_limits<LONG>::min())) return std::numeric_limits<LONG>::min();
  return static_cast<LONG>(value);
}

// Adds the value to range when it gives range (1 or more), counting the part.
void AddRangePart(LONG range, ShipStats& stats, LONG& rangeComponents) {
  // The sum and the count move together because GetRange uses both: the count is multiplied by the
  // range unit and the sum is added to that.
  if (range >= 1) {
    AddTo(stats.lRange, range);
    AddTo(rangeComponents, 1);
  }
}

// Runs parallel to kHullClassOfWord, so both arrays must keep the same order and length.
const char* kHullClassWords[] = {"Tiny", "Small", "Medium", "Large", "Huge", "Cargo", "Gigantic"};
// "Cargo" is tested before "Gigantic": a model holding both is class 6.
const LONG kHullClassOfWord[] = {0, 1, 2, 3, 4, 6, 5};

}  // namespace

// ---- ShipStats

bool ShipStats::SameAs(const ShipStats& o) const {
  // Since the floats are compared with !=, a record holding a NaN differs even from itself.
  if (lRange != o.lRange || lDetonateRadius != o.lDetonateRadius || lReserved != o.lReserved ||
      lHitPoints != o.lHitPoints || lSpeed != o.lSpeed || lSensorRange != o.lSensorRange ||
      lCapacity != o.lCapacity || lUsedSize != o.lUsedSize || lMaintenance != o.lMaintenance ||
      lCost != o.lCost || lTransportCapacity != o.lTransportCapacity || dwAbilities != o.dwAbilities)
    return false;
  for (int i = 0; i < 3; ++i)
    if (fAttack[i] != o.fAttack[i] || fDefense[i] != o.fDefense[i]) return false;
  return bGoodOnly == o.bGoodOnly && bEvilOnly == o.bEvilOnly;
}

namespace {

// Shifting the bytes out one at a time fixes the order as little-endian on any host. The caller's
// pointer moves on by four, so successive calls fill successive fields.
void PutU32(BYTE*& p, DWORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
  p[2] = static_cast<BYTE>(v >> 16);
  p[3] = static_cast<BYTE>(v >> 24);
  p += 4;
}

DWORD GetU32(const BYTE*& p) {
  DWORD v = static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
            (static_cast<DWORD>(p[3]) << 24);
  p += 4;
  return v;
}

// Copying the bits with memcpy avoids reading a float through a pointer of another type, which the
// language does not allow. BitsFloat is the inverse, so values survive a save exactly.
DWORD FloatBits(float f) {
  DWORD v;
  std::memcpy(&v, &f, 4);
  return v;
}

float BitsFloat(DWORD v) {
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

}  // namespace

// Twelve integers (48 bytes), six floats (24) and four single bytes make up the 76 of kSavedSize.
// Adding a field changes the saved layout and needs the same step in FromBytes.
void ShipStats::ToBytes(BYTE out[kSavedSize]) const {
  BYTE* p = out;
  const LONG ints[] = {lRange,       lDetonateRadius, lReserved,          lHitPoints,
                       lSpeed,       lSensorRange,    lCapacity,          lUsedSize,
                       lMaintenance, lCost,           lTransportCapacity, static_cast<LONG>(dwAbilities)};
  for (LONG v : ints) PutU32(p, static_cast<DWORD>(v));
  for (float f : fAttack) PutU32(p, FloatBits(f));
  for (float f : fDefense) PutU32(p, FloatBits(f));
  *p++ = bGoodOnly;
  *p++ = bEvilOnly;
  *p++ = 0;
  *p++ = 0;
}

void ShipStats::FromBytes(const BYTE in[kSavedSize]) {
  const BYTE* p = in;
  // Must list the fields in the order ToBytes writes them. The ability bits come twelfth and are
  // read separately, being a DWORD and not a LONG.
  LONG* ints[] = {&lRange,       &lDetonateRadius, &lReserved,         &lHitPoints,
                  &lSpeed,       &lSensorRange,    &lCapacity,         &lUsedSize,
                  &lMaintenance, &lCost,           &lTransportCapacity};
  for (LONG* v : ints) *v = static_cast<LONG>(GetU32(p));
  dwAbilities = GetU32(p);
  for (float& f : fAttack) f = BitsFloat(GetU32(p));
  for (float& f : fDefense) f = BitsFloat(GetU32(p));
  bGoodOnly = p[0];
  bEvilOnly = p[1];
}

// Bits and alignment bytes are only ever set here, never cleared, so values from a definition and
// from several parts accumulate in one record. "Vampire", for example, sets its bit and bEvilOnly.
// A text that matches no row is ignored.
void ApplyShipAbilities(const CPropertyBucket& bucket, ShipStats& stats) {
  std::vector<std::string> values;
  bucket.GetValues("Ability", values);
  for (const std::string& value : values) {
    for (const AbilityBit& a : kAbilities) {
      if (value != a.name) continue;
      stats.dwAbilities |= a.bit;
      if (a.alignment == 1) stats.bGoodOnly = 1;
      if (a.alignment == 2) stats.bEvilOnly = 1;
    }
  }
}

LONG GetShipDesignVersion() { return classShipTypes::kDesignRecordVersion; }

// ---- classShipTypes

classShipTypes::classShipTypes() {
  // Reset does not touch the creation turn or the parent, so they are set separately.
  Reset();
  m_lCreationTurn = ShipRules::CurrentTurn();
  m_lParent = -1;
}

classShipTypes::~classShipTypes() = default;

// The fields are copied by hand, so a new member has to be added here too. The component pointers
// are copied as they are: both designs then refer to the same definitions.
void classShipTypes::CopyFrom(const classShipTypes& source) {
  if (&source == this) return;
  m_BaseStats = source.m_BaseStats;
  m_Stats = source.m_Stats;
  m_lVersion = source.m_lVersion;
  m_lIdentifier = source.m_lIdentifier;
  m_Name = source.m_Name;
  m_DisplayName = source.m_DisplayName;
  m_Description = source.m_Description;
  m_Model = source.m_Model;
  m_RequiredTechs = source.m_RequiredTechs;
  m_lUserDefined = source.m_lUserDefined;
  m_lObsolete = source.m_lObsolete;
  m_lDeleted = source.m_lDeleted;
  m_lHidden = source.m_lHidden;
  m_lOwner = source.m_lOwner;
  m_lLogistics = source.m_lLogistics;
  m_lRangeComponents = source.m_lRangeComponents;
  m_Components = source.m_Components;
  m_lAIDesigned = source.m_lAIDesigned;
  m_lMod = source.m_lMod;
  m_lTemplate = source.m_lTemplate;
  m_lCreationTurn = source.m_lCreationTurn;
  m_lParent = source.m_lParent;
  m_lRoleSlot = source.m_lRoleSlot;
  m_pSourceDef = source.m_pSourceDef;
}

// Leaves the deleted, mod and template flags, the creation turn, the parent, the role slot and the
// source definition as they were. A reused object keeps those values unless the caller sets them.
void classShipTypes::Reset() {
  m_Components.clear();
  m_RequiredTechs.clear();
  m_lRangeComponents = 1;
  m_lLogistics = 0;
  m_lObsolete = 0;
  m_lHidden = 0;
  m_lVersion = 0;
  m_lAIDesigned = 0;
  m_lIdentifier = -1;
  m_BaseStats = ShipStats();
  m_Stats = ShipStats();
  // These two values go into the base record only. The current statistics stay at zero until a
  // rebuild copies the base over them.
  m_BaseStats.lRange = 1;
  m_BaseStats.lCapacity = 2147483647;
  m_lOwner = ShipRules::LocalPlayerNameHash();
  m_lUserDefined = 0;
  m_DisplayName.clear();
  m_Model.clear();
  m_Description.clear();
  m_Name.clear();
}

void classShipTypes::SetDescription(const char* text) {
  if (!text) {
    m_Description.clear();
    return;
  }
  const std::size_t n = std::strlen(text);
  // The buffer starts out zeroed and is two bytes longer than the source, so the text is still
  // terminated if all n characters are written.
  std::vector<char> out(n + 2, '\0');
  UnescapeText(text, out.data(), static_cast<unsigned>(n));
  m_Description = out.data();
}

// The count starts at 1, so a design without range parts still gets one range unit. If the unit
// were 10, parts of range 3 and 4 on a base of 0 would give 3 * 10 + 7 = 37.
LONG classShipTypes::GetRange() const { return m_lRangeComponents * ShipRules::RangeUnit() + m_Stats.lRange; }

// An index outside 0..2, other than -1, gives 0 instead of reading past the array.
float classShipTypes::GetAttack(LONG weaponClass) const {
  if (weaponClass == -1) return m_Stats.fAttack[0] + m_Stats.fAttack[1] + m_Stats.fAttack[2];
  if (weaponClass < 0 || weaponClass > 2) return 0.0f;
  return m_Stats.fAttack[weaponClass];
}

float classShipTypes::GetDefense(LONG defenseClass) const {
  if (defenseClass == -1) return m_Stats.fDefense[0] + m_Stats.fDefense[1] + m_Stats.fDefense[2];
  if (defenseClass < 0 || defenseClass > 2) return 0.0f;
  return m_Stats.fDefense[defenseClass];
}

// Unarmed ships pay the flat figure alone. Armed ones add a share of their cost, and only the sum
// is truncated: cost 250 and maintenance 2 give 7.5 + 2 = 9.5, so 9.
LONG classShipTypes::GetMaintenance() const {
  if (!IsArmed()) return m_Stats.lMaintenance;
  // Single-precision 0.03, as the upkeep of armed ships was always computed.
  return static_cast<LONG>(static_cast<float>(m_Stats.lCost) * 0.03f +
                           static_cast<float>(m_Stats.lMaintenance));
}

LONG classShipTypes::GetOwnerPlayer() const { return ShipRules::SlotOfRaceHash(m_lOwner); }

const classCivilization* classShipTypes::OwnerCivilization() const {
  return ShipRules::CivilizationOfRaceHash(m_lOwner);
}

bool classShipTypes::RequiresTech(LONG techId) const {
  for (LONG id : m_RequiredTechs)
    if (id == techId) return true;
  return false;
}

bool classShipTypes::IsNamed(const char* text) const {
  if (!text) return false;
  return m_Name == text || m_DisplayName == text;
}

bool classShipTypes::HasComponentNamed(const char* name) const {
  if (!name) return false;
  for (const CComponentDef* c : m_Components)
    if (c && c->GetName() && std::strcmp(c->GetName(), name) == 0) return true;
  return false;
}

void classShipTypes::GetComponentsOfClass(std::vector<CComponentDef*>& out, LONG componentClass) const {
  out.clear();
  for (CComponentDef* c : m_Components)
    if (c && c->GetComponentClass() == componentClass) out.push_back(c);
}

namespace {

// The cast makes a negative value a very large one, so -1 beats 50. Zero never counts, and if no
// part has a non-zero value the result is null.
CComponentDef* StrongestByKey(const std::vector<CComponentDef*>& components, const char* key) {
  CComponentDef* best = nullptr;
  DWORD bestValue = 0;
  for (CComponentDef* c : components) {
    if (!c) continue;
    const DWORD v = static_cast<DWORD>(c->GetInt(key, 0));
    if (v != 0 && v > bestValue) {
      best = c;
      bestValue = v;
    }
  }
  return best;
}

}  // namespace

CComponentDef* classShipTypes::GetStrongestWeapon() const { return StrongestByKey(m_Components, "Damage"); }

CComponentDef* classShipTypes::GetStrongestDefense() const {
  return StrongestByKey(m_Components, "Absorption");
}

// Goes through the parts in list order, whatever their component class, and stops at the first
// model name that contains one of the words. Within a name the order of the word table decides:
// "LargeCargo" gives 3, because "Large" is tested before "Cargo".
LONG classShipTypes::GetHullClass() const {
  for (const CComponentDef* c : m_Components) {
    if (!c) continue;
    const char* model = c->GetModelName();
    for (int i = 0; i < 7; ++i)
      if (std::strstr(model, kHullClassWords[i])) return kHullClassOfWord[i];
  }
  return 7;
}

// Prefix "A", model "Scout" and rotation 3 give "./Gfx/Thumbnails/A_ScoutR3.png"; for a template
// the file name becomes "A_T_ScoutR3.png".
void classShipTypes::GetThumbnailPath(const char* prefix, LONG rotation, std::string& out) const {
  const char* p = prefix ? prefix : "";
  if (m_lTemplate)
    out = plat::Format("./Gfx/Thumbnails/%s_T_%sR%d.png", p, m_Model.c_str(), rotation);
  else
    out = plat::Format("./Gfx/Thumbnails/%s_%sR%d.png", p, m_Model.c_str(), rotation);
}

// Multiplies before dividing, so that the percentage is not lost to integer division. Ability 20
// and hull capacity 150 give 120 * 150 / 100 = 180; a player other than the local one with
// intelligence above 95 gets 234.
LONG classShipTypes::GetCapacityFor(ULONG playerSlot) const {
  classCivilization* civ = ShipRules::Civilization(playerSlot);
  if (!civ) return 0;
  const LONG ability = ShipRules::MiniaturizationAbility(civ);
  // Unsigned arithmetic, as the capacity has always been scaled.
  DWORD capacity = static_cast<DWORD>(ability + 100) * static_cast<DWORD>(m_Stats.lCapacity) / 100u;
  if (playerSlot != g_ulLocalPlayerID && ShipRules::AIIntelligence(civ) > 95)
    capacity = static_cast<DWORD>(static_cast<double>(capacity) * 1.3);
  return static_cast<LONG>(capacity);
}

LONG classShipTypes::GetUsedSizeWith(const CComponentDef* component) const {
  LONG used = m_Stats.lUsedSize;
  if (!component) return used;
  AddTo(used, component->GetInt("Size", 0));
  if (component->HasValue("SizeMod")) AddTo(used, component->GetSizeForHull(m_Stats.lCapacity));
  return used;
}

bool classShipTypes::CanFitComponent(const CComponentDef* component, ULONG playerSlot) const {
  if (!component) return false;
  // The sum is formed in 64 bits, so large sizes cannot wrap round and seem to fit. A part's
  // hull-dependent size is taken from the design's own capacity, while the limit is the capacity
  // scaled for the player. An exact fit is accepted.
  const std::int64_t need = std::int64_t{m_Stats.lUsedSize} + component->GetInt("Size", 0) +
                            component->GetSizeForHull(m_Stats.lCapacity);
  return GetCapacityFor(playerSlot) >= need;
}

// Adds the bucket's technologies to the design's list. It serves definitions and components alike,
// and a known technology is listed once however many parts ask for it.
void classShipTypes::AddRequiredTechs(const CPropertyBucket& bucket) {
  std::vector<std::string> names;
  bucket.GetValues("Tech_Requirement", names);
  for (const std::string& name : names) {
    LONG alignment = 0;
    const LONG id = ShipRules::FindTechForDesign(name.c_str(), alignment);
    if (id != -1) {
      if (!RequiresTech(id)) m_RequiredTechs.push_back(id);
      // The alignment is applied even when the technology was already listed. It goes into the
      // current statistics only, so a rebuild sets it again only if a component asks for it.
      if (alignment == TECH_ALIGN_GOOD) m_Stats.bGoodOnly = 1;
      if (alignment == TECH_ALIGN_EVIL) m_Stats.bEvilOnly = 1;
      continue;
    }
    // "ImpossibleTech" is expected to have no match, so it is not logged, but like any unknown
    // name it still puts -1 in the list.
    if (name != "ImpossibleTech")
      DebugError("Unable to find required tech %s for %s.", name.c_str(),
                 bucket.GetString("Name", "Unknown"));
    m_RequiredTechs.push_back(-1);
  }
}

int classShipTypes::AddComponent(CComponentDef* component) {
  if (!component) return 0;
  m_Components.push_back(component);
  // The price is the one for the present owner, so the owner should be set before parts are added;
  // after a change of owner, RecalcCost brings the total up to date.
  AddTo(m_Stats.lCost, component->GetCostFor(OwnerCivilization()));
  const LONG size = component->GetInt("Size", 0);
  AddTo(m_Stats.lUsedSize, size);
  switch (component->GetInt("ComponentClass", 0)) {
    case COMPONENT_HULL:
      // Undoes the addition made above for every part: a hull of size 40 on an empty design takes
      // the used size from 0 to 40 and back to 0, and capacity becomes 40. Capacity, hit points
      // and logistics are assigned, so a later hull replaces them, while speed, range and sensor
      // range add up.
      AddTo(m_Stats.lUsedSize, -std::int64_t{size});  // the hull takes no space, it gives it
      m_Stats.lCapacity = size;
      m_Stats.lHitPoints = component->GetInt("HP", 0);
      AddTo(m_Stats.lSpeed, component->GetInt("Speed", 0));
      AddRangePart(component->GetInt("Range", 0), m_Stats, m_lRangeComponents);
      AddTo(m_Stats.lSensorRange, component->GetInt("SensorRange", 0));
      m_lLogistics = component->GetInt("Logistics", 0);
      break;
    case COMPONENT_DRIVE:
      AddTo(m_Stats.lSpeed, component->GetInt("Speed", 0));
      break;
    case COMPONENT_SENSOR:
      AddTo(m_Stats.lSensorRange, component->GetSensorRange());
      break;
    case COMPONENT_LIFESUPPORT:
      AddRangePart(component->GetRange(), m_Stats, m_lRangeComponents);
      break;
    case COMPONENT_WEAPON: {
      m_Stats.dwAbilities |= SHIP_ABILITY_ARMED;
      const LONG cls = component->GetInt("Class", 0);
      // A weapon of a class outside 0..2 still arms the ship but adds no attack value.
      if (cls >= 0 && cls <= 2) m_Stats.fAttack[cls] += static_cast<float>(component->GetInt("Damage", 0));
      break;
    }
    case COMPONENT_DEFENSE: {
      const LONG cls = component->GetInt("Class", 0);
      if (cls >= 0 && cls <= 2)
        m_Stats.fDefense[cls] += static_cast<float>(component->GetInt("Absorption", 0));
      break;
    }
    case COMPONENT_MODULE: {
      // Only these three modules carry passengers, 7500 each unless the part gives its own
      // "MaxCapacity". Other modules can still add range.
      const char* name = component->GetString("Name", "");
      if (std::strcmp(name, "ColonyModule") == 0 || std::strcmp(name, "TroopsModule") == 0 ||
          std::strcmp(name, "AdvTroopsModule") == 0)
        AddTo(m_Stats.lTransportCapacity, component->GetInt("MaxCapacity", 7500));
      AddRangePart(component->GetInt("Range", 0), m_Stats, m_lRangeComponents);
      break;
    }
    default:
      break;
  }
  // After the class step, so a hull's own size modifier applies to its own capacity.
  AddTo(m_Stats.lUsedSize, component->GetSizeForHull(m_Stats.lCapacity));
  ApplyShipAbilities(*component, m_Stats);
  AddRequiredTechs(*component);
  return 1;
}

void classShipTypes::RebuildFromComponents() {
  std::vector<CComponentDef*> components;
  // The list is moved out first because AddComponent appends to m_Components, which must not grow
  // while it is being walked. Null entries disappear here, since AddComponent refuses them.
  components.swap(m_Components);
  m_Stats = m_BaseStats;
  m_RequiredTechs.clear();
  // Cost comes from the parts alone, so a cost in the base record does not carry over.
  m_Stats.lCost = 0;
  m_lRangeComponents = 1;
  for (CComponentDef* c : components) AddComponent(c);
}

// The part is matched by pointer and only its first occurrence goes, so a design with two of the
// same keeps one. The statistics are rebuilt, not reduced, because ability bits, saturated sums
// and assigned hull values cannot be subtracted again.
int classShipTypes::RemoveComponent(CComponentDef* component) {
  if (!component || !HasComponentNamed(component->GetName())) return 0;
  for (auto it = m_Components.begin(); it != m_Components.end(); ++it) {
    if (*it != component) continue;
    m_Components.erase(it);
    RebuildFromComponents();
    return 1;
  }
  return 0;
}

void classShipTypes::Recalculate() {
  // The totals follow the components again, but the required technologies
  // stay as the design has them: its definition's own requirements (an
  // "ImpossibleTech" that keeps it from being built among them) come from
  // no component, and a rebuild would drop them.
  const std::vector<LONG> required = m_RequiredTechs;
  // A copy is walked because each pass changes the real list. A part is taken out and appended at
  // the end, so A, B, C becomes B, C, A, then C, A, B, and finally A, B, C again.
  const std::vector<CComponentDef*> order = m_Components;
  for (CComponentDef* c : order) {
    if (RemoveComponent(c)) AddComponent(c);
  }
  m_RequiredTechs = required;
}

void classShipTypes::StripToHull() {
  std::vector<CComponentDef*> kept;
  for (CComponentDef* c : m_Components) {
    if (!c) continue;
    const LONG cls = c->GetComponentClass();
    if (cls == COMPONENT_HULL || cls == COMPONENT_STRUCTURE) kept.push_back(c);
  }
  m_Components = kept;
  RebuildFromComponents();
  // Must follow the rebuild, which sets the abilities of the kept parts again. Clearing the base
  // record too stops a later rebuild from bringing back the abilities of the design's definition.
  m_BaseStats.dwAbilities = 0;
  m_Stats.dwAbilities = 0;
  m_RequiredTechs.clear();
  for (CComponentDef* c : m_Components) AddRequiredTechs(*c);
}

// Prices all parts again for the present owner and leaves the other statistics alone. Without an
// owning civilization the old cost stands.
void classShipTypes::RecalcCost() {
  const classCivilization* civ = OwnerCivilization();
  if (!civ) return;
  LONG cost = 0;
  for (const CComponentDef* c : m_Components)
    if (c) AddTo(cost, c->GetCostFor(civ));
  m_Stats.lCost = cost;
}

// Without a "Name" it returns 1 before changing anything. Otherwise the parts and technologies are
// appended to what the design already holds, so it expects a new design or one that has been
// Reset.
int classShipTypes::LoadFromDefinition(const CPropertyBucket& bucket) {
  if (!bucket.HasValue("Name")) return 1;
  m_DisplayName = bucket.GetString("DisplayName", "**Unnamed Ship**");
  m_Model = bucket.GetString("Model", "**No Model**");
  SetDescription(bucket.GetString("Description", "**No Description**"));
  m_lUserDefined = bucket.GetInt("UserDefined", 0);
  m_lMod = bucket.GetInt("Mod", 0);
  if (m_lMod) m_lUserDefined = 0;  // a mod's design is never the player's own
  m_BaseStats.lRange = bucket.GetInt("Range", 0);
  m_BaseStats.lDetonateRadius = bucket.GetInt("DetonateRadius", 0);
  m_BaseStats.lHitPoints = bucket.GetInt("HitPoints", 0);
  m_BaseStats.lSpeed = bucket.GetInt("Speed", 0);
  m_BaseStats.lSensorRange = bucket.GetInt("SensorRange", 0);
  m_BaseStats.lCapacity = bucket.GetInt("MaxCapacity", 0);
  m_BaseStats.lMaintenance = bucket.GetInt("Maintenance", 0);
  ApplyShipAbilities(bucket, m_BaseStats);
  // Has to come after the last base value is set and before the technologies and parts, which
  // write to the current statistics and would be wiped out by the copy.
  m_Stats = m_BaseStats;
  AddRequiredTechs(bucket);
  std::vector<std::string> names;
  bucket.GetValues("Component", names);
  for (const std::string& name : names) {
    CComponentDef* def = FindComponentDef(name.c_str());
    if (def) AddComponent(def);  // unknown parts are skipped without a word
  }
  return 0;
}

// Only the other design is tested for being obsolete, so swapping the two can change the answer.
// The component lists are not compared: different parts with equal totals count as the same.
bool classShipTypes::HasSameStats(const classShipTypes& other) const {
  if (other.m_lObsolete) return false;
  return m_Stats.SameAs(other.m_Stats);
}

LONG classShipTypes::GetUpgradeCost(const classShipTypes& newDesign) const {
  const ShipStats& cur = m_Stats;
  const ShipStats& nxt = newDesign.m_Stats;
  LONG d = SaturatedSum(static_cast<std::int64_t>(nxt.lCost) - cur.lCost);
  // A cheaper design is charged a fixed difference: from cost 100 to 80 the base is 8 + 25 = 33,
  // and 33 * 0.6 = 19.8 truncates to 19. Equal costs keep a difference of 0.
  if (d < 0) d = 25;
  const LONG base = SaturatedTrunc(static_cast<double>(nxt.lCost) * 0.1 + static_cast<double>(d));
  // The multiplier is a double; only the increments are single-precision
  // constants. Summed in single precision it lands just under its value
  // (2.2 becomes 2.1999998) and the truncation below loses a whole point.
  double m = 1.0;
  auto gained = [&](DWORD bit) { return (nxt.dwAbilities & bit) && !(cur.dwAbilities & bit); };
  // This one assigns where the others add, so it must stay first or it would discard their
  // increments.
  if (gained(SHIP_ABILITY_CONSTRUCT_STARBASE)) m = 1.1;
  if (gained(SHIP_ABILITY_TROOPS)) m += 1.0f;
  if (gained(SHIP_ABILITY_TRADE)) m += 0.1f;
  for (int i = 0; i < 3; ++i) {
    // Counts only when the new value is more than double the old: 5 to 10 adds nothing, 5 to 11
    // does. From 0, any positive value counts.
    if (cur.fAttack[i] * 2.0f < nxt.fAttack[i]) m += 0.1f;
    if (cur.fDefense[i] * 2.0f < nxt.fDefense[i]) m += 0.1f;
  }
  // A negative r is read as unsigned, as the refit formula reads it; the
  // result still stops at the top of the range.
  const LONG r = SaturatedTrunc(static_cast<double>(base) * m);
  // An r of -1 is read as 4294967295; six tenths of that is still above the LONG range, so the
  // result is 2147483647.
  return SaturatedTrunc(static_cast<double>(static_cast<DWORD>(r)) * 0.6);
}

// Ownership is tested first, by comparing race name hashes, so another civilization's design is
// refused before its configuration is looked up.
bool classShipTypes::IsUsableBy(const classCivilization* civ) const {
  if (!civ || ShipRules::NameHash(civ) != m_lOwner) return false;
  return ShipRules::ShipConfigExists(this, civ);
}
