// Building a list row of the empire pages from its screen package: the row
// gets a control group of its own (so the row itself hears its controls),
// its controls come from the package through the page's definition cache
// (parsed once for every row), and it takes the size of its back control.
//
// Main thread; the render lock is held while device objects are made.
#pragma once

#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/render_lock.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/screen_registry.h"

// False (logged) when the package did not load; the row then has no
// controls.
inline bool LoadListRowPackage(CCustomListBoxEntry& row, const char* package, std::vector<EFDXObjectDef>* cache,
                               const char* backObjId) {
  row.efGroup = EFGroup{};
  row.efGroup.owner = &row;
  {
    RenderLockGuard render;
    const std::string path = ResolveScreenPath(package);
    if (row.CreateFromDefinition(path.c_str(), cache) != 0) {
      DebugError("%s: the row package %s did not load", row.name, package);
      return false;
    }
  }
  if (MWin* back = row.GetFieldWindow(row.GetFieldId(backObjId))) row.SetSize(back->width, back->height);
  return true;
}
