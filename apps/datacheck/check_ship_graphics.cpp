// The ships' graphics that the bundled designs lead to: for every premade
// ship and template and every ship style, the configuration
// "<prefix>_<Model>.shipcfg" and the base game's "S<style number>_<Model>.shipcfg"
// (Data/ShipCfg, templates also Data/ShipTemplates)
// exists and reads; its base hull is a model under gfx/models that parses;
// every hard point it fills is a frame of that hull; every component model it
// mounts is there and parses; every texture a hull or component names is
// there, with its "_n" and "_l" maps or the generic "BumpMap.png" and
// "LightMap.png". And every part's "S0_<Model>.x" is there, and every
// mining-base module's station configuration "S0_<Model>.shipcfg" (the map
// draws a base from it) passes the same checks.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "data/component_def.h"
#include "data/hardpoint_prefs.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_ships.h"
#include "objects/asteroid_field.h"
#include "platform/files.h"
#include "platform/format.h"
#include "render9/xfile_document.h"
#include "platform/safeguards.h"

namespace {

// What the check needs of one model file.
struct ShipModelFacts {
  bool parsed = false;
  std::set<std::string> frames;
  std::set<std::string> textures;
};

void CollectShipModelFacts(const render9x::Object& object, ShipModelFacts& facts, int depth) {
  if (depth > 256) return;
  if (render9x::IsType(object, TID_D3DRMFrame)) facts.frames.insert(object.name);
  if (render9x::IsType(object, TID_D3DRMTextureFilename)) {
    render9x::DataReader reader(object);
    const char* name = reader.String();
    if (!reader.failed() && name != nullptr && *name != '\0') facts.textures.insert(name);
  }
  for (const render9x::Child& child : object.children) {
    if (child.object != nullptr && !child.reference) CollectShipModelFacts(*child.object, facts, depth + 1);
  }
}

class ShipGraphicsCheck {
 public:
  explicit ShipGraphicsCheck(const datacheck::CheckContext& context)
      : m_install(context.installFolder), m_models(context.installFolder + "/gfx/models/") {}

  datacheck::CheckResult Run(const classGalaxy& galaxy) {
    std::vector<std::string> prefixes;
    for (DWORD i = 0; i < galaxy.Ships().GetShipStyleCount(); ++i) {
      prefixes.push_back(galaxy.Ships().GetShipStyle(i)->GetPrefix());
      prefixes.push_back(plat::Format("S%lu", static_cast<unsigned long>(i)));
    }
    int configs = 0;
    for (const classShipTypes* list :
         {galaxy.Ships().GetFirstShipType(), galaxy.Ships().GetFirstShipTemplate()}) {
      for (const classShipTypes* design = list; design != nullptr;
           design = static_cast<const classShipTypes*>(design->GetNext())) {
        if (design->IsUserDefined() || design->IsMod()) continue;
        for (const std::string& prefix : prefixes) {
          CheckConfig(*design, prefix);
          ++configs;
        }
      }
    }
    // Each base type's chain of modules, as far as it goes.
    std::set<std::string> stations;
    for (LONG type = MINING_BASE_RESEARCH; type <= MINING_BASE_INDUSTRIAL; ++type) {
      const CAsteroidFieldMiningBaseModule* module = galaxy.Registries().GetBaseMiningBaseModule(type);
      for (int step = 0; module != nullptr && step < galaxy.Registries().GetMiningBaseModuleCount(); ++step) {
        if (!module->m_Model.empty() && stations.insert(module->m_Model).second) {
          const std::string file = "S0_" + module->m_Model + ".shipcfg";
          CheckConfigFile(m_install + "/Data/ShipCfg/" + file, "Data\\ShipCfg\\" + file,
                          "mining-base module '" + module->m_InternalName + "'");
          ++configs;
        }
        module = module->GetNextModule();
      }
    }
    std::vector<CComponentDef*> parts;
    CollectAllComponentDefs(parts, 1);
    for (const CComponentDef* def : parts) {
      const LONG cls = def->GetComponentClass();
      const std::string model = def->GetModelName();
      if (cls == COMPONENT_HULL || cls == COMPONENT_SHIP || cls == COMPONENT_SHIPTEMPLATE || model.empty())
        continue;
      const std::string file = "S0_" + model + ".x";
      if (!Model(file).parsed)
        m_result.errors.push_back("gfx\\models\\" + file + ": the model of part '" + def->GetName() +
                                  "' is missing or does not parse");
    }
    m_result.counts.push_back({"ship configurations", configs});
    m_result.counts.push_back({"ship models", static_cast<int>(m_modelFacts.size())});
    return std::move(m_result);
  }

 private:
  void CheckConfig(const classShipTypes& design, const std::string& prefix) {
    const std::string file = prefix + "_" + design.GetModel() + ".shipcfg";
    std::string path = m_install + "/Data/ShipCfg/" + file;
    if (design.IsTemplate() && !plat::FileExists(path)) path = m_install + "/Data/ShipTemplates/" + file;
    const std::string shown = (design.IsTemplate() ? "Data\\ShipTemplates\\" : "Data\\ShipCfg\\") + file;
    CheckConfigFile(path, shown, "design '" + std::string(design.GetName()) + "', style " + prefix);
  }

  // One configuration: it exists (else "missing (<owner>)") and reads, its
  // base hull parses, and its hard points and component models are there.
  void CheckConfigFile(const std::string& path, const std::string& shown, const std::string& owner) {
    if (!plat::FileExists(path)) {
      m_result.errors.push_back(shown + ": missing (" + owner + ")");
      return;
    }
    HardpointPrefs prefs;
    if (FAILED(prefs.LoadHardpointsFromPrefsFile(path, "BASE_HULL"))) {
      m_result.errors.push_back(shown + ": does not read as a ship configuration");
      return;
    }
    const std::string& hull = prefs.GetBaseHull();
    const ShipModelFacts& hullFacts = Model(hull);
    if (hull.empty() || !hullFacts.parsed) {
      m_result.errors.push_back(shown + ": base hull '" + hull + "' is missing or does not parse");
      return;
    }
    for (DWORD i = 0; i < prefs.GetEntryCount(); ++i) {
      const HardpointPrefEntry* entry = prefs.GetEntry(i);
      if (entry == nullptr || IsSideKey(entry->hardPoint)) continue;
      if (hullFacts.frames.count(entry->hardPoint) == 0)
        m_result.errors.push_back(shown + ": hard point '" + entry->hardPoint + "' is no frame of " + hull);
      if (!Model(entry->model).parsed)
        m_result.errors.push_back(shown + ": component model '" + entry->model +
                                  "' is missing or does not parse");
    }
  }

  // The keys a reader offers as entries though they name no hard point.
  static bool IsSideKey(const std::string& key) {
    if (key == "Version" || key == "BASE_HULL") return true;
    for (const char* suffix : {"_Scale", "_Yaw", "_Pitch", "_Roll", "_Component"}) {
      const std::string s = suffix;
      if (key.size() > s.size() && key.compare(key.size() - s.size(), s.size(), s) == 0) return true;
    }
    return false;
  }

  const ShipModelFacts& Model(const std::string& file) {
    const auto found = m_modelFacts.find(file);
    if (found != m_modelFacts.end()) return found->second;
    ShipModelFacts& facts = m_modelFacts[file];
    std::shared_ptr<render9x::Document> document;
    if (file.empty() || FAILED(render9x::LoadDocument((m_models + file).c_str(), &document))) return facts;
    facts.parsed = true;
    for (const render9x::Object* top : document->top) CollectShipModelFacts(*top, facts, 0);
    for (const std::string& texture : facts.textures) CheckTexture(texture, file);
    return facts;
  }

  void CheckTexture(const std::string& texture, const std::string& model) {
    if (!m_checkedTextures.insert(texture).second) return;
    if (!plat::FileExists(m_models + texture)) {
      m_result.errors.push_back("gfx\\models\\" + texture + ": missing (a material of " + model + ")");
      return;
    }
    const std::size_t dot = texture.rfind('.');
    const std::string stem = texture.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : texture.substr(dot);
    for (const auto& [suffix, fallback] : {std::pair<const char*, const char*>{"_n", "BumpMap.png"},
                                           std::pair<const char*, const char*>{"_l", "LightMap.png"}}) {
      if (!plat::FileExists(m_models + stem + suffix + ext) && !plat::FileExists(m_models + fallback))
        m_result.errors.push_back("gfx\\models\\" + stem + suffix + ext + ": missing, and no " + fallback);
    }
  }

  std::string m_install;
  std::string m_models;
  std::map<std::string, ShipModelFacts> m_modelFacts;
  std::set<std::string> m_checkedTextures;
  datacheck::CheckResult m_result;
};

datacheck::CheckResult CheckShipGraphics(const datacheck::CheckContext& context) {
  if (context.galaxy == nullptr) return {};
  return ShipGraphicsCheck(context).Run(*context.galaxy);
}

datacheck::DataCheckRegistrar s_registerShipGraphics("ship graphics", &CheckShipGraphics);

}  // namespace
