// An empire's planet improvements: the completed ones it owns, which have
// become obsolete for it, and the rules that ask the empire about
// improvements (whether it may build one, what an invasion tactic costs it).
#include <algorithm>
#include <iterator>
#include <limits>
#include <string>

#include "data/high_score.h"
#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "data/tech.h"
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "platform/safeguards.h"

void classCivilization::AddOwnedImprovement(IPlanetImprovement* improvement) {
  if (improvement == nullptr) return;
  for (const CCoreRef<IPlanetImprovement>& owned : m_OwnedImprovements)
    if (owned.Get() == improvement) return;
  m_OwnedImprovements.emplace_back(improvement);
}

void classCivilization::RemoveOwnedImprovement(IPlanetImprovement* improvement) {
  const auto found = std::find_if(
      m_OwnedImprovements.begin(), m_OwnedImprovements.end(),
      [improvement](const CCoreRef<IPlanetImprovement>& owned) { return owned.Get() == improvement; });
  if (found != m_OwnedImprovements.end()) m_OwnedImprovements.erase(found);
}

void classCivilization::ClearOwnedImprovements() {
  // Emptied before the references go: a release may run code that looks at
  // the list.
  std::vector<CCoreRef<IPlanetImprovement>> owned;
  owned.swap(m_OwnedImprovements);
}

IPlanetImprovement* classCivilization::FindOwnedImprovement(const char* internalName) const {
  if (internalName == nullptr) return nullptr;
  std::string name;
  for (const CCoreRef<IPlanetImprovement>& improvement : m_OwnedImprovements)
    if (improvement->IsCompleted() && improvement->GetInternalName(name) && name == internalName)
      return improvement.Get();
  return nullptr;
}

IPlanetImprovement* classCivilization::GetOwnedWonder(const char* internalName) const {
  if (internalName == nullptr) return nullptr;
  std::string name;
  for (const CCoreRef<IPlanetImprovement>& improvement : m_OwnedImprovements)
    if (improvement->GetType() == PLANETIMP_ACHIEVEMENT && improvement->IsCompleted() &&
        improvement->GetInternalName(name) && name == internalName)
      return improvement.Get();
  return nullptr;
}

LONG classCivilization::GetTerraformingLevel() {
  if (HasTechNamed("Terraforming")) return 3;
  if (HasTechNamed("Habitat Improvement")) return 2;
  if (HasTechNamed("Soil Enhancement")) return 1;
  return 0;
}

void classCivilization::ApplyTerraformingLevel(classColony* colony, bool) {
  classPlanet* planet = colony != nullptr ? colony->GetPlanet() : nullptr;
  if (planet == nullptr || planet->GetOwner() != m_PlayerID) return;
  IPlanetSurface* surface = planet->GetSurface();
  if (surface == nullptr) return;
  const LONG before = surface->CountPrairieTiles();
  planet->m_lUsableTiles += surface->ApplyEnhancementLevel(GetTerraformingLevel()) - before;
}

void classCivilization::ApplyOrbitalTerraformer() {
  if (g_pGalaxy == nullptr) return;
  for (LONG i = 0; i < g_pGalaxy->GetPlanetCount(); ++i) {
    classPlanet* planet = g_pGalaxy->GetPlanet(i);
    if (planet != nullptr) ApplyTerraformingLevel(planet->GetColony(), false);
  }
}

bool classCivilization::IsImprovementObsolete(const char* internalName) const {
  CPlanetImpDatabase* database = g_pGalaxy != nullptr ? g_pGalaxy->GetPlanetImpDatabase() : nullptr;
  if (database == nullptr || internalName == nullptr) return true;
  IPlanetImpDBRecord* record = database->FindRecord(internalName);
  if (record == nullptr) return true;
  const LONG index = record->GetIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= m_ObsoleteImprovements.size()) return true;
  return m_ObsoleteImprovements[static_cast<std::size_t>(index)] != 0;
}

void classCivilization::SetImprovementObsolete(LONG recordIndex, bool obsolete) {
  if (recordIndex < 0) return;
  const std::size_t index = static_cast<std::size_t>(recordIndex);
  if (index >= m_ObsoleteImprovements.size()) m_ObsoleteImprovements.resize(index + 1, 0);
  m_ObsoleteImprovements[index] = obsolete ? 1 : 0;
}

void classCivilization::ResetImprovementObsolescence(LONG count) {
  m_ObsoleteImprovements.assign(count > 0 ? static_cast<std::size_t>(count) : 0, 0);
}

int classCivilization::MarkImprovementsObsoletedBy(LONG techId) {
  CPlanetImpDatabase* database = g_pGalaxy != nullptr ? g_pGalaxy->GetPlanetImpDatabase() : nullptr;
  if (database == nullptr) return 0;
  int marked = 0;
  for (LONG i = 0; i < database->GetRecordCount(); ++i) {
    IPlanetImpDBRecord* record = database->GetRecordAt(i);
    DWORD tech = 0;
    if (!record->FindInt("TechRequirementID", tech) || static_cast<LONG>(tech) != techId) continue;
    IPlanetImpDBRecord* target = database->FindRecord(record->GetString("S_UpgradeTarget").c_str());
    if (target == nullptr) continue;
    SetImprovementObsolete(target->GetIndex(), true);
    ++marked;
  }
  return marked;
}

void classCivilization::ApplyTechUnlocksForTech(const classTech* tech) {
  if (tech != nullptr) MarkImprovementsObsoletedBy(tech->m_Id);
}

// ---- Rules that ask the empire about improvements ----

bool CDefaultPlanetImpFactory::CanBuild(IPlanetImpDBRecord* record, IPlanet* planet, LONG civIndex) {
  if (record == nullptr || g_pGalaxy == nullptr || civIndex == -1) return false;
  classCivilization* civ = g_pGalaxy->GetCivilization(static_cast<ULONG>(civIndex));
  if (civ == nullptr) return false;

  // Technologies: researched, and allowed by the empire's ethics.
  const LONG tech = static_cast<LONG>(record->GetInt("TechRequirementID"));
  const std::string techName = record->GetString("S_TechRequirement");
  if (tech != 0 && !civ->HasTech(tech)) return false;
  if (!techName.empty() && !civ->HasTechNamed(techName.c_str())) return false;
  if (tech != 0 && !civ->IsTechAllowed(tech)) return false;
  if (!techName.empty() && !civ->IsTechAllowedNamed(techName.c_str())) return false;

  // Unique improvements: one per empire, or one in the galaxy.
  const DWORD id = record->GetInt("SpecialID");
  switch (record->GetType()) {
    case PLANETIMP_SUPER_PROJECT:
      if (civ->FindOwnedImprovement(record->GetString("S_InternalName").c_str()) != nullptr) return false;
      if (civ->m_SuperProjectIds.count(id) != 0) return false;
      break;
    case PLANETIMP_ACHIEVEMENT:
      if (civ->m_CivType != CIV_TYPE_MAJOR || g_pGalaxy->IsWonderBuilt(static_cast<LONG>(id)) ||
          civ->m_GalaxyAchievementIds.count(id) != 0)
        return false;
      break;
    case PLANETIMP_TRADE_GOOD:
      if (civ->m_CivType != CIV_TYPE_MAJOR || g_pGalaxy->IsTradeGoodBuilt(static_cast<LONG>(id)) ||
          civ->m_TradeGoodIds.count(id) != 0)
        return false;
      break;
    default:
      break;
  }

  std::string name;
  if (record->FindString("S_InternalName", name) && civ->IsImprovementObsolete(name.c_str())) return false;

  if (planet == nullptr) return false;
  IPlanetSurface* surface = planet->GetSurface();
  return surface != nullptr && !surface->IsPlacementLimitReached(record);
}

LONG classInvasionTacticType::GetCostFor(classCivilization* civ) const {
  if (civ == nullptr) return m_Cost;
  IPlanetImprovement* center = civ->GetOwnedWonder("NoMercyInvasionCenter");
  if (center == nullptr) return m_Cost;
  IPlanetSurface* surface = center->GetSurface();
  // An enemy agent on the academy's tile suspends its effect.
  if (surface != nullptr && !surface->HasAgent(center->GetTile().row, center->GetTile().column)) return 0;
  return m_Cost;
}

void classCivilization::OnUniqueImprovementActivated(IPlanetImprovement* improvement) {
  if (improvement == nullptr) return;
  const LONG kind = improvement->GetType();
  if (kind != PLANETIMP_SUPER_PROJECT && kind != PLANETIMP_ACHIEVEMENT && kind != PLANETIMP_TRADE_GOOD)
    return;
  if (kind != PLANETIMP_TRADE_GOOD) {
    const LONG ability = improvement->GetAbilityType();
    if (ability >= 0 && ability < NUM_ABILITIES) {
      AddAbilityAdjustment(ability, improvement->GetAbilityAmount());
      RecalcAbility(ability);
    }
  }
  AddOwnedImprovement(improvement);
}
