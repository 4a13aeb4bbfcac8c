// The default factory's decision whether an empire may build an improvement
// on a planet.
#include <string>

#include "data/planet_imp_database.h"
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "galaxy/planet.h"
#include "galaxy/planet_surface.h"
#include "platform/safeguards.h"

// The first refusal that applies ends the check, so later tests can rely on the empire existing. A
// null planet is refused only at the end.
bool CDefaultPlanetImpFactory::CanBuild(IPlanetImpDBRecord* record, IPlanet* planet, LONG civIndex) {
  if (record == nullptr || g_pGalaxy == nullptr || civIndex == -1) return false;
  classCivilization* civ = g_pGalaxy->GetCivilization(static_cast<ULONG>(civIndex));
  if (civ == nullptr) return false;

  // Technologies: researched, and allowed by the empire's ethics.
  const LONG tech = static_cast<LONG>(record->GetInt("TechRequirementID"));
  // A requirement may be given by number, by name or both. Zero or an empty name means none in
  // that form, and each form present must be both researched and allowed.
  const std::string techName = record->GetString("S_TechRequirement");
  if (tech != 0 && !civ->HasTech(tech)) return false;
  if (!techName.empty() && !civ->HasTechNamed(techName.c_str())) return false;
  if (tech != 0 && !civ->IsTechAllowed(tech)) return false;
  if (!techName.empty() && !civ->IsTechAllowedNamed(techName.c_str())) return false;

  // Unique improvements: one per empire, or one in the galaxy.
  const DWORD id = record->GetInt("SpecialID");
  // Types not listed here have no uniqueness limit. A super project is refused on either sign: an
  // owned improvement with its internal name, or its ID in the empire's set.
  switch (record->GetType()) {
    case PLANETIMP_SUPER_PROJECT:
      if (civ->FindOwnedImprovement(record->GetString("S_InternalName").c_str()) != nullptr) return false;
      if (civ->m_SuperProjectIds.count(id) != 0) return false;
      break;
    // Only a major empire qualifies, and the ID must be absent from both the galaxy's record and
    // the empire's own set.
    case PLANETIMP_ACHIEVEMENT:
      if (civ->m_State != CIV_STATE_MAJOR || g_pGalaxy->HasGalaxyAchievement(id) ||
          civ->m_GalaxyAchievementIds.count(id) != 0)
        return false;
      break;
    case PLANETIMP_TRADE_GOOD:
      if (civ->m_State != CIV_STATE_MAJOR || g_pGalaxy->HasTradeGood(id) ||
          civ->m_TradeGoodIds.count(id) != 0)
        return false;
      break;
    default:
      break;
  }

  std::string name;
  // A record for which FindString finds no internal name skips the obsolescence test instead of
  // failing it.
  if (record->FindString("S_InternalName", name) && civ->IsImprovementObsolete(name.c_str())) return false;

  if (planet == nullptr) return false;
  IPlanetSurface* surface = planet->GetSurface();
  return surface != nullptr && !surface->IsPlacementLimitReached(record);
}
