// The planet window tests' designs made buildable by an empire: the bundled
// "AUR" cruiser configuration is copied into the test's install folder
// (from the working folder, gamedata/), the empire gets its ship style, and
// each design becomes the empire's own, of that model. One thread; the
// style must outlive its use by the empire.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

#include "core/property_bucket.h"
#include "data/component_def.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "platform/folders.h"

namespace qvtest {

inline void MakeDesignsBuildable(classCivilization& civ, CShipStyle& style,
                                 std::initializer_list<classShipTypes*> designs) {
  const std::string folder = plat::InstallFolder() + "/Data/ShipCfg";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file("Data/ShipCfg/AUR_Cruiser.shipcfg", folder + "/AUR_Cruiser.shipcfg",
                             std::filesystem::copy_options::overwrite_existing);
  style.SetName("Aurelian");
  style.SetPrefix("AUR");
  civ.Ships().SetShipStyle(&style);
  for (classShipTypes* design : designs) {
    design->SetOwner(civ.Ships().GetNameHash());
    design->SetModel("Cruiser");
  }
}

// The definition the design lists (the shipyard's, the starport's) are
// filled from: of class 7 (a design) or 8 (a template), named as the record.
inline void RegisterDesignListDefinition(classShipTypes* design, LONG componentClass) {
  CPropertyBucket bucket;
  bucket.AddValue("Name", design->GetName());
  bucket.AddValue("DisplayName", design->GetDisplayName());
  bucket.AddInt("ComponentClass", componentClass);
  bucket.AddValue("Model", design->GetModel());
  design->SetSourceDefinition(RegisterComponentDef(bucket));
}

}  // namespace qvtest
