// The planet screen's build queue: the list of the surface's queued
// projects, and the player's moves and removals of them.
#include "core/game_state_lock.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/planet/planet_wnd.h"
#include "platform/safeguards.h"

void CPlanetWnd::SetQueueButtons(bool up, bool down, bool remove) {
  SetFieldDisabled(Field("Planet_Queue_Up_Button"), up ? 0 : 1, 1);
  SetFieldDisabled(Field("Planet_Queue_Down_Button"), down ? 0 : 1, 1);
  SetFieldDisabled(Field("Planet_Queue_Remove_Button"), remove ? 0 : 1, 1);
}

IPlanetImprovement* CPlanetWnd::SelectedQueueImprovement() const { return nullptr; }

void CPlanetWnd::RebuildQueueList(bool) {
  if (m_queueList != nullptr) {
    m_queueList->ClearSelection();
    m_queueList->ClearEntries();
  }
  SetQueueButtons(false, false, false);
}

void CPlanetWnd::MoveSelectedQueueEntry(int) {}

void CPlanetWnd::RemoveSelectedQueueEntry() {}

void CPlanetWnd::OnQueueSelectionChanged() {}

void CPlanetWnd::SelectQueueRowOfTile() {}
