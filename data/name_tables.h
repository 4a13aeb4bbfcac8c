// The fixed names that the data readers, the game rules and the screens
// share: the property names of planet-improvement records, the icon of each
// improvement ability, the default ship style of each player slot and the
// picture folders. Each text is defined here once and referred to by name.
//
// The prefix of a property name tells its value type (S_ text, F_ floating
// point, G_ a GUID, none an integer). Compile-time constants; any thread.
#pragma once

#include <cstddef>

// ---- Improvement property names
inline constexpr const char kPropFactory[] = "G_Factory";
inline constexpr const char kPropManufactureBonus[] = "ManufactureBonus";
inline constexpr const char kPropMoraleBonus[] = "MoraleBonus";
inline constexpr const char kPropEconomicBonus[] = "EconomicBonus";
inline constexpr const char kPropPrestigeBonus[] = "PrestigeBonus";
inline constexpr const char kPropPlanetaryDefenseBonus[] = "PlanetaryDefenseBonus";
inline constexpr const char kPropStarshipQualityBonus[] = "StarshipQualityBonus";
inline constexpr const char kPropResearchBonus[] = "ResearchBonus";
inline constexpr const char kPropResistBonus[] = "ResistBonus";
inline constexpr const char kPropShipSpeedBonus[] = "ShipSpeedBonus";
inline constexpr const char kPropPopulationGrowthBonus[] = "PopulationGrowthBonus";
inline constexpr const char kPropFoodProductionBonus[] = "FoodProductionBonus";
inline constexpr const char kPropIndustry[] = "Industry";
inline constexpr const char kPropResearch[] = "Research";
inline constexpr const char kPropMaintenance[] = "Maintenance";
inline constexpr const char kPropFood[] = "Food";
inline constexpr const char kPropCost[] = "Cost";
inline constexpr const char kPropName[] = "S_Name";
inline constexpr const char kPropInternalName[] = "S_InternalName";
inline constexpr const char kPropType[] = "S_Type";
inline constexpr const char kPropIconName[] = "S_IconName";
inline constexpr const char kPropQueryGraphicName[] = "S_QueryGraphicName";
inline constexpr const char kPropEnhanceLevel[] = "EnhanceLevel";
inline constexpr const char kPropAbilityType[] = "AbilityType";
inline constexpr const char kPropAbilityAmount[] = "AbilityAmount";
inline constexpr const char kPropAbilityFactor[] = "F_AbilityFactor";
inline constexpr const char kPropSpecialID[] = "SpecialID";
inline constexpr const char kPropTechRequirementID[] = "TechRequirementID";
inline constexpr const char kPropTechRequirement[] = "S_TechRequirement";
inline constexpr const char kPropAI[] = "AI";
inline constexpr const char kPropDescription[] = "S_Description";
inline constexpr const char kPropBriefDescription[] = "S_BriefDescription";
inline constexpr const char kPropPlacementLimit[] = "PlacementLimit";
inline constexpr const char kPropUpgradeTarget[] = "S_UpgradeTarget";
// Spelled as the data files spell it.
inline constexpr const char kPropIndestructible[] = "Indestructable";
inline constexpr const char kPropDataUpdateRequired[] = "S_DataUpdateRequired";
inline constexpr const char kPropCanHaveAgents[] = "CanHaveAgents";

// Every property name in the order above.
inline constexpr std::size_t kImprovementPropertyCount = 37;
extern const char* const g_ImprovementPropertyNames[kImprovementPropertyCount];
// The three the base program's records do not have.
inline constexpr std::size_t kExpansionOnlyPropertyCount = 3;
extern const char* const g_ExpansionOnlyPropertyNames[kExpansionOnlyPropertyCount];
// Whether the base program's records have the property.
bool IsBaseImprovementProperty(const char* name);
// Whether the name is one of the three only the expansion's records have.
bool IsExpansionOnlyImprovementProperty(const char* name);

// ---- Improvement ability icons
// The picture beside the text of improvement ability i, in kImprovementFolder;
// empty for abilities 31 to 35, which show none. The base program knows
// abilities 0 to 29 only.
inline constexpr std::size_t kImpStatIconCount = 36;
inline constexpr std::size_t kBaseImpStatIconCount = 30;
extern const char* const g_ImpStatIcons[kImpStatIconCount];
// The different icon files of the table (every non-empty entry once).
inline constexpr std::size_t kImpStatIconFileCount = 15;
extern const char* const g_ImpStatIconFiles[kImpStatIconFileCount];

// ---- Default ship styles
// The ship style an empire of player slot i gets when its race configuration
// names none. The base program has no such table: its empires get no style
// from it.
inline constexpr std::size_t kDefaultShipStyleCount = 36;
extern const char* const g_DefaultShipStyleNames[kDefaultShipStyleCount];

// ---- Picture folders (relative to the working folder; the letter case
// differs between them as the screens have always written them, and the
// file layer matches names without regard to case).
inline constexpr const char kImprovementQueryFolder[] = ".\\gfx\\Improvements\\query\\";
inline constexpr const char kImprovementFolder[] = ".\\Gfx\\Improvements\\";
inline constexpr const char kImprovementIconFolder[] = ".\\gfx\\Improvements\\icons\\";
inline constexpr const char kTerrainFolder[] = ".\\gfx\\Terrain\\";
inline constexpr const char kPlanetBonusFolder[] = "Gfx\\PlanetBonuses\\";
inline constexpr const char kGfxFolder[] = ".\\gfx\\";
