/*
 * Maps thirteen package buttons to consecutive camera commands and reports each press to the
 * parent window. One name table drives both directions: Create looks up the field id of each name
 * in table order, and CommandOf turns the position of a pressed id back into a command. Two of the
 * buttons, play and points toggle, are shown one at a time, with play first.
 */
#include "ui/screens/game/camera_control_wnd.h"

#include <string>

#include "control_ids/CameraControlWnd.h"
#include "core/debug_log.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "platform/safeguards.h"

namespace {

// In command order: 1074 is the first.
const char* const kCameraButtons[CCameraControlWnd::kButtonCount] = {
    "Camera_Rotate_Left",   "Camera_Rotate_Right", "Camera_Rotate_Up",   "Camera_Rotate_Top",
    "Camera_Rotate_Side",   "Camera_Rotate_Front", "Camera_Rotate_Down", "Camera_Rotate_Default",
    "Camera_Zoom_Default2", "Camera_Zoom_In",      "Camera_Zoom_Out",    "Camera_Rotate_Play",
    "Camera_Points_Toggle"};

}  // namespace

CCameraControlWnd::CCameraControlWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  SetName("CameraControlWnd");
  Create();
}

const char* CCameraControlWnd::ButtonName(DWORD command) {
  // Both bounds are tested before the unsigned subtraction, which would wrap for a command below
  // 1074. Command 1085 gives index 11, "Camera_Rotate_Play".
  if (command < kFirstCommand || command >= kFirstCommand + kButtonCount) return nullptr;
  return kCameraButtons[command - kFirstCommand];
}

void CCameraControlWnd::Create() {
  classEditFieldWin::Create();
  // The flag is set before the load, so a failed package is not tried again and the button ids
  // stay 0.
  if (m_loaded) return;
  m_loaded = true;
  if (!LoadScreenPackage(*this, "screens\\CameraControlWnd.dxpack")) return;
  if (MWin* back = GetFieldWindow(GetFieldId(ids::CameraControlWnd::Camera_Control_Back))) {
    const RECT r = back->GetRect();
    SetSize(r.right - r.left, r.bottom - r.top);
    back->SetPosition(0, 0);
  }
  for (int i = 0; i < kButtonCount; ++i) m_buttons[i] = GetFieldId(kCameraButtons[i]);
  // 11 and 12 are positions in kCameraButtons; reordering that table means changing them too.
  m_play = m_buttons[11];
  m_pointsToggle = m_buttons[12];
  ShowPlay();
}

void CCameraControlWnd::ShowPlay() {
  SetFieldHidden(m_play, false, false);
  SetFieldHidden(m_pointsToggle, true, false);
}

void CCameraControlWnd::ShowPointsToggle() {
  SetFieldHidden(m_play, true, false);
  SetFieldHidden(m_pointsToggle, false, false);
}

DWORD CCameraControlWnd::CommandOf(WORD fieldId) const {
  // Slots that were not filled hold 0, so without this test field 0 would match one of them and
  // yield a command.
  if (fieldId == 0) return 0;
  for (int i = 0; i < kButtonCount; ++i)
    if (m_buttons[i] == fieldId) return kFirstCommand + static_cast<DWORD>(i);
  return 0;
}

LONG CCameraControlWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  switch (MWinKind(message)) {
    case MWIN_MSG_ACTIVATE:
      if (const DWORD command = CommandOf(static_cast<WORD>(message & 0xFFFF))) {
        // The command goes in the high word and the panel's id in the low one: "Camera_Zoom_In" is
        // index 9 and sends 1083 << 16 | id.
        SendToParent((command << 16) | id, 0, 0);
        return 1;
      }
      break;
    // Moves and clicks over the panel end here and do not reach the base class.
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    default:
      break;
  }
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}
