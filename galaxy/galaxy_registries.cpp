// The galaxy's registries of data definitions: starbase modules.
#include <cstring>

#include "core/debug_log.h"
#include "core/property_bucket.h"
#include "galaxy/galaxy.h"
#include "objects/starbase.h"
#include "platform/safeguards.h"

classStarbaseModule* classGalaxy::FindStarbaseModuleByName(const char* name) const {
  if (name == nullptr || *name == '\0') return nullptr;
  for (const auto& module : m_StarbaseModules)
    if (module->m_InternalName == name) return module.get();
  return nullptr;
}

classStarbaseModule* classGalaxy::FindStarbaseModuleById(LONG id) const {
  for (const auto& module : m_StarbaseModules)
    if (module->m_lModuleNumber == id) return module.get();
  return nullptr;
}

classStarbaseModule* classGalaxy::GetOrCreateStarbaseModule(const char* name) {
  if (name == nullptr || *name == '\0') return nullptr;
  if (classStarbaseModule* module = FindStarbaseModuleByName(name)) return module;
  auto module = std::make_unique<classStarbaseModule>(name);
  module->m_lModuleNumber = m_lNextStarbaseModuleId++;
  m_StarbaseModules.push_back(std::move(module));
  return m_StarbaseModules.back().get();
}

classStarbaseModule* classGalaxy::OnStarbaseModuleItem(const CPropertyBucket& bucket) {
  classStarbaseModule* module = GetOrCreateStarbaseModule(bucket.GetValueText("InternalName"));
  if (module != nullptr) module->LoadFromXml(bucket);
  return module;
}

int classGalaxy::ResolveStarbaseModuleReferences() {
  int unknown = 0;
  for (const auto& ref : m_UnresolvedTechs) {
    classStarbaseModule* module = FindStarbaseModuleById(ref->m_OwnerId);
    const LONG techId = FindTechId(ref->m_Name, true);
    if (module == nullptr) continue;
    if (techId < 0) {
      DebugMessage("Starbase module %s requires unknown technology %s", module->m_InternalName.c_str(),
                   ref->m_Name);
      ++unknown;
      continue;
    }
    module->AddRequiredTech(techId);
  }
  for (const auto& ref : m_UnresolvedModules) {
    classStarbaseModule* module = FindStarbaseModuleById(ref->m_OwnerId);
    const classStarbaseModule* required = FindStarbaseModuleByName(ref->m_Name);
    if (module == nullptr) continue;
    if (required == nullptr) {
      DebugMessage("Starbase module %s requires unknown module %s", module->m_InternalName.c_str(),
                   ref->m_Name);
      ++unknown;
      continue;
    }
    module->SetRequiredModule(required->m_lModuleNumber);
  }
  m_UnresolvedTechs.clear();
  m_UnresolvedModules.clear();
  return unknown;
}

void classGalaxy::ClearStarbaseModules() {
  m_StarbaseModules.clear();
  m_UnresolvedTechs.clear();
  m_UnresolvedModules.clear();
  m_lNextStarbaseModuleId = 0;
}
