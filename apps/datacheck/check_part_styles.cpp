// The part models the ship designer's browser looks for, in every style it
// lists a part in. The browser silently leaves out a part whose model is
// missing in a style, so a missing file shows nowhere but here:
// - every part but hulls, designs and templates: "S0_<Model>.x", the parts'
//   own style, which every empire's lists take in;
// - every hull: "<prefix>_<Model>.x" for each ship style's prefix and
//   "S<n>_<Model>.x" for each style number n (an empire lists the hulls of
//   its own style, and the base game names styles by number);
// - every extra (class 9): "S<n>_<Model>.x" for each style number n, and
//   the generic "S99_<Model>.x" and "S100_<Model>.x" (the extras list shows
//   the player's own style, the other styles and the generic ones).
// Designs and templates are the ship graphics check's (their
// configurations). Files are looked for under gfx/models as the game finds
// them, without regard to case.
#include <set>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "data/component_def.h"
#include "data/ship_style.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/safeguards.h"

namespace {

// The prefixes of the styles one class of part is listed in.
std::vector<std::string> PartStylePrefixes(const classGalaxy& galaxy, LONG componentClass) {
  std::vector<std::string> prefixes;
  if (componentClass == COMPONENT_HULL || componentClass == COMPONENT_STRUCTURE) {
    for (DWORD i = 0; i < galaxy.Ships().GetShipStyleCount(); ++i) {
      prefixes.push_back(plat::Format("S%lu", static_cast<unsigned long>(i)));
      const CShipStyle* style = galaxy.Ships().GetShipStyle(i);
      if (componentClass == COMPONENT_HULL && style != nullptr && style->GetPrefix()[0] != '\0')
        prefixes.push_back(style->GetPrefix());
    }
  }
  if (componentClass == COMPONENT_STRUCTURE) {
    prefixes.push_back("S99");
    prefixes.push_back("S100");
  }
  if (prefixes.empty()) prefixes.push_back("S0");
  return prefixes;
}

datacheck::CheckResult CheckPartStyleModels(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  if (context.galaxy == nullptr) return result;
  const std::string models = context.installFolder + "/gfx/models/";
  std::vector<CComponentDef*> parts;
  CollectAllComponentDefs(parts, 1);
  std::set<std::string> looked;
  int found = 0;
  for (const CComponentDef* part : parts) {
    const LONG componentClass = part->GetComponentClass();
    if (componentClass == COMPONENT_SHIP || componentClass == COMPONENT_SHIPTEMPLATE) continue;
    if (part->GetValueText("Model") == nullptr) continue;
    for (const std::string& prefix : PartStylePrefixes(*context.galaxy, componentClass)) {
      const std::string file = GetComponentModelFile(part, prefix.c_str());
      // Parts of one model share their files: each is reported once.
      if (!looked.insert(file).second) continue;
      if (plat::FileExists(models + file)) {
        ++found;
        continue;
      }
      result.errors.push_back("gfx\\models\\" + file + ": missing, the model of part '" + part->GetName() +
                              "' in style " + prefix);
    }
  }
  result.counts.push_back({"part models", found});
  return result;
}

datacheck::DataCheckRegistrar s_registerPartStyleModels("part style models", &CheckPartStyleModels);

}  // namespace
