// The figures of an improvement definition that the planet windows show
// (the planet screen's project panel, the improvement summary, the agent
// placement window): the definition property, its label and unit entries
// in "PlanetWnd", and its icon under ".\Gfx\Improvements\"; the unit of an
// improvement's ability by ability number; and the badge of the three
// special improvement kinds.
#pragma once

#include <cstddef>

#include "core/edition.h"
#include "data/game_types.h"
#include "data/name_tables.h"
#include "data/planet_imp_database.h"
#include "platform/win_types.h"

// Where the figures' icons and badges live.
inline constexpr const char kImprovementStatFolder[] = ".\\Gfx\\Improvements\\";
// The unit entry that is a bare percent sign, written without a space.
inline constexpr const char kPercentUnit[] = "Percent";

struct ImprovementFigure {
  const char* title;     // label entry
  const char* unit;      // unit entry; null: none
  const char* value;     // the definition's property
  const char* picture;   // icon file
};

// In the order the windows list them, after maintenance and the ability.
inline constexpr ImprovementFigure kImprovementFigures[] = {
    {"BuildMenuIndustryLabel", "ManufacturingUnit", "Industry", "ImpStat_Manufacturing.png"},
    {"BuildMenuResearchLabel", "ResearchUnit", "Research", "ImpStat_Research.png"},
    {"BuildMenuFoodLabel", "FoodProductionPointsUnit", "Food", "ImpStat_FoodProduction.png"},
    {"BuildMenuManufacturingBonusLabel", kPercentUnit, "ManufactureBonus", "ImpStat_Manufacturing.png"},
    {"BuildMenuMoraleBonusLabel", kPercentUnit, "MoraleBonus", "ImpStat_Morale.png"},
    {"BuildMenuEconomicBonusLabel", kPercentUnit, "EconomicBonus", "ImpStat_Economics.png"},
    {"BuildMenuPrestigeBonusLabel", kPercentUnit, "PrestigeBonus", "ImpStat_Influence.png"},
    {"BuildMenuPlanetaryDefenseBonusLabel", kPercentUnit, "PlanetaryDefenseBonus", "ImpStat_Defense.png"},
    {"BuildMenuStarshipQualityBonusLabel", kPercentUnit, "StarshipQualityBonus", "ImpStat_StarshipQuality.png"},
    {"BuildMenuResearchBonusLabel", kPercentUnit, "ResearchBonus", "ImpStat_Research.png"},
    {"BuildMenuResistBonusLabel", kPercentUnit, "ResistBonus", "ImpStat_Resistance.png"},
    {"BuildMenuShipSpeedBonusLabel", nullptr, "ShipSpeedBonus", "ImpStat_ShipSpeedBonus.png"},
    {"BuildMenuPopulationBonusLabel", kPercentUnit, "PopulationGrowthBonus", "ImpStat_PopulationGrowth.png"},
    {"BuildMenuFoodProductionBonusLabel", kPercentUnit, "FoodProductionBonus", "ImpStat_FoodProduction.png"},
};
inline constexpr int kImprovementFigureCount = static_cast<int>(sizeof kImprovementFigures / sizeof *kImprovementFigures);

// The unit entry of an improvement's ability amount, by ability 0 to 35: a
// percentage but for the sensor and logistics ranges; the last five
// (colonisation abilities) and numbers outside the table have none. Their
// icons are g_ImpStatIcons'.
inline const char* AbilityUnit(LONG ability) {
  if (ability == ABILITY_SENSORS) return "SensorUnit";
  if (ability == ABILITY_LOGISTICS) return "LogisticsUnit";
  if (ability < 0 || ability > 30) return nullptr;
  return kPercentUnit;
}

// The picture of an ability's figure (g_ImpStatIcons'), empty outside the
// table; the base game's table ends with ability 29, so its ability 30 (a
// home planet's quality) shows no picture.
inline const char* AbilityIcon(LONG ability) {
  const std::size_t count = IsBaseEdition() ? kBaseImpStatIconCount : kImpStatIconCount;
  return ability >= 0 && static_cast<std::size_t>(ability) < count ? g_ImpStatIcons[ability] : "";
}

// An integer property of an improvement definition; 0 when the definition
// or the property is missing.
inline LONG ImprovementRecordInt(IPlanetImpDBRecord* record, const char* name) {
  DWORD value = 0;
  if (record != nullptr) record->FindInt(name, value);
  return static_cast<LONG>(value);
}

// The improvement kinds that carry a badge: its label and picture.
struct ImprovementKindBadge {
  LONG kind;
  const char* title;
  const char* picture;
};
inline constexpr ImprovementKindBadge kImprovementKindBadges[] = {
    {PLANETIMP_SUPER_PROJECT, "ImpTypeSuperProject", "ImpType_SuperProject.png"},
    {PLANETIMP_ACHIEVEMENT, "ImpTypeGalacticAchievement", "ImpType_GalacticAchievement.png"},
    {PLANETIMP_TRADE_GOOD, "ImpTypeTradeGood", "ImpType_TradeGood.png"},
};

// The badge of a kind; null for the kinds without one.
inline const ImprovementKindBadge* FindKindBadge(LONG kind) {
  for (const ImprovementKindBadge& badge : kImprovementKindBadges)
    if (badge.kind == kind) return &badge;
  return nullptr;
}
