// CCameraControlWnd: a panel of thirteen camera buttons placed beside a 3D
// model view. Each button sends the window that holds the panel the
// notification (command << 16 | the panel's window id), commands 1074 to
// 1086; that window passes it on to its model view. The screens that hold
// one register it as the control type "CameraControl".
//
// Threads: main thread only.
#pragma once

#include "platform/win_types.h"
#include "ui/framework/edit_field_win.h"

class CCameraControlWnd : public classEditFieldWin {
 public:
  static constexpr int kButtonCount = 13;
  static constexpr DWORD kFirstCommand = 1074;

  // A new window id, the name "CameraControlWnd"; the package is loaded at
  // once and the panel sized to "Camera_Control_Back".
  explicit CCameraControlWnd(MWin* parent);
  ~CCameraControlWnd() override = default;

  void Create() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
  virtual void ShowPointsToggle();
  virtual void ShowPlay();

  // The command a button of the panel sends (0 for no button of it).
  DWORD CommandOf(WORD fieldId) const;
  // The OBJID of the button of a command (null outside 1074..1086).
  static const char* ButtonName(DWORD command);

 private:
  bool m_loaded = false;
  WORD m_buttons[kButtonCount] = {};
  WORD m_play = 0;
  WORD m_pointsToggle = 0;
};
