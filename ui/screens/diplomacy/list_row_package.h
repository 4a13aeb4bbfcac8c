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
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/report_window_support.h"

// Builds the row's controls from the package (device objects are made, so
// the render lock is held) and gives the row its back control's size; false
// (logged) when the package did not load, the row then stays empty.
inline bool LoadListRowPackage(CCustomListBoxEntry& row, const char* package,
                               std::vector<EFDXObjectDef>* cache, const char* back) {
  return LoadRowPackage(row, package, cache, back);
}
