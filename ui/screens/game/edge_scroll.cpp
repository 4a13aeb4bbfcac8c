/*
 * Turns mouse messages on an edge control into a velocity that other code reads from it; nothing
 * here moves the map itself. A control group builds the controls through the registered factory.
 * Create or SetDirection fixes the direction, and OnMessage then scales it into a velocity or
 * clears it.
 */
#include "ui/screens/game/edge_scroll.h"

#include "core/ini_file.h"
#include "ui/framework/edit_fields.h"
#include "platform/safeguards.h"

namespace {

LONG EdgeScrollProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  auto* edge = static_cast<CEdgeScroll*>(window);
  return edge->OnMessage(message, wparam, lparam);
}

MWin* MakeEdgeScrollControl(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* edge = new CEdgeScroll(parent);
  edge->id = windowId;
  return edge;
}

}  // namespace

int EdgeScrollSpeed() { return GetPreferenceInt("Display", "EdgeScrollSpeed", 100); }

int RegisterEdgeScrollType(MWinEditFields& group) {
  return group.RegisterCustomType(CEdgeScroll::kControlType, MakeEdgeScrollControl, nullptr, nullptr,
                                  CEdgeScroll::kControlTag);
}

CEdgeScroll::CEdgeScroll(MWin* parent) : MWin(parent) { messageProc = &EdgeScrollProc; }

void CEdgeScroll::Stop() { m_velocity[0] = m_velocity[1] = m_velocity[2] = 0; }

void CEdgeScroll::Create() {
  MWin::Create();
  Stop();
  m_direction[0] = m_direction[1] = m_direction[2] = 0;
  // A square corner takes both rules.
  if (height >= width) m_direction[0] = x > 0 ? 1.0f : -1.0f;
  // A strip 4 wide and 600 high at x 796 gets x +1 and no y. A 4 by 4 corner at x 0, y 0 gets x -1
  // and y +1.
  if (width >= height) m_direction[1] = y > 0 ? -1.0f : 1.0f;
}

void CEdgeScroll::SetDirection(float dx, float dy, float dz) {
  Stop();
  // Create derives a direction from the shape, so it has to run before the given one is stored or
  // it would overwrite it.
  if (IsCreated() == 0) Create();
  m_direction[0] = dx;
  m_direction[1] = dy;
  m_direction[2] = dz;
}

LONG CEdgeScroll::OnMessage(DWORD message, WPARAM, LPARAM) {
  switch (MWinKind(message)) {
    case MWIN_MSG_MOUSE_MOVE: {
      // Read again on each move, so a changed setting counts from the next move on; 100 gives
      // 1000.
      const float speed = static_cast<float>(EdgeScrollSpeed()) * 10.0f;
      for (int i = 0; i < 3; ++i) m_velocity[i] = m_direction[i] * speed;
      return 1;
    }
    case MWIN_MSG_MOUSE_LEAVE:
    case 0x8005:
      Stop();
      return 1;
    default:
      Stop();
      return 0;
  }
}
