/*
 * Keeps the galaxy's counted reference to the improvement database and writes technology ids into
 * its records; the lookup by name finds only technologies already loaded.
 */
#include "galaxy/galaxy_improvements.h"

#include <string>

#include "data/planet_imp_database.h"
#include "galaxy/galaxy_techs.h"
#include "platform/safeguards.h"

void GalaxyImprovements::SetPlanetImpDatabase(CPlanetImpDatabase* database) {
  m_pPlanetImpDatabase = CCoreRef<CPlanetImpDatabase>(database);
}

void GalaxyImprovements::ResolveImprovementTechRequirement(IPlanetImpDBRecord* record) {
  std::string techName;
  if (record == nullptr || !record->FindString("S_TechRequirement", techName)) return;
  CCoreRef<ICorePropertyHolder> holder =
      CoreQueryInterface<ICorePropertyHolder>(record, IID_ICorePropertyHolder);
  if (!holder) return;
  CCoreVariant id;
  // The id is stored unsigned, so -1 for an unknown name becomes 4294967295.
  id.SetUInt(static_cast<DWORD>(Galaxy().Techs().FindTechId(techName.c_str())));
  holder->SetProperty("TechRequirementID", id);
}
