/*
 * Builds the text rows that tell what one technology gives, by scanning the galaxy's definitions
 * separately for each kind of benefit. ComposeTechBonusRows passes one Sections collector through
 * the Add functions; each calls Begin with its heading and then Add for each match, so the order
 * of the calls is the order of the rows. Sections writes straight into the result and holds a
 * heading back until its first item arrives. The scans for ship designs and follow-up technologies
 * need the local player's empire and are left out without one.
 */
#include "ui/screens/research/tech_bonus_list.h"

#include <cmath>
#include <set>

#include "core/edition.h"
#include "core/property_bucket.h"
#include "core/string_table.h"
#include "data/game_types.h"
#include "data/high_score.h"
#include "data/planet_imp_database.h"
#include "data/ship_types.h"
#include "data/tech.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "objects/asteroid_field.h"
#include "objects/starbase.h"
#include "platform/text.h"
#include "ui/screens/planet/planet_texts.h"
#include "ui/screens/research/tech_tree_node.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kSectionTable = "ResearchScrStrings";
// The abilities given in fiftieths, shown as percentages.
constexpr int kFirstPercentAbility = 31;

// A missing entry shows the string table's own error text.
std::string TableText(const char* table, const char* entry) {
  // A null has to be caught here, because building a std::string from a null pointer is undefined.
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : nullptr;
  return text != nullptr ? text : std::string();
}

// Collects one section: the heading (and a spacer before it when rows came
// before) goes in with the first item.
class Sections {
 public:
  explicit Sections(std::vector<std::string>& rows) : m_rows(rows) {}
  // Adds no row itself, so a section that finds nothing or returns early leaves no trace. The
  // heading is kept as a bare pointer and must outlive the section; the callers pass string
  // literals.
  void Begin(const char* heading) {
    m_heading = heading;
    m_started = false;
  }
  void Add(const std::string& text) {
    if (!m_started) {
      m_started = true;
      // With two abilities and one module the rows are: heading, item, item, spacer, heading,
      // item.
      if (!m_rows.empty()) m_rows.emplace_back("\n");
      m_rows.push_back(TableText(kSectionTable, m_heading));
    }
    m_rows.push_back(text);
  }

 private:
  std::vector<std::string>& m_rows;
  const char* m_heading = "";
  bool m_started = false;
};

void AddAbilities(Sections& out, const classTech& tech) {
  out.Begin("Ability");
  for (int i = 0; i < NUM_ABILITIES; ++i) {
    const LONG value = tech.m_Abilities[i];
    if (value == 0) continue;
    const std::string name =
        TableText("Abilities", PlanetFormat("Ability%lu", static_cast<unsigned long>(i)).c_str());
    // In the percent form a value of 3 reads "+150%" and -1 reads "-50%"; below index 31, or in
    // the base edition, 3 reads "+3".
    if (i >= kFirstPercentAbility && !IsBaseEdition())
      out.Add(PlanetFormat("%s: %+ld%%", name.c_str(), static_cast<long>(std::trunc(value * 50.0))));
    else
      out.Add(PlanetFormat("%s: %+ld", name.c_str(), static_cast<long>(value)));
  }
}

void AddStarbaseModules(Sections& out, const classGalaxy& galaxy, const classTech& tech) {
  out.Begin("Modules");
  // Only the module's requirement at index 0 is compared.
  for (const auto& module : galaxy.Registries().GetStarbaseModules())
    if (module != nullptr && module->GetRequiredTech(0) == tech.m_Id) out.Add(module->m_Name);
}

void AddShipDesigns(Sections& out, const classGalaxy& galaxy, classCivilization& local, const classTech& tech) {
  out.Begin("NewShips");
  for (const classShipTypes* design = galaxy.Ships().GetFirstShipType(); design != nullptr;
       design = static_cast<const classShipTypes*>(design->GetNext())) {
    if (design->GetOwnerPlayer() != local.m_PlayerID || design->IsDeleted() != 0) continue;
    if (!local.Ships().CanUseShipDesign(design) || !design->RequiresTech(tech.m_Id)) continue;
    const std::vector<LONG>& required = design->GetRequiredTechs();
    if (required.size() < 2) {
      out.Add(design->GetDisplayName());
    } else {
      // A design that needs three technologies shows the number 2 after its name, then one " -"
      // row for each of the other two. The number comes from the requirement list, so a technology
      // without a record is counted though it gets no row.
      out.Add(PlanetFormat("%s (%lu %s)", design->GetDisplayName(), static_cast<unsigned long>(required.size() - 1),
                           TableText(kSectionTable, "OtherTechsReq").c_str()));
      for (LONG other : required) {
        if (other == tech.m_Id) continue;
        const classTech* record = galaxy.Techs().GetTech(other, false);
        if (record != nullptr) out.Add(" -" + record->m_DisplayName);
      }
    }
    // An extra row below the design, which stays listed even though its used size exceeds its
    // capacity for this player.
    if (design->GetUsedSizeWith(nullptr) > design->GetCapacityFor(static_cast<ULONG>(local.m_PlayerID)))
      out.Add(TableText(kSectionTable, "NeedsMiniturization"));
  }
}

void AddImprovements(Sections& out, const classGalaxy& galaxy, const classTech& tech) {
  out.Begin("NewImprovements");
  CPlanetImpDatabase* database = galaxy.Improvements().GetPlanetImpDatabase();
  if (database == nullptr) return;
  for (LONG i = 0; i < database->GetRecordCount(); ++i) {
    IPlanetImpDBRecord* record = database->GetRecordAt(i);
    if (record == nullptr) continue;
    DWORD id = 0;
    std::string name;
    // m_Id is the number and m_ID the text identifier; the names differ only in case. A record may
    // state its requirement either way and is listed once even when both match. FindInt's result
    // is tested first, so a record without the field cannot match technology 0 through the initial
    // id.
    const bool byId = record->FindInt("TechRequirementID", id) && static_cast<LONG>(id) == tech.m_Id;
    const bool byName = record->FindString("S_TechRequirement", name) && name == tech.m_ID;
    if (byId || byName) out.Add(record->GetString("S_Name"));
  }
}

void AddComponents(Sections& out, const classGalaxy& galaxy, const classTech& tech) {
  out.Begin("NewShipComponents");
  const auto range = galaxy.Techs().GetComponentsForTech(&tech);
  for (auto it = range.first; it != range.second; ++it) {
    const CPropertyBucket* component = it->second;
    // A component without a ComponentClass reads as 0 and is listed; class 7 is left out.
    if (component == nullptr || component->GetInt("ComponentClass", 0) == 7) continue;
    out.Add(component->GetString("DisplayName", ""));
  }
}

void AddFollowUps(Sections& out, const classGalaxy& galaxy, classCivilization& local, const classTech& tech) {
  out.Begin("NewTechs");
  // For a technology this empire cannot use, the section stays empty.
  if (!local.Research().CanUseTech(tech.m_Id)) return;
  for (LONG i = 0; i < galaxy.Techs().GetTechCount(); ++i) {
    const classTech* next = galaxy.Techs().GetTech(i, false);
    if (next != nullptr && next->RequiresTech(tech.m_Id, false)) out.Add(next->m_DisplayName);
  }
}

void AddTactics(Sections& out, const classGalaxy& galaxy, const classTech& tech) {
  out.Begin("NewTactics");
  for (LONG i = 0; i < galaxy.Registries().GetInvasionTacticCount(); ++i) {
    const classInvasionTacticType* tactic = galaxy.Registries().GetInvasionTactic(i);
    // Tactics are matched by display name without regard to case, whereas improvements and
    // mining-base modules compare m_ID.
    if (tactic != nullptr && plat::EqualsNoCase(tactic->m_TechRequirement, tech.m_DisplayName))
      out.Add(tactic->m_DisplayName);
  }
}

void AddMiningBaseModules(Sections& out, const classGalaxy& galaxy, const classTech& tech) {
  out.Begin("NewAsteroidFieldMiningBaseModules");
  // The modules in data order: each base type's chain from its first
  // module, every module once.
  if (galaxy.Registries().GetMiningBaseModuleCount() == 0) return;
  std::set<const CAsteroidFieldMiningBaseModule*> seen;
  for (LONG type = MINING_BASE_RESEARCH; type <= MINING_BASE_INDUSTRIAL; ++type) {
    // A failed insert ends the chain: what follows a module met before has been walked already,
    // and a chain that loops back on itself stops here.
    for (const CAsteroidFieldMiningBaseModule* module = galaxy.Registries().GetBaseMiningBaseModule(type);
         module != nullptr && seen.insert(module).second; module = module->GetNextModule()) {
      // The empty test keeps a module without a requirement from matching a technology whose m_ID
      // is empty.
      if (!module->m_TechRequirement.empty() && module->m_TechRequirement == tech.m_ID)
        out.Add(module->m_DisplayName);
    }
  }
}

}  // namespace

std::vector<std::string> ComposeTechBonusRows(const classTech& tech) {
  std::vector<std::string> rows;
  if (g_pGalaxy == nullptr) return rows;
  const classGalaxy& galaxy = *g_pGalaxy;
  classCivilization* local = TechTreeLocalEmpire();
  Sections sections(rows);
  AddAbilities(sections, tech);
  AddStarbaseModules(sections, galaxy, tech);
  if (local != nullptr) AddShipDesigns(sections, galaxy, *local, tech);
  AddImprovements(sections, galaxy, tech);
  AddComponents(sections, galaxy, tech);
  if (local != nullptr) AddFollowUps(sections, galaxy, *local, tech);
  AddTactics(sections, galaxy, tech);
  if (!IsBaseEdition()) AddMiningBaseModules(sections, galaxy, tech);
  return rows;
}
