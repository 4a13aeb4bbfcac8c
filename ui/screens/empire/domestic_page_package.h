// How the domestic screen's pages load their screen package: once, under
// the render lock (device objects are made), sized to their back control.
//
// Main thread only.
#pragma once

#include <string>

#include "core/debug_log.h"
#include "core/render_lock.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"

namespace domestic {

// False (logged) when the package did not load; the page then stays empty.
inline bool LoadPagePackage(classEditFieldWin& page, const char* package, const char* back) {
  return LoadScreenPackage(page, package, back);
}

}  // namespace domestic
