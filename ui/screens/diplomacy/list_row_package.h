// What the diplomacy screens' list rows share: a row built from its screen
// package through the list owner's definition cache, hearing its own
// controls' messages, and sized by its back control.
//
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/render_lock.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/report_window_support.h"

// Builds the row's controls from the package (device objects are made, so
// the render lock is held) and gives the row its back control's size; false
// (logged) when the package did not load, the row then stays empty.
inline bool LoadListRowPackage(CCustomListBoxEntry& row, const char* package,
                               std::vector<EFDXObjectDef>* cache, const char* back) {
  // A control group of its own, whose messages the row itself hears.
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
  if (MWin* control = row.GetFieldWindow(ReportField(row, back))) {
    const RECT r = control->GetRect();
    row.SetSize(r.right - r.left, r.bottom - r.top);
  }
  return true;
}
