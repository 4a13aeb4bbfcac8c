#include <string>

#include "data/planet_imp_database.h"
#include "galaxy/galaxy.h"
#include "platform/safeguards.h"

classGalaxy::ImprovementsOwner::~ImprovementsOwner() { galaxy->SetPlanetImpDatabase(nullptr); }

void classGalaxy::SetPlanetImpDatabase(CPlanetImpDatabase* database) {
  if (database != nullptr) database->AddRef();
  if (m_pPlanetImpDatabase != nullptr) m_pPlanetImpDatabase->Release();
  m_pPlanetImpDatabase = database;
}

void classGalaxy::ResolveImprovementTechRequirement(IPlanetImpDBRecord* record) {
  std::string techName;
  if (record == nullptr || !record->FindString("S_TechRequirement", techName)) return;
  ICorePropertyHolder* holder = nullptr;
  if (!record->QueryInterface(IID_ICorePropertyHolder, reinterpret_cast<void**>(&holder))) return;
  CCoreVariant id;
  id.SetUInt(static_cast<DWORD>(FindTechId(techName.c_str())));
  holder->SetProperty("TechRequirementID", id);
  holder->Release();
}
