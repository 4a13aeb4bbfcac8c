/*
 * Both loaders resolve the package name to a path and have the window build its controls from it
 * under the render lock. The sizing step looks up the finished back control, so it runs only after
 * a successful build and once the lock's scope has closed.
 */
#include "ui/framework/screen_package_loader.h"

#include <string>

#include "core/debug_log.h"
#include "core/render_lock.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/screen_registry.h"
#include "platform/safeguards.h"

bool LoadScreenPackage(classEditFieldWin& window, const char* package, const char* back) {
  {
    RenderLockGuard render;
    const std::string path = ResolveScreenPath(package);
    if (window.CreateFromDefinition(path.c_str()) != 0) {
      DebugError("%s: the screen package %s did not load", window.name, package);
      return false;
    }
  }
  if (back != nullptr) window.FitToBackControl(window.GetFieldId(back));
  return true;
}

bool LoadRowPackage(classEditFieldWin& row, const char* package, std::vector<EFDXObjectDef>* cache,
                    const char* back) {
  // Set before the build, so the group already names this row when the controls are made.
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
  // A back id that finds no control leaves the row's size alone, and the load still succeeds.
  if (MWin* control = row.GetFieldWindow(row.GetFieldId(back))) {
    const RECT r = control->GetRect();
    row.SetSize(r.right - r.left, r.bottom - r.top);
  }
  return true;
}
