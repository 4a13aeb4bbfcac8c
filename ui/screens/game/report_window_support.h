// What the turn-report windows (news, headline, yearly report, graphs, info
// icons) share: taking the size of the package's back control, reading
// texts and fields without a log line for what a package or table lacks,
// and showing a planet's thumbnail. The alien message window uses them too.
//
// Main thread only.
#pragma once

#include <string>

#include "core/debug_log.h"
#include "core/render_lock.h"
#include "core/string_table.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/named_textures.h"
#include "ui/framework/screen_registry.h"

// The window becomes its back control: the back's size and place, the back
// at the window's corner, so clicks beside the panel reach what is below.
inline void FitReportToBack(classEditFieldWin& window, WORD back) {
  MWin* control = back != 0 ? window.GetFieldWindow(back) : nullptr;
  if (control == nullptr) return;
  window.SetSize(control->width, control->height);
  window.SetPosition(control->x, control->y);
  control->SetPosition(0, 0);
}

// A field by OBJID, 0 when the package has none (no log line).
inline WORD ReportField(const classEditFieldWin& window, const char* objId) {
  const auto found = window.objIdMap.find(objId);
  return found != window.objIdMap.end() ? found->second : 0;
}

// A table text, empty without the table or the entry.
inline const char* ReportText(const char* table, const char* entry) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : nullptr;
  return text != nullptr ? text : "";
}

// A planet's picture as the planet list shows it: its thumbnail from the
// named-texture cache; an empty picture when the cache has none. True when
// the thumbnail was found.
inline bool ShowPlanetThumbnail(classEditFieldWin& window, WORD field, const std::string& thumbnail) {
  IDirect3DTexture9* texture = thumbnail.empty() ? nullptr : FindNamedTexture(thumbnail.c_str());
  if (texture == nullptr) {
    window.SetPictureFrame(field, nullptr);
    return false;
  }
  window.SetPictureFrameTexture(field, thumbnail.c_str(), texture, true, false);
  texture->Release();
  return true;
}
