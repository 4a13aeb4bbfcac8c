// An empire's race values, and the race file written from them.
#include <pugixml.hpp>

#include "core/edition.h"
#include "core/xml_writer.h"
#include "data/race_config.h"
#include "data/tech.h"
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "platform/format.h"
#include "platform/safeguards.h"

namespace {

// The abilities under their upper-case keys only; logistics, which a race
// may lack, is written with the base of 4 then.
void WriteRaceAbilityKeys(pugi::xml_node& out, pugi::xml_node& race, classCivilization* civ) {
  for (int i = 0; i < NUM_ABILITIES; ++i) {
    const bool lacksLogistics =
        i == ABILITY_LOGISTICS && civ->GetRaceAbility(i) + civ->GetAbilityAdjustment(i) <= 0;
    XmlAddIntElement(out, race, GetRaceAbilityKey(i), lacksLogistics ? 4 : civ->GetRaceAbility(i));
  }
}

}  // namespace

void CivRace::CopyRaceSettings(const classCivilization& other) {
  if (&other == &Civ()) return;
  Self().m_Name = other.m_Name;
  Self().m_DisplayName = other.m_DisplayName;
  Self().m_ShortEmpireName = other.m_ShortEmpireName;
  Self().m_RaceLeader = other.m_RaceLeader;
  Self().m_LeaderGender = other.m_LeaderGender;
  Self().m_Homeworld = other.m_Homeworld;
  Self().m_Homestar = other.m_Homestar;
  Self().m_Portrait = other.m_Portrait;
  Self().m_Logo = other.m_Logo;
  Self().m_RobotImage = other.m_RobotImage;
  Self().m_RobotMovie = other.m_RobotMovie;
  // The aligned variants are worked out from the plain ones on demand.
  Self().m_RobotImageAligned.clear();
  Self().m_RobotMovieAligned.clear();
  Self().m_DefaultTradePortrait = other.m_DefaultTradePortrait;
  Self().m_DefaultTradeMovie = other.m_DefaultTradeMovie;
  Self().m_FriendlyTradeMovie = other.m_FriendlyTradeMovie;
  Self().m_UnfriendlyTradeMovie = other.m_UnfriendlyTradeMovie;
  Self().m_RovereZavozuzMovie = other.m_RovereZavozuzMovie;
  Self().m_RaceMusic = other.m_RaceMusic;
  Self().m_AIPersonality = other.m_AIPersonality;
  Self().m_DialogueTag = other.m_DialogueTag;
  Self().m_DialogueTagID = other.m_DialogueTagID;
  m_AIAbilities = other.m_AIAbilities;
  m_Aggression = other.m_Aggression;
  m_FinancialResources = other.m_FinancialResources;
  m_CPUUsage = other.m_CPUUsage;
  Self().m_Alignment = other.m_Alignment;
  Self().m_ResearchAdvantage = other.m_ResearchAdvantage;
  for (int i = 0; i < NUM_ABILITIES; ++i) {
    Self().m_RaceAbility[i] = other.m_RaceAbility[i];
    Self().m_AbilityAdjust[i] = other.m_AbilityAdjust[i];
  }
  Self().m_SuperAbility = other.m_SuperAbility;
  Self().m_RaceColor = other.m_RaceColor;
  Self().m_ShadowColor = other.m_ShadowColor;
  Self().m_UndefendedStarColor = other.m_UndefendedStarColor;
  Self().m_DefendedStarColor = other.m_DefendedStarColor;
  Self().m_SectorColor = other.m_SectorColor;
  Self().m_BaseColor = other.m_BaseColor;
  Self().m_TrimColor = other.m_TrimColor;
  Self().m_EngineColor = other.m_EngineColor;
  Self().m_InterfaceColor = other.m_InterfaceColor;
  Self().m_ShipStyleName = other.m_ShipStyleName;
  Self().SetShipStyle(other.GetShipStyle());
  Self().m_ModuleStyle = other.m_ModuleStyle;
  Self().m_PoliticalParty = other.m_PoliticalParty;
  Self().m_Description = other.m_Description;
  Self().m_GeneratedDescription = other.m_GeneratedDescription;
  Self().m_AbilitiesDescription = other.m_AbilitiesDescription;
}

bool WriteRaceXml(const char* path, classCivilization* civ) {
  if (!civ) return false;
  // The base game's race files are shorter: no race id, type, generated
  // description flag, AI settings, dialogue tag, robot or music entries,
  // super ability or numbered ability adjustments, and they are UTF-8.
  const bool base = IsBaseEdition();
  XmlDocumentWriter writer("Races", base ? "UTF-8" : "ISO-8859-1");
  pugi::xml_node root = writer.GetRootElement();
  if (!root) return false;
  pugi::xml_node out;

  pugi::xml_node checksum = root.append_child("DataChecksum");
  checksum.append_attribute("NoParse") = "1";
  XmlAddElement(out, checksum, "Ignore",
                "FileID,DisplayName,Description,Homeworld,Homestar,RaceLeader,ShortEmpireName,Portrait,"
                "DefaultTradePortrait,DefaultTradeMovie,FriendlyTradeMovie,UnfriendlyTradeMovie,"
                "RovereZavozuzMovie,Logo,SmallLogo,RaceColor,ShadowColor,UndefendedStarColor,"
                "DefendedStarColor,SectorColor,BaseColor,TrimColor,EngineColor,InterfaceColor,ShipStyle,"
                "ModuleStyle");

  pugi::xml_node race = root.append_child("Race");
  race.append_attribute("Name") = civ->m_Name.empty() ? civ->m_DisplayName.c_str() : civ->m_Name.c_str();

  XmlAddIntElement(out, race, "ConfigVersion", static_cast<LONG>(GetRaceConfigVersion()));
  if (!base) {
    XmlAddIntElement(out, race, "RaceID", civ->m_RaceID);
    XmlAddIntElement(out, race, "CivType", civ->m_CivType);
  }
  XmlAddElement(out, race, "DisplayName", civ->m_DisplayName.c_str());
  XmlAddIntElement(out, race, "Alignment", civ->m_Alignment);
  XmlAddElement(out, race, "ShortEmpireName",
                civ->m_ShortEmpireName.empty() ? civ->m_DisplayName.c_str() : civ->m_ShortEmpireName.c_str());
  XmlAddElement(out, race, "RaceLeader", civ->m_RaceLeader.c_str());
  XmlAddElement(out, race, "Homeworld", civ->m_Homeworld.c_str());
  XmlAddElement(out, race, "Homestar", civ->m_Homestar.c_str());
  if (!base) XmlAddIntElement(out, race, "GeneratedDescription", civ->m_GeneratedDescription);
  XmlAddElement(out, race, "Description", civ->m_Description.c_str());
  if (!base) {
    XmlAddIntElement(out, race, "AIPersonality", civ->m_AIPersonality);
    XmlAddElement(out, race, "DialogueTag", civ->m_DialogueTag.c_str());
  }
  XmlAddElement(out, race, "Portrait", civ->m_Portrait.c_str());
  XmlAddElement(out, race, "DefaultTradePortrait", civ->m_DefaultTradePortrait.c_str());
  XmlAddElement(out, race, "DefaultTradeMovie", civ->m_DefaultTradeMovie.c_str());
  XmlAddElement(out, race, "FriendlyTradeMovie", civ->m_FriendlyTradeMovie.c_str());
  XmlAddElement(out, race, "UnfriendlyTradeMovie", civ->m_UnfriendlyTradeMovie.c_str());
  XmlAddElement(out, race, "RovereZavozuzMovie", civ->m_RovereZavozuzMovie.c_str());
  if (!base) {
    XmlAddElement(out, race, "RobotMovie", civ->m_RobotMovie.c_str());
    XmlAddElement(out, race, "RobotImage", civ->m_RobotImage.c_str());
    XmlAddElement(out, race, "RaceMusic", civ->m_RaceMusic.c_str());
  }
  XmlAddElement(out, race, "Logo", civ->m_Logo.c_str());
  XmlAddIntElement(out, race, "PoliticalParty", civ->m_PoliticalParty);
  XmlAddColorElement(out, race, "RaceColor", civ->m_RaceColor);
  XmlAddColorElement(out, race, "ShadowColor", civ->m_ShadowColor);
  XmlAddColorElement(out, race, "UndefendedStarColor", civ->m_UndefendedStarColor);
  XmlAddColorElement(out, race, "DefendedStarColor", civ->m_DefendedStarColor);
  XmlAddColorElement(out, race, "SectorColor", civ->m_SectorColor);
  XmlAddColorElement(out, race, "BaseColor", civ->m_BaseColor);
  XmlAddColorElement(out, race, "TrimColor", civ->m_TrimColor);
  XmlAddColorElement(out, race, "EngineColor", civ->m_EngineColor);
  XmlAddColorElement(out, race, "InterfaceColor", civ->m_InterfaceColor);
  XmlAddElement(out, race, "ShipStyle", civ->m_ShipStyleName.c_str());
  XmlAddIntElement(out, race, "ModuleStyle", civ->m_ModuleStyle);
  if (g_pGalaxy) {
    for (LONG id = 0; id < civ->m_NumTechs; ++id) {
      if (civ->GetTechPoints(id) != -1) continue;
      const classTech* tech = g_pGalaxy->GetTech(id, true);
      if (tech) XmlAddElement(out, race, "Tech", tech->m_ID.c_str());
    }
  }
  if (base) {
    WriteRaceAbilityKeys(out, race, civ);
    return writer.Save(path) == 0;
  }
  XmlAddIntElement(out, race, "AIAbilities", civ->m_AIAbilities);
  XmlAddIntElement(out, race, "Aggression", civ->m_Aggression);
  XmlAddIntElement(out, race, "FinancialResources", civ->m_FinancialResources);
  XmlAddIntElement(out, race, "CPUUsage", civ->GetCPUUsage());
  if (!civ->m_AbilitiesDescription.empty()) {
    XmlAddElement(out, race, "AbilitiesDescription", civ->m_AbilitiesDescription.c_str());
  }
  XmlAddIntElement(out, race, "SuperAbility", civ->m_SuperAbility);
  XmlAddElement(out, race, "ResearchAdvantage", civ->GetResearchAdvantage());
  char key[32];
  for (int i = 0; i < NUM_ABILITIES; ++i) {
    plat::FormatTo(key, sizeof(key), "Ability%d", i);
    if (i == ABILITY_LOGISTICS) {
      // Logistics: a race without it is written with the base of 4.
      if (civ->GetRaceAbility(i) + civ->GetAbilityAdjustment(i) > 0) {
        XmlAddIntElement(out, race, GetRaceAbilityKey(i), civ->GetRaceAbility(i));
        XmlAddIntElement(out, race, key, civ->GetAbilityAdjustment(i));
      } else {
        XmlAddIntElement(out, race, key, 0);
        XmlAddIntElement(out, race, GetRaceAbilityKey(i), 4);
      }
      continue;
    }
    XmlAddIntElement(out, race, GetRaceAbilityKey(i), civ->GetRaceAbility(i));
    XmlAddIntElement(out, race, key, civ->GetAbilityAdjustment(i));
  }
  return writer.Save(path) == 0;
}
