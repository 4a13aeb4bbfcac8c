// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/starbase.h"

#include "objects/not_yet_built.h"
#include "platform/safeguards.h"

classStarbaseModule::classStarbaseModule() = default;

classStarbase::classStarbase() = default;

bool classStarbaseModule::LoadFromXml(const CPropertyBucket& bucket) {
  ReportNotYetBuilt("classStarbaseModule::LoadFromXml");
  return false;
}

void classStarbaseModule::AddRequiredTech(LONG techId) {
  ReportNotYetBuilt("classStarbaseModule::AddRequiredTech");
}

LONG classStarbaseModule::GetRequiredTech(LONG index) const {
  ReportNotYetBuilt("classStarbaseModule::GetRequiredTech");
  return 0;
}

void classStarbaseModule::SetRequiredModule(LONG index, LONG moduleNumber) {
  ReportNotYetBuilt("classStarbaseModule::SetRequiredModule");
}

LONG classStarbaseModule::GetRequiredModule(LONG index) const {
  ReportNotYetBuilt("classStarbaseModule::GetRequiredModule");
  return 0;
}

bool classStarbaseModule::CanEmpireBuild(classCivilization* civ) const {
  ReportNotYetBuilt("classStarbaseModule::CanEmpireBuild");
  return false;
}

LONG classStarbaseModule::GetModuleCost(classCivilization* civ) const {
  ReportNotYetBuilt("classStarbaseModule::GetModuleCost");
  return 0;
}

DWORD classStarbaseModule::Save(MemBuffer* buffer) const {
  ReportNotYetBuilt("classStarbaseModule::Save");
  return 0;
}

LONG classStarbaseModule::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  ReportNotYetBuilt("classStarbaseModule::Load");
  return 0;
}

bool classStarbase::HasModule(LONG moduleNumber) const {
  ReportNotYetBuilt("classStarbase::HasModule");
  return false;
}

LONG classStarbase::RecountBuiltModules() {
  ReportNotYetBuilt("classStarbase::RecountBuiltModules");
  return 0;
}

bool classStarbase::HasRequiredModule(const classStarbaseModule* module) const {
  ReportNotYetBuilt("classStarbase::HasRequiredModule");
  return false;
}

LONG classStarbase::CountAvailableModules(classCivilization* civ) const {
  ReportNotYetBuilt("classStarbase::CountAvailableModules");
  return 0;
}

LONG classStarbase::GetBuiltPercentage() const {
  ReportNotYetBuilt("classStarbase::GetBuiltPercentage");
  return 0;
}

bool classStarbase::AddModule(const classStarbaseModule* module) {
  ReportNotYetBuilt("classStarbase::AddModule");
  return false;
}

void classStarbase::UpdateModelName() { ReportNotYetBuilt("classStarbase::UpdateModelName"); }

float classStarbase::GetAbilityValue(LONG ability) const {
  ReportNotYetBuilt("classStarbase::GetAbilityValue");
  return 0;
}

float classStarbase::GetAttackValue(LONG type) const {
  ReportNotYetBuilt("classStarbase::GetAttackValue");
  return 0;
}

float classStarbase::GetDefenseValue(LONG type) const {
  ReportNotYetBuilt("classStarbase::GetDefenseValue");
  return 0;
}

LONG classStarbase::GetRange() const {
  ReportNotYetBuilt("classStarbase::GetRange");
  return 0;
}

DWORD classStarbase::Save(MemBuffer* buffer) const {
  ReportNotYetBuilt("classStarbase::Save");
  return 0;
}

LONG classStarbase::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  ReportNotYetBuilt("classStarbase::Load");
  return 0;
}
