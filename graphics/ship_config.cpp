// Ship configuration files: writer, cached reading, names.
#include "graphics/ship_config.h"

#include <cstring>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/text_helpers.h"
#include "data/component_def.h"
#include "data/hardpoint_prefs.h"
#include "galaxy/galaxy_data_load.h"
#include "graphics/ship_graphic.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/text.h"
#include "ui/framework/main_thread.h"
#include "platform/safeguards.h"

namespace {

// A text that would become other lines of the file (or, in a key, another
// key) cannot be written into it.
bool ShipConfigTextBreaksLine(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}
bool ShipConfigKeyUnwritable(const std::string& key) {
  return key.empty() || ShipConfigTextBreaksLine(key) || key.find('=') != std::string::npos ||
         key[0] == '[' || key[0] == ';';
}

// The component of a placement: by name, else by the model file's text
// between its first "_" and its first "." (the style prefix and extension
// stripped); null when neither is known.
const CComponentDef* ShipConfigComponentOf(const ShipConfigPlacement& placement) {
  if (const CComponentDef* def = FindComponentDef(placement.componentName.c_str())) return def;
  const std::string& file = placement.modelFile;
  const size_t underscore = file.find('_');
  const size_t dot = file.find('.');
  if (underscore == std::string::npos || dot == std::string::npos || dot <= underscore) return nullptr;
  const std::string model = file.substr(underscore + 1, dot - underscore - 1);
  return FindComponentDefByModel(model.c_str());
}

void AppendShipConfigLine(std::string& text, const std::string& key, const std::string& value) {
  text += key;
  text += '=';
  text += value;
  text += "\n";
}

}  // namespace

std::string ShipConfigPath(const char* folder, const char* stylePrefix, const char* designModelName) {
  return plat::Format("%s\\%s_%s.shipcfg", folder != nullptr ? folder : "",
                      stylePrefix != nullptr ? stylePrefix : "",
                      designModelName != nullptr ? designModelName : "");
}

std::string ShipDesignCacheKey(const char* stylePrefix, const char* designModelName, DWORD designKey) {
  return plat::Format("%s_%s_%lu", stylePrefix != nullptr ? stylePrefix : "",
                      designModelName != nullptr ? designModelName : "",
                      static_cast<unsigned long>(designKey));
}

std::string ShipVariantKey(const std::string& key, bool altVariant) { return altVariant ? key + "_d" : key; }

HRESULT SaveShipConfigFile(const char* path, LONG version, const char* sectionName,
                           const std::string& hullName, const std::vector<ShipConfigPlacement>& placements) {
  if (path == nullptr || *path == '\0') return E_INVALIDARG;
  if (std::strlen(path) > kMaxShipConfigPath) {
    DebugMessage("SaveDesign: ship config path longer than %u characters refused: %.80s...",
                 static_cast<unsigned>(kMaxShipConfigPath), path);
    return E_INVALIDARG;
  }
  const std::string section = sectionName != nullptr && *sectionName != '\0' ? sectionName : "HULL";
  if (ShipConfigKeyUnwritable(section) || section.find(']') != std::string::npos ||
      ShipConfigTextBreaksLine(hullName)) {
    DebugMessage("SaveDesign: ship config %s not written: the section or hull name cannot be written", path);
    return E_INVALIDARG;
  }

  auto record = std::make_shared<HardpointPrefs>();
  record->SetEntryCount(static_cast<DWORD>(placements.size()));
  record->SetPath(path);
  record->SetBaseHull(hullName);

  // The version in "HULL", the rest in the node's section: the same one for
  // the designer's ship ("Hull"), whose file readers take whole.
  std::string text = "[HULL]\n";
  AppendShipConfigLine(text, "Version", plat::Format("%ld", static_cast<long>(version)));
  if (!plat::EqualsNoCase(section, "HULL")) text += "[" + section + "]\n";
  AppendShipConfigLine(text, "BASE_HULL", hullName);
  LONG written = 0;
  for (const ShipConfigPlacement& placement : placements) {
    if (ShipConfigComponentOf(placement) == nullptr) continue;
    if (ShipConfigKeyUnwritable(placement.hardPoint) || ShipConfigTextBreaksLine(placement.modelFile) ||
        ShipConfigTextBreaksLine(placement.componentName)) {
      DebugMessage("SaveDesign: hard point %s left out of %s: its texts cannot be written",
                   placement.hardPoint.c_str(), path);
      continue;
    }
    const std::string& key = placement.hardPoint;
    AppendShipConfigLine(text, key, placement.modelFile);
    AppendShipConfigLine(text, key + "_Scale", plat::Format("%f", static_cast<double>(placement.scale)));
    AppendShipConfigLine(text, key + "_Yaw", plat::Format("%f", static_cast<double>(placement.yaw)));
    AppendShipConfigLine(text, key + "_Pitch", plat::Format("%f", static_cast<double>(placement.pitch)));
    AppendShipConfigLine(text, key + "_Roll", plat::Format("%f", static_cast<double>(placement.roll)));
    AppendShipConfigLine(text, key + "_Component", placement.componentName);
    record->SetEntry(placement.modelFile, placement.componentName, placement.hardPoint, placement.scale,
                     placement.yaw, placement.pitch, placement.roll, written++);
  }

  // Never delete first: the old configuration stays until the new one is
  // whole on disk.
  if (!plat::ReplaceFile(path, text.data(), text.size())) {
    DebugMessage("SaveDesign: could not write ship config %s; the old file is kept", path);
    return E_FAIL;
  }
  StoreHardpointPrefs(std::move(record));
  return S_OK;
}

std::string ResolveShipConfigPath(const char* path) {
  if (path == nullptr) return std::string();
  if (g_pGalaxy != nullptr) {
    if (const char* registered = g_pGalaxy->DataLoad().ShipConfigIndex().FindFile(path)) return registered;
  }
  return path;
}

std::shared_ptr<const HardpointPrefs> LoadShipConfigRecord(const char* path) {
  if (path == nullptr || *path == '\0') return nullptr;
  return GetHardpointPrefs(ResolveShipConfigPath(path));
}

bool IsStructureOnlyEntry(const HardpointPrefEntry& entry) {
  std::vector<CComponentDef*> candidates;
  CollectComponentDefsOfClass(COMPONENT_HULL, candidates);
  // The base game takes templates (class 8) where the expansion takes
  // structure parts.
  CollectComponentDefsOfClass(IsBaseEdition() ? COMPONENT_SHIPTEMPLATE : COMPONENT_STRUCTURE, candidates);
  for (const CComponentDef* def : candidates) {
    if (!entry.component.empty()) {
      if (def->GetName() != nullptr && entry.component == def->GetName()) return true;
    } else {
      const char* model = def->GetModelName();
      if (model != nullptr && entry.model.find(model) != std::string::npos) return true;
    }
  }
  return false;
}

// ---- the ship node's configuration (CShipGraphic) ----

HRESULT CShipGraphic::LoadDesign(const char* path, const char* gfxRoot, bool structureOnly) {
  QV_ASSERT_WINDOW_THREAD();
  DestroyOwnedHull();
  const std::shared_ptr<const HardpointPrefs> record = LoadShipConfigRecord(path);
  if (record == nullptr) return E_FAIL;
  LoadHull(record->GetBaseHull().c_str(), gfxRoot, false);
  if (m_pHullFrame == nullptr) return E_FAIL;
  // The record is shared and const: mounting reads it while other ships of
  // the configuration may be loading from the same record.
  for (DWORD i = 0; i < record->GetEntryCount(); ++i) {
    const HardpointPrefEntry* entry = record->GetEntry(i);
    if (entry == nullptr || entry->hardPoint.empty()) continue;
    if (structureOnly && !IsStructureOnlyEntry(*entry)) continue;
    // A key naming no hard point ("Version", "BASE_HULL", the suffixed
    // keys) finds no frame and is passed over.
    AttachComponent(entry->hardPoint.c_str(), entry->model.c_str(), entry->scale, entry->yaw, entry->pitch,
                    entry->roll, entry->component.c_str());
  }
  if (m_pScene != nullptr) {
    LoadTextureSets();
    if (ShipMergesMeshes()) RebuildMergedMesh();
  }
  return S_OK;
}

HRESULT CShipGraphic::SaveDesign(const char* path, DWORD version, DWORD) {
  std::vector<ShipConfigPlacement> placements;
  placements.reserve(m_mapPlacements.size());
  for (const auto& entry : m_mapPlacements) {
    const ShipComponentPlacement& p = entry.second;
    placements.push_back({entry.first, p.modelFile, p.componentName, p.scale, p.yaw, p.pitch, p.roll});
  }
  return SaveShipConfigFile(path, static_cast<LONG>(version), GetName(), m_strHullName, placements);
}
