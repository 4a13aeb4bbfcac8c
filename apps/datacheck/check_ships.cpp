// Ship parts, predefined ships, templates and ship styles, as the loader
// read them: every design's parts exist and fit its hull, every style slot
// names a template, every technology a part or a design requires is in the
// technology tree, and the AI's cargo-hull roles have a hull from the start.
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "data/component_def.h"
#include "data/game_definitions.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "data/tech.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "platform/safeguards.h"

namespace {

int CountDesigns(const classShipTypes* design) {
  int n = 0;
  for (; design; design = static_cast<const classShipTypes*>(design->GetNext())) ++n;
  return n;
}

void CheckDefinitions(std::vector<std::string>& errors) {
  for (const auto& entry : g_pGalaxy->Definitions().m_ComponentDefs) {
    const CComponentDef& def = entry.second;
    const LONG cls = def.GetComponentClass();
    const char* what = (cls == COMPONENT_SHIP || cls == COMPONENT_SHIPTEMPLATE) ? "design" : "part";
    std::vector<std::string> values;
    def.GetValues("Tech_Requirement", values);
    for (const std::string& tech : values)
      if (tech != "ImpossibleTech" && !g_pGalaxy->Techs().FindTech(tech.c_str(), true))
        errors.push_back(std::string(what) + " '" + entry.first + "' requires unknown technology '" + tech +
                         "'");
    if (cls != COMPONENT_SHIP && cls != COMPONENT_SHIPTEMPLATE) continue;
    def.GetValues("Component", values);
    for (const std::string& part : values)
      if (!FindComponentDef(part.c_str()))
        errors.push_back("design '" + entry.first + "' names unknown component '" + part + "'");
  }
}

// A weapon, defence, engine, sensor or range part without room of its own
// would be fitted without end; the AI designer leaves it out of its fills.
void WarnSizelessParts(std::vector<std::string>& notes) {
  for (const auto& entry : g_pGalaxy->Definitions().m_ComponentDefs) {
    const CComponentDef& def = entry.second;
    const LONG cls = def.GetComponentClass();
    if (cls >= COMPONENT_WEAPON && cls <= COMPONENT_LIFESUPPORT && def.GetSize() <= 0)
      notes.push_back("warning: part '" + entry.first + "' has size " + std::to_string(def.GetSize()) +
                      "; the AI designer never fits it");
  }
}

// The AI designs its colony ships, constructors, space miners and
// freighters on a hull of category "Cargo". An empire that cannot use one
// from its first turn never settles a second world, so at least one such
// hull must need no technology.
void CheckStartingCargoHull(const datacheck::CheckContext& context, std::vector<std::string>& errors) {
  for (const auto& entry : g_pGalaxy->Definitions().m_ComponentDefs) {
    const CComponentDef& def = entry.second;
    const char* category = def.GetValueText("Category");
    if (def.GetComponentClass() != COMPONENT_HULL || category == nullptr || std::string(category) != "Cargo")
      continue;
    std::vector<std::string> techs;
    def.GetValues("Tech_Requirement", techs);
    if (techs.empty()) return;
  }
  errors.push_back(datacheck::MainFileOf(context, "QV2Types").shown +
                   ": every hull of category 'Cargo' needs a technology; an empire that starts without it "
                   "can never design a colony ship");
}

// Parts the AI empires depend on: the designer fits the colony, constructor
// and space-truck modules whether or not the empire may use them, so a
// technology on one gives role designs that no colony can ever build; and a
// ship with the "Missile" ability is spent after its first battle, so on a
// weapon part it would make every ship that carries the weapon a one-shot
// missile.
void CheckAIDesignParts(std::vector<std::string>& errors) {
  std::vector<std::string> values;
  // The modules CShipDesigner::Assemble fits for roles 7, 10 and 18.
  for (const char* name : {"ColonyModule", "ConstructorModule", "SpaceTruckModule"}) {
    const CComponentDef* module = FindComponentDef(name);
    if (module == nullptr || module->GetValues("Tech_Requirement", values) == 0) continue;
    errors.push_back("module '" + std::string(name) + "' requires technology '" + values.front() +
                     "': the AI designs ships with it that its empires cannot build");
  }
  for (const auto& entry : g_pGalaxy->Definitions().m_ComponentDefs) {
    if (entry.second.GetComponentClass() != COMPONENT_WEAPON) continue;
    entry.second.GetValues("Ability", values);
    for (const std::string& ability : values)
      if (ability == "Missile")
        errors.push_back("weapon '" + entry.first +
                         "' has the Missile ability: every ship carrying it is spent after its first battle");
  }
}

void CheckCapacity(const classShipTypes* list, std::vector<std::string>& errors) {
  for (const classShipTypes* d = list; d; d = static_cast<const classShipTypes*>(d->GetNext()))
    if (d->GetStats().lUsedSize > d->GetStats().lCapacity)
      errors.push_back("design '" + std::string(d->GetName()) + "' does not fit its hull (" +
                       std::to_string(d->GetStats().lUsedSize) + " of " +
                       std::to_string(d->GetStats().lCapacity) + ")");
}

void CheckStyles(std::vector<std::string>& errors) {
  for (DWORD i = 0; i < g_pGalaxy->Ships().GetShipStyleCount(); ++i) {
    const CShipStyle* style = g_pGalaxy->Ships().GetShipStyle(i);
    for (DWORD slot = 0; slot < AISHIP_SLOT_COUNT; ++slot) {
      const std::string name = style->GetAITemplateName(slot, 0);
      if (name.empty())
        errors.push_back("ship style '" + std::string(style->GetName()) + "': slot " +
                         CShipStyle::SlotKey(slot) + " names no template");
      else if (!g_pGalaxy->Ships().FindShipTemplateByName(name.c_str(), 0, 0))
        errors.push_back("ship style '" + std::string(style->GetName()) + "': slot " +
                         CShipStyle::SlotKey(slot) + " names unknown template '" + name + "'");
    }
  }
}

datacheck::CheckResult CheckShips(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const classGalaxy& galaxy = *context.galaxy;
  CheckDefinitions(result.errors);
  CheckStartingCargoHull(context, result.errors);
  CheckAIDesignParts(result.errors);
  CheckCapacity(galaxy.Ships().GetFirstShipType(), result.errors);
  CheckCapacity(galaxy.Ships().GetFirstShipTemplate(), result.errors);
  CheckStyles(result.errors);
  WarnSizelessParts(result.notes);

  int parts = 0;
  for (const auto& entry : g_pGalaxy->Definitions().m_ComponentDefs) {
    const LONG cls = entry.second.GetComponentClass();
    parts += (cls != COMPONENT_SHIP && cls != COMPONENT_SHIPTEMPLATE) ? 1 : 0;
  }
  result.counts.push_back({"parts", parts});
  result.counts.push_back({"ship types", CountDesigns(galaxy.Ships().GetFirstShipType())});
  result.counts.push_back({"templates", CountDesigns(galaxy.Ships().GetFirstShipTemplate())});
  result.counts.push_back({"styles", static_cast<int>(galaxy.Ships().GetShipStyleCount())});
  return result;
}

datacheck::DataCheckRegistrar s_registerShips("ship parts and designs", &CheckShips);

}  // namespace
