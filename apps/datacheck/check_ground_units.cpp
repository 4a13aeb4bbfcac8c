// Data check of the ground invasion's unit models: every style's
// "S<n>_Turret.X", "S<n>_Carrier.X", "S<n>_Tank.X" and "S<n>_Soldier.X" of
// "gfx/models" (the style-0 ones must be there: a style without its own
// takes them) has the animation sets the units play ("Idle", "Running",
// "Shot") and its ground shadow "<name>_Shadow.png". Whether the files
// parse and decode is the graphics check's.
#include <memory>
#include <string>

#include "apps/datacheck/datacheck.h"
#include "platform/files.h"
#include "render9/d3dx9xof.h"
#include "render9/xfile_document.h"
#include "platform/safeguards.h"

namespace {

const char* const kGroundUnitKinds[] = {"Turret", "Carrier", "Tank", "Soldier"};
const char* const kGroundUnitAnimations[] = {"Idle", "Running", "Shot"};

void CheckGroundUnit(const std::string& folder, const std::string& name, datacheck::CheckResult& result) {
  const std::string shown = "gfx/models/" + name + ".X";
  const std::string path = plat::ResolvePath(folder + "/" + name + ".X");
  std::shared_ptr<render9x::Document> document;
  if (!plat::FileExists(path) || FAILED(render9x::LoadDocument(path.c_str(), &document))) {
    result.errors.push_back(shown + ": missing or unreadable (the invasion's ground units)");
    return;
  }
  for (const char* animation : kGroundUnitAnimations) {
    bool found = false;
    for (const render9x::Object* object : document->top)
      found = found || (render9x::IsType(*object, TID_D3DRMAnimationSet) && object->name == animation);
    if (!found) result.errors.push_back(shown + ": no animation set '" + animation + "'");
  }
  if (!plat::FileExists(folder + "/" + name + "_Shadow.png"))
    result.errors.push_back(shown + ": no ground shadow " + name + "_Shadow.png");
}

datacheck::CheckResult CheckGroundUnits(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::string folder = context.installFolder + "/gfx/models";
  int models = 0;
  for (int style = 0;; ++style) {
    bool any = false;
    for (const char* kind : kGroundUnitKinds) {
      const std::string name = "S" + std::to_string(style) + "_" + kind;
      if (style > 0 && !plat::FileExists(folder + "/" + name + ".X")) continue;
      any = true;
      ++models;
      CheckGroundUnit(folder, name, result);
    }
    if (!any) break;
  }
  result.counts.push_back({"ground unit models", models});
  return result;
}

datacheck::DataCheckRegistrar s_registerGroundUnits("ground units", &CheckGroundUnits);

}  // namespace
