/*
 * Holds one pointer to the installed hooks and answers with a static headless object while it is
 * null, so GetAppHooks never returns null.
 */
#include "ui/framework/app_hooks.h"

#include "ui/framework/font_manager.h"
#include "ui/framework/main_thread.h"
#include "platform/safeguards.h"

namespace {

IPlumvexAppHooks* g_installed = nullptr;

HeadlessAppHooks& DefaultHooks() {
  static HeadlessAppHooks hooks;
  return hooks;
}

}  // namespace

IPlumvexAppHooks* GetAppHooks() {
  QV_ASSERT_WINDOW_THREAD();
  return g_installed != nullptr ? g_installed : &DefaultHooks();
}

void SetAppHooks(IPlumvexAppHooks* hooks) {
  QV_ASSERT_WINDOW_THREAD();
  g_installed = hooks;
}

bool HeadlessAppHooks::SetDisplayMode(bool fullscreen, int width, int height) {
  // The upper limit fits the WORD getters: a width of 65536 would read back as 0. A refused size
  // changes nothing.
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return false;
  fullscreen_ = fullscreen;
  SetScreenSize(width, height);
  return true;
}

FontManager* HeadlessAppHooks::GetFontManager() {
  return fontManager_ != nullptr ? fontManager_ : InstalledFontManager();
}
