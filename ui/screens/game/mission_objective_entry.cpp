/*
 * Builds an objective's list row from its screen package, loaded through a cache shared between
 * rows, and passes the row's text to and from its title control.
 */
#include "ui/screens/game/mission_objective_entry.h"

#include <string>

#include "core/debug_log.h"
#include "core/render_lock.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kObjectivePackage = "screens\\MissionObjectiveEntryWnd.dxpack";
constexpr const char* kObjectiveBack = "Mission_Objectives_Entry";
constexpr const char* kObjectiveTitle = "Mission_Objectives_Entry_Title";

}  // namespace

CMissionObjectiveEntryWnd::CMissionObjectiveEntryWnd(MWin* list, ObjectiveRowCache* cache)
    : CCustomListBoxEntry(list) {
  SetName("MissionObjectiveEntryWnd");
  if (!LoadRowPackage(*this, kObjectivePackage, cache, kObjectiveBack)) return;
}

CMissionObjectiveEntryWnd::~CMissionObjectiveEntryWnd() = default;

// The title control is looked up by name at every call, here and in GetText, so the row keeps no
// field id.
void CMissionObjectiveEntryWnd::SetText(const char* text) { SetFieldText(GetFieldId(kObjectiveTitle), text); }

const char* CMissionObjectiveEntryWnd::GetText() { return GetFieldText(GetFieldId(kObjectiveTitle)); }
