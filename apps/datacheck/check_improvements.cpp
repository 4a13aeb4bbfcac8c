// Data checks of the planet improvements, the hand-made star systems and the
// invasion tactics, as the loader read them: every technology an
// improvement or a tactic names must exist in the technology tree, every
// upgrade target must exist. (The improvements the rules look up by name are
// the rule-names check's.)

#include <set>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "data/custom_planets.h"
#include "data/high_score.h"
#include "data/planet_imp_database.h"
#include "empire/civilization_improvements.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_techs.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

// Runs three independent checks over data that is already loaded, each filling its own CheckResult
// with errors and counts. The improvements and tactics checks walk the galaxy's records by index
// and test the names these refer to, while the custom systems check only adds up totals. No
// definition file is opened here: MainFileOf just supplies the file name that the messages show.
// The improvements check gives up at once, without any counts, when there is no database, because
// all its later steps use it.
datacheck::CheckResult CheckImprovements(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::string file = datacheck::MainFileOf(context, "PlanetImprovements").shown;
  CPlanetImpDatabase* db = context.galaxy->Improvements().GetPlanetImpDatabase();
  if (db == nullptr) {
    result.errors.push_back(file + ": no improvement database");
    return result;
  }
  std::set<std::string> names;
  for (LONG i = 0; i < db->GetRecordCount(); ++i) {
    IPlanetImpDBRecord* record = db->GetRecordAt(i);
    const std::string name = record->GetInternalName();
    if (name.empty())
      result.errors.push_back(file + ": improvement " + std::to_string(i) + " has no S_InternalName");
    // insert reports false for a name already in the set. Nameless records share the empty name,
    // so the second of them gets this error as well as the one above.
    if (!names.insert(name).second) result.errors.push_back(file + ": " + name + " is defined twice");
    const std::string tech = record->GetString("S_TechRequirement");
    // The loader's stored ID is tested rather than the name looked up again: a negative ID beside
    // a non-empty name means the technology was not found. An improvement that names no technology
    // is passed over, whatever its ID.
    if (!tech.empty() && static_cast<LONG>(record->GetInt("TechRequirementID")) < 0)
      result.errors.push_back(file + ": " + name + " needs the unknown technology \"" + tech + "\"");
    const std::string target = record->GetString("S_UpgradeTarget");
    // The search covers the whole database, so a target may be defined after the improvement that
    // names it.
    if (!target.empty() && db->FindRecord(target.c_str()) == nullptr)
      result.errors.push_back(file + ": " + name + " upgrades the unknown improvement \"" + target + "\"");
  }
  result.counts.push_back({"improvements", static_cast<int>(db->GetRecordCount())});
  result.counts.push_back({"trade goods", static_cast<int>(db->GetTradeGoodIds().size())});
  return result;
}

// Reports totals only and never an error. The systems come from global functions, not from the
// context, which is taken because registered checks share this signature.
datacheck::CheckResult CheckCustomSystems(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  int planets = 0, fields = 0;
  for (int i = 0; i < GetCustomStarSystemCount(); ++i) {
    planets += GetCustomStarSystem(i)->GetPlanetCount();
    fields += GetCustomStarSystem(i)->GetAsteroidFieldCount();
  }
  result.counts.push_back({"custom star systems", GetCustomStarSystemCount()});
  result.counts.push_back({"custom planets", planets});
  result.counts.push_back({"custom asteroid fields", fields});
  return result;
}

// Looks each required technology up by name in the galaxy's tree, unlike the improvements check,
// which relies on an ID stored in the record.
datacheck::CheckResult CheckInvasionTactics(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const classGalaxy& galaxy = *context.galaxy;
  const std::string file = datacheck::MainFileOf(context, "InvTactics").shown;
  for (LONG i = 0; i < galaxy.Registries().GetInvasionTacticCount(); ++i) {
    const classInvasionTacticType* tactic = galaxy.Registries().GetInvasionTactic(i);
    // An empty slot is passed over here but is still part of the count reported at the end.
    if (tactic == nullptr) continue;
    if (!tactic->m_TechRequirement.empty() &&
        galaxy.Techs().FindTechId(tactic->m_TechRequirement.c_str()) < 0)
      result.errors.push_back(file + ": " + tactic->m_InternalName + " needs the unknown technology \"" +
                              tactic->m_TechRequirement + "\"");
    // The bundled tactics' pictures are drawn by the interface art; a mod
    // may leave its own out (the chooser then shows none).
    const std::string picture = "gfx/TacticImages/" + tactic->m_Image + ".png";
    // The mod test comes first, so in a mod's pass the disk is not asked at all. A bundled tactic
    // with an empty m_Image gives "gfx/TacticImages/.png" and is normally reported as missing.
    if (context.modFolder.empty() && !plat::FileExists(context.installFolder + "/" + picture))
      result.errors.push_back(file + ": " + tactic->m_InternalName + "'s picture " + picture + " is missing");
  }
  // An empty list needs its own error, as the loop above would find nothing to complain about.
  if (galaxy.Registries().GetInvasionTacticCount() == 0)
    result.errors.push_back(file + ": no invasion tactic (the first is the default)");
  result.counts.push_back(
      {"invasion tactics", static_cast<int>(galaxy.Registries().GetInvasionTacticCount())});
  return result;
}

// The check functions are local to this file, so these objects, built at program start, are how
// the program reaches them. Each check is registered under its own name and so reports separately.
datacheck::DataCheckRegistrar s_improvements("planet improvements", &CheckImprovements);
datacheck::DataCheckRegistrar s_customSystems("custom star systems", &CheckCustomSystems);
datacheck::DataCheckRegistrar s_invasionTactics("invasion tactics", &CheckInvasionTactics);

}  // namespace
