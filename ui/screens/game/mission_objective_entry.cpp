#include "ui/screens/game/mission_objective_entry.h"

#include <string>

#include "core/debug_log.h"
#include "core/render_lock.h"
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
  // A control group of its own, whose messages the row itself hears.
  efGroup = EFGroup{};
  efGroup.owner = this;
  RenderLockGuard render;
  const std::string path = ResolveScreenPath(kObjectivePackage);
  if (CreateFromDefinition(path.c_str(), cache) != 0) {
    DebugError("MissionObjectiveEntryWnd: the row package %s did not load", kObjectivePackage);
    return;
  }
  if (MWin* back = GetFieldWindow(GetFieldId(kObjectiveBack))) {
    const RECT r = back->GetRect();
    SetSize(r.right - r.left, r.bottom - r.top);
  }
}

CMissionObjectiveEntryWnd::~CMissionObjectiveEntryWnd() = default;

void CMissionObjectiveEntryWnd::SetText(const char* text) { SetFieldText(GetFieldId(kObjectiveTitle), text); }

const char* CMissionObjectiveEntryWnd::GetText() { return GetFieldText(GetFieldId(kObjectiveTitle)); }
