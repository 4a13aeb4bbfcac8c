// Starbase module definitions and starbase records: the keyword table, the
// module reader, costs, requirements, adding modules and the values the
// built modules give. The saved records are in starbase_save.cpp.
#include "objects/starbase.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "core/debug_log.h"
#include "core/property_bucket.h"
#include "data/planet_improvement.h"
#include "data/record_io.h"
#include "data/tech.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_research.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/object_types.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

// The position of a word is its ability code, so "RepairAssist" is 0 and "RepairSB" is 15. The
// order must match StarbaseAbility: saved records keep the codes and the ability block by that
// position.
const char* const kAbilityKeywords[SB_ABILITY_COUNT] = {
    "RepairAssist",   "AttackAssist",     "DefenseAssist",   "SpeedAssist",
    "SlowEnemies",    "ProductionAssist", "Trade",           "Culture",
    "Mining",         "StarbaseRange",    "RuinStar",        "ShipDocking",
    "StarbaseAttack", "StarbaseDefense",  "StarbaseSensors", "RepairSB"};

// Entry t of this table and of kDefenseKeys belongs to component t of the two module vectors;
// LoadFromXml walks both tables with one index.
const char* const kAttackKeys[3] = {"AttMassDriver", "AttBeam", "AttMissile"};
const char* const kDefenseKeys[3] = {"DefArmor", "DefShields", "DefPointDefense"};

// Adds without overflow: ability values are sums of data values, which are
// outside input.
LONG SaturatingAdd(LONG a, LONG b) { return ClampToLong(static_cast<long long>(a) + b); }

// A null text becomes an empty one. The limits passed for the names, the description, the model
// and the ability text are no larger than those Load applies, so a text kept here comes back whole
// from a saved record.
std::string Capped(const char* text, size_t maxChars) {
  std::string out = text != nullptr ? text : "";
  if (out.size() > maxChars) out.resize(maxChars);
  return out;
}

// Gives null instead of indexing with a bad slot, so a record still at its initial owner of -1 is
// simply treated as having no empire.
classCivilization* CivOfSlot(LONG slot) {
  if (g_pGalaxy == nullptr || slot < 0 || slot >= NUM_CIV_SLOTS) return nullptr;
  return g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
}

// Component 0..2 of a vector, or the three summed for -1, truncated.
LONG VectorValue(const float (&v)[3], LONG weaponClass) {
  if (weaponClass >= 0 && weaponClass < 3) return TruncToLong(v[weaponClass]);
  // The sum is truncated once, after adding. A vector of 1.5, 1.5, 1.5 gives 4 here but 1 for each
  // single class, so the three classes need not add up to the total.
  if (weaponClass == -1) return TruncToLong(static_cast<double>(v[0] + v[1] + v[2]));
  return 0;
}

}  // namespace

LONG StarbaseAbilityFromKeyword(const char* keyword) {
  if (keyword == nullptr) return SB_NO_ABILITY;
  for (LONG code = 0; code < SB_ABILITY_COUNT; ++code)
    if (plat::StrICmp(keyword, kAbilityKeywords[code]) == 0) return code;
  return SB_NO_ABILITY;
}

const char* StarbaseAbilityKeyword(LONG code) {
  return code >= 0 && code < SB_ABILITY_COUNT ? kAbilityKeywords[code] : nullptr;
}

LONG StarbaseModuleTypeFromText(const char* text) {
  if (text == nullptr || *text == '\0') return STARBASE_TYPE_UNTYPED;
  switch (plat::ToUpperAscii(*text)) {
    case 'C':
      return STARBASE_TYPE_CULTURE;
    case 'E':
      return STARBASE_TYPE_ECONOMIC;
    case 'M':
      // Only the whole word makes a military module; "Mining" and the like
      // are resource modules.
      return plat::StrICmp(text, "Military") == 0 ? STARBASE_TYPE_MILITARY : STARBASE_TYPE_RESOURCE;
    case 'R':
      return STARBASE_TYPE_RESERVED;
    default:
      // Any other first letter lands here, so an unrecognised word makes a module that fits every
      // starbase type.
      return STARBASE_TYPE_ANY;
  }
}

// ---- Module definitions ----

classStarbaseModule::classStarbaseModule(const char* keyName)
    : m_InternalName(Capped(keyName, kNameWidth - 1)) {}

bool classStarbaseModule::LoadFromXml(const CPropertyBucket& bucket) {
  // Keys the item lacks leave their fields alone. The numeric keys are tested with HasValue first,
  // since the default of 0 would otherwise wipe a value read earlier.
  if (const char* name = bucket.GetValueText("Name")) m_Name = Capped(name, kDefinitionNameChars);
  if (const char* text = bucket.GetValueText("Description")) m_Description = Capped(text, kNameWidth - 1);
  if (const char* model = bucket.GetValueText("Model")) m_Model = Capped(model, kModelWidth - 1);
  if (bucket.HasValue("ModuleSize")) m_lModuleSize = bucket.GetInt("ModuleSize", 0);
  if (bucket.HasValue("ModuleCost")) m_lCost = bucket.GetInt("ModuleCost", 0);
  if (bucket.HasValue("Type")) m_lStarbaseType = StarbaseModuleTypeFromText(bucket.GetValueText("Type"));
  if (const char* ability = bucket.GetValueText("StarbaseAbility")) {
    m_AbilityText = Capped(ability, kAbilityTextWidth - 1);
    const LONG code = StarbaseAbilityFromKeyword(m_AbilityText.c_str());
    // An unknown keyword replaces only the text; the ability code stays as it was.
    if (code != SB_NO_ABILITY) m_lAbility = code;
  }

  // The ability value sums the item's own value with its combat and sensor
  // values; an item that gives none of them keeps the value it had.
  bool valueGiven = false;
  // The sum starts at 0 for each item instead of at the stored value, so reading the same item
  // twice does not double it.
  LONG value = 0;
  auto addValue = [&](const char* key) {
    if (!bucket.HasValue(key)) return;
    // A key that is present counts even when its value is 0, which lets an item set the ability
    // value back to 0.
    valueGiven = true;
    value = SaturatingAdd(value, bucket.GetInt(key, 0));
  };
  addValue("StarbaseAbilityValue");
  for (int t = 0; t < 3; ++t) {
    if (bucket.HasValue(kAttackKeys[t])) m_Attack[t] = bucket.GetFloat(kAttackKeys[t], 0.0f);
    if (bucket.HasValue(kDefenseKeys[t])) m_Defense[t] = bucket.GetFloat(kDefenseKeys[t], 0.0f);
    addValue(kAttackKeys[t]);
    addValue(kDefenseKeys[t]);
  }
  addValue("SensorRange");
  // An item with StarbaseAbilityValue 2, AttBeam 3 and SensorRange 4 ends with 9 here, while the
  // beam component of m_Attack is 3.
  if (valueGiven) m_lAbilityValue = value;

  std::vector<std::string> names;
  bucket.GetValues("Tech_Requirement", names);
  std::vector<std::string> ids;
  bucket.GetValues("Tech_Requirement_ID", ids);
  // An item that names its technologies replaces the ones read before.
  if (!names.empty() || !ids.empty())
    for (LONG& tech : m_RequiredTechs) tech = 0;
  for (const std::string& name : names) {
    const LONG id = g_pGalaxy != nullptr ? g_pGalaxy->Techs().FindTechId(name.c_str(), true) : -1;
    if (id >= 0) {
      AddRequiredTech(id);
    } else if (g_pGalaxy != nullptr) {
      auto ref = std::make_unique<classUnknownTech>();
      // The placeholder finds its way back to the module by number, so m_lModuleNumber has to be
      // set before LoadFromXml runs; a fresh module still has -1.
      ref->m_OwnerId = m_lModuleNumber;
      CopyToField(ref->m_Name, sizeof(ref->m_Name), name.c_str());
      g_pGalaxy->Registries().UnresolvedModuleTechs().push_back(std::move(ref));
    }
  }
  // Ids are taken as written, without a lookup in the technology table. Text that does not start
  // with a number converts to 0, which leaves the slot empty.
  for (const std::string& id : ids) AddRequiredTech(std::atoi(id.c_str()));

  if (const char* required = bucket.GetValueText("Module_Requirement")) {
    // The search covers only modules the registry already holds, so a requirement on one that is
    // added later goes through the placeholder below.
    const classStarbaseModule* module =
        g_pGalaxy != nullptr ? g_pGalaxy->Registries().FindStarbaseModuleByName(required) : nullptr;
    if (module != nullptr) {
      m_lRequiredModule = module->m_lModuleNumber;
    } else {
      // Counts as met until the name is resolved.
      m_lRequiredModule = -1;
      if (g_pGalaxy != nullptr) {
        auto ref = std::make_unique<classUnknownTech>();
        ref->m_OwnerId = m_lModuleNumber;
        CopyToField(ref->m_Name, sizeof(ref->m_Name), required);
        g_pGalaxy->Registries().UnresolvedModuleRequirements().push_back(std::move(ref));
      }
    }
  }
  return true;
}

LONG classStarbaseModule::AddRequiredTech(LONG techId) {
  // 0 marks a free slot. Duplicates are not looked for: the same id added twice takes two of the
  // ten slots.
  for (LONG slot = 0; slot < kMaxRequiredTechs; ++slot) {
    if (m_RequiredTechs[slot] == 0) {
      m_RequiredTechs[slot] = techId;
      return slot;
    }
  }
  return kMaxRequiredTechs;
}

LONG classStarbaseModule::GetRequiredTech(LONG index) const {
  return index >= 0 && index < kMaxRequiredTechs ? m_RequiredTechs[index] : 0;
}

bool classStarbaseModule::CanEmpireBuild(classCivilization* civ) const {
  if (civ == nullptr) return false;
  // All ten slots are looked at and empty ones skipped, so a module without required technologies
  // is open to every empire. The required module is not tested here; that depends on the single
  // starbase and is left to HasRequiredModule.
  for (LONG tech : m_RequiredTechs)
    if (tech != 0 && (!civ->Research().HasTech(tech) || !civ->Research().IsTechAllowed(tech))) return false;
  return true;
}

LONG classStarbaseModule::GetModuleCost(classCivilization* civ) const {
  // The waiver needs an empire of ethical type 2. With a null empire the plain cost is returned.
  if (civ != nullptr && civ->Ethics().GetEthicalType() == 2) {
    DebugTrace("EVIL ETHICAL ALIGNMENT BONUS APPLIED - STARBASE MODULE FEE WAIVED - in GetModuleCost");
    return 0;
  }
  return m_lCost;
}

// ---- Starbase records ----

classStarbase::classStarbase(DWORD moduleSlots)
    : m_dwModuleSlots(moduleSlots), m_BuiltModules(moduleSlots, 0) {}

// The constructor sizes m_BuiltModules to m_dwModuleSlots, so testing against the slots also keeps
// the index inside the vector. The two must change together.
bool classStarbase::HasModule(LONG moduleNumber) const {
  return moduleNumber >= 0 && static_cast<DWORD>(moduleNumber) < m_dwModuleSlots &&
         m_BuiltModules[static_cast<size_t>(moduleNumber)] != 0;
}

// Counts module numbers, not builds: counts of 2, 0, 1 give 2, whereas AddModule raises
// m_dwBuiltCount once per build and would have reached 3. The model name depends on this count but
// is not refreshed here.
LONG classStarbase::RecountBuiltModules() {
  DWORD n = 0;
  for (LONG count : m_BuiltModules) n += count != 0 ? 1 : 0;
  m_dwBuiltCount = n;
  return static_cast<LONG>(n);
}

bool classStarbase::HasRequiredModule(const classStarbaseModule* module) const {
  if (module == nullptr) return false;
  const LONG required = module->GetRequiredModule();
  return required == 0 || required == -1 || HasModule(required);
}

LONG classStarbase::CountAvailableModules(bool needRequired) const {
  classCivilization* civ = CivOfSlot(m_lOwner);
  if (civ == nullptr || m_dwModuleSlots == 0 || g_pGalaxy == nullptr) return 0;
  LONG count = 0;
  for (DWORD number = 0; number < m_dwModuleSlots; ++number) {
    if (m_BuiltModules[number] != 0) continue;
    const classStarbaseModule* module =
        g_pGalaxy->Registries().FindStarbaseModuleById(static_cast<LONG>(number));
    if (module == nullptr) continue;
    if (module->m_lStarbaseType != STARBASE_TYPE_ANY && module->m_lStarbaseType != m_lType) continue;
    // Without needRequired, modules held back only by a missing required module are counted too.
    if (needRequired && !HasRequiredModule(module)) continue;
    // Repair modules never get a built count, so the first test in the loop cannot drop them; they
    // are left out by their ability instead.
    if (!civ->Research().MeetsTechRequirements(module) || module->m_lAbility == SB_REPAIR_SB) continue;
    ++count;
  }
  return count;
}

// Not const, because it also stores the number of fitting modules in m_lApplicableCount, which
// Save writes out.
float classStarbase::GetBuiltPercentage() {
  LONG applicable = 0;
  LONG built = 0;
  if (g_pGalaxy != nullptr) {
    for (const auto& module : g_pGalaxy->Registries().GetStarbaseModules()) {
      if (module->m_lStarbaseType != STARBASE_TYPE_ANY && module->m_lStarbaseType != m_lType) continue;
      // A repair module is never counted as built, so including it would keep the share below 100
      // for good.
      if (module->m_lAbility == SB_RUIN_STAR || module->m_lAbility == SB_REPAIR_SB) continue;
      ++applicable;
      built += HasModule(module->m_lModuleNumber) ? 1 : 0;
    }
  }
  m_lApplicableCount = applicable;
  // With 3 of 8 fitting modules built this gives 37.5; with no fitting module it gives 0 and
  // avoids the division.
  return applicable > 0 ? static_cast<float>(built) * 100.0f / static_cast<float>(applicable) : 0.0f;
}

void classStarbase::AddModuleValues(const classStarbaseModule& module) {
  const LONG ability = module.m_lAbility;
  // Only these four abilities feed a vector, and each takes one side of the module: a
  // defence-assist module adds its m_Defense, and its m_Attack goes nowhere.
  float* target = ability == SB_ATTACK_ASSIST    ? m_AttackAssist
                  : ability == SB_DEFENSE_ASSIST ? m_DefenseAssist
                  : ability == SB_ATTACK         ? m_Attack
                  : ability == SB_DEFENSE        ? m_Defense
                                                 : nullptr;
  if (target != nullptr) {
    const float* source =
        ability == SB_ATTACK_ASSIST || ability == SB_ATTACK ? module.m_Attack : module.m_Defense;
    for (int t = 0; t < 3; ++t) target[t] += source[t];
  }
  // The bound shuts out both SB_NO_ABILITY (-1) and SB_REPAIR_SB, which is the last code. Load
  // calls this method too when it rebuilds the values, so it must not touch the built counts.
  if (ability >= 0 && ability < SB_REPAIR_SB)
    m_Abilities[ability] = SaturatingAdd(m_Abilities[ability], module.m_lAbilityValue);
}

bool classStarbase::AddModule(const classStarbaseModule* module) {
  // Only the module number is checked, and a refusal leaves the record unchanged. Type,
  // technologies, required module and cost are not tested, so a caller has to settle those first.
  if (module == nullptr || module->m_lModuleNumber < 0 ||
      static_cast<DWORD>(module->m_lModuleNumber) >= m_dwModuleSlots)
    return false;
  // A repair module is spent on the spot: it is never counted as built.
  if (module->m_lAbility != SB_REPAIR_SB) {
    // This is a count, not a flag: building the same module again is accepted and adds its values
    // a second time.
    ++m_BuiltModules[static_cast<size_t>(module->m_lModuleNumber)];
    ++m_dwBuiltCount;
  }
  AddModuleValues(*module);
  if (module->m_lAbility == SB_CULTURE && g_pSectorMapper != nullptr) g_pSectorMapper->SetZOCDirty(true);
  if (module->m_lAbility == SB_RANGE && g_pSectorMapper != nullptr)
    g_pSectorMapper->SetCivUpdateFlag(true, NUM_CIV_SLOTS);
  // Has to follow the changes above, since the name is made from the built count and the ruin-star
  // value.
  UpdateModelName();
  return true;
}

// The constructor does not call this, so a new record has an empty model name until a module is
// added, a record is loaded or a caller asks for it.
void classStarbase::UpdateModelName() {
  const LONG ruin = GetAbilityValue(SB_RUIN_STAR);
  if (ruin > 0) {
    // A ruin-star value above 0 overrides the type's model. The limits belong to the next stage:
    // 29 gives stage 1, 30 gives 2, and 90 or more gives 4.
    const int stage = ruin < 30 ? 1 : ruin < 60 ? 2 : ruin < 90 ? 3 : 4;
    m_ModelName = "35battlebase0" + std::to_string(stage);
    return;
  }
  // The name stops changing at four modules: a military starbase with six built still uses
  // "MilitaryStarbase4".
  const DWORD n = m_dwBuiltCount < 4 ? m_dwBuiltCount : 4;
  const char* prefix = m_lType == STARBASE_TYPE_MILITARY   ? "MilitaryStarbase"
                       : m_lType == STARBASE_TYPE_ECONOMIC ? "EconomyStarbase"
                       : m_lType == STARBASE_TYPE_CULTURE  ? "CultureStarbase"
                                                           : "ResourceStarbase";
  m_ModelName = prefix + std::to_string(n);
}

float classStarbase::GetAbilityFactor(LONG code) const {
  if (code != SB_CULTURE) return 1.0f;
  classCivilization* civ = CivOfSlot(m_lOwner);
  IPlanetImprovement* wonder =
      civ != nullptr ? civ->Improvements().GetOwnedWonder("PropagandaMachine") : nullptr;
  // The wonder's field is the extra share, so 0.25 becomes a factor of 1.25.
  return wonder != nullptr ? wonder->GetFloat("F_AbilityFactor") + 1.0f : 1.0f;
}

LONG classStarbase::GetAbilityValue(LONG code) const {
  if (code < 0 || code >= SB_ABILITY_COUNT) return 0;
  const float factor = GetAbilityFactor(code);
  // A stored culture value of 10 with a factor of 1.25 gives 12. A factor of 0 or less is ignored
  // and the stored value returned unscaled.
  if (factor > 0.0f) return TruncToLong(static_cast<double>(m_Abilities[code]) * factor);
  return m_Abilities[code];
}

LONG classStarbase::GetStarbaseAttack(LONG weaponClass) const { return VectorValue(m_Attack, weaponClass); }
LONG classStarbase::GetStarbaseDefense(LONG weaponClass) const { return VectorValue(m_Defense, weaponClass); }
LONG classStarbase::GetAttackAssist(LONG weaponClass) const {
  return VectorValue(m_AttackAssist, weaponClass);
}
LONG classStarbase::GetDefenseAssist(LONG weaponClass) const {
  return VectorValue(m_DefenseAssist, weaponClass);
}

float classStarbase::GetRange() const {
  // A stored value of 4 gives a range of 12 tiles. ForEachAssistingStarbase makes the same sum
  // directly from m_Abilities, so a change to the rule, or a factor for SB_RANGE, has to be made
  // there as well.
  return static_cast<float>(GetAbilityValue(SB_RANGE)) + static_cast<float>(STARBASE_BASE_RANGE);
}

float classStarbase::GetCultureStrength() const {
  constexpr float kLeast = 6.0f;
  if (m_lType != STARBASE_TYPE_CULTURE || g_pGalaxy == nullptr) return kLeast;
  float sum = 0.0f;
  // Sums the definitions instead of reading the culture ability value, so a module built twice
  // counts once and the wonder's factor plays no part. The module's type decides, whatever its
  // ability; modules of STARBASE_TYPE_ANY add nothing. Values 2 and 3 make 5, which the minimum
  // lifts to 6.
  for (const auto& module : g_pGalaxy->Registries().GetStarbaseModules())
    if (module->m_lStarbaseType == STARBASE_TYPE_CULTURE && HasModule(module->m_lModuleNumber))
      sum += static_cast<float>(module->m_lAbilityValue);
  return sum > kLeast ? sum : kLeast;
}

LONG classStarbase::GetMiningYield() const {
  // A starbase on a resource yields 5 even without a mining module; a mining value of 3 makes it
  // 8.
  return m_pResource != nullptr ? GetAbilityValue(SB_MINING) + 5 : 0;
}

std::vector<LONG> classStarbase::GetBuildPriorityOrder(size_t count) const {
  std::vector<LONG> order;
  if (m_Pairs.size() != count) return order;
  std::vector<bool> seen(count, false);
  for (size_t place = 0; place < count; ++place) {
    const auto& [at, position] = m_Pairs[place];
    // Together with the size test this admits only a full permutation. For a count of 3, (0,2),
    // (1,0), (2,1) gives 2, 0, 1, while a second pair of (1,2) repeats position 2 and the whole
    // list is refused.
    if (at != static_cast<LONG>(place) || position < 0 || static_cast<size_t>(position) >= count ||
        seen[static_cast<size_t>(position)])
      return {};
    seen[static_cast<size_t>(position)] = true;
    order.push_back(position);
  }
  return order;
}

// The order is stored unchecked; GetBuildPriorityOrder does the checking when it reads it. Each
// place is written as its own index because the reader insists on that.
void classStarbase::SetBuildPriorityOrder(const std::vector<LONG>& order) {
  m_Pairs.clear();
  for (size_t place = 0; place < order.size(); ++place)
    m_Pairs.emplace_back(static_cast<LONG>(place), order[place]);
}

LONG classStarbase::GetResourceBonus(LONG category) const {
  if (m_pResource == nullptr) return 0;
  const LONG mining = GetAbilityValue(SB_MINING);
  // At -5 the sum at the end would be 0 too, so nothing is left to work out.
  if (mining == -5) return 0;
  const LONG kind = m_pResource->GetResourceType();
  bool served = false;
  // Each resource kind serves fixed categories: kind 2 serves two, the other listed kinds one, and
  // an unlisted kind none.
  switch (kind) {
    case 1:
      served = category == 9;
      break;
    case 2:
      served = category == 1 || category == 2;
      break;
    case 3:
      served = category == 0;
      break;
    case 4:
      served = category == 4;
      break;
    case 5:
      served = category == 8;
      break;
    default:
      break;
  }
  // The amount is the same as in GetMiningYield, so the two formulas need to stay in step.
  return served ? mining + 5 : 0;
}
