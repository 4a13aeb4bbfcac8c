// The shared fixed names (data/name_tables.h).
#include "data/name_tables.h"

#include <cstring>

#include "platform/safeguards.h"

// The array size comes from the header: one name too many does not compile, but one too few leaves
// a null pointer at the end, which the strcmp in IsBaseImprovementProperty would read. Change the
// count together with the list.
const char* const g_ImprovementPropertyNames[kImprovementPropertyCount] = {
    kPropFactory,
    kPropManufactureBonus,
    kPropMoraleBonus,
    kPropEconomicBonus,
    kPropPrestigeBonus,
    kPropPlanetaryDefenseBonus,
    kPropStarshipQualityBonus,
    kPropResearchBonus,
    kPropResistBonus,
    kPropShipSpeedBonus,
    kPropPopulationGrowthBonus,
    kPropFoodProductionBonus,
    kPropIndustry,
    kPropResearch,
    kPropMaintenance,
    kPropFood,
    kPropCost,
    kPropName,
    kPropInternalName,
    kPropType,
    kPropIconName,
    kPropQueryGraphicName,
    kPropEnhanceLevel,
    kPropAbilityType,
    kPropAbilityAmount,
    kPropAbilityFactor,
    kPropSpecialID,
    kPropTechRequirementID,
    kPropTechRequirement,
    kPropAI,
    kPropDescription,
    kPropBriefDescription,
    kPropPlacementLimit,
    kPropUpgradeTarget,
    kPropIndestructible,
    kPropDataUpdateRequired,
    kPropCanHaveAgents,
};

// These names also stand in g_ImprovementPropertyNames, so a further one of this kind belongs in
// both arrays, with both counts raised. 37 names less these 3 leave 34 for the base program.
const char* const g_ExpansionOnlyPropertyNames[kExpansionOnlyPropertyCount] = {
    kPropPopulationGrowthBonus, kPropFoodProductionBonus, kPropCanHaveAgents};

// The comparison is exact, including letter case; null gives false.
bool IsExpansionOnlyImprovementProperty(const char* name) {
  if (name == nullptr) return false;
  for (const char* only : g_ExpansionOnlyPropertyNames)
    if (std::strcmp(only, name) == 0) return true;
  return false;
}

// Takes the full table less the expansion names, which is why those are ruled out first. "Cost"
// gives true; "CanHaveAgents" gives false here and true above. An unknown name, or "cost" in small
// letters, gives false from both functions, so false here does not by itself mean an expansion
// property.
bool IsBaseImprovementProperty(const char* name) {
  if (name == nullptr || IsExpansionOnlyImprovementProperty(name)) return false;
  for (const char* known : g_ImprovementPropertyNames)
    if (std::strcmp(known, name) == 0) return true;
  return false;
}

namespace {
constexpr const char kGeneric[] = "ImpStat_Generic.png";
}  // namespace

// The position is the ability number, so an entry can't be moved, and one inserted in the middle
// would shift every later icon. Nothing checks the index, so callers have to keep it below 36. The
// last five entries are empty texts rather than null, which lets a caller test the first
// character. Ability 30 has the generic picture but lies outside the base program's 0 to 29.
const char* const g_ImpStatIcons[kImpStatIconCount] = {
    "ImpStat_Economics.png",         // 0
    kGeneric,                        // 1
    "ImpStat_Defense.png",           // 2
    kGeneric,                        // 3
    "ImpStat_Morale.png",            // 4
    "ImpStat_PopulationGrowth.png",  // 5
    kGeneric,                        // 6
    kGeneric,                        // 7
    "ImpStat_Research.png",          // 8
    "ImpStat_Influence.png",         // 9
    kGeneric,                        // 10
    "ImpStat_Diplomacy.png",         // 11
    "ImpStat_HitPoints.png",         // 12
    "ImpStat_Repair.png",            // 13
    "ImpStat_Sensors.png",           // 14
    kGeneric,                        // 15
    "ImpStat_Soldiering.png",        // 16
    kGeneric,                        // 17
    kGeneric,                        // 18
    kGeneric,                        // 19
    kGeneric,                        // 20
    kGeneric,                        // 21
    "ImpStat_Range.png",             // 22
    kGeneric,                        // 23
    kGeneric,                        // 24
    kGeneric,                        // 25
    kGeneric,                        // 26
    kGeneric,                        // 27
    "ImpStat_Logistics.png",         // 28
    "ImpStat_Miniaturization.png",   // 29
    kGeneric,                        // 30
    "",
    "",
    "",
    "",
    "",  // 31 to 35: no picture
};

// Kept by hand beside g_ImpStatIcons: 14 special pictures and the generic one make 15, so a new
// file name there needs an entry and a higher count here. The position is not an ability number:
// entry 1 here is the defense picture, while ability 1 shows the generic one.
const char* const g_ImpStatIconFiles[kImpStatIconFileCount] = {
    "ImpStat_Economics.png",        "ImpStat_Defense.png",         "ImpStat_Morale.png",
    "ImpStat_PopulationGrowth.png", "ImpStat_Research.png",        "ImpStat_Influence.png",
    "ImpStat_Diplomacy.png",        "ImpStat_HitPoints.png",       "ImpStat_Repair.png",
    "ImpStat_Sensors.png",          "ImpStat_Soldiering.png",      "ImpStat_Range.png",
    "ImpStat_Logistics.png",        "ImpStat_Miniaturization.png", kGeneric,
};

// The position is the player slot, so repeated names are separate entries and must not be merged.
// The run of slots 0 to 9 comes again at 11 to 20 and at 24 to 33; the slots between and after
// have their own choices, such as 23, the only one with "Morvanes Style".
const char* const g_DefaultShipStyleNames[kDefaultShipStyleCount] = {
    "Rovevu Rarevoza Style",       "Vorkash Empire Style",        "Selvani Resistance Style",
    "Orvanti Empire Style",        "Quelari Confederation Style", "Zyth Collective Style",
    "Dominion of Brakk Style",     "Vulnith Legion Style",        "Meskari Empire Style",
    "Aurelid Refuge Style",        "Rovevu Rarevoza Style",       "Rovevu Rarevoza Style",
    "Vorkash Empire Style",        "Selvani Resistance Style",    "Orvanti Empire Style",
    "Quelari Confederation Style", "Zyth Collective Style",       "Dominion of Brakk Style",
    "Vulnith Legion Style",        "Meskari Empire Style",        "Aurelid Refuge Style",
    "Rovevu Rarevoza Style",       "Vulnith Legion Style",        "Morvanes Style",
    "Rovevu Rarevoza Style",       "Vorkash Empire Style",        "Selvani Resistance Style",
    "Orvanti Empire Style",        "Quelari Confederation Style", "Zyth Collective Style",
    "Dominion of Brakk Style",     "Vulnith Legion Style",        "Meskari Empire Style",
    "Aurelid Refuge Style",        "Rovevu Rarevoza Style",       "Zyth Collective Style"};
