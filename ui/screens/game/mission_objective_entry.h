// One objective of a mission or campaign as a list row: a line of text
// ("screens\MissionObjectiveEntryWnd.dxpack"). The campaign page and the
// mission briefing list the scenario's objectives with it.
//
// Threads: main thread only. Ownership: the list owns its rows; the row
// definitions' cache is the list owner's, shared by its rows.
#pragma once

#include <vector>

#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_fields.h"

using ObjectiveRowCache = std::vector<EFDXObjectDef>;

class CMissionObjectiveEntryWnd : public CCustomListBoxEntry {
 public:
  // Builds the row from its package through the cache and takes the size
  // of its back control; a package that does not load is logged and leaves
  // the row empty.
  CMissionObjectiveEntryWnd(MWin* list, ObjectiveRowCache* cache);
  ~CMissionObjectiveEntryWnd() override;

  // The row's text is its title control's.
  void SetText(const char* text) override;
  const char* GetText() override;
};
