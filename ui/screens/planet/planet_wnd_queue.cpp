// The planet screen's build queue: the surface's queued projects as list
// rows (the first with its progress), and the player's moves and removals
// of them. The queue is the surface's; the rows only show it.
#include <cstdio>
#include <string>
#include <vector>

#include "control_ids/PlanetWnd.h"
#include "core/game_state_lock.h"
#include "core/string_table.h"
#include "core/text_template.h"
#include "data/game_types.h"
#include "data/planet_improvement.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "ports/interface_color.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/planet/planet_map.h"
#include "ui/screens/planet/planet_rows.h"
#include "ui/screens/planet/planet_texts.h"
#include "ui/screens/planet/planet_wnd.h"
#include "platform/safeguards.h"

namespace {

std::string QueueText(const char* entry) { return PlanetTableText("PlanetWnd", entry); }

// " (replaces <name>)": the "Upgrading" text with its NAME filled in.
std::string UpgradingText(const std::string& standing) {
  // The value is added before the context is made, and the context is released only once Expand
  // has filled in the text that is returned.
  CCoreTextExpander expander;
  expander.AddValue("NAME", standing);
  const DWORD context = expander.NewContext();
  std::string text = QueueText("Upgrading");
  expander.Expand(text, context);
  expander.ReleaseContext(context);
  return text;
}

// Null comes back for a null entry as well as for a row of another type, so callers can pass
// GetSelectedEntry's result straight in and test once. The first row's detailed type derives from
// this one and passes too.
CPlanetBuildQueueEntryWnd* QueueRow(CCustomListBoxEntry* entry) {
  return dynamic_cast<CPlanetBuildQueueEntryWnd*>(entry);
}

}  // namespace

// The arguments say what is allowed, while SetFieldDisabled takes the opposite sense, hence the
// swapped 0 and 1.
void CPlanetWnd::SetQueueButtons(bool up, bool down, bool remove) {
  SetFieldDisabled(Field(ids::PlanetWnd::Planet_Queue_Up_Button), up ? 0 : 1, 1);
  SetFieldDisabled(Field(ids::PlanetWnd::Planet_Queue_Down_Button), down ? 0 : 1, 1);
  SetFieldDisabled(Field(ids::PlanetWnd::Planet_Queue_Remove_Button), remove ? 0 : 1, 1);
}

// Null covers three cases alike: no list yet, no selected queue row, and a row without an
// improvement.
IPlanetImprovement* CPlanetWnd::SelectedQueueImprovement() const {
  if (m_queueList == nullptr) return nullptr;
  const CPlanetBuildQueueEntryWnd* row = QueueRow(m_queueList->GetSelectedEntry());
  return row != nullptr ? row->GetImprovement() : nullptr;
}

// Throws away the rows and makes new ones from the surface's queue. The selection is carried over
// by project rather than by position, so it follows a project that has moved. Without a colony or
// a surface the list ends up empty with its three buttons disabled.
void CPlanetWnd::RebuildQueueList(bool keepSelection) {
  if (m_queueList == nullptr) {
    SetQueueButtons(false, false, false);
    return;
  }
  // Read before the list is cleared, since the selection is lost with the rows. The pointer is
  // only compared with the queue's projects afterwards, not followed.
  IPlanetImprovement* kept = keepSelection ? SelectedQueueImprovement() : nullptr;
  if (kept == nullptr) keepSelection = false;
  m_queueList->ClearSelection();
  m_queueList->ClearEntries();
  int keptIndex = -1;
  classColony* colony = m_planet != nullptr ? m_planet->GetColony() : nullptr;
  if (colony != nullptr && m_surface != nullptr) {
    // Held through the whole loop, because the projects copied from the queue are still read while
    // their rows are built.
    GameStateGuard state;
    std::vector<IPlanetImprovement*> queue;
    m_surface->CopyQueue(queue);
    LONG total = 0;
    for (size_t i = 0; i < queue.size(); ++i) {
      IPlanetImprovement* project = queue[i];
      // The weeks until this project is done, counting every project before
      // it; one the colony cannot progress adds nothing to the rows after.
      // The build time computes the colony's social production again, which
      // an observer of an AI-test game must not store: it reads the
      // production as last stored.
      std::string weeks;
      const LONG turns = g_bAITestMode ? colony->PeekTurnsToBuildImprovement(project, project->GetProgress())
                                       : colony->CalcTurnsToBuildImprovement(project, project->GetProgress());
      if (turns == -1) {
        weeks = QueueText("InfiniteBuildTime");
      } else {
        // A running sum: projects needing 3, -1 and 2 turns show 3 weeks, the infinite text and 5
        // weeks.
        total += turns;
        char line[128];
        std::snprintf(line, sizeof line, "%ld %s", static_cast<long>(total),
                      QueueText(total <= 1 ? "WeekSingular" : "WeekPlural").c_str());
        weeks = line;
      }
      std::string name = project->GetNameText();
      // The project itself may be what the tile returns, so only a different improvement counts as
      // being replaced.
      IPlanetImprovement* standing = m_surface->GetImprovementAt(project->GetTile());
      if (standing != nullptr && standing != project) name += " " + UpgradingText(standing->GetNameText());
      CPlanetBuildQueueEntryWnd* row = nullptr;
      if (i == 0) {
        auto* first = new CPlanetBuildQueueDetailedEntryWnd(m_queueList);
        first->SetData(&m_detailedRowTemplate, project, name);
        first->SetWeeks(weeks);
        // Progress is the part already paid: a cost of 100 with 40 remaining gives 60 of 100.
        first->SetProgress(project->GetCost() - project->GetRemainingCost(), project->GetCost());
        first->SetTitle(QueueText("PlanetSocialProjectLabel"));
        row = first;
      } else {
        row = new CPlanetBuildQueueEntryWnd(m_queueList);
        row->SetData(&m_smallRowTemplate, project, name);
        row->SetWeeks(weeks);
      }
      m_queueList->AddEntry(row, 0, false);
      if (keepSelection && project == kept) {
        m_queueList->SelectEntry(row, true);
        keptIndex = static_cast<int>(i);
      }
    }
  }
  m_queueList->Relayout();
  m_queueList->SetColourARGB(GetInterfaceColor());
  const int count = static_cast<int>(m_queueList->rows.size());
  // With three rows, a kept index of 0 allows only down, 1 allows both and 2 allows only up;
  // removal is allowed in each case. If the kept project has left the queue, keptIndex is still -1
  // and all three are disabled.
  if (m_notColonised == 0 && keepSelection && keptIndex >= 0)
    SetQueueButtons(keptIndex >= 1, keptIndex < count - 1, true);
  else
    SetQueueButtons(false, false, false);
}

// The surface does the move under the lock; the list is then rebuilt with the selection kept, so
// the same project stays selected and can be moved again at once.
void CPlanetWnd::MoveSelectedQueueEntry(int delta) {
  IPlanetImprovement* project = SelectedQueueImprovement();
  if (delta == 0 || project == nullptr || m_surface == nullptr) return;
  {
    GameStateGuard state;
    m_surface->MoveQueueEntry(project, delta);
  }
  RebuildQueueList(true);
}

// Removes the project under the lock, then brings the list, the selected tile and, when the queue
// is empty, the planet's listeners up to date, in that order.
void CPlanetWnd::RemoveSelectedQueueEntry() {
  IPlanetImprovement* project = SelectedQueueImprovement();
  if (m_queueList == nullptr || m_queueList->GetSelectedEntry() == nullptr || m_surface == nullptr) return;
  bool emptied = false;
  {
    GameStateGuard state;
    if (project != nullptr) {
      // The tile first: the removal may free the project.
      const PlanetTile tile = project->GetTile();
      m_surface->RemoveQueueEntry(project);
      if (m_tileMap != nullptr) m_tileMap->RefreshTile(tile.row, tile.column);
    }
    emptied = m_surface->GetQueueSize() == 0;
  }
  // The rows still point at the removed project, so they are replaced before SelectTile looks
  // through them for the tile's project. Nothing is kept, as the selected project is the one that
  // went.
  RebuildQueueList(false);
  SelectTile(true);
  if (emptied && m_planet != nullptr) {
    GameStateGuard state;
    m_planet->NotifyChanged();
  }
}

// Makes the selected tile follow the queue row, then sets the buttons from the row's place in the
// list. With no row selected the tile stays as it was and the buttons are disabled.
void CPlanetWnd::OnQueueSelectionChanged() {
  CCustomListBoxEntry* selected = m_queueList != nullptr ? m_queueList->GetSelectedEntry() : nullptr;
  const CPlanetBuildQueueEntryWnd* row = QueueRow(selected);
  if (row != nullptr && row->GetImprovement() != nullptr) {
    const PlanetTile tile = row->GetImprovement()->GetTile();
    SetSelectedTile(tile.row, tile.column);
    // False keeps SelectTile from choosing a queue row in turn, which would lead back here through
    // SelectQueueRowOfTile.
    SelectTile(false);
  }
  const int count = m_queueList != nullptr ? static_cast<int>(m_queueList->rows.size()) : 0;
  const int index = row != nullptr ? m_queueList->IndexOfEntry(row) : -1;
  // A lone project has nowhere to move, so both move buttons need at least two rows; removal needs
  // only a selected row on a colonised planet.
  const bool movable = row != nullptr && m_notColonised == 0 && count >= 2;
  SetQueueButtons(movable && index > 0, movable && index < count - 1, row != nullptr && m_notColonised == 0);
  m_queueSelectionMode = 1;
}

// The reverse of OnQueueSelectionChanged: finds the queue row from the selected tile. The first
// row whose project lies on that tile wins.
void CPlanetWnd::SelectQueueRowOfTile() {
  if (m_queueList == nullptr) return;
  CCustomListBoxEntry* found = nullptr;
  for (CCustomListBoxEntry* entry : m_queueList->rows) {
    const CPlanetBuildQueueEntryWnd* row = QueueRow(entry);
    IPlanetImprovement* project = row != nullptr ? row->GetImprovement() : nullptr;
    if (project == nullptr) continue;
    const PlanetTile tile = project->GetTile();
    if (tile.row == m_tileRow && tile.column == m_tileColumn) {
      found = entry;
      break;
    }
  }
  if (found == nullptr) {
    // No project stands there: no queue row stays selected.
    m_queueList->ClearSelection();
    SetQueueButtons(false, false, false);
    return;
  }
  m_queueList->SelectEntry(found, false);
  // Called directly to set the buttons for the row just selected; it stores the same tile again,
  // so the selected tile does not change.
  OnQueueSelectionChanged();
}
