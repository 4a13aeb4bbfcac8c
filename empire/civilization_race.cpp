// An empire's race values, and the race file written from them.
#include "empire/civilization_race.h"

#include <pugixml.hpp>

#include "core/edition.h"
#include "core/xml_writer.h"
#include "data/race_config.h"
#include "data/tech.h"
#include "empire/civilization.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "platform/format.h"
#include "platform/safeguards.h"

namespace {

// The abilities under their upper-case keys only; logistics, which a race
// may lack, is written with the base of 4 then.
void WriteRaceAbilityKeys(pugi::xml_node& out, pugi::xml_node& race, classCivilization* civ) {
  for (int i = 0; i < NUM_ABILITIES; ++i) {
    // What counts is the sum of race value and adjustment: 2 with -2 gives 0, so 4 is written.
    // With 2 and 1 the plain race value 2 is written, and the adjustment does not reach this form
    // of the file.
    const bool lacksLogistics =
        i == ABILITY_LOGISTICS &&
        civ->Abilities().GetRaceAbility(i) + civ->Abilities().GetAbilityAdjustment(i) <= 0;
    XmlAddIntElement(out, race, GetRaceAbilityKey(i),
                     lacksLogistics ? 4 : civ->Abilities().GetRaceAbility(i));
  }
}

}  // namespace

// Copies the race field by field, so a new race field needs its own line here. The race id and the
// empire type, which WriteRaceXml also stores, are not copied: this empire keeps its own.
void CivRace::CopyRaceSettings(const classCivilization& other) {
  // Copying an empire onto itself would change no race value, yet would still drop the aligned
  // robot pictures below and set the ship style again.
  if (&other == &Civ()) return;
  Self().m_Name = other.Banner().m_Name;
  Self().m_DisplayName = other.Banner().m_DisplayName;
  Self().m_ShortEmpireName = other.Banner().m_ShortEmpireName;
  Self().m_RaceLeader = other.Banner().m_RaceLeader;
  Self().m_LeaderGender = other.Identity().m_LeaderGender;
  Self().m_Homeworld = other.Banner().m_Homeworld;
  Self().m_Homestar = other.Banner().m_Homestar;
  Self().m_Portrait = other.Banner().m_Portrait;
  Self().m_Logo = other.Banner().m_Logo;
  Self().m_RobotImage = other.Identity().m_RobotImage;
  Self().m_RobotMovie = other.Identity().m_RobotMovie;
  // The aligned variants are worked out from the plain ones on demand.
  Self().m_RobotImageAligned.clear();
  Self().m_RobotMovieAligned.clear();
  Self().m_DefaultTradePortrait = other.Identity().m_DefaultTradePortrait;
  Self().m_DefaultTradeMovie = other.Identity().m_DefaultTradeMovie;
  Self().m_FriendlyTradeMovie = other.Identity().m_FriendlyTradeMovie;
  Self().m_UnfriendlyTradeMovie = other.Identity().m_UnfriendlyTradeMovie;
  Self().m_RovereZavozuzMovie = other.Identity().m_RovereZavozuzMovie;
  Self().m_RaceMusic = other.Identity().m_RaceMusic;
  Self().m_AIPersonality = other.Identity().m_AIPersonality;
  // The tag and its id are copied as a pair, so that one never describes another race than the
  // other.
  Self().m_DialogueTag = other.Identity().m_DialogueTag;
  Self().m_DialogueTagID = other.Identity().m_DialogueTagID;
  // These four are members of this class and are set directly; the fields of the other topics are
  // reached through Self().
  m_AIAbilities = other.Race().m_AIAbilities;
  m_Aggression = other.Race().m_Aggression;
  m_FinancialResources = other.Race().m_FinancialResources;
  // The stored value is copied as it stands, whereas WriteRaceXml asks GetCPUUsage for the value
  // it writes.
  m_CPUUsage = other.Race().m_CPUUsage;
  Self().m_Alignment = other.Ethics().m_Alignment;
  Self().m_ResearchAdvantage = other.Identity().m_ResearchAdvantage;
  // Both arrays must be copied together: the logistics tests in this code judge an ability by the
  // sum of its race value and adjustment, so one without the other would give a different level.
  for (int i = 0; i < NUM_ABILITIES; ++i) {
    Self().m_RaceAbility[i] = other.Abilities().m_RaceAbility[i];
    Self().m_AbilityAdjust[i] = other.Abilities().m_AbilityAdjust[i];
  }
  Self().m_SuperAbility = other.Abilities().m_SuperAbility;
  Self().m_RaceColor = other.Banner().m_RaceColor;
  Self().m_ShadowColor = other.Banner().m_ShadowColor;
  Self().m_UndefendedStarColor = other.Banner().m_UndefendedStarColor;
  Self().m_DefendedStarColor = other.Banner().m_DefendedStarColor;
  Self().m_SectorColor = other.Banner().m_SectorColor;
  Self().m_BaseColor = other.Banner().m_BaseColor;
  Self().m_TrimColor = other.Banner().m_TrimColor;
  Self().m_EngineColor = other.Banner().m_EngineColor;
  Self().m_InterfaceColor = other.Banner().m_InterfaceColor;
  Self().m_ShipStyleName = other.Banner().m_ShipStyleName;
  // The style is set through its setter, separately from its name above. The race file stores only
  // the name.
  Self().SetShipStyle(other.Ships().GetShipStyle());
  Self().m_ModuleStyle = other.Banner().m_ModuleStyle;
  Self().m_PoliticalParty = other.Elections().m_PoliticalParty;
  Self().m_Description = other.Identity().m_Description;
  // The flag travels with the description it refers to.
  Self().m_GeneratedDescription = other.Identity().m_GeneratedDescription;
  Self().m_AbilitiesDescription = other.Identity().m_AbilitiesDescription;
}

// Builds the whole document first and hands the path over only in Save, so the early returns leave
// an existing file at that path untouched. The result is true only when Save answers 0. The civ is
// only read from.
bool WriteRaceXml(const char* path, classCivilization* civ) {
  if (!civ) return false;
  // The base game's race files are shorter: no race id, type, generated
  // description flag, AI settings, dialogue tag, robot or music entries,
  // super ability or numbered ability adjustments, and they are UTF-8.
  const bool base = IsBaseEdition();
  XmlDocumentWriter writer("Races", base ? "UTF-8" : "ISO-8859-1");
  pugi::xml_node root = writer.GetRootElement();
  if (!root) return false;
  // Receives the handle the writing helpers ask for; nothing here reads it back.
  pugi::xml_node out;

  pugi::xml_node checksum = root.append_child("DataChecksum");
  checksum.append_attribute("NoParse") = "1";
  // The list is plain text, independent of the element names written below: renaming an element
  // does not change it here. It also names FileID and SmallLogo, for which no element is written
  // below.
  XmlAddElement(out, checksum, "Ignore",
                "FileID,DisplayName,Description,Homeworld,Homestar,RaceLeader,ShortEmpireName,Portrait,"
                "DefaultTradePortrait,DefaultTradeMovie,FriendlyTradeMovie,UnfriendlyTradeMovie,"
                "RovereZavozuzMovie,Logo,SmallLogo,RaceColor,ShadowColor,UndefendedStarColor,"
                "DefendedStarColor,SectorColor,BaseColor,TrimColor,EngineColor,InterfaceColor,ShipStyle,"
                "ModuleStyle");

  pugi::xml_node race = root.append_child("Race");
  // An empire without an internal name is filed under its display name; if both are empty, so is
  // the attribute.
  race.append_attribute("Name") =
      civ->Banner().m_Name.empty() ? civ->Banner().m_DisplayName.c_str() : civ->Banner().m_Name.c_str();

  XmlAddIntElement(out, race, "ConfigVersion", static_cast<LONG>(GetRaceConfigVersion()));
  if (!base) {
    XmlAddIntElement(out, race, "RaceID", civ->Banner().m_RaceID);
    XmlAddIntElement(out, race, "CivType", civ->Banner().m_CivType);
  }
  XmlAddElement(out, race, "DisplayName", civ->Banner().m_DisplayName.c_str());
  XmlAddIntElement(out, race, "Alignment", civ->Ethics().m_Alignment);
  // The short name falls back to the display name in the same way, but DisplayName itself is
  // written as it stands.
  XmlAddElement(out, race, "ShortEmpireName",
                civ->Banner().m_ShortEmpireName.empty() ? civ->Banner().m_DisplayName.c_str()
                                                          : civ->Banner().m_ShortEmpireName.c_str());
  XmlAddElement(out, race, "RaceLeader", civ->Banner().m_RaceLeader.c_str());
  XmlAddElement(out, race, "Homeworld", civ->Banner().m_Homeworld.c_str());
  XmlAddElement(out, race, "Homestar", civ->Banner().m_Homestar.c_str());
  if (!base) XmlAddIntElement(out, race, "GeneratedDescription", civ->Identity().m_GeneratedDescription);
  XmlAddElement(out, race, "Description", civ->Identity().m_Description.c_str());
  if (!base) {
    XmlAddIntElement(out, race, "AIPersonality", civ->Identity().m_AIPersonality);
    XmlAddElement(out, race, "DialogueTag", civ->Identity().m_DialogueTag.c_str());
  }
  XmlAddElement(out, race, "Portrait", civ->Banner().m_Portrait.c_str());
  XmlAddElement(out, race, "DefaultTradePortrait", civ->Identity().m_DefaultTradePortrait.c_str());
  XmlAddElement(out, race, "DefaultTradeMovie", civ->Identity().m_DefaultTradeMovie.c_str());
  XmlAddElement(out, race, "FriendlyTradeMovie", civ->Identity().m_FriendlyTradeMovie.c_str());
  XmlAddElement(out, race, "UnfriendlyTradeMovie", civ->Identity().m_UnfriendlyTradeMovie.c_str());
  XmlAddElement(out, race, "RovereZavozuzMovie", civ->Identity().m_RovereZavozuzMovie.c_str());
  if (!base) {
    XmlAddElement(out, race, "RobotMovie", civ->Identity().m_RobotMovie.c_str());
    XmlAddElement(out, race, "RobotImage", civ->Identity().m_RobotImage.c_str());
    XmlAddElement(out, race, "RaceMusic", civ->Identity().m_RaceMusic.c_str());
  }
  XmlAddElement(out, race, "Logo", civ->Banner().m_Logo.c_str());
  XmlAddIntElement(out, race, "PoliticalParty", civ->Elections().m_PoliticalParty);
  XmlAddColorElement(out, race, "RaceColor", civ->Banner().m_RaceColor);
  XmlAddColorElement(out, race, "ShadowColor", civ->Banner().m_ShadowColor);
  XmlAddColorElement(out, race, "UndefendedStarColor", civ->Banner().m_UndefendedStarColor);
  XmlAddColorElement(out, race, "DefendedStarColor", civ->Banner().m_DefendedStarColor);
  XmlAddColorElement(out, race, "SectorColor", civ->Banner().m_SectorColor);
  XmlAddColorElement(out, race, "BaseColor", civ->Banner().m_BaseColor);
  XmlAddColorElement(out, race, "TrimColor", civ->Banner().m_TrimColor);
  XmlAddColorElement(out, race, "EngineColor", civ->Banner().m_EngineColor);
  XmlAddColorElement(out, race, "InterfaceColor", civ->Banner().m_InterfaceColor);
  XmlAddElement(out, race, "ShipStyle", civ->Banner().m_ShipStyleName.c_str());
  XmlAddIntElement(out, race, "ModuleStyle", civ->Banner().m_ModuleStyle);
  // Techs are stored by their text id, which has to be looked up in the galaxy. Without a galaxy
  // the file simply has no Tech elements and is still saved.
  if (g_pGalaxy) {
    for (LONG id = 0; id < civ->Research().m_NumTechs; ++id) {
      // Only techs whose points are exactly -1 are listed; 0 or a positive number leaves the tech
      // out.
      if (civ->Research().GetTechPoints(id) != -1) continue;
      const classTech* tech = g_pGalaxy->Techs().GetTech(id, true);
      // An index the lookup has no tech for is skipped, so the list may be shorter than the number
      // of matching entries.
      if (tech) XmlAddElement(out, race, "Tech", tech->m_ID.c_str());
    }
  }
  // The base game's file ends here with the abilities, so anything added below appears only in the
  // longer form.
  if (base) {
    WriteRaceAbilityKeys(out, race, civ);
    return writer.Save(path) == 0;
  }
  XmlAddIntElement(out, race, "AIAbilities", civ->Race().m_AIAbilities);
  XmlAddIntElement(out, race, "Aggression", civ->Race().m_Aggression);
  XmlAddIntElement(out, race, "FinancialResources", civ->Race().m_FinancialResources);
  XmlAddIntElement(out, race, "CPUUsage", civ->Race().GetCPUUsage());
  // The element is left out when there is no text, unlike Description, which is handed on even
  // when empty.
  if (!civ->Identity().m_AbilitiesDescription.empty()) {
    XmlAddElement(out, race, "AbilitiesDescription", civ->Identity().m_AbilitiesDescription.c_str());
  }
  XmlAddIntElement(out, race, "SuperAbility", civ->Abilities().m_SuperAbility);
  XmlAddElement(out, race, "ResearchAdvantage", civ->Identity().GetResearchAdvantage());
  // One buffer serves each numbered key in turn. The longest possible int needs 11 characters, so
  // with "Ability" and the terminator 19 of the 32 bytes are enough.
  char key[32];
  for (int i = 0; i < NUM_ABILITIES; ++i) {
    // The number is the ability's index, so index 3 gives Ability3. Reordering the abilities would
    // change which one a numbered element stands for. Each ability gets two elements: its race
    // value under the named key and its adjustment under the numbered one.
    plat::FormatTo(key, sizeof(key), "Ability%d", i);
    if (i == ABILITY_LOGISTICS) {
      // Logistics: a race without it is written with the base of 4.
      if (civ->Abilities().GetRaceAbility(i) + civ->Abilities().GetAbilityAdjustment(i) > 0) {
        XmlAddIntElement(out, race, GetRaceAbilityKey(i), civ->Abilities().GetRaceAbility(i));
        XmlAddIntElement(out, race, key, civ->Abilities().GetAbilityAdjustment(i));
      } else {
        // The adjustment is written as 0 rather than as it stands, so that the two elements add up
        // to exactly 4. With a race value of 1 and an adjustment of -1, keeping the -1 would make
        // 3.
        XmlAddIntElement(out, race, key, 0);
        XmlAddIntElement(out, race, GetRaceAbilityKey(i), 4);
      }
      // Logistics has already written both its elements; going on would write them a second time.
      continue;
    }
    // Other abilities have no such base: zero and negative values are written unchanged.
    XmlAddIntElement(out, race, GetRaceAbilityKey(i), civ->Abilities().GetRaceAbility(i));
    XmlAddIntElement(out, race, key, civ->Abilities().GetAbilityAdjustment(i));
  }
  return writer.Save(path) == 0;
}
